// Reading a per-user client value as text: the value's bytes up to the first zero byte, at
// most limit bytes of them. Absent, empty or unreadable values answer false.
#pragma once

#include <cstddef>
#include <string>

class CApiPrintJob;
class CPDLInit;

namespace identity {

bool ReadClientText(CPDLInit* self, const char* name, size_t limit, CApiPrintJob* job, std::string* text);

// A password client value: scrambled with the stored-string cipher over the value's whole
// width, as the prompts store it; a value that does not unscramble to a text followed by
// zeros is taken as plain text (an earlier version's form), by the rule of ReadClientText.
bool ReadClientPassword(CPDLInit* self, const char* name, size_t limit, CApiPrintJob* job, std::string* text);

}  // namespace identity
