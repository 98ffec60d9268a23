// CPdlBase: the answers of CApiPDL that every PDL module shares, so that a module overrides
// only what its language does differently. A module derives from it (and holds a CPDLInit
// for the job envelope) and implements the document, page and drawing operations.
//
// Defaults: PageSettingsChanged does nothing; SetPdlNumber/GetPdlNumber keep the n of the
// module's "PDL%d" record; Paint, PassThrough, DownloadFont and FillRegion draw nothing and
// answer 0; the option dialog is enabled; Reserved23 is false; the page frame, the watermark,
// the security plug-in and the security overlay are let through (true) and their closing
// brackets do nothing; the page is not a colour page.
//
// NotifyWatermarkPlugIn forwards the page event to the job's watermark member: with more than
// one feature set in the job's chain, the first member of the watermark kind gets
// CApiWatermark::OnPageEvent with the module's watermark event, this object, the job, the
// caller's kind, a copy of the cell, the scale, the page counter and the start value. The
// answer is always true.
#pragma once

#include <windows.h>

#include <cstdint>

#include "pdlkit/ApiPDL.h"

class CPdlBase : public CApiPDL {
 public:
  // watermarkEvent: the first argument the module's page events reach the watermark member
  // with (each language has its own: the PDF module passes its language id 7).
  explicit CPdlBase(int watermarkEvent) : m_watermarkEvent(watermarkEvent) {}

  // Keeps the job (not owned) for the watermark walk; a module that overrides it calls it.
  void Attach(CApiPrintJob* job) override { m_attachedJob = job; }
  void PageSettingsChanged() override {}
  void SetPdlNumber(int number) override { m_pdlNumber = number; }
  int GetPdlNumber() override { return m_pdlNumber; }
  int Paint(int phase, PaintOp* op) override;
  int PassThrough(int phase, PassThroughOp* op) override;
  int DownloadFont(int phase, DownloadFontOp* op) override;
  int FillRegion(int phase, FillRegionOp* op) override;
  bool NotifyWatermarkPlugIn(int kind, const RECT* cell, float scale, int pageCounter,
                             const uint64_t* startPageValue) override;
  bool IsOptionDialogEnabled() override { return true; }
  bool Reserved23() override { return false; }
  bool BeginPageFrame() override { return true; }
  void EndPageFrame() override {}
  bool BeginWatermark() override { return true; }
  void EndWatermark() override {}
  void InitSecurityPlugIn() override {}
  bool NotifySecurityPlugIn(int kind, const RECT* cell, float scale, int pageCounter,
                            const uint64_t* startPageValue) override;
  bool BeginSecurityOverlay() override { return true; }
  void EndSecurityOverlay() override {}
  bool IsColorPage() override { return false; }

 protected:
  CApiPrintJob* AttachedJob() const { return m_attachedJob; }

 private:
  int m_watermarkEvent;
  CApiPrintJob* m_attachedJob = nullptr;
  int32_t m_pdlNumber = 0;
};
