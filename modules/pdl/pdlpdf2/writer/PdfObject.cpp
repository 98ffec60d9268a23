/*
 * Writes the frame of PDF objects and encodes and writes stream objects. An object is a header
 * that leaves its dictionary open, then entries, then a trailer. A stream collects bytes in
 * m_data, and WriteStreamData runs them through the chosen filters in place and settles m_length
 * and m_filterCount. That must happen before WriteLengthAndFilter, which prints both, and the data
 * itself follows between BeginData and EndData.
 */
#include "PdfObject.h"

#include <new>

#include "PdfTextPiece.h"
#include "PdfWriter.h"

// Object 12 starts as "12 0 obj" and "<<". The dictionary stays open for the entries, and
// WriteObjectTrailer closes it. The offset is also kept in m_offset.
uint32_t CPdfObject::WriteObjectHeader() {
  PdfTextPiece header;
  m_offset = m_writer->WriteText(header.Int(m_number).Add(" 0 obj\r<<"));
  return m_offset;
}

void CPdfObject::WriteObjectTrailer() { m_writer->WriteString(">>\rendobj\r"); }

// The key "Font" with object 7 gives "/Font 7 0 R".
void CPdfObject::WriteReference(const char* key, uint32_t objectNumber) {
  PdfTextPiece entry;
  m_writer->WriteText(entry.Add('/').Add(key).Add(' ').Int(objectNumber).Add(" 0 R"));
}

void CPdfObject::WriteNameEntry(const char* key, const char* name) {
  PdfTextPiece entry;
  m_writer->WriteText(entry.Add('/').Add(key).Add('/').Add(name));
}

const char* PdfFilterName(uint32_t code) {
  static const char* const kNames[] = {"NoFilter",        "ASCIIHexDecode", "ASCII85Decode", "LZWDecode",
                                       "FlateDecode",     "RunLengthDecode", "CCITTFaxDecode", "DCTDecode",
                                       "JBIG2Decode",     "JPXDecode"};
  return code < sizeof kNames / sizeof kNames[0] ? kNames[code] : nullptr;
}

// When the part of cryptMode above its low byte is 2, the data grows by a 16-byte block in front
// and by padding to a full block. The padding is 1 to 16 bytes: 20 bytes become 20 + 16 + 12 = 48,
// and 32 become 64. In other modes the length is unchanged.
uint32_t PdfEncryptedLength(const PdfObjectEncryptor& encryptor, uint32_t n) {
  if (!encryptor.IsEnabled() || (encryptor.cryptMode >> 8) != 2) return n;
  return n + 16 + (16 - n % 16);
}

CPdfStream::CPdfStream() : m_data(new CByteBuffer) {}

CPdfStream::CPdfStream(CPdfWriter* writer, uint32_t objectNumber)
    : CPdfObject(writer, objectNumber), m_data(new CByteBuffer) {}

// The order of the calls is the order of encoding. A filter already in the list is not added
// twice, and one beyond kMaxFilters is dropped, so the caller can tell only from the returned
// count.
uint32_t CPdfStream::AddFilter(uint32_t code) {
  for (uint32_t i = 0; i < m_filterCount; ++i)
    if (m_filters[i] == code) return m_filterCount;
  if (m_filterCount < kMaxFilters) m_filters[m_filterCount++] = code;
  return m_filterCount;
}

uint32_t CPdfStream::AppendText(const char* text) {
  if (!text) return 0;
  uint32_t n = 0;
  while (text[n]) ++n;
  return AppendBytes(text, n);
}

uint32_t CPdfStream::AppendBytes(const void* data, uint32_t n) {
  uint32_t stored = m_data->Append(data, n);
  // Counts what the buffer accepted, which may be less than n.
  m_length += stored;
  return stored;
}

uint32_t CPdfStream::PrependBytes(const void* data, uint32_t n) {
  if (!data || n == 0) return 0;
  // The joined data is built in a new buffer, so a failed allocation or append leaves the old data
  // and length as they were.
  std::unique_ptr<CByteBuffer> joined(new (std::nothrow) CByteBuffer);
  if (!joined || joined->Append(data, n) != n) return 0;
  if (m_data->Size() && joined->Append(m_data->Data(), m_data->Size()) != m_data->Size()) return 0;
  m_data = std::move(joined);
  m_length += n;
  return n;
}

// Encodes but writes nothing to the file. Each call encodes whatever m_data holds at that moment,
// which is why CImage::EncodeSamples guards against a second one. The image size is needed only
// for the DCT filter; without it that filter produces nothing.
uint32_t CPdfStream::WriteStreamData(const PdfImageParams* image) {
  uint32_t size = m_data->Size();
  PdfBlock current;
  uint32_t applied = 0;
  for (; applied < m_filterCount && size > 0; ++applied) {
    // The first filter reads the stream's own data, each later one the result of the filter before
    // it.
    const uint8_t* input = current ? current.get() : m_data->Data();
    uint32_t n = size;
    PdfBlock next;
    switch (m_filters[applied]) {
      case kPdfFilterAscii85: next = CPdfWriter::Ascii85Encode(input, &n); break;
      case kPdfFilterFlate:
        next = m_writer->FlateEncode(input, &n,
                                     m_sentOnce ? CPdfWriter::DeflateEffort::Quick : CPdfWriter::DeflateEffort::Compact);
        break;
      case kPdfFilterRunLength: next = CPdfWriter::RunLengthEncode(input, &n); break;
      case kPdfFilterDct:
        if (image) next = m_writer->DctEncode(input, &n, image->width, image->height);
        break;
      default: break;
    }
    // A filter that yields nothing ends the chain, and the result of the earlier filters is kept.
    // If the second of two fails, applied is 1 and only the first is named.
    if (!next || n == 0) break;
    current = std::move(next);
    size = n;
  }
  // /Filter must name only what was applied: a reader would otherwise decode raw bytes.
  m_filterCount = applied;
  if (current) {
    m_data->Reset();
    if (m_data->Append(current.get(), size) != size) {
      m_writer->SetFailed("CPdfStream::WriteStreamData", "no memory for the encoded data");
      m_length = 0;
      return 0;
    }
  }
  // /Length must count the bytes as they stand in the file, so the growth through encryption is
  // included here although m_data still holds the data unencrypted.
  m_length = PdfEncryptedLength(m_writer->GetEncryptor(), m_data->Size());
  return m_data->Size() ? m_length : 0;
}

void CPdfStream::WriteLengthAndFilter() {
  PdfTextPiece entries;
  entries.Add("/Length ").Int(m_length);
  if (m_filterCount > 0) {
    entries.Add("/Filter");
    if (m_filterCount >= 2) entries.Add('[');
    // A reader undoes the last encoding first, so the names go out in reverse: run-length followed
    // by Flate is written as "/Filter[/FlateDecode/RunLengthDecode]".
    for (uint32_t i = m_filterCount; i-- > 0;) {
      const char* name = PdfFilterName(m_filters[i]);
      entries.Add('/').Add(name ? name : "NoFilter");
    }
    if (m_filterCount >= 2) entries.Add(']');
  }
  m_writer->WriteText(entries);
}

void CPdfStream::BeginData() { m_writer->WriteString(">>stream\r\n"); }

void CPdfStream::EndData() { m_writer->WriteString("endstream"); }

// Unlike the base version this writes no ">>", because BeginData has already closed the
// dictionary.
void CPdfStream::WriteObjectTrailer() { m_writer->WriteString("\rendobj\r"); }

uint32_t CPdfStream::WriteBody() {
  // An empty stream or a failed encoding stops here, before the header, so no half-written object
  // is left in the file.
  if (WriteStreamData(nullptr) == 0) return 0;
  uint32_t offset = WriteObjectHeader();
  WriteLengthAndFilter();
  BeginData();
  m_writer->WriteStreamData(m_data->Data(), m_data->Size(), m_number, 0, false);
  EndData();
  WriteObjectTrailer();
  return offset;
}
