// CPoster: the rendering side of the poster plug-in, a member of the job's chain that takes
// no chain operation. The replay repeats each spooled page once per tile (and once per cell
// of the proof sheet); the main feature set asks it, at every page start, for the tile frame,
// the scale and the origin by which the page is placed on the sheet, clips drawing to the
// frame and has the crop marks and assembly labels drawn at the end of the page.
//
// Printer data, driver settings and record belong to the job's printer data and are looked
// up again by every operation that reads them.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "featureset/PosterGeometry.h"
#include "fsposter/ApiPoster.h"

class CApiPDL;
class CApiPrinterData;
struct PolylineOp;
struct TextOutOp;

class CPoster : public CApiPoster {
 public:
  CPoster();
  ~CPoster() override;
  CPoster(const CPoster&) = delete;
  CPoster& operator=(const CPoster&) = delete;

  void Attach(CApiPrintJob* job) override { m_pJob = job; }
  void PageSettingsChanged() override {}
  void SetIndex(int index) override { m_nIndex = index; }
  int GetIndex() override { return m_nIndex; }
  const PriorityTable* GetPriorityTable() override { return nullptr; }
  bool IsKind(int kind) override { return kind == kKind; }

  bool AttachJob(CApiPrintJob* job) override;
  bool StartDoc(CApiPrintJob* job) override;
  bool IsPosterOn() override;
  bool PrintsProofSheet() override;
  bool PrintsPosterPages() override;
  uint32_t GetLayout() override;
  uint32_t GetTileCount() override;
  uint32_t GetTileCounter() override { return m_nTileCounter; }
  bool GetTileFrame(RECT* out) override;
  int PrintsCropMarks() override;
  int PrintsAssemblyMarks() override;
  bool SetTileIndex(uint32_t index) override;
  bool SetProofSheetPass(int pass) override;
  bool ComputeScale(bool proof, RECT* page) override;
  bool SetTileOrigin(bool proof, RECT* page) override;
  bool ComputeTileFrame(bool proof, RECT* frame) override;
  bool IntersectRects(RECT* out, const RECT* a, const RECT* b) override;
  bool DrawTileMarks(RECT* frame) override;
  bool DrawTileLabels() override;

  // The current tile of the pass (the full list on the proof sheet, the print list on
  // poster pages); {0, 0} when the index is outside the list.
  postergeometry::Tile CurrentTile(bool proof) const;

 private:
  const uint8_t* Record();
  CApiPrinterData* PrinterData();
  uint32_t Columns();
  // The label font's height in pixels at the printer's resolution, 11 points at the zoom.
  int32_t LabelFontHeight();
  // The larger side of the label glyph "0"; the last good measurement when measuring fails.
  int32_t MeasureGlyph(int32_t* width, int32_t* height);
  bool Emit(PolylineOp* op);
  bool Emit(TextOutOp* op);

  CApiPrintJob* m_pJob = nullptr;
  CApiPDL* m_pPdl = nullptr;
  CApiPrinterData* m_pPrinterData = nullptr;
  int m_nIndex = 0;
  RECT m_frame{};
  int32_t m_centre[2] = {};
  std::vector<postergeometry::Tile> m_full;
  std::vector<postergeometry::Tile> m_print;
  uint32_t m_nTileIndex = 0;
  int m_nProofPass = 0;
  uint32_t m_nTileCounter = 0;
  int32_t m_glyphExtent[2] = {};  // width, height of the last good measurement
};
