// Text formatting of the ZPDL output that does not depend on the process locale: numbers with
// a fixed count of decimals (printf's "%.Nf" in the "C" locale; a "," separator would break
// the PostScript), and text put inside PostScript strings and DSC comments so that it can
// never end the string, end the comment line or start code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zpdl {

// value with `decimals` digits after the point, rounded as printf rounds.
std::string Fixed(double value, int decimals);

// Text for a DSC comment line (after "%%Title: " and the like): printable ASCII kept, every
// other byte (line ends, control bytes, bytes above 126) written as "?"; at most `limit`
// bytes, so that a comment line stays within the 255 characters DSC allows.
std::string CommentText(std::string_view text, size_t limit = 200);

// Text for the inside of a PostScript string "( ... )": "(", ")" and "\" escaped with a
// backslash, bytes outside printable ASCII as three-digit octal escapes.
std::string StringText(std::string_view text);

}  // namespace zpdl
