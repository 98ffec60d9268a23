// Windows that stand for an application's top-level windows (platform/ui.h).
#include "platform/ui.h"
#include "window/window_internal.h"

namespace platform {

HWND CreateHeadlessWindow(const std::u16string& title, HWND parent) {
  static const ATOM kClass = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"ZoApplicationWindow";
    wc.style = CS_GLOBALCLASS;
    return RegisterClassW(&wc);
  }();
  (void)kClass;
  return CreateWindowExW(0, u"ZoApplicationWindow", title.c_str(), WS_POPUP | WS_CAPTION, 0, 0, 400, 300,
                         IsWindow(parent) ? parent : nullptr, nullptr, nullptr, nullptr);
}

void DestroyHeadlessWindow(HWND window) {
  struct Orphans {
    HWND owner;
  } o{window};
  EnumWindows(
      [](HWND h, LPARAM p) -> BOOL {
        if (GetWindow(h, GW_OWNER) == reinterpret_cast<Orphans*>(p)->owner) SetWindowLongPtrW(h, GWLP_HWNDPARENT, 0);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&o));
  DestroyWindow(window);
}

void SetActiveHeadlessWindow(HWND window) { SetActiveWindow(IsWindow(window) ? window : nullptr); }

}  // namespace platform
