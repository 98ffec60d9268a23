// DOM documents, nodes, node lists and parse errors over libxml2. A document parses its
// bytes once per load; nodes keep the parsed tree alive through a shared holder, so a node
// outlives a later load or the document's release safely.
#include "xml/xmldom.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <dlfcn.h>

#include <atomic>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/text.h"
#include "win/files.h"
#include "win/sync.h"
#include "win/system.h"

namespace platform::xml {
namespace {

// Parse error codes (the values MSXML reports for the same causes).
constexpr LONG kErrorNotWellFormed = static_cast<LONG>(0xC00CE501);
constexpr LONG kErrorTooLarge = static_cast<LONG>(0xC00CE5FF);
constexpr LONG kErrorTooDeep = static_cast<LONG>(0xC00CE5FE);
constexpr LONG kErrorUnreadable = static_cast<LONG>(0x800C0006);
constexpr LONG kDefaultMaxDepth = 256;
constexpr LONG kDefaultMaxKilobytes = 16384;

// libxml2 is loaded by file name at the first document parsed, not linked: it brings ICU
// with it, which no print job needs. Only its headers are used at build time.
struct LibXml {
  decltype(&::xmlNewParserCtxt) NewParserCtxt = nullptr;
  decltype(&::xmlCtxtReadMemory) CtxtReadMemory = nullptr;
  decltype(&::xmlCtxtGetLastError) CtxtGetLastError = nullptr;
  decltype(&::xmlFreeParserCtxt) FreeParserCtxt = nullptr;
  decltype(&::xmlFreeDoc) FreeDoc = nullptr;
  decltype(&::xmlDocGetRootElement) DocGetRootElement = nullptr;
  decltype(&::xmlNodeGetContent) NodeGetContent = nullptr;
  xmlFreeFunc* Free = nullptr;  // the library's deallocator variable
};

// The entry points, or null when the library cannot be loaded (then every document is refused).
const LibXml* Xml() {
  static const LibXml* loaded = []() -> const LibXml* {
    void* library = dlopen("libxml2.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;
    static LibXml entries;
    auto entry = [library](auto& slot, const char* name) {
      slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(dlsym(library, name));
      return slot != nullptr;
    };
    const bool all = entry(entries.NewParserCtxt, "xmlNewParserCtxt") && entry(entries.CtxtReadMemory, "xmlCtxtReadMemory") &&
                     entry(entries.CtxtGetLastError, "xmlCtxtGetLastError") &&
                     entry(entries.FreeParserCtxt, "xmlFreeParserCtxt") && entry(entries.FreeDoc, "xmlFreeDoc") &&
                     entry(entries.DocGetRootElement, "xmlDocGetRootElement") &&
                     entry(entries.NodeGetContent, "xmlNodeGetContent") && entry(entries.Free, "xmlFree");
    // Kept loaded for the process: the entries stay valid.
    return all && *entries.Free ? &entries : nullptr;
  }();
  return loaded;
}

struct Tree {
  xmlDocPtr doc = nullptr;
  ~Tree() {
    if (doc) Xml()->FreeDoc(doc);
  }
};

BSTR ToBstr(const std::u16string& text) { return SysAllocStringLen(text.data(), static_cast<UINT>(text.size())); }
BSTR ToBstr(const xmlChar* text) {
  return ToBstr(platform::Utf8ToUtf16(text ? reinterpret_cast<const char*>(text) : ""));
}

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

class Node;
IXMLDOMNode* MakeNode(std::shared_ptr<Tree> tree, xmlNodePtr node);

class NodeList final : public Unknown<IXMLDOMNodeList> {
 public:
  NodeList(std::shared_ptr<Tree> tree, xmlNodePtr parent) : tree_(std::move(tree)) {
    for (xmlNodePtr child = parent ? parent->children : nullptr; child; child = child->next) nodes_.push_back(child);
  }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown)) return E_NOINTERFACE;
    *object = static_cast<IUnknown*>(this);
    AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_length(LONG* length) override {
    if (!length) return E_POINTER;
    *length = static_cast<LONG>(nodes_.size());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_item(LONG index, IXMLDOMNode** node) override {
    if (!node) return E_POINTER;
    *node = nullptr;
    if (index < 0 || static_cast<size_t>(index) >= nodes_.size()) return S_FALSE;
    *node = MakeNode(tree_, nodes_[static_cast<size_t>(index)]);
    return *node ? S_OK : E_OUTOFMEMORY;
  }

 private:
  std::shared_ptr<Tree> tree_;
  std::vector<xmlNodePtr> nodes_;
};

// The node operations, shared by elements, other nodes and the document.
template <class Interface>
class NodeBase : public Unknown<Interface> {
 public:
  HRESULT STDMETHODCALLTYPE get_nodeType(DOMNodeType* type) override {
    if (!type) return E_POINTER;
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
      default: *type = NODE_INVALID; break;
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_childNodes(IXMLDOMNodeList** children) override {
    if (!children) return E_POINTER;
    *children = new (std::nothrow) NodeList(TreeOf(), Current());
    return *children ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE get_namespaceURI(BSTR* uri) override {
    if (!uri) return E_POINTER;
    xmlNodePtr n = Current();
    const bool named = n && (n->type == XML_ELEMENT_NODE || n->type == XML_ATTRIBUTE_NODE);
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
  HRESULT STDMETHODCALLTYPE get_text(BSTR* text) override {
    if (!text) return E_POINTER;
    xmlNodePtr n = Current();
    xmlChar* content = n ? Xml()->NodeGetContent(n) : nullptr;
    *text = ToBstr(content);
    if (content) (*Xml()->Free)(content);
    return *text ? S_OK : E_OUTOFMEMORY;
  }

 protected:
  virtual xmlNodePtr Current() = 0;
  virtual std::shared_ptr<Tree> TreeOf() = 0;
};

class Node final : public NodeBase<IXMLDOMElement> {
 public:
  Node(std::shared_ptr<Tree> tree, xmlNodePtr node) : tree_(std::move(tree)), node_(node) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    const bool element = node_->type == XML_ELEMENT_NODE;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IXMLDOMNode) ||
        (element && IsEqualIID(riid, IID_IXMLDOMElement))) {
      *object = static_cast<IXMLDOMElement*>(this);
      AddRef();
      return S_OK;
    }
    return E_NOINTERFACE;
  }

 protected:
  xmlNodePtr Current() override { return node_; }
  std::shared_ptr<Tree> TreeOf() override { return tree_; }

 private:
  std::shared_ptr<Tree> tree_;
  xmlNodePtr node_;
};

IXMLDOMNode* MakeNode(std::shared_ptr<Tree> tree, xmlNodePtr node) {
  return new (std::nothrow) Node(std::move(tree), node);
}

class ParseError final : public Unknown<IXMLDOMParseError> {
 public:
  ParseError(LONG code, std::u16string reason, LONG line) : code_(code), reason_(std::move(reason)), line_(line) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown)) return E_NOINTERFACE;
    *object = static_cast<IUnknown*>(this);
    AddRef();
    return S_OK;
  }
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
  if (node) stack.emplace_back(node, 1);
  while (!stack.empty()) {
    auto [n, depth] = stack.back();
    stack.pop_back();
    if (depth > deepest) deepest = depth;
    if (deepest > limit) return deepest;
    for (xmlNodePtr child = n->children; child; child = child->next)
      if (child->type == XML_ELEMENT_NODE) stack.emplace_back(child, depth + 1);
  }
  return deepest;
}

class Document final : public NodeBase<IXMLDOMDocument> {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IXMLDOMNode) || IsEqualIID(riid, IID_IXMLDOMDocument)) {
      *object = static_cast<IXMLDOMDocument*>(this);
      AddRef();
      return S_OK;
    }
    return E_NOINTERFACE;
  }
  HRESULT STDMETHODCALLTYPE put_async(VARIANT_BOOL) override { return S_OK; }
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
    const std::string utf8 = platform::Utf16ToUtf8(text ? std::u16string_view(text, SysStringLen(text)) : u"");
    std::vector<uint8_t> bytes(utf8.begin(), utf8.end());
    return Parse(bytes, successful);
  }
  HRESULT STDMETHODCALLTYPE get_documentElement(IXMLDOMElement** element) override {
    if (!element) return E_POINTER;
    *element = nullptr;
    xmlNodePtr root = tree_ && tree_->doc ? Xml()->DocGetRootElement(tree_->doc) : nullptr;
    if (!root) return S_FALSE;
    IXMLDOMNode* node = MakeNode(tree_, root);
    if (!node) return E_OUTOFMEMORY;
    *element = static_cast<IXMLDOMElement*>(static_cast<Node*>(node));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_parseError(IXMLDOMParseError** error) override {
    if (!error) return E_POINTER;
    *error = new (std::nothrow) ParseError(errorCode_, errorReason_, errorLine_);
    return *error ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE setProperty(BSTR name, VARIANT value) override {
    if (!name || value.vt != VT_I4 || value.lVal <= 0) return E_INVALIDARG;
    const std::u16string n(name, SysStringLen(name));
    if (n == u"MaxElementDepth") maxDepth_ = value.lVal;
    else if (n == u"MaxXMLSize") maxKilobytes_ = value.lVal;
    else return E_INVALIDARG;
    return S_OK;
  }

 protected:
  xmlNodePtr Current() override { return tree_ && tree_->doc ? reinterpret_cast<xmlNodePtr>(tree_->doc) : nullptr; }
  std::shared_ptr<Tree> TreeOf() override { return tree_; }

 private:
  size_t MaxBytes() const { return static_cast<size_t>(maxKilobytes_) * 1024; }

  bool ReadFile(const WCHAR* path, std::vector<uint8_t>* bytes, std::u16string* cause) {
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      *cause = u"the file cannot be opened";
      return false;
    }
    LARGE_INTEGER size{};
    bool ok = GetFileSizeEx(file, &size) != 0;
    if (ok && static_cast<uint64_t>(size.QuadPart) > MaxBytes()) {
      bytes->assign(MaxBytes() + 1, 0);  // refused by Parse as too large, never read
      CloseHandle(file);
      return true;
    }
    if (ok) {
      bytes->resize(static_cast<size_t>(size.QuadPart));
      DWORD got = 0;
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

  HRESULT Refuse(LONG code, const std::u16string& reason, LONG line, VARIANT_BOOL* successful) {
    tree_.reset();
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
    if (!doc || !context->wellFormed || !context->nsWellFormed) {
      const xmlError* error = xml->CtxtGetLastError(context);
      std::u16string reason = u"the document is not well-formed";
      LONG line = 0;
      if (error && error->message) {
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
    auto tree = std::make_shared<Tree>();
    tree->doc = doc;
    tree_ = std::move(tree);
    errorCode_ = 0;
    errorReason_.clear();
    errorLine_ = 0;
    if (successful) *successful = VARIANT_TRUE;
    return S_OK;
  }

  std::shared_ptr<Tree> tree_;
  LONG maxDepth_ = kDefaultMaxDepth;
  LONG maxKilobytes_ = kDefaultMaxKilobytes;
  LONG errorCode_ = 0;
  std::u16string errorReason_;
  LONG errorLine_ = 0;
};

}  // namespace

HRESULT CreateDocument(REFIID iid, void** object) {
  auto* document = new (std::nothrow) Document();
  if (!document) return E_OUTOFMEMORY;
  const HRESULT hr = document->QueryInterface(iid, object);
  document->Release();
  return hr;
}

}  // namespace platform::xml
