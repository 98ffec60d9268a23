#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "files/paths.h"
#include "spooler/spooler_internal.h"
#include "strings/text.h"

namespace plat::spl {
namespace {

constexpr int kConnectTimeoutMs = 30000;
constexpr int kSendTimeoutMs = 60000;
// After the last byte the printer may keep the connection a little; its close (or this
// wait) ends the job. The bytes were acknowledged by then, so the wait decides nothing.
constexpr int kDrainTimeoutMs = 10000;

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

// Calls sink(data, size) for each chunk of the spool file; stops at the first false.
template <class Sink>
DWORD ReadSpool(const std::string& path, Sink sink) {
  Fd in(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.get() < 0) return ERROR_FILE_NOT_FOUND;
  static thread_local char buf[1 << 16];
  for (;;) {
    ssize_t n = read(in.get(), buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return ERROR_READ_FAULT;
    if (n == 0) return ERROR_SUCCESS;
    if (DWORD e = sink(buf, static_cast<size_t>(n))) return e;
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

// Replaces the file's contents with the spooled bytes. A regular file (or a new one) is
// written beside the target and renamed over it, so the file is either the old one or the
// whole new job; a device or pipe is written directly.
DWORD ToFile(const Job& job, const std::string& target) {
  struct stat st;
  bool special = stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
  if (special) {
    Fd out(open(target.c_str(), O_WRONLY | O_CLOEXEC));
    if (out.get() < 0) return ERROR_ACCESS_DENIED;
    DWORD e = ReadSpool(job.spoolFile, [&](const char* p, size_t n) {
      return WriteAll(out.get(), p, n) ? DWORD(ERROR_SUCCESS) : DWORD(ERROR_WRITE_FAULT);
    });
    if (e) return e;
    return out.Close() ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
  }
  std::string tmp = target + ".XXXXXX";
  Fd out(mkstemp(tmp.data()));
  if (out.get() < 0) return errno == ENOENT ? ERROR_PATH_NOT_FOUND : ERROR_ACCESS_DENIED;
  DWORD e = ReadSpool(job.spoolFile, [&](const char* p, size_t n) {
    return WriteAll(out.get(), p, n) ? DWORD(ERROR_SUCCESS) : DWORD(ERROR_WRITE_FAULT);
  });
  if (!e && (fchmod(out.get(), 0644) != 0 || fsync(out.get()) != 0)) e = ERROR_WRITE_FAULT;
  if (!out.Close() && !e) e = ERROR_WRITE_FAULT;
  if (!e && rename(tmp.c_str(), target.c_str()) != 0) e = ERROR_WRITE_FAULT;
  if (e) unlink(tmp.c_str());
  return e;
}

// Connects with a time limit; answers the socket or -1 with errno set.
int Connect(const addrinfo* a) {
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
    int r = poll(&pfd, 1, kConnectTimeoutMs);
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
  int flags = fcntl(s, F_GETFL);
  fcntl(s, F_SETFL, flags & ~O_NONBLOCK);
  timeval tv{kSendTimeoutMs / 1000, 0};
  setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
  return s;
}

DWORD ToSocket(const Job& job, const std::string& host, DWORD port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  std::string service = std::to_string(port);
  if (int r = getaddrinfo(host.c_str(), service.c_str(), &hints, &list); r != 0) {
    Debug("EndDocPrinter", "cannot resolve " + host + ": " + gai_strerror(r));
    return ERROR_NOT_FOUND;
  }
  int s = -1, err = 0;
  for (addrinfo* a = list; a && s < 0; a = a->ai_next) {
    s = Connect(a);
    if (s < 0) err = errno;
  }
  freeaddrinfo(list);
  if (s < 0) {
    Debug("EndDocPrinter", "cannot connect to " + host + ":" + service + ": " + std::strerror(err));
    return ERROR_CONNECTION_REFUSED;
  }
  Fd sock(s);
  DWORD e = ReadSpool(job.spoolFile, [&](const char* p, size_t n) -> DWORD {
    while (n) {
      ssize_t w = send(sock.get(), p, n, MSG_NOSIGNAL);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        Debug("EndDocPrinter", "send to " + host + ":" + service + " failed: " + std::strerror(errno));
        return ERROR_WRITE_FAULT;
      }
      p += w;
      n -= static_cast<size_t>(w);
    }
    return ERROR_SUCCESS;
  });
  if (e) return e;
  if (shutdown(sock.get(), SHUT_WR) != 0) return ERROR_WRITE_FAULT;
  char sink[4096];
  for (;;) {
    pollfd pfd{sock.get(), POLLIN, 0};
    if (poll(&pfd, 1, kDrainTimeoutMs) <= 0) break;
    ssize_t n = recv(sock.get(), sink, sizeof sink, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
  }
  return ERROR_SUCCESS;
}

// Marks the job as printing unless another caller already does; false when it does.
bool Claim(Job& job) {
  Store* s = Db();
  if (!s) return false;
  std::lock_guard<std::recursive_mutex> g(s->Lock());
  Stmt q(s, "UPDATE spl_jobs SET status=(status | ?2) & ~?3 WHERE id=?1 AND (status & ?2)=0");
  q.Bind(1, job.id).Bind(2, JOB_STATUS_PRINTING).Bind(3, JOB_STATUS_ERROR | JOB_STATUS_PRINTED);
  if (!q.Run() || sqlite3_changes(s->Db()) != 1) return false;
  job.status = (job.status | JOB_STATUS_PRINTING) & ~static_cast<DWORD>(JOB_STATUS_ERROR | JOB_STATUS_PRINTED);
  return true;
}

}  // namespace

DWORD DeliverJob(Job& job) {
  if (!Claim(job)) return ERROR_INVALID_PRINTER_STATE;
  auto printer = PrinterById(job.printer);
  int64_t start = NowMs();
  DWORD error = ERROR_SUCCESS;
  std::string where;
  if (!printer) {
    error = ERROR_INVALID_PRINTER_NAME;
  } else if (!job.output.empty()) {
    where = ToHostPath(job.output);
    error = ToFile(job, where);
  } else if (auto port = FindPort(printer->port); !port) {
    error = ERROR_UNKNOWN_PORT;
  } else if (port->kind == kTcpPort) {
    where = Utf16ToUtf8(port->target) + ":" + std::to_string(port->number);
    error = ToSocket(job, Utf16ToUtf8(port->target), port->number);
  } else if (IsFilePseudoPort(*port)) {
    error = ERROR_INVALID_PARAMETER;
  } else {
    where = ToHostPath(port->target.empty() ? port->name : port->target);
    error = ToFile(job, where);
  }
  job.elapsed = NowMs() - start;
  job.status &= ~static_cast<DWORD>(JOB_STATUS_PRINTING);
  if (error == ERROR_SUCCESS) {
    job.status |= JOB_STATUS_PRINTED;
    job.pagesPrinted = job.pages;
    if (printer && !(printer->attributes & PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS)) {
      unlink(job.spoolFile.c_str());
      job.spoolFile.clear();
    }
  } else {
    job.status |= JOB_STATUS_ERROR;
    Debug("EndDocPrinter", "job " + std::to_string(job.id) + " not delivered to " + where + ", error " +
                               std::to_string(error));
  }
  if (!SaveJob(job) && error == ERROR_SUCCESS) error = ERROR_CANTWRITE;
  return error;
}

}  // namespace plat::spl
