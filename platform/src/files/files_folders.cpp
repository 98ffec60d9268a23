/*
 * Makes Windows path text absolute and answers the current, temporary, system and searched paths.
 * FullPath is the core: it works on the text and the current directory without asking whether the
 * result exists, and the full-name and search calls build on it. The current directory is the host
 * process's own, so a change by SetCurrentDirectoryW affects relative paths in all threads. Path
 * results leave through plat::CopyOut, after conversion to ANSI in the A functions.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "files/files_internal.h"
#include "files/paths.h"
#include "platform/settings.h"
#include "strings/text.h"

namespace {

bool IsSep(char16_t c) { return c == u'\\' || c == u'/'; }

// Doubles the buffer while getcwd finds it too small. Another failure gives an empty text, and
// GetCurrentDirectoryW and GetCurrentDirectoryA then read the reason from errno.
std::u16string CurrentDirectory() {
  std::vector<char> buffer(4096);
  while (!getcwd(buffer.data(), buffer.size())) {
    if (errno != ERANGE) return std::u16string();
    buffer.resize(buffer.size() * 2);
  }
  return plat::ToWindowsPath(buffer.data());
}

// Windows path text made absolute: joined to the current directory when relative, '/' as
// '\', "." and ".." folded (never above the drive's root), trailing dots and spaces of the
// last name dropped. Empty when the text is empty.
std::u16string FullPath(std::u16string_view text) {
  if (text.empty()) return std::u16string();
  std::u16string s;
  // Text that begins with '/' is taken as a host path. This has to be settled before the
  // separators are changed, since afterwards it would look like a path that begins with '\'.
  if (text[0] == u'/') s = plat::ToWindowsPath(plat::Utf16ToUtf8(text));
  else s = std::u16string(text);
  for (auto& c : s)
    if (c == u'/') c = u'\\';

  std::u16string prefix, rest;
  if (s.size() >= 2 && s[0] == u'\\' && s[1] == u'\\') {
    // Server and share together form the prefix, which ".." cannot remove:
    // "\\server\share\a\..\..\b" becomes "\\server\share\b".
    size_t server = s.find(u'\\', 2);
    size_t share = server == std::u16string::npos ? server : s.find(u'\\', server + 1);
    prefix = s.substr(0, share);
    rest = share == std::u16string::npos ? u"" : s.substr(share);
  } else if (s.size() >= 2 && s[1] == u':') {
    prefix = s.substr(0, 2);
    rest = s.substr(2);
    std::u16string cwd = CurrentDirectory();
    // A drive without a separator after it is relative to that drive. With "C:\work" as current
    // directory "C:a" becomes "C:\work\a"; "D:a" starts at the root of its drive and becomes
    // "D:\a".
    if (rest.empty() || !IsSep(rest[0])) {
      bool sameDrive = cwd.size() >= 2 && plat::FoldChar(cwd[0]) == plat::FoldChar(s[0]);
      std::u16string base = sameDrive ? cwd.substr(2) : u"\\";
      rest = rest.empty() ? base : base + u"\\" + rest;
    }
  } else {
    std::u16string cwd = CurrentDirectory();
    prefix = cwd.substr(0, 2);
    // Text that begins with '\' keeps just the current drive; other text is joined to the whole
    // current directory.
    rest = IsSep(s[0]) ? s : cwd.substr(2) + u"\\" + s;
  }

  std::vector<std::u16string> names;
  size_t i = 0;
  // Doubled separators yield empty names, which are dropped like ".". A ".." removes the name
  // before it and does nothing at the root, so "\a\b\..\c" leaves a and c.
  while (i < rest.size()) {
    size_t j = rest.find(u'\\', i);
    if (j == std::u16string::npos) j = rest.size();
    std::u16string name = rest.substr(i, j - i);
    if (name == u"..") {
      if (!names.empty()) names.pop_back();
    } else if (!name.empty() && name != u".") {
      names.push_back(std::move(name));
    }
    i = j + 1;
  }
  // A separator at the end is kept and also protects the last name from trimming. Without one
  // "C:\a. " becomes "C:\a", and a last name made only of dots or spaces disappears.
  bool trailingSep = !rest.empty() && rest.back() == u'\\';
  if (!trailingSep && !names.empty()) {
    std::u16string& last = names.back();
    while (!last.empty() && (last.back() == u'.' || last.back() == u' ')) last.pop_back();
    if (last.empty()) names.pop_back();
  }
  std::u16string out = prefix;
  for (const auto& name : names) out += u"\\" + name;
  // With no names left the prefix needs its separator, because "C:" alone means the current
  // directory of that drive and not its root.
  if (names.empty() || trailingSep) out += u"\\";
  return out;
}

// Answers like the buffer calls and points *filePart at the last name in buffer.
template <class C>
DWORD CopyPathOut(const std::basic_string<C>& text, DWORD size, C* buffer, C** filePart) {
  DWORD n = plat::CopyOut(text, buffer, size);
  // A result equal to the text's length means the text was copied. Otherwise the result is the
  // size needed, and *filePart is left alone because buffer does not hold the path.
  if (filePart && n == text.size()) {
    // In "C:\a\b.txt" the last separator is at 4 and the pointer goes to buffer + 5. A path that
    // ends in a separator has no last name and gives null.
    size_t sep = text.find_last_of(static_cast<C>('\\'));
    *filePart = (sep == text.size() - 1) ? nullptr : buffer + (sep == std::basic_string<C>::npos ? 0 : sep + 1);
  }
  return n;
}

std::u16string TempFolder() {
  std::u16string text;
  // ZO_TEMP, when set and not empty, replaces the folder in the user's profile. It may be
  // relative, since FullPath completes it.
  if (const char* env = std::getenv("ZO_TEMP"); env && *env) {
    text = FullPath(plat::Utf8ToUtf16(env));
  } else {
    text = u"C:\\Users\\" + platform::CurrentUser() + u"\\AppData\\Local\\Temp\\";
  }
  // FullPath gives at least a separator for text that is not empty, so back() has a character to
  // read.
  if (text.back() != u'\\') text += u'\\';
  // A temporary folder made here is its user's alone: temporary files hold documents.
  std::string host = plat::ToHostPath(text);
  while (host.size() > 1 && host.back() == '/') host.pop_back();
  struct stat st;
  // A folder that is already there is used as it is, with its permissions unchanged.
  if (stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return text;
  // Tries the last folder first and makes the parents only if they are missing.
  // MakeHostDirectories gets just the parent path, so that the last folder is created here with
  // mode 0700. The path is answered even if this fails.
  if (mkdir(host.c_str(), 0700) != 0 && errno == ENOENT) {
    plat::MakeHostDirectories(host.substr(0, host.rfind('/')));
    mkdir(host.c_str(), 0700);
  }
  return text;
}

// Upper-case digits without leading zeros; the loop runs at least once, so 0 gives "0".
std::u16string Hex(unsigned value) {
  static const char16_t digits[] = u"0123456789ABCDEF";
  std::u16string out;
  do {
    out.insert(out.begin(), digits[value & 0xF]);
    value >>= 4;
  } while (value);
  return out;
}

// Candidate numbers for temporary names: a process-wide sequence, so that threads try
// different names; the start differs between processes.
unsigned NextTempNumber() {
  // A function-local static is initialised once, on the first call, even when threads race for it.
  static std::atomic<unsigned> next{static_cast<unsigned>(getpid()) * 2654435761u +
                                    static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())};
  // The result lies between 1 and 0xFFFF: 0xFFFE gives 0xFFFF and 0xFFFF gives 1. Zero must not
  // occur, because TempFileName returns it for failure.
  return next.fetch_add(1) % 0xFFFF + 1;
}

// Returns the number used in the name, or 0 with the last error set when a step fails.
UINT TempFileName(std::u16string_view path, std::u16string_view prefix, UINT unique, std::u16string* out) {
  std::string hostFolder = plat::ToHostPath(path);
  struct stat st;
  if (stat(hostFolder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_DIRECTORY);
    return 0;
  }
  std::u16string base(path);
  if (base.empty() || !IsSep(base.back())) base += u'\\';
  base += prefix.substr(0, 3);
  // Reserves four hex digits and ".tmp", and the >= leaves room for the terminator. With MAX_PATH
  // at 260 a base of 251 characters passes, for a name of up to 259, and one of 252 fails.
  if (base.size() + 4 + 4 >= MAX_PATH) {
    SetLastError(ERROR_BUFFER_OVERFLOW);
    return 0;
  }
  if (unique) {
    // A number from the caller only shapes the name: no file is made or looked for. Its low 16
    // bits count, so 0x12345 gives "2345.tmp".
    unique &= 0xFFFF;
    *out = base + Hex(unique) + u".tmp";
    return unique;
  }
  std::string hostPrefix = hostFolder + "/" + plat::Utf16ToUtf8(prefix.substr(0, 3));
  // Makes as many attempts as there are numbers. Only a name already taken leads to another try;
  // other errors end the search at once.
  for (unsigned attempt = 0; attempt < 0xFFFF; ++attempt) {
    unsigned number = NextTempNumber();
    std::u16string hex = Hex(number);
    std::string host = hostPrefix + plat::Utf16ToUtf8(hex) + ".tmp";
    // O_EXCL makes the test for an existing file and the creation one step, so two processes
    // cannot both get the same name. The file stays on disk to hold the name, readable by its
    // owner alone.
    int fd = open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) {
      plat::SetPathError(errno, host);
      return 0;
    }
    struct stat made;
    // fstat on the open descriptor describes the file just made, even if its path has changed
    // hands since.
    if (fstat(fd, &made) == 0) plat::NoteNewTemporaryFile(host, made);
    close(fd);
    *out = base + hex + u".tmp";
    return number;
  }
  SetLastError(ERROR_FILE_EXISTS);
  return 0;
}

// Creates the folder before answering its path, so a caller can write there at once. The type of
// the buffer picks this overload or the ANSI one.
UINT FolderOut(const std::u16string& windowsPath, LPWSTR buffer, UINT size) {
  plat::MakeHostDirectories(plat::ToHostPath(windowsPath));
  return plat::CopyOut(windowsPath, buffer, size);
}

UINT FolderOut(const std::u16string& windowsPath, LPSTR buffer, UINT size) {
  plat::MakeHostDirectories(plat::ToHostPath(windowsPath));
  return plat::CopyOut(plat::WideToAnsi(windowsPath), buffer, size);
}

}  // namespace

extern "C" {

DWORD WINAPI GetTempPathW(DWORD size, LPWSTR buffer) { return plat::CopyOut(TempFolder(), buffer, size); }

DWORD WINAPI GetTempPathA(DWORD size, LPSTR buffer) {
  return plat::CopyOut(plat::WideToAnsi(TempFolder()), buffer, size);
}

UINT WINAPI GetTempFileNameW(LPCWSTR path, LPCWSTR prefix, UINT unique, LPWSTR tempFileName) {
  if (!path || !tempFileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string name;
  UINT used = TempFileName(plat::WView(path), plat::WView(prefix), unique, &name);
  // The length check in TempFileName has made sure that the name and its terminator fit in
  // MAX_PATH characters. On failure the caller's buffer is not touched.
  if (used) plat::CopyOut(name, tempFileName, MAX_PATH);
  return used;
}

UINT WINAPI GetTempFileNameA(LPCSTR path, LPCSTR prefix, UINT unique, LPSTR tempFileName) {
  if (!path || !tempFileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string name;
  UINT used = TempFileName(plat::AnsiToWide(path), plat::AnsiToWide(prefix), unique, &name);
  if (used) plat::CopyOut(plat::WideToAnsi(name), tempFileName, MAX_PATH);
  return used;
}

UINT WINAPI GetWindowsDirectoryW(LPWSTR buffer, UINT size) { return FolderOut(plat::WindowsDirectory(), buffer, size); }
UINT WINAPI GetWindowsDirectoryA(LPSTR buffer, UINT size) { return FolderOut(plat::WindowsDirectory(), buffer, size); }
UINT WINAPI GetSystemDirectoryW(LPWSTR buffer, UINT size) { return FolderOut(plat::SystemDirectory(), buffer, size); }
UINT WINAPI GetSystemDirectoryA(LPSTR buffer, UINT size) { return FolderOut(plat::SystemDirectory(), buffer, size); }
UINT WINAPI GetSystemWindowsDirectoryW(LPWSTR buffer, UINT size) {
  return FolderOut(plat::WindowsDirectory(), buffer, size);
}

DWORD WINAPI GetCurrentDirectoryW(DWORD size, LPWSTR buffer) {
  std::u16string cwd = CurrentDirectory();
  if (cwd.empty()) {
    SetLastError(plat::ErrnoToError(errno));
    return 0;
  }
  return plat::CopyOut(cwd, buffer, size);
}

DWORD WINAPI GetCurrentDirectoryA(DWORD size, LPSTR buffer) {
  std::u16string cwd = CurrentDirectory();
  if (cwd.empty()) {
    SetLastError(plat::ErrnoToError(errno));
    return 0;
  }
  return plat::CopyOut(plat::WideToAnsi(cwd), buffer, size);
}

BOOL WINAPI SetCurrentDirectoryW(LPCWSTR pathName) {
  if (!pathName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::u16string_view text = plat::WView(pathName);
  if (!plat::CheckPathText(text)) return FALSE;
  std::string host = plat::ToHostPath(text);
  struct stat st;
  // Looking first lets a path that names a file be reported as ERROR_DIRECTORY, apart from a path
  // that is missing.
  if (stat(host.c_str(), &st) != 0) {
    plat::SetPathError(errno, host);
    return FALSE;
  }
  if (!S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_DIRECTORY);
    return FALSE;
  }
  if (chdir(host.c_str()) != 0) {
    plat::SetPathError(errno, host);
    return FALSE;
  }
  return TRUE;
}

BOOL WINAPI SetCurrentDirectoryA(LPCSTR pathName) { return SetCurrentDirectoryW(plat::WideArg(pathName).get()); }

DWORD WINAPI GetFullPathNameW(LPCWSTR fileName, DWORD size, LPWSTR buffer, LPWSTR* filePart) {
  std::u16string full = fileName ? FullPath(plat::WView(fileName)) : std::u16string();
  // FullPath is empty just for empty text, so the two errors separate an empty name from a null
  // pointer.
  if (full.empty()) {
    SetLastError(fileName ? ERROR_INVALID_NAME : ERROR_INVALID_PARAMETER);
    return 0;
  }
  return CopyPathOut(full, size, buffer, filePart);
}

DWORD WINAPI GetFullPathNameA(LPCSTR fileName, DWORD size, LPSTR buffer, LPSTR* filePart) {
  std::u16string full = fileName ? FullPath(plat::AnsiToWide(fileName)) : std::u16string();
  if (full.empty()) {
    SetLastError(fileName ? ERROR_INVALID_NAME : ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Converted before the copy, so that the length and the last-name pointer count ANSI bytes and
  // not UTF-16 units.
  return CopyPathOut(plat::WideToAnsi(full), size, buffer, filePart);
}

DWORD WINAPI SearchPathW(LPCWSTR path, LPCWSTR fileName, LPCWSTR extension, DWORD size, LPWSTR buffer,
                         LPWSTR* filePart) {
  if (!fileName || !*fileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string name(plat::WView(fileName));
  size_t sep = name.find_last_of(u"\\/:");
  size_t lastName = sep == std::u16string::npos ? 0 : sep + 1;
  // Looks for a dot in the last name only: "v1.2\tool" with ".exe" becomes "v1.2\tool.exe", while
  // "tool.bin" stays as it is.
  if (extension && name.find(u'.', lastName) == std::u16string::npos) name += plat::WView(extension);

  std::vector<std::u16string> candidates;
  // A name with a separator or a drive is looked up in one place and the folder list is ignored.
  if (sep != std::u16string::npos) {
    candidates.push_back(FullPath(name));
  } else {
    std::vector<std::u16string> folders;
    if (path) {
      std::u16string_view list = plat::WView(path);
      size_t i = 0;
      // Empty pieces are skipped, so "a;;b" gives two folders and an empty path gives none. The
      // loop ends because i becomes size + 1 after the last piece.
      while (i <= list.size()) {
        size_t j = list.find(u';', i);
        if (j == std::u16string_view::npos) j = list.size();
        if (j > i) folders.emplace_back(list.substr(i, j - i));
        i = j + 1;
      }
    } else {
      // Without a path the order is current directory, system folder, Windows folder; the first
      // hit wins.
      folders = {CurrentDirectory(), plat::SystemDirectory(), plat::WindowsDirectory()};
    }
    for (const auto& folder : folders) candidates.push_back(FullPath(folder + u"\\" + name));
  }
  for (const auto& candidate : candidates) {
    struct stat st;
    // Folders with the right name are passed over, so the search goes on to a file further down
    // the list.
    if (!candidate.empty() && stat(plat::ToHostPath(candidate).c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
      return CopyPathOut(candidate, size, buffer, filePart);
  }
  SetLastError(ERROR_FILE_NOT_FOUND);
  return 0;
}

}  // extern "C"
