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

// A function-local static is built on the first call, so it does not depend on the order in which
// source files are initialised. Callers get a reference: what a test sets here is what the
// operations below read, and what they log is what the test sees. Access is not locked.
State& Current() {
  static State state;
  return state;
}

// Assigns a fresh State to the same object, so references from Current stay valid while the log,
// the answers and the file text go back to their defaults.
void Reset() { Current() = State{}; }

}  // namespace pdfstub

namespace {

// Appends at the end, so the list keeps the order of the calls and repeats a name for each
// repeated call.
void Log(const char* call) { pdfstub::Current().calls.emplace_back(call); }

}  // namespace

CPdfPrinter::CPdfPrinter() = default;
CPdfPrinter::~CPdfPrinter() = default;

// The cache helpers answer 0 without looking at their arguments, so nothing is compared, hashed or
// released here.
int CPdfPrinter::IsSamePattern(const CPatternCacheEntry*, const CPatternCacheEntry*) { return 0; }
int CPdfPrinter::IsSameFont(const CFontCacheEntry*, uint32_t, CApiObjFont*) { return 0; }
void CPdfPrinter::ReleaseFont(CFontCacheEntry*) {}
uint32_t CPdfPrinter::HashFont(CApiObjFont*) { return 0; }
uint32_t CPdfPrinter::HashPattern(const CPatternCacheEntry*) { return 0; }
int CPdfPrinter::TouchPattern(CPatternCacheEntry*) { return 0; }

void CPdfPrinter::ReadJobFlags() {
  Log("ReadJobFlags");
  // The flags are copied at this moment. A test has to set them before the call, and a later
  // change in the state does not reach the writer until the next one.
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
  // A preset failure returns before the write: the call is in the log, but no byte reaches the
  // job.
  if (state.sendResult != 0) return state.sendResult;
  // Turns the bool of Write into the writer's codes, 0 for success and 1 for failure. The job
  // pointer must be set by then.
  return m_job->Write(state.file.data(), state.file.size()) ? 0 : 1;
}

int CPdfPrinter::SaveFileAs() {
  Log("SaveFileAs");
  return pdfstub::Current().saveResult;
}

// Measures the same text that SendFileToJob writes, so a size announced ahead of the file agrees
// with it; the default text gives 15.
uint32_t CPdfPrinter::GetFileSize() const { return static_cast<uint32_t>(pdfstub::Current().file.size()); }

bool CPdfPrinter::HasFailed() const { return pdfstub::Current().failed; }
// The failure stays set until the test clears it or calls Reset; both texts are ignored.
void CPdfPrinter::FailDocument(const char*, const char*) { pdfstub::Current().failed = true; }

int CPdfPrinter::GetPasswordHex(char* out) {
  const std::string& text = pdfstub::Current().password;
  // Copies the terminator too, so out needs room for the text plus one byte. "ab" writes three
  // bytes and answers 1; an empty text writes just the terminator and answers 0.
  std::memcpy(out, text.c_str(), text.size() + 1);
  return text.empty() ? 0 : 1;
}

void CPdfPrinter::BeginPage() { Log("BeginPage"); }
void CPdfPrinter::SetPageMatrix() { Log("SetPageMatrix"); }
void CPdfPrinter::ClosePageContent() { Log("ClosePageContent"); }
void CPdfPrinter::EndPage() { Log("EndPage"); }
// Not logged, unlike its neighbours, so it does not appear in an expected list of page calls.
void CPdfPrinter::OpenPageContent(bool) {}
CFont* CPdfPrinter::SelectFont(CApiObjFont*) { return nullptr; }

// The rest of the page writer: the lifecycle does not draw, so nothing is written.
bool CPdfPrinter::IsClipActive() const { return false; }
void CPdfPrinter::SaveState() {}
void CPdfPrinter::RestoreState() {}
void CPdfPrinter::ClipPath(bool) {}
void CPdfPrinter::SetLineCap(int) {}
void CPdfPrinter::SetLineJoin(int) {}
void CPdfPrinter::SetDash(const char*, uint16_t) {}
void CPdfPrinter::SetLineWidth(uint16_t) {}
void CPdfPrinter::SetStrokeColor(COLORREF) {}
void CPdfPrinter::SetFillColor(COLORREF) {}
void CPdfPrinter::MoveTo(int32_t, int32_t) {}
void CPdfPrinter::LineTo(int32_t, int32_t) {}
void CPdfPrinter::PolyLineTo(const PdfPoint*, uint32_t) {}
void CPdfPrinter::CurveTo(const PdfPoint&, const PdfPoint&, const PdfPoint&) {}
void CPdfPrinter::Rectangle(int32_t, int32_t, int32_t, int32_t) {}
void CPdfPrinter::Rectangles(const RECTL*, uint32_t) {}
void CPdfPrinter::ClosePath() {}
void CPdfPrinter::Stroke() {}
void CPdfPrinter::Fill(int) {}
void CPdfPrinter::FillStroke(int) {}
int CPdfPrinter::BeginText() { return 0; }
void CPdfPrinter::AddGlyphs(const WCHAR*, int32_t) {}
void CPdfPrinter::SetTextMatrix(const float[6]) {}
void CPdfPrinter::SetTextRenderMode(uint32_t) {}
void CPdfPrinter::ShowGlyphs(const uint16_t*, const PdfPoint*, uint32_t) {}
void CPdfPrinter::ShowText(const WCHAR*, uint32_t) {}
const char* CPdfPrinter::GetFontStyleName() const { return nullptr; }
CPattern* CPdfPrinter::UsePattern(CApiObjBrush*, bool, bool) { return nullptr; }
CImage* CPdfPrinter::DrawImage(CApiObjBitmap*, const float*, const ImageOptions*) { return nullptr; }
CExtGState* CPdfPrinter::UseExtGState(const PdfExtGStateParams&) { return nullptr; }
CExtGState* CPdfPrinter::UseOwnExtGState(const PdfExtGStateParams&) { return nullptr; }
uint32_t CPdfPrinter::GetContentLength() const { return 0; }
void CPdfPrinter::ShowSimpleGlyphs(const WCHAR*, const PdfPoint*, uint32_t) {}
CImage* CPdfPrinter::DrawBitmap(const BITMAPINFOHEADER*, const uint8_t*, const RGBQUAD*, const float*,
                                const ImageOptions*) {
  return nullptr;
}

int CPdfPrinter::GetColorPages(int* out) const {
  const std::vector<int>& pages = pdfstub::Current().colorPages;
  // A null out asks for the count alone. Otherwise the array must hold that many entries: with
  // pages 2 and 5 both are copied and the answer is 2.
  if (out) std::copy(pages.begin(), pages.end(), out);
  return static_cast<int>(pages.size());
}

// These are members of the PDL object itself, not of the writer. They log, answer success and
// never read the operation, so a null one is accepted. Linking them together with other
// definitions of the same members would break the build with duplicate symbols.
int CPdlPdf::TextOut(int, TextOutOp*) { Log("TextOut"); return 0; }
int CPdlPdf::StretchBlt(int, StretchBltOp*) { Log("StretchBlt"); return 0; }
int CPdlPdf::BitBlt(int, BitBltOp*) { Log("BitBlt"); return 0; }
int CPdlPdf::Polyline(int, PolylineOp*) { Log("Polyline"); return 0; }
int CPdlPdf::FillRects(int, FillRectsOp*) { Log("FillRects"); return 0; }
int CPdlPdf::FillPath(int, FillPathOp*) { Log("FillPath"); return 0; }
int CPdlPdf::Paint(int, PaintOp*) { Log("Paint"); return 0; }
int CPdlPdf::StrokePath(int, StrokePathOp*) { Log("StrokePath"); return 0; }
int CPdlPdf::StrokeAndFillPath(int, StrokeAndFillPathOp*) { Log("StrokeAndFillPath"); return 0; }
