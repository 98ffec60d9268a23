// Text conversions between the job's UTF-16 strings and the ANSI code page strings of
// feature-set plug-ins.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

namespace plugintext {

// The text up to its terminator or maxUnits units, whichever comes first, in the ANSI code
// page; empty for null.
std::string ToAnsi(const WCHAR* text, size_t maxUnits = static_cast<size_t>(-1));
// A zero-terminated ANSI text widened with the ANSI code page; empty for null.
std::u16string ToWide(const char* text);

}  // namespace plugintext
