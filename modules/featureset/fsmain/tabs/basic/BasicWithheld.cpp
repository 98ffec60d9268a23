// What the Basic page withholds: every control without the right to change the printer's
// settings, the manual duplex on printer data the user cannot write, and the DimPrint box
// the model leaves out or the security rule takes away.
#include "controlsets/RuleHelpers.h"
#include "fsmain/SettingsModel.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "tabs/basic/BasicTab.h"

namespace {

// The page's controls a binding without the change right greys; the copies edit's up-down
// too. The preview check box and the mailbox button stay as the page left them.
constexpr int kWithheldControlIds[] = {
    basictab::kPrintSizeLabel, basictab::kPrintSize,    basictab::kCustomSize,      basictab::kSourceLabel,
    basictab::kSource,         basictab::kMediaLabel,   basictab::kMedia,           basictab::kOutputBinLabel,
    basictab::kOutputBin,      basictab::kOrientationTitle, basictab::kOrientationFrame, basictab::kPortrait,    basictab::kLandscape,
    basictab::kRotate,         basictab::kCopiesLabel,  basictab::kCopies,          basictab::kCopiesSpin,
    basictab::kCollate,        basictab::kReverseOrder, basictab::kDuplex,          basictab::kDuplexStatic,
    basictab::kDuplexNone,     basictab::kLongEdge,     basictab::kShortEdge,       basictab::kManualDuplexOption,
    basictab::kRestore,        basictab::kDuplexGroup,  basictab::kColourGroup,     basictab::kColour,
    basictab::kMono,           basictab::kDimPrint,     basictab::kColourPicture,
};

}  // namespace

void CControlSetBasic::DisableAllControls() {
  m_bRestoreEnabled = false;
  for (int id : kWithheldControlIds) EnableItem(id, false);
}

void CControlSetBasic::WithholdWithoutChangeRight() {
  CApiPrinterData* pd = GetPrinterData();
  if (pd && !pd->IsWriteAllowed()) DisableAllControls();
}

void CControlSetBasic::ClearManualDuplexOnProtectedData() {
  if (basicrules::DuplexKindOf(m_pModel) != basicrules::DuplexKind::kManual) return;
  CApiPrinterData* pd = GetPrinterData();
  if (!pd || !pd->IsPrinterDataWriteProtected()) return;
  // The passes of a manual duplex need printer data the user can write.
  settingsmodel::SetManualDuplex(S(), false);
  CheckItem(basictab::kDuplex, false);
  for (int id : {basictab::kDuplex, basictab::kDuplexGroup, basictab::kDuplexStatic, basictab::kDuplexNone,
                 basictab::kLongEdge, basictab::kShortEdge, basictab::kManualDuplexOption})
    EnableItem(id, false);
  SetBindingButtons();
}

void CControlSetBasic::WithholdDimPrint() {
  if (rules::Model(m_pModel, modelrec::ModelBit::DimPrintLineOff)) {
    ShowItem(basictab::kDimPrint, false);
    // Without colour buttons the group would be left empty.
    if (!m_bColourSelectable)
      for (int id : {basictab::kColourGroup, basictab::kColourPicture}) ShowItem(id, false);
    return;
  }
  if (!rules::On(m_pSetup, SetupUiFlag::LockSecurityEnable)) return;
  // The security rule prints no DimPrint.
  DriverSettingsFields* s = S();
  EnableItem(basictab::kDimPrint, false);
  s->SettingFlags &= ~(SettingsBit::DimPrintMask << SettingsBit::DimPrintShift);
  s->DimPrintChoice = 0;
  m_bDimPrintOn = false;
  CheckItem(basictab::kDimPrint, false);
}
