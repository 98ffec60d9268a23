// The printer data's registration of modules: switching plug-in support on (which installs
// the driver directory's automatic modules), rebuilding the module records, the bidirectional
// tool's install path, and the one-time order markers of the predefined watermark lists.
//
// Reading records never runs a user plug-in: a plug-in named in the old records keeps its
// record as it was, and is not loaded to be installed again.
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "printerdata/ModuleMgr.h"
#include "printerdata/PrinterData.h"
#include "printerdata/PlainText.h"
#include "printerdata/SetupDataLayout.h"

namespace {

constexpr char kPackageSuffix[] = "QX64";

std::string RecordName(const char* family, uint32_t n) { return std::string(family) + std::to_string(n); }

bool StartsWithNoCase(const std::string& text, const char* prefix) {
  size_t n = std::strlen(prefix);
  return text.size() >= n && lstrcmpiA(text.substr(0, n).c_str(), prefix) == 0;
}

}  // namespace

bool CPrinterData::EnablePlugInSupport() {
  HeldReadsSuspended rebuilding(*this);
  DWORD on = 1;
  SetPrinterDataValue("QvPluginSupport", REG_DWORD, &on, sizeof on);
  RegisterZactInstallPath();
  CModuleMgr manager(GetPrinterName());
  ModuleQueryRecord answer = {};
  for (bool found = manager.FindModuleFiles(GetDriverDirectory(), &answer); found;
       found = manager.FindModuleFiles(nullptr, &answer)) {
    answer.szModulePath[MAX_PATH - 1] = 0;
    if (answer.dwAutoInstall && answer.dwState == ModuleStateNotInstalled)
      manager.InstallModule(answer.szModulePath, 1);
    std::memset(&answer, 0, sizeof answer);
  }
  return true;
}

bool CPrinterData::RegisterZactInstallPath() {
  if (IsPrinterDataWriteProtected() || m_nEnvironmentKind == kEnvironmentNT32 ||
      m_nEnvironmentKind == kEnvironmentWin9x)
    return true;
  std::u16string tool = std::u16string(GetDriverDirectory()) + u"zact.exe";
  DWORD attributes = GetFileAttributesW(tool.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return true;
  std::string directory = PlainNarrow(GetDriverDirectory());
  return SetMachineValue("Software\\Wow6432Node\\Zembria Orlo\\BIDI Support\\", "InstallPath", REG_SZ,
                         directory.c_str(), static_cast<DWORD>(directory.size()));
}

void CPrinterData::FlagListOrder(const char* reverseName, const char* countName, const char* dataName,
                                 uint32_t entrySize, uint32_t minimumCount, uint32_t idOffset, uint32_t id) {
  if (IsPrinterDataWriteProtected()) return;
  DWORD value = 0;
  uint32_t size = sizeof value;
  if (GetPrinterDataValue(reverseName, &value, &size) && size == sizeof value && value) return;
  DWORD count = 0;
  size = sizeof count;
  if (!GetPrinterDataValue(countName, &count, &size) || size != sizeof count || !count) return;
  uint32_t stored = 0;
  GetPrinterDataValue(dataName, nullptr, &stored);
  if (!stored) return;
  std::vector<uint8_t> list(stored);
  if (!GetPrinterDataValue(dataName, list.data(), &stored) || stored > list.size()) return;
  uint32_t entries = std::min<uint32_t>(count, stored / entrySize);
  if (entries < minimumCount) return;
  uint32_t first = FieldAt<uint32_t>(list.data(), idOffset);
  uint32_t last = FieldAt<uint32_t>(list.data(), (minimumCount - 1) * entrySize + idOffset);
  if (first != id || last == id) return;
  HANDLE admin = GetAdminPrinterHandle();
  if (!SetPrinterDataOn(dataName, REG_BINARY, list.data(), entries * entrySize, admin)) return;
  DWORD marker = 1;
  SetPrinterDataOn(reverseName, REG_DWORD, &marker, sizeof marker, admin);
}

void CPrinterData::FlagWatermarkListOrder() {
  FlagListOrder("JwPredefWMarkReverse", "JwWMarkCount", "JwWMarkData", 408, 4, 160, 1910);
}

void CPrinterData::FlagSecurityWatermarkListOrder() {
  FlagListOrder("JwPredefSecPkgSWMReverse", "JwSecurityPkgSWMCount", "JwSecurityPkgSWMData", 1532, 6, 80, 8016);
}

bool CPrinterData::RebuildModuleRecords() {
  HeldReadsSuspended rebuilding(*this);
  CModuleMgr manager(GetPrinterName());
  manager.CheckRecordLayout();
  uint32_t count = 0;
  manager.GetModuleList(nullptr, &count);
  if (count == 0) return true;
  std::unique_ptr<ModuleListEntry[]> list(new (std::nothrow) ModuleListEntry[count]);
  if (!list) return false;
  if (!manager.GetModuleList(list.get(), &count) || count == 0) return true;

  // The old records of the user plug-ins, kept whole: they are written back as they were.
  std::vector<ModuleEntryRecord> plugInRecords;
  for (uint32_t n = 2;; ++n) {
    ModuleEntryRecord record;
    if (!GetModuleRecord(RecordName("FeatureSet", n).c_str(), &record)) break;
    plugInRecords.push_back(record);
  }

  std::memset(m_szFirstModuleCode, 0, sizeof m_szFirstModuleCode);
  for (int i = 0; i < 4 && list[0].szModuleFile[4 + i]; ++i) m_szFirstModuleCode[i] = list[0].szModuleFile[4 + i];

  for (const char* family : {"FeatureSet", "PDL", "Render"})
    if (!ClearValueFamily(family)) return false;

  EnablePlugInSupport();
  FlagSecurityWatermarkListOrder();
  FlagWatermarkListOrder();

  std::string directory = PlainNarrow(GetDriverDirectory());
  for (uint32_t i = 0; i < count; ++i) {
    const ModuleListEntry& entry = list[i];
    if (!entry.bOptional) continue;
    std::string name = PlainNarrow(entry.szModuleFile);
    if (!IsPlainModuleFileName(name.c_str())) continue;
    std::string install;
    if (lstrcmpiA(name.c_str(), "vzplswmk.dll") == 0) {
      SetupData setup = {};
      uint32_t size = sizeof setup;
      if (!ReadStoredSetupData(setup.bytes, &size) ||
          !(ReadFieldIn(setup.bytes, size, SetupField::Flags) & SetupFlag::SecurityWatermark))
        continue;
      install = std::string("VZ") + "SW" + kPackageSuffix + ".dll";
    } else if (StartsWithNoCase(name, "VZCO")) {
      install = std::string("VZ") + "CO" + kPackageSuffix + ".dll";
    } else {
      std::u16string path = PlainWiden(directory + name);
      if (ProbeModuleExport(path.c_str(), "GetQvpSDKVersion") == ModuleProbe::Exported) {
        // A user plug-in: its record comes back unchanged, at the first free number from 2.
        for (const ModuleEntryRecord& old : plugInRecords) {
          if (std::string(old.szRenderFile, strnlen(old.szRenderFile, 32)) != name) continue;
          uint32_t n = 2;
          for (;; ++n) {
            ModuleEntryRecord existing;
            if (!GetModuleRecord(RecordName("FeatureSet", n).c_str(), &existing) || existing.dwKind == old.dwKind)
              break;
          }
          SetModuleRecord(RecordName("FeatureSet", n).c_str(), &old);
          break;
        }
        continue;
      }
      ModuleQueryRecord answer = {};
      if (manager.QueryModule(path.c_str(), &answer) != ModuleResultOk || answer.dwAutoInstall) continue;
      install = name.substr(0, 4) + kPackageSuffix + ".dll";
    }
    std::u16string target = PlainWiden(directory + install);
    if (manager.InstallModule(target.c_str(), 1) != ModuleResultOk) continue;
    manager.SetModuleState(PlainWiden(install).c_str(), 0, entry.bActive ? ModuleStateActive : ModuleStateInactive);
  }
  UpgradeDefaultDevModes(0);
  return true;
}
