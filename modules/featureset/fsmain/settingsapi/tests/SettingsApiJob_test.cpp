// What the driver settings API sets reaches the printed job: settings set and saved through the
// exports, a job printed as an application prints it, and the PCL XL job read back by the
// test-side reader (its PJL envelope through the line checker); and the settings tool run as
// an outside program.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "PclXLReader.h"
#include "PdfTools.h"
#include "PjlLineChecker.h"
#include "PrintHost.h"
#include "SampleDocument.h"
#include "SettingsApiCaller.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "sheetdriver.h"
#include "tabs/basic/BasicIds.h"
#include "tabs/layout/LayoutTab.h"
#include "testmachine.h"
#include "zotest.h"

extern char** environ;

namespace {

using apicaller::Api;
using apicaller::Name;
using apicaller::Words;
namespace id = settingsapi::id;

// The colour model's installable finisher.
constexpr uint32_t kFinisherOption = SetupInstalledOption::Option2.mask;

std::string ReadOut(const std::string& windowsPath) {
  HANDLE h = CreateFileA(windowsPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return {};
  std::string bytes;
  char buffer[65536];
  DWORD read = 0;
  while (ReadFile(h, buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
  CloseHandle(h);
  return bytes;
}

// The printer prints PCL XL, with the installed options given.
void PrintPclXl(const char16_t* printer, uint32_t installed) {
  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
  SetupData* s = pd.GetSetupData();
  ASSERT_NE(s, nullptr);
  WriteField(s, SetupField::PdlId, PdlLanguage::PclXl);
  WriteField(s, SetupField::InstalledOptions, installed);
  WriteField(s, SetupField::Flags, ReadField(s, SetupField::Flags) | SetupFlag::DeviceFlag.mask);
  ASSERT_TRUE(pd.SaveSetupData());
}

// An operator's attributes as "Name v v", as the reader names them.
std::string Describe(const pxlread::Operator& op) {
  std::string out = pxlread::OperatorName(op.code);
  for (const pxlread::Attribute& a : op.attributes) {
    const char* name = pxlread::AttributeName(a.id);
    out += std::string(" ") + (name ? name : "?");
    for (size_t i = 0; i < a.value.numbers.size(); ++i) out += " " + std::to_string(static_cast<long long>(a.value.At(i)));
  }
  return out;
}

class SettingsApiJob : public ::testing::Test {
 protected:
  void SetUp() override {
    testmachine::Make(testmachine::SamplePrinters());
    // Loaded once the process is on the machine, whose driver directory holds the library.
    ASSERT_TRUE(api.Load());
  }
  Api api;
};

TEST_F(SettingsApiJob, SettingsSetThroughTheApiArePrinted) {
  struct Row {
    const char16_t* printer;
    uint32_t installed;
    bool mono;            // black and white chosen on the colour model
    int32_t outputBin;    // -1: the printer's own
    const char* stapleLine;  // in the PJL envelope, or null
  } rows[] = {
      {testmachine::kMono, 0, false, -1, nullptr},
      {testmachine::kColour, kFinisherOption, true, 2, "STPL"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(Name(row.printer));
    PrintPclXl(row.printer, row.installed);
    HANDLE h = api.Open(row.printer);
    ASSERT_NE(h, nullptr);
    Words a5{11}, shortEdge{3}, twoUp{2, 0, 0}, mono{2, 0};
    EXPECT_EQ(api.set(h, id::kPageSize, a5.data()), 1u);
    EXPECT_EQ(api.set(h, id::kDuplex, shortEdge.data()), 1u);
    EXPECT_EQ(api.set(h, id::kNup, twoUp.data()), 1u);
    if (row.mono) {
      EXPECT_EQ(api.set(h, id::kColorMode, mono.data()), 1u);
    }
    if (row.outputBin >= 0) {
      Words bin{static_cast<uint32_t>(row.outputBin)}, staple{1, 1};
      EXPECT_EQ(api.set(h, id::kOutputBin, bin.data()), 1u) << api.lastError(h);
      EXPECT_EQ(api.set(h, id::kStaple, staple.data()), 1u);
    }
    EXPECT_EQ(api.save(h), 1u);
    api.close(h);

    printhost::PrintOptions options;
    options.printer = row.printer;
    const printhost::PrintResult printed = printhost::PrintDocument(
        [](const GDIINFO& gi, ULONG) {
          printhost::Document doc = printhost::BarDocument(gi, u"Settings", 0x0000FF);
          doc.repeatTo = 4;
          return doc;
        },
        options);
    EXPECT_EQ(printed.pages, 4u);
    pxlread::Job read;
    ASSERT_EQ(pxlread::ReadJob(ReadOut("C:\\out\\" + Name(row.printer) + ".prn"), &read), "");
    std::vector<std::string> pages;
    bool colourSpace = false;
    for (const pxlread::Operator& op : read.ops) {
      const std::string name = pxlread::OperatorName(op.code);
      if (name == "BeginPage") pages.push_back(Describe(op) + " ");
      if (name == "SetColorSpace" && Describe(op).find("ColorSpace 1") == std::string::npos) colourSpace = true;
    }
    // Four pages two a sheet: two sides, each A5 (MediaSize 16, the format's eA5), printed
    // on both sides with the short-edge binding.
    ASSERT_EQ(pages.size(), 2u) << read.before;
    for (const std::string& page : pages) {
      EXPECT_NE(page.find(" MediaSize 16 "), std::string::npos) << page;
      EXPECT_NE(page.find(" DuplexPageMode 0 "), std::string::npos) << page;
    }
    EXPECT_NE(read.before.find("INFO:NUP 2;"), std::string::npos) << read.before;
    if (row.mono) {
      EXPECT_FALSE(colourSpace) << "a colour space other than grey in a black-and-white job";
    }
    if (row.stapleLine) {
      EXPECT_NE(read.before.find(row.stapleLine), std::string::npos) << read.before;
    }
  }
}

// The same settings in a PDF job (the printers' own output language), read by poppler and
// rendered by Ghostscript: the pages two a sheet on A5, and black and white on the colour model.
TEST_F(SettingsApiJob, SettingsSetThroughTheApiReachThePdf) {
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    SCOPED_TRACE(Name(printer));
    const bool colour = printer == testmachine::kColour;
    HANDLE h = api.Open(printer);
    ASSERT_NE(h, nullptr);
    Words a5{11}, twoUp{2, 0, 0}, mono{2, 0};
    EXPECT_EQ(api.set(h, id::kPageSize, a5.data()), 1u);
    EXPECT_EQ(api.set(h, id::kNup, twoUp.data()), 1u);
    if (colour) {
      EXPECT_EQ(api.set(h, id::kColorMode, mono.data()), 1u);
    }
    EXPECT_EQ(api.save(h), 1u);
    api.close(h);
    printhost::PrintOptions options;
    options.printer = printer;
    const printhost::PrintResult printed = printhost::PrintDocument(
        [](const GDIINFO& gi, ULONG) {
          printhost::Document doc = printhost::BarDocument(gi, u"Settings", 0x0000FF);
          doc.repeatTo = 4;
          return doc;
        },
        options);
    EXPECT_EQ(printed.pages, 4u);
    const std::string path = pdftest::SaveTemp(Name(printer) + ".pdf", ReadOut("C:\\out\\" + Name(printer) + ".prn"));
    EXPECT_TRUE(pdftest::QpdfCheckClean(path));
    EXPECT_EQ(pdftest::PdfinfoPages(path), 2);
    const pdftest::ToolResult info = pdftest::Run("pdfinfo '" + path + "'");
    EXPECT_NE(info.out.find("(A5)"), std::string::npos) << info.out;
    pdftest::RgbPage page;
    std::string why;
    ASSERT_TRUE(pdftest::RenderRgb(path, 1, 36, &page, &why)) << why;
    // Grey within the renderer's rounding of its colour conversion (a channel or two apart).
    constexpr int kGreyTolerance = 8;
    int coloured = 0;
    std::string sample;
    for (int y = 0; y < page.height; ++y)
      for (int x = 0; x < page.width; ++x) {
        const std::array<int, 3> p = page.At(x, y);
        if (std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) > kGreyTolerance && coloured++ == 0)
          sample = std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
      }
    // The red bar prints grey: on the monochrome model always, on the colour model in black
    // and white.
    EXPECT_EQ(coloured, 0) << "coloured pixels, the first " << sample;
  }
}

// A newly opened printing-preferences sheet shows what the API saved: the duplex on the Basic
// tab, the pages per sheet on the Layout tab.
TEST_F(SettingsApiJob, ANewSheetShowsWhatTheApiSaved) {
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    SCOPED_TRACE(Name(printer));
    apicaller::InstallDuplexUnit(printer);
    HANDLE h = api.Open(printer);
    ASSERT_NE(h, nullptr);
    Words shortEdge{3}, fourUp{4, 1, 0};
    EXPECT_EQ(api.set(h, id::kDuplex, shortEdge.data()), 1u);
    EXPECT_EQ(api.set(h, id::kNup, fourUp.data()), 1u);
    EXPECT_EQ(api.save(h), 1u);
    api.close(h);
    sheetdriver::SheetRequest request;
    request.printer = printer;
    std::u16string pages;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(request, [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(u"Basic"));
      EXPECT_EQ(d.Checked(basictab::kDuplex), BST_CHECKED);
      EXPECT_EQ(d.Checked(basictab::kShortEdge), BST_CHECKED);
      EXPECT_EQ(d.Checked(basictab::kLongEdge), BST_UNCHECKED);
      ASSERT_TRUE(d.Page(u"Layout"));
      pages = d.SelectionText(CControlSetLayout2::kNupList);
      d.Cancel();
    });
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
    EXPECT_NE(pages.find(u"4"), std::u16string::npos) << Name(pages.c_str());
  }
}

// The settings tool, run as its own process on the machine: the steps in order on one open
// printer, a refused step, a command line it cannot read, and a save that lasts.
zotest::Result RunTool(const std::string& dir, std::vector<std::string> args) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "ZO_", 3) != 0) env.push_back(*e);
  env.push_back("ZO_STORE=" + dir + "/store.db");
  env.push_back("ZO_ROOT=" + dir + "/root");
  env.push_back("ZO_USER=operator");
  env.push_back("ZO_ADMIN=1");
  args.insert(args.begin(), ZOSETTINGS_PATH);
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const std::string out = dir + "/zosettings.out", err = dir + "/zosettings.err";
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  zotest::Result r;
  pid_t pid;
  if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data()) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&fa);
  std::ostringstream o, e;
  o << std::ifstream(out).rdbuf();
  e << std::ifstream(err).rdbuf();
  r.out = o.str();
  r.err = e.str();
  return r;
}

TEST_F(SettingsApiJob, TheSettingsToolDrivesTheApiAsAnOutsideProgram) {
  const testmachine::Machine machine = testmachine::Make(testmachine::SamplePrinters());
  apicaller::InstallDuplexUnit(testmachine::kColour);
  zotest::Result r = RunTool(machine.dir, {"C750MF", "set", "22", "2", "set", "24", "0.5", "0.25", "1", "get", "24",
                                           "set", "3", "1000", "get", "22", "save"});
  EXPECT_EQ(r.code, 1) << r.err;
  EXPECT_EQ(r.out,
            "set 22: 1 error 1\n"
            "set 24: 1 error 1\n"
            "get 24: 1 error 1 | 0.5 0.25 1\n"
            "set 3: 0 error 1\n"
            "get 22: 1 error 1 | 2\n"
            "save: 1 error 1\n");
  r = RunTool(machine.dir, {"C750MF", "get", "22", "set", "24", "0.5"});
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.out, "get 22: 1 error 1 | 2\n") << "the duplex saved by the first run";
  EXPECT_NE(r.err.find("set 24 takes 3 values"), std::string::npos) << r.err;
}

// The settings tool's records of the lists that carry their own count (the PDL and language
// lists, the option table, the user boxes, the bin reassignment), of the SNMP settings, of the
// PDL options and of the policy manager's texts, each set and read back through one run.
TEST_F(SettingsApiJob, TheSettingsToolKnowsTheListsAndTexts) {
  const testmachine::Machine machine = testmachine::Make(testmachine::SamplePrinters());
  zotest::Result r = RunTool(
      machine.dir, {"C750MF", "get", "1011", "get", "1014", "get", "3004", "set", "3404", "1", "15", "2", "7", "get", "3404",
                    "set", "3006", "Team", "Ann", "0007", "", "0", "1", "0", "0", "get", "3006",
                    "set", "3007", "1", "Desk", "Bob", "0042", "", "0", "0", "0", "0", "get", "3006",
                    "get", "3007", "1", "", "", "", "", "0", "0", "0", "0",
                    "set", "3106", "2", "", "", "operator", "Secret99", "1", "2", "get", "3106",
                    "get", "3302", "3", "8", "set", "10002", "1", "set", "10006", "policy.example", "get", "10006",
                    "set", "10007", "80a", "get", "10007", "get", "3302", "3", "9"});
  EXPECT_EQ(r.code, 2) << r.err;
  // The custom paper count the samples do not store is the last error from the open on (1).
  EXPECT_EQ(r.out,
            "get 1011: 1 error 1 | 4 | 1214 2 | 1212 3 | 1211 0 | 1216 7\n"
            "get 1014: 1 error 1 | 16 | 1033 711 | 1031 712 | 1036 713 | 1040 715 | 1034 716 | 1043 718 | 1046 719 | "
            "2070 739 | 1053 720 | 1030 721 | 1044 722 | 1035 727 | 1055 734 | 1029 728 | 1038 733 | 1045 723\n"
            "get 3004: 1 error 1 | 0 5 | 1 1923 1 0 0 | 1 1924 1 0 1 | 13 1925 2 0 0 | 8 1926 2 0 4 | 3 1927 3 0 0\n"
            "set 3404: 1 error 1\n"
            "get 3404: 1 error 1 | 2 | 1 15 | 2 7\n"
            "set 3006: 1 error 1\n"
            "get 3006: 1 error 1 | 1 | \"Team\" \"Ann\" \"0007\" \"\" 0 1 0 0\n"
            "set 3007: 1 error 1\n"
            "get 3006: 1 error 1 | 2 | \"Team\" \"Ann\" \"0007\" \"\" 0 1 0 0 | \"Desk\" \"Bob\" \"0042\" \"\" 0 0 0 0\n"
            "get 3007: 1 error 1 | 1 \"Desk\" \"Bob\" \"0042\" \"\" 0 0 0 0\n"
            "set 3106: 1 error 1\n"
            "get 3106: 0 error 125\n"
            "get 3302: 1 error 125 | 3 8 1 0\n"
            "set 10002: 1 error 125\n"
            "set 10006: 1 error 125\n"
            "get 10006: 1 error 125 | \"policy.example\"\n"
            "set 10007: 0 error 4\n"
            "get 10007: 1 error 4 | \"\"\n");
  EXPECT_NE(r.err.find("get 3302 takes the PDL and the block's size"), std::string::npos) << r.err;
  // The SNMP v3 password went in whole and is stored sealed, never in clear.
  apicaller::ExpectNoFileHolds(machine, {"Secret99"});
}

// An option installed through the settings tool is the printer's: the duplex unit of the mono
// model, installed by its kind and id, lets two-sided printing be chosen, and the job prints
// both sides.
TEST_F(SettingsApiJob, AnOptionInstalledThroughTheToolIsPrinted) {
  const testmachine::Machine machine = testmachine::Make(testmachine::SamplePrinters());
  apicaller::ChangeSetup(testmachine::kMono, [](SetupData* s) {
    WriteField(s, SetupField::PdlId, PdlLanguage::PclXl);
    WriteField(s, SetupField::Flags, ReadField(s, SetupField::Flags) & ~SetupFlag::DeviceFlag.mask);
  });
  zotest::Result r = RunTool(machine.dir, {"M420DN", "set", "22", "2"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out.rfind("set 22: 0 ", 0), 0u) << r.out;
  r = RunTool(machine.dir, {"M420DN", "set", "3009", "5", "1921", "1", "set", "22", "2", "get", "3005", "save"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out,
            "set 3009: 1 error 1\n"
            "set 22: 1 error 1\n"
            "get 3005: 1 error 1 | 1\n"
            "save: 1 error 1\n");
  printhost::PrintOptions options;
  options.printer = testmachine::kMono;
  const printhost::PrintResult printed = printhost::PrintDocument(
      [](const GDIINFO& gi, ULONG) {
        printhost::Document doc = printhost::BarDocument(gi, u"Option", 0x000000);
        doc.repeatTo = 2;
        return doc;
      },
      options);
  EXPECT_EQ(printed.pages, 2u);
  pxlread::Job read;
  ASSERT_EQ(pxlread::ReadJob(ReadOut("C:\\out\\M420DN.prn"), &read), "");
  EXPECT_EQ(pdltest::CheckPjlLines(read.before), "");
  EXPECT_NE(read.before.find("DUPLEX ON;"), std::string::npos) << read.before;
  std::string pages;
  int twoSided = 0;
  for (const pxlread::Operator& op : read.ops)
    if (std::string(pxlread::OperatorName(op.code)) == "BeginPage") {
      pages += Describe(op) + "\n";
      // The long-edge binding (eDuplexVerticalBinding, 1).
      if ((Describe(op) + " ").find(" DuplexPageMode 1 ") != std::string::npos) ++twoSided;
    }
  EXPECT_EQ(twoSided, 2) << pages;
}

// A specific job-accounting code set through the settings tool goes with the job: the PJL
// header's code line of a model with job accounting.
TEST_F(SettingsApiJob, AnAccountCodeSetThroughTheToolIsPrinted) {
  const testmachine::Machine machine = testmachine::Make(testmachine::SamplePrinters());
  apicaller::OfferJobAccounting(api, machine);
  PrintPclXl(testmachine::kColour, 0);
  const zotest::Result r = RunTool(machine.dir, {"C750MF", "set", "3109", "1", "4321", "get", "3109", "save"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "set 3109: 1 error 1\nget 3109: 1 error 1 | 1 \"\"\nsave: 1 error 1\n");
  printhost::PrintOptions options;
  options.printer = testmachine::kColour;
  const printhost::PrintResult printed = printhost::PrintDocument(
      [](const GDIINFO& gi, ULONG) { return printhost::BarDocument(gi, u"Account", 0x000000); }, options);
  EXPECT_EQ(printed.pages, 1u);
  pxlread::Job read;
  ASSERT_EQ(pxlread::ReadJob(ReadOut("C:\\out\\C750MF.prn"), &read), "");
  EXPECT_EQ(pdltest::CheckPjlLines(read.before), "");
  EXPECT_NE(read.before.find("@PJL SET ZJOBMANAGERCODE=\"4321\"\r\n"), std::string::npos) << read.before;
}

// A specific login set through the settings tool goes with the job: the PJL header's login
// lines, the password opened from its sealed store at print time.
TEST_F(SettingsApiJob, ALoginSetThroughTheToolIsPrinted) {
  const testmachine::Machine machine = testmachine::Make(testmachine::SamplePrinters());
  apicaller::OfferUserLogin(api, machine, testmachine::kColour, 0, 0);
  PrintPclXl(testmachine::kColour, 0);
  const zotest::Result r = RunTool(machine.dir, {"C750MF", "set", "3100", "1", "1234", "0042", "get", "3100", "save"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "set 3100: 1 error 1\nget 3100: 1 error 1 | 1\nsave: 1 error 1\n");
  printhost::PrintOptions options;
  options.printer = testmachine::kColour;
  const printhost::PrintResult printed = printhost::PrintDocument(
      [](const GDIINFO& gi, ULONG) { return printhost::BarDocument(gi, u"Login", 0x000000); }, options);
  EXPECT_EQ(printed.pages, 1u);
  pxlread::Job read;
  ASSERT_EQ(pxlread::ReadJob(ReadOut("C:\\out\\C750MF.prn"), &read), "");
  EXPECT_EQ(pdltest::CheckPjlLines(read.before), "");
  EXPECT_NE(read.before.find("@PJL SET ZLOGINID=\"1234\"\r\n@PJL SET ZLOGINPWD=\"0042\"\r\n"), std::string::npos)
      << read.before;
}

}  // namespace
