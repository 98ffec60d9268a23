// Lines drawn with pens outside path brackets, read back pixel by pixel.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "windows.h"

namespace {

constexpr COLORREF kInk = RGB(0, 0, 0);
constexpr COLORREF kPaper = RGB(255, 255, 255);

// A white 24-bit DIB section selected into a memory DC.
class Canvas {
 public:
  Canvas(int width, int height) : width_(width), height_(height) {
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    dc_ = CreateCompatibleDC(nullptr);
    old_ = SelectObject(dc_, bitmap_);
    PatBlt(dc_, 0, 0, width, height, WHITENESS);
  }
  ~Canvas() {
    SelectObject(dc_, old_);
    DeleteDC(dc_);
    DeleteObject(bitmap_);
    if (pen_) DeleteObject(pen_);
  }
  HDC dc() const { return dc_; }
  // Selects the pen into the DC; the canvas deletes it.
  void Use(HPEN pen) {
    ASSERT_NE(pen, nullptr);
    SelectObject(dc_, pen);
    if (pen_) DeleteObject(pen_);
    pen_ = pen;
  }
  bool Ink(int x, int y) const { return GetPixel(dc_, x, y) == kInk; }
  // '#' for ink, '.' for paper, anything else '?'.
  std::string Row(int y, int x0, int x1) const {
    std::string s;
    for (int x = x0; x < x1; ++x) {
      const COLORREF c = GetPixel(dc_, x, y);
      s += c == kInk ? '#' : c == kPaper ? '.' : '?';
    }
    return s;
  }
  std::string Column(int x, int y0, int y1) const {
    std::string s;
    for (int y = y0; y < y1; ++y) s += Ink(x, y) ? '#' : '.';
    return s;
  }
  // The ink pixels' bounding box {left, top, right, bottom}, right and bottom excluded.
  std::array<LONG, 4> InkBox() const {
    RECT box{width_, height_, 0, 0};
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x)
        if (Ink(x, y)) box = RECT{std::min<LONG>(box.left, x), std::min<LONG>(box.top, y),
                                  std::max<LONG>(box.right, x + 1), std::max<LONG>(box.bottom, y + 1)};
    return {box.left, box.top, box.right, box.bottom};
  }
  int InkCount() const {
    int n = 0;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) n += Ink(x, y);
    return n;
  }

 private:
  int width_, height_;
  HBITMAP bitmap_ = nullptr;
  HDC dc_ = nullptr;
  HGDIOBJ old_ = nullptr;
  HPEN pen_ = nullptr;
};

std::string Runs(const std::string& row) {
  std::string out;
  size_t i = 0;
  while (i < row.size()) {
    size_t j = i;
    while (j < row.size() && row[j] == row[i]) ++j;
    out += std::to_string(j - i) + row[i];
    i = j;
  }
  return out;
}

HPEN Geometric(DWORD style, DWORD width, std::vector<DWORD> dashes = {}) {
  const LOGBRUSH brush{BS_SOLID, kInk, 0};
  return ExtCreatePen(PS_GEOMETRIC | style, width, &brush, static_cast<DWORD>(dashes.size()),
                      dashes.empty() ? nullptr : dashes.data());
}

TEST(GdiLines, OnePixelLinesStopBeforeTheirEndPoint) {
  Canvas c(16, 8);
  POINT at{};
  MoveToEx(c.dc(), 1, 1, nullptr);
  ASSERT_TRUE(LineTo(c.dc(), 6, 3));
  MoveToEx(c.dc(), 0, 0, &at);
  EXPECT_EQ(at.x, 6) << "the current position moved to the end";
  EXPECT_EQ(c.Row(1, 0, 8), ".##.....");
  EXPECT_EQ(c.Row(2, 0, 8), "...##...");
  EXPECT_EQ(c.Row(3, 0, 8), ".....#..") << "(6, 3) is not drawn";

  // Steep, upwards: one pixel a row, rounding the minor axis to the nearest pixel.
  MoveToEx(c.dc(), 10, 6, nullptr);
  ASSERT_TRUE(LineTo(c.dc(), 12, 1));
  EXPECT_EQ(c.Column(10, 0, 8), ".....##.");
  EXPECT_EQ(c.Column(11, 0, 8), "...##...");
  EXPECT_EQ(c.Column(12, 0, 8), "..#.....");
}

// The row a style pattern gives to n pixels, one pixel a unit, starting with ink.
std::string Styled(const std::vector<int>& pattern, int n) {
  std::string row;
  for (size_t i = 0; static_cast<int>(row.size()) < n; i = (i + 1) % pattern.size())
    row.append(static_cast<size_t>(pattern[i]), i % 2 ? '.' : '#');
  return row.substr(0, static_cast<size_t>(n));
}

TEST(GdiLines, CosmeticStylesRunAPixelAUnitAndGoOnAcrossVertices) {
  struct Case {
    HPEN pen;
    std::vector<int> pattern;
  };
  const LOGBRUSH ink{BS_SOLID, kInk, 0};
  const DWORD user[] = {4, 2, 1, 2};
  const Case cases[] = {
      {CreatePen(PS_SOLID, 0, kInk), {60, 0}},
      {CreatePen(PS_DASH, 1, kInk), {18, 6}},
      {CreatePen(PS_DOT, 1, kInk), {3, 3}},
      {CreatePen(PS_DASHDOT, 1, kInk), {9, 6, 3, 6}},
      {CreatePen(PS_DASHDOTDOT, 1, kInk), {9, 3, 3, 3, 3, 3}},
      {ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &ink, 0, nullptr), {1, 1}},
      {ExtCreatePen(PS_COSMETIC | PS_USERSTYLE, 1, &ink, 4, user), {4, 2, 1, 2}},
  };
  EXPECT_EQ(Runs(Styled({18, 6}, 60)), "18#6.18#6.12#");
  for (const Case& k : cases) {
    Canvas c(64, 4);
    c.Use(k.pen);
    SetBkMode(c.dc(), TRANSPARENT);
    // The 60 pixels as one polyline with a vertex at 25: the style does not restart there.
    const POINT line[] = {{0, 1}, {25, 1}, {60, 1}};
    ASSERT_TRUE(Polyline(c.dc(), line, 3));
    EXPECT_EQ(c.Row(1, 0, 61), Styled(k.pattern, 60) + ".");
  }
}

TEST(GdiLines, OpaqueBackgroundFillsTheGapsOfStyledOnePixelLines) {
  Canvas c(32, 4);
  c.Use(CreatePen(PS_DOT, 1, kInk));
  SetBkColor(c.dc(), RGB(255, 0, 0));
  MoveToEx(c.dc(), 0, 1, nullptr);
  LineTo(c.dc(), 12, 1);
  EXPECT_EQ(c.Row(1, 0, 13), "###???###???.");
  EXPECT_EQ(GetPixel(c.dc(), 4, 1), RGB(255, 0, 0));
  // Wide dashes leave their gaps alone.
  c.Use(Geometric(PS_DASH | PS_ENDCAP_FLAT, 2));
  MoveToEx(c.dc(), 0, 3, nullptr);
  LineTo(c.dc(), 16, 3);
  EXPECT_EQ(Runs(c.Row(3, 0, 18)), "6#2.6#4.");
}

TEST(GdiLines, WideLinesCoverTheirWidthAndCaps) {
  struct Case {
    const char* name;
    HPEN pen;
    std::array<LONG, 4> box;
  };
  // The line runs along row 20 from column 10 to 30; its centre line is the pixels' centres.
  const Case cases[] = {
      {"flat, even width", Geometric(PS_ENDCAP_FLAT, 4), {10, 18, 30, 22}},
      {"flat, odd width", Geometric(PS_ENDCAP_FLAT, 3), {10, 19, 30, 22}},
      {"square", Geometric(PS_ENDCAP_SQUARE, 4), {8, 18, 32, 22}},
      {"round", Geometric(PS_ENDCAP_ROUND, 7), {7, 17, 34, 24}},
      {"CreatePen: round, styles drawn solid", CreatePen(PS_DASH, 7, kInk), {7, 17, 34, 24}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Canvas c(48, 40);
    c.Use(k.pen);
    MoveToEx(c.dc(), 10, 20, nullptr);
    ASSERT_TRUE(LineTo(c.dc(), 30, 20));
    EXPECT_EQ(c.InkBox(), k.box);
    const auto [left, top, right, bottom] = k.box;
    const LONG width = right - left, height = bottom - top;
    if (std::string(k.name).rfind("round") == 0 || std::string(k.name).rfind("CreatePen") == 0) {
      EXPECT_FALSE(c.Ink(left, top)) << "the cap is rounded";
      EXPECT_TRUE(c.Ink(left, 20));
      EXPECT_LT(c.InkCount(), width * height);
    } else {
      EXPECT_EQ(c.InkCount(), width * height) << "a full rectangle";
    }
  }
}

TEST(GdiLines, JoinsShapeTheOuterCorner) {
  // An L of width 8 turning down at (40, 10): the outer corner lies up and to the right.
  struct Case {
    DWORD join;
    bool at42_7, at43_7;
  };
  const Case cases[] = {
      {PS_JOIN_MITER, true, true},
      {PS_JOIN_ROUND, true, false},
      {PS_JOIN_BEVEL, false, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.join);
    Canvas c(56, 56);
    c.Use(Geometric(PS_ENDCAP_FLAT | k.join, 8));
    const POINT l[] = {{10, 10}, {40, 10}, {40, 40}};
    ASSERT_TRUE(Polyline(c.dc(), l, 3));
    EXPECT_TRUE(c.Ink(41, 9)) << "inside every join";
    EXPECT_EQ(c.Ink(42, 7), k.at42_7);
    EXPECT_EQ(c.Ink(43, 7), k.at43_7);
    EXPECT_FALSE(c.Ink(45, 7));
    EXPECT_EQ(c.Row(12, 8, 12), "..##") << "the flat start";
  }
  // A turn back of almost 180 degrees would make a miter 20 widths long: it is bevelled.
  Canvas c(96, 48);
  c.Use(Geometric(PS_ENDCAP_FLAT | PS_JOIN_MITER, 4));
  const POINT spike[] = {{10, 20}, {50, 20}, {10, 24}};
  ASSERT_TRUE(Polyline(c.dc(), spike, 3));
  EXPECT_LE(c.InkBox()[2], 53);
}

TEST(GdiLines, WideDashesFollowTheStyleAndCapEachDash) {
  Canvas c(64, 24);
  c.Use(Geometric(PS_USERSTYLE | PS_ENDCAP_FLAT, 3, {6, 2}));
  MoveToEx(c.dc(), 0, 4, nullptr);
  LineTo(c.dc(), 40, 4);
  for (int y : {3, 4, 5}) EXPECT_EQ(Runs(c.Row(y, 0, 42)), "6#2.6#2.6#2.6#2.6#4.") << y;
  EXPECT_EQ(c.Column(2, 0, 8), "...###..");

  // Square caps reach 1.5 pixels past both ends of every dash, the last one cut at the end.
  c.Use(Geometric(PS_USERSTYLE | PS_ENDCAP_SQUARE, 3, {6, 6}));
  MoveToEx(c.dc(), 0, 16, nullptr);
  LineTo(c.dc(), 40, 16);
  EXPECT_EQ(Runs(c.Row(16, 0, 44)), "8#3.9#3.9#3.7#2.");
}

// Lines from a billion pixels off the surface draw at once, their style in the phase the
// whole length gives it (both lengths are whole periods before column 0).
TEST(GdiLines, LinesFromFarOutsideKeepTheirStylePhase) {
  Canvas c(64, 12);
  c.Use(CreatePen(PS_DOT, 1, kInk));
  SetBkMode(c.dc(), TRANSPARENT);
  MoveToEx(c.dc(), -1200000000, 1, nullptr);
  ASSERT_TRUE(LineTo(c.dc(), 60, 1));
  EXPECT_EQ(c.Row(1, 0, 61), Styled({3, 3}, 60) + ".");
  c.Use(Geometric(PS_USERSTYLE | PS_ENDCAP_FLAT, 2, {6, 2}));
  MoveToEx(c.dc(), -800000000, 6, nullptr);
  ASSERT_TRUE(LineTo(c.dc(), 64, 6));
  EXPECT_EQ(c.Row(6, 0, 64), Styled({6, 2}, 64));
}

TEST(GdiLines, PatternPensTileTheirPatternFromTheDeviceOrigin) {
  // A 2 x 2 one-bit checker: black at (0, 0) and (1, 1), rows top-down.
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colors[2];
    DWORD rows[2];
  } dib{{sizeof(BITMAPINFOHEADER), 2, -2, 1, 1, BI_RGB, 8, 0, 0, 2, 0},
        {{0, 0, 0, 0}, {255, 255, 255, 0}},
        {0x40, 0x80}};
  const LOGBRUSH pattern{BS_DIBPATTERNPT, DIB_RGB_COLORS, reinterpret_cast<ULONG_PTR>(&dib)};
  Canvas c(16, 16);
  c.Use(ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_FLAT, 4, &pattern, 0, nullptr));
  dib.rows[0] = dib.rows[1] = 0;  // the pen keeps its own copy
  MoveToEx(c.dc(), 2, 8, nullptr);
  ASSERT_TRUE(LineTo(c.dc(), 10, 8));
  for (int y : {6, 7, 8, 9}) EXPECT_EQ(c.Row(y, 0, 12), y % 2 ? "...#.#.#.#.." : "..#.#.#.#...") << y;
  EXPECT_EQ(c.Row(5, 0, 12), "............");
}

TEST(GdiLines, StrokePathClosesItsClosedFigures) {
  Canvas c(32, 32);
  auto square = [&](int left, int top, int size, bool close) {
    ASSERT_TRUE(BeginPath(c.dc()));
    MoveToEx(c.dc(), left, top, nullptr);
    const POINT corners[] = {{left + size, top}, {left + size, top + size}, {left, top + size}};
    PolylineTo(c.dc(), corners, 3);
    if (close) CloseFigure(c.dc());
    ASSERT_TRUE(EndPath(c.dc()));
    ASSERT_TRUE(StrokePath(c.dc()));
  };
  square(2, 2, 6, true);
  EXPECT_EQ(c.Row(2, 0, 10), "..#######.");
  EXPECT_EQ(c.Row(5, 0, 10), "..#.....#.");
  EXPECT_EQ(c.Row(8, 0, 10), "..#######.");
  square(2, 12, 6, false);
  EXPECT_EQ(c.Row(15, 0, 10), "........#.") << "an open figure has no left side";

  // Width 4 with miter joins: a closed square ring has full corners and a hole.
  c.Use(Geometric(PS_ENDCAP_FLAT | PS_JOIN_MITER, 4));
  square(18, 18, 10, true);
  EXPECT_EQ(c.Row(16, 14, 32), "..##############..");
  EXPECT_EQ(c.Row(23, 14, 32), "..####......####..");
  EXPECT_FALSE(StrokePath(c.dc())) << "the path is used up";
  // Miter tips on pixel centres stay there: every corner of this ring is whole.
  c.Use(Geometric(PS_ENDCAP_FLAT | PS_JOIN_MITER, 4));
  square(16, 2, 8, true);
  for (int y : {0, 1, 10, 11}) EXPECT_EQ(c.Row(y, 12, 28), "..############..") << y;
}

TEST(GdiLines, NullPensDrawNothingAndBracketsRecordInsteadOfDrawing) {
  Canvas c(16, 16);
  SelectObject(c.dc(), GetStockObject(NULL_PEN));
  MoveToEx(c.dc(), 0, 0, nullptr);
  ASSERT_TRUE(LineTo(c.dc(), 10, 10));
  const LOGBRUSH hollow{BS_NULL, 0, 0};
  c.Use(ExtCreatePen(PS_GEOMETRIC, 4, &hollow, 0, nullptr));
  ASSERT_TRUE(LineTo(c.dc(), 0, 10));
  EXPECT_EQ(c.InkCount(), 0);

  SelectObject(c.dc(), GetStockObject(BLACK_PEN));
  ASSERT_TRUE(BeginPath(c.dc()));
  const POINT triangle[] = {{0, 0}, {12, 0}, {0, 12}};
  ASSERT_TRUE(Polyline(c.dc(), triangle, 3));
  ASSERT_TRUE(EndPath(c.dc()));
  EXPECT_EQ(c.InkCount(), 0);
  HRGN region = PathToRegion(c.dc());
  ASSERT_NE(region, nullptr);
  EXPECT_TRUE(PtInRegion(region, 2, 2));
  DeleteObject(region);
  EXPECT_FALSE(Polyline(c.dc(), nullptr, 2));
}

// Ghostscript strokes the same path with the same width, caps and joins, filling the pixels
// whose centres the outline covers (.setfilladjust2 0 0). Lines of odd width on whole points
// put every straight edge between pixel centres, so both must agree pixel for pixel there;
// round caps and joins may differ where the two flatten their arcs.
TEST(GdiLines, WideLinesCoverThePixelsGhostscriptStrokes) {
  if (std::system("gs --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "gs is not installed";
  struct Case {
    const char* name;
    DWORD style;
    int width;
    std::vector<POINT> points;
    int tolerance;  // pixels that may differ
  };
  const Case cases[] = {
      {"miter L, flat ends", PS_JOIN_MITER | PS_ENDCAP_FLAT, 7, {{10, 10}, {40, 10}, {40, 40}}, 0},
      {"square ends", PS_JOIN_MITER | PS_ENDCAP_SQUARE, 5, {{12, 30}, {50, 30}}, 0},
      {"miter zigzag", PS_JOIN_MITER | PS_ENDCAP_FLAT, 3, {{6, 40}, {20, 8}, {34, 40}, {48, 8}}, 3},
      {"bevel zigzag", PS_JOIN_BEVEL | PS_ENDCAP_SQUARE, 5, {{6, 40}, {20, 8}, {34, 40}, {48, 8}}, 8},
      {"round", PS_JOIN_ROUND | PS_ENDCAP_ROUND, 9, {{12, 12}, {44, 20}, {30, 38}}, 16},
  };
  const int kWidth = 64, kHeight = 48;
  const std::string base = testing::TempDir() + std::to_string(getpid()) + "_gdi_lines";
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Canvas c(kWidth, kHeight);
    c.Use(Geometric(k.style, static_cast<DWORD>(k.width)));
    ASSERT_TRUE(Polyline(c.dc(), k.points.data(), static_cast<int>(k.points.size())));

    const int cap = (k.style & PS_ENDCAP_MASK) == PS_ENDCAP_FLAT ? 0 : (k.style & PS_ENDCAP_MASK) == PS_ENDCAP_SQUARE ? 2 : 1;
    const int join = (k.style & PS_JOIN_MASK) == PS_JOIN_MITER ? 0 : (k.style & PS_JOIN_MASK) == PS_JOIN_BEVEL ? 2 : 1;
    std::ostringstream ps;
    ps << "%!PS\n<< /PageSize [" << kWidth << " " << kHeight << "] >> setpagedevice\n0 0 .setfilladjust2\n"
       << "0 " << kHeight << " translate 1 -1 scale\n"
       << k.width << " setlinewidth " << cap << " setlinecap " << join << " setlinejoin 10 setmiterlimit\nnewpath\n";
    for (size_t i = 0; i < k.points.size(); ++i)
      ps << k.points[i].x << ".5 " << k.points[i].y << ".5 " << (i ? "lineto\n" : "moveto\n");
    ps << "stroke showpage\n";
    std::ofstream(base + ".ps") << ps.str();
    const std::string command = "gs -q -dNOSAFER -dBATCH -dNOPAUSE -sDEVICE=pbmraw -r72 -sOutputFile=" + base +
                                ".pbm " + base + ".ps > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream file(base + ".pbm", std::ios::binary);
    const std::string pbm{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // "P4", comment lines, "width height", then the rows, one bit a pixel, 1 = black.
    std::istringstream head(pbm);
    std::string line, magic;
    std::getline(head, magic);
    do std::getline(head, line);
    while (!line.empty() && line[0] == '#');
    ASSERT_EQ(line, std::to_string(kWidth) + " " + std::to_string(kHeight));
    const size_t offset = static_cast<size_t>(head.tellg());
    const size_t stride = (kWidth + 7) / 8;
    ASSERT_EQ(pbm.size(), offset + stride * kHeight);
    int differ = 0, ink = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const bool gs = (static_cast<unsigned char>(pbm[offset + y * stride + x / 8]) >> (7 - x % 8)) & 1;
        ink += gs;
        differ += gs != c.Ink(x, y);
      }
    EXPECT_GT(ink, 50);
    EXPECT_LE(differ, k.tolerance) << "of " << ink << " pixels";
  }
  std::remove((base + ".ps").c_str());
  std::remove((base + ".pbm").c_str());
}

}  // namespace
