// CorrectionDlg: how colours are corrected when the Imaging tab's image mode stands on its
// correction entry: no correction, ICM (colour management by the system, with one of three
// rendering intents), monitor simulation with one of six monitor profiles (the sixth a custom
// one edited in CColorCorrectSettingDlg) or ink simulation with one of four press inks. The
// colour classes of the model decide which are offered; the colour-reproduction presets are
// chosen on the tab, so their radio and button stay hidden here. A dialog of the option-dialog
// frame (template 164, 165 right to left).
//
// ICMSetting: the small dialog of the three rendering intents alone (template 210, 11093
// right to left); its intent is written into dmICMIntent after OK.
//
// Both edit copies: after OK CorrectionDlg writes the mode bits, the monitor flag and profile,
// the press ink, dmICMMethod, dmICMIntent and, on colour classes 4-6, the colour reproduction
// value (21 for ICM, 100 for no correction); after Cancel or the close box nothing is written,
// also not the adjustments made when the dialog opened (a colour-reproduction mode shown as
// no correction). With the security-settings lock every choice is disabled. Every pick tells
// the panel (when one is given) that the settings no longer match the applied profile.
#pragma once

#include <windows.h>

#include <cstdint>

#include "optiondialogs/frame/OptionDlg.h"

class CPanelDlg;

class CorrectionDlg : public COptionDlg {
 public:
  static constexpr Numbers kNumbers{164, 165, 164, 164, 164, 6440};
  static constexpr int kFrame = 1681, kReproduction = 1686, kReproductionButton = 1006, kIcm = 1691, kIcmButton = 1826;
  static constexpr int kColorimetric = 1828, kContrast = 1829, kSaturate = 1830, kIntentFrame = 1827;
  static constexpr int kNone = 1687, kMonitor = 1683, kProfiles = 1685, kCustomProfile = 1693, kInk = 1682,
                       kInks = 1689;
  // The colour reproduction value of colour classes 4-6 for ICM and for the other modes.
  static constexpr uint16_t kReproductionIcm = 21, kReproductionOther = 100;

  CorrectionDlg();
  ~CorrectionDlg() override;

  // 1 after OK, 0 after Cancel or the close box, -1 when the template cannot be made. panel
  // may be null.
  INT_PTR DoModal(HWND parent, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection, CPanelDlg* panel);

 protected:
  bool OnInitDialog() override;
  void OnCommand(int controlId, int notification) override;
  void WriteBack() override;

 private:
  void UpdateEnabledControls();
  void ApplyColourClass();
  void CheckMode(int radio);
  void SetMode(uint32_t modeBit);
  void FitFrameTo(int controlId);
  void WidenIntentRadio(int controlId);
  void OnModeClicked(int controlId);
  void ReportChange();
  bool Class456() const { return m_class >= 4 && m_class <= 6; }
  void MoveReproduction(std::initializer_list<uint16_t> from, uint16_t to);

  CPanelDlg* m_panel = nullptr;
  uint32_t m_class = 0;
  uint8_t m_pdl = 0;
  uint32_t m_mode = 0;  // the four mode bits of ColorCorrect
  bool m_monitor = false;
  uint16_t m_profile = 0, m_ink = 0;
  uint16_t m_reproduction = 0;
  int m_intent = 3;
};

class ICMSetting : public COptionDlg {
 public:
  static constexpr Numbers kNumbers{210, 11093, 868, 868, 868, 143};
  static constexpr int kLabel = 1035;

  ICMSetting();
  ~ICMSetting() override;
  INT_PTR DoModal(HWND parent, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection, CPanelDlg* panel);
  int Intent() const { return m_intent; }

 protected:
  bool OnInitDialog() override;
  void OnCommand(int controlId, int notification) override;
  void WriteBack() override;

 private:
  CPanelDlg* m_panel = nullptr;
  int m_intent = 3;
};
