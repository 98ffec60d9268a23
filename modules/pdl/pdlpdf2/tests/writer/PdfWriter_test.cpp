/*
 * Drives CPdfWriter through a CaptureJob that keeps the bytes and the size of each job write, so
 * the tests see both what goes out and when. Data passes from Write into the writer's buffer, from
 * there to the job in pieces, and the rest only on Flush; the answers are offsets in the document,
 * and a failure stays with the writer. The encoder tests compare run-length and ASCII85 output
 * with fixed bytes and inflate Flate output back with zlib. CByteBuffer is tested alone for its
 * growth, and a last test takes the writer to the end of its 32-bit offsets.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <string>

#include "ByteBuffer.h"
#include "CaptureJob.h"
#include "PdfObject.h"
#include "PdfTools.h"
#include "PdfWriter.h"
#include "umcore/FileSink.h"
#include "zotest.h"

namespace {

// Takes numbers so that zeros and values above 127 can stand in an expected text; a C string
// literal would end at the first zero.
std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

std::string Str(const PdfBlock& block, uint32_t n) { return std::string(reinterpret_cast<const char*>(block.get()), n); }

// What the writer sends, after a final flush.
template <class F>
std::string Written(F&& write) {
  CaptureJob job;
  CPdfWriter writer(&job);
  write(writer);
  // Short output waits in the buffer until here; without the flush job.bytes would be empty or
  // lack its end.
  writer.Flush();
  // EXPECT and not ASSERT: a fatal gtest assertion returns without a value, which a function
  // returning a string cannot do.
  EXPECT_FALSE(writer.HasFailed());
  return job.bytes;
}

}  // namespace

TEST(PdfWriter, LargeWriteGoesOutInPiecesAndAnswersItsOffset) {
  CaptureJob job;
  CPdfWriter writer(&job);
  std::string data(70000, 'a');
  EXPECT_EQ(0u, writer.Write(data.data(), 70000));
  // One piece of 65535 bytes has gone out and 70000 - 65535 = 4465 are still buffered. The byte
  // count covers both, so offsets do not depend on what has been flushed.
  ASSERT_EQ(std::vector<uint64_t>{65535}, job.writes);
  EXPECT_EQ(70000u, writer.GetByteCount());
  EXPECT_EQ(4465u, writer.Flush());
  EXPECT_EQ(70000u, writer.Write("x", 1));
  // An empty write adds nothing and answers the current offset, here 70000 + 1.
  EXPECT_EQ(70001u, writer.Write("", 0));
}

TEST(PdfWriter, WriteThatFillsTheBufferFlushesFirst) {
  CaptureJob job;
  CPdfWriter writer(&job);
  // Together the two writes come to exactly kBufferSize, which already counts as not fitting: the
  // first 100 bytes go out alone and the second write is buffered whole.
  std::string head(100, 'h'), fill(CPdfWriter::kBufferSize - 100, 'f');
  writer.Write(head.data(), 100);
  EXPECT_EQ(100u, writer.Write(fill.data(), static_cast<int>(fill.size())));
  EXPECT_EQ(std::vector<uint64_t>{100}, job.writes);  // the pending bytes went first
  // Flush answers the bytes it sends now, not the total written so far.
  EXPECT_EQ(fill.size(), writer.Flush());
  EXPECT_EQ(head + fill, job.bytes);
}

TEST(PdfWriter, NegativeLengthFailsTheWriter) {
  CaptureJob job;
  CPdfWriter writer(&job);
  EXPECT_EQ(CPdfWriter::kWriteFailed, writer.Write("x", -1));
  EXPECT_TRUE(writer.HasFailed());
}

TEST(PdfWriter, FailedOutputIsStickyAndNeverLooksLikeOffsetZero) {
  CaptureJob job;
  // The index of the first job write that fails: 0 fails them all, 1 lets one through.
  job.failFromWrite = 0;
  CPdfWriter writer(&job);
  EXPECT_EQ(0u, writer.WriteString("%PDF-1.4"));  // offset 0 is a real answer
  EXPECT_FALSE(writer.HasFailed());
  // WriteString only filled the buffer, so the failure first shows when the job is called.
  EXPECT_EQ(0u, writer.Flush());
  EXPECT_TRUE(writer.HasFailed());
  EXPECT_EQ(CPdfWriter::kWriteFailed, writer.WriteString("1 0 obj"));
  EXPECT_EQ(CPdfWriter::kWriteFailed, writer.Printf("%d", 5));
  EXPECT_EQ(0u, writer.Flush());
  EXPECT_TRUE(job.bytes.empty());
}

TEST(PdfWriter, FailedWriteInsideALargeWriteFailsIt) {
  CaptureJob job;
  job.failFromWrite = 1;
  CPdfWriter writer(&job);
  // Three buffers of data need more than one job write inside a single Write call. The first
  // passes and the second fails, so the call itself must answer kWriteFailed although part of its
  // data went out.
  std::string data(3 * CPdfWriter::kBufferSize, 'a');
  EXPECT_EQ(CPdfWriter::kWriteFailed, writer.Write(data.data(), static_cast<int>(data.size())));
  EXPECT_TRUE(writer.HasFailed());
}

TEST(PdfWriter, WritesToAFileHandle) {
  std::string host = zotest::TempDir() + "/writer-out.bin";
  // One file under two names: the host path for ReadHostFile and a drive path for CreateFileW, so
  // /tmp/a becomes Z:\tmp\a.
  std::u16string path = u"Z:";
  for (char c : host) path.push_back(c == '/' ? u'\\' : static_cast<char16_t>(c));
  HANDLE file = CreateFileW(reinterpret_cast<LPCWSTR>(path.c_str()), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, file);
  {
    CFileSink sink(file);
    CPdfWriter writer(sink, nullptr);
    writer.WriteString("%PDF-1.7\r");
    std::string big(100000, 'b');
    // The header is 8 characters and a CR, so the large write starts at offset 9 and the file ends
    // at 100009 bytes.
    EXPECT_EQ(9u, writer.Write(big.data(), static_cast<int>(big.size())));
    writer.Flush();
    EXPECT_FALSE(writer.HasFailed());
  }
  CloseHandle(file);
  EXPECT_EQ("%PDF-1.7\r" + std::string(100000, 'b'), zotest::ReadHostFile(host));

  // The copy to another file and to the job read it back block by block.
  HANDLE source = CreateFileW(reinterpret_cast<LPCWSTR>(path.c_str()), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, source);
  CaptureJob job;
  CPdfWriter writer(&job);
  CPrintJobSink toJob(&job);
  EXPECT_EQ(100009u, writer.CopyFileTo(source, &toJob));
  // The copy reads blocks of 65536 bytes, not the writer's pieces of 65535; the second block holds
  // the remaining 34473.
  EXPECT_EQ((std::vector<uint64_t>{65536, 100009 - 65536}), job.writes);
  EXPECT_EQ(zotest::ReadHostFile(host), job.bytes);
  CloseHandle(source);
}

TEST(PdfWriter, NumbersInTheTwoDecimalForm) {
  // Only 0 and 1 take the short form: 2 and -1 keep their decimals, and negative zero equals 0 and
  // so loses its sign. 0.125 is an exact tie and goes to the even digit, 0.12, while 12.345f is
  // stored slightly above 12.345 and gives 12.35.
  struct Case {
    float value;
    bool space;
    const char* text;
  } cases[] = {{0.5f, false, "0.50"}, {1.0f, false, "1"},     {0.0f, true, "0 "},     {2.0f, false, "2.00"},
               {-1.5f, true, "-1.50 "}, {0.125f, false, "0.12"}, {12.345f, false, "12.35"}, {-0.0f, false, "0"},
               {-1.0f, false, "-1.00"}};
  for (const Case& c : cases)
    EXPECT_EQ(c.text, Written([&](CPdfWriter& w) { w.WriteNumber(c.value, c.space); })) << c.value;
}

TEST(PdfWriter, LiteralAndUnicodeStrings) {
  EXPECT_EQ("(a\\(b\\)c)", Written([](CPdfWriter& w) { w.WriteLiteralString("a(b)c", 0, 0, 0); }));
  // A reader takes a bare CR in a literal string for LF, so it must be escaped to survive. An
  // unescaped backslash at the end would escape the closing parenthesis and leave the string open.
  EXPECT_EQ("(x\\ry\\nz\\\\)", Written([](CPdfWriter& w) { w.WriteLiteralString("x\ry\nz\\", 0, 0, 0); }));
  // The second argument is the length; 0, as in the calls above, takes the text up to its
  // terminator.
  EXPECT_EQ("(ab)", Written([](CPdfWriter& w) { w.WriteLiteralString("abcdef", 2, 0, 0); }));
  // An empty text still makes a string object, so the key before it keeps a value.
  EXPECT_EQ("()", Written([](CPdfWriter& w) { w.WriteLiteralString("", 0, 0, 0); }));
  EXPECT_EQ("()", Written([](CPdfWriter& w) { w.WriteUnicodeString(u"", 0, 0, 0); }));
  // FE FF marks the string as UTF-16 with the high byte first; without it a reader would take the
  // bytes for single-byte text.
  EXPECT_EQ("(" + Bytes({0xFE, 0xFF, 0, 'A', 0, 'B'}) + ")",
            Written([](CPdfWriter& w) { w.WriteUnicodeString(u"AB", 0, 0, 0); }));
  // U+0A29 and U+2829: bytes that are LF, ")" and "(" are escaped like any other.
  EXPECT_EQ("(" + Bytes({0xFE, 0xFF}) + "\\n\\)\\(\\))",
            Written([](CPdfWriter& w) { w.WriteUnicodeString(u"\u0A29\u2829", 0, 0, 0); }));
}

TEST(PdfWriter, HexEncodeAndComparators) {
  const uint8_t bytes[] = {0x0A, 0xFF};
  char text[5];
  CPdfWriter::HexEncode(bytes, 2, text);
  EXPECT_STREQ("0AFF", text);
  // The low byte of 300 is 44, between 2 and 70, so comparing bytes instead of whole values would
  // give another order.
  uint16_t values[] = {300, 2, 70};
  qsort(values, 3, 2, CompareUInt16);
  EXPECT_EQ((std::vector<uint16_t>{2, 70, 300}), std::vector<uint16_t>(values, values + 3));
  uint16_t pairs[] = {1, 9, 2, 3, 3, 5};
  // An element of 4 bytes is a pair: (1,9) (2,3) (3,5) is ordered by 3, 5, 9, and the first values
  // travel along.
  qsort(pairs, 3, 4, CompareSecondUInt16);
  EXPECT_EQ((std::vector<uint16_t>{2, 3, 3, 5, 1, 9}), std::vector<uint16_t>(pairs, pairs + 6));
}

TEST(PdfEncoders, RunLengthGoldenValues) {
  // A length byte above 128 repeats the next byte 257 - length times, one below 128 precedes
  // length + 1 literal bytes, and 128 ends the data. Runs stop at 127: 200 is 257 - 130 = 127 and
  // 257 - 184 = 73. Two equal bytes stay literal, as in "aab" and at the end of the 129.
  struct Case {
    std::string input, output;
  } cases[] = {
      {std::string(200, 'x'), Bytes({130, 'x', 184, 'x', 128})},
      {Bytes({1, 2, 3}), Bytes({2, 1, 2, 3, 128})},
      {"aab", Bytes({2, 'a', 'a', 'b', 128})},
      {"abbbbc", Bytes({0, 'a', 253, 'b', 0, 'c', 128})},
      {std::string(129, 'y'), Bytes({130, 'y', 1, 'y', 'y', 128})},
  };
  for (const Case& c : cases) {
    // n goes in as the input's length and comes back as the output's.
    uint32_t n = static_cast<uint32_t>(c.input.size());
    PdfBlock out = CPdfWriter::RunLengthEncode(reinterpret_cast<const uint8_t*>(c.input.data()), &n);
    ASSERT_TRUE(out);
    EXPECT_EQ(c.output, Str(out, n));
  }
  // A literal block is written once it holds 127 bytes.
  std::string alternating;
  for (int i = 0; i < 300; ++i) alternating.push_back(static_cast<char>(i % 2));
  uint32_t n = 300;
  PdfBlock out = CPdfWriter::RunLengthEncode(reinterpret_cast<const uint8_t*>(alternating.data()), &n);
  ASSERT_TRUE(out);
  // 300 splits into 127 + 127 + 46, each block with a length byte of one less (126, 126, 45) at 0,
  // 128 and 256, and the end marker follows.
  EXPECT_EQ(300u + 3 + 1, n);
  EXPECT_EQ(126, out[0]);
  EXPECT_EQ(126, out[128]);
  EXPECT_EQ(45, out[256]);
}

TEST(PdfEncoders, Ascii85GoldenValues) {
  // Four bytes give five digits, and a last group of k bytes gives k + 1. The "." of "sure." is
  // padded with zeros to 0x2E000000, whose first two base-85 digits are 14 and 66: "/" and "c".
  // The short form z stands only for a whole group of zeros, so a single zero byte is "!!".
  struct Case {
    std::string input, output;
  } cases[] = {
      {std::string(4, '\0'), "z~>"},
      {std::string(1, '\0'), "!!~>"},
      {"Man ", "9jqo^~>"},
      {"sure.", "F*2M7/c~>"},
      {std::string(4, '\0') + "\xff\xff\xff\xff", "zs8W-!~>"},
      {std::string(5, '\0'), "z!!~>"},
  };
  for (const Case& c : cases) {
    uint32_t n = static_cast<uint32_t>(c.input.size());
    PdfBlock out = CPdfWriter::Ascii85Encode(reinterpret_cast<const uint8_t*>(c.input.data()), &n);
    ASSERT_TRUE(out);
    EXPECT_EQ(c.output, Str(out, n));
  }
}

TEST(PdfEncoders, FlateOutputInflatesBackAcrossManyChunks) {
  CaptureJob job;
  CPdfWriter writer(&job);
  std::string input;
  // A fixed seed makes the same data on each run. Four letters carry two bits per byte, so the
  // input must shrink, yet its output is still long.
  std::mt19937 random(7);
  for (int i = 0; i < 400000; ++i) input.push_back(static_cast<char>('a' + random() % 4));
  uint32_t n = static_cast<uint32_t>(input.size());
  PdfBlock out = writer.FlateEncode(reinterpret_cast<const uint8_t*>(input.data()), &n);
  ASSERT_TRUE(out);
  EXPECT_LT(n, input.size());
  // The spare byte lets output that is one byte too long show in the size.
  std::string inflated(input.size() + 1, '\0');
  uLongf size = inflated.size();
  ASSERT_EQ(Z_OK, uncompress(reinterpret_cast<Bytef*>(inflated.data()), &size, out.get(), n));
  inflated.resize(size);
  EXPECT_EQ(input, inflated);
  // Incompressible data grows past one output chunk per input piece.
  std::string noise(200000, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  // n still holds the compressed size of the first input and must be set again.
  n = static_cast<uint32_t>(noise.size());
  out = writer.FlateEncode(reinterpret_cast<const uint8_t*>(noise.data()), &n);
  ASSERT_TRUE(out);
  inflated.assign(noise.size() + 1, '\0');
  size = inflated.size();
  ASSERT_EQ(Z_OK, uncompress(reinterpret_cast<Bytef*>(inflated.data()), &size, out.get(), n));
  EXPECT_EQ(noise, inflated.substr(0, size));
  EXPECT_FALSE(writer.HasFailed());
}

// Flate streams are never larger than zlib's default level makes them, on what a job deflates:
// a TrueType font program, page contents and repetitive data.
TEST(PdfEncoders, FlateStreamsAreNoLargerThanZlibsDefault) {
  CaptureJob job;
  CPdfWriter writer(&job);
  std::string font = zotest::ReadHostFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  // Stops here when the font cannot be read, since an empty input would prove nothing.
  ASSERT_GT(font.size(), 100000u);
  std::string contents;
  for (int i = 0; i < 5000; ++i)
    contents += std::to_string(i) + " " + std::to_string(i * 3 % 997) + " m " + std::to_string(i * 7 % 613) + " " +
                std::to_string(i * 11 % 409) + " l S\n";
  std::string letters;
  std::mt19937 random(7);
  for (int i = 0; i < 400000; ++i) letters.push_back(static_cast<char>('a' + random() % 4));
  for (const std::string* input : {&font, &contents, &letters}) {
    // compressBound gives the worst case, so compress2 cannot fail for lack of room.
    uLongf zlibSize = compressBound(static_cast<uLong>(input->size()));
    std::string byZlib(zlibSize, '\0');
    ASSERT_EQ(Z_OK, compress2(reinterpret_cast<Bytef*>(byZlib.data()), &zlibSize,
                              reinterpret_cast<const Bytef*>(input->data()), input->size(), Z_DEFAULT_COMPRESSION));
    uint32_t n = static_cast<uint32_t>(input->size());
    PdfBlock out = writer.FlateEncode(reinterpret_cast<const uint8_t*>(input->data()), &n);
    ASSERT_TRUE(out);
    EXPECT_LE(n, zlibSize) << input->size() << " bytes in";
    std::string inflated(input->size(), '\0');
    uLongf size = inflated.size();
    ASSERT_EQ(Z_OK, uncompress(reinterpret_cast<Bytef*>(inflated.data()), &size, out.get(), n));
    // Compared as one bool, so that a mismatch does not print the whole input.
    EXPECT_TRUE(size == input->size() && inflated == *input);
  }
  EXPECT_FALSE(writer.HasFailed());
}

// What a document carries once (a font program, a ToUnicode map) is deflated at the quick
// level and what it carries per page at the compact one: the zlib header's level field tells
// them apart (0 fastest, 2 default), both inflate back, and the quick stream of a whole font
// program stays within a tenth of the compact one (9 % for this font; 2 % on the subsets a
// page embeds).
TEST(PdfEncoders, StreamsSentOnceAreDeflatedQuicklyAndPageStreamsCompactly) {
  CaptureJob job;
  CPdfWriter writer(&job);
  const std::string font = zotest::ReadHostFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  ASSERT_GT(font.size(), 100000u);
  // SetSentOnce has to come before WriteStreamData, which does the deflating. Afterwards the
  // stream's own buffer holds the deflated bytes; they are copied out because the stream ends with
  // the call.
  auto deflated = [&](bool sentOnce) {
    CPdfStream stream(&writer, 1);
    stream.AddFilter(kPdfFilterFlate);
    if (sentOnce) stream.SetSentOnce();
    EXPECT_EQ(stream.AppendBytes(font.data(), static_cast<uint32_t>(font.size())), font.size());
    EXPECT_GT(stream.WriteStreamData(nullptr), 0u);
    const CByteBuffer& data = stream.GetData();
    return std::string(reinterpret_cast<const char*>(data.Data()), data.Size());
  };
  const std::string quick = deflated(true), compact = deflated(false);
  for (const std::string* out : {&quick, &compact}) {
    ASSERT_GT(out->size(), 2u);
    std::string inflated(font.size(), '\0');
    uLongf size = inflated.size();
    ASSERT_EQ(Z_OK, uncompress(reinterpret_cast<Bytef*>(inflated.data()), &size,
                               reinterpret_cast<const Bytef*>(out->data()), out->size()));
    EXPECT_TRUE(size == font.size() && inflated == font);
  }
  // The level is the top two bits of the second header byte: 0x9C >> 6 is 2. The cast comes first
  // because a signed char would shift to a negative number.
  EXPECT_EQ(static_cast<uint8_t>(quick[1]) >> 6, 0) << "a font program at the fastest level";
  EXPECT_EQ(static_cast<uint8_t>(compact[1]) >> 6, 2) << "page contents at the default level";
  EXPECT_LE(quick.size(), compact.size() * 110 / 100);
  EXPECT_FALSE(writer.HasFailed());
}

TEST(PdfEncoders, EmptyInputAndMissingRenderFilterGiveNothing) {
  CaptureJob job;
  CPdfWriter writer(&job);
  const uint8_t byte = 1;
  // The pointer is valid, so it is the zero length alone that yields no block.
  uint32_t n = 0;
  EXPECT_FALSE(writer.FlateEncode(&byte, &n));
  EXPECT_FALSE(CPdfWriter::RunLengthEncode(&byte, &n));
  EXPECT_FALSE(CPdfWriter::Ascii85Encode(&byte, &n));
  n = 1;
  EXPECT_FALSE(writer.DctEncode(&byte, &n, 1, 1));
  // An encoder that gives nothing leaves the length as it was and does not fail the writer.
  EXPECT_EQ(1u, n);
  EXPECT_FALSE(writer.HasFailed());
}

TEST(ByteBuffer, HoldsNoMemoryUntilUsedGrowsByDoublingAndCopiesOut) {
  CByteBuffer buffer;
  EXPECT_EQ(nullptr, buffer.Data());
  EXPECT_EQ(0u, buffer.Capacity());
  EXPECT_EQ(1, buffer.AppendByte('a'));
  EXPECT_EQ(CByteBuffer::kFirstCapacity, buffer.Capacity());
  std::string data(CByteBuffer::kFirstCapacity - 1, 'a');
  EXPECT_EQ(data.size(), buffer.Append(data.data(), static_cast<uint32_t>(data.size())));
  EXPECT_EQ(CByteBuffer::kFirstCapacity, buffer.Capacity());  // exactly full
  EXPECT_EQ(1, buffer.AppendByte('c'));  // one byte more doubles the storage
  EXPECT_EQ(2 * CByteBuffer::kFirstCapacity, buffer.Capacity());
  // The buffer holds one byte more than kFirstCapacity. Five more capacities need 6 *
  // kFirstCapacity + 1, while doubling would give only 4 * kFirstCapacity.
  std::string big(5 * CByteBuffer::kFirstCapacity, 'd');  // more than doubling gives: exactly what is needed
  buffer.Append(big.data(), static_cast<uint32_t>(big.size()));
  EXPECT_EQ(buffer.Size(), buffer.Capacity());
  EXPECT_EQ(buffer.Capacity(), buffer.Size() + buffer.FreeBytes());
  EXPECT_EQ(0u, buffer.Append(nullptr, 5));
  EXPECT_EQ(0u, buffer.Append("x", 0));

  std::string copy(buffer.Size(), '\0');
  // CopyOut answers the size needed even when it copies nothing, so a call with null measures the
  // data.
  EXPECT_EQ(buffer.Size(), buffer.CopyOut(nullptr, 0));
  EXPECT_EQ(buffer.Size(), buffer.CopyOut(copy.data(), 10));  // too small: nothing copied
  EXPECT_EQ(std::string(10, '\0'), copy.substr(0, 10));
  buffer.CopyOut(copy.data(), static_cast<uint32_t>(copy.size()));
  EXPECT_EQ("a" + data + "c" + big, copy);
  const uint32_t held = buffer.Capacity();
  buffer.Clear();  // the storage stays for the next stream
  EXPECT_EQ(0u, buffer.Size());
  EXPECT_EQ(held, buffer.Capacity());
  buffer.Reset();
  EXPECT_EQ(0u, buffer.Size());
  EXPECT_EQ(0u, buffer.Capacity());
  EXPECT_EQ(nullptr, buffer.Data());
}

namespace {
// Drops the bytes and answers success, so that a document of nearly 4 GiB need not be held in
// memory.
class DiscardJob : public CaptureJob {
 public:
  int Write(const void*, uint64_t length) override {
    written += length;
    return 1;
  }
  uint64_t written = 0;
};
}  // namespace

TEST(PdfWriter, DocumentReachingFourGibibytesFailsInsteadOfWrappingItsOffsets) {
  DiscardJob job;
  CPdfWriter writer(&job);
  std::string chunk(64 << 20, 'z');
  uint32_t offset = 0;
  for (int i = 0; i < 63; ++i) offset = writer.Write(chunk.data(), static_cast<int>(chunk.size()));
  // The answer is where the 63rd chunk starts, hence 62. The u suffix matters: the product is
  // above INT_MAX.
  EXPECT_EQ(62u * (64u << 20), offset);
  EXPECT_FALSE(writer.HasFailed());
  std::string rest((64 << 20) - 2, 'z');  // up to the last offset that can be written
  EXPECT_EQ(63u * (64u << 20), writer.Write(rest.data(), static_cast<int>(rest.size())));
  EXPECT_EQ(0xFFFFFFFEu, writer.GetByteCount());
  // 64 chunks less 2 bytes is 0xFFFFFFFE. One byte more is refused, before the 32-bit count could
  // wrap to a small offset.
  EXPECT_EQ(CPdfWriter::kWriteFailed, writer.Write("x", 1));
  EXPECT_TRUE(writer.HasFailed());
}
