// The fuzz targets' input as a document: the bytes loaded through a memory stream into a DOM
// document with the platform's limits, as an application's ticket arrives; null when they do
// not load.
#pragma once

#include <cstddef>
#include <cstdint>

#include "win/msxml.h"

namespace fuzzticket {

inline IXMLDOMDocument2* Load(const uint8_t* data, size_t size) {
  IXMLDOMDocument2* document = nullptr;
  if (FAILED(CoCreateInstance(CLSID_DOMDocument60, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument2,
                              reinterpret_cast<void**>(&document))))
    return nullptr;
  IStream* stream = nullptr;
  VARIANT_BOOL loaded = VARIANT_FALSE;
  if (SUCCEEDED(CreateStreamOnHGlobal(nullptr, TRUE, &stream))) {
    ULONG written = 0;
    LARGE_INTEGER start{};
    if (SUCCEEDED(stream->Write(data, static_cast<ULONG>(size), &written)) &&
        SUCCEEDED(stream->Seek(start, STREAM_SEEK_SET, nullptr))) {
      VARIANT source;
      VariantInit(&source);
      source.vt = VT_UNKNOWN;
      source.punkVal = stream;
      if (document->load(source, &loaded) != S_OK) loaded = VARIANT_FALSE;
    }
    stream->Release();
  }
  if (loaded == VARIANT_TRUE) return document;
  document->Release();
  return nullptr;
}

}  // namespace fuzzticket
