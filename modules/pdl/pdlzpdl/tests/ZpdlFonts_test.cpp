// The font download of the ZPDL writer on its own: the Type 1 charstring encoder, the font and
// subfont names, the choice of the glyphs a run still needs, subfonts of 255 codes, the font
// keys of the cache, and the check of a TrueType font's tables before it is sent as Type 42
// (a damaged font is refused, nothing is read past its tables).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "NullFontManager.h"
#include "ObjFontDouble.h"
#include "PSFont.h"
#include "ZpdlPrinter.h"
#include "ZpdlTestTools.h"
#include "sfnt/SfntTables.h"
#include "umcore/ApiObjFont.h"
#include "umcore/ChainOpRecords.h"

namespace {

class Capture : public COutputStream {
 public:
  bool Write(const void* data, size_t length) override {
    bytes.append(static_cast<const char*>(data), length);
    return true;
  }
  bool Flush() override { return true; }
  bool Finish() override { return true; }
  std::string Take() {
    std::string out;
    out.swap(bytes);
    return out;
  }
  std::string bytes;
};

// Answers GetFontData from font file bytes held in memory; every other question neutrally.
class BytesFontManager : public NullFontManager {
 public:
  explicit BytesFontManager(std::vector<uint8_t> file) : file(std::move(file)) {}
  uint32_t ReadFontData(uint32_t table, uint32_t offset, void* buffer, uint32_t size) override {
    uint64_t at = 0, length = file.size();
    if (table != 0 && !sfnt::FindTable(file, sfnt::GdiTag(table), &at, &length)) return 0;
    if (offset >= length) return 0;
    uint64_t n = length - offset;
    if (!buffer) return static_cast<uint32_t>(n);
    if (n > size) n = size;
    std::memcpy(buffer, file.data() + at + offset, n);
    return static_cast<uint32_t>(n);
  }
  std::vector<uint8_t> file;
};

// Glyph bitmaps of one size for every character: width x height, all ink.
class BitmapFontManager : public NullFontManager {
 public:
  BitmapFontManager(UINT width, UINT height, POINT origin, SHORT advance)
      : metrics{width, height, origin, advance, 0} {}
  uint32_t GetGlyph(uint16_t, void* buffer, uint32_t size, GLYPHMETRICS* gm, int32_t) override {
    *gm = metrics;
    const uint32_t need = (metrics.gmBlackBoxX + 31) / 32 * 4 * metrics.gmBlackBoxY;
    if (!buffer) return need;
    if (size < need) return 0xFFFFFFFFu;
    std::memset(buffer, 0xFF, need);
    return need;
  }
  GLYPHMETRICS metrics;
};

// Native outlines answered as GetGlyphOutline answers them (the size without a buffer, a
// buffer too small refused), counting the calls each code takes: every glyph one contour of
// line points, as many as its code; code 'x' has no outline at all.
class OutlineFontManager : public NullFontManager {
 public:
  static std::vector<uint8_t> Outline(uint16_t points) {
    auto fixed = [](int v) {
      FIXED f;
      f.value = static_cast<SHORT>(v);
      f.fract = 0;
      return f;
    };
    TTPOLYGONHEADER head{};
    head.dwType = TT_POLYGON_TYPE;
    head.pfxStart = POINTFX{fixed(0), fixed(0)};
    head.cb = static_cast<DWORD>(sizeof head + 4 + points * sizeof(POINTFX));
    std::vector<uint8_t> bytes(head.cb);
    std::memcpy(bytes.data(), &head, sizeof head);
    const WORD line[2] = {TT_PRIM_LINE, points};
    std::memcpy(bytes.data() + sizeof head, line, sizeof line);
    for (uint16_t k = 0; k < points; ++k) {
      const POINTFX p{fixed(k % 2 ? 300 : 0), fixed(k * 7)};
      std::memcpy(bytes.data() + sizeof head + 4 + k * sizeof(POINTFX), &p, sizeof p);
    }
    return bytes;
  }
  static GLYPHMETRICS Metrics() {
    GLYPHMETRICS gm{};
    gm.gmCellIncX = 500;
    return gm;
  }
  uint32_t GetGlyphTransformed(uint16_t code, void* buffer, uint32_t size, GLYPHMETRICS* gm, const MAT2*,
                               int32_t) override {
    ++calls[code];
    if (code == 'x') return 0xFFFFFFFFu;
    const std::vector<uint8_t> bytes = Outline(code);
    *gm = Metrics();
    if (!buffer || size == 0) return static_cast<uint32_t>(bytes.size());
    if (size < bytes.size()) return 0xFFFFFFFFu;
    std::memcpy(buffer, bytes.data(), bytes.size());
    return static_cast<uint32_t>(bytes.size());
  }
  std::map<uint16_t, int> calls;
};

// A font of the family and style given, its face named as its family, upright at its size in
// 2048 units per em.
class TestFont : public ObjFontDouble {
 public:
  TestFont(std::u16string family, std::u16string style, uint32_t flags, float points = 10)
      : ObjFontDouble(family, points, flags, 0, 0, std::move(style)) {
    SetFace(std::move(family));
    info.transform[0] = info.transform[3] = 1;
    info.emHeight = 2048;
  }
};

size_t Occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

std::vector<uint8_t> ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class ZpdlFontsTest : public ::testing::Test {
 protected:
  void SetUp() override { printer.Attach(&out); }
  Capture out;
  CZpdlPrinter printer;
};

TEST(ZpdlCharstrings, NumbersTakeTheirTypeOneSizes) {
  struct Case {
    int32_t value;
    std::vector<uint8_t> bytes;
  };
  for (const Case& c : {Case{107, {246}}, Case{108, {247, 0}}, Case{1131, {250, 255}}, Case{1132, {255, 0, 0, 4, 108}},
                        Case{-107, {32}}, Case{-108, {251, 0}}, Case{-1131, {254, 255}},
                        Case{-1132, {255, 0xFF, 0xFF, 0xFB, 0x94}}, Case{0, {139}}}) {
    CPSFont::Charstring cs;
    CPSFont::EncodeCharstringNumber(cs, c.value);
    EXPECT_EQ(cs.bytes, c.bytes) << c.value;
  }
}

TEST(ZpdlCharstrings, CommandsTakeTheirShortForms) {
  struct Case {
    uint32_t command;
    std::vector<int32_t> args;
    std::vector<uint8_t> bytes;
  };
  const uint8_t n0 = 139, n5 = 144, n7 = 146;
  for (const Case& c : {Case{CPSFont::kRlineto, {5, 0}, {n5, 6}}, Case{CPSFont::kRlineto, {0, 5}, {n5, 7}},
                        Case{CPSFont::kRlineto, {5, 7}, {n5, n7, 5}}, Case{CPSFont::kRmoveto, {0, 7}, {n7, 4}},
                        Case{CPSFont::kRmoveto, {7, 0}, {n7, 22}}, Case{CPSFont::kSbw, {5, 0, 7, 0}, {n5, n7, 13}},
                        Case{CPSFont::kSbw, {5, 0, 7, 5}, {n5, n0, n7, n5, 12, 7}},
                        Case{CPSFont::kRrcurveto, {5, 0, 5, 5, 0, 7}, {n5, n5, n5, n7, 31}},
                        Case{CPSFont::kRrcurveto, {0, 5, 5, 5, 7, 0}, {n5, n5, n5, n7, 30}},
                        Case{CPSFont::kRrcurveto, {1, 2, 3, 4, 5, 6}, {140, 141, 142, 143, 144, 145, 8}}}) {
    CPSFont::Charstring cs;
    CPSFont::EncodeCharstringCommand(cs, c.command, c.args.data());
    EXPECT_EQ(cs.bytes, c.bytes) << std::hex << c.command;
  }
  // endchar encrypts everything from the four lead bytes with the charstring key.
  CPSFont::Charstring cs;
  CPSFont::EncodeCharstringCommand(cs, CPSFont::kStart, nullptr);
  CPSFont::EncodeCharstringCommand(cs, CPSFont::kEndchar, nullptr);
  ASSERT_EQ(cs.bytes.size(), 5u);
  uint16_t r = 4330;
  std::vector<uint8_t> plain;
  for (uint8_t c : cs.bytes) {
    plain.push_back(static_cast<uint8_t>(c ^ (r >> 8)));
    r = static_cast<uint16_t>((c + uint32_t{r}) * 52845u + 22719u);
  }
  EXPECT_EQ(plain, (std::vector<uint8_t>{71, 36, 181, 202, 14}));
}

TEST(ZpdlCharstrings, MatricesForTheFontEngine) {
  const float singular[6] = {1, 2, 2, 4, 0, 0};
  float out[6];
  EXPECT_FALSE(CPSFont::InvertMatrix(singular, out));
  EXPECT_EQ(std::vector<float>(out, out + 6), (std::vector<float>{1, 0, 0, 1, 0, 0}));
  const float scale[6] = {0.5f, 0, 0, 0.25f, 0, 0};
  EXPECT_TRUE(CPSFont::InvertMatrix(scale, out));
  EXPECT_EQ(std::vector<float>(out, out + 6), (std::vector<float>{2, 0, 0, 4, 0, 0}));
  const float m[6] = {-1.0f, 0.5f, 0, 2.25f, 0, 0};
  const MAT2 mat = CPSFont::MatrixToMat2(m);
  EXPECT_EQ(mat.eM11.value, -2);
  EXPECT_EQ(mat.eM11.fract, 65535) << "-1.0 goes as -2 + 65535/65536";
  EXPECT_EQ(mat.eM12.value, 0);
  EXPECT_EQ(mat.eM12.fract, 32767);
  EXPECT_EQ(mat.eM22.value, 2);
  EXPECT_EQ(mat.eM22.fract, 16383);
}

// A quadratic spline of two points becomes one cubic with its inner points two thirds of the
// way to the control point; an outline with a bad point count adds no glyph.
TEST(ZpdlCharstrings, QuadraticSegmentsAreRaisedToCubics) {
  auto fx = [](int v) {
    FIXED f;
    f.value = static_cast<SHORT>(v);
    f.fract = 0;
    return f;
  };
  struct Record {
    TTPOLYGONHEADER head;
    WORD type, count;
    POINTFX points[2];
  } record{};
  record.head.cb = sizeof record;
  record.head.dwType = TT_POLYGON_TYPE;
  record.head.pfxStart = POINTFX{fx(0), fx(0)};
  record.type = TT_PRIM_QSPLINE;
  record.count = 2;
  record.points[0] = POINTFX{fx(300), fx(0)};
  record.points[1] = POINTFX{fx(300), fx(300)};
  GLYPHMETRICS gm{};
  gm.gmCellIncX = 500;
  const char* why = nullptr;
  std::vector<uint8_t> cs = CPSFont::BuildType1Charstring(gm, reinterpret_cast<const uint8_t*>(&record), sizeof record, &why);
  EXPECT_EQ(why, nullptr);
  ASSERT_GT(cs.size(), 4u);
  uint16_t r = 4330;
  std::vector<uint8_t> plain;
  for (uint8_t c : cs) {
    plain.push_back(static_cast<uint8_t>(c ^ (r >> 8)));
    r = static_cast<uint16_t>((c + uint32_t{r}) * 52845u + 22719u);
  }
  // hsbw 0 500, rmoveto 0 0 (hmoveto 0), hvcurveto 200 100 -100 200 (y downwards), closepath, endchar.
  CPSFont::Charstring want;
  CPSFont::EncodeCharstringCommand(want, CPSFont::kStart, nullptr);
  const int32_t sbw[4] = {0, 0, 500, 0}, move[2] = {0, 0}, curve[6] = {200, 0, 100, -100, 0, -200};
  CPSFont::EncodeCharstringCommand(want, CPSFont::kSbw, sbw);
  CPSFont::EncodeCharstringCommand(want, CPSFont::kRmoveto, move);
  CPSFont::EncodeCharstringCommand(want, CPSFont::kRrcurveto, curve);
  CPSFont::EncodeCharstringCommand(want, CPSFont::kClosepath, nullptr);
  want.bytes.push_back(14);
  EXPECT_EQ(plain, want.bytes);
  EXPECT_EQ(want.bytes[want.bytes.size() - 3], 31) << "written as hvcurveto";

  record.type = TT_PRIM_CSPLINE;  // two points are no cubic
  EXPECT_TRUE(CPSFont::BuildType1Charstring(gm, reinterpret_cast<const uint8_t*>(&record), sizeof record, &why).empty());
  EXPECT_STREQ(why, "JACKPOT!!! DownloadType1Char Incorrect number of points.");
  // A record that claims more bytes than the outline holds is not read.
  record.head.cb = 4096;
  why = nullptr;
  cs = CPSFont::BuildType1Charstring(gm, reinterpret_cast<const uint8_t*>(&record), sizeof record, &why);
  EXPECT_EQ(why, nullptr);
  EXPECT_EQ(cs.size(), 4u + 5u) << "lead bytes, hsbw with its two numbers and endchar";
}

// A charstring written by the Type 1 format's own rules, to hold the builder's bytes against:
// numbers in their shortest form, each move, line and curve in its h/v form where one applies,
// quadratic segments raised to cubics by the textbook formula in floating point.
class ReferenceCharstring {
 public:
  ReferenceCharstring(int32_t sidebearing, int32_t width, int32_t height) : x_(sidebearing) {
    if (height == 0)
      Command({sidebearing, width}, {13});
    else
      Command({sidebearing, 0, width, height}, {12, 7});
  }
  void MoveTo(int32_t x, int32_t y) {
    const int32_t dx = x - x_, dy = y - y_;
    if (dy == 0)
      Command({dx}, {22});
    else if (dx == 0)
      Command({dy}, {4});
    else
      Command({dx, dy}, {21});
    x_ = x, y_ = y;
  }
  void LineTo(int32_t x, int32_t y) {
    const int32_t dx = x - x_, dy = y - y_;
    if (dy == 0)
      Command({dx}, {6});
    else if (dx == 0)
      Command({dy}, {7});
    else
      Command({dx, dy}, {5});
    x_ = x, y_ = y;
  }
  void CurveTo(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3) {
    const int32_t d[6] = {x1 - x_, y1 - y_, x2 - x1, y2 - y1, x3 - x2, y3 - y2};
    if (d[1] == 0 && d[4] == 0)
      Command({d[0], d[2], d[3], d[5]}, {31});
    else if (d[0] == 0 && d[5] == 0)
      Command({d[1], d[2], d[3], d[4]}, {30});
    else
      Command({d[0], d[1], d[2], d[3], d[4], d[5]}, {8});
    x_ = x3, y_ = y3;
  }
  void QuadTo(int32_t qx, int32_t qy, int32_t x, int32_t y) {
    auto round = [](double v) { return static_cast<int32_t>(std::lround(v)); };
    CurveTo(round(x_ + 2.0 / 3.0 * (qx - x_)), round(y_ + 2.0 / 3.0 * (qy - y_)), round(qx + (x - qx) / 3.0),
            round(qy + (y - qy) / 3.0), x, y);
  }
  void ClosePath() { bytes_.push_back(9); }
  // endchar, then the whole charstring encrypted under the charstring key 4330.
  std::vector<uint8_t> Finish() {
    bytes_.push_back(14);
    uint16_t r = 4330;
    for (uint8_t& c : bytes_) {
      c = static_cast<uint8_t>(c ^ (r >> 8));
      r = static_cast<uint16_t>((c + uint32_t{r}) * 52845u + 22719u);
    }
    return bytes_;
  }

 private:
  void Number(int32_t v) {
    if (v >= -107 && v <= 107) {
      bytes_.push_back(static_cast<uint8_t>(v + 139));
    } else if (v >= 108 && v <= 1131) {
      bytes_.push_back(static_cast<uint8_t>((v - 108) / 256 + 247));
      bytes_.push_back(static_cast<uint8_t>((v - 108) % 256));
    } else if (v >= -1131 && v <= -108) {
      bytes_.push_back(static_cast<uint8_t>((-v - 108) / 256 + 251));
      bytes_.push_back(static_cast<uint8_t>((-v - 108) % 256));
    } else {
      bytes_.push_back(255);
      for (int shift = 24; shift >= 0; shift -= 8) bytes_.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> shift));
    }
  }
  void Command(std::initializer_list<int32_t> args, std::initializer_list<uint8_t> op) {
    for (int32_t v : args) Number(v);
    bytes_.insert(bytes_.end(), op);
  }
  std::vector<uint8_t> bytes_{71, 36, 181, 202};
  int32_t x_ = 0, y_ = 0;
};

// A native outline as the font services write it: contours of curve records, points in
// 16.16 fixed point with y upwards.
class OutlineRecords {
 public:
  void Contour(int16_t x, int16_t y) {
    contour_ = bytes_.size();
    TTPOLYGONHEADER head{};
    head.dwType = TT_POLYGON_TYPE;
    head.pfxStart = Point(x, y);
    Append(&head, sizeof head);
    SetLength();
  }
  void Curve(WORD type, std::initializer_list<std::pair<int16_t, int16_t>> points) {
    const WORD record[2] = {type, static_cast<WORD>(points.size())};
    Append(record, sizeof record);
    for (const auto& [x, y] : points) {
      const POINTFX p = Point(x, y);
      Append(&p, sizeof p);
    }
    SetLength();
  }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  static POINTFX Point(int16_t x, int16_t y) {
    POINTFX p{};
    p.x.value = x;
    p.x.fract = 0x8000;  // fractions are dropped: the charstring takes whole units
    p.y.value = y;
    return p;
  }
  void Append(const void* data, size_t n) {
    const uint8_t* b = static_cast<const uint8_t*>(data);
    bytes_.insert(bytes_.end(), b, b + n);
  }
  void SetLength() {
    const DWORD cb = static_cast<DWORD>(bytes_.size() - contour_);
    std::memcpy(bytes_.data() + contour_, &cb, sizeof cb);
  }
  std::vector<uint8_t> bytes_;
  size_t contour_ = 0;
};

// The builder's bytes against the format's rules over an outline of every primitive: lines that
// go as hlineto, vlineto and rlineto; a quadratic spline of four points, whose midpoints halve
// odd sums of both signs and whose thirds round both ways; cubics in their hv, vh and full
// forms; numbers of one, two and five bytes at the edges of their ranges; a record of an
// unknown kind (passed over, with its diagnostic); the extreme coordinates; both forms of the
// side bearing command.
TEST(ZpdlCharstrings, OutlinesBecomeTheCharstringsTheFormatPrescribes) {
  OutlineRecords outline;
  // Charstring y runs downwards: a point (x, y) of the outline is (x, -y) in the charstring.
  outline.Contour(10, -20);
  outline.Curve(TT_PRIM_LINE, {{117, -20}, {117, -127}, {1248, 1004}, {-1132, 1004}, {-1132, -1200}});
  outline.Curve(TT_PRIM_QSPLINE, {{-3, 7}, {8, -13}, {-21, 5}, {40, -40}});
  outline.Curve(TT_PRIM_CSPLINE, {{100, -40}, {150, -90}, {150, -140}, {150, -200}, {120, -230}, {80, -230},
                                  {81, -231}, {85, -240}, {90, -250}});
  outline.Curve(7, {{5, 5}});
  outline.Curve(TT_PRIM_LINE, {{0, 0}});
  outline.Contour(-32768, 32767);
  outline.Curve(TT_PRIM_QSPLINE, {{32767, -32768}, {-32767, 1}});
  outline.Curve(TT_PRIM_LINE, {{-32768, 32767}});

  for (const SHORT height : {SHORT{0}, SHORT{-5}}) {
    SCOPED_TRACE(height);
    GLYPHMETRICS gm{};
    gm.gmptGlyphOrigin.x = 37;
    gm.gmCellIncX = 1200;
    gm.gmCellIncY = height;
    ReferenceCharstring want(-37, 1200, -height);
    want.MoveTo(10, 20);
    for (const auto& [x, y] : {std::pair{117, 20}, {117, 127}, {1248, -1004}, {-1132, -1004}, {-1132, 1200}})
      want.LineTo(x, y);
    want.QuadTo(-3, -7, (-3 + 8) / 2, (-7 + 13) / 2);
    want.QuadTo(8, 13, (8 - 21) / 2, (13 - 5) / 2);
    want.QuadTo(-21, -5, 40, 40);
    want.CurveTo(100, 40, 150, 90, 150, 140);
    want.CurveTo(150, 200, 120, 230, 80, 230);
    want.CurveTo(81, 231, 85, 240, 90, 250);
    want.LineTo(0, 0);
    want.ClosePath();
    want.MoveTo(-32768, -32767);
    want.QuadTo(32767, 32768, -32767, -1);
    want.LineTo(-32768, -32767);
    want.ClosePath();

    const char* why = nullptr;
    const std::vector<uint8_t>& records = outline.Bytes();
    EXPECT_EQ(CPSFont::BuildType1Charstring(gm, records.data(), static_cast<uint32_t>(records.size()), &why),
              want.Finish());
    EXPECT_STREQ(why, "JACKPOT!!! QSPLINE") << "the record of unknown kind";
  }
}

TEST_F(ZpdlFontsTest, NamesFollowFaceStyleSimulationAndSerial) {
  std::vector<std::unique_ptr<TestFont>> others;
  for (int i = 0; i < 7; ++i) {
    others.push_back(std::make_unique<TestFont>(u"Other " + std::u16string(1, char16_t(u'A' + i)), u"Regular", 0));
    ASSERT_NE(printer.FindOrAddFont(others.back().get()), nullptr);
  }
  TestFont times(u"Times New Roman", u"Regular", kFontInfoBitmapDownload);
  CFontCacheEntry* e = printer.FindOrAddFont(&times);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(printer.MakeSubfontName(e, 0), "TimesENewERomanSRegular.Reg.Reg.0.7.0");
  TestFont bold(u"Times New Roman", u"Regular", kFontInfoSimulatedBold | kFontInfoSimulatedItalic | kFontInfoGlyphIndexText);
  EXPECT_EQ(printer.MakeSubfontName(printer.FindOrAddFont(&bold), 2), "TimesENewERomanSRegular.Bold.Italic.1.2");
}

// The 256th glyph of a font starts subfont 1 at code 1 with a definition of its own; glyphs
// already sent, and repeats within a run, are not sent again.
TEST_F(ZpdlFontsTest, SubfontsOfTwoHundredFiftyFiveCodes) {
  TestFont font(u"Face", u"Regular", kFontInfoBitmapDownload);
  std::u16string run;
  for (char16_t c = 0x100; c < 0x100 + 256; ++c) run += c;
  run += run.substr(0, 10);  // repeats
  std::vector<WCHAR> text(run.begin(), run.end());
  text.push_back(0);
  EXPECT_EQ(printer.FilterNewGlyphs(&font, text.data(), false, 0), 256);
  printer.BeginDownload(&font, false);
  const int16_t values[9] = {10, 0, -1, 1, 0, 1, 1, 0, 1};
  const uint8_t row = 0x80;
  for (int i = 0; i < 256; ++i) printer.AddType3Glyph(text[i], values, 1, &row, 1);
  printer.EndDownload();
  const std::string job = out.Take();
  EXPECT_NE(job.find("/FaceSRegular.Reg.Reg.0.0.0 FD3\n/FaceSRegular.Reg.Reg.0.0.0 BC3\n"), std::string::npos);
  EXPECT_NE(job.find("] 255 AC3\nEC3\n/FaceSRegular.Reg.Reg.0.0.1 FD3\n/FaceSRegular.Reg.Reg.0.0.1 BC3\n[10 0 -1 1 0 1 1 0 1\n<~"),
            std::string::npos);
  EXPECT_NE(job.find("] 1 AC3\nEC3\n"), std::string::npos) << job.substr(job.size() - 200);
  CFontCacheEntry* e = printer.FindOrAddFont(&font);
  uint8_t subfont = 0, code = 0;
  ASSERT_TRUE(printer.FindSentGlyph(e, 0x1FF, &subfont, &code));
  EXPECT_EQ(subfont, 1);
  EXPECT_EQ(code, 1);
  // Everything sent: nothing left. A font never sent, given an empty run, gets "e".
  EXPECT_EQ(printer.FilterNewGlyphs(&font, text.data(), false, 0), 0);
  TestFont fresh(u"Fresh", u"Regular", kFontInfoBitmapDownload);
  WCHAR empty[4] = {};
  EXPECT_EQ(printer.FilterNewGlyphs(&fresh, empty, false, 0), 1);
  EXPECT_EQ(empty[0], u'e');
  // The whole document is a job the procset runs: the Type 3 glyphs draw.
  const std::string ps = zpdltest::ProcsetText() + "\nZOZAVOZU begin\n" + job +
                         "[100 0 0 -100 0 0] /FaceSRegular.Reg.Reg.0.0.1 SF3 100 100 moveto <01> show\nend\n";
  const zpdltest::ToolResult gs = zpdltest::Ghostscript(ps);
  EXPECT_EQ(gs.code, 0) << gs.out;
  // Releasing the font undefines both subfonts.
  printer.ReleaseFont(e);
  EXPECT_EQ(out.Take(), "/FaceSRegular.Reg.Reg.0.0.0 uf\n/FaceSRegular.Reg.Reg.0.0.1 uf\n");
}

TEST_F(ZpdlFontsTest, FontKeysShareOutlinesAcrossSizes) {
  TestFont ten(u"Face", u"Regular", kFontInfoTrueType, 10), twelve(u"Face", u"Regular", kFontInfoTrueType, 12);
  EXPECT_EQ(printer.HashFont(&ten), printer.HashFont(&twelve));
  EXPECT_EQ(printer.FindOrAddFont(&ten), printer.FindOrAddFont(&twelve)) << "one download serves both sizes";
  TestFont ten3(u"Face", u"Regular", kFontInfoBitmapDownload, 10), twelve3(u"Face", u"Regular", kFontInfoBitmapDownload, 12);
  EXPECT_NE(printer.FindOrAddFont(&ten3), printer.FindOrAddFont(&twelve3)) << "bitmaps are made at one size";
  EXPECT_NE(printer.FindOrAddFont(&ten3), printer.FindOrAddFont(&ten));
  TestFont bold(u"Face", u"Regular", kFontInfoTrueType | kFontInfoSimulatedBold, 10);
  TestFont italic(u"Face", u"Regular", kFontInfoTrueType | kFontInfoSimulatedItalic, 10);
  EXPECT_NE(printer.HashFont(&bold), printer.HashFont(&ten));
  EXPECT_NE(printer.HashFont(&italic), printer.HashFont(&bold));
  // A bold face whose records carry the regular face's names is a font of its own.
  TestFont heavy(u"Face", u"Regular", kFontInfoTrueType, 10);
  heavy.info.weight = 700;
  ten.info.weight = 400;
  EXPECT_NE(printer.FindOrAddFont(&heavy), printer.FindOrAddFont(&ten));
  // Two-unit names add nothing but their length.
  TestFont ab(u"AB", u"XY", 0), cd(u"CD", u"ZW", 0);
  EXPECT_EQ(printer.HashFont(&ab), printer.HashFont(&cd));
  EXPECT_NE(printer.FindOrAddFont(&ab), printer.FindOrAddFont(&cd)) << "the names still differ";
  // A device font never shares with a downloaded font of the same name.
  TestFont device(u"Face", u"Regular", kFontInfoDevice, 10);
  device.info.deviceFace = 3;
  EXPECT_EQ(printer.HashFont(&device), 3u);
  EXPECT_NE(printer.FindOrAddFont(&device), printer.FindOrAddFont(&ten));
}

// A TrueType font is sent as Type 42 only when its tables hold together; every damage below is
// refused without reading past the file.
TEST_F(ZpdlFontsTest, DamagedTrueTypeTablesAreRefused) {
  const std::vector<uint8_t> good = ReadFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  ASSERT_GT(good.size(), 1000u);
  auto record = [&](const std::vector<uint8_t>& file, const char (&tag)[5]) -> size_t {
    const uint16_t n = sfnt::ReadU16(file, 4);
    for (size_t i = 0; i < n; ++i)
      if (sfnt::ReadU32(file, 12 + 16 * i) == sfnt::MakeTag(tag)) return 12 + 16 * i;
    return 0;
  };
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
    bool usable;
  };
  const std::vector<Case> cases = {
      {"intact", [](std::vector<uint8_t>&) {}, true},
      {"glyf record past the file", [&](std::vector<uint8_t>& f) { sfnt::PutU32(f, record(f, "glyf") + 12, 0x7FFFFFFF); }, false},
      {"no head table", [&](std::vector<uint8_t>& f) { sfnt::PutU32(f, record(f, "head"), sfnt::MakeTag("xxxx")); }, false},
      {"loca past glyf", [&](std::vector<uint8_t>& f) {
         const size_t at = sfnt::ReadU32(f, record(f, "loca") + 8);
         sfnt::PutU32(f, at + 40, 0x7FFFFFF0);  // long offsets: glyph 10
       }, false},
      {"loca falling", [&](std::vector<uint8_t>& f) {
         const size_t at = sfnt::ReadU32(f, record(f, "loca") + 8);
         sfnt::PutU32(f, at + 40, 0);
       }, false},
      {"bad loca format", [&](std::vector<uint8_t>& f) { sfnt::PutU16(f, sfnt::ReadU32(f, record(f, "head") + 8) + 50, 7); }, false},
      {"truncated file", [](std::vector<uint8_t>& f) { f.resize(f.size() / 2); }, false},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> file = good;
    c.damage(file);
    BytesFontManager manager(file);
    TestFont font(u"DejaVu Sans", std::u16string(c.name, c.name + std::strlen(c.name)), kFontInfoTrueType);
    font.manager = &manager;
    EXPECT_EQ(printer.CanDownloadType42(&font), c.usable) << c.name;
  }
}

// An outline glyph is read by one call when it fits the download's buffer: the font services
// build the whole outline also to answer its size. A glyph too large for the buffer is asked
// its size and read whole; one without an outline is defined empty.
TEST_F(ZpdlFontsTest, OutlineGlyphsAreReadOnceWhereTheyFit) {
  OutlineFontManager manager;
  TestFont font(u"Outlines", u"Regular", kFontInfoTrueType);
  font.manager = &manager;
  font.info.height = 2048;
  const uint16_t large = 1500;  // about 12 KB of points
  const std::u16string text = {u'\x0005', static_cast<char16_t>(large), u'x', u'\x0005'};
  std::vector<POINTL> at(text.size(), POINTL{100, 100});
  TextOutOp op{};
  op.font = &font;
  op.text = reinterpret_cast<const WCHAR*>(text.data());
  op.textLength = static_cast<uint32_t>(text.size());
  op.positions = at.data();
  op.glyphCount = static_cast<uint32_t>(text.size());
  CPSFont builder;
  ASSERT_EQ(builder.DownloadTextGlyphs(&printer, &op, true, nullptr, CPSFont::Settings{}), 1);
  EXPECT_EQ(manager.calls, (std::map<uint16_t, int>{{5, 1}, {large, 3}, {u'x', 2}}));

  const std::string plain = zpdltest::DecryptEexec(out.Take());
  const auto charstrings = zpdltest::Charstrings(plain);
  const char* why = nullptr;
  for (const auto& [code, points] : {std::pair<int, uint16_t>{1, 5}, {2, large}}) {
    const std::vector<uint8_t> outline = OutlineFontManager::Outline(points);
    const std::vector<uint8_t> built = CPSFont::BuildType1Charstring(
        OutlineFontManager::Metrics(), outline.data(), static_cast<uint32_t>(outline.size()), &why);
    ASSERT_TRUE(charstrings.count(code)) << plain.substr(0, 400);
    const std::vector<uint8_t>& sent = charstrings.at(code);
    EXPECT_EQ(sent.size() + 4, built.size()) << "code " << code;
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[sent.size() - 2], 9) << "the contour closed";
    EXPECT_EQ(sent.back(), 14) << "endchar";
  }
  EXPECT_NE(plain.find("3 ND1\n"), std::string::npos) << plain;
}

// Bitmap glyphs take the nine values of their metrics; a glyph of more than 65535 bytes goes
// as ASCII85 strings of whole rows.
TEST_F(ZpdlFontsTest, BitmapGlyphsTakeTheirMetricsAndRows) {
  BitmapFontManager small(28, 30, POINT{2, 30}, 34);
  TestFont font(u"Bitmaps", u"Regular", kFontInfoTrueType);
  font.manager = &small;
  font.info.height = 100;
  font.info.transform[0] = font.info.transform[3] = 100.0f / 2048;
  const std::u16string text = u"x";
  POINTL at{100, 100};
  TextOutOp op{};
  op.font = &font;
  op.text = reinterpret_cast<const WCHAR*>(text.data());
  op.textLength = 1;
  op.positions = &at;
  op.glyphCount = 1;
  CPSFont builder;
  ASSERT_EQ(builder.DownloadTextGlyphs(&printer, &op, false, nullptr, CPSFont::Settings{}), 1);
  const std::string job = out.Take();
  EXPECT_NE(job.find("[34 2 -30 30 0 28 30 -2 30\n<~"), std::string::npos) << job;
  EXPECT_NE(job.find("] 1 AC3\n1 <0078> U3\nEC3\n"), std::string::npos) << job;

  BitmapFontManager large(2048, 300, POINT{0, 300}, 2100);
  TestFont big(u"Big", u"Regular", kFontInfoTrueType);
  big.manager = &large;
  big.info.height = 100;
  big.info.transform[0] = big.info.transform[3] = 100.0f / 2048;
  op.font = &big;
  ASSERT_EQ(builder.DownloadTextGlyphs(&printer, &op, false, nullptr, CPSFont::Settings{}), 1);
  const std::string bigJob = out.Take();
  EXPECT_EQ(Occurrences(bigJob, "<~"), 2u) << "255 rows of 256 bytes, then the other 45";
  const std::string ps = zpdltest::ProcsetText() + "\nZOZAVOZU begin\n" + job + bigJob +
                         "[1 0 0 -1 0 0] /BigSRegular.Reg.Reg.0.1.0 SF3 100 400 moveto <01> show\nend\n";
  const zpdltest::ToolResult gs = zpdltest::Ghostscript(ps);
  EXPECT_EQ(gs.code, 0) << gs.out;
}

// A PFB file: its text segment sent with LF line ends only, its binary segment as 64
// hexadecimal digits a line; a file cut short sends nothing of its last segment.
TEST_F(ZpdlFontsTest, PfbFilesGoAsText) {
  auto segment = [](uint8_t type, const std::string& bytes) {
    std::string s = {char(128), char(type), char(bytes.size() & 0xFF), char(bytes.size() >> 8 & 0xFF), 0, 0};
    return s + bytes;
  };
  std::string binary;
  for (int i = 0; i < 40; ++i) binary += static_cast<char>(i);
  const std::string file = segment(1, "%!FontType1\r\n/A 1 def\r/B 2 def\n\r") + segment(2, binary) + std::string{char(128), 3};
  ASSERT_TRUE(CPSFont::SendPfbSegments(&printer, reinterpret_cast<const uint8_t*>(file.data()), file.size()));
  std::string hex;
  for (int i = 0; i < 40; ++i) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", i);
    hex += digits;
    if (i == 31) hex += "\n";
  }
  EXPECT_EQ(out.Take(), "%!FontType1\n/A 1 def\n/B 2 def\n" + hex + "\n");
  const std::string cut = file.substr(0, file.size() - 10);
  EXPECT_FALSE(CPSFont::SendPfbSegments(&printer, reinterpret_cast<const uint8_t*>(cut.data()), cut.size()));
  EXPECT_EQ(out.Take(), "");
  const std::string wrong = std::string{char(127)} + file.substr(1);
  EXPECT_FALSE(CPSFont::SendPfbSegments(&printer, reinterpret_cast<const uint8_t*>(wrong.data()), wrong.size()));
}

}  // namespace
