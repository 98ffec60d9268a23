// The settings model's colour operations: what each reads and what each writes, on settings
// records made by hand.
#include <gtest/gtest.h>

#include <cstring>

#include "fsmain/SettingsModelColour.h"

namespace {

namespace sm = settingsmodel;
using namespace SettingsBit;

constexpr uint16_t kGrey = ColourOptionGrey.mask, kFour = ColourOptionFourBits.mask, kGloss = ColourOptionGloss.mask,
                   kMono = ColourOptionMono.mask, kMclr2 = ColourOptionMclr2.mask, k11 = ColourOption11.mask,
                   k12 = ColourOption12.mask, k13 = ColourOption13.mask;
constexpr uint32_t kDriver = CorrectionDriver.mask, kOff = CorrectionOff.mask, kInk = CorrectionInkSimulation.mask,
                   kSystem = CorrectionSystem.mask;

TEST(SettingsModelColour, TheModeTakesBitsZeroToTwoAndKeepsTheOthers) {
  DriverSettingsFields s{};
  // Bits 3 to 15 start set, so a write of the whole word would show. Mode 3 replaces mode 1 in the
  // low three bits, and the colour mode that follows is 0, which leaves just 0xFFF8.
  s.ColorMode = 0xFFF8 | 1;
  sm::SetColourMode(&s, sm::kColourModeCustom);
  EXPECT_EQ(s.ColorMode, 0xFFF8 | 3);
  EXPECT_EQ(sm::ColourMode(&s), 3);
  sm::SetColourMode(&s, sm::kColourModeColour);
  EXPECT_EQ(s.ColorMode, 0xFFF8);

  // Bit 2 set is no mode: bits 0-2 go, the others stay; an accepted mode is left alone.
  s.ColorMode = 0x8000 | 6;
  sm::ClearInvalidColourMode(&s);
  EXPECT_EQ(s.ColorMode, 0x8000);
  s.ColorMode = 0x8000 | 3;
  sm::ClearInvalidColourMode(&s);
  EXPECT_EQ(s.ColorMode, 0x8000 | 3);

  EXPECT_EQ(sm::ColourMode(nullptr), 0);
  sm::SetColourMode(nullptr, 2);  // nothing to write
}

TEST(SettingsModelColour, TheOptionsGoWithTheirCompanionBits) {
  struct {
    void (*choose)(void*, bool);
    uint16_t bits;
  } cases[] = {{sm::ChooseGreyOption, static_cast<uint16_t>(kGrey | k11)},
               {sm::ChooseFourBits, static_cast<uint16_t>(kFour | k12)},
               {sm::ChooseGloss, static_cast<uint16_t>(kGloss | k13)}};
  for (const auto& c : cases) {
    DriverSettingsFields s{};
    s.ColorFlags = kMono;
    c.choose(&s, true);
    EXPECT_EQ(s.ColorFlags, kMono | c.bits);
    c.choose(&s, false);
    EXPECT_EQ(s.ColorFlags, kMono);
    // Starting from all bits set proves that switching off clears the pair and nothing else; with
    // just Mono set beside the pair, a wider clear could go unseen.
    s.ColorFlags = 0xFFFF;
    c.choose(&s, false);
    EXPECT_EQ(s.ColorFlags, 0xFFFF & ~c.bits);
  }

  DriverSettingsFields s{};
  sm::SetColourOption(&s, ColourOptionMclr2, true);
  EXPECT_EQ(s.ColorFlags, kMclr2);
  sm::SetColourOption(&s, DuplexOn, true);  // not a colour option: nothing changes
  EXPECT_EQ(s.DuplexFlags, 0);
  // The last argument is the mask: bits 11 to 15 are taken from 0xFFFF, and Mclr2 from the earlier
  // call stays.
  sm::SetColourFlags(&s, 0xFFFF, 0xF800);
  EXPECT_EQ(s.ColorFlags, 0xF800 | kMclr2);

  s.SettingFlags = 1;
  sm::SetPrintGreys(&s, true);
  EXPECT_EQ(s.SettingFlags, 1u | PrintGreys.mask);
  sm::SetPrintGreys(&s, false);
  EXPECT_EQ(s.SettingFlags, 1u);
}

TEST(SettingsModelColour, ForcedMonochromeSetsTheOptionsOfTheColourClass) {
  struct {
    uint32_t colourClass;
    // Says whether bit 12 moves with the four-bit option. In class 4 without it, the four bits go
    // but bit 12 stays; in class 5 with it, both are set.
    bool withOption12;
    uint16_t before, after;
  } cases[] = {
      // Classes 2, 4 and 6: no grey, four bits or gloss; bit 12 with the four bits when asked.
      {2, true, kGrey | kFour | k12 | kGloss | kMclr2, kMclr2 | kMono},
      {4, false, kGrey | kFour | k12 | kGloss, k12 | kMono},
      {6, true, 0, kMono},
      // Class 5: four bits, no grey or gloss.
      {5, true, kGrey | kGloss | kMclr2, kFour | k12 | kMclr2 | kMono},
      {5, false, kGrey, kFour | kMono},
      // The others: no Mclr2, the rest kept.
      {0, true, kGrey | kFour | kMclr2, kGrey | kFour | kMono},
      {3, false, kMclr2 | kGloss, kGloss | kMono},
  };
  for (const auto& c : cases) {
    DriverSettingsFields s{};
    // Bit 4 is a neighbour of the mode: 0x13 must become 0x12. The correction is zero here, so the
    // change that ForceMonochrome makes to a system correction plays no part in these cases.
    s.ColorMode = 0x10 | 3;
    s.ColorFlags = c.before;
    sm::ForceMonochrome(&s, c.colourClass, c.withOption12);
    EXPECT_EQ(s.ColorMode, 0x10 | 2) << c.colourClass;
    EXPECT_EQ(s.ColorFlags, c.after) << c.colourClass << " " << c.withOption12;
  }
}

// The system bit decides: without it the call returns false and writes nothing. With it, the
// driver's bit also replaces the ink and off bits, the preset match is cleared, and a colour-only
// reproduction such as 21 or 100 goes to 0 in classes 4 and 6. Class 5 resets them too, as the
// forced monochrome below shows with 100, but keeps 12.
TEST(SettingsModelColour, ASystemCorrectionBecomesTheDriversWithTheColourOnlyReproductionsReset) {
  struct {
    uint32_t correct;
    uint32_t colourClass;
    uint16_t reproduction;
    bool left;
    uint32_t correctAfter;
    uint16_t reproductionAfter;
  } cases[] = {
      {0x10 | kSystem, 4, 21, true, 0x10 | kDriver, 0},
      {kSystem | kInk | kOff, 6, 100, true, kDriver, 0},
      {kSystem, 5, 12, true, kDriver, 12},  // not a colour-only reproduction
      {kSystem, 3, 21, true, kDriver, 21},  // nor a class that resets it
      {kSystem, 7, 100, true, kDriver, 100},
      {kOff, 4, 21, false, kOff, 21},  // no system correction: nothing changes
  };
  for (const auto& c : cases) {
    DriverSettingsFields s{};
    s.ColorCorrect = c.correct;
    s.ColorCorrectExtra = 0x100 | ColourMatchPreset.mask;
    s.ColorReprod = c.reproduction;
    EXPECT_EQ(sm::LeaveSystemCorrection(&s, c.colourClass), c.left);
    EXPECT_EQ(s.ColorCorrect, c.correctAfter) << c.correct << " " << c.colourClass;
    EXPECT_EQ(s.ColorReprod, c.reproductionAfter) << c.correct << " " << c.colourClass;
    EXPECT_EQ(s.ColorCorrectExtra, c.left ? 0x100u : 0x100u | ColourMatchPreset.mask);
  }

  // Forced monochrome leaves a system correction the same way, and any other as it is.
  DriverSettingsFields s{};
  s.ColorCorrect = kSystem;
  s.ColorReprod = 100;
  sm::ForceMonochrome(&s, 5, true);
  EXPECT_EQ(s.ColorCorrect, kDriver);
  EXPECT_EQ(s.ColorReprod, 0);
  s.ColorCorrect = kInk;
  s.ColorReprod = 100;
  sm::ForceMonochrome(&s, 5, true);
  EXPECT_EQ(s.ColorCorrect, kInk);
  EXPECT_EQ(s.ColorReprod, 100);
}

// Differs from ForceMonochrome in two ways: the correction becomes the driver's even when ink
// simulation or nothing was chosen, and the grey and four-bit options are kept. The reproduction
// follows the same class rule, so 21 goes to 0 in class 4 and stays in class 2.
TEST(SettingsModelColour, TheTicketsMonochromeTakesTheDriversCorrectionWhateverWasChosen) {
  struct {
    uint32_t correct, colourClass;
    uint16_t reproduction, reproductionAfter;
  } cases[] = {{kInk, 4, 21, 0}, {kOff | kSystem, 6, 100, 0}, {0, 5, 13, 13}, {kSystem, 2, 21, 21}};
  for (const auto& c : cases) {
    DriverSettingsFields s{};
    s.ColorMode = 0x20;
    s.ColorFlags = kGrey | kFour;
    s.ColorCorrect = 0x100 | c.correct;
    s.ColorCorrectExtra = MonitorSimulationOn.mask;
    s.ColorReprod = c.reproduction;
    sm::TicketMonochrome(&s, c.colourClass);
    EXPECT_EQ(s.ColorMode, 0x20 | 2);
    EXPECT_EQ(s.ColorFlags, kGrey | kFour | kMono);  // the class's options stay
    EXPECT_EQ(s.ColorCorrect, 0x100 | kDriver);
    EXPECT_EQ(s.ColorCorrectExtra, 0u);
    EXPECT_EQ(s.ColorReprod, c.reproductionAfter) << c.colourClass;
  }
}

TEST(SettingsModelColour, ACorrectionChoiceWritesItsBitsAndTheSimulations) {
  DriverSettingsFields s{};
  s.ColorCorrect = 0xF0 | kSystem | kOff;
  s.ColorOption1 = 0xFFF8 | 4;
  s.ColorOption2 = 0xFFF0 | 6;
  // Zero selects no correction: the old choice bits, the system's among them, are cleared and bits
  // 4 to 7 stay. The last argument alone switches the monitor simulation on.
  sm::ChooseCorrection(&s, 0, true);
  EXPECT_EQ(s.ColorCorrect, 0xF0u);
  EXPECT_EQ(s.ColorCorrectExtra, MonitorSimulationOn.mask);
  // Monitor and ink sit in separate words with different widths: the low four bits of ColorOption2
  // and the low three of ColorOption1.
  sm::SetMonitorSimulation(&s, 3);
  sm::SetInkSimulation(&s, 2);
  EXPECT_EQ(s.ColorOption2, 0xFFF0 | 3);
  EXPECT_EQ(s.ColorOption1, 0xFFF8 | 2);
  sm::ChooseCorrection(&s, kInk, false);
  EXPECT_EQ(s.ColorCorrect, 0xF0u | kInk);
  EXPECT_EQ(s.ColorCorrectExtra, 0u);
  sm::UseDriverCorrection(&s);
  EXPECT_EQ(s.ColorCorrect, 0xF0u | kDriver);
  sm::SetCorrectionFlags(&s, kDriver | kSystem, kDriver | kOff);  // only the mask's bits
  EXPECT_EQ(s.ColorCorrect, 0xF0u | kDriver);

  // A simulation word beyond the last kind (ink 4, monitor 6) becomes 1 whole.
  struct {
    uint16_t ink, monitor, inkAfter, monitorAfter;
  } repairs[] = {{4, 6, 4, 6}, {5, 7, 1, 1}, {0x10, 2, 1, 2}, {0, 0x100, 0, 1}};
  // The word is judged whole, not by its low bits: an ink word of 0x10 has 0 in its low three
  // bits, yet it is above 4 and becomes 1. A plain 0 is left as it is.
  for (const auto& r : repairs) {
    s.ColorOption1 = r.ink;
    s.ColorOption2 = r.monitor;
    sm::RepairSimulations(&s);
    EXPECT_EQ(s.ColorOption1, r.inkAfter);
    EXPECT_EQ(s.ColorOption2, r.monitorAfter);
  }
}

TEST(SettingsModelColour, TheRecordsFirstColourSettings) {
  struct {
    // A lock starts the record in monochrome: mode 2, no correction and no simulations. With the
    // rule, the unlocked class 2 case gets the four bits and bit 12, while the locked class 4 case
    // gets bit 12 without the four bits.
    bool lock;
    uint32_t colourClass;
    bool rule;
    uint16_t mode;
    uint32_t correct;
    uint16_t simulation, flags;
  } cases[] = {
      {false, 5, false, 0, kDriver, 1, 0},
      {false, 2, true, 0, kDriver, 1, kFour | k12},
      {true, 2, false, 2, 0, 0, kMono},
      {true, 5, false, 2, 0, 0, kFour | kMono},
      {true, 4, true, 2, 0, 0, kMono | k12},
  };
  for (const auto& c : cases) {
    DriverSettingsFields s;
    // All bits start set, so expecting plain 0 or 2 for the mode shows that ResetColour writes
    // whole words. ResetColourChoices below keeps the bits around the mode, the correction and the
    // simulations.
    std::memset(&s, 0xFF, sizeof s);
    sm::ResetColour(&s, c.lock, c.colourClass, c.rule);
    EXPECT_EQ(s.ColorMode, c.mode);
    EXPECT_EQ(s.ColorCorrect, c.correct);
    EXPECT_EQ(s.ColorOption1, c.simulation);
    EXPECT_EQ(s.ColorOption2, c.simulation);
    EXPECT_EQ(s.ColorFlags, c.flags) << c.lock << " " << c.colourClass << " " << c.rule;
    EXPECT_EQ(s.ColorCorrectExtra, 0xFFFFFFFFu);  // not the first values' field
  }

  DriverSettingsFields s;
  std::memset(&s, 0xFF, sizeof s);
  sm::ResetColourChoices(&s);
  EXPECT_EQ(s.ColorMode, 0xFFF8);
  EXPECT_EQ(s.ColorCorrect, 0xFFFFFFF8u | kDriver);  // the system bit stays
  EXPECT_EQ(s.ColorCorrectExtra, 0xFFFFFFFEu);
  EXPECT_EQ(s.ColorOption1, 0xFFF9);
  EXPECT_EQ(s.ColorOption2, 0xFFF1);
  EXPECT_EQ(s.ColorFlags, 0);
}

TEST(SettingsModelColour, TheImagingDefaultsOfTheColour) {
  DriverSettingsFields s;
  std::memset(&s, 0xFF, sizeof s);
  // Bytes of 0xFF read as NaN in a float, so the hue and the values get ordinary non-zero numbers
  // before the reset.
  s.ColorAdjHue = 30.0f;
  for (float& v : s.ColorAdjValues) v = 1.5f;
  sm::ResetImagingColour(&s);
  EXPECT_EQ(s.GrayscaleA, 0);
  EXPECT_EQ(s.GrayscaleB, 0);
  EXPECT_EQ(s.ColorAdjHue, 0.0f);
  for (float v : s.ColorAdjValues) EXPECT_EQ(v, 0.0f);
  EXPECT_EQ(s.ColorAdjFlags, 0xFFFFFFE0u | 3u);
  EXPECT_EQ(s.ColorAdjListId, 2u);
  EXPECT_EQ(s.ColorAdj, 0);
  // Bits 4 to 7 take 3 and the low four bits stay at 0xF; ResetColourProfile, by contrast, writes
  // the whole word.
  EXPECT_EQ(s.ColorProfileChoice, 0xFF0F | (3u << 4));
  const int32_t primaries[7] = {640, 330, 300, 600, 150, 60, 22};
  EXPECT_EQ(std::memcmp(s.ColorProfilePrimaries, primaries, sizeof primaries), 0);
  // Bits 0 to 3 are cleared before the driver's is set, one bit more than ResetColourChoices
  // clears.
  EXPECT_EQ(s.ColorCorrect, 0xFFFFFFF0u | kDriver);
  EXPECT_EQ(s.ColorCorrectExtra, 0xFFFFFFFEu);
  EXPECT_EQ(s.ColorOption1, 0xFFF9);
  EXPECT_EQ(s.ColorOption2, 0xFFF1);
  EXPECT_EQ(s.ColorMode, 0xFFFF);  // the mode is not the imaging defaults'
  EXPECT_EQ(s.ColorReprod, 0xFFFF);

  // The colour-only reproductions on their own.
  s.ColorReprod = 21;
  sm::ResetColourOnlyReproduction(&s, 3);
  EXPECT_EQ(s.ColorReprod, 21);
  sm::ResetColourOnlyReproduction(&s, 4);
  EXPECT_EQ(s.ColorReprod, 0);
}

TEST(SettingsModelColour, TheCustomMonitorProfileKeepsItsOtherBitsAndItsPrimariesInRange) {
  DriverSettingsFields s{};
  s.ColorProfileChoice = 0xAB00 | 0x25;
  sm::SetColourTemperature(&s, 4);
  EXPECT_EQ(s.ColorProfileChoice, 0xAB00 | 0x45);
  // 0x13 keeps 3 for bits 4 to 7 and 0x12 keeps 2 for bits 0 to 3, so 0x45 becomes 0x32 under the
  // same high byte.
  sm::SetColourProfile(&s, 0x13, 0x12);  // each part within its bits
  EXPECT_EQ(s.ColorProfileChoice, 0xAB00 | 0x32);

  sm::SetColourPrimary(&s, sm::kColourGamma, 18);
  sm::SetColourPrimary(&s, 0, 700);
  sm::SetColourPrimary(&s, 7, 5);  // no eighth primary: the next field stays
  EXPECT_EQ(s.ColorProfilePrimaries[6], 18);
  EXPECT_EQ(s.ColorProfilePrimaries[0], 700);
  EXPECT_EQ(s.ImageFlags, 0);
  EXPECT_EQ(s.reserved650, 0);

  sm::ResetColourProfile(&s);
  EXPECT_EQ(s.ColorProfileChoice, 3u << 4);
  const int32_t primaries[7] = {640, 330, 300, 600, 150, 60, 22};
  EXPECT_EQ(std::memcmp(s.ColorProfilePrimaries, primaries, sizeof primaries), 0);

  // The first primary out of 0-65535 becomes 0, the later ones wait for the next repair.
  EXPECT_TRUE(sm::RepairColourPrimaries(&s));
  s.ColorProfilePrimaries[2] = 65536;
  s.ColorProfilePrimaries[6] = -1;
  EXPECT_FALSE(sm::RepairColourPrimaries(&s));
  EXPECT_EQ(s.ColorProfilePrimaries[2], 0);
  EXPECT_EQ(s.ColorProfilePrimaries[6], -1);
  EXPECT_FALSE(sm::RepairColourPrimaries(&s));
  EXPECT_EQ(s.ColorProfilePrimaries[6], 0);
  s.ColorProfilePrimaries[1] = 65535;
  EXPECT_TRUE(sm::RepairColourPrimaries(&s));

  sm::SetGreyAdjustment(&s, -100, 100);
  EXPECT_EQ(s.GrayscaleA, -100);
  EXPECT_EQ(s.GrayscaleB, 100);
  // Brightness lands in GrayscaleA and contrast in GrayscaleB, the same order as
  // SetGreyAdjustment's arguments; the brightness call leaves the contrast of 5 alone.
  sm::SetGreyContrast(&s, 5);
  sm::SetGreyBrightness(&s, 7);
  EXPECT_EQ(s.GrayscaleA, 7);
  EXPECT_EQ(s.GrayscaleB, 5);
}

}  // namespace
