// The maker's SNMP enterprise number, under which the devices answer the maker's own objects.
#pragma once

#include <cstdint>

namespace printerdata {

// The machine value "VendorEnterpriseArc" under HKLM "SOFTWARE\Zembria Orlo\Settings" when it
// is a non-zero REG_DWORD, else 64999.
uint32_t VendorEnterpriseArc();

}  // namespace printerdata
