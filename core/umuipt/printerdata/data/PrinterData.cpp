// CPrinterData: construction, binding to a printer, printer handles, names, text
// conversion and the small operations that read or set members.
#include "printerdata/PrinterData.h"

#include <cstring>
#include <new>

#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModelCovers.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/DeviceFonts.h"
#include "printerdata/LoadedLibraryCache.h"
#include "printerdata/PrivateRecordChain.h"
#include "printerdata/SetupDataLayout.h"

namespace {

constexpr WCHAR kEnvironmentX64Name[] = u"Windows x64";

size_t WLen(const WCHAR* s) {
  size_t n = 0;
  if (s)
    while (s[n]) ++n;
  return n;
}

// Copies at most kNameLength - 1 characters and terminates.
void CopyName(WCHAR* dst, const WCHAR* src) {
  size_t n = std::min<size_t>(WLen(src), kNameLength - 1);
  if (n) std::memcpy(dst, src, n * sizeof(WCHAR));
  dst[n] = 0;
}

void AppendName(WCHAR* dst, const WCHAR* tail) {
  size_t have = WLen(dst);
  CopyName(dst + have, tail);
  dst[std::min<size_t>(have + WLen(tail), kNameLength - 1)] = 0;
}

bool Contains(const WCHAR* text, const WCHAR* part) {
  size_t n = WLen(text), m = WLen(part);
  for (size_t i = 0; m && i + m <= n; ++i)
    if (std::memcmp(text + i, part, m * sizeof(WCHAR)) == 0) return true;
  return false;
}

bool StartsWith(const WCHAR* text, const WCHAR* prefix) {
  size_t m = WLen(prefix);
  return WLen(text) >= m && std::memcmp(text, prefix, m * sizeof(WCHAR)) == 0;
}

bool StartsWithA(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

}  // namespace

CPrinterData::CPrinterData() {
  m_hMemoryDC = CreateCompatibleDC(nullptr);
  ProbeCluster();
}

CPrinterData::~CPrinterData() {
  m_boundModules.RemoveAll();
  delete[] m_pModelChain;
  m_pModelChain = nullptr;
  delete m_pDeviceFonts;
  m_pDeviceFonts = nullptr;
  if (m_hDevMode) {
    GlobalUnlock(m_hDevMode);
    GlobalFree(m_hDevMode);
  }
  m_pDevMode = nullptr;
  m_pDriverSettings = nullptr;
  delete[] reinterpret_cast<BYTE*>(m_pDevModeA);
  delete m_pSetupData;
  if ((m_dwState & kStateHandleOwned) && m_hPrinter) ClosePrinter(m_hPrinter);
  if (m_hMemoryDC) {
    if (m_hInitialObject) SelectObject(m_hMemoryDC, m_hInitialObject);
    DeleteDC(m_hMemoryDC);
  }
  m_libraryHandles.RemoveAll();
  delete[] reinterpret_cast<BYTE*>(m_pPrinterDefaultDevModeA);
  delete[] reinterpret_cast<BYTE*>(m_pPrinterDefaultDevMode);
  if (m_hAdminPrinter) ClosePrinter(m_hAdminPrinter);
  delete[] reinterpret_cast<BYTE*>(m_pDevModeCopy);
}

bool CPrinterData::Initialize(HANDLE printer, const WCHAR* printerName, int environmentKind, bool allAccess,
                              bool writeAllowed, void* ownerData) {
  try {
    if (!BindArguments(printer, printerName, environmentKind, allAccess, writeAllowed, ownerData)) return false;
    if (!BuildDriverDirectory(true)) return false;

    const std::shared_ptr<const PrinterInfo2Copy> copy = ReadPrinterInfo2();
    if (!copy) return false;
    const PRINTER_INFO_2W* info = copy->Info();

    if (!printerName) CopyName(m_szPrinterName, info->pPrinterName ? info->pPrinterName : u"");
    CopyName(m_szRegistryPrinterName, info->pPrinterName ? info->pPrinterName : u"");
    if (!m_szRegistryPrinterName[0]) m_szConnectionName[0] = 0;
    CopyName(m_szDriverName, info->pDriverName ? info->pDriverName : u"");
    if (m_nEnvironmentKind != kEnvironmentWin9x) BuildConnectionName(info);
    return true;
  } catch (...) {
    debugmsg::CurrentException("CPrinterData::Initialize");
    return false;
  }
}

bool CPrinterData::InitializeForConversion(HANDLE printer, const WCHAR* printerName, int environmentKind,
                                           bool allAccess, bool writeAllowed, void* ownerData) {
  try {
    if (environmentKind == kEnvironmentWin9x) return false;
    if (!BindArguments(printer, printerName, environmentKind, allAccess, writeAllowed, ownerData)) return false;
    if (!BuildDriverDirectory(false)) return false;

    DWORD needed = 0;
    GetPrinterInfo(5, nullptr, 0, &needed);
    if (!needed) return false;
    std::unique_ptr<BYTE[]> buffer(new BYTE[needed]);
    if (!GetPrinterInfo(5, buffer.get(), needed, &needed)) return false;
    auto* info = reinterpret_cast<PRINTER_INFO_5W*>(buffer.get());
    CopyName(m_szPrinterName, info->pPrinterName ? info->pPrinterName : u"");
    CopyName(m_szRegistryPrinterName, m_szPrinterName);
    m_szDriverName[0] = 0;
    return true;
  } catch (...) {
    debugmsg::CurrentException("CPrinterData::InitializeForConversion");
    return false;
  }
}

// Keeps what both bindings are given. False without a printer handle or name, or for a name
// that does not fit the name buffers (refused rather than cut to another printer's name).
bool CPrinterData::BindArguments(HANDLE printer, const WCHAR* printerName, int environmentKind, bool allAccess,
                                 bool writeAllowed, void* ownerData) {
  if ((!printer && !printerName) || WLen(printerName) >= kNameLength) return false;
  DropHeldReads();  // they were another binding's
  if (!writeAllowed) SetFlag(kStateReadOnly, true);
  CopyName(m_szPrinterName, printerName);
  m_hPrinter = printer;
  m_pOwnerData = ownerData;
  m_nEnvironmentKind = environmentKind;
  SetFlag(kStateAllAccess, allAccess);
  SetFlag(kStateWriteAllowed, writeAllowed);
  return true;
}

// The system directory followed by the folder of the environment kind; on a cluster node
// the cluster drivers root followed by "\x64\3\". clusterFirst: the cluster root is built
// before the kind is considered (full binding), else after it (conversion binding).
bool CPrinterData::BuildDriverDirectory(bool clusterFirst) {
  char system[MAX_PATH] = {};
  GetSystemDirectoryA(system, MAX_PATH);
  ToWide(m_szDriverDirectory, system, false);
  auto byKind = [this] {
    switch (m_nEnvironmentKind) {
      case kEnvironmentNT32: AppendName(m_szDriverDirectory, u"\\spool\\drivers\\w32x86\\2\\"); return true;
      case kEnvironmentX64: AppendName(m_szDriverDirectory, u"\\spool\\drivers\\x64\\3\\"); return true;
      case kEnvironmentWin9x: AppendName(m_szDriverDirectory, u"\\"); return true;
      default: return false;
    }
  };
  auto byCluster = [this] {
    DWORD needed = 0;
    GetPrinterDriverInfo(3, nullptr, 0, &needed);
    if (!needed) return false;
    std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[needed]);
    if (!buffer || !GetPrinterDriverInfo(3, buffer.get(), needed, &needed)) return false;
    auto* driver = reinterpret_cast<DRIVER_INFO_3W*>(buffer.get());
    CopyName(m_szDriverFilePath, driver->pDriverPath ? driver->pDriverPath : u"");
    FindClusterSpoolerResource();
    BuildClusterDriversRoot();
    CopyName(m_szDriverDirectory, m_szClusterDriversRoot);
    AppendName(m_szDriverDirectory, u"\\x64\\3\\");
    return true;
  };
  if (clusterFirst) return m_bClusterNode ? byCluster() : byKind();
  if (!byKind()) return false;
  if (m_bClusterNode) byCluster();
  return true;
}

void CPrinterData::BuildConnectionName(const PRINTER_INFO_2W* info) {
  if (!m_szRegistryPrinterName[0] || m_szConnectionName[0]) return;
  bool csr = Contains(m_szRegistryPrinterName, u"\\\\CSR|");
  bool ssr = Contains(m_szRegistryPrinterName, u"\\\\SSR|");
  if ((csr || ssr) && WLen(info->pServerName) > 6) {
    const char16_t* provider =
        csr ? u"Client Side Rendering Print Provider" : u"Server Side Rendering Print Provider";
    std::u16string server(info->pServerName + 6);
    std::u16string name(m_szRegistryPrinterName);
    size_t brace = name.find(u'{');
    std::u16string printerKey = brace == std::u16string::npos ? std::u16string() : name.substr(brace);
    std::u16string key = u"Software\\Microsoft\\Windows NT\\CurrentVersion\\Print\\Providers\\" +
                         std::u16string(provider) + u"\\Servers\\" + server + u"\\Printers\\" + printerKey +
                         u"\\DsSpooler";
    if (key.size() > 511) return;
    HKEY hKey = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_QUERY_VALUE, &hKey) != ERROR_SUCCESS) return;
    WCHAR value[130] = {};  // 260 bytes
    DWORD size = sizeof(value) - sizeof(WCHAR);
    LONG status = RegQueryValueExW(hKey, u"printerName", nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size);
    RegCloseKey(hKey);
    if (status != ERROR_SUCCESS) return;
    std::u16string connection = u"\\\\" + server + u"\\" + value;
    CopyName(m_szConnectionName, connection.c_str());
  } else {
    CopyName(m_szConnectionName, m_szRegistryPrinterName);
  }
}

// Opens the printer by name: full access first when the object was bound with it
// requested, else without defaults; then use access. useOnly tells which one succeeded.
HANDLE CPrinterData::OpenByName(bool* useOnly) {
  HANDLE handle = nullptr;
  PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ALL_ACCESS};
  bool all = (m_dwState & kStateAllAccess) != 0;
  *useOnly = false;
  if (OpenPrinterW(m_szPrinterName, &handle, all ? &defaults : nullptr)) return handle;
  defaults.DesiredAccess = PRINTER_ACCESS_USE;
  if (OpenPrinterW(m_szPrinterName, &handle, all ? &defaults : nullptr)) {
    *useOnly = true;
    return handle;
  }
  return nullptr;
}

bool CPrinterData::OpenPrinterHandle() {
  bool useOnly = false;
  HANDLE handle = OpenByName(&useOnly);
  if (!handle) return false;
  if (useOnly) SetFlag(kStateReadOnly, true);
  m_hPrinter = handle;
  return true;
}

bool CPrinterData::EnsurePrinterHandle() {
  if (m_hPrinter) return true;
  bool opened = OpenPrinterHandle();
  SetFlag(kStateHandleOwned, opened);
  return opened;
}

HANDLE CPrinterData::GetAdminPrinterHandle() {
  bool useOnly = false;
  if (!m_hAdminPrinter) m_hAdminPrinter = OpenByName(&useOnly);
  return m_hAdminPrinter;
}

void CPrinterData::ClosePrinterHandle() {
  if (m_hPrinter) ClosePrinter(m_hPrinter);
  m_hPrinter = nullptr;
}

bool CPrinterData::GetPrinterInfo(uint32_t level, void* buffer, uint32_t size, uint32_t* needed) {
  if (!EnsurePrinterHandle()) return false;
  DWORD need = 0;
  BOOL ok = GetPrinterW(m_hPrinter, level, static_cast<BYTE*>(buffer), size, &need);
  if (needed) *needed = need;
  return ok != FALSE;
}

bool CPrinterData::GetPrinterDriverInfo(uint32_t level, void* buffer, uint32_t size, uint32_t* needed) {
  if (!EnsurePrinterHandle()) return false;
  DWORD need = 0;
  BOOL ok = GetPrinterDriverW(m_hPrinter, const_cast<WCHAR*>(kEnvironmentX64Name), level,
                              static_cast<BYTE*>(buffer), size, &need);
  if (needed) *needed = need;
  return ok != FALSE;
}

bool CPrinterData::SetPrinterInfo(uint32_t level, void* buffer, uint32_t command) {
  m_heldPrinterInfo2.reset();
  if (!EnsurePrinterHandle()) return false;
  return SetPrinterW(m_hPrinter, level, static_cast<BYTE*>(buffer), command) != FALSE;
}

bool CPrinterData::IsReadOnly() { return (m_dwState & kStateReadOnly) != 0; }
bool CPrinterData::IsWriteAllowed() { return (m_dwState & kStateWriteAllowed) != 0; }
bool CPrinterData::IsModified() { return (m_dwState & kStateModified) != 0; }
const WCHAR* CPrinterData::GetDriverDirectory() { return m_szDriverDirectory; }
const WCHAR* CPrinterData::GetDriverName() { return m_szDriverName; }
HANDLE CPrinterData::GetPrinterHandle() { return m_hPrinter; }
void CPrinterData::SetPrinterHandle(HANDLE printer) { m_hPrinter = printer; }
const WCHAR* CPrinterData::GetPrinterName() { return m_szPrinterName; }
const WCHAR* CPrinterData::GetRegistryPrinterName() { return m_szRegistryPrinterName; }
const WCHAR* CPrinterData::GetConnectionName() { return m_szConnectionName; }
const WCHAR* CPrinterData::GetUniversalModelName() { return m_szUniversalModelName; }
const WCHAR* CPrinterData::GetClusterResourceId() { return m_szClusterResourceId; }
int CPrinterData::GetEnvironmentKind() { return m_nEnvironmentKind; }
void* CPrinterData::GetOwnerData() { return m_pOwnerData; }
void CPrinterData::SetUIManager(CApiUIManager* owner) { m_pUIManager = owner; }
CApiUIManager* CPrinterData::GetUIManager() { return m_pUIManager; }
HMODULE CPrinterData::GetResourceModule() {
  // The strings were read from the file as data; whoever wants the module's dialogs,
  // pictures or entry points gets it loaded as a library, once.
  if (!m_hResourceModule && m_hResourceStrings) {
    m_hResourceModule = LoadLibraryCached(m_szResourceModulePath);
    if (!m_hResourceModule) {
      debugmsg::Failure("CPrinterData::GetResourceModule", "the resource module cannot be loaded as a library",
                        m_szResourceModulePath);
    } else if (HMODULE* cell = m_libraryHandles.InsertNew(1, 0, -1, true, false)) {
      *cell = m_hResourceModule;
    }
  }
  return m_hResourceModule;
}
uint32_t CPrinterData::GetResourceLanguage() { return m_dwResourceLanguage; }
bool CPrinterData::HasMemoryDC() { return m_hMemoryDC != nullptr; }
bool CPrinterData::IsClusterPrinter() { return m_bClusterNode; }
bool CPrinterData::IsClusterCapableOS() { return m_bClusterCapable; }
void CPrinterData::SetUniversalFlag(bool on) { m_bUniversal = on; }
bool CPrinterData::GetUniversalFlag() { return m_bUniversal; }
void CPrinterData::SetDocumentSheet(bool on) { m_bDocumentSheet = on; }
bool CPrinterData::IsDocumentSheet() { return m_bDocumentSheet; }
void CPrinterData::SetSpareFlag(bool on) { m_bSpareFlag = on; }
bool CPrinterData::GetSpareFlag() { return m_bSpareFlag; }
bool CPrinterData::IsAppDefaultDevMode() { return m_bAppDefaultDevMode; }
bool CPrinterData::SaveUserDefault(bool) { return true; }

bool CPrinterData::IsVistaOrLater() {
  OSVERSIONINFOW version = {};
  version.dwOSVersionInfoSize = sizeof(version);
  return GetVersionExW(&version) && version.dwMajorVersion > 5;
}

bool CPrinterData::SetSetupData(const SetupData* source) {
  if (!source || !m_pSetupData) return false;
  std::memcpy(m_pSetupData, source, sizeof(SetupData));
  return true;
}

char* CPrinterData::CopyTextA(char* dst, const char* src) { return std::strcpy(dst, src); }

WCHAR* CPrinterData::CopyTextW(WCHAR* dst, const WCHAR* src) {
  std::memcpy(dst, src, (WLen(src) + 1) * sizeof(WCHAR));
  return dst;
}

WCHAR* CPrinterData::ToWide(WCHAR* out, const char* text, bool useCodePage) {
  if (useCodePage) {
    out[0] = 0;
    MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, text, -1, out, 16384);
  } else {
    size_t i = 0;
    do {
      out[i] = static_cast<unsigned char>(text[i]);
    } while (text[i++]);
  }
  return out;
}

char* CPrinterData::ToNarrow(char* out, const WCHAR* text, bool useCodePage) {
  if (useCodePage) {
    out[0] = 0;
    WideCharToMultiByte(CP_ACP, 0, text, -1, out, 16384, nullptr, nullptr);
  } else {
    size_t i = 0;
    do {
      out[i] = static_cast<char>(text[i] & 0xFF);
    } while (text[i++]);
  }
  return out;
}

uint32_t CPrinterData::GetCodePage() {
  uint8_t code = static_cast<uint8_t>(GetUILanguage() & 0xFF);
  SetupData* setup = m_pSetupData;
  if (code == 13 || code == 17 || code == 18 || code == 0xC0 || code == 0xC1) {
    if (setup) WriteField(setup, SetupField::LanguageOverrideOn, 0);
  } else if (setup && ReadField(setup, SetupField::LanguageOverrideOn)) {
    code = static_cast<uint8_t>(ReadField(setup, SetupField::LanguageOverride));
  }
  switch (code) {
    case 1: case 41: return 1256;
    case 2: case 25: return 1251;
    case 3: return 1252;
    case 5: case 14: case 21: case 24: return 1250;
    case 6: case 7: case 9: case 10: case 11: case 12: case 16: case 19: case 20: case 22: case 29: return 1252;
    case 8: return 1253;
    case 13: return 1255;
    case 17: return 932;
    case 18: return 949;
    case 27: return 852;
    case 30: return 874;
    case 31: return 1254;
    case 39: return 1257;
    case 42: return 1258;
    case 0xC0: return 936;
    case 0xC1: return 950;
    default: return GetACP();
  }
}

char* CPrinterData::ToPrinterKeyName(char* name) {
  if (!StartsWithA(name, "\\\\") || m_nEnvironmentKind == kEnvironmentWin9x) return name;
  std::unique_ptr<WCHAR[]> wide(new WCHAR[std::strlen(name) + 1]);
  ToWide(wide.get(), name, false);
  HANDLE printer = nullptr;
  if (!OpenPrinterW(wide.get(), &printer, nullptr)) return name;
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::unique_ptr<BYTE[]> buffer(needed ? new (std::nothrow) BYTE[needed] : nullptr);
  if (buffer && GetPrinterW(printer, 2, buffer.get(), needed, &needed)) {
    const WCHAR* port = reinterpret_cast<PRINTER_INFO_2W*>(buffer.get())->pPortName;
    if (port && (StartsWith(port, u"\\\\") || StartsWith(port, u"http") || StartsWith(port, u"ipp"))) {
      for (WCHAR* p = wide.get(); *p; ++p)
        if (*p == u'\\') *p = u',';
    }
  }
  ClosePrinter(printer);
  ToNarrow(name, wide.get(), false);
  return name;
}

bool CPrinterData::EnumLocalPorts(std::unique_ptr<BYTE[]>& buffer, DWORD* count) {
  DWORD needed = 0;
  *count = 0;
  EnumPortsW(nullptr, 2, nullptr, 0, &needed, count);
  if (!needed) return false;
  buffer.reset(new (std::nothrow) BYTE[needed]);
  return buffer && EnumPortsW(nullptr, 2, buffer.get(), needed, &needed, count);
}

bool CPrinterData::IsSpoolViewPort() {
  try {
    const std::shared_ptr<const PrinterInfo2Copy> copy = ReadPrinterInfo2();
    if (!copy) return false;
    const WCHAR* portName = copy->Info()->pPortName;
    if (!portName) return false;
    std::u16string port(portName);
    std::unique_ptr<BYTE[]> ports;
    DWORD count = 0;
    if (!EnumLocalPorts(ports, &count)) return false;
    auto* info = reinterpret_cast<PORT_INFO_2W*>(ports.get());
    for (DWORD i = 0; i < count; ++i) {
      if (info[i].pPortName && info[i].pMonitorName && port == info[i].pPortName &&
          std::u16string(info[i].pMonitorName) == u"SpoolView VPort")
        return true;
    }
    return false;
  } catch (...) {
    debugmsg::CurrentException("CPrinterData::IsSpoolViewPort");
    return false;
  }
}

DevmodePrivateRecord* CPrinterData::LookupRecordInDevMode(const DEVMODEW* devmode, uint16_t id, uint16_t subId) {
  return devmode ? FindPrivateRecord(PartOf(devmode), id, subId).record : nullptr;
}

DriverSettingsRecord* CPrinterData::GetDriverSettingsIn(const DEVMODEW* devmode) {
  // Callers read fields up to the end of the settings layout: a shorter record is not one.
  return devmode ? FindSettingsRecord(PartOf(devmode)) : nullptr;
}

bool CPrinterData::IsCoverInsidePrinted() {
  DriverSettingsRecord* settings = GetDriverSettings();
  return settings && ReadBit(settings, SettingsBit::CoverOn) && settingsmodel::CoverInsideWanted(settings);
}

bool CPrinterData::IsBookletStapled() {
  DriverSettingsRecord* settings = GetDriverSettings();
  if (!settings) return false;
  ModelRecord* model = GetModelInfo();
  if (!model || !(ReadField(model, modelrec::Model::FlagsF) & modelrec::ModelBit::BookletFoldUnit)) return false;
  if (!ReadBit(settings, SettingsBit::BookletOn)) return false;
  ModelCapabilityRecord* bin = GetCurrentOutputBin();
  if (!bin || ReadField(bin, modelrec::OutputBin::Value) != 69) return false;
  uint16_t staple = ReadField(settings, SETTINGS_FIELD(Staple));
  return (staple & SettingsBit::StapleOn) && (staple & 0xFF) == 1;
}
