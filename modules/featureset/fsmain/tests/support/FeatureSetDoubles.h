// Recording doubles of what the main feature set talks to, shared by its test programs: a print
// job over a given printer data, a PDL object, a render filter, a bitmap in plain memory, and
// poster and security members with neutral answers. Every call the feature set makes into them
// is answered simply and recorded for the tests to read; a test derives from them where it
// watches more.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "PrintJobDouble.h"
#include "fsmain/ApiFeatureSet.h"
#include "fsposter/ApiPoster.h"
#include "fssecurity/ApiSecurityPkg.h"
#include "pdlkit/ApiPDL.h"
#include "printerdata/ApiPrinterData.h"
#include "umcore/ApiObjBitmap.h"
#include "umcore/ApiObjBrush.h"
#include "umcore/ApiPrintJob.h"
#include "umcore/ApiRenderFilter.h"
#include "umcore/ChainOpRecords.h"

namespace fsdouble {

// A device-independent bitmap in a vector: the header and colour table are the object's own,
// the pixels exist after CreateDib (or Make). Rows are bottom-up as in any DIB.
class TestBitmap : public CApiObjBitmap {
 public:
  TestBitmap() { info_.header.biSize = sizeof(BITMAPINFOHEADER); }
  // A bitmap with pixels: biSizeImage = stride x height, filled with fill.
  static std::unique_ptr<TestBitmap> Make(int32_t width, int32_t height, uint16_t bitsPerPixel, uint8_t fill = 0) {
    auto bitmap = std::make_unique<TestBitmap>();
    BITMAPINFOHEADER& h = bitmap->info_.header;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = bitsPerPixel;
    h.biCompression = BI_RGB;
    bitmap->CreateDib(nullptr);
    std::memset(bitmap->bits_.data(), fill, bitmap->bits_.size());
    return bitmap;
  }

  HBITMAP GetHandle() override { return nullptr; }
  bool IsValid() override { return info_.header.biWidth != 0 && info_.header.biHeight != 0; }
  uint32_t GetStride() override {
    return (static_cast<uint32_t>(info_.header.biWidth) * info_.header.biBitCount + 31) / 32 * 4;
  }
  HPALETTE GetPalette() override { return nullptr; }
  HBITMAP CreateDib(HDC) override {
    const int32_t height = info_.header.biHeight < 0 ? -info_.header.biHeight : info_.header.biHeight;
    info_.header.biSizeImage = GetStride() * static_cast<uint32_t>(height);
    bits_.assign(info_.header.biSizeImage, 0);
    return bits_.empty() ? nullptr : reinterpret_cast<HBITMAP>(1);
  }
  BITMAPINFOHEADER* GetInfoHeader() override { return &info_.header; }
  RGBQUAD* GetColorTable() override { return info_.colors; }
  BYTE* GetBits() override { return bits_.empty() ? nullptr : bits_.data(); }
  uint32_t GetColorUsage() override { return DIB_RGB_COLORS; }
  int32_t GetReserved() override { return 0; }
  void SetColorUsage(uint32_t) override {}
  bool WriteBits(const void*, uint32_t, uint32_t) override { return false; }
  bool Reset(uint32_t, uint32_t, uint32_t, uint32_t) override { return true; }
  bool SelectPalette(HDC) override { return false; }
  HBITMAP SelectIntoDC(HDC) override { return nullptr; }
  CApiObjBitmap* CopyFrom(CApiObjBitmap*) override { return this; }
  bool IsPageSurface() override { return false; }
  bool AllocBits(const void*, uint32_t, uint32_t) override { return false; }
  bool SetTrueColor24() override { return true; }

  std::vector<BYTE>& Bits() { return bits_; }

 private:
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colors[256];
  } info_{};
  std::vector<BYTE> bits_;
};

// A blit as the PDL object received it, with what its source held at that moment (band
// bitmaps are deleted right after the call).
struct BlitCall {
  int phase = 0;
  BitBltOp op{};
  BITMAPINFOHEADER sourceHeader{};
  RGBQUAD sourceColors[2]{};
  std::vector<BYTE> sourceBits;
};

class RecordingPdl : public CApiPDL {
 public:
  void Attach(CApiPrintJob*) override {}
  void PageSettingsChanged() override { calls.push_back("PageSettingsChanged"); }
  void SetPdlNumber(int) override {}
  int GetPdlNumber() override { return 1; }
  int StartDoc(int phase) override { return Record("StartDoc", phase); }
  int StartPage(int phase, uint64_t) override { return Record("StartPage", phase); }
  int EndPage(int phase, uint8_t) override { return Record("EndPage", phase); }
  int EndDoc(int phase) override { return Record("EndDoc", phase); }
  int TextOut(int phase, TextOutOp*) override { return Record("TextOut", phase); }
  int StretchBlt(int phase, StretchBltOp*) override { return Record("StretchBlt", phase); }
  int BitBlt(int phase, BitBltOp* op) override {
    BlitCall call;
    call.phase = phase;
    call.op = *op;
    if (op->source) {
      call.sourceHeader = *op->source->GetInfoHeader();
      std::memcpy(call.sourceColors, op->source->GetColorTable(), sizeof call.sourceColors);
      if (BYTE* bits = op->source->GetBits()) call.sourceBits.assign(bits, bits + call.sourceHeader.biSizeImage);
    }
    blits.push_back(std::move(call));
    return Record("BitBlt", phase);
  }
  int Paint(int phase, PaintOp*) override { return Record("Paint", phase); }
  int Polyline(int phase, PolylineOp*) override { return Record("Polyline", phase); }
  int FillRects(int phase, FillRectsOp*) override { return Record("FillRects", phase); }
  int FillPath(int phase, FillPathOp*) override { return Record("FillPath", phase); }
  int StrokePath(int phase, StrokePathOp*) override { return Record("StrokePath", phase); }
  int StrokeAndFillPath(int phase, StrokeAndFillPathOp*) override { return Record("StrokeAndFillPath", phase); }
  int PassThrough(int phase, PassThroughOp*) override { return Record("PassThrough", phase); }
  int DownloadFont(int phase, DownloadFontOp*) override { return Record("DownloadFont", phase); }
  int FillRegion(int phase, FillRegionOp*) override { return Record("FillRegion", phase); }
  bool NotifyWatermarkPlugIn(int kind, const RECT*, float, int, const uint64_t*) override {
    calls.push_back("NotifyWatermarkPlugIn " + std::to_string(kind));
    return true;
  }
  bool IsOptionDialogEnabled() override { return false; }
  bool Reserved23() override { return false; }
  bool BeginPageFrame() override { return true; }
  void EndPageFrame() override { calls.push_back("EndPageFrame"); }
  bool BeginWatermark() override { return true; }
  void EndWatermark() override {}
  void InitSecurityPlugIn() override { calls.push_back("InitSecurityPlugIn"); }
  bool NotifySecurityPlugIn(int kind, const RECT*, float, int, const uint64_t*) override {
    calls.push_back("NotifySecurityPlugIn " + std::to_string(kind));
    return true;
  }
  bool BeginSecurityOverlay() override { return true; }
  void EndSecurityOverlay() override {}
  bool IsColorPage() override { return false; }

  std::vector<std::string> calls;  // "Name phase" per chain operation
  std::vector<BlitCall> blits;

 private:
  int Record(const char* name, int phase) {
    calls.push_back(std::string(name) + " " + std::to_string(phase));
    return 0;
  }
};

// Draws nothing: lists the operations it was asked to draw (BitBlt and StretchBlt with their
// mode), and TextOut and FillPath change the descriptions of their brushes, as a filter may
// while it draws. Records the band conversions; a band is converted with a plain threshold
// (grey 128 and up is white).
class RecordingRenderFilter : public CApiRenderFilter {
 public:
  void Attach(CApiPrintJob*) override {}
  void PageSettingsChanged() override {}
  void SetNumber(int) override {}
  int GetNumber() override { return 1; }
  int RenderBitBlt(BitBltOp*, int mode) override { return Record("BitBlt " + std::to_string(mode)); }
  int RenderPaint(PaintOp*) override { return Record("Paint"); }
  int RenderStretchBlt(StretchBltOp*, int mode) override { return Record("StretchBlt " + std::to_string(mode)); }
  int RenderPolyline(PolylineOp*) override { return Record("Polyline"); }
  int RenderTextOut(TextOutOp* op) override {
    Scribble(op->foregroundBrush);
    Scribble(op->opaqueBrush);
    return Record("TextOut");
  }
  int RenderFillRects(FillRectsOp*) override { return Record("FillRects"); }
  int RenderFillPath(FillPathOp* op) override {
    Scribble(op->brush);
    return Record("FillPath");
  }
  int RenderStrokePath(StrokePathOp*) override { return Record("StrokePath"); }
  int RenderStrokeAndFillPath(StrokeAndFillPathOp*) override { return Record("StrokeAndFillPath"); }
  int RenderFillRegion(FillRegionOp*) override { return Record("FillRegion"); }
  int NeedsRasterPath(CApiObjRegion*, CApiObjPath*) override { return 0; }
  void BeginOperation(CApiObjRegion*, CApiObjBitmap*) override {}
  void EndOperation() override {}
  int GetClipRects(CApiObjRegion*, RECT**) override { return 0; }
  int GetClipBounds(CApiObjRegion*, RECT*) override { return 0; }
  RECT* GetImageRegion(int, int, int, int, CApiObjRegion*) override { return nullptr; }
  int GetPixelLayout16(uint32_t, const uint32_t*) override { return 1; }
  int GetRgb32Layout(uint32_t, const uint32_t*) override { return 3; }
  int StretchToMono(const uint8_t*, uint8_t*, int, int, int, int, int, int, int, int, int, int, const uint32_t*,
                    int, int, int, int, int, uint32_t, int, int, int) override { return 0; }
  int ConvertPatternToMono(const uint8_t*, uint8_t*, int, int, int, int, int, int, int, int, const uint32_t*, int,
                           int, int, int, int, uint32_t, int) override { return 0; }
  int RenderImageMono(CApiObjBitmap*, int, int, int, int, int, int, int, int, const RECT*, uint8_t*, int,
                      int) override { return 0; }
  void MirrorCopy(int, int, int, int, int, int, CApiObjBitmap*, uint8_t*) override {}
  int EncodePackBits(const uint8_t*, int, uint8_t*) override { return 0; }
  int EncodeDeltaRow(const uint8_t*, const uint8_t*, int, uint8_t*) override { return 0; }
  CApiObjBitmap* AcquireWorkBitmap(CApiObjBitmap*, int, int) override { return nullptr; }
  CApiObjBitmap* ReleaseWorkBitmap(CApiObjBitmap*) override { return nullptr; }
  void FillWorkBitmap(CApiObjBitmap*, uint8_t, int, int) override {}
  void OffsetPoints(void*, int, int) override {}
  uint32_t MixToRop(uint32_t) override { return 0; }
  void CopyBitsFromOffset(int, int, int, const uint8_t*, uint8_t*, int) override {}
  int ConvertBand(BandConversion* block) override {
    bands.push_back(*block);
    const size_t width = static_cast<size_t>(block->width);
    const size_t sourceStride = (width + 3) / 4 * 4, targetStride = (width + 31) / 32 * 4;
    for (size_t y = 0; y < static_cast<size_t>(block->rows); ++y) {
      uint8_t* to = block->destination + y * targetStride;
      std::memset(to, 0, targetStride);
      for (size_t x = 0; x < width; ++x)
        if (block->source[y * sourceStride + x] >= 128) to[x / 8] = static_cast<uint8_t>(to[x / 8] | (0x80u >> (x % 8)));
    }
    return 1;
  }
  void Reserved37() override {}
  void Reserved38() override {}
  void Reserved39() override {}
  void Reserved40() override {}
  void Reserved41() override {}
  void Reserved42() override {}
  void Reserved43() override {}
  void Reserved44() override {}
  void Reserved45() override {}
  void Reserved46() override {}
  void Reserved47() override {}
  void Rotate(const uint8_t*, uint32_t*, uint32_t*, uint32_t, uint8_t*, int) override {}
  void DctBegin(int, int, int, const void*, const void*, const void*, float, int, int, int) override {}
  int DctEncode(const uint8_t*, int, uint8_t*) override { return 0; }
  void PrepareBitmapForm() override {}
  bool UsesDibSections() override { return true; }

  std::vector<std::string> calls;
  std::vector<BandConversion> bands;

 private:
  int Record(std::string name) {
    calls.push_back(std::move(name));
    return 1;
  }
  static void Scribble(CApiObjBrush* brush) {
    if (LOGBRUSH* log = brush ? brush->GetLogBrush() : nullptr) {
      log->lbStyle = 0x5A5A;
      log->lbColor = 0x123456;
      log->lbHatch = 0x77;
    }
  }
};

// A print job over a given printer data, the job double as the feature set's job answers: the
// x64 environment, a page state, the sheet flags of a sheet's first and last page, a listed
// output paper, output that flushes. The PDL object, render filter, surfaces, page number,
// page flags and paper answer are set by the test; bitmaps it creates are TestBitmaps the
// caller owns, brushes it does not make. TakeOrientation and SetOrientation work on the printer
// data's current DEVMODE, and ApplyDevMode calls PageSettingsChanged of the member in applyTo.
class RecordingJob : public PrintJobDouble {
 public:
  RecordingJob() {
    environmentKind = 2;
    pageState = &transform;
    sheetFlags = kSheetEnds | kSheetStarts;
    sheetFlagsAnswer = &sheetFlags;
    listedPaper = true;
    flushAnswer = 1;
    makeBitmap = [] { return new TestBitmap; };
    onApplyDevMode = [this] {
      if (applyTo) applyTo->PageSettingsChanged();
    };
  }
  int TakeOrientation() override {
    DEVMODEW* dm = printerData ? printerData->GetDevMode() : nullptr;
    if (!dm) return 0;
    ++orientationsTaken;
    const int orientation = dm->dmOrientation;
    if (orientation == DMORIENT_LANDSCAPE) dm->dmOrientation = DMORIENT_PORTRAIT;
    return orientation;
  }
  DEVMODEW* SetOrientation(int orientation) override {
    DEVMODEW* dm = printerData ? printerData->GetDevMode() : nullptr;
    if (dm) dm->dmOrientation = static_cast<SHORT>(orientation);
    return dm;
  }

  CApiCommonFeatureSet* applyTo = nullptr;
  int orientationsTaken = 0;
};

// A poster member with neutral answers: on, a fixed tile frame, a 2 x 2 layout, no marks; it
// moves and intersects nothing. Tests override what they watch.
class PosterDouble : public CApiPoster {
 public:
  void Attach(CApiPrintJob*) override {}
  void PageSettingsChanged() override {}
  void SetIndex(int) override {}
  int GetIndex() override { return 0; }
  const PriorityTable* GetPriorityTable() override { return nullptr; }
  bool IsKind(int kind) override { return kind == kKind; }
  bool AttachJob(CApiPrintJob*) override { return true; }
  bool StartDoc(CApiPrintJob*) override { return true; }
  bool IsPosterOn() override { return on; }
  bool PrintsProofSheet() override { return false; }
  bool PrintsPosterPages() override { return true; }
  uint32_t GetLayout() override { return 0x20002; }
  uint32_t GetTileCount() override { return 4; }
  uint32_t GetTileCounter() override { return 0; }
  bool GetTileFrame(RECT* out) override {
    *out = frame;
    return true;
  }
  int PrintsCropMarks() override { return 0; }
  int PrintsAssemblyMarks() override { return 0; }
  bool SetTileIndex(uint32_t) override { return true; }
  bool SetProofSheetPass(int) override { return true; }
  bool ComputeScale(bool, RECT*) override { return true; }
  bool SetTileOrigin(bool, RECT*) override { return true; }
  bool ComputeTileFrame(bool, RECT*) override { return true; }
  bool IntersectRects(RECT*, const RECT*, const RECT*) override { return true; }
  bool DrawTileMarks(RECT*) override { return true; }
  bool DrawTileLabels() override { return true; }

  bool on = true;
  RECT frame = {1000, 1000, 3000, 4000};
};

// A security member with neutral answers: active, embedding on every page, and halving the
// rectangles it scales. Tests override what they watch.
class SecurityDouble : public CApiSecurityPkg {
 public:
  void Attach(CApiPrintJob*) override {}
  void PageSettingsChanged() override {}
  void SetIndex(int) override {}
  int GetIndex() override { return 0; }
  const PriorityTable* GetPriorityTable() override { return nullptr; }
  bool IsKind(int kind) override { return kind == kKind; }
  bool OnPageEvent(int, CApiPDL*, CApiPrintJob*, int, const RECT*, float, int, const uint64_t*) override {
    return true;
  }
  void Init() override {}
  void SetDocumentName(const char*) override {}
  bool AttachJob(int, CApiPDL*, CApiPrintJob*, int) override { return true; }
  bool StartPage(CApiPrintJob*, int, const uint64_t*) override { return true; }
  void EmbedIDTracking(bool, bool, RECT*) override {}
  bool ScaleRect(RECT* rect) override {
    *rect = RECT{rect->left / 2, rect->top / 2, rect->right / 2, rect->bottom / 2};
    return true;
  }
  bool IsActiveFlag() override { return true; }
  bool IsJobCancelled() override { return false; }
};

}  // namespace fsdouble
