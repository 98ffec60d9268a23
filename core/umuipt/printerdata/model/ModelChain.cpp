#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModelChain.h"

#include <cstring>

namespace {

constexpr uint32_t kHeadSize = modelrec::Head::kSize;

// Bytes the record's own count of entries needs, head included; 0 for categories without one.
uint64_t CountedLength(const BYTE* record, uint16_t category) {
  switch (category) {
    case modelrec::kCatModel: return modelrec::Model::PdlIds.offset + 2ull * ReadField(record, modelrec::Model::PdlIdCount);
    case modelrec::kCatPdlCommands:
      return modelrec::PdlCommands::kEntries + uint64_t{modelrec::PdlCommands::kEntrySize} * ReadField(record, modelrec::PdlCommands::Count);
    case modelrec::kCatCommandOrder:
    case modelrec::kCatMemorySizes:
    case modelrec::kCatRamSizes: return modelrec::CountedList::Entries.offset + 2ull * ReadField(record, modelrec::CountedList::Count);
    default: return 0;
  }
}

}  // namespace

uint32_t MinimumModelRecordLength(uint16_t category) {
  switch (category) {
    case modelrec::kCatModel: return 438;
    case modelrec::kCatOption: return 26;
    case modelrec::kCatPaper: return 50;
    case modelrec::kCatMediaType: return 22;
    case modelrec::kCatInputBin: return 42;
    case modelrec::kCatOutputBin: return 24;
    case modelrec::kCatResolution: return 30;
    case modelrec::kCatOptionState: return 24;
    case modelrec::kCatPdlCommands: return 18;
    case modelrec::kCatCommandOrder:
    case modelrec::kCatMemorySizes:
    case modelrec::kCatRamSizes: return 14;
    case modelrec::kCatFinisher: return 36;
    case modelrec::kCatMailbox: return 16;
    case 18: return 70;
    case modelrec::kCatDefaultResolution: return 46;
    case modelrec::kCatHelpFile: return 78;
    case modelrec::kCatPaperExtra: return 32;
    default: return kHeadSize;
  }
}

bool FindModelChain(const BYTE* file, uint32_t size, uint32_t* chainOffset) {
  uint64_t offset = 0;
  // A model with both language levels carries two heads, level 2 first; each is skipped.
  while (offset + kModelLanguageHeadSize <= size && std::memcmp(file + offset, "*Lang", 5) == 0)
    offset += kModelLanguageHeadSize;
  if (offset + kModelFileTimesSize > size) return false;
  *chainOffset = static_cast<uint32_t>(offset + kModelFileTimesSize);
  return true;
}

ModelStep ReadModelRecord(const BYTE* chain, uint32_t length, uint32_t offset, const ModelCapabilityRecord** record) {
  if (offset > length || length - offset < kHeadSize) return ModelStep::kEnd;
  const BYTE* at = chain + offset;
  uint32_t recordLength = ReadField(at, modelrec::Head::Length);
  if (ReadField(at, modelrec::Head::Tag) != kModelRecordTag) return ModelStep::kBad;
  if (recordLength < kHeadSize || recordLength > length - offset) return ModelStep::kBad;
  uint16_t category = ReadField(at, modelrec::Head::Category);
  if (recordLength < MinimumModelRecordLength(category)) return ModelStep::kBad;
  if (CountedLength(at, category) > recordLength) return ModelStep::kBad;
  *record = reinterpret_cast<const ModelCapabilityRecord*>(at);
  return ModelStep::kRecord;
}
