// The pages of the administrator settings dialog (AdminPage.h) that this build makes, and the
// save of what they hold (AdminSave.h). Each page keeps what the administrator changes in its
// own members while the dialog is open; nothing reaches the setup data, the current settings
// record or the printer values before the frame's end after OK, apart from the few changes the
// pages make at once (a cleared administrator password, the PDF printer language's bit 21).
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>

#include "admin/AdminPage.h"
#include "admin/LockEditor.h"

class CAdminDlg2;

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
                       kQuickPrintAlone = 5109, kSnmpLabel = 5149;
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
