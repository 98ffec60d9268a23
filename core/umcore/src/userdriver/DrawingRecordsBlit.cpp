// Blit records: stretch blits (with and without a ROP) and bit blits. Source bitmaps are
// adapted on the way: turned a quarter turn with the page, cropped to the source rectangle
// and reduced to the destination size, always into temporary bitmaps, because a source
// bitmap may be drawn again by later records of the page.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "fsmain/DriverSettingsLayout.h"
#include "job/ObjBitmap.h"
#include "job/ObjRegion.h"
#include "printerdata/ApiPrinterData.h"
#include "umcore/ApiObjBitmap.h"
#include "job/ObjBrush.h"
#include "umcore/ApiObjBrush.h"
#include "umcore/ApiRenderFilter.h"
#include "userdriver/DrawingSupport.h"
#include "userdriver/UserDriver.h"

namespace {

using namespace drawing;

constexpr uint32_t kStretchRop4 = 0xCCCC;
constexpr uint32_t kStretchMaskRop4 = 0xAACC;
constexpr uint32_t kBlackOnWhite = 1;

int32_t Height(CApiObjBitmap* b) { return std::abs(b->GetInfoHeader()->biHeight); }
int32_t Width(CApiObjBitmap* b) { return b->GetInfoHeader()->biWidth; }
bool IsJpeg(CApiObjBitmap* b) { return b->GetInfoHeader()->biCompression == kJpegCompression; }

// Temporaries of one record: deleted after a direct call; a page-buffer entry keeps them
// (they are pooled, and go with the sheet).
struct Temporaries {
  bool pooled = false;
  std::vector<CApiObjBitmap*> bitmaps;
  ~Temporaries() {
    if (!pooled)
      for (CApiObjBitmap* b : bitmaps) delete b;
  }
  CApiObjBitmap* Make(CPrintJob* job) {
    CApiObjBitmap* b = job->CreateBitmap(pooled);
    if (b) bitmaps.push_back(b);
    return b;
  }
};

// A copy of source turned a quarter turn by the render filter; null when it cannot be made.
// width and height are what the filter is told the source measures.
CApiObjBitmap* TurnedCopy(CPrintJob* job, Temporaries* temps, CApiObjBitmap* source, uint32_t width,
                          uint32_t height, int orientation) {
  CApiRenderFilter* filter = job->GetRenderFilter();
  if (!filter || !source || !source->GetBits()) return nullptr;
  CApiObjBitmap* copy = temps->Make(job);
  if (!copy) return nullptr;
  copy->CopyFrom(source);
  BITMAPINFOHEADER* header = copy->GetInfoHeader();
  const int32_t w = header->biWidth;
  header->biWidth = std::abs(header->biHeight);
  header->biHeight = w;
  header->biSizeImage = 0;
  copy->CreateDib(nullptr);
  if (!copy->GetBits()) return nullptr;
  filter->Rotate(source->GetBits(), &width, &height, source->GetInfoHeader()->biBitCount, copy->GetBits(),
                 orientation);
  return copy;
}

// The stretch blit's source reduced to the destination size, in a temporary bitmap.
CApiObjBitmap* ShrunkCopy(CPrintJob* job, Temporaries* temps, StretchBltOp* op) {
  CApiObjBitmap* source = op->source;
  const int32_t dw = std::abs(op->targetWidth), dh = std::abs(op->targetHeight);
  const BITMAPINFOHEADER* sh = source->GetInfoHeader();
  if (sh->biBitCount != 24 || !source->GetBits() || dw == 0 || dh == 0 || dw >= op->sourceWidth ||
      dh >= op->sourceHeight || op->sourceWidth != Width(source) || op->sourceHeight != Height(source))
    return nullptr;
  const uint32_t stride = ((uint32_t(dw) * 3 + 3) / 4) * 4;
  std::vector<uint8_t> reduced(size_t(stride) * dh);
  if (CUserDriver::ShrinkBitmap24({source->GetBits(), Width(source), Height(source)},
                                  {reduced.data(), dw, dh}, 24) != 0)
    return nullptr;
  CApiObjBitmap* copy = temps->Make(job);
  if (!copy) return nullptr;
  copy->CopyFrom(source);
  BITMAPINFOHEADER* header = copy->GetInfoHeader();
  header->biWidth = dw;
  header->biHeight = sh->biHeight < 0 ? -dh : dh;
  header->biSizeImage = stride * uint32_t(dh);
  if (!copy->WriteBits(reduced.data(), header->biSizeImage, 0)) return nullptr;
  op->source = copy;
  op->sourceWidth = dw;
  op->sourceHeight = dh;
  return copy;
}

void Turn(StretchBltOp* op, RECTL* bounds, int orientation) {
  TurnRect(&op->targetX, &op->targetY, &op->targetWidth, &op->targetHeight, orientation);
  *bounds = TurnRect(*bounds, orientation);
  TurnClip(op->clip, orientation);
}

void TransformStretch(StretchBltOp* op, RECTL* bounds, const PageTransform* t, bool nearOrigin, float scale) {
  TransformDestination(&op->targetX, &op->targetY, &op->targetWidth, &op->targetHeight, t);
  if (nearOrigin) {
    const POINTL o = TransformOrigin(POINTL{op->halftoneX, op->halftoneY}, t);
    op->halftoneX = o.x;
    op->halftoneY = o.y;
  } else {
    op->halftoneX = ScaleTrunc(op->halftoneX, scale) + t->offsetX;
    op->halftoneY = ScaleTrunc(op->halftoneY, scale) + t->offsetY;
  }
  if (op->clip) op->clip->ApplyPageTransform(t);
  CUserDriver::TransformRects(bounds, 1, t, true, 1.0f);
}

bool BufferStretch(const Placement& place, StretchBltOp* op, const RECTL& bounds) {
  if (!place.buffer) return false;
  EntryArray arrays[] = {{op->colorAdjustment, op->colorAdjustment ? sizeof(COLORADJUSTMENT) : 0}};
  auto* entry = static_cast<StretchBltOp*>(
      AddEntry(place.buffer, kPageBufferStretchBlt, op, sizeof *op, arrays, 1, bounds.top, bounds.bottom));
  if (entry) entry->colorAdjustment = static_cast<COLORADJUSTMENT*>(arrays[0].copy);
  return true;
}

}  // namespace

void CUserDriver::DrawStretchBlt(CPrintJob* job, uint8_t* record, bool withRop) {
  auto* rec = reinterpret_cast<StretchBltRecord*>(record);
  const uint32_t length = rec->head.length;
  if (length < (withRop ? sizeof(StretchBltRopRecord) : sizeof(StretchBltRecord))) return;
  if (rec->colorAdjustOffset && !Fits(length, rec->colorAdjustOffset, 1, sizeof(COLORADJUSTMENT))) return;
  if (!InRecordRange(rec->sourceRect) || !InRecordRange(rec->targetRect) || !InRecordRange(rec->bounds) ||
      !InRecordRange(rec->maskOrigin))
    return;
  const Placement place = Place(job, rec->targetId);
  Temporaries temps;
  temps.pooled = place.buffer != nullptr;

  StretchBltOp op{};
  op.source = job->FindBitmap(rec->sourceId);
  op.target = place.target;
  op.mask = job->FindBitmap(rec->maskId);
  op.clip = job->FindClip(rec->clipId, &rec->bounds);
  op.sourceX = rec->sourceRect.left;
  op.sourceY = rec->sourceRect.top;
  op.sourceWidth = rec->sourceRect.right - rec->sourceRect.left;
  op.sourceHeight = rec->sourceRect.bottom - rec->sourceRect.top;
  op.targetX = rec->targetRect.left;
  op.targetY = rec->targetRect.top;
  op.targetWidth = rec->targetRect.right - rec->targetRect.left;
  op.targetHeight = rec->targetRect.bottom - rec->targetRect.top;
  op.maskX = rec->maskOrigin.x;
  op.maskY = rec->maskOrigin.y;
  op.halftoneX = rec->halftoneOrigin.x;
  op.halftoneY = rec->halftoneOrigin.y;
  op.stretchMode = rec->stretchMode;
  op.colorAdjustment =
      rec->colorAdjustOffset ? reinterpret_cast<COLORADJUSTMENT*>(record + rec->colorAdjustOffset) : nullptr;
  uint32_t rop4 = rec->maskId ? kStretchMaskRop4 : kStretchRop4;
  if (withRop) {
    auto* ropRec = reinterpret_cast<StretchBltRopRecord*>(record);
    rop4 = ropRec->rop4;
    op.brush = job->FindBrushObject(ropRec->brush, place.target);
  }
  SplitRop4(job, rop4, &op.foregroundRop, &op.backgroundRop);
  CApiObjBitmap* const original = op.source;
  RECTL bounds = rec->bounds;

  if (place.quarterTurn) {
    Turn(&op, &bounds, place.orientation);
    // The whole bitmap is turned (its rows are read with its own width) and the source
    // rectangle is turned with it; for a rectangle covering the bitmap that is the exchange
    // of width and height.
    if (op.source && !IsJpeg(op.source)) {
      const int32_t sw = Width(op.source), sh = Height(op.source);
      if (CApiObjBitmap* turned = TurnedCopy(job, &temps, op.source, uint32_t(sw), uint32_t(sh), place.orientation)) {
        op.source = turned;
        const RECTL s = rec->sourceRect;
        op.sourceWidth = s.bottom - s.top;
        op.sourceHeight = s.right - s.left;
        op.sourceX = place.orientation == kLandscape ? s.top : sh - s.bottom;
        op.sourceY = place.orientation == kLandscape ? sw - s.right : s.left;
      }
    }
  }
  if (place.transform) TransformStretch(&op, &bounds, place.transform, false, place.scale);
  if (!withRop && op.source && op.target) ShrunkCopy(job, &temps, &op);

  if (!BufferStretch(place, &op, bounds)) {
    const bool whole = op.source && op.sourceWidth == Width(op.source) && op.sourceHeight == Height(op.source) &&
                       op.sourceX <= 0 && op.sourceY <= 0;
    if (!op.source || whole || (!withRop && IsJpeg(op.source))) job->DispatchStretchBlt(&op);
    else CropAndStretch(job, &op);
  }
  if (!place.buffer) ReleaseOneShot(job, HeadWord(rec->head), original, op.mask);
}

void CUserDriver::CropAndStretch(CPrintJob* job, StretchBltOp* op) {
  CApiRenderFilter* filter = job->GetRenderFilter();
  CApiObjBitmap* crop = filter && op->sourceWidth > 0 && op->sourceHeight > 0 ? job->CreateBitmap(false) : nullptr;
  if (!crop) {
    // Without the filter's blit the receiver gets the whole source and the rectangle.
    job->DispatchStretchBlt(op);
    return;
  }
  crop->CopyFrom(op->source);
  crop->SetTrueColor24();
  BITMAPINFOHEADER* header = crop->GetInfoHeader();
  header->biWidth = op->sourceWidth;
  header->biHeight = op->sourceHeight;
  header->biSizeImage = 0;
  crop->CreateDib(nullptr);
  BitBltOp blit{};
  blit.target = crop;
  blit.source = op->source;
  blit.targetWidth = op->sourceWidth;
  blit.targetHeight = op->sourceHeight;
  blit.sourceX = op->sourceX;
  blit.sourceY = op->sourceY;
  blit.foregroundRop = kSrcCopy;
  blit.backgroundRop = kSrcCopy;
  filter->RenderBitBlt(&blit, 1);
  StretchBltOp cropped = *op;
  cropped.source = crop;
  cropped.sourceX = 0;
  cropped.sourceY = 0;
  job->DispatchStretchBlt(&cropped);
  delete crop;
}

void CUserDriver::ScaledBitBltToStretchBlt(CPrintJob* job, BitBltRecord* rec) {
  const Placement place = Place(job, rec->targetId);
  Temporaries temps;
  temps.pooled = place.buffer != nullptr;
  StretchBltOp op{};
  op.source = job->FindBitmap(rec->sourceId);
  op.target = place.target;
  op.mask = job->FindBitmap(rec->maskId);
  op.brush = job->FindBrushObject(rec->brush, place.target);
  op.clip = job->FindClip(rec->clipId, &rec->bounds);
  op.targetX = rec->targetRect.left;
  op.targetY = rec->targetRect.top;
  op.targetWidth = rec->targetRect.right - rec->targetRect.left;
  op.targetHeight = rec->targetRect.bottom - rec->targetRect.top;
  op.sourceX = rec->sourceOrigin.x;
  op.sourceY = rec->sourceOrigin.y;
  op.sourceWidth = op.targetWidth;
  op.sourceHeight = op.targetHeight;
  op.maskX = rec->maskOrigin.x;
  op.maskY = rec->maskOrigin.y;
  op.halftoneX = rec->brushOrigin.x;
  op.halftoneY = rec->brushOrigin.y;
  op.stretchMode = kBlackOnWhite;
  SplitRop4(job, rec->rop4, &op.foregroundRop, &op.backgroundRop);
  CApiObjBitmap* const original = op.source;
  RECTL bounds = rec->bounds;
  if (place.quarterTurn) {
    const int32_t dw = op.targetWidth, dh = op.targetHeight;
    Turn(&op, &bounds, place.orientation);
    if (op.source && !IsJpeg(op.source)) {
      const int32_t sw = Width(op.source), sh = Height(op.source);
      if (CApiObjBitmap* turned = TurnedCopy(job, &temps, op.source, uint32_t(sw), uint32_t(sh), place.orientation)) {
        op.source = turned;
        const int32_t x = op.sourceX, y = op.sourceY;
        op.sourceX = place.orientation == kLandscape ? y : sh - y - dh;
        op.sourceY = place.orientation == kLandscape ? sw - x - dw : x;
        std::swap(op.sourceWidth, op.sourceHeight);
      }
    }
  }
  if (place.transform) {
    TransformStretch(&op, &bounds, place.transform, true, place.scale);
    if (op.targetWidth == 0) op.targetWidth = 1;
    if (op.targetHeight == 0) op.targetHeight = 1;
  }
  if (!BufferStretch(place, &op, bounds)) job->DispatchStretchBlt(&op);
  if (!place.buffer) ReleaseOneShot(job, HeadWord(rec->head), original, op.mask);
}

void CUserDriver::DrawBitBlt(CPrintJob* job, uint8_t* record) {
  auto* rec = reinterpret_cast<BitBltRecord*>(record);
  if (rec->head.length < sizeof(BitBltRecord)) return;
  // A damaged record's rectangle or origins would overflow the extents and turns worked out
  // from them: such a record draws nothing.
  if (!InRecordRange(rec->targetRect) || !InRecordRange(rec->bounds) || !InRecordRange(rec->sourceOrigin) ||
      !InRecordRange(rec->maskOrigin) || !InRecordRange(rec->brushOrigin))
    return;
  const PageTransform* state = job->GetPageState();
  if ((state->flags & kPageTransformScale) && rec->targetId == kSurfaceDevice && rec->sourceId != kSurfaceNone &&
      rec->sourceId != kSurfaceDevice) {
    ScaledBitBltToStretchBlt(job, rec);
    return;
  }
  const Placement place = Place(job, rec->targetId);
  Temporaries temps;
  temps.pooled = place.buffer != nullptr;

  BitBltOp op{};
  op.target = place.target;
  op.source = job->FindBitmap(rec->sourceId);
  op.mask = job->FindBitmap(rec->maskId);
  op.clip = job->FindClip(rec->clipId, &rec->bounds);
  op.targetX = rec->targetRect.left;
  op.targetY = rec->targetRect.top;
  op.targetWidth = rec->targetRect.right - rec->targetRect.left;
  op.targetHeight = rec->targetRect.bottom - rec->targetRect.top;
  op.sourceX = rec->sourceOrigin.x;
  op.sourceY = rec->sourceOrigin.y;
  op.maskX = rec->maskOrigin.x;
  op.maskY = rec->maskOrigin.y;
  SplitRop4(job, rec->rop4, &op.foregroundRop, &op.backgroundRop);
  CApiObjBitmap* const original = op.source;
  RECTL bounds = rec->bounds;

  if (place.quarterTurn) {
    const int32_t dw = op.targetWidth, dh = op.targetHeight;
    TurnRect(&op.targetX, &op.targetY, &op.targetWidth, &op.targetHeight, place.orientation);
    bounds = TurnRect(bounds, place.orientation);
    TurnClip(op.clip, place.orientation);
    if (op.source && !IsJpeg(op.source)) {
      const int32_t sw = Width(op.source), sh = Height(op.source);
      if (CApiObjBitmap* turned = TurnedCopy(job, &temps, op.source, uint32_t(sw), uint32_t(sh), place.orientation)) {
        op.source = turned;
        const int32_t x = op.sourceX, y = op.sourceY;
        op.sourceX = place.orientation == kLandscape ? y : sh - y - dh;
        op.sourceY = place.orientation == kLandscape ? sw - x - dw : x;
      }
    }
  }
  op.brush = job->FindBrushObject(rec->brush, place.target);
  POINTL origin = rec->brushOrigin;
  bool suppressed = false;
  if (place.transform) {
    const bool collapsed =
        TransformDestination(&op.targetX, &op.targetY, &op.targetWidth, &op.targetHeight, place.transform);
    origin.x = ScaleTrunc(origin.x, place.scale) + place.transform->offsetX;
    origin.y = ScaleTrunc(origin.y, place.scale) + place.transform->offsetY;
    if (op.clip) op.clip->ApplyPageTransform(place.transform);
    TransformRects(&bounds, 1, place.transform, true, 1.0f);
    if (place.scale < 1.0f && collapsed) {
      if (op.targetWidth == 0) op.targetWidth = 1;
      if (op.targetHeight == 0) op.targetHeight = 1;
      suppressed = (op.foregroundRop >> 16) == kPatInvertIndex;
    }
  }
  CApiObjBrush* turnedBrush = nullptr;
  if (place.transform && place.scale < 1.0f && place.quarterTurn && op.brush && op.brush->IsPattern()) {
    CApiPrinterData* data = job->GetPrinterData();
    const DriverSettingsRecord* settings = data ? data->GetDriverSettings() : nullptr;
    if (settings && ReadField(settings, SETTINGS_FIELD(NupPages)) > 1) {
      turnedBrush = job->CreateBrush(temps.pooled);
      if (turnedBrush && CopyRotatedBrush(job, op.brush, turnedBrush)) {
        op.brush = turnedBrush;
      } else if (!temps.pooled) {
        delete turnedBrush;
        turnedBrush = nullptr;
      }
    }
  }
  if (op.brush) op.brush->SetOrigin(origin.x, origin.y);
  if (place.buffer) {
    if (!suppressed)
      AddEntry(place.buffer, kPageBufferBitBlt, &op, sizeof op, nullptr, 0, bounds.top, bounds.bottom);
    return;
  }
  if (!suppressed) job->DispatchBitBlt(&op);
  if (turnedBrush && !temps.pooled) delete turnedBrush;
  ReleaseOneShot(job, HeadWord(rec->head), original, op.mask);
}

bool CUserDriver::CopyRotatedBrush(CPrintJob* job, CApiObjBrush* brush, CApiObjBrush* copy) {
  CApiRenderFilter* filter = job->GetRenderFilter();
  const BITMAPINFO* pattern = brush ? brush->GetPatternDib() : nullptr;
  if (!filter || !copy || !pattern) return false;
  const BITMAPINFOHEADER& h = pattern->bmiHeader;
  const int32_t height = std::abs(h.biHeight);
  BITMAPINFO* turned = copy->AllocPatternDib(height, h.biWidth, h.biBitCount, h.biPlanes, DIB_RGB_COLORS);
  if (!turned || !copy->GetPatternBits() || !brush->GetPatternBits()) return false;
  RGBQUAD* colours = copy->GetPatternColorTable();
  const RGBQUAD* from = brush->GetPatternColorTable();
  if (colours && from) {
    const uint32_t entries = std::min(turned->bmiHeader.biClrUsed, h.biClrUsed);
    std::memcpy(colours, from, entries * sizeof(RGBQUAD));
  }
  uint32_t w = uint32_t(h.biWidth), hh = uint32_t(height);
  filter->Rotate(brush->GetPatternBits(), &w, &hh, h.biBitCount, copy->GetPatternBits(), Orientation(job));
  *copy->GetLogBrush() = *brush->GetLogBrush();
  return true;
}
