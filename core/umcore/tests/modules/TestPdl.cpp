// A PDL module for the job's tests: GetClass answers "CTestPdl", a PDL object that logs the
// calls the job makes on it (its number, attach, page settings, destruction). With the
// environment variable ZO_TEST_PDL_FIELDS set, TextOut, StretchBlt and BitBlt also log the
// fields of their operation record and of the objects it refers to, as "|name=value" items.
// With ZO_TEST_PDL_PLACEMENT set, the phase-1 page start logs the page value, the job's page
// transform and the main feature set's placed rectangle, and every phase-1 drawing operation
// logs its bounds (see LogPlacement and LogBounds).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "ChainLog.h"
#include "fsmain/ApiFeatureSet.h"
#include "pdlkit/ApiPDL.h"
#include "umcore/ApiPrintJob.h"
#include "umcore/PageTransform.h"
#include "umcore/ApiObjBitmap.h"
#include "umcore/ApiObjBrush.h"
#include "umcore/ApiObjFont.h"
#include "umcore/ApiObjRegion.h"

namespace {

bool LogsFields() { return std::getenv("ZO_TEST_PDL_FIELDS") != nullptr; }
bool LogsPlacement() { return std::getenv("ZO_TEST_PDL_PLACEMENT") != nullptr; }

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

// "place value=<page value> transform=<flags>/<scale>/<x>,<y> placed=(l,t,r,b)": what the page
// engine decided for the page that starts, read from the job and its main feature set.
void LogPlacement(CApiPrintJob* job, uint64_t value) {
  if (!job) return;
  char text[160];
  const PageTransform* t = job->GetPageState();
  std::snprintf(text, sizeof text, "place value=%u transform=%u/%.6f/%d,%d", static_cast<uint32_t>(value),
                t ? t->flags : 0u, t ? static_cast<double>(t->scale) : 1.0, t ? t->offsetX : 0, t ? t->offsetY : 0);
  std::string line = text;
  CObjArray<CApiCommonFeatureSet>* chain = job->GetFeatureSets();
  for (int i = 0; chain && i < chain->GetCount(); ++i) {
    CApiCommonFeatureSet* member = chain->GetAt(i);
    if (!member || !member->IsKind(kFeatureSetMain)) continue;
    const RECT* placed = static_cast<CApiMainFeatureSet*>(member)->GetPlacedRect();
    if (placed) line += " placed=" + Rect4(placed->left, placed->top, placed->right, placed->bottom);
    break;
  }
  LogCall("pdl", line);
}

// "bounds <operation> (l,t,r,b)" of a phase-1 drawing operation: its bounds rectangle, for the
// blits their target rectangle.
void LogBounds(const char* operation, int phase, const RECTL& r) {
  if (phase != 1 || !LogsPlacement()) return;
  LogCall("pdl", std::string("bounds ") + operation + " " + Rect4(r.left, r.top, r.right, r.bottom));
}

class CTestPdl : public CApiPDL {
 public:
  ~CTestPdl() override { LogCall("pdl", "destroyed"); }
  void Attach(CApiPrintJob* job) override {
    m_job = job;
    LogCall("pdl", "Attach");
  }
  void PageSettingsChanged() override { LogCall("pdl", "PageSettingsChanged"); }
  void SetPdlNumber(int number) override {
    m_number = number;
    LogCall("pdl", "SetPdlNumber " + std::to_string(number));
  }
  int GetPdlNumber() override { return m_number; }
  int StartDoc(int phase) override { return Log("StartDoc", phase); }
  int StartPage(int phase, uint64_t value) override {
    if (phase == 1 && LogsPlacement()) LogPlacement(m_job, value);
    return Log("StartPage", phase);
  }
  int EndPage(int phase, uint8_t) override { return Log("EndPage", phase); }
  int EndDoc(int phase) override { return Log("EndDoc", phase); }
  int TextOut(int phase, TextOutOp* op) override {
    if (op) LogBounds("TextOut", phase, op->bounds);
    if (op && LogsFields()) LogTextFields(op);
    return Log("TextOut", phase);
  }
  int StretchBlt(int phase, StretchBltOp* op) override {
    if (op)
      LogBounds("StretchBlt", phase,
                RECTL{op->targetX, op->targetY, op->targetX + op->targetWidth, op->targetY + op->targetHeight});
    if (op && LogsFields()) LogStretchFields(op);
    return Log("StretchBlt", phase);
  }
  int BitBlt(int phase, BitBltOp* op) override {
    if (op)
      LogBounds("BitBlt", phase,
                RECTL{op->targetX, op->targetY, op->targetX + op->targetWidth, op->targetY + op->targetHeight});
    if (op && LogsFields()) LogBitBltFields(op);
    return Log("BitBlt", phase);
  }
  int Paint(int phase, PaintOp* op) override {
    if (op) LogBounds("Paint", phase, op->bounds);
    return Log("Paint", phase);
  }
  int Polyline(int phase, PolylineOp* op) override {
    if (op) LogBounds("Polyline", phase, op->bounds);
    return Log("Polyline", phase);
  }
  int FillRects(int phase, FillRectsOp* op) override {
    if (op) LogBounds("FillRects", phase, op->bounds);
    return Log("FillRects", phase);
  }
  int FillPath(int phase, FillPathOp* op) override {
    if (op) LogBounds("FillPath", phase, op->bounds);
    return Log("FillPath", phase);
  }
  int StrokePath(int phase, StrokePathOp* op) override {
    if (op) LogBounds("StrokePath", phase, op->bounds);
    return Log("StrokePath", phase);
  }
  int StrokeAndFillPath(int phase, StrokeAndFillPathOp* op) override {
    if (op) LogBounds("StrokeAndFillPath", phase, op->bounds);
    return Log("StrokeAndFillPath", phase);
  }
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
    return 0;  // went through
  }
  int m_number = 0;
  CApiPrintJob* m_job = nullptr;
};

}  // namespace

extern "C" DRVEXPORT void* GetClass(const char* className, unsigned hostVersion) {
  if (hostVersion != 14 || !className || std::strcmp(className, "CTestPdl") != 0) return nullptr;
  return static_cast<CApiPDL*>(new (std::nothrow) CTestPdl());
}
