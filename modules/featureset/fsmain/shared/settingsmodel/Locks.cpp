#include <algorithm>
#include <cstring>
#include <iterator>

#include "fsmain/SettingsModelLocks.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrivateEscapeTransfer.h"
#include "printerdata/RecordField.h"
#include "printerdata/SetupDataLayout.h"

namespace settingsmodel {
namespace {

namespace SB = SettingsBit;
namespace MB = modelrec::ModelBit;

constexpr auto kPolicyFlagsField = SETTINGS_FIELD(PolicyFlags);
constexpr auto kPolicyChangesField = SETTINGS_FIELD(PolicyChanges);
constexpr auto kPolicyPaperField = SETTINGS_FIELD(PolicyPaper);
constexpr auto kPolicyNupPagesField = SETTINGS_FIELD(PolicyNupPages);
constexpr auto kPolicyMailLimitField = SETTINGS_FIELD(PolicyMailPageLimit);
constexpr auto kGroupPaperField = SETTINGS_FIELD(GroupPolicyPaper);
constexpr auto kGroupNupPagesField = SETTINGS_FIELD(GroupPolicyNupPages);
constexpr auto kGroupMailLimitField = SETTINGS_FIELD(GroupPolicyMailPageLimit);
constexpr size_t kGroupMarkerCount = sizeof(DriverSettingsFields::GroupPolicyMarkers);
// The login and the policy's values, up to the group policy's markers; the group's part after.
constexpr size_t kPolicyLoginFirst = SETTINGS_FIELD(PolicyUserName).offset;
constexpr size_t kGroupPolicyFirst = SETTINGS_FIELD(GroupPolicyMarkers).offset;
constexpr size_t kPolicyValuesEnd = SETTINGS_FIELD(PolicyChanges).end();
constexpr size_t kGroupPolicyEnd = SETTINGS_FIELD(GroupPolicyMailPageLimit).end();
// The pages per sheet a stored policy value may hold besides one.
constexpr uint8_t kPolicyPagesCounts[] = {2, 4, 6, 9, 12, 16, 25};
constexpr uint8_t kGroupPagesRepaired = 2;
// The colour class whose models save no toner.
constexpr uint32_t kColourClassNoTonerSave = 4;

void PutPolicyBit(void* settings, FieldBit<uint32_t> bit, bool on) {
  const uint32_t word = ReadField(settings, bit.field);
  WriteField(settings, bit.field, on ? (word | bit.mask) : (word & ~bit.mask));
}

bool GroupMarked(const void* settings, size_t marker) {
  return ReadField(settings, RECORD_ELEMENT(DriverSettingsFields, GroupPolicyMarkers, marker)) != 0;
}

bool IsPolicyPagesCount(uint8_t pages) {
  return std::find(std::begin(kPolicyPagesCounts), std::end(kPolicyPagesCounts), pages) != std::end(kPolicyPagesCounts);
}

}  // namespace

void SetPolicyFlag(void* settings, FieldBit<uint32_t> bit, bool on) {
  if (!settings || (bit.field.offset != kPolicyFlagsField.offset && bit.field.offset != kPolicyChangesField.offset)) return;
  PutPolicyBit(settings, bit, on);
}

void TakePolicyFlags(void* settings, uint32_t value, uint32_t mask) {
  if (settings) WriteField(settings, kPolicyFlagsField, (ReadField(settings, kPolicyFlagsField) & ~mask) | (value & mask));
}

void SetGroupPolicyMarker(void* settings, size_t marker, uint8_t value) {
  if (settings && marker < kGroupMarkerCount) WriteField(settings, RECORD_ELEMENT(DriverSettingsFields, GroupPolicyMarkers, marker), value);
}

void ApplyPolicyPaper(void* settings, bool forced, uint16_t paper) {
  if (!settings) return;
  PutPolicyBit(settings, SB::PaperForced, forced);
  if (forced) WriteField(settings, kPolicyPaperField, paper);
}

void ApplyGroupPolicyPaper(void* settings, bool forced, uint16_t paper) {
  if (!settings) return;
  ApplyPolicyPaper(settings, forced, paper);
  if (!forced) return;
  SetGroupPolicyMarker(settings, SB::GroupMarkerPaper, 1);
  WriteField(settings, kGroupPaperField, paper);
}

void ApplyPolicyNupPages(void* settings, uint32_t pages) {
  if (!settings) return;
  const bool forced = pages != 0 && pages != 1;
  PutPolicyBit(settings, SB::PagesPerSheetForced, forced);
  if (pages == 0) WriteField(settings, kPolicyNupPagesField, uint8_t{1});
  else if (forced) WriteField(settings, kPolicyNupPagesField, static_cast<uint8_t>(pages));
}

void ApplyGroupPolicyNupPages(void* settings, uint32_t pages) {
  if (!settings) return;
  ApplyPolicyNupPages(settings, pages);
  if (pages == 0) {
    WriteField(settings, kGroupNupPagesField, uint8_t{1});
  } else if (pages != 1) {
    SetGroupPolicyMarker(settings, SB::GroupMarkerPagesPerSheet, 1);
    WriteField(settings, kGroupNupPagesField, static_cast<uint8_t>(pages));
  }
}

uint16_t MailSheetLimit(const void* settings, uint32_t pages) {
  if (!settings) return 0;
  const uint16_t duplex = ReadField(settings, SETTINGS_FIELD(DuplexFlags));
  uint64_t sheets = pages;
  if (ReadBit(settings, SB::DuplexForced) || (duplex & (SB::DuplexOn | SB::ManualDuplex)) ||
      ReadBit(settings, SB::OhpInsertOn))
    sheets *= 2;
  if ((duplex & SB::ManualDuplex) && (duplex & SB::DuplexSeparator)) sheets += 1;
  // A limit beyond the field's range stays at its largest value rather than wrapping to a
  // small one.
  return static_cast<uint16_t>(std::min<uint64_t>(sheets, 0xFFFF));
}

void ApplyMailPageLimit(void* settings, uint32_t pages) {
  if (settings) WriteField(settings, kPolicyMailLimitField, MailSheetLimit(settings, pages));
}

void ApplyGroupMailPageLimit(void* settings, uint32_t pages) {
  if (!settings) return;
  SetGroupPolicyMarker(settings, SB::GroupMarkerMailPageLimit, 1);
  const uint16_t sheets = MailSheetLimit(settings, pages);
  WriteField(settings, kPolicyMailLimitField, sheets);
  WriteField(settings, kGroupMailLimitField, sheets);
}

void KeepClientProfileFields(const void* kept, bool policy, void* settings) {
  const auto* from = static_cast<const DriverSettingsFields*>(kept);
  auto* to = static_cast<DriverSettingsFields*>(settings);
  if (!from || !to) return;
  if (policy) {
    std::memcpy(to->PolicyUserName, from->PolicyUserName, sizeof to->PolicyUserName);
    std::memcpy(to->PolicyPassword, from->PolicyPassword, sizeof to->PolicyPassword);
    to->PolicyFlags = (to->PolicyFlags & ~0xFFu) | (from->PolicyFlags & 0xFFu);
    to->PolicyPaper = from->PolicyPaper;
    to->PolicyNupPages = from->PolicyNupPages;
    to->PolicyMailPageLimit = from->PolicyMailPageLimit;
    to->PolicyChanges = from->PolicyChanges;
  }
  std::memcpy(to->GroupPolicyMarkers, from->GroupPolicyMarkers, sizeof to->GroupPolicyMarkers);
  to->GroupPolicyPaper = from->GroupPolicyPaper;
  to->GroupPolicyNupPages = from->GroupPolicyNupPages;
  to->GroupPolicyMailPageLimit = from->GroupPolicyMailPageLimit;
}

void ApplyGroupPolicyMarkers(void* settings, const ModelCapabilityRecord* model, const SetupData* setup) {
  if (!settings || !model) return;
  const uint8_t language = setup ? ReadField(setup, SetupField::PdlId) : 0;
  const uint32_t flagsA = modelrec::Value(model, modelrec::Model::FlagsA);
  const uint32_t flagsC = modelrec::Value(model, modelrec::Model::FlagsC);
  const uint32_t codeWord = modelrec::Value(model, modelrec::Model::CodeWord);
  const bool colourDevice = flagsA & MB::ColourDevice;
  uint32_t flags = ReadField(settings, kPolicyFlagsField);
  if (GroupMarked(settings, SB::GroupMarkerMonochrome) || !colourDevice) flags |= SB::MonochromeForced;
  if (GroupMarked(settings, SB::GroupMarkerTonerSave)) {
    flags |= SB::TonerSaveForced;
    if (((codeWord & MB::MonochromeOption) && language != PdlLanguage::Zpdl && language != PdlLanguage::None) ||
        (colourDevice && modelrec::ColourClass(model) == kColourClassNoTonerSave))
      flags &= ~SB::TonerSaveForced.mask;
  }
  if (GroupMarked(settings, SB::GroupMarkerDuplex)) {
    flags |= SB::DuplexForced;
    const bool unitInstalled = setup && (ReadField(setup, SetupField::Flags) & SetupFlag::DeviceFlag);
    if ((!(flagsA & MB::DuplexBuiltIn) && (!(flagsA & MB::DuplexOption) || !unitInstalled)) || (flagsC & MB::ManualDuplex))
      flags &= ~SB::DuplexForced.mask;
  }
  if (GroupMarked(settings, SB::GroupMarkerQuickPrint)) flags |= SB::QuickPrintTabOnly;
  if (GroupMarked(settings, SB::GroupMarkerPaper)) {
    flags |= SB::PaperForced;
    WriteField(settings, kPolicyPaperField, ReadField(settings, kGroupPaperField));
  }
  if (GroupMarked(settings, SB::GroupMarkerPagesPerSheet)) {
    flags |= SB::PagesPerSheetForced;
    WriteField(settings, kPolicyNupPagesField, ReadField(settings, kGroupNupPagesField));
  }
  if (GroupMarked(settings, SB::GroupMarkerMailPageLimit)) {
    flags |= SB::MailPageLimit | SB::MonochromeForced;
    WriteField(settings, kPolicyMailLimitField, ReadField(settings, kGroupMailLimitField));
  }
  WriteField(settings, kPolicyFlagsField, flags);
}

void ClearPolicyLogin(void* settings) {
  if (settings) std::memset(static_cast<uint8_t*>(settings) + kPolicyLoginFirst, 0, kGroupPolicyFirst - kPolicyLoginFirst);
}

void ForgetPolicyLogin(void* settings, bool keepChanges) {
  if (!settings) return;
  const uint32_t changes = ReadField(settings, kPolicyChangesField);
  ClearPolicyLogin(settings);
  if (keepChanges) WriteField(settings, kPolicyChangesField, changes);
  WriteField(settings, kPolicyNupPagesField, uint8_t{1});
}

void ClearPolicies(void* settings) {
  if (settings) std::memset(static_cast<uint8_t*>(settings) + kPolicyLoginFirst, 0, kGroupPolicyEnd - kPolicyLoginFirst);
}

void ForgetPolicyChanges(void* settings) {
  if (settings) WriteField(settings, kPolicyChangesField, 0u);
}

void ResetPolicyValues(void* settings) {
  if (!settings) return;
  WriteField(settings, kPolicyNupPagesField, uint8_t{1});
  WriteField(settings, kGroupNupPagesField, uint8_t{1});
}

void RepairPolicyValues(void* settings) {
  if (!settings) return;
  uint8_t* name = FieldBytes(settings, SETTINGS_FIELD(PolicyUserName));
  constexpr size_t kNameBytes = sizeof(DriverSettingsFields::PolicyUserName);
  name[kNameBytes - 2] = name[kNameBytes - 1] = 0;
  uint8_t* password = FieldBytes(settings, SETTINGS_FIELD(PolicyPassword));
  constexpr size_t kPasswordBytes = sizeof(DriverSettingsFields::PolicyPassword);
  password[kPasswordBytes - 2] = password[kPasswordBytes - 1] = 0;
  const uint8_t pages = ReadField(settings, kPolicyNupPagesField);
  if (pages != 1 && !IsPolicyPagesCount(pages)) WriteField(settings, kPolicyNupPagesField, uint8_t{1});
  if (!IsPolicyPagesCount(ReadField(settings, kGroupNupPagesField))) WriteField(settings, kGroupNupPagesField, kGroupPagesRepaired);
}

void CopyPolicyValues(void* settings, const void* from, uint32_t flagsMask, bool withLoginAndChanges) {
  if (!settings || !from) return;
  if (withLoginAndChanges) {
    std::memcpy(FieldBytes(settings, SETTINGS_FIELD(PolicyUserName)), FieldBytes(from, SETTINGS_FIELD(PolicyUserName)),
                sizeof(DriverSettingsFields::PolicyUserName));
    std::memcpy(FieldBytes(settings, SETTINGS_FIELD(PolicyPassword)), FieldBytes(from, SETTINGS_FIELD(PolicyPassword)),
                sizeof(DriverSettingsFields::PolicyPassword));
  }
  TakePolicyFlags(settings, ReadField(from, kPolicyFlagsField), flagsMask);
  WriteField(settings, kPolicyPaperField, ReadField(from, kPolicyPaperField));
  WriteField(settings, kPolicyNupPagesField, ReadField(from, kPolicyNupPagesField));
  WriteField(settings, kPolicyMailLimitField, ReadField(from, kPolicyMailLimitField));
  if (withLoginAndChanges) WriteField(settings, kPolicyChangesField, ReadField(from, kPolicyChangesField));
}

void CopyGroupPolicies(void* settings, const void* from) {
  if (!settings || !from) return;
  std::memcpy(static_cast<uint8_t*>(settings) + kGroupPolicyFirst, static_cast<const uint8_t*>(from) + kGroupPolicyFirst, kGroupMarkerCount);
  WriteField(settings, kGroupPaperField, ReadField(from, kGroupPaperField));
  WriteField(settings, kGroupNupPagesField, ReadField(from, kGroupNupPagesField));
  WriteField(settings, kGroupMailLimitField, ReadField(from, kGroupMailLimitField));
}

void TakeJobInfoPolicy(void* settings, const void* block) {
  if (!settings || !block) return;
  auto* to = static_cast<uint8_t*>(settings);
  const auto* from = static_cast<const uint8_t*>(block);
  privesc::CopyWide(FieldBytes(settings, SETTINGS_FIELD(PolicyUserName)),
                    FieldBytes(block, PRIVESC_FIELD(JobInfoBlock, PolicyUserName)),
                    sizeof(privesc::JobInfoBlock::PolicyUserName) / 2);
  for (const privesc::Transfer& t : privesc::kJobInfoFields) std::memcpy(to + t.settings, from + t.block, t.bytes);
  TakePolicyFlags(settings, ReadField(block, PRIVESC_FIELD(JobInfoBlock, PolicyFlags)), privesc::kPolicyBitsCarried);
}

void SetLockKey(void* settings, bool on) {
  if (settings) PutPolicyBit(settings, SB::LockKeyOn, on);
}

void SetPolicyUserName(void* settings, const void* user, size_t bytes) {
  if (!settings || !user) return;
  std::memcpy(FieldBytes(settings, SETTINGS_FIELD(PolicyUserName)), user,
              std::min(bytes, sizeof(DriverSettingsFields::PolicyUserName)));
}

void SetPolicyPassword(void* settings, const void* password, size_t bytes) {
  if (!settings || !password) return;
  std::memcpy(FieldBytes(settings, SETTINGS_FIELD(PolicyPassword)), password,
              std::min(bytes, sizeof(DriverSettingsFields::PolicyPassword)));
}

void ClearPolicyPassword(void* settings) {
  if (settings) std::memset(FieldBytes(settings, SETTINGS_FIELD(PolicyPassword)), 0, sizeof(DriverSettingsFields::PolicyPassword));
}

std::vector<uint8_t> PolicyLoginAndValues(const void* settings) {
  if (!settings) return {};
  const auto* bytes = static_cast<const uint8_t*>(settings);
  return {bytes + kPolicyLoginFirst, bytes + kPolicyValuesEnd};
}

void RestorePolicyLoginAndValues(void* settings, const std::vector<uint8_t>& kept) {
  if (!settings || kept.size() != kPolicyValuesEnd - kPolicyLoginFirst) return;
  std::memcpy(static_cast<uint8_t*>(settings) + kPolicyLoginFirst, kept.data(), kept.size());
}

}  // namespace settingsmodel
