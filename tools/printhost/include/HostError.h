// The failure of one step of a print: the call that failed and the system's error code,
// which the program prints before it exits with a non-zero code.
#pragma once

#include <windows.h>

#include <stdexcept>
#include <string>

namespace printhost {

class HostError : public std::runtime_error {
 public:
  // what: the failed call with its arguments, e.g. "DrvEnablePDEV" or "OpenPrinterW(\"Office\")";
  // the message is "<what> failed (GetLastError <error>)".
  HostError(const std::string& what, DWORD error)
      : std::runtime_error(what + " failed (GetLastError " + std::to_string(error) + ")"), error_(error) {}
  explicit HostError(const std::string& what) : HostError(what, GetLastError()) {}
  // A condition that stops the print without a failed call: the message is "<why> (error <error>)".
  static HostError Because(const std::string& why, DWORD error) { return HostError(why, error, 0); }
  DWORD error() const { return error_; }

 private:
  HostError(const std::string& why, DWORD error, int)
      : std::runtime_error(why + " (error " + std::to_string(error) + ")"), error_(error) {}
  DWORD error_;
};

}  // namespace printhost
