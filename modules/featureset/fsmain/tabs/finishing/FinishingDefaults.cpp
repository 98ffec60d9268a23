// The Finishing tab's Default button: the finishing fields compared with those of the
// printer's default DEVMODE, and copied back from it.
#include <cstring>

#include "controlsets/RuleHelpers.h"
#include "panel/PanelDlg.h"
#include "printerdata/ApiPrinterData.h"
#include "tabs/finishing/FinishingControls.h"
#include "tabs/finishing/FinishingTab.h"
#include "win/dialog.h"

using namespace finishing;
namespace SB = SettingsBit;
namespace MB = modelrec::ModelBit;

namespace {

constexpr uint16_t kSettingsRecordId = 1, kSettingsRecordSubId = 0;

const DriverSettingsFields* DefaultSettings(CApiPrinterData* pd) {
  DEVMODEW* devmode = pd ? pd->GetPrinterDefaultDevMode() : nullptr;
  if (!devmode) return nullptr;
  return reinterpret_cast<const DriverSettingsFields*>(
      pd->FindDevModeWRecordIn(devmode, kSettingsRecordId, kSettingsRecordSubId));
}

// The finishing fields the button restores, as they differ between two records.
struct FinishingFields {
  bool bindingOn;
  uint16_t binding, binding2;
  bool rotate, offset, staple;
  uint16_t staplePosition;
  int stapleSheets;
  bool punch;
  uint16_t punchType;
  uint32_t fold;
};

}  // namespace

bool CControlSetFinishing::IsSameAsPrinterDefaults() {
  const DriverSettingsFields* d = DefaultSettings(GetPrinterData());
  const DriverSettingsFields* s = S();
  if (!d || !s) return true;
  auto fields = [&](const DriverSettingsFields* r) {
    FinishingFields f{};
    f.bindingOn = rules::On(r, SB::BindingInForce);
    const uint16_t word = ReadField(r, SETTINGS_FIELD(BindingEdge));
    f.binding = f.bindingOn ? static_cast<uint16_t>(word & SB::BindingEdgeMask) : 0;
    if (f.bindingOn && f.binding == SB::BindingAutomatic) {
      f.binding = static_cast<uint16_t>(word & ~SB::BindingInForce.mask);
      f.binding2 = ReadField(r, SETTINGS_FIELD(BindingWord2));
    }
    f.rotate = rules::On(r, SB::SeparationByRotation);
    f.offset = rules::On(r, SB::SeparationByOffset);
    f.staple = rules::On(r, SB::StapleOn);
    if (f.staple) {
      f.staplePosition = ReadField(r, SETTINGS_FIELD(Staple)) & SB::StaplePositionMask;
      f.stapleSheets = rules::Model(m_pModel, modelrec::Model::StapleCountLimit)
                           ? ReadField(r, SETTINGS_FIELD(StapleCount)) & SB::StapleCountLowMask
                           : (ReadField(r, SETTINGS_FIELD(Staple)) >> SB::StapleCountShift) & SB::StapleCountMask;
    }
    f.punch = rules::On(r, SB::PunchOn);
    if (f.punch) f.punchType = ReadField(r, SETTINGS_FIELD(Punch)) & SB::PunchKindMask;
    if (FoldUnit()) f.fold = ReadField(r, SETTINGS_FIELD(BookletFold));
    return f;
  };
  const FinishingFields a = fields(s), b = fields(d);
  return a.bindingOn == b.bindingOn && a.binding == b.binding && a.binding2 == b.binding2 && a.rotate == b.rotate &&
         a.offset == b.offset && a.staple == b.staple && a.staplePosition == b.staplePosition &&
         a.stapleSheets == b.stapleSheets && a.punch == b.punch && a.punchType == b.punchType && a.fold == b.fold;
}

void CControlSetFinishing::OnRestoreDefaults() {
  if (!m_defaultsShown || !IsInitialised()) return;
  const DriverSettingsFields* d = DefaultSettings(GetPrinterData());
  DriverSettingsFields* s = S();
  if (!d || !s) return;
  WriteField(s, SETTINGS_FIELD(BindingEdge), ReadField(d, SETTINGS_FIELD(BindingEdge)));
  WriteField(s, SETTINGS_FIELD(BindingWord2), ReadField(d, SETTINGS_FIELD(BindingWord2)));
  if (FoldUnit()) WriteField(s, SETTINGS_FIELD(BookletFold), ReadField(d, SETTINGS_FIELD(BookletFold)));
  WriteField(s, SETTINGS_FIELD(OutputBin), ReadField(d, SETTINGS_FIELD(OutputBin)));
  rules::Put(s, SB::SeparationByRotation, rules::On(d, SB::SeparationByRotation));
  rules::Put(s, SB::SeparationByOffset, rules::On(d, SB::SeparationByOffset));
  WriteField(s, SETTINGS_FIELD(Staple), ReadField(d, SETTINGS_FIELD(Staple)));
  WriteField(s, SETTINGS_FIELD(StapleCount), ReadField(d, SETTINGS_FIELD(StapleCount)));
  WriteField(s, SETTINGS_FIELD(Punch), ReadField(d, SETTINGS_FIELD(Punch)));
  m_stapleSheets = StoredStapleSheets();
  m_currentBin = ReadField(s, SETTINGS_FIELD(OutputBin));
  if (Panel()) Panel()->Update3DView();
  ReloadBinGroups();
  LoadStapleSheetControls();
  m_defaultsEnabled = false;
  Enable(kDefaults, false);
  if (Panel()) {
    Panel()->RefreshProfileState();
    Panel()->SaveDisplaySettings();
    Panel()->ResetSummaryList();
  }
  const int focus = rules::On(s, SB::StapleOn) ? kStaple : rules::On(s, SB::PunchOn) ? kPunch
                    : rules::Model(m_pModel, MB::BindingEdges)                   ? kBinding
                                                                                 : kStaple;
  SetFocus(GetDlgItem(Page(), focus));
}
