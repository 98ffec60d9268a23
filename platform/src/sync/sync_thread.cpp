// Threads: a handle per thread that is signalled when the thread's procedure returns.
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "sync/waitable.h"
#include "win/sync.h"

namespace plat {
namespace {

// Held by the running thread as well as by its ThreadObject, so closing the handle neither stops
// the thread nor frees this state under it. ended announces two things: that id is known and that
// done is set.
struct ThreadCore {
  std::mutex lock;
  std::condition_variable ended;
  bool done = false;
  DWORD exitCode = STILL_ACTIVE;
  DWORD id = 0;
};

struct ThreadObject : Waitable {
  std::shared_ptr<ThreadCore> core;

  DWORD Wait(DWORD milliseconds) override {
    Deadline deadline(milliseconds);
    std::unique_lock<std::mutex> l(core->lock);
    auto ready = [this] { return core->done; };
    if (deadline.infinite) core->ended.wait(l, ready);
    else if (!core->ended.wait_until(l, deadline.at, ready)) return WAIT_TIMEOUT;
    // Nothing is consumed here: done never returns to false, so later waits succeed at once.
    return WAIT_OBJECT_0;
  }
};

}  // namespace
}  // namespace plat

extern "C" {

HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                           DWORD flags, LPDWORD threadId) {
  // Any creation flag is refused, so a thread cannot be created suspended.
  if (!start || flags) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto object = std::make_shared<plat::ThreadObject>();
  object->core = std::make_shared<plat::ThreadCore>();
  std::shared_ptr<plat::ThreadCore> core = object->core;
  // The new thread waits until its id is known here, so threadId is set before it runs.
  std::unique_lock<std::mutex> starting(core->lock);
  try {
    std::thread([core, start, parameter] {
      {
        std::lock_guard<std::mutex> g(core->lock);
        core->id = GetCurrentThreadId();
      }
      core->ended.notify_all();
      // Runs without the lock, so other threads can wait with a timeout or read the exit code
      // meanwhile.
      DWORD result = start(parameter);
      std::lock_guard<std::mutex> g(core->lock);
      core->exitCode = result;
      core->done = true;
      core->ended.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    // std::thread throws this when no thread could be started; no handle has been added yet, so
    // there is none to take back.
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // Waiting gives up the lock, which the new thread needs to store its id. The condition also
  // covers spurious wake-ups.
  core->ended.wait(starting, [&] { return core->id != 0 || core->done; });
  if (threadId) *threadId = core->id;
  starting.unlock();
  HANDLE h = plat::AddHandle(object);
  SetLastError(ERROR_SUCCESS);
  return h;
}

BOOL WINAPI GetExitCodeThread(HANDLE thread, LPDWORD exitCode) {
  auto object = plat::GetHandle<plat::ThreadObject>(thread);
  if (!object || !exitCode) {
    SetLastError(object ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Reads STILL_ACTIVE until the procedure returns. The result and done are set under this same
  // lock, so after a successful wait the final code is seen.
  std::lock_guard<std::mutex> g(object->core->lock);
  *exitCode = object->core->exitCode;
  return TRUE;
}

}  // extern "C"
