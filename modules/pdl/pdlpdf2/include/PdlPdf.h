// CPdlPdf: the PDL object of the PDF module. The print job calls it through CApiPDL; it owns
// the document writer CPdfPrinter, turns the drawing operations into page content (including
// the raster-operation sequences applications use for transparent output), and at the end of
// the document saves the file, hands it to the spooler's port, or sends it behind a PJL job
// header to a printer that prints PDF itself. The answers every PDL module shares (the
// operations a PDF file has no use for, the watermark walk) come from CPdlBase.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "PdfDocumentWriter.h"
#include "PdfImage.h"
#include "PdfOperandKey.h"
#include "PdfPageWriter.h"
#include "PdfPrinter.h"
#include "jobcontrol/PDLInit.h"
#include "pdlkit/PdlBase.h"

class CApiRenderFilter;
class CApiObjBitmap;
class CApiObjBrush;
class CApiObjFont;
class CApiObjPath;
class CApiObjPen;
class CApiObjRegion;
struct FontInfo;

// A blit as the raster operations outside the recognised sequences draw it: the source (a
// bitmap that is already the blit's part, or null), the brush, the destination rectangle, the
// image matrix of the source and the record the render filter composes from.
struct RasterBlit {
  CApiObjBitmap* source = nullptr;
  CApiObjBrush* brush = nullptr;
  RECTL dest{};
  const float* matrix = nullptr;
  BitBltOp* blit = nullptr;
  StretchBltOp* stretch = nullptr;
};

class CPdlPdf : public CPdlBase {
 public:
  // Raster state bits.
  static constexpr uint32_t kMasked = 0x10;
  static constexpr uint32_t kMaskPending = 0x20;
  static constexpr uint32_t kXorPending = 0x40;
  static constexpr uint32_t kPatternAnd = 0x80;
  // The bits of a blit sequence's pending steps.
  static constexpr uint32_t kSequenceSteps = kMaskPending | kXorPending | kPatternAnd;
  // Settings flags.
  static constexpr uint32_t kPageSettingsRead = 0x1;
  static constexpr uint32_t kHalfSpeed = 0x2;

  // The module's PDL object: writer (owned) is the document writer and also the page writer
  // the drawing operations write through.
  explicit CPdlPdf(std::unique_ptr<CPdfPrinter> writer);
  // The seam a test hands its own writers in by: the lifecycle and the envelope ask document,
  // the drawing operations write through pageWriter. Neither is owned; the caller keeps both
  // alive as long as this object.
  CPdlPdf(CApiPdfDocumentWriter& document, CApiPdfPageWriter& pageWriter);
  ~CPdlPdf() override;

  // --- CApiPDL ----------------------------------------------------------------------------
  void Attach(CApiPrintJob* job) override;
  int StartDoc(int phase) override;
  int StartPage(int phase, uint64_t pageValue) override;
  int EndPage(int phase, uint8_t blankPage) override;
  int EndDoc(int phase) override;
  int TextOut(int phase, TextOutOp* op) override;
  int StretchBlt(int phase, StretchBltOp* op) override;
  int BitBlt(int phase, BitBltOp* op) override;
  int Polyline(int phase, PolylineOp* op) override;
  int FillRects(int phase, FillRectsOp* op) override;
  int Paint(int phase, PaintOp* op) override;
  int FillPath(int phase, FillPathOp* op) override;
  int StrokePath(int phase, StrokePathOp* op) override;
  int StrokeAndFillPath(int phase, StrokeAndFillPathOp* op) override;

  // --- Page settings and the direct-print envelope ----------------------------------------
  void ReadPageSettings();
  int WriteJobHeader();
  int WriteJobTrailer();
  void WriteFileSizeParameter();
  void WritePasswordParameter();
  void WriteMediaType();
  void WritePaperName();
  void WriteDuplex();
  void WriteColorPageComments();

  // --- Drawing helpers --------------------------------------------------------------------
  void ResetRasterState() {
    m_rasterState = 0;
    m_provisionalXor = nullptr;
    m_patternSequenceDrawn = false;
  }
  void ApplyClip(CApiObjRegion* clip);
  void ClipToRectangles(CApiObjRegion* clip);
  void ClipToPath(CApiObjRegion* clip);
  void DrawPath(CApiObjPath* path);
  void WritePathRecords(const uint8_t* records, uint32_t size);
  void DrawRectangles(const RECTL* rects, uint32_t count);
  void DrawPolylinePoints(const PdfPoint* points, int32_t count);
  void SetDashFromPen(CApiObjPen* pen);
  void SetLineCapFromStyle(uint32_t style);
  void SetLineJoinFromStyle(uint32_t style);
  void SetLineWidthChecked(uint32_t width);
  void SetTextTransform(const FontInfo* font, const PdfPoint& first);
  void SetTextRendering(const FontInfo* font, COLORREF color);
  bool IsOutlinedFontFace(const FontInfo* font) const;
  int DrawTextOutlines(TextOutOp* op);
  int DrawCheckeredTextOutlines(TextOutOp* op);
  void WriteGlyphOutline(const uint8_t* outline, uint32_t size, const PdfPoint& origin);
  int FillPathWithPatternImage(FillPathOp* op);
  static uint32_t MapBitBltRop(uint32_t rop);
  void RememberBrushColor(CApiObjBrush* brush);
  CApiObjBitmap* MakeTrueColorSource(BitBltOp* op, CApiObjBitmap* source);
  // An opening XOR blit, drawn at once in the Difference blend mode (XOR where the source is
  // black or white). When the next drawing continues an XOR, AND, XOR sequence, the image
  // becomes invisible again: the sequence draws its image through the mask instead.
  void DrawProvisionalXor(CApiObjBitmap* source, const float matrix[6]);
  // An opening PATINVERT, drawn at once as the brush in the Difference blend mode and hidden
  // again as DrawProvisionalXor's image is when a PATINVERT, AND, PATINVERT sequence goes on.
  void DrawProvisionalPatternXor(CApiObjBrush* brush, const RECTL& area);
  // Called first by the blits and path fills: an opening XOR, and the brush colour of an
  // opening PATINVERT, stay open to their sequences only while nothing else was drawn since
  // the sequence's last step.
  void ExpireSequences();
  // Called after a blit's last drawing: the sequence steps it leaves pending expire when
  // anything is drawn after this point.
  void NoteSequenceStep();
  // Called where a sequence continues: hides the opening XOR when nothing was drawn after it.
  void HideProvisionalXor();
  // The brush painted where the source is light, the page left as it is elsewhere: ROP 0xE2
  // (pattern where the source bit is 1, destination where it is 0) with the source taken
  // pixel by pixel. False when the source cannot be read (nothing drawn).
  bool DrawBrushThroughSource(CApiObjBitmap* source, CApiObjBrush* brush, const float matrix[6]);

  // A raster operation outside the recognised sequences, drawn as its operand in the blend
  // mode that combines it with the page (PdfDrawRops.cpp).
  void DrawRasterOperation(uint32_t rop, const RasterBlit& blit);
  // One operand (ternary raster operation index) over the blit's rectangle, in that blend
  // mode (none: replacing the page), on a save level of its own.
  void DrawOperand(uint8_t operand, const PdfExtGStateParams* blend, const RasterBlit& blit);
  // The operand composed by the render filter into a 24-bit bitmap of the blit's size, drawn
  // as an image over the blit's rectangle; an operand of the same inputs composed before in the
  // document draws that image again without being composed. False (nothing drawn) without a
  // filter or memory, or when the filter does not draw it.
  bool DrawComposedOperand(uint8_t operand, const RasterBlit& blit);
  // The key of everything the filter composes the operand from: the operation, the area's
  // size, the source's pixels, format, colour table and rectangle with the stretch's values
  // and colour adjustment (when the operation reads the source), and the brush realised for
  // the area, its colours, pattern and origin (when it reads the pattern). False when an input
  // cannot be keyed by its content: the operand is then composed every time.
  bool KeyOperand(uint8_t operand, const RasterBlit& blit, CApiObjBrush* brush, int32_t width, int32_t height,
                  pdfdraw::OperandKey* key);
  // The image digest of the operand composed from the key's inputs; null when none is kept. A
  // key too large to keep is found by its MD5, which is given back in hashed for NoteComposed.
  const uint8_t* FindComposed(const pdfdraw::OperandKey& key, uint8_t hashed[16]);
  // An operand the document's filter composed: the key of its inputs and the digest of the
  // image it was drawn as.
  struct ComposedOperand {
    std::vector<uint8_t> input;
    bool byDigest;
    uint8_t hashed[16];
    uint8_t digest[16];
  };
  // The key as the entry keeps it (whole, or its MD5 hashed); false without memory for it.
  bool KeepComposedKey(const pdfdraw::OperandKey& key, const uint8_t hashed[16], ComposedOperand* composed);
  void NoteComposed(ComposedOperand composed, const uint8_t digest[16]);
  // A new 24-bit bitmap of that size, white; null without a render filter or memory.
  CApiObjBitmap* MakeWhiteArea(int32_t width, int32_t height);
  // The rectangle filled with the brush, or with the inverted colour of a solid brush; false
  // (nothing drawn) for a brush the page cannot paint so.
  bool FillWithBrush(CApiObjBrush* brush, const RECTL& dest, bool inverted);

  // The page writer the drawing operations write through.
  CApiPdfPageWriter* GetPrinter() const { return m_printer; }
  // The document writer the lifecycle and the envelope ask.
  CApiPdfDocumentWriter* GetDocument() const { return m_document; }
  CApiPrintJob* GetJob() const { return m_job; }
  // The job control this module holds and calls for the job's envelope and sheet decisions.
  CPDLInit& JobControl() { return m_jobControl; }

 protected:
  // The job's render filter, taken when the job is attached and when a document starts.
  CApiRenderFilter* renderFilter = nullptr;

 private:
  CApiPrintJob* m_job = nullptr;
  CPDLInit m_jobControl{kPdlPdf};
  // The module's own writer; empty when a test handed its writers in.
  std::unique_ptr<CApiPdfDocumentWriter> m_ownedWriter;
  CApiPdfDocumentWriter* m_document = nullptr;
  CApiPdfPageWriter* m_printer = nullptr;
  uint32_t m_settingsFlags = 0;
  uint16_t m_paperCode = 0;
  uint16_t m_duplexBinding = 0;
  int32_t m_resendCount = 0;
  uint16_t m_mediaType = 0;
  uint16_t m_economyLevel = 0;
  int32_t m_brushColorMemo = -1;
  uint32_t m_rasterState = 0;
  // The state of the opening XOR image still open to a sequence, and the content length
  // right after it; cleared with the raster state.
  CExtGState* m_provisionalXor = nullptr;
  uint32_t m_provisionalXorEnd = 0;
  // The AND of a PATINVERT, AND, PATINVERT sequence drew the brush through its mask: the
  // closing PATINVERT draws nothing.
  bool m_patternSequenceDrawn = false;
  // The content length right after the last step of the sequence the brush colour memo is for.
  uint32_t m_brushColorMemoEnd = 0;
  // The content length right after the last step of the pending blit sequence.
  uint32_t m_sequenceEnd = 0;
  uint8_t m_sheetContinues = 0;
  // The operands the document's filter composed (m_composed), the most recent first, at most
  // kComposedKept. A key of at most kComposedKeyMaxBytes is kept whole and compared whole (the
  // copies at most kComposedKeysBytes in all); a larger one by its MD5 alone.
  static constexpr size_t kComposedKept = 64;
  static constexpr uint64_t kComposedKeyMaxBytes = uint64_t{1} << 20;
  static constexpr uint64_t kComposedKeysBytes = uint64_t{4} << 20;
  std::vector<ComposedOperand> m_composed;
};
