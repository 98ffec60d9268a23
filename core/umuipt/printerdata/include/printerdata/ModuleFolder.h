// Where a module file really lies. A module, plug-in or other library of the driver is loaded
// by a full path in the driver folder; a link at that name could lead to a library anywhere.
// Before such a file is installed or loaded, its final path (every link on the way followed)
// must lie inside the final path of the folder its path names. So a driver folder that is
// itself reached through a link passes, and so does a link to another file of the same real
// folder; only a file whose real place is out of the folder is refused.
#pragma once

#include <windows.h>

namespace modulefolder {

// True when the file exists and lies, links followed, inside the folder of its path. A
// refusal writes a debug line "<operation>: ..." naming the file and the cause.
bool IsInItsFolder(const WCHAR* path, const char* operation);
bool IsInItsFolder(const char* path, const char* operation);

// LoadLibrary of a library of the driver folder after that check: null, with the debug line,
// for a file whose real place is out of its folder.
HMODULE LoadFromItsFolder(const WCHAR* path, const char* operation);
HMODULE LoadFromItsFolder(const char* path, const char* operation);

}  // namespace modulefolder
