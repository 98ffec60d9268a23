// The print-schema element handler: creating, replacing and finding elements.
#include "printschema/PTXmlHandler.h"

#include "XmlText.h"
#include "printschema/PrintSchemaKeywords.h"

using namespace printschema;

namespace {

constexpr WCHAR kName[] = u"name";

}  // namespace

QvPTXMLHandler::~QvPTXMLHandler() = default;

HRESULT QvPTXMLHandler::CreateFrameworkElement(IXMLDOMNode* parent, const WCHAR* localName, const WCHAR* nameNamespace,
                                               const WCHAR* nameLocal, IXMLDOMElement** element) {
  return CreateNamedElement(parent, kFrameworkNamespace, localName, nameNamespace, nameLocal, nullptr, kName, element);
}

HRESULT QvPTXMLHandler::CreateFeature(IXMLDOMNode* parent, const WCHAR* nameNamespace, const WCHAR* nameLocal,
                                      IXMLDOMElement** feature) {
  return CreateFrameworkElement(parent, u"Feature", nameNamespace, nameLocal, feature);
}

HRESULT QvPTXMLHandler::CreateOption(IXMLDOMElement* feature, const WCHAR* nameNamespace, const WCHAR* nameLocal,
                                     IXMLDOMElement** option) {
  if (option) *option = nullptr;
  if (!feature) return E_INVALIDARG;
  IXMLDOMElement* made = nullptr;
  HRESULT hr = CreateChild(feature, u"Option", kFrameworkNamespace, &made);
  if (hr != S_OK) return hr;
  if (nameLocal) {
    BSTR qname = nullptr;
    hr = MakeQName(made, nameNamespace, nameLocal, &qname);
    if (hr == S_OK) hr = AddAttribute(made, kName, nullptr, qname);
    SysFreeString(qname);
  }
  if (option && hr == S_OK) *option = made;
  else made->Release();
  return hr;
}

HRESULT QvPTXMLHandler::CreateScoredProperty(IXMLDOMNode* parent, const WCHAR* nameNamespace, const WCHAR* nameLocal,
                                             IXMLDOMElement** property) {
  if (property) *property = nullptr;
  if (!parent) return E_INVALIDARG;
  return CreateFrameworkElement(parent, u"ScoredProperty", nameNamespace, nameLocal, property);
}

HRESULT QvPTXMLHandler::CreateProperty(IXMLDOMNode* parent, const WCHAR* nameNamespace, const WCHAR* nameLocal,
                                       IXMLDOMElement** property) {
  return CreateFrameworkElement(parent, u"Property", nameNamespace, nameLocal, property);
}

HRESULT QvPTXMLHandler::CreateParameterRef(IXMLDOMNode* parent, const WCHAR* nameNamespace, const WCHAR* nameLocal) {
  return CreateFrameworkElement(parent, u"ParameterRef", nameNamespace, nameLocal, nullptr);
}

HRESULT QvPTXMLHandler::CreateParameterInit(IXMLDOMNode* parent, const WCHAR* nameNamespace, const WCHAR* nameLocal,
                                            IXMLDOMElement** init) {
  return CreateFrameworkElement(parent, u"ParameterInit", nameNamespace, nameLocal, init);
}

HRESULT QvPTXMLHandler::CreateParameterDef(IXMLDOMNode* parent, const WCHAR* nameNamespace, const WCHAR* nameLocal,
                                           const WCHAR* dataType, const WCHAR* defaultValue, const WCHAR* maxValue,
                                           const WCHAR* minValue, const WCHAR* multiple, const WCHAR* maxLength,
                                           const WCHAR* minLength, const WCHAR* mandatory, const WCHAR* unitType) {
  if (!dataType) return E_INVALIDARG;
  IXMLDOMElement* definition = nullptr;
  HRESULT hr = CreateFrameworkElement(parent, u"ParameterDef", nameNamespace, nameLocal, &definition);
  if (hr != S_OK || !definition) return hr;
  const bool stringType = std::u16string_view(dataType).find(u"string") != std::u16string_view::npos;
  // The DataType and Mandatory texts are QNames: their prefixes are the ones the root binds,
  // declared there first when the document has none, so that the texts name bound prefixes.
  BSTR typeText = nullptr;
  hr = MakeQName(m_pRoot, kXmlSchemaNamespace, dataType, &typeText);
  if (hr != S_OK) {
    definition->Release();
    return hr;
  }
  // Only the last property's answer is the result: the definition is complete enough for its
  // readers without any single one of the others.
  (void)SetProperty(definition, kFrameworkNamespace, u"DataType", kXmlSchemaNamespace, u"QName", typeText);
  SysFreeString(typeText);
  if (defaultValue)
    (void)SetProperty(definition, kFrameworkNamespace, u"DefaultValue", kXmlSchemaNamespace, dataType, defaultValue);
  if (stringType) {
    (void)SetProperty(definition, kFrameworkNamespace, u"MaxLength", kXmlSchemaNamespace, u"integer", maxLength);
    (void)SetProperty(definition, kFrameworkNamespace, u"MinLength", kXmlSchemaNamespace, u"integer", minLength);
  } else {
    if (maxValue && minValue) {
      (void)SetProperty(definition, kFrameworkNamespace, u"MaxValue", kXmlSchemaNamespace, dataType, maxValue);
      (void)SetProperty(definition, kFrameworkNamespace, u"MinValue", kXmlSchemaNamespace, dataType, minValue);
    }
    (void)SetProperty(definition, kFrameworkNamespace, u"Multiple", kXmlSchemaNamespace, dataType,
                      multiple ? multiple : u"1");
  }
  BSTR mandatoryText = nullptr;
  hr = MakeQName(m_pRoot, kKeywordsNamespace, mandatory ? mandatory : u"Conditional", &mandatoryText);
  if (hr == S_OK)
    (void)SetProperty(definition, kFrameworkNamespace, u"Mandatory", kXmlSchemaNamespace, u"QName", mandatoryText);
  SysFreeString(mandatoryText);
  if (hr == S_OK) hr = SetProperty(definition, kFrameworkNamespace, u"UnitType", kXmlSchemaNamespace, u"string", unitType);
  definition->Release();
  return hr;
}

HRESULT QvPTXMLHandler::CreateValue(IXMLDOMNode* parent, const WCHAR* typeNamespace, const WCHAR* typeLocal,
                                    const WCHAR* text) {
  if (!parent) return E_INVALIDARG;
  IXMLDOMElement* value = nullptr;
  HRESULT hr = CreateChild(parent, u"Value", kFrameworkNamespace, &value);
  if (hr != S_OK) return hr;
  BSTR type = nullptr, attribute = nullptr;
  hr = MakeQName(value, typeNamespace, typeLocal, &type);
  if (hr == S_OK) hr = MakeQName(value, kXmlSchemaInstanceNamespace, u"type", &attribute);
  if (hr == S_OK) hr = AddAttribute(value, attribute, kXmlSchemaInstanceNamespace, type);
  SysFreeString(type);
  SysFreeString(attribute);
  if (hr == S_OK) hr = CreateText(value, text);
  value->Release();
  return hr;
}

HRESULT QvPTXMLHandler::SetFeatureOption(IXMLDOMNode* parent, const WCHAR* nameNamespace, const WCHAR* nameLocal,
                                         const WCHAR* optionNamespace, const WCHAR* optionLocal, IXMLDOMElement** out) {
  if (out) *out = nullptr;
  if (!nameLocal) return S_OK;
  if (!parent) parent = m_pRoot;
  IXMLDOMElement* old = nullptr;
  if (FindFeature(parent, nameNamespace, nameLocal, &old) == S_OK && old) {
    // A feature that cannot be removed is followed by its successor all the same.
    (void)RemoveChild(parent, old);
    old->Release();
  }
  IXMLDOMElement* feature = nullptr;
  HRESULT hr = CreateFeature(parent, nameNamespace, nameLocal, &feature);
  if (hr != S_OK) return hr;
  IXMLDOMElement* option = nullptr;
  if (optionNamespace || optionLocal) hr = CreateOption(feature, optionNamespace, optionLocal, out ? &option : nullptr);
  if (out && hr == S_OK) {
    *out = option ? option : feature;
    if (option) feature->Release();
  } else {
    ReleaseIf(option);
    feature->Release();
  }
  return hr;
}

HRESULT QvPTXMLHandler::AddScoredPropertyRef(IXMLDOMNode* parent, const WCHAR* nameNamespace, const WCHAR* nameLocal,
                                             const WCHAR* referenceLocal) {
  if (!parent || !referenceLocal) return S_OK;
  IXMLDOMElement* property = nullptr;
  HRESULT hr = CreateScoredProperty(parent, nameNamespace, nameLocal, &property);
  if (hr != S_OK) return hr;
  hr = CreateParameterRef(property, nameNamespace, referenceLocal);
  property->Release();
  return hr;
}

HRESULT QvPTXMLHandler::AddScoredPropertyValue(IXMLDOMNode* parent, const WCHAR* nameNamespace, const WCHAR* nameLocal,
                                               const WCHAR* typeNamespace, const WCHAR* typeLocal, const WCHAR* text) {
  if (!parent || !nameLocal) return S_OK;
  IXMLDOMElement* property = nullptr;
  HRESULT hr = CreateScoredProperty(parent, nameNamespace, nameLocal, &property);
  if (hr != S_OK) return hr;
  if (typeLocal) hr = CreateValue(property, typeNamespace, typeLocal, text);
  property->Release();
  return hr;
}

HRESULT QvPTXMLHandler::SetParameterInit(const WCHAR* nameNamespace, const WCHAR* nameLocal, const WCHAR* typeNamespace,
                                         const WCHAR* typeLocal, const WCHAR* text) {
  if (!nameLocal) return S_OK;
  IXMLDOMElement* old = nullptr;
  if (FindParameterInit(m_pRoot, nameNamespace, nameLocal, &old) == S_OK && old) {
    (void)RemoveChild(m_pRoot, old);  // the removal's answer is not reported
    old->Release();
  }
  IXMLDOMElement* init = nullptr;
  HRESULT hr = CreateParameterInit(m_pRoot, nameNamespace, nameLocal, &init);
  if (hr != S_OK) return hr;
  hr = CreateValue(init, typeNamespace, typeLocal, text);
  init->Release();
  return hr;
}

HRESULT QvPTXMLHandler::SetProperty(IXMLDOMNode* parent, const WCHAR* nameNamespace, const WCHAR* nameLocal,
                                    const WCHAR* typeNamespace, const WCHAR* typeLocal, const WCHAR* text,
                                    IXMLDOMElement** property) {
  if (property) *property = nullptr;
  if (!nameLocal) return E_INVALIDARG;
  if (!parent) parent = m_pRoot;
  IXMLDOMElement* old = nullptr;
  if (FindProperty(parent, nameNamespace, nameLocal, &old) == S_OK && old) {
    (void)RemoveChild(parent, old);  // the successor is written whatever the removal answered
    old->Release();
  }
  IXMLDOMElement* made = nullptr;
  HRESULT hr = CreateProperty(parent, nameNamespace, nameLocal, &made);
  if (hr != S_OK) return hr;
  if (text) hr = CreateValue(made, typeNamespace, typeLocal, text);
  if (property && hr == S_OK) *property = made;
  else made->Release();
  return hr;
}

HRESULT QvPTXMLHandler::RemoveProperties(IXMLDOMNode* element) {
  if (!element) element = m_pRoot;
  if (!element) return S_FALSE;
  while (true) {
    IXMLDOMElement* property = nullptr;
    const HRESULT found = SelectChild(element, kFrameworkNamespace, u"Property", &property, 0);
    if (found == S_FALSE || (found == S_OK && !property)) return S_OK;
    if (found != S_OK) return S_FALSE;
    const HRESULT removed = RemoveChild(element, property);
    property->Release();
    if (removed != S_OK) return S_FALSE;
  }
}

HRESULT QvPTXMLHandler::FindNamedChild(IXMLDOMNode* parent, const WCHAR* elementNamespace, const WCHAR* elementName,
                                       const WCHAR* nameNamespace, const WCHAR* nameLocal, IXMLDOMElement** element) {
  if (!elementNamespace || !elementName || !nameNamespace || !nameLocal || !element) return E_INVALIDARG;
  *element = nullptr;
  if (!parent) parent = m_pRoot;
  IXMLDOMNodeList* children = nullptr;
  LONG count = 0;
  if (!parent || GetChildList(parent, &children, &count) != S_OK) return S_FALSE;
  for (LONG i = 0; i < count && !*element; ++i) {
    IXMLDOMNode* node = nullptr;
    IXMLDOMElement* child = nullptr;
    if (GetChildElement(children, &child, &node, count, i) != S_OK) continue;  // not an element
    BSTR base = nullptr, uri = nullptr, ns = nullptr, local = nullptr;
    const bool match = child->get_baseName(&base) == S_OK && child->get_namespaceURI(&uri) == S_OK &&
                       SameText(elementName, base) && SameText(elementNamespace, uri) &&
                       GetNameAttribute(child, &ns, &local) == S_OK && ns && SameText(nameLocal, local) &&
                       SameText(nameNamespace, ns);
    SysFreeString(base);
    SysFreeString(uri);
    SysFreeString(ns);
    SysFreeString(local);
    node->Release();
    if (match) *element = child;
    else child->Release();
  }
  children->Release();
  return *element ? S_OK : S_FALSE;
}

HRESULT QvPTXMLHandler::FindFeature(IXMLDOMNode* parent, const WCHAR* nameNamespace, const WCHAR* nameLocal,
                                    IXMLDOMElement** element) {
  return FindNamedChild(parent, kFrameworkNamespace, u"Feature", nameNamespace, nameLocal, element);
}

HRESULT QvPTXMLHandler::FindScoredProperty(IXMLDOMNode* parent, const WCHAR* nameNamespace, const WCHAR* nameLocal,
                                           IXMLDOMElement** element) {
  return FindNamedChild(parent, kFrameworkNamespace, u"ScoredProperty", nameNamespace, nameLocal, element);
}

HRESULT QvPTXMLHandler::FindProperty(IXMLDOMNode* parent, const WCHAR* nameNamespace, const WCHAR* nameLocal,
                                     IXMLDOMElement** element) {
  return FindNamedChild(parent, kFrameworkNamespace, u"Property", nameNamespace, nameLocal, element);
}

HRESULT QvPTXMLHandler::FindParameterDef(IXMLDOMNode* parent, const WCHAR* nameNamespace, const WCHAR* nameLocal,
                                         IXMLDOMElement** element) {
  return FindNamedChild(parent, kFrameworkNamespace, u"ParameterDef", nameNamespace, nameLocal, element);
}

HRESULT QvPTXMLHandler::FindParameterInit(IXMLDOMNode* parent, const WCHAR* nameNamespace, const WCHAR* nameLocal,
                                          IXMLDOMElement** element) {
  return FindNamedChild(parent, kFrameworkNamespace, u"ParameterInit", nameNamespace, nameLocal, element);
}

HRESULT QvPTXMLHandler::FindOption(IXMLDOMNode* feature, IXMLDOMElement** option, LONG index) {
  return SelectChild(feature, kFrameworkNamespace, u"Option", option, index);
}

HRESULT QvPTXMLHandler::GetValueElement(IXMLDOMNode* element, IXMLDOMElement** value) {
  if (value) *value = nullptr;
  if (!element) return S_FALSE;
  return SelectChild(element, kFrameworkNamespace, u"Value", value, 0);
}

HRESULT QvPTXMLHandler::GetParameterRef(IXMLDOMNode* element, IXMLDOMElement** reference) {
  return SelectChild(element, kFrameworkNamespace, u"ParameterRef", reference, 0);
}

template <class Match>
HRESULT QvPTXMLHandler::FindOptionBy(IXMLDOMNode* feature, const WCHAR* nameNamespace, const WCHAR* nameLocal,
                                     Match match, IXMLDOMElement** option) {
  if (!option) return E_INVALIDARG;
  *option = nullptr;
  IXMLDOMNodeList* children = nullptr;
  LONG count = 0;
  HRESULT hr = GetChildList(feature, &children, &count);
  if (hr != S_OK) return hr;
  HRESULT last = S_FALSE;
  for (LONG i = 0; i < count && !*option; ++i) {
    IXMLDOMNode* node = nullptr;
    IXMLDOMElement* child = nullptr;
    last = GetChildElement(children, &child, &node, count, i);
    if (last != S_OK) continue;
    IXMLDOMElement* scored = nullptr;
    if (FindScoredProperty(child, nameNamespace, nameLocal, &scored) == S_OK && scored) {
      WCHAR text[kNumberTextChars];
      last = GetValueText(scored, text, kNumberTextChars);
      if (last == S_OK && match(text)) *option = child;
      scored->Release();
    }
    node->Release();
    if (*option != child) child->Release();
  }
  children->Release();
  if (*option) return S_OK;
  return FAILED(last) ? last : S_FALSE;
}

HRESULT QvPTXMLHandler::FindOptionByScoredValue(IXMLDOMNode* feature, const WCHAR* nameNamespace, const WCHAR* nameLocal,
                                                uint16_t number, IXMLDOMElement** option) {
  return FindOptionBy(
      feature, nameNamespace, nameLocal, [number](const WCHAR* text) { return ReadDecimal(text) == number; }, option);
}

HRESULT QvPTXMLHandler::FindOptionByScoredText(IXMLDOMNode* feature, const WCHAR* nameNamespace, const WCHAR* nameLocal,
                                               const WCHAR* text, IXMLDOMElement** option) {
  if (!text) return E_INVALIDARG;
  return FindOptionBy(
      feature, nameNamespace, nameLocal, [text](const WCHAR* value) { return std::u16string_view(value) == text; },
      option);
}
