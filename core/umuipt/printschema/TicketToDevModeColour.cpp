// Readers of the colour features: output colour (with the colour modes of the driver's
// parameter and the monochrome the model or the printer's setup forces), ICM rendering intent
// and colour management.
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

}  // namespace

HRESULT ReadOutputColor(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* feature, DEVMODEW* dm) {
  uint8_t* s = Settings(c, dm);
  const SetupData* setup = SetupOf(c);
  if (!s || !c.model || !setup) return S_OK;
  const bool forced =
      !ModelFlag(c, modelrec::ModelBit::ColourDevice) ||
      (ModelFlag(c, modelrec::ModelBit::MonochromeDeviceRule) &&
       (ReadField(setup, SetupFlag::MonochromeDevice.field) & SetupFlag::MonochromeDevice)) ||
      ((ReadField(setup, SetupUiFlag::MonochromeLock.field) & SetupUiFlag::MonochromeLock) &&
       ReadField(s, kSettingsColourLockLifted) == 0);
  if (forced) {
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
