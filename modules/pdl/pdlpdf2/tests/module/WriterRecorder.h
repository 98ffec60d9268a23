// The writers the PDL object's lifecycle and envelope tests hand the PDL object: one recorder
// that is both its document writer and its page writer. The document and page bracketing calls
// are logged by name; the answers, the job flags and the "file" the writer hands back are set
// by the test. The drawing operators write nothing: the lifecycle does not draw.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "PdfDocumentWriter.h"
#include "PdfPageWriter.h"
#include "umcore/ApiPrintJob.h"

namespace pdftest {

class WriterRecorder : public CApiPdfDocumentWriter, public CApiPdfPageWriter {
 public:
  std::vector<std::string> calls;
  uint32_t jobFlags = 0;  // what the next ReadJobFlags takes
  int openResult = 0;
  bool failed = false;  // what HasFailed answers: the document failed on the way
  int finishResult = 0;
  int sendResult = 0;
  int saveResult = 0;
  std::string file = "%PDF-1.4\n%%EOF\n";  // what SendFileToJob writes through the job
  std::string password;                    // the enciphered password text, empty for none
  std::vector<int> colorPages;

  void Log(const char* call) { calls.emplace_back(call); }

  // --- Document writer ----------------------------------------------------------------------
  void SetJob(CApiPrintJob* job) override { m_job = job; }
  void ReadJobFlags() override {
    Log("ReadJobFlags");
    m_jobFlags = jobFlags;
  }
  uint32_t GetJobFlags() const override { return m_jobFlags; }
  int OpenOutput() override {
    Log("OpenOutput");
    return openResult;
  }
  int FinishDocument() override {
    Log("FinishDocument");
    return finishResult;
  }
  bool HasFailed() const override { return failed; }
  int SendFileToJob() override {
    Log("SendFileToJob");
    if (sendResult != 0) return sendResult;
    return m_job->Write(file.data(), file.size()) ? 0 : 1;
  }
  int SaveFileAs() override {
    Log("SaveFileAs");
    return saveResult;
  }
  uint32_t GetFileSize() const override { return static_cast<uint32_t>(file.size()); }
  int GetPasswordHex(char* out) override {
    std::memcpy(out, password.c_str(), password.size() + 1);
    return password.empty() ? 0 : 1;
  }
  int GetColorPages(int* out) const override {
    if (out) std::copy(colorPages.begin(), colorPages.end(), out);
    return static_cast<int>(colorPages.size());
  }

  // --- Page writer --------------------------------------------------------------------------
  uint16_t GetPdfVersion() const override { return 0; }
  bool IsEmbedFonts() const override { return (m_jobFlags & kEmbedFonts) != 0; }
  void BeginPage() override { Log("BeginPage"); }
  void SetPageMatrix() override { Log("SetPageMatrix"); }
  void OpenPageContent(bool) override {}
  void ClosePageContent() override { Log("ClosePageContent"); }
  void EndPage() override { Log("EndPage"); }
  void FailDocument(const char*, const char*) override { failed = true; }

  void SaveState() override {}
  void RestoreState() override {}
  bool IsClipActive() const override { return false; }
  void ClipPath(bool) override {}
  void SetLineCap(int) override {}
  void SetLineJoin(int) override {}
  void SetDash(const char*, uint16_t) override {}
  void SetLineWidth(uint16_t) override {}
  void SetStrokeColor(COLORREF) override {}
  void SetFillColor(COLORREF) override {}
  void MoveTo(int32_t, int32_t) override {}
  void LineTo(int32_t, int32_t) override {}
  void PolyLineTo(const PdfPoint*, uint32_t) override {}
  void CurveTo(const PdfPoint&, const PdfPoint&, const PdfPoint&) override {}
  void Rectangle(int32_t, int32_t, int32_t, int32_t) override {}
  void Rectangles(const RECTL*, uint32_t) override {}
  void ClosePath() override {}
  void Stroke() override {}
  void Fill(int) override {}
  void FillStroke(int) override {}
  int BeginText() override { return 0; }
  CFont* SelectFont(CApiObjFont*) override { return nullptr; }
  void AddGlyphs(const WCHAR*, int32_t) override {}
  void SetTextMatrix(const float[6]) override {}
  void SetTextRenderMode(uint32_t) override {}
  void ShowGlyphs(const uint16_t*, const PdfPoint*, uint32_t) override {}
  void ShowText(const WCHAR*, uint32_t) override {}
  void ShowSimpleGlyphs(const WCHAR*, const PdfPoint*, uint32_t) override {}
  const char* GetFontStyleName() const override { return nullptr; }
  CPattern* UsePattern(CApiObjBrush*, bool, bool) override { return nullptr; }
  CImage* DrawImage(CApiObjBitmap*, const float*, const ImageOptions*) override { return nullptr; }
  CImage* DrawImageOfDigest(const uint8_t*, const float*, const ImageOptions*) override { return nullptr; }
  CImage* DrawComposedImage(CApiObjBitmap*, const float*, const ImageOptions*) override { return nullptr; }
  CImage* DrawBitmap(const BITMAPINFOHEADER*, const uint8_t*, const RGBQUAD*, const float*,
                     const ImageOptions*) override {
    return nullptr;
  }
  CExtGState* UseExtGState(const PdfExtGStateParams&) override { return nullptr; }
  CExtGState* UseOwnExtGState(const PdfExtGStateParams&) override { return nullptr; }
  void HideExtGState(CExtGState*) override {}
  uint32_t GetContentLength() const override { return 0; }
  void PaintPaperUnderPage() override {}

 private:
  CApiPrintJob* m_job = nullptr;
  uint32_t m_jobFlags = 0;
};

}  // namespace pdftest
