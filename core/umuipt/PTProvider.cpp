// The PrintTicket provider: the binding, the conversions both ways, the capabilities and the
// validation of a ticket (pruning and the DEVMODE round trip).
#include "PTProvider.h"

#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "printcaps/PrintCapabilities.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterData.h"
#include "printschema/DevModeToTicket.h"
#include "printschema/GivenDevMode.h"
#include "printschema/PTXmlHandler.h"
#include "printschema/PrintSchemaKeywords.h"
#include "printschema/TicketToDevMode.h"
#include "win/spooler.h"
#include "win/system.h"

using namespace printschema;

namespace {

constexpr INT kSchemaVersion = 1;
// The fields every model takes; the y resolution unless dmPrintQuality names the quality
// class, the media type on models with media types, and the user-defined paper size.
constexpr DWORD kBaseFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_DEFAULTSOURCE | DM_PRINTQUALITY |
                              DM_COLOR | DM_DUPLEX | DM_TTOPTION | DM_COLLATE | DM_BITSPERPEL | DM_ICMMETHOD |
                              DM_ICMINTENT;
// Pins the combined mask, so an accidental change to the list above stops the build.
static_assert(kBaseFields == 0x184df03);

// CoInitialize for the length of a call; uninitialised only when it succeeded.
struct ComScope {
  // CoInitialize answers S_FALSE when the thread is already initialised. That counts as success
  // and needs its own CoUninitialize. A thread already in another apartment mode gives a failure;
  // the call then goes on in that apartment and must not uninitialise it.
  HRESULT hr = CoInitialize(nullptr);
  ~ComScope() {
    if (SUCCEEDED(hr)) CoUninitialize();
  }
};

// A handler attached to a document for the length of a call; the attach's reference is given
// back with the root. An attach that did not find a root (S_FALSE) has given it back itself.
struct Attached {
  QvPTXMLHandler handler;
  IXMLDOMDocument2* document = nullptr;
  HRESULT hr = E_FAIL;
  // A null document sets E_INVALIDARG, so the destructor, which touches document only at S_OK,
  // does not dereference it.
  explicit Attached(IXMLDOMDocument2* d) : document(d) { hr = d ? handler.Attach(d) : E_INVALIDARG; }
  ~Attached() {
    handler.ReleaseRoot();
    if (hr == S_OK) document->Release();
  }
  Attached(const Attached&) = delete;
  Attached& operator=(const Attached&) = delete;
  // S_OK when attached, else a failure.
  HRESULT Result() const { return hr == S_OK ? S_OK : FAILED(hr) ? hr : E_FAIL; }
};

// Frees its string at scope end; null is fine for SysFreeString, so an unfilled one costs nothing.
// The address of text is handed out as an out parameter, so use a Bstr for one answer only: a
// second would overwrite the first without freeing it. A copy would free the same string twice.
struct Bstr {
  BSTR text = nullptr;
  ~Bstr() { SysFreeString(text); }
};

void Debug(const char16_t* text) { OutputDebugStringW(text); }

// Whether the handler's root has a prefix bound to the namespace.
bool Bound(QvXMLHandler& handler, BSTR ns) {
  Bstr prefix;
  return handler.GetPrefixOfBstr(ns, &prefix.text) == S_OK;
}
bool Bound(QvXMLHandler& handler, const WCHAR* ns) {
  Bstr prefix;
  return handler.GetPrefix(ns, &prefix.text) == S_OK;
}

// The children of node, each with a reference, in document order.
std::vector<IXMLDOMNode*> ChildrenOf(IXMLDOMNode* node) {
  // The list is complete before the caller touches a child. Pruning takes nodes out of the tree,
  // and a removed node no longer leads to its next sibling. The caller has to release every entry.
  std::vector<IXMLDOMNode*> children;
  IXMLDOMNode* child = nullptr;
  if (node->get_firstChild(&child) != S_OK) return children;
  while (child) {
    children.push_back(child);
    IXMLDOMNode* next = nullptr;
    if (child->get_nextSibling(&next) != S_OK) break;
    child = next;
  }
  return children;
}

// A missing node, or one without a base name such as the document itself, counts as kPrintTicket.
// A node without a parent is therefore checked as if it stood directly under the ticket's root.
QvPTXMLHandler::ElementKind KindOf(IXMLDOMNode* node) {
  Bstr base;
  if (!node || node->get_baseName(&base.text) != S_OK) return QvPTXMLHandler::kPrintTicket;
  return QvPTXMLHandler::GetElementKind(base.text);
}

}  // namespace

IQvPTProvider::IQvPTProvider() { comserver::ObjectCreated(); }
IQvPTProvider::~IQvPTProvider() {
  // The builder keeps documents of the printer data's tables: it goes first.
  m_builder.reset();
  m_printerData.reset();
  comserver::ObjectDestroyed();
}

// Both interface ids get the same pointer, which keeps the object's COM identity. The reference is
// added before the pointer is handed out.
HRESULT STDMETHODCALLTYPE IQvPTProvider::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IPrintTicketProvider)) {
    *object = static_cast<IPrintTicketProvider*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE IQvPTProvider::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&m_refs)); }

ULONG STDMETHODCALLTYPE IQvPTProvider::Release() {
  // The count is kept in a local because m_refs is gone once the object has deleted itself.
  const LONG refs = InterlockedDecrement(&m_refs);
  if (refs == 0) delete this;
  return static_cast<ULONG>(refs);
}

// Makes the printer data on first use and keeps ownership; callers only borrow the pointer. The
// tried flag is set before the work, so a failed attempt is not repeated on each call: null comes
// back until BindPrinter is given a different handle. Null is also the answer before the first
// binding.
CPrinterData* IQvPTProvider::PrinterData() {
  if (m_printerData || m_printerDataTried || !m_printer) return m_printerData.get();
  m_printerDataTried = true;
  // The first GetPrinterW has no buffer and is expected to fail; it serves only to report the size
  // in needed.
  DWORD needed = 0;
  (void)GetPrinterW(m_printer, 2, nullptr, 0, &needed);
  if (needed == 0) {
    Debug(u"IQvPTProvider: the bound printer's information cannot be read\n");
    return nullptr;
  }
  // name may point into this buffer, so the buffer has to live until Initialize has returned.
  std::vector<BYTE> buffer(needed);
  const WCHAR* name = u"";
  if (GetPrinterW(m_printer, 2, buffer.data(), needed, &needed)) {
    const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
    if (info->pPrinterName) name = info->pPrinterName;
  }
  std::unique_ptr<CPrinterData> data(new (std::nothrow) CPrinterData);
  if (!data || !data->Initialize(m_printer, name, kEnvironmentX64, true, true, nullptr)) {
    Debug(u"IQvPTProvider: no printer data for the bound printer\n");
    return nullptr;
  }
  m_printerData = std::move(data);
  return m_printerData.get();
}

// Made on first use and kept between calls, until a binding to another printer drops it. Null
// means out of memory, which WithCapabilities checks.
IQvPrintCapabilities* IQvPTProvider::Builder() {
  if (!m_builder) m_builder.reset(new (std::nothrow) IQvPrintCapabilities);
  return m_builder.get();
}

// model must point to a ModelCapabilityRecord or be null. Null gives the base fields plus the
// paper length and width, 0x184DF0F. A model without the quality class and with media types adds
// 0x2000 and 0x2000000, giving 0x384FF0F.
DWORD IQvPTProvider::DevModeFields(const void* model) {
  DWORD fields = kBaseFields;
  if (model) {
    const auto* m = static_cast<const ModelCapabilityRecord*>(model);
    if (!(modelrec::Value(m, modelrec::ModelBit::PrintQualityClass.field) & modelrec::ModelBit::PrintQualityClass.mask))
      fields |= DM_YRESOLUTION;
    if (modelrec::Value(m, modelrec::ModelBit::MediaTypesOffered.field) & modelrec::ModelBit::MediaTypesOffered.mask)
      fields |= DM_MEDIATYPE;
  }
  return fields | DM_PAPERLENGTH | DM_PAPERWIDTH;
}

HRESULT STDMETHODCALLTYPE IQvPTProvider::GetSupportedVersions(HANDLE printer, INT* versions[], INT* count) {
  if (!printer || !versions || !count) return E_INVALIDARG;
  // The array passes to the caller, so it has to come from the COM task allocator, with which the
  // caller frees it.
  auto* list = static_cast<INT*>(CoTaskMemAlloc(sizeof(INT)));
  if (!list) return E_OUTOFMEMORY;
  list[0] = kSchemaVersion;
  *versions = list;
  *count = 1;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE IQvPTProvider::BindPrinter(HANDLE printer, INT version, PSHIMOPTS options,
                                                     DWORD* devModeFlags, INT* namespaceCount, BSTR** namespaces) {
  if (!options || !namespaceCount || !namespaces || !printer || !devModeFlags) return E_INVALIDARG;
  *namespaces = nullptr;
  *namespaceCount = 0;
  // The namespace outputs are already cleared here, so a refused version leaves them defined.
  if (version != kSchemaVersion) return E_VERSION_NOT_SUPPORTED;
  // Binding the same handle again keeps the printer data and the builder. Another handle drops
  // both, the builder first because it keeps documents of the printer data's tables, and allows a
  // new attempt at the printer data. The handle is only stored; this class does not close it.
  if (printer != m_printer) {
    m_builder.reset();
    m_printerData.reset();
    m_printerDataTried = false;
    m_printer = printer;
  }
  // A printer whose data cannot be made is still bound, with the fields that need no model record.
  // The conversions fail later, when they ask for the data themselves.
  CPrinterData* data = PrinterData();
  *options = PTSHIM_DEFAULT;
  *devModeFlags = DevModeFields(data ? data->GetModelInfo() : nullptr);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE IQvPTProvider::QueryDeviceNamespace(BSTR* defaultNamespace) {
  if (!defaultNamespace) return E_INVALIDARG;
  *defaultNamespace = SysAllocString(kPrivateNamespace);
  return *defaultNamespace ? S_OK : E_OUTOFMEMORY;
}

HRESULT STDMETHODCALLTYPE IQvPTProvider::ConvertPrintTicketToDevMode(IXMLDOMDocument2* printTicket, ULONG devModeInSize,
                                                                     PDEVMODEW devModeIn, ULONG* devModeOutSize,
                                                                     PDEVMODEW* devModeOut) {
  if (devModeInSize == 0 || !devModeIn || !printTicket || !devModeOutSize || !devModeOut) return E_INVALIDARG;
  CPrinterData* data = PrinterData();
  if (!data) return E_FAIL;
  const ComScope com;
  std::unique_ptr<IQvPT2DM> converter(new (std::nothrow) IQvPT2DM(data));
  if (!converter) return E_OUTOFMEMORY;
  uint32_t size = 0;
  const HRESULT hr = converter->Convert(printTicket, devModeInSize, devModeIn, &size, devModeOut);
  // The caller's size is written only on success.
  if (SUCCEEDED(hr)) *devModeOutSize = size;
  else Debug(u"IQvPTProvider::ConvertPrintTicketToDevMode: the ticket was not converted\n");
  return hr;
}

// Builds the capabilities document, attaches a handler, adds the lists and runs use on the result.
// The results of the build and of the lists do not stop the call; they are passed on, and each use
// decides what they mean to it. The document lives only for this call, so a use that hands it out
// must add a reference.
HRESULT IQvPTProvider::WithCapabilities(CPrinterData* data, DEVMODEW* devmode, const char16_t* failure,
                                        const CapabilitiesUse& use) {
  IQvPrintCapabilities* builder = Builder();
  if (!builder) return E_OUTOFMEMORY;
  IXMLDOMDocument2* document = nullptr;
  const HRESULT built = builder->CreateCapabilities(m_printer, data, &document, devmode);
  // The missing document decides, not the result: a build can answer something other than S_OK and
  // still leave a document to work with.
  if (!document) {
    Debug(failure);
    return FAILED(built) ? built : E_FAIL;
  }
  HRESULT hr = S_OK;
  {
    // The inner block ends the attachment, with its own reference and root, before the creation
    // reference is released below.
    Attached caps(document);
    hr = caps.Result();
    if (SUCCEEDED(hr)) {
      // The lists and marks of the request; a DEVMODE without settings record adds none.
      const HRESULT lists = builder->AddListsAndConstraints(&caps.handler, data, devmode);
      hr = use(document, caps.handler, built, lists);
    }
  }
  document->Release();
  if (FAILED(hr)) Debug(failure);
  return hr;
}

HRESULT STDMETHODCALLTYPE IQvPTProvider::ConvertDevModeToPrintTicket(ULONG devModeSize, PDEVMODEW devMode,
                                                                     IXMLDOMDocument2* printTicket) {
  if (devModeSize == 0 || !devMode || !printTicket) return E_INVALIDARG;
  // The capabilities are built for the DEVMODE too: both read it only within the given bytes.
  const printschema::GivenDevMode given(devModeSize, devMode);
  if (given.Result() != S_OK) return given.Result();
  CPrinterData* data = PrinterData();
  if (!data) return E_FAIL;
  std::unique_ptr<IQvDM2PT> converter(new (std::nothrow) IQvDM2PT(data));
  if (!converter) return E_OUTOFMEMORY;
  const ComScope com;
  // This use ignores the build and list results: the capabilities only support the conversion,
  // whose own result is the answer.
  const HRESULT hr = WithCapabilities(
      data, given.DevMode(), u"IQvPTProvider::ConvertDevModeToPrintTicket: the DEVMODE was not converted\n",
      [&](IXMLDOMDocument2* capabilities, QvPTXMLHandler&, HRESULT, HRESULT) {
        return converter->Convert(given.Size(), given.DevMode(), printTicket, capabilities);
      });
  // A failed conversion leaves before the validation. The validation regenerates its ticket with
  // IQvDM2PT directly and not through this method, so the two do not call each other in a circle.
  // Its nested CoInitialize is counted and balanced separately.
  if (FAILED(hr)) return hr;
  // The validation completes the ticket; its answer is not the conversion's.
  (void)ValidatePrintTicket(printTicket);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE IQvPTProvider::GetPrintCapabilities(IXMLDOMDocument2* printTicket,
                                                              IXMLDOMDocument2** capabilities) {
  if (!capabilities) return E_INVALIDARG;
  const ComScope com;
  CPrinterData* data = PrinterData();
  if (!data) return E_FAIL;
  return WithCapabilities(
      data, nullptr, u"IQvPTProvider::GetPrintCapabilities: the capabilities could not be made\n",
      [&](IXMLDOMDocument2* document, QvPTXMLHandler&, HRESULT built, HRESULT lists) {
        // A build that kept no finished document hands out nothing.
        if (built != S_OK) return built;
        HRESULT hr = lists;
        // Without a ticket the document goes out as built. With one, the parse error object is
        // fetched only to see that the ticket can answer, and is released at once. m_builder is
        // set here because WithCapabilities has already called Builder.
        if (SUCCEEDED(hr) && printTicket) {
          IXMLDOMParseError* error = nullptr;
          hr = printTicket->get_parseError(&error);
          if (error) error->Release();
          if (SUCCEEDED(hr)) hr = m_builder->GetCapabilitiesForTicket(data, printTicket, document);
        }
        if (FAILED(hr)) return hr;
        // WithCapabilities releases its reference after this use returns; the one added here is
        // the caller's.
        document->AddRef();
        *capabilities = document;
        return hr;
      });
}

// Decides on one node and takes it out when the capabilities do not cover it: its namespace is not
// bound there, its kind is not allowed under its parent, or its name attribute lies in an unbound
// namespace. Text, comments and other non-elements stay. True tells PruneNode not to go down into
// the node.
bool IQvPTProvider::RemoveIfUnsupported(QvPTXMLHandler& ticket, QvPTXMLHandler& capabilities, IXMLDOMNode* node) {
  DOMNodeType type = NODE_INVALID;
  if (node->get_nodeType(&type) != S_OK || type != NODE_ELEMENT) return false;
  bool remove = false;
  Bstr ns;
  if (node->get_namespaceURI(&ns.text) != S_OK || !Bound(capabilities, ns.text)) remove = true;
  const QvPTXMLHandler::ElementKind kind = KindOf(node);
  // A node of this kind has no parent to be checked against, so it is done once its namespace is
  // known to be bound.
  if (!remove && kind == QvPTXMLHandler::kPrintTicket) return false;
  IXMLDOMNode* parent = nullptr;
  if (node->get_parentNode(&parent) != S_OK) parent = nullptr;
  if (!remove && QvPTXMLHandler::CheckChildKind(KindOf(parent), kind) != S_OK) remove = true;
  if (!remove) {
    IXMLDOMElement* element = nullptr;
    if (node->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(&element)) == S_OK && element) {
      Bstr nameNs;
      Bstr nameLocal;
      // An element without a name stays; a name in a namespace the capabilities lack goes.
      if (ticket.GetNameAttribute(element, &nameNs.text, &nameLocal.text) == S_OK &&
          !Bound(capabilities, nameNs.text))
        remove = true;
      element->Release();
    }
  }
  if (remove) (void)ticket.RemoveChild(parent ? parent : ticket.GetRoot(), node);
  if (parent) parent->Release();
  return remove;
}

// Works from the top down: a removed element takes its whole subtree along, so only the children
// of kept elements are visited. Each child's reference is held until its own subtree is done, even
// if the child was removed from the tree.
void IQvPTProvider::PruneNode(QvPTXMLHandler& ticket, QvPTXMLHandler& capabilities, IXMLDOMNode* node) {
  if (!node || RemoveIfUnsupported(ticket, capabilities, node)) return;
  for (IXMLDOMNode* child : ChildrenOf(node)) {
    PruneNode(ticket, capabilities, child);
    child->Release();
  }
}

// Applies the ticket to a copy of the printer's DEVMODE, makes a fresh ticket from that copy, and
// copies into the caller's ticket the top-level elements it lacks. What the ticket already has is
// kept. S_FALSE means there was no DEVMODE to start from; the validation turns that into a
// failure.
HRESULT IQvPTProvider::RoundTripTicket(QvPTXMLHandler& ticket, IXMLDOMDocument2* ticketDocument,
                                       QvPTXMLHandler& capabilities, IXMLDOMDocument2* capabilitiesDocument) {
  CPrinterData* data = PrinterData();
  DEVMODEW* current = data ? data->GetDevMode() : nullptr;
  const int currentSize = data ? data->GetDevModeSize() : 0;
  if (!current || currentSize <= 0) return S_FALSE;
  // The ticket's settings go onto a copy: the printer data's DEVMODE stays the printer's.
  std::vector<uint8_t> copy(reinterpret_cast<const uint8_t*>(current),
                            reinterpret_cast<const uint8_t*>(current) + currentSize);
  auto* devmode = reinterpret_cast<DEVMODEW*>(copy.data());
  uint32_t size = 0;
  {
    std::unique_ptr<IQvPT2DM> converter(new (std::nothrow) IQvPT2DM(data));
    if (!converter) return E_OUTOFMEMORY;
    // out starts at the copy that is also the input, and the steps below read the result through
    // devmode.
    DEVMODEW* out = devmode;
    const HRESULT hr = converter->Convert(ticketDocument, static_cast<uint32_t>(copy.size()), devmode, &size, &out);
    if (hr != S_OK) return FAILED(hr) ? hr : E_FAIL;
  }
  IXMLDOMDocument2* fresh = nullptr;
  HRESULT hr = CoCreateInstance(CLSID_DOMDocument60, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument2,
                                reinterpret_cast<void**>(&fresh));
  if (FAILED(hr) || !fresh) return FAILED(hr) ? hr : E_OUTOFMEMORY;
  (void)fresh->put_async(VARIANT_FALSE);
  BSTR templateText = SysAllocString(kEmptyPrintTicket);
  VARIANT_BOOL loaded = VARIANT_FALSE;
  hr = templateText ? fresh->loadXML(templateText, &loaded) : E_OUTOFMEMORY;
  SysFreeString(templateText);
  if (hr == S_OK && loaded != VARIANT_TRUE) hr = E_FAIL;
  if (SUCCEEDED(hr)) {
    // The regenerated ticket uses the capabilities' prefixes.
    Attached regenerated(fresh);
    hr = regenerated.Result();
    // A namespace the fresh root already binds keeps its prefix, and one the capabilities do not
    // bind is skipped. The first failed declaration ends the loop.
    for (const WCHAR* ns : {kXmlSchemaInstanceNamespace, kXmlSchemaNamespace, kKeywordsNamespace, kPrivateNamespace}) {
      if (FAILED(hr)) break;
      Bstr prefix;
      if (!Bound(regenerated.handler, ns) && capabilities.GetPrefix(ns, &prefix.text) == S_OK)
        hr = regenerated.handler.DeclarePrefixOnRoot(ns, prefix.text);
    }
  }
  if (SUCCEEDED(hr)) {
    std::unique_ptr<IQvDM2PT> converter(new (std::nothrow) IQvDM2PT(data));
    hr = converter ? converter->Convert(size, devmode, fresh, capabilitiesDocument) : E_OUTOFMEMORY;
  }
  if (hr == S_OK) {
    // Attached again, because the conversion has filled the document since the first handler was
    // let go.
    Attached regenerated(fresh);
    hr = regenerated.Result();
    IXMLDOMElement* root = regenerated.handler.GetRoot();
    for (IXMLDOMNode* child : root ? ChildrenOf(root) : std::vector<IXMLDOMNode*>{}) {
      IXMLDOMElement* element = nullptr;
      DOMNodeType type = NODE_INVALID;
      if (child->get_nodeType(&type) == S_OK && type == NODE_ELEMENT &&
          child->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(&element)) == S_OK && element) {
        Bstr base, ns, nameNs, nameLocal;
        (void)element->get_baseName(&base.text);
        (void)element->get_namespaceURI(&ns.text);
        // An element is present when namespace, base name and both parts of its name attribute
        // match. If the ticket already has a Feature named PageOrientation, the regenerated one is
        // dropped whatever its option; if not, it is copied with its subtree. An element without a
        // usable name cannot be matched and is copied.
        IXMLDOMElement* present = nullptr;
        if (base.text && ns.text && regenerated.handler.GetNameAttribute(element, &nameNs.text, &nameLocal.text) == S_OK &&
            nameNs.text && nameLocal.text &&
            ticket.FindNamedChild(nullptr, ns.text, base.text, nameNs.text, nameLocal.text, &present) == S_OK && present)
          present->Release();
        else
          regenerated.handler.CopyElementTree(&ticket, element, ticket.GetRoot());
        element->Release();
      }
      child->Release();
    }
  }
  // Once fresh exists, the steps chain on hr and do not return early, so this release is reached
  // on the failure paths too.
  fresh->Release();
  return hr;
}

HRESULT STDMETHODCALLTYPE IQvPTProvider::ValidatePrintTicket(IXMLDOMDocument2* baseTicket) {
  if (!baseTicket) return E_INVALIDARG;
  const ComScope com;
  Attached ticket(baseTicket);
  // A document without a root element is refused as a bad argument, before any capabilities are
  // built.
  if (ticket.hr != S_OK || !ticket.handler.GetRoot()) return E_INVALIDARG;
  CPrinterData* data = PrinterData();
  if (!data) return E_FAIL;
  const HRESULT hr = WithCapabilities(
      data, nullptr, u"IQvPTProvider::ValidatePrintTicket: the ticket was not validated\n",
      [&](IXMLDOMDocument2* document, QvPTXMLHandler& caps, HRESULT, HRESULT) {
        Bstr framework, keywords, privateNs;
        (void)caps.GetPrefix(kFrameworkNamespace, &framework.text);
        (void)caps.GetPrefix(kKeywordsNamespace, &keywords.text);
        (void)caps.GetPrefix(kPrivateNamespace, &privateNs.text);
        caps.SetSelectionNamespaces(framework.text, keywords.text, privateNs.text);
        // Pruning comes first, so the round trip converts only what the capabilities cover and
        // then fills in what is missing from the ticket.
        PruneNode(ticket.handler, caps, ticket.handler.GetRoot());
        const HRESULT trip = RoundTripTicket(ticket.handler, baseTicket, caps, document);
        // S_FALSE has to become a failure here, because WithCapabilities and the return below test
        // with FAILED and would take it for success.
        return trip == S_OK ? S_OK : FAILED(trip) ? trip : E_FAIL;
      });
  // Success has one answer, even when elements were removed or added on the way.
  return FAILED(hr) ? hr : S_PT_NO_CONFLICT;
}
