#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "files/files_internal.h"

namespace plat {
namespace {

constexpr DWORD kReadRights = FILE_READ_DATA | FILE_EXECUTE;
constexpr DWORD kWriteRights = FILE_WRITE_DATA | FILE_APPEND_DATA;

DWORD MapGenericAccess(DWORD a) {
  if (a & GENERIC_ALL) a |= FILE_ALL_ACCESS;
  if (a & GENERIC_READ) a |= FILE_GENERIC_READ;
  if (a & GENERIC_WRITE) a |= FILE_GENERIC_WRITE;
  if (a & GENERIC_EXECUTE) a |= FILE_GENERIC_EXECUTE;
  return a & 0x00FFFFFF;
}

// Every open handle of a file of this process, by device and inode, for share-mode checks
// and for deleting a DELETE_ON_CLOSE file when its last handle closes.
struct Opener {
  const FileObject* object;
  DWORD access;
  DWORD share;
};
struct OpenFile {
  std::vector<Opener> openers;
  bool deleteOnClose = false;
  std::string path;
};
struct ShareTable {
  std::mutex lock;
  std::map<std::pair<dev_t, ino_t>, OpenFile> files;
};

ShareTable& Shares() {
  static ShareTable* t = new ShareTable;  // outlives handles that modules close late
  return *t;
}

// Opens without read, write or delete rights (attributes only) neither meet nor set share modes.
bool Conflicts(DWORD access, DWORD share, const Opener& o) {
  constexpr DWORD kDataRights = kReadRights | kWriteRights | DELETE;
  if (!(access & kDataRights) || !(o.access & kDataRights)) return false;
  auto denies = [](DWORD wanted, DWORD rights, DWORD otherShare, DWORD shareBit) {
    return (wanted & rights) && !(otherShare & shareBit);
  };
  return denies(access, kReadRights, o.share, FILE_SHARE_READ) ||
         denies(access, kWriteRights, o.share, FILE_SHARE_WRITE) ||
         denies(access, DELETE, o.share, FILE_SHARE_DELETE) ||
         denies(o.access, kReadRights, share, FILE_SHARE_READ) ||
         denies(o.access, kWriteRights, share, FILE_SHARE_WRITE) ||
         denies(o.access, DELETE, share, FILE_SHARE_DELETE);
}

bool Register(FileObject& f, const std::string& path, bool deleteOnClose) {
  std::lock_guard<std::mutex> g(Shares().lock);
  OpenFile& entry = Shares().files[{f.dev, f.ino}];
  for (const Opener& o : entry.openers) {
    if (Conflicts(f.access, f.share, o)) return false;
  }
  entry.openers.push_back({&f, f.access, f.share});
  if (deleteOnClose) {
    entry.deleteOnClose = true;
    entry.path = path;
  }
  return true;
}

void Unregister(const FileObject& f) {
  std::lock_guard<std::mutex> g(Shares().lock);
  auto it = Shares().files.find({f.dev, f.ino});
  if (it == Shares().files.end()) return;
  auto& openers = it->second.openers;
  for (size_t i = 0; i < openers.size(); ++i) {
    if (openers[i].object == &f) {
      openers.erase(openers.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  if (!openers.empty()) return;
  if (it->second.deleteOnClose) {
    struct stat st;
    const std::string& path = it->second.path;
    if (lstat(path.c_str(), &st) == 0 && st.st_dev == f.dev && st.st_ino == f.ino) unlink(path.c_str());
  }
  Shares().files.erase(it);
}

std::shared_ptr<FileObject> FailOpen(int err, const std::string& path) {
  SetPathError(err, path);
  return nullptr;
}

}  // namespace

FdObject::~FdObject() {
  if (fd >= 0) close(fd);
}

FileObject::~FileObject() {
  if (registered) Unregister(*this);
}

namespace {

struct NewTemporaryFiles {
  std::mutex lock;
  std::map<std::pair<dev_t, ino_t>, std::string> files;  // and the host path it was made at
};

NewTemporaryFiles& NewTemporaries() {
  static NewTemporaryFiles* t = new NewTemporaryFiles;
  return *t;
}

}  // namespace

void NoteNewTemporaryFile(const std::string& hostPath, const struct stat& st) {
  std::lock_guard<std::mutex> g(NewTemporaries().lock);
  NewTemporaries().files[{st.st_dev, st.st_ino}] = hostPath;
}

bool TakeNewTemporaryFile(const std::string& hostPath, const struct stat& st) {
  std::lock_guard<std::mutex> g(NewTemporaries().lock);
  auto it = NewTemporaries().files.find({st.st_dev, st.st_ino});
  if (it == NewTemporaries().files.end()) return false;
  // The same file at the same name: not a later file that reuses the number of one deleted.
  bool same = it->second == hostPath;
  NewTemporaries().files.erase(it);
  return same;
}

bool CheckDeleteShare(const struct stat& st) {
  std::lock_guard<std::mutex> g(Shares().lock);
  auto it = Shares().files.find({st.st_dev, st.st_ino});
  if (it == Shares().files.end()) return true;
  for (const Opener& o : it->second.openers) {
    if (Conflicts(DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, o)) {
      SetLastError(ERROR_SHARING_VIOLATION);
      return false;
    }
  }
  return true;
}

std::shared_ptr<FileObject> OpenHostFile(const std::string& path, DWORD access, DWORD share, DWORD disposition,
                                         DWORD flagsAndAttributes, bool* existed) {
  *existed = false;
  if (disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  bool deleteOnClose = (flagsAndAttributes & FILE_FLAG_DELETE_ON_CLOSE) != 0;
  DWORD rights = MapGenericAccess(access) | (deleteOnClose ? DELETE : 0);
  bool canRead = (rights & FILE_READ_DATA) != 0;
  bool canWrite = (rights & kWriteRights) != 0;
  if (disposition == TRUNCATE_EXISTING && !(rights & FILE_WRITE_DATA)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  bool mayTruncate = disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING;

  int flags = O_CLOEXEC;
  if (flagsAndAttributes & FILE_FLAG_OPEN_REPARSE_POINT) flags |= O_NOFOLLOW;
  if (canWrite || mayTruncate) flags |= canRead ? O_RDWR : O_WRONLY;
  else flags |= O_RDONLY;
  if ((rights & FILE_APPEND_DATA) && !(rights & FILE_WRITE_DATA)) flags |= O_APPEND;
  // A new file is its creator's alone: it holds a user's documents, jobs and settings, as
  // the files of a user's own folders on Windows do. A file that is opened or truncated keeps
  // its permissions.
  mode_t mode = (flagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? 0400 : 0600;
  bool mayCreate = disposition == CREATE_NEW || disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS;

  int fd = -1;
  for (;;) {
    if (mayCreate) {
      fd = open(path.c_str(), flags | O_CREAT | O_EXCL, mode);
      if (fd >= 0) break;
      if (errno != EEXIST) return FailOpen(errno, path);
      if (disposition == CREATE_NEW) {
        SetLastError(ERROR_FILE_EXISTS);
        return nullptr;
      }
    }
    // A folder opens only for reading, and only with backup semantics: one asked for writing
    // fails with EISDIR; one opened for reading is told by its descriptor below.
    fd = open(path.c_str(), flags);
    if (fd < 0 && errno == EISDIR) {
      if (!(flagsAndAttributes & FILE_FLAG_BACKUP_SEMANTICS) || mayTruncate) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
      }
      fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (flags & O_NOFOLLOW));
    }
    if (fd >= 0) {
      *existed = true;
      break;
    }
    if (errno != ENOENT || !mayCreate) return FailOpen(errno, path);
  }

  auto file = std::make_shared<FileObject>();
  file->fd = fd;
  file->canRead = canRead;
  file->canWrite = canWrite;
  file->fullReads = true;
  file->access = rights;
  file->share = share;
  struct stat st;
  if (fstat(fd, &st) != 0) return FailOpen(errno, path);
  if (*existed && S_ISDIR(st.st_mode) && !(flagsAndAttributes & FILE_FLAG_BACKUP_SEMANTICS)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  // The owner's write permission is the read-only attribute, also for a process that may
  // write anyway (root).
  if (*existed && !S_ISDIR(st.st_mode) && IsReadOnly(st) && (canWrite || mayTruncate)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  file->dev = st.st_dev;
  file->ino = st.st_ino;
  file->registered = Register(*file, path, deleteOnClose);
  if (!file->registered) {
    SetLastError(ERROR_SHARING_VIOLATION);
    return nullptr;
  }
  // An empty file is not truncated but only stamped as written: after a truncation to nothing
  // ext4 writes the file's new bytes to the disk when it is closed (its guard for a file rewritten
  // in place), which a temporary file deleted on close never needs and which the close waits for.
  static const timespec kWrittenNow[2] = {{0, UTIME_OMIT}, {0, UTIME_NOW}};
  if (*existed && mayTruncate && (st.st_size ? ftruncate(fd, 0) : futimens(fd, kWrittenNow)) != 0)
    return FailOpen(errno, path);
  // A temporary file of this process (a document's data) opened to be deleted on close,
  // without letting others delete it: it is this handle's alone, so its name goes now and the
  // file never outlives the process, even one that is killed. Other files keep their names
  // until they close (a lock file's name is its lock).
  if (TakeNewTemporaryFile(path, st) && deleteOnClose && !(share & FILE_SHARE_DELETE)) {
    struct stat named;
    if (lstat(path.c_str(), &named) == 0 && named.st_dev == st.st_dev && named.st_ino == st.st_ino)
      unlink(path.c_str());
  }
  DWORD attributes = flagsAndAttributes & 0xFFFF;
  if ((!*existed && (attributes & ~(FILE_ATTRIBUTE_NORMAL | FILE_ATTRIBUTE_READONLY))) ||
      (*existed && disposition == CREATE_ALWAYS))
    StoreAttributes(fd, attributes);
  return file;
}

}  // namespace plat
