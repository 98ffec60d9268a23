// The stream encoders of the writer: Flate (zlib), RunLength, ASCII85 and DCT through the
// render filter.
#include <zlib.h>

#include <cstring>
#include <new>

#include "ByteBuffer.h"
#include "PdfWriter.h"
#include "umcore/ApiPrintJob.h"
#include "umcore/ApiRenderFilter.h"

namespace {

PdfBlock NewBlock(size_t n) { return PdfBlock(new (std::nothrow) uint8_t[n ? n : 1]); }

}  // namespace

struct CPdfWriter::DeflateState {
  z_stream z{};
  bool ready = false;
  std::unique_ptr<uint8_t[]> chunk;
  CByteBuffer collected;  // its storage is kept from stream to stream
};

void CPdfWriter::DeflateStateDeleter::operator()(DeflateState* state) const {
  if (state && state->ready) deflateEnd(&state->z);
  delete state;
}

PdfBlock CPdfWriter::FlateEncode(const uint8_t* data, uint32_t* length) {
  if (!data || !length || *length == 0) return nullptr;
  if (!m_deflate) {
    m_deflate.reset(new (std::nothrow) DeflateState);
    if (m_deflate) m_deflate->chunk.reset(new (std::nothrow) uint8_t[kBufferSize]);
    if (!m_deflate || !m_deflate->chunk) {
      m_deflate.reset();
      Fail("CPdfWriter::FlateEncode", "no memory");
      return nullptr;
    }
  }
  DeflateState& state = *m_deflate;
  z_stream& z = state.z;
  // One deflate state serves every stream of the document: reset, it compresses the next one
  // exactly as a fresh state would.
  if (!state.ready) {
    if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK) {
      Fail("CPdfWriter::FlateEncode", "deflateInit failed");
      return nullptr;
    }
    state.ready = true;
  } else if (deflateReset(&z) != Z_OK) {
    Fail("CPdfWriter::FlateEncode", "deflateReset failed");
    return nullptr;
  }
  CByteBuffer& collected = state.collected;
  collected.Clear();
  uint8_t* chunk = state.chunk.get();
  bool ok = true;
  uint32_t remaining = *length;
  const uint8_t* next = data;
  z.avail_in = 0;
  int result = Z_OK;
  while (ok && result != Z_STREAM_END) {
    if (z.avail_in == 0 && remaining > 0) {
      uint32_t piece = remaining > kBufferSize ? kBufferSize : remaining;
      z.next_in = const_cast<Bytef*>(next);
      z.avail_in = piece;
      next += piece;
      remaining -= piece;
    }
    int flush = remaining == 0 ? Z_FINISH : Z_NO_FLUSH;
    // Each piece is deflated until zlib leaves room in a fresh output chunk.
    do {
      z.next_out = chunk;
      z.avail_out = kBufferSize;
      result = deflate(&z, flush);
      if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) {
        ok = false;
        break;
      }
      uint32_t produced = kBufferSize - z.avail_out;
      if (produced && collected.Append(chunk, produced) != produced) {
        ok = false;
        break;
      }
    } while (z.avail_out == 0 && result != Z_STREAM_END);
    if (ok && flush == Z_FINISH && result != Z_STREAM_END) ok = false;  // a fresh chunk had room
    if (ok && flush == Z_NO_FLUSH && z.avail_in != 0) ok = false;  // zlib must take a whole piece
  }
  PdfBlock out;
  if (ok) out = NewBlock(collected.Size());
  if (!out) {
    // A state left in the middle of a stream is made afresh for the next one.
    deflateEnd(&z);
    state.ready = false;
    Fail("CPdfWriter::FlateEncode", ok ? "no memory" : "deflate failed");
    return nullptr;
  }
  collected.CopyOut(out.get(), collected.Size());
  *length = collected.Size();
  // A stream far larger than the usual ones does not keep its storage for the rest of the
  // document.
  if (collected.Capacity() > 4 * kBufferSize) collected.Reset();
  return out;
}

PdfBlock CPdfWriter::RunLengthEncode(const uint8_t* data, uint32_t* length) {
  if (!data || !length || *length == 0) return nullptr;
  uint32_t n = *length;
  // Worst case: one length byte for every 128 literal bytes, and the end byte.
  PdfBlock out = NewBlock(static_cast<size_t>(n) + n / 128 + 2);
  if (!out) return nullptr;
  uint8_t* o = out.get();
  uint32_t literalStart = 0, literalCount = 0;
  auto flushLiteral = [&] {
    if (literalCount == 0) return;
    *o++ = static_cast<uint8_t>(literalCount - 1);
    std::memcpy(o, data + literalStart, literalCount);
    o += literalCount;
    literalCount = 0;
  };
  uint32_t i = 0;
  while (i < n) {
    uint32_t run = 1;
    while (i + run < n && run < 127 && data[i + run] == data[i]) ++run;
    if (run >= 3) {
      flushLiteral();
      *o++ = static_cast<uint8_t>(257 - run);
      *o++ = data[i];
    } else {
      if (literalCount == 0) literalStart = i;
      literalCount += run;
      if (literalCount >= 127) flushLiteral();
    }
    i += run;
  }
  flushLiteral();
  *o++ = 128;
  *length = static_cast<uint32_t>(o - out.get());
  return out;
}

PdfBlock CPdfWriter::Ascii85Encode(const uint8_t* data, uint32_t* length) {
  if (!data || !length || *length == 0) return nullptr;
  uint32_t n = *length;
  PdfBlock out = NewBlock(static_cast<size_t>(n / 4 + 1) * 5 + 2);
  if (!out) return nullptr;
  uint8_t* o = out.get();
  for (uint32_t i = 0; i < n; i += 4) {
    uint32_t count = n - i < 4 ? n - i : 4;
    uint32_t value = 0;
    for (uint32_t k = 0; k < 4; ++k) value = value << 8 | (k < count ? data[i + k] : 0u);
    if (count == 4 && value == 0) {
      *o++ = 'z';
      continue;
    }
    char digits[5];
    for (int k = 4; k >= 0; --k) {
      digits[k] = static_cast<char>('!' + value % 85);
      value /= 85;
    }
    std::memcpy(o, digits, count + 1);
    o += count + 1;
  }
  *o++ = '~';
  *o++ = '>';
  *length = static_cast<uint32_t>(o - out.get());
  return out;
}

PdfBlock CPdfWriter::DctEncode(const uint8_t* data, uint32_t* length, uint32_t width, uint32_t height) {
  if (!data || !length || *length == 0 || width == 0 || height == 0 || !m_job) return nullptr;
  CApiRenderFilter* filter = m_job->GetRenderFilter();
  if (!filter || *length > (0x7FFFFFFFu - 1280) / 2 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu) return nullptr;
  uint32_t capacity = 2 * *length + 1280;
  PdfBlock out = NewBlock(capacity);
  if (!out) return nullptr;
  filter->DctBegin(static_cast<int>(width), static_cast<int>(height), 3, nullptr, nullptr, nullptr, 0.2f, 0, 0, 1);
  int produced = filter->DctEncode(data, static_cast<int>(*length), out.get());
  if (produced <= 0 || static_cast<uint32_t>(produced) > capacity) return nullptr;
  *length = static_cast<uint32_t>(produced);
  return out;
}
