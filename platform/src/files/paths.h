// Windows paths on this machine: "C:\" is the folder platform::WindowsRoot(), "Z:\" is the
// host's "/" (so that every host path has a Windows form with backslashes), names are found
// without regard to case, both separators are accepted, and ".." stops at the drive's root.
// A path that already starts with "/" is a host path and is used as it stands.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace plat {

// The host path for a Windows path. Existing components are matched without case;
// missing ones are kept as given (so that a file can be created there).
std::string ToHostPath(std::u16string_view windowsPath);
std::string ToHostPath(std::string_view windowsPath);
// The Windows path for an absolute host path: "C:\..." below the root, "Z:\..." elsewhere.
std::u16string ToWindowsPath(const std::string& hostPath);

// Windows folders of the machine.
std::u16string WindowsDirectory();   // C:\Windows
std::u16string SystemDirectory();    // C:\Windows\System32
std::u16string DriverDirectory();    // C:\Windows\System32\spool\drivers\x64\3

// Creates the host folder and its parents, each new one with mode; false when it cannot.
bool MakeHostDirectories(const std::string& hostPath, mode_t mode = 0755);

}  // namespace plat
