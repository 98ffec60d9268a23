// The Finishing tab's fold options on models with a folding unit: bi-fold and tri-fold with
// their sheet counts, tri-fold order and face. They exclude each other and stapling, punching,
// separation, booklet, binding and the gutter; a fold sends the job to the saddle bin.
#include <memory>

#include "controlsets/RuleHelpers.h"
#include "fsmain/SettingsModel.h"
#include "panel/PanelDlg.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/PrinterCommonData.h"
#include "tabs/finishing/FinishingControls.h"
#include "tabs/finishing/FinishingTab.h"
#include "win/dialog.h"

using namespace finishing;
namespace SB = SettingsBit;
namespace OB = modelrec::OutputBin;
namespace FR = modelrec::Finisher;

namespace {

// Fold allowances of papers and media: 0 none, 1 both, 2 bi-fold only, 3 tri-fold only.
constexpr uint16_t kNoFold = 0, kBiFoldOnly = 2, kTriFoldOnly = 3;
// These controls are enabled and disabled together with the tri-fold option. The tri-fold box is
// not among them, since it must stay clickable while the option is off but allowed.
constexpr int kTriFoldControls[] = {kTriFoldLabel, kFaceInside, kFaceOutside, kFoldOrderLabel, kFoldOrder, kBiFoldLabel2,
                                    kTriFoldSheets};

// Replaces one count in the fold word and keeps the switches and the other count. A count too
// large for its field loses its upper bits.
void SetCount(DriverSettingsFields* s, uint32_t shift, uint32_t count) {
  const uint32_t word = ReadField(s, SETTINGS_FIELD(BookletFold));
  const uint32_t mask = SB::FoldSheetCountMask << shift;
  WriteField(s, SETTINGS_FIELD(BookletFold), (word & ~mask) | ((count << shift) & mask));
}
uint32_t Count(const DriverSettingsFields* s, uint32_t shift) {
  return (ReadField(s, SETTINGS_FIELD(BookletFold)) >> shift) & SB::FoldSheetCountMask;
}

}  // namespace

uint16_t CControlSetFinishing::PaperFold() const {
  CApiPrinterData* pd = const_cast<CControlSetFinishing*>(this)->GetPrinterData();
  return modelrec::Value(pd ? pd->GetCurrentPaperSize() : nullptr, modelrec::Paper::FoldValue);
}
uint16_t CControlSetFinishing::MediaFold() const {
  CApiPrinterData* pd = const_cast<CControlSetFinishing*>(this)->GetPrinterData();
  return modelrec::Value(pd ? pd->GetCurrentMediaType() : nullptr, modelrec::MediaType::Fold);
}
// Judges the cached m_currentBin, not the bin in the settings record. A bin with code 0 passes as
// well as the folding bin.
bool CControlSetFinishing::FoldBinOk() const {
  const uint16_t code = BinCode(m_currentBin);
  return code == kFoldBinCode || code == 0;
}

// Whether a fold option is out of reach: the other option on, a paper or media allowance that
// excludes it (excluded: the allowance of the other option alone), or a bin that cannot fold.
bool CControlSetFinishing::FoldExcluded(bool otherOn, uint16_t excluded) const {
  const uint16_t paper = PaperFold(), media = MediaFold();
  // With media that allows only bi-fold (2), the tri-fold caller passes 2 as the excluded value
  // and is refused, while the bi-fold caller passes 3 and gets through.
  return otherOn || paper == kNoFold || paper == excluded || media == kNoFold || media == excluded || !FoldBinOk();
}

// Loads the bi-fold controls from the record and changes no setting. While punching, stapling,
// binding or separation is on, or the folding option is missing, it returns early and leaves the
// controls as they are; ResetBiFold is what disables them in those cases.
void CControlSetFinishing::UpdateBiFoldControls() {
  DriverSettingsFields* s = S();
  if (rules::On(s, SB::PunchOn) || rules::On(s, SB::StapleOn) || rules::On(s, SB::BindingInForce) ||
      m_separationChecked || !m_hasOption28)
    return;
  Check(kBiFold, rules::On(s, SB::BiFold));
  Enable(kBiFold, true);
  m_option1Disabled = false;
  if (rules::On(s, SB::BiFold)) {
    Enable(kBiFoldSheets, true);
    Enable(kBiFoldLabel, true);
    m_separationChecked = false;
  } else {
    // Reach is tested only while the option is off, so a stored bi-fold stays shown and clickable
    // even if paper or bin no longer allow it. LoadFolds and RecheckFolds deal with such a
    // leftover by resetting it.
    if (FoldExcluded(rules::On(s, SB::TriFold), kTriFoldOnly)) {
      Enable(kBiFold, false);
      m_option1Disabled = true;
    }
    Enable(kBiFoldSheets, false);
    Enable(kBiFoldLabel, false);
  }
  (void)SelectListItemByData(kBiFoldSheets, static_cast<int>(Count(s, SB::BiFoldCountShift)) - 1);
}

// Does for tri-fold what UpdateBiFoldControls does, with the same early return, and also loads the
// printed face and the fold order.
void CControlSetFinishing::UpdateTriFoldControls() {
  DriverSettingsFields* s = S();
  if (rules::On(s, SB::PunchOn) || rules::On(s, SB::StapleOn) || rules::On(s, SB::BindingInForce) ||
      m_separationChecked || !m_hasOption28)
    return;
  Check(kTriFold, rules::On(s, SB::TriFold));
  Enable(kTriFold, true);
  m_option2Disabled = false;
  if (rules::On(s, SB::TriFold)) {
    for (int id : kTriFoldControls) Enable(id, true);
    m_separationChecked = false;
    Check(kFaceInside, !rules::On(s, SB::TriFoldOutside));
    Check(kFaceOutside, rules::On(s, SB::TriFoldOutside));
    SendDlgItemMessageW(Page(), kFoldOrder, CB_SETCURSEL, rules::On(s, SB::TriFoldLeftUp) ? 1 : 0, 0);
    (void)SelectListItemByData(kTriFoldSheets, static_cast<int>(Count(s, SB::TriFoldCountShift)) - 1);
  } else {
    if (FoldExcluded(rules::On(s, SB::BiFold), kBiFoldOnly)) {
      Enable(kTriFold, false);
      m_option2Disabled = true;
    }
    // With the option off, the lists go to their first entry and neither face is marked, so the
    // disabled controls show no stale choice. The record is not written.
    SendDlgItemMessageW(Page(), kTriFoldSheets, CB_SETCURSEL, 0, 0);
    for (int id : kTriFoldControls) Enable(id, false);
    Check(kFaceInside, false);
    Check(kFaceOutside, false);
    SendDlgItemMessageW(Page(), kFoldOrder, CB_SETCURSEL, 0, 0);
  }
}

// Clears the bit and puts the count back to 1 in the record, then decides anew whether the box may
// be clicked. Besides the conditions of UpdateBiFoldControls, booklet, centring and the PDF
// language also disable it.
void CControlSetFinishing::ResetBiFold() {
  DriverSettingsFields* s = S();
  Check(kBiFold, false);
  rules::Put(s, SB::BiFold, false);
  SetCount(s, SB::BiFoldCountShift, 1);
  SendDlgItemMessageW(Page(), kBiFoldSheets, CB_SETCURSEL, 0, 0);
  // The tri-fold bit is read here, so callers must have settled it first: while tri-fold is on,
  // this box ends up disabled.
  const bool off = FoldExcluded(rules::On(s, SB::TriFold), kTriFoldOnly) || m_separationChecked ||
                   rules::On(s, SB::StapleOn) || rules::On(s, SB::BookletOn) || rules::On(s, SB::PunchOn) ||
                   rules::On(s, SB::BindingInForce) || rules::On(s, SB::Centred) || !m_hasOption28 ||
                   rules::PdlCode(m_pSetup) == PdlLanguage::Pdf;
  Enable(kBiFold, !off);
  m_option1Disabled = off;
  Enable(kBiFoldSheets, false);
  Enable(kBiFoldLabel, false);
}

// Also clears the fold order and outside bits, so switching tri-fold on later starts from the
// first order and the inside face.
void CControlSetFinishing::ResetTriFold() {
  DriverSettingsFields* s = S();
  Check(kTriFold, false);
  rules::Put(s, SB::TriFold, false);
  SetCount(s, SB::TriFoldCountShift, 1);
  rules::Put(s, SB::TriFoldLeftUp, false);
  rules::Put(s, SB::TriFoldOutside, false);
  SendDlgItemMessageW(Page(), kTriFoldSheets, CB_SETCURSEL, 0, 0);
  Check(kFaceInside, false);
  Check(kFaceOutside, false);
  SendDlgItemMessageW(Page(), kFoldOrder, CB_SETCURSEL, 0, 0);
  const bool off = FoldExcluded(rules::On(s, SB::BiFold), kBiFoldOnly) || m_separationChecked ||
                   rules::On(s, SB::StapleOn) || rules::On(s, SB::BookletOn) || rules::On(s, SB::PunchOn) ||
                   rules::On(s, SB::BindingInForce) || rules::On(s, SB::Centred) || !m_hasOption28 ||
                   rules::PdlCode(m_pSetup) == PdlLanguage::Pdf;
  Enable(kTriFold, !off);
  m_option2Disabled = off;
  for (int id : kTriFoldControls) Enable(id, false);
}

// Saddle stapling, separation, long paper and centring clear both folds. With stapling at another
// position the two update calls return early, so the fold controls stay as they were.
void CControlSetFinishing::RecheckFolds() {
  DriverSettingsFields* s = S();
  const bool reset = (rules::On(s, SB::StapleOn) && StaplePosition() == kSaddle) || m_separationChecked ||
                     IsLongPaper() || rules::On(s, SB::Centred);
  if (reset) {
    ResetBiFold();
    ResetTriFold();
  } else {
    UpdateBiFoldControls();
    UpdateTriFoldControls();
  }
}

// The folds as a page activation finds them: both reset when the settings, the missing folding
// option, the paper, the media, the language or the bin exclude folding; otherwise each loaded,
// and the one the paper or media allowance excludes reset.
void CControlSetFinishing::LoadFolds() {
  DriverSettingsFields* s = S();
  const uint16_t paper = PaperFold(), media = MediaFold();
  if (rules::On(s, SB::Centred) || rules::On(s, SB::BookletOn) || !m_hasOption28 || paper == kNoFold ||
      media == kNoFold || rules::PdlCode(m_pSetup) == PdlLanguage::Pdf || !FoldBinOk()) {
    ResetBiFold();
    ResetTriFold();
    return;
  }
  // The updates show a stored fold without testing its allowance, so the resets must come after
  // them. With paper value 2, a stored tri-fold is first loaded and then cleared by ResetTriFold.
  UpdateTriFoldControls();
  UpdateBiFoldControls();
  if (paper == kBiFoldOnly || media == kBiFoldOnly) ResetTriFold();
  if (paper == kTriFoldOnly || media == kTriFoldOnly) ResetBiFold();
}

// After the command handler toggled the option's bit (and cleared the other one's).
void CControlSetFinishing::OnFoldClicked(bool bi) {
  DriverSettingsFields* s = S();
  // The bit has already been toggled, so it tells the new state and not the one before the click.
  const bool on = rules::On(s, bi ? SB::BiFold : SB::TriFold);
  Check(bi ? kBiFold : kTriFold, on);
  if (on) {
    if (bi) {
      UpdateBiFoldControls();
      // The chosen option's bit is set by now, so this reset finds the other option excluded and
      // leaves its box disabled.
      ResetTriFold();
    } else {
      UpdateTriFoldControls();
      ResetBiFold();
    }
    DisableSeparationGroup();
    DisableStapleGroup();
    // A newly chosen fold starts with one sheet, whatever count was left in the word.
    SetCount(s, bi ? SB::BiFoldCountShift : SB::TriFoldCountShift, 1);
    // Both gutters and their no-reduce flag go to zero because a fold cannot be combined with a
    // gutter.
    WriteField(s, SETTINGS_FIELD(GutterA), 0.0);
    WriteField(s, SETTINGS_FIELD(GutterB), 0.0);
    rules::Put(s, SB::GutterNoReduce, false);
    DisableBindingGroup();
    Enable(kAdvancedLayout, false);
    // The result is an index into the printer's bin list; 0 is written when no bin was found.
    WriteField(s, SETTINGS_FIELD(OutputBin), static_cast<uint16_t>(FindFoldOutputBin()));
    rules::Put(s, SB::BinCanPunch, false);
    rules::Put(s, SB::PunchOn, false);
    Check(kPunch, false);
    DisablePunchGroup();
    settingsmodel::SetBookletOn(s, false);
    rules::Put(s, SB::Centred, false);
  } else {
    // Switching a fold off gives up the bin it had forced, in the record as well as in the panel's
    // picture.
    WriteField(s, SETTINGS_FIELD(OutputBin), uint16_t{0});
    if (Panel()) {
      Panel()->SetOutputBin(0);
      Panel()->Update3DView();
    }
    if (bi) {
      // The clicked option's bit is clear here, so it no longer blocks the other option when that
      // one is loaded again.
      UpdateTriFoldControls();
      ResetBiFold();
    } else {
      UpdateBiFoldControls();
      ResetTriFold();
    }
    UpdateFinishingForStandardBin();
    EnableBindingGroup();
    m_currentBin = 0;
  }
  // The button is only ever enabled here. A click that brings the fields back to the defaults
  // leaves it as it was.
  if (!IsSameAsPrinterDefaults() && m_defaultsAllowed) {
    m_defaultsEnabled = true;
    Enable(kDefaults, true);
  }
}

// Returns the index of a bin for folded jobs: a saddle finisher's bin if the search yields one,
// otherwise the first installed bin whose finisher staples. The value 0 stands for no match,
// missing printer data and a failed list alike.
int CControlSetFinishing::FindFoldOutputBin() {
  CApiPrinterData* pd = GetPrinterData();
  if (!pd) return 0;
  auto common = std::make_unique<CPrinterCommonData>(pd);
  InstallItem* bins = nullptr;
  FinisherCopy* finishers = nullptr;
  int binCount = 0, finisherCount = 0;
  if (!common->GetOutputBins(&bins, &binCount) || !common->GetFinishers(&finishers, &finisherCount) ||
      !common->SetOutputBinInstallFlags(bins, binCount, ReadField(m_pSetup, SetupField::InstalledOptions)))
    return 0;
  auto finisherOf = [&](int i) -> const uint8_t* {
    const uint16_t f = modelrec::Value(bins[i].record, OB::Finisher);
    // A finisher number beyond the list gives null instead of reading past its end.
    return f < finisherCount ? finishers[f].bytes : nullptr;
  };
  DriverSettingsFields* s = S();
  int answer = 0;
  for (int i = 0; i < binCount; ++i) {
    // Bins whose install flag is clear and bins without a finisher (number 0) are passed over. The
    // flags come from the installed options applied above, so that call must precede the loop.
    if (!bins[i].flag || !modelrec::Value(bins[i].record, OB::Finisher)) continue;
    if (!rules::Copy(finisherOf(i), FR::Saddle)) {
      answer = 0;
      continue;
    }
    // Outside class 3 to 5, the first saddle bin settles the search without a trial.
    if (!m_isClass3to5) {
      answer = i;
      break;
    }
    const bool ok = TestBin(i);
    // The record's bin goes back to 0 after each trial, whether it succeeded or not; the caller
    // writes the final answer.
    WriteField(s, SETTINGS_FIELD(OutputBin), uint16_t{0});
    if (ok) {
      answer = i;
      // Of several bins that pass, a later one replaces an earlier one, but the bin with this
      // string id ends the search at once.
      if (modelrec::Value(bins[i].record, OB::StringId) == kBookletBinName) break;
    }
  }
  // The fallback runs only while the answer is still 0 and stops at its first hit: with stapling
  // finishers at bins 2 and 5 it returns 2.
  for (int i = 0; answer == 0 && i < binCount; ++i)
    if (bins[i].flag && rules::Copy(finisherOf(i), FR::Staple)) answer = i;
  return answer;
}
