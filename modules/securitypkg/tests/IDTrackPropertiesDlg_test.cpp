// The ID-tracking properties dialog opened by its own code on the sample printers' printer data
// and driven through the sheet driver: the lists' first state from the holder, what OK hands
// back (and Cancel does not) in add and edit mode, the Verify mode offered only in the raster
// mode, the blank name refused, the embedded-information list (check boxes, the user's text),
// a read-only definition, black-and-white output, and the pictures on both printers and in
// Hebrew.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "controlset/CtrlSetColnSecurityPkg.h"
#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModelColour.h"
#include "win/commctrl.h"
#include "dialogs/IDTrackPropertiesDlg.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "printerdata/LoadedLibraryCache.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "settings/SPKGSettings.h"
#include "sheetdriver.h"
#include "testmachine.h"
#include "zotest.h"

using T = CSecurityIDTrackPropertiesDlg;

namespace {

constexpr char16_t kTrackingModule[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VZSPQX64.dll";

// Reports whatever language Open stores in it, so a test chooses the dialog's language without
// changing the printer's data.
class TrackingPrinterData : public CPrinterData {
 public:
  uint16_t GetUILanguage() override { return language; }
  uint16_t language = 0x409;
};

// Each test calls Open to build fresh printer data, control collection and caller's record,
// adjusts them, then calls Run, which shows the dialog and lets a callback act as the user. The
// record and the printer data are inspected after Run returns.
class IDTrackProperties : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitLibraryCacheLock(); }
  void SetUp() override {
    platform::SetUserLangId(0x409);
    testmachine::Make(testmachine::SamplePrinters({zotest::DriverBuildDir() + "/VZSPQX64.dll"}));
    module_ = LoadLibraryW(kTrackingModule);
    ASSERT_NE(module_, nullptr);
  }
  void TearDown() override {
    platform::SetUserLangId(0x409);
    if (module_) FreeLibrary(module_);
  }
  // Replaces everything an earlier call built, so a test that loops over rows starts each one from
  // the same state. The user language is set before the printer data is created, and both are
  // given the same language.
  void Open(const char16_t* printer, uint16_t language = 0x409) {
    platform::SetUserLangId(language);
    pd_ = std::make_unique<TrackingPrinterData>();
    pd_->language = language;
    ASSERT_TRUE(pd_->Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
    collection_ = std::make_unique<CCtrlSetColnSecurityPkg>(module_);
    collection_->SetPrinterData(pd_.get());
    caller_ = std::make_unique<CSPKGSettings>(nullptr, CSPKGSettings::kKindIDTracking);
    caller_->SetIDTrackingDefaults(nullptr);
    caller_->SetLineText(0, u"Office");
    const DWORD zero = 0;
    // Cleared at the start so that a 1 found by PluginChanged can only have been written after
    // Open.
    pd_->SetPrinterDataValue("Qv_IsPluginChanged", REG_DWORD, &zero, sizeof zero);
  }
  // Shows the dialog modally while the callback drives it, and returns DoModal's answer. The entry
  // goes in as the caller's holder and may come back pointing to a new one, which the caller of
  // Run then owns. Settings stay null unless a test looks at the colour mode.
  bool Run(int mode, CSPKGSettings** entry, const std::function<void(sheetdriver::Driver&)>& user,
           DriverSettingsRecord* settings = nullptr) {
    bool answer = false;
    T dialog(pd_.get(), collection_.get(), nullptr, module_, mode, nullptr, nullptr, settings, entry);
    const sheetdriver::DialogOutcome outcome = sheetdriver::RunDialog([&] { answer = dialog.DoModal(); }, user);
    EXPECT_TRUE(outcome.shown);
    EXPECT_EQ(outcome.failures, "");
    return answer;
  }
  // A value that cannot be read counts as unchanged, the same as a stored 0.
  bool PluginChanged() {
    DWORD value = 0;
    uint32_t size = sizeof value;
    return pd_->GetPrinterDataValue("Qv_IsPluginChanged", &value, &size) && value == 1;
  }
  HMODULE module_ = nullptr;
  std::unique_ptr<TrackingPrinterData> pd_;
  std::unique_ptr<CCtrlSetColnSecurityPkg> collection_;
  std::unique_ptr<CSPKGSettings> caller_;
};

// The lists' first state, and what each way out leaves with the caller.
TEST_F(IDTrackProperties, OkHandsTheChoicesBackAndCancelNothing) {
  // The shown fields and the two list sizes are checked while the dialog is open, the After fields
  // once it has closed. The raster field is the setup bit that decides whether Verify is offered,
  // and newHolder says whether the entry pointer must have been replaced.
  struct Row {
    const char* name;
    const char16_t* printer;
    int mode;
    bool raster, ok;
    std::u16string title, shownName, shownMode;
    size_t colours, modes;
    bool answer, newHolder;
    uint16_t sizeAfter, modeAfter;
    uint32_t colourAfter;
    std::u16string nameAfter;
  };
  // Verify is the fourth mode, value 3. Without the raster bit the list has three modes and the
  // selection falls back to Fast, value 0, which OK then hands back. The add rows expect the
  // defaults in a new holder, the edit rows the caller's own record.
  const Row rows[] = {
      {"add, OK at once: the defaults, Verify offered", testmachine::kColour, T::kModeAdd, true, true, u"Add ID",
       u"Undefined", u"Verify", 3, 4, true, true, 0, 3, 1870, u"Undefined"},
      {"add without the raster mode: Fast", testmachine::kColour, T::kModeAdd, false, true, u"Add ID", u"Undefined",
       u"Fast", 3, 3, true, true, 0, 0, 1870, u"Undefined"},
      {"edit, picks, OK", testmachine::kColour, T::kModeEdit, true, true, u"Edit ID", u"Office", u"Verify", 3, 4,
       true, false, 1, 1, 1877, u"Office"},
      {"edit, picks, Cancel", testmachine::kColour, T::kModeEdit, true, false, u"Edit ID", u"Office", u"Verify", 3,
       4, false, false, 0, 3, 1870, u"Office"},
      {"mono: black only", testmachine::kMono, T::kModeEdit, true, true, u"Edit ID", u"Office", u"Verify", 1, 4,
       true, false, 1, 1, 1870, u"Office"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Open(row.printer);
    // Set before Run, because the dialog fills its mode list from the setup data when it opens.
    WriteBit(pd_->GetSetupData(), SetupPdlMode::RasterMode, row.raster);
    // A copy, not a reference: edit mode writes into the caller's record itself, so a reference
    // would compare the record with itself.
    const securityrecords::IDTrackingRecord before = caller_->IDTracking();
    CSPKGSettings* entry = caller_.get();
    const bool answer = Run(row.mode, &entry, [&](sheetdriver::Driver& d) {
      EXPECT_EQ(d.Title(), row.title);
      EXPECT_EQ(d.Text(T::kName), row.shownName);
      EXPECT_EQ(d.SelectionText(T::kMode), row.shownMode);
      EXPECT_EQ(d.SelectionText(T::kSize), u"1 (Fine)");
      EXPECT_EQ(d.SelectionText(T::kColour), u"Black");
      EXPECT_EQ(d.Items(T::kColour).size(), row.colours);
      EXPECT_EQ(d.Items(T::kMode).size(), row.modes);
      if (row.mode == T::kModeEdit) {
        d.Select(T::kSize, 1);
        d.Select(T::kMode, 1);
        // Picks the last colour: index 2 of three gives 1877 on the colour printer, while the
        // single entry on the mono printer is index 0 and leaves 1870.
        d.Select(T::kColour, static_cast<int>(row.colours) - 1);
      }
      if (row.ok) d.Click(T::kOk);
      else d.Cancel();
    });
    EXPECT_EQ(answer, row.answer);
    EXPECT_EQ(entry != caller_.get(), row.newHolder);
    // Frees a new holder at the end of the row. In edit mode the entry is still caller_'s object,
    // so this stays null; owning it twice would delete it twice.
    std::unique_ptr<CSPKGSettings> owned(entry != caller_.get() ? entry : nullptr);
    const securityrecords::IDTrackingRecord& r = entry->IDTracking();
    EXPECT_EQ(r.patternSize, row.sizeAfter);
    EXPECT_EQ(r.mode, row.modeAfter);
    EXPECT_EQ(r.colourNameId, row.colourAfter);
    EXPECT_EQ(std::u16string(r.name), row.nameAfter);
    // Skipped for a confirmed edit, the one case in which the caller's record is meant to change.
    if (!row.ok || row.newHolder)
      EXPECT_EQ(std::memcmp(&caller_->IDTracking(), &before, sizeof before), 0) << "the caller's record as it was";
    // Only a confirmed edit marks the plug-in as changed; adding with OK leaves the mark at 0, as
    // does Cancel.
    EXPECT_EQ(PluginChanged(), row.ok && row.mode == T::kModeEdit);
  }
}

// Three spaces count as no name: OK shows one message and the dialog stays open. The second OK,
// with 39 characters, closes it, and the log still holding one message shows that the longer name
// raised none. The name must come back whole.
TEST_F(IDTrackProperties, ABlankNameIsRefused) {
  Open(testmachine::kMono);
  platform::ClearMessageBoxLog();
  CSPKGSettings* entry = caller_.get();
  const bool answer = Run(T::kModeEdit, &entry, [&](sheetdriver::Driver& d) {
    d.Type(T::kName, u"   ");
    d.Click(T::kOk);
    EXPECT_TRUE(d.Open());
    d.Type(T::kName, std::u16string(39, u'n'));
    d.Click(T::kOk);
  });
  EXPECT_TRUE(answer);
  const auto boxes = platform::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"Markwise Tracker name requires you to type a name.");
  EXPECT_EQ(boxes[0].caption, u"Security Watermark");
  EXPECT_EQ(std::u16string(caller_->IDTracking().name), std::u16string(39, u'n'));
}

// The list's rows as the user sees them: the check box's picture (1 unchecked, 2 checked, 3 and
// 4 their grey forms) and the value column.
struct ListRow {
  int image;
  std::u16string value;
  bool operator==(const ListRow&) const = default;
};
// Reads the rows from the list control itself, not from the record, so it shows what the clicks
// did before OK is pressed.
std::vector<ListRow> ListRows(sheetdriver::Driver& d) {
  std::vector<ListRow> rows;
  HWND list = d.Control(T::kList);
  for (int row = 0; row < T::kRows; ++row) {
    char16_t text[64] = {};
    LVITEMW item{};
    // Column 1 holds the value; column 0 holds the item's label, which the tests read through
    // Items.
    item.iSubItem = 1;
    item.pszText = reinterpret_cast<LPWSTR>(text);
    item.cchTextMax = 64;
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    const auto state = static_cast<UINT>(SendMessageW(list, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_STATEIMAGEMASK));
    // The state image index sits in bits 12 to 15 of the item state, so 0x2000 gives 2, a checked
    // box.
    rows.push_back({static_cast<int>(state >> 12), text});
  }
  return rows;
}

// A click on a row's check box, where a user's mouse puts it.
void ClickCheckBox(sheetdriver::Driver& d, int row) {
  HWND list = d.Control(T::kList);
  RECT r{};
  // LVM_GETITEMRECT takes the wanted part of the item in the left field and then overwrites the
  // whole rectangle, so this must be set before the message is sent.
  r.left = LVIR_BOUNDS;
  SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
  // Four pixels in from the row's left edge and halfway down: a row from 20 to 40 is clicked at y
  // 30.
  POINT at{r.left + 4, (r.top + r.bottom) / 2};
  MapWindowPoints(list, d.Window(), &at, 1);
  // A drag that ends where it starts is a plain click. The point was converted from the list's
  // coordinates to the dialog's first.
  d.Drag(at, at);
}

// Ends the label edit the user's text is typed in: Return takes it, Escape keeps the one before.
void EndLabelEdit(sheetdriver::Driver& d, const std::u16string& typed, bool escape) {
  // The list view has an edit control only while a label is being edited, so a null handle means
  // that the clicks before did not open the edit.
  HWND edit = reinterpret_cast<HWND>(SendMessageW(d.Control(T::kList), LVM_GETEDITCONTROL, 0, 0));
  ASSERT_NE(edit, nullptr) << "the label edit is open";
  SetWindowTextW(edit, reinterpret_cast<LPCWSTR>(typed.c_str()));
  SendMessageW(edit, WM_KEYDOWN, escape ? VK_ESCAPE : VK_RETURN, 0);
}

// The embedded information: the rows from the record's slots 5-7, the clicks on their check
// boxes and the user's text, and what OK hands back.
TEST_F(IDTrackProperties, TheEmbeddedInformation) {
  namespace sr = securityrecords;
  char16_t address[260] = {};
  // Asked from the same function at run time, so the expected address fits whichever machine runs
  // the test.
  CSPKGSettings::GetIPAddress(address, 260);
  const std::u16string ip = address, prompt = u"Please enter desired information here!";
  struct Row {
    const char* name;
    std::function<void(sheetdriver::Driver&)> user;
    std::vector<ListRow> shown;
    uint32_t kinds[3];
    std::u16string texts[3];
  };
  // The kinds are 1 for the user's text, 6 for the job name, 8 for the IP address and 0 for an
  // unchecked row, whose text is then empty. In the last three rows the first click unchecks
  // "Secret" and the second checks the box again, which puts the prompt in its place and opens the
  // label edit. Only Return with more than spaces replaces the prompt, and the spaces around the
  // typed text are dropped.
  const Row rows[] = {
      {"as stored; the address refreshed", [](sheetdriver::Driver&) {},
       {{2, u"Secret"}, {1, u""}, {2, ip}}, {1, 0, 8}, {u"Secret", u"", ip}},
      {"job name checked, address and text unchecked",
       [](sheetdriver::Driver& d) {
         ClickCheckBox(d, 1);
         ClickCheckBox(d, 2);
         ClickCheckBox(d, 0);
       },
       {{1, u""}, {2, u"Job name"}, {1, u""}}, {0, 6, 0}, {u"", u"Job name", u""}},
      {"the user's text typed, trimmed",
       [](sheetdriver::Driver& d) {
         ClickCheckBox(d, 0);
         ClickCheckBox(d, 0);
         EndLabelEdit(d, u"  Top secret  ", false);
       },
       {{2, u"Top secret"}, {1, u""}, {2, ip}}, {1, 0, 8}, {u"Top secret", u"", ip}},
      {"Escape keeps the prompt",
       [](sheetdriver::Driver& d) {
         ClickCheckBox(d, 0);
         ClickCheckBox(d, 0);
         EndLabelEdit(d, u"typed", true);
       },
       {{2, prompt}, {1, u""}, {2, ip}}, {1, 0, 8}, {prompt, u"", ip}},
      {"spaces keep the prompt",
       [](sheetdriver::Driver& d) {
         ClickCheckBox(d, 0);
         ClickCheckBox(d, 0);
         EndLabelEdit(d, u"    ", false);
       },
       {{2, prompt}, {1, u""}, {2, ip}}, {1, 0, 8}, {prompt, u"", ip}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Open(testmachine::kColour);
    caller_->SetLineText(5, u"Secret");
    caller_->IDTracking().slotKinds[4] = 1;
    // Deliberately not this machine's address: the rows that leave the box alone expect the
    // current one, both in the list and after OK.
    caller_->SetLineText(7, u"10.9.9.9");
    caller_->IDTracking().slotKinds[6] = 8;
    CSPKGSettings* entry = caller_.get();
    Run(T::kModeEdit, &entry, [&](sheetdriver::Driver& d) {
      EXPECT_EQ(d.Items(T::kList), (std::vector<std::u16string>{u"User defined", u"Job name", u"IP address"}));
      row.user(d);
      // Compared before OK, so a wrong display and a wrong hand-back show up as separate failures.
      EXPECT_EQ(ListRows(d), row.shown);
      d.Click(T::kOk);
    });
    const sr::IDTrackingRecord& r = caller_->IDTracking();
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(r.slotKinds[4 + k], row.kinds[k]) << "slot " << 5 + k;
      EXPECT_EQ(std::u16string(r.slots[4 + k]), row.texts[k]) << "slot " << 5 + k;
    }
    EXPECT_EQ(r.slotKinds[0], 4u) << "the four default items stay";
  }
}

// A read-only definition: its list is disabled with grey boxes; the other choices still count.
TEST_F(IDTrackProperties, AReadOnlyDefinitionKeepsItsInformation) {
  Open(testmachine::kColour);
  caller_->IDTracking().readOnly = 1;
  // Slot 6 is the job name's row, the only one checked here; the expected images are therefore 3,
  // 4, 3, the grey forms of unchecked, checked, unchecked.
  caller_->IDTracking().slotKinds[5] = 6;
  caller_->SetLineText(6, u"Job name");
  CSPKGSettings* entry = caller_.get();
  Run(T::kModeEdit, &entry, [&](sheetdriver::Driver& d) {
    EXPECT_FALSE(d.Enabled(T::kList));
    EXPECT_FALSE(d.Enabled(T::kName));
    EXPECT_EQ(ListRows(d), (std::vector<ListRow>{{3, u""}, {4, u"Job name"}, {3, u""}}));
    // Index 2 exists with or without Verify, so the raster bit need not be set for this test.
    d.Select(T::kMode, 2);
    d.Click(T::kOk);
  });
  EXPECT_EQ(caller_->IDTracking().mode, 2u);
  EXPECT_EQ(caller_->IDTracking().slotKinds[5], 6u);
}

// Black-and-white output: a binding lock turns the document's settings black and white as it
// opens; the colour list then holds Black alone, and so it does for the other monochrome cases.
TEST_F(IDTrackProperties, BlackAndWhiteOutput) {
  // The lock field is the setup data's monochrome lock and lifted the document setting that
  // suspends it. The mode field is the colour mode before the dialog opens and modeAfter the one
  // found after it closes.
  struct Row {
    const char* name;
    bool lock, lifted;
    uint16_t mode;
    bool monoOption;
    size_t colours;
    uint16_t modeAfter;
  };
  // Only the second row rewrites the settings, mode 0 becoming 2. With the lock lifted the mode
  // stays 0, yet the list still offers one colour, so the list's length follows the lock itself
  // and not just the mode.
  const Row rows[] = {
      {"colour", false, false, 0, false, 3, 0},
      {"the lock: rewritten", true, false, 0, false, 1, 2},
      {"the lock lifted: kept, still black only", true, true, 0, false, 1, 0},
      {"the monochrome option", false, false, 3, true, 1, 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Open(testmachine::kColour);
    SetupData* setup = pd_->GetSetupData();
    DriverSettingsRecord* settings = pd_->GetDriverSettings();
    ASSERT_NE(settings, nullptr);
    WriteBit(setup, SetupUiFlag::MonochromeLock, row.lock);
    WriteField(settings, kSettingsColourLockLifted, uint8_t{row.lifted});
    settingsmodel::SetColourMode(settings, row.mode);
    settingsmodel::SetColourOption(settings, SettingsBit::ColourOptionMono, row.monoOption);
    // Starts from the system correction and the grey option, both of which the rewrite changes;
    // without these known values the last three checks could pass by chance.
    settingsmodel::ChooseCorrection(settings, SettingsBit::CorrectionSystem.mask, false);
    settingsmodel::ChooseGreyOption(settings, true);
    CSPKGSettings* entry = caller_.get();
    Run(T::kModeEdit, &entry, [&](sheetdriver::Driver& d) {
      EXPECT_EQ(d.Items(T::kColour).size(), row.colours);
      // Cancel does not undo the rewrite: the settings checked below were changed by opening the
      // dialog, not by OK.
      d.Cancel();
    }, settings);
    EXPECT_EQ(settingsmodel::ColourMode(settings), row.modeAfter);
    // True for the second row alone, where the driver's correction replaces the system's and the
    // grey option is off. The other rows must keep what was set above.
    const bool rewritten = row.lock && !row.lifted;
    EXPECT_EQ(ReadBit(settings, SettingsBit::CorrectionSystem), !rewritten);
    EXPECT_EQ(ReadBit(settings, SettingsBit::CorrectionDriver), rewritten);
    EXPECT_EQ(ReadBit(settings, SettingsBit::ColourOptionGrey), !rewritten);
  }
}

// Each picture is compared while the dialog is still open, since the window is gone after Cancel.
// An empty string from the comparison means a match; otherwise its text appears in the failure.
TEST_F(IDTrackProperties, ItsPictures) {
  struct Row {
    const char16_t* printer;
    uint16_t language;
    const char* picture;
  };
  for (const Row& row : {Row{testmachine::kMono, 0x409, "idtrackproperties-en-mono.png"},
                         Row{testmachine::kColour, 0x409, "idtrackproperties-en-colour.png"},
                         Row{testmachine::kMono, 0x40D, "idtrackproperties-he.png"}}) {
    // The language changes with the row, so the Hebrew dialog is built from its own language from
    // the start and not switched afterwards.
    Open(row.printer, row.language);
    CSPKGSettings* entry = caller_.get();
    Run(T::kModeEdit, &entry, [&](sheetdriver::Driver& d) {
      EXPECT_EQ(zotest::CompareWithReference(d.Window(), std::string(REFERENCE_DIR) + "/" + row.picture), "");
      d.Cancel();
    });
  }
}

}  // namespace
