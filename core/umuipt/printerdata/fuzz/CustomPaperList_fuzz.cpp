// Fuzz target of the custom paper list's walk: the first byte chooses the entry form (bit 0:
// wide) and the code page of the narrow names (the rest), the next four bytes are the stored
// "JwCPSCount" (little-endian), the rest the "JwCPSData" bytes as the printer's data gives
// them. The entries read are written back and read again, which must give the same entries,
// and every name is converted as the readers show it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "printerdata/CustomPaperList.h"

namespace {

constexpr uint32_t kCodePages[] = {0, 1252, 1250, 932, 936, 949, 950, 1258};

template <typename List, typename Parse>
void RoundTrip(const List& first, Parse parse) {
  const std::vector<uint8_t> bytes = custompaperlist::Encode(first);
  if (parse(bytes.data(), bytes.size(), static_cast<uint32_t>(first.size())) != first) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  const bool wide = (data[0] & 1) != 0;
  const uint32_t codePage = kCodePages[(data[0] >> 1) % (sizeof kCodePages / sizeof *kCodePages)];
  uint32_t count = 0;
  std::memcpy(&count, data + 1, sizeof count);
  const uint8_t* stored = data + 5;
  const size_t storedSize = size - 5;
  custompaperlist::StoredList list;
  list.form = wide ? custompaperlist::Form::Wide : custompaperlist::Form::Narrow;
  if (wide) {
    list.wide = custompaperlist::ParseWide(stored, storedSize, count);
    RoundTrip(list.wide, custompaperlist::ParseWide);
  } else {
    list.narrow = custompaperlist::ParseNarrow(stored, storedSize, count);
    RoundTrip(list.narrow, custompaperlist::ParseNarrow);
  }
  if (list.Count() > custompaperlist::kMostEntries) std::abort();
  for (size_t k = 0; k < list.Count(); ++k) {
    if (list.Name(k, codePage).size() >= custompaperlist::kNameUnits) std::abort();
    (void)list.Width(k);
  }
  return 0;
}
