// The user name a model asks for when the setup data names no user: the logon registry's
// default user name (flag word 5 bit 19) or the logged-on account (bit 29).
#pragma once

#include <string>

class CApiPrintJob;
struct ModelCapabilityRecord;

namespace jobname {

// Sets *asked when the model names a source. From the registry (HKEY_LOCAL_MACHINE, at most
// 30 bytes): the text read, empty when the read fails. From the account: its name, or
// "Unknown" on series 7 models and "No UserName" on the others when it cannot be had.
std::string LogonUserName(CApiPrintJob* job, const ModelCapabilityRecord* model, bool* asked);

}  // namespace jobname
