// Fuzz target of the PDEV's DEVMODE reading: the input is a DEVMODE of exactly dmSize +
// dmDriverExtra bytes (from its first bytes), so that any read past the declared bytes is
// caught by AddressSanitizer. The private part is located, copied as the PDEV copies it, and
// the settings record is looked for in the copy.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include <windows.h>
#include <winspool.h>

#include "ddi/DevModePrivatePart.h"
#include "printerdata/DataTypes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < offsetof(DEVMODEW, dmDriverExtra) + sizeof(WORD) || size > 0x20000) return 0;
  WORD publicSize = 0, privateSize = 0;
  std::memcpy(&publicSize, data + offsetof(DEVMODEW, dmSize), sizeof publicSize);
  std::memcpy(&privateSize, data + offsetof(DEVMODEW, dmDriverExtra), sizeof privateSize);
  const size_t total = static_cast<size_t>(publicSize) + privateSize;
  if (total < offsetof(DEVMODEW, dmDriverExtra) + sizeof(WORD)) return 0;
  std::vector<uint8_t> devmode(total, 0);
  std::memcpy(devmode.data(), data, std::min(size, total));
  DevModePrivatePart part{};
  if (!LocateDevModePrivatePart(reinterpret_cast<const DEVMODEW*>(devmode.data()), &part)) return 0;
  if (part.publicSize + part.privateSize > total) __builtin_trap();
  std::vector<uint8_t> copy(devmode.begin(), devmode.begin() + part.publicSize + part.privateSize);
  BYTE* settings = FindSettingsRecord(copy.data() + part.publicSize, part.privateSize);
  if (settings && (settings < copy.data() + part.publicSize || settings + sizeof(DevmodePrivateRecord) > copy.data() + copy.size()))
    __builtin_trap();
  return 0;
}
