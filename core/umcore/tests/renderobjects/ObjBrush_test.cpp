// The brush render object against a test double of its target bitmap: realisation,
// dithering, hatch and halftone patterns checked by their exact bytes.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <functional>
#include <vector>

#include "job/ObjBrush.h"
#include "job/PatternStretchOp.h"
#include "job/PatternTile.h"
#include "umcore/ApiObjBitmap.h"

namespace {

// A target bitmap that only describes itself: header, colour table and colour usage.
class FakeBitmap : public CApiObjBitmap {
 public:
  // The colour count goes into biClrUsed before the table grows to 256 entries. In the other order
  // the header would claim 256 colours for a two-colour target.
  FakeBitmap(WORD bits, std::vector<RGBQUAD> colors) : m_colors(std::move(colors)) {
    m_header = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 64, 64, 1, bits, BI_RGB, 0, 0, 0,
                                static_cast<DWORD>(m_colors.size()), 0};
    // The added entries are zero, so GetColorTable can be read over its full 256 entries for a
    // short table too.
    m_colors.resize(256);
  }
  HBITMAP GetHandle() override { return nullptr; }
  bool IsValid() override { return true; }
  uint32_t GetStride() override { return (static_cast<uint32_t>(m_header.biWidth) * m_header.biBitCount + 31) / 32 * 4; }
  HPALETTE GetPalette() override { return nullptr; }
  // Makes zeroed pixels but answers null, so callers must look at GetBits to see whether it
  // worked. StretchMono depends on the zeros, because it sets bits and does not clear them.
  HBITMAP CreateDib(HDC) override {
    m_bits.assign(GetStride() * static_cast<uint32_t>(m_header.biHeight), 0);
    m_header.biSizeImage = static_cast<DWORD>(m_bits.size());
    return nullptr;
  }
  BITMAPINFOHEADER* GetInfoHeader() override { return &m_header; }
  RGBQUAD* GetColorTable() override { return m_colors.data(); }
  // Null until CreateDib has run, and null again after Reset.
  BYTE* GetBits() override { return m_bits.empty() ? nullptr : m_bits.data(); }
  uint32_t GetColorUsage() override { return DIB_RGB_COLORS; }
  int32_t GetReserved() override { return 0; }
  void SetColorUsage(uint32_t) override {}
  bool WriteBits(const void*, uint32_t, uint32_t) override { return false; }
  // Follows the rule of the real bitmap that zero keeps the present value. The pixels are dropped
  // even if nothing changes, so CreateDib must follow before GetBits is used.
  bool Reset(uint32_t width, uint32_t height, uint32_t bits, uint32_t planes) override {
    m_bits.clear();
    if (width) m_header.biWidth = static_cast<LONG>(width);
    if (height) m_header.biHeight = static_cast<LONG>(height);
    if (bits) m_header.biBitCount = static_cast<WORD>(bits);
    if (planes) m_header.biPlanes = static_cast<WORD>(planes);
    return true;
  }
  bool SelectPalette(HDC) override { return false; }
  HBITMAP SelectIntoDC(HDC) override { return nullptr; }
  CApiObjBitmap* CopyFrom(CApiObjBitmap*) override { return this; }
  bool IsPageSurface() override { return false; }
  bool AllocBits(const void*, uint32_t, uint32_t) override { return false; }
  bool SetTrueColor24() override { return true; }

 private:
  BITMAPINFOHEADER m_header{};
  std::vector<RGBQUAD> m_colors;
  std::vector<BYTE> m_bits;
};

// Entry 0 is black and entry 1 white, with a biClrUsed of 2. Grey is therefore missing, while
// black and white are found.
FakeBitmap MonoTarget() { return FakeBitmap(1, {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}}); }

// Bytes of each row of a pattern (stride 4 for patterns up to 32 pixels wide, one bit a pixel).
std::vector<BYTE> FirstBytes(CObjBrush& brush, int rows, int stride = 4) {
  std::vector<BYTE> out;
  // Reads the leftmost 8 pixels of each row, in memory order. Wider patterns need their further
  // bytes checked apart.
  for (int r = 0; r < rows; ++r) out.push_back(brush.GetPatternBits()[r * stride]);
  return out;
}

bool PixelSet(CObjBrush& brush, int stride, int x, int y) {
  // The leftmost pixel is the highest bit of its byte: x = 10 is byte 1 shifted right by 5.
  return (brush.GetPatternBits()[y * stride + x / 8] >> (7 - x % 8)) & 1;
}

TEST(ObjBrush, SolidColourMissingFromAPaletteIsDitheredByGrey) {
  struct Case {
    COLORREF color;
    std::vector<BYTE> rows;
  };
  // Each byte is one row of an 8 x 8 cell. Grey 128 sets 4 of 8 pixels in each row, white sets the
  // whole cell and black none of it.
  const Case cases[] = {
      {RGB(128, 128, 128), {0x78, 0x78, 0x78, 0x87, 0x87, 0x87, 0x87, 0x78}},
      {RGB(255, 255, 255), {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {RGB(0, 0, 0), {0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // Red and blue only: black, white and grey are all missing.
    FakeBitmap target(1, {RGBQUAD{0, 0, 255, 0}, RGBQUAD{255, 0, 0, 0}});
    CObjBrush brush(nullptr);
    brush.SetTargetBitmap(&target);
    *brush.GetLogBrush() = LOGBRUSH{BS_SOLID, c.color, 0};
    EXPECT_FALSE(brush.IsColorInPalette());
    // The first request realises the brush: the missing colour leads to a pattern DIB instead of a
    // solid brush.
    HBRUSH handle = brush.GetHandle();
    ASSERT_NE(handle, nullptr);
    EXPECT_TRUE(brush.IsRealized());
    EXPECT_EQ(FirstBytes(brush, 8), c.rows) << std::hex << c.color;
    EXPECT_EQ(brush.GetPatternDib()->bmiHeader.biClrUsed, 2u);
    EXPECT_EQ(brush.GetPatternColorTable()[1].rgbBlue, 255);  // the target's table
    // Realising rewrites the LOGBRUSH. The style becomes a DIB pattern and lbColor now holds the
    // colour usage, DIB_RGB_COLORS = 0, so the colour asked for can no longer be read there.
    EXPECT_EQ(brush.GetLogBrush()->lbStyle, static_cast<UINT>(BS_DIBPATTERNPT));
    EXPECT_EQ(brush.GetLogBrush()->lbColor, 0u);
    LOGBRUSH described{};
    // Asks GDI what it really made, apart from what the object says of itself.
    ASSERT_TRUE(GetObject(handle, sizeof described, &described));
    EXPECT_EQ(described.lbStyle, static_cast<UINT>(BS_DIBPATTERNPT));
    EXPECT_EQ(brush.GetHandle(), handle);  // made once
  }
  int set = 0;
  // Counts the literal that the loop has already compared with the brush: 8 rows of 4 bits make 32
  // of 64, the half that mid grey calls for.
  for (BYTE b : std::vector<BYTE>{0x78, 0x78, 0x78, 0x87, 0x87, 0x87, 0x87, 0x78}) set += std::popcount(b);
  EXPECT_EQ(set, 32);
}

// A palette target of more than one bit a pixel gets the one-bit cell in its own pixels: the
// light dots the entry nearest white, the others the entry nearest black (the preview's 8-bit
// grey page, a 16-colour page). Before, the one-bit bytes landed in the first pixel of each
// row: a light grey showed as black with a few grey columns.
TEST(ObjBrush, DeepPaletteTargetsGetTheDitherCellInTheirOwnPixels) {
  // In a ramp of greys the entry nearest white is 255 and the one nearest black is 0, and none of
  // the three colours tested is in it.
  std::vector<RGBQUAD> ramp(256);
  for (int i = 0; i < 256; ++i) ramp[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
  // Sixteen colours, white at 3 and black at 12, red and blue around them.
  std::vector<RGBQUAD> sixteen(16, RGBQUAD{0, 0, 255, 0});
  sixteen[3] = RGBQUAD{255, 255, 255, 0};
  sixteen[12] = RGBQUAD{0, 0, 0, 0};
  sixteen[7] = RGBQUAD{255, 0, 0, 0};
  struct Case {
    WORD bits;
    std::vector<RGBQUAD> table;
    uint32_t light, dark;
  };
  // The 16-colour case has white at 3 and black at 12, so code that took the first and last
  // entries, or assumed that light has the higher index, would fail.
  const Case cases[] = {{8, ramp, 255, 0}, {4, sixteen, 3, 12}};
  for (const Case& c : cases) {
    for (COLORREF color : {RGB(255, 230, 0), RGB(90, 140, 200), RGB(40, 0, 60)}) {
      SCOPED_TRACE(testing::Message() << c.bits << " bits, colour " << std::hex << color);
      // The one-bit cell of the same colour, read pixel by pixel (most significant bit first).
      FakeBitmap mono(1, {RGBQUAD{0, 0, 255, 0}, RGBQUAD{255, 0, 0, 0}});
      // Serves as the reference. The same colour is dithered for a one-bit target, and the deeper
      // pattern must put its light and dark pixels in the same places.
      CObjBrush oneBit(nullptr);
      oneBit.SetTargetBitmap(&mono);
      *oneBit.GetLogBrush() = LOGBRUSH{BS_SOLID, color, 0};
      ASSERT_NE(oneBit.GetHandle(), nullptr);

      FakeBitmap target(c.bits, c.table);
      CObjBrush brush(nullptr);
      brush.SetTargetBitmap(&target);
      *brush.GetLogBrush() = LOGBRUSH{BS_SOLID, color, 0};
      ASSERT_NE(brush.GetHandle(), nullptr);
      EXPECT_EQ(brush.GetPatternDib()->bmiHeader.biBitCount, c.bits);
      // Eight pixels take 8 bytes a row at 8 bits, and 4 bytes at 4 bits.
      const int stride = (8 * c.bits + 31) / 32 * 4;
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
          const BYTE* row = brush.GetPatternBits() + y * stride;
          // At 4 bits a byte holds two pixels with the left one in the high half: x = 2 is the
          // high half of byte 1 and x = 3 its low half.
          const uint32_t value = c.bits == 8 ? row[x] : (row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF;
          EXPECT_EQ(value, PixelSet(oneBit, 4, x, y) ? c.light : c.dark) << "pixel " << x << ", row " << y;
        }
    }
  }
}

TEST(ObjBrush, ColoursThePaletteHoldsAndDeepTargetsGetPlainBrushes) {
  FakeBitmap mono = MonoTarget();
  FakeBitmap deep(24, {});
  struct Case {
    CApiObjBitmap* target;
    COLORREF color;
  };
  // White is in the two-colour table. The 24-bit target has no table to search, so any colour
  // counts as present there and grey needs no dither.
  for (const Case& c : {Case{&mono, RGB(255, 255, 255)}, Case{&deep, RGB(128, 128, 128)}}) {
    CObjBrush brush(nullptr);
    brush.SetTargetBitmap(c.target);
    *brush.GetLogBrush() = LOGBRUSH{BS_SOLID, c.color, 0};
    EXPECT_TRUE(brush.IsColorInPalette());
    HBRUSH handle = brush.GetHandle();
    ASSERT_NE(handle, nullptr);
    // A plain brush has no pattern, so code that reads the DIB must expect null even after a
    // handle was made.
    EXPECT_EQ(brush.GetPatternDib(), nullptr);
    LOGBRUSH described{};
    ASSERT_TRUE(GetObject(handle, sizeof described, &described));
    EXPECT_EQ(described.lbStyle, static_cast<UINT>(BS_SOLID));
    EXPECT_EQ(described.lbColor, c.color);
  }
}

TEST(ObjBrush, PaletteTestIsRememberedAndCanBeSetFromOutside) {
  FakeBitmap target = MonoTarget();
  CObjBrush brush(nullptr);
  brush.SetTargetBitmap(&target);
  *brush.GetLogBrush() = LOGBRUSH{BS_SOLID, RGB(0, 0, 0), 0};
  EXPECT_TRUE(brush.IsColorInPalette());
  // The answer is kept after the first test and does not follow a later change of colour. RGB(9,
  // 9, 9) is not in the table, and yet the old true stands.
  brush.GetLogBrush()->lbColor = RGB(9, 9, 9);
  EXPECT_TRUE(brush.IsColorInPalette());  // remembered
  // Overrides the remembered answer without looking at the table.
  brush.SetPaletteMatch(false);
  EXPECT_FALSE(brush.IsColorInPalette());
}

TEST(ObjBrush, WithoutTargetThereIsNoHandle) {
  CObjBrush brush(nullptr);
  *brush.GetLogBrush() = LOGBRUSH{BS_SOLID, RGB(1, 2, 3), 0};
  // The target decides between a plain and a dithered brush, so without one the request fails and
  // the brush is not marked realised.
  EXPECT_EQ(brush.GetHandle(), nullptr);
  EXPECT_FALSE(brush.IsRealized());
}

TEST(ObjBrush, HatchPatternsOfSizeEight) {
  using Rule = std::function<bool(int, int)>;
  // Each rule tells which pixels lie on a line, with y counted in memory order. A line is one
  // pixel wide, at 4 for the straight styles.
  const std::pair<ULONG_PTR, Rule> cases[] = {
      {HS_HORIZONTAL, [](int, int y) { return y == 4; }},
      {HS_VERTICAL, [](int x, int) { return x == 4; }},
      {HS_FDIAGONAL, [](int x, int y) { return (x + y) % 8 == 7; }},
      {HS_BDIAGONAL, [](int x, int y) { return x == y; }},
      {HS_CROSS, [](int x, int y) { return x == 4 || y == 4; }},
      {HS_DIAGCROSS, [](int x, int y) { return x == y || (x + y) % 8 == 7; }},
  };
  for (const auto& [style, onLine] : cases) {
    CObjBrush brush(nullptr);
    *brush.GetLogBrush() = LOGBRUSH{BS_HATCHED, RGB(10, 20, 30), style};
    brush.SetBackColor(RGB(200, 210, 220));
    // Needs neither a target nor a handle: the hatch is drawn from the LOGBRUSH and the back
    // colour alone.
    ASSERT_TRUE(brush.BuildHatchPattern(8, 8, false, 1, 1));
    EXPECT_TRUE(brush.IsHatchBuilt());
    // Bits 9 to 11 of the flags keep the hatch style, which is still known once the LOGBRUSH has
    // been rewritten as a pattern.
    EXPECT_EQ((brush.GetFlags() >> 9) & 7, style);
    // Line pixels are 0 and the ground is 1, which is why the test negates the rule.
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) EXPECT_EQ(PixelSet(brush, 4, x, y), !onLine(x, y)) << style << " " << x << "," << y;
    EXPECT_EQ(brush.GetPatternBits()[1], 0xFF);  // the padding of a row stays set
  }
}

TEST(ObjBrush, HatchOfSizeSixteenHasThreePixelBands) {
  CObjBrush horizontal(nullptr);
  *horizontal.GetLogBrush() = LOGBRUSH{BS_HATCHED, 0, HS_HORIZONTAL};
  ASSERT_TRUE(horizontal.BuildHatchPattern(16, 16, false, 1, 1));
  std::vector<BYTE> rows = FirstBytes(horizontal, 16);
  std::vector<BYTE> expected(16, 0xFF);
  // At size 16 a line covers rows 7, 8 and 9, against the single row 4 at size 8.
  expected[7] = expected[8] = expected[9] = 0;
  EXPECT_EQ(rows, expected);

  CObjBrush vertical(nullptr);
  *vertical.GetLogBrush() = LOGBRUSH{BS_HATCHED, 0, HS_VERTICAL};
  ASSERT_TRUE(vertical.BuildHatchPattern(16, 16, false, 1, 1));
  for (int y = 0; y < 16; ++y) {
    EXPECT_EQ(vertical.GetPatternBits()[y * 4], 0xFE);      // column 7
    EXPECT_EQ(vertical.GetPatternBits()[y * 4 + 1], 0x3F);  // columns 8 and 9
  }
}

TEST(ObjBrush, HatchColourTableIsRawOrRgbQuadOrder) {
  for (bool quad : {false, true}) {
    CObjBrush brush(nullptr);
    // Set before the pattern is built, because the build writes the colour table in the order then
    // in force.
    brush.SetRgbQuadOrder(quad);
    *brush.GetLogBrush() = LOGBRUSH{BS_HATCHED, RGB(0x11, 0x22, 0x33), HS_CROSS};
    brush.SetBackColor(RGB(0x44, 0x55, 0x66));
    ASSERT_TRUE(brush.BuildHatchPattern(8, 8, false, 1, 1));
    uint32_t table[2];
    std::memcpy(table, brush.GetPatternColorTable(), sizeof table);
    // Entry 0 is the line colour and entry 1 the ground. RGB(0x11, 0x22, 0x33) is the number
    // 0x332211 when stored raw, and 0x112233 once blue sits in the lowest byte as RGBQUAD wants.
    EXPECT_EQ(table[0], quad ? 0x112233u : 0x332211u);
    EXPECT_EQ(table[1], quad ? 0x445566u : 0x665544u);
    // GetPatternColors reads the stored table as RGBQUADs and answers COLORREFs.
    EXPECT_EQ(reinterpret_cast<COLORREF*>(brush.GetPatternColors())[0],
              quad ? RGB(0x11, 0x22, 0x33) : RGB(0x33, 0x22, 0x11));
  }
}

TEST(ObjBrush, HatchIsRealisedAsItsPatternAndRefusedOnceRealised) {
  FakeBitmap target = MonoTarget();
  CObjBrush brush(nullptr);
  brush.SetTargetBitmap(&target);
  *brush.GetLogBrush() = LOGBRUSH{BS_HATCHED, RGB(0, 0, 0), HS_BDIAGONAL};
  // Asking for the handle draws the hatch first and then makes the brush from it, so no call to
  // BuildHatchPattern is needed.
  HBRUSH handle = brush.GetHandle();
  ASSERT_NE(handle, nullptr);
  EXPECT_TRUE(brush.IsRealized());
  EXPECT_TRUE(brush.IsHatchBuilt());
  EXPECT_EQ(brush.GetLogBrush()->lbStyle, static_cast<UINT>(BS_DIBPATTERNPT));
  // One pixel is cleared in each row and moves right by one: 0x7F has column 0 cleared and 0xFE
  // column 7.
  EXPECT_EQ(FirstBytes(brush, 8), (std::vector<BYTE>{0x7F, 0xBF, 0xDF, 0xEF, 0xF7, 0xFB, 0xFD, 0xFE}));
  *brush.GetLogBrush() = LOGBRUSH{BS_HATCHED, 0, HS_CROSS};
  // Putting a hatched LOGBRUSH back does not make the brush new. The GDI brush exists, and a
  // changed pattern would no longer match it.
  EXPECT_FALSE(brush.BuildHatchPattern(8, 8, false, 1, 1));

  CObjBrush wrongStyle(nullptr);
  *wrongStyle.GetLogBrush() = LOGBRUSH{BS_HATCHED, 0, HS_DIAGCROSS + 1};
  // The six styles run from 0 to HS_DIAGCROSS = 5, so 6 is the first value that has no lines to
  // draw.
  EXPECT_FALSE(wrongStyle.BuildHatchPattern(8, 8, false, 1, 1));
}

TEST(ObjBrush, HatchShorterThanItsSizeDrawsOnlyItsRows) {
  CObjBrush brush(nullptr);
  *brush.GetLogBrush() = LOGBRUSH{BS_HATCHED, 0, HS_VERTICAL};
  // The size of 16 sets where the lines lie, and the height of 2 how many rows there are. The DIB
  // has room for 2 x 4 = 8 bytes, so drawing all 16 rows would run past its end.
  ASSERT_TRUE(brush.BuildHatchPattern(16, 2, false, 1, 1));
  EXPECT_EQ(brush.GetPatternDib()->bmiHeader.biSizeImage, 8u);
  EXPECT_EQ(FirstBytes(brush, 2), (std::vector<BYTE>{0xFE, 0xFE}));
  // Byte 5 is the second byte of row 1. With 0xFE before it, the line covers columns 7 to 9 as in
  // a full pattern.
  EXPECT_EQ(brush.GetPatternBits()[5], 0x3F);
}

int CountSetBits(CObjBrush& brush, int width, int height) {
  int set = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) set += PixelSet(brush, ((width + 7) / 8 + 3) / 4 * 4, x, y);
  return set;
}

TEST(ObjBrush, HalftonePatternFollowsToneCurveAndMatrix) {
  struct Case {
    COLORREF fore, back;
    int set;                 // of 256 cells
    uint32_t entry0, entry1;
  };
  // A cell is set when its matrix value is not above the level, so level 176 sets 177 cells. Level
  // 0 still sets the one cell of value 0, and black is not wholly empty.
  const Case cases[] = {
      {RGB(255, 255, 255), 0, 256, 0, 0xFFFFFF},         // level 255
      {RGB(128, 128, 128), 0xFFFFFF, 177, 0xFFFFFF, 0},  // level 176: cells 0 .. 176
      {RGB(0, 0, 0), RGB(0, 0, 0), 1, 0, 0},             // level 0: the cell of 0
  };
  for (const Case& c : cases) {
    CObjBrush brush(nullptr);
    *brush.GetLogBrush() = LOGBRUSH{BS_SOLID, c.fore, 0};
    brush.SetBackColor(c.back);
    ASSERT_TRUE(brush.BuildHalftonePattern(16, 16, 1, 1, DIB_RGB_COLORS));
    EXPECT_EQ(CountSetBits(brush, 16, 16), c.set);
    uint32_t table[2];
    std::memcpy(table, brush.GetPatternColorTable(), sizeof table);
    // Entry 0 is the back colour here, while in a hatch table it is the line colour. Entry 1 need
    // not be the fore colour: for grey 128 it is black.
    EXPECT_EQ(table[0], c.entry0);
    EXPECT_EQ(table[1], c.entry1);
    // Building the halftone marks the brush realised by itself, without a target or a handle.
    EXPECT_TRUE(brush.IsRealized());
  }
  // Grey 128 at level 176: row 0 of the matrix is 145 185 177 137 107 67 75 115 | 147 ...
  CObjBrush grey(nullptr);
  *grey.GetLogBrush() = LOGBRUSH{BS_SOLID, RGB(128, 128, 128), 0};
  ASSERT_TRUE(grey.BuildHalftonePattern(16, 16, 1, 1, DIB_RGB_COLORS));
  // Set where the value is at most 176: 145 yes, 185 and 177 no, and the last five yes. That is
  // 10011111, or 0x9F, and 177 shows the level is the last value included.
  EXPECT_EQ(grey.GetPatternBits()[0], 0x9F);
  EXPECT_EQ(grey.GetPatternBits()[1], 0x9F);
}

TEST(ObjBrush, HalftoneRefusals) {
  CObjBrush hatch(nullptr);
  *hatch.GetLogBrush() = LOGBRUSH{BS_HATCHED, 0, HS_CROSS};
  // A hatched brush has lines to draw and no tone to spread, so the style is refused.
  EXPECT_FALSE(hatch.BuildHalftonePattern(8, 8, 1, 1, DIB_RGB_COLORS));
  CObjBrush big(nullptr);
  // 32 x 16 is 512 cells, twice what the matrix has values for.
  EXPECT_FALSE(big.BuildHalftonePattern(32, 16, 1, 1, DIB_RGB_COLORS));  // beyond the 256 cells
  CObjBrush twice(nullptr);
  EXPECT_TRUE(twice.BuildHalftonePattern(8, 8, 1, 1, DIB_RGB_COLORS));
  // The first build has already realised the brush, so its pattern is not replaced.
  EXPECT_FALSE(twice.BuildHalftonePattern(8, 8, 1, 1, DIB_RGB_COLORS));
}

TEST(ObjBrush, AllocPatternDibLayout) {
  CObjBrush brush(nullptr);
  // Four bits a pixel give 2^4 = 16 colours. With DIB_PAL_COLORS the table holds 2-byte palette
  // indexes instead of 4-byte colours.
  BITMAPINFO* info = brush.AllocPatternDib(10, 3, 4, 1, DIB_PAL_COLORS);
  ASSERT_NE(info, nullptr);
  BITMAPINFOHEADER* dib = &info->bmiHeader;
  EXPECT_EQ(dib->biClrUsed, 16u);
  EXPECT_EQ(dib->biSizeImage, 8u * 3);  // (10 x 4 + 31) / 32 x 4 = 8 bytes a row
  // The pixels start right after the table, at 40 + 16 x 2 = 72 bytes. Taking 4 bytes an entry
  // would put them 32 bytes too far.
  EXPECT_EQ(brush.GetPatternBits(), reinterpret_cast<BYTE*>(dib) + sizeof(BITMAPINFOHEADER) + 16 * 2);
  EXPECT_EQ(brush.GetLogBrush()->lbStyle, static_cast<UINT>(BS_DIBPATTERNPT));
  EXPECT_EQ(brush.GetLogBrush()->lbColor, static_cast<COLORREF>(DIB_PAL_COLORS));
  // A second call answers the first block and ignores its arguments, so a caller must not assume
  // it got the format it asked for.
  EXPECT_EQ(brush.AllocPatternDib(1, 1, 24, 1, DIB_RGB_COLORS), info);  // kept
  // 16 two-byte palette indexes are 32 bytes: read as colours, only 8 whole entries fit.
  reinterpret_cast<RGBQUAD*>(dib + 1)[7] = RGBQUAD{3, 2, 1, 0};
  // Entry 7 covers bytes 28 to 31 of the table, the last that fit. Its blue, green, red order is
  // turned round into a COLORREF.
  EXPECT_EQ(reinterpret_cast<COLORREF*>(brush.GetPatternColors())[7], RGB(1, 2, 3));

  CObjBrush deep(nullptr);
  // At 24 bits a pixel holds its own colour, so there is no table and both colour getters answer
  // null, although the DIB itself exists.
  EXPECT_EQ(deep.AllocPatternDib(4, 4, 24, 1, DIB_RGB_COLORS)->bmiHeader.biClrUsed, 0u);
  EXPECT_EQ(deep.GetPatternColorTable(), nullptr);
  EXPECT_EQ(deep.GetPatternColors(), nullptr);
  CObjBrush none(nullptr);
  // A zero width would give an image without pixels, so no block is made and GetPatternBits stays
  // null.
  EXPECT_EQ(none.AllocPatternDib(0, 4, 1, 1, DIB_RGB_COLORS), nullptr);
  EXPECT_EQ(none.GetPatternBits(), nullptr);
}

TEST(ObjBrush, OriginAndBandOffset) {
  FakeBitmap target = MonoTarget();
  CObjBrush brush(nullptr);
  brush.SetTargetBitmap(&target);
  ASSERT_NE(brush.GetHandle(), nullptr);
  brush.SetOrigin(3, 7);
  // The offset moves the origin down the y axis for one band and leaves x alone.
  brush.SetBandOffset(-500);
  EXPECT_EQ(brush.GetOrigin()->y, 7 - 500);
  brush.SetBandOffset(-1000);
  // A new offset replaces the last one. If they added up, y would be 7 - 1500 here.
  EXPECT_EQ(brush.GetOrigin()->y, 7 - 1000);
  EXPECT_EQ(brush.GetOrigin()->x, 3);
}

TEST(ObjBrush, PatternBrushConversionOnlyForRealisedBrushIds) {
  FakeBitmap target = MonoTarget();
  CObjBrush solid(nullptr);
  solid.SetTargetBitmap(&target);
  // A plain colour has a zero top byte. The value 0x1000000, used further down, has bit 24 set and
  // so names a pattern brush.
  solid.SetBrushValue(RGB(1, 2, 3));
  EXPECT_FALSE(solid.IsPattern());
  HBRUSH handle = solid.GetHandle();
  // For a plain colour this does nothing, and the GDI brush already made stays in use.
  solid.CreatePatternBrush(1, 1, 1, 1);
  EXPECT_EQ(solid.GetHandle(), handle);  // untouched

  // Without a job to ask for the render filter the pattern stays as it was and the brush
  // is made from it unconverted.
  CObjBrush recorded(nullptr);
  recorded.SetTargetBitmap(&target);
  recorded.SetBrushValue(0x1000000);
  EXPECT_TRUE(recorded.IsPattern());
  *recorded.GetLogBrush() = LOGBRUSH{BS_HATCHED, 0, HS_CROSS};
  ASSERT_NE(recorded.GetHandle(), nullptr);
  // The brush gets a handle all the same, but the scaled mark stays off because its pattern was
  // not converted.
  EXPECT_FALSE(recorded.IsScaled());
  EXPECT_EQ(recorded.GetPatternBits()[4 * 4], 0x00);  // row 4 of the cross
}

TEST(ObjBrush, CopyAndReuseStartTheBrushOver) {
  FakeBitmap target = MonoTarget();
  CObjBrush source(nullptr);
  source.SetTargetBitmap(&target);
  source.SetBrushValue(RGB(128, 128, 128));
  source.SetBackColor(RGB(1, 1, 1));
  *source.GetLogBrush() = LOGBRUSH{BS_SOLID, RGB(128, 128, 128), 0};
  source.SetPatternSize(16, 16);
  source.SetOrigin(5, 6);
  source.SetRgbQuadOrder(true);

  CObjBrush copy(nullptr);
  // Plants a wrong answer on the copy. If CopyFrom left it in place, grey would count as present
  // and the copy would become a solid brush without a pattern.
  copy.SetPaletteMatch(true);
  copy.CopyFrom(&source);
  EXPECT_EQ(copy.GetBrushValue(), RGB(128, 128, 128));
  EXPECT_EQ(copy.GetBackColor(), RGB(1, 1, 1));
  EXPECT_EQ(copy.GetTargetBitmap(), &target);
  EXPECT_EQ(copy.GetOrigin()->x, 5);
  EXPECT_FALSE(copy.IsColorInPalette());  // tested anew: grey is not in the table
  ASSERT_NE(copy.GetHandle(), nullptr);
  // The dither cell takes its size from SetPatternSize, so 16 here shows that the size came over
  // with the copy.
  EXPECT_EQ(copy.GetPatternDib()->bmiHeader.biWidth, 16);  // the copied cell size

  // Realises the source first, so that the reset has a pattern and a GDI brush to release.
  source.GetHandle();
  source.ResetForReuse();
  EXPECT_EQ(source.GetPatternDib(), nullptr);
  EXPECT_EQ(source.GetTargetBitmap(), nullptr);
  EXPECT_EQ(source.GetBrushValue(), 0u);
  // The colour order outlives the reset and the other flags are cleared. A brush taken up again
  // need not be told its order, but it does need a new target before GetHandle works.
  EXPECT_EQ(source.GetFlags(), static_cast<uint32_t>(CObjBrush::kRgbQuadOrder));
  EXPECT_EQ(source.GetOrigin()->x, 0);
  EXPECT_EQ(source.GetHandle(), nullptr);
}

// Tiles are checked against a pixel-by-pixel reading of the pattern at (x mod width, y mod height).
TEST(PatternTile, RepeatsAreBitExactAcrossByteBoundaries) {
  struct Case {
    uint32_t width, height, bits, repeatX, repeatY;
  };
  // The widths are chosen to fall inside bytes. Three one-bit pixels repeated 5 times make 15
  // bits, so the third copy starts at bit 6 and runs into the next byte.
  const Case cases[] = {{8, 8, 1, 1, 1}, {3, 2, 1, 5, 3}, {5, 3, 4, 3, 2}, {2, 2, 24, 3, 2}, {16, 1, 1, 2, 4}};
  for (const Case& c : cases) {
    uint32_t patternStride = patterntile::Stride(c.width, c.bits);
    std::vector<BYTE> pattern(patternStride * c.height);
    // The padding at the end of the rows is filled too, so a copy that took whole rows with their
    // padding would show up in the tile.
    for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<BYTE>(i * 37 + 11);
    uint32_t tileWidth = c.width * c.repeatX, tileHeight = c.height * c.repeatY;
    uint32_t tileStride = patterntile::Stride(tileWidth, c.bits);
    std::vector<BYTE> tile(tileStride * tileHeight, 0);
    // Both strides are worked out from the widths and not passed. For two 24-bit pixels repeated 3
    // times they are 8 bytes for the pattern and 20 for the tile.
    patterntile::Fill(pattern.data(), c.width, c.height, c.bits, c.repeatX, c.repeatY, tile.data());
    // Reads one bit counted from the left, so one check serves every depth: pixel x starts at bit
    // x times the depth.
    auto bit = [](const BYTE* row, uint32_t i) { return (row[i / 8] >> (7 - i % 8)) & 1; };
    for (uint32_t y = 0; y < tileHeight; ++y)
      for (uint32_t x = 0; x < tileWidth; ++x)
        for (uint32_t b = 0; b < c.bits; ++b)
          ASSERT_EQ(bit(tile.data() + y * tileStride, x * c.bits + b),
                    bit(pattern.data() + (y % c.height) * patternStride, (x % c.width) * c.bits + b))
              << c.width << "x" << c.height << "@" << c.bits << " at " << x << "," << y;
  }
}

// One-bit nearest-neighbour stretch in place of the render filter.
bool StretchMono(CApiObjBitmap* source, CApiObjBitmap* destination) {
  const BITMAPINFOHEADER& from = *source->GetInfoHeader();
  const BITMAPINFOHEADER& to = *destination->GetInfoHeader();
  for (LONG y = 0; y < to.biHeight; ++y)
    for (LONG x = 0; x < to.biWidth; ++x) {
      // Whole-number division picks the source pixel. From 16 to 32 wide, x = 8 and x = 9 both
      // read pixel 4.
      LONG sx = x * from.biWidth / to.biWidth, sy = y * from.biHeight / to.biHeight;
      // Copies set bits and leaves clear ones alone, so the destination has to start zeroed.
      if ((source->GetBits()[sy * source->GetStride() + sx / 8] >> (7 - sx % 8)) & 1)
        destination->GetBits()[y * destination->GetStride() + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
    }
  return true;
}

TEST(ObjBrush, ConvertedPatternIsTiledStretchedAndMadeTheBrush) {
  FakeBitmap target = MonoTarget();
  CObjBrush brush(nullptr);
  brush.SetTargetBitmap(&target);
  brush.SetBrushValue(0x1000001);
  *brush.GetLogBrush() = LOGBRUSH{BS_HATCHED, RGB(0, 0, 0), HS_VERTICAL};
  brush.SetBackColor(RGB(255, 255, 255));
  ASSERT_TRUE(brush.BuildHatchPattern(8, 8, false, 1, 1));  // column 4 cleared: rows 0xF7
  // Both start without pixels and at the wrong size. ConvertPattern has to size them and make
  // their pixels before the stretch runs.
  FakeBitmap tile(1, {}), result(1, {});
  // The pattern is repeated into the tile, the tile is stretched into the result, and the result
  // then becomes the brush's pattern.
  ASSERT_TRUE(brush.ConvertPattern(&tile, &result, 2, 1, 2, 1, StretchMono));
  EXPECT_TRUE(brush.IsScaled());
  EXPECT_TRUE(brush.IsRealized());
  ASSERT_NE(brush.GetPatternDib(), nullptr);
  BITMAPINFOHEADER* dib = &brush.GetPatternDib()->bmiHeader;
  EXPECT_EQ(dib->biWidth, 32);  // 8 pixels, twice side by side, stretched twice as wide
  EXPECT_EQ(dib->biHeight, 8);
  // The two fakes were made with empty tables, so the count and the colours come from the target
  // bitmap.
  EXPECT_EQ(dib->biClrUsed, 2u);
  EXPECT_EQ(brush.GetPatternColorTable()[1].rgbGreen, 255);  // the target's table
  // Columns 8-9 and 24-25 (pixel 4 of each tile, doubled) are the hatch colour.
  for (int y = 0; y < 8; ++y)
    EXPECT_EQ(std::vector<BYTE>(brush.GetPatternBits() + y * 4, brush.GetPatternBits() + y * 4 + 4),
              (std::vector<BYTE>{0xFF, 0x3F, 0xFF, 0x3F}));
  // The GDI brush is made from the stretched pattern, even though the brush already counted as
  // realised.
  EXPECT_NE(brush.GetHandle(), nullptr);
  EXPECT_EQ(brush.GetLogBrush()->lbStyle, static_cast<UINT>(BS_DIBPATTERNPT));
}

TEST(ObjBrush, FailedStretchKeepsThePattern) {
  FakeBitmap target = MonoTarget();
  CObjBrush brush(nullptr);
  brush.SetTargetBitmap(&target);
  *brush.GetLogBrush() = LOGBRUSH{BS_HATCHED, 0, HS_CROSS};
  ASSERT_TRUE(brush.BuildHatchPattern(8, 8, false, 1, 1));
  BITMAPINFO* before = brush.GetPatternDib();
  FakeBitmap tile(1, {}), result(1, {});
  // The old pattern may be replaced only after the stretch has succeeded. The same pointer
  // afterwards shows that it was kept, and not freed and built again.
  EXPECT_FALSE(brush.ConvertPattern(&tile, &result, 1, 1, 1, 1, [](CApiObjBitmap*, CApiObjBitmap*) { return false; }));
  // A zero factor would give a tile without pixels, so it is refused even with a stretch that
  // works.
  EXPECT_FALSE(brush.ConvertPattern(&tile, &result, 0, 1, 1, 1, StretchMono));
  EXPECT_EQ(brush.GetPatternDib(), before);
  EXPECT_FALSE(brush.IsScaled());
}

TEST(ObjBrush, PatternStretchRequestCoversBothBitmapsWhole) {
  FakeBitmap tile(1, {}), result(8, {});
  // Sizes are enough: the request is filled from the headers and the bitmaps need no pixels. The
  // two sizes differ in both directions, so a mix-up of source and target or of width and height
  // would show.
  tile.Reset(16, 8, 1, 1);
  result.Reset(48, 24, 8, 1);
  StretchBltOp op = PatternStretchOp(&tile, &result);
  EXPECT_EQ(op.source, &tile);
  EXPECT_EQ(op.target, &result);
  // The stretch takes in the full area of both bitmaps, so nothing masks, clips or paints it.
  EXPECT_EQ(op.mask, nullptr);
  EXPECT_EQ(op.brush, nullptr);
  EXPECT_EQ(op.clip, nullptr);
  EXPECT_EQ((std::vector<int32_t>{op.sourceX, op.sourceY, op.sourceWidth, op.sourceHeight}),
            (std::vector<int32_t>{0, 0, 16, 8}));
  EXPECT_EQ((std::vector<int32_t>{op.targetX, op.targetY, op.targetWidth, op.targetHeight}),
            (std::vector<int32_t>{0, 0, 48, 24}));
  EXPECT_EQ(op.stretchMode, 1u);
  EXPECT_EQ(op.foregroundRop, 0x00CC0020u);
  EXPECT_EQ(op.backgroundRop, 0x00CC0020u);
  EXPECT_EQ(op.colorAdjustment, nullptr);
}

}  // namespace
