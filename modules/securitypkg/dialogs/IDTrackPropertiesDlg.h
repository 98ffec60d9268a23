// CSecurityIDTrackPropertiesDlg: the "Add ID" / "Edit ID" dialog of an ID-tracking definition.
// It works on a copy of the caller's holder (edit) or on a new holder with the defaults (add):
// the name, the pattern size, the colour and the mode; it hands the result back only after OK
// with a name, and Cancel leaves the caller's holder and pointer as they were.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/SpkgBaseDlg.h"
#include "settings/SPKGSettings.h"

class CApiUIManager;

class CSecurityIDTrackPropertiesDlg : public SpkgBaseDlg {
 public:
  static constexpr int kModeAdd = 0, kModeEdit = 1;
  static constexpr uint16_t kTemplate = 2703, kTemplateRightToLeft = 2704;
  static constexpr int kNameLabel = 1017, kName = 2555, kPreview = 1018, kSizeLabel = 1002, kSize = 1004,
                       kColourLabel = 1006, kColour = 1005, kModeLabel = 1007, kMode = 1003, kOk = 1056;
  static constexpr uint16_t kCaptionString = 8200, kNameMessage = 8229, kAddCaption = 8250, kEditCaption = 8251;
  static constexpr int kNameLimit = 39, kIconSize = 16;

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

  INT_PTR OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void OnInitDialog();
  void LoadControls();
  void OnCommand(int id, int code);
  void Fill(int list, const std::vector<Choice>& choices, uint32_t current);
  void OnDrawItem(const DRAWITEMSTRUCT* item);
  bool BlackOnly() const;
  void Close(bool ok);
  std::u16string Text(uint16_t id);

  CApiPrinterData* m_pData;
  HWND m_owner;
  CSPKGSettings** m_entry;
  CSPKGSettings* m_callerAtStart;
  CSPKGSettings m_backup, m_copy;
  CSPKGSettings* m_work;
  std::unique_ptr<CSPKGSettings> m_new;
  int m_mode;
  HWND m_window = nullptr;
  std::vector<Choice> m_colours, m_sizes, m_modes;
  bool m_initialising = true, m_modified = false, m_closing = false;
};
