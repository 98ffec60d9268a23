// A PDL module for the job's tests: GetClass answers "CTestPdl", a PDL object that logs the
// calls the job makes on it (its number, attach, page settings, destruction). With the
// environment variable ZO_TEST_PDL_FIELDS set, TextOut, StretchBlt and BitBlt also log the
// fields of their operation record and of the objects it refers to, as "|name=value" items.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "ChainLog.h"
#include "pdlzpdl/ApiPDL.h"
#include "umcore/ApiObjBitmap.h"
#include "umcore/ApiObjBrush.h"
#include "umcore/ApiObjFont.h"
#include "umcore/ApiObjRegion.h"

namespace {

bool LogsFields() { return std::getenv("ZO_TEST_PDL_FIELDS") != nullptr; }

std::string Narrow(const WCHAR* text, size_t length = static_cast<size_t>(-1)) {
  std::string out;
  for (size_t i = 0; text && i < length && text[i]; ++i) out += static_cast<char>(text[i] & 0xFF);
  return out;
}

std::string Hex(uint32_t value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%X", value);
  return buffer;
}

std::string Box(CApiObjRegion* region) {
  RECT box{};
  if (!region || !region->GetBox(&box)) return "none";
  return "(" + std::to_string(box.left) + "," + std::to_string(box.top) + "," + std::to_string(box.right) + "," +
         std::to_string(box.bottom) + ")";
}

std::string Rect4(int32_t a, int32_t b, int32_t c, int32_t d) {
  return "(" + std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c) + "," + std::to_string(d) + ")";
}

std::string Surface(CApiObjBitmap* bitmap) {
  if (!bitmap) return "none";
  return bitmap->IsPageSurface() ? "page" : "other";
}

void LogTextFields(TextOutOp* op) {
  const FontInfo* info = op->font ? op->font->GetFontInfo() : nullptr;
  const LOGBRUSH* brush = op->foregroundBrush ? op->foregroundBrush->GetLogBrush() : nullptr;
  std::string line = "TextOut fields|text=" + Narrow(op->text, op->textLength) +
                     "|glyphs=" + std::to_string(op->glyphCount);
  if (op->positions && op->glyphCount)
    line += "|first=" + std::to_string(op->positions[0].x) + "," + std::to_string(op->positions[0].y) +
            "|last=" + std::to_string(op->positions[op->glyphCount - 1].x) + "," +
            std::to_string(op->positions[op->glyphCount - 1].y);
  if (info)
    line += "|face=" + Narrow(info->faceName) + "|family=" + Narrow(info->familyName) + "|style=" +
            Narrow(info->styleName) + "|unique=" + Narrow(info->uniqueName) + "|id=" + Hex(info->fontId) +
            "|em=" + std::to_string(info->emHeight) + "|escapement=" + std::to_string(info->escapement) +
            "|weight=" + std::to_string(info->weight) + "|flags=" + Hex(info->flags);
  if (brush) line += "|brush=" + std::to_string(brush->lbStyle) + "/" + Hex(brush->lbColor);
  line += "|clip=" + Box(op->clip) + "|bounds=" + Rect4(op->bounds.left, op->bounds.top, op->bounds.right,
                                                        op->bounds.bottom) +
          "|mode=" + std::to_string(op->textMode) + "|mix=" + Hex(op->foregroundMix) + "|target=" + Surface(op->target);
  LogCall("pdl", line);
}

void LogStretchFields(StretchBltOp* op) {
  std::string line = "StretchBlt fields";
  if (BITMAPINFOHEADER* header = op->source ? op->source->GetInfoHeader() : nullptr) {
    line += "|source=" + std::to_string(header->biWidth) + "x" + std::to_string(header->biHeight) + "x" +
            std::to_string(header->biBitCount);
    const BYTE* bits = op->source->GetBits();
    const uint32_t size = header->biSizeImage;
    if (bits && size <= 96) {
      line += "|bits=";
      char byte[4];
      for (uint32_t i = 0; i < size; ++i) {
        std::snprintf(byte, sizeof byte, "%02X", bits[i]);
        line += byte;
      }
    }
  }
  line += "|src=" + Rect4(op->sourceX, op->sourceY, op->sourceWidth, op->sourceHeight) +
          "|dst=" + Rect4(op->targetX, op->targetY, op->targetWidth, op->targetHeight) +
          "|rop=" + Hex(op->foregroundRop) + "/" + Hex(op->backgroundRop) + "|clip=" + Box(op->clip) +
          "|target=" + Surface(op->target);
  LogCall("pdl", line);
}

void LogBitBltFields(BitBltOp* op) {
  LogCall("pdl", "BitBlt fields|dst=" + Rect4(op->targetX, op->targetY, op->targetWidth, op->targetHeight) +
                     "|srcpt=" + std::to_string(op->sourceX) + "," + std::to_string(op->sourceY) +
                     "|rop=" + Hex(op->foregroundRop) + "/" + Hex(op->backgroundRop) + "|target=" + Surface(op->target) +
                     "|source=" + (op->source ? "set" : "none"));
}

class CTestPdl : public CApiPDL {
 public:
  ~CTestPdl() override { LogCall("pdl", "destroyed"); }
  void Attach(CApiPrintJob*) override { LogCall("pdl", "Attach"); }
  void PageSettingsChanged() override { LogCall("pdl", "PageSettingsChanged"); }
  void SetPdlNumber(int number) override {
    m_number = number;
    LogCall("pdl", "SetPdlNumber " + std::to_string(number));
  }
  int GetPdlNumber() override { return m_number; }
  int StartDoc(int phase) override { return Log("StartDoc", phase); }
  int StartPage(int phase, uint64_t) override { return Log("StartPage", phase); }
  int EndPage(int phase, uint8_t) override { return Log("EndPage", phase); }
  int EndDoc(int phase) override { return Log("EndDoc", phase); }
  int TextOut(int phase, TextOutOp* op) override {
    if (op && LogsFields()) LogTextFields(op);
    return Log("TextOut", phase);
  }
  int StretchBlt(int phase, StretchBltOp* op) override {
    if (op && LogsFields()) LogStretchFields(op);
    return Log("StretchBlt", phase);
  }
  int BitBlt(int phase, BitBltOp* op) override {
    if (op && LogsFields()) LogBitBltFields(op);
    return Log("BitBlt", phase);
  }
  int Paint(int phase, PaintOp*) override { return Log("Paint", phase); }
  int Polyline(int phase, PolylineOp*) override { return Log("Polyline", phase); }
  int FillRects(int phase, FillRectsOp*) override { return Log("FillRects", phase); }
  int FillPath(int phase, FillPathOp*) override { return Log("FillPath", phase); }
  int StrokePath(int phase, StrokePathOp*) override { return Log("StrokePath", phase); }
  int StrokeAndFillPath(int phase, StrokeAndFillPathOp*) override { return Log("StrokeAndFillPath", phase); }
  int PassThrough(int phase, PassThroughOp*) override { return Log("PassThrough", phase); }
  int DownloadFont(int phase, DownloadFontOp*) override { return Log("DownloadFont", phase); }
  int FillRegion(int phase, FillRegionOp*) override { return Log("FillRegion", phase); }
  bool NotifyWatermarkPlugIn(int, const RECT*, float, int, const uint64_t*) override { return true; }
  bool IsOptionDialogEnabled() override { return false; }
  bool Reserved23() override { return false; }
  bool BeginPageFrame() override { return false; }
  void EndPageFrame() override {}
  bool BeginWatermark() override { return false; }
  void EndWatermark() override {}
  void InitSecurityPlugIn() override {}
  bool NotifySecurityPlugIn(int, const RECT*, float, int, const uint64_t*) override { return true; }
  bool BeginSecurityOverlay() override { return false; }
  void EndSecurityOverlay() override {}
  // ZO_TEST_PDL_COLOR_PAGE set: the page has colour.
  bool IsColorPage() override { return std::getenv("ZO_TEST_PDL_COLOR_PAGE") != nullptr; }

 private:
  int Log(const char* operation, int phase) {
    LogPhase("pdl", operation, phase);
    return 1;
  }
  int m_number = 0;
};

}  // namespace

extern "C" DRVEXPORT void* GetClass(const char* className, unsigned hostVersion) {
  if (hostVersion != 14 || !className || std::strcmp(className, "CTestPdl") != 0) return nullptr;
  return static_cast<CApiPDL*>(new (std::nothrow) CTestPdl());
}
