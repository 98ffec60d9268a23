// Test doubles for the page engine and the gutter placement: a printer data whose DEVMODE,
// settings record, setup data and model records the test writes (the geometry itself is the
// printer data's own arithmetic), the shared job double with the brushes the engine asks for,
// and a PDL module that records what reaches it.
#pragma once

#include <windows.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "FeatureSetDoubles.h"
#include "engine/MainFeatureSet.h"
#include "ModelFixtures.h"
#include "fsmain/DriverSettingsLayout.h"
#include "fsposter/ApiPoster.h"
#include "fssecurity/ApiSecurityPkg.h"
#include "pdlkit/ApiPDL.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "umcore/ApiObjBitmap.h"
#include "umcore/ApiObjBrush.h"

namespace enginetest {

// Paper codes and geometry of the sample model: 600 model dots per inch, margins of 4.2 mm.
constexpr uint16_t kA4 = DMPAPER_A4;
constexpr uint16_t kA3 = DMPAPER_A3;
constexpr uint16_t kLetter = DMPAPER_LETTER;
// Paper size and printable area are in different units. For A4, 4760 dots at 600 per inch are
// about 201.5 mm, which is the 210 mm width less 4.2 mm on each side.
struct PaperSpec {
  uint16_t code;
  uint16_t width, length;                    // 0.1 mm
  uint16_t printableWidth, printableLength;  // portrait, model dots
};
// The position in this table becomes the paper's item number, so its order has to agree with
// kLetterItem, kA4Item and kA3Item below. A paper inserted in the middle would shift the indexes
// that tests write into the settings.
constexpr PaperSpec kPapers[] = {
    {kLetter, 2159, 2794, 4900, 6400},
    {kA4, 2100, 2970, 4760, 6816},
    {kA3, 2970, 4200, 6816, 9720},
};
constexpr uint16_t kLetterItem = 0;
constexpr uint16_t kA4Item = 1;
constexpr uint16_t kA3Item = 2;

// Builds one paper record from a spec. Landscape takes the portrait extents exchanged, so A4 gives
// 4760 by 6816 upright and 6816 by 4760 turned, while all four margins stay at 42 tenths of a
// millimetre.
inline modelfix::Rec PaperRecord(uint16_t item, const PaperSpec& p) {
  namespace P = modelrec::Paper;
  modelfix::Rec r = modelfix::Paper(item, 0, p.code, p.width, p.length);
  r.set(P::PortraitLeft, 42).set(P::PortraitTop, 42).set(P::LandscapeLeft, 42).set(P::LandscapeTop, 42);
  r.set(P::PortraitWidth, p.printableWidth).set(P::PortraitLength, p.printableLength);
  r.set(P::LandscapeWidth, p.printableLength).set(P::LandscapeLength, p.printableWidth);
  return r;
}

// The getters hand out pointers to the object's own public members, so whatever a test writes,
// before or between engine calls, is what the next read sees. Those pointers stay good only as
// long as this object lives.
class FakePrinterData : public CPrinterData {
 public:
  FakePrinterData() {
    namespace M = modelrec::Model;
    model.set(M::DpiX, 600).set(M::DpiY, 600);
    // Records go in by table position, which lets FindCapability use the item number directly as a
    // vector index.
    for (uint16_t i = 0; i < std::size(kPapers); ++i) papers.push_back(PaperRecord(i, kPapers[i]));
    devmode.dmSize = sizeof(DEVMODEW);
    devmode.dmOrientation = 1;
    devmode.dmPaperSize = kA4;
    devmode.dmPrintQuality = 600;
    devmode.dmYResolution = 600;
    devmode.dmMediaType = 1;
    WriteField(&setup, SetupField::PdlId, 3);
    // One page per sheet at 100 percent and factor 1.0 is the neutral layout; a test changes just
    // the fields it is about.
    Set(SETTINGS_FIELD(NupPages), 1);
    Set(SETTINGS_FIELD(ScalingPercent), 100);
    Set(SETTINGS_FIELD(ScalingFactor), 1.0f);
    // Both indexes name A4, in step with dmPaperSize above. If they differed, the document paper
    // and the output paper would be two different records from the start.
    Set(SETTINGS_FIELD(PaperSizeIndex), kA4Item);
    Set(SETTINGS_FIELD(PrintSizeIndex), kA4Item);
    Set(SETTINGS_FIELD(DuplexBinding), 2);
  }

  // The value parameter is not deduced, so T comes from the field alone and a plain literal
  // converts to the field's type. With an ordinary T the int 1 would conflict with a 16-bit field
  // and the call would not compile.
  template <class T>
  void Set(TypedField<T> field, std::type_identity_t<T> value) { WriteField(&settings, field, value); }
  template <class T>
  T Get(TypedField<T> field) const { return ReadField(&settings, field); }
  void SetModelFlagsF(uint32_t flags) { model.set(modelrec::Model::FlagsF, flags); }
  // Changes the unit in which the printable areas are counted, not the resolution of the job. The
  // paper records keep their dot counts, so another value here makes the same numbers stand for
  // another physical size.
  void SetModelDots(uint16_t dots) { model.set(modelrec::Model::DpiX, dots).set(modelrec::Model::DpiY, dots); }
  // Both axes get the same resolution; the model's dots per inch are left alone.
  void SetResolution(int16_t dpi) { devmode.dmPrintQuality = devmode.dmYResolution = dpi; }

  DEVMODEW* GetDevMode() override { return &devmode; }
  DriverSettingsRecord* GetDriverSettings() override { return &settings; }
  SetupData* GetSetupData() override { return &setup; }
  ModelRecord* GetModelInfo() override { return reinterpret_cast<ModelRecord*>(model.bytes.data()); }
  // Answers for the one model record and for the listed papers. Any other category, and a paper
  // item past the end of the vector, gives null: with the three sample papers, item 2 is A3 and
  // item 3 is null.
  ModelCapabilityRecord* FindCapability(uint16_t category, uint16_t item) override {
    if (category == modelrec::kCatModel && item == 0) return GetModelInfo();
    if (category != modelrec::kCatPaper || item >= papers.size()) return nullptr;
    return reinterpret_cast<ModelCapabilityRecord*>(papers[item].bytes.data());
  }
  int CountCapabilities(uint16_t category) override {
    return category == modelrec::kCatPaper ? static_cast<int>(papers.size()) : 0;
  }
  // The output paper is picked by the stored PrintSizeIndex and not by the DEVMODE, so it can
  // differ from GetCurrentPageSize. An index beyond the list yields null.
  ModelCapabilityRecord* GetCurrentPaperSize() override {
    return FindCapability(modelrec::kCatPaper, Get(SETTINGS_FIELD(PrintSizeIndex)));
  }
  // The document paper is the DEVMODE's; its index is stored in the settings as the printer
  // data does.
  ModelCapabilityRecord* GetCurrentPageSize() override {
    // The first record with the DEVMODE's code wins: with dmPaperSize set to A3, PaperSizeIndex
    // becomes 2. When no record matches, the result is null and PaperSizeIndex keeps its earlier
    // value.
    for (uint16_t i = 0; i < papers.size(); ++i)
      if (ReadField(papers[i].bytes.data(), modelrec::Paper::Code) == static_cast<uint16_t>(devmode.dmPaperSize)) {
        Set(SETTINGS_FIELD(PaperSizeIndex), i);
        return FindCapability(modelrec::kCatPaper, i);
      }
    return nullptr;
  }
  bool IsCoverInsidePrinted() override { return coverPrinted; }

  DEVMODEW devmode = {};
  DriverSettingsRecord settings = {};
  SetupData setup = {};
  modelfix::Rec model{modelrec::kCatModel, 0, 440};
  std::vector<modelfix::Rec> papers;
  bool coverPrinted = false;
};

// A brush that keeps what the engine sets on it; deleting it counts in *deletes.
class BrushDouble : public CApiObjBrush {
 public:
  // The counter is borrowed, not owned. It must outlive the brush, because the destructor writes
  // through it.
  explicit BrushDouble(int* deletes) : m_deletes(deletes) {}
  ~BrushDouble() override { ++*m_deletes; }
  HBRUSH GetHandle() override { return nullptr; }
  // Gives out the live structure, so a style or colour written through this pointer is what
  // IsSolid and the PDL double read later.
  LOGBRUSH* GetLogBrush() override { return &logBrush; }
  // Only foreColor changes here; logBrush.lbColor does not follow. A recorded line shows the
  // LOGBRUSH, so a colour set through this method alone would not appear in it.
  void SetForeColor(COLORREF color) override { foreColor = color; }
  void SetBackColor(COLORREF) override {}
  COLORREF GetForeColor() override { return foreColor; }
  COLORREF GetBackColor() override { return 0xFFFFFF; }
  bool IsRealized() override { return false; }
  bool IsColorInPalette() override { return false; }
  bool IsHatched() override { return false; }
  // The one brush query that depends on state: it is false for a new brush, which starts hollow,
  // and turns true once the style becomes BS_SOLID.
  bool IsSolid() override { return logBrush.lbStyle == BS_SOLID; }
  bool IsPattern() override { return false; }
  bool IsScaled() override { return false; }
  void SetPatternSize(int32_t, int32_t) override {}
  void SetTargetBitmap(CApiObjBitmap* t) override { target = t; }
  CApiObjBitmap* GetTargetBitmap() override { return target; }
  RGBQUAD* GetPatternColorTable() override { return nullptr; }
  BYTE* GetPatternBits() override { return nullptr; }
  void SetOrigin(int32_t, int32_t) override {}
  POINT* GetOrigin() override { return &origin; }
  void SetBandOffset(int32_t) override {}
  // Returns itself without taking anything from the source, so the fields keep what was set on
  // this object.
  CApiObjBrush* CopyFrom(CApiObjBrush*) override { return this; }
  BITMAPINFO* GetPatternDib() override { return nullptr; }
  BITMAPINFO* AllocPatternDib(int32_t, int32_t, int32_t, int32_t, uint32_t) override { return nullptr; }
  bool BuildHatchPattern(int32_t, int32_t, bool, int32_t, int32_t) override { return false; }
  bool BuildHalftonePattern(int32_t, int32_t, int32_t, int32_t, uint32_t) override { return false; }
  void CreatePatternBrush(int32_t, int32_t, int32_t, int32_t) override {}
  void SetRgbQuadOrder(bool) override {}
  bool IsHatchBuilt() override { return false; }
  void SetPaletteMatch(bool) override {}
  RGBQUAD* GetPatternColors() override { return nullptr; }

  // Recognisable start values: a brush that reaches the PDL module untouched shows up as hollow
  // with colour 0x123456 and hatch 7, not as a zeroed structure.
  LOGBRUSH logBrush{BS_HOLLOW, 0x123456, 7};
  COLORREF foreColor = 0x123456;
  CApiObjBitmap* target = nullptr;
  POINT origin{};

 private:
  int* m_deletes;
};

// One frame line as it reached the PDL module.
struct LineCall {
  POINTL from, to;
  RECTL bounds;
  uint32_t mix;
  // Held by value, so it can still be checked after the brush has been deleted. The two bitmap
  // pointers that follow serve for comparing identity.
  LOGBRUSH brush;
  CApiObjBitmap* target;
  CApiObjBitmap* brushTarget;
};

// The log holds page, frame, line and security start calls in a single sequence, so a test can
// check their order against each other. The other drawing calls return a fixed result and leave no
// trace.
class PdlDouble : public CApiPDL {
 public:
  void Attach(CApiPrintJob*) override {}
  void PageSettingsChanged() override {}
  void SetPdlNumber(int) override {}
  int GetPdlNumber() override { return 1; }
  int StartDoc(int) override { return 0; }
  int StartPage(int, uint64_t) override { return 0; }
  // The blank count is an 8-bit number, but to_string prints it in decimal: phase 1 with 0 gives
  // "EndPage 1 0".
  int EndPage(int phase, uint8_t blank) override {
    log.push_back("EndPage " + std::to_string(phase) + " " + std::to_string(blank));
    return 0;
  }
  int EndDoc(int) override { return 0; }
  int TextOut(int, TextOutOp*) override { return 0; }
  int StretchBlt(int, StretchBltOp*) override { return 0; }
  int BitBlt(int, BitBltOp*) override { return 0; }
  int Paint(int, PaintOp*) override { return 0; }
  int Polyline(int phase, PolylineOp* op) override {
    log.push_back("Polyline " + std::to_string(phase));
    // Every polyline is in the log, but only one with exactly two points becomes a LineCall.
    // Everything is copied now, while the operation is valid; a null brush is recorded as a zeroed
    // LOGBRUSH with a null target.
    if (op->pointCount == 2 && op->points)
      lines.push_back(LineCall{op->points[0], op->points[1], op->bounds, op->mix,
                               op->brush ? *op->brush->GetLogBrush() : LOGBRUSH{}, op->target,
                               op->brush ? op->brush->GetTargetBitmap() : nullptr});
    return 0;
  }
  int FillRects(int, FillRectsOp*) override { return 0; }
  int FillPath(int, FillPathOp*) override { return 0; }
  int StrokePath(int, StrokePathOp*) override { return 0; }
  int StrokeAndFillPath(int, StrokeAndFillPathOp*) override { return 0; }
  int PassThrough(int, PassThroughOp*) override { return 0; }
  int DownloadFont(int, DownloadFontOp*) override { return 0; }
  int FillRegion(int, FillRegionOp*) override { return 0; }
  // The cell is dereferenced and copied, so it must not be null. The value is kept as a bare
  // pointer and is not read here.
  bool NotifyWatermarkPlugIn(int kind, const RECT* cell, float scale, int pageCounter, const uint64_t* value) override {
    notices.push_back(Notice{"watermark", kind, *cell, scale, pageCounter, value});
    return true;
  }
  bool IsOptionDialogEnabled() override { return false; }
  bool Reserved23() override { return false; }
  // The call is logged even when frameAllowed is false, so a test can tell a refused frame from
  // one that was never asked for.
  bool BeginPageFrame() override {
    log.push_back("BeginPageFrame");
    return frameAllowed;
  }
  void EndPageFrame() override { log.push_back("EndPageFrame"); }
  bool BeginWatermark() override { return true; }
  void EndWatermark() override {}
  void InitSecurityPlugIn() override { log.push_back("InitSecurityPlugIn"); }
  // Shares the list with the watermark notices, which preserves the order between the two; the
  // plugIn text tells them apart.
  bool NotifySecurityPlugIn(int kind, const RECT* cell, float scale, int pageCounter, const uint64_t* value) override {
    notices.push_back(Notice{"security", kind, *cell, scale, pageCounter, value});
    return true;
  }
  bool BeginSecurityOverlay() override { return true; }
  void EndSecurityOverlay() override {}
  bool IsColorPage() override { return false; }

  struct Notice {
    std::string plugIn;
    int kind;
    RECT cell;
    float scale;
    int pageCounter;
    const uint64_t* value;
  };
  bool frameAllowed = true;
  std::vector<std::string> log;
  std::vector<LineCall> lines;
  std::vector<Notice> notices;
};

// The poster member: a tile frame, switches for its marks, and a log of the marks drawn.
class PosterDouble : public fsdouble::PosterDouble {
 public:
  // The tile is 1000 wide and 2000 high but starts at 10,20, so its right and bottom edges differ
  // from its width and height.
  PosterDouble() { frame = RECT{10, 20, 1010, 2020}; }
  int PrintsCropMarks() override { return cropMarks; }
  int PrintsAssemblyMarks() override { return assemblyMarks; }
  // The rectangle is logged before it is altered, so the text shows what the caller passed: the
  // untouched frame gives "marks 10,20,1010,2020".
  bool DrawTileMarks(RECT* r) override {
    log.push_back("marks " + std::to_string(r->left) + "," + std::to_string(r->top) + "," + std::to_string(r->right) +
                  "," + std::to_string(r->bottom));
    r->left = -1;  // the callee may change what it is given
    return true;
  }
  bool DrawTileLabels() override {
    log.push_back("labels");
    return true;
  }

  int cropMarks = 1;
  int assemblyMarks = 1;
  std::vector<std::string> log;
};

// The security watermark member: ScaleRect doubles the rectangle, as in ID-tracking mode.
class SecurityDouble : public fsdouble::SecurityDouble {
 public:
  bool StartPage(CApiPrintJob*, int, const uint64_t*) override { return false; }
  // All four edges are doubled, so the rectangle moves as well as grows: 10,20,1010,2020 becomes
  // 20,40,2020,4040.
  bool ScaleRect(RECT* r) override {
    *r = RECT{r->left * 2, r->top * 2, r->right * 2, r->bottom * 2};
    return true;
  }
  bool IsActiveFlag() override { return false; }
};

// A page bitmap that only keeps its header; Reset records the new geometry.
class SurfaceDouble : public CApiObjBitmap {
 public:
  SurfaceDouble(int32_t width, int32_t height) {
    header.biSize = sizeof(header);
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 8;
  }
  HBITMAP GetHandle() override { return nullptr; }
  bool IsValid() override { return true; }
  uint32_t GetStride() override { return 0; }
  HPALETTE GetPalette() override { return nullptr; }
  HBITMAP CreateDib(HDC) override { return nullptr; }
  BITMAPINFOHEADER* GetInfoHeader() override { return &header; }
  RGBQUAD* GetColorTable() override { return nullptr; }
  BYTE* GetBits() override { return nullptr; }
  uint32_t GetColorUsage() override { return 0; }
  int32_t GetReserved() override { return 0; }
  void SetColorUsage(uint32_t) override {}
  bool WriteBits(const void*, uint32_t, uint32_t) override { return false; }
  // Width and height go into the header as well, but depth and planes are kept only in the resets
  // entry. After a reset to 1 bit per pixel the header still says 8.
  bool Reset(uint32_t width, uint32_t height, uint32_t bitsPerPixel, uint32_t planes) override {
    resets.push_back({width, height, bitsPerPixel, planes});
    header.biWidth = static_cast<LONG>(width);
    header.biHeight = static_cast<LONG>(height);
    return true;
  }
  bool SelectPalette(HDC) override { return false; }
  HBITMAP SelectIntoDC(HDC) override { return nullptr; }
  CApiObjBitmap* CopyFrom(CApiObjBitmap*) override { return this; }
  bool IsPageSurface() override { return true; }
  bool AllocBits(const void*, uint32_t, uint32_t) override { return false; }
  bool SetTrueColor24() override { return false; }

  BITMAPINFOHEADER header{};
  std::vector<std::vector<uint32_t>> resets;
};

// The job of the page engine's tests: its printer data and PDL given, a drawing surface of
// its own, the output paper not a listed one, and brushes that count their deletions.
class JobDouble : public fsdouble::RecordingJob {
 public:
  JobDouble(FakePrinterData* data, CApiPDL* pdlObject) {
    printerData = data;
    pdl = pdlObject;
    listedPaper = false;
    // A marker address for comparison only. Nothing lies behind it, so code under test may pass it
    // on but must not dereference it.
    drawingSurface = reinterpret_cast<CApiObjBitmap*>(0x5000);
  }
  // The pooled request is counted before availability is looked at, so a refused one counts too.
  // The caller owns the returned brush, and brushDeletes rises only when that brush is deleted.
  CApiObjBrush* CreateBrush(bool pooled) override {
    brushesPooled += pooled ? 1 : 0;
    return brushAvailable ? new BrushDouble(&brushDeletes) : nullptr;
  }

  bool brushAvailable = true;
  int brushDeletes = 0;
  int brushesPooled = 0;
};

// A main feature set wired to the doubles as Attach and PageSettingsChanged leave it.
struct EngineFixture {
  // The feature set points at the very structures that FakePrinterData returns from its getters,
  // so a later Set or a DEVMODE change reaches both without wiring again.
  EngineFixture() {
    fs.job = &job;
    fs.pdl = &pdl;
    fs.settings = &data.settings;
    fs.devMode = &data.devmode;
  }
  // Declaration order matters: the job takes the addresses of data and pdl, and since members are
  // destroyed in reverse, fs goes first while everything it points to still exists.
  FakePrinterData data;
  PdlDouble pdl;
  JobDouble job{&data, &pdl};
  CMainFeatureSet fs;
};

}  // namespace enginetest
