// CPrinter: the document record (1), the page properties (11) and the colour translation
// record (8).
#include <cstdlib>
#include <cstring>

#include "ddi/Printer.h"
#include "ddi/RecordWriter.h"
#include "ddi/StateRecordLayout.h"
#include "ddi/StringHelpers.h"

BOOL CPrinter::WriteDocumentRecord(LPCWSTR documentName) {
  WritePageRecord();
  if (!m_pDevMode) return FALSE;
  m_bDocumentOpen = true;
  std::memset(m_recentBitmaps, 0, sizeof m_recentBitmaps);
  std::memset(m_recentXlates, 0, sizeof m_recentXlates);
  m_recentNext = 0;
  FlushRecords();

  // The record holds at most 259 characters of the name. The PDEV keeps the same text
  // without its last character, which the font hooks test by extension (".do", ".doc").
  WCHAR name[docrec::kNameUnits] = {};
  strh::CopyWide(name, docrec::kNameUnits, documentName);
  strh::CopyWide(m_szDocName, sizeof m_szDocName / sizeof m_szDocName[0], name);
  size_t kept = strh::WideLength(m_szDocName);
  if (kept) m_szDocName[kept - 1] = 0;

  const uint32_t devmodeBytes = static_cast<uint32_t>(m_pDevMode->dmSize) + m_pDevMode->dmDriverExtra;
  BYTE rec[docrec::kSize] = {};
  PutRecordHead(rec, RecordType::Document, docrec::kSize + devmodeBytes);
  std::memcpy(rec + docrec::DocumentName.offset, name, sizeof name);
  WriteRecord(rec, sizeof rec, true, false, kHeadRoom);
  WriteRecord(m_pDevMode, devmodeBytes, false, true, kHeadRoom);
  return TRUE;
}

BOOL CPrinter::WritePageRecord() {
  const uint32_t bytes = m_properties.Serialize(nullptr);
  if (!bytes) return FALSE;
  BYTE* data = static_cast<BYTE*>(std::malloc(bytes));
  if (!data) return FALSE;
  m_properties.Serialize(data);
  BYTE rec[proprec::kSize] = {};
  PutRecordHead(rec, RecordType::PageProperties, proprec::kSize + bytes);
  WriteField(rec, proprec::Tag, proprec::kTag);
  WriteRecord(rec, sizeof rec, true, false, kHeadRoom);
  WriteRecord(data, bytes, false, false, kHeadRoom);
  std::free(data);
  return TRUE;
}

void CPrinter::WriteColorTableRecord(XLATEOBJ* pxlo, int32_t id) {
  if (!pxlo || (pxlo->flXlate & XO_TRIVIAL)) return;
  const ULONG* vector = pxlo->pulXlate;
  if (!vector && pxlo->iSrcType == PAL_INDEXED) vector = XLATEOBJ_piVector(pxlo);
  if (!vector) return;
  const uint16_t entries = pxlo->cEntries > 0xFFFF ? 0xFFFF : static_cast<uint16_t>(pxlo->cEntries);
  const uint32_t vectorBytes = entries * 4u;
  BYTE rec[xlaterec::kSize] = {};
  PutRecordHead(rec, RecordType::ColorTranslation, xlaterec::kSize + vectorBytes);
  WriteField(rec, xlaterec::Id, id);
  WriteField(rec, xlaterec::FlXlate, pxlo->flXlate);
  WriteField(rec, xlaterec::EntryCount, entries);
  WriteRecord(rec, sizeof rec, true, false, kHeadRoom);
  if (vectorBytes) WriteRecord(vector, vectorBytes, false, false, kHeadRoom);
}
