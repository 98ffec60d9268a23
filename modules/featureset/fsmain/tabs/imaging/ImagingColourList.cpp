// The Imaging tab's colour-list choice and PDL-change marks: the chosen stored colour preset
// copied into the settings (the summary and the panel's colour lines read it there), and the
// two marks of a PDL change removed when the page is left.
#include <string>

#include "colour/ColourList.h"
#include "colour/ColourListStore.h"
#include "controlsets/RuleHelpers.h"
#include "fsmain/SettingsModelColour.h"
#include "fsmain/SettingsModelColourAdjustment.h"
#include "panel/PanelDlg.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "tabs/imaging/ImagingIds.h"
#include "tabs/imaging/ImagingTab.h"
#include "win/spooler.h"

namespace SB = SettingsBit;

namespace {
// The marks another version of the driver left when the PDL changed; nothing reads them.
constexpr const char16_t* kImagingPdlChangeMarks[] = {u"JwIsPDLChange", u"IsPDLChange"};
}  // namespace

// An id no stored preset carries leaves the empty preset: the values become zero.
void CControlSetImagingv2::ApplyColorListEntry() {
  DriverSettingsFields* s = S();
  CApiPrinterData* pd = GetPrinterData();
  if (!s || !pd) return;
  CColorListEntry entry;
  (void)ReadColorPreset(*pd, s->ColorAdj, entry);  // none found: the empty entry applies
  ApplyColorEntry(entry, s);
}

void CControlSetImagingv2::ClearColorListValues() {
  DriverSettingsFields* s = S();
  if (!s) return;
  settingsmodel::ClearAdjustmentValues(s);
}

void CControlSetImagingv2::ApplyColorListChoice() {
  DriverSettingsFields* s = S();
  if (!Panel() || !s) return;
  if (GreyscaleLine()) {
    if (m_adjustAlt == 0) settingsmodel::SetGreyAdjustment(s, 0, 0);
  } else {
    settingsmodel::ChooseAdjustmentPreset(s, m_adjustValue);
    if (m_adjustValue)
      ApplyColorListEntry();
    else
      ClearColorListValues();
  }
  Panel()->RedrawColorSample();
}

void CControlSetImagingv2::ResetColorListChoice() {
  if (GreyscaleLine())
    m_adjustAlt = 0;
  else
    m_adjustValue = 0;
  ApplyColorListChoice();
}

// Through the spooler, which owns the printer's data; marks that were never made answer
// ERROR_FILE_NOT_FOUND, which is no failure. The settings take the PDL they were made for.
void CControlSetImagingv2::ClearPdlChangeMarks() {
  CApiPrinterData* pd = GetPrinterData();
  if (!pd || pd->IsPrinterDataWriteProtected()) return;
  HANDLE printer = pd->GetAdminPrinterHandle() ? pd->GetAdminPrinterHandle() : pd->GetPrinterHandle();
  for (size_t i = 0; i < sizeof kImagingPdlChangeMarks / sizeof kImagingPdlChangeMarks[0]; ++i) {
    if (i == 1 && S() && m_pSetup) S()->PdlCode = rules::PdlCode(m_pSetup);
    std::u16string name = kImagingPdlChangeMarks[i];
    const DWORD removed = printer ? DeletePrinterDataW(printer, name.data()) : ERROR_INVALID_HANDLE;
    if (removed != ERROR_SUCCESS && removed != ERROR_FILE_NOT_FOUND)
      debugmsg::Failure("CControlSetImagingv2::ClearPdlChangeMarks", "a PDL-change mark could not be removed");
  }
}
