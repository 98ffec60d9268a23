// CAdminPage: one page of the administrator settings dialog (CAdminDlg2), a modeless child
// dialog of the frame made from the resource module on the page's first selection, laid into
// the tab control's display area, hidden (never destroyed) while another tab is selected, and
// destroyed with the frame. A page keeps its own state; the frame reaches it only through
// these calls, all on the sheet's thread.
//
// Order of the calls: OnMessage from the page window's WM_INITDIALOG on; CanLeave whenever the
// administrator selects another tab while the page shows; OnPolicyTakesOver then OnOk at OK;
// Save once at the frame's WM_DESTROY (after OK or Cancel), before the page's window receives
// its own WM_DESTROY.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>

class CAdminDlg2;

// The pages, in the order their tabs take when the model has them.
enum class AdminTab : int { General = 0, Lock = 1, UserLogin = 2, JobAccounting = 3, Policy = 4 };
constexpr int kAdminTabCount = 5;

class CAdminPage {
 public:
  virtual ~CAdminPage() = default;

  // The page's template in the resource module (the right-to-left form when asked); a template
  // the module lacks leaves the page absent: never shown, asked or saved.
  virtual uint16_t TemplateId(bool rightToLeft) const = 0;
  // Every message of the page's window (WM_INITDIALOG first); the answer is the dialog
  // procedure's (FALSE: not handled).
  virtual INT_PTR OnMessage(CAdminDlg2& frame, HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    (void)frame, (void)page, (void)message, (void)wParam, (void)lParam;
    return FALSE;
  }
  // Whether the page may be left for another tab; a page that refuses has shown its message
  // and put the focus where the administrator must correct it.
  virtual bool CanLeave(CAdminDlg2& frame, HWND page) {
    (void)frame, (void)page;
    return true;
  }
  // What the page says to OK: Pass leaves the choice to the pages after it (job accounting,
  // user login, then the policy manager, in that order), Close and Refuse decide it. A page
  // that refuses has shown its message.
  enum class Vote { Pass, Close, Refuse };
  virtual Vote OnOk(CAdminDlg2& frame, HWND page) {
    (void)frame, (void)page;
    return Vote::Pass;
  }
  // OK with the policy manager installed and on, before the pages decide: the policy manager
  // then takes the place of job accounting and user login, which these pages turn off.
  virtual void OnPolicyTakesOver(CAdminDlg2& frame, HWND page) { (void)frame, (void)page; }
  // A command the frame does not take itself (all but OK and Cancel): a button's key letter
  // the dialog manager gave the frame, or a command of the frame's own table that acts on a
  // page (1017, 1238, 1693, 1768, 1775-1780, 1914-1916, 5137). The page that shows is asked
  // first, then the others in tab order; true when the page took it.
  virtual bool OnFrameCommand(CAdminDlg2& frame, HWND page, int id) {
    (void)frame, (void)page, (void)id;
    return false;
  }
  // The frame's end: accepted after OK, false after Cancel. Every page object is asked, also one
  // whose window was never made (page is then null).
  virtual void Save(CAdminDlg2& frame, HWND page, bool accepted) {
    (void)frame, (void)page, (void)accepted;
  }
};

// Makes the pages a frame shows; the frame asks once for each tab it shows, at its start.
class CAdminPages {
 public:
  virtual ~CAdminPages() = default;
  // The page of that tab, or null for a tab the build has no page for yet (the tab is still
  // shown, with an empty area).
  virtual std::unique_ptr<CAdminPage> Make(AdminTab tab) = 0;
};

// The pages of this build.
CAdminPages& DefaultAdminPages();
