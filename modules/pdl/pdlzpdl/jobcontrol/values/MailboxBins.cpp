// The bin lists of the virtual mailbox entries: comma-separated items, each a bin number
// "n", a range "n-m" or an open range "n-" (n to 255), turned into the set mailboxBins of
// bins 1-256. Kept apart from the list's reading so its fuzz target needs nothing else.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "jobcontrol/PDLInit.h"

namespace {

constexpr int kLastBin = 256;
constexpr int kOpenRangeEnd = 255;

// The item without its leading spaces, ended at its first space (only the space counts).
std::string TrimItem(std::string_view item) {
  const size_t start = item.find_first_not_of(' ');
  if (start == std::string_view::npos) return std::string();
  item.remove_prefix(start);
  return std::string(item.substr(0, item.find(' ')));
}

bool IsDigits(const std::string& text) {
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// A decimal number of digits only; values past the bin range saturate so they are refused
// by the range check rather than wrapping.
int DecimalValue(const std::string& digits) {
  int value = 0;
  for (char c : digits) {
    value = value * 10 + (c - '0');
    if (value > 100000) return 100000;
  }
  return value;
}

}  // namespace

bool CPDLInit::ParseBinRange(const char* item, int range[2]) {
  const std::string_view text(item);
  if (!text.empty() && text.front() == '-') return false;
  const size_t dash = text.find('-');
  if (dash == std::string_view::npos) {
    const std::string value = TrimItem(text);
    if (!IsDigits(value)) return false;
    range[0] = range[1] = DecimalValue(value);
    return true;
  }
  if (text.find('-', dash + 1) != std::string_view::npos) return false;
  const std::string first = TrimItem(text.substr(0, dash));
  const std::string last = TrimItem(text.substr(dash + 1));
  if (!IsDigits(first) || !IsDigits(last)) return false;
  range[0] = DecimalValue(first);
  range[1] = last.empty() ? kOpenRangeEnd : DecimalValue(last);
  return true;
}

void CPDLInit::AddMailboxBins(const char* list) {
  if (!list || !*list) return;
  std::vector<std::string> items;
  const std::string_view text(list);
  if (text.find(',') == std::string_view::npos) {
    const std::string item = TrimItem(text);
    if (item.empty()) return;
    items.push_back(item);
  } else {
    for (size_t start = 0;;) {
      const size_t comma = text.find(',', start);
      items.emplace_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
      if (comma == std::string_view::npos) break;
      start = comma + 1;
    }
  }
  std::vector<std::pair<int, int>> ranges;
  for (const std::string& item : items) {
    int range[2];
    if (!ParseBinRange(item.c_str(), range)) return;
    ranges.emplace_back(range[0], range[1]);
  }
  // The set holds bins 1-256: a range reaching past it is cut there, so a stored list can
  // never set a bit outside the set.
  for (const auto& [first, last] : ranges) {
    if (first == 0) continue;
    for (int bin = first; bin <= last && bin <= kLastBin; ++bin)
      mailboxBins[(bin - 1) / 32] |= 1u << ((bin - 1) % 32);
  }
}

