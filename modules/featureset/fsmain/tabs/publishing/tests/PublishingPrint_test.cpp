// What the Publishing tab's model stores reaches the printed job: a front cover from a tray and
// inserts before listed pages from a media type, stored in the sample mono printer's settings
// as the tab stores them, printed through the driver as PCL XL; the stream, read by our PCL XL
// reader, has the extra sheets at their places with their sources.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Document.h"
#include "PclXLReader.h"
#include "PrintHost.h"
#include "StoredSettings.h"
#include "ZpdlTestTools.h"
#include "platform/settings.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "printerdata/SetupDataLayout.h"
#include "fsmain/SettingsModelPublishing.h"
#include "testmachine.h"

namespace {

std::string ReadHost(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

printhost::Document Pages(const GDIINFO& gi, int count) {
  printhost::Document document;
  document.name = u"Report";
  for (int i = 0; i < count; ++i) {
    printhost::Page page;
    printhost::FillRectangle bar;
    const LONG dpi = LONG(gi.ulLogPixelsY);
    bar.rect = {dpi, dpi * (1 + i % 4), 3 * dpi, dpi * (2 + i % 4)};
    bar.fill = printhost::Fill::Solid(RGB(0, 0, 0));
    page.commands.push_back(bar);
    document.pages.push_back(page);
  }
  return document;
}

constexpr uint8_t kBeginPage = 0x43, kMediaSource = 0x26, kMediaType = 0x27;

// Each page's source and media type as the stream names them ("-" where a page names none).
std::vector<std::string> PageSources(const pxlread::Job& job) {
  std::vector<std::string> pages;
  for (const pxlread::Operator& op : job.ops) {
    if (op.code != kBeginPage) continue;
    const pxlread::Value* source = op.Find(kMediaSource);
    const pxlread::Value* type = op.Find(kMediaType);
    pages.push_back((source ? std::to_string(int(source->At(0))) : std::string("-")) + "/" +
                    (type ? type->Text() : std::string("-")));
  }
  return pages;
}

// The job of five pages as the printer receives it after the groups were stored.
std::vector<std::string> PrintWith(bool cover, uint16_t tray, const char* list, uint8_t pdl = PdlLanguage::PclXl,
                                   std::string* port = nullptr) {
  const std::string machine = testmachine::Make(testmachine::SamplePrinters());
  storedsettings::Store(testmachine::kMono, [&](DEVMODEW*, DriverSettingsFields* s, SetupData* setup) {
    WriteField(setup, SetupField::PdlId, pdl);
    publishing::State st;
    publishing::LoadCovers(s, {1, false}, &st);
    publishing::LoadInserts(s, {1, false}, &st);
    publishing::LoadTransparencies(s, {1, false}, &st);
    st.coverOn = cover;
    st.frontCoverOnly = true;
    st.coverSource = {tray, true};
    st.insertOn = true;
    const auto parsed = publishing::ParsePageList(list, false);
    EXPECT_EQ(parsed.code, publishing::PageListCode::kGood) << list;
    st.insertPages = parsed.pages;
    st.insertSource = {publishing::kPlainMediaType, false};
    publishing::StoreGroups(st, s);
  });
  printhost::PrintOptions options;
  options.printer = testmachine::kMono;
  EXPECT_EQ(printhost::PrintDocument([](const GDIINFO& gi, ULONG) { return Pages(gi, 5); }, options).pages, 5u);
  if (port) *port = machine + "/root/out/M420DN.prn";
  if (pdl != PdlLanguage::PclXl) return {};
  pxlread::Job job;
  EXPECT_EQ(pxlread::ReadJob(ReadHost(machine + "/root/out/M420DN.prn"), &job), "");
  return PageSources(job);
}

// Each sheet of the job: "C" the cover, "I" an insert of plain paper, "p" a page of the
// document from the job's own source.
std::string Shape(const std::vector<std::string>& sheets, const std::string& pageSource) {
  std::string shape;
  for (const std::string& sheet : sheets) shape += sheet == pageSource ? 'p' : sheet == "0/Plain" ? 'I' : 'C';
  return shape;
}

TEST(PublishingPrint, ACoverAndInsertsAtListedPagesReachThePclXlStream) {
  platform::SetUserLangId(0x409);
  struct Row {
    bool cover;
    uint16_t tray;
    const char* list;
    const char* shape;
  } rows[] = {
      {true, 2, "3,5", "CppIppIp"},
      {true, 3, "3,5", "CppIppIp"},
      {false, 2, "4-2", "pIpIpIpp"},
  };
  std::vector<std::string> coverSources;
  for (const Row& row : rows) {
    const std::vector<std::string> sheets = PrintWith(row.cover, row.tray, row.list);
    std::string shown;
    for (const std::string& sheet : sheets) shown += sheet + " ";
    SCOPED_TRACE(shown);
    EXPECT_EQ(Shape(sheets, "1/Auto"), row.shape);
    if (row.cover && !sheets.empty()) coverSources.push_back(sheets[0]);
  }
  ASSERT_EQ(coverSources.size(), 2u);
  EXPECT_NE(coverSources[0], coverSources[1]) << "each tray chosen is the cover's source";
}

// The PDF job has the cover and the insert sheets among its pages, as qpdf counts them.
TEST(PublishingPrint, ThePdfJobCountsTheCoverAndTheInserts) {
  platform::SetUserLangId(0x409);
  struct Row {
    bool cover;
    const char* list;
    int pages;
  } rows[] = {{false, "3", 6}, {true, "3,5", 8}};
  for (const Row& row : rows) {
    std::string port;
    PrintWith(row.cover, 2, row.list, PdlLanguage::Pdf, &port);
    const zpdltest::ToolResult qpdf = zpdltest::Run("qpdf --show-npages '" + port + "'");
    EXPECT_EQ(qpdf.out, std::to_string(row.pages) + "\n") << row.list << " (qpdf " << qpdf.code << ")";
  }
}

}  // namespace
