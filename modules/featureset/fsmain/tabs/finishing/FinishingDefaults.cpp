// The Finishing tab's Default button: the finishing fields compared with those of the
// printer's default DEVMODE, and copied back from it.
#include <cstring>

#include "controlsets/RuleHelpers.h"
#include "fsmain/SettingsModel.h"
#include "fsmain/SettingsModelPaper.h"
#include "panel/PanelDlg.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "tabs/finishing/FinishingControls.h"
#include "tabs/finishing/FinishingTab.h"
#include "win/dialog.h"

using namespace finishing;
namespace SB = SettingsBit;
namespace MB = modelrec::ModelBit;

namespace {

constexpr uint16_t kSettingsRecordId = 1, kSettingsRecordSubId = 0;

// The pointer reaches into the DEVMODE that the printer data object hands out, so it is only read
// here and not freed. The result is null without printer data or a default DEVMODE, and both
// callers test it before use.
const DriverSettingsFields* DefaultSettings(CApiPrinterData* pd) {
  DEVMODEW* devmode = pd ? pd->GetPrinterDefaultDevMode() : nullptr;
  if (!devmode) return nullptr;
  return reinterpret_cast<const DriverSettingsFields*>(
      pd->FindDevModeWRecordIn(devmode, kSettingsRecordId, kSettingsRecordSubId));
}

// The finishing fields the button restores, as they differ between two records.
struct FinishingFields {
  // The record is filled from zero, and a value is read only while the option it belongs to is on.
  // Leftover bits of a switched-off option therefore stay 0 on both sides and cannot make two
  // records differ.
  bool bindingOn;
  uint16_t binding, binding2;
  bool rotate, offset, staple;
  uint16_t staplePosition;
  int stapleSheets;
  bool punch;
  uint16_t punchType;
  uint32_t fold;
  // The gutters and their flags of a model that binds.
  double gutterA, gutterB;
  // These gutter fields stay 0 on a model without binding edges, so there they compare equal
  // whatever the records hold.
  bool gutterNoReduce;
  uint32_t gutterGroup;
};

// The booklet the printer's defaults hold, as the Default button puts it back with a saddle
// finisher's bin: booklet on and its binding, duplex and its edge, the pages per sheet, their
// order and borders.
void CopyBooklet(const DriverSettingsFields* d, DriverSettingsFields* s, SetupData* setup) {
  // The mask limits the copy to the booklet switch and its binding bits.
  constexpr uint16_t bookletBits = SB::BookletOn.mask | (SB::BookletBindingMask << SB::BookletBindingShift);
  settingsmodel::SetBookletFlags(s, d->BookletFlags, bookletBits);
  settingsmodel::SetDuplexOn(s, rules::On(d, SB::DuplexOn));
  settingsmodel::SetDuplexEdge(s, settingsmodel::Duplex(d).edge);
  settingsmodel::SetNupBorders(s, rules::On(d, SB::NupBorders));
  settingsmodel::SetCellsTurned(s, rules::On(d, SB::CellsTurned));
  settingsmodel::SetNupPages(s, d->NupPages);
  settingsmodel::SetPageOrder(s, d->NupOrder);
  if (setup) {
    // The pages per sheet must be set before this point, because the bit follows the value now in
    // the settings, not the earlier one. With 4 pages per sheet the bit is set, with 1 it is
    // cleared, and the other bits of the word are kept.
    const uint16_t word = ReadField(setup, SetupField::ZpdlOptions);
    const uint16_t bit = ZpdlOption::InsertsLeftNup.mask;
    WriteField(setup, SetupField::ZpdlOptions, static_cast<uint16_t>(s->NupPages != 1 ? word | bit : word & ~bit));
  }
}

}  // namespace

// Both records are reduced to the same set of fields and compared one by one. A missing record
// counts as equal, so a caller that enables the Default button on a difference leaves it alone.
// Output bin, mailbox and booklet take no part in the comparison, although a restore may write
// them.
bool CControlSetFinishing::IsSameAsPrinterDefaults() {
  const DriverSettingsFields* d = DefaultSettings(GetPrinterData());
  const DriverSettingsFields* s = S();
  if (!d || !s) return true;
  auto fields = [&](const DriverSettingsFields* r) {
    FinishingFields f{};
    f.bindingOn = rules::On(r, SB::BindingInForce);
    const uint16_t word = ReadField(r, SETTINGS_FIELD(BindingEdge));
    f.binding = f.bindingOn ? static_cast<uint16_t>(word & SB::BindingEdgeMask) : 0;
    // For the automatic value the edge alone does not tell two bindings apart, so the whole first
    // word (less its in-force bit, which bindingOn already carries) and the second word are
    // compared too. For the other values binding2 stays 0.
    if (f.bindingOn && f.binding == SB::BindingAutomatic) {
      f.binding = static_cast<uint16_t>(word & ~SB::BindingInForce.mask);
      f.binding2 = ReadField(r, SETTINGS_FIELD(BindingWord2));
    }
    f.rotate = rules::On(r, SB::SeparationByRotation);
    f.offset = rules::On(r, SB::SeparationByOffset);
    f.staple = rules::On(r, SB::StapleOn);
    if (f.staple) {
      f.staplePosition = ReadField(r, SETTINGS_FIELD(Staple)) & SB::StaplePositionMask;
      // The sheet count has two homes: a field of its own on models with a count limit, otherwise
      // the upper bits of the staple word. Reading the wrong one would report a difference the
      // user cannot see.
      f.stapleSheets = rules::Model(m_pModel, modelrec::Model::StapleCountLimit)
                           ? ReadField(r, SETTINGS_FIELD(StapleCount)) & SB::StapleCountLowMask
                           : (ReadField(r, SETTINGS_FIELD(Staple)) >> SB::StapleCountShift) & SB::StapleCountMask;
    }
    f.punch = rules::On(r, SB::PunchOn);
    if (f.punch) f.punchType = ReadField(r, SETTINGS_FIELD(Punch)) & SB::PunchKindMask;
    // Without a folding unit the fold word is ignored here, and the restore leaves it untouched as
    // well.
    if (FoldUnit()) f.fold = ReadField(r, SETTINGS_FIELD(BookletFold));
    if (rules::Model(m_pModel, MB::BindingEdges)) {
      f.gutterA = r->GutterA;
      f.gutterB = r->GutterB;
      f.gutterNoReduce = rules::On(r, SB::GutterNoReduce);
      f.gutterGroup = r->Setting672 & SB::GutterGroupBitsMask;
    }
    return f;
  };
  const FinishingFields a = fields(s), b = fields(d);
  return a.bindingOn == b.bindingOn && a.binding == b.binding && a.binding2 == b.binding2 && a.rotate == b.rotate &&
         a.offset == b.offset && a.staple == b.staple && a.staplePosition == b.staplePosition &&
         a.stapleSheets == b.stapleSheets && a.punch == b.punch && a.punchType == b.punchType && a.fold == b.fold &&
         // A gutter that is no number never equals the default's.
         a.gutterA == b.gutterA && a.gutterB == b.gutterB && a.gutterNoReduce == b.gutterNoReduce &&
         a.gutterGroup == b.gutterGroup;
}

// Copies the finishing words from the default record into the settings, then refreshes the cached
// members and finally the controls, since the controls are loaded from what was just written.
// Nothing happens while the button is hidden, before the page is initialised or when either record
// is missing.
void CControlSetFinishing::OnRestoreDefaults() {
  if (!m_defaultsShown || !IsInitialised()) return;
  const DriverSettingsFields* d = DefaultSettings(GetPrinterData());
  DriverSettingsFields* s = S();
  if (!d || !s) return;
  if (s->LongPaperFlag) settingsmodel::SetPrintSize(s, d->PrintSizeIndex);
  // Whole words are copied, switches included, so values stored behind a switched-off option also
  // return to the defaults.
  WriteField(s, SETTINGS_FIELD(BindingEdge), ReadField(d, SETTINGS_FIELD(BindingEdge)));
  WriteField(s, SETTINGS_FIELD(BindingWord2), ReadField(d, SETTINGS_FIELD(BindingWord2)));
  if (rules::Model(m_pModel, MB::BindingEdges)) {
    s->GutterA = d->GutterA;
    s->GutterB = d->GutterB;
    rules::Put(s, SB::GutterNoReduce, rules::On(d, SB::GutterNoReduce));
    // Only the gutter group bits of this shared field are replaced; the rest keeps the user's
    // values.
    s->Setting672 = (s->Setting672 & ~SB::GutterGroupBitsMask) | (d->Setting672 & SB::GutterGroupBitsMask);
  }
  if (FoldUnit()) WriteField(s, SETTINGS_FIELD(BookletFold), ReadField(d, SETTINGS_FIELD(BookletFold)));
  // The bin in use must be read before it is overwritten below, because its finisher decides
  // whether the booklet goes back too. That needs booklet on, a saddle finisher at this bin, and a
  // bin other than 0 in either the settings or the defaults.
  const uint16_t bin = ReadField(s, SETTINGS_FIELD(OutputBin));
  if ((bin != 0 || ReadField(d, SETTINGS_FIELD(OutputBin)) != 0) && rules::On(s, SB::BookletOn) &&
      rules::Copy(FinisherOfBin(bin), modelrec::Finisher::Saddle))
    CopyBooklet(d, s, m_pSetup);
  WriteField(s, SETTINGS_FIELD(OutputBin), ReadField(d, SETTINGS_FIELD(OutputBin)));
  rules::Put(s, SB::MailboxOn, rules::On(d, SB::MailboxOn));
  rules::Put(s, SB::SeparationByRotation, rules::On(d, SB::SeparationByRotation));
  rules::Put(s, SB::SeparationByOffset, rules::On(d, SB::SeparationByOffset));
  WriteField(s, SETTINGS_FIELD(Staple), ReadField(d, SETTINGS_FIELD(Staple)));
  WriteField(s, SETTINGS_FIELD(StapleCount), ReadField(d, SETTINGS_FIELD(StapleCount)));
  WriteField(s, SETTINGS_FIELD(Punch), ReadField(d, SETTINGS_FIELD(Punch)));
  // These two members mirror the record, so they have to be taken again after the staple and bin
  // words are written and before the groups are reloaded.
  m_stapleSheets = StoredStapleSheets();
  m_currentBin = ReadField(s, SETTINGS_FIELD(OutputBin));
  if (Panel()) Panel()->Update3DView();
  ReloadBinGroups();
  LoadStapleSheetControls();
  // The settings now hold the defaults, so the button is switched off without another comparison.
  m_defaultsEnabled = false;
  Enable(kDefaults, false);
  PanelLine(kDefaultsMark);
  // The button that was just disabled may hold the keyboard focus, and a disabled control receives
  // no keys. Focus moves to the staple box if stapling is on, else to punch if that is on, else to
  // binding on a model with binding edges, else to staple.
  const int focus = rules::On(s, SB::StapleOn) ? kStaple : rules::On(s, SB::PunchOn) ? kPunch
                    : rules::Model(m_pModel, MB::BindingEdges)                   ? kBinding
                                                                                 : kStaple;
  SetFocus(GetDlgItem(Page(), focus));
}
