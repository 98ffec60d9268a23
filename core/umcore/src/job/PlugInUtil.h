// CPlugInUtil: the plug-in utility the job hands to a wrapped feature-set plug-in, bound to
// the job's printer data. Names are converted to the ANSI code page on first request and
// kept; the paper answers are buffers of the object.
//
// The driver settings API is not part of the rendering library: GetData, SetData and
// GetLastError answer 0, as they do whenever the settings cannot be reached.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fsmain/ApiPlugInUtil.h"

class CApiPrinterData;

class CPlugInUtil final : public CApiPlugInUtil_122 {
 public:
  CPlugInUtil() = default;
  ~CPlugInUtil() = default;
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
  CApiPrinterData* m_printerData = nullptr;
  std::string m_printerName;
  std::string m_driverName;
  bool m_bPrinterNameMade = false;
  bool m_bDriverNameMade = false;
  PaperInfo m_paper{};
  PaperInfo m_printPaper{};
};
