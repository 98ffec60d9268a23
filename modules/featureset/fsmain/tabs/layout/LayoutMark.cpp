// The Layout tab's mark option (models of the second family, not for PDF and XPS jobs): the
// print size centred on the paper with the marks chosen around it. While it is on the page
// is printed alone and unscaled, and switching it on puts the finishing, cover and insert
// choices back to plain ones.
#include "controlsets/RuleHelpers.h"
#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModel.h"
#include "fsmain/SettingsModelCovers.h"
#include "fsmain/SettingsModelPaper.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "tabs/layout/LayoutTab.h"

namespace {

namespace MB = modelrec::ModelBit;
namespace SB = SettingsBit;

// The mark kinds: list string by kind.
constexpr uint16_t kMarkStrings[] = {1944, 8509, 8510};
// What the preset chooses: staple position 2 and punch kind 2 (both off), the binding
// sub-choice 1 and both large-paper edges 2, one sheet in each fold set, and the media type
// of covers and inserts: the user media type where the model has one and the language takes
// it, else the first.
constexpr uint16_t kPresetStaple = 2, kPresetPunch = 2, kPresetBindingClass = 1, kPresetLargePaperEdge = 2;
constexpr uint32_t kPresetFoldSheets = 1;
constexpr uint16_t kUserMediaType = 290, kFirstMediaType = 1;

}  // namespace

void CControlSetLayout2::FillMarkList() {
  HWND list = GetDlgItem(Page(), kMarkList);
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
  CApiPrinterData* pd = GetPrinterData();
  for (uint16_t kind = 0; kind < 3; ++kind) {
    WCHAR text[260] = {};
    if (pd) pd->LoadString(kMarkStrings[kind], text, 260, nullptr, false);
    const LRESULT at = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    SendMessageW(list, CB_SETITEMDATA, static_cast<WPARAM>(at), kind);
  }
  if (m_markKind == 0 || !m_markOptionOn) m_markKind = 0;
  SendMessageW(list, CB_SETCURSEL, m_markKind <= 2 ? m_markKind : 0, 0);
  EnableControl(kMarkLabel, m_markOptionOn);
  EnableControl(kMarkList, m_markOptionOn);
}

void CControlSetLayout2::EnableMarkOption(bool on) {
  EnableControl(kMark, on);
  EnableControl(kMarkPicture, on);
  EnableControl(kMarkLabel, on && m_markOptionOn);
  EnableControl(kMarkList, on && m_markOptionOn);
}

void CControlSetLayout2::ApplyMarkOption() {
  DriverSettingsFields* s = S();
  if (m_markOptionOn) {
    SetPagesPerSheet(1);
    ClearForOnePage();
    settingsmodel::SetPrintSizeFollowsPaper(s, false);
    DisableNupGroup();
    DisableBookletGroup();
    DisableScaling();
    // The poster off also clears its overlap and marks and takes the default print format.
    DisablePoster();
    EnableControl(kAdvanced, false);
  } else {
    if (!rules::On(s, SettingsBit::BookletOn)) EnableNupGroup();
    // The booklet is offered again unless a fold is chosen (a removed group stays removed).
    if (!rules::On(s, SB::BiFold) && !rules::On(s, SB::TriFold) && rules::On(s, SB::BookletAvailable) && !Pdf() &&
        !m_bookletGroupHidden) {
      EnableControl(kBooklet, true);
      EnableControl(kBookletCaption, true);
      EnableBookletBinding(rules::On(s, SB::BookletOn));
    }
    if (s->NupPages == 1 && !rules::On(s, SettingsBit::BookletOn) && !s->LongPaperFlag) {
      EnableScaling();
      if (IsWindowEnabled(GetDlgItem(Page(), kPoster)) || !DuplexFixed()) EnablePoster();
    }
    if (DuplexFixed()) DisablePoster();
    if (s->NupPages == 1 && !rules::On(s, SettingsBit::BookletOn) && m_gutterButtonEnabled) EnableControl(kAdvanced, true);
    if (s->PrintSizeIndex == s->PaperSizeIndex) settingsmodel::SetPrintSizeFollowsPaper(s, true);
  }
  if (!rules::On(s, SettingsBit::BookletAvailable)) {
    settingsmodel::SetBookletOn(s, false);
    CheckControl(kBooklet, false);
  }
  // Long paper is printed one page a sheet, whatever the option.
  if (s->LongPaperFlag) {
    for (int id : {kNup, kNupPicture}) EnableControl(id, false);
    DisableNupChoices();
  }
}

void CControlSetLayout2::ApplyMarkOptionPreset() {
  DriverSettingsFields* s = S();
  CApiPrinterData* pd = GetPrinterData();
  if (!s || !pd || !m_pModel || !m_markOptionOn) return;
  const uint8_t pdl = rules::PdlCode(m_pSetup);
  const uint16_t media =
      rules::Model(m_pModel, MB::UserMediaType) && rules::OneOf(pdl, {0, 1, 2, 3, 4, 7, 11})
          ? kUserMediaType
          : kFirstMediaType;
  // Finishing off: no staple, no punch, no binding edge, no fold.
  s->Staple = kPresetStaple;
  s->StapleCount = static_cast<uint16_t>(s->StapleCount & ~SB::StapleCountLowMask);
  s->Punch = kPresetPunch;
  s->BindingEdge = static_cast<uint16_t>(kPresetBindingClass << SB::BindingClassShift);
  s->BindingWord2 = static_cast<uint16_t>((s->BindingWord2 & ~SB::LargePaperEdgesMask) | kPresetLargePaperEdge |
                                          (kPresetLargePaperEdge << SB::LargePaperLandscapeEdgeShift));
  s->BookletFold = (s->BookletFold & ~(SB::BiFold.mask | SB::TriFold.mask | SB::TriFoldLeftUp.mask | SB::TriFoldOutside.mask |
                                       (SB::FoldSheetCountMask << SB::BiFoldCountShift) |
                                       (SB::FoldSheetCountMask << SB::TriFoldCountShift))) |
                   (kPresetFoldSheets << SB::BiFoldCountShift) | (kPresetFoldSheets << SB::TriFoldCountShift);
  // No covers, no inserts, no transparency interleaving; each takes the media type again.
  settingsmodel::ClearCoversAndInserts(s, media);
}

void CControlSetLayout2::OnMarkCheck() {
  m_markOptionOn = !m_markOptionOn;
  rules::Put(S(), SettingsBit::MarkOptionOn, m_markOptionOn);
  CheckControl(kMark, m_markOptionOn);
  FillMarkList();
  ApplyMarkOption();
  ApplyMarkOptionPreset();
  Changed();
  ClampFitScale(GetFitPercent(S()->PrintSizeIndex, nullptr, nullptr));
}
