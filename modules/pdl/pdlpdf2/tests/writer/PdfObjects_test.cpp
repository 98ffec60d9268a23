/*
 * Checks the building blocks of a PDF file byte by byte: header, dictionaries, streams with their
 * filters and encryption, both forms of cross-reference data, catalog and trailer. Objects share
 * one CPdfWriter, which counts the bytes it takes; an object notes its offset when it is written,
 * and the cross-reference table turns such offsets into entries. Streams collect their data first
 * and run the filters when they are written, so /Length and /Filter describe the finished result.
 * Encryption is switched on through the writer's encryptor and needs both a key and a mode before
 * anything is written.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "CaptureJob.h"
#include "DctRecorder.h"
#include "PdfFile.h"
#include "PdfObject.h"
#include "PdfWriter.h"

namespace {

// Every document starts with a header line, so no object sits at offset 0 (which WriteBody
// answers for "nothing written").
struct ObjectsDoc {
  ObjectsDoc() { writer.WriteString("%PDF-1.4\r"); }
  CaptureJob job;
  CPdfWriter writer{&job};
  std::string Bytes() {
    writer.Flush();
    return job.bytes.substr(9);
  }
};

// The smallest useful CPdfObject: header, one reference, trailer. Its WriteBody returns the offset
// that WriteObjectHeader reports, which lets the tests check the position bookkeeping of the base
// class.
class CTestDictionary : public CPdfObject {
 public:
  using CPdfObject::CPdfObject;
  uint32_t WriteBody() override {
    uint32_t offset = WriteObjectHeader();
    WriteReference("Pages", 3);
    WriteObjectTrailer();
    return offset;
  }
};

const uint8_t kId[16] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                         0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
const char kIdHex[] = "00112233445566778899aabbccddeeff";

// uncompress takes the capacity in size and returns the real length there, so the string is cut
// afterwards. Damaged data, or more than 1 MiB of output, gives the marker text, which then shows
// up in the failed comparison.
std::string Inflate(const std::string& data) {
  std::string out(1 << 20, '\0');
  uLongf size = out.size();
  if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                 data.size()) != Z_OK)
    return "<not zlib>";
  out.resize(size);
  return out;
}

}  // namespace

TEST(PdfObjects, DictionaryAndHeaderBytes) {
  CaptureJob job;
  CPdfWriter writer(&job);
  CFile_Header header(&writer);
  header.SetVersion(17);
  // The header lies at offset 0, so its WriteBody answers 1 for success instead of the offset.
  EXPECT_EQ(1u, header.WriteBody());
  EXPECT_EQ(0u, header.GetOffset());
  CTestDictionary catalog(&writer, 7);
  // The version line takes 9 bytes and the binary comment 7, so the next object starts at 16.
  EXPECT_EQ(16u, catalog.WriteBody());
  EXPECT_EQ(16u, catalog.GetOffset());
  writer.Flush();
  EXPECT_EQ(std::string("%PDF-1.7\r%\xE2\xE3\xCF\xD3\r\n") + "7 0 obj\r<</Pages 3 0 R>>\rendobj\r", job.bytes);

  // The version is ten times the PDF version, so 18 gives 1.8. Both 0 and 15 come out as 1.4.
  for (auto [version, line] : {std::pair<uint16_t, const char*>{0, "%PDF-1.4\r"}, {18, "%PDF-1.8\r"}, {15, "%PDF-1.4\r"}}) {
    CaptureJob j;
    CPdfWriter w(&j);
    CFile_Header h(&w);
    h.SetVersion(version);
    h.WriteBody();
    w.Flush();
    EXPECT_EQ(line, j.bytes.substr(0, 9));
  }
}

TEST(PdfObjects, PlainStreamAndFilterNames) {
  ObjectsDoc doc;
  CPdfStream plain(&doc.writer, 4);
  EXPECT_EQ(5u, plain.AppendText("0 0 m"));
  EXPECT_EQ(0u, plain.AppendText(""));
  // The return value is the offset of the object, here right behind the nine-byte header line. No
  // line break is added between the data and endstream, so /Length is exactly 5.
  EXPECT_EQ(9u, plain.WriteBody());
  EXPECT_EQ("4 0 obj\r<</Length 5>>stream\r\n0 0 mendstream\rendobj\r", doc.Bytes());

  ObjectsDoc two;
  CPdfStream stream(&two.writer, 5);
  stream.AppendText("hello hello hello");
  stream.AddFilter(kPdfFilterAscii85);
  stream.AddFilter(kPdfFilterFlate);
  // Adding a filter twice leaves the list as it was; the return value is the number of filters
  // held.
  EXPECT_EQ(2u, stream.AddFilter(kPdfFilterFlate));
  stream.WriteBody();
  std::string bytes = two.Bytes();
  ASSERT_EQ(0u, bytes.find("5 0 obj\r<</Length ")) << bytes;
  // Filters run in the order they were added, but the array lists them in reverse, because a
  // reader undoes the last one first.
  EXPECT_NE(std::string::npos, bytes.find("/Filter[/FlateDecode/ASCII85Decode]>>stream\r\n"));
  size_t begin = bytes.find("stream\r\n") + 8, end = bytes.find("endstream");
  // "5 0 obj\r<</Length " is 18 characters long, so the number starts at index 18 and runs to the
  // next slash.
  EXPECT_EQ(std::to_string(end - begin), bytes.substr(18, bytes.find('/', 18) - 18));
  // Undoing Flate leaves the ASCII85 text: 17 bytes make four groups of five characters, two
  // characters for the last byte, and the end mark ~>.
  EXPECT_EQ("BOu!rD]i_)Ci\"#4BOu!rDZ~>", Inflate(bytes.substr(begin, end - begin)));

  ObjectsDoc one;
  CPdfStream flate(&one.writer, 6);
  flate.AppendText("q Q");
  flate.AddFilter(kPdfFilterFlate);
  flate.WriteBody();
  // A single filter is written as a plain name without brackets.
  EXPECT_NE(std::string::npos, one.Bytes().find("/Filter/FlateDecode>>"));
}

// The first filter that cannot run ends the chain. Those before it stay applied and named, those
// after it are skipped even if they could run, and the stream is still written. In the second case
// RunLength remains while Flate, behind the failing DCT, is dropped.
TEST(PdfObjects, FilterListNamesOnlyWhatWasApplied) {
  struct Case {
    std::vector<uint32_t> filters;
    const char* filterEntry;  // null: no /Filter
  } cases[] = {
      {{kPdfFilterDct}, nullptr},                                // no image parameters: no DCT
      {{kPdfFilterRunLength, kPdfFilterDct, kPdfFilterFlate}, "/Filter/RunLengthDecode>>"},
      {{kPdfFilterAsciiHex, kPdfFilterFlate}, nullptr},          // no encoder for hex
      {{kPdfFilterRunLength, kPdfFilterFlate}, "/Filter[/FlateDecode/RunLengthDecode]>>"},
  };
  for (const Case& c : cases) {
    ObjectsDoc doc;
    CPdfStream stream(&doc.writer, 2);
    stream.AppendText("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab");
    for (uint32_t f : c.filters) stream.AddFilter(f);
    ASSERT_NE(0u, stream.WriteBody());
    std::string bytes = doc.Bytes();
    if (c.filterEntry)
      EXPECT_NE(std::string::npos, bytes.find(c.filterEntry)) << bytes;
    else
      EXPECT_EQ(std::string::npos, bytes.find("/Filter")) << bytes;
  }
}

TEST(PdfObjects, FilterListHoldsSixteenDistinctCodes) {
  ObjectsDoc doc;
  CPdfStream stream(&doc.writer, 2);
  // Of the codes 100 to 119 the first sixteen are kept, so the last slot holds 115 and later ones
  // are ignored.
  for (uint32_t code = 100; code < 120; ++code) stream.AddFilter(code);
  EXPECT_EQ(16u, stream.GetFilterCount());
  EXPECT_EQ(115u, stream.GetFilter(15));
}

TEST(PdfObjects, EncryptedLengthOfTheModes) {
  PdfObjectEncryptor encryptor;
  // Without a key the length is unchanged.
  EXPECT_EQ(17u, PdfEncryptedLength(encryptor, 17));
  const uint8_t key[16] = {1};
  encryptor.SetKey(key, 16);
  encryptor.SetMode(kPdfCryptAes128);
  // AES output is a 16-byte initialization vector plus the data padded to a multiple of 16, with
  // at least one byte of padding. So 0 bytes give 16 + 16, 16 bytes give 16 + 32, and 17 bytes
  // give 16 + 32 as well.
  EXPECT_EQ(32u, PdfEncryptedLength(encryptor, 0));
  EXPECT_EQ(48u, PdfEncryptedLength(encryptor, 16));
  EXPECT_EQ(48u, PdfEncryptedLength(encryptor, 17));
  encryptor.SetMode(kPdfCryptAes256);
  EXPECT_EQ(48u, PdfEncryptedLength(encryptor, 31));
  encryptor.SetMode(kPdfCryptRc4);
  EXPECT_EQ(17u, PdfEncryptedLength(encryptor, 17));
}

TEST(PdfObjects, EncipheredStreamsCarryTheirEncipheredLength) {
  for (uint32_t mode : {kPdfCryptRc4, kPdfCryptAes128}) {
    ObjectsDoc doc;
    const uint8_t key[16] = {9, 8, 7};
    doc.writer.GetEncryptor().SetKey(key, mode == kPdfCryptRc4 ? 5 : 16);
    doc.writer.GetEncryptor().SetMode(mode);
    CPdfStream stream(&doc.writer, 3);
    stream.AppendText("BT ET");
    ASSERT_NE(0u, stream.WriteBody());
    std::string bytes = doc.Bytes();
    size_t begin = bytes.find("stream\r\n") + 8, end = bytes.find("endstream");
    // RC4 keeps the 5 bytes of "BT ET"; AES makes 16 + 16 of them. The /Length entry has to state
    // this enciphered size, or a reader would look for endstream in the wrong place.
    uint32_t expected = mode == kPdfCryptRc4 ? 5 : 32;
    EXPECT_EQ(expected, end - begin);
    EXPECT_NE(std::string::npos, bytes.find("/Length " + std::to_string(expected) + ">>"));
    EXPECT_EQ(std::string::npos, bytes.find("BT ET"));
    EXPECT_FALSE(doc.writer.HasFailed());
  }
}

TEST(PdfObjects, EncryptionThatCannotBeDoneFailsTheWriter) {
  ObjectsDoc doc;
  const uint8_t key[5] = {1, 2, 3, 4, 5};
  doc.writer.GetEncryptor().SetKey(key, 5);  // enabled, but no crypt mode
  EXPECT_EQ(CPdfWriter::kWriteFailed, doc.writer.WriteLiteralString("secret", 0, 4, 0));
  EXPECT_TRUE(doc.writer.HasFailed());
  doc.writer.Flush();
  // Even the header line is missing here. The field is read directly because Bytes() would call
  // substr(9) on an empty string, which throws.
  EXPECT_EQ("", doc.job.bytes);  // a failed writer sends nothing more
}

// Unwritten numbers form the list of free entries: entry 0 points to 4, 4 points to 9, and 9
// points back to 0. Each free entry carries generation 65535.
TEST(PdfObjects, ClassicTableWithFreeEntriesForUnwrittenNumbers) {
  ObjectsDoc doc;
  CFile_XRefTable xref(&doc.writer, 0);
  for (uint32_t n = 1; n <= 11; ++n)
    if (n != 4 && n != 9) xref.SetObjectOffset(n, 100 * n);
  xref.SetObjectCount(11);
  EXPECT_EQ(12u, xref.GetEntryCount());
  // The table answers 0 although it is written; its position, needed for startxref, comes from
  // GetOffset.
  EXPECT_EQ(0u, xref.WriteBody());
  EXPECT_EQ(9u, xref.GetOffset());
  std::string expected = "xref\r\n0 12\n0000000004 65535 f \n";
  for (uint32_t n = 1; n <= 11; ++n) {
    // An entry is exactly 20 bytes, which readers rely on to jump to it by number; the extra byte
    // is for the closing zero.
    char line[21];
    if (n == 4 || n == 9)
      snprintf(line, sizeof line, "%010u 65535 f \n", n == 4 ? 9u : 0u);
    else
      snprintf(line, sizeof line, "%010u 00000 n \n", 100 * n);
    expected += line;
  }
  EXPECT_EQ(expected, doc.Bytes());
  EXPECT_EQ(6 + 5 + 12 * 20u, expected.size());
}

TEST(PdfObjects, CrossReferenceStreamWidthsAndHoles) {
  struct Case {
    uint32_t largest;
    uint32_t width;
  } cases[] = {{254, 1}, {255, 2}, {65534, 2}, {65535, 3}, {16777215, 4}};
  for (const Case& c : cases) {
    ObjectsDoc doc;
    CFile_XRefTable xref(&doc.writer, 1);
    xref.SetObjectOffset(2, c.largest);
    xref.SetObjectCount(3);
    EXPECT_EQ(c.width, xref.OffsetWidth()) << c.largest;
  }
  ObjectsDoc doc;
  CFile_XRefTable xref(&doc.writer, 1);
  xref.SetObjectOffset(2, 0x20);
  xref.SetObjectCount(3);  // object 3 was given out and never written
  xref.SetRoot(2);
  xref.SetInfo(5);
  xref.SetID(kId);
  EXPECT_EQ(9u, xref.WriteBody());
  std::string bytes = doc.Bytes();
  std::string dictionary = "1 0 obj\r<</Length ";
  EXPECT_EQ(dictionary, bytes.substr(0, dictionary.size()));
  EXPECT_NE(std::string::npos,
            bytes.find(std::string("/Filter/FlateDecode/Size 4/Root 2 0 R/Info 5 0 R/ID[<") + kIdHex + "><" +
                       kIdHex + ">]/Type/XRef/Index[0 4]/W[1 1 1]>>stream\r\n"));
  size_t begin = bytes.find("stream\r\n") + 8, end = bytes.find("endstream");
  // Four rows of type, offset and generation, one byte each. Row 0 and the unwritten object 3 are
  // free with generation 0xFF. Row 1 is the stream's own entry at offset 9, so its position has to
  // be known before the rows are compressed.
  const char entries[] = {0, 0, '\xff', 1, 9, 0, 1, 0x20, 0, 0, 0, '\xff'};
  EXPECT_EQ(std::string(entries, sizeof entries), Inflate(bytes.substr(begin, end - begin)));
  EXPECT_EQ("endstream\rendobj\r", bytes.substr(end));
}

// A reader needs the offsets before it can find the encryption dictionary, so this stream must
// bypass the encryptor. The data therefore inflates directly, and /Length is the compressed size
// with no vector or padding added.
TEST(PdfObjects, XrefStreamStaysPlainInASecuredDocument) {
  ObjectsDoc doc;
  const uint8_t key[16] = {3};
  doc.writer.GetEncryptor().SetKey(key, 16);
  doc.writer.GetEncryptor().SetMode(kPdfCryptAes128);
  CFile_XRefTable xref(&doc.writer, 1);
  xref.SetObjectCount(1);
  xref.WriteBody();
  std::string bytes = doc.Bytes();
  size_t begin = bytes.find("stream\r\n") + 8, end = bytes.find("endstream");
  EXPECT_EQ(std::string("\0\0\xff\x01\x09\x00", 6), Inflate(bytes.substr(begin, end - begin)));
  EXPECT_NE(std::string::npos, bytes.find("/Length " + std::to_string(end - begin) + "/"));
}

TEST(PdfObjects, TrailerCatalogAndNothingToWrite) {
  ObjectsDoc doc;
  CFile_Trailer trailer(&doc.writer);
  // With none of their values set, trailer, catalog and table answer 0 and leave the output
  // untouched.
  EXPECT_EQ(0u, trailer.WriteBody());
  CCatalog catalog(&doc.writer, 3);
  EXPECT_EQ(0u, catalog.WriteBody());
  CFile_XRefTable xref(&doc.writer, 0);
  EXPECT_EQ(0u, xref.WriteBody());
  EXPECT_EQ("", doc.Bytes());

  catalog.SetPages(2);
  catalog.WriteBody();
  trailer.SetSize(12);
  trailer.SetRoot(3);
  trailer.SetInfo(4);
  trailer.SetEncrypt(5);
  trailer.SetID(kId);
  trailer.SetStartXref(1234);
  EXPECT_EQ(1u, trailer.WriteBody());
  EXPECT_EQ(std::string("3 0 obj\r<</Pages 2 0 R/Type/Catalog>>\rendobj\r") +
                "trailer\r\n<</Size 12/Root 3 0 R/Encrypt 5 0 R/Info 4 0 R/ID[<" + kIdHex + "><" + kIdHex +
                ">]>>\r\nstartxref\r\n1234\r\n%%EOF\r\n",
            doc.Bytes());
}

TEST(PdfObjects, DctGoesThroughTheRenderFilterOnlyForImages) {
  DctRecorder filter;
  ObjectsDoc doc;
  // The filter is declared ahead of doc, so it outlives the job that points to it.
  doc.job.renderFilter = &filter;
  CPdfStream image(&doc.writer, 8);
  // 300 bytes are 10 by 10 pixels of three components. The image parameters passed to
  // WriteStreamData are what make DCT possible; the result is the length of the encoded data, here
  // the four bytes the recorder answers with.
  std::string samples(300, '\x80');
  image.AppendBytes(samples.data(), 300);
  image.AddFilter(kPdfFilterDct);
  PdfImageParams params{10, 10};
  EXPECT_EQ(4u, image.WriteStreamData(&params));
  EXPECT_EQ((std::vector<int>{10, 10, 3, 0, 0, 0, 1}), filter.begun);
  EXPECT_FLOAT_EQ(0.2f, filter.beginFactor);
  EXPECT_EQ(300, filter.inputLength);
  EXPECT_EQ(1u, image.GetFilterCount());
  EXPECT_EQ(std::string("\xFF\xD8\xFF\xD9"), std::string(reinterpret_cast<const char*>(image.GetData().Data()), 4));

  // n carries the input length in and the encoded length out. An empty input, a zero width and a
  // filter without an answer are each refused, and after a refusal n still holds 300.
  uint32_t n = 0;
  EXPECT_FALSE(doc.writer.DctEncode(reinterpret_cast<const uint8_t*>(samples.data()), &n, 10, 10));
  n = 300;
  EXPECT_FALSE(doc.writer.DctEncode(reinterpret_cast<const uint8_t*>(samples.data()), &n, 0, 10));
  filter.answer.clear();  // the filter failed
  EXPECT_FALSE(doc.writer.DctEncode(reinterpret_cast<const uint8_t*>(samples.data()), &n, 10, 10));
  EXPECT_EQ(300u, n);
}
