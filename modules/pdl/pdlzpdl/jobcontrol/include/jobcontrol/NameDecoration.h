// The date-time decoration that keeps job names unique in the printer: 14 characters whose
// order follows the primary language, placed after the first bytes of the name.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

class CApiPrinterData;
struct SetupData;

namespace jobname {

// The primary language (low byte of the LANGID) that orders the decoration: the setup data's
// language override when it is on, else the printer data's user-interface language.
uint32_t DecorationLanguage(CApiPrinterData* data, const SetupData* setup);

// "_DDMMYY_hhmmss" for German, Spanish, French, Italian, Dutch and Portuguese, " YYMMDD hhmmss"
// for Japanese, " MMDDYY hhmmss" for every other language.
std::string DateText(const SYSTEMTIME& time, uint32_t primaryLanguage);

// The name with the decoration: appended when the name is shorter than keep + 2 bytes;
// otherwise the name is cut at the first character boundary (ANSI code page) at or after
// byte keep and the decoration follows.
std::string Decorate(std::string_view name, std::string_view decoration, uint32_t keep);

// Bytes from at to the next character boundary of the ANSI code page (1, or 2 for a lead
// byte followed by a trail byte).
size_t CharacterLength(std::string_view text, size_t at);

}  // namespace jobname
