// Reading a per-user client value as text: the value's bytes up to the first zero byte, at
// most limit bytes of them. Absent, empty or unreadable values answer false.
#pragma once

#include <cstddef>
#include <string>

class CApiPrintJob;
class CPDLInit;

namespace identity {

bool ReadClientText(CPDLInit* self, const char* name, size_t limit, CApiPrintJob* job, std::string* text);

}  // namespace identity
