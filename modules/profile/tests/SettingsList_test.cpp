// The settings list: the rows it shows for the printer's current settings and for a stored
// profile on the sample printers, the names' colons by language, and what it does with
// comments and profiles it cannot read.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "featureset/Profil.h"
#include "fsmain/DriverSettingsLayout.h"
#include "platform/settings.h"
#include "printerdata/LoadedLibraryCache.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/PrivateRecordChain.h"
#include "printerdata/SetupDataLayout.h"
#include "profile/ProfileLayout.h"
#include "settingslist/SettingsList.h"
#include "store/ProfileItems.h"
#include "store/ProfileValues.h"
#include "ProfileMachine.h"

namespace {

using Row = std::pair<std::u16string, std::u16string>;
using Rows = std::vector<Row>;

// A printer data that reports another user-interface language than its strings'.
class LanguagePrinterData : public CPrinterData {
 public:
  // The language the printer data reports, 0x409 for US English. It is a plain member, so a case
  // can change it after Open; the label and accelerator tests then attach the list again, while
  // the short form test only fills again.
  uint16_t language = 0x409;
  int environment = 0;  // 0: the printer's own
  uint16_t GetUILanguage() override { return language; }
  // A value other than 0 replaces the environment kind, and 0 falls back to the base class. The
  // EMF client case sets 3 and its loop puts 0 back afterwards.
  int GetEnvironmentKind() override { return environment ? environment : CPrinterData::GetEnvironmentKind(); }
};

// Fixture shared by the list tests. Open builds the printer data, the list and a hidden list view
// for one printer and language. A test then edits a copy from Current, stores it with
// StoreProfile, calls Fill and compares Shown with the rows it wants. GoogleTest makes a new
// fixture object for each test, so the members start empty each time.
class SettingsList : public ::testing::Test {
 protected:
  // Runs once, before the first test of the suite and so before any Open initialises printer data;
  // SetUp by contrast runs again for each test.
  static void SetUpTestSuite() { InitLibraryCacheLock(); }
  void SetUp() override { testmachine::Make(profiletest::ProfileMachine()); }
  void TearDown() override {
    // Tests that loop over printers destroy the view themselves and set view_ to null, so this
    // destroys only a view that is still open. GoogleTest also calls TearDown after a failed
    // ASSERT, which covers a test that left its loop early.
    if (view_) DestroyWindow(view_);
    // The user language is set through the platform layer and outlives the fixture. Without this
    // reset the Hebrew tests would leave 0x40D in force for the tests after them.
    platform::SetUserLangId(0x409);
  }
  // Returns void because the ASSERT macros leave the function with a bare return. A test that
  // opens a second printer must destroy view_ first, since the handle is simply overwritten here.
  void Open(const char16_t* printer, uint16_t language) {
    // Comes before the list and the printer data are constructed, so that both are built with this
    // user language already in force.
    platform::SetUserLangId(language);
    list_ = std::make_unique<CSettingsList>();
    pdOwned_ = std::make_unique<LanguagePrinterData>();
    // Set before Initialize, so a question about the language during initialisation already gets
    // the language under test and not the default 0x409.
    pd().language = language;
    ASSERT_TRUE(pd().Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
    // The collection is handed the address of the new printer data before Attach passes the
    // collection on to the list.
    collection_.SetPrinterData(&pd());
    // A popup without WS_VISIBLE and without a parent: nothing appears on screen, and no owner
    // window answers the view's text requests. That is why Shown asks DisplayText itself. Report
    // style is needed for the two columns.
    view_ = CreateWindowExW(0, WC_LISTVIEWW, u"", WS_POPUP | LVS_REPORT, 0, 0, 300, 400, nullptr, nullptr, nullptr,
                            nullptr);
    ASSERT_NE(view_, nullptr);
    list_->Attach(&collection_, view_);
    ASSERT_TRUE(list_->InsertColumns(view_));
  }
  // The rows as the owner shows them (its answers to the list view's text requests).
  Rows Shown() {
    Rows rows;
    const int n = static_cast<int>(SendMessageW(view_, LVM_GETITEMCOUNT, 0, 0));
    // Row order matters to the callers, which compare whole row lists or index into them, so the
    // items are read in view order.
    for (int i = 0; i < n; ++i) {
      LVITEMW item{};
      // Only the item's lParam is fetched. DisplayText gets nothing else to identify the row by,
      // so the texts come from what the list stored there and not from the view.
      item.mask = LVIF_PARAM;
      item.iItem = i;
      SendMessageW(view_, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
      std::u16string texts[2];
      for (int sub = 0; sub < 2; ++sub) {
        // Zeroed, so a request that DisplayText leaves unanswered reads as an empty string. Its
        // 300 characters are more than the 255 to which a long comment is cut, so a cut seen in a
        // test comes from the list and not from this buffer.
        WCHAR buffer[300] = {};
        NMLVDISPINFOW info{};
        // Built like the request a list view sends with LVN_GETDISPINFOW: sub-item 0 asks for the
        // name, sub-item 1 for the value.
        info.item.mask = LVIF_TEXT;
        info.item.iSubItem = sub;
        info.item.lParam = item.lParam;
        info.item.pszText = buffer;
        info.item.cchTextMax = 300;
        CSettingsList::DisplayText(&info);
        // Reads the buffer and not info.item.pszText, so DisplayText has to copy its text into the
        // space offered; a pointer to a text elsewhere would show here as an empty string. The
        // cast is needed because WCHAR and char16_t are different types.
        texts[sub] = reinterpret_cast<const char16_t*>(buffer);
      }
      rows.emplace_back(texts[0], texts[1]);
    }
    return rows;
  }
  // A byte copy of the whole current DEVMODE: dmSize bytes of public part, then dmDriverExtra
  // bytes of private part. Copying both matters because Settings finds the driver's record in the
  // private part. Edits to the copy leave the printer's own settings alone.
  std::vector<uint8_t> Current() {
    const DEVMODEW* dm = pd().GetDevMode();
    const auto* first = reinterpret_cast<const uint8_t*>(dm);
    return {first, first + dm->dmSize + dm->dmDriverExtra};
  }
  // Stores a profile numbered 1 with the DEVMODE (none when empty); answers its list record.
  std::vector<uint8_t> StoreProfile(const char* name, const std::vector<uint8_t>& devmode) {
    // The vector starts as zeros, which also ends the name: the copy below takes strlen bytes
    // without the terminator. The name therefore has to be shorter than the record's name field.
    std::vector<uint8_t> record(profilerecord::kSize);
    std::memcpy(FieldBytes(record.data(), profilerecord::Name), name, std::strlen(name));
    // The number ties the record to its stored items. Number 1 gives the value name
    // QVP_0001_Default DevMode, which a test below reads back.
    WriteField(record.data(), profilerecord::Number, 1);
    // Count and list are written anew on each call, so the machine has one listed profile however
    // often a test stores one. Calling again under the same number replaces the earlier profile's
    // DEVMODE.
    const uint32_t count = 1;
    EXPECT_TRUE(pd().SetPrinterDataValue(profilevalues::kProfileCount, REG_DWORD, &count, 4));
    EXPECT_TRUE(pd().SetPrinterDataValue(profilevalues::kProfileData, REG_BINARY, record.data(), profilerecord::kSize));
    // An empty vector makes a profile that is listed but has no DEVMODE item. Nothing is deleted
    // here, so a DEVMODE stored earlier under number 1 would remain; the test that needs a profile
    // without one stores nothing before it.
    if (!devmode.empty()) {
      JWPROFQVP store;
      store.Init(nullptr, pd().GetRegistryPrinterName(), INVALID_HANDLE_VALUE, &collection_);
      EXPECT_TRUE(store.WriteItem(name, 1, profileitems::kDefaultDevMode, devmode.data(),
                                  static_cast<uint32_t>(devmode.size()), REG_BINARY));
    }
    // Callers keep the returned vector in a variable while Fill runs, because Fill gets a bare
    // pointer to its bytes together with a count of 1.
    return record;
  }
  // The result points into the vector's own bytes, so writing through it edits that DEVMODE. It is
  // valid as long as the vector is neither resized nor destroyed.
  static DriverSettingsFields* Settings(std::vector<uint8_t>& dm) {
    return reinterpret_cast<DriverSettingsFields*>(FindSettingsRecord(PrivatePartOfW(reinterpret_cast<DEVMODEW*>(dm.data()))));
  }

  // Usable only after Open, which creates the object behind it.
  LanguagePrinterData& pd() { return *pdOwned_; }
  // The rows after the changes header of a profile that differs from the current settings by
  // one edit.
  Rows ChangesOf(const std::function<void(DEVMODEW*, DriverSettingsFields*)>& edit) {
    // The edit works on a copy taken now, so each call starts from the current settings and
    // differs from them by this edit alone. Model or setup changes that a test made beforehand are
    // in force for both the copy and the Fill below.
    std::vector<uint8_t> dm = Current();
    edit(reinterpret_cast<DEVMODEW*>(dm.data()), Settings(dm));
    const std::vector<uint8_t> record = StoreProfile("Changed", dm);
    list_->Fill(view_, record.data(), 1, nullptr);
    const Rows rows = Shown();
    const auto header = std::find(rows.begin(), rows.end(), Row{u"[ Changes ]", u""});
    // The header itself is cut off and the rows behind it are returned, the closing None row
    // included. An empty result means that the header has no rows after it or that there is no
    // header.
    return header == rows.end() ? Rows{} : Rows(header + 1, rows.end());
  }

  // Declared first and so destroyed last: the list and the collection, which were given this
  // printer data, go before it.
  std::unique_ptr<LanguagePrinterData> pdOwned_;
  CControlSetProfil collection_{nullptr};
  std::unique_ptr<CSettingsList> list_;
  HWND view_ = nullptr;
};

// The current settings are their own comparison on a fresh printer: the general group, the
// print size where the printer has one of its own, and the closing row.
TEST_F(SettingsList, TheCurrentSettingsOfBothPrintersShowTheGeneralGroupAndNoChange) {
  const struct {
    const char16_t* printer;
    const char16_t* paper;
  } cases[] = {{testmachine::kMono, u"Letter"}, {testmachine::kColour, u"Letter"}};
  for (const auto& c : cases) {
    Open(c.printer, 0x409);
    // A null profile with a count of 0 asks for the current settings instead of a stored profile.
    list_->Fill(view_, nullptr, 0, nullptr);
    std::vector<uint8_t> dm = Current();
    // Read from the printer's actual settings, so the wanted rows follow the sample data. A clear
    // bit means a print size separate from the paper, and then the Print Size row takes the place
    // of the None row.
    const bool printSizeOfItsOwn = !(Settings(dm)->PrintSizeFlags & SettingsBit::PrintSizeIsPaper.mask);
    Rows want = {{u"[ General ]", u""}, {u"Paper Size", c.paper}, {u"Resolution:", u"600 dpi Fine"}, {u"", u""},
                 {u"[ Changes ]", u""}};
    if (printSizeOfItsOwn) want.push_back({u"Print Size", c.paper});
    else want.push_back({u"None", u""});
    EXPECT_EQ(Shown(), want);
    // The next pass overwrites view_ in Open, so the window has to go first. Setting it to null
    // keeps TearDown from destroying the last one a second time.
    DestroyWindow(view_);
    view_ = nullptr;
  }
}

// A stored profile shows its comment (lines joined) and each setting in which it differs.
TEST_F(SettingsList, AProfileShowsItsCommentAndWhatItChanges) {
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    Open(printer, 0x409);
    std::vector<uint8_t> dm = Current();
    auto* pub = reinterpret_cast<DEVMODEW*>(dm.data());
    // The edits are made in a different order from the rows they produce. Copies is set second but
    // is wanted last, after orientation, pages per sheet and 2-sided printing, so the order of the
    // rows belongs to the list and not to the profile.
    pub->dmOrientation = DMORIENT_LANDSCAPE;
    pub->dmCopies = 3;
    DriverSettingsFields* s = Settings(dm);
    s->NupPages = 2;
    s->DuplexFlags |= SettingsBit::DuplexOn.mask;
    // With this bit set the print size is the paper itself, so no Print Size row is wanted among
    // the changes.
    s->PrintSizeFlags |= SettingsBit::PrintSizeIsPaper.mask;
    const std::vector<uint8_t> record = StoreProfile("Two up", dm);
    // Taken after the profile is stored and before Fill, so the comparison below covers the
    // display alone.
    const std::vector<uint8_t> before = Current();
    // The full form drops the line break and puts nothing in its place, hence Line oneLine two
    // without a space. The short form, tested further down, keeps the break.
    list_->Fill(view_, record.data(), 1, "Line one\r\nLine two");
    const Rows want = {{u"[ Comment ]", u""},       {u"Line oneLine two", u""},   {u"", u""},
                       {u"[ General ]", u""},       {u"Paper Size", u"Letter"},   {u"Resolution:", u"600 dpi Fine"},
                       {u"", u""},                  {u"[ Changes ]", u""},        {u"Orientation:", u"Landscape"},
                       {u"Pages per Sheet:", u"2"}, {u"2-Sided Printing", u"On"}, {u"Copies:", u"3"}};
    EXPECT_EQ(Shown(), want) << (printer == testmachine::kMono ? "mono" : "colour");
    EXPECT_EQ(Current(), before) << "the current settings stay";
    uint32_t size = 0;
    // The first call passes no buffer and only asks for the size; the second reads the bytes. If
    // the value is absent, size stays 0 and the assertion ends the test before an empty read could
    // be compared.
    pd().GetPrinterDataValue("QVP_0001_Default DevMode", nullptr, &size);
    std::vector<uint8_t> stored(size);
    ASSERT_TRUE(size && pd().GetPrinterDataValue("QVP_0001_Default DevMode", stored.data(), &size));
    EXPECT_EQ(stored, dm) << "showing a profile never rewrites it";
    DestroyWindow(view_);
    view_ = nullptr;
  }
}

// Each changed setting against the reference adds its row; a change whose row the model does
// not show (grey on a black-and-white model) still leaves out the closing row.
TEST_F(SettingsList, EachChangedSettingShowsItsRow) {
  using Edit = void (*)(DEVMODEW*, DriverSettingsFields*, int letter);
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    Open(printer, 0x409);
    const bool colourModel = ReadBit(pd().GetModelInfo(), modelrec::ModelBit::ColourDevice);
    // Decides whether the print size row carries a scale in brackets after the paper's name.
    const bool percentages = ReadBit(pd().GetModelInfo(), modelrec::ModelBit::SecondLayoutTexts);
    int letter = -1;
    // Finds Letter's place in the model's paper list, because PrintSizeIndex holds a place and not
    // a DMPAPER code. The search stops at the first match, and -1 means the model has no Letter,
    // which the assertion below rejects.
    for (int i = 0; i < pd().CountCapabilities(modelrec::kCatPaper) && letter < 0; ++i)
      if (ReadField(pd().FindCapability(modelrec::kCatPaper, static_cast<uint16_t>(i)), modelrec::Paper::Code) == DMPAPER_LETTER)
        letter = i;
    ASSERT_GE(letter, 0);
    const struct {
      const char* what;
      // A plain function pointer, so the lambdas in the table cannot capture. That is why the
      // index of Letter reaches them as a third argument, which most of them ignore.
      Edit edit;
      Rows want;  // the rows after the changes header
    } cases[] = {
        {"collated", [](DEVMODEW*, DriverSettingsFields* s, int) { s->SettingFlags ^= SettingsBit::Collate.mask; },
         {{u"Collate:", u"?"}}},
        {"landscape", [](DEVMODEW* d, DriverSettingsFields*, int) { d->dmOrientation = DMORIENT_LANDSCAPE; },
         {{u"Orientation:", u"Landscape"}}},
        {"A4 printed on Letter",
         [](DEVMODEW* d, DriverSettingsFields* s, int l) {
           // The document is A4 and the sheet printed on is Letter. The height sets the scale:
           // 279.4 mm of Letter over 297 mm of A4 is 0.94, the 94% wanted on models that show
           // percentages. The width alone would allow more than 100%.
           d->dmPaperSize = DMPAPER_A4;
           s->PrintSizeIndex = static_cast<uint16_t>(l);
           // The index counts only while this bit is clear; with it set, the print size would be
           // the document's own A4.
           s->PrintSizeFlags &= ~SettingsBit::PrintSizeIsPaper.mask;
         },
         {{u"Print Size", percentages ? u"Letter [94%]" : u"Letter"}, {u"[A4]", u""}}},
        {"booklet bound on the right",
         [](DEVMODEW*, DriverSettingsFields* s, int) {
           // Assigns the whole field: the on bit plus 1 in the binding position, which reads as
           // Right Binding. Other booklet flags the printer had are cleared.
           s->BookletFlags = static_cast<uint16_t>(SettingsBit::BookletOn.mask | 1u << SettingsBit::BookletBindingShift);
         },
         {{u"Booklet", u"Right Binding"}}},
        {"gutter", [](DEVMODEW*, DriverSettingsFields* s, int) { s->GutterA = 0.1; }, {{u"Gutter X:", u"0.30 in"}}},
        {"colour reproduction without a text", [](DEVMODEW*, DriverSettingsFields* s, int) { s->ColorReprod = 5; }, {}},
        {"job storage in a mode without a text",
         [](DEVMODEW*, DriverSettingsFields* s, int) { s->JobStorage = SettingsBit::JobStorageOn.mask | 4; },
         {{u"None", u""}}},
        {"grey", [](DEVMODEW*, DriverSettingsFields* s, int) { s->ColorMode = (s->ColorMode & SettingsBit::ColourModeMask) == 2 ? 0 : 2; }, {}},
    };
    for (const auto& c : cases) {
      // A fresh copy for each case, so the edits do not add up from one case to the next.
      std::vector<uint8_t> dm = Current();
      DriverSettingsFields* s = Settings(dm);
      c.edit(reinterpret_cast<DEVMODEW*>(dm.data()), s, letter);
      const std::vector<uint8_t> record = StoreProfile("Changed", dm);
      list_->Fill(view_, record.data(), 1, nullptr);
      const Rows rows = Shown();
      const auto header = std::find(rows.begin(), rows.end(), std::pair<std::u16string, std::u16string>{u"[ Changes ]", u""});
      // A missing header ends the test here, because the comparison below steps past it with
      // header + 1.
      ASSERT_NE(header, rows.end()) << c.what;
      // A copy, since some wanted rows depend on the printer and are corrected below. The question
      // mark for collation and the A4 row in brackets are only placeholders in the table.
      Rows want = c.want;
      // The placeholder row is not one the list shows. It is removed again, and the A4 is looked
      // for in the general group, where row 0 is the header and row 1 the paper size.
      if (std::string(c.what) == "A4 printed on Letter") {
        EXPECT_EQ(rows[1].second, u"A4") << "the document's paper";
        want.pop_back();
      }
      // The edit toggles the bit, so the value follows from the edited copy: a printer that
      // collates by default shows Off, the other kind On.
      if (std::string(c.what) == "collated")
        want[0].second = Settings(dm)->SettingFlags & SettingsBit::Collate.mask ? u"On" : u"Off";
      // Colour reproduction is not compared in grey.
      if (std::string(c.what) == "colour reproduction without a text" &&
          (Settings(dm)->ColorMode & SettingsBit::ColourModeMask) == 2)
        want = {{u"None", u""}};
      // The colour mode shows on a colour model; a model without colour prints every mode
      // grey, so another mode changes nothing there.
      if (std::string(c.what) == "grey")
        want = colourModel ? Rows{{u"Colour Mode:", (Settings(dm)->ColorMode & SettingsBit::ColourModeMask) == 2
                                                        ? u"Black and White"
                                                        : u"Colour"}}
                           : Rows{{u"None", u""}};
      EXPECT_EQ(Rows(header + 1, rows.end()), want) << c.what << (printer == testmachine::kMono ? " mono" : " colour");
    }
    // Done on each pass because Open creates a new window for the next printer without closing the
    // old one.
    DestroyWindow(view_);
    view_ = nullptr;
  }
}

// Each further setting a profile changes, on both sample printers: the row's name and value
// text, the rows the model or the output language does not offer, and the closing row where
// a change shows no row but still counts.
TEST_F(SettingsList, EachFurtherSettingShowsItsRowByTheModel) {
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    SCOPED_TRACE(printer == testmachine::kMono ? "mono" : "colour");
    Open(printer, 0x409);
    const ModelRecord* model = pd().GetModelInfo();
    const uint8_t pdl = ReadField(pd().GetSetupData(), SetupField::PdlId);
    const bool colourModel = ReadBit(model, modelrec::ModelBit::ColourDevice);
    // The sign test asks whether bit 31 of the flags is clear: as a signed number, a value with
    // that bit set is negative. Smoothing also needs an output language, so either condition can
    // remove its row.
    const bool quality = static_cast<int32_t>(modelrec::Value(model, modelrec::Model::FlagsB)) >= 0 && pdl != PdlLanguage::None;
    const bool optimisation = static_cast<int32_t>(modelrec::Value(model, modelrec::Model::FlagsE)) >= 0;
    // One condition for covers, page inserts and transparencies: there is an output language and
    // the model does not hide the Publishing tab.
    const bool sheets = pdl != PdlLanguage::None && !ReadBit(model, modelrec::ModelBit::PublishingHidden);
    // Environment kind 3 removes the EMF row even on a model that has the flag.
    const bool emf = pd().GetEnvironmentKind() != 3 && ReadBit(model, modelrec::ModelBit::EmfCompliantToo);
    std::vector<uint8_t> current = Current();
    // Copied by value, so it still holds the reference's settings whatever the edits do later. The
    // wanted On and Off values are worked out from it.
    const DriverSettingsFields r = *Settings(current);
    const uint16_t mode = r.ColorMode & SettingsBit::ColourModeMask;
    // Modes 0 and 1 count as colour and mode 2 as grey. Mode 3 depends on the mono option: with
    // the bit clear it is colour, with it set grey. The correction and adjustment rows are wanted
    // only in colour.
    const bool colourOn = mode <= 1 || (mode == 3 && !(r.ColorFlags & SettingsBit::ColourOptionMono.mask));
    // The output bins: the reference's (stored by its index) and the second of the model.
    const ModelCapabilityRecord* second = pd().FindCapability(modelrec::kCatOutputBin, 1);
    // The cases below rely on the reference using the bin at place 0 and on a second bin existing
    // to switch to.
    ASSERT_TRUE(second && r.OutputBin == 0);
    const int referenceBin = ReadField(pd().FindCapability(modelrec::kCatOutputBin, 0), modelrec::OutputBin::Value);
    // OutputBin holds either a place or 1000 plus a bin's code. So 1 and 1000 + secondBin name the
    // same bin and want the same row, while 1000 + referenceBin names the bin the reference
    // already uses at place 0 and wants None.
    const int secondBin = ReadField(second, modelrec::OutputBin::Value);
    ASSERT_NE(referenceBin, 0) << "the bins' codes are not their places";
    // Taken through the list's own string lookup with the model's string number, so the wanted
    // text follows the sample model's data.
    const std::u16string secondName = list_->String(ReadField(second, modelrec::OutputBin::StringId));
    // Toggling a flag: the value the profile then shows.
    const auto toggled = [](auto field, uint32_t mask) { return field & mask ? u"Off" : u"On"; };
    const Row none{u"None", u""};
    // Uses std::function where the previous test has a function pointer, because the output bin
    // cases capture the bins' codes. The wanted rows depend on the model and the reference, so the
    // table is built again for each printer.
    struct Case {
      const char* what;
      std::function<void(DEVMODEW*, DriverSettingsFields*)> edit;
      Rows want;
    };
    const std::vector<Case> cases = {
        {"fit to paper", [](DEVMODEW*, DriverSettingsFields* s) { s->CentringWord |= SettingsBit::MarkOptionOn.mask; },
         {{u"Fit to Paper:", u"On"}}},
        {"smoothing", [](DEVMODEW*, DriverSettingsFields* s) { s->SettingFlags ^= SettingsBit::QualityFlag.mask; },
         quality ? Rows{{u"Smoothing:", toggled(r.SettingFlags, SettingsBit::QualityFlag.mask)}} : Rows{none}},
        {"brightness and contrast",
         [](DEVMODEW*, DriverSettingsFields* s) {
           // The two values appear as indented rows under a heading with an empty value, and the
           // minus sign is kept: -10 shows as -10. On a colour model whose reference prints in
           // colour they are no change, hence None.
           s->GrayscaleA = -10;
           s->GrayscaleB = 5;
         },
         colourModel && colourOn ? Rows{none}
                                 : Rows{{u"Greyscale:", u""}, {u"  Brightness:", u"-10"}, {u"  Saturation:", u"5"}}},
        {"substituted TrueType fonts", [](DEVMODEW* d, DriverSettingsFields*) { d->dmTTOption = DMTT_SUBDEV; },
         {{u"TrueType Fonts", u"Substitute printer fonts"}}},
        {"native TrueType fonts", [](DEVMODEW* d, DriverSettingsFields*) { d->dmTTOption = 257; },
         {{u"TrueType Fonts", u"Download as native TrueType"}}},
        {"a TrueType choice without a text", [](DEVMODEW* d, DriverSettingsFields*) { d->dmTTOption = 9; },
         {{u"TrueType Fonts", u"9"}}},
        {"image optimisation",
         [](DEVMODEW*, DriverSettingsFields* s) { s->ImageFlags ^= 1u << SettingsBit::ImageOptimisationShift; },
         optimisation ? Rows{{u"Image optimisation:", r.ImageFlags & (1u << SettingsBit::ImageOptimisationShift) ? u"Off" : u"On"}}
                      : Rows{}},
        {"CAD lines", [](DEVMODEW*, DriverSettingsFields* s) { s->ImageFlags ^= SettingsBit::ImageCad.mask; },
         {{u"CAD Lines in Black:", toggled(r.ImageFlags, SettingsBit::ImageCad.mask)}}},
        // The stand-in's string 123 is the Basic tab's right-to-left source summary.
        {"image flag 3", [](DEVMODEW*, DriverSettingsFields* s) { s->ImageFlags ^= SettingsBit::ImageBit3.mask; },
         {{u"Paper Source (right to left):", toggled(r.ImageFlags, SettingsBit::ImageBit3.mask)}}},
        {"system colour matching",
         [](DEVMODEW*, DriverSettingsFields* s) { s->ColorCorrect = SettingsBit::CorrectionSystem.mask; },
         colourOn ? Rows{{u"Colour Correction", u"System Colour Matching"}} : Rows{none}},
        {"ink simulation over no correction",
         [](DEVMODEW*, DriverSettingsFields* s) {
           // Both bits are set, and ink simulation wins over the Off that the first would show by
           // itself.
           s->ColorCorrect = SettingsBit::CorrectionOff.mask | SettingsBit::CorrectionInkSimulation.mask;
         },
         colourOn ? Rows{{u"Colour Correction", u"Ink Simulation"}} : Rows{none}},
        {"monitor simulation",
         [](DEVMODEW*, DriverSettingsFields* s) {
           // Off in ColorCorrect together with the preset bit in the extra field reads as Monitor
           // Simulation, so the list has to look at both fields before it shows Off.
           s->ColorCorrect = SettingsBit::CorrectionOff.mask;
           s->ColorCorrectExtra |= SettingsBit::ColourMatchPreset.mask;
         },
         colourOn ? Rows{{u"Colour Correction", u"Monitor Simulation"}} : Rows{none}},
        {"no correction bit", [](DEVMODEW*, DriverSettingsFields* s) { s->ColorCorrect = 0; },
         colourOn ? Rows{{u"Colour Correction", u"Off"}} : Rows{none}},
        {"colour adjustment", [](DEVMODEW*, DriverSettingsFields* s) { s->ColorAdj = 2; },
         colourOn && r.ColorAdj != 2 ? Rows{{u"Colour Adjustment", u"Soft Colours"}} : Rows{none}},
        {"covers", [](DEVMODEW*, DriverSettingsFields* s) { s->CoverFlags ^= SettingsBit::CoverOn.mask; },
         sheets ? Rows{{u"Covers:", ReadBit(&r, SettingsBit::CoverOn) || ReadBit(&r, SettingsBit::PageListFlag0) ? u"Off" : u"On"}}
                : Rows{none}},
        {"page inserts", [](DEVMODEW*, DriverSettingsFields* s) { s->PageListPages[0] ^= SettingsBit::PageListInsertOn.mask; },
         sheets ? Rows{{u"Page inserts:",
                        ReadBit(&r, SettingsBit::PageListInsertOn) || ReadBit(&r, SettingsBit::PageInsertsOn) ? u"Off" : u"On"}}
                : Rows{none}},
        {"transparencies", [](DEVMODEW*, DriverSettingsFields* s) { s->OhpInsertFlags ^= SettingsBit::OhpInsertOn.mask; },
         sheets ? Rows{{u"Transparency interleaving:",
                        ReadBit(&r, SettingsBit::PageListInterleaveOn) || ReadBit(&r, SettingsBit::OhpInsertOn) ? u"Off" : u"On"}}
                : Rows{none}},
        {"EMF spooling", [](DEVMODEW*, DriverSettingsFields* s) { s->SettingFlags ^= SettingsBit::EMFSpooling.mask; },
         emf ? Rows{{u"EMF Spooling:", toggled(r.SettingFlags, SettingsBit::EMFSpooling.mask)}} : Rows{none}},
        {"separation by rotation",
         [](DEVMODEW*, DriverSettingsFields* s) { s->SettingFlags ^= SettingsBit::SeparationByRotation.mask; },
         {{u"Separate by Rotation:", toggled(r.SettingFlags, SettingsBit::SeparationByRotation.mask)}}},
        {"reverse order", [](DEVMODEW*, DriverSettingsFields* s) { s->SettingFlags ^= SettingsBit::ReverseOrder.mask; },
         {{u"Reverse Order:", toggled(r.SettingFlags, SettingsBit::ReverseOrder.mask)}}},
        {"job offset", [](DEVMODEW*, DriverSettingsFields* s) { s->SettingFlags ^= SettingsBit::SeparationByOffset.mask; },
         {{u"Job Offset:", toggled(r.SettingFlags, SettingsBit::SeparationByOffset.mask)}}},
        {"the tray's paper list",
         [](DEVMODEW*, DriverSettingsFields* s) { s->SettingFlags |= SettingsBit::PaperListOption.mask; },
         {{u"Paper list", u"Papers of the tray"}}},
        {"bi-fold and tri-fold",
         [](DEVMODEW*, DriverSettingsFields* s) { s->BookletFold |= SettingsBit::BiFold.mask | SettingsBit::TriFold.mask; },
         {{u"Folding:", u"On"}, {u"Tri-fold:", u"On"}}},
        {"binding edge", [](DEVMODEW*, DriverSettingsFields* s) { s->BindingEdge ^= SettingsBit::BindingInForce.mask; },
         {{u"Binding Edge:", toggled(r.BindingEdge, SettingsBit::BindingInForce.mask)}}},
        {"punch", [](DEVMODEW*, DriverSettingsFields* s) { s->Punch ^= SettingsBit::PunchOn.mask; },
         {{u"Punch:", toggled(r.Punch, SettingsBit::PunchOn.mask)}}},
        {"another output bin", [](DEVMODEW*, DriverSettingsFields* s) { s->OutputBin = 1; }, {{u"Output Bin:", secondName}}},
        {"another output bin by its code",
         [&](DEVMODEW*, DriverSettingsFields* s) { s->OutputBin = static_cast<uint16_t>(1000 + secondBin); },
         {{u"Output Bin:", secondName}}},
        {"the reference's output bin by its code",
         [&](DEVMODEW*, DriverSettingsFields* s) { s->OutputBin = static_cast<uint16_t>(1000 + referenceBin); }, {none}},
        {"an unknown output bin with reverse order, offset, edge and punch",
         [](DEVMODEW*, DriverSettingsFields* s) {
           // Code 777 in the form 1000 plus code, which the model does not know. Reverse order,
           // offset, binding edge and punch each show a row in the cases above; together with an
           // unknown bin they show none, and only the bin's row is wanted.
           s->OutputBin = 1000 + 777;
           s->SettingFlags ^= SettingsBit::ReverseOrder.mask | SettingsBit::SeparationByOffset.mask;
           s->BindingEdge ^= SettingsBit::BindingInForce.mask;
           s->Punch ^= SettingsBit::PunchOn.mask;
         },
         {{u"Output Bin:", u"Unknown source"}}},
        {"pattern scaling",
         [](DEVMODEW*, DriverSettingsFields* s) {
           // The three bits of the scale are cleared first and then set to 2, Medium. Without the
           // clearing, an old value of 1 would combine with it to 3.
           s->ImageFlags = static_cast<uint16_t>((s->ImageFlags & ~(7u << SettingsBit::HatchScaleShift)) |
                                                 2u << SettingsBit::HatchScaleShift);
         },
         {{u"Pattern Scaling:", u"Medium"}}},
        {"24-bit images", [](DEVMODEW*, DriverSettingsFields* s) { s->Setting996 = s->Setting996 ? 0 : 1; },
         {{u"24-bit images:", r.Setting996 ? u"Send reduced" : u"Send as 24-bit"}}},
        {"CMYK processing",
         [](DEVMODEW*, DriverSettingsFields* s) {
           // The mask 0x3FFF clears bits 14 and 15, so no earlier CMYK mode mixes with the 2 put
           // in. The other image flags stay, and only the CMYK row may appear.
           s->ImageFlags = static_cast<uint16_t>((s->ImageFlags & 0x3FFF) | 2u << SettingsBit::CmykModeShift);
         },
         {{u"CMYK Processing:", u"Rich black"}}},
        {"trapping", [](DEVMODEW*, DriverSettingsFields* s) { s->TrappingValue = s->TrappingValue == 3 ? 4 : 3; },
         {{u"Trapping:", r.TrappingValue == 3 ? u"Strongest" : u"Strong"}}},
        {"a trapping value without a text", [](DEVMODEW*, DriverSettingsFields* s) { s->TrappingValue = 7; }, {none}},
        {"the PCL XL option", [](DEVMODEW*, DriverSettingsFields* s) { WriteField(s, kSettingsPclXlOption, uint16_t{2}); },
         {{u"PCL XL option:", u"Option 2"}}},
    };
    // EXPECT and not ASSERT, so a failing case is reported by its name and the remaining cases
    // still run.
    for (const Case& c : cases) EXPECT_EQ(ChangesOf(c.edit), c.want) << c.what;
    DestroyWindow(view_);
    view_ = nullptr;
  }
}

// Rows that the model, the output language or the environment leave out: where the row's
// setting still counts, the closing row stays out too. A printer locked to black and white
// shows grey and no colour correction.
TEST_F(SettingsList, RowsTheModelDoesNotOfferStayOut) {
  Open(testmachine::kColour, 0x409);
  // Both pointers lead to the printer data's own records, so the cases change in place what Fill
  // will see. The original values are read first and written back after each case.
  ModelRecord* model = pd().GetModelInfo();
  SetupData* setup = pd().GetSetupData();
  // Saved whole because two cases replace the field with INT32_MIN, which sets bit 31 and clears
  // the other 31 flags. Putting back a single bit would not be enough.
  const uint32_t flagsB = ReadField(model, modelrec::Model::FlagsB), flagsE = ReadField(model, modelrec::Model::FlagsE);
  const uint16_t flagsD = ReadField(model, modelrec::Model::FlagsDWord);
  const uint8_t pdl = ReadField(setup, SetupField::PdlId);
  // Needed for the lock case. Clearing ColorCorrect would show the correction as Off on an
  // unlocked colour printer; with the lock on, the wanted row is the colour mode as Black and
  // White instead.
  const uint32_t ui = ReadField(setup, SetupField::UiFlags);
  const Row none{u"None", u""};
  // Changes two settings at once, so that each case shows which row goes. Without smoothing only
  // Covers is left, without the Publishing tab only Smoothing, and without an output language both
  // go and None appears.
  const auto smoothingAndCovers = [](DEVMODEW*, DriverSettingsFields* s) {
    s->SettingFlags ^= SettingsBit::QualityFlag.mask;
    s->CoverFlags ^= SettingsBit::CoverOn.mask;
  };
  // Sets the flag instead of toggling it, so the profile's value is On whatever the printer had.
  const auto emfSpooling = [](DEVMODEW*, DriverSettingsFields* s) { s->SettingFlags |= SettingsBit::EMFSpooling.mask; };
  const struct {
    const char* what;
    std::function<void()> prepare;
    std::function<void(DEVMODEW*, DriverSettingsFields*)> edit;
    Rows want;
  } cases[] = {
      {"no output language", [&] { WriteField(setup, SetupField::PdlId, PdlLanguage::None); }, smoothingAndCovers, {none}},
      {"a model without smoothing",
       [&] { WriteField(model, modelrec::Model::FlagsB, static_cast<uint32_t>(INT32_MIN)); }, smoothingAndCovers,
       {{u"Covers:", u"On"}}},
      {"a model without the Publishing tab",
       [&] { WriteField(model, modelrec::Model::FlagsDWord, static_cast<uint16_t>(flagsD | modelrec::ModelBit::PublishingHidden.mask)); },
       smoothingAndCovers, {{u"Smoothing:", u"Off"}}},  // the colour model smooths by default
      {"a model without image optimisation",
       [&] { WriteField(model, modelrec::Model::FlagsE, static_cast<uint32_t>(INT32_MIN)); },
       [](DEVMODEW*, DriverSettingsFields* s) { s->ImageFlags ^= 1u << SettingsBit::ImageOptimisationShift; }, {}},
      {"a model that spools EMF",
       [&] { WriteField(model, modelrec::Model::FlagsE, flagsE | modelrec::ModelBit::EmfCompliantToo.mask); }, emfSpooling,
       {{u"EMF Spooling:", u"On"}}},
      {"a model that spools EMF, on a client",
       [&] {
         // The same model flag as in the case before, so the environment alone accounts for the
         // row's absence.
         WriteField(model, modelrec::Model::FlagsE, flagsE | modelrec::ModelBit::EmfCompliantToo.mask);
         pd().environment = 3;
       },
       emfSpooling, {none}},
      {"a printer locked to black and white",
       [&] { WriteField(setup, SetupField::UiFlags, ui | SetupUiFlag::MonochromeLock.mask); },
       [](DEVMODEW*, DriverSettingsFields* s) { s->ColorCorrect = 0; }, {{u"Colour Mode:", u"Black and White"}}},
  };
  for (const auto& c : cases) {
    // Has to come before ChangesOf, which takes its copy of the settings and fills the list under
    // the changed model.
    c.prepare();
    EXPECT_EQ(ChangesOf(c.edit), c.want) << c.what;
    // Restores all that any case may have changed, not only what this one did. A failed EXPECT
    // does not leave the loop, so the next case starts from the original printer in that event
    // too.
    WriteField(model, modelrec::Model::FlagsB, flagsB);
    WriteField(model, modelrec::Model::FlagsE, flagsE);
    WriteField(model, modelrec::Model::FlagsDWord, flagsD);
    WriteField(setup, SetupField::PdlId, pdl);
    WriteField(setup, SetupField::UiFlags, ui);
    pd().environment = 0;
  }
}

// A gutter is stored in inches and shown in the printer's unit.
TEST_F(SettingsList, AGutterShowsInThePrintersUnit) {
  Open(testmachine::kMono, 0x409);
  std::vector<uint8_t> dm = Current();
  // GutterB is shown as Gutter Y; its partner GutterA appears as Gutter X in the test of single
  // changes.
  Settings(dm)->GutterB = 0.1;
  const std::vector<uint8_t> record = StoreProfile("Gutter", dm);
  const struct {
    uint16_t unit;
    const char16_t* want;
  } cases[] = {{0, u"0.30 in"}, {2, u"7.5 mm"}};
  for (const auto& c : cases) {
    // The unit changes while the stored profile stays the same, so the conversion happens when the
    // list is filled. Unit 0 is written in inches with two decimals, unit 2 in millimetres with
    // one.
    WriteField(pd().GetSetupData(), SetupField::Units, c.unit);
    list_->Fill(view_, record.data(), 1, nullptr);
    // The gutter is the profile's only change, so its row is the last one.
    EXPECT_EQ(Shown().back(), (std::pair<std::u16string, std::u16string>{u"Gutter Y:", c.want})) << c.unit;
  }
}

// The current settings show a paper source the model does not know as unknown.
TEST_F(SettingsList, ACurrentSourceTheModelLacksShowsAsUnknown) {
  Open(testmachine::kColour, 0x409);
  // Written straight into the printer's DEVMODE and not into a copy, because the call below shows
  // the current settings and reads no profile.
  pd().GetDevMode()->dmDefaultSource = 999;
  list_->Fill(view_, nullptr, 0, nullptr);
  const Rows rows = Shown();
  ASSERT_FALSE(rows.empty());
  // The unknown source is the last row, so it counts as a change and no None row follows it.
  EXPECT_EQ(rows.back(), (std::pair<std::u16string, std::u16string>{u"Paper Source:", u"Unknown source"}));
}

// Runs with Hebrew, 0x40D, as both the user language and the printer's interface language, so the
// texts and the colon's place follow the same language.
TEST_F(SettingsList, HebrewNamesCarryTheirColonInFront) {
  Open(testmachine::kColour, 0x40D);
  std::vector<uint8_t> dm = Current();
  reinterpret_cast<DEVMODEW*>(dm.data())->dmOrientation = DMORIENT_LANDSCAPE;
  reinterpret_cast<DEVMODEW*>(dm.data())->dmCopies = 2;
  // Keeps a Print Size row from appearing among the changes, which would shift the fixed row
  // numbers used below.
  Settings(dm)->PrintSizeFlags |= SettingsBit::PrintSizeIsPaper.mask;
  const std::vector<uint8_t> record = StoreProfile("RTL", dm);
  list_->Fill(view_, record.data(), 1, nullptr);
  const Rows rows = Shown();
  // Guards the indexing up to rows[6]. The rows are the general header, paper, resolution, a
  // blank, the changes header, orientation and copies.
  ASSERT_GE(rows.size(), 7u);
  EXPECT_EQ(rows[0].first, u"[ כללי ]");
  EXPECT_EQ(rows[1].first, u"גודל נייר") << "rule N keeps the name";
  EXPECT_EQ(rows[2].first, u":רזולוציה") << "the accelerator goes, the colon moves to the front";
  EXPECT_EQ(rows[5], (std::pair<std::u16string, std::u16string>{u":כיוון", u"לרוחב"}));
  EXPECT_EQ(rows[6], (std::pair<std::u16string, std::u16string>{u"עותקים:", u"2"})) << "rule N";
}

// Runs one text through the label rules. In English a missing colon is added and an existing one
// is not doubled. French, 0x40C, gets a space before it under kA and kBPrime but not under kB.
// Hebrew and Arabic put it in front, except under the starred rules. kR adds nothing in front but
// moves an existing colon there in Hebrew, and kN leaves the text alone.
TEST_F(SettingsList, NamesGetTheirColonByRuleAndLanguage) {
  using settingslist::Label;
  Open(testmachine::kMono, 0x409);
  const struct {
    uint16_t language;
    const char16_t* text;
    Label rule;
    const char16_t* want;
  } cases[] = {
      {0x409, u"Copies", Label::kA, u"Copies:"},    {0x409, u"Copies:", Label::kA, u"Copies:"},
      {0x40C, u"Copies", Label::kA, u"Copies :"},   {0x40C, u"Copies", Label::kB, u"Copies:"},
      {0x40C, u"Copies", Label::kBPrime, u"Copies :"}, {0x40D, u"Copies", Label::kA, u":Copies"},
      {0x40D, u"Copies:", Label::kR, u":Copies"},   {0x409, u"Copies:", Label::kR, u"Copies:"},
      {0x40D, u"Copies", Label::kAStar, u"Copies:"}, {0x401, u"Copies", Label::kB, u":Copies"},
      {0x401, u"Copies", Label::kBStar, u"Copies:"}, {0x40D, u"Copies", Label::kN, u"Copies"},
  };
  for (const auto& c : cases) {
    pd().language = c.language;
    // Attached again for each case after the language has changed, so that the list works with the
    // new language when Labelled is called.
    list_->Attach(&collection_, view_);
    EXPECT_EQ(list_->Labelled(c.text, c.rule), c.want) << static_cast<int>(c.rule) << " " << c.language;
  }
}

// Three forms of removal. The narrow one takes out the first mark, so A&&B&C becomes A&B&C. The
// wide one for 0x42A treats the doubled mark as a pair and takes out the single one before C,
// leaving A&&BC. A bracketed accelerator goes with its brackets.
TEST_F(SettingsList, AcceleratorMarksAreRemovedByTheLanguagesForm) {
  Open(testmachine::kMono, 0x409);
  const struct {
    uint16_t language;
    const char16_t* text;
    const char16_t* want;
  } cases[] = {
      {0x409, u"&Resolution", u"Resolution"},  {0x409, u"A&&B&C", u"A&B&C"},       // narrow: the first mark
      {0x42A, u"A&&B&C", u"A&&BC"},             {0x40D, u"Text(&R):", u"Text:"},   // wide; bracketed
      {0x411, u"Text", u"Text"},
  };
  for (const auto& c : cases) {
    pd().language = c.language;
    list_->Attach(&collection_, view_);
    // Clears the previous case's row, because AddRow only adds and the test wants exactly one row.
    SendMessageW(view_, LVM_DELETEALLITEMS, 0, 0);
    // The same text goes in as name and as value, so one call checks that the mark is removed from
    // both columns.
    ASSERT_TRUE(list_->AddRow(view_, c.text, c.text));
    const Rows rows = Shown();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].first, c.want) << c.language;
    EXPECT_EQ(rows[0].second, c.want) << c.language;
  }
}

// A profile without a DEVMODE still shows its comment and then the general header, where the list
// ends: no paper, no resolution and no changes.
TEST_F(SettingsList, CommentsAndUnreadableProfilesShowWhatComesBefore) {
  Open(testmachine::kMono, 0x409);
  // Longer than the 255 characters the list keeps, so the wanted row holds 255 of the 400.
  const std::string longComment(400, 'c');
  const std::vector<uint8_t> none = StoreProfile("Empty", {});
  const struct {
    const char* what;
    const uint8_t* profile;
    const char* comment;
    Rows want;
  } cases[] = {
      {"only line breaks", none.data(), "\r\n\r\n", {{u"[ Comment ]", u""}, {u"", u""}, {u"[ General ]", u""}}},
      {"a long comment", none.data(), longComment.c_str(),
       {{u"[ Comment ]", u""}, {std::u16string(255, u'c'), u""}, {u"", u""}, {u"[ General ]", u""}}},
      {"no DEVMODE", none.data(), nullptr, {{u"[ General ]", u""}}},
  };
  for (const auto& c : cases) {
    // The same view is filled again for each case, and the whole row list is compared, so Fill has
    // to remove the rows of the case before.
    list_->Fill(view_, c.profile, 1, c.comment);
    EXPECT_EQ(Shown(), c.want) << c.what;
  }
}

// The short form keeps the comment's lines and writes the resolution by the language's form.
TEST_F(SettingsList, TheShortFormShowsPaperResolutionAndColourMode) {
  Open(testmachine::kMono, 0x409);
  // Points at the live driver settings and not at a copy, so the changes made here and in the loop
  // below are what the next FillAlternate shows.
  auto* s = reinterpret_cast<DriverSettingsFields*>(pd().GetDriverSettings());
  s->ResolutionX = 600;
  // Clears the fine bit, so the value is a plain 600 dpi. A fresh sample printer would show 600
  // dpi Fine in the full form.
  s->ResolutionFlags &= ~SettingsBit::ResolutionFine.mask;
  list_->FillAlternate(view_, nullptr, 0, "Line one\r\nLine two");
  const Rows want = {{u"[ Comment ]", u""}, {u"Line one\r\nLine two", u""}, {u"", u""},
                     {u"[ General ]", u""}, {u"Paper Size", u"Letter"},  {u"Resolution:", u"600 dpi"},
                     {u"", u""},            {u"[ Changes ]", u""},       {u"None", u""}};
  EXPECT_EQ(Shown(), want);

  // The unit goes by the full language number: Canadian French, 0x0C0C, writes ppp while 0x040C
  // writes dpi. Hebrew puts the unit in front of the number. With the fine bit set, the stored 600
  // is written as 1200 dpi (Fast).
  const struct {
    uint16_t language;
    bool fine;
    const char16_t* want;
  } cases[] = {{0x409, false, u"600 dpi"}, {0x0C0C, false, u"600 ppp"}, {0x040C, false, u"600 dpi"},
               {0x0414, false, u"600 ppt"}, {0x040D, false, u"dpi 600"}, {0x409, true, u"1200 dpi (Fast)"}};
  for (const auto& c : cases) {
    pd().language = c.language;
    // The bit is set but not cleared again, so a case with fine has to stay behind the cases
    // without it.
    if (c.fine) s->ResolutionFlags |= SettingsBit::ResolutionFine.mask;
    list_->FillAlternate(view_, nullptr, 0, nullptr);
    const Rows rows = Shown();
    ASSERT_GE(rows.size(), 3u);
    // Without a comment the general header is row 0, the paper row 1 and the resolution row 2.
    EXPECT_EQ(rows[2].second, c.want) << c.language;
  }
}

// The owner of the list view as a profile dialog hosts it: it answers the rows' text requests.
LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // A list view sends LVN_GETDISPINFOW to its parent inside WM_NOTIFY when it needs the text of a
  // row that stores none. Other messages, and other notifications, go to the default procedure.
  if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == LVN_GETDISPINFOW) {
    // DisplayText is static and works from the request alone, so this window needs no pointer to
    // the list.
    CSettingsList::DisplayText(reinterpret_cast<NMLVDISPINFOW*>(lParam));
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// The list as the user sees it in a profile dialog: a changed profile on both sample printers
// in English, and in Hebrew, right to left.
TEST_F(SettingsList, Pictures) {
  const struct {
    const char16_t* printer;
    uint16_t language;
    const char* file;
  } rows[] = {{testmachine::kMono, 0x409, "settingslist-mono.png"},
              {testmachine::kColour, 0x409, "settingslist-colour.png"},
              {testmachine::kColour, 0x40D, "settingslist-colour-rtl.png"}};
  WNDCLASSW wc{};
  wc.lpfnWndProc = OwnerProc;
  wc.lpszClassName = u"ZoSettingsListOwner";
  // A class background given as a system colour is the colour's index plus 1, as Win32 requires;
  // index 0 would otherwise look like no brush.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  RegisterClassW(&wc);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.file);
    // Also creates the hidden view_, which the picture does not use: it has no parent that could
    // answer text requests while it paints.
    Open(row.printer, row.language);
    std::vector<uint8_t> dm = Current();
    reinterpret_cast<DEVMODEW*>(dm.data())->dmOrientation = DMORIENT_LANDSCAPE;
    reinterpret_cast<DEVMODEW*>(dm.data())->dmCopies = 2;
    Settings(dm)->NupPages = 4;
    reinterpret_cast<DEVMODEW*>(dm.data())->dmTTOption = DMTT_SUBDEV;
    Settings(dm)->CentringWord |= SettingsBit::MarkOptionOn.mask;
    Settings(dm)->TrappingValue = 3;
    const std::vector<uint8_t> record = StoreProfile("Handouts", dm);
    // The right-to-left style on the owner mirrors its layout, and the child list view inherits
    // it, so the child needs no style of its own.
    HWND owner = CreateWindowExW(row.language == 0x40D ? WS_EX_LAYOUTRTL : 0, u"ZoSettingsListOwner", u"",
                                 WS_POPUP | WS_VISIBLE, 0, 0, 310, 275, nullptr, nullptr, nullptr, nullptr);
    // For a child window the menu parameter carries the control's identifier, here 1149.
    HWND lv = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, u"", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL,
                              5, 5, 300, 265, owner, reinterpret_cast<HMENU>(1149), nullptr, nullptr);
    SendMessageW(lv, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    // A list of its own for the visible view, separate from list_, which Open attached to the
    // hidden one. The steps keep the same order: attach, insert the columns, fill.
    CSettingsList list;
    list.Attach(&collection_, lv);
    ASSERT_TRUE(list.InsertColumns(lv));
    list.Fill(lv, record.data(), 1, "Four pages on each sheet");
    // The comparison answers with a message, and an empty one means that the picture matches. It
    // has to run while the owner and its list view still exist.
    EXPECT_EQ(zotest::CompareWithReference(owner, std::string(REFERENCE_DIR) + "/" + row.file), "");
    // Destroying the owner destroys the list view inside it as well, so only the separate view_ is
    // left to close.
    DestroyWindow(owner);
    DestroyWindow(view_);
    view_ = nullptr;
  }
}

// A plain TEST without the fixture, since the code page follows from the language number alone.
// Neighbouring languages can differ: Czech, 0x405, gives 1250 while Slovak, 0x41B, gives 852.
// Others share a page, as English and French do with 1252.
TEST(SettingsListCodePage, EachLanguageHasItsCodePage) {
  const struct {
    uint16_t language;
    uint32_t codePage;
  } cases[] = {{0x401, 1256}, {0x429, 1256}, {0x419, 1251}, {0x405, 1250}, {0x408, 1253}, {0x40D, 1255},
               {0x411, 932},  {0x412, 949},  {0x41B, 852},  {0x41E, 874},  {0x41F, 1254}, {0x427, 1257},
               {0x42A, 1258}, {0x4C0, 936},  {0x4C1, 950},  {0x409, 1252}, {0x40C, 1252}};
  for (const auto& c : cases) EXPECT_EQ(settingslist::SelectCodePage(c.language), c.codePage) << c.language;
}

}  // namespace
