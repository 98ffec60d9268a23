// DimPrintDlg: the toner-save (DimPrint) level, for models without the Imaging tab's own level
// list. Two levels (0 off, 1 on), or on models with graded toner save three (0 off, 2 and 3 the
// grades); a preview picture follows the choice. A dialog of the option-dialog frame (template
// 11113, 11114 right to left).
//
// The level buttons are offered where toner save can print: on a colour model only when the
// model allows it in colour or the colour mode prints black only; the grades only in the
// languages ZPDL, PDF and 11. After OK the level goes into the settings' DimPrint bits (+16
// bits 20-23) and DimPrintChoice; after Cancel or the close box nothing is written. Every pick
// tells the panel (when one is given) that the settings no longer match the applied profile.
#pragma once

#include <windows.h>

#include <cstdint>

#include "optiondialogs/frame/OptionDlg.h"

class CPanelDlg;

class DimPrintDlg : public COptionDlg {
 public:
  static constexpr Numbers kNumbers{11113, 11114, 11113, 1157, 11113, 21};
  static constexpr int kCaption = 1703, kOff = 1699, kOn = 1700, kSecond = 1706, kThird = 1705;
  static constexpr int kPreview = 1712, kRule = 4125, kLowerRule = 4126, kFrame = 4110;
  // The preview's pictures: colour model in colour, then the others; disabled, saving, off.
  static constexpr uint32_t kColourDisabled = 50109, kColourSaving = 50124, kColourOffPicture = 50191;
  static constexpr uint32_t kDisabled = 50123, kSaving = 50121, kOffPicture = 50122;

  // startLevel: the level the dialog opens with (the tab's custom quality entry's).
  explicit DimPrintDlg(uint8_t startLevel);
  ~DimPrintDlg() override;

  // 1 after OK, 0 after Cancel or the close box, -1 when the template cannot be made. panel
  // may be null.
  INT_PTR DoModal(HWND parent, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection, CPanelDlg* panel);
  uint8_t Level() const { return m_level; }
  bool Graded() const { return m_graded; }
  // The preview picture shown now.
  uint32_t PreviewPicture() const;

 protected:
  bool OnInitDialog() override;
  void OnCommand(int controlId, int notification) override;
  void OnPaint(HDC dc, const PAINTSTRUCT& paint) override;
  void WriteBack() override;

 private:
  void EnableLevels(bool on);
  void SetRadioButtons();
  bool BlackOnly() const;

  CPanelDlg* m_panel = nullptr;
  uint8_t m_level;
  bool m_ready = false;
  bool m_disabled = false;
  bool m_graded = false;
};
