// The page window of a tab.
#include "tabs/frame/TabPageWindow.h"

#include <algorithm>
#include <string>

#include "printerdata/DebugMessage.h"
#include "uikit/Binding.h"
#include "win/dialog.h"

CTabPageWindow::~CTabPageWindow() {
  if (!m_hPage) return;
  HWND page = m_hPage;
  m_hPage = nullptr;
  uikit::Unbind(page);
  DestroyWindow(page);
}

bool CTabPageWindow::Make(HWND parent, HMODULE module, const std::function<uint16_t()>& chooseTemplate, DLGPROC proc,
                          void* owner, const char* operation) {
  if (m_hPage) {
    SetParent(m_hPage, parent);
    return true;
  }
  const uint16_t templateId = chooseTemplate();
  if (!templateId) {
    debugmsg::Failure(operation, "no page template");
    return false;
  }
  m_hPage = CreateDialogParamW(module, MAKEINTRESOURCEW(templateId), parent, proc, reinterpret_cast<LPARAM>(owner));
  if (!m_hPage) {
    const std::string detail = "template " + std::to_string(templateId) + ", error " + std::to_string(GetLastError()) +
                               (module ? "" : ", no resource module");
    debugmsg::Failure(operation, "the page cannot be made", detail.c_str());
    return false;
  }
  return true;
}

SIZE CTabPageWindow::Measure(HMODULE module, const std::function<uint16_t()>& chooseTemplate, DLGPROC proc, void* owner,
                             const char* operation) {
  if (!m_hPage) (void)Make(GetDesktopWindow(), module, chooseTemplate, proc, owner, operation);  // keeps the last size
  RECT r{};
  if (m_hPage && GetWindowRect(m_hPage, &r)) m_size = {r.right - r.left, r.bottom - r.top};
  return m_size;
}

bool CTabPageWindow::Create(HWND parent, POINT position, HMODULE module, const std::function<uint16_t()>& chooseTemplate,
                            DLGPROC proc, void* owner, const std::function<bool()>& fill, const char* operation) {
  if (parent) {
    if (!Make(parent, module, chooseTemplate, proc, owner, operation)) return false;
    // The page fills the page area from its place (never less than its template), before it
    // is filled, so that what the tab places by the page's edges stands at the edges seen; the
    // sheet owner fits it again to the area the sheet gives and to the pages beside it.
    RECT area{}, page{};
    GetClientRect(parent, &area);
    GetWindowRect(m_hPage, &page);
    const LONG width = std::max<LONG>(page.right - page.left, area.right - position.x);
    const LONG height = std::max<LONG>(page.bottom - page.top, area.bottom - position.y);
    SetWindowPos(m_hPage, nullptr, position.x, position.y, width, height, SWP_NOZORDER | SWP_NOREDRAW);
    if (!fill()) return false;
    SetWindowPos(m_hPage, nullptr, position.x, position.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW);
    ShowWindow(m_hPage, SW_SHOW);
    return true;
  }
  if (!fill() || !m_hPage) return false;
  ShowWindow(m_hPage, SW_HIDE);
  return true;
}
