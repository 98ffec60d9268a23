// CWatermark: the rendering side of the watermark plug-in, a member of the job's chain that
// takes no chain operation. The job's PDL module tells it where each page starts and ends;
// at the end of a page the document's watermark names, it draws the watermark text as filled
// outlines through the PDL module between BeginWatermark and EndWatermark: scaled from the
// text outline the user-interface library sent ahead of the job (document property 2) to the
// chosen size at the device resolution, turned, centred where the settings place it, once or
// as several parallel lines.
//
// Everything but the outline copy is borrowed from the job and refreshed by every page event.
#pragma once

#include <windows.h>
#include <winspool.h>

#include <cstdint>
#include <vector>

#include "featureset/WatermarkGeometry.h"
#include "fsmain/ApiWatermark.h"

class CApiObjBrush;
class CApiPrinterData;
struct DevmodePrivateRecord;
struct FillPathOp;

class CWatermark : public CApiWatermark {
 public:
  // The PDL language ids a page event is taken from.
  static bool TakesLanguage(int pdlId);

  CWatermark() = default;
  ~CWatermark() override = default;
  CWatermark(const CWatermark&) = delete;
  CWatermark& operator=(const CWatermark&) = delete;

  void Attach(CApiPrintJob* job) override { m_pJob = job; }
  void PageSettingsChanged() override {}
  void SetIndex(int index) override { m_nIndex = index; }
  int GetIndex() override { return m_nIndex; }
  const PriorityTable* GetPriorityTable() override { return nullptr; }
  bool IsKind(int kind) override { return kind == kKind; }
  // Kind 1 keeps the page's start value; kind 2 draws the watermark on a page it names.
  // Always true: a page without a watermark is no failure.
  bool OnPageEvent(int pdlId, CApiPDL* pdl, CApiPrintJob* job, int kind, const RECT* cell, float scale,
                   int pageCounter, const uint64_t* startValue) override;

  // Whether the page of this event carries the watermark of record (the page filter).
  static bool IsPageSelected(const void* record, int pageCounter, uint64_t startValue);

 private:
  void DrawWatermark();
  void DrawTextLine(POINT centre, int32_t angle);
  // The brush and fill options of the style.
  static void ApplyFill(const wmgeometry::FillStyle& style, CApiObjBrush* brush, FillPathOp* op);

  CApiPrintJob* m_pJob = nullptr;
  CApiPDL* m_pPdl = nullptr;
  CApiPrinterData* m_pPrinterData = nullptr;
  const uint8_t* m_pSettings = nullptr;   // the job's DriverSettingsRecord
  const uint8_t* m_pRecord = nullptr;     // its watermark record (20000, 0)
  DEVMODEW* m_pDevMode = nullptr;
  int m_nIndex = 0;
  int m_nPdlId = 0;
  RECT m_cell{};
  float m_fScale = 1.0f;
  int32_t m_paper[2] = {};
  uint64_t m_startValue = 0;
  std::vector<uint8_t> m_outline;
};
