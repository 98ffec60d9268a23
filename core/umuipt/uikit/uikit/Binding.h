#pragma once
// The one binding of a user-interface object to its window, for every dialog, property-sheet
// page and window of the system (header only: each library with dialogs compiles it, and no
// library links another for it).
//
// A dialog or a page keeps its object in DWLP_USER, a plain window in GWLP_USERDATA or in the
// first pointer of its extra bytes; nothing else in the system reads or writes those slots.
// The object travels in the creation parameter (a property-sheet page: found from its
// PROPSHEETPAGE) and is bound by the window's first message of its own (WM_INITDIALOG,
// WM_NCCREATE); every later message finds it there, and WM_NCDESTROY, the window's last
// message, reaches it and then unbinds it. So two windows of one class open at once each reach
// their own object, and a message before the binding (WM_SETFONT) or after WM_NCDESTROY
// reaches none.

#include <functional>
#include <type_traits>

#include <windows.h>

#include "win/dialog.h"
#include "win/window.h"

namespace uikit {

// The object bound to a dialog or page, or null (none, or not yet, or no longer).
template <class T = void>
T* BoundTo(HWND dialog) {
  return dialog ? reinterpret_cast<T*>(GetWindowLongPtrW(dialog, DWLP_USER)) : nullptr;
}

// Where a plain window keeps its object: GWLP_USERDATA, or the first pointer of the window's
// extra bytes (a class whose description gives it one pointer of extra bytes for it).
struct InUserData {
  static constexpr int kIndex = GWLP_USERDATA;
};
struct InExtraBytes {
  static constexpr int kIndex = 0;
};

// The object bound to a plain window (WindowProc), or null.
template <class T = void, class Store = InUserData>
T* WindowObject(HWND window) {
  return window ? reinterpret_cast<T*>(GetWindowLongPtrW(window, Store::kIndex)) : nullptr;
}

// Drops a dialog's binding ahead of its destruction, so its last messages reach no object
// that is going.
inline void Unbind(HWND dialog) {
  if (dialog) SetWindowLongPtrW(dialog, DWLP_USER, 0);
}

// Where WM_INITDIALOG's object comes from: the creation parameter (DialogBoxParam,
// CreateDialogParam and their indirect forms). A dialog whose object is found otherwise (a
// property-sheet page's, from its PROPSHEETPAGE) gives DialogProc a From of its own with the
// same Object.
struct FromCreationParam {
  template <class T>
  static T* Object(HWND, LPARAM lParam) {
    return reinterpret_cast<T*>(lParam);
  }
};

namespace detail {
template <class T, auto Handler, class Answer>
Answer Call(T* self, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if constexpr (std::is_invocable_v<decltype(Handler), T*, HWND, UINT, WPARAM, LPARAM>)
    return static_cast<Answer>(std::invoke(Handler, self, window, message, wParam, lParam));
  else
    return static_cast<Answer>(std::invoke(Handler, self, message, wParam, lParam));
}
}  // namespace detail

// The dialog procedure of every bound dialog and page. Handler is a member of T, or a
// function taking a T*, with (window,) message, wParam and lParam; its answer is the dialog
// procedure's. A WM_INITDIALOG whose From finds no object leaves the dialog unbound
// (answering FALSE to every message).
template <class T, auto Handler, class From = FromCreationParam>
INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  T* self = nullptr;
  if (message == WM_INITDIALOG) {
    self = From::template Object<T>(window, lParam);
    if (!self) return FALSE;
    SetWindowLongPtrW(window, DWLP_USER, reinterpret_cast<LONG_PTR>(self));
  } else {
    self = BoundTo<T>(window);
    if (!self) return FALSE;
  }
  const INT_PTR answer = detail::Call<T, Handler, INT_PTR>(self, window, message, wParam, lParam);
  if (message == WM_NCDESTROY) Unbind(window);
  return answer;
}

// The window procedure of every bound plain window: WM_NCCREATE binds the creation
// parameter (CREATESTRUCT's lpCreateParams) in Store; messages without an object go to
// DefWindowProcW.
template <class T, auto Handler, class Store = InUserData>
LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  T* self = nullptr;
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    self = create ? static_cast<T*>(create->lpCreateParams) : nullptr;
    if (self) SetWindowLongPtrW(window, Store::kIndex, reinterpret_cast<LONG_PTR>(self));
  } else {
    self = WindowObject<T, Store>(window);
  }
  if (!self) return DefWindowProcW(window, message, wParam, lParam);
  const LRESULT answer = detail::Call<T, Handler, LRESULT>(self, window, message, wParam, lParam);
  if (message == WM_NCDESTROY) SetWindowLongPtrW(window, Store::kIndex, 0);
  return answer;
}

}  // namespace uikit
