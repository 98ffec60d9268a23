/*
 * Serves a Windows file search from a list of names taken once, at its start. FindFirstFileW
 * splits its argument into folder and pattern, keeps the entries that Pattern accepts, sorts them
 * and hands out the first; FindNextFileW goes on from the index kept behind the handle. FillNext
 * looks a name up on disk when it is handed out, so sizes and times are current while the set of
 * names stays fixed. The A functions call the W ones and convert the filled structure.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

#include "files/files_internal.h"
#include "files/paths.h"
#include "platform/settings.h"
#include "strings/text.h"

namespace {

// A search pattern in the form Windows matches names with: '*' before a '.' stops at the
// name's last dot, '?' also matches nothing at a dot or the end of the name, and a '.'
// before a wildcard or at the end also matches the end of a name without a dot. So "*.*"
// matches every name, "*." the names without a dot, "VZ??QX64.dll" "VZPSQX64.dll".
class Pattern {
 public:
  // Turns the text into tokens, looking one character ahead to choose the kind. "*.*" becomes
  // kDosStar, kDosDot, kStar, while in "*.txt" the dot stays a literal because 't' follows it. The
  // characters '<', '>' and '"' select the DOS kinds directly.
  explicit Pattern(std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
      char16_t c = text[i];
      char16_t next = i + 1 < text.size() ? text[i + 1] : 0;
      if (c == u'*') tokens_.push_back({next == u'.' ? kDosStar : kStar, 0});
      else if (c == u'?' || c == u'>') tokens_.push_back({kDosQm, 0});
      else if (c == u'<') tokens_.push_back({kDosStar, 0});
      else if (c == u'"') tokens_.push_back({kDosDot, 0});
      else if (c == u'.' && (next == u'?' || next == u'*' || next == 0)) tokens_.push_back({kDosDot, 0});
      else tokens_.push_back({kLiteral, plat::FoldChar(c)});
    }
  }

  // Keeps its working state in members, so one Pattern must not match two names at the same time.
  bool Matches(std::u16string_view name) {
    name_ = plat::Fold(name);
    lastDot_ = name_.rfind(u'.');
    // One cell for each pair of token position and name position, both counting the end, hence the
    // + 1. Without the memo a pattern with several stars would try the same pairs again and again.
    memo_.assign((tokens_.size() + 1) * (name_.size() + 1), kUnknown);
    return Match(0, 0);
  }

 private:
  enum Kind { kLiteral, kStar, kDosStar, kDosQm, kDosDot };
  struct Token {
    Kind kind;
    char16_t c;
  };
  enum Memo : signed char { kUnknown = -1, kNo = 0, kYes = 1 };

  bool Match(size_t p, size_t n) {
    // The reference stays valid through the recursion because memo_ is not resized while a name is
    // matched.
    signed char& m = memo_[p * (name_.size() + 1) + n];
    if (m == kUnknown) m = Compute(p, n) ? kYes : kNo;
    return m == kYes;
  }

  // Each recursive step moves on in the tokens or in the name, so the recursion ends. Running out
  // of tokens is a match only when the name is used up too.
  bool Compute(size_t p, size_t n) {
    size_t end = name_.size();
    if (p == tokens_.size()) return n == end;
    const Token& t = tokens_[p];
    switch (t.kind) {
      case kLiteral: return n < end && name_[n] == t.c && Match(p + 1, n + 1);
      // Either the star takes nothing more, or it takes one character and stays the current token.
      case kStar: return Match(p + 1, n) || (n < end && Match(p, n + 1));
      case kDosStar: {
        // The star may cross earlier dots but not the last one. For "*.txt" and "a.b.txt" lastDot_
        // is 3, so it takes "a.b" and the literal dot matches at 3. A name without a dot may be
        // taken whole.
        bool mayTake = lastDot_ == std::u16string::npos ? n < end : n < lastDot_;
        return Match(p + 1, n) || (mayTake && Match(p, n + 1));
      }
      case kDosQm: {
        if (n < end && name_[n] != u'.') return Match(p + 1, n + 1);
        size_t q = p;
        while (q < tokens_.size() && tokens_[q].kind == kDosQm) ++q;
        return Match(q, n);
      }
      case kDosDot:
        // Matches the end without taking anything. This is how "*.*" accepts "readme": the first
        // star takes six characters, the dot matches the end and the last star is empty.
        if (n == end) return Match(p + 1, n);
        return name_[n] == u'.' && Match(p + 1, n + 1);
    }
    return false;
  }

  std::vector<Token> tokens_;
  std::u16string name_;  // the name being matched, folded
  size_t lastDot_ = 0;
  std::vector<signed char> memo_;  // Match(p, n) by p * (name size + 1) + n
};

// A search: the matching names of one folder, taken when the search starts.
struct FindHandleObject : plat::Object {
  // Guards next, the one field that changes once the handle is given out; folder and names are
  // complete by then.
  std::mutex lock;
  std::string folder;
  std::vector<std::u16string> names;
  size_t next = 0;
};

// Compares device and inode after following links, so two spellings of one folder are equal. False
// when either path cannot be looked up.
bool SameEntry(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Sorts "." and ".." first, then by folded name. Names that differ only in case, which a host
// folder can hold side by side, fall back to the raw text so that their order is fixed.
bool FoldedLess(const std::u16string& a, const std::u16string& b) {
  auto dotEntry = [](const std::u16string& s) { return s == u"." ? 0 : s == u".." ? 1 : 2; };
  if (dotEntry(a) != dotEntry(b)) return dotEntry(a) < dotEntry(b);
  std::u16string fa = plat::Fold(a), fb = plat::Fold(b);
  return fa != fb ? fa < fb : a < b;
}

// Fills data with the next entry that still exists; false at the end.
bool FillNext(FindHandleObject& find, WIN32_FIND_DATAW* data) {
  std::lock_guard<std::mutex> g(find.lock);
  while (find.next < find.names.size()) {
    // The index moves on before the lookup, so an entry deleted since the search began is passed
    // over and not tried again.
    const std::u16string& name = find.names[find.next++];
    std::string host = find.folder + "/" + plat::Utf16ToUtf8(name);
    struct stat st;
    // stat describes the target of a link; lstat steps in for a link whose target is gone, which
    // is then listed with the link's own data.
    if (stat(host.c_str(), &st) != 0 && lstat(host.c_str(), &st) != 0) continue;
    std::memset(data, 0, sizeof *data);
    auto size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
    data->dwFileAttributes = plat::AttributesOf(host, st);
    data->ftCreationTime = plat::ToFileTime(plat::CreationTime(AT_FDCWD, host.c_str(), st));
    data->ftLastAccessTime = plat::ToFileTime(st.st_atim);
    data->ftLastWriteTime = plat::ToFileTime(st.st_mtim);
    data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(size);
    // FindFirstFileW keeps only names shorter than MAX_PATH, so the name fits and the zeroed
    // structure supplies its terminator.
    std::copy(name.begin(), name.end(), data->cFileName);
    return true;
  }
  return false;
}

void ToAnsi(const WIN32_FIND_DATAW& w, WIN32_FIND_DATAA* a) {
  std::memset(a, 0, sizeof *a);
  a->dwFileAttributes = w.dwFileAttributes;
  a->ftCreationTime = w.ftCreationTime;
  a->ftLastAccessTime = w.ftLastAccessTime;
  a->ftLastWriteTime = w.ftLastWriteTime;
  a->nFileSizeHigh = w.nFileSizeHigh;
  a->nFileSizeLow = w.nFileSizeLow;
  std::string name = plat::WideToAnsi(plat::WView(w.cFileName));
  // Cut at MAX_PATH - 1 bytes, so that the last byte stays zero from the memset above.
  std::memcpy(a->cFileName, name.data(), std::min(name.size(), static_cast<size_t>(MAX_PATH - 1)));
}

}  // namespace

extern "C" {

HANDLE WINAPI FindFirstFileW(LPCWSTR fileName, LPWIN32_FIND_DATAW findData) {
  if (!fileName || !findData) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  std::u16string_view text = plat::WView(fileName);
  size_t sep = text.find_last_of(u"\\/");
  // "C:\dir\*.txt" splits after the last separator, "C:*.txt" after the colon, and a bare "*.txt"
  // at 0, which searches the current directory.
  size_t split = sep != std::u16string_view::npos ? sep + 1 : (text.size() >= 2 && text[1] == u':') ? 2 : 0;
  std::u16string_view folderText = text.substr(0, split);
  std::u16string_view patternText = text.substr(split);
  // A text that ends in a separator, such as "C:\dir\", names a folder but no entry to look for.
  if (patternText.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  if (patternText.find_first_of(u"|:") != std::u16string_view::npos) {
    SetLastError(ERROR_INVALID_NAME);
    return INVALID_HANDLE_VALUE;
  }
  if (!folderText.empty() && !plat::CheckPathText(folderText)) return INVALID_HANDLE_VALUE;
  std::string folder = plat::ToHostPath(folderText.empty() ? std::u16string_view(u".") : folderText);

  DIR* dir = opendir(folder.c_str());
  if (!dir) {
    // A missing folder is reported as a missing path, which callers can tell from a folder without
    // matches.
    SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : plat::ErrnoToError(errno));
    return INVALID_HANDLE_VALUE;
  }
  Pattern pattern(patternText);
  auto find = std::make_shared<FindHandleObject>();
  find->folder = folder;
  while (dirent* e = readdir(dir)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    std::u16string name = plat::Utf8ToUtf16(e->d_name);
    // A longer name would not fit cFileName with its terminator, so it is left out of the search.
    if (name.size() < MAX_PATH && pattern.Matches(name)) find->names.push_back(std::move(name));
  }
  closedir(dir);
  // Every folder lists "." and ".." except a drive's root.
  bool driveRoot = SameEntry(folder, platform::WindowsRoot()) || SameEntry(folder, "/");
  if (!driveRoot) {
    for (std::u16string dots : {u".", u".."})
      if (pattern.Matches(dots)) find->names.push_back(dots);
  }
  std::sort(find->names.begin(), find->names.end(), FoldedLess);

  // The handle is made after the first entry is found, so a search without a result leaves nothing
  // to close.
  if (!FillNext(*find, findData)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  SetLastError(ERROR_SUCCESS);
  return plat::AddHandle(find);
}

HANDLE WINAPI FindFirstFileA(LPCSTR fileName, LPWIN32_FIND_DATAA findData) {
  if (!findData) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  WIN32_FIND_DATAW wide;
  HANDLE h = FindFirstFileW(plat::WideArg(fileName).get(), &wide);
  // wide is filled only on success.
  if (h != INVALID_HANDLE_VALUE) ToAnsi(wide, findData);
  return h;
}

BOOL WINAPI FindNextFileW(HANDLE find, LPWIN32_FIND_DATAW findData) {
  auto f = plat::GetHandle<FindHandleObject>(find);
  if (!f) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!findData) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // next stays at the end of the list, so further calls give the same answer until the handle is
  // closed.
  if (!FillNext(*f, findData)) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  return TRUE;
}

BOOL WINAPI FindNextFileA(HANDLE find, LPWIN32_FIND_DATAA findData) {
  if (!findData) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  WIN32_FIND_DATAW wide;
  if (!FindNextFileW(find, &wide)) return FALSE;
  ToAnsi(wide, findData);
  return TRUE;
}

BOOL WINAPI FindClose(HANDLE find) {
  // The typed lookup comes first so that a handle of another kind is refused and not removed.
  if (!plat::GetHandle<FindHandleObject>(find) || !plat::RemoveHandle(find)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

}  // extern "C"
