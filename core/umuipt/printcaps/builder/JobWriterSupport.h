// What the job-feature writers share: the record tests by layout name, the private parameter
// definitions as table rows, and an element reference released on every path out.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/RecordField.h"
#include "printcaps/PrintCapabilities.h"
#include "printschema/PTXmlHandler.h"
#include "printschema/PrintSchemaKeywords.h"

namespace printcaps {

inline bool ModelHas(const ModelCapabilityRecord* model, FieldBit<uint32_t> bit) {
  return (modelrec::Value(model, bit.field) & bit.mask) != 0;
}
template <class T>
inline bool Has(const void* record, FieldBit<T> bit) {
  return record && ReadBit(record, bit);
}
// A fold finisher class (3 or 5) with the print box storage: print box and form gallery.
inline bool PrintBoxModel(const ModelCapabilityRecord* model) {
  const uint16_t finisherClass = modelrec::Value(model, modelrec::Model::FinisherClass);
  return (finisherClass == 3 || finisherClass == 5) && ModelHas(model, modelrec::ModelBit::PrintBoxStorage);
}
inline const ModelCapabilityRecord* ModelOf(CApiPrinterData* printerData) {
  return printerData ? printerData->GetModelInfo() : nullptr;
}
inline const SetupData* SetupOf(CApiPrinterData* printerData) {
  return printerData ? printerData->GetSetupData() : nullptr;
}

// Each byte one UTF-16 unit (no code page).
inline std::u16string Widened(const std::string& text) {
  std::u16string out;
  for (char c : text) out.push_back(static_cast<unsigned char>(c));
  return out;
}
// "prefix" followed by n in at least digits upper-case hexadecimal digits ("%.4X").
inline std::u16string NumberedName(const char* prefix, uint32_t n, int digits) {
  char text[48];
  std::snprintf(text, sizeof text, "%s%.*X", prefix, digits, n);
  return Widened(text);
}

// An element reference the holder releases.
struct HeldElement {
  IXMLDOMElement* p = nullptr;
  HeldElement() = default;
  ~HeldElement() {
    if (p) p->Release();
  }
  HeldElement(const HeldElement&) = delete;
  HeldElement& operator=(const HeldElement&) = delete;
};

// A private parameter definition at the root (Mandatory psk:Conditional). Integer and
// decimal rows give MaxValue, MinValue and Multiple; string rows MaxLength and MinLength.
struct ParameterRow {
  const WCHAR* name;
  const WCHAR* type;  // XML Schema local name: "string", "integer", "decimal"
  const WCHAR* defaultValue;
  const WCHAR* maxValue;
  const WCHAR* minValue;
  const WCHAR* multiple;
  const WCHAR* maxLength;
  const WCHAR* minLength;
  const WCHAR* unitType;
};

inline HRESULT DefineParameter(QvPTXMLHandler* document, const ParameterRow& row) {
  return document->CreateParameterDef(nullptr, printschema::kPrivateNamespace, row.name, row.type, row.defaultValue,
                                      row.maxValue, row.minValue, row.multiple, row.maxLength, row.minLength,
                                      u"Conditional", row.unitType);
}
// The rows in order; with chained, each only while the one before succeeded. The answer is
// that of the last definition written.
inline HRESULT DefineParameters(QvPTXMLHandler* document, std::initializer_list<ParameterRow> rows, bool chained) {
  HRESULT hr = S_OK;
  for (const ParameterRow& row : rows) {
    hr = DefineParameter(document, row);
    if (chained && hr != S_OK) break;
  }
  return hr;
}

// A sub-feature of parent (private namespace, replacing one of the same name) with its
// selection type and, when that was set, its display name; the answer of the last step, the
// feature handed out when made.
HRESULT JobSubFeature(IQvPrintCapabilities& builder, QvPTXMLHandler* document, CApiPrinterData* printerData,
                   IXMLDOMElement* parent, const WCHAR* local, const WCHAR* selection, uint32_t stringId,
                   IXMLDOMElement** feature);
// A list option (private name): psk:None and the display text unchanged (no mnemonic).
HRESULT ListOption(QvPTXMLHandler* document, IXMLDOMElement* list, const std::u16string& name,
                   const std::u16string& display, IXMLDOMElement** option);
// A private scored property holding an xsd:string value.
HRESULT ScoredText(QvPTXMLHandler* document, IXMLDOMElement* option, const WCHAR* name, const std::u16string& text);
// A whole printer value (its size asked first); false when it is absent, empty or unreadable.
bool ReadValue(CApiPrinterData* printerData, const char* name, std::vector<uint8_t>* bytes);
// The first of the 4-byte values that can be read with some data.
bool ReadCount(CApiPrinterData* printerData, std::initializer_list<const char*> names, uint32_t* count);

}  // namespace printcaps
