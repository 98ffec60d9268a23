// CPdfPrinter: the writer of one PDF document for the PDF module. Its page level
// (CPdfPageLevel, PdfPageLevel.h) turns the drawing of a page into content-stream operators and
// resource objects and asks the document through CApiPdfPageDocument, which CPdfPrinter
// answers. The document level reads the job's flags, makes the temporary file and the
// document objects, finishes the file (page tree, fonts, information, encryption,
// cross-reference section) and hands it back (saved at a path, passed through the job, or sent
// to a printer that prints PDF).
//
// One job, one thread, no lock.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "PdfDocumentFonts.h"
#include "PdfDocumentWriter.h"
#include "PdfPageDocument.h"
#include "PdfPageLevel.h"
#include "umcore/OutputStream.h"

class CApiPrintJob;
class CFile_Header;
class CFile_Trailer;
class CFile_XRefTable;
class CInfo;
class CPdfObject;
class CPdfPageList;
class CPdfWriter;
class CStdEncrypt;
struct SetupData;

// The page level's document is the first base, so that it exists before the page level is made
// over it.
class CPdfPrinter : public CApiPdfPageDocument, public CPdfPageLevel, public CApiPdfDocumentWriter {
 public:
  // The job flags (kFileOutput ...) are the document writer's (PdfDocumentWriter.h).
  // Image flags of DrawImage and DrawBitmap are ImageOptions::flags (PdfImage.h).

  CPdfPrinter();
  // A document whose end (the open page, the page size, the fonts to write) asks the given
  // pages instead of its own page level: for a test of the document's end.
  explicit CPdfPrinter(CApiPdfDocumentPages& pages);
  ~CPdfPrinter() override;

  // --- Document level ---------------------------------------------------------------------
  void SetJob(CApiPrintJob* job) override { m_job = job; }
  CApiPrintJob* GetJob() const override { return m_job; }
  void ReadJobFlags() override;
  // Temporary file, writer, header, cross-reference, trailer, information and security
  // objects. Answers 0, or non-zero when the document cannot be started (the job fails).
  [[nodiscard]] int OpenOutput() override;
  // The output path of a job that saves the document, then the temporary file. Answers 0, or
  // 1 when the path is missing or too long or the temporary file cannot be opened.
  [[nodiscard]] int MakeDefaultFileName();
  // Page tree and catalog, fonts, information, encryption, cross-reference section and
  // trailer, then a flush. Answers 0, or non-zero when the file could not be written whole.
  [[nodiscard]] int FinishDocument() override;
  // Every font the pages name, once, in page order; a font that cannot be written (a device
  // font) fails the writer, as the page would name a missing object.
  void WriteFonts();
  // The finished file through the job (once per call: once per copy). Answers 0, or 1 when
  // there is no file or the document or the job output failed.
  [[nodiscard]] int SendFileToJob() override;
  // The finished file copied to the output path; 0 without a save job. Answers 1 when the
  // document failed or the copy cannot be made whole (no partial file is left).
  [[nodiscard]] int SaveFileAs() override;
  [[nodiscard]] uint32_t GetFileSize() const override;
  // The document failed (a write, an allocation or a hand-back): it cannot be completed.
  [[nodiscard]] bool HasFailed() const override;
  // Writes 2 x length + 1 characters; answers 1 when a text was made, else 0.
  [[nodiscard]] int GetPasswordHex(char* out) override;
  int GetPortName(char* out, size_t size);
  char* ToNarrow(char* out, const WCHAR* text, bool useCodePage);

  // The flags ReadJobFlags found (the page level reads them from the page settings).
  [[nodiscard]] uint32_t GetJobFlags() const final { return m_settings.jobFlags; }
  // The questions about the flags are the document writer's (the page level has its own).
  using CApiPdfDocumentWriter::IsColorCounting;
  using CApiPdfDocumentWriter::IsGrayOutput;
  // 257 RC4, 513 AES-128, 514 AES-256, 0 without a mode.
  uint32_t GetEncryptionMode() const;
  const WCHAR* GetOutputPath() const { return m_outputPath; }
  CPdfWriter* GetWriter() const override { return m_writer.get(); }

  // One int per page (1 colour, 0 otherwise; at most 65536) into out when given; answers the
  // number of pages.
  [[nodiscard]] int GetColorPages(int* out) const override;

 // --- The page level's questions (CApiPdfPageDocument) -------------------------------------
  [[nodiscard]] const PdfPageSettings& GetPageSettings() const override { return m_settings; }
  [[nodiscard]] CPdfPageList* GetPageList() const override { return m_pages.get(); }
  [[nodiscard]] uint32_t NextObjectNumber() override { return ++m_lastObject; }
  [[nodiscard]] uint32_t GetLastObjectNumber() const override { return m_lastObject; }
  void ReleaseObjectNumbers(uint32_t last) override { m_lastObject = last; }
  void EnterOffset(uint32_t objectNumber, uint32_t offset) override;

 private:
  // Document level (owned here, made by OpenOutput).
  CApiPrintJob* m_job = nullptr;
  CApiPdfDocumentPages* m_endPages;  // the page level, or the pages a test handed in
  PdfPageSettings m_settings;  // job flags, resolution, PDF version
  uint32_t m_securityMode = 0;  // 1 RC4, 2 AES
  bool m_colorReport = false;
  HANDLE m_tempFile = nullptr;
  WCHAR m_tempPath[260] = {};
  WCHAR m_outputPath[260] = {};
  // The streams the writer sends the document to: the temporary file, the stage it waits in
  // until the end of the document, or without one the job's output itself, which also takes
  // the finished file from the stage.
  std::unique_ptr<COutputStream> m_fileStage;
  std::unique_ptr<COutputStream> m_jobSink;
  std::unique_ptr<CPdfWriter> m_writer;
  std::unique_ptr<CFile_Header> m_header;
  std::unique_ptr<CFile_XRefTable> m_xref;
  std::unique_ptr<CFile_Trailer> m_trailer;
  std::unique_ptr<CInfo> m_info;
  std::unique_ptr<CStdEncrypt> m_encrypt;
  std::unique_ptr<CPdfPageList> m_pages;
  uint32_t m_lastObject = 0;
  uint32_t m_catalogNumber = 0;
  // No temporary file could be made and the document goes to the spooler byte for byte as it
  // is written: there is nothing left to send at the end.
  bool m_throughJob = false;

  // Writes the object and enters its offset; false (writer failed) when it could not be written.
  [[nodiscard]] bool WriteObject(CPdfObject* object);
  [[nodiscard]] int OpenTemporaryFile();
  // The temporary file at its start, reopened by name when it was closed; null without one.
  HANDLE RewindTemporaryFile();
  // The output path of a default-name job; false when the name does not fit.
  bool MakeDefaultOutputPath(const SetupData* setup);
  [[nodiscard]] int StartSecurity();
  int NarrowInto(char* out, size_t size, const WCHAR* text, bool useCodePage);
};
