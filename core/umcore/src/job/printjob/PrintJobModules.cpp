// The job's modules: the feature-set chain ("FeatureSet%d" records), the PDL module ("PDL%d")
// and the render filter ("Render%d"), each loaded by file name from the driver's folder and
// kept loaded until the job ends.
#include <cstring>
#include <new>
#include <optional>
#include <string>

#include "fsmain/ApiFeatureSet.h"
#include "job/PlugInWrapFS.h"
#include "job/PrintJob.h"
#include "pdlkit/ApiPDL.h"
#include "printerdata/ApiModuleMgr.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModuleFolder.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "umcore/ApiPlugInFeatureSet.h"
#include "umcore/ApiRenderFilter.h"

namespace {

// An outside module of the user-interface side that takes no part in rendering.
constexpr char kOutsideUiModule[] = "VZSWQX64.dll";
// Render records whose file does not start with the filter's prefix name the filter's
// family: the job loads the filter of that family under its one class name.
constexpr char kRenderFilterPrefix[] = "VZRF";
constexpr char kRenderFilterClass[] = "CRndrF";

// A text field of a module record; the fields need not end in a terminator.
template <size_t N>
std::string FieldText(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

// Module files are plain names inside the module folder: a separator, a drive or ".."
// would let a stored value load a library from anywhere.
bool IsPlainFileName(const std::string& name) {
  return !name.empty() && name.find_first_of("\\/:") == std::string::npos && name.find("..") == std::string::npos;
}

PFN_GetClass FindGetClass(HMODULE library) {
  return reinterpret_cast<PFN_GetClass>(GetProcAddress(library, "GetClass"));
}

}  // namespace

bool CPrintJob::ReadModuleRecord(const char* family, int n, ModuleEntryRecord* record) {
  const std::string name = std::string(family) + std::to_string(n);
  return m_printerData && m_printerData->GetModuleRecord(name.c_str(), record);
}

bool CPrintJob::BuildModulePath(const std::string& fileName, std::string* path) {
  const std::string driverPath = NarrowPath(m_identity.driverPath);
  const size_t folderEnd = driverPath.rfind('\\');
  if (folderEnd == std::string::npos) {
    debugmsg::Failure("CPrintJob::BuildModulePath", "the driver path names no folder");
    return false;
  }
  if (!IsPlainFileName(fileName)) {
    debugmsg::Failure("CPrintJob::BuildModulePath", "a module record names no plain file name");
    return false;
  }
  *path = driverPath.substr(0, folderEnd + 1) + fileName;
  return true;
}

HMODULE CPrintJob::LoadModuleLibrary(const std::string& path) {
  if (!modulefolder::IsInItsFolder(path.c_str(), "CPrintJob::LoadModuleLibrary")) return nullptr;
  if (HMODULE library = LoadLibraryA(path.c_str())) return library;
  const int units = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, nullptr, 0);
  if (units <= 0) return nullptr;
  std::u16string wide(static_cast<size_t>(units), u'\0');
  MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide.data(), units);
  HMODULE library = LoadLibraryW(wide.c_str());
  if (!library) debugmsg::Failure("CPrintJob::LoadModuleLibrary", "the module cannot be loaded", path.c_str());
  return library;
}

bool CPrintJob::IsModuleRecordStale(const ModuleEntryRecord& record, const std::string& path) {
  CPrinterData* printerData = m_ownPrinterData;
  if (!printerData) return false;
  return record.dwSize != sizeof(ModuleEntryRecord) || printerData->GetFileVersion(path.c_str()) != record.qwFileVersion;
}

void CPrintJob::ChooseDefaultPdl(SetupData* setup) {
  uint8_t number = ReadField(setup, SetupField::PdlRecordNumber);
  const uint8_t language = m_printerData->GetDefaultPdl(&number);
  WriteField(setup, SetupField::PdlRecordNumber, number);
  WriteField(setup, SetupField::PdlId, language);
}

bool CPrintJob::RebuildModuleRecords() {
  CPrinterData* printerData = m_ownPrinterData;
  if (!printerData || !printerData->RebuildModuleRecords()) return false;
  printerData->UpgradeDefaultDevModes(0);
  if (SetupData* setup = printerData->GetSetupData(); setup && ReadField(setup, SetupField::PdlRecordNumber) == 0) {
    ChooseDefaultPdl(setup);
    printerData->SaveSetupData();
  }
  return true;
}

CApiCommonFeatureSet* CPrintJob::WrapPlugIn(CApiPlugInFeatureSet* plugIn) {
  auto* wrapper = new (std::nothrow) CPlugInWrapFS();
  if (!wrapper) {
    if (CApiPlugInFeatureSet::FreeRoutine release = plugIn->GetFreeRoutine()) release(plugIn);
    return nullptr;
  }
  wrapper->SetPlugIn(plugIn);
  return wrapper;
}

bool CPrintJob::LoadFeatureSets() {
  m_dwFeatureSetLoadError = 0;
  if (!m_printerData) return false;
  // An active record whose module cannot take its place in the chain fails the job at its
  // StartDoc: a job without that member would print nothing of it yet be reported printed.
  // The members loaded before it are never attached, and the chain never runs.
  auto fail = [this]() {
    m_dwFeatureSetLoadError = ERROR_MOD_NOT_FOUND;
    return false;
  };
  int active = 0;
  bool recordsRebuilt = false;
  for (int n = 1;; ++n) {
    ModuleEntryRecord record;
    if (!ReadModuleRecord("FeatureSet", n, &record)) {
      if (active == 0) return false;
      break;
    }
    if (!(record.dwFlags & ModuleActive)) continue;
    const std::string uiFile = FieldText(record.szUIFile);
    if (!uiFile.empty() && uiFile == kOutsideUiModule) continue;
    ++active;

    std::string path;
    const bool pathBuilt = BuildModulePath(FieldText(record.szRenderFile), &path);
    // The records are rebuilt once: a file that still differs from its new record is loaded
    // as it is rather than rebuilding for ever.
    if (n == 1 && pathBuilt && !recordsRebuilt && IsModuleRecordStale(record, path)) {
      recordsRebuilt = true;
      if (RebuildModuleRecords()) {
        --n;
        --active;
        continue;
      }
    }

    HMODULE library = pathBuilt ? LoadModuleLibrary(path) : nullptr;
    if (!library) {
      if (record.dwFlags & ModuleRequired) return fail();
      break;
    }
    PFN_GetClass getClass = FindGetClass(library);
    if (!getClass) {
      debugmsg::Failure("CPrintJob::LoadFeatureSets", "the module has no GetClass", path.c_str());
      FreeLibrary(library);
      return fail();
    }
    m_libraries.push_back(library);

    CApiCommonFeatureSet* member = nullptr;
    if (auto* plugIn = static_cast<CApiPlugInFeatureSet*>(getClass("CApiPlugInFeatureSet", kModuleHostVersion))) {
      // A plug-in of a newer interface is refused; its library stays loaded with the job's
      // other libraries, since the object it made is never released.
      if (plugIn->GetVersion() > kPlugInFeatureSetVersionLimit) continue;
      member = WrapPlugIn(plugIn);
      if (!member) continue;
    } else {
      member = static_cast<CApiCommonFeatureSet*>(getClass(FieldText(record.szRenderClass).c_str(), kModuleHostVersion));
    }
    if (!member) {
      debugmsg::Failure("CPrintJob::LoadFeatureSets", "the module makes no object of the record's class", path.c_str());
      return fail();
    }
    member->SetIndex(n);
    if (m_chain.InsertAt(member, 1, -1) == 0) {
      delete member;
      return fail();
    }
  }
  for (int i = 0; i < m_chain.GetCount(); ++i)
    if (CApiCommonFeatureSet* member = m_chain.GetAt(i)) member->Attach(this);
  return true;
}

bool CPrintJob::FailModuleLoad() {
  m_dwModuleLoadError = ERROR_MOD_NOT_FOUND;
  return false;
}

bool CPrintJob::LoadPdlModules() {
  m_dwModuleLoadError = 0;
  if (!m_printerData) return false;
  // The module number is found by walking the PDL records, and the record found is read
  // again to load it: the job's own printer data answers the second read from the first.
  std::optional<CPrinterData::HeldReads> holding;
  if (m_ownPrinterData) holding.emplace(*m_ownPrinterData);
  SetupData* setup = m_printerData->GetSetupData();
  if (!setup) return false;
  int pdlNumber = 1;
  int renderNumber = 1;
  if (m_printerData->GetDriverSettings()) {
    // Each new DEVMODE of the job comes here (the main feature set's EndDoc applies one in
    // both of its phases): the module found for the language the setup data still names
    // stays the job's, without reading the module records again. A new job, or another
    // language, reads them afresh.
    const int pdlId = ReadField(setup, SetupField::PdlId);
    pdlNumber = m_pdl && pdlId == m_pdlIdOfModule ? m_pdl->GetPdlNumber()
                                                  : static_cast<int>(m_printerData->FindPdlModuleNumber(
                                                        static_cast<uint16_t>(pdlId)));
    renderNumber = ReadField(setup, SetupField::Value200);
  }
  if (renderNumber == 0) renderNumber = 1;

  if (m_pdl && pdlNumber != 0 && pdlNumber != m_pdl->GetPdlNumber()) {
    delete m_pdl;
    m_pdl = nullptr;
    m_pdlIdOfModule = -1;
  }
  if (m_renderFilter && m_renderFilter->GetNumber() != renderNumber) {
    delete m_renderFilter;
    m_renderFilter = nullptr;
  }

  if (!m_pdl) {
    if (pdlNumber == 0) {
      if (ReadField(setup, SetupField::PdlRecordNumber) == 0) ChooseDefaultPdl(setup);
      pdlNumber = static_cast<int>(m_printerData->FindPdlModuleNumber(ReadField(setup, SetupField::PdlId)));
      if (pdlNumber == 0) pdlNumber = 1;
    }
    ModuleEntryRecord record;
    std::string path;
    if (!ReadModuleRecord("PDL", pdlNumber, &record)) return false;
    if (!BuildModulePath(FieldText(record.szRenderFile), &path)) return FailModuleLoad();
    HMODULE library = LoadModuleLibrary(path);
    if (!library) return FailModuleLoad();
    PFN_GetClass getClass = FindGetClass(library);
    if (!getClass) {
      debugmsg::Failure("CPrintJob::LoadPdlModules", "the PDL module has no GetClass", path.c_str());
      FreeLibrary(library);
      return FailModuleLoad();
    }
    m_libraries.push_back(library);
    auto* pdl = static_cast<CApiPDL*>(getClass(FieldText(record.szRenderClass).c_str(), kModuleHostVersion));
    if (!pdl) {
      debugmsg::Failure("CPrintJob::LoadPdlModules", "the PDL module makes no object of the record's class",
                        path.c_str());
      return FailModuleLoad();
    }
    m_pdl = pdl;
    m_pdlIdOfModule = m_printerData->GetDriverSettings() ? ReadField(setup, SetupField::PdlId) : -1;
    pdl->SetPdlNumber(pdlNumber);
    pdl->Attach(this);
  }

  if (m_renderFilter) return true;
  ModuleEntryRecord record;
  if (!ReadModuleRecord("Render", renderNumber, &record)) return false;
  std::string file = FieldText(record.szRenderFile);
  std::string className = FieldText(record.szRenderClass);
  if (file.compare(0, 4, kRenderFilterPrefix) != 0) {
    if (file.size() < 4) return false;
    file[3] = 'F';
    className = kRenderFilterClass;
  }
  std::string path;
  if (!BuildModulePath(file, &path)) return FailModuleLoad();
  HMODULE library = LoadModuleLibrary(path);
  if (!library) return FailModuleLoad();
  PFN_GetClass getClass = FindGetClass(library);
  if (!getClass) {
    debugmsg::Failure("CPrintJob::LoadPdlModules", "the render filter has no GetClass", path.c_str());
    FreeLibrary(library);
    return FailModuleLoad();
  }
  m_libraries.push_back(library);
  auto* filter = static_cast<CApiRenderFilter*>(getClass(className.c_str(), kModuleHostVersion));
  if (!filter) {
    debugmsg::Failure("CPrintJob::LoadPdlModules", "the render filter makes no object of its class", path.c_str());
    return FailModuleLoad();
  }
  m_renderFilter = filter;
  filter->SetNumber(renderNumber);
  filter->Attach(this);
  return true;
}
