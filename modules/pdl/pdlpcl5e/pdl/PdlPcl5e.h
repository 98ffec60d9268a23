// CPdlPcl5e: the PDL object of the PCL5e module. The print job calls it through CApiPDL; it
// turns each document into one PJL + PCL5e job (or several, where manual duplex splits it):
// the job envelope through the job control it holds, a printer reset, per sheet a page-setup
// group and the HP-GL/2 picture frame, the page contents and the form feed with the optional
// page comments, and the PJL end of job. Every PCL byte goes through the escape-sequence writer of
// its CPcl5ePrinter. Pages are never colour pages. Answers every PDL module shares come from
// CPdlBase.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Pcl5ePrinter.h"
#include "jobcontrol/PDLInit.h"
#include "pdlkit/ContentCache.h"
#include "pdlkit/PdlBase.h"
#include "pdlkit/PrintJobSink.h"
#include "pdlkit/TextFormKit.h"

class CApiRenderFilter;
class CApiFontManager;
class CApiObjBitmap;
class CApiObjBrush;
class CApiObjPath;
class CApiObjPen;
class CApiObjRegion;
struct FontInfo;

class CPdlPcl5e : public CPdlBase {
 public:
  CPdlPcl5e();
  ~CPdlPcl5e() override;

  // --- CApiPDL ----------------------------------------------------------------------------
  void Attach(CApiPrintJob* job) override;
  int StartDoc(int phase) override;
  int StartPage(int phase, uint64_t pageFlags) override;
  int EndPage(int phase, uint8_t pageEndFlag) override;
  int EndDoc(int phase) override;
  int TextOut(int phase, TextOutOp* op) override;
  int StretchBlt(int phase, StretchBltOp* op) override;
  int BitBlt(int phase, BitBltOp* op) override;
  int Paint(int phase, PaintOp* op) override;
  int Polyline(int phase, PolylineOp* op) override;
  int FillRects(int phase, FillRectsOp* op) override;
  int FillPath(int phase, FillPathOp* op) override;
  int StrokePath(int phase, StrokePathOp* op) override;
  int StrokeAndFillPath(int phase, StrokeAndFillPathOp* op) override;
  int PassThrough(int phase, PassThroughOp* op) override;
  int DownloadFont(int, DownloadFontOp*) override { return 0; }
  int FillRegion(int phase, FillRegionOp* op) override;
  // Slot 22 answers false for this language (the other languages answer true).
  bool IsOptionDialogEnabled() override { return false; }
  bool Reserved23() override { return false; }
  bool IsColorPage() override { return false; }

  // --- Job flow ---------------------------------------------------------------------------
  void BeginJob(uint64_t pageFlags);
  void PrintJobStamp();
  void NotifyJobInfoPlugIns(uint32_t event, int32_t value) { jobControl.CallJobInfoPlugIns(job, event, value); }
  // The paper name of the page comment in the job's code page: as many whole characters of the
  // name as fit into kPaperNameBytes bytes, never a lead byte without its trail byte.
  static constexpr size_t kPaperNameBytes = 37;
  std::string PaperNameText(const WCHAR* name);
  // The raster resolution of a print quality: 300, 1200, else 600.
  static uint16_t MapResolution(int quality);

  CPcl5ePrinter* GetPrinter() const { return printer; }
  // The job control this module holds and calls for the job's envelope and sheet decisions.
  CPDLInit& JobControl() { return jobControl; }
  bool IsSheetOpen() const { return sheetOpen; }
  bool IsDocStartPending() const { return docStartPending; }
  bool CountsColourPages() const { return countColourPages; }
  int32_t GetPageNumber() const { return pageNumber; }
  int32_t GetMonoPages() const { return monoPages; }
  uint16_t GetNextPatternId() const { return nextPatternId; }
  // The settings' brightness and contrast the drawing operations adjust greys by.
  int32_t GetBrightness() const { return brightness; }
  int32_t GetContrast() const { return contrast; }
  void SetGreyAdjustment(int32_t newBrightness, int32_t newContrast) {
    brightness = newBrightness;
    contrast = newContrast;
  }

  // --- Brushes, patterns and rectangle fills (Pcl5eBrush.cpp) ----------------------------
  // brushKind values: how the current brush reaches the printer.
  enum BrushKind : uint8_t { kNoBrush = 0, kShading = 1, kUserPattern = 2, kCrossHatch = 3 };
  // A brush being realised: its kind and pattern key, and where its pattern comes from (a
  // grey level 0-255, or kBitmapLevel with the packed bitmap).
  static constexpr uint16_t kBitmapLevel = 256;
  struct BrushDescription {
    uint8_t kind = kNoBrush;
    uint16_t key = 0;
    const BITMAPINFO* patternDib = nullptr;
    const uint8_t* patternBits = nullptr;      // the pattern's rows, bottom row first
    const uint32_t* patternColours = nullptr;  // its colour table (B, G, R, x entries)
    uint16_t level = kBitmapLevel;
    // A hatch on a background of its own: each pixel of the one-bit pattern prints as the
    // dither of its colour's grey (the hatch's lines and its background alike).
    bool ditherColours = false;
  };
  uint8_t AdjustGrey(uint8_t level) const;
  static uint8_t MixToRop3(uint32_t mix);
  void SelectBrush(CApiObjBrush* brush);
  void SelectPenBrush(CApiObjPen* pen);
  // The pattern bytes of a grey level or a packed bitmap, as DefineBrushPattern sends them.
  bool MakePatternBytes(const BrushDescription& brush, uint16_t* width, uint16_t* height, std::vector<uint8_t>* bytes);
  void DitherTwoColourPattern(const BrushDescription& brush, int factor, uint16_t* width, uint16_t* height,
                              std::vector<uint8_t>* bytes) const;
  void SetAreaFillKey();
  void SelectPatternType();
  void SetRopFromRopWord(uint32_t ropWord);
  void SetRopFromMix(uint32_t mix);
  void SetRopMaskPassOne(uint32_t ropWord);
  void SetRopMaskPassTwo(uint32_t ropWord);
  // An inclusive rectangle filled with the current brush, cut by the clip's rectangles.
  void FillClippedRect(const RECT& rect, CApiObjRegion* clip);
  void FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t type);
  uint8_t GetBrushKind() const { return brushKind; }
  uint16_t GetBrushValue() const { return brushValue; }
  // The PCL cross-hatch number 1-6 of a hatch index 0-5 (other values unchanged).
  static uint16_t CrossHatchNumber(uint16_t hatch);

  // --- Raster images (Pcl5eRaster.cpp) ----------------------------------------------------
  bool UsesAdaptiveCompression() const;
  void DrawMonoBitmap(CApiObjBitmap* bitmap, int32_t srcX, int32_t srcY, int32_t srcWidth, int32_t srcHeight,
                      int32_t dstX, int32_t dstY, int32_t dstWidth, int32_t dstHeight, CApiObjRegion* clip,
                      uint32_t ropWord);
  int RenderImageByFilter(int32_t srcX, int32_t srcY, int32_t srcWidth, int32_t srcHeight, int32_t dstX, int32_t dstY,
                          int32_t dstWidth, int32_t dstHeight, CApiObjBitmap* bitmap, RECT* region);
  // The rows of one raster: the start sequence, each row encoded against the seed row by the
  // model's encoder, and the end.
  class RasterWriter;
  // One row sent alone (a one-row raster), PackBits or unencoded.
  void SendRasterRow(int32_t left, int32_t y, int32_t width, const uint8_t* bytes);
  // One row of an open raster, PackBits or unencoded, whichever is shorter.
  void TransferRowPackBits(const uint8_t* row, uint32_t n);

  // --- Vector paths through HP-GL/2 (Pcl5eVector.cpp) -------------------------------------
  void SetVectorMix(uint32_t mix);
  void SetFillType(uint32_t options);
  void SetScreenedVectors();
  void SetPenWidth(uint32_t width);
  void SetLineAttributes(uint32_t style, float miterLimit);
  void SetLineType(CApiObjPen* pen);
  void SetInputWindow(CApiObjRegion* clip, const RECTL& bounds);
  void DrawPolyline(const POINTL* points, uint32_t count);
  void FillPathShapes(CApiObjPath* path, bool edge, bool fill);
  void StrokePathShapes(CApiObjPath* path, bool edge, bool fill);
  // The figures of a single block: false when the block does not describe one.
  bool SendEllipse(const int32_t* points, uint32_t count);
  bool SendPie(const int32_t* points, uint32_t count, bool edge, bool fill);
  bool SendArc(const int32_t* points, uint32_t count, bool chord);
  uint8_t GetLineTypeIndex() const { return lineTypeIndex; }
  // The mask route: the path rasterised by the render filter and sent as one-pixel-high
  // rectangle fills.
  void SendMaskAsRects(CApiObjBitmap* bitmap, int32_t x, int32_t y, int32_t w, int32_t h, CApiObjRegion* clip,
                       uint32_t ropWord, bool takeSetBits);

  // --- Text (Pcl5eText.cpp, Pcl5eSoftFonts.cpp, Pcl5eTextClip.cpp) -------------------------
  // The forms of the kit; the pass-through font is PCL5e's own.
  using enum pdlkit::TextForm;
  static constexpr int kPassThroughText = 0;
  static constexpr uint32_t kPlugInTextMix = ::kPlugInTextMix;
  int ChooseTextForm(TextOutOp* op);
  bool ClipTextRun(TextOutOp* op, int* form);
  float GetScaleRatio(TextOutOp* op) const;
  // The font's height in device dots (0 to 32767) and in whole points for the selection by
  // height (0 to 999); a damaged size that is no number, negative or beyond either range
  // gives the range's end.
  int16_t GetFontHeightDots(const FontInfo& font) const;
  uint16_t GetFontPointSize(const FontInfo& font) const;
  // The page size command of a DEVMODE paper (none for a paper without a PCL code), and the
  // placement that puts the cursor's origin at the printable area's corner (registrations and
  // top margin), for the orientation of ESC&l#O.
  void WritePageSize(int32_t devmodePaper);
  void WritePagePlacement(int32_t devmodePaper, uint8_t orientation);
  // The registrations of the side the coming page prints on. The printer mirrors the
  // registration across the binding on a duplex sheet's back (the left offset on a long-edge
  // sheet, the top offset on a short-edge one), so a back side gets that registration negated
  // and its page lands where the front's does. The side is counted as the printer counts it:
  // each form feed since the printer reset or the duplex mode command passes to the other side.
  void WriteSideRegistration();
  int GetStrokeWeight(const FontInfo& font) const;
  int16_t GetStyle(const FontInfo& font) const;
  uint32_t GetGlyphBufferSize(TextOutOp* op, CApiFontManager* fonts) const;
  // The TrueType tables the header carries: present in the font's directory.
  bool HasTrueTypeTables(CApiFontManager* fonts);
  uint32_t GetTrueTypeDataSize(CApiFontManager* fonts);
  uint32_t GetTrueTypeHeaderSize(CApiFontManager* fonts) { return GetTrueTypeDataSize(fonts) + 118; }
  // Whether the font's header fits the font header command's 32767 bytes. PCL5 carries a font
  // header in one command; a font whose global tables do not fit goes in the bitmap forms.
  bool TrueTypeHeaderFits(CApiFontManager* fonts);
  // One table of a TrueType font's directory.
  struct TableEntry {
    uint8_t tag[4];
    uint32_t checksum, offset, length;
  };
  // The 90 bytes of a bitmap font's header and a character's descriptor pieces.
  std::vector<uint8_t> MakeBitmapFontHeader(const FontInfo& font) const;
  static std::vector<uint8_t> MakeBitmapCharacter(const GLYPHMETRICS& gm, const uint8_t* bits, int32_t width);
  // A TrueType character: descriptor, glyph data, checksum.
  static std::vector<uint8_t> MakeTrueTypeCharacter(uint16_t glyphIndex, const uint8_t* data, uint32_t length);
  // A TrueType character in blocks within the character command's limit of 32767 bytes: the
  // first block, then continuation blocks of the format byte, the continuation flag 1 and the
  // next bytes.
  void WriteTrueTypeCharacter(uint16_t code, const std::vector<uint8_t>& character);
  void WriteBitmapTextRun(TextOutOp* op);
  void WriteTrueTypeTextRun(TextOutOp* op);
  void WriteDeviceTextRun(TextOutOp* op);
  void WriteGlyphImageRun(TextOutOp* op);
  void WriteRunBitmap(TextOutOp* op);
  void WriteComponentGlyphs(CApiFontManager* fonts, const uint8_t* data, uint32_t length, int depth);
  void SelectTextBrush(TextOutOp* op);
  void EndTextBrush(TextOutOp* op);
  // Text clipping and glyph images.
  void FillTextBackground(TextOutOp* op);
  bool ClampToPrintable(RECT* rect) const;
  bool GetTextClipRect(TextOutOp* op, RECT* rect) const;
  void WriteClippedText(TextOutOp* op);
  void WriteClippedRotatedText(TextOutOp* op);
  // Whether a clip is one rectangle (the printer's own clip of text is the run's rectangle).
  static bool IsSingleRectangle(CApiObjRegion* clip);
  // The rectangles of a clip that is not one rectangle, as the render filter gives them (right
  // and bottom exclusive); false when the clip hides everything. Without such a clip: true and
  // no rectangles.
  bool GetComplexClipRects(CApiObjRegion* clip, std::vector<RECT>* rects);
  // Clears the ink of a glyph image (rows top down, 1 = ink, rows padded to 4 bytes) at (x, y)
  // outside every rectangle; an image drawn under a clip of several rectangles or a path is
  // cut to it so.
  static void MaskToRects(uint8_t* bits, int32_t x, int32_t y, int32_t width, int32_t height,
                          const std::vector<RECT>& rects);
  void SendGlyphImage(const uint8_t* bits, int32_t x, int32_t y, int32_t width, int32_t height, CApiObjRegion* clip,
                      const RECT* rect);

 protected:
  // The job attached (not owned) and its render filter, taken when it is attached.
  CApiPrintJob* job = nullptr;
  CApiRenderFilter* renderFilter = nullptr;

 private:
  // The sheet's end: the form feed, with the page comments when pages are counted.
  void EjectSheet();
  // 0 while every byte reached the job, else 1.
  int Outcome() const;
  // The table directory of a run's font: the file's version and its tables, ok when both
  // were read. Inside TextOut it is read once for the run (the form choice, the reservation
  // and the header ask for it); anywhere else at every question.
  struct HeldDirectory {
    CApiFontManager* fonts = nullptr;
    bool ok = false;
    uint8_t version[4] = {};
    std::vector<TableEntry> tables;
  };
  const HeldDirectory& Directory(CApiFontManager* fonts);
  HeldDirectory heldDirectory;
  bool holdingDirectory = false;

  CPDLInit jobControl{kPdlPcl5e};
  CPcl5ePrinter* printer = nullptr;
  CPrintJobSink* sink = nullptr;
  int32_t pageNumber = 0;
  int32_t pageOrderIndex = 0;
  bool stampPending = true;
  uint16_t nextPatternId = 0;
  bool sheetOpen = false;
  bool docStartPending = false;
  bool pageIsColour = false;
  bool countColourPages = false;
  int32_t colourPages = 0;
  int32_t monoPages = 0;
  int32_t brightness = 0;
  int32_t contrast = 0;
  // The drawing operations' cached subpath count, 0 at every page start.
  int32_t subpathCount = 0;
  // The page placement's registrations for a front side (decipoints), and the form feeds
  // written since the printer last began a sheet's front.
  int32_t frontLeftOffset = 0, frontTopOffset = 0;
  uint32_t sidesEjected = 0;

  // Brush state (Pcl5eBrush.cpp).
  uint8_t brushKind = kNoBrush;
  uint16_t brushValue = 0;
  bool RealiseBrush(CApiObjBrush* brush, BrushDescription* out);
  void DefineBrushPattern(const BrushDescription& brush);

  // Raster (Pcl5eRaster.cpp): the bytes collected in the adaptive block of the raster being
  // sent.
  int32_t adaptivePending = 0;
  void SendRasterUnclipped(int32_t x, int32_t y, int32_t w, int32_t h, const uint8_t* topRow, int32_t stride);
  void SendRasterOneClip(int32_t x, int32_t y, int32_t w, int32_t h, const uint8_t* topRow, int32_t stride,
                         const RECT& clip);
  void SendRasterRowsPerClip(int32_t x, int32_t y, int32_t w, int32_t h, const uint8_t* topRow, int32_t stride,
                             const RECT* rects, int n);
  void SendRasterMasked(int32_t x, int32_t y, int32_t w, int32_t h, const uint8_t* topRow, int32_t stride,
                        const RECT* rects, int n, uint32_t ropWord);
  void StretchBltViaFilter(StretchBltOp* op);
  void BitBltViaFilter(BitBltOp* op);
  // The part of a source bitmap a transfer reads: its left and top, width and height.
  // The one-bit work bitmaps the render filter scaled sources into, made once a document for
  // the same source pixels, colours, rectangles, place on the page (the dither follows it) and
  // grey adjustment; the bounds keep a few pages' pictures.
  static constexpr size_t kScaledBitmapBytes = 4u << 20;
  static constexpr size_t kScaledBitmapEntries = 32;
  pdlkit::ContentCache<std::vector<uint8_t>> scaledBitmaps{kScaledBitmapBytes, kScaledBitmapEntries};
  struct SourceArea {
    int32_t x, y, width, height;
  };
  void DrawScaledViaFilter(CApiObjBitmap* target, CApiObjBitmap* source, CApiObjRegion* clip, const SourceArea& from,
                           int32_t targetX, int32_t targetY, int32_t targetWidth, int32_t targetHeight,
                           uint32_t foregroundRop);

  // Vector state (Pcl5eVector.cpp): the last user line type and the figure the printer's
  // polygon buffer holds.
  uint8_t lineTypeIndex = 0;
  std::vector<int32_t> cachedPath;
  int32_t cachedPathCount = 0;
  // The one-block path cache: the first block's flags, count and points.
  bool IsCachedPath(uint32_t flags, uint32_t count, const int32_t* points) const;
  void CachePath(uint32_t flags, uint32_t count, const int32_t* points);
  int FillOrStrokeByMask(int kind, void* op);
  // The start the three path operations share: cuts the operation's bounds to its clip, and
  // under a complex clip, or for a path the render filter rasterises, draws it by mask (kind as
  // FillOrStrokeByMask). True when nothing more is to be drawn (drawn by mask, or all hidden);
  // false with the pixel placement set for vector output.
  bool DrawnByMaskOrHidden(int kind, void* record, CApiObjRegion* clip, CApiObjPath* path, CApiObjBitmap* target,
                           RECTL* opBounds);
};
