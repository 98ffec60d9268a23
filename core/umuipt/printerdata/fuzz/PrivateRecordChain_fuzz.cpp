// Fuzz target of the private record walk: the input is a DEVMODE of exactly
// dmSize + dmDriverExtra bytes (taken from its first bytes, wide or ANSI places), so that any
// read past the private part is caught by AddressSanitizer. A record found holds its kind's
// layout, and the removal of the short records leaves only whole ones.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include <windows.h>
#include <winspool.h>

#include "printerdata/PrivateRecordChain.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  const bool ansi = data[0] & 1;
  const size_t sizeAt = ansi ? offsetof(DEVMODEA, dmSize) : offsetof(DEVMODEW, dmSize);
  const size_t extraAt = ansi ? offsetof(DEVMODEA, dmDriverExtra) : offsetof(DEVMODEW, dmDriverExtra);
  const uint16_t id = static_cast<uint16_t>(data[1] | data[2] << 8);
  const uint16_t subId = static_cast<uint16_t>(data[3] | data[4] << 8);
  data += 5;
  size -= 5;
  if (size < extraAt + sizeof(WORD) || size > 0x20000) return 0;
  const uint16_t publicSize = FieldAt<uint16_t>(data, sizeAt);
  const uint16_t privateSize = FieldAt<uint16_t>(data, extraAt);
  const size_t total = static_cast<size_t>(publicSize) + privateSize;
  if (total < extraAt + sizeof(WORD)) return 0;
  // The DEVMODE as an application would pass it: exactly as large as its fields say.
  std::vector<uint8_t> devmode(total, 0);
  std::memcpy(devmode.data(), data, std::min(size, total));
  PrivatePart part = ansi ? PrivatePartOfA(reinterpret_cast<const DEVMODEA*>(devmode.data()))
                          : PrivatePartOfW(reinterpret_cast<const DEVMODEW*>(devmode.data()));
  const uint32_t used = UsedPrivateLength(part);
  if (used > part.size) __builtin_trap();
  PrivateRecordSearch found = FindPrivateRecord(part, id, subId);
  if (found.record) {
    const uint8_t* at = reinterpret_cast<const uint8_t*>(found.record);
    if (at < part.base || at + ReadField(found.record, PrivateHead::Length) > part.base + part.size) __builtin_trap();
    // A record handed out holds its kind's whole layout.
    if (ReadField(found.record, PrivateHead::Length) < PrivateRecordLayoutSize(id, subId)) __builtin_trap();
  }
  if (found.record && found.shortRecord) __builtin_trap();
  if (found.stop > part.size) __builtin_trap();
  for (uint32_t offset = 0; DevmodePrivateRecord* record = PrivateRecordAt(part, offset);)
    offset += ReadField(record, PrivateHead::Length);
  // The removal of the short records leaves a chain of whole records within the part.
  (void)RemoveShortRecords(part);
  if (UsedPrivateLength(part) > used) __builtin_trap();
  for (uint32_t offset = 0; DevmodePrivateRecord* record = PrivateRecordAt(part, offset);) {
    if (!HasLayoutLength(record)) __builtin_trap();
    offset += ReadField(record, PrivateHead::Length);
  }
  return 0;
}
