// Rectangle, FillPath, DrawText and TextOutA on a memory DC, checked by their pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "windows.h"

namespace {

// Draws shapes and text into small white bitmaps and checks the result by reading pixels back. A
// Canvas owns a memory DC with a top-down 24-bit DIB section selected into it, and takes both
// apart again in its destructor. Single pixels and the bounding box of everything drawn are both
// read through GetPixel, so they follow the DC's current layout; tests that mirror a DC set the
// layout back to 0 before reading through the Canvas. Brushes and fonts belong to the test that
// makes them, not to the Canvas.
class Canvas {
 public:
  Canvas(int width, int height) : width_(width), height_(height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height stores the top row first.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
    previous_ = SelectObject(dc_, bitmap_);
    // All bytes 0xFF make every pixel white, which is the colour Ink takes for untouched.
    std::memset(bits_, 0xFF, static_cast<size_t>(Stride()) * height);
  }
  ~Canvas() {
    // The bitmap has to leave the DC before it can be deleted, so the displaced one goes back
    // first.
    SelectObject(dc_, previous_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  HDC Dc() const { return dc_; }
  COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }
  // The bounding box of the pixels that are not white; empty when there are none.
  RECT Ink() const {
    // The box starts inside out, so the first inked pixel sets all four edges. Without ink it
    // stays that way, with left at the width and right at 0, and callers test for left < right or
    // right == 0.
    RECT box{width_, height_, 0, 0};
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x)
        if (At(x, y) != RGB(255, 255, 255)) {
          box.left = std::min<LONG>(box.left, x);
          box.top = std::min<LONG>(box.top, y);
          // Right and bottom are exclusive, as in any RECT: a lone pixel at x = 5 gives left 5 and
          // right 6.
          box.right = std::max<LONG>(box.right, x + 1);
          box.bottom = std::max<LONG>(box.bottom, y + 1);
        }
    return box;
  }

 private:
  // Rows are padded to four bytes: a width of 10 needs 30 bytes and takes 32.
  int Stride() const { return (width_ * 3 + 3) & ~3; }
  int width_;
  int height_;
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ previous_;
  void* bits_ = nullptr;
};

TEST(GdiShapes, RectangleFillsInsideAndOutlinesWithThePen) {
  Canvas canvas(20, 20);
  HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
  SelectObject(canvas.Dc(), grey);
  SelectObject(canvas.Dc(), GetStockObject(BLACK_PEN));
  // The pen draws columns 2 and 11 and rows 3 and 9; the brush fills what lies between them.
  ASSERT_TRUE(Rectangle(canvas.Dc(), 2, 3, 12, 10));
  EXPECT_EQ(canvas.At(2, 5), RGB(0, 0, 0));
  EXPECT_EQ(canvas.At(11, 5), RGB(0, 0, 0)) << "right edge at right - 1";
  EXPECT_EQ(canvas.At(12, 5), RGB(255, 255, 255)) << "right excluded";
  EXPECT_EQ(canvas.At(5, 9), RGB(0, 0, 0)) << "bottom edge at bottom - 1";
  EXPECT_EQ(canvas.At(5, 10), RGB(255, 255, 255));
  EXPECT_EQ(canvas.At(6, 6), RGB(128, 128, 128));
  // A null brush leaves the inside as it was.
  SelectObject(canvas.Dc(), GetStockObject(NULL_BRUSH));
  ASSERT_TRUE(Rectangle(canvas.Dc(), 14, 14, 19, 19));
  EXPECT_EQ(canvas.At(16, 16), RGB(255, 255, 255));
  EXPECT_EQ(canvas.At(14, 16), RGB(0, 0, 0));
  DeleteObject(grey);
}

TEST(GdiShapes, FillPathFillsTheFigureWithTheBrushAndEndsThePath) {
  Canvas canvas(40, 40);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  SelectObject(canvas.Dc(), red);
  EXPECT_FALSE(FillPath(canvas.Dc())) << "no path yet";
  BeginPath(canvas.Dc());
  MoveToEx(canvas.Dc(), 20, 2, nullptr);
  LineTo(canvas.Dc(), 38, 38);
  LineTo(canvas.Dc(), 2, 38);
  CloseFigure(canvas.Dc());
  EndPath(canvas.Dc());
  ASSERT_TRUE(FillPath(canvas.Dc()));
  // At row 30 the triangle spans about columns 6 to 34. At row 10 it spans only about 16 to 24, so
  // (35, 10) below is outside it.
  EXPECT_EQ(canvas.At(20, 30), RGB(255, 0, 0));
  EXPECT_EQ(canvas.At(5, 5), RGB(255, 255, 255));
  EXPECT_EQ(canvas.At(35, 10), RGB(255, 255, 255));
  EXPECT_FALSE(FillPath(canvas.Dc())) << "the path is used up";
  DeleteObject(red);
}

TEST(GdiShapes, DrawTextPlacesOneLineInTheRectangle) {
  Canvas canvas(300, 60);
  // A negative height asks for the height of the characters rather than of the whole line cell.
  HFONT font = CreateFontW(-24, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, u"Arial");
  SelectObject(canvas.Dc(), font);
  RECT rect{0, 0, 300, 60};
  ASSERT_GT(DrawTextW(canvas.Dc(), u"Manual", -1, &rect, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOCLIP), 0);
  const RECT centred = canvas.Ink();
  ASSERT_LT(centred.left, centred.right) << "no ink";
  // The text is centred by its measured cell, while the ink leaves some space at the sides, above
  // and below, hence the tolerances.
  EXPECT_NEAR((centred.left + centred.right) / 2, 150, 4);
  EXPECT_NEAR((centred.top + centred.bottom) / 2, 30, 6);

  Canvas right(300, 60);
  SelectObject(right.Dc(), font);
  ASSERT_GT(DrawTextA(right.Dc(), "Manual", -1, &rect, DT_SINGLELINE | DT_RIGHT | DT_RTLREADING), 0);
  const RECT placed = right.Ink();
  EXPECT_LE(placed.right, 300);
  EXPECT_GT(placed.right, 290);
  EXPECT_EQ(placed.right - placed.left, centred.right - centred.left) << "the same text in both forms";

  Canvas wide(300, 60), narrow(300, 60);
  SelectObject(wide.Dc(), font);
  SelectObject(narrow.Dc(), font);
  ASSERT_TRUE(TextOutW(wide.Dc(), 10, 10, u"Note", 4));
  ASSERT_TRUE(TextOutA(narrow.Dc(), 10, 10, "Note", 4));
  const RECT a = wide.Ink(), b = narrow.Ink();
  EXPECT_TRUE(a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom);
  // Four canvases share this font, so each gets the stock font back before it is deleted.
  SelectObject(wide.Dc(), GetStockObject(SYSTEM_FONT));
  SelectObject(narrow.Dc(), GetStockObject(SYSTEM_FONT));
  SelectObject(right.Dc(), GetStockObject(SYSTEM_FONT));
  SelectObject(canvas.Dc(), GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
}

// Measures a text in the DC's current font. Expected widths are written as sample texts and
// measured here, so the cases do not depend on the exact widths of the font in use. The terminator
// is not counted and an empty text is 0 wide.
int Extent(HDC hdc, const char16_t* text) {
  SIZE size{};
  GetTextExtentPoint32W(hdc, text, static_cast<int>(std::char_traits<char16_t>::length(text)), &size);
  return size.cx;
}

// Each case: the text, the format, the rectangle's width as the width of a sample text, and
// what DT_CALCRECT must answer: the number of lines and the widest line (as its text).
TEST(GdiShapes, DrawTextBreaksLinesAndShortensWithEllipses) {
  Canvas canvas(400, 200);
  HFONT font = CreateFontW(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, u"Arial");
  SelectObject(canvas.Dc(), font);
  TEXTMETRICW tm{};
  ASSERT_TRUE(GetTextMetricsW(canvas.Dc(), &tm));
  struct Case {
    const char16_t* text;
    UINT format;
    const char16_t* width;
    int lines;
    const char16_t* widest;
  };
  // Lines break between words only, so room for "an" does not split "and". A word wider than the
  // rectangle stays whole and widens the answer, as "envelopes" does. DT_SINGLELINE turns off
  // wrapping and drops the line breaks, giving "onetwo", and an empty text still counts as one
  // line.
  const Case cases[] = {
      {u"go to printer and turn on", DT_WORDBREAK, u"go to printer", 2, u"go to printer"},
      {u"go to printer and turn on", DT_WORDBREAK, u"go to printer an", 2, u"go to printer"},
      {u"go to printer and turn on", 0, u"go to printer", 1, u"go to printer and turn on"},
      {u"go to printer and turn on", DT_WORDBREAK | DT_SINGLELINE, u"go to", 1, u"go to printer and turn on"},
      {u"envelopes  fit", DT_WORDBREAK, u"envel", 2, u"envelopes"},
      {u"one\r\ntwo\nthree", 0, u"one two three four", 3, u"three"},
      {u"one\r\ntwo", DT_SINGLELINE, u"one two three four", 1, u"onetwo"},
      {u"", DT_WORDBREAK, u"abc", 1, u""},
      {u"Management Code", DT_SINGLELINE | DT_END_ELLIPSIS, u"Manage...", 1, u"Manage..."},
      {u"Management", DT_SINGLELINE | DT_END_ELLIPSIS, u"Management", 1, u"Management"},
      {u"Management Code\nName", DT_END_ELLIPSIS, u"Manage...", 2, u"Manage..."},
      {u"Management Code\nName", DT_WORD_ELLIPSIS, u"Manage...", 2, u"Manage..."},
      {u"C:\\Docs\\Reports\\plan.txt", DT_SINGLELINE | DT_PATH_ELLIPSIS, u"C:\\Do...\\plan.txt", 1,
       u"C:\\Do...\\plan.txt"},
      {u"C:\\Docs\\plan.txt", DT_SINGLELINE | DT_PATH_ELLIPSIS, u"C:\\Docs\\plan.txt", 1, u"C:\\Docs\\plan.txt"},
  };
  for (const Case& c : cases) {
    const std::u16string text(c.text);
    SCOPED_TRACE(std::string(text.begin(), text.end()));
    // The origin at (10, 20) shows that the answers are added to the rectangle's corner, and the
    // bottom of 30 has to be replaced. With a line height of 18, two lines would return 36 and put
    // the bottom at 56.
    RECT rect{10, 20, 10 + Extent(canvas.Dc(), c.width), 30};
    EXPECT_EQ(DrawTextW(canvas.Dc(), c.text, -1, &rect, c.format | DT_CALCRECT), c.lines * tm.tmHeight);
    EXPECT_EQ(rect.bottom, 20 + c.lines * tm.tmHeight);
    EXPECT_EQ(rect.right, 10 + Extent(canvas.Dc(), c.widest));
  }
  // Nothing before this line drew on the canvas without DT_CALCRECT, so the box must still be the
  // empty one.
  EXPECT_EQ(canvas.Ink().right, 0) << "DT_CALCRECT draws nothing";

  // Drawn, the wrapped lines lie one under the other, each placed by the alignment.
  RECT rect{0, 0, Extent(canvas.Dc(), u"go to printer"), 200};
  ASSERT_EQ(DrawTextW(canvas.Dc(), u"go to printer and", -1, &rect, DT_WORDBREAK | DT_RIGHT), 2 * tm.tmHeight);
  const RECT ink = canvas.Ink();
  // A single line cannot leave ink taller than the line height, so this proves the wrap.
  EXPECT_GT(ink.bottom - ink.top, tm.tmHeight) << "two lines";
  EXPECT_LE(ink.bottom, 2 * tm.tmHeight);
  EXPECT_LE(ink.right, rect.right);
  SelectObject(canvas.Dc(), GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
}

// A text wider than its rectangle stays inside it unless DT_NOCLIP is given, whichever way it
// is aligned and in a mirrored DC too (a right-aligned text of a right-to-left list would
// otherwise run over the list's arrow button).
TEST(GdiShapes, DrawTextClipsToItsRectangleUnlessToldNotTo) {
  HFONT font = CreateFontW(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, u"Arial");
  const struct {
    const char* name;
    UINT format;
    DWORD layout;
  } cases[] = {
      {"left", DT_LEFT, 0},
      {"right", DT_RIGHT, 0},
      {"centred", DT_CENTER, 0},
      {"right, mirrored", DT_RIGHT, LAYOUT_RTL},
      {"left, wrapped", DT_LEFT | DT_WORDBREAK, 0},
  };
  const char16_t* text = u"A caption far too long for its field";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The run with DT_NOCLIP must overflow. It shows that the text really is too long, so that the
    // clipped run does not pass merely because the text fits.
    for (const bool noClip : {false, true}) {
      Canvas canvas(300, 40);
      SelectObject(canvas.Dc(), font);
      SetLayout(canvas.Dc(), c.layout);
      RECT rect{100, 10, 160, 30};
      // DT_SINGLELINE would switch off the wrapping that the last case is about.
      const UINT single = (c.format & DT_WORDBREAK) ? 0 : DT_SINGLELINE;
      ASSERT_GT(DrawTextW(canvas.Dc(), text, -1, &rect, c.format | single | (noClip ? DT_NOCLIP : 0)), 0);
      // Ink reads logical coordinates, so the layout goes back to 0 to get device columns.
      SetLayout(canvas.Dc(), 0);
      const RECT ink = canvas.Ink();
      ASSERT_LT(ink.left, ink.right) << "no ink";
      // Read unmirrored: the mirrored DC's rectangle covers columns 140 to 199.
      const LONG left = c.layout ? 300 - rect.right : rect.left, right = c.layout ? 300 - rect.left : rect.right;
      // All four sides are compared because the wrapped text overflows downwards, past a rectangle
      // 20 high.
      const bool inside = ink.left >= left && ink.right <= right && ink.top >= rect.top && ink.bottom <= rect.bottom;
      EXPECT_EQ(inside, !noClip) << "ink " << ink.left << ".." << ink.right << " x " << ink.top << ".." << ink.bottom;
      SelectObject(canvas.Dc(), GetStockObject(SYSTEM_FONT));
    }
  }
  DeleteObject(font);
}

// Under LAYOUT_RTL every drawing lands mirrored about the bitmap (logical x at device
// width - 1 - x, rectangles keeping their pixels), text reads from its logical start with its
// glyphs unmirrored, and a blit mirrors its picture unless the orientation is preserved.
TEST(GdiShapes, RightToLeftLayoutMirrorsDrawingButNotGlyphs) {
  Canvas canvas(120, 40);
  HDC dc = canvas.Dc();
  EXPECT_EQ(GetLayout(dc), 0u);
  // The refused call leaves the layout alone: the next SetLayout still answers 0 as the previous
  // value.
  EXPECT_EQ(SetLayout(dc, 0x100), GDI_ERROR) << "an unknown layout bit";
  EXPECT_EQ(SetLayout(dc, LAYOUT_RTL), 0u);
  EXPECT_EQ(GetLayout(dc), static_cast<DWORD>(LAYOUT_RTL));
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  // Columns 0 to 4 land on device columns 119 down to 115, so 114 must stay white.
  const RECT box{0, 0, 5, 4};
  FillRect(dc, &box, red);
  ASSERT_TRUE(SetPixel(dc, 7, 6, RGB(0, 0, 255)) != CLR_INVALID);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  MoveToEx(dc, 0, 8, nullptr);
  // LineTo leaves out its end point, so logical columns 0 to 3 are drawn, device columns 119 to
  // 116, and 115 stays white.
  LineTo(dc, 4, 8);
  HDC source = CreateCompatibleDC(nullptr);
  // Made compatible with the canvas DC to get a colour bitmap; a fresh memory DC such as source
  // would give a monochrome one.
  HBITMAP pair = CreateCompatibleBitmap(dc, 2, 1);
  SelectObject(source, pair);
  SetPixel(source, 0, 0, RGB(255, 0, 0));
  SetPixel(source, 1, 0, RGB(0, 255, 0));
  BitBlt(dc, 0, 12, 2, 1, source, 0, 0, SRCCOPY);
  // With the orientation kept, the picture still goes to columns 118 and 119, but its first pixel
  // is now on the left, at 118.
  SetLayout(dc, LAYOUT_RTL | LAYOUT_BITMAPORIENTATIONPRESERVED);
  BitBlt(dc, 0, 14, 2, 1, source, 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0)) << "read back in the same logical place";
  // The expected pixels below are given in device columns.
  SetLayout(dc, 0);
  struct Seen {
    int x, y;
    COLORREF colour;
  };
  const Seen seen[] = {
      {119, 0, RGB(255, 0, 0)},   {115, 3, RGB(255, 0, 0)}, {114, 0, RGB(255, 255, 255)}, {0, 0, RGB(255, 255, 255)},
      {112, 6, RGB(0, 0, 255)},   {119, 8, RGB(0, 0, 0)},   {116, 8, RGB(0, 0, 0)},       {115, 8, RGB(255, 255, 255)},
      {119, 12, RGB(255, 0, 0)},  {118, 12, RGB(0, 255, 0)},  // mirrored picture
      {118, 14, RGB(255, 0, 0)},  {119, 14, RGB(0, 255, 0)},  // orientation kept
  };
  for (const Seen& s : seen) EXPECT_EQ(canvas.At(s.x, s.y), s.colour) << s.x << "," << s.y;
  // Deleting the DC releases the bitmap selected in it, so it has to come before deleting the
  // bitmap.
  DeleteDC(source);
  DeleteObject(pair);
  DeleteObject(red);

  // The same line drawn in both layouts: the same glyph pixels, at the mirrored start.
  HFONT font = CreateFontW(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, u"Arial");
  Canvas plain(120, 20), mirrored(120, 20);
  SelectObject(plain.Dc(), font);
  SelectObject(mirrored.Dc(), font);
  SetLayout(mirrored.Dc(), LAYOUT_RTL);
  ASSERT_TRUE(TextOutW(plain.Dc(), 0, 0, u"Rk", 2));
  ASSERT_TRUE(TextOutW(mirrored.Dc(), 0, 0, u"Rk", 2));
  SetLayout(mirrored.Dc(), 0);
  SIZE extent{};
  GetTextExtentPoint32W(plain.Dc(), u"Rk", 2, &extent);
  const RECT a = plain.Ink(), b = mirrored.Ink();
  ASSERT_LT(a.left, a.right);
  // The line starts at the right edge and takes extent.cx columns. If it were 20 wide, ink
  // starting at column 1 in the plain canvas would start at 101 in the mirrored one.
  EXPECT_EQ(b.left - (120 - extent.cx), a.left) << "the line ends at the right edge";
  ASSERT_EQ(b.right - b.left, a.right - a.left);
  // Both sides are read from the left edge of their own ink, so only the glyph shapes are
  // compared, not their places.
  for (int y = a.top; y < a.bottom; ++y)
    for (int x = 0; x < a.right - a.left; ++x)
      ASSERT_EQ(plain.At(a.left + x, y), mirrored.At(b.left + x, y)) << "glyph pixel " << x << "," << y;
  SelectObject(plain.Dc(), GetStockObject(SYSTEM_FONT));
  SelectObject(mirrored.Dc(), GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
}

}  // namespace
