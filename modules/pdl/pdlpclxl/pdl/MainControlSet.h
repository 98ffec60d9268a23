// CMainControlSet: the user-interface collection of the PCL XL module. Until the module has its
// option dialog it adds no tabs; it keeps its module number and, when the printer's language is
// PCL XL through this module, sets the PDL capabilities of the setup data.
#pragma once

#include <cstdint>

#include "fsmain/ApiCtrlSetCollection.h"

class CMainControlSet : public CApiCtrlSetCollection {
 public:
  void SetModuleIndex(int index) override { m_moduleIndex = index; }
  // Answers the stored number, as the collections of the other PDL modules do.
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
  int32_t m_moduleIndex = 0;
};
