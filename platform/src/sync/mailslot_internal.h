// The file API's access to mailslots: CreateFileW hands mailslot names to OpenMailslot.
#pragma once

#include <string_view>

#include "win/types.h"

namespace plat {

// "\\.\mailslot\..." (any case).
bool IsMailslotName(std::u16string_view name);
// A writing handle of an existing mailslot; INVALID_HANDLE_VALUE with ERROR_FILE_NOT_FOUND
// when none of that name is open, ERROR_ACCESS_DENIED for read access.
HANDLE OpenMailslot(std::u16string_view name, DWORD access);

}  // namespace plat
