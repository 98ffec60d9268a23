// Line, path and paint records: Polyline, FillPath, StrokePath, StrokeAndFillPath and
// Paint. Direct output reuses the driver's and the job's own path and pen objects with the
// path data in place; a page-buffer entry gets pooled objects with copies.
#include "fsmain/DriverSettingsLayout.h"
#include "job/ObjPath.h"
#include "job/ObjPen.h"
#include "job/ObjRegion.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "job/ObjBrush.h"
#include "umcore/ApiObjBrush.h"
#include "userdriver/DrawingSupport.h"
#include "userdriver/UserDriver.h"

namespace {

using namespace drawing;

constexpr uint32_t kStyleFromArray = 0x7;
constexpr uint32_t kThinLineFlags = 0x200000 | 0x800000;

void TransformClip(CApiObjRegion* clip, const Placement& place) {
  if (clip && place.transform) clip->ApplyPageTransform(place.transform);
}

void SetOrigin(CApiObjBrush* brush, POINTL origin) {
  if (brush) brush->SetOrigin(origin.x, origin.y);
}

// The path of a path record: its batches follow the fixed part.
CApiObjPath* SetUpPath(CPrintJob* job, CObjPath* own, uint8_t* record, uint32_t fixedSize, uint32_t curves,
                       uint32_t fillMode, bool buffered) {
  const uint32_t length = reinterpret_cast<DrawingRecordHead*>(record)->length;
  CApiObjPath* path = buffered ? job->CreatePath(true) : own;
  if (!path || length < fixedSize) return nullptr;
  if (!path->SetPoints(length - fixedSize, curves, fillMode, record + fixedSize, buffered)) {
    debugmsg::Failure("CUserDriver::SetUpPath", "the path's blocks run past the record or have no last block");
    return nullptr;
  }
  return path;
}

// Scales, turns and offsets a path under the page transform (the path is turned whenever
// the quarter turn is on, as the bounds and clip are).
void PlacePath(CApiObjPath* path, const Placement& place) {
  if (!path) return;
  if (place.transform && (place.transform->flags & kPageTransformScale)) path->Scale(place.scale);
  if (place.quarterTurn) path->Rotate(place.orientation);
  if (place.transform && (place.transform->flags & kPageTransformOffset))
    path->Offset(place.transform->offsetX, place.transform->offsetY);
}

// Whether the preview's brush release applies: the settings' preview byte or the sheet flag.
bool PreviewReleaseAsked(CPrintJob* job) {
  CApiPrinterData* data = job->GetPrinterData();
  const DriverSettingsRecord* settings = data ? data->GetDriverSettings() : nullptr;
  const bool byte = settings && ReadField(settings, SETTINGS_FIELD(PrintPreview)) != 0;
  return byte || (*job->GetSheetFlags() & kPreviewRequested);
}

// A stroke record's fields common to types 26 and 27.
struct StrokeFields {
  RECTL* bounds;
  int32_t targetId;
  int32_t clipId;
  uint32_t penKey;
  uint32_t fillKey;  // type 27 only
  POINTL* brushOrigin;
  uint32_t curveCount;
  uint32_t penStyle;
  float width;
  float widthScale;
  float miterLimit;
  uint32_t fillMode;
  uint32_t mix;
  uint32_t styleOffset;
  uint32_t fixedSize;
};

template <class R>
StrokeFields FieldsOf(R* r) {
  return {&r->bounds,     r->targetId,    r->clipId,     0,          0,           &r->brushOrigin,
          r->curveCount,  r->penStyle,    r->width,      r->widthScale, r->miterLimit, r->fillMode,
          r->mix,         r->styleOffset, sizeof(R)};
}

}  // namespace

void CUserDriver::DrawPaint(CPrintJob* job, uint8_t* record) {
  auto* rec = reinterpret_cast<PaintRecord*>(record);
  if (rec->head.length < sizeof(PaintRecord)) return;
  Placement place = Place(job, rec->targetId);
  place.quarterTurn = false;  // paint is never turned
  PaintOp op{};
  op.target = place.target;
  op.clip = job->FindClip(rec->clipId, &rec->bounds);
  op.brush = job->FindBrushObject(rec->brush, place.target);
  op.bounds = rec->bounds;
  op.foregroundMix = rec->mix & 0xFF;
  op.backgroundMix = (rec->mix >> 8) & 0xFF;
  POINTL origin = rec->brushOrigin;
  if (place.transform) {
    origin = TransformOrigin(origin, place.transform);
    TransformRects(&rec->bounds, 1, place.transform, true, 1.0f);
    TransformRects(&op.bounds, 1, place.transform, true, 1.0f);
    TransformClip(op.clip, place);
  }
  SetOrigin(op.brush, origin);
  if (place.buffer) {
    AddEntry(place.buffer, kPageBufferPaint, &op, sizeof op, nullptr, 0, op.bounds.top, op.bounds.bottom);
    return;
  }
  job->DispatchPaint(&op);
}

void CUserDriver::DrawLineTo(CPrintJob* job, uint8_t* record) {
  auto* rec = reinterpret_cast<LineToRecord*>(record);
  if (rec->head.length < sizeof(LineToRecord)) return;
  const Placement place = Place(job, rec->targetId);
  POINTL points[2] = {{rec->x1, rec->y1}, {rec->x2, rec->y2}};
  PolylineOp op{};
  op.target = place.target;
  op.clip = job->FindClip(rec->clipId, &rec->bounds);
  op.brush = job->FindBrushObject(rec->brush, place.target);
  const OutputFacts facts = ReadOutputFacts(job);
  if (facts.monochromeOutput && facts.cadFlag) op.brush = job->FindBrushObject(0, place.target);
  op.bounds = rec->bounds;
  op.pointCount = 2;
  op.points = points;
  op.mix = rec->mix;
  if (place.quarterTurn) {
    for (POINTL& p : points) p = TurnPoint(p, place.orientation);
    op.bounds = TurnRect(op.bounds, place.orientation);
    TurnClip(op.clip, place.orientation);
  }
  if (place.transform) {
    TransformPoints(points, 2, place.transform, 1.0f);
    TransformRects(&op.bounds, 1, place.transform, true, 1.0f);
    TransformClip(op.clip, place);
  }
  if (place.buffer) {
    EntryArray arrays[] = {{points, sizeof points}};
    auto* entry = static_cast<PolylineOp*>(
        AddEntry(place.buffer, kPageBufferPolyline, &op, sizeof op, arrays, 1, op.bounds.top, op.bounds.bottom));
    if (entry) entry->points = static_cast<POINTL*>(arrays[0].copy);
    return;
  }
  job->DispatchPolyline(&op);
}

void CUserDriver::DrawFillPath(CPrintJob* job, uint8_t* record) {
  auto* rec = reinterpret_cast<FillPathRecord*>(record);
  if (rec->head.length < sizeof(FillPathRecord)) return;
  const Placement place = Place(job, rec->targetId);
  const OutputFacts facts = ReadOutputFacts(job);
  uint32_t key = rec->brush;
  if (facts.monochromeOutput && facts.cadFlag && key != kWhiteKey) key = 0;

  FillPathOp op{};
  op.target = place.target;
  op.path = SetUpPath(job, &m_linePath, record, sizeof(FillPathRecord), rec->curveCount, rec->fillMode,
                      place.buffer != nullptr);
  op.brush = job->FindBrushObject(key, place.target);
  op.clip = job->FindClip(rec->clipId, &rec->bounds);
  op.bounds = rec->bounds;
  op.foregroundMix = rec->mix & 0xFF;
  op.backgroundMix = (rec->mix >> 8) & 0xFF;
  op.fillMode = rec->fillMode;
  if (place.quarterTurn) {
    op.bounds = TurnRect(op.bounds, place.orientation);
    TurnClip(op.clip, place.orientation);
  }
  POINTL origin = rec->brushOrigin;
  if (place.transform) {
    TransformClip(op.clip, place);
    TransformRects(&op.bounds, 1, place.transform, true, 1.0f);
    origin = TransformOrigin(origin, place.transform);
  }
  PlacePath(op.path, place);
  SetOrigin(op.brush, origin);
  if (place.buffer) {
    AddEntry(place.buffer, kPageBufferFillPath, &op, sizeof op, nullptr, 0, op.bounds.top, op.bounds.bottom);
    return;
  }
  job->DispatchFillPath(&op);

  if (key <= kWhiteKey) job->ReleaseBrushObject(key, place.target);
  else if (PreviewReleaseAsked(job) && !job->GetPreviewMode()) job->ReleaseBrushObject(key, place.target);
}

void CUserDriver::DrawStrokePath(CPrintJob* job, uint8_t* record, bool withFill) {
  const uint32_t length = reinterpret_cast<DrawingRecordHead*>(record)->length;
  if (length < (withFill ? sizeof(StrokeAndFillPathRecord) : sizeof(StrokePathRecord))) return;
  StrokeFields f{};
  if (withFill) {
    auto* r = reinterpret_cast<StrokeAndFillPathRecord*>(record);
    f = FieldsOf(r);
    f.penKey = r->strokeBrush;
    f.fillKey = r->fillBrush;
  } else {
    auto* r = reinterpret_cast<StrokePathRecord*>(record);
    f = FieldsOf(r);
    f.penKey = r->brush;
  }
  // The writer places the style array on a four-byte boundary after the batches, and the pen
  // reads it in place: an array elsewhere is a damaged record.
  if (f.styleOffset && (f.styleOffset < f.fixedSize || f.styleOffset > length || f.styleOffset % 4)) return;
  const Placement place = Place(job, f.targetId);
  const bool buffered = place.buffer != nullptr;

  const OutputFacts facts = ReadOutputFacts(job);
  if (withFill) {
    if (facts.monochromeOutput && facts.cadFlag) {
      f.penKey = 0;
      if (f.fillKey != kWhiteKey) f.fillKey = 0;
    }
  } else {
    if (facts.modelCode == 10 && facts.monochromeOutput && job->IsCadApplication()) f.penKey = 0;
    if (facts.monochromeOutput && facts.cadFlag && f.penKey != kWhiteKey) f.penKey = 0;
    if (facts.modelClass == 3 && facts.monochromeModel && !f.styleOffset && (f.penStyle & kThinLineFlags) &&
        f.width == 1.0f && f.penKey != kWhiteKey)
      f.penKey = 0;
  }

  CApiObjPath* path = SetUpPath(job, job->GetScratchPath(), record, f.fixedSize, f.curveCount, f.fillMode, buffered);
  CApiObjPen* pen = nullptr;
  if (buffered) {
    pen = job->CreatePen(true);
  } else {
    pen = job->GetScratchPen();
    pen->Reset();
  }
  if (!pen) return;
  uint32_t style = f.penStyle;
  if (f.styleOffset) style |= kStyleFromArray;
  pen->SetStyle(style, 0);
  pen->SetOwner(job);
  if (f.styleOffset) {
    const uint32_t count = (length - f.styleOffset) / 4;
    if (f.penStyle & kPenGeometric)
      pen->SetDashesFloat(f.widthScale, reinterpret_cast<float*>(record + f.styleOffset), count, buffered);
    else
      pen->SetDashes(reinterpret_cast<int32_t*>(record + f.styleOffset), count, buffered);
  }
  if (f.penKey <= kWhiteKey) {
    pen->SetColor(f.penKey, place.target);
  } else {
    pen->SetBrush(job->FindBrushObject(f.penKey, place.target), false);
    pen->SetColorAndTarget(f.penKey, place.target);
  }
  const int32_t width = Near(f.width * f.widthScale);
  pen->SetWidth(width ? static_cast<uint32_t>(width) : 1u);

  CApiObjBrush* fill = withFill ? job->FindBrushObject(f.fillKey, place.target) : nullptr;
  CObjRegion* clip = job->FindClip(f.clipId, f.bounds);
  RECTL bounds = *f.bounds;
  if (place.quarterTurn) {
    bounds = TurnRect(bounds, place.orientation);
    TurnClip(clip, place.orientation);
  }
  POINTL origin = *f.brushOrigin;
  if (place.transform) {
    TransformClip(clip, place);
    TransformRects(&bounds, 1, place.transform, true, 1.0f);
    if (place.transform->flags & kPageTransformScale) pen->ScaleWidth(place.scale);
    origin = TransformOrigin(origin, place.transform);
  }
  PlacePath(path, place);
  SetOrigin(fill, origin);

  const uint32_t foregroundMix = f.mix & 0xFF;
  const uint32_t backgroundMix = (f.mix >> 8) & 0xFF;
  if (withFill) {
    StrokeAndFillPathOp op{place.target, fill,     clip,          path,          pen,
                           bounds,       f.miterLimit, foregroundMix, backgroundMix, f.fillMode};
    if (buffered) {
      AddEntry(place.buffer, kPageBufferStrokeAndFillPath, &op, sizeof op, nullptr, 0, bounds.top, bounds.bottom);
      return;
    }
    job->DispatchStrokeAndFillPath(&op);
    if (f.fillKey < kFirstBrushId && PreviewReleaseAsked(job) && job->GetPreviewMode())
      job->ReleaseBrushObject(f.fillKey, place.target);
  } else {
    StrokePathOp op{place.target, clip, path, pen, bounds, f.miterLimit, foregroundMix, backgroundMix, f.fillMode};
    if (buffered) {
      AddEntry(place.buffer, kPageBufferStrokePath, &op, sizeof op, nullptr, 0, bounds.top, bounds.bottom);
      return;
    }
    job->DispatchStrokePath(&op);
  }
}
