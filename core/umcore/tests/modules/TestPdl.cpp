// A PDL module for the job's tests: GetClass answers "CTestPdl", a PDL object that logs the
// calls the job makes on it (its number, attach, page settings, destruction).
#include <windows.h>

#include <cstring>
#include <new>

#include "ChainLog.h"
#include "pdlzpdl/ApiPDL.h"

namespace {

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
  int TextOut(int phase, TextOutOp*) override { return Log("TextOut", phase); }
  int StretchBlt(int phase, StretchBltOp*) override { return Log("StretchBlt", phase); }
  int BitBlt(int phase, BitBltOp*) override { return Log("BitBlt", phase); }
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
  bool IsColorPage() override { return false; }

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
