// The screen-print window: its thread, its messages and the holding of a job between pages.
//
// The page-wait event belongs to this window alone (it has no name): two jobs printing at
// once in one process, each with its window, never release each other's pages.
#include "PrintWindow.h"

#include <cstdio>

#include "uikit/Binding.h"
#include "win/sync.h"

namespace {

constexpr char16_t kClassName[] = u"DefaultCPrintWindowName";
constexpr char16_t kTitle[] = u"RavevaVudiv";
constexpr DWORD kStartWait = 10000;
constexpr DWORD kCloseWait = 5000;
constexpr DWORD kStyle = WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

LPCWSTR Wide(const char16_t* text) { return reinterpret_cast<LPCWSTR>(text); }

}  // namespace

CPrintWindow::CPrintWindow() {
  m_class.style = CS_CLASSDC;
  m_class.lpfnWndProc = &CPrintWindow::WndProcedure;
  m_class.cbWndExtra = sizeof(CPrintWindow*);
  m_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  m_class.lpszClassName = Wide(kClassName);
  m_pageWait = CreateEventW(nullptr, FALSE, FALSE, nullptr);
}

CPrintWindow::~CPrintWindow() {
  Close();
  if (m_pageWait) CloseHandle(m_pageWait);
  if (m_memoryDC) {
    if (m_previousBitmap) SelectObject(m_memoryDC, m_previousBitmap);
    DeleteDC(m_memoryDC);
  }
  if (m_pageBitmap) DeleteObject(m_pageBitmap);
  if (m_atom) UnregisterClassW(Wide(kClassName), m_module);
}

bool CPrintWindow::Open(HINSTANCE module, SIZE page) {
  m_module = module;
  double scale = 1.0;
  const int width = GetSystemMetrics(SM_CXFULLSCREEN) - kMarginWidth;
  const int height = GetSystemMetrics(SM_CYFULLSCREEN) - kMarginHeight;
  while ((page.cx * scale > width || page.cy * scale > height) && scale > 0.001) scale *= kShrinkStep;
  m_imageSize = SIZE{static_cast<LONG>(page.cx * scale), static_cast<LONG>(page.cy * scale)};
  m_pageRect = RECT{kPageOffset, kPageOffset, kPageOffset + m_imageSize.cx, kPageOffset + m_imageSize.cy};

  if (!m_pageWait) return false;
  ResetEvent(m_pageWait);
  m_thread = CreateThread(nullptr, 0, &CPrintWindow::ThreadMain, this, 0, nullptr);
  if (!m_thread) return false;
  if (WaitForSingleObject(m_pageWait, kStartWait) != WAIT_OBJECT_0 || !m_window) return false;

  HDC screen = GetDC(m_window);
  m_memoryDC = CreateCompatibleDC(screen);
  m_pageBitmap = CreateBitmap(m_imageSize.cx, m_imageSize.cy, static_cast<UINT>(GetDeviceCaps(screen, PLANES)),
                              static_cast<UINT>(GetDeviceCaps(screen, BITSPIXEL)), nullptr);
  ReleaseDC(m_window, screen);
  if (!m_memoryDC || !m_pageBitmap) return false;
  m_previousBitmap = SelectObject(m_memoryDC, m_pageBitmap);
  ClearPage();
  m_running = true;
  return true;
}

DWORD WINAPI CPrintWindow::ThreadMain(void* self) {
  static_cast<CPrintWindow*>(self)->RunWindow();
  return 0;
}

void CPrintWindow::RunWindow() {
  const int right = m_imageSize.cx + 80 + 2 * GetSystemMetrics(SM_CXDLGFRAME);
  const int bottom = m_imageSize.cy + 80 + GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYDLGFRAME);
  const RECT frame{20, 20, right, bottom};
  WNDCLASSW known{};
  if (!GetClassInfoW(m_module, Wide(kClassName), &known)) {
    m_class.hInstance = m_module;
    m_atom = RegisterClassW(&m_class);
  }
  // The window's object is its creation parameter: two jobs opening their windows at once each
  // bind their own.
  m_window = CreateWindowExW(m_exStyle, Wide(kClassName), Wide(kTitle), kStyle, frame.left, frame.top,
                             frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, m_module, this);
  if (!m_window) {
    char text[96];
    std::snprintf(text, sizeof text, "The window could not be created (error %lu).",
                  static_cast<unsigned long>(GetLastError()));
    MessageBoxA(nullptr, text, "Error", MB_OK);
  }
  SetEvent(m_pageWait);
  if (!m_window) {
    SetEvent(m_pageWait);
    return;
  }
  ShowWindow(m_window, SW_SHOWNORMAL);
  SetForegroundWindow(m_window);
  SetEvent(m_pageWait);
  m_running = true;
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  m_running = false;
  // The window belongs to this thread: it goes with the thread, not after it.
  if (IsWindow(m_window)) DestroyWindow(m_window);
  m_window = nullptr;
  SetEvent(m_pageWait);
}

void CPrintWindow::Close() {
  if (m_window && IsWindow(m_window)) PostMessageW(m_window, WM_DESTROY, 0, 0);
  if (m_thread) {
    if (m_running) WaitForSingleObject(m_thread, kCloseWait);
    CloseHandle(m_thread);
    m_thread = nullptr;
  }
}

void CPrintWindow::SetTitle(const char* text) {
  if (m_window) SetWindowTextA(m_window, text);
}

void CPrintWindow::ShowProcessing(int page) {
  char title[96];
  std::snprintf(title, sizeof title, "RavevaVudiv - Page #%d (Processing...)", page);
  SetTitle(title);
}

void CPrintWindow::ShowPrinting(int page) {
  char title[96];
  std::snprintf(title, sizeof title, "RavevaVudiv - Page #%d (Printing...)", page);
  SetTitle(title);
}

void CPrintWindow::WaitForUser(int page) {
  if (!m_window) return;
  char title[128];
  std::snprintf(title, sizeof title, "RavevaVudiv - Page #%d (Left-Click when done, Right-Click for no pausing)", page);
  SetTitle(title);
  ResetEvent(m_pageWait);
  if (m_running && m_pauseBetweenPages) WaitForSingleObject(m_pageWait, INFINITE);
  SetTitle("RavevaVudiv - Processing - Please wait...");
}

void CPrintWindow::ClearPage() {
  if (m_memoryDC) PatBlt(m_memoryDC, 0, 0, m_imageSize.cx, m_imageSize.cy, WHITENESS);
  if (m_window) InvalidateRect(m_window, nullptr, FALSE);
}

void CPrintWindow::InvalidatePage(const RECT* rect) {
  if (!m_window) return;
  RECT r = rect ? *rect : RECT{0, 0, m_imageSize.cx, m_imageSize.cy};
  OffsetRect(&r, kPageOffset, kPageOffset);
  InvalidateRect(m_window, &r, FALSE);
}

LRESULT CPrintWindow::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    case WM_LBUTTONDOWN:
      SetEvent(m_pageWait);
      break;
    case WM_RBUTTONDOWN:
      m_pauseBetweenPages = false;
      SetEvent(m_pageWait);
      break;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      RECT part;
      if (m_memoryDC && IntersectRect(&part, &ps.rcPaint, &m_pageRect))
        BitBlt(dc, part.left, part.top, part.right - part.left, part.bottom - part.top, m_memoryDC,
               part.left - kPageOffset, part.top - kPageOffset, SRCCOPY);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_ERASEBKGND: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      RECT client;
      GetClientRect(window, &client);
      HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
      const RECT strips[4] = {
          {0, 0, kPageOffset, client.bottom},
          {m_pageRect.right, 0, client.right, client.bottom},
          {kPageOffset, 0, m_pageRect.right, kPageOffset},
          {kPageOffset, m_pageRect.bottom, m_pageRect.right, client.bottom},
      };
      for (const RECT& strip : strips) FillRect(dc, &strip, black);
      return 1;
    }
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK CPrintWindow::WndProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return uikit::WindowProc<CPrintWindow, &CPrintWindow::HandleMessage, uikit::InExtraBytes>(window, message, wParam,
                                                                                           lParam);
}
