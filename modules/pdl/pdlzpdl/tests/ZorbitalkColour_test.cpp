// The colour settings of a job on the colour sample model, as ZORBITALK commands of the job
// group and as PJL variables of the job header.
#include <gtest/gtest.h>

#include "PjlLineChecker.h"
#include "ZorbitalkFixture.h"

namespace {

using pdltest::CheckPjlLines;
using pdltest::ColourZorbitalkTest;


class ColourCommands : public ColourZorbitalkTest {
 protected:
  void SetUp() override {
    ColourZorbitalkTest::SetUp();
    if (HasFatalFailure()) return;
    SetModelBit(modelrec::ModelBit::ColourDevice);
    Set(SETTINGS_FIELD(ColorMode), uint16_t{0});
    Set(SETTINGS_FIELD(ColorFlags), uint16_t{0});
    Set(SETTINGS_FIELD(ColorCorrect), 0u);
    Set(SETTINGS_FIELD(ColorCorrectExtra), 0u);
    Set(SETTINGS_FIELD(ColorOption2), uint16_t{0});
    Set(SETTINGS_FIELD(ColorAdjFlags), 0u);
    Set(SETTINGS_FIELD(ColorAdj), 0);
    Set(SETTINGS_FIELD(ColorAdjHue), 0.0f);
    for (int i = 0; i < 12; ++i) Set(SETTINGS_ELEMENT(ColorAdjValues, i), 0.0f);
  }
  // Adjustments on, of a kind (3 lightness/contrast/saturation/hue, 1 RGB levels) and hue mode.
  void Adjust(uint32_t kind, uint32_t hueMode) {
    Set(SETTINGS_FIELD(ColorAdj), 1);
    Set(SETTINGS_FIELD(ColorAdjFlags), kind | (hueMode << 2));
  }
  void SetValue(int index, float value) { Set(SETTINGS_ELEMENT(ColorAdjValues, index), value); }
};

TEST_F(ColourCommands, ColourModeCommand) {
  struct {
    uint32_t colourClass;
    uint16_t selection;
    uint16_t options;
    uint32_t device;
    const char* text;
  } cases[] = {
      {2, 0, 0, 0, "CMOD 1;"},
      {2, 1, 0, 0, "CMOD 2;"},
      {2, 2, 0, 0, "CMOD 0;"},
      {2, 3, SettingsBit::ColourOptionMono, 0, "CMOD 0;"},
      {2, 3, 0, 0, "CMOD 1;"},
      {2, 5, 0, 0, "CMOD 1;"},
      {2, 1, 0, SetupFlag::MonochromeDevice, "CMOD 0;"},
      {3, 0, 0, 0, "CMOD 1;QCLR 0;"},
      {3, 1, 0, 0, "CMOD 1;QCLR 1;"},
      {3, 2, 0, 0, "CMOD 0;QCLR 0;"},
      {3, 3, SettingsBit::ColourOptionMono, 0, "CMOD 0;QCLR 0;"},
      {3, 3, 0, 0, "CMOD 1;QCLR 0;"},
      {3, 1, 0, SetupFlag::MonochromeDevice, "CMOD 0;"},
  };
  for (const auto& c : cases) {
    SetColourClass(c.colourClass);
    Set(SETTINGS_FIELD(ColorMode), c.selection);
    Set(SETTINGS_FIELD(ColorFlags), c.options);
    SetDeviceFlags(c.device);
    EXPECT_EQ(Run(&CPDLInit::WriteColorModeCommand), c.text) << c.colourClass << " " << c.selection;
  }
}

TEST_F(ColourCommands, ColourMatchChoice) {
  struct {
    uint16_t choice;
    const char* text;
  } cases[] = {{0, "SMNT 0;"}, {1, "SMNT 2;"}, {2, "SMNT 1;"}, {3, "SMNT 3;"}, {5, "SMNT 5;"},
               {9, "SMNT 0;"}, {6, "!R!SMNT4;EXIT;"}};
  Set(SETTINGS_FIELD(ColorProfileChoice), uint16_t{3});
  for (const auto& c : cases) {
    Set(SETTINGS_FIELD(ColorOption2), c.choice);
    EXPECT_EQ(Run(&CPDLInit::WriteColorMatch), c.text) << c.choice;
  }
}

TEST_F(ColourCommands, ZorbitalkAdjustments) {
  SetColourClass(2);
  Adjust(3, 0);
  Set(SETTINGS_FIELD(ColorAdjHue), -5.0f);
  SetValue(6, 12.5f);   // lightness
  SetValue(8, -3.0f);   // saturation
  EXPECT_EQ(Run(&CPDLInit::WriteColorAdjustCommands),
            "CRES;GRAY 0;LGHT 1,0.000000;LGHT 0,12.500000;SATU -3.000000;HUE 0,-5;");
  Set(SETTINGS_FIELD(ColorAdjHue), 0.0f);
  EXPECT_EQ(Run(&CPDLInit::WriteHueCommand), "HUE 0,0;");

  Adjust(3, 2);
  SetValue(0, 10.5f);
  EXPECT_EQ(Run(&CPDLInit::WriteHueCommand),
            "HUE 1,10.500000;HUE 2,0.000000;HUE 3,0.000000;HUE 4,0.000000;HUE 5,0.000000;HUE 6,0.000000;");
  Adjust(3, 7);
  EXPECT_EQ(Run(&CPDLInit::WriteHueCommand), "");

  Adjust(1, 0);
  SetValue(9, 1.0f);
  SetValue(11, -2.25f);
  EXPECT_EQ(Run(&CPDLInit::WriteColorAdjustCommands), "CRES;GRAY 0;RGBL 0,1.000000;RGBL 1,0.000000;RGBL 2,-2.250000;");

  // Classes 1 and 3 take no CRES and GRAY, but still the adjustments.
  SetColourClass(3);
  EXPECT_EQ(Run(&CPDLInit::WriteColorAdjustCommands), "RGBL 0,1.000000;RGBL 1,0.000000;RGBL 2,-2.250000;");
  // Black and white: no adjustment at all.
  Set(SETTINGS_FIELD(ColorMode), uint16_t{2});
  EXPECT_EQ(Run(&CPDLInit::WriteColorAdjustCommands), "");
  SetColourClass(2);
  Set(SETTINGS_FIELD(ColorFlags), SettingsBit::ColourOptionMono);
  EXPECT_EQ(Run(&CPDLInit::WriteColorAdjustCommands), "CRES;");
}

TEST_F(ColourCommands, ZorbitalkColourGroup) {
  SetColourClass(2);
  Set(SETTINGS_FIELD(ColorMode), uint16_t{1});
  Set(SETTINGS_FIELD(ColorFlags), uint16_t{SettingsBit::ColourOptionGloss | SettingsBit::ColourOptionMclr2 | (1u << 3)});
  Set(SETTINGS_FIELD(ColorCorrectExtra), 1u);
  Set(SETTINGS_FIELD(ColorOption2), uint16_t{1});
  EXPECT_EQ(Run(&CPDLInit::WriteZorbitalkColorCommands), "CMOD 2;SMNT 2;MCLR 2;GLOS 1;CRES;GRAY 1;");
  // The printer keeps its own matching: nothing for it; matching off: SMNT 0.
  Set(SETTINGS_FIELD(ColorCorrectExtra), 0u);
  Set(SETTINGS_FIELD(ColorCorrect), (1u << 2) | (1u << 1));
  EXPECT_EQ(Run(&CPDLInit::WriteZorbitalkColorCommands), "CMOD 2;MCLR 2;GLOS 1;CRES;GRAY 1;");
  Set(SETTINGS_FIELD(ColorCorrect), 1u << 1);
  EXPECT_EQ(Run(&CPDLInit::WriteZorbitalkColorCommands), "CMOD 2;SMNT 0;MCLR 2;GLOS 1;CRES;GRAY 1;");
  // Black-and-white option: no matching, no MCLR, no GRAY.
  Set(SETTINGS_FIELD(ColorFlags), uint16_t{SettingsBit::ColourOptionMono | SettingsBit::ColourOptionMclr2});
  Set(SETTINGS_FIELD(ColorMode), uint16_t{3});
  EXPECT_EQ(Run(&CPDLInit::WriteZorbitalkColorCommands), "CMOD 0;GLOS 0;CRES;");
  SetColourClass(1);
  EXPECT_EQ(Run(&CPDLInit::WriteZorbitalkColorCommands), "CMOD 0;");
  DisableZorbitalk();
  EXPECT_EQ(Run(&CPDLInit::WriteZorbitalkColorCommands), "");
}

TEST_F(ColourCommands, PjlColourMode) {
  struct {
    uint32_t colourClass;
    uint16_t selection;
    uint16_t options;
    uint32_t device;
    uint32_t settingsFlags;
    const char* value;
  } cases[] = {
      {4, 0, 0, 0, 0, "COLOR"},
      {4, 1, 0, 0, 0, "COLOR"},
      {4, 2, 0, 0, 0, "MONO"},
      {4, 3, SettingsBit::ColourOptionMono, 0, 0, "MONO"},
      {4, 3, 0, 0, 0, "COLOR"},
      {4, 5, 0, 0, 0, nullptr},
      {4, 1, 0, SetupFlag::MonochromeDevice, 0, "MONO"},
      {5, 1, SettingsBit::ColourOptionMono, 0, SettingsBit::Collate, "MONO"},
      {2, 1, 0, 0, 0, nullptr},
      {2, 1, SettingsBit::ColourOptionMono, 0, SettingsBit::Collate, "MONO"},
      {2, 1, 0, SetupFlag::MonochromeDevice, 0, "MONO"},
  };
  for (const auto& c : cases) {
    SetColourClass(c.colourClass);
    Set(SETTINGS_FIELD(ColorMode), c.selection);
    Set(SETTINGS_FIELD(ColorFlags), c.options);
    SetDeviceFlags(c.device);
    Set(SETTINGS_FIELD(SettingFlags), c.settingsFlags);
    const std::string out = Run(&CPDLInit::WriteColorMode);
    EXPECT_EQ(out, c.value ? std::string("@PJL SET ZCOLORMODE=") + c.value + " \r\n" : "") << c.colourClass << " " << c.selection;
    EXPECT_EQ(CheckPjlLines(out), "");
  }
  Set(SETTINGS_FIELD(ColorFlags), SettingsBit::ColourOptionGloss);
  EXPECT_EQ(Run(&CPDLInit::WriteGloss), "@PJL SET ZGLOSS=HIGH \r\n");
}

TEST_F(ColourCommands, PjlAdjustments) {
  SetColourClass(4);
  DisableZorbitalk();  // the PJL form does not depend on it
  Adjust(3, 0);
  Set(SETTINGS_FIELD(ColorAdjHue), -5.0f);
  SetValue(7, -0.0f);   // contrast: no line for zero
  SetValue(6, 0.25f);   // lightness
  SetValue(8, 3.0f);    // saturation
  std::string out = Run(&CPDLInit::WritePjlColorAdjust);
  EXPECT_EQ(out, "@PJL SET ZHUE=-5 \r\n@PJL SET ZSATURATION=3.000000 \r\n@PJL SET ZLIGHTNESS=0.250000 \r\n");
  EXPECT_EQ(CheckPjlLines(out), "");

  // Per-colour hues go out red, green, blue, cyan, magenta, yellow; zero values get no line.
  Adjust(3, 4);
  SetValue(8, 0.0f);
  SetValue(6, 0.0f);
  SetValue(0, 10.5f);  // red
  SetValue(1, -1.0f);  // yellow
  SetValue(4, 2.0f);   // blue
  out = Run(&CPDLInit::WritePjlColorAdjust);
  EXPECT_EQ(out, "@PJL SET ZHUER=10.500000 \r\n@PJL SET ZHUEB=2.000000 \r\n@PJL SET ZHUEY=-1.000000 \r\n");
  EXPECT_EQ(CheckPjlLines(out), "");

  Adjust(1, 0);
  out = Run(&CPDLInit::WritePjlColorAdjust);
  EXPECT_EQ(out, "@PJL SET ZRGBLEVELR=0.000000 \r\n@PJL SET ZRGBLEVELG=0.000000 \r\n@PJL SET ZRGBLEVELB=0.000000 \r\n");
  EXPECT_EQ(CheckPjlLines(out), "");

  WriteField(SetupValues(), SetupField::UiFlags, 1u << 7);
  EXPECT_EQ(Run(&CPDLInit::WritePjlColorAdjust), "");
  WriteField(SetupValues(), SetupField::UiFlags, 0u);
  Set(SETTINGS_FIELD(ColorMode), uint16_t{2});
  EXPECT_EQ(Run(&CPDLInit::WritePjlColorAdjust), "");
}

}  // namespace
