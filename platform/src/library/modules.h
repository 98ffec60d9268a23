// The process-wide table of loaded libraries, as other parts of the platform see it.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "win/types.h"

namespace plat {

// Host path of the file behind module: a library loaded by LoadLibrary (code or data
// module), the program (null module) or any other object the dynamic loader has mapped
// at that base address. False for an unknown handle.
bool ModuleHostPath(HMODULE module, std::string* hostPath);

// Host path of the file LoadLibrary opens for name (bare names are searched, see
// win/library.h); empty when there is none. found, when given, receives the state of the file
// found (links followed), so that a caller needs no second look at it.
std::string FindLibraryFile(std::u16string_view name, struct stat* found = nullptr);

// Reports that name, which LoadLibrary did not find, is missing. A system library that the
// platform provides and every Windows has (BCrypt.dll) is an incomplete installation: said
// once a process on standard error, debug output or not. An optional one, which some Windows
// editions lack and whose callers do without it (ClusApi.dll), is not reported at all. Any
// other name goes to the debug output.
void ReportMissingLibrary(std::u16string_view name);

// Writes text to the debug output (stderr when the environment sets ZO_DEBUG).
void LibraryDebug(const std::string& text);

}  // namespace plat
