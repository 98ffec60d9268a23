/*
 * Checks critical sections, thread-local slots, mutexes, events and the interlocked calls under
 * real contention. Ownership belongs to a thread, so OnThread runs a probe on a fresh thread to
 * see what a non-owner gets, while longer contests start their own threads and join them before
 * reading results. Named objects are shared through their names, within the process and, after a
 * fork, between processes. Waits that ought to succeed mostly carry a limit of 5000 ms, so a lost
 * wake-up fails the test instead of hanging it.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <windows.h>

namespace {

// Runs fn on another thread and answers its result.
template <class F>
auto OnThread(F fn) {
  // The result type must be default-constructible. The thread assigns it, and the join makes that
  // write visible before it is returned.
  decltype(fn()) result{};
  std::thread t([&] { result = fn(); });
  t.join();
  return result;
}

TEST(Sync, CriticalSectionIsRecursiveAndExclusive) {
  CRITICAL_SECTION cs;
  InitializeCriticalSection(&cs);
  EnterCriticalSection(&cs);
  // The owner may enter again; the section then needs two leaves before another thread gets in.
  EXPECT_TRUE(TryEnterCriticalSection(&cs));
  EXPECT_FALSE(OnThread([&] { return TryEnterCriticalSection(&cs); }));
  LeaveCriticalSection(&cs);
  // One of the two entries is still held, so the other thread is still kept out.
  EXPECT_FALSE(OnThread([&] { return TryEnterCriticalSection(&cs); }));
  LeaveCriticalSection(&cs);
  EXPECT_TRUE(OnThread([&] {
    // The section must be left on the thread that entered it, so the probe lets go itself before
    // its thread ends.
    BOOL got = TryEnterCriticalSection(&cs);
    if (got) LeaveCriticalSection(&cs);
    return got;
  }));

  // A plain long, so an update lost between threads would leave less than 4 * 20000 = 80000.
  long total = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 20000; ++i) {
        EnterCriticalSection(&cs);
        total = total + 1;
        LeaveCriticalSection(&cs);
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(total, 80000);
  DeleteCriticalSection(&cs);

  static CRITICAL_SECTION zeroed;  // never initialised: the lock is made on first use
  EnterCriticalSection(&zeroed);
  EXPECT_FALSE(OnThread([&] { return TryEnterCriticalSection(&zeroed); }));
  LeaveCriticalSection(&zeroed);
  DeleteCriticalSection(&zeroed);
}

TEST(Sync, TlsSlotsArePerThread) {
  DWORD slot = TlsAlloc();
  ASSERT_NE(slot, TLS_OUT_OF_INDEXES);
  int mine = 1, theirs = 2;
  ASSERT_TRUE(TlsSetValue(slot, &mine));
  // The new thread must find null even though this thread has stored a value. If it does not, the
  // lambda answers null and the comparison with &theirs fails.
  void* seen = OnThread([&] {
    void* before = TlsGetValue(slot);
    TlsSetValue(slot, &theirs);
    return before == nullptr ? TlsGetValue(slot) : nullptr;
  });
  EXPECT_EQ(seen, &theirs);
  // A successful TlsGetValue clears the last error. Since null is also a legal stored value, that
  // is how a caller tells it from a failure.
  SetLastError(5);
  EXPECT_EQ(TlsGetValue(slot), &mine);
  EXPECT_EQ(GetLastError(), 0u);

  // A freed slot forgets the values every thread stored in it.
  ASSERT_TRUE(TlsFree(slot));
  EXPECT_FALSE(TlsFree(slot));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  std::vector<DWORD> slots;
  // Takes every slot left, so the freed one must come round again and can be checked for an old
  // value.
  for (DWORD s; (s = TlsAlloc()) != TLS_OUT_OF_INDEXES;) slots.push_back(s);
  EXPECT_GE(slots.size(), 1000u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_ITEMS));
  EXPECT_NE(std::find(slots.begin(), slots.end(), slot), slots.end());
  EXPECT_EQ(TlsGetValue(slot), nullptr);
  // Give all the slots back, or later code in this process would find none.
  for (DWORD s : slots) EXPECT_TRUE(TlsFree(s));

  // An index out of range also answers null, but sets an error.
  EXPECT_EQ(TlsGetValue(100000), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(TlsSetValue(100000, &mine));
}

TEST(Sync, MutexIsOwnedByOneThreadAndRecursive) {
  // TRUE makes the creating thread the owner, with one hold already counted.
  HANDLE m = CreateMutexW(nullptr, TRUE, nullptr);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(OnThread([&] { return WaitForSingleObject(m, 0); }), static_cast<DWORD>(WAIT_TIMEOUT));
  // The last error is kept per thread, so it has to be read inside the lambda, before that thread
  // ends.
  EXPECT_EQ(OnThread([&] { return ReleaseMutex(m) ? 0u : GetLastError(); }), static_cast<DWORD>(ERROR_NOT_OWNER));
  EXPECT_EQ(WaitForSingleObject(m, 0), static_cast<DWORD>(WAIT_OBJECT_0));  // recursion
  // Creation and the wait made two holds; this drops to one, so the other thread still times out.
  // The second release frees the mutex and the third fails.
  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_EQ(OnThread([&] { return WaitForSingleObject(m, 20); }), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_FALSE(ReleaseMutex(m));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));

  // A waiter gets the mutex as soon as the owner lets go.
  ASSERT_EQ(WaitForSingleObject(m, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
  // Set just before the release, so a waiter that reads false got the mutex while it was still
  // owned.
  std::atomic<bool> released{false};
  std::thread waiter([&] {
    EXPECT_EQ(WaitForSingleObject(m, 5000), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_TRUE(released.load());
    // The waiter became the owner, so it has to release before its thread ends.
    EXPECT_TRUE(ReleaseMutex(m));
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  released = true;
  EXPECT_TRUE(ReleaseMutex(m));
  waiter.join();
  EXPECT_TRUE(CloseHandle(m));
  EXPECT_EQ(WaitForSingleObject(m, 0), static_cast<DWORD>(WAIT_FAILED));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(Sync, NamedMutexIsOneObjectInTheProcess) {
  // Leaves an old error behind: a fresh creation must reset it to 0, since callers tell new from
  // existing by GetLastError.
  SetLastError(5);
  HANDLE a = CreateMutexW(nullptr, TRUE, u"Zo.Sync.Test");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(GetLastError(), 0u);
  HANDLE b = CreateMutexA(nullptr, TRUE, "Zo.Sync.Test");  // exists: not taken again
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  // Each creation or opening gives its own handle to the one object, and each has to be closed.
  EXPECT_NE(a, b);
  HANDLE c = OpenMutexW(MUTEX_ALL_ACCESS, FALSE, u"Zo.Sync.Test");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(OnThread([&] { return WaitForSingleObject(c, 10); }), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_TRUE(ReleaseMutex(b));  // the same object, owned once by this thread
  // Fails because the release through b already gave up the only hold.
  EXPECT_FALSE(ReleaseMutex(a));
  EXPECT_EQ(OnThread([&] {
              DWORD r = WaitForSingleObject(c, 10);
              ReleaseMutex(c);
              return r;
            }),
            static_cast<DWORD>(WAIT_OBJECT_0));

  HANDLE other = CreateMutexW(nullptr, FALSE, u"zo.sync.test");  // names keep their case
  EXPECT_EQ(GetLastError(), 0u);
  // Names are shared by all kinds of object here: an event cannot take a name that a mutex holds.
  EXPECT_EQ(CreateEventW(nullptr, FALSE, FALSE, u"Zo.Sync.Test"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(OpenMutexW(MUTEX_ALL_ACCESS, FALSE, u"Zo.Sync.NoSuch"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  for (HANDLE h : {a, b, c, other}) EXPECT_TRUE(CloseHandle(h));
}

// A named mutex held by this process keeps another process out until it is released.
TEST(Sync, NamedMutexAcrossProcesses) {
  const char16_t* name = u"Global\\Zo.Sync.Shared";
  HANDLE m = CreateMutexW(nullptr, TRUE, name);
  ASSERT_NE(m, nullptr);
  // The pipes put the two processes in step: the child writes "a" once it was kept out and "b"
  // once it owns the mutex, and the parent writes "x" after letting go.
  int toParent[2], toChild[2];
  ASSERT_EQ(pipe(toParent), 0);
  ASSERT_EQ(pipe(toChild), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    char c;
    // Asks for ownership but must not get it, as the parent already holds the mutex.
    HANDLE h = CreateMutexW(nullptr, TRUE, name);
    // Each step leaves with its own code, so the status the parent checks names the step that
    // failed. _exit also keeps the child from running the rest of the test program.
    if (!h || GetLastError() != ERROR_ALREADY_EXISTS) _exit(10);
    if (WaitForSingleObject(h, 100) != WAIT_TIMEOUT) _exit(11);
    if (write(toParent[1], "a", 1) != 1 || read(toChild[0], &c, 1) != 1) _exit(12);
    if (WaitForSingleObject(h, 5000) != WAIT_OBJECT_0) _exit(13);
    if (write(toParent[1], "b", 1) != 1) _exit(14);
    // Holds the mutex long enough for the parent's zero wait to find it taken.
    Sleep(100);
    if (!ReleaseMutex(h)) _exit(15);
    _exit(0);
  }
  char c;
  ASSERT_EQ(read(toParent[0], &c, 1), 1);
  EXPECT_TRUE(ReleaseMutex(m));
  ASSERT_EQ(write(toChild[1], "x", 1), 1);
  ASSERT_EQ(read(toParent[0], &c, 1), 1);
  // The child has written "b" and still owns the mutex, so a wait without patience times out; the
  // longer wait below succeeds once the child releases.
  EXPECT_EQ(WaitForSingleObject(m, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_EQ(WaitForSingleObject(m, 5000), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_TRUE(ReleaseMutex(m));
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(CloseHandle(m));
}

TEST(Sync, EventsAutoAndManualReset) {
  HANDLE autoReset = CreateEventW(nullptr, FALSE, TRUE, nullptr);
  ASSERT_NE(autoReset, nullptr);
  EXPECT_EQ(WaitForSingleObject(autoReset, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  // The event was created set, and the wait before this one used up that signal.
  EXPECT_EQ(WaitForSingleObject(autoReset, 0), static_cast<DWORD>(WAIT_TIMEOUT));

  HANDLE manual = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(manual, nullptr);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(WaitForSingleObject(manual, 50), static_cast<DWORD>(WAIT_TIMEOUT));
  // A wait may run long but must not end before its time.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
  EXPECT_TRUE(SetEvent(manual));
  EXPECT_EQ(WaitForSingleObject(manual, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  // A manual-reset event stays set through any number of waits, until ResetEvent.
  EXPECT_EQ(WaitForSingleObject(manual, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_TRUE(ResetEvent(manual));
  EXPECT_EQ(WaitForSingleObject(manual, 0), static_cast<DWORD>(WAIT_TIMEOUT));

  // One SetEvent of an auto-reset event lets exactly one of two waiters through.
  std::atomic<int> woken{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 2; ++i)
    waiters.emplace_back([&] {
      // The waiter that gets no signal gives up after 300 ms, which lets both threads be joined.
      if (WaitForSingleObject(autoReset, 300) == WAIT_OBJECT_0) ++woken;
    });
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_TRUE(SetEvent(autoReset));
  for (auto& t : waiters) t.join();
  EXPECT_EQ(woken.load(), 1);

  HANDLE named = CreateEventW(nullptr, TRUE, FALSE, u"Zo.Sync.Event");
  // Asks for an auto-reset, signalled event, but the name exists, so these arguments are ignored
  // and the first creation's state stays.
  HANDLE again = CreateEventW(nullptr, FALSE, TRUE, u"Zo.Sync.Event");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(WaitForSingleObject(again, 0), static_cast<DWORD>(WAIT_TIMEOUT));  // first creation's state
  std::thread setter([&] {
    Sleep(20);
    SetEvent(again);
  });
  EXPECT_EQ(WaitForSingleObject(named, 5000), static_cast<DWORD>(WAIT_OBJECT_0));
  setter.join();

  EXPECT_FALSE(SetEvent(reinterpret_cast<HANDLE>(uintptr_t{0x7777})));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  // A valid handle of the wrong kind: SetEvent must look at the object's type, not only at whether
  // the handle exists.
  HANDLE mutex = CreateMutexW(nullptr, FALSE, nullptr);
  EXPECT_FALSE(SetEvent(mutex));
  for (HANDLE h : {autoReset, manual, named, again, mutex}) EXPECT_TRUE(CloseHandle(h));
}

TEST(Sync, InterlockedAndIds) {
  LONG volatile counter = 0;
  std::vector<std::thread> threads;
  // Sized beforehand, so each thread writes its own element and needs no lock.
  std::vector<DWORD> ids(4);
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      ids[t] = GetCurrentThreadId();
      for (int i = 0; i < 20000; ++i) {
        // Two up and one down add 1 per round, so 4 threads of 20000 rounds end at 80000.
        InterlockedIncrement(&counter);
        InterlockedIncrement(&counter);
        InterlockedDecrement(&counter);
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(counter, 80000);

  LONG volatile v = 5;
  // The third argument is the value to match: 5 is not 4, so nothing is stored. The old value
  // comes back either way, which tells the caller whether the swap happened.
  EXPECT_EQ(InterlockedCompareExchange(&v, 9, 4), 5);
  EXPECT_EQ(v, 5);
  EXPECT_EQ(InterlockedCompareExchange(&v, 9, 5), 5);
  EXPECT_EQ(v, 9);
  EXPECT_EQ(InterlockedExchange(&v, -1), 9);
  // Unlike the exchange calls, the increment answers the new value: -1 becomes 0.
  EXPECT_EQ(InterlockedIncrement(&v), 0);

  // std::unique only finds equal neighbours, so the ids have to be sorted first.
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end());
  EXPECT_EQ(std::find(ids.begin(), ids.end(), GetCurrentThreadId()), ids.end());
  EXPECT_EQ(GetCurrentProcessId(), static_cast<DWORD>(getpid()));
  // The id is kept for the process: a forked child answers its own.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(GetCurrentProcessId() == static_cast<DWORD>(getpid()) ? 0 : 1);
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
