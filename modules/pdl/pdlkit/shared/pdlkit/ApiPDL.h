// CApiPDL: a page description module's object as the print job calls it. Every PDL module
// ("PDL%d" module records) answers GetClass with an object of this shape. The slot order is
// a binary contract between separately built libraries.
#pragma once

#include <windows.h>

#include <cstdint>

#include "umcore/ChainOpRecords.h"

class CApiPrintJob;

class CApiPDL {
 public:
  // Deletes the module's printer object, then the job control base.
  virtual ~CApiPDL() = default;
  virtual void Attach(CApiPrintJob* job) = 0;  // keeps the job; fetches its render filter
  virtual void PageSettingsChanged() = 0;      // after every ApplyDevMode
  virtual void SetPdlNumber(int number) = 0;   // the n of "PDL%d"; before Attach
  virtual int GetPdlNumber() = 0;
  // The chain operations (records: umcore/ChainOpRecords.h). Each answers 0 when it went
  // through; StartDoc, StartPage, EndPage and EndDoc answer non-zero when the document
  // cannot be made or handed back whole, which fails the job.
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
  // Forwards a page event to the watermark member with the module's language id.
  virtual bool NotifyWatermarkPlugIn(int kind, const RECT* cell, float scale, int pageCounter,
                                     const uint64_t* startPageValue) = 0;
  virtual bool IsOptionDialogEnabled() = 0;
  virtual bool Reserved23() = 0;
  virtual bool BeginPageFrame() = 0;  // false skips the frame lines
  virtual void EndPageFrame() = 0;
  virtual bool BeginWatermark() = 0;  // false: no watermark on the page
  virtual void EndWatermark() = 0;
  virtual void InitSecurityPlugIn() = 0;
  virtual bool NotifySecurityPlugIn(int kind, const RECT* cell, float scale, int pageCounter,
                                    const uint64_t* startPageValue) = 0;
  virtual bool BeginSecurityOverlay() = 0;
  virtual void EndSecurityOverlay() = 0;
  virtual bool IsColorPage() = 0;     // the current page has colour
};
