// The application bindings ("QvProfileAppCount", "QvProfileAppData": one 616-byte record per
// binding of a program to a profile), always in the printer's own data. A binding names its
// profile by number; the stored name and comment are copies for display.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CApiPrinterData;

struct AppBinding {
  std::string profileName, profileComment, appName, programFile;
  int32_t number = 0;
  uint32_t flags = 0;
};

// The stored bindings: only whole records within the data read, at most the stored count.
std::vector<AppBinding> ReadAppBindings(CApiPrinterData* printerData);
// Writes the list: the records, then the count; false when a write fails or the list is
// longer than 25.
bool WriteAppBindings(CApiPrinterData* printerData, const std::vector<AppBinding>& bindings);
