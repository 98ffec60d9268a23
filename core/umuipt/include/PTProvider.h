// IQvPTProvider: the PrintTicket provider object that the class factory makes, one per
// binding. Reference counted from 1 at creation, deleted by the Release that brings the count
// to 0, and a live object of the server for its whole life. It serves IUnknown and
// IPrintTicketProvider (schema version 1) over one bound printer: a printer data object and a
// PrintCapabilities builder with its cached document, both made on first need and kept until
// the provider is deleted or bound to another printer handle. Converters and document
// handlers live for one call. Calls on one provider must not overlap.
#pragma once

#include <functional>
#include <memory>

#include "ComServer.h"
#include "win/printticket.h"

class CPrinterData;
class IQvPrintCapabilities;
class QvPTXMLHandler;

class IQvPTProvider final : public IPrintTicketProvider {
 public:
  IQvPTProvider();
  IQvPTProvider(const IQvPTProvider&) = delete;
  IQvPTProvider& operator=(const IQvPTProvider&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // One version, 1, in an array the caller frees with CoTaskMemFree.
  HRESULT STDMETHODCALLTYPE GetSupportedVersions(HANDLE printer, INT* versions[], INT* count) override;
  // No extra namespaces (null and 0, set before the version is checked), default shim
  // options, and the DEVMODE fields the driver reads from the model.
  // E_VERSION_NOT_SUPPORTED for a version other than 1.
  HRESULT STDMETHODCALLTYPE BindPrinter(HANDLE printer, INT version, PSHIMOPTS options, DWORD* devModeFlags,
                                        INT* namespaceCount, BSTR** namespaces) override;
  // The driver's private namespace, a BSTR the caller frees.
  HRESULT STDMETHODCALLTYPE QueryDeviceNamespace(BSTR* defaultNamespace) override;
  // The converter's answer (IQvPT2DM::Convert's contract: a new DEVMODE in fixed global
  // memory the caller frees when *devModeOut is null on entry).
  HRESULT STDMETHODCALLTYPE ConvertPrintTicketToDevMode(IXMLDOMDocument2* printTicket, ULONG devModeInSize,
                                                        PDEVMODEW devModeIn, ULONG* devModeOutSize,
                                                        PDEVMODEW* devModeOut) override;
  // Writes the DEVMODE into the caller's ticket against the printer's capabilities, then
  // validates the ticket (its answer is not the call's). A failure to build the capabilities
  // or to convert is the answer; the ticket is then not converted.
  HRESULT STDMETHODCALLTYPE ConvertDevModeToPrintTicket(ULONG devModeSize, PDEVMODEW devMode,
                                                        IXMLDOMDocument2* printTicket) override;
  // A new capabilities document (one reference for the caller), narrowed to the ticket when
  // one is given; the output stays untouched when the builder gives none.
  HRESULT STDMETHODCALLTYPE GetPrintCapabilities(IXMLDOMDocument2* printTicket,
                                                 IXMLDOMDocument2** capabilities) override;
  // Removes from the ticket what the capabilities cannot carry (foreign namespaces, invalid
  // nesting), then adds every top-level element a ticket regenerated from the ticket's
  // DEVMODE holds and the ticket lacks. The DEVMODE is a copy: the printer data's current
  // DEVMODE stays as it was. S_PT_NO_CONFLICT, E_INVALIDARG for a document without root, or
  // the failure of the capabilities or of the round trip.
  HRESULT STDMETHODCALLTYPE ValidatePrintTicket(IXMLDOMDocument2* baseTicket) override;

  // The DEVMODE fields BindPrinter reports for a model record (null: none).
  static DWORD DevModeFields(const void* modelRecord);

 private:
  ~IQvPTProvider();
  // The printer data of the bound handle, made on first need; null without a binding or
  // when the printer cannot be read.
  CPrinterData* PrinterData();
  IQvPrintCapabilities* Builder();
  // A copy of the printer's capabilities with the request's lists and marks for devmode
  // (null: the printer data's own), handed to use with its attached handler, the builder's
  // answer and the lists' answer; the copy is released afterwards (use adds a reference to
  // keep it). use's answer, the builder's failure (E_FAIL when it gave no document), the
  // attach's or E_OUTOFMEMORY; a debug line with failure text when it fails.
  using CapabilitiesUse = std::function<HRESULT(IXMLDOMDocument2* document, QvPTXMLHandler& handler, HRESULT built,
                                                HRESULT lists)>;
  HRESULT WithCapabilities(CPrinterData* data, DEVMODEW* devmode, const char16_t* failure, const CapabilitiesUse& use);
  void PruneNode(QvPTXMLHandler& ticket, QvPTXMLHandler& capabilities, IXMLDOMNode* node);
  bool RemoveIfUnsupported(QvPTXMLHandler& ticket, QvPTXMLHandler& capabilities, IXMLDOMNode* node);
  HRESULT RoundTripTicket(QvPTXMLHandler& ticket, IXMLDOMDocument2* ticketDocument, QvPTXMLHandler& capabilities,
                          IXMLDOMDocument2* capabilitiesDocument);

  LONG m_refs = 1;
  HANDLE m_printer = nullptr;
  bool m_printerDataTried = false;
  std::unique_ptr<CPrinterData> m_printerData;
  std::unique_ptr<IQvPrintCapabilities> m_builder;
};
