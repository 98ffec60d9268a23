// Fuzz target of the print-schema handlers: the bytes are a PrintTicket or PrintCapabilities
// document as an application or the print-schema services would hand it over. They are
// loaded through a memory stream into a DOM document with the platform's limits, attached to
// a handler, read by name (features, options, scored values, parameter inits, properties,
// ranges, element kinds), written to (replacing a feature, a parameter init and a property,
// which declare prefixes), and copied element by element into the driver's empty ticket. Run
// it over its seeds as
//   build-fuzz/core/umuipt/printschema/fuzz/PrintTicket_fuzz core/umuipt/printschema/fuzz/corpus
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzTicket.h"
#include "printschema/PTPCSupport.h"
#include "printschema/PTXmlHandler.h"
#include "printschema/PrintSchemaKeywords.h"

using namespace printschema;

namespace {

using fuzzticket::Load;

void ReadElement(QvPTXMLHandler& handler, IXMLDOMElement* element, int parentKind, int depth) {
  BSTR base = nullptr;
  if (element->get_baseName(&base) != S_OK) return;
  const int kind = QvPTXMLHandler::GetElementKind(base);
  SysFreeString(base);
  (void)QvPTXMLHandler::CheckChildKind(parentKind, kind);
  BSTR ns = nullptr, local = nullptr;
  if (handler.GetNameAttribute(element, &ns, &local) == S_OK && local) {
    WCHAR text[64];
    if (handler.GetValueText(element, text, 64) == S_OK) {
      uint8_t bytes[64];
      size_t length = sizeof bytes;
      (void)CPTPCSupport::Base64Decode(text, std::char_traits<char16_t>::length(text), bytes, &length);
    }
    uint32_t number = 300;
    (void)handler.ClampToParameterRange(ns ? ns : kKeywordsNamespace, local, &number);
  }
  SysFreeString(ns);
  SysFreeString(local);
  IXMLDOMElement* option = nullptr;
  if (handler.FindOptionByScoredValue(element, kKeywordsNamespace, u"ResolutionX", 600, &option) == S_OK && option)
    option->Release();
  if (depth > 6) return;
  IXMLDOMNodeList* children = nullptr;
  LONG count = 0;
  if (handler.GetChildList(element, &children, &count) != S_OK) return;
  for (LONG i = 0; i < count && i < 64; ++i) {
    IXMLDOMElement* child = nullptr;
    IXMLDOMNode* node = nullptr;
    if (handler.GetChildElement(children, &child, &node, count, i) != S_OK) continue;
    ReadElement(handler, child, kind, depth + 1);
    child->Release();
    node->Release();
  }
  children->Release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (FAILED(CoInitialize(nullptr))) return 0;
  IXMLDOMDocument2* document = Load(data, size);
  IXMLDOMDocument2* empty = nullptr;
  if (document) {
    BSTR text = SysAllocString(kEmptyPrintTicket);
    VARIANT_BOOL ok = VARIANT_FALSE;
    if (SUCCEEDED(CoCreateInstance(CLSID_DOMDocument60, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument2,
                                   reinterpret_cast<void**>(&empty))) &&
        empty->loadXML(text, &ok) != S_OK) {
      empty->Release();
      empty = nullptr;
    }
    SysFreeString(text);
  }
  if (document && empty) {
    QvPTXMLHandler handler, target;
    if (handler.Attach(document) == S_OK && target.Attach(empty) == S_OK) {
      ReadElement(handler, handler.GetRoot(), QvPTXMLHandler::kNoKind, 0);
      IXMLDOMElement* feature = nullptr;
      if (handler.FindFeature(nullptr, kKeywordsNamespace, u"PageMediaSize", &feature) == S_OK && feature) {
        IXMLDOMElement* option = nullptr;
        if (handler.FindOption(feature, &option, 0) == S_OK && option) {
          IXMLDOMElement* copy = nullptr;
          if (target.SetFeatureOption(nullptr, kKeywordsNamespace, u"PageMediaSize", nullptr, nullptr, &copy) == S_OK &&
              copy) {
            handler.CopyElementTree(&target, option, copy);
            copy->Release();
          }
          option->Release();
        }
        feature->Release();
      }
      handler.CopyElementTree(&target, handler.GetRoot(), target.GetRoot());
      (void)handler.SetFeatureOption(nullptr, kPrivateNamespace, u"JobDimPrint", kKeywordsNamespace, u"On");
      (void)handler.SetParameterInit(kKeywordsNamespace, u"JobCopiesAllDocuments", kXmlSchemaNamespace, u"integer", u"2");
      (void)handler.SetProperty(nullptr, kPrivateNamespace, u"JobUserName", kXmlSchemaNamespace, u"string", u"x");
      (void)handler.RemoveProperties(nullptr);
      IXMLDOMDocument2* clone = nullptr;
      if (handler.CloneDocument(&clone) == S_OK && clone) clone->Release();
    }
    handler.ReleaseRoot();
    target.ReleaseRoot();
    // The handlers' references (given back already when their Attach failed).
    if (handler.GetEffectivePointer()) document->Release();
    if (target.GetEffectivePointer()) empty->Release();
  }
  if (document) document->Release();
  if (empty) empty->Release();
  CoUninitialize();
  return 0;
}
