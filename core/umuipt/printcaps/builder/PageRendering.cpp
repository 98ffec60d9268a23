// The page-rendering features: the resolutions of the printer language in use, orientations,
// colour modes, TrueType handling, pattern scaling, colour trapping and the square free-scaling
// option of the base file's PageScaling.
#include <cstdio>
#include <string>

#include "WriterText.h"
#include "printcaps/PrintCapabilities.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "printschema/PrintSchemaKeywords.h"

using printschema::kFrameworkNamespace;
using printschema::kKeywordsNamespace;
using printschema::kPrivateNamespace;
using printschema::kXmlSchemaNamespace;
namespace mb = modelrec::ModelBit;
using printcaps::Number;

namespace {

struct ResolutionCode {
  const char16_t* option;
  const char16_t* dpi;
  uint32_t stringId;
  bool strip;
};
// Resolution codes 0-3 of the default-resolution record; any other code is kOtherResolution.
constexpr ResolutionCode kResolutionCodes[] = {
    {u"Resolution1200Fine", u"1200", 31, true},
    {u"Resolution1200Fast", u"600", 34, true},
    {u"Resolution600", u"600", 43, false},
    {u"Resolution300", u"300", 44, false},
};
constexpr ResolutionCode kOtherResolution = {u"Resolution600", u"600", 1912, false};
constexpr uint16_t kCode1200 = 0;
constexpr uint16_t kCodeFast = 1;
constexpr uint16_t kCode600 = 2;
constexpr uint16_t kCode300 = 3;
constexpr uint16_t kNoCode = 0xFFFF;

// The code of an entry. Model files may also list the resolutions by their dots per inch;
// those three values are taken as the codes of the same resolution.
uint16_t CodeOf(uint16_t value) {
  if (value <= kCode300) return value;
  switch (value) {
    case 1200: return kCode1200;
    case 600: return kCode600;
    case 300: return kCode300;
    default: return kNoCode;
  }
}

// The qualitative value of the code at entry position of the record.
const char16_t* Qualitative(uint16_t code, size_t position, uint8_t language) {
  if (code == kNoCode) return u"Other";
  if (code == kCode300) return u"Draft";
  if (code == kCodeFast) return position == 0 ? u"High" : u"Normal";
  if (code == kCode600)
    return position == 0 || language == PdlLanguage::Pcl || language == PdlLanguage::Pcl5e ? u"High" : u"Normal";
  return u"High";
}

// Display names of the features and options.
constexpr uint32_t kResolutionName = 39;
constexpr uint32_t kOrientationName = 6110;
constexpr uint32_t kPortraitName = 6111;
constexpr uint32_t kLandscapeName = 6112;
constexpr uint32_t kReverseName = 6113;
constexpr uint32_t kOutputColorName = 6411;
constexpr uint32_t kMonochromeName = 6427;
constexpr uint32_t kColorName = 6410;
constexpr uint32_t kTrueTypeName = 805;
constexpr uint32_t kOutlineFontName = 102;
constexpr uint32_t kRasterFontName = 101;
constexpr uint32_t kNativeTrueTypeName = 1550;
constexpr uint32_t kPatternScalingName = 4256;
constexpr uint32_t kColorTrappingName = 6424;
constexpr uint32_t kCustomSquareName = 4316;

}  // namespace

HRESULT IQvPrintCapabilities::WritePageResolution(QvPTXMLHandler* document, CApiPrinterData* printerData) {
  const uint8_t* record = LanguageResolutionRecord();
  if (m_nResolutionCount <= 0 || !record) return S_OK;
  IXMLDOMElement* feature = nullptr;
  HRESULT hr = ReplaceFeature(document, kKeywordsNamespace, u"PageResolution", &feature);
  if (hr == S_OK) hr = NameFeature(document, printerData, feature, kResolutionName, true);
  if (hr != S_OK) return FinishFeature(document, feature, hr);
  const SetupData* setup = printerData->GetSetupData();
  const uint8_t language = setup ? ReadField(setup, SetupField::PdlId) : PdlLanguage::None;
  const size_t count = m_nResolutionCount < static_cast<int>(modelrec::DefaultResolution::kMaxValues)
                           ? static_cast<size_t>(m_nResolutionCount)
                           : modelrec::DefaultResolution::kMaxValues;
  for (size_t i = 0; i < count; ++i) {
    const uint16_t code = CodeOf(ReadField(record, FieldElement(modelrec::DefaultResolution::Values, i)));
    const ResolutionCode& entry = code == kNoCode ? kOtherResolution : kResolutionCodes[code];
    IXMLDOMElement* option = nullptr;
    hr = AddOption(document, printerData, feature, kPrivateNamespace, entry.option, kConstraintNone, entry.stringId,
                   entry.strip, &option);
    if (hr == S_OK) {
      hr = document->AddScoredPropertyValue(option, kKeywordsNamespace, u"ResolutionX", kXmlSchemaNamespace,
                                            u"integer", entry.dpi);
      hr = document->AddScoredPropertyValue(option, kKeywordsNamespace, u"ResolutionY", kXmlSchemaNamespace,
                                            u"integer", entry.dpi);
      hr = document->AddScoredPropertyValue(option, kKeywordsNamespace, u"QualitativeResolution",
                                            kXmlSchemaNamespace, u"string", Qualitative(code, i, language));
    }
    if (option) option->Release();
  }
  return FinishFeature(document, feature, hr);
}

HRESULT IQvPrintCapabilities::WritePageOrientation(QvPTXMLHandler* document, CApiPrinterData* printerData) {
  IXMLDOMElement* feature = nullptr;
  HRESULT hr = ReplaceFeature(document, kKeywordsNamespace, u"PageOrientation", &feature);
  if (hr == S_OK) hr = NameFeature(document, printerData, feature, kOrientationName, true);
  if (hr != S_OK || !printerData->GetModelInfo()) return FinishFeature(document, feature, hr);
  WCHAR reverse[kTextChars];
  LoadText(printerData, kReverseName, true, reverse);
  struct Orientation {
    const char16_t* option;
    uint32_t stringId;
    bool reversed;
  };
  const Orientation orientations[] = {
      {u"Landscape", kLandscapeName, false},
      {u"Portrait", kPortraitName, false},
      {u"ReverseLandscape", kLandscapeName, true},
      {u"ReversePortrait", kPortraitName, true},
  };
  for (const Orientation& o : orientations) {
    WCHAR text[kTextChars];
    LoadText(printerData, o.stringId, true, text);
    std::u16string label = o.reversed ? std::u16string(reverse) + text : std::u16string(text);
    if (label.size() >= kTextChars) label.resize(kTextChars - 1);
    IXMLDOMElement* option = nullptr;
    hr = document->CreateOption(feature, kKeywordsNamespace, o.option, &option);
    if (option) {
      if (hr == S_OK) hr = SetConstrained(document, option, kConstraintNone);
      if (hr == S_OK) hr = SetDisplayText(document, option, label.c_str());
      option->Release();
    }
  }
  return FinishFeature(document, feature, hr);
}

HRESULT IQvPrintCapabilities::WritePageOutputColor(QvPTXMLHandler* document, CApiPrinterData* printerData) {
  IXMLDOMElement* feature = nullptr;
  HRESULT hr = ReplaceFeature(document, kKeywordsNamespace, u"PageOutputColor", &feature);
  if (hr == S_OK) hr = NameFeature(document, printerData, feature, kOutputColorName, true);
  const ModelRecord* model = printerData->GetModelInfo();
  if (hr != S_OK || !model) return FinishFeature(document, feature, hr);
  hr = AddOption(document, printerData, feature, kKeywordsNamespace, u"Monochrome", kConstraintNone, kMonochromeName,
                 true, nullptr);
  bool referenced = false;
  if (modelrec::Value(model, mb::ColourDevice.field) & mb::ColourDevice.mask) {
    IXMLDOMElement* option = nullptr;
    hr = document->CreateOption(feature, kKeywordsNamespace, u"Color", &option);
    if (option) {
      if (hr == S_OK) hr = SetConstrained(document, option, kConstraintNone);
      if (hr == S_OK) {
        // The reference follows the constrained level whatever the display name gives.
        (void)SetDisplayName(document, printerData, option, kColorName, true);
        hr = document->AddScoredPropertyRef(option, kPrivateNamespace, u"ColorMode", u"PageOutputColorMode");
        referenced = hr == S_OK;
      }
      option->Release();
    }
  }
  if (hr == S_OK && referenced)
    hr = document->CreateParameterDef(nullptr, kPrivateNamespace, u"PageOutputColorMode", u"string", u"CMYK", nullptr,
                                      nullptr, nullptr, u"32", u"1", u"Conditional", u"characters");
  return FinishFeature(document, feature, hr);
}

HRESULT IQvPrintCapabilities::WritePageTrueTypeFontMode(QvPTXMLHandler* document, CApiPrinterData* printerData) {
  IXMLDOMElement* feature = nullptr;
  HRESULT hr = ReplaceFeature(document, kKeywordsNamespace, u"PageTrueTypeFontMode", &feature);
  if (hr == S_OK) hr = NameFeature(document, printerData, feature, kTrueTypeName, true);
  if (hr != S_OK || !printerData->GetModelInfo()) return FinishFeature(document, feature, hr);
  const std::pair<const char16_t*, uint32_t> options[] = {
      {u"DownloadAsOutlineFont", kOutlineFontName},
      {u"DownloadAsRasterFont", kRasterFontName},
      {u"DownloadAsNativeTrueTypeFont", kNativeTrueTypeName},
  };
  for (const auto& [name, stringId] : options)
    hr = AddOption(document, printerData, feature, kKeywordsNamespace, name, kConstraintNone, stringId, true, nullptr);
  return FinishFeature(document, feature, hr);
}

HRESULT IQvPrintCapabilities::WritePagePatternScaling(QvPTXMLHandler* document, CApiPrinterData* printerData) {
  if (!printerData->GetModelInfo()) return S_OK;
  IXMLDOMElement* feature = nullptr;
  HRESULT hr = ReplaceFeature(document, kPrivateNamespace, u"PagePatternScaling", &feature);
  if (hr == S_OK) hr = NameFeature(document, printerData, feature, kPatternScalingName, true);
  if (hr != S_OK) return FinishFeature(document, feature, hr);
  const std::pair<const char16_t*, uint32_t> options[] = {
      {u"Auto", 4260}, {u"Coarse", 4257}, {u"Medium", 4258}, {u"Fine", 4259}};
  for (const auto& [name, stringId] : options)
    hr = AddOption(document, printerData, feature, kPrivateNamespace, name, kConstraintNone, stringId, true, nullptr);
  return FinishFeature(document, feature, hr);
}

HRESULT IQvPrintCapabilities::WritePageColorTrapping(QvPTXMLHandler* document, CApiPrinterData* printerData) {
  const ModelRecord* model = printerData->GetModelInfo();
  if (!model || !(modelrec::Value(model, mb::Trapping.field) & mb::Trapping.mask)) return S_OK;
  IXMLDOMElement* feature = nullptr;
  HRESULT hr = ReplaceFeature(document, kPrivateNamespace, u"PageColorTrapping", &feature);
  if (hr == S_OK) hr = NameFeature(document, printerData, feature, kColorTrappingName, true);
  if (hr != S_OK) return FinishFeature(document, feature, hr);
  hr = AddOnOffOptions(document, printerData, feature);
  IXMLDOMElement* on = nullptr;
  const HRESULT found =
      document->FindNamedChild(feature, kFrameworkNamespace, u"Option", kKeywordsNamespace, u"On", &on);
  if (found == S_OK && on) {
    hr = document->AddScoredPropertyRef(on, kPrivateNamespace, u"ColorTrappingLevel", u"PageColorTrappingLevel");
    on->Release();
  } else {
    hr = found == S_OK ? S_FALSE : found;
  }
  if (hr == S_OK)
    hr = document->CreateParameterDef(nullptr, kPrivateNamespace, u"PageColorTrappingLevel", u"integer",
                                      Number(modelrec::Value(model, modelrec::Model::TrappingValue)).c_str(), u"4",
                                      u"1", u"1", nullptr, nullptr, u"Conditional", u"level");
  return FinishFeature(document, feature, hr);
}

HRESULT IQvPrintCapabilities::WritePageScaling(QvPTXMLHandler* document, CApiPrinterData* printerData) {
  IXMLDOMElement* feature = nullptr;
  HRESULT hr = document->FindFeature(nullptr, kKeywordsNamespace, u"PageScaling", &feature);
  if (hr != S_OK || !feature) return hr == S_OK ? S_FALSE : hr;
  IXMLDOMElement* option = nullptr;
  hr = document->CreateOption(feature, kKeywordsNamespace, u"CustomSquare", &option);
  if (option) {
    if (hr == S_OK) hr = SetConstrained(document, option, kConstraintNone);
    if (hr == S_OK) hr = SetDisplayName(document, printerData, option, kCustomSquareName, true);
    const std::pair<const char16_t*, const char16_t*> references[] = {
        {u"OffsetWidth", u"PageScalingOffsetWidth"},
        {u"OffsetHeight", u"PageScalingOffsetHeight"},
        {u"Scale", u"PageScalingScale"},
    };
    for (const auto& [name, parameter] : references)
      hr = document->AddScoredPropertyRef(option, kKeywordsNamespace, name, parameter);
    option->Release();
  }
  if (hr == S_OK)
    hr = document->CreateParameterDef(nullptr, kKeywordsNamespace, u"PageScalingScale", u"integer", u"100", u"500",
                                      u"20", u"1", nullptr, nullptr, u"Conditional", u"microns");
  // The base file's feature stays whatever happened.
  feature->Release();
  return hr;
}
