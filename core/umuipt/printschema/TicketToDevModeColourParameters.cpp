// Readers of the colour parameters: the user's own monitor simulation (colour temperature,
// chromaticities, gamma), the colour adjustment set with its hue, saturation, lightness,
// contrast and RGB level values, and the monochrome brightness and contrast. Each applies
// only while the settings choose what it adjusts, and only within its range.
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>

#include "TicketToDevModeReaders.h"
#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModelColour.h"
#include "fsmain/SettingsModelColourAdjustment.h"
#include "printerdata/ModelRecordLayout.h"

namespace pt2dm {

namespace {

constexpr uint32_t kCustomMonitorSimulation = 6;
constexpr uint16_t kMonochrome = 2;
constexpr uint32_t kAdjustRgb = 1;
constexpr uint32_t kAdjustHsl = 3;
// The gamma parameter is gamma times 1000, the record holds gamma times 10.
constexpr double kGammaParameterPerStored = 100.0;
constexpr int64_t kLowestGamma = 10, kHighestGamma = 30;
// The default temperature for a value the list does not hold: 6500 K.
constexpr uint32_t kDefaultTemperature = 3;

uint16_t ColourMode(const uint8_t* s) { return ReadField(s, SETTINGS_FIELD(ColorMode)) & SettingsBit::ColourModeMask; }

bool CustomMonitorSimulation(const uint8_t* s) {
  return (ReadField(s, SETTINGS_FIELD(ColorCorrectExtra)) & SettingsBit::MonitorSimulationOn) &&
         (ReadField(s, SETTINGS_FIELD(ColorOption2)) & SettingsBit::MonitorSimulationMask) == kCustomMonitorSimulation &&
         ColourMode(s) != kMonochrome;
}

bool Adjusting(const uint8_t* s, uint32_t method) {
  return ReadField(s, SETTINGS_FIELD(ColorAdj)) != 0 &&
         (ReadField(s, SETTINGS_FIELD(ColorAdjFlags)) & SettingsBit::ColourAdjMethodMask) == method;
}

// The number of a parameter that applies when applies() holds for the settings. S_OK with
// read false when it does not apply.
template <class Applies>
HRESULT NumberWhen(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* element, DEVMODEW* dm, Applies applies,
                   uint8_t** settings, double* number, bool* read) {
  *read = false;
  *settings = Settings(c, dm);
  if (!element || !*settings) return S_FALSE;
  if (!applies(*settings)) return S_OK;
  const HRESULT hr = NumberValue(ticket, element, number);
  *read = hr == S_OK;
  return hr;
}

HRESULT ReadMonochromeValue(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* element, DEVMODEW* dm,
                            bool contrast) {
  uint8_t* s = nullptr;
  double number = 0;
  bool read = false;
  const HRESULT hr = NumberWhen(c, ticket, element, dm, [](const uint8_t* r) { return ColourMode(r) == kMonochrome; }, &s,
                                &number, &read);
  int64_t value = 0;
  if (read && WholeWithin(number, -100, 100, &value)) {
    if (contrast)
      settingsmodel::SetGreyContrast(s, static_cast<int16_t>(value));
    else
      settingsmodel::SetGreyBrightness(s, static_cast<int16_t>(value));
  }
  return hr;
}

}  // namespace

HRESULT ReadColorTemperature(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* element, DEVMODEW* dm) {
  uint8_t* s = nullptr;
  double number = 0;
  bool read = false;
  const HRESULT hr = NumberWhen(c, ticket, element, dm, CustomMonitorSimulation, &s, &number, &read);
  if (!read) return hr;
  static constexpr double kKelvin[] = {5000, 5500, 6000, 6500, 7500, 9300};
  uint32_t code = kDefaultTemperature;
  for (uint32_t i = 0; i < std::size(kKelvin); ++i)
    if (std::trunc(number) == kKelvin[i]) code = i;
  settingsmodel::SetColourTemperature(s, static_cast<uint16_t>(code));
  return S_OK;
}

HRESULT ReadChromaticity(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* element, DEVMODEW* dm, uint32_t which) {
  uint8_t* s = nullptr;
  double number = 0;
  bool read = false;
  const HRESULT hr = NumberWhen(c, ticket, element, dm, CustomMonitorSimulation, &s, &number, &read);
  int64_t value = 0;
  if (read && which < 6 && WholeWithin(number, 0, 1000, &value))
    settingsmodel::SetColourPrimary(s, which, static_cast<int32_t>(value));
  return hr;
}

HRESULT ReadGamma(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* element, DEVMODEW* dm) {
  uint8_t* s = nullptr;
  double number = 0;
  bool read = false;
  const HRESULT hr = NumberWhen(c, ticket, element, dm, CustomMonitorSimulation, &s, &number, &read);
  int64_t whole = 0;
  // Cut to an integer before the division, as the value is an integer parameter.
  if (read && WholeWithin(std::trunc(number) / kGammaParameterPerStored, kLowestGamma, kHighestGamma, &whole))
    settingsmodel::SetColourPrimary(s, settingsmodel::kColourGamma, static_cast<int32_t>(whole));
  return hr;
}

HRESULT ReadColorAdjustmentId(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* element, DEVMODEW* dm) {
  uint8_t* s = nullptr;
  double number = 0;
  bool read = false;
  const HRESULT hr = NumberWhen(c, ticket, element, dm, [](const uint8_t*) { return true; }, &s, &number, &read);
  int64_t id = 0;
  if (read && WholeWithin(number, 0, 3, &id)) settingsmodel::ChooseAdjustmentPreset(s, static_cast<int32_t>(id));
  return hr;
}

HRESULT ReadHslValue(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* element, DEVMODEW* dm, uint32_t which) {
  uint8_t* s = nullptr;
  double number = 0;
  bool read = false;
  const HRESULT hr = NumberWhen(c, ticket, element, dm, [](const uint8_t* r) { return Adjusting(r, kAdjustHsl); }, &s,
                                &number, &read);
  if (!read || which > 9) return hr;
  if (which == 0) {
    int64_t hue = 0;
    if (WholeWithin(number, -180, 180, &hue)) settingsmodel::SetAdjustmentHue(s, static_cast<float>(hue));
    return S_OK;
  }
  // Where each value is kept among the twelve: red, yellow, green, cyan, blue, magenta,
  // lightness, contrast, saturation, then the levels.
  static constexpr size_t kStored[] = {0, 0, 2, 4, 3, 5, 1, 8, 6, 7};
  float value = static_cast<float>(number);
  if (!(value >= -10.0f && value <= 10.0f)) return S_OK;
  // The six hues are kept with the opposite sign, except by the newer colour engine.
  if (which <= 6 && !ModelFlag(c, modelrec::ModelBit::HueSignKept)) value = 0.0f - value;
  settingsmodel::SetAdjustmentValue(s, kStored[which], value);
  return S_OK;
}

HRESULT ReadRgbLevel(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* element, DEVMODEW* dm, uint32_t which) {
  uint8_t* s = nullptr;
  double number = 0;
  bool read = false;
  const HRESULT hr = NumberWhen(c, ticket, element, dm, [](const uint8_t* r) { return Adjusting(r, kAdjustRgb); }, &s,
                                &number, &read);
  const float value = static_cast<float>(number);
  if (read && which < 3 && value >= -10.0f && value <= 10.0f)
    settingsmodel::SetAdjustmentValue(s, SettingsBit::ColourAdjustChannelsFirst + which, value);
  return hr;
}

HRESULT ReadMonochromeBrightness(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* element, DEVMODEW* dm) {
  return ReadMonochromeValue(c, ticket, element, dm, false);
}

HRESULT ReadMonochromeContrast(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* element, DEVMODEW* dm) {
  return ReadMonochromeValue(c, ticket, element, dm, true);
}

}  // namespace pt2dm
