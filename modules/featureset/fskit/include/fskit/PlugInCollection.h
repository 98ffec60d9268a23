// CPlugInCollection: the base of a feature-set plug-in module's control-set collection. It
// keeps the module number, the sheet owner and the printer data the host hands over, and
// gives the neutral answer of every other operation (nothing done, 0 or null), so a module
// overrides only what its record and its tabs need.
#pragma once

#include "fsmain/ApiCtrlSetCollection.h"

class CPlugInCollection : public CApiCtrlSetCollection {
 public:
  void SetModuleIndex(int index) override { m_nModuleIndex = index; }
  int GetModuleIndex() override { return m_nModuleIndex; }
  int GetControlSetCount(int) override { return 0; }
  void SetUIManager(CApiUIManager* owner) override { m_pUIManager = owner; }
  CApiControlSet* GetControlSet(int, int) override { return nullptr; }
  CApiUIManager* GetUIManager() override { return m_pUIManager; }
  void SetPrinterData(CApiPrinterData* printerData) override { m_pPrinterData = printerData; }
  CApiPrinterData* GetPrinterData() override { return m_pPrinterData; }
  void* PreparePrivateBlock(CApiPrinterData*) override { return nullptr; }
  void* Reserved10(void*) override { return nullptr; }
  void SetPdlCapabilities(CApiPrinterData*) override {}
  int RefreshFromPrinterData(CApiPrinterData*) override { return 0; }
  void OnCollectionNotify(int) override {}
  void* ReloadModelInfo() override { return nullptr; }
  void OnSheetEvent() override {}
  int BroadcastToControlSets(int) override { return 0; }
  bool ConvertPrivateBlock(CApiPrinterData*, const _devicemodeW*, _devicemodeW*) override { return false; }
  void AfterRefresh() override {}
  // Plug-ins add nothing to the settings summary.
  SummaryTree* BuildSummary() override { return nullptr; }

 protected:
  int m_nModuleIndex = 0;
  CApiUIManager* m_pUIManager = nullptr;
  CApiPrinterData* m_pPrinterData = nullptr;
};
