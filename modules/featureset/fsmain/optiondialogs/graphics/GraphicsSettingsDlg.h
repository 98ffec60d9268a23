// GraphicsSettingsDlg: the graphics options of the settings record as far as the printer's
// language and the model allow them: negative and mirror print, image optimisation, the
// hatch-pattern scale, CIE colour rejection, the 24-bit image choice and the PCL XL option; the
// internal colour mode is carried through unseen. Its halftone button opens HalfToneDlg on the
// same record (monochrome models of class 3 only). The Imaging tab opens it from its graphics
// button. A dialog of the option-dialog frame (template 179, 180 right to left).
//
// The dialog edits copies: after OK they are written (negative, mirror, optimisation, CIE
// rejection and the internal colour mode only for ZPDL, language 11 and the reduced models;
// pattern scale, 24-bit choice and PCL XL option always); after Cancel or the close box nothing
// is written by this dialog (the halftone dialog's OK has already written its own fields). Two
// pictures follow the negative/mirror and the optimisation choices; every change tells the
// panel (when one is given) that the settings no longer match the applied profile.
#pragma once

#include <windows.h>

#include <cstdint>

#include "optiondialogs/frame/OptionDlg.h"

class CPanelDlg;

class GraphicsSettingsDlg : public COptionDlg {
 public:
  static constexpr Numbers kNumbers{179, 180, 1080, 1080, 1080, 803};
  static constexpr int kCaption = 1006, kOptimisationCaption = 1007, kOptimisationFrame = 1010,
                       kOptimisationStatic = 1003;
  static constexpr int kOptimisation0 = 1011, kOptimisation1 = 1518, kOptimisationPicture = 4104;
  static constexpr int kNegative = 1488, kMirror = 1502, kNegMirrorStatic = 1004, kNegMirrorPicture = 4103;
  static constexpr int kPatternCaption = 1005, kPattern = 1002;
  static constexpr int kCieCaption = 1013, kCieFrame = 1012, kCie = 1489;
  static constexpr int kImage24Caption = 1015, kImage24Frame = 1014, kImage24Static = 1017, kImage24On = 1018,
                       kImage24Off = 1519;
  static constexpr int kColourModeCaption = 1019, kColourMode = 1021, kPclXlCaption = 5146, kPclXl = 1128;
  static constexpr int kButtonFrame = 1008, kHalftone = 1016;
  // The pictures: negative/mirror disabled, then by (negative, mirror); optimisation 0 and 1,
  // disabled and enabled.
  static constexpr uint32_t kNegMirrorDisabledPicture = 198;
  static constexpr uint32_t kNegMirrorPictures[2][2] = {{1147, 1149}, {1148, 1150}};     // [negative][mirror]
  static constexpr uint32_t kOptimisationPictures[2][2] = {{1145, 1146}, {4283, 4282}};  // [disabled][optimisation]

  GraphicsSettingsDlg();
  ~GraphicsSettingsDlg() override;

  // 1 after OK, 0 after Cancel or the close box, -1 when the template cannot be made. panel
  // may be null.
  INT_PTR DoModal(HWND parent, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection, CPanelDlg* panel);
  // The pictures shown now (0: none).
  uint32_t NegMirrorPicture() const;
  uint32_t OptimisationPicture() const;

 protected:
  bool OnInitDialog() override;
  void OnCommand(int controlId, int notification) override;
  void OnPaint(HDC dc, const PAINTSTRUCT& paint) override;
  void WriteBack() override;

 private:
  void LoadSettings();
  void RemoveOptimisationGroup();
  void RemoveRow(const int* hide, size_t hideCount, int fromTop, int toTop, const int* moved, size_t movedCount);
  void Repaint(const RECT& rect);
  void ReportChange();
  uint32_t ModelClass() const;

  CPanelDlg* m_panel = nullptr;
  uint8_t m_pdl = 0;
  bool m_negative = false, m_mirror = false, m_cieRejection = false, m_image24 = false;
  uint16_t m_optimisation = 0, m_patternScale = 0, m_internalColourMode = 0, m_pclXlOption = 0;
  bool m_negMirrorDisabled = false, m_optimisationDisabled = false;
  RECT m_negMirrorRect{}, m_optimisationRect{};
};
