#include "pdlkit/PdlBase.h"

#include "fsmain/ApiWatermark.h"
#include "printerdata/ObjArray.h"
#include "umcore/ApiPrintJob.h"

int CPdlBase::Paint(int, PaintOp*) { return 0; }

int CPdlBase::PassThrough(int, PassThroughOp*) { return 0; }

int CPdlBase::DownloadFont(int, DownloadFontOp*) { return 0; }

int CPdlBase::FillRegion(int, FillRegionOp*) { return 0; }

// The main feature set alone needs no walk: the watermark is a member of its own.
bool CPdlBase::NotifyWatermarkPlugIn(int kind, const RECT* cell, float scale, int pageCounter,
                                     const uint64_t* startPageValue) {
  CObjArray<CApiCommonFeatureSet>* members = m_attachedJob ? m_attachedJob->GetFeatureSets() : nullptr;
  if (!members || members->GetCount() <= 1) return true;
  for (int i = 0; i < members->GetCount(); ++i) {
    CApiCommonFeatureSet* member = members->GetAt(i);
    if (!member || !member->IsKind(CApiWatermark::kKind)) continue;
    RECT copy = cell ? *cell : RECT{};
    static_cast<CApiWatermark*>(member)->OnPageEvent(m_watermarkEvent, this, m_attachedJob, kind, &copy, scale,
                                                     pageCounter, startPageValue);
    break;
  }
  return true;
}

bool CPdlBase::NotifySecurityPlugIn(int, const RECT*, float, int, const uint64_t*) { return true; }
