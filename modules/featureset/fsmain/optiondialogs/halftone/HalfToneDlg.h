// HalfToneDlg: the halftone screens of the settings record: the printer's default screen or
// four screens of their own (frequency, angle and dot shape each), accurate screens and the
// frequency unit. The graphics settings dialog opens it on monochrome models. A dialog of the
// option-dialog frame (template 209, 227 right to left).
//
// Frequency and angle are typed into edits with an up-down each, in tenths, shown with one
// decimal (HalftoneNumbers.h): a character that cannot belong to a number puts the last valid
// text back at once, leaving a field clamps its number to the range or puts the last valid
// text back, and a value still being typed at OK is stored clamped. The screen choice is
// offered only on colour models printing colour; elsewhere a dot shape goes to all four
// screens. After OK the fields are written into the settings record (HalftoneFlags and
// ScreenSettings); after Cancel or the close box nothing is written. Every change tells the
// panel (when one is given) that the settings no longer match the applied profile.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "optiondialogs/frame/OptionDlg.h"

class CPanelDlg;

class HalfToneDlg : public COptionDlg {
 public:
  static constexpr Numbers kNumbers{209, 227, 919, 919, 919, 811};
  static constexpr int kUseDefault = 1012, kFrame = 1708, kScreenCaption = 1014, kScreens = 1015;
  static constexpr int kFrequencyCaption = 1016, kFrequency = 1020, kFrequencySpin = 1874, kUnitCaption = 1523;
  static constexpr int kUnit = 1017, kAngleCaption = 1018, kAngle = 1028, kAngleSpin = 1875, kDegrees = 1021;
  static constexpr int kShapeCaption = 1022, kShape = 1023, kAccurate = 1011, kSameShape = 1024, kHidden = 1843;
  static constexpr int kScreenCount = 4;

  HalfToneDlg();
  ~HalfToneDlg() override;

  // 1 after OK, 0 after Cancel or the close box, -1 when the template cannot be made. panel
  // may be null.
  INT_PTR DoModal(HWND parent, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection, CPanelDlg* panel);
  bool ScreensOffered() const { return m_colourCapable; }

 protected:
  bool OnInitDialog() override;
  void OnCommand(int controlId, int notification) override;
  void OnNotify(const NMHDR* header) override;
  void WriteBack() override;

 private:
  void EnableScreenControls(bool on);
  void ApplyMinimumFrequency();
  void SelectScreen();
  void ShowValue(int edit, int spin, double value);
  void ValidateEdit(int edit, int notification, double* target);
  void ReportChange();

  CPanelDlg* m_panel = nullptr;
  bool m_colourCapable = false;
  bool m_useDefault = true;
  bool m_accurate = false;
  bool m_sameShape = true;
  uint16_t m_unit = 0;
  double m_minFrequency = 3.0;
  int m_screen = 0;
  double m_frequency[kScreenCount] = {};
  double m_angle[kScreenCount] = {};
  uint16_t m_shape[kScreenCount] = {};
  std::string m_lastFrequencyText;
  std::string m_lastAngleText;
  bool m_ready = false;
};
