/*
 * Resolves fontconfig's entry points at run time into one table that all callers share.
 */
#include "fonts/fontconfig_lib.h"

#include <dlfcn.h>

namespace plat::gdi::font {

const Fontconfig* Fc() {
  // Runs once even with concurrent first callers; a failed load is kept as null and not retried.
  static const Fontconfig* loaded = []() -> const Fontconfig* {
    void* library = dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;
    static Fontconfig entries;
    bool all = true;
#define ZO_FONTCONFIG_LOAD(name)                                                 \
  entries.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name)); \
  all = all && entries.name;
    // One missing symbol rejects the whole table, so no caller meets a null entry.
    ZO_FONTCONFIG_ENTRIES(ZO_FONTCONFIG_LOAD)
#undef ZO_FONTCONFIG_LOAD
    if (!all) return nullptr;
    Dl_info info{};
    // If dladdr fails, file stays empty and the table is still returned.
    if (dladdr(reinterpret_cast<void*>(entries.FcGetVersion), &info) && info.dli_fname) entries.file = info.dli_fname;
    // Kept loaded for the process: the entries stay valid.
    return &entries;
  }();
  return loaded;
}

}  // namespace plat::gdi::font
