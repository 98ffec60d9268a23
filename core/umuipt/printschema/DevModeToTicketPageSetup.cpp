// The page-setup option choices of the DEVMODE-to-PrintTicket converter: input bin, media
// type, orientation, media size, resolution, scaling and output bin.
#include <cstdio>

#include "DevModeToTicketWriters.h"
#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModelPaper.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printschema/PrintSchemaKeywords.h"
#include "win/devmode.h"

using namespace printschema;

namespace {

const WCHAR* NamespaceFor(bool privateName) { return privateName ? kPrivateNamespace : kKeywordsNamespace; }

// A3, B4 and the model's own large size 266: the papers the large-paper rule writes as A4.
bool IsLargePaper(short paperSize) { return paperSize == 8 || paperSize == 12 || paperSize == 266; }

// A3 and B4 are written as A4 when the model has no large papers, or the policy forbids them.
bool LargePapersBarred(CApiPrinterData* printer, const uint8_t* settings) {
  const ModelCapabilityRecord* model = dm2pt::ModelOf(printer);
  return (model && !(modelrec::Value(model, modelrec::Model::FlagsB) & modelrec::ModelBit::LargePapers)) ||
         (ReadField(settings, SETTINGS_FIELD(PolicyFlags)) & SettingsBit::PaperForced);
}

}  // namespace

namespace dm2pt {

HRESULT WriteInputBin(const FeatureRequest& request, IXMLDOMElement** option) {
  bool privateName = false;
  const uint8_t position = InputBinKeywordIndex(static_cast<uint16_t>(request.devmode->dmDefaultSource), 0,
                                                &privateName, ModelOf(request.printer));
  return FindOption(request, NamespaceFor(privateName), kInputBinOptions[position], option);
}

HRESULT WriteMediaType(const FeatureRequest& request, IXMLDOMElement** option) {
  bool privateName = false;
  const uint8_t position = MediaTypeKeywordIndex(request.devmode->dmMediaType, &privateName, ModelOf(request.printer),
                                                 request.printer ? request.printer->GetSetupData() : nullptr);
  return FindOption(request, NamespaceFor(privateName), kMediaTypeOptions[position], option);
}

HRESULT WriteOrientation(const FeatureRequest& request, IXMLDOMElement** option) {
  const uint8_t* settings = SettingsOf(request.devmode);
  const bool rotated = settings && (ReadField(settings, SETTINGS_FIELD(SettingFlags)) & SettingsBit::Rotated);
  const WCHAR* name = u"Portrait";
  if (request.devmode->dmOrientation == DMORIENT_PORTRAIT && rotated) name = u"ReversePortrait";
  else if (request.devmode->dmOrientation == DMORIENT_LANDSCAPE) name = rotated ? u"ReverseLandscape" : u"Landscape";
  return FindOption(request, kKeywordsNamespace, name, option);
}

void ApplyUniversalDefaultPaper(CApiPrinterData* printer, uint8_t* settings) {
  if (!printer || !settings || !IsUniversalDriverName(printer) ||
      ReadField(settings, SETTINGS_FIELD(UniversalPaperCode)) != 999)
    return;
  const uint16_t code = IsLetterLanguage(UserLanguage()) ? 380 : 385;
  settingsmodel::SetUniversalPaperCode(settings, code);
  settingsmodel::SetPrintSize(settings, 0);
  const int papers = printer->CountCapabilities(modelrec::kCatPaper);
  for (int i = 0; i < papers; ++i) {
    const ModelCapabilityRecord* paper = printer->FindCapability(modelrec::kCatPaper, static_cast<uint16_t>(i));
    if (paper && modelrec::Value(paper, modelrec::Paper::StringId) == code)
      settingsmodel::SetPrintSize(settings, static_cast<uint16_t>(i));  // the last match wins
  }
}

HRESULT WritePageMediaSize(const FeatureRequest& request, IXMLDOMElement** option) {
  uint8_t* settings = SettingsOf(request.devmode);
  if (!settings || !request.printer) return S_FALSE;
  ApplyUniversalDefaultPaper(request.printer, settings);
  const uint32_t index = ReadField(settings, SETTINGS_FIELD(PrintSizeIndex));
  const int count = request.printer->CountCapabilities(modelrec::kCatPaper);
  const uint32_t papers = count > 0 ? static_cast<uint32_t>(count) : 0;
  const LANGID language = UserLanguage();
  const short paperSize = request.devmode->dmPaperSize;

  HRESULT hr = S_FALSE;
  if (paperSize == DMPAPER_USER) {
    hr = FindOption(request, kKeywordsNamespace, u"CustomMediaSize", option);
  } else if (index >= papers) {
    // The custom papers after the model's own: CustomPaper000, CustomPaper001, ...
    char narrow[24];
    std::snprintf(narrow, sizeof narrow, "CustomPaper%.3X", index - papers);
    WCHAR name[24];
    size_t i = 0;
    for (; narrow[i]; ++i) name[i] = static_cast<WCHAR>(narrow[i]);
    name[i] = 0;
    hr = FindOption(request, kPrivateNamespace, name, option);
  } else {
    const ModelCapabilityRecord* paper = request.printer->FindCapability(modelrec::kCatPaper, static_cast<uint16_t>(index));
    if (!paper) return S_FALSE;
    bool privateName = false;
    const uint8_t position = MediaSizeKeywordIndex(modelrec::Value(paper, modelrec::Paper::Code), &privateName, language);
    const WCHAR* ns = NamespaceFor(privateName);
    const WCHAR* name = kMediaSizeOptions[position];
    if (LargePapersBarred(request.printer, settings) && IsLargePaper(paperSize) &&
        (ReadField(settings, SETTINGS_FIELD(PrintSizeFlags)) & SettingsBit::PrintSizeIsPaper)) {
      ns = kKeywordsNamespace;
      name = u"ISOA4";
    }
    hr = FindOption(request, ns, name, option);
  }
  if (hr != S_FALSE) return hr;
  // A size the capabilities do not offer: the language's everyday paper.
  return FindOption(request, kKeywordsNamespace, IsLetterLanguage(language) ? u"NorthAmericaLetter" : u"ISOA4", option);
}

HRESULT WriteResolution(const FeatureRequest& request, IXMLDOMElement** option) {
  const uint8_t* settings = SettingsOf(request.devmode);
  if (!settings) return S_FALSE;
  const uint32_t dpi = ReadField(settings, SETTINGS_FIELD(ResolutionX));
  if (dpi == 600) {
    const bool fast = ReadField(settings, SETTINGS_FIELD(ResolutionFlags)) & SettingsBit::ResolutionFine;
    const HRESULT hr = FindOption(request, kPrivateNamespace, fast ? u"Resolution1200Fast" : u"Resolution600", option);
    if (hr != S_FALSE) return hr;
  }
  *option = nullptr;
  const HRESULT hr = request.capabilities.FindOptionByScoredValue(request.feature, kKeywordsNamespace, u"ResolutionX",
                                                                  static_cast<uint16_t>(dpi), option);
  return hr == S_OK && *option ? S_OK : (FAILED(hr) ? hr : S_FALSE);
}

HRESULT WriteScaling(const FeatureRequest& request, IXMLDOMElement** option) {
  *option = nullptr;
  const DEVMODEW* dm = request.devmode;
  if (!(dm->dmFields & DM_SCALE)) return S_OK;  // no scale: nothing is written
  const uint8_t* settings = SettingsOf(request.devmode);
  const WCHAR* name = u"None";
  if (settings) {
    const uint16_t zoom = ReadField(settings, SETTINGS_FIELD(ScalingPercent));
    const bool sameSize = ReadField(settings, SETTINGS_FIELD(PrintSizeFlags)) & SettingsBit::PrintSizeIsPaper;
    if (zoom != 100) name = u"Custom";
    else if (dm->dmScale != 100) name = u"CustomSquare";
    else if (!sameSize) name = u"FitApplicationMediaSizeToPageMediaSize";
    else if (LargePapersBarred(request.printer, settings) && IsLargePaper(dm->dmPaperSize))
      name = u"FitApplicationMediaSizeToPageMediaSize";
  }
  return FindOption(request, kKeywordsNamespace, name, option);
}

HRESULT WriteOutputBin(const FeatureRequest& request, IXMLDOMElement** option) {
  *option = nullptr;
  const uint8_t* settings = SettingsOf(request.devmode);
  if (!settings || !request.printer) return S_FALSE;
  const ModelCapabilityRecord* bin =
      request.printer->FindCapability(modelrec::kCatOutputBin, ReadField(settings, SETTINGS_FIELD(OutputBin)));
  if (!bin) return S_OK;
  const uint16_t code = modelrec::Value(bin, modelrec::OutputBin::Value);
  HRESULT hr = request.capabilities.FindOptionByScoredValue(request.feature, kPrivateNamespace, u"BinValue", code, option);
  if (hr == S_OK && *option) return S_OK;
  if (*option) (*option)->Release();
  *option = nullptr;
  if (FAILED(hr)) return hr;
  const uint32_t tray = ReadField(settings, SETTINGS_FIELD(MailBox)) & SettingsBit::MailboxNumberMask;
  bool privateName = true;
  const uint8_t position =
      OutputBinKeywordIndex(code, nullptr, &privateName, code == 61 || code == 62 ? &tray : nullptr);
  return FindOption(request, NamespaceFor(privateName), kOutputBinOptions[position], option);
}

}  // namespace dm2pt
