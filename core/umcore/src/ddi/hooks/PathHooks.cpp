// The path hooks: DrvFillPath (record 25), DrvStrokePath (26) and DrvStrokeAndFillPath (27).
// The path travels as the batches that PATHOBJ_bEnum gives, gathered in the PDEV's scratch
// buffer and appended after the record's fixed part in one piece.
#include <windows.h>

#include <cmath>
#include <cstring>

#include "ddi/DrawingRecordLayout.h"
#include "ddi/HookSupport.h"
#include "ddi/Printer.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/SetupDataLayout.h"

namespace {

uint32_t BatchFlags(FLONG pd, bool last) {
  uint32_t flags = 0;
  if (pd & PD_BEGINSUBPATH) flags |= kPathBatchBeginSubpath;
  if (pd & PD_ENDSUBPATH) flags |= kPathBatchEndSubpath;
  if (pd & PD_RESETSTYLE) flags |= kPathBatchResetStyle;
  if (pd & PD_CLOSEFIGURE) flags |= kPathBatchCloseFigure;
  if (pd & PD_BEZIERS) flags |= kPathBatchBeziers;
  if (last) flags |= kPathBatchLast;
  return flags;
}

uint64_t BatchBytes(const PATHDATA& pd) { return sizeof(PathBatchHead) + uint64_t{pd.count} * sizeof(POINTFIX); }

// The path's batches in record form, in the scratch buffer. The buffer is sized from a first
// enumeration, not from the curve count: a path of many one-Bezier subpaths needs 40 bytes a
// curve. Null when the path is too large for a record or the buffer cannot be had.
const BYTE* GatherBatches(CPrinter* pdev, PATHOBJ* ppo, uint32_t* length, const char* operation) {
  uint64_t total = 0;
  PATHDATA pd{};
  PATHOBJ_vEnumStart(ppo);
  for (bool more = true; more;) {
    more = PATHOBJ_bEnum(ppo, &pd) != FALSE;
    total += BatchBytes(pd);
    if (total > hooks::kRecordLengthLimit) {
      debugmsg::Failure(operation, "the path is too large for a drawing record");
      return nullptr;
    }
  }
  BYTE* buffer = pdev->GetScratchBuffer(static_cast<uint32_t>(total));
  if (!buffer) {
    debugmsg::Failure(operation, "no scratch buffer for the path");
    return nullptr;
  }
  uint64_t used = 0;
  PATHOBJ_vEnumStart(ppo);
  for (bool more = true; more;) {
    more = PATHOBJ_bEnum(ppo, &pd) != FALSE;
    const uint64_t bytes = BatchBytes(pd);
    // The path is the engine's; a second walk that grew would not fit what was sized.
    if (used + bytes > total || (pd.count && !pd.pptfx)) {
      debugmsg::Failure(operation, "the path changed between its two walks");
      return nullptr;
    }
    const PathBatchHead head{BatchFlags(pd.flags, !more), pd.count};
    std::memcpy(buffer + used, &head, sizeof(head));
    if (pd.count) std::memcpy(buffer + used + sizeof(head), pd.pptfx, pd.count * sizeof(POINTFIX));
    used += bytes;
  }
  *length = static_cast<uint32_t>(used);
  return buffer;
}

uint32_t FillModeWord(FLONG flOptions) {
  uint32_t word = kFillModeBase;
  if (flOptions & FP_ALTERNATEMODE) word += kFillModeAlternate;
  if (flOptions & FP_WINDINGMODE) word += kFillModeWinding;
  return word;
}

uint32_t PenStyleWord(const LINEATTRS& la) {
  uint32_t word = 0;
  if (la.fl & LA_GEOMETRIC) word |= kPenGeometric;
  if (la.fl & LA_ALTERNATE) word |= kPenAlternate;
  if (la.fl & LA_STARTGAP) word |= kPenStartGap;
  if (la.iJoin & 1) word |= kPenJoinBevel;
  if (la.iJoin & 2) word |= kPenJoinMiter;
  if (la.iEndCap & 1) word |= kPenEndcapSquare;
  if (la.iEndCap & 2) word |= kPenEndcapFlat;
  return word;
}

float PenWidth(const LINEATTRS& la) {
  return (la.fl & LA_GEOMETRIC) ? la.elWidth.e : static_cast<float>(la.elWidth.l);
}

// The transform of a geometric pen: its kind, with the matrix for the scaling kinds.
bool ScalingTransform(const LINEATTRS& la, XFORMOBJ* pxo, XFORML* matrix) {
  if (!(la.fl & LA_GEOMETRIC) || !pxo) return false;
  const ULONG kind = XFORMOBJ_iGetXform(pxo, matrix);
  return kind == GX_SCALE || kind == GX_GENERAL;
}

uint32_t StyleBytes(const LINEATTRS& la) { return la.pstyle ? la.cstyle * uint32_t{sizeof(FLOAT_LONG)} : 0; }

// Appends the fixed part, the batches and the style array of a path record.
bool AppendPathRecord(CPrinter* pdev, const void* fixed, uint32_t fixedSize, const BYTE* batches,
                      uint32_t batchBytes, const LINEATTRS* la, const char* operation) {
  if (!hooks::AppendFixed(pdev, fixed, fixedSize, operation)) return false;
  if (!hooks::AppendPart(pdev, batches, batchBytes, operation)) return false;
  if (la && la->pstyle && !hooks::AppendPart(pdev, la->pstyle, StyleBytes(*la), operation)) return false;
  return true;
}

}  // namespace

BOOL WINAPI DrvFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix,
                        FLONG flOptions) {
  CPrinter* pdev = hooks::PdevOf(pso);
  if (!pdev || !ppo) return FALSE;
  if (pdev->IsPostScriptIgnore()) return TRUE;
  if (hooks::RefusesComplexClip(pdev, pco)) return FALSE;

  const int32_t target = pdev->LookupCachedObject(pso, nullptr, SurfaceRole::Target, 0, nullptr);
  const bool brushNeeded = hooks::MixNeedsBrush(mix);
  const uint32_t brush = hooks::BrushValueIfNeeded(pdev, pbo, brushNeeded);
  if (brushNeeded && brush == kBrushNone) return FALSE;
  const int32_t clip = hooks::ClipId(pdev, pco);
  uint32_t batchBytes = 0;
  const BYTE* batches = GatherBatches(pdev, ppo, &batchBytes, "DrvFillPath");
  if (!batches) return FALSE;

  FillPathRecord record{};
  record.head = hooks::MakeHead(RecordType::FillPath, sizeof(record) + batchBytes);
  record.bounds = hooks::ClipBoundsOr(pco, RECTL{});
  record.targetId = target;
  record.clipId = clip;
  record.brush = brush;
  record.brushOrigin = hooks::PointOrZero(pptlBrushOrg);
  record.curveCount = ppo->cCurves;
  record.fillMode = FillModeWord(flOptions);
  record.mix = mix;
  return AppendPathRecord(pdev, &record, sizeof(record), batches, batchBytes, nullptr, "DrvFillPath") ? TRUE
                                                                                                       : FALSE;
}

BOOL WINAPI DrvStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo,
                          POINTL* pptlBrushOrg, LINEATTRS* plineattrs, MIX mix) {
  CPrinter* pdev = hooks::PdevOf(pso);
  if (!pdev || !ppo || !plineattrs) return FALSE;
  if (pdev->IsPostScriptIgnore()) return TRUE;
  if (hooks::RefusesComplexClip(pdev, pco)) return FALSE;

  const int32_t target = pdev->LookupCachedObject(pso, nullptr, SurfaceRole::Target, 0, nullptr);
  const bool brushNeeded = hooks::MixNeedsBrush(mix);
  const uint32_t brush = hooks::BrushValueIfNeeded(pdev, pbo, brushNeeded);
  if (brushNeeded && brush == kBrushNone) return FALSE;
  const int32_t clip = hooks::ClipId(pdev, pco);

  const LINEATTRS& la = *plineattrs;
  float scale = 1.0f;
  XFORML matrix{};
  if (ScalingTransform(la, pxo, &matrix)) {
    // A record carries one width scale: a pen that the transform stretches unevenly or
    // shears is left to GDI.
    if (std::fabs(matrix.eM11) != std::fabs(matrix.eM22) || matrix.eM12 != 0 || matrix.eM21 != 0) return FALSE;
    scale = std::fabs(matrix.eM11);
  }
  uint32_t batchBytes = 0;
  const BYTE* batches = GatherBatches(pdev, ppo, &batchBytes, "DrvStrokePath");
  if (!batches) return FALSE;
  const uint32_t styleBytes = StyleBytes(la);

  StrokePathRecord record{};
  record.head = hooks::MakeHead(RecordType::StrokePath, sizeof(record) + batchBytes + styleBytes);
  record.bounds = hooks::ClipBoundsOr(pco, RECTL{});
  record.targetId = target;
  record.clipId = clip;
  record.brush = brush;
  record.brushOrigin = hooks::PointOrZero(pptlBrushOrg);
  record.curveCount = ppo->cCurves;
  record.penStyle = PenStyleWord(la);
  record.width = PenWidth(la);
  record.widthScale = scale;
  record.miterLimit = la.eMiterLimit;
  record.fillMode = kStrokeFillMode;
  record.mix = mix;
  record.styleOffset = la.pstyle ? sizeof(record) + batchBytes : 0;
  return AppendPathRecord(pdev, &record, sizeof(record), batches, batchBytes, &la, "DrvStrokePath") ? TRUE
                                                                                                     : FALSE;
}

BOOL WINAPI DrvStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pboStroke,
                                 LINEATTRS* plineattrs, BRUSHOBJ* pboFill, POINTL* pptlBrushOrg, MIX mixFill,
                                 FLONG flOptions) {
  CPrinter* pdev = hooks::PdevOf(pso);
  if (!pdev || !ppo || !plineattrs) return FALSE;
  if (pdev->IsGdiMode()) return FALSE;
  if (!hooks::ClipPathAllowed(pdev) && pco && pco->iDComplexity == DC_COMPLEX) return FALSE;
  if (hooks::IsPrintPreview(pdev)) return FALSE;
  if (pdev->IsPostScriptIgnore()) return TRUE;

  const int32_t target = pdev->LookupCachedObject(pso, nullptr, SurfaceRole::Target, 0, nullptr);
  const bool brushNeeded = hooks::MixNeedsBrush(mixFill);
  const uint32_t strokeBrush = hooks::BrushValueIfNeeded(pdev, pboStroke, brushNeeded);
  if (brushNeeded && strokeBrush == kBrushNone) return FALSE;
  const uint32_t fillBrush = hooks::BrushValueIfNeeded(pdev, pboFill, brushNeeded);
  if (brushNeeded && fillBrush == kBrushNone) return FALSE;
  const int32_t clip = hooks::ClipId(pdev, pco);

  const LINEATTRS& la = *plineattrs;
  float scale = 1.0f;
  XFORML matrix{};
  if (ScalingTransform(la, pxo, &matrix)) scale = matrix.eM11;
  uint32_t batchBytes = 0;
  const BYTE* batches = GatherBatches(pdev, ppo, &batchBytes, "DrvStrokeAndFillPath");
  if (!batches) return FALSE;

  // The PCL languages take a complex rectangle clip only on separate fill and stroke calls.
  // The refusal comes before the record is written: written and then refused, GDI would
  // send the fill and the stroke again and the path would be drawn twice.
  const uint8_t pdl = pdev->GetPdlLanguageId();
  if ((pdl == PdlLanguage::Pcl || pdl == PdlLanguage::Pcl5e || pdl == PdlLanguage::Zorbitalk) && pco && pco->iMode == TC_RECTANGLES && pco->iDComplexity == DC_COMPLEX)
    return FALSE;

  const uint32_t styleBytes = StyleBytes(la);
  StrokeAndFillPathRecord record{};
  record.head = hooks::MakeHead(RecordType::StrokeAndFillPath, sizeof(record) + batchBytes + styleBytes);
  record.bounds = hooks::ClipBoundsOr(pco, RECTL{});
  record.targetId = target;
  record.clipId = clip;
  record.strokeBrush = strokeBrush;
  record.fillBrush = fillBrush;
  record.brushOrigin = hooks::PointOrZero(pptlBrushOrg);
  record.curveCount = ppo->cCurves;
  record.penStyle = PenStyleWord(la);
  record.width = PenWidth(la);
  record.widthScale = scale;
  record.miterLimit = la.eMiterLimit;
  record.fillMode = FillModeWord(flOptions);
  record.mix = mixFill;
  record.styleOffset = la.pstyle ? sizeof(record) + batchBytes : 0;
  return AppendPathRecord(pdev, &record, sizeof(record), batches, batchBytes, &la, "DrvStrokeAndFillPath")
             ? TRUE
             : FALSE;
}
