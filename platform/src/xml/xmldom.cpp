// DOM documents, nodes, node lists, attribute maps and parse errors over libxml2. A document
// parses its bytes once per load; nodes keep the tree alive through a shared holder, so a
// node outlives a later load or the document's release safely. Nodes are never freed while
// their tree lives: a node taken out of the tree becomes an orphan of it (see Tree).
#include "xml/xmldom.h"

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/text.h"
#include "win/files.h"
#include "win/sync.h"
#include "win/system.h"
#include "xml/xmltree.h"

namespace platform::xml {

// Implements the DOM objects as thin COM wrappers over libxml2 nodes, reached through a function
// table that is loaded on first use. Document reads bytes from a file, stream or string, checks
// size, form and depth in Parse, and then puts a new shared Tree in place of the old one. Wrappers
// are made on demand by MakeNode and hold that Tree, which owns the nodes, attached or orphaned.
// Editing methods recover a node from a foreign-looking pointer through HolderOf and accept it
// only from the same Tree. A Tree is built here only after this function has returned a table, so
// code holding a node uses the table unchecked.
const LibXml* Xml() {
  // The static initialiser runs once, even with several threads calling, and its result is final:
  // after a failed load every later call answers null without trying again.
  static const LibXml* loaded = []() -> const LibXml* {
    void* library = dlopen("libxml2.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;
    static LibXml e;
    // Stores the symbol in the slot under the slot's own type, so a slot declared with the wrong
    // signature would not be noticed here.
    auto entry = [library](auto& slot, const char* name) {
      slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(dlsym(library, name));
      return slot != nullptr;
    };
    // One missing symbol makes the whole table unavailable. The library exports xmlFree as a
    // variable holding a function pointer, so Free is the address of that variable: it is checked
    // once more below and called as (*Free)(...).
    const bool all =
        entry(e.NewParserCtxt, "xmlNewParserCtxt") && entry(e.CtxtReadMemory, "xmlCtxtReadMemory") &&
        entry(e.CtxtGetLastError, "xmlCtxtGetLastError") && entry(e.FreeParserCtxt, "xmlFreeParserCtxt") &&
        entry(e.FreeDoc, "xmlFreeDoc") && entry(e.DocGetRootElement, "xmlDocGetRootElement") &&
        entry(e.NodeGetContent, "xmlNodeGetContent") && entry(e.NewDoc, "xmlNewDoc") &&
        entry(e.NewDocNode, "xmlNewDocNode") && entry(e.NewDocText, "xmlNewDocText") &&
        entry(e.NewDocProp, "xmlNewDocProp") && entry(e.NewNs, "xmlNewNs") && entry(e.FreeNs, "xmlFreeNs") &&
        entry(e.UnlinkNode, "xmlUnlinkNode") && entry(e.FreeNode, "xmlFreeNode") && entry(e.FreeProp, "xmlFreeProp") &&
        entry(e.NodeSetContent, "xmlNodeSetContent") && entry(e.DocCopyNode, "xmlDocCopyNode") &&
        entry(e.Strdup, "xmlStrdup") && entry(e.DocDumpMemoryEnc, "xmlDocDumpMemoryEnc") &&
        entry(e.BufferCreate, "xmlBufferCreate") && entry(e.BufferFree, "xmlBufferFree") &&
        entry(e.NodeDump, "xmlNodeDump") && entry(e.XPathNewContext, "xmlXPathNewContext") &&
        entry(e.XPathFreeContext, "xmlXPathFreeContext") && entry(e.XPathRegisterNs, "xmlXPathRegisterNs") &&
        entry(e.XPathEvalExpression, "xmlXPathEvalExpression") && entry(e.XPathFreeObject, "xmlXPathFreeObject") &&
        entry(e.SearchNs, "xmlSearchNs") && entry(e.ValidateQName, "xmlValidateQName") &&
        entry(e.BufferContent, "xmlBufferContent") && entry(e.Free, "xmlFree");
    // Kept loaded for the process: the entries stay valid.
    return all && *e.Free ? &e : nullptr;
  }();
  return loaded;
}

Tree::~Tree() {
  // An orphan placed again has a parent and goes with the tree; the rest are freed once each,
  // the list first cut to them, since freeing one frees the orphans placed below it.
  std::sort(orphans.begin(), orphans.end());
  // The same node can be listed twice: createNode lists it, and after an appendChild a removeChild
  // lists it again. Without this it would be freed twice.
  orphans.erase(std::unique(orphans.begin(), orphans.end()), orphans.end());
  std::vector<xmlNodePtr> loose;
  // Parents are read for the whole list before anything is freed, because a listed node may sit
  // below another listed one and vanish with it.
  for (xmlNodePtr n : orphans)
    if (!n->parent) loose.push_back(n);
  for (xmlNodePtr n : loose) {
    if (n->type == XML_ATTRIBUTE_NODE) Xml()->FreeProp(reinterpret_cast<xmlAttrPtr>(n));
    else Xml()->FreeNode(n);
  }
  // The document goes last: freeing a node consults its document's string dictionary to tell which
  // names it may free.
  if (doc) Xml()->FreeDoc(doc);
}

std::u16string FromXml(const xmlChar* text) {
  return platform::Utf8ToUtf16(text ? reinterpret_cast<const char*>(text) : "");
}

std::string ToXml(const WCHAR* text) { return platform::Utf16ToUtf8(text ? std::u16string_view(text) : u""); }

namespace {

// Parse error codes (the values MSXML reports for the same causes).
constexpr LONG kErrorNotWellFormed = static_cast<LONG>(0xC00CE501);
constexpr LONG kErrorTooLarge = static_cast<LONG>(0xC00CE5FF);
constexpr LONG kErrorTooDeep = static_cast<LONG>(0xC00CE5FE);
constexpr LONG kErrorUnreadable = static_cast<LONG>(0x800C0006);
// Counted in elements with the root as 1, so 256 nested elements pass and 257 are refused.
constexpr LONG kDefaultMaxDepth = 256;
// In units of 1024 bytes: 16384 * 1024 allows 16777216 bytes.
constexpr LONG kDefaultMaxKilobytes = 16384;

// Answered by this layer's nodes and documents only; gives the Holder without a reference.
// {5A7C3E10-2B6D-4F1E-9C3A-7D2E8B41F0A6}
constexpr IID IID_NodeHolder = {0x5A7C3E10, 0x2B6D, 0x4F1E, {0x9C, 0x3A, 0x7D, 0x2E, 0x8B, 0x41, 0xF0, 0xA6}};

// The length comes from the string object, not from a terminator, so embedded zeros survive.
BSTR ToBstr(const std::u16string& text) { return SysAllocStringLen(text.data(), static_cast<UINT>(text.size())); }
// A null pointer gives an empty string, not a null BSTR, so callers can treat a null result as
// lack of memory.
BSTR ToBstr(const xmlChar* text) { return ToBstr(FromXml(text)); }
std::u16string TextOf(BSTR text) { return text ? std::u16string(text, SysStringLen(text)) : std::u16string(); }
std::string Utf8Of(BSTR text) { return platform::Utf16ToUtf8(TextOf(text)); }
// The pointer is valid only while the string lives. Passing a temporary works for the length of
// the call it is written in, so the result must not be kept.
const xmlChar* X(const std::string& text) { return reinterpret_cast<const xmlChar*>(text.c_str()); }
// A null first argument compares like an empty string.
bool Same(const xmlChar* a, const std::string& b) { return std::strcmp(a ? reinterpret_cast<const char*>(a) : "", b.c_str()) == 0; }

// The text a libxml2 call allocated, freed.
std::u16string Take(xmlChar* text) {
  // The copy must precede the free. The memory goes back through the library's own deallocator,
  // which need not be the C runtime's.
  std::u16string out = FromXml(text);
  if (text) (*Xml()->Free)(text);
  return out;
}

// What every node of this layer holds: its tree and node, and for an attribute made by
// createNode and not yet placed the prefix and namespace it was made with.
class Holder {
 public:
  // Keeps the whole tree alive, so the raw node pointer beside it stays valid after the document
  // has loaded something else or is gone.
  std::shared_ptr<Tree> tree;
  // Null in a Document, which answers through Current() instead; for this reason a Document passed
  // as a child to appendChild or removeChild is refused.
  xmlNodePtr node = nullptr;
  // The pending values belong to the one object createNode returned, not to the node: another
  // object made for the same attribute starts without them.
  std::string pendingPrefix;
  std::string pendingUri;
  bool declaration = false;  // an "xmlns" or "xmlns:p" attribute

 protected:
  // Protected and not virtual: a Holder pointer is a borrowed view and cannot be used to delete
  // the object.
  ~Holder() = default;
};

// Recognises this layer's own objects by the private interface identifier; others refuse it and
// give null. No reference is added, so the result must not be released and lasts only as long as
// the caller's own pointer.
Holder* HolderOf(IUnknown* unknown) {
  void* holder = nullptr;
  if (!unknown || FAILED(unknown->QueryInterface(IID_NodeHolder, &holder))) return nullptr;
  return static_cast<Holder*>(holder);
}

// Reference counting shared by the objects here. The count starts at 1, which is the creator's
// reference, so a new object can be handed out without AddRef. The destructor is virtual because
// Release deletes through this base.
template <class Interface>
class Unknown : public Interface {
 public:
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --refs_;
    if (!left) delete this;
    return left;
  }

 protected:
  virtual ~Unknown() = default;

 private:
  std::atomic<ULONG> refs_{1};
};

// Lists, maps and parse errors answer IUnknown alone, not even their own interface; callers
// receive them already typed from the method that made them.
template <class Interface>
HRESULT AnswerUnknownOnly(Interface* self, REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (!IsEqualIID(riid, IID_IUnknown)) return E_NOINTERFACE;
  *object = static_cast<IUnknown*>(self);
  self->AddRef();
  return S_OK;
}

IXMLDOMNode* MakeNode(const std::shared_ptr<Tree>& tree, xmlNodePtr node);

// Wraps a node for an out parameter: S_FALSE with null when there is no node, S_OK when the caller
// passed no place for it. A new object is made at each call, so two pointers can stand for one
// node; compare the nodes inside, not the pointers.
HRESULT HandOut(const std::shared_ptr<Tree>& tree, xmlNodePtr node, IXMLDOMNode** out) {
  if (!out) return S_OK;
  *out = nullptr;
  if (!node) return S_FALSE;
  *out = MakeNode(tree, node);
  return *out ? S_OK : E_OUTOFMEMORY;
}

// A snapshot: nodes added or removed later do not change it. Its raw pointers stay valid because
// removed nodes become orphans of the tree it holds.
class NodeList final : public Unknown<IXMLDOMNodeList> {
 public:
  NodeList(std::shared_ptr<Tree> tree, std::vector<xmlNodePtr> nodes) : tree_(std::move(tree)), nodes_(std::move(nodes)) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override { return AnswerUnknownOnly(this, riid, object); }
  HRESULT STDMETHODCALLTYPE get_length(LONG* length) override {
    if (!length) return E_POINTER;
    *length = static_cast<LONG>(nodes_.size());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_item(LONG index, IXMLDOMNode** node) override {
    if (!node) return E_POINTER;
    *node = nullptr;
    // The sign is tested before the cast, since a negative index would turn into a huge one. Out
    // of range is S_FALSE with a null node, not an error.
    if (index < 0 || static_cast<size_t>(index) >= nodes_.size()) return S_FALSE;
    return HandOut(tree_, nodes_[static_cast<size_t>(index)], node);
  }

 private:
  std::shared_ptr<Tree> tree_;
  std::vector<xmlNodePtr> nodes_;
};

// Builds "prefix:local" from the node's namespace. An attribute that has not been placed has no
// namespace yet, so the prefix is taken from its holder; without a holder such an attribute gives
// its local name alone.
std::string QualifiedName(xmlNodePtr n, const Holder* holder) {
  const std::string local = n->name ? reinterpret_cast<const char*>(n->name) : "";
  if (n->ns && n->ns->prefix) return std::string(reinterpret_cast<const char*>(n->ns->prefix)) + ":" + local;
  if (holder && n->type == XML_ATTRIBUTE_NODE && !n->parent && !holder->pendingPrefix.empty())
    return holder->pendingPrefix + ":" + local;
  return local;
}

// Matches the name as written, prefix included: an attribute p:id is found as "p:id", not as "id".
// libxml2 keeps namespace declarations outside this list, so "xmlns" names are not found.
xmlAttrPtr FindAttribute(xmlNodePtr element, const std::string& name) {
  for (xmlAttrPtr a = element->properties; a; a = a->next)
    if (QualifiedName(reinterpret_cast<xmlNodePtr>(a), nullptr) == name) return a;
  return nullptr;
}

// Unlike NodeList this is a live view: the length and items are read from the element at each
// call, so an index may mean another attribute after a change.
class AttributeMap final : public Unknown<IXMLDOMNamedNodeMap> {
 public:
  AttributeMap(std::shared_ptr<Tree> tree, xmlNodePtr element) : tree_(std::move(tree)), element_(element) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override { return AnswerUnknownOnly(this, riid, object); }
  HRESULT STDMETHODCALLTYPE getNamedItem(BSTR name, IXMLDOMNode** node) override {
    if (!node) return E_POINTER;
    *node = nullptr;
    if (!name) return E_INVALIDARG;
    return HandOut(tree_, reinterpret_cast<xmlNodePtr>(FindAttribute(element_, Utf8Of(name))), node);
  }
  HRESULT STDMETHODCALLTYPE get_length(LONG* length) override {
    if (!length) return E_POINTER;
    *length = static_cast<LONG>(All().size());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_item(LONG index, IXMLDOMNode** node) override {
    if (!node) return E_POINTER;
    *node = nullptr;
    const auto all = All();
    if (index < 0 || static_cast<size_t>(index) >= all.size()) return S_FALSE;
    return HandOut(tree_, all[static_cast<size_t>(index)], node);
  }

 private:
  std::vector<xmlNodePtr> All() const {
    std::vector<xmlNodePtr> out;
    for (xmlAttrPtr a = element_->properties; a; a = a->next) out.push_back(reinterpret_cast<xmlNodePtr>(a));
    return out;
  }
  std::shared_ptr<Tree> tree_;
  xmlNodePtr element_;
};

bool HoldsText(xmlNodePtr n) {
  return n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE || n->type == XML_COMMENT_NODE ||
         n->type == XML_PI_NODE || n->type == XML_ATTRIBUTE_NODE;
}

// Links child after the last child of parent (or into the properties of an element for an
// attribute). libxml2's own linking merges text nodes and frees what it merged, which a DOM
// node may still refer to.
void LinkLast(xmlNodePtr parent, xmlNodePtr child) {
  // The child must already be out of any list: its links are overwritten here without repairing
  // former neighbours. Callers unlink it first or pass one that was never placed.
  child->parent = parent;
  child->next = nullptr;
  child->doc = parent->doc;
  if (child->type == XML_ATTRIBUTE_NODE) {
    auto* attr = reinterpret_cast<xmlAttrPtr>(child);
    attr->prev = nullptr;
    // Elements keep no pointer to their last attribute, so the end is found by walking.
    xmlAttrPtr last = parent->properties;
    while (last && last->next) last = last->next;
    if (last) {
      last->next = attr;
      attr->prev = last;
    } else {
      parent->properties = attr;
    }
    return;
  }
  // Both ends must be kept: a null last means the parent had no children, and then the first
  // pointer is set too.
  child->prev = parent->last;
  if (parent->last) parent->last->next = child;
  else parent->children = child;
  parent->last = child;
}

// Takes a node out of its parent and records it with the tree, which frees it at the end if it has
// no parent by then. This replaces freeing, as another wrapper may still point at it.
void Orphan(Tree& tree, xmlNodePtr node) {
  Xml()->UnlinkNode(node);
  tree.orphans.push_back(node);
}

// A node made by createNode declares its own namespace; once it has a parent whose scope
// binds the same prefix to the same namespace, that declaration is dropped.
void DropRedundantDeclarations(xmlNodePtr node, xmlNodePtr parent) {
  // An element with children is left alone, since a descendant may refer to the declaration and
  // would be left with a dangling pointer.
  if (node->type != XML_ELEMENT_NODE || node->children || parent->type != XML_ELEMENT_NODE) return;
  xmlNsPtr* link = &node->nsDef;
  while (*link) {
    xmlNsPtr own = *link;
    // The search starts at the parent, so the element's own declaration cannot be mistaken for an
    // outer one.
    xmlNsPtr outer = Xml()->SearchNs(parent->doc, parent, own->prefix);
    const bool same = outer && outer->href && own->href &&
                      std::strcmp(reinterpret_cast<const char*>(outer->href), reinterpret_cast<const char*>(own->href)) == 0;
    bool used = false;
    // An attribute that uses the declaration keeps it alive, because only the element's own
    // namespace pointer is redirected below.
    for (xmlAttrPtr a = node->properties; a; a = a->next) used = used || a->ns == own;
    if (!same || used) {
      link = &own->next;
      continue;
    }
    // The element must move to the outer declaration before its own is freed. A p:b made with
    // "urn:x" and appended under a p:a that binds p to "urn:x" then serialises without a second
    // xmlns:p.
    if (node->ns == own) node->ns = outer;
    *link = own->next;
    own->next = nullptr;
    Xml()->FreeNs(own);
  }
}

// The node operations, shared by elements, attributes, other nodes and the document.
template <class Interface>
class NodeBase : public Unknown<Interface>, public Holder {
 public:
  HRESULT STDMETHODCALLTYPE get_nodeType(DOMNodeType* type) override {
    if (!type) return E_POINTER;
    // Null here means a Document with nothing loaded, which still calls itself a document.
    xmlNodePtr n = Current();
    if (!n) {
      *type = NODE_DOCUMENT;
      return S_OK;
    }
    switch (n->type) {
      case XML_ELEMENT_NODE: *type = NODE_ELEMENT; break;
      case XML_TEXT_NODE: *type = NODE_TEXT; break;
      case XML_CDATA_SECTION_NODE: *type = NODE_CDATA_SECTION; break;
      case XML_PI_NODE: *type = NODE_PROCESSING_INSTRUCTION; break;
      case XML_COMMENT_NODE: *type = NODE_COMMENT; break;
      case XML_DOCUMENT_NODE: *type = NODE_DOCUMENT; break;
      case XML_ATTRIBUTE_NODE: *type = NODE_ATTRIBUTE; break;
      // Kinds without a case of their own, such as a document type or an entity reference, end
      // here.
      default: *type = NODE_INVALID; break;
    }
    return S_OK;
  }
  // A node without children gives an empty list, not S_FALSE.
  HRESULT STDMETHODCALLTYPE get_childNodes(IXMLDOMNodeList** children) override {
    if (!children) return E_POINTER;
    std::vector<xmlNodePtr> nodes;
    xmlNodePtr n = Current();
    for (xmlNodePtr child = n ? n->children : nullptr; child; child = child->next) nodes.push_back(child);
    *children = new (std::nothrow) NodeList(tree, std::move(nodes));
    return *children ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE get_namespaceURI(BSTR* uri) override {
    if (!uri) return E_POINTER;
    xmlNodePtr n = Current();
    const bool named = n && (n->type == XML_ELEMENT_NODE || n->type == XML_ATTRIBUTE_NODE);
    // An unplaced attribute reports the namespace given to createNode, as it gets a real one only
    // in setAttributeNode. A node without a namespace gives an empty string with S_OK.
    if (named && !n->ns && n->type == XML_ATTRIBUTE_NODE && !n->parent)
      *uri = ToBstr(platform::Utf8ToUtf16(pendingUri));
    else
      *uri = ToBstr(named && n->ns ? n->ns->href : nullptr);
    return *uri ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE get_baseName(BSTR* name) override {
    if (!name) return E_POINTER;
    xmlNodePtr n = Current();
    const bool named = n && (n->type == XML_ELEMENT_NODE || n->type == XML_ATTRIBUTE_NODE || n->type == XML_PI_NODE);
    *name = ToBstr(named ? n->name : nullptr);
    return *name ? S_OK : E_OUTOFMEMORY;
  }
  // For an element this is the joined text of everything below it, so text "a" followed by a child
  // holding "b" reads as "ab".
  HRESULT STDMETHODCALLTYPE get_text(BSTR* text) override {
    if (!text) return E_POINTER;
    xmlNodePtr n = Current();
    *text = ToBstr(n ? Take(Xml()->NodeGetContent(n)) : std::u16string());
    return *text ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE get_nodeName(BSTR* name) override {
    if (!name) return E_POINTER;
    xmlNodePtr n = Current();
    // Kept for an empty Document, for the document node and for kinds that have no case below.
    std::string text = "#document";
    if (n) {
      switch (n->type) {
        case XML_ELEMENT_NODE:
        case XML_ATTRIBUTE_NODE: text = QualifiedName(n, this); break;
        case XML_PI_NODE: text = n->name ? reinterpret_cast<const char*>(n->name) : ""; break;
        case XML_TEXT_NODE: text = "#text"; break;
        case XML_CDATA_SECTION_NODE: text = "#cdata-section"; break;
        case XML_COMMENT_NODE: text = "#comment"; break;
        default: break;
      }
    }
    *name = ToBstr(platform::Utf8ToUtf16(text));
    return *name ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE get_nodeValue(VARIANT* value) override {
    if (!value) return E_POINTER;
    VariantInit(value);
    xmlNodePtr n = Current();
    if (!n || !HoldsText(n)) return S_FALSE;
    // The type is set only after the string exists, so a failed allocation leaves a valid VT_EMPTY
    // value.
    value->bstrVal = ToBstr(Take(Xml()->NodeGetContent(n)));
    if (!value->bstrVal) return E_OUTOFMEMORY;
    value->vt = VT_BSTR;
    return S_OK;
  }
  // Accepts strings only, with no conversion from numbers; a null string counts as empty text.
  // Elements and documents hold no value of their own and answer E_FAIL.
  HRESULT STDMETHODCALLTYPE put_nodeValue(VARIANT value) override {
    xmlNodePtr n = Current();
    if (value.vt != VT_BSTR) return E_INVALIDARG;
    if (!n || !HoldsText(n)) return E_FAIL;
    const std::string text = Utf8Of(value.bstrVal);
    if (n->type != XML_ATTRIBUTE_NODE) {
      // For these kinds the library stores the text literally, so no escaping is needed first.
      Xml()->NodeSetContent(n, X(text));
      return S_OK;
    }
    // An attribute's value is its text children; libxml2's setter would read entity
    // references in the text.
    while (n->children) Orphan(*tree, n->children);
    // The former text nodes were orphaned, not freed, as wrappers may refer to them. If this
    // allocation fails the attribute is left without text.
    xmlNodePtr child = Xml()->NewDocText(n->doc, X(text));
    if (!child) return E_OUTOFMEMORY;
    LinkLast(n, child);
    return S_OK;
  }
  // An attribute has no parent in the DOM, though libxml2 links it to its element. The parent of
  // the root element comes back as a plain node over the libxml2 document, not as the Document
  // object.
  HRESULT STDMETHODCALLTYPE get_parentNode(IXMLDOMNode** parent) override {
    if (!parent) return E_POINTER;
    xmlNodePtr n = Current();
    const bool attribute = n && n->type == XML_ATTRIBUTE_NODE;
    return HandOut(tree, n && !attribute ? n->parent : nullptr, parent);
  }
  HRESULT STDMETHODCALLTYPE get_firstChild(IXMLDOMNode** child) override {
    if (!child) return E_POINTER;
    xmlNodePtr n = Current();
    return HandOut(tree, n ? n->children : nullptr, child);
  }
  HRESULT STDMETHODCALLTYPE get_nextSibling(IXMLDOMNode** sibling) override {
    if (!sibling) return E_POINTER;
    xmlNodePtr n = Current();
    // Attributes are chained through the same link, which must not leak out as siblings.
    const bool attribute = n && n->type == XML_ATTRIBUTE_NODE;
    return HandOut(tree, n && !attribute ? n->next : nullptr, sibling);
  }
  HRESULT STDMETHODCALLTYPE get_attributes(IXMLDOMNamedNodeMap** attributes) override {
    if (!attributes) return E_POINTER;
    *attributes = nullptr;
    xmlNodePtr n = Current();
    if (!n || n->type != XML_ELEMENT_NODE) return S_FALSE;
    *attributes = new (std::nothrow) AttributeMap(tree, n);
    return *attributes ? S_OK : E_OUTOFMEMORY;
  }
  // Appends or moves a node. The checks come before the first change, so a refused call leaves the
  // tree as it was.
  HRESULT STDMETHODCALLTYPE appendChild(IXMLDOMNode* child, IXMLDOMNode** out) override {
    if (out) *out = nullptr;
    xmlNodePtr parent = Current();
    Holder* holder = HolderOf(child);
    // Only nodes of the same tree are taken. After another load the document has a new tree, so
    // nodes created before it are refused.
    if (!parent || !holder || holder->tree != tree || !holder->node) return E_INVALIDARG;
    xmlNodePtr node = holder->node;
    if (node->type == XML_ATTRIBUTE_NODE || node->type == XML_DOCUMENT_NODE) return E_INVALIDARG;
    // Walks from the parent to the top: a node placed below itself or its own descendant would cut
    // a loop off the tree.
    for (xmlNodePtr up = parent; up; up = up->parent)
      if (up == node) return E_INVALIDARG;
    if (parent->type == XML_DOCUMENT_NODE && node->type == XML_ELEMENT_NODE &&
        Xml()->DocGetRootElement(reinterpret_cast<xmlDocPtr>(parent)))
      return E_FAIL;  // one document element only
    if (parent->type != XML_ELEMENT_NODE && parent->type != XML_DOCUMENT_NODE) return E_FAIL;
    // A node that already has a place is moved. An orphan stays in the orphan list, which does no
    // harm: the tree's destructor skips entries that have a parent.
    if (node->parent) Xml()->UnlinkNode(node);
    LinkLast(parent, node);
    DropRedundantDeclarations(node, parent);
    return HandOut(tree, node, out);
  }
  HRESULT STDMETHODCALLTYPE removeChild(IXMLDOMNode* child, IXMLDOMNode** out) override {
    if (out) *out = nullptr;
    xmlNodePtr parent = Current();
    Holder* holder = HolderOf(child);
    if (!parent || !holder || holder->tree != tree || !holder->node || holder->node->parent != parent ||
        holder->node->type == XML_ATTRIBUTE_NODE)
      return E_INVALIDARG;
    // The node stays usable after this: it can be appended again, and its subtree goes with it.
    Orphan(*tree, holder->node);
    return HandOut(tree, holder->node, out);
  }
  HRESULT STDMETHODCALLTYPE cloneNode(VARIANT_BOOL deep, IXMLDOMNode** copy) override {
    if (!copy) return E_POINTER;
    *copy = nullptr;
    xmlNodePtr n = Current();
    if (!n || n->type == XML_DOCUMENT_NODE) return E_NOTIMPL;
    // Mode 1 copies the whole subtree; mode 2 copies the element with its attributes and
    // namespaces but no children.
    xmlNodePtr made = Xml()->DocCopyNode(n, n->doc, deep ? 1 : 2);
    if (!made) return E_OUTOFMEMORY;
    // Nobody but the tree owns the copy until it is placed, so it is recorded before a wrapper is
    // tried and is not lost if that fails.
    tree->orphans.push_back(made);
    return HandOut(tree, made, copy);
  }
  HRESULT STDMETHODCALLTYPE get_xml(BSTR* text) override {
    if (!text) return E_POINTER;
    *text = nullptr;
    xmlNodePtr n = Current();
    std::u16string xml;
    std::vector<xmlNodePtr> parts;
    // A document is written child by child, each followed by a line break and without an XML
    // declaration; another node is written alone with no line break.
    if (n && n->type == XML_DOCUMENT_NODE) {
      for (xmlNodePtr c = n->children; c; c = c->next) parts.push_back(c);
    } else if (n) {
      parts.push_back(n);
    }
    for (xmlNodePtr part : parts) {
      xmlBufferPtr buffer = Xml()->BufferCreate();
      if (!buffer) return E_OUTOFMEMORY;
      Xml()->NodeDump(buffer, part->doc, part, 0, 0);
      xml += FromXml(Xml()->BufferContent(buffer));
      Xml()->BufferFree(buffer);
      if (n->type == XML_DOCUMENT_NODE) xml += u"\r\n";
    }
    *text = ToBstr(xml);
    return *text ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE selectSingleNode(BSTR expression, IXMLDOMNode** node) override {
    if (!node) return E_POINTER;
    *node = nullptr;
    xmlNodePtr n = Current();
    if (!expression) return E_INVALIDARG;
    if (!n || !n->doc) return S_FALSE;
    xmlXPathContextPtr context = Xml()->XPathNewContext(n->doc);
    if (!context) return E_OUTOFMEMORY;
    // Relative expressions start at this node: "b" selects its child elements named b, while "/a"
    // starts at the document.
    context->node = n;
    context->error = [](void*, xmlErrorPtr) {};  // a bad expression is answered, not printed
    // Prefixes in the expression come from the SelectionNamespaces property, not from the
    // document: "p:item" needs a declaration such as xmlns:p='urn:x' there, even if the document
    // binds p itself.
    for (const auto& [prefix, uri] : SelectionNamespaces()) Xml()->XPathRegisterNs(context, X(prefix), X(uri));
    xmlXPathObjectPtr result = Xml()->XPathEvalExpression(X(Utf8Of(expression)), context);
    HRESULT hr = S_FALSE;
    if (!result) {
      OutputDebugStringW(u"XML selection refused: the expression does not compile\n");
      hr = E_FAIL;
    } else if (result->type == XPATH_NODESET && result->nodesetval) {
      for (int i = 0; i < result->nodesetval->nodeNr && hr == S_FALSE; ++i) {
        xmlNodePtr found = result->nodesetval->nodeTab[i];
        // Namespace results are not tree nodes but structures owned by the result object, so
        // wrapping one would leave a pointer to freed memory. The loop ends at the first node it
        // could hand out, or on failure.
        if (found && found->type != XML_NAMESPACE_DECL) hr = HandOut(tree, found, node);
      }
    }
    if (result) Xml()->XPathFreeObject(result);
    Xml()->XPathFreeContext(context);
    return hr;
  }

 protected:
  // The node the shared operations work on. They must go through this rather than the field, which
  // is null in a Document.
  virtual xmlNodePtr Current() { return node; }
  virtual std::vector<std::pair<std::string, std::string>> SelectionNamespaces() { return tree->selection; }
  // Answers the interfaces of this node's kind; Holder and IUnknown for all.
  HRESULT Answer(REFIID riid, void** object, bool kind) {
    if (!object) return E_POINTER;
    *object = nullptr;
    // No AddRef here, unlike the public interfaces below; HolderOf depends on it, and adding one
    // would leak an object at each lookup.
    if (IsEqualIID(riid, IID_NodeHolder)) {
      *object = static_cast<Holder*>(this);
      return S_OK;
    }
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IXMLDOMNode) || kind) {
      *object = static_cast<Interface*>(this);
      this->AddRef();
      return S_OK;
    }
    return E_NOINTERFACE;
  }
};

// Stands for the kinds without an interface of their own here, such as text, comments and
// processing instructions, and for the document node when reached from below.
class OtherNode final : public NodeBase<IXMLDOMNode> {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override { return Answer(riid, object, false); }
};

class AttributeNode final : public NodeBase<IXMLDOMAttribute> {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    return Answer(riid, object, IsEqualIID(riid, IID_IXMLDOMAttribute));
  }
  HRESULT STDMETHODCALLTYPE get_value(VARIANT* value) override {
    const HRESULT hr = get_nodeValue(value);
    return hr == S_FALSE ? E_FAIL : hr;
  }
  HRESULT STDMETHODCALLTYPE put_value(VARIANT value) override { return put_nodeValue(value); }
};

class ElementNode final : public NodeBase<IXMLDOMElement> {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    return Answer(riid, object, IsEqualIID(riid, IID_IXMLDOMElement));
  }
  HRESULT STDMETHODCALLTYPE getAttribute(BSTR name, VARIANT* value) override {
    if (!value) return E_POINTER;
    VariantInit(value);
    if (!name) return E_INVALIDARG;
    xmlAttrPtr a = FindAttribute(node, Utf8Of(name));
    if (!a) return S_FALSE;
    value->bstrVal = ToBstr(Take(Xml()->NodeGetContent(reinterpret_cast<xmlNodePtr>(a))));
    if (!value->bstrVal) return E_OUTOFMEMORY;
    value->vt = VT_BSTR;
    return S_OK;
  }
  // Places an attribute made by createNode, or one removed earlier, in the element, pushing out
  // one of the same name. An attribute that still has a parent is refused and must be removed
  // first.
  HRESULT STDMETHODCALLTYPE setAttributeNode(IXMLDOMAttribute* attribute, IXMLDOMAttribute** replaced) override {
    if (replaced) *replaced = nullptr;
    Holder* holder = HolderOf(attribute);
    if (!holder || holder->tree != tree || !holder->node || holder->node->type != XML_ATTRIBUTE_NODE ||
        holder->node->parent)
      return E_INVALIDARG;
    xmlNodePtr attr = holder->node;
    // For "xmlns:p" the pending prefix is "xmlns" and the local name p is the prefix to bind; for
    // plain "xmlns" the default namespace is meant. The attribute itself is not linked, only its
    // effect is recorded on the element.
    if (holder->declaration) return Declare(attr, holder->pendingPrefix.empty() ? "" : reinterpret_cast<const char*>(attr->name));
    const std::string name = QualifiedName(attr, holder);
    xmlNsPtr ns = nullptr;
    if (!holder->pendingPrefix.empty()) {
      // An outer binding is reused if it names the same namespace; otherwise the element gets its
      // own. This happens before the old attribute is taken out, so a failure here loses nothing.
      ns = Xml()->SearchNs(node->doc, node, X(holder->pendingPrefix));
      if (!ns || !Same(ns->href, holder->pendingUri)) ns = Xml()->NewNs(node, X(holder->pendingUri), X(holder->pendingPrefix));
      if (!ns) return E_FAIL;  // the element binds the prefix to another namespace itself
    }
    // The name was worked out while the new attribute was still unlinked, so the search can only
    // find the one being replaced.
    if (xmlAttrPtr old = FindAttribute(node, name)) {
      Orphan(*tree, reinterpret_cast<xmlNodePtr>(old));
      if (replaced) {
        IXMLDOMNode* out = nullptr;
        // The cast down is valid because MakeNode builds an AttributeNode for each attribute node.
        // If no wrapper can be made, the replacement still goes ahead and the old attribute is not
        // returned.
        if (HandOut(tree, reinterpret_cast<xmlNodePtr>(old), &out) == S_OK)
          *replaced = static_cast<IXMLDOMAttribute*>(static_cast<AttributeNode*>(out));
      }
    }
    LinkLast(node, attr);
    attr->ns = ns;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE removeAttribute(BSTR name) override {
    if (!name) return E_INVALIDARG;
    xmlAttrPtr a = FindAttribute(node, Utf8Of(name));
    if (!a) return S_FALSE;
    Orphan(*tree, reinterpret_cast<xmlNodePtr>(a));
    return S_OK;
  }

 private:
  // A namespace declaration attribute: binds the prefix ("" the default namespace) to the
  // attribute's text on this element, in place of the element's own binding of it.
  HRESULT Declare(xmlNodePtr attr, const std::string& prefix) {
    const std::string uri = platform::Utf16ToUtf8(Take(Xml()->NodeGetContent(attr)));
    const xmlChar* key = prefix.empty() ? nullptr : X(prefix);
    // Only the element's own declarations are searched; an outer binding of the same prefix is
    // hidden by a new one, not changed.
    for (xmlNsPtr own = node->nsDef; own; own = own->next) {
      const bool match = key ? own->prefix && Same(own->prefix, prefix) : !own->prefix;
      if (!match) continue;
      if (key && uri.empty()) return E_INVALIDARG;
      // The new text is copied before the old is freed, so running out of memory keeps the old
      // binding. It must come from the library's allocator, as the tree frees it. Nodes that point
      // at this declaration move to the new namespace with it.
      xmlChar* href = Xml()->Strdup(X(uri));
      if (!href) return E_OUTOFMEMORY;
      if (own->href) (*Xml()->Free)(const_cast<xmlChar*>(own->href));
      own->href = href;
      return S_OK;
    }
    if (prefix.empty() && uri.empty()) return S_OK;
    if (uri.empty()) return E_INVALIDARG;  // a prefix cannot be bound to no namespace
    return Xml()->NewNs(node, X(uri), key) ? S_OK : E_INVALIDARG;
  }
};

// The class is chosen by node type alone, and get_documentElement and setAttributeNode cast back
// on that basis. The result carries one reference, which passes to the caller; null means no
// memory.
IXMLDOMNode* MakeNode(const std::shared_ptr<Tree>& tree, xmlNodePtr node) {
  Holder* holder = nullptr;
  IXMLDOMNode* made = nullptr;
  if (node->type == XML_ELEMENT_NODE) {
    auto* e = new (std::nothrow) ElementNode();
    holder = e;
    made = e;
  } else if (node->type == XML_ATTRIBUTE_NODE) {
    auto* a = new (std::nothrow) AttributeNode();
    holder = a;
    made = a;
  } else {
    auto* o = new (std::nothrow) OtherNode();
    holder = o;
    made = o;
  }
  if (!made) return nullptr;
  holder->tree = tree;
  holder->node = node;
  return made;
}

// A copy of the document's error state at the time it was asked for; later loads do not alter it.
class ParseError final : public Unknown<IXMLDOMParseError> {
 public:
  ParseError(LONG code, std::u16string reason, LONG line) : code_(code), reason_(std::move(reason)), line_(line) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override { return AnswerUnknownOnly(this, riid, object); }
  HRESULT STDMETHODCALLTYPE get_errorCode(LONG* code) override {
    if (!code) return E_POINTER;
    *code = code_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_reason(BSTR* reason) override {
    if (!reason) return E_POINTER;
    *reason = ToBstr(reason_);
    return *reason ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE get_line(LONG* line) override {
    if (!line) return E_POINTER;
    *line = line_;
    return S_OK;
  }

 private:
  LONG code_;
  std::u16string reason_;
  LONG line_;
};

// The deepest element nesting below node, stopping once it passes limit.
LONG Depth(xmlNodePtr node, LONG limit) {
  LONG deepest = 0;
  std::vector<std::pair<xmlNodePtr, LONG>> stack;
  // The root counts as 1, so an a holding one b gives 2; a null root gives 0. Pending elements sit
  // on the heap, so deep nesting does not use up the call stack.
  if (node) stack.emplace_back(node, 1);
  while (!stack.empty()) {
    auto [n, depth] = stack.back();
    stack.pop_back();
    if (depth > deepest) deepest = depth;
    // Past the limit the exact depth no longer matters: the caller only compares the result with
    // the limit.
    if (deepest > limit) return deepest;
    for (xmlNodePtr child = n->children; child; child = child->next)
      if (child->type == XML_ELEMENT_NODE) stack.emplace_back(child, depth + 1);
  }
  return deepest;
}

// "xmlns:p='uri'" declarations separated by white space; false when one is malformed.
bool ParseSelectionNamespaces(const std::string& text, std::vector<std::pair<std::string, std::string>>* out) {
  // On false the list may hold the declarations read so far, so the caller parses into a separate
  // list and keeps the old one.
  out->clear();
  size_t at = 0;
  auto space = [&text](size_t i) { return i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'); };
  while (true) {
    while (space(at)) ++at;
    if (at >= text.size()) return true;
    if (text.compare(at, 6, "xmlns:") != 0) return false;
    at += 6;
    // With xmlns:p='urn:x' the name starts at 6, the equals sign is at 7, the quote at 8 and the
    // closing quote at 14, giving "p" and the five characters from 9. The quote must follow the
    // equals sign directly.
    const size_t equals = text.find('=', at);
    if (equals == std::string::npos || equals == at || equals + 1 >= text.size()) return false;
    const char quote = text[equals + 1];
    if (quote != '\'' && quote != '"') return false;
    const size_t end = text.find(quote, equals + 2);
    if (end == std::string::npos) return false;
    out->emplace_back(text.substr(at, equals - at), text.substr(equals + 2, end - equals - 2));
    at = end + 1;
    // Declarations must be separated: two written back to back are malformed.
    if (at < text.size() && !space(at)) return false;
  }
}

// The document object. Its tree is null until the first good load or createNode, and is null again
// after a refused load; its limits and selection settings outlast both.
class Document final : public NodeBase<IXMLDOMDocument2> {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    // A request for a stream gives a separate object with the serialised document, not another
    // face of this one, so releasing it leaves the document alone.
    if (object && IsEqualIID(riid, IID_IStream)) return Snapshot(reinterpret_cast<IStream**>(object));
    return Answer(riid, object, IsEqualIID(riid, IID_IXMLDOMDocument) || IsEqualIID(riid, IID_IXMLDOMDocument2));
  }
  // Accepted for callers that set it; loads here finish before they return either way.
  HRESULT STDMETHODCALLTYPE put_async(VARIANT_BOOL) override { return S_OK; }
  // A string is a file path and an object is a stream to read. Other sources are an argument error
  // that leaves the current document alone, while a source that cannot be read goes through Refuse
  // and drops it.
  HRESULT STDMETHODCALLTYPE load(VARIANT source, VARIANT_BOOL* successful) override {
    std::vector<uint8_t> bytes;
    std::u16string cause;
    bool read = false;
    if (source.vt == VT_BSTR && source.bstrVal)
      read = ReadFile(source.bstrVal, &bytes, &cause);
    else if (source.vt == VT_UNKNOWN && source.punkVal)
      read = ReadStream(source.punkVal, &bytes, &cause);
    else
      return E_INVALIDARG;
    if (!read) return Refuse(kErrorUnreadable, cause, 0, successful);
    return Parse(bytes, successful);
  }
  HRESULT STDMETHODCALLTYPE loadXML(BSTR text, VARIANT_BOOL* successful) override {
    // A null text becomes zero bytes, which Parse refuses as not well-formed.
    const std::string utf8 = Utf8Of(text);
    std::vector<uint8_t> bytes(utf8.begin(), utf8.end());
    return Parse(bytes, successful);
  }
  HRESULT STDMETHODCALLTYPE get_documentElement(IXMLDOMElement** element) override {
    if (!element) return E_POINTER;
    *element = nullptr;
    xmlNodePtr root = tree && tree->doc ? Xml()->DocGetRootElement(tree->doc) : nullptr;
    if (!root) return S_FALSE;
    IXMLDOMNode* made = MakeNode(tree, root);
    if (!made) return E_OUTOFMEMORY;
    *element = static_cast<IXMLDOMElement*>(static_cast<ElementNode*>(made));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_parseError(IXMLDOMParseError** error) override {
    if (!error) return E_POINTER;
    *error = new (std::nothrow) ParseError(errorCode_, errorReason_, errorLine_);
    return *error ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE setProperty(BSTR name, VARIANT value) override {
    if (!name) return E_INVALIDARG;
    const std::u16string n = TextOf(name);
    if (n == u"MaxElementDepth" || n == u"MaxXMLSize") {
      // Zero is refused, so neither limit can be switched off. A new limit applies from the next
      // load; the current tree is not checked again.
      if (value.vt != VT_I4 || value.lVal <= 0) return E_INVALIDARG;
      (n == u"MaxElementDepth" ? maxDepth_ : maxKilobytes_) = value.lVal;
      return S_OK;
    }
    if (value.vt != VT_BSTR) return E_INVALIDARG;
    if (n == u"SelectionLanguage") {
      const std::u16string language = TextOf(value.bstrVal);
      if (language != u"XPath" && language != u"XSLPattern") return E_INVALIDARG;
      language_ = language;
      return S_OK;
    }
    if (n == u"SelectionNamespaces") {
      std::vector<std::pair<std::string, std::string>> parsed;
      // Parsed into a local list first, so a malformed text leaves the former namespaces in force.
      if (!ParseSelectionNamespaces(Utf8Of(value.bstrVal), &parsed)) return E_INVALIDARG;
      selection_ = std::move(parsed);
      selectionText_ = TextOf(value.bstrVal);
      // Nodes read the namespaces from their tree, so this makes the change reach nodes already
      // handed out. Nodes of an earlier tree keep their old set.
      if (tree) tree->selection = selection_;
      return S_OK;
    }
    return E_INVALIDARG;
  }
  HRESULT STDMETHODCALLTYPE getProperty(BSTR name, VARIANT* value) override {
    if (!name || !value) return E_INVALIDARG;
    VariantInit(value);
    const std::u16string n = TextOf(name);
    if (n == u"MaxElementDepth" || n == u"MaxXMLSize") {
      value->vt = VT_I4;
      value->lVal = n == u"MaxElementDepth" ? maxDepth_ : maxKilobytes_;
      return S_OK;
    }
    if (n != u"SelectionLanguage" && n != u"SelectionNamespaces") return E_INVALIDARG;
    value->bstrVal = ToBstr(n == u"SelectionLanguage" ? language_ : selectionText_);
    if (!value->bstrVal) return E_OUTOFMEMORY;
    value->vt = VT_BSTR;
    return S_OK;
  }
  // Makes a loose text node, element or attribute in the document's tree; it shows in the document
  // only after appendChild or setAttributeNode. Each new node is recorded as an orphan at once, so
  // the tree frees it even if a later step fails.
  HRESULT STDMETHODCALLTYPE createNode(VARIANT type, BSTR name, BSTR namespaceUri, IXMLDOMNode** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (type.vt != VT_I4) return E_INVALIDARG;
    // Lets a document be built from nothing, without a load before it.
    if (!EnsureTree()) return E_OUTOFMEMORY;
    const std::string uri = Utf8Of(namespaceUri);
    if (type.lVal == NODE_TEXT) {
      xmlNodePtr text = Xml()->NewDocText(tree->doc, X(""));
      if (!text) return E_OUTOFMEMORY;
      tree->orphans.push_back(text);
      return HandOut(tree, text, out);
    }
    if (type.lVal != NODE_ELEMENT && type.lVal != NODE_ATTRIBUTE) return E_INVALIDARG;
    const std::string qname = Utf8Of(name);
    if (qname.empty() || Xml()->ValidateQName(X(qname), 0) != 0) return E_INVALIDARG;
    // The name "p:item" splits into prefix "p" and local name "item"; a name without a colon has
    // an empty prefix.
    const size_t colon = qname.find(':');
    const std::string prefix = colon == std::string::npos ? std::string() : qname.substr(0, colon);
    const std::string local = colon == std::string::npos ? qname : qname.substr(colon + 1);
    const bool declaration = type.lVal == NODE_ATTRIBUTE && (prefix == "xmlns" || (prefix.empty() && local == "xmlns"));
    // A prefix must come with its namespace, except for xmlns declarations, where the attribute's
    // text will supply it.
    if (!declaration && !prefix.empty() && uri.empty()) return E_INVALIDARG;
    if (type.lVal == NODE_ELEMENT) {
      xmlNodePtr element = Xml()->NewDocNode(tree->doc, nullptr, X(local), nullptr);
      if (!element) return E_OUTOFMEMORY;
      tree->orphans.push_back(element);
      if (!uri.empty()) {
        // The element declares its namespace itself, as it has no parent to inherit from yet;
        // appendChild drops the declaration again if the new parent already has it.
        element->ns = Xml()->NewNs(element, X(uri), prefix.empty() ? nullptr : X(prefix));
        if (!element->ns) return E_INVALIDARG;
      }
      return HandOut(tree, element, out);
    }
    if (!declaration && prefix.empty() && !uri.empty()) return E_INVALIDARG;  // a namespace needs a prefix
    xmlAttrPtr attr = Xml()->NewDocProp(tree->doc, X(local), nullptr);
    if (!attr) return E_OUTOFMEMORY;
    tree->orphans.push_back(reinterpret_cast<xmlNodePtr>(attr));
    const HRESULT hr = HandOut(tree, reinterpret_cast<xmlNodePtr>(attr), out);
    if (hr == S_OK) {
      // An attribute cannot carry a declaration, so prefix and namespace wait in its holder until
      // setAttributeNode finds or makes one on the element.
      Holder* holder = HolderOf(*out);
      holder->pendingPrefix = prefix;
      holder->pendingUri = declaration ? std::string() : uri;
      holder->declaration = declaration;
    }
    return hr;
  }
  HRESULT STDMETHODCALLTYPE save(VARIANT destination) override {
    if (destination.vt != VT_BSTR || !destination.bstrVal) return E_INVALIDARG;
    std::string bytes;
    // Serialising comes before the file is opened, because opening truncates it: a document
    // without a root element leaves an existing file untouched.
    if (!Serialise(&bytes)) return S_FALSE;
    HANDLE file = CreateFileW(destination.bstrVal, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    bool ok = file != INVALID_HANDLE_VALUE;
    if (ok) {
      DWORD written = 0;
      ok = ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size();
      // The close stands first so that it runs even after a failed write, and its own failure
      // counts too.
      ok = CloseHandle(file) && ok;
    }
    if (!ok) OutputDebugStringW(u"XML document save failed: the file cannot be written\n");
    return ok ? S_OK : E_FAIL;
  }

 protected:
  xmlNodePtr Current() override { return tree && tree->doc ? reinterpret_cast<xmlNodePtr>(tree->doc) : nullptr; }
  std::vector<std::pair<std::string, std::string>> SelectionNamespaces() override { return selection_; }

 private:
  size_t MaxBytes() const { return static_cast<size_t>(maxKilobytes_) * 1024; }

  // Makes an empty document unless one is there. False means no library or no memory.
  bool EnsureTree() {
    if (tree && tree->doc) return true;
    if (!Xml()) return false;
    auto made = std::make_shared<Tree>();
    made->doc = Xml()->NewDoc(X("1.0"));
    if (!made->doc) return false;
    made->selection = selection_;
    tree = std::move(made);
    return true;
  }

  // The document as UTF-8 with its XML declaration; false without a document element.
  bool Serialise(std::string* bytes) {
    if (!tree || !tree->doc || !Xml()->DocGetRootElement(tree->doc)) return false;
    xmlChar* memory = nullptr;
    int size = 0;
    // The library allocates the output, which is why it is freed with the library's deallocator
    // below and copied by size.
    Xml()->DocDumpMemoryEnc(tree->doc, &memory, &size, "UTF-8");
    if (!memory) return false;
    bytes->assign(reinterpret_cast<const char*>(memory), static_cast<size_t>(size));
    (*Xml()->Free)(memory);
    return true;
  }

  HRESULT Snapshot(IStream** stream) {
    *stream = nullptr;
    std::string bytes;
    Serialise(&bytes);  // a document without element reads as an empty stream
    IStream* made = nullptr;
    const HRESULT hr = CreateStreamOnHGlobal(nullptr, TRUE, &made);
    if (FAILED(hr)) return hr;
    ULONG written = 0;
    // After writing, the position is at the end; without going back to the start the receiver's
    // first read would give nothing.
    LARGE_INTEGER start{};
    if (FAILED(made->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written)) ||
        FAILED(made->Seek(start, STREAM_SEEK_SET, nullptr))) {
      made->Release();
      return E_OUTOFMEMORY;
    }
    *stream = made;
    return S_OK;
  }

  bool ReadFile(const WCHAR* path, std::vector<uint8_t>* bytes, std::u16string* cause) {
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      *cause = u"the file cannot be opened";
      return false;
    }
    LARGE_INTEGER size{};
    bool ok = GetFileSizeEx(file, &size) != 0;
    // The size is checked before allocating. One byte over the limit is enough for Parse to report
    // the proper error, so at the default limit a huge file costs about 16 MB of zeros and no
    // reading.
    if (ok && static_cast<uint64_t>(size.QuadPart) > MaxBytes()) {
      bytes->assign(MaxBytes() + 1, 0);  // refused by Parse as too large, never read
      CloseHandle(file);
      return true;
    }
    if (ok) {
      bytes->resize(static_cast<size_t>(size.QuadPart));
      DWORD got = 0;
      // An empty file skips the read and counts as read, leaving the verdict to Parse. The leading
      // :: is needed because this method hides the system function of the same name.
      ok = bytes->empty() || (::ReadFile(file, bytes->data(), static_cast<DWORD>(bytes->size()), &got, nullptr) &&
                              got == bytes->size());
    }
    CloseHandle(file);
    if (!ok) *cause = u"the file cannot be read";
    return ok;
  }

  bool ReadStream(IUnknown* unknown, std::vector<uint8_t>* bytes, std::u16string* cause) {
    IStream* stream = nullptr;
    if (FAILED(unknown->QueryInterface(IID_IStream, reinterpret_cast<void**>(&stream))) || !stream) {
      *cause = u"the source is not a stream";
      return false;
    }
    uint8_t chunk[4096];
    ULONG got = 0;
    bool ok = true;
    // Reads from the stream's current position until a chunk comes back short: 10000 bytes arrive
    // as 4096, 4096 and 1808. The count is cleared at each pass, so a failed read that does not
    // set it adds nothing.
    do {
      got = 0;
      if (FAILED(stream->Read(chunk, sizeof chunk, &got))) ok = false;
      bytes->insert(bytes->end(), chunk, chunk + got);
      if (bytes->size() > MaxBytes()) break;  // refused as too large; the rest is not read
    } while (ok && got == sizeof chunk);
    stream->Release();
    if (!ok) *cause = u"the stream cannot be read";
    return ok;
  }

  // The common end of a refused load: the former document is dropped, the error kept for
  // get_parseError. The answer is S_FALSE, which a FAILED test does not catch, so callers must
  // look at the flag or the return value itself.
  HRESULT Refuse(LONG code, const std::u16string& reason, LONG line, VARIANT_BOOL* successful) {
    tree.reset();
    errorCode_ = code;
    errorReason_ = reason;
    errorLine_ = line;
    std::u16string message = u"XML document refused: " + reason + u"\n";
    OutputDebugStringW(message.c_str());
    if (successful) *successful = VARIANT_FALSE;
    return S_FALSE;
  }

  HRESULT Parse(const std::vector<uint8_t>& bytes, VARIANT_BOOL* successful) {
    if (bytes.size() > MaxBytes()) return Refuse(kErrorTooLarge, u"the document is larger than allowed", 0, successful);
    // No network, no external DTD, no entity substitution: the document is read as it is.
    const int options = XML_PARSE_NONET | XML_PARSE_NOWARNING | XML_PARSE_NOERROR;
    const LibXml* xml = Xml();
    if (!xml) return Refuse(kErrorUnreadable, u"the XML reader library cannot be loaded", 0, successful);
    xmlParserCtxtPtr context = xml->NewParserCtxt();
    if (!context) return E_OUTOFMEMORY;
    xmlDocPtr doc = xml->CtxtReadMemory(context, reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()),
                                      nullptr, nullptr, options);
    // The library can return a document whose namespaces are wrong, for example with an unbound
    // prefix, so both flags are tested and the document is freed below if there is one.
    if (!doc || !context->wellFormed || !context->nsWellFormed) {
      const xmlError* error = xml->CtxtGetLastError(context);
      std::u16string reason = u"the document is not well-formed";
      LONG line = 0;
      if (error && error->message) {
        // The error belongs to the parser context, so its text and line are copied before the
        // context is freed.
        std::string text = error->message;
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        reason += u": " + platform::Utf8ToUtf16(text);
        line = error->line;
      }
      if (doc) xml->FreeDoc(doc);
      xml->FreeParserCtxt(context);
      return Refuse(kErrorNotWellFormed, reason, line, successful);
    }
    xml->FreeParserCtxt(context);
    if (Depth(xml->DocGetRootElement(doc), maxDepth_) > maxDepth_) {
      xml->FreeDoc(doc);
      return Refuse(kErrorTooDeep, u"the elements nest deeper than allowed", 0, successful);
    }
    auto made = std::make_shared<Tree>();
    made->doc = doc;
    made->selection = selection_;
    // Installed only after the depth check has passed. Nodes of the former tree keep it alive
    // until the last of them is released.
    tree = std::move(made);
    errorCode_ = 0;
    errorReason_.clear();
    errorLine_ = 0;
    if (successful) *successful = VARIANT_TRUE;
    return S_OK;
  }

  LONG maxDepth_ = kDefaultMaxDepth;
  LONG maxKilobytes_ = kDefaultMaxKilobytes;
  // Zero while no load has been refused, and again after each successful one.
  LONG errorCode_ = 0;
  std::u16string errorReason_;
  LONG errorLine_ = 0;
  std::u16string language_ = u"XPath";
  // The text as it was set, for getProperty, beside its parsed form in selection_; setProperty
  // changes both together.
  std::u16string selectionText_;
  std::vector<std::pair<std::string, std::string>> selection_;
};

}  // namespace

// Gives code outside this file the node behind a COM pointer, along with a share in its tree, so
// the node stays valid while the result is held. A null or foreign pointer gives an empty result.
NodeRef NodeOf(IUnknown* node) {
  Holder* holder = HolderOf(node);
  if (!holder) return {};
  NodeRef ref{holder->tree, holder->node};
  // The document's own node is its tree's document.
  if (!ref.node && ref.tree && ref.tree->doc) ref.node = reinterpret_cast<xmlNodePtr>(ref.tree->doc);
  return ref;
}

HRESULT CreateDocument(REFIID iid, void** object) {
  auto* document = new (std::nothrow) Document();
  if (!document) return E_OUTOFMEMORY;
  // On success the query adds the caller's reference and the release drops the first one; on
  // failure the release destroys the document.
  const HRESULT hr = document->QueryInterface(iid, object);
  document->Release();
  return hr;
}

}  // namespace platform::xml
