#include "userdriver/DrawingSupport.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "fsmain/DriverSettingsLayout.h"
#include "job/ObjBitmap.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "umcore/ApiObjBitmap.h"
#include "umcore/ApiObjRegion.h"
#include "userdriver/UserDriver.h"

namespace drawing {

namespace {

constexpr uint16_t kColourModeBits = 0x7;
constexpr uint16_t kColourModeMonochrome = 2;

}  // namespace

int Orientation(CPrintJob* job) {
  CApiPrinterData* data = job->GetPrinterData();
  const DEVMODEW* devmode = data ? data->GetDevMode() : nullptr;
  return devmode ? devmode->dmOrientation : 0;
}

Placement Place(CPrintJob* job, int32_t surfaceId) {
  Placement p;
  p.target = job->FindBitmap(surfaceId);
  if (surfaceId == kSurfaceDevice && !p.target) p.target = job->GetDrawingSurface();
  if (p.target && p.target == job->GetOverrideSurface()) p.buffer = job->GetPageBuffer();
  const PageTransform* state = job->GetPageState();
  if (p.target && job->IsPageTransformActive() && p.target == job->GetDrawingSurface()) {
    p.transform = state;
    if (state->flags & kPageTransformScale) p.scale = state->scale;
  }
  p.quarterTurn = (state->flags & kPageTransformQuarterTurn) != 0;
  if (p.quarterTurn) p.orientation = Orientation(job);
  return p;
}

namespace {

// A double as an int32, held to the int32 range (NaN becomes 0): record values may be anything.
int32_t HeldToInt(double v) {
  if (!(v == v)) return 0;
  return static_cast<int32_t>(std::clamp(v, double{INT32_MIN}, double{INT32_MAX}));
}

}  // namespace

int32_t Near(float v) {
  const double d = v;
  return HeldToInt(v > 0 ? std::trunc(d + 0.5) : std::trunc(d - 0.5));
}

int32_t ScaleTrunc(int32_t v, float s) {
  const float scaled = static_cast<float>(v) * s;
  return HeldToInt(std::trunc(static_cast<double>(scaled) + 0.5));
}

POINTL TurnPoint(POINTL p, int orientation) {
  return orientation == kLandscape ? POINTL{p.y, -p.x} : POINTL{-p.y, p.x};
}

RECTL TurnRect(const RECTL& r, int orientation) {
  return orientation == kLandscape ? RECTL{r.top, -r.right, r.bottom, -r.left}
                                   : RECTL{-r.bottom, r.left, -r.top, r.right};
}

void TurnRect(int32_t* x, int32_t* y, int32_t* width, int32_t* height, int orientation) {
  const RECTL turned = TurnRect(RECTL{*x, *y, *x + *width, *y + *height}, orientation);
  *x = turned.left;
  *y = turned.top;
  *width = turned.right - turned.left;
  *height = turned.bottom - turned.top;
}

bool TransformDestination(int32_t* x, int32_t* y, int32_t* width, int32_t* height, const PageTransform* t) {
  const float s = (t->flags & kPageTransformScale) ? t->scale : 1.0f;
  const int32_t x1 = Near(static_cast<float>(*x) * s);
  const int32_t y1 = Near(static_cast<float>(*y) * s);
  const int32_t w = Near(static_cast<float>(*x + *width) * s) - x1;
  const int32_t h = Near(static_cast<float>(*y + *height) * s) - y1;
  const bool collapsed = (*width != 0 && w == 0) || (*height != 0 && h == 0);
  *x = x1 + t->offsetX;
  *y = y1 + t->offsetY;
  *width = w;
  *height = h;
  return collapsed;
}

POINTL TransformOrigin(POINTL p, const PageTransform* t) {
  CUserDriver::TransformPoints(&p, 1, t, 1.0f);
  return p;
}

void TurnClip(CApiObjRegion* clip, int orientation) {
  if (clip && !clip->IsRectangle()) clip->Rotate(orientation);
}

uint32_t RopCode(CPrintJob* job, uint32_t index) {
  index &= 0xFF;
  return (index << 16) | job->GetRop3Table()[index];
}

void SplitRop4(CPrintJob* job, uint32_t rop4, uint32_t* foreground, uint32_t* background) {
  *foreground = RopCode(job, rop4 & 0xFF);
  *background = RopCode(job, (rop4 >> 8) & 0xFF);
}

OutputFacts ReadOutputFacts(CPrintJob* job) {
  OutputFacts f;
  CApiPrinterData* data = job->GetPrinterData();
  if (!data) return f;
  const ModelRecord* model = data->GetModelInfo();
  const DriverSettingsRecord* settings = data->GetDriverSettings();
  const uint32_t flagsA = model ? modelrec::Value(model, modelrec::Model::FlagsA) : 0;
  f.monochromeModel = model && !(flagsA & modelrec::ModelBit::ColourDevice);
  f.modelCode = modelrec::Code(model);
  f.modelClass = model ? modelrec::Value(model, modelrec::Model::FlagsB) & modelrec::ModelBit::FamilyMask : 0;
  uint16_t imageFlags = 0;
  bool monochromeMode = false;
  if (settings) {
    imageFlags = ReadField(settings, SETTINGS_FIELD(ImageFlags));
    monochromeMode = (ReadField(settings, SETTINGS_FIELD(ColorMode)) & kColourModeBits) == kColourModeMonochrome;
  }
  f.monochromeOutput = f.monochromeModel || monochromeMode;
  f.cadFlag = (imageFlags & SettingsBit::ImageCad) != 0;
  f.textBlackFlag = (imageFlags & SettingsBit::ImageTextBlack) != 0;
  return f;
}

uint32_t HeadWord(const DrawingRecordHead& head) { return head.type | (uint32_t{head.flags} << 8); }

void ReleaseOneShot(CPrintJob* job, uint32_t headWord, CApiObjBitmap* source, CApiObjBitmap* mask) {
  if ((headWord & kOneShotSource) && source && source != job->GetDrawingSurface())
    job->ReleaseBitmap(static_cast<CObjBitmap*>(source));
  if ((headWord & kOneShotMask) && mask && mask != source && mask != job->GetDrawingSurface())
    job->ReleaseBitmap(static_cast<CObjBitmap*>(mask));
}

void* AddEntry(CPageBuffer* buffer, uint32_t kind, const void* op, size_t opSize, EntryArray* arrays, size_t count,
               int32_t top, int32_t bottom) {
  auto round8 = [](size_t n) { return (n + 7) & ~size_t{7}; };
  size_t total = round8(opSize);
  for (size_t i = 0; i < count; ++i) total += round8(arrays[i].size);
  if (total > UINT32_MAX / 2) return nullptr;
  auto* entry = static_cast<uint8_t*>(buffer->AddEntry(kind, static_cast<uint32_t>(total), top, bottom));
  if (!entry) return nullptr;
  std::memcpy(entry, op, opSize);
  size_t at = round8(opSize);
  for (size_t i = 0; i < count; ++i) {
    arrays[i].copy = nullptr;
    if (!arrays[i].data || !arrays[i].size) continue;
    std::memcpy(entry + at, arrays[i].data, arrays[i].size);
    arrays[i].copy = entry + at;
    at += round8(arrays[i].size);
  }
  return entry;
}

bool Fits(uint32_t length, uint64_t offset, uint64_t count, uint64_t size) {
  return offset <= length && count * size <= length - offset;
}

}  // namespace drawing
