/*
 * Checks a page list in two stages and writes the page's settings out. CheckPageList first judges
 * the form item by item through ItemValid, Trimmed and Digits, then hands the list without its
 * blanks to postergeometry, which compares it with the tile count. LeavePage runs that check
 * before its first write, so a refused list leaves the record, the settings and the DEVMODE as
 * they were.
 */
#include "rules/PosterTabRules.h"

#include <cstdio>
#include <cstring>

#include "featureset/PosterGeometry.h"
#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModel.h"
#include "printerdata/ModulePrivateRecordsLayout.h"

namespace pb = posterblock;

namespace postertab {

namespace {

// An empty string counts as digits. ItemValid relies on this for the open range "3-" and turns
// empty items away before asking.
bool Digits(const std::string& s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

std::string Trimmed(const std::string& item) {
  const size_t start = item.find_first_not_of(' ');
  if (start == std::string::npos) return {};
  const std::string rest = item.substr(start);
  return rest.substr(0, rest.find(' '));
}

bool ItemValid(const std::string& raw) {
  const std::string item = Trimmed(raw);
  if (item.empty()) return false;
  if (Digits(item)) return true;
  const size_t dash = item.find('-');
  if (dash == 0 || dash == std::string::npos || item.find('-', dash + 1) != std::string::npos) return false;
  // "a-" reaches to the last tile; "a-b" names a to b.
  return Digits(item.substr(0, dash)) && Digits(Trimmed(item.substr(dash + 1)));
}

}  // namespace

std::string SizeItemText(uint32_t n) {
  char text[64];
  std::snprintf(text, sizeof text, "%u x %u (%.2f x %.2f %s)", n, n, 8.5 * n, 11.0 * n, "in.");
  return text;
}

bool IsPageListText(const std::string& text) {
  for (char c : text)
    if (!((c >= '0' && c <= '9') || c == '-' || c == ',')) return false;
  return true;
}

ListCheck CheckPageList(const std::string& list, uint32_t tileCount) {
  if (list.empty() || list[0] == ',') return ListCheck::kMalformed;
  size_t start = 0;
  // A trailing comma is caught here too: for "1,2," start becomes 4, the text's length, where
  // substr gives an empty item that ItemValid refuses.
  while (true) {
    const size_t comma = list.find(',', start);
    if (!ItemValid(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start)))
      return ListCheck::kMalformed;
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  std::string joined;
  for (char c : list)
    if (c != ' ') joined.push_back(c);
  return postergeometry::CheckPageList(joined.c_str(), tileCount) == postergeometry::ListError::kNone
             ? ListCheck::kValid
             : ListCheck::kNamesNoTile;
}

bool LeavePage(const TabSettings& tab, uint8_t* record, void* settings, DEVMODEW* devmode, ListCheck* why) {
  if (!record) return false;
  const bool poster = tab.layout != pb::kOneByOne;
  // A layout of 0x30003 gives 3 x 3 = 9 tiles.
  const uint32_t tiles = (tab.layout & 0xFFFF) * (tab.layout >> 16);
  if (poster && tab.range == pb::kListedTiles) {
    const ListCheck check = CheckPageList(tab.list, tiles);
    if (why) *why = check;
    if (check != ListCheck::kValid) return false;
  }
  settingsmodel::SetPosterGrid(record, tab.layout, tiles);
  settingsmodel::SetPosterFormat(record, tab.format);
  WriteField(record, pb::PrintRange, tab.range);
  char* list = FieldText(record, pb::PageList);
  // Zeroing the field first and copying at most its size less one keeps the list terminated, with
  // nothing of a longer earlier list left behind it.
  std::memset(list, 0, sizeof(decltype(pb::PageList)::type));
  std::strncpy(list, tab.list.c_str(), sizeof(decltype(pb::PageList)::type) - 1);
  // The flag the printing path consults goes with the layout, so a poster chosen here prints.
  settingsmodel::SetPosterOn(settings, poster);
  if (!poster || !settings) return true;
  settingsmodel::TakePosterLayout(settings);
  if (devmode) devmode->dmDuplex = DMDUP_SIMPLEX;
  return true;
}

}  // namespace postertab
