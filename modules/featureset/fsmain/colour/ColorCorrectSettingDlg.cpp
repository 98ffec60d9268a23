// The colour correction settings dialog, not built yet.
#include "colour/ColorCorrectSettingDlg.h"

#include "printerdata/DebugMessage.h"

INT_PTR CColorCorrectSettingDlg::DoModal(HWND, DriverSettingsRecord*, CApiCtrlSetCollection*) {
  debugmsg::Failure("CColorCorrectSettingDlg::DoModal", "the colour correction settings dialog is not built");
  return 0;
}
