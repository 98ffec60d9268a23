// The plug-in modules of the Plug-ins tab: the table of the modules named in the printer's
// "FeatureSet%d" records that serve a plug-in description object ("CApiPlugInModule"), each
// with its library, kept loaded until the table is freed, and the record of what the loading
// did with every record it read.
//
// A record is loaded only when its file is a bare module file name of the driver's own
// pattern ("VZ??QX64.dll"), from the driver directory by full path, when the file lies in that
// directory once every link is followed, and when the file exports "GetClass" (looked up
// without running any of its code). Any other record is refused and noted; its library is
// never loaded. One table per tab, on the sheet's thread.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "printerdata/ModuleEntryTypes.h"

class CApiPlugInModule_110;
class CApiPrinterData;

namespace plugins {

// What loading did with one module record.
enum class LoadOutcome {
  kLoaded,           // the module serves a description object: in the table
  kNoDescription,    // loaded, serves no description object: freed again
  kVersionRefused,   // its description reports an interface version above 122: freed
  kNameRefused,      // the file is not a bare module file name of the driver's pattern
  kOutsideFolder,    // the file, links followed, lies outside the driver directory, or is missing
  kNoGetClass,       // the file exports no "GetClass" (or cannot be read as a library)
  kNotLoaded,        // the library did not load
  kSkippedPrologue,  // a "CPrologEpilog" record on a model that takes none
  kTableFull,        // more plug-ins than the table holds
};

struct LoadNote {
  int record = 0;       // n of "FeatureSet%d"
  std::string file;     // the record's rendering-side file name as stored
  LoadOutcome outcome = LoadOutcome::kNotLoaded;
};

// Whether an outcome is a refusal of the record itself (the user is told).
bool IsRefusal(LoadOutcome outcome);

// One loaded plug-in.
struct PlugInEntry {
  CApiPlugInModule_110* module = nullptr;  // the description object, freed through its free routine
  HMODULE library = nullptr;
  PFN_GetClass getClass = nullptr;
  bool buttonCreated = false;
  std::string name;  // GetInfo kind 1, read once when loaded
};

class PlugInTable {
 public:
  static constexpr int kCapacity = 50;
  // The class of the description objects and of the collections, and the host version.
  static constexpr char kDescriptionClass[] = "CApiPlugInModule";
  static constexpr char kCollectionClass[] = "CApiCtrlSetCollection";
  static constexpr int kHostVersion = 14;

  PlugInTable() = default;
  ~PlugInTable() { Free(); }
  PlugInTable(const PlugInTable&) = delete;
  PlugInTable& operator=(const PlugInTable&) = delete;

  // Host objects handed to every description object loaded.
  struct Host {
    CApiPrinterData* printerData = nullptr;
    HMODULE resourceModule = nullptr;
    uint16_t language = 9;
    HWND sheet = nullptr;  // handed only when not null
    bool skipPrologue = false;  // the model takes no "CPrologEpilog" modules
  };
  // Reads "FeatureSet1", "FeatureSet2", ... up to the first missing record and loads every
  // record that passes the checks above. Answers the number of plug-ins in the table.
  int Load(const Host& host);
  // Frees every description object through its free routine, then its library.
  void Free();

  int Count() const { return static_cast<int>(m_entries.size()); }
  PlugInEntry* At(int i) { return i >= 0 && i < Count() ? &m_entries[static_cast<size_t>(i)] : nullptr; }
  // The first plug-in of that name (byte for byte), or null.
  PlugInEntry* Find(const char* name);
  const std::vector<LoadNote>& Notes() const { return m_notes; }

  // The bare module file name check of the records.
  static bool IsModuleFileName(const std::string& name);

 private:
  std::vector<PlugInEntry> m_entries;
  std::vector<LoadNote> m_notes;
};

}  // namespace plugins
