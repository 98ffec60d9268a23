/*
 * Opens a document from preset settings and closes it again, so that pages can be written in
 * between. OpenOutput has to run first: it creates the writer and the objects built on it, which
 * FinishDocument uses unchecked. The page list is handed the address of m_lastObject, so both work
 * on one count of object numbers.
 */
#include "PrinterDocumentStub.h"

#include "PdfColorSpace.h"
#include "PdfFile.h"
#include "PdfFont.h"
#include "PdfInfo.h"
#include "PdfPageTree.h"
#include "PdfPattern.h"
#include "PdfPrinter.h"
#include "PdfWriter.h"
#include "StdEncrypt.h"

namespace pdfpagetest {
StubDocument stubDocument;
}

CPdfPrinter::CPdfPrinter() = default;
CPdfPrinter::~CPdfPrinter() = default;

int CPdfPrinter::OpenOutput() {
  const pdfpagetest::StubDocument& stub = pdfpagetest::stubDocument;
  m_jobFlags = stub.jobFlags;
  m_xdpi = stub.xdpi;
  m_ydpi = stub.ydpi;
  m_version = stub.version;
  m_colorReport = stub.colorReport;
  m_writer = std::make_unique<CPdfWriter>(m_job);
  m_header = std::make_unique<CFile_Header>(m_writer.get());
  m_header->WriteBody();
  m_xref = std::make_unique<CFile_XRefTable>(m_writer.get(), 0);
  m_pages = std::make_unique<CPdfPageList>(m_writer.get(), m_xref.get(), &m_lastObject);
  return m_writer->HasFailed() ? 1 : 0;
}

void CPdfPrinter::FailDocument(const char* operation, const char* cause) {
  if (m_writer) m_writer->SetFailed(operation, cause);
}

// The fonts are written by the document's end, which this stand-in does not write.
void CPdfPrinter::NoteFontsOfPage() {}

int CPdfPrinter::FinishDocument() {
  if (m_page) EndPage();
  // Object number 0, offset 0 and the write-failed mark are passed over, so an object that was not
  // written gets no offset in the table.
  auto enter = [this](uint32_t number, uint32_t offset) {
    if (number && offset && offset != CPdfWriter::kWriteFailed) m_xref->SetObjectOffset(number, offset);
  };
  for (const auto& font : m_fonts) {
    if (font->GetObjectNumber() == 0) continue;
    if (!font->IsComposite()) {
      enter(font->GetObjectNumber(), font->WriteBody());
      enter(font->GetDescriptorNumber(), font->WriteDescriptor());
      continue;
    }
    font->PrepareEmbedding();
    // The font file is numbered only here, before the font's objects are written and before
    // m_lastObject is read for the table size.
    font->SetFontFileNumber(NextObjectNumber());
    enter(font->GetObjectNumber(), font->WriteBody());
    enter(font->GetToUnicodeNumber(), font->WriteToUnicode());
    enter(font->GetCidFontNumber(), font->WriteCidFont());
    enter(font->GetDescriptorNumber(), font->WriteDescriptor());
    enter(font->GetFontFileNumber(), font->WriteFontFile());
  }
  m_fonts.clear();
  const uint32_t catalog = m_pages->WriteTree(m_pageWidth, m_pageHeight);
  // Read after WriteTree, which can still change m_lastObject through its pointer.
  m_xref->SetObjectCount(m_lastObject);
  m_xref->SetRoot(catalog);
  m_xref->WriteBody();
  m_trailer = std::make_unique<CFile_Trailer>(m_writer.get());
  m_trailer->SetSize(m_xref->GetEntryCount());
  m_trailer->SetStartXref(m_xref->GetOffset());
  m_trailer->SetRoot(catalog);
  m_trailer->WriteBody();
  m_writer->Flush();
  // A page tree that yields no catalog counts as a failure too, even when the writer reports none.
  return m_writer->HasFailed() || catalog == 0 ? 1 : 0;
}
