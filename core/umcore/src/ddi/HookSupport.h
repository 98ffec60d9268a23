// What the drawing hooks share: the brush-needed tests of ROP4 and MIX codes, the clip id
// and bounds of the blit records, appending a record in its pieces, and the settings that
// the hooks' refusals read. Private to the drawing hooks.
#pragma once

#include <cstdint>

#include "ddi/DrawingRecordLayout.h"
#include "ddi/Printer.h"
#include "ddi/RecordHead.h"
#include "win/winddi.h"

namespace hooks {

// The largest record the hooks build; a path or string beyond it is refused, never cut.
constexpr uint64_t kRecordLengthLimit = kLargestRecord;

inline CPrinter* PdevOf(SURFOBJ* pso) {
  return pso ? reinterpret_cast<CPrinter*>(pso->dhpdev) : nullptr;
}

// A ROP3 uses the pattern when its low nibble differs from its high nibble.
inline bool Rop3UsesPattern(uint32_t rop3) { return (rop3 & 0x0F) != ((rop3 >> 4) & 0x0F); }

inline bool RopNeedsBrush(ROP4 rop4) {
  return Rop3UsesPattern(rop4 & 0xFF) || Rop3UsesPattern((rop4 >> 8) & 0xFF);
}

// A mix (R2_*) needs the brush unless it ignores the pen: below 2, R2_NOT, R2_NOP, R2_WHITE.
inline bool MixCodeNeedsBrush(uint32_t code) { return !(code < 2 || code == 6 || code == 11 || code == 16); }

inline bool MixNeedsBrush(MIX mix) {
  return MixCodeNeedsBrush(mix & 0xFF) || MixCodeNeedsBrush((mix >> 8) & 0xFF);
}

inline bool ForegroundMixNeedsBrush(MIX mix) { return MixCodeNeedsBrush(mix & 0xFF); }

// Brush value when a test above says the brush is needed, else kBrushNone.
inline uint32_t BrushValueIfNeeded(CPrinter* pdev, BRUSHOBJ* pbo, bool needed) {
  return needed ? GetBrushId(pdev, pbo) : kBrushNone;
}

inline DrawingRecordHead MakeHead(RecordType type, uint32_t length, uint8_t flags = 0) {
  return DrawingRecordHead{rechead::kMagic, length, static_cast<uint8_t>(type), flags, 0};
}

inline POINTL PointOrZero(const POINTL* point) { return point ? *point : POINTL{0, 0}; }

// Clip id of the blit records: 0 for no clip or DC_TRIVIAL; kClipBoundsRect for a single
// rectangle, which then stands in the record's bounds; otherwise the clip state record's id.
int32_t BlitClipId(CPrinter* pdev, CLIPOBJ* pco);

// Clip id of the other drawing records: 0 for no clip, else WriteClipRecord (which answers 0
// for DC_TRIVIAL).
inline int32_t ClipId(CPrinter* pdev, CLIPOBJ* pco) { return pco ? pdev->WriteClipRecord(pco) : kClipNone; }

inline RECTL ClipBoundsOr(const CLIPOBJ* pco, const RECTL& otherwise) {
  return pco ? pco->rclBounds : otherwise;
}

// Appends a record's fixed part (4-byte aligned, head kept whole) or one of its variable
// parts. False when fewer bytes than asked went into the stream; the record is then not
// complete and the hook must not report it as drawn.
bool AppendFixed(CPrinter* pdev, const void* bytes, uint32_t length, const char* operation);
bool AppendPart(CPrinter* pdev, const void* bytes, uint32_t length, const char* operation);

// Settings that decide refusals.
inline bool ClipPathAllowed(const CPrinter* pdev) { return (pdev->GetEscapePermissionBits() & 1) != 0; }
// A DC_COMPLEX clip that neither GDI-compatible mode nor the clip-path permission lets the
// device take: the line and path hooks refuse it.
inline bool RefusesComplexClip(const CPrinter* pdev, const CLIPOBJ* pco) {
  return pco && pco->iDComplexity == DC_COMPLEX && !pdev->IsGdiMode() && !ClipPathAllowed(pdev);
}
bool IsModelColour(const CPrinter* pdev);
uint32_t ColourMode(CPrinter* pdev);
bool IsPrintPreview(CPrinter* pdev);
bool IsTextInBlack(CPrinter* pdev);
uint32_t ModelCode(const CPrinter* pdev);       // bits 7-14 of the model's code word
bool ModelPrintsPdfCffFonts(const CPrinter* pdev);

}  // namespace hooks
