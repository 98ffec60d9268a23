#include "printerdata/ModuleFolder.h"

#include <mutex>
#include <string>
#include <vector>

#include "printerdata/DebugMessage.h"

namespace modulefolder {

namespace {

HANDLE OpenForCheck(const std::u16string& path, bool folder) {
  return CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     folder ? FILE_FLAG_BACKUP_SEMANTICS : 0, nullptr);
}

// The final path of an open file or folder, links followed; empty when it cannot be told.
std::u16string FinalPathOf(HANDLE file) {
  std::u16string final(MAX_PATH, u'\0');
  DWORD length = GetFinalPathNameByHandleW(file, final.data(), static_cast<DWORD>(final.size()), VOLUME_NAME_DOS);
  if (length >= final.size()) {
    final.resize(length);
    length = GetFinalPathNameByHandleW(file, final.data(), static_cast<DWORD>(final.size()), VOLUME_NAME_DOS);
  }
  if (length == 0 || length >= final.size()) return {};
  final.resize(length);
  return final;
}

std::u16string FinalPath(const std::u16string& path, bool folder) {
  HANDLE file = OpenForCheck(path, folder);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::u16string final = FinalPathOf(file);
  CloseHandle(file);
  return final;
}

bool Refuse(const char* operation, const char* cause, const std::u16string& path) {
  std::string narrow;
  for (char16_t c : path) narrow.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  debugmsg::Failure(operation, cause, narrow.c_str());
  return false;
}

// Paths found inside their folder, kept for the process: a job checks its main feature set at
// each of its loads and bindings. A kept answer holds only for the very file that was checked,
// as the file opened at that path tells (its volume, file index, size, times and link count):
// a file replaced under its name, or a name turned into a link, opens another file, which is
// checked afresh. Refusals are never kept.
struct CheckedFile {
  std::u16string path;
  BY_HANDLE_FILE_INFORMATION identity;
};
constexpr size_t kMaxCheckedFiles = 64;

struct CheckedFiles {
  std::mutex lock;
  std::vector<CheckedFile> files;
};

CheckedFiles& Checked() {
  static CheckedFiles* checked = new CheckedFiles;  // lives to the end of the process
  return *checked;
}

bool SameTime(const FILETIME& a, const FILETIME& b) {
  return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

bool SameFile(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
  return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow && a.nFileSizeHigh == b.nFileSizeHigh &&
         a.nFileSizeLow == b.nFileSizeLow && a.nNumberOfLinks == b.nNumberOfLinks &&
         SameTime(a.ftLastWriteTime, b.ftLastWriteTime) && SameTime(a.ftCreationTime, b.ftCreationTime);
}

bool WasChecked(const std::u16string& path, const BY_HANDLE_FILE_INFORMATION& identity) {
  CheckedFiles& checked = Checked();
  std::lock_guard<std::mutex> g(checked.lock);
  for (const CheckedFile& file : checked.files)
    if (file.path == path) return SameFile(file.identity, identity);
  return false;
}

void KeepChecked(const std::u16string& path, const BY_HANDLE_FILE_INFORMATION& identity) {
  CheckedFiles& checked = Checked();
  std::lock_guard<std::mutex> g(checked.lock);
  for (CheckedFile& file : checked.files)
    if (file.path == path) {
      file.identity = identity;
      return;
    }
  if (checked.files.size() >= kMaxCheckedFiles) checked.files.clear();
  checked.files.push_back(CheckedFile{path, identity});
}

}  // namespace

bool IsInItsFolder(const WCHAR* path, const char* operation) {
  if (!path || !*path) return false;
  const std::u16string text(path);
  const size_t slash = text.rfind(u'\\');
  if (slash == std::u16string::npos || slash == 0) return Refuse(operation, "the module path names no folder", text);
  HANDLE handle = OpenForCheck(text, false);
  if (handle == INVALID_HANDLE_VALUE) return Refuse(operation, "the module file cannot be opened", text);
  BY_HANDLE_FILE_INFORMATION identity{};
  const bool known = GetFileInformationByHandle(handle, &identity) != FALSE;
  if (known && WasChecked(text, identity)) {
    CloseHandle(handle);
    return true;
  }
  const std::u16string file = FinalPathOf(handle);
  CloseHandle(handle);
  if (file.empty()) return Refuse(operation, "the module file cannot be opened", text);
  // "C:\" keeps its backslash: "C:" alone would name a current folder.
  const std::u16string folder = FinalPath(text.substr(0, text[slash - 1] == u':' ? slash + 1 : slash), true);
  if (folder.empty()) return Refuse(operation, "the module's folder cannot be opened", text);
  // Both final paths are the volume's own names, so they compare as they stand.
  const std::u16string inside = folder.back() == u'\\' ? folder : folder + u'\\';
  if (file.size() <= inside.size() || file.compare(0, inside.size(), inside) != 0)
    return Refuse(operation, "the module file is a link to a file outside the driver folder; it is not loaded", text);
  if (known) KeepChecked(text, identity);
  return true;
}

bool IsInItsFolder(const char* path, const char* operation) {
  if (!path) return false;
  std::u16string wide;
  for (const char* p = path; *p; ++p) wide.push_back(static_cast<unsigned char>(*p));
  return IsInItsFolder(wide.c_str(), operation);
}

HMODULE LoadFromItsFolder(const WCHAR* path, const char* operation) {
  return IsInItsFolder(path, operation) ? LoadLibraryW(path) : nullptr;
}

HMODULE LoadFromItsFolder(const char* path, const char* operation) {
  return IsInItsFolder(path, operation) ? LoadLibraryA(path) : nullptr;
}

}  // namespace modulefolder
