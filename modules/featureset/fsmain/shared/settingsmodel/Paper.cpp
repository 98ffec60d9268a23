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
void SetPaperListOption(void* settings, bool on) {
  if (settings) PutFlag(settings, SettingsBit::PaperListOption, on);
}
void SetPrintSizeGeometry(void* settings, const void* geometry) {
  if (settings && geometry) std::memcpy(FieldBytes(settings, kPrintGeometry), geometry, sizeof(decltype(kPrintGeometry)::type));
}
void SetPageSizeGeometry(void* settings, const void* geometry) {
  if (settings && geometry) std::memcpy(FieldBytes(settings, kPageGeometry), geometry, sizeof(decltype(kPageGeometry)::type));
}

}  // namespace settingsmodel
