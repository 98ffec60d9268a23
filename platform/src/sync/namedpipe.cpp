// Named pipes over Unix-domain sequenced-packet sockets.
//
// Every instance listens on a socket file of its own in the runtime folder, named
// "np-<hash of the folded name>-<pid>-<serial>" with the state as extension: ".free" while
// the instance waits for a client, ".busy" while it has one. A client claims a free instance
// by renaming its file from ".free" to ".busy" (one rename wins), then connects through the
// new name; the server renames it back when it disconnects the client. The pid in the name
// lets a later caller remove the files of a process that ended without closing its pipes.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "files/files_internal.h"
#include "strings/text.h"
#include "sync/mailslot_internal.h"
#include "sync/namedpipe_internal.h"
#include "sync/waitable.h"
#include "win/namedpipe.h"

namespace {

constexpr std::u16string_view kPipePrefix = u"\\\\.\\pipe\\";
constexpr const char* kFree = ".free";
constexpr const char* kBusy = ".busy";
constexpr DWORD kDefaultWait = 50;

char16_t FoldUnit(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

// The common start of the socket file names of a pipe ("np-<hash>-"), hashing the folded name
// (64-bit FNV-1a) as the mailslots do: socket paths are short.
std::string FileStem(std::u16string_view name) {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (char16_t c : name) {
    c = FoldUnit(c == u'/' ? u'\\' : c);
    hash = (hash ^ (c & 0xFF)) * 0x100000001b3ull;
    hash = (hash ^ (c >> 8)) * 0x100000001b3ull;
  }
  char stem[32];
  std::snprintf(stem, sizeof stem, "np-%016llx-", static_cast<unsigned long long>(hash));
  return stem;
}

bool EndsWith(const std::string& text, const char* end) {
  const size_t n = std::strlen(end);
  return text.size() >= n && text.compare(text.size() - n, n, end) == 0;
}

bool IsLiveProcess(const std::string& file, size_t stemLength) {
  const long pid = std::strtol(file.c_str() + stemLength, nullptr, 10);
  return pid > 0 && (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

struct Instances {
  std::vector<std::string> free;  // full paths
  size_t busy = 0;
  size_t Count() const { return free.size() + busy; }
};

// The instances of a pipe whose process is alive; files of ended processes are removed.
Instances ListInstances(const std::string& folder, const std::string& stem) {
  Instances found;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return found;
  while (dirent* entry = readdir(dir)) {
    const std::string file = entry->d_name;
    if (file.compare(0, stem.size(), stem) != 0) continue;
    const bool free = EndsWith(file, kFree);
    if (!free && !EndsWith(file, kBusy)) continue;
    if (!IsLiveProcess(file, stem.size())) {
      unlink((folder + "/" + file).c_str());
      continue;
    }
    if (free) found.free.push_back(folder + "/" + file);
    else ++found.busy;
  }
  closedir(dir);
  return found;
}

bool Address(const std::string& path, sockaddr_un* address) {
  std::memset(address, 0, sizeof *address);
  address->sun_family = AF_UNIX;
  if (path.size() >= sizeof address->sun_path) return false;
  std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
  return true;
}

std::string WithState(const std::string& base, const char* state) { return base + state; }

// Either end of a connection.
struct PipeEnd : plat::FdObject {};

// A server instance: fd is the connected client (-1 while none).
struct PipeInstance : PipeEnd {
  int listenFd = -1;
  std::string base;  // path without the state extension
  ~PipeInstance() override {
    if (listenFd >= 0) close(listenFd);
    unlink(WithState(base, kFree).c_str());
    unlink(WithState(base, kBusy).c_str());
  }
};

HANDLE FailPipeHandle(DWORD error) {
  SetLastError(error);
  return INVALID_HANDLE_VALUE;
}

BOOL FailPipe(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// Takes a connection waiting on the instance's socket; with wait, blocks until one comes.
bool Accept(PipeInstance* instance, bool wait) {
  pollfd p{instance->listenFd, POLLIN, 0};
  for (;;) {
    int ready = poll(&p, 1, wait ? -1 : 0);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    int fd = accept4(instance->listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0) {
      instance->fd = fd;
      return true;
    }
    if (errno != EINTR && errno != EAGAIN && errno != ECONNABORTED) return false;
  }
}

std::atomic<unsigned> g_serial{0};

}  // namespace

namespace plat {

bool IsPipeName(std::u16string_view name) {
  if (name.size() <= kPipePrefix.size()) return false;
  for (size_t i = 0; i < kPipePrefix.size(); ++i)
    if (FoldUnit(name[i]) != kPipePrefix[i]) return false;
  return true;
}

HANDLE OpenPipeClient(std::u16string_view name, DWORD access) {
  std::string folder;
  if (!PrivateRuntimeFolder(&folder)) return FailPipeHandle(ERROR_FILE_NOT_FOUND);
  const Instances instances = ListInstances(folder, FileStem(name));
  for (const std::string& freePath : instances.free) {
    const std::string base = freePath.substr(0, freePath.size() - std::strlen(kFree));
    const std::string busyPath = WithState(base, kBusy);
    if (rename(freePath.c_str(), busyPath.c_str()) != 0) continue;  // another client was first
    sockaddr_un address;
    auto end = std::make_shared<PipeEnd>();
    end->fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (end->fd < 0 || !Address(busyPath, &address)) {
      rename(busyPath.c_str(), freePath.c_str());
      return FailPipeHandle(end->fd < 0 ? ErrnoToError(errno) : ERROR_FILE_NOT_FOUND);
    }
    if (connect(end->fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      // Nobody listens any more: the instance ended while its file was being claimed.
      if (errno == ECONNREFUSED || errno == ENOENT) unlink(busyPath.c_str());
      else rename(busyPath.c_str(), freePath.c_str());
      continue;
    }
    end->canRead = (access & (GENERIC_READ | FILE_READ_DATA)) != 0;
    end->canWrite = (access & (GENERIC_WRITE | FILE_WRITE_DATA)) != 0;
    end->pipeEnd = true;
    HANDLE h = AddHandle(end);
    SetLastError(ERROR_SUCCESS);
    return h;
  }
  return FailPipeHandle(instances.busy ? ERROR_PIPE_BUSY : ERROR_FILE_NOT_FOUND);
}

}  // namespace plat

extern "C" {

HANDLE WINAPI CreateNamedPipeW(LPCWSTR name, DWORD openMode, DWORD pipeMode, DWORD maxInstances, DWORD, DWORD,
                               DWORD, LPSECURITY_ATTRIBUTES) {
  if (!name || !plat::IsPipeName(plat::WView(name))) return FailPipeHandle(ERROR_INVALID_NAME);
  const DWORD access = openMode & PIPE_ACCESS_DUPLEX;
  if (!access || (openMode & ~PIPE_ACCESS_DUPLEX) || !(pipeMode & PIPE_TYPE_MESSAGE) ||
      (pipeMode & ~(PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_NOWAIT)) || maxInstances < 1 ||
      maxInstances > PIPE_UNLIMITED_INSTANCES)
    return FailPipeHandle(ERROR_INVALID_PARAMETER);
  std::string folder;
  if (!plat::PrivateRuntimeFolder(&folder)) return FailPipeHandle(ERROR_PATH_NOT_FOUND);
  const std::string stem = FileStem(plat::WView(name));
  if (maxInstances != PIPE_UNLIMITED_INSTANCES && ListInstances(folder, stem).Count() >= maxInstances)
    return FailPipeHandle(ERROR_PIPE_BUSY);

  auto instance = std::make_shared<PipeInstance>();
  char unique[48];
  std::snprintf(unique, sizeof unique, "%ld-%u", static_cast<long>(getpid()), g_serial.fetch_add(1));
  instance->base = folder + "/" + stem + unique;
  const std::string freePath = WithState(instance->base, kFree);
  sockaddr_un address;
  if (!Address(freePath, &address)) return FailPipeHandle(ERROR_FILENAME_EXCED_RANGE);
  instance->listenFd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  if (instance->listenFd < 0) return FailPipeHandle(plat::ErrnoToError(errno));
  const mode_t mask = umask(077);
  const bool bound = bind(instance->listenFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  umask(mask);
  if (!bound || listen(instance->listenFd, 1) != 0) return FailPipeHandle(plat::ErrnoToError(errno));
  instance->canRead = (access & PIPE_ACCESS_INBOUND) != 0;
  instance->canWrite = (access & PIPE_ACCESS_OUTBOUND) != 0;
  instance->pipeEnd = true;
  instance->noWait = (pipeMode & PIPE_NOWAIT) != 0;
  HANDLE h = plat::AddHandle(instance);
  SetLastError(ERROR_SUCCESS);
  return h;
}

BOOL WINAPI ConnectNamedPipe(HANDLE pipe, LPOVERLAPPED overlapped) {
  auto instance = plat::GetHandle<PipeInstance>(pipe);
  if (!instance) return FailPipe(ERROR_INVALID_HANDLE);
  if (overlapped) return FailPipe(ERROR_INVALID_PARAMETER);
  if (instance->fd >= 0 || Accept(instance.get(), false)) return FailPipe(ERROR_PIPE_CONNECTED);
  if (instance->noWait) return FailPipe(ERROR_PIPE_LISTENING);
  if (!Accept(instance.get(), true)) return FailPipe(plat::ErrnoToError(errno));
  return TRUE;
}

BOOL WINAPI DisconnectNamedPipe(HANDLE pipe) {
  auto instance = plat::GetHandle<PipeInstance>(pipe);
  if (!instance) return FailPipe(ERROR_INVALID_HANDLE);
  // A client that claimed the instance but was not taken yet is dropped as well.
  if (instance->fd < 0) Accept(instance.get(), false);
  if (instance->fd >= 0) close(instance->fd);
  instance->fd = -1;
  rename(WithState(instance->base, kBusy).c_str(), WithState(instance->base, kFree).c_str());
  return TRUE;
}

BOOL WINAPI WaitNamedPipeW(LPCWSTR name, DWORD timeout) {
  if (!name || !plat::IsPipeName(plat::WView(name))) return FailPipe(ERROR_INVALID_NAME);
  std::string folder;
  if (!plat::PrivateRuntimeFolder(&folder)) return FailPipe(ERROR_FILE_NOT_FOUND);
  const std::string stem = FileStem(plat::WView(name));
  plat::Deadline deadline(timeout == NMPWAIT_USE_DEFAULT_WAIT ? kDefaultWait : timeout);
  for (;;) {
    const Instances instances = ListInstances(folder, stem);
    if (!instances.Count()) return FailPipe(ERROR_FILE_NOT_FOUND);
    if (!instances.free.empty()) return TRUE;
    if (deadline.Passed()) return FailPipe(ERROR_SEM_TIMEOUT);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

BOOL WINAPI SetNamedPipeHandleState(HANDLE pipe, LPDWORD mode, LPDWORD maxCollectionCount,
                                    LPDWORD collectDataTimeout) {
  auto end = plat::GetHandle<PipeEnd>(pipe);
  if (!end) return FailPipe(ERROR_INVALID_HANDLE);
  if (maxCollectionCount || collectDataTimeout) return FailPipe(ERROR_INVALID_PARAMETER);
  if (mode && (*mode & ~(PIPE_READMODE_MESSAGE | PIPE_NOWAIT))) return FailPipe(ERROR_INVALID_PARAMETER);
  if (mode) end->noWait = (*mode & PIPE_NOWAIT) != 0;
  return TRUE;
}

}  // extern "C"
