// The Finishing tab's punch group: its controls, the punch rule (the paper's punch allowance
// against the binding edge), the punch types the finisher of the output bin makes and the
// correction of the stored type.
#include "controlsets/RuleHelpers.h"
#include "printerdata/ApiPrinterData.h"
#include "tabs/finishing/FinishingControls.h"
#include "tabs/finishing/FinishingTab.h"
#include "win/dialog.h"

using namespace finishing;
namespace SB = SettingsBit;
namespace MB = modelrec::ModelBit;
namespace FR = modelrec::Finisher;

namespace {

constexpr int kPunchControls[] = {kPunch, kPunchTypeLabel, kPunchTypes, kPunchLabel, kPunchPicture, kPunchPosition};
// The model class whose holes come in one variant although it is a class 3-5 model.
constexpr uint16_t kSingleVariantClass = 4;
// Bin codes whose punch unit on a class-0 model makes no holes of its own choice.
constexpr uint16_t kNoChoiceCodes[] = {25, 63};

}  // namespace

uint16_t CControlSetFinishing::PunchKindOfBin() const { return rules::Copy(FinisherOfBin(m_currentBin), FR::PunchKind); }

// The item values of the three hole kinds: one variant on ordinary models, on class 3-5 models
// the variant the stored type names.
CControlSetFinishing::HoleValues CControlSetFinishing::PunchValues() const {
  const uint16_t modelClass = rules::Model(m_pModel, modelrec::Model::FinisherClass);
  if (!m_isClass3to5 || modelClass == kSingleVariantClass) return {2, 3, 4};
  const uint16_t type = ReadField(S(), SETTINGS_FIELD(Punch)) & SB::PunchKindMask;
  if (type == 6 || type == 9 || type == 12) return {6, 9, 12};
  if (type == 7 || type == 10 || type == 13) return {7, 10, 13};
  return {5, 8, 11};
}

void CControlSetFinishing::HidePunchControls() {
  for (int id : kPunchControls) ShowItem(id, false);
  Enable(kPunchPosition, false);
  Enable(kPunch, false);
}

void CControlSetFinishing::TurnPunchOffAndHide() {
  rules::Put(S(), SB::BinCanPunch, false);
  rules::Put(S(), SB::PunchOn, false);
  Check(kPunch, false);
  HidePunchControls();
}

void CControlSetFinishing::ShowPunchControls() {
  rules::Put(S(), SB::BinCanPunch, true);
  for (int id : {kPunch, kPunchPicture, kPunchTypeLabel, kPunchTypes}) ShowItem(id, true);
  if (rules::Model(m_pModel, modelrec::Model::FinisherClass) == kSingleVariantClass) {
    ShowItem(kPunchPosition, false);
  } else if (m_isClass3to5) {
    ShowItem(kPunchPosition, true);
  }
}

void CControlSetFinishing::DisablePunchTypeControls() {
  Enable(kPunchTypeLabel, false);
  Enable(kPunchTypes, false);
  if (m_isClass3to5) Enable(kPunchPosition, false);
}

void CControlSetFinishing::DisablePunchGroup() {
  Enable(kPunch, false);
  Enable(kPunchLabel, false);
  DisablePunchTypeControls();
  m_punchDisabled = true;
}

void CControlSetFinishing::EnablePunchGroup() {
  if (!m_defaultsAllowed) return;
  Check(kPunch, rules::On(S(), SB::PunchOn));
  Enable(kPunch, true);
  Enable(kPunchLabel, true);
  if (rules::On(S(), SB::PunchOn)) {
    FillPunchTypeList();
    ApplyPunchRule();
  } else {
    FillPunchTypeListWhileOff();
    DisablePunchTypeControls();
  }
  m_punchDisabled = false;
}

void CControlSetFinishing::ApplyPunchRule() {
  DriverSettingsFields* s = S();
  CApiPrinterData* pd = GetPrinterData();
  const uint16_t allowance = modelrec::Value(pd ? pd->GetCurrentPaperSize() : nullptr, modelrec::Paper::PunchAllowed);
  const uint16_t edge = ReadField(s, SETTINGS_FIELD(BindingEdge)) & SB::BindingEdgeMask;
  const bool bound = rules::On(s, SB::BindingInForce);
  const uint16_t kind = PunchKindOfBin();
  const bool media = IsMediaRuleSatisfied();
  const bool longEdge = edge == 0 || edge == 1, shortEdge = edge == 2 || edge == 3;
  bool allowed = CheckCapsOptionRule() && m_punchAvailable;
  allowed = allowed && !(m_isClass3to5 && rules::On(s, SB::StapleOn) && StaplePosition() == kSaddle);
  allowed = allowed && !(kind == 1 && bound && (allowance == 4 || (allowance == 3 && longEdge)));
  allowed = allowed &&
            !(kind == 4 && bound && (allowance == 2 || ((allowance == 1 || allowance == 3) && media && shortEdge)));
  if (!allowed) {
    rules::Put(s, SB::PunchOn, false);
    Check(kPunch, false);
    DisablePunchGroup();
    return;
  }
  Check(kPunch, rules::On(s, SB::PunchOn));
  Enable(kPunch, true);
  Enable(kPunchLabel, true);
  m_punchDisabled = false;
  if (rules::On(s, SB::PunchOn)) {
    FillPunchTypeList();
    SelectPunchType();
  } else {
    DisablePunchTypeControls();
  }
}

void CControlSetFinishing::FillPunchTypeList() {
  DriverSettingsFields* s = S();
  Enable(kPunchTypeLabel, true);
  Enable(kPunchTypes, true);
  if (m_isClass3to5) Enable(kPunchPosition, true);
  EmptyList(kPunchTypes);
  const HoleValues v = PunchValues();
  const uint16_t kind = PunchKindOfBin();
  CApiPrinterData* pd = GetPrinterData();
  const uint16_t allowance = modelrec::Value(pd ? pd->GetCurrentPaperSize() : nullptr, modelrec::Paper::PunchAllowed);
  const uint16_t edge = ReadField(s, SETTINGS_FIELD(BindingEdge)) & SB::BindingEdgeMask;
  const bool restricted = rules::Model(m_pModel, MB::BindingEdges) && rules::On(s, SB::BindingInForce);
  const bool media = IsMediaRuleSatisfied();
  const uint16_t code = BinCode(ReadField(s, SETTINGS_FIELD(OutputBin)));
  auto twoKinds = [&](uint32_t secondText, uint16_t secondValue) {
    if (!restricted) {
      AddListItem(kPunchTypes, kTwoHoles, v.two);
      AddListItem(kPunchTypes, secondText, secondValue);
    } else if (((allowance == 1 || allowance == 3) && media && (edge == 2 || edge == 3)) || allowance == 2) {
      AddListItem(kPunchTypes, kTwoHoles, v.two);
    } else if ((allowance == 3 && media && (edge == 0 || edge == 1)) || allowance == 4) {
      AddListItem(kPunchTypes, secondText, secondValue);
    } else {
      AddListItem(kPunchTypes, kTwoHoles, v.two);
      AddListItem(kPunchTypes, secondText, secondValue);
    }
  };
  switch (kind) {
    case 1:
      AddListItem(kPunchTypes, kTwoHoles, v.two);
      break;
    case 2:
      if (m_finisherClass == 0 && rules::OneOf(code, {kNoChoiceCodes[0], kNoChoiceCodes[1]})) {
        AddListItem(kPunchTypes, kNoHoles, 0);
        SendDlgItemMessageW(Page(), kPunchTypes, CB_SETCURSEL, 0, 0);
        return;
      }
      twoKinds(kThreeHoles, v.three);
      break;
    case 3:
      twoKinds(kFourHoles, v.four);
      break;
    case 4:
      AddListItem(kPunchTypes, kFourHoles, v.four);
      break;
    default:
      break;
  }
}

void CControlSetFinishing::SelectPunchType() {
  DriverSettingsFields* s = S();
  const uint16_t word = ReadField(s, SETTINGS_FIELD(Punch));
  uint16_t type = word & SB::PunchKindMask;
  const bool variants = m_isClass3to5 && rules::Model(m_pModel, modelrec::Model::FinisherClass) != kSingleVariantClass;
  switch (PunchKindOfBin()) {
    case 1:
      if (variants) {
        if (type < 5 || type > 7) type = 5;
      } else {
        type = 2;
      }
      break;
    case 2:
      if (!(type == 0 || type == 2 || type == 3 || (type >= 5 && type <= 10))) type = 2;
      if (variants && type == 2) type = 5;
      if (variants && type == 3) type = 8;
      break;
    case 3:
      if (!(type == 4 || (type >= 11 && type <= 13) || type == 2 || (type >= 5 && type <= 7))) type = 2;
      if (variants && type == 4) type = 11;
      if (variants && type == 2) type = 5;
      break;
    case 4:
      if (variants) {
        if (type < 11 || type > 13) type = 11;
      } else {
        type = 4;
      }
      break;
    default:
      break;
  }
  type = static_cast<uint16_t>(SelectListItemByData(kPunchTypes, type));
  WriteField(s, SETTINGS_FIELD(Punch), static_cast<uint16_t>((word & ~SB::PunchKindMask) | (type & SB::PunchKindMask)));
}

void CControlSetFinishing::FillPunchTypeListWhileOff() {
  DriverSettingsFields* s = S();
  EmptyList(kPunchTypes);
  const HoleValues v = PunchValues();
  const uint16_t type = ReadField(s, SETTINGS_FIELD(Punch)) & SB::PunchKindMask;
  const bool on = rules::On(s, SB::PunchOn);
  const uint16_t code = BinCode(ReadField(s, SETTINGS_FIELD(OutputBin)));
  const uint16_t modelClass = rules::Model(m_pModel, modelrec::Model::FinisherClass);
  switch (PunchKindOfBin()) {
    case 1:
      AddListItem(kPunchTypes, kTwoHoles, v.two);
      SendDlgItemMessageW(Page(), kPunchTypes, CB_SETCURSEL, 0, 0);
      break;
    case 2:
      if (modelClass == 0 && rules::OneOf(code, {kNoChoiceCodes[0], kNoChoiceCodes[1]})) {
        AddListItem(kPunchTypes, kNoHoles, 0);
        SendDlgItemMessageW(Page(), kPunchTypes, CB_SETCURSEL, 0, 0);
        break;
      }
      AddListItem(kPunchTypes, kTwoHoles, v.two);
      AddListItem(kPunchTypes, kThreeHoles, v.three);
      if (on)
        SendDlgItemMessageW(Page(), kPunchTypes, CB_SETCURSEL, 0, 0);
      else
        (void)SelectListItemByData(kPunchTypes, type);
      break;
    case 3:
      AddListItem(kPunchTypes, kTwoHoles, v.two);
      AddListItem(kPunchTypes, kFourHoles, v.four);
      if (on)
        SendDlgItemMessageW(Page(), kPunchTypes, CB_SETCURSEL, 0, 0);
      else
        (void)SelectListItemByData(kPunchTypes, type);
      break;
    case 4:
      AddListItem(kPunchTypes, kFourHoles, v.four);
      SendDlgItemMessageW(Page(), kPunchTypes, CB_SETCURSEL, 0, 0);
      break;
    default:
      break;
  }
}
