// Debug output of the driver's libraries: one line "<operation>: <cause>" per failure,
// through OutputDebugStringA. Operations are named as "Class::Method". No caller passes a
// password, access code or other secret as a cause.
#pragma once

namespace debugmsg {

// Writes "<operation>: <cause>\n"; with a detail, "<operation>: <cause> (<detail>)\n".
void Failure(const char* operation, const char* cause, const char* detail = nullptr);

// For a catch (...) boundary: names the exception being handled ("out of memory", the
// standard exception's text, or "unknown exception") as the cause of the operation's failure.
// Call it only inside a catch block.
void CurrentException(const char* operation) noexcept;

}  // namespace debugmsg
