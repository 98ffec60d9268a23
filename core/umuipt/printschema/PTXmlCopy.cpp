// The print-schema element handler: XPath selection set-up and the copy of element trees
// from one document to another.
#include <string>

#include "XmlText.h"
#include "printschema/PTXmlHandler.h"
#include "printschema/PrintSchemaKeywords.h"

using namespace printschema;

namespace {

constexpr size_t kDeclarationChars = 260;

BSTR Allocated(const std::u16string& text) { return SysAllocStringLen(text.data(), static_cast<UINT>(text.size())); }

}  // namespace

void QvPTXMLHandler::SetSelectionNamespaces(BSTR frameworkPrefix, BSTR keywordsPrefix, BSTR privatePrefix) {
  if (!m_pDocument) return;
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_BSTR;
  BSTR name = SysAllocString(u"SelectionLanguage");
  value.bstrVal = SysAllocString(u"XPath");
  if (name && value.bstrVal && m_pDocument->setProperty(name, value) != S_OK)
    OutputDebugStringW(u"QvPTXMLHandler::SetSelectionNamespaces: the selection language was refused\n");
  SysFreeString(name);
  VariantClear(&value);
  const struct {
    BSTR prefix;
    const WCHAR* uri;
  } kinds[] = {{frameworkPrefix, kFrameworkNamespace}, {keywordsPrefix, kKeywordsNamespace}, {privatePrefix, kPrivateNamespace}};
  std::u16string declarations;
  for (const auto& kind : kinds) {
    WCHAR prefix[kDeclarationChars];
    QvXMLHandler::CopyBstr(&kind.prefix, prefix, kDeclarationChars);
    if (!prefix[0]) continue;
    std::u16string one = u"xmlns:" + std::u16string(prefix) + u"='" + kind.uri + u"'";
    if (one.size() > kDeclarationChars - 1) one.resize(kDeclarationChars - 1);
    if (!declarations.empty()) declarations += u' ';
    declarations += one;
  }
  if (declarations.empty()) return;
  VariantInit(&value);
  value.vt = VT_BSTR;
  name = SysAllocString(u"SelectionNamespaces");
  value.bstrVal = Allocated(declarations);
  if (name && value.bstrVal && m_pDocument->setProperty(name, value) != S_OK)
    OutputDebugStringW(u"QvPTXMLHandler::SetSelectionNamespaces: the selection namespaces were refused\n");
  SysFreeString(name);
  VariantClear(&value);
}

HRESULT QvPTXMLHandler::CopyElement(QvPTXMLHandler* destination, IXMLDOMNode* source, IXMLDOMNode* destinationParent,
                                    IXMLDOMElement** copy) {
  *copy = nullptr;
  if (!source) return S_FALSE;
  IXMLDOMElement* element = nullptr;
  IXMLDOMElement* parent = nullptr;
  HRESULT hr = source->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(&element));
  if (hr != S_OK) return hr;
  hr = destinationParent->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(&parent));
  if (hr != S_OK) {
    element->Release();
    return hr;
  }
  BSTR base = nullptr, uri = nullptr, nameNs = nullptr, nameLocal = nullptr;
  hr = element->get_baseName(&base);
  if (hr == S_OK) hr = element->get_namespaceURI(&uri);
  if (hr == S_OK && (GetNameAttribute(element, &nameNs, &nameLocal) != S_OK || !nameNs)) {
    // No name, or one whose prefix does not resolve: the copy has no name.
    SysFreeString(nameNs);
    SysFreeString(nameLocal);
    nameNs = nullptr;
    nameLocal = nullptr;
  }
  const std::u16string localName = TextOf(base), ns = TextOf(uri);
  const std::u16string nameSpace = TextOf(nameNs), name = TextOf(nameLocal);
  SysFreeString(base);
  SysFreeString(uri);
  SysFreeString(nameNs);
  SysFreeString(nameLocal);
  if (hr == S_OK && (ns != kFrameworkNamespace || localName != u"Value")) {
    hr = destination->CreateNamedElement(parent, ns.c_str(), localName.c_str(), nameSpace.c_str(), name.c_str(), nullptr,
                                         u"name", copy);
  } else if (hr == S_OK) {
    BSTR attribute = nullptr, typeNs = nullptr, typeLocal = nullptr, text = nullptr;
    hr = MakeQName(element, kXmlSchemaInstanceNamespace, u"type", &attribute);
    if (hr == S_OK && (GetNameAttribute(element, &typeNs, &typeLocal, attribute) != S_OK || !typeNs || !typeLocal)) {
      // A value without a resolvable type keeps its text as a string.
      SysFreeString(typeNs);
      SysFreeString(typeLocal);
      typeNs = SysAllocString(kXmlSchemaNamespace);
      typeLocal = SysAllocString(u"string");
    }
    if (hr == S_OK) hr = element->get_text(&text);
    if (hr == S_OK && (!typeNs || !typeLocal)) hr = E_OUTOFMEMORY;
    if (hr == S_OK) hr = destination->CreateValue(parent, typeNs, typeLocal, text && *text ? text : nullptr);
    SysFreeString(attribute);
    SysFreeString(typeNs);
    SysFreeString(typeLocal);
    SysFreeString(text);
  }
  element->Release();
  parent->Release();
  return hr;
}

void QvPTXMLHandler::CopyElementTree(QvPTXMLHandler* destination, IXMLDOMNode* source, IXMLDOMNode* destinationParent,
                                     IXMLDOMNode** copy) {
  if (copy) *copy = nullptr;
  if (!destination || !source || !destinationParent) return;
  IXMLDOMElement* made = nullptr;
  if (CopyElement(destination, source, destinationParent, &made) != S_OK) return;
  if (made) {
    IXMLDOMNode* child = nullptr;
    HRESULT walk = source->get_firstChild(&child);
    while (walk == S_OK && child) {
      CopyElementTree(destination, child, made, nullptr);
      IXMLDOMNode* next = nullptr;
      walk = child->get_nextSibling(&next);
      child->Release();
      child = next;
    }
    if (child) child->Release();
  }
  if (copy && made) *copy = made;
  else if (made) made->Release();
}
