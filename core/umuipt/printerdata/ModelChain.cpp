#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModelChain.h"

#include <cstring>

namespace {

constexpr uint32_t kHeadSize = modelrec::Head::kSize;

// Bytes the record's own count of entries needs, head included; 0 for categories without one.
uint64_t CountedLength(const BYTE* record, uint16_t category) {
  switch (category) {
    case kModelCatModel: return modelrec::Model::PdlIds.offset + 2ull * ReadField(record, modelrec::Model::PdlIdCount);
    case kModelCatPdlCommands:
      return modelrec::PdlCommands::kEntries + uint64_t{modelrec::PdlCommands::kEntrySize} * ReadField(record, modelrec::PdlCommands::Count);
    case kModelCatCommandOrder:
    case kModelCatMemorySizes:
    case kModelCatRamSizes: return modelrec::CountedList::Entries.offset + 2ull * ReadField(record, modelrec::CountedList::Count);
    default: return 0;
  }
}

}  // namespace

uint32_t MinimumModelRecordLength(uint16_t category) {
  switch (category) {
    case kModelCatModel: return 438;
    case kModelCatOption: return 26;
    case kModelCatPaper: return 50;
    case kModelCatMediaType: return 22;
    case kModelCatInputBin: return 42;
    case kModelCatOutputBin: return 24;
    case kModelCatResolution: return 30;
    case kModelCatOptionState: return 24;
    case kModelCatPdlCommands: return 18;
    case kModelCatCommandOrder:
    case kModelCatMemorySizes:
    case kModelCatRamSizes: return 14;
    case kModelCatFinisher: return 36;
    case kModelCatMailbox: return 16;
    case 18: return 70;
    case kModelCatDefaultResolution: return 46;
    case kModelCatHelpFile: return 78;
    case kModelCatPaperExtras: return 32;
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
