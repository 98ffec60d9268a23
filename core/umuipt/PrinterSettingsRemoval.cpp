/*
 * Deletes what is stored for a printer that goes away: first, for a full removal only, the values
 * kept with the printer itself, then the current user's registry keys named after it. The whole
 * removal runs under the registration lock. A value that cannot be deleted ends the first stage
 * but not the second.
 */
#include "PrinterSettingsRemoval.h"

#include <winspool.h>

#include <string>
#include <vector>

#include "LibraryAttach.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/PlainText.h"

namespace {

// The names of the printer's values, read in one enumeration.
std::vector<std::u16string> PrinterValueNames(HANDLE printer) {
  std::vector<std::u16string> names;
  DWORD nameBytes = 0;
  DWORD dataBytes = 0;
  DWORD type = 0;
  // With empty buffers the call reports the longest name and the largest data in bytes, so one
  // pair of buffers serves the whole enumeration.
  if (EnumPrinterDataW(printer, 0, nullptr, 0, &nameBytes, &type, nullptr, 0, &dataBytes) != ERROR_SUCCESS ||
      !nameBytes)
    return names;
  std::vector<WCHAR> name(nameBytes / sizeof(WCHAR) + 1);
  std::vector<BYTE> data(dataBytes + 1);
  for (DWORD index = 0;; ++index) {
    DWORD gotName = 0;
    DWORD gotData = 0;
    DWORD status = EnumPrinterDataW(printer, index, name.data(), static_cast<DWORD>(name.size() * sizeof(WCHAR)),
                                    &gotName, &type, data.data(), static_cast<DWORD>(data.size()), &gotData);
    if (status != ERROR_SUCCESS) break;
    names.emplace_back(name.data());
  }
  return names;
}

void DeletePrinterValues(CPrinterData* printerData) {
  HANDLE printer = printerData->GetPrinterHandle();
  if (!printer) return;
  // The names are collected before the first deletion, because deleting while enumerating by index
  // would shift the remaining values and skip some.
  for (std::u16string& name : PrinterValueNames(printer)) {
    DWORD status = DeletePrinterDataW(printer, name.data());
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) {
      debugmsg::Failure("DeletePrinterSettings", "a printer value cannot be deleted; the others stay",
                        PlainNarrow(name).c_str());
      return;
    }
  }
}

}  // namespace

bool DeletePrinterSettings(CPrinterData* printerData, SettingsRemoval removal) {
  CriticalSectionScope hold(GetRegistrationLock());
  if (removal == SettingsRemoval::kPrinter) DeletePrinterValues(printerData);

  std::string name = PlainNarrow(printerData->GetRegistryPrinterName());
  if (name.empty()) {
    debugmsg::Failure("DeletePrinterSettings", "the printer has no registry name; the user's keys stay");
    return true;
  }
  // A backslash would split the name into nested keys, so \\server\printer becomes
  // ,,server,printer.
  for (char& c : name)
    if (c == '\\') c = ',';
  printerData->DeleteRegistryTree(HKEY_CURRENT_USER, ("SOFTWARE\\Zembria Orlo\\" + name).c_str());
  if (PlainNarrow(printerData->GetDriverName()) == name)
    printerData->DeleteRegistryTree(HKEY_CURRENT_USER, ("SOFTWARE\\Zembria Orlo\\BIDI Support\\" + name).c_str());
  return true;
}
