// Text records: one TextOut, then the run's underline and strike-out rectangles as one
// FillRects drawn with the text's brush and clip.
#include <cstring>
#include <new>
#include <vector>

#include "job/ObjFont.h"
#include "job/ObjRegion.h"
#include "job/ObjBrush.h"
#include "printerdata/DebugMessage.h"
#include "umcore/ApiObjBrush.h"
#include "userdriver/DrawingSupport.h"
#include "userdriver/UserDriver.h"

namespace {

using namespace drawing;

void TurnAll(RECTL* rects, uint32_t count, int orientation) {
  for (uint32_t i = 0; rects && i < count; ++i) rects[i] = TurnRect(rects[i], orientation);
}

// The extra rectangles of the run, built from the TextOut as it is after its call.
void DrawExtraRects(CPrintJob* job, const TextOutOp& text, RECTL* rects, uint32_t count, const Placement& place) {
  FillRectsOp op{};
  op.target = text.target;
  op.brush = text.foregroundBrush;
  op.clip = text.clip;
  op.bounds = text.bounds;
  op.rects = rects;
  op.count = count;
  if (place.quarterTurn) TurnAll(rects, count, place.orientation);
  if (place.transform) CUserDriver::TransformRects(rects, count, place.transform, true, 1.0f);
  if (place.buffer) {
    // The record buffer is reused: the entry keeps its own rectangles, moved with the band.
    EntryArray arrays[] = {{rects, size_t{count} * sizeof(RECTL)}};
    auto* entry = static_cast<FillRectsOp*>(
        AddEntry(place.buffer, kPageBufferFillRects, &op, sizeof op, arrays, 1, op.bounds.top, op.bounds.bottom));
    if (entry) entry->rects = static_cast<RECTL*>(arrays[0].copy);
    return;
  }
  job->DispatchFillRects(&op);
}

}  // namespace

void CUserDriver::DrawText(CPrintJob* job, uint8_t* record) {
  auto* rec = reinterpret_cast<TextOutRecord*>(record);
  const uint32_t length = rec->head.length;
  const uint32_t glyphs = rec->glyphCount;
  // Every array must lie inside the record: the counts and offsets are not trusted.
  if (length < sizeof(TextOutRecord) || !Fits(length, sizeof(TextOutRecord), glyphs, sizeof(WCHAR)) ||
      !Fits(length, rec->positionsOffset, glyphs, sizeof(POINTL)) ||
      (rec->extraOffset && !Fits(length, rec->extraOffset, rec->extraCount, sizeof(RECTL))) ||
      (rec->opaqueOffset && !Fits(length, rec->opaqueOffset, 1, sizeof(RECTL)))) {
    debugmsg::Failure("CUserDriver::DrawText", "a text record's arrays do not fit in it; the text is dropped");
    return;
  }

  const OutputFacts facts = ReadOutputFacts(job);
  uint32_t foregroundKey = rec->foregroundBrush;
  if (facts.modelCode == 10 ? facts.cadFlag : facts.textBlackFlag) foregroundKey = 0;

  const Placement place = Place(job, rec->surfaceId);
  CObjFont* font = job->FindFont(rec->fontId);
  if (!font) {
    debugmsg::Failure("CUserDriver::DrawText", "a text record names a font the job does not know; the text is dropped");
    return;
  }

  auto* text = reinterpret_cast<WCHAR*>(record + sizeof(TextOutRecord));
  // The positions follow the text (two bytes a character) and the rectangles follow them, so
  // none of them need be aligned: they are copied out of the record, turned and moved in the
  // copies, which the operation hands on.
  std::vector<POINTL> positionCopy;
  std::vector<RECTL> extraCopy;
  try {
    positionCopy.resize(glyphs);
    if (rec->extraOffset) extraCopy.resize(rec->extraCount);
  } catch (const std::bad_alloc&) {
    debugmsg::Failure("CUserDriver::DrawText", "out of memory for a text record's positions; the text is dropped");
    return;
  }
  if (glyphs) std::memcpy(positionCopy.data(), record + rec->positionsOffset, size_t{glyphs} * sizeof(POINTL));
  if (!extraCopy.empty())
    std::memcpy(extraCopy.data(), record + rec->extraOffset, extraCopy.size() * sizeof(RECTL));
  RECTL opaqueCopy{};
  if (rec->opaqueOffset) std::memcpy(&opaqueCopy, record + rec->opaqueOffset, sizeof opaqueCopy);
  POINTL* positions = positionCopy.data();
  RECTL* opaque = rec->opaqueOffset ? &opaqueCopy : nullptr;

  TextOutOp op{};
  op.target = place.target;
  op.font = font;
  op.foregroundBrush = job->FindBrushObject(foregroundKey, place.target);
  op.opaqueBrush = job->FindBrushObject(rec->opaqueBrush, place.target);
  op.bounds = rec->bounds;
  op.text = text;
  op.textLength = glyphs;
  op.positions = positions;
  op.glyphCount = glyphs;
  op.opaqueRect = opaque;
  op.textMode = kTextModeRecordRun;
  op.foregroundMix = rec->mix & 0xFF;
  op.backgroundMix = (rec->mix >> 8) & 0xFF;

  if (place.quarterTurn) {
    for (uint32_t i = 0; i < glyphs; ++i) positions[i] = TurnPoint(positions[i], place.orientation);
    rec->bounds = TurnRect(rec->bounds, place.orientation);
    op.bounds = TurnRect(op.bounds, place.orientation);
    if (opaque) *opaque = TurnRect(*opaque, place.orientation);
  }
  if (place.transform) {
    TransformPoints(positions, glyphs, place.transform, 1.0f);
    TransformRects(&rec->bounds, 1, place.transform, true, 1.0f);
    TransformRects(&op.bounds, 1, place.transform, true, 1.0f);
    if (opaque) TransformRects(opaque, 1, place.transform, true, 1.0f);
  }
  CObjRegion* clip = job->FindClip(rec->clipId, &rec->bounds);
  if (place.quarterTurn) TurnClip(clip, place.orientation);
  op.clip = clip;

  if (place.buffer) {
    EntryArray arrays[] = {{text, size_t{glyphs} * sizeof(WCHAR)},
                           {positions, size_t{glyphs} * sizeof(POINTL)},
                           {opaque, opaque ? sizeof(RECTL) : 0}};
    auto* entry = static_cast<TextOutOp*>(
        AddEntry(place.buffer, kPageBufferTextOut, &op, sizeof op, arrays, 3, op.bounds.top, op.bounds.bottom));
    if (entry) {
      entry->text = static_cast<const WCHAR*>(arrays[0].copy);
      entry->positions = static_cast<POINTL*>(arrays[1].copy);
      entry->opaqueRect = static_cast<RECTL*>(arrays[2].copy);
    }
  } else {
    job->DispatchTextOut(&op);
  }

  if (rec->extraOffset) DrawExtraRects(job, op, extraCopy.data(), rec->extraCount, place);
}
