// The Device tab on the printer-properties sheet of both sample printers, opened as the
// printing system opens it and driven by the sheet driver as a user drives it: its place among
// the pages, its controls from the stored setup data, the memory and RAM-disk fields' rules,
// what OK stores and Cancel does not, the lock-down of a user without the change right, its
// pictures, and no stored value read twice to show it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/settings.h"
#include "platform/storereads.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "sheetdriver.h"
#include "testmachine.h"
#include "win/compstui.h"
#include "win/dialog.h"
#include "win/printui.h"
#include "win/registry.h"
#include "win/spooler.h"
#include "zotest.h"
#include "DeviceSheetSupport.h"

namespace {

using namespace devicesheet;

class DeviceSheet : public ::testing::Test {
 protected:
  void SetUp() override { machine = testmachine::Make(testmachine::SamplePrinters()); }
  void TearDown() override { platform::SetUserLangId(0x409); }

  // The colour model with a RAM disk (flags A bit 7), as a copy of its model file.
  void OfferRamDisk() {
    ASSERT_EQ(testmachine::EditModelWord(machine, testmachine::kColour, kColourFlagsA,
                                         kColourFlagsA | MB::RamDiskOffered.mask),
              "");
  }
  std::string machine;
};

// The printing system's General page, then the Device page; the Render page after it while
// the printer value "Debug" is 1.
TEST_F(DeviceSheet, TheDevicePageComesFirstAmongTheDriversPages) {
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    for (const uint32_t debug : {0u, 1u}) {
      SCOPED_TRACE(Name(printer) + " Debug " + std::to_string(debug));
      {
        CPrinterData pd;
        ASSERT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
        ASSERT_TRUE(pd.SetPrinterDataValue("Debug", REG_DWORD, &debug, sizeof debug));
      }
      std::vector<std::u16string> titles;
      const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Properties(printer), [&](sheetdriver::Driver& d) {
        titles = d.PageTitles();
        d.Cancel();
      });
      ASSERT_EQ(r.why, "");
      EXPECT_EQ(r.failures, "");
      std::vector<std::u16string> expected = {u"General", u"Device Settings"};
      if (debug) expected.push_back(u"Render");
      EXPECT_EQ(titles, expected);
    }
  }
}

// Every control as the stored settings and the model leave it, on each printer.
TEST_F(DeviceSheet, ControlsFromTheStoredSettings) {
  struct Row {
    const char16_t* printer;
    uint32_t memory;
    std::u16string shown;
  };
  const Row rows[] = {
      {testmachine::kMono, 256, u"256"},
      {testmachine::kColour, 2048, u"2048"},
      // A stored size the table lacks is shown at the nearest end of the table.
      {testmachine::kMono, 8, u"64"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(Name(row.printer) + " " + std::to_string(row.memory));
    Store(row.printer, [&](SetupData* s) { PlainSetup(s, row.memory); });
    struct State {
      int id;
      bool visible, enabled;
    };
    std::vector<State> seen;
    std::u16string memory, heading, administrator;
    const sheetdriver::SheetOutcome r = OnDevicePage(Properties(row.printer), [&](sheetdriver::Driver& d) {
      memory = d.Text(D::kMemory);
      heading = d.Text(D::kHeading);
      administrator = d.Text(D::kAdministrator);
      for (int id : {D::kTree, D::kUserSettings, D::kAdministrator, D::kPdlSettings, D::kBinReassign, D::kFormAssign,
                     D::kMemory, D::kMemorySpin, D::kAutoConfig, D::kRamDisk, D::kRamDiskSpin, D::kHiddenLine})
        seen.push_back({id, d.Visible(id), d.Enabled(id)});
      d.Cancel();
    });
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
    EXPECT_EQ(memory, row.shown);
    EXPECT_EQ(heading, u"Printer Configuration");
    EXPECT_EQ(administrator, u"Administrator...");
    for (const State& s : seen) {
      SCOPED_TRACE(s.id);
      // Neither sample offers a RAM disk or auto configuration (a file port); 1328 is never shown.
      const bool shown = s.id != D::kAutoConfig && s.id != D::kRamDisk && s.id != D::kRamDiskSpin && s.id != D::kHiddenLine;
      EXPECT_EQ(s.visible, shown);
      if (shown) {
        EXPECT_TRUE(s.enabled);
      }
    }
  }
}

// The typing rule of the memory field as each change makes it, and what leaving the field
// makes of the text: the nearest size of the model's table, stored at OK.
TEST_F(DeviceSheet, MemoryFieldTypingAndSnapping) {
  struct Row {
    const char* what;
    std::u16string input;
    bool paste;
    std::u16string typed;   // the field after the input
    std::u16string left;    // the field after the focus left it
    uint32_t stored;        // +40 after OK
  };
  // The mono model's table: 64, 128, 256, 512; the stored size is 128.
  const Row rows[] = {
      {"a leading 0 empties the field", u"0", false, u"", u"128", 128},
      {"three digits stay", u"256", false, u"256", u"256", 256},
      {"a unit letter is cut", u"256M", false, u"256", u"256", 256},
      {"a space and the digit after it are cut", u"1 2", true, u"1", u"64", 64},
      {"equal distance takes the larger", u"96", false, u"96", u"128", 128},
      {"the nearer lower size", u"90", false, u"90", u"64", 64},
      {"below the table", u"20", false, u"20", u"64", 64},
      {"above the table", u"1000", false, u"1000", u"512", 512},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Store(testmachine::kMono, [](SetupData* s) { PlainSetup(s, 128); });
    std::u16string typed, left;
    const sheetdriver::SheetOutcome r = OnDevicePage(Properties(testmachine::kMono), [&](sheetdriver::Driver& d) {
      if (row.paste) {
        d.Paste(D::kMemory, row.input);
      } else {
        d.Type(D::kMemory, row.input);
      }
      typed = d.Text(D::kMemory);
      Leave(d, D::kMemory);
      left = d.Text(D::kMemory);
    });
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
    EXPECT_EQ(r.answer, CPSUI_OK);
    EXPECT_EQ(typed, row.typed);
    EXPECT_EQ(left, row.left);
    EXPECT_EQ(ReadField(Stored(testmachine::kMono).data(), SetupField::MemorySize), row.stored);
  }
}

// The memory's up-down steps through the table (the arrow keys of its field), and the sizes
// at its ends stay.
TEST_F(DeviceSheet, MemoryStepsThroughTheTable) {
  struct Row {
    uint32_t stored;
    std::u16string text;  // typed before the steps, empty: none
    std::vector<sheetdriver::Key> keys;
    std::u16string shown;
  };
  using K = sheetdriver::Key;
  const Row rows[] = {
      {128, u"", {K::Up}, u"256"},
      {128, u"", {K::Down}, u"64"},
      {512, u"", {K::Up}, u"512"},
      {64, u"", {K::Down, K::Down}, u"64"},
      // A text between two sizes steps from the nearer one (equal distance: the larger).
      {64, u"100", {K::Up}, u"256"},
      {64, u"96", {K::Down}, u"64"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.stored) + " " + std::string(row.text.begin(), row.text.end()));
    Store(testmachine::kMono, [&](SetupData* s) { PlainSetup(s, row.stored); });
    std::u16string shown;
    const sheetdriver::SheetOutcome r = OnDevicePage(Properties(testmachine::kMono), [&](sheetdriver::Driver& d) {
      if (!row.text.empty()) d.Type(D::kMemory, row.text);
      SetFocus(d.Control(D::kMemory));
      for (K key : row.keys) d.Press(key);
      shown = d.Text(D::kMemory);
      d.Cancel();
    });
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
    EXPECT_EQ(shown, row.shown);
  }
}

// OK stores the memory, the options, the RAM-disk size and the storage choice; Cancel leaves
// the stored setup data as it was.
TEST_F(DeviceSheet, OkStoresAndCancelKeeps) {
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    for (bool ok : {true, false}) {
      SCOPED_TRACE(Name(printer) + (ok ? " OK" : " Cancel"));
      Store(printer, [](SetupData* s) {
        PlainSetup(s, 1);
        // A RAM-disk size kept for a model that offers none, and the storage choice of a
        // printer with a storage device, which it no longer has.
        WriteField(s, SetupField::RamDiskSize, 16u);
        WriteField(s, SetupField::JobStorage, static_cast<uint16_t>(SetupJobStorage::StorageInstalled.mask));
      });
      const std::vector<uint8_t> before = Stored(printer);
      const sheetdriver::SheetOutcome r = OnDevicePage(Properties(printer), [&](sheetdriver::Driver& d) {
        SetFocus(d.Control(D::kMemory));
        d.Press(sheetdriver::Key::Up);
        if (!ok) d.Cancel();
      });
      ASSERT_EQ(r.why, "");
      EXPECT_EQ(r.failures, "");
      const std::vector<uint8_t> after = Stored(printer);
      if (!ok) {
        EXPECT_EQ(after, before) << "nothing stored after Cancel";
        continue;
      }
      const uint32_t second = printer == testmachine::kMono ? 128 : 2048;  // the table's second size
      EXPECT_EQ(ReadField(after.data(), SetupField::MemorySize), second);
      EXPECT_EQ(ReadField(after.data(), SetupField::InstalledOptions), 0u);
      EXPECT_EQ(ReadField(after.data(), SetupField::RamDiskSize), 16u) << "a model without a RAM disk keeps the stored size";
      EXPECT_EQ(ReadField(after.data(), SetupField::Flags), ReadField(before.data(), SetupField::Flags));
      EXPECT_EQ(ReadField(after.data(), SetupField::JobStorage), SetupJobStorage::NoStorage.mask)
          << "without a storage device the storage choice is the second one";
    }
  }
}

// A model with a RAM disk: its fields shown, enabled only with the RAM disk on and enough
// memory, an entry clamped to the range memory minus the reserve, stored at OK.
TEST_F(DeviceSheet, RamDiskFieldAndItsRange) {
  OfferRamDisk();
  struct Row {
    const char* what;
    uint32_t memory;
    bool ramDiskOn;
    std::u16string input;
    bool enabled;
    std::u16string shown;
    uint32_t storedSize;
    bool storedOn;
  };
  // The colour model: memory 1024, 2048, 4096; a RAM disk from 512 MB of memory; reserve 9.
  const Row rows[] = {
      {"within the range", 2048, true, u"100", true, u"100", 100, true},
      {"above the range: memory less the reserve", 2048, true, u"5000", true, u"2039", 2039, true},
      {"a leading 0 empties the field, which shows the size again", 2048, true, u"0", true, u"50", 50, true},
      {"the RAM disk off", 2048, false, u"", false, u"50", 50, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Store(testmachine::kColour, [&](SetupData* s) {
      PlainSetup(s, row.memory);
      WriteField(s, SetupField::RamDiskSize, 50u);
      if (row.ramDiskOn) WriteField(s, SetupField::Flags, ReadField(s, SetupField::Flags) | SetupFlag::RamDisk.mask);
    });
    bool visible = false, enabled = !row.enabled;
    std::u16string shown;
    const sheetdriver::SheetOutcome r = OnDevicePage(Properties(testmachine::kColour), [&](sheetdriver::Driver& d) {
      visible = d.Visible(D::kRamDisk) && d.Visible(D::kRamDiskLabel) && d.Visible(D::kRamDiskSpin);
      enabled = d.Enabled(D::kRamDisk);
      if (!row.input.empty()) {
        d.Type(D::kRamDisk, row.input);
        Leave(d, D::kRamDisk);
      }
      shown = d.Text(D::kRamDisk);
    });
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
    EXPECT_TRUE(visible);
    EXPECT_EQ(enabled, row.enabled);
    EXPECT_EQ(shown, row.shown);
    const std::vector<uint8_t> after = Stored(testmachine::kColour);
    EXPECT_EQ(ReadField(after.data(), SetupField::RamDiskSize), row.storedSize);
    EXPECT_EQ(ReadBit(after.data(), SetupFlag::RamDisk), row.storedOn);
  }

  // Reserve 999: the model's RAM-size table gives the largest RAM disk for each memory size
  // (the colour model's: 0, 64, 128, 256 for 1024, 2048, 4096 MB).
  constexpr uint32_t kOffered = kColourFlagsA | MB::RamDiskOffered.mask;
  const std::string flagsA(reinterpret_cast<const char*>(&kOffered), 4);
  ASSERT_EQ(testmachine::EditModelBytes(machine, testmachine::kColour, std::string(2, '\0') + flagsA,
                                        std::string("\xE7\x03", 2) + flagsA),
            "");
  for (const auto& limit : std::vector<std::pair<uint32_t, std::u16string>>{{2048, u"64"}, {1024, u"1"}}) {
    const uint32_t memory = limit.first;
    const std::u16string& largest = limit.second;
    SCOPED_TRACE(memory);
    Store(testmachine::kColour, [&](SetupData* s) {
      PlainSetup(s, memory);
      WriteField(s, SetupField::Flags, ReadField(s, SetupField::Flags) | SetupFlag::RamDisk.mask);
    });
    std::u16string shown;
    const sheetdriver::SheetOutcome r = OnDevicePage(Properties(testmachine::kColour), [&](sheetdriver::Driver& d) {
      d.Type(D::kRamDisk, u"5000");
      Leave(d, D::kRamDisk);
      shown = d.Text(D::kRamDisk);
      d.Cancel();
    });
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(shown, largest);
  }
}

// The RAM-disk up-down steps the size by one (the arrow keys of its field); with less memory
// than the model needs for a RAM disk, a RAM disk stored on is greyed and off once the page is
// filled.
TEST_F(DeviceSheet, RamDiskStepsAndTheMemoryMinimum) {
  OfferRamDisk();
  auto store = [](SetupData* s) {
    PlainSetup(s, 2048);
    WriteField(s, SetupField::RamDiskSize, 37u);
    WriteField(s, SetupField::Flags, ReadField(s, SetupField::Flags) | SetupFlag::RamDisk.mask);
  };
  Store(testmachine::kColour, store);
  std::u16string up, down;
  sheetdriver::SheetOutcome r = OnDevicePage(Properties(testmachine::kColour), [&](sheetdriver::Driver& d) {
    SetFocus(d.Control(D::kRamDisk));
    d.Press(sheetdriver::Key::Up);
    up = d.Text(D::kRamDisk);
    d.Press(sheetdriver::Key::Down);
    d.Press(sheetdriver::Key::Down);
    down = d.Text(D::kRamDisk);
  });
  ASSERT_EQ(r.why, "");
  EXPECT_EQ(r.failures, "");
  EXPECT_EQ(up, u"38");
  EXPECT_EQ(down, u"36");
  EXPECT_EQ(ReadField(Stored(testmachine::kColour).data(), SetupField::RamDiskSize), 36u);

  // The minimum (the model word after the resolution's 600 x 600 dpi) raised to 4096 MB.
  ASSERT_EQ(testmachine::EditModelBytes(machine, testmachine::kColour, std::string("\x58\x02\x58\x02\x00\x02", 6),
                                        std::string("\x58\x02\x58\x02\x00\x10", 6)),
            "");
  Store(testmachine::kColour, store);
  bool enabled = true;
  r = OnDevicePage(Properties(testmachine::kColour), [&](sheetdriver::Driver& d) { enabled = d.Enabled(D::kRamDisk); });
  ASSERT_EQ(r.why, "");
  EXPECT_FALSE(enabled);
  EXPECT_FALSE(ReadBit(Stored(testmachine::kColour).data(), SetupFlag::RamDisk)) << "the RAM disk is off";
}

// The model's and the device language's withholdings: a model without the PDL settings
// button gives its place to the user settings and administrator buttons; a model whose memory
// is fixed greys the memory row; a ZORBITALK device greys the user settings, administrator and
// bin reassignment buttons.
TEST_F(DeviceSheet, ControlsWithheldByTheModelAndTheDeviceLanguage) {
  // The mono model's flags C, then its code word and flags E and F, all clear.
  const std::string flagsC("\x00\x00\x10\x80", 4), zeros(12, '\0');
  auto words = [&](uint32_t flagsE, uint32_t flagsF) {
    std::string run = flagsC + std::string(4, '\0');
    for (uint32_t w : {flagsE, flagsF})
      for (int i = 0; i < 4; ++i) run += static_cast<char>((w >> (8 * i)) & 0xFF);
    return run;
  };
  struct Row {
    const char* what;
    uint32_t flagsE, flagsF;
    uint8_t pdl;
    std::vector<int> disabled;
    bool pdlButton;
  };
  const Row rows[] = {
      {"nothing withheld", 0, 0, PdlLanguage::Pcl5e, {}, true},
      {"no PDL settings button", MB::NoPdlSettingsButton.mask, 0, PdlLanguage::Pcl5e, {D::kPdlSettings}, false},
      {"the memory fixed", 0, MB::MemoryFixed.mask, PdlLanguage::Pcl5e,
       {D::kMemoryLabel, D::kMemory, D::kMemorySpin, D::kMemoryUnit}, true},
      {"a ZORBITALK device", 0, 0, PdlLanguage::Zorbitalk, {D::kUserSettings, D::kAdministrator, D::kBinReassign}, true},
  };
  constexpr int kControls[] = {D::kUserSettings, D::kAdministrator, D::kPdlSettings, D::kBinReassign, D::kFormAssign,
                               D::kMemoryLabel,  D::kMemory,        D::kMemorySpin,  D::kMemoryUnit};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string edited = words(row.flagsE, row.flagsF);
    const bool edit = edited != flagsC + zeros;
    if (edit) {
      ASSERT_EQ(testmachine::EditModelBytes(machine, testmachine::kMono, flagsC + zeros, edited), "");
    }
    Store(testmachine::kMono, [&](SetupData* s) {
      PlainSetup(s, 128);
      WriteField(s, SetupField::PdlId, row.pdl);
    });
    std::vector<int> disabled;
    bool pdlButton = false, separators = false;
    LONG userLeft = 0, administratorLeft = 0, formLeft = 0;
    const sheetdriver::SheetOutcome r = OnDevicePage(Properties(testmachine::kMono), [&](sheetdriver::Driver& d) {
      for (int id : kControls)
        if (!d.Enabled(id)) disabled.push_back(id);
      pdlButton = d.Visible(D::kPdlSettings);
      separators = d.Visible(1833) || d.Visible(1838);
      auto left = [&](int id) {
        RECT rect{};
        GetWindowRect(d.Control(id), &rect);
        return rect.left;
      };
      userLeft = left(D::kUserSettings);
      administratorLeft = left(D::kAdministrator);
      formLeft = left(D::kFormAssign);
      d.Cancel();
    });
    if (edit) {
      ASSERT_EQ(testmachine::EditModelBytes(machine, testmachine::kMono, edited, flagsC + zeros), "");
    }
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
    EXPECT_EQ(disabled, row.disabled);
    EXPECT_EQ(pdlButton, row.pdlButton);
    EXPECT_EQ(separators, row.pdlButton) << "the PDL button's separators go with it";
    EXPECT_EQ(userLeft, administratorLeft) << "one column";
    EXPECT_EQ(userLeft == formLeft, !row.pdlButton) << "in the PDL button's column once it is gone";
  }
}

// A model that can be asked for its options, on a network port with the configuration tool
// installed, shows the Auto Configuration button in the memory's row and moves the memory and
// RAM-disk rows below it, once however often the page is shown; when the tool goes, the next
// activation hides the button and puts the rows back.
TEST_F(DeviceSheet, AutoConfigurationButtonAndTheMemoryRows) {
  constexpr uint32_t kColourFlagsC = 0x80900000;
  ASSERT_EQ(testmachine::EditModelWord(machine, testmachine::kColour, kColourFlagsC,
                                       kColourFlagsC | MB::AutoConfigOffered.mask),
            "");
  ASSERT_EQ(zotest::RunZoadmin(machine, {"add-port", "IP_9", "tcp", "127.0.0.1", "9"}).code, 0);
  ASSERT_TRUE(MovePrinterToPort(testmachine::kColour, u"IP_9"));
  Store(testmachine::kColour, [](SetupData* s) { PlainSetup(s, 2048); });
  SetToolInstalled(true);
  struct Seen {
    bool shown, enabled;
    LONG button, memory, memoryLabel, ramDisk;
  };
  std::vector<Seen> seen;
  const sheetdriver::SheetOutcome r = OnDevicePage(Properties(testmachine::kColour), [&](sheetdriver::Driver& d) {
    HWND page = GetParent(d.Control(D::kMemory));
    auto top = [&](int id) {
      RECT rect{};
      GetWindowRect(d.Control(id), &rect);
      MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&rect), 2);
      return rect.top;
    };
    auto look = [&] {
      seen.push_back({d.Visible(D::kAutoConfig), d.Enabled(D::kAutoConfig), top(D::kAutoConfig), top(D::kMemory),
                      top(D::kMemoryLabel), top(D::kRamDisk)});
    };
    look();
    ASSERT_TRUE(d.Page(0));
    ASSERT_TRUE(d.Page(1));
    look();
    SetToolInstalled(false);
    ASSERT_TRUE(d.Page(0));
    ASSERT_TRUE(d.Page(1));
    look();
    d.Cancel();
  });
  ASSERT_EQ(r.why, "");
  EXPECT_EQ(r.failures, "");
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_TRUE(seen[0].shown);
  EXPECT_TRUE(seen[0].enabled) << "a printer of this machine reaches its device";
  EXPECT_GT(seen[0].memory, seen[0].button + 10) << "the memory row below the button";
  EXPECT_GT(seen[0].ramDisk, seen[0].memory);
  EXPECT_EQ(seen[1].memory, seen[0].memory) << "moved once";
  EXPECT_EQ(seen[1].memoryLabel, seen[0].memoryLabel);
  EXPECT_FALSE(seen[2].shown);
  EXPECT_EQ(seen[2].memory, seen[2].button) << "the memory row back in the button's";
  EXPECT_EQ(seen[2].ramDisk - seen[2].memory, seen[0].ramDisk - seen[0].memory);
}

// A user without the right to change the printer's settings sees every device control greyed;
// where the client job accounting applies, the administrator button stays for its dialog.
TEST_F(DeviceSheet, LockedDownWithoutTheChangeRight) {
  ASSERT_EQ(testmachine::EditModelWord(machine, testmachine::kColour, kColourFlagsA,
                                       kColourFlagsA | MB::JobAccountingOffered.mask),
            "");
  constexpr int kDeviceControls[] = {D::kUserSettings, D::kAdministrator, D::kPdlSettings, D::kBinReassign,
                                     D::kFormAssign,   D::kMemoryLabel,   D::kMemory,      D::kMemorySpin,
                                     D::kMemoryUnit};
  // The model's user login (flags E, after its flags C and code word).
  const std::string flagsC("\x00\x00\x90\x80", 4);
  constexpr uint32_t kLogin = MB::UserLoginSupported.mask;
  ASSERT_EQ(testmachine::EditModelBytes(machine, testmachine::kColour, flagsC + std::string(8, '\0'),
                                        flagsC + std::string(4, '\0') + std::string(reinterpret_cast<const char*>(&kLogin), 4)),
            "");
  struct Row {
    const char* what;
    bool accounting, login, policy;
    std::vector<int> enabled;
  };
  const Row rows[] = {{"no client settings", false, false, false, {}},
                      {"client job accounting", true, false, false, {D::kAdministrator}},
                      {"client user login", false, true, false, {D::kAdministrator}},
                      {"client policy manager", false, false, true, {D::kAdministrator}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Store(testmachine::kColour, [&](SetupData* s) {
      PlainSetup(s, 2048);
      WriteField(s, SetupField::UiFlags,
                 row.accounting ? ReadField(s, SetupField::UiFlags) | SetupUiFlag::JobAccounting.mask
                                : ReadField(s, SetupField::UiFlags) & ~SetupUiFlag::JobAccounting.mask);
      WriteField(s, SetupField::LoginOn, uint8_t{row.login});
      WriteField(s, SetupField::PolicyInstalled, uint8_t{row.policy});
      WriteField(s, SetupField::PolicyOn, uint8_t{row.policy});
    });
    const std::u16string owner = platform::CurrentUser();
    const bool ownerIsAdministrator = platform::CurrentUserIsAdministrator();
    platform::SetCurrentUser(u"clerk", false);
    sheetdriver::SheetRequest request = Properties(testmachine::kColour);
    request.deviceFlags = DPS_NOPERMISSION;
    std::vector<int> enabled;
    std::u16string administrator;
    const sheetdriver::SheetOutcome r = OnDevicePage(request, [&](sheetdriver::Driver& d) {
      for (int id : kDeviceControls)
        if (d.Enabled(id)) enabled.push_back(id);
      administrator = d.Text(D::kAdministrator);
      d.Cancel();
    });
    platform::SetCurrentUser(owner, ownerIsAdministrator);
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
    EXPECT_EQ(enabled, row.enabled);
    EXPECT_EQ(administrator, u"Client Settings...") << "a user's own store names the client dialog";
  }
}

// The page as the user sees it on each printer, in English and in Hebrew (right to left).
TEST_F(DeviceSheet, Pictures) {
  struct Row {
    const char16_t* printer;
    LANGID language;
    const char* picture;
  };
  const Row rows[] = {{testmachine::kMono, 0x409, "device-mono.png"},
                      {testmachine::kColour, 0x409, "device-colour.png"},
                      {testmachine::kMono, 0x40D, "device-mono-he.png"},
                      {testmachine::kColour, 0x40D, "device-colour-he.png"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.picture);
    Store(row.printer, [&](SetupData* s) { PlainSetup(s, row.printer == testmachine::kMono ? 256 : 2048); });
    platform::SetUserLangId(row.language);
    std::string compared = "not compared";
    const sheetdriver::SheetOutcome r = OnDevicePage(Properties(row.printer), [&](sheetdriver::Driver& d) {
      compared = zotest::CompareWithReference(d.Window(), std::string(REFERENCE_DIR) + "/" + row.picture);
      d.Cancel();
    });
    platform::SetUserLangId(0x409);
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(compared, "");
  }
}

// Showing the Device page reads each stored value once.
TEST_F(DeviceSheet, ShowingThePageReadsNoValueTwice) {
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    SCOPED_TRACE(Name(printer));
    std::vector<platform::StoreRead> reads;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Properties(printer), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(0));
      platform::StartStoreReadLog();
      ASSERT_TRUE(d.Page(u"Device Settings"));
      reads = platform::StopStoreReadLog();
      d.Cancel();
    });
    ASSERT_EQ(r.why, "");
    for (const platform::StoreRead& read : reads)
      EXPECT_EQ(read.count, 1u) << std::string(read.name.begin(), read.name.end());
  }
}

}  // namespace
