// The reader itself: hand-made streams, good and bad, that it accepts or refuses with the right
// message, and its block decoders against the render filter's encoders.
#include <gtest/gtest.h>

#include <cstdlib>

#include "CaptureOutput.h"
#include "PclXLReader.h"
#include "RasterCodecs.h"

namespace pclxltest {
namespace {

// Pieces of hand-made streams (hex, as the format defines them).
const std::string kSession = "C0 00 F8 86 D1 58 02 58 02 F8 89 41 ";       // BeginSession inch, 600 x 600
// An attribute is written value first: a type byte (C0 a ubyte, C1 a uint16, C5 a 32-bit real, C8
// an array, D1 and D3 xy pairs, E3 a box), its numbers low byte first, then F8 and the attribute's
// id. The operator byte closes the list, so 58 02 above reads as 600 and 48 ends this piece.
const std::string kOpen = "C0 00 F8 88 C0 01 F8 82 48 ";                   // OpenDataSource 0, 1
const std::string kPage = "C0 00 F8 28 C0 00 F8 25 C0 00 F8 34 43 ";       // BeginPage portrait, letter, simplex
const std::string kEndAll = "44 49 42";                                      // EndPage CloseDataSource EndSession
const std::string kGrayBrush = "C0 00 F8 09 63 ";
// Ends without an operator byte on purpose: whatever piece follows supplies further attributes and
// the operator, so the same two-character name serves the header, character, selection and removal
// operators.
const std::string kFontName = "C8 C1 02 00 \"1A\" F8 A8 ";
// The declared length 0E 00 and the count after FB must agree: 14 bytes are the 8 of the
// descriptor and the 6 of the null segment (FF FF and a four-byte zero length). The failing case
// further down changes only the declared length, to 15.
const std::string kFontHeader = kFontName + "C0 00 F8 A9 4F C1 0E 00 F8 A7 50 FB 0E "
                                "00 00 02 75 01 00 00 01 FF FF 00 00 00 00 51 ";  // 8-byte descriptor, null segment
// Code 65 with four bytes of data. The text cases depend on this being the one character
// downloaded: 41 is accepted and 42 is reported as character 66.
const std::string kChar = kFontName + "52 C1 41 00 F8 A2 C1 04 00 F8 A3 53 FB 04 01 00 00 02 54 ";
// The bytes 00 00 40 41 are the real number 12.0, the character size.
const std::string kSetFont = kFontName + "C5 00 00 40 41 F8 A6 C1 75 02 F8 AA 6F ";

// With an empty page this gives exactly six operators, a count the whole-job test relies on.
std::string Body(const std::string& page) { return kSession + kOpen + kPage + page + kEndAll; }

// The error text is searched for within the reader's answer, not compared whole, because the
// answer may also name the operator's number, offset and name.
struct StreamCase {
  const char* name;
  std::string hex;
  const char* error;  // "" when the reader must accept the stream
};

// A bad stream should carry a single fault, since the reader answers with the first one it meets;
// a second fault placed earlier would hide the one the case is named for.
TEST(PclXLReader, HandMadeStreams) {
  const std::vector<StreamCase> cases = {
      // Good streams.
      {"empty page", Body(""), ""},
      {"comment outside the session", "C8 C1 01 00 \"x\" F8 81 47 " + Body(""), ""},
      {"white space between operators", kSession + "0D 0A " + kOpen + kPage + "20 " + kEndAll, ""},
      {"filled rectangle", Body(kGrayBrush + "E3 00 00 00 00 64 00 64 00 F8 42 A0 "), ""},
      {"relative line list", Body("D3 64 00 64 00 F8 4C 6B C1 02 00 F8 4D C0 01 F8 50 9D FB 04 0A F6 7F 00 86 "), ""},
      {"absolute line list", Body("D3 64 00 64 00 F8 4C 6B C1 01 00 F8 4D C0 03 F8 50 9B FB 04 65 00 65 00 "), ""},
      {"image of two blocks",
       Body("C0 00 F8 62 C0 00 F8 64 C1 08 00 F8 6C C1 02 00 F8 6B D1 08 00 02 00 F8 67 B0 "
            "C0 00 F8 65 C1 00 00 F8 6D C1 01 00 F8 63 B1 FB 04 FF 00 00 00 "
            "C0 00 F8 65 C1 01 00 F8 6D C1 01 00 F8 63 B1 FB 04 00 00 00 00 B2 "),
       ""},
      {"pattern defined, then selected",
       kSession + kOpen + "C0 00 F8 62 C0 00 F8 64 C1 08 00 F8 6C C1 01 00 F8 6B D1 08 00 08 00 F8 67 C3 05 00 F8 69 "
                          "C0 02 F8 68 B3 C0 00 F8 65 C1 00 00 F8 6D C1 01 00 F8 63 B4 FB 04 AA 00 00 00 B5 " +
           kPage + "C3 05 00 F8 08 D3 00 00 00 00 F8 0C D1 08 00 08 00 F8 0D 63 " + kEndAll,
       ""},
      {"font, character and text", kSession + kOpen + kFontHeader + kChar + kPage + kSetFont + "C8 C1 01 00 41 F8 AB A8 " + kEndAll,
       ""},
      {"text in a printer font",
       Body("C8 C1 10 00 \"Courier       Bd\" F8 A8 C5 00 00 40 41 F8 A6 C1 75 02 F8 AA 6F C8 C1 01 00 41 F8 AB A8 "), ""},
      // Tokens.
      {"unknown attribute", "C0 00 F8 FE 41", "unknown attribute 254"},
      {"value without an attribute id", "C0 00 41", "a value without an attribute id"},
      {"two values in a row", "C0 00 C0 00 F8 86", "a value follows a value"},
      {"attribute id without a value", "F8 86 41", "attribute id 134 without a value"},
      {"embedded data without an operator", "FB 00", "embedded data without an operator"},
      {"value cut short", "C1 00", "stream ends inside a value"},
      {"array cut short", "C8 C1 05 00 41", "stream ends inside an array"},
      {"array count of a wrong type", "C8 C3 01 00 41 F8 81 47", "array length of type 0xC3"},
      {"data longer than the stream", "BF FB 05 41 42", "embedded data longer than the stream"},
      {"byte of no meaning", "30", "byte 0x30 is no data type"},
      {"operator left open", "C0 00 F8 86", "stream ends inside an operator"},
      // Attributes.
      {"required attribute missing", "D1 58 02 58 02 F8 89 41", "BeginSession: missing attribute Measure"},
      {"attribute of a wrong type", "C1 00 00 F8 86 D1 58 02 58 02 F8 89 41", "attribute Measure has type uint16"},
      {"attribute of another operator", "C0 00 F8 86 D1 58 02 58 02 F8 89 C1 01 00 F8 4B 41",
       "attribute PenWidth does not belong to the operator"},
      {"attribute twice", "C0 00 F8 86 C0 00 F8 86 D1 58 02 58 02 F8 89 41", "attribute Measure given twice"},
      {"embedded data on an operator that takes none", kSession + "85 FB 00", "embedded data after an operator that takes none"},
      {"two brush sources", Body("C0 00 F8 09 C0 00 F8 04 63 "), "more than one of NullBrush or GrayLevel"},
      {"media size twice over", kSession + kOpen + "C0 00 F8 28 C0 00 F8 25 D1 00 01 00 01 F8 2F C0 00 F8 30 C0 00 F8 34 43",
       "more than one of MediaSize or CustomMediaSize"},
      {"simplex and duplex", kSession + kOpen + "C0 00 F8 28 C0 00 F8 25 C0 00 F8 34 C0 00 F8 35 43",
       "neither or both of SimplexPageMode and DuplexPageMode"},
      {"RGB colour of two values", Body("C8 C1 02 00 FF 00 F8 0B 63 "), "RGBColor without three values"},
      // Brackets.
      {"session never ends", kSession, "stream ends inside a session"},
      {"session in a session", kSession + kSession, "session inside a session"},
      {"page without a data source", kSession + kPage, "BeginPage: no data source open"},
      {"session ends with the data source open", kSession + kOpen + "42", "session ends with its data source open"},
      {"data source closed inside a page", kSession + kOpen + kPage + "49", "data source closed inside a page"},
      {"page inside a page", kSession + kOpen + kPage + kPage, "page inside a page"},
      {"EndPage without a page", kSession + kOpen + "44", "EndPage: no page open"},
      {"path outside a page", kSession + kOpen + "85", "NewPath: outside a page"},
      {"line without a current point", Body("85 D3 05 00 05 00 F8 45 9B "), "LinePath: no current point"},
      {"point data of the wrong length", Body("D3 64 00 64 00 F8 4C 6B C1 02 00 F8 4D C0 01 F8 50 9D FB 03 0A F6 7F "),
       "point data do not match NumberOfPoints"},
      {"point list with an end point",
       Body("D3 64 00 64 00 F8 4C 6B D3 05 00 05 00 F8 45 C1 01 00 F8 4D C0 01 F8 50 9D FB 02 01 01 "),
       "point list without its count, type or data"},
      {"image block missing its data",
       Body("C0 00 F8 62 C0 00 F8 64 C1 08 00 F8 6C C1 02 00 F8 6B D1 08 00 02 00 F8 67 B0 "
            "C0 00 F8 65 C1 00 00 F8 6D C1 01 00 F8 63 B1 B2 "),
       "ReadImage: missing embedded data"},
      {"image block not at the next line",
       Body("C0 00 F8 62 C0 00 F8 64 C1 08 00 F8 6C C1 02 00 F8 6B D1 08 00 02 00 F8 67 B0 "
            "C0 00 F8 65 C1 01 00 F8 6D C1 01 00 F8 63 B1 FB 04 00 00 00 00 B2 "),
       "block does not start at the next line"},
      {"image blocks past the source height",
       Body("C0 00 F8 62 C0 00 F8 64 C1 08 00 F8 6C C1 01 00 F8 6B D1 08 00 02 00 F8 67 B0 "
            "C0 00 F8 65 C1 00 00 F8 6D C1 02 00 F8 63 B1 FB 08 00 00 00 00 00 00 00 00 B2 "),
       "blocks pass the source height"},
      {"drawing inside an image",
       Body("C0 00 F8 62 C0 00 F8 64 C1 08 00 F8 6C C1 01 00 F8 6B D1 08 00 02 00 F8 67 B0 85 B2 "),
       "NewPath: operator inside an image"},
      {"image never ended", Body("C0 00 F8 62 C0 00 F8 64 C1 08 00 F8 6C C1 01 00 F8 6B D1 08 00 02 00 F8 67 B0 "),
       "EndPage: operator inside an image"},
      {"pattern never defined", Body("C3 05 00 F8 08 D3 00 00 00 00 F8 0C D1 08 00 08 00 F8 0D 63 "),
       "pattern 5 was never defined"},
      {"font header length differs", kSession + kOpen + kFontName + "C0 00 F8 A9 4F C1 0F 00 F8 A7 50 FB 0E "
                                     "00 00 02 75 01 00 00 01 FF FF 00 00 00 00 51 ",
       "FontHeaderLength differs from the data's length"},
      {"font header never ended", kSession + kOpen + kFontName + "C0 00 F8 A9 4F " + kPage, "operator inside a font header"},
      {"font downloaded twice", kSession + kOpen + kFontHeader + kFontHeader, "font 1A downloaded twice"},
      {"characters before the header", kSession + kOpen + kChar, "characters for font 1A before its header"},
      {"character downloaded twice", kSession + kOpen + kFontHeader + kChar + kChar, "character 65 downloaded twice"},
      {"character data size differs", kSession + kOpen + kFontHeader + kFontName +
                                          "52 C1 41 00 F8 A2 C1 05 00 F8 A3 53 FB 04 01 00 00 02 54 ",
       "CharDataSize differs from the data's length"},
      {"text without a font", Body("C8 C1 01 00 41 F8 AB A8 "), "text without a font on the page"},
      {"text of a character never downloaded",
       kSession + kOpen + kFontHeader + kChar + kPage + kSetFont + "C8 C1 02 00 41 42 F8 AB A8 " + kEndAll,
       "character 66 of font 1A never downloaded"},
      {"spacing of another length",
       kSession + kOpen + kFontHeader + kChar + kPage + kSetFont + "C8 C1 01 00 41 F8 AB C8 C1 02 00 01 02 F8 AF A8 " + kEndAll,
       "spacing count differs from the text's"},
      {"font removed but never downloaded", kSession + kOpen + kFontName + "55", "font 1A removed but never downloaded"},
      // A printer font by another name than the resident fonts' (the unpadded family name, a
      // PostScript name): the printer substitutes a font of its own.
      {"printer font by its family name alone",
       Body("C8 C1 07 00 \"Courier\" F8 A8 C5 00 00 40 41 F8 A6 C1 75 02 F8 AA 6F "),
       "font \"Courier\" is neither downloaded nor a resident font"},
      {"printer font by its PostScript name",
       Body("C8 C1 0C 00 \"Courier-Bold\" F8 A8 C5 00 00 40 41 F8 A6 C1 75 02 F8 AA 6F "),
       "font \"Courier-Bold\" is neither downloaded nor a resident font"},
  };
  // Operators are collected afresh for each case, so nothing left by a stream that failed half way
  // reaches the next check.
  for (const StreamCase& c : cases) {
    std::vector<pxlread::Operator> ops;
    std::string error = pxlread::Tokenize(Hex(c.hex), &ops);
    // The brackets are checked only for a stream that tokenised, so a token fault is reported as
    // itself and not as the unfinished session it would also leave behind.
    if (error.empty()) error = pxlread::CheckStream(ops);
    // The empty string needs a branch of its own: find("") succeeds in every string, so the
    // substring check below would accept any answer for a good stream.
    if (*c.error == 0)
      EXPECT_EQ(error, "") << c.name;
    else
      EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": got \"" << error << "\"";
  }
}

// The good jobs pin down how the bytes are divided between envelope and operators; the bad ones
// each break one boundary and expect the message to say which part failed.
TEST(PclXLReader, WholeJobsWithTheirEnvelope) {
  const std::string stream = Hex(Body(""));
  const std::string uel = "\x1b%-12345X";
  // Text that is not a PJL line stands both before the first PJL line and after the last, directly
  // against the stream header, so the reader has to find the header without a line break in front
  // of it.
  const std::string before = "!R!SEM6;EXIT;" + uel + "@PJL JOB NAME=\"Report\"\r\n@PJL ENTER LANGUAGE=PCLXL \r\n!R!STAK1;SIR0;EXIT;";
  // The leading ) announces little-endian numbers; the case with ( in its place must be refused.
  const std::string header = ") HP-PCL XL;2;0;Comment test\r\n";
  const std::string after = uel + "@PJL EOJ NAME=\"Report\"\r\n" + uel;
  pxlread::Job job;
  EXPECT_EQ(pxlread::ReadJob(before + header + stream + after, &job), "");
  // BeginSession, OpenDataSource, BeginPage, EndPage, CloseDataSource and EndSession.
  EXPECT_EQ(job.ops.size(), 6u);
  EXPECT_EQ(job.after, after);
  // Two jobs in one file (a driver's copies): both streams' operators, in order.
  const std::string between = uel + "@PJL EOJ NAME=\"Report\"\r\n" + uel + "@PJL JOB NAME=\"Report\"\r\n"
                              "@PJL ENTER LANGUAGE=PCLXL \r\n";
  // The same Job object is used again, so the count below also shows that a read starts afresh:
  // operators kept from the first call would make 18, not 12.
  EXPECT_EQ(pxlread::ReadJob(before + header + stream + between + header + stream + after, &job), "");
  EXPECT_EQ(job.ops.size(), 12u);
  // Only what follows the last stream counts as the trailer; the envelope between the two streams
  // is not kept here.
  EXPECT_EQ(job.after, after);

  // Two of these cut the last byte off a stream. That byte is EndSession, so the session stays
  // open, and only the fault in the second stream carries a stream number.
  struct {
    const char* name;
    std::string bytes;
    const char* error;
  } bad[] = {
      {"no header", before + stream, "no PCL XL stream header"},
      {"big-endian binding", before + "( HP-PCL XL;2;0\r\n" + stream, "big-endian binding"},
      {"PJL line without its end", uel + "@PJL JOB NAME=\"Report\"" + header + stream, "envelope before the stream"},
      {"PJL injected into the trailer", before + header + stream + uel + "@PJL EOJ NAME=\"a\r\n@PJL X\"\r\n",
       "envelope after the stream"},
      {"stream without its end", before + header + stream.substr(0, stream.size() - 1), "stream ends inside a session"},
      {"PJL injected between two streams", before + header + stream + uel + "@PJL EOJ NAME=\"a\r\n@PJL X\"\r\n" + header + stream,
       "envelope between the streams"},
      {"second stream without its end", before + header + stream + between + header + stream.substr(0, stream.size() - 1),
       "stream 2: stream ends inside a session"},
  };
  // The text after << is evaluated only when a check fails, so the second ReadJob call runs just
  // to print the answer.
  for (const auto& c : bad)
    EXPECT_NE(pxlread::ReadJob(c.bytes, &job).find(c.error), std::string::npos) << c.name << ": "
                                                                                 << pxlread::ReadJob(c.bytes, &job);
}

// The renderer on hand-made pages: a session of 60 units an inch drawn at 60 dpi, one unit a
// pixel.
TEST(PclXLReaderRender, ShapesClipsAndABitmapFont) {
  // 3C 00 is 60 units an inch; at 60 dpi the renderer's scale becomes 60 / 60 = 1, so the
  // coordinates below can be read as pixel positions.
  const std::string session = "C0 00 F8 86 D1 3C 00 3C 00 F8 89 41 ";
  // The header's 24 bytes are 8 of descriptor, 10 for a BR segment and 6 for the null segment. FE
  // (254) in the descriptor's fifth byte makes the renderer treat the font as a bitmap font. The
  // character's 12 bytes are a 10-byte header and one byte for each of its two rows.
  const std::string bitmapFont = "C8 C1 01 00 \"B\" F8 A8 C0 00 F8 A9 4F C1 18 00 F8 A7 50 FB 18 "
                                 "00 00 02 75 FE 00 FF 00 42 52 00 00 00 04 00 3C 00 3C FF FF 00 00 00 00 51 "
                                 "C8 C1 01 00 \"B\" F8 A8 52 C1 41 00 F8 A2 C1 0C 00 F8 A3 53 FB 0C "
                                 "00 00 00 00 00 02 00 08 00 02 FF 00 54 ";  // 8 x 2 glyph, top 2: a full row, an empty one
  // The null pen matters: a page starts with a black pen as well as a black brush, so without it
  // the squares would also be stroked and their edges would spread into the neighbouring pixels.
  const std::string page =
      "C0 01 F8 03 6A C0 00 F8 09 63 C0 00 F8 05 79 "                      // grey, black brush, no pen
      "E3 0A 00 0A 00 14 00 14 00 F8 42 A0 "                               // square 10..20
      "C0 00 F8 53 E3 1E 00 0A 00 28 00 14 00 F8 42 68 "                   // clip to 30..40 x 10..20
      "E3 19 00 0A 00 32 00 14 00 F8 42 A0 69 "                            // square 25..50 clipped, then the page again
      "C8 C1 01 00 \"B\" F8 A8 C5 00 00 40 41 F8 A6 C1 75 02 F8 AA 6F "
      "D3 3C 00 1E 00 F8 4C 6B C8 C1 01 00 41 F8 AB A8 ";                   // the glyph at (60, 30)
  // The font goes between the data source and the page, which shows that fonts can be downloaded
  // while no page is open.
  std::string stream = Hex(session + kOpen + bitmapFont + kPage + page + kEndAll);
  std::vector<pxlread::Operator> ops;
  // These are ASSERTs because Render expects a checked stream; it reads some attributes without
  // testing that they are there.
  ASSERT_EQ(pxlread::Tokenize(stream, &ops), "");
  ASSERT_EQ(pxlread::CheckStream(ops), "");
  std::vector<pxlread::Page> pages;
  ASSERT_EQ(pxlread::Render(ops, 60, &pages), "");
  ASSERT_EQ(pages.size(), 1u);
  const pxlread::Page& pg = pages[0];
  // Letter paper, 8.5 inches at 60 dots.
  EXPECT_EQ(pg.width, 510u);
  EXPECT_EQ(pg.Gray(15, 15), 0);    // the square
  EXPECT_EQ(pg.Gray(22, 15), 255);  // between the squares
  EXPECT_EQ(pg.Gray(27, 15), 255);  // second square outside the clip
  EXPECT_EQ(pg.Gray(35, 15), 0);    // second square inside the clip
  EXPECT_EQ(pg.Gray(45, 15), 255);
  // The base line is y = 30 and the glyph's top is 2, so its rows fall on y = 28 and 29, and its 8
  // columns on x = 60 to 67.
  EXPECT_EQ(pg.Gray(63, 28), 0);    // the glyph's full row, two above the base line
  EXPECT_EQ(pg.Gray(63, 29), 255);  // its empty row
  EXPECT_EQ(pg.Gray(69, 28), 255);  // beyond its width
  EXPECT_EQ(pg.Gray(63, 30), 255);  // nothing on the base line
}

// The decoders give back the rows the render filter's encoders were given.
TEST(PclXLReaderBlocks, DecodersInvertTheEncoders) {
  const uint32_t width = 37, lines = 5;  // rows of 37 bytes, padded to 40 where padding applies
  std::vector<std::vector<uint8_t>> rows(lines, std::vector<uint8_t>(width));
  // The ten equal bytes at the start of each row give the run-length coder a run and the delta
  // coder a stretch that does not change from the second row on; the rest differs from column to
  // column and row to row.
  for (uint32_t y = 0; y < lines; ++y)
    for (uint32_t x = 0; x < width; ++x) rows[y][x] = static_cast<uint8_t>(x < 10 ? 0x55 : (x * 7 + y * 13) & 0xFF);
  // A row equal to the one above it makes the delta coder meet a row with no change at all.
  rows[3] = rows[2];
  rows[4][20] ^= 0xFF;

  // 37 bytes and 3 of padding make 40, the next multiple of 4. The decoded rows must come back
  // without the padding.
  std::string padded;
  for (const auto& r : rows) {
    padded.append(r.begin(), r.end());
    padded.append(3, '\0');
  }
  std::vector<uint8_t> seed;
  std::vector<std::vector<uint8_t>> out;
  ASSERT_EQ(pxlread::DecodeBlock(0, padded, width, lines, &seed, &out), "");
  EXPECT_EQ(out, rows);

  std::vector<uint8_t> packed(rastercodec::PackBitsBound(padded.size()));
  // All 200 padded bytes are packed in one go, so a run may cross from one row into the next and
  // the decoder has to split the rows after unpacking.
  auto n = rastercodec::EncodePackBits(reinterpret_cast<const uint8_t*>(padded.data()), padded.size(), packed.data(), packed.size());
  ASSERT_TRUE(n);
  // The renderer passes one vector for all blocks of an image so that their rows gather in it;
  // here it is emptied to hold the rows of one decoding only.
  out.clear();
  ASSERT_EQ(pxlread::DecodeBlock(1, std::string_view(reinterpret_cast<char*>(packed.data()), *n), width, lines, &seed, &out), "");
  EXPECT_EQ(out, rows);

  // Delta rows: each led by its 16-bit length, the seed carried from block to block.
  std::string delta;
  // The first row is coded against a row of zeros, so the decoder must take an empty seed as zeros
  // too.
  std::vector<uint8_t> previous(width, 0);
  for (const auto& r : rows) {
    std::vector<uint8_t> coded(rastercodec::DeltaRowBound(width));
    auto m = rastercodec::EncodeDeltaRow(r.data(), previous.data(), width, coded.data(), coded.size());
    ASSERT_TRUE(m);
    // The length goes low byte first, then high byte.
    delta += static_cast<char>(*m & 0xFF);
    delta += static_cast<char>(*m >> 8);
    delta.append(reinterpret_cast<char*>(coded.data()), *m);
    // The seed is the plain row just coded, not its coded bytes.
    previous = r;
  }
  out.clear();
  // Starts a new image: a seed left by an earlier decoding would change the bytes the first row
  // does not mention.
  seed.clear();
  ASSERT_EQ(pxlread::DecodeBlock(3, delta, width, lines, &seed, &out), "");
  EXPECT_EQ(out, rows);

  // JPEG: lossy, so only close.
  const uint32_t w = 16, h = 8;
  std::vector<uint8_t> rgb(w * h * 3);
  // One flat colour, red 200 with green and blue 60, so the loss stays small enough for the
  // tolerance of 8.
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i % 3 == 0 ? 200 : 60);
  std::vector<uint8_t> jpeg(65536);
  auto j = rastercodec::EncodeDct({w, h, 3, 95}, rgb.data(), rgb.size(), jpeg.data(), jpeg.size());
  ASSERT_TRUE(j);
  out.clear();
  // Three bytes a pixel make the row length 48.
  ASSERT_EQ(pxlread::DecodeBlock(2, std::string_view(reinterpret_cast<char*>(jpeg.data()), *j), w * 3, h, &seed, &out), "");
  ASSERT_EQ(out.size(), h);
  for (uint32_t x = 0; x < w * 3; ++x) EXPECT_NEAR(out[3][x], rgb[3 * w * 3 + x], 8);

  // Damaged blocks are refused.
  EXPECT_NE(pxlread::DecodeBlock(0, padded.substr(1), width, lines, &seed, &out), "");
  // The control byte 5 promises six literal bytes and one follows.
  EXPECT_NE(pxlread::DecodeBlock(1, "\x05\x01", width, lines, &seed, &out), "");
  // The explicit length 4 is needed because the data contain a zero byte, where a plain literal
  // would end. The row claims 3 bytes and has 2.
  EXPECT_NE(pxlread::DecodeBlock(3, std::string("\x03\x00\x1f\x01", 4), width, 1, &seed, &out), "");
  EXPECT_NE(pxlread::DecodeBlock(2, "not a jpeg", w * 3, h, &seed, &out), "");
}

}  // namespace
}  // namespace pclxltest
