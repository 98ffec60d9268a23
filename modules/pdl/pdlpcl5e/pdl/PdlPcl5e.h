// CPdlPcl5e: the PDL object of the PCL5e module. The print job calls it through CApiPDL; it
// turns each document into one PJL + PCL5e job (or several, where manual duplex splits it):
// the job envelope through its CPDLInit base, a printer reset, per sheet a page-setup group
// and the HP-GL/2 picture frame, the page contents and the form feed with the optional page
// comments, and the PJL end of job. Every PCL byte goes through the escape-sequence writer of
// its CPcl5ePrinter. Pages are never colour pages. Answers every PDL module shares come from
// CPdlBase.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "Pcl5ePrinter.h"
#include "jobcontrol/PDLInit.h"
#include "pdlkit/PdlBase.h"
#include "pdlkit/PrintJobSink.h"

class CPdlPcl5e : public CPdlBase, public CPDLInit {
 public:
  CPdlPcl5e();
  ~CPdlPcl5e() override;

  // --- CApiPDL ----------------------------------------------------------------------------
  void Attach(CApiPrintJob* job) override;
  int StartDoc(int phase) override;
  int StartPage(int phase, uint64_t pageFlags) override;
  int EndPage(int phase, uint8_t pageEndFlag) override;
  int EndDoc(int phase) override;
  int TextOut(int phase, TextOutOp* op) override;
  int StretchBlt(int phase, StretchBltOp* op) override;
  int BitBlt(int phase, BitBltOp* op) override;
  int Paint(int phase, PaintOp* op) override;
  int Polyline(int phase, PolylineOp* op) override;
  int FillRects(int phase, FillRectsOp* op) override;
  int FillPath(int phase, FillPathOp* op) override;
  int StrokePath(int phase, StrokePathOp* op) override;
  int StrokeAndFillPath(int phase, StrokeAndFillPathOp* op) override;
  int PassThrough(int phase, PassThroughOp* op) override;
  int DownloadFont(int, DownloadFontOp*) override { return 0; }
  int FillRegion(int phase, FillRegionOp* op) override;
  // Slot 22 answers false for this language (the other languages answer true).
  bool IsOptionDialogEnabled() override { return false; }
  bool Reserved23() override { return false; }
  bool IsColorPage() override { return false; }

  // --- Job flow ---------------------------------------------------------------------------
  void BeginJob(uint64_t pageFlags);
  void PrintJobStamp();
  void NotifyJobInfoPlugIns(uint32_t event, int32_t value) { CallJobInfoPlugIns(job, event, value); }
  // The paper name of the page comment in the job's code page: as many whole characters of the
  // name as fit into kPaperNameBytes bytes, never a lead byte without its trail byte.
  static constexpr size_t kPaperNameBytes = 37;
  std::string PaperNameText(const WCHAR* name);
  // The raster resolution of a print quality: 300, 1200, else 600.
  static uint16_t MapResolution(int quality);

  CPcl5ePrinter* GetPrinter() const { return printer; }
  bool IsSheetOpen() const { return sheetOpen; }
  bool IsDocStartPending() const { return docStartPending; }
  bool CountsColourPages() const { return countColourPages; }
  int32_t GetPageNumber() const { return pageNumber; }
  int32_t GetMonoPages() const { return monoPages; }
  uint16_t GetNextPatternId() const { return nextPatternId; }
  // The settings' brightness and contrast the drawing operations adjust greys by.
  int32_t GetBrightness() const { return brightness; }
  int32_t GetContrast() const { return contrast; }

 private:
  // The sheet's end: the form feed, with the page comments when pages are counted.
  void EjectSheet();
  // 0 while every byte reached the job, else 1.
  int Outcome() const;

  CPcl5ePrinter* printer = nullptr;
  CPrintJobSink* sink = nullptr;
  int32_t pageNumber = 0;
  int32_t pageOrderIndex = 0;
  bool stampPending = true;
  uint16_t nextPatternId = 0;
  bool sheetOpen = false;
  bool docStartPending = false;
  bool pageIsColour = false;
  bool countColourPages = false;
  int32_t colourPages = 0;
  int32_t monoPages = 0;
  int32_t brightness = 0;
  int32_t contrast = 0;
  // The drawing operations' cached subpath count, 0 at every page start.
  int32_t subpathCount = 0;
};
