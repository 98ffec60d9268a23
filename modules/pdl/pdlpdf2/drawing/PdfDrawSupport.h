// What the drawing operations of CPdlPdf share: the GDI raster-operation and mix codes they
// recognise, brush styles and colours, and the colour entries of pattern DIBs. Private to the
// PDF module's drawing files.
#pragma once

#include <windows.h>

#include <cstdint>

class CApiObjBrush;
class CApiObjPath;
class CApiObjPen;
class CApiPdfPageWriter;
class CPdfPrinter;
struct FontInfo;
struct PdfPoint;
struct TextOutOp;

namespace pdfdraw {

// Ternary raster operations of the blits.
constexpr uint32_t kRopBlackness = 0x42;
constexpr uint32_t kRopWhiteness = 0xFF0062;
constexpr uint32_t kRopSrcCopy = 0xCC0020;
constexpr uint32_t kRopNotSrcCopy = 0x330008;
constexpr uint32_t kRopDstInvert = 0x550009;
constexpr uint32_t kRopSrcAnd = 0x8800C6;
constexpr uint32_t kRopSrcPaint = 0xEE0086;
constexpr uint32_t kRopSrcInvert = 0x660046;
constexpr uint32_t kRopMergeCopy = 0xC000CA;
constexpr uint32_t kRopMergePaint = 0xBB0226;
constexpr uint32_t kRopPatCopy = 0xF00021;
constexpr uint32_t kRopPatPaint = 0xFB0A09;
constexpr uint32_t kRopPatInvert = 0x5A0049;
constexpr uint32_t kRopPatAnd = 0xA000C9;         // destination AND pattern
constexpr uint32_t kRopColorSelect = 0xB8074A;    // pattern where the source is 0, else destination
constexpr uint32_t kRopSourceOverPattern = 0xE20746;

// Mix values (ROP2 codes) of the path records.
constexpr uint32_t kMixXor = 7;
constexpr uint32_t kMixAnd = 9;
constexpr uint32_t kMixNop = 11;

// FillPathOp::fillMode bit: fill with the brush's pattern image as a mask.
constexpr uint32_t kFillWithPatternImage = 0x10000;

// How a raster operation's operand (the part that does not read the page) meets the page:
// it replaces it, or is combined with it by AND (Multiply), OR (Lighten) or XOR (Difference);
// kSelect: the page selects between the result on white paper (operand, in Multiply) and the
// result on black paper (onBlack, within the first, in Screen over it); kOnWhite: the operation
// reads the page otherwise, and the operand is its result on white paper, painted over the page.
enum class RopBlend { kNone, kMultiply, kLighten, kDifference, kSelect, kOnWhite };
struct RopPlan {
  uint8_t operand;  // ternary raster operation index of the operand (reads no page)
  RopBlend blend;
  uint8_t onBlack = 0;  // kSelect: the result on black paper
};
// The plan of a ternary raster operation index (bits 16-23 of a ROP code).
RopPlan PlanRop(uint8_t rop);

// LOGBRUSH style of the brush; BS_NULL for a brush without one.
uint32_t BrushStyle(CApiObjBrush* brush);

// A colour as a bitmap's colour-table entry (blue, green, red) and back.
RGBQUAD EntryOfColor(COLORREF color);
COLORREF ColorOfEntry(const RGBQUAD& entry);
// A colour as an entry of a brush's pattern colour table, which the job keeps in the device
// palette's order (red, green, blue: COLORREF bytes, as the pattern's own colour table and a
// hatch's), and back.
RGBQUAD PatternEntryOfColor(COLORREF color);
COLORREF ColorOfPatternEntry(const RGBQUAD& entry);

// The first `needed` colour entries of the brush's pattern DIB; null when the DIB counts fewer.
RGBQUAD* PatternEntries(CApiObjBrush* brush, uint32_t needed);
// The brush's 8 x 8, 1-bit pattern DIB, made empty when the brush has none; null on failure.
BITMAPINFO* FetchPatternDib(CApiObjBrush* brush);

// The stroke colour of a pen: its brush's colour when that brush is solid (no change for
// another brush), else the colour of its logical brush.
void SetStrokeColorOfPen(CApiPdfPageWriter* printer, CApiObjPen* pen);

// Whether the path has subpath blocks: a painting or clipping operator needs a path.
bool HasPoints(CApiObjPath* path);

// The glyphs of a text run: those that have both a code and a position.
uint32_t RunLength(const TextOutOp* op);
// Glyph position i of the run, copied out of the record: positions follow the run's text in
// the record and need not be aligned.
PdfPoint GlyphPosition(const TextOutOp* op, uint32_t i);
// The colour of the run's foreground brush; black without one.
COLORREF ForegroundColor(const TextOutOp* op);
// The line width of simulated bold: a quarter of the font's height (its point size field),
// truncated.
uint16_t BoldLineWidth(const FontInfo* font);

}  // namespace pdfdraw
