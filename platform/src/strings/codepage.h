// Code-page conversion for the platform's own code (the A forms of the APIs).
#pragma once

#include <string>
#include <string_view>

#include "win/types.h"

namespace plat {

// The code page CP_ACP, CP_THREAD_ACP and CP_OEMCP stand for; other values unchanged.
UINT ResolveCodePage(UINT codePage);
// Text of a code page (default: the ANSI code page) to UTF-16 and back. Bytes that are
// not valid become the code page's default character, characters it lacks become "?".
// An unsupported code page converts byte for byte (Latin-1).
std::u16string ToWide(std::string_view text, UINT codePage = 0);
std::string FromWide(std::u16string_view text, UINT codePage = 0);

}  // namespace plat
