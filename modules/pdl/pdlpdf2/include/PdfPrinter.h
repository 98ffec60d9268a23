// CPdfPrinter: the writer of one PDF document for the PDF module. The page level turns the
// drawing of a page into content-stream operators with a tracked graphics state and makes the
// resource objects the stream names (fonts, images, patterns, ExtGStates); the document level
// reads the job's flags, makes the temporary file and the document objects, finishes the file
// (page tree, fonts, information, encryption, cross-reference section) and hands it back
// (saved at a path, passed through the job, or sent to a printer that prints PDF).
//
// Coordinates given to the path operators are device pixels with y growing downward; the
// page's base matrix maps them to PDF space. One job, one thread, no lock.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "PdfDocumentWriter.h"
#include "PdfImage.h"
#include "PdfPageWriter.h"
#include "umcore/OutputStream.h"
#include "jobcontrol/BasePrinter.h"

class CApiObjBitmap;
class CApiObjBrush;
class CApiObjFont;
class CApiPrintJob;
class CColorSpace;
class CExtGState;
class CFile_Header;
class CFile_Trailer;
class CFile_XRefTable;
class CFont;
class CInfo;
class CPage;
class CPageTree;
class CPattern;
class CPdfObject;
class CPdfPageList;
class CPdfWriter;
class CStdEncrypt;
struct SetupData;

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

class CPdfPrinter : public CBasePrinter, public CApiPdfPageWriter, public CApiPdfDocumentWriter {
 public:
  // The job flags (kFileOutput ...) are the document writer's (PdfDocumentWriter.h).
  // Image flags of DrawImage and DrawBitmap are ImageOptions::flags (PdfImage.h).

  CPdfPrinter();
  ~CPdfPrinter() override;

  // --- CBasePrinter slots ---------------------------------------------------------------
  int IsSamePattern(const CPatternCacheEntry* cached, const CPatternCacheEntry* candidate) override;
  int IsSameFont(const CFontCacheEntry* cached, uint32_t hash, CApiObjFont* font) override;
  void ReleaseFont(CFontCacheEntry* entry) override;
  uint32_t HashFont(CApiObjFont* font) override;
  uint32_t HashPattern(const CPatternCacheEntry* entry) override;
  int TouchPattern(CPatternCacheEntry* entry) override;

  // --- Document level ---------------------------------------------------------------------
  void SetJob(CApiPrintJob* job) override { m_job = job; }
  CApiPrintJob* GetJob() const { return m_job; }
  void ReadJobFlags() override;
  // Temporary file, writer, header, cross-reference, trailer, information and security
  // objects. Answers 0, or non-zero when the document cannot be started (the job fails).
  [[nodiscard]] int OpenOutput() override;
  // The output path of a job that saves the document, then the temporary file. Answers 0, or
  // 1 when the path is missing or too long or the temporary file cannot be opened.
  [[nodiscard]] int MakeDefaultFileName();
  // Page tree and catalog, fonts, information, encryption, cross-reference section and
  // trailer, then a flush. Answers 0, or non-zero when the file could not be written whole.
  [[nodiscard]] int FinishDocument() override;
  // Every font the pages name, once, in page order; a font that cannot be written (a device
  // font) fails the writer, as the page would name a missing object.
  void WriteFonts();
  // Notes the fonts the current page names, in order, before its resources are freed.
  void NoteFontsOfPage();
  // The finished file through the job (once per call: once per copy). Answers 0, or 1 when
  // there is no file or the document or the job output failed.
  [[nodiscard]] int SendFileToJob() override;
  // The finished file copied to the output path; 0 without a save job. Answers 1 when the
  // document failed or the copy cannot be made whole (no partial file is left).
  [[nodiscard]] int SaveFileAs() override;
  [[nodiscard]] uint32_t GetFileSize() const override;
  // The document failed (a write, an allocation or a hand-back): it cannot be completed.
  [[nodiscard]] bool HasFailed() const override;
  void FailDocument(const char* operation, const char* cause) override;
  // Writes 2 x length + 1 characters; answers 1 when a text was made, else 0.
  [[nodiscard]] int GetPasswordHex(char* out) override;
  int GetPortName(char* out, size_t size);
  char* ToNarrow(char* out, const WCHAR* text, bool useCodePage);

  // Final, so that the page level's questions about the flags (IsGrayOutput ...) read them directly.
  [[nodiscard]] uint32_t GetJobFlags() const final { return m_jobFlags; }
  bool IsEmbedFonts() const override { return (m_jobFlags & kEmbedFonts) != 0; }
  uint16_t GetPdfVersion() const override { return m_version; }
  // 257 RC4, 513 AES-128, 514 AES-256, 0 without a mode.
  uint32_t GetEncryptionMode() const;
  const WCHAR* GetOutputPath() const { return m_outputPath; }
  CPdfWriter* GetWriter() const { return m_writer.get(); }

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
  CPage* GetCurrentPage() const { return m_page; }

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
  CImage* DrawBitmap(const BITMAPINFOHEADER* header, const uint8_t* bits, const RGBQUAD* colors,
                     const float* matrix, const ImageOptions* options) override;
  CExtGState* UseExtGState(const PdfExtGStateParams& params) override;
  // Like UseExtGState with a state of its own that no other use shares, so that the caller may
  // still change it (CExtGState::SetOpacity, SetBlendMode) until the page ends.
  CExtGState* UseOwnExtGState(const PdfExtGStateParams& params) override;
  // The bytes of the page's content so far; 0 without a content stream.
  uint32_t GetContentLength() const override;

  // --- Colour pages -----------------------------------------------------------------------
  void MarkColorPage(COLORREF color);
  void MarkColorImage(const CImage* image);
  // One int per page (1 colour, 0 otherwise; at most 65536) into out when given; answers the
  // number of pages.
  [[nodiscard]] int GetColorPages(int* out) const override;

 private:
  uint32_t NextObjectNumber() { return ++m_lastObject; }
  PdfGraphicsState& State();

  // Document level (owned here, made by OpenOutput).
  CApiPrintJob* m_job = nullptr;
  uint32_t m_jobFlags = 0;
  uint32_t m_securityMode = 0;  // 1 RC4, 2 AES
  bool m_colorReport = false;
  uint16_t m_xdpi = 0, m_ydpi = 0;
  uint16_t m_version = 0;
  uint32_t m_pageWidth = 0, m_pageHeight = 0;  // the document's default page size in points
  HANDLE m_tempFile = nullptr;
  WCHAR m_tempPath[260] = {};
  WCHAR m_outputPath[260] = {};
  // The streams the writer sends the document to: the temporary file, the stage it waits in
  // until the end of the document, or without one the job's output itself, which also takes
  // the finished file from the stage.
  std::unique_ptr<COutputStream> m_fileStage;
  std::unique_ptr<COutputStream> m_jobSink;
  std::unique_ptr<CPdfWriter> m_writer;
  std::unique_ptr<CFile_Header> m_header;
  std::unique_ptr<CFile_XRefTable> m_xref;
  std::unique_ptr<CFile_Trailer> m_trailer;
  std::unique_ptr<CInfo> m_info;
  std::unique_ptr<CStdEncrypt> m_encrypt;
  std::unique_ptr<CPdfPageList> m_pages;
  uint32_t m_lastObject = 0;
  uint32_t m_catalogNumber = 0;
  // No temporary file could be made and the document goes to the spooler byte for byte as it
  // is written: there is nothing left to send at the end.
  bool m_throughJob = false;

  // Writes the object and enters its offset; false (writer failed) when it could not be written.
  [[nodiscard]] bool WriteObject(CPdfObject* object);
  [[nodiscard]] int OpenTemporaryFile();
  // The temporary file at its start, reopened by name when it was closed; null without one.
  HANDLE RewindTemporaryFile();
  // The output path of a default-name job; false when the name does not fit.
  bool MakeDefaultOutputPath(const SetupData* setup);
  [[nodiscard]] int StartSecurity();
  int NarrowInto(char* out, size_t size, const WCHAR* text, bool useCodePage);

  // Page level.
  CPage* m_page = nullptr;
  uint32_t m_pageState = 0;  // bit 0 content open, bit 1 resources exist, bits 2-5 save depth
  std::vector<PdfGraphicsState> m_states;
  std::vector<std::unique_ptr<CFont>> m_fonts;
  std::vector<uint32_t> m_fontOrder;  // font object numbers in the order the ended pages named them
  std::vector<std::unique_ptr<CPattern>> m_patterns;
  std::vector<std::unique_ptr<CImage>> m_images;
  std::vector<std::unique_ptr<CExtGState>> m_extGStates;
  std::unique_ptr<CColorSpace> m_patternColorSpace;
  uint32_t m_maskImageNumber = 0;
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
  void EnterOffset(uint32_t objectNumber, uint32_t offset);
  void WriteGrey(COLORREF color);
  CFont* CurrentFont() const;
  CImage* NewImage(CApiObjBitmap* bitmap, const ImageOptions* options);
  // The bitmap's digest (its header values, samples, colour table and options), from the
  // recently digested bitmaps when one has equal bytes.
  void DigestBitmap(const BITMAPINFOHEADER& header, const uint8_t* bits, const RGBQUAD* colors,
                    const ImageOptions* options, uint8_t digest[16]);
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
};
