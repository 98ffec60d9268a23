// Running a plug-in from its button: the module's settings page shown in the plug-in page
// host over the tab, and the panel brought up to date with what the page changed.
#include <string>

#include "controlsets/PlugInPageHost.h"
#include "controlsets/RuleHelpers.h"
#include "fsmain/ApiCtrlSetCollection.h"
#include "fsmain/DriverSettingsLayout.h"
#include "panel/PanelDlg.h"
#include "printerdata/ApiPlugInModule.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "colour/ColourListStore.h"
#include "fsmain/SettingsModelColourAdjustment.h"
#include "tabs/plugins/SheetPlugInUtil.h"
#include "tabs/plugins/PluginsTab.h"
#include "umuipt/ApiUIManager.h"

namespace SB = SettingsBit;

namespace {

constexpr char kPlugInChangedValue[] = "Qv_IsPluginChanged";
constexpr uint32_t kOneByOne = 65537;
constexpr char kColourOptimiserName[] = "ColorOptimizer";

}  // namespace

void CControlSetPlugins::WritePlugInChanged(uint32_t value) {
  if (m_pPrinterData->IsPrinterDataWriteProtected())
    (void)m_pPrinterData->SetUserValue(kPlugInChangedValue, &value, REG_DWORD, sizeof value);
  else
    (void)m_pPrinterData->SetPrinterDataValue(kPlugInChangedValue, REG_DWORD, &value, sizeof value);
}

uint32_t CControlSetPlugins::ReadPlugInChanged() {
  uint32_t value = 0, size = sizeof value;
  const bool read = m_pPrinterData->IsPrinterDataWriteProtected()
                        ? m_pPrinterData->GetUserValue(kPlugInChangedValue, &value, &size)
                        : m_pPrinterData->GetPrinterDataValue(kPlugInChangedValue, &value, &size);
  return read && size == sizeof value ? value : 0;
}

void CControlSetPlugins::RunPlugIn(Button* button) {
  plugins::PlugInEntry* entry = button ? button->plugIn : nullptr;
  if (!entry || !entry->getClass || !m_pPrinterData) return;
  auto* collection = static_cast<CApiCtrlSetCollection*>(
      entry->getClass(plugins::PlugInTable::kCollectionClass, plugins::PlugInTable::kHostVersion));
  if (!collection) {
    ExecutePlugIn(entry);
    return;
  }
  CApiUIManager* owner = GetCollection() ? GetCollection()->GetUIManager() : nullptr;
  collection->SetUIManager(owner);
  collection->SetPrinterData(m_pPrinterData);
  PlugInPageHost host;
  host.printerData = m_pPrinterData;
  host.page = collection->GetControlSet(0, kSheetDocument);
  host.module = entry->module;
  if (host.page) {
    host.page->SetApplicationSheet(owner && owner->IsApplicationSheet());
    HMODULE resources = LoadResourceModule();
    (void)host.page->FindItemState(0, reinterpret_cast<intptr_t>(&resources), sizeof resources);
  }
  const auto* s = reinterpret_cast<const DriverSettingsFields*>(m_pSettings);
  auto posterLayout = [this]() {
    const DevmodePrivateRecord* poster = m_pPrinterData->FindDevModeRecord(posterblock::kId, posterblock::kSubId);
    return poster ? ReadField(poster, posterblock::Layout) : kOneByOne;
  };
  const uint32_t layoutBefore = posterLayout();
  const uint16_t nupBefore = s ? s->NupPages : 0, scalingBefore = s ? s->ScalingPercent : 0;
  const bool storageBefore = rules::On(s, SB::JobStorageOn);
  WritePlugInChanged(0);
  if (host.page) PlugInPageHost::DoModal(&host, LoadResourceModule(), Page());
  InvalidateRect(Page(), nullptr, TRUE);
  UpdateWindow(Page());
  // The collection is the module's: it goes before anything could free the module.
  delete collection;
  m_pSettings = m_pPrinterData->GetDriverSettings();
  s = reinterpret_cast<const DriverSettingsFields*>(m_pSettings);
  CPanelDlg* panel = Panel();
  if (!panel || !panel->IsCreated() || !s) return;
  bool changed = false;
  if (m_pPrinterData->FindDevModeRecord(posterblock::kId, posterblock::kSubId) && posterLayout() != layoutBefore) {
    panel->SetPosterLine(posterLayout());
    changed = true;
  }
  if (s->NupPages != nupBefore) {
    panel->SetNup(s->NupPages, nullptr);
    if (!rules::On(s, SB::DuplexOn)) panel->SetDuplex(0, 0, nullptr);
    changed = true;
  }
  if (s->ScalingPercent != scalingBefore) {
    panel->SetScaling((std::to_string(s->ScalingPercent) + "%").c_str());
    changed = true;
  }
  panel->LoadCustomPaperSizes();
  (void)panel->RefreshProfileState();
  if (changed) panel->ShowPagePreview(false);
  panel->UpdateAllLines(false);
  if (rules::On(s, SB::JobStorageOn) != storageBefore) panel->UpdateJobStorageIcon();
  if (ReadPlugInChanged() == 1) panel->UpdateProfileName(false);
}

// A plug-in without a page of its own: started through its Execute entry with a utility over
// the sheet's printer data, which lives only for the call. The colour optimiser's choice of a
// colour preset is then copied into the settings, and every module reads the settings again.
void CControlSetPlugins::ExecutePlugIn(plugins::PlugInEntry* entry) {
  if (!entry->module) return;
  CSheetPlugInUtil util(m_pPrinterData);
  const bool application = OwnerIsApplicationSheet();
  PlugInRunBlock block{};
  block.page = Page();
  block.printerName = m_pPrinterData->GetRegistryPrinterName();
  block.devMode = m_pPrinterData->GetDevMode();
  block.mayWrite = m_pPrinterData->IsWriteAllowed() || application ? 1 : 0;
  block.util = &util;
  block.applicationSheet = application ? 1 : 0;
  const bool optimizer = entry->name == kColourOptimiserName;
  m_colorOptimizerRunning = optimizer;
  (void)entry->module->Execute(&block);
  m_colorOptimizerRunning = false;
  // What the plug-in changed went into the printer data's current DEVMODE, which may have
  // been replaced meanwhile.
  m_pSettings = m_pPrinterData->GetDriverSettings();
  m_pSetup = m_pPrinterData->GetSetupData();
  if (optimizer) {
    ApplyPlugInConstraints();
    if (rules::On(m_pSetup, SetupUiFlag::LockSecurityEnable))
      ResolveSecurityWatermarkConflicts();
    else
      ApplySecurityWatermarkConstraints();
    ApplyColorListEntry();
  }
  CPanelDlg* panel = Panel();
  if (panel && panel->IsCreated() && m_pSettings) panel->UpdateAllLines(false);
  m_pPrinterData->RefreshModules();
}

void CControlSetPlugins::ApplyColorListEntry() {
  auto* s = reinterpret_cast<DriverSettingsFields*>(m_pSettings);
  if (!s || s->ColorAdj == 0) return;
  CColorListEntry chosen;
  if (ReadColorListEntry(static_cast<uint32_t>(s->ColorAdj), chosen) == ColorListRead::kRefused) return;
  CopyColorAdjustment(chosen);
}

CControlSetPlugins::ColorListRead CControlSetPlugins::ReadColorListEntry(uint32_t id, CColorListEntry& entry) {
  switch (ReadColorPresetExact(*m_pPrinterData, static_cast<int32_t>(id), entry)) {
    case PresetRead::kFound:
      return ColorListRead::kFound;
    case PresetRead::kSizeDisagrees:
      // Entries of another size than this driver's are not read as its own: nothing is copied.
      return ColorListRead::kRefused;
    case PresetRead::kNoList:
    case PresetRead::kNoEntry:
      break;
  }
  return ColorListRead::kNone;
}

void CControlSetPlugins::CopyColorAdjustment(const CColorListEntry& entry) {
  const ColorAdjustValues& v = entry.values;
  const float values[settingsmodel::kAdjustmentValues] = {v.sectorHue[0], v.sectorHue[1], v.sectorHue[2], v.sectorHue[3],
                                                           v.sectorHue[4], v.sectorHue[5], v.lightness,    v.contrast,
                                                           v.saturation,   v.red,          v.green,        v.blue};
  settingsmodel::ApplyAdjustment(m_pSettings, static_cast<uint32_t>(entry.method), static_cast<uint32_t>(entry.hueTarget),
                                 static_cast<uint32_t>(entry.sampleKind), v.hueRotation, values);
}
