// The COM server side of the library: the module counts, the exports and the class factory
// of the PrintTicket provider.
#include <new>

#include "PTClassFactory.h"
#include "PTProvider.h"

namespace comserver {
namespace {
// Both counts change only through interlocked calls, because COM may enter the library from
// several threads.
LONG volatile g_liveObjects = 0;
LONG volatile g_serverLocks = 0;
}  // namespace

void ObjectCreated() { InterlockedIncrement(&g_liveObjects); }
void ObjectDestroyed() { InterlockedDecrement(&g_liveObjects); }
// Exchanging 0 for 0 never changes the count; it is an interlocked way of reading it.
LONG LiveObjects() { return InterlockedCompareExchange(&g_liveObjects, 0, 0); }
void Lock(bool lock) {
  if (lock)
    InterlockedIncrement(&g_serverLocks);
  else
    InterlockedDecrement(&g_serverLocks);
}
LONG ServerLocks() { return InterlockedCompareExchange(&g_serverLocks, 0, 0); }
}  // namespace comserver

// The factory counts as a live object too, so the library stays loaded while a client holds one.
IQvPTCF::IQvPTCF() { comserver::ObjectCreated(); }
IQvPTCF::~IQvPTCF() { comserver::ObjectDestroyed(); }

HRESULT STDMETHODCALLTYPE IQvPTCF::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory)) {
    *object = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE IQvPTCF::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&m_refs)); }

ULONG STDMETHODCALLTYPE IQvPTCF::Release() {
  // The count is kept in a local because m_refs is gone once the object has deleted itself.
  const LONG refs = InterlockedDecrement(&m_refs);
  if (refs == 0) delete this;
  return static_cast<ULONG>(refs);
}

HRESULT STDMETHODCALLTYPE IQvPTCF::CreateInstance(IUnknown* outer, REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (outer) return CLASS_E_NOAGGREGATION;
  IQvPTProvider* provider = new (std::nothrow) IQvPTProvider;
  if (!provider) return E_OUTOFMEMORY;
  const HRESULT result = provider->QueryInterface(riid, object);
  // Gives up the reference held since creation. After a successful query the caller's reference
  // keeps the provider alive; after a failed one this call destroys it.
  provider->Release();
  return result;
}

HRESULT STDMETHODCALLTYPE IQvPTCF::LockServer(BOOL lock) {
  comserver::Lock(lock != FALSE);
  return S_OK;
}

extern "C" DRVEXPORT HRESULT WINAPI DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  // The output is already null here, so a caller asking for another class never sees a stale
  // pointer.
  if (!IsEqualCLSID(rclsid, CLSID_QvPTProvider)) return CLASS_E_CLASSNOTAVAILABLE;
  IQvPTCF* factory = new (std::nothrow) IQvPTCF;
  if (!factory) return E_OUTOFMEMORY;
  const HRESULT result = factory->QueryInterface(riid, ppv);
  factory->Release();
  return result;
}

extern "C" DRVEXPORT HRESULT WINAPI DllCanUnloadNow() {
  // Either count above zero keeps the library loaded: a client may hold a lock without any object,
  // or an object without a lock.
  return comserver::LiveObjects() == 0 && comserver::ServerLocks() == 0 ? S_OK : S_FALSE;
}
