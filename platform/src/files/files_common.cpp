/*
 * Translates between Linux file facts and their Windows forms: text, error codes, timestamps and
 * attributes. Attributes come from two places: directory and read-only follow from the mode bits
 * in a stat result, while the others live in an extended attribute that StoreAttributes writes and
 * AttributesOf and AttributesOfFd read back. Failures reach callers as Windows codes, either
 * returned by ErrnoToError or set as the last error.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "files/files_internal.h"
#include "strings/codepage.h"
#include "strings/text.h"

namespace plat {
namespace {

// Extended attribute that keeps the attributes without a permission bit: 4 bytes, little-endian.
constexpr const char* kAttributesName = "user.winattr";
// Applied both when storing and when reading, so a bit outside this set neither gets written nor
// comes back from a value written elsewhere.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                  FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
// Seconds from 1601-01-01 to 1970-01-01.
constexpr int64_t kEpochDelta = 11644473600LL;

// n is the result of the xattr read: -1 when the attribute is absent or cannot be read. Any length
// other than 4 counts as no kept attributes, and b is then not looked at.
DWORD DecodeKept(const unsigned char* b, ssize_t n) {
  if (n != 4) return 0;
  DWORD v = static_cast<DWORD>(b[0]) | static_cast<DWORD>(b[1]) << 8 | static_cast<DWORD>(b[2]) << 16 |
            static_cast<DWORD>(b[3]) << 24;
  return v & kKeptAttributes;
}

// Hidden plus archive, 0x22, is stored as the bytes 22 00 00 00 whatever the host's byte order.
void EncodeKept(DWORD v, unsigned char* b) {
  for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
}

// A directory is not reported read-only, even without the owner's write bit. FILE_ATTRIBUTE_NORMAL
// stands alone, used only when no other bit is set.
DWORD Combine(const struct stat& st, DWORD kept) {
  DWORD a = kept;
  if (S_ISDIR(st.st_mode)) a |= FILE_ATTRIBUTE_DIRECTORY;
  else if (IsReadOnly(st)) a |= FILE_ATTRIBUTE_READONLY;
  return a ? a : FILE_ATTRIBUTE_NORMAL;
}

}  // namespace

std::u16string AnsiToWide(LPCSTR s) { return s ? ToWide(s) : std::u16string(); }

std::string WideToAnsi(std::u16string_view s) { return FromWide(s); }

// The result has two meanings. If the text and its terminator do not fit, it is the size needed,
// terminator included, and the buffer is untouched; on success it is the length without the
// terminator. For "abc", size 3 returns 4 and size 4 returns 3.
DWORD CopyOut(std::u16string_view text, LPWSTR buffer, DWORD size) {
  if (!buffer || size <= text.size()) return static_cast<DWORD>(text.size() + 1);
  std::memcpy(buffer, text.data(), text.size() * sizeof(WCHAR));
  buffer[text.size()] = 0;
  return static_cast<DWORD>(text.size());
}

DWORD CopyOut(std::string_view text, LPSTR buffer, DWORD size) {
  if (!buffer || size <= text.size()) return static_cast<DWORD>(text.size() + 1);
  std::memcpy(buffer, text.data(), text.size());
  buffer[text.size()] = 0;
  return static_cast<DWORD>(text.size());
}

DWORD ErrnoToError(int err) {
  switch (err) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_FILE_EXISTS;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return ERROR_DISK_FULL;
    case EIO: return ERROR_GEN_FAILURE;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case EBUSY:
    case ETXTBSY: return ERROR_SHARING_VIOLATION;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EBADF: return ERROR_INVALID_HANDLE;
    case ELOOP: return ERROR_PATH_NOT_FOUND;
    default: return ERROR_GEN_FAILURE;
  }
}

// Windows tells a missing file from a missing folder, but ENOENT covers both, so the parent is
// checked: "/a/b" looks at "/a", "/b" at "/", and a bare "b" at the current directory.
void SetPathError(int err, const std::string& hostPath) {
  if (err == ENOENT) {
    auto slash = hostPath.rfind('/');
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : hostPath.substr(0, slash);
    struct stat st;
    bool folderThere = stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    SetLastError(folderThere ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
    return;
  }
  SetLastError(ErrnoToError(err));
}

// Colons are allowed anywhere in a host path (leading slash), but otherwise only as the second
// character: "C:\a" passes and "C:\a:b" fails. The last error is set only on failure.
bool CheckPathText(std::u16string_view p) {
  if (p.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  bool host = p[0] == u'/';
  size_t start = (!host && p.size() >= 2 && p[1] == u':') ? 2 : 0;
  for (size_t i = start; i < p.size(); ++i) {
    char16_t c = p[i];
    bool bad = c < 0x20 || c == u'*' || c == u'?' || c == u'<' || c == u'>' || c == u'"' || c == u'|' ||
               (c == u':' && !host);
    if (bad) {
      SetLastError(ERROR_INVALID_NAME);
      return false;
    }
  }
  return true;
}

FILETIME ToFileTime(const timespec& t) {
  // Counts 100 ns ticks since 1601, so 1970-01-01 gives 116444736000000000. Times before 1601
  // would be negative and become 0.
  int64_t ticks = (static_cast<int64_t>(t.tv_sec) + kEpochDelta) * 10000000LL + t.tv_nsec / 100;
  uint64_t u = ticks < 0 ? 0 : static_cast<uint64_t>(ticks);
  return FILETIME{static_cast<DWORD>(u), static_cast<DWORD>(u >> 32)};
}

timespec FromFileTime(const FILETIME& t) {
  uint64_t u = static_cast<uint64_t>(t.dwHighDateTime) << 32 | t.dwLowDateTime;
  timespec ts{};
  // The division is done unsigned, before the epoch shift, so tv_nsec stays within 0 to 999999900
  // even when tv_sec is negative for dates before 1970.
  ts.tv_sec = static_cast<time_t>(static_cast<int64_t>(u / 10000000ULL) - kEpochDelta);
  ts.tv_nsec = static_cast<long>(u % 10000000ULL) * 100;
  return ts;
}

timespec CreationTime(int dirFd, const char* path, const struct stat& st) {
  struct statx sx;
  // A null or empty path means dirFd itself, which statx accepts only with AT_EMPTY_PATH.
  int flags = (path && *path) ? 0 : AT_EMPTY_PATH;
  // statx can succeed without a birth time, so the mask is checked too; the inode change time in
  // st is the fallback.
  if (statx(dirFd, path ? path : "", flags, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME)) {
    timespec ts{};
    ts.tv_sec = sx.stx_btime.tv_sec;
    ts.tv_nsec = sx.stx_btime.tv_nsec;
    return ts;
  }
  return st.st_ctim;
}

// Looks at the owner's write bit only, not at whether this process may write.
bool IsReadOnly(const struct stat& st) { return (st.st_mode & S_IWUSR) == 0; }

DWORD AttributesOf(const std::string& hostPath, const struct stat& st) {
  unsigned char b[4];
  ssize_t n = getxattr(hostPath.c_str(), kAttributesName, b, sizeof b);
  return Combine(st, DecodeKept(b, n));
}

DWORD AttributesOfFd(int fd, const struct stat& st) {
  unsigned char b[4];
  ssize_t n = fgetxattr(fd, kAttributesName, b, sizeof b);
  return Combine(st, DecodeKept(b, n));
}

// With nothing to keep, the attribute is removed rather than stored as zero. The read-only bit is
// not handled here, since it lives in the file mode.
void StoreAttributes(int fd, DWORD attributes) {
  DWORD kept = attributes & kKeptAttributes;
  if (!kept) {
    fremovexattr(fd, kAttributesName);
    return;
  }
  unsigned char b[4];
  EncodeKept(kept, b);
  fsetxattr(fd, kAttributesName, b, sizeof b, 0);
}

void StoreAttributes(const std::string& hostPath, DWORD attributes) {
  DWORD kept = attributes & kKeptAttributes;
  if (!kept) {
    removexattr(hostPath.c_str(), kAttributesName);
    return;
  }
  unsigned char b[4];
  EncodeKept(kept, b);
  setxattr(hostPath.c_str(), kAttributesName, b, sizeof b, 0);
}

}  // namespace plat
