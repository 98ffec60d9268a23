// The ZPDL token writer and graphics-state cache: blank separation and line ends, relative
// path forms after a known point, clips, the eexec section (decrypted back here) and the
// hexadecimal runs; the output lines run through Ghostscript with the base procset.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZpdlPrinter.h"
#include "ZpdlTestTools.h"

namespace {

class Capture : public COutputStream {
 public:
  bool Write(const void* data, size_t length) override {
    ++writes;
    if (refuse) return false;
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
  bool refuse = false;
  int writes = 0;
};

class ZpdlPrinterTest : public ::testing::Test {
 protected:
  void SetUp() override { printer.Attach(&out); }
  Capture out;
  CZpdlPrinter printer;
};

TEST_F(ZpdlPrinterTest, TokensAreSeparatedAndLinesEndOnlyAfterATokenThatNeedsIt) {
  printer.PutInt(-3);
  printer.PutName("/x");
  printer.PutOperator(CZpdlPrinter::kMoveTo);
  printer.Flush();
  EXPECT_EQ(out.Take(), "-3 /x M\n");
  printer.PutText("[");
  printer.Flush();
  EXPECT_EQ(out.Take(), "[") << "no newline after a delimiter";
  printer.Flush();
  EXPECT_EQ(out.Take(), "") << "an empty line writes nothing";

  // An array that passes 480 characters goes on on the next line without a blank.
  std::vector<int32_t> values(200, 123456);
  printer.PutIntArray(static_cast<int>(values.size()), values.data());
  const std::string text = out.Take();
  EXPECT_EQ(text.front(), '[');
  EXPECT_EQ(text.back(), ']') << "ends with a flush, no newline after ]";
  size_t lineStart = 0;
  for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', lineStart)) {
    EXPECT_LE(at - lineStart, 490u);
    EXPECT_NE(text[at + 1], ' ') << "a continued line starts without a blank";
    lineStart = at + 1;
  }
  EXPECT_GT(lineStart, 0u) << "the array took more than one line";
}

TEST_F(ZpdlPrinterTest, PathOperatorsUseTheRelativeFormOnceThePointIsKnown) {
  printer.MoveTo(10, 20);
  printer.MoveTo(10, 20);
  printer.LineTo(15, 30);
  printer.CurveTo(16, 31, 17, 32, 20, 40);
  printer.ClosePath();
  printer.LineTo(1, 2);
  printer.ResetState();
  printer.MoveTo(1, 2);
  EXPECT_EQ(out.Take(), "10 20 M\n5 10 r-\n1 1 2 2 5 10 r~\nC\n1 2 -\n1 2 M\n");
}

TEST_F(ZpdlPrinterTest, ClipsAndTheirComparisons) {
  printer.ResetClip();
  EXPECT_EQ(out.Take(), "") << "no clip in force: nothing to remove";
  const RECT r{100, 300, 200, 100};  // left, top, right, bottom as the page's y runs upwards
  printer.SetRectClip(r);
  EXPECT_EQ(out.Take(), "99 100 102 198 rcl\n");
  EXPECT_EQ(printer.IsSameRectClip(r), 2);
  EXPECT_EQ(printer.IsSameRectClip(RECT{100, 301, 200, 100}), 1);
  printer.ResetClip();
  EXPECT_EQ(out.Take(), "H\nG\n");
  EXPECT_EQ(printer.ClipState(), CZpdlPrinter::kClipNone);

  std::vector<RECT> rects(CZpdlPrinter::kRectListPathLimit - 1, r);
  printer.SetRectListClip(7, static_cast<int>(rects.size()), rects.data());
  std::string text = out.Take();
  EXPECT_EQ(text.substr(text.size() - 5), "]rcl\n") << "no blank after a delimiter";
  EXPECT_EQ(printer.IsSameRegionClip(7), 2);
  EXPECT_EQ(printer.IsSameRegionClip(-1), 1);
  rects.push_back(r);
  printer.SetRectListClip(8, static_cast<int>(rects.size()), rects.data());
  text = out.Take();
  EXPECT_EQ(text.find("rcl"), std::string::npos);
  EXPECT_EQ(text.substr(0, 2), "N\n");
  EXPECT_EQ(text.substr(text.size() - 9), "eoclip N\n");
}

// The eexec section decrypted with the Type 1 key schedule gives back the plain lines.
TEST_F(ZpdlPrinterTest, EexecSectionDecryptsToThePlainLines) {
  printer.BeginEexec();
  printer.PutName("/Private");
  printer.PutInt(8);
  printer.PutName("dict");
  printer.Flush();
  printer.EndEexec();
  const std::string text = out.Take();
  ASSERT_EQ(text.rfind("cf eexec\n", 0), 0u);
  const size_t hexEnd = text.find("00000000");
  std::string hex;
  for (size_t i = 9; i < hexEnd; ++i)
    if (text[i] != '\n') hex += text[i];
  std::string plain;
  uint32_t r = 55665;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    const uint8_t c = static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16));
    plain += static_cast<char>(c ^ (r >> 8));
    r = ((c + r) * 52845 + 22719) & 0xFFFF;
  }
  EXPECT_EQ(plain, std::string("\x47\x24\xB5\xCA/Private 8 dict\n[cf closefile\n"));
  EXPECT_EQ(text.substr(text.size() - 2), "q\n");
  size_t zeros = 0;
  for (size_t at = text.find(std::string(64, '0') + "\n"); at != std::string::npos;
       at = text.find(std::string(64, '0') + "\n", at + 65))
    ++zeros;
  EXPECT_EQ(zeros, 8u);
  // Lines of 78 hexadecimal digits.
  EXPECT_EQ(text.find('\n', 9) - 9, 8u) << "the four lead bytes make the first line";
}

// The encrypted lines of an eexec section go out gathered in a few large writes, still in
// their order with what is written before, inside and after the section, each line still a
// line of its own; a write the stream refuses is kept.
TEST_F(ZpdlPrinterTest, EexecLinesGoOutInFewWritesInTheirOrder) {
  printer.PutName("before");
  printer.Flush();
  printer.BeginEexec();
  std::string lines;
  for (int i = 0; i < 300; ++i) {
    printer.PutName("/g" + std::to_string(i));
    printer.PutInt(i);
    printer.PutName("def");
    printer.Flush();
    lines += "/g" + std::to_string(i) + " " + std::to_string(i) + " def\n";
  }
  printer.EndEexec();
  printer.PutName("after");
  printer.Flush();
  EXPECT_LT(out.writes, 40) << "a write for each line";
  const std::string text = out.Take();
  ASSERT_EQ(text.rfind("before\ncf eexec\n", 0), 0u);
  EXPECT_EQ(text.substr(text.size() - 8), "q\nafter\n");
  const size_t hexStart = text.find("eexec\n") + 6, hexEnd = text.find(std::string(64, '0'));
  size_t hexLines = 0;
  for (size_t i = hexStart; i < hexEnd; ++i) hexLines += text[i] == '\n';
  EXPECT_EQ(hexLines, 302u) << "the lead bytes, a line for each line, closefile";
  EXPECT_EQ(zpdltest::DecryptEexec(text), lines + "[cf closefile\n");

  // A stream that loses bytes refuses every later write too: the refusal meets the gathered
  // lines when the section ends at the latest.
  printer.BeginEexec();
  printer.PutName("lost");
  printer.Flush();
  out.refuse = true;
  EXPECT_FALSE(printer.WriteFailed());
  printer.EndEexec();
  EXPECT_TRUE(printer.WriteFailed());
}

// A line filled to its last character still takes its line end (a glyph run's piece of 255
// codes is a name of 512 characters): the line end has room of its own.
TEST_F(ZpdlPrinterTest, ALineFilledToItsLastCharacterTakesItsLineEnd) {
  printer.PutName(std::string(512, 'x'));
  printer.Flush();
  EXPECT_EQ(out.Take(), std::string(512, 'x') + "\n");
  printer.PutName(std::string(505, 'a'));
  printer.PutName("bbbbbb");
  printer.Flush();
  EXPECT_EQ(out.Take(), std::string(505, 'a') + " bbbbbb\n");
  EXPECT_EQ(printer.PendingLength(), 0u);
}

TEST_F(ZpdlPrinterTest, HexRunsContinueAnOpenLine) {
  std::vector<uint8_t> data(39, 0xAB);
  EXPECT_EQ(printer.WriteHexRun(data.size(), data.data(), true, 0), 39);
  std::string expected;
  for (int i = 0; i < 39; ++i) expected += "AB";
  EXPECT_EQ(out.Take(), expected) << "a full line without its newline";
  const uint8_t more[2] = {0x01, 0x02};
  EXPECT_EQ(printer.WriteHexRun(2, more, false, 39), 0);
  EXPECT_EQ(out.Take(), "\n0102\n") << "the full line is ended first";
  EXPECT_EQ(printer.WriteHexRun(0, more, false, 5), 5) << "no bytes keep the column";
  EXPECT_EQ(printer.WriteHexRun(2, more, true, 5), 7);
  EXPECT_EQ(out.Take(), "0102");
}

TEST_F(ZpdlPrinterTest, AFailedWriteIsKept) {
  out.refuse = true;
  printer.MoveTo(1, 1);
  out.refuse = false;
  printer.MoveTo(2, 2);
  EXPECT_TRUE(printer.WriteFailed());
}

TEST_F(ZpdlPrinterTest, TheFontMatrixCacheSaysWhenTheFontMustBeSelectedAgain) {
  const float m[6] = {12, 0, 0, -12, 0, 0};
  EXPECT_TRUE(printer.SetFontMatrix(m));
  EXPECT_FALSE(printer.SetFontMatrix(m));
  printer.ShowPage();
  EXPECT_EQ(out.Take(), "SHOWPAGE\n");
  EXPECT_TRUE(printer.SetFontMatrix(m)) << "a new page forgets the font matrix";
}

// The writer's lines draw what they say: a box through moveto/rlineto and a fill, read back
// from the page by Ghostscript.
TEST_F(ZpdlPrinterTest, WrittenPathsRenderInGhostscript) {
  printer.MoveTo(10, 10);
  printer.LineTo(60, 10);
  printer.LineTo(60, 40);
  printer.LineTo(10, 40);
  printer.ClosePath();
  printer.Fill();
  const std::string ps = zpdltest::ProcsetText() + "ZOZAVOZU begin\n<</PageSize [72 72]>> SP\n" + out.Take() +
                         "SHOWPAGE\n";
  const std::string pgm = zpdltest::SaveTemp("writer-box.pgm", "");
  const zpdltest::ToolResult gs = zpdltest::Ghostscript(ps, "pgmraw", pgm, "-r72");
  ASSERT_EQ(gs.code, 0) << gs.out;
  zpdltest::Gray page;
  ASSERT_TRUE(zpdltest::ReadPgm(pgm, &page));
  ASSERT_EQ(page.width, 72);
  EXPECT_EQ(page.At(35, 72 - 25), 0) << "inside the box";
  EXPECT_EQ(page.At(5, 5), 255) << "outside it";
  EXPECT_EQ(page.At(65, 72 - 25), 255);
}

}  // namespace
