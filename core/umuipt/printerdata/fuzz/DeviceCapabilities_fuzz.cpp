// Fuzz target of DrvDeviceCapabilities as an application calls it: the user-interface library
// is loaded by file name as the host loads it, each list index is asked for its count with no
// output, then again with an output of exactly that many entries in a block of its own, so a
// write past the entries (a zero-entry answer included) is caught by AddressSanitizer.
// Input: u8 list choice (taken modulo the list indices), u8 flags (bit 0: the DEVMODE goes
// with the calls), then the DEVMODEW.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "DeviceCapabilities.h"
#include "FuzzDevMode.h"
#include "FuzzMachine.h"
#include "win/devcaps.h"

namespace {

using DeviceCapabilitiesFn = DWORD(WINAPI*)(HANDLE, PWSTR, WORD, PVOID, DEVMODEW*);

// The list indices and the bytes of one entry each (names are fixed-width UTF-16 entries).
struct ListIndex {
  WORD index;
  size_t entryBytes;
};
constexpr ListIndex kLists[] = {
    {DC_PAPERS, 2},          {DC_PAPERSIZE, 8},          {DC_BINS, 2},
    {DC_BINNAMES, 48},       {DC_ENUMRESOLUTIONS, 8},    {DC_FILEDEPENDENCIES, 128},
    {DC_PAPERNAMES, 128},    {DC_PERSONALITY, 64},       {DC_MEDIAREADY, 128},
    {DC_NUP, 4},             {DC_MEDIATYPENAMES, 128},   {DC_MEDIATYPES, 4},
    {kCapabilityOutputBins, 2},
};
constexpr DWORD kMostEntries = 4096;

DeviceCapabilitiesFn g_query = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzmachine::MakeWithPrinter();
  const std::string path = std::string(ZO_FUZZ_DRIVER_DIR) + "/VZUUQX64.dll";
  const std::u16string wide = u"Z:" + std::u16string(path.begin(), path.end());
  HMODULE module = LoadLibraryW(wide.c_str());
  if (!module) std::abort();
  g_query = reinterpret_cast<DeviceCapabilitiesFn>(GetProcAddress(module, "DrvDeviceCapabilities"));
  if (!g_query) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 0x20000) return 0;
  const ListIndex& list = kLists[data[0] % (sizeof kLists / sizeof kLists[0])];
  const bool withDevMode = data[1] & 1;
  std::vector<uint8_t> devmode = fuzzdevmode::Block(data + 2, size - 2, false);
  auto* dm = withDevMode && !devmode.empty() ? reinterpret_cast<DEVMODEW*>(devmode.data()) : nullptr;
  std::u16string printer = fuzzmachine::kPrinterName;
  const DWORD count = g_query(nullptr, printer.data(), list.index, nullptr, dm);
  if (count == GDI_ERROR || count > kMostEntries) return 0;
  // Exactly the entries the count answered; a zero count gives a block of no bytes.
  std::unique_ptr<uint8_t[]> output(new uint8_t[count * list.entryBytes]);
  g_query(nullptr, printer.data(), list.index, output.get(), dm);
  return 0;
}
