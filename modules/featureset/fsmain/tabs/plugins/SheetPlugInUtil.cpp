#include "tabs/plugins/SheetPlugInUtil.h"

#include <winspool.h>

#include <climits>
#include <vector>

#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "settingsapi/DriverControl.h"

namespace {

std::string ToAnsi(const WCHAR* text) {
  if (!text) return {};
  size_t units = 0;
  while (text[units] && units < INT_MAX / 4) ++units;
  if (units == 0) return {};
  const int count = static_cast<int>(units);
  const int bytes = WideCharToMultiByte(CP_ACP, 0, text, count, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return {};
  std::string out(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_ACP, 0, text, count, out.data(), bytes, nullptr, nullptr);
  return out;
}

// Orientation 1 takes the portrait set, any other the landscape set with width and length
// exchanged. Sizes and the set's left and top are tenths of a millimetre.
PaperInfo* FillPaperInfo(PaperInfo* info, const ModelCapabilityRecord* paper, int orientation) {
  if (!paper) return nullptr;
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
  return info;
}

}  // namespace

CSheetPlugInUtil::~CSheetPlugInUtil() { CloseControl(); }

const char* CSheetPlugInUtil::GetPrinterName() {
  if (!m_printerData) return nullptr;
  m_printerName = ToAnsi(m_printerData->GetRegistryPrinterName());
  return m_printerName.c_str();
}

const char* CSheetPlugInUtil::GetDriverName() {
  if (!m_printerData) return nullptr;
  uint32_t needed = 0;
  m_printerData->GetPrinterInfo(2, nullptr, 0, &needed);
  if (needed < sizeof(PRINTER_INFO_2W)) return nullptr;
  std::vector<uint64_t> buffer((needed + sizeof(uint64_t) - 1) / sizeof(uint64_t));
  if (!m_printerData->GetPrinterInfo(2, buffer.data(), needed, &needed)) return nullptr;
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  if (!info->pDriverName) return nullptr;
  m_driverName = ToAnsi(info->pDriverName);
  return m_driverName.c_str();
}

DEVMODEW* CSheetPlugInUtil::GetDevMode() { return m_printerData ? m_printerData->GetDevMode() : nullptr; }

void CSheetPlugInUtil::RefreshModules() {
  if (m_printerData) m_printerData->RefreshModules();
}

PaperInfo* CSheetPlugInUtil::GetPaperInfo() {
  const DEVMODEW* devmode = GetDevMode();
  return devmode ? FillPaperInfo(&m_paper, m_printerData->GetCurrentPageSize(), devmode->dmOrientation) : nullptr;
}

PaperInfo* CSheetPlugInUtil::GetPrintPaperInfo() {
  const DEVMODEW* devmode = GetDevMode();
  if (!devmode) return nullptr;
  int orientation = devmode->dmOrientation;
  if (const DriverSettingsRecord* settings = m_printerData->GetDriverSettings();
      settings && ReadField(settings, SETTINGS_FIELD(NupPages)) > 1 &&
      (ReadField(settings, SETTINGS_FIELD(NupFlags)) & SettingsBit::CellsTurned))
    orientation = orientation == DMORIENT_PORTRAIT ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  return FillPaperInfo(&m_printPaper, m_printerData->GetCurrentPaperSize(), orientation);
}

bool CSheetPlugInUtil::GetPrivateData(uint16_t subId, void** data, uint16_t* size) {
  if (!m_printerData || !data || !size) return false;
  DevmodePrivateRecord* record = m_printerData->FindDevModeRecord(kPlugInPrivateRecordId, subId);
  if (!record || record->dwLength < sizeof(DevmodePrivateRecord)) return false;
  *data = reinterpret_cast<uint8_t*>(record) + sizeof(DevmodePrivateRecord);
  *size = static_cast<uint16_t>(record->dwLength - sizeof(DevmodePrivateRecord));
  return true;
}

void CSheetPlugInUtil::CloseControl() {
  if (m_control) (void)settingsapi::CDriverControl::Destroy(m_control);
  m_control = nullptr;
  m_controlDevMode = nullptr;
}

settingsapi::CDriverControl* CSheetPlugInUtil::Control() {
  if (!m_printerData) return nullptr;
  DEVMODEW* devmode = m_printerData->GetDevMode();
  if (m_control && devmode == m_controlDevMode) return m_control;
  CloseControl();
  HANDLE printer = m_printerData->GetPrinterHandle();
  if (!devmode || !printer) return nullptr;
  m_control = settingsapi::CDriverControl::CreateForHost(printer, devmode, m_printerData);
  if (m_control) m_controlDevMode = devmode;
  return m_control;
}

uint8_t CSheetPlugInUtil::GetData(uint32_t dataId, void* record) {
  settingsapi::CDriverControl* control = Control();
  return control ? static_cast<uint8_t>(control->GetData(static_cast<int32_t>(dataId), record)) : 0;
}

uint8_t CSheetPlugInUtil::SetData(uint32_t dataId, void* record) {
  settingsapi::CDriverControl* control = Control();
  return control ? static_cast<uint8_t>(control->SetData(static_cast<int32_t>(dataId), record)) : 0;
}

uint32_t CSheetPlugInUtil::GetLastError() {
  settingsapi::CDriverControl* control = Control();
  return control ? control->LastError() : 0;
}
