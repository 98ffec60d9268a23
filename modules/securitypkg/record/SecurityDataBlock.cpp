#include "record/SecurityDataBlock.h"

#include <algorithm>
#include <cstring>

#include "printerdata/ApiPrinterData.h"
#include "printerdata/DataTypes.h"
#include "printerdata/DebugMessage.h"

namespace sb = securityblock;

namespace securitydata {

namespace {

constexpr uint16_t kJapanese = 17;
constexpr size_t kEntryNameChars = sizeof(decltype(sb::EntryName)::type) / sizeof(char16_t);

void WriteEntryName(uint8_t* record, const std::u16string& name) {
  char16_t field[kEntryNameChars] = {};
  std::copy_n(name.begin(), std::min(name.size(), kEntryNameChars - 1), field);
  std::memcpy(record + sb::EntryName.offset, field, sizeof field);
}

}  // namespace

Block DefaultRecord(const std::u16string& entryName) {
  Block block{};
  WriteField(block.data(), PrivateHead::Tag, kDevmodeRecordTag);
  WriteField(block.data(), PrivateHead::Id, sb::kId);
  WriteField(block.data(), PrivateHead::SubId, sb::kSubId);
  WriteField(block.data(), PrivateHead::Version, sb::kVersion);
  WriteField(block.data(), PrivateHead::Length, static_cast<uint32_t>(sb::kSize));
  WriteEntryName(block.data(), entryName);
  return block;
}

bool IsCurrent(const void* record) {
  return ReadField(record, PrivateHead::Tag) == kDevmodeRecordTag &&
         ReadField(record, PrivateHead::Version) == sb::kVersion && ReadField(record, PrivateHead::Length) == sb::kSize;
}

std::u16string DefaultEntryName(const std::u16string& text, uint16_t language) {
  return (language & 0xFF) == kJapanese ? text : text + u" 1";
}

uint8_t* PrepareRecord(CApiPrinterData* printerData, const std::u16string& nameText, uint16_t language,
                       bool* removing) {
  if (!printerData) return nullptr;
  const std::u16string defaultName = DefaultEntryName(nameText, language);
  bool scratch = false;
  bool& flag = removing ? *removing : scratch;
  auto* record = reinterpret_cast<uint8_t*>(printerData->FindDevModeRecord(sb::kId, sb::kSubId));
  // An older record of the right length keeps its settings under the current version; it
  // goes to the end of the private chain, as every record added does.
  if (record && ReadField(record, PrivateHead::Tag) == kDevmodeRecordTag &&
      ReadField(record, PrivateHead::Version) >= sb::kOldestVersion &&
      ReadField(record, PrivateHead::Version) < sb::kVersion && ReadField(record, PrivateHead::Length) == sb::kSize) {
    Block upgraded{};
    std::memcpy(upgraded.data(), record, upgraded.size());
    if (ReadField(record, PrivateHead::Version) <= sb::kLastVersionWithStaleName) {
      WriteEntryName(upgraded.data(), nameText);
      WriteField(upgraded.data(), sb::EntryIndex, 0u);
    }
    WriteField(upgraded.data(), PrivateHead::Version, sb::kVersion);
    flag = true;
    printerData->DeleteDevModeRecord(sb::kId, sb::kSubId);
    flag = false;
    if (!printerData->AddDevModeRecord(reinterpret_cast<const DevmodePrivateRecord*>(upgraded.data())))
      debugmsg::Failure("CCtrlSetColnSecurityPkg::PreparePrivateBlock", "the DEVMODE cannot take the upgraded record");
    record = reinterpret_cast<uint8_t*>(printerData->FindDevModeRecord(sb::kId, sb::kSubId));
  }
  if (record && !IsCurrent(record)) {
    flag = true;
    printerData->DeleteDevModeRecord(sb::kId, sb::kSubId);
    flag = false;
    record = nullptr;
  }
  if (!record) {
    const Block fresh = DefaultRecord(defaultName);
    if (!printerData->AddDevModeRecord(reinterpret_cast<const DevmodePrivateRecord*>(fresh.data())))
      debugmsg::Failure("CCtrlSetColnSecurityPkg::PreparePrivateBlock", "the DEVMODE cannot take the record");
    record = reinterpret_cast<uint8_t*>(printerData->FindDevModeRecord(sb::kId, sb::kSubId));
  }
  return record;
}

bool ConvertPrivateData(CApiPrinterData* printerData, const DEVMODEW* source, DEVMODEW* target,
                        const std::u16string* staleName) {
  try {
    if (!printerData || !source || !target) return false;
    const auto* from = reinterpret_cast<const uint8_t*>(printerData->LookupDevModeRecordById(source, sb::kId));
    auto* to = reinterpret_cast<uint8_t*>(printerData->LookupDevModeRecordById(target, sb::kId));
    if (!from || !to) return false;
    const uint32_t fromLength = ReadField(from, PrivateHead::Length);
    const uint16_t fromVersion = ReadField(from, PrivateHead::Version);
    if (ReadField(to, PrivateHead::Length) < fromLength || fromVersion < sb::kOldestVersion ||
        fromLength < PrivateHead::kSize)
      return false;
    std::memcpy(to + PrivateHead::kSize, from + PrivateHead::kSize, fromLength - PrivateHead::kSize);
    if (fromVersion <= sb::kLastVersionWithStaleName && ReadField(to, PrivateHead::Length) >= sb::kSize) {
      if (staleName) WriteEntryName(to, *staleName);
      WriteField(to, sb::EntryIndex, 0u);
    }
    return true;
  } catch (...) {
    debugmsg::CurrentException("CCtrlSetColnSecurityPkg::ConvertPrivateData");
    return false;
  }
}

}  // namespace securitydata
