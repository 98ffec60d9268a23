// The document objects of CPdfPrinter: what StartDoc writes first (header, information,
// security handler) and what EndDoc writes last (page tree, fonts, information, security
// handler, cross-reference section and trailer).
#include <algorithm>
#include <cstring>
#include <new>

#include "PdfColorSpace.h"
#include "PdfFile.h"
#include "PdfFont.h"
#include "PdfImage.h"
#include "PdfInfo.h"
#include "PdfPageTree.h"
#include "PdfPattern.h"
#include "PdfPrinter.h"
#include "PdfWriter.h"
#include "StdEncrypt.h"
#include "jobcontrol/CacheEntries.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "umcore/ApiPrintJob.h"
#include "umcore/FileSink.h"

CPdfPrinter::CPdfPrinter() : CPdfPageLevel(static_cast<CApiPdfPageDocument&>(*this)), m_endPages(this) {}

CPdfPrinter::CPdfPrinter(CApiPdfDocumentPages& pages) : CPdfPrinter() { m_endPages = &pages; }

CPdfPrinter::~CPdfPrinter() {
  // The writer borrows the temporary file: it goes first. Closing the file deletes it.
  m_writer.reset();
  if (m_tempFile) CloseHandle(m_tempFile);
  m_tempFile = nullptr;
}

void CPdfPrinter::EnterOffset(uint32_t objectNumber, uint32_t offset) {
  // 0: nothing was written; kWriteFailed: the writer failed and the document fails with it.
  if (m_xref && objectNumber != 0 && offset != 0 && offset != CPdfWriter::kWriteFailed)
    m_xref->SetObjectOffset(objectNumber, offset);
}

bool CPdfPrinter::WriteObject(CPdfObject* object) {
  const uint32_t offset = object->WriteBody();
  if (offset == CPdfWriter::kWriteFailed || m_writer->HasFailed()) return false;
  if (offset != 0) m_xref->SetObjectOffset(object->GetObjectNumber(), offset);
  return !m_writer->HasFailed();
}

int CPdfPrinter::OpenOutput() {
  if (!m_job || !m_job->GetPrinterData()) {
    debugmsg::Failure("CPdfPrinter::OpenOutput", "no print job");
    return 1;
  }
  // Its answer is not needed here: a missing path or temporary file is found just below and
  // fails the document where it matters.
  static_cast<void>(MakeDefaultFileName());
  if (IsSaveToPath() && m_outputPath[0] == 0) {
    debugmsg::Failure("CPdfPrinter::OpenOutput", "the document is to be saved, but no path is set");
    return 1;
  }
  if (!m_tempFile) {
    // Only a document the spooler receives unchanged may go out as it is written: a direct
    // print job needs its header first, and a document saved at a path must not reach the
    // printer instead.
    if (IsDirectPrint() || IsSaveToPath()) {
      debugmsg::Failure("CPdfPrinter::OpenOutput", "no temporary file for the document");
      return 1;
    }
    m_throughJob = true;
  }
  if (!m_writer) {
    m_jobSink = std::make_unique<CPrintJobSink>(m_job);
    if (m_tempFile) m_fileStage = std::make_unique<CFileSink>(m_tempFile);
    m_writer = std::make_unique<CPdfWriter>(m_tempFile ? *m_fileStage : *m_jobSink, m_job);
  }
  CPdfWriter* writer = m_writer.get();

  m_header = std::make_unique<CFile_Header>(writer);
  m_header->SetVersion(m_settings.version);
  m_header->WriteBody();
  const bool stream = PdfUsesXrefStream(m_settings.version, (m_settings.jobFlags & kCompress) != 0);
  m_xref = std::make_unique<CFile_XRefTable>(writer, stream ? NextObjectNumber() : 0);
  m_trailer = std::make_unique<CFile_Trailer>(writer);
  m_info = std::make_unique<CInfo>(writer, NextObjectNumber());
  m_info->Collect(m_job);
  m_info->SetSecured(IsEncrypted());
  m_pages = std::make_unique<CPdfPageList>(writer, m_xref.get(), &m_lastObject);
  if (IsEncrypted() && StartSecurity() != 0) return 1;
  return writer->HasFailed() ? 1 : 0;
}

// The security handler and the writer's encryption head: from here on every string and
// stream of an object is enciphered for that object.
int CPdfPrinter::StartSecurity() {
  m_encrypt = std::make_unique<CStdEncrypt>(m_writer.get(), NextObjectNumber());
  const SetupData* setup = m_job->GetPrinterData()->GetSetupData();
  const uint8_t* id = m_info->GetID();
  if (!setup || !id || !m_encrypt->ComputeOwnerUserEntries(setup, id) ||
      m_encrypt->GetCryptMode() != GetEncryptionMode()) {
    m_writer->SetFailed("CPdfPrinter::OpenOutput", "the document's security handler cannot be made");
    return 1;
  }
  uint8_t key[32] = {};
  const uint32_t length = m_encrypt->GetFileKey(key, sizeof key);
  if (length == 0 || length > sizeof key) {
    m_writer->SetFailed("CPdfPrinter::OpenOutput", "the document has no file key");
    return 1;
  }
  PdfObjectEncryptor& head = m_writer->GetEncryptor();
  head.SetKey(key, length);
  head.SetMode(GetEncryptionMode());
  volatile uint8_t* wipe = key;
  for (size_t i = 0; i < sizeof key; ++i) wipe[i] = 0;
  return 0;
}

int CPdfPrinter::FinishDocument() {
  if (!m_writer || !m_pages) {
    debugmsg::Failure("CPdfPrinter::FinishDocument", "the document was not started");
    return 1;
  }
  if (m_writer->HasFailed()) return 1;
  // A page left open is a kid of its leaf already: it is ended so the tree names no missing page.
  m_endPages->EndOpenPage();

  // The tree is written catalog and root first, the leaves last; no node holds more than 10 kids.
  m_catalogNumber = m_pages->WriteTree(m_endPages->GetDefaultPageWidth(), m_endPages->GetDefaultPageHeight());
  if (m_catalogNumber == 0) {
    m_writer->SetFailed("CPdfPrinter::FinishDocument", "the page tree cannot be written");
    return 1;
  }
  WriteFonts();
  if (!WriteObject(m_info.get())) return 1;
  if (m_encrypt && !WriteObject(m_encrypt.get())) return 1;

  m_xref->SetObjectCount(m_lastObject);
  m_xref->SetRoot(m_catalogNumber);
  m_xref->SetInfo(m_info->GetObjectNumber());
  m_xref->SetID(m_info->GetID());
  if (m_encrypt) m_xref->SetEncrypt(m_encrypt->GetObjectNumber());
  if (m_xref->GetObjectNumber() != 0) {
    m_trailer->SetStartXref(m_xref->WriteBody());
    m_trailer->WriteStartXref();
  } else {
    m_xref->WriteBody();
    m_trailer->SetSize(m_xref->GetEntryCount());
    m_trailer->SetStartXref(m_xref->GetOffset());
    m_trailer->SetRoot(m_catalogNumber);
    m_trailer->SetInfo(m_info->GetObjectNumber());
    m_trailer->SetID(m_info->GetID());
    if (m_encrypt) m_trailer->SetEncrypt(m_encrypt->GetObjectNumber());
    m_trailer->WriteBody();
  }
  m_writer->Flush();
  return m_writer->HasFailed() ? 1 : 0;
}

// Each font once, in the order the pages named them (noted as each page ended). A font a
// page names that is not written here (one the list does not hold) would leave a reference to
// nothing in the page's resources: the document fails instead. The standard font standing in
// for a device font is its font dictionary alone.
void CPdfPrinter::WriteFonts() {
  if (!m_writer || !m_pages) return;
  auto record = [this](uint32_t number, uint32_t offset) {
    if (offset != 0 && offset != CPdfWriter::kWriteFailed && number != 0) m_xref->SetObjectOffset(number, offset);
  };
  const bool embed = (m_settings.jobFlags & kEmbedFonts) != 0;
  for (const uint32_t number : m_endPages->GetFontOrder()) {
    if (m_writer->HasFailed()) break;
    CApiPdfDocumentFont* font = m_endPages->FontToWrite(number);
    if (!font) {
      m_writer->SetFailed("CPdfPrinter::WriteFonts", "a page names a font that is not written");
      break;
    }
    if (font->IsStandardFont()) {
      record(number, font->WriteBody());
      continue;
    }
    if (!embed && !font->IsComposite()) {
      record(number, font->WriteBody());
      record(font->GetDescriptorNumber(), font->WriteDescriptor());
      continue;
    }
    font->PrepareEmbedding();
    font->SetFontFileNumber(NextObjectNumber());
    record(number, font->WriteBody());
    if (font->IsComposite()) {
      record(font->GetToUnicodeNumber(), font->WriteToUnicode());
      record(font->GetCidFontNumber(), font->WriteCidFont());
    }
    record(font->GetDescriptorNumber(), font->WriteDescriptor());
    record(font->GetFontFileNumber(), font->WriteFontFile());
  }
  m_endPages->ForgetDocumentResources();
}
