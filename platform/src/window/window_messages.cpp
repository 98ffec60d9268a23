// Thread message queues: sending within and across threads, posting, the loops' GetMessage
// and PeekMessage, dispatching, and timers.
#include <algorithm>
#include <atomic>
#include <map>
#include <string>

#include "platform/settings.h"
#include "platform/ui.h"
#include "window/window_internal.h"
#include "win/system.h"

namespace wnd {
namespace {

using Clock = std::chrono::steady_clock;

struct Queues {
  std::mutex lock;
  std::map<DWORD, std::shared_ptr<ThreadQueue>> byThread;
};

Queues& Q() {
  static Queues* q = new Queues;
  return *q;
}

std::atomic<DWORD> g_sendTimeoutMs{5000};

// Marks the thread's queue ended when the thread ends, and fails what waits on it.
struct QueueHolder {
  std::shared_ptr<ThreadQueue> queue;
  ~QueueHolder() {
    if (!queue) return;
    std::deque<std::shared_ptr<SentMessage>> pending;
    {
      std::lock_guard<std::mutex> g(queue->lock);
      queue->ended = true;
      pending.swap(queue->sent);
    }
    for (auto& m : pending) {
      if (!m->sender) continue;
      std::lock_guard<std::mutex> g(m->sender->lock);
      m->failed = true;
      m->done = true;
      m->sender->wake.notify_all();
    }
    std::lock_guard<std::mutex> g(Q().lock);
    Q().byThread.erase(queue->thread);
  }
};
thread_local QueueHolder t_queue;

bool Matches(const MSG& m, HWND filter, UINT first, UINT last) {
  if (filter == reinterpret_cast<HWND>(-1)) {
    if (m.hwnd) return false;
  } else if (filter && m.hwnd != filter && !IsChild(filter, m.hwnd)) {
    return false;
  }
  if (first == 0 && last == 0) return true;
  return m.message >= first && m.message <= last;
}

HWND FindWindowToPaint(DWORD thread, HWND filter) {
  std::lock_guard<std::mutex> guard(TableLock());
  // Parents before children, so a parent's background is there before its children paint.
  Window* found = nullptr;
  for (HWND top : TopLevelLocked()) {
    std::vector<HWND> todo{top};
    while (!todo.empty() && !found) {
      HWND h = todo.front();
      todo.erase(todo.begin());
      Window* w = FindLocked(h);
      if (!w || w->thread != thread || !(w->style & WS_VISIBLE)) continue;
      if (w->needsPaint && (!filter || h == filter)) found = w;
      todo.insert(todo.end(), w->children.begin(), w->children.end());
    }
    if (found) break;
  }
  return found ? found->handle : nullptr;
}

void RunSent(const std::shared_ptr<SentMessage>& m) {
  auto me = MyQueue();
  me->inSend++;
  LRESULT r = IsWindow(m->window) ? CallProc(m->window, m->message, m->wParam, m->lParam) : 0;
  me->inSend--;
  if (!m->sender) return;
  std::lock_guard<std::mutex> g(m->sender->lock);
  m->result = r;
  m->done = true;
  m->sender->wake.notify_all();
}

}  // namespace

std::shared_ptr<ThreadQueue> MyQueue() {
  if (!t_queue.queue) {
    auto q = std::make_shared<ThreadQueue>();
    q->thread = GetCurrentThreadId();
    std::lock_guard<std::mutex> g(Q().lock);
    Q().byThread[q->thread] = q;
    t_queue.queue = q;
  }
  return t_queue.queue;
}

std::shared_ptr<ThreadQueue> QueueOf(DWORD thread) {
  std::lock_guard<std::mutex> g(Q().lock);
  auto it = Q().byThread.find(thread);
  return it == Q().byThread.end() ? nullptr : it->second;
}

void WakeThread(DWORD thread) {
  if (auto q = QueueOf(thread)) {
    std::lock_guard<std::mutex> g(q->lock);
    q->wake.notify_all();
  }
}

void HandleSentMessages() {
  auto me = MyQueue();
  for (;;) {
    std::shared_ptr<SentMessage> m;
    {
      std::lock_guard<std::mutex> g(me->lock);
      if (me->sent.empty()) return;
      m = me->sent.front();
      me->sent.pop_front();
      m->taken = true;
    }
    RunSent(m);
  }
}

void DropTimers(HWND window) {
  DWORD thread = ThreadOf(window);
  auto q = thread ? QueueOf(thread) : MyQueue();
  if (!q) return;
  std::lock_guard<std::mutex> g(q->lock);
  q->timers.erase(std::remove_if(q->timers.begin(), q->timers.end(), [&](const Timer& t) { return t.window == window; }),
                  q->timers.end());
  q->posted.erase(std::remove_if(q->posted.begin(), q->posted.end(), [&](const MSG& m) { return m.hwnd == window; }),
                  q->posted.end());
}

bool NextMessage(MSG* msg, HWND filter, UINT first, UINT last, bool remove, bool wait, Clock::time_point deadline) {
  auto me = MyQueue();
  for (;;) {
    HandleSentMessages();
    {
      std::lock_guard<std::mutex> g(me->lock);
      for (auto it = me->posted.begin(); it != me->posted.end(); ++it) {
        if (!Matches(*it, filter, first, last)) continue;
        *msg = *it;
        if (remove) me->posted.erase(it);
        me->current = *msg;
        return true;
      }
      if (me->quit && ((first == 0 && last == 0) || (WM_QUIT >= first && WM_QUIT <= last))) {
        *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(me->quitCode), 0, GetTickCount(), {0, 0}};
        if (remove) me->quit = false;
        return true;
      }
    }
    if ((first == 0 && last == 0) || (WM_PAINT >= first && WM_PAINT <= last)) {
      if (HWND h = FindWindowToPaint(me->thread, filter == reinterpret_cast<HWND>(-1) ? nullptr : filter)) {
        *msg = MSG{h, WM_PAINT, 0, 0, GetTickCount(), {0, 0}};
        return true;
      }
    }
    Clock::time_point nextDue = Clock::time_point::max();
    {
      std::unique_lock<std::mutex> g(me->lock);
      const auto now = Clock::now();
      for (Timer& t : me->timers) {
        MSG m{t.window, WM_TIMER, t.id, reinterpret_cast<LPARAM>(t.proc), GetTickCount(), {0, 0}};
        if (!Matches(m, filter, first, last)) continue;
        if (t.due <= now) {
          *msg = m;
          if (remove) t.due = now + std::chrono::milliseconds(t.elapse);
          return true;
        }
        nextDue = std::min(nextDue, t.due);
      }
      if (!wait) return false;
      if (Clock::now() >= deadline) return false;
      if (me->sent.empty() && me->posted.empty() && !me->quit)
        me->wake.wait_until(g, std::min(deadline, nextDue));
    }
  }
}

LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD timeoutMs, bool* ok) {
  *ok = false;
  DWORD owner = ThreadOf(window);
  if (!owner) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (owner == GetCurrentThreadId()) {
    *ok = true;
    return CallProc(window, message, wParam, lParam);
  }
  auto target = QueueOf(owner);
  auto me = MyQueue();
  auto m = std::make_shared<SentMessage>();
  m->window = window;
  m->message = message;
  m->wParam = wParam;
  m->lParam = lParam;
  m->sender = me;
  {
    std::lock_guard<std::mutex> g(target ? target->lock : me->lock);
    if (!target || target->ended) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    target->sent.push_back(m);
    target->wake.notify_all();
  }
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    HandleSentMessages();
    std::unique_lock<std::mutex> g(me->lock);
    if (m->done) break;
    if (!me->sent.empty()) continue;
    if (Clock::now() >= deadline) {
      g.unlock();
      // Only a message still waiting in the queue is given up: one being handled is
      // waited for, as its procedure may use what lParam points to.
      bool withdrawn = false;
      {
        std::lock_guard<std::mutex> tg(target->lock);
        auto it = std::find(target->sent.begin(), target->sent.end(), m);
        if (it != target->sent.end()) {
          target->sent.erase(it);
          withdrawn = true;
        }
      }
      if (withdrawn) {
        SetLastError(ERROR_TIMEOUT);
        std::string line = "SendMessage: message " + std::to_string(message) + " to a window of thread " +
                           std::to_string(owner) + " not handled within " + std::to_string(timeoutMs) +
                           " ms (that thread runs no message loop)";
        OutputDebugStringA(line.c_str());
        return 0;
      }
      g.lock();
      if (m->done) break;
      me->wake.wait(g);
      continue;
    }
    me->wake.wait_until(g, deadline);
  }
  if (m->failed) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  *ok = true;
  return m->result;
}

}  // namespace wnd

namespace platform {
void SetCrossThreadSendTimeout(DWORD milliseconds) { wnd::g_sendTimeoutMs.store(milliseconds); }
}  // namespace platform

using namespace wnd;

extern "C" {

LRESULT WINAPI SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  bool ok = false;
  return Send(window, message, wParam, lParam, g_sendTimeoutMs.load(), &ok);
}

LRESULT WINAPI SendMessageTimeoutW(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT, UINT timeout,
                                   PDWORD_PTR result) {
  bool ok = false;
  LRESULT r = Send(window, message, wParam, lParam, timeout, &ok);
  if (ok && result) *result = static_cast<DWORD_PTR>(r);
  return ok ? TRUE : FALSE;
}

BOOL WINAPI SendNotifyMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DWORD owner = ThreadOf(window);
  if (!owner) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (owner == GetCurrentThreadId()) {
    CallProc(window, message, wParam, lParam);
    return TRUE;
  }
  auto target = QueueOf(owner);
  if (!target) return FALSE;
  auto m = std::make_shared<SentMessage>();
  m->window = window;
  m->message = message;
  m->wParam = wParam;
  m->lParam = lParam;
  std::lock_guard<std::mutex> g(target->lock);
  if (target->ended) return FALSE;
  target->sent.push_back(m);
  target->wake.notify_all();
  return TRUE;
}

// A posted message carries the cursor's place when it was posted (MSG.pt, GetMessagePos), as
// the mouse's messages do in Windows.
static POINT CursorNow() {
  POINT at{};
  GetCursorPos(&at);
  return at;
}

BOOL WINAPI PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!window) return PostThreadMessageW(GetCurrentThreadId(), message, wParam, lParam);
  DWORD owner = ThreadOf(window);
  auto q = owner == GetCurrentThreadId() ? MyQueue() : QueueOf(owner);
  if (!owner || !q) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  std::lock_guard<std::mutex> g(q->lock);
  if (q->ended) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  q->posted.push_back(MSG{window, message, wParam, lParam, GetTickCount(), CursorNow()});
  q->wake.notify_all();
  return TRUE;
}

BOOL WINAPI PostThreadMessageW(DWORD thread, UINT message, WPARAM wParam, LPARAM lParam) {
  auto q = thread == GetCurrentThreadId() ? MyQueue() : QueueOf(thread);
  if (!q) {
    SetLastError(ERROR_INVALID_THREAD_ID);
    return FALSE;
  }
  std::lock_guard<std::mutex> g(q->lock);
  if (q->ended) return FALSE;
  q->posted.push_back(MSG{nullptr, message, wParam, lParam, GetTickCount(), CursorNow()});
  q->wake.notify_all();
  return TRUE;
}

void WINAPI PostQuitMessage(int exitCode) {
  auto q = MyQueue();
  std::lock_guard<std::mutex> g(q->lock);
  q->quit = true;
  q->quitCode = exitCode;
}

BOOL WINAPI GetMessageW(LPMSG msg, HWND window, UINT first, UINT last) {
  if (!msg || (window && window != reinterpret_cast<HWND>(-1) && !IsWindow(window))) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return -1;
  }
  NextMessage(msg, window, first, last, true, true, std::chrono::steady_clock::time_point::max());
  return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL WINAPI PeekMessageW(LPMSG msg, HWND window, UINT first, UINT last, UINT remove) {
  if (!msg) return FALSE;
  return NextMessage(msg, window, first, last, (remove & PM_REMOVE) != 0, false, std::chrono::steady_clock::now())
             ? TRUE
             : FALSE;
}

BOOL WINAPI GetMessageA(LPMSG msg, HWND window, UINT first, UINT last) { return GetMessageW(msg, window, first, last); }
BOOL WINAPI PeekMessageA(LPMSG msg, HWND window, UINT first, UINT last, UINT remove) {
  return PeekMessageW(msg, window, first, last, remove);
}

BOOL WINAPI WaitMessage(void) {
  MSG msg;
  NextMessage(&msg, nullptr, 0, 0, false, true, std::chrono::steady_clock::time_point::max());
  return TRUE;
}

BOOL WINAPI TranslateMessage(const MSG* msg) {
  if (!msg || msg->message != WM_KEYDOWN) return FALSE;
  WPARAM ch = HIWORD(msg->lParam) == 0xFFFF ? 0 : 0;
  const WPARAM key = msg->wParam;
  if ((key >= '0' && key <= '9') || key == VK_SPACE) ch = key;
  else if (key >= 'A' && key <= 'Z' && GetKeyState(VK_CONTROL) < 0) ch = key - 'A' + 1;  // Ctrl+A..Z
  else if (key >= 'A' && key <= 'Z') ch = (GetKeyState(VK_SHIFT) < 0) ? key : key + 32;
  else if (key == VK_BACK || key == VK_RETURN || key == VK_ESCAPE || key == VK_TAB) ch = key;
  if (!ch) return FALSE;
  PostMessageW(msg->hwnd, WM_CHAR, ch, msg->lParam);
  return TRUE;
}

namespace {
// After a click on the caption's help button the next left click is no press: a click on the
// window or one of its descendants sends that window WM_HELP (which DefWindowProc passes up to
// its dialog) with the window's help context and the point in screen coordinates; a click
// anywhere else only ends the mode. The button's release that follows is dropped with it.
bool ContextHelpClick(const MSG& msg) {
  const std::shared_ptr<ThreadQueue> queue = MyQueue();
  if (msg.message == WM_LBUTTONUP && queue->swallowButtonUp) {
    queue->swallowButtonUp = false;
    return true;
  }
  if (msg.message != WM_LBUTTONDOWN || !queue->contextHelp) return false;
  HWND helpOf = queue->contextHelp;
  queue->contextHelp = nullptr;
  if (msg.hwnd != helpOf && !IsChild(helpOf, msg.hwnd)) return false;
  queue->swallowButtonUp = true;
  POINT at{static_cast<int16_t>(LOWORD(msg.lParam)), static_cast<int16_t>(HIWORD(msg.lParam))};
  ClientToScreen(msg.hwnd, &at);
  HELPINFO info{sizeof(HELPINFO), HELPINFO_WINDOW, GetDlgCtrlID(msg.hwnd), msg.hwnd,
                GetWindowContextHelpId(msg.hwnd), at};
  SendMessageW(msg.hwnd, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
  return true;
}
}  // namespace

LRESULT WINAPI DispatchMessageW(const MSG* msg) {
  if (!msg) return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
    return 0;
  }
  if (!msg->hwnd) return 0;
  if (!IsOwnThread(msg->hwnd)) {
    SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
    return 0;
  }
  if (ContextHelpClick(*msg)) return 0;
  // The mouse over a window that does not hold the capture: the window sets the cursor first.
  const bool mouse = msg->message >= WM_MOUSEMOVE && msg->message <= WM_RBUTTONDBLCLK;
  if (mouse && !GetCapture())
    SendMessageW(msg->hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(msg->hwnd),
                 MAKELPARAM(HTCLIENT, msg->message));
  const LRESULT result = CallProc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
  // A procedure that answers WM_PAINT without BeginPaint leaves its window invalid; it is
  // validated here so that the loop does not spin on it.
  if (msg->message == WM_PAINT) ValidateRect(msg->hwnd, nullptr);
  return result;
}

LRESULT WINAPI DispatchMessageA(const MSG* msg) { return DispatchMessageW(msg); }

BOOL WINAPI InSendMessage(void) { return MyQueue()->inSend > 0; }
BOOL WINAPI ReplyMessage(LRESULT) { return FALSE; }
DWORD WINAPI GetMessagePos(void) {
  const MSG& m = MyQueue()->current;
  return static_cast<DWORD>(MAKELONG(static_cast<WORD>(m.pt.x), static_cast<WORD>(m.pt.y)));
}
LONG WINAPI GetMessageTime(void) { return static_cast<LONG>(MyQueue()->current.time); }

DWORD WINAPI MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL, DWORD ms, DWORD) {
  // On the test clock a wait that nothing ends moves the clock by its time-out at once.
  if (ms != 0xFFFFFFFF && platform::TestTicks()) {
    for (DWORD i = 0; i < count; ++i)
      if (WaitForSingleObject(handles[i], 0) == 0) return i;
    MSG msg;
    if (NextMessage(&msg, nullptr, 0, 0, false, false, std::chrono::steady_clock::now())) return count;
    platform::MoveTestTicks(ms);
    return 0x102;  // WAIT_TIMEOUT
  }
  // Waits in slices on the handles and the queue.
  const auto deadline = ms == 0xFFFFFFFF ? std::chrono::steady_clock::time_point::max()
                                         : std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    for (DWORD i = 0; i < count; ++i)
      if (WaitForSingleObject(handles[i], 0) == 0) return i;
    MSG msg;
    if (NextMessage(&msg, nullptr, 0, 0, false, false, std::chrono::steady_clock::now())) return count;
    if (std::chrono::steady_clock::now() >= deadline) return 0x102;  // WAIT_TIMEOUT
    NextMessage(&msg, nullptr, 0, 0, false, true,
                std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(10)));
  }
}

UINT WINAPI RegisterWindowMessageW(LPCWSTR name) {
  static std::mutex lock;
  static std::map<std::u16string, UINT> names;
  std::lock_guard<std::mutex> g(lock);
  auto [it, added] = names.emplace(Upper(name ? name : u""), 0);
  if (added) it->second = 0xC000 + static_cast<UINT>(names.size());
  return it->second;
}

UINT_PTR WINAPI SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  if (window && !IsOwnThread(window)) {
    SetLastError(IsWindow(window) ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  auto q = MyQueue();
  std::lock_guard<std::mutex> g(q->lock);
  if (!window) {
    static std::atomic<UINT_PTR> next{0x7000};
    id = next++;
  }
  elapse = std::max<UINT>(elapse, 10);
  const auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(elapse);
  for (Timer& t : q->timers)
    if (t.window == window && t.id == id) {
      t.elapse = elapse;
      t.proc = proc;
      t.due = due;
      return window ? 1 : id;
    }
  q->timers.push_back(Timer{window, id, elapse, proc, due});
  q->wake.notify_all();
  return window ? (id ? id : 1) : id;
}

BOOL WINAPI KillTimer(HWND window, UINT_PTR id) {
  auto q = MyQueue();
  std::lock_guard<std::mutex> g(q->lock);
  auto it = std::find_if(q->timers.begin(), q->timers.end(), [&](const Timer& t) { return t.window == window && t.id == id; });
  if (it == q->timers.end()) return FALSE;
  q->timers.erase(it);
  q->posted.erase(std::remove_if(q->posted.begin(), q->posted.end(),
                                 [&](const MSG& m) { return m.hwnd == window && m.message == WM_TIMER && m.wParam == id; }),
                  q->posted.end());
  return TRUE;
}

}  // extern "C"
