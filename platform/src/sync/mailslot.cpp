/*
 * Implements mailslots as Unix-domain datagram sockets, one datagram per message. SocketAddress
 * turns a name into a socket path in the private runtime folder, so a reader and a writer in
 * different processes meet at the same file. CreateMailslotW binds that path and must come first;
 * OpenMailslot then connects to it for writing, and GetMailslotInfo peeks at the reader's queue.
 */
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "files/files_internal.h"
#include "platform/settings.h"
#include "sync/mailslot_internal.h"
#include "win/mailslot.h"

namespace {

// Must stay lower case: IsMailslotName folds the given name but not this prefix.
constexpr std::u16string_view kMailslotPrefix = u"\\\\.\\mailslot\\";

char16_t FoldNameChar(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

// Socket paths are short; the name is folded and hashed (64-bit FNV-1a) into one.
bool SocketAddress(std::u16string_view name, sockaddr_un* address, std::string* path) {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (char16_t c : name) {
    // Case and slash direction are evened out before hashing, so names ending in "Jobs/A" and
    // "jobs\a" share one socket.
    c = FoldNameChar(c == u'/' ? u'\\' : c);
    hash = (hash ^ (c & 0xFF)) * 0x100000001b3ull;
    hash = (hash ^ (c >> 8)) * 0x100000001b3ull;
  }
  std::string folder;
  if (!plat::PrivateRuntimeFolder(&folder)) return false;
  char file[32];
  std::snprintf(file, sizeof file, "/ms-%016llx", static_cast<unsigned long long>(hash));
  *path = folder + file;
  std::memset(address, 0, sizeof *address);
  address->sun_family = AF_UNIX;
  if (path->size() >= sizeof address->sun_path) return false;
  std::memcpy(address->sun_path, path->c_str(), path->size() + 1);
  return true;
}

// The reading end; the socket file goes with it.
struct MailslotObject : plat::FdObject {
  std::string path;
  DWORD maxMessageSize = 0;
  DWORD readTimeout = MAILSLOT_WAIT_FOREVER;
  ~MailslotObject() override {
    if (!path.empty()) unlink(path.c_str());
  }
};

HANDLE FailMailslot(DWORD error) {
  SetLastError(error);
  return INVALID_HANDLE_VALUE;
}

// True when a reader is listening at the address.
bool IsListening(const sockaddr_un& address) {
  // Connecting a datagram socket sends nothing; it succeeds when a socket is bound at the path and
  // fails on a file whose owner is gone.
  int probe = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (probe < 0) return false;
  bool listening = connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(probe);
  return listening;
}

}  // namespace

namespace plat {

bool PrivateRuntimeFolder(std::string* folder) {
  if (const char* env = std::getenv("ZO_RUNTIME_DIR"); env && *env) {
    *folder = env;
  } else {
    // A root of "/home/u/win/" gives "/home/u/.run". One without a slash gives ".run" in the
    // current folder, since npos + 1 wraps to 0.
    std::string root = platform::WindowsRoot();
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    *folder = root.substr(0, root.rfind('/') + 1) + ".run";
  }
  // An existing folder is accepted here and judged by the check below: mode 0755 leaves 055 under
  // the mask and is refused. Missing parent folders are not made.
  if (mkdir(folder->c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st;
  // The folder is the access check: it must be this user's alone.
  return stat(folder->c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() && !(st.st_mode & 077);
}

bool IsMailslotName(std::u16string_view name) {
  if (name.size() <= kMailslotPrefix.size()) return false;
  for (size_t i = 0; i < kMailslotPrefix.size(); ++i)
    if (FoldNameChar(name[i]) != kMailslotPrefix[i]) return false;
  return true;
}

// Expects a name that IsMailslotName accepted, as the prefix is not checked here.
HANDLE OpenMailslot(std::u16string_view name, DWORD access) {
  if (access & (GENERIC_READ | FILE_READ_DATA)) return FailMailslot(ERROR_ACCESS_DENIED);
  sockaddr_un address;
  std::string path;
  if (!SocketAddress(name, &address, &path)) return FailMailslot(ERROR_FILE_NOT_FOUND);
  auto object = std::make_shared<FdObject>();
  object->fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (object->fd < 0) return FailMailslot(ErrnoToError(errno));
  // Fixes the destination, so later writes need no address, and doubles as the test that a reader
  // exists.
  if (connect(object->fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    return FailMailslot(errno == EACCES ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND);
  object->canWrite = true;
  HANDLE h = AddHandle(object);
  SetLastError(ERROR_SUCCESS);
  return h;
}

}  // namespace plat

extern "C" {

HANDLE WINAPI CreateMailslotW(LPCWSTR name, DWORD maxMessageSize, DWORD readTimeout, LPSECURITY_ATTRIBUTES) {
  if (!name || !plat::IsMailslotName(reinterpret_cast<const char16_t*>(name))) return FailMailslot(ERROR_INVALID_NAME);
  sockaddr_un address;
  auto object = std::make_shared<MailslotObject>();
  std::string path;
  if (!SocketAddress(reinterpret_cast<const char16_t*>(name), &address, &path)) return FailMailslot(ERROR_PATH_NOT_FOUND);
  object->fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (object->fd < 0) return FailMailslot(plat::ErrnoToError(errno));
  // Keeps group and others off the socket file that bind creates. The mask belongs to the whole
  // process, so it is restored before the next return.
  const mode_t mask = umask(077);
  int bound = bind(object->fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  if (bound != 0 && errno == EADDRINUSE && !IsListening(address)) {
    // A socket file left by a process that ended without closing its mailslot.
    unlink(path.c_str());
    bound = bind(object->fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  }
  umask(mask);
  if (bound != 0) return FailMailslot(errno == EADDRINUSE ? ERROR_ALREADY_EXISTS : plat::ErrnoToError(errno));
  // Set only once bound: the destructor unlinks path, and an earlier value would let a failed call
  // remove another reader's socket file.
  object->path = path;
  object->canRead = true;
  object->maxMessageSize = maxMessageSize;
  object->readTimeout = readTimeout;
  // Zero makes reads return at once, another finite value becomes a receive timeout, and
  // MAILSLOT_WAIT_FOREVER keeps the blocking default. 1500 ms splits into 1 s and 500000 us.
  if (readTimeout != MAILSLOT_WAIT_FOREVER) {
    if (readTimeout == 0) {
      fcntl(object->fd, F_SETFL, fcntl(object->fd, F_GETFL) | O_NONBLOCK);
    } else {
      timeval tv{static_cast<time_t>(readTimeout / 1000), static_cast<suseconds_t>(readTimeout % 1000) * 1000};
      setsockopt(object->fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    }
  }
  HANDLE h = plat::AddHandle(object);
  SetLastError(ERROR_SUCCESS);
  return h;
}

BOOL WINAPI GetMailslotInfo(HANDLE mailslot, LPDWORD maxMessageSize, LPDWORD nextSize, LPDWORD messageCount,
                            LPDWORD readTimeout) {
  auto slot = plat::GetHandle<MailslotObject>(mailslot);
  if (!slot) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  pollfd p{slot->fd, POLLIN, 0};
  DWORD size = MAILSLOT_NO_MESSAGE;
  if (poll(&p, 1, 0) == 1 && (p.revents & POLLIN)) {
    char byte;
    // MSG_PEEK leaves the message queued, and MSG_TRUNC reports its full length although the
    // buffer takes no bytes. MSG_DONTWAIT covers another reader taking it after the poll. An empty
    // message gives 0, which differs from MAILSLOT_NO_MESSAGE.
    ssize_t n = recv(slot->fd, &byte, 0, MSG_PEEK | MSG_TRUNC | MSG_DONTWAIT);
    if (n >= 0) size = static_cast<DWORD>(n);
  }
  if (maxMessageSize) *maxMessageSize = slot->maxMessageSize;
  if (nextSize) *nextSize = size;
  // Only the head of the queue is examined, so 1 means at least one message.
  if (messageCount) *messageCount = size == MAILSLOT_NO_MESSAGE ? 0 : 1;
  if (readTimeout) *readTimeout = slot->readTimeout;
  return TRUE;
}

}  // extern "C"
