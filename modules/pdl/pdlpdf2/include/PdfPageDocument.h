// CApiPdfPageDocument: what the page level of the PDF writer (CPdfPageLevel) asks of the
// document its pages belong to. The document writer CPdfPrinter answers for a real job; a test
// of the page level hands in a document of its own (a recorder with a file start and end of
// its own) instead.
//
// The page level draws into the document's writer, takes object numbers from its counter,
// enters the offsets of the objects it writes into its cross-reference section and adds its
// pages to its page list; it reads the job's flags, resolution and PDF version from the
// document's settings, and the printer data's page queries from its job.
#pragma once

#include <cstdint>

class CApiPrintJob;
class CPdfPageList;
class CPdfWriter;

// What the page level reads of the document's job: its flags (CApiPdfDocumentWriter::kCompress
// ...), resolution and PDF version. Filled by the document as it reads the job.
struct PdfPageSettings {
  uint32_t jobFlags = 0;
  uint16_t xdpi = 0, ydpi = 0;
  uint16_t version = 0;
};

class CApiPdfPageDocument {
 public:
  virtual ~CApiPdfPageDocument() = default;

  // The job the document is written for (not owned); null without one.
  [[nodiscard]] virtual CApiPrintJob* GetJob() const = 0;
  // The settings the page level reads; the reference stays valid as long as the document.
  [[nodiscard]] virtual const PdfPageSettings& GetPageSettings() const = 0;
  // The writer and the page list of the started document; null before it is started.
  [[nodiscard]] virtual CPdfWriter* GetWriter() const = 0;
  [[nodiscard]] virtual CPdfPageList* GetPageList() const = 0;
  // The next free object number, taken.
  [[nodiscard]] virtual uint32_t NextObjectNumber() = 0;
  // The last number taken, and giving back every number after last (numbers taken for an
  // object that is not written after all).
  [[nodiscard]] virtual uint32_t GetLastObjectNumber() const = 0;
  virtual void ReleaseObjectNumbers(uint32_t last) = 0;
  // Enters an object's offset into the cross-reference section; an offset of 0 (nothing was
  // written) or CPdfWriter::kWriteFailed (the document fails with its writer) enters nothing.
  virtual void EnterOffset(uint32_t objectNumber, uint32_t offset) = 0;
};
