// The custom monitor dialog of the colour correction (ColorCorrectSettingDlg.h).
#include "colour/ColorCorrectSettingDlg.h"

#include <algorithm>
#include <string>

#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModelColour.h"
#include "printerdata/DebugMessage.h"
#include "win/commctrl.h"
#include "win/dialog.h"

namespace {

// Edits a monitor definition made of a white point, six colour coordinates and a gamma, and marks
// the known monitor it equals. OnInitDialog loads the settings record into m_values and
// m_temperature, and WriteBack stores them again. Each value has a slider and a text box, and the
// box's change notification is the common path: slider moves and the Default button write box
// text, and CoordinateChanged or GammaChanged then updates the slider, the value and the preset
// mark. OnOk checks the coordinate pairs.
constexpr COptionDlg::Numbers kCorrectionNumbers{CColorCorrectSettingDlg::kTemplate, CColorCorrectSettingDlg::kRightToLeftTemplate,
                                       CColorCorrectSettingDlg::kTemplate, CColorCorrectSettingDlg::kTemplate,
                                       CColorCorrectSettingDlg::kTemplate, CColorCorrectSettingDlg::kTitleString};

// Groups, marks, white points, labels and the Default button.
constexpr ControlTextEntry kCorrectionTexts[] = {
    {1586, 1600}, {1587, 1607}, {1588, 1601}, {1589, 1602}, {1590, 1603}, {1591, 1604}, {1592, 1605},
    {1593, 1606}, {1594, 1608}, {1595, 1609}, {1596, 1610}, {1597, 1611}, {1598, 1612}, {1599, 1613},
    {1600, 1614}, {1601, 1615}, {1602, 1616}, {1603, 1617}, {1606, 1618}, {1607, 1619}, {1608, 1620},
    {1609, 1621}, {1610, 1622}, {1611, 1623}, {1614, 1624}, {1615, 1625}, {3, 547},
};

// The known monitor definitions 0-3: white point, then red, green and blue x and y in
// thousandths and the gamma in tenths. Definition 1 is also the default set.
struct MonitorKnownMonitor {
  uint16_t temperature;
  // Same order and units as m_values, so that MatchPreset can compare them directly: 640 is 0.640
  // and 22 is a gamma of 2.2.
  int32_t values[CColorCorrectSettingDlg::kValues];
};
constexpr MonitorKnownMonitor kMonitorKnownMonitors[] = {
    {3, {640, 330, 210, 710, 150, 60, 22}},
    {3, {640, 330, 300, 600, 150, 60, 22}},
    {5, {620, 340, 300, 580, 150, 90, 23}},
    {3, {625, 340, 280, 595, 155, 70, 18}},
};
constexpr int kMonitorDefaultMonitor = 1;

// Room for the forms the dialog writes itself, "0.640" and "2.2".
constexpr int kMonitorCoordinateChars = 5;
constexpr int kMonitorGammaChars = 3;
constexpr int kMonitorCoordinateDigits = 3;
constexpr int kMonitorGammaDigits = 1;
// Labels that Vietnamese texts need taller.
constexpr int kMonitorTallLabels[] = {1606, 1609};
constexpr int kMonitorTallLabelGrowth = 50;
constexpr uint32_t kMonitorVietnamese = 0x2A;

bool MonitorIsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// A non-negative fixed-point value with that many fraction digits: 640 with 3 is "0.640".
std::u16string MonitorFormat(int32_t value, int fractionDigits) {
  int32_t scale = 1;
  for (int i = 0; i < fractionDigits; ++i) scale *= 10;
  std::string fraction = std::to_string(value % scale);
  // Restores the leading zeros that to_string drops: 60 with three digits becomes "060", giving
  // "0.060". A negative value would break the padding count.
  fraction.insert(0, static_cast<size_t>(fractionDigits) - fraction.size(), '0');
  const std::string text = std::to_string(value / scale) + "." + fraction;
  return std::u16string(text.begin(), text.end());
}

}  // namespace

CColorCorrectSettingDlg::CColorCorrectSettingDlg() : COptionDlg(kCorrectionNumbers, kCorrectionTexts, static_cast<int>(std::size(kCorrectionTexts))) {}

CColorCorrectSettingDlg::~CColorCorrectSettingDlg() = default;

// Judges the shape of a coordinate text, not its size: "5" is accepted here and limited later by
// CoordinateChanged. Empty means typing has not got far enough to judge.
CColorCorrectSettingDlg::NumberForm CColorCorrectSettingDlg::CheckNumberForm(std::u16string_view text) {
  if (text.empty() || text == u".") return NumberForm::Empty;
  if (text.size() > 5) return NumberForm::Rejected;
  const size_t point = text.find(u'.');
  const std::u16string_view whole = text.substr(0, point);
  // Split at the first point, so a second point falls into the fraction and fails the digit test.
  const std::u16string_view fraction = point == std::u16string_view::npos ? std::u16string_view{} : text.substr(point + 1);
  if (!std::all_of(whole.begin(), whole.end(), MonitorIsDigit) || !std::all_of(fraction.begin(), fraction.end(), MonitorIsDigit))
    return NumberForm::Rejected;
  if (whole.size() > 1) return NumberForm::Rejected;
  // .DDDD is the only form with four fraction digits; a digit before the point allows three.
  const size_t most = whole.empty() ? 4 : 3;
  return fraction.size() <= most ? NumberForm::Accepted : NumberForm::Rejected;
}

// Reads digits up to the first character that does not fit, without rounding: with three digits
// ".1234" gives 123. A text without digits gives 0.
int32_t CColorCorrectSettingDlg::ReadFixedPoint(std::u16string_view text, int fractionDigits) {
  int64_t whole = 0, fraction = 0;
  int fractionRead = 0;
  bool afterPoint = false;
  for (char16_t c : text) {
    if (c == u'.' && !afterPoint) {
      afterPoint = true;
    } else if (MonitorIsDigit(c)) {
      if (!afterPoint) {
        // The cap keeps a long run of digits from overflowing; the final minimum then brings the
        // scaled result into 32 bits.
        whole = std::min<int64_t>(whole * 10 + (c - u'0'), 100000000);
      } else if (fractionRead < fractionDigits) {
        fraction = fraction * 10 + (c - u'0');
        ++fractionRead;
      }
    } else {
      break;
    }
  }
  // Missing digits count as zeros: "0.64" has read 64 after two digits and becomes 640.
  for (; fractionRead < fractionDigits; ++fractionRead) fraction *= 10;
  int64_t scale = 1;
  for (int i = 0; i < fractionDigits; ++i) scale *= 10;
  return static_cast<int32_t>(std::min<int64_t>(whole * scale + fraction, INT32_MAX));
}

// Needs the white point and all seven values to be equal, with no tolerance, so a change of one
// thousandth turns a known monitor into the custom preset.
uint16_t CColorCorrectSettingDlg::MatchPreset(uint16_t temperature, const int32_t (&values)[kValues]) {
  for (uint16_t i = 0; i < std::size(kMonitorKnownMonitors); ++i) {
    const MonitorKnownMonitor& m = kMonitorKnownMonitors[i];
    if (m.temperature == temperature && std::equal(std::begin(values), std::end(values), std::begin(m.values))) return i;
  }
  return kCustomPreset;
}

bool CColorCorrectSettingDlg::OnInitDialog() {
  HWND w = Window();
  const auto* s = reinterpret_cast<const DriverSettingsFields*>(PrivateRecord());
  if (!s) {
    debugmsg::Failure("CColorCorrectSettingDlg::OnInitDialog", "no settings record; the dialog ends with 0");
    return false;
  }
  for (int i = 0; i < kValues; ++i) m_values[i] = s->ColorProfilePrimaries[i];
  // A stored coordinate outside 0-1000 has no accepted text form; it is brought to the nearer
  // bound here, before any text is written, so that the change handling never sees it.
  for (int i = 0; i < kCoordinates; ++i) m_values[i] = std::clamp(m_values[i], 0, kCoordinateMax);
  // m_lastGood starts from the limited coordinates, so the text a rejected entry is replaced by is
  // itself an accepted one.
  std::copy(m_values, m_values + kCoordinates, m_lastGood);
  for (int i = 0; i < kValues; ++i) {
    const bool gamma = i == kValues - 1;
    // Ranges come before ShowValues because a trackbar limits its position to the range it has at
    // that moment.
    SendDlgItemMessageW(w, kFirstSlider + i, TBM_SETRANGE, TRUE,
                        gamma ? MAKELPARAM(kGammaMin, kGammaMax) : MAKELPARAM(0, kCoordinateMax));
    SendDlgItemMessageW(w, kFirstBox + i, EM_LIMITTEXT, gamma ? kMonitorGammaChars : kMonitorCoordinateChars, 0);
  }
  m_temperature = static_cast<uint16_t>((s->ColorProfileChoice >> SettingsBit::ColourTemperatureShift) &
                                        SettingsBit::ColourTemperatureMask);
  // A stored white point without a button marks none, and the stored number stays in m_temperature
  // until a button or Default changes it.
  if (m_temperature < kPresets)
    CheckRadioButton(w, kFirstTemperatureButton, kFirstTemperatureButton + kPresets - 1,
                     kFirstTemperatureButton + m_temperature);
  ShowValues();
  if ((DialogLanguage() & 0xFF) == kMonitorVietnamese)
    for (int id : kMonitorTallLabels) GrowItem(w, id, 0, kMonitorTallLabelGrowth);
  return true;
}

void CColorCorrectSettingDlg::ShowValues() {
  for (int i = 0; i < kValues; ++i) SendDlgItemMessageW(Window(), kFirstSlider + i, TBM_SETPOS, TRUE, m_values[i]);
  for (int i = 0; i < kCoordinates; ++i) SetBoxText(kFirstBox + i, m_values[i]);
  const int32_t gamma = m_values[kValues - 1];
  if (gamma >= kGammaMin && gamma <= kGammaMax) SetBoxText(kGammaBox, gamma);
  // A gamma outside its range leaves the box as the template has it: the mark follows the
  // values all the same.
  UpdatePreset();
}

void CColorCorrectSettingDlg::SetBoxText(int box, int32_t value) {
  SetDlgItemTextW(Window(), box, MonitorFormat(value, box == kGammaBox ? kMonitorGammaDigits : kMonitorCoordinateDigits).c_str());
}

std::u16string CColorCorrectSettingDlg::BoxText(int box) const {
  WCHAR text[8] = {};
  // The count includes the terminator, so up to six characters arrive, enough for CheckNumberForm
  // to see that a text is longer than five.
  GetDlgItemTextW(Window(), box, text, 7);
  return std::u16string(text);
}

void CColorCorrectSettingDlg::OnCommand(int id, int notification) {
  if (id >= kFirstBox && id < kFirstBox + kCoordinates) {
    if (notification == EN_CHANGE) CoordinateChanged(id - kFirstBox);
  } else if (id == kGammaBox) {
    if (notification == EN_CHANGE) GammaChanged();
  } else if (id >= kFirstTemperatureButton && id < kFirstTemperatureButton + kPresets) {
    m_temperature = static_cast<uint16_t>(id - kFirstTemperatureButton);
    UpdatePreset();
  } else if (id == kDefaultButton) {
    SetDefaults();
  }
}

void CColorCorrectSettingDlg::CoordinateChanged(int index) {
  const int box = kFirstBox + index;
  const std::u16string text = BoxText(box);
  int32_t value = 0;
  switch (CheckNumberForm(text)) {
    case NumberForm::Empty:
      // Slider and value keep their last state while the box is empty or holds a lone point, so
      // the user can clear it and type anew.
      return;
    case NumberForm::Rejected:
      value = m_lastGood[index];
      // Setting the text raises another change notification. That nested call ends at once because
      // the last good value is written in an accepted form.
      SetBoxText(box, value);
      break;
    case NumberForm::Accepted:
      value = ReadFixedPoint(text, kMonitorCoordinateDigits);
      // "5" reads as 5000 and is replaced by the limit, shown as "1.000".
      if (value > kCoordinateMax) {
        value = kCoordinateMax;
        m_lastGood[index] = value;
        SetBoxText(box, value);
      }
      m_lastGood[index] = value;
      break;
  }
  SendDlgItemMessageW(Window(), kFirstSlider + index, TBM_SETPOS, TRUE, value);
  m_values[index] = value;
  UpdatePreset();
}

void CColorCorrectSettingDlg::GammaChanged() {
  // Unlike a coordinate, the gamma has no pending or rejected state: whatever can be read is
  // brought into range at once. "2" reads as 20, an empty box as 0.
  int32_t value = ReadFixedPoint(BoxText(kGammaBox), kMonitorGammaDigits);
  if (value < kGammaMin || value > kGammaMax) {
    value = std::clamp(value, kGammaMin, kGammaMax);
    SetBoxText(kGammaBox, value);
  }
  SendDlgItemMessageW(Window(), kGammaSlider, TBM_SETPOS, TRUE, value);
  m_values[kValues - 1] = value;
  UpdatePreset();
}

// Has to follow each change of m_temperature or m_values, since the preset is derived from both
// and WriteBack stores the result.
void CColorCorrectSettingDlg::UpdatePreset() {
  m_preset = MatchPreset(m_temperature, m_values);
  CheckRadioButton(Window(), kFirstPresetButton, kFirstPresetButton + kPresets - 1, kFirstPresetButton + m_preset);
}

void CColorCorrectSettingDlg::SetDefaults() {
  const MonitorKnownMonitor& d = kMonitorKnownMonitors[kMonitorDefaultMonitor];
  m_temperature = d.temperature;
  CheckRadioButton(Window(), kFirstTemperatureButton, kFirstTemperatureButton + kPresets - 1,
                   kFirstTemperatureButton + m_temperature);
  // The white point and the whole set are in place before any box is written, so the change
  // handling matches against complete values. Those notifications also move the sliders and set
  // the preset mark.
  std::copy(std::begin(d.values), std::end(d.values), m_values);
  std::copy(m_values, m_values + kCoordinates, m_lastGood);
  for (int i = 0; i < kValues; ++i) SetBoxText(kFirstBox + i, m_values[i]);
}

void CColorCorrectSettingDlg::SliderMoved(HWND slider) {
  for (int i = 0; i < kValues; ++i) {
    if (slider != GetDlgItem(Window(), kFirstSlider + i)) continue;
    const auto position = static_cast<int32_t>(SendMessageW(slider, TBM_GETPOS, 0, 0));
    if (position < 0 || position > kCoordinateMax) return;
    m_values[i] = position;
    // The box's change handling completes the update, including m_lastGood and the preset. It sets
    // the slider position in turn, but TBM_SETPOS sends no scroll message, so there is no loop.
    SetBoxText(kFirstBox + i, position);
    return;
  }
}

INT_PTR CColorCorrectSettingDlg::OnOtherMessage(UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_HSCROLL) return 0;
  SliderMoved(reinterpret_cast<HWND>(lParam));
  return 1;
}

bool CColorCorrectSettingDlg::OnOk() {
  // The x and y of one colour may add up to 1 at most, since the third chromaticity coordinate is
  // 1 - x - y: 0.640 and 0.330 pass, 0.700 and 0.400 do not. The first pair that fails stops the
  // check, with its x box focused and selected.
  for (int pair = 0; pair < kCoordinates; pair += 2) {
    const int x = kFirstBox + pair;
    if (ReadFixedPoint(BoxText(x), kMonitorCoordinateDigits) + ReadFixedPoint(BoxText(x + 1), kMonitorCoordinateDigits) <=
        kCoordinateMax)
      continue;
    (void)ShowMessage(Window(), kPairMessage, kTitleString, MB_ICONEXCLAMATION | MB_OK);
    SetFocus(GetDlgItem(Window(), x));
    SendDlgItemMessageW(Window(), x, EM_SETSEL, 0, -1);
    return false;
  }
  return true;
}

void CColorCorrectSettingDlg::WriteBack() {
  auto* s = reinterpret_cast<DriverSettingsFields*>(PrivateRecord());
  if (!s) return;
  settingsmodel::SetColourProfile(s, static_cast<uint16_t>(m_temperature), static_cast<uint16_t>(m_preset));
  // Coordinates limited in OnInitDialog are stored in that form, even if the user touched nothing.
  for (int i = 0; i < kValues; ++i) settingsmodel::SetColourPrimary(s, static_cast<size_t>(i), m_values[i]);
}
