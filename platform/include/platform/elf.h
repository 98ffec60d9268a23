// Facts about an ELF shared object read from its file, without loading it: no code of the
// file runs, so a probe may look at modules it does not trust yet.
#pragma once

#include <string>

#include "win/types.h"

namespace platform {

// True when the shared object at path defines the dynamic symbol name with global or weak
// binding and default or protected visibility (what dlsym and GetProcAddress would find).
// path is a host path ("/...") or a Windows path ("C:\..."). False for a missing file, a file
// that is not a 64-bit ELF object, or an object without that symbol.
PLATAPI bool ExportsSymbol(const std::string& path, const char* name);
PLATAPI bool ExportsSymbol(const std::u16string& path, const char* name);

}  // namespace platform
