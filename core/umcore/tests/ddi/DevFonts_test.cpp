// CDevFonts: the device font description file converted to the IFIMETRICS and FD_GLYPHSET
// that GDI takes, the fonts offered per language, and files it refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "FontText.h"
#include "ddi/DevFonts.h"
#include "printerdata/DataTypes.h"
#include "printerdata/DeviceFontFile.h"
#include "zotest.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes Sample(const std::string& name) {
  return fdfgen::BuildFontFile(ReadText(std::string(ZO_FONT_SOURCE_DIR) + "/" + name + ".txt"), name);
}

Bytes FileOf(const std::string& lines) {
  return fdfgen::BuildFontFile("glyphset 0 ranges=0x20-0x7E\n" + lines, "fixture");
}

std::u16string NameAt(const IFIMETRICS* ifi, PTRDIFF offset) {
  return std::u16string(reinterpret_cast<const char16_t*>(reinterpret_cast<const BYTE*>(ifi) + offset));
}

const BYTE* CharSets(const IFIMETRICS* ifi) { return reinterpret_cast<const BYTE*>(ifi) + ifi->dpCharSets; }

// The stored metrics of font i as the file holds them.
const BYTE* StoredMetrics(const Bytes& file, uint32_t i) {
  const uint32_t entry = FieldAt<uint32_t>(file.data(), fdf::kEntryOffsets + 4 * i);
  return file.data() + entry + FieldAt<uint32_t>(file.data(), entry + fdf::kEntryMetrics);
}

// The generator's file as both readers take it: the header, a font entry's stored metrics
// with the character-set list and names behind the fixed fields, and the wide device name.
TEST(DevFonts, GeneratedFileLayout) {
  const Bytes file = FileOf("font \"Face\" style=Bold device=Dev pitchfamily=0x22 glyphset=0 widths=500*95\n"
                            "font \"Other\" pitchfamily=0x22 glyphset=0 widths=500*95\n");
  EXPECT_EQ(FieldAt<uint16_t>(file.data(), fdf::FontCount), 2);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data()) + fdf::kTag, 5), "ZOFDF");
  EXPECT_EQ(FieldAt<uint32_t>(file.data(), fdf::FormatVersion), 5u);
  EXPECT_EQ(FieldAt<uint32_t>(file.data(), fdf::GlyphSetCount), 1u);
  EXPECT_NE(FieldAt<uint32_t>(file.data(), fdf::kFileBlock), 0u) << "the file block stays in slot 5";
  const BYTE* stored = StoredMetrics(file, 0);
  const std::u16string face = u"Face", style = u"Bold";
  EXPECT_EQ(FieldAt<uint32_t>(stored, offsetof(fdf::StoredIfiMetrics, cjThis)),
            sizeof(fdf::StoredIfiMetrics) + fdf::kCharSetListSize + 2 * (face.size() + 1) + 2 * (style.size() + 1));
  EXPECT_EQ(FieldAt<int32_t>(stored, offsetof(fdf::StoredIfiMetrics, dpCharSets)),
            static_cast<int32_t>(fdf::kStoredCharSets));
  EXPECT_EQ(FieldAt<int32_t>(stored, offsetof(fdf::StoredIfiMetrics, dpwszFamilyName)),
            static_cast<int32_t>(fdf::kStoredCharSets + fdf::kCharSetListSize));
  const uint32_t entry = FieldAt<uint32_t>(file.data(), fdf::kEntryOffsets);
  const BYTE* wide = file.data() + entry + FieldAt<uint32_t>(file.data(), entry + fdf::kEntryWideDeviceName);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(wide)), u"Dev");
  const BYTE* narrow = file.data() + entry + FieldAt<uint32_t>(file.data(), entry + fdf::kEntryDeviceName);
  EXPECT_STREQ(reinterpret_cast<const char*>(narrow), "Dev");
}

TEST(DevFonts, ConvertsTheSampleFile) {
  const Bytes file = Sample("VZBitPCL");
  CDevFonts fonts;
  fonts.LoadBytes(u"C:\\Drivers\\VZBitPCL.fdf", file.data(), static_cast<uint32_t>(file.size()));
  ASSERT_TRUE(fonts.IsLoaded());
  ASSERT_EQ(fonts.GetStoredFontCount(), 8u);
  EXPECT_EQ(std::u16string(fonts.GetPath()), u"c:\\drivers\\vzbitpcl.fdf") << "kept lower-cased";

  for (uint32_t i = 0; i < fonts.GetStoredFontCount(); ++i) {
    SCOPED_TRACE(i);
    const IFIMETRICS* ifi = fonts.GetIfiMetrics(i);
    ASSERT_NE(ifi, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(ifi) % 8, 0u) << "aligned for its pointer-sized tail";
    const BYTE* stored = StoredMetrics(file, i);
    const uint32_t storedSize = FieldAt<uint32_t>(stored, offsetof(fdf::StoredIfiMetrics, cjThis));
    EXPECT_EQ(ifi->cjThis, storedSize + 8);
    EXPECT_EQ(ifi->cjIfiExtra, 0u);
    EXPECT_EQ(ifi->dpCharSets, 192);
    EXPECT_EQ(ifi->dpwszFamilyName, FieldAt<int32_t>(stored, offsetof(fdf::StoredIfiMetrics, dpwszFamilyName)) + 8);
    EXPECT_EQ(ifi->dpFontSim, 0) << "no simulations stay none";
    EXPECT_EQ(std::memcmp(reinterpret_cast<const BYTE*>(ifi) + offsetof(IFIMETRICS, lEmbedId),
                          stored + offsetof(fdf::StoredIfiMetrics, lEmbedId),
                          offsetof(IFIMETRICS, dpCharSets) - offsetof(IFIMETRICS, lEmbedId)),
              0);
    EXPECT_EQ(std::memcmp(reinterpret_cast<const BYTE*>(ifi) + offsetof(IFIMETRICS, jWinCharSet),
                          stored + offsetof(fdf::StoredIfiMetrics, jWinCharSet),
                          sizeof(fdf::StoredIfiMetrics) - offsetof(fdf::StoredIfiMetrics, jWinCharSet)),
              0)
        << "the fixed fields after the offsets are copied as stored";
    EXPECT_EQ(CharSets(ifi)[0], 0);
    EXPECT_EQ(CharSets(ifi)[1], 1) << "DEFAULT_CHARSET ends the list";
  }
  const IFIMETRICS* arial = fonts.GetIfiMetrics(2);
  EXPECT_EQ(NameAt(arial, arial->dpwszFaceName), u"Arial");
  EXPECT_EQ(NameAt(arial, arial->dpwszFamilyName), u"Arial");
  EXPECT_EQ(NameAt(arial, arial->dpwszStyleName), u"Regular");
  EXPECT_EQ(std::u16string(fonts.GetDeviceName(3)), u"Arial         Bd");
  EXPECT_EQ(fonts.GetWidthCount(2), 95u);
  EXPECT_EQ(fonts.GetAdvance(2, u'A' - 0x20), 667);
  EXPECT_EQ(fonts.GetAdvance(2, 95), 0) << "a handle past the table";
  EXPECT_EQ(fonts.GetWidthTable(0)[0], 600);

  const FD_GLYPHSET* set = fonts.GetGlyphSet(0);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set, fonts.GetGlyphSet(7)) << "one glyph set serves every font";
  EXPECT_EQ(set->cjThis, 16u + 16 + 4 * 95);
  EXPECT_EQ(set->cGlyphsSupported, 95u);
  ASSERT_EQ(set->cRuns, 1u);
  EXPECT_EQ(set->awcrun[0].wcLow, 0x20);
  EXPECT_EQ(set->awcrun[0].cGlyphs, 95);
  for (HGLYPH g = 0; g < 95; ++g) ASSERT_EQ(set->awcrun[0].phg[g], g);
  EXPECT_EQ(fonts.GetIfiMetrics(8), nullptr);
  EXPECT_EQ(fonts.GetDeviceName(8), nullptr);
}

TEST(DevFonts, TwoRunGlyphSetsOfTheJapaneseFile) {
  const Bytes file = Sample("VZJpns");
  CDevFonts fonts;
  fonts.LoadBytes(u"VZJpns.fdf", file.data(), static_cast<uint32_t>(file.size()));
  ASSERT_EQ(fonts.GetStoredFontCount(), 3u);
  const FD_GLYPHSET* set = fonts.GetGlyphSet(0);
  ASSERT_NE(set, nullptr);
  ASSERT_EQ(set->cRuns, 2u);
  EXPECT_EQ(set->cjThis, 16u + 32 + 4 * 158);
  EXPECT_EQ(set->awcrun[1].wcLow, 0xFF61);
  EXPECT_EQ(set->awcrun[1].phg[0], 95u) << "handles continue across runs";
  EXPECT_EQ(fonts.GetIfiMetrics(0)->jWinCharSet, 128);
}

TEST(DevFonts, FontsOfferedPerLanguage) {
  const Bytes file = FileOf("font \"A\" pitchfamily=0x22 glyphset=0 widths=500*95\n"
                            "font \"B\" pitchfamily=0x22 glyphset=0 widths=500*95\n"
                            "font \"C\" pitchfamily=0x22 glyphset=0 widths=500*95\n");
  struct Row {
    const char16_t* path;
    uint8_t language;
    bool flag;
    uint16_t count;
  } rows[] = {
      {u"C:\\d\\VZBitPCL.fdf", 3, true, 3},
      {u"C:\\d\\VZAGJP.fdf", 3, true, 2},
      {u"C:\\d\\VZAGJP.fdf", 2, true, 3},
      {u"C:\\d\\VZAGJP.fdf", 1, true, 3},
      {u"C:\\d\\VZBitPCL.fdf", 0, false, 2},
      {u"C:\\d\\VZBitPCL.fdf", 2, false, 3},
  };
  for (const Row& r : rows) {
    CDevFonts fonts;
    fonts.LoadBytes(r.path, file.data(), static_cast<uint32_t>(file.size()));
    EXPECT_EQ(fonts.GetFontCount(r.language, r.flag), r.count) << int(r.language) << " " << r.flag;
  }
  CDevFonts empty;
  EXPECT_EQ(empty.GetFontCount(3, true), 0);
  EXPECT_EQ(empty.GetIfiMetrics(0), nullptr);
  EXPECT_EQ(empty.GetGlyphSet(0), nullptr);
}

// Full-width "DF" at the start of a face becomes "MT" in family, face and unique names, on
// the first request and for every later one; a symbol font lists SYMBOL, then DEFAULT.
TEST(DevFonts, NameAndCharacterSetRepairs) {
  Bytes file = FileOf("font \"QQMincho\" pitchfamily=0x11 glyphset=0 widths=500*95\n"
                      "font \"Symbols\" charset=2 pitchfamily=0x02 glyphset=0 widths=500*95\n");
  // The generator writes ASCII names: put the two full-width characters over "QQ".
  const uint32_t entry = FieldAt<uint32_t>(file.data(), fdf::kEntryOffsets);
  BYTE* stored = file.data() + entry + FieldAt<uint32_t>(file.data(), entry + fdf::kEntryMetrics);
  BYTE* face = stored + FieldAt<int32_t>(stored, offsetof(fdf::StoredIfiMetrics, dpwszFaceName));
  const char16_t fullWidthDF[2] = {0xFF24, 0xFF26};
  std::memcpy(face, fullWidthDF, sizeof fullWidthDF);
  CDevFonts fonts;
  fonts.LoadBytes(u"x.fdf", file.data(), static_cast<uint32_t>(file.size()));
  for (int ask = 0; ask < 2; ++ask) {
    const IFIMETRICS* ifi = fonts.GetIfiMetrics(0);
    ASSERT_NE(ifi, nullptr);
    EXPECT_EQ(NameAt(ifi, ifi->dpwszFaceName), u"MTMincho");
    EXPECT_EQ(NameAt(ifi, ifi->dpwszFamilyName), u"MTMincho");
    EXPECT_EQ(NameAt(ifi, ifi->dpwszUniqueName), u"MTMincho");
  }
  const IFIMETRICS* symbol = fonts.GetIfiMetrics(1);
  const BYTE expected[16] = {2, 1};
  EXPECT_EQ(std::memcmp(CharSets(symbol), expected, 16), 0);
}

// A file with any offset or count outside it, or of another version, is not taken.
TEST(DevFonts, MalformedFilesLeaveNoFonts) {
  const Bytes good = Sample("VZBitPCL");
  const uint32_t entry = FieldAt<uint32_t>(good.data(), fdf::kEntryOffsets);
  const uint32_t metrics = entry + FieldAt<uint32_t>(good.data(), entry + fdf::kEntryMetrics);
  const uint32_t glyphSet = FieldAt<uint32_t>(good.data(), fdf::kGlyphSetOffsets);
  auto with32 = [&](size_t at, uint32_t value) {
    Bytes b = good;
    SetFieldAt<uint32_t>(b.data(), at, value);
    return b;
  };
  auto with16 = [&](size_t at, uint16_t value) {
    Bytes b = good;
    SetFieldAt<uint16_t>(b.data(), at, value);
    return b;
  };
  auto with8 = [&](size_t at, uint8_t value) {
    Bytes b = good;
    b[at] = value;
    return b;
  };
  const size_t firstRun = glyphSet + fdf::RunAt(0);
  struct Row {
    const char* name;
    Bytes file;
  } rows[] = {
      {"version 4", with32(fdf::FormatVersion, 4)},
      {"font count past the offsets", with16(fdf::FontCount, 60000)},
      {"entry offset past the end", with32(fdf::kEntryOffsets, 0xFFFFFFF0u)},
      {"metrics past the end", with32(entry + fdf::kEntryMetrics, 0x7FFFFFFF)},
      {"metrics size past the end", with32(metrics, 0x00100000)},
      {"metrics smaller than the fixed fields", with32(metrics, 100)},
      {"face name outside the metrics", with32(metrics + offsetof(fdf::StoredIfiMetrics, dpwszFaceName), 0x10000)},
      {"style name at an odd offset", with32(metrics + offsetof(fdf::StoredIfiMetrics, dpwszStyleName), 185)},
      {"device name past the end", with32(entry + fdf::kEntryWideDeviceName, 0x7FFFFFF0)},
      {"widths past the end", with32(entry + fdf::kEntryValue84, 0x00FFFF)},
      {"glyph set number out of range", with32(entry + fdf::kEntryGlyphSet, 7)},
      {"glyph set number of an empty slot", with32(entry + fdf::kEntryGlyphSet, 3)},
      {"glyph set past the end", with32(fdf::kGlyphSetOffsets, 0x7FFFFFFF)},
      {"run count past the end", with32(glyphSet + fdf::GlyphSetRunCount, 0x10000000)},
      {"run handles past the end", with32(firstRun + fdf::RunHandles, 0x7FFFFFF0)},
      // GDI walks the character-set list to its DEFAULT_CHARSET: a list without one in its 16
      // bytes (here the end made ANSI_CHARSET) would be walked past the converted block.
      {"character-set list without its end", with8(metrics + fdf::kStoredCharSets + 1, 0)},
      {"cut in the middle", Bytes(good.begin(), good.begin() + static_cast<long>(good.size() / 2))},
      {"cut in the head", Bytes(good.begin(), good.begin() + 30)},
  };
  for (const Row& r : rows) {
    CDevFonts fonts;
    fonts.LoadBytes(u"x.fdf", r.file.data(), static_cast<uint32_t>(r.file.size()));
    EXPECT_FALSE(fonts.IsLoaded()) << r.name;
    EXPECT_EQ(fonts.GetFontCount(2, true), 0) << r.name;
    EXPECT_EQ(fonts.GetIfiMetrics(0), nullptr) << r.name;
  }
  CDevFonts six;
  const Bytes more = with32(fdf::GlyphSetCount, 6);
  six.LoadBytes(u"x.fdf", more.data(), static_cast<uint32_t>(more.size()));
  EXPECT_TRUE(six.IsLoaded()) << "a sixth glyph set slot is left alone";
}

// The file is read once, from the path the PDEV gives; a missing file leaves no fonts.
TEST(DevFonts, LoadsTheFileOnce) {
  zotest::FreshMachine();
  const Bytes file = Sample("VZBitPS");
  ASSERT_TRUE(CreateDirectoryW(u"C:\\fonts", nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  HANDLE h = CreateFileW(u"C:\\fonts\\VZBitPS.fdf", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(h, file.data(), static_cast<DWORD>(file.size()), &written, nullptr));
  CloseHandle(h);
  CDevFonts fonts;
  fonts.Load(u"C:\\fonts\\VZBitPS.fdf");
  ASSERT_TRUE(fonts.IsLoaded());
  const IFIMETRICS* first = fonts.GetIfiMetrics(0);
  fonts.Load(u"C:\\fonts\\missing.fdf");
  EXPECT_EQ(fonts.GetIfiMetrics(0), first) << "a second load does nothing";
  CDevFonts missing;
  missing.Load(u"C:\\fonts\\missing.fdf");
  EXPECT_FALSE(missing.IsLoaded());
}

}  // namespace
