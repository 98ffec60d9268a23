// The stored form of a printer's colour presets (colour/ColourListLayout.h): read from the
// printer's data, or from the user's per-printer values when this user cannot write the
// printer's data and has a list of their own there; written to whichever of the two this user
// can write.
#pragma once

#include <cstdint>

#include "colour/ColourList.h"

class CApiPrinterData;

// Loads the stored list into list (cleared first). True when a stored list was found, even if
// every entry was skipped (entries with a negative id are); callers test IsEmpty. False, the
// list unchanged, when there is no list: no or a zero check value, no count, a count of 0, or
// an empty list value.
[[nodiscard]] bool ReadColorList(CApiPrinterData& printer, CColorList& list);

// Copies the first stored entry with that id into entry; false, entry unchanged, when there is
// no stored list or no entry of that id.
[[nodiscard]] bool ReadColorPreset(CApiPrinterData& printer, int32_t id, CColorListEntry& entry);

// Stores the list in order and removes the older unprefixed values from the printer's data.
// False for an empty list (nothing is stored) or when a value cannot be written.
[[nodiscard]] bool WriteColorList(CApiPrinterData& printer, const CColorList& list);
