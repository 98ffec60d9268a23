// IQvPTProvider: the PrintTicket provider object that the class factory makes. Reference
// counted from 1 at creation, deleted by the Release that brings the count to 0, and a live
// object of the server for its whole life. It answers IUnknown; the provider's PrintTicket
// interface is added to QueryInterface together with its operations.
#pragma once

#include "ComServer.h"

class IQvPTProvider final : public IUnknown {
 public:
  IQvPTProvider();
  IQvPTProvider(const IQvPTProvider&) = delete;
  IQvPTProvider& operator=(const IQvPTProvider&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

 private:
  ~IQvPTProvider();
  LONG m_refs = 1;
};
