// CPrinter::WriteEscapeRecord: one escape's data as escape-data records (type 9), in chunks
// that each fit the room left in the record buffer, so every chunk is a whole record.
#include <algorithm>

#include "ddi/EscapeRules.h"
#include "ddi/Printer.h"
#include "ddi/RecordWriter.h"
#include "ddi/StateRecordLayout.h"
#include "umcore/ChainOpRecords.h"

namespace {

// A chunk is written only into at least this much aligned room; less is flushed first.
constexpr uint32_t kMinimumChunkRoom = 128;

// The escape record's kind bits, named by the record's owner.
namespace kind {
constexpr uint32_t PassThrough = kPassThroughData;
constexpr uint32_t PostScriptPassThrough = kPassThroughPostScript;
constexpr uint32_t PostScriptData = kPassThroughPostScriptData;
constexpr uint32_t EpsPrinting = kPassThroughEps;
constexpr uint32_t EpsPrintingOn = kPassThroughEpsOn;
constexpr uint32_t FirstChunk = kPassThroughFirstChunk;
constexpr uint32_t LastChunk = kPassThroughLastChunk;
constexpr uint32_t DownloadHeader = kPassThroughDownloadHeader;
constexpr uint32_t ClipToPath = kPassThroughClipToPath;
constexpr uint32_t BeginPath = kPassThroughBeginPath;
constexpr uint32_t EndPath = kPassThroughEndPath;
constexpr uint32_t SpclPassThrough2 = kPassThroughSpecial2;
constexpr uint32_t PostScriptInjection = kPassThroughInjection;
}  // namespace kind

uint32_t KindOf(ULONG number) {
  switch (number) {
    case escape::PassThrough: return kind::PassThrough;
    case escape::PostScriptPassThrough: return kind::PostScriptPassThrough;
    case escape::PostScriptData: return kind::PostScriptData;
    case escape::EpsPrinting: return kind::EpsPrinting;
    case escape::DownloadHeader: return kind::DownloadHeader;
    case escape::ClipToPath: return kind::ClipToPath;
    case escape::BeginPath: return kind::BeginPath;
    case escape::EndPath: return kind::EndPath;
    case escape::SpclPassThrough2: return kind::SpclPassThrough2;
    case escape::PostScriptInjection: return kind::PostScriptInjection;
    default: return 0;
  }
}

uint16_t FirstWord(const BYTE* data, ULONG length) {
  return length >= 2 ? static_cast<uint16_t>(data[0] | data[1] << 8) : 0;
}

}  // namespace

ULONG CPrinter::WriteEscapeRecord(ULONG number, const void* data, ULONG length, void*, ULONG, int32_t injectionPoint) {
  const BYTE* bytes = static_cast<const BYTE*>(data);
  if (!bytes) length = 0;
  uint32_t kinds = KindOf(number);
  if (number == escape::EpsPrinting && FirstWord(bytes, length) != 0) kinds |= kind::EpsPrintingOn;
  const uint16_t headerWord = number == escape::DownloadHeader ? FirstWord(bytes, length) : 0;

  uint32_t offset = 0;
  bool first = true;
  do {
    uint32_t room = (kRecordBufferSize - GetUsedBytes()) & ~3u;
    if (room < kMinimumChunkRoom) {
      FlushRecords();
      room = (kRecordBufferSize - GetUsedBytes()) & ~3u;
    }
    const uint32_t chunk = std::min<uint32_t>(length - offset, room - static_cast<uint32_t>(escrec::kSize));
    BYTE head[escrec::kSize] = {};
    PutRecordHead(head, RecordType::EscapeData, static_cast<uint32_t>(escrec::kSize) + chunk);
    const bool last = offset + chunk == length;
    WriteField(head, escrec::Kind, kinds | (first ? kind::FirstChunk : 0) | (last ? kind::LastChunk : 0));
    WriteField(head, escrec::InjectionPoint, injectionPoint);
    WriteField(head, escrec::HeaderWord, headerWord);
    WriteField(head, escrec::TotalBytes, length);
    WriteField(head, escrec::ChunkBytes, chunk);
    WriteField(head, escrec::ChunkOffset, offset);
    if (WriteRecord(head, sizeof head, true, false, kHeadRoom) != sizeof head) return 0;
    if (chunk && WriteRecord(bytes + offset, chunk, false, false, 0) != chunk) return 0;
    offset += chunk;
    first = false;
  } while (offset < length);
  return bytes && length ? (length >= 2 ? FirstWord(bytes, length) : length) : length;
}
