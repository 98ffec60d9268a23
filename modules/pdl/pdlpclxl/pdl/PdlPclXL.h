// CPdlPclXL: the PDL object of the PCL XL module. The print job calls it through CApiPDL; it
// writes the job envelope (PJL header, ZORBITALK group, trailer) through its CPDLInit base and
// the PCL XL stream through its CPclXLPrinter, both into the job's output. This object carries
// the job and page brackets: the session opened on the first page, the pages begun with the
// media of the settings, and the session and envelope closed at the end of the document.
// Answers every PDL module shares come from CPdlBase.
#pragma once

#include <windows.h>

#include <cstdint>

#include "PclXLPrinter.h"
#include "jobcontrol/PDLInit.h"
#include "pdlkit/PdlBase.h"
#include "pdlkit/PrintJobSink.h"

class CApiCommonFeatureSet;

class CPdlPclXL : public CPdlBase, public CPDLInit {
 public:
  // pageState bits.
  static constexpr uint32_t kSheetOpen = 1u << 0;
  static constexpr uint32_t kJobHeaderPending = 1u << 2;
  static constexpr uint32_t kSavedSourceShift = 6;
  static constexpr uint32_t kSavedSourceMask = 0xFFu << kSavedSourceShift;
  // colorMode values.
  static constexpr uint8_t kGrey = 1;
  static constexpr uint8_t kColour = 2;

  CPdlPclXL();
  ~CPdlPclXL() override;

  // --- CApiPDL ----------------------------------------------------------------------------
  void Attach(CApiPrintJob* job) override;
  int StartDoc(int phase) override;
  int StartPage(int phase, uint64_t pageFlags) override;
  int EndPage(int phase, uint8_t last) override;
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
  bool IsOptionDialogEnabled() override { return true; }
  bool Reserved23() override { return false; }
  bool IsColorPage() override { return colorPage != 0; }

  // --- Job lifecycle ----------------------------------------------------------------------
  // The job start on the first page: envelope, stream header line, session and data source.
  void BeginJob(uint64_t pageFlags);
  // The cache's memory budget from the printer's memory size.
  static uint32_t MemoryBudget(uint32_t megabytes, bool ramDisk);
  // A grey level after the settings' contrast and brightness.
  static uint8_t AdjustGrey(uint8_t level, int32_t brightness, int32_t contrast);
  // The text of the MediaType attribute for a media type number; null: no attribute.
  const char* GetMediaTypeName(uint32_t mediaType) const;
  static int RoundPageOrigin(int value, int dpi);

  CPclXLPrinter* GetPrinter() const { return printer; }
  uint32_t GetPageState() const { return pageState; }
  uint8_t GetColorMode() const { return colorMode; }
  bool CountsColorPages() const { return countColorPages != 0; }
  // The drawing operations mark a page that drew colour.
  void MarkColorPage() { colorPage = 1; }

 private:
  void AttachPrinterToJob();
  void ReadGreyAdjustment();
  void WritePageOrigin();
  void ComputeCustomSize();
  void CloseSheet();
  void WriteCommentText(const char* text);
  void WritePaperSizeComment();
  // The failure of the job's output as the slot's answer: 0 while every byte went out.
  int Outcome() const;

  CPclXLPrinter* printer = nullptr;
  CPrintJobSink* sink = nullptr;
  uint16_t patternId = 0;
  int32_t brightness = 0;
  int32_t contrast = 0;
  int32_t pageIndex = 0;
  int32_t pageOrderIndex = 0;
  uint32_t pageState = 7u << kSavedSourceShift;
  uint8_t colorMode = kGrey;
  int32_t customMediaWidth = 0;
  int32_t customMediaHeight = 0;
  int32_t pageCount = 0;
  uint8_t colorPage = 0;
  uint8_t countColorPages = 0;
  int32_t colorPageCount = 0;
  int32_t monoPageCount = 0;
  uint8_t blankPage = 0;
  int32_t clipSubPathCount = 0;
  int32_t xlsPageOrderIndex = 0;
  CApiCommonFeatureSet* securityFeatureSet = nullptr;
};
