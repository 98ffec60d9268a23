// Pens realised by the pen object and drawn by GDI into a job bitmap: styles, dash lengths,
// widths, caps, joins and the dithered pen of a colour missing from a palette, by pixels.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "RenderObjectJobDouble.h"
#include "job/ObjBitmap.h"
#include "job/ObjPen.h"
#include "umcore/ApiObjBrush.h"

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);

// A job bitmap selected into a memory DC, white, read back by GetPixel.
class Page {
 public:
  Page(int width, int height, int bpp) : width_(width), height_(height) {
    // The size and depth have to be in the header before the bitmap is selected below and drawn
    // on.
    BITMAPINFOHEADER* h = bitmap_.GetInfoHeader();
    h->biWidth = width;
    h->biHeight = height;
    h->biPlanes = 1;
    h->biBitCount = static_cast<WORD>(bpp);
    if (bpp == 1) {
      bitmap_.GetColorTable()[1] = RGBQUAD{255, 255, 255, 0};
      h->biClrUsed = 2;
    }
    dc_ = CreateCompatibleDC(nullptr);
    // EXPECT is used because the ASSERT macros return from the function on failure, which a
    // constructor does not allow.
    EXPECT_NE(bitmap_.SelectIntoDC(dc_), nullptr);
    PatBlt(dc_, 0, 0, width, height, WHITENESS);
  }
  ~Page() {
    // GDI cannot delete a bitmap while it is selected into a DC. The bitmap is therefore taken out
    // first, then the DC goes, and the member is destroyed after this body.
    bitmap_.SelectIntoDC(nullptr);
    DeleteDC(dc_);
  }
  CObjBitmap* bitmap() { return &bitmap_; }
  // Draws the polyline with the pen the object realises.
  void Draw(CObjPen& pen, std::vector<POINT> points) {
    // The pen is realised anew for each drawing, so changes made to its width or style between two
    // calls take effect. The handle is not deleted here.
    HPEN handle = pen.Realize();
    ASSERT_NE(handle, nullptr);
    HGDIOBJ old = SelectObject(dc_, handle);
    ASSERT_TRUE(Polyline(dc_, points.data(), static_cast<int>(points.size())));
    // Puts the former pen back, so the realised handle is no longer in use by the DC when the pen
    // object changes or goes away.
    SelectObject(dc_, old);
  }
  // Compares with exact black. A point outside the page reads as CLR_INVALID and so counts as
  // blank.
  bool Ink(int x, int y) const { return GetPixel(dc_, x, y) == kBlack; }
  std::string Row(int y, int x0, int x1) const {
    std::string s;
    for (int x = x0; x < x1; ++x) s += Ink(x, y) ? '#' : '.';
    return s;
  }
  // Left and top are inclusive, right and bottom exclusive: a single pixel at (10, 20) gives {10,
  // 20, 11, 21}. A page without ink gives the inverted box {width, height, 0, 0}, which equals no
  // real one.
  std::array<int, 4> InkBox() const {
    std::array<int, 4> box{width_, height_, 0, 0};
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x)
        if (Ink(x, y)) box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x + 1), std::max(box[3], y + 1)};
    return box;
  }

 private:
  int width_, height_;
  CObjBitmap bitmap_;
  HDC dc_ = nullptr;
};

// Builds the expected row from alternating ink and gap lengths, starting with ink: {5, 3} for n =
// 10 gives "#####...##". An entry of 0 adds nothing, so {48, 0} is a solid line. At least one
// entry must be positive, or the loop would not end.
std::string Styled(const std::vector<int>& pattern, int n) {
  std::string row;
  for (size_t i = 0; static_cast<int>(row.size()) < n; i = (i + 1) % pattern.size())
    row.append(static_cast<size_t>(pattern[i]), i % 2 ? '.' : '#');
  return row.substr(0, static_cast<size_t>(n));
}

TEST(PenPixels, OnePixelStylesAndRecordDashes) {
  struct Case {
    const char* name;
    uint32_t style;
    std::vector<int32_t> dashes;
    std::vector<int> pattern;
  };
  const Case cases[] = {
      {"default", CObjPen::kDefaultStyle, {}, {48, 0}},
      {"dash", PS_DASH, {}, {18, 6}},
      {"dot", PS_DOT, {}, {3, 3}},
      {"dash dot dot", PS_DASHDOTDOT, {}, {9, 3, 3, 3, 3, 3}},
      {"record dashes", PS_USERSTYLE | 0x00100000, {5, 3}, {5, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Page page(56, 4, 24);
    CObjPen pen;
    pen.SetStyle(c.style, 0);
    pen.SetColor(kBlack, page.bitmap());
    std::vector<int32_t> dashes = c.dashes;
    if (!dashes.empty()) pen.SetDashes(dashes.data(), static_cast<uint32_t>(dashes.size()), true);
    page.Draw(pen, {{0, 1}, {48, 1}});
    // The line runs to x = 48, and its end point is not drawn, so columns 48 and 49 stay blank.
    // All pattern periods (24, 6, 24 and 8) divide 48, so the line ends with a whole pattern.
    EXPECT_EQ(page.Row(1, 0, 50), Styled(c.pattern, 48) + "..");
  }
}

TEST(PenPixels, WidthsScaleWithTheRecordAndCapsFollowTheStyle) {
  struct Case {
    const char* name;
    uint32_t style;
    float scale;
    // Left, top, right and bottom as InkBox gives them. Width 2 doubled is 4 and covers rows 18 to
    // 21 around y = 20. Square caps add half the width at both ends, so x runs from 8 to 32
    // instead of 10 to 30.
    std::array<int, 4> box;
  };
  // Width 2 scaled by the factor, a line from (10, 20) to (30, 20).
  const Case cases[] = {
      {"flat, doubled", PS_GEOMETRIC | PS_ENDCAP_FLAT, 2.0f, {10, 18, 30, 22}},
      {"flat, halved", PS_GEOMETRIC | PS_ENDCAP_FLAT, 0.5f, {10, 20, 30, 21}},
      {"square", PS_GEOMETRIC | PS_ENDCAP_SQUARE, 2.0f, {8, 18, 32, 22}},
      {"default style: round", CObjPen::kDefaultStyle, 3.5f, {7, 17, 34, 24}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Page page(48, 40, 24);
    CObjPen pen;
    pen.SetStyle(c.style, 0);
    pen.SetColor(kBlack, page.bitmap());
    pen.SetWidth(2);
    pen.ScaleWidth(c.scale);
    page.Draw(pen, {{10, 20}, {30, 20}});
    EXPECT_EQ(page.InkBox(), c.box);
    if (c.style == CObjPen::kDefaultStyle) {
      // Square caps would fill the same box. The blank corner pixel is what shows the caps to be
      // round.
      EXPECT_FALSE(page.Ink(7, 17)) << "round";
    }
  }
}

TEST(PenPixels, FloatDashesScaleWithTheWidth) {
  Page page(64, 24, 24);
  CObjPen pen;
  pen.SetStyle(PS_USERSTYLE | PS_ENDCAP_FLAT, 0);
  pen.SetColor(kBlack, page.bitmap());
  float lengths[] = {3.0f, 1.0f};
  pen.SetDashesFloat(2.0f, lengths, 2, true);
  pen.SetWidth(2);
  page.Draw(pen, {{0, 4}, {40, 4}});
  // The lengths 3 and 1 come out as 6 and 2 pixels, and the line of width 2 covers rows 3 and 4.
  // Row 5 is checked to be blank so that a wider pen would fail.
  for (int y : {3, 4}) EXPECT_EQ(page.Row(y, 0, 40), Styled({6, 2}, 40)) << y;
  EXPECT_EQ(page.Row(5, 0, 40), std::string(40, '.'));

  pen.ScaleWidth(1.5f);  // width 3, dashes 9 and 3
  page.Draw(pen, {{0, 16}, {48, 16}});
  for (int y : {15, 16, 17}) EXPECT_EQ(page.Row(y, 0, 48), Styled({9, 3}, 48)) << y;
}

TEST(PenPixels, TheDefaultStyleBevelsItsCorners) {
  for (bool miter : {false, true}) {
    Page page(56, 56, 24);
    CObjPen pen;
    // Without this call the pen keeps the style it was constructed with, which is the one under
    // test.
    if (miter) pen.SetStyle(PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_JOIN_MITER, 0);
    pen.SetColor(kBlack, page.bitmap());
    pen.SetWidth(8);
    page.Draw(pen, {{10, 10}, {40, 10}, {40, 40}});
    // With width 8 the outer corner lies at (44, 6). A bevel cuts it from (40, 6) to (44, 10):
    // pixel (41, 9) is inside the cut and inked either way, while (43, 7) is beyond it and needs
    // the miter.
    EXPECT_TRUE(page.Ink(41, 9)) << miter;
    EXPECT_EQ(page.Ink(43, 7), miter);
  }
}

// A pool brush that dithers a colour it was told is not in the palette into a one-bit
// 50% checker, as the job's brushes do for a mid grey.
class DitherBrush : public CApiObjBrush {
 public:
  // The description turns into a pattern here, not in SetPaletteMatch, so GetLogBrush shows the
  // dither once the handle has been asked for. It points into this object, which must outlive its
  // use. The returned value is a token and no GDI brush, so it must not be selected into a DC.
  HBRUSH GetHandle() override {
    if (dither_) log_ = LOGBRUSH{BS_DIBPATTERNPT, DIB_RGB_COLORS, reinterpret_cast<ULONG_PTR>(&dib_)};
    realized_ = true;
    return reinterpret_cast<HBRUSH>(this);
  }
  LOGBRUSH* GetLogBrush() override { return &log_; }
  void SetForeColor(COLORREF) override {}
  void SetBackColor(COLORREF) override {}
  COLORREF GetForeColor() override { return log_.lbColor; }
  COLORREF GetBackColor() override { return 0; }
  bool IsRealized() override { return realized_; }
  bool IsColorInPalette() override { return !dither_; }
  bool IsHatched() override { return false; }
  bool IsSolid() override { return log_.lbStyle == BS_SOLID; }
  bool IsPattern() override { return false; }
  bool IsScaled() override { return false; }
  void SetPatternSize(int32_t, int32_t) override {}
  void SetTargetBitmap(CApiObjBitmap*) override {}
  CApiObjBitmap* GetTargetBitmap() override { return nullptr; }
  RGBQUAD* GetPatternColorTable() override { return dib_.colors; }
  BYTE* GetPatternBits() override { return reinterpret_cast<BYTE*>(dib_.rows); }
  void SetOrigin(int32_t, int32_t) override {}
  POINT* GetOrigin() override { return &origin_; }
  void SetBandOffset(int32_t) override {}
  CApiObjBrush* CopyFrom(CApiObjBrush*) override { return this; }
  BITMAPINFO* GetPatternDib() override { return reinterpret_cast<BITMAPINFO*>(&dib_); }
  BITMAPINFO* AllocPatternDib(int32_t, int32_t, int32_t, int32_t, uint32_t) override { return nullptr; }
  bool BuildHatchPattern(int32_t, int32_t, bool, int32_t, int32_t) override { return false; }
  bool BuildHalftonePattern(int32_t, int32_t, int32_t, int32_t, uint32_t) override { return false; }
  void CreatePatternBrush(int32_t, int32_t, int32_t, int32_t) override {}
  void SetRgbQuadOrder(bool) override {}
  bool IsHatchBuilt() override { return false; }
  // The flag starts out false and the test never calls this itself, so a dithered line shows that
  // the code realising the pen has reported the missing colour.
  void SetPaletteMatch(bool found) override { dither_ = !found; }
  RGBQUAD* GetPatternColors() override { return nullptr; }

 private:
  // Header, colours and rows must follow each other without gaps, because BS_DIBPATTERNPT takes
  // one pointer to a packed DIB. Rows of a DIB are padded to 32 bits, hence a DWORD for eight
  // one-bit pixels, and 8 x 4 = 32 bytes of image.
  struct {
    BITMAPINFOHEADER header{sizeof(BITMAPINFOHEADER), 8, 8, 1, 1, BI_RGB, 32, 0, 0, 2, 0};
    RGBQUAD colors[2]{{0, 0, 0, 0}, {255, 255, 255, 0}};
    DWORD rows[8]{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
  } dib_;
  LOGBRUSH log_{BS_SOLID, 0, 0};
  bool dither_ = false;
  bool realized_ = false;
  POINT origin_{};
};

TEST(PenPixels, AGreyMissingFromAOneBitPaletteIsDitheredAlongTheLine) {
  // A made-up address that serves as an identity: the hook below compares it and does not follow
  // it.
  CApiPrintJob* const job = reinterpret_cast<CApiPrintJob*>(0x1000);
  DitherBrush brush;
  renderjobdouble::findBrush = [&](CApiPrintJob* owner, COLORREF, CApiObjBitmap*) -> CApiObjBrush* {
    return owner == job ? &brush : nullptr;
  };
  Page page(24, 16, 1);
  CObjPen pen;
  pen.SetOwner(job);
  pen.SetStyle(PS_ENDCAP_FLAT, 0);
  pen.SetColor(RGB(128, 128, 128), page.bitmap());
  pen.SetWidth(4);
  page.Draw(pen, {{2, 8}, {18, 8}});
  // The hook is shared state and captures locals of this test by reference, so it has to be
  // cleared before they go out of scope.
  renderjobdouble::findBrush = nullptr;
  // The pattern's top row (its last in memory, 0x55) lies on the even device rows.
  for (int y = 6; y < 10; ++y) EXPECT_EQ(page.Row(y, 0, 20), y % 2 ? "...#.#.#.#.#.#.#.#.." : "..#.#.#.#.#.#.#.#...") << y;
  // Width 4 around y = 8 covers rows 6 to 9, so the row above must still be blank.
  EXPECT_EQ(page.Row(5, 0, 20), std::string(20, '.'));

  CObjPen black;
  black.SetStyle(PS_GEOMETRIC | PS_ENDCAP_FLAT, 0);
  black.SetColor(kBlack, page.bitmap());
  black.SetWidth(2);
  page.Draw(black, {{2, 2}, {18, 2}});
  EXPECT_EQ(page.Row(2, 0, 20), "..################..") << "black is in the palette: drawn solid";
}

}  // namespace
