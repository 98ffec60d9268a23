// CApiCtrlSetCollection: a feature-set module's set of tabs, as the sheet owner and the
// printer data's module binding reach it. The order of the operations is the contract
// between separately built libraries. The collection is created by its module's GetClass
// and deleted through its virtual destructor by whoever bound it.
#pragma once

#include <windows.h>

#include "fsmain/ApiControlSet.h"

class CApiPrinterData;
class CApiUIManager;
struct SummaryTree;
struct _devicemodeW;

// Sheet flags of GetControlSetCount and GetControlSet.
constexpr int kSheetDevice = 0x1;
constexpr int kSheetDocument = 0x2;

// A value of BroadcastToControlSets that asks the basic feature set's collection itself, and
// no tab, to force into the current settings what the administrator's security lock requires
// for ID tracking and the security watermark (600 dpi, no toner save, the imaging defaults,
// the text watermark off while the security watermark is on). That collection answers 1 when
// it did; every other collection passes it on to tabs that ignore it, or ignores it.
constexpr int kBroadcastIdTrackingSettings = 0x40000;
// Values of OnCollectionNotify. The security watermark module's page switched the security
// watermark on: the basic feature set fits the settings to it (600 dpi, no watermark, the
// imaging defaults), as when the security settings force it on.
constexpr int kNotifySecurityWatermarkOn = 60003;

class CApiCtrlSetCollection {
 public:
  // 0: deletes the collection and every tab it owns
  virtual ~CApiCtrlSetCollection() = default;
  // 1: stores the module number (the N of the module's "FeatureSet%d" record)
  virtual void SetModuleIndex(int index) = 0;
  // 2
  virtual int GetModuleIndex() = 0;
  // 3: tabs the sheet of those flags shows; -1 for flags the collection does not serve
  virtual int GetControlSetCount(int sheetFlags) = 0;
  // 4: stores the sheet owner (not owned)
  virtual void SetUIManager(CApiUIManager* owner) = 0;
  // 5: the tab at that position for those flags, or null
  virtual CApiControlSet* GetControlSet(int position, int sheetFlags) = 0;
  // 6
  virtual CApiUIManager* GetUIManager() = 0;
  // 7: stores the printer data (not owned); precedes every operation that reads it
  virtual void SetPrinterData(CApiPrinterData* printerData) = 0;
  // 8
  virtual CApiPrinterData* GetPrinterData() = 0;
  // 9: makes sure the module's private DEVMODE record exists in its current size and
  // version; non-null on success
  virtual void* PreparePrivateBlock(CApiPrinterData* printerData) = 0;
  // 10: reserved; no caller relies on it
  virtual void* Reserved10(void* argument) = 0;
  // 11: a PDL module's collection applies its capabilities to the setup data
  virtual void SetPdlCapabilities(CApiPrinterData* printerData) = 0;
  // 12: re-reads the settings and refreshes every tab
  virtual int RefreshFromPrinterData(CApiPrinterData* printerData) = 0;
  // 13: another collection of the sheet changed something
  virtual void OnCollectionNotify(int value) = 0;
  // 14: re-caches what the collection keeps from the printer data
  virtual void* ReloadModelInfo() = 0;
  // 15: sheet event passed on by the sheet owner
  virtual void OnSheetEvent() = 0;
  // 16: passes the value to every tab
  virtual int BroadcastToControlSets(int value) = 0;
  // 17: carries the module's private record from source into target
  virtual bool ConvertPrivateBlock(CApiPrinterData* printerData, const _devicemodeW* source, _devicemodeW* target) = 0;
  // 18: right after RefreshFromPrinterData
  virtual void AfterRefresh() = 0;
  // 19: the settings summary of all tabs, or null
  virtual SummaryTree* BuildSummary() = 0;
};
