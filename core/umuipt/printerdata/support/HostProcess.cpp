#include "printerdata/HostProcess.h"

#include <windows.h>

#include <cstddef>

namespace hostprocess {
namespace {

constexpr struct {
  Host host;
  std::string_view file;
} kHosts[] = {{kExplorer, "explorer.exe"},
              {kPhotoGallery, "windowsphotogallery.exe"},
              {kComSurrogate, "dllhost.exe"},
              {kPhotoViewer, "ois.exe"}};

template <class Char>
Char Folded(Char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<Char>(c - 'A' + 'a') : c;
}

template <class Char>
bool NamedAt(std::basic_string_view<Char> path, size_t at, std::string_view file) {
  for (size_t i = 0; i < file.size(); ++i)
    if (Folded(path[at + i]) != static_cast<Char>(file[i])) return false;
  return true;
}

template <class Char>
uint32_t Hosts(std::basic_string_view<Char> path) {
  uint32_t found = 0;
  for (const auto& h : kHosts) {
    for (size_t at = 0; at + h.file.size() <= path.size(); ++at) {
      if (NamedAt(path, at, h.file)) {
        found |= h.host;
        break;
      }
    }
  }
  return found;
}

}  // namespace

uint32_t NamedIn(std::u16string_view path) { return Hosts(path); }

uint32_t NamedIn(std::string_view path) { return Hosts(path); }

uint32_t OfThisProcess() {
  WCHAR path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  if (length == 0) return 0;
  return NamedIn(std::u16string_view(path, length < MAX_PATH ? length : MAX_PATH - 1));
}

}  // namespace hostprocess
