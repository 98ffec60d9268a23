// CUserPlugInInstaller: writes, finds and removes the "FeatureSet%d" record of a user
// plug-in built on the plug-in SDK. The plug-in passes each module command on to it; it
// works on the host manager the plug-in was given. "FeatureSet1" is never a user plug-in's.
#include <cstring>
#include <string>

#include "printerdata/ModuleFolder.h"
#include "printerdata/ModuleMgr.h"

namespace {

constexpr uint16_t kInstallerRecordId = 60001;

std::string FeatureSetName(uint32_t n) { return "FeatureSet" + std::to_string(n); }

// The full path of the plug-in's library; empty when it cannot be had.
std::u16string LibraryPath(HMODULE plugIn) {
  WCHAR path[MAX_PATH] = {};
  DWORD n = GetModuleFileNameW(plugIn, path, MAX_PATH);
  return n && n < MAX_PATH ? std::u16string(path, n) : std::u16string();
}

}  // namespace

uint32_t CUserPlugInInstaller::RunCommand(int command, CApiModuleMgr* host, const PlugInInstallInfo* info,
                                          HMODULE plugIn, int, va_list rest) {
  if (!host || !info || !plugIn) return ModuleResultNotLoadable;
  auto sdkVersion = reinterpret_cast<PFN_GetQvpSDKVersion>(GetProcAddress(plugIn, "GetQvpSDKVersion"));
  if (!sdkVersion || sdkVersion() >= kPlugInSdkVersionLimit) return ModuleResultNotLoadable;
  switch (command) {
    case ModuleCmdInstall:
      return Install(host, info, plugIn);
    case ModuleCmdUninstall:
      return Uninstall(host, info->dwKind);
    case ModuleCmdQuery: {
      auto* record = va_arg(rest, ModuleQueryRecord*);
      return record ? Query(host, record, info->dwKind, plugIn) : ModuleResultNoAnswer;
    }
    default:
      return ModuleResultUnknownCommand;
  }
}

uint32_t CUserPlugInInstaller::Install(CApiModuleMgr* host, const PlugInInstallInfo* info, HMODULE plugIn) {
  if (!host->IsPlugInSupportOn()) return ModuleResultPlugInsOff;
  uint32_t n = 2;
  for (;; ++n) {
    ModuleEntryRecord existing;
    if (!host->GetModuleRecord(FeatureSetName(n).c_str(), &existing) || existing.dwKind == info->dwKind) break;
  }
  std::u16string path = LibraryPath(plugIn);
  if (path.empty()) return ModuleResultNotLoadable;
  size_t slash = path.rfind(u'\\');
  std::u16string fileName = slash == std::u16string::npos ? path : path.substr(slash + 1);
  // The record holds only the file name, which the binding loads from the driver directory:
  // a plug-in loaded from anywhere else would have another file loaded in its name.
  if (auto* manager = dynamic_cast<CModuleMgr*>(host)) {
    WCHAR directory[MAX_PATH];
    if (!manager->GetModuleDirectory(directory) || slash == std::u16string::npos ||
        lstrcmpiW(path.substr(0, slash + 1).c_str(), directory) != 0)
      return ModuleResultNotLoadable;
  }
  if (!modulefolder::IsInItsFolder(path.c_str(), "CUserPlugInInstaller::Install")) return ModuleResultNotLoadable;
  char narrow[4092];
  host->WideToNarrow(narrow, fileName.c_str(), false);
  if (std::strlen(narrow) >= 32) {
    MessageBoxA(nullptr, "Too long file name. It should be shorter than 32 bytes.", "PlugIn Manager", MB_OK);
    return ModuleResultWriteFailed;
  }
  ModuleEntryRecord record = {};
  record.dwSize = sizeof record;
  std::memcpy(record.szRenderFile, narrow, std::strlen(narrow));
  std::memcpy(record.szUIFile, narrow, std::strlen(narrow));
  std::strcpy(record.szRenderClass, "CApiPlugInFeatureSet");
  std::strcpy(record.szUIClass, "CApiPlugInModule");
  record.dwKind = info->dwKind;
  record.dwFlags = ModuleActive;
  record.qwFileVersion = host->GetFileVersion(path.c_str());
  record.wPrivateRecordId = kInstallerRecordId;
  record.wPrivateRecordSubId = info->wPrivateSubId;
  return host->SetModuleRecord(FeatureSetName(n).c_str(), &record) ? ModuleResultOk : ModuleResultWriteFailed;
}

uint32_t CUserPlugInInstaller::Query(CApiModuleMgr* host, ModuleQueryRecord* record, uint32_t kind, HMODULE plugIn) {
  std::memset(record, 0, sizeof *record);
  record->dwState = ModuleStateNotInstalled;
  record->dwAutoInstall = 0;
  std::u16string path = LibraryPath(plugIn);
  std::memcpy(record->szModulePath, path.c_str(), path.size() * sizeof(WCHAR));
  record->qwFileVersion = host->GetFileVersion(path.c_str());
  record->qwRecordVersion = 0;
  for (uint32_t n = 2;; ++n) {
    ModuleEntryRecord existing;
    if (!host->GetModuleRecord(FeatureSetName(n).c_str(), &existing)) return ModuleResultOk;
    if (existing.dwKind != kind) continue;
    record->dwState = (existing.dwFlags & ModuleActive) ? ModuleStateActive : ModuleStateInactive;
    record->qwRecordVersion = existing.qwFileVersion;
    return ModuleResultOk;
  }
}

uint32_t CUserPlugInInstaller::Uninstall(CApiModuleMgr* host, uint32_t kind) {
  for (uint32_t n = 2;; ++n) {
    ModuleEntryRecord existing;
    if (!host->GetModuleRecord(FeatureSetName(n).c_str(), &existing)) return ModuleResultNotRegistered;
    if (existing.dwKind != kind) continue;
    host->RemoveModuleRecordAt("FeatureSet", n);
    return ModuleResultOk;
  }
}
