// The settings-lock page of the administrator settings dialog (AdminPages.h).
#include "admin/AdminDlg2.h"
#include "admin/AdminPages.h"

INT_PTR CLockPage::OnMessage(CAdminDlg2& frame, HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      m_editor = std::make_unique<CLockEditor>(frame, false, m_dialogs);
      m_editor->Open(page);
      // The general page's black-and-white box is the same lock: it may have changed first.
      auto* general = dynamic_cast<CGeneralPage*>(frame.Page(AdminTab::General));
      if (general && general->MonochromeLockOffered() && m_editor->Shown(0))
        m_editor->SetFlag(0, general->Members().monochromeLock);
      return FALSE;
    }
    case WM_COMMAND:
      if (HIWORD(wParam) != BN_CLICKED || !m_editor) return FALSE;
      frame.SetTargetWindow(page);
      if (m_editor->OnClick(LOWORD(wParam)) && LOWORD(wParam) == CLockEditor::kBlackAndWhite)
        if (auto* general = dynamic_cast<CGeneralPage*>(frame.Page(AdminTab::General)))
          general->SetMonochromeLock(m_editor->Flag(0));
      return FALSE;
    case WM_SHOWWINDOW:
      SendMessageW(frame.Window(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(frame.Window(), IDOK)), TRUE);
      return FALSE;
    case WM_HELP: (void)frame.CallBigHelp(reinterpret_cast<const HELPINFO*>(lParam), kHelpId); return TRUE;
    default: return FALSE;
  }
}

void CLockPage::Save(CAdminDlg2&, HWND page, bool accepted) {
  // A page never made has nothing to store or clean up.
  if (page && m_editor) m_editor->Close(accepted);
}
