// The overlap width as the advanced poster dialog shows and reads it: in hundredths of an inch
// or tenths of a millimetre, within the unit's range, written with '.' and a fixed number of
// digits, read back from what the user types; and the record's thousandths of an inch.
#pragma once

#include <cstdint>
#include <string>

namespace overlapwidth {

enum class Unit { kInches = 0, kMillimetres = 2 };

struct Range {
  int32_t minimum;
  int32_t maximum;
};
Range RangeOf(Unit unit);  // 0 to 1.20 inches, 0 to 30.4 millimetres

// The unit the dialog shows: the setup data's measurement unit when the user may choose it
// ("IsUserSetChange" 1), else inches for US English alone; any unit other than 0 is millimetres.
Unit ChooseUnit(bool userSetChange, uint16_t setupUnit, uint16_t language);

// The record's width (thousandths of an inch) in the unit shown, clamped to its range, and
// back: what OK stores.
int32_t ToShown(uint32_t stored, Unit unit);
uint32_t ToStored(int32_t shown, Unit unit);

// "01.20" (two digits, '.', two decimals) or "030.4" (three digits, '.', one decimal).
std::string Format(int32_t width, Unit unit);

// The languages (primary id) whose users may type ',' for the decimal separator as well.
bool UsesDecimalComma(uint16_t language);

enum class Parse { kInvalid = 0, kValid = 1, kIncomplete = 2 };
// Reads the text typed (typing: true while the user edits, false when the edit loses the
// focus). A valid number sets *width; one outside the range sets the bound it passed and is
// invalid; a text that may still become a number ("", "-", ".") is incomplete while typing.
Parse Read(const std::string& text, Unit unit, bool typing, bool decimalComma, int32_t* width);

}  // namespace overlapwidth
