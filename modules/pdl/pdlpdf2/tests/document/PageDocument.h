// PageDocument: the document the page level's tests hand CPdfPageLevel, in place of the real
// document start (whose information object and /ID would shift every object number the tests
// check). OpenOutput makes the writer (through the job), the file header, the cross-reference
// section and the page list; FinishDocument ends an open page and writes the page level's
// fonts in the order they were made, the page tree, the cross-reference table and the trailer.
// It is the PDL object's document writer too, so that the drawing operations can be tested
// through the real page level.
#pragma once

#include <cstdint>
#include <memory>

#include "PdfDocumentWriter.h"
#include "PdfPageDocument.h"
#include "PdfPageLevel.h"

class CFile_Header;
class CFile_Trailer;
class CFile_XRefTable;
class CPdfPageList;
class CPdfWriter;

namespace pdfpagetest {

class PageDocument : public CApiPdfPageDocument, public CApiPdfDocumentWriter {
 public:
  // The job flags, resolution and PDF version the page level reads; whether colour pages are
  // reported (GetColorPages).
  explicit PageDocument(uint32_t jobFlags = 0, uint16_t dpi = 600, bool colorReport = true);
  ~PageDocument() override;

  // --- CApiPdfPageDocument ----------------------------------------------------------------
  [[nodiscard]] CApiPrintJob* GetJob() const override { return m_job; }
  [[nodiscard]] const PdfPageSettings& GetPageSettings() const override { return m_settings; }
  [[nodiscard]] CPdfWriter* GetWriter() const override { return m_writer.get(); }
  [[nodiscard]] CPdfPageList* GetPageList() const override { return m_pages.get(); }
  [[nodiscard]] uint32_t NextObjectNumber() override { return ++m_lastObject; }
  [[nodiscard]] uint32_t GetLastObjectNumber() const override { return m_lastObject; }
  void ReleaseObjectNumbers(uint32_t last) override { m_lastObject = last; }
  void EnterOffset(uint32_t objectNumber, uint32_t offset) override;

  // --- CApiPdfDocumentWriter --------------------------------------------------------------
  void SetJob(CApiPrintJob* job) override { m_job = job; }
  void ReadJobFlags() override {}
  [[nodiscard]] uint32_t GetJobFlags() const override { return m_settings.jobFlags; }
  [[nodiscard]] int OpenOutput() override;
  [[nodiscard]] int FinishDocument() override;
  [[nodiscard]] bool HasFailed() const override;
  [[nodiscard]] int SendFileToJob() override { return 0; }
  [[nodiscard]] int SaveFileAs() override { return 0; }
  [[nodiscard]] uint32_t GetFileSize() const override;
  [[nodiscard]] int GetPasswordHex(char*) override { return 0; }
  [[nodiscard]] int GetColorPages(int* out) const override;

 private:
  CApiPrintJob* m_job = nullptr;
  PdfPageSettings m_settings;
  bool m_colorReport;
  std::unique_ptr<CPdfWriter> m_writer;
  std::unique_ptr<CFile_Header> m_header;
  std::unique_ptr<CFile_XRefTable> m_xref;
  std::unique_ptr<CFile_Trailer> m_trailer;
  std::unique_ptr<CPdfPageList> m_pages;
  uint32_t m_lastObject = 0;

 public:
  // The page level under test, over this document (made last, so that it goes first).
  CPdfPageLevel page{*this};
};

}  // namespace pdfpagetest
