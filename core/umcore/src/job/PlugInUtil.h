// CPlugInUtil: the plug-in utility the job hands to a wrapped feature-set plug-in, bound to
// the job's printer data. Names are converted to the ANSI code page on first request and
// kept; the paper answers are buffers of the object.
//
// GetData, SetData and GetLastError go to the driver settings API of the basic feature set
// library, loaded by file name from the driver directory on first use: a control object over
// the bound printer data, which reads and changes its current DEVMODE and setup data in place.
// They answer 0 whenever that control object cannot be had (no library, no printer handle, no
// DEVMODE); a later call tries again. Binding again or a changed DEVMODE closes it, so it
// never works on a DEVMODE the printer data no longer holds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fsmain/ApiPlugInUtil.h"

class CApiPrinterData;

class CPlugInUtil final : public CApiPlugInUtil_122 {
 public:
  CPlugInUtil() = default;
  ~CPlugInUtil();
  CPlugInUtil(const CPlugInUtil&) = delete;
  CPlugInUtil& operator=(const CPlugInUtil&) = delete;

  // Binds the utility to a printer data (null: none) and drops every cached answer, so the
  // next request reads the printer data again. Pointers handed out stay valid.
  void Bind(CApiPrinterData* printerData);
  CApiPrinterData* GetPrinterData() const { return m_printerData; }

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
  // The settings API's control object over the printer data's current DEVMODE; null when it
  // cannot be opened.
  HANDLE GetSettingsHandle();
  void CloseSettings();

  struct SettingsApi {
    HMODULE library = nullptr;
    HANDLE (*open)(HANDLE, DEVMODEW*, CApiPrinterData*, uint32_t) = nullptr;
    uint32_t (*close)(HANDLE) = nullptr;
    uint32_t (*set)(HANDLE, int32_t, void*) = nullptr;
    uint32_t (*get)(HANDLE, int32_t, void*) = nullptr;
    uint32_t (*lastError)(HANDLE) = nullptr;
  };

  CApiPrinterData* m_printerData = nullptr;
  SettingsApi m_settingsApi;
  HANDLE m_settings = nullptr;
  DEVMODEW* m_settingsDevMode = nullptr;  // the DEVMODE the control object works on
  std::string m_printerName;
  std::string m_driverName;
  bool m_bPrinterNameMade = false;
  bool m_bDriverNameMade = false;
  PaperInfo m_paper{};
  PaperInfo m_printPaper{};
};
