// The failure of one step of a print: the call that failed and the system's error code,
// which the program prints before it exits with a non-zero code.
#pragma once

#include <windows.h>

#include <stdexcept>
#include <string>

namespace printhost {

class HostError : public std::runtime_error {
 public:
  // what: the failed call with its arguments, e.g. "DrvEnablePDEV" or "OpenPrinterW(\"Office\")".
  HostError(const std::string& what, DWORD error) : std::runtime_error(Describe(what, error)), error_(error) {}
  explicit HostError(const std::string& what) : HostError(what, GetLastError()) {}
  DWORD error() const { return error_; }

 private:
  static std::string Describe(const std::string& what, DWORD error) {
    return what + " failed (GetLastError " + std::to_string(error) + ")";
  }
  DWORD error_;
};

}  // namespace printhost
