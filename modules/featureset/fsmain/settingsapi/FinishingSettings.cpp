// Data ids 60-66: the output bin, its mailbox, collate and sorting, staple, punch and the
// separation of collated sets. Choosing another bin takes that bin's capabilities into the
// settings record and switches staple, punch, mailbox, reverse order and sorting off (collate
// stays); staple, punch and a mailbox are then taken only when the bin offers them.
#include <algorithm>

#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "settingsapi/OperationSupport.h"

namespace settingsapi {
namespace finishingops {

namespace SB = SettingsBit;
// Papers whose sets can be turned in the bin, by their string ids.
constexpr uint16_t kTurnablePapers[] = {380, 385, 389};
// The list for models with the RotationByStringId bit: 389, which the list above admits, cannot be
// turned there.
constexpr uint16_t kTurnablePapersNarrow[] = {380, 385};
// The width of each of the model's two rotation mask words: paper indexes 0 to 15 are looked up in
// the low word, 16 to 31 in the high one.
constexpr size_t kMaskBits = 16;
// The bins (number, delivery kind) that turn sets.
struct BinKind {
  uint16_t number, direction;
};
// Number and delivery kind must both match one entry: number 45 turns sets with kind 2, but not
// with kind 1.
constexpr BinKind kTurningBins[] = {{0, 0}, {1, 1}, {20, 1}, {45, 2}, {46, 1}};

// Finds an installed bin by its code or its number; a negative argument leaves that key out of the
// search. The first match in table order wins. The result points into the control object's own
// table, so it is not the caller's to free. An empty table and two negative keys are recorded as
// errors, while a bin that is simply not found gives null and records nothing.
const OutputBinTableEntry* FindOutputBin(CDriverControl& c, int32_t code, int32_t number) {
  if (c.OutputBins().empty()) {
    c.Fail("FindOutputBin", err::kState);
    return nullptr;
  }
  // With neither key given, the loop below would accept the first installed bin, so the call is
  // refused instead.
  if (code < 0 && number < 0) {
    c.Fail("FindOutputBin", err::kArgument);
    return nullptr;
  }
  // The sign is tested before each cast, so a key of -1 is skipped and never compared as a huge
  // unsigned number.
  for (const OutputBinTableEntry& e : c.OutputBins())
    if (e.installed && (code < 0 || e.binCode == static_cast<uint32_t>(code)) &&
        (number < 0 || e.valueId == static_cast<uint32_t>(number)))
      return &e;
  return nullptr;
}

// Looks up the stored bin code again at each call. The result is null when the table has no
// installed bin of that code, and the staple, punch and mailbox setters then refuse.
const OutputBinTableEntry* CurrentBin(CDriverControl& c) {
  return FindOutputBin(c, ReadField(c.Settings(), SETTINGS_FIELD(OutputBin)), -1);
}

// Callers pass one key and -1 for the other. Both the table entry and the model record are found
// before the first write, so a failed choice leaves the settings as they were.
bool SelectOutputBin(CDriverControl& c, int32_t code, int32_t number) {
  uint8_t* s = c.Settings();
  // Naming the bin already selected by its code is a success that changes nothing: its staple,
  // punch and mailbox choices survive. A choice by number does not take this way out and goes
  // through the full reset below.
  if (code >= 0 && static_cast<uint32_t>(code) == ReadField(s, SETTINGS_FIELD(OutputBin))) return true;
  const OutputBinTableEntry* e = FindOutputBin(c, code, number);
  if (!e) return false;
  // The table entry carries the bin's capability flags, the model record its value and delivery
  // direction; both are needed below.
  const ModelCapabilityRecord* bin = c.Model().FindOutputBinByItem(e->binCode);
  if (!bin) return false;
  WriteField(s, SETTINGS_FIELD(OutputBin), static_cast<uint16_t>(e->binCode));
  PutBit(s, SB::FaceUpDelivery, e->flags & binflag::kFaceUp);
  PutBit(s, SB::ReverseOrder, false);
  PutBit(s, SB::SeparationByRotation, false);
  PutBit(s, SB::SeparationByOffset, false);
  // Set only when value and direction are both 0; a bin with value 1 and direction 1 clears it.
  PutBit(s, SB::BinWithoutReverse,
         ReadField(bin, modelrec::OutputBin::Value) == 0 && ReadField(bin, modelrec::OutputBin::Direction) == 0);
  PutBit(s, SB::SeparationOffered, e->flags & binflag::kOffset);
  PutBit(s, SB::BinHasMailboxes, e->flags & binflag::kMailbox);
  PutBits(s, SETTINGS_FIELD(MailBox), 0, SB::MailboxOn.mask | SB::MailboxNumberMask);
  PutBit(s, SB::BinCanStaple, e->flags & binflag::kStaple);
  // The staple count has bits in two fields, Staple and StapleCount, so switching staple off has
  // to clear both.
  PutBits(s, SETTINGS_FIELD(Staple), 0, SB::StapleOn.mask | (SB::StapleCountMask << SB::StapleCountShift));
  PutBits(s, SETTINGS_FIELD(StapleCount), 0, SB::StapleCountLowMask);
  PutBit(s, SB::BinCanPunch, e->flags & binflag::kPunch);
  PutBits(s, SETTINGS_FIELD(Punch), 0, SB::PunchOn.mask | SB::PunchKindMask);
  // Runs last, so that it works on the settings as the new bin leaves them.
  RecalcJobBuffered(c);
  return true;
}

// A null record becomes -1 and is refused here like a negative value, before it could reach the
// search, where a negative key means "not given".
bool SetOutputBin(CDriverControl& c, void* record) {
  const int32_t v = record ? In<ValueRecord>(record).value : -1;
  return v >= 0 && SelectOutputBin(c, v, -1);
}
// Same as the setter above, but the value is compared with the table's valueId instead of its
// binCode.
bool SetOutputBinByNumber(CDriverControl& c, void* record) {
  const int32_t v = record ? In<ValueRecord>(record).value : -1;
  return v >= 0 && SelectOutputBin(c, -1, v);
}
// Answers the bin's code even when the bin was chosen by number.
uint32_t GetOutputBin(CDriverControl& c, void* record) {
  if (!record) return c.Fail("GetOutputBin", err::kState);
  Out(record, ValueRecord{ReadField(c.Settings(), SETTINGS_FIELD(OutputBin))});
  return 1;
}

// Refused without a recorded error when the current bin has no mailboxes. Switching off clears the
// mailbox number together with the on bit.
bool SetMailBox(CDriverControl& c, void* record) {
  if (!record) return false;
  const auto r = In<SwitchValueRecord>(record);
  const OutputBinTableEntry* e = CurrentBin(c);
  if (!e || !(e->flags & binflag::kMailbox)) return false;
  PutBits(c.Settings(), SETTINGS_FIELD(MailBox), r.on ? SB::MailboxOn.mask | (r.value & SB::MailboxNumberMask) : 0,
          SB::MailboxOn.mask | SB::MailboxNumberMask);
  return true;
}
// The caller's record is read first because its value is answered only while the mailbox is on;
// when it is off, the value goes back as the caller gave it.
uint32_t GetMailBox(CDriverControl& c, void* record) {
  if (!record) return c.Fail("GetMailBox", err::kState);
  auto r = In<SwitchValueRecord>(record);
  const uint16_t word = ReadField(c.Settings(), SETTINGS_FIELD(MailBox));
  r.on = (word & SB::MailboxOn.mask) ? 1 : 0;
  if (r.on) r.value = word & SB::MailboxNumberMask;
  Out(record, r);
  return 1;
}

// The sort value is compared for equality with each kind, so at most one separation bit ends up
// set, and a value that is neither kind clears both. Collate is kept twice, in the settings record
// and in the public dmCollate, and the two must be written together to agree.
bool SetFinish(CDriverControl& c, void* record) {
  if (!record) return false;
  const auto r = In<FinishRecord>(record);
  uint8_t* s = c.Settings();
  PutBit(s, SB::Collate, r.collate != 0);
  c.DevMode()->dmCollate = r.collate ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
  PutBit(s, SB::SeparationByRotation, r.sort == kFinishRotate);
  PutBit(s, SB::SeparationByOffset, r.sort == kFinishOffset);
  PutBit(s, SB::ReverseOrder, r.reverse != 0);
  RecalcJobBuffered(c);
  return true;
}
uint32_t GetFinish(CDriverControl& c, void* record) {
  if (!NeedRecord(c, record, "GetFinish")) return 0;
  const uint8_t* s = c.Settings();
  const uint32_t sort = ReadBit(s, SB::SeparationByRotation) ? kFinishRotate
                        : ReadBit(s, SB::SeparationByOffset)  ? kFinishOffset
                                                              : 0;
  Out(record, FinishRecord{ReadBit(s, SB::Collate) ? 1u : 0u, sort, ReadBit(s, SB::ReverseOrder) ? 1u : 0u});
  return 1;
}

// Unlike the mailbox, the position is stored even when staple is switched off: on = 0 with
// position 2 clears the on bit and still writes the masked position.
bool SetStaple(CDriverControl& c, void* record) {
  if (!record) return false;
  const auto r = In<SwitchValueRecord>(record);
  const OutputBinTableEntry* e = CurrentBin(c);
  if (!e || !(e->flags & binflag::kStaple)) return false;
  PutBits(c.Settings(), SETTINGS_FIELD(Staple), (r.on ? SB::StapleOn.mask : 0) | (r.value & SB::StaplePositionMask),
          SB::StapleOn.mask | SB::StaplePositionMask);
  return true;
}
// The stored position is answered only while staple is on; otherwise the caller's value is handed
// back unchanged.
uint32_t GetStaple(CDriverControl& c, void* record) {
  if (!NeedRecord(c, record, "GetStaple")) return 0;
  auto r = In<SwitchValueRecord>(record);
  const uint16_t word = ReadField(c.Settings(), SETTINGS_FIELD(Staple));
  r.on = (word & SB::StapleOn.mask) ? 1 : 0;
  if (r.on) r.value = word & SB::StaplePositionMask;
  Out(record, r);
  return 1;
}

// Works like SetStaple: the current bin must offer punching, and the punch kind is stored whether
// punch is on or off.
bool SetPunch(CDriverControl& c, void* record) {
  if (!record) return false;
  const auto r = In<SwitchValueRecord>(record);
  const OutputBinTableEntry* e = CurrentBin(c);
  if (!e || !(e->flags & binflag::kPunch)) return false;
  PutBits(c.Settings(), SETTINGS_FIELD(Punch), (r.on ? SB::PunchOn.mask : 0) | (r.value & SB::PunchKindMask),
          SB::PunchOn.mask | SB::PunchKindMask);
  return true;
}
uint32_t GetPunch(CDriverControl& c, void* record) {
  if (!NeedRecord(c, record, "GetPunch")) return 0;
  auto r = In<SwitchValueRecord>(record);
  const uint16_t word = ReadField(c.Settings(), SETTINGS_FIELD(Punch));
  r.on = (word & SB::PunchOn.mask) ? 1 : 0;
  if (r.on) r.value = word & SB::PunchKindMask;
  Out(record, r);
  return 1;
}

// The selected bin's finisher offsets the sets (a bin without finisher takes the first).
bool IsSeparationAvailable(CDriverControl& c) {
  // The way goes from the stored bin code to its model record and from there to the finisher that
  // record names; a gap on the way is recorded as an error, a finisher that cannot offset is a
  // plain false.
  const ModelCapabilityRecord* bin = c.Model().FindOutputBinByItem(ReadField(c.Settings(), SETTINGS_FIELD(OutputBin)));
  const ModelCapabilityRecord* finisher = bin ? c.Model().FinisherAt(ReadField(bin, modelrec::OutputBin::Finisher)) : nullptr;
  if (!finisher) return c.Fail("SetSeparation", err::kState);
  return ReadField(finisher, modelrec::Finisher::OffsetStacks) != 0;
}

// The printer can turn sets of the print paper: it keeps the sets (a storage device, a large
// enough RAM disk, or a model that turns them itself), and the paper may be turned.
bool IsRotatePossible(CDriverControl& c) {
  const ModelCapabilityRecord* model = c.ModelCaps();
  const SetupData* setup = c.Setup();
  if (!setup) return c.Fail("IsRotatePossible", err::kState);
  if (!model) return c.Fail("IsRotatePossible", err::kNoModelRecord);
  // One of the four is enough. The RAM disk counts only when it is present and its size reaches
  // the model's minimum; a size equal to the minimum will do.
  const bool keeps = ReadBit(setup, SetupFlag::StorageDevice) ||
                     (ReadBit(setup, SetupFlag::RamDisk) &&
                      ReadField(setup, SetupField::RamDiskSize) >= ReadField(model, modelrec::Model::RamDiskMinimum)) ||
                     ReadBit(model, modelrec::ModelBit::CollatesItself) ||
                     ReadBit(model, modelrec::ModelBit::CollatesItselfToo);
  if (!keeps) return false;
  const uint16_t index = ReadField(c.Settings(), SETTINGS_FIELD(PrintSizeIndex));
  if (index >= c.Model().PaperCount()) return false;
  // The paper record serves only the string id lists; the mask test below needs just the index.
  const ModelCapabilityRecord* paper = c.Model().FindPaperByItem(index);
  const uint16_t stringId = paper ? ReadField(paper, modelrec::Paper::StringId) : 0;
  auto oneOf = [&](std::span<const uint16_t> ids) {
    return paper && std::find(ids.begin(), ids.end(), stringId) != ids.end();
  };
  // Three rules in fixed order: a model with this bit goes by the short list alone, a model with a
  // non-zero mask word goes by the masks, and the remaining ones go by the longer list.
  if (ReadBit(model, modelrec::ModelBit::RotationByStringId)) return oneOf(kTurnablePapersNarrow);
  const uint16_t low = ReadField(model, modelrec::Model::RotationMaskLow);
  const uint16_t high = ReadField(model, modelrec::Model::RotationMaskHigh);
  // One non-zero word makes both words decide. Index 3 tests bit 3 of the low word; index 18 tests
  // bit 18 - 16 = 2 of the high word; from index 32 on the answer is no.
  if (low || high) {
    if (index < kMaskBits) return (low >> index) & 1u;
    if (index < 2 * kMaskBits) return (high >> (index - kMaskBits)) & 1u;
    return false;
  }
  return oneOf(kTurnablePapers);
}

// Turning needs three things together: a model with rotated collation, sets and paper that
// IsRotatePossible accepts, and a current bin listed in kTurningBins.
bool IsSeparationRotateAvailable(CDriverControl& c) {
  const ModelCapabilityRecord* model = c.ModelCaps();
  if (!model) return c.Fail("IsSeparationRotateAvailable", err::kNoModelRecord);
  const ModelCapabilityRecord* bin = c.Model().FindOutputBinByItem(ReadField(c.Settings(), SETTINGS_FIELD(OutputBin)));
  if (!bin) return c.Fail("IsSeparationRotateAvailable", err::kState);
  if (!ReadBit(model, modelrec::ModelBit::RotatedCollation) || !IsRotatePossible(c)) return false;
  const uint16_t number = ReadField(bin, modelrec::OutputBin::Value);
  const uint16_t direction = ReadField(bin, modelrec::OutputBin::Direction);
  return std::any_of(std::begin(kTurningBins), std::end(kTurningBins),
                     [&](const BinKind& k) { return k.number == number && k.direction == direction; });
}

// Offset and rotation exclude each other, so every accepted case writes both bits. A refused value
// leaves both untouched.
bool SetSeparation(CDriverControl& c, void* record) {
  const int32_t v = record ? In<ValueRecord>(record).value : -1;
  uint8_t* s = c.Settings();
  switch (v) {
    case kSeparationNone:
      PutBit(s, SB::SeparationByOffset, false);
      PutBit(s, SB::SeparationByRotation, false);
      return true;
    case kSeparationOffset:
      // The code recorded here takes the place of one the check itself may just have recorded, so
      // the last error is kNotNow for each reason of refusal.
      if (!IsSeparationAvailable(c)) return c.Fail("SetSeparation", err::kNotNow);
      PutBit(s, SB::SeparationByOffset, true);
      PutBit(s, SB::SeparationByRotation, false);
      return true;
    case kSeparationRotate:
      if (!IsSeparationRotateAvailable(c)) return c.Fail("SetSeparation", err::kNotNow);
      PutBit(s, SB::SeparationByOffset, false);
      PutBit(s, SB::SeparationByRotation, true);
      return true;
    default: return c.Fail("SetSeparation", err::kEnumeration);
  }
}
// Offset is looked at first, while GetFinish looks at rotation first; the order matters only for a
// record with both bits set, which the setters here do not produce.
uint32_t GetSeparation(CDriverControl& c, void* record) {
  if (!NeedRecord(c, record, "GetSeparation")) return 0;
  const uint8_t* s = c.Settings();
  Out(record, ValueRecord{ReadBit(s, SB::SeparationByOffset)     ? static_cast<int32_t>(kSeparationOffset)
                          : ReadBit(s, SB::SeparationByRotation) ? static_cast<int32_t>(kSeparationRotate)
                                                                 : 0});
  return 1;
}

// Ties each data id to its setter and getter. The id for choosing by number is write-only; the
// chosen bin is read back through kOutputBin.
constexpr DataOperation kOperations[] = {
    {id::kOutputBin, SetOutputBin, GetOutputBin},     {id::kOutputBinByNumber, SetOutputBinByNumber, nullptr},
    {id::kMailBox, SetMailBox, GetMailBox},           {id::kFinish, SetFinish, GetFinish},
    {id::kStaple, SetStaple, GetStaple},              {id::kPunch, SetPunch, GetPunch},
    {id::kSeparation, SetSeparation, GetSeparation},
};

}  // namespace finishingops

std::span<const DataOperation> FinishingOperations() { return finishingops::kOperations; }

}  // namespace settingsapi
