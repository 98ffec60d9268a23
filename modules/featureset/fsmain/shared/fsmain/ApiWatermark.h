// CApiWatermark: the watermark member of a job's chain (kind 2). It takes no chain operations
// (its priority table is null); the PDL modules find it by IsKind and tell it where each page
// starts and ends, so that it draws the watermark through the PDL between BeginWatermark and
// EndWatermark. Slot 7 follows the CApiCommonFeatureSet slots.
#pragma once

#include <windows.h>

#include <cstdint>

#include "fsmain/ApiFeatureSet.h"

class CApiPDL;
class CApiPrintJob;

class CApiWatermark : public CApiCommonFeatureSet {
 public:
  static constexpr int kKind = kFeatureSetWatermark;

  // pdlId: the caller's PDL language id; kind 1 page start, 2 page end. Always true.
  virtual bool OnPageEvent(int pdlId, CApiPDL* pdl, CApiPrintJob* job, int kind, const RECT* cell, float scale,
                           int pageCounter, const uint64_t* startValue) = 0;
};
