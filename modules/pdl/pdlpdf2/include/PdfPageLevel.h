// CPdfPageLevel: the page level of the PDF writer. It turns the drawing of a page into
// content-stream operators with a tracked graphics state and makes the resource objects the
// stream names (fonts, images, patterns, ExtGStates), and writes each page and its resources
// when the page ends. What it needs of the document (writer, object numbers, cross-reference
// offsets, page list, the job and its settings) it asks through CApiPdfPageDocument
// (PdfPageDocument.h), which the document writer CPdfPrinter answers; a test hands in a
// document of its own.
//
// Coordinates given to the path operators are device pixels with y growing downward; the
// page's base matrix maps them to PDF space. One job, one thread, no lock.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "PdfDocumentFonts.h"
#include "PdfDocumentWriter.h"
#include "PdfImage.h"
#include "PdfPageDocument.h"
#include "PdfPageWriter.h"
#include "jobcontrol/BasePrinter.h"

class CApiObjBitmap;
class CApiObjBrush;
class CApiObjFont;
class CApiPrintJob;
class CColorSpace;
class CExtGState;
class CFont;
class CPage;
class CPattern;
class CPdfPageList;
class CPdfWriter;

// The tracked state of one save level ("q"). A fresh level knows nothing: the first setting
// inside it is always written.
struct PdfGraphicsState {
  static constexpr uint32_t kTextOpen = 0x1;  // a BT is open
  static constexpr uint32_t kClipSet = 0x2;   // a clip path was set on this level

  uint32_t flags = 0;
  float textMatrix[6] = {};
  uint32_t textRenderMode = 0;
  int32_t fontId = -1;
  float matrix[6] = {};
  int32_t fillColor = -1;    // 0x00BBGGRR, -1 unknown
  int32_t strokeColor = -1;
  int32_t lineCap = -1;
  int32_t lineJoin = -1;
  char dash[32] = {};
  uint16_t dashPhase = 0;
  uint16_t lineWidth = 0;
};

// The opacities of an ExtGState, in thousandths (1000 opaque), and its blend mode (a PDF name
// such as "Difference"; null for the normal mode, which is not written).
struct PdfExtGStateParams {
  int32_t fillAlpha;
  int32_t strokeAlpha;
  const char* blendMode = nullptr;
};

// A glyph or point position in device pixels.
struct PdfPoint {
  int32_t x;
  int32_t y;
};

class CPdfPageLevel : public CBasePrinter, public CApiPdfPageWriter, public CApiPdfDocumentPages {
 public:
  // The document the pages belong to (not owned); it outlives the page level.
  explicit CPdfPageLevel(CApiPdfPageDocument& document);
  ~CPdfPageLevel() override;
  CPdfPageLevel(const CPdfPageLevel&) = delete;
  CPdfPageLevel& operator=(const CPdfPageLevel&) = delete;

  // --- CBasePrinter slots ---------------------------------------------------------------
  int IsSamePattern(const CPatternCacheEntry* cached, const CPatternCacheEntry* candidate) override;
  int IsSameFont(const CFontCacheEntry* cached, uint32_t hash, CApiObjFont* font) override;
  void ReleaseFont(CFontCacheEntry* entry) override;
  uint32_t HashFont(CApiObjFont* font) override;
  uint32_t HashPattern(const CPatternCacheEntry* entry) override;
  int TouchPattern(CPatternCacheEntry* entry) override;

  uint16_t GetPdfVersion() const override { return Settings().version; }
  bool IsEmbedFonts() const override { return (Settings().jobFlags & CApiPdfDocumentWriter::kEmbedFonts) != 0; }

  // --- Page and content -------------------------------------------------------------------
  void BeginPage() override;
  void SetPageSize();
  void SetPageMatrix() override;
  // Called first by every drawing operation: creates the page's content stream and resource
  // dictionary at the first drawing and closes an open text object unless text follows.
  void OpenPageContent(bool textFollows) override;
  void ClosePageContent() override;
  void EndPage() override;
  void WritePageResources();
  // Notes the fonts the current page names, in order, before its resources are freed.
  void NoteFontsOfPage();
  CPage* GetCurrentPage() const { return m_page; }
  // The fonts the pages selected, in the order they were made.
  const std::vector<std::unique_ptr<CFont>>& GetFonts() const { return m_fonts; }

  // --- The document's end (CApiPdfDocumentPages) -----------------------------------------
  void EndOpenPage() override;
  // The first page's size (0 before a page).
  uint32_t GetDefaultPageWidth() const override { return m_pageWidth; }
  uint32_t GetDefaultPageHeight() const override { return m_pageHeight; }
  const std::vector<uint32_t>& GetFontOrder() const override { return m_fontOrder; }
  CApiPdfDocumentFont* FontToWrite(uint32_t objectNumber) override;
  void ForgetDocumentResources() override;

  // --- Graphics state and path ------------------------------------------------------------
  // At most 15 levels are open at once; a 16th "q" is not written.
  void SaveState() override;
  void RestoreState() override;
  bool IsClipActive() const override;
  void ClipPath(bool nonzeroWinding) override;
  void ConcatMatrix(const float m[6]);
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
  void Fill(int rule) override;        // 1 "f", 2 "f*"
  void FillStroke(int rule) override;  // 1 "b", 2 "b*"

  // --- Text -------------------------------------------------------------------------------
  // 1 when a text object was already open, else 0.
  int BeginText() override;
  // 1 when none was open.
  int EndText();
  // The font's CFont, named "TT" (cache id + 1). A device font, whose program the document
  // cannot carry, gets a standard font of the reader in its place (CFont::UseStandardFont).
  CFont* SelectFont(CApiObjFont* font) override;
  void AddGlyphs(const WCHAR* codes, int32_t count) override;
  void SetTextMatrix(const float m[6]) override;
  void SetTextRenderMode(uint32_t mode) override;
  // Both write nothing while no font is selected in the text object.
  void ShowGlyphs(const uint16_t* codes, const PdfPoint* positions, uint32_t count) override;
  // One literal string of the whole text in the simple font's WinAnsiEncoding (units up to
  // 0xFF are their own codes).
  void ShowText(const WCHAR* text, uint32_t count) override;
  // The text in WinAnsiEncoding one code at a time, each at its own position (the text of a
  // device font's stand-in, whose advances are the device font's, not the stand-in's); a unit
  // the code page lacks becomes "?".
  void ShowSimpleGlyphs(const WCHAR* text, const PdfPoint* positions, uint32_t count) override;
  // "Bold", "Italic", ... of the current font; null without fonts.
  const char* GetFontStyleName() const override;

  // --- Images, patterns, transparency -----------------------------------------------------
  CPattern* UsePattern(CApiObjBrush* brush, bool coloured, bool brushImage) override;
  CImage* DrawImage(CApiObjBitmap* bitmap, const float* matrix, const ImageOptions* options) override;
  CImage* DrawImageOfDigest(const uint8_t digest[16], const float* matrix, const ImageOptions* options) override;
  CImage* DrawComposedImage(CApiObjBitmap* bitmap, const float* matrix, const ImageOptions* options) override;
  CImage* DrawBitmap(const BITMAPINFOHEADER* header, const uint8_t* bits, const RGBQUAD* colors,
                     const float* matrix, const ImageOptions* options) override;
  CExtGState* UseExtGState(const PdfExtGStateParams& params) override;
  // Like UseExtGState with a state of its own that no other use of the page shares, so that
  // the caller may still hide it (HideExtGState) until the page ends.
  CExtGState* UseOwnExtGState(const PdfExtGStateParams& params) override;
  void HideExtGState(CExtGState* state) override;
  // The bytes of the page's content so far; 0 without a content stream.
  uint32_t GetContentLength() const override;
  void PaintPaperUnderPage() override;
  // Fails the document through its writer (nothing without one).
  void FailDocument(const char* operation, const char* cause) override;

  // --- Colour pages -----------------------------------------------------------------------
  void MarkColorPage(COLORREF color);
  void MarkColorImage(const CImage* image);
 private:
  // The fonts the pages selected, and their object numbers in the order the ended pages named
  // them: the document writes them at its end.
  std::vector<std::unique_ptr<CFont>> m_fonts;
  std::vector<uint32_t> m_fontOrder;
  CApiPdfPageDocument& m_document;
  // The document's settings, asked for once.
  mutable const PdfPageSettings* m_settings = nullptr;
  const PdfPageSettings& Settings() const {
    if (!m_settings) m_settings = &m_document.GetPageSettings();
    return *m_settings;
  }
  CApiPrintJob* Job() const { return m_document.GetJob(); }
  CPdfWriter* Writer() const { return m_document.GetWriter(); }
  CPdfPageList* Pages() const { return m_document.GetPageList(); }
  uint32_t NextObjectNumber() { return m_document.NextObjectNumber(); }
  bool IsGrayOutput() const { return (Settings().jobFlags & CApiPdfDocumentWriter::kGrayOutput) != 0; }
  bool IsColorCounting() const { return (Settings().jobFlags & CApiPdfDocumentWriter::kColorCounting) != 0; }
  PdfGraphicsState& State();

  uint32_t m_pageWidth = 0, m_pageHeight = 0;  // the document's default page size in points
  CPage* m_page = nullptr;
  uint32_t m_pageState = 0;  // bit 0 content open, bit 1 resources exist, bits 2-5 save depth
  std::vector<PdfGraphicsState> m_states;
  std::vector<std::unique_ptr<CPattern>> m_patterns;
  std::vector<std::unique_ptr<CImage>> m_images;
  std::vector<std::unique_ptr<CExtGState>> m_extGStates;
  std::unique_ptr<CColorSpace> m_patternColorSpace;
  uint32_t m_maskImageNumber = 0;
  bool m_paperPainted = false;  // PaintPaperUnderPage was done for this page
  // Images written with an ended page, found again by their content and form: a bitmap drawn
  // on many pages is written once and named by each of them.
  struct WrittenImage {
    uint8_t key[16];
    uint32_t objectNumber;
    uint16_t procSet;
    bool color;
  };
  std::vector<WrittenImage> m_writtenImages;
  // The last few bitmaps digested, with a copy of what was digested: a bitmap drawn again
  // whose bytes compare equal to one of them takes its digest without digesting it again.
  struct DigestedBitmap {
    std::vector<uint8_t> input;  // header values, samples, colour table and options, as digested
    uint8_t digest[16];
  };
  std::vector<DigestedBitmap> m_digested;
  // Tiling patterns written with an ended page, found again by their tile and form.
  struct WrittenPattern {
    uint8_t key[16];
    uint32_t objectNumber;
  };
  std::vector<WrittenPattern> m_writtenPatterns;
  // ExtGStates written with an ended page, found again by the digest of their opacities and
  // blend mode: a state used on many pages is one object of the document.
  struct WrittenExtGState {
    uint8_t key[16];
    uint32_t objectNumber;
  };
  std::vector<WrittenExtGState> m_writtenExtGStates;
  float m_deviceMatrix[6] = {};

  // Page-level helpers.
  static constexpr uint32_t kContentOpen = 0x1;
  static constexpr uint32_t kResourcesMade = 0x2;
  static constexpr uint32_t kDepthShift = 2;
  static constexpr uint32_t kDepthMask = 0xF << kDepthShift;
  uint32_t SaveDepth() const { return (m_pageState & kDepthMask) >> kDepthShift; }
  void SetSaveDepth(uint32_t depth) { m_pageState = (m_pageState & ~kDepthMask) | (depth << kDepthShift & kDepthMask); }
  void ResetPageObjects();
  void ResetState(PdfGraphicsState& state) const;
  // The orientation code of the page queries; *taken is set when the job's orientation was
  // taken for them and must be given back.
  int32_t QueryOrientation(bool* taken, int* takenValue);
  void EnterOffset(uint32_t objectNumber, uint32_t offset) { m_document.EnterOffset(objectNumber, offset); }
  void WriteGrey(COLORREF color);
  CFont* CurrentFont() const;
  // kept: the bitmap's bytes are kept to recognise it by (DigestBitmap).
  CImage* NewImage(CApiObjBitmap* bitmap, const ImageOptions* options, bool kept = true);
  // The image of the page or of an earlier page with that digest's share key under the form;
  // null when there is none.
  CImage* FindImage(const uint8_t digest[16], const ImageOptions& form);
  // The bitmap's digest (its header values, samples, colour table and options), from the
  // recently digested bitmaps when one has equal bytes; keep: the bytes join them.
  void DigestBitmap(const BITMAPINFOHEADER& header, const uint8_t* bits, const RGBQUAD* colors,
                    const ImageOptions* options, uint8_t digest[16], bool keep = true);
  CImage* NewBitmapImage(const BITMAPINFOHEADER* header, const uint8_t* bits, const RGBQUAD* colors,
                         const ImageOptions* options);
  CImage* NewBrushImage(CApiObjBrush* brush, uint32_t flags);
  // rgbPixels: 24-bit pixels in red-green-blue order (the job's bitmaps); GDI data keeps
  // blue-green-red.
  CImage* AppendImage(uint32_t objectNumber, const uint8_t* digest, const ImageOptions& options, uint32_t maskNumber);
  CImage* AddImage(const BITMAPINFOHEADER* header, const uint8_t* bits, const RGBQUAD* colors,
                   const ImageOptions& options, const uint8_t* digest, uint32_t maskNumber, bool pageResource,
                   bool rgbPixels);
  CImage* PlaceImage(CImage* image, const float* matrix, const ImageOptions* options, bool ownLevel);
  // A page's entry for an image an earlier page wrote.
  CImage* UseWrittenImage(const WrittenImage& written, const uint8_t* digest, const ImageOptions& options,
                          uint32_t maskNumber);
  // Notes an image the page wrote so that later pages name it instead of writing it again.
  void NoteWrittenImage(const CImage& image);
  CPattern* NewPattern(CApiObjBrush* brush, bool coloured, bool brushImage);
  // A pattern equal by its key to the one just made (the last of the page's list): one the
  // page made before, else *written names one an earlier page wrote; null when neither.
  CPattern* FindSamePattern(const uint8_t key[16], const WrittenPattern** written);
  void NoteWrittenPattern(const CPattern& pattern);
  CExtGState* NewExtGState(const PdfExtGStateParams& params, bool shared = true);
  // Notes a state the page wrote, by what it holds now, so that later pages name it.
  void NoteWrittenExtGState(const CExtGState& state);
};
