#include "page/PolicyTextFilters.h"

namespace policymgr {

bool IsTwoByteUtf8Text(const std::string& utf8) {
  size_t at = 0;
  while (at < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[at]);
    if (lead == 0 || (lead >= 0x80 && lead <= 0xBF) || lead >= 0xFE) break;
    if (lead <= 0x7F) at += 1;
    else if (lead <= 0xDF) at += 2;
    else return false;
  }
  return true;
}

bool IsDigits(const std::string& text) {
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace policymgr
