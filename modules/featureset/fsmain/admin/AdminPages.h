// The pages of the administrator settings dialog (AdminPage.h) that this build makes, and the
// save of what they hold (AdminSave.h). Each page keeps what the administrator changes in its
// own members while the dialog is open; nothing reaches the setup data, the current settings
// record or the printer values before the frame's end after OK, apart from the few changes the
// pages make at once (a cleared administrator password, the PDF printer language's bit 21).
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "admin/AccountCodeStore.h"
#include "admin/AdminPage.h"
#include "admin/LockEditor.h"
#include "win/window.h"

class CAdminDlg2;
class CUserIDList;
struct SetupData;

// The page of a tab, or null for a tab this build has no page for.
std::unique_ptr<CAdminPage> MakeAdminPage(AdminTab tab);

// The general page (tab 0): the administrator password, the document sheet's tabs around the
// Quick Print tab, the panel message, the colour page count, the black-and-white lock, the
// profile association, the application name and the SNMP settings button.
class CGeneralPage final : public CAdminPage {
 public:
  static constexpr uint16_t kTemplate = 2538;
  static constexpr int kAdminPassword = 1010, kLockPasswordMark = 1012, kProfileAssociation = 1013,
                       kQuickPrintOption = 1014, kSnmpButton = 1017, kPanelFrame = 1033, kMonochromeLock = 1060,
                       kPanelOn = 1234, kPanelDocument = 1235, kPanelUser = 1236, kPanelText = 1237,
                       kHiddenAddress1245 = 1245, kHiddenAddress1247 = 1247, kAddressLabel = 1339,
                       kSendAppName = 1515, kColourPages = 1920, kShowQuickPrint = 5107, kQuickPrintFirst = 5108,
                       kQuickPrintAlone = 5109, kSnmpLabel = 5149, kLockSettings = 5137;
  // The printer values of the tab layout.
  static constexpr char kTabOptionsValue[] = "QvTabOptions";
  static constexpr char kQuickPrintDefaultValue[] = "QvQPDefault";
  // Messages: the administrator password switched off (caption 1102); the SNMP settings that
  // cannot be opened (caption 972).
  static constexpr uint16_t kPasswordOffString = 992, kPasswordOffCaption = 1102, kSnmpFailedString = 8902;

  // The members the save stores (AdminSave.h).
  struct State {
    uint16_t panelChoice = 0;
    bool panelOn = false;
    bool addressOn = false;
    bool adminPassword = false;
    bool colourPageCount = false;
    bool monochromeLock = false;
    bool showQuickPrint = false;
    bool quickPrintAlone = false;
    bool quickPrintFirst = false;
    bool profileAssociation = false;
    bool quickPrintOption = false;
    bool sendAppName = false;
  };
  const State& Members() const { return m_state; }
  // Whether the black-and-white box is offered (the colour condition).
  bool MonochromeLockOffered() const { return m_monochromeOffered; }
  // The same lock changed on the lock page: the member and the box follow.
  void SetMonochromeLock(bool on);
  // The name the SNMP settings component is given: the spooler's full name of a printer of a
  // server, else the printer data's printer name.
  static std::u16string SpoolerPrinterName(CApiPrinterData* pd);
  // The Russian texts' room: in a dialog language whose primary language is Russian, control
  // 1743 grows 20 pixels wider and control 1419 gives 20 pixels of its left side, its right
  // edge kept (each when the page has it).
  static constexpr int kRussianWider = 1743, kRussianNarrower = 1419, kRussianPixels = 20;
  static void MakeRoomForRussian(HWND page, uint32_t language);

  uint16_t TemplateId(bool) const override { return kTemplate; }
  INT_PTR OnMessage(CAdminDlg2& frame, HWND page, UINT message, WPARAM wParam, LPARAM lParam) override;
  bool OnFrameCommand(CAdminDlg2& frame, HWND page, int id) override;
  void Save(CAdminDlg2& frame, HWND page, bool accepted) override;

 private:
  void Init(CAdminDlg2& frame, HWND page);
  void OnCommand(CAdminDlg2& frame, HWND page, int id);
  void ShowQuickPrintChoices(HWND page);
  void RunSnmpSettings(CAdminDlg2& frame, HWND page);

  State m_state;
  bool m_monochromeOffered = false;
  HWND m_page = nullptr;
};

// The settings-lock page (tab 1), the lock editor in its page form.
class CLockPage final : public CAdminPage {
 public:
  static constexpr uint16_t kTemplate = 2540, kRightToLeftTemplate = 2544;
  static constexpr int kHelpId = 5138;

  explicit CLockPage(CLockEditor::PasswordDialogs* dialogs = nullptr) : m_dialogs(dialogs) {}

  CLockEditor* Editor() const { return m_editor.get(); }

  uint16_t TemplateId(bool rightToLeft) const override { return rightToLeft ? kRightToLeftTemplate : kTemplate; }
  INT_PTR OnMessage(CAdminDlg2& frame, HWND page, UINT message, WPARAM wParam, LPARAM lParam) override;
  void Save(CAdminDlg2& frame, HWND page, bool accepted) override;

 private:
  CLockEditor::PasswordDialogs* m_dialogs;
  std::unique_ptr<CLockEditor> m_editor;
};

// The job-accounting page (tab 3, or 2 without user login): whether jobs carry an account code,
// its mode (a specific code, a prompt, a validated prompt, the code list), the specific code
// and the account-code list with its add, edit and delete. The mode and the code are stored by
// the save (AdminSave.h); the list, after OK, by the page itself, and only a list it read whole.
class CJobAccountingPage final : public CAdminPage {
 public:
  static constexpr uint16_t kTemplate = 2541, kRightToLeftTemplate = 2546;
  static constexpr int kOn = 1338, kSpecific = 1743, kCode = 1419, kPrompt = 1769, kValidated = 1767,
                       kCodeList = 1770, kListLabel = 1777, kList = 1192, kAdd = 1778, kEdit = 1775, kDelete = 1776,
                       kImport = 1779, kExport = 1780, kFrame = 1036, kHidden = 1844;
  static constexpr int kCodeReadChars = 14;
  // Messages: a code of the wrong length (caption 975), a code already in the list.
  static constexpr uint16_t kNineDigitMessage = 988, kSevenDigitMessage = 974, kCodeCaption = 975,
                            kDuplicateMessage = 929;

  // The members the save stores.
  struct State {
    bool on = false;
    bool specific = false;
    bool listMode = false;
    bool display = false;
    std::string typedCode, selectedCode, firstStoredCode;
  };
  const State& Members() const { return m_state; }
  // User login switched on on its page: job accounting goes off.
  void SwitchOff();
  const AccountCodeList& List() const { return m_list; }
  // Whether the stored list was read whole (or there was none): only then is it stored back.
  bool ListReadWhole() const { return m_readWhole; }

  uint16_t TemplateId(bool rightToLeft) const override { return rightToLeft ? kRightToLeftTemplate : kTemplate; }
  INT_PTR OnMessage(CAdminDlg2& frame, HWND page, UINT message, WPARAM wParam, LPARAM lParam) override;
  bool CanLeave(CAdminDlg2& frame, HWND page) override;
  Vote OnOk(CAdminDlg2& frame, HWND page) override;
  bool OnFrameCommand(CAdminDlg2& frame, HWND page, int id) override;
  void OnPolicyTakesOver(CAdminDlg2&, HWND) override { SwitchOff(); }
  void Save(CAdminDlg2& frame, HWND page, bool accepted) override;

 private:
  void Init(CAdminDlg2& frame, HWND page);
  void ImportList(CAdminDlg2& frame, HWND page);
  void ExportList(CAdminDlg2& frame, HWND page);
  void LoadMode(CAdminDlg2& frame, HWND page);
  // Turns the user-login page's switch off on a model that has user login.
  void TurnUserLoginOff(CAdminDlg2& frame);
  void ShowMode(HWND page);
  void EnableGroup(HWND page);
  void DisableGroup(HWND page);
  void OnCommand(CAdminDlg2& frame, HWND page, int id, int notification);
  void OnNotify(CAdminDlg2& frame, HWND page, const NMHDR* header);
  void CheckTypedCode(HWND page);
  bool CodeFits(CAdminDlg2& frame, HWND page);
  void RefreshCodeModes(HWND page);
  void Fill(HWND page);
  void AddCode(CAdminDlg2& frame, HWND page);
  void EditCode(CAdminDlg2& frame, HWND page);
  void DeleteSelected(HWND page);
  void UpdateListButtons(HWND page, bool editByCount);
  int SelectedRows(HWND page) const;

  State m_state;
  AccountCodeList m_list;
  int m_storedCount = 0;
  int m_capacity = 100;
  bool m_initialised = false;
  bool m_nine = false;
  bool m_readWhole = false;
  bool m_created = false;
  HWND m_view = nullptr;
  CAdminDlg2* m_owner = nullptr;
  SetupData* m_setup = nullptr;
};

// The user-login page (tab 2): whether jobs log in to the printer, where the login comes from
// at print time (the specific login typed here, a prompt, a prompt with the user list, the list
// looked up by the Windows user name), the specific login itself, and the user list, which
// pairs Windows user names with login user IDs and passwords. The save stores the flags and the
// specific login (AdminSave.h); the list, after OK, the page itself, and only a list it read
// whole.
class CUserLoginPage final : public CAdminPage {
 public:
  static constexpr uint16_t kTemplate = 2539, kRightToLeftTemplate = 2545;
  static constexpr int kOn = 1900, kSpecific = 1011, kPrompt = 1518, kPromptList = 1901, kLookup = 1909,
                       kNameLabel = 1903, kName = 1508, kPasswordLabel = 1904, kPassword = 1061, kFrame = 1035,
                       kTitle = 1905, kRefresh = 1016, kListHeading = 1911, kList = 1910, kAdd = 1914, kEdit = 1693,
                       kDelete = 3, kImport = 1915, kExport = 1916, kNote = 5151;
  static constexpr char kStoredCountValue[] = "JwManageUserIDListCount";
  // Messages of the specific login's check.
  static constexpr uint16_t kEmptyOrLong = 3449, kDigits = 3419, kLongName = 3447, kAtSign = 3452,
                            kPasswordLong = 3421, kPasswordCaption = 3420, kNameCaption = 3402, kOkCaption = 3432;

  struct State {
    bool on = false;
    bool prompt = false;
    bool list = false;
    std::string name, password;
  };
  const State& Members() const { return m_state; }
  bool Made() const { return m_made; }
  // Job accounting switched on on its page, or the policy manager taking over: login goes off.
  void SwitchOff();
  void OnPolicyTakesOver(CAdminDlg2&, HWND) override { SwitchOff(); }

  // The character rule of a login user name or password (UTF-8): with a user-ID width or kind 1
  // characters of one to two UTF-8 bytes and ASCII; kind 0 digits only; other kinds nothing.
  static bool CheckLoginText(const std::string& utf8, uint16_t kind, uint16_t widthField);

  uint16_t TemplateId(bool rightToLeft) const override { return rightToLeft ? kRightToLeftTemplate : kTemplate; }
  INT_PTR OnMessage(CAdminDlg2& frame, HWND page, UINT message, WPARAM wParam, LPARAM lParam) override;
  bool CanLeave(CAdminDlg2& frame, HWND page) override;
  Vote OnOk(CAdminDlg2& frame, HWND page) override;
  bool OnFrameCommand(CAdminDlg2& frame, HWND page, int id) override;
  void Save(CAdminDlg2& frame, HWND page, bool accepted) override;

  CUserLoginPage();
  ~CUserLoginPage() override;

 private:
  void Init(CAdminDlg2& frame, HWND page);
  void LoadLoginMode(CAdminDlg2& frame, HWND page);
  void EnableGroup(HWND page);
  void DisableGroup(HWND page);
  void OnCommand(CAdminDlg2& frame, HWND page, int id, int notification);
  void CheckBox(HWND page, int id, std::string& member, size_t chars, size_t bytes);
  bool LoginFits(CAdminDlg2& frame, HWND page, bool atOk);
  void RefreshModes(HWND page);

  // The user list: its view, editing, sorting, files and store.
  void SetUpList(CAdminDlg2& frame, HWND page);
  void FillList(HWND page);
  void SortList(HWND page);
  void UpdateListButtons(HWND page, bool editByCount);
  int SelectedUserRows() const;
  void AddUser(CAdminDlg2& frame, HWND page);
  void EditUser(CAdminDlg2& frame, HWND page);
  void DeleteSelectedUsers(HWND page);
  void OnListNotify(CAdminDlg2& frame, HWND page, const NMHDR* header);
  void ImportUsers(CAdminDlg2& frame, HWND page);
  void ExportUsers(CAdminDlg2& frame, HWND page);
  int ListCount() const;

  State m_state;
  int m_storedCount = 0;
  uint16_t m_kind = 0, m_widthField = 0;
  size_t m_width = 16, m_passwordLength = 16;
  bool m_made = false;
  HWND m_page = nullptr;
  HWND m_view = nullptr;
  CAdminDlg2* m_frame = nullptr;
  std::unique_ptr<CUserIDList> m_users;
  bool m_listReadWhole = false;
  int m_capacity = 100;
  uint32_t m_sortSetting = 0;
  int m_sortColumn = -1;
  int m_direction[2] = {1, 1};
};
