// The walk over one buffer of the drawing-record stream: each record goes to the handler of
// its type; a record that runs past the buffer's end is collected in the job's assembly
// buffer and handled once, when its last byte has arrived, except bitmap bits, which their
// handler streams into the bitmap piece by piece.
#include <cstring>

#include "ddi/RecordHead.h"
#include "printerdata/DebugMessage.h"
#include "userdriver/UserDriver.h"

namespace {

constexpr uint32_t kBitsType = static_cast<uint32_t>(RecordType::BitmapBits);
constexpr uint32_t kDocumentType = static_cast<uint32_t>(RecordType::Document);

uint32_t AlignRecordUp4(uint32_t position) { return (position + 3u) & ~3u; }

// A pending record ends with a failure: nothing continues in the next buffer, and a bits
// transfer that was running is over (its bitmap may be gone before another one starts).
void DropPending(CPrintJob* job) {
  job->GetAssemblyState()->pendingType = 0;
  *job->GetBitsTransfer() = BitsTransferState{};
}

}  // namespace

RecordHandler CUserDriver::HandlerOf(uint32_t type) {
  if (type > 0xFF) return nullptr;
  switch (static_cast<RecordType>(type)) {
    case RecordType::Document: return &CUserDriver::OnDocumentRecord;
    case RecordType::BitmapHeader: return &CUserDriver::OnBitmapRecord;
    case RecordType::BitmapBits: return &CUserDriver::OnBitmapBitsRecord;
    case RecordType::Font: return &CUserDriver::OnFontRecord;
    case RecordType::Clip: return &CUserDriver::OnClipRecord;
    case RecordType::Brush: return &CUserDriver::OnBrushRecord;
    case RecordType::ColorTranslation: return &CUserDriver::OnColorTableRecord;
    case RecordType::EscapeData: return &CUserDriver::OnEscapeRecord;
    case RecordType::FontFile: return &CUserDriver::OnFontFileRecord;
    case RecordType::PageProperties: return &CUserDriver::OnPropertyRecord;
    case RecordType::TextOut: return &CUserDriver::OnTextRecord;
    case RecordType::StretchBlt: return &CUserDriver::OnStretchBltRecord;
    case RecordType::BitBlt: return &CUserDriver::OnBitBltRecord;
    case RecordType::LineTo: return &CUserDriver::OnLineToRecord;
    case RecordType::FillPath: return &CUserDriver::OnFillPathRecord;
    case RecordType::StrokePath: return &CUserDriver::OnStrokePathRecord;
    case RecordType::StrokeAndFillPath: return &CUserDriver::OnStrokeAndFillPathRecord;
    case RecordType::Paint: return &CUserDriver::OnPaintRecord;
    case RecordType::StretchBltRop: return &CUserDriver::OnStretchBltRopRecord;
  }
  return nullptr;
}

bool CUserDriver::DispatchDocumentRecordOnly(CPrintJob* job, const void* buffer, uint32_t length, uint32_t* consumed) {
  return DispatchRecords(job, buffer, length, consumed, true);
}

bool CUserDriver::DispatchRecords(CPrintJob* job, const void* buffer, uint32_t length, uint32_t* consumed,
                                  bool documentOnly) {
  if (consumed) *consumed = length;
  if (!job || (!buffer && length)) return false;
  uint8_t* bytes = static_cast<uint8_t*>(const_cast<void*>(buffer));
  RecordAssemblyState* assembly = job->GetAssemblyState();
  uint32_t position = 0;

  // The rest of a record of a type without a handler that ran past the previous buffer:
  // its bytes start this buffer and are passed over, so the walk meets the next head.
  uint32_t* skip = job->GetSkipCount();
  if (*skip && !assembly->pendingType) {
    const uint32_t passed = *skip < length ? *skip : length;
    *skip -= passed;
    position = passed;
  }

  while (position < length) {
    uint32_t type = assembly->pendingType;
    uint32_t recordLength = 0;
    if (!type) {
      position = AlignRecordUp4(position);
      if (position >= length) return true;
      // A head is never split by the writer: fewer bytes than a head are a broken stream.
      if (length - position < rechead::kSize || ReadField(bytes + position, rechead::Magic) != rechead::kMagic) {
        DropPending(job);
        return false;
      }
      type = ReadField(bytes + position, rechead::Type);
      recordLength = ReadField(bytes + position, rechead::Length);
    }
    uint8_t* record = bytes + position;
    const uint32_t available = length - position;

    uint32_t used = 0;
    if (documentOnly) {
      if (type != kDocumentType) return true;
      used = OnDocumentRecord(job, record, available, false);
    } else if (RecordHandler handler = HandlerOf(type)) {
      used = (this->*handler)(job, record, available, false);
    } else if (recordLength >= rechead::kSize) {
      if (recordLength <= available) {
        used = recordLength;
      } else {
        used = available;
        *skip = recordLength - available;
      }
      assembly->pendingType = 0;
    }
    if (!used || used > available) {
      DropPending(job);
      return false;
    }
    position += used;
    if (assembly->buffer && !assembly->pendingType) job->ResetRecordAssembly();
  }
  return true;
}

uint8_t* CUserDriver::AssembleRecord(CPrintJob* job, uint8_t* record, uint32_t available, uint32_t* consumed,
                                     uint32_t type) {
  uint32_t dummy = 0;
  if (!consumed) consumed = &dummy;
  *consumed = 0;
  if (!job || !record) return nullptr;
  RecordAssemblyState* state = job->GetAssemblyState();

  if (state->pendingType) {
    if (!state->buffer || state->assembled < rechead::kSize) return nullptr;
    const uint32_t total = ReadField(state->buffer, rechead::Length);
    if (total > state->capacity || state->assembled > total) return nullptr;
    const uint32_t needed = total - state->assembled;
    const uint32_t take = needed < available ? needed : available;
    std::memcpy(state->buffer + state->assembled, record, take);
    state->assembled += take;
    *consumed = take;
    if (state->assembled == total) {
      state->pendingType = 0;
      return state->buffer;
    }
    state->pendingType = type;
    return nullptr;
  }

  if (available < rechead::kSize) return nullptr;
  const uint32_t total = ReadField(record, rechead::Length);
  if (total < rechead::kSize) return nullptr;
  if (total > kLargestRecord) {
    // No writer makes such a record: the head is damaged, and nothing is reserved for it.
    debugmsg::Failure("CUserDriver::AssembleRecord", "the record claims more bytes than any record carries");
    return nullptr;
  }
  if (total <= available) {
    *consumed = total;
    return record;
  }
  uint8_t* buffer = job->GetAssemblyBuffer(total);
  if (!buffer) return nullptr;
  std::memcpy(buffer, record, available);
  state->assembled = available;
  state->pendingType = type;
  *consumed = available;
  return nullptr;
}

void CUserDriver::UpdateBitsTransfer(CPrintJob* job, BitsTransferState* state) {
  if (!job || !state) return;
  if (state->received < state->total) {
    job->GetAssemblyState()->pendingType = kBitsType;
  } else {
    *state = BitsTransferState{};
    job->GetAssemblyState()->pendingType = 0;
  }
}
