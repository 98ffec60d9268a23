// The screen-print window on the platform's window layer: its size for pages larger than the
// screen, its picture (black margins around the white page image and what was drawn into it),
// the titles, holding the caller until a click and the right click that stops pausing, and
// the end of its thread when it is closed.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "PrintWindow.h"
#include "platform/ui.h"
#include "win/sync.h"
#include "zotest.h"

namespace {

std::u16string Title(HWND window) {
  char16_t text[160] = {};
  GetWindowTextW(window, reinterpret_cast<LPWSTR>(text), 160);
  return text;
}

// Waits (at most two seconds) until the condition holds.
bool Eventually(const std::function<bool()>& condition) {
  for (int i = 0; i < 200; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return condition();
}

// A window paints on its own thread: the picture is taken there, by a procedure put in front
// of the window's own that answers WM_APP with it and hands every other message on.
WNDPROC g_windowProc = nullptr;
HBITMAP g_picture = nullptr;

LRESULT CALLBACK PictureProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_APP) {
    g_picture = platform::RenderWindow(window);
    if (const char* keep = std::getenv("ZPDL_TEXT_PICTURES"))
      platform::SaveWindowPng(window, std::string(keep) + "/print-window.png");
    return 1;
  }
  return CallWindowProcW(g_windowProc, window, message, wParam, lParam);
}

HBITMAP RenderOnItsThread(HWND window) {
  g_windowProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC));
  SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PictureProc));
  g_picture = nullptr;
  SendMessageW(window, WM_APP, 0, 0);
  SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_windowProc));
  return g_picture;
}

TEST(PrintWindow, APageLargerThanTheScreenShrinksInStepsOfFourPercent) {
  CPrintWindow window;
  ASSERT_TRUE(window.Open(nullptr, SIZE{2000, 3000}));
  double scale = 1;
  while (2000 * scale > GetSystemMetrics(SM_CXFULLSCREEN) - 80 || 3000 * scale > GetSystemMetrics(SM_CYFULLSCREEN) - 120)
    scale *= 0.96;
  EXPECT_EQ(window.GetImageSize().cx, static_cast<LONG>(2000 * scale));
  EXPECT_EQ(window.GetImageSize().cy, static_cast<LONG>(3000 * scale));
  EXPECT_LE(window.GetImageSize().cy, GetSystemMetrics(SM_CYFULLSCREEN) - 120);
  EXPECT_GT(window.GetImageSize().cy / 0.96, GetSystemMetrics(SM_CYFULLSCREEN) - 120) << "one step fewer would not fit";
  RECT client{};
  GetClientRect(window.GetWindow(), &client);
  EXPECT_EQ(client.right, window.GetImageSize().cx + 60);
  EXPECT_EQ(client.bottom, window.GetImageSize().cy + 60);
}

TEST(PrintWindow, ShowsThePageImageInBlackMargins) {
  CPrintWindow window;
  ASSERT_TRUE(window.Open(nullptr, SIZE{200, 300}));
  HWND hwnd = window.GetWindow();
  ASSERT_TRUE(IsWindow(hwnd));
  EXPECT_EQ(Title(hwnd), u"RavevaVudiv");
  // A black square drawn into the page image at (50, 60).
  const RECT square{50, 60, 100, 110};
  FillRect(window.GetPageDC(), &square, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  window.InvalidatePage(&square);
  HBITMAP picture = RenderOnItsThread(hwnd);
  ASSERT_NE(picture, nullptr);
  DIBSECTION dib{};
  ASSERT_EQ(GetObjectW(picture, sizeof dib, &dib), static_cast<int>(sizeof dib));
  const auto* pixels = static_cast<const uint32_t*>(dib.dsBm.bmBits);
  const int w = dib.dsBm.bmWidth, h = dib.dsBm.bmHeight;
  // The picture holds the frame and caption; the client area starts where the margin's black
  // meets the page's white along the middle row of the page.
  auto at = [&](int x, int y) { return pixels[static_cast<size_t>(dib.dsBmih.biHeight > 0 ? h - 1 - y : y) * w + x] & 0xFFFFFF; };
  int left = -1, top = -1;
  for (int x = 1; x < w && left < 0; ++x)
    if (at(x - 1, h / 2) == 0 && at(x, h / 2) == 0xFFFFFF) left = x;
  for (int y = 1; y < h && top < 0; ++y)
    if (at(left + 150, y - 1) == 0 && at(left + 150, y) == 0xFFFFFF) top = y;
  ASSERT_GE(left, 30);
  ASSERT_GE(top, 30);
  EXPECT_EQ(at(left - 15, top + 10), 0u) << "left margin";
  EXPECT_EQ(at(left + 10, top - 15), 0u) << "top margin";
  EXPECT_EQ(at(left + 215, top + 10), 0u) << "right margin";
  EXPECT_EQ(at(left + 10, top + 315), 0u) << "bottom margin";
  EXPECT_EQ(at(left + 10, top + 10), 0xFFFFFFu) << "the page";
  EXPECT_EQ(at(left + 75, top + 85), 0u) << "the square drawn into the page";
  EXPECT_EQ(at(left + 120, top + 85), 0xFFFFFFu);
  DeleteObject(picture);
}

TEST(PrintWindow, HoldsTheJobUntilAClickAndStopsPausingOnARightClick) {
  CPrintWindow window;
  ASSERT_TRUE(window.Open(nullptr, SIZE{100, 100}));
  HWND hwnd = window.GetWindow();
  window.ShowProcessing(1);
  EXPECT_EQ(Title(hwnd), u"RavevaVudiv - Page #1 (Processing...)");
  window.ShowPrinting(1);
  EXPECT_EQ(Title(hwnd), u"RavevaVudiv - Page #1 (Printing...)");

  std::atomic<bool> done{false};
  std::thread job([&] {
    window.WaitForUser(2);
    done = true;
  });
  ASSERT_TRUE(Eventually([&] { return Title(hwnd) == u"RavevaVudiv - Page #2 (Left-Click when done, Right-Click for no pausing)"; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(done) << "held until the click";
  PostMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 50));
  ASSERT_TRUE(Eventually([&] { return done.load(); }));
  job.join();
  EXPECT_EQ(Title(hwnd), u"RavevaVudiv - Processing - Please wait...");
  EXPECT_TRUE(window.IsPausing());

  done = false;
  std::thread second([&] {
    window.WaitForUser(3);
    done = true;
  });
  ASSERT_TRUE(Eventually([&] { return Title(hwnd).find(u"Page #3") != std::u16string::npos; }));
  PostMessageW(hwnd, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(50, 50));
  ASSERT_TRUE(Eventually([&] { return done.load(); }));
  second.join();
  EXPECT_FALSE(window.IsPausing());
  // No more pausing: the next page goes on at once.
  window.WaitForUser(4);
  EXPECT_EQ(Title(hwnd), u"RavevaVudiv - Processing - Please wait...");

  // Closing ends the window's thread and the window with it.
  const auto start = std::chrono::steady_clock::now();
  window.Close();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_FALSE(window.IsRunning());
  EXPECT_TRUE(Eventually([&] { return !IsWindow(hwnd); }));
}

// The exported window procedure binds the window to the instance being created and hands it
// every message.
TEST(PrintWindow, TheWindowProcedureBindsItsInstance) {
  CPrintWindow window;
  ASSERT_TRUE(window.Open(nullptr, SIZE{100, 100}));
  HWND hwnd = window.GetWindow();
  EXPECT_EQ(reinterpret_cast<CPrintWindow*>(GetWindowLongPtrW(hwnd, 0)), &window);
  WNDCLASSW wc{};
  ASSERT_TRUE(GetClassInfoW(nullptr, reinterpret_cast<LPCWSTR>(u"DefaultCPrintWindowName"), &wc));
  EXPECT_EQ(wc.lpfnWndProc, &CPrintWindow::WndProcedure);
  EXPECT_EQ(wc.cbWndExtra, static_cast<int>(sizeof(void*)));
  EXPECT_EQ(wc.style & CS_CLASSDC, static_cast<UINT>(CS_CLASSDC));
}

}  // namespace
