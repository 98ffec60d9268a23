// CApiPdfPageWriter: what the PDL object's drawing operations write a page through. The
// document writer CPdfPrinter is the page writer of a real job; a test hands the PDL object
// a writer of its own (a recorder of the calls) through CPdlPdf's constructor instead.
//
// The operations and their contracts are CPdfPrinter's (PdfPrinter.h): content operators
// with the save-level state tracking, text objects and fonts, patterns, images and
// transparency groups of the page being written, and the page bracketing the PDL object's
// lifecycle runs. The answers that are objects (fonts, patterns, images, states) belong to
// the writer; null means nothing was made.
#pragma once

#include <windows.h>

#include <cstdint>

class CApiObjBitmap;
class CApiObjBrush;
class CApiObjFont;
class CExtGState;
class CFont;
class CImage;
class CPattern;
struct ImageOptions;
struct PdfExtGStateParams;
struct PdfPoint;

class CApiPdfPageWriter {
 public:
  virtual ~CApiPdfPageWriter() = default;

  // The document's PDF version and whether it embeds fonts.
  virtual uint16_t GetPdfVersion() const = 0;
  virtual bool IsEmbedFonts() const = 0;

  // Page bracketing.
  virtual void BeginPage() = 0;
  virtual void SetPageMatrix() = 0;
  virtual void OpenPageContent(bool textFollows) = 0;
  virtual void ClosePageContent() = 0;
  virtual void EndPage() = 0;

  // Graphics state and path.
  virtual void SaveState() = 0;
  virtual void RestoreState() = 0;
  virtual bool IsClipActive() const = 0;
  virtual void ClipPath(bool nonzeroWinding) = 0;
  virtual void SetLineCap(int cap) = 0;
  virtual void SetLineJoin(int join) = 0;
  virtual void SetDash(const char* array, uint16_t phase) = 0;
  virtual void SetLineWidth(uint16_t width) = 0;
  virtual void SetStrokeColor(COLORREF color) = 0;
  virtual void SetFillColor(COLORREF color) = 0;
  virtual void MoveTo(int32_t x, int32_t y) = 0;
  virtual void LineTo(int32_t x, int32_t y) = 0;
  virtual void PolyLineTo(const PdfPoint* points, uint32_t count) = 0;
  virtual void CurveTo(const PdfPoint& p1, const PdfPoint& p2, const PdfPoint& p3) = 0;
  virtual void Rectangle(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
  virtual void Rectangles(const RECTL* rects, uint32_t count) = 0;
  virtual void ClosePath() = 0;
  virtual void Stroke() = 0;
  virtual void Fill(int rule) = 0;
  virtual void FillStroke(int rule) = 0;

  // Text.
  virtual int BeginText() = 0;
  virtual CFont* SelectFont(CApiObjFont* font) = 0;
  virtual void AddGlyphs(const WCHAR* codes, int32_t count) = 0;
  virtual void SetTextMatrix(const float m[6]) = 0;
  virtual void SetTextRenderMode(uint32_t mode) = 0;
  virtual void ShowGlyphs(const uint16_t* codes, const PdfPoint* positions, uint32_t count) = 0;
  virtual void ShowText(const WCHAR* text, uint32_t count) = 0;
  virtual void ShowSimpleGlyphs(const WCHAR* text, const PdfPoint* positions, uint32_t count) = 0;
  virtual const char* GetFontStyleName() const = 0;

  // Images, patterns, transparency.
  virtual CPattern* UsePattern(CApiObjBrush* brush, bool coloured, bool brushImage) = 0;
  virtual CImage* DrawImage(CApiObjBitmap* bitmap, const float* matrix, const ImageOptions* options) = 0;
  // Draws, as DrawImage would draw a bitmap of that digest (CImage::GetDigest) under those
  // options, an image the document already made from one: made on this page or written by an
  // earlier page of the document. Null, and nothing drawn, when the document holds none.
  virtual CImage* DrawImageOfDigest(const uint8_t digest[16], const float* matrix, const ImageOptions* options) = 0;
  // DrawImage for a bitmap its caller finds again by a key of its own (and draws again with
  // DrawImageOfDigest): its bytes are not kept to be recognised by when drawn again.
  virtual CImage* DrawComposedImage(CApiObjBitmap* bitmap, const float* matrix, const ImageOptions* options) = 0;
  virtual CImage* DrawBitmap(const BITMAPINFOHEADER* header, const uint8_t* bits, const RGBQUAD* colors,
                             const float* matrix, const ImageOptions* options) = 0;
  virtual CExtGState* UseExtGState(const PdfExtGStateParams& params) = 0;
  virtual CExtGState* UseOwnExtGState(const PdfExtGStateParams& params) = 0;
  // Makes a state of UseOwnExtGState paint nothing (both opacities 0) wherever the page names
  // it; null does nothing.
  virtual void HideExtGState(CExtGState* state) = 0;
  // The bytes of the page's content so far; 0 without a content stream.
  virtual uint32_t GetContentLength() const = 0;
  // Puts white paper under everything the page draws, once a page: the blend modes that
  // combine a drawing with the page (Lighten, Difference) then meet white where nothing else
  // was drawn, as GDI's raster operations meet the white paper; over the page's transparent
  // backdrop they would paint the drawing unchanged.
  virtual void PaintPaperUnderPage() = 0;

  // Fails the document: a drawing that could not be written whole (out of memory) would be
  // missing from the page, so the document is not finished and the job reports the failure.
  virtual void FailDocument(const char* operation, const char* cause) = 0;
};
