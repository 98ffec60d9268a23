// CMainControlSets: the basic feature set's control-set collection. It owns the module's ten
// tabs, tells the sheet owner how many tabs a sheet of each kind shows and which tab stands at
// each position (by the tab layout and the tabs' visibility rules over the model, the setup
// data and the settings record), forwards refresh, broadcast and summary requests to them, and
// keeps the driver's settings record in the DEVMODE current. A tab whose object is not there
// (not built, or its allocation failed) is absent: it still takes its position when its rule
// shows it, and the callers skip the null answer.
#pragma once

#include "fsmain/CtrlSetCollectionBase.h"
#include <windows.h>
#include <winspool.h>

#include "printerdata/ApiPrinterData.h"
#include "fsmain/DriverSettingsLayout.h"

// The tabs in creation order, the indexes of CMainControlSets' tab slots.
enum class MainTab : int {
  kDevice, kRender, kBasic, kLayout, kFinishing, kImaging, kPublishing, kJob, kPlugins, kQuickPrint, kCount
};

// Tab layouts: the classic tabs; Quick Print first, then the classic tabs; Quick Print alone.
constexpr int kTabLayoutClassic = 0;
constexpr int kTabLayoutQuickPrintFirst = 1;
constexpr int kTabLayoutQuickPrintOnly = 2;

class CMainControlSets : public CCtrlSetCollectionBase {
 public:
  explicit CMainControlSets(HMODULE module);
  // Deletes the tabs present, in creation order.
  ~CMainControlSets() override;

  int GetControlSetCount(int sheetFlags) override;
  CApiControlSet* GetControlSet(int position, int sheetFlags) override;
  // Re-caches the settings record and refreshes every tab of the combined sheet; the number
  // of positions of the combined sheet, or 0 when there is no settings record or the record
  // was built in light mode.
  int RefreshFromPrinterData(CApiPrinterData* printerData) override;
  void* ReloadModelInfo() override;
  int BroadcastToControlSets(int value) override;
  // kNotifySecurityWatermarkOn: the settings are fitted to the security watermark by the
  // rule that runs when it is switched on. Other values: nothing.
  void OnCollectionNotify(int value) override;
  // The tabs' summaries chained in tab order (each later tree behind the last group node of
  // the chain so far): the first tab's tree, or null when no tab adds one.
  SummaryTree* BuildSummary() override;
  // The tab layout as it stands: the settings record and the setup data on every count and
  // lookup, the printer value "QvTabOptions" once for each printer data (a refresh reads it
  // again), so building a sheet reads it once.
  int GetTabLayout();
  // Makes record (1, 0) current (upgrading 284-323 in place, rebuilding anything else from
  // the model's defaults) and adds the poster record when missing; the collection on success,
  // null when the poster record is still missing afterwards.
  void* PreparePrivateBlock(CApiPrinterData* printerData) override;
  // Validates source (repairing it), then carries its record (1, 0) into target's, upgrading
  // an older layout; false when source is invalid, either record is missing or the printer
  // data fails with an exception.
  bool ConvertPrivateBlock(CApiPrinterData* printerData, const _devicemodeW* source, _devicemodeW* target) override;

  HMODULE GetModuleHandle() const { return m_hModule; }

 protected:
  // Puts a tab into its slot (owned; a tab already there is deleted) and links it to this
  // collection; the module's tabs are created this way.
  void AdoptTab(MainTab slot, CApiControlSet* tab);
  // Whether the tab at that slot is shown on a sheet, by its rule.
  bool IsTabShown(MainTab slot, int layout);
  CApiControlSet* Tab(MainTab slot) const { return m_tabs[static_cast<int>(slot)]; }

 private:
  bool HasFinishingHardware();
  int DocumentTabs(CApiControlSet** list, int layout);

  CApiControlSet* m_tabs[static_cast<int>(MainTab::kCount)] = {};
  int m_nTabLayout = kTabLayoutQuickPrintFirst;
  // "QvTabOptions" as last read, and the printer data it was read from (null: not read).
  CApiPrinterData* m_pTabOptionsReadFrom = nullptr;
  bool m_bTabOptionsSet = false;
  uint32_t m_nTabOptions = 0;
  bool Convert(CApiPrinterData* printerData, const _devicemodeW* source, _devicemodeW* target);
  void DeleteSettingsRecord(CApiPrinterData* printerData);
  void PrepareStatusMonitor(CApiPrinterData* printerData);

  HMODULE m_hModule;
  DriverSettingsFields* m_pSettings = nullptr;  // cached record (1, 0) of the current DEVMODE
  bool m_bDeleting = false;                     // set while a record is being deleted
};
