// Fuzz target of the GUI description reader: the bytes are a description as the resource
// module or a file beside the driver would give it. They are loaded through a memory stream
// into a DOM document with the reader's limits, attached to the reader, and read with the
// child getters. Run it over its seeds from the source tree's top, with F for
// modules/featureset/fsmain/xmlgui/fuzz, as
//   build-fuzz/$F/GuiXml_fuzz $F/corpus
#include <cstddef>
#include <cstdint>

#include "xmlgui/XmlGuiHandler.h"

namespace {

constexpr const char16_t* kNs = u"urn:zembria-orlo:quickprint";

void ReadChildren(CXMLGUIHandler& reader, IXMLDOMNode* node, int depth) {
  if (!node || depth > 3) return;
  int32_t number = 0;
  bool flag = false;
  WCHAR text[32];
  reader.GetChildInt(node, kNs, u"Version", &number);
  reader.GetChildBool(node, kNs, u"Shown", &flag);
  reader.GetChildText(node, kNs, u"Title", text, 32);
  reader.GetChildText(node, u"", u"Title", text, 1);
  IXMLDOMElement* child = nullptr;
  if (reader.SelectChild(node, kNs, u"Group", &child, 0) == S_OK && child) {
    ReadChildren(reader, child, depth + 1);
    child->Release();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CXMLGUIHandler reader;
  IXMLDOMDocument* document = nullptr;
  if (FAILED(CoCreateInstance(CLSID_DOMDocument60, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument,
                              reinterpret_cast<void**>(&document))))
    return 0;
  VARIANT limit;
  VariantInit(&limit);
  limit.vt = VT_I4;
  BSTR depth = SysAllocString(u"MaxElementDepth"), bytes = SysAllocString(u"MaxXMLSize");
  limit.lVal = kGuiXmlMaxDepth;
  document->setProperty(depth, limit);
  limit.lVal = kGuiXmlMaxKilobytes;
  document->setProperty(bytes, limit);
  SysFreeString(depth);
  SysFreeString(bytes);
  IStream* stream = nullptr;
  if (SUCCEEDED(CreateStreamOnHGlobal(nullptr, TRUE, &stream))) {
    ULONG written = 0;
    stream->Write(data, static_cast<ULONG>(size), &written);
    LARGE_INTEGER start{};
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    VARIANT source;
    VariantInit(&source);
    source.vt = VT_UNKNOWN;
    source.punkVal = stream;
    VARIANT_BOOL loaded = VARIANT_FALSE;
    if (document->load(source, &loaded) == S_OK && loaded == VARIANT_TRUE && reader.AttachDocument(document) == S_OK)
      ReadChildren(reader, reader.GetRoot(), 0);
    stream->Release();
  }
  document->Release();
  return 0;
}
