// The objects of the file skeleton: the header, the cross-reference section (classic table or
// stream), the trailer and the catalog.
#pragma once

#include <cstdint>
#include <vector>

#include "PdfObject.h"

// Whether a document of this version code, with "Compress data" on or off, ends with a
// cross-reference stream (object 1) instead of a classic table: only PDF 1.7 and 1.8 do.
bool PdfUsesXrefStream(uint16_t version, bool compress);

// "%PDF-1.x" CR, then "%" E2 E3 CF D3 CR LF. Version codes 17 and 18 give 1.7 and 1.8, every
// other code 1.4. WriteBody answers 1 (the header is the first write, at offset 0).
class CFile_Header : public CPdfObject {
 public:
  explicit CFile_Header(CPdfWriter* writer) : CPdfObject(writer, 0) {}
  uint32_t WriteBody() override;
};

// The cross-reference section. Unnumbered it writes a classic table; with an object number it
// is a cross-reference stream (Flate, never enciphered) that lists itself.
//
// Object numbers that never received an offset (numbers given out for objects that were not
// written) are free entries in both forms, so readers find no object at offset 0.
class CFile_XRefTable : public CPdfStream {
 public:
  static constexpr uint32_t kGrowthStep = 8192;

  CFile_XRefTable(CPdfWriter* writer, uint32_t objectNumber);

  // A table: answers 0 and records the position of "xref" as the offset. A stream: answers its
  // offset, the value of startxref. 0 and nothing written without entries.
  uint32_t WriteBody() override;

  // Enters an object's offset; the table grows in steps of 8192 entries. An entry that cannot
  // be kept fails the writer.
  void SetObjectOffset(uint32_t objectNumber, uint32_t offset);
  uint32_t GetObjectOffset(uint32_t objectNumber) const;
  // n is the highest object number given out: entries 0 to n.
  void SetObjectCount(uint32_t highest);
  uint32_t GetEntryCount() const { return m_entryCount; }
  void SetRoot(uint32_t objectNumber) { m_root = objectNumber; }
  void SetEncrypt(uint32_t objectNumber) { m_encrypt = objectNumber; }
  void SetInfo(uint32_t objectNumber) { m_info = objectNumber; }
  void SetID(const uint8_t id[16]);
  // Bytes of the offset field of the stream form: the fewest of 1 to 4 whose largest value
  // exceeds every offset.
  uint32_t OffsetWidth() const;

 private:
  uint32_t WriteClassic();
  uint32_t WriteStream();

  std::vector<uint32_t> m_offsets;  // 0: no offset recorded
  uint32_t m_entryCount = 0;
  uint32_t m_root = 0, m_encrypt = 0, m_info = 0;
  uint8_t m_id[16] = {};
  bool m_hasId = false;
};

// The trailer of a file with a classic table ("trailer" and the end lines) or, with
// WriteStartXref alone, of a file with a cross-reference stream.
class CFile_Trailer : public CPdfObject {
 public:
  explicit CFile_Trailer(CPdfWriter* writer) : CPdfObject(writer, 0) {}
  // 0 and nothing written while Size is 0; else 1.
  uint32_t WriteBody() override;
  // "startxref" CR LF, the offset CR LF, "%%EOF" CR LF.
  void WriteStartXref();

  void SetSize(uint32_t size) { m_size = size; }
  void SetRoot(uint32_t objectNumber) { m_root = objectNumber; }
  void SetEncrypt(uint32_t objectNumber) { m_encrypt = objectNumber; }
  void SetInfo(uint32_t objectNumber) { m_info = objectNumber; }
  void SetID(const uint8_t id[16]);
  void SetStartXref(uint32_t offset) { m_startXref = offset; }

 private:
  uint32_t m_size = 0, m_root = 0, m_encrypt = 0, m_info = 0, m_startXref = 0;
  uint8_t m_id[16] = {};
  bool m_hasId = false;
};

// "/ID[<hex><hex>]": the same 16 bytes twice in lower-case hexadecimal, never enciphered.
void WritePdfFileId(CPdfWriter* writer, const uint8_t id[16]);

class CCatalog : public CPdfObject {
 public:
  CCatalog(CPdfWriter* writer, uint32_t objectNumber) : CPdfObject(writer, objectNumber) {}
  // 0 and nothing written without a page-tree root.
  uint32_t WriteBody() override;
  void SetPages(uint32_t objectNumber) { m_pages = objectNumber; }

 private:
  uint32_t m_pages = 0;
};
