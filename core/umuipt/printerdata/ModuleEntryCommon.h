// What every module library's entry layer does the same way: find its own record among the
// records of its family ("PDL1", "PDL2", ...) by its module kind, name its own file, answer the
// module manager's query, and refuse a host of another version with the mismatch box.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "printerdata/ApiModuleMgr.h"

namespace moduleentry {

// "PDL" and 3 give "PDL3".
std::string RecordName(const char* family, uint32_t n);

// The number of the family's record of this kind; with stopAtFree the first free number when
// there is none, else 0 when there is none.
uint32_t FindOwnRecord(CApiModuleMgr* host, const char* family, uint32_t kind, bool stopAtFree);

// The module file's full path (MAX_PATH characters), read through the manager's conversion on
// a 9x platform.
void OwnPath(CApiModuleMgr* host, HMODULE module, WCHAR* path);

// Fills the query answer: the module's path and file version, the state of its record (not
// installed, active or inactive) and the version the record holds. ModuleResultNoAnswer
// without an answer record.
uint32_t Query(CApiModuleMgr* host, HMODULE module, const char* family, uint32_t kind, bool autoInstall,
               ModuleQueryRecord* answer);

// True for the host version this module was built for; otherwise shows the "Driver version
// mismatch!" box with both versions and answers false.
bool CheckHostVersion(unsigned hostVersion);

}  // namespace moduleentry
