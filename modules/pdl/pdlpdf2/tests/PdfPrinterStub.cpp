// Test stand-in of the document writer (see PdfPrinterStub.h). It defines the CPdfPrinter
// operations and the PDL object's drawing operations that are built elsewhere, so that the PDL
// object and the module link and run without them.
#include "PdfPrinterStub.h"

#include <cstring>

#include "PdfColorSpace.h"
#include "PdfFile.h"
#include "PdfFont.h"
#include "PdfInfo.h"
#include "PdfPageTree.h"
#include "PdfPattern.h"
#include "PdfPrinter.h"
#include "PdfWriter.h"
#include "PdlPdf.h"
#include "StdEncrypt.h"
#include "umcore/ApiPrintJob.h"

namespace pdfstub {

State& Current() {
  static State state;
  return state;
}

void Reset() { Current() = State{}; }

}  // namespace pdfstub

namespace {

void Log(const char* call) { pdfstub::Current().calls.emplace_back(call); }

}  // namespace

CPdfPrinter::CPdfPrinter() = default;
CPdfPrinter::~CPdfPrinter() = default;

int CPdfPrinter::IsSamePattern(const CPatternCacheEntry*, const CPatternCacheEntry*) { return 0; }
int CPdfPrinter::IsSameFont(const CFontCacheEntry*, uint32_t, CApiObjFont*) { return 0; }
void CPdfPrinter::ReleaseFont(CFontCacheEntry*) {}
uint32_t CPdfPrinter::HashFont(CApiObjFont*) { return 0; }
uint32_t CPdfPrinter::HashPattern(const CPatternCacheEntry*) { return 0; }
int CPdfPrinter::TouchPattern(CPatternCacheEntry*) { return 0; }

void CPdfPrinter::ReadJobFlags() {
  Log("ReadJobFlags");
  m_jobFlags = pdfstub::Current().jobFlags;
}

int CPdfPrinter::OpenOutput() {
  Log("OpenOutput");
  return pdfstub::Current().openResult;
}

int CPdfPrinter::FinishDocument() {
  Log("FinishDocument");
  return pdfstub::Current().finishResult;
}

int CPdfPrinter::SendFileToJob() {
  Log("SendFileToJob");
  const pdfstub::State& state = pdfstub::Current();
  if (state.sendResult != 0) return state.sendResult;
  m_job->Write(state.file.data(), state.file.size());
  return 0;
}

int CPdfPrinter::SaveFileAs() {
  Log("SaveFileAs");
  return pdfstub::Current().saveResult;
}

uint32_t CPdfPrinter::GetFileSize() const { return static_cast<uint32_t>(pdfstub::Current().file.size()); }

int CPdfPrinter::GetPasswordHex(char* out) {
  const std::string& text = pdfstub::Current().password;
  std::memcpy(out, text.c_str(), text.size() + 1);
  return text.empty() ? 0 : 1;
}

void CPdfPrinter::BeginPage() { Log("BeginPage"); }
void CPdfPrinter::SetPageMatrix() { Log("SetPageMatrix"); }
void CPdfPrinter::ClosePageContent() { Log("ClosePageContent"); }
void CPdfPrinter::EndPage() { Log("EndPage"); }

int CPdfPrinter::GetColorPages(int* out) const {
  const std::vector<int>& pages = pdfstub::Current().colorPages;
  if (out) std::copy(pages.begin(), pages.end(), out);
  return static_cast<int>(pages.size());
}

int CPdlPdf::TextOut(int, TextOutOp*) { Log("TextOut"); return 0; }
int CPdlPdf::StretchBlt(int, StretchBltOp*) { Log("StretchBlt"); return 0; }
int CPdlPdf::BitBlt(int, BitBltOp*) { Log("BitBlt"); return 0; }
int CPdlPdf::Polyline(int, PolylineOp*) { Log("Polyline"); return 0; }
int CPdlPdf::FillRects(int, FillRectsOp*) { Log("FillRects"); return 0; }
int CPdlPdf::FillPath(int, FillPathOp*) { Log("FillPath"); return 0; }
int CPdlPdf::Paint(int, PaintOp*) { Log("Paint"); return 0; }
int CPdlPdf::StrokePath(int, StrokePathOp*) { Log("StrokePath"); return 0; }
int CPdlPdf::StrokeAndFillPath(int, StrokeAndFillPathOp*) { Log("StrokeAndFillPath"); return 0; }
