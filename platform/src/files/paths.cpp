#include "files/paths.h"

#include <dirent.h>
#include <unistd.h>
#include <cerrno>
#include <sys/stat.h>
#include <time.h>

#include <atomic>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/pathlookups.h"
#include "platform/settings.h"
#include "strings/text.h"

namespace plat {
namespace {

bool IsSep(char c) { return c == '\\' || c == '/'; }

std::atomic<uint64_t> g_folderScans{0};

// The entry of dir whose name equals name without case, or name itself. knownMissing: the
// caller has found that name spelled as given is not there.
std::string MatchEntry(const std::string& dir, const std::string& name, bool knownMissing = false) {
  struct stat st;
  std::string exact = dir + "/" + name;
  if (!knownMissing && lstat(exact.c_str(), &st) == 0) return name;
  DIR* d = opendir(dir.empty() ? "/" : dir.c_str());
  if (!d) return name;
  g_folderScans.fetch_add(1, std::memory_order_relaxed);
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

// Paths whose last name their folder holds in other case than asked (or not at all), kept
// for the process with their answers: a module named in other case than its file is looked up
// again at every load, and each lookup would read the whole folder. An answer holds while the
// folder is the same one with the same change time (every entry added, removed or renamed
// sets it, and no program can set it back). A folder changed less than kSettledSeconds before
// it was read is not kept: a change within the file system's timestamp granularity of the read
// could leave the same change time.
constexpr time_t kSettledSeconds = 1;
constexpr size_t kMaxKeptMatches = 256;

struct KeptMatch {
  std::string folder;
  dev_t device = 0;
  ino_t inode = 0;
  timespec changed{};
  std::string answer;
};

struct KeptMatches {
  std::mutex lock;
  std::unordered_map<std::string, KeptMatch> byPath;  // by the path as spelled
};

KeptMatches& Matches() {
  static KeptMatches* kept = new KeptMatches;  // lives to the end of the process
  return *kept;
}

bool SameChange(const struct stat& st, const KeptMatch& m) {
  return st.st_dev == m.device && st.st_ino == m.inode && st.st_ctim.tv_sec == m.changed.tv_sec &&
         st.st_ctim.tv_nsec == m.changed.tv_nsec;
}

// The kept answer for the path spelled so, when its folder is unchanged since.
bool KeptAnswer(const std::string& spelled, std::string* answer) {
  KeptMatch m;
  {
    KeptMatches& kept = Matches();
    std::lock_guard<std::mutex> g(kept.lock);
    auto it = kept.byPath.find(spelled);
    if (it == kept.byPath.end()) return false;
    m = it->second;
  }
  struct stat st;
  if (stat(m.folder.c_str(), &st) != 0 || !SameChange(st, m)) return false;
  *answer = std::move(m.answer);
  return true;
}

// Keeps the answer for the path spelled so, found in the folder whose state was st.
void KeepAnswer(const std::string& spelled, const std::string& folder, const struct stat& st,
                const std::string& answer) {
  timespec now{};
  if (clock_gettime(CLOCK_REALTIME, &now) != 0 || st.st_ctim.tv_sec + kSettledSeconds >= now.tv_sec) return;
  KeptMatches& kept = Matches();
  std::lock_guard<std::mutex> g(kept.lock);
  if (kept.byPath.size() >= kMaxKeptMatches) kept.byPath.clear();
  kept.byPath[spelled] = KeptMatch{folder, st.st_dev, st.st_ino, st.st_ctim, answer};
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
    std::string kept;
    if (KeptAnswer(exact, &kept)) return kept;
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
        std::string answer = dir + "/" + MatchEntry(dir, last, true);
        KeepAnswer(exact, folder, st, answer);
        return answer;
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

bool MakeHostDirectories(const std::string& path, mode_t mode) {
  // Mostly the folder is there already: one look instead of a failed mkdir per folder on the way.
  struct stat st;
  if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      std::string part = path.substr(0, i);
      if (mkdir(part.c_str(), mode) != 0 && errno != EEXIST) return false;
    }
  }
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace plat

namespace platform {

uint64_t FolderScanCount() { return plat::g_folderScans.load(std::memory_order_relaxed); }

}  // namespace platform
