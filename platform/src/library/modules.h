// The process-wide table of loaded libraries, as other parts of the platform see it.
#pragma once

#include <string>
#include <string_view>

#include "win/types.h"

namespace plat {

// Host path of the file behind module: a library loaded by LoadLibrary (code or data
// module), the program (null module) or any other object the dynamic loader has mapped
// at that base address. False for an unknown handle.
bool ModuleHostPath(HMODULE module, std::string* hostPath);

// Host path of the file LoadLibrary opens for name (bare names are searched, see
// win/library.h); empty when there is none.
std::string FindLibraryFile(std::u16string_view name);

// Writes text to the debug output (stderr when the environment sets ZO_DEBUG).
void LibraryDebug(const std::string& text);

}  // namespace plat
