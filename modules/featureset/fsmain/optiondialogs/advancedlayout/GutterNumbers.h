// The numbers of the gutter dialog's two edits: how a typed text becomes a gutter width and how
// a width is shown. Widths are hundredths of an inch or tenths of a millimetre. Pure functions.
#pragma once

#include <cstdint>
#include <string>

namespace gutternumbers {

// A text's outcome: taken, taken as the nearest bound (the edit shows the bound), refused (the
// edit shows the value it had) or waiting for more keystrokes (the edit is left alone).
enum class Outcome { kAccepted, kClamped, kInvalid, kIncomplete };
struct Parsed {
  Outcome outcome = Outcome::kInvalid;
  int value = 0;  // for kAccepted and kClamped
};

// Parses an edit's text (at most 4 characters). leaving: the edit lost the focus (else a
// keystroke). comma: the language writes a comma as the decimal separator too.
Parsed Parse(const std::string& text, bool millimetres, bool comma, bool leaving, int minimum, int maximum);
// "0.70" (inches, hundredths) or "25.4" (millimetres, tenths; with comma "25,4").
std::string Format(int value, bool millimetres, bool comma);
// Whether a language (primary id) may type a comma, and whether it shows one.
bool TypesComma(uint16_t language);
bool ShowsComma(uint16_t language);

}  // namespace gutternumbers
