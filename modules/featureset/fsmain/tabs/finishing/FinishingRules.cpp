// The Finishing tab's separation group (offset or rotated sets), the collation finishing
// forces, the passes that disable every finishing control, the binding group, the moves that
// close the gaps of hidden groups, and the list operations the other groups use.
#include "controlsets/RuleHelpers.h"
#include "fsmain/SettingsModel.h"
#include "tabs/basic/BasicRules.h"
#include "printerdata/ApiPrinterData.h"
#include "tabs/finishing/FinishingControls.h"
#include "tabs/finishing/FinishingTab.h"
#include "win/dialog.h"

using namespace finishing;
namespace SB = SettingsBit;
namespace MB = modelrec::ModelBit;
namespace FR = modelrec::Finisher;

namespace {

constexpr int kSeparationGroup[] = {kSeparation, kSeparationLabel, kSeparationTypeLabel, kSeparationTypes,
                                    kSeparationPicture};
constexpr int kStapleMoved[] = {kStaple,     kStaplePositionLabel, kStaplePositions, kStapleCountLabel, kAnyCount,
                                kExactCount, kCountEdit,           kCountSpin,       kCountUnit,        kStaplePicture};
constexpr int kPunchMoved[] = {kPunch, kPunchTypeLabel, kPunchTypes, kPunchPosition, kPunchPicture};
constexpr int kBindingMoved[] = {kBinding,       kBindingEdgeLabel, kBindingEdges,  kBindingExtra1,
                                 kBindingExtra2, kBindingPicture,   kFinishingEdge, kAdvancedLayout};
constexpr int kBindingHidden[] = {kBinding,       kBindingEdgeLabel, kBindingEdges,  kBindingExtra1,
                                  kBindingExtra2, kBindingPicture,   kFinishingEdge, kAdvancedLayout};
// The binding list's texts by position 0-3, portrait and landscape, and the custom edge.
constexpr uint32_t kEdgeTextsPortrait[] = {6343, 6344, 6345, 6346};
constexpr uint32_t kEdgeTextsLandscape[] = {6347, 6348, 6349, 6350};
constexpr uint32_t kCustomEdgeText = 398;
constexpr uint16_t kPortraitClass = 1;
// The rotation restriction: installed option 25 on model kind 2 of these sub-kinds.
constexpr uint32_t kRestrictedKind = 2;
constexpr uint32_t kRestrictedSubKinds[] = {20, 32};
// Staple-position texts that the bound edge can replace.
constexpr uint32_t kTopLeft = 6306, kTopRight = 6307, kBottomLeft = 442, kBottomRight = 443;

}  // namespace

void CControlSetFinishing::EmptyList(int list) {
  HWND control = GetDlgItem(Page(), list);
  for (LRESULT n = SendMessageW(control, CB_GETCOUNT, 0, 0); n > 0; --n) SendMessageW(control, CB_DELETESTRING, 0, 0);
}

int CControlSetFinishing::AddListItem(int list, uint32_t stringId, intptr_t value) {
  DriverSettingsFields* s = S();
  if (list == kStaplePositions && rules::Model(m_pModel, MB::BindingEdges) && rules::On(s, SB::BindingInForce))
    stringId = BindingAwareStapleText(stringId);
  WCHAR text[400] = {};
  if (CApiPrinterData* pd = GetPrinterData()) pd->LoadString(stringId, text, 400, nullptr, false);
  const LRESULT index = SendDlgItemMessageW(Page(), list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  if (index < 0) return -1;
  SendDlgItemMessageW(Page(), list, CB_SETITEMDATA, static_cast<WPARAM>(index), value);
  return static_cast<int>(index);
}

// The staple corners named for the sheet as it is bound: the edge follows from the binding
// position, the orientation last drawn and the custom edges.
uint32_t CControlSetFinishing::BindingAwareStapleText(uint32_t stringId) const {
  const uint16_t word = ReadField(S(), SETTINGS_FIELD(BindingEdge));
  const uint16_t p = word & SB::BindingEdgeMask;
  const uint16_t o = (word >> SB::BindingClassShift) & SB::BindingAutoEdgeMask;
  const uint16_t portrait = (word >> SB::BindingClass1EdgeShift) & SB::BindingAutoEdgeMask;
  const uint16_t landscape = (word >> SB::BindingClass2EdgeShift) & SB::BindingAutoEdgeMask;
  const bool custom = p == SB::BindingAutomatic;
  enum Edge { kNoEdge, kLeft, kRight, kTop, kBottom } edge = kNoEdge;
  auto is = [&](uint16_t pos1, uint16_t pos2, uint16_t portraitEdge, uint16_t landscapeEdge) {
    return (p == pos1 && o == 1) || (p == pos2 && o == 2) || (custom && portrait == portraitEdge && o == 1) ||
           (custom && landscape == landscapeEdge && o == 2);
  };
  if (is(0, 2, 0, 2))
    edge = kLeft;
  else if (is(1, 3, 1, 3))
    edge = kRight;
  else if ((p == 0 && o == 2) || (p == 2 && o == 1) || (custom && landscape == 0 && o == 2) ||
           (custom && portrait == 2 && o == 1))
    edge = kTop;
  else if ((p == 1 && o == 2) || (p == 3 && o == 1) || (custom && landscape == 1 && o == 2) ||
           (custom && portrait == 3 && o == 1))
    edge = kBottom;
  const uint16_t c = m_optionClass;
  const bool topLeft = stringId == kTopLeft, topRight = stringId == kTopRight;
  if (!topLeft && !topRight) return stringId;
  switch (edge) {
    case kLeft:
      if (c == 3 && topRight) return kBottomLeft;
      break;
    case kRight:
      if ((c == 1 || c == 2) && topLeft) return kBottomRight;
      if (c == 3) return topLeft ? kTopRight : kBottomRight;
      break;
    case kTop:
      if (c == 1 || c == 2) return kTopRight;
      break;
    case kBottom:
      if (c >= 1 && c <= 3) return topLeft ? kBottomLeft : kBottomRight;
      break;
    default:
      break;
  }
  return stringId;
}

int CControlSetFinishing::SelectListItemByData(int list, int value) {
  if (list == kStaplePositions && value == kSaddle && !rules::Copy(FinisherOfBin(m_currentBin), FR::Saddle)) {
    SetStaplePosition(kPositionThree);
    value = kPositionThree;
  }
  HWND control = GetDlgItem(Page(), list);
  const LRESULT count = SendMessageW(control, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i)
    if (static_cast<int16_t>(SendMessageW(control, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)) == value) {
      SendMessageW(control, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
      return value;
    }
  if (count <= 0) return value;
  SendMessageW(control, CB_SETCURSEL, 0, 0);
  return static_cast<int16_t>(SendMessageW(control, CB_GETITEMDATA, 0, 0));
}

// Separation group.

bool CControlSetFinishing::RotateRestricted() const {
  return m_hasOption25 && m_modelKind == kRestrictedKind &&
         (m_modelSubKind == kRestrictedSubKinds[0] || m_modelSubKind == kRestrictedSubKinds[1]);
}

void CControlSetFinishing::RemoveSeparationGroup() {
  m_offsetBinExists = m_rotateBinExists = false;
  Check(kSeparation, false);
  for (int id : kSeparationGroup) ShowItem(id, false);
  Enable(kSeparation, false);
}

void CControlSetFinishing::ShowSeparationGroup() {
  rules::Put(S(), SB::SeparationOffered, true);
  for (int id : {kSeparation, kSeparationTypeLabel, kSeparationTypes, kSeparationPicture}) ShowItem(id, true);
}

void CControlSetFinishing::EnableSeparationGroup() {
  DriverSettingsFields* s = S();
  Enable(kSeparation, true);
  Enable(kSeparationLabel, true);
  m_separationDisabled = false;
  m_separationChecked = rules::On(s, SB::SeparationByOffset) || rules::On(s, SB::SeparationByRotation);
  Check(kSeparation, m_separationChecked);
  if (m_separationChecked) {
    EnableSeparationList();
    SelectSeparationItem();
  } else {
    SeparationOff();
  }
}

void CControlSetFinishing::DisableSeparationGroup() {
  DriverSettingsFields* s = S();
  rules::Put(s, SB::SeparationByOffset, false);
  rules::Put(s, SB::SeparationByRotation, false);
  Enable(kSeparation, false);
  Enable(kSeparationLabel, false);
  m_separationDisabled = true;
  m_separationChecked = false;
  Check(kSeparation, false);
  SeparationOff();
}

void CControlSetFinishing::SeparationOff() {
  rules::Put(S(), SB::SeparationByOffset, false);
  rules::Put(S(), SB::SeparationByRotation, false);
  for (int id : {kSeparationTypeLabel, kSeparationTypes, kSeparationPicture}) Enable(id, false);
}

void CControlSetFinishing::AddSeparationItems() {
  EmptyList(kSeparationTypes);
  if (RotateRestricted())
    rules::Put(S(), SB::SeparationByRotation, false);
  else if (m_rotateBinExists)
    AddListItem(kSeparationTypes, finishing::kRotateText, kSeparateByRotation);
  if (m_offsetBinExists) AddListItem(kSeparationTypes, kOffsetText, kSeparateByOffset);
}

void CControlSetFinishing::EnableSeparationList() {
  for (int id : {kSeparationTypeLabel, kSeparationTypes, kSeparationPicture}) Enable(id, true);
  AddSeparationItems();
}

void CControlSetFinishing::RefillSeparationList() {
  (void)UpdateSeparationAvailability();
  AddSeparationItems();
  if (SendDlgItemMessageW(Page(), kSeparationTypes, CB_GETCOUNT, 0, 0) > 0)
    SendDlgItemMessageW(Page(), kSeparationTypes, CB_SETCURSEL, 0, 0);
}

void CControlSetFinishing::SelectSeparationItem() {
  DriverSettingsFields* s = S();
  HWND list = GetDlgItem(Page(), kSeparationTypes);
  const LRESULT count = SendMessageW(list, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    const LRESULT value = SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(i), 0);
    if ((value == kSeparateByOffset && rules::On(s, SB::SeparationByOffset)) ||
        (value == kSeparateByRotation && rules::On(s, SB::SeparationByRotation))) {
      SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
      return;
    }
  }
  if (count <= 0) return;
  SendMessageW(list, CB_SETCURSEL, 0, 0);
  const bool rotate = SendMessageW(list, CB_GETITEMDATA, 0, 0) == kSeparateByRotation;
  rules::Put(s, SB::SeparationByRotation, rotate);
  rules::Put(s, SB::SeparationByOffset, !rotate);
  if (rotate) m_stapleDisabled = m_punchDisabled = true;
}

void CControlSetFinishing::UpdateRotateAllowed() {
  if (!IsRotatePossible() || RotateRestricted()) rules::Put(S(), SB::SeparationByRotation, false);
}

bool CControlSetFinishing::UpdateSeparationAvailability() {
  const int bin = ReadField(S(), SETTINGS_FIELD(OutputBin));
  const bool rotation = rules::Model(m_pModel, MB::RotatedCollation) && IsRotatePossible();
  if (bin == 0) {
    bool offset = false, rotate = false;
    for (int i = 0; i < m_binCount && !offset; ++i) {
      if (!BinInstalled(i) || !rules::Copy(BinRecord(i), modelrec::OutputBin::Finisher)) continue;
      offset = rules::Copy(FinisherOfBin(i), FR::OffsetStacks) != 0;
    }
    for (int i = 0; i < m_binCount && !rotate; ++i)
      if (BinInstalled(i)) rotate = rotation && IsRotationPair(i);
    m_offsetBinExists = offset;
    m_rotateBinExists = rotate;
    m_separationAvailable = offset || rotate;
  } else {
    if (BinInstalled(bin)) m_rotateBinExists = rotation && IsRotationPair(bin);
    m_separationAvailable = IsSeparationAvailableForBin();
  }
  return m_separationAvailable;
}

void CControlSetFinishing::RefreshSeparationGroup() {
  DriverSettingsFields* s = S();
  if (!IsRotatePossible()) rules::Put(s, SB::SeparationByRotation, false);
  m_separationChecked = rules::On(s, SB::SeparationByOffset) || rules::On(s, SB::SeparationByRotation);
  const bool staple = rules::On(s, SB::StapleOn);
  const bool binding = rules::Model(m_pModel, MB::BindingEdges);
  const bool fold = rules::On(s, SB::BiFold) || rules::On(s, SB::TriFold);
  const bool open = !staple && (!binding || (!rules::On(s, SB::BindingInForce) && !fold));
  const bool bins = m_offsetBinExists || m_rotateBinExists;
  if (bins && open) {
    Enable(kSeparation, true);
    m_separationDisabled = false;
    RefillSeparationList();
  } else {
    Enable(kSeparation, false);
    m_separationDisabled = true;
  }
  if (!open) return;
  if (m_separationChecked) {
    Check(kSeparation, true);
    EnableSeparationList();
    SelectSeparationItem();
  } else {
    if (m_offsetBinExists || m_rotateBinExists) {
      Enable(kSeparation, true);
      m_separationDisabled = false;
      RefillSeparationList();
    }
    Check(kSeparation, false);
    SeparationOff();
  }
}

// Collation is forced by stapling and separation; never cleared here.
bool CControlSetFinishing::CollateRequired() {
  // The Basic tab's rule: the checker's own (pages the driver puts in order), stapling,
  // separation, interleaved transparencies, the print preview, collation in job storage, a
  // poster, a booklet and the saddle bin of a fold finisher.
  basicrules::CollateInputs in;
  in.model = m_pModel;
  in.setup = m_pSetup;
  in.settings = S();
  in.devmode = m_pDevMode;
  in.finisher = FinisherOfBin(m_currentBin);
  in.binCode = BinCode(m_currentBin);
  in.driverHandlesPages = NeedsDriverPageHandling(m_pModel, S(), m_pSetup);
  return basicrules::IsCollateForced(in);
}

void CControlSetFinishing::ApplyForceCollate() {
  DriverSettingsFields* s = S();
  rules::Put(s, SB::CollateForced, false);
  m_forceCollate = CollateRequired();
  if (!m_forceCollate) return;
  rules::Put(s, SB::Collate, true);
  rules::Put(s, SB::CollateForced, true);
}

void CControlSetFinishing::DisableAllFinishing() {
  m_defaultsEnabled = false;
  Enable(kStaple, false);
  Enable(kStapleLabel, false);
  DisableStaplePositionControls();
  m_stapleDisabled = true;
  for (int id : {kPunch, kPunchTypeLabel, kPunchTypes, kPunchLabel, kPunchPosition}) Enable(id, false);
  m_punchDisabled = true;
  for (int id : kSeparationGroup) Enable(id, false);
  m_separationDisabled = true;
  DisableBindingGroup();
  Enable(kAdvancedLayout, false);
  Enable(kBindingSpacer, false);
  Enable(kDefaults, false);
  for (int id : {kBiFold, kTriFold}) Enable(id, false);
  InvalidateRect(Page(), nullptr, TRUE);
}

// Binding group.

void CControlSetFinishing::HideBindingGroup() {
  DriverSettingsFields* s = S();
  rules::Put(s, SB::BindingBit8, false);
  rules::Put(s, SB::BindingInForce, false);
  Check(kBinding, false);
  for (int id : kBindingHidden) ShowItem(id, false);
  Enable(kFinishingEdge, false);
  Enable(kAdvancedLayout, false);
}

void CControlSetFinishing::ShowBindingGroup() {
  DriverSettingsFields* s = S();
  for (int id : {kBinding, kBindingLabel, kBindingEdgeLabel, kBindingEdges, kBindingExtra2, kBindingPicture,
                 kFinishingEdge})
    ShowItem(id, true);
  WCHAR text[400] = {};
  if (CApiPrinterData* pd = GetPrinterData()) pd->LoadString(kEdgeButtonText, text, 400, nullptr, false);
  SetDlgItemTextW(Page(), kPunchPosition, text);
  ShowItem(kAdvancedLayout, !rules::Model(m_pModel, MB::GutterWithoutBinding));
  EmptyList(kBindingEdges);
  const uint16_t word = ReadField(s, SETTINGS_FIELD(BindingEdge));
  const bool portrait = ((word >> SB::BindingClassShift) & SB::BindingAutoEdgeMask) == kPortraitClass;
  const uint32_t* texts = portrait ? kEdgeTextsPortrait : kEdgeTextsLandscape;
  const bool longEdges = IsMediaRuleSatisfied();
  for (uint16_t position = 0; position < 4; ++position)
    if (position >= 2 || longEdges) AddListItem(kBindingEdges, texts[position], position);
  AddListItem(kBindingEdges, kCustomEdgeText, SB::BindingAutomatic);
}

void CControlSetFinishing::EnableBindingGroup() {
  DriverSettingsFields* s = S();
  if (rules::On(s, SB::Centred)) return;
  Check(kBinding, rules::On(s, SB::BindingInForce));
  Enable(kBinding, true);
  Enable(kBindingLabel, true);
  const bool on = rules::On(s, SB::BindingInForce);
  Enable(kBindingEdgeLabel, on);
  Enable(kBindingEdges, on);
  const uint16_t position = ReadField(s, SETTINGS_FIELD(BindingEdge)) & SB::BindingEdgeMask;
  Enable(kFinishingEdge, on && position == SB::BindingAutomatic);
  if (on && position == SB::BindingAutomatic && rules::PdlCode(m_pSetup) == PdlLanguage::None) {
    WriteField(s, SETTINGS_FIELD(GutterA), 0.0);
    WriteField(s, SETTINGS_FIELD(GutterB), 0.0);
  }
  Enable(kAdvancedLayout, !rules::On(s, SB::BookletOn));
}

void CControlSetFinishing::DisableBindingGroup() {
  DriverSettingsFields* s = S();
  rules::Put(s, SB::BindingInForce, false);
  Check(kBinding, false);
  for (int id : {kBinding, kBindingLabel, kBindingEdgeLabel, kBindingEdges, kBindingExtra1, kFinishingEdge})
    Enable(id, false);
  Enable(kAdvancedLayout, !rules::On(s, SB::BookletOn));
}

void CControlSetFinishing::ApplyBindingRules() {
  DriverSettingsFields* s = S();
  const bool fold = FoldUnit() && (rules::On(s, SB::BiFold) || rules::On(s, SB::TriFold));
  const uint16_t word = ReadField(s, SETTINGS_FIELD(BindingEdge));
  auto store = [&](int value) {
    WriteField(s, SETTINGS_FIELD(BindingEdge),
               static_cast<uint16_t>((ReadField(s, SETTINGS_FIELD(BindingEdge)) & ~SB::BindingEdgeMask) |
                                     (value & SB::BindingEdgeMask)));
  };
  const bool hasItems = SendDlgItemMessageW(Page(), kBindingEdges, CB_GETCOUNT, 0, 0) > 0;
  if ((rules::On(s, SB::StapleOn) && StaplePosition() == kSaddle) || fold) {
    if (hasItems) store(SelectListItemByData(kBindingEdges, -1));
    DisableBindingGroup();
    if (FoldUnit()) {
      Enable(kAdvancedLayout, false);
      RefreshSeparationGroup();
    }
  } else if (m_separationChecked || IsLongPaper()) {
    if (hasItems) store(SelectListItemByData(kBindingEdges, -1));
    DisableBindingGroup();
  } else {
    if (hasItems) store(SelectListItemByData(kBindingEdges, word & SB::BindingEdgeMask));
    EnableBindingGroup();
    RefreshSeparationGroup();
  }
  if (rules::On(s, SB::BindingInForce)) settingsmodel::SetPosterOn(s, false);
}

// Gap-closing moves: the group's first control takes the place of the target.
void CControlSetFinishing::MoveGroup(const int* ids, int count, int target) {
  RECT first{}, place{};
  if (!GetDlgItemClientRect(ids[0], &first, Page()) || !GetDlgItemClientRect(target, &place, Page())) return;
  const int dy = place.top - first.top;
  const int dx = IsRightToLeftLanguage() ? place.right - first.right : place.left - first.left;
  if (dx == 0 && dy == 0) return;
  for (int i = 0; i < count; ++i)
    if (HWND control = GetDlgItem(Page(), ids[i])) MoveWindowBy(Page(), control, dx, dy);
}
void CControlSetFinishing::MoveStapleGroup(int target) {
  MoveGroup(kStapleMoved, static_cast<int>(sizeof kStapleMoved / sizeof kStapleMoved[0]), target);
}
void CControlSetFinishing::MovePunchGroup(int target) {
  MoveGroup(kPunchMoved, static_cast<int>(sizeof kPunchMoved / sizeof kPunchMoved[0]), target);
}
void CControlSetFinishing::MoveBindingGroup(int target) {
  if (m_bindingMoved) return;
  MoveGroup(kBindingMoved, static_cast<int>(sizeof kBindingMoved / sizeof kBindingMoved[0]), target);
  m_bindingMoved = true;
}
