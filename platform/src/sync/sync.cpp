// Critical sections, thread-local storage slots, interlocked operations and thread facts.
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/settings.h"
#include "win/sync.h"

namespace {

std::recursive_mutex* LockOf(LPCRITICAL_SECTION cs) {
  // A section that was zero-filled rather than initialised gets its lock on first use.
  std::atomic_ref<void*> impl(cs->impl);
  void* p = impl.load(std::memory_order_acquire);
  if (p) return static_cast<std::recursive_mutex*>(p);
  auto* made = new std::recursive_mutex;
  void* expected = nullptr;
  if (impl.compare_exchange_strong(expected, made, std::memory_order_acq_rel)) return made;
  delete made;
  return static_cast<std::recursive_mutex*>(expected);
}

constexpr DWORD kTlsSlots = 1088;

// A slot's generation changes when it is allocated or freed, so values that threads stored
// under an earlier use of the slot read as null.
struct TlsTable {
  std::mutex lock;
  bool used[kTlsSlots] = {};
  std::atomic<uint32_t> generation[kTlsSlots] = {};
};

TlsTable& Tls() {
  static TlsTable* t = new TlsTable;
  return *t;
}

struct TlsValue {
  void* value = nullptr;
  uint32_t generation = 0;
};
thread_local std::vector<TlsValue> t_tls;

}  // namespace

namespace {

// The process's id, asked of the kernel once (the spooler names the job's owner by it, and
// the driver asks for it while printing): a forked child takes its own at the fork.
std::atomic<pid_t> g_currentProcessId{0};
void NoteForkedChildProcessId() { g_currentProcessId.store(getpid(), std::memory_order_relaxed); }

}  // namespace

extern "C" {

void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION cs) {
  cs->impl = new std::recursive_mutex;
  for (LONG& r : cs->reserved) r = 0;
}

BOOL WINAPI InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION cs, DWORD) {
  InitializeCriticalSection(cs);
  return TRUE;
}

void WINAPI EnterCriticalSection(LPCRITICAL_SECTION cs) { LockOf(cs)->lock(); }

BOOL WINAPI TryEnterCriticalSection(LPCRITICAL_SECTION cs) { return LockOf(cs)->try_lock() ? TRUE : FALSE; }

void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION cs) { LockOf(cs)->unlock(); }

void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION cs) {
  delete static_cast<std::recursive_mutex*>(cs->impl);
  cs->impl = nullptr;
}

DWORD WINAPI TlsAlloc() {
  std::lock_guard<std::mutex> g(Tls().lock);
  for (DWORD i = 0; i < kTlsSlots; ++i) {
    if (!Tls().used[i]) {
      Tls().used[i] = true;
      Tls().generation[i].fetch_add(1);
      return i;
    }
  }
  SetLastError(ERROR_NO_MORE_ITEMS);
  return TLS_OUT_OF_INDEXES;
}

BOOL WINAPI TlsFree(DWORD index) {
  std::lock_guard<std::mutex> g(Tls().lock);
  if (index >= kTlsSlots || !Tls().used[index]) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Tls().used[index] = false;
  Tls().generation[index].fetch_add(1);
  return TRUE;
}

LPVOID WINAPI TlsGetValue(DWORD index) {
  if (index >= kTlsSlots) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  SetLastError(ERROR_SUCCESS);  // lets a caller tell a stored null from a failure
  if (index >= t_tls.size() || t_tls[index].generation != Tls().generation[index].load()) return nullptr;
  return t_tls[index].value;
}

BOOL WINAPI TlsSetValue(DWORD index, LPVOID value) {
  if (index >= kTlsSlots) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (t_tls.size() < kTlsSlots) t_tls.resize(kTlsSlots);
  t_tls[index] = TlsValue{value, Tls().generation[index].load()};
  return TRUE;
}

LONG WINAPI InterlockedIncrement(LONG volatile* value) { return __atomic_add_fetch(value, 1, __ATOMIC_SEQ_CST); }

LONG WINAPI InterlockedDecrement(LONG volatile* value) { return __atomic_sub_fetch(value, 1, __ATOMIC_SEQ_CST); }

LONG WINAPI InterlockedExchange(LONG volatile* target, LONG value) {
  return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}

LONG WINAPI InterlockedCompareExchange(LONG volatile* target, LONG exchange, LONG comparand) {
  __atomic_compare_exchange_n(target, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
  return comparand;  // the value the target held before
}

void WINAPI Sleep(DWORD milliseconds) {
  if (milliseconds && milliseconds != INFINITE && platform::MoveTestTicks(milliseconds)) return;
  if (milliseconds == 0) std::this_thread::yield();
  else std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

DWORD WINAPI GetCurrentThreadId() { return static_cast<DWORD>(gettid()); }

DWORD WINAPI GetCurrentProcessId() {
  pid_t pid = g_currentProcessId.load(std::memory_order_relaxed);
  if (pid == 0) {
    static const bool registered = pthread_atfork(nullptr, nullptr, NoteForkedChildProcessId) == 0;
    pid = getpid();
    // Without the fork handler the id is asked for at every call.
    if (registered) g_currentProcessId.store(pid, std::memory_order_relaxed);
  }
  return static_cast<DWORD>(pid);
}

}
