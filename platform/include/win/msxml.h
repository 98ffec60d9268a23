// The part of COM and of the MSXML DOM that the driver's XML readers call: apartment
// initialisation, class activation of the DOM document classes, BSTR and VARIANT, memory
// streams, and DOM documents, nodes, node lists and parse errors. Documents are parsed by
// libxml2 without network access, without loading external DTDs or entities and without
// substituting entities; a document that is not well-formed, larger than the document's
// "MaxXMLSize" property (kilobytes; default 16384) or whose elements nest deeper than its
// "MaxElementDepth" property (default 256) is refused: load answers S_FALSE, the parse error
// carries a non-zero code and the reason, and the reason goes to the debug output.
//
// Documents are also built and changed in memory: nodes made with createNode are appended,
// removed, cloned and given attributes as MSXML does; a namespace declaration attribute
// ("xmlns", "xmlns:p") put on an element declares that prefix there. A node removed from its
// tree stays valid while it is referenced. XPath selection (selectSingleNode) uses the
// document's "SelectionNamespaces" property for its prefixes. The namespace manager
// (MXNamespaceManager60) answers prefix and URI questions in the scope of a DOM node.
//
// Interfaces carry the operations the readers call, in this order; they are this platform's
// own and not the binary layout of the Windows type library.
#pragma once

#include "win/com.h"
#include "win/types.h"

typedef WCHAR* BSTR;
typedef short VARIANT_BOOL;
#define VARIANT_TRUE ((VARIANT_BOOL)-1)
#define VARIANT_FALSE ((VARIANT_BOOL)0)

typedef unsigned short VARTYPE;
#define VT_EMPTY 0
#define VT_I4 3
#define VT_BSTR 8
#define VT_BOOL 11
#define VT_UNKNOWN 13

typedef struct tagVARIANT {
  VARTYPE vt;
  WORD wReserved1, wReserved2, wReserved3;
  union {
    LONG lVal;
    BSTR bstrVal;
    VARIANT_BOOL boolVal;
    IUnknown* punkVal;
  };
} VARIANT;

// A BSTR is a length-prefixed, terminated UTF-16 text; SysFreeString takes null.
PLATAPI BSTR WINAPI SysAllocString(const WCHAR* text);
PLATAPI BSTR WINAPI SysAllocStringLen(const WCHAR* text, UINT length);
PLATAPI void WINAPI SysFreeString(BSTR text);
PLATAPI UINT WINAPI SysStringLen(BSTR text);
PLATAPI void WINAPI VariantInit(VARIANT* value);
// Frees a BSTR or releases an interface held by the value; the value becomes VT_EMPTY.
PLATAPI HRESULT WINAPI VariantClear(VARIANT* value);

#define COINIT_APARTMENTTHREADED 0x2
#define CLSCTX_INPROC_SERVER 0x1
#define RPC_E_CHANGED_MODE ((HRESULT)0x80010106L)
#define CO_E_NOTINITIALIZED ((HRESULT)0x800401F0L)
#define REGDB_E_CLASSNOTREG ((HRESULT)0x80040154L)

// S_OK for the thread's first initialisation, S_FALSE for a further one; each successful call
// is matched by one CoUninitialize.
PLATAPI HRESULT WINAPI CoInitialize(LPVOID reserved);
PLATAPI HRESULT WINAPI CoInitializeEx(LPVOID reserved, DWORD flags);
PLATAPI void WINAPI CoUninitialize();
// The DOM document classes and the namespace manager below, and any class registered as an
// in-process server (HKEY_CLASSES_ROOT\CLSID\{class}\InprocServer32 naming its library, whose
// DllGetClassObject gives the class factory); CO_E_NOTINITIALIZED on a thread without
// CoInitialize, REGDB_E_CLASSNOTREG for a class neither built in nor registered.
PLATAPI HRESULT WINAPI CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object);
// The COM task allocator: memory one party allocates and another frees (null for 0 bytes or
// when memory runs out; CoTaskMemFree takes null).
PLATAPI LPVOID WINAPI CoTaskMemAlloc(SIZE_T size);
PLATAPI void WINAPI CoTaskMemFree(LPVOID memory);

// {0000000C-0000-0000-C000-000000000046}
inline constexpr IID IID_IStream = {0x0000000C, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
#define STREAM_SEEK_SET 0
#define STREAM_SEEK_CUR 1
#define STREAM_SEEK_END 2
struct IStream : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Read(void* data, ULONG bytes, ULONG* read) = 0;
  virtual HRESULT STDMETHODCALLTYPE Write(const void* data, ULONG bytes, ULONG* written) = 0;
  virtual HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER size) = 0;

 protected:
  ~IStream() = default;
};
// A growable memory stream. Only a null memory handle is served (the stream owns its
// memory); E_INVALIDARG otherwise.
PLATAPI HRESULT WINAPI CreateStreamOnHGlobal(HGLOBAL memory, BOOL deleteOnRelease, IStream** stream);

// {88D96A05-F192-11D4-A65F-0040963251E5}
inline constexpr CLSID CLSID_DOMDocument60 = {0x88D96A05, 0xF192, 0x11D4, {0xA6, 0x5F, 0x00, 0x40, 0x96, 0x32, 0x51, 0xE5}};
// {F5078F32-C551-11D3-89B9-0000F81FE221}
inline constexpr CLSID CLSID_DOMDocument30 = {0xF5078F32, 0xC551, 0x11D3, {0x89, 0xB9, 0x00, 0x00, 0xF8, 0x1F, 0xE2, 0x21}};
// {F6D90F11-9C73-11D3-B32E-00C04F990BB4}
inline constexpr CLSID CLSID_DOMDocument = {0xF6D90F11, 0x9C73, 0x11D3, {0xB3, 0x2E, 0x00, 0xC0, 0x4F, 0x99, 0x0B, 0xB4}};
// {2933BF80-7B36-11D2-B20E-00C04F983E60}
inline constexpr IID IID_IXMLDOMNode = {0x2933BF80, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
// {2933BF86-7B36-11D2-B20E-00C04F983E60}
inline constexpr IID IID_IXMLDOMElement = {0x2933BF86, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
// {2933BF81-7B36-11D2-B20E-00C04F983E60}
inline constexpr IID IID_IXMLDOMDocument = {0x2933BF81, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
// {2933BF95-7B36-11D2-B20E-00C04F983E60}
inline constexpr IID IID_IXMLDOMDocument2 = {0x2933BF95, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
// {2933BF85-7B36-11D2-B20E-00C04F983E60}
inline constexpr IID IID_IXMLDOMAttribute = {0x2933BF85, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
// {88D96A11-F192-11D4-A65F-0040963251E5}
inline constexpr CLSID CLSID_MXNamespaceManager60 = {0x88D96A11, 0xF192, 0x11D4, {0xA6, 0x5F, 0x00, 0x40, 0x96, 0x32, 0x51, 0xE5}};
// {C90352F6-643C-4FBC-BB23-E996EB2D51FD}
inline constexpr IID IID_IMXNamespaceManager = {0xC90352F6, 0x643C, 0x4FBC, {0xBB, 0x23, 0xE9, 0x96, 0xEB, 0x2D, 0x51, 0xFD}};

typedef enum tagDOMNodeType {
  NODE_INVALID = 0,
  NODE_ELEMENT = 1,
  NODE_ATTRIBUTE = 2,
  NODE_TEXT = 3,
  NODE_CDATA_SECTION = 4,
  NODE_PROCESSING_INSTRUCTION = 7,
  NODE_COMMENT = 8,
  NODE_DOCUMENT = 9,
} DOMNodeType;

struct IXMLDOMNode;
struct IXMLDOMNamedNodeMap;

struct IXMLDOMNodeList : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_length(LONG* length) = 0;
  // S_FALSE and null past the end.
  virtual HRESULT STDMETHODCALLTYPE get_item(LONG index, IXMLDOMNode** node) = 0;

 protected:
  ~IXMLDOMNodeList() = default;
};

struct IXMLDOMParseError : IUnknown {
  // 0 after a successful load.
  virtual HRESULT STDMETHODCALLTYPE get_errorCode(LONG* code) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_reason(BSTR* reason) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_line(LONG* line) = 0;

 protected:
  ~IXMLDOMParseError() = default;
};

struct IXMLDOMNode : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_nodeType(DOMNodeType* type) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_childNodes(IXMLDOMNodeList** children) = 0;
  // The empty text for a node without a namespace.
  virtual HRESULT STDMETHODCALLTYPE get_namespaceURI(BSTR* uri) = 0;
  // The name without its prefix.
  virtual HRESULT STDMETHODCALLTYPE get_baseName(BSTR* name) = 0;
  // The text of the node and everything below it.
  virtual HRESULT STDMETHODCALLTYPE get_text(BSTR* text) = 0;
  // The qualified name of an element or attribute ("p:name" or "name"); "#text",
  // "#comment", "#document" and the like for other nodes.
  virtual HRESULT STDMETHODCALLTYPE get_nodeName(BSTR* name) = 0;
  // The text of a text, comment or attribute node (VT_BSTR); VT_EMPTY and S_FALSE for
  // elements and documents.
  virtual HRESULT STDMETHODCALLTYPE get_nodeValue(VARIANT* value) = 0;
  // Sets the text of a text, comment or attribute node from a VT_BSTR; E_FAIL for others.
  virtual HRESULT STDMETHODCALLTYPE put_nodeValue(VARIANT value) = 0;
  // S_FALSE and null when there is none.
  virtual HRESULT STDMETHODCALLTYPE get_parentNode(IXMLDOMNode** parent) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_firstChild(IXMLDOMNode** child) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_nextSibling(IXMLDOMNode** sibling) = 0;
  // The attributes of an element, without its namespace declarations; S_FALSE and null for
  // other nodes.
  virtual HRESULT STDMETHODCALLTYPE get_attributes(IXMLDOMNamedNodeMap** attributes) = 0;
  // Moves child (a node of the same document, taken out of its place first) after the last
  // child; the out, when given, receives it. E_INVALIDARG for an attribute, for a node of
  // another document, or for this node or one of its ancestors.
  virtual HRESULT STDMETHODCALLTYPE appendChild(IXMLDOMNode* child, IXMLDOMNode** out) = 0;
  // E_INVALIDARG when child is not a child of this node.
  virtual HRESULT STDMETHODCALLTYPE removeChild(IXMLDOMNode* child, IXMLDOMNode** out) = 0;
  // A copy of the node in the same document, without parent; deep copies the descendants.
  virtual HRESULT STDMETHODCALLTYPE cloneNode(VARIANT_BOOL deep, IXMLDOMNode** copy) = 0;
  // The node as XML text (UTF-16); for the document, without XML declaration.
  virtual HRESULT STDMETHODCALLTYPE get_xml(BSTR* text) = 0;
  // The first node the XPath expression selects with this node as context, or S_FALSE and
  // null; E_FAIL for an expression that does not compile (the cause goes to the debug output).
  virtual HRESULT STDMETHODCALLTYPE selectSingleNode(BSTR expression, IXMLDOMNode** node) = 0;

 protected:
  ~IXMLDOMNode() = default;
};

struct IXMLDOMNamedNodeMap : IUnknown {
  // The attribute whose qualified name is name, or S_FALSE and null.
  virtual HRESULT STDMETHODCALLTYPE getNamedItem(BSTR name, IXMLDOMNode** node) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_length(LONG* length) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_item(LONG index, IXMLDOMNode** node) = 0;

 protected:
  ~IXMLDOMNamedNodeMap() = default;
};

struct IXMLDOMAttribute : IXMLDOMNode {
  virtual HRESULT STDMETHODCALLTYPE get_value(VARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_value(VARIANT value) = 0;

 protected:
  ~IXMLDOMAttribute() = default;
};

struct IXMLDOMElement : IXMLDOMNode {
  // The value of the attribute of that qualified name (VT_BSTR), or S_FALSE and VT_EMPTY.
  virtual HRESULT STDMETHODCALLTYPE getAttribute(BSTR name, VARIANT* value) = 0;
  // Puts an attribute made by createNode on the element in place of one of the same
  // qualified name (the replaced one goes to out, or null). A prefixed name binds its prefix
  // to the attribute's namespace on the element when the element's scope does not. A
  // declaration "xmlns:p" with an empty value answers E_INVALIDARG (a prefix cannot be bound
  // to no namespace).
  virtual HRESULT STDMETHODCALLTYPE setAttributeNode(IXMLDOMAttribute* attribute, IXMLDOMAttribute** replaced) = 0;
  // S_OK when the attribute of that qualified name was removed, S_FALSE when there is none.
  virtual HRESULT STDMETHODCALLTYPE removeAttribute(BSTR name) = 0;

 protected:
  ~IXMLDOMElement() = default;
};

struct IXMLDOMDocument : IXMLDOMNode {
  virtual HRESULT STDMETHODCALLTYPE put_async(VARIANT_BOOL async) = 0;
  // From a file path (VT_BSTR) or an IStream (VT_UNKNOWN): S_OK with *successful
  // VARIANT_TRUE, or S_FALSE with VARIANT_FALSE and the parse error set; a later load
  // replaces the document.
  virtual HRESULT STDMETHODCALLTYPE load(VARIANT source, VARIANT_BOOL* successful) = 0;
  virtual HRESULT STDMETHODCALLTYPE loadXML(BSTR text, VARIANT_BOOL* successful) = 0;
  // S_FALSE and null without a document element.
  virtual HRESULT STDMETHODCALLTYPE get_documentElement(IXMLDOMElement** element) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_parseError(IXMLDOMParseError** error) = 0;
  // "MaxElementDepth" and "MaxXMLSize" (VT_I4), "SelectionLanguage" ("XPath" or
  // "XSLPattern", VT_BSTR; both select by XPath) and "SelectionNamespaces" (VT_BSTR, the
  // declarations "xmlns:p='uri'" separated by white space); E_INVALIDARG for other names or
  // a malformed value.
  virtual HRESULT STDMETHODCALLTYPE setProperty(BSTR name, VARIANT value) = 0;
  // A new node of the document without parent: NODE_ELEMENT, NODE_ATTRIBUTE (VT_I4 type) by
  // qualified name and namespace URI (empty: none), or NODE_TEXT (name ignored).
  // E_INVALIDARG for other types, for a name that is not a qualified name, or for a prefix
  // without namespace URI.
  virtual HRESULT STDMETHODCALLTYPE createNode(VARIANT type, BSTR name, BSTR namespaceUri, IXMLDOMNode** node) = 0;
  // Writes the document as UTF-8 with its XML declaration to a file path (VT_BSTR);
  // S_FALSE without a document element, E_FAIL when the file cannot be written.
  virtual HRESULT STDMETHODCALLTYPE save(VARIANT destination) = 0;

 protected:
  ~IXMLDOMDocument() = default;
};

// The document also answers IXMLDOMDocument2, and IStream: a stream that reads the
// document's XML as UTF-8 with its declaration, as it stands when the stream is asked for.
struct IXMLDOMDocument2 : IXMLDOMDocument {
  // The value of a property setProperty takes (VT_I4 or VT_BSTR).
  virtual HRESULT STDMETHODCALLTYPE getProperty(BSTR name, VARIANT* value) = 0;

 protected:
  ~IXMLDOMDocument2() = default;
};

// A stack of namespace contexts. The base context binds "xml" and "xmlns"; pushNodeContext
// adds a context with the declarations in scope at a node (deep: of the node and its
// ancestors, else the node's own); declarePrefix adds a binding to the top context.
// Text outputs take a buffer and its capacity in characters, terminator included: with a
// null buffer only the length (without terminator) is stored; a capacity too small answers
// E_INVALIDARG.
struct IMXNamespaceManager : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE pushContext() = 0;
  virtual HRESULT STDMETHODCALLTYPE pushNodeContext(IXMLDOMNode* node, VARIANT_BOOL deep) = 0;
  // E_FAIL when only the base context is left.
  virtual HRESULT STDMETHODCALLTYPE popContext() = 0;
  // E_INVALIDARG for a null or reserved prefix or a null URI.
  virtual HRESULT STDMETHODCALLTYPE declarePrefix(const WCHAR* prefix, const WCHAR* namespaceUri) = 0;
  // The index-th prefix bound to the URI in the current scope (a shadowed binding does not
  // count; "" for the default namespace), or E_FAIL when there is none.
  virtual HRESULT STDMETHODCALLTYPE getPrefix(const WCHAR* namespaceUri, LONG index, WCHAR* prefix, int* length) = 0;
  // The URI bound to the prefix ("" the default namespace), in the scope of the context node
  // when one is given, else in the current scope; S_FALSE when the prefix is not bound.
  virtual HRESULT STDMETHODCALLTYPE getURI(const WCHAR* prefix, IXMLDOMNode* contextNode, WCHAR* namespaceUri,
                                           int* length) = 0;

 protected:
  ~IMXNamespaceManager() = default;
};
