// Readers of the colour features: output colour (with the colour modes of the driver's
// parameter and the monochrome the model or the printer's setup forces), ICM rendering intent,
// colour management, colour correction (modes, ICM, monitor and ink simulations) and the kind
// of colour adjustment.
#include <iterator>
#include <string>

#include "TicketToDevModeReaders.h"
#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModelColour.h"
#include "fsmain/SettingsModelColourAdjustment.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "printschema/PrintSchemaKeywords.h"
#include "win/devmode.h"

using namespace printschema;

namespace pt2dm {

namespace {

// ReadColorCorrection compares kMonochrome with the stored ColorMode only after masking with
// ColourModeMask, since other bits share that field.
constexpr uint16_t kColour = 0, kQuickCmy = 1, kMonochrome = 2, kCustomColour = 3;
// The largest bits per pixel a ticket may ask for.
constexpr double kMaxBitsPerPixel = 32;

// The settings pointer must not be null; both callers test it first. The colour class is cut out
// of FlagsB by shifting first and masking second, and TicketMonochrome gets it because the
// monochrome settings depend on the class. Without a model record the class is 0.
void ForceMonochrome(const Context& c, uint8_t* s) {
  const uint32_t colourClass = c.model ? (modelrec::Value(c.model, modelrec::Model::FlagsB) >> modelrec::ModelBit::ColourClassShift) &
                                             modelrec::ModelBit::ColourClassMask
                                       : 0;
  settingsmodel::TicketMonochrome(s, colourClass);
}


// The device prints no colour, or the administrator locked black and white. The lock's release
// byte of the settings is not consulted: it comes with the application's DEVMODE.
bool MonochromeForced(const Context& c, const SetupData* setup) {
  // One of the three conditions is enough. The MonochromeDevice setup flag counts only on models
  // with MonochromeDeviceRule, while MonochromeLock counts on every model. The setup is read
  // without a null check, so callers must test it before calling.
  return !ModelFlag(c, modelrec::ModelBit::ColourDevice) ||
         (ModelFlag(c, modelrec::ModelBit::MonochromeDeviceRule) &&
          (ReadField(setup, SetupFlag::MonochromeDevice.field) & SetupFlag::MonochromeDevice)) ||
         (ReadField(setup, SetupUiFlag::MonochromeLock.field) & SetupUiFlag::MonochromeLock);
}

}  // namespace

// HoldLockedSettings calls this after a snapshot has replaced the DEVMODE, so that a snapshot
// cannot bring colour back where it is forced off. If the settings, the model or the setup is
// absent, nothing changes.
void HoldMonochrome(Context& c, DEVMODEW* dm) {
  uint8_t* s = Settings(c, dm);
  const SetupData* setup = SetupOf(c);
  if (s && c.model && setup && MonochromeForced(c, setup)) ForceMonochrome(c, s);
}

HRESULT ReadOutputColor(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* feature, DEVMODEW* dm) {
  uint8_t* s = Settings(c, dm);
  const SetupData* setup = SetupOf(c);
  if (!s || !c.model || !setup) return S_OK;
  // The forced case comes before the option is read, so the ticket's choice has no say, and its
  // bits per pixel are not read either.
  if (MonochromeForced(c, setup)) {
    ForceMonochrome(c, s);
    return S_OK;
  }
  IXMLDOMElement* option = nullptr;
  Name name;
  HRESULT hr = FirstOption(ticket, feature, &option, &name);
  // An option may have been handed out even when the result is not S_OK, so it is released here
  // too. Below this point the option is used and released without a null check.
  if (hr != S_OK) {
    if (option) option->Release();
    return hr;
  }
  // Only names of the keywords namespace choose a colour mode. A private or foreign name leaves
  // the mode alone but still gets to the bits per pixel below.
  if (name.Keyword() && name.local == u"Monochrome") {
    ForceMonochrome(c, s);
  } else if (name.Keyword()) {
    std::u16string mode;
    // Keyword options other than Monochrome are not told apart here; the private parameter picks
    // the mode. When it cannot be read, the stored mode and the mono option stay as they were.
    if (ParameterText(ticket, kPrivateNamespace, u"PageOutputColorMode", &mode) == S_OK) {
      if (mode == u"QuickCMY") {
        settingsmodel::SetColourMode(s, kQuickCmy);
      } else if (mode == u"Custom") {
        settingsmodel::SetColourMode(s, kCustomColour);
        settingsmodel::SetColourOption(s, SettingsBit::ColourOption14, false);
      } else {
        // Any other text counts as plain colour, so an unknown mode name is not an error.
        settingsmodel::SetColourMode(s, kColour);
      }
      // Cleared after all three colour modes, so that the mono option does not outlive a change to
      // colour.
      settingsmodel::SetColourOption(s, SettingsBit::ColourOptionMono, false);
    }
  }
  std::u16string text;
  double bits = 0;
  // The range check comes before the cast, so the conversion to DWORD cannot overflow. A fraction
  // is cut off: 24.7 gives 24, while 32.5 is above the limit and leaves dmBitsPerPel unchanged.
  if (ScoredText(ticket, option, kKeywordsNamespace, u"DriverBitsPerPixel", &text) == S_OK && ToNumber(text, &bits) &&
      bits >= 1 && bits <= kMaxBitsPerPixel)
    dm->dmBitsPerPel = static_cast<DWORD>(bits);
  // Only exactly 4 has an effect. Another depth does not undo an earlier four-bit choice.
  if (ScoredText(ticket, option, kKeywordsNamespace, u"DeviceBitsPerPixel", &text) == S_OK && ToNumber(text, &bits) &&
      bits == 4) {
    settingsmodel::ChooseFourBits(s, true);
  }
  option->Release();
  return S_OK;
}

HRESULT ReadRenderingIntent(Context&, QvPTXMLHandler& ticket, IXMLDOMElement* feature, DEVMODEW* dm) {
  IXMLDOMElement* option = nullptr;
  Name name;
  const HRESULT hr = FirstOption(ticket, feature, &option, &name);
  // Only the name is needed from here on, so the option is released before the result is tested
  // and no return path can leak it.
  if (option) option->Release();
  if (hr != S_OK) return hr;
  if (!name.Keyword()) return S_OK;
  const std::u16string& n = name.local;
  // These are the DMICM_ intent values of the DEVMODE. Any other keyword, RelativeColorimetric
  // included, falls to 3, DMICM_COLORIMETRIC.
  dm->dmICMIntent = n == u"AbsoluteColorimetric" ? 4 : n == u"Photographs" ? 2 : n == u"BusinessGraphics" ? 1 : 3;
  return S_OK;
}

HRESULT ReadColorManagement(Context&, QvPTXMLHandler& ticket, IXMLDOMElement* feature, DEVMODEW* dm) {
  IXMLDOMElement* option = nullptr;
  Name name;
  const HRESULT hr = FirstOption(ticket, feature, &option, &name);
  if (option) option->Release();
  if (hr != S_OK) return hr;
  if (!name.Keyword()) return S_OK;
  const std::u16string& n = name.local;
  // The DMICMMETHOD_ values: None and any unknown keyword give 1, no colour management.
  // ReadColorCorrection writes the same field, so the reader that runs later decides it.
  dm->dmICMMethod = n == u"System" ? 2 : n == u"Driver" ? 3 : n == u"Device" ? 4 : 1;
  return S_OK;
}

}  // namespace pt2dm

namespace pt2dm {

namespace {

// The colour-correction modes of the profile selection (ColorReprod) the readers set.
constexpr uint16_t kModeCustomTable = 13, kModePantone = 14, kModeSystem = 21, kModeNone = 100;

// Tells whether the model's colour class is 4, 5 or 6. Only for these does ReadColorCorrection
// switch between kModeSystem and kModeNone; without a model record the class is 0 and the answer
// is false.
bool CorrectionKindWithSystemModes(const Context& c) {
  const uint32_t kind = c.model ? (modelrec::Value(c.model, modelrec::Model::FlagsB) >> modelrec::ModelBit::ColourClassShift) &
                                      modelrec::ModelBit::ColourClassMask
                                : 0;
  return kind >= 4 && kind <= 6;
}

}  // namespace

HRESULT ReadColorCorrection(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* feature, DEVMODEW* dm) {
  uint8_t* s = Settings(c, dm);
  if (!s) return S_FALSE;
  // Correction does not apply to monochrome output, so the feature is accepted and nothing is
  // written.
  if ((ReadField(s, SETTINGS_FIELD(ColorMode)) & SettingsBit::ColourModeMask) == kMonochrome) return S_OK;
  const ChosenOption chosen(ticket, feature);
  // A success code other than S_OK, such as S_FALSE, is turned into S_OK, so a feature without a
  // usable option is no error.
  if (chosen.hr != S_OK) return FAILED(chosen.hr) ? chosen.hr : S_OK;
  const std::u16string& n = chosen.name.local;
  // Read before the correction is changed, so the tests further down see the mode the settings had
  // on entry.
  const uint16_t mode = ReadField(s, SETTINGS_FIELD(ColorReprod));
  if (chosen.name.Keyword()) {
    if (n != u"None") return S_OK;
    settingsmodel::ChooseCorrection(s, SettingsBit::CorrectionOff.mask, false);
    dm->dmICMMethod = 1;
    // Only the default 0 or the counterpart mode is replaced. With class 5, a stored 21 becomes
    // 100, but a stored 3 is the user's own selection and stays.
    if (CorrectionKindWithSystemModes(c) && (mode == 0 || mode == kModeSystem))
      settingsmodel::SetReproduction(s, kModeNone);
    return S_OK;
  }
  struct Named {
    const char16_t* name;
    uint16_t mode;
  };
  // The numbers are what SetReproduction stores. They are not consecutive, so each name carries
  // its own instead of using its position.
  static constexpr Named kModes[] = {{u"PrinterSettings", 0}, {u"TextGraphics", 1}, {u"TextPhotos", 2},
                                     {u"VividColors", 3},     {u"Publications", 10}, {u"LineArt", 11},
                                     {u"Graph", 12},          {u"CustomTable", kModeCustomTable},
                                     {u"Pantone", kModePantone}};
  static constexpr const char16_t* kMonitors[] = {u"MonitorSimulationRGBHDTV", u"MonitorSimulationSMPTE240M",
                                                  u"MonitorSimulationSonyTrinitron", u"MonitorSimulationAppleRGB",
                                                  u"MonitorSimulationNTSC", u"MonitorSimulationCustom"};
  static constexpr const char16_t* kInks[] = {u"InkSimulationEuroscalePress", u"InkSimulationSWOPPress",
                                              u"InkSimulationTOYO", u"InkSimulationDIC"};
  // For a name of a foreign namespace this is false, so none of the loops below match and the
  // fallback at the end applies.
  const bool named = chosen.name.Private();
  for (const Named& m : kModes) {
    if (!named || n != m.name) continue;
    settingsmodel::ChooseCorrection(s, SettingsBit::CorrectionDriver.mask, false);
    dm->dmICMMethod = 1;
    uint16_t value = m.mode;
    // A mode the printer cannot offer becomes 0, the same as PrinterSettings: the custom table
    // needs the model's support, and Pantone below needs a setup whose PdlId is Zpdl.
    if (value == kModeCustomTable && !(c.model && modelrec::Value(c.model, modelrec::Model::CustomCorrectionTables)))
      value = 0;
    const SetupData* setup = SetupOf(c);
    if (value == kModePantone && !(setup && ReadField(setup, SetupField::PdlId) == PdlLanguage::Zpdl)) value = 0;
    settingsmodel::SetReproduction(s, value);
    return S_OK;
  }
  // The mirror of None above: for classes 4 to 6 a stored 0 or 100 becomes 21, and any other mode
  // is kept.
  if (named && n == u"ICM") {
    settingsmodel::ChooseCorrection(s, SettingsBit::CorrectionSystem.mask, false);
    dm->dmICMMethod = 2;
    if (CorrectionKindWithSystemModes(c) && (mode == 0 || mode == kModeNone))
      settingsmodel::SetReproduction(s, kModeSystem);
    return S_OK;
  }
  for (uint16_t i = 0; i < std::size(kMonitors); ++i) {
    if (!named || n != kMonitors[i]) continue;
    settingsmodel::ChooseCorrection(s, 0, true);
    // The stored number is the position plus 1, so the order of kMonitors matters.
    // MonitorSimulationCustom at index 5 is stored as 6, the value the temperature, chromaticity
    // and gamma readers require before they apply.
    settingsmodel::SetMonitorSimulation(s, static_cast<uint16_t>(i + 1));
    dm->dmICMMethod = 1;
    return S_OK;
  }
  for (uint16_t i = 0; i < std::size(kInks); ++i) {
    if (!named || n != kInks[i]) continue;
    settingsmodel::ChooseCorrection(s, SettingsBit::CorrectionInkSimulation.mask, false);
    // Counted from 1 like the monitors: InkSimulationEuroscalePress is 1 and InkSimulationDIC is
    // 4.
    settingsmodel::SetInkSimulation(s, static_cast<uint16_t>(i + 1));
    dm->dmICMMethod = 1;
    return S_OK;
  }
  // Any other name: correction by a named mode with the first simulations; ICM as it was.
  settingsmodel::SetCorrectionFlags(s, SettingsBit::CorrectionDriver.mask,
                                    SettingsBit::CorrectionDriver | SettingsBit::CorrectionOff | SettingsBit::CorrectionInkSimulation);
  settingsmodel::SetMonitorSimulationOn(s, false);
  settingsmodel::SetInkSimulation(s, 1);
  settingsmodel::SetMonitorSimulation(s, 1);
  return S_OK;
}

HRESULT ReadColorAdjustment(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* feature, DEVMODEW* dm) {
  uint8_t* s = Settings(c, dm);
  if (!s) return S_FALSE;
  const ChosenOption chosen(ticket, feature);
  if (chosen.hr != S_OK) return FAILED(chosen.hr) ? chosen.hr : S_OK;
  const std::u16string& n = chosen.name.local;
  if (chosen.name.Keyword()) {
    if (n == u"None") settingsmodel::ChooseAdjustmentPreset(s, 0);
  } else if (chosen.name.Private()) {
    // 0 marks a private name that is neither RGB nor HSL, which changes nothing. The method stored
    // here is what ReadRgbLevel and ReadHslValue test, so their values apply only while the
    // matching method is set.
    const uint32_t method = n == u"RGB" ? 1 : n == u"HSL" ? 3 : 0;
    if (method != 0) settingsmodel::TicketAdjustmentMethod(s, method);
  } else {
    // A name of a foreign namespace is handled like None and selects preset 0.
    settingsmodel::ChooseAdjustmentPreset(s, 0);
  }
  return S_OK;
}

}  // namespace pt2dm
