// The namespace manager (MXNamespaceManager60): a stack of contexts of prefix bindings, the
// bindings of a DOM node's scope read from the tree the node stands in.
#include <atomic>
#include <new>
#include <string>
#include <vector>

#include "platform/text.h"
#include "xml/xmldom.h"
#include "xml/xmltree.h"

namespace platform::xml {
namespace {

struct Binding {
  std::u16string prefix;  // "" the default namespace
  std::u16string uri;     // "" undeclares the default namespace
};
// Bindings in the order they are looked at: the first binding of a prefix is in force.
using Bindings = std::vector<Binding>;

// Built once, at the first call, and shared by reference; it seeds the bottom context of a manager
// and closes the scope getURI reads from a node.
const Bindings& BaseBindings() {
  static const Bindings base{{u"xml", u"http://www.w3.org/XML/1998/namespace"},
                             {u"xmlns", u"http://www.w3.org/2000/xmlns/"}};
  return base;
}

// The declarations in scope at node: the node's own (an attribute's or text's: its
// element's), then, when deep, those of its ancestors, innermost first.
Bindings ScopeOf(IXMLDOMNode* node, bool deep) {
  Bindings out;
  NodeRef ref = NodeOf(node);
  xmlNodePtr n = ref.node;
  // One step up takes an attribute or text node to its parent. A document node is left as it is
  // and yields no bindings, since the loop below accepts elements only.
  if (n && n->type != XML_ELEMENT_NODE && n->type != XML_DOCUMENT_NODE) n = n->parent;
  for (; n && n->type == XML_ELEMENT_NODE; n = deep ? n->parent : nullptr)
    for (xmlNsPtr ns = n->nsDef; ns; ns = ns->next) out.push_back({FromXml(ns->prefix), FromXml(ns->href)});
  return out;
}

// The result points into scope, so it is valid only while that vector lives unchanged; getPrefix
// also relies on it being the element's own address, not a copy.
const Binding* InForce(const Bindings& scope, const std::u16string& prefix) {
  for (const Binding& b : scope)
    if (b.prefix == prefix) return &b;
  return nullptr;
}

// Serves both steps of a caller's size query: with a null buffer only the length is reported.
// Otherwise *length comes in as the capacity including the terminator and goes out as the length
// without it: "xml" needs at least 4 and reports 3. Too small a capacity leaves buffer and *length
// untouched.
HRESULT CopyOut(const std::u16string& text, WCHAR* buffer, int* length) {
  if (!length) return E_POINTER;
  if (!buffer) {
    *length = static_cast<int>(text.size());
    return S_OK;
  }
  if (*length < static_cast<int>(text.size()) + 1) return E_INVALIDARG;
  text.copy(buffer, text.size());
  buffer[text.size()] = 0;
  *length = static_cast<int>(text.size());
  return S_OK;
}

class NamespaceManager final : public IMXNamespaceManager {
 public:
  // The base bindings form the bottom context, which popContext refuses to remove, so
  // contexts_.back() is valid in declarePrefix.
  NamespaceManager() { contexts_.push_back(BaseBindings()); }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IMXNamespaceManager)) return E_NOINTERFACE;
    *object = static_cast<IMXNamespaceManager*>(this);
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --refs_;
    if (!left) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE pushContext() override {
    contexts_.emplace_back();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE pushNodeContext(IXMLDOMNode* node, VARIANT_BOOL deep) override {
    if (!node || !NodeOf(node).node) return E_INVALIDARG;
    contexts_.push_back(ScopeOf(node, deep != VARIANT_FALSE));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE popContext() override {
    if (contexts_.size() <= 1) return E_FAIL;
    contexts_.pop_back();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE declarePrefix(const WCHAR* prefix, const WCHAR* namespaceUri) override {
    if (!prefix || !namespaceUri) return E_INVALIDARG;
    const std::u16string p(prefix);
    if (p == u"xml" || p == u"xmlns") return E_INVALIDARG;
    Bindings& top = contexts_.back();
    // Inserting at the front puts the new binding ahead of an earlier one for the same prefix in
    // this context; the older entry stays but is shadowed.
    top.insert(top.begin(), Binding{p, namespaceUri});
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE getPrefix(const WCHAR* namespaceUri, LONG index, WCHAR* prefix, int* length) override {
    if (!namespaceUri || !length || index < 0) return E_INVALIDARG;
    const Bindings scope = Current();
    const std::u16string uri(namespaceUri);
    LONG seen = 0;
    for (const Binding& b : scope) {
      // Comparing addresses skips a shadowed binding even if its URI matches. With p bound to
      // urn:b on top of p and q bound to urn:a, index 0 for urn:a gives q and index 1 fails.
      if (b.uri != uri || uri.empty() || InForce(scope, b.prefix) != &b) continue;
      if (seen++ == index) return CopyOut(b.prefix, prefix, length);
    }
    return E_FAIL;
  }
  HRESULT STDMETHODCALLTYPE getURI(const WCHAR* prefix, IXMLDOMNode* contextNode, WCHAR* namespaceUri,
                                   int* length) override {
    if (!prefix || !length) return E_INVALIDARG;
    Bindings scope;
    if (contextNode) {
      if (!NodeOf(contextNode).node) return E_INVALIDARG;
      scope = ScopeOf(contextNode, true);
      // Appended last, so the node's declarations are found first; the manager's own contexts play
      // no part when a node is given.
      scope.insert(scope.end(), BaseBindings().begin(), BaseBindings().end());
    } else {
      scope = Current();
    }
    const Binding* b = InForce(scope, prefix);
    // An unbound prefix and an undeclared default namespace give the same answer, with the output
    // left unwritten.
    if (!b || b->uri.empty()) return S_FALSE;
    return CopyOut(b->uri, namespaceUri, length);
  }

 private:
  ~NamespaceManager() = default;

  // Every binding of the stack, the top context first.
  Bindings Current() const {
    Bindings all;
    for (auto c = contexts_.rbegin(); c != contexts_.rend(); ++c) all.insert(all.end(), c->begin(), c->end());
    return all;
  }

  // Starts at one for the creator's reference.
  std::atomic<ULONG> refs_{1};
  std::vector<Bindings> contexts_;
};

}  // namespace

HRESULT CreateNamespaceManager(REFIID iid, void** object) {
  auto* manager = new (std::nothrow) NamespaceManager();
  if (!manager) return E_OUTOFMEMORY;
  const HRESULT hr = manager->QueryInterface(iid, object);
  // Drops the creator's reference: after a successful QueryInterface the caller holds the only
  // one, after a failed one this deletes the manager.
  manager->Release();
  return hr;
}

}  // namespace platform::xml
