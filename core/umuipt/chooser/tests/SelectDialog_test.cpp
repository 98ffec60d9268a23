// The stand-alone printer chooser and the chooser's recent page on the universal driver's
// sample printers, driven through the sheet driver against loopback SNMP agents: where the
// stand-alone chooser starts, the typed addresses it refuses, the devices a search finds, and
// OK making the device's port, binding the printer to it and adding a printer of its own whose
// first job reaches the device whole; the recent page's lines, pictures, information, Update,
// Save and OK.
#include "chooser/SelectDialog.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "chooser/ChooserLayout.h"
#include "chooser/ChooserWindows.h"
#include "chooser/RecentList.h"
#include "chooser/ChooserUtil.h"
#include "platform/admin.h"
#include "platform/settings.h"
#include "platform/storereads.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "printerdata/LoadedLibraryCache.h"
#include "printerdata/PrinterData.h"
#include "printerdata/VendorEnterprise.h"
#include "sheetdriver.h"
#include "DriverFile.h"
#include "LoopbackListener.h"
#include "SnmpAgents.h"
#include "testmachine.h"
#include "win/commctrl.h"
#include "SortMarks.h"
#include "zotest.h"

// Its own namespace: the test files are compiled together.
namespace selecttest {

constexpr char kUniversalDriver[] = "Zembria Orlo Universal Printer Driver";

// The universal driver's printers of both sample models.
testmachine::Options UniversalPrinters() {
  testmachine::Options o = testmachine::SamplePrinters();
  o.driverName = kUniversalDriver;
  o.ports = {testmachine::FilePort("UNIVERSAL_FILE:", "universal.prn")};
  o.printers = {{.name = "Universal", .port = "UNIVERSAL_FILE:", .modelFile = testmachine::SampleModelFile("M420DN"),
                 .asMainJob = true},
                {.name = "Universal Colour", .port = "UNIVERSAL_FILE:",
                 .modelFile = testmachine::SampleModelFile("C750MF"), .asMainJob = true}};
  return o;
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

zosnmp::Value AgentText(const std::string& text) { return {zosnmp::ValueKind::kText, 0, text}; }
zosnmp::Value AgentInteger(long value) { return {zosnmp::ValueKind::kInteger, value, ""}; }

std::string Vendor(const char* suffix) {
  return ".1.3.6.1.4.1." + std::to_string(printerdata::VendorEnterpriseArc()) + suffix;
}

// Handles the dialog's messages until done() holds (at most 10 s).
void PumpUntil(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done() && std::chrono::steady_clock::now() < end) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    Sleep(10);
  }
}

// The rows of the list, each row's columns joined by " | ".
std::vector<std::string> Rows(HWND list) {
  std::vector<std::string> rows;
  const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    std::string row;
    for (int c = 0; c < 3; ++c) {
      WCHAR text[260] = {};
      LVITEMW item{};
      item.iSubItem = c;
      item.pszText = text;
      item.cchTextMax = 260;
      SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
      const std::u16string wide(text);
      row += (c ? " | " : "") + std::string(wide.begin(), wide.end());
    }
    rows.push_back(row);
  }
  return rows;
}

void ClickColumn(sheetdriver::Driver& d, HWND list, int column) {
  HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
  RECT r{};
  SendMessageW(header, HDM_GETITEMRECT, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&r));
  MapWindowPoints(header, d.Window(), reinterpret_cast<POINT*>(&r), 2);
  const POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  d.Drag(at, at);
}

std::u16string PortOf(const std::u16string& printer) {
  std::u16string copy = printer;
  HANDLE h = nullptr;
  if (!OpenPrinterW(copy.data(), &h, nullptr)) return u"(no printer)";
  DWORD needed = 0;
  GetPrinterW(h, 2, nullptr, 0, &needed);
  std::vector<uint64_t> info(needed / 8 + 1);
  std::u16string port;
  if (GetPrinterW(h, 2, reinterpret_cast<LPBYTE>(info.data()), needed, &needed))
    port = reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pPortName;
  ClosePrinter(h);
  return port;
}

class SelectDialogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitLibraryCacheLock(); }
  void SetUp() override {
    testmachine::Make(UniversalPrinters());
    module = LoadLibraryA((zotest::DriverBuildDir() + "/VZUUQX64.dll").c_str());
    ASSERT_NE(module, nullptr);
    platform::SetDialogIdleTime(3000);
    platform::ClearMessageBoxLog();
    pd = Printer(u"Universal");
    const std::u16string setting = u"<SNMPVersion>v1v2c</SNMPVersion><ReadCommunity>site</ReadCommunity>";
    ASSERT_TRUE(pd->SetPrinterDataValue("SNMPSetting", REG_SZ, setting.c_str(),
                                        static_cast<uint32_t>((setting.size() + 1) * 2)));
    library = std::make_unique<DriverFile>(*pd, "zeZuzudevu2.dll",
                                           FileBytes(std::string(ZO_STANDIN_DIR) + "/zeZuzudevu2.dll"));
    list = std::make_unique<DriverFile>(*pd, "VZUPDQX64.DAT",
                                        "S,C750MF,Color,VZ,key,ZEZUR20.MDX\r\nS,M420DN,Mono,Z,key,ZEZUR10.MDX\r\n");
    colourModel = std::make_unique<DriverFile>(*pd, "ZEZUR20.MDX", "model");
    const char* descr = ".1.3.6.1.2.1.25.3.2.1.3.1";
    agents = std::make_unique<zotest::SnmpAgents>(
        std::vector<zotest::SnmpObject>{{"127.0.0.31", "site", descr, AgentText("C750MF")},
                                        {"127.0.0.31", "site", Vendor(".43.5.1.1.1.1"), AgentText("C750MF")},
                                        {"127.0.0.31", "site", ".1.3.6.1.2.1.25.3.5.1.1.1", AgentInteger(3)},
                                        {"127.0.0.31", "site", Vendor(".40.10.1.1.5.1"), AgentText("lab")},
                                        {"127.0.0.31", "site", ".1.3.6.1.2.1.1.6.0", AgentText("Floor 2")},
                                        {"127.0.0.31", "site", Vendor(".43.5.1.1.28.1"), AgentText("ZC750001")},
                                        {"127.0.0.32", "site", descr, AgentText("M420DN")},
                                        {"127.0.0.32", "site", ".1.3.6.1.2.1.25.3.5.1.1.1", AgentInteger(4)},
                                        {"127.0.0.32", "site", Vendor(".40.10.1.1.5.1"), AgentText("m420")},
                                        {"127.0.0.34", "site", descr, AgentText("ZX 1")}},
        std::vector<std::string>{});
    ASSERT_TRUE(agents->ok());
    setenv("ZO_SNMP_SCAN", "127.0.0.31 127.0.0.32 127.0.0.34", 1);
  }
  void TearDown() override {
    unsetenv("ZO_SNMP_SCAN");
    agents.reset();
    colourModel.reset();
    list.reset();
    library.reset();
    pd.reset();
    platform::ClearDialogSteps();
    platform::SetUserLangId(0x409);
    FreeLibrary(module);
  }
  std::unique_ptr<CPrinterData> Printer(const char16_t* name) {
    auto printer = std::make_unique<CPrinterData>();
    EXPECT_TRUE(printer->Initialize(nullptr, name, kEnvironmentX64, true, true, nullptr));
    printer->SetUniversalFlag(true);
    return printer;
  }
  void SetLastKnown(CPrinterData& printer, const std::u16string& name, const std::u16string& port) {
    ASSERT_TRUE(printer.SetPrinterDataValue("UniversalLastKnownPrinterName", REG_SZ, name.c_str(),
                                            static_cast<uint32_t>((name.size() + 1) * 2)));
    ASSERT_TRUE(printer.SetPrinterDataValue("UniversalLastKnownPrinterPort", REG_SZ, port.c_str(),
                                            static_cast<uint32_t>((port.size() + 1) * 2)));
  }
  DWORD CancelValue(CPrinterData& printer) {
    DWORD value = 0;
    uint32_t size = sizeof value;
    return printer.GetUserValue(selectdlg::kCancelValue, &value, &size) ? value : DWORD(99);
  }
  // Opens the dialog as its caller does and runs user on it; every action must have found its
  // control. The dialog's answer.
  int Run(CPrinterData& printer, int callerMode, const std::function<void(sheetdriver::Driver&)>& user,
          CUpdSelectDlg* dialog = nullptr) {
    CUpdSelectDlg own;
    CUpdSelectDlg& chooser = dialog ? *dialog : own;
    int answer = -2;
    const sheetdriver::DialogOutcome run =
        sheetdriver::RunDialog([&] { answer = chooser.DoModal(nullptr, module, &printer, callerMode); }, user);
    EXPECT_EQ(run.failures, "");
    return answer;
  }
  HMODULE module = nullptr;
  std::unique_ptr<CPrinterData> pd;
  std::unique_ptr<DriverFile> library, list, colourModel;
  std::unique_ptr<zotest::SnmpAgents> agents;
};

TEST(SelectDialogPorts, NamesAndAddressesBeforeAndFromVista) {
  const struct {
    const char16_t* address;
    bool vista;
    const char16_t* port;
  } names[] = {{u"192.168.0.10", false, u"IP_192.168.0.10"}, {u"192.168.0.10", true, u"192.168.0.10"},
               {u"lab", false, u"lab"},                      {u"lab", true, u"lab"}};
  for (const auto& n : names)
    EXPECT_EQ(CUpdSelectDlg::PortNameFor(n.address, n.vista), n.port) << n.vista;
  const struct {
    const char16_t* port;
    bool vista;
    const char16_t* address;
  } addresses[] = {{u"IP_192.168.0.10", false, u"192.168.0.10"}, {u"IP_192.168.0.10", true, u"IP_192.168.0.10"},
                   {u"IP_lab", false, u"IP_lab"},                {u"IP_0.0.0.0", false, u"IP_0.0.0.0"},
                   {u"192.168.0.10", false, u"192.168.0.10"}};
  for (const auto& a : addresses)
    EXPECT_EQ(CUpdSelectDlg::AddressOfPort(a.port, a.vista), a.address) << a.vista;
  EXPECT_EQ(CUpdSelectDlg::TemplateFor(0x409, false), selectdlg::kTemplateOlder);
  EXPECT_EQ(CUpdSelectDlg::TemplateFor(0x409, true), selectdlg::kTemplate);
  EXPECT_EQ(CUpdSelectDlg::TemplateFor(0x40D, true), selectdlg::kTemplateRtl);
}

// Without last-known values (or with one too long) the dialog starts on a typed address with OK and the last-known
// choice disabled, and the hint typed back is no address; with them it starts on the printer
// used last (a name that is the driver's own shown as its port), asked over SNMP. Help is the
// topic of the control asked. Cancel records itself unless the caller says not to.
TEST_F(SelectDialogTest, WhereItStartsAndWhatCancelRecords) {
  const std::u16string hint = chooser::LoadText(pd.get(), chooserstr::kAddressHint);
  // A name longer than a device text is refused, not cut: no last-known printer.
  SetLastKnown(*pd, std::u16string(260, u'x'), u"127.0.0.31");
  EXPECT_EQ(Run(*pd, selectdlg::kCallerKeepsCancel,
                [&](sheetdriver::Driver& d) {
                  EXPECT_EQ(d.Text(selectdlg::kLastKnownLabel), u"Model:");
                  EXPECT_TRUE(d.Checked(selectdlg::kTypedRadio));
                  EXPECT_FALSE(d.Enabled(selectdlg::kLastKnownRadio));
                  EXPECT_FALSE(d.Enabled(IDOK));
                  EXPECT_EQ(d.Text(selectdlg::kAddressEdit), hint);
                  EXPECT_EQ(GetFocus(), d.Control(selectdlg::kAddressEdit));
                  d.Type(selectdlg::kAddressEdit, u"x");
                  EXPECT_TRUE(d.Enabled(IDOK));
                  d.Type(selectdlg::kAddressEdit, hint);
                  EXPECT_FALSE(d.Enabled(IDOK)) << "the hint is no address";
                  const std::pair<int, const char*> help[] = {{selectdlg::kAddressEdit, "59808.html"},
                                                              {selectdlg::kSearchRadio, "59808.html"},
                                                              {selectdlg::kFoundList, "59850.html"},
                                                              {selectdlg::kAddPrinter, "59871.html"},
                                                              {IDCANCEL, ""}};
                  for (const auto& [control, topic] : help) {
                    platform::ClearHelpCallLog();
                    d.ContextHelp(control);
                    const auto calls = platform::HelpCallLog();
                    const std::string file = calls.empty() ? "" : platform::Utf16ToUtf8(calls.back().file);
                    EXPECT_EQ(file.empty() ? "" : file.substr(file.find("::/") + 3), topic) << control;
                  }
                  d.Cancel();
                }),
            0);
  EXPECT_EQ(CancelValue(*pd), 99u) << "the caller keeps its Cancel";

  SetLastKnown(*pd, std::u16string(pd->GetDriverName()) + u" (copy 1)", u"127.0.0.31");
  EXPECT_EQ(Run(*pd, 0,
                [&](sheetdriver::Driver& d) {
                  EXPECT_TRUE(d.Checked(selectdlg::kLastKnownRadio));
                  EXPECT_EQ(d.Text(selectdlg::kLastKnownLabel), u"Model: 127.0.0.31") << "the port, not the driver";
                  EXPECT_TRUE(d.Enabled(IDOK));
                  EXPECT_FALSE(d.Enabled(selectdlg::kAddressEdit));
                  const std::vector<std::u16string> lines = {
                      u"IP address: 127.0.0.31", u"Host name: lab", u"Model: 127.0.0.31",
                      u"Contact: ",              u"Location: Floor 2", u"Serial number: ZC750001"};
                  for (int i = 0; i < 6; ++i) EXPECT_EQ(d.Text(selectdlg::kInfoLines[i]), lines[i]) << i;
                  d.Click(selectdlg::kTypedRadio);
                  EXPECT_EQ(d.Text(selectdlg::kInfoLines[0]), u"") << "the lines are cleared";
                  EXPECT_FALSE(d.Enabled(IDOK));
                  d.Click(selectdlg::kLastKnownRadio);
                  EXPECT_EQ(d.Text(selectdlg::kInfoLines[1]), u"Host name: lab");
                  EXPECT_TRUE(d.Enabled(IDOK));
                  d.Cancel();
                }),
            0);
  EXPECT_EQ(CancelValue(*pd), 1u);
  for (const std::string& request : agents->Requests("127.0.0.31")) EXPECT_EQ(request.substr(0, 5), "site ");
}

// The search lists the listed models only, sorted by a click (descending first, another
// column ascending first). OK on a found device makes its missing port through the port
// monitor and binds the printer to it (told of the port change); Add on a device that names no
// model over the maker's object adds no printer, and the user is told.
TEST_F(SelectDialogTest, AFoundDeviceGetsItsPortMadeAndThePrinterBound) {
  const std::u16string noPrinter = chooser::LoadText(pd.get(), chooserstr::kPrinterNotMade);
  const std::u16string portChange = chooser::LoadText(pd.get(), chooserstr::kPortChange);
  CUpdSelectDlg dialog;
  EXPECT_EQ(Run(
                *pd, 0,
                [&](sheetdriver::Driver& d) {
                  d.Click(selectdlg::kSearchRadio);
                  HWND found = d.Control(selectdlg::kFoundList);
                  PumpUntil([&] { return d.Enabled(selectdlg::kRefresh); });
                  ClickColumn(d, found, 1);
                  EXPECT_EQ(Rows(found), (std::vector<std::string>{"M420DN | 127.0.0.32 | Black and white",
                                                                   "C750MF | 127.0.0.31 | Colour"}))
                      << "the unlisted model is not shown; the first click sorts descending";
                  EXPECT_EQ(SortMarks(found), "- down -");
                  ClickColumn(d, found, 0);
                  EXPECT_EQ(Rows(found).front(), "C750MF | 127.0.0.31 | Colour") << "another column: ascending";
                  EXPECT_EQ(SortMarks(found), "up - -");
                  EXPECT_FALSE(d.Enabled(IDOK));
                  d.Select(selectdlg::kFoundList, 1);
                  EXPECT_EQ(d.Text(selectdlg::kInfoLines[0]), u"IP address: 127.0.0.32");
                  EXPECT_EQ(d.Text(selectdlg::kInfoLines[2]), u"Model: M420DN");
                  EXPECT_TRUE(d.Enabled(IDOK));
                  d.Click(selectdlg::kAddPrinter);
                  d.Ok();
                },
                &dialog),
            1);
  EXPECT_EQ(dialog.AddedPrinter(), u"");
  std::vector<std::u16string> told;
  for (const auto& box : platform::MessageBoxLog()) told.push_back(box.text);
  EXPECT_EQ(told, (std::vector<std::u16string>{portChange, noPrinter}));
  EXPECT_EQ(PortOf(u"Universal"), u"127.0.0.32");
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE,
                          u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\Standard TCP/IP Port\\Ports\\127.0.0.32",
                          0, KEY_READ, &key),
            LSTATUS(ERROR_SUCCESS))
      << "the port monitor made the port";
  DWORD number = 0, type = 0, size = sizeof number;
  EXPECT_EQ(RegQueryValueExW(key, u"PortNumber", nullptr, &type, reinterpret_cast<LPBYTE>(&number), &size),
            LSTATUS(ERROR_SUCCESS));
  EXPECT_EQ(number, 9100u);
  RegCloseKey(key);
}

// A typed text must be one whole address literal or a short host name, and answer an echo;
// else the user is told, the edit emptied and the dialog stays. Then OK with Add on a device
// whose port exists binds the printer to it and adds a printer of its own for the model the
// device names: the maker's name, the model file of its line, the universal values; its first
// job reaches the device whole.
TEST_F(SelectDialogTest, AddsAPrinterForATypedDeviceWhoseFirstJobArrivesWhole) {
  LoopbackListener device;
  ASSERT_NE(device.Port(), 0);
  // The device's port leads to this test's listener (the monitor's 9100 is no port a test can hold).
  ASSERT_EQ(platform::AddPort(u"127.0.0.31", platform::PortKind::Tcp, u"127.0.0.1", device.Port()),
            DWORD(ERROR_SUCCESS));
  const std::u16string title = chooser::LoadText(pd.get(), chooserstr::kTitle);
  const std::u16string noDevice = chooser::LoadText(pd.get(), chooserstr::kNoDeviceAddress);
  const std::u16string noAnswer = chooser::LoadText(pd.get(), chooserstr::kNoAnswer);
  CUpdSelectDlg dialog;
  EXPECT_EQ(Run(
                *pd, 0,
                [&](sheetdriver::Driver& d) {
                  const struct {
                    const char16_t* typed;
                    const std::u16string* told;
                  } refused[] = {{u"127.0.0.31 x", &noDevice},      // text after the address
                                 {u"printer-name-16c", &noDevice},  // 16 characters
                                 {u"lab.example", &noDevice},       // a dot
                                 {u"192.0.2.10", &noAnswer}};       // no echo
                  for (const auto& r : refused) {
                    const std::u16string typed = r.typed;
                    const std::string name(typed.begin(), typed.end());
                    d.Type(selectdlg::kAddressEdit, typed);
                    platform::ClearMessageBoxLog();
                    d.Ok();
                    ASSERT_TRUE(IsWindow(d.Window())) << name;
                    const auto boxes = platform::MessageBoxLog();
                    ASSERT_EQ(boxes.size(), 1u) << name;
                    EXPECT_EQ(boxes[0].text, *r.told) << name;
                    EXPECT_EQ(boxes[0].caption, title) << name;
                    EXPECT_EQ(boxes[0].type, UINT(MB_ICONWARNING | MB_TASKMODAL)) << name;
                    EXPECT_EQ(d.Text(selectdlg::kAddressEdit), u"") << name;
                    EXPECT_FALSE(d.Enabled(IDOK)) << name;
                    EXPECT_EQ(GetFocus(), d.Control(selectdlg::kAddressEdit)) << name;
                  }
                  platform::ClearMessageBoxLog();
                  d.Type(selectdlg::kAddressEdit, u"127.0.0.31");
                  d.Click(selectdlg::kAddPrinter);
                  d.Ok();
                },
                &dialog),
            1);
  EXPECT_EQ(PortOf(u"Universal"), u"127.0.0.31");
  const std::u16string added = u"Zembria Orlo C750MF QV";
  ASSERT_EQ(dialog.AddedPrinter(), added);
  EXPECT_EQ(PortOf(added), u"127.0.0.31");
  std::u16string name = added;
  HANDLE h = nullptr;
  ASSERT_TRUE(OpenPrinterW(name.data(), &h, nullptr));
  const auto value = [&](const char16_t* valueName) -> std::u16string {
    std::u16string n = valueName;
    BYTE data[1024] = {};
    DWORD type = 0, size = sizeof data - 2;
    if (GetPrinterDataW(h, n.data(), &type, data, size, &size) != ERROR_SUCCESS) return u"(none)";
    if (type == REG_DWORD) return u"#" + chooser::NarrowToWide(std::to_string(*reinterpret_cast<DWORD*>(data)), 0);
    return reinterpret_cast<const char16_t*>(data);
  };
  const struct {
    const char16_t* name;
    std::u16string value;
  } values[] = {{u"UniversalDriverOFF", u"#1"},
                {u"UniversalMDXFile", std::u16string(pd->GetDriverDirectory()) + u"ZEZUR20.MDX"},
                {u"UniversalModelName", u"C750MF"},
                {u"UniversalDriverInstalled", u"#1"},
                {u"UniversalLastKnownPrinterName", u"C750MF"},
                {u"UniversalLastKnownPrinterPort", u"127.0.0.31"},
                {u"UniversalCalledOnceByApp", u"#0"},
                {u"UniversalCalledOnceByPrintProp", u"#0"},
                {u"UniversalZembriaDevice", u"#1"}};
  for (const auto& v : values) EXPECT_EQ(value(v.name), v.value) << std::string(v.name, v.name + 10);
  std::u16string doc = u"sample", type = u"RAW";
  DOC_INFO_1W docInfo{doc.data(), nullptr, type.data()};
  DWORD written = 0;
  char bytes[] = "the first job of the printer added for the device";
  EXPECT_TRUE(StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&docInfo)));
  EXPECT_TRUE(WritePrinter(h, bytes, sizeof bytes - 1, &written));
  EXPECT_TRUE(EndDocPrinter(h));
  ClosePrinter(h);
  EXPECT_EQ(device.Received(), "the first job of the printer added for the device");
  std::vector<std::u16string> told;
  for (const auto& box : platform::MessageBoxLog()) told.push_back(box.text);
  EXPECT_EQ(told, std::vector<std::u16string>{chooser::LoadText(pd.get(), chooserstr::kPortChange)})
      << "the port change only: the port existed, the printer was added";
}

// Before Windows Vista the port of an IPv4 address is "IP_" and the address. A user the
// spooler does not let make the port is told, the dialog stays open and the printer keeps its
// port: nothing goes around the spooler.
TEST_F(SelectDialogTest, BeforeVistaAndForAUserTheSpoolerRefuses) {
  platform::SetOsVersion({5, 1, 2600, 2, 1});
  auto older = Printer(u"Universal");
  EXPECT_EQ(Run(*older, 0,
                [&](sheetdriver::Driver& d) {
                  d.Type(selectdlg::kAddressEdit, u"127.0.0.32");
                  d.Ok();
                }),
            1);
  platform::ResetOsVersion();
  EXPECT_EQ(PortOf(u"Universal"), u"IP_127.0.0.32");

  const std::u16string user = platform::CurrentUser();
  platform::SetCurrentUser(user, false);
  platform::ClearMessageBoxLog();
  std::vector<std::u16string> told;
  EXPECT_EQ(Run(*pd, 0,
                [&](sheetdriver::Driver& d) {
                  d.Type(selectdlg::kAddressEdit, u"127.0.0.31");
                  d.Ok();
                  EXPECT_TRUE(d.Open()) << "the printer could not be bound";
                  for (const auto& box : platform::MessageBoxLog()) told.push_back(box.text);
                  d.Cancel();
                }),
            0);
  platform::SetCurrentUser(user, true);
  EXPECT_EQ(told, std::vector<std::u16string>{chooser::LoadText(pd.get(), chooserstr::kPortNotMade)});
  EXPECT_EQ(PortOf(u"Universal"), u"IP_127.0.0.32");
}

// Opening on the printer used last reads every stored value once.
TEST_F(SelectDialogTest, OpeningReadsNoValueTwice) {
  SetLastKnown(*pd, u"C750MF", u"127.0.0.31");
  std::vector<platform::StoreRead> opening;
  CUpdSelectDlg dialog;
  const sheetdriver::DialogOutcome run = sheetdriver::RunDialog(
      [&] {
        platform::StartStoreReadLog();
        dialog.DoModal(nullptr, module, pd.get(), selectdlg::kCallerKeepsCancel);
      },
      [&](sheetdriver::Driver& d) {
        opening = platform::StopStoreReadLog();
        d.Cancel();
      });
  EXPECT_EQ(run.failures, "");
  EXPECT_FALSE(opening.empty());
  for (const platform::StoreRead& read : opening)
    EXPECT_EQ(read.count, 1u) << platform::Utf16ToUtf8(read.name);
}

// The dialog on the printer used last, as the user sees it, on both sample printers and in
// Hebrew.
TEST_F(SelectDialogTest, Pictures) {
  const struct {
    const char16_t* printer;
    LANGID language;
    const char* suffix;
  } rows[] = {{u"Universal", 0x409, ""}, {u"Universal Colour", 0x409, "-colour"}, {u"Universal", 0x40D, "-he"}};
  for (const auto& row : rows) {
    platform::SetUserLangId(row.language);
    auto printer = Printer(row.printer);
    SetLastKnown(*printer, u"C750MF", u"127.0.0.31");
    std::string picture = "not compared";
    EXPECT_EQ(Run(*printer, 1,
                  [&](sheetdriver::Driver& d) {
                    picture = zotest::CompareWithReference(
                        d.Window(), std::string(ZO_CHOOSER_REFERENCE_DIR) + "/select" + row.suffix + ".png");
                    d.Cancel();
                  }),
              0);
    EXPECT_EQ(picture, "") << row.suffix;
  }
}

// The chooser as the print-time prompt opens it, on its recent page.
class RecentPageTest : public SelectDialogTest {
 protected:
  int RunChooser(CPrinterData& printer, const std::function<void(sheetdriver::Driver& chooser, sheetdriver::Driver& page)>& user) {
    CUpdPrintChooserDlg chooser;
    int answer = -2;
    const sheetdriver::DialogOutcome run = sheetdriver::RunDialog(
        [&] { answer = chooser.DoModal(nullptr, module, &printer, 3); },
        [&](sheetdriver::Driver& d) {
          HWND list = d.Control(chooserids::kRecentList);
          ASSERT_NE(list, nullptr);
          sheetdriver::Driver page(GetParent(list));
          user(d, page);
        });
    EXPECT_EQ(run.failures, "");
    return answer;
  }
};

int PictureOf(HWND list, int line) {
  COMBOBOXEXITEMW item{};
  item.mask = CBEIF_IMAGE | CBEIF_SELECTEDIMAGE;
  item.iItem = line;
  SendMessageW(list, CBEM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
  return item.iImage * 10 + item.iSelectedImage;
}

// The lines name a supported model with its maker and " QV" (another model alone) and show
// the stored information, asking nothing over the network; Update sends every device an echo,
// completes an answering entry that knows neither its host name nor its serial number (and
// only that one) over SNMP and stores it, shows each answer's picture and asks the shown
// device's live status. Save proposes the maker's name; OK binds the printer to the device
// shown, its port made, and puts it at the head of the list. Enter on a focused button of the
// page runs that button and does not close the chooser.
TEST_F(RecentPageTest, LinesInformationUpdateAndOk) {
  ASSERT_TRUE(recentlist::Write(pd.get(), {{.address = u"127.0.0.32", .host = u"desk", .model = u"M420DN", .serial = u"S2"},
                                           {.address = u"127.0.0.31", .model = u"C750MF"},
                                           {.address = u"192.0.2.10", .host = u"far", .model = u"ZX 1"}}));
  std::u16string saveLabel;
  EXPECT_EQ(RunChooser(*pd,
                       [&](sheetdriver::Driver& d, sheetdriver::Driver& page) {
                         HWND list = page.Control(chooserids::kRecentList);
                         EXPECT_EQ(page.Items(chooserids::kRecentList),
                                   (std::vector<std::u16string>{u"Zembria M420DN QV", u"Zembria Orlo C750MF QV", u"ZX 1"}));
                         EXPECT_EQ((std::vector<int>{PictureOf(list, 0), PictureOf(list, 1), PictureOf(list, 2)}),
                                   (std::vector<int>{11, 11, 22})) << "not asked: supported, other";
                         EXPECT_TRUE(d.Enabled(IDOK));
                         EXPECT_EQ(page.Text(chooserids::kInfoHost), u"Host name: desk") << "the head is shown";
                         EXPECT_EQ(page.Text(chooserids::kInfoStatus), u"Status: Other");
                         page.Select(chooserids::kRecentList, 2);
                         EXPECT_EQ(page.Text(chooserids::kInfoAddress), u"IP address: 192.0.2.10");
                         EXPECT_TRUE(agents->Requests("127.0.0.31").empty() && agents->Requests("127.0.0.32").empty())
                             << "choosing a line asks nothing";
                         page.Select(chooserids::kRecentList, 1);
                         // Enter on the focused button runs Update, and the chooser stays.
                         SetFocus(page.Control(chooserids::kRecentUpdate));
                         page.Press(sheetdriver::Key::Return);
                         ASSERT_TRUE(d.Open());
                         EXPECT_EQ((std::vector<int>{PictureOf(list, 0), PictureOf(list, 1), PictureOf(list, 2)}),
                                   (std::vector<int>{11, 11, 0})) << "answered: supported; silent: other";
                         EXPECT_EQ(page.Selection(chooserids::kRecentList), 1);
                         EXPECT_EQ(page.Text(chooserids::kInfoHost), u"Host name: lab") << "completed";
                         EXPECT_EQ(page.Text(chooserids::kInfoSerial), u"Serial number: ZC750001");
                         EXPECT_EQ(page.Text(chooserids::kInfoStatus), u"Status: Idle");
                         page.Select(chooserids::kRecentList, 0);
                         EXPECT_EQ(page.Text(chooserids::kInfoHost), u"Host name: desk") << "known: not asked again";
                         EXPECT_EQ(page.Text(chooserids::kInfoStatus), u"Status: Printing") << "its live status";
                         page.Select(chooserids::kRecentList, 2);
                         EXPECT_EQ(page.Text(chooserids::kInfoStatus), u"Status: Not answering");
                         page.Select(chooserids::kRecentList, 1);
                         page.OnNextDialog([&](sheetdriver::Driver& s) {
                           saveLabel = s.Text(chooserids::kSaveName);
                           s.Cancel();
                         });
                         page.Click(chooserids::kRecentSave);
                         d.Ok();
                       }),
            1);
  EXPECT_EQ(saveLabel, u"Name: Zembria Orlo C750MF QV");
  EXPECT_EQ(PortOf(u"Universal"), u"127.0.0.31");
  const std::vector<recentlist::Entry> stored = recentlist::Read(pd.get());
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(stored[0].address, u"127.0.0.31") << "the device bound is the newest";
  EXPECT_EQ(stored[0].host, u"lab");
  EXPECT_EQ(stored[0].location, u"Floor 2");
  EXPECT_EQ(stored[1].host, u"desk");
  EXPECT_EQ(stored[2].address, u"192.0.2.10");
}

// A printer without recent printers but with a last device starts the list with it, stored at
// once (a name that is the driver's own taken from the port); a host name is shown as the
// address the name service gives for it.
TEST_F(RecentPageTest, TheLastDeviceStartsAnEmptyList) {
  SetLastKnown(*pd, std::u16string(pd->GetDriverName()), u"localhost");
  EXPECT_EQ(RunChooser(*pd,
                       [&](sheetdriver::Driver& d, sheetdriver::Driver& page) {
                         EXPECT_EQ(d.Selection(chooserids::kNavigationList), 0);
                         EXPECT_EQ(page.Items(chooserids::kRecentList), std::vector<std::u16string>{u"localhost"});
                         EXPECT_EQ(page.Text(chooserids::kInfoAddress), u"IP address: 127.0.0.1");
                         EXPECT_EQ(page.Text(chooserids::kInfoModel), u"Model: localhost");
                         d.Cancel();
                       }),
            0);
  const std::vector<recentlist::Entry> stored = recentlist::Read(pd.get());
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0], (recentlist::Entry{.address = u"localhost", .model = u"localhost", .port = u"localhost"}));
}

// The recent page's buttons show their tips. Help asked on a control of each page opens that
// control's topic for the page in the help file (OK and Cancel have none).
TEST_F(RecentPageTest, TipsAndHelpOfEachPage) {
  ASSERT_TRUE(recentlist::Write(pd.get(), {{.address = u"127.0.0.32", .model = u"M420DN"}}));
  platform::ClearHelpCallLog();
  struct Case {
    int navigation;
    int pageControl;  // a control that names the page window (its parent)
    int control;
    const char* topic;  // null: no help
  } cases[] = {
      {0, chooserids::kRecentList, chooserids::kInfoHost, "74073.html"},
      {0, chooserids::kRecentList, chooserids::kRecentSave, "74424.html"},
      {0, chooserids::kRecentList, chooserids::kRecentUpdate, "74424.html"},  // level with no page's row
      {1, chooserids::kFoundList, chooserids::kInfoModel, "74073.html"},
      {1, chooserids::kFoundList, chooserids::kRefresh, "74499.html"},
      {2, chooserids::kTree, chooserids::kNewFolder, "74496.html"},
      {3, chooserids::kOptionsApply, chooserids::kPromptAlways, "74083.html"},
      {3, chooserids::kOptionsApply, IDOK, nullptr},
  };
  std::vector<std::string> asked;
  EXPECT_EQ(RunChooser(*pd,
                       [&](sheetdriver::Driver& d, sheetdriver::Driver& page) {
                         for (const auto& [id, tip] :
                              {std::pair<int, const char16_t*>{chooserids::kRecentSave, u"Saves the selected printer as a new printer."},
                               {chooserids::kRecentAdd, u"Adds the selected printer to the favorite printers."},
                               {chooserids::kRecentClearAll, u"Empties the list of recently used printers."},
                               {chooserids::kRecentUpdate, u"Asks the selected printer for its information again."}})
                           EXPECT_EQ(platform::UserHover(page.Control(id)), tip) << id;
                         for (const Case& c : cases) {
                           d.Select(chooserids::kNavigationList, c.navigation);
                           HWND control = c.control == IDOK ? d.Control(IDOK)
                                                            : GetDlgItem(GetParent(d.Control(c.pageControl)), c.control);
                           ASSERT_NE(control, nullptr) << c.control;
                           ASSERT_TRUE(IsWindowVisible(control)) << c.control;
                           platform::ClearHelpCallLog();
                           RECT r{};
                           GetWindowRect(d.Window(), &r);
                           PostMessageW(d.Window(), WM_SYSCOMMAND, SC_CONTEXTHELP, MAKELPARAM(r.right, r.top));
                           platform::PumpMessages();
                           platform::UserClick(control);
                           std::string topics;
                           for (const platform::HelpCallRecord& call : platform::HelpCallLog())
                             topics += platform::Utf16ToUtf8(call.file);
                           asked.push_back(topics);
                         }
                         d.Cancel();
                       }),
            0);
  ASSERT_EQ(asked.size(), std::size(cases));
  for (size_t i = 0; i < asked.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "page " << cases[i].navigation << ", control " << cases[i].control);
    if (!cases[i].topic) {
      EXPECT_EQ(asked[i], "");
      continue;
    }
    EXPECT_TRUE(asked[i].ends_with(std::string("VZGKEN29.CHM::/") + cases[i].topic)) << asked[i];
  }
}

// Before Vista the chooser and each of its pages come from the older templates, in their
// font; from Vista on from the current ones.
TEST_F(RecentPageTest, OlderTemplatesBeforeVista) {
  ASSERT_TRUE(recentlist::Write(pd.get(), {{.address = u"127.0.0.32", .model = u"M420DN"}}));
  auto face = [](HWND window) {
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)), sizeof font, &font);
    return std::u16string(font.lfFaceName);
  };
  for (const bool older : {true, false}) {
    SCOPED_TRACE(older ? "before Vista" : "Vista");
    if (older) platform::SetOsVersion({5, 1, 2600, 2, 1});
    std::vector<std::u16string> faces;
    EXPECT_EQ(RunChooser(*pd,
                         [&](sheetdriver::Driver& d, sheetdriver::Driver&) {
                           faces.push_back(face(d.Window()));
                           for (const auto& [navigation, control] :
                                {std::pair<int, int>{0, chooserids::kRecentList}, {1, chooserids::kFoundList},
                                 {2, chooserids::kTree}, {3, chooserids::kOptionsApply}}) {
                             d.Select(chooserids::kNavigationList, navigation);
                             faces.push_back(face(GetParent(d.Control(control))));
                           }
                           d.Cancel();
                         }),
              0);
    platform::ResetOsVersion();
    EXPECT_EQ(faces, std::vector<std::u16string>(5, older ? u"MS Sans Serif" : u"Segoe UI"));
  }
}

}  // namespace selecttest
