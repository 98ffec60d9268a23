// A poster chosen in the printer's stored settings, as the Layout tab stores it (the record's
// grid and the driver settings' poster flag), printed through the whole driver: the job loads
// the plug-in from its module record, the replay prints the page once per tile, and each sheet
// shows its part of the enlarged page inside the tile frame, with the frame's outline as crop
// marks and the assembly numbers beside the edges it shares. Each sheet is rendered by a reader
// we did not write where one exists (Ghostscript for PDF) or by the project's PCL XL reader,
// and compared with the platform GDI's rendering of the page cut the same way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "AgainstGdi.h"
#include "Document.h"
#include "dialogs/AdvPosterDlg.h"
#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModel.h"
#include "platform/settings.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/PrinterData.h"
#include "sheetdriver.h"
#include "tab/PosterTab.h"
#include "win/spooler.h"

namespace pb = posterblock;
namespace sm = settingsmodel;

namespace {

struct Poster {
  uint16_t format;  // posterblock::kPosterPages, kProofSheet or kPosterAndProof
  uint32_t n;
  uint32_t overlap;      // thousandths of an inch, 0: the tiles abut
  const char* list;      // null: every tile
  std::vector<uint32_t> tiles;  // the tile numbers printed, in order
};

void StorePoster(const Poster& p) {
  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
  auto* record = reinterpret_cast<uint8_t*>(pd.FindDevModeRecord(pb::kId, 0));
  ASSERT_NE(record, nullptr) << "the printer data prepared the plug-in's record";
  sm::SetPosterGrid(record, (p.n << 16) | p.n, p.n * p.n);
  sm::SetPosterOn(pd.GetDriverSettings(), true);
  sm::SetPosterOverlap(record, p.overlap ? 1 : 0);
  sm::SetPosterOverlapSize(record, p.overlap);
  sm::SetPosterCropMarks(record, 1);
  sm::SetPosterAssemblyMarks(record, 1);
  sm::SetPosterFormat(record, p.format);
  WriteField(record, pb::PrintRange, p.list ? pb::kListedTiles : pb::kAllTiles);
  if (p.list) std::strncpy(FieldText(record, pb::PageList), p.list, 259);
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

// One page: a bar in each quarter, each at its own place, and a frame a little inside the
// printable area (so that it does not cover the crop marks), so a tile showing the wrong part
// of the page, or the right part moved, shows.
std::vector<RECTL> Bars(const GDIINFO& gi) {
  const LONG w = LONG(gi.ulHorzRes), h = LONG(gi.ulVertRes), d = LONG(gi.ulLogPixelsY);
  return {{d / 2, d / 2, w / 2 - d, d}, {w / 2 + d, h / 4, w - d / 2, h / 4 + d},
          {d, h / 2 + d / 2, d * 2, h - d}, {w / 2 + d / 3, h - 2 * d, w - d, h - d - d / 2},
          {d / 4, d / 4, w - d / 4, d / 3}, {d / 4, h - d / 3, w - d / 4, h - d / 4}, {d / 4, d / 4, d / 3, h - d / 4},
          {w - d / 3, d / 4, w - d / 4, h - d / 4}};
}

printhost::Document OnePage(const GDIINFO& gi) {
  printhost::Document document;
  document.name = u"Poster";
  printhost::Page page;
  for (const RECTL& r : Bars(gi)) {
    printhost::FillRectangle bar;
    bar.rect = r;
    bar.fill = printhost::Fill::Solid(RGB(0, 0, 0));
    page.commands.push_back(bar);
  }
  document.pages.push_back(page);
  return document;
}

// The label glyph's larger side as the platform GDI measures the digit 0 in Arial 11 points at
// the printer's resolution: the margin of the frame is twice it.
LONG LabelGlyph(LONG dpi) {
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT font = CreateFontW(-MulDiv(11, dpi, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                           OUT_TT_ONLY_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0, u"Arial");
  HGDIOBJ old = SelectObject(dc, font);
  GLYPHMETRICS gm{};
  const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
  const DWORD r = GetGlyphOutlineW(dc, u'0', GGO_BITMAP, &gm, 0, nullptr, &identity);
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);
  return r == GDI_ERROR ? 0 : LONG(std::max(gm.gmBlackBoxX, gm.gmBlackBoxY));
}

struct Cut {
  RECTL frame;
  double scale;
  LONG originX, originY;
};

// Tile t of the poster as the page is cut: the frame inside the margin, the page enlarged to
// fill the N x N frames less the overlaps, centred, and moved by the tiles before it.
Cut CutOf(const GDIINFO& gi, const Poster& p, uint32_t t) {
  const LONG w = LONG(gi.ulHorzRes), h = LONG(gi.ulVertRes), m = 2 * LabelGlyph(LONG(gi.ulLogPixelsX));
  const LONG n = LONG(p.n), fw = w - 2 * m, fh = h - 2 * m;
  const LONG ov = LONG(p.overlap * gi.ulLogPixelsY / 1000);
  const double wt = fw * n - ov * (n - 1), ht = fh * n - ov * (n - 1);
  const double s = std::min(wt / (double(w) * n), ht / (double(h) * n));
  const LONG cx = LONG((wt - s * w * n) / 2), cy = LONG((ht - s * h * n) / 2);
  const LONG c = LONG((t - 1) % p.n), r = LONG((t - 1) / p.n);
  return Cut{{m, m, w - m, h - m}, s * n, m - c * (fw - ov) + cx, m - r * (fh - ov) + cy};
}

// What sheet t shows: under the frame's clip, each bar enlarged and moved as the cut says,
// then the frame's outline.
printhost::Page ExpectedSheet(const GDIINFO& gi, const Poster& p, uint32_t t) {
  const Cut cut = CutOf(gi, p, t);
  printhost::Page page;
  printhost::SetClip clip;
  clip.rects = {cut.frame};
  page.commands.push_back(clip);
  for (const RECTL& r : Bars(gi)) {
    printhost::FillRectangle bar;
    bar.rect = {LONG(std::lround(r.left * cut.scale)) + cut.originX, LONG(std::lround(r.top * cut.scale)) + cut.originY,
                LONG(std::lround(r.right * cut.scale)) + cut.originX,
                LONG(std::lround(r.bottom * cut.scale)) + cut.originY};
    bar.fill = printhost::Fill::Solid(RGB(0, 0, 0));
    page.commands.push_back(bar);
  }
  page.commands.push_back(printhost::SetClip{});
  const RECTL f = cut.frame;
  for (const auto& [a, b] : {std::pair{POINTL{f.left, f.top}, POINTL{f.right, f.top}},
                             std::pair{POINTL{f.right, f.bottom}, POINTL{f.right, f.top}},
                             std::pair{POINTL{f.right, f.bottom}, POINTL{f.left, f.bottom}},
                             std::pair{POINTL{f.left, f.top}, POINTL{f.left, f.bottom}}}) {
    printhost::Line line;
    line.from = a;
    line.to = b;
    page.commands.push_back(line);
  }
  return page;
}

// Red pixels (the labels' colour) in the margin strip beside each edge of the frame: top,
// right, bottom, left.
std::vector<bool> RedBesideEdges(const printhost::RgbImage& image, const RECTL& frame, const GDIINFO& gi, int dpi) {
  const double k = dpi / double(gi.ulLogPixelsX ? gi.ulLogPixelsX : 600);
  const LONG ox = gi.ptlPhysOffset.x, oy = gi.ptlPhysOffset.y;
  auto red = [&](LONG x0, LONG y0, LONG x1, LONG y1) {
    for (int y = int((y0 + oy) * k); y < int((y1 + oy) * k); ++y)
      for (int x = int((x0 + ox) * k); x < int((x1 + ox) * k); ++x) {
        if (x < 0 || y < 0 || x >= image.width || y >= image.height) continue;
        const uint8_t* px = &image.pixels[(size_t(y) * image.width + x) * 3];
        if (px[0] > 160 && px[1] < 110 && px[2] < 110) return true;
      }
    return false;
  };
  const LONG m = frame.left;
  return {red(frame.left, 0, frame.right, frame.top), red(frame.right, frame.top, frame.right + m, frame.bottom),
          red(frame.left, frame.bottom, frame.right, frame.bottom + m), red(0, frame.top, frame.left, frame.bottom)};
}

struct Row {
  againstgdi::Language language;
  const char* model;
  Poster poster;
  // How the poster is chosen; null: stored in the printer's settings as the Layout tab stores it.
  std::function<void()> choose = nullptr;
  // The sheet's tabs take their templates and texts from the resource module, installed with
  // the driver.
  bool resources = false;
};

void PrintAndCompare(const Row& row) {
  againstgdi::Job job;
  job.language = row.language;
  job.model = row.model;
  job.colour = std::string(row.model) == "C750MF";
  job.name = std::string("poster-") + againstgdi::NameOf(row.language) + "-" + row.model;
  job.modules = {"VZPOQX64.dll"};
  if (row.resources) job.extraFiles = {std::string(ZO_STANDIN_DIR) + "/VZRcQX64.dll"};
  const bool proof = row.poster.format != pb::kPosterPages;
  job.sheets = row.poster.tiles.size() + (proof ? 1 : 0);
  job.prepare = [&] { row.choose ? row.choose() : StorePoster(row.poster); };
  againstgdi::Printed printed;
  againstgdi::Print([](const GDIINFO& gi, ULONG) { return OnePage(gi); }, job, &printed);
  if (::testing::Test::HasFatalFailure()) return;
  const GDIINFO& gi = printed.result.gdiInfo;
  ASSERT_EQ(printed.pages.size(), job.sheets) << "one sheet per printed tile, the proof sheet first";
  if (proof) {
    // The proof sheet: the N x N tiles side by side, each cell with ink of its own part.
    const printhost::RgbImage& sheet = printed.pages.front();
    const int n = int(row.poster.n);
    for (int cell = 0; cell < n * n; ++cell) {
      int dark = 0;
      const int x0 = sheet.width * (cell % n) / n, x1 = sheet.width * (cell % n + 1) / n;
      const int y0 = sheet.height * (cell / n) / n, y1 = sheet.height * (cell / n + 1) / n;
      for (int y = y0 + 4; y < y1 - 4; ++y)
        for (int x = x0 + 4; x < x1 - 4; ++x) dark += sheet.pixels[(size_t(y) * sheet.width + x) * 3] < 96;
      EXPECT_GT(dark, (x1 - x0) * (y1 - y0) / 50) << "cell " << cell << " of the proof sheet";
    }
    printed.pages.erase(printed.pages.begin());
  }
  ASSERT_GT(LabelGlyph(LONG(gi.ulLogPixelsX)), 0);
  printhost::Document expected;
  for (uint32_t t : row.poster.tiles) expected.pages.push_back(ExpectedSheet(gi, row.poster, t));
  printed.document = expected;
  // The labels are left to the colour check below: on GDI's side they are not drawn, and
  // they are a few blocks of a sheet.
  againstgdi::ExpectLikeGdi(printed, againstgdi::Tolerance{8, 64, 0.004, 0.6});
  if (!job.colour) return;
  const uint32_t n = row.poster.n;
  for (size_t i = 0; i < row.poster.tiles.size(); ++i) {
    const uint32_t t = row.poster.tiles[i], c = (t - 1) % n, r = (t - 1) / n;
    const std::vector<bool> sides = {r > 0, c < n - 1, r < n - 1, c > 0};
    EXPECT_EQ(RedBesideEdges(printed.pages[i], CutOf(gi, row.poster, t).frame, gi, job.dpi), sides)
        << "tile " << t << ": a label beside each edge shared with a neighbour";
  }
}

TEST(PosterPrint, EachSheetShowsItsTileOfTheEnlargedPage) {
  platform::SetUserLangId(0x409);
  const Row rows[] = {
      {againstgdi::Language::kPdf, "M420DN", {pb::kPosterAndProof, 2, 250, nullptr, {1, 2, 3, 4}}},
      {againstgdi::Language::kPclXl, "C750MF", {pb::kPosterPages, 3, 0, "2,4-5,9", {2, 4, 5, 9}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(againstgdi::NameOf(row.language));
    PrintAndCompare(row);
  }
}

// A poster chosen on the Poster page of the printer's preferences, with its marks from the
// advanced dialog, prints the sheets the page lists after the proof sheet.
TEST(PosterPrint, APosterChosenOnThePagePrints) {
  platform::SetUserLangId(0x409);
  const Row row{againstgdi::Language::kPdf, "M420DN", {pb::kPosterAndProof, 2, 0, "2-3", {2, 3}}, [] {
                  sheetdriver::SheetRequest request;
                  request.printer = u"Office";
                  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(request, [](sheetdriver::Driver& d) {
                    ASSERT_TRUE(d.Page(u"Poster"));
                    ASSERT_TRUE(d.Select(ApiControlSetPoster::kSizeList, 1));
                    d.Click(ApiControlSetPoster::kPosterAndProof);
                    d.Click(ApiControlSetPoster::kListedSheets);
                    d.Type(ApiControlSetPoster::kPageList, u"2-3");
                    d.OnNextDialog([](sheetdriver::Driver& dialog) {
                      dialog.Click(CAdvPosterDlg::kCropMarks);
                      dialog.Click(CAdvPosterDlg::kAssemblyMarks);
                      dialog.Ok();
                    });
                    d.Click(ApiControlSetPoster::kAdvanced);
                    d.Ok();
                  });
                  ASSERT_EQ(r.why, "");
                  EXPECT_EQ(r.failures, "");
                }};
  PrintAndCompare(row);
}

}  // namespace

namespace {

// The Plug-ins tab's button of a plug-in (the tab's one picture button when the printer has
// one plug-in module).
HWND OnlyPlugInButton(sheetdriver::Driver& d) {
  constexpr int kIntroText = 5139;
  HWND page = GetParent(d.Control(kIntroText));
  for (HWND child = page ? GetWindow(page, GW_CHILD) : nullptr; child; child = GetWindow(child, GW_HWNDNEXT))
    if ((GetWindowLongW(child, GWL_STYLE) & BS_BITMAP) && IsWindowVisible(child)) return child;
  return nullptr;
}

void ChooseOnSheet(const std::function<void(sheetdriver::Driver&)>& user) {
  sheetdriver::SheetRequest request;
  request.printer = u"Office";
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(request, user);
  ASSERT_EQ(r.why, "");
  EXPECT_EQ(r.failures, "");
}

// Both marks switched on in an advanced poster dialog (the Layout tab's and the module's share
// their ids).
void BothMarks(sheetdriver::Driver& dialog) {
  dialog.Click(CAdvPosterDlg::kCropMarks);
  dialog.Click(CAdvPosterDlg::kAssemblyMarks);
  dialog.Ok();
}

}  // namespace

// A poster chosen on the Layout tab (its switch, the 2 x 2 size and both marks of its poster
// options) prints in PCL5e, and one chosen through the Plug-ins tab's poster button (the Poster
// page in the plug-in host: 3 x 3, three listed sheets, both marks) prints in ZPDL, rendered by
// Ghostscript: each sheet its tile of the enlarged page.
TEST(PosterPrint, APosterChosenOnTheLayoutTabOrThroughThePlugInsTabPrints) {
  platform::SetUserLangId(0x409);
  constexpr int kLayoutPoster = 21507, kLayoutPosterSizes = 1954, kLayoutPosterOptions = 1339;
  const Row rows[] = {
      {againstgdi::Language::kPcl5e, "M420DN", {pb::kPosterPages, 2, 0, nullptr, {1, 2, 3, 4}}, [] {
         ChooseOnSheet([](sheetdriver::Driver& d) {
           ASSERT_TRUE(d.Page(u"Layout"));
           d.Click(kLayoutPoster);
           d.Select(kLayoutPosterSizes, 0);
           d.OnNextDialog(BothMarks);
           d.Click(kLayoutPosterOptions);
           d.Ok();
         });
       }, true},
      {againstgdi::Language::kZpdl, "C750MF", {pb::kPosterPages, 3, 0, "1,5,9", {1, 5, 9}}, [] {
         ChooseOnSheet([](sheetdriver::Driver& d) {
           ASSERT_TRUE(d.Page(u"Plug-ins"));
           HWND button = OnlyPlugInButton(d);
           ASSERT_NE(button, nullptr);
           d.OnNextDialog([](sheetdriver::Driver& host) {
             host.Select(ApiControlSetPoster::kSizeList, 2);
             host.Click(ApiControlSetPoster::kListedSheets);
             host.Type(ApiControlSetPoster::kPageList, u"1,5,9");
             host.OnNextDialog(BothMarks);
             host.Click(ApiControlSetPoster::kAdvanced);
             host.Ok();
           });
           platform::UserClick(button);
           d.Ok();
         });
       }, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(againstgdi::NameOf(row.language));
    PrintAndCompare(row);
  }
}

namespace {

// Where a colour lies on a picture: the cells of an n x n grid over box (left, top, right,
// bottom) that hold at least a few pixels the test takes for it.
using PixelTest = std::function<bool(int r, int g, int b)>;
std::vector<int> CellsWith(const std::function<void(int x, int y, int* r, int* g, int* b)>& pixel, RECT box, int n,
                           const PixelTest& is) {
  std::vector<int> count(size_t(n) * n, 0);
  const int w = box.right - box.left, h = box.bottom - box.top;
  for (int y = box.top; y < box.bottom; ++y)
    for (int x = box.left; x < box.right; ++x) {
      int r = 0, g = 0, b = 0;
      pixel(x, y, &r, &g, &b);
      if (!is(r, g, b)) continue;
      const int c = std::min(n - 1, (x - box.left) * n / w), row = std::min(n - 1, (y - box.top) * n / h);
      ++count[size_t(row) * n + c];
    }
  std::vector<int> cells;
  for (int i = 0; i < n * n; ++i)
    if (count[size_t(i)] >= 4) cells.push_back(i + 1);
  return cells;
}

bool IsRed(int r, int g, int b) { return r > 160 && g < 110 && b < 110; }
bool IsYellow(int r, int g, int b) { return r > 200 && g > 160 && b < 90; }

// The preview's picture of the Poster page: its pixels, and the box of the sample picture the
// preview cuts (everything that is not the preview's grey ground or its frame).
struct PreviewPicture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB
  RECT box{};
};

PreviewPicture TakePreview(sheetdriver::Driver& d) {
  PreviewPicture p;
  HWND preview = d.Control(ApiControlSetPoster::kPreview);
  if (!preview) return p;
  HBITMAP shot = platform::RenderWindow(d.Window());
  BITMAP info{};
  GetObjectW(shot, sizeof info, &info);
  RECT window{}, control{};
  GetWindowRect(d.Window(), &window);
  GetWindowRect(preview, &control);
  OffsetRect(&control, -window.left, -window.top);
  InflateRect(&control, -3, -3);  // inside the preview's frame
  p.width = control.right - control.left;
  p.height = control.bottom - control.top;
  const auto* bits = static_cast<const uint32_t*>(info.bmBits);
  const LONG rowWords = info.bmWidthBytes / 4;
  p.box = {p.width, p.height, 0, 0};
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      // The window's picture is a top-down DIB.
      const uint32_t v = bits ? bits[(control.top + y) * rowWords + control.left + x] & 0xFFFFFF : 0;
      p.pixels.push_back(v);
      const int r = int(v >> 16), g = int((v >> 8) & 0xFF), b = int(v & 0xFF);
      const bool ground = std::abs(r - 128) < 12 && std::abs(g - 128) < 12 && std::abs(b - 128) < 12;
      if (ground || r + g + b < 60) continue;
      p.box = {std::min<LONG>(p.box.left, x), std::min<LONG>(p.box.top, y), std::max<LONG>(p.box.right, x + 1),
               std::max<LONG>(p.box.bottom, y + 1)};
    }
  DeleteObject(shot);
  return p;
}

// A page with the sample picture's red house and yellow sun where the preview's sample shows
// them (the sample is 117 x 151 pixels: the house at 30-60 x 85-115, the sun round 85, 30).
printhost::Document SampleLikePage(const GDIINFO& gi) {
  const double w = double(gi.ulHorzRes) / 117, h = double(gi.ulVertRes) / 151;
  auto box = [&](double x0, double y0, double x1, double y1, COLORREF colour) {
    printhost::FillRectangle f;
    f.rect = {LONG(x0 * w), LONG(y0 * h), LONG(x1 * w), LONG(y1 * h)};
    f.fill = printhost::Fill::Solid(colour);
    return f;
  };
  printhost::Document document;
  document.name = u"Sample";
  printhost::Page page;
  page.commands.push_back(box(30, 85, 60, 115, RGB(200, 40, 40)));
  page.commands.push_back(box(75, 20, 95, 40, RGB(255, 210, 0)));
  document.pages.push_back(page);
  return document;
}

}  // namespace

// The Poster page's preview against the printed tiles: with 3 x 3 chosen on the page of the
// colour printer, the preview's cells that show the sample's red house and yellow sun are the
// tiles that print them, when the page printed holds the house and the sun where the sample
// has them (PDF, rendered by Ghostscript).
TEST(PosterPrint, ThePreviewShowsWhatEachPrintedTileHolds) {
  platform::SetUserLangId(0x409);
  constexpr int kN = 3;
  PreviewPicture preview;
  againstgdi::Job job;
  job.language = againstgdi::Language::kPdf;
  job.model = "C750MF";
  job.colour = true;
  job.name = "poster-preview-pdf-C750MF";
  job.modules = {"VZPOQX64.dll"};
  job.sheets = kN * kN;
  job.prepare = [&] {
    sheetdriver::SheetRequest request;
    request.printer = u"Office";
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(request, [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(u"Poster"));
      ASSERT_TRUE(d.Select(ApiControlSetPoster::kSizeList, 2));
      preview = TakePreview(d);
      d.Ok();
    });
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
  };
  againstgdi::Printed printed;
  againstgdi::Print([](const GDIINFO& gi, ULONG) { return SampleLikePage(gi); }, job, &printed);
  if (::testing::Test::HasFatalFailure()) return;
  ASSERT_EQ(printed.pages.size(), size_t(kN * kN)) << "one sheet per tile";
  ASSERT_GT(preview.box.right - preview.box.left, 20) << "the preview shows its picture";
  auto previewPixel = [&](int x, int y, int* r, int* g, int* b) {
    const uint32_t v = preview.pixels[size_t(y) * preview.width + x];
    *r = int(v >> 16), *g = int((v >> 8) & 0xFF), *b = int(v & 0xFF);
  };
  const std::vector<int> previewRed = CellsWith(previewPixel, preview.box, kN, IsRed);
  const std::vector<int> previewSun = CellsWith(previewPixel, preview.box, kN, IsYellow);
  EXPECT_EQ(previewRed, (std::vector<int>{4, 5, 7, 8}));
  EXPECT_EQ(previewSun, (std::vector<int>{2, 3}));
  std::vector<int> printedRed, printedSun;
  for (size_t t = 0; t < printed.pages.size(); ++t) {
    const printhost::RgbImage& sheet = printed.pages[t];
    auto sheetPixel = [&](int x, int y, int* r, int* g, int* b) {
      const uint8_t* px = &sheet.pixels[(size_t(y) * sheet.width + x) * 3];
      *r = px[0], *g = px[1], *b = px[2];
    };
    const RECT whole{0, 0, sheet.width, sheet.height};
    if (!CellsWith(sheetPixel, whole, 1, IsRed).empty()) printedRed.push_back(int(t) + 1);
    if (!CellsWith(sheetPixel, whole, 1, IsYellow).empty()) printedSun.push_back(int(t) + 1);
  }
  EXPECT_EQ(printedRed, previewRed) << "the tiles that print the house are the preview's";
  EXPECT_EQ(printedSun, previewSun) << "the tiles that print the sun are the preview's";
}
