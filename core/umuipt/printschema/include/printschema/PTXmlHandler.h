// QvPTXMLHandler: the only way the PrintTicket and PrintCapabilities code creates, finds,
// reads, replaces and removes print-schema elements (psf:Feature, psf:Option,
// psf:ScoredProperty, psf:Property, psf:ParameterDef, psf:ParameterInit, psf:ParameterRef and
// psf:Value, with whatever prefix the document binds to the framework namespace).
//
// Elements are identified by their "name" attribute, a QName passed as a namespace URI and a
// local part; the attribute itself carries no prefix. A typed value is a psf:Value with an
// xsi:type attribute naming an XML Schema type ("string", "integer", "decimal", "QName") and
// a text child. New elements go after their parent's existing children. A parent that
// defaults to the root may be null. Results, ownership and threading are those of
// QvXMLHandler: construct, Attach, work, ReleaseRoot, release the document, destroy.
//
// The name-based finds answer S_OK with the element or S_FALSE with none, also when a DOM call
// failed on the way (a damaged document reads as one without the element), and E_INVALIDARG
// for a null text argument. Creating and replacing operations do not undo partial work: an
// element stays when writing its name or value fails, and a replaced element is removed
// before its successor is made.
#pragma once

#include <cstdint>

#include "printschema/XmlHandler.h"

class QvPTXMLHandler : public QvXMLHandler {
 public:
  // The print-schema element kinds by local name (the namespace is not looked at).
  enum ElementKind : int {
    kNoKind = 0,
    kFeature = 1,
    kOption = 2,
    kParameterDef = 3,
    kParameterInit = 4,
    kParameterRef = 5,
    kPrintCapabilities = 6,
    kPrintTicket = 7,
    kProperty = 8,
    kScoredProperty = 9,
    kValue = 10,
  };

  QvPTXMLHandler() = default;
  ~QvPTXMLHandler() override;

  // Create operations: each appends one element and hands it out (one reference) when asked.
  [[nodiscard]] HRESULT CreateFeature(IXMLDOMNode* parent, const WCHAR* nameNamespace, const WCHAR* nameLocal,
                                      IXMLDOMElement** feature = nullptr);
  // The option's name is written only when a local part is given (E_INVALIDARG, the option
  // staying without name, when its namespace is missing). feature is required.
  [[nodiscard]] HRESULT CreateOption(IXMLDOMElement* feature, const WCHAR* nameNamespace, const WCHAR* nameLocal,
                                     IXMLDOMElement** option = nullptr);
  [[nodiscard]] HRESULT CreateScoredProperty(IXMLDOMNode* parent, const WCHAR* nameNamespace, const WCHAR* nameLocal,
                                             IXMLDOMElement** property = nullptr);
  [[nodiscard]] HRESULT CreateProperty(IXMLDOMNode* parent, const WCHAR* nameNamespace, const WCHAR* nameLocal,
                                       IXMLDOMElement** property = nullptr);
  [[nodiscard]] HRESULT CreateParameterRef(IXMLDOMNode* parent, const WCHAR* nameNamespace, const WCHAR* nameLocal);
  [[nodiscard]] HRESULT CreateParameterInit(IXMLDOMNode* parent, const WCHAR* nameNamespace, const WCHAR* nameLocal,
                                            IXMLDOMElement** init = nullptr);
  // A psf:ParameterDef with its properties in the order DataType, DefaultValue, then
  // MaxLength and MinLength (a data type containing "string") or MaxValue, MinValue (only
  // when both are given) and Multiple ("1" by default), then Mandatory ("Conditional" by
  // default) and UnitType. Missing lengths and unit type give properties without value. The
  // DataType and Mandatory QNames use the prefix the root binds to the XML Schema and the
  // keywords namespace, declared on the root when none is bound. The answer is that of the
  // last property, or of the creation.
  [[nodiscard]] HRESULT CreateParameterDef(IXMLDOMNode* parent, const WCHAR* nameNamespace, const WCHAR* nameLocal,
                                           const WCHAR* dataType, const WCHAR* defaultValue, const WCHAR* maxValue,
                                           const WCHAR* minValue, const WCHAR* multiple, const WCHAR* maxLength,
                                           const WCHAR* minLength, const WCHAR* mandatory, const WCHAR* unitType);
  // A psf:Value of that XML Schema type with a text child; a null text leaves it without text
  // and answers E_INVALIDARG. parent is required.
  [[nodiscard]] HRESULT CreateValue(IXMLDOMNode* parent, const WCHAR* typeNamespace, const WCHAR* typeLocal,
                                    const WCHAR* text);

  // Replaces the first feature of that name under parent (null: the root) by a new one at the
  // end, with one option when an option namespace or local part is given; out receives the
  // option when one was made, else the feature. S_OK and nothing done without a name.
  [[nodiscard]] HRESULT SetFeatureOption(IXMLDOMNode* parent, const WCHAR* nameNamespace, const WCHAR* nameLocal,
                                         const WCHAR* optionNamespace, const WCHAR* optionLocal,
                                         IXMLDOMElement** out = nullptr);
  // A psf:ScoredProperty of the name holding a psf:ParameterRef named (nameNamespace,
  // referenceLocal). S_OK and nothing done without parent or reference.
  [[nodiscard]] HRESULT AddScoredPropertyRef(IXMLDOMNode* parent, const WCHAR* nameNamespace, const WCHAR* nameLocal,
                                             const WCHAR* referenceLocal);
  // A psf:ScoredProperty of the name, with a typed value when a type local part is given.
  // S_OK and nothing done without parent or name.
  [[nodiscard]] HRESULT AddScoredPropertyValue(IXMLDOMNode* parent, const WCHAR* nameNamespace, const WCHAR* nameLocal,
                                               const WCHAR* typeNamespace, const WCHAR* typeLocal, const WCHAR* text);
  // Replaces the root's first psf:ParameterInit of that name by a new one with a typed value.
  // S_OK and nothing done without a name.
  [[nodiscard]] HRESULT SetParameterInit(const WCHAR* nameNamespace, const WCHAR* nameLocal, const WCHAR* typeNamespace,
                                         const WCHAR* typeLocal, const WCHAR* text);
  // Replaces the first psf:Property of that name under parent (null: the root) by a new one
  // at the end, with a typed value only when a text is given.
  [[nodiscard]] HRESULT SetProperty(IXMLDOMNode* parent, const WCHAR* nameNamespace, const WCHAR* nameLocal,
                                    const WCHAR* typeNamespace, const WCHAR* typeLocal, const WCHAR* text,
                                    IXMLDOMElement** property = nullptr);
  // Removes every psf:Property child of element (null: the root); S_FALSE when a DOM call
  // fails (that ends it).
  [[nodiscard]] HRESULT RemoveProperties(IXMLDOMNode* element);

  // The first child element of that namespace and local name whose name resolves to
  // (nameNamespace, nameLocal); a name whose prefix does not resolve never matches.
  [[nodiscard]] HRESULT FindNamedChild(IXMLDOMNode* parent, const WCHAR* elementNamespace, const WCHAR* elementName,
                                       const WCHAR* nameNamespace, const WCHAR* nameLocal, IXMLDOMElement** element);
  [[nodiscard]] HRESULT FindFeature(IXMLDOMNode* parent, const WCHAR* nameNamespace, const WCHAR* nameLocal,
                                    IXMLDOMElement** element);
  [[nodiscard]] HRESULT FindScoredProperty(IXMLDOMNode* parent, const WCHAR* nameNamespace, const WCHAR* nameLocal,
                                           IXMLDOMElement** element);
  [[nodiscard]] HRESULT FindProperty(IXMLDOMNode* parent, const WCHAR* nameNamespace, const WCHAR* nameLocal,
                                     IXMLDOMElement** element);
  [[nodiscard]] HRESULT FindParameterDef(IXMLDOMNode* parent, const WCHAR* nameNamespace, const WCHAR* nameLocal,
                                         IXMLDOMElement** element);
  [[nodiscard]] HRESULT FindParameterInit(IXMLDOMNode* parent, const WCHAR* nameNamespace, const WCHAR* nameLocal,
                                          IXMLDOMElement** element);
  // SelectChild for the index-th psf:Option (an index not below the number of child nodes
  // answers S_OK with no option).
  [[nodiscard]] HRESULT FindOption(IXMLDOMNode* feature, IXMLDOMElement** option, LONG index);
  // The first psf:Value child; S_FALSE for a null element.
  [[nodiscard]] HRESULT GetValueElement(IXMLDOMNode* element, IXMLDOMElement** value);
  [[nodiscard]] HRESULT GetParameterRef(IXMLDOMNode* element, IXMLDOMElement** reference);
  // The first child whose scored property of that name holds a value that, read as a decimal
  // number, equals number.
  [[nodiscard]] HRESULT FindOptionByScoredValue(IXMLDOMNode* feature, const WCHAR* nameNamespace, const WCHAR* nameLocal,
                                                uint16_t number, IXMLDOMElement** option);
  // The same with the value text compared exactly.
  [[nodiscard]] HRESULT FindOptionByScoredText(IXMLDOMNode* feature, const WCHAR* nameNamespace, const WCHAR* nameLocal,
                                               const WCHAR* text, IXMLDOMElement** option);

  // The QName of the element's name attribute (or attributeName), split: the namespace its
  // prefix resolves to (null when it does not) and the local part. S_FALSE without one.
  [[nodiscard]] HRESULT GetNameAttribute(IXMLDOMElement* element, BSTR* nameNamespace, BSTR* nameLocal,
                                         const WCHAR* attributeName = u"name");
  // The text of the element's first psf:Value child into buffer (capacity - 1 characters at
  // most). S_FALSE without element or value child; S_OK with the empty text when the element
  // has no child node at all.
  [[nodiscard]] HRESULT GetValueText(IXMLDOMNode* element, WCHAR* buffer, size_t capacity);
  [[nodiscard]] HRESULT GetDefaultValueText(IXMLDOMNode* element, WCHAR* buffer, size_t capacity);
  // The MaxValue / MinValue property of a parameter definition (null: the root) read as a
  // decimal number, truncated toward zero; the low 32 bits. S_FALSE when it is missing.
  [[nodiscard]] HRESULT GetMaxValue(IXMLDOMNode* definition, uint32_t* number);
  [[nodiscard]] HRESULT GetMinValue(IXMLDOMNode* definition, uint32_t* number);
  // The MaxLength property read as a number, or without it the length of the MaxValue text.
  [[nodiscard]] HRESULT GetMaxLength(IXMLDOMNode* definition, uint32_t* number);
  // Brings number into the range of the root's psf:ParameterDef of that name (unsigned
  // comparison). S_FALSE, the number unchanged, without that definition; the maximum's
  // failure, the number unchanged, when the maximum cannot be read.
  [[nodiscard]] HRESULT ClampToParameterRange(const WCHAR* nameNamespace, const WCHAR* nameLocal, uint32_t* number);

  static ElementKind GetElementKind(BSTR localName);
  // S_OK when an element of childKind may stand under one of parentKind, else S_FALSE.
  static HRESULT CheckChildKind(int parentKind, int childKind);
  // Prepares the document for XPath selection with the given prefixes (each may be null or
  // empty) for the framework, keywords and private namespaces.
  void SetSelectionNamespaces(BSTR frameworkPrefix, BSTR keywordsPrefix, BSTR privatePrefix);
  // Copies source and its descendants from this handler's document under destinationParent
  // in the destination's document: element names, namespaces and name attributes, and typed
  // values with their text; no other attribute. A psf:Value without xsi:type is copied as a
  // string.
  void CopyElementTree(QvPTXMLHandler* destination, IXMLDOMNode* source, IXMLDOMNode* destinationParent,
                       IXMLDOMNode** copy = nullptr);

 private:
  HRESULT CopyElement(QvPTXMLHandler* destination, IXMLDOMNode* source, IXMLDOMNode* destinationParent,
                      IXMLDOMElement** copy);
  HRESULT CreateFrameworkElement(IXMLDOMNode* parent, const WCHAR* localName, const WCHAR* nameNamespace,
                                 const WCHAR* nameLocal, IXMLDOMElement** element);
  HRESULT ReadPropertyNumber(IXMLDOMNode* definition, const WCHAR* property, uint32_t* number);
  template <class Match>
  HRESULT FindOptionBy(IXMLDOMNode* feature, const WCHAR* nameNamespace, const WCHAR* nameLocal, Match match,
                       IXMLDOMElement** option);
};
