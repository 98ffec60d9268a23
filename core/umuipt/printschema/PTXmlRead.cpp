// The print-schema element handler: reading names and values, parameter ranges and the
// element kinds.
#include <charconv>
#include <cmath>
#include <string>

#include "XmlText.h"
#include "printschema/PTXmlHandler.h"
#include "printschema/PrintSchemaKeywords.h"

using namespace printschema;

double ReadDecimal(const WCHAR* text) {
  if (!text) return 0;
  std::string narrow;
  for (const WCHAR* c = text; *c && *c < 0x80 && narrow.size() < kNumberTextChars; ++c) narrow += static_cast<char>(*c);
  size_t at = narrow.find_first_not_of(" \t\n\v\f\r");
  if (at == std::string::npos) return 0;
  bool negative = false;
  if (narrow[at] == '+' || narrow[at] == '-') {
    negative = narrow[at] == '-';
    ++at;
  }
  double value = 0;
  const auto [end, error] = std::from_chars(narrow.data() + at, narrow.data() + narrow.size(), value);
  if (error != std::errc() && error != std::errc::result_out_of_range) return 0;
  (void)end;
  return negative ? -value : value;
}

HRESULT QvPTXMLHandler::GetNameAttribute(IXMLDOMElement* element, BSTR* nameNamespace, BSTR* nameLocal,
                                         const WCHAR* attributeName) {
  if (!element || !nameNamespace || !nameLocal) return E_INVALIDARG;
  *nameNamespace = nullptr;
  *nameLocal = nullptr;
  if (!attributeName) return E_INVALIDARG;
  VARIANT value;
  VariantInit(&value);
  BSTR name = SysAllocString(attributeName);
  HRESULT hr = name ? element->getAttribute(name, &value) : E_OUTOFMEMORY;
  SysFreeString(name);
  if (hr != S_OK || value.vt != VT_BSTR) {
    VariantClear(&value);
    return FAILED(hr) ? hr : S_FALSE;
  }
  hr = ResolvePrefix(element, value.bstrVal, nameNamespace);
  if (SUCCEEDED(hr)) hr = GetLocalPart(value.bstrVal, nameLocal);
  VariantClear(&value);
  if (hr != S_OK) {
    SysFreeString(*nameNamespace);
    SysFreeString(*nameLocal);
    *nameNamespace = nullptr;
    *nameLocal = nullptr;
  }
  return hr;
}

HRESULT QvPTXMLHandler::GetValueText(IXMLDOMNode* element, WCHAR* buffer, size_t capacity) {
  if (buffer && capacity) buffer[0] = 0;
  if (!element) return S_FALSE;
  if (!buffer || !capacity) return E_INVALIDARG;
  IXMLDOMElement* value = nullptr;
  HRESULT hr = GetValueElement(element, &value);
  if (hr != S_OK || !value) return hr;  // S_OK without value: the element has no child at all
  BSTR text = nullptr;
  hr = value->get_text(&text);
  value->Release();
  if (hr == S_OK) CopyBstr(&text, buffer, capacity);
  SysFreeString(text);
  return hr;
}

HRESULT QvPTXMLHandler::GetDefaultValueText(IXMLDOMNode* element, WCHAR* buffer, size_t capacity) {
  if (buffer && capacity) buffer[0] = 0;
  IXMLDOMElement* property = nullptr;
  HRESULT hr = FindProperty(element, kFrameworkNamespace, u"DefaultValue", &property);
  if (hr != S_OK || !property) return hr;
  hr = GetValueText(property, buffer, capacity);
  property->Release();
  return hr;
}

HRESULT QvPTXMLHandler::ReadPropertyNumber(IXMLDOMNode* definition, const WCHAR* name, uint32_t* number) {
  if (!number) return S_FALSE;
  *number = 0;
  IXMLDOMElement* property = nullptr;
  HRESULT hr = FindProperty(definition, kFrameworkNamespace, name, &property);
  if (hr != S_OK || !property) return hr;
  WCHAR text[kNumberTextChars];
  hr = GetValueText(property, text, kNumberTextChars);
  property->Release();
  if (hr != S_OK) return hr;
  const double value = std::trunc(ReadDecimal(text));
  // Truncated toward zero to 64 bits; the low 32 bits are the answer.
  const int64_t whole = std::fabs(value) < 9.2e18 ? static_cast<int64_t>(value) : 0;
  *number = static_cast<uint32_t>(static_cast<uint64_t>(whole));
  return S_OK;
}

HRESULT QvPTXMLHandler::GetMaxValue(IXMLDOMNode* definition, uint32_t* number) {
  return ReadPropertyNumber(definition, u"MaxValue", number);
}

HRESULT QvPTXMLHandler::GetMinValue(IXMLDOMNode* definition, uint32_t* number) {
  return ReadPropertyNumber(definition, u"MinValue", number);
}

HRESULT QvPTXMLHandler::GetMaxLength(IXMLDOMNode* definition, uint32_t* number) {
  if (!number) return S_FALSE;
  if (ReadPropertyNumber(definition, u"MaxLength", number) == S_OK) return S_OK;
  *number = 0;
  IXMLDOMElement* property = nullptr;
  HRESULT hr = FindProperty(definition, kFrameworkNamespace, u"MaxValue", &property);
  if (hr != S_OK || !property) return hr;
  WCHAR text[kNumberTextChars];
  hr = GetValueText(property, text, kNumberTextChars);
  property->Release();
  if (hr == S_OK) *number = static_cast<uint32_t>(std::u16string_view(text).size());
  return hr;
}

HRESULT QvPTXMLHandler::ClampToParameterRange(const WCHAR* nameNamespace, const WCHAR* nameLocal, uint32_t* number) {
  if (!number) return S_FALSE;
  IXMLDOMElement* definition = nullptr;
  HRESULT hr = FindParameterDef(m_pRoot, nameNamespace, nameLocal, &definition);
  if (hr != S_OK || !definition) return hr == S_OK ? S_FALSE : hr;
  uint32_t minimum = 0, maximum = 0;
  if (GetMinValue(definition, &minimum) != S_OK) minimum = 0;  // no minimum: nothing below is refused
  hr = GetMaxValue(definition, &maximum);
  definition->Release();
  if (hr != S_OK) return hr;
  if (*number > maximum) *number = maximum;
  else if (*number < minimum) *number = minimum;
  return S_OK;
}

QvPTXMLHandler::ElementKind QvPTXMLHandler::GetElementKind(BSTR localName) {
  static constexpr struct {
    const WCHAR* name;
    ElementKind kind;
  } kKinds[] = {{u"Feature", kFeature},
                {u"Option", kOption},
                {u"ParameterDef", kParameterDef},
                {u"ParameterInit", kParameterInit},
                {u"ParameterRef", kParameterRef},
                {u"PrintCapabilities", kPrintCapabilities},
                {u"PrintTicket", kPrintTicket},
                {u"Property", kProperty},
                {u"ScoredProperty", kScoredProperty},
                {u"Value", kValue}};
  constexpr size_t kNameChars = 260;
  WCHAR name[kNameChars];
  CopyBstr(&localName, name, kNameChars);
  for (const auto& entry : kKinds)
    if (std::u16string_view(name) == entry.name) return entry.kind;
  return kNoKind;
}

HRESULT QvPTXMLHandler::CheckChildKind(int parentKind, int childKind) {
  // Bit k of a parent's mask: a child of kind k may stand under it.
  static constexpr uint16_t kAllowed[] = {
      0,                                                                   // none
      (1u << kFeature) | (1u << kOption) | (1u << kProperty),              // Feature
      (1u << kProperty) | (1u << kScoredProperty),                         // Option
      (1u << kProperty),                                                   // ParameterDef
      (1u << kValue),                                                      // ParameterInit
      (1u << kNoKind),                                                     // ParameterRef
      (1u << kFeature) | (1u << kParameterDef) | (1u << kProperty),        // PrintCapabilities
      (1u << kFeature) | (1u << kParameterInit) | (1u << kProperty),       // PrintTicket
      (1u << kProperty) | (1u << kValue),                                  // Property
      (1u << kParameterRef) | (1u << kProperty) | (1u << kScoredProperty) | (1u << kValue),  // ScoredProperty
      (1u << kNoKind),                                                     // Value
  };
  if (parentKind < 0 || parentKind > kValue || childKind < 0 || childKind > kValue) return S_FALSE;
  return (kAllowed[parentKind] >> childKind) & 1u ? S_OK : S_FALSE;
}
