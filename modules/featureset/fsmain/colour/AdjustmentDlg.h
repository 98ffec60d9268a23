// AdjustmentDlg: the colour adjustment dialog of the document settings, with the sample
// picture showing the effect at once. A dialog of the option-dialog frame (template 2533,
// 2536 right to left), in one of two forms chosen when it opens:
// - the preset form, on colour models while the document prints in colour: the user picks one
//   of four colour presets; the preset's values go into the settings record at once (the
//   preview draws from it) and the Advanced button edits the selected preset;
// - the simple form, otherwise: brightness and contrast from -100 to 100, each a slider, an
//   edit field and a spin button kept in step; the preset part is hidden.
// OK keeps the choice in the caller's settings record (the preset's id, or the brightness and
// contrast); Cancel and the close box leave the record as it was when the dialog opened. Each
// change the user makes tells the panel, when one is given, that the settings no longer match
// the applied profile.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "colour/ColourList.h"
#include "optiondialogs/frame/OptionDlg.h"

class CPanelDlg;

class AdjustmentDlg : public COptionDlg {
 public:
  static constexpr uint16_t kTemplate = 2533;
  static constexpr uint16_t kRightToLeftTemplate = 2536;
  static constexpr uint16_t kHelpId = 1081;
  static constexpr uint16_t kTitleString = 6430;
  // The simple form.
  static constexpr int kResetButton = 3;
  static constexpr int kSimpleHeading = 3014;
  static constexpr int kBrightnessSlider = 1022, kBrightnessEdit = 1102, kBrightnessSpin = 1817;
  static constexpr int kContrastSlider = 1024, kContrastEdit = 1061, kContrastSpin = 1818;
  static constexpr int kContrastLabel = 1025;
  static constexpr int16_t kMin = -100, kMax = 100;
  static constexpr int kEditChars = 4;
  // The preset form.
  static constexpr int kPresetTop = 2035;
  static constexpr int kPresetLabel = 1017;
  static constexpr int kPresetList = 1690;
  static constexpr int kAdvancedButton = 1016;

  AdjustmentDlg();
  ~AdjustmentDlg() override;

  // 1 after OK, 0 after Cancel or the close box, -1 when the template cannot be made. panel
  // may be null.
  INT_PTR DoModal(HWND parent, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection, CPanelDlg* panel);

  bool PresetForm() const { return m_presetForm; }
  // The value after a spin step of delta from value: steps other than 1 land on a multiple of
  // 10 (halves away from zero), except that steps of 5 may also land on a multiple of 5.
  static int32_t SpinStep(int32_t value, int32_t delta);

 protected:
  bool OnInitDialog() override;
  void OnCommand(int controlId, int notification) override;
  void OnNotify(const NMHDR* header) override;
  void OnPaint(HDC dc, const PAINTSTRUCT& paint) override;
  void WriteBack() override;
  INT_PTR OnOtherMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // One of the two values of the simple form with its controls.
  struct Field {
    int edit, slider, spin;
    int16_t value;
    bool changedOnce;
  };
  DriverSettingsFields* Settings() const;
  void InitPresetForm();
  void InitSimpleForm();
  void FillList();
  void LoadPresets();
  void ApplyPreset(int32_t id);
  void UpdateAdvancedButton();
  void PresetChanged();
  void RunAdvanced();
  void TextChanged(Field& field);
  void FocusLost(Field& field);
  void SetValueText(Field& field, int32_t value);
  void Redraw();
  void NotifyPanel();

  CPanelDlg* m_panel = nullptr;
  bool m_presetForm = false;
  Field m_brightness{kBrightnessEdit, kBrightnessSlider, kBrightnessSpin, 0, false};
  Field m_contrast{kContrastEdit, kContrastSlider, kContrastSpin, 0, false};
  CColorList m_presetList;
  int32_t m_selected = 0;
  RECT m_preview{};
};
