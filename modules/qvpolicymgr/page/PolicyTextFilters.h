// The checks of the text the user types into the login boxes.
#pragma once

#include <string>

namespace policymgr {

// Walks UTF-8 bytes up to the terminator, a continuation byte in lead position or 0xFE/0xFF:
// false when a lead byte of three or more bytes was met (a character from U+0800 on).
bool IsTwoByteUtf8Text(const std::string& utf8);

// Whether every byte is a digit 0-9.
bool IsDigits(const std::string& text);

}  // namespace policymgr
