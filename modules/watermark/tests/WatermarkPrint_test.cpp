// A watermark chosen in the printer's stored settings printed through the whole driver in every
// output language: the job loads the plug-in from its module record, the user-interface library
// sends the text's outline ahead of the job, and the plug-in draws it through the language's
// module on the pages the record names. Each page is rendered by a reader we did not write
// where one exists (Ghostscript for PDF and ZPDL) and by the project's PCL XL and PCL5e readers,
// and compared with the platform GDI's rendering of the same page with the watermark drawn
// where the settings put it; pages the record does not name carry none.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "AgainstGdi.h"
#include "Document.h"
#include "fsmain/DriverSettingsLayout.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/PrinterData.h"
#include "record/WatermarkBlock.h"
#include "win/spooler.h"
#include "dialog/WatermarkPropertiesDlg.h"
#include "preview/DrawPreview.h"
#include "printerdata/WatermarkList.h"
#include "sheetdriver.h"
#include "tab/WatermarkTab.h"

namespace wb = watermarkblock;

namespace {

constexpr char16_t kText[] = u"DRAFT";
constexpr char kFace[] = "Liberation Sans";
constexpr int16_t kPoints = 96;

struct Watermark {
  int32_t selection;
  const char* list;
  int16_t angle;
  COLORREF colour;
  std::vector<bool> pages;  // which of the three pages carry it
  int32_t x = 0, y = 0;     // offsets of an entry not centred, per cent of the printable area
};

// The watermark stored in the printer's DEVMODE (its default and the user's own) as the
// Watermark tab stores it.
void StoreWatermark(const Watermark& w) {
  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
  auto* record = reinterpret_cast<uint8_t*>(pd.FindDevModeRecord(wb::kId, wb::kSubId));
  ASSERT_NE(record, nullptr) << "the printer data prepared the plug-in's record";
  WriteField(record, wb::Enabled, 1);
  WriteField(record, wb::PageSelection, w.selection);
  std::strncpy(FieldText(record, wb::PageRange), w.list, sizeof(decltype(wb::PageRange)::type));
  std::memcpy(FieldBytes(record, wb::Text), kText, sizeof kText);
  std::strcpy(FieldText(record, wb::FaceName), kFace);
  WriteField(record, wb::Colour, w.colour);
  WriteField(record, wb::FontSize, kPoints);
  WriteField(record, wb::Angle, w.angle);
  WriteField(record, wb::TextCount, 1);
  WriteField(record, wb::Centred, 1);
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

// Three pages, each with a bar of its own, so that a watermark on the wrong page shows.
printhost::Document Pages(const GDIINFO& gi) {
  printhost::Document document;
  document.name = u"Watermarked";
  const LONG dpi = LONG(gi.ulLogPixelsY);
  for (int i = 0; i < 3; ++i) {
    printhost::Page page;
    printhost::FillRectangle bar;
    bar.rect = {dpi / 2, dpi / 2 + i * dpi / 2, 2 * dpi, dpi + i * dpi / 2};
    bar.fill = printhost::Fill::Solid(RGB(0, 0, 0));
    page.commands.push_back(bar);
    document.pages.push_back(page);
  }
  return document;
}

// The text's outline as the user-interface library makes it: the platform GDI's path of the text
// drawn at (0, 0) in a 500-unit-high font, flattened, about the centre of the text's extent.
struct Outline {
  std::vector<POINT> points;
  std::vector<BYTE> types;
};
Outline TextOutline() {
  Outline o;
  HDC dc = CreateCompatibleDC(nullptr);
  const std::u16string face(kFace, kFace + std::strlen(kFace));
  HFONT font = CreateFontW(500, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_ONLY_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0, face.c_str());
  HGDIOBJ old = SelectObject(dc, font);
  SIZE extent{};
  const int n = int(std::char_traits<char16_t>::length(kText));
  GetTextExtentPoint32W(dc, kText, n, &extent);
  SetBkMode(dc, TRANSPARENT);
  BeginPath(dc);
  TextOutW(dc, 0, 0, kText, n);
  EndPath(dc);
  FlattenPath(dc);
  const int count = GetPath(dc, nullptr, nullptr, 0);
  if (count > 0) {
    o.points.resize(size_t(count));
    o.types.resize(size_t(count));
    GetPath(dc, o.points.data(), o.types.data(), count);
  }
  for (POINT& p : o.points) p.x -= extent.cx / 2, p.y -= extent.cy / 2;
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);
  return o;
}

// The watermark as the settings place it: centred on the printable area, scaled from the
// outline's 500 units to the size at the printer's resolution, turned counterclockwise by the
// angle on the page.
printhost::Shape ExpectedWatermark(const Outline& o, const GDIINFO& gi, double angle, COLORREF colour, int32_t ox = 0,
                                   int32_t oy = 0) {
  const double k = (kPoints * double(gi.ulLogPixelsY) / 72) / 500;
  const double a = angle * 3.141592653589793 / 180, c = std::cos(a), s = std::sin(a);
  const double cx = gi.ulHorzRes * (50 + ox) / 100.0, cy = gi.ulVertRes * (50 + oy) / 100.0;
  printhost::Shape shape;
  shape.fill = printhost::Fill::Solid(colour);
  printhost::Figure figure;
  bool open = false;
  for (size_t i = 0; i < o.points.size(); ++i) {
    const double x = o.points[i].x, y = o.points[i].y;
    const LONG px = LONG(std::lround(cx + k * (x * c + y * s))), py = LONG(std::lround(cy + k * (-x * s + y * c)));
    if (!open) {
      figure = printhost::Figure{};
      figure.start = {px, py};
      open = true;
    } else {
      figure.LineTo(px, py);
    }
    if (o.types[i] & PT_CLOSEFIGURE) {
      shape.figures.push_back(figure.Close());
      open = false;
    }
  }
  return shape;
}

struct Row {
  againstgdi::Language language;
  const char* model;
  Watermark watermark;
  // The colour GDI fills the reference with: the screened fill of a PDF job (every other dot of
  // the colour) looks, over a block, like the mean of the colour and the white paper.
  COLORREF reference;
  // The renderings' resolution: the screen's dots are 1/200 inch, which a coarser rendering
  // samples into stripes.
  int dpi;
  // How the watermark comes to the printer's settings: stored as the Watermark page stores it,
  // unless a user makes it on the page.
  std::function<void()> prepare = {};
};

void PrintAndCompare(const Row& row, const std::function<void(const againstgdi::Printed&)>& also = {}) {
  againstgdi::Job job;
  job.language = row.language;
  job.model = row.model;
  job.dpi = row.dpi;
  job.colour = std::string(row.model) == "C750MF";
  job.name = std::string("watermark-") + againstgdi::NameOf(row.language) + "-" + row.model;
  job.modules = {"VZWMQX64.dll"};
  job.prepare = row.prepare ? row.prepare : std::function<void()>([&] { StoreWatermark(row.watermark); });
  job.documentEvents = true;
  // A sheet's pages take their templates from the resource module.
  if (row.prepare) job.extraFiles = {std::string(ZO_STANDIN_DIR) + "/VZRcQX64.dll"};
  againstgdi::Printed printed;
  againstgdi::Print([](const GDIINFO& gi, ULONG) { return Pages(gi); }, job, &printed);
  if (::testing::Test::HasFatalFailure()) return;
  ASSERT_EQ(printed.pages.size(), 3u);
  if (row.language == againstgdi::Language::kZpdl) {
    // Each line of the watermark is a feature of the document, once for each page it names.
    std::ifstream in(printed.jobFile, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t features = 0;
    for (size_t at = bytes.find("%%BeginFeature: Watermark\n"); at != std::string::npos;
         at = bytes.find("%%BeginFeature: Watermark\n", at + 1))
      ++features;
    EXPECT_EQ(features, size_t(std::count(row.watermark.pages.begin(), row.watermark.pages.end(), true)));
  }
  const Outline outline = TextOutline();
  ASSERT_GT(outline.points.size(), 20u) << "the face draws the text";
  // The reference: each named page with the watermark over its content.
  for (size_t i = 0; i < 3; ++i)
    if (row.watermark.pages[i])
      printed.document.pages[i].commands.push_back(
          ExpectedWatermark(outline, printed.result.gdiInfo, row.watermark.angle, row.reference, row.watermark.x,
                            row.watermark.y));
  // The watermark's strokes are a few blocks wide at 100 dpi in blocks of 4 pixels (at 200 dpi
  // in blocks of 8): a missing, misplaced or turned letter is off, and a watermark on a page the
  // record does not name is about 1 % of that page's blocks.
  againstgdi::ExpectLikeGdi(printed, againstgdi::Tolerance{uint32_t(row.dpi / 25), 64, 0.002, 0.6});
  if (also) also(printed);
}

// Where a colour's ink lies in a picture: its centre as a share of the area's width and
// height, and the angle of its long axis, counterclockwise on the y-down picture.
struct Ink {
  size_t count = 0;
  double x = 0, y = 0, angle = 0;
};
template <typename IsInk>
Ink InkOf(int width, int height, const RECT& area, IsInk isInk) {
  Ink ink;
  double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (isInk(x, y)) ++ink.count, sx += x, sy += y, sxx += double(x) * x, syy += double(y) * y, sxy += double(x) * y;
  if (ink.count == 0) return ink;
  const double n = double(ink.count), mx = sx / n, my = sy / n;
  const double cxx = sxx / n - mx * mx, cyy = syy / n - my * my, cxy = sxy / n - mx * my;
  ink.x = (mx - area.left) / double(area.right - area.left);
  ink.y = (my - area.top) / double(area.bottom - area.top);
  ink.angle = -0.5 * std::atan2(2 * cxy, cxx - cyy) * 180 / 3.141592653589793;
  return ink;
}

TEST(WatermarkPrint, TheNamedPagesCarryTheWatermarkInEveryLanguage) {
  platform::SetUserLangId(0x409);
  const Row rows[] = {
      {againstgdi::Language::kPdf, "M420DN", {wb::kOnSpecifiedPages, "1,3", 30, RGB(0, 0, 0), {true, false, true}},
       RGB(128, 128, 128), 200},
      {againstgdi::Language::kZpdl, "C750MF", {wb::kFirstPageOnly, "", 0, RGB(0, 0, 0), {true, false, false}},
       RGB(0, 0, 0), 100},
      {againstgdi::Language::kPclXl, "C750MF", {wb::kAllPages, "", 45, RGB(255, 0, 0), {true, true, true}},
       RGB(255, 0, 0), 100},
      {againstgdi::Language::kPcl5e, "M420DN", {wb::kAllButFirstPage, "", 90, RGB(0, 0, 0), {false, true, true}},
       RGB(0, 0, 0), 100},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(againstgdi::NameOf(row.language));
    PrintAndCompare(row);
  }
}

// A watermark a user makes on the Watermark page, for the first page only, printed: the sheet's
// OK stores it and the job draws it where the settings put it, in the new entry's colour: black
// where the model prints colour, the middle grey (0x4D4D4D) on a monochrome model, which the
// PCL5e job fills with a downloaded pattern of that grey's share of dots.
TEST(WatermarkPrint, AWatermarkMadeOnThePagePrints) {
  platform::SetUserLangId(0x409);
  using Tab = CApiControlSetWatermark;
  using Dlg = CWatermarkPropertiesDlg;
  const struct {
    againstgdi::Language language;
    const char* model;
    COLORREF colour;
  } cases[] = {
      {againstgdi::Language::kZpdl, "C750MF", RGB(0, 0, 0)},
      {againstgdi::Language::kPcl5e, "M420DN", RGB(0x4D, 0x4D, 0x4D)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    std::string failures, why;
    Row row{c.language, c.model, {wb::kFirstPageOnly, "", 0, c.colour, {true, false, false}}, c.colour, 100};
    row.prepare = [&] {
      sheetdriver::SheetRequest request;
      request.printer = u"Office";
      const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(request, [&](sheetdriver::Driver& d) {
        if (!d.Page(u"Watermark")) return;
        d.OnNextDialog([&](sheetdriver::Driver& dlg) {
          dlg.Type(Dlg::kName, u"Made here");
          dlg.Type(Dlg::kText, kText);
          dlg.Type(Dlg::kSize, u"96");
          dlg.SelectText(Dlg::kFace, u"Liberation Sans");
          dlg.Click(Dlg::kGivenAngle);
          dlg.Type(Dlg::kAngle, u"0");
          dlg.Ok();
        });
        d.Click(Tab::kAdd);
        d.Click(Tab::kFirstPage);
        d.Ok();
      });
      why = r.why;
      failures = r.failures;
    };
    PrintAndCompare(row);
    EXPECT_EQ(why, "");
    EXPECT_EQ(failures, "");
  }
}

// An entry edited on the page (face, colour, angle and place chosen in the dialog's Edit) prints
// as chosen, and the preview shows it where the printed page has it: the centre of the text's
// ink within 2 per cent of the page's width and height and its long axis within 2 degrees.
TEST(WatermarkPrint, AnEditedWatermarkPrintsWhereThePreviewShowsIt) {
  platform::SetUserLangId(0x409);
  using Tab = CApiControlSetWatermark;
  using Dlg = CWatermarkPropertiesDlg;
  constexpr int kAngle = 30, kX = 12, kY = -15;
  std::string failures, why;
  Row row{againstgdi::Language::kPclXl, "C750MF",
          {wb::kFirstPageOnly, "", kAngle, RGB(255, 0, 0), {true, false, false}, kX, kY}, RGB(255, 0, 0), 100};
  row.prepare = [&] {
    sheetdriver::SheetRequest request;
    request.printer = u"Office";
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(request, [&](sheetdriver::Driver& d) {
      if (!d.Page(u"Watermark")) return;
      d.OnNextDialog([&](sheetdriver::Driver& dlg) {
        dlg.Type(Dlg::kName, u"Edited");
        dlg.Type(Dlg::kText, kText);
        dlg.Ok();
      });
      d.Click(Tab::kAdd);
      d.OnNextDialog([&](sheetdriver::Driver& dlg) {
        dlg.Type(Dlg::kSize, u"96");
        dlg.SelectText(Dlg::kFace, u"Liberation Sans");
        dlg.SelectText(Dlg::kColour, u"Red");
        dlg.Click(Dlg::kGivenAngle);
        dlg.Type(Dlg::kAngle, std::u16string(u"30"));
        dlg.Click(Dlg::kOffsets);
        dlg.Type(Dlg::kX, u"12");
        dlg.Type(Dlg::kY, u"-15");
        dlg.Ok();
      });
      d.Click(Tab::kEdit);
      d.Click(Tab::kFirstPage);
      d.Ok();
    });
    why = r.why;
    failures = r.failures;
  };
  PrintAndCompare(row, [&](const againstgdi::Printed& printed) {
    const printhost::RgbImage& page = printed.pages[0];
    const int w = int(page.width), h = int(page.height);
    const Ink printedInk = InkOf(w, h, RECT{0, 0, w, h}, [&](int x, int y) {
      const uint8_t* p = &page.pixels[(size_t(y) * size_t(w) + size_t(x)) * 3];
      return p[0] > 180 && p[1] < 110 && p[2] < 110;
    });
    ASSERT_GT(printedInk.count, 100u);
    // The preview of the same entry on the same printer, as the page paints it.
    CPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
    WatermarkRecord entry{};
    std::memcpy(entry.szText, kText, sizeof kText);
    std::strcpy(entry.szFace, kFace);
    entry.crColor = RGB(255, 0, 0);
    entry.nSize = kPoints;
    entry.nAngle = kAngle;
    entry.nOffsetX = kX, entry.nOffsetY = kY;
    entry.nLines = 1;
    constexpr int kW = 400, kH = 500;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    EditState().editing = false;
    CDrawPreview painter(nullptr, pd.GetDriverSettings(), nullptr, &pd, pd.GetDevMode(), &entry, 1);
    painter.DrawPreview(memory, screen, kW, kH);
    const Ink shown = InkOf(kW, kH, painter.GetFirstPageRect(),
                            [&](int x, int y) { return GetPixel(memory, x, y) == RGB(255, 0, 0); });
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    ASSERT_GT(shown.count, 50u);
    EXPECT_NEAR(shown.x, printedInk.x, 0.02);
    EXPECT_NEAR(shown.y, printedInk.y, 0.02);
    EXPECT_NEAR(shown.angle, printedInk.angle, 2.0);
    EXPECT_NEAR(printedInk.angle, kAngle, 3.0);
  });
  EXPECT_EQ(why, "");
  EXPECT_EQ(failures, "");
}

}  // namespace

namespace {

// The Plug-ins tab's watermark button (control 5057) on the page that holds the tab's line
// above its buttons (5139).
HWND WatermarkButton(sheetdriver::Driver& d) {
  HWND line = d.Control(5139);
  return line ? GetDlgItem(GetParent(line), 5057) : nullptr;
}

}  // namespace

// A watermark a user makes through the Plug-ins tab's watermark button (the Watermark page in
// the plug-in host, OK there and then in the sheet) prints as one made on the page itself.
TEST(WatermarkPrint, AWatermarkMadeThroughThePlugInsTabPrints) {
  platform::SetUserLangId(0x409);
  using Tab = CApiControlSetWatermark;
  using Dlg = CWatermarkPropertiesDlg;
  std::string failures, why;
  Row row{againstgdi::Language::kZpdl, "C750MF", {wb::kFirstPageOnly, "", 0, RGB(0, 0, 0), {true, false, false}},
          RGB(0, 0, 0), 100};
  row.prepare = [&] {
    sheetdriver::SheetRequest request;
    request.printer = u"Office";
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(request, [&](sheetdriver::Driver& d) {
      if (!d.Page(u"Plug-ins")) return;
      HWND button = WatermarkButton(d);
      if (!button) return;
      d.OnNextDialog([&](sheetdriver::Driver& host) {
        host.OnNextDialog([&](sheetdriver::Driver& dlg) {
          dlg.Type(Dlg::kName, u"Made here");
          dlg.Type(Dlg::kText, kText);
          dlg.Type(Dlg::kSize, u"96");
          dlg.SelectText(Dlg::kFace, u"Liberation Sans");
          dlg.Click(Dlg::kGivenAngle);
          dlg.Type(Dlg::kAngle, u"0");
          dlg.Ok();
        });
        host.Click(Tab::kAdd);
        host.Click(Tab::kFirstPage);
        host.Ok();
      });
      platform::UserClick(button);
      d.Ok();
    });
    why = r.why;
    failures = r.failures;
  };
  PrintAndCompare(row);
  EXPECT_EQ(why, "");
  EXPECT_EQ(failures, "");
}
