// The Device tab on a printer of the sample printers' machine: its rules' tables (template
// choice, typing rule, snapping, the RAM disk's steps and range), and what applying and
// cancelling do to the printer data's records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "AboutFixture.h"
#include "printerdata/SetupDataLayout.h"
#include "tabs/device/DeviceTab.h"
#include "win/dialog.h"

namespace {

using D = CControlSetDevice;

TEST(DeviceRules, TemplateByLanguageWindowsAndOverride) {
  struct Row {
    uint16_t ui;
    bool overrideOn;
    uint16_t overrideLanguage;
    DWORD major;
    uint16_t templateId, language;
    bool overrideKept;
  };
  const Row rows[] = {
      {0x409, false, 0, 6, 11100, 0x409, false},
      {0x409, false, 0, 5, 11081, 0x409, false},
      {0x409, false, 0, 4, 199, 0x409, false},
      {0x407, false, 0, 6, 11100, 0x407, false},
      {0xC0C, false, 0, 6, 11081, 0xC0C, false},   // French Canadian keeps the Windows 5 form
      {0x816, false, 0, 6, 11081, 0x816, false},   // so does Portuguese of Portugal
      {0x40E, false, 0, 6, 11081, 0x40E, false},   // Hungarian has no Vista form
      {0x40D, false, 0, 6, 217, 0x40D, false},
      {0x401, false, 0, 6, 217, 0x401, false},
      {0x429, false, 0, 6, 217, 0x429, false},
      {0x412, false, 0, 6, 214, 0x412, false},
      {192, false, 0, 6, 216, 192, false},
      {193, false, 0, 6, 215, 193, false},
      // Japanese with the override: the override is dropped.
      {0x411, true, 0x409, 6, 213, 0x411, false},
      // The override counts for the other languages; its own template follows it.
      {0x409, true, 0x411, 6, 213, 0x411, true},
      {0x409, true, 0x40D, 6, 217, 0x40D, true},
      // The Vista form of an overridden language other than English follows the user's own.
      {0x40E, true, 0x407, 6, 11081, 0x407, true},
      {0x407, true, 0x40E, 6, 11100, 0x40E, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.ui) + " over " + std::to_string(row.overrideLanguage) + " on " +
                 std::to_string(row.major));
    SetupData setup{};
    WriteField(&setup, SetupField::LanguageOverrideOn, uint8_t{row.overrideOn});
    WriteField(&setup, SetupField::LanguageOverride, uint32_t{row.overrideLanguage});
    const devicetab::TemplateChoice c = devicetab::ChooseTemplate(row.ui, &setup, row.major);
    EXPECT_EQ(c.templateId, row.templateId);
    EXPECT_EQ(c.language, row.language);
    EXPECT_EQ(ReadField(&setup, SetupField::LanguageOverrideOn) != 0, row.overrideKept);
  }
}

TEST(DeviceRules, TypingRuleOfTheSizeFields) {
  struct Row {
    std::u16string text, kept;
    bool space, m, unit;
  };
  const Row rows[] = {
      {u"", u"", false, false, false},       {u"0", u"", false, false, false},
      {u"x", u"", false, false, false},      {u"7", u"7", false, false, false},
      {u"12", u"12", false, false, false},   {u"1M", u"1", false, true, false},
      {u"1 ", u"1", true, false, false},     {u"128", u"128", false, false, false},
      {u"128M", u"128", false, true, false}, {u"1 2", u"1 ", true, false, false},
      {u"12m4", u"12m", false, true, false}, {u"123456", u"123456", false, false, false},
      {u"12345X", u"12345", false, false, true},
      {u"1234567", u"1234567", false, false, false},  // seven characters are the field's limit passed: left alone
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.text.begin(), row.text.end()));
    const devicetab::TypedText t = devicetab::ApplyTypingRule(row.text, u'X');
    EXPECT_EQ(t.text, row.kept);
    EXPECT_EQ(t.spaceSeen, row.space);
    EXPECT_EQ(t.mSeen, row.m);
    EXPECT_EQ(t.unitSeen, row.unit);
  }
}

TEST(DeviceRules, SnappingStepsAndRange) {
  const std::vector<uint16_t> table = {64, 128, 256};
  for (const auto& [value, snapped] : std::vector<std::pair<int, int>>{
           {96, 128}, {90, 64}, {20, 64}, {64, 64}, {1000, 256}, {256, 256}, {200, 256}, {191, 128}, {192, 256}})
    EXPECT_EQ(devicetab::SnapToTable(table, value), snapped) << value;
  EXPECT_EQ(devicetab::SnapToTable({}, 5), 0);

  struct Step {
    int from, delta, to;
  };
  for (const Step& s : {Step{37, 5, 40}, Step{35, 5, 40}, Step{37, 10, 50}, Step{37, 1, 38}, Step{37, -1, 36},
                        Step{37, -5, 30}, Step{40, -5, 35}, Step{44, 10, 50}, Step{46, -10, 40}, Step{3, -5, 0}})
    EXPECT_EQ(devicetab::StepRamDisk(s.from, s.delta), s.to) << s.from << " by " << s.delta;

  struct Range {
    int memory;
    uint16_t reserve;
    int entry, maximum;
  };
  for (const Range& r : {Range{64, 0, -1, 55}, Range{8, 0, -1, 1}, Range{64, 16, -1, 48}, Range{16, 32, -1, 1},
                         Range{2048, 999, 64, 64}, Range{2048, 999, 0, 1}})
    EXPECT_EQ(devicetab::RamDiskMaximum(r.memory, r.reserve, r.entry), r.maximum) << r.memory << " less " << r.reserve;
}

class DeviceTab : public AboutMachine {
 protected:
  void SetUp() override {
    AboutMachine::SetUp();
    sheet = platform::CreateHeadlessWindow(u"M420DN Properties", nullptr);
    ShowWindow(sheet, SW_SHOW);
    tab.SetCollection(&collection);
  }
  void TearDown() override {
    platform::DestroyHeadlessWindow(sheet);
    AboutMachine::TearDown();
  }
  CControlSetDevice tab;
  HWND sheet = nullptr;
};

// Applying rebuilds the default DEVMODE only when the device's light-mode bit changed since the
// page was filled; outside the printers folder's process the printer's default is then not
// written, and the answer says so. The storage choice follows the installed storage otherwise.
TEST_F(DeviceTab, ApplyRebuildsTheDefaultOnlyWhenTheLightModeBitChanged) {
  for (bool flip : {false, true}) {
    SCOPED_TRACE(flip ? "bit 14 changed" : "bit 14 as it was");
    SetupData* s = pd.GetSetupData();
    ASSERT_NE(s, nullptr);
    WriteField(s, SetupField::Flags,
               ReadField(s, SetupField::Flags) & ~(SetupFlag::StorageDevice.mask | SetupFlag::RamDisk.mask |
                                                   SetupFlag::SecondStorage.mask));
    WriteField(s, SetupField::JobStorage, static_cast<uint16_t>(SetupJobStorage::StorageInstalled.mask));
    CControlSetDevice device;
    device.SetCollection(&collection);
    ASSERT_TRUE(device.CreatePanel(sheet));
    // A DEVMODE the user changed, which a rebuilt default no longer carries.
    pd.GetDevMode()->dmCopies = 7;
    if (flip) WriteField(s, SetupField::Flags, ReadField(s, SetupField::Flags) ^ SetupFlag::PdlChanged.mask);
    const bool answer = device.OnApply();
    s = pd.GetSetupData();
    EXPECT_EQ(answer, !flip);
    ASSERT_NE(pd.GetDevMode(), nullptr);
    EXPECT_EQ(pd.GetDevMode()->dmCopies, flip ? 1 : 7) << "a new default DEVMODE";
    EXPECT_EQ(ReadField(s, SetupField::JobStorage),
              flip ? SetupJobStorage::StorageInstalled.mask : SetupJobStorage::NoStorage.mask);
  }
}

// A cancel with the cancel-restores bit puts the setup data back as it was at filling (its PDL
// language too) and keeps the lock password of now; without it the edited values stay.
TEST_F(DeviceTab, CancelRestoresTheSetupDataOnlyWithItsBit) {
  for (bool restore : {false, true}) {
    SCOPED_TRACE(restore ? "restoring" : "keeping");
    SetupData* s = pd.GetSetupData();
    WriteField(s, SetupField::UiFlags,
               restore ? ReadField(s, SetupField::UiFlags) | SetupUiFlag::CancelRestoresSetup.mask
                       : ReadField(s, SetupField::UiFlags) & ~SetupUiFlag::CancelRestoresSetup.mask);
    WriteField(s, SetupField::PdlId, PdlLanguage::Pcl5e);
    WriteField(s, SetupField::MemorySize, 128u);
    CControlSetDevice device;
    device.SetCollection(&collection);
    ASSERT_TRUE(device.CreatePanel(sheet));
    WriteField(s, SetupField::MemorySize, 512u);
    uint8_t* lock = FieldBytes(s, SetupField::LockPasswordCopy);
    std::memcpy(lock, "new lock", 9);
    EXPECT_TRUE(device.OnReset());
    EXPECT_EQ(ReadField(s, SetupField::MemorySize), restore ? 128u : 512u);
    EXPECT_EQ(ReadField(s, SetupField::PdlId), PdlLanguage::Pcl5e) << "the PDL language as it was";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(lock)), "new lock");
    EXPECT_FALSE(device.OnReset()) << "the copy is gone";
  }
}

// Before its page is filled the tab holds nothing to store, apply or restore.
TEST_F(DeviceTab, NothingBeforeThePageIsFilled) {
  EXPECT_FALSE(tab.OnApply());
  EXPECT_FALSE(tab.OnReset());
  EXPECT_TRUE(tab.OnKillActive()) << "the page is let go";
  EXPECT_FALSE(tab.IsInitialised());
}

}  // namespace
