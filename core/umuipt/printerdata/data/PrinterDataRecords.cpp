// CPrinterData's operations on the private record chain of the current DEVMODE: lookups,
// append, delete, the expansion to the full private part and the purge of records that no
// module claims. Every walk is bounded by the private part (PrivateRecordChain.h).
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "printerdata/DebugMessage.h"
#include "printerdata/DevModeLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/PrivateRecordChain.h"

namespace {

constexpr uint16_t kFullPublicSize = devmode::kPublicSize;
constexpr uint16_t kFullPrivateSize = devmode::kPrivateSize;
constexpr int kFullDevModeSize = kFullPublicSize + kFullPrivateSize;

bool HasFullSize(const DEVMODEW* devmode) {
  return devmode->dmSize == kFullPublicSize && devmode->dmDriverExtra == kFullPrivateSize;
}

}  // namespace

PrivatePart CPrinterData::PartOf(const DEVMODEW* devmode) const {
  return devmode == m_pDevMode ? PrivatePartOfW(devmode, m_nDevModeBytes) : PrivatePartOfW(devmode);
}

PrivatePart CPrinterData::PartOf(const DEVMODEA* devmode) const {
  return devmode == m_pDevModeA ? PrivatePartOfA(devmode, m_nDevModeABytes) : PrivatePartOfA(devmode);
}

void CPrinterData::RefreshAnsiCopy() {
  if (!m_pDevModeA) return;
  FreeDevModeA();
  DevModeWToA();
}

void CPrinterData::RefreshWideForm() {
  if (m_pDevMode) DevModeAToW();
}

DevmodePrivateRecord* CPrinterData::FindDevModeRecord(uint16_t id, uint16_t subId) {
  DEVMODEW* devmode = GetDevMode();
  return devmode ? FindPrivateRecord(PartOf(devmode), id, subId).record : nullptr;
}

DevmodePrivateRecord* CPrinterData::FindDevModeWRecordIn(DEVMODEW* devmode, uint16_t id, uint16_t subId) {
  if (!devmode || !GetDevMode()) return nullptr;
  PrivateRecordSearch found = FindPrivateRecord(PartOf(devmode), id, subId);
  // A private part that ends in a bad record is cut back to its valid chain.
  if (!found.record && found.badRecord) devmode->dmDriverExtra = static_cast<WORD>(found.stop);
  return found.record;
}

DevmodePrivateRecord* CPrinterData::FindDevModeARecordIn(DEVMODEA* devmode, uint16_t id, uint16_t subId) {
  if (!devmode || !GetDevMode()) return nullptr;
  PrivateRecordSearch found = FindPrivateRecord(PartOf(devmode), id, subId);
  if (!found.record && found.badRecord) devmode->dmDriverExtra = static_cast<WORD>(found.stop);
  return found.record;
}

uint32_t CPrinterData::GetUsedPrivateLength(const DEVMODEW* devmode) {
  return devmode ? UsedPrivateLength(PartOf(devmode)) : 0;
}

bool CPrinterData::AddDevModeRecord(const DevmodePrivateRecord* record) {
  DEVMODEW* devmode = GetDevMode();
  if (!record || !devmode || !(m_dwState & kStatePrivateRecordsEditable)) return false;
  if (!HasFullSize(devmode)) {
    if (!ExpandPrivatePart()) return false;
    devmode = GetDevMode();
    if (!devmode || !HasFullSize(devmode)) return false;
  }
  // A record of the pair that is shorter than its layout is replaced: it would stay the
  // first of the pair, and every lookup refuses it.
  const uint16_t id = ReadField(record, PrivateHead::Id), subId = ReadField(record, PrivateHead::SubId);
  if (FindPrivateRecord(PartOf(devmode), id, subId).shortRecord) (void)DeleteDevModeRecord(id, subId);
  const uint32_t used = GetUsedPrivateLength(devmode);
  const uint32_t length = ReadField(record, PrivateHead::Length);
  // The record must fit before the last byte of the private part, the DEVMODE's marker byte.
  // One that does not is dropped and the append still answers true: no caller acts on the
  // answer, and the modules look their record up afterwards.
  if (length < sizeof(DevmodePrivateRecord) || length >= kFullPrivateSize - used)
    debugmsg::Failure("CPrinterData::AddDevModeRecord", "the record does not fit the private part");
  else
    std::memcpy(reinterpret_cast<uint8_t*>(devmode) + devmode->dmSize + used, record, length);
  RefreshAnsiCopy();
  SetFlag(kStateModified, true);
  return true;
}

bool CPrinterData::DeleteDevModeRecord(uint16_t id, uint16_t subId) {
  DEVMODEW* devmode = GetDevMode();
  if (!devmode || !(m_dwState & kStatePrivateRecordsEditable)) return false;
  // A record shorter than its layout is deleted as well: it is no record of its kind.
  const PrivateRecordSearch found = FindPrivateRecord(PartOf(devmode), id, subId);
  DevmodePrivateRecord* record = found.record ? found.record : found.shortRecord;
  if (!record) return false;
  uint8_t* at = reinterpret_cast<uint8_t*>(record);
  const uint32_t length = ReadField(record, PrivateHead::Length);
  const PrivatePart part = PartOf(devmode);
  uint8_t* end = part.base + part.size;
  std::memset(at, 0, length);
  const size_t rest = static_cast<size_t>(end - (at + length));
  if (rest) {
    std::memmove(at, at + length, rest);
    std::memset(end - length, 0, length);
  }
  RefreshAnsiCopy();
  SetFlag(kStateModified, true);
  return true;
}

bool CPrinterData::ExpandPrivatePart() {
  DEVMODEW* devmode = GetDevMode();
  if (!devmode) return false;
  const uint16_t oldPublic = devmode->dmSize;
  // Only the bytes of the DEVMODE's block are kept, whatever its head claims.
  uint32_t bytes = static_cast<uint32_t>(oldPublic) + devmode->dmDriverExtra;
  if (devmode == m_pDevMode) bytes = std::min(bytes, m_nDevModeBytes);
  const uint32_t chain = GetUsedPrivateLength(devmode);
  std::unique_ptr<uint8_t[]> saved(new (std::nothrow) uint8_t[bytes]);
  if (!saved) return false;
  std::memcpy(saved.get(), devmode, bytes);

  FreeDevMode();
  DEVMODEW* expanded = AllocDevMode(kFullDevModeSize);
  if (!expanded) {
    debugmsg::Failure("CPrinterData::ExpandPrivatePart", "no memory for the expanded DEVMODE");
    return false;
  }
  // The public part and the valid chain are copied each to its own place, so that the chain
  // starts at the new dmSize whatever the old one was. Bytes after the chain are left out:
  // in the larger part a bad record there could turn into a valid-looking one.
  auto* target = reinterpret_cast<uint8_t*>(expanded);
  std::memcpy(target, saved.get(), std::min<size_t>({oldPublic, kFullPublicSize, bytes}));
  std::memcpy(target + kFullPublicSize, saved.get() + oldPublic, std::min<size_t>(chain, kFullPrivateSize - 1));
  expanded->dmSize = kFullPublicSize;
  expanded->dmDriverExtra = kFullPrivateSize;
  RefreshAnsiCopy();
  return true;
}

uint32_t CPrinterData::RemoveShortDevModeRecords() {
  // An ANSI DEVMODE held alone is worked on in its own form.
  const bool ansiOnly = m_pDevModeA && !m_pDevMode;
  DEVMODEW* devmode = ansiOnly ? nullptr : GetDevMode();
  uint32_t removed = 0;
  if (ansiOnly) removed = ::RemoveShortRecords(PartOf(m_pDevModeA));
  else if (devmode) removed = ::RemoveShortRecords(PartOf(devmode));
  if (removed) {
    debugmsg::Failure("CPrinterData::RemoveShortDevModeRecords", "private records shorter than their layout were removed");
    if (m_pDevMode) RefreshAnsiCopy();
    SetFlag(kStateModified, true);
  }
  return removed;
}

bool CPrinterData::PurgeUnclaimedRecords() {
  uint32_t count = 0;
  GetClaimedRecordIds(nullptr, &count);
  if (count == 0) return false;
  // The list is as long as the module manager says, so that no claim is dropped.
  std::vector<uint32_t> claimed(count);
  if (!GetClaimedRecordIds(claimed.data(), &count) || count == 0) return false;
  claimed.resize(std::min<size_t>(count, claimed.size()));

  DEVMODEW* devmode = GetDevMode();
  if (!devmode) return false;
  if (!HasFullSize(devmode)) {
    if (!ExpandPrivatePart() || !(devmode = GetDevMode())) return false;
  }
  uint32_t offset = 0;
  while (DevmodePrivateRecord* record = PrivateRecordAt(PartOf(devmode), offset)) {
    const uint16_t id = ReadField(record, PrivateHead::Id), subId = ReadField(record, PrivateHead::SubId);
    const uint32_t key = static_cast<uint32_t>(id) << 16 | subId;
    if (std::find(claimed.begin(), claimed.end(), key) != claimed.end()) {
      offset += ReadField(record, PrivateHead::Length);
    } else if (!DeleteDevModeRecord(id, subId)) {
      // Every record before this one is claimed, so the delete takes this very record; it
      // fails only outside the editable state, and the walk must not stand still.
      break;
    }
  }
  return true;
}
