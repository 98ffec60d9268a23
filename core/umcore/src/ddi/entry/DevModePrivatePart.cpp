#include "ddi/DevModePrivatePart.h"

#include <cstring>

#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/DataTypes.h"

namespace {

constexpr uint32_t kPublicSizeCandidates[] = {188, 212, 220};
constexpr uint32_t kHeadSize = sizeof(DevmodePrivateRecord);

DevmodePrivateRecord HeadAt(const BYTE* at) {
  DevmodePrivateRecord head;
  std::memcpy(&head, at, sizeof head);
  return head;
}

}  // namespace

bool LocateDevModePrivatePart(const DEVMODEW* devmode, DevModePrivatePart* part) {
  const uint32_t total = static_cast<uint32_t>(devmode->dmSize) + devmode->dmDriverExtra;
  const BYTE* bytes = reinterpret_cast<const BYTE*>(devmode);
  auto holdsTag = [&](uint32_t offset) {
    return offset + kHeadSize <= total && HeadAt(bytes + offset).dwTag == kDevmodeRecordTag;
  };
  uint32_t start = 0;
  if (holdsTag(devmode->dmSize)) {
    start = devmode->dmSize;
  } else {
    for (uint32_t offset : kPublicSizeCandidates)
      if (holdsTag(offset)) {
        start = offset;
        break;
      }
    if (!start) return false;
  }
  part->publicSize = start;
  // The private part is what lies behind it within the declared bytes.
  part->privateSize = devmode->dmDriverExtra < total - start ? devmode->dmDriverExtra : total - start;
  return true;
}

BYTE* FindSettingsRecord(BYTE* privatePart, uint32_t size) {
  if (size < kHeadSize) return nullptr;
  DevmodePrivateRecord head = HeadAt(privatePart);
  if (head.dwTag != kDevmodeRecordTag || head.dwLength == 0) return nullptr;
  for (uint32_t at = 0; at + kHeadSize <= size;) {
    head = HeadAt(privatePart + at);
    if (head.dwTag != kDevmodeRecordTag || head.dwLength < kHeadSize || head.dwLength > size - at) return nullptr;
    if (head.wId == kDriverSettingsId)
      return head.dwLength >= RECORD_FIELD(DriverSettingsFields, CentringWord).end() ? privatePart + at : nullptr;
    at += head.dwLength;
  }
  return nullptr;
}
