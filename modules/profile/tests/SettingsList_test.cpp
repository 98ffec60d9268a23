// The settings list: the rows it shows for the printer's current settings and for a stored
// profile on the sample printers, the names' colons by language, and what it does with
// comments and profiles it cannot read.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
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

using Rows = std::vector<std::pair<std::u16string, std::u16string>>;

// A printer data that reports another user-interface language than its strings'.
class LanguagePrinterData : public CPrinterData {
 public:
  uint16_t language = 0x409;
  uint16_t GetUILanguage() override { return language; }
};

class SettingsList : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitLibraryCacheLock(); }
  void SetUp() override { testmachine::Make(profiletest::ProfileMachine()); }
  void TearDown() override {
    if (view_) DestroyWindow(view_);
    platform::SetUserLangId(0x409);
  }
  void Open(const char16_t* printer, uint16_t language) {
    platform::SetUserLangId(language);
    list_ = std::make_unique<CSettingsList>();
    pdOwned_ = std::make_unique<LanguagePrinterData>();
    pd().language = language;
    ASSERT_TRUE(pd().Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
    collection_.SetPrinterData(&pd());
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
    for (int i = 0; i < n; ++i) {
      LVITEMW item{};
      item.mask = LVIF_PARAM;
      item.iItem = i;
      SendMessageW(view_, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
      std::u16string texts[2];
      for (int sub = 0; sub < 2; ++sub) {
        WCHAR buffer[300] = {};
        NMLVDISPINFOW info{};
        info.item.mask = LVIF_TEXT;
        info.item.iSubItem = sub;
        info.item.lParam = item.lParam;
        info.item.pszText = buffer;
        info.item.cchTextMax = 300;
        CSettingsList::DisplayText(&info);
        texts[sub] = reinterpret_cast<const char16_t*>(buffer);
      }
      rows.emplace_back(texts[0], texts[1]);
    }
    return rows;
  }
  std::vector<uint8_t> Current() {
    const DEVMODEW* dm = pd().GetDevMode();
    const auto* first = reinterpret_cast<const uint8_t*>(dm);
    return {first, first + dm->dmSize + dm->dmDriverExtra};
  }
  // Stores a profile numbered 1 with the DEVMODE (none when empty); answers its list record.
  std::vector<uint8_t> StoreProfile(const char* name, const std::vector<uint8_t>& devmode) {
    std::vector<uint8_t> record(profilerecord::kSize);
    std::memcpy(FieldBytes(record.data(), profilerecord::Name), name, std::strlen(name));
    WriteField(record.data(), profilerecord::Number, 1);
    const uint32_t count = 1;
    EXPECT_TRUE(pd().SetPrinterDataValue(profilevalues::kProfileCount, REG_DWORD, &count, 4));
    EXPECT_TRUE(pd().SetPrinterDataValue(profilevalues::kProfileData, REG_BINARY, record.data(), profilerecord::kSize));
    if (!devmode.empty()) {
      JWPROFQVP store;
      store.Init(nullptr, pd().GetRegistryPrinterName(), INVALID_HANDLE_VALUE, &collection_);
      EXPECT_TRUE(store.WriteItem(name, 1, profileitems::kDefaultDevMode, devmode.data(),
                                  static_cast<uint32_t>(devmode.size()), REG_BINARY));
    }
    return record;
  }
  static DriverSettingsFields* Settings(std::vector<uint8_t>& dm) {
    return reinterpret_cast<DriverSettingsFields*>(FindSettingsRecord(PrivatePartOfW(reinterpret_cast<DEVMODEW*>(dm.data()))));
  }

  LanguagePrinterData& pd() { return *pdOwned_; }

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
    list_->Fill(view_, nullptr, 0, nullptr);
    std::vector<uint8_t> dm = Current();
    const bool printSizeOfItsOwn = !(Settings(dm)->PrintSizeFlags & SettingsBit::PrintSizeIsPaper.mask);
    Rows want = {{u"[ General ]", u""}, {u"Paper Size", c.paper}, {u"Resolution:", u"600 dpi Fine"}, {u"", u""},
                 {u"[ Changes ]", u""}};
    if (printSizeOfItsOwn) want.push_back({u"Print Size", c.paper});
    else want.push_back({u"None", u""});
    EXPECT_EQ(Shown(), want);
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
    pub->dmOrientation = DMORIENT_LANDSCAPE;
    pub->dmCopies = 3;
    DriverSettingsFields* s = Settings(dm);
    s->NupPages = 2;
    s->DuplexFlags |= SettingsBit::DuplexOn.mask;
    s->PrintSizeFlags |= SettingsBit::PrintSizeIsPaper.mask;
    const std::vector<uint8_t> record = StoreProfile("Two up", dm);
    const std::vector<uint8_t> before = Current();
    list_->Fill(view_, record.data(), 1, "Line one\r\nLine two");
    const Rows want = {{u"[ Comment ]", u""},       {u"Line oneLine two", u""},   {u"", u""},
                       {u"[ General ]", u""},       {u"Paper Size", u"Letter"},   {u"Resolution:", u"600 dpi Fine"},
                       {u"", u""},                  {u"[ Changes ]", u""},        {u"Orientation:", u"Landscape"},
                       {u"Pages per Sheet:", u"2"}, {u"2-Sided Printing", u"On"}, {u"Copies:", u"3"}};
    EXPECT_EQ(Shown(), want) << (printer == testmachine::kMono ? "mono" : "colour");
    EXPECT_EQ(Current(), before) << "the current settings stay";
    uint32_t size = 0;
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
    const bool percentages = ReadBit(pd().GetModelInfo(), modelrec::ModelBit::SecondLayoutTexts);
    int letter = -1;
    for (int i = 0; i < pd().CountCapabilities(modelrec::kCatPaper) && letter < 0; ++i)
      if (ReadField(pd().FindCapability(modelrec::kCatPaper, static_cast<uint16_t>(i)), modelrec::Paper::Code) == DMPAPER_LETTER)
        letter = i;
    ASSERT_GE(letter, 0);
    const struct {
      const char* what;
      Edit edit;
      Rows want;  // the rows after the changes header
    } cases[] = {
        {"collated", [](DEVMODEW*, DriverSettingsFields* s, int) { s->SettingFlags ^= SettingsBit::Collate.mask; },
         {{u"Collate:", u"?"}}},
        {"landscape", [](DEVMODEW* d, DriverSettingsFields*, int) { d->dmOrientation = DMORIENT_LANDSCAPE; },
         {{u"Orientation:", u"Landscape"}}},
        {"A4 printed on Letter",
         [](DEVMODEW* d, DriverSettingsFields* s, int l) {
           d->dmPaperSize = DMPAPER_A4;
           s->PrintSizeIndex = static_cast<uint16_t>(l);
           s->PrintSizeFlags &= ~SettingsBit::PrintSizeIsPaper.mask;
         },
         {{u"Print Size", percentages ? u"Letter [94%]" : u"Letter"}, {u"[A4]", u""}}},
        {"booklet bound on the right",
         [](DEVMODEW*, DriverSettingsFields* s, int) {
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
      std::vector<uint8_t> dm = Current();
      DriverSettingsFields* s = Settings(dm);
      c.edit(reinterpret_cast<DEVMODEW*>(dm.data()), s, letter);
      const std::vector<uint8_t> record = StoreProfile("Changed", dm);
      list_->Fill(view_, record.data(), 1, nullptr);
      const Rows rows = Shown();
      const auto header = std::find(rows.begin(), rows.end(), std::pair<std::u16string, std::u16string>{u"[ Changes ]", u""});
      ASSERT_NE(header, rows.end()) << c.what;
      Rows want = c.want;
      if (std::string(c.what) == "A4 printed on Letter") {
        EXPECT_EQ(rows[1].second, u"A4") << "the document's paper";
        want.pop_back();
      }
      if (std::string(c.what) == "collated")
        want[0].second = Settings(dm)->SettingFlags & SettingsBit::Collate.mask ? u"On" : u"Off";
      // Colour reproduction is not compared in grey.
      if (std::string(c.what) == "colour reproduction without a text" &&
          (Settings(dm)->ColorMode & SettingsBit::ColourModeMask) == 2)
        want = {{u"None", u""}};
      // Grey (mode 2) shows on a colour model only; the list counts as changed either way.
      if (std::string(c.what) == "grey" && (colourModel || (Settings(dm)->ColorMode & SettingsBit::ColourModeMask) != 2))
        want = {{u"Colour Mode:", (Settings(dm)->ColorMode & SettingsBit::ColourModeMask) == 2 ? u"Black and White" : u"Colour"}};
      EXPECT_EQ(Rows(header + 1, rows.end()), want) << c.what << (printer == testmachine::kMono ? " mono" : " colour");
    }
    DestroyWindow(view_);
    view_ = nullptr;
  }
}

// A gutter is stored in inches and shown in the printer's unit.
TEST_F(SettingsList, AGutterShowsInThePrintersUnit) {
  Open(testmachine::kMono, 0x409);
  std::vector<uint8_t> dm = Current();
  Settings(dm)->GutterB = 0.1;
  const std::vector<uint8_t> record = StoreProfile("Gutter", dm);
  const struct {
    uint16_t unit;
    const char16_t* want;
  } cases[] = {{0, u"0.30 in"}, {2, u"7.5 mm"}};
  for (const auto& c : cases) {
    WriteField(pd().GetSetupData(), SetupField::Units, c.unit);
    list_->Fill(view_, record.data(), 1, nullptr);
    EXPECT_EQ(Shown().back(), (std::pair<std::u16string, std::u16string>{u"Gutter Y:", c.want})) << c.unit;
  }
}

// The current settings show a paper source the model does not know as unknown.
TEST_F(SettingsList, ACurrentSourceTheModelLacksShowsAsUnknown) {
  Open(testmachine::kColour, 0x409);
  pd().GetDevMode()->dmDefaultSource = 999;
  list_->Fill(view_, nullptr, 0, nullptr);
  const Rows rows = Shown();
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.back(), (std::pair<std::u16string, std::u16string>{u"Paper Source:", u"Unknown source"}));
}

TEST_F(SettingsList, HebrewNamesCarryTheirColonInFront) {
  Open(testmachine::kColour, 0x40D);
  std::vector<uint8_t> dm = Current();
  reinterpret_cast<DEVMODEW*>(dm.data())->dmOrientation = DMORIENT_LANDSCAPE;
  reinterpret_cast<DEVMODEW*>(dm.data())->dmCopies = 2;
  Settings(dm)->PrintSizeFlags |= SettingsBit::PrintSizeIsPaper.mask;
  const std::vector<uint8_t> record = StoreProfile("RTL", dm);
  list_->Fill(view_, record.data(), 1, nullptr);
  const Rows rows = Shown();
  ASSERT_GE(rows.size(), 7u);
  EXPECT_EQ(rows[0].first, u"[ כללי ]");
  EXPECT_EQ(rows[1].first, u"גודל נייר") << "rule N keeps the name";
  EXPECT_EQ(rows[2].first, u":רזולוציה") << "the accelerator goes, the colon moves to the front";
  EXPECT_EQ(rows[5], (std::pair<std::u16string, std::u16string>{u":כיוון", u"לרוחב"}));
  EXPECT_EQ(rows[6], (std::pair<std::u16string, std::u16string>{u"עותקים:", u"2"})) << "rule N";
}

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
    list_->Attach(&collection_, view_);
    EXPECT_EQ(list_->Labelled(c.text, c.rule), c.want) << static_cast<int>(c.rule) << " " << c.language;
  }
}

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
    SendMessageW(view_, LVM_DELETEALLITEMS, 0, 0);
    ASSERT_TRUE(list_->AddRow(view_, c.text, c.text));
    const Rows rows = Shown();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].first, c.want) << c.language;
    EXPECT_EQ(rows[0].second, c.want) << c.language;
  }
}

TEST_F(SettingsList, CommentsAndUnreadableProfilesShowWhatComesBefore) {
  Open(testmachine::kMono, 0x409);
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
    list_->Fill(view_, c.profile, 1, c.comment);
    EXPECT_EQ(Shown(), c.want) << c.what;
  }
}

// The short form keeps the comment's lines and writes the resolution by the language's form.
TEST_F(SettingsList, TheShortFormShowsPaperResolutionAndColourMode) {
  Open(testmachine::kMono, 0x409);
  auto* s = reinterpret_cast<DriverSettingsFields*>(pd().GetDriverSettings());
  s->ResolutionX = 600;
  s->ResolutionFlags &= ~SettingsBit::ResolutionFine.mask;
  list_->FillAlternate(view_, nullptr, 0, "Line one\r\nLine two");
  const Rows want = {{u"[ Comment ]", u""}, {u"Line one\r\nLine two", u""}, {u"", u""},
                     {u"[ General ]", u""}, {u"Paper Size", u"Letter"},  {u"Resolution:", u"600 dpi"},
                     {u"", u""},            {u"[ Changes ]", u""},       {u"None", u""}};
  EXPECT_EQ(Shown(), want);

  const struct {
    uint16_t language;
    bool fine;
    const char16_t* want;
  } cases[] = {{0x409, false, u"600 dpi"}, {0x0C0C, false, u"600 ppp"}, {0x040C, false, u"600 dpi"},
               {0x0414, false, u"600 ppt"}, {0x040D, false, u"dpi 600"}, {0x409, true, u"1200 dpi (Fast)"}};
  for (const auto& c : cases) {
    pd().language = c.language;
    if (c.fine) s->ResolutionFlags |= SettingsBit::ResolutionFine.mask;
    list_->FillAlternate(view_, nullptr, 0, nullptr);
    const Rows rows = Shown();
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[2].second, c.want) << c.language;
  }
}

// The owner of the list view as a profile dialog hosts it: it answers the rows' text requests.
LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == LVN_GETDISPINFOW) {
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
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  RegisterClassW(&wc);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.file);
    Open(row.printer, row.language);
    std::vector<uint8_t> dm = Current();
    reinterpret_cast<DEVMODEW*>(dm.data())->dmOrientation = DMORIENT_LANDSCAPE;
    reinterpret_cast<DEVMODEW*>(dm.data())->dmCopies = 2;
    Settings(dm)->NupPages = 4;
    const std::vector<uint8_t> record = StoreProfile("Handouts", dm);
    HWND owner = CreateWindowExW(row.language == 0x40D ? WS_EX_LAYOUTRTL : 0, u"ZoSettingsListOwner", u"",
                                 WS_POPUP | WS_VISIBLE, 0, 0, 310, 250, nullptr, nullptr, nullptr, nullptr);
    HWND lv = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, u"", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL,
                              5, 5, 300, 240, owner, reinterpret_cast<HMENU>(1149), nullptr, nullptr);
    SendMessageW(lv, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    CSettingsList list;
    list.Attach(&collection_, lv);
    ASSERT_TRUE(list.InsertColumns(lv));
    list.Fill(lv, record.data(), 1, "Four pages on each sheet");
    EXPECT_EQ(zotest::CompareWithReference(owner, std::string(REFERENCE_DIR) + "/" + row.file), "");
    DestroyWindow(owner);
    DestroyWindow(view_);
    view_ = nullptr;
  }
}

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
