// CTabPageWindow: the page window of a tab, a modeless dialog from the resource module. It is
// made once (under the desktop window when the sheet owner measures it before the sheet
// exists), re-parented by each CreatePanel, and destroyed with its owner; the owning tab is
// bound to the window by the user-interface kit's binding (the creation parameter of a
// uikit::DialogProc procedure), and unbound before the window is destroyed, so the page's
// last messages no longer reach a tab that is going.
#pragma once

#include <windows.h>

#include "win/dialog.h"

#include <cstdint>
#include <functional>

class CTabPageWindow {
 public:
  CTabPageWindow() = default;
  ~CTabPageWindow();
  CTabPageWindow(const CTabPageWindow&) = delete;
  CTabPageWindow& operator=(const CTabPageWindow&) = delete;

  HWND Window() const { return m_hPage; }

  // The page under parent: the existing window re-parented, or one made from the template
  // that chooseTemplate answers (0: none) with proc as its dialog procedure and owner as its
  // creation parameter. False, with a debug line naming the operation, when none can be made.
  bool Make(HWND parent, HMODULE module, const std::function<uint16_t()>& chooseTemplate, DLGPROC proc, void* owner,
            const char* operation);
  // The page's size, the page made under the desktop window first when it does not exist;
  // the size last measured when it cannot be made or read.
  SIZE Measure(HMODULE module, const std::function<uint16_t()>& chooseTemplate, DLGPROC proc, void* owner,
               const char* operation);
  // A tab's CreatePanel: with a parent the page made (or re-parented), placed at position and
  // sized to reach the parent's far edges (at least its template's size), filled once and
  // shown; without a parent filled and hidden. False when the
  // page cannot be made or fill fails.
  bool Create(HWND parent, POINT position, HMODULE module, const std::function<uint16_t()>& chooseTemplate,
              DLGPROC proc, void* owner, const std::function<bool()>& fill, const char* operation);

 private:
  HWND m_hPage = nullptr;
  SIZE m_size{0, 0};
};
