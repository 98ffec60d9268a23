// The stored form of a printer's colour presets (colour/ColourListLayout.h): read from the
// printer's data, or from the user's per-printer values when this user cannot write the
// printer's data and has a list of their own there; written to whichever of the two this user
// can write.
#pragma once

#include <cstddef>
#include <cstdint>

#include "colour/ColourList.h"

class CApiPrinterData;

// The walk over the bytes of a stored list of count entries: the stride is the size divided
// by the count; when that is below one entry, only the whole entries the bytes hold are read.
// The bytes stay the caller's.
class StoredEntries {
 public:
  StoredEntries(const uint8_t* bytes, size_t size, uint32_t count);
  size_t Count() const { return m_count; }
  CColorListEntry At(size_t i) const;
  // Clears the list and adds the entries in order, skipping those of a negative id.
  void LoadInto(CColorList& list) const;
  // Copies the first entry with that id, its link left as it was; false without one.
  bool Find(int32_t id, CColorListEntry& entry) const;

 private:
  const uint8_t* m_bytes;
  size_t m_stride = 0;
  size_t m_count = 0;
};

// Loads the stored list into list (cleared first). True when a stored list was found, even if
// every entry was skipped (entries with a negative id are); callers test IsEmpty. False, the
// list unchanged, when there is no list: no or a zero check value, no count, a count of 0, or
// an empty list value.
[[nodiscard]] bool ReadColorList(CApiPrinterData& printer, CColorList& list);

// Copies the first stored entry with that id into entry; false, entry unchanged, when there is
// no stored list or no entry of that id.
[[nodiscard]] bool ReadColorPreset(CApiPrinterData& printer, int32_t id, CColorListEntry& entry);

// What reading one preset for a copy into the driver settings found.
enum class PresetRead {
  kFound,            // the entry of that id was copied
  kNoList,           // no stored list (as ReadColorList says): entry unchanged
  kNoEntry,          // a list without that id: entry unchanged
  kSizeDisagrees,    // the list's size is not its count of whole entries: entry unchanged
};
// Copies the first stored entry with that id into entry, but only from a list whose size is
// exactly its count of entries: a list that is longer or shorter than its count says, or
// whose entries are of another size, is refused before anything of it is copied.
[[nodiscard]] PresetRead ReadColorPresetExact(CApiPrinterData& printer, int32_t id, CColorListEntry& entry);

// Stores the list in order and removes the older unprefixed values from the printer's data.
// False for an empty list (nothing is stored) or when a value cannot be written.
[[nodiscard]] bool WriteColorList(CApiPrinterData& printer, const CColorList& list);
