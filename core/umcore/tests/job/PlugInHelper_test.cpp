// The helper a wrapped plug-in draws and asks through: pages of its own with the DEVMODE
// restored, coordinate mapping, text and bitmaps reaching the PDL module as operations with
// their objects, raw bytes, job values, the utility, and the checks of what a plug-in hands in.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "EnabledPdev.h"
#include "PlugInMachine.h"
#include "fsmain/DriverSettingsLayout.h"
#include "platform/settings.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "umcore/ApiObjBitmap.h"
#include "umcore/OutputStream.h"

namespace {

using plugintest::PlugInMachine;
using HelperLog = std::vector<std::string>;

// The fixed values here are what later expectations are worked from: the origin (100, 200) for
// glyph positions, 12 points for the em size and for the 6.0 left after a scale of 0.5, and red
// for the brush. RGB(255, 0, 0) is 0x0000FF as a COLORREF, which is why the brush is logged with
// 0xFF.
PlugInTextRequest TextRequest(const char* text, uint32_t style = 0, int32_t angle = 0) {
  return PlugInTextRequest{text, "DejaVu Sans", 100, 200, RGB(255, 0, 0), 0, 12, style, angle};
}

// The test gives the document a layout, opens a page between two document pages, compares the
// settings while it is open and compares them again after it closes. Both halves matter: a helper
// that changed nothing would pass the second, and one that never restored would pass the first.
TEST_F(PlugInMachine, ExtraPageRunsOnOnePagePerSheetAndGivesTheDocumentsSettingsBack) {
  // Each of the three flag words holds a bit that the extra page clears and one that it keeps:
  // NupFlags 0x9 becomes 0x1, BookletFlags 0x5 becomes 0x4 and DuplexFlags 0x9 becomes 0x8.
  // Zeroing a whole word would therefore fail the checks below.
  WriteField(Settings(), SETTINGS_FIELD(NupPages), uint16_t{4});
  WriteField(Settings(), SETTINGS_FIELD(NupFlags), uint32_t{0x9});
  WriteField(Settings(), SETTINGS_FIELD(BookletFlags), uint16_t{0x5});
  WriteField(Settings(), SETTINGS_FIELD(DuplexFlags), uint16_t{0x9});
  const short paper = DevMode()->dmPaperSize;
  // A paper of the model other than the document's (the model has no large papers).
  const short other = paper == DMPAPER_A4 ? DMPAPER_LETTER : DMPAPER_A4;
  // The document starts with PrintSizeIsPaper clear. sizeFlags keeps that word, so the marked
  // value during the extra page and the restored value after it are both compared with the same
  // start.
  const uint32_t sizeFlags = ReadField(Settings(), SETTINGS_FIELD(PrintSizeFlags)) & ~SettingsBit::PrintSizeIsPaper;
  WriteField(Settings(), SETTINGS_FIELD(PrintSizeFlags), sizeFlags);

  CPlugInWrapFS* wrapper = Wrap();
  // BeginExtraPage is called after phase 2 of EndPage, when the document's own page is finished.
  // The refused EndExtraPage that follows shows that ending needs a matching begin, not just the
  // right moment.
  wrapper->EndPage(2, 0);  // between pages
  EXPECT_FALSE(helper()->EndExtraPage()) << "no page of its own is open";
  TakeLog();
  ASSERT_TRUE(helper()->BeginExtraPage(true, other));
  // The settings checks run after this refused call, so they also cover what it leaves behind. Had
  // it saved the settings a second time, the extra page's values would replace the document's, and
  // NupPages would come back as 1 instead of 4.
  EXPECT_FALSE(helper()->BeginExtraPage(true, other)) << "one at a time";
  EXPECT_EQ(ReadField(Settings(), SETTINGS_FIELD(NupPages)), 1);
  EXPECT_EQ(ReadField(Settings(), SETTINGS_FIELD(NupFlags)), 0x1u);
  EXPECT_EQ(ReadField(Settings(), SETTINGS_FIELD(BookletFlags)), 0x4);
  EXPECT_EQ(ReadField(Settings(), SETTINGS_FIELD(DuplexFlags)), 0x8);
  EXPECT_EQ(ReadField(Settings(), SETTINGS_FIELD(PrintSizeFlags)), sizeFlags | 0x80000000u) << "marked";
  EXPECT_EQ(DevMode()->dmPaperSize, other);
  PlugInTextRequest text = TextRequest("On its own page");
  EXPECT_TRUE(helper()->DrawText(&text)) << "drawing is allowed on it";
  ASSERT_TRUE(helper()->EndExtraPage());
  // The PDL module is told of changed settings twice, before the extra page starts and after it
  // ends, so that neither the extra page nor the next document page is laid out with the other's
  // settings.
  EXPECT_EQ(PdlCalls(TakeLog()), (HelperLog{"pdl PageSettingsChanged", "pdl StartPage 1", "pdl TextOut 1", "pdl EndPage 1",
                                      "pdl PageSettingsChanged"}));

  EXPECT_EQ(ReadField(Settings(), SETTINGS_FIELD(NupPages)), 4);
  EXPECT_EQ(ReadField(Settings(), SETTINGS_FIELD(NupFlags)), 0x9u);
  EXPECT_EQ(ReadField(Settings(), SETTINGS_FIELD(BookletFlags)), 0x5);
  EXPECT_EQ(ReadField(Settings(), SETTINGS_FIELD(DuplexFlags)), 0x9);
  EXPECT_EQ(ReadField(Settings(), SETTINGS_FIELD(PrintSizeFlags)), sizeFlags);
  EXPECT_EQ(DevMode()->dmPaperSize, paper);
  EXPECT_FALSE(helper()->DrawText(&text)) << "between pages again";
  // A second extra page can open only if EndExtraPage cleared the open state along with restoring
  // the settings.
  EXPECT_TRUE(helper()->BeginExtraPage(false, -1)) << "and another may follow";
  EXPECT_EQ(DevMode()->dmPaperSize, paper) << "-1 keeps the paper";
  EXPECT_TRUE(helper()->EndExtraPage());
}

// One layout and one point through it. The flags decide which steps run, so a value whose flag is
// clear can still be set: the "no layout" row has offsets 50 and 60 and maps (100, 20) to itself.
struct MapCase {
  const char* name;
  uint32_t flags;
  float scale;
  int32_t offsetX, offsetY;
  short orientation;
  POINT in, out;
};

// Portrait turns (x, y) into (-y, x) and landscape into (y, -x). In the combined row (100, 20)
// turns to (-20, 100), halves to (-10, 50) and gains the offset 1000 to give (990, 50). The scale
// flag alone also brings in the offsets: 3 * 1.5 = 4.5 rounds to 5, plus 10 is 15, and -4.5 rounds
// to -5, plus 20 is 15. Offset alone ignores the scale. Results past the 32-bit range stop at
// INT32_MAX or INT32_MIN instead of wrapping.
TEST_F(PlugInMachine, MapPointsTurnsThenScalesAndOffsets) {
  Wrap();
  const MapCase cases[] = {
      {"no layout", 0, 1.0f, 50, 60, DMORIENT_PORTRAIT, {100, 20}, {100, 20}},
      {"portrait quarter turn", kPageTransformQuarterTurn, 1.0f, 0, 0, DMORIENT_PORTRAIT, {100, 20}, {-20, 100}},
      {"landscape quarter turn", kPageTransformQuarterTurn, 1.0f, 0, 0, DMORIENT_LANDSCAPE, {100, 20}, {20, -100}},
      {"scale rounds half away from zero", kPageTransformScale, 1.5f, 10, 20, DMORIENT_PORTRAIT, {3, -3}, {15, 15}},
      {"offset alone", kPageTransformOffset, 2.0f, 10, 20, DMORIENT_PORTRAIT, {3, 4}, {13, 24}},
      {"turn, scale and offset", kPageTransformQuarterTurn | kPageTransformScale | kPageTransformOffset, 0.5f, 1000, 0,
       DMORIENT_PORTRAIT, {100, 20}, {990, 50}},
      {"far points stop at the ends of the range", kPageTransformScale, 2.0f, 0, 0, DMORIENT_PORTRAIT,
       {2000000000, -2000000000}, {INT32_MAX, INT32_MIN}},
      {"offsets too", kPageTransformOffset, 1.0f, 1000, -1000, DMORIENT_PORTRAIT, {INT32_MAX, INT32_MIN},
       {INT32_MAX, INT32_MIN}},
  };
  for (const MapCase& c : cases) {
    SCOPED_TRACE(c.name);
    *job->GetPageState() = PageTransform{c.flags, c.scale, {}, c.offsetX, c.offsetY, {}};
    // The direction of a quarter turn comes from the DEVMODE and not from the page transform, so
    // both have to be set for each case.
    DevMode()->dmOrientation = c.orientation;
    POINT points[2] = {c.in, {0, 0}};
    // Source and destination are the same array, so a turn must read both coordinates before it
    // writes either. Writing x = -20 first and then taking y from x would give (-20, -20) for
    // (100, 20) in portrait.
    helper()->MapPoints(points, points, 1);
    EXPECT_EQ(points[0].x, c.out.x);
    EXPECT_EQ(points[0].y, c.out.y);
    EXPECT_EQ(points[1].x, 0) << "only count points";
  }
}

// On a turned layout the request's angle is not added to the turn. In these rows a positive angle
// becomes 90, a negative one -90, and 0 goes by the orientation: -90 in portrait and 90 in
// landscape. On an unturned layout the angle passes through, as 30 does.
TEST_F(PlugInMachine, MapRequestsScaleTheSizeAndTurnTheAngleOnATurnedLayout) {
  Wrap();
  struct Case {
    uint32_t flags;
    short orientation;
    int32_t angle;
    bool turned;
    int32_t mappedAngle;
  };
  const Case cases[] = {
      {kPageTransformScale, DMORIENT_PORTRAIT, 30, false, 30},
      {kPageTransformQuarterTurn | kPageTransformScale, DMORIENT_PORTRAIT, 0, true, -90},
      {kPageTransformQuarterTurn | kPageTransformScale, DMORIENT_PORTRAIT, 30, true, 90},
      {kPageTransformQuarterTurn | kPageTransformScale, DMORIENT_LANDSCAPE, -1, true, -90},
      {kPageTransformQuarterTurn | kPageTransformScale, DMORIENT_LANDSCAPE, 0, true, 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.flags) + "/" + std::to_string(c.orientation) + "/" + std::to_string(c.angle));
    *job->GetPageState() = PageTransform{c.flags, 0.5f, {}, 0, 0, {}};
    DevMode()->dmOrientation = c.orientation;
    PlugInTextRequest text = TextRequest("T", 4, c.angle);
    PlugInTextRequest mappedText{};
    // The result says whether the layout is turned, not whether the mapping worked. The first row
    // returns false and still fills in the mapped request, so a caller can't treat false as
    // "output unset".
    EXPECT_EQ(helper()->MapTextRequest(&text, &mappedText), c.turned);
    EXPECT_EQ(mappedText.angle, c.mappedAngle);
    EXPECT_EQ(mappedText.pointSize, 6.0);
    EXPECT_STREQ(mappedText.faceName, "DejaVu Sans");
    // The request's origin is expected to agree with MapPoints for the same point, which keeps
    // text placed through one method in line with shapes placed through the other.
    POINT origin{100, 200};
    helper()->MapPoints(&origin, &origin, 1);
    EXPECT_EQ(mappedText.x, origin.x);
    EXPECT_EQ(mappedText.y, origin.y);

    // The null handle does no harm here because the mapping works on the rectangle and angle
    // alone. The odd width 41 shows how sizes are rounded.
    PlugInBitmapRequest bitmap{nullptr, 100, 200, 41, 30, c.angle, SRCCOPY};
    PlugInBitmapRequest mappedBitmap{};
    EXPECT_EQ(helper()->MapBitmapRequest(&bitmap, &mappedBitmap), c.turned);
    // Sizes are cut to whole units while points are rounded: 41 * 0.5 = 20.5 gives 20, where
    // MapPoints would give 21. A turned layout also swaps the sides, so 41 x 30 becomes 15 x 20.
    EXPECT_EQ(mappedBitmap.width, c.turned ? 15 : 20);
    EXPECT_EQ(mappedBitmap.height, c.turned ? 20 : 15);
    EXPECT_EQ(mappedBitmap.angle, c.mappedAngle);
    EXPECT_EQ(mappedBitmap.rop, static_cast<uint32_t>(SRCCOPY));
  }
}

// One TextOut operation of phase 1 straight to the PDL module, the chain left out.
TEST_F(PlugInMachine, DrawTextReachesThePdlModuleWithItsObjects) {
  CPlugInWrapFS* wrapper = Wrap();
  // Phase 2 of StartPage is what makes drawing allowed; the same DrawText is refused between
  // pages. The log is emptied after it so that the exact comparison below sees the draw call
  // alone.
  wrapper->StartPage(2, 0);
  TakeLog();
  PlugInTextRequest text = TextRequest("Plug-in", kPlugInTextBold);
  ASSERT_TRUE(helper()->DrawText(&text));
  const HelperLog log = TakeLog();
  EXPECT_EQ(PdlCalls(log), (HelperLog{"pdl TextOut 1"}));
  auto f = Fields(log, "TextOut");
  int32_t paper[2] = {};
  // The bounds are compared with the size the job's printer data reports, so the test holds for
  // whatever paper the default DEVMODE selects.
  ASSERT_TRUE(job->GetPrinterData()->GetPhysicalPaperSize(paper, 0));
  EXPECT_EQ(f["text"], "Plug-in");
  EXPECT_EQ(f["glyphs"], "7");
  EXPECT_EQ(f["face"], "DejaVu Sans Bold");
  EXPECT_EQ(f["family"], "DejaVu Sans Bold");
  EXPECT_EQ(f["unique"], "DejaVu Sans Bold");
  EXPECT_EQ(f["style"], "Bold");
  EXPECT_EQ(f["weight"], "700");
  EXPECT_EQ(f["escapement"], "0");
  // Points become device units by resolution / 72, rounded to the nearest: at 600 dpi, 12 * 600 /
  // 72 gives an em of 100.
  EXPECT_EQ(f["em"], std::to_string(static_cast<int>(12.0 * DevMode()->dmPrintQuality / 72 + 0.5)));
  // Bits outside the mask 0xE48 are not examined. Of those inside it, 0x400 and 0x40 must be
  // clear: they are the two that DrawTextStyleNames expects for an italic style.
  EXPECT_EQ(std::strtoul(f["flags"].c_str(), nullptr, 16) & 0xE48u, 0xA08u) << "cell height, simulated bold, TrueType";
  EXPECT_EQ(f["brush"], "0/0xFF") << "BS_SOLID in the request's colour";
  EXPECT_EQ(f["clip"], "(0,0,65535,65535)");
  EXPECT_EQ(f["bounds"], "(0,0," + std::to_string(paper[0]) + "," + std::to_string(paper[1]) + ")");
  EXPECT_EQ(f["mode"], "24");
  EXPECT_EQ(f["mix"], "0xA803A9");
  EXPECT_EQ(f["target"], "page");
  EXPECT_EQ(f["id"], "0x0");
  // Along the baseline: the first origin lies below (100, 200) by the ascent above the
  // internal leading, the others to its right on the same line.
  int x0 = 0, y0 = 0, xn = 0, yn = 0;
  // Stopping when fewer than two numbers are read keeps the zeros set above from being compared as
  // if they were positions.
  ASSERT_EQ(std::sscanf(f["first"].c_str(), "%d,%d", &x0, &y0), 2);
  ASSERT_EQ(std::sscanf(f["last"].c_str(), "%d,%d", &xn, &yn), 2);
  EXPECT_EQ(x0, 100);
  EXPECT_GT(y0, 200);
  // Seven glyphs have six advances between the first and last origins, so this asks for more than
  // 10 units per glyph on average without tying the test to exact font metrics.
  EXPECT_GT(xn, x0 + 6 * 10);
  EXPECT_EQ(yn, y0);
}

TEST_F(PlugInMachine, DrawTextTurnsItsLineByTheAngle) {
  CPlugInWrapFS* wrapper = Wrap();
  wrapper->StartPage(2, 0);
  TakeLog();
  PlugInTextRequest text = TextRequest("Up", 0, 90);
  ASSERT_TRUE(helper()->DrawText(&text));
  auto f = Fields(TakeLog(), "TextOut");
  // The request's angle is in degrees and the font's escapement in tenths of a degree, so 90
  // becomes 900.
  EXPECT_EQ(f["escapement"], "900");
  int x0 = 0, y0 = 0, xn = 0, yn = 0;
  ASSERT_EQ(std::sscanf(f["first"].c_str(), "%d,%d", &x0, &y0), 2);
  ASSERT_EQ(std::sscanf(f["last"].c_str(), "%d,%d", &xn, &yn), 2);
  EXPECT_LT(x0, 100) << "the ascent is to the left of an upward line";
  EXPECT_EQ(y0, 200);
  EXPECT_EQ(xn, x0);
  EXPECT_LT(yn, y0) << "the line runs up the page";
}

// The style's names: appended to the face except in the east-Asian ANSI code pages.
TEST_F(PlugInMachine, DrawTextStyleNames) {
  CPlugInWrapFS* wrapper = Wrap();
  wrapper->StartPage(2, 0);
  struct Case {
    // The rows use the bits 2 for italic and 4 for bold, with 6 for both; 1 adds no name and stays
    // "Regular". Code page 932 leaves the face bare, yet the style name and the italic flags are
    // the same as for 1252.
    uint32_t style;
    UINT codePage;
    const char* face;
    const char* styleName;
    uint32_t italicFlags;
  };
  const Case cases[] = {
      {0, 1252, "DejaVu Sans", "Regular", 0},
      {2, 1252, "DejaVu Sans Italic", "Italic", 0x440},
      {4, 1252, "DejaVu Sans Bold", "Bold", 0},
      {6, 1252, "DejaVu Sans Bold Italic", "Bold Italic", 0x440},
      {1, 1252, "DejaVu Sans", "Regular", 0},
      {6, 932, "DejaVu Sans", "Bold Italic", 0x440},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.style) + "/" + std::to_string(c.codePage));
    // The code page has to be set before the draw call, because that is when the face name is put
    // together.
    platform::SetAnsiCodePage(c.codePage);
    PlugInTextRequest text = TextRequest("Aa", c.style);
    TakeLog();
    EXPECT_TRUE(helper()->DrawText(&text));
    auto f = Fields(TakeLog(), "TextOut");
    EXPECT_EQ(f["face"], c.face);
    EXPECT_EQ(f["style"], c.styleName);
    EXPECT_EQ(std::strtoul(f["flags"].c_str(), nullptr, 16) & 0x440u, c.italicFlags);
  }
  // The override outlives this test, so it is put back to 0 for the tests that run after it. The
  // loop uses only EXPECT checks, so a failing case still gets here.
  platform::SetAnsiCodePage(0);
}

TEST_F(PlugInMachine, DrawTextMarksTheFontOfARightToLeftUserLanguage) {
  CPlugInWrapFS* wrapper = Wrap();
  wrapper->StartPage(2, 0);
  struct Case {
    LANGID language;
    const char* id;
  };
  // Hebrew (0x040D) and Arabic (0x0401) mark the font's id, US English (0x0409) leaves it 0. The
  // English case comes last, so it also shows that no mark is carried over from the draws before
  // it.
  for (const Case& c : {Case{0x040D, "0x88000000"}, Case{0x0401, "0x88000000"}, Case{0x0409, "0x0"}}) {
    SCOPED_TRACE(c.language);
    platform::SetUserLangId(c.language);
    PlugInTextRequest text = TextRequest("Aa");
    TakeLog();
    EXPECT_TRUE(helper()->DrawText(&text));
    EXPECT_EQ(Fields(TakeLog(), "TextOut")["id"], c.id);
  }
  platform::SetUserLangId(0);
}

// A 2 x 1 bitmap (red, blue) turned in quarter turns: the source the PDL module receives, as
// the bottom-up rows of 24-bit pixels (blue, green, red bytes; rows padded to 4 bytes).
TEST_F(PlugInMachine, DrawBitmapTurnsTheBitmapInQuarterTurns) {
  CPlugInWrapFS* wrapper = Wrap();
  wrapper->StartPage(2, 0);
  BITMAPINFO info{};
  // The positive height makes the bitmap bottom-up. Two 24-bit pixels take 6 bytes, padded to 8,
  // which is the size of the row copied into it.
  info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 2, 1, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bitmap, nullptr);
  const BYTE row[8] = {0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0, 0};
  std::memcpy(bits, row, sizeof row);
  struct Case {
    int32_t angle;
    const char* source;
    const char* bits;
  };
  // Angles go to the nearest quarter turn, positive ones counter-clockwise: -10 counts as 0, the
  // tie at 45 goes up to 90, 270 equals -90, and 360 is no turn. A turned bitmap is one pixel
  // wide, so each 3-byte row is padded to 4 and the bottom row comes first: at 45 degrees
  // "0000FF00" is red at the bottom and "FF000000" blue above it.
  const Case cases[] = {
      {0, "2x1x24", "0000FFFF00000000"},
      {-10, "2x1x24", "0000FFFF00000000"},
      {45, "1x2x24", "0000FF00FF000000"},    // counter-clockwise: red at the bottom
      {-90, "1x2x24", "FF0000000000FF00"},   // clockwise: red on top
      {270, "1x2x24", "FF0000000000FF00"},
      {180, "2x1x24", "FF00000000FF0000"},
      {-180, "2x1x24", "FF00000000FF0000"},
      {360, "2x1x24", "0000FFFF00000000"},
  };
  PaperInfo* paper = helper()->GetPlugInUtil()->GetPrintPaperInfo();
  ASSERT_NE(paper, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    PlugInBitmapRequest request{bitmap, 10, 20, 40, 30, c.angle, 0x00EE0086};
    TakeLog();
    ASSERT_TRUE(helper()->DrawBitmap(&request));
    const HelperLog log = TakeLog();
    EXPECT_EQ(PdlCalls(log), (HelperLog{"pdl StretchBlt 1"}));
    auto f = Fields(log, "StretchBlt");
    EXPECT_EQ(f["source"], c.source);
    EXPECT_EQ(f["bits"], c.bits);
    EXPECT_EQ(f["src"], std::string("(0,0,") + (c.source[0] == '2' ? "2,1)" : "1,2)"));
    // The destination stays 40 x 30 even when the source is turned to 1 x 2. DrawBitmap turns only
    // the pixels; swapping the sides of the rectangle is left to MapBitmapRequest or the caller.
    EXPECT_EQ(f["dst"], "(10,20,40,30)");
    EXPECT_EQ(f["rop"], "0xEE0086/0xEE0086");
    EXPECT_EQ(f["clip"], "(0,0," + std::to_string(paper->value3) + "," + std::to_string(paper->value4) + ")");
    EXPECT_EQ(f["target"], "page");
  }
  // One handle serves all the cases and is released here, so DrawBitmap has to leave the caller's
  // bitmap valid and turn a copy of its pixels.
  DeleteObject(bitmap);
}

// One pixel of a bitmap object of 8 or 24 bits: its grey level (the blue byte at 24 bits).
int PixelOf(CApiObjBitmap* bitmap, int x, int y) {
  const BITMAPINFOHEADER* h = bitmap->GetInfoHeader();
  const int height = std::abs(h->biHeight);
  // Rows are padded to whole 32-bit units: a width of 2 at 24 bits is 48 bits, and (48 + 31) / 32
  // = 2 units, or 8 bytes.
  const size_t stride = ((static_cast<size_t>(h->biWidth) * h->biBitCount + 31) / 32) * 4;
  // A positive biHeight means the bottom row is stored first, so y = 0 in a bitmap 10 rows high is
  // row 9 in memory. A negative height is stored top-down and y is used as it is.
  const size_t row = static_cast<size_t>(h->biHeight > 0 ? height - 1 - y : y);
  return bitmap->GetBits()[row * stride + static_cast<size_t>(x) * h->biBitCount / 8];
}

// When the job renders on the host, a page of the plug-in's own starts white, text and bitmaps
// are drawn into it by the render filter, and the finished page goes to the PDL module as one
// copy of the drawing surface.
TEST_F(PlugInMachine, GdiModeDrawsThroughTheRenderFilterAndCopiesTheExtraPage) {
  SetupData* setup = job->GetPrinterData()->GetSetupData();
  ASSERT_NE(setup, nullptr);
  // The mode bit is set before ApplyDevMode, after which the job is expected to have a render
  // filter. The other bits of the field are kept.
  WriteField(setup, SetupField::PdlMode, ReadField(setup, SetupField::PdlMode) | 1u);
  job->ApplyDevMode();
  ASSERT_NE(job->GetRenderFilter(), nullptr);
  CPlugInWrapFS* wrapper = Wrap();
  wrapper->EndPage(2, 0);
  TakeLog();
  ASSERT_TRUE(helper()->BeginExtraPage(false, -1));
  // The surface is asked for once the extra page is open, because it belongs to that page.
  CApiObjBitmap* surface = job->GetDrawingSurface();
  ASSERT_NE(surface, nullptr);
  ASSERT_NE(surface->GetBits(), nullptr);
  const BITMAPINFOHEADER* header = surface->GetInfoHeader();
  ASSERT_TRUE(header->biBitCount == 8 || header->biBitCount == 24);
  const BYTE* bits = surface->GetBits();
  // All bytes can be compared, padding included, because white is 0xFF in the 8-bit and in the
  // 24-bit form.
  EXPECT_TRUE(std::all_of(bits, bits + header->biSizeImage, [](BYTE b) { return b == 0xFF; })) << "starts white";

  // Black over white, turned clockwise: black on top, white below.
  BITMAPINFO info{};
  info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 2, 1, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* pixels = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
  ASSERT_NE(bitmap, nullptr);
  const BYTE row[8] = {0, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0};
  std::memcpy(pixels, row, sizeof row);
  PlugInBitmapRequest request{bitmap, 10, 20, 40, 30, -90, SRCCOPY};
  ASSERT_TRUE(helper()->DrawBitmap(&request));
  // The source can go before the surface is read: its pixels were copied into the surface by the
  // time DrawBitmap returned.
  DeleteObject(bitmap);
  // The rectangle covers x from 10 to 49 and y from 20 to 49, and each source pixel fills half its
  // height, so y = 25 lies in the black half and y = 45 in the white. x = 9 and x = 50 are the
  // first columns outside it.
  EXPECT_EQ(PixelOf(surface, 30, 25), 0);
  EXPECT_EQ(PixelOf(surface, 30, 45), 0xFF);
  EXPECT_EQ(PixelOf(surface, 9, 25), 0xFF) << "outside the rectangle";
  EXPECT_EQ(PixelOf(surface, 50, 25), 0xFF);

  PlugInTextRequest text = TextRequest("Plug-in", kPlugInTextBold);
  // Black is 0 in both surface formats. The helper's default red would be 0 in the blue byte at 24
  // bits, but not as a grey level at 8 bits, and the count below looks for 0.
  text.color = RGB(0, 0, 0);
  ASSERT_TRUE(helper()->DrawText(&text));
  int ink = 0;
  // The window starts at x = 100 and y = 150, clear of the bitmap drawn above, so only glyph
  // pixels are counted.
  for (int y = 150; y < 400; ++y)
    for (int x = 100; x < 600; ++x) ink += PixelOf(surface, x, y) == 0;
  EXPECT_GT(ink, 100) << "the glyphs are drawn near the text origin";
  EXPECT_TRUE(PdlCalls(TakeLog()) == (HelperLog{"pdl PageSettingsChanged", "pdl StartPage 1"})) << "nothing to the PDL module";

  // The page's surface is freed when the extra page ends: its extent is read before.
  const std::string extent = std::to_string(header->biWidth) + "," + std::to_string(std::abs(header->biHeight));
  ASSERT_TRUE(helper()->EndExtraPage());
  const HelperLog log = TakeLog();
  // The single copy replaces the StretchBlt and TextOut calls of the direct mode, and it comes
  // before EndPage, while the PDL module still has the page open.
  EXPECT_EQ(PdlCalls(log), (HelperLog{"pdl BitBlt 1", "pdl EndPage 1", "pdl PageSettingsChanged"}));
  auto f = Fields(log, "BitBlt");
  EXPECT_EQ(f["dst"], "(0,0," + extent + ")");
  EXPECT_EQ(f["srcpt"], "0,0");
  EXPECT_EQ(f["rop"], "0xCC0020/0x0");
  EXPECT_EQ(f["target"], "page");
  EXPECT_EQ(f["source"], "set");
}

// The bytes join the job's buffered output, as the job's own writes do.
TEST_F(PlugInMachine, WriteRawReachesTheJobOutput) {
  // Collects the captured output in memory. It is declared outside the capture calls because the
  // job's output refers to it until EndCapture.
  struct Sink : COutputStream {
    bool Write(const void* data, size_t length) override {
      bytes.append(static_cast<const char*>(data), length);
      return true;
    }
    bool Flush() override { return true; }
    bool Finish() override { return true; }
    std::string bytes;
  } sink;
  Wrap();
  ASSERT_TRUE(job->GetOutput()->BeginCapture(&sink));
  ASSERT_EQ(job->Write("<", 1), 1);
  EXPECT_TRUE(helper()->WriteRaw("PLUG", 4));
  EXPECT_TRUE(helper()->WriteRaw("-IN", 3));
  // A null pointer is accepted when the length is 0; with a length of 5 it is refused, as
  // UnreadableRequestsAreRefused checks.
  EXPECT_TRUE(helper()->WriteRaw(nullptr, 0));
  ASSERT_EQ(job->Write(">", 1), 1);
  // The bytes are buffered, so the sink is compared only after the capture has ended. The job's
  // own "<" and ">" around the plug-in's bytes show that both go through one buffer in the order
  // of the calls.
  ASSERT_TRUE(job->GetOutput()->EndCapture());
  EXPECT_EQ(sink.bytes, "<PLUG-IN>");
}

TEST_F(PlugInMachine, QueryJobValueKinds) {
  Wrap();
  // A value no answer is expected to give, so an output left untouched can be told from one set to
  // 0.
  uint32_t value = 0xEEEE;
  // The result is the number of bytes of the value, 4 for a uint32_t, and 0 for a kind that is not
  // known.
  EXPECT_EQ(helper()->QueryJobValue(kPlugInJobValueColorPage, &value), 4u);
  EXPECT_EQ(value, 0u);
  // The test PDL module takes its colour answer from this variable at the time of the call, so the
  // variable is set around the one query and removed before the checks.
  setenv("ZO_TEST_PDL_COLOR_PAGE", "1", 1);
  EXPECT_EQ(helper()->QueryJobValue(kPlugInJobValueColorPage, &value), 4u);
  unsetenv("ZO_TEST_PDL_COLOR_PAGE");
  EXPECT_EQ(value, 1u);
  value = 0xEEEE;
  EXPECT_EQ(helper()->QueryJobValue(kPlugInJobValueJobId, &value), 4u);
  EXPECT_EQ(value, static_cast<uint32_t>(job->GetJobIdentity()->jobId));
  for (uint32_t kind : {0u, 3u, 0xFFFFFFFFu}) {
    value = 0xEEEE;
    EXPECT_EQ(helper()->QueryJobValue(kind, &value), 0u);
    EXPECT_EQ(value, 0xEEEEu) << "left unchanged";
  }
  EXPECT_EQ(helper()->Reserved(1, &value), 0u);
}

// A job without a PDL module leaves the colour answer as it was.
TEST(PlugInHelperTest, QueryJobValueWithoutPdlLeavesTheOutput) {
  // The job is declared before the wrapper attached to it, so the wrapper is destroyed first and
  // never outlives its job.
  CPrintJob job(nullptr, 2, nullptr);
  CPlugInWrapFS wrapper;
  wrapper.SetPlugIn(nullptr);
  wrapper.Attach(&job);
  uint32_t value = 0xEEEE;
  // The size is still returned as 4 though nothing was written, so a caller can't take the result
  // as proof of an answer and has to initialize the value itself.
  EXPECT_EQ(wrapper.GetHelper()->QueryJobValue(kPlugInJobValueColorPage, &value), 4u);
  EXPECT_EQ(value, 0xEEEEu);
}

// What a plug-in hands in is outside input: null requests, strings, handles and arrays are
// refused without drawing or writing.
TEST_F(PlugInMachine, UnreadableRequestsAreRefused) {
  CPlugInWrapFS* wrapper = Wrap();
  // With a page open, drawing is allowed, so the refusals below come from the requests themselves
  // and not from being between pages.
  wrapper->StartPage(2, 0);
  TakeLog();
  PlugInTextRequest noText = TextRequest(nullptr);
  PlugInTextRequest noFace = TextRequest("x");
  noFace.faceName = nullptr;
  EXPECT_FALSE(helper()->DrawText(nullptr));
  EXPECT_FALSE(helper()->DrawText(&noText));
  EXPECT_FALSE(helper()->DrawText(&noFace));
  PlugInBitmapRequest noBitmap{nullptr, 0, 0, 10, 10, 0, SRCCOPY};
  // A handle that is not null but names no bitmap: the null check alone would let it through.
  PlugInBitmapRequest badBitmap{reinterpret_cast<HBITMAP>(0x5150), 0, 0, 10, 10, 0, SRCCOPY};
  EXPECT_FALSE(helper()->DrawBitmap(nullptr));
  EXPECT_FALSE(helper()->DrawBitmap(&noBitmap));
  EXPECT_FALSE(helper()->DrawBitmap(&badBitmap));
  PlugInTextRequest out{};
  EXPECT_FALSE(helper()->MapTextRequest(nullptr, &out));
  EXPECT_FALSE(helper()->MapTextRequest(&noFace, nullptr));
  PlugInBitmapRequest outBitmap{};
  EXPECT_FALSE(helper()->MapBitmapRequest(nullptr, &outBitmap));
  EXPECT_FALSE(helper()->MapBitmapRequest(&noBitmap, nullptr));
  POINT point{1, 2};
  // MapPoints has no result to report a refusal with; it just does nothing. The count of 5 is more
  // than the single point behind the other pointer, so using that pointer would run past it.
  helper()->MapPoints(nullptr, &point, 5);
  helper()->MapPoints(&point, nullptr, 5);
  EXPECT_EQ(point.x, 1);
  PlugInTextRequest huge = TextRequest("x");
  // These three fail on arithmetic rather than on pointers: 1e300 points fits no integer font
  // height, NaN makes ordinary range comparisons false, and INT32_MAX degrees overflows when
  // multiplied by 10 for the escapement.
  huge.pointSize = 1e300;
  PlugInTextRequest notANumber = TextRequest("x");
  notANumber.pointSize = std::nan("");
  PlugInTextRequest spun = TextRequest("x", 0, INT32_MAX);
  EXPECT_FALSE(helper()->DrawText(&huge));
  EXPECT_FALSE(helper()->DrawText(&notANumber));
  EXPECT_FALSE(helper()->DrawText(&spun));
  EXPECT_FALSE(helper()->WriteRaw(nullptr, 5));
  EXPECT_EQ(helper()->QueryJobValue(kPlugInJobValueJobId, nullptr), 0u);
  // One check covers all the refused calls above, so a draw call that returned false after already
  // reaching the PDL module would still be caught.
  EXPECT_TRUE(PdlCalls(TakeLog()).empty());
  // A face name longer than a LOGFONT holds is cut, and an empty text draws nothing.
  std::string longFace(200, 'F');
  PlugInTextRequest longName = TextRequest("x");
  longName.faceName = longFace.c_str();
  EXPECT_TRUE(helper()->DrawText(&longName));
  PlugInTextRequest empty = TextRequest("");
  // An empty text counts as success but produces no operation, so the log below has one TextOut,
  // from the long face name, for two calls that returned true.
  EXPECT_TRUE(helper()->DrawText(&empty));
  EXPECT_EQ(PdlCalls(TakeLog()), (HelperLog{"pdl TextOut 1"}));
}

// The document name is converted once per wrapper; the job keeps at most 128 units of it.
TEST_F(PlugInMachine, DocumentNameIsMadeOnceAndBounded) {
  WCHAR* name = job->GetDocumentName();
  std::u16string first = u"Quarterly report";
  // The + 1 copies the terminator as well; without it the conversion would run on into whatever
  // the buffer held before.
  std::copy(first.c_str(), first.c_str() + first.size() + 1, name);
  Wrap();
  EXPECT_STREQ(helper()->GetDocumentNameA(), "Quarterly report");
  // Fills the whole buffer and leaves no terminator. The kept name hides this until a new wrapper
  // converts it, and that conversion must stop at 128 units by itself.
  std::fill(name, name + 128, u'z');
  EXPECT_STREQ(helper()->GetDocumentNameA(), "Quarterly report") << "kept from the first request";
  Wrap();
  EXPECT_EQ(std::string(helper()->GetDocumentNameA()), std::string(128, 'z')) << "no terminator: 128 units";
}

// The utility is there from Attach on, and stays the same object when the DEVMODE changes.
TEST_F(PlugInMachine, UtilityFollowsTheJobsPrinterData) {
  // The wrapper is built by hand instead of through Wrap because the test looks at the helper
  // between SetPlugIn and Attach, when there is no job yet and both getters return null.
  CPlugInWrapFS wrapper;
  auto* plugIn = new plugintest::PlugInDouble(122);
  wrapper.SetPlugIn(plugIn);
  EXPECT_EQ(plugIn->helper->GetPlugInUtil(), nullptr);
  EXPECT_EQ(plugIn->helper->GetDocumentNameA(), nullptr);
  wrapper.Attach(job);
  CApiPlugInUtil_122* util = plugIn->helper->GetPlugInUtil();
  ASSERT_NE(util, nullptr);
  EXPECT_STREQ(util->GetPrinterName(), "Office");
  ASSERT_NE(util->GetDriverName(), nullptr);
  // rfind with position 0 is a prefix test, so anything after the expected start of the driver
  // name is accepted.
  EXPECT_EQ(std::string(util->GetDriverName()).rfind("Zembria Orlo Test", 0), 0u);
  // The pointers are compared, not the contents: the utility hands out the job's own DEVMODE, so
  // changes made to it later are seen on both sides.
  EXPECT_EQ(util->GetDevMode(), DevMode());
  void* data = nullptr;
  uint16_t size = 0;
  EXPECT_FALSE(util->GetPrivateData(1, &data, &size));
  EXPECT_EQ(util->GetData(1, nullptr), 0);

  // Two pages per sheet turned in their cells: the output paper is measured the other way.
  DevMode()->dmOrientation = DMORIENT_PORTRAIT;
  WriteField(Settings(), SETTINGS_FIELD(NupPages), uint16_t{2});
  WriteField(Settings(), SETTINGS_FIELD(NupFlags), uint32_t{0x8});
  // The changed DEVMODE reaches the utility through ApplySettings followed by PageSettingsChanged.
  plugIn->helper->ApplySettings();
  wrapper.PageSettingsChanged();
  EXPECT_EQ(plugIn->helper->GetPlugInUtil(), util) << "a plug-in may keep the pointer";
  // Copied by value, so that the first result can't be changed by the second request before the
  // two are compared.
  const PaperInfo document = *util->GetPaperInfo();
  const PaperInfo output = *util->GetPrintPaperInfo();
  EXPECT_GT(document.length, document.width);
  EXPECT_GT(output.width, output.length);
}

// The utility's driver settings go to the settings API of the driver directory's feature set
// library, over the job's printer data: what a plug-in sets is in the job's DEVMODE at once, a
// refusal's code is the utility's last error, and binding again opens it afresh.
TEST_F(PlugInMachine, UtilitySetsTheJobsSettingsThroughTheSettingsApi) {
  CPlugInWrapFS wrapper;
  auto* plugIn = new plugintest::PlugInDouble(122);
  wrapper.SetPlugIn(plugIn);
  wrapper.Attach(job);
  CApiPlugInUtil_122* util = plugIn->helper->GetPlugInUtil();
  ASSERT_NE(util, nullptr);
  uint32_t record[16] = {5};
  // A setting is passed as an id and a record whose first element is the value: id 3 with 5 sets
  // the copies. The result is 1 for success and 0 for a refusal.
  EXPECT_EQ(util->SetData(3, record), 1);  // copies
  EXPECT_EQ(DevMode()->dmCopies, 5);
  // The copies are kept in two places, the public DEVMODE field and the driver's private settings,
  // and one SetData has to change both.
  EXPECT_EQ(ReadField(Settings(), SETTINGS_FIELD(CopyCount)), 5);
  uint32_t back[16] = {};
  EXPECT_EQ(util->GetData(3, back), 1);
  EXPECT_EQ(back[0], 5u);
  EXPECT_EQ(util->SetData(3002, record), 0) << "the option count cannot be set";
  EXPECT_EQ(util->GetLastError(), 3u);
  // The last error is still the 3 left by the refused id before it. A caller therefore can't read
  // GetLastError as the reason for this particular failure.
  EXPECT_EQ(util->SetData(11, record), 0) << "no such id";
  EXPECT_EQ(util->GetLastError(), 3u) << "an unknown id records nothing";

  // A DEVMODE change binds the utility again: its control object is opened afresh.
  plugIn->helper->ApplySettings();
  wrapper.PageSettingsChanged();
  // A value other than the earlier 5, so that a control object still bound to the old state would
  // show up in the checks.
  record[0] = 9;
  EXPECT_EQ(util->SetData(3, record), 1);
  EXPECT_EQ(DevMode()->dmCopies, 9);
  EXPECT_EQ(util->GetData(3, back), 1);
  EXPECT_EQ(back[0], 9u);
}

// A plug-in module the job loads sets the copies through its utility (the settings API of the
// driver directory's feature set library): the job's DEVMODE carries them from then on.
TEST_F(PlugInMachine, APlugInModuleSetsTheJobsCopiesThroughItsUtility) {
  WriteRecords({jobtest::MemberA(1), {"FeatureSet", 2, "TestPlugIn122.dll", "CTestFeatureSet"},
                {"PDL", 1, "TestPdl.dll", "CTestPdl", ModuleActive | PdlLanguage()}});
  CPrintJob* doc = StartJob();
  ASSERT_NE(doc, nullptr);
  // The job gets the printer's default DEVMODE first, and ApplyDevMode makes it take effect before
  // any page event reaches the modules.
  std::vector<BYTE> devmode = pdevtest::DefaultDevMode(u"Office");
  ASSERT_TRUE(doc->GetPrinterData()->StoreDevModeW(reinterpret_cast<DEVMODEW*>(devmode.data())));
  doc->ApplyDevMode();
  // The script names an event with its phase and then an action: here the copies are set in phase
  // 0 of StartPage. It has to be in place before the events are dispatched and is removed after
  // them so that no later test runs it.
  setenv("ZO_TEST_PLUGIN_SCRIPT", "StartPage0:copies", 1);
  TakeLog();
  doc->DispatchStartDoc(false);
  doc->DispatchStartPage(0);
  unsetenv("ZO_TEST_PLUGIN_SCRIPT");
  const HelperLog log = TakeLog();
  EXPECT_NE(std::find(log.begin(), log.end(), "plug-in copies 1 1 3"), log.end());
  EXPECT_EQ(doc->GetPrinterData()->GetDevMode()->dmCopies, 3);
  doc->DispatchEndPage(0);
  doc->DispatchEndDoc();
  EndJob(doc);
}

// A whole document through the job: the plug-in module loaded from its record, scripted to
// draw on the page, add a page of its own between pages and write raw bytes at the end.
TEST_F(PlugInMachine, ScriptedPlugInModuleTakesPartInTheDocument) {
  WriteRecords({jobtest::MemberA(1), {"FeatureSet", 2, "TestPlugIn122.dll", "CTestFeatureSet"},
                {"PDL", 1, "TestPdl.dll", "CTestPdl", ModuleActive | PdlLanguage()}});
  CPrintJob* doc = StartJob();
  ASSERT_NE(doc, nullptr);
  // Only the two FeatureSet records count here; the PDL module is loaded from its record too but
  // is not part of this list.
  ASSERT_EQ(doc->GetFeatureSets()->GetCount(), 2);
  std::vector<BYTE> devmode = pdevtest::DefaultDevMode(u"Office");
  ASSERT_TRUE(doc->GetPrinterData()->StoreDevModeW(reinterpret_cast<DEVMODEW*>(devmode.data())));
  doc->ApplyDevMode();
  setenv("ZO_TEST_PLUGIN_SCRIPT", "StartPage0:page;StartPage2:text;StartPage2:bitmap;EndPage0:map;EndPage2:extra;EndDoc0:raw;EndDoc2:query", 1);
  TakeLog();
  doc->DispatchStartDoc(false);
  doc->DispatchStartPage(0);
  doc->DispatchEndPage(0);
  doc->DispatchEndDoc();
  unsetenv("ZO_TEST_PLUGIN_SCRIPT");
  HelperLog log;
  // Field dumps and settings notices are dropped, which leaves the order of events and operations
  // as the thing compared.
  for (const std::string& line : TakeLog())
    if (line.find(" fields|") == std::string::npos && line.find("PageSettingsChanged") == std::string::npos)
      log.push_back(line);
  const std::string jobId = std::to_string(static_cast<uint32_t>(doc->GetJobIdentity()->jobId));
  // The extra page shows only PDL calls: neither A nor the plug-in gets StartPage or EndPage
  // events for it, so a plug-in that opens one can't set itself off again. Both mappings return
  // false with their values unchanged because the document has no turned layout. The last query
  // leaves 61166, the 0xEEEE its value started with. "pdl destroyed" is logged before EndJob is
  // called.
  EXPECT_EQ(log, (HelperLog{"plug-in StartDoc 0", "A StartDoc 1", "plug-in StartDoc 1", "plug-in StartDoc 2",
                      "A StartPage 0", "plug-in StartPage 0", "plug-in page 1", "A StartPage 1",
                      "plug-in StartPage 1", "plug-in StartPage 2", "pdl TextOut 1", "plug-in DrawText true",
                      "pdl StretchBlt 1", "plug-in DrawBitmap true", "A EndPage 0", "plug-in EndPage 0", "plug-in MapTextRequest false 100,200 0 12",
                      "plug-in MapBitmapRequest false 10,20 40x30 0", "A EndPage 1", "plug-in EndPage 1", "plug-in EndPage 2",
                      "pdl StartPage 1", "plug-in BeginExtraPage true", "pdl TextOut 1", "plug-in DrawText true",
                      "pdl EndPage 1", "plug-in EndExtraPage true", "plug-in EndDoc 0", "plug-in WriteRaw true",
                      "A EndDoc 0", "A EndDoc 1", "plug-in EndDoc 1", "plug-in EndDoc 2",
                      "plug-in QueryJobValue 1 4 0", "plug-in QueryJobValue 2 4 " + jobId,
                      "plug-in QueryJobValue 3 0 61166", "pdl destroyed"}));
  // The plug-in object goes only with the job, later than the PDL module, so its release is looked
  // for in a separate log taken after this call.
  EndJob(doc);
  const HelperLog end = TakeLog();
  EXPECT_NE(std::find(end.begin(), end.end(), "plug-in freed"), end.end());
}

}  // namespace
