// The blit hooks: DrvBitBlt and DrvCopyBits (record 22), DrvStretchBlt (21) and
// DrvStretchBltROP (29). Each resolves its surfaces, brush and clip into ids (writing their
// state records when they are new on the page) and appends one drawing record.
#include <windows.h>

#include "ddi/DrawingRecordLayout.h"
#include "ddi/HookSupport.h"
#include "ddi/Printer.h"
#include "printerdata/SetupDataLayout.h"

namespace {

// A source that is not a plain bitmap (a device surface, a device bitmap) cannot be read
// into the record stream: the target rectangle is painted white instead.
bool IsDeviceSource(const SURFOBJ* psoSrc) { return psoSrc && psoSrc->iType != STYPE_BITMAP; }

BOOL EraseTarget(SURFOBJ* psoTrg, RECTL* prclTrg) {
  RECTL none{};
  return EngEraseSurface(psoTrg, prclTrg ? prclTrg : &none, 0xFFFFFF);
}

// JPEG sources pass to the device only where the page description language decodes them.
bool JpegPassThroughAllowed(CPrinter* pdev) {
  if (pdev->IsGdiMode()) return false;
  const uint8_t pdl = pdev->GetPdlLanguageId();
  if (pdl == PdlLanguage::Zpdl) return true;
  return pdl == PdlLanguage::PclXl && hooks::IsModelColour(pdev) && hooks::ColourMode(pdev) != 2;
}

struct BlitSurfaces {
  int32_t target = kSurfaceNone;
  int32_t source = kSurfaceNone;
  int32_t mask = kSurfaceNone;
  uint8_t flags = 0;
};

// Target, source and mask ids in that order. A source or mask whose records were written for
// this record alone (not kept in the page cache), or that is absent, sets its head flag.
BlitSurfaces LookupSurfaces(CPrinter* pdev, SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, XLATEOBJ* pxlo,
                            bool withMaskFlag) {
  BlitSurfaces ids;
  ids.target = pdev->LookupCachedObject(psoTrg, pxlo, SurfaceRole::Target, 0, nullptr);
  BOOL sourceKept = FALSE;
  if (psoSrc) ids.source = pdev->LookupCachedObject(psoSrc, pxlo, SurfaceRole::Source, ids.target, &sourceKept);
  if (!sourceKept) ids.flags |= kBlitSourceNotKept;
  BOOL maskKept = FALSE;
  if (psoMask) ids.mask = pdev->LookupCachedObject(psoMask, nullptr, SurfaceRole::MaskOrBrushTarget, 0, &maskKept);
  if (withMaskFlag && !maskKept) ids.flags |= kBlitMaskNotKept;
  return ids;
}

}  // namespace

BOOL WINAPI DrvBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                      RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush,
                      ROP4 rop4) {
  if (IsDeviceSource(psoSrc)) return EraseTarget(psoTrg, prclTrg);
  CPrinter* pdev = hooks::PdevOf(psoTrg);
  if (!pdev || !prclTrg) return FALSE;
  if (pdev->IsPostScriptIgnore()) return TRUE;

  const BlitSurfaces ids = LookupSurfaces(pdev, psoTrg, psoSrc, psoMask, pxlo, true);
  const bool brushNeeded = pbo && hooks::RopNeedsBrush(rop4);
  const uint32_t brush = hooks::BrushValueIfNeeded(pdev, pbo, brushNeeded);
  // Without a source the operation is still worth recording with no brush; with one, GDI
  // can break it into simpler calls.
  if (brushNeeded && brush == kBrushNone && psoSrc) return FALSE;
  const int32_t clip = hooks::BlitClipId(pdev, pco);

  BitBltRecord record{};
  record.head = hooks::MakeHead(RecordType::BitBlt, sizeof(record), ids.flags);
  record.bounds = hooks::ClipBoundsOr(pco, *prclTrg);
  record.targetId = ids.target;
  record.sourceId = ids.source;
  record.maskId = ids.mask;
  record.brush = brush;
  record.clipId = clip;
  record.targetRect = *prclTrg;
  record.sourceOrigin = psoSrc ? hooks::PointOrZero(pptlSrc) : POINTL{0, 0};
  record.maskOrigin = psoMask ? hooks::PointOrZero(pptlMask) : POINTL{0, 0};
  record.brushOrigin = hooks::PointOrZero(pptlBrush);
  record.rop4 = rop4;
  return hooks::AppendFixed(pdev, &record, sizeof(record), "DrvBitBlt") ? TRUE : FALSE;
}

BOOL WINAPI DrvCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest,
                        POINTL* pptlSrc) {
  if (IsDeviceSource(psoSrc)) return EraseTarget(psoDest, prclDest);
  if (!psoDest || psoDest->iType != STYPE_DEVICE) return FALSE;
  CPrinter* pdev = hooks::PdevOf(psoDest);
  if (!pdev) pdev = hooks::PdevOf(psoSrc);
  if (!pdev || !prclDest) return FALSE;
  if (pdev->IsPostScriptIgnore()) return TRUE;

  const BlitSurfaces ids = LookupSurfaces(pdev, psoDest, psoSrc, nullptr, pxlo, false);
  const int32_t clip = hooks::BlitClipId(pdev, pco);

  BitBltRecord record{};
  record.head = hooks::MakeHead(RecordType::BitBlt, sizeof(record), ids.flags);
  record.bounds = hooks::ClipBoundsOr(pco, *prclDest);
  record.targetId = ids.target;
  record.sourceId = ids.source;
  record.maskId = kSurfaceNone;
  record.brush = kBrushNone;
  record.clipId = clip;
  record.targetRect = *prclDest;
  record.sourceOrigin = hooks::PointOrZero(pptlSrc);
  record.rop4 = 0xAACC;
  return hooks::AppendFixed(pdev, &record, sizeof(record), "DrvCopyBits") ? TRUE : FALSE;
}

namespace {

// The common part of DrvStretchBlt and DrvStretchBltROP: ids, then (ROP only) the brush,
// then the clip, then the record with its colour adjustment. StretchBlt then flushes the
// record buffer, so that every stretched blit (usually a large bitmap) closes a buffer.
BOOL StretchBltCommon(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                      COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask,
                      ULONG iMode, bool withRop, BRUSHOBJ* pbo, DWORD rop4, const char* operation) {
  if (IsDeviceSource(psoSrc)) return EraseTarget(psoDest, prclDest);
  CPrinter* pdev = hooks::PdevOf(psoDest);
  if (!pdev || !prclDest) return FALSE;
  if (!withRop && psoSrc && psoSrc->iBitmapFormat == BMF_JPEG && !JpegPassThroughAllowed(pdev)) return FALSE;
  if (pdev->IsPostScriptIgnore()) return TRUE;

  const BlitSurfaces ids = LookupSurfaces(pdev, psoDest, psoSrc, psoMask, pxlo, true);
  uint32_t brush = kBrushNone;
  if (withRop) {
    const bool brushNeeded = pbo && hooks::RopNeedsBrush(rop4);
    brush = hooks::BrushValueIfNeeded(pdev, pbo, brushNeeded);
    if (brushNeeded && brush == kBrushNone) return FALSE;
  }
  const int32_t clip = hooks::BlitClipId(pdev, pco);

  const uint32_t fixedSize = withRop ? sizeof(StretchBltRopRecord) : sizeof(StretchBltRecord);
  const uint32_t adjustSize = pca ? sizeof(COLORADJUSTMENT) : 0;
  StretchBltRopRecord record{};
  StretchBltRecord& stretch = record.stretch;
  stretch.head = hooks::MakeHead(withRop ? RecordType::StretchBltRop : RecordType::StretchBlt,
                                 fixedSize + adjustSize, ids.flags);
  stretch.bounds = hooks::ClipBoundsOr(pco, *prclDest);
  stretch.targetId = ids.target;
  stretch.sourceId = ids.source;
  stretch.maskId = ids.mask;
  stretch.clipId = clip;
  stretch.sourceRect = prclSrc ? *prclSrc : RECTL{};
  stretch.targetRect = *prclDest;
  stretch.halftoneOrigin = hooks::PointOrZero(pptlHTOrg);
  stretch.maskOrigin = psoMask ? hooks::PointOrZero(pptlMask) : POINTL{0, 0};
  stretch.stretchMode = iMode;
  stretch.colorAdjustOffset = pca ? fixedSize : 0;
  record.brush = brush;
  record.rop4 = rop4;
  if (!hooks::AppendFixed(pdev, &record, fixedSize, operation)) return FALSE;
  if (pca && !hooks::AppendPart(pdev, pca, adjustSize, operation)) return FALSE;
  if (!withRop) pdev->FlushRecords();
  return TRUE;
}

}  // namespace

BOOL WINAPI DrvStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                          COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc,
                          POINTL* pptlMask, ULONG iMode) {
  return StretchBltCommon(psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask, iMode,
                          false, nullptr, 0, "DrvStretchBlt");
}

BOOL WINAPI DrvStretchBltROP(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                             COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc,
                             POINTL* pptlMask, ULONG iMode, BRUSHOBJ* pbo, DWORD rop4) {
  return StretchBltCommon(psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask, iMode,
                          true, pbo, rop4, "DrvStretchBltROP");
}
