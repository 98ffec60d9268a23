// The main feature set: the first member of every print job's chain. It counts the
// application's logical pages onto sheet sides, places and scales each page in its cell of the
// sheet, writes that placement into the job's page transform, clips drawing operations to the
// current poster tile and hands pages and operations to the job's PDL module, or in raster
// mode has the render filter draw them into the page bitmap that goes out as raster bands.
//
// The object's operations are grouped by concern, one source file each:
//   MainFeatureSet.cpp      construction, interfaces, PageSettingsChanged
//   ChainOperations.cpp     the 16 chain operations, MarkEmptyPage, FlushSheet
//   PageBitmapOutput.cpp    clearing, band output and files of the page bitmap
//   PageEngine.cpp          page sequencing: sides, sheets, paper runs, fit scale, marks
//   GutterPlacement.cpp     the gutter decisions of the page engine
//   CellPlacement.cpp       grid, cell of a page, scaling into the cell, poster tile clip
//   SettingsLocks.cpp       the administrator's locks enforced on the job's settings
#pragma once

#include <windows.h>
#include <win/devmode.h>

#include <cstdint>

#include "fsmain/ApiFeatureSet.h"
#include "umcore/ApiPrintJob.h"
#include "umcore/PageTransform.h"

class CApiPDL;
class CApiRenderFilter;
class CApiPoster;
class CApiSecurityPkg;
class CApiObjBitmap;
class CApiObjRegion;
class CPrintWindow;
struct DriverSettingsRecord;

// Raster-mode operation bits of captureMask: a set bit sends the operation to the render
// filter (into the page bitmap) instead of the PDL module.
enum CaptureBits : uint32_t {
  kCaptureTextOut = 0x1,
  kCaptureStretchBlt = 0x10,
  kCaptureBitBlt = 0x20,
  kCapturePaint = 0x40,
  kCapturePolyline = 0x80,
  kCaptureFillRects = 0x100,
  kCaptureFillPath = 0x200,
  kCaptureStrokePath = 0x400,
  kCaptureStrokeAndFillPath = 0x800,
  kCaptureFillRegion = 0x1000,
  kCaptureAll = 0x1FF1,
};

// Flags of the page descriptor handed to StartPage (high 32 bits of the 64-bit value).
enum PageDescriptorFlags : uint32_t {
  kPageAloneOnSide = 0x1,    // with kPageSideAfterBlank: the next page is counted a side further
  kPageCover = 0x4,          // without kPageCoverBack: a cover page
  kPageCoverBack = 0x8,
  kPageLast = 0x200,         // lastPageFlag
  kPageSideAfterBlank = 0x800,
};

inline uint32_t PageNumberOf(uint64_t descriptor) { return static_cast<uint32_t>(descriptor); }
inline uint32_t PageFlagsOf(uint64_t descriptor) { return static_cast<uint32_t>(descriptor >> 32); }

// Writes a page bitmap as a Windows BMP file; true on success.
bool WriteBmpFile(const char* fileName, CApiObjBitmap* bitmap);

class CMainFeatureSet : public CApiMainFeatureSet {
 public:
  CMainFeatureSet();
  ~CMainFeatureSet() override;

  // Interfaces (slot order fixed by the feature-set interfaces).
  void Attach(CApiPrintJob* job) override;
  void PageSettingsChanged() override;
  void SetIndex(int index) override { chainIndex = index; }
  int GetIndex() override { return chainIndex; }
  const PriorityTable* GetPriorityTable() override;

  int StartDoc(int phase) override;
  int StartPage(int phase, uint64_t pageDescriptor) override;
  int EndPage(int phase, uint8_t blankPage) override;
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
  int DownloadFont(int phase, DownloadFontOp* op) override;
  int FillRegion(int phase, FillRegionOp* op) override;
  bool IsPreviewRunning() override { return previewWindow != nullptr; }
  // The print preview of a spooled document (preview/RunPrintPreview.cpp): true when the
  // document prints.
  bool RunPrintPreview(CApiPrintJob* printJob, CApiUserDriver* pageSource) override;

  int GetPageCounter() override { return pageCounter; }
  RECT* GetPlacedRect() override { return &placedRect; }
  float GetCellScale() override { return cellScale; }
  bool FlushSheet(bool severalPagesPerSheetBefore) override;

  // Page bitmap output.
  // A sheet starts or its bitmap went out: the page bitmap is to be white before anything
  // draws into it or reads it, and the sheet has no content yet. Nothing is filled here.
  void ClearPageBitmap();
  // Makes the page bitmap white (its pixels made first where the job's bitmap has none) when
  // a clear is pending and the sheet is drawn into the bitmap (raster mode, print preview).
  // readBySource: a drawing reads the bitmap as its source, which needs pixels in any mode.
  // Outside raster mode and the preview the PDL modules draw the page themselves: the job's
  // bitmap of a whole sheet then never gets pixels.
  void PreparePageBitmap(bool readBySource = false);
  void OutputPageBitmap();
  void OutputWholeBitmap(int firstRow, int rowCount);
  bool DeletePreviewPages();

  // Page sequencing.
  int RunPageEngine(uint64_t pageDescriptor);
  int EndPagePhase0(uint8_t endOfPageFlag);
  int EndDocPhase0();
  bool DrawCellBorder();
  bool DrawCropMarks();
  void ComputeFitScale();
  void MatchSheetPaper();
  bool NotifyWatermark(int event, const uint64_t* pageDescriptor);
  bool NotifySecurity(int event, const uint64_t* pageDescriptor);
  void InitSecurity();
  bool IsNup();
  bool IsFirstCellOfSheet();
  bool IsLaterCellOfSheet();
  bool IsReduceMode();

  // Gutter placement: the single-page case moves the transform's offsets (and may reduce the
  // gutter widths); the several-pages case recomputes nupGutterSwapped.
  void ApplySinglePageGutter(int sheetCounter, int32_t* x, int32_t* y, int32_t* gx, int32_t* gy);
  void ComputeNupGutterSwapped();
  // A gutter width (inches) in pixels of dotsPerInch, truncated. The width comes from the
  // settings record as a DEVMODE or a spool file brings it: a width outside 0 to
  // kMaxGutterInches (the settings validation's limit; NaN included) or a resolution that is
  // not positive gives no gutter.
  static constexpr double kMaxGutterInches = 1.0;
  static int32_t GutterPixels(double inches, int dotsPerInch);

  // Cell placement and scaling.
  void PlaceCell(SIZE sheetSize, bool nup, bool turned, bool restoreGridTurned, int32_t gutterX,
                 int32_t gutterY, int32_t orientation, PageTransform* transform, SIZE printableSize,
                 int32_t columns, int32_t rows, RECT* cell);
  int32_t GetGridColumns();
  int32_t GetGridRows();
  int32_t GetCellColumn();
  int32_t GetCellRow();
  void GetDocumentPaperSizes(SIZE* paperSize, SIZE* printableSize);
  void FitToDocumentAspect(double boxWidth, double boxHeight, double* width, double* height);
  void GetGutterReduction(double* factor);
  void CenterFitOffset(PageTransform* transform, SIZE printableSize);
  void ClipToPosterTile(CApiObjRegion* clip);

  // Job-time enforcement of the administrator's locks.
  void ForceMonochrome();
  void ApplySecurityLockSettings();
  void HoldDuplexLock();

  // Members, in declaration order. Every pointer is borrowed; only the preview window is owned.
  CApiPrintJob* job = nullptr;
  CApiPDL* pdl = nullptr;
  CApiRenderFilter* renderFilter = nullptr;
  CApiPoster* poster = nullptr;
  CApiSecurityPkg* securityPkg = nullptr;
  DriverSettingsRecord* settings = nullptr;
  PriorityTable priorityTable = {};
  char previewFolder[MAX_PATH] = {};
  RECT cellRect = {};
  int32_t sheetPrintableWidth = 0;
  int32_t sheetPrintableHeight = 0;
  int32_t sheetOrientation = 0;
  int32_t firstCellOrientation = 0;
  int32_t firstCellPaper = 0;
  RECT placedRect = {};
  float cellScale = 1.0f;
  CApiObjBitmap* pageSurface = nullptr;
  CPrintWindow* previewWindow = nullptr;
  DEVMODEW* devMode = nullptr;
  RECT printableRect = {};
  SIZE paperSize = {};
  uint32_t captureMask = 0;
  int32_t pageCounter = 1;
  int32_t cellIndex = 0;
  int32_t previewPageNumber = 1;
  int32_t chainIndex = 0;
  int32_t sideCounter = 0;
  bool deletePreviewPages = false;
  bool pageHasContent = false;
  bool pageBitmapPending = false;  // ClearPageBitmap asked for white that is not filled yet
  bool lastPageFlag = false;
  bool skipSidePending = false;
  bool sheetFlushed = false;
  bool keepPaperSize = false;
  float zoomFactor = 1.0f;
  bool gutterSwapped = false;
  int16_t bindingPaperSize = 0;
  bool nupGutterSwapped = false;
  bool mediaSeen = false;
  int32_t lastMediaType = 0;
  int16_t lastPaperSize = 0;
  int32_t paperChangePage = 0;

 private:
  void MarkEmptyPage();
};
