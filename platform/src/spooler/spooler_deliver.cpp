#include <fcntl.h>
#include <linux/sockios.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "files/paths.h"
#include "spooler/spooler_internal.h"
#include "strings/text.h"

namespace plat::spl {
namespace {

constexpr int kPollSliceMs = 50;

// The end of a job's delivery: one limit for the whole of it, whatever the peer does.
class Deadline {
 public:
  explicit Deadline(DWORD seconds) : end_(NowMs() + int64_t(seconds) * 1000) {}
  // Milliseconds left, at least 0.
  int Left() const {
    int64_t left = end_ - NowMs();
    return left <= 0 ? 0 : left > 3600000 ? 3600000 : static_cast<int>(left);
  }
  bool Passed() const { return Left() == 0; }

 private:
  int64_t end_;
};

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Closes now, reporting whether the close succeeded.
  bool Close() {
    int fd = fd_;
    fd_ = -1;
    return fd < 0 || close(fd) == 0;
  }

 private:
  int fd_;
};

// Writing to a pipe whose reader has gone raises SIGPIPE, which would end the process: the
// signal is held for the delivering thread while it writes, and one raised is taken back.
class HoldBrokenPipe {
 public:
  HoldBrokenPipe() {
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    wasPending_ = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe, &old_);
  }
  ~HoldBrokenPipe() {
    if (!wasPending_) {
      sigset_t pipe;
      sigemptyset(&pipe);
      sigaddset(&pipe, SIGPIPE);
      timespec none{0, 0};
      while (sigtimedwait(&pipe, nullptr, &none) == SIGPIPE) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  HoldBrokenPipe(const HoldBrokenPipe&) = delete;
  HoldBrokenPipe& operator=(const HoldBrokenPipe&) = delete;

 private:
  sigset_t old_;
  bool wasPending_ = false;
};

// Calls sink(data, size) for each chunk of the job's document (held in memory or in its
// spool file); stops at the first error the sink answers.
template <class Sink>
DWORD ReadSpool(const Job& job, Sink sink) {
  if (job.held) return job.held->ForEachBlock(sink);
  Fd in(open(job.spoolFile.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.get() < 0) return ERROR_FILE_NOT_FOUND;
  // From the heap for this delivery only: a buffer in thread-local storage would be made and
  // cleared for every thread of every process that loads the platform, printing or not.
  constexpr size_t kChunk = 1 << 16;
  std::unique_ptr<char[]> buf(new (std::nothrow) char[kChunk]);
  if (!buf) return ERROR_NOT_ENOUGH_MEMORY;
  for (;;) {
    ssize_t n = read(in.get(), buf.get(), kChunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return ERROR_READ_FAULT;
    if (n == 0) return ERROR_SUCCESS;
    if (DWORD e = sink(buf.get(), static_cast<size_t>(n))) return e;
  }
}

bool WriteAll(int fd, const char* p, size_t n) {
  while (n) {
    ssize_t w = write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

// The error of a connection or pipe that failed with errno err.
DWORD StreamError(int err) {
  switch (err) {
    case ECONNRESET:
    case EPIPE:
    case ECONNABORTED:
    case ENOTCONN:  // a shutdown after the peer's reset
      return ERROR_NETNAME_DELETED;
    case ETIMEDOUT:
      return ERROR_TIMEOUT;
    case ENOSPC:
      return ERROR_DISK_FULL;
    default:
      return ERROR_WRITE_FAULT;
  }
}

// Writes everything to a descriptor that does not block, waiting for room until the
// deadline.
DWORD WriteBounded(int fd, const char* p, size_t n, const Deadline& deadline) {
  while (n) {
    ssize_t w = write(fd, p, n);
    if (w > 0) {
      p += w;
      n -= static_cast<size_t>(w);
      continue;
    }
    if (w < 0 && errno == EINTR) continue;
    if (w < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return StreamError(errno);
    pollfd pfd{fd, POLLOUT, 0};
    int r = poll(&pfd, 1, deadline.Left());
    if (r < 0 && errno != EINTR) return ERROR_WRITE_FAULT;
    if (r == 0) return ERROR_TIMEOUT;
  }
  return ERROR_SUCCESS;
}

// A pipe's last write only put the bytes into the pipe's buffer: the job has reached the
// reader when the buffer is empty. Waits for that until the port's deadline (the one limit of
// the whole delivery, set per port), and fails the job when the reader leaves first with
// bytes unread. The check is repeated every kDrainSliceMs, since nothing signals an empty
// pipe to its writer; the reader's leaving wakes the wait at once (POLLERR).
constexpr int kDrainSliceMs = 5;

DWORD AwaitPipeDrained(int fd, const std::string& target, const Deadline& deadline) {
  for (;;) {
    int unread = 0;
    if (ioctl(fd, FIONREAD, &unread) != 0) {
      Debug("EndDocPrinter", "cannot see what the reader of " + target + " took: " + std::strerror(errno));
      return ERROR_WRITE_FAULT;
    }
    if (unread == 0) return ERROR_SUCCESS;
    if (deadline.Passed()) {
      Debug("EndDocPrinter", "the reader of " + target + " left " + std::to_string(unread) +
                                 " bytes unread at the port's time limit");
      return ERROR_TIMEOUT;
    }
    pollfd pfd{fd, 0, 0};
    int r = poll(&pfd, 1, std::min(kDrainSliceMs, deadline.Left()));
    if (r < 0 && errno != EINTR) return ERROR_WRITE_FAULT;
    if (r > 0 && (pfd.revents & (POLLERR | POLLHUP))) {
      // The reader closed the pipe: printed only if it took the last bytes before it left.
      if (ioctl(fd, FIONREAD, &unread) == 0 && unread == 0) return ERROR_SUCCESS;
      Debug("EndDocPrinter", "the reader of " + target + " left with " + std::to_string(unread) + " bytes unread");
      return StreamError(EPIPE);
    }
  }
}

// A device or pipe: opened without waiting (a pipe nobody reads has no writer end yet, so
// the open is tried again until the deadline) and written with a bounded wait for room. A
// pipe is printed when its reader took every byte (AwaitPipeDrained).
DWORD ToDevice(const Job& job, const std::string& target, const Deadline& deadline) {
  int fd = -1;
  for (;;) {
    fd = open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd >= 0) break;
    if (errno == EINTR) continue;
    if (errno != ENXIO) return ERROR_ACCESS_DENIED;
    if (deadline.Passed()) {
      Debug("EndDocPrinter", "nobody reads " + target);
      return ERROR_TIMEOUT;
    }
    poll(nullptr, 0, std::min(kPollSliceMs, deadline.Left()));
  }
  Fd out(fd);
  HoldBrokenPipe hold;
  DWORD e = ReadSpool(job, [&](const char* p, size_t n) { return WriteBounded(out.get(), p, n, deadline); });
  if (e) {
    Debug("EndDocPrinter", "writing " + target + " failed, error " + std::to_string(e));
    return e;
  }
  struct stat st;
  if (fstat(out.get(), &st) == 0 && S_ISFIFO(st.st_mode)) {
    if (DWORD drained = AwaitPipeDrained(out.get(), target, deadline)) return drained;
  }
  return out.Close() ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

// Tries for a new name for the job's copy beside its target.
constexpr int kCopyNameAttempts = 16;

// Creates the job's copy beside target: "<target>.job<id>-<random>.tmp", owner-only and
// exclusive (an existing file or link of that name is never opened). The name is recorded in
// the job before the file exists, so that the copy of a delivery killed at any point is
// found by its exact name and removed (RecoverIfOrphaned). Answers the descriptor or -1
// with the error in *error.
int CreateCopyBeside(Job& job, const std::string& target, DWORD* error) {
  for (int attempt = 0; attempt < kCopyNameAttempts; ++attempt) {
    uint32_t random = 0;
    if (getrandom(&random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
      *error = ERROR_ACCESS_DENIED;
      return -1;
    }
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, ".job%lld-%08x.tmp", static_cast<long long>(job.id), random);
    job.deliveryFile = target + suffix;
    if (!SaveJobState(job)) {
      job.deliveryFile.clear();
      *error = ERROR_CANTWRITE;
      return -1;
    }
    int fd = open(job.deliveryFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    const int err = errno;
    job.deliveryFile.clear();
    if (err != EEXIST) {
      *error = err == ENOENT || err == ENOTDIR ? ERROR_PATH_NOT_FOUND : ERROR_ACCESS_DENIED;
      return -1;
    }
  }
  *error = ERROR_ACCESS_DENIED;
  return -1;
}

// Makes the folder's entries durable (a file renamed into it).
bool SyncFolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  Fd dir(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return dir.get() >= 0 && fsync(dir.get()) == 0;
}

// Replaces the file's contents with the spooled bytes. A regular file (or a new one) is
// written beside the target and renamed over it, so the file is either the old one or the
// whole new job; a device or pipe is written directly. The job carries secrets (passwords
// and codes in its envelope): the copy is owner-only until it is in place, a new file stays
// so, and a file that is replaced keeps its permissions, set once the job is in place.
DWORD ToFile(Job& job, const std::string& target, const Deadline& deadline) {
  struct stat st;
  const bool replaces = stat(target.c_str(), &st) == 0;
  if (replaces && !S_ISREG(st.st_mode)) {
    if (S_ISDIR(st.st_mode)) return ERROR_ACCESS_DENIED;
    return ToDevice(job, target, deadline);
  }
  DWORD e = ERROR_SUCCESS;
  Fd out(CreateCopyBeside(job, target, &e));
  if (out.get() < 0) return e;
  const std::string copy = job.deliveryFile;
  // A large job's bytes start for the disk while the rest are copied, so that the sync below
  // waits for less. A start that fails needs no answer: the sync reports every failed write.
  constexpr off_t kWriteBackStart = 1 << 20;
  off_t written = 0, started = 0;
  e = ReadSpool(job, [&](const char* p, size_t n) {
    if (!WriteAll(out.get(), p, n)) return StreamError(errno);
    written += static_cast<off_t>(n);
    if (written - started >= kWriteBackStart) {
      sync_file_range(out.get(), started, written - started, SYNC_FILE_RANGE_WRITE);
      started = written;
    }
    return DWORD(ERROR_SUCCESS);
  });
  // The bytes and the file's size are what a reader after a crash needs; its times and the
  // like are not worth the wait. A new file's size and blocks are written by fdatasync too.
  if (!e && fdatasync(out.get()) != 0) e = ERROR_WRITE_FAULT;
  // The previous job's file is held open across the rename, so that its blocks are freed only
  // once the new entry is durable: a file system without a journal frees them at the rename,
  // and a power loss before the folder's sync would bring the old entry back over freed blocks.
  Fd previous(!e && replaces ? open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC) : -1);
  const bool placed = !e && rename(copy.c_str(), target.c_str()) == 0;
  if (!e && !placed) e = ERROR_WRITE_FAULT;
  // The rename is durable only once the folder is: a power loss before it would bring back
  // the previous job under the name of one reported printed.
  if (placed && !SyncFolderOf(target)) e = ERROR_WRITE_FAULT;
  previous.Close();
  if (placed && replaces && fchmod(out.get(), st.st_mode & 0777) != 0)
    Debug("EndDocPrinter", "the job is in " + target + " but keeps owner-only permissions: " + std::strerror(errno));
  if (!out.Close() && !e) e = ERROR_WRITE_FAULT;
  if (!placed) unlink(copy.c_str());
  job.deliveryFile.clear();
  return e;
}

// Connects before the deadline; answers the socket (not blocking) or -1 with errno set.
int Connect(const addrinfo* a, const Deadline& deadline) {
  int s = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
  if (s < 0) return -1;
  if (connect(s, a->ai_addr, a->ai_addrlen) != 0) {
    if (errno != EINPROGRESS) {
      int err = errno;
      close(s);
      errno = err;
      return -1;
    }
    pollfd pfd{s, POLLOUT, 0};
    int r = poll(&pfd, 1, deadline.Left());
    int err = 0;
    socklen_t len = sizeof err;
    if (r <= 0) err = r == 0 ? ETIMEDOUT : errno;
    else if (getsockopt(s, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
    if (err) {
      close(s);
      errno = err;
      return -1;
    }
  }
  return s;
}

// The pending error of a socket, 0 when none.
int SocketError(int s) {
  int err = 0;
  socklen_t len = sizeof err;
  if (getsockopt(s, SOL_SOCKET, SO_ERROR, &err, &len) != 0) return errno;
  return err;
}

// Reads and drops what the printer sends (status, acknowledgements). Answers 1 while the
// connection is open, 0 at the printer's end of its data, -1 with errno at an error.
int DrainInput(int s) {
  char sink[4096];
  for (;;) {
    ssize_t n = recv(s, sink, sizeof sink, MSG_DONTWAIT);
    if (n > 0) continue;
    if (n == 0) return 0;
    if (errno == EINTR) continue;
    return errno == EAGAIN || errno == EWOULDBLOCK ? 1 : -1;
  }
}

// Sends the job over one connection. The job is delivered only when every byte was sent
// and acknowledged and the printer then ended the connection in order: a reset, a printer
// that ends the connection before the last byte, and the deadline passing all fail it.
DWORD ToSocket(const Job& job, const std::string& host, DWORD port, const Deadline& deadline) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  std::string service = std::to_string(port);
  std::string where = host + ":" + service;
  if (int r = getaddrinfo(host.c_str(), service.c_str(), &hints, &list); r != 0) {
    Debug("EndDocPrinter", "cannot resolve " + host + ": " + gai_strerror(r));
    return ERROR_NOT_FOUND;
  }
  int s = -1, err = 0;
  for (addrinfo* a = list; a && s < 0; a = a->ai_next) {
    s = Connect(a, deadline);
    if (s < 0) err = errno;
  }
  freeaddrinfo(list);
  if (s < 0) {
    Debug("EndDocPrinter", "cannot connect to " + where + ": " + std::strerror(err));
    return err == ETIMEDOUT ? ERROR_TIMEOUT : ERROR_CONNECTION_REFUSED;
  }
  Fd sock(s);
  auto fail = [&](DWORD e, const std::string& why) {
    Debug("EndDocPrinter", "sending to " + where + " failed: " + why);
    return e;
  };
  DWORD e = ReadSpool(job, [&](const char* p, size_t n) -> DWORD {
    while (n) {
      ssize_t w = send(s, p, n, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (w > 0) {
        p += w;
        n -= static_cast<size_t>(w);
        continue;
      }
      if (w < 0 && errno == EINTR) continue;
      if (w < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return fail(StreamError(errno), std::strerror(errno));
      pollfd pfd{s, POLLOUT | POLLIN, 0};
      int r = poll(&pfd, 1, deadline.Left());
      if (r < 0 && errno == EINTR) continue;
      if (r < 0) return fail(ERROR_WRITE_FAULT, std::strerror(errno));
      if (r == 0) return fail(ERROR_TIMEOUT, "the printer took no data before the port's time limit");
      if (pfd.revents & POLLIN) {
        int open = DrainInput(s);
        if (open < 0) return fail(StreamError(errno), std::strerror(errno));
        if (open == 0) return fail(ERROR_GRACEFUL_DISCONNECT, "the printer closed the connection before the end");
      }
    }
    return ERROR_SUCCESS;
  });
  if (e) return e;
  if (shutdown(s, SHUT_WR) != 0) return fail(StreamError(errno), std::strerror(errno));
  // The printer ends the connection when it has the job; until then every byte must be
  // acknowledged and no reset may come.
  bool ended = false;
  for (;;) {
    if (int pending = SocketError(s)) return fail(StreamError(pending), std::strerror(pending));
    int unacknowledged = 0;
    if (ioctl(s, SIOCOUTQ, &unacknowledged) != 0) return fail(ERROR_WRITE_FAULT, std::strerror(errno));
    if (ended && unacknowledged == 0) return ERROR_SUCCESS;
    if (deadline.Passed())
      return fail(ERROR_TIMEOUT, ended ? "the printer did not acknowledge every byte before the port's time limit"
                                       : "the printer did not end the connection before the port's time limit");
    // After the printer's end only the acknowledgements are awaited, which no poll shows.
    pollfd pfd{s, POLLIN, 0};
    int r = poll(ended ? nullptr : &pfd, ended ? 0 : 1, std::min(ended ? 5 : kPollSliceMs, deadline.Left()));
    if (r < 0 && errno != EINTR) return fail(ERROR_WRITE_FAULT, std::strerror(errno));
    if (r > 0 && !ended) {
      int open = DrainInput(s);
      if (open < 0) return fail(StreamError(errno), std::strerror(errno));
      ended = open == 0;
    }
  }
}

// Marks the job as printing unless another caller already does; false when it does.
bool Claim(Job& job) {
  Store* s = Db();
  if (!s) return false;
  std::lock_guard<std::recursive_mutex> g(s->Lock());
  Stmt q(s, "UPDATE spl_jobs SET status=(status | ?2) & ~?3, owner=?4 WHERE id=?1 AND (status & ?2)=0");
  q.Bind(1, job.id).Bind(2, JOB_STATUS_PRINTING).Bind(3, JOB_STATUS_ERROR | JOB_STATUS_PRINTED);
  q.Bind(4, ProcessIdentity());
  if (!q.Run() || sqlite3_changes(s->Db()) != 1) return false;
  job.status = (job.status | JOB_STATUS_PRINTING) & ~static_cast<DWORD>(JOB_STATUS_ERROR | JOB_STATUS_PRINTED);
  job.owner = ProcessIdentity();
  return true;
}

}  // namespace

bool HeldDocument::Append(const char* p, size_t n) {
  // Every block the bytes need is had first, so that a failure leaves the document as it was.
  const size_t needed = (size + n + kBlockBytes - 1) / kBlockBytes;
  const size_t had = blocks.size();
  try {
    blocks.reserve(needed);
  } catch (const std::bad_alloc&) {
    return false;
  }
  while (blocks.size() < needed) {
    std::unique_ptr<char[]> block(new (std::nothrow) char[kBlockBytes]);
    if (!block) {
      blocks.resize(had);
      return false;
    }
    blocks.push_back(std::move(block));
  }
  while (n) {
    const size_t used = size % kBlockBytes;
    const size_t take = std::min(n, kBlockBytes - used);
    std::memcpy(blocks[size / kBlockBytes].get() + used, p, take);
    size += take;
    p += take;
    n -= take;
  }
  return true;
}

bool WriteHeldDocument(Job& job, const HeldDocument& document) {
  Fd out(open(job.spoolFile.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW));
  DWORD e = out.get() < 0 ? DWORD(ERROR_FILE_NOT_FOUND) : document.ForEachBlock([&](const char* p, size_t n) {
    return WriteAll(out.get(), p, n) ? DWORD(ERROR_SUCCESS) : StreamError(errno);
  });
  if (!e && fdatasync(out.get()) != 0) e = ERROR_WRITE_FAULT;  // the bytes and the size, as in ToFile
  if (!out.Close() && !e) e = ERROR_WRITE_FAULT;
  if (e) {
    Debug("EndDocPrinter", "cannot write the spool file of job " + std::to_string(job.id) + ", error " +
                               std::to_string(e));
    return false;
  }
  job.spooled = true;
  return true;
}

void RemoveDeliveryCopy(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) return;
  if (unlink(path.c_str()) != 0) Debug("recovery", "cannot remove " + path + ": " + std::strerror(errno));
}

DWORD DeliverJob(Job& job) {
  if (!Claim(job)) return ERROR_INVALID_PRINTER_STATE;
  std::optional<Printer> printer;
  std::optional<Port> port;
  {
    ReadScope reading(Db());  // the printer and its port as one
    printer = PrinterById(job.printer);
    port = printer ? FindPort(printer->port) : std::nullopt;
  }
  int64_t start = NowMs();
  Deadline deadline(port && port->timeoutSeconds ? port->timeoutSeconds : kDefaultPortTimeoutSeconds);
  DWORD error = ERROR_SUCCESS;
  std::string where;
  if (!printer) {
    error = ERROR_INVALID_PRINTER_NAME;
  } else if (!job.output.empty()) {
    where = ToHostPath(job.output);
    error = ToFile(job, where, deadline);
  } else if (!port) {
    error = ERROR_UNKNOWN_PORT;
  } else if (port->kind == kTcpPort) {
    where = Utf16ToUtf8(port->target) + ":" + std::to_string(port->number);
    error = ToSocket(job, Utf16ToUtf8(port->target), port->number, deadline);
  } else if (IsFilePseudoPort(*port)) {
    error = ERROR_INVALID_PARAMETER;
  } else {
    where = ToHostPath(port->target.empty() ? port->name : port->target);
    error = ToFile(job, where, deadline);
  }
  job.elapsed = NowMs() - start;
  job.status &= ~static_cast<DWORD>(JOB_STATUS_PRINTING);
  if (error == ERROR_SUCCESS) {
    job.status |= JOB_STATUS_PRINTED;
    job.pagesPrinted = job.pages;
    // A printed job leaves the queue, spool file and all, unless the printer keeps printed
    // documents: the store then holds only jobs still to print, failed ones and kept ones.
    if (printer && !(printer->attributes & PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS)) {
      unlink(job.spoolFile.c_str());
      job.spoolFile.clear();
      if (DeleteJobRow(job.id)) return ERROR_SUCCESS;
    }
  } else {
    job.status |= JOB_STATUS_ERROR;
    Debug("EndDocPrinter", "job " + std::to_string(job.id) + " not delivered to " + where + ", error " +
                               std::to_string(error));
  }
  if (!SaveJobState(job) && error == ERROR_SUCCESS) error = ERROR_CANTWRITE;
  return error;
}

}  // namespace plat::spl
