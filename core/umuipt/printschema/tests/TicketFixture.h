// A print-schema document for a test: loaded from text into a DOMDocument60 and attached to
// a handler, following the handler's order (Attach, work, ReleaseRoot, the document released
// for the handler and for the test).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/text.h"
#include "printschema/PTXmlHandler.h"
#include "printschema/PrintSchemaKeywords.h"

namespace pstest {

inline std::u16string Take(BSTR text) {
  std::u16string out = text ? std::u16string(text, SysStringLen(text)) : u"";
  SysFreeString(text);
  return out;
}

// A new DOM document holding the text (empty when the text does not parse; null when no
// document can be made), and a document's text: what the benchmarks time as their peers.
inline IXMLDOMDocument2* LoadDocument(const std::u16string& text) {
  IXMLDOMDocument2* doc = nullptr;
  if (CoCreateInstance(CLSID_DOMDocument60, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument2,
                       reinterpret_cast<void**>(&doc)) != S_OK)
    return nullptr;
  BSTR source = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  VARIANT_BOOL ok = VARIANT_FALSE;
  (void)doc->loadXML(source, &ok);
  SysFreeString(source);
  return doc;
}

inline std::u16string DocumentText(IXMLDOMDocument2* doc) {
  BSTR text = nullptr;
  (void)doc->get_xml(&text);
  return Take(text);
}

// The framework and keywords declarations of the driver's documents.
inline const std::u16string kPsfPsk =
    u"xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\" "
    u"xmlns:psk=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords\"";

class Ticket {
 public:
  // Loads text (S_OK expected unless refused); the handler is attached when it loaded.
  explicit Ticket(const std::u16string& text, bool expectLoaded = true) {
    EXPECT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    EXPECT_EQ(CoCreateInstance(CLSID_DOMDocument60, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument2,
                               reinterpret_cast<void**>(&doc)),
              S_OK);
    BSTR source = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    VARIANT_BOOL ok = VARIANT_FALSE;
    loaded = doc->loadXML(source, &ok) == S_OK;
    SysFreeString(source);
    EXPECT_EQ(loaded, expectLoaded);
    if (loaded) {
      EXPECT_EQ(handler.Attach(doc), S_OK);
    }
  }
  ~Ticket() {
    handler.ReleaseRoot();
    if (loaded) doc->Release();  // the handler's reference
    doc->Release();
    CoUninitialize();
  }
  Ticket(const Ticket&) = delete;
  Ticket& operator=(const Ticket&) = delete;

  IXMLDOMElement* Root() const { return handler.GetRoot(); }
  std::u16string Xml() const {
    BSTR text = nullptr;
    EXPECT_EQ(doc->get_xml(&text), S_OK);
    std::u16string out = Take(text);
    while (!out.empty() && (out.back() == u'\n' || out.back() == u'\r')) out.pop_back();
    return out;
  }
  std::string Utf8() const;

  IXMLDOMDocument2* doc = nullptr;
  QvPTXMLHandler handler;
  bool loaded = false;
};

inline std::string Ticket::Utf8() const { return platform::Utf16ToUtf8(Xml()); }

// Element helper: the attribute's text, or "(none)".
inline std::u16string AttributeOf(IXMLDOMElement* element, const WCHAR* name) {
  BSTR n = SysAllocString(name);
  VARIANT v;
  VariantInit(&v);
  const HRESULT hr = element->getAttribute(n, &v);
  SysFreeString(n);
  if (hr != S_OK) return u"(none)";
  std::u16string out(v.bstrVal, SysStringLen(v.bstrVal));
  VariantClear(&v);
  return out;
}

}  // namespace pstest
