// The parameter dispatch of the DEVMODE-to-PrintTicket converter: one psf:ParameterDef of the
// capabilities to its writer, once per conversion, and the default value of an
// unconditionally mandatory definition no writer claims. Also the small lookups the writers
// share.
#include <cstdio>
#include <iterator>
#include <string_view>

#include "DevModeToTicketWriters.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printschema/DevModeToTicket.h"
#include "printschema/PTPCSupport.h"
#include "printschema/PrintSchemaKeywords.h"
#include "win/devmode.h"

using namespace printschema;
using dm2pt::kKeywordParameterMarks;
using dm2pt::kNameChars;
using dm2pt::kPrivateParameterMarks;

namespace {

// Property texts of a definition are read into this many characters.
constexpr size_t kValueChars = 32;

// JobCopiesAllDocuments: the DEVMODE's copies, always.
HRESULT WriteCopies(const dm2pt::ParameterRequest& request) {
  char16_t text[16];
  char narrow[16];
  std::snprintf(narrow, sizeof narrow, "%d", static_cast<int>(request.devmode->dmCopies));
  size_t i = 0;
  for (; narrow[i]; ++i) text[i] = static_cast<char16_t>(narrow[i]);
  text[i] = 0;
  return request.ticket.SetParameterInit(kKeywordsNamespace, u"JobCopiesAllDocuments", kXmlSchemaNamespace, u"integer",
                                         text);
}

std::u16string_view View(const WCHAR* text) { return text ? std::u16string_view(text) : std::u16string_view(); }

// The value text of the definition's framework property of that name: S_OK with it, S_FALSE
// when the property is missing.
HRESULT PropertyText(QvPTXMLHandler& capabilities, IXMLDOMElement* definition, const WCHAR* name, WCHAR* text) {
  text[0] = 0;
  IXMLDOMElement* property = nullptr;
  HRESULT hr = capabilities.FindProperty(definition, kFrameworkNamespace, name, &property);
  if (hr != S_OK || !property) return S_FALSE;
  hr = capabilities.GetValueText(property, text, kValueChars);
  property->Release();
  return hr;
}

}  // namespace

namespace dm2pt {

// The chromaticities and gamma (28-34), the RGB levels (36-38) and the HSL values (39-48) of
// kPrivateParameters, one writer each over the shared ones.
static ParameterWriter ColourParameterWriter(uint32_t position) {
  static constexpr ParameterWriter kChromaticities[] = {
      [](const ParameterRequest& r) { return WriteChromaticity(r, 0); },
      [](const ParameterRequest& r) { return WriteChromaticity(r, 1); },
      [](const ParameterRequest& r) { return WriteChromaticity(r, 2); },
      [](const ParameterRequest& r) { return WriteChromaticity(r, 3); },
      [](const ParameterRequest& r) { return WriteChromaticity(r, 4); },
      [](const ParameterRequest& r) { return WriteChromaticity(r, 5); },
      [](const ParameterRequest& r) { return WriteChromaticity(r, 6); }};
  static constexpr ParameterWriter kLevels[] = {[](const ParameterRequest& r) { return WriteRgbLevel(r, 0); },
                                                [](const ParameterRequest& r) { return WriteRgbLevel(r, 1); },
                                                [](const ParameterRequest& r) { return WriteRgbLevel(r, 2); }};
  static constexpr ParameterWriter kHsl[] = {
      [](const ParameterRequest& r) { return WriteHslValue(r, 0); }, [](const ParameterRequest& r) { return WriteHslValue(r, 1); },
      [](const ParameterRequest& r) { return WriteHslValue(r, 2); }, [](const ParameterRequest& r) { return WriteHslValue(r, 3); },
      [](const ParameterRequest& r) { return WriteHslValue(r, 4); }, [](const ParameterRequest& r) { return WriteHslValue(r, 5); },
      [](const ParameterRequest& r) { return WriteHslValue(r, 6); }, [](const ParameterRequest& r) { return WriteHslValue(r, 7); },
      [](const ParameterRequest& r) { return WriteHslValue(r, 8); }, [](const ParameterRequest& r) { return WriteHslValue(r, 9); }};
  if (position >= 28 && position <= 34) return kChromaticities[position - 28];
  if (position >= 36 && position <= 38) return kLevels[position - 36];
  if (position >= 39 && position <= 48) return kHsl[position - 39];
  return nullptr;
}

// By position in kKeywordParameters and kPrivateParameters; null: not written by this converter.
ParameterWriter KeywordParameterWriter(uint32_t position) {
  switch (position) {
    case 0: return WriteCopies;
    case 1: return WriteMediaSizeWidth;
    case 2: return WriteMediaSizeHeight;
    case 3: return WriteScalingOffsetWidth;
    case 4: return WriteScalingOffsetHeight;
    case 5: return WriteScalingScaleWidth;
    case 6: return WriteScalingScaleHeight;
    case 7: return WriteScalingScale;
    case 8: return WriteGutter;
    case 9: return WriteWatermarkOriginWidth;
    case 10: return WriteWatermarkOriginHeight;
    case 11: return WriteWatermarkTextColor;
    case 12: return WriteWatermarkFontSize;
    case 13: return WriteWatermarkText;
    case 14: return WriteWatermarkTransparency;
    case 15: return WriteWatermarkAngle;
    case 16: return WriteDocumentCoverBackSource;
    case 17: return WriteDocumentCoverFrontSource;
    case 18: return WriteJobCoverBackSource;
    case 19: return WriteJobCoverFrontSource;
    default: return nullptr;
  }
}

ParameterWriter PrivateParameterWriter(uint32_t position) {
  switch (position) {
    case 0: return WriteDevModeSnapshot;
    case 1: return WriteGutterY;
    case 2: return WriteStapleCount;
    case 3: return WritePosterOverlap;
    case 4: return WriteWatermarkFontName;
    case 5: return WriteWatermarkFontStyle;
    case 6: return WriteWatermarkTextCount;
    case 7: return WriteWatermarkTextCountSize;
    case 8: return WriteWatermarkPageRange;
    case 9: return WriteBindingSP;
    case 10: return WriteBindingSL;
    case 11: return WriteBindingLP;
    case 12: return WriteBindingLL;
    case 13: return WriteBookletBinding;
    case 14: return WriteBaseOrientation;
    case 15: return WriteScalingValue;
    case 16: return WriteScaleToFit;
    case 17: return WriteOutputColorMode;
    case 18: return WriteNoApplicationName;
    case 19: return WriteCustomJobName;
    case 20: return WriteOverwriteMode;
    case 21: return WritePageInsertMedia;
    case 22: return WritePageInsertPages;
    case 23: return WriteInterleavingMedia;
    case 24: return WriteNoSecret;
    case 25: return WriteUseAccessCode;
    case 26: return WritePrintBoxSelection;
    case 27: return WriteColorTemperature;
    case 35: return WriteColorAdjustmentId;
    case 49: return [](const ParameterRequest& r) { return WriteMonochromeValue(r, false); };
    case 50: return [](const ParameterRequest& r) { return WriteMonochromeValue(r, true); };
    case 51: return WriteAccountId;
    case 52: return WriteLoginId;
    case 53: return WriteNoSecret;
    case 54: return WriteBoxNumber;
    case 55: return WriteNoSecret;
    case 56: return WriteFoldSheetCount;
    case 57: return WriteTrappingLevel;
    case 58: return WriteDimPrintLevel;
    default: return ColourParameterWriter(position);
  }
}

namespace {
HRESULT WriteNarrowInit(const ParameterRequest& request, const WCHAR* ns, const WCHAR* name, const WCHAR* type,
                        const char* narrow) {
  WCHAR text[48];
  size_t i = 0;
  for (; narrow[i] && i + 1 < std::size(text); ++i) text[i] = static_cast<WCHAR>(narrow[i]);
  text[i] = 0;
  return request.ticket.SetParameterInit(ns, name, kXmlSchemaNamespace, type, text);
}
}  // namespace

HRESULT WriteIntegerInit(const ParameterRequest& request, const WCHAR* nameNamespace, const WCHAR* nameLocal,
                         long long value) {
  char narrow[32];
  std::snprintf(narrow, sizeof narrow, "%lld", value);
  return WriteNarrowInit(request, nameNamespace, nameLocal, u"integer", narrow);
}

HRESULT WriteDecimalInit(const ParameterRequest& request, const WCHAR* nameLocal, double value) {
  char narrow[48];
  std::snprintf(narrow, sizeof narrow, "%.2f", value);
  return WriteNarrowInit(request, kPrivateNamespace, nameLocal, u"decimal", narrow);
}

HRESULT WriteStringInit(const ParameterRequest& request, const WCHAR* nameNamespace, const WCHAR* nameLocal,
                        const WCHAR* text) {
  return request.ticket.SetParameterInit(nameNamespace, nameLocal, kXmlSchemaNamespace, u"string", text ? text : u"");
}

HRESULT FindOption(const FeatureRequest& request, const WCHAR* nameNamespace, const WCHAR* nameLocal,
                   IXMLDOMElement** option) {
  *option = nullptr;
  const HRESULT hr =
      request.capabilities.FindNamedChild(request.feature, kFrameworkNamespace, u"Option", nameNamespace, nameLocal, option);
  if (hr == S_OK && *option) return S_OK;
  if (*option) (*option)->Release();
  *option = nullptr;
  return FAILED(hr) ? hr : S_FALSE;
}

HRESULT FindSwitchOption(const FeatureRequest& request, const WCHAR* name, IXMLDOMElement** option) {
  const std::u16string_view n(name);
  const bool keyword = n == u"On" || n == u"Off" || n == u"None";
  return FindOption(request, keyword ? kKeywordsNamespace : kPrivateNamespace, name, option);
}

uint8_t* SettingsOf(DEVMODEW* devmode) {
  return reinterpret_cast<uint8_t*>(CPTPCSupport::FindDevModeRecord(devmode, kDriverSettingsId, kDriverSettingsSubId));
}

const ModelCapabilityRecord* ModelOf(CApiPrinterData* printer) {
  return printer ? printer->FindCapability(1, 0) : nullptr;
}

bool ModelFlagSet(CApiPrinterData* printer, FieldBit<uint32_t> bit) {
  const ModelCapabilityRecord* model = ModelOf(printer);
  return model && (modelrec::Value(model, bit.field) & bit);
}

bool IsUniversalDriverName(CApiPrinterData* printer) {
  const WCHAR* name = printer ? printer->GetDriverName() : nullptr;
  return name && View(name).find(u"Universal") != std::u16string_view::npos;
}

LANGID UserLanguage() { return CPTPCSupport::GetUILanguage(); }

bool IsLetterLanguage(LANGID language) { return language == 1033 || language == 4105 || language == 3084; }

}  // namespace dm2pt

HRESULT IQvDM2PT::WriteParameters(QvPTXMLHandler& ticket, QvPTXMLHandler& capabilities, IXMLDOMElement* definition,
                                  DEVMODEW* devmode) {
  if (!definition) return S_FALSE;
  if (!m_support) m_support.reset(new (std::nothrow) CPTPCSupport);
  BSTR nsText = nullptr;
  BSTR localText = nullptr;
  const HRESULT named = capabilities.GetNameAttribute(definition, &nsText, &localText);
  WCHAR nameNamespace[kNameChars];
  WCHAR nameLocal[kNameChars];
  QvXMLHandler::CopyBstr(&nsText, nameNamespace, kNameChars);
  QvXMLHandler::CopyBstr(&localText, nameLocal, kNameChars);
  SysFreeString(nsText);
  SysFreeString(localText);
  if (named != S_OK) return named;

  const std::u16string_view ns(nameNamespace);
  const KeywordList* list = nullptr;
  uint32_t firstMark = 0;
  dm2pt::ParameterWriter (*writerAt)(uint32_t) = nullptr;
  if (ns == kKeywordsNamespace) {
    list = &kKeywordParameters;
    firstMark = kKeywordParameterMarks;
    writerAt = dm2pt::KeywordParameterWriter;
  } else if (ns == kPrivateNamespace) {
    list = &kPrivateParameters;
    firstMark = kPrivateParameterMarks;
    writerAt = dm2pt::PrivateParameterWriter;
  } else {
    return S_OK;
  }
  const int32_t position = KeywordPosition(*list, nameLocal);
  if (position >= 0 && !m_marks.test(firstMark + static_cast<uint32_t>(position))) {
    if (dm2pt::ParameterWriter writer = writerAt(static_cast<uint32_t>(position))) {
      // The mark is set whatever the writer answers.
      m_marks.set(firstMark + static_cast<uint32_t>(position));
      if (!devmode) return S_FALSE;
      return writer(dm2pt::ParameterRequest{m_printer, ticket, capabilities, devmode, m_devmodeSize});
    }
  }
  return WriteDefaultParameter(ticket, capabilities, definition, nameNamespace, nameLocal);
}

HRESULT IQvDM2PT::WriteDefaultParameter(QvPTXMLHandler& ticket, QvPTXMLHandler& capabilities,
                                        IXMLDOMElement* definition, const WCHAR* nameNamespace,
                                        const WCHAR* nameLocal) {
  WCHAR mandatory[kValueChars];
  HRESULT hr = PropertyText(capabilities, definition, u"Mandatory", mandatory);
  if (hr != S_OK) return hr;
  // Only an unconditionally mandatory definition gets its default: "psk:Unconditional" in the
  // capabilities' own prefix for the keywords.
  WCHAR expected[kValueChars * 2] = {};
  BSTR prefix = nullptr;
  size_t n = 0;
  if (capabilities.GetPrefix(kKeywordsNamespace, &prefix) == S_OK && prefix) {
    for (size_t i = 0; prefix[i] && i < kValueChars - 1; ++i) expected[n++] = prefix[i];
    expected[n++] = u':';
  }
  SysFreeString(prefix);
  for (const char16_t* p = u"Unconditional"; *p; ++p) expected[n++] = *p;
  expected[n] = 0;
  if (View(mandatory) != View(expected)) return S_OK;
  WCHAR defaultValue[kValueChars];
  WCHAR dataType[kValueChars];
  if ((hr = PropertyText(capabilities, definition, u"DefaultValue", defaultValue)) != S_OK) return hr;
  if ((hr = PropertyText(capabilities, definition, u"DataType", dataType)) != S_OK) return hr;
  // The data type is a QName of the XML Schema namespace: its local part names the type.
  const std::u16string_view type(dataType);
  const size_t colon = type.find(u':');
  const WCHAR* typeLocal = colon == std::u16string_view::npos ? dataType : dataType + colon + 1;
  return ticket.SetParameterInit(nameNamespace, nameLocal, kXmlSchemaNamespace, typeLocal, defaultValue);
}
