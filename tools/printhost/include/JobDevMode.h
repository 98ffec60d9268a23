// A job's DEVMODE with the job options of one print, made as an application makes it: the
// options set in a copy of the DEVMODE the printer gives (the user's own, else the printer's
// default), then the printer's configuration library merges that copy into a DEVMODE of its
// own (DrvDocumentPropertySheets without a sheet, DM_IN_BUFFER | DM_OUT_BUFFER: what
// DocumentPropertiesW asks of it), checking every field. The printer's stored DEVMODEs are
// left as they are.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

namespace printhost {

// Job options by name and value, in the order given (joboptions::Check takes each).
using JobOptionList = std::vector<std::pair<std::string, std::string>>;

// The merged DEVMODE; a HostError when an option cannot be set or the merge fails.
std::vector<BYTE> JobDevMode(HANDLE printer, const std::u16string& printerName, const std::u16string& configFile,
                             const std::vector<BYTE>& devmode, const JobOptionList& options);

}  // namespace printhost
