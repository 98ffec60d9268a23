// CSecurityIDTrackPropertiesDlg: the "Add ID" / "Edit ID" dialog of an ID-tracking definition.
// It works on a copy of the caller's holder (edit) or on a new holder with the defaults (add):
// the name, the optional embedded information (a user's text, the job name, the IP address:
// text slots 5-7, a check box each in the list), the pattern size, the colour and the mode,
// with a preview of where the tracking dots print. It hands the result back only after OK
// with a name; Cancel leaves the caller's holder and pointer as they were. A read-only
// definition keeps its name and embedded information.
//
// The user's text is edited in the list's label of its row: Return takes the text (trimmed; a
// text of spaces keeps the one before), Escape keeps the one before.
#pragma once

#include <windows.h>

#include "win/commctrl.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/SpkgBaseDlg.h"
#include "settings/SPKGSettings.h"

class CApiUIManager;
struct tagNMHDR;

class CSecurityIDTrackPropertiesDlg : public SpkgBaseDlg {
 public:
  static constexpr int kModeAdd = 0, kModeEdit = 1;
  static constexpr uint16_t kTemplate = 2703, kTemplateRightToLeft = 2704;
  static constexpr int kNameLabel = 1017, kName = 2555, kPreview = 1018, kSizeLabel = 1002, kSize = 1004,
                       kColourLabel = 1006, kColour = 1005, kModeLabel = 1007, kMode = 1003, kOk = 1056,
                       kListLabel = 1054, kList = 1053, kListNote = 1015;
  static constexpr uint16_t kCaptionString = 8200, kNameMessage = 8229, kAddCaption = 8250, kEditCaption = 8251,
                            kPromptString = 8206, kJobNameString = 8274;
  static constexpr int kNameLimit = 39, kIconSize = 16, kCheckSize = 14;
  // The rows of the embedded-information list and their text slots.
  static constexpr int kRowUserText = 0, kRowJobName = 1, kRowIPAddress = 2, kRows = 3;
  static constexpr int kFirstOptionalSlot = 5;

  CSecurityIDTrackPropertiesDlg(CApiPrinterData* printerData, CApiCtrlSetCollection* collection, HWND owner,
                                HINSTANCE module, int mode, CApiUIManager* sheetOwner, DEVMODEW* devmode,
                                DriverSettingsRecord* settings, CSPKGSettings** entry);
  ~CSecurityIDTrackPropertiesDlg() override;

  // True after OK; false after Cancel or when the dialog cannot be made.
  bool DoModal();
  uint16_t GetTemplateID() const;
  bool Modified() const { return m_modified; }

 private:
  struct Choice {
    std::u16string text;
    uint32_t value;
    COLORREF colour;
  };
  struct Row {
    std::u16string name, value;
    bool checked = false;
  };

  INT_PTR OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void OnInitDialog();
  void LoadControls();
  void OnCommand(int id, int code);
  INT_PTR OnNotify(const tagNMHDR* header);
  void Fill(int list, const std::vector<Choice>& choices, uint32_t current);
  void OnDrawItem(const DRAWITEMSTRUCT* item);
  void OnPaint();
  bool BlackOnly() const;
  bool CreateStateImages();
  void FillEmbeddedInfoList();
  void ShowRow(int row);
  void ToggleRow(int row);
  void EndLabelEdit(const char16_t* text);
  void RepaintPreview();
  void Changed();
  bool ReadOnly() const;
  void Close(bool ok);
  std::u16string Text(uint16_t id);

  CApiPrinterData* m_pData;
  CApiUIManager* m_pOwner;
  DEVMODEW* m_pDevMode;
  HWND m_owner;
  CSPKGSettings** m_entry;
  CSPKGSettings* m_callerAtStart;
  CSPKGSettings m_backup, m_copy;
  CSPKGSettings* m_work;
  std::unique_ptr<CSPKGSettings> m_new;
  int m_mode;
  HWND m_window = nullptr;
  std::vector<Choice> m_colours, m_sizes, m_modes;
  Row m_rows[kRows];
  // The list's state images (image list index + 1): unchecked, checked, and their grey forms.
  int m_unchecked = 0, m_checked = 0, m_uncheckedGrey = 0, m_checkedGrey = 0;
  HIMAGELIST m_stateImages = nullptr;
  std::u16string m_userText, m_jobNameText, m_addressText;
  bool m_initialising = true, m_modified = false, m_closing = false;
};
