// The steps that mark options of a copy: until the constraint rules and the narrowing to a
// ticket are built, they leave the document as it is and say so in the debug output.
#include "printcaps/PrintCapabilities.h"

HRESULT IQvPrintCapabilities::ConstrainStaplePositions(QvPTXMLHandler*, CApiPrinterData*, ConstraintLevel, DEVMODEW*) {
  OutputDebugStringW(u"IQvPrintCapabilities::ConstrainStaplePositions: no staple position is marked yet\n");
  return S_OK;
}

HRESULT IQvPrintCapabilities::AddListsAndConstraints(QvPTXMLHandler*, CApiPrinterData*, DEVMODEW*) {
  OutputDebugStringW(u"IQvPrintCapabilities::AddListsAndConstraints: no list is added and nothing marked yet\n");
  return S_OK;
}

HRESULT IQvPrintCapabilities::GetCapabilitiesForTicket(CApiPrinterData*, IXMLDOMDocument2*, IXMLDOMDocument2*) {
  OutputDebugStringW(u"IQvPrintCapabilities::GetCapabilitiesForTicket: the ticket's choices are not marked yet\n");
  return S_OK;
}
