/*
 * Creates, checks, repairs and transfers the poster's record inside a DEVMODE. ConvertPrivateData
 * runs ValidateSourceRecord on a copy of the source and moves the settings to the target only when
 * that check passes. PrepareRecord works on the printer data's own record instead: it replaces one
 * that IsCurrent rejects with the block from DefaultRecord. The pointers handed around refer to
 * records held elsewhere, so they are looked up again after a record is added.
 */
#include "record/PosterBlock.h"

#include <cstring>
#include <vector>

#include "printerdata/ApiPrinterData.h"
#include "printerdata/DataTypes.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/DevModeLayout.h"

namespace pb = posterblock;

namespace posterrecord {

// Fields not written here stay zero; the empty page list this leaves names every tile.
Block DefaultRecord() {
  Block block{};
  WriteField(block.data(), PrivateHead::Tag, kDevmodeRecordTag);
  WriteField(block.data(), PrivateHead::Id, pb::kId);
  WriteField(block.data(), PrivateHead::SubId, pb::kSubId);
  WriteField(block.data(), PrivateHead::Version, pb::kVersion);
  WriteField(block.data(), PrivateHead::Length, static_cast<uint32_t>(pb::kSize));
  WriteField(block.data(), pb::Layout, pb::kOneByOne);
  WriteField(block.data(), pb::TileCount, 1u);
  return block;
}

// The version must match exactly, so a newer record is rejected like an older one. Setting values
// are not looked at.
bool IsCurrent(const void* record) {
  return ReadField(record, PrivateHead::Tag) == kDevmodeRecordTag &&
         ReadField(record, PrivateHead::Version) == pb::kVersion && ReadField(record, PrivateHead::Length) == pb::kSize;
}

// Writes repairs into source, so the caller must pass memory it may change. A false answer does
// not stop the field checks, so one call repairs every bad field it tests for. A source without a
// record passes.
bool ValidateSourceRecord(CApiPrinterData* printerData, DEVMODEW* source) {
  if (!printerData || !source) return false;
  const uint16_t privateSize = source->dmDriverExtra;
  if (privateSize != 0 && privateSize != devmode::kPrivateSize && privateSize != devmode::kOlderPrivateSize)
    return false;
  auto* record = reinterpret_cast<uint8_t*>(printerData->LookupDevModeRecordById(source, pb::kId));
  if (!record) return true;
  const uint16_t version = ReadField(record, PrivateHead::Version);
  bool answer = ReadField(record, PrivateHead::Tag) == kDevmodeRecordTag && version <= pb::kVersion &&
                version >= pb::kOldestVersion && ReadField(record, PrivateHead::SubId) == pb::kSubId &&
                ReadField(record, PrivateHead::Length) == pb::kSize;
  // The lookup hands out only records whose length covers the layout.
  if (version < pb::kVersion && privateSize > 0 && privateSize < devmode::kOlderPrivateSize) answer = false;
  // A record of the present version needs the full present private size; a size of 0 is exempt.
  if (version >= pb::kVersion && privateSize > 0 && privateSize < devmode::kPrivateSize) answer = false;
  const uint32_t layout = ReadField(record, pb::Layout);
  // The two sides of the layout are packed in the high and low 16 bits, so 0x00030002 holds 3 and
  // 2. Either one being too large resets both.
  if ((layout >> 16) > pb::kMaxSide || (layout & 0xFFFF) > pb::kMaxSide) {
    WriteField(record, pb::Layout, pb::kOneByOne);
    answer = false;
  }
  if (ReadField(record, pb::PrintFormat) > pb::kPosterAndProof) {
    WriteField(record, pb::PrintFormat, pb::kPosterPages);
    answer = false;
  }
  if (ReadField(record, pb::PrintRange) > pb::kListedTiles) {
    WriteField(record, pb::PrintRange, pb::kAllTiles);
    answer = false;
  }
  if (ReadField(record, pb::OverlapSize) > pb::kMaxOverlap) {
    WriteField(record, pb::OverlapSize, 0u);
    answer = false;
  }
  // A value with the top bit set, such as 0xFFFFFFFF, counts as negative and becomes 0. Unlike the
  // other repairs, this one leaves the answer unchanged.
  for (const auto& field : {pb::OverlapEdges, pb::CropMarks, pb::AssemblyMarks})
    if (static_cast<int32_t>(ReadField(record, field)) < 0) WriteField(record, field, 0u);
  if (ReadField(record, pb::TileCount) > pb::kMaxTiles) {
    WriteField(record, pb::TileCount, 1u);
    answer = false;
  }
  uint8_t* list = FieldBytes(record, pb::PageList);
  // Without a terminator inside the field the text has no certain end, so the list is emptied.
  if (!std::memchr(list, 0, sizeof(decltype(pb::PageList)::type))) {
    list[0] = 0;
    answer = false;
  }
  return answer;
}

bool ConvertPrivateData(CApiPrinterData* printerData, const DEVMODEW* source, DEVMODEW* target) {
  try {
    if (!printerData || !source || !target) return false;
    // The source may be the application's own DEVMODE: the check repairs a copy.
    const uint32_t sourceSize = uint32_t{source->dmSize} + source->dmDriverExtra;
    // The copy spans the public part and the driver's private part, so source must be readable for
    // both sizes together.
    std::vector<uint8_t> copy(reinterpret_cast<const uint8_t*>(source),
                              reinterpret_cast<const uint8_t*>(source) + sourceSize);
    auto* sourceCopy = reinterpret_cast<DEVMODEW*>(copy.data());
    if (!ValidateSourceRecord(printerData, sourceCopy)) return false;
    const auto* from = reinterpret_cast<const uint8_t*>(printerData->LookupDevModeRecordById(sourceCopy, pb::kId));
    auto* to = reinterpret_cast<uint8_t*>(printerData->LookupDevModeRecordById(target, pb::kId));
    // A source without a record passed the check above and ends here, with the target untouched.
    if (!from || !to) return false;
    const uint32_t fromLength = ReadField(from, PrivateHead::Length);
    if (ReadField(to, PrivateHead::Length) < fromLength || ReadField(from, PrivateHead::Version) < pb::kOldestVersion)
      return false;
    // Only the bytes behind the head are copied, so the target keeps its own tag, version and
    // length. The length test above keeps the write inside the target's record.
    std::memcpy(to + PrivateHead::kSize, from + PrivateHead::kSize, fromLength - PrivateHead::kSize);
    return true;
  } catch (...) {
    debugmsg::CurrentException("CControlSetPoster::ConvertPrivateData");
    return false;
  }
}

// Returns null when there is no printer data or when no record can be found even after adding one,
// so callers must test the result. Settings in an outdated record are dropped, not converted.
uint8_t* PrepareRecord(CApiPrinterData* printerData, bool* removing) {
  if (!printerData) return nullptr;
  bool scratchFlag = false;
  bool& flag = removing ? *removing : scratchFlag;
  auto* record = reinterpret_cast<uint8_t*>(printerData->FindDevModeRecord(pb::kId, pb::kSubId));
  if (record && !IsCurrent(record)) {
    // The flag is true only around the deletion, so code that runs during the call can recognise
    // it. With no flag passed in, a local one takes its place.
    flag = true;
    printerData->DeleteDevModeRecord(pb::kId, pb::kSubId);
    flag = false;
    record = nullptr;
  }
  if (!record) {
    const Block fresh = DefaultRecord();
    if (!printerData->AddDevModeRecord(reinterpret_cast<const DevmodePrivateRecord*>(fresh.data())))
      debugmsg::Failure("CControlSetPoster::PreparePrivateBlock", "the DEVMODE cannot take the record");
    // The default block is a local that ends with this scope, so the pointer to return must come
    // from the printer data. A failed add is only logged, and this lookup then decides the result.
    record = reinterpret_cast<uint8_t*>(printerData->FindDevModeRecord(pb::kId, pb::kSubId));
  }
  return record;
}

}  // namespace posterrecord
