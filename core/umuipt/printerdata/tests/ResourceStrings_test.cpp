#include "printerdata/ResourceStrings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "printerdata/LoadedLibraryCache.h"
#include "printerdata/PrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "platform/settings.h"
#include "zotest.h"
#include "testmachine.h"

namespace {

std::string Utf8(const WCHAR* text) {
  std::u16string s(text);
  std::string out;
  for (char16_t c : s) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

// A table in the UTF-16 form: the byte-order mark, then each byte of text as one unit.
std::u16string ResourceWide(const std::string& text) {
  std::u16string out(1, u'\xFEFF');
  for (char c : text) out.push_back(static_cast<unsigned char>(c));
  return out;
}

struct EntryCase {
  const char* what;
  std::string section;  // the text after "[0009]\r\n"
  uint16_t id;
  uint32_t capacity;
  int32_t result;
  std::string text;
};

const std::string k500(500, 'x');

const EntryCase kEntryCases[] = {
    {"plain", "1\t\"One\"\r\n", 1, 64, 3, "One"},
    {"leading zeros and indentation", "  \t0012  \"Twelve\"\r\n", 12, 64, 6, "Twelve"},
    {"112 is not 12", "112\t\"Hundred twelve\"\r\n12\t\"Twelve\"\r\n", 12, 64, 6, "Twelve"},
    {"only 112", "112\t\"Hundred twelve\"\r\n", 12, 64, -1, ""},
    {"12 is not 1", "12\t\"Twelve\"\r\n", 1, 64, -1, ""},
    {"id not at a line start", "x 5\t\"Five\"\r\n", 5, 64, -1, ""},
    {"anything before the quote", "7 = text: \"Seven\"\r\n", 7, 64, 5, "Seven"},
    {"joined pieces", "7\t\"First, \"\r\n   \t\"second\"\r\n8\t\"Eight\"\r\n", 7, 64, 13, "First, second"},
    {"a quote after other text does not join", "7\t\"First\" x \"no\"\r\n", 7, 64, 5, "First"},
    {"digits inside quotes", "1\t\"see\r\n5 lines\"\r\n5\t\"Five\"\r\n", 5, 64, 4, "Five"},
    {"next section ends the search", "1\t\"One\"\r\n[0007]\r\n2\t\"Zwei\"\r\n", 2, 64, -1, ""},
    {"a header inside a quoted text ends it too", "1\t\"a\n[0007]\"\r\n2\t\"b\"\r\n", 2, 64, -1, ""},
    {"empty text", "3\t\"\"\r\n", 3, 64, 0, ""},
    {"no quote after the id", "3\t\r\n", 3, 64, -1, ""},
    {"unterminated text stops before the last unit", "3\t\"abc", 3, 64, 2, "ab"},
    {"cut at capacity less one", "1\t\"Printing\"\r\n", 1, 6, 5, "Print"},
    {"cut at 400", "1\t\"" + k500 + "\"\r\n", 1, 1000, 400, std::string(400, 'x')},
    {"capacity 0 writes nothing", "1\t\"One\"\r\n", 1, 0, 0, "#"},
};

class ResourceStringsParser : public ::testing::TestWithParam<bool> {};

TEST_P(ResourceStringsParser, EntriesAsTheFormatSays) {
  bool wide = GetParam();
  for (const EntryCase& c : kEntryCases) {
    std::string text = "; comment\r\n[0009]\r\n" + c.section;
    std::u16string wideText = ResourceWide(text);
    CResourceManager manager;
    ASSERT_TRUE(wide ? manager.SetStringTable(wideText.data(), static_cast<uint32_t>(wideText.size() * 2))
                     : manager.SetStringTable(text.data(), static_cast<uint32_t>(text.size())));
    ASSERT_TRUE(manager.SelectLanguage(9)) << c.what;
    std::vector<WCHAR> out(1001, u'#');
    out[1] = 0;
    uint8_t form = 7;
    EXPECT_EQ(manager.FindString(c.id, out.data(), c.capacity, &form), c.result) << c.what;
    EXPECT_EQ(Utf8(out.data()), c.text) << c.what;
    EXPECT_EQ(form, c.result >= 0 && c.capacity ? (wide ? 1 : 0) : 7) << c.what;
    EXPECT_EQ(out[1000], u'#') << c.what;
  }
}

INSTANTIATE_TEST_SUITE_P(NarrowAndWide, ResourceStringsParser, ::testing::Bool());

TEST(ResourceStrings, SectionsAndForms) {
  // A full language id finds the section of its primary language, which becomes the
  // selected language.
  std::string portuguese = "[0009]\r\n1 \"One\"\r\n[0016]\r\n1 \"Um\"\r\n";
  CResourceManager manager;
  ASSERT_TRUE(manager.SetStringTable(portuguese.data(), static_cast<uint32_t>(portuguese.size())));
  ASSERT_TRUE(manager.SelectLanguage(0x0416));
  EXPECT_EQ(manager.GetSelectedLanguage(), 0x16);
  WCHAR out[16];
  EXPECT_EQ(manager.FindString(1, out, 16, nullptr), 2);
  EXPECT_EQ(Utf8(out), "Um");
  EXPECT_FALSE(manager.SelectLanguage(0x0407));
  EXPECT_EQ(manager.GetSelectedLanguage(), 0x16) << "a failed selection keeps the last one";

  // A header must begin a line and have four lowercase digits.
  std::string headers = "x[0007]\r\n[0007] \r\n1 \"a\"\r\n[00C0]\r\n";
  CResourceManager strict;
  ASSERT_TRUE(strict.SetStringTable(headers.data(), static_cast<uint32_t>(headers.size())));
  EXPECT_TRUE(strict.SelectLanguage(7));
  EXPECT_FALSE(strict.SelectLanguage(0xC0));

  // The narrow slot is searched first; a section found in the wide one selects the UTF-16 form.
  std::string english = "[0009]\r\n1 \"One\"\r\n";
  std::u16string german = ResourceWide("[0007]\r\n1 \"Eins\"\r\n");
  german[12] = u'\x00C4';  // the first letter of the text: a capital A with diaeresis
  CResourceManager both;
  ASSERT_TRUE(both.SetStringTable(english.data(), static_cast<uint32_t>(english.size())));
  ASSERT_TRUE(both.SetStringTable(german.data(), static_cast<uint32_t>(german.size() * 2)));
  ASSERT_TRUE(both.SelectLanguage(0x0407));
  uint8_t form = 0;
  EXPECT_EQ(both.FindString(1, out, 16, &form), 4);
  EXPECT_EQ(out[0], u'\x00C4');
  EXPECT_EQ(form, 1);
  ASSERT_TRUE(both.SelectLanguage(9));
  EXPECT_EQ(both.FindString(1, out, 16, &form), 3);
  EXPECT_EQ(form, 0);

  // Selecting again answers from the sections found, until a table is set again: bytes set
  // anew in the same place are searched afresh.
  std::string table = "[0009]\r\n1 \"One\"\r\n[0007]\r\n1 \"Eins\"\r\n";
  CResourceManager again;
  ASSERT_TRUE(again.SetStringTable(table.data(), static_cast<uint32_t>(table.size())));
  const std::pair<uint16_t, int32_t> kSelections[] = {{7, 4}, {9, 3}, {7, 4}, {0x0407, 4}, {9, 3}};
  for (auto [language, length] : kSelections) {
    ASSERT_TRUE(again.SelectLanguage(language));
    EXPECT_EQ(again.FindString(1, out, 16, nullptr), length) << language;
  }
  table.replace(table.find("[0007]"), 6, "[0016]");
  ASSERT_TRUE(again.SetStringTable(table.data(), static_cast<uint32_t>(table.size())));
  EXPECT_FALSE(again.SelectLanguage(7));
  ASSERT_TRUE(again.SelectLanguage(0x0416));
  EXPECT_EQ(again.FindString(1, out, 16, nullptr), 4);

  const uint8_t swapped[] = {0xFE, 0xFF, '[', 0};
  EXPECT_FALSE(CResourceManager().SetStringTable(swapped, sizeof swapped)) << "0xFFFE is refused";
  CResourceManager empty;
  EXPECT_FALSE(empty.SelectLanguage(9));
  out[0] = u'#';
  EXPECT_EQ(empty.FindString(1, out, 16, nullptr), -1);
  EXPECT_EQ(out[0], 0);
}

// Every cut of a table, in both forms, is read without going past its end: each prefix
// lives in a buffer of exactly its size, so a sanitizer build reports any overread.
TEST(ResourceStrings, TruncatedTablesAreReadWithinTheirBytes) {
  const std::string table = "[0009]\r\n 007\t\"Seven\" \r\n \"more\"\r\n12\t\"Twelve\r\n[0007]\r\n7 \"Sieben\"";
  const std::u16string wide = ResourceWide(table);
  for (size_t cut = 0; cut <= table.size(); ++cut) {
    for (bool useWide : {false, true}) {
      size_t bytes = useWide ? (cut + 1) * 2 : cut;
      std::unique_ptr<uint8_t[]> copy(new uint8_t[bytes ? bytes : 1]);
      std::memcpy(copy.get(), useWide ? static_cast<const void*>(wide.data()) : table.data(), bytes);
      CResourceManager manager;
      manager.SetStringTable(copy.get(), static_cast<uint32_t>(bytes));
      manager.SetStringTable2(copy.get(), static_cast<uint32_t>(bytes));
      manager.SetBaseStringTable(copy.get(), static_cast<uint32_t>(bytes));
      WCHAR out[64];
      for (uint16_t language : {9, 7, 0x0407}) {
        manager.SelectLanguage(language);
        manager.SelectLanguage2(language);
        for (uint16_t id : {7, 12, 0}) {
          int32_t n = manager.FindString(id, out, 64, nullptr);
          EXPECT_LE(n, 63);
          EXPECT_EQ(out[n < 0 ? 0 : n], 0);
          n = manager.FindString2(id, out, 64, nullptr);
          EXPECT_EQ(out[n < 0 ? 0 : n], 0);
        }
      }
      EXPECT_LE(manager.GetBaseText(2050, out, 64), 64);
    }
  }
}

// The manager looks texts up through an index of each section; the scan of CopyEntry is the
// format's reading. Both answer alike for every id on tables made of the units the format
// gives a meaning to (ids with leading zeros, indentation, quotes, line ends, headers).
TEST(ResourceStrings, IndexedLookupsAnswerAsTheScan) {
  const char kUnits[] = "0123456789  \t\t\"\"\r\n\n\n[x";
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 16;
  };
  std::vector<std::string> sections = {"0 0 12\t\"a\"\r\n0\t\"zero\"\r\n", "65536 \"no\"\r\n65535 \"top\"\r\n",
                                       "012 \"lead\"\r\n12 \"plain\"\r\n 7\"x\"\"y\"\r\n7 \"later\"\r\n"};
  for (const EntryCase& c : kEntryCases) sections.push_back(c.section);
  for (int t = 0; t < 300; ++t) {
    std::string section;
    const size_t size = 20 + next() % 200;
    for (size_t k = 0; k < size; ++k) section.push_back(kUnits[next() % (sizeof kUnits - 1)]);
    sections.push_back(section);
  }
  for (const std::string& section : sections) {
    const std::string text = "[0009]\r\n" + section;
    const std::u16string wideText = ResourceWide(text);
    for (bool wide : {false, true}) {
      CResourceManager manager;
      ASSERT_TRUE(wide ? manager.SetStringTable(wideText.data(), static_cast<uint32_t>(wideText.size() * 2))
                       : manager.SetStringTable(text.data(), static_cast<uint32_t>(text.size())));
      ASSERT_TRUE(manager.SelectLanguage(9));
      const int32_t start = wide ? resource_strings::FindSection(wideText.data(), static_cast<int32_t>(wideText.size()), 9)
                                 : resource_strings::FindSection(text.data(), static_cast<int32_t>(text.size()), 9);
      for (uint32_t id = 0; id <= 0xFFFF; id = id < 130 ? id + 1 : id * 2 + 1) {
        WCHAR indexed[32], scanned[32];
        const int32_t got = manager.FindString(static_cast<uint16_t>(id), indexed, 32, nullptr, 20);
        const int32_t want =
            wide ? resource_strings::CopyEntry(wideText.data(), static_cast<int32_t>(wideText.size()), start,
                                               static_cast<uint16_t>(id), scanned, 32, 20)
                 : resource_strings::CopyEntry(text.data(), static_cast<int32_t>(text.size()), start,
                                               static_cast<uint16_t>(id), scanned, 32, 20);
        ASSERT_EQ(got, want) << "id " << id << (wide ? " wide" : " narrow") << " in: " << section;
        ASSERT_EQ(Utf8(indexed), Utf8(scanned)) << "id " << id << " in: " << section;
      }
    }
  }
}

// The index belongs to the table set: texts set anew in the same bytes (a module's table
// replaced in place), and a language selected again, give their own texts.
TEST(ResourceStrings, TextsSetAnewInTheSamePlaceAreIndexedAnew) {
  std::string table = "[0009]\r\n1 \"One\"\r\n2 \"Two\"\r\n[0007]\r\n1 \"Eins\"\r\n2 \"Zwei\"\r\n";
  CResourceManager manager;
  WCHAR out[16];
  auto text = [&](uint16_t id) {
    return manager.FindString(id, out, 16, nullptr) < 0 ? std::string("-") : Utf8(out);
  };
  ASSERT_TRUE(manager.SetStringTable(table.data(), static_cast<uint32_t>(table.size())));
  for (uint16_t language : {9, 7, 9, 7}) {
    ASSERT_TRUE(manager.SelectLanguage(language));
    EXPECT_EQ(text(1), language == kLanguageEnglish ? "One" : "Eins");
    EXPECT_EQ(text(2), language == kLanguageEnglish ? "Two" : "Zwei");
  }
  // Same place, same length, the same sections: other ids and other texts.
  table.replace(table.find("1 \"One\""), 7, "2 \"Uno\"");
  table.replace(table.find("2 \"Zwei\""), 8, "3 \"Drei\"");
  ASSERT_TRUE(manager.SetStringTable(table.data(), static_cast<uint32_t>(table.size())));
  ASSERT_TRUE(manager.SelectLanguage(7));
  EXPECT_EQ(text(2), "-");
  EXPECT_EQ(text(3), "Drei");
  ASSERT_TRUE(manager.SelectLanguage(9));
  EXPECT_EQ(text(1), "-");
  EXPECT_EQ(text(2), "Uno") << "the first entry of an id is its text";
  // The second table set anew drops the indexes too.
  std::string second = "[0009]\r\n4 \"Four\"\r\n";
  ASSERT_TRUE(manager.SetStringTable2(second.data(), static_cast<uint32_t>(second.size())));
  ASSERT_TRUE(manager.SelectLanguage2(9));
  ASSERT_EQ(manager.FindString2(4, out, 16, nullptr), 4);
  second.replace(second.find("4 \"Four\""), 8, "5 \"Five\"");
  ASSERT_TRUE(manager.SetStringTable2(second.data(), static_cast<uint32_t>(second.size())));
  ASSERT_TRUE(manager.SelectLanguage2(9));
  EXPECT_EQ(manager.FindString2(4, out, 16, nullptr), -1);
  ASSERT_EQ(manager.FindString2(5, out, 16, nullptr), 4);
  EXPECT_EQ(Utf8(out), "Five");
}

TEST(ResourceStrings, SecondTableHasNoLengthLimit) {
  std::string text = "[0009]\r\n1\t\"" + k500 + "\"\r\n";
  CResourceManager manager;
  ASSERT_TRUE(manager.SetStringTable2(text.data(), static_cast<uint32_t>(text.size())));
  ASSERT_TRUE(manager.SelectLanguage2(0x0409));
  std::vector<WCHAR> out(1000);
  EXPECT_EQ(manager.FindString2(1, out.data(), 1000, nullptr), 500);
  EXPECT_EQ(manager.FindString2(1, out.data(), 100, nullptr), 99);
  EXPECT_EQ(manager.FindString(1, out.data(), 100, nullptr), -1) << "the main table is empty";
}

TEST(ResourceStrings, BaseTextDropsItsLastTwoBytes) {
  struct Case {
    std::string base;
    uint32_t capacity;
    int32_t result;
    std::string text;
  } cases[] = {
      {"Base text\r\n", 64, 10, "Base text"},
      {"Base text\r\n", 4, 4, "Bas"},
      {"ab", 64, 1, ""},
      {"a", 64, 0, ""},  // would write before the buffer if taken as the format says
      {"Base", 0, 0, "#"},
  };
  for (const Case& c : cases) {
    CResourceManager manager;
    ASSERT_TRUE(manager.SetBaseStringTable(c.base.data(), static_cast<uint32_t>(c.base.size())));
    WCHAR out[66] = {u'#', 0};
    EXPECT_EQ(manager.GetBaseText(2050, out + 1, c.capacity), c.result) << c.base;
    EXPECT_EQ(out[0], u'#') << "nothing before the buffer";
    EXPECT_EQ(Utf8(out + 1), c.text == "#" ? "" : c.text) << c.base;
  }
  CResourceManager none;
  WCHAR out[4] = {u'#'};
  EXPECT_EQ(none.GetBaseText(2050, out, 4), -1);
  EXPECT_EQ(out[0], 0);
}

// Fonts present in the font probe's answers.
bool g_faceFound = false;
bool g_charsetFound = false;
bool ProbeFonts(const WCHAR* face, uint8_t /*charset*/) { return face[0] ? g_faceFound : g_charsetFound; }

class UserLanguage : public ::testing::Test {
 protected:
  void TearDown() override {
    platform::SetUserLangId(0);
    platform::SetSystemLangId(0);
    CResourceManager::SetFontProbe(nullptr);
  }
};

TEST_F(UserLanguage, LanguageNumbersFromTheLocale) {
  struct Case {
    LANGID locale;
    bool face, anyFace;
    uint16_t expected;
  } cases[] = {
      {0x0409, false, false, 0x0409}, {0x0407, false, false, 0x0407}, {0x0416, false, false, 0x0416},
      {0x1004, false, false, 9},      {0x0C04, true, true, 0xC1},     {0x1404, true, true, 0xC1},
      {0x0404, false, true, 0xC1},    {0x0804, true, false, 0xC0},    {0x0804, false, false, 9},
      {0x0411, false, false, 9},      {0x0411, false, true, 0x0411},  {0x0412, true, false, 0x0412},
      {0x0403, false, false, 0x0403}, {0x0456, true, true, 1033},  // a locale the system does not know
  };
  CResourceManager::SetFontProbe(ProbeFonts);
  for (const Case& c : cases) {
    platform::SetUserLangId(c.locale);
    g_faceFound = c.face;
    g_charsetFound = c.anyFace;
    EXPECT_EQ(CResourceManager::GetUserLanguage(), c.expected) << std::hex << c.locale;
  }
  platform::SetUserLangId(0x0407);
  platform::SetSystemLangId(0x0804);
  g_faceFound = g_charsetFound = false;
  EXPECT_EQ(CResourceManager::GetSystemLanguage(), 0xC0) << "no font check for the system language";
  CPrinterData pd;
  EXPECT_EQ(pd.GetUILanguage(), 0x0407);
  EXPECT_EQ(pd.GetStringLanguage(), 0x0407);
  EXPECT_EQ(pd.GetSystemLanguage(), 0xC0);
}

// The printer data with the setup data and model record of other stores supplied by the test.
class StringsPrinterData : public CPrinterData {
 public:
  StringsPrinterData() { WriteField(model.data(), modelrec::Head::Length, static_cast<uint32_t>(model.size())); }
  SetupData* GetSetupData() override { return withSetup ? &setup : nullptr; }
  ModelRecord* GetModelInfo() override { return reinterpret_cast<ModelRecord*>(model.data()); }
  void SetModelFlags(uint32_t flagsA, uint32_t flagsF) {
    WriteField(model.data(), modelrec::Model::FlagsA, flagsA);
    WriteField(model.data(), modelrec::Model::FlagsF, flagsF);
  }
  std::string Text(uint32_t id, bool english = false, int32_t* result = nullptr, uint8_t* form = nullptr) {
    WCHAR out[128] = {u'#', 0};
    int32_t r = LoadString(id, out, 128, form, english);
    if (result) *result = r;
    return Utf8(out);
  }
  SetupData setup = {};
  bool withSetup = false;
  std::vector<uint8_t> model = std::vector<uint8_t>(256, 0);
};

// A machine with the driver and the stand-in resource modules installed, and the printer
// "Office".
class PrinterDataStrings : public ::testing::Test {
 protected:
  // The cache of loaded libraries is made ready and emptied again, as the process attach
  // and detach of the library that carries the printer data do.
  static void SetUpTestSuite() {
    InitLibraryCacheLock();
    std::string dir = testmachine::Make({.extraFiles = {std::string(ZO_STANDIN_DIR) + "/VZRcQX64.dll",
                                         std::string(ZO_STANDIN_DIR) + "/VZEMQX64.dll"}});
    testmachine::AddPrinter(dir, "Office");
  }
  static void TearDownTestSuite() { DeleteLibraryCacheLock(); }
  void TearDown() override { platform::SetUserLangId(0); }
  static void Bind(CPrinterData& pd, int kind = kEnvironmentX64) {
    ASSERT_TRUE(pd.Initialize(nullptr, u"Office", kind, true, true, nullptr));
  }
};

TEST_F(PrinterDataStrings, EnglishTextsAndTheBaseText) {
  StringsPrinterData pd;
  Bind(pd);
  int32_t result = 0;
  uint8_t form = 7;
  EXPECT_EQ(pd.Text(1870, false, &result, &form), "Black");
  EXPECT_EQ(result, 5);
  EXPECT_EQ(form, 0) << "the English table is 8-bit text";
  EXPECT_NE(pd.GetResourceModule(), nullptr);
  EXPECT_EQ(pd.GetResourceLanguage(), 9u) << "English has no table of its own but 170";
  EXPECT_EQ(pd.Text(2001), "Driver version 4.2.0.0");
  EXPECT_EQ(pd.Text(2050, false, &result), "Zembria Orlo printer driver");
  EXPECT_EQ(result, 28) << "the base text's length less its line end's last byte";
  EXPECT_EQ(pd.Text(9999, false, &result), "");
  EXPECT_EQ(result, -1);
  EXPECT_EQ(pd.Text(0x10000 + 1870, false, &result), "") << "ids are 16-bit";
  EXPECT_EQ(result, -1);

  WCHAR untouched[2] = {u'#', u'#'};
  EXPECT_EQ(pd.LoadString(1870, untouched, 0, nullptr, false), 0);
  EXPECT_EQ(untouched[0], u'#') << "a zero capacity writes nothing";
  EXPECT_EQ(pd.LoadString(1870, nullptr, 10, nullptr, false), 0);
}

TEST_F(PrinterDataStrings, GermanUserInterfaceWithEnglishFallback) {
  platform::SetUserLangId(0x0407);
  StringsPrinterData pd;
  Bind(pd);
  ASSERT_EQ(pd.GetUILanguage(), 0x0407);
  int32_t result = 0;
  uint8_t form = 7;
  EXPECT_EQ(pd.Text(1870, false, &result, &form), "Schwarz");
  EXPECT_EQ(form, 1) << "the German table is UTF-16 text";
  EXPECT_EQ(pd.GetStringLanguage(), 0x07) << "the table's section is headed by the primary language";
  EXPECT_EQ(pd.GetResourceLanguage(), 0x0407u);
  EXPECT_EQ(pd.Text(1874), "Gr\xC3\xBCn");
  EXPECT_EQ(pd.Text(2001, false, &result), "Driver version 4.2.0.0") << "missing in German";
  EXPECT_EQ(result, -1) << "the result of the German lookup";
  EXPECT_EQ(pd.Text(1870, true), "Black") << "the English flag";
  EXPECT_EQ(pd.Text(1870), "Schwarz") << "each call selects its own language again";
  EXPECT_TRUE(pd.SelectStringLanguage(9));
  EXPECT_EQ(pd.GetStringLanguage(), 9);
}

TEST_F(PrinterDataStrings, PortugueseAndTheSetupOverride) {
  platform::SetUserLangId(0x0416);
  StringsPrinterData portuguese;
  Bind(portuguese);
  EXPECT_EQ(portuguese.Text(1870), "Preto");
  EXPECT_EQ(portuguese.GetStringLanguage(), 0x16);

  platform::SetUserLangId(0x0409);
  StringsPrinterData overridden;
  Bind(overridden);
  overridden.withSetup = true;
  WriteField(&overridden.setup, SetupField::LanguageOverrideOn, 1);
  WriteField(&overridden.setup, SetupField::LanguageOverride, 0x0407);
  EXPECT_EQ(overridden.Text(1871), "Hellgrau") << "the setup data's language wins over the user's";
  EXPECT_EQ(overridden.Text(1871, true), "Light Gray") << "the English flag still selects the English section";
  WriteField(&overridden.setup, SetupField::LanguageOverrideOn, 2);
  EXPECT_EQ(overridden.Text(1871), "Light Gray") << "the override flag is the value 1 only";

  platform::SetUserLangId(0x0419);
  StringsPrinterData russian;
  Bind(russian);
  EXPECT_EQ(russian.Text(1870), "Black") << "Russian has no table in the module";
  EXPECT_EQ(russian.GetResourceLanguage(), 0x0419u);
}

TEST_F(PrinterDataStrings, SecondStringsModule) {
  StringsPrinterData pd;
  pd.SetModelFlags(1u << 27, 0);
  Bind(pd);
  EXPECT_EQ(pd.Text(21), "Finisher");
  EXPECT_EQ(pd.Text(1101), "Upper Tray") << "the second module comes first";
  EXPECT_EQ(pd.Text(1102), "Administrator Settings");
  EXPECT_EQ(pd.Text(5925), "Staple (Finisher)");
  EXPECT_EQ(pd.Text(1101, true), "The password is not correct.") << "not with the English flag";

  pd.SetModelFlags(1u << 27, 0x8000);
  EXPECT_EQ(pd.Text(21), "Booklet Finisher") << "id 21 becomes 50";
  int32_t result = 0;
  EXPECT_EQ(pd.Text(5925, false, &result), "");
  EXPECT_EQ(result, -1) << "5925 is not taken from the second module";

  platform::SetUserLangId(0x0407);
  StringsPrinterData german;
  german.SetModelFlags(1u << 27, 0);
  Bind(german);
  EXPECT_EQ(german.Text(50), "Brosch\xC3\xBCren-Finisher") << "the UTF-16 table of the German section";
  EXPECT_EQ(german.Text(1101), "Oberes Fach");

  StringsPrinterData without;
  Bind(without);
  EXPECT_EQ(without.Text(1101), "Das Kennwort ist falsch.");
}

TEST_F(PrinterDataStrings, MissingResourceModuleIsTriedOnce) {
  StringsPrinterData pd;
  Bind(pd, kEnvironmentNT32);  // its driver folder holds no resource module
  int32_t result = 7;
  EXPECT_EQ(pd.Text(1870, false, &result), "");
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(pd.GetStateFlags() & kStateStringsUnavailable);
  EXPECT_EQ(pd.Text(1870, false, &result), "");
  EXPECT_EQ(result, -1);
  EXPECT_EQ(pd.GetResourceModule(), nullptr);
}

// The stand-in resource module of a machine of this suite's own, a copy of its own (a file
// no other test of the process has loaded): the caches of loaded libraries are made ready
// and emptied with the suite.
class ResourceModuleUse : public PrinterDataStrings {
 protected:
  static void SetUpTestSuite() {
    InitLibraryCacheLock();
    std::string dir = testmachine::Make({.extraFiles = {std::string(ZO_STANDIN_DIR) + "/VZRcQX64.dll"}});
    testmachine::AddPrinter(dir, "Office");
    module = zotest::DriverDirectory(dir) + "/VZRcQX64.dll";
    zotest::ReplaceWithCopy(std::string(ZO_STANDIN_DIR) + "/VZRcQX64.dll", module);
  }
  // Whether some page of the module's file is mapped executable in this process.
  static bool CodeMapped() {
    struct stat st {};
    if (stat(module.c_str(), &st) != 0) return false;
    std::istringstream maps(zotest::ReadHostFile("/proc/self/maps"));
    for (std::string line; std::getline(maps, line);) {
      std::istringstream fields(line);
      std::string range, permissions, offset, device;
      unsigned long inode = 0;
      fields >> range >> permissions >> offset >> device >> inode;
      if (inode == st.st_ino && permissions.find('x') != std::string::npos) return true;
    }
    return false;
  }
  static inline std::string module;
};

TEST_F(ResourceModuleUse, TextsAreReadWithoutTheModulesCodeWhichComesWithTheModuleHandle) {
  platform::SetUserLangId(0x0407);
  StringsPrinterData pd;
  Bind(pd);
  EXPECT_EQ(pd.Text(1870), "Schwarz");
  EXPECT_EQ(pd.Text(1870, true), "Black");
  EXPECT_FALSE(CodeMapped()) << "texts alone map none of the module's code";

  HMODULE handle = pd.GetResourceModule();
  ASSERT_NE(handle, nullptr);
  EXPECT_TRUE(CodeMapped());
  EXPECT_NE(GetProcAddress(handle, "CallBigHelp"), nullptr) << "the handle's entry points can be called";
  EXPECT_NE(FindResourceW(handle, MAKEINTRESOURCEW(170), u"Strings"), nullptr);
  EXPECT_EQ(pd.GetResourceModule(), handle) << "loaded once";
  EXPECT_EQ(pd.Text(1874), "Gr\xC3\xBCn");

  StringsPrinterData second;
  Bind(second);
  EXPECT_EQ(second.GetResourceModule(), nullptr) << "no handle before the first text, as before";
  EXPECT_EQ(second.Text(1870), "Schwarz");
  EXPECT_EQ(second.GetResourceModule(), handle) << "the process's one load of the library";
}

}  // namespace
