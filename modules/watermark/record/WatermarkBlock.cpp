#include "record/WatermarkBlock.h"

#include <cstring>
#include <vector>

#include "printerdata/ApiPrinterData.h"
#include "printerdata/DataTypes.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/DevModeLayout.h"
#include "printerdata/SetupDataLayout.h"

namespace wb = watermarkblock;

namespace wmrecord {

namespace {

constexpr size_t kNameChars = sizeof(decltype(wb::Name)::type) / sizeof(char16_t);
constexpr char16_t kDefaultNameSuffix[] = u" 1";

template <class Field>
constexpr size_t Capacity(Field) {
  return sizeof(typename Field::type);
}

bool HasTerminator(const uint8_t* bytes, size_t n) { return std::memchr(bytes, 0, n) != nullptr; }

bool NameTerminated(const uint8_t* record) {
  for (size_t i = 0; i < kNameChars; ++i) {
    char16_t c;
    std::memcpy(&c, FieldBytes(record, wb::Name) + i * sizeof c, sizeof c);
    if (c == 0) return true;
  }
  return false;
}

}  // namespace

bool IsJapaneseInterface(CApiPrinterData* printerData) {
  if (!printerData) return false;
  uint16_t language = 0;
  const SetupData* setup = printerData->GetSetupData();
  if (setup && ReadField(setup, SetupField::LanguageOverrideOn) != 0)
    language = static_cast<uint16_t>(ReadField(setup, SetupField::LanguageOverride));
  else
    language = printerData->GetUILanguage();
  return PRIMARYLANGID(language) == LANG_JAPANESE;
}

void DefaultName(CApiPrinterData* printerData, char16_t (&name)[40]) {
  std::memset(name, 0, sizeof name);
  WCHAR text[260] = {};
  if (printerData) (void)printerData->LoadString(kDefaultNameString, text, 260, nullptr, false);
  size_t n = 0;
  while (n + 1 < kNameChars && text[n]) {
    name[n] = text[n];
    ++n;
  }
  if (!IsJapaneseInterface(printerData))
    for (size_t i = 0; kDefaultNameSuffix[i] && n + 1 < kNameChars; ++i) name[n++] = kDefaultNameSuffix[i];
}

Block DefaultRecord(CApiPrinterData* printerData) {
  Block block{};
  WriteField(block.data(), PrivateHead::Tag, kDevmodeRecordTag);
  WriteField(block.data(), PrivateHead::Id, wb::kId);
  WriteField(block.data(), PrivateHead::SubId, wb::kSubId);
  WriteField(block.data(), PrivateHead::Version, wb::kVersion);
  WriteField(block.data(), PrivateHead::Length, static_cast<uint32_t>(wb::kSize));
  char16_t name[40];
  DefaultName(printerData, name);
  std::memcpy(FieldBytes(block.data(), wb::Name), name, sizeof name);
  return block;
}

bool IsWellFormed(const void* record) {
  const uint16_t version = ReadField(record, PrivateHead::Version);
  return ReadField(record, PrivateHead::Tag) == kDevmodeRecordTag && version >= wb::kOldestVersion &&
         version <= wb::kVersion && ReadField(record, PrivateHead::SubId) == wb::kSubId &&
         ReadField(record, PrivateHead::Length) == wb::kSize;
}

bool IsCurrent(const void* record) {
  return ReadField(record, PrivateHead::Tag) == kDevmodeRecordTag &&
         ReadField(record, PrivateHead::Version) == wb::kVersion && ReadField(record, PrivateHead::Length) == wb::kSize;
}

void Repair(CApiPrinterData* printerData, uint8_t* record) {
  const int32_t selection = ReadField(record, wb::PageSelection);
  if (selection < wb::kAllPages || selection > wb::kOnSpecifiedPages) WriteField(record, wb::PageSelection, wb::kAllPages);
  if (ReadField(record, wb::Enabled) < 0) WriteField(record, wb::Enabled, 0);
  if (!NameTerminated(record)) {
    char16_t name[40];
    DefaultName(printerData, name);
    std::memcpy(FieldBytes(record, wb::Name), name, sizeof name);
    WriteField(record, wb::EntryIndex, 0);
  }
  // A list of 40 characters, as the tab allows, ends in the reserved byte behind the field.
  if (!HasTerminator(FieldBytes(record, wb::PageRange), Capacity(wb::PageRange) + 1))
    std::memset(FieldBytes(record, wb::PageRange), 0, Capacity(wb::PageRange));
  if (ReadField(record, wb::PrintOnCover) < 0) WriteField(record, wb::PrintOnCover, 0);
}

bool CheckDevMode(CApiPrinterData* printerData, DEVMODEW* devmode, bool repair) {
  if (!printerData || !devmode) return false;
  const uint16_t privateSize = devmode->dmDriverExtra;
  if (privateSize != 0 && privateSize != devmode::kOlderPrivateSize && privateSize != devmode::kPrivateSize)
    return false;
  auto* record = reinterpret_cast<uint8_t*>(printerData->LookupDevModeRecordById(devmode, wb::kId));
  if (!record) return true;
  if (ReadField(record, PrivateHead::Version) >= wb::kVersion && privateSize == devmode::kOlderPrivateSize)
    return false;
  if (repair) Repair(printerData, record);
  return IsWellFormed(record);
}

bool ConvertPrivateData(CApiPrinterData* printerData, const DEVMODEW* source, DEVMODEW* target) {
  try {
    if (!printerData || !source || !target) return false;
    // The check runs on the source's own bytes without changing them: the source may be the
    // application's.
    const uint32_t sourceSize = uint32_t{source->dmSize} + source->dmDriverExtra;
    std::vector<uint8_t> copy(reinterpret_cast<const uint8_t*>(source), reinterpret_cast<const uint8_t*>(source) + sourceSize);
    auto* sourceCopy = reinterpret_cast<DEVMODEW*>(copy.data());
    if (!CheckDevMode(printerData, sourceCopy, true)) return false;
    const auto* from = reinterpret_cast<const uint8_t*>(printerData->LookupDevModeRecordById(sourceCopy, wb::kId));
    auto* to = reinterpret_cast<uint8_t*>(printerData->LookupDevModeRecordById(target, wb::kId));
    if (!to) return false;
    if (!from) return true;
    const uint32_t fromLength = ReadField(from, PrivateHead::Length);
    const uint16_t version = ReadField(from, PrivateHead::Version);
    if (ReadField(to, PrivateHead::Length) < fromLength || version < wb::kOldestVersion) return true;
    std::memcpy(to + sizeof(DevmodePrivateRecord), from + sizeof(DevmodePrivateRecord),
                fromLength - sizeof(DevmodePrivateRecord));
    if (version <= wb::kLastVersionWithStaleName) {
      if (ReadField(to, wb::Enabled) == 0) std::memset(FieldBytes(to, wb::Name), 0, sizeof(char16_t));
      WriteField(to, wb::EntryIndex, 0);
    }
    if (version <= wb::kLastVersionWithMirroredIndex) {
      const int32_t index = ReadField(to, wb::EntryIndex);
      if (index >= 0 && index < wb::kPredefinedEntries) WriteField(to, wb::EntryIndex, wb::kPredefinedEntries - 1 - index);
    }
    return true;
  } catch (...) {
    debugmsg::CurrentException("CControlSetWatermark::ConvertPrivateData");
    return false;
  }
}

uint8_t* PrepareRecord(CApiPrinterData* printerData, bool* deleting) {
  if (!printerData) return nullptr;
  bool scratchFlag = false;
  bool& removing = deleting ? *deleting : scratchFlag;
  auto remove = [&] {
    removing = true;
    printerData->DeleteDevModeRecord(wb::kId, wb::kSubId);
    removing = false;
  };
  auto* record = reinterpret_cast<uint8_t*>(printerData->FindDevModeRecord(wb::kId, wb::kSubId));
  DEVMODEW* devmode = printerData->GetDevMode();
  if (record && devmode && ReadField(record, PrivateHead::Tag) == kDevmodeRecordTag &&
      ReadField(record, PrivateHead::Version) >= wb::kOldestVersion &&
      ReadField(record, PrivateHead::Version) < wb::kVersion) {
    const int size = printerData->GetDevModeSize();
    std::vector<uint8_t> scratch(reinterpret_cast<const uint8_t*>(devmode),
                                 reinterpret_cast<const uint8_t*>(devmode) + (size > 0 ? size : 0));
    auto* copy = reinterpret_cast<DEVMODEW*>(scratch.data());
    if (!scratch.empty() && ConvertPrivateData(printerData, devmode, copy)) {
      uint8_t* converted = reinterpret_cast<uint8_t*>(printerData->LookupDevModeRecordById(copy, wb::kId));
      if (converted) {
        WriteField(converted, PrivateHead::Version, wb::kVersion);
        if (IsCurrent(converted)) {
          remove();
          if (!printerData->AddDevModeRecord(reinterpret_cast<const DevmodePrivateRecord*>(converted)))
            debugmsg::Failure("CControlSetWatermark::PreparePrivateBlock", "the converted record does not fit");
        }
      }
    }
    record = reinterpret_cast<uint8_t*>(printerData->FindDevModeRecord(wb::kId, wb::kSubId));
  }
  if (!record || !IsCurrent(record)) {
    // Also a record shorter than the layout, which the lookup does not hand out.
    remove();
    const Block fresh = DefaultRecord(printerData);
    if (!printerData->AddDevModeRecord(reinterpret_cast<const DevmodePrivateRecord*>(fresh.data())))
      debugmsg::Failure("CControlSetWatermark::PreparePrivateBlock", "the DEVMODE cannot take the record");
    record = reinterpret_cast<uint8_t*>(printerData->FindDevModeRecord(wb::kId, wb::kSubId));
  }
  return record;
}

}  // namespace wmrecord
