// The part of COM and of the MSXML DOM that the driver's XML readers call: apartment
// initialisation, class activation of the DOM document classes, BSTR and VARIANT, memory
// streams, and DOM documents, nodes, node lists and parse errors. Documents are parsed by
// libxml2 without network access, without loading external DTDs or entities and without
// substituting entities; a document that is not well-formed, larger than the document's
// "MaxXMLSize" property (kilobytes; default 16384) or whose elements nest deeper than its
// "MaxElementDepth" property (default 256) is refused: load answers S_FALSE, the parse error
// carries a non-zero code and the reason, and the reason goes to the debug output.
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
#define VT_UNKNOWN 13

typedef struct tagVARIANT {
  VARTYPE vt;
  WORD wReserved1, wReserved2, wReserved3;
  union {
    LONG lVal;
    BSTR bstrVal;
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
// The DOM document classes below; CO_E_NOTINITIALIZED on a thread without CoInitialize,
// REGDB_E_CLASSNOTREG for any other class.
PLATAPI HRESULT WINAPI CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object);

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

 protected:
  ~IXMLDOMNode() = default;
};

struct IXMLDOMElement : IXMLDOMNode {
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
  // "MaxElementDepth" and "MaxXMLSize" (VT_I4); E_INVALIDARG for other names.
  virtual HRESULT STDMETHODCALLTYPE setProperty(BSTR name, VARIANT value) = 0;

 protected:
  ~IXMLDOMDocument() = default;
};
