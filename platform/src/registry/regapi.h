// Helpers shared by the W and A forms of the registry API.
#pragma once

#include "win/registry.h"

namespace plat::reg {

// REG_SZ, REG_EXPAND_SZ and REG_MULTI_SZ: the types whose data the A forms convert.
inline bool IsStringType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

// Answers value data as the query calls do. type (optional) receives t. With size null only
// a null data buffer is valid. A null data buffer answers the size in *size; a buffer of
// *size bytes too small for n answers ERROR_MORE_DATA with n in *size.
LONG Deliver(DWORD t, const BYTE* bytes, size_t n, LPDWORD type, LPBYTE data, LPDWORD size);

}  // namespace plat::reg
