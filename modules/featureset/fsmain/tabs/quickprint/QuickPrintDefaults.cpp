// The Quick Print tab's printer-defaults button (an application's sheet only): enabled while
// the document's settings of the items on the icon bar differ from the printer's default
// settings; its click, or Enter on it, copies the defaults of those items back, runs the
// setting rules and names the defaults' profile as the application's current profile.
#include <cstring>
#include <iterator>
#include <string>

#include "controlsets/RuleHelpers.h"
#include "panel/PanelDlg.h"
#include "printerdata/ApiPrinterData.h"
#include "tabs/quickprint/QuickPrintTab.h"
#include "win/commctrl.h"

namespace {

constexpr char kAppProfileNameValue[] = "Qv_CurrProfileNameApp";

// The slot of an item name compared without regard to case (A-Z folded), as a description
// may spell it.
int GuiSlotOfItemIgnoringCase(const std::u16string& name) {
  auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; };
  for (int i = 0; i < static_cast<int>(std::size(kGuiSlots)); ++i) {
    const std::u16string item = kGuiSlots[i].item;
    if (item.size() != name.size()) continue;
    bool same = true;
    for (size_t k = 0; k < item.size() && same; ++k) same = fold(item[k]) == fold(name[k]);
    if (same) return i;
  }
  return -1;
}

}  // namespace

quickprint::Presence CControlSetQuickPrint::PresentItems() const {
  quickprint::Presence present = 0;
  for (const auto& item : m_tree) {
    const int slot = GuiSlotOfItemIgnoringCase(item->name);
    if (item->shownOnBar && slot >= 0 && slot < kSlotCount) present |= quickprint::PresenceOf(slot);
  }
  return present;
}

quickprint::Defaults CControlSetQuickPrint::PrinterDefaults() {
  quickprint::Defaults d;
  CApiPrinterData* pd = GetPrinterData();
  if (!pd || (!m_pPrinterDefaultDevMode && !LoadPrinterDefaultDevMode())) return d;
  d.dm = m_pPrinterDefaultDevMode;
  d.s = reinterpret_cast<const DriverSettingsFields*>(
      pd->FindDevModeWRecordIn(m_pPrinterDefaultDevMode, kDriverSettingsId, kDriverSettingsSubId));
  if (!d.s) d.dm = nullptr;
  return d;
}

bool CControlSetQuickPrint::MatchesDefaults() {
  const quickprint::Defaults d = PrinterDefaults();
  return quickprint::MatchesDefaults(Records(), d, PresentItems(), !m_facts.dimPrintSelectable);
}

void CControlSetQuickPrint::UpdateDefaultsButton() {
  if (!IsApplicationSheet()) {
    m_appButtonEnabled = false;
    ShowItem(kDefaults, false);
    Enable(kDefaults, false);
    return;
  }
  ShowItem(kDefaults, true);
  if (MatchesDefaults()) m_appButtonEnabled = false;
  else if (m_mayEditProfiles) m_appButtonEnabled = true;
  Enable(kDefaults, m_appButtonEnabled);
}

void CControlSetQuickPrint::SettingsChanged() {
  if (!m_mayEditProfiles || !IsApplicationSheet()) return;
  m_appButtonEnabled = true;
  Enable(kDefaults, true);
}

bool CControlSetQuickPrint::RestoreDefaultSettings() {
  const quickprint::Defaults d = PrinterDefaults();
  quickprint::Facts f = Facts();
  if (!quickprint::RestoreFromDefaults(Records(), d, PresentItems(), f, &m_members)) return false;
  ApplyConstraints();
  ApplyDimPrintConstraints(m_pPrinterData, S());
  quickprint::UpdateForcedCollate(Records(), &m_members);
  UpdateChecks();
  InvalidateIcons();
  UpdateWindow(Page());
  UpdatePanelFor(kDefaults);
  if (HWND sheet = SheetWindow())
    if (HWND ok = GetDlgItem(sheet, IDOK)) SetFocus(ok);
  m_appButtonEnabled = false;
  Enable(kDefaults, false);
  return true;
}

void CControlSetQuickPrint::OnRestoreDefaults() {
  if (!IsApplicationSheet()) return;
  (void)RestoreDefaultSettings();
  m_appButtonEnabled = false;
  Enable(kDefaults, false);
  if (HWND rotate = Item(kRotate)) SetFocus(rotate);
}

// The defaults' profile named for the application, and the panel showing the restored settings.
void CControlSetQuickPrint::ShowRestoredDefaults() {
  CPanelDlg* panel = Panel();
  if (!panel || !panel->IsCreated()) return;
  panel->Refresh(S()->InputBinIndex);
  const quickprint::Defaults d = PrinterDefaults();
  if (d.s && m_pPrinterData) {
    char name[32] = {};
    std::memcpy(name, FieldBytes(d.s, kSettingsBoundProfileName), sizeof name - 1);
    WCHAR wide[400] = {};
    NarrowToWide(wide, name, false);
    size_t chars = 0;
    while (wide[chars]) ++chars;
    (void)m_pPrinterData->SetPrinterDataValue(kAppProfileNameValue, REG_SZ, wide,
                                              static_cast<uint32_t>((chars + 1) * sizeof(WCHAR)));
  }
  panel->UpdateProfileName(true);
  panel->RefreshProfileState();
  panel->SaveDisplaySettings();
  panel->ResetSummaryList();
  panel->RedrawPreviewArea();
}

// Enter on the focused button restores the defaults once; Tab moves the focus on as the
// dialog moves it.
LRESULT CALLBACK CControlSetQuickPrint::DefaultsButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam,
                                                           UINT_PTR id, DWORD_PTR refData) {
  auto* tab = reinterpret_cast<CControlSetQuickPrint*>(refData);
  switch (message) {
    case WM_GETDLGCODE:
      if (wParam == VK_RETURN) return DLGC_WANTALLKEYS;
      break;
    case WM_KEYDOWN:
      if (wParam == VK_RETURN && tab) {
        tab->OnRestoreDefaults();
        return 0;
      }
      break;
    case WM_NCDESTROY: RemoveWindowSubclass(button, &CControlSetQuickPrint::DefaultsButtonProc, id); break;
    default: break;
  }
  return DefSubclassProc(button, message, wParam, lParam);
}
