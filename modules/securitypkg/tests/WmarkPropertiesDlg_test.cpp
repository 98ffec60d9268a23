// The security watermark's properties dialog opened by its own code on the sample printers'
// printer data and driven through the sheet driver: each control's first state from the holder,
// what OK hands back (and Cancel does not) in add and edit mode, the OK checks, the automatic
// line texts, the locks of a built-in entry, the overprint forced by the raster mode, the
// "changed" printer value only after a change, and the pictures on both printers and in Hebrew.
#include <winsock2.h>
#include <algorithm>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "controlset/CtrlSetColnSecurityPkg.h"
#include "fsmain/DriverSettingsLayout.h"
#include "win/dialog.h"
#include "fsmain/SettingsModelColour.h"
#include "dialogs/WmarkPropertiesDlg.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "printerdata/LoadedLibraryCache.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "settings/SPKGSettings.h"
#include "sheetdriver.h"
#include "testmachine.h"
#include "zotest.h"

using W = CSecurityWmarkPropertiesDlg;
namespace sr = securityrecords;

namespace {

// The sample machine holds the driver library under this path. SetUp loads it from here as the
// dialog's module, and AnImageEntryIsCheckedByItsPath also uses it as a file that exists but has
// the wrong extension.
constexpr char16_t kPropertiesModule[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VZSPQX64.dll";

// SetValue gets an address and no size, so T must have the width of the stored field. Callers
// therefore spell it out, uint32_t for the size or uint8_t for the footer flag, and do not let a
// bare literal deduce int.
template <class T>
void Put(CSPKGSettings& s, int id, T v) {
  s.SetValue(id, &v);
}
// The whole field is zeroed first, so a shorter text ends in a null and leaves no remains of an
// older one. The copy has no bound of its own: text must be shorter than sr::kNameChars, which is
// why image paths go through a buffer of sr::kPathChars instead.
void PutText(CSPKGSettings& s, int id, const std::u16string& text) {
  char16_t field[sr::kNameChars] = {};
  std::copy(text.begin(), text.end(), field);
  s.SetValue(id, field);
}
// Copies the bytes out, so the untyped field pointer needs no particular alignment. Only for
// four-byte fields; the one-byte flags are read through a uint8_t pointer.
uint32_t Get32(CSPKGSettings& s, int id) {
  uint32_t v = 0;
  std::memcpy(&v, s.GetValuePtr(id), sizeof v);
  return v;
}

// Lets a test choose the UI language the dialog gets from its printer data, independently of the
// machine the test runs on.
class PropertiesPrinterData : public CPrinterData {
 public:
  uint16_t GetUILanguage() override { return language; }
  uint16_t language = 0x409;
};

// Holds what one dialog run needs. SetUp builds the sample machine once per test, while Open may
// be called again for each table row and replaces the printer data, the collection and the
// caller's holder.
class WmarkProperties : public ::testing::Test {
 protected:
  // GoogleTest calls this once for the whole suite, so the lock is initialised once and not again
  // before each test.
  static void SetUpTestSuite() { InitLibraryCacheLock(); }
  void SetUp() override {
    platform::SetUserLangId(0x409);
    testmachine::Make(testmachine::SamplePrinters(
        {zotest::DriverBuildDir() + "/VZSPQX64.dll", std::string(ZO_STANDIN_DIR) + "/VZIEDIT.DLL"}));
    // The stand-in reads its script with the host's file calls.
    script_ = zotest::TempDir() + "/wmark-vziedit-script";
    // A script left behind by an aborted run would otherwise steer the editor in a test that
    // writes none.
    std::remove(script_.c_str());
    // The last argument replaces a value already in the environment, so a path inherited from
    // outside cannot win.
    setenv("ZO_VZIEDIT_SCRIPT", script_.c_str(), 1);
    module_ = LoadLibraryW(kPropertiesModule);
    // A failure here skips the test body, but TearDown still runs; that is why TearDown checks
    // module_ before freeing it.
    ASSERT_NE(module_, nullptr);
  }
  void TearDown() override {
    // Language, file dialog responder and environment variable belong to the process and not to
    // the fixture, so they would carry over into the next test if they were not put back.
    platform::SetUserLangId(0x409);
    platform::SetFileDialogResponder({});
    unsetenv("ZO_VZIEDIT_SCRIPT");
    std::remove(script_.c_str());
    if (module_) FreeLibrary(module_);
  }
  // The image editor's answers (the stand-in's script lines).
  void EditorScript(const std::string& lines) {
    // Mode "w" truncates, so each call replaces the whole script; an empty string leaves an empty
    // script file.
    FILE* f = std::fopen(script_.c_str(), "w");
    // A fatal assertion returns from this helper only; the calling test goes on.
    ASSERT_NE(f, nullptr);
    std::fputs(lines.c_str(), f);
    std::fclose(f);
  }
  // Makes everything anew, so a table row does not inherit the holder edited by the row before.
  // Pointers taken earlier, such as an entry set from caller_.get(), are stale after this call and
  // must be taken again.
  void Open(const char16_t* printer, uint16_t language = 0x409) {
    platform::SetUserLangId(language);
    pd_ = std::make_unique<PropertiesPrinterData>();
    pd_->language = language;
    ASSERT_TRUE(pd_->Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
    collection_ = std::make_unique<CCtrlSetColnSecurityPkg>(module_);
    collection_->SetPrinterData(pd_.get());
    // The tab's copy of a list entry: a holder of kind 1 without a reader of its own.
    caller_ = std::make_unique<CSPKGSettings>(nullptr, CSPKGSettings::kKindWatermark);
    // The defaults come first because they fill the whole entry. The name then tells the caller's
    // entry from a fresh one: edit mode shows "Mine", add mode "Undefined".
    caller_->SetWatermarkDefaults(nullptr);
    PutText(*caller_, sr::kName, u"Mine");
  }
  // Runs the dialog on the caller's holder; answers DoModal's result.
  bool Run(int mode, CSPKGSettings** entry, const std::function<void(sheetdriver::Driver&)>& user,
           DriverSettingsRecord* settings = nullptr) {
    // Stays false unless DoModal returns true, so a dialog that never came up reads as not
    // accepted; the check of outcome.shown below tells the two apart.
    bool answer = false;
    // The dialog gets the address of the caller's pointer, not just the holder: OK in add mode
    // points it at a new holder, while edit mode writes into the one already there.
    W dialog(pd_.get(), collection_.get(), nullptr, module_, mode, nullptr, nullptr, settings, entry);
    // The first function blocks in DoModal while the second plays the user. The user function has
    // to end with OK or Cancel, and where OK may be refused it has to cancel afterwards. A fatal
    // assertion in it leaves only that function.
    const sheetdriver::DialogOutcome outcome = sheetdriver::RunDialog([&] { answer = dialog.DoModal(); }, user);
    EXPECT_TRUE(outcome.shown);
    EXPECT_EQ(outcome.failures, "");
    return answer;
  }
  // A value that is absent and a stored 0 both count as unchanged. The && keeps value from being
  // judged when the read fails.
  bool PluginChanged() {
    DWORD value = 0;
    uint32_t size = sizeof value;
    return pd_->GetPrinterDataValue("Qv_IsPluginChanged", &value, &size) && value == 1;
  }
  std::string script_;
  HMODULE module_ = nullptr;
  // Members are destroyed from the last to the first, so the holder and the collection go before
  // the printer data whose raw pointer the collection was given.
  std::unique_ptr<PropertiesPrinterData> pd_;
  std::unique_ptr<CCtrlSetColnSecurityPkg> collection_;
  std::unique_ptr<CSPKGSettings> caller_;
};

// Each control's first state: add mode from the defaults whatever the caller's entry, edit mode
// from the caller's entry; the colours offered by the printer.
TEST_F(WmarkProperties, TheControlsStartFromTheHolder) {
  // One row gives a printer and a mode, and then what the freshly opened dialog has to show.
  struct Row {
    const char* name;
    const char16_t* printer;
    int mode;
    std::u16string title, nameText, line1Type, line1Text, line2Type, size, angle, style, colour;
    size_t colours;
    bool footerOn;
  };
  const Row rows[] = {
      {"add on the mono printer", testmachine::kMono, W::kModeAdd, u"Add Security Watermark", u"Undefined",
       u"User defined", u"Undefined", u"[None]", u"72 pt", u"30", u"Regular", u"Black", 1, false},
      {"edit on the colour printer", testmachine::kColour, W::kModeEdit, u"Edit Security Watermark", u"Mine",
       u"Computer name", u"", u"User defined", u"48 pt", u"90", u"Bold", u"Cyan", 3, true},
      {"edit on the mono printer: only black", testmachine::kMono, W::kModeEdit, u"Edit Security Watermark", u"Mine",
       u"Computer name", u"", u"User defined", u"48 pt", u"90", u"Bold", u"Black", 1, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Open(row.printer);
    // Each row stores the same non-default values, so the add row proves they are ignored. Line
    // types are stored as numbers: 0 is [None], 1 User defined and 2 Computer name.
    Put<uint32_t>(*caller_, sr::kLineType1, 2);
    Put<uint32_t>(*caller_, sr::kLineType2, 1);
    PutText(*caller_, sr::kLine2, u"Secret");
    Put<uint32_t>(*caller_, sr::kSize, 48);
    Put<uint32_t>(*caller_, sr::kAngle, 90);
    // The style is a stored value and not a list position: 4 shows as Bold, and picking the fourth
    // item in the OK test stores 6.
    Put<uint32_t>(*caller_, sr::kStyle, 4);
    Put<uint8_t>(*caller_, sr::kFooter, 1);
    Put<uint32_t>(*caller_, sr::kFooterPosition, 2);
    // A colour is kept both by name and by string id. On the mono printer Cyan is not on offer, so
    // the list falls back to Black although the record names Cyan.
    PutText(*caller_, sr::kColourName, u"Cyan");
    Put<uint32_t>(*caller_, sr::kColourNameId, 1875);
    CSPKGSettings* entry = caller_.get();
    Run(row.mode, &entry, [&](sheetdriver::Driver& d) {
      EXPECT_EQ(d.Title(), row.title);
      EXPECT_EQ(d.Text(W::kName), row.nameText);
      EXPECT_EQ(d.Items(W::kLineType1).size(), 11u);
      EXPECT_EQ(d.SelectionText(W::kLineType1), row.line1Type);
      EXPECT_EQ(d.SelectionText(W::kLineType2), row.line2Type);
      if (row.mode == W::kModeAdd) {
        EXPECT_EQ(d.Text(W::kLineText1), row.line1Text);
        EXPECT_TRUE(d.Enabled(W::kLineText1));
      } else {
        // The name differs from machine to machine, so it is only required to be there;
        // TheLineTypesAndTheirTexts compares the exact text.
        EXPECT_FALSE(d.Text(W::kLineText1).empty()) << "the computer's name";
        EXPECT_FALSE(d.Enabled(W::kLineText1));
        EXPECT_EQ(d.Text(W::kLineText2), u"Secret");
      }
      EXPECT_FALSE(d.Enabled(W::kLineText3));
      EXPECT_EQ(d.Items(W::kSize), (std::vector<std::u16string>{u"36 pt", u"48 pt", u"72 pt"}));
      EXPECT_EQ(d.SelectionText(W::kSize), row.size);
      EXPECT_EQ(d.SelectionText(W::kAngle), row.angle);
      EXPECT_EQ(d.Items(W::kAngle).size(), 9u);
      EXPECT_EQ(d.SelectionText(W::kStyle), row.style);
      EXPECT_EQ(d.Items(W::kColour).size(), row.colours);
      EXPECT_EQ(d.SelectionText(W::kColour), row.colour);
      // With Black as the single item there is nothing to choose, so the list is locked.
      EXPECT_EQ(d.Enabled(W::kColour), row.colours > 1);
      EXPECT_EQ(d.Checked(W::kFooter), row.footerOn ? 1 : 0);
      EXPECT_EQ(d.Enabled(W::kFooterPosition), row.footerOn);
      EXPECT_FALSE(d.SelectionText(W::kFont).empty());
      // No row sets shading or contrast, so both modes show the default values here.
      EXPECT_EQ(d.Text(W::kShadingValue), u"Normal");
      EXPECT_EQ(d.Text(W::kContrastValue), u"Contrast 5");
      EXPECT_FALSE(d.Visible(W::kOutline));
      EXPECT_FALSE(d.Visible(W::kImagePath));
      d.Cancel();
    });
  }
}

// What each way out leaves with the caller, as stored fields.
TEST_F(WmarkProperties, OkHandsTheChoicesBackAndCancelNothing) {
  // The fields after newHolder are what the entry must store after the dialog has closed. The
  // Cancel rows therefore list the defaults: 72 pt, 30 degrees, Regular, no footer, colour id
  // 1870.
  struct Row {
    const char* name;
    int mode;
    bool ok;
    bool answer, newHolder;
    uint32_t size, angle, style, footerPosition, colourId;
    uint8_t footer;
  };
  const Row rows[] = {
      {"edit, OK", W::kModeEdit, true, true, false, 36, 180, 6, 1, 1877, 1},
      {"edit, Cancel", W::kModeEdit, false, false, false, 72, 30, 0, 0, 1870, 0},
      {"add, OK: a new holder", W::kModeAdd, true, true, true, 36, 180, 6, 1, 1877, 1},
      {"add, Cancel", W::kModeAdd, false, false, false, 72, 30, 0, 0, 1870, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Open(testmachine::kColour);
    // Start from a known 0, so that a 1 found after the run can only have been written by this
    // dialog.
    const DWORD zero = 0;
    pd_->SetPrinterDataValue("Qv_IsPluginChanged", REG_DWORD, &zero, sizeof zero);
    // A copy by value, since OK in edit mode writes into the very record that Watermark() refers
    // to.
    const sr::SecurityWatermarkRecord before = caller_->Watermark();
    CSPKGSettings* entry = caller_.get();
    const bool answer = Run(row.mode, &entry, [&](sheetdriver::Driver& d) {
      d.Type(W::kName, u"Renamed");
      // Select takes list positions, while the record gets the values behind them: size item 0
      // stores 36, angle item 8 stores 180, style item 3 stores 6 and colour item 2 stores 1877,
      // Magenta.
      d.Select(W::kSize, 0);
      d.Select(W::kAngle, 8);
      d.Select(W::kStyle, 3);
      // The footer must be switched on before its position is picked, because the position list is
      // locked while the footer is off.
      d.Click(W::kFooter);
      d.Select(W::kFooterPosition, 1);
      d.Select(W::kColour, 2);
      if (row.ok) d.Ok();
      else d.Cancel();
    });
    EXPECT_EQ(answer, row.answer);
    // Only OK in add mode may swap the pointer; in the other three cases the caller still holds
    // its own entry.
    EXPECT_EQ(entry != caller_.get(), row.newHolder);
    // A new holder belongs to the caller of the dialog, so it is deleted here at the end of the
    // row. When the pointer is still the fixture's own holder, null is kept instead, or it would
    // be deleted twice.
    std::unique_ptr<CSPKGSettings> owned(entry != caller_.get() ? entry : nullptr);
    CSPKGSettings& result = *entry;
    EXPECT_EQ(Get32(result, sr::kSize), row.size);
    EXPECT_EQ(Get32(result, sr::kAngle), row.angle);
    EXPECT_EQ(Get32(result, sr::kStyle), row.style);
    EXPECT_EQ(Get32(result, sr::kFooterPosition), row.footerPosition);
    EXPECT_EQ(Get32(result, sr::kColourNameId), row.colourId);
    EXPECT_EQ(*static_cast<uint8_t*>(result.GetValuePtr(sr::kFooter)), row.footer);
    if (row.ok) {
      EXPECT_EQ(std::u16string(static_cast<char16_t*>(result.GetValuePtr(sr::kName))), u"Renamed");
      EXPECT_EQ(std::u16string(static_cast<char16_t*>(result.GetValuePtr(sr::kColourName))), u"Magenta");
      // Magenta has equal red and blue parts, so this value reads the same in either byte order.
      EXPECT_EQ(Get32(result, sr::kColour), 0xFF00FFu);
    }
    // Adding must not touch the entry it was started from, even when OK is pressed; only OK in
    // edit mode may change this record.
    if (!row.ok || row.newHolder)
      EXPECT_EQ(std::memcmp(&caller_->Watermark(), &before, sizeof before), 0) << "the caller's record as it was";
    EXPECT_EQ(PluginChanged(), row.ok);
  }
}

// OK's checks: the message, and the dialog staying open with nothing handed back.
TEST_F(WmarkProperties, OkRefusesABlankNameOrNoText) {
  struct Row {
    const char* name;
    std::u16string typedName;
    uint32_t types[3];
    std::u16string line1;
    std::u16string message;
  };
  const Row rows[] = {
      {"blank name", u"   ", {1, 0, 0}, u"x", u"Security Watermark name requires you to type a name."},
      {"every line [None], a text typed before", u"N", {0, 0, 0}, u"", u"You must select at least one option from Line 1, Line 2, or Line 3 text."},
      {"a user line of spaces", u"N", {1, 0, 0}, u"  ", u"Please type valid Security Watermark text."},
  };
  // One Open serves all rows: each of them ends in Cancel, so the holder still has its defaults
  // when the next row begins.
  Open(testmachine::kMono);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The log is shared by the runs, so it is emptied for the count of exactly one message below
    // to hold.
    platform::ClearMessageBoxLog();
    CSPKGSettings* entry = caller_.get();
    const sr::SecurityWatermarkRecord before = caller_->Watermark();
    const bool answer = Run(W::kModeEdit, &entry, [&](sheetdriver::Driver& d) {
      d.Type(W::kLineText1, u"typed");
      d.Type(W::kName, row.typedName);
      d.Select(W::kLineType1, static_cast<int>(row.types[0]));
      // Only a user-defined line accepts typing; with [None] its edit field is locked.
      if (row.types[0] == 1) d.Type(W::kLineText1, row.line1);
      d.Ok();
      // The refusal must leave the dialog up. The Cancel after it is what ends the run, so the
      // false answer checked below comes from there.
      EXPECT_TRUE(d.Open()) << "the dialog stays open";
      d.Cancel();
    });
    EXPECT_FALSE(answer);
    const auto boxes = platform::MessageBoxLog();
    // Fatal, because the checks that follow index the first entry of the log.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, row.message);
    EXPECT_EQ(boxes[0].caption, u"Security Watermark");
    // The type also carries the button bits, so the icon is masked out before it is compared.
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
    EXPECT_EQ(std::memcmp(&caller_->Watermark(), &before, sizeof before), 0);
  }
}

// The lines: an automatic type shows its sample, disabled, and the record keeps it; User defined
// chosen after opening empties the line; the name longer than 39 characters is refused.
TEST_F(WmarkProperties, TheLineTypesAndTheirTexts) {
  Open(testmachine::kMono);
  // The expected texts come from the same static helpers on the same machine, so the test needs no
  // fixed computer name or address.
  char16_t computer[260] = {};
  CSPKGSettings::GetComputerName(computer, 260);
  char16_t address[260] = {};
  const bool found = CSPKGSettings::GetIPAddress(address, 260);
  // Narrowing each character is enough here, since the text is expected to hold just digits and
  // dots.
  std::string narrow(address, address + std::char_traits<char16_t>::length(address));
  if (found) {
    // inet_addr also accepts shorter forms such as 10.1, so the count of three dots is needed to
    // prove that all four parts are there.
    EXPECT_NE(inet_addr(narrow.c_str()), INADDR_NONE) << narrow;
    EXPECT_EQ(std::count(narrow.begin(), narrow.end(), '.'), 3) << narrow;
  } else {
    EXPECT_EQ(narrow, "0.0.0.0");
  }
  CSPKGSettings* entry = caller_.get();
  Run(W::kModeEdit, &entry, [&](sheetdriver::Driver& d) {
    d.Select(W::kLineType2, 2);
    // The sample is cut to 39 characters; for a shorter computer name substr returns the whole
    // name, so the same check fits both cases.
    EXPECT_EQ(d.Text(W::kLineText2), std::u16string(computer).substr(0, 39));
    EXPECT_FALSE(d.Enabled(W::kLineText2));
    d.Select(W::kLineType3, 8);
    EXPECT_EQ(d.Text(W::kLineText3), std::u16string(address));
    EXPECT_FALSE(d.Enabled(W::kLineText3));
    d.Select(W::kLineType3, 6);
    // There is no print job while the dialog is open, so the line shows a label where the other
    // types show a real value of the machine.
    EXPECT_EQ(d.Text(W::kLineText3), u"Job name");
    d.Select(W::kLineType1, 1);
    EXPECT_EQ(d.Text(W::kLineText1), u"Undefined") << "the same type: no change";
    // Picking the type already selected is no change and keeps the text. The detour through
    // another automatic type makes the return to User defined a real change, and that empties the
    // line.
    d.Select(W::kLineType1, 9);
    d.Select(W::kLineType1, 1);
    EXPECT_EQ(d.Text(W::kLineText1), u"") << "User defined after opening empties the line";
    d.Type(W::kLineText1, u"Top secret");
    d.Ok();
  });
  // Edit mode stored into the caller's own holder, so the results are read from caller_. The
  // automatic lines are stored with their sample text as well as their type number.
  EXPECT_EQ(std::u16string(static_cast<char16_t*>(caller_->GetValuePtr(sr::kLine1))), u"Top secret");
  EXPECT_EQ(std::u16string(static_cast<char16_t*>(caller_->GetValuePtr(sr::kLine2))), std::u16string(computer).substr(0, 39));
  EXPECT_EQ(std::u16string(static_cast<char16_t*>(caller_->GetValuePtr(sr::kLine3))), u"Job name");
  EXPECT_EQ(Get32(*caller_, sr::kLineType2), 2u);
}

// A built-in entry keeps its name and lines; the raster mode forces the overprint on; opening
// and OK at once writes no "changed" value.
TEST_F(WmarkProperties, LocksAndForcedStates) {
  Open(testmachine::kMono);
  // Watermark() returns the record itself, so the flag is set in place and counts at the next
  // opening.
  caller_->Watermark().builtIn = 1;
  CSPKGSettings* entry = caller_.get();
  Run(W::kModeEdit, &entry, [&](sheetdriver::Driver& d) {
    // Only the name and the text lines are locked; the loop after this one shows that the look of
    // a built-in entry can still be edited.
    for (int id : {W::kName, W::kLineType1, W::kLineText1, W::kLineType3}) EXPECT_FALSE(d.Enabled(id)) << id;
    for (int id : {W::kFont, W::kSize, W::kStyle, W::kAngle, W::kFooter, W::kOverprint, W::kAdjust})
      EXPECT_TRUE(d.Enabled(id)) << id;
    d.Ok();
  });
  // This printer value is still untouched since Open, so it would read 1 only if an OK without any
  // change had written it.
  EXPECT_FALSE(PluginChanged()) << "nothing changed after opening";

  caller_->Watermark().builtIn = 0;
  auto* setup = pd_->GetSetupData();
  ASSERT_NE(setup, nullptr);
  // The dialog gets the same printer data object, so the bit has to be in its setup data before
  // the dialog opens.
  WriteBit(setup, SetupPdlMode::RasterMode, true);
  Run(W::kModeEdit, &entry, [&](sheetdriver::Driver& d) {
    EXPECT_EQ(d.Checked(W::kOverprint), 1);
    EXPECT_FALSE(d.Enabled(W::kOverprint));
    d.Ok();
  });
  // OK keeps the forced state: the overprint is stored as on, though the user never clicked it.
  EXPECT_EQ(*static_cast<uint8_t*>(caller_->GetValuePtr(sr::kOverprint)), 1);
  WriteBit(setup, SetupPdlMode::RasterMode, false);
  Run(W::kModeEdit, &entry, [&](sheetdriver::Driver& d) {
    EXPECT_TRUE(d.Enabled(W::kOverprint));
    // The 1 stored by the run before opens the box checked, so a single click clears it. The two
    // checks below expect 0 both in the overprint in effect and in the user's own choice.
    d.Click(W::kOverprint);
    d.Ok();
  });
  EXPECT_EQ(*static_cast<uint8_t*>(caller_->GetValuePtr(sr::kOverprint)), 0);
  EXPECT_EQ(*static_cast<uint8_t*>(caller_->GetValuePtr(sr::kUserOverprint)), 0);
}

// The pattern list: its items by the printer's offers, the stored pattern's selection, the
// guard pattern's radio with the overprint it forces, and what OK keeps.
TEST_F(WmarkProperties, TheBackgroundPatterns) {
  // The stored pattern is a number of its own and not a list position: 14 is Gear, 3 Plaid, 20
  // Solid, 21 the guard pattern and 22 Custom, while picking item 0, Crystal, stores 7.
  struct Row {
    const char* name;
    uint32_t stored;
    DWORD solid;
    size_t items;
    std::u16string shown;
    bool guard;
    int action;  // 0 none, 1 pick item 0 ("Crystal"), 2 Standard pattern, 3 Document guard pattern
    uint32_t after;
    uint8_t overprintAfter;
  };
  // A pattern that cannot be offered is shown as Gear, yet OK without a pick leaves its number
  // alone: 20 stays 20 and 22 stays 22. The guard pattern shows Wave in its locked list, and going
  // back to a standard pattern selects Gear, so 21 becomes 14.
  const Row rows[] = {
      {"the default", 14, 0, 20, u"Gear", false, 0, 14, 0},
      {"a pick", 14, 0, 20, u"Gear", false, 1, 7, 0},
      {"Solid offered", 20, 1, 21, u"Solid", false, 0, 20, 0},
      {"Solid not offered: shown as Gear, kept", 20, 0, 20, u"Gear", false, 0, 20, 0},
      {"Custom without its file: shown as Gear", 22, 0, 20, u"Gear", false, 0, 22, 0},
      {"the guard pattern", 21, 0, 20, u"Wave", true, 0, 21, 1},
      {"from the guard pattern to a standard one", 21, 0, 20, u"Wave", true, 2, 14, 0},
      {"to the guard pattern", 3, 0, 20, u"Plaid", false, 3, 21, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Open(testmachine::kColour);
    // Written for each row, 0 included, so that the offer made in the Solid row does not reach the
    // rows after it. It has to precede Run, since the list is filled when the dialog opens.
    pd_->SetPrinterDataValue("Qv_SWMSolid", REG_DWORD, &row.solid, sizeof row.solid);
    Put<uint32_t>(*caller_, sr::kPattern, row.stored);
    CSPKGSettings* entry = caller_.get();
    Run(W::kModeEdit, &entry, [&](sheetdriver::Driver& d) {
      EXPECT_EQ(d.Items(W::kPattern).size(), row.items);
      EXPECT_EQ(d.Items(W::kPattern)[0], u"Crystal");
      EXPECT_EQ(d.SelectionText(W::kPattern), row.shown);
      EXPECT_EQ(d.Checked(W::kGuardPattern), row.guard ? 1 : 0);
      EXPECT_EQ(d.Checked(W::kStandardPattern), row.guard ? 0 : 1);
      // The guard pattern locks both the pattern list and the overprint box; the standard pattern
      // leaves both free.
      EXPECT_EQ(d.Enabled(W::kPattern), !row.guard);
      EXPECT_EQ(d.Enabled(W::kOverprint), !row.guard);
      if (row.guard) EXPECT_EQ(d.Checked(W::kOverprint), 1);
      if (row.action == 1) d.Select(W::kPattern, 0);
      if (row.action == 2) {
        d.Click(W::kStandardPattern);
        // The list does not stay at Wave, the item shown for the guard pattern; Gear is selected,
        // and OK then stores 14.
        EXPECT_EQ(d.SelectionText(W::kPattern), u"Gear");
        EXPECT_TRUE(d.Enabled(W::kOverprint));
      }
      if (row.action == 3) {
        d.Click(W::kGuardPattern);
        EXPECT_FALSE(d.Enabled(W::kPattern));
        EXPECT_EQ(d.Checked(W::kOverprint), 1);
      }
      d.Ok();
    });
    EXPECT_EQ(Get32(*caller_, sr::kPattern), row.after);
    // The overprint follows the guard pattern in both directions: choosing it stores 1, and
    // leaving it brings back 0.
    EXPECT_EQ(*static_cast<uint8_t*>(caller_->GetValuePtr(sr::kOverprint)), row.overprintAfter);
  }
}

// The Custom pattern, offered with its pattern file, shows the picture file of the driver
// directory as its icon; without a readable picture, the module's own.
TEST_F(WmarkProperties, TheCustomPatternsIcon) {
  // Reads the directory from the current printer data, so it may be called only after Open. The
  // separator is added only when the directory does not already end with one.
  auto inDriverDirectory = [&](const char16_t* name) {
    std::u16string path = reinterpret_cast<const char16_t*>(pd_->GetDriverDirectory());
    if (path.back() != u'\\') path += u'\\';
    return path + name;
  };
  auto write = [&](const char16_t* name, const std::vector<uint8_t>& bytes) {
    const std::u16string path = inDriverDirectory(name);
    HANDLE f = CreateFileW(reinterpret_cast<LPCWSTR>(path.c_str()), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(f);
  };
  // A 16 x 16 picture, red, as a 24-bit BMP file; a damaged one claims rows it does not hold.
  auto bmp = [](int height) {
    // The file header takes 14 bytes and the info header 40, so the pixels start at byte 54.
    std::vector<uint8_t> b(14 + 40, 0);
    // One row is 16 pixels of 3 bytes, 48 bytes, already a multiple of four, so no padding is
    // needed. Sixteen rows make 768 bytes and the whole file 822.
    const uint32_t rowsBytes = 48 * 16, fileSize = 54 + rowsBytes, offBits = 54, infoSize = 40;
    const int32_t width = 16;
    b[0] = 'B', b[1] = 'M';
    std::memcpy(&b[2], &fileSize, 4);
    std::memcpy(&b[10], &offBits, 4);
    std::memcpy(&b[14], &infoSize, 4);
    std::memcpy(&b[18], &width, 4);
    // Only this header field follows the argument; the file always carries sixteen rows. Height
    // 200 thus claims 200 x 48 = 9600 bytes of pixels where 768 are present.
    std::memcpy(&b[22], &height, 4);
    // One plane and 24 bits per pixel. Both fields are two bytes wide and little-endian, so
    // setting the low byte is enough in the zeroed header.
    b[26] = 1, b[28] = 24;
    // BMP pixels are stored blue, green, red, so 0, 0, 255 is pure red. 768 / 3 gives the 256
    // pixels.
    for (uint32_t i = 0; i < rowsBytes / 3; ++i) b.insert(b.end(), {0, 0, 255});
    return b;
  };
  struct Row {
    const char* name;
    int pictureHeight;  // 0: no picture file
    bool red;
  } rows[] = {{"the picture file", 16, true}, {"no picture file", 0, false}, {"a damaged picture", 200, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Open(testmachine::kColour);
    // The file's presence is what counts, so any bytes will do. Without it a stored 22 would show
    // as Gear, as in TheBackgroundPatterns.
    write(u"VZSWCUBG.BGP", {1, 2, 3});
    // The driver directory outlives the row, so the picture written by the first row must be
    // deleted for the row that wants none.
    if (row.pictureHeight) write(u"VZSWCUIC.BMP", bmp(row.pictureHeight));
    else DeleteFileW(reinterpret_cast<LPCWSTR>(inDriverDirectory(u"VZSWCUIC.BMP").c_str()));
    Put<uint32_t>(*caller_, sr::kPattern, 22);
    CSPKGSettings* entry = caller_.get();
    int red = 0;
    Run(W::kModeEdit, &entry, [&](sheetdriver::Driver& d) {
      EXPECT_EQ(d.SelectionText(W::kPattern), u"Custom");
      // Renders only the closed list control, so red elsewhere in the dialog cannot count.
      HBITMAP shot = platform::RenderWindow(d.Control(W::kPattern));
      ASSERT_NE(shot, nullptr);
      // GetPixel reads through a device context, so the bitmap has to be selected into one first.
      HDC memory = CreateCompatibleDC(nullptr);
      HGDIOBJ old = SelectObject(memory, shot);
      BITMAP info{};
      GetObjectW(shot, sizeof info, &info);
      for (int y = 0; y < info.bmHeight; ++y)
        for (int x = 0; x < info.bmWidth; ++x) red += GetPixel(memory, x, y) == RGB(255, 0, 0) ? 1 : 0;
      // The old bitmap goes back in before the clean-up, because a bitmap still selected into a
      // device context cannot be deleted.
      SelectObject(memory, old);
      DeleteDC(memory);
      DeleteObject(shot);
      d.Cancel();
    });
    // Drawn one to one the picture gives 16 x 16 = 256 red pixels. The limit of 100 leaves room
    // for a smaller or partly covered drawing and still tells it from the module's own icon.
    EXPECT_EQ(red > 100, row.red) << red;
  }
}

// An image entry is checked at OK by its path in place of the lines; a built-in one never.
TEST_F(WmarkProperties, AnImageEntryIsCheckedByItsPath) {
  // The path of a row is stored in the entry before the dialog opens, and then OK is pressed with
  // nothing else changed.
  struct Row {
    const char* name;
    std::u16string path;
    bool builtIn;
    std::u16string message;  // empty: OK closes
  };
  const Row rows[] = {
      {"no path", u"", false, u"Please enter an image filename."},
      {"an existing file of another extension", kPropertiesModule, false,
       u"Selected image file not found or is invalid. Please specify another file."},
      {"a missing file", u"C:\\none\\logo.MIE", false,
       u"Selected image file not found or is invalid. Please specify another file."},
      {"built-in: not checked", u"", true, u""},
      {"an existing image, the extension in capitals", u"*", false, u""},  // *: the file made below
  };
  Open(testmachine::kMono);
  // An image file the user made.
  char16_t folder[MAX_PATH] = {};
  ASSERT_GT(GetTempPathW(MAX_PATH, reinterpret_cast<LPWSTR>(folder)), 0u);
  // GetTempPathW returns the folder with its closing backslash, so the name can follow directly.
  // The capital extension checks that case does not matter.
  const std::u16string image = std::u16string(folder) + u"logo.MIE";
  HANDLE made = CreateFileW(reinterpret_cast<LPCWSTR>(image.c_str()), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(made, INVALID_HANDLE_VALUE);
  CloseHandle(made);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    platform::ClearMessageBoxLog();
    // Type, built-in flag and path are all set again for each row, because the holder is shared
    // and a successful OK has written to it.
    Put<uint32_t>(*caller_, sr::kType, sr::kTypeImage);
    caller_->Watermark().builtIn = row.builtIn ? 1 : 0;
    char16_t path[sr::kPathChars] = {};
    // Both choices are lvalues of the same type, so the reference binds to one of them without a
    // copy.
    const std::u16string& given = row.path == u"*" ? image : row.path;
    std::copy(given.begin(), given.end(), path);
    caller_->SetValue(sr::kImagePath, path);
    CSPKGSettings* entry = caller_.get();
    const bool answer = Run(W::kModeEdit, &entry, [&](sheetdriver::Driver& d) {
      d.Ok();
      // Where OK was refused the dialog is still up and must be cancelled for the run to end;
      // where it was accepted there is nothing left to cancel.
      if (d.Open()) d.Cancel();
    });
    const auto boxes = platform::MessageBoxLog();
    EXPECT_EQ(answer, row.message.empty());
    ASSERT_EQ(boxes.size(), row.message.empty() ? 0u : 1u);
    if (!row.message.empty()) EXPECT_EQ(boxes[0].text, row.message);
  }
}

// The MAC address line shows the computer's first adapter's address, disabled, as the record
// keeps it; a computer without one shows nothing.
TEST_F(WmarkProperties, TheMacAddressLine) {
  Open(testmachine::kMono);
  char16_t mac[260] = {};
  const bool found = CSPKGSettings::GetMacAddress(mac, 260);
  const std::u16string text = mac;
  // Six bytes of two hex digits and five dashes make 12 + 5 = 17 characters.
  if (found) EXPECT_EQ(text.size(), 17u) << "six bytes as 00-1A-2B-3C-4D-5E";
  else EXPECT_EQ(text, u"");
  CSPKGSettings* entry = caller_.get();
  Run(W::kModeEdit, &entry, [&](sheetdriver::Driver& d) {
    // Type 3 is the MAC address. The edit field and, after OK, the record must both hold the
    // helper's text, including an empty one when no adapter was found.
    d.Select(W::kLineType2, 3);
    EXPECT_EQ(d.Text(W::kLineText2), text);
    EXPECT_FALSE(d.Enabled(W::kLineText2));
    d.Ok();
  });
  EXPECT_EQ(std::u16string(static_cast<char16_t*>(caller_->GetValuePtr(sr::kLine2))), text);
}

// A colour printer whose black-and-white lock binds the document: opening rewrites the
// document's settings black and white and offers Black alone; a lifted lock and the other
// monochrome cases only narrow the colours.
TEST_F(WmarkProperties, TheBlackAndWhiteLockRewritesTheDocument) {
  // The first five members set up the printer and the document; rewritten says whether opening the
  // dialog must also change the document, and not just shorten the colour list.
  struct Row {
    const char* name;
    bool lock, lifted;
    uint16_t mode;
    bool monoOption;
    size_t colours;
    bool rewritten;
  };
  const Row rows[] = {
      {"colour", false, false, 0, false, 3, false},
      {"the lock binds", true, false, 0, false, 1, true},
      {"the lock lifted", true, true, 0, false, 3, false},
      {"custom mode with the monochrome option", false, false, 3, true, 1, false},
      {"monochrome mode", false, false, 2, false, 1, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Open(testmachine::kColour);
    DriverSettingsRecord* settings = pd_->GetDriverSettings();
    ASSERT_NE(settings, nullptr);
    WriteBit(pd_->GetSetupData(), SetupUiFlag::MonochromeLock, row.lock);
    WriteField(settings, kSettingsColourLockLifted, uint8_t{row.lifted});
    settingsmodel::SetColourMode(settings, row.mode);
    settingsmodel::SetColourOption(settings, SettingsBit::ColourOptionMono, row.monoOption);
    // The document starts with the grey and four-bit options chosen and without the driver's
    // correction, so each effect of a rewrite shows as a difference in the checks below.
    settingsmodel::ChooseCorrection(settings, SettingsBit::CorrectionSystem.mask, false);
    settingsmodel::ChooseGreyOption(settings, true);
    settingsmodel::ChooseFourBits(settings, true);
    CSPKGSettings* entry = caller_.get();
    Run(W::kModeEdit, &entry, [&](sheetdriver::Driver& d) {
      EXPECT_EQ(d.Items(W::kColour).size(), row.colours);
      // The run is cancelled on purpose: the rewrite happens at opening, and Cancel does not take
      // it back.
      d.Cancel();
    }, settings);
    // Mode 2 is monochrome. A document that was not rewritten must keep the mode its row gave it,
    // even where only Black was offered.
    EXPECT_EQ(settingsmodel::ColourMode(settings), row.rewritten ? 2 : row.mode);
    EXPECT_EQ(ReadBit(settings, SettingsBit::CorrectionDriver), row.rewritten);
    EXPECT_EQ(ReadBit(settings, SettingsBit::ColourOptionGrey), !row.rewritten);
    EXPECT_EQ(ReadBit(settings, SettingsBit::ColourOption11), !row.rewritten);
    // The colour printer's class decides the four-bit option (kept on class 5 only).
    const bool classFive = modelrec::ColourClass(pd_->GetModelInfo()) == 5;
    // An untouched document keeps the four-bit option in any case; a rewritten one keeps it only
    // on a printer of colour class 5.
    EXPECT_EQ(ReadBit(settings, SettingsBit::ColourOptionFourBits), !row.rewritten || classFive);
  }
}

// The layout by UI language: the text title narrowed for every language but Arabic and
// Hebrew, then each language's own moves; the list widths.
TEST_F(WmarkProperties, TheLayoutByLanguage) {
  using S = W::LayoutStep;
  // Sums the width changes of one control, since a layout may hold several steps for it and only
  // their total shows on the screen.
  auto width = [](const std::vector<S>& steps, int id) {
    int dw = 0;
    for (const S& s : steps)
      if (s.control == id) dw += s.dw;
    return dw;
  };
  struct Row {
    uint16_t language;
    int titleGrowth, patternTitleGrowth, windowGrowth, lineTypesWidth, fontWidth;
  };
  const Row rows[] = {
      {0x409, -120, 0, 0, 0, 0},   {0x40D, 0, 0, 0, 0, 0},      {0x401, 0, 0, 0, 0, 0},
      {0x411, -50, -65, 0, 0, 0},  {0x407, -80, -35, 0, 0, 0},  {0x42A, -120, -105, 15, 150, 0},
      {0x40A, -80, -35, 0, 150, 190}, {0x413, -80, -35, 0, 160, 170}, {0x402, -80, -35, 0, 180, 0},
      {0x415, -80, -35, 0, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.language);
    // The second argument stands for Windows Vista and later, which decides on some of the moves,
    // as the German lists below show.
    const std::vector<S> steps = W::LayoutFor(row.language, true);
    EXPECT_EQ(width(steps, W::kTextTitle), row.titleGrowth);
    EXPECT_EQ(width(steps, W::kPatternTitle), row.patternTitleGrowth);
    // Control 0 means the dialog window itself; its height steps add up to the growth of the
    // window, 15 for language 0x42A and 0 for the others.
    int tall = 0;
    for (const S& s : steps)
      if (s.control == 0) tall += s.dh;
    EXPECT_EQ(tall, row.windowGrowth);
    EXPECT_EQ(W::LineTypeDropWidth(row.language, false), row.lineTypesWidth);
    EXPECT_EQ(W::FontDropWidth(row.language), row.fontWidth);
  }
  // German on Windows Vista and later moves the size and angle lists 10 pixels left.
  const std::vector<S> german = W::LayoutFor(0x407, true);
  EXPECT_TRUE(std::any_of(german.begin(), german.end(), [](const S& s) { return s.control == W::kSize && s.dx == -10; }));
  EXPECT_FALSE(std::any_of(W::LayoutFor(0x407, false).begin(), W::LayoutFor(0x407, false).end(),
                           [](const S& s) { return s.control == W::kSize; }));

  // As the dialog lays itself out: the title's width in English and in German.
  auto titleWidth = [&](uint16_t language) {
    // Each call opens anew for its language, because the layout is applied while the dialog is
    // being built.
    Open(testmachine::kMono, language);
    int w = 0;
    CSPKGSettings* entry = caller_.get();
    Run(W::kModeEdit, &entry, [&](sheetdriver::Driver& d) {
      RECT r{};
      // The rectangle is in screen coordinates, but only the difference of its edges is used, so
      // the window's position does not matter.
      GetWindowRect(d.Control(W::kTextTitle), &r);
      w = r.right - r.left;
      d.Cancel();
    });
    return w;
  };
  // The title shrinks by 120 in English and by 80 in German, so the German one must be -80 -
  // (-120) = 40 pixels wider.
  EXPECT_EQ(titleWidth(0x407) - titleWidth(0x409), 40);
}

// The face a record names selects its list item by name; the English default face of the
// East-Asian languages also finds the localized name; otherwise nothing (the first item).
TEST_F(WmarkProperties, TheFontOfTheRecord) {
  // LOCALIZED takes the place of a face name in the user's own language. MS PGothic is not in the
  // list, so with 0x411 it resolves to index 2 through that name, while with 0x409 it finds
  // nothing and gives -1.
  const std::vector<std::string> faces = {"Arial", "MS Gothic", "LOCALIZED", "Tahoma"};
  struct Row {
    const char* stored;
    uint16_t language;
    int index;
  } rows[] = {
      {"arial", 0x409, 0}, {"TAHOMA", 0x411, 3}, {"MS PGothic", 0x411, 2}, {"MS PGothic", 0x409, -1},
      {"Gulim", 0x412, 2}, {"SimSun", 0x804, 2}, {"MingLiU", 0x404, 2},   {"SimSun", 0x411, -1},
      {"Unknown", 0x411, -1},
  };
  for (const Row& row : rows)
    EXPECT_EQ(W::FontIndex(faces, row.stored, row.language, "LOCALIZED"), row.index) << row.stored << " " << row.language;
  // The answer is the id of the string with the localized face name; 0 means the language has
  // none.
  EXPECT_EQ(W::LocalizedFaceString(0x411), 1885);
  EXPECT_EQ(W::LocalizedFaceString(0x404), 1887);
  EXPECT_EQ(W::LocalizedFaceString(0x409), 0);
}

// The image type's handlers, for a form that shows them (the forms in use hide them): the type
// radios, Browse, New and Edit through the image editor, and the editor's size check at OK.
TEST_F(WmarkProperties, TheImageTypeHandlers) {
  Open(testmachine::kMono);
  char16_t folder[MAX_PATH] = {};
  ASSERT_GT(GetTempPathW(MAX_PATH, reinterpret_cast<LPWSTR>(folder)), 0u);
  const std::u16string image = std::u16string(folder) + u"stamp.mie";
  HANDLE made = CreateFileW(reinterpret_cast<LPCWSTR>(image.c_str()), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(made, INVALID_HANDLE_VALUE);
  CloseHandle(made);
  std::u16string asked;
  // Answers the file dialog at once with the image made above and keeps its title for the check.
  // Both are captured by reference, so they must outlive the runs; TearDown removes the responder.
  platform::SetFileDialogResponder([&](const platform::FileDialogRequest& r) {
    asked = r.title;
    return image;
  });
  // These controls are hidden in the form, so the command is sent straight to the dialog as the
  // control itself would send it: id and code in the first parameter, the control's window in the
  // second.
  auto command = [](sheetdriver::Driver& d, int id, int code = BN_CLICKED) {
    SendMessageW(d.Window(), WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(d.Window(), id)));
  };
  CSPKGSettings* entry = caller_.get();
  Run(W::kModeEdit, &entry, [&](sheetdriver::Driver& d) {
    // Choosing the image type locks the text controls, frees the path and forces the overprint on,
    // like the guard pattern does.
    command(d, W::kImageRadio);
    EXPECT_FALSE(d.Enabled(W::kFont));
    EXPECT_FALSE(d.Enabled(W::kLineType1));
    EXPECT_TRUE(d.Enabled(W::kImagePath));
    EXPECT_EQ(d.Checked(W::kOverprint), 1);
    EXPECT_FALSE(d.Enabled(W::kOverprint));
    command(d, W::kBrowse);
    EXPECT_EQ(asked, u"Browse Image Security Watermark");
    EXPECT_EQ(d.Text(W::kImagePath), image);
    // Going back to text reverses all of it, and the overprint returns to 0 because the forced 1
    // never replaced the user's choice.
    command(d, W::kTextRadio);
    EXPECT_TRUE(d.Enabled(W::kFont));
    EXPECT_FALSE(d.Enabled(W::kImagePath));
    EXPECT_EQ(d.Checked(W::kOverprint), 0) << "back to the user's choice";
    // The type has to be image again when OK is pressed, or neither the type nor the path check
    // below would apply.
    command(d, W::kImageRadio);
    d.Ok();
  });
  EXPECT_EQ(Get32(*caller_, sr::kType), sr::kTypeImage);
  EXPECT_EQ(std::u16string(static_cast<char16_t*>(caller_->GetValuePtr(sr::kImagePath))), image);

  // Edit: the editor's answer replaces the path only on success.
  struct EditRow {
    const char* name;
    std::string script;
    std::u16string after;
  };
  // Both rows cancel, so the entry keeps the first image's path; the failing row and the checks
  // after it rely on that.
  const EditRow edits[] = {{"edited", "name C:\\img\\edited.mie\n", u"C:\\img\\edited.mie"},
                           {"failed: the path stays", "result 1\n", image}};
  for (const EditRow& e : edits) {
    SCOPED_TRACE(e.name);
    EditorScript(e.script);
    Run(W::kModeEdit, &entry, [&](sheetdriver::Driver& d) {
      command(d, W::kEditImage);
      EXPECT_EQ(d.Text(W::kImagePath), e.after);
      d.Cancel();
    });
  }

  // The check at OK asks the editor for the picture's size and drawing.
  struct CheckRow {
    const char* name;
    std::string script;
    std::u16string message;
  };
  // An empty script lets the editor succeed. A size of 0 x 0 and a failed drawing are separate
  // faults of the picture but give the same message.
  const CheckRow checks[] = {{"a picture", "", u""},
                             {"no size", "size 0 0\n", u"Invalid image file format. Please specify another file."},
                             {"not drawn", "draw 1\n", u"Invalid image file format. Please specify another file."}};
  for (const CheckRow& c : checks) {
    SCOPED_TRACE(c.name);
    EditorScript(c.script);
    platform::ClearMessageBoxLog();
    const bool answer = Run(W::kModeEdit, &entry, [&](sheetdriver::Driver& d) {
      d.Ok();
      if (d.Open()) d.Cancel();
    });
    EXPECT_EQ(answer, c.message.empty());
    const auto boxes = platform::MessageBoxLog();
    ASSERT_EQ(boxes.size(), c.message.empty() ? 0u : 1u);
    if (!c.message.empty()) EXPECT_EQ(boxes[0].text, c.message);
  }
}

// A right click asks the resource module for its context help, with the dialog's key.
TEST_F(WmarkProperties, ARightClickAsksForContextHelp) {
  Open(testmachine::kMono);
  // The printer data loads the resource module with its first string, as the sheet has done.
  WCHAR text[8];
  // The text itself is not used, so a short buffer will do; the call is made for its effect of
  // loading the module.
  pd_->LoadString(1870, text, 8, nullptr, false);
  std::vector<std::string> calls;
  platform::SetDebugOutputSink([&](const std::string& line) {
    // rfind with position 0 tests for a prefix only. The module name, colon and space are 10
    // characters, so what is kept begins at CallSmallHelp.
    if (line.rfind("VZRcQX64: CallSmallHelp", 0) == 0) calls.push_back(line.substr(10));
  });
  HWND name = nullptr;
  CSPKGSettings* entry = caller_.get();
  Run(W::kModeEdit, &entry, [&](sheetdriver::Driver& d) {
    // The control exists only while the dialog is open, so its handle is noted here for the
    // comparison made afterwards.
    name = d.Control(W::kName);
    d.RightClick(W::kName);
    d.Cancel();
  });
  // The sink refers to the local list of calls, and TearDown does not remove it, so it has to go
  // before the test returns.
  platform::SetDebugOutputSink({});
  char hex[32];
  std::snprintf(hex, sizeof hex, "%p", static_cast<void*>(name));
  // Comparing the whole list also proves that one right click asks for help exactly once.
  EXPECT_EQ(calls, (std::vector<std::string>{"CallSmallHelp window " + std::string(hex) + " help 2504 with collection"}));
}

// The results are Windows character set numbers, such as 128 for Japanese code page 932, 177 for
// Hebrew 1255 and 204 for Russian 866. Page 437 gives 1, the default character set.
TEST_F(WmarkProperties, CharacterSetsByCodePage) {
  const std::pair<uint32_t, uint8_t> table[] = {{1, 255},    {932, 128},  {1252, 163}, {1255, 177},
                                                {1361, 130}, {437, 1},    {866, 204}};
  for (const auto& [page, set] : table) EXPECT_EQ(W::CharsetFromCodePage(page), set) << page;
}

// Renders the default entry in edit mode; the language goes through Open, so the Hebrew row gets
// both the user language and the printer data's UI language.
TEST_F(WmarkProperties, ItsPictures) {
  struct Row {
    const char16_t* printer;
    uint16_t language;
    const char* picture;
  };
  for (const Row& row : {Row{testmachine::kMono, 0x409, "wmarkproperties-en-mono.png"},
                         Row{testmachine::kColour, 0x409, "wmarkproperties-en-colour.png"},
                         Row{testmachine::kMono, 0x40D, "wmarkproperties-he.png"}}) {
    Open(row.printer, row.language);
    CSPKGSettings* entry = caller_.get();
    Run(W::kModeEdit, &entry, [&](sheetdriver::Driver& d) {
      // The comparison needs the live window, so it runs before Cancel. It answers with a text
      // describing the difference, which then appears in the failure message.
      EXPECT_EQ(zotest::CompareWithReference(d.Window(), std::string(REFERENCE_DIR) + "/" + row.picture), "");
      d.Cancel();
    });
  }
}

}  // namespace
