// Machine settings of the job control that stand where the device family has fixed values:
// they live in the store under HKLM "SOFTWARE\Zembria Orlo\Settings" and fall back to the
// family's defaults when absent or unusable. Neither value is ever logged.
#pragma once

#include <cstdint>
#include <string>

namespace jobsettings {

// "StatusLockKey" (REG_DWORD, 0 to 9,999,999): the number of the ZLOCKKEY line, written as
// seven decimal digits.
uint32_t StatusLockKey();

// "JobCodeAlphabet" (REG_SZ): the 94 digit characters of the job code, all different, none a
// control byte or a quotation mark (a job code travels inside quoted PJL values).
std::string JobCodeAlphabet();

}  // namespace jobsettings
