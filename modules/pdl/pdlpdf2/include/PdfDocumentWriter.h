// CApiPdfDocumentWriter: what the PDL object's lifecycle and its direct-print envelope ask of
// the document being written. The document writer CPdfPrinter is the document writer of a
// real job (the module entry hands it to CPdlPdf); a test hands the PDL object a writer of its
// own (a recorder of the calls) instead.
//
// The calls and their contracts are CPdfPrinter's (PdfPrinter.h): the job the document
// belongs to and its flags, starting and finishing the file, and handing the finished file
// back. The job flags are named here once; the questions about them answer from GetJobFlags.
#pragma once

#include <cstddef>
#include <cstdint>

class CApiPrintJob;

class CApiPdfDocumentWriter {
 public:
  // Job flags (GetJobFlags). The low byte says why the document is a file: its port is a file
  // port, a setting asks the application's output to be a file, or the file is saved at a path.
  static constexpr uint32_t kFilePort = 0x1;
  static constexpr uint32_t kFileBySetting = 0x2;
  static constexpr uint32_t kSaveToPath = 0x4;
  static constexpr uint32_t kFileReasons = 0xFF;
  static constexpr uint32_t kFileOutput = 0x100;
  static constexpr uint32_t kDirectPrint = 0x200;
  static constexpr uint32_t kOutputKinds = 0xF00;
  static constexpr uint32_t kDefaultFileName = 0x1000;
  static constexpr uint32_t kDateTimeSuffix = 0x2000;
  static constexpr uint32_t kKeyClass40 = 0x10000;
  static constexpr uint32_t kKeyClass128 = 0x20000;
  static constexpr uint32_t kKeyClass256 = 0x80000;
  static constexpr uint32_t kCompress = 0x1000000;
  static constexpr uint32_t kEmbedFonts = 0x2000000;
  static constexpr uint32_t kSecurity = 0x4000000;
  static constexpr uint32_t kColorCounting = 0x8000000;
  static constexpr uint32_t kGrayOutput = 0x10000000;

  virtual ~CApiPdfDocumentWriter() = default;

  // The job the document is written for (not owned); null detaches it.
  virtual void SetJob(CApiPrintJob* job) = 0;
  // Reads the job's flags, resolution and PDF version from its printer data.
  virtual void ReadJobFlags() = 0;
  [[nodiscard]] virtual uint32_t GetJobFlags() const = 0;
  // Starts the document. Answers 0, or non-zero when it cannot be started (the job fails).
  [[nodiscard]] virtual int OpenOutput() = 0;
  // Ends the document's file. Answers 0, or non-zero when it could not be written whole.
  [[nodiscard]] virtual int FinishDocument() = 0;
  // The document failed (a write, an allocation or a hand-back): it cannot be completed.
  [[nodiscard]] virtual bool HasFailed() const = 0;
  // The finished file through the job (once per call). Answers 0, or 1 when it failed.
  [[nodiscard]] virtual int SendFileToJob() = 0;
  // The finished file copied to the output path; 0 without a save job, 1 when it failed.
  [[nodiscard]] virtual int SaveFileAs() = 0;
  // The bytes of the file written so far.
  [[nodiscard]] virtual uint32_t GetFileSize() const = 0;
  // The document's password for a printer that prints PDF, enciphered, as hex text into out
  // (2 x length + 1 characters); answers 1 when a text was made, else 0.
  [[nodiscard]] virtual int GetPasswordHex(char* out) = 0;
  // One int per page (1 colour, 0 otherwise) into out when given; answers the number of pages.
  [[nodiscard]] virtual int GetColorPages(int* out) const = 0;

  [[nodiscard]] bool IsFileOutput() const { return (GetJobFlags() & kFileOutput) != 0; }
  [[nodiscard]] bool IsDirectPrint() const { return (GetJobFlags() & kDirectPrint) != 0; }
  [[nodiscard]] bool IsPrintOnly() const { return (GetJobFlags() & kOutputKinds) == kDirectPrint; }
  [[nodiscard]] bool IsSaveToPath() const { return (GetJobFlags() & kFileReasons) == kSaveToPath; }
  [[nodiscard]] bool IsEncrypted() const { return (GetJobFlags() & kSecurity) != 0; }
  [[nodiscard]] bool IsColorCounting() const { return (GetJobFlags() & kColorCounting) != 0; }
  [[nodiscard]] bool IsGrayOutput() const { return (GetJobFlags() & kGrayOutput) != 0; }
};
