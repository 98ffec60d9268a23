// The PCL5e PDL object on real jobs of both sample printers, loaded by the print job from the
// printer's module record: an empty document, one page, many pages, sheets of several pages,
// the page setup and picture frame written once per paper, the job split of manual duplex,
// colour accounting, pass-through data, a failing output. Every job is read back whole by the
// test-side reader (envelope through the PJL line checker, stream parsed and rendered).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "pdlkit/ApiPDLDlg.h"
#include "JobHeaderFixture.h"
#include "StreamFixture.h"
#include "Pcl5eReader.h"
#include "Pdl5EControlSet.h"
#include "PdlPcl5e.h"
#include "platform/settings.h"
#include "printerdata/ModuleMgr.h"
#include "umcore/ApiUserDriver.h"
#include "umcore/ChainOpRecords.h"
#include "zotest.h"

#include "PdlJobFixture.h"

namespace {

using Names = std::vector<std::string>;
using S = CPcl5eStream;

// The part of a rendered page from (left, top) on.
p5read::Page FromCorner(const p5read::Page& page, uint32_t left, uint32_t top) {
  p5read::Page part;
  part.width = page.width - std::min(left, page.width);
  part.height = page.height - std::min(top, page.height);
  for (uint32_t y = 0; y < part.height; ++y)
    for (uint32_t x = 0; x < part.width; ++x) part.gray.push_back(page.Gray(left + x, top + y));
  return part;
}
using pcl5etest::PdlPcl5eJob;
using pcl5etest::kPcl5eRecordFlags;

TEST_F(PdlPcl5eJob, FixedAnswers) {
  EXPECT_FALSE(pdl->IsOptionDialogEnabled());
  EXPECT_FALSE(pdl->Reserved23());
  EXPECT_FALSE(pdl->IsColorPage());
  EXPECT_TRUE(pdl->BeginPageFrame());
  EXPECT_TRUE(pdl->BeginWatermark());
  EXPECT_TRUE(pdl->BeginSecurityOverlay());
  EXPECT_TRUE(pdl->NotifyWatermarkPlugIn(0, nullptr, 1.0f, 1, nullptr)) << "a chain of one member: nothing called";
  EXPECT_EQ(Object()->GetNextPatternId(), 0);
  EXPECT_EQ(pdl->StartDoc(1), 0);
  EXPECT_EQ(Object()->GetNextPatternId(), 101);
  Set(SETTINGS_FIELD(GrayscaleA), static_cast<int16_t>(-20));
  Set(SETTINGS_FIELD(GrayscaleB), static_cast<int16_t>(30));
  Page();
  EXPECT_EQ(Object()->GetBrightness(), -20) << "read at the job start";
  Set(SETTINGS_FIELD(GrayscaleA), static_cast<int16_t>(5));
  Page();
  EXPECT_EQ(Object()->GetBrightness(), 5) << "and at every later page";
  EXPECT_EQ(Object()->GetContrast(), 30);
  EXPECT_EQ(pdl->EndDoc(1), 0);
}

TEST_F(PdlPcl5eJob, AnEmptyDocumentWritesNothing) {
  SetModelBit(modelrec::ModelBit::ColourPageCounting, false);
  SetUiFlags(0);
  EXPECT_EQ(pdl->StartDoc(1), 0);
  EXPECT_EQ(pdl->EndDoc(1), 0);
  EXPECT_EQ(TakeOutput(), "");
}

// One page: the envelope, the reset, the page-setup group with the ZORBITALK paper commands,
// the picture frame and the HP-GL/2 scaling, the form feed and the end of job.
TEST_F(PdlPcl5eJob, OnePage) {
  EXPECT_EQ(pdl->StartDoc(1), 0);
  EXPECT_EQ(TakeOutput(), "") << "StartDoc writes nothing";
  Page();
  EXPECT_EQ(pdl->EndDoc(1), 0);
  const p5read::Job read = Read(TakeOutput());
  ASSERT_EQ(read.jobs, 1);
  EXPECT_NE(read.before.find("@PJL ENTER LANGUAGE=PCL \r\n"), std::string::npos);
  EXPECT_EQ(read.after.rfind("\x1b%-12345X@PJL EOJ", 0), 0u) << read.after;
  const int dpi = DevMode()->dmPrintQuality;
  const std::vector<p5read::Item>& items = read.items;
  ASSERT_NE(First(items, "ESC*t#R"), nullptr);
  EXPECT_EQ(First(items, "ESC*t#R")->Number(), dpi == 300 || dpi == 1200 ? dpi : 600);
  EXPECT_EQ(First(items, "ESC&u#D")->Number(), First(items, "ESC*t#R")->Number());
  EXPECT_EQ(Count(items, "ESC*c#T"), 1u);
  EXPECT_EQ(Count(items, "HPGL:IN"), 1u);
  const p5read::Item* scale = First(items, "HPGL:SC");
  ASSERT_NE(scale, nullptr);
  EXPECT_NEAR(scale->params[1], 1016.0 / dpi, 1e-5);
  EXPECT_EQ(scale->params[3], -scale->params[1]);
  EXPECT_EQ(First(items, "HPGL:IR")->params, (std::vector<double>{0, 100, 0, 100}));
  EXPECT_EQ(Count(items, "CTRL12"), 1u);
  EXPECT_NE(Text(items).find("STM0;"), std::string::npos) << Text(items);
  // The job-control text comes after the writer's commands before it, in the order of the calls.
  size_t direction = 0, stm = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].Name() == "ESC&a#P") direction = i;
    if (items[i].kind == p5read::Item::kText && items[i].data.find("STM0;") != std::string::npos) stm = i;
  }
  EXPECT_EQ(items[direction].value, "0");
  EXPECT_EQ(stm, direction + 1) << "the print direction, then its ZORBITALK group";
  // The picture frame is the printable page in decipoints.
  const p5read::Item* width = First(items, "ESC*c#X");
  ASSERT_NE(width, nullptr);
  EXPECT_GT(width->Number(), 5000);
  std::vector<p5read::Page> pages;
  ASSERT_EQ(p5read::Render(items, 50, &pages), "");
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].DarkPixels(0, 0, pages[0].width, pages[0].height), 0u) << "nothing drawn yet";
}

// Many pages of the same paper: the page setup and the picture frame once; each page its form
// feed. A page's drawing through the writer lands where the page setup's scaling puts it:
// HP-GL/2 user units and PCL units are both dots from the picture frame's corner.
TEST_F(PdlPcl5eJob, ManyPagesAndTheFrameScaling) {
  EXPECT_EQ(pdl->StartDoc(1), 0);
  const int dpi = DevMode()->dmPrintQuality;
  const int32_t inch = dpi;
  for (int n = 0; n < 5; ++n) {
    Sheet(true, false);
    EXPECT_EQ(pdl->StartPage(1, 0), 0);
    CPcl5ePrinter* w = Object()->GetPrinter();
    // A square outline of one inch at (1 in, 1 in) in HP-GL/2, a filled half-inch square at
    // (3 in, 1 in) in HP-GL/2 and a PCL black rectangle at (1 in, 3 in).
    const int32_t start[2] = {inch, inch};
    const int32_t square[8] = {2 * inch, inch, 2 * inch, 2 * inch, inch, 2 * inch, inch, inch};
    w->SetPenWidth(0.5f, 1);
    w->PenUp(1, start);
    w->PenDown(4, square);
    const int32_t corner[2] = {3 * inch, inch};
    w->PenUp(1, corner);
    w->SetFillType(1, 0, 0);
    w->FillRectangleRelative(inch / 2, inch / 2);
    w->SetCursor(inch, 3 * inch);
    w->SetRectangleWidth(inch);
    w->SetRectangleHeight(inch / 4);
    w->FillRectangle(0);
    // A triangle shaded at 25% in HP-GL/2 polygon mode, and a raster band an inch wide at
    // (1 in, 4 in) of stripes 48 pixels wide.
    const int32_t apex[2] = {4 * inch, 3 * inch};
    const int32_t sides[4] = {6 * inch, 3 * inch, 5 * inch, 5 * inch};
    w->PenUp(1, apex);
    w->SetPolygonMode(0);
    w->PenDown(2, sides);
    w->SetPolygonMode(2);
    w->SetFillType(10, 25, 0);
    w->FillPolygon(0);
    w->SetCursor(inch, 4 * inch);
    w->SetRasterWidth(inch);
    w->StartRaster(1);
    w->SetCompression(0);
    std::string stripes(static_cast<size_t>(inch / 8), '\0');
    for (size_t b = 0; b < stripes.size(); ++b) stripes[b] = (b / 6) % 2 ? '\0' : '\xFF';
    for (int row = 0; row < inch / 4; ++row) w->TransferRow(static_cast<uint16_t>(stripes.size()), stripes.data());
    w->EndRaster();
    Sheet(false, true);
    EXPECT_EQ(pdl->EndPage(1, 0), 0);
  }
  EXPECT_EQ(pdl->EndDoc(1), 0);
  const p5read::Job read = Read(TakeOutput());
  EXPECT_EQ(Count(read.items, "CTRL12"), 5u);
  EXPECT_EQ(Count(read.items, "HPGL:IN"), 1u) << "the page setup once for the same paper";
  EXPECT_EQ(Count(read.items, "ESC&l#X"), 1u);
  EXPECT_EQ(Object()->GetPageNumber(), 6);
  const double renderDpi = 100;
  std::vector<p5read::Page> pages;
  ASSERT_EQ(p5read::Render(read.items, renderDpi, &pages), "");
  ASSERT_EQ(pages.size(), 5u);
  std::filesystem::create_directories(PCL5E_PAGE_DIR);
  ASSERT_TRUE(p5read::SavePng(pages[0], std::string(PCL5E_PAGE_DIR) + "/many-pages-1.png"));
  // The job's coordinates begin at the printable area's corner, where the page placement puts
  // the cursor's origin.
  int32_t offset[2] = {};
  ASSERT_TRUE(Data()->GetPrintableOffset(offset, 1));
  ASSERT_GT(offset[0], 0);
  const p5read::Page page = FromCorner(pages[4], static_cast<uint32_t>(std::lround(offset[0] * renderDpi / dpi)),
                                       static_cast<uint32_t>(std::lround(offset[1] * renderDpi / dpi)));
  auto px = [&](double inches) { return static_cast<uint32_t>(inches * renderDpi); };
  EXPECT_LT(page.Gray(px(1.5), px(1)), 128) << "the square's top edge";
  EXPECT_LT(page.Gray(px(2), px(1.5)), 128) << "its right edge";
  EXPECT_EQ(page.Gray(px(1.5), px(1.5)), 255) << "its inside";
  EXPECT_EQ(page.Gray(px(3.25), px(1.25)), 0) << "the filled square";
  EXPECT_EQ(page.Gray(px(3.6), px(1.25)), 255);
  EXPECT_EQ(page.Gray(px(1.5), px(3.1)), 0) << "the PCL rectangle";
  EXPECT_EQ(page.Gray(px(1.5), px(3.3)), 255);
  EXPECT_NEAR(page.Gray(px(5), px(3.5)), 191, 1) << "inside the triangle, 25% grey";
  EXPECT_EQ(page.Gray(px(4.2), px(4.5)), 255) << "outside it";
  const uint32_t band = page.DarkPixels(px(1), px(4), px(2), px(4.25));
  // Stripes of 8 page pixels each way at 100 dpi; a source pixel darkens every page pixel it
  // touches, so the dark stripes gain their edge pixel.
  EXPECT_NEAR(band, px(1) * px(0.25) * 9 / 16, px(1) * px(0.25) / 16) << "about half of the band's pixels";
  EXPECT_LT(page.DarkPixels(px(2.2), px(3.9), px(4.9), px(5.1)), 10u) << "no line from the pen's move";
  EXPECT_EQ(page.DarkPixels(px(1), px(4.3), px(2), px(4.5)), 0u);
}

// Pages per sheet: only the first page of a sheet writes the page setup; EndPage ejects the
// sheet on its last page; EndDoc ejects a sheet still open.
TEST_F(PdlPcl5eJob, SheetsOfSeveralPages) {
  EXPECT_EQ(pdl->StartDoc(1), 0);
  for (int sheet = 0; sheet < 2; ++sheet) {
    for (int cell = 0; cell < 4; ++cell) {
      Sheet(cell == 0, cell == 3);
      EXPECT_EQ(pdl->StartPage(1, 0), 0);
      EXPECT_EQ(pdl->EndPage(1, 0), 0);
      EXPECT_EQ(Object()->IsSheetOpen(), cell != 3);
    }
  }
  Sheet(true, false);
  EXPECT_EQ(pdl->StartPage(1, 0), 0);
  EXPECT_EQ(pdl->EndPage(1, 0), 0);
  EXPECT_EQ(pdl->EndDoc(1), 0);
  const p5read::Job read = Read(TakeOutput());
  EXPECT_EQ(Count(read.items, "CTRL12"), 3u);
  std::vector<p5read::Page> pages;
  ASSERT_EQ(p5read::Render(read.items, 30, &pages), "");
  EXPECT_EQ(pages.size(), 3u);
}

// A change of media type alone repeats the page-setup group, but not the picture frame.
TEST_F(PdlPcl5eJob, MediaChangeRepeatsThePageSetup) {
  EXPECT_EQ(pdl->StartDoc(1), 0);
  Page();
  DevMode()->dmMediaType = DevMode()->dmMediaType + 1;
  Page();
  Page();
  EXPECT_EQ(pdl->EndDoc(1), 0);
  const p5read::Job read = Read(TakeOutput());
  EXPECT_EQ(Count(read.items, "ESC*c#T"), 1u);
  EXPECT_EQ(Count(read.items, "HPGL:IN"), 1u);
  size_t stm = 0;
  for (size_t at = Text(read.items).find("STM0;"); at != std::string::npos; at = Text(read.items).find("STM0;", at + 1)) ++stm;
  EXPECT_EQ(stm, 3u) << "the media memory is stored only with the picture frame";
}

// Manual duplex splits the document where the page order starts the second pass: two PJL jobs,
// each with its reset, its page setup and its end of job.
TEST_F(PdlPcl5eJob, ManualDuplexSplitsTheJob) {
  Set(SETTINGS_FIELD(DuplexFlags), static_cast<uint16_t>(SettingsBit::ManualDuplex.mask));
  SetModelBit(modelrec::ModelBit::ManualDuplexCommand);
  PageOrderEntry order[] = {{1, 0}, {3, 0}, {2, kPageOrderSecondPass}, {4, kPageOrderLastSheet}};
  static_cast<CPrintJob*>(job)->SetPageOrder(order);
  EXPECT_EQ(pdl->StartDoc(1), 0);
  Page();
  Page();
  Page(1ull << 37);
  Page();
  EXPECT_EQ(pdl->EndDoc(1), 0);
  static_cast<CPrintJob*>(job)->SetPageOrder(nullptr);
  const p5read::Job read = Read(TakeOutput());
  EXPECT_EQ(read.jobs, 2);
  EXPECT_EQ(Count(read.items, "ESCE"), 2u);
  EXPECT_EQ(Count(read.items, "HPGL:IN"), 2u) << "each job sets its page up";
  EXPECT_EQ(Count(read.items, "CTRL12"), 4u);

  // Without the model's consent the document stays one job.
  SetModelBit(modelrec::ModelBit::ManualDuplexCommand, false);
  static_cast<CPrintJob*>(job)->SetPageOrder(order);
  EXPECT_EQ(pdl->StartDoc(1), 0);
  Page();
  Page();
  Page(1ull << 37);
  Page();
  EXPECT_EQ(pdl->EndDoc(1), 0);
  static_cast<CPrintJob*>(job)->SetPageOrder(nullptr);
  EXPECT_EQ(Read(TakeOutput()).jobs, 1);
}

// The colour printer counts pages: each page ends with its comments, all monochrome, and the
// document with the counts.
TEST_F(PdlPcl5eJob, TheColourPrinterCountsEveryPageMonochrome) {
  UseColourPrinter();
  LoadThroughTheJob(u"Colour");
  Set(SETTINGS_FIELD(CopyCount), 2);
  EXPECT_EQ(pdl->StartDoc(1), 0);
  ASSERT_TRUE(Object()->CountsColourPages());
  Page();
  Page();
  EXPECT_FALSE(pdl->IsColorPage());
  EXPECT_EQ(pdl->EndDoc(1), 0);
  const std::string bytes = TakeOutput();
  const p5read::Job read = Read(bytes);
  const std::string text = Text(read.items);
  const std::string copies = std::to_string(Object()->JobControl().GetPageCopies(job));
  EXPECT_NE(text.find("!R! CMNT Page=0," + copies + "; EXIT;"), std::string::npos) << text;
  EXPECT_NE(bytes.find("!R! CMNT Color=0, Mono=4; EXIT;"), std::string::npos);
  std::vector<p5read::Page> pages;
  ASSERT_EQ(p5read::Render(read.items, 30, &pages), "");
  EXPECT_EQ(pages.size(), 2u);

  // Each document (and each job of a split one) reports its own pages; an empty document still
  // reports its counts, and nothing else.
  EXPECT_EQ(pdl->StartDoc(1), 0);
  EXPECT_EQ(pdl->EndDoc(1), 0);
  EXPECT_EQ(TakeOutput(), "!R! CMNT Color=0, Mono=0; EXIT;");
}

// The whole flow on both sample models, the module loaded by the job from its record: an empty
// document, one page, many pages, and the manual-duplex split; every job read back whole.
TEST_F(PdlPcl5eJob, TheWholeFlowOnBothSampleModels) {
  for (int model = 0; model < 2; ++model) {
    if (model == 1) {
      UseColourPrinter();
      LoadThroughTheJob(u"Colour");
    }
    SCOPED_TRACE(model == 0 ? "M420DN" : "C750MF");
    EXPECT_EQ(pdl->StartDoc(1), 0);
    EXPECT_EQ(pdl->EndDoc(1), 0);
    EXPECT_EQ(TakeOutput(), "!R! CMNT Color=0, Mono=0; EXIT;") << "only the page counts";
    for (int pages : {1, 7}) {
      EXPECT_EQ(pdl->StartDoc(1), 0);
      for (int n = 0; n < pages; ++n) Page();
      EXPECT_EQ(pdl->EndDoc(1), 0);
      const p5read::Job read = Read(TakeOutput());
      EXPECT_EQ(read.jobs, 1);
      EXPECT_EQ(Count(read.items, "CTRL12"), static_cast<size_t>(pages));
      std::vector<p5read::Page> rendered;
      ASSERT_EQ(p5read::Render(read.items, 20, &rendered), "");
      EXPECT_EQ(rendered.size(), static_cast<size_t>(pages));
    }
    Set(SETTINGS_FIELD(DuplexFlags), static_cast<uint16_t>(SettingsBit::ManualDuplex.mask));
    SetModelBit(modelrec::ModelBit::ManualDuplexCommand);
    PageOrderEntry order[] = {{1, 0}, {3, 0}, {2, kPageOrderSecondPass}, {4, kPageOrderLastSheet}};
    static_cast<CPrintJob*>(job)->SetPageOrder(order);
    EXPECT_EQ(pdl->StartDoc(1), 0);
    Page();
    Page();
    Page(1ull << 37);
    Page();
    EXPECT_EQ(pdl->EndDoc(1), 0);
    static_cast<CPrintJob*>(job)->SetPageOrder(nullptr);
    const std::string bytes = TakeOutput();
    const p5read::Job read = Read(bytes);
    EXPECT_EQ(read.jobs, 2);
    EXPECT_NE(bytes.find("!R! CMNT Color=0, Mono=2; EXIT;"), std::string::npos) << "the first job's pages";
    EXPECT_EQ(read.after.find("!R! CMNT Color=0, Mono=2; EXIT;"), std::string::npos);
    Set(SETTINGS_FIELD(DuplexFlags), 0);
  }
}

// The model family with the older job header: the reset after the header, the job commands
// after the reset.
TEST_F(PdlPcl5eJob, TheLegacyHeaderFamily) {
  UseLegacyPrinter({});
  LoadThroughTheJob(u"Legacy");
  EXPECT_EQ(pdl->StartDoc(1), 0);
  Page();
  EXPECT_EQ(pdl->EndDoc(1), 0);
  const p5read::Job read = Read(TakeOutput());
  EXPECT_EQ(read.jobs, 1);
  EXPECT_EQ(Count(read.items, "CTRL12"), 1u);
}

TEST_F(PdlPcl5eJob, PassThroughKeepsOnlyZorbitalkData) {
  struct Record {
    PassThroughOp op;
    uint8_t data[16];
  };
  auto pass = [&](uint32_t kind, const std::string& data) {
    Record record{};
    record.op.kind = kind;
    record.op.totalLength = static_cast<uint32_t>(data.size());
    record.op.chunkLength = static_cast<uint32_t>(data.size());
    std::memcpy(record.data, data.data(), data.size());
    EXPECT_EQ(pdl->PassThrough(1, &record.op), 0);
  };
  EXPECT_EQ(pdl->StartDoc(1), 0);
  Sheet(true, false);
  EXPECT_EQ(pdl->StartPage(1, 0), 0);
  TakeOutput();
  pass(0, "plain data");
  EXPECT_EQ(TakeOutput(), ";\x1b%1A") << "no ZORBITALK: dropped; the page setup's HP-GL/2 is left";
  pass(0, std::string("a\0!R!x;", 7));
  EXPECT_EQ(TakeOutput(), std::string("a\0!R!x;", 7)) << "byte for byte, also after a zero byte";
  pass(kPassThroughFirstChunk, std::string("\x05\x00!R!y;", 7));
  EXPECT_EQ(TakeOutput(), "!R!y;") << "the count is not sent";
  pass(kPassThroughFirstChunk, "!");
  EXPECT_EQ(TakeOutput(), "");
}

// A port that refuses every byte: the failure reaches the caller.
TEST_F(PdlPcl5eJob, AnOutputThatFailsFailsTheJob) {
  pcl5etest::CaptureOutput refusing;
  refusing.refuse = true;
  job->GetOutput()->EndCapture();
  ASSERT_TRUE(job->GetOutput()->BeginCapture(&refusing));
  EXPECT_EQ(pdl->StartDoc(1), 0);
  Sheet(true, true);
  EXPECT_EQ(pdl->StartPage(1, 0), 0) << "held in the job's buffer";
  EXPECT_EQ(pdl->EndPage(1, 0), 0);
  EXPECT_EQ(pdl->EndDoc(1), 0);
  EXPECT_EQ(job->Flush(), 0);
  EXPECT_EQ(pdl->StartDoc(1), 0);
  EXPECT_NE(pdl->StartPage(1, 0), 0);
  EXPECT_NE(pdl->EndDoc(1), 0);
}

// The paper name of the page comment: whole characters up to 37 bytes, a double-byte one never
// cut in two.
TEST(PdlPcl5eValues, PaperNamesFitAtACharacterBoundary) {
  // The module's job control takes the machine's ANSI code page when it is made.
  platform::SetAnsiCodePage(932);
  CPdlPcl5e pdl;
  platform::SetAnsiCodePage(0);
  const std::u16string kana(31, u'\u30A2');  // two bytes each in code page 932
  const std::string text = pdl.PaperNameText(reinterpret_cast<const WCHAR*>(kana.c_str()));
  EXPECT_EQ(text.size(), 36u) << "18 characters; the 19th would need bytes 37 and 38";
  const std::u16string mixed = u"A" + kana;
  EXPECT_EQ(pdl.PaperNameText(reinterpret_cast<const WCHAR*>(mixed.c_str())).size(), 37u);
  EXPECT_EQ(pdl.PaperNameText(reinterpret_cast<const WCHAR*>(u"A4")), "A4");
  EXPECT_EQ(pdl.PaperNameText(nullptr), "");
}

TEST(PdlPcl5eValues, ResolutionMapping) {
  for (auto [quality, mapped] : std::initializer_list<std::pair<int, int>>{{300, 300}, {600, 600}, {1200, 1200}, {150, 600}, {2400, 600}, {0, 600}})
    EXPECT_EQ(CPdlPcl5e::MapResolution(quality), mapped) << quality;
}

// The built module installed by the printer's module manager: its record, its objects, its
// removal.
TEST_F(PdlPcl5eJob, TheBuiltModuleInstallsThroughTheModuleManager) {
  const WCHAR* path = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VZ5EQX64.dll";
  WriteRecords({{"PDL", 1, "VZPDQX64.dll", "CPdlPdf", ModuleActive | 7}});
  CModuleMgr manager(u"Office");
  DWORD off = 0, on = 1;
  ASSERT_TRUE(manager.SetPrinterDataValue("QvPluginSupport", REG_DWORD, &off, sizeof off));
  EXPECT_EQ(manager.InstallModule(path, 0), 1u) << "plug-in support off";
  ASSERT_TRUE(manager.SetPrinterDataValue("QvPluginSupport", REG_DWORD, &on, sizeof on));
  EXPECT_EQ(manager.InstallModule(path, 0), 0u);
  EXPECT_EQ(manager.InstallModule(path, 0), 0u);
  ModuleEntryRecord record{};
  EXPECT_FALSE(manager.GetModuleRecord("PDL3", &record)) << "the second install rewrites PDL2";
  ASSERT_TRUE(manager.GetModuleRecord("PDL2", &record));
  EXPECT_EQ(record.dwSize, 160u);
  EXPECT_STREQ(record.szRenderFile, "VZ5EQX64.dll");
  EXPECT_STREQ(record.szRenderClass, "CPdlPcl5e");
  EXPECT_STREQ(record.szUIFile, "VZ5EQX64.dll");
  EXPECT_STREQ(record.szUIClass, "CPdl5EControlSet");
  EXPECT_EQ(record.dwKind, 1214u);
  EXPECT_EQ(record.dwFlags, 0x302u);
  EXPECT_EQ(record.qwFileVersion, manager.GetFileVersion(path));
  EXPECT_NE(record.qwFileVersion, 0u);
  EXPECT_EQ(Data()->FindPdlModuleNumber(kPdlPcl5e), 2u);

  HMODULE module = LoadLibraryW(path);
  ASSERT_NE(module, nullptr);
  auto getClass = reinterpret_cast<void* (*)(const char*, unsigned)>(GetProcAddress(module, "GetClass"));
  ASSERT_NE(getClass, nullptr);
  auto* object = static_cast<CApiPDL*>(getClass("cpdlpcl5e", kModuleHostVersion));
  ASSERT_NE(object, nullptr);
  delete object;
  auto* collection = static_cast<CApiCtrlSetCollection*>(getClass("CPdl5EControlSet", kModuleHostVersion));
  ASSERT_NE(collection, nullptr);
  delete collection;
  auto* dialog = static_cast<CApiPDLDlg*>(getClass("PDLDLG", kModuleHostVersion));
  EXPECT_NE(dialog, nullptr) << "the option dialog";
  delete dialog;
  EXPECT_EQ(getClass("CPdlPcl5e", 13), nullptr);
  FreeLibrary(module);

  EXPECT_EQ(manager.UninstallModule(path, 0), 0u);
  EXPECT_FALSE(manager.GetModuleRecord("PDL2", &record));
}

TEST_F(PdlPcl5eJob, TheControlSetSetsTheCapabilitiesOnlyForItsOwnRecord) {
  struct Case {
    uint8_t language;
    int index;
    uint32_t capabilities;
  };
  for (const Case& c : {Case{2, 1, 2u}, Case{2, 2, 0xFFFFFFFFu}, Case{7, 1, 0xFFFFFFFFu}}) {
    WriteField(SetupValues(), SetupField::PdlId, c.language);
    WriteField(SetupValues(), SetupField::PdlCapabilities, 0xFFFFFFFFu);
    CPdl5EControlSet collection;
    collection.SetModuleIndex(c.index);
    collection.SetPdlCapabilities(Data());
    EXPECT_EQ(ReadField(SetupValues(), SetupField::PdlCapabilities), c.capabilities) << int{c.language} << " " << c.index;
  }
}

}  // namespace
