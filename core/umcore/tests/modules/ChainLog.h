// The test modules' call log: one debug line "chain: <module> <call>" per call they receive,
// so a test sees the calls of every module of a job in the order they happened (through the
// platform's debug output sink).
#pragma once

#include <windows.h>

#include <string>

inline void LogCall(const std::string& module, const std::string& call) {
  OutputDebugStringA(("chain: " + module + " " + call).c_str());
}

inline void LogPhase(const std::string& module, const char* operation, int phase) {
  LogCall(module, std::string(operation) + " " + std::to_string(phase));
}
