// The printer's SNMP setting, the value "SNMPSetting": a UTF-16 text of elements
// <SNMPVersion>, <ReadCommunity> and <WriteCommunity>. A community may be stored in clear or
// protected for the user who set it: the element's text is "dpapi:" followed by the protected
// bytes in hexadecimal. Its readers (the printer chooser, the universal driver's device
// questions, the settings API) take their own share of the value and read its elements here.
#pragma once

#include <cstddef>
#include <string>

namespace snmpsetting {

constexpr char kValueName[] = "SNMPSetting";
// The longest community taken.
constexpr size_t kMostCommunityChars = 259;
// The mark of a protected community.
constexpr char16_t kProtectedMark[] = u"dpapi:";

struct Communities {
  std::u16string read, write;
};

// The communities the text names: both empty unless it names version "v1v2c"; each empty when
// its element is missing or empty, longer than kMostCommunityChars, or protected and not
// unprotected for the current user (another user's, or damaged).
Communities Parse(const std::u16string& setting);
// The protected form of a community, as Parse reads it back; empty when the system's data
// protection refuses.
std::u16string Protect(const std::u16string& community);

}  // namespace snmpsetting
