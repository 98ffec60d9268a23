// The Basic tab on the printing-preferences sheet of both sample printers, opened as the
// Printers folder opens it and driven by the sheet driver as a user drives it: every control
// from the stored settings, each change stored after OK and nothing after Cancel, the source a
// media type leaves, the copies edit, duplex offered only with a duplex unit, the pictures of
// the page on each printer and in a right-to-left language, a duplex, copies and source choice
// reaching the printed job, the print sizes offered (restricted list, pages-per-sheet policy),
// the bins a print size or media leaves, the panel's lines each change on the tab affects, the
// refresh the profile module asks for, the paper dimensions the page writes when left, a
// user's first opening on write-protected printer data, and what the rights, the model and the
// printer language withhold from the page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Document.h"
#include "PclXLReader.h"
#include "PjlLineChecker.h"
#include "PanelSummary.h"
#include "PrintHost.h"
#include "StoredSettings.h"
#include "fsmain/ApiControlSet.h"
#include "fsmain/ApiCtrlSetCollection.h"
#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModelLocks.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "printerdata/DevModeLayout.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/PrinterValuesLayout.h"
#include "printerdata/SettingsLockPassword.h"
#include "printerdata/SetupDataLayout.h"
#include "testmachine.h"
#include "sheetdriver.h"
#include "win/commctrl.h"
#include "win/compstui.h"
#include "win/dialog.h"
#include "umuipt/ApiUIManager.h"
#include "win/spooler.h"
#include "zotest.h"

namespace {

// The Basic tab's controls.
constexpr int kPrintSize = 1337, kSource = 1923, kMedia = 4124, kOutputBin = 1925, kCopies = 1508;
constexpr int kCollate = 1338, kReverse = 1010, kPortrait = 1011, kLandscape = 1518, kRotate = 1929;
constexpr int kDuplex = 1340, kNone = 1938, kLongEdge = 1939, kShortEdge = 1940;
constexpr int kColour = 1828, kMono = 1083, kDimPrint = 1084, kPreview = 5126, kRestore = 5124, kMailbox = 11693;
constexpr int kCustomSizeButton = 1339;
// The colour modes of the settings record (its low three bits).
constexpr uint16_t kColourModeColour = 0, kColourModeMono = 2;
constexpr int kSeparator = 2021, kDuplexGroup = 1093, kColourGroup = 1085, kColourPicture = 1986, kDuplexPicture = 1946;
// The settings lock: the unlock button the tab frame puts on a locked page and the prompt's
// password edit.
constexpr int kUnlockButton = 9999, kPasswordEdit = 1061;
// The custom paper size dialog's controls.
constexpr int kAddButton = 1016, kApplyButton = 1340, kNameEdit = 1508, kLengthEdit = 1061, kWidthEdit = 1509;

using Edit = storedsettings::Edit;

DriverSettingsFields* Settings(const std::vector<BYTE>& devmode) {
  return const_cast<DriverSettingsFields*>(
      reinterpret_cast<const DriverSettingsFields*>(sheetdriver::SheetOutcome::PrivatePart(devmode)));
}
const DEVMODEW* Public(const std::vector<BYTE>& devmode) { return reinterpret_cast<const DEVMODEW*>(devmode.data()); }

std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// The top of a control on the screen.
LONG Top(HWND control) {
  RECT r{};
  GetWindowRect(control, &r);
  return r.top;
}

using panelsummary::PanelBeside;
using panelsummary::SummaryLines;

// The value of the panel's summary line of that label.
std::string ValueOf(const std::vector<std::pair<std::string, std::string>>& lines, const std::string& label) {
  for (const auto& [l, v] : lines)
    if (l == label) return v;
  return "(no line)";
}

// 32-bit words as the model file holds them (little-endian), for a run of model bytes to edit.
std::string ModelWords(std::initializer_list<uint32_t> values) {
  std::string bytes;
  for (uint32_t v : values) bytes.append(reinterpret_cast<const char*>(&v), sizeof v);
  return bytes;
}
// The mono sample model's flags words A (+190) to F (+210), as its description sets them.
constexpr uint32_t kMonoFlagsA = 0x0000010C, kMonoFlagsC = 0x80100000;

// The user's own DEVMODE of the printer (level 9), as the printing system keeps it; empty when
// there is none.
std::vector<BYTE> UserDevMode(const char16_t* printer) {
  HANDLE h = nullptr;
  if (!OpenPrinterW(const_cast<WCHAR*>(printer), &h, nullptr)) return {};
  DWORD needed = 0;
  GetPrinterW(h, 9, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  std::vector<BYTE> devmode;
  if (needed && GetPrinterW(h, 9, info.data(), needed, &needed))
    if (const DEVMODEW* dm = reinterpret_cast<const PRINTER_INFO_9W*>(info.data())->pDevMode) {
      const BYTE* bytes = reinterpret_cast<const BYTE*>(dm);
      devmode.assign(bytes, bytes + dm->dmSize + dm->dmDriverExtra);
    }
  ClosePrinter(h);
  return devmode;
}

// The names of the sample models' automatic source and tray 1 (string ids 1651 and 1653 of the
// stand-in resource module).
constexpr char16_t kAutoSourceName[] = u"Auto Select";
constexpr char16_t kTray1Name[] = u"Tray 1";

// The per-user values of a user's first opening on write-protected printer data: the marker
// that it is done, the user's profile index, and the default-settings snapshot with its index.
constexpr char kFirstRunMarker[] = "QvClientProfile";
constexpr char kFirstRunProfileIndex[] = "QvProfileData";
constexpr char kUserDefaultSnapshot[] = "QVP_0000_Default DevMode";
constexpr char kUserDefaultIndex[] = "QVP_0000";

// A per-user value's bytes; none when it cannot be read.
std::optional<std::vector<uint8_t>> UserValue(CPrinterData& user, const char* name) {
  uint32_t size = 0;
  if (!user.GetUserValue(name, nullptr, &size)) return std::nullopt;
  std::vector<uint8_t> bytes(size);
  if (size && !user.GetUserValue(name, bytes.data(), &size)) return std::nullopt;
  bytes.resize(size);
  return bytes;
}

// A user who has opened the sheet before.
void MarkFirstOpeningDone(CPrinterData& user) {
  const uint8_t done = 0;
  ASSERT_TRUE(user.SetUserValue(kFirstRunMarker, &done, REG_BINARY, sizeof done));
}

// A variant of a sample model: its capability word at offset (one of 190-206) becomes what
// change makes of it. The words are edited as one run, as a word alone may stand in the model
// file more than once.
void EditCapabilityWord(const std::string& machine, const char16_t* printer, size_t offset,
                        const std::function<uint32_t(uint32_t)>& change) {
  constexpr size_t kFrom = modelrec::Model::FlagsA.offset, kTo = modelrec::Model::FlagsE.offset + 4;
  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
  const auto* model = reinterpret_cast<const char*>(pd.GetModelInfo());
  const std::string was(model + kFrom, kTo - kFrom);
  std::string now = was;
  uint32_t word = 0;
  std::memcpy(&word, model + offset, sizeof word);
  word = change(word);
  std::memcpy(now.data() + (offset - kFrom), &word, sizeof word);
  ASSERT_EQ(testmachine::EditModelBytes(machine, printer, was, now), "");
}

// The process acts as another user, without administration rights, while this lives.
class FirstRunUser {
 public:
  explicit FirstRunUser(const char16_t* name)
      : owner_(platform::CurrentUser()), ownerIsAdministrator_(platform::CurrentUserIsAdministrator()) {
    platform::SetCurrentUser(name, false);
  }
  ~FirstRunUser() { platform::SetCurrentUser(owner_, ownerIsAdministrator_); }
  FirstRunUser(const FirstRunUser&) = delete;
  FirstRunUser& operator=(const FirstRunUser&) = delete;

 private:
  std::u16string owner_;
  bool ownerIsAdministrator_;
};


using testmachine::MovePrinterToPort;

class BasicSheet : public ::testing::Test {
 protected:
  void SetUp() override { machine_ = testmachine::Make(testmachine::SamplePrinters()); }

  static void Store(const char16_t* printer, const Edit& edit) { storedsettings::Store(printer, edit); }
  static uint16_t ModelMaxCopies(const char16_t* printer) {
    CPrinterData pd;
    EXPECT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
    return modelrec::Value(pd.GetModelInfo(), modelrec::Model::MaxCopyCount);
  }
  static sheetdriver::SheetRequest Preferences(const char16_t* printer) {
    sheetdriver::SheetRequest request;
    request.printer = printer;
    return request;
  }
  // A duplex unit installed, as the administrator installs it on the Device tab.
  static void InstallDuplexUnit(SetupData* setup) {
    WriteField(setup, SetupField::Flags, ReadField(setup, SetupField::Flags) | SetupFlag::DeviceFlag.mask);
  }

  std::string machine_;
};

// Every control shows the stored settings: the defaults of each printer, and stored choices
// (landscape, three copies, tray 1, a sixth paper, short-edge duplex with the unit installed,
// no collate, black and white).
TEST_F(BasicSheet, ControlsShowTheStoredSettings) {
  struct Row {
    const char* name;
    const char16_t* printer;
    Edit edit;
    std::u16string size, source, media, bin, copies;
    int collate, reverse, portrait, landscape, duplex, none, longEdge, shortEdge, colour, mono;
    bool duplexEnabled, colourEnabled;
    const char* picture;
  };
  const Edit defaults = [](DEVMODEW*, DriverSettingsFields*, SetupData*) {};
  // The sixth paper: B5 on the M420DN, A4 on the C750MF; the DEVMODE names it as the record does.
  const auto chosenWith = [](int16_t sixthPaper) -> Edit {
    return [sixthPaper](DEVMODEW* dm, DriverSettingsFields* s, SetupData* setup) {
      InstallDuplexUnit(setup);
      dm->dmOrientation = DMORIENT_LANDSCAPE;
      dm->dmCopies = 3;
      s->CopyCount = 3;
      s->InputBinIndex = 2;  // Tray 1 (sources Auto, Manual or Bypass, Tray 1)
      dm->dmDefaultSource = 257;
      s->PrintSizeIndex = s->PaperSizeIndex = 5;
      dm->dmPaperSize = sixthPaper;
      s->DuplexFlags |= SettingsBit::DuplexOn.mask;
      s->DuplexBinding = settingsbit::BindingShortEdge;
      dm->dmDuplex = DMDUP_HORIZONTAL;
      s->SettingFlags &= ~SettingsBit::Collate.mask;
      s->ColorMode = 2;
    };
  };
  const Edit monoLocked = [](DEVMODEW*, DriverSettingsFields* s, SetupData* setup) {
    WriteField(setup, SetupField::UiFlags, ReadField(setup, SetupField::UiFlags) | SetupUiFlag::MonochromeLock.mask);
    s->ColorMode = 0;
  };
  // The administrator's lock item binds the printer's own sheets (printing preferences here).
  const Edit monoLockItem = [](DEVMODEW*, DriverSettingsFields* s, SetupData* setup) {
    WriteField(setup, SetupField::LockItems, ReadField(setup, SetupField::LockItems) | kLockItemMonochrome.mask);
    s->ColorMode = 0;
  };
  const Row rows[] = {
      {"C750MF black and white lock item", testmachine::kColour, monoLockItem, u"Letter  [100%]", kAutoSourceName, u"Plain Paper",
       u"Centre Tray", u"1", BST_CHECKED, BST_UNCHECKED, BST_CHECKED, BST_UNCHECKED, BST_UNCHECKED, BST_CHECKED,
       BST_UNCHECKED, BST_UNCHECKED, BST_UNCHECKED, BST_CHECKED, false, false, nullptr},
      {"C750MF black and white locked", testmachine::kColour, monoLocked, u"Letter  [100%]", kAutoSourceName, u"Plain Paper",
       u"Centre Tray", u"1", BST_CHECKED, BST_UNCHECKED, BST_CHECKED, BST_UNCHECKED, BST_UNCHECKED, BST_CHECKED,
       BST_UNCHECKED, BST_UNCHECKED, BST_UNCHECKED, BST_CHECKED, false, false, "basic-colour-locked.png"},
      {"M420DN defaults", testmachine::kMono, defaults, u"Letter  [100%]", kAutoSourceName, u"Plain Paper", u"Face Down", u"1",
       BST_CHECKED, BST_UNCHECKED, BST_CHECKED, BST_UNCHECKED, BST_UNCHECKED, BST_CHECKED, BST_UNCHECKED, BST_UNCHECKED,
       BST_UNCHECKED, BST_CHECKED, false, false, "basic-mono.png"},
      {"C750MF defaults", testmachine::kColour, defaults, u"Letter  [100%]", kAutoSourceName, u"Plain Paper", u"Centre Tray", u"1",
       BST_CHECKED, BST_UNCHECKED, BST_CHECKED, BST_UNCHECKED, BST_UNCHECKED, BST_CHECKED, BST_UNCHECKED, BST_UNCHECKED,
       BST_CHECKED, BST_UNCHECKED, false, true, "basic-colour.png"},
      {"M420DN chosen", testmachine::kMono, chosenWith(DMPAPER_B5), u"B5 (JIS)  [100%]", kTray1Name, u"Plain Paper", u"Face Down", u"3",
       BST_UNCHECKED, BST_UNCHECKED, BST_UNCHECKED, BST_CHECKED, BST_CHECKED, BST_UNCHECKED, BST_UNCHECKED, BST_CHECKED,
       BST_UNCHECKED, BST_CHECKED, true, false, nullptr},
      {"C750MF chosen", testmachine::kColour, chosenWith(DMPAPER_A4), u"A4  [100%]", kTray1Name, u"Plain Paper", u"Centre Tray", u"3",
       BST_UNCHECKED, BST_UNCHECKED, BST_UNCHECKED, BST_CHECKED, BST_CHECKED, BST_UNCHECKED, BST_UNCHECKED, BST_CHECKED,
       BST_UNCHECKED, BST_CHECKED, true, true, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    testmachine::Make(testmachine::SamplePrinters());
    Store(row.printer, row.edit);
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(row.printer), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(u"Basic"));
      EXPECT_EQ(Narrow(d.SelectionText(kPrintSize)), Narrow(row.size));
      EXPECT_EQ(Narrow(d.SelectionText(kSource)), Narrow(row.source));
      EXPECT_EQ(Narrow(d.SelectionText(kMedia)), Narrow(row.media));
      EXPECT_EQ(Narrow(d.SelectionText(kOutputBin)), Narrow(row.bin));
      EXPECT_EQ(Narrow(d.Text(kCopies)), Narrow(row.copies));
      EXPECT_EQ(d.Checked(kCollate), row.collate);
      EXPECT_EQ(d.Checked(kReverse), row.reverse);
      EXPECT_EQ(d.Checked(kPortrait), row.portrait);
      EXPECT_EQ(d.Checked(kLandscape), row.landscape);
      EXPECT_EQ(d.Checked(kDuplex), row.duplex);
      EXPECT_EQ(d.Checked(kNone), row.none);
      EXPECT_EQ(d.Checked(kLongEdge), row.longEdge);
      EXPECT_EQ(d.Checked(kShortEdge), row.shortEdge);
      EXPECT_EQ(d.Enabled(kDuplex), row.duplexEnabled) << "duplex is offered only with a duplex unit";
      EXPECT_EQ(d.Checked(kColour), row.colour);
      EXPECT_EQ(d.Checked(kMono), row.mono);
      EXPECT_EQ(d.Enabled(kColour), row.colourEnabled) << "colour only on the colour printer";
      EXPECT_EQ(d.Enabled(kMono), row.colourEnabled) << "a lock, or a printer without colour, holds both buttons";
      // Without colour the colour buttons give their place to DimPrint, in a group of its own.
      const bool colourPrinter = row.printer == testmachine::kColour;
      EXPECT_EQ(d.Visible(kColour), colourPrinter);
      EXPECT_EQ(d.Visible(kMono), colourPrinter);
      if (!colourPrinter) {
        EXPECT_EQ(Top(d.Control(kDimPrint)), Top(d.Control(kColour)));
        EXPECT_EQ(Narrow(d.Text(kColourGroup)), "DimPrint:");
      }
      EXPECT_FALSE(d.Enabled(kRotate)) << "the PDF language, the sample printers' own, turns no page";
      EXPECT_FALSE(d.Visible(kRestore)) << "printing preferences restore nothing";
      EXPECT_FALSE(d.Visible(kMailbox)) << "no output bin of the sample printers is a mailbox";
      if (row.picture) {
        EXPECT_EQ(zotest::CompareWithReference(d.Window(), std::string(REFERENCE_DIR) + "/" + row.picture), "");
      }
      d.Cancel();
    });
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(r.answer, CPSUI_CANCEL);
  }
}


// The user's choices on the page, each in the DEVMODE the sheet hands back after OK and in the
// user's settings the printing system keeps; after Cancel nothing is handed back and the
// printer's DEVMODE stays as it was.
TEST_F(BasicSheet, EachChoiceIsStoredAfterOkAndNothingAfterCancel) {
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    for (bool ok : {true, false}) {
      SCOPED_TRACE(Narrow(printer) + (ok ? " OK" : " Cancel"));
      testmachine::Make(testmachine::SamplePrinters());
      Store(printer, [](DEVMODEW*, DriverSettingsFields*, SetupData* setup) { InstallDuplexUnit(setup); });
      const bool colour = printer == std::u16string(testmachine::kColour);
      const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(printer), [&](sheetdriver::Driver& d) {
        ASSERT_TRUE(d.Page(u"Basic"));
        d.SelectText(kSource, kTray1Name);
        d.SelectText(kPrintSize, u"A5  [68%]");  // A5 on a Letter page: 68 percent
        d.SelectText(kMedia, u"Recycled Paper");
        d.Type(kCopies, u"4");
        d.Click(kCollate);
        EXPECT_EQ(d.Checked(kCollate), BST_UNCHECKED);
        // Pages in reverse order are put in order by the driver, which needs collated copies.
        d.Click(kReverse);
        EXPECT_EQ(d.Checked(kCollate), BST_CHECKED);
        EXPECT_FALSE(d.Enabled(kCollate));
        d.Click(kLandscape);
        d.Click(kDuplex);
        d.Click(kShortEdge);
        if (colour) d.Click(kMono);
        if (!colour) d.Click(kDimPrint);
        d.Click(kPreview);
        EXPECT_TRUE(d.Enabled(kLongEdge)) << "the binding is offered once duplex is on";
        if (ok)
          d.Ok();
        else
          d.Cancel();
      });
      ASSERT_EQ(r.why, "");
      EXPECT_EQ(r.failures, "");
      EXPECT_EQ(r.answer, ok ? CPSUI_OK : CPSUI_CANCEL);
      ASSERT_FALSE(r.stored.empty());
      const DEVMODEW* stored = Public(r.stored);
      const DriverSettingsFields* s = Settings(r.stored);
      ASSERT_NE(s, nullptr);
      if (!ok) {
        // Nothing handed back and the printer's own DEVMODE as it was.
        EXPECT_TRUE(r.output.empty() || Public(r.output)->dmSize == 0) << "nothing for the caller";
        EXPECT_EQ(stored->dmDefaultSource, 7);
        EXPECT_EQ(stored->dmCopies, 1);
        EXPECT_EQ(stored->dmOrientation, DMORIENT_PORTRAIT);
        EXPECT_FALSE(ReadBit(s, SettingsBit::DuplexOn));
        EXPECT_EQ(s->PrintSizeIndex, 0);
        continue;
      }
      ASSERT_FALSE(r.output.empty());
      // What the sheet hands back and what the printing system keeps as the user's settings.
      const std::vector<BYTE> kept = UserDevMode(printer);
      ASSERT_FALSE(kept.empty()) << "the printing system keeps the preferences";
      for (const std::vector<BYTE>* devmode : {&r.output, &kept}) {
      const DEVMODEW* dm = Public(*devmode);
      const DriverSettingsFields* rec = Settings(*devmode);
      ASSERT_NE(rec, nullptr);
      // The media type chosen after Tray 1 has the printer pick the tray that holds it.
      EXPECT_EQ(dm->dmDefaultSource, 7);
      EXPECT_EQ(rec->InputBinIndex, 0);
      EXPECT_EQ(rec->PrintSizeIndex, colour ? 6 : 4) << "A5 is printed on";
      // The list's 68 percent compares the papers; the stored zoom compares what PDF prints of
      // them at 600 dpi (the extents less 201 dots): landscape Letter 6399 by 4899 dots, A5
      // 4760 by 3295.
      EXPECT_EQ(rec->ZoomPercent, 67);
      EXPECT_EQ((rec->PrintSizeFlags >> SettingsBit::PrintSizeXShift) & SettingsBit::PrintSizePercentMask, 74u);
      EXPECT_EQ((rec->PrintSizeFlags >> SettingsBit::PrintSizeYShift) & SettingsBit::PrintSizePercentMask, 67u);
      EXPECT_EQ(dm->dmPaperSize, 1) << "the document's own paper stays Letter";
      EXPECT_EQ(dm->dmMediaType, 260u) << "recycled";
      EXPECT_EQ(rec->MediaTypeIndex, colour ? 4 : 3);
      EXPECT_EQ(dm->dmCopies, 4);
      EXPECT_EQ(rec->CopyCount, 4);
      EXPECT_EQ(dm->dmCollate, DMCOLLATE_TRUE);
      EXPECT_TRUE(ReadBit(rec, SettingsBit::Collate));
      EXPECT_TRUE(ReadBit(rec, SettingsBit::ReverseOrder));
      EXPECT_EQ(dm->dmOrientation, DMORIENT_LANDSCAPE);
      EXPECT_TRUE(ReadBit(rec, SettingsBit::DuplexOn));
      EXPECT_EQ(rec->DuplexBinding & settingsbit::DuplexBindingEdge, settingsbit::BindingShortEdge);
      EXPECT_EQ(dm->dmDuplex, DMDUP_HORIZONTAL);
      EXPECT_EQ(rec->ColorMode & SettingsBit::ColourModeMask, 2);
      EXPECT_EQ((rec->SettingFlags >> SettingsBit::DimPrintShift) & SettingsBit::DimPrintMask, colour ? 0u : 1u);
      EXPECT_EQ(rec->PrintPreview, 1);
      EXPECT_EQ(rec->DefaultPrintQuality, colour ? 0 : 3) << "DimPrint prints at the custom quality";
      }
    }
  }
}

// What the copies edit makes of what is typed, and of an edit left empty.
// A media type chosen after a source: where the printer picks the tray that holds the media
// type (the sample models) the job goes back to the first source, automatic selection, and the
// source list and the panel's source line say so; on a model that feeds the media type from the
// chosen tray (model word 206 bit 20) the source stays. The media type stays in both.
TEST_F(BasicSheet, AMediaTypeTakesTheJobBackToTheAutomaticSourceUnlessTheModelKeepsTheTray) {
  struct Row {
    const char* name;
    bool keepsTray;
    const char16_t* source;
    int16_t sourceCode;
    uint16_t sourceIndex;
  };
  const Row rows[] = {{"the printer picks the tray", false, kAutoSourceName, 7, 0},
                      {"the model keeps the tray", true, kTray1Name, 257, 2}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string machine = testmachine::Make(testmachine::SamplePrinters());
    if (row.keepsTray) {
      ASSERT_EQ(testmachine::EditModelBytes(
                    machine, testmachine::kMono, ModelWords({kMonoFlagsA, 0, kMonoFlagsC, 0, 0, 0}),
                    ModelWords({kMonoFlagsA, 0, kMonoFlagsC, 0, modelrec::ModelBit::MediaTypeKeepsSource.mask, 0})),
                "");
    }
    std::u16string listed, media;
    std::string panelLine;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kMono), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(u"Basic"));
      d.SelectText(kSource, kTray1Name);
      d.SelectText(kMedia, u"Recycled Paper");
      listed = d.SelectionText(kSource);
      media = d.SelectionText(kMedia);
      HWND panel = PanelBeside(d.Window());
      ASSERT_NE(panel, nullptr);
      panelLine = ValueOf(SummaryLines(panel), "Paper Source");
      d.Ok();
    });
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
    EXPECT_EQ(Narrow(listed), Narrow(row.source));
    EXPECT_EQ(panelLine, Narrow(row.source));
    EXPECT_EQ(Narrow(media), "Recycled Paper");
    ASSERT_FALSE(r.output.empty());
    EXPECT_EQ(Public(r.output)->dmDefaultSource, row.sourceCode);
    EXPECT_EQ(Settings(r.output)->InputBinIndex, row.sourceIndex);
    EXPECT_EQ(Public(r.output)->dmMediaType, 260u) << "recycled";
    EXPECT_EQ(Settings(r.output)->MediaTypeIndex, 3);
  }
}

TEST_F(BasicSheet, CopiesTypedAreKeptWithinOneAndTheModelsMost) {
  struct Row {
    const char16_t* typed;
    const char16_t* shown;
    int copies;
  } rows[] = {{u"0", u"1", 1}, {u"1a2", u"12", 12}, {u"", u"1", 1}, {u"99999", u"32767", 32767}};
  for (const Row& row : rows) {
    SCOPED_TRACE(Narrow(row.typed));
    testmachine::Make(testmachine::SamplePrinters());
    ASSERT_EQ(ModelMaxCopies(testmachine::kMono), 0) << "the sample model states no most copies";
    std::u16string shown;
    const sheetdriver::SheetOutcome r =
        sheetdriver::OpenSheet(Preferences(testmachine::kMono), [&](sheetdriver::Driver& d) {
          ASSERT_TRUE(d.Page(u"Basic"));
          d.Type(kCopies, row.typed);
          d.Click(kReverse);  // leaves the edit
          shown = d.Text(kCopies);
          d.Ok();
        });
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(Narrow(shown), Narrow(row.shown));
    ASSERT_FALSE(r.output.empty());
    EXPECT_EQ(Public(r.output)->dmCopies, row.copies);
    EXPECT_EQ(Settings(r.output)->CopyCount, row.copies);
  }
}


// The panel beside the sheet summarises the tab and follows each change made on it. While
// the page is active, the end of a move of the sheet repaints the panel's summary, and a right
// click on the sheet's own buttons asks for the page's context help.
TEST_F(BasicSheet, ThePanelSummaryFollowsTheTab) {
  Store(testmachine::kMono, [](DEVMODEW*, DriverSettingsFields*, SetupData* setup) { InstallDuplexUnit(setup); });
  std::vector<std::pair<std::string, std::string>> before, after;
  bool summaryRepainted = false;
  HWND okButton = nullptr;
  std::vector<std::string> smallHelp;
  const sheetdriver::SheetOutcome r =
      sheetdriver::OpenSheet(Preferences(testmachine::kMono), [&](sheetdriver::Driver& d) {
        ASSERT_TRUE(d.Page(u"Basic"));
        HWND panel = PanelBeside(d.Window());
        ASSERT_NE(panel, nullptr) << "the Basic tab shows the panel beside the sheet";
        before = SummaryLines(panel);
        d.Type(kCopies, u"3");
        d.Click(kLandscape);
        d.Click(kDuplex);
        after = SummaryLines(panel);
        platform::SetInvalidationRecorder([&](HWND window, const RECT* rect, BOOL) {
          summaryRepainted = summaryRepainted || (window == panel && rect);
        });
        SendMessageW(d.Window(), WM_EXITSIZEMOVE, 0, 0);
        platform::SetInvalidationRecorder({});
        okButton = d.Control(IDOK);
        // The resource module's help entry leaves a debug line for each request.
        platform::SetDebugOutputSink([&](const std::string& line) {
          if (line.rfind("VZRcQX64: CallSmallHelp", 0) == 0) smallHelp.push_back(line.substr(10));
        });
        d.RightClick(IDOK);
        platform::SetDebugOutputSink(nullptr);
        d.Cancel();
      });
  ASSERT_EQ(r.why, "");
  EXPECT_EQ(r.failures, "");
  EXPECT_TRUE(summaryRepainted);
  char ok[32];
  std::snprintf(ok, sizeof ok, "%p", static_cast<void*>(okButton));
  EXPECT_EQ(smallHelp, std::vector<std::string>{"CallSmallHelp window " + std::string(ok) + " help 1071 with collection"});
  std::string all;
  for (const auto& [l, v] : after) all += l + "=" + v + "; ";
  EXPECT_EQ(ValueOf(before, "Basic"), "") << "the tab's heading";
  EXPECT_EQ(ValueOf(before, "Paper Source"), Narrow(kAutoSourceName)) << all;
  EXPECT_EQ(ValueOf(before, "Output Bin"), "Face Down") << all;
  EXPECT_EQ(ValueOf(before, "Copies"), "1") << all;
  EXPECT_EQ(ValueOf(before, "Orientation"), "Portrait") << all;
  EXPECT_EQ(ValueOf(before, "Print on Both Sides"), "None") << all;
  EXPECT_EQ(ValueOf(after, "Copies"), "3") << all;
  EXPECT_EQ(ValueOf(after, "Orientation"), "Landscape") << all;
  EXPECT_EQ(ValueOf(after, "Print on Both Sides"), "Long edge") << all;
  EXPECT_EQ(ValueOf(after, "Collate"), "On") << all;
}

// In a right-to-left language the page is the mirrored form.
TEST_F(BasicSheet, TheRightToLeftPageIsMirrored) {
  platform::SetUserLangId(0x401);
  const sheetdriver::SheetOutcome r =
      sheetdriver::OpenSheet(Preferences(testmachine::kColour), [](sheetdriver::Driver& d) {
        ASSERT_TRUE(d.Page(0));
        RECT source{}, duplex{};
        GetWindowRect(d.Control(kSource), &source);
        GetWindowRect(d.Control(kDuplex), &duplex);
        EXPECT_GT(source.left, duplex.left) << "the paper lists stand on the right";
        EXPECT_EQ(zotest::CompareWithReference(d.Window(), std::string(REFERENCE_DIR) + "/basic-rtl.png"), "");
        d.Cancel();
      });
  platform::SetUserLangId(0x409);
  ASSERT_EQ(r.why, "");
}

// In a right-to-left user interface the sheet is mirrored whole: the frame, its tabs and its
// buttons (OK, Cancel and Apply at the left, OK rightmost), and the page fills the page area,
// so that it mirrors about the area and leaves no gap at either edge.
TEST_F(BasicSheet, TheRightToLeftSheetIsMirroredWholeAndItsPageFillsThePageArea) {
  platform::SetUserLangId(0x401);
  const sheetdriver::SheetOutcome r =
      sheetdriver::OpenSheet(Preferences(testmachine::kColour), [](sheetdriver::Driver& d) {
        ASSERT_TRUE(d.Page(0));
        HWND tabs = reinterpret_cast<HWND>(SendMessageW(d.Window(), PSM_GETTABCONTROL, 0, 0));
        for (HWND w : {d.Window(), tabs, GetDlgItem(d.Window(), IDOK)})
          EXPECT_NE(GetWindowLongW(w, GWL_EXSTYLE) & WS_EX_LAYOUTRTL, 0) << "mirrored";
        RECT frame{}, ok{}, cancel{};
        GetWindowRect(d.Window(), &frame);
        GetWindowRect(GetDlgItem(d.Window(), IDOK), &ok);
        GetWindowRect(GetDlgItem(d.Window(), IDCANCEL), &cancel);
        EXPECT_LT(ok.right, (frame.left + frame.right) / 2) << "the buttons stand at the left";
        EXPECT_GT(ok.left, cancel.left) << "OK right of Cancel";
        RECT area{}, page{};
        GetWindowRect(d.CurrentPageWindow(), &area);
        GetWindowRect(GetParent(d.Control(kSource)), &page);
        EXPECT_EQ(area.right - page.right, 0) << "the gap at the right edge";
        EXPECT_EQ(page.left - area.left, 0) << "the gap at the left edge";
        EXPECT_EQ(page.bottom, area.bottom);
        d.Cancel();
      });
  platform::SetUserLangId(0x409);
  ASSERT_EQ(r.why, "");
}

// A control's place on its page in pixels, measured from the page's leading edge (the right
// one on a mirrored page), so that a mirrored page reads as its unmirrored form.
struct Place {
  LONG x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Place&) const = default;
};
Place PlaceOnPage(HWND control) {
  RECT page{}, r{};
  HWND parent = GetParent(control);
  GetWindowRect(parent, &page);
  GetWindowRect(control, &r);
  const bool mirrored = (GetWindowLongW(parent, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
  return {mirrored ? page.right - r.right : r.left - page.left, r.top - page.top, r.right - r.left, r.bottom - r.top};
}
std::string Describe(const Place& p) {
  return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.width) + " x " +
         std::to_string(p.height) + ")";
}

// The right column (the duplex group's frame, the duplex box, the binding buttons but "None",
// the separator, the duplex picture and the colour group) moves 35 px left on a manual-duplex
// model, with the colour group one group's height and 13 px lower, and 45 px left in Thai; the
// orientation buttons, collate and reverse order narrow by as much; the restore button sits
// 2 px below its template place; the print-size and copies labels, the orientation group's
// title and the duplex box are fitted to their texts by language. Whatever the move, nothing it
// moves covers what stays, and every group keeps its controls inside its frame (a mirrored
// page alike).
TEST_F(BasicSheet, TheRightColumnMovesClearOfWhatStays) {
  constexpr uint32_t kFlagsC = 0x80100000;  // the mono sample model's flags word C
  constexpr int kDuplexStatic = 1936;
  constexpr int kOrientationFrame = 1927, kOrientationPicture = 1944;
  constexpr int kPrintSizeLabel = 1921, kCopiesLabel = 1933, kOrientationTitle = 1928;
  struct Row {
    const char* name;
    const char16_t* printer;
    bool manualDuplex;
    uint16_t language;
    Place duplex, none, colourGroup, rotate, reverse, restore;
  };
  // Template places (dialog units at 7/4 and 13/8 pixels, each rounded): the duplex box (186,
  // 15, 80 x 10), "None" (194, 27, 46 x 10), the colour frame (180, 66, 110 x 44), the rotate box
  // (13, 154, 112 x 10), reverse order (67, 108, 83 x 10), the restore button (190, 174, 100 x 14).
  // The duplex box is fitted to its text ("Print on Both Sides", 113 px) plus 28 px; on a
  // manual-duplex model plus 117 px in English, which its frame cannot hold: it ends 4 px before
  // the duplex picture; in Hebrew it grows 35 px to the left, as far as 4 px inside its frame.
  const Place duplex{326, 24, 141, 16}, none{340, 44, 81, 16}, colourGroup{315, 107, 193, 72};
  const Place manualDuplex{291, 24, 143, 16}, manualDuplexHebrew{284, 24, 147, 16};
  const Place rotate{23, 250, 196, 16}, reverse{117, 176, 145, 16}, restore{333, 285, 175, 23};
  const auto left = [](Place p, LONG dx) { return Place{p.x + dx, p.y, p.width, p.height}; };
  const auto narrower = [](Place p, LONG dx) { return Place{p.x, p.y, p.width + dx, p.height}; };
  const auto lower = [](Place p, LONG dy) { return Place{p.x, p.y + dy, p.width, p.height}; };
  const Place manualColour = lower(left(colourGroup, -35), colourGroup.height + 13);
  const Row rows[] = {
      {"M420DN", testmachine::kMono, false, 0x409, duplex, none, colourGroup, rotate, reverse, restore},
      {"C750MF", testmachine::kColour, false, 0x409, duplex, none, colourGroup, rotate, reverse, restore},
      {"M420DN with a manual duplex", testmachine::kMono, true, 0x409, manualDuplex, none, manualColour,
       narrower(rotate, -35), narrower(reverse, -35), restore},
      {"C750MF in Thai", testmachine::kColour, false, 0x41E, left(duplex, -45), none, left(colourGroup, -45),
       narrower(rotate, -45), narrower(reverse, -45), restore},
      {"M420DN with a manual duplex in Hebrew", testmachine::kMono, true, 0x40D, manualDuplexHebrew, none, manualColour,
       narrower(rotate, -35), narrower(reverse, -35), restore},
  };
  const std::vector<int> moved = {kDuplexGroup, kDuplex, kLongEdge, kShortEdge, kSeparator, kDuplexPicture,
                                  kColourGroup, kColour, kMono, kDimPrint, kColourPicture};
  const struct {
    int frame;
    std::vector<int> members;
  } groups[] = {{kOrientationFrame, {kOrientationTitle, kPortrait, kLandscape, kRotate, kOrientationPicture}},
                {kDuplexGroup, {kDuplex, kDuplexStatic, kNone, kLongEdge, kShortEdge, kSeparator, kDuplexPicture}},
                {kColourGroup, {kColour, kMono, kDimPrint, kColourPicture}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string machine = testmachine::Make(testmachine::SamplePrinters());
    if (row.manualDuplex) {
      ASSERT_EQ(testmachine::EditModelWord(machine, testmachine::kMono, kFlagsC,
                                             kFlagsC | modelrec::ModelBit::ManualDuplex.mask),
                "");
    }
    platform::SetUserLangId(row.language);
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(row.printer), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(0));
      const auto at = [&](int id) { return PlaceOnPage(d.Control(id)); };
      EXPECT_EQ(Describe(at(kDuplex)), Describe(row.duplex));
      EXPECT_EQ(Describe(at(kNone)), Describe(row.none));
      EXPECT_EQ(Describe(at(kColourGroup)), Describe(row.colourGroup));
      EXPECT_EQ(Describe(at(kRotate)), Describe(row.rotate));
      EXPECT_EQ(Describe(at(kReverse)), Describe(row.reverse));
      EXPECT_EQ(Describe(at(kRestore)), Describe(row.restore));
      // The print-size and copies labels fitted to their texts (8 px after them) but on a
      // right-to-left page.
      const bool fitted = row.language != 0x40D;
      EXPECT_EQ(at(kPrintSizeLabel).width, fitted ? 67 : 82);
      EXPECT_EQ(at(kCopiesLabel).width, fitted ? 60 : 82);
      // Nothing moved covers a control that stays, but for a frame holding it whole.
      std::vector<std::pair<int, RECT>> shown;
      EnumChildWindows(
          GetParent(d.Control(kDuplex)),
          [](HWND child, LPARAM list) -> BOOL {
            RECT r{};
            if (GetParent(child) && IsWindowVisible(child) && GetWindowRect(child, &r) && r.right > r.left && r.bottom > r.top)
              reinterpret_cast<std::vector<std::pair<int, RECT>>*>(list)->push_back({GetDlgCtrlID(child), r});
            return TRUE;
          },
          reinterpret_cast<LPARAM>(&shown));
      const auto isMoved = [&](int id) { return std::find(moved.begin(), moved.end(), id) != moved.end(); };
      const auto holds = [](const RECT& outer, const RECT& inner) {
        return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top && inner.bottom <= outer.bottom;
      };
      for (const auto& [m, mr] : shown) {
        if (!isMoved(m)) continue;
        for (const auto& [s, sr] : shown) {
          if (isMoved(s)) continue;
          RECT overlap{};
          const bool heldByFrame = (m == kDuplexGroup || m == kColourGroup) && holds(mr, sr);
          EXPECT_TRUE(!IntersectRect(&overlap, &mr, &sr) || heldByFrame) << m << " moved over " << s;
        }
      }
      for (const auto& group : groups)
        for (int member : group.members) {
          if (!d.Visible(member)) continue;
          RECT frame{}, control{};
          GetWindowRect(d.Control(group.frame), &frame);
          GetWindowRect(d.Control(member), &control);
          EXPECT_TRUE(holds(frame, control)) << member << " out of its frame " << group.frame;
        }
      d.Cancel();
    });
    platform::SetUserLangId(0x409);
    ASSERT_EQ(r.why, "");
  }
}

// On a sheet an application opened the restore button comes with the first change and puts
// the printer's defaults back.
TEST_F(BasicSheet, AnApplicationsSheetRestoresThePrintersDefaults) {
  sheetdriver::SheetRequest request = Preferences(testmachine::kColour);
  request.asApplication = true;
  request.mode = DM_IN_PROMPT | DM_OUT_BUFFER;
  bool shown = false, enabledFirst = true, enabledAfterChange = false, enabledAfterRestore = true;
  std::u16string copies;
  int landscape = -1, mono = -1;
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(request, [&](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(u"Basic"));
    shown = d.Visible(kRestore);
    enabledFirst = d.Enabled(kRestore);
    d.Click(kLandscape);
    d.Type(kCopies, u"6");
    d.Click(kMono);
    enabledAfterChange = d.Enabled(kRestore);
    d.Click(kRestore);
    enabledAfterRestore = d.Enabled(kRestore);
    copies = d.Text(kCopies);
    landscape = d.Checked(kLandscape);
    mono = d.Checked(kMono);
    d.Ok();
  });
  ASSERT_EQ(r.why, "");
  EXPECT_EQ(r.failures, "");
  EXPECT_TRUE(shown);
  EXPECT_FALSE(enabledFirst) << "nothing to restore yet";
  EXPECT_TRUE(enabledAfterChange);
  EXPECT_FALSE(enabledAfterRestore);
  EXPECT_EQ(Narrow(copies), "1");
  EXPECT_EQ(landscape, BST_UNCHECKED);
  EXPECT_EQ(mono, BST_UNCHECKED);
  ASSERT_FALSE(r.output.empty());
  EXPECT_EQ(Public(r.output)->dmOrientation, DMORIENT_PORTRAIT);
  EXPECT_EQ(Public(r.output)->dmCopies, 1);
  EXPECT_EQ(Settings(r.output)->ColorMode & SettingsBit::ColourModeMask, 0);
}

// Black and white chosen on the colour printer gives up the system's colour correction for the
// driver's (PCL XL: PDF never takes the system's).
TEST_F(BasicSheet, BlackAndWhiteGivesUpTheSystemsColourCorrection) {
  ASSERT_EQ(zotest::RunZoadmin(machine_, {"set-option", "C750MF", "language", "pclxl"}).code, 0);
  Store(testmachine::kColour, [](DEVMODEW*, DriverSettingsFields* s, SetupData*) {
    s->ColorMode = 0;
    s->ColorCorrect = SettingsBit::CorrectionSystem.mask;
  });
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kColour), [](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(u"Basic"));
    d.Click(kMono);
    d.Ok();
  });
  ASSERT_EQ(r.why, "");
  EXPECT_EQ(r.failures, "");
  const std::vector<BYTE> kept = UserDevMode(testmachine::kColour);
  ASSERT_FALSE(kept.empty());
  const DriverSettingsFields* s = Settings(kept);
  EXPECT_EQ(s->ColorMode & SettingsBit::ColourModeMask, 2);
  EXPECT_EQ(s->ColorCorrect & 0xF, SettingsBit::CorrectionDriver.mask);
}

// An application's sheet opens with the restore button on exactly when the document differs
// from the printer's default document in what the tab compares: the manual duplex of a
// manual-duplex model, the restricted paper list of a model that offers it.
void RestrictablePapersAndLongCustomSizes(const std::string& machine);

TEST_F(BasicSheet, AnApplicationsSheetOffersTheRestoreWhereItsDocumentDiffers) {
  // The mono sample model's flags word C (+198), as its description sets it.
  constexpr uint32_t kFlagsC = 0x80100000;
  using ModelEdit = std::function<void(const std::string&)>;
  using DocumentEdit = std::function<void(DriverSettingsFields*)>;
  const ModelEdit manualDuplexModel = [](const std::string& machine) {
    ASSERT_EQ(testmachine::EditModelWord(machine, testmachine::kMono, kFlagsC,
                                           kFlagsC | modelrec::ModelBit::ManualDuplex.mask),
              "");
  };
  const ModelEdit asModelled = [](const std::string&) {};
  const DocumentEdit asPrinters = [](DriverSettingsFields*) {};
  struct Row {
    const char* name;
    ModelEdit model;
    bool combined;  // media types offered as paper sources, the automatic source chosen
    DocumentEdit document;
    bool restore;
  };
  const Row rows[] = {
      {"the printer's own document", manualDuplexModel, false, asPrinters, false},
      {"manual duplex on", manualDuplexModel, false,
       [](DriverSettingsFields* s) { s->DuplexFlags |= SettingsBit::ManualDuplex.mask; }, true},
      {"the restricted paper list", RestrictablePapersAndLongCustomSizes, false,
       [](DriverSettingsFields* s) { s->SettingFlags |= SettingsBit::PaperListOption.mask; }, true},
      // The page takes the automatic source's first media where the default says media 0.
      {"the printer's own document with media types as sources", asModelled, true, asPrinters, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string machine = testmachine::Make(testmachine::SamplePrinters());
    row.model(machine);
    // Tray 1, where a manual duplex can start, on a printer that lets pages be turned by hand.
    Store(testmachine::kMono, [&row](DEVMODEW* dm, DriverSettingsFields* s, SetupData* setup) {
      uint32_t flags = ReadField(setup, SetupField::Flags) | SetupFlag::LocalDuplexAllowed.mask;
      if (row.combined) flags |= SetupFlag::MediaTypeSources.mask;
      WriteField(setup, SetupField::Flags, flags);
      s->InputBinIndex = row.combined ? 0 : 2;
      dm->dmDefaultSource = row.combined ? 7 : 257;
    });
    std::vector<BYTE> in = UserDevMode(testmachine::kMono);
    ASSERT_FALSE(in.empty());
    row.document(Settings(in));
    sheetdriver::SheetRequest request = Preferences(testmachine::kMono);
    request.asApplication = true;
    request.mode = DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER;
    request.devmodeIn = in;
    bool enabled = !row.restore;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(request, [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(u"Basic"));
      enabled = d.Enabled(kRestore);
      d.Cancel();
    });
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
    EXPECT_EQ(enabled, row.restore);
  }
}

// The restore button of an application's sheet on the colour printer, whose document differs
// from the printer's default only in DimPrint: a default DimPrint level the rules clear (DimPrint
// prints black and white, the default is in colour) is no difference, one that holds (the
// default in black and white) is.
TEST_F(BasicSheet, TheRestoreIgnoresADefaultDimPrintTheRulesClear) {
  struct Row {
    const char* name;
    uint16_t defaultColourMode;
    bool restore;
  };
  const Row rows[] = {{"a colour default", kColourModeColour, false}, {"a black-and-white default", kColourModeMono, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    testmachine::Make(testmachine::SamplePrinters());
    Store(testmachine::kColour, [&row](DEVMODEW*, DriverSettingsFields* s, SetupData*) {
      s->ColorMode = static_cast<uint16_t>((s->ColorMode & ~SettingsBit::ColourModeMask) | row.defaultColourMode);
      s->SettingFlags = (s->SettingFlags & ~(SettingsBit::DimPrintMask << SettingsBit::DimPrintShift)) |
                        (1u << SettingsBit::DimPrintShift);
    });
    std::vector<BYTE> in = UserDevMode(testmachine::kColour);
    ASSERT_FALSE(in.empty());
    Settings(in)->SettingFlags &= ~(SettingsBit::DimPrintMask << SettingsBit::DimPrintShift);
    sheetdriver::SheetRequest request = Preferences(testmachine::kColour);
    request.asApplication = true;
    request.mode = DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER;
    request.devmodeIn = in;
    bool enabled = !row.restore;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(request, [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(u"Basic"));
      enabled = d.Enabled(kRestore);
      d.Cancel();
    });
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
    EXPECT_EQ(enabled, row.restore);
  }
}

// The restore on an application's sheet brings back what the printer's default document put
// aside for its long paper (pages per sheet and job storage), though the application's paper
// is not long, and the restored output bin decides the mailbox: a bin that is no mailbox
// takes the mailbox off.
TEST_F(BasicSheet, TheRestoreBringsBackTheLongPapersSettingsAndTheBinsMailbox) {
  constexpr uint32_t kStorageMode = 10;
  Store(testmachine::kColour, [](DEVMODEW*, DriverSettingsFields* s, SetupData*) {
    s->LongPaperFlag = 1;
    s->NupPages = 1;
    s->JobStorage = (s->JobStorage & ~kJobStorageModeMask) | kStorageMode;
    s->MailBox = static_cast<uint16_t>(SettingsBit::MailboxOn.mask | 1);
  });
  std::vector<BYTE> in = UserDevMode(testmachine::kColour);
  ASSERT_FALSE(in.empty());
  DriverSettingsFields* app = Settings(in);
  ASSERT_NE(app, nullptr);
  app->LongPaperFlag = 0;
  app->NupPages = 4;
  app->JobStorage &= ~kJobStorageModeMask;
  // Uncollated copies separated by offset, which the printer's default document does not do.
  app->SettingFlags = (app->SettingFlags & ~SettingsBit::Collate.mask) | SettingsBit::SeparationByOffset.mask;
  ASSERT_FALSE(Settings(UserDevMode(testmachine::kColour))->SettingFlags & SettingsBit::SeparationByOffset.mask);
  sheetdriver::SheetRequest request = Preferences(testmachine::kColour);
  request.asApplication = true;
  request.mode = DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER;
  request.devmodeIn = in;
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(request, [&](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(u"Basic"));
    d.Type(kCopies, u"2");
    ASSERT_TRUE(d.Enabled(kRestore));
    d.Click(kRestore);
    d.Ok();
  });
  ASSERT_EQ(r.why, "");
  EXPECT_EQ(r.failures, "");
  ASSERT_FALSE(r.output.empty());
  const DriverSettingsFields* s = Settings(r.output);
  EXPECT_EQ(s->NupPages, 1);
  EXPECT_EQ(s->JobStorage & kJobStorageModeMask, kStorageMode);
  EXPECT_FALSE(s->MailBox & SettingsBit::MailboxOn.mask) << "the Centre Tray is no mailbox";
  EXPECT_EQ(Public(r.output)->dmCopies, 1);
  EXPECT_FALSE(s->SettingFlags & SettingsBit::SeparationByOffset.mask) << "the default's separation";
}

// Under the user's policy that locks DimPrint, the restore keeps the application's DimPrint
// level, though the printer's default document has DimPrint off.
TEST_F(BasicSheet, TheRestoreLeavesADimPrintLevelAPolicyLocks) {
  constexpr uint32_t kLockedLevel = 1;  // DimPrint on: the samples have no numbered levels
  const char16_t kPolicyKey[] = u"SOFTWARE\\Policies\\Zembria Orlo\\Print Settings";
  HKEY policies = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kPolicyKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &policies, nullptr),
            ERROR_SUCCESS);
  const DWORD on = 1;
  ASSERT_EQ(RegSetValueExW(policies, u"Policy Dimprint", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&on), sizeof on),
            ERROR_SUCCESS);
  RegCloseKey(policies);
  Store(testmachine::kMono, [](DEVMODEW*, DriverSettingsFields* s, SetupData*) {
    s->SettingFlags &= ~(SettingsBit::DimPrintMask << SettingsBit::DimPrintShift);
  });
  std::vector<BYTE> in = UserDevMode(testmachine::kMono);
  ASSERT_FALSE(in.empty());
  DriverSettingsFields* app = Settings(in);
  ASSERT_NE(app, nullptr);
  app->SettingFlags = (app->SettingFlags & ~(SettingsBit::DimPrintMask << SettingsBit::DimPrintShift)) |
                      (kLockedLevel << SettingsBit::DimPrintShift);
  app->DimPrintChoice = kLockedLevel;
  app->PdlCode = PdlLanguage::Pdf;  // the record follows the printer's language, so its DimPrint stays
  sheetdriver::SheetRequest request = Preferences(testmachine::kMono);
  request.asApplication = true;
  request.mode = DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER;
  request.devmodeIn = in;
  int checked = -1;
  bool enabled = true;
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(request, [&](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(u"Basic"));
    d.Type(kCopies, u"2");
    ASSERT_TRUE(d.Enabled(kRestore));
    d.Click(kRestore);
    checked = d.Checked(kDimPrint);
    enabled = d.Enabled(kDimPrint);
    d.Ok();
  });
  RegDeleteTreeW(HKEY_CURRENT_USER, kPolicyKey);
  ASSERT_EQ(r.why, "");
  EXPECT_EQ(r.failures, "");
  ASSERT_FALSE(r.output.empty());
  const DriverSettingsFields* s = Settings(r.output);
  ASSERT_TRUE(s->PolicyFlags & SettingsBit::TonerSaveForced.mask);
  EXPECT_EQ(checked, BST_CHECKED);
  EXPECT_FALSE(enabled) << "the policy holds the box";
  EXPECT_EQ((s->SettingFlags >> SettingsBit::DimPrintShift) & SettingsBit::DimPrintMask, kLockedLevel);
  EXPECT_EQ(s->DimPrintChoice, kLockedLevel);
  EXPECT_EQ(Public(r.output)->dmCopies, 1);
}

// Enter on the tab's dialog buttons runs each once and keeps the sheet open (the custom-size
// button opens its dialog, the restore button puts the defaults back); Tab leaves a button
// for the next control once. The key letters press the same buttons, never a disabled one:
// the sheet registers no hot key, so the page gets WM_HOTKEY as the system would post it.
TEST_F(BasicSheet, EnterAndTheKeyLettersPressTheDialogButtons) {
  // The sample printers print PDF, with which custom sizes are not offered: PCL XL.
  ASSERT_EQ(zotest::RunZoadmin(machine_, {"set-option", "M420DN", "language", "pclxl"}).code, 0);
  sheetdriver::SheetRequest request = Preferences(testmachine::kMono);
  request.asApplication = true;
  request.mode = DM_IN_PROMPT | DM_OUT_BUFFER;
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(request, [&](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(u"Basic"));
    HWND page = GetParent(d.Control(kCustomSizeButton));
    int opened = 0;
    const auto countAndCancel = [&](sheetdriver::Driver& dialog) {
      ++opened;
      dialog.Cancel();
    };
    d.OnNextDialog(countAndCancel);
    ASSERT_TRUE(d.Enabled(kCustomSizeButton));
    SetFocus(d.Control(kCustomSizeButton));
    d.Press(sheetdriver::Key::Return);
    EXPECT_EQ(opened, 1) << "Enter opens the custom-size dialog once";
    ASSERT_TRUE(d.Open()) << "Enter stays with the button";

    SetFocus(d.Control(kCustomSizeButton));
    d.Press(sheetdriver::Key::Tab);
    EXPECT_EQ(GetFocus(), d.Control(kSource)) << "Tab moves on to the next control once";

    d.Click(kLandscape);
    ASSERT_TRUE(d.Enabled(kRestore));
    SetFocus(d.Control(kRestore));
    d.Press(sheetdriver::Key::Return);
    ASSERT_TRUE(d.Open());
    EXPECT_EQ(d.Checked(kLandscape), BST_UNCHECKED) << "Enter on the restore button restores";
    EXPECT_FALSE(d.Enabled(kRestore));

    // English letters: Z custom size, M mailbox, R restore.
    SendMessageW(page, WM_HOTKEY, 0, MAKELPARAM(MOD_ALT, 'R'));
    EXPECT_TRUE(d.Open()) << "a disabled restore button is not pressed";
    d.OnNextDialog(countAndCancel);
    SendMessageW(page, WM_HOTKEY, 0, MAKELPARAM(MOD_ALT, 'Z'));
    EXPECT_EQ(opened, 2) << "Z presses the custom-size button";
    d.Click(kLandscape);
    SendMessageW(page, WM_HOTKEY, 0, MAKELPARAM(MOD_ALT, 'R'));
    EXPECT_EQ(d.Checked(kLandscape), BST_UNCHECKED) << "R presses the enabled restore button";
    d.Cancel();
  });
  ASSERT_EQ(r.why, "");
  EXPECT_EQ(r.failures, "");
}

// The duplex group of each kind of duplex, on variants of the mono sample model (its flags
// words edited): the manual duplex switches ManualDuplex with its separator sheet below the
// binding buttons, and no print preview; the booklet duplex holds a booklet on the short edge;
// a model without a duplex hides the group and its colour group takes the group's place.
TEST_F(BasicSheet, TheDuplexGroupOfEachKindOfDuplex) {
  // The mono sample model's flags words A (+190) and C (+198), as its description sets them.
  constexpr uint32_t kFlagsA = 0x0000010C, kFlagsC = 0x80100000;
  constexpr uint32_t kManualDuplexBit = modelrec::ModelBit::ManualDuplex.mask;
  constexpr uint32_t kBookletDuplexBit = modelrec::ModelBit::CustomSizeDuplex.mask;
  constexpr uint32_t kInstallableBit = modelrec::ModelBit::DuplexOption.mask;
  constexpr uint32_t kBookletBit = modelrec::ModelBit::BookletDevice.mask;
  {
    SCOPED_TRACE("manual duplex");
    const std::string machine = testmachine::Make(testmachine::SamplePrinters());
    ASSERT_EQ(testmachine::EditModelWord(machine, testmachine::kMono, kFlagsC, kFlagsC | kManualDuplexBit), "");
    // Manual duplex on a printer the administrator lets turn pages by hand over its port.
    Store(testmachine::kMono, [](DEVMODEW*, DriverSettingsFields*, SetupData* setup) {
      WriteField(setup, SetupField::Flags, ReadField(setup, SetupField::Flags) | SetupFlag::LocalDuplexAllowed.mask);
    });
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kMono), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(u"Basic"));
      EXPECT_EQ(Narrow(d.Text(kDuplex)), "Manual Duplex");
      EXPECT_FALSE(d.Enabled(kDuplex)) << "the sheets go back into a tray, not the automatic source";
      d.SelectText(kSource, kTray1Name);
      ASSERT_TRUE(d.Enabled(kDuplex));
      EXPECT_TRUE(d.Visible(kSeparator));
      EXPECT_FALSE(d.Enabled(kSeparator)) << "the separator waits for manual duplex";
      EXPECT_GT(Top(d.Control(kSeparator)), Top(d.Control(kShortEdge))) << "below the binding buttons";
      EXPECT_GT(Top(d.Control(kColourGroup)), Top(d.Control(kSeparator))) << "the colour group below the duplex group";
      d.Click(kPreview);
      d.Click(kDuplex);
      EXPECT_TRUE(d.Enabled(kSeparator));
      EXPECT_TRUE(d.Enabled(kShortEdge));
      EXPECT_EQ(d.Checked(kPreview), BST_UNCHECKED) << "no preview of a job turned over by hand";
      EXPECT_FALSE(d.Enabled(kPreview));
      EXPECT_EQ(d.Checked(kSeparator), BST_CHECKED) << "the printer's default: a separator sheet";
      d.Click(kSeparator);
      d.Click(kShortEdge);
      EXPECT_EQ(d.Checked(kSeparator), BST_UNCHECKED);
      EXPECT_EQ(zotest::CompareWithReference(d.Window(), std::string(REFERENCE_DIR) + "/basic-manual-duplex.png"), "");
      d.Ok();
    });
    ASSERT_EQ(r.why, "");
    ASSERT_FALSE(r.output.empty());
    const DriverSettingsFields* s = Settings(r.output);
    EXPECT_TRUE(s->DuplexFlags & SettingsBit::ManualDuplex.mask);
    EXPECT_FALSE(s->DuplexFlags & SettingsBit::DuplexSeparator.mask);
    EXPECT_FALSE(s->DuplexFlags & SettingsBit::DuplexOn.mask) << "the model has no duplex unit";
    EXPECT_EQ(s->DuplexBinding & settingsbit::DuplexBindingEdge, settingsbit::BindingShortEdge);
    EXPECT_EQ(s->PrintPreview, 0);
  }
  {
    SCOPED_TRACE("manual duplex restored on an application's sheet");
    // The printer's own settings: Tray 1 (where a manual duplex can start), no manual duplex.
    Store(testmachine::kMono, [](DEVMODEW* dm, DriverSettingsFields* s, SetupData*) {
      s->InputBinIndex = 2;  // Tray 1 (sources Auto, Manual or Bypass, Tray 1)
      dm->dmDefaultSource = 257;
      s->DuplexFlags &= ~SettingsBit::ManualDuplex.mask;
    });
    sheetdriver::SheetRequest request = Preferences(testmachine::kMono);
    request.asApplication = true;
    request.mode = DM_IN_PROMPT | DM_OUT_BUFFER;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(request, [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(u"Basic"));
      ASSERT_EQ(d.SelectionText(kSource), kTray1Name);
      d.Click(kDuplex);
      ASSERT_EQ(d.Checked(kDuplex), BST_CHECKED);
      ASSERT_TRUE(d.Enabled(kRestore));
      d.Click(kRestore);
      EXPECT_EQ(d.Checked(kDuplex), BST_UNCHECKED) << "the printer's: no manual duplex";
      EXPECT_FALSE(d.Enabled(kSeparator));
      EXPECT_TRUE(d.Enabled(kPreview)) << "the preview is offered again";
      d.Ok();
    });
    ASSERT_EQ(r.why, "");
    ASSERT_FALSE(r.output.empty());
    EXPECT_FALSE(Settings(r.output)->DuplexFlags & SettingsBit::ManualDuplex.mask);
  }
  {
    SCOPED_TRACE("booklet duplex");
    const std::string machine = testmachine::Make(testmachine::SamplePrinters());
    // A model that prints booklets (flags A bit 13), in a language that carries them.
    ASSERT_EQ(testmachine::EditModelWord(machine, testmachine::kMono, kFlagsC, kFlagsC | kBookletDuplexBit), "");
    ASSERT_EQ(testmachine::EditModelWord(machine, testmachine::kMono, kFlagsA, kFlagsA | kBookletBit), "");
    ASSERT_EQ(zotest::RunZoadmin(machine, {"set-option", "M420DN", "language", "pclxl"}).code, 0);
    Store(testmachine::kMono, [](DEVMODEW*, DriverSettingsFields* s, SetupData* setup) {
      InstallDuplexUnit(setup);
      s->BookletFlags |= SettingsBit::BookletOn.mask;
    });
    int thickDuplex = -1;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kMono), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(u"Basic"));
      EXPECT_FALSE(d.Visible(kSeparator));
      EXPECT_EQ(d.Checked(kDuplex), BST_CHECKED) << "a booklet prints on both sides";
      EXPECT_EQ(d.Checked(kShortEdge), BST_CHECKED);
      EXPECT_FALSE(d.Enabled(kDuplex)) << "and holds the group while it is chosen";
      // Thick paper, which the model prints on one side only, ends the booklet.
      constexpr LRESULT kThickMedia = 259;  // the media list's items carry the media code in their high word
      HWND media = d.Control(kMedia);
      int thick = -1;
      for (LRESULT i = 0, n = SendMessageW(media, CB_GETCOUNT, 0, 0); i < n && thick < 0; ++i)
        if ((SendMessageW(media, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) >> 16) == kThickMedia) thick = static_cast<int>(i);
      EXPECT_TRUE(d.Select(kMedia, thick));
      thickDuplex = d.Checked(kDuplex);
      d.Ok();
    });
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
    EXPECT_EQ(thickDuplex, BST_UNCHECKED);
    ASSERT_FALSE(r.output.empty());
    EXPECT_FALSE(Settings(r.output)->BookletFlags & SettingsBit::BookletOn.mask) << "no booklet on thick paper";
    EXPECT_FALSE(Settings(r.output)->DuplexFlags & SettingsBit::DuplexOn.mask);
  }
  {
    SCOPED_TRACE("no duplex");
    const std::string machine = testmachine::Make(testmachine::SamplePrinters());
    ASSERT_EQ(testmachine::EditModelWord(machine, testmachine::kMono, kFlagsA, kFlagsA & ~kInstallableBit), "");
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kMono), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(u"Basic"));
      EXPECT_FALSE(d.Visible(kDuplex));
      EXPECT_EQ(Top(d.Control(kColourGroup)), Top(d.Control(kDuplexGroup))) << "the colour group in the duplex group's place";
      EXPECT_EQ(zotest::CompareWithReference(d.Window(), std::string(REFERENCE_DIR) + "/basic-no-duplex.png"), "");
      d.Cancel();
    });
    ASSERT_EQ(r.why, "");
  }
}

// The duplex picture is painted by the page in its control's place: when a media the model
// prints on one side only makes the group unusable, the page redraws that place.
TEST_F(BasicSheet, TheDuplexPictureIsRedrawnWhenTheGroupTurnsUnusable) {
  {
    CPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, testmachine::kMono, kEnvironmentX64, true, true, nullptr));
    InstallDuplexUnit(pd.GetSetupData());
    ASSERT_TRUE(pd.SaveSetupData());
  }
  constexpr LRESULT kThickMedia = 259;  // the media list's items carry the media code in their high word
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kMono), [&](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(u"Basic"));
    ASSERT_TRUE(d.Enabled(kDuplex));
    // The tab's page is the dialog that holds its controls.
    HWND page = GetParent(d.Control(kDuplexPicture));
    RECT picture{};
    ASSERT_TRUE(GetWindowRect(d.Control(kDuplexPicture), &picture));
    MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&picture), 2);
    HWND media = d.Control(kMedia);
    int thick = -1;
    for (LRESULT i = 0, n = SendMessageW(media, CB_GETCOUNT, 0, 0); i < n && thick < 0; ++i)
      if ((SendMessageW(media, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) >> 16) == kThickMedia) thick = static_cast<int>(i);
    bool redrawn = false;
    platform::SetInvalidationRecorder([&](HWND window, const RECT* rect, BOOL) {
      redrawn = redrawn || (window == page && (!rect || (rect->left <= picture.left && rect->top <= picture.top &&
                                                         rect->right >= picture.right && rect->bottom >= picture.bottom)));
    });
    d.Select(kMedia, thick);
    platform::SetInvalidationRecorder({});
    EXPECT_FALSE(d.Enabled(kDuplex)) << "thick paper prints on one side";
    EXPECT_TRUE(redrawn);
    d.Cancel();
  });
  ASSERT_EQ(r.why, "");
  EXPECT_EQ(r.failures, "");
}

// Transparencies chosen for a booklet end its pages per sheet: the booklet prints one page per
// sheet in the plain order; where pages per sheet is locked the pages per sheet stay.
TEST_F(BasicSheet, TransparenciesForABookletPrintOnePagePerSheet) {
  constexpr uint32_t kFlagsA = 0x0000010C, kFlagsC = 0x80100000;  // the mono sample model's flags words A and C
  constexpr uint16_t kTransparencyMedia = 2;  // the media list's items carry the media code in their high word
  for (bool locked : {false, true}) {
    SCOPED_TRACE(locked ? "pages per sheet locked" : "free");
    const std::string machine = testmachine::Make(testmachine::SamplePrinters());
    ASSERT_EQ(testmachine::EditModelWord(machine, testmachine::kMono, kFlagsC,
                                           kFlagsC | modelrec::ModelBit::CustomSizeDuplex.mask),
              "");
    ASSERT_EQ(testmachine::EditModelWord(machine, testmachine::kMono, kFlagsA,
                                           kFlagsA | modelrec::ModelBit::BookletDevice.mask),
              "");
    // Transparencies the duplex unit takes, so that the booklet stays.
    {
      CPrinterData pd;
      ASSERT_TRUE(pd.Initialize(nullptr, testmachine::kMono, kEnvironmentX64, true, true, nullptr));
      const ModelCapabilityRecord* r = pd.FindMediaTypeByValue(kTransparencyMedia);
      ASSERT_NE(r, nullptr);
      const std::string was(reinterpret_cast<const char*>(r), modelrec::MediaType::kSize);
      std::string now = was;
      now[modelrec::MediaType::DuplexAllowed.offset] = 1;
      if (now != was) {
        ASSERT_EQ(testmachine::EditModelBytes(machine, testmachine::kMono, was, now), "");
      }
    }
    ASSERT_EQ(zotest::RunZoadmin(machine, {"set-option", "M420DN", "language", "pclxl"}).code, 0);
    Store(testmachine::kMono, [locked](DEVMODEW*, DriverSettingsFields* s, SetupData* setup) {
      InstallDuplexUnit(setup);
      if (locked) WriteField(setup, SetupField::UiFlags, ReadField(setup, SetupField::UiFlags) | SetupUiFlag::LockPagesPerSheet.mask);
      s->BookletFlags |= SettingsBit::BookletOn.mask;
      s->NupPages = 2;
      s->NupOrder = 1;
      s->NupFlags |= SettingsBit::NupBorders.mask | SettingsBit::CellsTurned.mask;
    });
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kMono), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(u"Basic"));
      HWND media = d.Control(kMedia);
      int transparency = -1;
      for (LRESULT i = 0, n = SendMessageW(media, CB_GETCOUNT, 0, 0); i < n && transparency < 0; ++i)
        if ((SendMessageW(media, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) >> 16) == kTransparencyMedia)
          transparency = static_cast<int>(i);
      EXPECT_TRUE(d.Select(kMedia, transparency));
      d.Ok();
    });
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
    ASSERT_FALSE(r.output.empty());
    const DriverSettingsFields* s = Settings(r.output);
    EXPECT_EQ(Public(r.output)->dmMediaType, kTransparencyMedia);
    EXPECT_TRUE(s->BookletFlags & SettingsBit::BookletOn.mask) << "the booklet stays";
    EXPECT_EQ(s->NupPages, locked ? 2 : 1);
    if (locked) continue;
    EXPECT_EQ(s->NupOrder, 12);
    EXPECT_EQ(s->NupFlags & (SettingsBit::NupBorders.mask | SettingsBit::CellsTurned.mask), 0u);
  }
}

// What the page withholds: a binding without the right to change the printer's settings greys
// every control; a model without DimPrint shows neither the DimPrint box nor, without colour,
// the group it would stand in alone; under the security rule the DimPrint box is greyed and a
// stored DimPrint level is not handed back; a paper source the administrator fixed is not
// shown, nor the media-type list where the source list offers the media types (the output bin
// moves up into its row); a PDF job names no output bin, so the list is greyed and the settings go back to the
// first bin.
TEST_F(BasicSheet, ControlsWithheldByTheRightsTheModelTheRulesAndTheLanguage) {
  constexpr int kWithheld[] = {kPrintSize, kCustomSizeButton, kSource, kMedia,   kOutputBin, kCopies,
                               kCollate,   kReverse,          kPortrait, kLandscape, kRotate, kDuplex,
                               kNone,      kLongEdge,         kShortEdge, kDimPrint, kDuplexGroup, kColourGroup};
  {
    SCOPED_TRACE("without the change right");
    Store(testmachine::kMono, [](DEVMODEW*, DriverSettingsFields*, SetupData* setup) { InstallDuplexUnit(setup); });
    sheetdriver::SheetRequest request = Preferences(testmachine::kMono);
    request.mode |= DM_NOPERMISSION;
    std::vector<int> enabled;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(request, [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(u"Basic"));
      for (int id : kWithheld)
        if (d.Enabled(id)) enabled.push_back(id);
      d.Cancel();
    });
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
    EXPECT_EQ(enabled, std::vector<int>{}) << "every control greyed";
  }
  {
    SCOPED_TRACE("a model without DimPrint");
    EditCapabilityWord(machine_, testmachine::kMono, modelrec::Model::CodeWord.offset,
                       [](uint32_t word) { return word | modelrec::ModelBit::DimPrintLineOff.mask; });
    bool dimPrint = true, group = true, picture = true;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kMono), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(u"Basic"));
      dimPrint = d.Visible(kDimPrint);
      group = d.Visible(kColourGroup);
      picture = d.Visible(kColourPicture);
      d.Cancel();
    });
    ASSERT_EQ(r.why, "");
    EXPECT_FALSE(dimPrint);
    EXPECT_FALSE(group) << "the mono printer's group would hold nothing";
    EXPECT_FALSE(picture);
  }
  {
    SCOPED_TRACE("the security rule");
    testmachine::Make(testmachine::SamplePrinters());
    Store(testmachine::kMono, [](DEVMODEW*, DriverSettingsFields* s, SetupData* setup) {
      WriteField(setup, SetupField::UiFlags, ReadField(setup, SetupField::UiFlags) | SetupUiFlag::LockSecurityEnable.mask);
      s->SettingFlags |= 1u << SettingsBit::DimPrintShift;
      s->DimPrintChoice = 1;
    });
    int checked = -1;
    bool enabled = true;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kMono), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(u"Basic"));
      checked = d.Checked(kDimPrint);
      enabled = d.Enabled(kDimPrint);
      d.Ok();
    });
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
    EXPECT_EQ(checked, BST_UNCHECKED);
    EXPECT_FALSE(enabled);
    ASSERT_FALSE(r.output.empty());
    EXPECT_EQ((Settings(r.output)->SettingFlags >> SettingsBit::DimPrintShift) & SettingsBit::DimPrintMask, 0u);
    EXPECT_EQ(Settings(r.output)->DimPrintChoice, 0);
  }
  {
    SCOPED_TRACE("no printer language");
    testmachine::Make(testmachine::SamplePrinters());
    Store(testmachine::kMono, [](DEVMODEW*, DriverSettingsFields* s, SetupData* setup) {
      WriteField(setup, SetupField::PdlId, PdlLanguage::None);
      s->PrintPreview = 1;
    });
    bool shown = true, enabled = true;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kMono), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(u"Basic"));
      shown = d.Visible(kPreview);
      enabled = d.Enabled(kPreview);
      d.Cancel();
    });
    ASSERT_EQ(r.why, "");
    EXPECT_FALSE(shown) << "no preview without a printer language";
    EXPECT_FALSE(enabled);
  }
  {
    SCOPED_TRACE("a paper source the administrator fixed");
    testmachine::Make(testmachine::SamplePrinters());
    constexpr int kSourceLabel = 1924;
    Store(testmachine::kMono, [](DEVMODEW*, DriverSettingsFields*, SetupData* setup) {
      WriteField(setup, SetupField::UiFlags, ReadField(setup, SetupField::UiFlags) | SetupUiFlag::SourceFixed.mask);
    });
    bool list = true, label = true;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kMono), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(u"Basic"));
      list = d.Visible(kSource);
      label = d.Visible(kSourceLabel);
      d.Cancel();
    });
    ASSERT_EQ(r.why, "");
    EXPECT_FALSE(list);
    EXPECT_FALSE(label);
  }
  {
    SCOPED_TRACE("media types in the source list");
    testmachine::Make(testmachine::SamplePrinters());
    Store(testmachine::kColour, [](DEVMODEW*, DriverSettingsFields*, SetupData* setup) {
      WriteField(setup, SetupField::Flags, ReadField(setup, SetupField::Flags) | SetupFlag::MediaTypeSources.mask);
    });
    bool media = true;
    LONG binTop = 0, mediaTop = -1;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kColour), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(u"Basic"));
      media = d.Visible(kMedia);
      binTop = Top(d.Control(kOutputBin));
      mediaTop = Top(d.Control(kMedia));
      d.Cancel();
    });
    ASSERT_EQ(r.why, "");
    EXPECT_FALSE(media);
    EXPECT_EQ(binTop, mediaTop) << "the output bin takes the media row's place";
  }
  {
    SCOPED_TRACE("a PDF job");
    testmachine::Make(testmachine::SamplePrinters());
    constexpr uint32_t kFinisherInstalled = 4;
    constexpr uint16_t kFinisherTray = 1;
    Store(testmachine::kColour, [](DEVMODEW*, DriverSettingsFields* s, SetupData* setup) {
      WriteField(setup, SetupField::InstalledOptions, kFinisherInstalled);
      s->OutputBin = kFinisherTray;
    });
    bool enabled = true;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kColour), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(u"Basic"));
      enabled = d.Enabled(kOutputBin);
      d.Ok();
    });
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
    EXPECT_FALSE(enabled);
    ASSERT_FALSE(r.output.empty());
    EXPECT_EQ(Settings(r.output)->OutputBin, 0);
  }
}

// The write-back drops what the model cannot print together: on a colour class 2 model (the
// colour sample made one) the gloss option with duplex.
TEST_F(BasicSheet, TheWriteBackDropsTheGlossOfADuplexOnColourClassTwo) {
  EditCapabilityWord(machine_, testmachine::kColour, modelrec::Model::FlagsB.offset, [](uint32_t word) {
    return (word & ~(modelrec::ModelBit::ColourClassMask << modelrec::ModelBit::ColourClassShift)) |
           (2u << modelrec::ModelBit::ColourClassShift);
  });
  Store(testmachine::kColour, [](DEVMODEW* dm, DriverSettingsFields* s, SetupData* setup) {
    InstallDuplexUnit(setup);
    s->InputBinIndex = 2;
    dm->dmDefaultSource = 257;
    s->DuplexFlags |= SettingsBit::DuplexOn.mask;
    s->DuplexBinding = settingsbit::BindingLongEdge;
    dm->dmDuplex = DMDUP_VERTICAL;
    s->ColorFlags |= SettingsBit::ColourOptionGloss.mask;
  });
  int duplex = -1;
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kColour), [&](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(u"Basic"));
    duplex = d.Checked(kDuplex);
    d.Ok();
  });
  ASSERT_EQ(r.why, "");
  EXPECT_EQ(r.failures, "");
  ASSERT_EQ(duplex, BST_CHECKED);
  ASSERT_FALSE(r.output.empty());
  EXPECT_FALSE(Settings(r.output)->ColorFlags & SettingsBit::ColourOptionGloss.mask);
}

// A manual duplex needs printer data the user can write: a user who cannot write it finds the
// manual duplex stored by the administrator off and its group greyed, and gets one-sided pages.
TEST_F(BasicSheet, AManualDuplexIsOffForAUserWhoCannotWriteThePrinterData) {
  constexpr uint32_t kFlagsC = 0x80100000;  // the mono sample model's flags word C
  ASSERT_EQ(testmachine::EditModelWord(machine_, testmachine::kMono, kFlagsC,
                                         kFlagsC | modelrec::ModelBit::ManualDuplex.mask),
            "");
  // Tray 1 takes a manual duplex.
  Store(testmachine::kMono, [](DEVMODEW* dm, DriverSettingsFields* s, SetupData* setup) {
    WriteField(setup, SetupField::Flags, ReadField(setup, SetupField::Flags) | SetupFlag::LocalDuplexAllowed.mask);
    s->InputBinIndex = 2;
    dm->dmDefaultSource = 257;
    s->DuplexFlags |= SettingsBit::ManualDuplex.mask;
  });
  int checked = -1;
  bool enabled = true;
  const auto look = [&](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(u"Basic"));
    checked = d.Checked(kDuplex);
    enabled = d.Enabled(kDuplex);
    d.Ok();
  };
  sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kMono), look);
  ASSERT_EQ(r.why, "");
  ASSERT_EQ(checked, BST_CHECKED) << "the administrator's page keeps it";

  const FirstRunUser clerk(u"clerk");
  CPrinterData user;
  ASSERT_TRUE(user.Initialize(nullptr, testmachine::kMono, kEnvironmentX64, true, true, nullptr));
  ASSERT_TRUE(user.IsPrinterDataWriteProtected());
  MarkFirstOpeningDone(user);
  r = sheetdriver::OpenSheet(Preferences(testmachine::kMono), look);
  ASSERT_EQ(r.why, "");
  EXPECT_EQ(r.failures, "");
  EXPECT_EQ(checked, BST_UNCHECKED);
  EXPECT_FALSE(enabled);
  ASSERT_FALSE(r.output.empty());
  EXPECT_FALSE(Settings(r.output)->DuplexFlags & SettingsBit::ManualDuplex.mask);
}

// The settings lock's password "4711", stored as the administrator settings store it.
void StoreLockPassword(const char16_t* printer) {
  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
  ASSERT_TRUE(lockpassword::Store(&pd, "4711"));
}

// Under the settings lock the Basic tab's unlock button stands on the page with its text; the
// right password typed into its prompt opens the duplex lock and the DimPrint the lock's items
// hold for the sheet.
TEST_F(BasicSheet, TheUnlockButtonOpensTheDuplexLock) {
  ASSERT_NO_FATAL_FAILURE(StoreLockPassword(testmachine::kMono));
  Store(testmachine::kMono, [](DEVMODEW*, DriverSettingsFields*, SetupData* setup) {
    InstallDuplexUnit(setup);
    WriteField(setup, SetupField::UiFlags,
               ReadField(setup, SetupField::UiFlags) | SetupUiFlag::SettingsLockInForce.mask | SetupUiFlag::LockDuplex.mask);
    WriteField(setup, SetupField::LockItems, ReadField(setup, SetupField::LockItems) | kLockItemFurther.mask);
  });
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kMono), [&](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(u"Basic"));
    EXPECT_FALSE(d.Enabled(kDuplex)) << "duplex locked";
    EXPECT_FALSE(d.Enabled(kDimPrint)) << "DimPrint among the lock's items";
    ASSERT_TRUE(d.Visible(kUnlockButton));
    EXPECT_EQ(Narrow(d.Text(kUnlockButton)), "Unlock");
    d.OnNextDialog([](sheetdriver::Driver& prompt) {
      prompt.Type(kPasswordEdit, u"4711");
      prompt.Ok();
    });
    d.Click(kUnlockButton);
    EXPECT_TRUE(d.Enabled(kDuplex)) << "the page reloads without the lock";
    EXPECT_TRUE(d.Enabled(kDimPrint));
    d.Click(kDuplex);
    d.Ok();
  });
  ASSERT_EQ(r.why, "");
  EXPECT_EQ(r.failures, "");
  ASSERT_FALSE(r.output.empty());
  EXPECT_TRUE(Settings(r.output)->DuplexFlags & SettingsBit::DuplexOn.mask);
}

// The unlock button takes the restore button's size at the page's bottom right: 10 px from the
// edge on the printer's own sheet, one restore button further left on an application's sheet
// (where the restore button stands at the edge), 33 px above the bottom (29 px in Japanese),
// moved as the language moves the page's controls (a right-to-left page 350 px, or on an
// application's sheet 100 px, towards its leading edge). It covers no control the page shows.
TEST_F(BasicSheet, TheUnlockButtonStandsClearAtTheBottomRight) {
  ASSERT_NO_FATAL_FAILURE(StoreLockPassword(testmachine::kColour));
  Store(testmachine::kColour, [](DEVMODEW*, DriverSettingsFields*, SetupData* setup) {
    WriteField(setup, SetupField::UiFlags, ReadField(setup, SetupField::UiFlags) | SetupUiFlag::SettingsLockInForce.mask);
  });
  // The page fills the page area; the restore button is 175 x 23 px. Places from the leading
  // edge, as far from the page's far edges (right, bottom) as on a page of the template's
  // 518 x 312 px, where they were (333, 279), (148, 279), (333, 283), (-17, 279) and (48, 279).
  const struct {
    const char* name;
    bool application;
    uint16_t language;
    LONG fromRight, fromBottom;
  } rows[] = {
      {"the printer's own sheet", false, 0x409, 185, 33},
      {"an application's sheet", true, 0x409, 370, 33},
      {"Japanese", false, 0x411, 185, 29},
      {"a right-to-left sheet", false, 0x401, 535, 33},
      {"a right-to-left application's sheet", true, 0x40D, 470, 33},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    sheetdriver::SheetRequest request = Preferences(testmachine::kColour);
    if (row.application) {
      request.asApplication = true;
      request.mode = DM_IN_PROMPT | DM_OUT_BUFFER;
    }
    platform::SetUserLangId(row.language);
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(request, [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(0));
      ASSERT_TRUE(d.Visible(kUnlockButton));
      HWND unlock = d.Control(kUnlockButton);
      RECT page{};
      GetWindowRect(GetParent(unlock), &page);
      EXPECT_EQ(Describe(PlaceOnPage(unlock)), Describe(Place{page.right - page.left - row.fromRight,
                                                              page.bottom - page.top - row.fromBottom, 175, 23}));
      EXPECT_EQ(d.Visible(kRestore), row.application);
      RECT button{};
      GetWindowRect(unlock, &button);
      std::vector<std::pair<int, RECT>> shown;
      EnumChildWindows(
          GetParent(unlock),
          [](HWND child, LPARAM list) -> BOOL {
            RECT r{};
            if (IsWindowVisible(child) && GetWindowRect(child, &r) && r.right > r.left && r.bottom > r.top)
              reinterpret_cast<std::vector<std::pair<int, RECT>>*>(list)->push_back({GetDlgCtrlID(child), r});
            return TRUE;
          },
          reinterpret_cast<LPARAM>(&shown));
      for (const auto& [id, r] : shown) {
        RECT overlap{};
        EXPECT_TRUE(id == kUnlockButton || !IntersectRect(&overlap, &button, &r)) << "the unlock button covers " << id;
      }
      d.Cancel();
    });
    platform::SetUserLangId(0x409);
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
  }
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// What a command writes on its standard output.
std::string Output(const std::string& command) {
  std::string text;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    pclose(pipe);
  }
  return text;
}

// A document of pages with one black bar each, as an application draws it for the DC.
printhost::Document Bars(const GDIINFO& gi, const char16_t* name, int pages) {
  printhost::Document document;
  document.name = name;
  const LONG dpi = LONG(gi.ulLogPixelsY);
  for (int i = 0; i < pages; ++i) {
    printhost::Page page;
    printhost::FillRectangle bar;
    bar.rect = {dpi / 2, dpi / 2 + dpi * i / 4, 2 * dpi, dpi + dpi * i / 4};
    bar.fill = printhost::Fill::Solid(0x000000);
    page.commands.push_back(bar);
    document.pages.push_back(page);
  }
  return document;
}


// A duplex, copies, source and media choice made on the tab reaches the printed job: the PJL
// lines of each copy's job and the PCL XL pages' duplex binding, media source and media type
// (on a model that feeds the media type from the chosen tray, so that both choices stay).
TEST_F(BasicSheet, DuplexCopiesSourceAndMediaChosenOnTheTabReachThePrintedJob) {
  ASSERT_EQ(testmachine::EditModelBytes(
                machine_, testmachine::kMono, ModelWords({kMonoFlagsA, 0, kMonoFlagsC, 0, 0, 0}),
                ModelWords({kMonoFlagsA, 0, kMonoFlagsC, 0, modelrec::ModelBit::MediaTypeKeepsSource.mask, 0})),
            "");
  Store(testmachine::kMono, [](DEVMODEW*, DriverSettingsFields*, SetupData* setup) { InstallDuplexUnit(setup); });
  ASSERT_EQ(zotest::RunZoadmin(machine_, {"set-option", "M420DN", "language", "pclxl"}).code, 0);
  const sheetdriver::SheetOutcome r =
      sheetdriver::OpenSheet(Preferences(testmachine::kMono), [](sheetdriver::Driver& d) {
        ASSERT_TRUE(d.Page(u"Basic"));
        d.SelectText(kSource, kTray1Name);
        d.SelectText(kMedia, u"Recycled Paper");
        d.Type(kCopies, u"2");
        d.Click(kDuplex);
        d.Click(kLongEdge);
        d.Ok();
      });
  ASSERT_EQ(r.why, "");
  ASSERT_EQ(r.failures, "");
  ASSERT_FALSE(r.output.empty());
  printhost::PrintOptions options;
  options.printer = testmachine::kMono;
  const printhost::PrintResult printed = printhost::PrintDocument(
      [](const GDIINFO& gi, ULONG) { return Bars(gi, u"Basic tab", 2); }, options);
  ASSERT_EQ(printed.pages, 2u);
  const std::string job = ReadFile(machine_ + "/root/out/M420DN.prn");
  ASSERT_FALSE(job.empty());
  pxlread::Job read;
  ASSERT_EQ(pxlread::ReadJob(job, &read), "");
  EXPECT_EQ(pdltest::CheckPjlLines(read.before), "") << read.before;
  // PCL XL carries the duplex in its pages; the job's INFO line names it and the two copies the
  // driver makes itself.
  EXPECT_NE(read.before.find("@PJL COMMENT=\"INFO:NUP 1; DUPLEX ON; SQTY 2;"), std::string::npos) << read.before;
  // Media source 4 is tray 1's number in PCL XL (the model's table); the media type by the
  // PCL XL name of the model's media code 260; duplex with vertical binding (the long edge of a
  // portrait page).
  constexpr uint8_t kBeginPage = 0x43, kMediaSource = 38, kMediaType = 39, kDuplexPageMode = 53, kDuplexVerticalBinding = 1;
  int pages = 0;
  for (const pxlread::Operator& op : read.ops) {
    if (op.code != kBeginPage) continue;
    ++pages;
    ASSERT_NE(op.Find(kMediaSource), nullptr);
    EXPECT_EQ(op.Number(kMediaSource), 4) << "page " << pages;
    ASSERT_NE(op.Find(kMediaType), nullptr) << "page " << pages;
    EXPECT_EQ(op.Find(kMediaType)->Text(), "Rough") << "page " << pages;
    ASSERT_NE(op.Find(kDuplexPageMode), nullptr) << "page " << pages;
    EXPECT_EQ(op.Number(kDuplexPageMode), kDuplexVerticalBinding) << "page " << pages;
  }
  EXPECT_EQ(pages, 4) << "two pages in each of the two copies";
}


// The printer's default DEVMODE only (level 8), as zoadmin set-option writes it: the user has
// no settings of their own, so printing preferences open on these.
void StorePrinterDefault(const char16_t* printer, const Edit& edit) {
  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
  DEVMODEW* dm = pd.GetDevMode();
  ASSERT_NE(dm, nullptr);
  auto* s = reinterpret_cast<DriverSettingsFields*>(pd.FindDevModeRecord(kDriverSettingsId, kDriverSettingsSubId));
  ASSERT_NE(s, nullptr);
  edit(dm, s, pd.GetSetupData());
  ASSERT_TRUE(pd.SaveSetupData());
  HANDLE h = nullptr;
  PRINTER_DEFAULTSW access = {nullptr, nullptr, PRINTER_ALL_ACCESS};
  ASSERT_TRUE(OpenPrinterW(const_cast<WCHAR*>(printer), &h, &access));
  PRINTER_INFO_8W global = {dm};
  EXPECT_TRUE(SetPrinterW(h, 8, reinterpret_cast<BYTE*>(&global), 0));
  ClosePrinter(h);
}

// The printer's default DEVMODE (level 8).
std::vector<BYTE> PrinterDevMode(const char16_t* printer) {
  HANDLE h = nullptr;
  if (!OpenPrinterW(const_cast<WCHAR*>(printer), &h, nullptr)) return {};
  DWORD needed = 0;
  GetPrinterW(h, 8, nullptr, 0, &needed);
  std::vector<BYTE> info(needed), devmode;
  if (needed && GetPrinterW(h, 8, info.data(), needed, &needed))
    if (const DEVMODEW* dm = reinterpret_cast<const PRINTER_INFO_8W*>(info.data())->pDevMode) {
      const BYTE* bytes = reinterpret_cast<const BYTE*>(dm);
      devmode.assign(bytes, bytes + dm->dmSize + dm->dmDriverExtra);
    }
  ClosePrinter(h);
  return devmode;
}

// The choices a job follows, as one line to compare; the colour mode where the printer offers
// colour (a monochrome printer's record says black and white once its Basic page was shown).
std::string JobChoices(const std::vector<BYTE>& devmode, bool colourPrinter) {
  if (devmode.size() < sizeof(DEVMODEW)) return "no DEVMODE";
  const auto* dm = reinterpret_cast<const DEVMODEW*>(devmode.data());
  const DriverSettingsFields* s = Settings(devmode);
  if (!s) return "no settings record";
  std::ostringstream line;
  line << "duplex " << dm->dmDuplex << "/" << (s->DuplexFlags & SettingsBit::DuplexOn.mask ? "on" : "off") << "/"
       << (s->DuplexBinding & settingsbit::DuplexBindingEdge) << ", pages per sheet " << s->NupPages << " in order "
       << s->NupOrder << ", copies "
       << dm->dmCopies << "/" << s->CopyCount << ", orientation " << dm->dmOrientation;
  if (colourPrinter) line << ", colour mode " << (s->ColorMode & SettingsBit::ColourModeMask);
  return line.str();
}

// The duplex walk from the tab's control to the printed pages: the tab, the driver's rules and
// the PCL XL pages all ask the settings model, and the job's INFO line says duplex when every
// page carries a duplex attribute or the job is a manual duplex. Duplex asked with the unit
// installed prints both sides; without the unit, or on a media type the model prints
// one-sided, the pages are one-sided and the INFO line says so; a manual duplex (the user turns
// the sheets between the passes) is a duplex job of one-sided pages.
TEST_F(BasicSheet, TheDuplexChosenOnTheTabIsWhatTheInfoLineAndThePagesSay) {
  struct Row {
    const char* name;
    bool unit;          // the duplex unit installed
    bool manualModel;   // the model's duplex is manual
    Edit stored;        // the printer's default DEVMODE, or none
    bool clickDuplex;   // the user checks duplex and the long edge
    const char16_t* media;  // then chooses this media type, or none
    bool duplexPages, info;
  };
  const Edit askedDuplex = [](DEVMODEW* dm, DriverSettingsFields* s, SetupData*) {
    dm->dmDuplex = DMDUP_VERTICAL;
    s->DuplexFlags |= SettingsBit::DuplexOn | SettingsBit::DuplexApplies;
    s->DuplexBinding = settingsbit::BindingLongEdge;
  };
  const Row rows[] = {
      {"duplex asked, the unit installed", true, false, nullptr, true, nullptr, true, true},
      {"duplex stored, no unit installed", false, false, askedDuplex, false, nullptr, false, false},
      {"duplex asked, a media type printed one-sided", true, false, nullptr, true, u"Thick Paper", false, false},
      {"manual duplex asked", false, true, nullptr, true, nullptr, false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    machine_ = testmachine::Make(testmachine::SamplePrinters());
    if (row.manualModel) {
      ASSERT_EQ(testmachine::EditModelBytes(machine_, testmachine::kMono, ModelWords({kMonoFlagsA, 0, kMonoFlagsC}),
                                              ModelWords({kMonoFlagsA, 0, kMonoFlagsC | modelrec::ModelBit::ManualDuplex.mask})),
                "");
      // The administrator lets the users of this printer turn pages by hand.
      Store(testmachine::kMono, [](DEVMODEW*, DriverSettingsFields*, SetupData* setup) {
        WriteField(setup, SetupField::Flags, ReadField(setup, SetupField::Flags) | SetupFlag::LocalDuplexAllowed.mask);
      });
    }
    if (row.unit) Store(testmachine::kMono, [](DEVMODEW*, DriverSettingsFields*, SetupData* setup) { InstallDuplexUnit(setup); });
    if (row.stored) StorePrinterDefault(testmachine::kMono, row.stored);
    ASSERT_EQ(zotest::RunZoadmin(machine_, {"set-option", "M420DN", "language", "pclxl"}).code, 0);
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kMono), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(u"Basic"));
      if (row.manualModel) d.SelectText(kSource, kTray1Name);  // the automatic source feeds no manual duplex
      if (row.clickDuplex) {
        d.Click(kDuplex);
        if (!row.manualModel) d.Click(kLongEdge);
      }
      if (row.media) d.SelectText(kMedia, row.media);
      d.Ok();
    });
    ASSERT_EQ(r.why, "");
    ASSERT_EQ(r.failures, "");
    printhost::PrintOptions options;
    options.printer = testmachine::kMono;
    ASSERT_EQ(printhost::PrintDocument([](const GDIINFO& gi, ULONG) { return Bars(gi, u"Duplex walk", 2); }, options).pages,
              2u);
    const std::string job = ReadFile(machine_ + "/root/out/M420DN.prn");
    pxlread::Job read;
    ASSERT_EQ(pxlread::ReadJob(job, &read), "");
    const size_t info = read.before.find("@PJL COMMENT=\"INFO:");
    ASSERT_NE(info, std::string::npos) << read.before;
    const std::string line = read.before.substr(info, read.before.find('\n', info) - info);
    EXPECT_EQ(line.find(" DUPLEX ON;") != std::string::npos, row.info) << line;
    constexpr uint8_t kBeginPage = 0x43, kDuplexPageMode = 53;
    int pages = 0;
    for (const pxlread::Operator& op : read.ops) {
      if (op.code != kBeginPage) continue;
      ++pages;
      EXPECT_EQ(op.Find(kDuplexPageMode) != nullptr, row.duplexPages) << "page " << pages << "; " << line;
    }
    EXPECT_GE(pages, 2);
  }
}

// Choices made outside the sheet (zoadmin set-option, or the printer's default DEVMODE written
// as an administrator's tool writes it) that the printer can print are what the sheet shows, and
// a user who looks at every page and presses OK stores them unchanged: the next job prints them.
// The printers have their duplex unit installed: without it the Basic page turns a duplex off,
// as no duplex can be printed.
TEST_F(BasicSheet, OkWithoutAChangeKeepsTheChoicesMadeOutsideTheSheet) {
  struct Row {
    const char* name;
    const char16_t* printer;
    std::vector<std::string> option;  // a zoadmin set-option, or none
    Edit edit;                        // else a change of the printer's default DEVMODE
    const char* pjl;                  // a piece of the next PCL XL job's INFO line, or none
  };
  const Row rows[] = {
      {"long-edge duplex", testmachine::kMono, {"duplex", "long-edge"}, nullptr, "DUPLEX ON;"},
      {"short-edge duplex", testmachine::kColour, {"duplex", "short-edge"}, nullptr, "DUPLEX ON;"},
      {"four pages per sheet", testmachine::kMono, {"pages-per-sheet", "4"}, nullptr, "NUP 4;"},
      {"three copies", testmachine::kColour, {"copies", "3"}, nullptr, nullptr},
      {"black and white", testmachine::kColour, {},
       [](DEVMODEW*, DriverSettingsFields* s, SetupData*) {
         s->ColorMode = static_cast<uint16_t>((s->ColorMode & ~SettingsBit::ColourModeMask) | 2);
       },
       nullptr},
      {"landscape", testmachine::kMono, {}, [](DEVMODEW* dm, DriverSettingsFields*, SetupData*) { dm->dmOrientation = 2; },
       nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    machine_ = testmachine::Make(testmachine::SamplePrinters());
    const std::string printer = Narrow(row.printer);
    {
      CPrinterData pd;
      ASSERT_TRUE(pd.Initialize(nullptr, row.printer, kEnvironmentX64, true, true, nullptr));
      InstallDuplexUnit(pd.GetSetupData());
      ASSERT_TRUE(pd.SaveSetupData());
    }
    ASSERT_EQ(zotest::RunZoadmin(machine_, {"set-option", printer, "language", "pclxl"}).code, 0);
    if (!row.option.empty()) {
      ASSERT_EQ(zotest::RunZoadmin(machine_, {"set-option", printer, row.option[0], row.option[1]}).code, 0);
    }
    if (row.edit) StorePrinterDefault(row.printer, row.edit);
    const bool colour = row.printer == testmachine::kColour;
    const std::string set = JobChoices(PrinterDevMode(row.printer), colour);
    ASSERT_TRUE(UserDevMode(row.printer).empty()) << "the user has no settings of their own yet";
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(row.printer), [](sheetdriver::Driver& d) {
      const int pages = static_cast<int>(d.PageTitles().size());
      for (int i = 0; i < pages; ++i) d.Page(i);
      d.Ok();
    });
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
    EXPECT_EQ(JobChoices(UserDevMode(row.printer), colour), set);
    if (!row.pjl) continue;
    printhost::PrintOptions options;
    options.printer = row.printer;
    ASSERT_EQ(printhost::PrintDocument([](const GDIINFO& gi, ULONG) { return Bars(gi, u"Untouched", 2); }, options).pages, 2u);
    const std::string job = ReadFile(machine_ + "/root/out/" + printer + ".prn");
    const size_t info = job.find("@PJL COMMENT=\"INFO:");
    ASSERT_NE(info, std::string::npos);
    const std::string line = job.substr(info, job.find('\n', info) - info);
    EXPECT_NE(line.find(row.pjl), std::string::npos) << line;
  }
}

// A custom size made in the custom paper size dialog the tab opens and chosen as the print
// size reaches the printed jobs: the PCL XL pages and the PDF page are the custom size.
TEST_F(BasicSheet, ACustomSizeChosenOnTheTabIsThePrintedPaper) {
  // The sample printers print PDF, with which custom sizes are not offered: PCL XL.
  ASSERT_EQ(zotest::RunZoadmin(machine_, {"set-option", "M420DN", "language", "pclxl"}).code, 0);
  std::u16string chosen;
  const sheetdriver::SheetOutcome r =
      sheetdriver::OpenSheet(Preferences(testmachine::kMono), [&](sheetdriver::Driver& d) {
        ASSERT_TRUE(d.Page(u"Basic"));
        ASSERT_TRUE(d.Enabled(kCustomSizeButton));
        d.OnNextDialog([](sheetdriver::Driver& dialog) {
          dialog.Click(kAddButton);
          dialog.Type(kNameEdit, u"Card");
          dialog.Type(kLengthEdit, u"8");
          dialog.Type(kWidthEdit, u"5");
          dialog.Click(kApplyButton);
          dialog.Ok();
        });
        d.Click(kCustomSizeButton);
        // The dialog made the new size the document's paper too: it prints at 100 percent.
        d.SelectText(kPrintSize, u"Card [100%] ");
        chosen = d.SelectionText(kPrintSize);
        d.Ok();
      });
  ASSERT_EQ(r.why, "");
  ASSERT_EQ(r.failures, "");
  EXPECT_EQ(Narrow(chosen), "Card [100%] ");
  ASSERT_FALSE(r.output.empty());
  const DriverSettingsFields* s = Settings(r.output);
  EXPECT_EQ(s->PrintSizeIndex, 11) << "the first custom size follows the model's eleven papers";
  EXPECT_EQ(std::string(s->CustomPaper[1].name), "Card");
  EXPECT_EQ(s->CustomPaper[1].width, 5000u);
  EXPECT_EQ(s->CustomPaper[1].length, 8000u);
  printhost::PrintOptions options;
  options.printer = testmachine::kMono;
  const printhost::DocumentMaker card = [](const GDIINFO& gi, ULONG) { return Bars(gi, u"Card", 1); };
  const printhost::PrintResult printed = printhost::PrintDocument(card, options);
  ASSERT_EQ(printed.pages, 1u);
  pxlread::Job read;
  ASSERT_EQ(pxlread::ReadJob(ReadFile(machine_ + "/root/out/M420DN.prn"), &read), "");
  EXPECT_EQ(pdltest::CheckPjlLines(read.before), "") << read.before;
  // The PCL XL job names no paper in PJL: its page carries the size.
  EXPECT_EQ(read.before.find("@PJL SET PAPER="), std::string::npos) << read.before;
  constexpr uint8_t kBeginPage = 0x43, kCustomMediaSize = 47, kCustomMediaSizeUnits = 48, kMediaSize = 37;
  constexpr double kTenthsOfAMillimetre = 2;
  int pages = 0;
  for (const pxlread::Operator& op : read.ops) {
    if (op.code != kBeginPage) continue;
    ++pages;
    EXPECT_EQ(op.Find(kMediaSize), nullptr) << "no named paper";
    const pxlread::Value* size = op.Find(kCustomMediaSize);
    ASSERT_NE(size, nullptr);
    ASSERT_NE(op.Find(kCustomMediaSizeUnits), nullptr);
    // 5 by 8 inches in tenths of a millimetre.
    EXPECT_EQ(op.Number(kCustomMediaSizeUnits), kTenthsOfAMillimetre);
    EXPECT_EQ(size->At(0), 1270);
    EXPECT_EQ(size->At(1), 2032);
  }
  EXPECT_EQ(pages, 1);

  // The same settings printed as PDF: the page is the custom size (5 by 8 inches in points).
  ASSERT_EQ(zotest::RunZoadmin(machine_, {"set-option", "M420DN", "language", "pdf"}).code, 0);
  ASSERT_EQ(printhost::PrintDocument(card, options).pages, 1u);
  // Read by qpdf, a reader we did not write: the file checks and its one page's media box.
  const std::string path = machine_ + "/root/out/M420DN.prn";
  ASSERT_EQ(std::system(("qpdf --check '" + path + "' > /dev/null").c_str()), 0);
  const std::string qdf = Output("qpdf --qdf --object-streams=disable '" + path + "' -");
  const size_t box = qdf.find("/MediaBox [");
  ASSERT_NE(box, std::string::npos);
  std::istringstream numbers(qdf.substr(box + 11, 80));
  double x0 = -1, y0 = -1, x1 = -1, y1 = -1;
  numbers >> x0 >> y0 >> x1 >> y1;
  EXPECT_EQ(x0, 0);
  EXPECT_EQ(y0, 0);
  EXPECT_EQ(x1, 360);
  EXPECT_EQ(y1, 576);

  // On a port that is no file the PDF goes to the printer inside a PJL job, whose paper line
  // names no standard paper for the custom size: the fallback, Letter (the page keeps its size).
  ASSERT_EQ(zotest::RunZoadmin(machine_, {"add-port", "M420DN_DIRECT:", "file", "C:\\out\\M420DN-direct.prn"}).code, 0);
  ASSERT_TRUE(MovePrinterToPort(testmachine::kMono, u"M420DN_DIRECT:"));
  ASSERT_EQ(printhost::PrintDocument(card, options).pages, 1u);
  const std::string direct = ReadFile(machine_ + "/root/out/M420DN-direct.prn");
  const size_t pdfStart = direct.find("%PDF-");
  ASSERT_NE(pdfStart, std::string::npos) << direct.substr(0, 400);
  const std::string pjl = direct.substr(0, pdfStart);
  pdltest::PjlCheckOptions bareLineFeeds;
  bareLineFeeds.allowLfLineEnds = true;  // the MEDIATYPE line ends in a bare line feed
  EXPECT_EQ(pdltest::CheckPjlLines(pjl, bareLineFeeds), "") << pjl;
  EXPECT_NE(pjl.find("@PJL SET PAPER=LETTER\r\n"), std::string::npos) << pjl;
}

// Stores the mono printer's custom sizes in the narrow list form: a 5 by 8 inch card and a
// 19 inch banner in thousandths of an inch, the banner in the given unit.
void StoreCardAndBanner(uint32_t bannerUnit) {
  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, testmachine::kMono, kEnvironmentX64, true, true, nullptr));
  struct Narrow48 {
    char name[32];
    uint32_t width, length, unit, selected;
  } sizes[2] = {{"Card", 5000, 8000, 0, 0}, {"Banner", 8500, 19000, bannerUnit, 0}};
  static_assert(sizeof(Narrow48) == 48);
  const uint32_t count = 2;
  ASSERT_TRUE(pd.SetPrinterDataValue("JwCPSCount", REG_DWORD, &count, sizeof count));
  ASSERT_TRUE(pd.SetPrinterDataValue("JwCPSData", REG_BINARY, sizes, sizeof sizes));
}

// The mono sample model with the restricted-paper option, Letter and A4 flagged for it (their
// records from the string id to the width), and an automatic source that feeds up to 1200 mm;
// two custom sizes in thousandths of an inch: a 5 by 8 inch card and a 19 inch banner (long
// from 18.51 inches on).
void RestrictablePapersAndLongCustomSizes(const std::string& machine) {
  ASSERT_EQ(testmachine::EditModelBytes(
                machine, testmachine::kMono, ModelWords({kMonoFlagsA, 0, kMonoFlagsC, 0, 0, 0}),
                ModelWords({kMonoFlagsA, 0, kMonoFlagsC, 0, 0, modelrec::ModelBit::PaperListOption.mask})),
            "");
  const std::string letter("\x7C\x01\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00\x6F\x08", 14);
  const std::string a4("\x81\x01\x00\x00\x09\x00\x00\x00\x00\x00\x00\x00\x34\x08", 14);
  for (const std::string& paper : {letter, a4}) {
    std::string flagged = paper;
    flagged[10] = static_cast<char>(modelrec::Paper::RestrictedListed.mask);
    ASSERT_EQ(testmachine::EditModelBytes(machine, testmachine::kMono, paper, flagged), "");
  }
  const std::string autoSource("\x73\x06\x07\x00\xFF\x07\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\xE4\x0D", 18);
  std::string longer = autoSource;
  longer[16] = static_cast<char>(12000 & 0xFF);
  longer[17] = static_cast<char>(12000 >> 8);
  ASSERT_EQ(testmachine::EditModelBytes(machine, testmachine::kMono, autoSource, longer), "");
  StoreCardAndBanner(0);
}

// The print sizes a user is offered: every paper of the model and the custom sizes the source
// feeds; in the restricted-paper mode of a model that has it only the papers flagged for it and
// no custom size; under a pages-per-sheet policy no long custom size (a long paper prints one
// page per sheet); in PDF no custom size.
TEST_F(BasicSheet, TheRestrictedPaperListAndAPagesPerSheetPolicyNarrowThePrintSizes) {
  RestrictablePapersAndLongCustomSizes(machine_);
  // The names up to their first blank (the four envelopes' names start with "Envelope").
  const std::vector<std::string> papers = {"Letter", "Legal", "Executive", "A4", "A5", "B5", "A6",
                                           "Envelope", "Envelope", "Envelope", "Envelope"};
  std::vector<std::string> all = papers, policy = papers;
  all.insert(all.end(), {"Card", "Banner"});
  policy.push_back("Card");
  const Edit asStored = [](DEVMODEW*, DriverSettingsFields*, SetupData*) {};
  struct Row {
    const char* name;
    const char* language;
    Edit edit;
    std::vector<std::string> listed;
  } rows[] = {
      {"every paper and both custom sizes", "pclxl", asStored, all},
      {"the restricted paper list", "pclxl",
       [](DEVMODEW*, DriverSettingsFields* s, SetupData*) { s->SettingFlags |= SettingsBit::PaperListOption.mask; },
       {"Letter", "A4"}},
      {"a pages-per-sheet policy", "pclxl",
       [](DEVMODEW*, DriverSettingsFields* s, SetupData*) {
         s->SettingFlags &= ~SettingsBit::PaperListOption.mask;
         // Two pages per sheet, stored as a group policy leaves them: its request and the
         // policy flag it sets. A request alone becomes the flag only when the printer data
         // refreshes the pages, which a stored DEVMODE that needs no change does not make it do.
         settingsmodel::ApplyGroupPolicyNupPages(s, 2);
       },
       policy},
      {"PDF", "pdf",
       [](DEVMODEW*, DriverSettingsFields* s, SetupData*) {
         s->GroupPolicyMarkers[3] = 0;
         settingsmodel::ApplyGroupPolicyNupPages(s, 0);
       },
       papers},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_EQ(zotest::RunZoadmin(machine_, {"set-option", "M420DN", "language", row.language}).code, 0);
    Store(testmachine::kMono, row.edit);
    std::vector<std::string> listed;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kMono), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(u"Basic"));
      HWND list = d.Control(kPrintSize);
      const LRESULT n = SendMessageW(list, CB_GETCOUNT, 0, 0);
      for (LRESULT i = 0; i < n; ++i) {
        WCHAR text[400] = {};
        SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        const std::string entry = Narrow(text);
        listed.push_back(entry.substr(0, entry.find_first_of(" [")));  // the name without its zoom
      }
      d.Cancel();
    });
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(listed, row.listed);
  }
}

// A print size that drops the booklet drops its pages per sheet too: the panel's pages-per-sheet
// line follows the choice on the Basic tab.
TEST_F(BasicSheet, APrintSizeChangeMovesThePanelsPagesPerSheetLine) {
  // A model that prints booklets on both sides (flags C bit 7, flags A bit 13) in PCL XL, with
  // its duplex unit installed and a booklet of two pages per sheet chosen.
  constexpr uint32_t kFlagsA = 0x0000010C, kFlagsC = 0x80100000;
  ASSERT_EQ(testmachine::EditModelWord(machine_, testmachine::kMono, kFlagsC,
                                         kFlagsC | modelrec::ModelBit::CustomSizeDuplex.mask),
            "");
  ASSERT_EQ(testmachine::EditModelWord(machine_, testmachine::kMono, kFlagsA, kFlagsA | modelrec::ModelBit::BookletDevice.mask),
            "");
  ASSERT_EQ(zotest::RunZoadmin(machine_, {"set-option", "M420DN", "language", "pclxl"}).code, 0);
  Store(testmachine::kMono, [](DEVMODEW*, DriverSettingsFields* s, SetupData* setup) {
    InstallDuplexUnit(setup);
    s->BookletFlags |= SettingsBit::BookletOn.mask;
    s->NupPages = 2;
  });
  std::string before, after;
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kMono), [&](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(u"Basic"));
    HWND panel = PanelBeside(d.Window());
    ASSERT_NE(panel, nullptr);
    before = ValueOf(SummaryLines(panel), "Pages per Sheet");
    // A6, which the model prints on one side only.
    HWND list = d.Control(kPrintSize);
    const LRESULT n = SendMessageW(list, CB_GETCOUNT, 0, 0);
    int a6 = -1;
    for (LRESULT i = 0; i < n && a6 < 0; ++i) {
      WCHAR text[400] = {};
      SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      if (Narrow(text).rfind("A6 ", 0) == 0) a6 = static_cast<int>(i);
    }
    ASSERT_TRUE(d.Select(kPrintSize, a6));
    after = ValueOf(SummaryLines(panel), "Pages per Sheet");
    d.Ok();
  });
  ASSERT_EQ(r.why, "");
  EXPECT_EQ(r.failures, "");
  ASSERT_FALSE(r.output.empty());
  EXPECT_FALSE(Settings(r.output)->BookletFlags & SettingsBit::BookletOn.mask) << "no booklet on A6";
  EXPECT_EQ(Settings(r.output)->NupPages, 1);
  EXPECT_NE(before, "None") << "the booklet's two pages per sheet";
  EXPECT_EQ(after, "None") << "one page per sheet on A6";
}

// The colour sample model with the finishing option and mode lines (which also make its folds
// follow the paper and media kinds), Letter and plain paper of a kind that folds either way: the
// bi-fold and tri-fold stay on Letter and plain paper and go on a paper of no kind. The records
// are edited as the model file holds them (the model word from the capability flags on; the
// paper and media records from their string id on).
void FoldingLinesOnLetterAndPlainPaper(const std::string& machine) {
  std::vector<std::pair<std::string, std::string>> edits;
  {
    CPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, testmachine::kColour, kEnvironmentX64, true, true, nullptr));
    const auto* model = reinterpret_cast<const char*>(pd.GetModelInfo());
    const size_t from = modelrec::Model::FlagsA.offset, to = modelrec::Model::FlagsDWord.end();
    std::string was(model + from, to - from), now = was;
    uint16_t word = 0;
    std::memcpy(&word, now.data() + (modelrec::Model::FlagsDWord.offset - from), sizeof word);
    word |= modelrec::ModelBit::FinishingOptionLine.mask | modelrec::ModelBit::FinishingModeLine.mask;
    std::memcpy(now.data() + (modelrec::Model::FlagsDWord.offset - from), &word, sizeof word);
    edits.emplace_back(was, now);
    // A record found by its code, edited from its string id on (the file's bytes before it are
    // not the record's).
    auto fold = [&](uint16_t category, const ModelCapabilityRecord* found, size_t from, size_t size, size_t foldAt) {
      ASSERT_NE(found, nullptr) << "category " << category;
      const auto* r = reinterpret_cast<const char*>(found);
      std::string old(r + from, size - from), folded = old;
      folded[foldAt - from] = 1;
      edits.emplace_back(old, folded);
    };
    auto byCode = [&](uint16_t category, auto field, uint16_t code) -> const ModelCapabilityRecord* {
      for (int i = 0; i < pd.CountCapabilities(category); ++i)
        if (const ModelCapabilityRecord* r = pd.FindCapability(category, static_cast<uint16_t>(i)); r && modelrec::Value(r, field) == code)
          return r;
      return nullptr;
    };
    constexpr uint16_t kPlainPaper = 257;
    fold(modelrec::kCatPaper, byCode(modelrec::kCatPaper, modelrec::Paper::Code, DMPAPER_LETTER), modelrec::Paper::StringId.offset,
         modelrec::Paper::kSize, modelrec::Paper::FoldValue.offset);
    fold(modelrec::kCatMediaType, byCode(modelrec::kCatMediaType, modelrec::MediaType::Value, kPlainPaper),
         modelrec::MediaType::StringId.offset, modelrec::MediaType::kSize, modelrec::MediaType::Fold.offset);
  }
  for (const auto& [was, now] : edits) ASSERT_EQ(testmachine::EditModelBytes(machine, testmachine::kColour, was, now), "");
}

// Each change on the tab brings the panel's lines it affects up to date, as the tab asks the
// panel for them: a new media type that the finisher cannot staple ends the staple line, the
// collate check box moves the collate line, a print size that takes the folds off turns both
// finishing lines off, and the sheet commands another page sends while the Basic tab is the
// sheet's (its advanced layout and the mailbox button) take the profile signal and draw the
// printer picture again. Black and white takes the colour correction line off and puts the CAD
// lines in black on, as the printer prints them; colour brings both back.
TEST_F(BasicSheet, EachChangeOnTheTabMovesThePanelLinesItAffects) {
  constexpr uint32_t kFinisherInstalled = 4;
  constexpr uint16_t kFinisherTray = 1;
  constexpr uint16_t kFirstCorner = 1;
  constexpr int kAdvancedLayoutCommand = 11016;
  auto pick = [](sheetdriver::Driver& d, int id, const char* text) {
    HWND list = d.Control(id);
    const LRESULT n = SendMessageW(list, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      WCHAR item[400] = {};
      SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item));
      if (Narrow(item).rfind(text, 0) == 0) return d.Select(id, static_cast<int>(i));
    }
    ADD_FAILURE() << "no entry " << text;
    return false;
  };
  auto sheetCommand = [](sheetdriver::Driver& d, int id) { SendMessageW(d.Window(), WM_COMMAND, MAKEWPARAM(id, 0), 0); };
  // The profile module's signal that the panel's profile line is out of date, as it leaves it
  // in the printer's data (the test user may change the printer).
  auto profileSignal = [](const uint32_t* set) {
    CPrinterData pd;
    EXPECT_TRUE(pd.Initialize(nullptr, testmachine::kMono, kEnvironmentX64, true, true, nullptr));
    if (set) {
      EXPECT_TRUE(pd.SetPrinterDataValue("Qv_UpdateProfile", REG_DWORD, set, sizeof *set));
    }
    uint32_t value = 99, size = sizeof value;
    return pd.GetPrinterDataValue("Qv_UpdateProfile", &value, &size) ? value : 99u;
  };
  struct Line {
    const char* label;
    const char* before;
    const char* after;
  };
  struct Row {
    const char* name;
    const char16_t* printer;
    std::function<void(const std::string& machine)> model;
    Edit edit;
    std::function<void(sheetdriver::Driver&)> act;
    std::vector<Line> lines;
    // The printer picture beside the summary is drawn again.
    bool redrawsPicture;
    uint32_t profileSignalAfter;  // 99: not looked at
  };
  const uint32_t kSignal = 1;
  // In PCL XL (PDF has no colour correction line), the driver's colour correction and the CAD
  // lines in black stored, in the colour mode the sheet opens with.
  constexpr uint16_t kColourOn = 0, kBlackAndWhite = 2;  // colour modes (+408)
  auto colourSettings = [](uint16_t mode) -> Edit {
    return [mode](DEVMODEW*, DriverSettingsFields* s, SetupData* setup) {
      WriteField(setup, SetupField::PdlId, PdlLanguage::PclXl);
      s->ColorMode = static_cast<uint16_t>((s->ColorMode & ~SettingsBit::ColourModeMask) | mode);
      s->ColorCorrect |= SettingsBit::CorrectionDriver.mask;
      s->ImageFlags |= SettingsBit::ImageCad.mask;
    };
  };
  const Row rows[] = {
      {"a media type the finisher cannot staple", testmachine::kColour, nullptr,
       [](DEVMODEW*, DriverSettingsFields* s, SetupData* setup) {
         WriteField(setup, SetupField::PdlId, PdlLanguage::PclXl);
         WriteField(setup, SetupField::InstalledOptions, kFinisherInstalled);
         s->OutputBin = kFinisherTray;
         s->Staple = static_cast<uint16_t>(SettingsBit::StapleOn.mask | kFirstCorner);
       },
       [&](sheetdriver::Driver& d) { pick(d, kMedia, "Thick Paper 2"); }, {{"Staple", "Two staples", "None"}}, false, 99},
      {"the collate check box", testmachine::kMono, nullptr,
       [](DEVMODEW* dm, DriverSettingsFields* s, SetupData*) {
         dm->dmCopies = 2;
         s->CopyCount = 2;
         s->SettingFlags |= SettingsBit::Collate.mask;
       },
       [](sheetdriver::Driver& d) { d.Click(kCollate); }, {{"Collate", "On", "Off"}}, false, 99},
      {"a print size of no fold kind", testmachine::kColour, FoldingLinesOnLetterAndPlainPaper,
       [](DEVMODEW*, DriverSettingsFields* s, SetupData*) { s->BookletFold |= SettingsBit::BiFold.mask | SettingsBit::TriFold.mask; },
       [&](sheetdriver::Driver& d) { pick(d, kPrintSize, "A4"); }, {{"Folding", "On", "Off"}, {"Tri-fold", "Inside", "Off"}}, false,
       99},
      {"the advanced layout's sheet command", testmachine::kMono, nullptr, nullptr,
       [&](sheetdriver::Driver& d) {
         EXPECT_EQ(profileSignal(&kSignal), kSignal);
         sheetCommand(d, kAdvancedLayoutCommand);
       },
       {}, false, 0},
      {"the mailbox button's sheet command", testmachine::kColour, nullptr, nullptr,
       [&](sheetdriver::Driver& d) { sheetCommand(d, kMailbox); }, {}, true, 99},
      {"black and white", testmachine::kColour, nullptr, colourSettings(kColourOn), [](sheetdriver::Driver& d) { d.Click(kMono); },
       {{"Colour Mode", "Colour", "Black and White"}, {"Colour Adjustment", "Driver default", "  "}, {"CAD Lines in Black", "Off", "On"}},
       false, 99},
      {"colour again", testmachine::kColour, nullptr, colourSettings(kBlackAndWhite),
       [](sheetdriver::Driver& d) { d.Click(kColour); },
       {{"Colour Mode", "Black and White", "Colour"}, {"Colour Adjustment", "  ", "Driver default"}, {"CAD Lines in Black", "On", "Off"}},
       false, 99},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string machine = testmachine::Make(testmachine::SamplePrinters());
    if (row.model) row.model(machine);
    if (row.edit) Store(row.printer, row.edit);
    std::vector<std::pair<std::string, std::string>> before, after;
    int redrawn = 0;
    uint32_t signal = 99;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(row.printer), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(u"Basic"));
      HWND panel = PanelBeside(d.Window());
      ASSERT_NE(panel, nullptr);
      before = SummaryLines(panel);
      platform::SetInvalidationRecorder([&](HWND window, const RECT*, BOOL) { redrawn += window == panel; });
      row.act(d);
      platform::SetInvalidationRecorder({});
      after = SummaryLines(panel);
      if (row.profileSignalAfter != 99) signal = profileSignal(nullptr);
      d.Cancel();
    });
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
    std::string was, is;
    for (const auto& [l, v] : before) was += l + "=" + v + "; ";
    for (const auto& [l, v] : after) is += l + "=" + v + "; ";
    for (const Line& line : row.lines) {
      EXPECT_EQ(ValueOf(before, line.label), line.before) << was;
      EXPECT_EQ(ValueOf(after, line.label), line.after) << is;
    }
    if (row.redrawsPicture) {
      EXPECT_GT(redrawn, 0);
    }
    if (row.profileSignalAfter != 99) {
      EXPECT_EQ(signal, row.profileSignalAfter) << "the panel took the profile module's signal";
    }
  }
}

// The punch follows the output bin's finisher when the print size changes: a four-hole punch
// left from elsewhere becomes two holes on the colour printer's finisher tray, which punches two
// or three.
TEST_F(BasicSheet, APrintSizeChangeLeavesThePunchTheBinCanDo) {
  constexpr uint32_t kFinisherInstalled = 4;
  constexpr uint16_t kFinisherTray = 1;  // output bins Centre, Finisher1, ...
  constexpr uint16_t kFourHoles = 4, kTwoHoles = 2;
  Store(testmachine::kColour, [](DEVMODEW*, DriverSettingsFields* s, SetupData* setup) {
    // In PCL XL, with the finisher installed and its punch unit of two or three holes.
    WriteField(setup, SetupField::PdlId, PdlLanguage::PclXl);
    WriteField(setup, SetupField::InstalledOptions, kFinisherInstalled);
    WriteField(setup, SetupField::PunchUnitKind, uint16_t{2});
    s->OutputBin = kFinisherTray;
    s->Punch = static_cast<uint16_t>(SettingsBit::PunchOn.mask | kFourHoles);
  });
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kColour), [&](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(u"Basic"));
    const int size = d.Selection(kPrintSize);
    ASSERT_TRUE(d.Select(kPrintSize, size == 0 ? 1 : 0));
    d.Ok();
  });
  ASSERT_EQ(r.why, "");
  EXPECT_EQ(r.failures, "");
  ASSERT_FALSE(r.output.empty());
  const DriverSettingsFields* s = Settings(r.output);
  EXPECT_EQ(s->OutputBin, kFinisherTray);
  EXPECT_TRUE(s->Punch & SettingsBit::PunchOn.mask);
  EXPECT_EQ(s->Punch & SettingsBit::PunchKindMask, kTwoHoles);
}

// A bin whose finisher serves only a booklet, duplex or stapling goes when a new print size or
// media type leaves none of them: on the colour printer whose finisher trays are such bins (its
// finisher record's saddle byte set), A6 and thick paper 2 (printed on one side and not
// stapled) each take the job back to the centre tray, and the finisher trays leave the list.
TEST_F(BasicSheet, APrintSizeOrMediaTheFinisherCannotServeTakesTheJobOffItsBins) {
  const std::string finisher("\x10\x00\x01\x00\x24\x00\x00\x00\x64\x4D\x77\x4A\x00\x01\x00\x00\x02\x00\x01\x00", 20);
  std::string saddle = finisher;
  saddle[19] = 1;
  constexpr uint32_t kFinisherInstalled = 4;
  constexpr uint16_t kCentreTray = 0, kFinisherTray = 1;
  auto items = [](sheetdriver::Driver& d, int id) {
    std::vector<std::string> texts;
    HWND list = d.Control(id);
    const LRESULT n = SendMessageW(list, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      WCHAR text[400] = {};
      SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      texts.push_back(Narrow(text));
    }
    return texts;
  };
  struct Row {
    const char* name;
    int list;
    const char* entry;  // the start of the entry's text
  };
  const Row rows[] = {{"a print size", kPrintSize, "A6 "}, {"a media type", kMedia, "Thick Paper 2"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string machine = testmachine::Make(testmachine::SamplePrinters());
    ASSERT_EQ(testmachine::EditModelBytes(machine, testmachine::kColour, finisher, saddle), "");
    Store(testmachine::kColour, [](DEVMODEW*, DriverSettingsFields* s, SetupData* setup) {
      WriteField(setup, SetupField::PdlId, PdlLanguage::PclXl);
      WriteField(setup, SetupField::InstalledOptions, kFinisherInstalled);
      s->OutputBin = kFinisherTray;
    });
    std::vector<std::string> before, after;
    std::u16string chosenBefore, chosenAfter;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kColour), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(u"Basic"));
      before = items(d, kOutputBin);
      chosenBefore = d.SelectionText(kOutputBin);
      const std::vector<std::string> entries = items(d, row.list);
      int at = -1;
      for (size_t i = 0; i < entries.size() && at < 0; ++i)
        if (entries[i].rfind(row.entry, 0) == 0) at = static_cast<int>(i);
      ASSERT_TRUE(d.Select(row.list, at));
      after = items(d, kOutputBin);
      chosenAfter = d.SelectionText(kOutputBin);
      d.Ok();
    });
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
    std::string all;
    for (const std::string& b : before) all += b + "; ";
    EXPECT_EQ(before.size(), 3u) << all;
    EXPECT_EQ(after.size(), 1u) << "the centre tray alone";
    EXPECT_NE(chosenBefore, chosenAfter);
    ASSERT_FALSE(r.output.empty());
    EXPECT_EQ(Settings(r.output)->OutputBin, kCentreTray);
  }
}

// The profile module deletes the current profile: it sets "Qv_DeleteProfile" to 1 and has the
// sheet owner refresh the collections. The Basic tab's refresh then resets the flag once and
// names no profile on the panel; a user who may not change the printer (the values are per
// user) also loses a custom page size whose list is gone, which becomes the default paper.
TEST_F(BasicSheet, ARefreshTakesTheDeletedProfileAndACustomPageWithoutItsList) {
  // The printer's settings: the first custom size as the page, and no custom size stored; the
  // settings name the profile they came from.
  Store(testmachine::kMono, [](DEVMODEW* dm, DriverSettingsFields* s, SetupData*) {
    dm->dmPaperSize = 296;
    s->PaperSizeIndex = s->PrintSizeIndex = 11;
    std::strcpy(FieldText(s, kSettingsBoundProfileName), "Mine");
  });
  const std::u16string owner = platform::CurrentUser();
  const bool ownerIsAdministrator = platform::CurrentUserIsAdministrator();
  platform::SetCurrentUser(u"clerk", false);
  CPrinterData user;
  ASSERT_TRUE(user.Initialize(nullptr, testmachine::kMono, kEnvironmentX64, true, true, nullptr));
  ASSERT_TRUE(user.IsPrinterDataWriteProtected());
  // The user has opened the sheet before: the refresh sees the settings stored, not the
  // defaults of a first opening.
  MarkFirstOpeningDone(user);
  auto flag = [&] {
    uint32_t value = 99, size = sizeof value;
    return user.GetUserValue("Qv_DeleteProfile", &value, &size) ? value : 99u;
  };
  auto setFlag = [&](uint32_t value) { ASSERT_TRUE(user.SetUserValue("Qv_DeleteProfile", &value, REG_DWORD, sizeof value)); };
  uint32_t afterFirst = 99, afterSecond = 99;
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kMono), [&](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(u"Basic"));
    // The sheet window names its active tab; through it the profile module reaches the owner.
    auto* tab = static_cast<CApiControlSet*>(GetPropA(d.Window(), "Tab_Hwnd"));
    ASSERT_NE(tab, nullptr);
    CApiUIManager* sheetOwner = tab->GetCollection() ? tab->GetCollection()->GetUIManager() : nullptr;
    ASSERT_NE(sheetOwner, nullptr);
    setFlag(1);
    EXPECT_GT(sheetOwner->RefreshCollections(), 0);
    afterFirst = flag();
    setFlag(2);
    (void)sheetOwner->RefreshCollections();
    afterSecond = flag();
    d.Ok();
  });
  platform::SetCurrentUser(owner, ownerIsAdministrator);
  ASSERT_EQ(r.why, "");
  EXPECT_EQ(r.failures, "");
  EXPECT_EQ(afterFirst, 0u) << "the deletion is taken once";
  EXPECT_EQ(afterSecond, 2u) << "another value is no deletion";
  EXPECT_EQ(std::string(FieldText(Settings(r.output), kSettingsBoundProfileName)), "Off") << "the panel names no profile";
  ASSERT_FALSE(r.output.empty());
  EXPECT_EQ(Public(r.output)->dmPaperSize, DMPAPER_LETTER) << "the default paper of a US English user";
  EXPECT_EQ(Settings(r.output)->PaperSizeIndex, 0) << "Letter is the model's first paper";
}

// A user who may not write the printer's data keeps settings of their own. At the user's first
// opening the printer data makes the user's default-settings snapshot, and the sheet's settings
// become the printer's defaults (the snapshot made without the black-and-white lock, the page
// shown with it), while what login and job accounting put into the settings record stays and
// its option bytes become the policy's flags; the per-user markers say it is done, so the
// second opening neither makes the snapshot again nor loses the user's choice.
TEST_F(BasicSheet, AUsersFirstOpeningOnWriteProtectedDataTakesTheDefaultsOnce) {
  constexpr uint8_t kPasswordByte = 0x5A, kRequestedPages = 4;
  Store(testmachine::kColour, [](DEVMODEW* dm, DriverSettingsFields* s, SetupData* setup) {
    WriteField(setup, SetupField::UiFlags, ReadField(setup, SetupField::UiFlags) | SetupUiFlag::MonochromeLock.mask);
    WriteField(setup, SetupField::PolicyOn, uint8_t{1});
    dm->dmCopies = 3;
    s->CopyCount = 3;
    dm->dmOrientation = DMORIENT_LANDSCAPE;
    std::memcpy(s->PolicyUserName, u"alice", sizeof u"alice");
    s->PolicyPassword[0] = kPasswordByte;
    // A pages-per-sheet request among the client option bytes.
    s->GroupPolicyMarkers[3] = 1;
    s->GroupPolicyNupPages = kRequestedPages;
  });
  const FirstRunUser clerk(u"clerk");
  CPrinterData user;
  ASSERT_TRUE(user.Initialize(nullptr, testmachine::kColour, kEnvironmentX64, true, true, nullptr));
  ASSERT_TRUE(user.IsPrinterDataWriteProtected());
  ASSERT_FALSE(UserValue(user, kFirstRunMarker).has_value());

  std::u16string copies;
  int portrait = -1, mono = -1;
  bool colourOffered = true;
  sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kColour), [&](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(u"Basic"));
    copies = d.Text(kCopies);
    portrait = d.Checked(kPortrait);
    mono = d.Checked(kMono);
    colourOffered = d.Enabled(kColour);
    d.Type(kCopies, u"2");
    d.Ok();
  });
  ASSERT_EQ(r.why, "");
  EXPECT_EQ(r.failures, "");
  EXPECT_EQ(Narrow(copies), "1") << "the default's copies, not the stored 3";
  EXPECT_EQ(portrait, BST_CHECKED);
  EXPECT_EQ(mono, BST_CHECKED) << "the lock holds on the page";
  EXPECT_FALSE(colourOffered);
  EXPECT_EQ(UserValue(user, kFirstRunMarker), std::vector<uint8_t>{0});
  EXPECT_EQ(UserValue(user, kFirstRunProfileIndex), std::vector<uint8_t>(4, 0));
  const std::optional<std::vector<uint8_t>> snapshot = UserValue(user, kUserDefaultSnapshot);
  ASSERT_TRUE(snapshot.has_value()) << "the user's default-settings snapshot";
  ASSERT_EQ(snapshot->size(), size_t{devmode::kTotalSize});
  EXPECT_EQ(Public(*snapshot)->dmCopies, 1);
  EXPECT_EQ(Public(*snapshot)->dmOrientation, DMORIENT_PORTRAIT);
  EXPECT_EQ(Settings(*snapshot)->ColorMode & SettingsBit::ColourModeMask, 0) << "made without the lock";

  ASSERT_FALSE(r.output.empty());
  const DEVMODEW* dm = Public(r.output);
  const DriverSettingsFields* s = Settings(r.output);
  EXPECT_EQ(dm->dmCopies, 2);
  EXPECT_EQ(s->CopyCount, 2);
  EXPECT_EQ(dm->dmOrientation, DMORIENT_PORTRAIT);
  EXPECT_EQ(std::u16string(s->PolicyUserName), u"alice");
  EXPECT_EQ(s->PolicyPassword[0], kPasswordByte);
  EXPECT_EQ(s->GroupPolicyMarkers[3], 1);
  EXPECT_EQ(s->GroupPolicyNupPages, kRequestedPages);
  EXPECT_TRUE(s->PolicyFlags & SettingsBit::PagesPerSheetForced.mask) << "the option bytes became the policy's flags";
  EXPECT_EQ(s->PolicyNupPages, kRequestedPages);
  ASSERT_FALSE(r.stored.empty());
  EXPECT_EQ(Public(r.stored)->dmCopies, 2) << "the user's own settings keep the choice";
  EXPECT_EQ(std::u16string(Settings(r.stored)->PolicyUserName), u"alice");

  // The second opening: no snapshot is made (the one removed stays away) and the user's
  // copies stay.
  ASSERT_TRUE(user.DeleteUserValue(kUserDefaultSnapshot));
  ASSERT_TRUE(user.DeleteUserValue(kUserDefaultIndex));
  r = sheetdriver::OpenSheet(Preferences(testmachine::kColour), [&](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(u"Basic"));
    copies = d.Text(kCopies);
    d.Cancel();
  });
  ASSERT_EQ(r.why, "");
  EXPECT_EQ(Narrow(copies), "2");
  EXPECT_FALSE(UserValue(user, kUserDefaultSnapshot).has_value());
  EXPECT_FALSE(UserValue(user, kUserDefaultIndex).has_value());
}

// An application's document keeps its settings at the user's first opening: the snapshot is
// made and the markers written, but the sheet shows and hands back the document's settings.
TEST_F(BasicSheet, AnApplicationsDocumentKeepsItsSettingsAtTheUsersFirstOpening) {
  Store(testmachine::kColour, [](DEVMODEW*, DriverSettingsFields*, SetupData*) {});
  std::vector<BYTE> in = UserDevMode(testmachine::kColour);
  ASSERT_FALSE(in.empty());
  reinterpret_cast<DEVMODEW*>(in.data())->dmCopies = 5;
  reinterpret_cast<DEVMODEW*>(in.data())->dmOrientation = DMORIENT_LANDSCAPE;
  Settings(in)->CopyCount = 5;
  const FirstRunUser typist(u"typist");
  CPrinterData user;
  ASSERT_TRUE(user.Initialize(nullptr, testmachine::kColour, kEnvironmentX64, true, true, nullptr));
  ASSERT_TRUE(user.IsPrinterDataWriteProtected());
  sheetdriver::SheetRequest request = Preferences(testmachine::kColour);
  request.asApplication = true;
  request.mode = DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER;
  request.devmodeIn = in;
  std::u16string copies;
  int landscape = -1;
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(request, [&](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(u"Basic"));
    copies = d.Text(kCopies);
    landscape = d.Checked(kLandscape);
    d.Ok();
  });
  ASSERT_EQ(r.why, "");
  EXPECT_EQ(r.failures, "");
  EXPECT_EQ(Narrow(copies), "5");
  EXPECT_EQ(landscape, BST_CHECKED);
  ASSERT_FALSE(r.output.empty());
  EXPECT_EQ(Public(r.output)->dmCopies, 5);
  EXPECT_EQ(Public(r.output)->dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(UserValue(user, kFirstRunMarker), std::vector<uint8_t>{0});
  const std::optional<std::vector<uint8_t>> snapshot = UserValue(user, kUserDefaultSnapshot);
  ASSERT_TRUE(snapshot.has_value());
  EXPECT_EQ(Public(*snapshot)->dmCopies, 1) << "the snapshot holds the defaults";
}

// A refresh brings the settings record's positions to the public DEVMODE the printer data now
// holds, as a profile applied or another application's settings leave it: each row changes
// public fields of the printer data and refreshes the collection as the profile module does.
TEST_F(BasicSheet, ARefreshFollowsThePublicDevModeFields) {
  StoreCardAndBanner(2);
  // A printer with its duplex unit, printing PCL XL.
  Store(testmachine::kMono, [](DEVMODEW*, DriverSettingsFields*, SetupData* setup) { InstallDuplexUnit(setup); });
  ASSERT_EQ(zotest::RunZoadmin(machine_, {"set-option", "M420DN", "language", "pclxl"}).code, 0);
  // The mono printer's bins renamed for applications: each source answers to its code plus
  // 1000 while the setup data turns the renaming on.
  static constexpr int16_t kRenamed = 1000, kAutoCode = 7, kTray2Code = 258;
  {
    CPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, testmachine::kMono, kEnvironmentX64, true, true, nullptr));
    uint8_t table[4 * binreassign::kEntrySize] = {};
    const int16_t codes[4] = {kAutoCode, 4, 257, kTray2Code};  // Auto, Manual, Tray 1, Tray 2
    for (size_t i = 0; i < 4; ++i)
      WriteField(table + i * binreassign::kEntrySize, binreassign::Bin, static_cast<int16_t>(codes[i] + kRenamed));
    ASSERT_TRUE(pd.SetPrinterDataValue("BinReassign", REG_BINARY, table, sizeof table));
  }
  struct Row {
    const char* name;
    std::function<void(DEVMODEW*, DriverSettingsFields*)> change;
    std::function<void(const DEVMODEW*, const DriverSettingsFields*)> check;
    uint8_t pdl = PdlLanguage::PclXl;  // the printer's language while the row refreshes
    std::function<void(SetupData*)> setup = nullptr;  // the rest of the setup data while it refreshes
    const char16_t* printer = testmachine::kMono;
  };
  static constexpr uint16_t kModelPapers = 11, kTray1 = 2, kTray2 = 3, kTray1Code = 257;
  const auto renamed = [](SetupData* setup) {
    WriteField(setup, SetupField::Flags, ReadField(setup, SetupField::Flags) | SetupFlag::BinReassignment.mask);
  };
  const auto tray2Installed = [](SetupData* setup) {
    WriteField(setup, SetupField::InstalledOptions, ReadField(setup, SetupField::InstalledOptions) | SetupInstalledOption::Option1.mask);
  };
  // A cover, transparency sheets and page inserts, each from that source (the field's bit 0,
  // the source is a bin, kept).
  const auto sheetsFrom = [](DriverSettingsFields* s, uint16_t code, bool coverOn, bool ohpOn) {
    s->CoverFlags = coverOn ? s->CoverFlags | SettingsBit::CoverOn.mask : s->CoverFlags & ~SettingsBit::CoverOn.mask;
    s->OhpInsertFlags = ohpOn ? s->OhpInsertFlags | SettingsBit::OhpInsertOn.mask : s->OhpInsertFlags & ~SettingsBit::OhpInsertOn.mask;
    s->CoverBinSource = static_cast<uint16_t>((code << SettingsBit::BinSourceShift) | SettingsBit::CoverSourceIsBin.mask);
    s->OhpInsertBinSource = static_cast<uint16_t>((code << SettingsBit::BinSourceShift) | SettingsBit::OhpSourceIsBin.mask);
    s->PageInsertBinSource = static_cast<uint16_t>(code << SettingsBit::BinSourceShift);
  };
  const auto sourcesOf = [](const DriverSettingsFields* s) {
    return std::vector<int>{s->CoverBinSource >> SettingsBit::BinSourceShift, s->OhpInsertBinSource >> SettingsBit::BinSourceShift,
                            s->PageInsertBinSource >> SettingsBit::BinSourceShift};
  };
  // The sheet owner, for the rows that ask it what the tab answers.
  CApiUIManager* owner = nullptr;
  const std::vector<Row> rows = {
      {"a model paper by its number", [](DEVMODEW* dm, DriverSettingsFields*) { dm->dmPaperSize = DMPAPER_A5; },
       [](const DEVMODEW*, const DriverSettingsFields* s) {
         EXPECT_EQ(s->PaperSizeIndex, 4);
         EXPECT_EQ(s->PrintSizeIndex, 4) << "the print size follows the paper";
       }},
      {"a paper the model lacks gives the default paper",
       [](DEVMODEW* dm, DriverSettingsFields* s) {
         dm->dmPaperSize = DMPAPER_A3;
         s->PaperSizeIndex = 3;
       },
       [](const DEVMODEW* dm, const DriverSettingsFields* s) {
         EXPECT_EQ(dm->dmPaperSize, DMPAPER_LETTER);
         EXPECT_EQ(s->PaperSizeIndex, 0);
       }},
      {"the second custom size",
       [](DEVMODEW* dm, DriverSettingsFields*) { dm->dmPaperSize = 297; },
       [](const DEVMODEW* dm, const DriverSettingsFields* s) {
         EXPECT_EQ(dm->dmPaperSize, 297);
         EXPECT_EQ(s->PaperSizeIndex, kModelPapers + 1);
         EXPECT_EQ(s->CustomPaper[0].width, 8500u);
         EXPECT_EQ(s->CustomPaper[0].length, 19000u);
         EXPECT_EQ(s->CustomPaper[0].flags & 0xF, 2u);
         EXPECT_EQ(s->CustomPaper[0].number, 1);
         EXPECT_STREQ(s->CustomPaper[0].name, "Banner");
       }},
      {"a custom size past the list gives the default paper",
       [](DEVMODEW* dm, DriverSettingsFields* s) {
         dm->dmPaperSize = 300;
         s->PaperSizeIndex = 3;
       },
       [](const DEVMODEW* dm, const DriverSettingsFields* s) {
         EXPECT_EQ(dm->dmPaperSize, DMPAPER_LETTER);
         EXPECT_EQ(s->PaperSizeIndex, 0);
       }},
      {"a user size in tenths of a millimetre",
       [](DEVMODEW* dm, DriverSettingsFields*) {
         dm->dmPaperSize = DMPAPER_USER;
         dm->dmPaperWidth = 1500;
         dm->dmPaperLength = 2500;
       },
       [](const DEVMODEW*, const DriverSettingsFields* s) {
         EXPECT_EQ(s->CustomPaper[0].width, 1500u);
         EXPECT_EQ(s->CustomPaper[0].length, 2500u);
         EXPECT_EQ(s->CustomPaper[0].flags & 0xF, 2u);
       }},
      {"a source by its code", [](DEVMODEW* dm, DriverSettingsFields*) { dm->dmDefaultSource = kTray1Code; },
       [](const DEVMODEW*, const DriverSettingsFields* s) { EXPECT_EQ(s->InputBinIndex, kTray1); }},
      {"a source by the code the renaming gives it",
       [](DEVMODEW* dm, DriverSettingsFields*) { dm->dmDefaultSource = kTray1Code + kRenamed; },
       [](const DEVMODEW*, const DriverSettingsFields* s) { EXPECT_EQ(s->InputBinIndex, kTray1); }, PdlLanguage::PclXl,
       renamed},
      {"a source not installed gives the model's, named as the renaming names it",
       [](DEVMODEW* dm, DriverSettingsFields*) { dm->dmDefaultSource = kTray2Code + kRenamed; },
       [](const DEVMODEW* dm, const DriverSettingsFields* s) {
         EXPECT_EQ(s->InputBinIndex, 0);
         EXPECT_EQ(dm->dmDefaultSource, kAutoCode + kRenamed);
       },
       PdlLanguage::PclXl, renamed},
      {"a source not installed gives the model's, for the job, its cover, transparency sheets and inserts",
       [&](DEVMODEW* dm, DriverSettingsFields* s) {
         dm->dmDefaultSource = kTray2Code;
         sheetsFrom(s, kTray2Code, true, true);
       },
       [&](const DEVMODEW* dm, const DriverSettingsFields* s) {
         EXPECT_EQ(s->InputBinIndex, 0);
         EXPECT_EQ(dm->dmDefaultSource, kAutoCode);
         EXPECT_EQ(sourcesOf(s), (std::vector<int>{0, 0, 0})) << "the model's source position";
         EXPECT_TRUE(s->CoverBinSource & SettingsBit::CoverSourceIsBin.mask);
         EXPECT_TRUE(s->OhpInsertBinSource & SettingsBit::OhpSourceIsBin.mask);
       }},
      {"the cover and transparency sheets' sources count only while they are on",
       [&](DEVMODEW*, DriverSettingsFields* s) { sheetsFrom(s, kTray2Code, false, false); },
       [&](const DEVMODEW*, const DriverSettingsFields* s) {
         EXPECT_EQ(sourcesOf(s), (std::vector<int>{kTray2Code, kTray2Code, 0}));
       }},
      {"a source installed since the sheet opened stays, for the job and its sheets",
       [&](DEVMODEW* dm, DriverSettingsFields* s) {
         dm->dmDefaultSource = kTray2Code;
         sheetsFrom(s, kTray2Code, true, true);
       },
       [&](const DEVMODEW* dm, const DriverSettingsFields* s) {
         EXPECT_EQ(s->InputBinIndex, kTray2);
         EXPECT_EQ(dm->dmDefaultSource, kTray2Code);
         EXPECT_EQ(sourcesOf(s), (std::vector<int>{kTray2Code, kTray2Code, kTray2Code}));
       },
       PdlLanguage::PclXl, tray2Installed},
      {"the automatic source with a media type",
       [](DEVMODEW* dm, DriverSettingsFields* s) {
         dm->dmDefaultSource = 10002;
         s->InputBinIndex = kTray1;
       },
       [](const DEVMODEW* dm, const DriverSettingsFields* s) {
         EXPECT_EQ(dm->dmDefaultSource, 7);
         EXPECT_EQ(dm->dmMediaType, 2u);
         EXPECT_EQ(s->InputBinIndex, 0);
         EXPECT_EQ(s->MediaTypeIndex, 5) << "transparencies";
       }},
      {"copies", [](DEVMODEW* dm, DriverSettingsFields*) { dm->dmCopies = 4; },
       [](const DEVMODEW*, const DriverSettingsFields* s) { EXPECT_EQ(s->CopyCount, 4); }},
      {"duplex on the short edge",
       [](DEVMODEW* dm, DriverSettingsFields* s) {
         // A4 from Tray 1 can be printed on both sides.
         dm->dmDefaultSource = kTray1Code;
         s->InputBinIndex = kTray1;
         dm->dmPaperSize = DMPAPER_A4;
         s->PaperSizeIndex = s->PrintSizeIndex = 3;
         dm->dmFields |= DM_DUPLEX;
         dm->dmDuplex = DMDUP_HORIZONTAL;
         s->DuplexFlags &= static_cast<uint16_t>(~(SettingsBit::DuplexOn.mask | SettingsBit::DuplexApplies.mask));
       },
       [](const DEVMODEW*, const DriverSettingsFields* s) {
         EXPECT_TRUE(s->DuplexFlags & SettingsBit::DuplexOn.mask);
         EXPECT_TRUE(s->DuplexFlags & SettingsBit::DuplexApplies.mask);
         EXPECT_EQ(s->DuplexBinding & settingsbit::DuplexBindingEdge, settingsbit::BindingShortEdge);
       }},
      {"simplex turns the duplex off where no job is buffered (uncollated)",
       [](DEVMODEW* dm, DriverSettingsFields* s) {
         dm->dmDefaultSource = kTray1Code;
         s->InputBinIndex = kTray1;
         dm->dmPaperSize = DMPAPER_A4;
         s->PaperSizeIndex = s->PrintSizeIndex = 3;
         dm->dmFields |= DM_DUPLEX;
         dm->dmDuplex = DMDUP_SIMPLEX;
         s->DuplexFlags |= SettingsBit::DuplexOn.mask | SettingsBit::DuplexApplies.mask;
         s->SettingFlags &= ~SettingsBit::Collate.mask;
       },
       [](const DEVMODEW*, const DriverSettingsFields* s) { EXPECT_FALSE(s->DuplexFlags & SettingsBit::DuplexOn.mask); }},
      {"without the duplex field the duplex stays",
       [](DEVMODEW* dm, DriverSettingsFields* s) {
         dm->dmFields &= ~DM_DUPLEX;
         dm->dmDuplex = DMDUP_VERTICAL;
         s->DuplexFlags &= static_cast<uint16_t>(~SettingsBit::DuplexOn.mask);
       },
       [](const DEVMODEW*, const DriverSettingsFields* s) { EXPECT_FALSE(s->DuplexFlags & SettingsBit::DuplexOn.mask); }},
      {"without a PDL the DEVMODE carries the custom size in tenths of a millimetre",
       [](DEVMODEW* dm, DriverSettingsFields*) {
         dm->dmPaperSize = 296;  // Card, 5 x 8 inches
         dm->dmFields |= DM_PAPERWIDTH;
       },
       [](const DEVMODEW* dm, const DriverSettingsFields*) {
         EXPECT_EQ(dm->dmPaperWidth, 1270);
         EXPECT_EQ(dm->dmPaperLength, 2032);
       },
       PdlLanguage::None},
      {"PDF turns no page and prints no custom size",
       [](DEVMODEW* dm, DriverSettingsFields* s) {
         dm->dmPaperSize = 297;
         s->PaperSizeIndex = s->PrintSizeIndex = kModelPapers + 1;
         dm->dmFields |= DM_DUPLEX;
         s->SettingFlags |= SettingsBit::Rotated.mask;
         s->PrintSizeFlags |= SettingsBit::PrintSizeIsPaper.mask;
       },
       [](const DEVMODEW*, const DriverSettingsFields* s) {
         EXPECT_EQ(s->PaperSizeIndex, 0);
         EXPECT_EQ(s->PrintSizeIndex, 0);
         EXPECT_FALSE(s->SettingFlags & SettingsBit::Rotated.mask);
       },
       PdlLanguage::Pdf},
      {"an output bin installed since the sheet opened is the sheet owner's by its code", nullptr,
       [&](const DEVMODEW*, const DriverSettingsFields*) {
         constexpr int kOutputBinLookup = 5, kOutputBinList = 1001, kFinisherTray = 1;
         intptr_t code = 16;  // the finisher's main tray
         ASSERT_NE(owner, nullptr);
         EXPECT_EQ(owner->FindItemIndex(kOutputBinLookup, &code, kOutputBinList), kFinisherTray);
       },
       PdlLanguage::PclXl,
       [](SetupData* setup) {
         constexpr uint32_t kFinisherInstalled = 4;
         WriteField(setup, SetupField::InstalledOptions, kFinisherInstalled);
       },
       testmachine::kColour},
  };
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    SCOPED_TRACE(Narrow(printer));
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(printer), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(u"Basic"));
      auto* tab = static_cast<CApiControlSet*>(GetPropA(d.Window(), "Tab_Hwnd"));
      ASSERT_NE(tab, nullptr);
      ASSERT_NE(tab->GetCollection(), nullptr);
      CApiUIManager* sheetOwner = tab->GetCollection()->GetUIManager();
      CApiPrinterData* pd = tab->GetCollection()->GetPrinterData();
      ASSERT_NE(sheetOwner, nullptr);
      ASSERT_NE(pd, nullptr);
      owner = sheetOwner;
      DEVMODEW* dm = pd->GetDevMode();
      auto* s = reinterpret_cast<DriverSettingsFields*>(pd->GetDriverSettings());
      SetupData* setup = pd->GetSetupData();
      ASSERT_NE(dm, nullptr);
      ASSERT_NE(s, nullptr);
      ASSERT_NE(setup, nullptr);
      // Each row starts from the settings the sheet opened with.
      const std::vector<BYTE> devmode(reinterpret_cast<BYTE*>(dm), reinterpret_cast<BYTE*>(dm) + dm->dmSize);
      const std::vector<BYTE> settings(reinterpret_cast<BYTE*>(s), reinterpret_cast<BYTE*>(s) + kDriverSettingsSize);
      const std::vector<BYTE> setupBytes(reinterpret_cast<BYTE*>(setup), reinterpret_cast<BYTE*>(setup) + kSetupDataSize);
      for (const Row& row : rows) {
        if (std::u16string(row.printer) != printer) continue;
        SCOPED_TRACE(row.name);
        std::memcpy(dm, devmode.data(), devmode.size());
        std::memcpy(s, settings.data(), settings.size());
        if (row.change) row.change(dm, s);
        WriteField(setup, SetupField::PdlId, row.pdl);
        if (row.setup) row.setup(setup);
        (void)sheetOwner->RefreshCollections();
        std::memcpy(setup, setupBytes.data(), setupBytes.size());
        row.check(dm, s);
      }
      std::memcpy(dm, devmode.data(), devmode.size());
      std::memcpy(s, settings.data(), settings.size());
      owner = nullptr;
      d.Cancel();
    });
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
  }
}

// Leaving the page without a PDL (which reads the paper dimensions in place of the paper
// number) writes the page size's dimensions into the DEVMODE in tenths of a millimetre: a custom
// size converted from thousandths of an inch, a model paper of a user number by its record;
// with a PDL the DEVMODE's dimensions stay as they were.
TEST_F(BasicSheet, LeavingThePageWithoutAPdlWritesThePaperDimensions) {
  static constexpr uint16_t kModelPapers = 11, kA6 = 6;
  struct Row {
    const char* name;
    uint8_t pdl;
    std::function<void(DEVMODEW*, DriverSettingsFields*)> page;
    int16_t width, length;
  };
  const Row rows[] = {
      {"a custom size in thousandths of an inch", PdlLanguage::None,
       [](DEVMODEW* dm, DriverSettingsFields* s) {
         dm->dmPaperSize = 297;
         s->PaperSizeIndex = kModelPapers + 1;
         s->CustomPaper[0].width = 8500;
         s->CustomPaper[0].length = 19000;
         s->CustomPaper[0].flags &= ~0xFu;
       },
       2159, 4826},
      {"a model paper of a user number", PdlLanguage::None,
       [](DEVMODEW* dm, DriverSettingsFields* s) {
         dm->dmPaperSize = 257;
         s->PaperSizeIndex = kA6;
       },
       1050, 1480},
      {"with a PDL nothing is written", PdlLanguage::PclXl,
       [](DEVMODEW* dm, DriverSettingsFields* s) {
         dm->dmPaperSize = 257;
         s->PaperSizeIndex = kA6;
       },
       1, 2},
  };
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kMono), [&](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(u"Basic"));
    auto* tab = static_cast<CApiControlSet*>(GetPropA(d.Window(), "Tab_Hwnd"));
    ASSERT_NE(tab, nullptr);
    ASSERT_NE(tab->GetCollection(), nullptr);
    CApiPrinterData* pd = tab->GetCollection()->GetPrinterData();
    ASSERT_NE(pd, nullptr);
    DEVMODEW* dm = pd->GetDevMode();
    auto* s = reinterpret_cast<DriverSettingsFields*>(pd->GetDriverSettings());
    ASSERT_NE(dm, nullptr);
    ASSERT_NE(s, nullptr);
    const uint8_t pdl = ReadField(pd->GetSetupData(), SetupField::PdlId);
    // Each row starts from the settings the sheet opened with.
    const std::vector<BYTE> devmode(reinterpret_cast<BYTE*>(dm), reinterpret_cast<BYTE*>(dm) + dm->dmSize);
    const std::vector<BYTE> settings(reinterpret_cast<BYTE*>(s), reinterpret_cast<BYTE*>(s) + kDriverSettingsSize);
    for (const Row& row : rows) {
      SCOPED_TRACE(row.name);
      row.page(dm, s);
      s->PrintSizeIndex = s->PaperSizeIndex;
      dm->dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
      dm->dmPaperWidth = 1;
      dm->dmPaperLength = 2;
      WriteField(pd->GetSetupData(), SetupField::PdlId, row.pdl);
      ASSERT_TRUE(d.Page(u"Layout"));
      EXPECT_EQ(dm->dmPaperWidth, row.width);
      EXPECT_EQ(dm->dmPaperLength, row.length);
      WriteField(pd->GetSetupData(), SetupField::PdlId, pdl);
      std::memcpy(dm, devmode.data(), devmode.size());
      std::memcpy(s, settings.data(), settings.size());
      ASSERT_TRUE(d.Page(u"Basic"));
    }
    d.Cancel();
  });
  ASSERT_EQ(r.why, "");
  EXPECT_EQ(r.failures, "");
}

// DimPrint and the manual duplex chosen on the tab reach the printed job: the job's PJL lines
// name the economy mode and the duplex, and the pages of a manual duplex come fronts first.
TEST_F(BasicSheet, DimPrintAndManualDuplexChosenOnTheTabReachThePrintedJob) {
  // The mono sample model with a manual duplex (flags C bit 9), on a printer the administrator
  // lets turn pages by hand, printing PCL XL.
  constexpr uint32_t kFlagsC = 0x80100000;
  ASSERT_EQ(testmachine::EditModelWord(machine_, testmachine::kMono, kFlagsC,
                                         kFlagsC | modelrec::ModelBit::ManualDuplex.mask),
            "");
  Store(testmachine::kMono, [](DEVMODEW*, DriverSettingsFields*, SetupData* setup) {
    WriteField(setup, SetupField::Flags, ReadField(setup, SetupField::Flags) | SetupFlag::LocalDuplexAllowed.mask);
  });
  ASSERT_EQ(zotest::RunZoadmin(machine_, {"set-option", "M420DN", "language", "pclxl"}).code, 0);
  const sheetdriver::SheetOutcome r =
      sheetdriver::OpenSheet(Preferences(testmachine::kMono), [](sheetdriver::Driver& d) {
        ASSERT_TRUE(d.Page(u"Basic"));
        d.SelectText(kSource, kTray1Name);
        ASSERT_TRUE(d.Enabled(kDuplex));
        d.Click(kDuplex);
        ASSERT_TRUE(d.Enabled(kDimPrint));
        d.Click(kDimPrint);
        d.Ok();
      });
  ASSERT_EQ(r.why, "");
  ASSERT_EQ(r.failures, "");
  ASSERT_FALSE(r.output.empty());
  const DriverSettingsFields* s = Settings(r.output);
  ASSERT_TRUE(s->DuplexFlags & SettingsBit::ManualDuplex.mask);
  ASSERT_NE((s->SettingFlags >> SettingsBit::DimPrintShift) & SettingsBit::DimPrintMask, 0u);

  printhost::PrintOptions options;
  options.printer = testmachine::kMono;
  const printhost::PrintResult printed = printhost::PrintDocument(
      [](const GDIINFO& gi, ULONG) { return Bars(gi, u"Turned by hand", 4); }, options);
  ASSERT_EQ(printed.pages, 4u);
  const std::string job = ReadFile(machine_ + "/root/out/M420DN.prn");
  pxlread::Job read;
  ASSERT_EQ(pxlread::ReadJob(job, &read), "");
  EXPECT_EQ(pdltest::CheckPjlLines(read.before), "") << read.before;
  // DimPrint is the economy mode of a model without DimPrint levels of its own; the manual
  // duplex is a duplex job.
  EXPECT_NE(read.before.find("@PJL SET ECONOMODE=ON \r\n"), std::string::npos) << read.before;
  EXPECT_NE(read.before.find("@PJL COMMENT=\"INFO:NUP 1; DUPLEX ON;"), std::string::npos) << read.before;
  // Every sheet is printed on one side from tray 1 (media source 4): the user turns them over.
  constexpr uint8_t kBeginPage = 0x43, kMediaSource = 38, kDuplexPageMode = 53, kSimplexPageMode = 52;
  for (const pxlread::Operator& op : read.ops) {
    if (op.code != kBeginPage) continue;
    EXPECT_EQ(op.Number(kMediaSource), 4);
    EXPECT_NE(op.Find(kSimplexPageMode), nullptr);
    EXPECT_EQ(op.Find(kDuplexPageMode), nullptr);
  }
  // The sheets in the order they come out, told apart by the top of their bar (a quarter of an
  // inch lower on each page; -1: a blank sheet): the instruction sheet, the backs (pages 2 and
  // 4), the separator sheet, then the fronts (pages 1 and 3).
  constexpr double kDpi = 40;
  constexpr int kStep = static_cast<int>(kDpi / 4);
  std::vector<pxlread::Page> sheets;
  ASSERT_EQ(pxlread::Render(read.ops, kDpi, &sheets), "");
  std::vector<int> tops;
  for (const pxlread::Page& sheet : sheets) {
    int top = -1;
    for (uint32_t y = 0; y < sheet.height && top < 0; ++y)
      for (uint32_t x = 0; x < sheet.width && top < 0; ++x)
        if (sheet.Gray(x, y) < 128) top = static_cast<int>(y);
    tops.push_back(top);
  }
  ASSERT_EQ(tops.size(), 6u);
  EXPECT_GE(tops[0], 0) << "the instruction sheet is printed";
  const int first = tops[4];
  ASSERT_GE(first, 0);
  EXPECT_EQ(tops, (std::vector<int>{tops[0], first + kStep, first + 3 * kStep, -1, first, first + 2 * kStep}));
}

}  // namespace
