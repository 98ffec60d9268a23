// Application escapes through the ZPDL PDL object on a real job of a sample printer: the
// path-and-clip escapes that build a clip from the application's drawing, EPS data, the
// "%MSP60" level marker and the bracket of application PostScript after an injection. Each
// job is checked by the test-side DSC checker and rendered by Ghostscript under -dSAFER.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "JobHeaderFixture.h"
#include "PdlZpdl.h"
#include "ZpdlTestTools.h"
#include "job/ObjBitmap.h"
#include "job/ObjBrush.h"
#include "job/ObjPath.h"
#include "job/ObjRegion.h"
#include "umcore/ChainOpRecords.h"
#include "zotest.h"

namespace zpdlpassthrough {

// The texts in this order in `text`; answers the first one missing or out of order.
std::string InOrder(const std::string& text, const std::vector<std::string>& parts) {
  size_t at = 0;
  for (const std::string& part : parts) {
    const size_t found = text.find(part, at);
    if (found == std::string::npos) return part;
    at = found + part.size();
  }
  return "";
}

std::unique_ptr<CObjBrush> Solid(COLORREF colour) {
  auto brush = std::make_unique<CObjBrush>(nullptr);
  *brush->GetLogBrush() = LOGBRUSH{BS_SOLID, colour, 0};
  brush->SetForeColor(colour);
  return brush;
}

std::unique_ptr<CObjRegion> RectRegion(int32_t l, int32_t t, int32_t r, int32_t b) {
  auto region = std::make_unique<CObjRegion>();
  const RECT bounds{l, t, r, b};
  region->SetRects(&bounds, 0, nullptr);
  return region;
}

// A closed square path from (l, t) to (r, b).
std::unique_ptr<CObjPath> SquarePath(int32_t l, int32_t t, int32_t r, int32_t b) {
  std::vector<int32_t> data = {static_cast<int32_t>(kPathBlockBeginFigure | kPathBlockCloseFigure | kPathBlockLast),
                               4, l, t, r, t, r, b, l, b};
  auto path = std::make_unique<CObjPath>();
  path->SetPoints(static_cast<uint32_t>(data.size() * 4), 0, 0, data.data(), true);
  return path;
}

class PdlZpdlPassThrough : public pdltest::JobHeaderTest {
 protected:
  void SetUp() override {
    JobHeaderTest::SetUp();
    if (HasFatalFailure()) return;
    pdl = std::make_unique<CPdlZpdl>();
    pdl->SetPdlNumber(1);
    pdl->Attach(job);
    TakeOutput();
  }
  void TearDown() override {
    pdl.reset();
    JobHeaderTest::TearDown();
  }
  void Sheet(bool starts, bool ends) {
    uint32_t* flags = job->GetSheetFlags();
    *flags = (*flags & ~uint32_t{kSheetStarts | kSheetEnds}) | (starts ? kSheetStarts : 0u) | (ends ? kSheetEnds : 0u);
  }
  // One escape record as the DDI layer writes it; `counted` data get their 16-bit count.
  void Escape(uint32_t kind, const std::string& data, bool counted, uint32_t point = 0) {
    std::string bytes = data;
    if (counted) {
      const uint16_t n = static_cast<uint16_t>(data.size());
      bytes = std::string{static_cast<char>(n & 0xFF), static_cast<char>(n >> 8)} + data;
    }
    std::vector<uint8_t> storage(sizeof(PassThroughOp) + bytes.size(), 0);
    auto* op = reinterpret_cast<PassThroughOp*>(storage.data());
    op->kind = kind | kPassThroughFirstChunk | kPassThroughLastChunk;
    op->injectionPoint = point;
    op->chunkLength = op->totalLength = static_cast<uint32_t>(bytes.size());
    std::memcpy(storage.data() + sizeof(PassThroughOp), bytes.data(), bytes.size());
    EXPECT_EQ(pdl->PassThrough(1, op), 0);
  }
  void Clip(uint16_t mode) {
    Escape(kPassThroughClipToPath, std::string{static_cast<char>(mode), '\0'}, false);
  }
  // One page of a job of its own.
  std::string OnePage(const std::function<void()>& draw) {
    pdl = std::make_unique<CPdlZpdl>();
    pdl->SetPdlNumber(1);
    pdl->Attach(job);
    TakeOutput();
    EXPECT_EQ(pdl->StartDoc(1), 0);
    Sheet(true, false);
    EXPECT_EQ(pdl->StartPage(1, 0), 0);
    draw();
    Sheet(false, true);
    EXPECT_EQ(pdl->EndPage(1, 0), 0);
    EXPECT_EQ(pdl->EndDoc(1), 0);
    const std::string document = zpdltest::PostScriptPart(TakeOutput());
    EXPECT_EQ(zpdltest::CheckDsc(document), "");
    return document;
  }
  // The page rendered at 60 dpi (10 device pixels a rendered one).
  zpdltest::Gray Render(const std::string& document, const std::string& name) {
    const std::string file = zotest::TempDir() + "/zpdl-passthrough-" + name + ".pgm";
    std::filesystem::remove(file);
    const zpdltest::ToolResult gs = zpdltest::Ghostscript(document, "pgmraw", file, "-r60");
    EXPECT_EQ(gs.code, 0) << gs.out;
    if (const char* keep = std::getenv("ZPDL_DRAW_PICTURES")) zotest::ReplaceWithCopy(file, std::string(keep) + "/" + name + ".pgm");
    zpdltest::Gray page;
    EXPECT_TRUE(zpdltest::ReadPgm(file, &page)) << file;
    return page;
  }
  static int Mean(const zpdltest::Gray& page, int left, int top, int right, int bottom) {
    long sum = 0, n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x, ++n) sum += page.At(x, y);
    return n ? static_cast<int>(sum / n) : -1;
  }
  std::unique_ptr<CPdlZpdl> pdl;
};

// The application saves, builds a path with its drawing (stroke and fill do nothing
// meanwhile), clips to it and fills a large area: only the path's square is inked.
TEST_F(PdlZpdlPassThrough, ClipEscapesClipTheApplicationsDrawingToItsPath) {
  auto black = Solid(RGB(0, 0, 0));
  const std::string document = OnePage([&] {
    Clip(0);
    Escape(kPassThroughBeginPath, "", false);
    RECTL square{600, 600, 1200, 1200};
    FillRectsOp path{nullptr, black.get(), nullptr, square, &square, 1};
    EXPECT_EQ(pdl->FillRects(1, &path), 0);
    Escape(kPassThroughEndPath, "", false);
    Clip(2);
    RECTL large{0, 0, 2400, 2400};
    FillRectsOp fill{nullptr, black.get(), nullptr, large, &large, 1};
    EXPECT_EQ(pdl->FillRects(1, &fill), 0);
    Clip(1);
  });
  EXPECT_EQ(InOrder(document, {"%%EndPageSetup", "G\n", "/K {} d /O {} d /F {} d\n", "N 1200 1200 600 600 RP",
                               "/K /stroke l d /O /eofill l d /F /fill l d\n", "clip\n", "N 2400 2400 0 0 RP", "H\n"}),
            "");
  const zpdltest::Gray page = Render(document, "clip");
  // The device origin: the first dark pixel is the clip square's corner at device (600, 600).
  const zpdltest::Pixel corner = zpdltest::FirstDarkPixel(page);
  const int ox = corner.x - 60, oy = corner.y - 60;
  ASSERT_GE(ox, 0);
  EXPECT_LT(Mean(page, ox + 62, oy + 62, ox + 118, oy + 118), 20) << "inside the clip";
  EXPECT_GT(Mean(page, ox + 130, oy + 62, ox + 230, oy + 118), 235) << "beside it, the fill is clipped away";
  EXPECT_GT(Mean(page, ox + 10, oy + 10, ox + 55, oy + 55), 235) << "above it";
}

// The application's clip square (600, 600) - (1800, 1800) is in effect while two fills of a
// large area draw, each with a rectangle clip of its own: each is cut by the application's
// clip and by its own clip only, not by the other's, and the application's restore leaves
// the page unclipped.
TEST_F(PdlZpdlPassThrough, DrawingUnderTheApplicationsClipKeepsItAndItsOwnClip) {
  auto black = Solid(RGB(0, 0, 0));
  auto left = RectRegion(0, 0, 1200, 2400);
  auto top = RectRegion(1200, 0, 2400, 1200);
  auto path = SquarePath(0, 0, 2400, 2400);
  const std::string document = OnePage([&] {
    RECTL marker{0, 0, 300, 300};
    FillRectsOp markerOp{nullptr, black.get(), nullptr, marker, &marker, 1};
    EXPECT_EQ(pdl->FillRects(1, &markerOp), 0);
    Clip(0);
    Escape(kPassThroughBeginPath, "", false);
    RECTL square{600, 600, 1800, 1800};
    FillRectsOp clipPath{nullptr, black.get(), nullptr, square, &square, 1};
    EXPECT_EQ(pdl->FillRects(1, &clipPath), 0);
    Escape(kPassThroughEndPath, "", false);
    Clip(2);
    RECTL large{0, 0, 2400, 2400};
    FillRectsOp first{nullptr, black.get(), left.get(), large, &large, 1};
    EXPECT_EQ(pdl->FillRects(1, &first), 0);
    FillPathOp second{nullptr, black.get(), top.get(), path.get(), large, 13, 13, kFillModeAlternate};
    EXPECT_EQ(pdl->FillPath(1, &second), 0);
    Clip(1);
    RECTL corner{2000, 2000, 2400, 2400};
    FillRectsOp after{nullptr, black.get(), nullptr, corner, &corner, 1};
    EXPECT_EQ(pdl->FillRects(1, &after), 0);
  });
  const zpdltest::Gray page = Render(document, "clip-kept");
  const zpdltest::Pixel corner = zpdltest::FirstDarkPixel(page);
  const int ox = corner.x, oy = corner.y;
  ASSERT_GE(ox, 0) << "no marker at the device origin";
  const auto mean = [&](int l, int t, int r, int b) { return Mean(page, ox + l, oy + t, ox + r, oy + b); };
  // Rendered pixels are tenths of device pixels.
  EXPECT_LT(mean(62, 62, 118, 178), 20) << "the first fill, inside both clips";
  EXPECT_LT(mean(122, 62, 178, 118), 20) << "the second fill, inside both clips";
  EXPECT_GT(mean(122, 122, 178, 178), 235) << "inside the application's clip, outside both own clips";
  EXPECT_GT(mean(190, 10, 230, 50), 235) << "in the second fill's clip, outside the application's";
  EXPECT_GT(mean(10, 190, 50, 230), 235) << "in the first fill's clip, outside the application's";
  EXPECT_LT(mean(202, 202, 238, 238), 20) << "after the restore";
}

// The paths the application's drawing writes while it collects a clip path add up to one
// path: both squares clip the fill that follows.
TEST_F(PdlZpdlPassThrough, AClipPathCollectsEveryPathOfTheDrawing) {
  auto black = Solid(RGB(0, 0, 0));
  auto one = SquarePath(600, 600, 1000, 1000);
  auto two = SquarePath(1400, 1400, 1800, 1800);
  const std::string document = OnePage([&] {
    RECTL marker{0, 0, 300, 300};
    FillRectsOp markerOp{nullptr, black.get(), nullptr, marker, &marker, 1};
    EXPECT_EQ(pdl->FillRects(1, &markerOp), 0);
    Clip(0);
    Escape(kPassThroughBeginPath, "", false);
    RECTL bounds{0, 0, 2400, 2400};
    for (auto* square : {one.get(), two.get()}) {
      FillPathOp op{nullptr, black.get(), nullptr, square, bounds, 13, 13, kFillModeAlternate};
      EXPECT_EQ(pdl->FillPath(1, &op), 0);
    }
    Escape(kPassThroughEndPath, "", false);
    Clip(2);
    FillRectsOp fill{nullptr, black.get(), nullptr, bounds, &bounds, 1};
    EXPECT_EQ(pdl->FillRects(1, &fill), 0);
    Clip(1);
  });
  const zpdltest::Gray page = Render(document, "clip-collected");
  const zpdltest::Pixel corner = zpdltest::FirstDarkPixel(page);
  const int ox = corner.x, oy = corner.y;
  ASSERT_GE(ox, 0) << "no marker at the device origin";
  const auto mean = [&](int l, int t, int r, int b) { return Mean(page, ox + l, oy + t, ox + r, oy + b); };
  EXPECT_LT(mean(62, 62, 98, 98), 20) << "the first square";
  EXPECT_LT(mean(142, 142, 178, 178), 20) << "the second square";
  EXPECT_GT(mean(102, 102, 138, 138), 235) << "between them";
}

// Application PostScript after the last page has its coordinate bracket closed before the
// document's trailer.
TEST_F(PdlZpdlPassThrough, DataAfterTheLastPageCloseTheirBracketBeforeTheTrailer) {
  EXPECT_EQ(pdl->StartDoc(1), 0);
  Sheet(true, false);
  EXPECT_EQ(pdl->StartPage(1, 0), 0);
  Sheet(false, true);
  EXPECT_EQ(pdl->EndPage(1, 0), 0);
  Escape(kPassThroughData, "%late\n", true);
  EXPECT_EQ(pdl->EndDoc(1), 0);
  const std::string document = zpdltest::PostScriptPart(TakeOutput());
  EXPECT_EQ(zpdltest::CheckDsc(document), "");
  const size_t late = document.find("%late\n");
  ASSERT_NE(late, std::string::npos);
  const size_t trailer = document.find("%%Trailer\n", late);
  ASSERT_NE(trailer, std::string::npos);
  const size_t close = document.find("ic\n", late);
  EXPECT_LT(close, trailer) << document.substr(late, trailer - late);
}

// A PDF document's first media request through the page device goes outside the page's save
// (a grestore before it), once; other documents' requests stay inside.
TEST_F(PdlZpdlPassThrough, APdfDocumentsFirstMediaRequestLeavesThePageSave) {
  const std::string request = "<< /DeferredMediaSelection true >> setpagedevice\n";
  for (const bool pdf : {true, false}) {
    SCOPED_TRACE(pdf ? "PDF document" : "other document");
    SetDocumentName(pdf ? u"report.pdf" : u"report.txt");
    const std::string document = OnePage([&] {
      Escape(kPassThroughData, request, true);
      Escape(kPassThroughData, "%between\n", true);
      Escape(kPassThroughData, request, true);
    });
    const size_t first = document.find(request);
    ASSERT_NE(first, std::string::npos);
    const size_t second = document.find(request, first + 1);
    ASSERT_NE(second, std::string::npos);
    EXPECT_EQ(document.compare(first - 2, 2, "H\n") == 0, pdf) << document.substr(first - 40, 40);
    EXPECT_NE(document.compare(second - 2, 2, "H\n"), 0) << "once";
    (void)Render(document, pdf ? "pdf-media" : "other-media");
  }
}

// EPS data are written as the application gave them inside the coordinate bracket and draw
// in the page's units; their closing restore gets a newline of its own when it ends the data,
// so that the bracket's closing line cannot run into it.
TEST_F(PdlZpdlPassThrough, EpsDataDrawInTheApplicationsCoordinates) {
  const std::string document = OnePage([&] {
    Escape(kPassThroughData, "%MSEPS Preamble 0 0 72 72 /CB \n/pp_save save def\n", true);
    Escape(kPassThroughData, "72 72 moveto 72 0 rlineto 0 72 rlineto -72 0 rlineto closepath fill\n", true);
    Escape(kPassThroughData, "\r\npp_save restore %end", true);
  });
  EXPECT_EQ(InOrder(document, {" rcl\n", "%MSEPS Preamble", "closepath fill\n", "\r\npp_save restore %end\n", "%%PageTrailer"}), "");
  const zpdltest::Gray page = Render(document, "eps");
  int dark = 0;
  for (unsigned char p : page.pixels) dark += p < 128;
  // A square of 72 device dots (600 dpi) is 7.2 pixels wide at 60 dpi, give or take its edges.
  EXPECT_GE(dark, 6 * 6);
  EXPECT_LE(dark, 9 * 9);
}

// EPS data that ask for their rectangle clip ("/CB ") get the next rectangle clip through the
// procset's CB once, inside their own save; after their restore the next clip is the
// generator's usual one.
TEST_F(PdlZpdlPassThrough, EpsDataGetTheirRectangleClipOnce) {
  auto black = Solid(RGB(0, 0, 0));
  auto first = RectRegion(600, 600, 1200, 1200);
  auto second = RectRegion(1800, 600, 2400, 1200);
  const std::string document = OnePage([&] {
    Escape(kPassThroughData, "%MSEPS Preamble /CB \n/pp_save save def\n", true);
    RECTL large{0, 0, 3000, 3000};
    FillRectsOp fill{nullptr, black.get(), first.get(), large, &large, 1};
    EXPECT_EQ(pdl->FillRects(1, &fill), 0);
    Escape(kPassThroughData, "\r\npp_save restore %end", true);
    fill.clip = second.get();
    EXPECT_EQ(pdl->FillRects(1, &fill), 0);
  });
  EXPECT_EQ(InOrder(document, {"%MSEPS Preamble", "602 -602 599 1200 CB\n", "N 3000 3000 0 0 RP", "pp_save restore", "rcl", "N 3000 3000 0 0 RP"}),
            "");
  EXPECT_EQ(document.find(" CB\n", document.find(" CB\n") + 1), std::string::npos) << "once";
  const zpdltest::Gray page = Render(document, "eps-clip");
  const zpdltest::Pixel corner = zpdltest::FirstDarkPixel(page);
  const int ox = corner.x - 60, oy = corner.y - 60;
  ASSERT_GE(ox, 0);
  EXPECT_LT(Mean(page, ox + 62, oy + 62, ox + 118, oy + 118), 20) << "inside the EPS clip";
  EXPECT_GT(Mean(page, ox + 125, oy + 62, ox + 175, oy + 118), 235) << "between the two clips";
  EXPECT_LT(Mean(page, ox + 182, oy + 62, ox + 238, oy + 118), 20) << "inside the second clip";
}

// The "%MSP60" marker: when the application's data set their own matrix, the generator's
// next output closing the bracket opens a save of its own, which the next application data
// close first; without a matrix of its own nothing extra is written.
TEST_F(PdlZpdlPassThrough, LevelMarkerSavesAroundDataThatSetTheirOwnMatrix) {
  struct MarkerCase {
    const char* name;
    const char* data;
    bool saves;
  };
  const MarkerCase cases[] = {
      {"own matrix", "%MSP60\n1 1 scale\n", true},
      {"no matrix", "%MSP60\n0 0 moveto\n", false},
  };
  for (const MarkerCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string document = OnePage([&] {
      Escape(kPassThroughData, c.data, true);
      Escape(kPassThroughBeginPath, "", false);
      Escape(kPassThroughData, "%next\n", true);
      Escape(kPassThroughEndPath, "", false);
    });
    const size_t at = document.find(c.data);
    ASSERT_NE(at, std::string::npos);
    const std::string after = document.substr(at + std::strlen(c.data));
    const size_t escape = after.find("/K {} d");
    ASSERT_NE(escape, std::string::npos);
    const std::string between = after.substr(0, escape);
    const std::string beforeNext = after.substr(escape, after.find("%next\n") - escape);
    EXPECT_EQ(("\n" + between).find("\nG\n") != std::string::npos, c.saves)
        << between;
    EXPECT_EQ(beforeNext.find("\nH\n") != std::string::npos, c.saves) << beforeNext;
    (void)Render(document, "marker");
  }
}

// After an injection the coordinate bracket of application PostScript is wrapped in its own
// G/H pair; without one it is not.
TEST_F(PdlZpdlPassThrough, AnInjectionWrapsTheBracketInASave) {
  for (const bool injected : {false, true}) {
    SCOPED_TRACE(injected ? "after an injection" : "without one");
    const std::string document = OnePage([&] {
      if (injected) Escape(kPassThroughInjection, "%injected\n", false, CPdlZpdl::kInjectBeginPageSetup);
      Escape(kPassThroughData, "%app\n", true);
    });
    const size_t app = document.find("%app\n");
    ASSERT_NE(app, std::string::npos);
    const size_t open = document.rfind(" rcl\n", app);
    ASSERT_NE(open, std::string::npos);
    const size_t lineStart = document.rfind('\n', open - 1);
    EXPECT_EQ(document.compare(lineStart - 2, 3, "\nG\n") == 0, injected) << document.substr(lineStart - 10, 40);
    const size_t close = document.find("ic\n", app);
    ASSERT_NE(close, std::string::npos);
    EXPECT_EQ(document.compare(close + 3, 2, "H\n") == 0, injected) << document.substr(close, 20);
    if (injected) {
      EXPECT_NE(document.find("%injected\n"), std::string::npos);
    }
    (void)Render(document, "injection");
  }
}

// POSTSCRIPT_PASSTHROUGH data ahead of the first page are held like any other application
// data: the job keeps its prolog and pages, and the data land after the prolog.
TEST_F(PdlZpdlPassThrough, ApplicationPostScriptBeforeThePagesKeepsTheDocumentWhole) {
  for (const bool own : {false, true}) {
    SCOPED_TRACE(own ? "POSTSCRIPT_PASSTHROUGH first" : "PASSTHROUGH first");
    pdl = std::make_unique<CPdlZpdl>();
    pdl->SetPdlNumber(1);
    pdl->Attach(job);
    TakeOutput();
    EXPECT_EQ(pdl->StartDoc(1), 0);
    Escape(own ? kPassThroughPostScript : kPassThroughData, "%before\n", true);
    Sheet(true, false);
    EXPECT_EQ(pdl->StartPage(1, 0), 0);
    Escape(kPassThroughData, "%app\n", true);
    Sheet(false, true);
    EXPECT_EQ(pdl->EndPage(1, 0), 0);
    EXPECT_EQ(pdl->EndDoc(1), 0);
    const std::string document = zpdltest::PostScriptPart(TakeOutput());
    EXPECT_EQ(zpdltest::CheckDsc(document), "");
    const size_t app = document.find("%app\n");
    ASSERT_NE(app, std::string::npos);
    const size_t page = document.find("%%EndPageSetup");
    EXPECT_NE(document.substr(page, app - page).find(" rcl\n"), std::string::npos) << "the coordinate bracket";
    const size_t before = document.find("%before\n");
    EXPECT_GT(before, document.find("%%EndSetup"));
    EXPECT_LT(before, page);
    (void)Render(document, "application-page");
  }
}

// The download-header escape sends the base procset once, however often it comes.
TEST_F(PdlZpdlPassThrough, TheBaseProcsetIsSentOnce) {
  const std::string document = OnePage([&] {
    Escape(kPassThroughDownloadHeader, "", false);
    Escape(kPassThroughDownloadHeader, "", false);
  });
  const std::string resource = "%%BeginResource: Macro_Basic";
  const size_t first = document.find(resource);
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(document.find(resource, first + 1), std::string::npos);
}

// Application data that end inside a line: the bracket's closing operators start a line of
// their own instead of running into the data's last word.
TEST_F(PdlZpdlPassThrough, DataEndingInsideALineStayApartFromTheBracket) {
  const std::string document = OnePage([&] { Escape(kPassThroughData, "gsave grestore", true); });
  const size_t app = document.find("gsave grestore");
  ASSERT_NE(app, std::string::npos);
  EXPECT_EQ(document.compare(app, 15, "gsave grestore\n"), 0) << document.substr(app, 30);
  (void)Render(document, "open-line");
}

// Application PostScript may open a save of its own and restore it later, which would take
// away whatever the printer kept after the save: images kept before it are still drawn from
// what the printer keeps, and new ones go inline (their drawing after the application's
// restore would otherwise name data the printer no longer has).
TEST_F(PdlZpdlPassThrough, ImagesAfterApplicationPostScriptAreNotKept) {
  // The text form of the data keeps the document's lines for the DSC checker.
  Set(SETTINGS_FIELD(ImageFlags), static_cast<uint16_t>(1u << 6));
  // Two 24 x 16 pictures of grey levels with no two neighbours equal (384 samples each).
  const auto picture = [](int seed) {
    auto bitmap = std::make_unique<CObjBitmap>();
    bitmap->Reset(24, 16, 24, 1);
    bitmap->CreateDib(nullptr);
    for (uint32_t y = 0; y < 16; ++y)
      for (uint32_t x = 0; x < 24; ++x)
        std::memset(bitmap->GetBits() + y * bitmap->GetStride() + x * 3, (x * 37 + y * 59 + seed) % 240 + 8, 3);
    return bitmap;
  };
  auto first = picture(13), second = picture(101);
  const auto draw = [&](CObjBitmap* bitmap, int y) {
    StretchBltOp op{};
    op.source = bitmap;
    op.sourceWidth = 24;
    op.sourceHeight = 16;
    op.targetX = 600;
    op.targetY = y;
    op.targetWidth = 2400;
    op.targetHeight = 1600;
    op.foregroundRop = 0xCC0020;
    EXPECT_EQ(pdl->StretchBlt(1, &op), 0);
  };
  const std::string document = OnePage([&] {
    draw(first.get(), 300);
    Escape(kPassThroughData, "/appsave save def\n", true);
    draw(first.get(), 2000);
    draw(second.get(), 3700);
    Escape(kPassThroughData, "appsave restore\n", true);
    draw(first.get(), 300);
    draw(second.get(), 2000);
  });
  const auto count = [&](const std::string& text) {
    size_t n = 0;
    for (size_t at = document.find(text); at != std::string::npos; at = document.find(text, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count(" t IMS\n"), 1u);
  EXPECT_EQ(count("0 [0 1] 8 24 16 iDR\n"), 3u);
  EXPECT_EQ(count("t [0 1] 8 24 16 iDP\n"), 2u);
  // Ghostscript draws every picture (an image drawn from data the restore took fails the job).
  const zpdltest::Gray page = Render(document, "kept-images");
  for (const int y : {300, 2000, 3700}) EXPECT_LT(Mean(page, 60, y / 10, 300, (y + 1600) / 10), 200) << y;
}

}  // namespace zpdlpassthrough
