#include "printerdata/DebugMessage.h"

#include <windows.h>

#include <exception>
#include <new>
#include <string>

namespace debugmsg {

void Failure(const char* operation, const char* cause, const char* detail) {
  std::string line = std::string(operation ? operation : "?") + ": " + (cause ? cause : "failed");
  if (detail) line += std::string(" (") + detail + ")";
  line += "\n";
  OutputDebugStringA(line.c_str());
}

void CurrentException(const char* operation) noexcept {
  try {
    try {
      throw;
    } catch (const std::bad_alloc&) {
      Failure(operation, "out of memory");
    } catch (const std::exception& e) {
      Failure(operation, "exception", e.what());
    } catch (...) {
      Failure(operation, "unknown exception");
    }
  } catch (...) {
    // Building the message itself failed (no memory left): nothing more can be said.
  }
}

}  // namespace debugmsg
