#include <cstring>
#include <new>

#include "PdfPageTree.h"
#include "PdfTextPiece.h"
#include "PdfWriter.h"
#include "printerdata/DebugMessage.h"

namespace {

struct KindNames {
  const char* key;
  const char* prefix;
};
constexpr KindNames kKinds[] = {
    {"Font", "TT"}, {"Pattern", "P"}, {"XObject", "Im"}, {"ColorSpace", "Cs"}, {"ExtGState", "GS"}};
constexpr const char* kProcSetNames[] = {"PDF", "Text", "ImageB", "ImageC", "ImageI"};

}  // namespace

PdfResourceEntry* CResource::AddEntry(uint32_t index, uint32_t objectNumber, uint32_t kind) {
  if (kind < kPdfResourceFont || kind > kPdfResourceExtGState) return nullptr;
  std::vector<PdfResourceEntry>& table = m_tables[kind - 1];
  for (PdfResourceEntry& entry : table)
    if (entry.index == index) return &entry;
  try {
    if (table.size() == table.capacity()) table.reserve(table.size() + kGrowthStep);
    table.push_back({index, objectNumber});
  } catch (const std::bad_alloc&) {
    debugmsg::Failure("CResource::AddEntry", "out of memory for a resource entry");
    return nullptr;
  }
  return &table.back();
}

const PdfResourceEntry* CResource::GetEntries(uint32_t kind, uint32_t* count) const {
  if (kind < kPdfResourceFont || kind > kPdfResourceExtGState || m_tables[kind - 1].empty()) {
    if (count) *count = 0;
    return nullptr;
  }
  if (count) *count = static_cast<uint32_t>(m_tables[kind - 1].size());
  return m_tables[kind - 1].data();
}

uint32_t CResource::WriteBody() {
  uint32_t offset = WriteObjectHeader();
  for (uint32_t k = 0; k < 5; ++k) {
    if (m_tables[k].empty()) continue;
    m_writer->Printf("/%s<<", kKinds[k].key);
    for (const PdfResourceEntry& entry : m_tables[k]) {
      PdfTextPiece named;
      named.Add('/').Add(kKinds[k].prefix).Int(entry.index).Add(' ').Int(entry.objectNumber).Add(" 0 R");
      m_writer->WriteText(named);
    }
    m_writer->WriteString(">>");
  }
  m_writer->Printf("/%s%s", "ProcSet", "[");
  for (uint32_t bit = 0; bit < 5; ++bit)
    if (m_procSets & (1u << bit)) m_writer->Printf("/%s", kProcSetNames[bit]);
  m_writer->WriteByte(']');
  WriteObjectTrailer();
  return offset;
}

void CExtGState::SetKey(const uint8_t key[16]) {
  if (key) std::memcpy(m_key, key, sizeof m_key);
}

uint32_t CExtGState::WriteBody() {
  char stroke[48], fill[48];
  PdfFormatFixed2(m_stroke / 1000.0, stroke);
  PdfFormatFixed2(m_fill / 1000.0, fill);
  uint32_t offset = WriteObjectHeader();
  m_writer->Printf("/%s %s", "CA", stroke);
  m_writer->Printf("/%s %s", "ca", fill);
  if (m_blendMode) m_writer->Printf("/%s/%s", "BM", m_blendMode);
  WriteNameEntry("Type", "ExtGState");
  WriteObjectTrailer();
  return offset;
}
