// CPrinter: clip regions sent once per page as record 6, as a list of rectangles or as
// the clip's path.
#include <cstring>
#include <vector>

#include "ddi/Printer.h"
#include "ddi/RecordWriter.h"
#include "ddi/StateRecordLayout.h"
#include "fsmain/DriverSettingsLayout.h"

namespace {

constexpr ULONG kRectsPerCall = 32;

struct RectBatch {
  ULONG c;
  RECTL arcl[kRectsPerCall];
};

std::vector<RECTL> EnumerateRects(CLIPOBJ* pco) {
  std::vector<RECTL> rects;
  CLIPOBJ_cEnumStart(pco, TRUE, CT_RECTANGLES, CD_ANY, 0);
  bool more = true;
  while (more) {
    RectBatch batch{};
    more = CLIPOBJ_bEnum(pco, sizeof batch, reinterpret_cast<ULONG*>(&batch));
    ULONG n = batch.c < kRectsPerCall ? batch.c : kRectsPerCall;
    rects.insert(rects.end(), batch.arcl, batch.arcl + n);
  }
  return rects;
}

uint32_t RecordPathFlags(FLONG flags) {
  uint32_t out = 0;
  if (flags & PD_BEGINSUBPATH) out |= cliprec::kPathBeginSubpath;
  if (flags & PD_ENDSUBPATH) out |= cliprec::kPathEndSubpath;
  if (flags & PD_RESETSTYLE) out |= cliprec::kPathResetStyle;
  if (flags & PD_CLOSEFIGURE) out |= cliprec::kPathCloseFigure;
  if (flags & PD_BEZIERS) out |= cliprec::kPathBeziers;
  return out;
}

void Append(std::vector<BYTE>& out, const void* data, size_t bytes) {
  const BYTE* p = static_cast<const BYTE*>(data);
  out.insert(out.end(), p, p + bytes);
}

void PutBounds(BYTE* head, const RECTL& r) {
  const int32_t bounds[4] = {r.left, r.top, r.right, r.bottom};
  std::memcpy(head + cliprec::Bounds.offset, bounds, sizeof bounds);
}

}  // namespace

int32_t CPrinter::WriteClipRecord(CLIPOBJ* pco) {
  if (!pco || pco->iDComplexity == DC_TRIVIAL) return kClipNone;
  int32_t id;
  if (pco->iUniq == 0) {
    id = --m_nextClipId;
  } else {
    id = static_cast<int32_t>(pco->iUniq);
    if (m_cache.FindOrAddClip(pco)) return id;
  }
  if (!m_pSettings) return kClipNone;
  const bool pathForm = pco->iFComplexity == FC_COMPLEX &&
                        !(ReadField(m_pSettings, RECORD_FIELD(DriverSettingsFields, SettingFlags)) & SettingsBit::PosterOn) &&
                        (IsGdiMode() || (GetEscapePermissionBits() & 1));
  if (pathForm) WriteClipPath(pco, id);
  else WriteClipRectangles(pco, id);
  return id;
}

void CPrinter::WriteClipRectangles(CLIPOBJ* pco, int32_t id) {
  std::vector<RECTL> rects = EnumerateRects(pco);
  const bool single = rects.size() == 1;
  const uint32_t dataBytes = single ? 0 : static_cast<uint32_t>(rects.size() * sizeof(RECTL));
  BYTE head[cliprec::kSize] = {};
  PutRecordHead(head, RecordType::Clip, cliprec::kSize + dataBytes);
  WriteField(head, cliprec::Id, id);
  PutBounds(head, single ? rects[0] : pco->rclBounds);
  WriteField(head, cliprec::DataBytes, dataBytes);
  WriteField(head, cliprec::CurveCount, 0u);
  WriteField(head, cliprec::Constant512, 512u);
  WriteField(head, cliprec::Form, cliprec::kFormRectangles);
  WriteRecord(head, sizeof head, true, false, kHeadRoom);
  if (dataBytes) WriteRecord(rects.data(), dataBytes, false, false, kHeadRoom);
}

void CPrinter::WriteClipPath(CLIPOBJ* pco, int32_t id) {
  PATHOBJ* ppo = CLIPOBJ_ppoGetPath(pco);
  std::vector<BYTE> data;
  ULONG curves = 0;
  if (ppo) {
    curves = ppo->cCurves;
    PATHOBJ_vEnumStart(ppo);
    bool more = true;
    while (more) {
      PATHDATA pd{};
      more = PATHOBJ_bEnum(ppo, &pd);
      uint32_t flags = RecordPathFlags(pd.flags) | (more ? 0 : cliprec::kPathLastEntry);
      uint32_t count = pd.pptfx ? pd.count : 0;
      Append(data, &flags, sizeof flags);
      Append(data, &count, sizeof count);
      if (count) Append(data, pd.pptfx, count * sizeof(POINTFIX));
    }
    EngDeletePath(ppo);
  }
  BYTE head[cliprec::kSize] = {};
  PutRecordHead(head, RecordType::Clip, static_cast<uint32_t>(cliprec::kSize + data.size()));
  WriteField(head, cliprec::Id, id);
  PutBounds(head, pco->rclBounds);
  WriteField(head, cliprec::DataBytes, static_cast<uint32_t>(data.size()));
  WriteField(head, cliprec::CurveCount, curves);
  WriteField(head, cliprec::Constant512, 512u);
  WriteField(head, cliprec::Form, cliprec::kFormPath);
  WriteRecord(head, sizeof head, true, false, kHeadRoom);
  if (!data.empty()) WriteRecord(data.data(), static_cast<uint32_t>(data.size()), false, false, kHeadRoom);
}
