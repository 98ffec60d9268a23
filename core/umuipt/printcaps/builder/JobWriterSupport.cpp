// The list helpers the job-feature writers share.
#include "JobWriterSupport.h"

#include <algorithm>

namespace printcaps {

using printschema::kKeywordsNamespace;
using printschema::kPrivateNamespace;
using printschema::kXmlSchemaNamespace;

HRESULT JobSubFeature(IQvPrintCapabilities& builder, QvPTXMLHandler* document, CApiPrinterData* printerData,
                   IXMLDOMElement* parent, const WCHAR* local, const WCHAR* selection, uint32_t stringId,
                   IXMLDOMElement** feature) {
  *feature = nullptr;
  HRESULT hr = document->SetFeatureOption(parent, kPrivateNamespace, local, nullptr, nullptr, feature);
  // A success without an element becomes a failure, so the steps below never receive a null
  // feature.
  if (hr == S_OK && !*feature) hr = E_FAIL;
  if (hr == S_OK) hr = builder.SetSelectionType(document, *feature, selection);
  // A failure here or one step earlier leaves *feature set. Callers must therefore release it
  // whatever the answer, which HeldElement does for them.
  if (hr == S_OK) hr = builder.SetDisplayName(document, printerData, *feature, stringId, true);
  return hr;
}

HRESULT ListOption(QvPTXMLHandler* document, IXMLDOMElement* list, const std::u16string& name,
                   const std::u16string& display, IXMLDOMElement** option) {
  HRESULT hr = document->CreateOption(list, kPrivateNamespace, name.c_str(), option);
  // As in JobSubFeature, success without an element counts as failure and keeps null out of the
  // following calls.
  if (hr == S_OK && !*option) hr = E_FAIL;
  if (hr == S_OK) hr = document->SetAttribute(*option, nullptr, u"constrained", kKeywordsNamespace, u"None");
  if (hr == S_OK)
    hr = document->SetProperty(*option, kKeywordsNamespace, u"DisplayName", kXmlSchemaNamespace, u"string",
                               display.c_str());
  return hr;
}

HRESULT ScoredText(QvPTXMLHandler* document, IXMLDOMElement* option, const WCHAR* name, const std::u16string& text) {
  return document->AddScoredPropertyValue(option, kPrivateNamespace, name, kXmlSchemaNamespace, u"string",
                                          text.c_str());
}

bool ReadValue(CApiPrinterData* printerData, const char* name, std::vector<uint8_t>* bytes) {
  uint32_t size = 0;
  (void)printerData->GetPrinterDataValue(name, nullptr, &size);  // asks the size only
  // The size stays 0 when the call does not fill it in, so an absent value and an empty one end
  // alike.
  if (size == 0) return false;
  bytes->assign(size, 0);
  if (!printerData->GetPrinterDataValue(name, bytes->data(), &size)) return false;
  // The second call may report another size. With 100 bytes asked for, a report of 80 shrinks the
  // result to 80, while 120 leaves it at 100.
  bytes->resize(std::min<size_t>(size, bytes->size()));
  return true;
}

bool ReadCount(CApiPrinterData* printerData, std::initializer_list<const char*> names, uint32_t* count) {
  for (const char* name : names) {
    uint32_t value = 0;
    // Set anew for each name, because the call writes the size back. The value starts at 0 too, so
    // nothing carries over from a name that failed.
    uint32_t size = sizeof value;
    if (printerData->GetPrinterDataValue(name, &value, &size) && size != 0) {
      *count = value;
      return true;
    }
  }
  // No name could be read, and *count is left untouched.
  return false;
}

}  // namespace printcaps
