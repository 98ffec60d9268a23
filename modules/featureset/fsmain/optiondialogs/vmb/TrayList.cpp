#include "optiondialogs/vmb/TrayList.h"

#include <cstring>
#include <string>
#include <string_view>

namespace traylist {

namespace {

constexpr char kBlank = ' ';
constexpr int kFirstTray = 1, kLastTray = 255;

// Leading blanks dropped, then cut at the first remaining blank.
std::string_view Trimmed(std::string_view text) {
  const size_t start = text.find_first_not_of(kBlank);
  if (start == std::string_view::npos) return {};
  text.remove_prefix(start);
  return text.substr(0, text.find(kBlank));
}

bool IsTrayNumber(std::string_view text) {
  if (text.empty()) return false;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
    if (value > kLastTray) value = kLastTray + 1;  // leading zeros count for nothing, more digits stay too large
  }
  return value >= kFirstTray && value <= kLastTray;
}

bool IsValidItem(std::string_view item) {
  if (!item.empty() && item.front() == '-') return false;
  const size_t hyphen = item.find('-');
  if (hyphen == std::string_view::npos) return IsTrayNumber(Trimmed(item));
  if (item.find('-', hyphen + 1) != std::string_view::npos) return false;
  const std::string_view after = Trimmed(item.substr(hyphen + 1));
  return IsTrayNumber(Trimmed(item.substr(0, hyphen))) && (after.empty() || IsTrayNumber(after));
}

}  // namespace

bool ValidateTrayList(char* text) {
  if (!text) return false;
  const std::string_view whole(text);
  if (!whole.empty() && whole.front() == ',') return false;
  const size_t lastComma = whole.rfind(',');
  if (lastComma == std::string_view::npos) {
    const std::string_view trimmed = Trimmed(whole);
    if (!IsValidItem(trimmed)) return false;
    const std::string kept(trimmed);
    std::memcpy(text, kept.c_str(), kept.size() + 1);
    return true;
  }
  for (size_t start = 0; start <= lastComma;) {
    const size_t comma = whole.find(',', start);
    if (!IsValidItem(whole.substr(start, comma - start))) return false;
    start = comma + 1;
  }
  const std::string_view last = whole.substr(lastComma + 1);
  if (IsValidItem(last)) return true;
  if (!Trimmed(last).empty()) return false;
  text[lastComma] = 0;
  return true;
}

}  // namespace traylist
