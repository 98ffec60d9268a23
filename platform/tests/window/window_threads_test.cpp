// Messages across threads: SendMessage waits for the owner thread's loop, fails in time when
// that thread runs none and at once when it has ended; PostMessage from workers; two
// threads sending to each other; timers beside them. Built under ThreadSanitizer as well
// (platform/README.md).
#include <windows.h>

#include "win/dialog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/ui.h"

namespace {

constexpr UINT kAsk = WM_APP + 10;
constexpr UINT kDone = WM_APP + 11;
constexpr UINT kPing = WM_APP + 12;

std::atomic<DWORD> g_handledOn{0};

LRESULT CALLBACK AnswerProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == kAsk) {
    g_handledOn = GetCurrentThreadId();
    // The sender's data is valid while its message is handled.
    *reinterpret_cast<int*>(lp) += static_cast<int>(wp);
    return 77;
  }
  if (m == kDone) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(w, m, wp, lp);
}

void RegisterAnswer() {
  static const ATOM atom = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = AnswerProc;
    wc.lpszClassName = u"ZoThreadAnswer";
    return RegisterClassW(&wc);
  }();
  ASSERT_NE(atom, 0);
}

// A thread that makes a window and runs a message loop until WM_QUIT (or, with loop false,
// makes the window and then only waits for the test to let it end).
struct Owner {
  std::mutex lock;
  std::condition_variable ready;
  HWND window = nullptr;
  DWORD thread = 0;
  bool release = false;
  std::thread worker;

  explicit Owner(bool loop) {
    worker = std::thread([this, loop] {
      HWND w = CreateWindowExW(0, u"ZoThreadAnswer", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
      {
        std::lock_guard<std::mutex> g(lock);
        window = w;
        thread = GetCurrentThreadId();
      }
      ready.notify_all();
      if (loop) {
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
      } else {
        std::unique_lock<std::mutex> g(lock);
        ready.wait(g, [this] { return release; });
      }
      DestroyWindow(w);
    });
    std::unique_lock<std::mutex> g(lock);
    ready.wait(g, [this] { return window != nullptr; });
  }
  void Release() {
    {
      std::lock_guard<std::mutex> g(lock);
      release = true;
    }
    ready.notify_all();
  }
  ~Owner() {
    Release();
    if (worker.joinable()) worker.join();
  }
};

TEST(CrossThreadSend, HandledByTheOwnerThreadsLoop) {
  RegisterAnswer();
  Owner owner(true);
  int value = 5;
  EXPECT_EQ(SendMessageW(owner.window, kAsk, 3, reinterpret_cast<LPARAM>(&value)), 77);
  EXPECT_EQ(value, 8);
  EXPECT_EQ(g_handledOn.load(), owner.thread);
  EXPECT_NE(owner.thread, GetCurrentThreadId());
  PostMessageW(owner.window, kDone, 0, 0);
}

TEST(CrossThreadSend, ThreadWithoutLoopTimesOutWithAnError) {
  RegisterAnswer();
  Owner owner(false);
  platform::SetCrossThreadSendTimeout(200);
  int value = 0;
  const auto start = std::chrono::steady_clock::now();
  SetLastError(0);
  EXPECT_EQ(SendMessageW(owner.window, kAsk, 1, reinterpret_cast<LPARAM>(&value)), 0);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TIMEOUT));
  EXPECT_GE(waited, std::chrono::milliseconds(190));
  EXPECT_LT(waited, std::chrono::milliseconds(2000));
  EXPECT_EQ(value, 0);  // never handled, also not later
  DWORD_PTR result = 0;
  EXPECT_FALSE(SendMessageTimeoutW(owner.window, kAsk, 1, reinterpret_cast<LPARAM>(&value), SMTO_NORMAL, 50, &result));
  platform::SetCrossThreadSendTimeout(5000);
  owner.Release();
  owner.worker.join();
  // The thread has ended: its windows are gone and sends fail at once.
  const auto again = std::chrono::steady_clock::now();
  EXPECT_EQ(SendMessageW(owner.window, kAsk, 1, reinterpret_cast<LPARAM>(&value)), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  EXPECT_LT(std::chrono::steady_clock::now() - again, std::chrono::milliseconds(100));
  EXPECT_EQ(value, 0);
}

// Thread B sends to A while A sends to B: each handles the other's message while waiting.
HWND g_peer = nullptr;
LRESULT CALLBACK PingProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == kPing) return static_cast<LRESULT>(wp) + 1;
  if (m == kAsk) return SendMessageW(g_peer, kPing, wp, 0) * 10;
  return DefWindowProcW(w, m, wp, lp);
}

TEST(CrossThreadSend, SendersHandleWhatIsSentToThemWhileWaiting) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = PingProc;
  wc.lpszClassName = u"ZoThreadPing";
  RegisterClassW(&wc);
  HWND mine = CreateWindowExW(0, u"ZoThreadPing", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  g_peer = mine;
  std::atomic<HWND> theirs{nullptr};
  std::atomic<bool> stop{false};
  std::thread worker([&] {
    HWND w = CreateWindowExW(0, u"ZoThreadPing", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    theirs = w;
    MSG msg;
    while (!stop) {
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
      Sleep(1);
    }
    DestroyWindow(w);
  });
  while (!theirs) Sleep(1);
  // The worker's procedure sends back to this thread, which is waiting in SendMessage.
  EXPECT_EQ(SendMessageW(theirs, kAsk, 4, 0), 50);
  stop = true;
  worker.join();
  DestroyWindow(mine);
}

TEST(PostFromWorkers, EveryPostArrivesInOrderPerThread) {
  RegisterAnswer();
  HWND w = CreateWindowExW(0, u"ZoThreadAnswer", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  constexpr int kThreads = 4, kEach = 200;
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t)
    workers.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) PostMessageW(w, WM_APP + 20, static_cast<WPARAM>(t), i);
    });
  ASSERT_NE(SetTimer(w, 1, 10, nullptr), 0u);
  int last[kThreads] = {-1, -1, -1, -1};
  int received = 0, timers = 0;
  bool inOrder = true;
  MSG msg;
  const DWORD start = GetTickCount();
  while ((received < kThreads * kEach || timers < 2) && GetTickCount() - start < 5000) {
    if (!GetMessageW(&msg, nullptr, 0, 0)) break;
    if (msg.message == WM_APP + 20) {
      const int t = static_cast<int>(msg.wParam);
      if (msg.lParam != last[t] + 1) inOrder = false;
      last[t] = static_cast<int>(msg.lParam);
      ++received;
    } else if (msg.message == WM_TIMER) {
      ++timers;
    }
    DispatchMessageW(&msg);
  }
  for (auto& th : workers) th.join();
  EXPECT_EQ(received, kThreads * kEach);
  EXPECT_TRUE(inOrder);
  EXPECT_GE(timers, 2);
  KillTimer(w, 1);
  DestroyWindow(w);
}

TEST(PostFromWorkers, AWindowOfAnotherThreadCannotBeDestroyedHere) {
  RegisterAnswer();
  Owner owner(true);
  EXPECT_FALSE(DestroyWindow(owner.window));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(SetTimer(owner.window, 1, 10, nullptr), 0u);
  PostMessageW(owner.window, kDone, 0, 0);
}

}  // namespace
