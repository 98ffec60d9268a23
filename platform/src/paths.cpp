/*
 * Maps Windows paths to host paths and back, and creates host directories. ToHostPath picks a base
 * from the form of the path: the Windows root for drive C, directories below it for other drives
 * and UNC names, or the working directory. Resolve then adds one component at a time, and
 * MatchEntry gives each the spelling found on disk, so the answer depends on what exists at that
 * moment. A component that is not found keeps the caller's spelling, so files still to be created
 * can be named.
 */
#include "paths.h"

#include <dirent.h>
#include <unistd.h>
#include <cerrno>
#include <sys/stat.h>

#include <vector>

#include "platform/settings.h"
#include "text.h"

namespace plat {
namespace {

bool IsSep(char c) { return c == '\\' || c == '/'; }

// The entry of dir whose name equals name without case, or name itself.
std::string MatchEntry(const std::string& dir, const std::string& name) {
  struct stat st;
  std::string exact = dir + "/" + name;
  // An exact match wins and spares the directory scan. lstat also accepts a link whose target is
  // missing.
  if (lstat(exact.c_str(), &st) == 0) return name;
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

std::string Resolve(std::string base, std::string_view rest) {
  size_t i = 0;
  while (i < rest.size()) {
    while (i < rest.size() && IsSep(rest[i])) ++i;
    size_t j = i;
    while (j < rest.size() && !IsSep(rest[j])) ++j;
    if (j > i) {
      std::string part(rest.substr(i, j - i));
      if (part == ".") {
      } else if (part == "..") {
        // Drops the last component as text, so "/r/a" becomes "/r"; a slash at position 0 is kept.
        auto slash = base.rfind('/');
        if (slash != std::string::npos && slash > 0) base.erase(slash);
      } else {
        base += "/" + MatchEntry(base, part);
      }
    }
    i = j;
  }
  return base;
}

}  // namespace

std::string ToHostPath(std::string_view p) {
  if (!p.empty() && p[0] == '/') return std::string(p);
  std::string root = platform::WindowsRoot();
  if (p.size() >= 2 && p[1] == ':') {
    // Setting bit 0x20 turns a capital letter into a small one: 'D' gives "/drive_d".
    char drive = static_cast<char>(p[0] | 0x20);
    std::string base = drive == 'c' ? root : root + "/drive_" + drive;
    return Resolve(base, p.substr(2));
  }
  // Must come before the next test, which a double separator would pass as well.
  if (p.size() >= 2 && IsSep(p[0]) && IsSep(p[1])) return Resolve(root + "/UNC", p.substr(2));
  if (!p.empty() && IsSep(p[0])) return Resolve(root, p);
  char cwd[4096];
  std::string base = getcwd(cwd, sizeof cwd) ? cwd : ".";
  return Resolve(base, p);
}

std::string ToHostPath(std::u16string_view p) { return ToHostPath(Utf16ToUtf8(p)); }

std::u16string ToWindowsPath(const std::string& host) {
  std::string root = platform::WindowsRoot();
  // The character after the root must be a slash, so that "/win2/a" does not count as lying below
  // "/win".
  if (host.compare(0, root.size(), root) == 0 && (host.size() == root.size() || host[root.size()] == '/')) {
    std::string rest = host.substr(root.size());
    for (auto& c : rest)
      if (c == '/') c = '\\';
    if (rest.empty()) rest = "\\";
    return u"C:" + Utf8ToUtf16(rest);
  }
  return Utf8ToUtf16(host);
}

std::u16string WindowsDirectory() { return u"C:\\Windows"; }
std::u16string SystemDirectory() { return u"C:\\Windows\\System32"; }
std::u16string DriverDirectory() { return u"C:\\Windows\\System32\\spool\\drivers\\x64\\3"; }

bool MakeHostDirectories(const std::string& path) {
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      std::string part = path.substr(0, i);
      // "/a/b" makes "/a", then "/a/b". EEXIST is also given for a plain file, so the stat at the
      // end checks for a directory.
      if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
  }
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace plat
