// Doubles for the page writer's tests: the printer data's page queries, a job with its sheet
// flags and orientation hand-over, a font realisation, a bitmap and a pattern brush; and
// PageWriter, the page level on an open document of its own (PageDocument) whose content and
// file bytes a test reads.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CaptureJob.h"
#include "ObjFontDouble.h"
#include "PageDocument.h"
#include "PdfPageLevel.h"
#include "PdfPageTree.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/PrinterData.h"
#include "umcore/ApiObjBitmap.h"
#include "umcore/ApiObjBrush.h"
#include "umcore/ApiObjFont.h"

namespace pdfpagetest {

// Paper, printable offset and printable size in device pixels; landscape (orientation 2)
// swaps the pairs. Records the orientation of the last query.
class PageData : public CPrinterData {
 public:
  bool GetPhysicalPaperSize(int32_t out[2], int32_t orientation) override { return Answer(paper, out, orientation); }
  bool GetPrintableOffset(int32_t out[2], int32_t orientation) override { return Answer(offset, out, orientation); }
  bool GetPrintableSize(int32_t out[2], int32_t orientation) override { return Answer(printable, out, orientation); }
  DriverSettingsRecord* GetDriverSettings() override { return &settings; }

  int32_t paper[2] = {4960, 7016};  // A4 at 600 dpi
  int32_t offset[2] = {100, 100};
  int32_t printable[2] = {4760, 6800};
  int32_t lastOrientation = -1;
  DriverSettingsRecord settings{};

 private:
  bool Answer(const int32_t pair[2], int32_t out[2], int32_t orientation) {
    lastOrientation = orientation;
    out[0] = pair[orientation == 2 ? 1 : 0];
    out[1] = pair[orientation == 2 ? 0 : 1];
    return true;
  }
};

// The job's sheet flags portrait; the orientation hand-overs logged.
class PageJob : public CaptureJob {
 public:
  PageJob() {
    sheetFlags = 1u << kSheetOrientationShift;  // portrait
    sheetFlagsAnswer = &sheetFlags;
  }
  int TakeOrientation() override {
    ++taken;
    return devmodeOrientation;
  }
  DEVMODEW* SetOrientation(int orientation) override {
    given.push_back(orientation);
    return nullptr;
  }

  int devmodeOrientation = 2;
  int taken = 0;
  std::vector<int> given;
};

// An installed face; single-byte text (the simple form) unless told otherwise.
// Its face is named as its family; it is drawn upright at its size.
class TestFont : public ObjFontDouble {
 public:
  static constexpr uint32_t kSimpleFont = 0x80000;

  explicit TestFont(const char16_t* family = u"DejaVu Sans", const char16_t* style = u"Book", float size = 12,
                    uint32_t flags = kFontInfoTrueType | kSimpleFont)
      : ObjFontDouble(family, size, flags, 0, 0, style) {
    SetFace(family);
    info.transform[0] = info.transform[3] = 1;
  }
};

// A bottom-up bitmap held in memory.
class TestBitmap : public CApiObjBitmap {
 public:
  TestBitmap(int32_t width, int32_t height, uint16_t bitCount, uint8_t fill, uint32_t sizeImage = 0) {
    header = {sizeof(BITMAPINFOHEADER), width, height, 1, bitCount, BI_RGB, sizeImage, 0, 0, 0, 0};
    bits.assign(static_cast<size_t>((width * bitCount + 31) / 32 * 4 * height), fill);
  }
  HBITMAP GetHandle() override { return nullptr; }
  bool IsValid() override { return true; }
  uint32_t GetStride() override { return static_cast<uint32_t>((header.biWidth * header.biBitCount + 31) / 32 * 4); }
  HPALETTE GetPalette() override { return nullptr; }
  HBITMAP CreateDib(HDC) override { return nullptr; }
  BITMAPINFOHEADER* GetInfoHeader() override { return &header; }
  RGBQUAD* GetColorTable() override { return colors.empty() ? nullptr : colors.data(); }
  BYTE* GetBits() override { return bits.data(); }
  uint32_t GetColorUsage() override { return 0; }
  int32_t GetReserved() override { return 0; }
  void SetColorUsage(uint32_t) override {}
  bool WriteBits(const void*, uint32_t, uint32_t) override { return false; }
  bool Reset(uint32_t, uint32_t, uint32_t, uint32_t) override { return false; }
  bool SelectPalette(HDC) override { return false; }
  HBITMAP SelectIntoDC(HDC) override { return nullptr; }
  CApiObjBitmap* CopyFrom(CApiObjBitmap*) override { return this; }
  bool IsPageSurface() override { return false; }
  bool AllocBits(const void*, uint32_t, uint32_t) override { return false; }
  bool SetTrueColor24() override { return false; }

  BITMAPINFOHEADER header{};
  std::vector<uint8_t> bits;
  std::vector<RGBQUAD> colors;
};

// A brush with a LOGBRUSH and a packed 8 x 8, 1-bit pattern DIB.
class PatternBrush : public CApiObjBrush {
 public:
  PatternBrush(UINT style, COLORREF color, const uint8_t rows[8], const RGBQUAD* colors) {
    logBrush.lbStyle = style;
    logBrush.lbColor = color;
    if (rows) {
      dib.assign(sizeof(BITMAPINFOHEADER) + 2 * sizeof(RGBQUAD) + 32, 0);
      auto* info = reinterpret_cast<BITMAPINFO*>(dib.data());
      info->bmiHeader = {sizeof(BITMAPINFOHEADER), 8, 8, 1, 1, BI_RGB, 32, 0, 0, colors ? 2u : 0u, 0};
      if (colors) std::memcpy(info->bmiColors, colors, 2 * sizeof(RGBQUAD));
      for (int y = 0; y < 8; ++y) Bits()[y * 4] = rows[y];
    }
  }
  uint8_t* Bits() { return dib.data() + sizeof(BITMAPINFOHEADER) + 2 * sizeof(RGBQUAD); }
  BITMAPINFO* Info() { return dib.empty() ? nullptr : reinterpret_cast<BITMAPINFO*>(dib.data()); }

  HBRUSH GetHandle() override { return {}; }
  LOGBRUSH* GetLogBrush() override { return &logBrush; }
  void SetForeColor(COLORREF) override {}
  void SetBackColor(COLORREF) override {}
  COLORREF GetForeColor() override { return logBrush.lbColor; }
  COLORREF GetBackColor() override { return {}; }
  bool IsRealized() override { return true; }
  bool IsColorInPalette() override { return {}; }
  bool IsHatched() override { return {}; }
  bool IsSolid() override { return logBrush.lbStyle == BS_SOLID; }
  bool IsPattern() override { return {}; }
  bool IsScaled() override { return {}; }
  void SetPatternSize(int32_t, int32_t) override {}
  void SetTargetBitmap(CApiObjBitmap*) override {}
  CApiObjBitmap* GetTargetBitmap() override { return {}; }
  RGBQUAD* GetPatternColorTable() override { return Info() && Info()->bmiHeader.biClrUsed ? Info()->bmiColors : nullptr; }
  BYTE* GetPatternBits() override { return dib.empty() ? nullptr : Bits(); }
  void SetOrigin(int32_t, int32_t) override {}
  POINT* GetOrigin() override { return &origin; }
  void SetBandOffset(int32_t) override {}
  CApiObjBrush* CopyFrom(CApiObjBrush*) override { return this; }
  BITMAPINFO* GetPatternDib() override { return Info(); }
  BITMAPINFO* AllocPatternDib(int32_t, int32_t, int32_t, int32_t, uint32_t) override { return Info(); }
  bool BuildHatchPattern(int32_t, int32_t, bool, int32_t, int32_t) override { return {}; }
  bool BuildHalftonePattern(int32_t, int32_t, int32_t, int32_t, uint32_t) override { return {}; }
  void CreatePatternBrush(int32_t, int32_t, int32_t, int32_t) override {}
  void SetRgbQuadOrder(bool) override {}
  bool IsHatchBuilt() override { return {}; }
  void SetPaletteMatch(bool) override {}
  RGBQUAD* GetPatternColors() override { return GetPatternColorTable(); }

  LOGBRUSH logBrush{};
  POINT origin{};
  std::vector<uint8_t> dib;
};

// The page level on an open document of the job above.
class PageWriter {
 public:
  explicit PageWriter(uint32_t jobFlags = 0, uint16_t dpi = 600, bool colorReport = true)
      : document(jobFlags, dpi, colorReport) {
    job.printerData = &data;
    document.SetJob(&job);
    EXPECT_EQ(0, document.OpenOutput());
  }
  // BeginPage, SetPageMatrix and the first drawing's OpenPageContent.
  void StartPage() {
    printer.BeginPage();
    printer.SetPageMatrix();
    printer.OpenPageContent(false);
  }
  // The current page's content stream as written so far.
  std::string Content() const {
    CPage* page = printer.GetCurrentPage();
    if (!page || !page->GetContent()) return {};
    const CByteBuffer& data = page->GetContent()->GetData();
    return std::string(reinterpret_cast<const char*>(data.Data()), data.Size());
  }
  // Content after the base-matrix line.
  std::string Drawn() const {
    const std::string all = Content();
    const size_t end = all.find('\n');
    return end == std::string::npos ? std::string() : all.substr(end + 1);
  }
  // Ends the document; the file's bytes.
  std::string Finish() {
    EXPECT_EQ(0, document.FinishDocument());
    return job.bytes;
  }

  PageData data;
  PageJob job;
  PageDocument document;
  CPdfPageLevel& printer = document.page;
};

}  // namespace pdfpagetest
