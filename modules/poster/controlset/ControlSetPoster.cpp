/*
 * Offers the poster page as one document control set, created on first request and owned here, and
 * keeps m_pRecord pointing at the poster record inside the printer data. PreparePrivateBlock gets
 * that pointer first; the refresh and reload methods look it up again.
 */
#include "controlset/ControlSetPoster.h"

#include "printerdata/ApiPrinterData.h"
#include "record/PosterBlock.h"
#include "tab/PosterTab.h"

namespace pb = posterblock;

CControlSetPoster::~CControlSetPoster() = default;

CApiControlSet* CControlSetPoster::GetControlSet(int index, int sheetFlags) {
  if (index != 0 || !(sheetFlags & kSheetDocument)) return nullptr;
  if (!m_page) m_page = std::make_unique<ApiControlSetPoster>(this, m_hModule);
  return m_page.get();
}

int CControlSetPoster::GetControlSetCount(int sheetFlags) {
  if (sheetFlags & kSheetDocument) return 1;
  if (sheetFlags & kSheetDevice) return 0;
  return -1;
}

void* CControlSetPoster::PreparePrivateBlock(CApiPrinterData* printerData) {
  m_pRecord = posterrecord::PrepareRecord(printerData, &m_bRemoving);
  return m_pRecord;
}

int CControlSetPoster::RefreshFromPrinterData(CApiPrinterData* printerData) {
  if (!printerData) return 0;
  auto* record = reinterpret_cast<uint8_t*>(printerData->FindDevModeRecord(pb::kId, pb::kSubId));
  // A failed lookup keeps the earlier pointer, whereas ReloadModelInfo stores the null.
  if (record) m_pRecord = record;
  return 0;
}

void* CControlSetPoster::ReloadModelInfo() {
  // m_bRemoving is handed to PrepareRecord by address; once it is set, the pointer is dropped
  // rather than looked up.
  if (m_bRemoving || !m_pPrinterData) return m_pRecord = nullptr;
  m_pRecord = reinterpret_cast<uint8_t*>(m_pPrinterData->FindDevModeRecord(pb::kId, pb::kSubId));
  return m_pRecord;
}

bool CControlSetPoster::ConvertPrivateBlock(CApiPrinterData* printerData, const _devicemodeW* source,
                                            _devicemodeW* target) {
  return posterrecord::ConvertPrivateData(printerData, source, target);
}
