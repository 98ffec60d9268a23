// The settings panel beside a sheet as a test reads it: the panel window the sheet owns and
// its summary lines (label, value), in list order, as a person reads them.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "win/commctrl.h"
#include "win/dialog.h"

namespace panelsummary {

// The summary list of the settings panel.
constexpr int kSummaryList = 1192;

// The popup the sheet owns that holds the summary list, or null.
inline HWND PanelBeside(HWND sheet) {
  struct Search {
    HWND sheet, found;
  } search{sheet, nullptr};
  EnumWindows(
      [](HWND window, LPARAM param) -> BOOL {
        auto* s = reinterpret_cast<Search*>(param);
        if (GetWindow(window, GW_OWNER) != s->sheet || !GetDlgItem(window, kSummaryList)) return TRUE;
        s->found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The lines of the panel's summary list, label and value, the texts narrowed to ASCII.
inline std::vector<std::pair<std::string, std::string>> SummaryLines(HWND panel) {
  HWND list = GetDlgItem(panel, kSummaryList);
  auto cell = [list](int item, int column) {
    WCHAR text[260] = {};
    LVITEMW c{};
    c.iSubItem = column;
    c.pszText = text;
    c.cchTextMax = 260;
    SendMessageW(list, LVM_GETITEMTEXTW, item, reinterpret_cast<LPARAM>(&c));
    const std::u16string wide = text;
    return std::string(wide.begin(), wide.end());
  };
  std::vector<std::pair<std::string, std::string>> lines;
  const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) lines.emplace_back(cell(i, 0), cell(i, 1));
  return lines;
}

}  // namespace panelsummary
