// The PrintTicket provider interface that a driver's user-interface library serves to the
// print-schema services (the Windows prdrvcom.h interface): slot order, arguments and the
// provider-specific result code as Windows has them. The caller frees the version array with
// CoTaskMemFree, the namespace text with SysFreeString, a DEVMODE the provider allocated with
// GlobalFree, and releases a capabilities document it received.
#pragma once

#include "win/com.h"
#include "win/devmode.h"
#include "win/msxml.h"

// Whether the system places its DEVMODE snapshot into converted PrintTickets.
typedef enum tagSHIMOPTS { PTSHIM_DEFAULT = 0, PTSHIM_NOSNAPSHOT = 1 } SHIMOPTS, *PSHIMOPTS;

// BindPrinter with a schema version the provider does not support.
#define E_VERSION_NOT_SUPPORTED ((HRESULT)0x80040001L)

// {BB5116DB-0A23-4C3A-A6B6-89E5558DFB5D}
inline constexpr IID IID_IPrintTicketProvider = {0xBB5116DB, 0x0A23, 0x4C3A,
                                                 {0xA6, 0xB6, 0x89, 0xE5, 0x55, 0x8D, 0xFB, 0x5D}};

struct IPrintTicketProvider : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetSupportedVersions(HANDLE printer, INT* versions[], INT* count) = 0;
  virtual HRESULT STDMETHODCALLTYPE BindPrinter(HANDLE printer, INT version, PSHIMOPTS options, DWORD* devModeFlags,
                                                INT* namespaceCount, BSTR** namespaces) = 0;
  virtual HRESULT STDMETHODCALLTYPE QueryDeviceNamespace(BSTR* defaultNamespace) = 0;
  virtual HRESULT STDMETHODCALLTYPE ConvertPrintTicketToDevMode(IXMLDOMDocument2* printTicket, ULONG devModeInSize,
                                                                PDEVMODEW devModeIn, ULONG* devModeOutSize,
                                                                PDEVMODEW* devModeOut) = 0;
  virtual HRESULT STDMETHODCALLTYPE ConvertDevModeToPrintTicket(ULONG devModeSize, PDEVMODEW devMode,
                                                                IXMLDOMDocument2* printTicket) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetPrintCapabilities(IXMLDOMDocument2* printTicket,
                                                         IXMLDOMDocument2** capabilities) = 0;
  virtual HRESULT STDMETHODCALLTYPE ValidatePrintTicket(IXMLDOMDocument2* baseTicket) = 0;

 protected:
  ~IPrintTicketProvider() = default;
};
