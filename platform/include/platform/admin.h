// Administration of the machine's print system that has no Windows call of its own here:
// ports and driver files. The administration tool and tests use it. Every call needs an
// administrator (platform::CurrentUserIsAdministrator()) and answers a Windows error code
// (ERROR_SUCCESS on success).
#pragma once

#include <string>
#include <vector>

#include "win/types.h"

namespace platform {

enum class PortKind {
  // A file: the job's bytes replace the file's contents. The target is a Windows or host
  // path; an empty target makes the port's name the path. The port "FILE:" always exists
  // and prints only to the output file that the document names.
  File,
  // A standard TCP/IP raw port: the job is sent over one connection to target (host name
  // or address) at tcpPort.
  Tcp,
};

// Adds a port. ERROR_ALREADY_EXISTS when a port of that name (without case) exists,
// ERROR_INVALID_PARAMETER for an empty name, a TCP port without host or a port number of 0
// or above 65535.
PLATAPI DWORD AddPort(const std::u16string& name, PortKind kind, const std::u16string& target, DWORD tcpPort = 9100);
// Sets how long one job may take on the port, in seconds: the connection, every byte and
// the printer's close of the connection for a TCP port, the wait for a reader and for room
// for a device or pipe. A job not delivered in that time fails. 0 restores the default
// (300 seconds). ERROR_UNKNOWN_PORT when the port does not exist.
PLATAPI DWORD SetPortTimeout(const std::u16string& name, DWORD seconds);
// Removes a port. ERROR_UNKNOWN_PORT when it does not exist; a port that a printer uses
// answers ERROR_INVALID_PARAMETER and stays.
PLATAPI DWORD DeletePort(const std::u16string& name);

// Copies every regular file of hostFolder (not its sub-folders) into the driver directory
// (plat::DriverDirectory() on the host), creating the folders; existing files are replaced.
// The names copied are added to *copied when it is given. ERROR_PATH_NOT_FOUND when the
// folder cannot be read, ERROR_WRITE_FAULT when a copy fails.
PLATAPI DWORD InstallDriverFiles(const std::string& hostFolder, std::vector<std::string>* copied = nullptr);

// Host folder where jobs are spooled until they are delivered: "spool" beside the store.
PLATAPI std::string SpoolDirectory();

}  // namespace platform
