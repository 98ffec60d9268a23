// The settings model's colour adjustment operations: what each reads and what each writes, on
// settings records made by hand.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <limits>

#include "fsmain/SettingsModelColourAdjustment.h"

namespace {

namespace sm = settingsmodel;
using namespace SettingsBit;

// A NaN compares false with both ends of a range and is unequal even to itself, so the range cases
// use it to show that it is refused, and the restore test compares bytes.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The five fields, ColorAdjFlags to the end of ColorAdj.
constexpr size_t kFirst = offsetof(DriverSettingsFields, ColorAdjFlags);
// kFirst and kEnd bound a half-open byte range, which holds just as long as ColorAdjFlags stays
// the first of the five fields and ColorAdj the last, four bytes long.
constexpr size_t kEnd = offsetof(DriverSettingsFields, ColorAdj) + sizeof(int32_t);

// The bytes of the record outside the five fields are untouched.
void ExpectOnlyAdjustmentWritten(const DriverSettingsFields& before, const DriverSettingsFields& after) {
  const auto* b = reinterpret_cast<const uint8_t*>(&before);
  const auto* a = reinterpret_cast<const uint8_t*>(&after);
  EXPECT_EQ(std::memcmp(b, a, kFirst), 0);
  // The tail runs from kEnd to the record's end, so the two comparisons skip the five fields
  // altogether: a wrong write among them is not reported here, and the tests check those fields
  // themselves.
  EXPECT_EQ(std::memcmp(b + kEnd, a + kEnd, sizeof before - kEnd), 0);
}

// A non-zero fill makes a stray zero written to a neighbouring field show up; on a zeroed record
// it would go unnoticed.
DriverSettingsFields Filled(uint8_t byte) {
  DriverSettingsFields s;
  std::memset(&s, byte, sizeof s);
  return s;
}

TEST(SettingsModelColourAdjustment, ATicketMethodChoosesTheFirstPresetOnlyWhereNoneWas) {
  struct {
    int32_t preset;
    uint32_t method;
    int32_t presetAfter;
  } cases[] = {{0, 1, 1}, {0, 3, 1}, {2, 3, 2}, {3, 1, 3}};
  for (const auto& c : cases) {
    DriverSettingsFields s = Filled(0x5A);
    s.ColorAdj = c.preset;
    // The old method is 2 and every bit above it is set. Method 1 must then give 0xFFFFFFFD:
    // merely or-ing it in would leave 3 in the low bits, and writing the whole word would lose the
    // rest.
    s.ColorAdjFlags = 0xFFFFFFFCu | 2;
    const DriverSettingsFields before = s;
    sm::TicketAdjustmentMethod(&s, c.method);
    EXPECT_EQ(s.ColorAdj, c.presetAfter) << c.preset;
    EXPECT_EQ(s.ColorAdjFlags, 0xFFFFFFFCu | c.method) << "the detail and the other bits stay";
    ExpectOnlyAdjustmentWritten(before, s);
  }

  // The dialogs' method leaves the preset as it is.
  DriverSettingsFields s{};
  s.ColorAdjFlags = 0x10u | 1;
  sm::SetAdjustmentMethod(&s, 3);
  EXPECT_EQ(s.ColorAdjFlags, 0x10u | 3);
  EXPECT_EQ(s.ColorAdj, 0);
  sm::SetAdjustmentMethod(&s, 0x6);  // only bits 0-1 are the method's
  EXPECT_EQ(s.ColorAdjFlags, 0x10u | 2);
}

TEST(SettingsModelColourAdjustment, APresetIsCopiedInBitForBitWithItsMethodAndDetailMasked) {
  float values[sm::kAdjustmentValues];
  for (size_t i = 0; i < sm::kAdjustmentValues; ++i) values[i] = static_cast<float>(i) - 5.5f;
  uint32_t signalling = 0x7F800001u;  // a NaN's payload survives the copy
  std::memcpy(&values[ColourAdjustContrast], &signalling, sizeof signalling);

  DriverSettingsFields s = Filled(0xA5);
  s.ColorAdjFlags = 0xFFFFFFFFu;
  const DriverSettingsFields before = s;
  // Method and detail each carry one bit too many. 1 | 0x4 is 5, whose low two bits give 1; 5 |
  // 0x8 is 13, whose low three give 5. Unmasked, the method's extra bit would run into the detail
  // and the detail's into the bits above.
  sm::ApplyAdjustment(&s, 1 | 0x4, 5 | 0x8, 2, -90, values);
  EXPECT_EQ(s.ColorAdjFlags, ~0x1Fu | 1 | 5u << ColourAdjustDetailShift);
  EXPECT_EQ(s.ColorAdjListId, 2u);
  EXPECT_EQ(s.ColorAdjHue, -90.0f);
  EXPECT_EQ(std::memcmp(s.ColorAdjValues, values, sizeof values), 0);
  ExpectOnlyAdjustmentWritten(before, s);
  EXPECT_EQ(s.ColorAdj, before.ColorAdj) << "the preset's id is the caller's";
}

TEST(SettingsModelColourAdjustment, OneValueTheHueAndTheClearWriteOnlyTheirOwn) {
  DriverSettingsFields s = Filled(0x11);
  const DriverSettingsFields before = s;
  // This is slot 11, the last one, so the comparison of the first 11 floats covers all the others.
  sm::SetAdjustmentValue(&s, ColourAdjustChannelsFirst + 2, 4.5f);
  EXPECT_EQ(s.ColorAdjValues[11], 4.5f);
  EXPECT_EQ(std::memcmp(s.ColorAdjValues, before.ColorAdjValues, 11 * sizeof(float)), 0);
  sm::SetAdjustmentValue(&s, sm::kAdjustmentValues, 1.0f);  // past the last: nothing
  // ColorAdj lies straight after the values, where an unchecked index one past the last would
  // write.
  EXPECT_EQ(s.ColorAdj, before.ColorAdj);
  sm::SetAdjustmentHue(&s, 45.0f);
  EXPECT_EQ(s.ColorAdjHue, 45.0f);
  ExpectOnlyAdjustmentWritten(before, s);

  sm::ClearAdjustmentValues(&s);
  EXPECT_EQ(s.ColorAdjHue, 0.0f);
  for (size_t i = 0; i < sm::kAdjustmentValues; ++i) EXPECT_EQ(s.ColorAdjValues[i], 0.0f) << i;
  EXPECT_EQ(s.ColorAdjFlags, before.ColorAdjFlags);
  EXPECT_EQ(s.ColorAdjListId, before.ColorAdjListId);
  EXPECT_EQ(s.ColorAdj, before.ColorAdj);
}

TEST(SettingsModelColourAdjustment, TheChoiceIsTakenAndTheStateRestoredWhole) {
  DriverSettingsFields defaults = Filled(0);
  defaults.ColorAdj = 3;
  defaults.ColorAdjListId = 1;
  defaults.ColorAdjHue = 12.0f;
  DriverSettingsFields s = Filled(0x22);
  const DriverSettingsFields before = s;
  sm::TakeAdjustmentChoice(&s, &defaults);
  EXPECT_EQ(s.ColorAdj, 3);
  EXPECT_EQ(s.ColorAdjListId, 1u);
  EXPECT_EQ(s.ColorAdjHue, before.ColorAdjHue) << "only the preset and the sample kind";
  EXPECT_EQ(s.ColorAdjFlags, before.ColorAdjFlags);
  // Without defaults the choice taken by the call before stays: preset 3 is neither cleared nor
  // replaced.
  sm::TakeAdjustmentChoice(&s, nullptr);
  EXPECT_EQ(s.ColorAdj, 3);

  // Saved, changed and restored: the five fields' bytes come back, a NaN's too.
  DriverSettingsFields r = Filled(0x33);
  r.ColorAdjValues[4] = kNaN;
  const DriverSettingsFields opened = r;
  const sm::AdjustmentState saved = sm::SaveAdjustment(&r);
  // Zeroing the whole range means every byte must come from the saved state; comparing the full
  // record afterwards also proves that the restore wrote nothing beyond the range.
  std::memset(reinterpret_cast<uint8_t*>(&r) + kFirst, 0, kEnd - kFirst);
  sm::RestoreAdjustment(&r, saved);
  EXPECT_EQ(std::memcmp(&r, &opened, sizeof r), 0);

  const sm::AdjustmentState none = sm::SaveAdjustment(nullptr);
  EXPECT_EQ(none.flags, 0u);
  EXPECT_EQ(none.preset, 0);
}

TEST(SettingsModelColourAdjustment, TheFirstAdjustmentIsTheColourBalanceWithTheSecondSample) {
  DriverSettingsFields s = Filled(0x44);
  const DriverSettingsFields before = s;
  sm::ResetAdjustment(&s);
  // The whole word is replaced: 0x44444444 becomes 1, where SetAdjustmentMethod would have kept
  // all but the low two bits.
  EXPECT_EQ(s.ColorAdjFlags, 1u);
  EXPECT_EQ(s.ColorAdjListId, 2u);
  const size_t hue = offsetof(DriverSettingsFields, ColorAdjHue);
  EXPECT_EQ(std::memcmp(&s.ColorAdjHue, &before.ColorAdjHue, kEnd - hue), 0) << "the hue, the values and the preset stay";
  ExpectOnlyAdjustmentWritten(before, s);
}

// The order shapes the result: the sample is repaired first and the preset last, after the hue and
// the values have passed. A sample of 65536 becomes 0 and ends the check, so preset 9 stays; it
// also survives a hue of 180.5. The limits themselves pass: 65535 for the sample, 180 either way
// for the hue, 10 either way for a value.
TEST(SettingsModelColourAdjustment, TheCheckRepairsTheSampleAndThePresetAndRefusesValuesOutOfRange) {
  struct {
    uint32_t sample;
    float hue;
    size_t index;  // the value set to value (12: none)
    float value;
    int32_t preset;
    bool ok;
    uint32_t sampleAfter;
    int32_t presetAfter;
  } cases[] = {
      {2, 0, 12, 0, 3, true, 2, 3},
      {65535, 180, 0, -10, 0, true, 65535, 0},
      {0, -180, 11, 10, 4, true, 0, 0},       // a preset above 3 becomes 0
      {0, 0, 12, 0, -1, true, 0, 0},          // and one below 0
      {65536, 0, 12, 0, 9, false, 0, 9},      // the sample repaired, nothing after it
      {1, 180.5f, 12, 0, 9, false, 1, 9},
      {1, kNaN, 12, 0, 9, false, 1, 9},
      {1, 0, 7, 10.01f, 9, false, 1, 9},
      {1, 0, 11, -10.5f, 9, false, 1, 9},
      {1, 0, 3, kNaN, 9, false, 1, 9},
  };
  for (const auto& c : cases) {
    DriverSettingsFields s{};
    s.ColorAdjListId = c.sample;
    s.ColorAdjHue = c.hue;
    if (c.index < sm::kAdjustmentValues) s.ColorAdjValues[c.index] = c.value;
    s.ColorAdj = c.preset;
    EXPECT_EQ(sm::RepairAdjustment(&s), c.ok) << c.sample << " " << c.hue << " " << c.index << " " << c.value;
    EXPECT_EQ(s.ColorAdjListId, c.sampleAfter) << c.sample;
    EXPECT_EQ(s.ColorAdj, c.presetAfter) << c.preset;
  }
  EXPECT_FALSE(sm::RepairAdjustment(nullptr));
}

// The calls on null have no expectations of their own; the test passes when each of them returns
// without a crash.
TEST(SettingsModelColourAdjustment, ANullRecordIsNotWritten) {
  const float values[sm::kAdjustmentValues] = {};
  sm::ChooseAdjustmentPreset(nullptr, 1);
  sm::TicketAdjustmentMethod(nullptr, 3);
  sm::SetAdjustmentMethod(nullptr, 3);
  sm::ApplyAdjustment(nullptr, 1, 0, 0, 0, values);
  sm::SetAdjustmentHue(nullptr, 1);
  sm::SetAdjustmentValue(nullptr, 0, 1);
  sm::ClearAdjustmentValues(nullptr);
  sm::TakeAdjustmentChoice(nullptr, nullptr);
  sm::RestoreAdjustment(nullptr, sm::AdjustmentState{});
  sm::ResetAdjustment(nullptr);

  DriverSettingsFields s{};
  sm::ChooseAdjustmentPreset(&s, 2);
  EXPECT_EQ(s.ColorAdj, 2);
}

}  // namespace
