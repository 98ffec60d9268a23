// The server's policies reach a printed job through the whole driver: the colour sample model
// prints in PCL XL with the policy manager installed and on, the rendering library logs in at
// the first page through VZPCQX64 with the user's stored credentials, and the scripted client
// library answers the policies. The job that reached the port is read back whole (PCL XL
// reader, PJL line checker). A policy that refuses printing stops the job in the document
// event at StartDoc with its message, and nothing is printed.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Document.h"
#include "HostError.h"
#include "PclXLReader.h"
#include "EnabledPdev.h"
#include "PdfPrint.h"
#include "testmachine.h"
#include "PjlLineChecker.h"
#include "PrintHost.h"
#include "platform/settings.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "qvpolicymgr/ApiQvPolicyMgrDlg.h"
#include "StoredSecrets.h"
#include "win/spooler.h"
#include "zotest.h"

namespace policyprint {
namespace {

namespace fs = std::filesystem;

constexpr char16_t kKey[] = u"HKEY_CURRENT_USER\\SOFTWARE\\Zembria Orlo\\Office\\PolicyManager";
constexpr char kTypedPassword[] = "Typed-Secret-77";

class PolicyPrint : public ::testing::Test {
 protected:
  // The sample machine with the printer "Office" in the language the test prints.
  virtual std::string MakeMachine() { return testmachine::Make(testmachine::OfficePrinter(testmachine::FilePort("OUT:", "job.prn"), "C750MF", "VZXLQX64.dll", "pclxl")).dir; }
  void SetUp() override {
    dir_ = MakeMachine();
    const std::string driverDir = platform::WindowsRoot() + "/Windows/System32/spool/drivers/x64/3/";
    zotest::ReplaceWithCopy(zotest::DriverBuildDir() + "/VZPCQX64.dll", driverDir + "VZPCQX64.dll");
    zotest::ReplaceWithCopy(std::string(ZO_STANDIN_DIR) + "/dazezezo.dll", driverDir + "dazezezo.dll");
    // The resource module, whose texts the print-time prompt shows.
    zotest::ReplaceWithCopy(std::string(ZO_STANDIN_DIR) + "/VZRcQX64.dll", driverDir + "VZRcQX64.dll");
    script_ = zotest::TempDir() + "/policy-print-script.txt";
    setenv("ZO_DAZEZEZO_SCRIPT", script_.c_str(), 1);
    CPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
    SetupData* s = pd.GetSetupData();
    ASSERT_NE(s, nullptr);
    WriteField(s, SetupField::PolicyInstalled, uint8_t{1});
    WriteField(s, SetupField::PolicyOn, uint8_t{1});
    // The duplex unit of the model is installed, so a duplex policy can apply.
    WriteField(s, SetupField::Flags, ReadField(s, SetupField::Flags) | SetupFlag::DeviceFlag.mask);
    std::memcpy(FieldText(s, SetupField::PolicyServer), u"policy.example", sizeof u"policy.example");
    std::memcpy(FieldText(s, SetupField::PolicyPort), u"8443", sizeof u"8443");
    ASSERT_TRUE(pd.SaveSetupData());
    // The user logged in once with "Do not ask again": the module keeps the credentials.
    StoreClientCredentials();
    StoreColourDevMode();
  }
  void TearDown() override { unsetenv("ZO_DAZEZEZO_SCRIPT"); }

  void StoreClientCredentials() {
    HMODULE module = LoadLibraryW(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VZPCQX64.dll");
    ASSERT_NE(module, nullptr);
    auto getClass = reinterpret_cast<GetPolicyMgrClassFn>(GetProcAddress(module, "GetClass"));
    CApiQvPolicyMgrDlg* object = getClass();
    const std::u16string password(kTypedPassword, kTypedPassword + sizeof kTypedPassword - 1);
    const uint32_t on = 1;
    EXPECT_TRUE(object->SetVzpmSetting(8, kKey));
    EXPECT_TRUE(object->SetVzpmSetting(9, u"alice"));
    EXPECT_TRUE(object->SetVzpmSetting(10, password.c_str()));
    EXPECT_TRUE(object->SetVzpmSetting(13, &on));
    delete object;
    FreeLibrary(module);
  }
  // The printer prints in colour unless a policy says otherwise.
  static void StoreColourDevMode() {
    std::vector<BYTE> devmode = pdevtest::DefaultDevMode(u"Office");
    ASSERT_FALSE(devmode.empty());
    auto* settings = reinterpret_cast<DriverSettingsFields*>(pdevtest::SettingsIn(devmode));
    ASSERT_NE(settings, nullptr);
    settings->ColorMode = static_cast<uint16_t>((settings->ColorMode & ~0x7u) | 1u);
    auto* dm = reinterpret_cast<DEVMODEW*>(devmode.data());
    dm->dmColor = DMCOLOR_COLOR;
    dm->dmFields |= DM_COLOR;
    HANDLE h = nullptr;
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Office"), &h, &all));
    PRINTER_INFO_8W info{dm};
    EXPECT_TRUE(SetPrinterW(h, 8, reinterpret_cast<LPBYTE>(&info), 0));
    ClosePrinter(h);
  }
  void Script(const std::string& policies, const std::string& token = "server-token-9") {
    std::ofstream(script_, std::ios::trunc) << "account alice " << kTypedPassword << "\n"
                                            << "value DriverAccess.PasswordToken " << token << "\n"
                                            << policies;
  }
  printhost::PrintResult Print(bool documentEvents) {
    printhost::PrintOptions options;
    options.printer = u"Office";
    options.documentEvents = documentEvents;
    return printhost::PrintDocument(
        [](const GDIINFO& gi, ULONG) {
          printhost::Document d;
          d.name = u"Policies";
          const LONG dpi = LONG(gi.ulLogPixelsY);
          for (int i = 0; i < 2; ++i) {
            printhost::Page page;
            printhost::FillRectangle bar;
            bar.rect = {dpi, dpi, 4 * dpi, 2 * dpi};
            bar.fill = printhost::Fill::Solid(0x0000C0);
            page.commands.push_back(bar);
            d.pages.push_back(page);
          }
          return d;
        },
        options);
  }
  std::string Output() {
    return zotest::ReadHostFile(dir_ + "/root/out/job.prn");
  }
  std::string dir_, script_;
};

TEST_F(PolicyPrint, PoliciesTheServerAnswersChangeThePrintedJob) {
  struct Row {
    const char* what;
    const char* policies;
    std::vector<std::string> envelope, notEnvelope;
  };
  const Row rows[] = {
      {"no policy", "", {"DUPLEX OFF;"}, {"DUPLEX ON;"}},
      {"duplex forced", "value DR.DuplexRestriction PV.On\n", {"DUPLEX ON;"}, {"DUPLEX OFF;"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Script(row.policies);
    const printhost::PrintResult printed = Print(false);
    EXPECT_EQ(printed.pages, 2u);
    const std::string bytes = Output();
    pxlread::Job job;
    ASSERT_EQ(pxlread::ReadJob(bytes, &job), "") << "the reader and the PJL line checker accept the job";
    for (const std::string& want : row.envelope)
      EXPECT_NE(job.before.find(want), std::string::npos) << "the envelope lacks " << want << ":\n" << job.before;
    for (const std::string& unwanted : row.notEnvelope)
      EXPECT_EQ(job.before.find(unwanted), std::string::npos) << "the envelope holds " << unwanted << ":\n" << job.before;
    EXPECT_EQ(bytes.find(kTypedPassword), std::string::npos) << "the typed password is not in the job";
  }
  // Neither the printer's DEVMODE nor the values of the policy key hold the typed password.
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Office"), &printer, nullptr));
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  ASSERT_TRUE(GetPrinterW(printer, 2, info.data(), needed, &needed));
  ClosePrinter(printer);
  const DEVMODEW* stored = reinterpret_cast<const PRINTER_INFO_2W*>(info.data())->pDevMode;
  ASSERT_NE(stored, nullptr);
  const auto* first = reinterpret_cast<const BYTE*>(stored);
  const std::vector<BYTE> devmode(first, first + stored->dmSize + stored->dmDriverExtra);
  const std::string devmodeBytes(devmode.begin(), devmode.end());
  const std::string wide = [] {
    std::string w;
    for (const char* p = kTypedPassword; *p; ++p) w += {*p, '\0'};
    return w;
  }();
  EXPECT_EQ(devmodeBytes.find(kTypedPassword), std::string::npos);
  EXPECT_EQ(devmodeBytes.find(wide), std::string::npos);
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"SOFTWARE\\Zembria Orlo\\Office\\PolicyManager", 0, KEY_READ, &key),
            ERROR_SUCCESS);
  size_t values = 0;
  for (DWORD i = 0;; ++i) {
    WCHAR name[64] = {};
    DWORD nameUnits = 64, type = 0;
    BYTE data[1024] = {};
    DWORD dataSize = sizeof data;
    if (RegEnumValueW(key, i, name, &nameUnits, nullptr, &type, data, &dataSize) != ERROR_SUCCESS) break;
    ++values;
    const std::string stored(reinterpret_cast<char*>(data), dataSize);
    EXPECT_EQ(stored.find(kTypedPassword), std::string::npos) << platform::Utf16ToUtf8(name);
    EXPECT_EQ(stored.find(wide), std::string::npos) << platform::Utf16ToUtf8(name);
  }
  RegCloseKey(key);
  EXPECT_GE(values, 5u) << "the client and login values were written";
}

TEST_F(PolicyPrint, APolicyRefusingPrintingStopsTheJobAtStartDoc) {
  Script("value JE.MonoPrint ON\n");
  platform::ClearMessageBoxLog();
  fs::remove(dir_ + "/root/out/job.prn");
  try {
    (void)Print(true);
    ADD_FAILURE() << "a refused job printed";
  } catch (const printhost::HostError& e) {
    EXPECT_NE(std::string(e.what()).find("STARTDOC"), std::string::npos) << e.what();
  }
  const std::vector<platform::MessageBoxRecord> boxes = platform::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, u"Policy Manager");
  EXPECT_EQ(boxes[0].text, u"Printing is not allowed by the print policy.");
  EXPECT_FALSE(fs::exists(dir_ + "/root/out/job.prn")) << "nothing reached the port: " << Output().substr(0, 300);
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Office"), &printer, nullptr));
  DWORD needed = 0, jobs = 0;
  EnumJobsW(printer, 0, 16, 1, nullptr, 0, &needed, &jobs);
  EXPECT_EQ(jobs, 0u) << "no job is reported printed";
  ClosePrinter(printer);
}

// The policy manager's login password reaches the ZPDL job header of a model that takes it
// from the settings: the login at the first page stores the server's password token sealed
// for the user, the settings carry the sealed blob (or, for a token too long for the field,
// the marker) and the header opens it. Neither the job's spool nor any store of the machine
// holds the typed password or the token in a form a reader recovers.
class PolicyPrintZpdl : public PolicyPrint {
 protected:
  std::string MakeMachine() override { return testmachine::Make(testmachine::OfficePrinter(testmachine::FilePort("OUT:", "job.prn"), "M420DN", "VZPSQX64.dll", "zpdl")).dir; }
};

TEST_F(PolicyPrintZpdl, TheStoredLoginPasswordReachesTheJobHeaderSealed) {
  const std::string longToken = "long-token-" + std::string(120, 'q');
  for (const std::string& token : {std::string("server-token-9"), longToken}) {
    SCOPED_TRACE(token.size());
    Script("", token);
    const printhost::PrintResult printed = Print(false);
    EXPECT_EQ(printed.pages, 2u);
    const std::string bytes = Output();
    const size_t enter = bytes.find("@PJL ENTER LANGUAGE");
    ASSERT_NE(enter, std::string::npos);
    // The PJL header: from the first universal exit (a printer command of the model's own goes before it).
    const size_t uel = bytes.find("\x1b%-12345X");
    ASSERT_LT(uel, enter);
    const std::string header = bytes.substr(uel, bytes.find('\n', enter) + 1 - uel);
    pdltest::PjlCheckOptions options;
    options.allowZorbitalkGroups = true;
    options.backslashEscapes = true;
    options.allowLfLineEnds = true;
    EXPECT_EQ(pdltest::CheckPjlLines(header, options), "") << header;
    EXPECT_NE(header.find("@PJL SET ZLOGINID=\"alice\"\r\n"), std::string::npos) << header;
    EXPECT_NE(header.find("@PJL SET ZLOGINPWD=\"" + token + "\"\r\n"), std::string::npos) << header;
    EXPECT_EQ(bytes.find(kTypedPassword), std::string::npos) << "the typed password is not in the job";
  }
  // No value of the user's store or of the machine's, and no file the machine wrote but the
  // port's output, gives the typed password or the token away.
  storedsecrets::Values values = storedsecrets::ReadableValues(HKEY_CURRENT_USER, u"");
  for (const auto& [name, data] : storedsecrets::ReadableValues(HKEY_LOCAL_MACHINE, u"")) values[u"HKLM\\" + name] = data;
  EXPECT_NE(storedsecrets::FilesHolding(dir_, "alice", dir_ + "/root/out"), std::vector<std::string>{})
      << "the search reaches the machine's store, where the login id is kept";
  for (const std::string& text : {std::string(kTypedPassword), std::string("server-token-9"), longToken}) {
    EXPECT_EQ(storedsecrets::Recovered(values, text), std::vector<std::string>{}) << text;
    EXPECT_EQ(storedsecrets::FilesHolding(dir_, text, dir_ + "/root/out"), std::vector<std::string>{}) << text;
  }
}

}  // namespace
}  // namespace policyprint
