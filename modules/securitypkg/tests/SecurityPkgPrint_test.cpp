// A security watermark chosen in the printer's stored settings printed through the whole
// driver in every output language: the job loads the module from its record, and the module
// draws the watermark's visible part, its background pattern in its colour, through the
// language's module at the end of each page. Each page is rendered by a reader we did not
// write where one exists (Ghostscript for PDF and ZPDL) and by the project's PCL XL and PCL5e
// readers, and compared with the platform GDI's rendering of the same page with the pattern
// drawn where the settings put it. A job whose record is off carries none.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "AgainstGdi.h"
#include "Document.h"
#include "dialogs/IDTrackPropertiesDlg.h"
#include "dialogs/WmarkPropertiesDlg.h"
#include "featureset/SecurityPkg.h"
#include "featureset/SecurityText.h"
#include "umcore/ApiObjPath.h"
#include "platform/settings.h"
#include "printerdata/DataTypes.h"
#include "printerdata/LoadedLibraryCache.h"
#include "printerdata/PrinterData.h"
#include "record/SecurityDataBlock.h"
#include "record/SecurityRecords.h"
#include "settings/SPKGSettings.h"
#include "tab/SecurityPkgTab.h"
#include "sheetdriver.h"
#include "win/spooler.h"

namespace sb = securityblock;
namespace sr = securityrecords;

namespace {

struct Choice {
  COLORREF colour;
  uint32_t shading;
  bool on;
  std::u16string line = u"";  // the first line's user text; none: no line
  int32_t angle = 0;          // the line's angle in degrees (the engine's, not stored by the test)
};

// The printer's list with one entry and the document's record choosing it, stored as the
// tab stores them.
void StoreSecurityWatermark(const Choice& c) {
  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
  CSPKGSettings entry(nullptr, CSPKGSettings::kKindWatermark);
  entry.SetWatermarkDefaults(nullptr);
  entry.SetValue(sr::kColour, &c.colour);
  entry.SetValue(sr::kPatternShading, &c.shading);
  char16_t line[sr::kNameChars] = {};
  std::copy(c.line.begin(), c.line.end(), line);
  entry.SetValue(sr::kLine1, line);
  const uint32_t type = c.line.empty() ? sr::kLineNone : sr::kLineUserDefined, angle = 0;
  entry.SetValue(sr::kLineType1, &type);
  entry.SetValue(sr::kAngle, &angle);
  std::strcpy(entry.Watermark().face, "Liberation Sans");
  const uint32_t count = 1;
  ASSERT_TRUE(pd.SetPrinterDataValue(sr::kWatermarkCountValue, REG_DWORD, &count, sizeof count));
  ASSERT_TRUE(pd.SetPrinterDataValue(sr::kWatermarkDataValue, REG_BINARY, &entry.Watermark(),
                                     sizeof(sr::SecurityWatermarkRecord)));
  auto* record = reinterpret_cast<uint8_t*>(pd.FindDevModeRecord(sb::kId, sb::kSubId));
  ASSERT_NE(record, nullptr) << "the printer data prepared the module's record";
  WriteField(record, sb::On, c.on ? 1u : 0u);
  WriteField(record, sb::EntryIndex, 0u);
  DEVMODEW* dm = pd.GetDevMode();
  HANDLE h = nullptr;
  PRINTER_DEFAULTSW access = {nullptr, nullptr, PRINTER_ALL_ACCESS};
  ASSERT_TRUE(OpenPrinterW(const_cast<WCHAR*>(u"Office"), &h, &access));
  PRINTER_INFO_8W global = {dm};
  PRINTER_INFO_9W user = {dm};
  EXPECT_TRUE(SetPrinterW(h, 8, reinterpret_cast<BYTE*>(&global), 0));
  EXPECT_TRUE(SetPrinterW(h, 9, reinterpret_cast<BYTE*>(&user), 0));
  ClosePrinter(h);
}

// Two pages, each with a bar of its own.
printhost::Document Pages(const GDIINFO& gi) {
  printhost::Document document;
  document.name = u"Secured";
  const LONG dpi = LONG(gi.ulLogPixelsY);
  for (int i = 0; i < 2; ++i) {
    printhost::Page page;
    printhost::FillRectangle bar;
    bar.rect = {dpi / 2, dpi / 2 + i * dpi, 3 * dpi, dpi + i * dpi};
    bar.fill = printhost::Fill::Solid(RGB(0, 0, 0));
    page.commands.push_back(bar);
    document.pages.push_back(page);
  }
  return document;
}

struct Row {
  againstgdi::Language language;
  const char* model;
  Choice choice;
  bool raster = false;  // the printer's setup in GDI-compatible raster mode: every page an image
};

void PrintAndCompare(const Row& row, const std::function<void()>& prepare = {}) {
  againstgdi::Job job;
  job.language = row.language;
  job.model = row.model;
  job.colour = std::string(row.model) == "C750MF";
  job.name = std::string("securitypkg-") + againstgdi::NameOf(row.language) + "-" + row.model;
  job.modules = {"VZSPQX64.dll"};
  job.prepare = prepare ? prepare : [&] { StoreSecurityWatermark(row.choice); };
  job.documentEvents = true;
  if (row.raster) job.setup = {{"PdlMode", "1"}};
  if (row.raster) job.name += "-raster";
  againstgdi::Printed printed;
  againstgdi::Print([](const GDIINFO& gi, ULONG) { return Pages(gi); }, job, &printed);
  if (::testing::Test::HasFatalFailure()) return;
  ASSERT_EQ(printed.pages.size(), 2u);
  // The reference: the lattice over the printable area on every page, over the page's content.
  const GDIINFO& gi = printed.result.gdiInfo;
  const RECT area{0, 0, LONG(gi.ulHorzRes), LONG(gi.ulVertRes)};
  const std::vector<RECT> squares = CSecurityPkg::Lattice(area, int32_t(gi.ulLogPixelsY), row.choice.shading);
  ASSERT_GT(squares.size(), 100u);
  if (row.choice.on)
    for (printhost::Page& page : printed.document.pages)
      for (const RECT& s : squares) {
        printhost::FillRectangle square;
        square.rect = {s.left, s.top, s.right, s.bottom};
        square.fill = printhost::Fill::Solid(row.choice.colour);
        page.commands.push_back(square);
      }
  if (row.choice.on && !row.choice.line.empty()) {
    // The line as the engine places it: its text's outline centred on the page, 72 points high.
    const securitytext::Outline outline = securitytext::TextOutline(row.choice.line, "Liberation Sans", 0);
    const POINT centre{area.right / 2, area.bottom / 2};
    const std::vector<uint8_t> data =
        securitytext::PlacedPath(outline, 72, int32_t(gi.ulLogPixelsY), row.choice.angle, centre);
    ASSERT_FALSE(data.empty());
    printhost::Shape text;
    text.fill = printhost::Fill::Solid(row.choice.colour);
    RECT box{area.right, area.bottom, 0, 0};
    for (size_t at = 0; at + sizeof(PathBlockHead) <= data.size();) {
      PathBlockHead head{};
      std::memcpy(&head, data.data() + at, sizeof head);
      at += sizeof head;
      printhost::Figure figure;
      for (uint32_t k = 0; k < head.count; ++k, at += 8) {
        int32_t p[2] = {};
        std::memcpy(p, data.data() + at, sizeof p);
        box = {std::min<LONG>(box.left, p[0]), std::min<LONG>(box.top, p[1]), std::max<LONG>(box.right, p[0]),
               std::max<LONG>(box.bottom, p[1])};
        if (k == 0) figure.start = {p[0], p[1]};
        else figure.LineTo(p[0], p[1]);
      }
      text.figures.push_back(figure.Close());
    }
    const double dpi = gi.ulLogPixelsY;
    EXPECT_NEAR((box.left + box.right) / 2.0, centre.x, 0.1 * dpi);
    EXPECT_NEAR((box.top + box.bottom) / 2.0, centre.y, 0.1 * dpi);
    for (printhost::Page& page : printed.document.pages) page.commands.push_back(text);
    // A level line's capitals of 72 points are about two thirds of an inch high, and on the
    // rendered page its box is mostly ink, where the lattice alone inks a sixteenth; ink of any
    // colour darkens at least one channel of the white paper.
    if (row.choice.angle == 0) {
      EXPECT_GT(box.bottom - box.top, 0.55 * dpi);
      EXPECT_LT(box.bottom - box.top, 0.85 * dpi);
      for (const printhost::RgbImage& page : printed.pages) {
        const double k = double(job.dpi) / dpi;
        int dark = 0, all = 0;
        for (int y = int(box.top * k); y < int(box.bottom * k) && y < page.height; ++y)
          for (int x = int(box.left * k); x < int(box.right * k) && x < page.width; ++x, ++all) {
            const uint8_t* rgb = &page.pixels[size_t(y * page.width + x) * 3];
            dark += std::min({rgb[0], rgb[1], rgb[2]}) < 128 ? 1 : 0;
          }
        ASSERT_GT(all, 0);
        EXPECT_GT(double(dark) / all, 0.25) << dark << " of " << all;
      }
    }
  }
  againstgdi::ExpectLikeGdi(printed, againstgdi::Tolerance{4, 64, 0.01, 0.6});
}

TEST(SecurityPkgPrint, TheVisiblePartPrintsInEveryLanguage) {
  InitLibraryCacheLock();
  platform::SetUserLangId(0x409);
  const Row rows[] = {
      {againstgdi::Language::kPdf, "M420DN", {RGB(0, 0, 0), 1, true}},
      {againstgdi::Language::kZpdl, "C750MF", {RGB(255, 0, 0), 2, true}},
      {againstgdi::Language::kPclXl, "C750MF", {RGB(0, 0, 255), 0, true}},
      {againstgdi::Language::kPcl5e, "M420DN", {RGB(0, 0, 0), 1, true}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(againstgdi::NameOf(row.language));
    PrintAndCompare(row);
  }
}

// A text entry's line prints over its pattern, where and as large as the entry says, in PDF
// and ZPDL (both read by Ghostscript): the pattern's fill and the line's fill of one page end
// both reach the page, in the entry's colour. In raster mode the package draws into the page
// bitmap, which must still hold its drawing when the page goes out as an image.
TEST(SecurityPkgPrint, AWatermarksTextLinePrints) {
  InitLibraryCacheLock();
  platform::SetUserLangId(0x409);
  const Row rows[] = {
      {againstgdi::Language::kPdf, "C750MF", {RGB(255, 0, 0), 1, true, u"SECRET"}},
      {againstgdi::Language::kZpdl, "M420DN", {RGB(0, 0, 0), 0, true, u"SECRET"}},
      {againstgdi::Language::kZpdl, "M420DN", {RGB(0, 0, 0), 0, true, u"SECRET"}, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(againstgdi::NameOf(row.language)) + (row.raster ? " in raster mode" : ""));
    PrintAndCompare(row);
  }
}

// With the record off the pages carry only their content.
TEST(SecurityPkgPrint, ARecordSwitchedOffPrintsNothing) {
  InitLibraryCacheLock();
  platform::SetUserLangId(0x409);
  PrintAndCompare({againstgdi::Language::kPcl5e, "M420DN", {RGB(0, 0, 0), 2, false}});
}

// A security watermark added on the module's page of the printer's sheet, as a user adds one
// (chosen with it, kept by OK), prints with the defaults of a new entry: black, shading 1, its
// first line "Undefined" at 30 degrees.
TEST(SecurityPkgPrint, AWatermarkAddedOnItsPagePrints) {
  InitLibraryCacheLock();
  platform::SetUserLangId(0x409);
  std::string why, failures;
  const Row row{againstgdi::Language::kPclXl, "M420DN", {RGB(0, 0, 0), 1, true, u"Undefined", 30}};
  PrintAndCompare(row, [&] {
    sheetdriver::SheetRequest request;
    request.printer = u"Office";
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(request, [&](sheetdriver::Driver& d) {
      if (!d.Page(u"Security Watermark")) return;
      d.OnNextDialog([](sheetdriver::Driver& dialog) {
        dialog.Type(CSecurityWmarkPropertiesDlg::kName, u"Made here");
        dialog.Ok();
      });
      d.Click(ApiCtrlSetSecurityPkg::kAdd);
      d.Ok();
    });
    why = r.why;
    failures = r.failures;
  });
  EXPECT_EQ(why, "");
  EXPECT_EQ(failures, "");
}

// An ID-tracking definition added and chosen on the page (the package on in its ID-tracking
// mode) draws no security watermark over the pages, though the document's record still names
// the stored watermark: the tracking pattern is the outside engine's.
TEST(SecurityPkgPrint, AnIDTrackingChosenOnThePageDrawsNoWatermark) {
  InitLibraryCacheLock();
  platform::SetUserLangId(0x409);
  std::string why, failures, mode;
  const Row row{againstgdi::Language::kPclXl, "M420DN", {RGB(0, 0, 0), 1, false}};
  PrintAndCompare(row, [&] {
    // A stored watermark, which the record goes on naming.
    StoreSecurityWatermark({RGB(0, 0, 0), 1, false});
    sheetdriver::SheetRequest request;
    request.printer = u"Office";
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(request, [&](sheetdriver::Driver& d) {
      if (!d.Page(u"Security Watermark")) return;
      d.Click(ApiCtrlSetSecurityPkg::kTrackingCaption);
      d.OnNextDialog([](sheetdriver::Driver& dialog) {
        dialog.Type(CSecurityIDTrackPropertiesDlg::kName, u"Desk");
        dialog.Click(CSecurityIDTrackPropertiesDlg::kOk);
      });
      d.Click(ApiCtrlSetSecurityPkg::kAdd);
      mode = std::to_string(d.Checked(ApiCtrlSetSecurityPkg::kOn)) + " " +
             std::to_string(d.Checked(ApiCtrlSetSecurityPkg::kTrackingCaption));
      d.Ok();
    });
    why = r.why;
    failures = r.failures;
  });
  EXPECT_EQ(why, "");
  EXPECT_EQ(failures, "");
  EXPECT_EQ(mode, "1 1") << "on, in the ID-tracking mode";
}

}  // namespace
