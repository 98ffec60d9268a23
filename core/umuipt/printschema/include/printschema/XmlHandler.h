// QvXMLHandler: one DOM document read and written by namespace. Callers name every element
// and every QName-valued attribute by a namespace URI and a local name and never handle
// prefixes: the handler finds the prefix the document binds to a namespace in the scope of a
// node, or declares a new one ("ns0000", "ns0001", ...) on the document's root element, and
// builds the qualified text.
//
// Ownership: the handler owns its root element and its namespace manager (the destructor
// releases both, ReleaseRoot the root earlier). It does not own the document: Attach and
// AttachDocument add one reference that neither ReleaseRoot nor the destructor gives back;
// the code that attached a document releases it once more after ReleaseRoot. Users follow
// this order: construct, Attach, work, ReleaseRoot, release the document, destroy.
// Every element, node or list handed out carries one reference for the receiver; every text
// handed out is a BSTR the receiver frees with SysFreeString.
//
// Results: S_OK; S_FALSE for not found or nothing to do; E_INVALIDARG for a missing argument
// or a name part of 10,000 characters or more; E_OUTOFMEMORY when a text cannot be
// allocated; E_FAIL when the generated prefixes are used up; a failing DOM call's code
// unchanged. On every failure the text outputs are freed and set to null. A creating
// operation of several steps does not undo the earlier ones.
//
// One thread for the length of one call; the caller has initialised COM.
#pragma once

#include <cstddef>
#include <cstdint>

#include <windows.h>

#include "win/msxml.h"

class QvXMLHandler {
 public:
  // Each part of a qualified name (prefix, local name) is shorter than this.
  static constexpr size_t kNamePartLimit = 10000;
  // Generated prefixes run from ns0000 to nsFFFE.
  static constexpr uint32_t kPrefixCounterLimit = 0xFFFF;

  QvXMLHandler() = default;
  virtual ~QvXMLHandler();
  QvXMLHandler(const QvXMLHandler&) = delete;
  QvXMLHandler& operator=(const QvXMLHandler&) = delete;

  // Binds the handler to a document (one reference added) and takes its document element as
  // root; the first call makes the namespace manager. E_INVALIDARG for null; S_FALSE for a
  // document without document element; on any failure document, root and namespace manager
  // are released and cleared.
  [[nodiscard]] HRESULT Attach(IXMLDOMDocument2* document);
  // As Attach, for reading only; a namespace manager that cannot be made is done without
  // (every prefix question then answers S_FALSE).
  [[nodiscard]] HRESULT AttachDocument(IXMLDOMDocument* document);
  // The document of AttachDocument when one was given, else that of Attach; no reference.
  IXMLDOMDocument* GetEffectivePointer() const;
  IXMLDOMElement* GetRoot() const { return m_pRoot; }
  void ReleaseRoot();
  // A new, independent document (DOMDocument60) loaded from the attached document's stream.
  [[nodiscard]] HRESULT CloneDocument(IXMLDOMDocument2** copy);

  // A new element (local name in namespaceUri) appended to parent.
  [[nodiscard]] HRESULT CreateChild(IXMLDOMNode* parent, const WCHAR* localName, const WCHAR* namespaceUri,
                                    IXMLDOMElement** element);
  // A new element under parent (null: the root) whose attribute attributeName holds the
  // qualified name of (nameNamespace, nameLocal); with an empty name namespace or local part
  // no attribute is written. E_INVALIDARG for a null name local part.
  [[nodiscard]] HRESULT CreateNamedElement(IXMLDOMNode* parent, const WCHAR* elementNamespace, const WCHAR* elementName,
                                           const WCHAR* nameNamespace, const WCHAR* nameLocal,
                                           const WCHAR* attributeNamespace, const WCHAR* attributeName,
                                           IXMLDOMElement** element = nullptr);
  // Puts an attribute of that name (used as given: "name" stays unprefixed, a qualified name
  // keeps its prefix) and namespace (may be null) on the element, in place of one of the
  // same name.
  [[nodiscard]] HRESULT AddAttribute(IXMLDOMElement* element, const WCHAR* attributeName, const WCHAR* attributeNamespace,
                                     const WCHAR* value);
  // AddAttribute on element (null: the root) with the qualified name of (valueNamespace,
  // valueLocal) as value, or valueLocal unchanged when no value namespace is given.
  [[nodiscard]] HRESULT SetAttribute(IXMLDOMElement* element, const WCHAR* attributeNamespace, const WCHAR* attributeName,
                                     const WCHAR* valueNamespace, const WCHAR* valueLocal);
  // S_FALSE for a null element.
  [[nodiscard]] HRESULT RemoveAttribute(IXMLDOMElement* element, const WCHAR* attributeName);
  [[nodiscard]] HRESULT CreateText(IXMLDOMElement* element, const WCHAR* text);
  // Removes child from parent (null: the root).
  [[nodiscard]] HRESULT RemoveChild(IXMLDOMNode* parent, IXMLDOMNode* child);
  // The index-th child element (from 0) of that namespace and local name. An index not
  // below the number of child nodes answers S_OK with no element; no match answers S_FALSE
  // (or the code of the last DOM call, when it failed).
  [[nodiscard]] HRESULT SelectChild(IXMLDOMNode* parent, const WCHAR* namespaceUri, const WCHAR* localName,
                                    IXMLDOMElement** element, LONG index);
  // The first child element of parent (null: the root) of that namespace and local name
  // whose attribute attributeName holds the QName (valueNamespace, valueLocal); a value
  // without namespace matches by its local part. Without value arguments the first element
  // of that name. S_FALSE when none matches, also when a call failed on the way.
  [[nodiscard]] HRESULT FindChild(IXMLDOMNode* parent, const WCHAR* namespaceUri, const WCHAR* localName,
                                  const WCHAR* valueNamespace, const WCHAR* attributeName, const WCHAR* valueLocal,
                                  IXMLDOMElement** element);
  // The QName value of an attribute (by node name; replacementName, when given, is looked up
  // instead), split: the namespace its prefix resolves to in the element's scope (null when
  // it does not resolve) and the local part. S_FALSE when there is no such attribute.
  [[nodiscard]] HRESULT GetAttributeQName(IXMLDOMElement* element, const WCHAR* attributeName, BSTR* namespaceUri,
                                          BSTR* localPart, const WCHAR* replacementName = nullptr);
  // The child nodes of parent (null: the root) and their number.
  [[nodiscard]] HRESULT GetChildList(IXMLDOMNode* parent, IXMLDOMNodeList** list, LONG* count);
  // Item index of a list of count items as element and as node; S_FALSE for an index not
  // below count; the failing query's code for an item that is not an element.
  [[nodiscard]] HRESULT GetChildElement(IXMLDOMNodeList* list, IXMLDOMElement** element, IXMLDOMNode** node, LONG count,
                                        LONG index);

  // The first prefix bound to namespaceUri in the scope of node ("" for the default
  // namespace); S_FALSE when it is not bound. Without an out, only whether it is bound.
  [[nodiscard]] HRESULT LookupPrefix(IXMLDOMNode* node, const WCHAR* namespaceUri, BSTR* prefix = nullptr);
  // LookupPrefix in the scope of the root; the BSTR form copies the URI into 260 characters.
  [[nodiscard]] HRESULT GetPrefix(const WCHAR* namespaceUri, BSTR* prefix);
  [[nodiscard]] HRESULT GetPrefixOfBstr(BSTR namespaceUri, BSTR* prefix);
  // Declares a prefix for namespaceUri as an "xmlns:" attribute of the root (whatever node is
  // given: the node decides the scope in which prefixes count as taken) and records it in the
  // namespace manager. The suggested prefix is taken when it is unbound in that scope, else a
  // generated one: the next counter value not bound in the document. E_INVALIDARG for the
  // empty namespace URI, to which no prefix can be bound.
  [[nodiscard]] HRESULT DeclarePrefix(IXMLDOMNode* node, const WCHAR* namespaceUri, const WCHAR* suggestedPrefix,
                                      BSTR* prefix);
  // DeclarePrefix on the root with the suggested prefix (copied into 260 characters).
  [[nodiscard]] HRESULT DeclarePrefixOnRoot(const WCHAR* namespaceUri, BSTR suggestedPrefix);
  // "prefix:local" with the prefix bound (or newly declared) for namespaceUri in the scope of
  // node; the bare local name for the default namespace, for the empty namespace URI (a name
  // in no namespace) or without namespace manager.
  [[nodiscard]] HRESULT MakeQName(IXMLDOMNode* node, const WCHAR* namespaceUri, const WCHAR* localName, BSTR* qname);
  // The namespace the prefix of text (before its first colon; none: the empty prefix) is
  // bound to in the scope of node; S_OK with a null output when it is not bound.
  [[nodiscard]] HRESULT ResolvePrefix(IXMLDOMNode* node, const WCHAR* text, BSTR* namespaceUri);
  // The text after the first colon, or the whole text.
  [[nodiscard]] static HRESULT GetLocalPart(const WCHAR* text, BSTR* localPart);

  // Copies at most capacity - 1 characters and a terminator (a null BSTR as the empty text);
  // nothing for a null pointer or a capacity of 0 or above 0x7FFFFFFF.
  static void CopyBstr(const BSTR* text, WCHAR* buffer, size_t capacity);
  // The data of a resource (owned by the module, valid while it is loaded); false when a
  // step fails.
  [[nodiscard]] static bool LoadResourceData(HMODULE module, LPCSTR name, LPCSTR type, const void** data, DWORD* size);
  static void AllocString(const WCHAR* text, BSTR* out);

  // S_FALSE without a document, else the document's save to the path.
  [[nodiscard]] HRESULT SaveToFile(const WCHAR* path);
  // S_FALSE for a null or empty expression, else the document's selectSingleNode.
  [[nodiscard]] HRESULT SelectSingle(BSTR expression, IXMLDOMNode** node);
  [[nodiscard]] HRESULT CloneNode(IXMLDOMNode* node, bool deep, IXMLDOMNode** copy);

  uint32_t PrefixCounter() const { return m_prefixCounter; }

 protected:
  // Tests may start the generated prefixes further on.
  void SetPrefixCounter(uint32_t counter) { m_prefixCounter = counter; }

  IXMLDOMDocument2* m_pDocument = nullptr;
  IXMLDOMDocument* m_pPlainDocument = nullptr;
  IXMLDOMElement* m_pRoot = nullptr;
  IMXNamespaceManager* m_pNamespaceManager = nullptr;
  uint32_t m_prefixCounter = 0;

 private:
  HRESULT AttachCommon(IXMLDOMDocument* document, bool managerRequired);
  void ReleaseAll();
  // getURI of the manager for prefix: S_OK when bound, with the URI when asked.
  HRESULT AskUri(const WCHAR* prefix, IXMLDOMNode* contextNode, BSTR* uri);
};
