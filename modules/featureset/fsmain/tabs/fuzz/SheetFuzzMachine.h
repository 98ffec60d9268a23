// The machine the sheets' fuzz targets open their sheets on: the sample printers, English,
// and the sheet's libraries loaded for the whole run (libFuzzer keeps the coverage counters of
// the libraries it saw). `prepare` runs once the printers are there.
#pragma once

#include <windows.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "platform/settings.h"
#include "testmachine.h"

namespace sheetfuzz {

inline void MakeMachine(const std::function<void()>& prepare) {
  setenv("ZO_DRIVER_BUILD_DIR", ZO_DRIVER_DIR, 0);
  setenv("ASAN_OPTIONS", "detect_leaks=0", 0);
  (void)testmachine::Make(testmachine::SamplePrinters());
  platform::SetUserLangId(0x0409);
  prepare();
  for (const char* library : {"VZUUQX64.dll", "VZFSQX64.dll"}) {
    const std::string path = std::string(testmachine::kDriverDirectory) + library;
    LoadLibraryW(std::u16string(path.begin(), path.end()).c_str());
  }
}

}  // namespace sheetfuzz
