// CPdfObject and CPdfStream: the bases of every object of a PDF file. An object writes
// itself whole into the document's CPdfWriter with WriteBody and answers the offset of its
// first byte for the cross-reference section.
//
// Output form: dictionary entries follow one another without separators (/Size 12/Root 3 0 R),
// a name value follows its key without a blank (/Type/Catalog), references read "/Key N 0 R".
// Every object is "N 0 obj" CR "<<" entries ">>" CR "endobj" CR; a stream puts ">>stream" CR LF,
// its data and "endstream" CR "endobj" CR after its entries. The generation is always 0.
#pragma once

#include <cstdint>
#include <memory>

#include "ByteBuffer.h"

class CPdfWriter;
class PdfObjectEncryptor;

class CPdfObject {
 public:
  CPdfObject() = default;  // no writer and number 0: given both later (objects made in lists)
  CPdfObject(CPdfWriter* writer, uint32_t objectNumber) : m_writer(writer), m_number(objectNumber) {}
  virtual ~CPdfObject() = default;
  CPdfObject(const CPdfObject&) = delete;
  CPdfObject& operator=(const CPdfObject&) = delete;

  // Writes the whole object; answers the offset of its first byte, or 0 when the object has
  // nothing to write (and wrote nothing).
  virtual uint32_t WriteBody() = 0;
  // "N 0 obj" CR "<<"; records and answers the offset of its first byte.
  virtual uint32_t WriteObjectHeader();
  // ">>" CR "endobj" CR.
  virtual void WriteObjectTrailer();

  void SetWriter(CPdfWriter* writer) { m_writer = writer; }  // borrowed, never owned
  CPdfWriter* GetWriter() const { return m_writer; }
  void SetObjectNumber(uint32_t number) { m_number = number; }
  uint32_t GetObjectNumber() const { return m_number; }
  // 0 = PDF 1.4, 17 = PDF 1.7, 18 = PDF 1.8.
  void SetVersion(uint16_t version) { m_version = version; }
  uint16_t GetVersion() const { return m_version; }
  uint32_t GetOffset() const { return m_offset; }
  void SetOffset(uint32_t offset) { m_offset = offset; }

 protected:
  void WriteReference(const char* key, uint32_t objectNumber);  // "/Key N 0 R"
  void WriteNameEntry(const char* key, const char* name);        // "/Key/Name"

  CPdfWriter* m_writer = nullptr;
  uint32_t m_number = 0;  // 0: not an indirect object (header, classic table, trailer)
  uint32_t m_offset = 0;
  uint16_t m_version = 0;
};

// Stream filter codes.
enum PdfFilterCode : uint32_t {
  kPdfFilterNone = 0,
  kPdfFilterAsciiHex = 1,
  kPdfFilterAscii85 = 2,
  kPdfFilterLzw = 3,
  kPdfFilterFlate = 4,
  kPdfFilterRunLength = 5,
  kPdfFilterCcittFax = 6,
  kPdfFilterDct = 7,
  kPdfFilterJbig2 = 8,
  kPdfFilterJpx = 9,
};
// The decode-filter name written for a code; null for an unknown code.
const char* PdfFilterName(uint32_t code);

// The two values an image hands the DCT encoder.
struct PdfImageParams {
  uint32_t width;
  uint32_t height;
};

// The /Length of n stream bytes as the encryption head will write them: in the AES modes a
// 16-byte initialisation vector and padding to whole 16-byte blocks (n + 16 + 16 - n % 16);
// otherwise n.
uint32_t PdfEncryptedLength(const PdfObjectEncryptor& encryptor, uint32_t n);

class CPdfStream : public CPdfObject {
 public:
  static constexpr uint32_t kMaxFilters = 16;

  CPdfStream();
  CPdfStream(CPdfWriter* writer, uint32_t objectNumber);

  // The plain stream: encodes, then writes header, /Length and /Filter, the data and the end.
  // 0 and nothing written when the encoded data are empty.
  uint32_t WriteBody() override;
  // CR "endobj" CR: the ">>" came before "stream".
  void WriteObjectTrailer() override;
  // Encodes the buffer through the filter list (DCT only with image parameters), keeps the
  // result in the buffer and answers the /Length. The chain stops at a code without encoder or
  // at an encoder that answers nothing; the codes not applied are taken off the list, so
  // /Filter names exactly what was done to the data.
  virtual uint32_t WriteStreamData(const PdfImageParams* image);

  // Appends a code unless the list holds it or is full; answers the count.
  uint32_t AddFilter(uint32_t code);
  uint32_t GetFilterCount() const { return m_filterCount; }
  uint32_t GetFilter(uint32_t index) const { return index < m_filterCount ? m_filters[index] : kPdfFilterNone; }
  // Append to the data and add the bytes stored to the length; 0 for empty input.
  uint32_t AppendText(const char* text);
  uint32_t AppendBytes(const void* data, uint32_t n);
  // Puts the bytes before the data (and adds them to the length); 0, and nothing changed, for
  // empty input or without memory.
  uint32_t PrependBytes(const void* data, uint32_t n);

  // "/Length n", then "/Filter" with the names from the last added to the first (an array
  // when there are two or more).
  void WriteLengthAndFilter();
  void BeginData();  // ">>stream" CR LF
  void EndData();    // "endstream"

  uint32_t GetLength() const { return m_length; }
  const CByteBuffer& GetData() const { return *m_data; }

  // A stream the document carries once (a font program, a ToUnicode map) rather than per page:
  // its Flate works quickly rather than compactly.
  void SetSentOnce() { m_sentOnce = true; }

 protected:
  uint32_t m_length = 0;
  uint32_t m_filters[kMaxFilters] = {};
  uint32_t m_filterCount = 0;
  bool m_sentOnce = false;
  std::unique_ptr<CByteBuffer> m_data;
};
