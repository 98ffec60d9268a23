// Host facts about the installed fonts, for tests and host-side code that needs the font
// file behind a Windows face name (for instance to read it with FreeType directly).
#pragma once

#include <string>
#include <string_view>

#include "win/types.h"

namespace platform {

// The host path of the font file a LOGFONT with this face name (normal weight, upright,
// DEFAULT_CHARSET) maps to: the face itself when installed, else its substitute. Empty
// when no font is installed at all.
PLATAPI std::string FontFileForFace(std::u16string_view face);

}  // namespace platform
