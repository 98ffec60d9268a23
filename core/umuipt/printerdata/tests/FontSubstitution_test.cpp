// The font substitution table: the font lists, the default table of the printer language,
// and the stored value "JwFontSubW" written, read back and read in its older form.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "DeviceFontFixtures.h"
#include "printerdata/FontSubstitution.h"
#include "printerdata/RecordField.h"
#include "platform/settings.h"
#include "zotest.h"
#include "testmachine.h"

namespace {

// The stored entry (TrueType face, device face) and the older entry (face, device font number).
constexpr size_t kStoredEntry = sizeof(StoredFontSubstitutionEntry);
// Tests address the raw stored bytes through these offsets, so they check the layout on disk
// itself and not only a round trip through the class.
constexpr size_t kTrueTypeFace = offsetof(StoredFontSubstitutionEntry, szTrueTypeFace);
constexpr size_t kDeviceFace = offsetof(StoredFontSubstitutionEntry, szDeviceFace);
constexpr size_t kOlderEntry = sizeof(FontSubstitutionEntry);
constexpr auto kOlderDeviceFont = RECORD_FIELD(FontSubstitutionEntry, wDeviceFont);

using fontfix::FakeFontPrinterData;

// Null reads as an empty name. Other text is read up to its terminating zero, so the caller must
// pass a terminated name.
std::u16string Face(const WCHAR* text) { return text ? std::u16string(text) : u""; }

// Copies the device family list in the order the object holds it, so comparisons with it check the
// sorting as well as the names.
std::vector<std::u16string> Families(const CFontSubstitution& fs) {
  std::vector<std::u16string> out;
  for (uint32_t i = 0; i < fs.GetDeviceFontCount(); ++i) out.push_back(fs.GetDeviceFonts()[i]);
  return out;
}

// A printer made with the administration tool whose device fonts the test feeds.
class FontSubstitutionTest : public ::testing::Test {
 protected:
  // The printer has to exist before Initialize opens it by name, so the order of the two calls
  // matters.
  void SetUp() override {
    dir = testmachine::Make();
    Admin({"add-printer", "Office", "--driver", "Zembria Orlo Test", "--port", "OUT:"});
    ASSERT_TRUE(pd.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
    dc = GetDC(nullptr);
  }
  // One test switches to a user without rights and does not switch back. This runs even after a
  // fatal assertion and gives the next test its usual user again.
  void TearDown() override {
    ReleaseDC(nullptr, dc);
    platform::SetCurrentUser(u"tester", true);
  }
  // A failed assertion in here ends only this helper. The calling SetUp goes on to its own check
  // of Initialize.
  void Admin(std::vector<std::string> args) {
    zotest::Result r = zotest::RunZoadmin(dir, args);
    ASSERT_EQ(r.code, 0) << args[0] << ": " << r.err;
  }
  // The printer value as the spooler holds it.
  std::vector<BYTE> Stored() {
    HANDLE h = nullptr;
    EXPECT_TRUE(OpenPrinterW(const_cast<WCHAR*>(u"Office"), &h, nullptr));
    DWORD type = 0, needed = 0;
    // The first call passes no buffer and only learns the size. Its status is ignored, because a
    // missing value leads to an error from the second call too.
    GetPrinterDataW(h, const_cast<WCHAR*>(u"JwFontSubW"), &type, nullptr, 0, &needed);
    std::vector<BYTE> data(needed);
    DWORD status = GetPrinterDataW(h, const_cast<WCHAR*>(u"JwFontSubW"), &type, data.data(), needed, &needed);
    ClosePrinter(h);
    // The three marker bytes keep a missing value apart from one stored with no bytes, which comes
    // back as an empty vector. The handle is already closed on either path.
    if (status != ERROR_SUCCESS) return {1, 2, 3};  // marks "no value"
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
    return data;
  }
  // Writes the bytes without passing through CFontSubstitution, so a test can store sizes and
  // contents that SaveTable would not produce.
  void Store(const std::vector<BYTE>& bytes) {
    ASSERT_TRUE(pd.SetPrinterDataValue("JwFontSubW", REG_BINARY, bytes.data(), static_cast<uint32_t>(bytes.size())));
  }

  std::string dir;
  // The CFontSubstitution objects in the tests are given a pointer to this member. As part of the
  // fixture it outlives those local objects.
  FakeFontPrinterData pd;
  HDC dc = nullptr;
};

TEST_F(FontSubstitutionTest, ZpdlDefaultsFollowThePairTable) {
  pd.FeedFonts(fontfix::SampleFile("VZBitPS"));
  pd.SetPdl(3);
  CFontSubstitution fs(dc, &pd);
  // Adding faces by hand before EnsureFontLists keeps the result independent of the fonts
  // installed on the machine.
  for (const char16_t* face : {u"Arial", u"Courier New", u"Garamond"}) fs.AddTrueTypeFace(face);
  fs.EnsureFontLists();
  EXPECT_EQ(fs.GetTrueTypeFontCount(), 3u) << "a filled list is not enumerated again";
  // Bold faces of a bitmap font file are no families; Zapf Chancery keeps its full name.
  EXPECT_EQ(Families(fs), (std::vector<std::u16string>{u"Courier", u"Helvetica", u"ITC Zapf Chancery SWA",
                                                        u"Times New Roman"}));
  // The number list is indexed from 1 by family position: Courier is family 0 and sits at index 1.
  // The position list is its inverse, indexed by font number, so font 3 gives position 2, and 0
  // means the font starts no family.
  EXPECT_EQ(fs.GetDeviceFontNumbers()[1], 1);  // Courier: font 1
  EXPECT_EQ(fs.GetDeviceFontNumbers()[2], 3);  // Helvetica: font 3
  EXPECT_EQ(fs.GetDeviceFontPositions()[3], 2u);
  EXPECT_EQ(fs.GetDeviceFontPositions()[2], 0u) << "Courier Bold starts no family";

  uint32_t count = 0;
  // With true the default table is built and the stored value is not needed. Garamond has no
  // partner among the device fonts, so three faces give two entries.
  FontSubstitutionEntry* table = fs.LoadTable(&count, true);
  ASSERT_EQ(count, 2u);
  EXPECT_EQ(Face(table[0].szTrueTypeFace), u"Arial");
  EXPECT_EQ(table[0].wDeviceFont, 3);
  EXPECT_EQ(Face(table[1].szTrueTypeFace), u"Courier New");
  EXPECT_EQ(table[1].wDeviceFont, 1);
}

TEST_F(FontSubstitutionTest, OtherLanguagesPairEqualNamesAndStylesAreCutFromOutlineFaces) {
  pd.FeedFonts(fontfix::SampleFile("VZPre2"));
  pd.SetPdl(2);
  CFontSubstitution fs(dc, &pd);
  for (const char16_t* face : {u"Arial", u"Courier New", u"Times New Roman", u"Verdana"}) fs.AddTrueTypeFace(face);
  fs.EnsureFontLists();
  EXPECT_EQ(Families(fs), (std::vector<std::u16string>{u"Arial", u"Courier", u"Times New Roman"}));
  uint32_t count = 0;
  // Only equal names are paired here. Courier New does not match Courier and Verdana has no device
  // family, which leaves Arial and Times New Roman.
  FontSubstitutionEntry* table = fs.LoadTable(&count, true);
  ASSERT_EQ(count, 2u);
  EXPECT_EQ(Face(table[0].szTrueTypeFace), u"Arial");
  EXPECT_EQ(table[0].wDeviceFont, 3);
  EXPECT_EQ(Face(table[1].szTrueTypeFace), u"Times New Roman");
  EXPECT_EQ(table[1].wDeviceFont, 5);
}

// The same fonts in a file whose items all lie at odd offsets give the same families.
TEST_F(FontSubstitutionTest, DeviceFamilyRules) {
  for (const char* placement : {"offsets aligned\n", "offsets odd\n"}) {
    SCOPED_TRACE(placement);
    // Font numbers follow the order of these Font calls, starting at 1: ZORBITALK is 1, Bold Sans
    // 2, Univers Condensed 3 and Univers 4.
    pd.FeedFonts(fontfix::FileOf(std::string(placement) + fontfix::Font("ZORBITALK") +
                                 fontfix::Font("Bold Sans", "style=Bold selection=0x20") +
                                 fontfix::Font("Univers Condensed", "style=Condensed") + fontfix::Font("Univers") +
                                 fontfix::Font("Plain", "style=") +
                                 fontfix::Font("A very long device face name beyond 31")));
    CFontSubstitution fs(dc, &pd);
    fs.AddTrueTypeFace(u"Arial");
    fs.EnsureFontLists();
    // "ZORBITALK" is left out; a style at the start leaves an empty name; an empty style cuts
    // nothing; names keep 31 characters; "Univers" keeps its first font, "Univers Condensed" (3).
    EXPECT_EQ(Families(fs), (std::vector<std::u16string>{u"", u"A very long device face name be", u"Plain",
                                                          u"Univers"}));
    // Univers is the fourth family, hence index 4. The value 3 also shows that the omitted
    // ZORBITALK still uses up a font number.
    EXPECT_EQ(fs.GetDeviceFontNumbers()[4], 3);
  }
}

TEST_F(FontSubstitutionTest, InstalledTrueTypeFacesAreListedOnceAndSorted) {
  CFontSubstitution fs(dc, &pd);
  ASSERT_EQ(fs.ListTrueTypeFonts(), 0);
  ASSERT_GT(fs.GetTrueTypeFontCount(), 0u);
  std::vector<std::u16string> faces;
  for (uint32_t i = 0; i < fs.GetTrueTypeFontCount(); ++i) faces.push_back(fs.GetTrueTypeFonts()[i]);
  EXPECT_TRUE(std::is_sorted(faces.begin(), faces.end()));
  // Looking at neighbours is enough to find duplicates because the list was just shown to be
  // sorted.
  EXPECT_EQ(std::adjacent_find(faces.begin(), faces.end()), faces.end()) << "each face once";
  EXPECT_EQ(std::count(faces.begin(), faces.end(), u"DejaVu Sans"), 1) << "installed in several character sets";
  for (const auto& f : faces) EXPECT_NE(f.front(), u'@');
  // A name starting with @ is refused on direct adding as well as during enumeration, so the count
  // stays the same.
  fs.AddTrueTypeFace(u"@Vertical");
  EXPECT_EQ(fs.GetTrueTypeFontCount(), faces.size());
}

TEST_F(FontSubstitutionTest, EditedTableIsSavedAndReloaded) {
  pd.FeedFonts(fontfix::SampleFile("VZBitPS"));
  pd.SetPdl(3);
  CFontSubstitution fs(dc, &pd);
  for (const char16_t* face : {u"Arial", u"Courier New", u"Liberation Serif"}) fs.AddTrueTypeFace(face);
  // No call to EnsureFontLists comes first: Load fills the device list itself and then writes the
  // defaults. Liberation Serif gets no default partner, so two entries are stored.
  EXPECT_EQ(fs.Load(false), 0);
  EXPECT_EQ(Stored().size(), 2 * kStoredEntry) << "the default table, written as it was missing";

  // Edit: Liberation Serif to Times New Roman (font 5), Courier New to Helvetica (font 3).
  uint32_t count = 0;
  FontSubstitutionEntry* loaded = fs.LoadTable(&count, false);
  ASSERT_EQ(count, 2u);
  // The entries are copied so that the edits and the later comparison work on the test's own data
  // and not on the table held by the object.
  std::vector<FontSubstitutionEntry> edited(loaded, loaded + count);
  edited[1].wDeviceFont = 3;
  // Zero initialisation matters, since the copy below moves the 16 characters of the name without
  // a terminator.
  FontSubstitutionEntry serif{};
  std::u16string name = u"Liberation Serif";
  std::copy(name.begin(), name.end(), serif.szTrueTypeFace);
  serif.wDeviceFont = 5;
  edited.push_back(serif);
  EXPECT_EQ(fs.SaveTable(edited.data(), 3), kFontTableSaved);

  const std::vector<BYTE> bytes = Stored();
  ASSERT_EQ(bytes.size(), 3 * kStoredEntry);
  // Reads a name at a byte offset inside one stored entry. The size check above must hold first,
  // or the pointer could lie beyond the data.
  auto field = [&](size_t entry, size_t at) { return Face(reinterpret_cast<const WCHAR*>(bytes.data() + kStoredEntry * entry + at)); };
  EXPECT_EQ(field(0, 0), u"Arial");
  EXPECT_EQ(field(0, kDeviceFace), u"Helvetica");
  EXPECT_EQ(field(1, kDeviceFace), u"Helvetica");
  EXPECT_EQ(field(2, kTrueTypeFace), u"Liberation Serif");
  EXPECT_EQ(field(2, kDeviceFace), u"Times New Roman");
  // The name takes 16 characters and its terminator one more, so the check starts at byte 2 * 17 =
  // 34 of the third entry and runs up to the device face.
  EXPECT_TRUE(std::all_of(bytes.begin() + kStoredEntry * 2 + 2 * 17, bytes.begin() + kStoredEntry * 2 + kDeviceFace, [](BYTE b) { return b == 0; }))
      << "zero-filled after the name";

  // A fresh object has only the stored value to go by. The device names in it must turn back into
  // numbers, Helvetica into 3 and Times New Roman into 5, which needs the device list filled
  // first.
  CFontSubstitution again(dc, &pd);
  again.EnsureFontLists();
  FontSubstitutionEntry* reloaded = again.LoadTable(&count, false);
  ASSERT_EQ(count, 3u);
  for (uint32_t i = 0; i < count; ++i) {
    EXPECT_EQ(Face(reloaded[i].szTrueTypeFace), Face(edited[i].szTrueTypeFace));
    EXPECT_EQ(reloaded[i].wDeviceFont, edited[i].wDeviceFont);
  }
  EXPECT_EQ(again.Load(false), 0);
  EXPECT_EQ(Stored().size(), 3 * kStoredEntry) << "a stored table is kept";
}

TEST_F(FontSubstitutionTest, UnknownDeviceFacesAndTheOlderForm) {
  pd.FeedFonts(fontfix::SampleFile("VZBitPS"));
  CFontSubstitution fs(dc, &pd);
  fs.AddTrueTypeFace(u"Arial");
  fs.EnsureFontLists();

  // 256 bytes: two 128-byte entries, the second naming a face the printer does not have.
  std::vector<BYTE> stored(2 * kStoredEntry, 0);
  // Copies the characters without a terminator and relies on the zero-filled buffer to end the
  // name.
  auto put = [&](size_t at, const std::u16string& s) { std::memcpy(stored.data() + at, s.c_str(), 2 * s.size()); };
  put(kTrueTypeFace, u"Arial");
  put(kDeviceFace, u"Helvetica");
  put(kStoredEntry + kTrueTypeFace, u"Wingdings");
  put(kStoredEntry + kDeviceFace, u"Dingbats");
  Store(stored);
  uint32_t count = 0;
  FontSubstitutionEntry* table = fs.LoadTable(&count, false);
  ASSERT_EQ(count, 2u);
  EXPECT_EQ(table[0].wDeviceFont, 3);
  // An unknown device face keeps its entry and gets font number 0, so the count stays 2.
  EXPECT_EQ(table[1].wDeviceFont, 0);
  EXPECT_EQ(fs.SaveCurrentTable(), kFontTableSaved);
  EXPECT_EQ(Face(reinterpret_cast<const WCHAR*>(Stored().data() + kStoredEntry + kDeviceFace)), u"") << "saved with an empty face";

  // 132 bytes: two 66-byte entries taken as they are; a face without its end is ended.
  std::vector<BYTE> older(2 * kOlderEntry, 0);
  std::u16string arial = u"Arial";
  std::memcpy(older.data(), arial.c_str(), 10);
  WriteField(older.data(), kOlderDeviceFont, 1);
  // Fills the whole face field and leaves no room for a zero. Loading must give up the last
  // character to end the name, which leaves 31.
  for (size_t i = 0; i < kFaceNameChars; ++i) SetFieldAt<char16_t>(older.data(), kOlderEntry + 2 * i, u'x');
  WriteField(older.data(), FieldWithin(kOlderEntry, kOlderDeviceFont), 3);
  Store(older);
  table = fs.LoadTable(&count, false);
  ASSERT_EQ(count, 2u);
  EXPECT_EQ(Face(table[0].szTrueTypeFace), u"Arial");
  EXPECT_EQ(table[0].wDeviceFont, 1);
  EXPECT_EQ(Face(table[1].szTrueTypeFace), std::u16string(31, u'x'));
  EXPECT_EQ(table[1].wDeviceFont, 3);

  // Any other size, and an empty value, give an empty table.
  for (size_t size : {100, 0}) {
    Store(std::vector<BYTE>(size, 0));
    EXPECT_EQ(fs.LoadTable(&count, false), nullptr);
    EXPECT_EQ(count, 0u);
  }
  EXPECT_TRUE(fs.HasStoredTable()) << "an empty value counts";
}

TEST_F(FontSubstitutionTest, NoDeviceFontsWriteAnEmptyTableOnce) {
  pd.FeedFonts({});
  CFontSubstitution fs(dc, &pd);
  EXPECT_FALSE(fs.HasStoredTable());
  EXPECT_EQ(fs.Load(false), 0);
  EXPECT_EQ(fs.GetDeviceFontCount(), 0u);
  EXPECT_TRUE(Stored().empty());
  EXPECT_TRUE(fs.HasStoredTable());
  // Without a device context or without printer data, Load returns 1 instead of 0.
  EXPECT_EQ(CFontSubstitution(nullptr, &pd).Load(false), 1);
  EXPECT_EQ(CFontSubstitution(dc, nullptr).Load(false), 1);
}

TEST_F(FontSubstitutionTest, WritesFallBackToTheUserAndReportFailure) {
  pd.FeedFonts(fontfix::SampleFile("VZBitPS"));
  pd.SetPdl(3);
  CFontSubstitution fs(dc, &pd);
  fs.AddTrueTypeFace(u"Arial");

  // A user who may not change the printer: the table goes to the user's own value and is
  // read from there.
  platform::SetCurrentUser(u"clerk", false);
  FakeFontPrinterData user;
  ASSERT_TRUE(user.Initialize(nullptr, u"Office", kEnvironmentX64, false, false, nullptr));
  user.FeedFonts(fontfix::SampleFile("VZBitPS"));
  user.SetPdl(3);
  CFontSubstitution userFs(dc, &user);
  userFs.AddTrueTypeFace(u"Arial");
  EXPECT_EQ(userFs.Load(true), 0);
  EXPECT_EQ(Stored(), (std::vector<BYTE>{1, 2, 3})) << "the printer holds no table";
  uint32_t count = 0;
  FontSubstitutionEntry* table = userFs.LoadTable(&count, false);
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(table[0].wDeviceFont, 3);

  // Neither store can be written: the saves say so.
  pd.refuseWrites = true;
  // The default table can still be built, so the result reports the failed write and not a missing
  // table.
  EXPECT_EQ(fs.Load(true), kFontTableWriteFailed);
  FontSubstitutionEntry entry{};
  entry.szTrueTypeFace[0] = u'A';
  EXPECT_EQ(fs.SaveTable(&entry, 1), kFontTableWriteFailed);
  // A null table or a count of 0 is reported as nothing to save even while writes are refused, so
  // the arguments are checked before any write.
  EXPECT_EQ(fs.SaveTable(nullptr, 1), kFontTableNothing);
  EXPECT_EQ(fs.SaveTable(&entry, 0), kFontTableNothing);
}

TEST(FontSubstitutionBitmapFile, TheModelsFontFileDecides) {
  struct Case {
    std::u16string first, second;
    uint16_t language;
    bool expect;
  };
  const Case cases[] = {
      {u"VZBitPCL.fdf", u"", 9, true},
      {u"VZBitPS.fdf", u"", 9, true},
      {u"VZPre2.fdf", u"", 9, false},
      {u"VZJpns.fdf", u"VZBitPCL.fdf", 9, true},      // the second file for other languages
      {u"VZJpns.fdf", u"VZBitPCL.fdf", 0x11, false},  // the first for Japanese
      {u"VZBitPS.fdf", u"Other", 9, true},            // no extension: the first
  };
  for (const Case& c : cases) {
    FakeFontPrinterData pd;
    pd.fontFiles = fontfix::FontFiles(c.first, c.second).bytes;
    // The flag follows from whether a second name is given. In the last case it is set, yet the
    // name without an extension is passed over for the first file.
    pd.SetTwoFontFiles(!c.second.empty());
    pd.language = c.language;
    // The decision needs only the font file record, the flag and the language, so no device
    // context or printer is set up.
    EXPECT_EQ(CFontSubstitution(nullptr, &pd).IsBitmapFontFile(), c.expect)
        << std::string(c.first.begin(), c.first.end()) << " " << c.language;
  }
  FakeFontPrinterData none;
  EXPECT_FALSE(CFontSubstitution(nullptr, &none).IsBitmapFontFile()) << "no font-file record";
}

}  // namespace
