// StaplePosDlg: where the holes (or staples) go within the kind the Finishing tab chose: one of
// three positions, offered as three radio buttons. The Finishing tab opens it for the punch
// positions of class 3-5 finishers with the hole code of the punch word.
//
// The codes come in three groups of three, one group per kind: 2, 5, 6, 7 select the first
// (positions 5, 6, 7), 3, 8, 9, 10 the second (8, 9, 10), 4, 11, 12, 13 the third (11, 12, 13);
// 2, 3 and 4 name a group without a position. After OK the code of the group at the chosen
// position goes into bits 0-13 of the punch word (bits 14-15 kept); a code outside the groups
// writes nothing. Each choice marks the panel's profile as changed.
#pragma once

#include <cstdint>

#include "optiondialogs/frame/OptionDlg.h"

class CPanelDlg;

class StaplePosDlg : public COptionDlg {
 public:
  static constexpr Numbers kNumbers{832, 833, 341, 974, 974, 662};
  static constexpr int kGroup = 1808, kFirst = 1809, kSecond = 1810, kThird = 1811;

  // code: bits 0-13 of the punch word when the dialog is opened.
  explicit StaplePosDlg(int code);
  INT_PTR DoModal(HWND parent, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection, CPanelDlg* panel);

  // The code of group of code at position (0-2); -1 when code is in no group.
  static int CodeAt(int code, int position);
  // The position (0-2) a code names; 0 for a code without one.
  static int PositionOf(int code);

 protected:
  bool OnInitDialog() override;
  void OnCommand(int controlId, int notification) override;
  void WriteBack() override;

 private:
  static constexpr ControlTextEntry kTexts[] = {{kGroup, 663}, {kFirst, 446}, {kSecond, 448}, {kThird, 447}};
  int m_code;
  int m_position = 0;
  CPanelDlg* m_panel = nullptr;
};
