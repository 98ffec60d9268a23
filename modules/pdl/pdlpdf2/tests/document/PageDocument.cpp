/*
 * Builds a small but complete PDF around the page level under test. OpenOutput has to come first,
 * since it makes the writer, cross-reference table and page list the rest works with;
 * FinishDocument then writes fonts, page tree, table and trailer in that order. Each object's
 * offset passes through EnterOffset into the table.
 */
#include "PageDocument.h"

#include "PdfFile.h"
#include "PdfFont.h"
#include "PdfPageTree.h"
#include "PdfWriter.h"

namespace pdfpagetest {

PageDocument::PageDocument(uint32_t jobFlags, uint16_t dpi, bool colorReport) : m_colorReport(colorReport) {
  m_settings.jobFlags = jobFlags;
  m_settings.xdpi = m_settings.ydpi = dpi;
}

// The page level goes first: its pages and fonts hold the writer.
PageDocument::~PageDocument() = default;

void PageDocument::EnterOffset(uint32_t objectNumber, uint32_t offset) {
  // Zero and kWriteFailed are no file positions, so such an object gets no offset here.
  if (m_xref && objectNumber != 0 && offset != 0 && offset != CPdfWriter::kWriteFailed)
    m_xref->SetObjectOffset(objectNumber, offset);
}

int PageDocument::OpenOutput() {
  m_writer = std::make_unique<CPdfWriter>(m_job);
  m_header = std::make_unique<CFile_Header>(m_writer.get());
  m_header->WriteBody();
  m_xref = std::make_unique<CFile_XRefTable>(m_writer.get(), 0);
  // The page list shares the counter behind NextObjectNumber, which keeps all object numbers in
  // one sequence.
  m_pages = std::make_unique<CPdfPageList>(m_writer.get(), m_xref.get(), &m_lastObject);
  return m_writer->HasFailed() ? 1 : 0;
}

int PageDocument::FinishDocument() {
  if (!m_writer || !m_pages) return 1;
  if (page.GetCurrentPage()) page.EndPage();
  for (const auto& font : page.GetFonts()) {
    if (font->GetObjectNumber() == 0) continue;
    if (!font->IsComposite()) {
      EnterOffset(font->GetObjectNumber(), font->WriteBody());
      EnterOffset(font->GetDescriptorNumber(), font->WriteDescriptor());
      continue;
    }
    font->PrepareEmbedding();
    // The font file's number is set before the writes below, so it is known when the descriptor is
    // written.
    font->SetFontFileNumber(NextObjectNumber());
    EnterOffset(font->GetObjectNumber(), font->WriteBody());
    EnterOffset(font->GetToUnicodeNumber(), font->WriteToUnicode());
    EnterOffset(font->GetCidFontNumber(), font->WriteCidFont());
    EnterOffset(font->GetDescriptorNumber(), font->WriteDescriptor());
    EnterOffset(font->GetFontFileNumber(), font->WriteFontFile());
  }
  const uint32_t catalog = m_pages->WriteTree(page.GetDefaultPageWidth(), page.GetDefaultPageHeight());
  // The count is taken after WriteTree, which can still advance the shared counter.
  m_xref->SetObjectCount(m_lastObject);
  m_xref->SetRoot(catalog);
  m_xref->WriteBody();
  m_trailer = std::make_unique<CFile_Trailer>(m_writer.get());
  m_trailer->SetSize(m_xref->GetEntryCount());
  // The table's offset is read only once the table has been written.
  m_trailer->SetStartXref(m_xref->GetOffset());
  m_trailer->SetRoot(catalog);
  m_trailer->WriteBody();
  m_writer->Flush();
  return m_writer->HasFailed() || catalog == 0 ? 1 : 0;
}

bool PageDocument::HasFailed() const { return !m_writer || m_writer->HasFailed(); }

uint32_t PageDocument::GetFileSize() const { return m_writer ? m_writer->GetByteCount() : 0; }

int PageDocument::GetColorPages(int* out) const { return m_pages ? m_pages->GetColorPages(out, m_colorReport) : 0; }

}  // namespace pdfpagetest
