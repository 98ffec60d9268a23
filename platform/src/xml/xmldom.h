// The DOM document class behind CoCreateInstance.
#pragma once

#include "win/msxml.h"

namespace platform::xml {

// A new, empty DOM document answering iid (IXMLDOMDocument, IXMLDOMNode or IUnknown).
HRESULT CreateDocument(REFIID iid, void** object);

}  // namespace platform::xml
