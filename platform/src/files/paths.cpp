#include "files/paths.h"

#include <dirent.h>
#include <unistd.h>
#include <cerrno>
#include <sys/stat.h>

#include <vector>

#include "platform/settings.h"
#include "strings/text.h"

namespace plat {
namespace {

bool IsSep(char c) { return c == '\\' || c == '/'; }

// The entry of dir whose name equals name without case, or name itself. knownMissing: the
// caller has found that name spelled as given is not there.
std::string MatchEntry(const std::string& dir, const std::string& name, bool knownMissing = false) {
  struct stat st;
  std::string exact = dir + "/" + name;
  if (!knownMissing && lstat(exact.c_str(), &st) == 0) return name;
  DIR* d = opendir(dir.empty() ? "/" : dir.c_str());
  if (!d) return name;
  std::string folded = FoldUtf8(name);
  std::string found = name;
  while (dirent* e = readdir(d)) {
    if (FoldUtf8(e->d_name) == folded) {
      found = e->d_name;
      break;
    }
  }
  closedir(d);
  return found;
}

// Appends the components of rest to base, matching existing names without case unless
// matchCase. ".." never climbs above the first floor characters of base (the drive's root
// folder).
std::string Resolve(std::string base, size_t floor, std::string_view rest, bool matchCase = false) {
  // Most paths name existing entries with their own spelling: when the path spelled as given
  // exists, every folder on the way does too and each would keep its name, so one lstat
  // answers instead of one per component.
  if (!matchCase) {
    std::string exact = Resolve(base, floor, rest, true);
    struct stat st;
    if (lstat(exact.c_str(), &st) == 0) return exact;
    // Mostly only the last name is spelled otherwise (a module named in other case than its
    // file): when its folder exists as spelled, that folder is the only one to search.
    size_t end = rest.size();
    while (end > 0 && IsSep(rest[end - 1])) --end;
    size_t start = end;
    while (start > 0 && !IsSep(rest[start - 1])) --start;
    const std::string last(rest.substr(start, end - start));
    if (!last.empty() && last != "." && last != "..") {
      const std::string folder = Resolve(base, floor, rest.substr(0, start), true);
      if (stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        const std::string dir = folder == "/" ? std::string() : folder;
        return dir + "/" + MatchEntry(dir, last, true);
      }
    }
  }
  size_t i = 0;
  while (i < rest.size()) {
    while (i < rest.size() && IsSep(rest[i])) ++i;
    size_t j = i;
    while (j < rest.size() && !IsSep(rest[j])) ++j;
    if (j > i) {
      std::string part(rest.substr(i, j - i));
      if (part == ".") {
      } else if (part == "..") {
        auto slash = base.rfind('/');
        if (slash != std::string::npos && slash >= floor) base.erase(slash);
      } else {
        std::string entry = matchCase ? part : MatchEntry(base, part);
        base += '/';
        base += entry;
      }
    }
    i = j;
  }
  return base.empty() ? "/" : base;
}

bool Below(const std::string& path, const std::string& folder) {
  return path.compare(0, folder.size(), folder) == 0 && (path.size() == folder.size() || path[folder.size()] == '/');
}

}  // namespace

std::string ToHostPath(std::string_view p) {
  if (!p.empty() && p[0] == '/') return std::string(p);
  std::string root = platform::WindowsRoot();
  if (p.size() >= 2 && p[1] == ':') {
    char drive = static_cast<char>(p[0] | 0x20);
    if (drive == 'z') return Resolve("", 0, p.substr(2));
    std::string base = drive == 'c' ? root : root + "/drive_" + drive;
    return Resolve(base, base.size(), p.substr(2));
  }
  if (p.size() >= 2 && IsSep(p[0]) && IsSep(p[1])) return Resolve(root + "/UNC", root.size() + 4, p.substr(2));
  if (!p.empty() && IsSep(p[0])) return Resolve(root, root.size(), p);
  char cwd[4096];
  std::string base = getcwd(cwd, sizeof cwd) ? cwd : "/";
  return Resolve(base, Below(base, root) ? root.size() : 0, p);
}

std::string ToHostPath(std::u16string_view p) { return ToHostPath(Utf16ToUtf8(p)); }

std::u16string ToWindowsPath(const std::string& host) {
  std::string root = platform::WindowsRoot();
  bool inRoot = Below(host, root);
  std::string rest = inRoot ? host.substr(root.size()) : host;
  for (auto& c : rest)
    if (c == '/') c = '\\';
  if (host.empty() || host[0] != '/') return Utf8ToUtf16(rest);
  std::u16string windows = inRoot ? u"C:" : u"Z:";
  windows += rest.empty() ? u"\\" : Utf8ToUtf16(rest);
  return windows;
}

std::u16string WindowsDirectory() { return u"C:\\Windows"; }
std::u16string SystemDirectory() { return u"C:\\Windows\\System32"; }
std::u16string DriverDirectory() { return u"C:\\Windows\\System32\\spool\\drivers\\x64\\3"; }

bool MakeHostDirectories(const std::string& path) {
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      std::string part = path.substr(0, i);
      if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
  }
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace plat
