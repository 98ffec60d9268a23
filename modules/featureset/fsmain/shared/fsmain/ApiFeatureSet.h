// The feature-set interfaces as the print job and the PDL modules call them. A chain
// member derives from CApiCommonFeatureSet; members that take the 16 chain operations
// (the main feature set, wrapped plug-ins) derive from CApiFeatureSet and answer a
// priority table. The slot order is a binary contract between separately built libraries.
#pragma once

#include <windows.h>

#include <cstdint>

#include "umcore/ChainOpRecords.h"

class CApiPrintJob;
class CApiUserDriver;
struct DriverSettingsRecord;

// Kinds a member answers true for in IsKind.
enum FeatureSetKind : int {
  kFeatureSetMain = 0,
  kFeatureSetWatermark = 2,
  kFeatureSetProfile = 4,
  kFeatureSetPoster = 6,
  // A security plug-in of the older kind. No member of this kind is built and its slots are
  // not described: a PDL's security walk ends at the first one without calling it.
  kFeatureSetSecurityPlugIn = 8,
  kFeatureSetSecurityWatermark = 9,
  kFeatureSetPlugIn = 10,
};

class CApiCommonFeatureSet {
 public:
  virtual ~CApiCommonFeatureSet() = default;
  virtual void Attach(CApiPrintJob* job) = 0;
  virtual void PageSettingsChanged() = 0;
  virtual void SetIndex(int recordNumber) = 0;  // the n of "FeatureSet%d"
  virtual int GetIndex() = 0;
  // Null: the member never takes chain operations.
  virtual const PriorityTable* GetPriorityTable() = 0;
  virtual bool IsKind(int kind) = 0;
};

// The chain operations. Each answers 0 when it went through. The main feature set answers
// what its PDL module answered: a failure of a document or page operation fails the job
// (the job's dispatchers, umcore job/PrintJob.h, say how answers are read).
class CApiFeatureSet : public CApiCommonFeatureSet {
 public:
  [[nodiscard]] virtual int StartDoc(int phase) = 0;
  [[nodiscard]] virtual int StartPage(int phase, uint64_t pageValue) = 0;
  [[nodiscard]] virtual int EndPage(int phase, uint8_t blankPage) = 0;
  [[nodiscard]] virtual int EndDoc(int phase) = 0;
  [[nodiscard]] virtual int TextOut(int phase, TextOutOp* op) = 0;
  [[nodiscard]] virtual int StretchBlt(int phase, StretchBltOp* op) = 0;
  [[nodiscard]] virtual int BitBlt(int phase, BitBltOp* op) = 0;
  [[nodiscard]] virtual int Paint(int phase, PaintOp* op) = 0;
  [[nodiscard]] virtual int Polyline(int phase, PolylineOp* op) = 0;
  [[nodiscard]] virtual int FillRects(int phase, FillRectsOp* op) = 0;
  [[nodiscard]] virtual int FillPath(int phase, FillPathOp* op) = 0;
  [[nodiscard]] virtual int StrokePath(int phase, StrokePathOp* op) = 0;
  [[nodiscard]] virtual int StrokeAndFillPath(int phase, StrokeAndFillPathOp* op) = 0;
  [[nodiscard]] virtual int PassThrough(int phase, PassThroughOp* op) = 0;
  [[nodiscard]] virtual int DownloadFont(int phase, DownloadFontOp* op) = 0;
  [[nodiscard]] virtual int FillRegion(int phase, FillRegionOp* op) = 0;
  virtual bool RunPrintPreview(CApiPrintJob* job, CApiUserDriver* pageSource) {
    (void)job, (void)pageSource;
    return false;
  }
  virtual bool IsPreviewRunning() { return false; }
};

class CApiMainFeatureSet : public CApiFeatureSet {
 public:
  bool IsKind(int kind) override { return kind == kFeatureSetMain; }
  virtual int GetPageCounter() = 0;
  virtual RECT* GetPlacedRect() = 0;
  virtual float GetCellScale() = 0;
  // Closes the sheet being filled; true when a sheet was ended.
  virtual bool FlushSheet(bool flag) = 0;
};
