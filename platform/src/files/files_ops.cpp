/*
 * Implements the Windows calls that delete, copy, move and replace files, make and remove folders,
 * and read or set attributes, using POSIX calls. The A forms convert their text and call the W
 * forms, which turn each path into a host path through HostArg. POSIX lets a file be unlinked or
 * renamed over while it is open or read-only, so the code checks the read-only permission and this
 * process's share table itself before it does so. Copies go through OpenHostFile and thus obey
 * share modes as well. Failures leave their reason in the last error.
 */
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "files/files_internal.h"
#include "files/paths.h"
#include "strings/text.h"

namespace {

BOOL FailFileOp(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// Takes errno as a value, so it is read before SetPathError makes calls of its own that could
// change it.
BOOL FailPath(int err, const std::string& host) {
  plat::SetPathError(err, host);
  return FALSE;
}

// The host path of a W-form path argument; false with the last error set when it is null
// or not a valid path.
bool HostArg(LPCWSTR name, std::string* host) {
  // A null A-form name arrives here as null too, because WideArg keeps it apart from an empty one.
  if (!name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  std::u16string_view text = plat::WView(name);
  if (!plat::CheckPathText(text)) return false;
  *host = plat::ToHostPath(text);
  return true;
}

bool SameFileEntry(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// "/a/b" gives "/a", "/b" gives "/", and a bare "b" gives ".".
std::string ParentFolderOf(const std::string& host) {
  auto slash = host.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : host.substr(0, slash);
}

// The last name of a Windows path as the caller wrote it.
std::string LastName(std::u16string_view text) {
  auto sep = text.find_last_of(u"\\/");
  return plat::Utf16ToUtf8(sep == std::u16string_view::npos ? text : text.substr(sep + 1));
}

// Copies from both descriptors' current positions to the end of the source; false with the last
// error set on failure.
bool CopyContents(int from, int to) {
  std::vector<char> buffer(1 << 16);
  for (;;) {
    ssize_t n = read(from, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return FailFileOp(ERROR_READ_FAULT);
    if (n == 0) return true;
    // write may take less than it was given: if 4096 of 65536 bytes go out, the next round offers
    // the remaining 61440.
    for (ssize_t done = 0; done < n;) {
      ssize_t w = write(to, buffer.data() + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      // A count of 0 is tested first because errno says nothing then; treating it as a failure
      // also keeps the loop from spinning.
      if (w <= 0) return FailFileOp(w == 0 || errno == ENOSPC || errno == EDQUOT ? ERROR_DISK_FULL : ERROR_WRITE_FAULT);
      done += w;
    }
  }
}

}  // namespace

namespace plat {

bool CopyHostFile(const std::string& from, const std::string& to, bool failIfExists) {
  bool existed = false;
  // Writing is not shared, so the open fails while this process has the file open for writing. It
  // also guards a copy of a file onto itself: the target open below then meets this handle and
  // fails with ERROR_SHARING_VIOLATION before anything is truncated.
  auto source = OpenHostFile(from, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, OPEN_EXISTING, 0, &existed);
  if (!source) return false;
  struct stat st;
  if (fstat(source->fd, &st) != 0) return FailPath(errno, from);
  DWORD attributes = AttributesOfFd(source->fd, st);
  // READONLY is left out because the fchmod at the end carries it over with the source's
  // permission bits. From here on, existed speaks of the target.
  auto target = OpenHostFile(to, GENERIC_WRITE, 0, failIfExists ? CREATE_NEW : CREATE_ALWAYS,
                             attributes & ~FILE_ATTRIBUTE_READONLY, &existed);
  if (!target) return false;
  if (!CopyContents(source->fd, target->fd)) {
    DWORD error = GetLastError();
    // Only a target that this call created is removed; one that was there before keeps its name,
    // though its old contents are gone.
    if (!existed) unlink(to.c_str());
    return FailFileOp(error);
  }
  // The time is set after the contents, since each write would move it again. UTIME_OMIT leaves
  // the access time alone. Neither this nor the fchmod can fail the copy.
  timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1] = st.st_mtim;
  futimens(target->fd, times);
  fchmod(target->fd, st.st_mode & 07777);
  return true;
}

}  // namespace plat

extern "C" {

// lstat and unlink both act on a symbolic link itself, so deleting a link leaves its target alone.
// The read-only test is needed because unlink asks for write permission on the folder, not on the
// file.
BOOL WINAPI DeleteFileW(LPCWSTR fileName) {
  std::string host;
  if (!HostArg(fileName, &host)) return FALSE;
  struct stat st;
  if (lstat(host.c_str(), &st) != 0) return FailPath(errno, host);
  if (S_ISDIR(st.st_mode) || (S_ISREG(st.st_mode) && plat::IsReadOnly(st))) return FailFileOp(ERROR_ACCESS_DENIED);
  if (!plat::CheckDeleteShare(st)) return FALSE;
  if (unlink(host.c_str()) != 0) return FailPath(errno, host);
  return TRUE;
}

// The temporary WideArg lives until the whole expression ends, so its pointer stays valid
// throughout the call.
BOOL WINAPI DeleteFileA(LPCSTR fileName) { return DeleteFileW(plat::WideArg(fileName).get()); }

BOOL WINAPI CopyFileW(LPCWSTR existingFileName, LPCWSTR newFileName, BOOL failIfExists) {
  std::string from, to;
  if (!HostArg(existingFileName, &from) || !HostArg(newFileName, &to)) return FALSE;
  return plat::CopyHostFile(from, to, failIfExists != FALSE) ? TRUE : FALSE;
}

BOOL WINAPI CopyFileA(LPCSTR existingFileName, LPCSTR newFileName, BOOL failIfExists) {
  return CopyFileW(plat::WideArg(existingFileName).get(), plat::WideArg(newFileName).get(), failIfExists);
}

// Tries a rename first and falls back to copy and delete only across file systems. The source must
// share deletion with its open handles, since a move takes its name away.
BOOL WINAPI MoveFileExW(LPCWSTR existingFileName, LPCWSTR newFileName, DWORD flags) {
  if (flags & MOVEFILE_DELAY_UNTIL_REBOOT) return FailFileOp(ERROR_NOT_SUPPORTED);
  std::string from, to;
  if (!HostArg(existingFileName, &from) || !HostArg(newFileName, &to)) return FALSE;
  struct stat src;
  if (lstat(from.c_str(), &src) != 0) return FailPath(errno, from);
  if (!plat::CheckDeleteShare(src)) return FALSE;

  struct stat dst;
  bool targetThere = lstat(to.c_str(), &dst) == 0;
  if (targetThere && SameFileEntry(src, dst)) {
    // The target names the source without regard to case: a change of case only.
    to = ParentFolderOf(to) + "/" + LastName(plat::WView(newFileName));
    if (to == from) return TRUE;
    // With the source at /a/Report.txt and a new name ending in REPORT.TXT, the target is now
    // /a/REPORT.TXT. It counts as absent, so a change of case needs no MOVEFILE_REPLACE_EXISTING.
    targetThere = false;
  }
  bool replace = (flags & MOVEFILE_REPLACE_EXISTING) != 0;
  int rc;
  if (targetThere) {
    if (!replace) return FailFileOp(ERROR_ALREADY_EXISTS);
    // rename would replace a read-only file without complaint, so that is refused here, as is
    // replacing a folder or replacing anything with one.
    if (S_ISDIR(dst.st_mode) || S_ISDIR(src.st_mode) || (S_ISREG(dst.st_mode) && plat::IsReadOnly(dst)))
      return FailFileOp(ERROR_ACCESS_DENIED);
    if (!plat::CheckDeleteShare(dst)) return FALSE;
    rc = rename(from.c_str(), to.c_str());
  } else {
    // RENAME_NOREPLACE keeps a target that appeared after the lstat above from being overwritten
    // unnoticed.
    rc = renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
    if (rc != 0 && errno == EEXIST && !replace) return FailFileOp(ERROR_ALREADY_EXISTS);
    // EINVAL or ENOSYS can mean that the file system or kernel lacks the flag. EEXIST gets this
    // far only when replacing is allowed.
    if (rc != 0 && (errno == EINVAL || errno == ENOSYS || errno == EEXIST)) rc = rename(from.c_str(), to.c_str());
  }
  if (rc == 0) return TRUE;
  // rename cannot cross file systems. The source is unlinked only after a complete copy, so a
  // failed copy leaves it in place; if the unlink fails, both files remain.
  if (errno == EXDEV && (flags & MOVEFILE_COPY_ALLOWED) && S_ISREG(src.st_mode)) {
    if (!plat::CopyHostFile(from, to, !replace)) return FALSE;
    if (unlink(from.c_str()) != 0) return FailPath(errno, from);
    return TRUE;
  }
  return FailPath(errno, to);
}

// Puts the replacement under the replaced file's name, with the old file's permissions: a 0600
// replacement for a 0640 file ends as 0640. The replaced file must exist, and backups and flags
// are not supported.
BOOL WINAPI ReplaceFileW(LPCWSTR replacedFileName, LPCWSTR replacementFileName, LPCWSTR backupFileName,
                         DWORD replaceFlags, LPVOID exclude, LPVOID reserved) {
  if (backupFileName || replaceFlags || exclude || reserved) return FailFileOp(ERROR_NOT_SUPPORTED);
  std::string replaced, replacement;
  if (!HostArg(replacedFileName, &replaced) || !HostArg(replacementFileName, &replacement)) return FALSE;
  struct stat dst;
  if (lstat(replaced.c_str(), &dst) != 0) return FailPath(errno, replaced);
  if (S_ISDIR(dst.st_mode) || (S_ISREG(dst.st_mode) && plat::IsReadOnly(dst))) return FailFileOp(ERROR_ACCESS_DENIED);
  if (!plat::CheckDeleteShare(dst)) return FALSE;
  // The replacement is held open by its descriptor, so that the permissions go to the file
  // that took the name, not to whatever a name points to afterwards.
  const int fd = open(replacement.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return FailPath(errno, replacement);
  struct stat src;
  if (fstat(fd, &src) != 0 || !S_ISREG(src.st_mode)) {
    close(fd);
    return FailFileOp(ERROR_ACCESS_DENIED);
  }
  if (!plat::CheckDeleteShare(src)) {
    close(fd);
    return FALSE;
  }
  // rename switches the name in one step, so others opening it find either the old file or the new
  // one.
  if (rename(replacement.c_str(), replaced.c_str()) != 0) {
    // Saved because close may change errno.
    const int err = errno;
    close(fd);
    return FailPath(err, replaced);
  }
  // The replacement is this process's own file, so its permissions can be set; were that
  // refused, the file would stay in place with the permissions it was made with.
  if (S_ISREG(dst.st_mode)) (void)fchmod(fd, dst.st_mode & 07777);
  close(fd);
  return TRUE;
}

BOOL WINAPI MoveFileExA(LPCSTR existingFileName, LPCSTR newFileName, DWORD flags) {
  return MoveFileExW(plat::WideArg(existingFileName).get(), plat::WideArg(newFileName).get(), flags);
}

// Without MOVEFILE_REPLACE_EXISTING an existing target fails with ERROR_ALREADY_EXISTS, while a
// regular file may still move to another file system.
BOOL WINAPI MoveFileW(LPCWSTR existingFileName, LPCWSTR newFileName) {
  return MoveFileExW(existingFileName, newFileName, MOVEFILE_COPY_ALLOWED);
}

BOOL WINAPI MoveFileA(LPCSTR existingFileName, LPCSTR newFileName) {
  return MoveFileExA(existingFileName, newFileName, MOVEFILE_COPY_ALLOWED);
}

BOOL WINAPI CreateDirectoryW(LPCWSTR pathName, LPSECURITY_ATTRIBUTES) {
  std::string host;
  if (!HostArg(pathName, &host)) return FALSE;
  // The process's umask takes its bits away from 0777.
  if (mkdir(host.c_str(), 0777) == 0) return TRUE;
  if (errno == EEXIST) return FailFileOp(ERROR_ALREADY_EXISTS);
  // mkdir does not need the last name to exist, so ENOENT points to a missing folder on the way to
  // it.
  if (errno == ENOENT) return FailFileOp(ERROR_PATH_NOT_FOUND);
  return FailPath(errno, host);
}

BOOL WINAPI CreateDirectoryA(LPCSTR pathName, LPSECURITY_ATTRIBUTES security) {
  return CreateDirectoryW(plat::WideArg(pathName).get(), security);
}

BOOL WINAPI RemoveDirectoryW(LPCWSTR pathName) {
  std::string host;
  if (!HostArg(pathName, &host)) return FALSE;
  struct stat st;
  // lstat does not follow links, so a link to a folder answers ERROR_DIRECTORY instead of reaching
  // rmdir.
  if (lstat(host.c_str(), &st) != 0) return FailPath(errno, host);
  if (!S_ISDIR(st.st_mode)) return FailFileOp(ERROR_DIRECTORY);
  if (rmdir(host.c_str()) == 0) return TRUE;
  // POSIX allows either value for a folder that still has entries.
  if (errno == EEXIST || errno == ENOTEMPTY) return FailFileOp(ERROR_DIR_NOT_EMPTY);
  return FailPath(errno, host);
}

BOOL WINAPI RemoveDirectoryA(LPCSTR pathName) { return RemoveDirectoryW(plat::WideArg(pathName).get()); }

DWORD WINAPI GetFileAttributesW(LPCWSTR fileName) {
  std::string host;
  if (!HostArg(fileName, &host)) return INVALID_FILE_ATTRIBUTES;
  struct stat st;
  // stat follows links, unlike the lstat in DeleteFileW: a link shows its target's attributes, and
  // a dangling one counts as missing.
  if (stat(host.c_str(), &st) != 0) {
    plat::SetPathError(errno, host);
    return INVALID_FILE_ATTRIBUTES;
  }
  return plat::AttributesOf(host, st);
}

DWORD WINAPI GetFileAttributesA(LPCSTR fileName) { return GetFileAttributesW(plat::WideArg(fileName).get()); }

BOOL WINAPI GetFileAttributesExW(LPCWSTR fileName, GET_FILEEX_INFO_LEVELS level, LPVOID info) {
  if (level != GetFileExInfoStandard || !info) return FailFileOp(ERROR_INVALID_PARAMETER);
  std::string host;
  if (!HostArg(fileName, &host)) return FALSE;
  struct stat st;
  if (stat(host.c_str(), &st) != 0) return FailPath(errno, host);
  auto* data = static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(info);
  // The conditional has type uint64_t, so the shift by 32 below is valid. A file of 5 GiB
  // (0x140000000) gives high 1 and low 0x40000000; a folder gives 0.
  auto size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
  data->dwFileAttributes = plat::AttributesOf(host, st);
  data->ftCreationTime = plat::ToFileTime(plat::CreationTime(AT_FDCWD, host.c_str(), st));
  data->ftLastAccessTime = plat::ToFileTime(st.st_atim);
  data->ftLastWriteTime = plat::ToFileTime(st.st_mtim);
  data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
  data->nFileSizeLow = static_cast<DWORD>(size);
  return TRUE;
}

BOOL WINAPI GetFileAttributesExA(LPCSTR fileName, GET_FILEEX_INFO_LEVELS level, LPVOID info) {
  return GetFileAttributesExW(plat::WideArg(fileName).get(), level, info);
}

BOOL WINAPI SetFileAttributesW(LPCWSTR fileName, DWORD attributes) {
  std::string host;
  if (!HostArg(fileName, &host)) return FALSE;
  struct stat st;
  if (stat(host.c_str(), &st) != 0) return FailPath(errno, host);
  if (S_ISREG(st.st_mode)) {
    mode_t mode = st.st_mode & 07777;
    // READONLY clears write permission for all, but taking it off gives it back to the owner only:
    // 0664 becomes 0444, then 0644. Folders skip this step and keep their permissions.
    mode_t wanted = (attributes & FILE_ATTRIBUTE_READONLY) ? mode & ~static_cast<mode_t>(0222) : mode | S_IWUSR;
    // An unchanged mode skips chmod, which would fail for a process that does not own the file.
    if (wanted != mode && chmod(host.c_str(), wanted) != 0) return FailPath(errno, host);
  }
  plat::StoreAttributes(host, attributes);
  return TRUE;
}

BOOL WINAPI SetFileAttributesA(LPCSTR fileName, DWORD attributes) {
  return SetFileAttributesW(plat::WideArg(fileName).get(), attributes);
}

// Folders count as existing too; on FALSE the last error tells why.
BOOL WINAPI PathFileExistsW(LPCWSTR path) {
  std::string host;
  if (!HostArg(path, &host)) return FALSE;
  struct stat st;
  if (stat(host.c_str(), &st) != 0) return FailPath(errno, host);
  return TRUE;
}

BOOL WINAPI PathFileExistsA(LPCSTR path) { return PathFileExistsW(plat::WideArg(path).get()); }

}  // extern "C"
