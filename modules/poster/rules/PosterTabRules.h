// The Poster tab's rules apart from its panel: the size list's texts, the page list's checks
// (while typing and when the page is left) and what leaving the page writes: the record's
// layout, tile count, print format, range and list, the driver settings' poster flag with the
// layout, and, for a poster, the layout features a poster cannot be combined with switched off.
#pragma once

#include <windows.h>
#include <winspool.h>

#include <cstdint>
#include <string>

namespace postertab {

// "1 x 1 (8.50 x 11.00 in.)" up to "5 x 5 (42.50 x 55.00 in.)": letter-size inch figures
// whatever the paper and unit.
std::string SizeItemText(uint32_t n);

// What the page-list edit may hold while the user types: digits, '-' and ',' only.
bool IsPageListText(const std::string& text);

enum class ListCheck {
  kValid,
  kMalformed,    // empty, an empty item, a '-' at an item's end or start, other characters
  kNamesNoTile,  // an item names no tile of the poster ("0", "9-5", a number above the count)
};
// The list as the page is left: items split at ',', each trimmed of leading blanks and cut at
// its first blank, each a number or a range "a-b" or "a-"; then every item must name a tile.
ListCheck CheckPageList(const std::string& list, uint32_t tileCount);

struct TabSettings {
  uint32_t layout = 0x10001;  // rows << 16 | columns
  uint16_t format = 0;
  uint16_t range = 0;
  std::string list;
};

// Leaving the page: false (nothing written, *why says why) when a page list is asked for and
// fails its check; otherwise the record receives the settings, the poster flag follows the
// layout, and for a poster the conflicting layout features are switched off in settings and
// the DEVMODE prints one-sided.
bool LeavePage(const TabSettings& tab, uint8_t* record, void* settings, DEVMODEW* devmode, ListCheck* why);

}  // namespace postertab
