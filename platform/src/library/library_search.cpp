#include <dlfcn.h>
#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "files/paths.h"
#include "library/modules.h"
#include "strings/text.h"
#include "win/library.h"

namespace plat {
namespace {

struct SearchSettings {
  std::mutex lock;
  std::u16string dllDirectory;  // as SetDllDirectory received it
};

SearchSettings& Settings() {
  static SearchSettings* s = new SearchSettings;
  return *s;
}

// Whether path names a regular file (links followed); st receives its state.
bool IsRegularFile(const std::string& path, struct stat* st) {
  return stat(path.c_str(), st) == 0 && S_ISREG(st->st_mode);
}

// The regular file of dir whose name equals name without case; empty when none.
std::string FindInFolder(const std::string& dir, const std::string& name, struct stat* st) {
  if (dir.empty()) return {};
  if (IsRegularFile(dir + "/" + name, st)) return dir + "/" + name;
  DIR* d = opendir(dir.c_str());
  if (!d) return {};
  std::string folded = FoldUtf8(name), found;
  while (dirent* e = readdir(d)) {
    if (FoldUtf8(e->d_name) == folded && IsRegularFile(dir + "/" + e->d_name, st)) {
      found = dir + "/" + e->d_name;
      break;
    }
  }
  closedir(d);
  return found;
}

// Windows appends ".dll" to a name whose last component has no extension; a trailing dot
// means "no extension" and is dropped.
std::u16string WithDefaultExtension(std::u16string name) {
  if (!name.empty() && name.back() == u'.') {
    name.pop_back();
    return name;
  }
  size_t sep = name.find_last_of(u"\\/");
  size_t start = sep == std::u16string::npos ? 0 : sep + 1;
  if (name.find(u'.', start) == std::u16string::npos) name += u".dll";
  return name;
}

// The stand-ins of Windows system libraries that the platform builds into its system folder.
struct SystemLibrary {
  const char* name;
  bool needed;  // every Windows has it; false: only some editions do, and callers do without
};
constexpr SystemLibrary kSystemLibraries[] = {{"BCrypt.dll", true}, {"ClusApi.dll", false}, {"ICMP.DLL", false},
                                             {"NtDll.Dll", false}};

const SystemLibrary* FindSystemLibrary(const std::string& file) {
  for (const SystemLibrary& s : kSystemLibraries)
    if (FoldUtf8(s.name) == FoldUtf8(file)) return &s;
  return nullptr;
}

}  // namespace

// The folder of the system libraries that come with the platform (stand-ins of Windows
// system libraries): "system" beside the platform library itself.
std::string PlatformSystemFolder() {
  static const std::string folder = [] {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&PlatformSystemFolder), &info) || !info.dli_fname) return std::string();
    std::string path = info.dli_fname;
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash) + "/system";
  }();
  return folder;
}

std::string FindLibraryFile(std::u16string_view given, struct stat* found) {
  struct stat unused;
  struct stat* st = found ? found : &unused;
  if (given.empty()) return {};
  std::u16string name = WithDefaultExtension(std::u16string(given));
  bool isPath = name.find_first_of(u"\\/") != std::u16string::npos || (name.size() >= 2 && name[1] == u':');
  if (isPath) {
    std::string host = ToHostPath(name);
    if (IsRegularFile(host, st)) return host;
    // The platform's system libraries stand in the system directory for Windows code that
    // names them by their full path there.
    const size_t sep = name.find_last_of(u"\\/");
    if (sep == std::u16string::npos) return {};
    const std::string folder = Utf16ToUtf8(name.substr(0, sep)), file = Utf16ToUtf8(name.substr(sep + 1));
    if (!FindSystemLibrary(file) || FoldUtf8(folder) != FoldUtf8(Utf16ToUtf8(SystemDirectory()))) return {};
    return FindInFolder(PlatformSystemFolder(), file, st);
  }
  std::string file = Utf16ToUtf8(name);
  std::u16string dllDirectory;
  {
    std::lock_guard<std::mutex> g(Settings().lock);
    dllDirectory = Settings().dllDirectory;
  }
  std::string folders[5];
  if (!dllDirectory.empty()) folders[0] = ToHostPath(dllDirectory);
  if (const char* env = std::getenv("ZO_DLL_DIR"); env && *env) folders[1] = ToHostPath(std::string_view(env));
  folders[2] = ToHostPath(DriverDirectory());
  folders[3] = ToHostPath(SystemDirectory());
  folders[4] = PlatformSystemFolder();
  for (const std::string& folder : folders)
    if (std::string path = FindInFolder(folder, file, st); !path.empty()) return path;
  return {};
}

void ReportMissingLibrary(std::u16string_view given) {
  std::u16string name = WithDefaultExtension(std::u16string(given));
  size_t sep = name.find_last_of(u"\\/");
  const std::string file = Utf16ToUtf8(sep == std::u16string::npos ? name : name.substr(sep + 1));
  const SystemLibrary* system = FindSystemLibrary(file);
  if (!system) {
    LibraryDebug("LoadLibrary " + Utf16ToUtf8(given) + ": not found");
    return;
  }
  if (!system->needed) return;
  static std::mutex lock;
  static std::vector<std::string>* reported = new std::vector<std::string>;
  std::lock_guard<std::mutex> g(lock);
  for (const std::string& r : *reported)
    if (r == system->name) return;
  reported->push_back(system->name);
  std::fprintf(stderr, "platform: the system library %s is missing from %s: the platform is not completely built\n",
               system->name, PlatformSystemFolder().c_str());
}

}  // namespace plat

extern "C" {

BOOL WINAPI SetDllDirectoryW(LPCWSTR pathName) {
  std::lock_guard<std::mutex> g(plat::Settings().lock);
  plat::Settings().dllDirectory = pathName ? std::u16string(plat::WView(pathName)) : std::u16string();
  return TRUE;
}

BOOL WINAPI SetDllDirectoryA(LPCSTR pathName) {
  if (!pathName) return SetDllDirectoryW(nullptr);
  std::u16string wide = plat::Utf8ToUtf16(pathName);
  return SetDllDirectoryW(wide.c_str());
}

}
