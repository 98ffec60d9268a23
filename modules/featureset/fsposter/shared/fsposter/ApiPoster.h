// CApiPoster: the poster member of a job's chain (kind 6). It takes no chain operations (its
// priority table is null); the rendering library, the PDL modules and the main feature set
// find it with FindPosterFeatureSet and call it directly. Slots 7-25 in this order.
#pragma once

#include <windows.h>

#include <cstdint>

#include "fsmain/ApiFeatureSet.h"

class CApiPrintJob;

class CApiPoster : public CApiCommonFeatureSet {
 public:
  static constexpr int kKind = 6;

  virtual bool AttachJob(CApiPrintJob* job) = 0;
  virtual bool StartDoc(CApiPrintJob* job) = 0;
  virtual bool IsPosterOn() = 0;
  virtual bool PrintsProofSheet() = 0;
  virtual bool PrintsPosterPages() = 0;
  virtual uint32_t GetLayout() = 0;  // rows << 16 | columns; 0x10001 without data
  virtual uint32_t GetTileCount() = 0;
  virtual uint32_t GetTileCounter() = 0;
  virtual bool GetTileFrame(RECT* out) = 0;
  virtual int PrintsCropMarks() = 0;      // callers test non-zero
  virtual int PrintsAssemblyMarks() = 0;  // callers test non-zero
  virtual bool SetTileIndex(uint32_t index) = 0;
  virtual bool SetProofSheetPass(int pass) = 0;
  virtual bool ComputeScale(bool proof, RECT* page) = 0;
  virtual bool SetTileOrigin(bool proof, RECT* page) = 0;
  virtual bool ComputeTileFrame(bool proof, RECT* frame) = 0;
  virtual bool IntersectRects(RECT* out, const RECT* a, const RECT* b) = 0;
  virtual bool DrawTileMarks(RECT* frame) = 0;
  virtual bool DrawTileLabels() = 0;

  // The chain member as the poster interface when it is one (its kind says so), else null:
  // FindPosterFeatureSet answers a CApiCommonFeatureSet, which only the kind check makes a poster.
  static CApiPoster* From(CApiCommonFeatureSet* member) {
    return member && member->IsKind(kKind) ? static_cast<CApiPoster*>(member) : nullptr;
  }
};
