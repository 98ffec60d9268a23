// Font download and text operators: header blocks, names, font selection and its cache, text
// runs and their pieces, the characters still to download, and a TrueType font downloaded
// through the writer and read back by the reader as the source font's glyphs.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <new>

#include "CaptureOutput.h"
#include "FontDoubles.h"
#include "PclXLPrinter.h"
#include "PclXLReader.h"
#include "printerdata/ApiDeviceFonts.h"
#include "printerdata/DeviceFonts.h"
#include "sfnt/SfntCmap.h"
#include "sfnt/SfntTables.h"

namespace pclxltest {
namespace {

class FontFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    p.Attach(&out);
    p.WriteBeginSession(0, 600, 600, 3);
    p.WriteOpenDataSource(0, 1);
    p.WriteBeginPage(0, 1, 0, nullptr, -1, 0);
    out.Clear();
  }
  // Fonts with download numbers 0 .. n-1, in order.
  void MakeFonts(int n) {
    for (int i = 0; i < n; ++i) {
      fonts.push_back(std::make_unique<TestFont>(u"Family" + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) +
                                                 std::u16string(1, static_cast<char16_t>(u'a' + i / 26))));
      ASSERT_EQ(p.FindOrAddFont(fonts.back().get())->GetDownloadId(), static_cast<uint32_t>(i));
    }
  }
  CaptureOutput out;
  CPclXLPrinter p;
  std::vector<std::unique_ptr<TestFont>> fonts;
};

TEST_F(FontFixture, HeaderBlocksAndNames) {
  MakeFonts(1);
  std::string data(65533, 'h');
  ASSERT_EQ(p.WriteBeginFontHeader(fonts[0].get()), 1);
  EXPECT_EQ(ToHex(out.bytes), ToHex(Hex("C8 C1 01 00 \"0\" F8 A8 C0 00 F8 A9 4F")));
  out.Clear();
  p.WriteReadFontHeader(65532, data.data());
  EXPECT_EQ(ToHex(out.bytes.substr(0, 11)), "C1 FC FF F8 A7 50 FA FC FF 00 00");
  EXPECT_EQ(out.bytes.size(), 11u + 65532);
  out.Clear();
  p.WriteReadFontHeader(65533, data.data());
  EXPECT_EQ(ToHex(out.bytes.substr(11 + 65532)), "C1 01 00 F8 A7 50 FB 01 68");
  p.WriteEndFontHeader();
  EXPECT_EQ(p.IsFontHeaderSent(fonts[0].get()), 2);
  EXPECT_EQ(p.WriteBeginFontHeader(fonts[0].get()), 2);  // already in the printer: nothing
  out.Clear();
  p.WriteReadFontHeader(0, nullptr);
  EXPECT_TRUE(out.bytes.empty());

  MakeFonts(256);  // 1 .. 256 beside the first
  char name[CPclXLStream::kFontNameBytes];
  p.GetFontName(p.FindOrAddFont(fonts[255].get()), name);
  EXPECT_STREQ(name, "FE");
  p.GetFontName(p.FindOrAddFont(fonts[256].get()), name);
  EXPECT_STREQ(name, "FF");
  out.Clear();
  p.WriteBeginChar(fonts[256].get());
  EXPECT_EQ(ToHex(out.bytes), ToHex(Hex("C8 C1 02 00 46 46 F8 A8 52")));
}

TEST_F(FontFixture, FontSelectionIsCached) {
  MakeFonts(27);
  TestFont* font26 = fonts[26].get();
  p.WriteSetFont(font26, 12.0f, 629);
  EXPECT_EQ(ToHex(out.bytes), ToHex(Hex("C8 C1 02 00 31 41 F8 A8 C5 00 00 40 41 F8 A6 C1 75 02 F8 AA 6F")));
  out.Clear();
  p.WriteSetFont(font26, 12.0f, 629);
  EXPECT_TRUE(out.bytes.empty());
  p.WriteSetFont(font26, 12.0f, 619);
  EXPECT_FALSE(out.bytes.empty());
  out.Clear();
  p.WriteSetFontIntSize(font26, 14, 619);
  EXPECT_EQ(ToHex(out.bytes), ToHex(Hex("C8 C1 02 00 31 41 F8 A8 C5 00 00 60 41 F8 A6 C1 6B 02 F8 AA 6F")));
  out.Clear();
  p.WriteSetFont(fonts[1].get(), 14.0f, 619);  // another font: always sent
  EXPECT_FALSE(out.bytes.empty());
  out.Clear();
  p.WriteEndPage(1);
  p.WriteBeginPage(0, 1, 0, nullptr, -1, 0);
  out.Clear();
  p.WriteSetFont(fonts[1].get(), 14.0f, 619);  // a page start forgets the selection
  EXPECT_FALSE(out.bytes.empty());
}

TEST_F(FontFixture, TextRunsAndTheirPieces) {
  auto run = [&](std::vector<uint16_t> codes, std::vector<int16_t>* xs = nullptr) {
    out.Clear();
    std::vector<uint16_t> copy = codes;
    p.WriteText(copy.size(), copy.data(), xs ? xs->data() : nullptr, nullptr);
    EXPECT_EQ(copy, codes);  // the caller's array comes back unchanged
    std::vector<pxlread::Operator> ops;
    EXPECT_EQ(pxlread::Tokenize(out.bytes, &ops), "");
    std::vector<std::pair<size_t, uint8_t>> pieces;  // count and TextData type of each Text
    for (const auto& op : ops) pieces.emplace_back(op.Find(171)->numbers.size(), op.Find(171)->tag);
    return pieces;
  };
  std::vector<uint16_t> wide(20, 0x41);
  wide[0] = 0x3042;
  using P = std::vector<std::pair<size_t, uint8_t>>;
  EXPECT_EQ(run(wide), (P{{15, 0xC9}, {5, 0xC8}}));
  EXPECT_EQ(run(std::vector<uint16_t>(20, 0x41)), (P{{20, 0xC8}}));
  EXPECT_EQ(run(std::vector<uint16_t>(31, 0x3042)), (P{{15, 0xC9}, {15, 0xC9}, {1, 0xC9}}));
  EXPECT_EQ(run(std::vector<uint16_t>(16, 0x3042)), (P{{15, 0xC9}, {1, 0xC9}}));
  EXPECT_EQ(run(std::vector<uint16_t>(32, 0x3042)), (P{{32, 0xC9}}));
  EXPECT_EQ(run(std::vector<uint16_t>(15, 0x3042)), (P{{15, 0xC9}}));
  // A run longer than TextData's 16-bit count goes as several Text operators, every code sent.
  P longRun = run(std::vector<uint16_t>(70000, 0x41));
  ASSERT_EQ(longRun.size(), 2u);
  EXPECT_EQ(longRun[0].first + longRun[1].first, 70000u);

  // The current point follows the x spacing; all zero spacing is left out and moves nothing.
  p.WriteSetCursor(100, 100);
  std::vector<int16_t> xs = {10, 12, 0};
  run({0x41, 0x42, 0x43}, &xs);
  EXPECT_EQ(p.GetCurX(), 122);
  std::vector<pxlread::Operator> ops;
  ASSERT_EQ(pxlread::Tokenize(out.bytes, &ops), "");
  EXPECT_TRUE(ops[0].Find(175));
  std::vector<int16_t> zeros = {0, 0, 0};
  run({0x41, 0x42, 0x43}, &zeros);
  EXPECT_EQ(p.GetCurX(), 122);
  ASSERT_EQ(pxlread::Tokenize(out.bytes, &ops), "");
  EXPECT_FALSE(ops[0].Find(175));
}

TEST_F(FontFixture, CharactersStillToDownload) {
  MakeFonts(1);
  TestFont* f = fonts[0].get();
  p.WriteBeginChar(f);
  p.WriteReadChar('b', 4, "abcd");
  EXPECT_NE(p.IsCharSent('b'), 0);
  EXPECT_EQ(p.IsCharSent('a'), 0);
  p.WriteEndChar();
  EXPECT_EQ(p.IsCharSent('b'), 0);  // no font being downloaded
  EXPECT_EQ(p.GetMemoryTotal(), 4u);
  uint16_t text[4] = {'a', 'b', 'a', 0};
  EXPECT_EQ(p.FilterUnsentChars(f, text), 1);
  EXPECT_EQ(text[0], 'a');
  EXPECT_EQ(text[1], 0);
  uint16_t codes[4] = {0, 'b', 'c', 'c'};
  EXPECT_EQ(p.FilterUnsentCodes(f, 4, codes), 1);
  EXPECT_EQ(codes[0], 'c');
  // A font of glyph-index codes: an empty text is the glyph 0.
  TestFont indices(u"Indices", 10, kFontInfoGlyphIndexText);
  uint16_t empty[2] = {0, 7};
  EXPECT_EQ(p.FilterUnsentChars(&indices, empty), 1);
  EXPECT_EQ(empty[0], 0);
  // A device font has everything and downloads nothing.
  TestFont device(u"Courier", 10, kFontInfoDevice, 0, 3);
  uint16_t dtext[2] = {'x', 0};
  EXPECT_EQ(p.FilterUnsentChars(&device, dtext), 0);
  EXPECT_EQ(dtext[0], 0);
  out.Clear();
  p.WriteRemoveFont(p.FindOrAddFont(&device));
  EXPECT_TRUE(out.bytes.empty());
  p.WriteRemoveFont(p.FindOrAddFont(f));
  EXPECT_EQ(ToHex(out.bytes), ToHex(Hex("C8 C1 01 00 \"0\" F8 A8 55")));
}

// Without a cache entry (no font, or no memory for the entry) nothing is written and nothing
// is left open; a counted list whose codes are all new gets no terminator past its end.
TEST_F(FontFixture, NoEntryWritesNothing) {
  EXPECT_EQ(p.WriteBeginFontHeader(nullptr), 0);
  EXPECT_EQ(p.WriteBeginChar(nullptr), 0);
  EXPECT_EQ(p.WriteSetFont(nullptr, 10, 629), 0);
  EXPECT_EQ(p.IsFontHeaderSent(nullptr), 0);
  EXPECT_TRUE(out.bytes.empty());
  CPclXLCharBracket chars(p, nullptr);
  EXPECT_FALSE(chars.Opened());
  MakeFonts(1);
  uint16_t codes[4] = {'a', 'b', 'c', 0x7777};  // the fourth lies beyond the list of three
  EXPECT_EQ(p.FilterUnsentCodes(fonts[0].get(), 3, codes), 3);
  EXPECT_EQ(codes[3], 0x7777);
}

// A printer's device font list that knows only the fonts' device names.
class NamedDeviceFonts : public CApiDeviceFonts {
 public:
  uint16_t GetFontCount() override { return 2; }
  const BYTE* GetFontEntry(uint32_t) override { return nullptr; }
  const BYTE* GetFontMetrics(uint32_t) override { return nullptr; }
  const BYTE* GetBlock12(uint32_t) override { return nullptr; }
  const WCHAR* GetStyleName(uint32_t) override { return nullptr; }
  const WCHAR* GetFaceName(uint32_t) override { return nullptr; }
  const BYTE* GetBlock36(uint32_t) override { return nullptr; }
  const char* GetDeviceName(uint32_t index) override { return index == 0 ? "Courier" : index == 1 ? "CG Times      Bd" : nullptr; }
  uint16_t GetValue44(uint32_t) override { return 0; }
  const BYTE* GetBlock56(uint32_t) override { return nullptr; }
  const BYTE* GetBlock64(uint32_t) override { return nullptr; }
  uint16_t GetValue68(uint32_t) override { return 0; }
  const BYTE* GetBlock72(uint32_t) override { return nullptr; }
  uint16_t GetCount76(uint32_t) override { return 0; }
  uint16_t GetValue84(uint32_t) override { return 0; }
  const uint16_t* GetWidthTable(uint32_t) override { return nullptr; }
  const BYTE* GetGlyphSet(uint32_t) override { return nullptr; }
  BYTE GetPitchAndFamily(uint32_t) override { return 0; }
  uint16_t GetMaxValue84() override { return 0; }
  uint16_t GetMaxGlyphSetSize() override { return 0; }
  const BYTE* GetFileBlock36() override { return nullptr; }
  bool IsAvailable() override { return true; }
};

// A device font is selected by its name in the printer's list (numbered from 1), padded with
// spaces to the 16 characters of a resident font's name; a name of 16 goes as it is.
TEST_F(FontFixture, DeviceFontsGoByTheirNames) {
  NamedDeviceFonts list;
  p.SetDeviceFonts(&list);
  struct Case {
    uint32_t number;
    const char* bytes;
  };
  for (const Case& c : {Case{1, "C8 C1 10 00 \"Courier         \" F8 A8"}, Case{2, "C8 C1 10 00 \"CG Times      Bd\" F8 A8"}}) {
    TestFont font(u"Face", 10, kFontInfoDevice, 0, c.number);
    out.Clear();
    p.WriteSetFont(&font, 12.0f, 277);
    EXPECT_EQ(ToHex(out.bytes), ToHex(Hex(std::string(c.bytes) + " C5 00 00 40 41 F8 A6 C1 15 01 F8 AA 6F"))) << c.number;
  }
  char name[CPclXLStream::kFontNameBytes];
  TestFont unknown(u"Gone", 10, kFontInfoDevice, 0, 9);
  p.GetFontName(p.FindOrAddFont(&unknown), name);
  EXPECT_STREQ(name, "");
}

// Every device font of the sample printers' PCL font files (the printers' own set and the
// preset outlines) is selected by its resident font's name, byte for byte, and the reader,
// whose list of resident fonts is the format's published one, takes each for a resident font.
// The last font of the printers' own set is the printers' diagnostic face, which no published
// list holds: the reader refuses it.
TEST_F(FontFixture, SampleDeviceFontsAreSelectedByTheirResidentNames) {
  struct File {
    const char* name;
    std::vector<std::string> names;  // by device font number from 1
  };
  const File files[] = {
      {"VZBitPCL.fdf",
       {"Courier         ", "Courier       Bd", "Arial           ", "Arial         Bd", "TimesNewRmn     ",
        "LetterGothic    ", "ZapfChanceryMdIt", "ZORBITALK       "}},
      {"VZPre2.fdf", {"Courier         ", "Courier       Bd", "Arial           ", "Arial         Bd", "TimesNewRmn     "}},
  };
  for (const File& file : files) {
    SCOPED_TRACE(file.name);
    std::ifstream in(std::string(ZO_MODELS_DIR) + "/" + file.name, std::ios::binary);
    ASSERT_TRUE(in) << "the sample font file";
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    CDeviceFonts list(nullptr);
    list.AdoptContents(bytes.data(), static_cast<uint32_t>(bytes.size()));
    ASSERT_EQ(list.GetFontCount(), file.names.size());
    p.SetDeviceFonts(&list);
    for (uint32_t number = 1; number <= file.names.size(); ++number) {
      const std::string& expected = file.names[number - 1];
      TestFont font(u"Face", 10, kFontInfoDevice, 0, number);
      out.Clear();
      p.WriteSetFont(&font, 12.0f, 277);
      EXPECT_EQ(ToHex(out.bytes), ToHex(Hex("C8 C1 10 00 \"" + expected + "\" F8 A8 C5 00 00 40 41 F8 A6 C1 15 01 F8 AA 6F")))
          << expected;
      const std::string stream = Hex("C0 00 F8 86 D1 58 02 58 02 F8 89 C0 03 F8 8F 41 C0 00 F8 88 C0 01 F8 82 48 "
                                     "C0 00 F8 28 C0 01 F8 26 C0 00 F8 25 C0 00 F8 34 43 ") +
                                 out.bytes + Hex("44 49 42");
      std::vector<pxlread::Operator> ops;
      ASSERT_EQ(pxlread::Tokenize(stream, &ops), "");
      const std::string fault = pxlread::CheckStream(ops);
      if (expected.rfind("ZORBITALK", 0) == 0)
        EXPECT_NE(fault.find("neither downloaded nor a resident font"), std::string::npos) << fault;
      else
        EXPECT_EQ(fault, "") << expected;
    }
    p.SetDeviceFonts(nullptr);
  }
}

TEST_F(FontFixture, SymbolSetsAndFontKinds) {
  struct {
    uint16_t charset, symbolSet;
  } table[] = {{2, 621}, {128, 619}, {134, 611}, {162, 308}, {178, 2}, {238, 293}, {0, 629}, {204, 629}};
  for (auto& row : table) EXPECT_EQ(CPclXLStream::GetSymbolSet(row.charset), row.symbolSet) << row.charset;
  TestFont f(u"Kind", 10, kFontInfoOutlineDownload);
  CPclXLStream::SetFontKind(&f, true);
  EXPECT_EQ(f.GetFontInfo()->flags & (kFontInfoBitmapDownload | kFontInfoOutlineDownload), uint32_t{kFontInfoBitmapDownload});
  CPclXLStream::SetFontKind(&f, false);
  EXPECT_EQ(f.GetFontInfo()->flags & (kFontInfoBitmapDownload | kFontInfoOutlineDownload), uint32_t{kFontInfoOutlineDownload});
}

// A font header always gets its end, also when an allocation inside the bracket fails, and
// the font then counts as in the printer only through its completed bracket.
TEST_F(FontFixture, HeaderEndsAlsoWhenAnAllocationFails) {
  MakeFonts(1);
  try {
    CPclXLFontHeaderBracket header(p, fonts[0].get());
    ASSERT_TRUE(header.Opened());
    throw std::bad_alloc();
  } catch (const std::bad_alloc&) {
  }
  ASSERT_FALSE(out.bytes.empty());
  EXPECT_EQ(static_cast<uint8_t>(out.bytes.back()), 0x51);
  EXPECT_EQ(p.GetDownloadFont(), nullptr);
  out.Clear();
  {
    CPclXLFontHeaderBracket again(p, fonts[0].get());  // header already sent: no bracket at all
    EXPECT_FALSE(again.Opened());
  }
  EXPECT_TRUE(out.bytes.empty());
  try {
    CPclXLCharBracket chars(p, fonts[0].get());
    throw std::bad_alloc();
  } catch (const std::bad_alloc&) {
  }
  EXPECT_EQ(static_cast<uint8_t>(out.bytes.back()), 0x54);
}

// --- A TrueType font through the writer and back ---------------------------------------------

std::vector<uint8_t> ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The glyph's bytes in the font's glyf table.
std::string GlyphBytes(const std::vector<uint8_t>& file, uint16_t glyph) {
  sfnt::Bytes head = sfnt::CopyTable(file, sfnt::MakeTag("head"));
  sfnt::Bytes loca = sfnt::CopyTable(file, sfnt::MakeTag("loca"));
  sfnt::Bytes glyf = sfnt::CopyTable(file, sfnt::MakeTag("glyf"));
  bool longOffsets = sfnt::ReadS16(head, 50) != 0;
  uint32_t a = longOffsets ? sfnt::ReadU32(loca, 4 * size_t{glyph}) : 2u * sfnt::ReadU16(loca, 2 * size_t{glyph});
  uint32_t b = longOffsets ? sfnt::ReadU32(loca, 4 * size_t{glyph} + 4) : 2u * sfnt::ReadU16(loca, 2 * size_t{glyph} + 2);
  return std::string(glyf.begin() + a, glyf.begin() + b);
}

// The outline points of a simple glyph (x, y, on-curve), through the shared sfnt reader.
std::vector<std::array<int, 3>> OutlinePoints(const std::string& glyph) {
  sfnt::View d(reinterpret_cast<const uint8_t*>(glyph.data()), glyph.size());
  std::vector<std::array<int, 3>> points;
  int16_t contours = sfnt::ReadS16(d, 0);
  if (contours <= 0) return points;
  size_t n = size_t{sfnt::ReadU16(d, 10 + 2 * size_t(contours - 1))} + 1;
  size_t at = 10 + 2 * size_t(contours);
  at += 2 + sfnt::ReadU16(d, at);
  std::vector<uint8_t> flags;
  while (flags.size() < n && at < d.size()) {
    uint8_t f = d[at++];
    flags.push_back(f);
    if (f & 8)
      for (int k = d[at++]; k > 0; --k) flags.push_back(f);
  }
  points.resize(n);
  for (int axis = 0; axis < 2; ++axis) {
    int v = 0;
    uint8_t shortBit = axis ? 4 : 2, sameBit = axis ? 32 : 16;
    for (size_t i = 0; i < n; ++i) {
      if (flags[i] & shortBit) {
        v += (flags[i] & sameBit) ? d[at] : -d[at];
        at += 1;
      } else if (!(flags[i] & sameBit)) {
        v += sfnt::ReadS16(d, at);
        at += 2;
      }
      points[i][axis] = v;
      points[i][2] = flags[i] & 1;
    }
  }
  return points;
}

void PutU16(std::string& s, uint16_t v) {
  s += static_cast<char>(v >> 8);
  s += static_cast<char>(v & 0xFF);
}
void PutU32(std::string& s, uint32_t v) {
  PutU16(s, static_cast<uint16_t>(v >> 16));
  PutU16(s, static_cast<uint16_t>(v));
}

// A class 0 font header of the source font: descriptor, GT segment with the listed tables the
// font has and the closing "gdir" entry, GC segment, null segment.
std::string BuildHeader(const std::vector<uint8_t>& file, uint16_t symbolSet) {
  const char* list[] = {"cvt ", "fpgm", "head", "maxp", "prep", "hhea", "hmtx"};
  std::vector<std::pair<uint32_t, sfnt::Bytes>> kept;
  for (const char* tag : list) {
    uint32_t t = (uint32_t(uint8_t(tag[0])) << 24) | (uint32_t(uint8_t(tag[1])) << 16) | (uint32_t(uint8_t(tag[2])) << 8) |
                 uint8_t(tag[3]);
    sfnt::Bytes table = sfnt::CopyTable(file, t);
    if (!table.empty()) kept.emplace_back(t, std::move(table));
  }
  const uint16_t count = 8;
  std::string gt;
  PutU32(gt, sfnt::ReadU32(file, 0));
  PutU16(gt, count);
  PutU16(gt, 128);
  PutU16(gt, 3);
  PutU16(gt, 0);
  uint32_t offset = 12 + 16 * count;
  for (uint16_t i = 0; i + 1 < count; ++i) {
    uint32_t length = i < kept.size() ? static_cast<uint32_t>(kept[i].second.size()) : 0;
    PutU32(gt, i < kept.size() ? kept[i].first : 0);
    PutU32(gt, 0);
    PutU32(gt, offset);
    PutU32(gt, length);
    offset += length;
  }
  PutU32(gt, sfnt::MakeTag("gdir"));
  PutU32(gt, 0), PutU32(gt, 0), PutU32(gt, 0);
  for (const auto& k : kept) gt.append(k.second.begin(), k.second.end());
  std::string header;
  header += '\0';
  header += '\0';
  PutU16(header, symbolSet);
  header += '\x01';
  header += '\0';
  PutU16(header, 1024);
  header += "GT";
  PutU32(header, static_cast<uint32_t>(gt.size()));
  header += gt;
  header += Hex("47 43 00 00 00 0C 00 00 FF FF 00 01 00 00 00 FF 00 20");
  header += Hex("FF FF 00 00 00 00");
  return header;
}

TEST(PclXLFontDownload, TrueTypeGlyphsReadBackAsTheSourceFont) {
  const char* path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  std::vector<uint8_t> file = ReadFile(path);
  if (file.empty()) GTEST_SKIP() << path << " is not installed";
  sfnt::Bytes cmap = sfnt::CopyTable(file, sfnt::MakeTag("cmap"));

  CaptureOutput out;
  CPclXLPrinter p;
  p.Attach(&out);
  FileFontManager manager(file);
  TestFont font(u"DejaVu Sans", 40, kFontInfoTrueType);
  font.manager = &manager;
  CPclXLStream::SetFontKind(&font, false);
  const std::u16string text = u"Hg&";
  std::string header = BuildHeader(file, CPclXLStream::GetSymbolSet(0));

  p.WriteBeginSession(0, 600, 600, 3);
  p.WriteOpenDataSource(0, 1);
  p.WriteBeginPage(0, 1, 0, nullptr, -1, 0);
  {
    CPclXLFontHeaderBracket bracket(p, &font);
    ASSERT_TRUE(bracket.Opened());
    p.WriteReadFontHeader(static_cast<uint32_t>(header.size()), header.data());
  }
  std::vector<uint16_t> codes(text.begin(), text.end());
  codes.push_back(0);
  ASSERT_EQ(p.FilterUnsentChars(&font, codes.data()), 3);
  {
    CPclXLCharBracket bracket(p, &font);
    for (size_t i = 0; codes[i]; ++i) {
      uint16_t glyph = sfnt::CmapGlyphOf(cmap, codes[i]);
      std::string data = GlyphBytes(file, glyph);
      std::string ch = Hex("01 00");
      PutU16(ch, static_cast<uint16_t>(data.size() + 4));
      PutU16(ch, glyph);
      ch += data;
      p.WriteReadChar(codes[i], ch.size(), ch.data());
    }
  }
  p.WriteSetColorSpace(1);
  p.WriteSetBrushGray(0);
  p.WriteSetFont(&font, 400, CPclXLStream::GetSymbolSet(0));
  p.WriteSetCursor(300, 1000);
  std::vector<uint16_t> run(text.begin(), text.end());
  p.WriteText(run.size(), run.data(), nullptr, nullptr);
  p.WriteEndPage(1);
  p.WriteCloseDataSource();
  p.WriteEndSession();
  EXPECT_FALSE(p.WriteFailed());

  std::vector<pxlread::Operator> ops;
  ASSERT_EQ(pxlread::Tokenize(out.bytes, &ops), "");
  ASSERT_EQ(pxlread::CheckStream(ops), "");
  auto fonts = pxlread::CollectFonts(ops);
  ASSERT_EQ(fonts.size(), 1u);
  const pxlread::DownloadedFont& got = fonts.begin()->second;
  pxlread::FontHeader h;
  ASSERT_EQ(pxlread::ParseFontHeader(got.header, &h), "");
  EXPECT_EQ(h.scaling, 1);
  EXPECT_EQ(h.mapping, 629);
  ASSERT_TRUE(h.segments.count("GT"));
  ASSERT_TRUE(h.segments.count("GC"));
  // The global tables are the source font's, found through the GT segment's own directory.
  const std::string& gt = h.segments["GT"];
  sfnt::View gtView(reinterpret_cast<const uint8_t*>(gt.data()), gt.size());
  for (const char* tag : {"head", "hhea", "hmtx", "maxp", "cvt ", "fpgm", "prep"}) {
    uint32_t t = (uint32_t(uint8_t(tag[0])) << 24) | (uint32_t(uint8_t(tag[1])) << 16) | (uint32_t(uint8_t(tag[2])) << 8) |
                 uint8_t(tag[3]);
    EXPECT_EQ(sfnt::CopyTable(gtView, t), sfnt::CopyTable(file, t)) << tag;
  }
  // Each character is the source glyph: same index, same bytes, same outline points.
  ASSERT_EQ(got.chars.size(), 3u);
  for (char16_t c : text) {
    auto it = got.chars.find(c);
    ASSERT_NE(it, got.chars.end());
    const std::string& ch = it->second;
    uint16_t glyph = sfnt::CmapGlyphOf(cmap, c);
    sfnt::View v(reinterpret_cast<const uint8_t*>(ch.data()), ch.size());
    EXPECT_EQ(sfnt::ReadU16(v, 2), ch.size() - 2);
    EXPECT_EQ(sfnt::ReadU16(v, 4), glyph);
    std::string outline = ch.substr(6);
    EXPECT_EQ(outline, GlyphBytes(file, glyph));
    auto points = OutlinePoints(outline);
    EXPECT_GT(points.size(), 4u);
    EXPECT_EQ(points, OutlinePoints(GlyphBytes(file, glyph)));
  }
  // Drawn: the text leaves ink where the glyphs stand, none beyond them.
  std::vector<pxlread::Page> pages;
  ASSERT_EQ(pxlread::Render(ops, 100, &pages), "");
  ASSERT_EQ(pages.size(), 1u);
  if (const char* dir = std::getenv("PCLXL_PNG_DIR")) {
    EXPECT_TRUE(pxlread::SavePng(pages[0], std::string(dir) + "/font-text.png"));
  }
  auto inkIn = [&](int x0, int y0, int x1, int y1) {
    int ink = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) ink += pages[0].Gray(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) < 128;
    return ink;
  };
  // 400 units of 600 an inch at 100 dpi: an em of 67 pixels from (50, 167).
  EXPECT_GT(inkIn(50, 120, 100, 168), 200);   // the H above the base line
  EXPECT_EQ(inkIn(0, 0, 850, 100), 0);        // nothing above the cap height
  EXPECT_EQ(inkIn(300, 0, 850, 1100), 0);     // nothing right of the run
}

}  // namespace
}  // namespace pclxltest
