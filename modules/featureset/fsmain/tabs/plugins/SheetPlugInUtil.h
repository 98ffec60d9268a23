// CSheetPlugInUtil: the plug-in utility the Plug-ins tab hands to a plug-in it starts through
// the plug-in's Execute entry, over the sheet's printer data. It lives for that one call.
// GetData, SetData and GetLastError go to the driver settings API's control object over the
// printer data's current DEVMODE and setup data, which it changes in place; they answer 0 when
// no control object can be had, and a DEVMODE the printer data has since replaced is never
// worked on (the object is opened afresh over the new one).
#pragma once

#include <windows.h>

#include <string>

#include "fsmain/ApiPlugInUtil.h"

class CApiPrinterData;
namespace settingsapi {
class CDriverControl;
}

class CSheetPlugInUtil final : public CApiPlugInUtil_122 {
 public:
  explicit CSheetPlugInUtil(CApiPrinterData* printerData) : m_printerData(printerData) {}
  ~CSheetPlugInUtil();
  CSheetPlugInUtil(const CSheetPlugInUtil&) = delete;
  CSheetPlugInUtil& operator=(const CSheetPlugInUtil&) = delete;

  const char* GetPrinterName() override;
  const char* GetDriverName() override;
  DEVMODEW* GetDevMode() override;
  void RefreshModules() override;
  PaperInfo* GetPaperInfo() override;
  PaperInfo* GetPrintPaperInfo() override;
  bool GetPrivateData(uint16_t subId, void** data, uint16_t* size) override;
  uint8_t GetData(uint32_t dataId, void* record) override;
  uint8_t SetData(uint32_t dataId, void* record) override;
  uint32_t GetLastError() override;

 private:
  settingsapi::CDriverControl* Control();
  void CloseControl();

  CApiPrinterData* m_printerData;
  settingsapi::CDriverControl* m_control = nullptr;
  DEVMODEW* m_controlDevMode = nullptr;
  std::string m_printerName, m_driverName;
  PaperInfo m_paper{}, m_printPaper{};
};
