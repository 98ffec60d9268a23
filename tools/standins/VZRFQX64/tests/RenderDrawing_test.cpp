// The built filter module drawing blits and text into the job's bitmaps: pixels read back.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ObjFontDouble.h"
#include "PathFixtures.h"
#include "job/ObjBitmap.h"
#include "job/ObjBrush.h"
#include "job/ObjPath.h"
#include "job/ObjPen.h"
#include "job/ObjRegion.h"
#include "umcore/ApiObjBrush.h"
#include "umcore/ApiObjFont.h"
#include "umcore/ApiRenderFilter.h"
#include "job/PatternStretchOp.h"
#include "umcore/ChainOpRecords.h"

namespace {

using GetClassFn = void* (*)(const char*, unsigned);

// A brush of one solid colour; the filter reads nothing else of a brush.
class SolidBrush : public CApiObjBrush {
 public:
  explicit SolidBrush(COLORREF color) : log_{BS_SOLID, color, 0} {}
  HBRUSH GetHandle() override { return nullptr; }
  LOGBRUSH* GetLogBrush() override { return &log_; }
  void SetForeColor(COLORREF) override {}
  void SetBackColor(COLORREF) override {}
  COLORREF GetForeColor() override { return log_.lbColor; }
  COLORREF GetBackColor() override { return 0; }
  bool IsRealized() override { return false; }
  bool IsColorInPalette() override { return true; }
  bool IsHatched() override { return false; }
  bool IsSolid() override { return true; }
  bool IsPattern() override { return false; }
  bool IsScaled() override { return false; }
  void SetPatternSize(int32_t, int32_t) override {}
  void SetTargetBitmap(CApiObjBitmap*) override {}
  CApiObjBitmap* GetTargetBitmap() override { return nullptr; }
  RGBQUAD* GetPatternColorTable() override { return nullptr; }
  BYTE* GetPatternBits() override { return nullptr; }
  void SetOrigin(int32_t, int32_t) override {}
  POINT* GetOrigin() override { return &origin_; }
  void SetBandOffset(int32_t) override {}
  CApiObjBrush* CopyFrom(CApiObjBrush*) override { return this; }
  BITMAPINFO* GetPatternDib() override { return nullptr; }
  BITMAPINFO* AllocPatternDib(int32_t, int32_t, int32_t, int32_t, uint32_t) override { return nullptr; }
  bool BuildHatchPattern(int32_t, int32_t, bool, int32_t, int32_t) override { return false; }
  bool BuildHalftonePattern(int32_t, int32_t, int32_t, int32_t, uint32_t) override { return false; }
  void CreatePatternBrush(int32_t, int32_t, int32_t, int32_t) override {}
  void SetRgbQuadOrder(bool) override {}
  bool IsHatchBuilt() override { return false; }
  void SetPaletteMatch(bool) override {}
  RGBQUAD* GetPatternColors() override { return nullptr; }

 private:
  LOGBRUSH log_;
  POINT origin_{};
};

// A GDI font of the platform's catalogue, as a font object hands it out.
class GdiFont : public ObjFontDouble {
 public:
  explicit GdiFont(int pixelsPerEm) {
    handle = CreateFontW(-pixelsPerEm, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_TT_PRECIS, 0, 0, 0, u"DejaVu Sans");
  }
  GdiFont(const GdiFont&) = delete;
  ~GdiFont() override { DeleteObject(handle); }
};

// A job bitmap of the given format, its pixels made, filled with one byte value.
std::unique_ptr<CObjBitmap> Bitmap(int width, int height, int bpp, std::vector<RGBQUAD> table = {},
                                   BYTE fill = 0) {
  auto b = std::make_unique<CObjBitmap>();
  b->Reset(static_cast<uint32_t>(width), static_cast<uint32_t>(height), static_cast<uint32_t>(bpp), 1);
  for (size_t i = 0; i < table.size(); ++i) b->GetColorTable()[i] = table[i];
  b->GetInfoHeader()->biClrUsed = static_cast<DWORD>(table.size());
  b->CreateDib(nullptr);
  EXPECT_NE(b->GetBits(), nullptr);
  if (b->GetBits()) std::memset(b->GetBits(), fill, b->GetStride() * static_cast<uint32_t>(height));
  return b;
}

const std::vector<RGBQUAD> kBlackWhite{{0, 0, 0, 0}, {255, 255, 255, 0}};

// Rows counted from the top of a bottom-up bitmap.
BYTE* Row(CObjBitmap& b, int y) {
  return b.GetBits() + b.GetStride() * static_cast<uint32_t>(b.GetInfoHeader()->biHeight - 1 - y);
}

// A pixel of a 24-bit job bitmap: red, green, blue bytes.
COLORREF Pixel24(CObjBitmap& b, int x, int y) {
  const BYTE* p = Row(b, y) + 3 * x;
  return RGB(p[0], p[1], p[2]);
}

void SetPixel24(CObjBitmap& b, int x, int y, COLORREF c) {
  BYTE* p = Row(b, y) + 3 * x;
  p[0] = GetRValue(c), p[1] = GetGValue(c), p[2] = GetBValue(c);
}

bool Bit(CObjBitmap& b, int x, int y) { return (Row(b, y)[x / 8] >> (7 - x % 8)) & 1; }

// '#' for a 0 bit (black), '.' for a 1 bit, over columns [x0, x1) of row y.
std::string MonoRow(CObjBitmap& b, int y, int x0, int x1) {
  std::string s;
  for (int x = x0; x < x1; ++x) s += Bit(b, x, y) ? '.' : '#';
  return s;
}

class RenderDrawing : public testing::Test {
 protected:
  void SetUp() override {
    module_ = dlopen(ZO_STANDIN_DIR "/VZRFQX64.dll", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module_, nullptr) << dlerror();
    auto getClass = reinterpret_cast<GetClassFn>(dlsym(module_, "GetClass"));
    ASSERT_NE(getClass, nullptr);
    filter_.reset(static_cast<CApiRenderFilter*>(getClass("CRndrF", 14)));
    ASSERT_NE(filter_, nullptr);
  }
  void TearDown() override {
    filter_.reset();
    if (module_) dlclose(module_);
  }

  void* module_ = nullptr;
  std::unique_ptr<CApiRenderFilter> filter_;
};

// The crop of a stretch blit: a rectangle of a 1-bit source copied into a 24-bit bitmap.
TEST_F(RenderDrawing, BlitCopiesTheSourceRectangleConvertingToTheTargetsFormat) {
  auto source = Bitmap(16, 8, 1, kBlackWhite, 0xFF);
  // A black 3 x 2 block at (5, 2) in an otherwise white source.
  for (int y : {2, 3})
    for (int x : {5, 6, 7}) Row(*source, y)[x / 8] &= static_cast<BYTE>(~(0x80 >> (x % 8)));
  auto target = Bitmap(6, 4, 24, {}, 0x40);
  BitBltOp op{};
  op.target = target.get();
  op.source = source.get();
  op.targetWidth = 5;
  op.targetHeight = 3;
  op.sourceX = 4;
  op.sourceY = 1;
  op.foregroundRop = SRCCOPY;
  ASSERT_EQ(filter_->RenderBitBlt(&op, 1), 1);
  const COLORREF w = RGB(255, 255, 255), k = RGB(0, 0, 0), old = RGB(0x40, 0x40, 0x40);
  const COLORREF expected[4][6] = {{w, w, w, w, w, old}, {w, k, k, k, w, old}, {w, k, k, k, w, old},
                                   {old, old, old, old, old, old}};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(Pixel24(*target, x, y), expected[y][x]) << x << "," << y;

  // A header made taller after its pixels were: neither read nor written.
  target->GetInfoHeader()->biHeight = 40;
  EXPECT_EQ(filter_->RenderBitBlt(&op, 1), 0);
  target->GetInfoHeader()->biHeight = 4;
  source->GetInfoHeader()->biHeight = 80;
  EXPECT_EQ(filter_->RenderBitBlt(&op, 1), 0);
}

TEST_F(RenderDrawing, BlitHonoursTheClipAndTheRasterOperation) {
  auto source = Bitmap(8, 8, 24, {}, 0xFF);
  auto target = Bitmap(8, 8, 24, {}, 0x00);
  CObjRegion clip;
  const RECT only{2, 2, 4, 8};
  ASSERT_TRUE(clip.SetRects(&only, 0, nullptr));
  BitBltOp op{};
  op.target = target.get();
  op.source = source.get();
  op.clip = &clip;
  op.targetWidth = 8;
  op.targetHeight = 8;
  op.foregroundRop = SRCCOPY;
  ASSERT_EQ(filter_->RenderBitBlt(&op, 1), 1);
  EXPECT_EQ(Pixel24(*target, 2, 5), RGB(255, 255, 255));
  EXPECT_EQ(Pixel24(*target, 1, 5), RGB(0, 0, 0)) << "outside the clip";
  EXPECT_EQ(Pixel24(*target, 4, 2), RGB(0, 0, 0));

  // PATINVERT with a red brush over the whole target: destination XOR pattern.
  SolidBrush red(RGB(255, 0, 0));
  op.clip = nullptr;
  op.source = nullptr;
  op.brush = &red;
  op.foregroundRop = PATINVERT;
  ASSERT_EQ(filter_->RenderBitBlt(&op, 1), 1);
  EXPECT_EQ(Pixel24(*target, 2, 5), RGB(0, 255, 255));
  EXPECT_EQ(Pixel24(*target, 0, 0), RGB(255, 0, 0));
  op.foregroundRop = SRCCOPY;
  EXPECT_EQ(filter_->RenderBitBlt(&op, 1), 0) << "SRCCOPY without a source";

  // A bitmap moved onto itself, overlapping: every pixel comes from before the move.
  for (int bpp : {8, 24}) {
    auto self = Bitmap(1, 6, bpp, bpp == 8 ? std::vector<RGBQUAD>(6) : std::vector<RGBQUAD>{}, 0);
    for (int y = 0; y < 6; ++y)
      bpp == 8 ? void(Row(*self, y)[0] = static_cast<BYTE>(y + 1)) : SetPixel24(*self, 0, y, RGB(y + 1, 0, 0));
    BitBltOp move{};
    move.target = move.source = self.get();
    move.targetY = 2;
    move.targetWidth = 1;
    move.targetHeight = 4;
    move.foregroundRop = SRCCOPY;
    ASSERT_EQ(filter_->RenderBitBlt(&move, 1), 1);
    for (int y = 0; y < 6; ++y) {
      const int expected = y < 2 ? y + 1 : y - 1;
      EXPECT_EQ(bpp == 8 ? Row(*self, y)[0] : GetRValue(Pixel24(*self, 0, y)), expected) << bpp << " " << y;
    }
  }
}

// A brush's tile as the brush hands it over: a 2 x 2 pattern of four colours to a 4-bit
// target eight times its size; each colour becomes the nearest entry of the target's table.
TEST_F(RenderDrawing, StretchEnlargesToTheDestinationsDepthAndColourTable) {
  auto tile = Bitmap(2, 2, 24);
  SetPixel24(*tile, 0, 0, RGB(250, 0, 0));
  SetPixel24(*tile, 1, 0, RGB(0, 0, 200));
  SetPixel24(*tile, 0, 1, RGB(10, 10, 10));
  SetPixel24(*tile, 1, 1, RGB(240, 240, 240));
  const std::vector<RGBQUAD> table{{0, 0, 0, 0}, {255, 255, 255, 0}, {0, 0, 255, 0}, {255, 0, 0, 0}};
  auto result = Bitmap(16, 16, 4, table);
  StretchBltOp op{};
  op.source = tile.get();
  op.target = result.get();
  op.sourceWidth = op.sourceHeight = 2;
  op.targetWidth = op.targetHeight = 16;
  op.stretchMode = BLACKONWHITE;
  op.foregroundRop = op.backgroundRop = SRCCOPY;
  ASSERT_EQ(filter_->RenderStretchBlt(&op, 0), 1);
  auto nibble = [&](int x, int y) { return (Row(*result, y)[x / 2] >> (x % 2 ? 0 : 4)) & 0xF; };
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const int expected = y < 8 ? (x < 8 ? 2 : 3) : (x < 8 ? 0 : 1);
      ASSERT_EQ(nibble(x, y), expected) << x << "," << y;
    }
}

// Red, green, blue and white copied into every pixel format a target may have, read back
// as the bytes of its first row.
TEST_F(RenderDrawing, BlitsWriteEachTargetFormatsOwnPixelValues) {
  auto source = Bitmap(4, 1, 24);
  const COLORREF colors[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255)};
  for (int x = 0; x < 4; ++x) SetPixel24(*source, x, 0, colors[x]);
  struct Case {
    const char* name;
    int bpp;
    uint32_t compression;
    std::vector<RGBQUAD> table;  // colour table, or the three masks
    std::vector<BYTE> row;
  };
  auto masks = [](DWORD r, DWORD g, DWORD b) {
    const DWORD words[3] = {r, g, b};
    std::vector<RGBQUAD> t(3);
    std::memcpy(t.data(), words, sizeof words);
    return t;
  };
  const Case cases[] = {
      {"1 bit", 1, BI_RGB, kBlackWhite, {0x10, 0, 0, 0}},
      {"4 bits", 4, BI_RGB, {{0, 0, 0, 0}, {0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}, {255, 255, 255, 0}},
       {0x12, 0x34, 0, 0}},
      {"16 bits 5-5-5", 16, BI_RGB, {}, {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0xFF, 0x7F}},
      {"16 bits 5-6-5", 16, BI_BITFIELDS, masks(0xF800, 0x07E0, 0x001F), {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0xFF, 0xFF}},
      {"32 bits", 32, BI_RGB, {}, {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CObjBitmap target;
    BITMAPINFOHEADER& h = *target.GetInfoHeader();
    h = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 4, 1, 1, static_cast<WORD>(c.bpp), c.compression,
                         static_cast<DWORD>(c.row.size() < 4 ? 4 : c.row.size()), 0, 0,
                         c.compression == BI_RGB ? static_cast<DWORD>(c.table.size()) : 0, 0};
    if (!c.table.empty()) std::memcpy(target.GetColorTable(), c.table.data(), c.table.size() * sizeof(RGBQUAD));
    const std::vector<BYTE> zeros(h.biSizeImage, 0);
    ASSERT_TRUE(target.AllocBits(zeros.data(), h.biSizeImage, 0));
    BitBltOp op{};
    op.target = &target;
    op.source = source.get();
    op.targetWidth = 4;
    op.targetHeight = 1;
    op.foregroundRop = SRCCOPY;
    ASSERT_EQ(filter_->RenderBitBlt(&op, 1), 1);
    EXPECT_EQ(std::vector<BYTE>(target.GetBits(), target.GetBits() + c.row.size()), c.row);
  }
}

TEST_F(RenderDrawing, StretchShrinksByTheCentreSampleAndModeOneDrawsUnscaled) {
  auto source = Bitmap(8, 1, 1, kBlackWhite, 0xCC);  // 11001100: pairs of white and black
  auto target = Bitmap(8, 1, 1, kBlackWhite, 0xFF);
  StretchBltOp op{};
  op.source = source.get();
  op.target = target.get();
  op.sourceWidth = 8;
  op.sourceHeight = 1;
  op.targetWidth = 4;
  op.targetHeight = 1;
  op.foregroundRop = SRCCOPY;
  ASSERT_EQ(filter_->RenderStretchBlt(&op, 0), 1);
  EXPECT_EQ(MonoRow(*target, 0, 0, 8), ".#.#....") << "each target pixel takes the second of its two";
  op.targetX = 2;
  ASSERT_EQ(filter_->RenderStretchBlt(&op, 1), 1);
  EXPECT_EQ(MonoRow(*target, 0, 0, 8), ".#..##..");
  EXPECT_EQ(filter_->RenderStretchBlt(&op, 2), 0);
}

TEST_F(RenderDrawing, TextIsDrawnAtItsPositionsInTheBrushColourInsideTheClip) {
  GdiFont font(20);
  auto target = Bitmap(80, 40, 24, {}, 0xFF);
  SolidBrush blue(RGB(0, 0, 255)), grey(RGB(128, 128, 128));
  CObjRegion clip;
  const RECT left{0, 0, 40, 40};
  ASSERT_TRUE(clip.SetRects(&left, 0, nullptr));
  const WCHAR text[] = u"II";
  POINTL positions[] = {{10, 30}, {50, 30}};
  RECTL opaque{0, 34, 80, 40};
  TextOutOp op{};
  op.target = target.get();
  op.font = &font;
  op.clip = &clip;
  op.foregroundBrush = &blue;
  op.opaqueBrush = &grey;
  op.bounds = RECTL{0, 0, 80, 40};
  op.text = text;
  op.textLength = op.glyphCount = 2;
  op.positions = positions;
  op.opaqueRect = &opaque;
  op.textMode = kTextModeRecordRun;
  ASSERT_EQ(filter_->RenderTextOut(&op), 1);

  // The same glyph drawn by GDI at the first position gives the reference.
  BITMAPINFO info{};
  info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 80, -40, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP reference = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ oldBitmap = SelectObject(dc, reference);
  PatBlt(dc, 0, 0, 80, 40, WHITENESS);
  HGDIOBJ oldFont = SelectObject(dc, font.GetHandle());
  SetBkMode(dc, TRANSPARENT);
  SetTextAlign(dc, TA_BASELINE);
  ExtTextOutW(dc, 10, 30, 0, nullptr, text, 1, nullptr);
  int ink = 0;
  for (int y = 0; y < 34; ++y)
    for (int x = 0; x < 40; ++x) {
      const bool expected = GetPixel(dc, x, y) == RGB(0, 0, 0);
      ink += expected;
      ASSERT_EQ(Pixel24(*target, x, y), expected ? RGB(0, 0, 255) : RGB(255, 255, 255)) << x << "," << y;
    }
  EXPECT_GT(ink, 20) << "the stem of an I";
  SelectObject(dc, oldFont);
  SelectObject(dc, oldBitmap);
  DeleteDC(dc);
  DeleteObject(reference);

  for (int y = 0; y < 34; ++y)
    for (int x = 40; x < 80; ++x) ASSERT_EQ(Pixel24(*target, x, y), RGB(255, 255, 255)) << "clipped " << x;
  EXPECT_EQ(Pixel24(*target, 20, 36), RGB(128, 128, 128)) << "the opaque rectangle, clipped too";
  EXPECT_EQ(Pixel24(*target, 60, 36), RGB(255, 255, 255));
}

// A row of a 24-bit picture as characters: '.' white, '#' black, 'r' red, 'b' blue,
// 'y' yellow, '?' any other colour.
std::string Picture24(CObjBitmap& b, int y, int x0, int x1) {
  std::string s;
  for (int x = x0; x < x1; ++x) {
    const COLORREF c = Pixel24(b, x, y);
    s += c == RGB(255, 255, 255) ? '.'
         : c == RGB(0, 0, 0)     ? '#'
         : c == RGB(255, 0, 0)   ? 'r'
         : c == RGB(0, 0, 255)   ? 'b'
         : c == RGB(255, 255, 0) ? 'y'
                                 : '?';
  }
  return s;
}

// A font whose transform only scales keeps its em height as its GDI height (the page
// description modules scale it themselves), as the replayed fonts of a spooled document do:
// its glyphs are drawn at the transform's size, not em-sized, and a font whose sizes came
// from its transform, or whose transform is the identity, draws at its own height.
TEST_F(RenderDrawing, TextOfAFontThatOnlyScalesIsDrawnAtTheTransformsSize) {
  const WCHAR text[] = u"HiHi";
  POINTL positions[] = {{4, 30}, {19, 30}, {26, 30}, {41, 30}};
  SolidBrush black(RGB(0, 0, 0));
  auto draw = [&](CApiObjFont* font) {
    auto target = Bitmap(60, 40, 24, {}, 0xFF);
    TextOutOp op{};
    op.target = target.get();
    op.font = font;
    op.foregroundBrush = &black;
    op.bounds = RECTL{0, 0, 60, 40};
    op.text = text;
    op.textLength = op.glyphCount = 4;
    op.positions = positions;
    op.textMode = kTextModeRecordRun;
    EXPECT_EQ(filter_->RenderTextOut(&op), 1);
    return target;
  };
  auto picture = [](CObjBitmap& b) {
    std::string s;
    for (int y = 0; y < 40; ++y) s += Picture24(b, y, 0, 60) + "\n";
    return s;
  };
  GdiFont twenty(20);
  auto expected = draw(&twenty);
  const std::string reference = picture(*expected);
  ASSERT_GT(std::count(reference.begin(), reference.end(), '#'), 80) << reference;

  constexpr float kEm = 2048, kScale = 20 / kEm;
  struct Case {
    const char* what;
    int gdiHeight;
    uint32_t flags;
    float scale;
  };
  const Case cases[] = {
      {"em-sized, the transform scales", 2048, kFontInfoScales, kScale},
      {"sizes already from the transform", 20, kFontInfoScales | kFontInfoSizesFromMatrix, kScale},
      {"a turned transform's sizes", 20, kFontInfoScales | kFontInfoGeneralTransform, kScale},
      {"no scaling asked", 20, 0, kScale},
      {"the identity", 20, kFontInfoScales, 1},
  };
  for (const Case& c : cases) {
    GdiFont font(c.gdiHeight);
    font.info.flags = c.flags;
    font.info.emHeight = static_cast<int32_t>(kEm);
    font.info.height = c.gdiHeight;
    const float m[6] = {c.scale, 0, 0, c.scale, 0, 0};
    std::copy(std::begin(m), std::end(m), font.info.transform);
    auto drawn = draw(&font);
    EXPECT_EQ(picture(*drawn), reference) << c.what;
  }
}

TEST_F(RenderDrawing, AreaFillsPaintTheBrushColourUnderTheMixInsideBoundsAndClip) {
  auto target = Bitmap(12, 6, 24, {}, 0xFF);
  SolidBrush red(RGB(255, 0, 0));
  CObjRegion clip;
  const RECT clipRect{0, 0, 6, 6};
  ASSERT_TRUE(clip.SetRects(&clipRect, 0, nullptr));
  RECTL rects[] = {{1, 0, 3, 2}, {4, 0, 9, 1}};
  FillRectsOp fill{target.get(), &red, &clip, RECTL{0, 0, 12, 6}, rects, 2};
  ASSERT_EQ(filter_->RenderFillRects(&fill), 1);
  EXPECT_EQ(Picture24(*target, 0, 0, 12), ".rr.rr......") << "cut at the clip";
  EXPECT_EQ(Picture24(*target, 1, 0, 12), ".rr.........");

  // Paint: the clip region (two rectangles) within the bounds, inverted (R2_NOT) over the red.
  CObjRegion painted;
  const RECT two[] = {{0, 0, 2, 3}, {2, 2, 12, 3}};
  const RECT box{0, 0, 12, 3};
  ASSERT_TRUE(painted.SetRects(&box, 2, two));
  PaintOp paint{target.get(), &painted, &red, RECTL{0, 0, 10, 6}, 6, 6};
  ASSERT_EQ(filter_->RenderPaint(&paint), 1);
  EXPECT_EQ(Picture24(*target, 0, 0, 12), "#?r.rr......") << "red inverted is cyan";
  EXPECT_EQ(Picture24(*target, 2, 0, 12), "##########..") << "the bounds end at 10";

  // A region filled in blue, copied (R2_COPYPEN), inside the clip.
  SolidBrush blue(RGB(0, 0, 255));
  CObjRegion region;
  const RECT square{3, 3, 9, 6};
  ASSERT_TRUE(region.SetRects(&square, 0, nullptr));
  FillRegionOp fillRegion{target.get(), &blue, &clip, &region, RECTL{0, 0, 12, 6}, 13, 13, kFillModeAlternate};
  ASSERT_EQ(filter_->RenderFillRegion(&fillRegion), 1);
  EXPECT_EQ(Picture24(*target, 4, 0, 12), "...bbb......");
}

// A 24-bit pattern brush holds its pixels blue first, as GDI reads a pattern DIB; painted into a
// 24-bit job bitmap, which holds them red first, it keeps its colours.
TEST_F(RenderDrawing, A24BitPatternBrushKeepsItsColoursInA24BitBitmap) {
  auto target = Bitmap(4, 1, 24, {}, 0xFF);
  CObjBrush brush(nullptr);
  brush.SetTargetBitmap(target.get());
  ASSERT_NE(brush.AllocPatternDib(2, 1, 24, 1, DIB_RGB_COLORS), nullptr);
  const BYTE redThenBlue[] = {0, 0, 255, 255, 0, 0};
  std::memcpy(brush.GetPatternBits(), redThenBlue, sizeof redThenBlue);
  RECTL rect{0, 0, 4, 1};
  FillRectsOp fill{target.get(), &brush, nullptr, RECTL{0, 0, 4, 1}, &rect, 1};
  ASSERT_EQ(filter_->RenderFillRects(&fill), 1);
  EXPECT_EQ(Picture24(*target, 0, 0, 4), "rbrb");
}

// Two squares one inside the other, drawn the same way round: the alternate rule leaves the
// inner one empty, the winding rule fills it. The fill-mode word's bit 0x1 selects winding.
TEST_F(RenderDrawing, PathsFillByTheRecordsRuleAndStrokeWithThePen) {
  pathfix::Blocks blocks =
      pathfix::Blocks::Polygons({{{2, 2}, {14, 2}, {14, 14}, {2, 14}}, {{6, 6}, {10, 6}, {10, 10}, {6, 10}}});
  for (uint32_t mode : {kFillModeAlternate, kFillModeWinding}) {
    auto target = Bitmap(16, 16, 24, {}, 0xFF);
    CObjPath path;
    ASSERT_TRUE(path.SetPoints(blocks.Length(), blocks.Count(), 0, blocks.Bytes().data(), true));
    SolidBrush blue(RGB(0, 0, 255));
    FillPathOp op{target.get(), &blue, nullptr, &path, RECTL{0, 0, 16, 16}, 13, 13, mode};
    ASSERT_EQ(filter_->RenderFillPath(&op), 1);
    EXPECT_EQ(Picture24(*target, 8, 0, 16), mode == kFillModeWinding ? "..bbbbbbbbbbbb.." : "..bbbb....bbbb..")
        << mode;
  }

  // The outer square stroked by a pen four pixels wide with miter joins, and filled red:
  // the stroke is drawn over the fill.
  pathfix::Blocks square = pathfix::Blocks::Polygons({{{4, 4}, {12, 4}, {12, 12}, {4, 12}}});
  auto target = Bitmap(16, 16, 24, {}, 0xFF);
  CObjPath path;
  ASSERT_TRUE(path.SetPoints(square.Length(), square.Count(), 0, square.Bytes().data(), true));
  CObjPen pen;
  pen.SetStyle(PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_JOIN_MITER, 0);
  pen.SetColor(RGB(0, 0, 255), target.get());
  pen.SetWidth(4);
  SolidBrush red(RGB(255, 0, 0));
  StrokeAndFillPathOp both{target.get(), &red, nullptr, &path, &pen, RECTL{0, 0, 16, 16}, 10.0f, 13, 13,
                           kFillModeAlternate};
  ASSERT_EQ(filter_->RenderStrokeAndFillPath(&both), 1);
  EXPECT_EQ(Picture24(*target, 2, 0, 16), "..bbbbbbbbbbbb..");
  EXPECT_EQ(Picture24(*target, 8, 0, 16), "..bbbbrrrrbbbb..");
  EXPECT_EQ(Picture24(*target, 1, 0, 16), "................");
  EXPECT_TRUE(pen.Realize() != nullptr) << "the pen still makes its own pen afterwards";
  EXPECT_EQ(pen.GetColor(), RGB(0, 0, 255));
}

TEST_F(RenderDrawing, PolylinesAreOnePixelInTheBrushColourUnderTheMix) {
  auto target = Bitmap(12, 4, 24, {}, 0xFF);
  SolidBrush blue(RGB(0, 0, 255));
  POINTL points[] = {{1, 1}, {11, 1}};
  CObjRegion clip;
  const RECT clipRect{0, 0, 8, 4};
  ASSERT_TRUE(clip.SetRects(&clipRect, 0, nullptr));
  PolylineOp op{target.get(), &clip, &blue, RECTL{0, 0, 12, 4}, 2, points, 0x0D0D};
  ASSERT_EQ(filter_->RenderPolyline(&op), 1);
  EXPECT_EQ(Picture24(*target, 1, 0, 12), ".bbbbbbb....");
  op.mix = 0x0707;  // R2_XORPEN: blue over blue gives black
  op.clip = nullptr;
  ASSERT_EQ(filter_->RenderPolyline(&op), 1);
  EXPECT_EQ(Picture24(*target, 1, 0, 12), ".#######yyy.") << "white XOR blue; the end point is not drawn";
}

// A brush turning its hatch into a pattern for its target through the filter's stretch, as
// the job's brushes do: a vertical hatch (column 4 in the hatch colour) tiled twice and
// stretched twice as wide, for a one-bit and a 24-bit target.
TEST_F(RenderDrawing, BrushPatternsConvertThroughTheStretch) {
  for (int bpp : {1, 24}) {
    SCOPED_TRACE(bpp);
    auto target = Bitmap(8, 8, bpp, bpp == 1 ? kBlackWhite : std::vector<RGBQUAD>{});
    CObjBrush brush(nullptr);
    brush.SetTargetBitmap(target.get());
    brush.SetBrushValue(0x1000001);
    *brush.GetLogBrush() = LOGBRUSH{BS_HATCHED, RGB(0, 0, 255), HS_VERTICAL};
    brush.SetBackColor(RGB(255, 255, 255));
    brush.SetRgbQuadOrder(true);  // the hatch's colour table as RGBQUADs, as the filter reads it
    ASSERT_TRUE(brush.BuildHatchPattern(8, 8, false, 1, 1));
    CObjBitmap tile, result;
    ASSERT_TRUE(brush.ConvertPattern(&tile, &result, 2, 1, 2, 1, [this](CApiObjBitmap* from, CApiObjBitmap* to) {
      StretchBltOp op = PatternStretchOp(from, to);
      return filter_->RenderStretchBlt(&op, 0) == 1;
    }));
    const BITMAPINFOHEADER& dib = brush.GetPatternDib()->bmiHeader;
    ASSERT_EQ(dib.biWidth, 32);
    ASSERT_EQ(dib.biHeight, 8);
    ASSERT_EQ(dib.biBitCount, bpp);
    const BYTE* bits = brush.GetPatternBits();
    const uint32_t stride = (32 * static_cast<uint32_t>(bpp) + 31) / 32 * 4;
    for (int y = 0; y < 8; ++y) {
      std::string row;
      for (int x = 0; x < 32; ++x) {
        const BYTE* p = bits + y * stride;
        // 24 bits: the hatch's blue in the pattern DIB's blue, green, red bytes.
        const bool hatch = bpp == 1 ? !((p[x / 8] >> (7 - x % 8)) & 1) : p[3 * x] == 255 && p[3 * x + 2] == 0;
        row += hatch ? '#' : '.';
      }
      EXPECT_EQ(row, "........##..............##......") << y;
    }
  }
}

// A mid grey on a one-bit page is painted with the brush's dither pattern, for fills and
// for the lines of a pen drawing with such a brush.
TEST_F(RenderDrawing, GreysOnOneBitTargetsAreDitheredByTheBrushPattern) {
  auto target = Bitmap(16, 24, 1, kBlackWhite, 0xFF);
  CObjBrush grey(nullptr);
  grey.SetTargetBitmap(target.get());
  *grey.GetLogBrush() = LOGBRUSH{BS_SOLID, RGB(128, 128, 128), 0};
  RECTL cell{0, 0, 8, 8};
  FillRectsOp fill{target.get(), &grey, nullptr, RECTL{0, 0, 16, 24}, &cell, 1};
  ASSERT_EQ(filter_->RenderFillRects(&fill), 1);
  // The brush's bottom-up rows 0x78, 0x78, 0x78, 0x87, 0x87, 0x87, 0x87, 0x78, from the top.
  const char* dither[] = {"#....###", ".####...", ".####...", ".####...", ".####...", "#....###", "#....###", "#....###"};
  for (int y = 0; y < 8; ++y) EXPECT_EQ(MonoRow(*target, y, 0, 8), dither[y]) << y;
  EXPECT_EQ(MonoRow(*target, 0, 8, 16), "........");

  // A flat pen four pixels wide along row 12 to 13 (rows 10 to 13), drawing with the brush.
  pathfix::Blocks line;
  line.Add(kPathBlockBeginFigure | kPathBlockLast, {{0, 12}, {16, 12}});
  CObjPath path;
  ASSERT_TRUE(path.SetPoints(line.Length(), line.Count(), 0, line.Bytes().data(), true));
  CObjBrush penBrush(nullptr);
  penBrush.SetTargetBitmap(target.get());
  CObjPen pen;
  pen.SetStyle(PS_GEOMETRIC | PS_ENDCAP_FLAT, 0);
  pen.SetColor(RGB(128, 128, 128), target.get());
  pen.SetBrush(&penBrush, false);
  pen.SetWidth(4);
  StrokePathOp stroke{target.get(), nullptr, &path, &pen, RECTL{0, 0, 16, 24}, 10.0f, 13, 13, kStrokePathFlags};
  ASSERT_EQ(filter_->RenderStrokePath(&stroke), 1);
  EXPECT_EQ(MonoRow(*target, 9, 0, 16), "................");
  for (int y = 10; y < 14; ++y)
    EXPECT_EQ(MonoRow(*target, y, 0, 16), std::string(dither[y % 8]) + dither[y % 8]) << "tiled from the page origin " << y;
}

TEST_F(RenderDrawing, BandConversionThresholdsGreyRowsIntoPaddedOneBitRows) {
  // Two rows of 10 grey pixels (stride 12) into two 1-bit rows (stride 4).
  const uint8_t grey[24] = {0, 127, 128, 255, 200, 10, 250, 130, 0, 255, 0, 0,
                            255, 255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 0};
  uint8_t mono[8];
  std::memset(mono, 0xAA, sizeof mono);
  BandConversion block{grey, mono, 8, 1, 10, 2, 0, 0};
  ASSERT_EQ(filter_->ConvertBand(&block), 1);
  const uint8_t expected[8] = {0x3B, 0x40, 0, 0, 0xFF, 0x80, 0, 0};
  EXPECT_EQ(0, std::memcmp(mono, expected, sizeof expected));
  block.sourceBitsPerPixel = 4;
  EXPECT_EQ(filter_->ConvertBand(&block), 0);
}

}  // namespace

namespace {

// Pixel formats of the blit table, each with its colour table where it has one: black and
// white; sixteen and 256 distinct entries; 5-5-5; red, green, blue bytes; B, G, R, x.
std::vector<RGBQUAD> TableOf(int bpp) {
  std::vector<RGBQUAD> t;
  if (bpp == 1) return kBlackWhite;
  if (bpp == 4)
    for (int i = 0; i < 16; ++i)
      t.push_back(RGBQUAD{static_cast<BYTE>((i & 1) * 200 + 20), static_cast<BYTE>((i & 2) * 60 + 10),
                          static_cast<BYTE>((i & 12) * 17), 0});
  if (bpp == 8)
    for (int i = 0; i < 256; ++i)
      t.push_back(RGBQUAD{static_cast<BYTE>((i % 6) * 51), static_cast<BYTE>((i / 6 % 6) * 51),
                          static_cast<BYTE>(i / 36 * 36 + i % 5), 0});
  return t;
}

// A bitmap's pixels read and written one at a time from the published layouts, and its
// colours, as the blit had them before it worked by rows.
struct RawPixels {
  CObjBitmap& b;
  int bpp;
  std::vector<RGBQUAD> table;
  int Width() { return b.GetInfoHeader()->biWidth; }
  int Height() { return b.GetInfoHeader()->biHeight; }
  uint32_t Get(int x, int y) {
    const BYTE* r = Row(b, y);
    switch (bpp) {
      case 1: return (r[x / 8] >> (7 - x % 8)) & 1u;
      case 4: return (r[x / 2] >> (x % 2 ? 0 : 4)) & 0xFu;
      case 8: return r[x];
      case 16: return static_cast<uint32_t>(r[2 * x] | r[2 * x + 1] << 8);
      case 24: return static_cast<uint32_t>(r[3 * x] | r[3 * x + 1] << 8 | r[3 * x + 2] << 16);
      default: return static_cast<uint32_t>(r[4 * x] | r[4 * x + 1] << 8 | r[4 * x + 2] << 16) | uint32_t{r[4 * x + 3]} << 24;
    }
  }
  void Set(int x, int y, uint32_t v) {
    BYTE* r = Row(b, y);
    if (bpp == 1) r[x / 8] = static_cast<BYTE>((r[x / 8] & ~(0x80 >> x % 8)) | (v & 1) << (7 - x % 8));
    if (bpp == 4) r[x / 2] = static_cast<BYTE>(x % 2 ? (r[x / 2] & 0xF0) | (v & 0xF) : (r[x / 2] & 0x0F) | (v & 0xF) << 4);
    for (int i = 0; i < bpp / 8; ++i) r[bpp / 8 * x + i] = static_cast<BYTE>(v >> 8 * i);
  }
  COLORREF Color(uint32_t v) {
    if (bpp <= 8) return RGB(table[v].rgbRed, table[v].rgbGreen, table[v].rgbBlue);
    auto five = [](uint32_t c) { return (c << 3) | (c >> 2); };
    if (bpp == 16) return RGB(five(v >> 10 & 31), five(v >> 5 & 31), five(v & 31));
    if (bpp == 24) return RGB(v & 0xFF, v >> 8 & 0xFF, v >> 16 & 0xFF);
    return RGB(v >> 16 & 0xFF, v >> 8 & 0xFF, v & 0xFF);
  }
  uint32_t Nearest(COLORREF c) {
    const int r = GetRValue(c), g = GetGValue(c), bl = GetBValue(c);
    if (bpp == 16) return static_cast<uint32_t>((r >> 3) << 10 | (g >> 3) << 5 | bl >> 3);
    if (bpp == 24) return static_cast<uint32_t>(r | g << 8 | bl << 16);
    if (bpp == 32) return static_cast<uint32_t>(bl | g << 8 | r << 16);
    uint32_t best = 0;
    int bestDistance = 1 << 30;
    for (uint32_t i = 0; i < table.size(); ++i) {
      const int dr = table[i].rgbRed - r, dg = table[i].rgbGreen - g, db = table[i].rgbBlue - bl;
      if (dr * dr + dg * dg + db * db < bestDistance) bestDistance = dr * dr + dg * dg + db * db, best = i;
    }
    return best;
  }
};

struct Area {
  int x, y, width, height;
};

// The blit pixel by pixel: the source pixel under each target pixel's centre, taken as the
// target's nearest colour unless both have one format, the operation's truth table bit by
// bit, and only pixels inside the target, the source and the clip rectangles.
void ReferenceBlit(RawPixels& target, RawPixels* source, Area to, Area from, uint8_t rop, COLORREF brush,
                   const std::vector<RECT>& clip) {
  if (to.width <= 0 || to.height <= 0 || (source && (from.width <= 0 || from.height <= 0))) return;
  const uint32_t mask = target.bpp == 32 ? 0xFFFFFFFFu : (1u << target.bpp) - 1;
  const uint32_t p = target.Nearest(brush);
  for (int y = std::max(to.y, 0); y < std::min(to.y + to.height, target.Height()); ++y)
    for (int x = std::max(to.x, 0); x < std::min(to.x + to.width, target.Width()); ++x) {
      bool inside = clip.empty();
      for (const RECT& r : clip) inside |= x >= r.left && x < r.right && y >= r.top && y < r.bottom;
      if (!inside) continue;
      uint32_t s = 0;
      if (source) {
        const int64_t sx = from.x + (2 * int64_t{x - to.x} + 1) * from.width / (2 * int64_t{to.width});
        const int64_t sy = from.y + (2 * int64_t{y - to.y} + 1) * from.height / (2 * int64_t{to.height});
        if (sx < 0 || sy < 0 || sx >= source->Width() || sy >= source->Height()) continue;
        s = source->Get(static_cast<int>(sx), static_cast<int>(sy));
        if (source->bpp != target.bpp) s = target.Nearest(source->Color(s));
      }
      const uint32_t d = target.Get(x, y);
      uint32_t out = 0;
      for (int bit = 0; bit < 32; ++bit) {
        const int i = ((p >> bit) & 1) << 2 | ((s >> bit) & 1) << 1 | ((d >> bit) & 1);
        out |= uint32_t{(rop >> i) & 1u} << bit;
      }
      target.Set(x, y, out & mask);
    }
}


// Every pair of depths under operations that read the source, the pattern and the destination
// in turn, unscaled, partly outside both bitmaps, stretched, shrunk, mirrored (not drawn) and
// clipped by rectangles whose edges fall inside a byte: the bytes of the whole target,
// padding included, as the pixel-by-pixel reference leaves them.
TEST_F(RenderDrawing, BlitsOfEveryDepthPairMatchThePixelByPixelReference) {
  struct Geometry {
    const char* name;
    Area to, from;
    bool stretch;
  };
  const Geometry geometries[] = {
      {"unscaled", {2, 1, 9, 5}, {3, 2, 9, 5}, false},
      {"outside both", {-3, -2, 24, 13}, {-1, 3, 24, 13}, false},
      {"enlarged", {1, 1, 15, 9}, {2, 1, 5, 4}, true},
      {"shrunk", {0, 0, 5, 3}, {0, 0, 13, 8}, true},
      {"shrunk unevenly", {3, 2, 7, 5}, {1, 0, 11, 7}, true},
      {"mirrored", {12, 0, -5, 4}, {0, 0, 5, 4}, true},
  };
  const uint8_t rops[] = {0xCC, 0x33, 0x88, 0x66, 0xEE, 0xC0, 0xB8, 0x5A, 0xF0, 0x55, 0x00, 0xFF};
  const std::vector<std::vector<RECT>> clips = {{}, {{3, 1, 11, 8}}, {{1, 0, 6, 3}, {9, 3, 14, 7}}};
  const int depths[] = {1, 4, 8, 16, 24, 32};
  SolidBrush brush(RGB(200, 60, 120));
  uint32_t seed = 12345;
  auto fill = [&](CObjBitmap& b) {
    for (uint32_t i = 0; i < b.GetStride() * static_cast<uint32_t>(b.GetInfoHeader()->biHeight); ++i)
      b.GetBits()[i] = static_cast<BYTE>((seed = seed * 1103515245u + 12345u) >> 16);
  };
  for (const Geometry& g : geometries)
    for (int sourceBpp : depths)
      for (int targetBpp : depths)
        for (uint8_t rop : rops)
          for (size_t c = 0; c < clips.size(); ++c) {
            SCOPED_TRACE(testing::Message() << g.name << ", " << sourceBpp << " to " << targetBpp << " bits, rop "
                                            << std::hex << int{rop} << ", clip " << c);
            auto source = Bitmap(13, 8, sourceBpp, TableOf(sourceBpp));
            auto target = Bitmap(19, 9, targetBpp, TableOf(targetBpp));
            fill(*source);
            fill(*target);
            CObjRegion region;
            if (clips[c].size() == 1) {
              ASSERT_TRUE(region.SetRects(&clips[c][0], 0, nullptr));
            }
            const RECT box{0, 0, 19, 9};
            if (clips[c].size() == 2) {
              ASSERT_TRUE(region.SetRects(&box, 2, clips[c].data()));
            }
            CObjBitmap expected;
            ASSERT_TRUE(expected.Reset(19, 9, static_cast<uint32_t>(targetBpp), 1));
            expected.CreateDib(nullptr);
            std::memcpy(expected.GetBits(), target->GetBits(), target->GetStride() * 9u);
            RawPixels from{*source, sourceBpp, TableOf(sourceBpp)}, want{expected, targetBpp, TableOf(targetBpp)};
            const bool readsSource = ((rop >> 2) ^ rop) & 0x33;
            ReferenceBlit(want, readsSource ? &from : nullptr, g.to, g.from, rop, RGB(200, 60, 120), clips[c]);
            int drawn = 0;
            if (g.stretch) {
              StretchBltOp op{};
              op.source = source.get();
              op.target = target.get();
              op.brush = &brush;
              op.clip = clips[c].empty() ? nullptr : &region;
              op.sourceX = g.from.x, op.sourceY = g.from.y, op.sourceWidth = g.from.width;
              op.sourceHeight = g.from.height;
              op.targetX = g.to.x, op.targetY = g.to.y, op.targetWidth = g.to.width, op.targetHeight = g.to.height;
              op.foregroundRop = op.backgroundRop = static_cast<uint32_t>(rop) << 16;
              drawn = filter_->RenderStretchBlt(&op, 0);
            } else {
              BitBltOp op{};
              op.source = source.get();
              op.target = target.get();
              op.brush = &brush;
              op.clip = clips[c].empty() ? nullptr : &region;
              op.sourceX = g.from.x, op.sourceY = g.from.y;
              op.targetX = g.to.x, op.targetY = g.to.y, op.targetWidth = g.to.width, op.targetHeight = g.to.height;
              op.foregroundRop = static_cast<uint32_t>(rop) << 16;
              drawn = filter_->RenderBitBlt(&op, 1);
            }
            EXPECT_EQ(drawn, g.to.width > 0 ? 1 : 0);
            ASSERT_EQ(std::vector<BYTE>(target->GetBits(), target->GetBits() + target->GetStride() * 9u),
                      std::vector<BYTE>(expected.GetBits(), expected.GetBits() + expected.GetStride() * 9u));
          }
}

}  // namespace
