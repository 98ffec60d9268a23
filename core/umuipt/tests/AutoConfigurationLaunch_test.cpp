// Asking the device: the ports the tool serves, the command line it is started with for each
// kind of port, the wait for its answers with scripted tools on a clock the test turns, the
// SNMP communities and questions through the discovery library, and the WSD device address.
#include "SnmpAgents.h"
#include "autoconfig/AutoConfiguration.h"
#include "autoconfig/AutoConfigurationLayout.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "EntryMachine.h"
#include "platform/settings.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PlainText.h"
#include "win/dpapi.h"
#include "zotest.h"

namespace {

using Arguments = std::vector<std::u16string>;

constexpr char16_t kCommonKey[] = u"Software\\Zembria Orlo\\BIDI Support\\";
constexpr char16_t kPrintersKey[] = u"System\\CurrentControlSet\\Control\\Print\\Printers\\";
constexpr char16_t kMonitors[] = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\";
constexpr char16_t kInstallKey[] = u"Software\\Wow6432Node\\Zembria Orlo\\BIDI Support\\";
constexpr GUID kPnpx = {0x656A3BB3, 0xECC0, 0x43FD, {0x84, 0x77, 0x4A, 0xE0, 0x40, 0x4A, 0x96, 0xCD}};
constexpr GUID kOther = {0x904B03A2, 0x471D, 0x423C, {0xA5, 0x84, 0xF3, 0x48, 0x32, 0x38, 0xA1, 0x46}};

// The machine as the object sees it beyond the registry: the printer's port, the spooler's
// ports, another spooler's monitor answers, the WSD devices and a clock that moves only when
// the object pauses.
class FakeAccess : public CZSACT::DeviceAccess {
 public:
  std::string port = "IP_10.0.0.5";
  std::string server;
  std::vector<CZSACT::PortEntry> ports;
  std::map<std::u16string, std::pair<DWORD, std::string>> monitorAnswers;  // request -> status, text
  bool discovery = true;
  std::vector<CZSACT::WsdInstance> devices;
  uint64_t now = 5000;
  std::function<void(uint64_t elapsed)> onPause;  // the tool's work while the object waits
  std::function<bool()> keepWaiting = [] { return true; };

  bool PrinterPort(CApiPrinterData*, std::string* p, std::string* s) override {
    *p = port;
    *s = server;
    return true;
  }
  bool Ports(const std::string&, std::vector<CZSACT::PortEntry>* out) override {
    *out = ports;
    return true;
  }
  bool PortAddress(const std::string&, const std::string&, const char16_t* request, std::string* text,
                   DWORD* status) override {
    auto it = monitorAnswers.find(request);
    if (it == monitorAnswers.end()) return false;
    *status = it->second.first;
    *text = it->second.second;
    return true;
  }
  bool WsdInstances(std::vector<CZSACT::WsdInstance>* out) override {
    *out = devices;
    return discovery;
  }
  uint64_t NowMs() override { return now; }
  bool Pause(DWORD ms) override {
    now += ms;
    if (onPause) onPause(now - 5000);
    return keepWaiting();
  }
};

void SetValue(HKEY root, const std::u16string& path, const char16_t* name, DWORD type, const void* data, DWORD size) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
  RegCloseKey(key);
}

void SetText(HKEY root, const std::u16string& path, const char16_t* name, const std::u16string& text) {
  SetValue(root, path, name, REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * 2));
}

bool ReadValue(const std::u16string& path, const char16_t* name, std::vector<BYTE>* out) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  BYTE data[600] = {};
  DWORD size = sizeof data;
  const bool found = RegQueryValueExW(key, name, nullptr, nullptr, data, &size) == ERROR_SUCCESS;
  RegCloseKey(key);
  if (found && out) out->assign(data, data + size);
  return found;
}

std::u16string Text(const std::vector<BYTE>& bytes) {
  std::u16string text(reinterpret_cast<const char16_t*>(bytes.data()), bytes.size() / 2);
  text.resize(std::char_traits<char16_t>::length(text.c_str()));
  return text;
}

// What a scripted tool does when it is started.
enum class Tool { Good, Slow, Never, Failing, Stale, TooLate };

class AutoConfigurationLaunchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetCurrentUser(u"tester", true);
    dir = testmachine::Make();
    entrymachine::AddModelPrinter(dir, "Office");
    driverDir = platform::WindowsRoot() + "/Windows/System32/spool/drivers/x64/3";
    std::ofstream(driverDir + "/zact2.exe") << "tool";
    SetText(HKEY_LOCAL_MACHINE, kInstallKey, u"InstallPath", u"C:\\Program Files\\Zact");
    platform::ClearProcessStartLog();
  }
  void TearDown() override {
    platform::SetProcessStartScript(nullptr);
    platform::SetProcessStartError(0);
  }

  // A printer data of the printer whose model has the per-printer flag and the printer
  // argument bit as asked.
  std::unique_ptr<CPrinterData> Printer(const std::string& name, bool perPrinter, bool printerArgument = false,
                                        int environment = kEnvironmentX64) {
    auto pd = std::make_unique<CPrinterData>();
    EXPECT_TRUE(pd->Initialize(nullptr, entrymachine::Wide(name).c_str(), environment, true, true, nullptr));
    ModelRecord* model = pd->GetModelInfo();
    if (!model) {
      ADD_FAILURE() << "no model record";
      return pd;
    }
    uint32_t flags = ReadField(model, modelrec::Model::FlagsF) &
                     ~(modelrec::ModelBit::BidiModelCheck | modelrec::ModelBit::ToolPrinterArgument);
    if (perPrinter) flags |= modelrec::ModelBit::BidiModelCheck;
    if (printerArgument) flags |= modelrec::ModelBit::ToolPrinterArgument;
    WriteField(model, modelrec::Model::FlagsF, flags);
    return pd;
  }

  // The printer's "Port" value, as the spooler keeps it.
  static void StorePort(const std::string& printer, const std::string& port) {
    SetText(HKEY_LOCAL_MACHINE, kPrintersKey + entrymachine::Wide(printer), u"Port", entrymachine::Wide(port));
  }

  // Puts a scripted tool in place of the program: it answers into the key its "/O:" argument
  // names (the common key when it names the older one) with the run tag of its "/R:" argument.
  void Script(Tool tool, FakeAccess* access) {
    platform::SetProcessStartScript([this, tool, access](const platform::ProcessStartRecord& start) -> DWORD {
      const Arguments arguments = platform::CommandLineArguments(start.commandLine);
      std::u16string key = kCommonKey, tag;
      for (const std::u16string& a : arguments) {
        if (a.rfind(u"/O:HKEY_CURRENT_USER\\", 0) == 0 && a.back() == u'\\') key = a.substr(21);
        if (a.rfind(u"/R:", 0) == 0) tag = a.substr(3);
      }
      std::vector<BYTE> community;
      if (ReadValue(key, u"ReadCommunity", &community)) seenCommunity = Text(community);
      auto answer = [key](const std::u16string& run, BYTE status) {
        SetText(HKEY_CURRENT_USER, key, u"ModelName", u"M420DN");
        SetText(HKEY_CURRENT_USER, key, autoconfig::kRunTagValue, run);
        SetValue(HKEY_CURRENT_USER, key, autoconfig::kStatusValue, REG_BINARY, &status, 1);
      };
      switch (tool) {
        case Tool::Good: answer(tag, 0); break;
        case Tool::Failing: answer(tag, 3); break;
        case Tool::Stale: answer(u"an earlier run", 0); break;
        case Tool::Never: break;
        case Tool::Slow:
        case Tool::TooLate: {
          const uint64_t after = tool == Tool::Slow ? 30000 : 250000;
          access->onPause = [answer, tag, after](uint64_t elapsed) {
            if (elapsed >= after) answer(tag, 0);
          };
          break;
        }
      }
      return 0;
    });
  }

  std::string dir;
  std::string driverDir;
  std::u16string seenCommunity;
};

Arguments Recorded(std::u16string* application = nullptr) {
  const auto starts = platform::ProcessStartLog();
  if (starts.empty()) return {};
  if (application) *application = starts.back().application;
  return platform::CommandLineArguments(starts.back().commandLine);
}

// The command line of each kind of port: the program from its full path, then the device
// argument, the result key and the newer form's arguments, each one argument.
TEST_F(AutoConfigurationLaunchTest, CommandLineOfEachPortKind) {
  const std::u16string perPrinterKey = u"/O:HKEY_CURRENT_USER\\Software\\Zembria Orlo\\BIDI Support\\Office\\";
  const std::u16string newer = platform::Utf8ToUtf16("C:\\Windows\\System32\\spool\\drivers\\x64\\3\\zact2.exe");
  struct Case {
    const char* what;
    std::string port;
    std::function<void(FakeAccess&)> setUp;
    Arguments expected;  // after the program, before the run tag
  };
  const std::u16string tcp = std::u16string(kMonitors) + u"Standard TCP/IP Port\\Ports\\";
  const std::u16string zprint = std::u16string(kMonitors) + u"ZPrint Port\\Ports\\";
  const std::u16string setUp = std::u16string(kMonitors) + u"Port Set Up Port\\Ports\\";
  const Case cases[] = {
      {"TCP/IP address", "IP_10.0.0.5",
       [&](FakeAccess&) { SetText(HKEY_LOCAL_MACHINE, tcp + u"IP_10.0.0.5", u"IPAddress", u"10.0.0.5"); },
       {u"/C:IP=10.0.0.5", perPrinterKey, u"/F:ZACT2"}},
      {"TCP/IP host name when the address is empty", "IP_desk",
       [&](FakeAccess&) {
         SetText(HKEY_LOCAL_MACHINE, tcp + u"IP_desk", u"IPAddress", u"");
         SetText(HKEY_LOCAL_MACHINE, tcp + u"IP_desk", u"HostName", u"desk.example");
       },
       {u"/C:IP=desk.example", perPrinterKey, u"/F:ZACT2"}},
      {"TCP/IP port name when both are empty", "printer7",
       [&](FakeAccess&) {
         SetText(HKEY_LOCAL_MACHINE, tcp + u"printer7", u"IPAddress", u"");
         SetText(HKEY_LOCAL_MACHINE, tcp + u"printer7", u"HostName", u"");
       },
       {u"/C:IP=printer7", perPrinterKey, u"/F:ZACT2"}},
      {"IPv6 TCP/IP address", "IP_fe80::1",
       [&](FakeAccess&) { SetText(HKEY_LOCAL_MACHINE, tcp + u"IP_fe80::1", u"IPAddress", u"fe80::1%4"); },
       {u"/C:IP=fe80::1%4", perPrinterKey, u"/F:ZACT2"}},
      {"WSD with a device address", "WSD-1234",
       [&](FakeAccess& a) {
         a.devices = {{{kOther, 2, true, {u"WSD-1234"}}, {kPnpx, 12297, true, {u"192.168.1.7"}}}};
       },
       {u"/C:IP=192.168.1.7", perPrinterKey, u"/F:ZACT2"}},
      {"WSD without a device address", "WSD-1234", [&](FakeAccess&) {}, {u"/C:", perPrinterKey, u"/F:ZACT2"}},
      {"USB", "USB001", [&](FakeAccess&) {}, {u"/C:", perPrinterKey, u"/F:ZACT2"}},
      {"share", "\\\\print-server\\desk", [&](FakeAccess&) {}, {u"/C:", perPrinterKey, u"/F:ZACT2"}},
      {"parallel", "LPT2:", [&](FakeAccess&) {}, {u"/C:LPT2:", u"/N:Office", perPrinterKey, u"/F:ZACT2"}},
      {"ZPrint host", "ZP_1",
       [&](FakeAccess&) { SetText(HKEY_LOCAL_MACHINE, zprint + u"ZP_1", u"HostName", u"press.example"); },
       {u"/C:HOST=press.example", perPrinterKey, u"/F:ZACT2"}},
      {"ZPrint URL", "ZP_2",
       [&](FakeAccess&) { SetText(HKEY_LOCAL_MACHINE, zprint + u"ZP_2", u"URL", u"ipp://10.9.8.7/printers/desk"); },
       {u"/C:HOST=10.9.8.7", perPrinterKey, u"/F:ZACT2"}},
      {"Port Set Up URL with scheme, port and path", "PS_1",
       [&](FakeAccess&) {
         SetText(HKEY_LOCAL_MACHINE, setUp + u"PS_1", u"URL", u"HtTp://10.1.2.3:631/ipp/print");
       },
       {u"/C:HOST=10.1.2.3:631", perPrinterKey, u"/F:ZACT2"}},
      {"Port Set Up host name", "PS_2",
       [&](FakeAccess&) { SetText(HKEY_LOCAL_MACHINE, setUp + u"PS_2", u"HostName", u"desk2"); },
       {u"/C:HOST=desk2", perPrinterKey, u"/F:ZACT2"}},
      {"another computer's TCP/IP port", "IP_10.0.0.9",
       [&](FakeAccess& a) {
         a.server = "\\\\print-server";
         a.monitorAnswers[u"IPAddress"] = {0, "10.0.0.9"};
       },
       {u"/C:IP=10.0.0.9", perPrinterKey, u"/F:ZACT2"}},
      {"another computer's port by host address", "IP_desk",
       [&](FakeAccess& a) {
         a.server = "\\\\print-server";
         a.monitorAnswers[u"IPAddress"] = {0, ""};
         a.monitorAnswers[u"HostAddress"] = {0, "desk.example"};
       },
       {u"/C:IP=desk.example", perPrinterKey, u"/F:ZACT2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::ClearProcessStartLog();
    auto pd = Printer("Office", true);
    FakeAccess access;
    access.port = c.port;
    c.setUp(access);
    if (access.server.empty()) StorePort("Office", c.port);
    CZSACT object(pd.get());
    object.SetDeviceAccess(&access);
    Script(Tool::Good, &access);
    EXPECT_TRUE(object.RunAutoConfigTool());
    std::u16string application;
    Arguments arguments = Recorded(&application);
    ASSERT_GE(arguments.size(), 2u);
    EXPECT_EQ(application, newer);
    EXPECT_EQ(arguments.front(), newer);
    EXPECT_EQ(arguments.back().substr(0, 3), u"/R:");
    EXPECT_EQ(Arguments(arguments.begin() + 1, arguments.end() - 1), c.expected);
    EXPECT_EQ(platform::ProcessStartLog().back().flags, static_cast<DWORD>(CREATE_NO_WINDOW | NORMAL_PRIORITY_CLASS));
  }
}

// The forms of the tool: the older program with the common key, the newer one with the
// printer's argument, and the older program on a 32-bit system with the per-printer key.
TEST_F(AutoConfigurationLaunchTest, ToolFormsByModelAndEnvironment) {
  const std::u16string older = u"C:\\Program Files\\Zact\\zact.exe";
  struct Case {
    const char* what;
    bool perPrinter;
    bool printerArgument;
    int environment;
    std::u16string program;
    Arguments expected;
  };
  const Case cases[] = {
      {"older form", false, false, kEnvironmentX64, older, {u"/C:", u"/O:HKEY_CURRENT_USER\\Software\\Zembria Orlo"}},
      {"newer form with the printer", true, true, kEnvironmentX64,
       platform::Utf8ToUtf16("C:\\Windows\\System32\\spool\\drivers\\x64\\3\\zact2.exe"),
       {u"/C:", u"/O:HKEY_CURRENT_USER\\Software\\Zembria Orlo\\BIDI Support\\Office\\", u"/F:ZACT2", u"/P:Office"}},
      {"32-bit system with the per-printer flag", true, true, kEnvironmentNT32, older,
       {u"/C:", u"/O:HKEY_CURRENT_USER\\Software\\Zembria Orlo\\BIDI Support\\Office\\"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::ClearProcessStartLog();
    auto pd = Printer("Office", c.perPrinter, c.printerArgument, c.environment);
    FakeAccess access;
    access.port = "USB001";
    StorePort("Office", "USB001");
    CZSACT object(pd.get());
    object.SetDeviceAccess(&access);
    Script(Tool::Good, &access);
    EXPECT_TRUE(object.RunAutoConfigTool());
    std::u16string application;
    Arguments arguments = Recorded(&application);
    ASSERT_GE(arguments.size(), 2u);
    EXPECT_EQ(application, c.program);
    EXPECT_EQ(Arguments(arguments.begin() + 1, arguments.end() - 1), c.expected);
  }
}

// Names holding blanks, quotes, backslashes and option-like text reach the tool as one
// argument each; a value that would itself read as an option is refused and nothing starts.
TEST_F(AutoConfigurationLaunchTest, NamesStayOneArgumentAndOptionLikeValuesAreRefused) {
  const std::string awkward = "Front \"Desk\" /N:evil";
  entrymachine::AddModelPrinter(dir, awkward);
  {
    auto pd = Printer(awkward, true, true);
    FakeAccess access;
    access.port = "LPT1: /O:HKEY_LOCAL_MACHINE\\x \" \\";
    StorePort(awkward, access.port);
    CZSACT object(pd.get());
    object.SetDeviceAccess(&access);
    Script(Tool::Good, &access);
    EXPECT_TRUE(object.RunAutoConfigTool());
    const Arguments arguments = Recorded();
    const std::u16string name = platform::Utf8ToUtf16(awkward);
    const Arguments expected = {u"/C:" + platform::Utf8ToUtf16(access.port), u"/N:" + name,
                                u"/O:HKEY_CURRENT_USER\\Software\\Zembria Orlo\\BIDI Support\\" + name + u"\\",
                                u"/F:ZACT2", u"/P:" + name};
    ASSERT_EQ(arguments.size(), expected.size() + 2);
    EXPECT_EQ(Arguments(arguments.begin() + 1, arguments.end() - 1), expected);
  }

  const std::u16string zprint = std::u16string(kMonitors) + u"ZPrint Port\\Ports\\";
  const std::u16string tcp = std::u16string(kMonitors) + u"Standard TCP/IP Port\\Ports\\";
  struct Case {
    const char* what;
    std::string port;
    std::function<void()> setUp;
  };
  const Case refused[] = {
      {"host that is an option", "ZP_1", [&] { SetText(HKEY_LOCAL_MACHINE, zprint + u"ZP_1", u"HostName", u"/O:HKLM"); }},
      {"host with a blank and an option", "ZP_2",
       [&] { SetText(HKEY_LOCAL_MACHINE, zprint + u"ZP_2", u"HostName", u"desk /P:x"); }},
      {"address that is an option", "IP_1", [&] { SetText(HKEY_LOCAL_MACHINE, tcp + u"IP_1", u"IPAddress", u"-x"); }},
      {"URL host with a quote", "ZP_3",
       [&] { SetText(HKEY_LOCAL_MACHINE, zprint + u"ZP_3", u"URL", u"http://a\"b/ipp"); }},
      {"port that is an option", "/C:x", [] {}},
      {"port with a control character", "USB\t1", [] {}},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    platform::ClearProcessStartLog();
    auto pd = Printer("Office", true);
    FakeAccess access;
    access.port = c.port;
    StorePort("Office", c.port);
    c.setUp();
    CZSACT object(pd.get());
    object.SetDeviceAccess(&access);
    EXPECT_FALSE(object.RunAutoConfigTool());
    EXPECT_EQ(object.GetLastToolRun(), CZSACT::ToolRun::UnsafeArgument);
    EXPECT_TRUE(platform::ProcessStartLog().empty());
  }
}

// A URL's host longer than the host buffer, or a URL without a host, is no address.
TEST_F(AutoConfigurationLaunchTest, UrlHostsAreBounded) {
  const std::u16string setUp = std::u16string(kMonitors) + u"Port Set Up Port\\Ports\\PS_1";
  for (const std::u16string& url : {u"http://" + std::u16string(64, u'a') + u"/ipp", std::u16string(u"ftp://desk/")}) {
    platform::ClearProcessStartLog();
    SetText(HKEY_LOCAL_MACHINE, setUp, u"URL", url);
    auto pd = Printer("Office", true);
    FakeAccess access;
    access.port = "PS_1";
    StorePort("Office", "PS_1");
    CZSACT object(pd.get());
    object.SetDeviceAccess(&access);
    EXPECT_FALSE(object.RunAutoConfigTool());
    EXPECT_EQ(object.GetLastToolRun(), CZSACT::ToolRun::NoPort);
    EXPECT_TRUE(platform::ProcessStartLog().empty());
  }
  SetText(HKEY_LOCAL_MACHINE, setUp, u"URL", u"http://" + std::u16string(63, u'a') + u"/ipp");
  auto pd = Printer("Office", true);
  FakeAccess access;
  access.port = "PS_1";
  CZSACT object(pd.get());
  object.SetDeviceAccess(&access);
  Script(Tool::Good, &access);
  EXPECT_TRUE(object.RunAutoConfigTool());
  EXPECT_EQ(Recorded()[1], u"/C:HOST=" + std::u16string(63, u'a'));
}

// The wait with each scripted tool on the test's clock: only this run's status 0 is an
// answer; a tool still busy after four minutes, a failing one and stale answers are failures.
TEST_F(AutoConfigurationLaunchTest, TheWaitTakesOnlyThisRunsAnswers) {
  const std::u16string key = std::u16string(kCommonKey) + u"Office\\";
  struct Case {
    Tool tool;
    bool answered;
    CZSACT::ToolRun run;
    bool waitedItsTime;  // the clock ran the whole four minutes
  };
  const Case cases[] = {
      {Tool::Good, true, CZSACT::ToolRun::Answered, false},
      {Tool::Slow, true, CZSACT::ToolRun::Answered, false},
      {Tool::Never, false, CZSACT::ToolRun::StillBusy, true},
      {Tool::TooLate, false, CZSACT::ToolRun::StillBusy, true},
      {Tool::Failing, false, CZSACT::ToolRun::ToolFailed, false},
      {Tool::Stale, false, CZSACT::ToolRun::OtherRun, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.tool));
    // An earlier run's complete answers.
    const BYTE done = 0;
    SetValue(HKEY_CURRENT_USER, key, autoconfig::kStatusValue, REG_BINARY, &done, 1);
    SetText(HKEY_CURRENT_USER, key, u"ModelName", u"earlier");
    SetText(HKEY_CURRENT_USER, key, autoconfig::kRunTagValue, u"an earlier run");
    auto pd = Printer("Office", true);
    FakeAccess access;
    access.port = "USB001";
    StorePort("Office", "USB001");
    CZSACT object(pd.get());
    object.SetDeviceAccess(&access);
    Script(c.tool, &access);
    EXPECT_EQ(object.RunAutoConfigTool(), c.answered);
    EXPECT_EQ(object.GetLastToolRun(), c.run);
    EXPECT_EQ(CZSACT::ToolRunMessageId(c.run) == 0, c.answered);
    const uint64_t waited = access.now - 5000;
    if (c.waitedItsTime) {
      EXPECT_GE(waited, 240000u);
      EXPECT_LT(waited, 241000u);
    } else {
      EXPECT_LT(waited, 60000u);
    }
    std::vector<BYTE> model;
    const bool hasModel = ReadValue(key, u"ModelName", &model);
    if (c.tool == Tool::Never) {
      EXPECT_FALSE(hasModel) << "the earlier answers are gone";
      std::vector<BYTE> status;
      ASSERT_TRUE(ReadValue(key, autoconfig::kStatusValue, &status));
      EXPECT_EQ(status[0], 0xFF) << "not done";
    }
  }
}

TEST_F(AutoConfigurationLaunchTest, AStartThatFailsOrACancelledWaitIsNoAnswer) {
  auto pd = Printer("Office", true);
  FakeAccess access;
  access.port = "USB001";
  StorePort("Office", "USB001");
  CZSACT object(pd.get());
  object.SetDeviceAccess(&access);

  platform::SetProcessStartError(ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(object.RunAutoConfigTool());
  EXPECT_EQ(object.GetLastToolRun(), CZSACT::ToolRun::StartFailed);
  platform::SetProcessStartError(0);

  // Cancel from the sheet while the tool works: the wait ends at the next pause.
  Script(Tool::Never, &access);
  int pauses = 0;
  access.onPause = [&](uint64_t) {
    if (++pauses == 3) object.CancelToolRun();
  };
  EXPECT_FALSE(object.RunAutoConfigTool());
  EXPECT_EQ(object.GetLastToolRun(), CZSACT::ToolRun::Cancelled);
  EXPECT_EQ(pauses, 3);
  // The pause itself may end the wait (the thread's quit message).
  access.onPause = nullptr;
  access.keepWaiting = [] { return false; };
  CZSACT quitting(pd.get());
  quitting.SetDeviceAccess(&access);
  EXPECT_FALSE(quitting.RunAutoConfigTool());
  EXPECT_EQ(quitting.GetLastToolRun(), CZSACT::ToolRun::Cancelled);

  // No printer key with a "Port" value: nothing starts.
  platform::ClearProcessStartLog();
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, (std::u16string(kPrintersKey) + u"Office").c_str());
  access.keepWaiting = [] { return true; };
  CZSACT portless(pd.get());
  portless.SetDeviceAccess(&access);
  EXPECT_FALSE(portless.RunAutoConfigTool());
  EXPECT_EQ(portless.GetLastToolRun(), CZSACT::ToolRun::NoPort);
  EXPECT_TRUE(platform::ProcessStartLog().empty());
}

// The community of the printer's SNMP setting reaches the tool through the per-user key only,
// and is gone once the run ended; without a setting the tool gets none.
TEST_F(AutoConfigurationLaunchTest, TheCommunityTravelsInTheUsersKeyNotOnTheCommandLine) {
  const std::u16string setting = u"<SNMPVersion>v1v2c</SNMPVersion><ReadCommunity>site-ro</ReadCommunity>"
                                 u"<WriteCommunity>site-rw</WriteCommunity>";
  ASSERT_TRUE(entrymachine::SetPrinterValue("Office", u"SNMPSetting", REG_SZ, setting.data(),
                                            static_cast<DWORD>(setting.size() * 2)));
  const std::u16string tcp = std::u16string(kMonitors) + u"Standard TCP/IP Port\\Ports\\IP_10.0.0.5";
  SetText(HKEY_LOCAL_MACHINE, tcp, u"IPAddress", u"10.0.0.5");
  StorePort("Office", "IP_10.0.0.5");
  auto pd = Printer("Office", true);
  FakeAccess access;
  CZSACT object(pd.get());
  object.SetDeviceAccess(&access);
  Script(Tool::Good, &access);
  EXPECT_TRUE(object.RunAutoConfigTool());
  EXPECT_EQ(seenCommunity, u"site-ro");
  const std::u16string line = platform::ProcessStartLog().back().commandLine;
  EXPECT_EQ(line.find(u"site-ro"), std::u16string::npos);
  EXPECT_EQ(line.find(u"public"), std::u16string::npos);
  EXPECT_FALSE(ReadValue(std::u16string(kCommonKey) + u"Office\\", u"ReadCommunity", nullptr));

  ASSERT_TRUE(entrymachine::SetPrinterValue("Office", u"SNMPSetting", REG_SZ, u"", 0));
  seenCommunity.clear();
  EXPECT_TRUE(object.RunAutoConfigTool());
  EXPECT_EQ(seenCommunity, u"");
}

// Which ports the tool serves: local ones never, network ones by the spooler's description.
TEST_F(AutoConfigurationLaunchTest, LocalAndNetworkPorts) {
  struct Case {
    std::string port;
    std::string description;
    bool local;
    bool network;
  };
  const Case cases[] = {
      {"LPT1:", "Standard TCP/IP Port", true, false},
      {"FILE:", "", true, false},
      {"USB001", "Virtual printer port for USB", true, false},
      {"OUT:", "Local Port", true, false},
      {"IP_10.0.0.5", "Standard TCP/IP Port", false, true},
      {"WSD-1234", "WSD Port", false, true},
      {"ZP_1", "ZPrint Port", false, false},
      {"NUL_1", "Something else", false, false},
      {"LPT9:", "", false, false},
  };
  auto pd = Printer("Office", true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.port);
    FakeAccess access;
    access.port = c.port;
    access.ports = {{"Other", "Local Port"}, {c.port, c.description}};
    CZSACT object(pd.get());
    object.SetDeviceAccess(&access);
    EXPECT_EQ(object.IsLocalPort(), c.local);
    EXPECT_EQ(object.IsNetworkPort(), c.network);
  }
}

TEST_F(AutoConfigurationLaunchTest, TheToolIsInstalledWhereItsFormSays) {
  auto newer = Printer("Office", true);
  CZSACT newerObject(newer.get());
  EXPECT_TRUE(newerObject.GetToolInstallPath());
  std::filesystem::remove(driverDir + "/zact2.exe");
  EXPECT_FALSE(newerObject.GetToolInstallPath());

  auto older = Printer("Office", false);
  CZSACT olderObject(older.get());
  EXPECT_TRUE(olderObject.GetToolInstallPath());
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kInstallKey, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  RegDeleteValueW(key, u"InstallPath");
  RegCloseKey(key);
  EXPECT_FALSE(olderObject.GetToolInstallPath());
}

// A community in the protected form the printer chooser and the settings API store: sealed
// for the user, "dpapi:" and the blob's hexadecimal digits.
std::u16string Protected(const std::u16string& community) {
  DATA_BLOB in{static_cast<DWORD>(community.size() * 2), reinterpret_cast<BYTE*>(const_cast<char16_t*>(community.data()))},
      out{};
  if (!CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) return {};
  std::u16string text = u"dpapi:";
  for (DWORD i = 0; i < out.cbData; ++i) {
    text += u"0123456789abcdef"[out.pbData[i] >> 4];
    text += u"0123456789abcdef"[out.pbData[i] & 15];
  }
  LocalFree(out.pbData);
  return text;
}

// The SNMP setting's communities: only "v1v2c" names them, an empty or too long field names
// none; protected ones are opened, also in the settings API's whole text of every element.
TEST_F(AutoConfigurationLaunchTest, SnmpSettingCommunities) {
  struct Case {
    const char* what;
    std::u16string setting;  // empty: no value
    const char* read;
    const char* write;
  };
  const std::u16string tooLong(260, u'x');
  const Case cases[] = {
      {"both", u"<SNMPVersion>v1v2c</SNMPVersion><ReadCommunity>ro</ReadCommunity><WriteCommunity>rw</WriteCommunity>",
       "ro", "rw"},
      {"empty write", u"<SNMPVersion>v1v2c</SNMPVersion><ReadCommunity>ro</ReadCommunity><WriteCommunity></WriteCommunity>",
       "ro", ""},
      {"version 3", u"<SNMPVersion>v3</SNMPVersion><ReadCommunity>ro</ReadCommunity><UserName>u</UserName>", "", ""},
      {"no value", u"", "", ""},
      {"no tags", u"<SNMPVersion>v1v2c</SNMPVersion>", "", ""},
      {"too long a field", u"<SNMPVersion>v1v2c</SNMPVersion><ReadCommunity>" + tooLong + u"</ReadCommunity>", "", ""},
      {"protected, every element",
       u"<SNMPVersion>v1v2c</SNMPVersion><ReadCommunity>" + Protected(u"site-ro") + u"</ReadCommunity><WriteCommunity>" +
           Protected(u"site-rw") +
           u"</WriteCommunity><UserName></UserName><Pass></Pass><Auth>Off</Auth><Enc>Off</Enc><AuthMode>MD5</AuthMode>"
           u"<EncMode>DES</EncMode>",
       "site-ro", "site-rw"},
      {"damaged protection", u"<SNMPVersion>v1v2c</SNMPVersion><ReadCommunity>dpapi:zz</ReadCommunity>", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HANDLE h = nullptr;
    std::u16string name = u"Office";
    PRINTER_DEFAULTSW all = {nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(name.data(), &h, &all));
    DeletePrinterDataW(h, const_cast<WCHAR*>(u"SNMPSetting"));
    ClosePrinter(h);
    if (!c.setting.empty()) {
      ASSERT_TRUE(entrymachine::SetPrinterValue("Office", u"SNMPSetting", REG_SZ, c.setting.data(),
                                                static_cast<DWORD>(c.setting.size() * 2)));
    }
    auto pd = Printer("Office", true);
    CZSACT object(pd.get());
    object.ReadSnmpSetting();
    EXPECT_STREQ(object.GetReadCommunity(), c.read);
    EXPECT_STREQ(object.GetWriteCommunity(), c.write);
    EXPECT_EQ(PlainNarrow(object.GetReadCommunityW()), c.read);
  }
}

// The device's model name and colour through the discovery library: the model is asked only
// of a device that answered the status query, and only with the printer's community.
TEST_F(AutoConfigurationLaunchTest, SnmpIdentifiesTheDevice) {
  zotest::ReplaceWithCopy(std::string(ZO_STANDIN_DIR) + "/zeZuzudevu2.dll", driverDir + "/zeZuzudevu2.dll");
  const std::string fixture = dir + "/snmp.txt";
  std::ofstream(fixture) << "127.0.0.2 site .1.3.6.1.2.1.25.3.5.1.1.1 3\n"
                            "127.0.0.2 site .1.3.6.1.4.1.64999.43.5.1.1.1.1 \"ZX 4500 \"Pro\"\"\n"
                            "127.0.0.2 site .1.3.6.1.2.1.43.11.1.1.5.1.3 21\n"
                            "127.0.0.3 site .1.3.6.1.4.1.64999.43.5.1.1.1.1 \"ZX 1\"\n"
                            "127.0.0.3 site .1.3.6.1.2.1.43.11.1.1.5.1.3 4\n"
                            "127.0.0.4 public .1.3.6.1.2.1.25.3.5.1.1.1 3\n"
                            "127.0.0.4 public .1.3.6.1.4.1.64999.43.5.1.1.1.1 \"ZX 2\"\n";
  zotest::SnmpAgents agents(zotest::ReadSnmpFixture(fixture));
  ASSERT_TRUE(agents.ok());
  const std::u16string setting = u"<SNMPVersion>v1v2c</SNMPVersion><ReadCommunity>site</ReadCommunity>";
  ASSERT_TRUE(entrymachine::SetPrinterValue("Office", u"SNMPSetting", REG_SZ, setting.data(),
                                            static_cast<DWORD>(setting.size() * 2)));
  struct Case {
    const char* host;
    bool named;
    const char* model;
    bool statusAnswered;
    bool colour;
  };
  const Case cases[] = {
      {"127.0.0.2", true, "ZX 4500 \"Pro\"", true, true},
      {"127.0.0.3", false, "", false, false},  // no status answer: the model is not asked
      {"127.0.0.4", false, "", false, false},  // answers only "public", which nobody configured
  };
  auto pd = Printer("Office", true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    FakeAccess access;
    access.port = c.host;
    CZSACT object(pd.get());
    object.SetDeviceAccess(&access);
    object.ReadSnmpSetting();
    EXPECT_EQ(object.QueryModelName(), c.named);
    EXPECT_STREQ(object.GetDeviceModelName(), c.model);
    EXPECT_EQ(object.IsStatusAnswered(), c.statusAnswered);
    EXPECT_EQ(object.QueryColorByOid(), c.colour);
  }
  std::filesystem::remove(driverDir + "/zeZuzudevu2.dll");
}

// The WSD address: the port and the address must come from one device instance, in either
// order; another device's address is never taken.
TEST_F(AutoConfigurationLaunchTest, WsdAddressComesFromTheInstanceThatNamesThePort) {
  using P = CZSACT::WsdProperty;
  const P port{kOther, 2, true, {u"WSD-77"}};
  const P otherPort{kOther, 2, true, {u"WSD-12"}};
  auto address = [](const char16_t* text) { return P{kPnpx, 12297, true, {text}}; };
  struct Case {
    const char* what;
    std::vector<CZSACT::WsdInstance> devices;
    bool discovery;
    std::u16string expected;
  };
  const Case cases[] = {
      {"address before the port", {{address(u"10.1.1.1"), port}}, true, u"10.1.1.1"},
      {"port before the address", {{port, address(u"10.1.1.2")}}, true, u"10.1.1.2"},
      {"a later device's address", {{port}, {otherPort, address(u"10.1.1.3")}}, true, u""},
      {"an earlier device's address", {{address(u"10.1.1.4"), otherPort}, {port}}, true, u""},
      {"second device", {{otherPort, address(u"10.1.1.5")}, {address(u"10.1.1.6"), port}}, true, u"10.1.1.6"},
      {"first of a vector", {{port, P{kPnpx, 12297, true, {u"10.1.1.7", u"fe80::7"}}}}, true, u"10.1.1.7"},
      {"address not a text", {{port, P{kPnpx, 12297, false, {}}}}, true, u""},
      {"address of another key", {{port, P{kOther, 12297, true, {u"10.1.1.8"}}}}, true, u""},
      {"no device names the port", {{otherPort, address(u"10.1.1.9")}}, true, u""},
      {"no discovery", {{port, address(u"10.1.1.10")}}, false, u""},
      {"too long an address", {{port, address(std::u16string(260, u'1').c_str())}}, true, u""},
  };
  auto pd = Printer("Office", true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeAccess access;
    access.devices = c.devices;
    access.discovery = c.discovery;
    CZSACT object(pd.get());
    object.SetDeviceAccess(&access);
    WCHAR out[260] = {};
    EXPECT_TRUE(object.GetWsdDeviceAddress(out, "WSD-77"));
    EXPECT_EQ(std::u16string(out), c.expected);
  }
}

}  // namespace

namespace {

// The supported-model list of the driver model's class: lines ended by CR LF, field 0 "S",
// field 1 the model compared exactly; an over-long line or a last line without CR LF ends the
// reading. The answer is recorded in the printer data.
TEST_F(AutoConfigurationLaunchTest, SupportedModelsComeFromTheClassList) {
  const std::string longLine = "S,Long," + std::string(250, 'x') + "\r\n";
  std::ofstream(driverDir + "/VZUPDQX64.DAT", std::ios::binary)
      << "S,ZX 100,Color,ZO,0,ZEZUR20.MDX\r\n"
      << "X,ZX 200\r\n"
      << "S,,ZX 300\r\n"
      << "S,ZX 400\r\n"
      << longLine << "S,ZX 500\r\n"
      << "S,ZX 600";
  struct Case {
    const char16_t* model;
    bool supported;
  };
  const Case cases[] = {
      {u"ZX 100", true},  {u"zx 100", false}, {u"ZX 200", false}, {u"ZX 300", true},
      {u"ZX 400", true},  {u"ZX 500", false}, {u"ZX 600", false}, {u"ZX", false},
  };
  auto pd = Printer("Office", true);
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::Utf16ToUtf8(c.model));
    CZSACT object(pd.get());
    pd->SetUniversalSupportedDevice(c.supported ? 0 : 1);
    EXPECT_EQ(object.CheckSupportedModel(c.model), c.supported);
    EXPECT_EQ(pd->IsUniversalSupportedDevice(), c.supported);
  }
  std::filesystem::remove(driverDir + "/VZUPDQX64.DAT");
  CZSACT object(pd.get());
  EXPECT_FALSE(object.CheckSupportedModel(u"ZX 100"));
  EXPECT_FALSE(pd->IsUniversalSupportedDevice());
}

// A device that names no model is still a supported one when the stored model is listed.
TEST_F(AutoConfigurationLaunchTest, AStoredSupportedModelStandsInForAnUnansweredName) {
  std::ofstream(driverDir + "/VZUPDQX64.DAT", std::ios::binary) << "S,ZX 100\r\n";
  auto pd = Printer("Office", true);
  FakeAccess access;
  access.port = "127.0.0.9";
  for (const char* stored : {"ZX 100", "ZX 999"}) {
    SCOPED_TRACE(stored);
    const std::u16string wide = PlainWiden(stored);
    ASSERT_TRUE(entrymachine::SetPrinterValue("Office", u"UniversalModelName", REG_SZ, wide.c_str(),
                                              static_cast<DWORD>((wide.size() + 1) * 2)));
    CZSACT object(pd.get());
    object.SetDeviceAccess(&access);
    const bool listed = std::string(stored) == "ZX 100";
    EXPECT_EQ(object.QueryModelName(), listed);
    EXPECT_STREQ(object.GetDeviceModelName(), "");
    EXPECT_EQ(pd->IsUniversalSupportedDevice(), listed);
  }
  std::filesystem::remove(driverDir + "/VZUPDQX64.DAT");
}

TEST_F(AutoConfigurationLaunchTest, ThePhotoWizardsCachedSettingsGo) {
  auto pd = Printer("Office", true);
  CZSACT object(pd.get());
  EXPECT_FALSE(object.ClearPhotoWizardCache()) << "no cache";
  const std::u16string key =
      u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\PhotoPrintingWizard\\" + std::u16string(pd->GetDriverName());
  for (const char16_t* name : {u"PrintCapabilites", u"PrintTicket", u"WindowPlacement"}) SetText(HKEY_CURRENT_USER, key, name, u"x");
  EXPECT_TRUE(object.ClearPhotoWizardCache());
  EXPECT_FALSE(ReadValue(key, u"PrintCapabilites", nullptr));
  EXPECT_FALSE(ReadValue(key, u"PrintTicket", nullptr));
  EXPECT_TRUE(ReadValue(key, u"WindowPlacement", nullptr));
}

}  // namespace

namespace {

// The universal driver binds the model the device names, unless the printer is locked to its
// model; an unlisted model's colour comes from the device, a listed one's from the list.
TEST_F(AutoConfigurationLaunchTest, TheUniversalDriverBindsTheDevicesModel) {
  const std::string fixture = testing::TempDir() + "/universal-snmp.txt";
  std::ofstream(fixture) << "127.0.0.2 site .1.3.6.1.2.1.25.3.5.1.1.1 3\n"
                            "127.0.0.2 site .1.3.6.1.4.1.64999.43.5.1.1.1.1 \"C750MF\"\n"
                            "127.0.0.2 site .1.3.6.1.2.1.43.11.1.1.5.1.3 21\n"
                            "127.0.0.3 site .1.3.6.1.2.1.25.3.5.1.1.1 3\n"
                            "127.0.0.3 site .1.3.6.1.4.1.64999.43.5.1.1.1.1 \"M420DN\"\n"
                            "127.0.0.3 site .1.3.6.1.2.1.43.11.1.1.5.1.3 21\n";
  zotest::SnmpAgents agents(zotest::ReadSnmpFixture(fixture));
  ASSERT_TRUE(agents.ok());
  auto WriteUniversalFiles = [this] {
    zotest::ReplaceWithCopy(std::string(ZO_STANDIN_DIR) + "/zeZuzudevu2.dll", driverDir + "/zeZuzudevu2.dll");
    std::ofstream(driverDir + "/VZUPDQX64.DAT", std::ios::binary) << "S,C750MF\r\n";
    const std::u16string setting = u"<SNMPVersion>v1v2c</SNMPVersion><ReadCommunity>site</ReadCommunity>";
    ASSERT_TRUE(entrymachine::SetPrinterValue("Office", u"SNMPSetting", REG_SZ, setting.data(),
                                              static_cast<DWORD>(setting.size() * 2)));
  };
  struct Case {
    const char* what;
    const char* host;
    bool locked;
    bool bound;
    const char* model;  // "UniversalModelName" afterwards
    bool colourWritten;
  };
  const Case cases[] = {
      {"listed model", "127.0.0.2", false, true, "C750MF", false},
      {"unlisted model", "127.0.0.3", false, true, "M420DN", true},
      {"locked printer", "127.0.0.2", true, false, "", false},
      {"no answer", "127.0.0.9", false, false, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh machine: a bound model stays bound.
    SetUp();
    WriteUniversalFiles();
    auto pd = Printer("Office", true);
    pd->SetPrinterDataValue("UniversalModelName", REG_SZ, u"", 2);
    pd->SetUniversalColorMode(0);
    const DWORD locked = c.locked ? 1 : 0;
    pd->SetPrinterDataValue("UniversalDriverOFF", REG_DWORD, &locked, 4);
    pd->SetDeviceConfigOnce(locked);
    FakeAccess access;
    access.port = c.host;
    CZSACT object(pd.get());
    object.SetDeviceAccess(&access);
    EXPECT_EQ(object.IdentifyUniversalDevice(), c.bound);
    char model[300] = {};
    EXPECT_STREQ(pd->ReadUniversalModelName(model), c.model);
    EXPECT_EQ(pd->GetUniversalColorMode(), c.colourWritten);
  }
}

}  // namespace
