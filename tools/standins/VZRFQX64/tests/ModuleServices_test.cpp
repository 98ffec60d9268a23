// The built filter module's services for one-bit page description modules: clips as
// rectangles and bounds (a rectangle, a rectangle list, a path), work bitmaps, and bitmaps and
// patterns turned into one-bit rows.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "PathFixtures.h"
#include "job/ObjRegion.h"
#include "umcore/ApiObjBitmap.h"
#include "umcore/ApiRenderFilter.h"

namespace {

using GetClassFn = void* (*)(const char*, unsigned);

class ModuleServices : public testing::Test {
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
  std::vector<RECT> Rects(CApiObjRegion* clip, int* n) {
    RECT* rects = nullptr;
    *n = filter_->GetClipRects(clip, &rects);
    return *n > 0 ? std::vector<RECT>(rects, rects + *n) : std::vector<RECT>{};
  }

  void* module_ = nullptr;
  std::unique_ptr<CApiRenderFilter> filter_;
};

bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// No clip: 0; a rectangle: itself; a list: its rectangles, bounds cut to their box; a path: its
// scan lines as rectangles, lines that repeat the one above joined; nothing visible: -1.
TEST_F(ModuleServices, ClipsAsRectanglesAndBounds) {
  int n = 0;
  EXPECT_TRUE(Rects(nullptr, &n).empty());
  EXPECT_EQ(n, 0);
  RECT bounds{5, 5, 50, 50};
  EXPECT_EQ(filter_->GetClipBounds(nullptr, &bounds), 0);
  EXPECT_TRUE(Same(bounds, RECT{5, 5, 50, 50}));

  CObjRegion one;
  const RECT r{10, 20, 30, 40};
  ASSERT_TRUE(one.SetRects(&r, 0, nullptr));
  std::vector<RECT> got = Rects(&one, &n);
  ASSERT_EQ(n, 1);
  EXPECT_TRUE(Same(got[0], r));
  EXPECT_EQ(filter_->GetClipBounds(&one, &bounds), 1);
  EXPECT_TRUE(Same(bounds, r));

  CObjRegion list;
  const RECT box{0, 0, 100, 60};
  const RECT two[2] = {{0, 0, 100, 10}, {0, 50, 100, 60}};
  ASSERT_TRUE(list.SetRects(&box, 2, two));
  got = Rects(&list, &n);
  ASSERT_EQ(n, 2);
  EXPECT_TRUE(Same(got[1], two[1]));
  bounds = RECT{20, 5, 200, 200};
  EXPECT_EQ(filter_->GetClipBounds(&list, &bounds), 2);
  EXPECT_TRUE(Same(bounds, RECT{20, 5, 100, 60}));

  // An L of two rectangles as a path: two runs of lines, joined into two rectangles.
  pathfix::Blocks l = pathfix::Blocks::Polygons({{{0, 0}, {40, 0}, {40, 10}, {10, 10}, {10, 30}, {0, 30}}});
  CObjRegion path;
  ASSERT_TRUE(path.SetPath(l.Length(), l.Count(), 0, l.Bytes().data()));
  got = Rects(&path, &n);
  ASSERT_EQ(n, 2);
  EXPECT_TRUE(Same(got[0], RECT{0, 0, 40, 10}));
  EXPECT_TRUE(Same(got[1], RECT{0, 10, 10, 30}));

  CObjRegion empty;
  EXPECT_TRUE(Rects(&empty, &n).empty());
  EXPECT_EQ(n, -1);
  EXPECT_EQ(filter_->GetClipBounds(&empty, &bounds), -1);
}

// A work bitmap is one-bit, white at first, filled as asked, and gives back the surface it
// stood in for.
TEST_F(ModuleServices, WorkBitmaps) {
  auto* surface = reinterpret_cast<CApiObjBitmap*>(0x1000);
  CApiObjBitmap* work = filter_->AcquireWorkBitmap(surface, 33, 5);
  ASSERT_NE(work, nullptr);
  EXPECT_EQ(work->GetInfoHeader()->biBitCount, 1);
  EXPECT_EQ(work->GetStride(), 8u);
  EXPECT_EQ(work->GetBits()[0], 0xFF);
  filter_->FillWorkBitmap(work, 0, 33, 5);
  EXPECT_EQ(work->GetBits()[39], 0);
  EXPECT_EQ(filter_->ReleaseWorkBitmap(work), surface);
  EXPECT_EQ(filter_->AcquireWorkBitmap(surface, 0, 5), nullptr);
}

// A 24-bit grey stretched to one bit keeps its grey as the share of white pixels (ordered
// dither); black and white stay black and white; a mirrored stretch turns the rows; JPEG data
// are refused.
TEST_F(ModuleServices, BitmapsAndPatternsBecomeOneBitRows) {
  // Source 2 x 2, bottom-up: bottom row black, white; top row grey 64 twice.
  const uint8_t source[2 * 8] = {0, 0, 0, 255, 255, 255, 0, 0, 64, 64, 64, 64, 64, 64, 0, 0};
  std::vector<uint8_t> target(8 * 32, 0);
  ASSERT_EQ(filter_->StretchToMono(source, target.data(), 0, 0, 0, 0, 2, 2, 32, 32, 8, 4, nullptr, 24, 0, 0, 2, 32,
                                   BI_RGB, 0, 0, 0),
            1);
  auto bit = [&](int x, int yFromTop) { return (target[size_t(31 - yFromTop) * 4 + size_t(x) / 8] >> (7 - x % 8)) & 1; };
  int white = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x) white += bit(x, y);
  EXPECT_NEAR(white / 512.0, 64 / 255.0, 0.03) << "the grey's share of white";
  for (int y = 16; y < 32; ++y) {
    EXPECT_EQ(bit(3, y), 0) << "black";
    EXPECT_EQ(bit(20, y), 1) << "white";
  }
  ASSERT_EQ(filter_->StretchToMono(source, target.data(), 0, 0, 0, 0, 2, 2, -32, 32, 8, 4, nullptr, 24, 0, 0, 2, 32,
                                   BI_RGB, 0, 0, 0),
            1);
  EXPECT_EQ(bit(3, 20), 1) << "mirrored: white on the left";
  EXPECT_EQ(filter_->StretchToMono(source, target.data(), 0, 0, 0, 0, 2, 2, 32, 32, 8, 4, nullptr, 24, 0, 0, 2, 32,
                                   4 /* BI_JPEG */, 0, 0, 0),
            0);
  // A 1-bit pattern of entries (white, black) doubled to 16 x 16, rows top first.
  const uint8_t pattern[8 * 4] = {0xAA, 0, 0, 0, 0x55, 0, 0, 0, 0xAA, 0, 0, 0, 0x55, 0, 0, 0,
                                  0xAA, 0, 0, 0, 0x55, 0, 0, 0, 0xAA, 0, 0, 0, 0x55, 0, 0, 0};
  const uint32_t colours[2] = {0xFFFFFF, 0x000000};
  std::vector<uint8_t> rows(2 * 16, 0);
  ASSERT_EQ(filter_->ConvertPatternToMono(pattern, rows.data(), 0, 0, 8, 8, 16, -16, 4, 2, colours, 1, 2, 0, 8, 16,
                                          BI_RGB, 0),
            1);
  // Top row of the pattern is its last stored row (0x55: entries 0,1,0,1 = white, black ...).
  EXPECT_EQ(rows[0], 0xCC);
  EXPECT_EQ(rows[2], 0xCC) << "each row doubled";
  EXPECT_EQ(rows[4], 0x33);
}

// Black and white sources of every depth the conversion reads, through their colour tables
// where they have one, scaled from 5 x 2 to 37 x 5 (a partial last byte) and to 3 x 5, at a
// position whose dither phase is negative, plain and mirrored: every target pixel is the
// nearest source pixel's black or white, whatever the depth.
TEST_F(ModuleServices, EveryDepthStretchesToTheNearestSourcePixel) {
  constexpr bool kWhite[2][5] = {{true, false, true, true, false}, {false, true, false, false, true}};  // rows from the top
  struct Depth {
    int bitCount;
    uint32_t compression;
    std::vector<uint32_t> table;
    uint32_t white, black;  // pixel values
  };
  std::vector<uint32_t> table4(16, 0x808080), table8(256, 0x808080);
  table4[5] = 0xFFFFFF, table4[10] = 0x000000;
  table8[200] = 0xFFFFFF, table8[7] = 0x000000;
  const Depth depths[] = {
      {1, BI_RGB, {0xFFFFFF, 0x000000}, 0, 1},  // entry 0 white
      {4, BI_RGB, table4, 5, 10},
      {8, BI_RGB, table8, 200, 7},
      {16, BI_RGB, {}, 0x7FFF, 0},
      {16, 3, {0xF800, 0x07E0, 0x001F}, 0xFFFF, 0},
      {24, BI_RGB, {}, 0xFFFFFF, 0},
      {32, BI_RGB, {}, 0xFFFFFF, 0},
  };
  for (const Depth& d : depths) {
    const int stride = (5 * d.bitCount + 31) / 32 * 4;
    std::vector<uint8_t> source(size_t(stride) * 2, 0);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 5; ++x) {
        const uint32_t v = kWhite[y][x] ? d.white : d.black;
        uint8_t* row = &source[size_t(1 - y) * size_t(stride)];
        if (d.bitCount < 8) {
          const int shift = 8 - d.bitCount - (x * d.bitCount) % 8;
          row[x * d.bitCount / 8] = static_cast<uint8_t>(row[x * d.bitCount / 8] | v << shift);
        } else {
          for (int k = 0; k < d.bitCount / 8; ++k) row[size_t(x * d.bitCount / 8 + k)] = static_cast<uint8_t>(v >> (8 * k));
        }
      }
    for (const int across : {37, 3}) {
      for (const bool mirrored : {false, true}) {
        SCOPED_TRACE(testing::Message() << d.bitCount << " bits, compression " << d.compression << ", " << across
                                        << " wide" << (mirrored ? ", mirrored" : ""));
        std::vector<uint8_t> target(8 * 5, 0xA5);
        ASSERT_EQ(filter_->StretchToMono(source.data(), target.data(), 0, 0, 0, 0, 5, 2, mirrored ? -across : across,
                                         mirrored ? -5 : 5, stride, 8, d.table.empty() ? nullptr : d.table.data(),
                                         d.bitCount, -3, 5, 2, 5, d.compression, 0, 0, 0),
                  1);
        for (int i = 0; i < 5; ++i) {
          const uint8_t* row = &target[size_t(4 - i) * 8];
          for (int j = across; j < 64; ++j) EXPECT_EQ((row[j / 8] >> (7 - j % 8)) & 1, 0) << "row " << i << " past the width";
          for (int j = 0; j < across; ++j) {
            const int si = (mirrored ? 4 - i : i) * 2 / 5, sj = (mirrored ? across - 1 - j : j) * 5 / across;
            EXPECT_EQ((row[j / 8] >> (7 - j % 8)) & 1, kWhite[si][sj] ? 1 : 0) << "row " << i << " column " << j;
          }
        }
      }
    }
  }
}

// A pattern of one colour keeps its grey (red, green and blue weighed 5, 9 and 2 sixteenths, as
// the PCL page description modules weigh them) as the share of white in its one-bit cells, at
// the pattern's own size and enlarged four times, from a 24-bit pattern and from a colour
// table; a threshold at the middle grey would print the orange and the sand white and the
// dark blue black. Cells of 8 x 8 hold 64 dots: the share is kept to a dot of 64.
TEST_F(ModuleServices, PatternsKeepTheirGreyAsTheShareOfWhite) {
  struct Colour {
    const char* name;
    uint8_t r, g, b;
  };
  const Colour colours[] = {{"orange brick", 230, 110, 20}, {"sand", 250, 225, 170}, {"dark red", 200, 20, 40},
                            {"pale yellow", 255, 250, 180}, {"dark blue", 20, 30, 110},  {"middle grey", 128, 128, 128},
                            {"near black", 12, 12, 12},     {"near white", 245, 245, 245}};
  for (const Colour& c : colours) {
    const double grey = ((5 * c.r + 9 * c.g + 2 * c.b) / 16) / 255.0;
    uint8_t pixels[8 * 24];
    for (int i = 0; i < 64; ++i) pixels[3 * i] = c.r, pixels[3 * i + 1] = c.g, pixels[3 * i + 2] = c.b;
    const uint8_t indexes[8 * 4] = {};
    const uint32_t table[2] = {uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b, 0};
    for (const int bitCount : {24, 1})
      for (const int size : {8, 32}) {
        SCOPED_TRACE(testing::Message() << c.name << ", " << bitCount << " bits, " << size << " x " << size);
        const int rowBytes = size / 8;
        std::vector<uint8_t> rows(size_t(rowBytes) * size_t(size), 0);
        ASSERT_EQ(filter_->ConvertPatternToMono(bitCount == 24 ? pixels : indexes, rows.data(), 0, 0, 8, 8, size, -size,
                                                bitCount == 24 ? 24 : 4, rowBytes, bitCount == 24 ? nullptr : table,
                                                bitCount, 2, 0, 8, size, BI_RGB, 0),
                  1);
        for (int cy = 0; cy < size; cy += 8)
          for (int cx = 0; cx < size; cx += 8) {
            int white = 0;
            for (int y = cy; y < cy + 8; ++y)
              for (int x = cx; x < cx + 8; ++x) white += (rows[size_t(y * rowBytes + x / 8)] >> (7 - x % 8)) & 1;
            EXPECT_NEAR(white / 64.0, grey, 1 / 64.0) << "the cell at " << cx << "," << cy;
          }
      }
  }
}

}  // namespace
