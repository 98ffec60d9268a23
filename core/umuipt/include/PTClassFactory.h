// IQvPTCF: the class factory of the PrintTicket provider. Reference counted from 1 at
// creation; deleted by the Release that brings the count to 0. Counts as a live object of the
// server for its whole life.
#pragma once

#include "ComServer.h"

class IQvPTCF final : public IClassFactory {
 public:
  IQvPTCF();
  IQvPTCF(const IQvPTCF&) = delete;
  IQvPTCF& operator=(const IQvPTCF&) = delete;

  // IUnknown and IClassFactory only.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  // A new provider queried for riid: CLASS_E_NOAGGREGATION with an outer object,
  // E_OUTOFMEMORY, or the query's answer.
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** object) override;
  // S_OK; TRUE raises the server lock count, FALSE lowers it.
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override;

 private:
  ~IQvPTCF();
  LONG m_refs = 1;
};
