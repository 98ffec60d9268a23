// CPdlZpdl: the PDL object of the ZPDL module VZPSQX64. The print job drives it through
// CApiPDL (Attach, StartDoc, StartPage/EndPage per sheet side, EndDoc) and it turns the
// calls into one ZPDL job: the PJL and ZORBITALK envelope (through the job control it holds),
// a DSC-structured PostScript-compatible document with the module's procsets, one DSC page per
// sheet side, and the end-of-job commands. Every byte goes out through the job's Write; the
// first refused byte fails the job (the document operations answer non-zero).
//
// An empty document writes nothing at all. Pass-through data that arrive before the first
// page and injections for the trailer are kept in lists of this object (never of the
// process), so two jobs printing at once in one process never see each other's data.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "PSFont.h"
#include "ZpdlImageStore.h"
#include "ZpdlPageContent.h"
#include "ZpdlPrinter.h"
#include "jobcontrol/PDLInit.h"
#include "pdlkit/ContentCache.h"
#include "pdlkit/PdlBase.h"
#include "pdlkit/PrintJobSink.h"
#include "printerdata/DataTypes.h"

class CApiRenderFilter;
class CApiObjPath;
class CApiObjPen;
class CApiObjRegion;
class CApiObjBrush;
class CApiObjBitmap;

// The bitmap holds JPEG data.
bool IsJpegBitmap(CApiObjBitmap* bitmap);

class CPdlZpdl : public CPdlBase, public CPSFont {
 public:
  // m_state bits.
  static constexpr uint32_t kOrientationWritten = 0x2;
  static constexpr uint32_t kSheetHeld = 0x8;
  static constexpr uint32_t kBasicMacrosSent = 0x10;
  static constexpr uint32_t kEpsMode = 0x20;
  static constexpr uint32_t kEpsData = 0x40;              // the application's data are EPS ("%MSEPS")
  static constexpr uint32_t kEpsRectClip = 0x80;          // ... asking for their rectangle clip ("/CB ")
  static constexpr uint32_t kPrologWritten = 0x100;
  static constexpr uint32_t kApplicationPage = 0x200;
  static constexpr uint32_t kPageStarted = 0x400;
  static constexpr uint32_t kApplicationPageNested = 0x800;  // a second level of kApplicationPage
  static constexpr uint32_t kClipPathOpen = 0x1000;       // a clip path is being collected
  static constexpr uint32_t kClipPathBuilt = 0x2000;
  static constexpr uint32_t kSpecialSheet = 0x4000;       // a cover or insert sheet is in progress
  static constexpr uint32_t kBackKeepsDevice = 0x8000;    // its back side keeps the sheet's page device
  static constexpr uint32_t kKeepDeviceOnce = 0x10000;    // the sheet's end keeps the page device once
  static constexpr uint32_t kBackFollows = 0x20000;       // the sheet's back side follows as a page
  static constexpr uint32_t kPixels565 = 0x40000;
  static constexpr uint32_t kEpsSaveOpen = 0x200000;      // the EPS data's save is still open
  static constexpr uint32_t kMatrixMarkers = 0x400000;
  static constexpr uint32_t kApplicationCoordinates = 0x800000;
  static constexpr uint32_t kDeviceMatrix = 0x1000000;
  static constexpr uint32_t kApplicationPathPending = 0x4000000;
  static constexpr uint32_t kPixelsRedFirst = 0x8000000;  // 24- and 32-bit source pixels are red first
  // m_jobFlags bits.
  static constexpr uint32_t kJobCaptured = 0x2;
  // m_epsState bits: the markers of application PostScript.
  static constexpr uint8_t kMarkBracket = 0x1;      // wrap the coordinate bracket in G/H
  static constexpr uint8_t kMarkLevel = 0x2;        // the application announced "%MSP60"
  static constexpr uint8_t kMarkLevelOpened = 0x4;  // a G was written for that marker
  static constexpr uint8_t kMarkOwnMatrix = 0x8;    // the data set their own matrix
  // m_appFlags bits.
  static constexpr uint8_t kPdfDocument = 0x1;          // the document title names a PDF file
  static constexpr uint8_t kFirstPageDeviceClosed = 0x2;  // its first page-device request was closed
  // m_colorFlags bits.
  static constexpr uint8_t kPageHasColour = 0x1;
  static constexpr uint8_t kCountColour = 0x2;
  // m_colorMode values.
  static constexpr uint32_t kGrey = 1;
  static constexpr uint32_t kColour = 2;
  // Raster operations of the block transfers (ternary ROP codes); 0x1CC0020 is SRCCOPY with a
  // transparent background.
  static constexpr uint32_t kRopSrcCopy = 0xCC0020;
  static constexpr uint32_t kRopSrcCopyTransparent = 0x1CC0020;
  static constexpr uint32_t kRopNotSrcCopy = 0x330008;
  static constexpr uint32_t kRopBlackness = 0x42;
  static constexpr uint32_t kRopWhiteness = 0xFF0062;
  static constexpr uint32_t kRopPatCopy = 0xF00021;
  static constexpr uint32_t kRopPatInvert = 0x5A0049;
  static constexpr uint32_t kRopSrcAnd = 0x8800C6;
  static constexpr uint32_t kRopSrcPaint = 0xEE0086;
  static constexpr uint32_t kRopSrcInvert = 0x660046;
  static constexpr uint32_t kRopPatAndDest = 0xA000C9;
  static constexpr uint32_t kRopDestination = 0xAA0029;
  static constexpr uint32_t kRopNoDraw = 0xBA0B09;
  static constexpr uint32_t kRopBrushThroughSource = 0xE20746;
  static constexpr uint32_t kRopMergePaint = 0xBB0226;           // MERGEPAINT: not source or page
  static constexpr uint32_t kRopPatPaint = 0xFB0A09;             // PATPAINT: brush, not source, or page
  static constexpr uint32_t kRopBrushWhereSourceBlack = 0x30032A;  // brush and not source
  static constexpr uint32_t kRopDestWhereSourceWhite = 0xB8074A;   // the page where the source is set, else the brush
  // The mix (a ROP2 code in a mix field's low byte) that paints the brush over the page (R2_COPYPEN).
  static constexpr uint32_t kMixCopyPen = 13;
  // POSTSCRIPT_INJECTION points the module takes.
  static constexpr uint32_t kInjectDocumentSupplied = 6;
  static constexpr uint32_t kInjectComments = 11;
  static constexpr uint32_t kInjectDefaultsFirst = 12;  // defaults, prolog and setup sections
  static constexpr uint32_t kInjectDefaultsLast = 17;
  static constexpr uint32_t kInjectTrailer = 18;
  static constexpr uint32_t kInjectBeginPageSetup = 101;
  static constexpr uint32_t kInjectEndPageSetup = 102;
  // Orientation values of the printer data.
  static constexpr int32_t kPortrait = 1;

  explicit CPdlZpdl(HINSTANCE module = nullptr);
  ~CPdlZpdl() override;

  // --- CApiPDL ----------------------------------------------------------------------------
  void Attach(CApiPrintJob* job) override;
  int StartDoc(int phase) override;
  int StartPage(int phase, uint64_t pageEntry) override;
  int EndPage(int phase, uint8_t flag) override;
  int EndDoc(int phase) override;
  int TextOut(int phase, TextOutOp* op) override;
  int StretchBlt(int phase, StretchBltOp* op) override;
  int BitBlt(int phase, BitBltOp* op) override;
  int Polyline(int phase, PolylineOp* op) override;
  int FillRects(int phase, FillRectsOp* op) override;
  int FillPath(int phase, FillPathOp* op) override;
  int StrokePath(int phase, StrokePathOp* op) override;
  int StrokeAndFillPath(int phase, StrokeAndFillPathOp* op) override;
  int PassThrough(int phase, PassThroughOp* op) override;
  // A whole font ahead of its use: the record's font file (a Type 1 file in its segmented
  // form), else the font's codes 1 to 255 downloaded as outlines.
  int DownloadFont(int phase, DownloadFontOp* op) override;
  // A region fill draws nothing here; it still ends the application's coordinate bracket.
  int FillRegion(int, FillRegionOp*) override {
    FlushTransform();
    return Outcome();
  }
  bool IsColorPage() override { return (m_colorFlags & kPageHasColour) != 0; }

  // --- Job parts --------------------------------------------------------------------------
  void WriteJobHeader();
  void WriteProlog();
  void WritePageTrailer();
  void WriteTrailer();
  void WriteProcSet(const char* name, int resourceId);
  void SendBasicMacros();
  void WriteColorAdjustGroup();
  void WriteFinisherPjl();
  void WriteDuplexFeature();
  // The output-bin feature text for a bin code (kind 2 is the only kind written).
  static constexpr int kTrayOutputBin = 2;
  std::string TrayFeatureText(int bin);
  void WriteTrayFeature(int kind, int bin, int mailbox);
  void WritePaperSizeComment();
  void WritePageColorComment();
  void DetectApplication(bool forceBinary);
  // True when the title holds the fragment and a top-level window's title holds the text.
  static bool IsApplicationRunning(const std::string& title, const char* fragment, const char* windowText);
  void WritePassThroughData(const uint8_t* data, size_t n);
  // Colour detection of the colour-page counter.
  bool IsColorValue(COLORREF colour);
  void MarkColorPage();

  // --- Image data ---------------------------------------------------------------------------
  // A crop window: x, y of its top left corner in the picture (y counted from the top) and its
  // size.
  struct ImageWindow {
    int x, y, width, height;
  };
  // The samples of a bitmap (rows as stored, each padded to 4 bytes; `size` bytes): grey
  // (0.3 R + 0.59 G + 0.11 B) or RGB, 16-bit pixels 5-5-5 or 5-6-5 by the state; 1, 4 and 8
  // bits as index rows without padding. The window applies to 24-bit bitmaps; `topDown`
  // takes the last stored row first. Empty when the bits are shorter than the header says.
  std::vector<uint8_t> ConvertImage(const BITMAPINFOHEADER& header, const uint8_t* bits, size_t size, bool grey,
                                    const ImageWindow* window, bool topDown) const;
  // The data that follow an image line: converted, RunLength-compressed and sent raw (captured
  // job), as ASCII85 lines (7-bit output) or TBCP-quoted.
  // Marks the page as a colour page when red, green and blue samples hold a colour that is
  // not grey (and colour pages are counted).
  void MarkColourSamples(const std::vector<uint8_t>& rgb);
  // Whether the pixels of a 1-, 4- or 8-bit image (inside the window) use an entry of
  // `colours` that is not grey.
  bool UsesColourEntry(const BITMAPINFOHEADER& header, const uint8_t* bits, size_t size, const ImageWindow* window,
                       const std::vector<RGBQUAD>& colours);
  // Made once a document for the same pixels, window, form and DCT choice.
  std::vector<uint8_t> PackImageData(const BITMAPINFOHEADER& header, const uint8_t* bits, size_t size,
                                     const ImageWindow* window);
  // The packing itself; colour says whether the samples hold a colour that is not grey.
  std::vector<uint8_t> MakeImageData(const BITMAPINFOHEADER& header, const uint8_t* bits, size_t size,
                                     const ImageWindow* window, bool* colour);
  void WriteImageData(const std::vector<uint8_t>& packed);
  // The number under which the printer keeps these data (in the form m_imageIsDct names):
  // kept before, or sent now to be kept; none when they go inline.
  std::optional<int> KeepImage(const std::vector<uint8_t>& packed);
  void SetPixels565(bool on) { m_state = on ? (m_state | kPixels565) : (m_state & ~kPixels565); }
  void SetMaskColor(int32_t colour) { m_maskColor = colour; }
  void SetColourOutput(bool colour) { m_colorMode = colour ? kColour : kGrey; }
  void SetPixelsRedFirst(bool on) { m_state = on ? (m_state | kPixelsRedFirst) : (m_state & ~kPixelsRedFirst); }

  // --- Vector drawing ------------------------------------------------------------------------
  // The colour as "g setgray" (grey output) or "r g b setrgbcolor"; a colour that is not grey
  // marks the page as a colour page.
  std::string FormatColor(COLORREF colour, bool newline);
  // The angle of (dx, dy) in whole degrees, 0 to 359.
  static int VectorAngle(int dx, int dy);
  // The record's clip, or none: -1 when the region lacks its rectangle or path.
  int SetClip(CApiObjRegion* clip);
  void WritePath(CApiObjPath* path, bool noFill, COLORREF background, bool fillBackground);
  void WriteRects(const RECTL* rects, uint32_t count);
  void FillSolid(bool evenOdd, COLORREF colour);
  void WritePen(CApiObjPen* pen, float miterLimit);

  // --- Block transfers -------------------------------------------------------------------
  // The raster operation reduced to the forms the language draws; may make the call
  // transparent.
  uint32_t MapRop(uint32_t rop, bool* transparent) const;

  // --- Font method of a text run (PdlZpdlFontMethod.cpp) ----------------------------------
  // The methods: bitmap glyphs, outline glyphs, the printer's own font, outline glyphs by the
  // DEVMODE's download-as-outline option.
  static constexpr int kFontBitmap = 1;
  static constexpr int kFontOutline = 2;
  static constexpr int kFontDevice = 3;
  static constexpr int kFontOutlineOption = 4;
  // How the run's font is printed; may make the font a device font by the substitution table
  // or drop its device font, and may change the run's first character (the run's characters
  // are TextOut's own copy).
  int ChooseFontMethod(TextOutOp* op);
  // kFontDevice when the run's face is in the printer's substitution table (the font then is
  // the device font the table names), else the method given.
  int ApplyFontSubstitution(TextOutOp* op, int method);
  // The face name without its style: of the device font for a device font.
  std::u16string GetFontFaceName(const FontInfo& font);
  static bool IsSameFaceName(std::u16string_view a, std::u16string_view b);
  static bool IsBoldSimulated(const FontInfo& font);

  // --- Text (PdlZpdlText.cpp) -------------------------------------------------------------
  // 1 Type 3 bitmap glyphs, 2 a downloaded outline font, 0 a device font.
  int PrepareTextFont(TextOutOp* op);
  static bool IsClipSameAsRect(CApiObjRegion* clip, const RECTL& rect);
  int IsMixedWidthVerticalRun(TextOutOp* op);
  void WriteMixedWidthRun(TextOutOp* op, int count, const float* matrix, bool deviceItalic);
  CPSFont::Settings FontSettings() const;

  // --- Brushes and patterns (PdlZpdlPattern.cpp) --------------------------------------------
  // The last pattern defined, for the reuse test: kind 1 is nothing remembered, 0 a pattern
  // too large to compare, else the brush style with what it was written with.
  struct RememberedPattern {
    int kind = 1;
    int a = 0, b = 0;
    int32_t resolution = 0;
    ULONG_PTR hatch = 0;
    int originX = 0, originY = 0;
    int32_t width = 0, height = 0;
    int bitCount = 0;
    uint32_t colourCount = 0;
    std::vector<uint8_t> bits;
    std::vector<RGBQUAD> colours;
  };
  // One pattern image: its size, sample bits, source depth, and the mask and invert flags.
  struct PatternBody {
    int width, height, bitsPerComponent, depth;
    bool mask, invert;
  };
  int Paint(int phase, PaintOp* op) override;
  // Defines the brush's pattern as /ImagePattern (nothing when it is the one defined last);
  // answers the pattern kind: 1 coloured (DIB), 2 uncoloured (hatch), 0 none.
  int DefinePattern(CApiObjBrush* brush, float scale, bool transparent, bool resolutionScale);
  // Sets the pattern and fills (op 0), even-odd fills (1) or strokes (2).
  void FillWithPattern(int kind, int op, CApiObjBrush* brush);
  void ForgetBrush();
  bool IsSameBrush(CApiObjBrush* brush, int a, int b);
  void RememberBrush(CApiObjBrush* brush, int a, int b);
  float PatternScale() const { return m_patternScale; }

  // --- Page features and brackets (PdlZpdlFeatures.cpp) -------------------------------------
  void WriteMediaTypeFeature(uint16_t code, const char* name);
  void WriteInputSlotFeature(uint16_t bin, const char* name, bool numbered);
  void WriteHalftoneScreens();
  bool BeginPageFrame() override;
  void EndPageFrame() override;
  bool BeginWatermark() override;
  void EndWatermark() override;
  void WritePatternMatrixReset();
  void SetDeviceMatrix();
  void EndDeviceMatrix();
  // The bracket around application PostScript: opened before the application's data, closed
  // by the generator's next output.
  void BeginPassThroughTransform();
  void PassThroughEscape(const PassThroughOp* op);
  void TrackApplicationData(const PassThroughOp* op, std::string_view text);
  void FlushTransform();
  bool ApplicationCoordinates() const;

  // --- Settings between pages and the document title (PdlZpdlSettings.cpp) -----------------
  void PageSettingsChanged() override;
  // The hatch pattern scale of Paint by the settings: 4.0, 1.0 or 2.0.
  float HatchPatternScale() const;
  // The document title as the application named it: cut at its first line break and after 80
  // bytes, without a leading application name when the settings ask so.
  std::string GetDocumentTitle();

  // --- JPEG images (PdlZpdlJpeg.cpp) ------------------------------------------------------
  // 8 for a frame of one component, else 24; the frame's size when one is found.
  static int ParseJpegFrame(const uint8_t* data, size_t length, int* width, int* height);
  // The length up to the last end-of-image byte (all of it when there is none).
  static size_t TrimAfterJpegEnd(const uint8_t* data, size_t length);
  void DrawJpegImage(const StretchBltOp* op);

  // --- Job and finishing setup blocks (PdlZpdlSetup.cpp) ------------------------------------
  void WriteJobSetupBlocks();
  void WriteStorageAndFinishingBlocks();

  // --- The enciphered job (PdlZpdlCipher.cpp) -----------------------------------------------
  bool IsJobEncrypted() const;
  void WriteEncodedJobWrapper(bool start);
  void BeginEncipheredJob();
  void EndEncipheredJob();
  void WriteEncipheredFrame(const uint8_t* data, size_t n);

  // --- Helpers ----------------------------------------------------------------------------
  // The integer as a float, except that 10 becomes 10.05.
  static float PointValue(int value);
  // The first sub-path of path data is one closed axis-parallel rectangle.
  static bool IsRectanglePath(const uint8_t* pathData, size_t size);

  CZpdlPrinter* GetPrinter() const { return m_printer; }
  // The job control this module holds and calls for the job's envelope and sheet decisions.
  CPDLInit& JobControl() { return m_jobControl; }
  // The render filter in use; the job's, taken at Attach and at the job header.
  void UseRenderFilter(CApiRenderFilter* filter) { renderFilter = filter; }
  uint32_t GetState() const { return m_state; }
  bool InAsciiMode() const { return m_asciiMode != 0; }

 protected:
  CApiRenderFilter* renderFilter = nullptr;

 private:
  // A formatted line or a literal text, whole, to the job.
  void Put(const std::string& text);
  void Put(const char* text);
  void PutF(const char* format, ...);
  int Outcome() const;
  void WriteGammaBlock();
  void WritePreRenderingLines();
  void WriteColourSetupBlocks();
  void WriteNegativeBlock();
  void WritePageSetupMatrix(bool paperChanged, bool orientationChanged);
  // Special sheets of the page flow: cover and insert sheets, transparency interleave sheets
  // and separators, the page device they change and restore.
  void OpenPageDevice();
  void StorePageDevice();
  void WritePageSizeFeature(bool withOrientation);
  std::string MediaTypeName(const ModelCapabilityRecord* media);
  void WriteSpecialSheet(uint64_t pageEntry);
  void WriteInterleaveMedia(uint64_t pageEntry);
  void WriteSeparatorMedia(const char* slotName, bool unspecified);
  void WriteSeparatorSheet();
  bool EndSpecialSheet();
  bool IsSpreadsheetDocument();
  void RestartForBackPass(int phase);
  int WriteJobStampPage();
  void WriteCopiesFeature();
  std::string DocumentTitle();
  std::string UserName();
  // The pass-through data held for the prolog, and the injections held for the trailer.
  void FlushDeferredOutput();
  void ClearDeferredOutput();
  void SelectClip(CApiObjRegion* clip);
  // The generator's own clip is reset, unless the application's clip is in effect.
  void ReleaseClip();
  // While the application's clip is in effect, each drawing operation keeps what it sets to a
  // saved state of its own: true when that "G" was written.
  bool OpenDrawingLevel();
  void CloseDrawingLevel(bool opened);
  // PATINVERT arms the mask colour from its brush, or disarms it when it is armed.
  void TakeMaskColor(CApiObjBrush* brush);
  void DrawSourceImage(const StretchBltOp* op, bool invert, bool transparent);
  // The source of an image and how one image line draws it.
  struct ImageSource {
    const StretchBltOp* op;
    const BITMAPINFOHEADER* header;
    const uint8_t* bits;
    size_t size;
    bool whole;  // the whole bitmap, not a window of it
  };
  enum class ImageForm { kPlain, kMask, kBlackWhite };
  // `packed` (may be null) holds the image's data when an earlier pass made them.
  void DrawImagePass(const ImageSource& image, std::vector<RGBQUAD> colours, ImageForm form, bool invert,
                     bool maybeSwap, std::vector<uint8_t>* packed = nullptr);
  // Raster operations PostScript cannot draw from the call alone (PdlZpdlCompose.cpp). With
  // keepPage the pixels the operation leaves as the page had them are not painted.
  bool ComposesWithPage(const StretchBltOp* op, uint32_t rop) const;
  // With overPage, the pixels over the page m_pageContent knows are composed over it.
  void DrawComposed(const StretchBltOp* op, uint32_t rop, bool keepPage = false, bool overPage = false);
  bool ComposeOnto(CApiObjBitmap* work, const StretchBltOp* op, uint32_t rop, uint32_t ground);
  CApiObjBrush* ComposeBrush(CApiObjBrush* source);
  // With overPage, the pixels whose page is known (known, one a pixel in the bitmaps' row
  // order) are painted as the operation composes over that page.
  void DrawKeyedImage(const StretchBltOp* op, CApiObjBitmap* overWhite, CApiObjBitmap* overBlack,
                      CApiObjBitmap* overPage = nullptr, const std::vector<uint8_t>* known = nullptr);
  // The operation's result (ROP3 code) depends on the page under it.
  static bool ReadsPage(uint32_t rop);
  // The work bitmap (24 bits, of the size the call is composed at) filled with the page as
  // m_pageContent knows it under the call's destination, white where it is not known; known
  // gets which pixels are known. False when no known pixel there is other than white.
  bool FillWithKnownPage(CApiObjBitmap* work, const StretchBltOp* op, std::vector<uint8_t>* known);
  // An operation that reads the page, over a destination where the page is known not to be
  // white paper: composed there over the known page, elsewhere as over white (keyed where it
  // keeps the page). False when nothing is known there but white paper (nothing drawn).
  bool DrawOverKnownPage(const StretchBltOp* op, uint32_t rop);
  // A PATINVERT is held until the next call tells whether it opens the transparent-mask
  // sequence PATINVERT, SRCAND (or 0xA000C9), PATINVERT (drawn as the image mask alone) or
  // stands alone (drawn as it composes over white before that call).
  void HoldPatInvert(const StretchBltOp* op);
  void DrawHeldPatInvert();
  void DropHeldPatInvert();
  bool CropToClip(StretchBltOp* op);
  // A solid fill of the rectangle in the colour, as far as the clip lets it, for m_pageContent.
  void MarkSolidFill(CApiObjRegion* clip, const RECT& fill, COLORREF colour);
  void AddPageBounds(const RECTL& r);
  void FillBrush(CApiObjBrush* brush, int patternKind, bool evenOdd, uint32_t options, bool whiteBackground);
  static bool IsPatternBrush(CApiObjBrush* brush);
  void WritePatternImage(const BITMAPINFOHEADER& header, const uint8_t* bits, const RGBQUAD* colours,
                         uint32_t colourCount, POINT origin, bool transparent);
  void WritePatternImageBody(const PatternBody& body, const uint8_t* samples, POINT origin);
  void WritePatternRow1(std::string* line, const uint8_t* row, int width, int phase);
  void WritePatternRowBytes(std::string* line, const uint8_t* row, int width, int phase, int bytesPerPixel);

  HINSTANCE m_moduleInstance = nullptr;
  CApiPrintJob* m_job = nullptr;
  CPDLInit m_jobControl{kPdlZpdl};
  // The machine's "DisableOutlineFont" switch, read with the document's other machine
  // switches (forgotten when a job is attached or a document starts).
  bool OutlineFontDisabled();
  CZpdlPrinter* m_printer = nullptr;
  CPrintJobSink* m_sink = nullptr;
  RECT m_pageBounds{};
  // What the page holds where the module painted solid rectangles (AddPageBounds marks every
  // drawing's area as unknown).
  ZpdlPageContent m_pageContent;
  RECT m_documentBounds{};
  uint32_t m_pageNumber = 0;
  int32_t m_pageOrderIndex = 0;
  uint32_t m_colorMode = kGrey;
  uint32_t m_lastDuplexOn = 0;
  int16_t m_lastDuplexMode = 0;
  uint32_t m_duplexWritten = 0xFFFFFFFFu;
  uint32_t m_tumbleWritten = 0xFFFFFFFFu;
  const ModelCapabilityRecord* m_paperRecord = nullptr;
  uint16_t m_paperWidthCode = 0, m_paperLengthCode = 0;
  int32_t m_paperWidth = 0, m_paperHeight = 0;
  int32_t m_printableLeft = 0, m_printableTop = 0, m_printableRight = 0, m_printableBottom = 0;
  int32_t m_resolutionX = 600, m_resolutionY = 600;
  uint32_t m_state = 0;
  uint32_t m_jobFlags = 0;
  int32_t m_maskColor = -1;
  // The PATINVERT held back (HoldPatInvert): its composition over white, its clip's copy (null
  // without a clip) and its destination.
  struct HeldPatInvert {
    CApiObjBitmap* image = nullptr;
    CApiObjRegion* clip = nullptr;
    int32_t x = 0, y = 0, width = 0, height = 0;
  };
  HeldPatInvert m_heldPatInvert;
  // An opening PATINVERT was seen and the next call has not yet said what it was.
  bool m_patInvertPending = false;
  // Its destination: origin and extent.
  RECTL m_patInvertArea{};
  // Set by the SRCAND that took the PATINVERT before it as its opening: the next PATINVERT
  // closes the sequence.
  bool m_patInvertClosing = false;
  uint8_t m_asciiMode = 0;
  uint8_t m_passThroughSeen = 0;
  uint8_t m_epsState = 0;
  int32_t m_orientationMode = kPortrait;
  uint8_t m_orientationChanged = 0;
  uint8_t m_colorFlags = 0;
  uint32_t m_colorPageCount = 0;
  uint32_t m_monoPageCount = 0;
  uint8_t m_firstPagePending = 0;
  uint8_t m_negativeTransferSet = 0;
  uint8_t m_jobStarted = 0;
  // Pass-through data before the first page, and injections held for the trailer.
  std::vector<std::string> m_deferredPassThrough;
  uint8_t m_appFlags = 0;
  std::vector<std::string> m_queuedInjections;
  // Brushes and patterns.
  RememberedPattern m_lastPattern;
  int m_lastPatternKind = 0;
  uint8_t m_patternSpaceSet = 0;
  float m_patternScale = 2.0f;
  // Page features: the last input source written, and the bracket of application PostScript.
  uint16_t m_lastInputSource = 0;
  // Cover and insert sheets, transparencies and the smart-duplex first sheet.
  uint8_t m_insertSheetFlag = 0;
  uint32_t m_startedPages = 0;
  uint8_t m_simplexFirstSheet = 0;
  uint8_t m_simplexFirstSheetDone = 0;
  // Manual duplex: the back pass is a job of its own, which announces manual duplex and gets
  // the application's pass-through data of the first pass again.
  uint8_t m_backPassHeaderPending = 0;
  // The job-information page ahead of the first page of a manual-duplex job.
  uint8_t m_stampPageActive = 0;
  uint8_t m_stampPageDone = 0;
  uint8_t m_replayPassThrough = 0;
  std::vector<std::string> m_replayList;
  struct {
    bool active = false, written = false, scaled = false, application = false;
    bool openLine = false;  // the application's data ended inside a line
    float x = 0, y = 0;
    int rotation = 0;
    float scale = 1.0f;
  } m_transform;
  // The device orientation block: written, and its value (1 portrait, 2 landscape).
  uint8_t m_resolutionChanged = 0;
  // The image being written goes as DCT data.
  bool m_imageIsDct = false;
  // The images the printer keeps for the document, and whether new ones may be kept: from the
  // document's save on, until its trailer or the next application PostScript (whose own save
  // and restore could take them away).
  zpdl::ImageStore m_imageStore;
  bool m_keepImages = false;
  // The packed data of the document's images, by their inputs; the bounds keep a few pages'
  // pictures. Cleared where the kept images are.
  struct PackedImage {
    std::vector<uint8_t> data;
    bool dct = false;
    bool colour = false;
  };
  static constexpr size_t kPackedImageBytes = 4u << 20;
  static constexpr size_t kPackedImageEntries = 32;
  pdlkit::ContentCache<PackedImage> m_packedImages{kPackedImageBytes, kPackedImageEntries};
  uint8_t m_deviceOrientationWritten = 0;
  int32_t m_deviceOrientation = 0;
};
