// CModuleMgr: loading module files and sending them commands, and the search of the driver
// directory for the package's modules.
//
// A module file is loaded only by a full path, and only when its file, links followed, lies
// in the folder that path names (ModuleFolder.h). Before anything of it runs, it is mapped as
// data and its command entry looked up: a file without the entry is never loaded. A file
// that cannot be mapped that way is handed to LoadLibraryW at once, which then decides.
#include <cctype>
#include <cstring>
#include <string>

#include "printerdata/ApiPlugInModule.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModuleFolder.h"
#include "printerdata/ModuleMgr.h"

namespace {

constexpr uint64_t kMinimumVzVersion = MakeFileVersion(2, 2, 4, 37);
constexpr uint64_t kVersion410 = MakeFileVersion(4, 1, 0, 0);
constexpr uint64_t kVersion420 = MakeFileVersion(4, 2, 0, 0);

std::string Lower(const WCHAR* text) {
  std::string out;
  for (; *text; ++text) out.push_back(*text < 0x80 ? static_cast<char>(std::tolower(*text)) : '?');
  return out;
}

// The part after the last backslash, or the whole string.
std::u16string FileNamePart(const WCHAR* path) {
  std::u16string text(path);
  size_t slash = text.rfind(u'\\');
  return slash == std::u16string::npos ? text : text.substr(slash + 1);
}

bool StartsWithNoCase(const std::u16string& text, const char* prefix) {
  size_t n = std::strlen(prefix);
  if (text.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (text[i] >= 0x80 || std::tolower(text[i]) != std::tolower(static_cast<unsigned char>(prefix[i]))) return false;
  return true;
}

bool EqualsNoCase(const std::u16string& text, const char* other) {
  return text.size() == std::strlen(other) && StartsWithNoCase(text, other);
}

// A full Windows path ("X:\..." ) without a ".." component.
bool IsFullModulePath(const WCHAR* path) {
  std::u16string text(path);
  if (text.size() < 4 || text[1] != u':' || text[2] != u'\\') return false;
  return text.find(u"\\..\\") == std::u16string::npos && text.find(u"/") == std::u16string::npos &&
         (text.size() < 3 || text.compare(text.size() - 3, 3, u"\\..") != 0);
}

// Windows 6.1 and later search a directory by a full pattern; the systems before them made
// the directory the process's current directory and searched the bare pattern there.
bool SearchesByFullPattern() {
  OSVERSIONINFOW version = {};
  version.dwOSVersionInfoSize = sizeof version;
  if (!GetVersionExW(&version)) return true;
  return version.dwMajorVersion > 6 || (version.dwMajorVersion == 6 && version.dwMinorVersion >= 1);
}

std::u16string JoinPath(const std::u16string& directory, const std::u16string& file) {
  if (!directory.empty() && directory.back() == u'\\') return directory + file;
  return directory + u"\\" + file;
}

}  // namespace

ModuleProbe ProbeModuleExport(const WCHAR* path, const char* exportName) {
  HMODULE data = LoadLibraryExW(path, nullptr, DONT_RESOLVE_DLL_REFERENCES);
  if (!data) return ModuleProbe::NotMapped;
  bool found = GetProcAddress(data, exportName) != nullptr;
  FreeLibrary(data);
  return found ? ModuleProbe::Exported : ModuleProbe::NoExport;
}

void CModuleMgr::FreeModule(HMODULE module) {
  if (module) FreeLibrary(module);
}

uint32_t CModuleMgr::LoadModule(const WCHAR* path, PFN_RunQVModuleCmd* entry, HMODULE* module) {
  if (entry) *entry = nullptr;
  if (module) *module = nullptr;
  if (!path) return ModuleResultNoAnswer;
  if (!IsFullModulePath(path)) return ModuleResultNotLoadable;
  if (!modulefolder::IsInItsFolder(path, "CModuleMgr::LoadModule")) return ModuleResultNotLoadable;
  std::u16string file = FileNamePart(path);

  uint64_t version = GetFileVersion(path);
  uint64_t minimum = Lower(path).find("vz") != std::string::npos ? kMinimumVzVersion : 0;
  if (!StartsWithNoCase(file, "VZPL") && version < minimum) return ModuleResultNotLoadable;

  // Acceptance against the user-interface library of the installed driver. The rules name
  // module files; they are matched on the file name of the path.
  bool special = EqualsNoCase(file, "VZSWQX64.dll") || StartsWithNoCase(file, "VZPL") ||
                 EqualsNoCase(file, "VZSPQX64.dll");
  if (special) {
    std::unique_ptr<BYTE[]> info = ReadDriverInfo();
    if (!info) return ModuleResultNotLoadable;
    auto* driver = reinterpret_cast<DRIVER_INFO_3W*>(info.get());
    if (!driver->pDriverPath || !driver->pConfigFile) return ModuleResultNotLoadable;
    std::u16string driverPath(driver->pDriverPath);
    size_t slash = driverPath.rfind(u'\\');
    std::u16string ui = driverPath.substr(0, slash == std::u16string::npos ? 0 : slash + 1) +
                        FileNamePart(driver->pConfigFile);
    uint64_t v = GetFileVersion(ui.c_str());
    bool accepted;
    if (EqualsNoCase(file, "VZSWQX64.dll")) accepted = v >= kVersion410 && version == v;
    else if (StartsWithNoCase(file, "VZPL")) accepted = StartsWithNoCase(file.substr(4), "SWMK") && v >= kVersion410;
    else accepted = v >= kVersion420 && version == v;
    if (!accepted) return ModuleResultNotLoadable;
  }

  if (ProbeModuleExport(path, "RunQVModuleCmd") == ModuleProbe::NoExport) return ModuleResultNotLoadable;
  HMODULE loaded = LoadLibraryW(path);
  if (module) *module = loaded;
  if (!loaded) return ModuleResultNotLoadable;
  auto found = reinterpret_cast<PFN_RunQVModuleCmd>(GetProcAddress(loaded, "RunQVModuleCmd"));
  if (entry) *entry = found;
  return found ? ModuleResultOk : ModuleResultNotLoadable;
}

uint32_t CModuleMgr::RunCommand(const WCHAR* path, int command) {
  PFN_RunQVModuleCmd entry = nullptr;
  HMODULE module = nullptr;
  uint32_t result = LoadModule(path, &entry, &module);
  if (result != ModuleResultOk) {
    FreeModule(module);
    return ModuleResultNotLoadable;
  }
  if (!OpenPrinterOnDemand()) {
    FreeModule(module);
    return ModuleResultPrinterNotOpened;
  }
  result = static_cast<uint32_t>(entry(command, this, 1));
  ClosePrinterIfOwned();
  FreeModule(module);
  return result;
}

uint32_t CModuleMgr::InstallModule(const WCHAR* path, int) { return RunCommand(path, ModuleCmdInstall); }
uint32_t CModuleMgr::UninstallModule(const WCHAR* path, int) { return RunCommand(path, ModuleCmdUninstall); }

uint32_t CModuleMgr::QueryModule(const WCHAR* path, ModuleQueryRecord* record) {
  PFN_RunQVModuleCmd entry = nullptr;
  HMODULE module = nullptr;
  uint32_t result = LoadModule(path, &entry, &module);
  if (result == ModuleResultOk) {
    // A printer that cannot be opened leaves the record unfilled: that is not reported as 0.
    if (OpenPrinterOnDemand()) {
      result = static_cast<uint32_t>(entry(ModuleCmdQuery, this, 0, record));
      ClosePrinterIfOwned();
    } else {
      result = ModuleResultPrinterNotOpened;
    }
  }
  FreeModule(module);
  return result;
}

bool CModuleMgr::GetPrivateBlockSize(const WCHAR* path, uint32_t* size) {
  if (!path || !*path || !size) return false;
  *size = 0;
  PFN_RunQVModuleCmd entry = nullptr;
  HMODULE module = nullptr;
  bool found = false;
  if (LoadModule(path, &entry, &module) == ModuleResultOk && OpenPrinterOnDemand()) {
    auto getClass = reinterpret_cast<PFN_GetClass>(GetProcAddress(module, "GetClass"));
    if (getClass) {
      auto* object = static_cast<CApiPlugInModule_110*>(getClass("CApiPlugInModule", kModuleHostVersion));
      if (object) {
        PlugInPrivateDataSize answer = {};
        if (object->GetPrivateDataSize(&answer)) {
          *size = answer.wSize + uint32_t(sizeof(DevmodePrivateRecord));
          found = true;
        }
        if (CApiPlugInModule_110::FreeRoutine release = object->GetFreeRoutine()) release(object);
      }
    }
    if (!found) {
      uint32_t answer = 0;
      if (entry(ModuleCmdPrivateSize, this, 0, &answer) == static_cast<int>(ModuleResultOk)) {
        *size = answer;
        found = true;
      }
    }
    ClosePrinterIfOwned();
  }
  FreeModule(module);
  return found;
}

bool CModuleMgr::FindModuleFiles(const WCHAR* directory, ModuleQueryRecord* record) {
  WIN32_FIND_DATAW data = {};
  bool haveFile = false;
  if (directory) {
    if (m_hSearch != INVALID_HANDLE_VALUE) FindClose(m_hSearch);
    m_searchDirectory = directory;
    m_hSearch = INVALID_HANDLE_VALUE;
    if (SearchesByFullPattern())
      m_hSearch = FindFirstFileW(JoinPath(m_searchDirectory, u"VZ??QX64.dll").c_str(), &data);
    else if (SetCurrentDirectoryW(m_searchDirectory.c_str()))
      m_hSearch = FindFirstFileW(u"VZ??QX64.dll", &data);
    if (m_hSearch == INVALID_HANDLE_VALUE) return false;
    haveFile = true;
  } else if (m_hSearch == INVALID_HANDLE_VALUE) {
    return false;
  }
  for (;;) {
    if (!haveFile && !FindNextFileW(m_hSearch, &data)) break;
    haveFile = false;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    std::u16string path = JoinPath(m_searchDirectory, data.cFileName);
    if (record && QueryModule(path.c_str(), record) == ModuleResultOk) return true;
  }
  FindClose(m_hSearch);
  m_hSearch = INVALID_HANDLE_VALUE;
  return false;
}
