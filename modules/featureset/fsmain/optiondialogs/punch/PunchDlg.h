// CPunchDlg: the type of the punch unit installed in a finisher of the device, a printer-wide
// device setting (the setup data's punch unit kind: 0 none, 1, 2, and 3 or 4 for the third
// type). The Device tab opens it for an installed finisher option of type 9, 13, 25 or 42.
//
// threeTypes says how the third type is stored: 3 for finishers with the three-type choice, 4
// for the others; a stored third type of the other form becomes type 1 at once (it stays so
// after Cancel). After OK the chosen type goes into the setup data; OK and Cancel both show the
// finisher's notice first.
#pragma once

#include <cstdint>

#include "optiondialogs/frame/OptionDlg.h"

class CPunchDlg : public COptionDlg {
 public:
  static constexpr Numbers kNumbers{206, 226, 206, 206, 206, 624};
  static constexpr int kFrame = 1033, kNone = 1741, kFirst = 1011, kSecond = 1426, kThird = 1427;

  explicit CPunchDlg(int optionType);
  INT_PTR DoModal(HWND parent, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection, bool threeTypes);
  uint16_t PunchType() const { return m_punchType; }

 protected:
  bool OnInitDialog() override;
  void OnCommand(int controlId, int notification) override;
  void OnClosing() override { ShowNotice(); }
  void OnCancelling() override { ShowNotice(); }
  void WriteBack() override;

 private:
  void ShowNotice();
  static constexpr ControlTextEntry kTexts[] = {{kFrame, 1093}, {kNone, 294}, {kFirst, 620}, {kSecond, 621}};
  int m_optionType;
  bool m_threeTypes = false;
  uint16_t m_punchType = 0;
};
