// The user settings dialog opened by its own code on both sample printers and driven through
// the sheet driver: the language names both ways, what it shows from the stored settings,
// what OK stores (the cached setup data and the two printer values) and that Cancel stores
// nothing, the text fields' rules, its pictures, and a user name chosen in it printed in a
// PCL XL job's PJL.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BaseDlgFixture.h"
#include "DialogPicture.h"
#include "PclXLReader.h"
#include "PjlLineChecker.h"
#include "PrintHost.h"
#include "SampleDocument.h"
#include "optiondialogs/usersettings/UserDlg.h"
#include "platform/settings.h"
#include "platform/text.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "sheetdriver.h"
#include "testmachine.h"
#include "win/dialog.h"
#include "win/spooler.h"
#include "zotest.h"

namespace {

using D = CUserDlg;
using Act = std::function<void(sheetdriver::Driver&)>;

constexpr uint16_t kEnglishUs = 0x0409, kGerman = 0x0407, kJapanese = 0x0411, kHebrew = 0x040D;
constexpr uint8_t kZorbitalk = PdlLanguage::Zorbitalk;

// The language list's items in the order an English screen shows them (the platform has no
// Romanian locale, so Romanian is not offered).
const std::vector<std::u16string> kEnglishList = {
    u"English", u"German", u"French", u"Italian", u"Spanish", u"Dutch", u"Portuguese (Brazil)",
    u"Portuguese (Portugal)", u"Swedish", u"Danish", u"Norwegian", u"Finnish", u"Turkish", u"Czech",
    u"Hungarian", u"Polish"};

// What the dialog may change: the cached setup data's fields and the two printer values.
struct Stored {
  uint32_t language = 0;
  uint8_t overrideOn = 0;
  uint16_t units = 0;
  std::string userName, department;
  uint8_t pdl = 0, pdlNumber = 0;
  bool lightMode = false;
  std::optional<uint32_t> unitsChosen, languageValue;
};

class UserDialog : public BaseDialog {
 protected:
  void SetUp() override {
    BaseDialog::SetUp();
    Use(&pd, kEnglishUs);
  }
  void TearDown() override {
    platform::SetUserLangId(kEnglishUs);
    platform::SetAnsiCodePage(1252);
    BaseDialog::TearDown();
  }
  // The dialog runs on this printer data: its user-interface language, no printer values of
  // the dialog's, the language override off and the ZORBITALK-free PCL XL as printer language.
  void Use(DialogPrinterData* printer, uint16_t uiLanguage) {
    data = printer;
    collection.SetPrinterData(printer);
    printer->uiLanguage = uiLanguage;
    DeleteValue(D::kUnitsChosenValue);
    DeleteValue(D::kLanguageValue);
    SetupData* setup = printer->GetSetupData();
    WriteField(setup, SetupField::PdlId, PdlLanguage::PclXl);
    WriteField(setup, SetupField::LanguageOverrideOn, uint8_t{0});
    WriteField(setup, SetupField::LanguageOverride, uint32_t{0});
  }
  // The other sample printer (or the same one again), its strings in the user's language.
  void Open(const char16_t* printer, uint16_t userLanguage, uint16_t uiLanguage) {
    platform::SetUserLangId(userLanguage);
    other = std::make_unique<DialogPrinterData>();
    ASSERT_TRUE(other->Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
    WCHAR text[8];
    other->LoadString(kBlackString, text, 8, nullptr, false);
    Use(other.get(), uiLanguage);
  }
  void DeleteValue(const char* name) {
    HANDLE h = nullptr;
    std::u16string printer = data->GetPrinterName();
    PRINTER_DEFAULTSW rights{nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(printer.data(), &h, &rights));
    std::u16string value = platform::Utf8ToUtf16(name);
    DeletePrinterDataW(h, value.data());
    ClosePrinter(h);
    ASSERT_FALSE(Value(name)) << name;
  }
  std::optional<uint32_t> Value(const char* name) {
    uint32_t v = 0, size = sizeof v;
    if (!data->GetPrinterDataValue(name, &v, &size)) return std::nullopt;
    return v;
  }
  void SetValue(const char* name, uint32_t v) { ASSERT_TRUE(data->SetPrinterDataValue(name, REG_DWORD, &v, sizeof v)); }
  SetupData* Cache() { return data->GetSetupData(); }
  void Override(bool on, uint32_t language) {
    WriteField(Cache(), SetupField::LanguageOverrideOn, uint8_t{on});
    WriteField(Cache(), SetupField::LanguageOverride, language);
  }
  void SetText(TypedField<char[32]> field, const char* text) {
    std::memset(FieldText(Cache(), field), 0, 32);
    std::strncpy(FieldText(Cache(), field), text, 31);
  }
  Stored Read() {
    Stored s;
    s.language = ReadField(Cache(), SetupField::LanguageOverride);
    s.overrideOn = ReadField(Cache(), SetupField::LanguageOverrideOn);
    s.units = ReadField(Cache(), SetupField::Units);
    s.userName = FieldText(Cache(), SetupField::UserName);
    s.department = FieldText(Cache(), SetupField::DepartmentName);
    s.pdl = ReadField(Cache(), SetupField::PdlId);
    s.pdlNumber = ReadField(Cache(), SetupField::PdlRecordNumber);
    s.lightMode = ReadBit(Cache(), SetupFlag::PdlChanged);
    s.unitsChosen = Value(D::kUnitsChosenValue);
    s.languageValue = Value(D::kLanguageValue);
    return s;
  }
  // Runs the dialog with the user's actions; the dialog's answer.
  INT_PTR Run(const Act& user) {
    D dialog;
    INT_PTR answer = -2;
    const sheetdriver::DialogOutcome run =
        sheetdriver::RunDialog([&] { answer = dialog.DoModal(nullptr, &record, &collection); }, user);
    EXPECT_TRUE(run.shown);
    EXPECT_EQ(run.failures, "");
    return answer;
  }
  std::vector<uint8_t> SetupBytes() {
    const auto* p = reinterpret_cast<const uint8_t*>(Cache());
    return std::vector<uint8_t>(p, p + kSetupDataSize);
  }

  DialogPrinterData* data = nullptr;
  std::unique_ptr<DialogPrinterData> other;
};

// The language names: by the low byte of a language value, whole values for Portuguese
// (Portugal) and the Chinese LANGIDs; and back, every name to its value.
TEST(UserDialogLanguages, NamesAndValuesBothWays) {
  struct Row {
    uint32_t language;
    uint16_t string;
  } toString[] = {
      {1033, 711}, {2057, 711}, {9, 711},    {1031, 712}, {1036, 713}, {3084, 713}, {1040, 715}, {16, 715},
      {1034, 716}, {2058, 716}, {3082, 716}, {1043, 718}, {1046, 719}, {2070, 739}, {22, 719},   {1053, 720},
      {1030, 721}, {1044, 722}, {1045, 723}, {1035, 727}, {1029, 728}, {1041, 731}, {1042, 732}, {1038, 733},
      {1055, 734}, {1048, 737}, {192, 729},  {2052, 729}, {4100, 729}, {193, 730},  {1028, 730}, {3076, 730},
      {5124, 730}, {4, 0},     {2116, 0},    {1049, 0},   {1025, 0},   {1065, 0},   {1026, 0},   {1054, 0},
      {1032, 0},   {1037, 0},   {1063, 0},   {0, 0},
  };
  for (const Row& r : toString) EXPECT_EQ(D::LanguageToString(r.language), r.string) << r.language;
  struct Back {
    uint16_t string;
    uint32_t language;
  } toLanguage[] = {
      {711, 1033}, {712, 1031}, {713, 1036}, {714, 3084}, {715, 16},   {716, 2058}, {717, 1034}, {718, 1043},
      {719, 1046}, {720, 1053}, {721, 1030}, {722, 1044}, {723, 1045}, {724, 1037}, {725, 1025}, {726, 1049},
      {727, 1035}, {728, 1029}, {729, 192},  {730, 193},  {731, 1041}, {732, 1042}, {733, 1038}, {734, 1055},
      {735, 1065}, {736, 1063}, {737, 1048}, {738, 1026}, {739, 2070}, {740, 1054}, {741, 1032}, {710, 1033},
      {742, 1033}, {0, 1033},
  };
  for (const Back& b : toLanguage) EXPECT_EQ(D::StringToLanguage(b.string), b.language) << b.string;
}

// A text cut to 31 bytes of whole characters: a double-byte character that would end past the
// 31st byte goes whole, and so does a lead byte without its trail byte.
TEST(UserDialogTexts, CutToWholeCharacters) {
  const std::string kanji = "\x93\xfa";  // one double-byte character in code page 932
  std::string fifteen, sixteen;
  for (int i = 0; i < 15; ++i) fifteen += kanji;
  sixteen = fifteen + kanji;
  struct Row {
    const char* what;
    std::string text;
    uint32_t codePage;
    std::string kept;
  } rows[] = {
      {"40 single bytes", std::string(40, 'a'), 1252, std::string(31, 'a')},
      {"31 single bytes", std::string(31, 'b'), 1252, std::string(31, 'b')},
      {"16 double-byte characters keep 15", sixteen, 932, fifteen},
      {"one byte and 15 double-byte characters fill 31", "x" + sixteen, 932, "x" + fifteen},
      {"two bytes and 15 leave the last one out", "xy" + sixteen, 932, "xy" + std::string(fifteen, 0, 28)},
      {"a lone lead byte at the end", "ab\x93", 932, "ab"},
      {"the same bytes in a single-byte code page", sixteen, 1252, std::string(sixteen, 0, 31)},
      {"empty", "", 932, ""},
  };
  for (const Row& r : rows) {
    char buffer[D::kBufferBytes] = {};
    std::strncpy(buffer, r.text.c_str(), sizeof buffer - 1);
    D::CutToWholeCharacters(buffer, r.codePage);
    EXPECT_EQ(std::string(buffer), r.kept) << r.what;
  }
}

// As the dialog opens on either sample printer: the language list and the item it selects, the
// units checked, the texts of the user fields and whether the language row is there, from the
// stored settings.
TEST_F(UserDialog, WhatTheDialogShowsFromTheStoredSettings) {
  struct Row {
    const char* what;
    uint16_t uiLanguage;
    bool overrideOn;
    uint32_t overrideLanguage;
    std::optional<uint32_t> unitsChosen;
    uint16_t storedUnits;
    std::u16string selected;  // empty: the row is hidden
    int checked;
  } rows[] = {
      {"US English, no units chosen: inches", kEnglishUs, false, 0, std::nullopt, 2, u"English", D::kInches},
      {"German, no units chosen: millimetres", kGerman, false, 0, std::nullopt, 0, u"German", D::kMillimetres},
      {"units chosen 0 counts as not chosen", 0x0809, false, 0, 0u, 0, u"English", D::kMillimetres},
      {"units chosen: the stored millimetres", kEnglishUs, false, 0, 1u, 2, u"English", D::kMillimetres},
      {"units chosen: the stored inches", kGerman, false, 0, 1u, 0, u"German", D::kInches},
      {"the override's language is selected", kEnglishUs, true, 2070, std::nullopt, 0, u"Portuguese (Portugal)",
       D::kInches},
      {"Italian by its own value", kGerman, true, 16, 1u, 2, u"Italian", D::kMillimetres},
      {"Spanish by its own value", kEnglishUs, true, 2058, std::nullopt, 0, u"Spanish", D::kInches},
      {"an override not offered shows English", kEnglishUs, true, 1049, std::nullopt, 0, u"English", D::kInches},
      {"an override stored off is not shown", kGerman, false, 1036, std::nullopt, 0, u"German", D::kMillimetres},
      {"Japanese screens: no language row", kJapanese, true, 1031, std::nullopt, 0, u"", D::kMillimetres},
      {"Hebrew screens: no language row", kHebrew, false, 0, 1u, 0, u"", D::kInches},
  };
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour})
  for (const Row& row : rows) {
    SCOPED_TRACE(platform::Utf16ToUtf8(printer) + ": " + row.what);
    Open(printer, kEnglishUs, row.uiLanguage);
    Override(row.overrideOn, row.overrideLanguage);
    WriteField(Cache(), SetupField::Units, row.storedUnits);
    if (row.unitsChosen) SetValue(D::kUnitsChosenValue, *row.unitsChosen);
    SetText(SetupField::UserName, "Ann Smith");
    SetText(SetupField::DepartmentName, "Accounts");
    EXPECT_EQ(Run([&](sheetdriver::Driver& d) {
                EXPECT_EQ(d.Title(), u"User Settings");
                EXPECT_EQ(d.Text(D::kUserName), u"Ann Smith");
                EXPECT_EQ(d.Text(D::kDepartment), u"Accounts");
                EXPECT_TRUE(d.Enabled(D::kUserName));
                EXPECT_EQ(d.Checked(D::kInches), row.checked == D::kInches ? BST_CHECKED : BST_UNCHECKED);
                EXPECT_EQ(d.Checked(D::kMillimetres), row.checked == D::kMillimetres ? BST_CHECKED : BST_UNCHECKED);
                const bool rowShown = !row.selected.empty();
                EXPECT_EQ(d.Visible(D::kLanguageList), rowShown);
                EXPECT_EQ(d.Visible(D::kLanguageLabel), rowShown);
                EXPECT_EQ(d.Visible(D::kLanguageNote), rowShown);
                if (rowShown) {
                  if (row.uiLanguage == kEnglishUs) {
                    EXPECT_EQ(d.Items(D::kLanguageList), kEnglishList);
                  }
                  EXPECT_EQ(d.SelectionText(D::kLanguageList), row.selected);
                  EXPECT_TRUE(d.Enabled(D::kLanguageList));
                }
                for (int id : {D::kHiddenFrame, D::kHidden1046, D::kHidden1255, D::kHiddenLabel1016, D::kHidden1026,
                               D::kHiddenLabel1021, D::kHiddenLabel1039, D::kLightMode})
                  EXPECT_FALSE(d.Visible(id)) << id;
                d.Cancel();
              }),
              0);
  }
}

// The layout: the units group takes the place of the hidden group, everything below it moves
// up with it and the dialog shrinks by as much; without the language row the rows below it
// move up by its frame's height and the dialog shrinks again. A Russian dialog widens the
// language label.
TEST_F(UserDialog, TheLayoutClosesTheHiddenRows) {
  struct Geometry {
    int unitsTop = 0, okTop = 0, ruleTop = 0, height = 0, rowHeight = 0, userBottom = 0, labelWidth = 0;
  };
  auto measure = [&](uint16_t uiLanguage, uint32_t override = 0) {
    Use(&pd, uiLanguage);
    Override(override != 0, override);
    Geometry g;
    Run([&](sheetdriver::Driver& d) {
      RECT r{};
      BaseDlg::GetDlgItemClientRect(D::kUnitsFrame, &r, d.Window());
      g.unitsTop = r.top;
      BaseDlg::GetDlgItemClientRect(D::kUserFrame, &r, d.Window());
      g.userBottom = r.bottom;
      BaseDlg::GetDlgItemClientRect(IDOK, &r, d.Window());
      g.okTop = r.top;
      BaseDlg::GetDlgItemClientRect(D::kButtonRule, &r, d.Window());
      g.ruleTop = r.top;
      BaseDlg::GetDlgItemClientRect(D::kLanguageRow, &r, d.Window());
      g.rowHeight = r.bottom - r.top;
      BaseDlg::GetDlgItemClientRect(D::kLanguageLabel, &r, d.Window());
      g.labelWidth = r.right - r.left;
      GetWindowRect(d.Window(), &r);
      g.height = r.bottom - r.top;
      RECT client{};
      GetClientRect(d.Window(), &client);
      EXPECT_LE(g.okTop + 14, client.bottom) << "OK stays inside the dialog";
      d.Cancel();
    });
    return g;
  };
  const Geometry english = measure(kEnglishUs), japanese = measure(kJapanese), russian = measure(kEnglishUs, 1049);
  EXPECT_GT(english.unitsTop, english.userBottom) << "the units group stands below the user group";
  EXPECT_LT(english.unitsTop - english.userBottom, 20) << "with no gap where the hidden group was";
  EXPECT_EQ(japanese.unitsTop, english.unitsTop);
  EXPECT_GT(english.rowHeight, 0);
  EXPECT_EQ(english.okTop - japanese.okTop, english.rowHeight);
  EXPECT_EQ(english.ruleTop - japanese.ruleTop, english.rowHeight);
  EXPECT_EQ(english.height - japanese.height, english.rowHeight);
  EXPECT_EQ(russian.labelWidth - english.labelWidth, 25) << "the Russian label's longer text";
}

// What OK stores on either sample printer: the language and its override flag, the units (and
// that a user chose them), the texts, the light-mode bit as it was, the printer language
// chosen again where the language asks for it, and "UserLangID" with the override.
TEST_F(UserDialog, WhatOkStores) {
  struct Start {
    uint16_t uiLanguage = kEnglishUs;
    bool overrideOn = false;
    uint32_t overrideLanguage = 0;
    uint8_t pdl = PdlLanguage::PclXl;
    bool lightMode = false;
  };
  struct Row {
    const char* what;
    Start start;
    Act act;
    // After OK; its pdlNumber is not read: a printer language chosen again must come with the
    // module number the printer data answers for it.
    Stored after;
  };
  const auto pick = [](const char16_t* name) { return [name](sheetdriver::Driver& d) { d.SelectText(D::kLanguageList, name); }; };
  const auto none = [](sheetdriver::Driver&) {};
  const Row rows[] = {
      {"nothing changed on US English: inches chosen, no override", {}, none,
       {1033, 0, 0, "Ann Smith", "Accounts", PdlLanguage::PclXl, 0, false, 1u, std::nullopt}},
      {"nothing changed on German: millimetres chosen", {kGerman}, none,
       {1031, 0, 2, "Ann Smith", "Accounts", PdlLanguage::PclXl, 0, false, 1u, std::nullopt}},
      {"millimetres clicked", {}, [](sheetdriver::Driver& d) { d.Click(D::kMillimetres); },
       {1033, 0, 2, "Ann Smith", "Accounts", PdlLanguage::PclXl, 0, false, 1u, std::nullopt}},
      {"millimetres and back to inches", {kGerman},
       [](sheetdriver::Driver& d) {
         d.Click(D::kInches);
         EXPECT_EQ(d.Checked(D::kMillimetres), BST_UNCHECKED);
       },
       {1031, 0, 0, "Ann Smith", "Accounts", PdlLanguage::PclXl, 0, false, 1u, std::nullopt}},
      {"Italian", {}, pick(u"Italian"), {16, 1, 0, "Ann Smith", "Accounts", PdlLanguage::PclXl, 0, false, 1u, 16u}},
      {"Spanish", {}, pick(u"Spanish"), {2058, 1, 0, "Ann Smith", "Accounts", PdlLanguage::PclXl, 0, false, 1u, 2058u}},
      {"Portuguese (Portugal)", {}, pick(u"Portuguese (Portugal)"),
       {2070, 1, 0, "Ann Smith", "Accounts", PdlLanguage::PclXl, 0, false, 1u, 2070u}},
      {"English picked again is an override too", {kGerman}, pick(u"English"),
       {1033, 1, 2, "Ann Smith", "Accounts", PdlLanguage::PclXl, 0, false, 1u, 1033u}},
      {"an override not offered stays without a pick", {kEnglishUs, true, 1049}, none,
       {1049, 1, 0, "Ann Smith", "Accounts", PdlLanguage::PclXl, 0, false, 1u, 1049u}},
      {"Japanese screens store the override off", {kJapanese, true, 1031}, none,
       {1031, 0, 2, "Ann Smith", "Accounts", PdlLanguage::PclXl, 0, false, 1u, std::nullopt}},
      {"Czech with ZORBITALK: the printer language is chosen again", {kEnglishUs, false, 0, kZorbitalk},
       pick(u"Czech"), {1029, 1, 0, "Ann Smith", "Accounts", PdlLanguage::PclXl, 1, false, 1u, 1029u}},
      {"Polish with ZORBITALK too", {kGerman, true, 1031, kZorbitalk}, pick(u"Polish"),
       {1045, 1, 2, "Ann Smith", "Accounts", PdlLanguage::PclXl, 1, false, 1u, 1045u}},
      {"German keeps ZORBITALK", {kEnglishUs, false, 0, kZorbitalk}, pick(u"German"),
       {1031, 1, 0, "Ann Smith", "Accounts", kZorbitalk, 0, false, 1u, 1031u}},
      {"a stored Czech override with ZORBITALK is chosen again unpicked", {kEnglishUs, true, 1029, kZorbitalk}, none,
       {1029, 1, 0, "Ann Smith", "Accounts", PdlLanguage::PclXl, 1, false, 1u, 1029u}},
      {"Czech with PCL5e keeps PCL5e", {kEnglishUs, false, 0, PdlLanguage::Pcl5e}, pick(u"Czech"),
       {1029, 1, 0, "Ann Smith", "Accounts", PdlLanguage::Pcl5e, 0, false, 1u, 1029u}},
      {"the light-mode bit stays set", {kEnglishUs, false, 0, PdlLanguage::PclXl, true}, none,
       {1033, 0, 0, "Ann Smith", "Accounts", PdlLanguage::PclXl, 0, true, 1u, std::nullopt}},
      {"new texts typed", {},
       [](sheetdriver::Driver& d) {
         d.Type(D::kUserName, u"Bob Jones");
         d.Type(D::kDepartment, u"Sales & Marketing");
       },
       {1033, 0, 0, "Bob Jones", "Sales & Marketing", PdlLanguage::PclXl, 0, false, 1u, std::nullopt}},
      {"texts emptied", {},
       [](sheetdriver::Driver& d) {
         d.Type(D::kUserName, u"\b");
         d.Type(D::kDepartment, u"\b");
       },
       {1033, 0, 0, "", "", PdlLanguage::PclXl, 0, false, 1u, std::nullopt}},
      {"a name longer than the field keeps 31 characters", {},
       [](sheetdriver::Driver& d) { d.Type(D::kUserName, u"Maximilian Alexander Fitzgerald-Smythe"); },
       {1033, 0, 0, "Maximilian Alexander Fitzgerald", "Accounts", PdlLanguage::PclXl, 0, false, 1u, std::nullopt}},
      {"a pasted name loses its double quotes", {},
       [](sheetdriver::Driver& d) {
         d.Paste(D::kUserName, u"\"Ann\" \"Lee\"");
         EXPECT_EQ(d.Text(D::kUserName), u"Ann Lee");
       },
       {1033, 0, 0, "Ann Lee", "Accounts", PdlLanguage::PclXl, 0, false, 1u, std::nullopt}},
      {"a department in German characters", {kGerman},
       [](sheetdriver::Driver& d) { d.Type(D::kDepartment, u"Gr\u00FC\u00DFe"); },
       {1031, 0, 2, "Ann Smith", "Gr\xFC\xDF" "e", PdlLanguage::PclXl, 0, false, 1u, std::nullopt}},
  };
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour})
  for (const Row& row : rows) {
    SCOPED_TRACE(platform::Utf16ToUtf8(printer) + ": " + row.what);
    Open(printer, kEnglishUs, row.start.uiLanguage);
    Override(row.start.overrideOn, row.start.overrideLanguage);
    WriteField(Cache(), SetupField::PdlId, row.start.pdl);
    WriteField(Cache(), SetupField::PdlRecordNumber, uint8_t{0});
    WriteField(Cache(), SetupField::Units, uint16_t{7});
    uint32_t flags = ReadField(Cache(), SetupField::Flags);
    flags = row.start.lightMode ? (flags | SetupFlag::PdlChanged.mask) : (flags & ~SetupFlag::PdlChanged.mask);
    WriteField(Cache(), SetupField::Flags, flags);
    SetText(SetupField::UserName, "Ann Smith");
    SetText(SetupField::DepartmentName, "Accounts");
    EXPECT_EQ(Run([&](sheetdriver::Driver& d) {
                row.act(d);
                d.Ok();
              }),
              1);
    const Stored s = Read();
    EXPECT_EQ(s.language, row.after.language);
    EXPECT_EQ(s.overrideOn, row.after.overrideOn);
    EXPECT_EQ(s.units, row.after.units);
    EXPECT_EQ(s.userName, row.after.userName);
    EXPECT_EQ(s.department, row.after.department);
    EXPECT_EQ(s.pdl, row.after.pdl);
    if (row.after.pdl != row.start.pdl) {
      uint8_t number = 0;
      EXPECT_EQ(data->GetDefaultPdl(&number), row.after.pdl) << "the model's first printer language";
      EXPECT_EQ(s.pdlNumber, number) << "its module record's number";
    }
    EXPECT_EQ(s.lightMode, row.after.lightMode);
    EXPECT_EQ(s.unitsChosen, row.after.unitsChosen);
    EXPECT_EQ(s.languageValue, row.after.languageValue);
    // The whole field is written: nothing of a longer earlier text stays behind the new one.
    const char* name = FieldText(Cache(), SetupField::UserName);
    for (size_t i = s.userName.size(); i < 32; ++i) EXPECT_EQ(name[i], 0) << i;
  }
}

// The resource module's re-layout, F1 on a control and a right click all get the dialog's
// number 203.
TEST_F(UserDialog, HelpAndReLayoutTakeTheDialogsNumber) {
  HWND window = nullptr, name = nullptr;
  EXPECT_EQ(Run([&](sheetdriver::Driver& d) {
              window = d.Window();
              name = d.Control(D::kUserName);
              d.Type(D::kUserName, u"A");
              d.Press(sheetdriver::Key::F1);
              d.RightClick(D::kUserName);
              d.Cancel();
            }),
            0);
  EXPECT_EQ(EntryCalls(), (std::vector<std::string>{
                              "ReLayOutDlg_Controls window " + Hex(window) + " dialog 203 with collection",
                              "CallBigHelp item " + Hex(name) + " context 203 control 1164 with collection",
                              "CallSmallHelp window " + Hex(name) + " help 203 with collection",
                          }));
}

// Enter in a field is OK with the focus still in the field: the text typed last is stored.
TEST_F(UserDialog, EnterInAFieldStoresWhatWasTyped) {
  SetText(SetupField::UserName, "Ann Smith");
  EXPECT_EQ(Run([&](sheetdriver::Driver& d) {
              d.Type(D::kDepartment, u"Front Desk");
              d.Type(D::kUserName, u"Carl Berg");
              d.Press(sheetdriver::Key::Return);
            }),
            1);
  EXPECT_EQ(Read().userName, "Carl Berg");
  EXPECT_EQ(Read().department, "Front Desk");
}

// Cancel and the close box store nothing, whatever the user changed: the cached setup data
// keeps every byte and neither printer value is written, not even a missing "IsUserSetChange".
TEST_F(UserDialog, CancelStoresNothing) {
  struct Row {
    const char* what;
    bool closeBox;
    std::optional<uint32_t> unitsChosen;
    bool overrideOn;
  } rows[] = {
      {"Cancel with no units chosen", false, std::nullopt, false},
      {"Cancel with the override on", false, std::nullopt, true},
      {"the close box with units chosen", true, 1u, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Use(&pd, kGerman);
    Override(row.overrideOn, 1036);
    WriteField(Cache(), SetupField::PdlId, kZorbitalk);
    if (row.unitsChosen) SetValue(D::kUnitsChosenValue, *row.unitsChosen);
    // The frame's binding loads the DEVMODE, which marks the setup data so; that is no change
    // of the dialog's.
    ASSERT_NE(data->GetDevMode(), nullptr);
    const std::vector<uint8_t> before = SetupBytes();
    EXPECT_EQ(Run([&](sheetdriver::Driver& d) {
                d.Type(D::kUserName, u"Someone Else");
                d.Type(D::kDepartment, u"Elsewhere");
                d.Click(D::kInches);
                d.SelectText(D::kLanguageList, u"Czech");
                if (row.closeBox)
                  d.Close();
                else
                  d.Cancel();
              }),
              0);
    const std::vector<uint8_t> after = SetupBytes();
    for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i], before[i]) << "setup data byte " << i;
    EXPECT_EQ(Value(D::kUnitsChosenValue), row.unitsChosen);
    EXPECT_EQ(Value(D::kLanguageValue), std::nullopt);
  }
}

// A model whose class code is 7 sends no user name or department: the fields show empty and
// disabled, and OK stores them empty; the other fields are stored as ever.
TEST_F(UserDialog, AModelWithoutUserFieldsStoresThemEmpty) {
  auto* model = reinterpret_cast<uint8_t*>(pd.GetModelInfo());
  const uint32_t code = ReadField(model, modelrec::Model::CodeWord);
  WriteField(model, modelrec::Model::CodeWord, (code & ~(0xFFu << 7)) | (7u << 7));
  ASSERT_EQ(modelrec::Code(pd.GetModelInfo()), 7u);
  SetText(SetupField::UserName, "Ann Smith");
  SetText(SetupField::DepartmentName, "Accounts");
  EXPECT_EQ(Run([&](sheetdriver::Driver& d) {
              for (int id : {D::kUserFrame, D::kUserNameLabel, D::kUserName, D::kDepartmentLabel, D::kDepartment})
                EXPECT_FALSE(d.Enabled(id)) << id;
              EXPECT_EQ(d.Text(D::kUserName), u"");
              EXPECT_EQ(d.Text(D::kDepartment), u"");
              EXPECT_TRUE(d.Enabled(D::kLanguageList));
              d.Click(D::kMillimetres);
              d.Ok();
            }),
            1);
  WriteField(model, modelrec::Model::CodeWord, code);
  const Stored s = Read();
  EXPECT_EQ(s.userName, "");
  EXPECT_EQ(s.department, "");
  EXPECT_EQ(s.units, 2);
}

// A double quote typed into a field goes at once, the caret staying where the typing was; in
// a Japanese dialog too, where the field is taken at every change and cut to 31 bytes of whole
// characters by the dialog's own code page, whatever the system's code page is.
TEST_F(UserDialog, TypedTextsLoseQuotesAndKeepWholeCharacters) {
  const std::u16string kanji31(31, u'\u65E5');  // 31 double-byte characters in code page 932
  std::string kanji15;
  for (int i = 0; i < 15; ++i) kanji15 += "\x93\xfa";
  struct Row {
    const char* what;
    uint16_t uiLanguage;
    UINT systemCodePage;
    std::u16string typed;
    std::u16string shown;
    std::string stored;
  } rows[] = {
      {"a quote typed in English", kEnglishUs, 1252, u"ab\"cd", u"abcd", "abcd"},
      {"a quote typed in Japanese", kJapanese, 932, u"ab\"cd", u"abcd", "abcd"},
      {"31 kanji keep 15", kJapanese, 932, kanji31, kanji31, kanji15},
      {"31 kanji keep 15 on a Western system", kJapanese, 1252, kanji31, kanji31, kanji15},
      {"a kanji after 30 bytes goes whole", kJapanese, 932, std::u16string(30, u'a') + u"\u65E5",
       std::u16string(30, u'a') + u"\u65E5", std::string(30, 'a')},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    platform::SetAnsiCodePage(row.systemCodePage);
    Use(&pd, row.uiLanguage);
    EXPECT_EQ(Run([&](sheetdriver::Driver& d) {
                d.Type(D::kUserName, row.typed);
                EXPECT_EQ(d.Text(D::kUserName), row.shown);
                if (row.typed.find(u'"') != std::u16string::npos) {
                  DWORD start = 0, end = 0;
                  SendMessageW(d.Control(D::kUserName), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                               reinterpret_cast<LPARAM>(&end));
                  EXPECT_EQ(start, row.shown.size()) << "the caret follows the typing";
                  d.Type(D::kUserName, u"X", false);
                  EXPECT_EQ(d.Text(D::kUserName), row.shown + u"X");
                  d.Press(sheetdriver::Key::Left);
                  d.Type(D::kUserName, u"\"", false);
                  EXPECT_EQ(d.Text(D::kUserName), row.shown + u"X");
                  d.Type(D::kUserName, row.typed);
                }
                d.Ok();
              }),
              1);
    EXPECT_EQ(Read().userName, row.stored);
  }
}

// The dialog as a user sees it: English on the monochrome printer, Hebrew (the mirrored form,
// without the language row) on the colour printer.
TEST_F(UserDialog, Pictures) {
  struct Row {
    const char16_t* printer;
    uint16_t language;
    const char16_t* name;
    const char16_t* department;
    const char* picture;
  } rows[] = {
      {testmachine::kMono, kEnglishUs, u"Ann Smith", u"Accounts", "user-settings.png"},
      {testmachine::kColour, kHebrew, u"\u05D3\u05E0\u05D4 \u05DB\u05D4\u05DF", u"\u05D4\u05E0\u05D4\u05DC\u05EA \u05D7\u05E9\u05D1\u05D5\u05E0\u05D5\u05EA",
       "user-settings-rtl.png"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.picture);
    Open(row.printer, row.language, row.language);
    if (HasFatalFailure()) return;
    char narrow[64] = {};
    WideCharToMultiByte(row.language == kHebrew ? 1255 : 1252, 0, reinterpret_cast<const WCHAR*>(row.name), -1, narrow,
                        sizeof narrow, nullptr, nullptr);
    SetText(SetupField::UserName, narrow);
    WideCharToMultiByte(row.language == kHebrew ? 1255 : 1252, 0, reinterpret_cast<const WCHAR*>(row.department), -1,
                        narrow, sizeof narrow, nullptr, nullptr);
    SetText(SetupField::DepartmentName, narrow);
    bool mirrored = false;
    std::u16string shown;
    D dialog;
    const sheetdriver::DialogOutcome run = sheetdriver::RunDialog(
        [&] { (void)dialog.DoModal(nullptr, &record, &collection); },
        [&](sheetdriver::Driver& d) {
          mirrored = (GetWindowLongW(d.Window(), GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
          shown = d.Text(D::kUserName);
          EXPECT_EQ(zotest::CompareWithReference(d.Window(), std::string(REFERENCE_DIR) + "/" + row.picture), "");
          d.Cancel();
        });
    EXPECT_EQ(run.failures, "");
    EXPECT_EQ(mirrored, row.language == kHebrew);
    EXPECT_EQ(shown, row.name) << "the stored text is shown from the dialog's code page";
  }
}

// A user name chosen in the dialog reaches the printed job: stored as the device sheet stores
// the setup data, it is the PJL user name of the next PCL XL job (on the monochrome sample made
// a model that sends user and job names).
TEST(UserDialogJob, TheUserNameReachesThePrintedJob) {
  InitLibraryCacheLock();
  const std::string machine = testmachine::Make(testmachine::SamplePrinters());
  // The model record's flag words A, B and C (+190), the code word (+202) and FlagsE (+206).
  const uint32_t flags[] = {0x0000010C, 0, 0x80100000, 0, 0};
  std::string was;
  for (uint32_t f : flags)
    for (int k = 0; k < 4; ++k) was += static_cast<char>((f >> (8 * k)) & 0xFF);
  std::string now = was;
  now[16] = static_cast<char>(modelrec::ModelBit::JobRetention.mask | modelrec::ModelBit::UserAndJobNames.mask);
  ASSERT_EQ(testmachine::EditModelBytes(machine, testmachine::kMono, was, now), "");
  {
    DialogPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, testmachine::kMono, kEnvironmentX64, true, true, nullptr));
    WCHAR text[8];
    pd.LoadString(kBlackString, text, 8, nullptr, false);
    CCtrlSetCollectionBase collection;
    collection.SetPrinterData(&pd);
    WriteField(pd.GetSetupData(), SetupField::PdlId, PdlLanguage::PclXl);
    DriverSettingsRecord record = {};
    D dialog;
    INT_PTR answer = 0;
    const sheetdriver::DialogOutcome run = sheetdriver::RunDialog(
        [&] { answer = dialog.DoModal(nullptr, &record, &collection); },
        [&](sheetdriver::Driver& d) {
          d.Type(D::kUserName, u"Dana \"DK\" Kohn");
          d.Type(D::kDepartment, u"Print Room");
          d.Ok();
        });
    ASSERT_EQ(run.failures, "");
    ASSERT_EQ(answer, 1);
    ASSERT_TRUE(pd.SaveSetupData());
  }
  printhost::PrintOptions options;
  options.printer = testmachine::kMono;
  const printhost::PrintResult printed =
      printhost::PrintDocument([](const GDIINFO& gi, ULONG) { return printhost::LetterDocument(gi, 1); }, options);
  ASSERT_EQ(printed.pages, 1u);
  const std::string job = zotest::ReadHostFile(machine + "/root/out/M420DN.prn");
  pxlread::Job read;
  ASSERT_EQ(pxlread::ReadJob(job, &read), "");
  EXPECT_EQ(pdltest::CheckPjlLines(read.before), "") << read.before;
  EXPECT_NE(read.before.find("@PJL SET USERNAME=\"Dana DK Kohn\"\r\n"), std::string::npos) << read.before;
  DeleteLibraryCacheLock();
}

}  // namespace
