// CPdlPclXL: the PDL object of the PCL XL module. The print job calls it through CApiPDL; it
// writes the job envelope (PJL header, ZORBITALK group, trailer) through the job control it
// holds and the PCL XL stream through its CPclXLPrinter, both into the job's output. This
// object carries the job and page brackets: the session opened on the first page, the pages
// begun with the media of the settings, and the session and envelope closed at the end of the
// document.
// Answers every PDL module shares come from CPdlBase.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "PclXLPrinter.h"
#include "jobcontrol/PDLInit.h"
#include "pdlkit/ContentCache.h"
#include "pdlkit/PdlBase.h"
#include "pdlkit/PrintJobSink.h"
#include "pdlkit/TextFormKit.h"

class CApiRenderFilter;
class CApiFontManager;
class CDeviceFonts;
class CApiObjBrush;
class CApiObjRegion;
struct FontInfo;

class CApiCommonFeatureSet;
class CApiObjBitmap;
class CApiObjBrush;
class CApiObjPath;
class CApiObjPen;
class CApiObjRegion;

class CPdlPclXL : public CPdlBase {
 public:
  // pageState bits.
  static constexpr uint32_t kSheetOpen = 1u << 0;
  static constexpr uint32_t kInsertCarriesContent = 1u << 1;  // the inserted sheet carries page content
  static constexpr uint32_t kJobHeaderPending = 1u << 2;
  static constexpr uint32_t kAfterInsertSheet = 1u << 3;      // the sheet just begun is an inserted one
  static constexpr uint32_t kAfterContentInsert = 1u << 4;    // the next page follows a content insert
  static constexpr uint32_t kPageInsertSheet = 1u << 5;       // the inserted sheet is a page insert
  static constexpr uint32_t kSavedSourceShift = 6;
  static constexpr uint32_t kSavedSourceMask = 0xFFu << kSavedSourceShift;
  // colorMode values.
  static constexpr uint8_t kGrey = 1;
  static constexpr uint8_t kColour = 2;

  CPdlPclXL();
  ~CPdlPclXL() override;

  // --- CApiPDL ----------------------------------------------------------------------------
  void Attach(CApiPrintJob* job) override;
  int StartDoc(int phase) override;
  int StartPage(int phase, uint64_t pageFlags) override;
  int EndPage(int phase, uint8_t last) override;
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
  bool IsOptionDialogEnabled() override { return true; }
  bool Reserved23() override { return false; }
  bool IsColorPage() override { return colorPage != 0; }
  // Page events to the watermark and security watermark members (PclXLPlugIns.cpp).
  bool NotifyWatermarkPlugIn(int kind, const RECT* cell, float scale, int pageCounter,
                             const uint64_t* startPageValue) override;
  void InitSecurityPlugIn() override;
  bool NotifySecurityPlugIn(int kind, const RECT* cell, float scale, int pageCounter,
                            const uint64_t* startPageValue) override;

  // --- Job lifecycle ----------------------------------------------------------------------
  // The job start on the first page: envelope, stream header line, session and data source.
  void BeginJob(uint64_t pageFlags);
  // The manual-duplex instruction sheet as a page of its own.
  void PrintJobStampPage();
  // The cache's memory budget from the printer's memory size.
  static uint32_t MemoryBudget(uint32_t megabytes, bool ramDisk);
  // A grey level after the settings' contrast and brightness.
  static uint8_t AdjustGrey(uint8_t level, int32_t brightness, int32_t contrast);
  // The text of the MediaType attribute for a media type number; null: no attribute.
  const char* GetMediaTypeName(uint32_t mediaType) const;
  static int RoundPageOrigin(int value, int dpi);
  // A sheet's DuplexPageMode (1 vertical binding, 0 horizontal binding; -1 one-sided, a
  // SimplexPageMode sheet) from the job control's duplex binding (0 one-sided, 1 long edge, 2
  // short edge or a booklet) and the model's rule: a model with DuplexModeSwapped swaps the two
  // bindings on a turned sheet (orientation 1 or 3).
  static int16_t DuplexPageMode(int16_t binding, bool modelSwapsTurned, uint8_t orientation);

  // --- Text output (PclXLText.cpp, PclXLTrueType.cpp, PclXLBitmapFont.cpp) ---------------
  // The forms in which a text run reaches the printer: PCL XL writes every form of the kit.
  using enum pdlkit::TextForm;
  static constexpr uint32_t kPlugInTextMix = ::kPlugInTextMix;
  // A run or a piece of one: codes and positions are the run's own arrays, never copied past
  // count; a piece of a run points into them.
  struct TextPiece {
    TextOutOp* op = nullptr;
    const uint16_t* codes = nullptr;
    uint32_t count = 0;
    const POINTL* positions = nullptr;
    uint32_t positionCount = 0;
  };
  static TextPiece WholeRun(TextOutOp* op);
  // The run's form under the job's text settings: the DEVMODE's read for this call, the
  // machine's "DisableOutlineFont" switch as the job's first text run read it.
  int ChooseTextForm(TextOutOp* run);
  // The printer's substitution table (PclXLSubstitution.cpp): a listed TrueType face becomes
  // the device font the table names; answers the device-font form.
  int ApplyDeviceSubstitution(TextOutOp* run);
  static std::u16string MakeSubstitutionName(FontInfo& font, CDeviceFonts* list);
  static bool SameSubstitutionName(const std::u16string& a, const std::u16string& b);
  int DrawDeviceFontText(const TextPiece& run);
  int DrawDeviceFontTextByPieces(TextOutOp* run);
  int DrawTrueTypeText(const TextPiece& run);
  int DrawTrueTypeTextByPieces(TextOutOp* run);
  bool HasMixedByteLengths(TextOutOp* run);
  // Placement values of the font writers.
  // The font's em in points: from its transform (notional to device) and units per em when
  // it has them, else the realisation's point size. A font realised at its design size
  // carries its scale in the transform alone.
  float GetPointSize(const FontInfo& font) const;
  // Device pixels of the realisation's own GDI font per device pixel of the text: glyph
  // bitmaps and widths from the font manager are scaled by it.
  double GetGlyphScale(const FontInfo& font) const;
  uint16_t GetCharSize(const FontInfo& font) const;
  float GetCharAngle(const TextPiece& run, bool vertical) const;
  float GetTransformScale(const TextPiece& run) const;
  float GetCharScaleX(const TextPiece& run, bool vertical) const;
  float GetCharScaleY(const TextPiece& run, bool vertical) const;
  static float GetCharBoldValue(const FontInfo& font);
  float GetCharShearX(const TextPiece& run, bool vertical) const;
  float GetCharShearY(const TextPiece& run, bool vertical) const;
  POINTL GetTextStart(const TextPiece& run, bool vertical) const;
  // TrueType download.
  uint32_t GetGlobalTrueTypeDataSize(CApiFontManager* fonts, int charClass);
  uint32_t GetFontHeaderReserve(CApiFontManager* fonts, int charClass);
  static bool IsListedTable(uint32_t tag, int charClass);
  void WriteGlobalTrueTypeData(CApiFontManager* fonts, int charClass);
  static void MakeGalleyCharSegment(uint8_t out[18]);
  // Bitmap fonts and text images.
  uint32_t EstimateGlyphBitmapSize(TextOutOp* run, CApiFontManager* fonts) const;
  int DrawBitmapFontText(const TextPiece& run);
  int DrawGlyphImages(const TextPiece& run);
  int DrawTextRunImage(const TextPiece& run);
  bool ComposeRunImage(const TextPiece& run, CApiFontManager* fonts, double scale, std::vector<uint8_t>* image,
                       GLYPHMETRICS* metrics);
  // The drawing services the text writers share: clip, opaque background, brush, clip to the
  // text's bounds, the clip's bounds and one-bit images (PclXLTextServices.cpp).
  void ApplyClip(CApiObjRegion* region);
  int FillOpaqueRectangle(TextOutOp* run);
  void SelectTextBrush(CApiObjBrush* brush);
  int ClipToTextBounds(TextOutOp* run, bool vertical);
  bool GetClipBounds(TextOutOp* run, RECT* out);
  int DrawMonoBitmap(const uint8_t* bits, int32_t x, int32_t y, int32_t width, int32_t height);
  // Whether every text run of the page has been one space; the page start sets it again.
  uint8_t IsBlankTextOnly() const { return blankTextOnly; }
  void SetBlankTextOnly(uint8_t value) { blankTextOnly = value; }

  CPclXLPrinter* GetPrinter() const { return printer; }
  // The job control this module holds and calls for the job's envelope and sheet decisions.
  CPDLInit& JobControl() { return jobControl; }
  uint32_t GetPageState() const { return pageState; }
  uint8_t GetColorMode() const { return colorMode; }
  bool CountsColorPages() const { return countColorPages != 0; }
  // The drawing operations mark a page that drew colour.
  void MarkColorPage() { colorPage = 1; }

  // --- Drawing: paths, raster rows, graphics state, images and vector operations ---------
  // Paths (device pixels): the walk over a chain of sub-path blocks of length bytes; false
  // when a block could not be sent or the chain ends without its last block within length
  // (what went before stays sent). Clamped coordinates are written back.
  bool EmitPath(void* firstBlock, uint32_t length);
  bool EmitPathObject(CApiObjPath* path);
  // Nothing is sent when the point list cannot be had.
  void EmitPolyline(POINTL* points, uint32_t count);
  void EmitRectangles(const RECTL* rects, uint32_t count);
  static float VectorAngleDegrees(double dx, double dy);
  // The start or end point of an arc, pie or chord over the box of the two corners.
  static POINT ArcPoint(const int32_t box[4], int32_t px, int32_t py);

  // Raster rows: a converter writes rows of one source layout; answers the bytes written.
  struct RowSource {
    const uint8_t* bits;       // bottom-up rows
    int32_t firstColumn;
    int32_t firstRow;          // memory row of the band's top image row
    int32_t width;
    int32_t rows;
    uint32_t stride;
    const uint32_t* colours;   // B,G,R,x entries
  };
  using GreyConverter = uint32_t (*)(const RowSource& source, uint8_t* out);
  using RgbConverter = uint32_t (*)(const RowSource& source, uint8_t* out, bool pad);
  // layout: 16 bits 2 = 5-6-5, else 5-5-5; 24 and 32 bits 4 = red first (R,G,B[,x]), else
  // blue first (B,G,R[,x]).
  static GreyConverter GreyConverterFor(int bitsPerPixel, int layout);
  static RgbConverter RgbConverterFor(int bitsPerPixel, int layout);
  uint32_t ConvertGreyRows(int compression, const RowSource& source, uint8_t* out, GreyConverter convert);
  uint32_t ConvertColourRows(int compression, const RowSource& source, uint32_t rowLength, uint8_t* out,
                             uint8_t* seed, RgbConverter convert);
  uint32_t CopyRows(int compression, const RowSource& source, uint8_t* out, int bitsPerPixel);
  uint32_t InvertRows(const uint8_t* bits, int32_t width, int32_t rows, uint8_t* out);
  static void CopyBitsShifted(int offset, uint32_t sourceBytes, uint32_t outputBytes, const uint8_t* source,
                              uint8_t* out);
  static bool HasColorRgbRows(const uint8_t* rows, int32_t width, int32_t count, uint32_t rowLength);
  static bool HasColorIndexedRows(const uint8_t* rows, int32_t width, int32_t count, uint32_t rowLength,
                                  int bitsPerPixel, const uint32_t* colours);
  // The compression the render filter can give: the wanted one, or none without a filter.
  int UsableCompression(int wanted) const;

  // Graphics state.
  void SelectColorSpace(uint8_t space);
  void SelectPaletteColorSpace(uint8_t space, const void* colours, uint32_t used, int bitsPerPixel, int order);
  void SetSolidSource(int target, COLORREF colour);
  void SelectBrushSource(int target, CApiObjBrush* brush);
  void SelectBrush(CApiObjBrush* brush) { SelectBrushSource(0, brush); }
  void SelectBrushAsPen(CApiObjBrush* brush) { SelectBrushSource(1, brush); }
  void SelectPen(CApiObjPen* pen);
  void SetPatternSource(int target, uint16_t id, int32_t originX, int32_t originY, uint32_t width, uint32_t height,
                        bool scaled);
  void SetLineCapFromStyle(uint32_t style);
  void SetLineJoinFromStyle(uint32_t style);
  void SetMiterLimitFromFloat(float limit);
  void ApplyPenWidth(uint32_t width);
  void SetLineDashFromPen(CApiObjPen* pen);
  int SetRop3(uint32_t code);
  bool SetRopFromMix(uint32_t mix);
  void SetClip(CApiObjRegion* region, uint8_t clipRegion);
  void SetClipForRect(CApiObjRegion* region, uint8_t clipRegion, int32_t x, int32_t y, int32_t w, int32_t h);
  bool LimitToPrintableArea(RECT* rect);
  static bool IsAxisAlignedPath(void* firstBlock, uint32_t length);
  static bool IsAxisAlignedPolyline(const POINTL* points, uint32_t count);
  int32_t LineWidthMode() const;

  // Images, patterns and text bitmaps.
  void SendImage(CApiObjBitmap* bitmap, int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t dx, int32_t dy,
                 int32_t dw, int32_t dh);
  void SendJpegImage(const RowSource& source, uint32_t rowLength, RgbConverter convert);
  void StretchBltJpeg(StretchBltOp* op);
  void BitBltJpeg(BitBltOp* op);
  void SendMonochromeImage(CApiObjBitmap* bitmap, int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t dx,
                           int32_t dy, int32_t dw, int32_t dh, RECT* clip);
  void SendClippedImage(CApiObjBitmap* bitmap, int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t dx,
                        int32_t dy, int32_t dw, int32_t dh, RECT* clip);
  void SendResampledImage(CApiObjBitmap* bitmap, int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t dx,
                          int32_t dy, int32_t dw, int32_t dh, RECT* clip);
  void DownloadPattern(int target, uint16_t id, uint8_t persistence, CApiObjBrush* brush,
                       const BITMAPINFOHEADER* header);
  void SendTextBitmap(const uint8_t* bits, int32_t x, int32_t y, int32_t width, int32_t height);
  void WriteObjectTypeHint(int form, int first, int second);
  struct JpegFrame {
    int depth = 24;
    int32_t width = 0;
    int32_t height = 0;
  };
  static JpegFrame ParseJpegHeader(const uint8_t* data, uint32_t length);
  bool JpegAllowed() const;
  bool ObjectHintModel() const;

  // Vector drawing helpers.
  void FillPathByRaster(FillPathOp* op);
  void SendMaskAsRectangles(CApiObjBitmap* bitmap, int32_t x, int32_t y, int32_t w, int32_t h, CApiObjRegion* region,
                            uint32_t code, int invert);
  void EmitMaskRow(int32_t x, int32_t y, int32_t count, const uint8_t* bits, int invert);
  int FillTextBackground(TextOutOp* op);
  bool GetTextClipRect(TextOutOp* op, RECT* out);
  int32_t GetClipSubPathCount() const { return clipSubPathCount; }
  // The colour mode, colour-page counting and grey adjustment as a document start sets them.
  void SetColorMode(uint8_t mode) { colorMode = mode; }
  void SetColorPageCounting(bool on) { countColorPages = on ? 1 : 0; }
  void SetGreyAdjustment(int32_t newBrightness, int32_t newContrast) {
    brightness = newBrightness;
    contrast = newContrast;
  }
  uint16_t GetPatternId() const { return patternId; }

 protected:
  // The job attached (not owned) and its render filter, taken when it is attached.
  CApiPrintJob* job = nullptr;
  CApiRenderFilter* renderFilter = nullptr;

 private:
  void AttachPrinterToJob();
  CApiCommonFeatureSet* FindSecurityMember() const;
  void ReadGreyAdjustment();
  void WritePageOrigin();
  void ComputeCustomSize();
  void CloseSheet();
  // DuplexPageMode for the job's binding and model on a sheet of that orientation.
  int16_t SheetDuplexMode(uint8_t orientation);
  void BeginSheet(uint8_t orientation, uint8_t source, int size, const char* name, int16_t duplexMode,
                  int32_t backSide);
  void WritePagePrologue();
  const char* DefaultMediaName() const;
  const char* InterleaveMediaName() const;
  void WriteInterleaveSheet();
  void RestartJobForSecondPass();
  void AfterInsertedSheet();
  void WriteCommentText(const char* text);
  void WritePaperSizeComment();
  // Text output.
  struct TextSettings;
  TextSettings ReadTextSettings();
  // The run's form under settings TextOut read once for the run.
  int ChooseTextForm(TextOutOp* run, const TextSettings& settings);
  void WriteTextRop(bool plugIn, uint8_t rop);
  void EndPlugInText(bool plugIn, uint8_t rop);
  void WriteTextCodes(const TextPiece& run, uint16_t* codes);
  uint16_t DeviceResolution() const;
  int CharacterClass() const;
  // A run's character as the reservation found it: its glyph (the vertical form for a vertical
  // face) and the size of the glyph's data.
  struct FoundGlyph {
    uint16_t code = 0, glyph = 0;
    uint32_t size = 0;
  };
  // found: the run's characters sorted by code, each once; a character not among them is
  // looked up again.
  void DownloadTrueTypeChars(CApiFontManager* fonts, uint16_t* codes, uint32_t count, bool vertical, int charClass,
                             const std::vector<FoundGlyph>& found);
  void DownloadComponentGlyph(CApiFontManager* fonts, uint16_t glyph, const uint8_t* metrics);
  void DownloadClass0Components(CApiFontManager* fonts, const uint8_t* data, uint32_t length, int depth);
  void DownloadClass1Components(CApiFontManager* fonts, const std::vector<uint8_t>& hmtx, uint16_t metricsCount,
                                const uint8_t* data, uint32_t length, int depth);
  // The failure of the job's output as the slot's answer: 0 while every byte went out.
  int Outcome() const;

  // The machine's "DisableOutlineFont" switch: read at the job's first text run, forgotten
  // when a job is attached or a document starts.
  static constexpr int8_t kOutlineSwitchUnread = -1;
  static constexpr int8_t kOutlineSwitchOff = 0;
  static constexpr int8_t kOutlineSwitchOn = 1;
  int8_t outlineSwitch = kOutlineSwitchUnread;
  CPDLInit jobControl{kPdlPclXl};
  CPclXLPrinter* printer = nullptr;
  CPrintJobSink* sink = nullptr;
  uint16_t patternId = 0;
  int32_t brightness = 0;
  int32_t contrast = 0;
  int32_t pageIndex = 0;
  int32_t pageOrderIndex = 0;
  uint32_t pageState = 7u << kSavedSourceShift;
  uint8_t colorMode = kGrey;
  int32_t customMediaWidth = 0;
  int32_t customMediaHeight = 0;
  int32_t pageCount = 0;
  uint8_t colorPage = 0;
  uint8_t countColorPages = 0;
  int32_t colorPageCount = 0;
  int32_t monoPageCount = 0;
  uint8_t blankPage = 0;
  uint8_t blankTextOnly = 1;  // every text run of the page has been one space
  int32_t clipSubPathCount = 0;
  int32_t xlsPageOrderIndex = 0;
  CApiCommonFeatureSet* securityFeatureSet = nullptr;
  uint32_t insertMediaType = 0;
  uint8_t smartDuplexMode = 0;
  uint8_t smartDuplexEnds = 0;
  uint8_t smartDuplexPageOpen = 0;
  uint8_t smartDuplexSuppressed = 0;
  // An image's data blocks as the image writer made them: the bytes of every block in turn,
  // each block's length, and whether the pixels hold colour (for the colour-page count). The
  // blocks are made once a document for the same pixels, form and compression; the bounds
  // keep a few pages' pictures.
  struct EncodedImage {
    std::vector<uint8_t> data;
    std::vector<uint32_t> lengths;
    bool colour = false;
  };
  static constexpr size_t kEncodedImageBytes = 4u << 20;
  static constexpr size_t kEncodedImageEntries = 32;
  pdlkit::ContentCache<EncodedImage> encodedImages{kEncodedImageBytes, kEncodedImageEntries};
  // The last clip path sent: up to kClipCacheBlocks blocks of at most kClipCachePoints points.
  static constexpr int32_t kClipCacheBlocks = 128;
  static constexpr uint32_t kClipCachePoints = 512;
  struct ClipCacheBlock {
    uint32_t flags;
    uint32_t count;
    int32_t points[2 * kClipCachePoints];
  };
  ClipCacheBlock* clipPathCache = nullptr;
  void StoreClipPath(void* firstBlock, uint32_t length);
  bool SameClipPath(void* firstBlock, uint32_t length) const;
  void TransparentHatchFill(FillPathOp* op);
  bool IsTransparentHatch(CApiObjBrush* brush, uint32_t foregroundMix, uint32_t backgroundMix, uint32_t options);
};
