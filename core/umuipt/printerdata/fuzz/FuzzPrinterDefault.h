// Stores a DEVMODE block as the printer's default DEVMODE (the one GetPrinter level 2 hands
// out), as an administrator's SetPrinter does. False when the spooler refuses it (a public
// part too short to be a DEVMODE).
#pragma once

#include <windows.h>
#include <winspool.h>

#include <cstdint>
#include <vector>

#include "FuzzMachine.h"

namespace fuzzdevmode {

inline bool StorePrinterDefault(HANDLE printer, std::vector<uint8_t>& block) {
  PRINTER_INFO_8W info{};
  info.pDevMode = reinterpret_cast<DEVMODEW*>(block.data());
  return SetPrinterW(printer, 8, reinterpret_cast<LPBYTE>(&info), 0);
}

}  // namespace fuzzdevmode
