// The Plug-ins tab's module table: reading the "FeatureSet%d" records, the checks that keep a
// stored value from loading a library from anywhere, and the loading and freeing of the
// plug-ins' description objects.
#include "tabs/plugins/PlugInTable.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "printerdata/ApiPlugInModule.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DataTypes.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModuleFolder.h"
#include "printerdata/ModuleMgr.h"

namespace plugins {

namespace {

// The rendering-side class of the prologue/epilogue plug-in.
constexpr char kPrologueClass[] = "CPrologEpilog";
// The file names of the driver's modules: the pattern the module manager searches with.
constexpr char kModulePattern[] = "VZ??QX64.dll";

// strnlen stops at the end of the array, so a field filled to its last byte with no terminator
// still gives a string of at most N characters.
template <size_t N>
std::string FieldText(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

// The free routine comes from the object itself, so this has to run while the object's library is
// still loaded. A null object or a missing routine is passed over.
void Release(CApiPlugInModule_110* object) {
  if (!object) return;
  if (CApiPlugInModule_110::FreeRoutine routine = object->GetFreeRoutine()) routine(object);
}

std::u16string Widen(const std::string& text) {
  std::u16string wide;
  // The step through unsigned char keeps high bytes from being sign-extended: 0xE9 becomes 0x00E9,
  // not 0xFFE9.
  for (char c : text) wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
  return wide;
}

}  // namespace

bool IsRefusal(LoadOutcome outcome) {
  return outcome == LoadOutcome::kNameRefused || outcome == LoadOutcome::kOutsideFolder ||
         outcome == LoadOutcome::kNoGetClass;
}

bool PlugInTable::IsModuleFileName(const std::string& name) {
  // sizeof counts the terminating zero, so the length asked for is 12. With equal lengths, the
  // loop below can index the pattern by the name's positions.
  if (name.size() != sizeof kModulePattern - 1 || !IsPlainModuleFileName(name.c_str())) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    // A '?' takes one letter or digit and the rest compares without regard to case: "vzpoqx64.DLL"
    // passes, "VZP-QX64.dll" fails at index 3.
    if (kModulePattern[i] == '?') {
      if (!std::isalnum(c)) return false;
    } else if (std::tolower(c) != std::tolower(static_cast<unsigned char>(kModulePattern[i]))) {
      return false;
    }
  }
  return true;
}

int PlugInTable::Load(const Host& host) {
  // Entries of an earlier load go first, even when there is no printer data to read new ones from.
  Free();
  m_notes.clear();
  CApiPrinterData* pd = host.printerData;
  if (!pd) return 0;
  const WCHAR* folder = pd->GetDriverDirectory();
  const std::u16string directory = folder ? folder : u"";
  // Numbering starts at 1 and the first record that cannot be read ends the loop, so records after
  // a gap in the numbers are not reached.
  for (int n = 1;; ++n) {
    char valueName[32];
    std::snprintf(valueName, sizeof valueName, "FeatureSet%d", n);
    ModuleEntryRecord record{};
    if (!pd->GetModuleRecord(valueName, &record)) break;
    LoadNote note;
    note.record = n;
    note.file = FieldText(record.szRenderFile);
    // Each path through the loop body calls this once after a record is read, so m_notes gets one
    // note per record, loaded or not.
    auto done = [&](LoadOutcome outcome) {
      note.outcome = outcome;
      if (IsRefusal(outcome))
        debugmsg::Failure("CControlSetPlugins::LoadPlugIns", "a module record is refused", note.file.c_str());
      m_notes.push_back(note);
    };
    if (host.skipPrologue && FieldText(record.szRenderClass) == kPrologueClass) {
      done(LoadOutcome::kSkippedPrologue);
      continue;
    }
    // An empty directory is refused too: the path would be a bare file name, which LoadLibraryW
    // looks up along its search order.
    if (!IsModuleFileName(note.file) || directory.empty()) {
      done(LoadOutcome::kNameRefused);
      continue;
    }
    const std::u16string path = directory + Widen(note.file);
    if (!modulefolder::IsInItsFolder(path.c_str(), "CControlSetPlugins::LoadPlugIns")) {
      done(LoadOutcome::kOutsideFolder);
      continue;
    }
    // LoadLibraryW runs the module's DllMain, so the name, folder and export checks all come
    // before it.
    if (ProbeModuleExport(path.c_str(), "GetClass") != ModuleProbe::Exported) {
      done(LoadOutcome::kNoGetClass);
      continue;
    }
    HMODULE library = LoadLibraryW(path.c_str());
    if (!library) {
      done(LoadOutcome::kNotLoaded);
      continue;
    }
    auto getClass = reinterpret_cast<PFN_GetClass>(GetProcAddress(library, "GetClass"));
    auto* object = getClass ? static_cast<CApiPlugInModule_110*>(getClass(kDescriptionClass, kHostVersion)) : nullptr;
    if (object && object->GetInterfaceVersion() > kPlugInModuleVersionLimit) {
      // The object goes before its library, here and on the table-full path, because its free
      // routine may be code in that library.
      Release(object);
      FreeLibrary(library);
      done(LoadOutcome::kVersionRefused);
      continue;
    }
    if (!object) {
      FreeLibrary(library);
      done(getClass ? LoadOutcome::kNoDescription : LoadOutcome::kNoGetClass);
      continue;
    }
    // A full table does not end the loop; later records still get their notes.
    if (Count() >= kCapacity) {
      Release(object);
      FreeLibrary(library);
      done(LoadOutcome::kTableFull);
      continue;
    }
    CApiPrinterData* printerData = pd;
    HMODULE resources = host.resourceModule;
    uint16_t language = host.language;
    HWND sheet = host.sheet;
    // The host values are passed by address, and these locals last only until the end of this
    // iteration.
    object->SetHostObject(1, &printerData);
    object->SetHostObject(2, &resources);
    object->SetHostObject(3, &language);
    if (sheet) object->SetHostObject(4, &sheet);
    PlugInEntry entry;
    entry.module = object;
    entry.library = library;
    entry.getClass = getClass;
    // The name is the module's own text: read into a buffer of its own, bounded.
    char name[264] = {};
    (void)object->GetInfo(1, name);
    name[sizeof name - 1] = '\0';
    entry.name = name;
    // From here the table owns the object and the library, and Free gives them back.
    m_entries.push_back(entry);
    done(LoadOutcome::kLoaded);
  }
  return Count();
}

void PlugInTable::Free() {
  for (PlugInEntry& entry : m_entries) {
    Release(entry.module);
    entry.module = nullptr;
    if (entry.library) FreeLibrary(entry.library);
    entry.library = nullptr;
  }
  m_entries.clear();
}

// The match is exact, case included, and the first of two equal names wins. The pointer is into
// m_entries, so it does not outlive the next Load or Free.
PlugInEntry* PlugInTable::Find(const char* name) {
  if (!name) return nullptr;
  for (PlugInEntry& entry : m_entries)
    if (entry.module && entry.name == name) return &entry;
  return nullptr;
}

}  // namespace plugins
