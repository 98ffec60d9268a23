// Readers of the colour features: output colour (with the colour modes of the driver's
// parameter and the monochrome the model or the printer's setup forces), ICM rendering intent,
// colour management, colour correction (modes, ICM, monitor and ink simulations) and the kind
// of colour adjustment.
#include <iterator>
#include <string>

#include "TicketToDevModeReaders.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "printschema/PrintSchemaKeywords.h"
#include "win/devmode.h"

using namespace printschema;

namespace pt2dm {

namespace {

constexpr uint16_t kColour = 0, kQuickCmy = 1, kMonochrome = 2, kCustomColour = 3;
// The colour-profile selections a monochrome job drops on the models of colour classes 4-6.
constexpr uint16_t kColourOnlyProfiles[] = {21, 100};
// The largest bits per pixel a ticket may ask for.
constexpr double kMaxBitsPerPixel = 32;

void SetColourMode(uint8_t* s, uint16_t mode) {
  const uint16_t word = ReadField(s, SETTINGS_FIELD(ColorMode));
  WriteField(s, SETTINGS_FIELD(ColorMode), uint16_t((word & ~SettingsBit::ColourModeMask) | mode));
}


void ForceMonochrome(const Context& c, uint8_t* s) {
  SetColourMode(s, kMonochrome);
  SetBits(s, SettingsBit::ColourOptionMono, true);
  uint32_t correct = ReadField(s, SETTINGS_FIELD(ColorCorrect));
  correct = (correct | SettingsBit::CorrectionDriver.mask) &
            ~(SettingsBit::CorrectionOff.mask | SettingsBit::CorrectionInkSimulation.mask | SettingsBit::CorrectionSystem.mask);
  WriteField(s, SETTINGS_FIELD(ColorCorrect), correct);
  SetBits(s, SettingsBit::MonitorSimulationOn, false);
  const uint32_t colourClass = c.model ? (modelrec::Value(c.model, modelrec::Model::FlagsB) >> modelrec::ModelBit::ColourClassShift) &
                                             modelrec::ModelBit::ColourClassMask
                                       : 0;
  const uint16_t profile = ReadField(s, SETTINGS_FIELD(ColorReprod));
  if (colourClass >= 4 && colourClass <= 6)
    for (uint16_t p : kColourOnlyProfiles)
      if (profile == p) WriteField(s, SETTINGS_FIELD(ColorReprod), uint16_t{0});
}


// The device prints no colour, or the administrator locked black and white. The lock's release
// byte of the settings is not consulted: it comes with the application's DEVMODE.
bool MonochromeForced(const Context& c, const SetupData* setup) {
  return !ModelFlag(c, modelrec::ModelBit::ColourDevice) ||
         (ModelFlag(c, modelrec::ModelBit::MonochromeDeviceRule) &&
          (ReadField(setup, SetupFlag::MonochromeDevice.field) & SetupFlag::MonochromeDevice)) ||
         (ReadField(setup, SetupUiFlag::MonochromeLock.field) & SetupUiFlag::MonochromeLock);
}

}  // namespace

void HoldMonochrome(Context& c, DEVMODEW* dm) {
  uint8_t* s = Settings(c, dm);
  const SetupData* setup = SetupOf(c);
  if (s && c.model && setup && MonochromeForced(c, setup)) ForceMonochrome(c, s);
}

HRESULT ReadOutputColor(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* feature, DEVMODEW* dm) {
  uint8_t* s = Settings(c, dm);
  const SetupData* setup = SetupOf(c);
  if (!s || !c.model || !setup) return S_OK;
  if (MonochromeForced(c, setup)) {
    ForceMonochrome(c, s);
    return S_OK;
  }
  IXMLDOMElement* option = nullptr;
  Name name;
  HRESULT hr = FirstOption(ticket, feature, &option, &name);
  if (hr != S_OK) {
    if (option) option->Release();
    return hr;
  }
  if (name.Keyword() && name.local == u"Monochrome") {
    ForceMonochrome(c, s);
  } else if (name.Keyword()) {
    std::u16string mode;
    if (ParameterText(ticket, kPrivateNamespace, u"PageOutputColorMode", &mode) == S_OK) {
      if (mode == u"QuickCMY") {
        SetColourMode(s, kQuickCmy);
      } else if (mode == u"Custom") {
        SetColourMode(s, kCustomColour);
        SetBits(s, SettingsBit::ColourOption14, false);
      } else {
        SetColourMode(s, kColour);
      }
      SetBits(s, SettingsBit::ColourOptionMono, false);
    }
  }
  std::u16string text;
  double bits = 0;
  if (ScoredText(ticket, option, kKeywordsNamespace, u"DriverBitsPerPixel", &text) == S_OK && ToNumber(text, &bits) &&
      bits >= 1 && bits <= kMaxBitsPerPixel)
    dm->dmBitsPerPel = static_cast<DWORD>(bits);
  if (ScoredText(ticket, option, kKeywordsNamespace, u"DeviceBitsPerPixel", &text) == S_OK && ToNumber(text, &bits) &&
      bits == 4) {
    SetBits(s, SettingsBit::ColourOptionFourBits, true);
    SetBits(s, SettingsBit::ColourOption12, true);
  }
  option->Release();
  return S_OK;
}

HRESULT ReadRenderingIntent(Context&, QvPTXMLHandler& ticket, IXMLDOMElement* feature, DEVMODEW* dm) {
  IXMLDOMElement* option = nullptr;
  Name name;
  const HRESULT hr = FirstOption(ticket, feature, &option, &name);
  if (option) option->Release();
  if (hr != S_OK) return hr;
  if (!name.Keyword()) return S_OK;
  const std::u16string& n = name.local;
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
  dm->dmICMMethod = n == u"System" ? 2 : n == u"Driver" ? 3 : n == u"Device" ? 4 : 1;
  return S_OK;
}

}  // namespace pt2dm

namespace pt2dm {

namespace {

// The colour-correction modes of the profile selection (ColorReprod) the readers set.
constexpr uint16_t kModeCustomTable = 13, kModePantone = 14, kModeSystem = 21, kModeNone = 100;

bool CorrectionKindWithSystemModes(const Context& c) {
  const uint32_t kind = c.model ? (modelrec::Value(c.model, modelrec::Model::FlagsB) >> modelrec::ModelBit::ColourClassShift) &
                                      modelrec::ModelBit::ColourClassMask
                                : 0;
  return kind >= 4 && kind <= 6;
}

void SetCorrection(uint8_t* s, bool driver, bool off, bool ink, bool system) {
  SetBits(s, SettingsBit::CorrectionDriver, driver);
  SetBits(s, SettingsBit::CorrectionOff, off);
  SetBits(s, SettingsBit::CorrectionInkSimulation, ink);
  SetBits(s, SettingsBit::CorrectionSystem, system);
}

void SetKind(uint8_t* s, TypedField<uint16_t> field, uint16_t mask, uint16_t kind) {
  WriteField(s, field, uint16_t((ReadField(s, field) & ~mask) | kind));
}

}  // namespace

HRESULT ReadColorCorrection(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* feature, DEVMODEW* dm) {
  uint8_t* s = Settings(c, dm);
  if (!s) return S_FALSE;
  if ((ReadField(s, SETTINGS_FIELD(ColorMode)) & SettingsBit::ColourModeMask) == kMonochrome) return S_OK;
  const ChosenOption chosen(ticket, feature);
  if (chosen.hr != S_OK) return FAILED(chosen.hr) ? chosen.hr : S_OK;
  const std::u16string& n = chosen.name.local;
  const uint16_t mode = ReadField(s, SETTINGS_FIELD(ColorReprod));
  if (chosen.name.Keyword()) {
    if (n != u"None") return S_OK;
    SetCorrection(s, false, true, false, false);
    SetBits(s, SettingsBit::MonitorSimulationOn, false);
    dm->dmICMMethod = 1;
    if (CorrectionKindWithSystemModes(c) && (mode == 0 || mode == kModeSystem))
      WriteField(s, SETTINGS_FIELD(ColorReprod), kModeNone);
    return S_OK;
  }
  struct Named {
    const char16_t* name;
    uint16_t mode;
  };
  static constexpr Named kModes[] = {{u"PrinterSettings", 0}, {u"TextGraphics", 1}, {u"TextPhotos", 2},
                                     {u"VividColors", 3},     {u"Publications", 10}, {u"LineArt", 11},
                                     {u"Graph", 12},          {u"CustomTable", kModeCustomTable},
                                     {u"Pantone", kModePantone}};
  static constexpr const char16_t* kMonitors[] = {u"MonitorSimulationRGBHDTV", u"MonitorSimulationSMPTE240M",
                                                  u"MonitorSimulationSonyTrinitron", u"MonitorSimulationAppleRGB",
                                                  u"MonitorSimulationNTSC", u"MonitorSimulationCustom"};
  static constexpr const char16_t* kInks[] = {u"InkSimulationEuroscalePress", u"InkSimulationSWOPPress",
                                              u"InkSimulationTOYO", u"InkSimulationDIC"};
  const bool named = chosen.name.Private();
  for (const Named& m : kModes) {
    if (!named || n != m.name) continue;
    SetCorrection(s, true, false, false, false);
    SetBits(s, SettingsBit::MonitorSimulationOn, false);
    dm->dmICMMethod = 1;
    uint16_t value = m.mode;
    if (value == kModeCustomTable && !(c.model && modelrec::Value(c.model, modelrec::Model::CustomCorrectionTables)))
      value = 0;
    const SetupData* setup = SetupOf(c);
    if (value == kModePantone && !(setup && ReadField(setup, SetupField::PdlId) == PdlLanguage::Zpdl)) value = 0;
    WriteField(s, SETTINGS_FIELD(ColorReprod), value);
    return S_OK;
  }
  if (named && n == u"ICM") {
    SetCorrection(s, false, false, false, true);
    SetBits(s, SettingsBit::MonitorSimulationOn, false);
    dm->dmICMMethod = 2;
    if (CorrectionKindWithSystemModes(c) && (mode == 0 || mode == kModeNone))
      WriteField(s, SETTINGS_FIELD(ColorReprod), kModeSystem);
    return S_OK;
  }
  for (uint16_t i = 0; i < std::size(kMonitors); ++i) {
    if (!named || n != kMonitors[i]) continue;
    SetCorrection(s, false, false, false, false);
    SetBits(s, SettingsBit::MonitorSimulationOn, true);
    SetKind(s, SETTINGS_FIELD(ColorOption2), SettingsBit::MonitorSimulationMask, static_cast<uint16_t>(i + 1));
    dm->dmICMMethod = 1;
    return S_OK;
  }
  for (uint16_t i = 0; i < std::size(kInks); ++i) {
    if (!named || n != kInks[i]) continue;
    SetCorrection(s, false, false, true, false);
    SetBits(s, SettingsBit::MonitorSimulationOn, false);
    SetKind(s, SETTINGS_FIELD(ColorOption1), SettingsBit::InkSimulationMask, static_cast<uint16_t>(i + 1));
    dm->dmICMMethod = 1;
    return S_OK;
  }
  // Any other name: correction by a named mode with the first simulations; ICM as it was.
  SetBits(s, SettingsBit::CorrectionDriver, true);
  SetBits(s, SettingsBit::CorrectionOff, false);
  SetBits(s, SettingsBit::CorrectionInkSimulation, false);
  SetBits(s, SettingsBit::MonitorSimulationOn, false);
  SetKind(s, SETTINGS_FIELD(ColorOption1), SettingsBit::InkSimulationMask, 1);
  SetKind(s, SETTINGS_FIELD(ColorOption2), SettingsBit::MonitorSimulationMask, 1);
  return S_OK;
}

HRESULT ReadColorAdjustment(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* feature, DEVMODEW* dm) {
  uint8_t* s = Settings(c, dm);
  if (!s) return S_FALSE;
  const ChosenOption chosen(ticket, feature);
  if (chosen.hr != S_OK) return FAILED(chosen.hr) ? chosen.hr : S_OK;
  const std::u16string& n = chosen.name.local;
  if (chosen.name.Keyword()) {
    if (n == u"None") WriteField(s, SETTINGS_FIELD(ColorAdj), 0);
  } else if (chosen.name.Private()) {
    const uint32_t method = n == u"RGB" ? 1 : n == u"HSL" ? 3 : 0;
    if (method != 0) {
      if (ReadField(s, SETTINGS_FIELD(ColorAdj)) == 0) WriteField(s, SETTINGS_FIELD(ColorAdj), 1);
      WriteField(s, SETTINGS_FIELD(ColorAdjFlags),
                 (ReadField(s, SETTINGS_FIELD(ColorAdjFlags)) & ~SettingsBit::ColourAdjMethodMask) | method);
    }
  } else {
    WriteField(s, SETTINGS_FIELD(ColorAdj), 0);
  }
  return S_OK;
}

}  // namespace pt2dm
