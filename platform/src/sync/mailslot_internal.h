// The file API's access to mailslots: CreateFileW hands mailslot names to OpenMailslot.
#pragma once

#include <string>
#include <string_view>

#include "win/types.h"

namespace plat {

// The folder of the sockets behind mailslots and named pipes ($ZO_RUNTIME_DIR, else ".run"
// beside the Windows root), made when missing. False when it cannot be made or is not this
// user's alone: its permissions are the access check of every socket in it.
bool PrivateRuntimeFolder(std::string* folder);

// "\\.\mailslot\..." (any case).
bool IsMailslotName(std::u16string_view name);
// A writing handle of an existing mailslot; INVALID_HANDLE_VALUE with ERROR_FILE_NOT_FOUND
// when none of that name is open, ERROR_ACCESS_DENIED for read access.
HANDLE OpenMailslot(std::u16string_view name, DWORD access);

}  // namespace plat
