// The stream writer's bytes: every data type (tag, byte order), the array and embedded-data
// forms, and the operators of sessions, pages, paths and images, against sequences worked out
// by hand from the PCL XL format.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <new>
#include <numeric>
#include <vector>

#include "CaptureOutput.h"
#include "PclXLPrinter.h"

namespace pclxltest {
namespace {

struct ByteCase {
  const char* name;
  std::function<void(CPclXLPrinter&)> write;
  const char* expected;
};

std::string Capture(const std::function<void(CPclXLPrinter&)>& write, CaptureOutput* out = nullptr) {
  CaptureOutput local;
  CaptureOutput& o = out ? *out : local;
  CPclXLPrinter printer;
  printer.Attach(&o);
  write(printer);
  return o.bytes;
}

TEST(PclXLStreamBytes, DataTypesAttributesAndPrimitives) {
  const std::vector<ByteCase> cases = {
      {"ubyte", [](CPclXLPrinter& p) { p.WriteUByteAttr(0x86, 0xA5); p.Flush(); }, "C0 A5 F8 86"},
      {"uint16 low byte first", [](CPclXLPrinter& p) { p.WriteUInt16Attr(0x31, 0x1234); p.Flush(); }, "C1 34 12 F8 31"},
      {"sint16 two's complement", [](CPclXLPrinter& p) { p.WriteSInt16Attr(0x29, -2); p.Flush(); }, "C3 FE FF F8 29"},
      {"real32 1.0", [](CPclXLPrinter& p) { p.WriteReal32Attr(0xA1, 1.0f); p.Flush(); }, "C5 00 00 80 3F F8 A1"},
      {"real32 -2.5", [](CPclXLPrinter& p) { p.WriteReal32Attr(0xB1, -2.5f); p.Flush(); }, "C5 00 00 20 C0 F8 B1"},
      {"uint16_xy", [](CPclXLPrinter& p) { p.WriteUInt16XYAttr(0x89, 600, 1200); p.Flush(); }, "D1 58 02 B0 04 F8 89"},
      {"sint16_xy", [](CPclXLPrinter& p) { p.WriteSInt16XYAttr(0x4C, -1, 256); p.Flush(); }, "D3 FF FF 00 01 F8 4C"},
      {"real32_xy", [](CPclXLPrinter& p) { p.WriteReal32XYAttr(0xA4, 1.0f, 0.5f); p.Flush(); },
       "D5 00 00 80 3F 00 00 00 3F F8 A4"},
      {"sint16_box", [](CPclXLPrinter& p) { p.WriteSInt16BoxAttr(0x42, 1, -1, 300, 0x7FFF); p.Flush(); },
       "E3 01 00 FF FF 2C 01 FF 7F F8 42"},
      {"ubyte_array, count as uint16 also below 256",
       [](CPclXLPrinter& p) { uint8_t d[3] = {1, 2, 3}; p.WriteUByteArray(3, d); }, "C8 C1 03 00 01 02 03"},
      {"uint16_array", [](CPclXLPrinter& p) { uint16_t d[2] = {0x0102, 0xFFFF}; p.WriteUInt16Array(2, d); },
       "C9 C1 02 00 02 01 FF FF"},
      {"sint16_array", [](CPclXLPrinter& p) { int16_t d[2] = {-1, 2}; p.WriteSInt16Array(2, d); },
       "CB C1 02 00 FF FF 02 00"},
      {"data length 255: short form", [](CPclXLPrinter& p) { std::string d(255, 'x'); p.WriteDataLength(255, d.data()); },
       nullptr},
      {"data length 0", [](CPclXLPrinter& p) { p.WriteDataLength(0, ""); }, "FB 00"},
      {"code array of bytes", [](CPclXLPrinter& p) { uint16_t d[3] = {0, 65, 255}; p.WriteCodeArrayAttr(0xAB, 3, d); p.Flush(); },
       "C8 C1 03 00 00 41 FF F8 AB"},
      {"code array with one value of 256", [](CPclXLPrinter& p) { uint16_t d[2] = {65, 256}; p.WriteCodeArrayAttr(0xAB, 2, d); p.Flush(); },
       "C9 C1 02 00 41 00 00 01 F8 AB"},
      {"spacing all zero: nothing at all", [](CPclXLPrinter& p) { int16_t d[3] = {}; p.WriteSpacingAttr(0xAF, 3, d); p.Flush(); }, ""},
      {"spacing of bytes", [](CPclXLPrinter& p) { int16_t d[3] = {0, 10, 12}; p.WriteSpacingAttr(0xAF, 3, d); p.Flush(); },
       "C8 C1 03 00 00 0A 0C F8 AF"},
      {"spacing with a negative value", [](CPclXLPrinter& p) { int16_t d[2] = {10, -1}; p.WriteSpacingAttr(0xAF, 2, d); p.Flush(); },
       "CB C1 02 00 0A 00 FF FF F8 AF"},
  };
  for (const ByteCase& c : cases) {
    std::string got = Capture(c.write);
    if (!c.expected) continue;
    EXPECT_EQ(ToHex(got), ToHex(Hex(c.expected))) << c.name;
  }
  std::string d255 = Capture([](CPclXLPrinter& p) { std::string d(255, 'x'); p.WriteDataLength(255, d.data()); });
  EXPECT_EQ(ToHex(d255.substr(0, 2)), "FB FF");
  EXPECT_EQ(d255.size(), 257u);
  std::string d256 = Capture([](CPclXLPrinter& p) { std::string d(256, 'x'); p.WriteDataLength(256, d.data()); });
  EXPECT_EQ(ToHex(d256.substr(0, 5)), "FA 00 01 00 00");
  EXPECT_EQ(d256.size(), 261u);
}

TEST(PclXLStreamBytes, ClassifyAndNarrowInPlace) {
  struct {
    std::vector<uint16_t> values;
    int cls;
  } cases[] = {{{}, 0}, {{0, 0, 0}, 0}, {{0, 0, 7}, 1}, {{255, 1}, 1}, {{0, 256}, 2}, {{1, 0x8000}, 2}};
  for (auto& c : cases)
    EXPECT_EQ(CPclXLStream::ClassifyValues(static_cast<uint16_t>(c.values.size()), c.values.data()), c.cls);

  // The caller's array comes back unchanged after it went out as bytes.
  std::vector<uint16_t> codes(300);
  std::iota(codes.begin(), codes.end(), 0);
  for (auto& c : codes) c &= 0xFF;
  std::vector<uint16_t> before = codes;
  std::string bytes = Capture([&](CPclXLPrinter& p) { p.WriteNarrowArray(static_cast<uint16_t>(codes.size()), codes.data()); });
  EXPECT_EQ(codes, before);
  ASSERT_EQ(bytes.size(), 4 + codes.size());
  for (size_t i = 0; i < codes.size(); ++i) EXPECT_EQ(static_cast<uint8_t>(bytes[4 + i]), codes[i]);
}

TEST(PclXLStreamBytes, EveryOperatorIsOneWritePlusOnePerArrayPartAndData) {
  CaptureOutput out;
  CPclXLPrinter p;
  p.Attach(&out);
  p.WriteBeginSession(0, 600, 600, 3);
  EXPECT_EQ(out.writes.size(), 1u);
  out.Clear();
  uint8_t text[5] = {'h', 'e', 'l', 'l', 'o'};
  p.WriteComment(5, text);  // header, the array's bytes, the rest of the operator
  ASSERT_EQ(out.writes.size(), 3u);
  EXPECT_EQ(ToHex(out.writes[0]), "C8 C1 05 00");
  EXPECT_EQ(out.writes[1], "hello");
  EXPECT_EQ(ToHex(out.writes[2]), "F8 81 47");
  out.Clear();
  p.WritePassThrough(3, "abc");  // operator and length, then the data
  ASSERT_EQ(out.writes.size(), 2u);
  // A second operator never repeats bytes of the first.
  out.Clear();
  p.WriteEndSession();
  EXPECT_EQ(ToHex(out.bytes), "42");
}

TEST(PclXLStreamBytes, SessionPageAndImageOperators) {
  const POINT start{-1, 2}, end{0x12345, 7};  // the writer sends the low 16 bits
  const std::vector<ByteCase> cases = {
      {"BeginSession", [](CPclXLPrinter& p) { p.WriteBeginSession(0, 600, 600, 3); },
       "C0 00 F8 86 D1 58 02 58 02 F8 89 C0 03 F8 8F 41"},
      {"OpenDataSource", [](CPclXLPrinter& p) { p.WriteOpenDataSource(0, 1); }, "C0 00 F8 88 C0 01 F8 82 48"},
      {"CloseDataSource, EndSession", [](CPclXLPrinter& p) { p.WriteCloseDataSource(); p.WriteEndSession(); }, "49 42"},
      {"EndPage 1", [](CPclXLPrinter& p) { p.WriteEndPage(1); }, "C1 01 00 F8 31 44"},
      {"EndPage -1", [](CPclXLPrinter& p) { p.WriteEndPage(-1); }, "44"},
      {"BeginPage A4 by enumeration, simplex whatever the side says",
       [](CPclXLPrinter& p) { p.WriteBeginPage(0, 1, 108, nullptr, -1, 1); },
       "C0 00 F8 28 C0 01 F8 26 C0 6C F8 25 C0 00 F8 34 43"},
      {"BeginPage A4 by name, media type, duplex back side",
       [](CPclXLPrinter& p) { p.SetMediaSizeByName(true); p.WriteBeginPage(1, 4, 108, "Auto", 1, 1); },
       "C0 01 F8 28 C0 04 F8 26 C8 C1 02 00 \"A4\" F8 25 C8 C1 04 00 \"Auto\" F8 27 C0 01 F8 35 C0 00 F8 36 43"},
      {"BeginPage code 2 by name is LETTER, duplex front side",
       [](CPclXLPrinter& p) { p.SetMediaSizeByName(true); p.WriteBeginPage(0, 1, 2, nullptr, 0, 0); },
       "C0 00 F8 28 C0 01 F8 26 C8 C1 06 00 \"LETTER\" F8 25 C0 00 F8 35 43"},
      {"BeginPage custom size",
       [](CPclXLPrinter& p) { p.WriteBeginPageCustomSize(0, 1, 850, 1100, 0, -1, 0); },
       "C0 00 F8 28 C0 01 F8 26 D1 52 03 4C 04 F8 2F C0 00 F8 30 C0 00 F8 34 43"},
      {"BeginPage custom size with a media type",
       [](CPclXLPrinter& p) { p.WriteBeginPageCustomSizeType(0, 1, 850, 1100, 0, "Plain", -1, 0); },
       "C0 00 F8 28 C0 01 F8 26 D1 52 03 4C 04 F8 2F C0 00 F8 30 C8 C1 05 00 \"Plain\" F8 27 C0 00 F8 34 43"},
      {"SetPageDefaultCTM", [](CPclXLPrinter& p) { p.WriteSetPageDefaultCTM(); }, "74"},
      {"SetPageOrigin", [](CPclXLPrinter& p) { p.WriteSetPageOrigin(100, -100); }, "D3 64 00 9C FF F8 2A 75"},
      {"SetPageRotation", [](CPclXLPrinter& p) { p.WriteSetPageRotation(90); }, "C3 5A 00 F8 29 76"},
      {"SetPageScale", [](CPclXLPrinter& p) { p.WriteSetPageScale(2, 3); }, "D1 02 00 03 00 F8 2B 77"},
      {"SetPageScale real", [](CPclXLPrinter& p) { p.WriteSetPageScaleReal(1.0f, 2.0f); },
       "D5 00 00 80 3F 00 00 00 40 F8 2B 77"},
      {"SetHalftoneMethod device", [](CPclXLPrinter& p) { p.WriteSetHalftoneMethod(0, 8, 1, 1); }, "C0 00 F8 21 6D"},
      {"SetHalftoneMethod dither", [](CPclXLPrinter& p) { p.WriteSetHalftoneMethod(16, 8, 1, 2); },
       "C0 00 F8 22 D1 10 00 08 00 F8 32 C0 02 F8 33 D1 01 00 02 00 F8 23 6D"},
      {"path operators", [](CPclXLPrinter& p) { p.WriteNewPath(); p.WriteCloseSubPath(); p.WritePaintPath(); }, "85 84 86"},
      {"Rectangle", [](CPclXLPrinter& p) { p.WriteRectangle(1, 2, 3, 4); }, "E3 01 00 02 00 03 00 04 00 F8 42 A0"},
      {"RectanglePath", [](CPclXLPrinter& p) { p.WriteRectanglePath(1, 2, 3, 4); }, "E3 01 00 02 00 03 00 04 00 F8 42 A1"},
      {"EllipsePath", [](CPclXLPrinter& p) { p.WriteEllipsePath(1, 2, 3, 4); }, "E3 01 00 02 00 03 00 04 00 F8 42 99"},
      {"ArcPath", [&](CPclXLPrinter& p) { p.WriteArcPath(0, 0, 10, 10, start, end); },
       "E3 00 00 00 00 0A 00 0A 00 F8 42 D3 FF FF 02 00 F8 4F D3 45 23 07 00 F8 45 91"},
      {"PiePath", [&](CPclXLPrinter& p) { p.WritePiePath(0, 0, 10, 10, start, end); },
       "E3 00 00 00 00 0A 00 0A 00 F8 42 D3 FF FF 02 00 F8 4F D3 45 23 07 00 F8 45 9F"},
      {"ChordPath", [&](CPclXLPrinter& p) { p.WriteChordPath(0, 0, 10, 10, start, end); },
       "E3 00 00 00 00 0A 00 0A 00 F8 42 D3 FF FF 02 00 F8 4F D3 45 23 07 00 F8 45 97"},
      {"LinePath", [](CPclXLPrinter& p) { p.WriteLinePath(5, -5); }, "D3 05 00 FB FF F8 45 9B"},
      {"LineRelPath", [](CPclXLPrinter& p) { p.WriteLineRelPath(5, -5); }, "D3 05 00 FB FF F8 45 9D"},
      {"LineRelPath of points", [](CPclXLPrinter& p) { int16_t d[4] = {1, 2, -1, 300}; p.WriteLineRelPathPoints(2, d); },
       "C1 02 00 F8 4D C0 03 F8 50 9D FB 08 01 00 02 00 FF FF 2C 01"},
      {"BezierPath", [](CPclXLPrinter& p) { p.WriteBezierPath(1, 2, 3, 4, 5, 6); },
       "D3 01 00 02 00 F8 51 D3 03 00 04 00 F8 52 D3 05 00 06 00 F8 45 93"},
      {"BezierRelPath", [](CPclXLPrinter& p) { p.WriteBezierRelPath(1, 2, 3, 4, 5, 6); },
       "D3 01 00 02 00 F8 51 D3 03 00 04 00 F8 52 D3 05 00 06 00 F8 45 95"},
      {"line list from (100,100) via (110,90), (237,90): relative",
       [](CPclXLPrinter& p) { p.WriteSetCursor(100, 100); int16_t pts[4] = {110, 90, 237, 90}; p.WriteLinePathPoints(2, pts); },
       "D3 64 00 64 00 F8 4C 6B C1 02 00 F8 4D C0 01 F8 50 9D FB 04 0A F6 7F 00"},
      {"line list with a step of 128: absolute",
       [](CPclXLPrinter& p) { p.WriteSetCursor(100, 100); int16_t pts[4] = {110, 90, 238, 90}; p.WriteLinePathPoints(2, pts); },
       "D3 64 00 64 00 F8 4C 6B C1 02 00 F8 4D C0 03 F8 50 9B FB 08 6E 00 5A 00 EE 00 5A 00"},
      {"line list after NewPath: absolute",
       [](CPclXLPrinter& p) { p.WriteSetCursor(100, 100); p.WriteNewPath(); int16_t pts[2] = {101, 101}; p.WriteLinePathPoints(1, pts); },
       "D3 64 00 64 00 F8 4C 6B 85 C1 01 00 F8 4D C0 03 F8 50 9B FB 04 65 00 65 00"},
      {"BeginImage, destination 0 by 0 sent as 1 by 1", [](CPclXLPrinter& p) { p.WriteBeginImage(0, 0, 100, 50, 0, 0); },
       "C0 00 F8 62 C0 00 F8 64 C1 64 00 F8 6C C1 32 00 F8 6B D1 01 00 01 00 F8 67 B0"},
      {"ReadImage", [](CPclXLPrinter& p) { p.WriteReadImage(1, 0, 2, 3, "abc"); },
       "C0 01 F8 65 C1 00 00 F8 6D C1 02 00 F8 63 B1 FB 03 \"abc\""},
      {"EndImage", [](CPclXLPrinter& p) { p.WriteEndImage(); }, "B2"},
      {"scan lines", [](CPclXLPrinter& p) { p.WriteBeginScan(); p.WriteScanLineRel(2, 1, "z"); p.WriteEndScan(); },
       "B6 C1 02 00 F8 73 B9 FB 01 \"z\" B8"},
      {"raster pattern", [](CPclXLPrinter& p) {
         p.WriteBeginRastPattern(0, 0, 8, 8, 16, 16, 3, 2);
         p.WriteReadRastPattern(0, 0, 8, 1, "p");
         p.WriteEndRastPattern(); },
       "C0 00 F8 62 C0 00 F8 64 C1 08 00 F8 6C C1 08 00 F8 6B D1 10 00 10 00 F8 67 C3 03 00 F8 69 C0 02 F8 68 B3 "
       "C0 00 F8 65 C1 00 00 F8 6D C1 08 00 F8 63 B4 FB 01 \"p\" B5"},
      {"Comment of 20 bytes", [](CPclXLPrinter& p) { p.WriteComment(20, reinterpret_cast<const uint8_t*>("ABCDEFGHIJKLMNOPQRST")); },
       "C8 C1 14 00 \"ABCDEFGHIJKLMNOPQRST\" F8 81 47"},
  };
  for (const ByteCase& c : cases) EXPECT_EQ(ToHex(Capture(c.write)), ToHex(Hex(c.expected))) << c.name;

  std::string pass = Capture([](CPclXLPrinter& p) { std::string d(300, 'd'); p.WritePassThrough(300, d.data()); });
  EXPECT_EQ(ToHex(pass.substr(0, 6)), "BF FA 2C 01 00 00");
  EXPECT_EQ(pass.size(), 306u);
}

TEST(PclXLStreamBytes, MediaNames) {
  struct {
    uint8_t code;
    const char* name;
  } table[] = {{101, "MONARCH"}, {102, "COM10"}, {103, "DL"},     {104, "C5"},    {105, "EXEC"},   {106, "LETTER"},
               {107, "LEGAL"},   {108, "A4"},    {109, "JIS B5"}, {110, "A3"},    {111, "B4"},     {112, "LEDGER"},
               {113, "A5"},      {114, "A6"},    {115, "B6"},     {116, "COM9"},  {117, "COM6"},   {118, "ISO B5"},
               {130, "C4"},      {139, "ROC8K"}, {140, "ROC16K"}, {150, "STATEMENT"}, {2, "LETTER"}, {119, "LETTER"}};
  for (auto& row : table) EXPECT_STREQ(CPclXLStream::GetMediaName(row.code), row.name) << int{row.code};
}

TEST(PclXLStreamCurrentPoint, PathOperatorsMoveOrUnsetIt) {
  CaptureOutput out;
  CPclXLPrinter p;
  p.Attach(&out);
  p.WriteBeginPage(0, 1, 108, nullptr, -1, 0);
  p.WriteSetCursor(10, 10);
  p.WriteArcPath(0, 0, 50, 50, POINT{1, 2}, POINT{30, 40});
  EXPECT_EQ(p.GetCurX(), 30);
  EXPECT_EQ(p.GetCurY(), 40);
  p.WriteEllipsePath(5, 6, 50, 50);
  EXPECT_EQ(p.GetCurX(), 5);
  EXPECT_EQ(p.GetCurY(), 6);
  p.WriteBezierRelPath(1, 1, 2, 2, 3, 3);
  EXPECT_EQ(p.GetCurX(), 11);
  p.WriteEndImage();
  EXPECT_EQ(p.GetCurX(), CPclXLStream::kUnsetPoint);
  p.WriteLineRelPath(4, 4);  // an unset coordinate stays unset
  EXPECT_EQ(p.GetCurX(), CPclXLStream::kUnsetPoint);
}

// A list of 96 points always goes absolute, whatever its steps.
TEST(PclXLStreamLinePath, NinetySixPointsGoAbsolute) {
  std::vector<int16_t> pts;
  for (int i = 0; i < 96; ++i) {
    pts.push_back(static_cast<int16_t>(101 + i));
    pts.push_back(100);
  }
  CaptureOutput out;
  CPclXLPrinter p;
  p.Attach(&out);
  p.WriteSetCursor(100, 100);
  out.Clear();
  p.WriteLinePathPoints(96, pts.data());
  EXPECT_EQ(ToHex(out.bytes.substr(0, 15)), "C1 60 00 F8 4D C0 03 F8 50 9B FA 80 01 00 00");
  EXPECT_EQ(p.GetCurX(), 196);
}

// A path of more than 65,535 points is split into paths that continue each other; no count
// loses its high bits and every point reaches the stream.
TEST(PclXLStreamLinePath, LongListIsSplitNeverTruncated) {
  const size_t n = 70000;
  std::vector<int16_t> pts(2 * n);
  for (size_t i = 0; i < n; ++i) {
    pts[2 * i] = static_cast<int16_t>(i % 30000);
    pts[2 * i + 1] = static_cast<int16_t>(i / 30000);
  }
  CaptureOutput out;
  CPclXLPrinter p;
  p.Attach(&out);
  p.WriteLinePathPoints(n, pts.data());
  std::string first = Hex("C1 FF FF F8 4D C0 03 F8 50 9B FA FC FF 03 00");
  ASSERT_EQ(out.bytes.substr(0, first.size()), first);
  size_t second = first.size() + 4 * 65535;
  // The second path has the remaining 4,465 points, in sint16 form (the step back to x 0 is large).
  EXPECT_EQ(ToHex(out.bytes.substr(second, 15)), ToHex(Hex("C1 71 11 F8 4D C0 03 F8 50 9B FA C4 45 00 00")));
  EXPECT_EQ(out.bytes.size(), second + 15 + 4 * 4465);
  EXPECT_EQ(p.GetCurX(), pts[2 * (n - 1)]);
}

TEST(PclXLStreamLengths, NoLengthIsWrittenShorterThanItsData) {
  // A comment longer than the 16-bit array count goes as two comments with all its bytes.
  std::string text(70000, 'c');
  std::string bytes = Capture([&](CPclXLPrinter& p) { p.WriteComment(text.size(), reinterpret_cast<const uint8_t*>(text.data())); });
  EXPECT_EQ(ToHex(bytes.substr(0, 4)), "C8 C1 FF FF");
  size_t second = 4 + 65535 + 3;
  EXPECT_EQ(ToHex(bytes.substr(second, 4)), "C8 C1 71 11");
  EXPECT_EQ(bytes.size(), second + 4 + 4465 + 3);
  // Glyph data that CharDataSize cannot name is not sent at all.
  CaptureOutput out;
  CPclXLPrinter p;
  p.Attach(&out);
  std::vector<uint8_t> glyph(70000);
  EXPECT_EQ(p.WriteReadChar(65, glyph.size(), glyph.data()), 0);
  EXPECT_TRUE(out.bytes.empty());
  // An image block longer than a 32-bit length is refused, not cut.
  EXPECT_EQ(p.WriteReadImage(0, 0, 1, uint64_t{1} << 32, glyph.data()), 0);
  EXPECT_TRUE(out.bytes.empty());
}

TEST(PclXLStreamOutput, AFailedWriteIsRemembered) {
  CaptureOutput out;
  CPclXLPrinter p;
  p.Attach(&out);
  p.WriteBeginSession(0, 600, 600, 3);
  EXPECT_FALSE(p.WriteFailed());
  out.refuse = true;
  p.WriteEndSession();
  out.refuse = false;
  p.WriteEndSession();
  EXPECT_TRUE(p.WriteFailed());
  CPclXLPrinter unattached;
  unattached.WriteEndSession();
  EXPECT_TRUE(unattached.WriteFailed());
}

// An image always gets its end: an allocation that fails inside the bracket unwinds through it.
TEST(PclXLStreamBrackets, ImageEndsAlsoWhenAnAllocationFails) {
  CaptureOutput out;
  CPclXLPrinter p;
  p.Attach(&out);
  try {
    CPclXLImageBracket image(p, 0, 0, 8, 8, 8, 8);
    throw std::bad_alloc();
  } catch (const std::bad_alloc&) {
  }
  ASSERT_FALSE(out.bytes.empty());
  EXPECT_EQ(static_cast<uint8_t>(out.bytes.back()), 0xB2);
  out.Clear();
  {
    CPclXLImageBracket image(p, 0, 0, 8, 8, 8, 8);
    image.Done();
    image.Done();
  }
  EXPECT_EQ(std::count(out.bytes.begin(), out.bytes.end(), '\xB2'), 1);
}

}  // namespace
}  // namespace pclxltest
