// CCOLORADVDLG2: the advanced colour dialog. It edits one colour preset at a time on two
// pages, switched by two radio buttons: the hue page (method 3: a hue target, all colours or
// one of six sectors, with its slider and field, and lightness, contrast and saturation) and
// the colour-balance page (method 1: the red, green and blue channels). The sample picture
// shows the preset being edited; a picture button cycles the sample picture. On models that
// offer named colour settings a combo box switches among presets 1-3, and the edits of every
// preset visited are kept. A dialog of the option-dialog frame (template 2535, 105 right to
// left).
//
// OK writes the edited preset into the caller's settings record (method, hue target, sample
// kind, values and the preset's id) and stores the whole list in the printer's data; Cancel
// and the close box leave the settings record as it was when the dialog opened and store
// nothing. Each slider, its field and the stored value stay in step; a field's text is read
// as typed: a pending text (empty, a lone sign or point) keeps it, an invalid one is
// replaced by the last accepted value, and numbers beyond the limits by the limit.
//
// The hue bar and the colour-balance bars are drawn by colour/ColorAdvGraphs.h. Each
// colour-balance row has a marker under its bar at the row's value: a left-button press on it
// captures the mouse and the marker follows the mouse across the bar, setting the value, its
// field and slider, until the release (or the Default hot key, a lost capture, the dialog's
// end) ends the drag. From any press to that end the cursor is confined to the client area.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "colour/ColorAdvGraphs.h"
#include "colour/ColourList.h"
#include "optiondialogs/frame/OptionDlg.h"

class CPanelDlg;

class CCOLORADVDLG2 : public COptionDlg {
 public:
  static constexpr uint16_t kTemplate = 2535;
  static constexpr uint16_t kRightToLeftTemplate = 105;
  static constexpr uint16_t kHelpId = 168;
  static constexpr uint16_t kTitleString = 6430;
  // Default: resets the shown page; Alt with the language's key (E for Czech, Spanish and
  // Portuguese, Z for German, S otherwise) presses it, a hot key while the dialog is open.
  static constexpr int kDefaultButton = 8;
  static constexpr int kBalancePage = 1561, kHuePage = 1651;
  static constexpr int kPresetList = 1690, kTargetList = 1128;
  static constexpr int kHueSlider = 1566, kHueField = 1658;
  static constexpr int kLightnessSlider = 1563, kContrastSlider = 1565, kSaturationSlider = 1649;
  static constexpr int kLightnessField = 1061, kContrastField = 1595, kSaturationField = 1650;
  static constexpr int kRedSlider = 1574, kGreenSlider = 1573, kBlueSlider = 1572;
  static constexpr int kRedField = 1508, kGreenField = 1515, kBlueField = 1516;
  // The picture button shows the hand cursor; a click (its left-button release) cycles the
  // sample picture 0, 1, 2, 0, except the first click after a help request on the button.
  static constexpr int kPictureButton = 5145;
  static constexpr int kPreviewControl = 1669;
  static constexpr int kFieldChars = 6;
  static constexpr int32_t kMethodBalance = 1, kMethodHue = 3;
  static constexpr int32_t kNoTarget = -1, kAllColours = 0;

  // The caller's list is copied; curve (six points) is read and written in place and holds
  // the edited preset's curve after OK.
  CCOLORADVDLG2(int32_t presetId, int32_t sampleKind, const CColorList& presets, float* curve);
  // The Imaging tab's form: no list of the caller's, a curve of its own.
  CCOLORADVDLG2(int32_t presetId, int32_t sampleKind);
  ~CCOLORADVDLG2() override;

  // 1 after OK, 0 after Cancel or the close box, -1 when the template cannot be made. panel
  // may be null.
  INT_PTR DoModal(HWND parent, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection, CPanelDlg* panel);

  int32_t Method() const { return m_method; }
  int32_t HueTarget() const { return m_target; }
  int32_t SampleKind() const { return m_sampleKind; }
  const ColorAdjustValues& Working() const { return m_working; }
  // The limits of a sector's hue in slider units (hundredths), by hue target 1-6.
  float SectorMax(int target) const { return m_max[target]; }
  float SectorMin(int target) const { return m_min[target]; }
  // A value's slider position: hundredths, rounded half away from zero.
  static int32_t Position(float value);

  // One of the six decimal values with its slider and field.
  struct Decimal {
    int slider, field;
    float ColorAdjustValues::*value;
    int row;  // colour-balance row 0-2, -1 for lightness, contrast, saturation
  };

 protected:
  bool OnInitDialog() override;
  void OnCommand(int controlId, int notification) override;
  void OnPaint(HDC dc, const PAINTSTRUCT& paint) override;
  void WriteBack() override;
  INT_PTR OnOtherMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnDestroy() override;

 private:
  DriverSettingsFields* Settings() const;
  bool NewerEngine() const;
  void LoadPreset(int32_t id);
  void SyncControls();
  void ShowPage(int32_t method);
  void SetHueRange();
  float ShownSector(int target) const;
  void ShowHue();
  void ShowDecimal(const Decimal& d);
  void SetFieldText(int field, const std::string& text);
  std::u16string FieldText(int field) const;
  void SetNeighbourLimits(float position);
  void ReadHueField();
  void ReadDecimalField(const Decimal& d);
  void SliderMoved(HWND slider);
  void TargetChanged();
  void PresetChanged();
  void Default();
  void KeepEdits();
  // What a change repaints: the preview picture; the hue bar (with the strips of its brackets
  // when the target or the whole hue changes); one colour-balance row with its marker's strip.
  void InvalidatePreview();
  void InvalidateHueBar(bool brackets);
  void InvalidateRow(int row);
  void PaintGraphs(HDC dc, const RECT& paint);
  void NotifyPanel();
  void RegisterDefaultKey();
  void OnHotKey();
  static LRESULT CALLBACK PictureButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam);
  void PressMouse(POINT at);
  void MoveMouse(POINT at, bool leftDown);
  void ConfineCursor();
  void FreeCursor();
  void EndDrag();

  CPanelDlg* m_panel = nullptr;
  int32_t m_initialId;
  ColorAdjustValues m_working{};
  ColorAdjustValues m_accepted{};
  int32_t m_method = kMethodHue;
  int32_t m_target = kNoTarget;
  int32_t m_sampleKind;
  float m_ownCurve[6] = {};
  float* m_curve;
  CColorList m_presets;
  int32_t m_selectedIndex = 0;
  float m_max[7] = {};
  float m_min[7] = {};
  bool m_initialised = false;
  bool m_formatting = false;
  bool m_sliderGuard = false;
  advgraphs::Geometry m_graphs;
  RECT m_hueArea{}, m_balanceArea{};
  int m_hotKeyId = 0;  // the registered hot key's identifier, 0 when none is registered
  int m_dragRow = -1;  // the colour-balance row whose marker is dragged, -1 when none
  POINT m_pressAt{};
  bool m_cursorConfined = false;  // the cursor is held in the client area by the press
  // The picture button's own procedure, which the dialog's sub-classing calls on; a help request
  // on the button makes its next click only re-arm the cycling.
  WNDPROC m_pictureProc = nullptr;
  bool m_pictureHelped = false;
};
