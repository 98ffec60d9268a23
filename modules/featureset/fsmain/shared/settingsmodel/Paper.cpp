#include "fsmain/SettingsModelPaper.h"

#include <algorithm>
#include <cstring>

#include "printerdata/RecordField.h"

namespace settingsmodel {
namespace {

constexpr auto kPaperSize = SETTINGS_FIELD(PaperSizeIndex);
constexpr auto kPrintSize = SETTINGS_FIELD(PrintSizeIndex);
constexpr auto kPrintSizeFlags = SETTINGS_FIELD(PrintSizeFlags);
constexpr auto kZoom = SETTINGS_FIELD(ZoomPercent);
constexpr auto kScaling = SETTINGS_FIELD(ScalingPercent);
constexpr auto kMediaType = SETTINGS_FIELD(MediaTypeIndex);
constexpr auto kInputBin = SETTINGS_FIELD(InputBinIndex);
constexpr auto kUniversalCode = SETTINGS_FIELD(UniversalPaperCode);
constexpr auto kLongPaper = SETTINGS_FIELD(LongPaperFlag);
constexpr auto kPrintGeometry = SETTINGS_FIELD(PaperMetrics);
constexpr auto kPageGeometry = SETTINGS_FIELD(PaperMetricsCopy);
constexpr uint32_t kPercentBits = (SettingsBit::PrintSizePercentMask << SettingsBit::PrintSizeXShift) |
                                  (SettingsBit::PrintSizePercentMask << SettingsBit::PrintSizeYShift);
// The least a percentage may be, and the most the scaling may be.
constexpr uint16_t kLeastPercent = 20;
constexpr uint16_t kMostScaling = 500;
constexpr uint16_t kFullSize = 100;
// The shortest long paper, in thousandths of an inch (18.51 in).
constexpr uint32_t kLongPaperLength = 18510;

constexpr size_t kCustomEntries = 2;
// Letter and A4 in thousandths of an inch.
constexpr uint32_t kLetterWidth = 8500, kLetterLength = 11000;
constexpr uint32_t kA4Width = 8268, kA4Length = 11694;

TypedField<uint32_t> CustomWidth(bool wide, size_t i) {
  return wide ? CUSTOM_PAPER_WIDE_FIELD(i, width) : CUSTOM_PAPER_FIELD(i, width);
}
TypedField<uint32_t> CustomLength(bool wide, size_t i) {
  return wide ? CUSTOM_PAPER_WIDE_FIELD(i, length) : CUSTOM_PAPER_FIELD(i, length);
}
TypedField<uint16_t> CustomNumber(bool wide, size_t i) {
  return wide ? CUSTOM_PAPER_WIDE_FIELD(i, number) : CUSTOM_PAPER_FIELD(i, number);
}
TypedField<uint32_t> CustomFlags(bool wide, size_t i) {
  return wide ? CUSTOM_PAPER_WIDE_FIELD(i, flags) : CUSTOM_PAPER_FIELD(i, flags);
}
// The name field's first byte and its size.
uint8_t* CustomName(void* settings, bool wide, size_t i, size_t* size) {
  *size = wide ? sizeof(CustomPaperEntryW::name) : sizeof(CustomPaperEntry::name);
  return wide ? FieldBytes(settings, CUSTOM_PAPER_WIDE_FIELD(i, name)) : FieldBytes(settings, CUSTOM_PAPER_FIELD(i, name));
}
bool IsEntry(const void* settings, size_t entry) { return settings && entry < kCustomEntries; }

void PutFlag(void* settings, FieldBit<uint32_t> bit, bool on) {
  const uint32_t word = ReadField(settings, bit.field);
  WriteField(settings, bit.field, on ? (word | bit.mask) : (word & ~bit.mask));
}

}  // namespace

uint16_t PaperSize(const void* settings) { return settings ? ReadField(settings, kPaperSize) : 0; }
uint16_t PrintSize(const void* settings) { return settings ? ReadField(settings, kPrintSize) : 0; }
bool PrintSizeFollowsPaper(const void* settings) {
  return settings && ReadBit(settings, SettingsBit::PrintSizeIsPaper);
}
bool LongPaper(const void* settings) { return settings && ReadField(settings, kLongPaper) != 0; }

void SetPaperSize(void* settings, uint16_t index) {
  if (settings) WriteField(settings, kPaperSize, index);
}
void SetPrintSize(void* settings, uint16_t index) {
  if (settings) WriteField(settings, kPrintSize, index);
}
void ChoosePaper(void* settings, uint16_t index) {
  SetPaperSize(settings, index);
  SetPrintSize(settings, index);
}
void SetPrintSizeFollowsPaper(void* settings, bool follows) {
  if (settings) PutFlag(settings, SettingsBit::PrintSizeIsPaper, follows);
}
void PrintSizeToPaper(void* settings) {
  if (!settings) return;
  SetPrintSizeFollowsPaper(settings, true);
  SetPrintSize(settings, PaperSize(settings));
}
void ChoosePaperFollowed(void* settings, uint16_t index) {
  ChoosePaper(settings, index);
  SetPrintSizeFollowsPaper(settings, true);
}
void MarkPrintSizeFollows(void* settings) {
  SetPrintSizeFollowsPaper(settings, PaperSize(settings) == PrintSize(settings));
}
void TakeDevModePaperSize(void* settings, bool keepDocumentSize, int customForm, uint16_t papers) {
  if (!settings) return;
  if (!keepDocumentSize) {
    if (PrintSizeFollowsPaper(settings)) SetPaperSize(settings, PrintSize(settings));
    else if (customForm >= 0) SetPaperSize(settings, static_cast<uint16_t>(papers + customForm));
  }
  SetPrintSizeFollowsPaper(settings,
                           PaperSize(settings) == PrintSize(settings) && !ReadBit(settings, SettingsBit::Centred));
}
void SetPrintSizeFlags(void* settings, uint32_t value, uint32_t mask) {
  if (settings) WriteField(settings, kPrintSizeFlags, (ReadField(settings, kPrintSizeFlags) & ~mask) | (value & mask));
}
void SetPrintSizeBit6(void* settings, bool on) {
  if (settings) PutFlag(settings, SettingsBit::PrintSizeBit6, on);
}
void SetFitPercents(void* settings, uint32_t horizontal, uint32_t vertical) {
  SetPrintSizeFlags(settings,
                    ((horizontal & SettingsBit::PrintSizePercentMask) << SettingsBit::PrintSizeXShift) |
                        ((vertical & SettingsBit::PrintSizePercentMask) << SettingsBit::PrintSizeYShift),
                    kPercentBits);
}
void SetZoomPercent(void* settings, uint16_t percent) {
  if (settings) WriteField(settings, kZoom, percent);
}
void SetScalingPercent(void* settings, uint16_t percent) {
  if (settings) WriteField(settings, kScaling, percent);
}
void ResetScaling(void* settings) {
  SetPrintSizeBit6(settings, false);
  SetZoomPercent(settings, kFullSize);
  SetScalingPercent(settings, kFullSize);
}
void CopyPrintSizeAndScaling(void* settings, const void* from) {
  if (!settings || !from) return;
  WriteField(settings, kPrintSize, ReadField(from, kPrintSize));
  WriteField(settings, kPrintSizeFlags, ReadField(from, kPrintSizeFlags));
  WriteField(settings, kZoom, ReadField(from, kZoom));
  WriteField(settings, kScaling, ReadField(from, kScaling));
  for (auto factor : {SETTINGS_FIELD(ScalingFactor), SETTINGS_FIELD(Float516), SETTINGS_FIELD(Float520)})
    WriteField(settings, factor, ReadField(from, factor));
}
void RepairScaling(void* settings) {
  if (!settings) return;
  SetScalingPercent(settings, std::clamp(ReadField(settings, kScaling), kLeastPercent, kMostScaling));
  SetZoomPercent(settings, std::max(ReadField(settings, kZoom), kLeastPercent));
  for (uint32_t shift : {SettingsBit::PrintSizeXShift, SettingsBit::PrintSizeYShift})
    if (((ReadField(settings, kPrintSizeFlags) >> shift) & SettingsBit::PrintSizePercentMask) < kLeastPercent)
      SetPrintSizeFlags(settings, uint32_t{kLeastPercent} << shift, SettingsBit::PrintSizePercentMask << shift);
}
void SetMediaType(void* settings, uint16_t index) {
  if (settings) WriteField(settings, kMediaType, index);
}
void SetInputBin(void* settings, uint16_t index) {
  if (settings) WriteField(settings, kInputBin, index);
}
void SetUniversalPaperCode(void* settings, uint16_t code) {
  if (settings) WriteField(settings, kUniversalCode, code);
}
void SetLongPaper(void* settings, bool on) {
  if (settings) WriteField(settings, kLongPaper, static_cast<uint8_t>(on ? 1 : 0));
}
bool MarkLongPaper(void* settings, uint16_t papers) {
  if (!settings) return false;
  const bool longPaper = PrintSize(settings) >= papers && ReadField(settings, CustomLength(false, 1)) >= kLongPaperLength;
  SetLongPaper(settings, longPaper);
  return longPaper;
}
void PrintOnOtherPaper(void* settings, uint16_t index) {
  SetPrintSize(settings, index);
  SetPrintSizeFollowsPaper(settings, false);
}
void SetPaperListOption(void* settings, bool on) {
  if (settings) PutFlag(settings, SettingsBit::PaperListOption, on);
}
void SetPrintSizeGeometry(void* settings, const void* geometry) {
  if (settings && geometry) std::memcpy(FieldBytes(settings, kPrintGeometry), geometry, sizeof(decltype(kPrintGeometry)::type));
}
void SetPageSizeGeometry(void* settings, const void* geometry) {
  if (settings && geometry) std::memcpy(FieldBytes(settings, kPageGeometry), geometry, sizeof(decltype(kPageGeometry)::type));
}

void SetCustomPaperWidth(void* settings, bool wide, size_t entry, uint32_t width) {
  if (IsEntry(settings, entry)) WriteField(settings, CustomWidth(wide, entry), width);
}
void SetCustomPaperLength(void* settings, bool wide, size_t entry, uint32_t length) {
  if (IsEntry(settings, entry)) WriteField(settings, CustomLength(wide, entry), length);
}
void SetCustomPaperSize(void* settings, bool wide, size_t entry, uint32_t width, uint32_t length) {
  SetCustomPaperWidth(settings, wide, entry, width);
  SetCustomPaperLength(settings, wide, entry, length);
}
void SetCustomPaperNumber(void* settings, bool wide, size_t entry, uint16_t number) {
  if (IsEntry(settings, entry)) WriteField(settings, CustomNumber(wide, entry), number);
}
void SetCustomPaperFlags(void* settings, bool wide, size_t entry, uint32_t value, uint32_t mask) {
  if (!IsEntry(settings, entry)) return;
  const auto field = CustomFlags(wide, entry);
  WriteField(settings, field, (ReadField(settings, field) & ~mask) | (value & mask));
}
void SetCustomPaperUnits(void* settings, bool wide, size_t entry, uint32_t units) {
  SetCustomPaperFlags(settings, wide, entry, units, SettingsBit::CustomPaperUnitsMask);
}
void SetCustomPaperName(void* settings, bool wide, size_t entry, const void* name, size_t bytes) {
  if (!IsEntry(settings, entry)) return;
  size_t size = 0;
  uint8_t* field = CustomName(settings, wide, entry, &size);
  std::memset(field, 0, size);
  if (name) std::memcpy(field, name, std::min(bytes, size));
}
void MarkCustomPaperList(void* settings, bool wide, bool exists) {
  SetCustomPaperFlags(settings, wide, 0, exists ? SettingsBit::CustomPaperListExists : 0,
                      SettingsBit::CustomPaperListExists);
}
void TakeCustomPaper(void* settings, bool wide, size_t entry, uint32_t width, uint32_t length, uint16_t number,
                     uint32_t units, const void* name, size_t nameBytes) {
  if (!IsEntry(settings, entry)) return;
  SetCustomPaperSize(settings, wide, entry, width, length);
  SetCustomPaperNumber(settings, wide, entry, number);
  SetCustomPaperUnits(settings, wide, entry, units);
  SetCustomPaperName(settings, wide, entry, name, nameBytes);
}
void DefaultCustomPapers(void* settings, uint32_t units) {
  const bool metric = units == SettingsBit::CustomPaperUnitMillimetre;
  for (size_t i = 0; i < kCustomEntries; ++i) {
    SetCustomPaperSize(settings, false, i, metric ? kA4Width : kLetterWidth, metric ? kA4Length : kLetterLength);
    SetCustomPaperFlags(settings, false, i, units, ~0u);
  }
}
void RepairCustomPapers(void* settings, int papers, uint32_t units) {
  if (!settings) return;
  for (size_t i = 0; i < kCustomEntries; ++i) {
    size_t size = 0;
    CustomName(settings, false, i, &size)[size - 1] = 0;
    if (static_cast<int>(ReadField(settings, CustomNumber(false, i))) > static_cast<int>(PaperSize(settings)) - papers)
      SetCustomPaperNumber(settings, false, i, 0);
    const uint32_t now = ReadField(settings, CustomFlags(false, i)) & SettingsBit::CustomPaperUnitsMask;
    if (now != SettingsBit::CustomPaperUnitInch && now != SettingsBit::CustomPaperUnitMillimetre)
      SetCustomPaperUnits(settings, false, i, units);
  }
}

}  // namespace settingsmodel
