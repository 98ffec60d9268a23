// The printer data's module registry: reading and writing module records, the default PDL,
// binding the user-interface side of every active module into the bound collections (for the
// DEVMODE work, without the PDL modules that own no private record), the preparation and
// refresh of their private records, and rebuilding the records.
//
// Module file names read from records are plain file names; each is loaded by its full path
// in the driver directory, and only after its symbols were read from the file without
// running any of it. A record naming anything else is skipped.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "printerdata/ApiPlugInModule.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/LoadedLibraryCache.h"
#include "printerdata/ModuleFolder.h"
#include "printerdata/ModuleMgr.h"
#include "PlugInWrapCS.h"
#include "printerdata/PrinterData.h"
#include "printerdata/PlainText.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"

namespace {

constexpr uint64_t kMinimumFeatureSetVersion = MakeFileVersion(2, 2, 4, 37);
constexpr char kMainFeatureSetFile[] = "VZFsQX64.dll";

std::string ModuleRecordName(const char* family, uint32_t n) { return std::string(family) + std::to_string(n); }
std::string FixedField(const char (&field)[32]) { return std::string(field, strnlen(field, sizeof field)); }

bool ModuleNameEqualsNoCase(const std::string& a, const char* b) { return lstrcmpiA(a.c_str(), b) == 0; }

}  // namespace

uint64_t CPrinterData::GetFileVersion(const char* path) {
  if (!path) return 0;
  return ReadFileVersion(PlainWiden(path).c_str());
}

bool CPrinterData::GetModuleRecord(const char* valueName, ModuleEntryRecord* out) {
  if (!valueName || !out) return false;
  std::memset(out, 0, sizeof *out);
  uint32_t size = sizeof *out;
  bool read = GetPrinterDataValue(valueName, out, &size);
  if (!read) std::memset(out, 0, sizeof *out);
  return read && size > 0 && size <= sizeof *out;
}

bool CPrinterData::SetModuleRecord(const char* valueName, const ModuleEntryRecord* record) {
  if (!valueName || !record) return false;
  return SetPrinterDataValue(valueName, REG_BINARY, record, sizeof *record);
}

uint8_t CPrinterData::GetDefaultPdl(uint8_t* moduleNumber) {
  ModelRecord* model = GetModelInfo();
  namespace Model = modelrec::Model;
  uint32_t modelLength = model ? model->dwLength : 0;
  uint16_t count = modelrec::Value(model, Model::PdlIdCount);
  bool useDefault = modelrec::Value(model, Model::FlagsE) & modelrec::ModelBit::SingleDefaultPdl;
  bool activeSeen = false;
  for (uint16_t i = 0; i < count; ++i) {
    uint16_t wanted;
    if (useDefault && Model::DefaultPdlId.end() <= modelLength) wanted = ReadField(model, Model::DefaultPdlId);
    else if (FieldElement(Model::PdlIds, i).end() <= modelLength) wanted = ReadField(model, FieldElement(Model::PdlIds, i));
    else break;
    for (uint32_t n = 1;; ++n) {
      ModuleEntryRecord record;
      if (!GetModuleRecord(ModuleRecordName("PDL", n).c_str(), &record)) break;
      if (!(record.dwFlags & ModuleActive)) continue;
      activeSeen = true;
      uint8_t language = static_cast<uint8_t>(record.dwFlags & 0xFF);
      if (language == wanted) {
        if (moduleNumber) *moduleNumber = static_cast<uint8_t>(n);
        return language;
      }
    }
  }
  ModuleEntryRecord first;
  if (activeSeen && GetModuleRecord("PDL1", &first)) return static_cast<uint8_t>(first.dwFlags & 0xFF);
  return PdlLanguage::None;
}

uint32_t CPrinterData::FindPdlModuleNumber(uint16_t pdl) {
  for (uint32_t n = 1;; ++n) {
    ModuleEntryRecord record;
    if (!GetModuleRecord(ModuleRecordName("PDL", n).c_str(), &record)) return 0;
    if ((record.dwFlags & ModuleActive) && (record.dwFlags & 0xFF) == pdl) return n;
  }
}

void* CPrinterData::CreateModuleObject(PFN_GetClass getClass, const char* className) {
  if (!getClass) return nullptr;
  try {
    auto* plugIn = static_cast<CApiPlugInModule_110*>(getClass("CApiPlugInModule", kModuleHostVersion));
    if (plugIn) {
      auto release = [plugIn]() {
        if (CApiPlugInModule_110::FreeRoutine routine = plugIn->GetFreeRoutine()) routine(plugIn);
      };
      if (plugIn->GetInterfaceVersion() > kPlugInModuleVersionLimit) {
        release();
        return nullptr;
      }
      PlugInPrivateDataSize answer = {};
      if (plugIn->GetPrivateDataSize(&answer)) {
        auto* wrapper = new (std::nothrow) CPlugInWrapCS(plugIn);
        if (!wrapper) release();
        return wrapper ? static_cast<CApiCtrlSetCollection*>(wrapper) : nullptr;
      }
      release();
    }
    return className ? getClass(className, kModuleHostVersion) : nullptr;
  } catch (...) {
    debugmsg::CurrentException("CPrinterData::CreateModuleObject");
    return nullptr;
  }
}

void CPrinterData::BindModuleLibrary(const std::string& directory, const std::string& file, const char* className,
                                     int n) {
  if (!IsPlainModuleFileName(file.c_str())) return;
  std::string path = directory + file;
  HMODULE module = nullptr;
  if (modulefolder::IsInItsFolder(path.c_str(), "CPrinterData::BindModuleLibrary") &&
      ProbeModuleExport(PlainWiden(path).c_str(), "GetClass") == ModuleProbe::Exported)
    module = LoadLibraryCached(path.c_str());
  if (!module && m_bClusterAccessDenied) {
    uint32_t needed = 0;
    GetPrinterDriverInfo(3, nullptr, 0, &needed);
    std::unique_ptr<BYTE[]> info(needed ? new (std::nothrow) BYTE[needed] : nullptr);
    if (info && GetPrinterDriverInfo(3, info.get(), needed, &needed)) {
      std::string driverPath = PlainNarrow(reinterpret_cast<DRIVER_INFO_3W*>(info.get())->pDriverPath);
      size_t slash = driverPath.rfind('\\');
      if (slash != std::string::npos) {
        std::string other = driverPath.substr(0, slash + 1) + file;
        if (modulefolder::IsInItsFolder(other.c_str(), "CPrinterData::BindModuleLibrary") &&
            ProbeModuleExport(PlainWiden(other).c_str(), "GetClass") == ModuleProbe::Exported)
          module = LoadLibraryCached(other.c_str());
      }
    }
  }
  if (!module) return;
  auto getClass = reinterpret_cast<PFN_GetClass>(GetProcAddress(module, "GetClass"));
  if (!getClass) return;
  if (HMODULE* cell = m_libraryHandles.InsertNew(1, 0, -1, true, false)) *cell = module;
  auto* collection = static_cast<CApiCtrlSetCollection*>(CreateModuleObject(getClass, className));
  if (!collection) return;
  collection->SetPrinterData(this);
  if (!m_boundModules.Insert(collection, 1, -1)) {
    delete collection;
    return;
  }
  collection->SetModuleIndex(n);
}

void CPrinterData::BindPdlModules(const std::string& directory, bool skipOwnerless) {
  for (uint32_t n = 1;; ++n) {
    ModuleEntryRecord record;
    if (!GetModuleRecord(ModuleRecordName("PDL", n).c_str(), &record)) break;
    if (!(record.dwFlags & ModuleActive)) continue;
    if (skipOwnerless && record.wPrivateRecordId == 0) {
      m_pdlModulesSkipped = true;
      continue;
    }
    BindModuleLibrary(directory, FixedField(record.szUIFile), FixedField(record.szUIClass).c_str(), static_cast<int>(n));
  }
}

bool CPrinterData::BindModulesForDevMode() {
  if (m_dwState & kStateModulesBound) return true;
  // Kept around the call: the binding may rebuild the records, whose default DEVMODEs bind
  // for their own DEVMODE work on the way.
  const bool outer = m_bindingForDevMode;
  m_bindingForDevMode = true;
  const bool bound = BindModules();
  m_bindingForDevMode = outer;
  return bound;
}

bool CPrinterData::BindModules() {
  if (m_dwState & kStateModulesBound) {
    if (!m_pdlModulesSkipped || m_bindingForDevMode) return true;
    try {
      m_pdlModulesSkipped = false;
      BindPdlModules(PlainNarrow(GetDriverDirectory()), false);
      return true;
    } catch (...) {
      debugmsg::CurrentException("CPrinterData::BindModules");
      return false;
    }
  }
  if (!m_pModelChain && !LoadModelData()) return false;
  try {
    std::string directory = PlainNarrow(GetDriverDirectory());
    int rebuilds = 0;
    for (uint32_t n = 1;; ++n) {
      ModuleEntryRecord record;
      if (!GetModuleRecord(ModuleRecordName("FeatureSet", n).c_str(), &record)) break;
      for (;;) {
        std::string ui = FixedField(record.szUIFile);
        if (!(record.dwFlags & ModuleActive) || ui.empty()) break;
        if (ui == "VZSWQX64.dll") break;
        bool main = ModuleNameEqualsNoCase(ui, kMainFeatureSetFile);
        if (n == 1 && !main) {
          uint64_t installed = GetFileVersion((directory + kMainFeatureSetFile).c_str());
          uint64_t named = IsPlainModuleFileName(ui.c_str()) ? GetFileVersion((directory + ui).c_str()) : 0;
          SetupData* setup = GetSetupData();
          uint64_t minimum =
              setup && ReadField(setup->bytes, SetupField::PdlId) != PdlLanguage::None ? kMinimumFeatureSetVersion : 0;
          uint64_t limit = named >= minimum ? record.qwFileVersion : named;
          if (installed < limit) return false;
        }
        if (n == 1 && (!main || record.dwSize != sizeof record)) {
          if (rebuilds > 3) return false;
          ++rebuilds;
          if (!RebuildModuleRecords()) return false;
          UpgradeDefaultDevModes(0);
          if (SetupData* setup = GetSetupData(); setup && ReadField(setup->bytes, SetupField::PdlRecordNumber) == 0) {
            uint8_t moduleNumber = 0;
            const uint8_t language = GetDefaultPdl(&moduleNumber);
            WriteField(setup->bytes, SetupField::PdlRecordNumber, moduleNumber);
            WriteField(setup->bytes, SetupField::PdlId, language);
            SaveSetupData();
          }
          if (!GetModuleRecord("FeatureSet1", &record)) break;
          continue;
        }
        BindModuleLibrary(directory, ui, FixedField(record.szUIClass).c_str(), static_cast<int>(n));
        break;
      }
    }
    BindPdlModules(directory, m_bindingForDevMode);
    for (uint32_t n = 1;; ++n) {
      ModuleEntryRecord record;
      if (!GetModuleRecord(ModuleRecordName("Render", n).c_str(), &record)) break;
      if (!(record.dwFlags & ModuleActive)) continue;
      std::string ui = FixedField(record.szUIFile);
      if (ui.compare(0, 4, "VZRF") != 0) {
        if (ui.size() < 4) continue;
        ui[3] = 'F';
        BindModuleLibrary(directory, ui, "CRndrFControlSets", static_cast<int>(n));
      } else {
        BindModuleLibrary(directory, ui, FixedField(record.szUIClass).c_str(), static_cast<int>(n));
      }
    }
    SetFlag(kStateModulesBound, true);
    return true;
  } catch (...) {
    debugmsg::CurrentException("CPrinterData::BindModules");
    return false;
  }
}

// Each of the module pieces of work below walks the module records several times (the purge's
// claims in two calls, the binding's families, the rebuild check): while it runs, each record
// is read from the spooler once (HeldReads), and the next piece of work reads them afresh.
bool CPrinterData::PrepareModulePrivateBlocks() {
  HeldReads holding(*this);
  SetFlag(kStatePrivateRecordsEditable, true);
  PurgeUnclaimedRecords();
  SetFlag(kStatePrivateRecordsEditable, false);
  // A record shorter than its layout goes before its owner prepares: the owner then adds its
  // default record, which every lookup finds. Only a DEVMODE held now is looked at.
  if (m_pDevMode || m_pDevModeA) (void)RemoveShortDevModeRecords();
  if (!BindModulesForDevMode()) return false;
  bool ok = true;
  try {
    ModuleCallScope calling(*this);
    SetFlag(kStatePrivateRecordsEditable, true);
    for (int i = 0; i < m_boundModules.GetCount(); ++i)
      if (CApiCtrlSetCollection* collection = m_boundModules.GetAt(i)) collection->PreparePrivateBlock(this);
    if (m_dwState & kStateModified)
      for (int i = 0; i < m_boundModules.GetCount(); ++i)
        if (CApiCtrlSetCollection* collection = m_boundModules.GetAt(i)) collection->RefreshFromPrinterData(this);
  } catch (...) {
    debugmsg::CurrentException("CPrinterData::PrepareModulePrivateBlocks");
    ok = false;
  }
  SetFlag(kStatePrivateRecordsEditable, false);
  ReleaseBoundModules();
  return ok;
}

void CPrinterData::ReleaseBoundModules() {
  if (m_moduleCallDepth > 0) return;
  m_boundModules.RemoveAll();
  SetFlag(kStateModulesBound, false);
  m_pdlModulesSkipped = false;
}

void CPrinterData::MarkModifiedAndRefreshModules() {
  HeldReads holding(*this);
  SetFlag(kStateModified, true);
  if (BindModulesForDevMode()) {
    ModuleCallScope calling(*this);
    for (int i = 0; i < m_boundModules.GetCount(); ++i)
      if (CApiCtrlSetCollection* collection = m_boundModules.GetAt(i)) collection->RefreshFromPrinterData(this);
  }
  ReleaseBoundModules();
}

void CPrinterData::RefreshModules() {
  HeldReads holding(*this);
  // The DEVMODE's print resolution follows the model's resolution list first, unless the
  // model gives its resolution as a quality level (model flags C bit 21).
  ModelRecord* model = GetModelInfo();
  if (!(modelrec::Value(model, modelrec::Model::FlagsC) & modelrec::ModelBit::ResolutionHigh)) SyncResolution();
  if (BindModulesForDevMode()) {
    ModuleCallScope calling(*this);
    for (int i = 0; i < m_boundModules.GetCount(); ++i)
      if (CApiCtrlSetCollection* collection = m_boundModules.GetAt(i)) collection->RefreshFromPrinterData(this);
  }
  ReleaseBoundModules();
}

// The module manager's walk and size protocol over this object's own reads of the stored
// records (not an override's), so that a load that holds its reads walks them once.
bool CPrinterData::GetClaimedRecordIds(uint32_t* ids, uint32_t* count) {
  if (!count) return false;
  std::vector<uint32_t> claimed;
  for (const char* family : {"FeatureSet", "PDL", "Render"})
    for (uint32_t n = 1;; ++n) {
      ModuleEntryRecord record;
      if (!CPrinterData::GetModuleRecord(ModuleRecordName(family, n).c_str(), &record)) break;
      claimed.push_back(uint32_t(record.wPrivateRecordId) << 16 | record.wPrivateRecordSubId);
    }
  if (!ids || *count < claimed.size()) {
    *count = static_cast<uint32_t>(claimed.size());
    return false;
  }
  std::copy(claimed.begin(), claimed.end(), ids);
  *count = static_cast<uint32_t>(claimed.size());
  return true;
}
