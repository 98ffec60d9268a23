// The stream encoders of the writer: Flate (libdeflate), RunLength, ASCII85 and DCT through the
// render filter.
#include <libdeflate.h>

#include <cstdint>
#include <cstring>
#include <new>

#include "PdfWriter.h"
#include "umcore/ApiPrintJob.h"
#include "umcore/ApiRenderFilter.h"

namespace {

PdfBlock NewBlock(size_t n) { return PdfBlock(new (std::nothrow) uint8_t[n ? n : 1]); }

}  // namespace

struct CPdfWriter::DeflateState {
  libdeflate_compressor* compact = nullptr;
  libdeflate_compressor* quick = nullptr;
};

void CPdfWriter::DeflateStateDeleter::operator()(DeflateState* state) const {
  if (state) {
    libdeflate_free_compressor(state->compact);
    libdeflate_free_compressor(state->quick);
  }
  delete state;
}

// zlib's default level: as compact as zlib's own default on the streams a job writes per page
// (page contents, images) in less than half its time.
constexpr int kCompactDeflateLevel = 6;
// The fastest level, for what a document carries once: on the sample's five TrueType subset
// programs (100,688 bytes) it takes 0.58 of level 6's time for 2.2 % more bytes.
constexpr int kQuickDeflateLevel = 1;

// An output block this much larger than its stream is copied to one of the stream's size.
constexpr size_t kDeflateSlack = 64 * 1024;

PdfBlock CPdfWriter::FlateEncode(const uint8_t* data, uint32_t* length, DeflateEffort effort) {
  if (!data || !length || *length == 0) return nullptr;
  if (!m_deflate) m_deflate.reset(new (std::nothrow) DeflateState);
  const bool quick = effort == DeflateEffort::Quick;
  libdeflate_compressor** slot = m_deflate ? (quick ? &m_deflate->quick : &m_deflate->compact) : nullptr;
  if (slot && !*slot) *slot = libdeflate_alloc_compressor(quick ? kQuickDeflateLevel : kCompactDeflateLevel);
  if (!slot || !*slot) {
    Fail("CPdfWriter::FlateEncode", "no memory");
    return nullptr;
  }
  libdeflate_compressor* compressor = *slot;
  const size_t bound = libdeflate_zlib_compress_bound(compressor, *length);
  PdfBlock out = NewBlock(bound);
  if (!out) {
    Fail("CPdfWriter::FlateEncode", "no memory");
    return nullptr;
  }
  // A zlib stream (header, deflate data, Adler-32), which FlateDecode reads; within the bound
  // it always fits, so no size is a failure of the compressor.
  const size_t made = libdeflate_zlib_compress(compressor, data, *length, out.get(), bound);
  if (made == 0 || made > UINT32_MAX) {
    Fail("CPdfWriter::FlateEncode", "deflate failed");
    return nullptr;
  }
  if (bound - made > kDeflateSlack) {
    PdfBlock exact = NewBlock(made);
    if (!exact) {
      Fail("CPdfWriter::FlateEncode", "no memory");
      return nullptr;
    }
    std::memcpy(exact.get(), out.get(), made);
    out = std::move(exact);
  }
  *length = static_cast<uint32_t>(made);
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
