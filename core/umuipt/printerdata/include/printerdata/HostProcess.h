// The programs whose process the driver's rules treat apart, told by the file path of the
// process's executable: a host is named in the path when its file name occurs anywhere in it
// (a substring, so "C:\Windows\explorer.exe" and a copy under another folder both count), with
// the letters A-Z compared without case, as Windows compares file names. Letters outside A-Z
// are compared as they are: the names are ASCII, and no locale's case mapping may make an
// unrelated character match one of their letters.
#pragma once

#include <cstdint>
#include <string_view>

namespace hostprocess {

// One bit per host.
enum Host : uint32_t {
  kExplorer = 1u << 0,       // "explorer.exe": the Windows shell, whose printers folder opens the sheets
  kPhotoGallery = 1u << 1,   // "windowsphotogallery.exe"
  kComSurrogate = 1u << 2,   // "dllhost.exe": the shell's photo printing runs in it
  kPhotoViewer = 1u << 3,    // "ois.exe"
};

// The hosts that print photos on the paper they chose themselves: their size is kept, never
// replaced by the settings' user-defined or document size.
constexpr uint32_t kPhotoPrinting = kExplorer | kPhotoGallery | kComSurrogate | kPhotoViewer;
// The hosts that never start from an application's bound profile.
constexpr uint32_t kWithoutBoundProfile = kExplorer | kPhotoGallery;

// The hosts (bits of Host) named in the path.
[[nodiscard]] uint32_t NamedIn(std::u16string_view path);
[[nodiscard]] uint32_t NamedIn(std::string_view path);

// The hosts named in the path of the running process's executable (its first MAX_PATH - 1
// units, as GetModuleFileNameW answers them; none when it cannot be read).
[[nodiscard]] uint32_t OfThisProcess();

// Whether the running process is one of the hosts.
[[nodiscard]] inline bool ThisProcessIs(uint32_t hosts) { return (OfThisProcess() & hosts) != 0; }

}  // namespace hostprocess
