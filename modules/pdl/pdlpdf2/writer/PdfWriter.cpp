#include "PdfWriter.h"

#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "PdfObject.h"
#include "PdfTextPiece.h"
#include "printerdata/DebugMessage.h"
#include "umcore/ApiPrintJob.h"
#include "umcore/FileSink.h"

namespace {
constexpr uint64_t kMaxOffset = 0xFFFFFFFEull;  // kWriteFailed is never an offset
}

CPdfWriter::CPdfWriter(COutputStream& sink, CApiPrintJob* job)
    : m_job(job), m_sink(&sink), m_buffer(new (std::nothrow) uint8_t[kBufferSize]()) {
  if (!m_buffer) Fail("CPdfWriter::CPdfWriter", "no memory for the output buffer");
}

CPdfWriter::CPdfWriter(CApiPrintJob* job)
    : m_job(job),
      m_jobSink(std::make_unique<CPrintJobSink>(job)),
      m_sink(m_jobSink.get()),
      m_buffer(new (std::nothrow) uint8_t[kBufferSize]()) {
  if (!m_buffer) Fail("CPdfWriter::CPdfWriter", "no memory for the output buffer");
}

CPdfWriter::~CPdfWriter() = default;

bool CPdfWriter::Fail(const char* operation, const char* cause) {
  if (!m_failed) debugmsg::Failure(operation, cause);
  m_failed = true;
  return false;
}

void CPdfWriter::SetFailed(const char* operation, const char* cause) { Fail(operation, cause); }

bool CPdfWriter::SendBuffer() {
  if (m_pending == 0) return true;
  bool sent = false;
  if (!m_sink) {
    Fail("CPdfWriter::Flush", "no output to write to");
  } else {
    sent = m_sink->Write(m_buffer.get(), m_pending);
    if (!sent) Fail("CPdfWriter::Flush", "the output stream failed");
  }
  std::memset(m_buffer.get(), 0, m_pending);
  m_pending = 0;
  return sent;
}

uint32_t CPdfWriter::Flush() {
  if (m_failed) return 0;
  uint32_t pending = m_pending;
  return SendBuffer() ? pending : 0;
}

uint32_t CPdfWriter::Write(const void* data, int length) {
  if (m_failed) return kWriteFailed;
  if (length < 0 || (length > 0 && !data)) {
    Fail("CPdfWriter::Write", "invalid data");
    return kWriteFailed;
  }
  uint64_t start = m_count;
  uint32_t n = static_cast<uint32_t>(length);
  if (start + n > kMaxOffset) {
    Fail("CPdfWriter::Write", "the document reaches 4 GiB");
    return kWriteFailed;
  }
  if (n == 0) return static_cast<uint32_t>(start);
  if (m_pending + n >= kBufferSize && !SendBuffer()) return kWriteFailed;
  auto* bytes = static_cast<const uint8_t*>(data);
  while (n > kBufferSize) {
    std::memcpy(m_buffer.get() + m_pending, bytes, kBufferSize - 1);
    m_pending += kBufferSize - 1;
    m_count += kBufferSize - 1;
    if (!SendBuffer()) return kWriteFailed;
    bytes += kBufferSize - 1;
    n -= kBufferSize - 1;
  }
  std::memcpy(m_buffer.get() + m_pending, bytes, n);
  m_pending += n;
  m_count += n;
  return static_cast<uint32_t>(start);
}

uint32_t CPdfWriter::WriteString(const char* text) {
  return Write(text, text ? static_cast<int>(std::strlen(text)) : 0);
}

uint32_t CPdfWriter::WriteByte(uint8_t value) { return Write(&value, 1); }

uint32_t CPdfWriter::Printf(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (n < 0 || n >= static_cast<int>(sizeof text)) {
    Fail("CPdfWriter::Printf", "the formatted piece does not fit 1024 bytes");
    return kWriteFailed;
  }
  return Write(text, n);
}

uint32_t CPdfWriter::WriteText(const PdfTextPiece& text) {
  if (text.Overflowed()) {
    Fail("CPdfWriter::WriteText", "the piece does not fit 1024 bytes");
    return kWriteFailed;
  }
  return Write(text.Data(), static_cast<int>(text.Size()));
}

int PdfFormatTwoDecimals(double value, char* out) {
  if (value == 0.0 || value == 1.0 || !(value - value == 0.0))
    return std::snprintf(out, 48, "%d", value == 1.0 ? 1 : 0);
  return PdfFormatFixed2(value, out);
}

int PdfFormatFixed2(double value, char* out) {
  if (!(value - value == 0.0)) value = 0.0;
  if (value > 1e30 || value < -1e30) value = value > 0 ? 1e30 : -1e30;
  // to_chars rounds the exact binary value as printf does, and never uses a decimal comma.
  std::to_chars_result r = std::to_chars(out, out + 47, value, std::chars_format::fixed, 2);
  *r.ptr = '\0';
  return static_cast<int>(r.ptr - out);
}

uint32_t CPdfWriter::WriteNumber(float value, bool trailingSpace) {
  char text[64];
  int n = PdfFormatTwoDecimals(value, text);
  if (trailingSpace) text[n++] = ' ';
  return Write(text, n);
}

bool CPdfWriter::Encipher(const uint8_t* data, uint32_t length, uint32_t objectNumber, uint32_t generation,
                          PdfBlock* out, uint32_t* outLength) {
  uint8_t* raw = nullptr;
  uint32_t n = m_encryptor.EncryptObjectData(objectNumber, generation, data, length, &raw);
  out->reset(raw);
  *outLength = n;
  // RC4 turns nothing into nothing; every other empty answer, or one of a length other than
  // the /Length already announced for it, is a failed encryption.
  if ((n == 0 && length != 0) || n != PdfEncryptedLength(m_encryptor, length) || (n != 0 && !raw))
    return Fail("CPdfWriter::Encipher", "the object could not be encrypted");
  return true;
}

uint32_t CPdfWriter::WriteStreamData(const uint8_t* data, uint32_t length, uint32_t objectNumber,
                                     uint32_t generation, bool noEncryption) {
  if (m_failed) return kWriteFailed;
  if (length > 0x7FFFFFFFu) {
    Fail("CPdfWriter::WriteStreamData", "stream too long");
    return kWriteFailed;
  }
  if (noEncryption || objectNumber == 0 || !m_encryptor.IsEnabled())
    return Write(data, static_cast<int>(length));
  PdfBlock encrypted;
  uint32_t n = 0;
  if (!Encipher(data, length, objectNumber, generation, &encrypted, &n)) return kWriteFailed;
  return Write(encrypted.get(), static_cast<int>(n));
}

uint32_t CPdfWriter::WriteEscaped(const uint8_t* bytes, uint32_t length) {
  uint32_t offset = WriteByte('(');
  // Runs of bytes that need no escape go out in one write.
  uint32_t runStart = 0;
  for (uint32_t i = 0; i < length; ++i) {
    uint8_t b = bytes[i];
    const char* escape = b == 0x0A ? "\\n" : b == 0x0D ? "\\r" : b == '(' ? "\\(" : b == ')' ? "\\)"
                         : b == '\\' ? "\\\\" : nullptr;
    if (!escape) continue;
    Write(bytes + runStart, static_cast<int>(i - runStart));
    Write(escape, 2);
    runStart = i + 1;
  }
  Write(bytes + runStart, static_cast<int>(length - runStart));
  WriteByte(')');
  return m_failed ? kWriteFailed : offset;
}

uint32_t CPdfWriter::WriteLiteralString(const char* bytes, uint32_t length, uint32_t objectNumber,
                                        uint32_t generation) {
  if (m_failed) return kWriteFailed;
  if (!bytes) length = 0;
  else if (length == 0) length = static_cast<uint32_t>(std::strlen(bytes));
  const auto* data = reinterpret_cast<const uint8_t*>(bytes);
  if (objectNumber == 0 || !m_encryptor.IsEnabled()) return WriteEscaped(data, length);
  PdfBlock encrypted;
  uint32_t n = 0;
  if (!Encipher(data, length, objectNumber, generation, &encrypted, &n)) return kWriteFailed;
  return WriteEscaped(encrypted.get(), n);
}

uint32_t CPdfWriter::WriteUnicodeString(const WCHAR* text, uint32_t length, uint32_t objectNumber,
                                        uint32_t generation) {
  if (m_failed) return kWriteFailed;
  if (!text) length = 0;
  else if (length == 0)
    while (text[length]) ++length;
  if (length == 0) return WriteLiteralString("", 0, objectNumber, generation);
  if (length > 0x3FFFFFFEu) {
    Fail("CPdfWriter::WriteUnicodeString", "text too long");
    return kWriteFailed;
  }
  uint32_t count = 2 + 2 * length;
  PdfBlock bytes(new (std::nothrow) uint8_t[count]);
  if (!bytes) {
    Fail("CPdfWriter::WriteUnicodeString", "no memory");
    return kWriteFailed;
  }
  bytes[0] = 0xFE;
  bytes[1] = 0xFF;
  for (uint32_t i = 0; i < length; ++i) {
    bytes[2 + 2 * i] = static_cast<uint8_t>(text[i] >> 8);
    bytes[3 + 2 * i] = static_cast<uint8_t>(text[i] & 0xFF);
  }
  return WriteLiteralString(reinterpret_cast<const char*>(bytes.get()), count, objectNumber, generation);
}

uint64_t CPdfWriter::CopyFileTo(HANDLE file, COutputStream* next, const char* operation, const char* refused) {
  std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[kBufferSize]);
  if (!block) {
    Fail(operation, "no memory");
    return 0;
  }
  uint64_t total = 0;
  for (;;) {
    DWORD read = 0;
    if (!ReadFile(file, block.get(), kBufferSize, &read, nullptr)) {
      Fail(operation, "the file read failed");
      break;
    }
    if (read == 0) break;
    if (!next || !next->Write(block.get(), read)) {
      Fail(operation, refused);
      break;
    }
    total += read;
  }
  return total;
}

uint64_t CPdfWriter::CopyFile(HANDLE source, HANDLE destination) {
  CFileSink output(destination);
  return CopyFileTo(source, &output, "CPdfWriter::CopyFile", "the file write failed");
}

void CPdfWriter::HexEncode(const uint8_t* data, uint32_t length, char* out) {
  static const char kDigits[] = "0123456789ABCDEF";
  for (uint32_t i = 0; i < length; ++i) {
    *out++ = kDigits[data[i] >> 4];
    *out++ = kDigits[data[i] & 0x0F];
  }
  *out = '\0';
}

int CompareUInt16(const void* a, const void* b) {
  uint16_t x, y;
  std::memcpy(&x, a, 2);
  std::memcpy(&y, b, 2);
  return static_cast<int>(x) - static_cast<int>(y);
}

int CompareSecondUInt16(const void* a, const void* b) {
  return CompareUInt16(static_cast<const uint8_t*>(a) + sizeof(uint16_t), static_cast<const uint8_t*>(b) + sizeof(uint16_t));
}
