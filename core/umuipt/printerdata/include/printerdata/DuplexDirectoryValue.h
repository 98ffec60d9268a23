// What the directory service is told of a printer's duplex unit: the value
// "printDuplexSupported" (REG_BINARY, one byte 1 or 0) under HKLM
// "SYSTEM\currentcontrolset\control\print\printers\<local name>\DsDriver\", the one place both
// the Device tab's option list and the device auto-configuration write it.
#pragma once

class CApiPrinterData;

namespace printerdata {

// Where the value stands: under HKLM kPrintersKey, the printer's key name and kDsDriverKey.
inline constexpr char16_t kPrintersKey[] = u"SYSTEM\\currentcontrolset\\control\\print\\printers\\";
inline constexpr char16_t kDsDriverKey[] = u"\\DsDriver";
inline constexpr char16_t kDuplexSupportedValue[] = u"printDuplexSupported";

// The printer's key is named by its local name (ToPrinterKeyName of its name, in the printer
// data's code page), or by its registry name when no key of the local name exists; the
// DsDriver key is made when it is missing. False, with a debug line, when nothing was written
// (no printer name, the key cannot be made, the value cannot be set).
bool PublishDuplexSupported(CApiPrinterData* printerData, bool present);

}  // namespace printerdata
