// Apartment initialisation, class activation of the built-in DOM document classes, the
// namespace manager and registered in-process servers, BSTR, VARIANT and memory streams.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "win/library.h"
#include "win/msxml.h"
#include "win/registry.h"
#include "xml/xmldom.h"

namespace {

// Activates COM classes and supplies the strings, variants and streams they exchange.
// CoCreateInstance needs a nonzero count here on the calling thread, builds the DOM classes
// through platform::xml and passes other class identifiers to CreateRegistered, which loads the
// library the registry names. BSTRs are laid out by AllocText, and SysStringLen and SysFreeString
// rely on that same four-byte prefix. MemoryStream is the growing buffer behind
// CreateStreamOnHGlobal. The count is per thread, so initialising one thread does not enable
// activation on another.
thread_local int t_comInitialised = 0;

// A BSTR: a 32-bit byte length before the text, a terminator after it.
BSTR AllocText(const WCHAR* text, UINT length) {
  // For "ab" the block is 4 + 3 * 2 = 10 bytes, the prefix holds 4, and the caller gets the
  // address four bytes into the block.
  auto* block = static_cast<uint8_t*>(::operator new(sizeof(uint32_t) + (length + 1) * sizeof(WCHAR), std::nothrow));
  if (!block) return nullptr;
  const uint32_t bytes = length * sizeof(WCHAR);
  std::memcpy(block, &bytes, sizeof bytes);
  auto* out = reinterpret_cast<WCHAR*>(block + sizeof(uint32_t));
  if (text) std::memcpy(out, text, bytes);
  else std::memset(out, 0, bytes);
  out[length] = 0;
  return out;
}

// A class registered as an in-process server: the default value of
// HKEY_CLASSES_ROOT\CLSID\{class}\InprocServer32 names its library, whose DllGetClassObject
// answers the class factory. The library stays loaded for the process, as COM keeps a server
// it cannot ask about unloading.
typedef HRESULT(WINAPI* ClassObjectEntry)(REFCLSID, REFIID, LPVOID*);

// Expects *object to be null on entry, as CoCreateInstance leaves it: the last check reads it to
// turn a success without an object into E_NOINTERFACE.
HRESULT CreateRegistered(REFCLSID clsid, IUnknown* outer, REFIID iid, void** object) {
  char key[96];
  std::snprintf(key, sizeof key, "CLSID\\{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}\\InprocServer32",
                static_cast<unsigned>(clsid.Data1), clsid.Data2, clsid.Data3, clsid.Data4[0], clsid.Data4[1],
                clsid.Data4[2], clsid.Data4[3], clsid.Data4[4], clsid.Data4[5], clsid.Data4[6], clsid.Data4[7]);
  // The key is plain ASCII of 59 characters, so widening each char is exact; the zeroed array
  // supplies the terminator.
  WCHAR wideKey[96] = {};
  for (size_t i = 0; key[i] && i + 1 < sizeof key; ++i) wideKey[i] = static_cast<WCHAR>(key[i]);
  WCHAR path[MAX_PATH] = {};
  // The size is in bytes, not characters, as the registry call counts it.
  DWORD size = sizeof path;
  if (RegGetValueW(HKEY_CLASSES_ROOT, wideKey, nullptr, RRF_RT_REG_SZ, nullptr, path, &size) !=
          ERROR_SUCCESS ||
      !path[0])
    return REGDB_E_CLASSNOTREG;
  HMODULE server = LoadLibraryW(path);
  if (!server) return REGDB_E_CLASSNOTREG;
  auto entry = reinterpret_cast<ClassObjectEntry>(reinterpret_cast<void*>(GetProcAddress(server, "DllGetClassObject")));
  if (!entry) return REGDB_E_CLASSNOTREG;
  IClassFactory* factory = nullptr;
  HRESULT hr = entry(clsid, IID_IClassFactory, reinterpret_cast<LPVOID*>(&factory));
  // The server's own failure code is passed on; a success that left no factory becomes
  // CLASS_E_CLASSNOTAVAILABLE.
  if (FAILED(hr) || !factory) return FAILED(hr) ? hr : CLASS_E_CLASSNOTAVAILABLE;
  hr = factory->CreateInstance(outer, iid, object);
  factory->Release();
  if (SUCCEEDED(hr) && !*object) hr = E_NOINTERFACE;
  return hr;
}

class MemoryStream final : public IStream {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IStream)) {
      *object = static_cast<IStream*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --refs_;
    if (!left) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE Read(void* data, ULONG bytes, ULONG* read) override {
    if (!data && bytes) return E_POINTER;
    // The position may lie past the end after a Seek or a shrinking SetSize; nothing is available
    // then, and the subtraction must not wrap.
    const size_t available = position_ < bytes_.size() ? bytes_.size() - position_ : 0;
    const ULONG n = static_cast<ULONG>(available < bytes ? available : bytes);
    if (n) std::memcpy(data, bytes_.data() + position_, n);
    position_ += n;
    if (read) *read = n;
    // A short read still succeeds: with 10 bytes left and 16 asked for, 10 are copied and S_FALSE
    // is returned.
    return n == bytes ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Write(const void* data, ULONG bytes, ULONG* written) override {
    if (!data && bytes) return E_POINTER;
    try {
      // The buffer grows before anything is copied, so running out of memory leaves contents and
      // position as they were. Writing after a Seek past the end fills the gap with zeros.
      if (position_ + bytes > bytes_.size()) bytes_.resize(position_ + bytes);
    } catch (const std::bad_alloc&) {
      if (written) *written = 0;
      return E_OUTOFMEMORY;
    }
    if (bytes) std::memcpy(bytes_.data() + position_, data, bytes);
    position_ += bytes;
    if (written) *written = bytes;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override {
    int64_t base = 0;
    if (origin == STREAM_SEEK_CUR) base = static_cast<int64_t>(position_);
    else if (origin == STREAM_SEEK_END) base = static_cast<int64_t>(bytes_.size());
    else if (origin != STREAM_SEEK_SET) return E_INVALIDARG;
    const int64_t target = base + move.QuadPart;
    if (target < 0) return E_INVALIDARG;
    position_ = static_cast<size_t>(target);
    if (position) position->QuadPart = position_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER size) override {
    try {
      bytes_.resize(static_cast<size_t>(size.QuadPart));
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
    // The position stays where it was, even if it now lies past the end.
    return S_OK;
  }

 private:
  // Private, so the stream can only be destroyed by its last Release.
  ~MemoryStream() = default;
  std::atomic<ULONG> refs_{1};
  std::vector<uint8_t> bytes_;
  size_t position_ = 0;
};

}  // namespace

PLATAPI BSTR WINAPI SysAllocString(const WCHAR* text) {
  if (!text) return nullptr;
  UINT length = 0;
  while (text[length]) ++length;
  return AllocText(text, length);
}

// The length is taken as given, so embedded zeros are kept; a null text gives a zero-filled string
// of that length.
PLATAPI BSTR WINAPI SysAllocStringLen(const WCHAR* text, UINT length) { return AllocText(text, length); }

// Steps back over the prefix to the address AllocText obtained, so it accepts only pointers
// AllocText returned, or null.
PLATAPI void WINAPI SysFreeString(BSTR text) {
  if (text) ::operator delete(reinterpret_cast<uint8_t*>(text) - sizeof(uint32_t));
}

PLATAPI UINT WINAPI SysStringLen(BSTR text) {
  if (!text) return 0;
  uint32_t bytes = 0;
  std::memcpy(&bytes, reinterpret_cast<uint8_t*>(text) - sizeof(uint32_t), sizeof bytes);
  return bytes / sizeof(WCHAR);
}

PLATAPI void WINAPI VariantInit(VARIANT* value) {
  if (!value) return;
  std::memset(value, 0, sizeof *value);
  value->vt = VT_EMPTY;
}

// Frees a string or drops an interface reference; a value of another type is only zeroed. It ends
// as VT_EMPTY, so clearing twice releases nothing twice.
PLATAPI HRESULT WINAPI VariantClear(VARIANT* value) {
  if (!value) return E_INVALIDARG;
  if (value->vt == VT_BSTR) SysFreeString(value->bstrVal);
  if (value->vt == VT_UNKNOWN && value->punkVal) value->punkVal->Release();
  VariantInit(value);
  return S_OK;
}

PLATAPI HRESULT WINAPI CoInitialize(LPVOID reserved) { return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED); }

// The first call on a thread answers S_OK and nested ones S_FALSE; both raise the count, so both
// need a CoUninitialize.
PLATAPI HRESULT WINAPI CoInitializeEx(LPVOID, DWORD) { return t_comInitialised++ ? S_FALSE : S_OK; }

PLATAPI void WINAPI CoUninitialize() {
  // Stops at zero: a negative count would read as initialised in CoCreateInstance.
  if (t_comInitialised > 0) --t_comInitialised;
}

PLATAPI LPVOID WINAPI CoTaskMemAlloc(SIZE_T size) { return size ? std::malloc(size) : nullptr; }
PLATAPI void WINAPI CoTaskMemFree(LPVOID memory) { std::free(memory); }

PLATAPI HRESULT WINAPI CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (!t_comInitialised) return CO_E_NOTINITIALIZED;
  if (!(context & CLSCTX_INPROC_SERVER)) return REGDB_E_CLASSNOTREG;
  // The built-in classes are matched before the registry is asked, so a registration under one of
  // their identifiers has no effect.
  if (IsEqualCLSID(clsid, CLSID_MXNamespaceManager60)) {
    if (outer) return CLASS_E_NOAGGREGATION;
    return platform::xml::CreateNamespaceManager(iid, object);
  }
  if (!IsEqualCLSID(clsid, CLSID_DOMDocument60) && !IsEqualCLSID(clsid, CLSID_DOMDocument30) &&
      !IsEqualCLSID(clsid, CLSID_DOMDocument))
    return CreateRegistered(clsid, outer, iid, object);
  if (outer) return CLASS_E_NOAGGREGATION;
  return platform::xml::CreateDocument(iid, object);
}

PLATAPI HRESULT WINAPI CreateStreamOnHGlobal(HGLOBAL memory, BOOL, IStream** stream) {
  if (!stream) return E_POINTER;
  *stream = nullptr;
  // Only a stream over its own buffer is offered; a caller's memory block is refused.
  if (memory) return E_INVALIDARG;
  *stream = new (std::nothrow) MemoryStream();
  return *stream ? S_OK : E_OUTOFMEMORY;
}
