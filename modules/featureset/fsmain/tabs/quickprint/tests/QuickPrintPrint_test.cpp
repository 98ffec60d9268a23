// Duplex and pages per sheet chosen with the Quick Print tab's icons reach the printed job:
// the choice is made on the sheet and kept with OK, then four pages are printed through the
// driver. In PCL XL, read by our reader, two sheets each begin in duplex on the long edge; the
// PDF file, checked by qpdf, has two landscape sheets.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "Document.h"
#include "PclXLReader.h"
#include "PrintHost.h"
#include "QuickPrintSheetFixture.h"
#include "ZpdlTestTools.h"
#include "platform/ui.h"

namespace {

using namespace quickprintsheet;

constexpr uint8_t kBeginPage = 0x43, kDuplexPageMode = 0x35;

std::string ReadHost(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Chooses duplex (one click: the long edge) and two pages a sheet on the tab, keeps them with
// OK, and prints four pages; answers the port file's host path.
std::string PrintChosen(uint8_t pdl) {
  const std::string machine = Machine(testmachine::kMono, [pdl](DEVMODEW*, DriverSettingsFields* s, SetupData* setup) {
    WriteField(setup, SetupField::PdlId, pdl);
    WriteBit(setup, SetupFlag::DeviceFlag, true);
    s->DuplexFlags |= SB::DuplexApplies.mask;
  });
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kMono), [&](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(u"Quick Print"));
    EXPECT_TRUE(d.Click(kDuplex));
    EXPECT_TRUE(d.Click(kNup));
    d.Ok();
  });
  EXPECT_EQ(r.why, "");
  EXPECT_EQ(Chosen(r.stored), "orient 1 duplex on2/2 nup 2t collate 101 mode 2");
  const std::string port = machine + "/root/out/M420DN.prn";
  std::remove(port.c_str());
  printhost::PrintOptions options;
  options.printer = testmachine::kMono;
  const printhost::PrintResult printed = printhost::PrintDocument(
      [](const GDIINFO& gi, ULONG) {
        printhost::Document document;
        document.name = u"Quick Print";
        for (int i = 0; i < 4; ++i) {
          printhost::Page page;
          printhost::FillRectangle bar;
          const LONG dpi = LONG(gi.ulLogPixelsY);
          bar.rect = {dpi, dpi * (1 + i), 3 * dpi, dpi * (2 + i)};
          bar.fill = printhost::Fill::Solid(RGB(0, 0, 0));
          page.commands.push_back(bar);
          document.pages.push_back(page);
        }
        return document;
      },
      options);
  EXPECT_EQ(printed.pages, 4u);
  return port;
}

TEST(QuickPrintPrint, DuplexAndTwoPagesASheetReachThePclXlStream) {
  platform::SetUserLangId(0x409);
  const std::string port = PrintChosen(PdlLanguage::PclXl);
  pxlread::Job job;
  ASSERT_EQ(pxlread::ReadJob(ReadHost(port), &job), "");
  std::string modes;
  for (const pxlread::Operator& op : job.ops) {
    if (op.code != kBeginPage) continue;
    const pxlread::Value* duplex = op.Find(kDuplexPageMode);
    modes += duplex ? std::to_string(int(duplex->At(0))) : std::string("-");
  }
  // Two sheets of two pages each, both bound on the long edge (the format's mode 1).
  EXPECT_EQ(modes, "11");
}

// A PDF file holds what the sheets show: two landscape sheets, each with two pages. (Duplex
// travels in the PJL header of a PDF job sent straight to a printer, which a file port does not
// get; the PCL XL job above carries it.)
TEST(QuickPrintPrint, TwoPagesASheetReachThePdfFile) {
  platform::SetUserLangId(0x409);
  const std::string port = PrintChosen(PdlLanguage::Pdf);
  const zpdltest::ToolResult qpdf = zpdltest::Run("qpdf --show-npages '" + port + "'");
  EXPECT_EQ(qpdf.out, "2\n") << "qpdf " << qpdf.code;
  const zpdltest::ToolResult check = zpdltest::Run("qpdf --check '" + port + "'");
  EXPECT_EQ(check.code, 0) << check.out;
  EXPECT_NE(ReadHost(port).find("/MediaBox[0 0 792 612]"), std::string::npos) << "a landscape Letter sheet";
}

}  // namespace
