// The resource API over a library built by the test: its script and files are written here,
// compiled with the resource compiler and put into a copy of a test library's file by
// objcopy; the library is used as a data module.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <windows.h>

#include "platform/settings.h"
#include "zotest.h"

namespace {

std::string Narrow(std::u16string_view s) { return std::string(s.begin(), s.end()); }

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

template <class T>
void Put(std::string& out, T value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// A BMP file of width x rows.size() pixels. rows are given top row first; each pixel is a
// colour table index (1, 4 and 8 bits) or an RGB() value (24 and 32 bits). bottomUp writes the rows
// in the usual order, otherwise the height is negative.
std::string Bmp(int bits, const std::vector<COLORREF>& palette, const std::vector<std::vector<uint32_t>>& rows,
                bool bottomUp = true) {
  int width = static_cast<int>(rows[0].size()), height = static_cast<int>(rows.size());
  int stride = (width * bits + 31) / 32 * 4;
  std::string pixels;
  for (int r = 0; r < height; ++r) {
    const std::vector<uint32_t>& row = rows[bottomUp ? height - 1 - r : r];
    std::string line(static_cast<size_t>(stride), '\0');
    for (int x = 0; x < width; ++x) {
      uint32_t v = row[static_cast<size_t>(x)];
      if (bits >= 24) {
        int at = x * bits / 8;
        line[at] = static_cast<char>(GetBValue(v));
        line[at + 1] = static_cast<char>(GetGValue(v));
        line[at + 2] = static_cast<char>(GetRValue(v));
      } else {
        int bit = x * bits;
        line[bit / 8] = static_cast<char>(line[bit / 8] | (v << (8 - bits - bit % 8)));
      }
    }
    pixels += line;
  }
  std::string head;
  Put<uint32_t>(head, 40);
  Put<int32_t>(head, width);
  Put<int32_t>(head, bottomUp ? height : -height);
  Put<uint16_t>(head, 1);
  Put<uint16_t>(head, static_cast<uint16_t>(bits));
  Put<uint32_t>(head, BI_RGB);
  Put<uint32_t>(head, static_cast<uint32_t>(pixels.size()));
  Put<int32_t>(head, 3780);
  Put<int32_t>(head, 3780);
  Put<uint32_t>(head, static_cast<uint32_t>(palette.size()));
  Put<uint32_t>(head, 0);
  for (COLORREF c : palette) Put<uint32_t>(head, GetBValue(c) | GetGValue(c) << 8 | GetRValue(c) << 16);
  std::string file = "BM";
  Put<uint32_t>(file, static_cast<uint32_t>(14 + head.size() + pixels.size()));
  Put<uint32_t>(file, 0);
  Put<uint32_t>(file, static_cast<uint32_t>(14 + head.size()));
  return file + head + pixels;
}

constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255),
                   kYellow = RGB(255, 255, 0), kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0);

const std::vector<std::vector<uint32_t>> kColourRows = {{kRed, kGreen, kBlue}, {kYellow, kWhite, kBlack}};
const std::vector<std::vector<uint32_t>> kIndexRows = {{0, 1, 1, 0, 1}, {1, 0, 0, 1, 1}};

const char kScript[] = R"(// Resources of the resource API test.
LANGUAGE LANG_ENGLISH, SUBLANG_ENGLISH_US
STRINGTABLE
BEGIN
  1 "One"
  15, "Fifteen"
  16 "Sixteen"
  100 "Hundred"
  101 "A long string of forty characters ......"
END
STRINGTABLE LANGUAGE LANG_GERMAN, SUBLANG_GERMAN
BEGIN
  1 "Eins"
  16 "Sechzehn"
END
170 Strings "english.txt"
LOGO BITMAP "colour24.bmp"
TOPDOWN BITMAP "topdown24.bmp"
COLOUR32 BITMAP "colour32.bmp"
MONO BITMAP "mono.bmp"
INDEXED BITMAP "indexed4.bmp"
SHORT BITMAP "short.bmp"
7 RCDATA "english.bin"
Named RCDATA "named.bin"
LANGUAGE LANG_GERMAN, SUBLANG_GERMAN
170 STRINGS "german.txt"
LANGUAGE LANG_NEUTRAL, SUBLANG_NEUTRAL
7 RCDATA "neutral.bin"
LANGUAGE LANG_JAPANESE, SUBLANG_DEFAULT
8 RCDATA "japanese.bin"
)";

class ResourcesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string dir = zotest::TempDir() + "/res";
    std::filesystem::create_directories(dir);
    WriteFile(dir + "/res.rc", kScript);
    WriteFile(dir + "/english.txt", "[0009]\r\n1\t\"Paper\"\r\n");
    WriteFile(dir + "/german.txt", "[0007]\r\n1\t\"Papier\"\r\n");
    WriteFile(dir + "/english.bin", "english");
    WriteFile(dir + "/neutral.bin", "neutral");
    WriteFile(dir + "/japanese.bin", "japanese");
    WriteFile(dir + "/named.bin", std::string("\0\1\2", 3));
    WriteFile(dir + "/colour24.bmp", Bmp(24, {}, kColourRows));
    WriteFile(dir + "/topdown24.bmp", Bmp(24, {}, kColourRows, false));
    WriteFile(dir + "/colour32.bmp", Bmp(32, {}, kColourRows));
    WriteFile(dir + "/mono.bmp", Bmp(1, {kBlack, kWhite}, kIndexRows));
    WriteFile(dir + "/indexed4.bmp", Bmp(4, {kBlue, kYellow}, kIndexRows));
    std::string shortBmp = Bmp(24, {}, kColourRows);
    WriteFile(dir + "/short.bmp", shortBmp.substr(0, shortBmp.size() - 4));
    std::string command = std::string("'") + ZO_RESCOMP + "' '" + dir + "/res.rc' '" + dir + "/res.bin'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    path_ = dir + "/ZoTestRes.dll";
    command = "objcopy --add-section .rsrc='" + dir + "/res.bin' '" + ZO_TEST_MODULE_DIR + "/ZoTestMod.dll' '" + path_ + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    module_ = LoadLibraryExA(path_.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module_, nullptr);
  }
  void TearDown() override { platform::SetUILangId(0); }

  static std::string Bytes(HRSRC found) {
    if (!found) return "<none>";
    auto* data = static_cast<const char*>(LockResource(LoadResource(module_, found)));
    return std::string(data, SizeofResource(module_, found));
  }

  static std::string path_;
  static HMODULE module_;
};

std::string ResourcesTest::path_;
HMODULE ResourcesTest::module_ = nullptr;

TEST_F(ResourcesTest, FindsByNumberAndByNameWithoutCase) {
  EXPECT_EQ(Bytes(FindResourceW(module_, MAKEINTRESOURCEW(170), u"strings")), "[0009]\r\n1\t\"Paper\"\r\n");
  EXPECT_EQ(Bytes(FindResourceA(module_, "#170", "Strings")), "[0009]\r\n1\t\"Paper\"\r\n");
  EXPECT_EQ(Bytes(FindResourceW(module_, u"named", RT_RCDATA)), std::string("\0\1\2", 3));
  EXPECT_EQ(Bytes(FindResourceA(module_, "NAMED", MAKEINTRESOURCEA(10))), std::string("\0\1\2", 3));
  HRSRC once = FindResourceW(module_, u"Named", RT_RCDATA);
  EXPECT_EQ(once, FindResourceW(module_, u"NAMED", RT_RCDATA)) << "one handle for one resource";
  EXPECT_EQ(LoadResource(module_, once), LockResource(LoadResource(module_, once)));
  EXPECT_FALSE(FreeResource(LoadResource(module_, once)));

  EXPECT_EQ(FindResourceW(module_, MAKEINTRESOURCEW(171), u"Strings"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
  EXPECT_EQ(FindResourceW(module_, MAKEINTRESOURCEW(170), u"Texts"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
  EXPECT_EQ(LoadResource(module_, reinterpret_cast<HRSRC>(&path_)), nullptr) << "not a found resource";
  EXPECT_EQ(SizeofResource(module_, nullptr), 0u);
  EXPECT_EQ(FindResourceW(reinterpret_cast<HMODULE>(0x1000), u"Named", RT_RCDATA), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

// A module's found resources go when it is unloaded: loading, finding and freeing a library
// whose file is replaced between rounds (a new blob each time) keeps memory flat.
TEST_F(ResourcesTest, FoundResourcesGoWithTheirModule) {
  std::string dir = zotest::TempDir() + "/big";
  std::filesystem::create_directories(dir);
  WriteFile(dir + "/big.rc", "BIG RCDATA \"big.bin\"\n");
  constexpr size_t kBlob = 4u << 20;
  WriteFile(dir + "/big.bin", std::string(kBlob, 'x'));
  std::string command = std::string("'") + ZO_RESCOMP + "' '" + dir + "/big.rc' '" + dir + "/big.bin.res'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::string original = dir + "/original.dll", path = dir + "/ZoTestBig.dll";
  command = "objcopy --add-section .rsrc='" + dir + "/big.bin.res' '" + ZO_TEST_MODULE_DIR + "/ZoTestMod.dll' '" + original + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);

  auto inUse = [] {
    struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
  };
  size_t before = 0;
  for (int round = 0; round < 20; ++round) {
    zotest::ReplaceWithCopy(original, dir + "/next.dll");
    std::filesystem::rename(dir + "/next.dll", path);  // a new file: its blob is read again
    HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    HRSRC found = FindResourceW(module, u"BIG", RT_RCDATA);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(SizeofResource(module, found), kBlob);
    EXPECT_EQ(static_cast<const char*>(LockResource(LoadResource(module, found)))[kBlob - 1], 'x');
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_EQ(SizeofResource(module, found), 0u) << "the handle goes with its module";
    if (round == 1) before = inUse();
  }
  EXPECT_LT(inUse(), before + 3 * kBlob);
}

TEST_F(ResourcesTest, LanguageFallsBackToNeutralThenEnglishThenTheFirst) {
  struct Case {
    WORD asked;
    int name;
    const char* type;
    const char* expected;
  } cases[] = {
      {0x0407, 170, "Strings", "[0007]\r\n1\t\"Papier\"\r\n"},
      {0x0807, 170, "Strings", "[0007]\r\n1\t\"Papier\"\r\n"},  // Swiss German: same primary language
      {0x040C, 170, "Strings", "[0009]\r\n1\t\"Paper\"\r\n"},   // French: English
      {0x040C, 7, "#10", "neutral"},                             // neutral before English
      {0x0409, 7, "#10", "english"},
      {0x040C, 8, "#10", "japanese"},                            // the only one
  };
  for (const Case& c : cases) {
    std::u16string type(c.type, c.type + std::strlen(c.type));
    EXPECT_EQ(Bytes(FindResourceExW(module_, type.c_str(), MAKEINTRESOURCEW(c.name), c.asked)), c.expected)
        << std::hex << c.asked << " " << c.name;
  }
  platform::SetUILangId(0x0407);
  EXPECT_EQ(Bytes(FindResourceW(module_, MAKEINTRESOURCEW(170), u"Strings")), "[0007]\r\n1\t\"Papier\"\r\n")
      << "FindResource asks for the UI language";
}

TEST_F(ResourcesTest, LoadStringByLanguageWithTruncation) {
  struct Case {
    LANGID ui;
    UINT id;
    int bufferMax;
    int result;
    const char* text;
  } cases[] = {
      {0x0409, 1, 32, 3, "One"},
      {0x0409, 15, 32, 7, "Fifteen"},     // last of block 1
      {0x0409, 16, 32, 7, "Sixteen"},     // first of block 2
      {0x0409, 2, 32, 0, ""},             // absent in a present block
      {0x0409, 5000, 32, 0, ""},          // absent block
      {0x0409, 101, 11, 10, "A long str"},  // cut to bufferMax - 1
      {0x0409, 1, 1, 0, ""},
      {0x0407, 1, 32, 4, "Eins"},
      {0x0407, 16, 32, 8, "Sechzehn"},
      {0x0407, 15, 32, 0, ""},            // the German block holds no 15: no mixing within a block
      {0x0407, 100, 32, 7, "Hundred"},    // no German block 7: the English one
  };
  for (const Case& c : cases) {
    platform::SetUILangId(c.ui);
    WCHAR buffer[33];
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    EXPECT_EQ(LoadStringW(module_, c.id, buffer, c.bufferMax), c.result) << c.id << " in " << std::hex << c.ui;
    EXPECT_EQ(Narrow(buffer), c.text) << c.id;
    EXPECT_EQ(buffer[c.bufferMax], u'#') << "nothing written past the buffer";
  }
  platform::SetUILangId(0x0409);
  const WCHAR* inside = nullptr;
  ASSERT_EQ(LoadStringW(module_, 101, reinterpret_cast<LPWSTR>(&inside), 0), 40);
  EXPECT_EQ(Narrow(std::u16string_view(inside, 40)), "A long string of forty characters ......");
  EXPECT_EQ(LoadStringW(module_, 2, reinterpret_cast<LPWSTR>(&inside), 0), 0);

  char narrow[8];
  EXPECT_EQ(LoadStringA(module_, 16, narrow, sizeof narrow), 7);
  EXPECT_STREQ(narrow, "Sixteen");
  EXPECT_EQ(LoadStringA(module_, 101, narrow, 5), 4);
  EXPECT_STREQ(narrow, "A lo");
  EXPECT_EQ(LoadStringA(module_, 101, narrow, 0), 0);
}

TEST_F(ResourcesTest, EnumeratesNamesOfAType) {
  std::vector<std::string> names;
  auto collect = [](HMODULE, LPCWSTR, LPWSTR name, LONG_PTR param) -> BOOL {
    auto* out = reinterpret_cast<std::vector<std::string>*>(param);
    out->push_back(IS_INTRESOURCE(name) ? std::string("#").append(std::to_string(reinterpret_cast<uintptr_t>(name)))
                                        : Narrow(name));
    return TRUE;
  };
  ASSERT_TRUE(EnumResourceNamesW(module_, RT_RCDATA, collect, reinterpret_cast<LONG_PTR>(&names)));
  EXPECT_EQ(names, (std::vector<std::string>{"#7", "#8", "NAMED"}));
  names.clear();
  ASSERT_TRUE(EnumResourceNamesW(module_, RT_STRING, collect, reinterpret_cast<LONG_PTR>(&names)));
  EXPECT_EQ(names, (std::vector<std::string>{"#1", "#2", "#7"})) << "string blocks, each once";
  EXPECT_FALSE(EnumResourceNamesW(module_, RT_DIALOG, collect, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
}

// The bitmap's pixels as seen through a memory DC, top row first.
std::vector<std::vector<uint32_t>> Pixels(HBITMAP bitmap) {
  BITMAP info = {};
  EXPECT_EQ(GetObjectW(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  std::vector<std::vector<uint32_t>> rows;
  for (int y = 0; y < info.bmHeight; ++y) {
    rows.emplace_back();
    for (int x = 0; x < info.bmWidth; ++x) rows.back().push_back(GetPixel(dc, x, y));
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  return rows;
}

std::vector<std::vector<uint32_t>> Colours(const std::vector<std::vector<uint32_t>>& indexes,
                                           std::vector<COLORREF> palette) {
  auto rows = indexes;
  for (auto& row : rows)
    for (auto& v : row) v = palette[v];
  return rows;
}

TEST_F(ResourcesTest, LoadImageKeepsEveryPixel) {
  struct Case {
    const char* name;
    UINT flags;
    int bitsPixel;
    std::vector<std::vector<uint32_t>> expected;
  } cases[] = {
      {"LOGO", LR_CREATEDIBSECTION, 24, kColourRows},
      {"TOPDOWN", LR_CREATEDIBSECTION, 24, kColourRows},
      {"COLOUR32", LR_CREATEDIBSECTION, 32, kColourRows},
      {"COLOUR32", 0, 32, kColourRows},
      {"LOGO", 0, 32, kColourRows},
      {"INDEXED", LR_CREATEDIBSECTION, 4, Colours(kIndexRows, {kBlue, kYellow})},
      {"MONO", LR_CREATEDIBSECTION, 1, Colours(kIndexRows, {kBlack, kWhite})},
      {"MONO", 0, 1, Colours(kIndexRows, {kBlack, kWhite})},
  };
  for (const Case& c : cases) {
    HBITMAP bitmap = static_cast<HBITMAP>(LoadImageA(module_, c.name, IMAGE_BITMAP, 0, 0, c.flags));
    ASSERT_NE(bitmap, nullptr) << c.name;
    DIBSECTION section = {};
    int described = GetObjectW(bitmap, sizeof section, &section);
    EXPECT_EQ(described, (c.flags & LR_CREATEDIBSECTION) ? static_cast<int>(sizeof section) : static_cast<int>(sizeof(BITMAP)))
        << c.name;
    EXPECT_EQ(section.dsBm.bmBitsPixel, c.bitsPixel) << c.name;
    EXPECT_EQ(Pixels(bitmap), c.expected) << c.name << " flags " << c.flags;
    EXPECT_TRUE(DeleteObject(bitmap));
  }
  HBITMAP plain = LoadBitmapW(module_, u"logo");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(Pixels(plain), kColourRows);
  DeleteObject(plain);

  HBITMAP doubled = static_cast<HBITMAP>(LoadImageW(module_, u"LOGO", IMAGE_BITMAP, 6, 4, LR_CREATEDIBSECTION));
  ASSERT_NE(doubled, nullptr);
  std::vector<std::vector<uint32_t>> big;
  for (const auto& row : kColourRows) {
    std::vector<uint32_t> wide;
    for (uint32_t v : row) wide.insert(wide.end(), {v, v});
    big.push_back(wide);
    big.push_back(wide);
  }
  EXPECT_EQ(Pixels(doubled), big);
  DeleteObject(doubled);
}

TEST_F(ResourcesTest, LoadImageRefusesWhatItCannotServe) {
  EXPECT_EQ(LoadImageA(module_, "SHORT", IMAGE_BITMAP, 0, 0, 0), nullptr) << "pixels missing from the data";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_DATA_NOT_FOUND));
  EXPECT_EQ(LoadImageA(module_, "MISSING", IMAGE_BITMAP, 0, 0, 0), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
  EXPECT_EQ(LoadImageA(module_, "LOGO", IMAGE_ICON, 0, 0, 0), nullptr);
  EXPECT_EQ(LoadImageA(module_, "LOGO", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// A DIALOGEX as the resource compiler writes it: the DLGTEMPLATEEX head, the font, and each
// item on a 4-byte boundary with the predefined classes as numbers.
TEST(ResourceCompiler, DialogTemplateBytes) {
  std::string dir = zotest::TempDir() + "/dialog";
  std::filesystem::create_directories(dir);
  WriteFile(dir + "/dlg.rc",
            "5 DIALOGEX 10, 20, 100, 50, 7\n"
            "STYLE DS_SETFONT | WS_POPUP | WS_CAPTION\n"
            "CAPTION \"T\"\n"
            "FONT 8, \"F\", 700, 1, 2\n"
            "BEGIN\n"
            "  PUSHBUTTON \"O\", 1, 1, 2, 3, 4\n"
            "  CONTROL \"\", 9, \"Custom\", WS_CHILD | NOT WS_VISIBLE, 5, 6, 7, 8, WS_EX_CLIENTEDGE, 3\n"
            "END\n");
  std::string command = std::string("'") + ZO_RESCOMP + "' '" + dir + "/dlg.rc' '" + dir + "/dlg.res'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::string path = dir + "/ZoTestDlgBytes.dll";
  command = "objcopy --add-section .rsrc='" + dir + "/dlg.res' '" + ZO_TEST_MODULE_DIR + "/ZoTestMod.dll' '" + path + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr);
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(5), RT_DIALOG);
  ASSERT_NE(found, nullptr);
  const auto* data = static_cast<const uint8_t*>(LockResource(LoadResource(module, found)));
  std::vector<uint8_t> bytes(data, data + SizeofResource(module, found));
  std::vector<uint8_t> expected;
  auto w = [&](uint32_t v) {
    expected.push_back(static_cast<uint8_t>(v));
    expected.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto d = [&](uint32_t v) {
    w(v & 0xFFFF);
    w(v >> 16);
  };
  w(1), w(0xFFFF), d(7), d(0), d(0x80C00040), w(2), w(10), w(20), w(100), w(50);  // head
  w(0), w(0), w('T'), w(0);                                                        // menu, class, title
  w(8), w(700), expected.push_back(1), expected.push_back(2), w('F'), w(0);        // font
  d(0), d(0), d(0x50010000), w(1), w(2), w(3), w(4), d(1), w(0xFFFF), w(0x80), w('O'), w(0), w(0);
  expected.push_back(0), expected.push_back(0);  // to the 4-byte boundary
  d(3), d(0x200), d(0x40000000), w(5), w(6), w(7), w(8), d(9);
  for (char c : std::string("Custom")) w(static_cast<uint8_t>(c));
  w(0), w(0), w(0);  // class end, empty title, no creation data
  EXPECT_EQ(bytes, expected);
  FreeLibrary(module);
}

}  // namespace
