// The namespace-aware DOM document handler.
#include "printschema/XmlHandler.h"

#include <cstdio>
#include <string>

#include "XmlText.h"

namespace {

// The capacity includes the terminator, so texts that pass through such a buffer are cut to 259
// characters.
constexpr size_t kBufferChars = 260;
// The prefix is appended to this to name the declaring attribute, as in xmlns:ns0000.
constexpr WCHAR kDeclarationStem[] = u"xmlns:";


// Characters before the terminator, counted up to limit.
size_t MeasureUpTo(const WCHAR* text, size_t limit) {
  // Without a terminator within the limit the result equals the limit, which MakeQName takes as
  // too long.
  size_t n = 0;
  while (n < limit && text[n]) ++n;
  return n;
}

// createNode takes the node type as a VARIANT. An integer variant owns nothing, so the callers
// need not clear it.
VARIANT TypeOf(DOMNodeType type) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = type;
  return v;
}

}  // namespace

QvXMLHandler::~QvXMLHandler() {
  ReleaseRoot();
  if (m_pNamespaceManager) m_pNamespaceManager->Release();
  m_pNamespaceManager = nullptr;
}

// Each pointer is cleared after its release, so a second call does nothing and the handler can be
// attached again.
void QvXMLHandler::ReleaseAll() {
  ReleaseRoot();
  if (m_pNamespaceManager) m_pNamespaceManager->Release();
  if (m_pDocument) m_pDocument->Release();
  if (m_pPlainDocument) m_pPlainDocument->Release();
  m_pNamespaceManager = nullptr;
  m_pDocument = nullptr;
  m_pPlainDocument = nullptr;
}

// The caller has already stored its reference to the document, so the failure paths that call
// ReleaseAll drop that reference too and leave the handler empty. A namespace manager from an
// earlier attach is kept and used again.
HRESULT QvXMLHandler::AttachCommon(IXMLDOMDocument* document, bool managerRequired) {
  if (!m_pNamespaceManager) {
    const HRESULT made = CoCreateInstance(CLSID_MXNamespaceManager60, nullptr, CLSCTX_INPROC_SERVER,
                                          IID_IMXNamespaceManager, reinterpret_cast<void**>(&m_pNamespaceManager));
    if (made != S_OK) {
      m_pNamespaceManager = nullptr;
      // Where the manager is optional, the handler goes on without it. LookupPrefix, DeclarePrefix
      // and ResolvePrefix then answer S_FALSE, and MakeQName builds names without a prefix.
      if (managerRequired) {
        OutputDebugStringW(u"QvXMLHandler::Attach: the namespace manager cannot be made\n");
        ReleaseAll();
        return made;
      }
    }
  }
  ReleaseRoot();
  const HRESULT hr = document->get_documentElement(&m_pRoot);
  if (hr != S_OK || !m_pRoot) {
    if (m_pRoot) m_pRoot->Release();
    m_pRoot = nullptr;
    ReleaseAll();
    // A document without a root element makes the call succeed with no pointer or answer S_FALSE.
    // Either way the result is S_FALSE, so callers must compare with S_OK and not just test for
    // failure.
    return hr == S_OK ? S_FALSE : hr;
  }
  return S_OK;
}

HRESULT QvXMLHandler::Attach(IXMLDOMDocument2* document) {
  if (!document) return E_INVALIDARG;
  // The handler takes a reference of its own here; the caller keeps the one it had.
  document->AddRef();
  m_pDocument = document;
  return AttachCommon(document, true);
}

HRESULT QvXMLHandler::AttachDocument(IXMLDOMDocument* document) {
  if (!document) return E_INVALIDARG;
  document->AddRef();
  m_pPlainDocument = document;
  return AttachCommon(document, false);
}

// The plain document wins when both are set. The pointer is lent without a new reference, so
// callers must not release it.
IXMLDOMDocument* QvXMLHandler::GetEffectivePointer() const {
  return m_pPlainDocument ? m_pPlainDocument : static_cast<IXMLDOMDocument*>(m_pDocument);
}

void QvXMLHandler::ReleaseRoot() {
  if (m_pRoot) m_pRoot->Release();
  m_pRoot = nullptr;
}

// The copy is made by streaming the attached document into a new DOM document, so later changes to
// one do not show in the other. With only a plain document attached the answer is S_FALSE and no
// copy.
HRESULT QvXMLHandler::CloneDocument(IXMLDOMDocument2** copy) {
  if (!copy) return E_INVALIDARG;
  *copy = nullptr;
  if (!m_pDocument) return S_FALSE;
  IXMLDOMDocument2* made = nullptr;
  HRESULT hr = CoCreateInstance(CLSID_DOMDocument60, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument2,
                                reinterpret_cast<void**>(&made));
  if (hr != S_OK || !made) return hr == S_OK ? E_FAIL : hr;
  IStream* stream = nullptr;
  hr = m_pDocument->QueryInterface(IID_IStream, reinterpret_cast<void**>(&stream));
  if (hr != S_OK || !stream) {
    made->Release();
    return hr == S_OK ? E_FAIL : hr;
  }
  // The copy neither validates nor resolves anything outside: the platform's documents never
  // do, so there is no property to clear besides the asynchronous load.
  made->put_async(VARIANT_FALSE);
  VARIANT source;
  VariantInit(&source);
  source.vt = VT_UNKNOWN;
  // The variant only borrows the stream. The reference is released by hand after the load, so the
  // variant must not be cleared as well, or the stream would be released twice.
  source.punkVal = stream;
  VARIANT_BOOL loaded = VARIANT_FALSE;
  hr = made->load(source, &loaded);
  stream->Release();
  // Content that does not parse makes load answer S_FALSE, which is passed on with no copy. Only
  // S_OK comes with a document the caller must release.
  if (hr != S_OK) {
    made->Release();
    return hr;
  }
  *copy = made;
  return S_OK;
}

HRESULT QvXMLHandler::CreateChild(IXMLDOMNode* parent, const WCHAR* localName, const WCHAR* namespaceUri,
                                  IXMLDOMElement** element) {
  if (!parent || !localName || !namespaceUri || !element) return E_INVALIDARG;
  *element = nullptr;
  IXMLDOMDocument* document = GetEffectivePointer();
  if (!document) return E_INVALIDARG;
  BSTR qname = nullptr;
  // This step can itself change the document: a namespace with no prefix in scope at the parent
  // gets a declaration on the root before the element is created.
  HRESULT hr = MakeQName(parent, namespaceUri, localName, &qname);
  if (hr != S_OK) return hr;
  BSTR uri = SysAllocString(namespaceUri);
  IXMLDOMNode* node = nullptr;
  hr = uri ? document->createNode(TypeOf(NODE_ELEMENT), qname, uri, &node) : E_OUTOFMEMORY;
  SysFreeString(uri);
  SysFreeString(qname);
  if (hr != S_OK) return hr;
  IXMLDOMNode* appended = nullptr;
  hr = parent->appendChild(node, &appended);
  // appendChild hands back a reference of its own, so the one from createNode is finished with
  // here.
  node->Release();
  if (hr != S_OK) return hr;
  hr = appended->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(element));
  appended->Release();
  return hr;
}

HRESULT QvXMLHandler::CreateNamedElement(IXMLDOMNode* parent, const WCHAR* elementNamespace, const WCHAR* elementName,
                                         const WCHAR* nameNamespace, const WCHAR* nameLocal,
                                         const WCHAR* attributeNamespace, const WCHAR* attributeName,
                                         IXMLDOMElement** element) {
  if (element) *element = nullptr;
  if (!nameLocal) return E_INVALIDARG;
  // A null parent means the root element. If there is no root either, CreateChild rejects the
  // null.
  if (!parent) parent = m_pRoot;
  IXMLDOMElement* made = nullptr;
  HRESULT hr = CreateChild(parent, elementName, elementNamespace, &made);
  if (hr != S_OK) return hr;
  // The attribute is written only when the name has both a namespace and a local part. Otherwise
  // the element is still made, without the attribute, and the call succeeds.
  if (nameNamespace && *nameNamespace && *nameLocal) {
    BSTR qname = nullptr;
    // The prefix is looked up from the new element, which is already in the tree, so the
    // declarations of its ancestors count.
    hr = MakeQName(made, nameNamespace, nameLocal, &qname);
    if (hr == S_OK) hr = AddAttribute(made, attributeName, attributeNamespace, qname);
    SysFreeString(qname);
  }
  // The reference passes to the caller only on success and only if it was asked for. Otherwise it
  // is dropped here.
  if (element && hr == S_OK) *element = made;
  else made->Release();
  return hr;
}

HRESULT QvXMLHandler::AddAttribute(IXMLDOMElement* element, const WCHAR* attributeName, const WCHAR* attributeNamespace,
                                   const WCHAR* value) {
  if (!element || !attributeName || !value) return E_INVALIDARG;
  IXMLDOMDocument* document = GetEffectivePointer();
  if (!document) return E_INVALIDARG;
  BSTR name = SysAllocString(attributeName);
  // A null namespace is passed as an empty one, which makes an attribute that belongs to no
  // namespace.
  BSTR uri = SysAllocString(attributeNamespace ? attributeNamespace : u"");
  IXMLDOMNode* node = nullptr;
  HRESULT hr = name && uri ? document->createNode(TypeOf(NODE_ATTRIBUTE), name, uri, &node) : E_OUTOFMEMORY;
  SysFreeString(name);
  SysFreeString(uri);
  if (hr != S_OK) return hr;
  IXMLDOMAttribute* attribute = nullptr;
  hr = node->QueryInterface(IID_IXMLDOMAttribute, reinterpret_cast<void**>(&attribute));
  node->Release();
  if (hr != S_OK) return hr;
  VARIANT text;
  VariantInit(&text);
  text.vt = VT_BSTR;
  text.bstrVal = SysAllocString(value);
  hr = text.bstrVal ? attribute->put_value(text) : E_OUTOFMEMORY;
  // Clearing the variant also frees the string allocated for it, whether or not the value was
  // accepted.
  VariantClear(&text);
  IXMLDOMAttribute* replaced = nullptr;
  // An attribute of the same name is replaced, and the old node comes back with a reference that
  // has to be released.
  if (hr == S_OK) hr = element->setAttributeNode(attribute, &replaced);
  ReleaseIf(replaced);
  attribute->Release();
  return hr;
}

// The namespace comes before the name here, the reverse of AddAttribute, and swapped arguments
// would still compile. With a value namespace the value is written as a qualified name, such as
// ns0000:Bold; without one the local text is written as it stands.
HRESULT QvXMLHandler::SetAttribute(IXMLDOMElement* element, const WCHAR* attributeNamespace, const WCHAR* attributeName,
                                   const WCHAR* valueNamespace, const WCHAR* valueLocal) {
  if (!attributeName || !valueLocal) return E_INVALIDARG;
  if (!element) element = m_pRoot;
  if (!valueNamespace || !*valueNamespace) return AddAttribute(element, attributeName, attributeNamespace, valueLocal);
  BSTR qname = nullptr;
  HRESULT hr = MakeQName(element, valueNamespace, valueLocal, &qname);
  if (hr == S_OK) hr = AddAttribute(element, attributeName, attributeNamespace, qname);
  SysFreeString(qname);
  return hr;
}

HRESULT QvXMLHandler::RemoveAttribute(IXMLDOMElement* element, const WCHAR* attributeName) {
  if (!attributeName) return E_INVALIDARG;
  // A missing element counts as nothing to remove, unlike a missing name, which is an error.
  if (!element) return S_FALSE;
  BSTR name = SysAllocString(attributeName);
  if (!name) return E_OUTOFMEMORY;
  const HRESULT hr = element->removeAttribute(name);
  SysFreeString(name);
  return hr;
}

HRESULT QvXMLHandler::CreateText(IXMLDOMElement* element, const WCHAR* text) {
  if (!element || !text) return E_INVALIDARG;
  IXMLDOMDocument* document = GetEffectivePointer();
  if (!document) return E_INVALIDARG;
  BSTR empty = SysAllocString(u"");
  IXMLDOMNode* node = nullptr;
  // The text node is made empty and gets its text only after it has been appended, through the
  // node that appendChild returns.
  HRESULT hr = empty ? document->createNode(TypeOf(NODE_TEXT), empty, empty, &node) : E_OUTOFMEMORY;
  SysFreeString(empty);
  if (hr != S_OK) return hr;
  IXMLDOMNode* appended = nullptr;
  hr = element->appendChild(node, &appended);
  node->Release();
  if (hr != S_OK) return hr;
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_BSTR;
  value.bstrVal = SysAllocString(text);
  hr = value.bstrVal ? appended->put_nodeValue(value) : E_OUTOFMEMORY;
  VariantClear(&value);
  appended->Release();
  return hr;
}

HRESULT QvXMLHandler::RemoveChild(IXMLDOMNode* parent, IXMLDOMNode* child) {
  if (!child) return E_INVALIDARG;
  if (!parent) parent = m_pRoot;
  if (!parent) return E_INVALIDARG;
  IXMLDOMNode* removed = nullptr;
  const HRESULT hr = parent->removeChild(child, &removed);
  // The parent returns the removed node with a further reference, released here. The caller's own
  // reference to the child stays valid and is still the caller's to release.
  ReleaseIf(removed);
  return hr;
}

HRESULT QvXMLHandler::SelectChild(IXMLDOMNode* parent, const WCHAR* namespaceUri, const WCHAR* localName,
                                  IXMLDOMElement** element, LONG index) {
  if (!parent || !namespaceUri || !localName || !element) return E_INVALIDARG;
  *element = nullptr;
  IXMLDOMNodeList* children = nullptr;
  HRESULT hr = parent->get_childNodes(&children);
  if (hr != S_OK || !children) return hr == S_OK ? E_FAIL : hr;
  LONG count = 0;
  hr = children->get_length(&count);
  if (hr != S_OK) {
    children->Release();
    return hr;
  }
  // An index beyond all children answers S_OK without an element, while one beyond only the
  // matching children ends in S_FALSE. Callers have to test the pointer, not just the result.
  if (index >= count) {
    children->Release();
    return S_OK;
  }
  HRESULT last = S_OK;
  LONG seen = 0;
  for (LONG i = 0; i < count && !*element; ++i) {
    IXMLDOMNode* node = nullptr;
    last = children->get_item(i, &node);
    if (last != S_OK || !node) continue;
    DOMNodeType type = NODE_INVALID;
    node->get_nodeType(&type);
    if (type == NODE_ELEMENT) {
      BSTR name = nullptr, uri = nullptr;
      last = node->get_baseName(&name);
      if (last == S_OK) last = node->get_namespaceURI(&uri);
      // The index counts matching children only, since seen advances only after both names agree.
      // With children A, B, A and index 1, the first A raises seen to 1, B is passed over and the
      // second A is taken.
      if (last == S_OK && SameText(localName, name) && SameText(namespaceUri, uri) && seen++ == index)
        last = node->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(element));
      SysFreeString(name);
      SysFreeString(uri);
    }
    node->Release();
  }
  children->Release();
  if (*element) return S_OK;
  // Each child examined overwrites the last result, so an error on an earlier child is forgotten
  // once a later one can be read.
  return FAILED(last) ? last : S_FALSE;
}

HRESULT QvXMLHandler::FindChild(IXMLDOMNode* parent, const WCHAR* namespaceUri, const WCHAR* localName,
                                const WCHAR* valueNamespace, const WCHAR* attributeName, const WCHAR* valueLocal,
                                IXMLDOMElement** element) {
  if (!parent) parent = m_pRoot;
  if (!parent || !namespaceUri || !localName || !element) return E_INVALIDARG;
  *element = nullptr;
  IXMLDOMNodeList* children = nullptr;
  LONG count = 0;
  if (GetChildList(parent, &children, &count) != S_OK) return S_FALSE;
  // The attribute value is compared only when both its namespace and its local part are given.
  // Otherwise the first child with the right element name is the answer.
  const bool byValue = valueNamespace && valueLocal;
  for (LONG i = 0; i < count && !*element; ++i) {
    IXMLDOMNode* node = nullptr;
    if (children->get_item(i, &node) != S_OK || !node) continue;
    IXMLDOMElement* candidate = nullptr;
    DOMNodeType type = NODE_INVALID;
    node->get_nodeType(&type);
    if (type == NODE_ELEMENT && node->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(&candidate)) == S_OK) {
      BSTR name = nullptr, uri = nullptr;
      bool match = candidate->get_baseName(&name) == S_OK && candidate->get_namespaceURI(&uri) == S_OK &&
                   SameText(localName, name) && SameText(namespaceUri, uri);
      SysFreeString(name);
      SysFreeString(uri);
      if (match && byValue) {
        BSTR valueUri = nullptr, local = nullptr;
        // A value whose prefix resolves to no namespace is accepted on its local part alone. If a
        // value is asked for but no attribute name is given, nothing matches.
        match = attributeName && GetAttributeQName(candidate, attributeName, &valueUri, &local) == S_OK &&
                SameText(valueLocal, local) && (!valueUri || SameText(valueNamespace, valueUri));
        SysFreeString(valueUri);
        SysFreeString(local);
      }
      // The candidate's reference passes to the caller, and the set pointer ends the loop. Other
      // candidates are released at once.
      if (match) *element = candidate;
      else candidate->Release();
    }
    node->Release();
  }
  children->Release();
  return *element ? S_OK : S_FALSE;
}

HRESULT QvXMLHandler::GetAttributeQName(IXMLDOMElement* element, const WCHAR* attributeName, BSTR* namespaceUri,
                                        BSTR* localPart, const WCHAR* replacementName) {
  if (!element || !namespaceUri || !localPart) return E_INVALIDARG;
  *namespaceUri = nullptr;
  *localPart = nullptr;
  // The replacement name, when given, is looked up instead of the attribute name, not in addition
  // to it.
  const WCHAR* lookedUp = replacementName ? replacementName : attributeName;
  if (!lookedUp) return E_INVALIDARG;
  IXMLDOMNamedNodeMap* attributes = nullptr;
  HRESULT hr = element->get_attributes(&attributes);
  if (hr != S_OK || !attributes) return hr == S_OK ? S_FALSE : hr;
  BSTR name = SysAllocString(lookedUp);
  IXMLDOMNode* attribute = nullptr;
  hr = name ? attributes->getNamedItem(name, &attribute) : E_OUTOFMEMORY;
  SysFreeString(name);
  attributes->Release();
  // An absent attribute is S_FALSE with both results null, so callers can tell it from a failed
  // call.
  if (hr != S_OK || !attribute) return FAILED(hr) ? hr : S_FALSE;
  BSTR text = nullptr;
  hr = attribute->get_text(&text);
  attribute->Release();
  if (hr != S_OK) return hr;
  // A prefix that does not resolve leaves the namespace null; that is not a failure here.
  if (ResolvePrefix(element, text, namespaceUri) != S_OK) FreeText(namespaceUri);
  // The value ns0000:Bold gives Bold here, beside the namespace that ns0000 is bound to at this
  // element.
  hr = GetLocalPart(text, localPart);
  SysFreeString(text);
  if (hr != S_OK) FreeText(namespaceUri);
  return hr;
}

// The list holds all child nodes, text and comments included, so the count can exceed the number
// of elements. On success the caller releases the list; on failure it is already null.
HRESULT QvXMLHandler::GetChildList(IXMLDOMNode* parent, IXMLDOMNodeList** list, LONG* count) {
  if (!list || !count) return E_INVALIDARG;
  *list = nullptr;
  *count = 0;
  if (!parent) parent = m_pRoot;
  if (!parent) return E_INVALIDARG;
  HRESULT hr = parent->get_childNodes(list);
  if (hr != S_OK || !*list) return hr == S_OK ? E_FAIL : hr;
  hr = (*list)->get_length(count);
  if (hr != S_OK) {
    (*list)->Release();
    *list = nullptr;
  }
  return hr;
}

HRESULT QvXMLHandler::GetChildElement(IXMLDOMNodeList* list, IXMLDOMElement** element, IXMLDOMNode** node, LONG count,
                                      LONG index) {
  if (!list || count == 0 || !element || !node) return E_INVALIDARG;
  *element = nullptr;
  *node = nullptr;
  // The count is the one GetChildList gave. Running past it is S_FALSE, which lets a loop over the
  // children end without an error.
  if (index >= count) return S_FALSE;
  IXMLDOMNode* item = nullptr;
  HRESULT hr = list->get_item(index, &item);
  if (hr != S_OK || !item) return hr == S_OK ? E_FAIL : hr;
  // A child that is not an element fails here, and node stays null. On success element and node
  // are two references to the same child, and the caller releases both.
  hr = item->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(element));
  if (hr != S_OK) {
    item->Release();
    return hr;
  }
  *node = item;
  return S_OK;
}

HRESULT QvXMLHandler::LookupPrefix(IXMLDOMNode* node, const WCHAR* namespaceUri, BSTR* prefix) {
  if (prefix) *prefix = nullptr;
  if (!node || !namespaceUri) return E_INVALIDARG;
  if (!m_pNamespaceManager) return S_FALSE;
  // Pushing the node makes the manager answer with the declarations in scope there, those of its
  // ancestors included. Each push needs its pop, or later lookups would be answered from the wrong
  // context.
  HRESULT hr = m_pNamespaceManager->pushNodeContext(node, VARIANT_TRUE);
  if (hr != S_OK) return hr;
  int length = 0;
  // The first call only asks for the length and the second fills the string. The length leaves out
  // the terminator, so the capacity passed below is one more.
  hr = m_pNamespaceManager->getPrefix(namespaceUri, 0, nullptr, &length);
  if (hr == S_OK && prefix) {
    *prefix = SysAllocStringLen(nullptr, static_cast<UINT>(length));
    int capacity = length + 1;
    hr = *prefix ? m_pNamespaceManager->getPrefix(namespaceUri, 0, *prefix, &capacity) : E_OUTOFMEMORY;
  }
  (void)m_pNamespaceManager->popContext();  // the context pushed above; its answer adds nothing
  // E_FAIL is treated as an unbound namespace, because S_FALSE is what makes MakeQName go on and
  // declare a prefix.
  if (hr == S_FALSE || hr == E_FAIL) hr = S_FALSE;
  if (hr != S_OK) FreeText(prefix);
  return hr;
}

HRESULT QvXMLHandler::GetPrefix(const WCHAR* namespaceUri, BSTR* prefix) {
  if (!prefix) return E_INVALIDARG;
  *prefix = nullptr;
  if (!m_pRoot) return E_INVALIDARG;
  // The lookup starts at the root, so a prefix declared only on a deeper element is not found.
  return LookupPrefix(m_pRoot, namespaceUri, prefix);
}

HRESULT QvXMLHandler::GetPrefixOfBstr(BSTR namespaceUri, BSTR* prefix) {
  WCHAR uri[kBufferChars];
  // The URI is cut at 259 characters, and a null string is looked up as an empty URI.
  CopyBstr(&namespaceUri, uri, kBufferChars);
  return GetPrefix(uri, prefix);
}

// With a null uri this only tests whether the prefix is bound. A null context node means the
// context pushed last, so the caller must have pushed one. The manager must exist; the callers
// check that first.
HRESULT QvXMLHandler::AskUri(const WCHAR* prefix, IXMLDOMNode* contextNode, BSTR* uri) {
  int length = 0;
  HRESULT hr = m_pNamespaceManager->getURI(prefix, contextNode, nullptr, &length);
  if (hr != S_OK || !uri) return hr;
  *uri = SysAllocStringLen(nullptr, static_cast<UINT>(length));
  if (!*uri) return E_OUTOFMEMORY;
  int capacity = length + 1;
  hr = m_pNamespaceManager->getURI(prefix, contextNode, *uri, &capacity);
  if (hr != S_OK) FreeText(uri);
  return hr;
}

HRESULT QvXMLHandler::DeclarePrefix(IXMLDOMNode* node, const WCHAR* namespaceUri, const WCHAR* suggestedPrefix,
                                    BSTR* prefix) {
  if (!node || !namespaceUri || !prefix) return E_INVALIDARG;
  *prefix = nullptr;
  if (!*namespaceUri) return E_INVALIDARG;  // a prefix is never bound to the empty namespace
  if (!m_pNamespaceManager) return S_FALSE;
  if (suggestedPrefix && *suggestedPrefix) {
    HRESULT hr = m_pNamespaceManager->pushNodeContext(node, VARIANT_TRUE);
    if (hr != S_OK) return hr;
    // The suggestion is taken only if it is unbound at the node. Any other answer leaves the
    // prefix null, and the loop below generates one.
    if (AskUri(suggestedPrefix, nullptr, nullptr) == S_FALSE) *prefix = SysAllocString(suggestedPrefix);
    (void)m_pNamespaceManager->popContext();  // the context pushed above
  }
  while (!*prefix) {
    if (m_prefixCounter >= kPrefixCounterLimit) {
      OutputDebugStringW(u"QvXMLHandler::DeclarePrefix: the generated prefixes are used up\n");
      return E_FAIL;
    }
    // The buffers hold ns, four hexadecimal digits and the terminator. Counter 0 gives ns0000 and
    // counter 26 gives ns001A.
    WCHAR candidate[sizeof "ns0000"];
    char narrow[sizeof "ns0000"];
    std::snprintf(narrow, sizeof narrow, "ns%.4X", static_cast<unsigned>(m_prefixCounter));
    for (size_t i = 0; i < sizeof narrow; ++i) candidate[i] = static_cast<unsigned char>(narrow[i]);
    const HRESULT bound = AskUri(candidate, node, nullptr);
    // The counter advances even when the candidate is already bound, so the loop moves on and no
    // number is tried twice.
    ++m_prefixCounter;
    if (bound != S_OK) {
      *prefix = SysAllocString(candidate);
      if (!*prefix) return E_OUTOFMEMORY;
    }
  }
  const std::u16string attribute = kDeclarationStem + TextOf(*prefix);
  // The declaration goes on the root and not on the node, so the prefix is in scope throughout the
  // document. Prefixes used inside attribute values depend on it, as the DOM does not declare
  // those by itself. The manager is told separately below.
  HRESULT hr = AddAttribute(m_pRoot, attribute.c_str(), u"", namespaceUri);
  if (hr == S_OK) hr = m_pNamespaceManager->declarePrefix(*prefix, namespaceUri);
  if (hr != S_OK) FreeText(prefix);
  return hr;
}

HRESULT QvXMLHandler::DeclarePrefixOnRoot(const WCHAR* namespaceUri, BSTR suggestedPrefix) {
  WCHAR suggested[kBufferChars];
  CopyBstr(&suggestedPrefix, suggested, kBufferChars);
  BSTR declared = nullptr;
  // A null or empty suggestion arrives as an empty string, which makes DeclarePrefix generate a
  // prefix.
  const HRESULT hr = DeclarePrefix(m_pRoot, namespaceUri, suggested, &declared);
  SysFreeString(declared);
  return hr;
}

HRESULT QvXMLHandler::MakeQName(IXMLDOMNode* node, const WCHAR* namespaceUri, const WCHAR* localName, BSTR* qname) {
  if (!namespaceUri || !localName || !qname) return E_INVALIDARG;
  *qname = nullptr;
  BSTR prefix = nullptr;
  HRESULT hr = node ? S_OK : E_INVALIDARG;
  // A name without namespace takes no prefix: none can be bound to the empty namespace.
  if (hr == S_OK && *namespaceUri) hr = LookupPrefix(node, namespaceUri, &prefix);
  // S_FALSE means that no prefix is bound yet. Without a namespace manager DeclarePrefix answers
  // S_FALSE as well, which is not a failure, and the name is built without a prefix.
  if (hr == S_FALSE) hr = DeclarePrefix(node, namespaceUri, nullptr, &prefix);
  if (FAILED(hr)) return hr;
  const size_t localLength = MeasureUpTo(localName, kNamePartLimit);
  const size_t prefixLength = prefix ? MeasureUpTo(prefix, kNamePartLimit) : 0;
  // The limit applies to each part separately, not to the joined name. A part that reaches it is
  // refused instead of being cut, since a shortened name would be a different name.
  if (localLength >= kNamePartLimit || prefixLength >= kNamePartLimit) {
    SysFreeString(prefix);
    return E_INVALIDARG;
  }
  std::u16string text = prefixLength ? TextOf(prefix) + u":" : std::u16string();
  text.append(localName, localLength);
  SysFreeString(prefix);
  *qname = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return *qname ? S_OK : E_OUTOFMEMORY;
}

HRESULT QvXMLHandler::ResolvePrefix(IXMLDOMNode* node, const WCHAR* text, BSTR* namespaceUri) {
  if (!node || !text || !namespaceUri) return E_INVALIDARG;
  *namespaceUri = nullptr;
  if (!m_pNamespaceManager) return S_FALSE;
  const std::u16string_view whole(text);
  const size_t colon = whole.find(u':');
  // A text without a colon is looked up with the empty prefix, which stands for the default
  // namespace.
  const std::u16string prefix(colon == std::u16string_view::npos ? std::u16string_view() : whole.substr(0, colon));
  HRESULT hr = m_pNamespaceManager->pushNodeContext(node, VARIANT_TRUE);
  if (hr != S_OK) return hr;
  hr = AskUri(prefix.c_str(), nullptr, namespaceUri);
  if (hr != S_OK) FreeText(namespaceUri);
  if (FAILED(hr)) {
    (void)m_pNamespaceManager->popContext();  // the failure is the answer
    return hr;
  }
  // An unbound prefix also gets here, with a null namespace, and the pop's result is returned.
  // S_OK therefore does not prove that a namespace was found; the pointer tells.
  return m_pNamespaceManager->popContext();
}

HRESULT QvXMLHandler::GetLocalPart(const WCHAR* text, BSTR* localPart) {
  if (!text || !localPart) return E_INVALIDARG;
  const std::u16string_view whole(text);
  const size_t colon = whole.find(u':');
  // Only the first colon separates: a:b:c gives b:c, and a text without a colon is returned whole.
  // Nothing after the colon gives an empty string, not null.
  const std::u16string_view local = colon == std::u16string_view::npos ? whole : whole.substr(colon + 1);
  *localPart = SysAllocStringLen(local.data(), static_cast<UINT>(local.size()));
  return *localPart ? S_OK : E_OUTOFMEMORY;
}

void QvXMLHandler::CopyBstr(const BSTR* text, WCHAR* buffer, size_t capacity) {
  // Unusable arguments leave the buffer untouched, whereas a null string empties it.
  if (!text || !buffer || capacity == 0 || capacity > 0x7FFFFFFF) return;
  size_t n = 0;
  if (*text)
    while (n + 1 < capacity && (*text)[n]) {
      buffer[n] = (*text)[n];
      ++n;
    }
  buffer[n] = 0;
}

// The returned address points into the loaded module. It is valid only while the module stays
// loaded, and the caller must not free it. An empty resource counts as not found.
bool QvXMLHandler::LoadResourceData(HMODULE module, LPCSTR name, LPCSTR type, const void** data, DWORD* size) {
  if (data) *data = nullptr;
  if (size) *size = 0;
  if (!data || !size) return false;
  HRSRC resource = FindResourceA(module, name, type);
  HGLOBAL loaded = resource ? LoadResource(module, resource) : nullptr;
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  const DWORD length = resource ? SizeofResource(module, resource) : 0;
  if (!bytes || !length) return false;
  // The data belongs to the module: the handle is given back once the address is taken.
  FreeResource(loaded);
  *data = bytes;
  *size = length;
  return true;
}

void QvXMLHandler::AllocString(const WCHAR* text, BSTR* out) {
  // A failed allocation shows only as a null result, which is also what a null text gives.
  if (out) *out = SysAllocString(text);
}

HRESULT QvXMLHandler::SaveToFile(const WCHAR* path) {
  // Only a document attached through Attach can be saved. With a plain document the answer is
  // S_FALSE and nothing is written.
  if (!m_pDocument) return S_FALSE;
  if (!path) return E_INVALIDARG;
  VARIANT destination;
  VariantInit(&destination);
  destination.vt = VT_BSTR;
  destination.bstrVal = SysAllocString(path);
  if (!destination.bstrVal) return E_OUTOFMEMORY;
  const HRESULT hr = m_pDocument->save(destination);
  VariantClear(&destination);
  return hr;
}

HRESULT QvXMLHandler::SelectSingle(BSTR expression, IXMLDOMNode** node) {
  if (!node) return E_INVALIDARG;
  *node = nullptr;
  // A missing expression or document gives the same S_FALSE as an expression that selects nothing,
  // so callers cannot tell these cases apart by the result.
  if (!expression || !*expression || !m_pDocument) return S_FALSE;
  return m_pDocument->selectSingleNode(expression, node);
}

HRESULT QvXMLHandler::CloneNode(IXMLDOMNode* node, bool deep, IXMLDOMNode** copy) {
  if (!node || !copy) return E_INVALIDARG;
  // A deep copy takes the node's whole subtree. The copy has no parent until it is inserted
  // somewhere, and the caller owns its reference.
  return node->cloneNode(deep ? VARIANT_TRUE : VARIANT_FALSE, copy);
}
