// CPdfWriter: every byte of one PDF document passes through it. It buffers 64 KB and sends
// the bytes on to one output stream (the document's temporary file, a stage in front of the
// print job, or the print job's output itself); it counts the bytes so that each write answers
// the file offset at which its bytes begin, enciphers the strings and streams of a secured
// document through its encryption head, and owns the stream encoders.
//
// Errors are sticky: once a flush, an encoding, an encryption or a count beyond 4 GiB has
// failed, HasFailed() stays true and every later write answers kWriteFailed, so the document
// can be failed as a whole instead of ending as a damaged file that looks complete. The
// content writers therefore keep the offsets they need and leave the rest of the answers: the
// PDL object reads HasFailed at every page end and at the document's end, and fails the job.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>

#include "PdfObjectEncryptor.h"
#include "pdlkit/PrintJobSink.h"
#include "umcore/OutputStream.h"

class CApiPrintJob;
class PdfTextPiece;

// Encoder output: a block of new[] bytes, owned by the caller.
using PdfBlock = std::unique_ptr<uint8_t[]>;

class CPdfWriter {
 public:
  static constexpr uint32_t kBufferSize = 65536;
  // What the write operations answer once the writer has failed (never a valid offset: offsets
  // of 4 GiB and more fail the writer).
  static constexpr uint32_t kWriteFailed = 0xFFFFFFFFu;

  // sink: the stream the bytes go to (not owned; its creator keeps it alive as long as the
  // writer). job: the print job whose render filter encodes DCT images (not owned; may be null).
  CPdfWriter(COutputStream& sink, CApiPrintJob* job);
  // Writes through the job's output (the job is not owned).
  explicit CPdfWriter(CApiPrintJob* job);
  ~CPdfWriter();
  CPdfWriter(const CPdfWriter&) = delete;
  CPdfWriter& operator=(const CPdfWriter&) = delete;

  PdfObjectEncryptor& GetEncryptor() { return m_encryptor; }

  // Appends the bytes and answers the offset of the first of them (the count before the
  // call); a length of 0 answers the current count. kWriteFailed for a negative length or
  // when the writer has failed (now or earlier); the bytes of a failed write are dropped.
  uint32_t Write(const void* data, int length);
  uint32_t WriteString(const char* text);
  uint32_t WriteByte(uint8_t value);
  // Formats into a 1024-byte buffer; a piece that does not fit fails the writer.
  uint32_t Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Writes the piece as built; an overflowed piece fails the writer as a Printf piece that
  // does not fit.
  uint32_t WriteText(const PdfTextPiece& text);
  // 0 and 1 exactly as "0" and "1", any other value with two decimals ("0.50", "2.00"); then
  // one blank when asked. Independent of the C locale.
  uint32_t WriteNumber(float value, bool trailingSpace);
  // Writes stream bytes, enciphered for (objectNumber, generation) when the encryption head is
  // enabled, objectNumber is not 0 and noEncryption is false. A failed encryption fails the
  // writer.
  uint32_t WriteStreamData(const uint8_t* data, uint32_t length, uint32_t objectNumber, uint32_t generation,
                           bool noEncryption);
  // A literal string "( ... )" with \n, \r, \(, \) and \\ escaped; length 0 means up to the
  // terminator. Enciphered first under the same rule as WriteStreamData. An empty text is
  // written as "()" so the dictionary around it stays well formed.
  uint32_t WriteLiteralString(const char* bytes, uint32_t length, uint32_t objectNumber, uint32_t generation);
  // The UTF-16BE text string (FE FF, then each unit high byte first) as a literal string;
  // length 0 means up to the terminator. An empty text is written as "()".
  uint32_t WriteUnicodeString(const WCHAR* text, uint32_t length, uint32_t objectNumber, uint32_t generation);

  // Sends the pending bytes; answers how many were sent, 0 when none were pending or on failure.
  uint32_t Flush();
  uint32_t GetByteCount() const { return static_cast<uint32_t>(m_count); }
  [[nodiscard]] bool HasFailed() const { return m_failed; }
  // Fails the writer from outside (a part of the document that could not be made); operation
  // names the failing step for the debug message.
  void SetFailed(const char* operation, const char* cause);

  // Reads the file from its current position in 65536-byte blocks until a read returns
  // nothing and passes each to next (not owned): the temporary file's stage handing the
  // document on. Answers the bytes passed on. A failed read, or a block next refuses, fails
  // the writer (reported as operation's, with refused as the cause of a refused block).
  [[nodiscard]] uint64_t CopyFileTo(HANDLE file, COutputStream* next, const char* operation = "CPdfWriter::CopyFileTo",
                      const char* refused = "the output stream failed");
  // CopyFileTo with a file sink over destination: the bytes written.
  [[nodiscard]] uint64_t CopyFile(HANDLE source, HANDLE destination);

  // Two upper-case hexadecimal digits a byte, high nibble first, then a terminating zero:
  // out holds 2 x length + 1 characters.
  static void HexEncode(const uint8_t* data, uint32_t length, char* out);

  // How hard Flate works: Compact for what a document carries per page (page contents, images),
  // Quick for what it carries once (font programs, ToUnicode maps), where the time of a
  // compact deflate is a large share of a short job for a few per cent of bytes.
  enum class DeflateEffort { Compact, Quick };
  // Encoders: length is the input length on the way in and the output length on the way out.
  // Null for empty input; FlateEncode also on a compressor failure, which fails the writer.
  PdfBlock FlateEncode(const uint8_t* data, uint32_t* length, DeflateEffort effort = DeflateEffort::Compact);
  static PdfBlock RunLengthEncode(const uint8_t* data, uint32_t* length);
  static PdfBlock Ascii85Encode(const uint8_t* data, uint32_t* length);
  // Through the job's render filter; null without one, for zero sizes or when it fails.
  PdfBlock DctEncode(const uint8_t* data, uint32_t* length, uint32_t width, uint32_t height);

 private:
  bool Fail(const char* operation, const char* cause);
  bool SendBuffer();
  uint32_t WriteEscaped(const uint8_t* bytes, uint32_t length);
  // Enciphers for the object when the head asks for it; false (writer failed) when it cannot.
  bool Encipher(const uint8_t* data, uint32_t length, uint32_t objectNumber, uint32_t generation,
                PdfBlock* out, uint32_t* outLength);

  // The compressors, one per effort, each made at its first Flate stream and kept for each
  // further one (making one costs more than compressing a small stream).
  struct DeflateState;
  struct DeflateStateDeleter {
    void operator()(DeflateState* state) const;
  };
  std::unique_ptr<DeflateState, DeflateStateDeleter> m_deflate;

  PdfObjectEncryptor m_encryptor;
  CApiPrintJob* m_job;
  std::unique_ptr<CPrintJobSink> m_jobSink;  // the sink of a writer made for a job
  COutputStream* m_sink;
  std::unique_ptr<uint8_t[]> m_buffer;
  uint32_t m_pending = 0;
  uint64_t m_count = 0;
  bool m_failed = false;
};

// The two-decimal form of a number: exactly 0 and 1 as "0" and "1", any other value rounded to
// two decimals ("0.50", "2.00", "-1.25"), a value that is not a finite number as "0"; with a
// point whatever the C locale says. Answers the length written into out (at least 48 bytes).
int PdfFormatTwoDecimals(double value, char* out);
// "%0.2f" alone (1 gives "1.00"), with the same point and the same guard.
int PdfFormatFixed2(double value, char* out);

// Sort comparators for qsort: 16-bit values ascending; records of two 16-bit values by the
// second, ascending.
int CompareUInt16(const void* a, const void* b);
int CompareSecondUInt16(const void* a, const void* b);
