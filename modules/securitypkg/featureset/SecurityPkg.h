// CSecurityPkg: the rendering side of the security watermark module, the job's chain member
// of kind 9. It takes no chain operation: the PDL modules call it directly. At the end of each
// page, when the document's record (60003, 0) is on and names a security watermark of the
// printer's list "JwSecurityPkgSWMData", it draws the watermark's visible part through the PDL
// module: the background pattern as a lattice of squares over the page's cell in the
// watermark's colour, the squares' size growing with the pattern shading (0-2); then, for a
// text entry, its lines in the entry's face, style, size and angle, centred on the cell, and
// the footer copy of them at the cell's foot when the footer is on.
//
// The hidden copy-deterrent screen and the ID-tracking pattern are the outside pattern
// engines' and are not drawn; StartPage never asks for ID-tracking data.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fssecurity/ApiSecurityPkg.h"
#include "record/SecurityRecords.h"

class CApiPrinterData;

class CSecurityPkg : public CApiSecurityPkg {
 public:
  // The lattice's pitch: a quarter inch.
  static constexpr int32_t kPitchPerInch = 4;
  // The side of a square in eighths of the pitch, by pattern shading 0-2.
  static constexpr int32_t kSideEighths[3] = {2, 3, 4};

  CSecurityPkg() = default;
  ~CSecurityPkg() override = default;
  CSecurityPkg(const CSecurityPkg&) = delete;
  CSecurityPkg& operator=(const CSecurityPkg&) = delete;

  void Attach(CApiPrintJob* job) override { m_pJob = job; }
  void PageSettingsChanged() override {}
  void SetIndex(int index) override { m_nIndex = index; }
  int GetIndex() override { return m_nIndex; }
  const PriorityTable* GetPriorityTable() override { return nullptr; }
  bool IsKind(int kind) override { return kind == kKind; }

  // Kind 1 (the end of a page, once the job is attached) draws the visible part. Always true.
  bool OnPageEvent(int pdlId, CApiPDL* pdl, CApiPrintJob* job, int kind, const RECT* cell, float scale,
                   int pageCounter, const uint64_t* startValue) override;
  void Init() override { m_bAttached = false; }
  void SetDocumentName(const char* name) override;
  // Reads the record and the chosen entry; true when a security watermark is to be drawn.
  bool AttachJob(int zero, CApiPDL* pdl, CApiPrintJob* job, int event) override;
  bool StartPage(CApiPrintJob*, int, const uint64_t*) override { return false; }
  void EmbedIDTracking(bool, bool, RECT*) override {}
  bool ScaleRect(RECT*) override { return true; }
  bool IsActiveFlag() override { return false; }
  bool IsJobCancelled() override { return false; }

  // The calibration sample of record at the contrast and shading: 1 when the sample job was
  // sent. The sample's patterns are the outside pattern engine's, which this build does not
  // carry: the answer is 0, as for an engine that cannot be loaded.
  static int PrintCalibrationPage(CApiPrinterData* printerData, const securityrecords::SecurityWatermarkRecord& record,
                                  int contrast, int shading);
  // The squares of the lattice over cell at dpi (device pixels), for the given shading.
  static std::vector<RECT> Lattice(const RECT& cell, int32_t dpi, uint32_t shading);
  // The entry index of the printer's list (count value, then the entries) followed by the
  // user's own list; false when neither holds it.
  static bool ReadEntry(CApiPrinterData* printerData, uint32_t index, securityrecords::SecurityWatermarkRecord* out);

 private:
  void DrawVisiblePart(int pdlId, CApiPDL* pdl, const RECT& cell);
  void DrawTextLines(CApiPDL* pdl, const RECT& cell, int32_t dpi);
  // Fills the path data (kept by the path object while it fills) over the cell in the entry's
  // colour; a failed fill is the job output's failure, which the page's end reports.
  void Fill(CApiPDL* pdl, std::vector<uint8_t> path, const RECT& cell);

  CApiPrintJob* m_pJob = nullptr;
  int m_nIndex = 0;
  bool m_bAttached = false;
  securityrecords::SecurityWatermarkRecord m_entry{};
  std::u16string m_documentName;
};
