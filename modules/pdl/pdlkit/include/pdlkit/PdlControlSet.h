// CPdlControlSet: the user-interface collection of a PDL module that adds no tabs of its own.
// It keeps its module number and, when the printer's language goes through this module, sets
// the PDL capabilities of the setup data to the module's value.
#pragma once

#include <cstdint>

#include "fsmain/ApiCtrlSetCollection.h"

class CPdlControlSet : public CApiCtrlSetCollection {
 public:
  explicit CPdlControlSet(uint32_t pdlCapabilities) : m_pdlCapabilities(pdlCapabilities) {}

  void SetModuleIndex(int index) override { m_moduleIndex = index; }
  // Answers the stored number.
  int GetModuleIndex() override { return m_moduleIndex; }
  int GetControlSetCount(int) override { return 0; }
  void SetUIManager(CApiUIManager*) override {}
  CApiControlSet* GetControlSet(int, int) override { return nullptr; }
  CApiUIManager* GetUIManager() override { return nullptr; }
  void SetPrinterData(CApiPrinterData*) override {}
  CApiPrinterData* GetPrinterData() override { return nullptr; }
  void* PreparePrivateBlock(CApiPrinterData*) override { return nullptr; }
  void* Reserved10(void*) override { return nullptr; }
  void SetPdlCapabilities(CApiPrinterData* printerData) override;
  int RefreshFromPrinterData(CApiPrinterData*) override { return 0; }
  void OnCollectionNotify(int) override {}
  void* ReloadModelInfo() override { return nullptr; }
  void OnSheetEvent() override {}
  int BroadcastToControlSets(int) override { return 0; }
  bool ConvertPrivateBlock(CApiPrinterData*, const _devicemodeW*, _devicemodeW*) override { return false; }
  void AfterRefresh() override {}
  SummaryTree* BuildSummary() override { return nullptr; }

 private:
  uint32_t m_pdlCapabilities;
  int32_t m_moduleIndex = 0;
};
