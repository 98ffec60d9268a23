// Private record chains as an application may damage them, built into a copy of a driver
// DEVMODE (a 220-byte public part and a 9216-byte private part): records of the driver's
// kinds shorter than their layouts, at the very end of the private part where a write of a
// layout field passes the DEVMODE, and chains made from fuzz input.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/DevModeLayout.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/PrivateRecordChain.h"

namespace damagedchains {

// The record kinds of the driver's layouts and one kind without a layout.
struct Kind {
  uint16_t id, subId;
  uint32_t layoutSize;
};
inline constexpr Kind kKinds[] = {
    {kDriverSettingsId, kDriverSettingsSubId, kDriverSettingsSize},
    {watermarkblock::kId, 0, watermarkblock::kSize},
    {posterblock::kId, 0, posterblock::kSize},
    {securityblock::kId, 0, securityblock::kSize},
    {securityselection::kId, 0, 0},
    {proepiblock::kId, 0, 0},
};

inline void PutHead(uint8_t* at, uint16_t id, uint16_t subId, uint32_t length) {
  const DevmodePrivateRecord head{kDevmodeRecordTag, id, subId, devmode::kRecordVersion, 0, length};
  std::memcpy(at, &head, sizeof head);
}

// The DEVMODE's private part rebuilt as: its own settings record, a second settings record
// filling the part up to the last room + `length` bytes (every lookup finds the first; a
// module claims it, so no purge moves what follows), and a zeroed record (id, sub-id) of
// `length` bytes there, room bytes before the end. Answers that record, or null when the
// DEVMODE is not a whole driver DEVMODE with a settings record.
inline uint8_t* RecordAtTheEnd(std::vector<uint8_t>& dm, uint16_t id, uint16_t subId, uint32_t length,
                               uint32_t room = 0) {
  if (dm.size() != devmode::kTotalSize || length < PrivateHead::kSize || length + room > devmode::kPrivateSize / 2)
    return nullptr;
  uint8_t* part = dm.data() + devmode::kPublicSize;
  const PrivatePart chain{part, devmode::kPrivateSize};
  const DevmodePrivateRecord* settings = FindPrivateRecord(chain, kDriverSettingsId, kDriverSettingsSubId).record;
  if (!settings) return nullptr;
  std::vector<uint8_t> own(reinterpret_cast<const uint8_t*>(settings),
                           reinterpret_cast<const uint8_t*>(settings) + kDriverSettingsSize);
  std::fill(part, part + devmode::kPrivateSize, uint8_t{0});
  std::memcpy(part, own.data(), own.size());
  const uint32_t at = devmode::kPrivateSize - room - length;
  PutHead(part + kDriverSettingsSize, kDriverSettingsId, kDriverSettingsSubId, at - kDriverSettingsSize);
  PutHead(part + at, id, subId, length);
  return part + at;
}

// A poster record of `length` bytes at the end (RecordAtTheEnd) whose layout field, when the
// record reaches it, holds `layout`.
inline bool PosterAtTheEnd(std::vector<uint8_t>& dm, uint32_t length, uint32_t layout, uint32_t room = 0) {
  uint8_t* poster = RecordAtTheEnd(dm, posterblock::kId, 0, length, room);
  if (poster && length >= posterblock::Layout.end()) WriteField(poster, posterblock::Layout, layout);
  return poster != nullptr;
}

// Reads fuzz input as the DEVMODE's private chain, in place of the chain the DEVMODE held.
// Each record takes four bytes: its kind (kKinds, by the low bits; with bit 7 the DEVMODE's
// own record of that kind supplies the data, else up to kDataFromInput bytes of the input
// follow), how its length is chosen (the layout size, one less, the head alone, or the
// length in the next two bytes), and those two bytes. Records are laid from the start of the
// private part while they fit in it (an application's chain may cover the marker byte); a
// kind byte of 0xFF ends the chain with a bad record. Answers the bytes of the input it used.
constexpr size_t kDataFromInput = 48;
inline size_t ChainFromBytes(std::vector<uint8_t>& dm, const uint8_t* data, size_t size) {
  if (dm.size() != devmode::kTotalSize) return 0;
  uint8_t* part = dm.data() + devmode::kPublicSize;
  const std::vector<uint8_t> own(part, part + devmode::kPrivateSize);
  const PrivatePart ownChain{const_cast<uint8_t*>(own.data()), devmode::kPrivateSize};
  std::fill(part, part + devmode::kPrivateSize, uint8_t{0});
  size_t used = 0;
  uint32_t at = 0;
  while (size - used >= 4) {
    const uint8_t kindByte = data[used];
    if (kindByte == 0xFF) {
      if (devmode::kPrivateSize - at >= PrivateHead::kSize) PutHead(part + at, 1, 0, 0);
      used += 4;
      break;
    }
    const Kind& kind = kKinds[(kindByte & 0x7F) % (sizeof kKinds / sizeof kKinds[0])];
    const uint32_t given = static_cast<uint32_t>(data[used + 2] | data[used + 3] << 8);
    uint32_t length = given;
    switch (data[used + 1] % 4) {
      case 0: length = kind.layoutSize; break;
      case 1: length = kind.layoutSize ? kind.layoutSize - 1 : given; break;
      case 2: length = PrivateHead::kSize; break;
      default: break;
    }
    used += 4;
    length = std::max<uint32_t>(length, PrivateHead::kSize);
    if (length > devmode::kPrivateSize - at) break;
    uint8_t* record = part + at;
    if (kindByte & 0x80) {
      const PrivateRecordSearch found = FindPrivateRecord(ownChain, kind.id, kind.subId);
      if (const DevmodePrivateRecord* from = found.record ? found.record : found.shortRecord)
        std::memcpy(record, from, std::min(length, ReadField(from, PrivateHead::Length)));
    } else {
      const size_t body = std::min({size_t{length} - PrivateHead::kSize, size - used, kDataFromInput});
      std::memcpy(record + PrivateHead::kSize, data + used, body);
      used += body;
    }
    PutHead(record, kind.id, kind.subId, length);
    at += length;
  }
  return used;
}

}  // namespace damagedchains
