// DrvPaint (record 28) and DrvLineTo (record 24).
#include <windows.h>

#include <algorithm>

#include "ddi/DrawingRecordLayout.h"
#include "ddi/HookSupport.h"
#include "ddi/Printer.h"

BOOL WINAPI DrvPaint(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix) {
  CPrinter* pdev = hooks::PdevOf(pso);
  if (!pso || !pco || !pdev) return FALSE;
  if (pdev->IsPostScriptIgnore()) return TRUE;

  const int32_t target = pdev->LookupCachedObject(pso, nullptr, SurfaceRole::Target, 0, nullptr);
  const bool brushNeeded = hooks::MixNeedsBrush(mix);
  const uint32_t brush = hooks::BrushValueIfNeeded(pdev, pbo, brushNeeded);
  if (brushNeeded && brush == kBrushNone) return FALSE;
  const int32_t clip = hooks::ClipId(pdev, pco);

  PaintRecord record{};
  record.head = hooks::MakeHead(RecordType::Paint, sizeof(record));
  record.bounds = pco->rclBounds;
  record.targetId = target;
  record.clipId = clip;
  record.brush = brush;
  record.brushOrigin = hooks::PointOrZero(pptlBrushOrg);
  record.mix = mix;
  return hooks::AppendFixed(pdev, &record, sizeof(record), "DrvPaint") ? TRUE : FALSE;
}

BOOL WINAPI DrvLineTo(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, LONG x1, LONG y1, LONG x2, LONG y2,
                      RECTL* /*prclBounds*/, MIX mix) {
  CPrinter* pdev = hooks::PdevOf(pso);
  if (!pdev) return FALSE;
  if (pdev->IsPostScriptIgnore()) return TRUE;
  if (hooks::RefusesComplexClip(pdev, pco)) return FALSE;

  const int32_t target = pdev->LookupCachedObject(pso, nullptr, SurfaceRole::Target, 0, nullptr);
  const bool brushNeeded = hooks::ForegroundMixNeedsBrush(mix);
  const uint32_t brush = hooks::BrushValueIfNeeded(pdev, pbo, brushNeeded);
  if (brushNeeded && brush == kBrushNone) return FALSE;
  const int32_t clip = hooks::ClipId(pdev, pco);

  LineToRecord record{};
  record.head = hooks::MakeHead(RecordType::LineTo, sizeof(record));
  record.bounds = hooks::ClipBoundsOr(pco, RECTL{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2),
                                                 std::max(y1, y2)});
  record.targetId = target;
  record.clipId = clip;
  record.brush = brush;
  record.x1 = x1;
  record.y1 = y1;
  record.x2 = x2;
  record.y2 = y2;
  record.mix = mix;
  return hooks::AppendFixed(pdev, &record, sizeof(record), "DrvLineTo") ? TRUE : FALSE;
}
