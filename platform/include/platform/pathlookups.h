// Diagnostic counts of path lookups, for tests that hold a caller to the lookups it needs: the
// folders read to find a name spelled in other case than its file, and the final paths asked
// of open handles.
#pragma once

#include <cstdint>

#include "win/types.h"

namespace platform {

// Folders the process read to match a name without case since it started (all threads).
PLATAPI uint64_t FolderScanCount();

// GetFinalPathNameByHandleW calls the process made since it started (all threads).
PLATAPI uint64_t FinalPathLookupCount();

}  // namespace platform
