// The failure of one step of a print: the call that failed and the system's error code,
// which the program prints before it exits with a non-zero code.
#pragma once

#include <windows.h>

#include <stdexcept>
#include <string>

#include "ErrorText.h"

namespace printhost {

class HostError : public std::runtime_error {
 public:
  // what: the failed call with its arguments, e.g. "DrvEnablePDEV" or "OpenPrinterW(\"Office\")";
  // the message is "<what> failed: <the error in words> (GetLastError <error>)", or
  // "<what> failed (GetLastError <error>)" for a code the shared table does not say in words.
  // context: Delivery for the calls that deliver the job to its port (EndDocPrinter).
  HostError(const std::string& what, DWORD error, errortext::Context context = errortext::Context::Any)
      : std::runtime_error(Message(what, error, context)), error_(error) {}
  explicit HostError(const std::string& what) : HostError(what, GetLastError()) {}
  // A condition that stops the print without a failed call: the message is "<why> (error <error>)".
  static HostError Because(const std::string& why, DWORD error) { return HostError(why, error, 0); }
  DWORD error() const { return error_; }

 private:
  HostError(const std::string& why, DWORD error, int)
      : std::runtime_error(why + " (error " + std::to_string(error) + ")"), error_(error) {}
  static std::string Message(const std::string& what, DWORD error, errortext::Context context) {
    const bool inWords = errortext::Words(error, context) != nullptr;
    return what + " failed" + (inWords ? ": " : " (") + errortext::Said(error, context, "GetLastError") +
           (inWords ? "" : ")");
  }
  DWORD error_;
};

}  // namespace printhost
