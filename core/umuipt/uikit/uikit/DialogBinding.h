#pragma once
// A dialog class over the kit's binding (uikit/Binding.h): its template run modally or made
// modeless with the object bound, the window known from WM_INITDIALOG to WM_NCDESTROY, and
// its items' texts.

#include <string>

#include <windows.h>

#include "uikit/Binding.h"
#include "win/dialog.h"
#include "win/window.h"

class CBoundDialog {
 public:
  CBoundDialog() = default;
  virtual ~CBoundDialog() = default;
  CBoundDialog(const CBoundDialog&) = delete;
  CBoundDialog& operator=(const CBoundDialog&) = delete;

  // The window while the dialog is open (from WM_INITDIALOG to WM_NCDESTROY), else null.
  HWND Window() const { return m_window; }

  // The object bound to a dialog window, or null.
  static CBoundDialog* BoundTo(HWND window) { return uikit::BoundTo<CBoundDialog>(window); }

 protected:
  // Runs the dialog of a template modally with this object bound to it; the answer of
  // DialogBoxParamW (-1 when the template cannot be loaded).
  INT_PTR RunModal(HINSTANCE module, LPCWSTR templateName, HWND owner) {
    return DialogBoxParamW(module, templateName, owner, &CBoundDialog::Procedure, reinterpret_cast<LPARAM>(this));
  }

  // The same from a template of narrow texts.
  INT_PTR RunModalA(HINSTANCE module, LPCSTR templateName, HWND owner) {
    return DialogBoxParamA(module, templateName, owner, &CBoundDialog::Procedure, reinterpret_cast<LPARAM>(this));
  }

  // The same from a template in memory (a language's form of a template, found by the caller).
  INT_PTR RunModalIndirect(HINSTANCE module, LPCDLGTEMPLATEW dialogTemplate, HWND owner) {
    return DialogBoxIndirectParamW(module, dialogTemplate, owner, &CBoundDialog::Procedure,
                                   reinterpret_cast<LPARAM>(this));
  }

  // Makes the dialog of a template in memory modeless with this object bound to it; null
  // when it cannot be made. The caller destroys the window.
  HWND CreateModeless(HINSTANCE module, LPCDLGTEMPLATEW dialogTemplate, HWND owner) {
    return CreateDialogIndirectParamW(module, dialogTemplate, owner, &CBoundDialog::Procedure,
                                      reinterpret_cast<LPARAM>(this));
  }

  // Every message from WM_INITDIALOG to WM_NCDESTROY, with the window of this object; the
  // answer is the dialog procedure's.
  virtual INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;

  // Control texts: the text of an item (empty when the item does not exist), and setting it
  // (false when the item does not exist or refuses the text).
  std::u16string ItemText(int id) const {
    HWND item = GetDlgItem(m_window, id);
    if (!item) return {};
    const int length = GetWindowTextLengthW(item);
    if (length <= 0) return {};
    std::u16string text(static_cast<size_t>(length) + 1, u'\0');
    const int copied = GetWindowTextW(item, text.data(), length + 1);
    text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
    return text;
  }
  bool SetItemText(int id, const std::u16string& text) const {
    HWND item = GetDlgItem(m_window, id);
    return item && SetWindowTextW(item, text.c_str());
  }

 private:
  static INT_PTR Dispatch(CBoundDialog* self, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) self->m_window = window;
    const INT_PTR answer = self->OnMessage(message, wParam, lParam);
    if (message == WM_NCDESTROY) self->m_window = nullptr;
    return answer;
  }
  static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return uikit::DialogProc<CBoundDialog, &CBoundDialog::Dispatch>(window, message, wParam, lParam);
  }

  HWND m_window = nullptr;
};
