#include "printerdata/PrivateRecordChain.h"

#include <algorithm>

namespace {

constexpr uint32_t kHeadSize = sizeof(DevmodePrivateRecord);

PrivatePart PartAt(const void* devmode, size_t sizeOffset) {
  if (!devmode) return {};
  uint16_t size = FieldAt<uint16_t>(devmode, sizeOffset);
  uint16_t extra = FieldAt<uint16_t>(devmode, sizeOffset + 2);
  return {const_cast<uint8_t*>(static_cast<const uint8_t*>(devmode)) + size, extra};
}

PrivatePart PartWithin(const void* devmode, size_t sizeOffset, uint32_t supplied) {
  if (!devmode || supplied < sizeOffset + 4) return {};
  PrivatePart part = PartAt(devmode, sizeOffset);
  const uint32_t publicSize = FieldAt<uint16_t>(devmode, sizeOffset);
  if (publicSize > supplied) return {};
  part.size = std::min(part.size, supplied - publicSize);
  return part;
}

template <class Match>
PrivateRecordSearch Walk(PrivatePart part, Match match) {
  PrivateRecordSearch result;
  uint32_t offset = 0;
  while (offset < part.size) {
    DevmodePrivateRecord* record = PrivateRecordAt(part, offset);
    if (!record) {
      result.badRecord = true;
      break;
    }
    if (match(record)) {
      result.record = record;
      break;
    }
    offset += FieldAt<uint32_t>(record, 12);
  }
  result.stop = offset;
  return result;
}

}  // namespace

PrivatePart PrivatePartOfW(const DEVMODEW* devmode) { return PartAt(devmode, 68); }
PrivatePart PrivatePartOfA(const DEVMODEA* devmode) { return PartAt(devmode, 36); }
PrivatePart PrivatePartOfW(const DEVMODEW* devmode, uint32_t supplied) { return PartWithin(devmode, 68, supplied); }
PrivatePart PrivatePartOfA(const DEVMODEA* devmode, uint32_t supplied) { return PartWithin(devmode, 36, supplied); }

DevmodePrivateRecord* PrivateRecordAt(PrivatePart part, uint32_t offset) {
  if (!part.base || offset >= part.size || part.size - offset < kHeadSize) return nullptr;
  uint8_t* at = part.base + offset;
  if (FieldAt<uint32_t>(at, 0) != kDevmodeRecordTag) return nullptr;
  uint32_t length = FieldAt<uint32_t>(at, 12);
  if (length < kHeadSize || length > part.size - offset) return nullptr;
  return reinterpret_cast<DevmodePrivateRecord*>(at);
}

PrivateRecordSearch FindPrivateRecord(PrivatePart part, uint16_t id, uint16_t subId) {
  return Walk(part, [&](const DevmodePrivateRecord* record) {
    return FieldAt<uint16_t>(record, 4) == id && FieldAt<uint16_t>(record, 6) == subId;
  });
}

DriverSettingsRecord* FindSettingsRecord(PrivatePart part) {
  DevmodePrivateRecord* record = FindPrivateRecord(part, 1, 0).record;
  if (!record || FieldAt<uint32_t>(record, 12) < sizeof(DriverSettingsRecord)) return nullptr;
  return reinterpret_cast<DriverSettingsRecord*>(record);
}

uint32_t UsedPrivateLength(PrivatePart part) {
  uint32_t offset = 0;
  while (DevmodePrivateRecord* record = PrivateRecordAt(part, offset)) offset += FieldAt<uint32_t>(record, 12);
  return offset;
}
