// A recording page writer for the drawing operations' tests, handed to the PDL object in place
// of the document's own: each page-writer operation the drawing code calls appends one line
// to the log, written as the content operator it stands for with its arguments ("q",
// "10 20 m", "W* n", "[75 50] 0 d", ...); the calls that are not operators are logged by name
// ("pattern coloured mask", "image ..."). Save levels and their clip bits are tracked as the
// page writer tracks them, so IsClipActive answers as it would. The page bracketing of the
// PDL object's lifecycle is not logged.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "PdfPageWriter.h"

namespace drawrecorder {

struct Settings {
  uint32_t jobFlags = 0;       // CPdfPrinter job flags (kEmbedFonts ...)
  uint16_t version = 17;       // PDF version; 0 writes no ExtGStates
  const char* styleName = nullptr;  // GetFontStyleName of the current font
};

// Settings that the next recorder's ReadJobFlags takes.
Settings& NextSettings();
// The lines logged since the last Take.
std::vector<std::string> Take();
// The save depth of the recorder now.
int SaveDepth();

// The log and the save levels are one for the process: one recorder is used at a time.
class Recorder : public CApiPdfPageWriter {
 public:
  Recorder();
  // Takes the job flags and the version of NextSettings.
  void ReadJobFlags();

  uint16_t GetPdfVersion() const override { return m_version; }
  bool IsEmbedFonts() const override;
  void BeginPage() override {}
  void SetPageMatrix() override {}
  void OpenPageContent(bool textFollows) override;
  void ClosePageContent() override {}
  void EndPage() override {}
  void SaveState() override;
  void RestoreState() override;
  bool IsClipActive() const override;
  void ClipPath(bool nonzeroWinding) override;
  void SetLineCap(int cap) override;
  void SetLineJoin(int join) override;
  void SetDash(const char* array, uint16_t phase) override;
  void SetLineWidth(uint16_t width) override;
  void SetStrokeColor(COLORREF color) override;
  void SetFillColor(COLORREF color) override;
  void MoveTo(int32_t x, int32_t y) override;
  void LineTo(int32_t x, int32_t y) override;
  void PolyLineTo(const PdfPoint* points, uint32_t count) override;
  void CurveTo(const PdfPoint& p1, const PdfPoint& p2, const PdfPoint& p3) override;
  void Rectangle(int32_t x, int32_t y, int32_t width, int32_t height) override;
  void Rectangles(const RECTL* rects, uint32_t count) override;
  void ClosePath() override;
  void Stroke() override;
  void Fill(int rule) override;
  void FillStroke(int rule) override;
  int BeginText() override;
  CFont* SelectFont(CApiObjFont* font) override;
  void AddGlyphs(const WCHAR* codes, int32_t count) override;
  void SetTextMatrix(const float m[6]) override;
  void SetTextRenderMode(uint32_t mode) override;
  void ShowGlyphs(const uint16_t* codes, const PdfPoint* positions, uint32_t count) override;
  void ShowText(const WCHAR* text, uint32_t count) override;
  const char* GetFontStyleName() const override;
  CPattern* UsePattern(CApiObjBrush* brush, bool coloured, bool brushImage) override;
  CImage* DrawImage(CApiObjBitmap* bitmap, const float* matrix, const ImageOptions* options) override;
  CImage* DrawImageOfDigest(const uint8_t*, const float*, const ImageOptions*) override { return nullptr; }
  CImage* DrawComposedImage(CApiObjBitmap* bitmap, const float* matrix, const ImageOptions* options) override {
    return DrawImage(bitmap, matrix, options);
  }
  CExtGState* UseExtGState(const PdfExtGStateParams& params) override;
  void FailDocument(const char* operation, const char* cause) override;
  void ShowSimpleGlyphs(const WCHAR* text, const PdfPoint* positions, uint32_t count) override;
  CExtGState* UseOwnExtGState(const PdfExtGStateParams& params) override;
  void HideExtGState(CExtGState*) override {}
  uint32_t GetContentLength() const override;
  void PaintPaperUnderPage() override;
  CImage* DrawBitmap(const BITMAPINFOHEADER* header, const uint8_t* bits, const RGBQUAD* colors,
                     const float* matrix, const ImageOptions* options) override;

 private:
  uint32_t m_jobFlags = 0;
  uint16_t m_version = 0;
};

}  // namespace drawrecorder
