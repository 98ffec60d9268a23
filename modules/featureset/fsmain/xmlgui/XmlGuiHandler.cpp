// The GUI description reader and the DOM document wrapper it derives from.
#include "xmlgui/XmlGuiHandler.h"

#include <string>

namespace {

// Loads a GUI description into a DOM document and reads single child values out of it. The three
// loaders take a file, a module resource or a block of memory; each creates a document with
// CreateDocument and passes the outcome to Finish, which keeps the document through AttachDocument
// or drops it. The resource loader goes through the memory loader. The GetChild methods all reach
// their element through SelectChild and report a missing one as S_FALSE. The limit below caps how
// many characters of a number or truth value are looked at.
constexpr size_t kNumberUnits = 31;
// Language numbers (low byte of the LANGID) of the description variants.
constexpr int kArabic = 1, kHebrew = 13, kFarsi = 41, kKorean = 18;

// Compares by the BSTR's stored length. An element outside any namespace has a null URI, which
// counts as empty text here.
bool SameText(const WCHAR* a, BSTR b) {
  const std::u16string_view left(a), right(b ? b : u"", b ? SysStringLen(b) : 0);
  return left == right;
}

}  // namespace

// The bytes returned belong to the module: they are not to be freed and last only while it stays
// loaded. On failure, the outputs are null and 0 once both pointers have been accepted.
bool LoadResourceData(HMODULE module, LPCSTR name, LPCSTR type, const void** data, DWORD* size) {
  if (!data || !size) return false;
  *data = nullptr;
  *size = 0;
  HRSRC resource = FindResourceA(module, name, type);
  if (!resource) return false;
  HGLOBAL loaded = LoadResource(module, resource);
  if (!loaded) return false;
  const void* bytes = LockResource(loaded);
  const DWORD length = SizeofResource(module, resource);
  if (!bytes || !length) return false;
  *data = bytes;
  *size = length;
  return true;
}

QvXMLHandler::~QvXMLHandler() { ReleaseAll(); }

void QvXMLHandler::ReleaseAll() {
  if (m_pRoot) m_pRoot->Release();
  if (m_pDocument) m_pDocument->Release();
  m_pRoot = nullptr;
  m_pDocument = nullptr;
}

HRESULT QvXMLHandler::AttachDocument(IXMLDOMDocument* document) {
  if (!document) return E_INVALIDARG;
  // The new reference is taken before the old ones are released; attaching the document already
  // held could otherwise destroy it in between.
  document->AddRef();
  ReleaseAll();
  m_pDocument = document;
  const HRESULT hr = m_pDocument->get_documentElement(&m_pRoot);
  // A document without a root element answers S_FALSE, not an error. It is let go again, so the
  // handler holds either both pointers or neither.
  if (hr != S_OK || !m_pRoot) {
    ReleaseAll();
    return FAILED(hr) ? hr : S_FALSE;
  }
  return S_OK;
}

HRESULT QvXMLHandler::SelectChild(IXMLDOMNode* parent, const WCHAR* namespaceUri, const WCHAR* baseName,
                                  IXMLDOMElement** element, LONG index) {
  if (!parent || !namespaceUri || !baseName || !element) return E_INVALIDARG;
  *element = nullptr;
  IXMLDOMNodeList* children = nullptr;
  HRESULT hr = parent->get_childNodes(&children);
  if (FAILED(hr) || !children) return FAILED(hr) ? hr : E_FAIL;
  LONG count = 0;
  children->get_length(&count);
  LONG seen = 0;
  for (LONG i = 0; i < count && !*element; ++i) {
    IXMLDOMNode* node = nullptr;
    if (children->get_item(i, &node) != S_OK || !node) continue;
    DOMNodeType type = NODE_INVALID;
    node->get_nodeType(&type);
    if (type == NODE_ELEMENT) {
      BSTR uri = nullptr, name = nullptr;
      node->get_namespaceURI(&uri);
      node->get_baseName(&name);
      // The order of the tests matters: seen grows only for elements whose namespace and name both
      // match, so index 1 means the second match, not the second child. The caller has to release
      // the element it gets.
      if (SameText(namespaceUri, uri) && SameText(baseName, name) && seen++ == index)
        node->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(element));
      SysFreeString(uri);
      SysFreeString(name);
    }
    node->Release();
  }
  children->Release();
  return *element ? S_OK : S_FALSE;
}

void QvXMLHandler::CopyBstr(BSTR text, WCHAR* out, size_t capacity) {
  if (!out || capacity == 0) return;
  const size_t length = text ? SysStringLen(text) : 0;
  // One unit is kept for the terminating zero: with a capacity of 4, "Static" is stored as "Sta".
  // The check for capacity 0 above keeps the subtraction from wrapping round.
  const size_t n = length < capacity - 1 ? length : capacity - 1;
  for (size_t i = 0; i < n; ++i) out[i] = text[i];
  out[n] = 0;
}

CXMLGUIHandler::CXMLGUIHandler() : m_hrCoInitialize(CoInitialize(nullptr)) {}

CXMLGUIHandler::~CXMLGUIHandler() {
  // The DOM objects must go before COM is closed, and the base class destructor would run only
  // after this body. ReleaseAll clears the pointers, so its second call there does nothing.
  ReleaseAll();
  // S_FALSE, meaning COM was already initialised on this thread, also counts as success and needs
  // its own CoUninitialize. A failed CoInitialize must not be balanced.
  if (SUCCEEDED(m_hrCoInitialize)) CoUninitialize();
}

HRESULT CXMLGUIHandler::CreateDocument(IXMLDOMDocument** document) {
  *document = nullptr;
  HRESULT hr = E_FAIL;
  // Tries the classes in turn and stops at the first that can be created, so a missing MSXML
  // version is no failure while a later entry works.
  for (const CLSID& clsid : {CLSID_DOMDocument60, CLSID_DOMDocument30, CLSID_DOMDocument}) {
    hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument, reinterpret_cast<void**>(document));
    if (SUCCEEDED(hr) && *document) break;
  }
  if (FAILED(hr) || !*document) return FAILED(hr) ? hr : E_FAIL;
  (*document)->put_async(VARIANT_FALSE);
  VARIANT limit;
  VariantInit(&limit);
  // Both limits have to be in place before the document is loaded, since they apply while it is
  // parsed. Loading was made synchronous above, so load returns only with the final result.
  limit.vt = VT_I4;
  BSTR depth = SysAllocString(u"MaxElementDepth"), size = SysAllocString(u"MaxXMLSize");
  limit.lVal = kGuiXmlMaxDepth;
  (*document)->setProperty(depth, limit);
  limit.lVal = kGuiXmlMaxKilobytes;
  (*document)->setProperty(size, limit);
  SysFreeString(depth);
  SysFreeString(size);
  return S_OK;
}

// Takes over the caller's reference and releases it on every path; after success the document
// lives on through the reference AttachDocument added. Any load or parse error becomes S_FALSE, so
// a failure code from a loader comes from CreateDocument.
HRESULT CXMLGUIHandler::Finish(IXMLDOMDocument* document, HRESULT loaded, VARIANT_BOOL successful) {
  if (loaded != S_OK || successful != VARIANT_TRUE) {
    document->Release();
    return S_FALSE;
  }
  const HRESULT attached = AttachDocument(document);
  document->Release();
  return attached == S_OK ? S_OK : S_FALSE;
}

HRESULT CXMLGUIHandler::LoadFromFile(const WCHAR* path) {
  // Once GetEffectivePointer gives a pointer, the loaders return S_OK without reading their
  // source.
  if (GetEffectivePointer()) return S_OK;
  if (!path) return S_FALSE;
  IXMLDOMDocument* document = nullptr;
  const HRESULT created = CreateDocument(&document);
  if (FAILED(created)) return created;
  VARIANT source;
  VariantInit(&source);
  source.vt = VT_BSTR;
  source.bstrVal = SysAllocString(path);
  VARIANT_BOOL successful = VARIANT_FALSE;
  const HRESULT loaded = source.bstrVal ? document->load(source, &successful) : E_OUTOFMEMORY;
  VariantClear(&source);
  return Finish(document, loaded, successful);
}

HRESULT CXMLGUIHandler::LoadFromResource(HMODULE module, WORD id) {
  if (GetEffectivePointer()) return S_OK;
  if (!module) return S_FALSE;
  const void* data = nullptr;
  DWORD size = 0;
  if (!LoadResourceData(module, MAKEINTRESOURCEA(id), kGuiXmlResourceType, &data, &size)) return S_FALSE;
  return LoadFromMemory(data, size);
}

HRESULT CXMLGUIHandler::LoadFromMemory(const void* data, DWORD size) {
  if (GetEffectivePointer()) return S_OK;
  if (!data || !size) return S_FALSE;
  IXMLDOMDocument* document = nullptr;
  const HRESULT created = CreateDocument(&document);
  if (FAILED(created)) return created;
  IStream* stream = nullptr;
  HRESULT loaded = CreateStreamOnHGlobal(nullptr, TRUE, &stream);
  VARIANT_BOOL successful = VARIANT_FALSE;
  if (SUCCEEDED(loaded)) {
    LARGE_INTEGER start{};
    ULARGE_INTEGER empty{};
    ULONG written = 0;
    // Writing leaves the position at the end of the stream, so it is set back to the start; load
    // would otherwise find nothing to read.
    if (SUCCEEDED(stream->Seek(start, STREAM_SEEK_SET, nullptr)) && SUCCEEDED(stream->SetSize(empty)) &&
        SUCCEEDED(stream->Write(data, size, &written)) && written == size &&
        SUCCEEDED(stream->Seek(start, STREAM_SEEK_SET, nullptr))) {
      VARIANT source;
      VariantInit(&source);
      source.vt = VT_UNKNOWN;
      // The variant only borrows the stream. It is not cleared afterwards, because VariantClear
      // would release the reference that stream->Release gives up below.
      source.punkVal = stream;
      loaded = document->load(source, &successful);
    } else {
      loaded = S_FALSE;
    }
    stream->Release();
  }
  return Finish(document, loaded, successful);
}

int CXMLGUIHandler::GetGuiXmlPath(HANDLE printer, WCHAR* path, LANGID language) {
  if (!path) return 1;
  DWORD needed = 0;
  WCHAR environment[] = u"Windows x64";
  // This first call has no buffer and serves only to learn the size in bytes. The extra unit in
  // the buffer makes up for the rounding when that size is odd.
  GetPrinterDriverW(printer, environment, 2, nullptr, 0, &needed);
  if (!needed) return 1;
  std::u16string buffer(needed / sizeof(WCHAR) + 1, 0);
  if (!GetPrinterDriverW(printer, environment, 2, reinterpret_cast<LPBYTE>(buffer.data()), needed, &needed)) return 1;
  const auto* info = reinterpret_cast<const DRIVER_INFO_2W*>(buffer.data());
  std::u16string file = info->pConfigFile ? info->pConfigFile : u"";
  if (file.size() > MAX_PATH - 1) file.resize(MAX_PATH - 1);
  const size_t slash = file.rfind(u'\\');
  const size_t nameAt = slash == std::u16string::npos ? 0 : slash + 1;
  // The third and fourth characters of the file name are replaced, so VZFSQX64.dll leads to
  // VZDGQX64.xml. A name too short to have both is left as it is.
  if (file.size() > nameAt + 3) {
    file[nameAt + 2] = u'D';
    file[nameAt + 3] = u'G';
  }
  const size_t dot = file.rfind(u'.');
  // A dot before the last backslash belongs to a directory and is not taken as the start of an
  // extension.
  const bool hasExtension = dot != std::u16string::npos && dot >= nameAt;
  // Only the low byte decides, so every regional form of a language gets the same variant: 0x0412
  // gives 18 and the ending _K.xml, 0x0401 gives 1 and _RTL.xml.
  const int number = language & 0xFF;
  if (number == kArabic || number == kHebrew || number == kFarsi)
    file = (hasExtension ? file.substr(0, dot) : file) + u"_RTL.xml";
  else if (number == kKorean)
    file = (hasExtension ? file.substr(0, dot) : file) + u"_K.xml";
  else
    file = (hasExtension ? file.substr(0, dot) : file) + u".xml";
  // The new ending can be longer than the old one, so the length is cut again. The caller's buffer
  // must hold MAX_PATH characters including the zero.
  if (file.size() > MAX_PATH - 1) file.resize(MAX_PATH - 1);
  for (size_t i = 0; i < file.size(); ++i) path[i] = file[i];
  path[file.size()] = 0;
  // Opened only to learn whether the file can be read. When it cannot, the result is 1, although
  // path already holds the name that was tried.
  HANDLE handle = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return 1;
  CloseHandle(handle);
  return 0;
}

// On S_OK the caller owns the text and frees it with SysFreeString. A missing child gives S_FALSE
// and a null text.
HRESULT CXMLGUIHandler::ChildText(IXMLDOMNode* parent, const WCHAR* namespaceUri, const WCHAR* baseName, BSTR* text) {
  *text = nullptr;
  IXMLDOMElement* child = nullptr;
  const HRESULT hr = SelectChild(parent, namespaceUri, baseName, &child, 0);
  if (hr != S_OK || !child) return hr;
  const HRESULT read = child->get_text(text);
  child->Release();
  return read;
}

HRESULT CXMLGUIHandler::GetChildInt(IXMLDOMNode* parent, const WCHAR* namespaceUri, const WCHAR* baseName,
                                    int32_t* value) {
  if (!value) return S_FALSE;
  *value = 0;
  BSTR text = nullptr;
  const HRESULT hr = ChildText(parent, namespaceUri, baseName, &text);
  if (hr != S_OK) return hr;
  const size_t length = text ? SysStringLen(text) : 0;
  size_t i = 0;
  const size_t end = length < kNumberUnits ? length : kNumberUnits;
  while (i < end && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r'))) ++i;
  bool negative = false;
  if (i < end && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  int64_t number = 0;
  for (; i < end && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    number = number * 10 + (text[i] - u'0');
    if (number > INT32_MAX) number = int64_t{INT32_MAX} + 1;  // beyond range: clamped below
  }
  // Digits were held at 2147483648, one past the largest value, so that with a minus sign
  // INT32_MIN can still be reached; without one the next line brings it down to 2147483647.
  if (negative) number = -number;
  if (number > INT32_MAX) number = INT32_MAX;
  if (number < INT32_MIN) number = INT32_MIN;
  *value = static_cast<int32_t>(number);
  SysFreeString(text);
  return S_OK;
}

HRESULT CXMLGUIHandler::GetChildBool(IXMLDOMNode* parent, const WCHAR* namespaceUri, const WCHAR* baseName, bool* value) {
  if (!value) return S_FALSE;
  *value = false;
  BSTR text = nullptr;
  const HRESULT hr = ChildText(parent, namespaceUri, baseName, &text);
  if (hr != S_OK) return hr;
  const size_t length = text ? SysStringLen(text) : 0;
  *value = std::u16string_view(text ? text : u"", length < kNumberUnits ? length : kNumberUnits) == u"True";
  SysFreeString(text);
  return S_OK;
}

HRESULT CXMLGUIHandler::GetChildText(IXMLDOMNode* parent, const WCHAR* namespaceUri, const WCHAR* baseName, WCHAR* out,
                                     size_t capacity) {
  if (!out) return S_FALSE;
  // Emptied first, so that a missing child leaves an empty string behind and not the buffer's old
  // content.
  if (capacity) out[0] = 0;
  BSTR text = nullptr;
  const HRESULT hr = ChildText(parent, namespaceUri, baseName, &text);
  if (hr != S_OK) return hr;
  CopyBstr(text, out, capacity);
  SysFreeString(text);
  return S_OK;
}
