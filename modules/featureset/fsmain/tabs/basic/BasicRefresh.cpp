// The Basic tab taking its records again when the collection refreshes (a profile applied or
// deleted, another printer chosen, the device settings changed): the paper rules that hold
// whatever the page shows, and the panel's lines and profile name.
#include "controlsets/RuleHelpers.h"
#include "fsmain/ApiCtrlSetCollection.h"
#include "panel/PanelDlg.h"
#include "printerdata/ApiPrinterData.h"
#include "tabs/basic/BasicTab.h"

namespace {

// 1: the profile module deleted the current profile; the tab that consumes it sets it to 0.
constexpr char kDeleteProfileValue[] = "Qv_DeleteProfile";

}  // namespace

void CControlSetBasic::Refresh(CApiPrinterData*) {
  // The collection's printer data is the one refreshed; the tab's pointers follow it.
  if (!HoldRecords(true)) return;
  CApiPrinterData* pd = GetPrinterData();
  m_pModel = pd->GetModelInfo();
  DriverSettingsFields* s = S();

  // A policy's pages per sheet cannot be printed on a long paper: the default paper replaces
  // a long paper chosen before the policy came.
  if (rules::On(s, SettingsBit::PagesPerSheetForced) && s->LongPaperFlag) {
    s->LongPaperFlag = 0;
    m_pDevMode->dmPaperSize = static_cast<int16_t>(DefaultPaperCode());
    s->PaperSizeIndex = FindPaperIndexByCode();
    s->PrintSizeIndex = 0;
    rules::Put(s, SettingsBit::PrintSizeIsPaper, true);
  }

  // A user who may not change the printer can be left with a custom paper whose list another
  // user deleted: the page size then becomes the default paper.
  CApiUIManager* owner = m_pCollection ? m_pCollection->GetUIManager() : nullptr;
  if (owner && (pd->IsReadOnly() || pd->IsPrinterDataWriteProtected()))
    (void)m_customSizes.CheckPageSize(pd, m_pSettings, m_pDevMode);

  CPanelDlg* panel = Panel();
  if (!panel) return;
  if (panel->IsCreated()) panel->UpdateAllLines();
  // The profile the panel names is gone once the profile module deleted it.
  if (TakeProfileSignal(kDeleteProfileValue)) panel->UpdateProfileName(false);
}
