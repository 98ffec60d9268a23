#include "job/PlugInUtil.h"

#include <winspool.h>

#include <string>
#include <vector>

#include "fsmain/DriverSettingsLayout.h"
#include "job/PlugInText.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModuleFolder.h"
#include "printerdata/ModelRecordLayout.h"

namespace {

// The basic feature set library, whose settings API the plug-ins reach through this utility,
// and the API version this utility was written against.
constexpr char16_t kSettingsLibrary[] = u"VZFSQX64.dll";
constexpr uint32_t kSettingsApiVersion = 122;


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

CPlugInUtil::~CPlugInUtil() {
  CloseSettings();
  if (m_settingsApi.library) FreeLibrary(m_settingsApi.library);
}

void CPlugInUtil::Bind(CApiPrinterData* printerData) {
  CloseSettings();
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

void CPlugInUtil::CloseSettings() {
  if (m_settings && m_settingsApi.close) m_settingsApi.close(m_settings);
  m_settings = nullptr;
  m_settingsDevMode = nullptr;
}

HANDLE CPlugInUtil::GetSettingsHandle() {
  if (!m_printerData) return nullptr;
  DEVMODEW* devmode = m_printerData->GetDevMode();
  // A control object over a DEVMODE the printer data has since replaced is closed first.
  if (m_settings && devmode == m_settingsDevMode) return m_settings;
  CloseSettings();
  HANDLE printer = m_printerData->GetPrinterHandle();
  if (!devmode || !printer) return nullptr;
  if (!m_settingsApi.library) {
    const WCHAR* folder = m_printerData->GetDriverDirectory();
    if (!folder) return nullptr;
    std::u16string path = reinterpret_cast<const char16_t*>(folder);
    if (!path.empty() && path.back() != u'\\') path.push_back(u'\\');
    path += kSettingsLibrary;
    HMODULE library = modulefolder::LoadFromItsFolder(reinterpret_cast<const WCHAR*>(path.c_str()), "CPlugInUtil");
    if (!library) return nullptr;
    SettingsApi api;
    api.library = library;
    api.open = reinterpret_cast<decltype(api.open)>(GetProcAddress(library, "DOVIraz_OpenHostDevice"));
    api.close = reinterpret_cast<decltype(api.close)>(GetProcAddress(library, "DOVIraz_CloseDevice"));
    api.set = reinterpret_cast<decltype(api.set)>(GetProcAddress(library, "DOVIraz_SetData"));
    api.get = reinterpret_cast<decltype(api.get)>(GetProcAddress(library, "DOVIraz_GetData"));
    api.lastError = reinterpret_cast<decltype(api.lastError)>(GetProcAddress(library, "DOVIraz_GetLastError"));
    if (!api.open || !api.close || !api.set || !api.get || !api.lastError) {
      FreeLibrary(library);
      return nullptr;
    }
    m_settingsApi = api;
  }
  m_settings = m_settingsApi.open(printer, devmode, m_printerData, kSettingsApiVersion);
  if (m_settings) m_settingsDevMode = devmode;
  return m_settings;
}

uint8_t CPlugInUtil::GetData(uint32_t dataId, void* record) {
  HANDLE settings = GetSettingsHandle();
  return settings ? static_cast<uint8_t>(m_settingsApi.get(settings, static_cast<int32_t>(dataId), record)) : 0;
}

uint8_t CPlugInUtil::SetData(uint32_t dataId, void* record) {
  HANDLE settings = GetSettingsHandle();
  return settings ? static_cast<uint8_t>(m_settingsApi.set(settings, static_cast<int32_t>(dataId), record)) : 0;
}

uint32_t CPlugInUtil::GetLastError() {
  HANDLE settings = GetSettingsHandle();
  return settings ? m_settingsApi.lastError(settings) : 0;
}
