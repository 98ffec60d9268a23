// The drawing-record handlers' common entry: a record is assembled whole, then drawn unless
// the dispatcher skips it or the job skips output. A complete record is always consumed.
#include "userdriver/UserDriver.h"

template <class Draw>
uint32_t CUserDriver::HandleDrawingRecord(CPrintJob* job, uint8_t* record, uint32_t available, bool skip,
                                          RecordType type, Draw&& draw) {
  uint32_t consumed = 0;
  uint8_t* whole = AssembleRecord(job, record, available, &consumed, static_cast<uint32_t>(type));
  if (!whole || skip || job->GetSkipOutput()) return consumed;
  draw(whole);
  return consumed;
}

uint32_t CUserDriver::OnTextRecord(CPrintJob* job, uint8_t* record, uint32_t available, bool skip) {
  return HandleDrawingRecord(job, record, available, skip, RecordType::TextOut,
                             [&](uint8_t* r) { DrawText(job, r); });
}
uint32_t CUserDriver::OnStretchBltRecord(CPrintJob* job, uint8_t* record, uint32_t available, bool skip) {
  return HandleDrawingRecord(job, record, available, skip, RecordType::StretchBlt,
                             [&](uint8_t* r) { DrawStretchBlt(job, r, false); });
}
uint32_t CUserDriver::OnBitBltRecord(CPrintJob* job, uint8_t* record, uint32_t available, bool skip) {
  return HandleDrawingRecord(job, record, available, skip, RecordType::BitBlt,
                             [&](uint8_t* r) { DrawBitBlt(job, r); });
}
uint32_t CUserDriver::OnLineToRecord(CPrintJob* job, uint8_t* record, uint32_t available, bool skip) {
  return HandleDrawingRecord(job, record, available, skip, RecordType::LineTo,
                             [&](uint8_t* r) { DrawLineTo(job, r); });
}
uint32_t CUserDriver::OnFillPathRecord(CPrintJob* job, uint8_t* record, uint32_t available, bool skip) {
  return HandleDrawingRecord(job, record, available, skip, RecordType::FillPath,
                             [&](uint8_t* r) { DrawFillPath(job, r); });
}
uint32_t CUserDriver::OnStrokePathRecord(CPrintJob* job, uint8_t* record, uint32_t available, bool skip) {
  return HandleDrawingRecord(job, record, available, skip, RecordType::StrokePath,
                             [&](uint8_t* r) { DrawStrokePath(job, r, false); });
}
uint32_t CUserDriver::OnStrokeAndFillPathRecord(CPrintJob* job, uint8_t* record, uint32_t available, bool skip) {
  return HandleDrawingRecord(job, record, available, skip, RecordType::StrokeAndFillPath,
                             [&](uint8_t* r) { DrawStrokePath(job, r, true); });
}
uint32_t CUserDriver::OnPaintRecord(CPrintJob* job, uint8_t* record, uint32_t available, bool skip) {
  return HandleDrawingRecord(job, record, available, skip, RecordType::Paint,
                             [&](uint8_t* r) { DrawPaint(job, r); });
}
uint32_t CUserDriver::OnStretchBltRopRecord(CPrintJob* job, uint8_t* record, uint32_t available, bool skip) {
  return HandleDrawingRecord(job, record, available, skip, RecordType::StretchBltRop,
                             [&](uint8_t* r) { DrawStretchBlt(job, r, true); });
}
