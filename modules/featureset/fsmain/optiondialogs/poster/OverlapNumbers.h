// The number of the poster options dialog's overlap edit: how a typed text becomes an overlap
// width (hundredths of an inch or tenths of a millimetre) and how a width is shown. The
// display and the parser take the same separators, so a shown value can be edited in place.
#pragma once

#include <cstdint>
#include <string>

#include "optiondialogs/advancedlayout/GutterNumbers.h"

namespace overlapnumbers {

using gutternumbers::Outcome;
using gutternumbers::Parsed;

// Parses the edit's text (at most 4 characters): an optional minus, digits and at most one
// separator; the digits after the separator scale the value.
Parsed Parse(const std::string& text, bool millimetres, bool comma, bool leaving, int minimum, int maximum);
// Whether a language (primary id) shows the overlap with a comma; it may type one then too.
bool UsesComma(uint16_t language);

}  // namespace overlapnumbers
