// The one printf core behind every formatting function of the platform (wsprintf,
// strsafe, _snwprintf, swprintf_s ...), with the Windows conventions described in
// win/strings.h. The arguments are read once; the caller keeps ownership of args.
#pragma once

#include <cstdarg>
#include <string>

namespace plat {

std::string FormatA(const char* format, va_list args);
std::u16string FormatW(const char16_t* format, va_list args);

}  // namespace plat
