// Fuzz target of the stored colour list's walk: the first four bytes are the stored count
// (little-endian), the rest the list value's bytes, as the printer's data would give them.
// They are loaded into a list, searched by id and the list copied. Run it over its seeds from
// the source tree's top, with F for modules/featureset/fsmain/colour/fuzz, as
//   build-fuzz/$F/ColourList_fuzz $F/corpus
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "colour/ColourListStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  uint32_t count = 0;
  std::memcpy(&count, data, 4);
  const StoredEntries entries(data + 4, size - 4, count);
  CColorList list;
  entries.LoadInto(list);
  CColorListEntry entry;
  (void)entries.Find(1, entry);
  CColorList copy;
  copy = list;
  while (copy.Remove()) {
  }
  return 0;
}
