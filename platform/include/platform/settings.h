// Settings of the platform layer that stand in for the machine it would run on:
// where the store lives, which folder is the Windows root "C:\", who the current user is
// and whether that user administers the machine and its printers. Tests and the
// administration tool switch them; everything else reads them through the Windows APIs.
#pragma once

#include <string>

#include "win/types.h"

namespace platform {

// Path of the store database (registry, spooler). Default: $ZO_STORE, else
// $XDG_STATE_HOME/zoprint/store.db, else ~/.local/state/zoprint/store.db.
// Changing it closes the open connection; the next call reopens at the new place.
PLATAPI void SetStorePath(const std::string& path);
PLATAPI std::string StorePath();

// Linux folder that stands for "C:\". Default: $ZO_ROOT, else "root" beside the store.
PLATAPI void SetWindowsRoot(const std::string& path);
PLATAPI std::string WindowsRoot();

// The user the process runs as. Default: $ZO_USER or the login name, administrator
// unless $ZO_ADMIN is "0". Per thread overrides are not kept: the setting is process-wide.
PLATAPI void SetCurrentUser(const std::u16string& name, bool administrator);
PLATAPI std::u16string CurrentUser();
PLATAPI bool CurrentUserIsAdministrator();

}  // namespace platform
