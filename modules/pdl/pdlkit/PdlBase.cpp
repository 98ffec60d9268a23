#include "pdlkit/PdlBase.h"

#include "fsmain/ApiWatermark.h"
#include "fssecurity/ApiSecurityPkg.h"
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

// The security watermark package of the chain, when there is one, draws on the page once it
// has attached the job: the page events go to it as the watermark's do.
bool CPdlBase::NotifySecurityPlugIn(int kind, const RECT* cell, float scale, int pageCounter,
                                    const uint64_t* startPageValue) {
  CObjArray<CApiCommonFeatureSet>* members = m_attachedJob ? m_attachedJob->GetFeatureSets() : nullptr;
  if (!members || members->GetCount() <= 1) return true;
  for (int i = 0; i < members->GetCount(); ++i) {
    CApiCommonFeatureSet* member = members->GetAt(i);
    if (!member || !member->IsKind(CApiSecurityPkg::kKind)) continue;
    auto* package = static_cast<CApiSecurityPkg*>(member);
    if (package->AttachJob(0, this, m_attachedJob, kind)) {
      RECT copy = cell ? *cell : RECT{};
      package->OnPageEvent(m_watermarkEvent, this, m_attachedJob, kind, &copy, scale, pageCounter, startPageValue);
    }
    break;
  }
  return true;
}
