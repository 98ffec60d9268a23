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
#include "PjlLineChecker.h"
#include "PublishingSheetFixture.h"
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

// PDF takes no covers nor inserts: the Publishing tab's refresh of the printer's settings
// switches them off, and the PDF job has the document's pages alone, as qpdf counts them.
TEST(PublishingPrint, ThePdfJobCarriesNoCoverNorInserts) {
  platform::SetUserLangId(0x409);
  struct Row {
    bool cover;
    const char* list;
    int pages;
  } rows[] = {{false, "3", 5}, {true, "3,5", 5}};
  for (const Row& row : rows) {
    std::string port;
    PrintWith(row.cover, 2, row.list, PdlLanguage::Pdf, &port);
    const zpdltest::ToolResult qpdf = zpdltest::Run("qpdf --show-npages '" + port + "'");
    EXPECT_EQ(qpdf.out, std::to_string(row.pages) + "\n") << row.list << " (qpdf " << qpdf.code << ")";
  }
}

// The PJL lines at the job's start: from the first Universal Exit Language sequence to the
// language's entry.
std::string PjlHeader(const std::string& job) {
  const size_t start = job.find("\x1b%-12345X");
  if (start == std::string::npos) return std::string();
  size_t enter = job.find("@PJL ENTER LANGUAGE", start);
  if (enter == std::string::npos) return std::string();
  enter = job.find('\n', enter);
  return job.substr(start, enter + 1 - start);
}

// A cover and inserts chosen on the tab as a user chooses them, then OK: the printed job of
// five pages (each page "source/media type" as the stream's BeginPage names them) has the
// cover first from the tray chosen (tray 1, the stream's source 4), and an insert before
// each listed page from the media type chosen (no source: any tray holding it), named as
// PCL XL names the model's codes (259, the thick paper chosen, "Vellum"; 257, the list's
// first entry, "Bond"), in the PCL XL stream our reader reads; the PJL lines are well formed.
TEST(PublishingPrint, ACoverAndInsertsChosenOnTheTabReachTheJob) {
  platform::SetUserLangId(0x409);
  struct Row {
    const char* name;
    const char* script;
    const char* sheets;
  } rows[] = {
      {"a front cover from tray 1, inserts of thick paper before 2 and 4",
       "click 1255\nselect 1128 8\nclick 1338\ntype 1403 4,2\nselect 1337 2",
       "4/Auto 1/Auto 0/Vellum 1/Auto 1/Auto 0/Vellum 1/Auto 1/Auto "},
      {"inserts of the list's first media type before 3 to 5, no cover", "click 1338\ntype 1403 5-3",
       "1/Auto 1/Auto 0/Bond 1/Auto 0/Bond 1/Auto 0/Bond 1/Auto "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string machine = testmachine::Make(testmachine::SamplePrinters());
    publishingsheet::Stored(testmachine::kMono);
    const sheetdriver::SheetOutcome r =
        sheetdriver::OpenSheet(publishingsheet::Preferences(testmachine::kMono), [&](sheetdriver::Driver& d) {
          ASSERT_TRUE(d.Page(u"Publishing"));
          std::string why;
          EXPECT_TRUE(sheetdriver::RunScript(d, row.script, row.name, &why)) << why;
          d.Ok();
        });
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
    printhost::PrintOptions options;
    options.printer = testmachine::kMono;
    EXPECT_EQ(printhost::PrintDocument([](const GDIINFO& gi, ULONG) { return Pages(gi, 5); }, options).pages, 5u);
    const std::string bytes = ReadHost(machine + "/root/out/M420DN.prn");
    pxlread::Job job;
    ASSERT_EQ(pxlread::ReadJob(bytes, &job), "");
    std::string shown;
    for (const std::string& sheet : PageSources(job)) shown += sheet + " ";
    EXPECT_EQ(shown, row.sheets);
    const std::string header = PjlHeader(bytes);
    EXPECT_EQ(pdltest::CheckPjlLines(header), "");
  }
}

}  // namespace
