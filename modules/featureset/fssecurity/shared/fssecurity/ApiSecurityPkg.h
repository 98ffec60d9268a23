// CApiSecurityPkg: the security watermark member of a job's chain (kind 9). It takes no chain
// operations (its priority table is null); callers find it with FindSecurityFeatureSet and
// call it directly. Slots 7-15 in this order.
#pragma once

#include <windows.h>

#include <cstdint>

#include "fsmain/ApiFeatureSet.h"

class CApiPDL;
class CApiPrintJob;

class CApiSecurityPkg : public CApiCommonFeatureSet {
 public:
  static constexpr int kKind = 9;

  virtual bool OnPageEvent(int pdlId, CApiPDL* pdl, CApiPrintJob* job, int kind, const RECT* cell, float scale,
                           int pageCounter, const uint64_t* startValue) = 0;
  virtual void Init() = 0;
  virtual void SetDocumentName(const char* jobName) = 0;
  virtual bool AttachJob(int zero, CApiPDL* pdl, CApiPrintJob* job, int event) = 0;
  virtual bool StartPage(CApiPrintJob* job, int pageCounter, const uint64_t* pageDescriptor) = 0;
  virtual void EmbedIDTracking(bool severalPagesPerSheet, bool firstCellOfSheet, RECT* cell) = 0;
  virtual bool ScaleRect(RECT* rect) = 0;
  virtual bool IsActiveFlag() = 0;
  // The user cancelled the job in the module's own prompt: the job stops after this page.
  virtual bool IsJobCancelled() = 0;
};
