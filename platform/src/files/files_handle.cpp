/*
 * Opens files and carries out the calls made on their handles, turning errno values into Windows
 * errors. CreateFileW sends a name to the mailslot, pipe or host file code and wraps a host file
 * in a handle. Transfers, flushing and the type query accept any FdObject, while calls about
 * position, size, times or path ask for a FileObject. ReadFile and WriteFile move bytes at the
 * descriptor's own position, at the offset of an OVERLAPPED, or as framed messages on a pipe end.
 */
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "files/files_internal.h"
#include "files/paths.h"
#include "platform/pathlookups.h"
#include "win/namedpipe.h"
#include "strings/text.h"
#include "sync/mailslot_internal.h"
#include "sync/namedpipe_internal.h"

namespace {

using plat::FdObject;
using plat::FileObject;

// Counts calls to GetFinalPathNameByHandleW. Relaxed order is enough, since no other data depends
// on the value.
std::atomic<uint64_t> g_finalPathLookups{0};

BOOL FailHandleCall(DWORD error) {
  SetLastError(error);
  return FALSE;
}

DWORD ReadError(int err) { return err == EIO ? ERROR_READ_FAULT : plat::ErrnoToError(err); }

// Reaching a quota or the file size limit counts as a full disk. Unlike ReadError, an errno not
// listed here becomes a general write fault and is not translated.
DWORD WriteError(int err) {
  switch (err) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return ERROR_DISK_FULL;
    case EPIPE: return ERROR_BROKEN_PIPE;
    case EBADF: return ERROR_ACCESS_DENIED;
    default: return ERROR_WRITE_FAULT;
  }
}

// A pipe message travels as fragments of at most kPipeFragment bytes, each a socket message
// led by one byte that is 1 while more fragments of the message follow: a socket takes
// messages only up to its buffer size, a Windows pipe a message of any size.
constexpr size_t kPipeFragment = 128 * 1024;

// Receives one whole message per call, putting its fragments together until one arrives whose lead
// byte is 0.
BOOL ReadPipeMessage(FdObject* f, char* out, DWORD toRead, LPDWORD read) {
  // A poll with no timeout tells whether a message has begun to arrive. Only the start is tested;
  // later fragments are received without polling. If poll itself fails, recvmsg below reports the
  // error.
  if (f->noWait) {
    pollfd p{f->fd, POLLIN, 0};
    int ready;
    while ((ready = poll(&p, 1, 0)) < 0 && errno == EINTR) {
    }
    if (ready == 0) return FailHandleCall(ERROR_NO_DATA);
  }
  DWORD total = 0;
  std::vector<char> spill;
  for (;;) {
    unsigned char more = 0;
    const DWORD room = toRead - total;
    // Once the buffer is full the remaining fragments still have to be received, or the next call
    // would start in the middle of this message. They go to spill, which is allocated only in that
    // case, and are dropped.
    if (room == 0 && spill.empty()) spill.resize(kPipeFragment);  // the rest of a message too long for the buffer
    // The lead byte lands in more and the data directly behind what the buffer already holds,
    // without a copy in between.
    iovec parts[2] = {{&more, 1}, {room ? out + total : spill.data(), room ? room : spill.size()}};
    msghdr message{};
    message.msg_iov = parts;
    message.msg_iovlen = 2;
    ssize_t n;
    while ((n = recvmsg(f->fd, &message, 0)) < 0 && errno == EINTR) {
    }
    if (n < 0) {
      if (read) *read = total;
      return FailHandleCall(ReadError(errno));
    }
    // Each fragment carries at least its lead byte, so 0 means that the other end is closed and
    // never an empty message. Data already received is still a success; with none, a read that
    // asked for bytes reports a broken pipe.
    if (n == 0) {
      if (read) *read = total;
      return total || !toRead ? TRUE : FailHandleCall(ERROR_BROKEN_PIPE);
    }
    // The lead byte is not part of the data, hence n - 1. Bytes received into spill are not
    // counted.
    if (room) total += static_cast<DWORD>(std::min<ssize_t>(n - 1, room));
    if (!more) break;
  }
  if (read) *read = total;
  return TRUE;
}

// Splits the data into fragments and sends them in order. On failure *written tells how many bytes
// went out in the fragments before.
BOOL WritePipeMessage(FdObject* f, const char* in, DWORD toWrite, LPDWORD written) {
  DWORD total = 0;
  if (toWrite == 0) {  // zero-length messages are not sent
    if (written) *written = 0;
    return TRUE;
  }
  do {
    const size_t length = std::min<size_t>(kPipeFragment, toWrite - total);
    // A message of 307200 bytes goes out as 131072, 131072 and 45056 bytes, with lead bytes 1, 1
    // and 0.
    unsigned char more = total + length < toWrite ? 1 : 0;
    iovec parts[2] = {{&more, 1}, {const_cast<char*>(in + total), length}};
    msghdr message{};
    message.msg_iov = parts;
    message.msg_iovlen = 2;
    ssize_t n;
    // MSG_NOSIGNAL turns a closed other end into EPIPE, reported as ERROR_BROKEN_PIPE; the default
    // would be a SIGPIPE, which ends the process.
    while ((n = sendmsg(f->fd, &message, MSG_NOSIGNAL)) < 0 && errno == EINTR) {
    }
    if (n <= 0) {
      if (written) *written = total;
      return FailHandleCall(n == 0 ? ERROR_DISK_FULL : WriteError(errno));
    }
    // Adds length and not n, because n also counts the lead byte.
    total += static_cast<DWORD>(length);
  } while (total < toWrite);
  if (written) *written = total;
  return TRUE;
}


// Joins the halves as unsigned values so that the shift involves no sign: high 1 and low 0x10 give
// 0x100000010.
int64_t OverlappedOffset(const OVERLAPPED* o) {
  return static_cast<int64_t>(static_cast<uint64_t>(o->u.s.OffsetHigh) << 32 | o->u.s.Offset);
}

// Moves the pointer of f to base(method) + distance; answers the new position or -1 with
// the last error set.
int64_t Seek(const FileObject& f, int64_t distance, DWORD method) {
  // The base is worked out here and not left to lseek, so that a negative target can be refused
  // with its own error before the pointer moves.
  int64_t base = 0;
  if (method == FILE_CURRENT) {
    base = lseek(f.fd, 0, SEEK_CUR);
  } else if (method == FILE_END) {
    struct stat st;
    // A failed fstat gives -1 and ends in the shared check below, which reads errno.
    base = fstat(f.fd, &st) == 0 ? st.st_size : -1;
  } else if (method != FILE_BEGIN) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  if (base < 0) {
    SetLastError(plat::ErrnoToError(errno));
    return -1;
  }
  int64_t target = base + distance;
  if (target < 0) {
    SetLastError(ERROR_NEGATIVE_SEEK);
    return -1;
  }
  // A target past the end is allowed; the file itself does not grow until something is written
  // there or SetEndOfFile is called.
  if (lseek(f.fd, target, SEEK_SET) < 0) {
    SetLastError(plat::ErrnoToError(errno));
    return -1;
  }
  return target;
}

}  // namespace

extern "C" {

HANDLE WINAPI CreateFileW(LPCWSTR fileName, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES, DWORD disposition,
                          DWORD flagsAndAttributes, HANDLE) {
  if (!fileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  std::u16string_view name = plat::WView(fileName);
  // Mailslot and pipe names are not disk paths, so they are sorted out before the path check and
  // the conversion to a host path.
  if (plat::IsMailslotName(name)) return plat::OpenMailslot(name, access);
  if (plat::IsPipeName(name)) return plat::OpenPipeClient(name, access);
  if (!plat::CheckPathText(name)) return INVALID_HANDLE_VALUE;
  bool existed = false;
  auto file = plat::OpenHostFile(plat::ToHostPath(name), access, shareMode, disposition, flagsAndAttributes, &existed);
  if (!file) return INVALID_HANDLE_VALUE;
  HANDLE h = plat::AddHandle(file);
  // A successful open also sets the last error: the two dispositions that accept an existing file
  // report whether there was one. It is set after AddHandle, so that nothing in between can
  // overwrite it.
  bool reportExisting = existed && (disposition == OPEN_ALWAYS || disposition == CREATE_ALWAYS);
  SetLastError(reportExisting ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return h;
}

HANDLE WINAPI CreateFileA(LPCSTR fileName, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                          DWORD disposition, DWORD flagsAndAttributes, HANDLE templateFile) {
  // Null is passed on so that the W function reports the error, as AnsiToWide needs a text.
  if (!fileName) return CreateFileW(nullptr, access, shareMode, security, disposition, flagsAndAttributes, templateFile);
  std::u16string name = plat::AnsiToWide(fileName);
  return CreateFileW(name.c_str(), access, shareMode, security, disposition, flagsAndAttributes, templateFile);
}

BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED overlapped) {
  // Cleared first, so that each early failure below reports 0 bytes.
  if (read) *read = 0;
  auto f = plat::GetHandle<FdObject>(file);
  if (!f) return FailHandleCall(ERROR_INVALID_HANDLE);
  if (!f->canRead) return FailHandleCall(ERROR_ACCESS_DENIED);
  if (!buffer && toRead) return FailHandleCall(ERROR_INVALID_PARAMETER);
  auto* out = static_cast<char*>(buffer);
  // With an OVERLAPPED the transfer starts at its offset and leaves the descriptor's position
  // alone. It is finished when the call returns.
  int64_t offset = overlapped ? OverlappedOffset(overlapped) : -1;
  DWORD total = 0;
  if (f->pipeEnd && !overlapped) return ReadPipeMessage(f.get(), out, toRead, read);
  // With fullReads the loop goes on until the count is met or the end is reached; otherwise the
  // first transfer is the answer, even if short. The end of the file is a success with fewer
  // bytes, possibly 0.
  while (total < toRead) {
    ssize_t n = overlapped ? pread(f->fd, out + total, toRead - total, offset + total)
                           : ::read(f->fd, out + total, toRead - total);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      if (read) *read = total;
      return FailHandleCall(ReadError(errno));
    }
    total += static_cast<DWORD>(n);
    if (n == 0 || !f->fullReads) break;
  }
  if (read) *read = total;
  if (overlapped) {
    // Internal holds the status, 0 for success, and InternalHigh the bytes moved, where callers of
    // overlapped calls look for them.
    overlapped->Internal = 0;
    overlapped->InternalHigh = total;
  }
  return TRUE;
}

BOOL WINAPI WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD written, LPOVERLAPPED overlapped) {
  if (written) *written = 0;
  auto f = plat::GetHandle<FdObject>(file);
  if (!f) return FailHandleCall(ERROR_INVALID_HANDLE);
  if (!f->canWrite) return FailHandleCall(ERROR_ACCESS_DENIED);
  if (!buffer && toWrite) return FailHandleCall(ERROR_INVALID_PARAMETER);
  const auto* in = static_cast<const char*>(buffer);
  if (f->pipeEnd && !overlapped) return WritePipeMessage(f.get(), in, toWrite, written);
  int64_t offset = overlapped ? OverlappedOffset(overlapped) : -1;
  DWORD total = 0;
  // Short writes are continued until everything is out. A write that makes no progress counts as a
  // full disk, which keeps the loop from running forever.
  while (total < toWrite) {
    ssize_t n = overlapped ? pwrite(f->fd, in + total, toWrite - total, offset + total)
                           : ::write(f->fd, in + total, toWrite - total);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (written) *written = total;
      return FailHandleCall(n == 0 ? ERROR_DISK_FULL : WriteError(errno));
    }
    total += static_cast<DWORD>(n);
  }
  if (written) *written = total;
  if (overlapped) {
    overlapped->Internal = 0;
    overlapped->InternalHigh = total;
  }
  return TRUE;
}

DWORD WINAPI SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD moveMethod) {
  auto f = plat::GetHandle<FileObject>(file);
  if (!f) {
    SetLastError(ERROR_INVALID_HANDLE);
    return INVALID_SET_FILE_POINTER;
  }
  // With a high part the low one is unsigned: its cast to DWORD keeps its sign from spreading into
  // the upper half. High -1 with low 0xFFFFFFF6 means -10. Without a high part distance is itself
  // signed, so -10 moves back ten bytes.
  int64_t d = distanceHigh
                  ? static_cast<int64_t>(static_cast<uint64_t>(static_cast<DWORD>(*distanceHigh)) << 32 |
                                         static_cast<DWORD>(distance))
                  : distance;
  int64_t pos = Seek(*f, d, moveMethod);
  if (pos < 0) return INVALID_SET_FILE_POINTER;
  if (distanceHigh) *distanceHigh = static_cast<LONG>(static_cast<uint64_t>(pos) >> 32);
  // The low half of a valid position can equal INVALID_SET_FILE_POINTER, as at 0xFFFFFFFF. The
  // cleared last error lets the caller tell such a position from a failure.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(pos);
}

BOOL WINAPI SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, PLARGE_INTEGER newPosition, DWORD moveMethod) {
  auto f = plat::GetHandle<FileObject>(file);
  if (!f) return FailHandleCall(ERROR_INVALID_HANDLE);
  int64_t pos = Seek(*f, distance.QuadPart, moveMethod);
  if (pos < 0) return FALSE;
  if (newPosition) newPosition->QuadPart = pos;
  return TRUE;
}

BOOL WINAPI SetEndOfFile(HANDLE file) {
  auto f = plat::GetHandle<FileObject>(file);
  if (!f) return FailHandleCall(ERROR_INVALID_HANDLE);
  if (!f->canWrite) return FailHandleCall(ERROR_ACCESS_DENIED);
  // The end goes to the current pointer: a longer file is cut there, a shorter one grows with
  // bytes that read as zero.
  off_t pos = lseek(f->fd, 0, SEEK_CUR);
  if (pos < 0 || ftruncate(f->fd, pos) != 0) return FailHandleCall(WriteError(errno));
  return TRUE;
}

DWORD WINAPI GetFileSize(HANDLE file, LPDWORD sizeHigh) {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file, &size)) return INVALID_FILE_SIZE;
  if (sizeHigh) *sizeHigh = static_cast<DWORD>(static_cast<uint64_t>(size.QuadPart) >> 32);
  // Cleared for the same reason as in SetFilePointer: a file of 0xFFFFFFFF bytes has a low half
  // equal to INVALID_FILE_SIZE.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(size.QuadPart);
}

BOOL WINAPI GetFileSizeEx(HANDLE file, PLARGE_INTEGER size) {
  auto f = plat::GetHandle<FileObject>(file);
  if (!f) return FailHandleCall(ERROR_INVALID_HANDLE);
  struct stat st;
  if (fstat(f->fd, &st) != 0) return FailHandleCall(plat::ErrnoToError(errno));
  if (size) size->QuadPart = st.st_size;
  return TRUE;
}

BOOL WINAPI FlushFileBuffers(HANDLE file) {
  auto f = plat::GetHandle<FdObject>(file);
  if (!f) return FailHandleCall(ERROR_INVALID_HANDLE);
  // Pipes and sockets have nothing to flush (fsync refuses them with EINVAL).
  if (fsync(f->fd) != 0 && errno != EINVAL && errno != EROFS) return FailHandleCall(WriteError(errno));
  return TRUE;
}

BOOL WINAPI GetFileTime(HANDLE file, LPFILETIME creation, LPFILETIME lastAccess, LPFILETIME lastWrite) {
  auto f = plat::GetHandle<FileObject>(file);
  if (!f) return FailHandleCall(ERROR_INVALID_HANDLE);
  struct stat st;
  if (fstat(f->fd, &st) != 0) return FailHandleCall(plat::ErrnoToError(errno));
  if (creation) *creation = plat::ToFileTime(plat::CreationTime(f->fd, "", st));
  if (lastAccess) *lastAccess = plat::ToFileTime(st.st_atim);
  if (lastWrite) *lastWrite = plat::ToFileTime(st.st_mtim);
  return TRUE;
}

// The creation time is accepted but not used, because futimens sets only the access and write
// times.
BOOL WINAPI SetFileTime(HANDLE file, const FILETIME*, const FILETIME* lastAccess, const FILETIME* lastWrite) {
  auto f = plat::GetHandle<FileObject>(file);
  if (!f) return FailHandleCall(ERROR_INVALID_HANDLE);
  if (!(f->access & FILE_WRITE_ATTRIBUTES)) return FailHandleCall(ERROR_ACCESS_DENIED);
  // A zero time leaves the time as it is; all ones asks Windows to stop updating it, which
  // this file system cannot do, so it too leaves it.
  auto pick = [](const FILETIME* t) {
    timespec ts{};
    bool keep = !t || (t->dwLowDateTime == 0 && t->dwHighDateTime == 0) ||
                (t->dwLowDateTime == 0xFFFFFFFF && t->dwHighDateTime == 0xFFFFFFFF);
    // UTIME_OMIT in the nanoseconds makes futimens skip this time, so one of the two can be
    // changed alone.
    if (keep) ts.tv_nsec = UTIME_OMIT;
    else ts = plat::FromFileTime(*t);
    return ts;
  };
  timespec times[2] = {pick(lastAccess), pick(lastWrite)};
  if (futimens(f->fd, times) != 0) return FailHandleCall(plat::ErrnoToError(errno));
  return TRUE;
}

DWORD WINAPI GetFileType(HANDLE file) {
  auto f = plat::GetHandle<FdObject>(file);
  struct stat st;
  if (!f || fstat(f->fd, &st) != 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FILE_TYPE_UNKNOWN;
  }
  // Cleared so that a caller can tell an answer from the unknown type returned on failure.
  SetLastError(ERROR_SUCCESS);
  // Sockets count as pipes because pipe messages travel over sockets here. What is neither pipe,
  // socket nor character device, folders included, is reported as disk.
  if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) return FILE_TYPE_PIPE;
  if (S_ISCHR(st.st_mode)) return FILE_TYPE_CHAR;
  return FILE_TYPE_DISK;
}

BOOL WINAPI GetFileInformationByHandle(HANDLE file, LPBY_HANDLE_FILE_INFORMATION info) {
  auto f = plat::GetHandle<FileObject>(file);
  if (!f) return FailHandleCall(ERROR_INVALID_HANDLE);
  if (!info) return FailHandleCall(ERROR_INVALID_PARAMETER);
  struct stat st;
  if (fstat(f->fd, &st) != 0) return FailHandleCall(plat::ErrnoToError(errno));
  auto size = static_cast<uint64_t>(st.st_size);
  // The inode, split in two halves, serves as file index and the device number, cut to 32 bits, as
  // volume serial. Callers compare these to see whether two handles mean the same file.
  auto index = static_cast<uint64_t>(st.st_ino);
  info->dwFileAttributes = plat::AttributesOfFd(f->fd, st);
  info->ftCreationTime = plat::ToFileTime(plat::CreationTime(f->fd, "", st));
  info->ftLastAccessTime = plat::ToFileTime(st.st_atim);
  info->ftLastWriteTime = plat::ToFileTime(st.st_mtim);
  info->dwVolumeSerialNumber = static_cast<DWORD>(st.st_dev);
  info->nFileSizeHigh = static_cast<DWORD>(size >> 32);
  info->nFileSizeLow = static_cast<DWORD>(size);
  info->nNumberOfLinks = static_cast<DWORD>(st.st_nlink);
  info->nFileIndexHigh = static_cast<DWORD>(index >> 32);
  info->nFileIndexLow = static_cast<DWORD>(index);
  return TRUE;
}

DWORD WINAPI GetFinalPathNameByHandleW(HANDLE file, LPWSTR filePath, DWORD size, DWORD flags) {
  // Counted before the checks, so calls that fail are included.
  g_finalPathLookups.fetch_add(1, std::memory_order_relaxed);
  auto f = plat::GetHandle<FileObject>(file);
  if (!f) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  // VOLUME_NAME_DOS is 0, so no volume bit means the drive letter form. The GUID and NT forms are
  // refused, as are combinations of volume bits and unknown flags. FILE_NAME_OPENED is accepted
  // but gives the same resolved path.
  const DWORD volume = flags & (VOLUME_NAME_GUID | VOLUME_NAME_NT | VOLUME_NAME_NONE);
  if ((flags & ~(FILE_NAME_OPENED | VOLUME_NAME_GUID | VOLUME_NAME_NT | VOLUME_NAME_NONE)) != 0 ||
      (volume != VOLUME_NAME_DOS && volume != VOLUME_NAME_NONE)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The descriptor's own entry names the file as the kernel reached it, links resolved.
  char host[4096];
  const std::string self = "/proc/self/fd/" + std::to_string(f->fd);
  // readlink adds no terminator, so the text below is built from n bytes.
  const ssize_t n = readlink(self.c_str(), host, sizeof host - 1);
  // A descriptor without a path, such as a socket, has an entry that does not begin with '/'.
  if (n <= 0 || host[0] != '/') {
    SetLastError(n < 0 ? plat::ErrnoToError(errno) : ERROR_PATH_NOT_FOUND);
    return 0;
  }
  const std::u16string windows = plat::ToWindowsPath(std::string(host, static_cast<size_t>(n)));
  // For "C:\dir\a.txt" VOLUME_NAME_NONE drops the drive's two characters and gives "\dir\a.txt";
  // the drive letter form gives "\\?\C:\dir\a.txt".
  const std::u16string text = volume == VOLUME_NAME_NONE ? windows.substr(2) : u"\\\\?\\" + windows;
  return plat::CopyOut(text, filePath, size);
}

}  // extern "C"

namespace platform {

uint64_t FinalPathLookupCount() { return g_finalPathLookups.load(std::memory_order_relaxed); }

}  // namespace platform
