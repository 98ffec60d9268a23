// The collection's tabs: which tabs a sheet shows, in which order, and the requests the
// collection passes on to them.
#include <memory>
#include <new>

#include "controlsets/MainControlSets.h"
#include "controlsets/RuleHelpers.h"
#include "controlsets/SummaryTree.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/PrinterCommonData.h"
#include "tabs/basic/BasicTab.h"
#include "tabs/device/DeviceTab.h"
#include "tabs/finishing/FinishingTab.h"
#include "tabs/imaging/ImagingTab.h"
#include "tabs/job/JobTab.h"
#include "tabs/layout/LayoutTab.h"
#include "tabs/plugins/PluginsTab.h"
#include "tabs/publishing/PublishingTab.h"
#include "tabs/quickprint/QuickPrintTab.h"
#include "tabs/render/RenderTab.h"

namespace {

namespace MB = modelrec::ModelBit;

// The tabs of the document sheet in their order; the Device tab closes the combined sheet.
constexpr MainTab kDocumentOrder[] = {MainTab::kQuickPrint, MainTab::kBasic,   MainTab::kLayout,
                                      MainTab::kFinishing,  MainTab::kImaging, MainTab::kPublishing,
                                      MainTab::kJob,        MainTab::kPlugins, MainTab::kDevice};
constexpr int kDocumentTabCount = sizeof kDocumentOrder / sizeof kDocumentOrder[0];

bool ReadDword(CApiPrinterData* pd, const char* name, uint32_t* value) {
  uint32_t size = sizeof *value;
  return pd && pd->GetPrinterDataValue(name, value, &size) && size == sizeof *value;
}

}  // namespace

CMainControlSets::CMainControlSets(HMODULE module) : m_hModule(module) {
  // The tabs of the basic feature set join here as they are built (AdoptTab); a slot without
  // its tab stays empty and is skipped by every walk.
  m_nTabLayout = kTabLayoutQuickPrintFirst;
  AdoptTab(MainTab::kBasic, new (std::nothrow) CControlSetBasic());
  AdoptTab(MainTab::kRender, new (std::nothrow) CControlSetRender());
  AdoptTab(MainTab::kFinishing, new (std::nothrow) CControlSetFinishing());
  AdoptTab(MainTab::kLayout, new (std::nothrow) CControlSetLayout2());
  AdoptTab(MainTab::kImaging, new (std::nothrow) CControlSetImagingv2());
  AdoptTab(MainTab::kPublishing, new (std::nothrow) CControlSetPublishing());
  AdoptTab(MainTab::kJob, new (std::nothrow) CControlSetJob2());
  AdoptTab(MainTab::kPlugins, new (std::nothrow) CControlSetPlugins());
  AdoptTab(MainTab::kDevice, new (std::nothrow) CControlSetDevice());
  AdoptTab(MainTab::kQuickPrint, new (std::nothrow) CControlSetQuickPrint());
}

CMainControlSets::~CMainControlSets() {
  for (CApiControlSet*& tab : m_tabs) {
    delete tab;
    tab = nullptr;
  }
}

void CMainControlSets::AdoptTab(MainTab slot, CApiControlSet* tab) {
  CApiControlSet*& place = m_tabs[static_cast<int>(slot)];
  delete place;
  place = tab;
  if (tab) tab->SetCollection(this);
}

int CMainControlSets::GetTabLayout() {
  CApiPrinterData* pd = GetPrinterData();
  if (!pd) return m_nTabLayout;
  const auto* settings = reinterpret_cast<const DriverSettingsFields*>(pd->GetDriverSettings());
  if (settings && rules::On(settings, SettingsBit::QuickPrintTabOnly)) return m_nTabLayout = kTabLayoutQuickPrintOnly;
  if (m_pTabOptionsReadFrom != pd) {
    m_bTabOptionsSet = ReadDword(pd, "QvTabOptions", &m_nTabOptions);
    m_pTabOptionsReadFrom = pd;
  }
  if (m_bTabOptionsSet) return m_nTabLayout = static_cast<int>(m_nTabOptions);
  const SetupData* setup = pd->GetSetupData();
  if (!setup) return m_nTabLayout = kTabLayoutQuickPrintFirst;
  return m_nTabLayout = static_cast<int>((ReadField(setup, SetupField::UiFlags) >> SetupUiFlag::TabLayoutShift) & 0x3);
}

bool CMainControlSets::HasFinishingHardware() {
  CApiPrinterData* pd = GetPrinterData();
  if (!pd) return false;
  CPrinterCommonData common(pd);
  FinisherCopy* finishers = nullptr;
  InstallItem* bins = nullptr;
  int finisherCount = 0, binCount = 0;
  if (!common.GetFinishers(&finishers, &finisherCount) || !common.GetOutputBins(&bins, &binCount)) return false;
  for (int i = 0; i < binCount; ++i) {
    const uint16_t index = modelrec::Value(bins[i].record, modelrec::OutputBin::Finisher);
    if (index >= finisherCount) continue;
    const uint8_t* finisher = finishers[index].bytes;
    if (ReadField(finisher, modelrec::Finisher::Staple) || ReadField(finisher, modelrec::Finisher::Code) ||
        ReadField(finisher, modelrec::Finisher::Offset))
      return true;
  }
  return false;
}

bool CMainControlSets::IsTabShown(MainTab slot, int layout) {
  CApiPrinterData* pd = GetPrinterData();
  const ModelRecord* model = pd ? pd->GetModelInfo() : nullptr;
  switch (slot) {
    case MainTab::kQuickPrint:
      // Shown where the administrator chose a layout with it ("QvTabOptions" 1 or 2) or a
      // policy shows it alone; a printer without that choice keeps the standard tabs.
      return (layout == kTabLayoutQuickPrintFirst || layout == kTabLayoutQuickPrintOnly) &&
             (m_bTabOptionsSet ||
              (pd && rules::On(reinterpret_cast<const DriverSettingsFields*>(pd->GetDriverSettings()),
                               SettingsBit::QuickPrintTabOnly)));
    case MainTab::kBasic:
    case MainTab::kLayout:
    case MainTab::kImaging:
    case MainTab::kPlugins:
      return layout != kTabLayoutQuickPrintOnly;
    case MainTab::kFinishing:
      return layout != kTabLayoutQuickPrintOnly && (rules::Model(model, MB::FinisherTabAlways) || HasFinishingHardware());
    case MainTab::kPublishing:
      return layout != kTabLayoutQuickPrintOnly && rules::PdlCode(pd ? pd->GetSetupData() : nullptr) != PdlLanguage::None &&
             !rules::Model(model, MB::PublishingHidden) &&
             (!rules::Model(model, MB::PublishingLimited) || rules::Model(model, MB::DevicePageFeatures));
    case MainTab::kJob:
      return layout != kTabLayoutQuickPrintOnly &&
             (rules::Model(model, MB::JobStorageOffered) ||
              (rules::Model(model, MB::SorterCopiesOff) && rules::Model(model, MB::NormalJobStorage)));
    case MainTab::kDevice:
      return true;
    default:
      return false;
  }
}

int CMainControlSets::DocumentTabs(CApiControlSet** list, int layout) {
  int n = 0;
  for (MainTab slot : kDocumentOrder)
    if (IsTabShown(slot, layout)) list[n++] = Tab(slot);
  return n;
}

CApiControlSet* CMainControlSets::GetControlSet(int position, int sheetFlags) {
  const int layout = GetTabLayout();
  CApiControlSet* list[kDocumentTabCount] = {};
  switch (sheetFlags) {
    case kSheetDevice | kSheetDocument:
    case kSheetDocument: {
      const int n = DocumentTabs(list, layout);
      return position >= 0 && position < n ? list[position] : nullptr;
    }
    case kSheetDevice:
      if (position == 0) return Tab(MainTab::kDevice);
      if (position == 1) return Tab(MainTab::kRender);
      return nullptr;
    default:
      return nullptr;
  }
}

int CMainControlSets::GetControlSetCount(int sheetFlags) {
  const int layout = GetTabLayout();
  int shown = 0;
  for (MainTab slot : kDocumentOrder)
    if (slot != MainTab::kDevice && IsTabShown(slot, layout)) ++shown;
  switch (sheetFlags) {
    case kSheetDevice | kSheetDocument:
      return shown + 1;
    case kSheetDevice: {
      uint32_t debug = 0;
      return ReadDword(GetPrinterData(), "Debug", &debug) && debug == 1 ? 2 : 1;
    }
    case kSheetDocument:
      return shown;
    default:
      return -1;
  }
}

int CMainControlSets::RefreshFromPrinterData(CApiPrinterData* printerData) {
  if (!printerData) return 0;
  m_pTabOptionsReadFrom = nullptr;
  m_pSettings = reinterpret_cast<DriverSettingsFields*>(printerData->GetDriverSettings());
  if (!m_pSettings || rules::On(m_pSettings, SettingsBit::LightMode)) return 0;
  // The combined sheet's tabs with one read of the tab layout.
  CApiControlSet* tabs[kDocumentTabCount] = {};
  const int count = DocumentTabs(tabs, GetTabLayout());
  for (int i = 0; i < count; ++i)
    if (tabs[i]) tabs[i]->Refresh(printerData);
  return count;
}

void* CMainControlSets::ReloadModelInfo() {
  CApiPrinterData* pd = GetPrinterData();
  m_pSettings = (!m_bDeleting && pd)
                    ? reinterpret_cast<DriverSettingsFields*>(pd->FindDevModeRecord(kDriverSettingsId, kDriverSettingsSubId))
                    : nullptr;
  return m_pSettings;
}

int CMainControlSets::BroadcastToControlSets(int value) {
  if (value == kBroadcastIdTrackingSettings) {
    // The rules run on the Imaging tab, which owns the resolution, whether or not a sheet
    // shows it.
    auto* imaging = dynamic_cast<CAPIMainControlSet*>(Tab(MainTab::kImaging));
    if (!imaging) return 0;
    imaging->ResolveSecurityWatermarkConflicts();
    return 1;
  }
  CApiControlSet* tabs[kDocumentTabCount] = {};
  const int count = DocumentTabs(tabs, GetTabLayout());
  for (int i = 0; i < count; ++i)
    if (tabs[i]) tabs[i]->OnBroadcast(value);
  return count;
}

void CMainControlSets::OnCollectionNotify(int value) {
  if (value != kNotifySecurityWatermarkOn) return;
  // The rules belong to every tab alike: the first tab there runs it.
  for (CApiControlSet* tab : m_tabs)
    if (auto* rules = dynamic_cast<CAPIMainControlSet*>(tab)) {
      rules->ResolveSecurityWatermarkConflicts();
      return;
    }
}

SummaryTree* CMainControlSets::BuildSummary() {
  SummaryTree* result = nullptr;
  // The panel builds the summary after each change: the tab layout is read once for it.
  CApiControlSet* tabs[kDocumentTabCount] = {};
  const int count = DocumentTabs(tabs, GetTabLayout());
  for (int i = 0; i < count; ++i) {
    CApiControlSet* tab = tabs[i];
    SummaryTree* tree = tab ? tab->BuildSummary() : nullptr;
    if (!tree || !tree->first) continue;
    if (!result)
      result = tree;
    else
      SummaryTree::Last(result->first)->next = tree->first;
  }
  return result;
}
