// The data encodings (RunLength, ASCII85, TBCP, hexadecimal lines) by their exact bytes and
// through Ghostscript's own decoding filters, the escaped texts read back by Ghostscript, and
// each procedure of the base procset run under -dSAFER (results read from "==" output or from
// the rendered page).
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "ZpdlEncoders.h"
#include "ZpdlFormat.h"
#include "ZpdlProcsets.h"
#include "ZpdlTestTools.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The encoder gets a bare output pointer and no capacity, so the buffer is made at the bound for
// this input size first and then cut to the count the encoder returns. A bound that is too small
// would mean a write past the vector.
Bytes RunLength(const Bytes& in) {
  Bytes out(zpdl::RunLengthBound(in.size()));
  out.resize(zpdl::EncodeRunLength(in.data(), in.size(), out.data()));
  return out;
}

// Works as RunLength above does, but into a string. The result includes the closing ~> and has no
// line breaks until Lines80 adds them.
std::string Ascii85(const Bytes& in) {
  std::string out(zpdl::Ascii85Bound(in.size()), '\0');
  out.resize(zpdl::EncodeAscii85(in.data(), in.size(), out.data()));
  return out;
}

TEST(ZpdlEncoders, RunLengthBytes) {
  const Bytes run130(130, 7);
  // 130 equal bytes split into a run of 127 and a run of 3. A run's length byte is 257 minus its
  // count, so 257 - 127 = 0x82 and 257 - 3 = 0xFE; 0x80 ends the data.
  EXPECT_EQ(RunLength(run130), (Bytes{0x82, 7, 0xFE, 7, 0x80}));
  Bytes distinct(200);
  for (size_t i = 0; i < distinct.size(); ++i) distinct[i] = static_cast<uint8_t>(i);
  const Bytes d = RunLength(distinct);
  // 200 bytes without repeats become literal groups of 127 and 73, each behind a length byte of
  // count minus one: 0x7E at index 0 and 0x48 at index 128. With the end marker that makes 203
  // bytes.
  ASSERT_EQ(d.size(), 1u + 127 + 1 + 73 + 1);
  EXPECT_EQ(d[0], 0x7E);
  EXPECT_EQ(d[128], 0x48);
  EXPECT_EQ(d.back(), 0x80);
  // A pair arriving when the group holds 126 bytes closes a group of 128.
  Bytes pair(126);
  for (size_t i = 0; i < pair.size(); ++i) pair[i] = static_cast<uint8_t>(i);
  pair.push_back(200);
  pair.push_back(200);
  EXPECT_EQ(RunLength(pair)[0], 0x7F);
  // Empty input still yields the end marker, which the decoder needs in order to stop.
  EXPECT_EQ(RunLength({}), Bytes{0x80});
}

// RunLength over made-up data of every texture (distinct bytes, pairs, runs around the 127
// limit, mixtures) against the encoding the format's rule gives, written group by group: the
// input as maximal groups of equal bytes cut at 127, groups of three or more as runs, the
// others gathered in literal groups closed at 127 bytes or more.
TEST(ZpdlEncoders, RunLengthTakesEveryTextureAsTheRuleSays) {
  // An independent encoder to compare with. It favours plainness over speed: it finds one group at
  // a time and holds literal bytes back until a run, a full group or the end of input forces them
  // out.
  auto rule = [](const Bytes& in) {
    Bytes out, literal;
    // Writes the pending literal bytes behind their length byte. At most 126 bytes are pending
    // when a pair arrives, so a group holds 128 at most and its length byte stays at 127 or below,
    // clear of the end marker 128.
    auto close = [&] {
      if (literal.empty()) return;
      out.push_back(static_cast<uint8_t>(literal.size() - 1));
      out.insert(out.end(), literal.begin(), literal.end());
      literal.clear();
    };
    for (size_t i = 0; i < in.size();) {
      size_t group = 1;
      while (i + group < in.size() && group < 127 && in[i + group] == in[i]) ++group;
      // A pair stays literal because as a run it would also take two bytes, and it would split the
      // literal group around it. Pending literals must be closed before a run is written, or the
      // bytes would change order.
      if (group >= 3) {
        close();
        out.push_back(static_cast<uint8_t>(257 - group));
        out.push_back(in[i]);
      } else {
        literal.insert(literal.end(), in.begin() + static_cast<std::ptrdiff_t>(i),
                       in.begin() + static_cast<std::ptrdiff_t>(i + group));
        // The test follows the insertion of a whole group, so a pair is not split: 126 pending
        // bytes plus a pair close at 128, while 126 plus a single close at 127.
        if (literal.size() >= 127) close();
      }
      i += group;
    }
    // Literals left at the end of the input have no later run to close them.
    close();
    out.push_back(128);
    return out;
  };
  // The fixed seed gives the same inputs on every run, so a failure reported by texture and length
  // can be reproduced.
  std::mt19937 random(20261220);
  for (int texture = 0; texture < 6; ++texture)
    for (int sample = 0; sample < 60; ++sample) {
      Bytes in;
      // Lengths run from 0 to 699, which takes in empty input and several full groups.
      const size_t length = random() % 700;
      while (in.size() < length) {
        // Texture 1 draws from three values only, so short runs arise by chance between single
        // draws.
        const uint8_t b = static_cast<uint8_t>(random() % (texture == 1 ? 3 : 256));
        size_t n = 1;
        switch (texture) {
          case 2: n = 1 + random() % 2; break;      // singles and pairs
          case 3: n = 124 + random() % 8; break;    // runs about the limit
          case 4: n = 1 + random() % 300; break;    // runs of any length
          // Three draws in four give a single byte; the others give 2 to 5 equal ones, which mixes
          // literals with pairs and short runs.
          case 5: n = random() % 4 ? 1 : 2 + random() % 4; break;
          default: break;                           // distinct bytes, few values
        }
        in.insert(in.end(), n, b);
      }
      // The last draw may overshoot, so the input is cut back to the chosen length, which can also
      // shorten its final run.
      in.resize(length);
      EXPECT_EQ(RunLength(in), rule(in)) << "texture " << texture << ", " << length << " bytes";
    }
}

TEST(ZpdlEncoders, Ascii85AndTbcpBytes) {
  // Four zero bytes have the one-character form z. A lone zero is a partial group, which takes one
  // character more than it has bytes and may not use z, hence !!.
  EXPECT_EQ(Ascii85({0, 0, 0, 0}), "z~>");
  EXPECT_EQ(Ascii85({0}), "!!~>");
  EXPECT_EQ(Ascii85({}), "~>");
  // The first nine bytes are quoted as 0x01 followed by the byte with bit 0x40 flipped, so 0x1B
  // becomes 0x01 0x5B. 0x02 and 0x41 pass through unchanged, showing that not every low byte is
  // quoted.
  const Bytes control = {0x01, 0x03, 0x04, 0x05, 0x11, 0x13, 0x14, 0x1B, 0x1C, 0x02, 0x41};
  Bytes quoted(zpdl::TbcpBound(control.size()));
  quoted.resize(zpdl::QuoteTbcp(control.data(), control.size(), quoted.data()));
  EXPECT_EQ(quoted, (Bytes{0x01, 0x41, 0x01, 0x43, 0x01, 0x44, 0x01, 0x45, 0x01, 0x51, 0x01, 0x53, 0x01, 0x54,
                           0x01, 0x5B, 0x01, 0x5C, 0x02, 0x41}));
  const std::string text(170, 'x');
  const std::string lines = zpdl::Lines80(text.data(), text.size());
  EXPECT_EQ(lines, std::string(80, 'x') + "\n" + std::string(80, 'x') + "\n" + std::string(10, 'x') + "\n");
  // Of 161 characters, 80 fill the first line and the odd one joins the second instead of standing
  // on a line alone.
  const std::string last = zpdl::Lines80(text.data(), 161);
  EXPECT_EQ(last, std::string(80, 'x') + "\n" + std::string(81, 'x') + "\n") << "the last line takes up to 81";
}

// Encoded data read back through Ghostscript's RunLengthDecode and ASCII85Decode filters: the
// decoded bytes, one number a line, equal the input.
TEST(ZpdlEncoders, RoundTripThroughGhostscriptFilters) {
  std::mt19937 random(38);
  // The inputs cover a single byte, a short run, a run just over the 127 limit and one that needs
  // three groups (127 + 127 + 46).
  std::vector<Bytes> cases = {Bytes(1, 0), Bytes(4, 0), Bytes(130, 0xFF), Bytes(300, 0x04)};
  Bytes mixed(1000);
  // Stretches of 50 equal bytes alternate with 50 random ones, so the encoder has to switch
  // between runs and literals many times.
  for (size_t i = 0; i < mixed.size(); ++i) mixed[i] = (i / 50) % 2 ? static_cast<uint8_t>(random()) : 9;
  cases.push_back(mixed);
  Bytes noise(777);
  for (uint8_t& b : noise) b = static_cast<uint8_t>(random());
  cases.push_back(noise);
  for (size_t c = 0; c < cases.size(); ++c) {
    SCOPED_TRACE("case " + std::to_string(c));
    const Bytes& input = cases[c];
    const Bytes rl = RunLength(input);
    // ASCII85 goes on last, so the program below must take it off first: its ASCII85Decode filter
    // reads the file and RunLengthDecode reads from that. The data has to follow the loop line
    // directly, because currentfile is the program text itself.
    const std::string a85 = Ascii85(rl);
    const std::string ps = "/in currentfile /ASCII85Decode filter /RunLengthDecode filter def\n"
                           "{ in read { == } { exit } ifelse } loop\n" +
                           zpdl::Lines80(a85.data(), a85.size());
    const zpdltest::ToolResult gs = zpdltest::Ghostscript(ps);
    ASSERT_EQ(gs.code, 0) << gs.out;
    std::string expected;
    for (uint8_t b : input) expected += std::to_string(b) + "\n";
    EXPECT_EQ(gs.out, expected);
  }
}

// Outside texts inside PostScript strings come back unchanged and never end the string or
// start code; in comments they stay on their line.
TEST(ZpdlFormat, HostileTextsStayInsideTheirStringAndLine) {
  // The last title is built with an explicit length of 8, because a plain literal would end at its
  // zero byte.
  const std::vector<std::string> titles = {
      "Report (final)", "a\\b", ") show quit (", "%%EOF", "two\nlines\r", "\xE9t\xE9 \xFF", std::string(5000, 'T'),
      std::string("nul\0byte", 8)};
  for (const std::string& title : titles) {
    SCOPED_TRACE(zpdl::CommentText(title, 40));
    // Prints the length on a line of its own, then the raw string. For ") show quit (" the
    // expected output is 13 and then the same 13 characters; an unescaped parenthesis would end
    // the string early and run the rest as code.
    const std::string ps = "(" + zpdl::StringText(title) + ") dup length == print\n";
    const zpdltest::ToolResult gs = zpdltest::Ghostscript(ps);
    ASSERT_EQ(gs.code, 0) << gs.out;
    EXPECT_EQ(gs.out, std::to_string(title.size()) + "\n" + title);
    const std::string comment = zpdl::CommentText(title);
    EXPECT_EQ(comment.find_first_of("\r\n"), std::string::npos);
    EXPECT_LE(comment.size(), 200u);
    for (unsigned char ch : comment) EXPECT_TRUE(ch >= 0x20 && ch < 0x7F);
  }
}

TEST(ZpdlFormat, NumbersDoNotDependOnTheLocale) {
  // The digit count is exact: trailing zeros are kept, and the sign does not count towards it.
  EXPECT_EQ(zpdl::Fixed(0.12, 5), "0.12000");
  EXPECT_EQ(zpdl::Fixed(-0.12, 5), "-0.12000");
  EXPECT_EQ(zpdl::Fixed(10.05f, 2), "10.05");
  EXPECT_EQ(zpdl::Fixed(1.0, 4), "1.0000");
}

// --- The base procset ------------------------------------------------------------------------

std::string WithProcset(const std::string& body) { return zpdltest::ProcsetText() + "ZOZAVOZU begin\n" + body; }

// The program runs with the procset's dictionary already open, and the output must match
// everything Ghostscript prints, so a stray message fails the case as well.
struct ProcCase {
  const char* name;
  const char* program;
  const char* output;
};

TEST(ZpdlProcset, ProceduresGiveTheirResults) {
  // Many programs end with "count ==" to show what is left on the operand stack. In the BF EF
  // guard case the 7 survives while 1 2 mark 3 are dropped, giving 1 and then 7; the dictionary
  // stack is back at 4, the three standard ones plus the procset's.
  const ProcCase cases[] = {
      {"NM names", "(A) -5 NM == (B) 65 NM ==", "/AA5\n/B65\n"},
      {"EA", "5 array dup 3 EA ==", "[/G0 /G1 /G2 /G3 null]\n"},
      {"DEC", "4 dict begin [1 1] true DEC Decode == [1] false DEC Decode == end", "[1 0 1 0]\n[0 1]\n"},
      {"IMX and JMX", "4 dict begin 4 2 IMX ImageMatrix == pop pop 4 2 JMX ImageMatrix == end pop pop",
       "[4 0 0 -2 0 2]\n[4 0 0 2 0 0]\n"},
      {"BF EF guard", "7 BF{ 1 2 mark 3 4 dict begin /x undefinedname }EF count == == countdictstack ==",
       "1\n7\n4\n"},
      {"BF EF keeps a good body's effect", "BF{ /zz 5 def }EF zz ==", "5\n"},
      {"SHOWPAGE alone", "SHOWPAGE count ==", "0\n"},
      {"SETTRANSFER kept around SHOWPAGE",
       "{1 exch sub} SETTRANSFER SHOWPAGE currenttransfer /qvnewtransfer load eq == currentdict /qvoldtransfer known ==",
       "true\ntrue\n"},
      {"reencode with LATENC",
       "LATENC /LatHelv /Helvetica reencode /LatHelv findfont /Encoding get dup 233 get == dup 176 get == dup 128 get "
       "== dup 0 get == 173 get ==",
       "/eacute\n/degree\n/Euro\n/grave\n/hyphen\n"},
      {"IsChar and MapCh", "/Helvetica findfont /A IsChar == /Helvetica findfont /nosuchglyph IsChar ==",
       "true\nfalse\n"},
      {"PTG PTH restore the matrix",
       "matrix currentmatrix PTG 3 3 scale PTH matrix currentmatrix 0 get exch 0 get eq == count ==", "true\n0\n"},
      {"Ver2015? and GS42", "Ver2015? == [3 4] GS42 count ==", "true\n0\n"},
      {"AR42", "AR42 dup length == 255 get ==", "256\n/.notdef\n"},
      {"halftones", "{dup mul exch dup mul add 1 exch sub} 60 45 false SH1 "
                    "4 { {dup mul exch dup mul add 1 exch sub} 60 45 false } repeat SH5 count ==",
       "0\n"},
      {"hatch cells", "0 0 HH 3 5 VH 2 7 FH 7 2 BH 1 1 CH 6 6 DH count ==", "0\n"},
      {"patterns", "/PatProc { 0 4 HH } def 8 8 1 MP type == 8 8 1 2 2 true CP ImagePattern type == count ==",
       "dicttype\ndicttype\n0\n"},
      {"Type 1 font builders",
       "[0.001 0 0 0.001 0 0] /T1Test FD1 /T1Test BC1 4 65 AC1 abcd 0 66 AC1 "
       "Encoding 65 get == CharStrings /A65 get == EC1 count ==",
       "/A65\n(abcd)\n0\n"},
      {"Type 3 font builders",
       "/T3Test FD3 /T3Test BC3 [10 0 0 8 8 8 8 0 0 <FF00FF00FF00FF00>] 65 AC3 Encoding 65 get == CD /B65 known "
       "== EC3 [12 0 0 12 0 0] /T3Test SF3 10 10 moveto (A) show count ==",
       "/B65\ntrue\n0\n"},
      {"Type 42 builders",
       "0 0 100 100 AR42 /T42Test FD42 [(xxxxxxxxxxxxxxxx)] def 4 8 GD42 sfnts 0 get == FontType == "
       "CharStrings /.notdef get == FontBBox == end count ==",
       "(xxxxlocxglyxxxxx)\n42\n0\n[0 0 100 100]\n0\n"},
      {"NFD42", "/Copied /Helvetica NFD42 /Copied findfont /Encoding get 65 get ==", "/.notdef\n"},
  };
  // Each case gets a Ghostscript run of its own, so fonts, definitions and stack contents do not
  // carry over to the next.
  for (const ProcCase& c : cases) {
    SCOPED_TRACE(c.name);
    const zpdltest::ToolResult gs = zpdltest::Ghostscript(WithProcset(std::string(c.program) + "\n"));
    EXPECT_EQ(gs.code, 0) << gs.out;
    EXPECT_EQ(gs.out, c.output);
  }
}

// The drawing procedures on a 200 by 200 point page at 72 dpi: each shape's inside is black,
// its outside white.
TEST(ZpdlProcset, DrawingProceduresPaintTheirShapes) {
  const Bytes image = {0x00, 0xFF, 0xFF, 0x00};  // 2 by 2 grey checks
  const Bytes rl = RunLength(image);
  const std::string a85 = Ascii85(rl);
  // Order matters here. "0 sg" brings black back after the white rectangle, or the later shapes
  // would not show. The H after the clipped fill must restore the clip, or the image at (150..170,
  // 100..120) would fall outside it.
  const std::string body =
      "<</PageSize [200 200]>> SP\n"
      "100 100 10 20 B fill\n"                 // (10..110, 20..120)
      "newpath 20 10 190 190 BR fill\n"        // (170..190, 190..200)
      "newpath 120 10 140 30 RP fill\n"        // (120..140, 10..30)
      "150 150 0 0 RNSF\n"                     // drawn over by the white rectangle below
      "1 sg 0 0 5 5 RNSF 0 sg\n"
      "newpath 20 20 160 40 elps fill\n"       // circle about (160, 40)
      "G 10 10 120 160 B clip newpath 0 0 200 200 rf H\n"
      "G 150 100 translate 20 20 scale true [1 0] 8 2 2 iDP\n" +
      zpdl::Lines80(a85.data(), a85.size()) + "H\nSHOWPAGE\n";
  const std::string pgm = zpdltest::SaveTemp("procset-shapes.pgm", "");
  // At 72 dpi one point is one pixel, so the coordinates in the program can be used directly as
  // sample positions.
  const zpdltest::ToolResult gs = zpdltest::Ghostscript(WithProcset(body), "pgmraw", pgm, "-r72");
  ASSERT_EQ(gs.code, 0) << gs.out;
  zpdltest::Gray page;
  ASSERT_TRUE(zpdltest::ReadPgm(pgm, &page));
  ASSERT_EQ(page.width, 200);
  auto at = [&](int x, int y) { return page.At(x, 199 - y); };  // PostScript y runs upwards
  EXPECT_EQ(at(60, 70), 0) << "B";
  EXPECT_EQ(at(2, 2), 255) << "the white RNSF over the black one";
  EXPECT_EQ(at(175, 195), 0) << "BR";
  EXPECT_EQ(at(130, 20), 0) << "RP";
  EXPECT_EQ(at(160, 40), 0) << "elps: the ellipse about (x, y)";
  // The circle has radius 10, and (168, 48) lies 8 across and 8 up from its centre, about 11.3
  // away, yet inside the enclosing square. A filled square would fail here.
  EXPECT_EQ(at(168, 48), 255) << "outside the circle in its square corner";
  EXPECT_EQ(at(125, 165), 0) << "the clipped fill inside CB's box";
  EXPECT_EQ(at(145, 165), 255) << "outside it the page stays white";
  // The image: decode [1 0] inverts, so the samples 00 FF / FF 00 (rows top-down) paint
  // white, black / black, white.
  EXPECT_EQ(at(155, 115), 255);
  // Each image cell is 10 points wide. The black cells prove that the image was painted, as bare
  // paper would also read 255 at the white one.
  EXPECT_EQ(at(165, 115), 0);
  EXPECT_EQ(at(155, 105), 0);
}

TEST(ZpdlProcset, ThePatchMendsOnlyTheExpectedForm) {
  const zpdl::Procset* patch = zpdl::FindProcset(104);
  ASSERT_NE(patch, nullptr);
  // The size is passed explicitly, so the text does not depend on a terminating zero.
  const std::string text(reinterpret_cast<const char*>(patch->bytes), patch->size);
  // The array is made in global memory because globaldict may not hold local objects; the saved
  // mode is put back at the end. "systemdict /filter get" stores the operator itself, where a bare
  // name would run it while the array is being built.
  const std::string setup =
      "currentglobal true setglobal globaldict /ct_AddStdCIDMap [(abcdef) 0 () /SubFileDecode systemdict /filter get "
      "1 2] put setglobal\n";
  zpdltest::ToolResult gs = zpdltest::Ghostscript(setup + text + "globaldict /ct_AddStdCIDMap get 1 get ==\n");
  EXPECT_EQ(gs.code, 0) << gs.out;
  // Element 1 starts as 0 and ends as 6, the length of (abcdef).
  EXPECT_EQ(gs.out, "6\n");
  gs = zpdltest::Ghostscript(text + "(no array) ==\n");
  EXPECT_EQ(gs.out, "(no array)\n") << "without the array the patch does nothing";
}

}  // namespace
