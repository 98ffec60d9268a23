// Objects that WaitForSingleObject can wait for (mutexes, events; later processes and
// threads), and the per-process namespace of named synchronisation objects.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "system/handles.h"
#include "win/types.h"

namespace plat {

struct Waitable : Object {
  // Waits up to milliseconds (INFINITE: no limit) for the object: WAIT_OBJECT_0 when it was
  // signalled (and, for a mutex or an auto-reset event, taken), WAIT_TIMEOUT, or WAIT_FAILED
  // with the last error set.
  virtual DWORD Wait(DWORD milliseconds) = 0;
};

// The shared state behind every handle of one named or unnamed object.
struct SyncCore {
  virtual ~SyncCore() = default;
};

// The live core registered under name by this process (cores inherited through fork do not
// count); when there is none, registers and answers make()'s core (unless it is null).
// *existed tells which. Names are compared exactly, as Windows compares object names.
std::shared_ptr<SyncCore> NamedCore(const std::u16string& name, const std::function<std::shared_ptr<SyncCore>()>& make,
                                    bool* existed);

// A deadline for a wait of milliseconds; INFINITE gives none.
struct Deadline {
  explicit Deadline(DWORD milliseconds);
  bool infinite;
  std::chrono::steady_clock::time_point at;
  bool Passed() const { return !infinite && std::chrono::steady_clock::now() >= at; }
};

}  // namespace plat
