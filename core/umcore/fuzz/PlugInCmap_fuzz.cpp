// Fuzz target of the plug-in helper's reading of a font's 'cmap' table: the measuring font
// takes the code page of the face a plug-in names from the table's first Windows-platform
// encoding record. The input is the table, in a buffer of exactly its size, so any read past
// it is caught by AddressSanitizer.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "job/PlugInFont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<uint8_t[]> table(new uint8_t[size ? size : 1]);
  if (size) std::memcpy(table.get(), data, size);
  const uint32_t codePage = CPlugInFont::CodePageOfCmap(table.get(), size);
  if (codePage != 0 && codePage != 932 && codePage != 936 && codePage != 950 && codePage != 949 && codePage != 1361)
    __builtin_trap();
  return 0;
}
