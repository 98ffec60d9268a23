#include "printerdata/ModuleFolder.h"

#include <string>

#include "printerdata/DebugMessage.h"

namespace modulefolder {

namespace {

// The final path of a file or folder, links followed; empty when it cannot be opened.
std::u16string FinalPath(const std::u16string& path, bool folder) {
  HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, folder ? FILE_FLAG_BACKUP_SEMANTICS : 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::u16string final(MAX_PATH, u'\0');
  DWORD length = GetFinalPathNameByHandleW(file, final.data(), static_cast<DWORD>(final.size()), VOLUME_NAME_DOS);
  if (length >= final.size()) {
    final.resize(length);
    length = GetFinalPathNameByHandleW(file, final.data(), static_cast<DWORD>(final.size()), VOLUME_NAME_DOS);
  }
  CloseHandle(file);
  if (length == 0 || length >= final.size()) return {};
  final.resize(length);
  return final;
}

bool Refuse(const char* operation, const char* cause, const std::u16string& path) {
  std::string narrow;
  for (char16_t c : path) narrow.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  debugmsg::Failure(operation, cause, narrow.c_str());
  return false;
}

}  // namespace

bool IsInItsFolder(const WCHAR* path, const char* operation) {
  if (!path || !*path) return false;
  const std::u16string text(path);
  const size_t slash = text.rfind(u'\\');
  if (slash == std::u16string::npos || slash == 0) return Refuse(operation, "the module path names no folder", text);
  const std::u16string file = FinalPath(text, false);
  if (file.empty()) return Refuse(operation, "the module file cannot be opened", text);
  // "C:\" keeps its backslash: "C:" alone would name a current folder.
  const std::u16string folder = FinalPath(text.substr(0, text[slash - 1] == u':' ? slash + 1 : slash), true);
  if (folder.empty()) return Refuse(operation, "the module's folder cannot be opened", text);
  // Both final paths are the volume's own names, so they compare as they stand.
  const std::u16string inside = folder.back() == u'\\' ? folder : folder + u'\\';
  if (file.size() <= inside.size() || file.compare(0, inside.size(), inside) != 0)
    return Refuse(operation, "the module file is a link to a file outside the driver folder; it is not loaded", text);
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
