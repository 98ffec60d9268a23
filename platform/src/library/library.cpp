#include <dlfcn.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

#include "files/paths.h"
#include "library/elffile.h"
#include "library/modules.h"
#include "library/resources_api.h"
#include "strings/text.h"
#include "win/library.h"

namespace plat {
namespace {

struct Module {
  void* dl = nullptr;  // dlopen handle; null for a data module
  bool data = false;
  bool exports = false;  // a data module loaded with DONT_RESOLVE_DLL_REFERENCES
  void* view = nullptr;  // such a module's file, mapped read-only on its first export lookup
  size_t viewSize = 0;
  bool foreign = false;  // mapped by the dynamic loader, not by LoadLibrary: no DllMain
  PDLLMAIN dllMain = nullptr;
  std::string hostPath;
  std::u16string windowsPath;
  dev_t device = 0;
  ino_t inode = 0;
  int refs = 0;
};

// The loader lock: recursive, because DllMain may load and free libraries.
struct LoaderTable {
  std::recursive_mutex lock;
  std::map<uintptr_t, std::unique_ptr<Module>> modules;
};

LoaderTable& Loader() {
  static LoaderTable* t = new LoaderTable;  // lives to the end of the process: libraries free late
  return *t;
}

uintptr_t ModuleKey(HMODULE m) { return reinterpret_cast<uintptr_t>(m); }
HMODULE ToHandle(uintptr_t key) { return reinterpret_cast<HMODULE>(key); }

// Base address of the object behind a dlopen handle: the start of its mapping, as dladdr
// reports it for any address inside the object.
uintptr_t BaseOf(void* dl) {
  link_map* lm = nullptr;
  if (dlinfo(dl, RTLD_DI_LINKMAP, &lm) != 0 || !lm) return 0;
  Dl_info info;
  if (!dladdr(lm->l_ld, &info)) return lm->l_addr;
  return reinterpret_cast<uintptr_t>(info.dli_fbase);
}

uintptr_t ProgramBase() {
  static uintptr_t base = BaseOf(dlopen(nullptr, RTLD_NOW));
  return base;
}

std::string ProgramPath() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

// Host path of a mapped object by its base address; false when nothing is mapped there.
bool MappedObjectPath(uintptr_t base, std::string* path) {
  if (base == ProgramBase()) {
    *path = ProgramPath();
    return true;
  }
  Dl_info info;
  if (!dladdr(reinterpret_cast<void*>(base), &info) || reinterpret_cast<uintptr_t>(info.dli_fbase) != base ||
      !info.dli_fname || !*info.dli_fname)
    return false;
  *path = info.dli_fname;
  return true;
}

Module* FindByFile(dev_t device, ino_t inode, bool data) {
  for (auto& [key, m] : Loader().modules)
    if (m->device == device && m->inode == inode && m->data == data) return m.get();
  return nullptr;
}

PDLLMAIN FindDllMain(void* dl, uintptr_t base) {
  void* sym = dlsym(dl, "DllMain");
  Dl_info info;
  if (!sym || !dladdr(sym, &info) || reinterpret_cast<uintptr_t>(info.dli_fbase) != base) return nullptr;
  return reinterpret_cast<PDLLMAIN>(sym);
}

HMODULE LoadData(const std::string& host, const struct stat& st, bool exports) {
  if (Module* m = FindByFile(st.st_dev, st.st_ino, false)) {
    ++m->refs;
    for (auto& [key, entry] : Loader().modules)
      if (entry.get() == m) return ToHandle(key);
  }
  if (Module* m = FindByFile(st.st_dev, st.st_ino, true)) {
    ++m->refs;
    m->exports = m->exports || exports;
    return ToHandle(reinterpret_cast<uintptr_t>(m) | 1);
  }
  auto m = std::make_unique<Module>();
  m->data = true;
  m->exports = exports;
  m->hostPath = host;
  m->windowsPath = ToWindowsPath(host);
  m->device = st.st_dev;
  m->inode = st.st_ino;
  m->refs = 1;
  // A data module's handle is its table record's address with the low bit set: never a
  // load base (those are page aligned), as Windows marks data modules.
  uintptr_t key = reinterpret_cast<uintptr_t>(m.get()) | 1;
  Loader().modules.emplace(key, std::move(m));
  return ToHandle(key);
}

void Unload(uintptr_t key) {
  auto it = Loader().modules.find(key);
  if (it == Loader().modules.end()) return;
  std::unique_ptr<Module> m = std::move(it->second);
  Loader().modules.erase(it);
  ForgetModuleResources(ToHandle(key));
  if (m->view) munmap(m->view, m->viewSize);
  if (m->dl) dlclose(m->dl);
}

#ifdef ZO_FUZZ_BUILD
}  // namespace
// Defined by the program of a fuzz target (libFuzzer calls it); absent from every other program.
extern "C" __attribute__((weak)) int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
namespace {
// libFuzzer keeps the coverage counters of every instrumented library it has seen and clears
// them before each input: a library unmapped by FreeLibrary would be written after its unload.
// In the fuzz build a fuzzing program keeps every library mapped (FreeLibrary still detaches
// it); the build's test programs unload as every other build does.
int DlopenKeepMappedFlag() { return LLVMFuzzerTestOneInput ? RTLD_NODELETE : 0; }
#else
int DlopenKeepMappedFlag() { return 0; }
#endif

// Counts one more load of the code module of that file; null when none is loaded. The caller
// holds the loader lock.
HMODULE AddRefLoadedCode(const struct stat& st) {
  for (auto& [key, m] : Loader().modules)
    if (m->device == st.st_dev && m->inode == st.st_ino && !m->data) {
      ++m->refs;
      return ToHandle(key);
    }
  return nullptr;
}

HMODULE LoadCode(const std::string& host, const struct stat& st) {
  if (HMODULE loaded = AddRefLoadedCode(st)) return loaded;
  void* dl = dlopen(host.c_str(), RTLD_NOW | RTLD_LOCAL | DlopenKeepMappedFlag());
  if (!dl) {
    const char* why = dlerror();
    LibraryDebug("LoadLibrary " + host + ": " + (why ? why : "dlopen failed"));
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  uintptr_t base = BaseOf(dl);
  if (auto it = Loader().modules.find(base); it != Loader().modules.end()) {
    // Another name of a file already loaded (a link, or a dependency registered earlier).
    dlclose(dl);
    ++it->second->refs;
    return ToHandle(base);
  }
  auto m = std::make_unique<Module>();
  m->dl = dl;
  m->hostPath = host;
  m->windowsPath = ToWindowsPath(host);
  m->device = st.st_dev;
  m->inode = st.st_ino;
  m->refs = 1;
  m->dllMain = FindDllMain(dl, base);
  PDLLMAIN dllMain = m->dllMain;
  Loader().modules.emplace(base, std::move(m));
  if (dllMain && !dllMain(ToHandle(base), DLL_PROCESS_ATTACH, nullptr)) {
    LibraryDebug("LoadLibrary " + host + ": DllMain refused DLL_PROCESS_ATTACH");
    dllMain(ToHandle(base), DLL_PROCESS_DETACH, nullptr);
    Unload(base);
    SetLastError(ERROR_DLL_INIT_FAILED);
    return nullptr;
  }
  return ToHandle(base);
}

// An export of a module loaded with DONT_RESOLVE_DLL_REFERENCES, found in its file's dynamic
// symbol table: the address of the symbol's bytes in a read-only view of the file. No code of
// the file has run or can run through that address (the view is not executable); callers
// use it to learn that the export is there. Null when the module answers no exports.
const void* DataModuleExport(Module& m, const char* name) {
  ElfFile elf;
  uint64_t offset = 0;
  if (!m.exports || elf.Open(m.hostPath) != ElfOpen::Ok || !elf.FindDynamicSymbol(name, &offset)) return nullptr;
  if (!m.view) m.view = elf.MapReadOnly(&m.viewSize);
  if (!m.view || offset >= m.viewSize) return nullptr;
  return static_cast<const uint8_t*>(m.view) + offset;
}

// Raises the count of the object mapped at base, entering it in the table when the dynamic
// loader mapped it without LoadLibrary (the program, the platform, a dependency).
bool AddRef(uintptr_t base) {
  if (auto it = Loader().modules.find(base); it != Loader().modules.end()) {
    ++it->second->refs;
    return true;
  }
  std::string path;
  if (!MappedObjectPath(base, &path)) return false;
  void* dl = base == ProgramBase() ? dlopen(nullptr, RTLD_NOW) : dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!dl) return false;
  auto m = std::make_unique<Module>();
  m->dl = dl;
  m->foreign = true;
  m->hostPath = path;
  m->windowsPath = ToWindowsPath(path);
  struct stat st;
  if (stat(path.c_str(), &st) == 0) {
    m->device = st.st_dev;
    m->inode = st.st_ino;
  }
  m->refs = 1;
  Loader().modules.emplace(base, std::move(m));
  return true;
}

// Copies text into out (size units with the terminator), cut as GetModuleFileName cuts it.
template <class Text, class Char>
DWORD CopyOutText(const Text& text, Char* out, DWORD size) {
  if (size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  if (text.size() >= size) {
    text.copy(out, size - 1);
    out[size - 1] = 0;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  text.copy(out, text.size());
  out[text.size()] = 0;
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(text.size());
}

// The Windows path GetModuleFileName answers; false for an unknown module.
bool ModuleFileName(HMODULE module, std::u16string* name) {
  std::lock_guard<std::recursive_mutex> g(Loader().lock);
  if (auto it = Loader().modules.find(ModuleKey(module)); module && it != Loader().modules.end()) {
    *name = it->second->windowsPath;
    return true;
  }
  std::string host;
  if (!ModuleHostPath(module, &host)) return false;
  *name = ToWindowsPath(host);
  return true;
}

std::u16string Widened(LPCSTR s) { return s ? Utf8ToUtf16(s) : std::u16string(); }

}  // namespace

void LibraryDebug(const std::string& text) {
  if (const char* d = std::getenv("ZO_DEBUG"); d && *d) std::fprintf(stderr, "%s\n", text.c_str());
}

bool ModuleHostPath(HMODULE module, std::string* hostPath) {
  uintptr_t key = module ? ModuleKey(module) : ProgramBase();
  std::lock_guard<std::recursive_mutex> g(Loader().lock);
  if (auto it = Loader().modules.find(key); it != Loader().modules.end()) {
    *hostPath = it->second->hostPath;
    return true;
  }
  return MappedObjectPath(key, hostPath);
}

}  // namespace plat

using plat::Loader;

extern "C" {

HMODULE WINAPI LoadLibraryExW(LPCWSTR fileName, HANDLE reserved, DWORD flags) {
  if (!fileName || !*fileName || reserved) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  struct stat st;
  std::string host = plat::FindLibraryFile(plat::WView(fileName), &st);
  if (host.empty()) {
    plat::ReportMissingLibrary(plat::WView(fileName));
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  constexpr DWORD kNoCode = DONT_RESOLVE_DLL_REFERENCES | LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE;
  {
    // The file of a module already loaded was checked when it was loaded: another load of it
    // only counts (a file replaced since is another file, and is checked).
    std::lock_guard<std::recursive_mutex> g(Loader().lock);
    if (!(flags & kNoCode)) {
      if (HMODULE loaded = plat::AddRefLoadedCode(st)) return loaded;
    } else if (plat::FindByFile(st.st_dev, st.st_ino, false) || plat::FindByFile(st.st_dev, st.st_ino, true)) {
      return plat::LoadData(host, st, (flags & DONT_RESOLVE_DLL_REFERENCES) != 0);
    }
  }
  plat::ElfFile elf;
  plat::ElfOpen opened = elf.Open(host);
  if (opened == plat::ElfOpen::NotFound) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  if (opened != plat::ElfOpen::Ok || !elf.IsLoadableLibrary()) {
    plat::LibraryDebug("LoadLibrary " + host + ": not a shared object for this machine");
    SetLastError(ERROR_BAD_EXE_FORMAT);
    return nullptr;
  }
  std::lock_guard<std::recursive_mutex> g(Loader().lock);
  return (flags & kNoCode) ? plat::LoadData(host, st, (flags & DONT_RESOLVE_DLL_REFERENCES) != 0)
                           : plat::LoadCode(host, st);
}

HMODULE WINAPI LoadLibraryW(LPCWSTR fileName) { return LoadLibraryExW(fileName, nullptr, 0); }

HMODULE WINAPI LoadLibraryExA(LPCSTR fileName, HANDLE reserved, DWORD flags) {
  std::u16string wide = plat::Widened(fileName);
  return LoadLibraryExW(fileName ? wide.c_str() : nullptr, reserved, flags);
}

HMODULE WINAPI LoadLibraryA(LPCSTR fileName) { return LoadLibraryExA(fileName, nullptr, 0); }

BOOL WINAPI FreeLibrary(HMODULE module) {
  std::lock_guard<std::recursive_mutex> g(Loader().lock);
  auto it = Loader().modules.find(plat::ModuleKey(module));
  if (!module || it == Loader().modules.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  plat::Module* m = it->second.get();
  if (--m->refs > 0) return TRUE;
  if (m->dllMain && !m->foreign) m->dllMain(module, DLL_PROCESS_DETACH, nullptr);
  // DllMain may have loaded the library again; unload only when nothing holds it.
  if (m->refs <= 0) plat::Unload(plat::ModuleKey(module));
  return TRUE;
}

FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR procName) {
  if (!procName || reinterpret_cast<uintptr_t>(procName) < 0x10000) {
    SetLastError(ERROR_PROC_NOT_FOUND);  // ordinals are not kept by our libraries
    return nullptr;
  }
  uintptr_t base = module ? plat::ModuleKey(module) : plat::ProgramBase();
  void* sym = nullptr;
  {
    std::lock_guard<std::recursive_mutex> g(Loader().lock);
    auto it = Loader().modules.find(base);
    if (it != Loader().modules.end()) {
      if (it->second->data) {
        const void* found = plat::DataModuleExport(*it->second, procName);
        if (!found) SetLastError(ERROR_PROC_NOT_FOUND);
        return reinterpret_cast<FARPROC>(const_cast<void*>(found));
      }
      sym = dlsym(it->second->dl, procName);
    } else {
      std::string path;
      if (!plat::MappedObjectPath(base, &path)) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
      }
      void* dl = base == plat::ProgramBase() ? dlopen(nullptr, RTLD_NOW) : dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
      if (dl) {
        sym = dlsym(dl, procName);
        dlclose(dl);
      }
    }
  }
  // dlsym also searches the library's dependencies; only the library's own exports count.
  Dl_info info;
  if (!sym || !dladdr(sym, &info) || reinterpret_cast<uintptr_t>(info.dli_fbase) != base) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(sym);
}

DWORD WINAPI GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size) {
  std::u16string name;
  if (!plat::ModuleFileName(module, &name)) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  if (!fileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return plat::CopyOutText(name, fileName, size);
}

DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size) {
  std::u16string name;
  if (!plat::ModuleFileName(module, &name)) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  if (!fileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return plat::CopyOutText(plat::Utf16ToUtf8(name), fileName, size);
}

HMODULE WINAPI GetModuleHandleW(LPCWSTR moduleName) {
  if (!moduleName) return reinterpret_cast<HMODULE>(plat::ProgramBase());
  std::u16string name(plat::WView(moduleName));
  bool isPath = name.find_first_of(u"\\/") != std::u16string::npos;
  std::string host = isPath ? plat::FindLibraryFile(name) : std::string();
  bool hasExtension = name.find(u'.') != std::u16string::npos;
  std::lock_guard<std::recursive_mutex> g(Loader().lock);
  for (auto& [key, m] : Loader().modules) {
    if (m->data) continue;
    bool match;
    if (isPath) {
      match = !host.empty() && host == m->hostPath;
    } else {
      std::u16string_view path = m->windowsPath;
      size_t sep = path.find_last_of(u"\\/");
      std::u16string_view file = sep == std::u16string_view::npos ? path : path.substr(sep + 1);
      match = plat::EqualNoCase(file, name) || (!hasExtension && plat::EqualNoCase(file, name + u".dll"));
    }
    if (match) return plat::ToHandle(key);
  }
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

HMODULE WINAPI GetModuleHandleA(LPCSTR moduleName) {
  if (!moduleName) return GetModuleHandleW(nullptr);
  std::u16string wide = plat::Widened(moduleName);
  return GetModuleHandleW(wide.c_str());
}

BOOL WINAPI GetModuleHandleExW(DWORD flags, LPCWSTR moduleName, HMODULE* module) {
  if (!module) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *module = nullptr;
  std::lock_guard<std::recursive_mutex> g(Loader().lock);
  uintptr_t base;
  if (flags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS) {
    Dl_info info;
    if (!moduleName || !dladdr(reinterpret_cast<const void*>(moduleName), &info) || !info.dli_fbase) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return FALSE;
    }
    base = reinterpret_cast<uintptr_t>(info.dli_fbase);
  } else {
    HMODULE found = GetModuleHandleW(moduleName);
    if (!found) return FALSE;
    base = plat::ModuleKey(found);
  }
  if (!(flags & GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT) && !plat::AddRef(base)) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return FALSE;
  }
  *module = plat::ToHandle(base);
  return TRUE;
}

}
