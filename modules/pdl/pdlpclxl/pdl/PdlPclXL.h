// CPdlPclXL: the PDL object of the PCL XL module. The print job calls it through CApiPDL; it
// writes the job envelope (PJL header, ZORBITALK group, trailer) through its CPDLInit base and
// the PCL XL stream through its CPclXLPrinter, both into the job's output. This object carries
// the job and page brackets: the session opened on the first page, the pages begun with the
// media of the settings, and the session and envelope closed at the end of the document.
// Answers every PDL module shares come from CPdlBase.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "PclXLPrinter.h"
#include "jobcontrol/PDLInit.h"
#include "pdlkit/PdlBase.h"
#include "pdlkit/PrintJobSink.h"

class CApiFontManager;
class CApiObjBrush;
class CApiObjRegion;
struct FontInfo;

class CApiCommonFeatureSet;

class CPdlPclXL : public CPdlBase, public CPDLInit {
 public:
  // pageState bits.
  static constexpr uint32_t kSheetOpen = 1u << 0;
  static constexpr uint32_t kJobHeaderPending = 1u << 2;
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

  // --- Job lifecycle ----------------------------------------------------------------------
  // The job start on the first page: envelope, stream header line, session and data source.
  void BeginJob(uint64_t pageFlags);
  // The cache's memory budget from the printer's memory size.
  static uint32_t MemoryBudget(uint32_t megabytes, bool ramDisk);
  // A grey level after the settings' contrast and brightness.
  static uint8_t AdjustGrey(uint8_t level, int32_t brightness, int32_t contrast);
  // The text of the MediaType attribute for a media type number; null: no attribute.
  const char* GetMediaTypeName(uint32_t mediaType) const;
  static int RoundPageOrigin(int value, int dpi);

  // --- Text output (PclXLText.cpp, PclXLTrueType.cpp, PclXLBitmapFont.cpp) ---------------
  // The forms in which a text run reaches the printer.
  enum TextForm : int {
    kTextBitmapFont = 1,   // a downloaded bitmap font
    kTextTrueType = 2,     // a downloaded TrueType font
    kTextDeviceFont = 3,   // a printer-resident font
    kTextOutline = 4,      // a downloaded TrueType font (outline option)
    kTextGlyphImages = 5,  // one raster image per glyph
    kTextRunImage = 7,     // the whole run as one raster image
    kTextNothing = 255,    // every glyph lies outside the clip
  };
  // The foreground mix that marks a run drawn by a plug-in (watermark text).
  static constexpr uint32_t kPlugInTextMix = 0x00A803A9;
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
  int ChooseTextForm(TextOutOp* run);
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
  uint32_t GetPageState() const { return pageState; }
  uint8_t GetColorMode() const { return colorMode; }
  bool CountsColorPages() const { return countColorPages != 0; }
  // The drawing operations mark a page that drew colour.
  void MarkColorPage() { colorPage = 1; }

 private:
  void AttachPrinterToJob();
  void ReadGreyAdjustment();
  void WritePageOrigin();
  void ComputeCustomSize();
  void CloseSheet();
  void WriteCommentText(const char* text);
  void WritePaperSizeComment();
  // Text output.
  struct TextSettings;
  TextSettings ReadTextSettings() const;
  void WriteTextRop(bool plugIn, uint8_t rop);
  void EndPlugInText(bool plugIn, uint8_t rop);
  void WriteTextCodes(const TextPiece& run, uint16_t* codes);
  uint16_t DeviceResolution() const;
  int CharacterClass() const;
  void DownloadTrueTypeChars(CApiFontManager* fonts, uint16_t* codes, uint32_t count, bool vertical, int charClass);
  void DownloadComponentGlyph(CApiFontManager* fonts, uint16_t glyph, const uint8_t* metrics);
  void DownloadClass0Components(CApiFontManager* fonts, const uint8_t* data, uint32_t length, int depth);
  void DownloadClass1Components(CApiFontManager* fonts, const std::vector<uint8_t>& hmtx, uint16_t metricsCount,
                                const uint8_t* data, uint32_t length, int depth);
  // The failure of the job's output as the slot's answer: 0 while every byte went out.
  int Outcome() const;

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
};
