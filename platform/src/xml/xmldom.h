// The DOM document class and the namespace manager behind CoCreateInstance.
#pragma once

#include "win/msxml.h"

namespace platform::xml {

// A new, empty DOM document answering iid (IXMLDOMDocument, IXMLDOMDocument2, IXMLDOMNode
// or IUnknown).
HRESULT CreateDocument(REFIID iid, void** object);
// A new namespace manager answering iid (IMXNamespaceManager or IUnknown).
HRESULT CreateNamespaceManager(REFIID iid, void** object);

}  // namespace platform::xml
