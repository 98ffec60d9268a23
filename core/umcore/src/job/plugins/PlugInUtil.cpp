#include "job/PlugInUtil.h"

#include <winspool.h>

#include <vector>

#include "fsmain/DriverSettingsLayout.h"
#include "job/PlugInText.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"

namespace {


// Orientation 1 takes the portrait set, any other the landscape set with width and length
// exchanged. Sizes and the set's left and top are tenths of a millimetre.
void FillPaperInfo(PaperInfo* info, const ModelCapabilityRecord* paper, int orientation) {
  using namespace modelrec;
  const bool portrait = orientation == DMORIENT_PORTRAIT;
  const uint16_t width = Value(paper, Paper::Width);
  const uint16_t length = Value(paper, Paper::Length);
  info->width = static_cast<float>((portrait ? width : length) / 10.0);
  info->length = static_cast<float>((portrait ? length : width) / 10.0);
  info->value1 = static_cast<float>(Value(paper, portrait ? Paper::PortraitLeft : Paper::LandscapeLeft) / 10.0);
  info->value2 = static_cast<float>(Value(paper, portrait ? Paper::PortraitTop : Paper::LandscapeTop) / 10.0);
  info->value3 = Value(paper, portrait ? Paper::PortraitWidth : Paper::LandscapeWidth);
  info->value4 = Value(paper, portrait ? Paper::PortraitLength : Paper::LandscapeLength);
}

}  // namespace

void CPlugInUtil::Bind(CApiPrinterData* printerData) {
  m_printerData = printerData;
  m_bPrinterNameMade = false;
  m_bDriverNameMade = false;
}

const char* CPlugInUtil::GetPrinterName() {
  if (!m_printerData) return nullptr;
  if (!m_bPrinterNameMade) {
    m_printerName = plugintext::ToAnsi(m_printerData->GetRegistryPrinterName());
    m_bPrinterNameMade = true;
  }
  return m_printerName.c_str();
}

const char* CPlugInUtil::GetDriverName() {
  if (!m_printerData) return nullptr;
  if (!m_bDriverNameMade) {
    uint32_t needed = 0;
    m_printerData->GetPrinterInfo(2, nullptr, 0, &needed);
    if (needed < sizeof(PRINTER_INFO_2W)) return nullptr;
    std::vector<uint64_t> buffer((needed + sizeof(uint64_t) - 1) / sizeof(uint64_t));
    if (!m_printerData->GetPrinterInfo(2, buffer.data(), needed, &needed)) return nullptr;
    const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
    if (!info->pDriverName) return nullptr;
    m_driverName = plugintext::ToAnsi(info->pDriverName);
    m_bDriverNameMade = true;
  }
  return m_driverName.c_str();
}

DEVMODEW* CPlugInUtil::GetDevMode() { return m_printerData ? m_printerData->GetDevMode() : nullptr; }

void CPlugInUtil::RefreshModules() {
  if (m_printerData) m_printerData->RefreshModules();
}

PaperInfo* CPlugInUtil::GetPaperInfo() {
  const DEVMODEW* devmode = GetDevMode();
  if (!devmode) return nullptr;
  FillPaperInfo(&m_paper, m_printerData->GetCurrentPageSize(), devmode->dmOrientation);
  return &m_paper;
}

PaperInfo* CPlugInUtil::GetPrintPaperInfo() {
  const DEVMODEW* devmode = GetDevMode();
  if (!devmode) return nullptr;
  int orientation = devmode->dmOrientation;
  if (const DriverSettingsRecord* settings = m_printerData->GetDriverSettings();
      settings && ReadField(settings, SETTINGS_FIELD(NupPages)) > 1 &&
      (ReadField(settings, SETTINGS_FIELD(NupFlags)) & SettingsBit::CellsTurned))
    orientation = orientation == DMORIENT_PORTRAIT ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  FillPaperInfo(&m_printPaper, m_printerData->GetCurrentPaperSize(), orientation);
  return &m_printPaper;
}

bool CPlugInUtil::GetPrivateData(uint16_t subId, void** data, uint16_t* size) {
  if (!m_printerData || !data || !size) return false;
  DevmodePrivateRecord* record = m_printerData->FindDevModeRecord(kPlugInPrivateRecordId, subId);
  if (!record || record->dwLength < sizeof(DevmodePrivateRecord)) return false;
  *data = reinterpret_cast<uint8_t*>(record) + sizeof(DevmodePrivateRecord);
  *size = static_cast<uint16_t>(record->dwLength - sizeof(DevmodePrivateRecord));
  return true;
}

uint8_t CPlugInUtil::GetData(uint32_t, void*) { return 0; }
uint8_t CPlugInUtil::SetData(uint32_t, void*) { return 0; }
uint32_t CPlugInUtil::GetLastError() { return 0; }
