// The file API's access to named pipes: CreateFileW hands pipe names to OpenPipeClient.
#pragma once

#include <string_view>

#include "win/types.h"

namespace plat {

// "\\.\pipe\..." (any case) with a name after the prefix.
bool IsPipeName(std::u16string_view name);
// A client end connected to a free instance of the pipe; INVALID_HANDLE_VALUE with
// ERROR_FILE_NOT_FOUND when the pipe has no instance, ERROR_PIPE_BUSY when none is free.
HANDLE OpenPipeClient(std::u16string_view name, DWORD access);

}  // namespace plat
