/*
 * Edits the colour adjustment part of the settings record: method and hue target packed in one
 * flags field, sample kind, hue, adjustment values and preset. The setters store what they are
 * given without testing ranges; RepairAdjustment does that afterwards. SaveAdjustment and
 * RestoreAdjustment carry the whole group out of the record and back.
 */
#include "fsmain/SettingsModelColourAdjustment.h"

#include <cstring>

#include "printerdata/RecordField.h"

namespace settingsmodel {
namespace {

namespace SB = SettingsBit;

constexpr auto kFlagsField = SETTINGS_FIELD(ColorAdjFlags);
constexpr auto kSampleField = SETTINGS_FIELD(ColorAdjListId);
constexpr auto kHueField = SETTINGS_FIELD(ColorAdjHue);
constexpr auto kValuesField = SETTINGS_FIELD(ColorAdjValues);
constexpr auto kPresetField = SETTINGS_FIELD(ColorAdj);
// The memcpy and memset calls below size the array as kAdjustmentValues floats; a record layout
// that differs stops the build here.
static_assert(sizeof(decltype(kValuesField)::type) == sizeof(float) * kAdjustmentValues);

// The shift binds tighter than the bitwise or, so only the hue target mask is moved.
constexpr uint32_t kMethodAndDetail = SB::ColourAdjMethodMask | SB::ColourAdjHueTargetMask << SB::ColourAdjHueTargetShift;
constexpr uint32_t kFirstMethod = SB::ColourAdjustColourBalance;
constexpr uint32_t kFirstSampleKind = 2;
constexpr uint32_t kSampleKindLast = 65535;
constexpr int32_t kPresetLast = 3;
constexpr double kHueLimit = 180, kValueLimit = 10;

// Has no null check of its own; callers test the record first.
void PutFlags(void* settings, uint32_t value, uint32_t mask) {
  WriteField(settings, kFlagsField, (ReadField(settings, kFlagsField) & ~mask) | (value & mask));
}

// Not a number is in no range.
bool Within(double v, double limit) { return v >= -limit && v <= limit; }

}  // namespace

void ChooseAdjustmentPreset(void* settings, int32_t preset) {
  if (settings) WriteField(settings, kPresetField, preset);
}

// A preset of 0 is raised to 1 along with the method, while any other preset is kept.
// SetAdjustmentMethod changes the method alone.
void TicketAdjustmentMethod(void* settings, uint32_t method) {
  if (!settings) return;
  if (ReadField(settings, kPresetField) == 0) WriteField(settings, kPresetField, 1);
  PutFlags(settings, method, SB::ColourAdjMethodMask);
}

void SetAdjustmentMethod(void* settings, uint32_t method) {
  if (settings) PutFlags(settings, method, SB::ColourAdjMethodMask);
}

// Method and hue target change in one masked write that keeps the other flag bits. The preset is
// not touched, so a caller that wants another one sets it separately.
void ApplyAdjustment(void* settings, uint32_t method, uint32_t hueDetail, uint32_t sampleKind, int32_t hueDegrees,
                     const float (&values)[kAdjustmentValues]) {
  if (!settings) return;
  PutFlags(settings, (method & SB::ColourAdjMethodMask) | (hueDetail & SB::ColourAdjHueTargetMask) << SB::ColourAdjHueTargetShift,
           kMethodAndDetail);
  WriteField(settings, kSampleField, sampleKind);
  WriteField(settings, kHueField, static_cast<float>(hueDegrees));
  std::memcpy(FieldBytes(settings, kValuesField), values, sizeof values);
}

void SetAdjustmentHue(void* settings, float degrees) {
  if (settings) WriteField(settings, kHueField, degrees);
}

// The values field is described as an array, so a float descriptor at the same offset is built to
// reach one element.
void SetAdjustmentValue(void* settings, size_t index, float value) {
  if (settings && index < kAdjustmentValues) WriteField(settings, FieldElement(TypedField<float>{kValuesField.offset}, index), value);
}

// The method, sample kind and preset stay as they were.
void ClearAdjustmentValues(void* settings) {
  if (!settings) return;
  WriteField(settings, kHueField, 0.0f);
  std::memset(FieldBytes(settings, kValuesField), 0, sizeof(float) * kAdjustmentValues);
}

// Copies only the preset and sample kind; the method, hue and values remain the record's own.
void TakeAdjustmentChoice(void* settings, const void* from) {
  if (!settings || !from) return;
  WriteField(settings, kPresetField, ReadField(from, kPresetField));
  WriteField(settings, kSampleField, ReadField(from, kSampleField));
}

// A null record gives a default-constructed state, which RestoreAdjustment would write like any
// other.
AdjustmentState SaveAdjustment(const void* settings) {
  AdjustmentState state;
  if (!settings) return state;
  state.flags = ReadField(settings, kFlagsField);
  state.sampleKind = ReadField(settings, kSampleField);
  state.hue = ReadField(settings, kHueField);
  std::memcpy(state.values, FieldBytes(settings, kValuesField), sizeof state.values);
  state.preset = ReadField(settings, kPresetField);
  return state;
}

void RestoreAdjustment(void* settings, const AdjustmentState& state) {
  if (!settings) return;
  WriteField(settings, kFlagsField, state.flags);
  WriteField(settings, kSampleField, state.sampleKind);
  WriteField(settings, kHueField, state.hue);
  std::memcpy(FieldBytes(settings, kValuesField), state.values, sizeof state.values);
  WriteField(settings, kPresetField, state.preset);
}

// Replaces the whole flags field, so the hue target is cleared too, but hue, values and preset are
// kept.
void ResetAdjustment(void* settings) {
  if (!settings) return;
  WriteField(settings, kFlagsField, kFirstMethod);
  WriteField(settings, kSampleField, kFirstSampleKind);
}

// A sample kind above 65535 is set to 0 and still answers false, before anything else is checked.
// A hue beyond 180 or a value beyond 10 either way answers false and is left unchanged.
bool RepairAdjustment(void* settings) {
  if (!settings) return false;
  if (ReadField(settings, kSampleField) > kSampleKindLast) {
    WriteField(settings, kSampleField, 0u);
    return false;
  }
  if (!Within(ReadField(settings, kHueField), kHueLimit)) return false;
  for (size_t i = 0; i < kAdjustmentValues; ++i)
    if (!Within(ReadField(settings, FieldElement(TypedField<float>{kValuesField.offset}, i)), kValueLimit)) return false;
  // Reached only when everything before is in range. A bad preset does not fail the check: 4
  // becomes 0 and the answer is still true.
  const int32_t preset = ReadField(settings, kPresetField);
  if (preset < 0 || preset > kPresetLast) WriteField(settings, kPresetField, 0);
  return true;
}

}  // namespace settingsmodel
