// CMainControlSets: the basic feature set's control-set collection. This build serves the
// private-block operations the printer data calls (preparing and converting the driver's
// settings record); its tabs are not hosted yet, so the tab operations answer empty results.
#pragma once

#include "fsmain/CtrlSetCollectionBase.h"
#include <windows.h>
#include <winspool.h>

#include "printerdata/ApiPrinterData.h"
#include "fsmain/DriverSettingsLayout.h"

class CMainControlSets : public CCtrlSetCollectionBase {
 public:
  explicit CMainControlSets(HMODULE module) : m_hModule(module) {}
  // Makes record (1, 0) current (upgrading 284-323 in place, rebuilding anything else from
  // the model's defaults) and adds the poster record when missing; the collection on success,
  // null when the poster record is still missing afterwards.
  void* PreparePrivateBlock(CApiPrinterData* printerData) override;
  // Validates source (repairing it), then carries its record (1, 0) into target's, upgrading
  // an older layout; false when source is invalid, either record is missing or the printer
  // data fails with an exception.
  bool ConvertPrivateBlock(CApiPrinterData* printerData, const _devicemodeW* source, _devicemodeW* target) override;

  HMODULE GetModuleHandle() const { return m_hModule; }

 private:
  bool Convert(CApiPrinterData* printerData, const _devicemodeW* source, _devicemodeW* target);
  void DeleteSettingsRecord(CApiPrinterData* printerData);
  void PrepareStatusMonitor(CApiPrinterData* printerData);

  HMODULE m_hModule;
  DriverSettingsFields* m_pSettings = nullptr;  // cached record (1, 0) of the current DEVMODE
  bool m_bDeleting = false;                     // set while a record is being deleted
};
