// CPlugInWrapCS: the control-set collection that stands in for a user plug-in on the
// user-interface side. It offers no pages and keeps the plug-in's DEVMODE private record
// (id 60001, the plug-in's sub-id, version 324) at the size the plug-in asks for.
#pragma once

#include "fsmain/ApiCtrlSetCollection.h"
#include "printerdata/ApiPlugInModule.h"

class CPlugInWrapCS : public CApiCtrlSetCollection {
 public:
  // Takes ownership of plugIn (released through its own free routine).
  explicit CPlugInWrapCS(CApiPlugInModule_110* plugIn);
  ~CPlugInWrapCS() override;
  CPlugInWrapCS(const CPlugInWrapCS&) = delete;
  CPlugInWrapCS& operator=(const CPlugInWrapCS&) = delete;

  void SetModuleIndex(int index) override { m_nModuleIndex = index; }
  int GetModuleIndex() override { return m_nModuleIndex; }
  int GetControlSetCount(int) override { return 0; }
  void SetUIManager(CApiUIManager* owner) override { m_pUIManager = owner; }
  CApiControlSet* GetControlSet(int, int) override { return nullptr; }
  CApiUIManager* GetUIManager() override { return m_pUIManager; }
  void SetPrinterData(CApiPrinterData* printerData) override { m_pPrinterData = printerData; }
  CApiPrinterData* GetPrinterData() override { return m_pPrinterData; }
  // Adds, resizes (keeping the data up to the shorter length) or deletes record 60001 so that
  // it matches the plug-in's private data size. Answers printerData.
  void* PreparePrivateBlock(CApiPrinterData* printerData) override;
  void* Reserved10(void*) override { return nullptr; }
  void SetPdlCapabilities(CApiPrinterData*) override {}
  int RefreshFromPrinterData(CApiPrinterData*) override { return 0; }
  void OnCollectionNotify(int) override {}
  void* ReloadModelInfo() override { return nullptr; }
  void OnSheetEvent() override {}
  int BroadcastToControlSets(int) override { return 0; }
  // Copies the data of record 60001 from source to target, up to the shorter record.
  bool ConvertPrivateBlock(CApiPrinterData* printerData, const _devicemodeW* source, _devicemodeW* target) override;
  void AfterRefresh() override {}
  SummaryTree* BuildSummary() override { return nullptr; }

 private:
  CApiPlugInModule_110* m_pPlugIn;
  CApiUIManager* m_pUIManager = nullptr;
  CApiPrinterData* m_pPrinterData = nullptr;
  int m_nModuleIndex = 0;
};
