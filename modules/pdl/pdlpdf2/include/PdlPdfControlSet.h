// CPdlPdfControlSet: the user-interface collection of the PDF module. The module has no tabs
// and no private DEVMODE record; the collection only keeps its module number and, when the
// printer's language is PDF through this module, sets the PDL capabilities of the setup data.
#pragma once

#include <cstdint>

#include "fsmain/ApiCtrlSetCollection.h"

class CPdlPdfControlSet : public CApiCtrlSetCollection {
 public:
  void SetModuleIndex(int index) override { m_moduleIndex = index; }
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
