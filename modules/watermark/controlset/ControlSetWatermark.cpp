/*
 * Serves one lazily built watermark page to document sheets and keeps a pointer to the watermark
 * record inside a DEVMODE. The collection does not own the record: preparing, refreshing and
 * reloading can each replace the pointer, while the page is built once and then reused.
 */
#include "controlset/ControlSetWatermark.h"

#include "printerdata/ApiPrinterData.h"
#include "record/WatermarkBlock.h"
#include "tab/WatermarkTab.h"

namespace wb = watermarkblock;

CControlSetWatermark::~CControlSetWatermark() = default;

CApiControlSet* CControlSetWatermark::GetControlSet(int index, int sheetFlags) {
  if (index != 0 || !(sheetFlags & kSheetDocument)) return nullptr;
  if (!m_page) m_page = std::make_unique<CApiControlSetWatermark>(this);
  return m_page.get();
}

int CControlSetWatermark::GetControlSetCount(int sheetFlags) {
  if (sheetFlags & kSheetDocument) return 1;
  if (sheetFlags & kSheetDevice) return 0;
  return -1;
}

void* CControlSetWatermark::PreparePrivateBlock(CApiPrinterData* printerData) {
  m_pRecord = wmrecord::PrepareRecord(printerData, &m_bDeleting);
  return m_pRecord;
}

int CControlSetWatermark::RefreshFromPrinterData(CApiPrinterData* printerData) {
  if (!printerData) return 0;
  auto* record = reinterpret_cast<uint8_t*>(printerData->FindDevModeRecord(wb::kId, wb::kSubId));
  // A failed lookup leaves the earlier pointer in place, whereas ReloadModelInfo overwrites it
  // even with null.
  if (!record) return 0;
  m_pRecord = record;
  return 0;
}

void* CControlSetWatermark::ReloadModelInfo() {
  // m_bDeleting is handed to PrepareRecord by address, so that call can change what this test
  // sees.
  if (m_bDeleting || !m_pPrinterData) return nullptr;
  m_pRecord = reinterpret_cast<uint8_t*>(m_pPrinterData->FindDevModeRecord(wb::kId, wb::kSubId));
  return m_pRecord;
}

bool CControlSetWatermark::ConvertPrivateBlock(CApiPrinterData* printerData, const _devicemodeW* source,
                                               _devicemodeW* target) {
  return wmrecord::ConvertPrivateData(printerData, source, target);
}
