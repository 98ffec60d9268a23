// The outside configuration tool: which ports it can serve, the device address behind the
// printer's port, its command line, its start and the wait for its answers.
//
// The command line is an argument vector quoted by the rules a Windows program reads it with,
// started from the tool's full path: no shell and no unquoted text ever sees a port, printer,
// host or address, and a value that a reader could take for an option of its own is refused.
// The SNMP community never travels on the command line (other users can read a process's
// command line): the tool reads it from the per-user result key, which only this user can.
#include "autoconfig/AutoConfiguration.h"
#include "autoconfig/AutoConfigurationLayout.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PlainText.h"
#include "win/window.h"

namespace {

constexpr char16_t kResultKeyBase[] = u"Software\\Zembria Orlo\\BIDI Support\\";
constexpr char16_t kCommonResultArgument[] = u"/O:HKEY_CURRENT_USER\\Software\\Zembria Orlo";
constexpr char16_t kInstallKey[] = u"Software\\Wow6432Node\\Zembria Orlo\\BIDI Support\\";
constexpr char16_t kMonitorsKey[] = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\";
constexpr char16_t kPrintersKey[] = u"System\\CurrentControlSet\\Control\\Print\\Printers\\";
constexpr char16_t kNewerProgram[] = u"zact2.exe";
constexpr char16_t kOlderProgram[] = u"\\zact.exe";
// The values of the result key that a run of the tool writes; cleared before each start.
constexpr const char16_t* kAnswerValues[] = {u"ModelName", u"ReturnVal", u"IntrayVal", u"OuttrayVal"};
constexpr char16_t kCommunityValue[] = u"ReadCommunity";
constexpr DWORD kStatusPollMs = 200;
constexpr DWORD kKeyRetryMs = 500;
constexpr int kKeyRetries = 5;
constexpr uint64_t kToolWaitMs = 240 * 1000;
// The longest host text taken from a port's URL, and the longest address of any source.
constexpr size_t kHostLength = 63;
constexpr size_t kAddressLength = 259;

// Per-printer result key (and on x64 the newer program): model record FlagsF bit 20.
constexpr auto kPerPrinterResults = modelrec::ModelBit::BidiModelCheck;

enum class PortKind { Serial = 1, VzUsb = 2, Usb = 3, Share = 4, TcpIp = 5, Host = 6, Other = 7, UrlHost = 8, Wsd = 9 };

bool StartsWithNoCase(const std::string& text, const char* prefix) {
  const size_t n = std::strlen(prefix);
  if (text.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

PortKind KindByName(const std::string& port) {
  if (StartsWithNoCase(port, "LPT") || StartsWithNoCase(port, "COM")) return PortKind::Serial;
  if (StartsWithNoCase(port, "VZUSB")) return PortKind::VzUsb;
  if (StartsWithNoCase(port, "USB")) return PortKind::Usb;
  if (port.rfind("\\\\", 0) == 0) return PortKind::Share;
  if (StartsWithNoCase(port, "WSD")) return PortKind::Wsd;
  return PortKind::Other;
}

// A value that goes into an argument: no control character, and nothing a reader could take
// for an option of its own at the argument's start.
bool SafeValue(const std::string& value) {
  if (!value.empty() && (value[0] == '/' || value[0] == '-')) return false;
  return std::none_of(value.begin(), value.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

// A host or address: an IPv4 or IPv6 literal (with a zone or a port number) or a host name.
bool SafeHost(const std::string& host) {
  if (host.empty() || host.size() > kAddressLength || host[0] == '-') return false;
  return std::all_of(host.begin(), host.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || std::strchr(".-_:%[]", c) != nullptr;
  });
}

// One argument as the Windows command-line reader gives it back: quoted, a quote preceded by
// a backslash, and the backslashes before a quote (also the closing one) doubled.
std::u16string QuoteArgument(const std::u16string& argument) {
  std::u16string out = u"\"";
  size_t slashes = 0;
  for (char16_t c : argument) {
    if (c == u'\\') {
      ++slashes;
      continue;
    }
    if (c == u'"') {
      out.append(slashes * 2 + 1, u'\\');
    } else {
      out.append(slashes, u'\\');
    }
    slashes = 0;
    out += c;
  }
  out.append(slashes * 2, u'\\');
  out += u'"';
  return out;
}

HKEY OpenKey(HKEY root, const std::u16string& path, REGSAM access) {
  HKEY key = nullptr;
  return RegOpenKeyExW(root, path.c_str(), 0, access, &key) == ERROR_SUCCESS ? key : nullptr;
}

// A text value of at most limit bytes (narrow in the plain conversion); false when the key or
// the value is missing.
bool ReadText(HKEY root, const std::u16string& path, const char16_t* name, std::string* out, DWORD limit = 520) {
  HKEY key = OpenKey(root, path, KEY_READ);
  if (!key) return false;
  std::vector<BYTE> data(limit + 2, 0);
  DWORD size = limit;
  DWORD type = 0;
  const LONG status = RegQueryValueExW(key, name, nullptr, &type, data.data(), &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) return false;
  std::u16string text(reinterpret_cast<const char16_t*>(data.data()), std::min<DWORD>(size, limit) / 2);
  text.resize(std::char_traits<char16_t>::length(text.c_str()));
  *out = PlainNarrow(text);
  return true;
}

// The host of a port's URL: after "http:" (else "ipp:") and "//", cut before "/ipp" (else
// "/printers"). Empty when the URL names none or the host is longer than the host buffer.
std::string HostOfUrl(std::string url) {
  std::transform(url.begin(), url.end(), url.begin(), [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
  size_t at = url.find("http:");
  if (at != std::string::npos) at += 5;
  else if ((at = url.find("ipp:")) != std::string::npos) at += 4;
  else return {};
  const size_t slashes = url.find("//", at);
  if (slashes == std::string::npos) return {};
  std::string host = url.substr(slashes + 2);
  size_t cut = host.find("/ipp");
  if (cut == std::string::npos) cut = host.find("/printers");
  if (cut != std::string::npos) host.resize(cut);
  return host.size() <= kHostLength ? host : std::string();
}


}  // namespace

// The default access: this computer's spooler and clock. The spooler of this system serves no
// port monitor requests and knows no other computer's ports; Function Discovery is not there.
bool CZSACT::DeviceAccess::PrinterPort(CApiPrinterData* printer, std::string* port, std::string* server) {
  uint32_t needed = 0;
  printer->GetPrinterInfo(2, nullptr, 0, &needed);
  if (needed < sizeof(PRINTER_INFO_2W)) return false;
  std::vector<uint64_t> buffer((needed + 7) / 8);
  if (!printer->GetPrinterInfo(2, buffer.data(), needed, &needed)) return false;
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  *port = PlainNarrow(info->pPortName);
  *server = PlainNarrow(info->pServerName);
  return true;
}

bool CZSACT::DeviceAccess::Ports(const std::string& server, std::vector<PortEntry>* ports) {
  if (!server.empty()) return false;
  DWORD needed = 0;
  DWORD count = 0;
  EnumPortsW(nullptr, 2, nullptr, 0, &needed, &count);
  if (!needed) return false;
  std::vector<uint64_t> buffer((needed + 7) / 8);
  if (!EnumPortsW(nullptr, 2, reinterpret_cast<LPBYTE>(buffer.data()), needed, &needed, &count)) return false;
  const auto* info = reinterpret_cast<const PORT_INFO_2W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i) ports->push_back({PlainNarrow(info[i].pPortName), PlainNarrow(info[i].pDescription)});
  return true;
}

bool CZSACT::DeviceAccess::PortAddress(const std::string&, const std::string&, const char16_t*, std::string*, DWORD*) {
  return false;
}

bool CZSACT::DeviceAccess::WsdInstances(std::vector<WsdInstance>*) { return false; }

uint64_t CZSACT::DeviceAccess::NowMs() { return GetTickCount64(); }

bool CZSACT::DeviceAccess::Pause(DWORD ms) {
  const uint64_t end = GetTickCount64() + ms;
  for (uint64_t now = GetTickCount64(); now < end; now = GetTickCount64()) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        return false;
      }
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  return true;
}

CZSACT::DeviceAccess* CZSACT::Access() {
  static DeviceAccess standard;
  return m_pDeviceAccess ? m_pDeviceAccess : &standard;
}

uint16_t CZSACT::ToolRunMessageId(ToolRun run) {
  namespace S = autoconfig::MessageString;
  switch (run) {
    case ToolRun::NotRun:
    case ToolRun::Answered: return 0;
    case ToolRun::NoPort: return S::kNoPort;
    case ToolRun::UnsafeArgument: return S::kUnsafeArgument;
    case ToolRun::NotInstalled: return S::kNotInstalled;
    case ToolRun::StartFailed: return S::kStartFailed;
    case ToolRun::NoAnswerKey: return S::kNoAnswerKey;
    case ToolRun::StillBusy: return S::kStillBusy;
    case ToolRun::ToolFailed: return S::kToolFailed;
    case ToolRun::OtherRun: return S::kOtherRun;
    case ToolRun::Cancelled: return S::kCancelled;
  }
  return 0;
}

namespace {

// Which program and result key apply (model record and environment kind).
struct ToolForm {
  bool perPrinter = false;
  bool newer = false;
};

ToolForm FormOf(CApiPrinterData* printer) {
  ToolForm form;
  form.perPrinter = (modelrec::Value(printer->GetModelInfo(), modelrec::Model::FlagsF) & kPerPrinterResults) != 0;
  const int environment = printer->GetEnvironmentKind();
  form.newer = form.perPrinter && environment != kEnvironmentNT32 && environment != kEnvironmentWin9x;
  return form;
}

}  // namespace

bool CZSACT::IsLocalPort() {
  std::string port, server;
  if (!Access()->PrinterPort(m_pPrinterData, &port, &server)) return false;
  static const char* const kLocal[] = {"LPT1:", "LPT2:", "LPT3:", "COM1:", "COM2:", "COM3:", "COM4:", "FILE:"};
  for (const char* name : kLocal)
    if (port == name) return true;
  std::vector<PortEntry> ports;
  if (!Access()->Ports("", &ports)) return false;
  for (const PortEntry& entry : ports) {
    if (entry.name != port || entry.description.empty()) continue;
    if (Contains(entry.description, "USB") || entry.description == "Local Port") return true;
    if (Contains(entry.description, "TCP/IP") || Contains(entry.description, "ZPrint") ||
        Contains(entry.description, "Port Set Up"))
      return false;
  }
  return false;
}

bool CZSACT::IsNetworkPort() {
  if (IsLocalPort()) return false;
  std::string port, server;
  if (!Access()->PrinterPort(m_pPrinterData, &port, &server)) return false;
  std::vector<PortEntry> ports;
  if (!Access()->Ports(server, &ports)) return false;
  for (const PortEntry& entry : ports)
    if (entry.name == port) return Contains(entry.description, "TCP/IP") || Contains(entry.description, "WSD");
  return false;
}

bool CZSACT::GetToolInstallPath() {
  if (FormOf(m_pPrinterData).newer) {
    const std::u16string path = std::u16string(m_pPrinterData->GetDriverDirectory()) + kNewerProgram;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
  }
  std::string folder;
  return ReadText(HKEY_LOCAL_MACHINE, kInstallKey, u"InstallPath", &folder);
}

bool CZSACT::IsIPv6Address(const WCHAR* text) {
  if (!text || !*text) return false;
  using Parser = LONG(WINAPI*)(LPCWSTR, LPCWSTR*, void*);
  WCHAR system[MAX_PATH] = {};
  GetSystemDirectoryW(system, MAX_PATH);
  HMODULE ntdll = LoadLibraryW((std::u16string(system) + u"\\NtDll.Dll").c_str());
  if (!ntdll) return false;
  auto parse = reinterpret_cast<Parser>(GetProcAddress(ntdll, "RtlIpv6StringToAddressW"));
  BYTE address[16];
  LPCWSTR end = nullptr;
  const bool parsed = parse && parse(text, &end, address) == 0 && end && *end == 0;
  FreeLibrary(ntdll);
  return parsed;
}

std::string CZSACT::ToolPrinterName() {
  std::string name = PlainNarrow(m_pPrinterData->GetPrinterName());
  if (!m_pPrinterData->IsClusterPrinter() && name.find("\\\\") != std::string::npos)
    std::replace(name.begin(), name.end(), '\\', ',');
  return name;
}

bool CZSACT::RunAutoConfigTool() {
  m_toolCommandLine.clear();
  m_toolResultKey.clear();
  auto fail = [this](ToolRun run) {
    m_lastToolRun = run;
    return false;
  };
  std::u16string printersKey = kPrintersKey;
  if (m_pPrinterData->IsClusterPrinter())
    printersKey = u"Cluster\\Resources\\" + std::u16string(m_pPrinterData->GetClusterResourceId()) +
                  u"\\Parameters\\Printers\\";

  std::string port, server;
  if (!Access()->PrinterPort(m_pPrinterData, &port, &server)) return fail(ToolRun::NoPort);
  if (server.rfind("\\\\", 0) == 0 && server.size() > 2) server.erase(0, 2);

  ModelRecord* model = m_pPrinterData->GetModelInfo();
  if (!model) return fail(ToolRun::NoPort);
  if (m_pPrinterData->GetUniversalFlag() && m_pPrinterData->IsVistaOrLater() && IsIPv6Address(PlainWiden(port).c_str()))
    WriteField(model, modelrec::Model::FlagsF, ReadField(model, modelrec::Model::FlagsF) | kPerPrinterResults);
  const ToolForm form = FormOf(m_pPrinterData);

  if (server.empty()) {
    std::string stored;
    if (!ReadText(HKEY_LOCAL_MACHINE, printersKey + m_pPrinterData->GetPrinterName(), u"Port", &stored, 255) &&
        !ReadText(HKEY_LOCAL_MACHINE, printersKey + m_pPrinterData->GetRegistryPrinterName(), u"Port", &stored, 255))
      return fail(ToolRun::NoPort);
    port = stored;
  }

  std::u16string program;
  if (form.newer) {
    program = std::u16string(m_pPrinterData->GetDriverDirectory()) + kNewerProgram;
  } else {
    std::string folder;
    if (!ReadText(HKEY_LOCAL_MACHINE, kInstallKey, u"InstallPath", &folder) || folder.empty())
      return fail(ToolRun::NotInstalled);
    while (!folder.empty() && folder.back() == '\\') folder.pop_back();
    program = PlainWiden(folder) + kOlderProgram;
  }

  PortKind kind = KindByName(port);
  if (m_pPrinterData->GetUniversalFlag()) m_pPrinterData->SetLastKnownPrinterPort(port.c_str());

  std::string address;  // the address of kind 5, the host of kinds 6 and 8
  if (!server.empty()) {
    std::string text;
    DWORD status = 0;
    if (!Access()->PortAddress(server, port, u"IPAddress", &text, &status)) return fail(ToolRun::NoPort);
    if (status == ERROR_SUCCESS) {
      kind = PortKind::TcpIp;
      address = text;
    }
    if (address.empty()) {
      if (!Access()->PortAddress(server, port, u"HostAddress", &text, &status)) return fail(ToolRun::NoPort);
      if (status == ERROR_SUCCESS && !text.empty()) {
        kind = PortKind::TcpIp;
        address = text;
      }
    }
  } else {
    const std::u16string widePort = PlainWiden(port);
    std::u16string tcpKey = std::u16string(kMonitorsKey) + u"Standard TCP/IP Port\\Ports\\" + widePort;
    if (m_pPrinterData->IsClusterPrinter())
      tcpKey = u"Cluster\\Resources\\" + std::u16string(m_pPrinterData->GetClusterResourceId()) +
               u"\\Parameters\\Monitors\\Standard TCP/IP Port\\Ports\\" + widePort;
    std::string text;
    if (ReadText(HKEY_LOCAL_MACHINE, tcpKey, u"IPAddress", &text)) {
      kind = PortKind::TcpIp;
      address = text;
      if (address.empty() && ReadText(HKEY_LOCAL_MACHINE, tcpKey, u"HostName", &text))
        address = text.empty() ? port : text;
    }
    const struct {
      const char16_t* monitor;
      PortKind urlKind;
    } hosted[] = {{u"ZPrint Port", PortKind::Host}, {u"Port Set Up Port", PortKind::UrlHost}};
    for (const auto& monitor : hosted) {
      const std::u16string key = std::u16string(kMonitorsKey) + monitor.monitor + u"\\Ports\\" + widePort;
      if (ReadText(HKEY_LOCAL_MACHINE, key, u"HostName", &text)) {
        kind = PortKind::Host;
        address = text;
      } else if (ReadText(HKEY_LOCAL_MACHINE, key, u"URL", &text)) {
        address = HostOfUrl(text);
        if (address.empty()) return fail(ToolRun::NoPort);
        kind = monitor.urlKind;
      }
    }
  }

  const std::string printerName = ToolPrinterName();
  if (!SafeValue(printerName) || !SafeValue(port)) return fail(ToolRun::UnsafeArgument);
  std::vector<std::u16string> arguments = {program};
  switch (kind) {
    case PortKind::Serial:
      arguments.push_back(u"/C:" + PlainWiden(port));
      arguments.push_back(u"/N:" + PlainWiden(printerName));
      break;
    case PortKind::TcpIp:
      if (!SafeHost(address)) return fail(ToolRun::UnsafeArgument);
      arguments.push_back(u"/C:IP=" + PlainWiden(address));
      break;
    case PortKind::Host:
    case PortKind::UrlHost:
      if (!SafeHost(address)) return fail(ToolRun::UnsafeArgument);
      arguments.push_back(u"/C:HOST=" + PlainWiden(address));
      break;
    case PortKind::Wsd: {
      WCHAR wsd[kAddressLength + 1] = {};
      if (!GetWsdDeviceAddress(wsd, port.c_str())) return fail(ToolRun::NoPort);
      address = PlainNarrow(wsd);
      if (address.empty()) {
        arguments.push_back(u"/C:");
      } else {
        if (!SafeHost(address)) return fail(ToolRun::UnsafeArgument);
        arguments.push_back(u"/C:IP=" + PlainWiden(address));
      }
      break;
    }
    default:
      arguments.push_back(u"/C:");
      break;
  }
  std::u16string resultKey = kResultKeyBase;
  if (form.perPrinter) {
    resultKey += PlainWiden(printerName) + u"\\";
    arguments.push_back(u"/O:HKEY_CURRENT_USER\\" + resultKey);
  } else {
    arguments.push_back(kCommonResultArgument);
  }
  if (form.newer) {
    arguments.push_back(u"/F:ZACT2");
    if (modelrec::Value(model, modelrec::Model::FlagsF) & modelrec::ModelBit::ToolPrinterArgument)
      arguments.push_back(u"/P:" + PlainWiden(printerName));
  }
  const std::u16string& tag = m_runTag;
  arguments.push_back(u"/R:" + tag);

  // The earlier run's answers go before the start: the key then says "not done" until the
  // tool of this run has answered, and the run tag tells its answers from a late earlier one.
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, resultKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                      nullptr, &key, nullptr) != ERROR_SUCCESS)
    return fail(ToolRun::NoAnswerKey);
  for (const char16_t* name : kAnswerValues) RegDeleteValueW(key, name);
  RegDeleteValueW(key, autoconfig::kRunTagValue);
  RegDeleteValueW(key, kCommunityValue);
  const BYTE busy = autoconfig::kStatusBusy;
  RegSetValueExW(key, autoconfig::kStatusValue, 0, REG_BINARY, &busy, 1);
  const bool sendsCommunity = kind == PortKind::TcpIp || (kind == PortKind::Wsd && !address.empty());
  if (sendsCommunity) {
    ReadSnmpSetting();
    if (m_wszReadCommunity[0]) {
      const DWORD size = static_cast<DWORD>((std::char_traits<char16_t>::length(m_wszReadCommunity) + 1) * 2);
      RegSetValueExW(key, kCommunityValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(m_wszReadCommunity), size);
    }
  }
  RegCloseKey(key);

  for (const std::u16string& argument : arguments) {
    if (!m_toolCommandLine.empty()) m_toolCommandLine += u' ';
    m_toolCommandLine += QuoteArgument(argument);
  }
  m_toolResultKey = resultKey;
  std::u16string line = m_toolCommandLine;
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  bool answered = false;
  if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW | NORMAL_PRIORITY_CLASS,
                      nullptr, nullptr, &startup, &process)) {
    m_lastToolRun = ToolRun::StartFailed;
  } else {
    if (process.hThread) CloseHandle(process.hThread);
    if (process.hProcess) CloseHandle(process.hProcess);
    answered = WaitForToolAnswers(resultKey, tag);
  }
  if (sendsCommunity && (key = OpenKey(HKEY_CURRENT_USER, resultKey, KEY_ALL_ACCESS))) {
    RegDeleteValueW(key, kCommunityValue);
    RegCloseKey(key);
  }
  return answered;
}

bool CZSACT::WaitForToolAnswers(const std::u16string& resultKey, const std::u16string& runTag) {
  DeviceAccess* access = Access();
  auto pause = [&](DWORD ms) { return !m_bToolCancelled && access->Pause(ms) && !m_bToolCancelled; };
  auto fail = [this](ToolRun run) {
    m_lastToolRun = run;
    return false;
  };
  if (!pause(kStatusPollMs)) return fail(ToolRun::Cancelled);
  HKEY key = OpenKey(HKEY_CURRENT_USER, resultKey, KEY_READ);
  for (int retry = 0; !key && retry < kKeyRetries; ++retry) {
    if (!pause(kKeyRetryMs)) return fail(ToolRun::Cancelled);
    key = OpenKey(HKEY_CURRENT_USER, resultKey, KEY_READ);
  }
  if (!key) return fail(ToolRun::NoAnswerKey);
  auto readStatus = [key](BYTE* first) {
    BYTE status[256] = {};
    DWORD size = 255;
    if (RegQueryValueExW(key, autoconfig::kStatusValue, nullptr, nullptr, status, &size) != ERROR_SUCCESS || size == 0) return false;
    *first = status[0];
    return true;
  };
  BYTE status = 0;
  if (!readStatus(&status)) {
    RegCloseKey(key);
    return fail(ToolRun::NoAnswerKey);
  }
  const uint64_t start = access->NowMs();
  while (status == autoconfig::kStatusBusy && access->NowMs() - start < kToolWaitMs) {
    if (!pause(kStatusPollMs)) {
      RegCloseKey(key);
      return fail(ToolRun::Cancelled);
    }
    if (!readStatus(&status)) {
      RegCloseKey(key);
      return fail(ToolRun::NoAnswerKey);
    }
  }
  std::string run;
  const bool tagged = ReadText(HKEY_CURRENT_USER, resultKey, autoconfig::kRunTagValue, &run) && PlainWiden(run) == runTag;
  RegCloseKey(key);
  if (status == autoconfig::kStatusBusy) return fail(ToolRun::StillBusy);
  if (status != 0) return fail(ToolRun::ToolFailed);
  if (!tagged) return fail(ToolRun::OtherRun);
  m_lastToolRun = ToolRun::Answered;
  return true;
}
