// What the drawing-record handlers share: the target and page-buffer decision of a record,
// the quarter turn and rounding of the page transform, ROP and mix splitting, the black
// text and line rules of monochrome output, and page-buffer entries with their arrays.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "ddi/DrawingRecordLayout.h"
#include "job/PrintJob.h"
#include "umcore/PageTransform.h"

class CApiObjBitmap;
class CApiObjRegion;
class CObjBitmap;

namespace drawing {

constexpr uint32_t kWhiteKey = 0xFFFFFF;
constexpr uint32_t kPatInvertIndex = 0x5A;
constexpr uint32_t kSrcCopy = 0xCC0020;
constexpr uint32_t kJpegCompression = 4;  // BI_JPEG

// The largest device coordinate a blit record may carry: 2^27 pixels is far beyond any paper
// at any resolution, and sums and differences of a few such values stay within 32 bits.
constexpr int32_t kMaxRecordCoordinate = 1 << 27;
inline bool InRecordRange(int32_t v) { return v >= -kMaxRecordCoordinate && v <= kMaxRecordCoordinate; }
inline bool InRecordRange(const RECTL& r) {
  return InRecordRange(r.left) && InRecordRange(r.top) && InRecordRange(r.right) && InRecordRange(r.bottom);
}
inline bool InRecordRange(const POINTL& p) { return InRecordRange(p.x) && InRecordRange(p.y); }
constexpr int kLandscape = 2;             // DMORIENT_LANDSCAPE

// The record's head flags as one word of the record's type byte and flags byte.
constexpr uint32_t kOneShotSource = uint32_t{kBlitSourceNotKept} << 8;
constexpr uint32_t kOneShotMask = uint32_t{kBlitMaskNotKept} << 8;

// Where a record draws and how the page state applies to it.
struct Placement {
  CApiObjBitmap* target = nullptr;
  CPageBuffer* buffer = nullptr;      // non-null: store the operation in the display list
  const PageTransform* transform = nullptr;  // non-null: the page transform applies
  bool quarterTurn = false;
  int orientation = 0;                // the DEVMODE's dmOrientation
  float scale = 1.0f;                 // the factor points are scaled by (1 without scaling)
};

// The target of a record's surface id (-1 the drawing surface) and what applies to it.
Placement Place(CPrintJob* job, int32_t surfaceId);
int Orientation(CPrintJob* job);

// The rounding of the page transform: v in single precision, the half added in double. Both
// are held to the int32 range (NaN gives 0): record values may be anything.
int32_t Near(float v);
// trunc(v x s + 0.5), for the origins that round this way.
int32_t ScaleTrunc(int32_t v, float s);

POINTL TurnPoint(POINTL p, int orientation);
RECTL TurnRect(const RECTL& r, int orientation);
// A rectangle kept as x, y, width, height.
void TurnRect(int32_t* x, int32_t* y, int32_t* width, int32_t* height, int orientation);
// The destination rectangle rule of the page transform; answers whether a non-empty side
// collapsed to 0.
bool TransformDestination(int32_t* x, int32_t* y, int32_t* width, int32_t* height, const PageTransform* t);
POINTL TransformOrigin(POINTL p, const PageTransform* t);  // near() rule
// Turns a clip region once unless it is a single rectangle.
void TurnClip(CApiObjRegion* clip, int orientation);

// Foreground (bits 0-7) and background (bits 8-15) ROP codes of a ROP4.
void SplitRop4(CPrintJob* job, uint32_t rop4, uint32_t* foreground, uint32_t* background);
uint32_t RopCode(CPrintJob* job, uint32_t index);

// The monochrome and CAD facts of the black text and line rules.
struct OutputFacts {
  bool monochromeOutput = false;  // monochrome model or monochrome colour mode
  bool monochromeModel = false;
  bool cadFlag = false;           // the settings' image flag 0x400
  bool textBlackFlag = false;     // the settings' image flag 0x1
  uint32_t modelCode = 0;
  uint32_t modelClass = 0;
};
OutputFacts ReadOutputFacts(CPrintJob* job);

// Releases the one-shot source and mask bitmaps of a blit record.
void ReleaseOneShot(CPrintJob* job, uint32_t headWord, CApiObjBitmap* source, CApiObjBitmap* mask);
uint32_t HeadWord(const DrawingRecordHead& head);

// A page-buffer entry: the operation record followed by copies of the arrays.
struct EntryArray {
  const void* data;
  size_t size;
  void* copy = nullptr;  // where it went in the entry; null for an empty array
};
// Copies op and the arrays into a new entry of the job's page buffer; the caller points the
// entry's record at the copies. Null when memory runs out.
void* AddEntry(CPageBuffer* buffer, uint32_t kind, const void* op, size_t opSize, EntryArray* arrays, size_t count,
               int32_t top, int32_t bottom);

// Whether [offset, offset + count x size) lies inside a record of length bytes.
bool Fits(uint32_t length, uint64_t offset, uint64_t count, uint64_t size);

}  // namespace drawing
