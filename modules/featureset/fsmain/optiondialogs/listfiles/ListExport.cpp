/*
 * Puts an export in place in two stages, so that a failed write cannot damage the file already
 * there. The bytes are written and the handle closed under a temporary name; after that the old
 * file's read-only attribute is lifted and the rename done. Failures up to the rename delete the
 * temporary file and answer false, while a failure to set the final attribute is just reported.
 */
#include "optiondialogs/listfiles/ListExport.h"

#include <string>

#include "printerdata/DebugMessage.h"
#include "win/files.h"

namespace listexport {

namespace {

constexpr char kOperation[] = "WriteListExport";

// The folder of a path: the text before its last separator, "." for a bare name.
std::u16string FolderOf(const WCHAR* path) {
  const std::u16string text(path);
  const size_t at = text.find_last_of(u"\\/");
  if (at == std::u16string::npos) return u".";
  // For a path such as \list.csv the separator itself is the folder; cutting it off would leave an
  // empty name.
  return at == 0 ? text.substr(0, 1) : text.substr(0, at);
}

bool WriteAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = bytes.size() > 0x100000 ? 0x100000 : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written != chunk) return false;
    bytes.remove_prefix(chunk);
  }
  return true;
}

}  // namespace

bool WriteListExport(const WCHAR* path, std::string_view bytes) {
  if (!path || !path[0]) {
    debugmsg::Failure(kOperation, "no path");
    return false;
  }
  const std::u16string folder = FolderOf(path);
  // With 0 as its number, GetTempFileNameW creates the file as well as naming it, so the failure
  // paths from here on must delete it.
  WCHAR temporary[MAX_PATH] = {};
  if (!GetTempFileNameW(folder.c_str(), u"lst", 0, temporary)) {
    debugmsg::Failure(kOperation, "the temporary file cannot be made in the export's folder");
    return false;
  }
  HANDLE file = CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    debugmsg::Failure(kOperation, "the temporary file cannot be opened");
    DeleteFileW(temporary);
    return false;
  }
  const bool written = WriteAll(file, bytes);
  const bool closed = CloseHandle(file) != FALSE;
  if (!written || !closed) {
    debugmsg::Failure(kOperation, written ? "the temporary file cannot be closed" : "a write failed");
    DeleteFileW(temporary);
    return false;
  }
  // An earlier export left the file read-only; the user has agreed to replace it.
  const DWORD before = GetFileAttributesW(path);
  const bool wasReadOnly = before != INVALID_FILE_ATTRIBUTES && (before & FILE_ATTRIBUTE_READONLY);
  // MoveFileExW does not replace a read-only file. The old attributes are kept in before and put
  // back if the rename fails.
  if (wasReadOnly) SetFileAttributesW(path, before & ~FILE_ATTRIBUTE_READONLY);
  if (!MoveFileExW(temporary, path, MOVEFILE_REPLACE_EXISTING)) {
    debugmsg::Failure(kOperation, "the file cannot take the path's place");
    if (wasReadOnly) SetFileAttributesW(path, before);
    DeleteFileW(temporary);
    return false;
  }
  if (!SetFileAttributesW(path, FILE_ATTRIBUTE_READONLY))
    debugmsg::Failure(kOperation, "the file cannot be made read-only");  // its content is written
  return true;
}

}  // namespace listexport
