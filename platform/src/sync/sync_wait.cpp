// Waiting for objects, and the namespace of named objects within the process.
#include <unistd.h>

#include <map>
#include <mutex>

#include "sync/waitable.h"
#include "win/sync.h"

namespace plat {
namespace {

// The weak pointer keeps a name from holding its object alive. process is the registering pid, so
// a forked child does not match inherited entries.
struct Entry {
  std::weak_ptr<SyncCore> core;
  pid_t process;
};

struct Names {
  std::mutex lock;
  std::map<std::u16string, Entry> cores;
};

Names& N() {
  static Names* n = new Names;
  return *n;
}

}  // namespace

// at is computed from infinite, which must therefore stay declared before it. For INFINITE, at is
// merely the current time and no limit.
Deadline::Deadline(DWORD milliseconds)
    : infinite(milliseconds == INFINITE),
      at(std::chrono::steady_clock::now() + std::chrono::milliseconds(infinite ? 0 : milliseconds)) {}

std::shared_ptr<SyncCore> NamedCore(const std::u16string& name, const std::function<std::shared_ptr<SyncCore>()>& make,
                                    bool* existed) {
  // Held while make runs, so two threads creating one name share one core. make must not call
  // NamedCore itself, as this mutex is not recursive.
  std::lock_guard<std::mutex> g(N().lock);
  auto it = N().cores.find(name);
  if (it != N().cores.end() && it->second.process == getpid()) {
    if (auto core = it->second.core.lock()) {
      *existed = true;
      return core;
    }
  }
  *existed = false;
  std::shared_ptr<SyncCore> core = make();
  if (core) N().cores[name] = Entry{core, getpid()};
  return core;
}

}  // namespace plat

extern "C" DWORD WINAPI WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  auto object = plat::GetHandle<plat::Waitable>(handle);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  return object->Wait(milliseconds);
}
