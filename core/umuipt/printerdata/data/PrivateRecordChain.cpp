/*
 * Walks the chain of tagged records that lies in the private bytes behind the public part of a
 * DEVMODE. A PrivatePart gives the start and size of those bytes, PrivateRecordAt checks one head
 * against that size, and the searches, the removal and the length count step on by the stored
 * length. A record can be sound as a link of the chain and still be too short for the layout of
 * its id; searches report it separately. Nothing is allocated: results point into the caller's
 * block, and RemoveShortRecords shifts bytes, so earlier pointers must be looked up again.
 */
#include "printerdata/PrivateRecordChain.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/DevModeLayout.h"
#include "printerdata/ModulePrivateRecordsLayout.h"

namespace {

constexpr uint32_t kPrivateHeadSize = PrivateHead::kSize;

// dmDriverExtra follows dmSize in both DEVMODE forms.
constexpr size_t kSizeW = offsetof(DEVMODEW, dmSize), kSizeA = offsetof(DEVMODEA, dmSize);
// PartAt reaches dmDriverExtra by stepping one WORD past dmSize, which these two checks hold true
// for both forms.
static_assert(offsetof(DEVMODEW, dmDriverExtra) == kSizeW + sizeof(WORD));
static_assert(offsetof(DEVMODEA, dmDriverExtra) == kSizeA + sizeof(WORD));

PrivatePart PartAt(const void* devmode, size_t sizeOffset) {
  if (!devmode) return {};
  uint16_t size = FieldAt<uint16_t>(devmode, sizeOffset);
  uint16_t extra = FieldAt<uint16_t>(devmode, sizeOffset + sizeof(WORD));
  return {const_cast<uint8_t*>(static_cast<const uint8_t*>(devmode)) + size, extra};
}

// Like PartAt, but bounded by the bytes really supplied. The first test makes sure that both size
// words can be read at all. With 1000 bytes supplied, dmSize 220 and dmDriverExtra 900, the part
// is cut to 780.
PrivatePart PartWithin(const void* devmode, size_t sizeOffset, uint32_t supplied) {
  if (!devmode || supplied < sizeOffset + 2 * sizeof(WORD)) return {};
  PrivatePart part = PartAt(devmode, sizeOffset);
  const uint32_t publicSize = FieldAt<uint16_t>(devmode, sizeOffset);
  if (publicSize > supplied) return {};
  part.size = std::min(part.size, supplied - publicSize);
  return part;
}

// Stops at the first match, at the first unsound record or at the end of the part, and stop holds
// that offset. Leftover bytes too few for a head also count as a bad record.
template <class Match>
PrivateRecordSearch WalkPrivateRecords(PrivatePart part, Match match) {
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
    offset += ReadField(record, PrivateHead::Length);
  }
  result.stop = offset;
  return result;
}

}  // namespace

PrivatePart PrivatePartOfW(const DEVMODEW* devmode) { return PartAt(devmode, kSizeW); }
PrivatePart PrivatePartOfA(const DEVMODEA* devmode) { return PartAt(devmode, kSizeA); }
PrivatePart PrivatePartOfW(const DEVMODEW* devmode, uint32_t supplied) { return PartWithin(devmode, kSizeW, supplied); }
PrivatePart PrivatePartOfA(const DEVMODEA* devmode, uint32_t supplied) { return PartWithin(devmode, kSizeA, supplied); }

DevmodePrivateRecord* PrivateRecordAt(PrivatePart part, uint32_t offset) {
  if (!part.base || offset >= part.size || part.size - offset < kPrivateHeadSize) return nullptr;
  uint8_t* at = part.base + offset;
  if (ReadField(at, PrivateHead::Tag) != kDevmodeRecordTag) return nullptr;
  uint32_t length = ReadField(at, PrivateHead::Length);
  // The lower limit matters to each caller that walks the chain: a length of 0 would keep it at
  // the same offset for ever.
  if (length < kPrivateHeadSize || length > part.size - offset) return nullptr;
  return reinterpret_cast<DevmodePrivateRecord*>(at);
}

uint32_t PrivateRecordLayoutSize(uint16_t id, uint16_t subId) {
  struct Kind {
    uint16_t id, subId;
    uint32_t size;
  };
  static constexpr Kind kKinds[] = {
      {kDriverSettingsId, kDriverSettingsSubId, kDriverSettingsSize},
      {watermarkblock::kId, 0, watermarkblock::kSize},
      {posterblock::kId, 0, posterblock::kSize},
      {securityblock::kId, 0, securityblock::kSize},
  };
  for (const Kind& kind : kKinds)
    if (kind.id == id && kind.subId == subId) return kind.size;
  // An id that is not in the table has no known layout, so a bare head is enough for it.
  return kPrivateHeadSize;
}

bool HasLayoutLength(const DevmodePrivateRecord* record) {
  return record && ReadField(record, PrivateHead::Length) >=
                       PrivateRecordLayoutSize(ReadField(record, PrivateHead::Id), ReadField(record, PrivateHead::SubId));
}

PrivateRecordSearch FindPrivateRecord(PrivatePart part, uint16_t id, uint16_t subId) {
  PrivateRecordSearch found = WalkPrivateRecords(part, [&](const DevmodePrivateRecord* record) {
    return ReadField(record, PrivateHead::Id) == id && ReadField(record, PrivateHead::SubId) == subId;
  });
  // The swap leaves record null, so callers that look only at record treat a short one as absent,
  // while others can still find it in shortRecord.
  if (found.record && !HasLayoutLength(found.record)) std::swap(found.record, found.shortRecord);
  return found;
}

uint32_t RemoveShortRecords(PrivatePart part) {
  uint32_t removed = 0;
  uint32_t offset = 0;
  uint32_t used = UsedPrivateLength(part);
  while (DevmodePrivateRecord* record = PrivateRecordAt(part, offset)) {
    const uint32_t length = ReadField(record, PrivateHead::Length);
    if (HasLayoutLength(record)) {
      offset += length;
      continue;
    }
    // The chain's valid records end at used, so the record lies wholly before it.
    uint8_t* at = part.base + offset;
    // The ranges may overlap, hence memmove. For records of 100, 40 and 60 bytes with the second
    // short, used is 200: 60 bytes move down to offset 100, used becomes 160 and bytes 160 to 199
    // are cleared. offset stays put, as the next record now begins there.
    std::memmove(at, at + length, used - offset - length);
    used -= length;
    // Without the clearing, a stale copy of a moved record could be found behind the chain as one
    // more record.
    std::memset(part.base + used, 0, length);
    ++removed;
  }
  return removed;
}

DriverSettingsRecord* FindSettingsRecord(PrivatePart part) {
  // The cast relies on this: the search returns only records of at least kDriverSettingsSize
  // bytes, so the whole structure lies inside the record.
  static_assert(sizeof(DriverSettingsRecord) == kDriverSettingsSize);
  return reinterpret_cast<DriverSettingsRecord*>(FindPrivateRecord(part, kDriverSettingsId, kDriverSettingsSubId).record);
}

uint32_t UsedPrivateLength(PrivatePart part) {
  uint32_t offset = 0;
  while (DevmodePrivateRecord* record = PrivateRecordAt(part, offset)) offset += ReadField(record, PrivateHead::Length);
  return offset;
}
