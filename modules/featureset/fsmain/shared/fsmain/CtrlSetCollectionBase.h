// CCtrlSetCollectionBase: a control-set collection that keeps what the sheet owner and the
// printer data's binding hand it (module number, sheet owner, printer data) and answers
// every other operation as a collection without tabs and without a private DEVMODE record.
// A module's collection derives from it and overrides only the operations it serves.
#pragma once

#include "fsmain/ApiCtrlSetCollection.h"

class CCtrlSetCollectionBase : public CApiCtrlSetCollection {
 public:
  void SetModuleIndex(int index) override { m_nModuleIndex = index; }
  int GetModuleIndex() override { return m_nModuleIndex; }
  int GetControlSetCount(int) override { return 0; }
  void SetUIManager(CApiUIManager* owner) override { m_pUIManager = owner; }
  CApiControlSet* GetControlSet(int, int) override { return nullptr; }
  CApiUIManager* GetUIManager() override { return m_pUIManager; }
  void SetPrinterData(CApiPrinterData* printerData) override { m_pPrinterData = printerData; }
  CApiPrinterData* GetPrinterData() override { return m_pPrinterData; }
  // No private record to prepare: null, which no caller reads as a failure.
  void* PreparePrivateBlock(CApiPrinterData*) override { return nullptr; }
  void* Reserved10(void*) override { return nullptr; }
  void SetPdlCapabilities(CApiPrinterData*) override {}
  int RefreshFromPrinterData(CApiPrinterData*) override { return 0; }
  void OnCollectionNotify(int) override {}
  void* ReloadModelInfo() override { return nullptr; }
  void OnSheetEvent() override {}
  int BroadcastToControlSets(int) override { return 0; }
  // No private record to carry: false, as for a DEVMODE that lacks the record.
  bool ConvertPrivateBlock(CApiPrinterData*, const _devicemodeW*, _devicemodeW*) override { return false; }
  void AfterRefresh() override {}
  SummaryTree* BuildSummary() override { return nullptr; }

 protected:
  int m_nModuleIndex = 0;
  CApiUIManager* m_pUIManager = nullptr;
  CApiPrinterData* m_pPrinterData = nullptr;
};
