// The chain operations and their operation records: what the record handlers of the rendering
// library hand to the feature-set chain and through it to the PDL module. The records cross
// into separately loaded modules, so their field order and widths are a layout contract of
// every library of the system: plain structures at the natural alignment of the 64-bit
// platform, checked below field by field.
//
// Ownership: a record and every array it points to belong to the caller and live for the
// call only (a page-buffer entry keeps copies of the arrays right behind the record, in the
// order of the pointers). Object pointers refer to render objects owned by the job's pools or
// by the record handler, never by the receiver; null means "none". A receiver may change a
// record's fields in place before it forwards the same record down the chain.
//
// Coordinates are device pixels of the page surface after the page transform; rectangles
// are exclusive at right and bottom. Mix fields hold one byte of a GDI mix (a ROP2 code
// 1-16); ROP fields hold a 32-bit ternary raster operation code (index in bits 16-23, the
// GDI low word in bits 0-15, e.g. SRCCOPY 0xCC0020).
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

class CApiObjBitmap;
class CApiObjBrush;
class CApiObjFont;
class CApiObjPath;
class CApiObjPen;
class CApiObjRegion;
struct _COLORADJUSTMENT;

// The 16 chain operations in the order of the chain's operation slots.
enum ChainOperation : uint32_t {
  kChainStartDoc = 0,           // no argument
  kChainStartPage = 1,          // u64 start-page value
  kChainEndPage = 2,            // 8-bit blank-page flag
  kChainEndDoc = 3,             // no argument
  kChainTextOut = 4,            // TextOutOp
  kChainStretchBlt = 5,         // StretchBltOp
  kChainBitBlt = 6,             // BitBltOp
  kChainPaint = 7,              // PaintOp
  kChainPolyline = 8,           // PolylineOp
  kChainFillRects = 9,          // FillRectsOp
  kChainFillPath = 10,          // FillPathOp
  kChainStrokePath = 11,        // StrokePathOp
  kChainStrokeAndFillPath = 12, // StrokeAndFillPathOp
  kChainPassThrough = 13,       // PassThroughOp
  kChainDownloadFont = 14,      // DownloadFontOp
  kChainFillRegion = 15,        // FillRegionOp
  kChainOperationCount = 16,
};

// The chain's three phases, called in this order for every operation.
inline constexpr int kChainPhaseCount = 3;

// A chain member's priorities: [operation][phase]; 0 = the member is not called, a larger
// value is called earlier, equal values keep load order.
using PriorityTable = int[kChainOperationCount][kChainPhaseCount];

// StartPage's argument: 0 when the document is not reordered; otherwise the page-order entry
// of the page being started (page number in the lower half, its flags in the upper half)
// with the replay bit set in the flags.
inline constexpr uint32_t kStartPageReplayedFlag = 0x80;
inline constexpr uint64_t StartPageValue(uint32_t page, uint32_t flags) {
  return uint64_t{page} | (uint64_t{flags | kStartPageReplayedFlag} << 32);
}

// Fill-mode words of the path and region records. Bit 0x1 selects the winding (non-zero)
// rule; without it the fill is alternate (even-odd). 0x200 marks path coordinates given in
// 28.4 fixed point.
inline constexpr uint32_t kFillModeWinding = 0x1;
inline constexpr uint32_t kFillModeAlternate = 0x2;
inline constexpr uint32_t kFillModeFixedPoint = 0x200;
inline constexpr uint32_t kFillModeTransparentHatch = 0x400;  // hatch lines only, background untouched
// The brush is the watermark's 8 x 8 pattern of its colour and white (a screened fill).
inline constexpr uint32_t kFillModeWatermarkPattern = 0x10000;
// The path-flags word every stroke-path record carries: 28.4 fixed point, alternate.
inline constexpr uint32_t kStrokePathFlags = kFillModeFixedPoint | kFillModeAlternate;
inline constexpr bool IsWindingFill(uint32_t fillMode) { return (fillMode & kFillModeWinding) != 0; }

// TextOutOp's text mode for a run built from a text record.
inline constexpr uint32_t kTextModeRecordRun = 24;
// TextOutOp's foreground mix of a run the job's plug-in text service draws (watermark text):
// the modules print it transparently.
inline constexpr uint32_t kPlugInTextMix = 0x00A803A9;

// PassThroughOp kind bits the job reads.
enum PassThroughKind : uint32_t {
  kPassThroughData = 0x1,           // PASSTHROUGH data (application PostScript with its count)
  kPassThroughPostScript = 0x2,     // POSTSCRIPT_PASSTHROUGH data: the application drives the page
  kPassThroughPostScriptData = 0x4, // POSTSCRIPT_DATA data
  kPassThroughEps = 0x8,            // EPS printing; its on/off state is kPassThroughEpsOn
  kPassThroughEpsOn = 0x10,
  kPassThroughFirstChunk = 0x20,    // data begin with the escape's 16-bit count
  kPassThroughLastChunk = 0x40,
  kPassThroughDownloadHeader = 0x80,  // send the base procset
  kPassThroughClipToPath = 0x100,   // first 16-bit value: 0 save, 1 restore, 2 clip to the path
  kPassThroughBeginPath = 0x200,    // the application's drawing builds a clip path
  kPassThroughEndPath = 0x400,
  kPassThroughClearPatterns = 0x800,
  kPassThroughSpecial2 = 0x1000,    // SPCLPASSTHROUGH2 data
  kPassThroughEnciphered = 0x2000,  // a frame of the job's enciphered part (capture)
  kPassThroughInjection = 0x4000,   // POSTSCRIPT_INJECTION data at injectionPoint
};

struct TextOutOp {
  CApiObjBitmap* target;
  CApiObjFont* font;                // never null when dispatched
  CApiObjRegion* clip;
  CApiObjBrush* foregroundBrush;
  CApiObjBrush* opaqueBrush;        // used only with opaqueRect
  RECTL bounds;                     // background rectangle intersected with the clip bounds
  const WCHAR* text;                // UTF-16, not terminated
  uint32_t textLength;
  // One origin per glyph, glyphCount of them, as aligned POINTLs the job owns (copied out of
  // the drawing record, turned and moved to the device): valid while the operation is
  // dispatched, or for the page when a page buffer keeps the operation. Read in place.
  POINTL* positions;
  uint32_t glyphCount;
  void* reservedPointer;            // null
  uint32_t reservedValue;           // 0
  RECTL* opaqueRect;                // filled with opaqueBrush before the glyphs, or null; owned
                                    // and aligned as positions
  uint32_t textMode;
  uint32_t foregroundMix;
  uint32_t backgroundMix;
};

struct FillRectsOp {
  CApiObjBitmap* target;
  CApiObjBrush* brush;
  CApiObjRegion* clip;
  RECTL bounds;
  RECTL* rects;
  uint32_t count;
};

// Source comes before target here, the reverse of BitBltOp.
struct StretchBltOp {
  CApiObjBitmap* source;
  CApiObjBitmap* target;
  CApiObjBitmap* mask;
  CApiObjBrush* brush;              // pattern brush of a ROP that uses one
  CApiObjRegion* clip;
  int32_t sourceX, sourceY, sourceWidth, sourceHeight;
  int32_t targetX, targetY, targetWidth, targetHeight;
  int32_t maskX, maskY;             // 0, 0 without a mask point
  int32_t halftoneX, halftoneY;
  uint32_t stretchMode;             // BLACKONWHITE 1, WHITEONBLACK 2, COLORONCOLOR 3, HALFTONE 4
  uint32_t foregroundRop;
  uint32_t backgroundRop;
  struct _COLORADJUSTMENT* colorAdjustment;
};

struct BitBltOp {
  CApiObjBitmap* target;
  CApiObjBitmap* source;
  CApiObjBitmap* mask;
  CApiObjBrush* brush;              // its origin is already set on the brush object
  CApiObjRegion* clip;
  int32_t targetX, targetY, targetWidth, targetHeight;
  int32_t sourceX, sourceY;
  int32_t maskX, maskY;
  uint32_t foregroundRop;
  uint32_t backgroundRop;
};

struct PaintOp {
  CApiObjBitmap* target;
  CApiObjRegion* clip;              // the region to paint
  CApiObjBrush* brush;
  RECTL bounds;
  uint32_t foregroundMix;
  uint32_t backgroundMix;
};

struct PolylineOp {
  CApiObjBitmap* target;
  CApiObjRegion* clip;
  CApiObjBrush* brush;
  RECTL bounds;
  uint32_t pointCount;
  POINTL* points;
  uint32_t mix;                     // both bytes of the drawing call's mix
};

struct FillPathOp {
  CApiObjBitmap* target;
  CApiObjBrush* brush;
  CApiObjRegion* clip;
  CApiObjPath* path;
  RECTL bounds;
  uint32_t foregroundMix;
  uint32_t backgroundMix;
  uint32_t fillMode;                // kFillMode* bits
};

struct StrokePathOp {
  CApiObjBitmap* target;
  CApiObjRegion* clip;
  CApiObjPath* path;
  CApiObjPen* pen;
  RECTL bounds;
  float miterLimit;
  uint32_t foregroundMix;
  uint32_t backgroundMix;
  uint32_t pathFlags;               // kStrokePathFlags
};

struct StrokeAndFillPathOp {
  CApiObjBitmap* target;
  CApiObjBrush* fillBrush;
  CApiObjRegion* clip;
  CApiObjPath* path;
  CApiObjPen* pen;
  RECTL bounds;
  float miterLimit;
  uint32_t foregroundMix;
  uint32_t backgroundMix;
  uint32_t fillMode;                // kFillMode* bits
};

struct FillRegionOp {
  CApiObjBitmap* target;
  CApiObjBrush* brush;
  CApiObjRegion* clip;
  CApiObjRegion* region;
  RECTL bounds;
  uint32_t foregroundMix;
  uint32_t backgroundMix;
  uint32_t fillMode;                // kFillMode* bits
};

// The payload of an escape record from its first byte after the record head, passed without
// copying: chunkLength bytes of data follow the fixed part.
struct PassThroughOp {
  uint32_t kind;                    // PassThroughKind bits
  uint32_t injectionPoint;          // POSTSCRIPT_INJECTION point, else 0
  uint16_t firstWord;               // download-header escape's first word, else 0
  uint16_t reserved;
  uint32_t totalLength;             // bytes of the escape's whole data
  uint32_t chunkLength;             // bytes of data in this record
  uint32_t chunkOffset;             // offset of this chunk in the escape's data
  const BYTE* Data() const { return reinterpret_cast<const BYTE*>(this + 1); }
};

struct DownloadFontOp {
  CApiObjFont* font;
  uint32_t size;                    // 0 when the record carries no font data
  const BYTE* data;                 // null when size is 0
};

static_assert(sizeof(RECTL) == 16 && sizeof(POINTL) == 8 && sizeof(void*) == 8);

static_assert(offsetof(TextOutOp, target) == 0 && offsetof(TextOutOp, font) == 8);
static_assert(offsetof(TextOutOp, clip) == 16 && offsetof(TextOutOp, foregroundBrush) == 24);
static_assert(offsetof(TextOutOp, opaqueBrush) == 32 && offsetof(TextOutOp, bounds) == 40);
static_assert(offsetof(TextOutOp, text) == 56 && offsetof(TextOutOp, textLength) == 64);
static_assert(offsetof(TextOutOp, positions) == 72 && offsetof(TextOutOp, glyphCount) == 80);
static_assert(offsetof(TextOutOp, reservedPointer) == 88 && offsetof(TextOutOp, reservedValue) == 96);
static_assert(offsetof(TextOutOp, opaqueRect) == 104 && offsetof(TextOutOp, textMode) == 112);
static_assert(offsetof(TextOutOp, foregroundMix) == 116 && offsetof(TextOutOp, backgroundMix) == 120);
static_assert(sizeof(TextOutOp) == 128);

static_assert(offsetof(FillRectsOp, target) == 0 && offsetof(FillRectsOp, brush) == 8);
static_assert(offsetof(FillRectsOp, clip) == 16 && offsetof(FillRectsOp, bounds) == 24);
static_assert(offsetof(FillRectsOp, rects) == 40 && offsetof(FillRectsOp, count) == 48);
static_assert(sizeof(FillRectsOp) == 56);

static_assert(offsetof(StretchBltOp, source) == 0 && offsetof(StretchBltOp, target) == 8);
static_assert(offsetof(StretchBltOp, mask) == 16 && offsetof(StretchBltOp, brush) == 24);
static_assert(offsetof(StretchBltOp, clip) == 32 && offsetof(StretchBltOp, sourceX) == 40);
static_assert(offsetof(StretchBltOp, sourceY) == 44 && offsetof(StretchBltOp, sourceWidth) == 48);
static_assert(offsetof(StretchBltOp, sourceHeight) == 52 && offsetof(StretchBltOp, targetX) == 56);
static_assert(offsetof(StretchBltOp, targetY) == 60 && offsetof(StretchBltOp, targetWidth) == 64);
static_assert(offsetof(StretchBltOp, targetHeight) == 68 && offsetof(StretchBltOp, maskX) == 72);
static_assert(offsetof(StretchBltOp, maskY) == 76 && offsetof(StretchBltOp, halftoneX) == 80);
static_assert(offsetof(StretchBltOp, halftoneY) == 84 && offsetof(StretchBltOp, stretchMode) == 88);
static_assert(offsetof(StretchBltOp, foregroundRop) == 92 && offsetof(StretchBltOp, backgroundRop) == 96);
static_assert(offsetof(StretchBltOp, colorAdjustment) == 104);
static_assert(sizeof(StretchBltOp) == 112);

static_assert(offsetof(BitBltOp, target) == 0 && offsetof(BitBltOp, source) == 8);
static_assert(offsetof(BitBltOp, mask) == 16 && offsetof(BitBltOp, brush) == 24);
static_assert(offsetof(BitBltOp, clip) == 32 && offsetof(BitBltOp, targetX) == 40);
static_assert(offsetof(BitBltOp, targetY) == 44 && offsetof(BitBltOp, targetWidth) == 48);
static_assert(offsetof(BitBltOp, targetHeight) == 52 && offsetof(BitBltOp, sourceX) == 56);
static_assert(offsetof(BitBltOp, sourceY) == 60 && offsetof(BitBltOp, maskX) == 64);
static_assert(offsetof(BitBltOp, maskY) == 68 && offsetof(BitBltOp, foregroundRop) == 72);
static_assert(offsetof(BitBltOp, backgroundRop) == 76);
static_assert(sizeof(BitBltOp) == 80);

static_assert(offsetof(PaintOp, target) == 0 && offsetof(PaintOp, clip) == 8);
static_assert(offsetof(PaintOp, brush) == 16 && offsetof(PaintOp, bounds) == 24);
static_assert(offsetof(PaintOp, foregroundMix) == 40 && offsetof(PaintOp, backgroundMix) == 44);
static_assert(sizeof(PaintOp) == 48);

static_assert(offsetof(PolylineOp, target) == 0 && offsetof(PolylineOp, clip) == 8);
static_assert(offsetof(PolylineOp, brush) == 16 && offsetof(PolylineOp, bounds) == 24);
static_assert(offsetof(PolylineOp, pointCount) == 40 && offsetof(PolylineOp, points) == 48);
static_assert(offsetof(PolylineOp, mix) == 56);
static_assert(sizeof(PolylineOp) == 64);

static_assert(offsetof(FillPathOp, target) == 0 && offsetof(FillPathOp, brush) == 8);
static_assert(offsetof(FillPathOp, clip) == 16 && offsetof(FillPathOp, path) == 24);
static_assert(offsetof(FillPathOp, bounds) == 32 && offsetof(FillPathOp, foregroundMix) == 48);
static_assert(offsetof(FillPathOp, backgroundMix) == 52 && offsetof(FillPathOp, fillMode) == 56);
static_assert(sizeof(FillPathOp) == 64);

static_assert(offsetof(StrokePathOp, target) == 0 && offsetof(StrokePathOp, clip) == 8);
static_assert(offsetof(StrokePathOp, path) == 16 && offsetof(StrokePathOp, pen) == 24);
static_assert(offsetof(StrokePathOp, bounds) == 32 && offsetof(StrokePathOp, miterLimit) == 48);
static_assert(offsetof(StrokePathOp, foregroundMix) == 52 && offsetof(StrokePathOp, backgroundMix) == 56);
static_assert(offsetof(StrokePathOp, pathFlags) == 60);
static_assert(sizeof(StrokePathOp) == 64);

static_assert(offsetof(StrokeAndFillPathOp, target) == 0 && offsetof(StrokeAndFillPathOp, fillBrush) == 8);
static_assert(offsetof(StrokeAndFillPathOp, clip) == 16 && offsetof(StrokeAndFillPathOp, path) == 24);
static_assert(offsetof(StrokeAndFillPathOp, pen) == 32 && offsetof(StrokeAndFillPathOp, bounds) == 40);
static_assert(offsetof(StrokeAndFillPathOp, miterLimit) == 56);
static_assert(offsetof(StrokeAndFillPathOp, foregroundMix) == 60);
static_assert(offsetof(StrokeAndFillPathOp, backgroundMix) == 64);
static_assert(offsetof(StrokeAndFillPathOp, fillMode) == 68);
static_assert(sizeof(StrokeAndFillPathOp) == 72);

static_assert(offsetof(FillRegionOp, target) == 0 && offsetof(FillRegionOp, brush) == 8);
static_assert(offsetof(FillRegionOp, clip) == 16 && offsetof(FillRegionOp, region) == 24);
static_assert(offsetof(FillRegionOp, bounds) == 32 && offsetof(FillRegionOp, foregroundMix) == 48);
static_assert(offsetof(FillRegionOp, backgroundMix) == 52 && offsetof(FillRegionOp, fillMode) == 56);
static_assert(sizeof(FillRegionOp) == 64);

static_assert(offsetof(PassThroughOp, kind) == 0 && offsetof(PassThroughOp, injectionPoint) == 4);
static_assert(offsetof(PassThroughOp, firstWord) == 8 && offsetof(PassThroughOp, reserved) == 10);
static_assert(offsetof(PassThroughOp, totalLength) == 12 && offsetof(PassThroughOp, chunkLength) == 16);
static_assert(offsetof(PassThroughOp, chunkOffset) == 20);
static_assert(sizeof(PassThroughOp) == 24);

static_assert(offsetof(DownloadFontOp, font) == 0 && offsetof(DownloadFontOp, size) == 8);
static_assert(offsetof(DownloadFontOp, data) == 16);
static_assert(sizeof(DownloadFontOp) == 24);
