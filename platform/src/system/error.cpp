/*
 * Keeps a separate last-error code for each thread, initially 0.
 */
#include "win/error.h"

namespace {
thread_local DWORD t_lastError = 0;
}

extern "C" {
DWORD WINAPI GetLastError() { return t_lastError; }
void WINAPI SetLastError(DWORD error) { t_lastError = error; }
}
