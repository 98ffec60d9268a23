// Events, manual or auto reset, named within the process.
#include <condition_variable>
#include <mutex>

#include "strings/text.h"
#include "sync/waitable.h"
#include "win/sync.h"

namespace plat {
namespace {

// One event's state, shared by its handles. lock guards both flags, and changed is signalled when
// signaled turns true.
struct EventCore : SyncCore {
  std::mutex lock;
  std::condition_variable changed;
  bool manualReset = false;
  bool signaled = false;
};

struct EventObject : Waitable {
  std::shared_ptr<EventCore> core;

  DWORD Wait(DWORD milliseconds) override {
    Deadline deadline(milliseconds);
    std::unique_lock<std::mutex> l(core->lock);
    auto ready = [this] { return core->signaled; };
    if (deadline.infinite) core->changed.wait(l, ready);
    else if (!core->changed.wait_until(l, deadline.at, ready)) return WAIT_TIMEOUT;
    // Still under the lock, so one signal lets one waiter through: if two threads wait on an
    // auto-reset event, the second finds signaled false again and keeps waiting.
    if (!core->manualReset) core->signaled = false;
    return WAIT_OBJECT_0;
  }
};

std::shared_ptr<EventCore> CoreOf(HANDLE h) {
  auto object = GetHandle<EventObject>(h);
  if (!object) SetLastError(ERROR_INVALID_HANDLE);
  return object ? object->core : nullptr;
}

}  // namespace
}  // namespace plat

extern "C" {

HANDLE WINAPI CreateEventW(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCWSTR name) {
  auto make = [&]() -> std::shared_ptr<plat::SyncCore> {
    auto core = std::make_shared<plat::EventCore>();
    core->manualReset = manualReset != FALSE;
    core->signaled = initialState != FALSE;
    return core;
  };
  bool existed = false;
  // A null or empty name gives a private event. If the name is already live in this process, make
  // is not called, so manualReset and initialState are ignored.
  std::shared_ptr<plat::SyncCore> core =
      name && *name ? plat::NamedCore(std::u16string(plat::WView(name)), make, &existed) : make();
  auto object = std::make_shared<plat::EventObject>();
  object->core = std::dynamic_pointer_cast<plat::EventCore>(core);
  if (!object->core) {
    SetLastError(ERROR_INVALID_HANDLE);  // the name belongs to an object of another kind
    return nullptr;
  }
  HANDLE h = plat::AddHandle(object);
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return h;
}

BOOL WINAPI SetEvent(HANDLE event) {
  auto core = plat::CoreOf(event);
  if (!core) return FALSE;
  std::lock_guard<std::mutex> g(core->lock);
  core->signaled = true;
  // A manual-reset event stays signalled, so every waiter can pass. An auto-reset signal can be
  // used up by one waiter only, so one is woken. Signals do not add up: two calls before any wait
  // release one thread.
  if (core->manualReset) core->changed.notify_all();
  else core->changed.notify_one();
  return TRUE;
}

BOOL WINAPI ResetEvent(HANDLE event) {
  auto core = plat::CoreOf(event);
  if (!core) return FALSE;
  std::lock_guard<std::mutex> g(core->lock);
  core->signaled = false;
  return TRUE;
}

}
