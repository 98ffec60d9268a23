// Colour correction and colour adjustment: the correction option (the mode, an ICM, monitor
// or ink simulation), the adjustment option (RGB levels, hue-saturation-lightness or the
// monochrome brightness and contrast) and their parameters. Whether colour applies at all is
// one test of the model, the setup data and the settings.
#include <iterator>

#include "DevModeToTicketWriters.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "printschema/PrintSchemaKeywords.h"

using namespace printschema;

namespace {

// The monitor simulation whose temperature, chromaticities and gamma the user chose.
constexpr uint16_t kCustomMonitorSimulation = 6;
constexpr uint32_t kAdjustRgb = 1;
constexpr uint32_t kAdjustHsl = 3;

// Why the printer prints without colour, one reason each.
struct Colour {
  bool colourModel = false;  // the model is a colour model
  bool deviceMono = false;   // the device is set up as black and white
  bool locked = false;       // the administrator's black-and-white lock, not lifted for the document
  bool language = false;     // a printer language without colour handling
  bool monoMode = false;     // the settings' colour mode is monochrome
  uint32_t adjustment = 0;   // ColorAdj: 0 none
  bool Mono() const { return !colourModel || deviceMono || locked || language; }
  // The monochrome brightness and contrast do not count the language.
  bool MonoOutput() const { return monoMode || !colourModel || deviceMono || locked; }
};

Colour ColourOf(CApiPrinterData* printer, const uint8_t* settings) {
  Colour c;
  const SetupData* setup = printer ? printer->GetSetupData() : nullptr;
  c.colourModel = dm2pt::ModelFlagSet(printer, modelrec::ModelBit::ColourDevice);
  c.deviceMono = dm2pt::ModelFlagSet(printer, modelrec::ModelBit::MonochromeDeviceRule) && setup &&
                 (ReadField(setup, SetupFlag::MonochromeDevice.field) & SetupFlag::MonochromeDevice);
  c.locked = setup && (ReadField(setup, SetupUiFlag::MonochromeLock.field) & SetupUiFlag::MonochromeLock) &&
             ReadField(settings, kSettingsColourLockLifted) == 0;
  const uint8_t pdl = setup ? ReadField(setup, SetupField::PdlId) : PdlLanguage::PclXl;
  c.language = pdl == PdlLanguage::Zorbitalk || pdl == PdlLanguage::Pdf;
  c.monoMode = (ReadField(settings, SETTINGS_FIELD(ColorMode)) & SettingsBit::ColourModeMask) == dm2pt::kColourModeMonochrome;
  c.adjustment = static_cast<uint32_t>(ReadField(settings, SETTINGS_FIELD(ColorAdj)));
  return c;
}

uint32_t AdjustmentMethod(const uint8_t* settings) {
  return ReadField(settings, SETTINGS_FIELD(ColorAdjFlags)) & SettingsBit::ColourAdjMethodMask;
}

bool MonitorSimulation(const uint8_t* settings, uint16_t* simulation) {
  *simulation = ReadField(settings, SETTINGS_FIELD(ColorOption2)) & SettingsBit::MonitorSimulationMask;
  return ReadField(settings, SETTINGS_FIELD(ColorCorrectExtra)) & SettingsBit::MonitorSimulationOn;
}

// The colour adjustment's parameters apply when colour is printed and an adjustment of that
// method is chosen. S_FALSE without the records.
HRESULT AdjustmentApplies(const dm2pt::ParameterRequest& request, uint32_t method, const uint8_t** settings) {
  *settings = dm2pt::SettingsOf(request.devmode);
  if (!*settings || !dm2pt::ModelOf(request.printer)) return S_FALSE;
  const Colour c = ColourOf(request.printer, *settings);
  const uint32_t chosen = AdjustmentMethod(*settings);
  const bool applies = !c.Mono() && !c.monoMode && c.adjustment != 0 &&
                       (method ? chosen == method : (chosen == kAdjustRgb || chosen == kAdjustHsl));
  if (!applies) *settings = nullptr;
  return S_OK;
}

HRESULT CustomSimulationApplies(const dm2pt::ParameterRequest& request, const uint8_t** settings) {
  *settings = dm2pt::SettingsOf(request.devmode);
  if (!*settings) return S_FALSE;
  uint16_t simulation = 0;
  if (!MonitorSimulation(*settings, &simulation) || simulation != kCustomMonitorSimulation) *settings = nullptr;
  return S_OK;
}

}  // namespace

namespace dm2pt {

HRESULT WriteColorCorrection(const FeatureRequest& request, IXMLDOMElement** option) {
  *option = nullptr;
  const uint8_t* settings = SettingsOf(request.devmode);
  const ModelCapabilityRecord* model = ModelOf(request.printer);
  if (!settings || !model) return S_FALSE;
  const Colour c = ColourOf(request.printer, settings);
  const uint16_t mode = ReadField(settings, SETTINGS_FIELD(ColorMode)) & SettingsBit::ColourModeMask;
  const uint32_t colourClass =
      (modelrec::Value(model, modelrec::Model::FlagsB) >> modelrec::ModelBit::ColourClassShift) & modelrec::ModelBit::ColourClassMask;
  const bool quickWithoutCorrection =
      mode == 1 && (colourClass == 2 || colourClass == 4 || colourClass == 5 || colourClass == 6);
  if (c.Mono() || c.monoMode || quickWithoutCorrection) return FindOption(request, kKeywordsNamespace, u"None", option);

  const uint32_t word = ReadField(settings, SETTINGS_FIELD(ColorCorrect));
  if (word & SettingsBit::CorrectionOff) return FindOption(request, kKeywordsNamespace, u"None", option);
  const WCHAR* name = u"PrinterSettings";
  uint16_t simulation = 0;
  if (word & SettingsBit::CorrectionSystem) {
    name = u"ICM";
  } else if (word & SettingsBit::CorrectionDriver) {
    switch (ReadField(settings, SETTINGS_FIELD(ColorReprod))) {
      case 1: name = u"TextGraphics"; break;
      case 2: name = u"TextPhotos"; break;
      case 3: name = u"VividColors"; break;
      case 10: name = u"Publications"; break;
      case 11: name = u"LineArt"; break;
      case 12: name = u"Graph"; break;
      case 13: name = u"CustomTable"; break;
      case 14: name = u"Pantone"; break;
      default: break;
    }
  } else if (MonitorSimulation(settings, &simulation)) {
    static constexpr const WCHAR* kMonitors[] = {
        u"PrinterSettings",           u"MonitorSimulationRGBHDTV", u"MonitorSimulationSMPTE240M",
        u"MonitorSimulationSonyTrinitron", u"MonitorSimulationAppleRGB", u"MonitorSimulationNTSC",
        u"MonitorSimulationCustom"};
    if (simulation < std::size(kMonitors)) name = kMonitors[simulation];
  } else if (word & SettingsBit::CorrectionInkSimulation) {
    static constexpr const WCHAR* kInks[] = {u"PrinterSettings", u"InkSimulationEuroscalePress",
                                             u"InkSimulationSWOPPress", u"InkSimulationTOYO", u"InkSimulationDIC"};
    const uint32_t ink = ReadField(settings, SETTINGS_FIELD(ColorOption1)) & SettingsBit::InkSimulationMask;
    if (ink < std::size(kInks)) name = kInks[ink];
  }
  return FindOption(request, kPrivateNamespace, name, option);
}

HRESULT WriteColorAdjustment(const FeatureRequest& request, IXMLDOMElement** option) {
  *option = nullptr;
  const uint8_t* settings = SettingsOf(request.devmode);
  if (!settings || !ModelOf(request.printer)) return S_FALSE;
  const Colour c = ColourOf(request.printer, settings);
  if (c.colourModel && !c.deviceMono && !c.locked && (c.language || (!c.monoMode && c.adjustment == 0)))
    return FindOption(request, kKeywordsNamespace, u"None", option);
  if (c.monoMode || !c.colourModel || c.deviceMono || c.locked)
    return FindOption(request, kPrivateNamespace, u"Monochrome", option);
  const uint32_t method = AdjustmentMethod(settings);
  if (c.adjustment == 0 || (method != kAdjustRgb && method != kAdjustHsl)) return S_OK;  // no option says it
  return FindOption(request, kPrivateNamespace, method == kAdjustRgb ? u"RGB" : u"HSL", option);
}

HRESULT WriteColorTemperature(const ParameterRequest& request) {
  const uint8_t* settings = nullptr;
  const HRESULT hr = CustomSimulationApplies(request, &settings);
  if (hr != S_OK || !settings) return hr;
  static constexpr const WCHAR* kTemperatures[] = {u"5000", u"5500", u"6000", u"6500", u"7500", u"9300"};
  const uint32_t index = (ReadField(settings, SETTINGS_FIELD(ColorProfileChoice)) >> SettingsBit::ColourTemperatureShift) &
                         SettingsBit::ColourTemperatureMask;
  // The indices past the six temperatures name none: nothing is written.
  if (index >= std::size(kTemperatures)) return S_OK;
  return WriteStringInit(request, kPrivateNamespace, u"JobColorTemperature", kTemperatures[index]);
}

// The chromaticities, red x to blue y, and the gamma (stored in hundredths).
HRESULT WriteChromaticity(const ParameterRequest& request, uint32_t which) {
  static constexpr const WCHAR* kNames[] = {u"JobCIEChromaticityRedX",   u"JobCIEChromatocityRedY",
                                            u"JobCIEChromaticityGreenX", u"JobCIEChromaticityGreenY",
                                            u"JobCIEChromaticityBlueX",  u"JobCIEChromaticityBlueY",
                                            u"JobGammaAdjustment"};
  const uint8_t* settings = nullptr;
  const HRESULT hr = CustomSimulationApplies(request, &settings);
  if (hr != S_OK || !settings) return hr;
  const long long value = ReadField(settings, SETTINGS_ELEMENT(ColorProfilePrimaries, which));
  return WriteIntegerInit(request, kPrivateNamespace, kNames[which], which == 6 ? value * 100 : value);
}

HRESULT WriteColorAdjustmentId(const ParameterRequest& request) {
  const uint8_t* settings = nullptr;
  const HRESULT hr = AdjustmentApplies(request, 0, &settings);
  if (hr != S_OK || !settings) return hr;
  return WriteIntegerInit(request, kPrivateNamespace, u"JobColorAdjustmentID", ReadField(settings, SETTINGS_FIELD(ColorAdj)));
}

// 0 red, 1 green, 2 blue.
HRESULT WriteRgbLevel(const ParameterRequest& request, uint32_t which) {
  static constexpr const WCHAR* kNames[] = {u"JobRedLevel", u"JobGreenLevel", u"JobBlueLevel"};
  const uint8_t* settings = nullptr;
  const HRESULT hr = AdjustmentApplies(request, kAdjustRgb, &settings);
  if (hr != S_OK || !settings) return hr;
  // The levels follow the nine hue, lightness, contrast and saturation values.
  return WriteDecimalInit(request, kNames[which], ReadField(settings, SETTINGS_ELEMENT(ColorAdjValues, 9 + which)));
}

// 0 master, 1 red, 2 green, 3 blue, 4 cyan, 5 magenta, 6 yellow, 7 saturation, 8 lightness,
// 9 contrast.
HRESULT WriteHslValue(const ParameterRequest& request, uint32_t which) {
  static constexpr const WCHAR* kNames[] = {u"JobHueMaster",  u"JobHueRed",     u"JobHueGreen",   u"JobHueBlue",
                                            u"JobHueCyan",    u"JobHueMagenta", u"JobHueYellow",  u"JobSaturation",
                                            u"JobLightness",  u"JobContrast"};
  // Where each value is stored among the twelve: red, yellow, green, cyan, blue, magenta,
  // lightness, contrast, saturation, then the levels.
  static constexpr size_t kStored[] = {0, 0, 2, 4, 3, 5, 1, 8, 6, 7};
  const uint8_t* settings = nullptr;
  const HRESULT hr = AdjustmentApplies(request, kAdjustHsl, &settings);
  if (hr != S_OK || !settings) return hr;
  if (which == 0) return WriteIntegerInit(request, kPrivateNamespace, kNames[0], HueRotationDegrees(settings));
  double value = ReadField(settings, SETTINGS_ELEMENT(ColorAdjValues, kStored[which]));
  if (which <= 6 && !ModelFlagSet(request.printer, modelrec::ModelBit::HueSignKept)) value = 0 - value;
  return WriteDecimalInit(request, kNames[which], value);
}

HRESULT WriteMonochromeValue(const ParameterRequest& request, bool contrast) {
  const uint8_t* settings = SettingsOf(request.devmode);
  if (!settings || !ModelOf(request.printer)) return S_FALSE;
  if (!ColourOf(request.printer, settings).MonoOutput()) return S_OK;
  return WriteIntegerInit(request, kPrivateNamespace, contrast ? u"JobMonochromeContrast" : u"JobMonochromeBrightness",
                          ReadField(settings, contrast ? SETTINGS_FIELD(GrayscaleB) : SETTINGS_FIELD(GrayscaleA)));
}

}  // namespace dm2pt
