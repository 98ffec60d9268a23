// The Quick Print tab's settings shown in the panel beside the sheet: a clicked profile's
// stored settings (its DEVMODE from the profile module's item store), or the document's own
// when the page is shown again or a picture is used.
#include <cstdio>
#include <memory>
#include <vector>

#include "controlsets/RuleHelpers.h"
#include "panel/PanelDlg.h"
#include "printerdata/ApiModuleMgr.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModuleEntryTypes.h"
#include "profile/ApiProfile.h"
#include "tabs/quickprint/QuickPrintTab.h"
#include "win/commctrl.h"

namespace SB = SettingsBit;

namespace {

constexpr char kProfileStoreClass[] = "JWPROFQVP";
constexpr char kDefaultDevModeItem[] = "Default DevMode";

}  // namespace

void CControlSetQuickPrint::ShowSettingsInPanel(const DEVMODEW* dm, const DriverSettingsFields* s, bool profile) {
  CPanelDlg* panel = Panel();
  if (!panel || !panel->IsCreated() || !dm || !s) return;
  const auto* record = reinterpret_cast<const DriverSettingsRecord*>(s);
  panel->SetPaperSource(dm->dmDefaultSource, static_cast<int>(dm->dmMediaType));
  if (!profile) panel->SetOutputBin(s->OutputBin);
  panel->SetOrientation(dm->dmOrientation, 1, nullptr);
  const int mode = s->ColorMode & SB::ColourModeMask;
  if (profile) panel->SetColorMode(mode, nullptr);
  panel->SetCopies(s->CopyCount, false);
  panel->SetNup(s->NupPages, nullptr);
  char scaling[16];
  std::snprintf(scaling, sizeof scaling, "%d%%", s->ScalingPercent);
  panel->SetScaling(scaling);
  const bool duplex = rules::On(s, SB::DuplexOn) || (!profile && rules::On(s, SB::ManualDuplex));
  panel->SetDuplex(duplex ? s->DuplexBinding & settingsbit::DuplexBindingEdge : 0, 1, nullptr);
  if (profile) {
    panel->SetQuickPrintStaple(record);
    panel->SetQuickPrintPunch(rules::On(s, SB::PunchOn) ? s->Punch & SB::PunchKindMask : -1);
  } else {
    panel->SetBindingEdge(s->BindingEdge & 0xFF);
    panel->SetStaple(s->Staple & SB::StaplePositionMask, nullptr);
    panel->SetPunch(s->Punch & SB::PunchKindMask, nullptr);
  }
  panel->SetCollate(rules::On(s, SB::Collate), nullptr);
  panel->SetReverseOrder(rules::On(s, SB::ReverseOrder), nullptr);
  panel->SetDimPrintLevel(static_cast<int>((s->SettingFlags >> SB::DimPrintShift) & SB::DimPrintMask), nullptr);
  if (mode == 2 || !rules::Model(m_pModel, modelrec::ModelBit::ColourDevice)) {
    panel->ClearColorAdjustment();
    panel->SetGrayscale(s->GrayscaleA, s->GrayscaleB, nullptr);
  } else {
    panel->SetColorCorrection(rules::On(s, SB::CorrectionSystem), s->ColorReprod);
    panel->SetColorDetails(record, nullptr);
  }
  if (!profile) panel->SetColorMode(mode, nullptr);
  // The document's own settings are compared again by the panel's full refresh that follows
  // (the profile signal is read there once).
  panel->RefreshProfileState(profile);
}

void CControlSetQuickPrint::ShowCurrentSettings() { ShowSettingsInPanel(m_pDevMode, S(), false); }

// The selected profile's stored DEVMODE; empty when the module, its store or the item is missing.
std::vector<uint8_t> CControlSetQuickPrint::ReadProfileDevMode(const std::string& name) {
  std::vector<uint8_t> devmode;
  if (!m_profileModule || !m_profileLink || !m_pPrinterData) return devmode;
  ProfileNode* node = m_profileLink->Find(name.c_str());
  auto getClass = reinterpret_cast<PFN_GetClass>(GetProcAddress(m_profileModule, "GetClass"));
  if (!node || !getClass) return devmode;
  std::unique_ptr<CApiJWPROFQVP> store(static_cast<CApiJWPROFQVP*>(getClass(kProfileStoreClass, kModuleHostVersion)));
  if (!store) return devmode;
  store->Init(nullptr, m_pPrinterData->GetPrinterName(), INVALID_HANDLE_VALUE, GetCollection());
  const int number = ReadField(node->record, profilerecord::Number);
  uint32_t type = 0;
  const uint32_t stored = store->ReadItem(name.c_str(), number, kDefaultDevModeItem, nullptr, 0, &type);
  if (stored < sizeof(DEVMODEW)) return devmode;
  // A profile stored by an older driver, smaller than this driver's DEVMODE, is enlarged:
  // the stored bytes, zeros after them, and this driver's sizes; it is written back so.
  const uint32_t full = store->GetDefaultDevModeSize();
  const bool upgrade = full > stored && m_pDevMode;
  devmode.assign(upgrade ? full : stored, 0);
  if (store->ReadItem(name.c_str(), number, kDefaultDevModeItem, devmode.data(), stored, &type) != stored) {
    devmode.clear();
    return devmode;
  }
  if (upgrade) {
    auto* dm = reinterpret_cast<DEVMODEW*>(devmode.data());
    dm->dmSize = m_pDevMode->dmSize;
    dm->dmDriverExtra = m_pDevMode->dmDriverExtra;
    if (!store->WriteItem(name.c_str(), number, kDefaultDevModeItem, devmode.data(), full, type))
      debugmsg::Failure("CControlSetQuickPrint::ReadProfileDevMode", "the enlarged profile is not stored");
  }
  return devmode;
}

int CControlSetQuickPrint::ShowProfileSettings() {
  HWND list = Item(kProfileList);
  const int selected = list ? static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1),
                                                            LVNI_FOCUSED | LVNI_SELECTED))
                            : -1;
  if (selected < 0 || static_cast<size_t>(selected) >= m_profileNames.size()) return -1;
  std::vector<uint8_t> devmode = ReadProfileDevMode(m_profileNames[static_cast<size_t>(selected)]);
  if (devmode.empty()) return 0;
  auto* dm = reinterpret_cast<DEVMODEW*>(devmode.data());
  if (static_cast<size_t>(dm->dmSize) + dm->dmDriverExtra > devmode.size()) return 0;
  const auto* s = reinterpret_cast<const DriverSettingsFields*>(
      m_pPrinterData->FindDevModeWRecordIn(dm, kDriverSettingsId, kDriverSettingsSubId));
  if (!s) return 0;
  ShowSettingsInPanel(dm, s, true);
  return 1;
}
