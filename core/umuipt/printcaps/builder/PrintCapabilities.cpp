#include "printcaps/PrintCapabilities.h"

#include <cstdio>
#include <new>

#include "platform/text.h"
#include "printerdata/ApiPrinterData.h"

namespace {

// COM for the length of one call: initialised on construction, uninitialised on destruction
// when the initialisation succeeded.
class ComScope {
 public:
  ComScope() : m_result(CoInitialize(nullptr)) {}
  ~ComScope() {
    if (SUCCEEDED(m_result)) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  HRESULT m_result;
};

void Debug(const WCHAR* text) { OutputDebugStringW(text); }

}  // namespace

IQvPrintCapabilities::IQvPrintCapabilities() = default;

IQvPrintCapabilities::~IQvPrintCapabilities() {
  ComScope com;
  if (m_pDocument) m_pDocument->Release();
  m_pDocument = nullptr;
}

CPrinterCommonData* IQvPrintCapabilities::GetCommonData(CApiPrinterData* printerData) {
  if (!m_pCommonData && printerData) m_pCommonData = std::make_unique<CPrinterCommonData>(printerData);
  return m_pCommonData.get();
}

const uint8_t* IQvPrintCapabilities::LanguageResolutionRecord() const {
  if (!m_pDefaultResolutions || m_nResolutionIndex < 0 || m_nResolutionIndex >= m_nDefaultResolutions) return nullptr;
  return m_pDefaultResolutions.get() + static_cast<size_t>(m_nResolutionIndex) * kDefaultResolutionBytes;
}

HRESULT IQvPrintCapabilities::CreateCapabilities(HANDLE printer, CApiPrinterData* printerData, IXMLDOMDocument2** out,
                                                 DEVMODEW* devmode) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  const bool cached = m_pDocument != nullptr;
  if (!cached && (!printer || !printerData)) return E_INVALIDARG;
  ComScope com;
  std::unique_ptr<QvPTXMLHandler> handler(new (std::nothrow) QvPTXMLHandler);
  if (!handler) return E_OUTOFMEMORY;
  if (!cached) {
    const HRESULT loaded = LoadBaseFile(printer);
    if (loaded != S_OK || !m_pDocument) return loaded;
  }
  HRESULT hr = handler->Attach(m_pDocument);
  if (hr != S_OK) {
    // A failed attach has given back the reference it took: the kept document is not released.
    Debug(u"IQvPrintCapabilities::CreateCapabilities: the capabilities document cannot be attached\n");
    return FAILED(hr) ? hr : E_FAIL;
  }
  if (!cached) {
    if (LoadTables(printerData) != 0) {
      // The bare base document stays kept; later requests answer copies of it.
      Debug(u"IQvPrintCapabilities::CreateCapabilities: the model tables cannot be loaded\n");
      handler->ReleaseRoot();
      m_pDocument->Release();
      return S_FALSE;
    }
    BuildInto(handler.get(), printerData, devmode);
  }
  hr = handler->CloneDocument(out);
  if (hr != S_OK) Debug(u"IQvPrintCapabilities::CreateCapabilities: the capabilities cannot be copied\n");
  handler->ReleaseRoot();
  m_pDocument->Release();
  return hr;
}

int IQvPrintCapabilities::LoadTables(CApiPrinterData* printerData) {
  if (!GetCommonData(printerData)) return 1;
  if (int r = LoadMediaSources(printerData)) return r;
  if (int r = LoadPaperTable(printerData)) return r;
  if (int r = LoadMediaTypeTable(printerData)) return r;
  if (int r = LoadOutputBinTable(printerData)) return r;
  return LoadDefaultResolutions(printerData);
}

void IQvPrintCapabilities::BuildInto(QvPTXMLHandler* document, CApiPrinterData* printerData, DEVMODEW* devmode) {
  for (size_t i = 0; i < kWriterCount; ++i) {
    const WriterEntry& entry = kWriterOrder[i];
    if (!entry.writer) continue;
    // A failing writer leaves its feature out (or as the base file has it) and does not stop
    // the build. S_FALSE is no failure: an amending writer found nothing to amend.
    const HRESULT written = (this->*entry.writer)(document, printerData);
    if (FAILED(written)) {
      char line[160];
      std::snprintf(line, sizeof line, "IQvPrintCapabilities::CreateCapabilities: writing %s failed (0x%08X)\n",
                    platform::Utf16ToUtf8(entry.what).c_str(), static_cast<unsigned>(written));
      OutputDebugStringA(line);
    }
  }
  RemoveUnavailable(document, printerData, devmode);
}

HRESULT IQvPrintCapabilities::LoadBaseFile(HANDLE printer) {
  if (m_pDocument) return S_OK;
  WCHAR path[kPathChars] = {};
  if (GetBaseFileName(printer, path) != 0) {
    Debug(u"IQvPrintCapabilities::LoadBaseFile: no base capabilities file beside the driver's data file\n");
    return E_NOTIMPL;
  }
  IXMLDOMDocument2* document = nullptr;
  HRESULT hr = CoCreateInstance(CLSID_DOMDocument60, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument2,
                                reinterpret_cast<void**>(&document));
  if (hr != S_OK || !document) return hr == S_OK ? E_FAIL : hr;
  (void)document->put_async(VARIANT_FALSE);  // the platform's documents load synchronously anyway
  VARIANT source;
  VariantInit(&source);
  source.vt = VT_BSTR;
  source.bstrVal = SysAllocString(path);
  if (!source.bstrVal) {
    document->Release();
    return E_OUTOFMEMORY;
  }
  VARIANT_BOOL loaded = VARIANT_FALSE;
  hr = document->load(source, &loaded);
  VariantClear(&source);
  if (hr != S_OK || loaded != VARIANT_TRUE) {
    // A document that did not parse is never kept: the next request reads the file again.
    Debug(u"IQvPrintCapabilities::LoadBaseFile: the base capabilities file does not parse\n");
    document->Release();
    return FAILED(hr) ? hr : S_FALSE;
  }
  m_pDocument = document;
  return S_OK;
}
