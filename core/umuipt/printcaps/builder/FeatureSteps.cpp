// The steps every feature writer takes: the feature replaced, its selection type and display
// name, options with their constrained level and display name, the feature removed again when
// the writer's last step failed; and the display texts without their keyboard mnemonic.
#include <string_view>

#include "printcaps/PrintCapabilities.h"
#include "printerdata/ApiPrinterData.h"
#include "printschema/PrintSchemaKeywords.h"

using printschema::kFrameworkNamespace;
using printschema::kKeywordsNamespace;
using printschema::kXmlSchemaNamespace;

namespace {

// The keyword of each constrained level, by level.
constexpr const char16_t* kLevelKeywords[] = {u"None", u"PrintTicketSettings", u"AdminSettings", u"DeviceSettings"};

// The languages whose labels carry the mnemonic as a bracketed suffix "(&X)", by the low
// byte of the language id.
bool BracketsMnemonic(LANGID language) {
  // Only the low byte counts, so the sublanguage does not matter: 0x0411 gives 0x11 and is listed,
  // 0x0409 gives 0x09 and falls to the default.
  switch (language & 0xFF) {
    case 0x01: case 0x0D: case 0x11: case 0x12: case 0x1E: case 0x29: case 0xC0: case 0xC1:
      return true;
    default:
      return false;
  }
}

}  // namespace

// The rule follows the current UI language, not the text itself, so the text should be in that
// language.
void IQvPrintCapabilities::StripMnemonic(WCHAR* text) { StripMnemonicFor(text, CPTPCSupport::GetUILanguage()); }

// Works in place and only ever shortens the text, so the buffer needs no spare room, but it must
// be terminated. With a bracketing language "Staple (&S)" has from 7, count 4 and tail 0 and
// becomes "Staple " with its blank kept; with another language "&Staple" becomes "Staple".
void IQvPrintCapabilities::StripMnemonicFor(WCHAR* text, LANGID language) {
  if (!text) return;
  std::u16string_view view(text);
  // A longer text is cut to kTextChars - 1 characters, but the cut reaches the buffer only when a
  // mnemonic is found, since the early returns below write nothing.
  if (view.size() >= kTextChars) view = view.substr(0, kTextChars - 1);
  size_t from;
  size_t count;
  if (BracketsMnemonic(language)) {
    from = view.find(u"(&");
    if (from == std::u16string_view::npos) return;
    // The bracket, the ampersand, the letter and the closing bracket, or what is left.
    count = view.size() - from < 4 ? view.size() - from : 4;
  } else {
    // A doubled ampersand stands for a literal one. One anywhere leaves the whole text as it is,
    // because the search below would take its first half for a mnemonic.
    if (view.find(u"&&") != std::u16string_view::npos) return;
    from = view.find(u'&');
    if (from == std::u16string_view::npos) return;
    count = 1;
  }
  const size_t tail = view.size() - from - count;
  // Source and target overlap, which move allows and copy does not. The tail excludes the
  // terminator, so it is written separately: "&Off" has tail 3, and the zero goes to index 3.
  std::char_traits<char16_t>::move(text + from, text + from + count, tail);
  text[from + tail] = 0;
}

// The buffer must hold kTextChars characters. It starts out empty, so without printer data the
// result is an empty text rather than stale memory.
void IQvPrintCapabilities::LoadText(CApiPrinterData* printerData, uint32_t stringId, bool strip, WCHAR* text) {
  text[0] = 0;
  if (printerData) (void)printerData->LoadString(stringId, text, kTextChars, nullptr, false);
  // Stripping scans for the terminator, so one must be in place before it, whatever the load
  // wrote.
  text[kTextChars - 1] = 0;
  if (strip) StripMnemonic(text);
}

// A missing keyword or feature counts as nothing to do and is tested before the document, so it
// gives S_OK even when the document is null.
HRESULT IQvPrintCapabilities::SetSelectionType(QvPTXMLHandler* document, IXMLDOMElement* feature, const WCHAR* keyword) {
  if (!keyword || !*keyword || !feature) return S_OK;
  if (!document) return E_INVALIDARG;
  BSTR prefix = nullptr;
  std::u16string text;
  // The value is a qualified name, so its prefix has to be the one this document binds to the
  // keywords namespace; the usual prefix serves only when the document yields none.
  if (document->GetPrefix(kKeywordsNamespace, &prefix) == S_OK && prefix && *prefix)
    text = std::u16string(prefix).substr(0, 15);
  else
    text = printschema::kKeywordsPrefix;
  SysFreeString(prefix);
  text += u':';
  text += keyword;
  // A prefix cut to 15 characters and the colon leave 15 for the keyword within the limit of 31;
  // "PickOne" needs 7.
  if (text.size() > 31) text.resize(31);
  return document->SetProperty(feature, kFrameworkNamespace, u"SelectionType", kXmlSchemaNamespace, u"QName",
                               text.c_str());
}

HRESULT IQvPrintCapabilities::SetDisplayText(QvPTXMLHandler* document, IXMLDOMElement* element, const WCHAR* text) {
  return document->SetProperty(element, kKeywordsNamespace, u"DisplayName", kXmlSchemaNamespace, u"string", text);
}

HRESULT IQvPrintCapabilities::SetDisplayName(QvPTXMLHandler* document, CApiPrinterData* printerData,
                                             IXMLDOMElement* element, uint32_t stringId, bool strip) {
  // Without printer data the property is still written, with an empty text from LoadText.
  if (!document) return E_INVALIDARG;
  WCHAR text[kTextChars];
  LoadText(printerData, stringId, strip, text);
  return SetDisplayText(document, element, text);
}

HRESULT IQvPrintCapabilities::SetConstrained(QvPTXMLHandler* document, IXMLDOMElement* option, ConstraintLevel level) {
  // The level indexes kLevelKeywords, so the enumeration and that table must keep the same order.
  // A value outside the range is written as "None" instead of reading past the table.
  const int index = level < kConstraintNone || level > kConstraintDeviceSettings ? 0 : level;
  // An unqualified attribute, as the print-schema framework declares it.
  return document->SetAttribute(option, nullptr, u"constrained", kKeywordsNamespace, kLevelKeywords[index]);
}

HRESULT IQvPrintCapabilities::ReplaceFeature(QvPTXMLHandler* document, const WCHAR* nameNamespace,
                                             const WCHAR* nameLocal, IXMLDOMElement** feature) {
  *feature = nullptr;
  const HRESULT hr = document->SetFeatureOption(nullptr, nameNamespace, nameLocal, nullptr, nullptr, feature);
  // Turns success without an element into a failure, so that after S_OK a caller can use the
  // feature untested. The caller owns that reference and usually ends it through FinishFeature.
  if (hr == S_OK && !*feature) return E_FAIL;
  return hr;
}

HRESULT IQvPrintCapabilities::NameFeature(QvPTXMLHandler* document, CApiPrinterData* printerData,
                                          IXMLDOMElement* feature, uint32_t stringId, bool strip) {
  const HRESULT hr = SetSelectionType(document, feature, u"PickOne");
  if (hr != S_OK) return hr;
  return SetDisplayName(document, printerData, feature, stringId, strip);
}

HRESULT IQvPrintCapabilities::AddOption(QvPTXMLHandler* document, CApiPrinterData* printerData,
                                        IXMLDOMElement* feature, const WCHAR* nameNamespace, const WCHAR* nameLocal,
                                        ConstraintLevel level, uint32_t stringId, bool strip, IXMLDOMElement** option) {
  IXMLDOMElement* made = nullptr;
  HRESULT hr = document->CreateOption(feature, nameNamespace, nameLocal, &made);
  // Tests the element and not the result, since the reference has to be handed on or released in
  // either case.
  if (made) {
    if (hr == S_OK) hr = SetConstrained(document, made, level);
    if (hr == S_OK) hr = SetDisplayName(document, printerData, made, stringId, strip);
  }
  // The option is handed out even when its level or display name failed, so a caller that asks for
  // it must release it whatever the result is.
  if (option)
    *option = made;
  else if (made)
    made->Release();
  return hr;
}

HRESULT IQvPrintCapabilities::AddStandardOption(QvPTXMLHandler* document, CApiPrinterData* printerData,
                                                IXMLDOMElement* feature, const WCHAR* nameNamespace,
                                                const WCHAR* nameLocal, uint32_t stringId, IXMLDOMElement** option) {
  // AddOption uses the document unchecked, hence the test here. This return leaves the caller's
  // option pointer untouched, so callers set it to null beforehand.
  if (!document || !feature) return E_INVALIDARG;
  return AddOption(document, printerData, feature, nameNamespace, nameLocal, kConstraintNone, stringId, true, option);
}

HRESULT IQvPrintCapabilities::AddOnOffOptions(QvPTXMLHandler* document, CApiPrinterData* printerData,
                                              IXMLDOMElement* feature) {
  // Off's failure does not stop On and does not show in the answer.
  (void)AddStandardOption(document, printerData, feature, kKeywordsNamespace, u"Off", 562);
  return AddStandardOption(document, printerData, feature, kKeywordsNamespace, u"On", 561);
}

// Takes over the caller's reference, so the feature must not be used afterwards. The writer's
// result comes back unchanged, and a null feature is accepted for writers that failed before they
// had one.
HRESULT IQvPrintCapabilities::FinishFeature(QvPTXMLHandler* document, IXMLDOMElement* feature, HRESULT result) {
  if (!feature) return result;
  // S_FALSE also counts as not finished and removes the feature.
  if (result != S_OK) {
    if (document->RemoveChild(nullptr, feature) != S_OK)
      OutputDebugStringW(u"IQvPrintCapabilities: a feature whose writing failed cannot be removed\n");
  }
  // Released only now, because the removal above still needs the element.
  feature->Release();
  return result;
}
