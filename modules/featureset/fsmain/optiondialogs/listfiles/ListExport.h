// Writing an exported list file (a list file or a file in the comma-separated envelope).
#pragma once

#include <windows.h>

#include <string_view>

namespace listexport {

// Writes bytes as the file at path: they go to a new temporary file in the path's folder,
// which then takes the path's place by one rename and gets the read-only attribute. A file
// already at the path is replaced, read-only or not (an earlier export leaves it read-only):
// the caller has had the user confirm that. False, with the cause in the debug output, when
// the temporary file cannot be made or written in full, or the rename fails; the file at the
// path is then as it was and no temporary file is left.
bool WriteListExport(const WCHAR* path, std::string_view bytes);

}  // namespace listexport
