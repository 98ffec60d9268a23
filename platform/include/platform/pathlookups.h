// A diagnostic count of the folders read to find a name spelled in other case than its file,
// for tests that hold a path lookup to the folder reads it needs.
#pragma once

#include <cstdint>

#include "win/types.h"

namespace platform {

// Folders the process read to match a name without case since it started (all threads).
PLATAPI uint64_t FolderScanCount();

}  // namespace platform
