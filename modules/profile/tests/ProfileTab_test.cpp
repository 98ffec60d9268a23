// The Profile dialog as a user meets it on the sample printers: opened by the sheet's
// "Profile..." button, driven with clicks, keys and typing, its add/edit dialog over it; what
// each command stores (the profile list, the profile's DEVMODE), a profile carried from one
// printer to the other and printed there, imports of every kind of file, and the pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "Document.h"
#include "JobOptions.h"
#include "PjlLineChecker.h"
#include "PrintHost.h"
#include "ProfileMachine.h"
#include "SheetOwnerDouble.h"
#include "StoredSettings.h"
#include "fsmain/ApiCtrlSetCollection.h"
#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModelPaper.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "printerdata/LoadedLibraryCache.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/PrivateRecordChain.h"
#include "printerdata/SetupDataLayout.h"
#include "apply/ProfileApply.h"
#include "printerdata/CustomPaperListLayout.h"
#include "profile/ApiProfile.h"
#include "profile/ProfileLayout.h"
#include "qvp/ExportFile.h"
#include "sheetdriver.h"
#include "store/AppBindings.h"
#include "store/ProfileDevMode.h"
#include "store/ProfileItems.h"
#include "tab/AddProfileDlg.h"
#include "tab/AppBindingsDlg.h"
#include "tab/ProfileTab.h"
#include "win/commctrl.h"
#include "win/spooler.h"

namespace {

namespace tab = profiletab;
constexpr int kProfileButton = 30001;  // the sheet's "Profile..."

// The compared part of a profile record. The defaulted equality covers the five fields, so the
// brace lists in the tests must give them in this order.
struct Stored {
  std::string name, comment;
  int32_t number = 0, icon = 0;
  uint32_t colour = 0;
  bool operator==(const Stored&) const = default;
};
// Lets a failed comparison print the record. The stream is set back to decimal because std::hex
// stays in force after the colour.
std::ostream& operator<<(std::ostream& out, const Stored& s) {
  return out << "{" << s.name << ", " << s.comment << ", #" << s.number << ", icon " << s.icon << ", colour " << std::hex
             << s.colour << std::dec << "}";
}

// Opens a store of its own on each call, so the result is what the printer holds at that moment
// and not what an open dialog has in memory.
std::vector<Stored> StoredList(const char16_t* printer) {
  JWPROFQVP store;
  store.Init(nullptr, reinterpret_cast<const WCHAR*>(printer), INVALID_HANDLE_VALUE, nullptr);
  std::vector<Stored> out;
  for (const auto& r : store.ReadProfileRecords())
    out.push_back({reinterpret_cast<const char*>(FieldBytes(r.data(), profilerecord::Name)),
                   reinterpret_cast<const char*>(FieldBytes(r.data(), profilerecord::Comment)),
                   ReadField(r.data(), profilerecord::Number), ReadField(r.data(), profilerecord::IconIndex),
                   ReadField(r.data(), profilerecord::Colour)});
  return out;
}

std::vector<uint8_t> StoredDevMode(const char16_t* printer, const char* profile) {
  JWPROFQVP store;
  store.Init(nullptr, reinterpret_cast<const WCHAR*>(printer), INVALID_HANDLE_VALUE, nullptr);
  return store.GetProfileDevMode(profile);
}

// The result points into the caller's vector and is valid only while that vector lives unchanged.
// Tests check it for null before use.
const DriverSettingsFields* SettingsOf(const std::vector<uint8_t>& devmode) {
  return reinterpret_cast<const DriverSettingsFields*>(sheetdriver::SheetOutcome::PrivatePart(devmode));
}
const DEVMODEW* Public(const std::vector<uint8_t>& devmode) { return reinterpret_cast<const DEVMODEW*>(devmode.data()); }

// Returns an empty vector when the printer does not open, the value does not exist or the read
// fails. A test that expects bytes compares the content; one that expects no value checks for
// empty.
std::vector<uint8_t> PrinterValue(const char16_t* printer, const char* name) {
  CPrinterData pd;
  if (!pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr)) return {};
  uint32_t size = 0;
  pd.GetPrinterDataValue(name, nullptr, &size);
  std::vector<uint8_t> data(size);
  if (size && !pd.GetPrinterDataValue(name, data.data(), &size)) return {};
  return data;
}

// Message boxes answered from a queue (then with their default button), each one logged.
class Answers {
 public:
  // The responder keeps this object's address, so the object must stay in place while boxes can
  // appear. The destructor takes the responder away again.
  Answers() {
    platform::SetMessageBoxResponder([this](const std::u16string& text, const std::u16string& caption, UINT type) {
      // Logged before it is answered, so a box also counts when the queue is empty.
      shown.push_back({text, caption, type});
      // The low four bits of the type select the set of buttons. With an empty queue,
      // MB_YESNOCANCEL with MB_DEFBUTTON2 is answered IDNO, a plain MB_OK box IDOK, and a yes/no
      // box without MB_DEFBUTTON2 IDYES.
      if (queue.empty()) return (type & MB_DEFBUTTON2) ? ((type & 0xF) == MB_YESNOCANCEL || (type & 0xF) == MB_YESNO ? IDNO : IDCANCEL)
                                                        : ((type & 0xF) == MB_OK ? IDOK : IDYES);
      const int answer = queue.front();
      queue.pop_front();
      return answer;
    });
  }
  ~Answers() { platform::SetMessageBoxResponder({}); }
  struct Box {
    std::u16string text, caption;
    UINT type;
  };
  // Answers are used up from the front. Assigning a new queue before a click also drops answers an
  // earlier step did not use.
  std::deque<int> queue;
  std::vector<Box> shown;
};

// File dialogs answered with one path; the requests kept.
class Files {
 public:
  // The same path answers each request, whether it is for saving or opening. Two of these must not
  // overlap: the destructor clears the one responder, including one that a later object has set.
  explicit Files(std::u16string path) : path_(std::move(path)) {
    platform::SetFileDialogResponder([this](const platform::FileDialogRequest& r) {
      requests.push_back(r);
      return path_;
    });
  }
  ~Files() { platform::SetFileDialogResponder({}); }
  std::vector<platform::FileDialogRequest> requests;

 private:
  std::u16string path_;
};

sheetdriver::SheetRequest Preferences(const char16_t* printer) {
  sheetdriver::SheetRequest request;
  request.printer = printer;
  return request;
}

// The printer's settings with duplex and two pages per sheet, as the user left them.
void TwoUpBothSides(const char16_t* printer) {
  // Runs on the printer's stored settings; an ASSERT in here ends the callback, not the test.
  storedsettings::Store(printer, [](DEVMODEW* dm, DriverSettingsFields*, SetupData*) {
    ASSERT_TRUE(joboptions::Apply(dm, "duplex", "long-edge"));
    ASSERT_TRUE(joboptions::Apply(dm, "pages-per-sheet", "2"));
  });
}

// Opens the sheet and its Profile dialog and runs user on the dialog; the sheet ends with OK
// when ok, else Cancel.
sheetdriver::SheetOutcome WithProfileDialog(const char16_t* printer, const std::function<void(sheetdriver::Driver&)>& user,
                                            bool ok = false) {
  // Set from inside the dialog's callback. Without this flag a dialog that never opened would
  // leave the checks in user unrun and the test green.
  bool shown = false;
  sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(printer), [&](sheetdriver::Driver& d) {
    // Registered before the click, because the click opens the dialog and its callback runs before
    // Click returns.
    d.OnNextDialog([&](sheetdriver::Driver& p) {
      shown = true;
      user(p);
    });
    EXPECT_TRUE(d.Click(kProfileButton));
    if (ok)
      d.Ok();
    else
      d.Cancel();
  });
  EXPECT_TRUE(shown) << "the Profile dialog opened";
  // An empty text means that nothing went wrong; both texts are compared so that the reason is
  // printed.
  EXPECT_EQ(r.why, "");
  EXPECT_EQ(r.failures, "");
  return r;
}

// The brace lists in the expectations follow this order: add, edit, delete, import, apply, export.
struct Buttons {
  bool add, edit, del, import, apply, exportIt;
  bool operator==(const Buttons&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Buttons& b) {
  return out << "add " << b.add << " edit " << b.edit << " delete " << b.del << " import " << b.import << " apply "
             << b.apply << " export " << b.exportIt;
}
// Reads the state of the moment, so callers take it right after the step they want to see.
Buttons ButtonsOf(sheetdriver::Driver& p) {
  return {p.Enabled(tab::kAdd), p.Enabled(tab::kEdit), p.Enabled(tab::kDelete), p.Enabled(tab::kImport),
          p.Enabled(tab::kApply), p.Enabled(tab::kExport)};
}

// The add dialog filled in as a user does and closed with OK.
std::function<void(sheetdriver::Driver&)> NewProfile(const std::u16string& name, const std::u16string& comment,
                                                     int colour = 1, int icon = 0) {
  // Captures by value: the callback runs later, when the texts passed to NewProfile may already be
  // gone.
  return [=](sheetdriver::Driver& a) {
    a.Type(addprofile::kName, name);
    a.Type(addprofile::kComment, comment);
    a.Select(addprofile::kColours, colour);
    a.Select(addprofile::kIcons, icon);
    a.Ok();
  };
}

// Holds no printer data itself; tests open their own, so they read what was stored and not a copy
// kept from before.
class ProfileTab : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitLibraryCacheLock(); }
  void SetUp() override {
    platform::SetUserLangId(0x409);
    // The returned path belongs to this machine. Tests that make a further machine do not update
    // machine_, so printed output is looked for under it only where the test stays on this one.
    machine_ = testmachine::Make(profiletest::ProfileMachine());
  }
  // The language outlives a test, so it is set back here in case a test ended early while it was
  // Hebrew.
  void TearDown() override { platform::SetUserLangId(0x409); }
  std::string machine_;
};

// A new list shows the factory default alone; Add saves the current settings under the typed
// name, comment, icon and colour (the add dialog refuses the factory default's name and an
// empty one, and Cancel stores nothing); the stored DEVMODE keeps its paper and bin by code.
TEST_F(ProfileTab, AddSavesTheCurrentSettingsAsAProfileOnBothPrinters) {
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    SCOPED_TRACE(printer == testmachine::kMono ? "mono" : "colour");
    // Each printer starts from a new machine, so the second round does not see profiles of the
    // first.
    testmachine::Make(profiletest::ProfileMachine());
    TwoUpBothSides(printer);
    // The callback fills these and the checks follow once the sheet has closed.
    std::vector<std::u16string> before, after;
    Buttons atStart{}, afterAdd{};
    std::u16string comment, caption;
    // Each flag starts as the opposite of what is expected, so a callback that never ran fails the
    // test instead of passing it.
    bool okEmpty = true, okFactory = true, okTyped = false;
    WithProfileDialog(printer, [&](sheetdriver::Driver& p) {
      before = p.Items(tab::kList);
      atStart = ButtonsOf(p);
      comment = p.Text(tab::kComment);
      p.OnNextDialog([&](sheetdriver::Driver& a) {
        caption = a.Title();
        // Read before anything is typed, when the name is still empty.
        okEmpty = a.Enabled(IDOK);
        a.Type(addprofile::kName, u"Factory Default");
        okFactory = a.Enabled(IDOK);
        a.Type(addprofile::kName, u"Handouts");
        okTyped = a.Enabled(IDOK);
        a.Cancel();
      });
      p.Click(tab::kAdd);
      EXPECT_EQ(p.Items(tab::kList).size(), 1u) << "Cancel adds nothing";
      // Colour choice 2 and icon choice 4 come back in the stored record as colour 0x0000FF and
      // icon 4; the profile gets number 1, the lowest one free.
      p.OnNextDialog(NewProfile(u"Handouts", u"Two up, both sides", 2, 4));
      p.Click(tab::kAdd);
      after = p.Items(tab::kList);
      afterAdd = ButtonsOf(p);
      EXPECT_EQ(p.Selection(tab::kList), 1) << "the new profile is selected";
      EXPECT_EQ(p.Text(tab::kComment), u"Two up, both sides");
      p.Cancel();
    });
    EXPECT_EQ(before, std::vector<std::u16string>{u"Factory Default"});
    EXPECT_EQ(comment, u"The settings as the driver was installed");
    // With only the factory default there is nothing to edit, delete or export, while adding,
    // importing and applying are possible.
    EXPECT_EQ(atStart, (Buttons{true, false, false, true, true, false})) << "only the factory default";
    EXPECT_EQ(caption, u"New Profile");
    EXPECT_FALSE(okEmpty);
    EXPECT_FALSE(okFactory) << "the factory default's name";
    EXPECT_TRUE(okTyped);
    EXPECT_EQ(after, (std::vector<std::u16string>{u"Factory Default", u"Handouts"}));
    EXPECT_EQ(afterAdd, (Buttons{true, true, true, true, true, true}));
    EXPECT_EQ(StoredList(printer), (std::vector<Stored>{{"Factory Default", "The settings as the driver was installed", 0, 0, 0},
                                                        {"Handouts", "Two up, both sides", 1, 4, 0x0000FF}}));
    const std::vector<uint8_t> dm = StoredDevMode(printer, "Handouts");
    ASSERT_GT(dm.size(), sizeof(DEVMODEW));
    const DriverSettingsFields* s = SettingsOf(dm);
    ASSERT_NE(s, nullptr);
    // The stored item is exactly the public part plus the private part, with nothing behind them.
    EXPECT_EQ(dm.size(), size_t{Public(dm)->dmSize} + Public(dm)->dmDriverExtra);
    EXPECT_EQ(s->NupPages, 2);
    EXPECT_EQ(joboptions::DuplexName(*s), "long-edge");
    // Positions lie below this base and codes at or above it, so the comparison tells which of the
    // two was stored.
    EXPECT_GE(s->PrintSizeIndex, profiledevmode::kPaperCodeBase) << "the print size by its code";
    EXPECT_GE(s->OutputBin, profiledevmode::kPaperCodeBase) << "the output bin by its code";
  }
}

// Edit shows the profile's own values; OK with a new name renames it (its stored settings
// stay under its number); a name another profile has asks first: No keeps both, Yes replaces
// the other (its settings gone). Delete asks, keeps the factory default, removes the rest.
TEST_F(ProfileTab, EditRenamesOrReplacesAndDeleteKeepsTheFactoryDefault) {
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    SCOPED_TRACE(printer == testmachine::kMono ? "mono" : "colour");
    testmachine::Make(profiletest::ProfileMachine());
    Answers answers;
    std::u16string caption, shownName;
    bool okAtOnce = false;
    std::vector<std::u16string> renamed, refused, replaced, afterDelete;
    std::vector<Stored> storedAfterReplace;
    std::vector<std::u16string> afterNo;
    bool deleteOnFactory = true;
    WithProfileDialog(printer, [&](sheetdriver::Driver& p) {
      // Handouts becomes number 1 and Spare number 2. Which number survives the replacement below
      // is what shows whose settings were kept.
      p.OnNextDialog(NewProfile(u"Handouts", u"first"));
      p.Click(tab::kAdd);
      p.OnNextDialog(NewProfile(u"Spare", u"second"));
      p.Click(tab::kAdd);
      // Rows count from 0 with the factory default first, so 1 is Handouts and 2 is Spare.
      p.Select(tab::kList, 1);
      p.OnNextDialog([&](sheetdriver::Driver& a) {
        caption = a.Title();
        shownName = a.Text(addprofile::kName);
        // Read before typing: the field already holds the profile's own name, and that name must
        // not block OK.
        okAtOnce = a.Enabled(IDOK);
        a.Type(addprofile::kName, u"Leaflets");
        a.Ok();
      });
      p.Click(tab::kEdit);
      renamed = p.Items(tab::kList);
      // Spare to Leaflets: No keeps Spare.
      p.Select(tab::kList, 2);
      // The answer has to be queued before the click, since the question comes up while the click
      // is still being handled.
      answers.queue = {IDNO};
      p.OnNextDialog([](sheetdriver::Driver& a) {
        a.Type(addprofile::kName, u"Leaflets");
        a.Ok();
      });
      p.Click(tab::kEdit);
      refused = p.Items(tab::kList);
      answers.queue = {IDYES};
      // Selected anew because the refused rename before it must have left Spare in its place,
      // still at row 2.
      p.Select(tab::kList, 2);
      p.OnNextDialog([](sheetdriver::Driver& a) {
        a.Type(addprofile::kName, u"Leaflets");
        a.Ok();
      });
      p.Click(tab::kEdit);
      replaced = p.Items(tab::kList);
      // Read while the dialog is still open: the commands store at once and do not wait for the
      // dialog to close.
      storedAfterReplace = StoredList(printer);
      // Delete: the factory default cannot be deleted; another profile goes after Yes.
      p.Select(tab::kList, 0);
      deleteOnFactory = p.Enabled(tab::kDelete);
      p.Select(tab::kList, 1);
      answers.queue = {IDNO};
      p.Click(tab::kDelete);
      afterNo = p.Items(tab::kList);
      answers.queue = {IDYES};
      p.Click(tab::kDelete);
      afterDelete = p.Items(tab::kList);
      p.Cancel();
    });
    EXPECT_EQ(caption, u"Edit Profile");
    EXPECT_EQ(shownName, u"Handouts");
    EXPECT_TRUE(okAtOnce) << "a listed name enables OK as the dialog shows";
    EXPECT_EQ(renamed, (std::vector<std::u16string>{u"Factory Default", u"Leaflets", u"Spare"}));
    EXPECT_EQ(refused, renamed) << "No keeps the profile as it was";
    EXPECT_EQ(replaced, (std::vector<std::u16string>{u"Factory Default", u"Leaflets"}));
    ASSERT_EQ(storedAfterReplace.size(), 2u);
    EXPECT_EQ(storedAfterReplace[1].name, "Leaflets");
    // The profile that took the name keeps 2, Spare's number; number 1 went with the replaced
    // profile.
    EXPECT_EQ(storedAfterReplace[1].number, 2) << "the renamed profile keeps its own number";
    EXPECT_EQ(storedAfterReplace[1].comment, "second");
    EXPECT_TRUE(StoredDevMode(printer, "Leaflets").size() > sizeof(DEVMODEW));
    {
      JWPROFQVP store;
      store.Init(nullptr, reinterpret_cast<const WCHAR*>(printer), INVALID_HANDLE_VALUE, nullptr);
      // Asked by number with a null name, because no entry of the list carries number 1 any longer
      // and a name could not lead to it.
      EXPECT_TRUE(store.EnumProfileItems(nullptr, 1).empty()) << "the replaced profile's settings are gone";
    }
    EXPECT_FALSE(deleteOnFactory);
    EXPECT_EQ(afterNo, replaced) << "No deletes nothing";
    EXPECT_EQ(afterDelete, std::vector<std::u16string>{u"Factory Default"});
    EXPECT_EQ(StoredList(printer).size(), 1u);
    ASSERT_FALSE(answers.shown.empty());
    // The first box is the rename that was answered No and the last is the deletion answered Yes,
    // so front and back cover both kinds of question.
    EXPECT_EQ(answers.shown.front().caption, u"Edit Profile");
    EXPECT_EQ(answers.shown.front().text, u"A profile named Leaflets already exists. Replace it?");
    EXPECT_EQ(answers.shown.back().text, u"Delete the selected profiles?");
  }
}

// Binary mode keeps carriage returns and control bytes as they were printed; the PJL checks depend
// on them.
std::string TabReadHost(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Cuts out the one line from its mark up to and including its newline. A job without the mark
// gives an empty text.
std::string TabInfoLine(const std::string& job) {
  const size_t at = job.find("@PJL COMMENT=\"INFO:");
  return at == std::string::npos ? std::string() : job.substr(at, job.find('\n', at) + 1 - at);
}

// A profile saved on the colour printer, exported, imported on the mono printer and applied
// there with OK: what the mono printer keeps of it and what it drops, the applied profile
// named for the sheet, the printer's own watermarks untouched, and the printed job.
TEST_F(ProfileTab, AProfileSavedOnOnePrinterIsAppliedOnTheOtherAndPrints) {
  const std::u16string path = u"C:\\travel.qvp";
  storedsettings::Store(testmachine::kColour, [](DEVMODEW* dm, DriverSettingsFields* s, SetupData*) {
    ASSERT_TRUE(joboptions::Apply(dm, "duplex", "long-edge"));
    ASSERT_TRUE(joboptions::Apply(dm, "pages-per-sheet", "2"));
    ASSERT_TRUE(joboptions::Apply(dm, "copies", "3"));
    dm->dmOrientation = DMORIENT_LANDSCAPE;
    // Clears the bits of the colour mode and sets mode 1, leaving the field's other bits as they
    // were.
    s->ColorMode = static_cast<uint16_t>((s->ColorMode & ~SettingsBit::ColourModeMask) | 1);
  });
  {
    // The inner block ends this object before the one for the import is made; otherwise its
    // destructor would take away the responder of the second.
    Files files(path);
    WithProfileDialog(testmachine::kColour, [&](sheetdriver::Driver& p) {
      // Add leaves the new profile selected, so Export right after it writes Travel and needs no
      // selection.
      p.OnNextDialog(NewProfile(u"Travel", u"From the colour printer"));
      p.Click(tab::kAdd);
      p.Click(tab::kExport);
      p.Cancel();
    });
    ASSERT_EQ(files.requests.size(), 1u);
    EXPECT_TRUE(files.requests[0].save);
    EXPECT_EQ(files.requests[0].title, u"Export Profiles");
  }
  // Changes the mono printer's setup data alone. Its DEVMODE is left as it is, so the duplex,
  // two-up and three copies seen later come from the imported profile.
  storedsettings::Store(testmachine::kMono, [](DEVMODEW*, DriverSettingsFields*, SetupData* setup) {
    WriteField(setup, SetupField::PdlId, PdlLanguage::PclXl);
  });
  // Stand for the mono printer's own watermark list. They are compared byte for byte at the end,
  // because applying a foreign profile must not write there.
  const std::vector<uint8_t> watermarks = {1, 2, 3, 4};
  {
    CPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, testmachine::kMono, kEnvironmentX64, true, true, nullptr));
    ASSERT_TRUE(pd.SetPrinterDataValue("JwWMarkData", REG_BINARY, watermarks.data(), 4));
  }
  Files files(path);
  Answers answers;
  // One answer is enough: the only question expected is the one about the other model.
  answers.queue = {IDYES};
  std::vector<std::u16string> rows;
  const sheetdriver::SheetOutcome r = WithProfileDialog(
      testmachine::kMono,
      [&](sheetdriver::Driver& p) {
        p.Click(tab::kImport);
        rows = p.Items(tab::kList);
        p.Select(tab::kList, 1);
        // OK applies the selected profile without a click on Apply, and the sheet's own OK then
        // stores the result.
        p.Ok();
      },
      true);
  EXPECT_EQ(rows, (std::vector<std::u16string>{u"Factory Default", u"Travel"}));
  // The colour printer's driver is not the mono printer's: the import asks first.
  ASSERT_EQ(answers.shown.size(), 1u);
  EXPECT_EQ(answers.shown[0].text, u"The file was made for another printer model or driver version. Import it anyway?");
  EXPECT_EQ(answers.shown[0].caption, u"Import Profiles");
  // The type is compared whole: the second button is the default, so just pressing Enter means No.
  EXPECT_EQ(answers.shown[0].type, UINT{MB_YESNOCANCEL | MB_ICONWARNING | MB_DEFBUTTON2});
  const DriverSettingsFields* s = SettingsOf(r.stored);
  ASSERT_NE(s, nullptr);
  const DEVMODEW* dm = Public(r.stored);
  long monoColourMode = -1;
  {
    CPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, testmachine::kMono, kEnvironmentX64, true, true, nullptr));
    // The expected mode is read from the mono printer's default DEVMODE, so the test does not
    // depend on which value that model uses.
    monoColourMode = reinterpret_cast<const DriverSettingsFields*>(pd.GetPrinterDefaultDevMode() ? FindSettingsRecord(PrivatePartOfW(pd.GetPrinterDefaultDevMode())) : nullptr)->ColorMode & SettingsBit::ColourModeMask;
  }
  // Kept and dropped on the mono printer.
  const struct {
    const char* what;
    // Both sides are long so that numbers and yes/no results share one loop; a condition is
    // expected as 1.
    long got, want;
  } table[] = {
      {"duplex (kept)", joboptions::DuplexName(*s) == "long-edge", 1},
      {"pages per sheet (kept)", s->NupPages, 2},
      {"copies (kept)", dm->dmCopies, 3},
      {"orientation (kept)", dm->dmOrientation, DMORIENT_LANDSCAPE},
      {"colour mode (dropped: grey on the mono printer)", s->ColorMode & SettingsBit::ColourModeMask, monoColourMode},
      {"print size (a position of this model)", s->PrintSizeIndex < profiledevmode::kPaperCodeBase, 1},
      {"output bin (a position of this model)", s->OutputBin < profiledevmode::kPaperCodeBase, 1},
  };
  for (const auto& row : table) EXPECT_EQ(row.got, row.want) << row.what;
  EXPECT_STREQ(reinterpret_cast<const char*>(FieldBytes(s, kSettingsBoundProfileName)), "Travel");
  const std::vector<uint8_t> current = PrinterValue(testmachine::kMono, tab::kCurrentProfileAppValue);
  // The value is UTF-16 with its terminator, which the -1 leaves out: "Travel" is 14 bytes, 7
  // units, 6 characters.
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(current.data()), current.size() / 2 - 1), u"Travel");
  EXPECT_EQ(PrinterValue(testmachine::kMono, "JwWMarkData"), watermarks) << "the printer's own watermarks stay";

  printhost::PrintOptions options;
  options.printer = testmachine::kMono;
  EXPECT_EQ(printhost::PrintDocument(
                [](const GDIINFO& gi, ULONG) {
                  printhost::Document document;
                  document.name = u"Travel";
                  for (int i = 0; i < 2; ++i) {
                    printhost::Page page;
                    printhost::FillRectangle bar;
                    // The bar is as high as one inch at the printer's resolution, so the page has
                    // something to print whatever the resolution is.
                    bar.rect = {100, 100, 300, LONG(gi.ulLogPixelsY)};
                    bar.fill = printhost::Fill::Solid(RGB(0, 0, 0));
                    page.commands.push_back(bar);
                    document.pages.push_back(page);
                  }
                  return document;
                },
                options)
                .pages,
            2u);
  const std::string lines = TabInfoLine(TabReadHost(machine_ + "/root/out/M420DN.prn"));
  EXPECT_EQ(pdltest::CheckPjlLines(lines), "") << lines;
  // Shows that the applied settings reach the job: two pages per sheet and duplex in the
  // information line.
  EXPECT_NE(lines.find("NUP 2; DUPLEX ON;"), std::string::npos) << lines;
}


// A profile stored on the printer as the dialog stores one: its list record and its DEVMODE
// (the printer's current settings with edit applied).
void StoreProfile(const char16_t* printer, const std::vector<std::pair<std::string, int>>& profiles,
                  const std::function<void(DEVMODEW*)>& edit = {}, bool withDevMode = true) {
  // Writes the values directly and does not go through the dialog, so a test starts from a known
  // list without depending on Add.
  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
  std::vector<uint8_t> list;
  for (const auto& [name, number] : profiles) {
    std::vector<uint8_t> record(profilerecord::kSize);
    // At most 31 bytes of a name are copied; the record starts as zeros, which end it.
    std::memcpy(FieldBytes(record.data(), profilerecord::Name), name.data(), std::min<size_t>(name.size(), 31));
    WriteField(record.data(), profilerecord::Number, number);
    list.insert(list.end(), record.begin(), record.end());
  }
  const uint32_t count = static_cast<uint32_t>(profiles.size());
  ASSERT_TRUE(pd.SetPrinterDataValue("QvProfileCount", REG_DWORD, &count, 4));
  ASSERT_TRUE(pd.SetPrinterDataValue("QvProfileData", REG_BINARY, list.data(), static_cast<uint32_t>(list.size())));
  // Leaves list entries without settings. Tests use this for a profile that cannot be applied, or
  // where the settings do not matter.
  if (!withDevMode) return;
  const DEVMODEW* current = pd.GetDevMode();
  std::vector<uint8_t> dm(reinterpret_cast<const uint8_t*>(current),
                          reinterpret_cast<const uint8_t*>(current) + current->dmSize + current->dmDriverExtra);
  // edit works in place on the copied bytes, so it can change fields but not the size.
  if (edit) edit(reinterpret_cast<DEVMODEW*>(dm.data()));
  JWPROFQVP store;
  store.Init(nullptr, reinterpret_cast<const WCHAR*>(printer), INVALID_HANDLE_VALUE, nullptr);
  // Number 0 is skipped: the factory default gets a list entry but no stored DEVMODE. The other
  // profiles all receive the same edited settings.
  for (const auto& [name, number] : profiles)
    if (number != 0)
      ASSERT_TRUE(store.WriteItem(nullptr, number, profileitems::kDefaultDevMode, dm.data(),
                                  static_cast<uint32_t>(dm.size()), REG_BINARY));
}

// The dialog's hot keys are the dialog's while it shows (Alt+A adds, Alt+E edits; Alt+N,
// which registers them again, only on a model that offers it) and end with it: afterwards
// the keys are free for the sheet and every other window. Closing, the dialog leaves the
// printer's name (narrow, in 260 bytes) in the list in use.
TEST_F(ProfileTab, HotKeysAreTheDialogsWhileItShowsAndEndWithIt) {
  for (const char16_t* printer : {testmachine::kColour, testmachine::kMono}) {
    SCOPED_TRACE(printer == testmachine::kMono ? "mono" : "colour");
    StoreProfile(printer, {{"Factory Default", 0}, {"Handouts", 1}});
    bool offered = false;
    std::string name;
    {
      CPrinterData pd;
      ASSERT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
      // Read from the model's own data, so the check on Alt+N holds for a model with the button
      // and for one without.
      offered = ReadBit(pd.GetModelInfo(), modelrec::ModelBit::ProfileHotKeyButton);
      const std::u16string wide = reinterpret_cast<const char16_t*>(pd.GetRegistryPrinterName());
      // Narrows each UTF-16 unit to a char, which is right for the plain ASCII names of the sample
      // printers.
      name.assign(wide.begin(), wide.end());
    }
    bool addOpened = false, editOpened = false, takenInside = false, alternTaken = false;
    bool freeAfter = false;
    sheetdriver::OpenSheet(Preferences(printer), [&](sheetdriver::Driver& d) {
      d.OnNextDialog([&](sheetdriver::Driver& p) {
        // Windows refuses a key combination that is already registered, so the failure here proves
        // that the dialog holds Alt+A.
        takenInside = !RegisterHotKey(d.Window(), 0x7001, MOD_ALT, 'A');
        alternTaken = !RegisterHotKey(d.Window(), 0x7002, MOD_ALT, 'N');
        // Where the model does not offer Alt+N the line above has just registered it. It is given
        // back so that it does not stay taken for the rest of the sheet.
        UnregisterHotKey(d.Window(), 0x7002);
        p.OnNextDialog([&](sheetdriver::Driver& a) {
          addOpened = true;
          a.Cancel();
        });
        p.PressWithAlt('A');
        p.Select(tab::kList, 1);
        p.OnNextDialog([&](sheetdriver::Driver& a) {
          // Comparing the name shows that the edit dialog opened, and not the add dialog with its
          // empty field.
          editOpened = a.Text(addprofile::kName) == u"Handouts";
          a.Cancel();
        });
        p.PressWithAlt('E');
        p.Cancel();
      });
      d.Click(kProfileButton);
      // The same id and key as inside the dialog; it can succeed now only because the dialog gave
      // the key back when it closed.
      freeAfter = RegisterHotKey(d.Window(), 0x7001, MOD_ALT, 'A');
      UnregisterHotKey(d.Window(), 0x7001);
      d.Cancel();
    });
    EXPECT_TRUE(takenInside);
    EXPECT_EQ(alternTaken, offered) << "Alt+N only where the model offers it";
    EXPECT_TRUE(addOpened) << "Alt+A is Add";
    EXPECT_TRUE(editOpened) << "Alt+E is Edit";
    EXPECT_TRUE(freeAfter) << "the dialog's hot keys ended with it";
    // The expected value has the full length with zeros behind the name, so leftover bytes after
    // the name would fail the comparison.
    std::vector<uint8_t> want(tab::kPrinterNameBytes);
    std::memcpy(want.data(), name.data(), name.size());
    EXPECT_EQ(PrinterValue(printer, tab::kPrinterNameValue), want);
  }
}

// With the administrator's pages-per-sheet lock, applying a four-up profile keeps the current
// pages per sheet and takes the rest (duplex). A profile without settings applies nothing and
// is not named as applied.
TEST_F(ProfileTab, ApplyKeepsLockedSettingsAndNamesOnlyAProfileThatApplied) {
  storedsettings::Store(testmachine::kMono, [](DEVMODEW*, DriverSettingsFields*, SetupData* setup) {
    // Adds the lock's bit to what the field holds, so the other locks in it stay as they were.
    WriteField(setup, SetupUiFlag::LockPagesPerSheet.field,
               ReadField(setup, SetupUiFlag::LockPagesPerSheet.field) | SetupUiFlag::LockPagesPerSheet.mask);
  });
  StoreProfile(testmachine::kMono, {{"Factory Default", 0}, {"Four up", 1}}, [](DEVMODEW* dm) {
    ASSERT_TRUE(joboptions::Apply(dm, "pages-per-sheet", "4"));
    ASSERT_TRUE(joboptions::Apply(dm, "duplex", "short-edge"));
  });
  bool applyAfter = true;
  const sheetdriver::SheetOutcome r = WithProfileDialog(
      testmachine::kMono,
      [&](sheetdriver::Driver& p) {
        p.Select(tab::kList, 1);
        // The dialog is then closed with Cancel. What Apply has done stays all the same, and the
        // sheet's OK stores it.
        p.Click(tab::kApply);
        applyAfter = p.Enabled(tab::kApply);
        p.Cancel();
      },
      true);
  const DriverSettingsFields* s = SettingsOf(r.stored);
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(applyAfter) << "Apply disables itself once applied";
  EXPECT_EQ(s->NupPages, 1) << "the locked pages per sheet stay";
  EXPECT_EQ(joboptions::DuplexName(*s), "short-edge") << "the rest comes from the profile";
  EXPECT_STREQ(reinterpret_cast<const char*>(FieldBytes(s, kSettingsBoundProfileName)), "Four up");

  // Cancel with a profile selected applies nothing.
  testmachine::Make(profiletest::ProfileMachine());
  // The new machine has neither the lock nor the profile applied above, so one page per sheet
  // below can only mean that Cancel applied nothing.
  StoreProfile(testmachine::kMono, {{"Factory Default", 0}, {"Four up", 1}}, [](DEVMODEW* dm) {
    ASSERT_TRUE(joboptions::Apply(dm, "pages-per-sheet", "4"));
  });
  // The sheet still ends with OK, so what is seen is the effect of the dialog's Cancel and not of
  // a cancelled sheet.
  const sheetdriver::SheetOutcome cancelled = WithProfileDialog(
      testmachine::kMono,
      [&](sheetdriver::Driver& p) {
        p.Select(tab::kList, 1);
        p.Cancel();
      },
      true);
  ASSERT_NE(SettingsOf(cancelled.stored), nullptr);
  EXPECT_EQ(SettingsOf(cancelled.stored)->NupPages, 1) << "Cancel applies nothing";
  EXPECT_STREQ(reinterpret_cast<const char*>(FieldBytes(SettingsOf(cancelled.stored), kSettingsBoundProfileName)), "");

  testmachine::Make(profiletest::ProfileMachine());
  // The entry Empty is in the list but has no stored DEVMODE, so OK finds nothing to apply.
  StoreProfile(testmachine::kMono, {{"Factory Default", 0}, {"Empty", 1}}, {}, false);
  const sheetdriver::SheetOutcome empty = WithProfileDialog(
      testmachine::kMono,
      [&](sheetdriver::Driver& p) {
        p.Select(tab::kList, 1);
        p.Ok();
      },
      true);
  const DriverSettingsFields* e = SettingsOf(empty.stored);
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(reinterpret_cast<const char*>(FieldBytes(e, kSettingsBoundProfileName)), "");
  // The name of the applied profile must not be written before the apply has succeeded, or the
  // sheet would show a profile that is not in force.
  EXPECT_TRUE(PrinterValue(testmachine::kMono, tab::kCurrentProfileAppValue).empty()) << "nothing was applied";
}

// Stored and applied positions: the print size and output bin kept by their codes and turned
// back into this model's positions, each case seen on both printers.
TEST_F(ProfileTab, PaperAndBinTravelByTheirCodes) {
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    SCOPED_TRACE(printer == testmachine::kMono ? "mono" : "colour");
    CPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
    // The number of model papers is also the position of the first custom paper, which the encode
    // table builds on.
    const int papers = pd.CountCapabilities(modelrec::kCatPaper);
    const int bins = pd.CountCapabilities(modelrec::kCatOutputBin);
    ASSERT_GT(papers, 2);
    ASSERT_GT(bins, 0);
    // The codes are taken from the model's records, so the table fits both printers whatever
    // papers and bins they have.
    const uint16_t paper1 = ReadField(pd.FindCapability(modelrec::kCatPaper, 1), modelrec::Paper::Code);
    const uint16_t binLast = ReadField(pd.FindCapability(modelrec::kCatOutputBin, uint16_t(bins - 1)), modelrec::OutputBin::Value);
    const DEVMODEW* current = pd.GetDevMode();
    const std::vector<uint8_t> base(reinterpret_cast<const uint8_t*>(current),
                                    reinterpret_cast<const uint8_t*>(current) + current->dmSize + current->dmDriverExtra);
    // A model position becomes 1000 plus the record's code. Position papers + 1 is the second
    // custom paper and becomes 2001. The values 1500 and 1200 are codes already and must not be
    // encoded twice.
    const struct {
      const char* what;
      uint16_t printSize, bin;  // as the current settings hold them
      uint16_t storedSize, storedBin;
    } encode[] = {
        {"a model paper and bin", 1, uint16_t(bins - 1), uint16_t(1000 + paper1), uint16_t(1000 + binLast)},
        {"a custom paper", uint16_t(papers + 1), 0, 2001, uint16_t(1000 + ReadField(pd.FindCapability(modelrec::kCatOutputBin, 0), modelrec::OutputBin::Value))},
        {"already codes", 1500, 1200, 1500, 1200},
    };
    for (const auto& c : encode) {
      std::vector<uint8_t> dm = base;
      // The cast only removes the const that SettingsOf adds; the bytes belong to this round's own
      // copy.
      auto* s = const_cast<DriverSettingsFields*>(SettingsOf(dm));
      s->PrintSizeIndex = c.printSize;
      s->OutputBin = c.bin;
      profiledevmode::EncodePositionCodes(dm, &pd);
      EXPECT_EQ(s->PrintSizeIndex, c.storedSize) << c.what;
      EXPECT_EQ(s->OutputBin, c.storedBin) << c.what;
    }
    // The last bin's code turns back into its position. Code 1999 matches no bin, so the bin
    // becomes 0 and stapling is switched off with it. A plain 0 is no code and stays, stapling
    // included.
    const struct {
      const char* what;
      uint16_t storedBin, bin;
      bool stapleKept;
    } decode[] = {
        {"a bin of the model", uint16_t(1000 + binLast), uint16_t(bins - 1), true},
        {"a bin the model lacks", 1999, 0, false},
        {"a position", 0, 0, true},
    };
    for (const auto& c : decode) {
      std::vector<uint8_t> dm = base;
      auto* s = const_cast<DriverSettingsFields*>(SettingsOf(dm));
      s->OutputBin = c.storedBin;
      // Stapling is switched on in each row, so a cleared bit can only come from the call below.
      s->Staple = static_cast<uint16_t>(s->Staple | SettingsBit::StapleOn.mask);
      profiledevmode::ResolveOutputBin(dm, &pd);
      EXPECT_EQ(s->OutputBin, c.bin) << c.what;
      EXPECT_EQ((s->Staple & SettingsBit::StapleOn.mask) != 0, c.stapleKept) << c.what;
    }
  }
}


void WriteBytes(const std::u16string& path, const std::vector<uint8_t>& bytes) {
  // CREATE_ALWAYS empties a file that is already there, so a shorter import file does not keep the
  // tail of an earlier one.
  HANDLE f = CreateFileW(reinterpret_cast<const WCHAR*>(path.c_str()), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  EXPECT_TRUE(WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
  CloseHandle(f);
}

// For tests that care about which profiles there are and in what order, but not about their icons
// or numbers.
std::vector<std::string> StoredNames(const char16_t* printer) {
  std::vector<std::string> names;
  for (const Stored& s : StoredList(printer)) names.push_back(s.name);
  return names;
}

// Import through the dialog, one file of each kind: what the user is asked or told, and what
// the printer then holds.
TEST_F(ProfileTab, ImportAsksAndRefusesAsTheFileDeserves) {
  const char16_t* printer = testmachine::kMono;
  StoreProfile(printer, {{"Factory Default", 0}, {"Handouts", 1}});
  // A real export of one profile serves as the pattern. The files of the cases are made from it,
  // so apart from what a case changes they are valid for this printer.
  qvpfile::File base;
  {
    CPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
    const std::u16string driver = reinterpret_cast<const char16_t*>(pd.GetDriverName());
    JWPROFQVP store;
    store.Init(nullptr, reinterpret_cast<const WCHAR*>(printer), INVALID_HANDLE_VALUE, nullptr);
    std::string error;
    ASSERT_TRUE(qvpfile::ExportProfiles(store, {"Handouts"}, u"C:\\one.qvp", std::string(driver.begin(), driver.end()), &error))
        << error;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(qvpfile::ReadFileBytes(u"C:\\one.qvp", &bytes, &error));
    ASSERT_TRUE(qvpfile::Read(bytes, &base, &error)) << error;
    // named below copies entry 0, so the pattern must have exactly the one exported entry.
    ASSERT_EQ(base.entries.size(), 1u);
  }
  // Builds a file whose entries differ in name only, each with the settings of Handouts. A
  // driverVersionStep of 1 makes it a file of another driver version.
  auto named = [&](std::vector<std::string> names, int driverVersionStep = 0) {
    qvpfile::File f = base;
    f.entries.clear();
    for (const std::string& n : names) {
      qvpfile::Entry e = base.entries[0];
      e.name = n;
      f.entries.push_back(e);
    }
    f.driverVersion = static_cast<uint16_t>(f.driverVersion + driverVersionStep);
    return qvpfile::Write(f);
  };
  const struct {
    const char* what;
    std::vector<uint8_t> file;
    std::deque<int> answers;
    // Compared as a whole list, so an unexpected extra question fails the case as well. The name
    // of the factory default, for one, is refused without any box.
    std::vector<std::u16string> asked;  // the boxes' texts
    std::vector<std::string> stored;
  } cases[] = {
      {"a damaged file", {'Q', 'V', 'P', 0, 1, 2, 3}, {}, {u"The file is not a profile export file."},
       {"Factory Default", "Handouts"}},
      {"another driver version, No", named({"Travel"}, 1), {IDNO},
       {u"The file was made for another printer model or driver version. Import it anyway?"}, {"Factory Default", "Handouts"}},
      {"the factory default's name is refused, a clash asks (Yes/No/Cancel), Yes replaces",
       named({"Factory Default", "Handouts", "Spare"}), {IDYES},
       {u"A profile named Handouts already exists. Replace it?"}, {"Factory Default", "Handouts", "Spare"}},
      {"a clash with Cancel ends the import", named({"Handouts", "Spare"}), {IDCANCEL},
       {u"A profile named Handouts already exists. Replace it?"}, {"Factory Default", "Handouts"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testmachine::Make(profiletest::ProfileMachine());
    // The list is stored again for each case, so a replaced or added profile does not carry over
    // into the next.
    StoreProfile(printer, {{"Factory Default", 0}, {"Handouts", 1}});
    WriteBytes(u"C:\\in.qvp", c.file);
    Files files(u"C:\\in.qvp");
    Answers answers;
    // Copied because answering uses the queue up.
    answers.queue = c.answers;
    WithProfileDialog(printer, [&](sheetdriver::Driver& p) {
      p.Click(tab::kImport);
      p.Cancel();
    });
    std::vector<std::u16string> asked;
    for (const auto& box : answers.shown) {
      asked.push_back(box.text);
      EXPECT_EQ(box.caption, u"Import Profiles");
    }
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(StoredNames(printer), c.stored);
    ASSERT_EQ(files.requests.size(), 1u);
    // The import must ask for a file to open; save would be true for an export.
    EXPECT_FALSE(files.requests[0].save);
    EXPECT_EQ(files.requests[0].title, u"Import Profiles");
  }
  // Clashes: Yes, No and Cancel before the last entry, Yes and No at the last one.
  {
    testmachine::Make(profiletest::ProfileMachine());
    StoreProfile(printer, {{"Factory Default", 0}, {"Handouts", 1}, {"Spare", 2}});
    WriteBytes(u"C:\\in.qvp", named({"Handouts", "Spare"}));
    Files files(u"C:\\in.qvp");
    Answers answers;
    // No is given to both clashes, so the import goes through the whole file and shows the box of
    // a middle entry and that of the last.
    answers.queue = {IDNO, IDNO};
    WithProfileDialog(printer, [&](sheetdriver::Driver& p) {
      p.Click(tab::kImport);
      p.Cancel();
    });
    ASSERT_EQ(answers.shown.size(), 2u);
    // The mask leaves the set of buttons without the icon and the default button. Cancel is
    // offered only while entries are still to come.
    EXPECT_EQ(answers.shown[0].type & 0xF, UINT{MB_YESNOCANCEL});
    EXPECT_EQ(answers.shown[1].type & 0xF, UINT{MB_YESNO}) << "the last entry";
  }
  // The limit: 25 profiles besides the factory default.
  {
    testmachine::Make(profiletest::ProfileMachine());
    std::vector<std::pair<std::string, int>> many{{"Factory Default", 0}};
    // 24 profiles besides the factory default leave room for one more: A fits, and B meets the
    // limit.
    for (int n = 1; n <= 24; ++n) many.emplace_back("P" + std::to_string(n), n);
    StoreProfile(printer, many);
    WriteBytes(u"C:\\in.qvp", named({"A", "B"}));
    Files files(u"C:\\in.qvp");
    Answers answers;
    bool importAtLimit = true;
    WithProfileDialog(printer, [&](sheetdriver::Driver& p) {
      p.Click(tab::kImport);
      p.Select(tab::kList, 0);
      // True if either button is still enabled, so the check below needs both to be off.
      importAtLimit = p.Enabled(tab::kImport) || p.Enabled(tab::kAdd);
      p.Cancel();
    });
    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_EQ(answers.shown[0].text,
              u"The printer keeps at most 25 profiles besides the factory default. The further profiles of the file are not imported.");
    // The factory default, the 24 stored profiles and A.
    EXPECT_EQ(StoredList(printer).size(), 26u);
    EXPECT_EQ(StoredNames(printer).back(), "A");
    EXPECT_FALSE(importAtLimit) << "Import and Add wait at 26 profiles";
  }
}


// REFERENCE_DIR comes from the build and has to be a string literal or something else std::string
// can be made from.
std::string Reference(const std::string& name) { return std::string(REFERENCE_DIR) + "/" + name; }

// The stored profile at that place of the list given another icon.
void SetIcon(const char16_t* printer, size_t place, int32_t icon) {
  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
  std::vector<uint8_t> data = PrinterValue(printer, "QvProfileData");
  // place counts from 0, so place 1 needs at least two whole records before its icon may be
  // written.
  ASSERT_GE(data.size(), (place + 1) * profilerecord::kSize);
  WriteField(data.data() + place * profilerecord::kSize, profilerecord::IconIndex, icon);
  // The whole list is read, one field changed and all of it written back, so the other records
  // stay as they were. The count value needs no change.
  ASSERT_TRUE(pd.SetPrinterDataValue("QvProfileData", REG_BINARY, data.data(), static_cast<uint32_t>(data.size())));
}

// The Profile dialog over the sheet and the add dialog over it, as the user sees them: on
// both printers in English, and in Hebrew, mirrored.
namespace bind = appbindings;
// Declared here because the pictures need bindings before the place where the function is defined.
void StoreBindings(const char16_t* printer, const std::vector<AppBinding>& bindings);

// Three dialogs are stacked over the profile dialog in turn. Each callback is registered before
// the click that opens its dialog, and each dialog is cancelled, so nothing a picture types is
// stored.
TEST_F(ProfileTab, Pictures) {
  const struct {
    const char16_t* printer;
    uint16_t language;
    const char* name;
  } rows[] = {{testmachine::kMono, 0x409, "mono"}, {testmachine::kColour, 0x409, "colour"},
              {testmachine::kColour, 0x40D, "colour-rtl"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    testmachine::Make(profiletest::ProfileMachine());
    TwoUpBothSides(row.printer);
    StoreProfile(row.printer, {{"Factory Default", 0}, {"Handouts", 1}}, [](DEVMODEW* dm) {
      ASSERT_TRUE(joboptions::Apply(dm, "pages-per-sheet", "4"));
    });
    // The second binding has no profile name and number 0, which makes it one of the factory
    // default.
    StoreBindings(row.printer, {{"Handouts", "", "Spreadsheet", "sheets.exe", 1, 1},
                                {"", "", "Browser", "browse.exe", 0, 0}});
    // Gives Handouts an icon other than the default 0, so the picture would show a list that
    // ignores the stored icon.
    SetIcon(row.printer, 1, 3);
    // Set after the data is stored and before the sheet opens, because the dialogs take their
    // texts and direction when they are created.
    platform::SetUserLangId(row.language);
    WithProfileDialog(row.printer, [&](sheetdriver::Driver& p) {
      p.Select(tab::kList, 1);
      // An empty result means that the window matches its reference; otherwise the text says what
      // differs.
      EXPECT_EQ(zotest::CompareWithReference(p.Window(), Reference(std::string("profile-") + row.name + ".png")), "");
      p.OnNextDialog([&](sheetdriver::Driver& a) {
        a.Type(addprofile::kComment, row.language == 0x40D ? u"ארבעה עמודים בגיליון" : u"Four pages on each sheet");
        EXPECT_EQ(zotest::CompareWithReference(a.Window(), Reference(std::string("profile-edit-") + row.name + ".png")), "");
        a.Cancel();
      });
      p.Click(tab::kEdit);
      p.OnNextDialog([&](sheetdriver::Driver& b) {
        EXPECT_EQ(zotest::CompareWithReference(b.Window(), Reference(std::string("profile-apps-") + row.name + ".png")), "");
        b.OnNextDialog([&](sheetdriver::Driver& e) {
          e.Type(bind::kAppName, u"Editor");
          e.Type(bind::kProgram, u"editor.exe");
          e.Select(bind::kProfile, 1);
          // The option is ticked for the picture, so the reference also covers its checked state.
          e.Click(bind::kOption);
          EXPECT_EQ(zotest::CompareWithReference(e.Window(), Reference(std::string("profile-app-") + row.name + ".png")), "");
          e.Cancel();
        });
        b.Click(bind::kEdit);
        b.Cancel();
      });
      p.Click(tab::kBindings);
      p.Cancel();
    });
    // Back to English before the next row stores its data.
    platform::SetUserLangId(0x409);
  }
}


// The module's EditProfileDialog export, as the Quick Print tab calls it with a list of its
// own: the add/edit dialog over the caller's window renames the profile in that list (the
// caller saves it); Cancel changes nothing.
TEST_F(ProfileTab, TheEditExportRenamesInTheCallersList) {
  StoreProfile(testmachine::kColour, {{"Factory Default", 0}, {"Handouts", 1}});
  // The module is loaded from the driver directory of the test machine and used through its
  // exports, as another module would use it.
  HMODULE module = LoadLibraryW(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VZPFQX64.dll");
  ASSERT_NE(module, nullptr);
  using GetClassFn = void* (*)(const char*, unsigned);
  using EditFn = int(HWND, CApiCtrlSetCollection*, CApiProfilLinkFromToReg*, const char*, char*, int);
  auto getClass = reinterpret_cast<GetClassFn>(GetProcAddress(module, "GetClass"));
  auto edit = reinterpret_cast<EditFn*>(GetProcAddress(module, "EditProfileDialog"));
  ASSERT_NE(getClass, nullptr);
  ASSERT_NE(edit, nullptr);
  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, testmachine::kColour, kEnvironmentX64, true, true, nullptr));
  // The objects are created inside the module and handed out, so the test works on them through
  // the interface classes only.
  auto* collection = static_cast<CApiCtrlSetCollection*>(getClass("CControlSetProfil", 14));
  auto* list = static_cast<CApiProfilLinkFromToReg*>(getClass("CProfilLinkFromToReg", 14));
  ASSERT_NE(collection, nullptr);
  ASSERT_NE(list, nullptr);
  collection->SetPrinterData(&pd);
  // Init ties the list to the printer data and the collection and has to come before Load, which
  // reads through them.
  list->Init(pd.GetDriverSettings(), pd.GetDevMode(), &pd, collection, 1252);
  ASSERT_TRUE(list->Load());
  // Cancel comes first, because it must leave Handouts in the list for the second round to rename.
  for (const bool ok : {false, true}) {
    int answer = -1;
    // Filled with "x" so that the empty text expected below proves that the call wrote to the
    // buffer.
    char replaced[32] = "x";
    // The first callback makes the call that shows the dialog and does not return until it closes;
    // the second acts as the user meanwhile.
    const sheetdriver::DialogOutcome outcome = sheetdriver::RunDialog(
        [&] { answer = edit(nullptr, collection, list, "Handouts", replaced, sizeof replaced); },
        [&](sheetdriver::Driver& a) {
          EXPECT_EQ(a.Text(addprofile::kName), u"Handouts");
          a.Type(addprofile::kName, u"Leaflets");
          if (ok)
            a.Ok();
          else
            a.Cancel();
        });
    EXPECT_TRUE(outcome.shown);
    EXPECT_EQ(outcome.failures, "");
    EXPECT_EQ(answer, ok ? 1 : 0);
    EXPECT_STREQ(replaced, "") << "nothing replaced";
    // Both names are checked, so a rename that added a second entry and kept the old one would
    // fail.
    EXPECT_EQ(list->Find("Leaflets") != nullptr, ok);
    EXPECT_EQ(list->Find("Handouts") != nullptr, !ok);
  }
  // Both objects came from the module, so they are deleted before it is unloaded; after that their
  // code would be gone.
  delete list;
  delete collection;
  FreeLibrary(module);
}


// One entry of the custom paper list, zero-filled so that the name ends by itself; the name must
// be shorter than its field.
std::vector<uint8_t> CustomPaper(const char* name, uint32_t width, uint32_t length) {
  std::vector<uint8_t> entry(custompaperlist::kEntrySize);
  std::memcpy(FieldBytes(entry.data(), custompaperlist::Name), name, std::strlen(name));
  WriteField(entry.data(), custompaperlist::Width, width);
  WriteField(entry.data(), custompaperlist::Length, length);
  return entry;
}

// A profile printing on a custom paper of its own: applying it joins that paper to the
// printer's list at its end (the printer's papers keep their places) and prints on it; a
// second apply finds it there and adds nothing.
TEST_F(ProfileTab, AppliedCustomPaperJoinsThePrintersListWithoutRenumbering) {
  const char16_t* printer = testmachine::kMono;
  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
  const std::vector<uint8_t> own = CustomPaper("Label", 1000, 2000);
  uint32_t one = 1;
  // One entry is 48 bytes, so the printer starts with the single paper Label.
  ASSERT_TRUE(pd.SetPrinterDataValue(custompaperlist::kDataValue, REG_BINARY, own.data(), 48));
  ASSERT_TRUE(pd.SetPrinterDataValue(custompaperlist::kCountValue, REG_DWORD, &one, 4));
  // The position after the model's papers is the first custom one: Label stands at papers, and the
  // card will stand at papers + 1.
  const int papers = pd.CountCapabilities(modelrec::kCatPaper);
  StoreProfile(printer, {{"Factory Default", 0}, {"Cards", 1}}, [](DEVMODEW* dm) {
    auto* s = reinterpret_cast<DriverSettingsFields*>(FindSettingsRecord(PrivatePartOfW(dm)));
    ASSERT_NE(s, nullptr);
    s->PrintSizeIndex = profiledevmode::kCustomPaperBase + 1;  // the profile's second custom paper
    // Separates the print size from the paper size, so that the index set above is what the
    // profile prints on.
    settingsmodel::SetPrintSizeFollowsPaper(s, false);
  });
  JWPROFQVP store;
  store.Init(nullptr, reinterpret_cast<const WCHAR*>(printer), INVALID_HANDLE_VALUE, nullptr);
  // The profile carries Label, equal to the printer's own, and Card behind it. Label must be
  // recognised and not added a second time.
  std::vector<uint8_t> carried = CustomPaper("Label", 1000, 2000);
  const std::vector<uint8_t> card = CustomPaper("Card", 2100, 2970);
  carried.insert(carried.end(), card.begin(), card.end());
  ASSERT_TRUE(store.WriteItem("Cards", -1, custompaperlist::kDataValue, carried.data(), 96, REG_BINARY));
  // Round 0 appends the card. Round 1 finds it there, so the list must be the same 96 bytes with a
  // count of 2 after both rounds.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(profileapply::ApplyProfile(store, &pd, "Cards", nullptr));
    const auto* s = reinterpret_cast<const DriverSettingsFields*>(pd.GetDriverSettings());
    EXPECT_EQ(s->PrintSizeIndex, papers + 1) << "the card, second in the printer's list";
    std::vector<uint8_t> expected = own;
    expected.insert(expected.end(), card.begin(), card.end());
    // The expected list is the printer's own entry followed by the card; an entry put in front
    // would shift the positions that other settings refer to.
    EXPECT_EQ(PrinterValue(printer, custompaperlist::kDataValue), expected);
    uint32_t count = 0, size = 4;
    pd.GetPrinterDataValue(custompaperlist::kCountValue, &count, &size);
    EXPECT_EQ(count, 2u);
  }
  EXPECT_FALSE(profileapply::ApplyProfile(store, &pd, "Nobody", nullptr)) << "an unknown profile applies nothing";
}


// Two profiles selected: Edit and Apply wait, Delete and Export stay. Deleting the profile
// last applied tells the sheet: "Qv_DeleteProfile" is 1 and the saved profile name is "Off".
TEST_F(ProfileTab, DeletingTheAppliedProfileTellsTheSheet) {
  const char16_t* printer = testmachine::kMono;
  StoreProfile(printer, {{"Factory Default", 0}, {"Handouts", 1}, {"Spare", 2}});
  {
    CPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
    const std::u16string applied = u"Handouts";
    // The length covers the terminator and counts bytes: "Handouts" is 9 units with it, so 18
    // bytes.
    ASSERT_TRUE(pd.SetPrinterDataValue(tab::kCurrentProfileAppValue, REG_SZ, applied.c_str(),
                                       static_cast<uint32_t>((applied.size() + 1) * 2)));
  }
  Answers answers;
  Buttons two{};
  WithProfileDialog(printer, [&](sheetdriver::Driver& p) {
    p.Select(tab::kList, 1);
    // A second row is added to the selection by setting its state directly in the list; row 1
    // stays selected beside it.
    LVITEMW item{};
    item.state = item.stateMask = LVIS_SELECTED;
    SendMessageW(p.Control(tab::kList), LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&item));
    two = ButtonsOf(p);
    // Back to one selected row, so that Delete removes Handouts, the applied profile, and not
    // Spare as well.
    p.Select(tab::kList, 1);
    answers.queue = {IDYES};
    p.Click(tab::kDelete);
    EXPECT_EQ(p.Items(tab::kList), (std::vector<std::u16string>{u"Factory Default", u"Spare"}));
    p.Cancel();
  });
  EXPECT_EQ(two, (Buttons{true, false, true, true, false, true}));
  EXPECT_EQ(PrinterValue(printer, tab::kDeletedProfileValue), (std::vector<uint8_t>{1, 0, 0, 0}));
  const std::vector<uint8_t> saved = PrinterValue(printer, tab::kSavedProfileValue);
  // The length is given because a string made from the literal alone would stop at its zero; the
  // stored value has four units, the terminator among them.
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(saved.data()), saved.size() / 2), std::u16string(u"Off\0", 4));
}


// ---- application profiles ---------------------------------------------------------------

void StoreBindings(const char16_t* printer, const std::vector<AppBinding>& bindings) {
  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
  // Writes the whole list and its count together; bindings stored before are replaced.
  ASSERT_TRUE(WriteAppBindings(&pd, bindings));
}

std::vector<AppBinding> StoredBindings(const char16_t* printer) {
  CPrinterData pd;
  if (!pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr)) return {};
  return ReadAppBindings(&pd);
}

// A binding without its profile comment, so expectations list just the values the dialog sets or
// shows.
struct BindingRow {
  std::string app, program, profile;
  int32_t number;
  uint32_t flags;
  bool operator==(const BindingRow&) const = default;
};
std::ostream& operator<<(std::ostream& out, const BindingRow& b) {
  return out << "{" << b.app << ", " << b.program << ", " << b.profile << ", #" << b.number << ", " << b.flags << "}";
}
std::vector<BindingRow> BindingRows(const std::vector<AppBinding>& bindings) {
  std::vector<BindingRow> rows;
  for (const auto& b : bindings) rows.push_back({b.appName, b.programFile, b.profileName, b.number, b.flags});
  return rows;
}

// The list dialog's rows as shown: application and profile.
std::vector<std::pair<std::u16string, std::u16string>> Shown(sheetdriver::Driver& d) {
  std::vector<std::pair<std::u16string, std::u16string>> rows;
  HWND view = d.Control(bind::kList);
  // Reads the texts from the list control itself, so the result is what the user sees, including
  // the order in which the rows were sorted.
  const auto count = SendMessageW(view, LVM_GETITEMCOUNT, 0, 0);
  for (int row = 0; row < count; ++row) {
    std::pair<std::u16string, std::u16string> texts;
    for (int column = 0; column < 2; ++column) {
      // Takes up to 63 characters and a terminator, and is zeroed for each cell, so an empty cell
      // does not repeat the text before it.
      char16_t buffer[64] = {};
      LVITEMW item{};
      item.iSubItem = column;
      item.pszText = reinterpret_cast<WCHAR*>(buffer);
      item.cchTextMax = 64;
      SendMessageW(view, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
      (column == 0 ? texts.first : texts.second) = buffer;
    }
    rows.push_back(texts);
  }
  return rows;
}

// The Applications button lists the printer's bindings sorted by application without regard
// to case (the factory default by its own name, a binding whose profile is gone by its stored
// name); Add and Edit take an application, its program file, a profile and the option; a
// program file names one binding (a new binding of the same file replaces the old one);
// Cancel stores nothing; OK stores the whole list in the order shown.
TEST_F(ProfileTab, ApplicationProfilesAreListedEditedAndStoredByOk) {
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    SCOPED_TRACE(printer == testmachine::kMono ? "mono" : "colour");
    testmachine::Make(profiletest::ProfileMachine());
    // The profiles need no settings here: a binding refers to a profile by its name and number.
    StoreProfile(printer, {{"Factory Default", 0}, {"Handouts", 1}, {"Drafts", 2}}, {}, false);
    // The number decides the profile. "Old name" with number 0 is shown as the factory default,
    // while number 7 is in no list, so that binding shows its stored name Gone.
    const std::vector<AppBinding> before = {{"Old name", "", "zeta", "zeta.exe", 0, 0},
                                            {"Handouts", "", "Alpha", "alpha.exe", 1, 1},
                                            {"Gone", "", "beta", "beta.exe", 7, 0}};
    StoreBindings(printer, before);
    bool bindingsEnabled = false, okEmpty = true, addAtStart = false, editAtStart = true;
    std::vector<std::pair<std::u16string, std::u16string>> shownAtStart, shownAtOk;
    std::vector<std::u16string> choices;
    std::u16string caption, editCaption;
    int editedChoice = -1, editedOption = -1;
    std::vector<BindingRow> afterCancel;
    std::u16string zetaComment;
    WithProfileDialog(printer, [&](sheetdriver::Driver& p) {
      bindingsEnabled = p.Enabled(tab::kBindings);
      // First round: a removal, then Cancel.
      p.OnNextDialog([&](sheetdriver::Driver& b) {
        b.Select(bind::kList, 0);
        b.Click(bind::kRemove);
        EXPECT_EQ(Shown(b).size(), 2u);
        b.Cancel();
      });
      p.Click(tab::kBindings);
      // Read between the two rounds, when the removal was cancelled and nothing else has been
      // stored.
      afterCancel = BindingRows(StoredBindings(printer));
      p.OnNextDialog([&](sheetdriver::Driver& b) {
        caption = b.Title();
        shownAtStart = Shown(b);
        addAtStart = b.Enabled(bind::kAdd);
        editAtStart = b.Enabled(bind::kEdit);
        b.OnNextDialog([&](sheetdriver::Driver& e) {
          editCaption = e.Title();
          // Nothing is typed yet, and OK has to wait for that.
          okEmpty = e.Enabled(IDOK);
          choices = e.Items(bind::kProfile);
          e.Type(bind::kAppName, u"Editor");
          e.Type(bind::kProgram, u"editor.exe");
          // Row 2 of the choices is Drafts, since they follow the order of the profile list. The
          // binding is stored with its number, 2.
          e.Select(bind::kProfile, 2);
          e.Click(bind::kOption);
          e.Ok();
        });
        b.Click(bind::kAdd);
        // alpha.exe already belongs to Alpha, so this binding takes that one's place: the list
        // still has four rows. Sorted without regard to case beta comes before Editor; by plain
        // character codes Editor would be first.
        b.OnNextDialog([&](sheetdriver::Driver& e) {
          e.Type(bind::kAppName, u"Writer");
          e.Type(bind::kProgram, u"alpha.exe");
          e.Select(bind::kProfile, 1);
          e.Ok();
        });
        b.Click(bind::kAdd);
        // Rows now: beta, Editor, Writer, zeta. Edit zeta: its values shown, Cancel keeps it.
        b.Select(bind::kList, 3);
        zetaComment = b.Text(bind::kComment);
        b.OnNextDialog([&](sheetdriver::Driver& e) {
          editedChoice = e.Selection(bind::kProfile);
          editedOption = e.Checked(bind::kOption);
          EXPECT_EQ(e.Text(bind::kProgram), u"zeta.exe");
          e.Cancel();
        });
        b.Click(bind::kEdit);
        // Row 0 is beta, the binding whose profile is gone; only the other three are left to be
        // stored.
        b.Select(bind::kList, 0);
        b.Click(bind::kRemove);
        shownAtOk = Shown(b);
        b.Ok();
      });
      p.Click(tab::kBindings);
      p.Cancel();
    });
    EXPECT_TRUE(bindingsEnabled);
    EXPECT_EQ(afterCancel, BindingRows(before)) << "Cancel stores nothing";
    EXPECT_EQ(caption, u"Application Profiles");
    EXPECT_EQ(editCaption, u"New Application Profile");
    EXPECT_EQ(shownAtStart, (std::vector<std::pair<std::u16string, std::u16string>>{
                                {u"Alpha", u"Handouts"}, {u"beta", u"Gone"}, {u"zeta", u"Factory Default"}}));
    EXPECT_TRUE(addAtStart);
    EXPECT_TRUE(editAtStart) << "the first row is selected";
    EXPECT_FALSE(okEmpty);
    // The factory default is offered under its own name and comes first, as in the stored list.
    EXPECT_EQ(choices, (std::vector<std::u16string>{u"Factory Default", u"Handouts", u"Drafts"}));
    EXPECT_EQ(editedChoice, 0) << "the factory default";
    EXPECT_EQ(zetaComment, u"The settings as the driver was installed");
    EXPECT_EQ(editedOption, 0);
    EXPECT_EQ(shownAtOk, (std::vector<std::pair<std::u16string, std::u16string>>{
                             {u"Editor", u"Drafts"}, {u"Writer", u"Handouts"}, {u"zeta", u"Factory Default"}}));
    // The zeta binding keeps its stored name "Old name", although the dialog showed it as the
    // factory default: showing a row does not rewrite it. Editor has flag 1 because its option was
    // ticked, Writer 0 because it was not.
    EXPECT_EQ(BindingRows(StoredBindings(printer)), (std::vector<BindingRow>{{"Editor", "editor.exe", "Drafts", 2, 1},
                                                                      {"Writer", "alpha.exe", "Handouts", 1, 0},
                                                                      {"zeta", "zeta.exe", "Old name", 0, 0}}));
  }
}

// A printer keeps at most 25 application profiles: with 25 Add is off (Edit still works);
// a user who may not write the printer's data gets no Applications button.
TEST_F(ProfileTab, ApplicationProfilesStopAt25AndNeedTheRightToWrite) {
  const char16_t* printer = testmachine::kMono;
  StoreProfile(printer, {{"Factory Default", 0}, {"Handouts", 1}}, {}, false);
  std::vector<AppBinding> full;
  // Numbered from 100 so that the names have equal length and sort in the order they were made.
  for (int n = 0; n < 25; ++n)
    full.push_back({"Handouts", "", "App " + std::to_string(100 + n), "app" + std::to_string(n) + ".exe", 1, 0});
  StoreBindings(printer, full);
  bool add = true, edit = false;
  WithProfileDialog(printer, [&](sheetdriver::Driver& p) {
    p.OnNextDialog([&](sheetdriver::Driver& b) {
      add = b.Enabled(bind::kAdd);
      edit = b.Enabled(bind::kEdit);
      EXPECT_EQ(Shown(b).size(), 25u);
      b.Ok();
    });
    p.Click(tab::kBindings);
    p.Cancel();
  });
  EXPECT_FALSE(add);
  EXPECT_TRUE(edit);
  // OK without a change writes the full list again, and 25 entries are still accepted.
  EXPECT_EQ(StoredBindings(printer).size(), 25u);

  // The current user holds for the whole process, so the old one is kept and put back before the
  // checks.
  const std::u16string owner = platform::CurrentUser();
  const bool ownerIsAdministrator = platform::CurrentUserIsAdministrator();
  platform::SetCurrentUser(u"clerk", false);
  bool enabled = true;
  WithProfileDialog(printer, [&](sheetdriver::Driver& p) {
    enabled = p.Enabled(tab::kBindings);
    p.Cancel();
  });
  platform::SetCurrentUser(owner, ownerIsAdministrator);
  EXPECT_FALSE(enabled);
}


// An export file is of another model when its driver version differs, or its model name:
// the driver's name, on the universal driver the model its printer names (any model when it
// names none, the version still compared).
TEST_F(ProfileTab, AFileIsOfAnotherModelByVersionAndByTheNameThePrinterGoesBy) {
  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, testmachine::kMono, kEnvironmentX64, true, true, nullptr));
  // The expected version is the installed driver's own, so the rows can say the same version or
  // one higher without a fixed number.
  const uint32_t version = pd.GetDevMode()->dmDriverVersion;
  const std::u16string wide(reinterpret_cast<const char16_t*>(pd.GetDriverName()));
  const std::string driver(wide.begin(), wide.end());
  // The rows share one printer and run in order. A value once written stays, so the rows without a
  // name have to come first.
  const struct {
    bool universal;
    const char16_t* named;  // the printer value "UniversalModelName"; null: none
    std::string model;
    uint32_t version;
    bool other;
  } rows[] = {
      // No "UniversalModelName" value yet.
      {false, nullptr, driver, version, false},
      {false, nullptr, driver + "x", version, true},
      {false, nullptr, driver, version + 1, true},
      {true, nullptr, "Any Model", version, false},
      {true, nullptr, "Any Model", version + 1, true},
      // The value written before the row.
      {false, u"Office Model", "Office Model", version, true},
      {true, u"Office Model", "Office Model", version, false},
      {true, u"Office Model", driver, version, true},
      {true, u"", "Any Model", version, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.universal << " " << (r.named ? std::string(r.named, r.named + std::char_traits<char16_t>::length(r.named)) : "-")
                                    << " " << r.model << " " << r.version - version);
    // The flag is set on this open printer data, so both kinds of driver are tested on one sample
    // printer.
    pd.SetUniversalFlag(r.universal);
    // A null name writes nothing and leaves the value as the row before had it; an empty name is
    // written and counts as naming no model.
    if (r.named)
      ASSERT_TRUE(pd.SetPrinterDataValue(tab::kUniversalModelValue, REG_SZ, r.named,
                                         static_cast<uint32_t>((std::char_traits<char16_t>::length(r.named) + 1) * 2)));
    // A printer named Office Model takes a file of that model under the universal driver only;
    // otherwise the driver's own name is what counts.
    EXPECT_EQ(tab::IsOtherModel(&pd, r.model, r.version, 1252), r.other);
  }
}

// Under the administrator's security lock a profile of 1200 dpi applied in the dialog gives
// the current settings the 600 dpi ID tracking requires at once (the sheet's basic feature
// set forces them): a profile saved right after holds 600 dpi, and the job prints at 600.
TEST_F(ProfileTab, AProfileAppliedUnderTheSecurityLockPrintsAt600Dpi) {
  const char16_t* printer = testmachine::kMono;
  // Sets 1200 dpi in the public part and in the private settings alike, so the two do not
  // contradict each other. Used for the printer and for the profile.
  auto fine = [](DEVMODEW* dm, DriverSettingsFields* s) {
    dm->dmPrintQuality = dm->dmYResolution = 1200;
    s->ResolutionX = 1200;
    s->ResolutionCode = 0;
  };
  storedsettings::Store(printer, [&](DEVMODEW* dm, DriverSettingsFields* s, SetupData* setup) {
    WriteField(setup, SetupField::PdlId, PdlLanguage::PclXl);
    fine(dm, s);
    // The lock is set together with 1200 dpi settings, so the printer starts in a state that the
    // lock itself would not allow.
    WriteField(setup, SetupUiFlag::LockSecurityEnable.field,
               ReadField(setup, SetupUiFlag::LockSecurityEnable.field) | SetupUiFlag::LockSecurityEnable.mask);
  });
  StoreProfile(printer, {{"Factory Default", 0}, {"Fine print", 1}}, [&](DEVMODEW* dm) {
    fine(dm, reinterpret_cast<DriverSettingsFields*>(FindSettingsRecord(PrivatePartOfW(dm))));
  });
  std::vector<uint8_t> saved;
  WithProfileDialog(
      printer,
      [&](sheetdriver::Driver& p) {
        p.Select(tab::kList, 1);
        p.Click(tab::kApply);
        // Saves the settings in force right after the apply as a new profile, which makes them
        // readable while the dialog is still open.
        p.OnNextDialog(NewProfile(u"Saved", u""));
        p.Click(tab::kAdd);
        // Fine print has number 1, so Saved gets the next free one, 2, and its DEVMODE is stored
        // under QVP_0002.
        saved = PrinterValue(printer, "QVP_0002_Default DevMode");
        // Fine print is selected again so that OK applies it a second time; the job printed below
        // comes from that apply.
        p.Select(tab::kList, 1);
        p.Ok();
      },
      true);
  // An empty or short value must stop the test here, before its bytes are read as a DEVMODE.
  ASSERT_GE(saved.size(), sizeof(DEVMODEW));
  EXPECT_EQ(Public(saved)->dmPrintQuality, 600) << "the settings after the apply";
  printhost::PrintOptions options;
  options.printer = printer;
  ASSERT_EQ(printhost::PrintDocument(
                [](const GDIINFO& gi, ULONG) {
                  printhost::Document document;
                  document.name = u"Tracked";
                  printhost::Page page;
                  printhost::FillRectangle bar;
                  bar.rect = {100, 100, 300, LONG(gi.ulLogPixelsY)};
                  bar.fill = printhost::Fill::Solid(RGB(0, 0, 0));
                  page.commands.push_back(bar);
                  document.pages.push_back(page);
                  return document;
                },
                options)
                .pages,
            1u);
  const std::string job = TabReadHost(machine_ + "/root/out/M420DN.prn");
  const size_t start = job.find("\x1b%-12345X"), enter = job.find("@PJL ENTER LANGUAGE");
  ASSERT_NE(start, std::string::npos);
  ASSERT_NE(enter, std::string::npos);
  // Takes the job's text from the escape sequence up to the end of the line that enters the page
  // language; the binary data behind it is no PJL.
  const std::string pjl = job.substr(start, job.find('\n', enter) + 1 - start);
  EXPECT_EQ(pdltest::CheckPjlLines(pjl), "") << pjl;
  // The line must be there exactly, line end included, so RESOLUTION=6000 or a line cut short
  // would not match.
  EXPECT_NE(pjl.find("@PJL SET RESOLUTION=600\r\n"), std::string::npos) << pjl;
}

// The job-tab lock keeps the job settings as they were (the job name, job storage with its
// mode's low 16 bits, tandem print) whatever the profile holds; without it they come from the
// profile, as the rest (duplex) does either way.
TEST_F(ProfileTab, ApplyKeepsTheLockedJobSettings) {
  const char16_t* printer = testmachine::kMono;
  using namespace SettingsBit;
  // The open round shows that the profile really brings other job settings; without it the locked
  // round could pass because nothing was applied.
  for (const bool lock : {false, true}) {
    SCOPED_TRACE(lock ? "locked" : "open");
    testmachine::Make(profiletest::ProfileMachine());
    storedsettings::Store(printer, [&](DEVMODEW*, DriverSettingsFields* s, SetupData* setup) {
      const uint32_t locks = ReadField(setup, SetupUiFlag::LockJobTab.field);
      // Sets the bit or clears it explicitly, so the open round does not depend on how the machine
      // was made.
      WriteField(setup, SetupUiFlag::LockJobTab.field,
                 lock ? locks | SetupUiFlag::LockJobTab.mask : locks & ~SetupUiFlag::LockJobTab.mask);
      // The mode is 5 in the low 16 bits, with two more bits set above them; only the low part may
      // come back under the lock.
      s->JobStorage = JobStorageOn.mask | 0x30005;
      s->JobNameFlags |= CustomJobName.mask;
      std::strcpy(s->JobNameText, "Kept name");
      s->JobStorageOptions |= TandemPrint.mask;
    });
    StoreProfile(printer, {{"Factory Default", 0}, {"Plain", 1}}, [](DEVMODEW* dm) {
      auto* s = reinterpret_cast<DriverSettingsFields*>(FindSettingsRecord(PrivatePartOfW(dm)));
      ASSERT_NE(s, nullptr);
      // The profile holds the opposite of the printer's job settings: no storage, no name, no
      // tandem print.
      s->JobStorage = 0;
      s->JobNameFlags &= ~CustomJobName.mask;
      std::memset(s->JobNameText, 0, sizeof s->JobNameText);
      s->JobStorageOptions &= ~TandemPrint.mask;
      ASSERT_TRUE(joboptions::Apply(dm, "duplex", "short-edge"));
    });
    CPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
    JWPROFQVP store;
    store.Init(nullptr, reinterpret_cast<const WCHAR*>(printer), INVALID_HANDLE_VALUE, nullptr);
    profileapply::LockedSettings locked;
    // Taken before the apply, which overwrites the settings, and put back after it; the other
    // order would save the profile's values.
    locked.Take(&pd);
    ASSERT_TRUE(profileapply::ApplyProfile(store, &pd, "Plain", nullptr));
    locked.Restore(&pd);
    const auto* s = reinterpret_cast<const DriverSettingsFields*>(pd.GetDriverSettings());
    // 0x30005 comes back as 0x5 with the storage bit on. Without the lock the profile's 0 is in
    // force.
    EXPECT_EQ(s->JobStorage, lock ? JobStorageOn.mask | 0x5u : 0u) << "bits 16-19 of the mode are cleared";
    EXPECT_EQ((s->JobNameFlags & CustomJobName.mask) != 0, lock);
    EXPECT_STREQ(s->JobNameText, lock ? "Kept name" : "");
    EXPECT_EQ((s->JobStorageOptions & TandemPrint.mask) != 0, lock);
    EXPECT_EQ(joboptions::DuplexName(*s), "short-edge");
  }
}

// The security watermark's selection stays through an apply while the security lock holds,
// or the job tab's lock with job storage's mode 10. (The test machine has no security plug-in,
// so its record does not survive a load: the rule is seen on its own.)
TEST(ProfileApplyLocks, TheSecuritySelectionIsKeptUnderItsLocks) {
  using namespace SetupUiFlag;
  // With the job tab lock the mode counts by its low 16 bits: 0x3000A is 10 in them and keeps the
  // selection, 5 does not. The security lock keeps it whatever the mode is.
  const struct {
    const char* name;
    uint32_t locks, jobMode;
    bool kept;
  } rows[] = {{"no lock", 0, 10, false},
              {"security lock", LockSecurityEnable.mask, 0, true},
              {"job lock, mode 10", LockJobTab.mask, 10, true},
              {"job lock, mode 10 in the high bits too", LockJobTab.mask, 0x3000A, true},
              {"job lock, another mode", LockJobTab.mask, 5, false},
              {"other locks", LockDuplex.mask | LockPagesPerSheet.mask, 10, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    // Starts with all fields zero, so the job storage mode is the only setting a row differs in.
    DriverSettingsFields s{};
    s.JobStorage = r.jobMode;
    EXPECT_EQ(profileapply::SecurityKept(r.locks, &s), r.kept);
  }
  // Without settings there is no mode to compare, so the job tab lock alone does not keep the
  // selection.
  EXPECT_FALSE(profileapply::SecurityKept(LockJobTab.mask, nullptr));
}

// Applying a profile measures the watermark text it prints on this printer's list: a
// predefined entry by its position, another by its name; a watermark that is off, or an entry
// the list lacks, measures 0 whatever the profile stored.
TEST_F(ProfileTab, AnAppliedProfileMeasuresItsWatermarkTextOnThisPrinter) {
  const char16_t* printer = testmachine::kMono;
  // index is the entry's position in the list. Index 7 comes with the name Nobody, which the
  // printer's list does not have, so nothing can be measured.
  const struct {
    const char* name;
    int32_t on, index;
    const char16_t* entry;
    bool measured;
  } rows[] = {{"off", 0, 0, u"", false},
              {"predefined", 1, 0, u"", true},
              {"predefined, another", 1, 1, u"", true},
              {"by a name not listed", 1, 7, u"Nobody", false}};
  std::vector<std::pair<int32_t, int32_t>> extents;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    StoreProfile(printer, {{"Factory Default", 0}, {"Marked", 1}}, [&](DEVMODEW* dm) {
      DevmodePrivateRecord* wm = FindPrivateRecord(PrivatePartOfW(dm), watermarkblock::kId, 0).record;
      ASSERT_NE(wm, nullptr);
      WriteField(wm, watermarkblock::Enabled, r.on);
      WriteField(wm, watermarkblock::EntryIndex, r.index);
      // The field is cleared before the name is copied, so a shorter or empty name does not leave
      // the end of an older one behind.
      std::memset(FieldBytes(wm, watermarkblock::Name), 0, 80);
      std::memcpy(FieldBytes(wm, watermarkblock::Name), r.entry, std::char_traits<char16_t>::length(r.entry) * 2);
      auto* s = reinterpret_cast<DriverSettingsFields*>(FindSettingsRecord(PrivatePartOfW(dm)));
      // Any 77 left after the apply would mean that the stored measure was taken over and not
      // measured anew.
      s->WatermarkExtentX = s->WatermarkExtentY = 77;  // as another printer measured it
    });
    CPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
    JWPROFQVP store;
    store.Init(nullptr, reinterpret_cast<const WCHAR*>(printer), INVALID_HANDLE_VALUE, nullptr);
    ASSERT_TRUE(profileapply::ApplyProfile(store, &pd, "Marked", nullptr));
    const auto* s = reinterpret_cast<const DriverSettingsFields*>(pd.GetDriverSettings());
    // Rows without a text to measure must end at 0, not at the stored 77: an old extent would
    // describe a text that is not printed.
    if (r.measured) {
      EXPECT_GT(s->WatermarkExtentX, 0);
      EXPECT_GT(s->WatermarkExtentY, 0);
      EXPECT_NE(s->WatermarkExtentX, 77);
      // Only the two predefined rows get here; their widths are compared after the loop.
      extents.push_back({s->WatermarkExtentX, s->WatermarkExtentY});
    } else {
      EXPECT_EQ(s->WatermarkExtentX, 0);
      EXPECT_EQ(s->WatermarkExtentY, 0);
    }
  }
  ASSERT_EQ(extents.size(), 2u);
  // Different widths show that the position was used; measuring the first entry both times would
  // give equal ones.
  EXPECT_NE(extents[0].first, extents[1].first) << "each entry's own text";
  EXPECT_TRUE(PrinterValue(printer, "JwWMarkData").empty()) << "the printer's list is only read";
}

// A sheet owner whose control sets answer the default of one record kind.
class OneDefaultOwner : public SheetOwnerDouble {
 public:
  std::vector<uint8_t> record;
  uint16_t id = 0;
  // Answers only for the one record kind and only when extra is 1; otherwise -1 stands for not
  // found. With a null value it returns the size alone, so a caller can ask for the size first and
  // must then bring that much room, as the bytes are copied unchecked.
  int FindItemIndex(int code, intptr_t* value, int extra) override {
    if (extra != 1 || code != id) return -1;
    if (value) std::memcpy(value, record.data(), record.size());
    return static_cast<int>(record.size());
  }
};

// The factory default stored in an older form (without the watermark record): applying it
// takes the sheet's default for the record and keeps the factory default in this driver's
// form; another profile of the same form is applied alike and stays as it was stored.
TEST_F(ProfileTab, TheFactoryDefaultIsKeptInThisDriversFormOnceApplied) {
  const char16_t* printer = testmachine::kMono;
  StoreProfile(printer, {{"Factory Default", 0}, {"Other", 1}}, {}, false);
  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
  const DEVMODEW* now = pd.GetDevMode();
  // A copy of the current form, whose size the kept factory default must have at the end.
  const std::vector<uint8_t> current(reinterpret_cast<const uint8_t*>(now),
                                     reinterpret_cast<const uint8_t*>(now) + now->dmSize + now->dmDriverExtra);
  std::vector<uint8_t> stored = current;
  PrivatePart part = PrivatePartOfW(reinterpret_cast<DEVMODEW*>(stored.data()));
  DevmodePrivateRecord* drop = FindPrivateRecord(part, watermarkblock::kId, 0).record;
  ASSERT_NE(drop, nullptr);
  OneDefaultOwner owner;
  owner.id = watermarkblock::kId;
  // The record is copied before it is cut out below, so that the owner can hand it back as the
  // sheet's default.
  owner.record.assign(reinterpret_cast<uint8_t*>(drop), reinterpret_cast<uint8_t*>(drop) + drop->dwLength);
  // Marks the owner's record: a 1 found after the apply shows that it came from the sheet.
  WriteField(owner.record.data(), watermarkblock::Enabled, 1);
  // Offset and length are noted first, because drop points into the bytes that the next step
  // moves.
  const uint32_t at = static_cast<uint32_t>(reinterpret_cast<uint8_t*>(drop) - part.base), len = drop->dwLength;
  // Closes the gap and clears the end, so the size stays the same. In a private part of 100 bytes,
  // a record of 20 at offset 40 is cut by moving the 40 bytes from 60 down to 40 and clearing 80
  // to 99.
  std::memmove(part.base + at, part.base + at + len, part.size - at - len);
  std::memset(part.base + part.size - len, 0, len);
  JWPROFQVP store;
  store.Init(nullptr, reinterpret_cast<const WCHAR*>(printer), INVALID_HANDLE_VALUE, nullptr);
  // Both profiles get the same older bytes, so a difference after the apply can only come from
  // which profile it was.
  for (const auto& [name, number] : {std::pair{"Factory Default", 0}, {"Other", 1}})
    ASSERT_TRUE(store.WriteItem(name, number, profileitems::kDefaultDevMode, stored.data(),
                                static_cast<uint32_t>(stored.size()), REG_BINARY));
  // Both applies run on the same printer data; the stored items are compared after both are done.
  for (const char* name : {"Other", "Factory Default"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(profileapply::ApplyProfile(store, &pd, name, &owner));
    const DevmodePrivateRecord* wm = pd.FindDevModeRecord(watermarkblock::kId, 0);
    ASSERT_NE(wm, nullptr);
    EXPECT_EQ(ReadField(wm, watermarkblock::Enabled), 1) << "the sheet's default";
  }
  // The stored bytes of the other profile are compared whole: applying it may convert the copy in
  // use but must not write it back.
  EXPECT_EQ(store.ReadWholeItem("Other", 1, profileitems::kDefaultDevMode), stored) << "another profile stays";
  std::vector<uint8_t> kept = store.ReadWholeItem("Factory Default", 0, profileitems::kDefaultDevMode);
  ASSERT_EQ(kept.size(), current.size());
  const DevmodePrivateRecord* wm =
      FindPrivateRecord(PrivatePartOfW(reinterpret_cast<DEVMODEW*>(kept.data())), watermarkblock::kId, 0).record;
  ASSERT_NE(wm, nullptr) << "the factory default in this driver's form";
  EXPECT_EQ(ReadField(wm, watermarkblock::Enabled), 1);
}

// ---- the list's rows, help, the list in use, dragging and the page ---------------------

// The centre of a row's text, or a point below the last row, in the dialog's coordinates.
POINT RowPoint(sheetdriver::Driver& p, int row) {
  HWND list = p.Control(tab::kList);
  RECT r{};
  // The message reads which part of the row is wanted from the rectangle's left member, so it has
  // to be set before the call.
  r.left = LVIR_BOUNDS;
  SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
  // 50 pixels in lies to the right of the icon, on the name, at half the row's height.
  POINT at{r.left + 50, (r.top + r.bottom) / 2};
  // The list reports its own client coordinates, while the drag works in those of the dialog.
  MapWindowPoints(list, p.Window(), &at, 1);
  return at;
}
POINT BelowLastRow(sheetdriver::Driver& p) {
  HWND list = p.Control(tab::kList);
  RECT client{};
  GetClientRect(list, &client);
  // A point 4 pixels above the list's lower edge. It is below the last row only while the rows do
  // not fill the list, so tests use it with short lists.
  POINT at{40, client.bottom - 4};
  MapWindowPoints(list, p.Window(), &at, 1);
  return at;
}

// A window's picture as the user sees it, read by pixel in the window's client coordinates.
class Shot {
 public:
  // The picture includes the window's frame. The constructor works out how far the client area
  // lies inside it, and At adds that distance, so callers can use the coordinates that the
  // controls report.
  explicit Shot(HWND window) : picture_(platform::RenderWindow(window)), dc_(CreateCompatibleDC(nullptr)) {
    old_ = SelectObject(dc_, picture_);
    RECT frame{};
    GetWindowRect(window, &frame);
    POINT client{0, 0};
    ClientToScreen(window, &client);
    origin_ = {client.x - frame.left, client.y - frame.top};
  }
  ~Shot() {
    // The bitmap must be taken out of the device context before either is deleted; Windows does
    // not delete a bitmap that is still selected.
    SelectObject(dc_, old_);
    DeleteDC(dc_);
    DeleteObject(picture_);
  }
  COLORREF At(int x, int y) const { return GetPixel(dc_, origin_.x + x, origin_.y + y); }

 private:
  HBITMAP picture_;
  HDC dc_;
  HGDIOBJ old_ = nullptr;
  POINT origin_{};
};

// Each row is as high as the icons and shows the icon its profile was given: the rows of two
// profiles with other icons differ where the icon is drawn and not where the name starts.
// The printer's picture stands in its frame, its background left out.
TEST_F(ProfileTab, RowsShowTheirProfilesIconAndThePrinterItsPicture) {
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    SCOPED_TRACE(printer == testmachine::kMono ? "mono" : "colour");
    testmachine::Make(profiletest::ProfileMachine());
    // The names share their first four letters, so the strip where the text starts must look the
    // same in both rows.
    StoreProfile(printer, {{"Factory Default", 0}, {"Same", 1}, {"Same2", 2}}, {}, false);
    // Only the row at place 2 gets icon 5; the one at place 1 keeps icon 0.
    SetIcon(printer, 2, 5);
    int height = 0;
    int iconPixels = 0, textPixels = 0;
    COLORREF centre = 0, corner = 0;
    WithProfileDialog(printer, [&](sheetdriver::Driver& p) {
      HWND list = p.Control(tab::kList);
      RECT one{}, two{};
      // LVIR_BOUNDS in left asks for the whole row; the message then overwrites it with the
      // result.
      one.left = two.left = LVIR_BOUNDS;
      SendMessageW(list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&one));
      SendMessageW(list, LVM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&two));
      height = one.bottom - one.top;
      p.Select(tab::kList, 0);  // neither row selected: both on the window's colour
      {
        Shot shot(list);
        // Compares the two rows at equal offsets from their corners: columns 2 to 29 cover the
        // icon and must differ, columns 38 to 59 the start of the name and must not.
        for (int y = 3; y < height - 1; ++y) {
          for (int x = 2; x < 30; ++x) iconPixels += shot.At(one.left + x, one.top + y) != shot.At(two.left + x, two.top + y);
          for (int x = 38; x < 60; ++x) textPixels += shot.At(one.left + x, one.top + y) != shot.At(two.left + x, two.top + y);
        }
      }
      RECT frame{};
      GetWindowRect(p.Control(tab::kPicture), &frame);
      // The frame comes in screen coordinates; mapping two points turns both of its corners into
      // the dialog's.
      MapWindowPoints(nullptr, p.Window(), reinterpret_cast<POINT*>(&frame), 2);
      Shot shot(p.Window());
      centre = shot.At((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2);
      // Two pixels inside the corner, where the picture's background would show if it were drawn.
      corner = shot.At(frame.left + 2, frame.top + 2);
      p.Cancel();
    });
    EXPECT_EQ(height, 28) << "the icons' height";
    EXPECT_GT(iconPixels, 20) << "another icon";
    EXPECT_EQ(textPixels, 0) << "the same start of the name";
    EXPECT_NE(centre, GetSysColor(COLOR_BTNFACE)) << "the printer's picture";
    EXPECT_EQ(corner, GetSysColor(COLOR_BTNFACE)) << "its background left out";
  }
}

// Rows of a list the user may not change (a sheet opened without the right to change the
// settings) are drawn read-only: grey text on the inactive border's colour; else black text
// on the window's colour.
TEST_F(ProfileTab, RowsOfAListTheUserMayNotChangeAreDrawnReadOnly) {
  StoreProfile(testmachine::kMono, {{"Factory Default", 0}, {"Handouts", 1}}, {}, false);
  const struct {
    const char* what;
    DWORD mode;
    // notText is the other case's text colour. It must not occur at all, so a row drawn in the
    // wrong state fails even if some pixels match.
    COLORREF background, text, notText;
  } cases[] = {
      {"a sheet that may change the settings", 0, GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOWTEXT),
       GetSysColor(COLOR_GRAYTEXT)},
      {"a sheet without the right to", DM_NOPERMISSION, GetSysColor(COLOR_INACTIVEBORDER),
       GetSysColor(COLOR_GRAYTEXT), GetSysColor(COLOR_WINDOWTEXT)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sheetdriver::SheetRequest request = Preferences(testmachine::kMono);
    // Adds to the mode the request already has; the first case adds 0 and opens an ordinary sheet.
    request.mode |= c.mode;
    COLORREF background = 0;
    int text = 0, notText = 0;
    sheetdriver::OpenSheet(request, [&](sheetdriver::Driver& d) {
      d.OnNextDialog([&](sheetdriver::Driver& p) {
        p.Select(tab::kList, 0);  // the row below is not selected
        HWND list = p.Control(tab::kList);
        RECT row{};
        row.left = LVIR_BOUNDS;
        SendMessageW(list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row));
        Shot shot(list);
        // Sampled near the right end of the row, where the short name does not reach.
        background = shot.At(row.right - 4, (row.top + row.bottom) / 2);
        // Counts pixels of exactly the text colour in a strip 60 wide where the name starts.
        // Blended edges of the letters match neither colour, so a small minimum is asked for and
        // not a fixed number.
        for (int y = row.top + 2; y < row.bottom - 2; ++y)
          for (int x = row.left + tab::kRowTextLeft; x < row.left + tab::kRowTextLeft + 60; ++x) {
            text += shot.At(x, y) == c.text;
            notText += shot.At(x, y) == c.notText;
          }
        if (c.mode == DM_NOPERMISSION)
          EXPECT_EQ(zotest::CompareWithReference(p.Window(), Reference("profile-readonly-mono.png")), "");
        p.Cancel();
      });
      EXPECT_TRUE(d.Click(kProfileButton));
      d.Cancel();
    });
    EXPECT_EQ(background, c.background);
    EXPECT_GT(text, 10);
    EXPECT_EQ(notText, 0);
  }
}

// F1 on a control and the caption's help button then a click on it ask the resource module
// for the control's help (context 4287), a right click for its small help; F1 while the
// import's file dialog is open asks nothing.
TEST_F(ProfileTab, HelpGoesToTheResourceModuleExceptUnderAFileDialog) {
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    SCOPED_TRACE(printer == testmachine::kMono ? "mono" : "colour");
    // Guards calls, since the lines may be written from another thread than the one that reads
    // them.
    std::mutex lock;
    std::vector<std::string> calls;
    platform::SetDebugOutputSink([&](const std::string& line) {
      std::lock_guard<std::mutex> g(lock);
      // Keeps only the resource module's calls that carry context 4287. The first 10 characters,
      // the module's name with colon and space, are dropped to match the expected texts.
      if (line.rfind("VZRcQX64: Call", 0) == 0 && line.find(" 4287 ") != std::string::npos) calls.push_back(line.substr(10));
    });
    HWND add = nullptr, apply = nullptr;
    std::vector<std::string> underFileDialog;
    WithProfileDialog(printer, [&](sheetdriver::Driver& p) {
      add = p.Control(tab::kAdd);
      apply = p.Control(tab::kApply);
      // F1 goes to the control with the focus, so the first call must name the Add button.
      SetFocus(add);
      p.Press(sheetdriver::Key::F1);
      p.ContextHelp(tab::kApply);
      p.RightClick(tab::kAdd);
      {
        std::lock_guard<std::mutex> g(lock);
        // A copy of the calls so far, made before the file dialog opens, so the ones that might
        // follow can be told apart.
        underFileDialog = calls;
      }
      // Runs in place of the file dialog, so F1 is pressed while the import still waits for its
      // answer. The empty path then ends the import as a cancelled dialog does.
      platform::SetFileDialogResponder([&](const platform::FileDialogRequest&) {
        SetFocus(p.Control(tab::kList));
        p.Press(sheetdriver::Key::F1);
        return std::u16string();
      });
      p.Click(tab::kImport);
      platform::SetFileDialogResponder({});
      p.Cancel();
    });
    // Removed before the vector and the lock that it refers to go out of scope.
    platform::SetDebugOutputSink(nullptr);
    char addHex[32], applyHex[32];
    // Formatted with %p so that the window handles read the same as in the logged lines.
    std::snprintf(addHex, sizeof addHex, "%p", static_cast<void*>(add));
    std::snprintf(applyHex, sizeof applyHex, "%p", static_cast<void*>(apply));
    const std::vector<std::string> expected = {
        std::string("CallBigHelp item ") + addHex + " context 4287 control 106 with collection",
        std::string("CallBigHelp item ") + applyHex + " context 4287 control 110 with collection",
        std::string("CallSmallHelp window ") + addHex + " help 4287 with collection"};
    EXPECT_EQ(underFileDialog, expected);
    // Equal to the same three calls as before the import, so the F1 inside the file dialog has
    // added none.
    EXPECT_EQ(calls, expected) << "nothing while the file dialog was open";
  }
}

// Like PrinterValue, but for the values of the current user: the result depends on who is set as
// the user when it is called.
std::vector<uint8_t> UserValue(const char16_t* printer, const char* name) {
  CPrinterData pd;
  if (!pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr)) return {};
  uint32_t size = 0;
  pd.GetUserValue(name, nullptr, &size);
  std::vector<uint8_t> data(size);
  if (size && !pd.GetUserValue(name, data.data(), &size)) return {};
  data.resize(size);
  return data;
}

// A user who may not write the printer's data chooses between the printer's shared list and
// a list of their own: the choice shows in the label and its buttons, is kept for the next
// opening, and a profile added to the own list keeps its settings with it in the user's store
// while the printer's list stays as it was. Anyone else sees no choice.
TEST_F(ProfileTab, AUserWithoutTheRightToWriteChoosesTheSharedListOrTheirOwn) {
  // What one opening of the dialog shows, taken at once so that the states of several openings can
  // be compared.
  struct Opening {
    bool shown;
    int sharedChecked;
    std::u16string label;
    std::vector<std::u16string> items;
    Buttons buttons;
    bool operator==(const Opening&) const = default;
  };
  // The openings are compared as text, so a failure shows in words what differs. Each character is
  // narrowed, which is enough for the English texts used here.
  auto print = [](const Opening& o) {
    auto Utf8 = [](const std::u16string& text) { return std::string(text.begin(), text.end()); };
    std::ostringstream out;
    out << "shown " << o.shown << " shared " << o.sharedChecked << " label " << Utf8(o.label) << " items";
    for (const auto& item : o.items) out << " " << Utf8(item);
    out << " " << o.buttons;
    return out.str();
  };
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    SCOPED_TRACE(printer == testmachine::kMono ? "mono" : "colour");
    testmachine::Make(profiletest::ProfileMachine());
    StoreProfile(printer, {{"Factory Default", 0}, {"Handouts", 1}});
    auto look = [](sheetdriver::Driver& p) {
      // The choice counts as shown only when both of its buttons are visible.
      return Opening{p.Visible(tab::kSharedList) && p.Visible(tab::kOwnList), p.Checked(tab::kSharedList),
                     p.Text(tab::kListLabel), p.Items(tab::kList), ButtonsOf(p)};
    };
    // Kept for the end of the test: the user's own first profile also gets number 1, so its value
    // has the same name as this one, only in the other store.
    const std::vector<uint8_t> printersItem = PrinterValue(printer, "QVP_0001_Default DevMode");
    ASSERT_FALSE(printersItem.empty());
    Opening owner{}, first{}, own{}, added{}, again{}, back{};
    WithProfileDialog(printer, [&](sheetdriver::Driver& p) {
      owner = look(p);
      p.Cancel();
    });
    // The user is set for the whole process and is put back after the two openings as clerk.
    const std::u16string user = platform::CurrentUser();
    const bool administrator = platform::CurrentUserIsAdministrator();
    platform::SetCurrentUser(u"clerk", false);
    WithProfileDialog(printer, [&](sheetdriver::Driver& p) {
      first = look(p);
      // Switches to the own list, which starts with the factory default alone: the printer's
      // Handouts is not copied into it.
      p.Click(tab::kOwnList);
      own = look(p);
      EXPECT_EQ(zotest::CompareWithReference(
                    p.Window(), Reference(std::string("profile-own-") + (printer == testmachine::kMono ? "mono" : "colour") +
                                          ".png")),
                "");
      p.OnNextDialog(NewProfile(u"Mine", u"My own", 1, 2));
      p.Click(tab::kAdd);
      added = look(p);
      p.Cancel();
    });
    // Read while clerk is still the current user, because the values belong to that user.
    const std::vector<uint8_t> choice = UserValue(printer, "QvClientProfile");
    const std::vector<uint8_t> ownDevMode = UserValue(printer, "QVP_0001_Default DevMode");
    // A new opening, so the list it starts with comes from the stored choice and not from the
    // click before.
    WithProfileDialog(printer, [&](sheetdriver::Driver& p) {
      again = look(p);
      p.Click(tab::kSharedList);
      back = look(p);
      p.Cancel();
    });
    platform::SetCurrentUser(user, administrator);
    const std::vector<std::u16string> shared = {u"Factory Default", u"Handouts"};
    const std::vector<std::u16string> mine = {u"Factory Default", u"Mine"};
    // The factory default stands first in the own list too, although the printer's list is not
    // used.
    const Buttons factoryOnly{true, false, false, true, true, false};
    EXPECT_EQ(print(owner), print({false, BST_CHECKED, u"Profiles:", shared, factoryOnly})) << "no choice";
    // On the shared list this user may apply, but Add, Edit, Delete and Import are off. Export is
    // off as well here, since the factory default is selected.
    EXPECT_EQ(print(first), print({true, BST_CHECKED, u"Shared profiles", shared, {false, false, false, false, true, false}}))
        << "the printer's list can only be applied and exported";
    EXPECT_EQ(print(own), print({true, BST_UNCHECKED, u"Your own profiles", {u"Factory Default"}, factoryOnly}));
    // All buttons are on: the new profile is selected and the list is the user's own.
    EXPECT_EQ(print(added), print({true, BST_UNCHECKED, u"Your own profiles", mine, {true, true, true, true, true, true}}));
    EXPECT_EQ(choice, std::vector<uint8_t>{1}) << "the own list is kept as the choice";
    EXPECT_GT(ownDevMode.size(), sizeof(DEVMODEW)) << "the profile's settings in the user's store";
    // The same rows as after the add, but the factory default is selected again, so Edit, Delete
    // and Export are off.
    EXPECT_EQ(print(again), print({true, BST_UNCHECKED, u"Your own profiles", mine, factoryOnly}))
        << "the next opening shows the own list";
    EXPECT_EQ(print(back), print(first));
    EXPECT_EQ(StoredNames(printer), (std::vector<std::string>{"Factory Default", "Handouts"}))
        << "the printer's list untouched";
    if (printer == testmachine::kColour) {
      // The same choice in Hebrew, mirrored.
      platform::SetCurrentUser(u"clerk", false);
      platform::SetUserLangId(0x40D);
      WithProfileDialog(printer, [&](sheetdriver::Driver& p) {
        EXPECT_EQ(zotest::CompareWithReference(p.Window(), Reference("profile-own-colour-rtl.png")), "");
        p.Cancel();
      });
      platform::SetUserLangId(0x409);
      platform::SetCurrentUser(user, administrator);
    }
    // Saving the own profile number 1 must not have reached the printer's value of that name.
    EXPECT_EQ(PrinterValue(printer, "QVP_0001_Default DevMode"), printersItem)
        << "the printer's profile of the same number untouched";
  }
}

// A row dragged onto another takes its place and the list is stored in its new order at
// once; dropped below the last row it goes last; dropped outside the list nothing moves.
TEST_F(ProfileTab, DraggingARowMovesItsProfileInTheStoredList) {
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    SCOPED_TRACE(printer == testmachine::kMono ? "mono" : "colour");
    testmachine::Make(profiletest::ProfileMachine());
    StoreProfile(printer, {{"Factory Default", 0}, {"Alpha", 1}, {"Beta", 2}, {"Gamma", 3}}, {}, false);
    std::vector<std::u16string> up, down, outside;
    std::u16string selected;
    WithProfileDialog(printer, [&](sheetdriver::Driver& p) {
      // Row 3 dropped on row 1 takes that place: Factory Default, Alpha, Beta, Gamma becomes
      // Factory Default, Gamma, Alpha, Beta.
      p.Drag(RowPoint(p, 3), RowPoint(p, 1));
      up = p.Items(tab::kList);
      selected = p.SelectionText(tab::kList);
      // Row 0 is the factory default, which can be moved like the others; it ends behind Beta.
      p.Drag(RowPoint(p, 0), BelowLastRow(p));
      down = p.Items(tab::kList);
      RECT label{};
      GetWindowRect(p.Control(tab::kSettingsLabel), &label);
      // A point on the label of the settings, which is in the dialog but outside the list;
      // ScreenToClient turns it into the coordinates the drag needs.
      POINT away{label.left + 5, label.top + 4};
      ScreenToClient(p.Window(), &away);
      p.Drag(RowPoint(p, 1), away);
      outside = p.Items(tab::kList);
      p.Cancel();
    });
    EXPECT_EQ(up, (std::vector<std::u16string>{u"Factory Default", u"Gamma", u"Alpha", u"Beta"}));
    EXPECT_EQ(selected, u"Gamma") << "the moved row stays selected";
    EXPECT_EQ(down, (std::vector<std::u16string>{u"Gamma", u"Alpha", u"Beta", u"Factory Default"}));
    // Compared with the order after the second drag, so the drop outside must have changed
    // nothing.
    EXPECT_EQ(outside, down);
    const std::vector<Stored> stored = StoredList(printer);
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_EQ(StoredNames(printer), (std::vector<std::string>{"Gamma", "Alpha", "Beta", "Factory Default"}));
    // Gamma is first now and still number 3, so the items stored under that number stay with it.
    EXPECT_EQ(stored[0].number, 3) << "a profile keeps its number when it moves";
  }
}

// The selected profile's settings end with the programs that start from it, sorted by name
// whatever their letter case; a binding to a profile the list lacks shows nowhere; the
// factory default's are its own.
TEST_F(ProfileTab, TheSettingsShowTheProgramsBoundToTheSelectedProfile) {
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    SCOPED_TRACE(printer == testmachine::kMono ? "mono" : "colour");
    testmachine::Make(profiletest::ProfileMachine());
    StoreProfile(printer, {{"Factory Default", 0}, {"Handouts", 1}});
    // The bindings are stored out of order and in mixed case. By plain character codes Beta would
    // come before alpha, so the order expected below shows a sort without regard to case.
    StoreBindings(printer, {{"Handouts", "", "zed", "z.exe", 1, 0},
                            {"Handouts", "", "alpha", "a.exe", 1, 0},
                            {"Gone", "", "Lost", "l.exe", 7, 0},
                            {"", "", "Browser", "browse.exe", 0, 0},
                            {"Handouts", "", "Beta", "b.exe", 1, 0}});
    std::vector<std::u16string> handouts, factory;
    WithProfileDialog(printer, [&](sheetdriver::Driver& p) {
      p.Select(tab::kList, 1);
      handouts = p.Items(tab::kSettings);
      p.Select(tab::kList, 0);
      factory = p.Items(tab::kSettings);
      p.Cancel();
    });
    // The last n rows, or all of them when there are fewer. The rows before these describe the
    // settings and are not compared here.
    auto tail = [](const std::vector<std::u16string>& rows, size_t n) {
      return rows.size() < n ? rows : std::vector<std::u16string>(rows.end() - static_cast<long>(n), rows.end());
    };
    // Five rows: an empty line, the heading and the three programs of Handouts. The factory
    // default has one program and so three rows.
    EXPECT_EQ(tail(handouts, 5), (std::vector<std::u16string>{u"", u"[ Application Profiles ]", u"alpha", u"Beta", u"zed"}));
    EXPECT_EQ(tail(factory, 3), (std::vector<std::u16string>{u"", u"[ Application Profiles ]", u"Browser"}));
    // Looks through the whole of both lists and not just their ends: the binding to number 7 must
    // not turn up under another profile.
    for (const auto& rows : {handouts, factory})
      EXPECT_EQ(std::count(rows.begin(), rows.end(), u"Lost"), 0);
  }
}

}  // namespace
