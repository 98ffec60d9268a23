// Mutexes: owned by one thread, recursive for it. A named mutex is one object for every
// handle of its name in the process, and is shared with other processes of the machine
// through two lock files in the run folder beside the store ("<store folder>/run"):
//   mutex-<name>.lock  flock'ed exclusively while a thread of some process owns the mutex
//   mutex-<name>.ref   flock'ed shared by every process that has the mutex open, so that
//                      CreateMutex can tell whether the mutex already exists elsewhere
// A process that dies releases both locks. Abandonment is not reported.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "files/paths.h"
#include "platform/settings.h"
#include "strings/text.h"
#include "sync/waitable.h"
#include "win/sync.h"

namespace plat {
namespace {

struct MutexCore : SyncCore {
  std::mutex lock;
  std::condition_variable released;
  DWORD owner = 0;  // thread id, 0 when free in this process
  DWORD recursion = 0;
  int lockFd = -1;
  int refFd = -1;
  bool existedElsewhere = false;

  ~MutexCore() override {
    if (lockFd >= 0) close(lockFd);
    if (refFd >= 0) close(refFd);
  }

  DWORD Acquire(DWORD milliseconds) {
    Deadline deadline(milliseconds);
    DWORD me = GetCurrentThreadId();
    std::unique_lock<std::mutex> l(lock);
    if (owner == me) {
      ++recursion;
      return WAIT_OBJECT_0;
    }
    auto free = [this] { return owner == 0; };
    if (deadline.infinite) released.wait(l, free);
    else if (!released.wait_until(l, deadline.at, free)) return WAIT_TIMEOUT;
    owner = me;
    recursion = 1;
    if (lockFd < 0) return WAIT_OBJECT_0;
    // This thread now stands for the process; it alone waits for the other processes.
    l.unlock();
    if (deadline.infinite) {
      while (flock(lockFd, LOCK_EX) != 0 && errno == EINTR) {
      }
      return WAIT_OBJECT_0;
    }
    auto pause = std::chrono::milliseconds(1);
    while (flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
      if (deadline.Passed()) {
        l.lock();
        owner = 0;
        recursion = 0;
        released.notify_one();
        return WAIT_TIMEOUT;
      }
      std::this_thread::sleep_for(std::min(pause, std::chrono::duration_cast<std::chrono::milliseconds>(
                                                      deadline.at - std::chrono::steady_clock::now()) +
                                                      std::chrono::milliseconds(1)));
      pause = std::min(pause * 2, std::chrono::milliseconds(10));
    }
    return WAIT_OBJECT_0;
  }

  bool Release() {
    std::lock_guard<std::mutex> g(lock);
    if (owner != GetCurrentThreadId()) return false;
    if (--recursion == 0) {
      if (lockFd >= 0) flock(lockFd, LOCK_UN);
      owner = 0;
      released.notify_one();
    }
    return true;
  }
};

struct MutexObject : Waitable {
  std::shared_ptr<MutexCore> core;
  DWORD Wait(DWORD milliseconds) override { return core->Acquire(milliseconds); }
};

// File name part for an object name: letters, digits, '_', '-' and '.' stay, other bytes
// of the UTF-8 name become %XX; a long name is cut and completed with its hash.
std::string FileNameFor(std::u16string_view name) {
  for (std::u16string_view prefix : {u"Global\\", u"Local\\"})
    if (name.substr(0, prefix.size()) == prefix) name.remove_prefix(prefix.size());
  std::string utf8 = Utf16ToUtf8(name), out;
  static const char hex[] = "0123456789ABCDEF";
  for (unsigned char c : utf8) {
    if (std::isalnum(c) || c == '_' || c == '-' || c == '.') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  if (out.size() > 160) {
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : utf8) h = (h ^ c) * 1099511628211ull;
    out.resize(140);
    for (int i = 0; i < 16; ++i) out.push_back(hex[(h >> (i * 4)) & 15]);
  }
  return out;
}

std::string RunDirectory() {
  std::string store = platform::StorePath();
  auto slash = store.rfind('/');
  return (slash == std::string::npos ? std::string(".") : store.substr(0, slash)) + "/run";
}

// Opens the lock files of a named mutex. With create false, answers null when no process
// has the mutex open.
std::shared_ptr<MutexCore> OpenShared(const std::u16string& name, bool create) {
  std::string dir = RunDirectory();
  if (!MakeHostDirectories(dir)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return nullptr;
  }
  std::string base = dir + "/mutex-" + FileNameFor(name);
  auto core = std::make_shared<MutexCore>();
  core->refFd = open((base + ".ref").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  core->lockFd = open((base + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (core->refFd < 0 || core->lockFd < 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  core->existedElsewhere = flock(core->refFd, LOCK_EX | LOCK_NB) != 0;
  if (!core->existedElsewhere && !create) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  while (flock(core->refFd, LOCK_SH) != 0 && errno == EINTR) {
  }
  return core;
}

}  // namespace
}  // namespace plat

extern "C" {

HANDLE WINAPI CreateMutexW(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCWSTR name) {
  bool existed = false;
  std::shared_ptr<plat::SyncCore> core;
  if (name && *name) {
    std::u16string key(plat::WView(name));
    core = plat::NamedCore(key, [&] { return plat::OpenShared(key, true); }, &existed);
    if (!core) return nullptr;
  } else {
    core = std::make_shared<plat::MutexCore>();
  }
  auto object = std::make_shared<plat::MutexObject>();
  object->core = std::dynamic_pointer_cast<plat::MutexCore>(core);
  if (!object->core) {
    SetLastError(ERROR_INVALID_HANDLE);  // the name belongs to an object of another kind
    return nullptr;
  }
  existed = existed || object->core->existedElsewhere;
  if (initialOwner && !existed) object->core->Acquire(INFINITE);
  HANDLE h = plat::AddHandle(object);
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return h;
}

HANDLE WINAPI CreateMutexA(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCSTR name) {
  if (!name) return CreateMutexW(attributes, initialOwner, nullptr);
  std::u16string wide = plat::Utf8ToUtf16(name);
  return CreateMutexW(attributes, initialOwner, wide.c_str());
}

HANDLE WINAPI OpenMutexW(DWORD, BOOL, LPCWSTR name) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::u16string key(plat::WView(name));
  bool existed = false;
  auto core = plat::NamedCore(key, [&] { return plat::OpenShared(key, false); }, &existed);
  auto object = std::make_shared<plat::MutexObject>();
  object->core = std::dynamic_pointer_cast<plat::MutexCore>(core);
  if (!object->core) {
    if (core) SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  SetLastError(ERROR_SUCCESS);
  return plat::AddHandle(object);
}

BOOL WINAPI ReleaseMutex(HANDLE mutex) {
  auto object = plat::GetHandle<plat::MutexObject>(mutex);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!object->core->Release()) {
    SetLastError(ERROR_NOT_OWNER);
    return FALSE;
  }
  return TRUE;
}

}
