// libFuzzer target of the universal model list reader: any bytes as a list, walked to the
// end, every field of every line read and trimmed as the selection does.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "printerdata/ModelListFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CModelListFile list;
  list.Assign(std::vector<uint8_t>(data, data + size));
  ModelListLine line;
  volatile size_t total = 0;
  while (list.NextLine(&line)) {
    for (size_t n = 1; n <= line.fields.size() + 1; ++n) total = total + line.FieldWithoutLineEnd(n).size();
    if (line.fields.size() > kModelListLineMax) __builtin_trap();
  }
  return 0;
}
