#include "PTProvider.h"

IQvPTProvider::IQvPTProvider() { comserver::ObjectCreated(); }
IQvPTProvider::~IQvPTProvider() { comserver::ObjectDestroyed(); }

HRESULT STDMETHODCALLTYPE IQvPTProvider::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  if (IsEqualIID(riid, IID_IUnknown)) {
    *object = static_cast<IUnknown*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE IQvPTProvider::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&m_refs)); }

ULONG STDMETHODCALLTYPE IQvPTProvider::Release() {
  const LONG refs = InterlockedDecrement(&m_refs);
  if (refs == 0) delete this;
  return static_cast<ULONG>(refs);
}
