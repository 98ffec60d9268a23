#include "ZpdlDialogSettings.h"

#include <cstring>

#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SealedSecret.h"
#include "printerdata/SetupDataLayout.h"

namespace zpdldlg {

namespace {

constexpr size_t kKeyFieldBytes = sizeof(decltype(SetupField::JobKey)::type);
static_assert(kKeyFieldBytes == kKeyMaxBytes);

uint16_t WithBit(uint16_t word, uint16_t mask, bool on) {
  return static_cast<uint16_t>(on ? word | mask : word & ~mask);
}

}  // namespace

bool ModelHasSmartDuplex(const ModelCapabilityRecord* model) {
  const uint32_t flags = modelrec::Value(model, modelrec::Model::FlagsA);
  return (flags & (modelrec::ModelBit::DuplexOption | modelrec::ModelBit::DuplexBuiltIn)) != 0;
}

ZpdlChoices LoadChoices(SetupData* setup, const ModelCapabilityRecord* model) {
  ZpdlChoices c;
  if (!setup || !model) return c;
  const uint16_t options = ReadField(setup, SetupField::ZpdlOptions);
  c.passThrough = (options & ZpdlOption::ZpdlOutput) != 0;
  c.encode = (options & ZpdlOption::JobEncryption) != 0;
  c.encodeOffered = (modelrec::Value(model, modelrec::Model::FlagsE) & modelrec::ModelBit::ZpdlJobEncoding) != 0;
  c.smartDuplex = ReadBit(setup, SetupFlag::ZpdlSmartDuplex);
  if (!ModelHasSmartDuplex(model)) {
    c.smartDuplexBox = SmartDuplexBox::kHidden;
  } else if (!ReadBit(setup, SetupFlag::DeviceFlag)) {
    c.smartDuplexBox = SmartDuplexBox::kDisabled;
    c.smartDuplex = false;
    WriteField(setup, SetupField::Flags, ReadField(setup, SetupField::Flags) & ~SetupFlag::ZpdlSmartDuplex.mask);
  } else {
    c.smartDuplexBox = SmartDuplexBox::kEnabled;
  }
  return c;
}

std::vector<uint16_t> PassThroughWarnings(uint32_t pagesPerSheet, bool spoolViewPort) {
  std::vector<uint16_t> warnings;
  if (pagesPerSheet != 1) warnings.push_back(kPagesPerSheetWarning);
  if (spoolViewPort) warnings.push_back(kSpoolViewPortWarning);
  return warnings;
}

void StoreChoices(SetupData* setup, const ZpdlChoices& choices) {
  if (!setup) return;
  uint16_t options = ReadField(setup, SetupField::ZpdlOptions);
  options = WithBit(options, ZpdlOption::ZpdlOutput.mask, choices.passThrough);
  options = WithBit(options, ZpdlOption::JobEncryption.mask, choices.encode);
  WriteField(setup, SetupField::ZpdlOptions, options);
  const uint32_t flags = ReadField(setup, SetupField::Flags);
  WriteField(setup, SetupField::Flags,
             choices.smartDuplex ? flags | SetupFlag::ZpdlSmartDuplex.mask : flags & ~SetupFlag::ZpdlSmartDuplex.mask);
  if (!choices.encode) sealedsecret::Wipe(FieldBytes(setup, SetupField::JobKey), kKeyFieldBytes);
}

uint16_t KeyWarning(KeyVerdict verdict) {
  switch (verdict) {
    case KeyVerdict::kBadLength: return kKeyLengthWarning;
    case KeyVerdict::kMismatch: return kKeyMismatchWarning;
    case KeyVerdict::kAccepted: break;
  }
  return 0;
}

KeyVerdict CheckKey(std::string_view key, std::string_view confirmation) {
  if (key.size() < kKeyMinBytes || key.size() > kKeyMaxBytes) return KeyVerdict::kBadLength;
  // Every position of the longest accepted key is compared, whatever the lengths.
  unsigned differ = key.size() != confirmation.size() ? 1u : 0u;
  for (size_t i = 0; i < kKeyMaxBytes; ++i) {
    const unsigned a = i < key.size() ? static_cast<unsigned char>(key[i]) : 0u;
    const unsigned b = i < confirmation.size() ? static_cast<unsigned char>(confirmation[i]) : 0u;
    differ |= a ^ b;
  }
  return differ == 0 ? KeyVerdict::kAccepted : KeyVerdict::kMismatch;
}

bool StoreKey(SetupData* setup, std::string_view key) {
  if (!setup || key.size() < kKeyMinBytes || key.size() > kKeyMaxBytes) return false;
  uint8_t* field = FieldBytes(setup, SetupField::JobKey);
  sealedsecret::Wipe(field, kKeyFieldBytes);
  std::memcpy(field, key.data(), key.size());
  return true;
}

bool HasStoredKey(const SetupData* setup) { return setup && FieldBytes(setup, SetupField::JobKey)[0] != 0; }

}  // namespace zpdldlg
