// CAdminDlg2: the administrator settings dialog the Device tab opens behind the administrator
// password. A frame of a tab control (1015), OK and Cancel over up to five pages (AdminPage.h):
// general and settings lock always, user login and job accounting as far as the model has
// them, and the policy manager's page when its module VZPCQX64 gives an object. The pages
// edit the printer data's in-memory setup data and the current settings record; the frame
// itself stores nothing.
//
// The frame chooses the tabs by the model's capabilities, labels them in the dialog language
// (key-letter markers and a trailing colon removed), makes each page's window on its first
// selection, keeps a page that refuses to be left on screen, lets the pages decide OK in the
// order job accounting, user login, policy manager, and at its WM_DESTROY lets every page save
// (after OK) or clean up (after Cancel). Everything runs on the sheet's thread.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "admin/AdminPage.h"
#include "controlsets/BaseDlg.h"
#include "uikit/DialogBinding.h"

class CApiQvPolicyMgrDlg;
struct PolicyLengthRecord;
struct ModelRecord;
struct SetupData;

class CAdminDlg2 : public BaseDlg, public CBoundDialog {
 public:
  static constexpr uint16_t kTemplate = 2537;
  static constexpr int kTabControl = 1015;
  static constexpr int kUserNameEdit = 1508, kPasswordEdit = 1061;  // the login page's boxes
  static constexpr int kHelpId = 312;        // the frame's help and layout id
  static constexpr int kPolicyHelpId = 101;  // help while the policy manager's page shows
  static constexpr uint16_t kPolicyContainer = 11208, kPolicyContainerRightToLeft = 11209;
  // Strings: the title, the tab labels, the colon of the dialog language.
  static constexpr uint16_t kTitleString = 972;
  static constexpr uint16_t kGeneralLabel = 262, kLockLabel = 8950, kUserLoginLabel = 3412, kJobAccountingLabel = 958;
  static constexpr uint16_t kColonString = 2709;
  // The policy manager's settings the frame exchanges (CApiQvPolicyMgrDlg::SetVzpmSetting).
  static constexpr int32_t kPolicyOnSetting = 1, kPolicyUserSetting = 2, kPolicyPasswordSetting = 4,
                           kPolicyServerSetting = 6, kPolicyPortSetting = 7, kPolicyKeyPathSetting = 8,
                           kPolicyNotifySetting = 14, kPolicyConflictSetting = 15, kPolicyAuthenticationSetting = 17,
                           kPolicyTitleSetting = 20, kPolicyLanguageSetting = 21, kPolicyLengthsSetting = 22,
                           kPolicyNoWindowsLoginSetting = 30;

  // pages null: DefaultAdminPages().
  explicit CAdminDlg2(CAdminPages* pages = nullptr);
  ~CAdminDlg2() override;

  // Runs template 2537 over the parent: 1 after OK, 0 after Cancel, -1 when the dialog cannot
  // be made (nothing is then saved).
  INT_PTR DoModal(HWND parent, DriverSettingsRecord* privateRecord, CApiCtrlSetCollection* collection);

  // The model's capabilities as the frame reads them.
  static bool HasUserLogin(const ModelRecord* model);
  static bool HasJobAccounting(const ModelRecord* model);
  static bool ChecksCodes(const ModelRecord* model);
  static bool HasNineDigitCodes(const ModelRecord* model);
  static uint16_t UserIdKind(const ModelRecord* model);

  // The tab label rules: the key-letter marker removed by the primary language (the "(&X)"
  // group in the languages that write it so, else the first "&", none when the text holds
  // "&&" in the others), and a trailing colon (":" or the language's colon; in Vietnamese only
  // the language's colon) removed.
  static std::u16string WithoutMnemonic(const std::u16string& text, uint32_t language);
  static std::u16string WithoutTrailingColon(const std::u16string& text, char16_t languageColon, uint32_t language);

  // What the pages read while the dialog is open.
  SetupData* Setup() const { return m_pSetupData; }
  const ModelRecord* Model() const { return m_pModelRecord; }
  CApiPrinterData* Printer() const { return PrinterData(); }
  // The dialog's language: the setup data's override when its flag is set, else the printer
  // data's user-interface language.
  uint32_t Language() const { return m_language; }
  // 1 from the moment OK is pressed (also when that OK is refused), 0 after Cancel.
  int Answer() const { return m_answer; }
  // The index of the tab of a page, or -1 when the dialog has no such tab.
  int TabIndex(AdminTab tab) const { return m_tabIndex[static_cast<int>(tab)]; }
  AdminTab TabAt(int index) const;
  // A page's window, null until it is made (or when its template is missing).
  HWND PageWindow(AdminTab tab) const { return m_pageWindow[static_cast<int>(tab)]; }
  CAdminPage* Page(AdminTab tab) const { return m_pages[static_cast<int>(tab)].get(); }
  // The window the shared control helpers act on: the frame after its initialisation, a page
  // while it handles a command.
  HWND TargetWindow() const { return m_target; }
  void SetTargetWindow(HWND window) { m_target = window; }
  // The policy manager's object (owned by the frame), or null; its on flag as last read.
  CApiQvPolicyMgrDlg* Policy() const { return m_policy; }
  bool PolicyOn();
  // The policy manager's limits of the login texts, by the model.
  PolicyLengthRecord FieldLengths() const;
  // The display area of the tab control in the frame's client coordinates.
  RECT DisplayArea() const;

 private:
  INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnInitDialog(HWND dialog);
  void LoadPolicyModule();
  void SendPolicySettings();
  void InsertTabs();
  std::u16string Label(uint16_t id, size_t limit);
  void MakeTabFont();
  bool OnNotify(const NMHDR* header);
  void ShowTab(int index);
  HWND MakePage(AdminTab tab);
  void OnCommand(int id);
  void OnOk();
  void OnDestroy();
  static INT_PTR PageMessage(struct AdminPageSlot* slot, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  CAdminPages* m_pagesMaker;
  std::array<std::unique_ptr<CAdminPage>, kAdminTabCount> m_pages;
  std::array<std::unique_ptr<struct AdminPageSlot>, kAdminTabCount> m_slots;
  std::array<HWND, kAdminTabCount> m_pageWindow{};
  std::array<int, kAdminTabCount> m_tabIndex{-1, -1, -1, -1, -1};
  std::array<bool, kAdminTabCount> m_madeOnce{};
  HWND m_target = nullptr;
  HWND m_tab = nullptr;
  int m_answer = 0;
  uint32_t m_language = kEnglish;
  HFONT m_tabFont = nullptr;
  int m_restoreTab = -1;
  HMODULE m_policyModule = nullptr;
  CApiQvPolicyMgrDlg* m_policy = nullptr;
  bool m_policyOn = false;
};

// The Device tab's run of the dialog.
INT_PTR RunAdminSettings(HWND owner, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection);
