// CColorCorrectSettingDlg: the colour correction settings dialog the Render tab opens. Until
// the colour adjustment dialogs are built it is the least its callers rely on: a modal run
// over a parent with the settings record and the collection that answers 0 (not confirmed)
// and changes nothing, and says once per run in the debug output that it is not built.
#pragma once

#include <windows.h>

#include "printerdata/DataTypes.h"

class CApiCtrlSetCollection;

class CColorCorrectSettingDlg {
 public:
  CColorCorrectSettingDlg() = default;
  CColorCorrectSettingDlg(const CColorCorrectSettingDlg&) = delete;
  CColorCorrectSettingDlg& operator=(const CColorCorrectSettingDlg&) = delete;

  // 1 after OK, 0 after Cancel; 0 while the dialog is not built.
  INT_PTR DoModal(HWND parent, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection);
};
