// CModuleMgr: construction, the printer handle, the driver information and model chain, the
// record operations of CApiModuleMgr and the text conversions.
#include "printerdata/ModuleMgr.h"

#include <cstring>
#include <new>

#include "printerdata/ModelChain.h"
#include "printerdata/ModelRecordLayout.h"

namespace {

constexpr const char* kFamilies[] = {"FeatureSet", "PDL", "Render"};
constexpr uint32_t kRecordSize = sizeof(ModuleEntryRecord);
constexpr int kCodePageTextLimit = 4092;
constexpr int kAnsiTextLimit = 16384;

std::u16string WidenBytes(const char* text) {
  std::u16string out;
  for (; text && *text; ++text) out.push_back(static_cast<unsigned char>(*text));
  return out;
}

std::string ValueName(const char* family, uint32_t n) { return std::string(family) + std::to_string(n); }

// A zero-terminated name field of the record.
std::string Field(const char (&field)[kModuleNameSize]) { return std::string(field, strnlen(field, sizeof field)); }

template <class C>
bool IsPlain(const C* name) {
  if (!name || !*name) return false;
  size_t length = 0;
  for (const C* p = name; *p; ++p, ++length) {
    if (*p == '\\' || *p == '/' || *p == ':' || *p < 0x20) return false;
    if (p[0] == '.' && p[1] == '.') return false;
    if (length + 1 >= kModuleNameSize) return false;  // the name and its zero fit the record's field
  }
  return true;
}

}  // namespace

bool IsPlainModuleFileName(const char* name) { return IsPlain(name); }
bool IsPlainModuleFileName(const WCHAR* name) { return IsPlain(name); }

uint64_t ReadFileVersion(const WCHAR* path) {
  if (!path || !*path) return 0;
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeW(path, &handle);
  if (!size) return 0;
  std::unique_ptr<BYTE[]> block(new (std::nothrow) BYTE[size]);
  if (!block || !GetFileVersionInfoW(path, 0, size, block.get())) return 0;
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(block.get(), u"\\", &value, &length) || length < sizeof(VS_FIXEDFILEINFO)) return 0;
  const auto* info = static_cast<const VS_FIXEDFILEINFO*>(value);
  return (uint64_t(info->dwFileVersionMS) << 32) | info->dwFileVersionLS;
}

const char* GetVis3DLibraryPath() {
  DWORD value = 0;
  DWORD size = sizeof value;
  HKEY key = nullptr;
  bool found = false;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Zembria Orlo\\Shared Files", 0, KEY_READ, &key) == ERROR_SUCCESS) {
    DWORD type = 0;
    found = RegQueryValueExW(key, u"Vis3D_DLL", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) ==
                ERROR_SUCCESS &&
            type == REG_DWORD && size == sizeof value;
    RegCloseKey(key);
  }
  return found && value == 1 ? "VZ3DQX64.dll" : "VZ3MQX64.dll";
}

CModuleMgr::CModuleMgr(const WCHAR* printerName) { Init(printerName, nullptr, false); }

CModuleMgr::CModuleMgr(const char* printerName) {
  WCHAR name[MAX_PATH] = {};
  if (printerName && std::strlen(printerName) < MAX_PATH) NarrowToWide(name, printerName, false);
  Init(name, nullptr, false);
}

CModuleMgr::CModuleMgr(const WCHAR* printerName, HANDLE printer, bool useOnly) { Init(printerName, printer, useOnly); }

CModuleMgr::CModuleMgr(const char* printerName, HANDLE printer, bool useOnly) {
  WCHAR name[MAX_PATH] = {};
  if (printerName && std::strlen(printerName) < MAX_PATH) NarrowToWide(name, printerName, false);
  Init(name, printer, useOnly);
}

void CModuleMgr::Init(const WCHAR* printerName, HANDLE printer, bool useOnly) {
  m_nCodePage = -1;
  if (printerName) {
    size_t length = std::char_traits<char16_t>::length(printerName);
    if (length < MAX_PATH) std::memcpy(m_szPrinterName, printerName, (length + 1) * sizeof(WCHAR));
  }
  m_hPrinter = printer;
  m_bOwned = false;
  m_bUseOnly = useOnly;
  LoadModelChain();
}

CModuleMgr::~CModuleMgr() {
  if (m_hSearch != INVALID_HANDLE_VALUE) FindClose(m_hSearch);
  ClosePrinterIfOwned();
}

void* CModuleMgr::GetInterface(int id) {
  return id == kUserPlugInInstallerInterface ? static_cast<CApiUserPlugInInstaller_110*>(&m_installer) : nullptr;
}

void CModuleMgr::AttachPrinterHandle(HANDLE printer) {
  if (m_hPrinter) return;
  m_hPrinter = printer;
  m_bOwned = false;
}

void CModuleMgr::SetCodePage(int codePage) { m_nCodePage = codePage; }

bool CModuleMgr::OpenPrinterOnDemand() {
  if (m_hPrinter) return true;
  HANDLE printer = nullptr;
  PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ALL_ACCESS};
  bool opened = !m_bUseOnly && OpenPrinterW(m_szPrinterName, &printer, &defaults);
  if (!opened) {
    defaults.DesiredAccess = PRINTER_ACCESS_USE;
    opened = OpenPrinterW(m_szPrinterName, &printer, &defaults);
  }
  if (!opened) return false;
  m_hPrinter = printer;
  m_bOwned = true;
  return true;
}

void CModuleMgr::ClosePrinterIfOwned() {
  if (m_hPrinter && m_bOwned) ClosePrinter(m_hPrinter);
  m_hPrinter = nullptr;
  m_bOwned = false;
}

std::unique_ptr<BYTE[]> CModuleMgr::ReadDriverInfo() {
  bool opened = false;
  if (!m_hPrinter) {
    bool useOnly = m_bUseOnly;
    m_bUseOnly = true;
    opened = OpenPrinterOnDemand();
    m_bUseOnly = useOnly;
    if (!opened) return nullptr;
  }
  std::unique_ptr<BYTE[]> buffer;
  DWORD needed = 0;
  WCHAR environment[] = u"Windows x64";
  GetPrinterDriverW(m_hPrinter, environment, 3, nullptr, 0, &needed);
  if (needed) {
    buffer.reset(new (std::nothrow) BYTE[needed]);
    if (buffer && !GetPrinterDriverW(m_hPrinter, environment, 3, buffer.get(), needed, &needed)) buffer.reset();
  }
  if (opened) ClosePrinterIfOwned();
  return buffer;
}

bool CModuleMgr::GetModuleDirectory(WCHAR* buffer) {
  if (!buffer) return false;
  std::unique_ptr<BYTE[]> info = ReadDriverInfo();
  if (!info) return false;
  const WCHAR* path = reinterpret_cast<DRIVER_INFO_3W*>(info.get())->pDriverPath;
  if (!path) return false;
  std::u16string directory(path);
  size_t slash = directory.rfind(u'\\');
  if (slash == std::u16string::npos || slash + 1 >= MAX_PATH) return false;
  directory.resize(slash + 1);
  std::memcpy(buffer, directory.c_str(), (directory.size() + 1) * sizeof(WCHAR));
  return true;
}

void CModuleMgr::LoadModelChain() {
  m_pModelChain.reset();
  m_nModelChainLength = 0;
  m_pModelRecord = nullptr;
  m_nModelRecordLength = 0;
  std::unique_ptr<BYTE[]> info = ReadDriverInfo();
  if (!info) return;
  const WCHAR* dataFile = reinterpret_cast<DRIVER_INFO_3W*>(info.get())->pDataFile;
  if (!dataFile || !*dataFile) return;
  HANDLE file = CreateFileW(dataFile, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD high = 0;
  DWORD size = GetFileSize(file, &high);
  std::unique_ptr<BYTE[]> bytes;
  DWORD read = 0;
  if (size != INVALID_FILE_SIZE && !high && size) {
    bytes.reset(new (std::nothrow) BYTE[size]);
    if (bytes && !ReadFile(file, bytes.get(), size, &read, nullptr)) read = 0;
  }
  CloseHandle(file);
  uint32_t offset = 0;
  if (!bytes || read != size || !FindModelChain(bytes.get(), size, &offset)) return;
  uint32_t length = size - offset;
  m_pModelChain.reset(new (std::nothrow) BYTE[length ? length : 1]);
  if (!m_pModelChain) return;
  std::memcpy(m_pModelChain.get(), bytes.get() + offset, length);
  m_nModelChainLength = length;
  // The first record of category 1, item 0; the walk ends at the first bad record.
  for (uint32_t at = 0;;) {
    const ModelCapabilityRecord* record = nullptr;
    if (ReadModelRecord(m_pModelChain.get(), length, at, &record) != ModelStep::kRecord) break;
    if (record->wCategory == modelrec::kCatModel && record->wItem == 0) {
      m_pModelRecord = reinterpret_cast<const BYTE*>(record);
      m_nModelRecordLength = record->dwLength;
      break;
    }
    at += record->dwLength;
  }
}

bool CModuleMgr::IsPdlSupportedByModel(uint16_t pdl) {
  namespace Model = modelrec::Model;
  if (!m_pModelRecord) return false;
  uint16_t count = ReadFieldIn(m_pModelRecord, m_nModelRecordLength, Model::PdlIdCount);
  for (uint32_t i = 0; i < count; ++i) {
    const TypedField<uint16_t> id = FieldElement(Model::PdlIds, i);
    if (id.end() > m_nModelRecordLength) break;
    if (ReadField(m_pModelRecord, id) == pdl) return true;
  }
  return false;
}

uint32_t CModuleMgr::ReservedModuleOperation(const WCHAR*, int) { return 0; }
bool CModuleMgr::ReservedPathOperation(const WCHAR*, const WCHAR*, int) { return true; }
uint64_t CModuleMgr::GetFileVersion(const WCHAR* path) { return ReadFileVersion(path); }
bool CModuleMgr::IsWindows9x() { return false; }
const WCHAR* CModuleMgr::GetPrinterName() { return m_szPrinterName; }

bool CModuleMgr::GetModuleRecord(const char* valueName, ModuleEntryRecord* record) {
  if (!valueName || !record) return false;
  std::memset(record, 0, kRecordSize);
  if (!OpenPrinterOnDemand()) return false;
  std::u16string name = WidenBytes(valueName);
  DWORD type = 0;
  DWORD needed = 0;
  DWORD status = GetPrinterDataW(m_hPrinter, const_cast<WCHAR*>(name.c_str()), &type, reinterpret_cast<BYTE*>(record),
                                 kRecordSize, &needed);
  if (status != ERROR_SUCCESS) std::memset(record, 0, kRecordSize);
  return status == ERROR_SUCCESS && needed > 0;
}

bool CModuleMgr::SetModuleRecord(const char* valueName, const ModuleEntryRecord* record) {
  if (!valueName || !record) return false;
  return SetPrinterDataValue(valueName, REG_BINARY, record, kRecordSize);
}

bool CModuleMgr::SetPrinterDataValue(const char* valueName, uint32_t type, const void* data, uint32_t size) {
  if (!valueName || !OpenPrinterOnDemand()) return false;
  std::u16string name = WidenBytes(valueName);
  BYTE empty = 0;
  BYTE* bytes = data ? static_cast<BYTE*>(const_cast<void*>(data)) : &empty;
  return SetPrinterDataW(m_hPrinter, const_cast<WCHAR*>(name.c_str()), type, bytes, data ? size : 0) == ERROR_SUCCESS;
}

bool CModuleMgr::RemoveModuleRecordAt(const char* family, uint32_t n) {
  if (!family || n == 0) return false;
  if (!SetPrinterDataValue(ValueName(family, n).c_str(), REG_BINARY, nullptr, 0)) return false;
  for (uint32_t m = n;; ++m) {
    ModuleEntryRecord next;
    if (!GetModuleRecord(ValueName(family, m + 1).c_str(), &next)) return true;
    if (!SetModuleRecord(ValueName(family, m).c_str(), &next) ||
        !SetPrinterDataValue(ValueName(family, m + 1).c_str(), REG_BINARY, nullptr, 0))
      return false;
  }
}

bool CModuleMgr::IsPlugInSupportOn() {
  if (!OpenPrinterOnDemand()) return false;
  DWORD value = 0;
  DWORD type = 0;
  DWORD needed = 0;
  WCHAR name[] = u"QvPluginSupport";
  return GetPrinterDataW(m_hPrinter, name, &type, reinterpret_cast<BYTE*>(&value), sizeof value, &needed) ==
             ERROR_SUCCESS &&
         needed == sizeof value && value != 0;
}

char* CModuleMgr::CopyNarrow(char* dst, const char* src) {
  if (dst && src) std::memmove(dst, src, std::strlen(src) + 1);
  return dst;
}

WCHAR* CModuleMgr::CopyWide(WCHAR* dst, const WCHAR* src) {
  if (dst && src) std::memmove(dst, src, (std::char_traits<char16_t>::length(src) + 1) * sizeof(WCHAR));
  return dst;
}

char* CModuleMgr::WideToNarrow(char* dst, const WCHAR* src, bool ansi) {
  if (!dst) return dst;
  *dst = 0;
  if (!src) return dst;
  if (ansi || m_nCodePage != -1) {
    int limit = ansi ? kAnsiTextLimit : kCodePageTextLimit;
    int n = WideCharToMultiByte(ansi ? CP_ACP : static_cast<UINT>(m_nCodePage), 0, src, -1, dst, limit, nullptr,
                                nullptr);
    if (n <= 0) *dst = 0;
    return dst;
  }
  int i = 0;
  for (; src[i] && i < kCodePageTextLimit - 1; ++i) dst[i] = static_cast<char>(src[i] & 0xFF);
  dst[i] = 0;
  return dst;
}

WCHAR* CModuleMgr::NarrowToWide(WCHAR* dst, const char* src, bool ansi) {
  if (!dst) return dst;
  *dst = 0;
  if (!src) return dst;
  if (ansi || m_nCodePage != -1) {
    int limit = ansi ? kAnsiTextLimit : kCodePageTextLimit;
    int n = MultiByteToWideChar(ansi ? CP_ACP : static_cast<UINT>(m_nCodePage), MB_PRECOMPOSED, src, -1, dst, limit);
    if (n <= 0) *dst = 0;
    return dst;
  }
  int i = 0;
  for (; src[i] && i < kCodePageTextLimit - 1; ++i) dst[i] = static_cast<unsigned char>(src[i]);
  dst[i] = 0;
  return dst;
}

uint32_t CModuleMgr::WalkRecords(const std::function<void(const ModuleEntryRecord&)>& visit) {
  uint32_t count = 0;
  for (const char* family : kFamilies) {
    for (uint32_t n = 1;; ++n) {
      ModuleEntryRecord record;
      if (!GetModuleRecord(ValueName(family, n).c_str(), &record)) break;
      if (visit) visit(record);
      ++count;
    }
  }
  return count;
}

bool CModuleMgr::GetModuleList(ModuleListEntry* list, uint32_t* count) {
  if (!count) return false;
  uint32_t total = WalkRecords(nullptr);
  if (!list || *count < total) {
    *count = total;
    return false;
  }
  uint32_t filled = 0;
  WalkRecords([&](const ModuleEntryRecord& record) {
    if (filled >= *count) return;
    ModuleListEntry& entry = list[filled++];
    std::memset(&entry, 0, sizeof entry);
    std::u16string file = WidenBytes(Field(record.szRenderFile).c_str());
    std::memcpy(entry.szModuleFile, file.c_str(), (file.size() + 1) * sizeof(WCHAR));
    entry.bOptional = (record.dwFlags & ModuleRequired) ? 0 : 1;
    entry.bActive = (record.dwFlags & ModuleActive) ? 1 : 0;
    entry.qwFileVersion = record.qwFileVersion;
  });
  *count = filled;
  return true;
}

bool CModuleMgr::GetClaimedRecordIds(uint32_t* ids, uint32_t* count) {
  if (!count) return false;
  uint32_t total = WalkRecords(nullptr);
  if (!ids || *count < total) {
    *count = total;
    return false;
  }
  uint32_t filled = 0;
  WalkRecords([&](const ModuleEntryRecord& record) {
    if (filled < *count) ids[filled++] = (uint32_t(record.wPrivateRecordId) << 16) | record.wPrivateRecordSubId;
  });
  *count = filled;
  return true;
}

bool CModuleMgr::IsModuleEnabled(const char* family, uint32_t n) {
  if (!family || n == 0) return false;
  ModuleEntryRecord record;
  return GetModuleRecord(ValueName(family, n).c_str(), &record) && (record.dwFlags & ModuleActive);
}

uint32_t CModuleMgr::SetModuleState(const WCHAR* moduleFile, int, uint32_t state) {
  if (!moduleFile) return ModuleResultNotRegistered;
  char file[kCodePageTextLimit];
  int saved = m_nCodePage;
  m_nCodePage = -1;
  WideToNarrow(file, moduleFile, false);
  m_nCodePage = saved;
  for (const char* family : kFamilies) {
    for (uint32_t n = 1;; ++n) {
      ModuleEntryRecord record;
      std::string name = ValueName(family, n);
      if (!GetModuleRecord(name.c_str(), &record)) break;
      if (Field(record.szRenderFile) != file) continue;
      bool active = record.dwFlags & ModuleActive;
      if (state == ModuleStateActive && !active) record.dwFlags |= ModuleActive;
      else if (state == ModuleStateInactive && active) record.dwFlags &= ~ModuleActive;
      else return ModuleResultNoAnswer;
      return SetModuleRecord(name.c_str(), &record) ? ModuleResultOk : ModuleResultNoAnswer;
    }
  }
  return ModuleResultNotRegistered;
}

void CModuleMgr::CheckRecordLayout() {
  if (!OpenPrinterOnDemand()) return;
  ModuleEntryRecord first = {};
  DWORD type = 0;
  DWORD needed = 0;
  WCHAR name[] = u"FeatureSet1";
  if (GetPrinterDataW(m_hPrinter, name, &type, reinterpret_cast<BYTE*>(&first), kRecordSize, &needed) !=
          ERROR_SUCCESS ||
      needed == kRecordSize)
    return;
  WCHAR directory[MAX_PATH];
  if (!GetModuleDirectory(directory)) return;
  for (const char* family : kFamilies) UpgradeModuleRecords(family, directory);
}

void CModuleMgr::UpgradeModuleRecords(const char* family, const WCHAR* directory) {
  struct Owner {
    const char* file;
    uint16_t id;
    bool optional;
  };
  static const Owner kOwners[] = {
      {"VZFsQX64.dll", 1, false},     {"VZWMQX64.dll", 20000, false}, {"VZPFQX64.dll", 40000, false},
      {"VZSWQX64.dll", 60000, true},  {"VZSPQX64.dll", 60003, true},  {"VZPEQX64.dll", 10000, false},
      {"VZLTQX64.dll", 1, false},     {"VZPOQX64.dll", 50000, false},
  };
  for (uint32_t n = 1;; ++n) {
    ModuleEntryRecord record;
    std::string name = ValueName(family, n);
    if (!GetModuleRecord(name.c_str(), &record)) return;
    if (record.dwSize >= kRecordSize) continue;
    record.dwSize = kRecordSize;
    record.dwFlags |= ModuleActive | ModuleRequired;
    std::string file = Field(record.szRenderFile);
    record.qwFileVersion = 0;
    if (IsPlainModuleFileName(file.c_str())) {
      std::u16string path = std::u16string(directory) + WidenBytes(file.c_str());
      record.qwFileVersion = ReadFileVersion(path.c_str());
    }
    record.wPrivateRecordSubId = 0;
    record.wPrivateRecordId = 0;
    for (const Owner& owner : kOwners) {
      if (lstrcmpiA(file.c_str(), owner.file) != 0) continue;
      record.wPrivateRecordId = owner.id;
      if (owner.optional) record.dwFlags &= ~ModuleRequired;
      break;
    }
    SetModuleRecord(name.c_str(), &record);
  }
}
