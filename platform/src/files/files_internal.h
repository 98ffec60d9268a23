// Shared pieces of the file API: the A-form text conversion, error mapping, times,
// attributes, and open file objects with the process's share-mode table.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <memory>
#include <string>
#include <string_view>

#include "system/handles.h"
#include "win/files.h"

namespace plat {

// 8-bit text of the A forms <-> UTF-16. Latin-1 for now: every byte is the unit of the same
// value; units above 0xFF become '?'. The only place the file API converts A-form text.
std::u16string AnsiToWide(LPCSTR s);
std::string WideToAnsi(std::u16string_view s);

// An A-form argument as W-form text for the length of one call: WideArg(name).get() is null
// when name is null.
class WideArg {
 public:
  explicit WideArg(LPCSTR s) : text_(AnsiToWide(s)), null_(s == nullptr) {}
  LPCWSTR get() const { return null_ ? nullptr : text_.c_str(); }

 private:
  std::u16string text_;
  bool null_;
};

// Copies text into a caller's buffer of size units. Answers the length without the zero when
// it fits, else the size needed including the zero (and writes nothing).
DWORD CopyOut(std::u16string_view text, LPWSTR buffer, DWORD size);
DWORD CopyOut(std::string_view text, LPSTR buffer, DWORD size);

// The Windows error for an errno value. ENOENT maps to ERROR_FILE_NOT_FOUND; use
// SetPathError where the path tells it apart from ERROR_PATH_NOT_FOUND.
DWORD ErrnoToError(int err);
// Sets the last error for a failed call on host path: a missing entry is ERROR_FILE_NOT_FOUND
// when its folder exists, else ERROR_PATH_NOT_FOUND.
void SetPathError(int err, const std::string& hostPath);

// A Windows path is refused (ERROR_INVALID_NAME) when a name in it carries a wildcard or
// another character file names cannot hold. Empty: ERROR_PATH_NOT_FOUND.
bool CheckPathText(std::u16string_view windowsPath);

FILETIME ToFileTime(const timespec& t);
timespec FromFileTime(const FILETIME& t);
// Birth time where the file system keeps one, else the last status change.
timespec CreationTime(int dirFd, const char* path, const struct stat& st);

// The Windows attributes of an entry: DIRECTORY, READONLY from the owner's write permission,
// the kept ones from the extended attribute, NORMAL when none is set.
DWORD AttributesOf(const std::string& hostPath, const struct stat& st);
DWORD AttributesOfFd(int fd, const struct stat& st);
// Keeps the attributes that have no permission bit (HIDDEN, SYSTEM, ARCHIVE, TEMPORARY,
// NOT_CONTENT_INDEXED); a file system without extended attributes ignores them.
void StoreAttributes(int fd, DWORD attributes);
void StoreAttributes(const std::string& hostPath, DWORD attributes);
bool IsReadOnly(const struct stat& st);

// An object that ReadFile, WriteFile and FlushFileBuffers work on: it owns a descriptor.
struct FdObject : Object {
  int fd = -1;
  bool canRead = false;
  bool canWrite = false;
  bool fullReads = false;  // ReadFile reads until the count or the end (files); else one read (pipes)
  // A named-pipe end (a connected socket): a write to a closed other end fails instead of
  // raising SIGPIPE, and reading the other end's close answers ERROR_BROKEN_PIPE.
  bool pipeEnd = false;
  // A named-pipe end in PIPE_NOWAIT mode: a read with no message waiting answers ERROR_NO_DATA.
  bool noWait = false;
  ~FdObject() override;
};

// An open file: its identity in the share table and its access.
struct FileObject : FdObject {
  dev_t dev = 0;
  ino_t ino = 0;
  DWORD access = 0;  // FILE_READ_DATA, FILE_WRITE_DATA, DELETE ... after generic mapping
  DWORD share = 0;
  bool registered = false;  // listed in the share table
  ~FileObject() override;
};

// Opens a host file as CreateFile does (access rights, share mode, disposition, attributes
// and flags as CreateFile takes them). Null on failure with the last error set; *existed
// tells whether the file was there before.
std::shared_ptr<FileObject> OpenHostFile(const std::string& hostPath, DWORD access, DWORD share,
                                         DWORD disposition, DWORD flagsAndAttributes, bool* existed);
// Copies a file as CopyFile does: contents, permissions, kept attributes, last write time.
bool CopyHostFile(const std::string& from, const std::string& to, bool failIfExists);
// ERROR_SHARING_VIOLATION (set) when an open handle of the file does not share deletion.
bool CheckDeleteShare(const struct stat& st);

// The files that GetTempFileName made in this process and that no handle has opened yet:
// a temporary file opened to be deleted on close and shared with nobody who could delete it
// loses its name at once (OpenHostFile), so that it never outlives the process.
void NoteNewTemporaryFile(const std::string& hostPath, const struct stat& st);
// Whether the file at that path is one of them; it is one no more.
bool TakeNewTemporaryFile(const std::string& hostPath, const struct stat& st);

}  // namespace plat
