// The list answers of DrvDeviceCapabilities, one function per index family. Each takes the
// printer data bound for the call and the caller's output (null for a size query) and
// answers the entry count: for a size query the entries the caller must provide, otherwise
// the entries the output holds, never more than the size query of the same state answers.
// Entries an answer counts but does not write are cleared. 0 when a model record the list
// needs is missing or a stored list cannot be read.
#pragma once

#include <windows.h>

#include <cstdint>

#include "printerdata/PrinterData.h"

namespace capabilities {

// Entry widths, in characters with the terminating zero, of the name lists.
constexpr uint32_t kPaperNameWidth = 64;
constexpr uint32_t kBinNameWidth = 24;
constexpr uint32_t kPersonalityWidth = 32;

// What one call reads: the bound printer data, its setup data and current DEVMODE.
struct Printer {
  CPrinterData* data;
  SetupData* setup;
  const DEVMODEW* devmode;
  const WCHAR* deviceName;
};

// DC_PAPERS (16-bit codes), DC_PAPERSIZE (POINT in 0.1 mm), DC_PAPERNAMES (64-character names).
DWORD PaperCodes(const Printer& printer, void* output);
DWORD PaperSizes(const Printer& printer, void* output);
DWORD PaperNames(const Printer& printer, void* output);
// DC_MEDIAREADY: the papers the DEVMODE's source holds (64-character names).
DWORD MediaReady(const Printer& printer, void* output);
// DC_BINS (16-bit codes) and DC_BINNAMES (24-character names).
DWORD BinCodes(const Printer& printer, void* output);
DWORD BinNames(const Printer& printer, void* output);
// DC_MEDIATYPES (32-bit codes) and DC_MEDIATYPENAMES (64-character names).
DWORD MediaTypeCodes(const Printer& printer, void* output);
DWORD MediaTypeNames(const Printer& printer, void* output);
// DC_ENUMRESOLUTIONS: pairs of 32-bit dots per inch, highest horizontal first.
DWORD Resolutions(const Printer& printer, void* output);
// DC_PERSONALITY: the model's printer languages (32-character names).
DWORD Personalities(const Printer& printer, void* output);
// The private output-bin index: 16-bit bin codes.
DWORD OutputBinCodes(const Printer& printer, void* output);

}  // namespace capabilities
