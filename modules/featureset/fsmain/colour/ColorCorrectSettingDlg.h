// CColorCorrectSettingDlg: the custom monitor of the colour correction. The user edits the
// chromaticity (x, y) of the monitor's red, green and blue primaries, its gamma and its white
// point; the dialog marks which known monitor definition the values match. A dialog of the
// option-dialog frame (template 438, 636 right to left). The values live in the dialog while it
// is open and reach the caller's settings record (ColorProfileChoice and ColorProfilePrimaries)
// only after OK; Cancel and the close box leave it as it was.
//
// Each edit box, its slider and the mark stay in step through the box's change handling: a
// text the dialog writes itself (opening, Default, a slider move, a replaced or clamped value)
// is handled as typed text, and every text it writes reads back as a value that needs no
// further change.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string_view>

#include "optiondialogs/frame/OptionDlg.h"

class CColorCorrectSettingDlg : public COptionDlg {
 public:
  static constexpr uint16_t kTemplate = 438;
  static constexpr uint16_t kRightToLeftTemplate = 636;
  static constexpr uint16_t kTitleString = 1626;
  static constexpr uint16_t kPairMessage = 1627;  // x + y of a primary above 1.000
  // The six coordinate boxes (red x, red y, green x, green y, blue x, blue y), the gamma box
  // and their sliders in the same order.
  static constexpr int kFirstBox = 1508;
  static constexpr int kGammaBox = 1514;
  static constexpr int kFirstSlider = 1062;
  static constexpr int kGammaSlider = 1068;
  static constexpr int kCoordinates = 6;
  static constexpr int kValues = 7;
  // The marks of the monitor definitions 0-5 and the white points 0-5.
  static constexpr int kFirstPresetButton = 1588;
  static constexpr int kFirstTemperatureButton = 1594;
  static constexpr int kDefaultButton = 3;
  static constexpr int kPresets = 6;
  static constexpr uint16_t kCustomPreset = 5;
  // Coordinates in thousandths, the gamma in tenths.
  static constexpr int32_t kCoordinateMax = 1000;
  static constexpr int32_t kGammaMin = 10;
  static constexpr int32_t kGammaMax = 30;

  CColorCorrectSettingDlg();
  ~CColorCorrectSettingDlg() override;

  uint16_t Preset() const { return m_preset; }

  // A coordinate text: empty (nothing or a lone point), one of the accepted forms D, D., .D,
  // D.D, .DD, D.DD, .DDD, D.DDD, .DDDD, or rejected.
  enum class NumberForm { Empty, Accepted, Rejected };
  static NumberForm CheckNumberForm(std::u16string_view text);
  // The text as a fixed-point number with that many fraction digits ("0.64" with 3: 640; "2"
  // with 1: 20). Missing fraction digits count as zeros, extra ones are dropped; the first
  // character that is neither a digit nor the point ends the number; empty reads 0.
  static int32_t ReadFixedPoint(std::u16string_view text, int fractionDigits);
  // The first known definition (0-3) that the white point and the seven values match, else
  // the custom one (5).
  static uint16_t MatchPreset(uint16_t temperature, const int32_t (&values)[kValues]);

 protected:
  bool OnInitDialog() override;
  void OnCommand(int controlId, int notification) override;
  bool OnOk() override;
  void WriteBack() override;
  INT_PTR OnOtherMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void ShowValues();
  void SetBoxText(int box, int32_t value);
  void CoordinateChanged(int index);
  void GammaChanged();
  void UpdatePreset();
  void SetDefaults();
  void SliderMoved(HWND slider);
  std::u16string BoxText(int box) const;

  uint16_t m_preset = 0;
  uint16_t m_temperature = 0;
  int32_t m_values[kValues] = {};
  int32_t m_lastGood[kCoordinates] = {};
};
