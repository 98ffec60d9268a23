// UTF-8 <-> UTF-16 for programs built on the platform (tools and tests). Each invalid
// sequence or lone surrogate becomes U+FFFD.
#pragma once

#include <string>
#include <string_view>

#include "win/types.h"

namespace platform {

PLATAPI std::u16string Utf8ToUtf16(std::string_view s);
PLATAPI std::string Utf16ToUtf8(std::u16string_view s);

}  // namespace platform
