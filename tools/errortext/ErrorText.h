// The platform's error codes (GetLastError, the spooler's and the administration functions'
// answers) said in words for a person reading a tool's message. The tools keep the code in
// their messages beside the words, so that a code the table lacks still says something.
#pragma once

#include <windows.h>

#include <string>

namespace errortext {

// Where the code came from: some codes mean more on the way of a job to its port (the spooler
// answers ERROR_NOT_FOUND for a TCP port whose host name is not known).
enum class Context { Any, Delivery };

// The words for the code, without the code; null for a code the table lacks.
const char* Words(DWORD error, Context context = Context::Any);

// "<words> (error <code>)", or "error <code>" for a code the table lacks; `label` replaces
// "error" (printhost says "GetLastError").
std::string Said(DWORD error, Context context = Context::Any, const char* label = "error");

}  // namespace errortext
