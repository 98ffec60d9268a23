// ColorReproduceDlg: how colours are reproduced, one of up to seven choices, each with a
// longer description shown as soon as it is chosen. A dialog of the option-dialog frame
// (template 211, 223 right to left). The choice is the settings record's ColorReprod, written
// only after OK; every pick tells the panel at once (when one is given) that the settings no
// longer match the applied profile, even if the dialog is then cancelled. Models with the
// second colour vocabulary take the other set of labels and descriptions and have no seventh
// choice.
#pragma once

#include <windows.h>

#include <cstdint>

#include "optiondialogs/frame/OptionDlg.h"

class CPanelDlg;

class ColorReproduceDlg : public COptionDlg {
 public:
  static constexpr uint16_t kTemplate = 211;
  static constexpr uint16_t kRightToLeftTemplate = 223;
  static constexpr uint16_t kTitleString = 1151;
  static constexpr int kDescription = 1850;
  static constexpr int kChoices = 7;
  // The buttons of the choices, in the order of kValues.
  static constexpr int kButtons[kChoices] = {1518, 1519, 1520, 1011, 1521, 1522, 1523};
  static constexpr uint16_t kValues[kChoices] = {0, 1, 2, 3, 10, 11, 12};

  ColorReproduceDlg();
  ~ColorReproduceDlg() override;

  // 1 after OK, 0 after Cancel or the close box, -1 when the template cannot be made. panel
  // may be null.
  INT_PTR DoModal(HWND parent, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection, CPanelDlg* panel);
  uint16_t Choice() const { return m_choice; }

 protected:
  bool OnInitDialog() override;
  void OnCommand(int controlId, int notification) override;
  void WriteBack() override;

 private:
  bool SecondVocabulary() const;
  void ShowDescription(int index);

  CPanelDlg* m_panel = nullptr;
  uint16_t m_choice = 0;
};
