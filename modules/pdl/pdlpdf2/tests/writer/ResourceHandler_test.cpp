/*
 * Checks which language section CResourceHandler reads a string from, when English stands in for
 * it, and how the result, the buffer limit and the wide flag come out. One string library stays
 * loaded for the suite, and the tests build handlers over it by path or by file name. Most lookups
 * go through Find, which puts guard units behind the buffer. The tests that need a library not
 * loaded yet, or a damaged one, work on copies in a folder named after the process, which is
 * removed at the end. User language, ANSI code page and font probe outlive a handler, so they are
 * put back after each test.
 */
#include "ResourceHandler.h"

#include <elf.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/resformat.h"
#include "platform/settings.h"
#include "zotest.h"

namespace {

namespace fs = std::filesystem;

// Each char becomes one UTF-16 unit without any decoding, so this holds for ASCII paths and names
// only.
std::u16string Widen(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

const std::u16string kLibrary = Widen(ZO_PDF_STRINGS_LIBRARY);

// The folder of the copies that tests make of the test library.
fs::path CopyFolder() { return fs::temp_directory_path() / ("zo_pdfstrings_" + std::to_string(getpid())); }

// The test library (strings/ZoPdfStrings.rc.in) stays loaded for the whole suite, as a
// dialog's library does while its dialogs live.
class ResourceHandlerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { s_library = LoadLibraryW(kLibrary.c_str()); }
  static void TearDownTestSuite() {
    FreeLibrary(s_library);
    fs::remove_all(CopyFolder());
  }
  // A library that did not load fails each test here, before its body runs, instead of showing up
  // as wrong texts.
  void SetUp() override { ASSERT_NE(s_library, nullptr); }
  // The tests change these settings for the whole process; without the reset the Japanese user
  // language or code page 1252 of one test would reach the next.
  void TearDown() override {
    platform::SetUserLangId(0);
    platform::SetAnsiCodePage(0);
    CResourceManager::SetFontProbe(nullptr);
  }
  static HMODULE s_library;
};
HMODULE ResourceHandlerTest::s_library = nullptr;

// A lookup into a buffer of exactly capacity units followed by guard units.
struct Lookup {
  // What LoadString returned. It is not always the length of text: a fallback to English gives -1
  // or 0 together with a text.
  int result;
  std::u16string text;
  bool guardIntact;
};
Lookup Find(CResourceHandler& handler, uint16_t id, uint32_t capacity = 400, bool* wide = nullptr,
            bool english = false) {
  // The buffer starts full of '#', so an empty text in the result shows that the handler wrote a
  // terminator, and the 8 units behind the capacity show a write past it.
  std::vector<WCHAR> out(capacity + 8, u'#');
  int result = handler.LoadString(id, out.data(), capacity, wide, english);
  bool guard = true;
  for (size_t i = capacity; i < out.size(); ++i) guard = guard && out[i] == u'#';
  // The text is read up to the first zero, so this counts on LoadString ending the buffer even
  // when it finds nothing.
  return {result, out.data(), guard};
}

// A Windows language id has the primary language in its low ten bits and the sublanguage above
// them: 0x040a and 0x0c0a are both primary 0x0a and give 10006. Portuguese is told apart by
// sublanguage, 0x0816 giving 10007 while 0x0416 and the neutral 0x0016 give 10005. Ids without a
// resource of their own, such as 0x0402 or 0, end at 10000, the English one.
TEST(LanguageStringsResource, TheLanguageTable) {
  struct Case {
    uint16_t language;
    uint16_t resource;
  } cases[] = {
      {0x0401, 10026}, {0x0403, 10032}, {0x0405, 10014}, {0x0406, 10010}, {0x0407, 10003}, {0x0807, 10003},
      {0x0408, 10020}, {0x040a, 10006}, {0x0c0a, 10006}, {0x000a, 10006}, {0x040b, 10011}, {0x040c, 10002},
      {0x040d, 10031}, {0x040e, 10027}, {0x0410, 10004}, {0x0411, 10013}, {0x0412, 10015}, {0x0413, 10001},
      {0x0414, 10012}, {0x0814, 10012}, {0x0415, 10030}, {0x0416, 10005}, {0x0816, 10007}, {0x0016, 10005},
      {0x0418, 10023}, {0x0419, 10025}, {0x041d, 10028}, {0x041e, 10019}, {0x041f, 10018}, {0x042a, 10033},
      {0x00c0, 10016}, {0x00c1, 10017}, {0x0409, 10000}, {0x0009, 10000}, {0x0402, 10000}, {0x041b, 10000},
      {0x0427, 10000}, {0x0429, 10000}, {0x0000, 10000}, {0x0404, 10000},  // an unmapped Chinese id
  };
  for (const Case& c : cases) EXPECT_EQ(LanguageStringsResource(c.language), c.resource) << std::hex << c.language;
}

// What the lookup does to the caller's wide flag: Narrow clears it, Wide sets it, and Unchanged,
// for an id found nowhere, leaves it as it was.
enum class Table { Narrow, Wide, Unchanged };

// Every row is a handler of a fixed language asking for one id; the result is that of the
// language's own section (or English when it has none), the text the English one when the
// section has no text.
TEST_F(ResourceHandlerTest, LanguageChoiceAndFallback) {
  const std::u16string k259(259, u'x');
  struct Case {
    const char* what;
    uint16_t language;
    uint16_t id;
    // Counted in units with the terminator: text 2640 has 300 characters, so a capacity of 260
    // gives 259 of them and 1000 gives all 300.
    uint32_t capacity;
    // The length copied from the language's own section, 0 when its entry is empty, and -1 when
    // the section lacks the id, even if English then supplies the text. French 2610 gives 0 with
    // "Compression" and French 2652 gives -1 with "Only in English". Bulgarian has no resource of
    // its own and reads the English one directly, so 915 gives the full 8.
    int result;
    std::u16string text;
    Table table;
  } cases[] = {
      {"English", 0x0409, 915, 400, 8, u"Security", Table::Narrow},
      {"English primary", 0x0009, 916, 400, 12, u"Save to file", Table::Narrow},
      {"French, written 0915", 0x040c, 915, 400, 8, u"Securite", Table::Narrow},
      {"French id only English has", 0x040c, 2652, 400, -1, u"Only in English", Table::Narrow},
      {"French empty text", 0x040c, 2610, 400, 0, u"Compression", Table::Narrow},
      {"French commented-out entry", 0x040c, 2634, 400, -1, u"Allow copying", Table::Narrow},
      {"French 26000 is not 2600", 0x040c, 2600, 400, -1, u"Printing", Table::Narrow},
      {"French text over two lines", 0x040c, 2624, 400, 30, u"Premiere ligne\r\ndeuxieme ligne", Table::Narrow},
      {"id nowhere", 0x040c, 999, 400, -1, u"", Table::Unchanged},
      {"German", 0x0407, 2600, 400, 7, u"Drucken", Table::Narrow},
      {"Spanish, international sort", 0x0c0a, 915, 400, 9, u"Seguridad", Table::Narrow},
      {"Spanish, Mexico", 0x080a, 915, 400, 9, u"Seguridad", Table::Narrow},
      {"Portuguese, Portugal", 0x0816, 915, 400, 20, u"Seguranca (Portugal)", Table::Narrow},
      {"Portuguese, Brazil", 0x0416, 915, 400, 18, u"Seguranca (Brasil)", Table::Narrow},
      {"Danish full id section", 0x0406, 915, 400, 9, u"Sikkerhed", Table::Narrow},
      {"Norwegian", 0x0414, 916, 400, 13, u"Lagre til fil", Table::Narrow},
      {"Norwegian lacks the id", 0x0414, 2600, 400, -1, u"Printing", Table::Narrow},
      {"Polish without a section header", 0x0415, 915, 400, -1, u"Security", Table::Narrow},
      {"Dutch", 0x0413, 915, 400, 11, u"Beveiliging", Table::Narrow},
      {"Dutch text cut by the end", 0x0413, 2600, 400, 9, u"Afdrukken", Table::Narrow},
      {"Italian stored big-endian", 0x0410, 915, 400, 8, u"Security", Table::Narrow},
      {"Bulgarian reads the base", 0x0402, 915, 400, 8, u"Security", Table::Narrow},
      {"Korean without a resource", 0x0412, 915, 400, 8, u"Security", Table::Narrow},
      {"Traditional Chinese without a resource", 0x00c1, 915, 400, 8, u"Security", Table::Narrow},
      {"Japanese", 0x0411, 915, 400, 6, u"セキュリティ", Table::Wide},
      {"Japanese falls back", 0x0411, 2652, 400, -1, u"Only in English", Table::Narrow},
      {"Simplified Chinese", 0x00c0, 2652, 400, 3, u"仅中文", Table::Wide},
      {"joined pieces", 0x0409, 2630, 400, 6, u"abcdef", Table::Narrow},
      {"a comment ends the text", 0x0409, 2631, 400, 3, u"abc", Table::Narrow},
      {"cut at the capacity", 0x0409, 2640, 260, 259, k259, Table::Narrow},
      {"no limit but the capacity", 0x0409, 2640, 1000, 300, std::u16string(300, u'x'), Table::Narrow},
      {"cut while falling back", 0x040c, 2640, 260, -1, k259, Table::Narrow},
  };
  for (const Case& c : cases) {
    CResourceHandler handler(kLibrary.c_str(), true, c.language);
    // Twice: every lookup selects its section afresh, whatever the one before selected.
    for (bool before : {false, true, false, true}) {
      // The flag starts at the opposite of the expected value, so a lookup that forgot to set it
      // would fail. Narrow rows therefore run only with before true and Wide rows only with false,
      // two passes each; Unchanged rows run all four, since both values must survive.
      if (c.table != Table::Unchanged && before != (c.table == Table::Narrow)) continue;
      bool wide = before;
      Lookup got = Find(handler, c.id, c.capacity, &wide);
      EXPECT_EQ(got.result, c.result) << c.what;
      EXPECT_EQ(got.text, c.text) << c.what;
      EXPECT_EQ(wide, c.table == Table::Unchanged ? before : c.table == Table::Wide) << c.what;
      EXPECT_TRUE(got.guardIntact) << c.what;
    }
  }
}

TEST_F(ResourceHandlerTest, EnglishOnRequestLeavesTheLanguage) {
  CResourceHandler german(kLibrary.c_str(), true, 0x0407);
  EXPECT_EQ(Find(german, 915).text, u"Sicherheit");
  // The request holds for this one call, and English counts as the section asked for: the result
  // is 8, the length of "Security", not the -1 of a fallback.
  Lookup english = Find(german, 915, 400, nullptr, true);
  EXPECT_EQ(english.result, 8);
  EXPECT_EQ(english.text, u"Security");
  EXPECT_EQ(Find(german, 915).text, u"Sicherheit");

  // Here the English request comes first, so whatever the first lookup sets up must not settle the
  // handler's language; German has to follow.
  CResourceHandler firstEnglish(kLibrary.c_str(), true, 0x0407);
  EXPECT_EQ(Find(firstEnglish, 2600, 400, nullptr, true).text, u"Printing");
  EXPECT_EQ(Find(firstEnglish, 2600).text, u"Drucken");
  // 15 is the length of "Only in English"; reached by fallback, the same text would come with -1.
  EXPECT_EQ(Find(firstEnglish, 2652, 400, nullptr, true).result, 15);

  // The Japanese texts come from a UTF-16 table and the English ones from an 8-bit table, so this
  // goes from one kind to the other within a single handler.
  CResourceHandler japanese(kLibrary.c_str(), true, 0x0411);
  EXPECT_EQ(Find(japanese, 2600, 400, nullptr, true).text, u"Printing");
  bool wide = false;
  EXPECT_EQ(Find(japanese, 2600, 400, &wide).text, u"印刷");
  EXPECT_TRUE(wide) << "the UTF-16 table is in use again";
}

bool g_anyShiftJisFace = false;
// Charset 128 is Shift-JIS and an empty face name means any face. A question about a named face
// gets false even while the switch is on.
bool ShiftJisProbe(const WCHAR* face, uint8_t charset) { return charset == 128 && !face[0] && g_anyShiftJisFace; }

TEST_F(ResourceHandlerTest, TheUserLanguageWithoutAFixedOne) {
  CResourceManager::SetFontProbe(ShiftJisProbe);
  platform::SetUserLangId(0x0411);
  g_anyShiftJisFace = false;
  // With the second argument false the 0x0407 has no say and the user's language decides. That is
  // Japanese, but with no Shift-JIS font to show it the handler turns to 9, primary English.
  CResourceHandler noFont(kLibrary.c_str(), false, 0x0407);
  EXPECT_EQ(noFont.GetLanguage(), 9);
  EXPECT_EQ(Find(noFont, 915).text, u"Security");

  g_anyShiftJisFace = true;
  // Only the probe's answer differs from the case above, so the change from 9 to 0x0411 comes from
  // the font alone.
  CResourceHandler anyFace(kLibrary.c_str(), false, 0x0407);
  EXPECT_EQ(anyFace.GetLanguage(), 0x0411);
  EXPECT_EQ(Find(anyFace, 915).text, u"セキュリティ");

  platform::SetUserLangId(0x0c0a);
  CResourceHandler spanish(kLibrary.c_str(), false, 0);
  EXPECT_EQ(Find(spanish, 915).text, u"Seguridad");
  CResourceHandler fixed(kLibrary.c_str(), true, 0x0407);
  EXPECT_EQ(Find(fixed, 915).text, u"Sicherheit") << "a fixed language wins over the user's";
}

// A copy of the test library under another name in a fresh folder.
std::string CopyLibrary(const std::string& name) {
  fs::path dir = CopyFolder();
  // An existing folder is no error here, so several tests can put their copies side by side.
  fs::create_directories(dir);
  fs::path copy = dir / name;
  zotest::ReplaceWithCopy(ZO_PDF_STRINGS_LIBRARY, copy);
  return copy.string();
}

TEST_F(ResourceHandlerTest, ALibraryNotLoadedYetIsFoundLater) {
  std::string path = CopyLibrary("Later.dll");
  // The handler is made before its library is loaded. Lookups then give -1 and an empty text, and
  // the same handler must succeed once the library is there, so a failed search may not be
  // remembered.
  CResourceHandler handler(Widen(path).c_str(), true, 0x040c);
  Lookup before = Find(handler, 915);
  EXPECT_EQ(before.result, -1);
  EXPECT_EQ(before.text, u"");
  HMODULE later = LoadLibraryW(Widen(path).c_str());
  ASSERT_NE(later, nullptr);
  EXPECT_EQ(Find(handler, 915).text, u"Securite");
  FreeLibrary(later);

  CResourceHandler byName(u"ZoPdfStrings.dll", true, 0x0407);
  EXPECT_EQ(Find(byName, 915).text, u"Sicherheit") << "the file name of a loaded library serves too";
  // A null buffer or a capacity of 0 gives 0, not -1, although the id exists. With no room even
  // for a terminator, the unit at the pointer must stay as it is.
  EXPECT_EQ(byName.LoadString(915, nullptr, 400, nullptr, false), 0);
  WCHAR untouched = u'#';
  EXPECT_EQ(byName.LoadString(915, &untouched, 0, nullptr, false), 0);
  EXPECT_EQ(untouched, u'#');
}

// The library with the directory entry of resource 10000 claiming data past the end of the
// resource section: the platform refuses the damaged resources and the texts are empty.
TEST_F(ResourceHandlerTest, DamagedResourcesGiveEmptyTexts) {
  std::string path = CopyLibrary("Damaged.dll");
  std::vector<char> file;
  {
    // The inner scope closes the file before it is written again below.
    std::ifstream in(path, std::ios::binary);
    file.assign(std::istreambuf_iterator<char>(in), {});
  }
  // The headers are copied out with memcpy because a position in a byte vector need not be aligned
  // for these structs.
  Elf64_Ehdr head;
  std::memcpy(&head, file.data(), sizeof head);
  Elf64_Shdr names;
  // The header numbered e_shstrndx describes the section that holds the section names; each
  // sh_name below is an offset into it.
  std::memcpy(&names, file.data() + head.e_shoff + head.e_shstrndx * sizeof(Elf64_Shdr), sizeof names);
  // 0 stands for not found, which is unambiguous because offset 0 of the file holds the ELF
  // header.
  size_t rsrc = 0;
  for (int i = 0; i < head.e_shnum; ++i) {
    Elf64_Shdr section;
    std::memcpy(&section, file.data() + head.e_shoff + i * sizeof(Elf64_Shdr), sizeof section);
    if (std::strcmp(file.data() + names.sh_offset + section.sh_name, platform::res::kSectionName) == 0)
      rsrc = section.sh_offset;
  }
  ASSERT_NE(rsrc, 0u);
  platform::res::BlobHeader blob;
  std::memcpy(&blob, file.data() + rsrc, sizeof blob);
  bool damaged = false;
  for (uint32_t i = 0; i < blob.entryCount; ++i) {
    size_t at = rsrc + sizeof blob + i * sizeof(platform::res::Entry);
    platform::res::Entry entry;
    std::memcpy(&entry, file.data() + at, sizeof entry);
    if (entry.nameOffset != 0 || entry.nameId != 10000) continue;
    // With a totalSize of 1000 and a dataOffset of 200 the size becomes 864, so the data would end
    // at 1064, 64 bytes beyond the total.
    entry.dataSize = blob.totalSize - entry.dataOffset + 64;
    std::memcpy(file.data() + at, &entry, sizeof entry);
    damaged = true;
  }
  // Without this check a copy with no matching entry would go on intact and the failures below
  // would mislead.
  ASSERT_TRUE(damaged);
  // The temporary stream closes at the end of this statement, so the whole file is on disk before
  // the library is loaded.
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(file.data(), static_cast<std::streamsize>(file.size()));

  HMODULE library = LoadLibraryW(Widen(path).c_str());
  ASSERT_NE(library, nullptr);
  // Only entry 10000 was changed, yet French and Japanese, which have resources of their own, must
  // come out empty too: one bad entry spoils the whole set.
  for (uint16_t language : {0x0409, 0x040c, 0x0411}) {
    CResourceHandler handler(Widen(path).c_str(), true, language);
    for (bool english : {false, true}) {
      Lookup got = Find(handler, 915, 400, nullptr, english);
      EXPECT_EQ(got.result, -1) << std::hex << language;
      EXPECT_EQ(got.text, u"") << std::hex << language;
    }
  }
  FreeLibrary(library);
}

// An 8-bit text hands out each byte as the character of the same code, whatever the ANSI
// code page says the byte is.
TEST_F(ResourceHandlerTest, EightBitTextsTakeNoCodePage) {
  platform::SetAnsiCodePage(1252);
  // In code page 1252 the byte 0x92 is the curly apostrophe U+2019; the lookup must give U+0092
  // instead. The size passed below leaves out the literal's terminator.
  const char table[] = "// banner\r\n[0009]\r\n1\t\"It\x92s\"\r\n";
  CResourceManager manager;
  ASSERT_TRUE(manager.SetStringTable(table, sizeof table - 1));
  ASSERT_TRUE(manager.SelectLanguage(9));
  WCHAR out[16];
  ASSERT_EQ(manager.FindString(1, out, 16, nullptr), 4);
  EXPECT_EQ(std::u16string(out), u"It\u0092s");
}

TEST_F(ResourceHandlerTest, ConversionsThroughTheAnsiCodePage) {
  platform::SetAnsiCodePage(1252);
  // The conversions take no buffer size, so each buffer must hold kConversionCapacity units.
  std::vector<char> narrow(CResourceHandler::kConversionCapacity, '#');
  std::vector<WCHAR> wide(CResourceHandler::kConversionCapacity, u'#');
  // Both characters show the code page at work: é is 0xE9 and the euro sign U+20AC is 0x80 in
  // 1252.
  EXPECT_STREQ(CResourceHandler::ToMultiByte(narrow.data(), u"Caf\u00e9 \u20ac"), "Caf\xe9 \x80");
  EXPECT_EQ(std::u16string(CResourceHandler::ToWide(wide.data(), "Caf\xe9 \x80")), u"Caf\u00e9 \u20ac");

  // One unit of the capacity belongs to the terminator, so this is the longest text that still
  // converts.
  std::u16string longest(CResourceHandler::kConversionCapacity - 1, u'a');
  EXPECT_EQ(std::strlen(CResourceHandler::ToMultiByte(narrow.data(), longest.c_str())), longest.size());
  // A text one unit longer comes back empty rather than cut, unlike LoadString, which cuts at the
  // capacity.
  std::u16string tooLong(CResourceHandler::kConversionCapacity, u'a');
  EXPECT_STREQ(CResourceHandler::ToMultiByte(narrow.data(), tooLong.c_str()), "");
  std::string tooLongNarrow(CResourceHandler::kConversionCapacity, 'a');
  EXPECT_EQ(CResourceHandler::ToWide(wide.data(), tooLongNarrow.c_str())[0], 0);
  EXPECT_STREQ(CResourceHandler::ToMultiByte(narrow.data(), nullptr), "");
}

}  // namespace
