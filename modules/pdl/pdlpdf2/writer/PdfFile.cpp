#include "PdfFile.h"

#include <cstring>
#include <new>

#include "PdfTextPiece.h"
#include "PdfWriter.h"

bool PdfUsesXrefStream(uint16_t version, bool compress) { return compress && (version == 17 || version == 18); }

uint32_t CFile_Header::WriteBody() {
  const char* line = m_version == 17 ? "%PDF-1.7\r" : m_version == 18 ? "%PDF-1.8\r" : "%PDF-1.4\r";
  m_offset = m_writer->WriteString(line);
  static const uint8_t kBinaryComment[] = {'%', 0xE2, 0xE3, 0xCF, 0xD3, '\r', '\n'};
  m_writer->Write(kBinaryComment, sizeof kBinaryComment);
  return 1;
}

void WritePdfFileId(CPdfWriter* writer, const uint8_t id[16]) {
  char hex[33];
  for (int i = 0; i < 16; ++i) {
    static const char kDigits[] = "0123456789abcdef";
    hex[2 * i] = kDigits[id[i] >> 4];
    hex[2 * i + 1] = kDigits[id[i] & 0x0F];
  }
  hex[32] = '\0';
  writer->Printf("/%s[<%s><%s>]", "ID", hex, hex);
}

CFile_XRefTable::CFile_XRefTable(CPdfWriter* writer, uint32_t objectNumber) : CPdfStream(writer, objectNumber) {
  AddFilter(kPdfFilterFlate);
  try {
    m_offsets.assign(kGrowthStep, 0);
  } catch (const std::bad_alloc&) {
    m_writer->SetFailed("CFile_XRefTable::CFile_XRefTable", "no memory for the offset table");
  }
}

void CFile_XRefTable::SetObjectOffset(uint32_t objectNumber, uint32_t offset) {
  if (objectNumber >= m_offsets.size()) {
    size_t size = (static_cast<size_t>(objectNumber) / kGrowthStep + 1) * kGrowthStep;
    try {
      m_offsets.resize(size, 0);
    } catch (const std::bad_alloc&) {
      m_writer->SetFailed("CFile_XRefTable::SetObjectOffset", "no memory for the offset table");
      return;
    }
  }
  m_offsets[objectNumber] = offset;
}

uint32_t CFile_XRefTable::GetObjectOffset(uint32_t objectNumber) const {
  return objectNumber < m_offsets.size() ? m_offsets[objectNumber] : 0;
}

void CFile_XRefTable::SetObjectCount(uint32_t highest) { m_entryCount = highest + 1; }

void CFile_XRefTable::SetID(const uint8_t id[16]) {
  std::memcpy(m_id, id, 16);
  m_hasId = true;
}

uint32_t CFile_XRefTable::OffsetWidth() const {
  uint32_t largest = 0;
  for (uint32_t j = 0; j < m_entryCount; ++j) largest = GetObjectOffset(j) > largest ? GetObjectOffset(j) : largest;
  if (largest < 0xFFu) return 1;
  if (largest < 0xFFFFu) return 2;
  if (largest < 0xFFFFFFu) return 3;
  return 4;
}

uint32_t CFile_XRefTable::WriteBody() {
  if (m_offsets.empty() || m_entryCount == 0) return 0;
  return m_number == 0 ? WriteClassic() : WriteStream();
}

uint32_t CFile_XRefTable::WriteClassic() {
  m_offset = m_writer->WriteString("xref\r\n");
  m_writer->Printf("0 %u\n", m_entryCount);
  // Free entries form the list the head entry starts: each names the next free number, the
  // last names 0. 65535 marks numbers that are never to be used again.
  std::vector<uint32_t> nextFree(m_entryCount, 0);
  for (uint32_t j = m_entryCount - 1, next = 0; j > 0; --j) {
    nextFree[j] = next;
    if (GetObjectOffset(j) == 0) next = j;
    if (j == 1) nextFree[0] = next;
  }
  for (uint32_t j = 0; j < m_entryCount; ++j) {
    const uint32_t offset = j == 0 ? 0 : GetObjectOffset(j);
    PdfTextPiece entry;
    if (offset != 0)
      entry.Dec(offset, 10).Add(" 00000 n \n");
    else
      entry.Dec(nextFree[j], 10).Add(" 65535 f \n");
    m_writer->WriteText(entry);
  }
  return 0;
}

uint32_t CFile_XRefTable::WriteStream() {
  uint32_t offset = WriteObjectHeader();
  SetObjectOffset(m_number, offset);
  uint32_t width = OffsetWidth();
  m_data->Reset();
  m_length = 0;
  uint8_t entry[6];
  for (uint32_t j = 0; j < m_entryCount; ++j) {
    uint32_t value = GetObjectOffset(j);
    std::memset(entry, 0, sizeof entry);
    entry[0] = value ? 1 : 0;
    for (uint32_t k = 0; k < width; ++k) entry[1 + k] = static_cast<uint8_t>(value >> (8 * (width - 1 - k)));
    entry[1 + width] = value ? 0 : 255;
    if (AppendBytes(entry, width + 2) != width + 2) {
      m_writer->SetFailed("CFile_XRefTable::WriteStream", "no memory for the entries");
      return 0;
    }
  }
  if (CPdfStream::WriteStreamData(nullptr) == 0) return 0;
  m_length = m_data->Size();  // this stream's data are never enciphered
  WriteLengthAndFilter();
  m_writer->Printf("/%s %u", "Size", m_entryCount);
  WriteReference("Root", m_root);
  if (m_encrypt) WriteReference("Encrypt", m_encrypt);
  if (m_info) WriteReference("Info", m_info);
  if (m_hasId) WritePdfFileId(m_writer, m_id);
  WriteNameEntry("Type", "XRef");
  m_writer->Printf("/%s[%d %d]", "Index", 0, static_cast<int>(m_entryCount));
  m_writer->Printf("/%s[%d %d %d]", "W", 1, static_cast<int>(width), 1);
  BeginData();
  m_writer->WriteStreamData(m_data->Data(), m_data->Size(), m_number, 0, true);
  EndData();
  WriteObjectTrailer();
  return offset;
}

void CFile_Trailer::SetID(const uint8_t id[16]) {
  std::memcpy(m_id, id, 16);
  m_hasId = true;
}

uint32_t CFile_Trailer::WriteBody() {
  if (m_size == 0) return 0;
  m_writer->WriteString("trailer\r\n<<");
  m_writer->Printf("/%s %u", "Size", m_size);
  WriteReference("Root", m_root);
  if (m_encrypt) WriteReference("Encrypt", m_encrypt);
  if (m_info) WriteReference("Info", m_info);
  if (m_hasId) WritePdfFileId(m_writer, m_id);
  m_writer->WriteString(">>\r\n");
  WriteStartXref();
  return 1;
}

void CFile_Trailer::WriteStartXref() { m_writer->Printf("startxref\r\n%u\r\n%%%%EOF\r\n", m_startXref); }

uint32_t CCatalog::WriteBody() {
  if (m_pages == 0) return 0;
  uint32_t offset = WriteObjectHeader();
  WriteReference("Pages", m_pages);
  WriteNameEntry("Type", "Catalog");
  WriteObjectTrailer();
  return offset;
}
