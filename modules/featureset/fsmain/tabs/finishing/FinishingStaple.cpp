// The Finishing tab's staple group: its controls, the staple-position list the finisher of the
// output bin allows, the staple rule (allowed, or forced to the saddle), the exclusion of
// stapling and offset separation, and the staple sheet count.
#include <cstdio>
#include <string>

#include "controlsets/RuleHelpers.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/PrinterCommonData.h"
#include "tabs/finishing/FinishingControls.h"
#include "tabs/finishing/FinishingTab.h"
#include "win/commctrl.h"
#include "win/dialog.h"

using namespace finishing;
namespace SB = SettingsBit;
namespace MB = modelrec::ModelBit;
namespace OB = modelrec::OutputBin;
namespace FR = modelrec::Finisher;

namespace {

// HideStapleControls walks this array, and every id of kSheetControls below is in it too. A
// control added to the sheet count alone would stay visible when the whole group is hidden.
constexpr int kStapleControls[] = {kStaple,    kStaplePositionLabel, kStaplePositions, kStapleCountLabel,
                                   kAnyCount,  kExactCount,          kCountEdit,       kCountSpin,
                                   kCountUnit, kStapleLabel,         kStaplePicture};
constexpr int kSheetControls[] = {kStapleCountLabel, kAnyCount, kExactCount, kCountEdit, kCountSpin, kCountUnit};
// Papers whose staple capacity is the finisher's standard one: Letter, A4, B5.
constexpr uint16_t kStandardCapacityPapers[] = {1, 9, 13};
// Bin codes whose class 3-5 finishers offer the full position list.
bool FullListCode(uint16_t code) {
  // All ranges are inclusive, so 44 and 54 pass while 45 to 53 do not. For a class 3-5 saddle
  // finisher with any other code, ApplyStapleRule forces the saddle instead of following the
  // user's choice.
  return code == 29 || (code >= 40 && code <= 44) || (code >= 54 && code <= 59) || (code >= 64 && code <= 68);
}

}  // namespace

// The position sits in the low bits of the Staple field. The bits above it can hold the sheet
// count, so the raw word must not be compared with a position.
uint16_t CControlSetFinishing::StaplePosition() const {
  return ReadField(S(), SETTINGS_FIELD(Staple)) & SB::StaplePositionMask;
}
void CControlSetFinishing::SetStaplePosition(uint16_t position) {
  // Read, mask and write back, so that a change of position keeps the sheet count and the other
  // bits of the same word.
  const uint16_t word = ReadField(S(), SETTINGS_FIELD(Staple));
  WriteField(S(), SETTINGS_FIELD(Staple),
             static_cast<uint16_t>((word & ~SB::StaplePositionMask) | (position & SB::StaplePositionMask)));
}
int CControlSetFinishing::StoredStapleSheets() const {
  // The count has two homes: the StapleCount field on models with a nonzero StapleCountLimit,
  // otherwise the Staple word above the position. StoreStapleSheets makes the same choice, and the
  // two must stay in step or a stored count is read from the wrong place.
  if (rules::Model(m_pModel, modelrec::Model::StapleCountLimit))
    return ReadField(S(), SETTINGS_FIELD(StapleCount)) & SB::StapleCountLowMask;
  return (ReadField(S(), SETTINGS_FIELD(Staple)) >> SB::StapleCountShift) & SB::StapleCountMask;
}
void CControlSetFinishing::StoreStapleSheets(int sheets) {
  DriverSettingsFields* s = S();
  if (rules::Model(m_pModel, modelrec::Model::StapleCountLimit)) {
    const uint16_t word = ReadField(s, SETTINGS_FIELD(StapleCount));
    WriteField(s, SETTINGS_FIELD(StapleCount),
               static_cast<uint16_t>((word & ~SB::StapleCountLowMask) | (sheets & SB::StapleCountLowMask)));
  } else {
    // Bits beyond StapleCountMask are cut off, not clamped, so the caller has to pass a count that
    // fits. The position bits of the word survive.
    const uint16_t word = ReadField(s, SETTINGS_FIELD(Staple));
    const uint16_t mask = static_cast<uint16_t>(SB::StapleCountMask << SB::StapleCountShift);
    WriteField(s, SETTINGS_FIELD(Staple),
               static_cast<uint16_t>((word & ~mask) | ((sheets & SB::StapleCountMask) << SB::StapleCountShift)));
  }
}

// The saddle entry stands in the list for bins whose code is a saddle code, or with booklet
// on when the saddle option is missing or the finisher saddle-stitches.
bool CControlSetFinishing::SaddleChoice() const {
  // The answer depends on m_currentBin, so the bin has to be set before this is asked.
  const uint16_t code = BinCode(m_currentBin);
  if (code == kSaddleCode34 || code == kSaddleCode69) return true;
  return rules::On(S(), SB::BookletOn) && (!m_hasOption28 || rules::Copy(FinisherOfBin(m_currentBin), FR::Saddle));
}

void CControlSetFinishing::HideStapleControls() {
  for (int id : kStapleControls) ShowItem(id, false);
  // Hiding alone is not enough, because a hidden but enabled dialog control can still answer its
  // key letter. ShowStapleControls does not undo this; EnableStapleGroup and ApplyStapleRule
  // enable the box again.
  Enable(kStaple, false);
}

void CControlSetFinishing::TurnStapleOffAndHide() {
  // The setting bits, the check mark and the shown flag change together: PaintPictures draws the
  // staple picture for as long as m_stapleGroupShown is set. The stored position and sheet count
  // are left as they are.
  rules::Put(S(), SB::BinCanStaple, false);
  rules::Put(S(), SB::StapleOn, false);
  m_stapleGroupShown = false;
  Check(kStaple, false);
  HideStapleControls();
}

void CControlSetFinishing::ShowStapleSheetControls() {
  for (int id : kSheetControls) ShowItem(id, true);
}

void CControlSetFinishing::ShowStapleControls() {
  m_stapleGroupShown = true;
  for (int id : {kStaple, kStaplePicture, kStaplePositionLabel, kStaplePositions}) ShowItem(id, true);
  // The list is emptied first because this can run again for another bin, and the entries would
  // otherwise pile up.
  EmptyList(kStaplePositions);
  const bool saddle = SaddleChoice();
  // The last entry is one slot with two meanings, so text and item data are picked by the same
  // test. SelectListItemByData later searches by the data, not the text.
  const uint32_t saddleText = saddle ? kStaplePositionTexts[kSaddle] : kStaplePositionTexts[kPositionThree];
  const uint16_t saddleValue = saddle ? kSaddle : kPositionThree;
  const bool sheetCount = rules::Model(m_pModel, MB::FinisherCapacities);
  // Classes 3 to 5 get the sheet controls without a look at FinisherCapacities; the other classes
  // get them on models with that bit.
  if (m_isClass3to5) {
    AddListItem(kStaplePositions, kStaplePositionTexts[kPositionTwo], kPositionTwo);
    AddListItem(kStaplePositions, kStaplePositionTexts[kPositionFour], kPositionFour);
    AddListItem(kStaplePositions, saddleText, saddleValue);
    ShowStapleSheetControls();
    return;
  }
  AddListItem(kStaplePositions, kStaplePositionTexts[kPositionTwo], kPositionTwo);
  // Class 1 ends up with position two, four and the saddle slot, class 2 with two and four, and
  // the remaining classes with two and the saddle slot.
  if (m_finisherClass == 1 || m_finisherClass == 2)
    AddListItem(kStaplePositions, kStaplePositionTexts[kPositionFour], kPositionFour);
  if (m_finisherClass != 2) AddListItem(kStaplePositions, saddleText, saddleValue);
  if (sheetCount) ShowStapleSheetControls();
}

void CControlSetFinishing::EnableStapleGroup() {
  Check(kStaple, rules::On(S(), SB::StapleOn));
  Enable(kStaple, true);
  Enable(kStapleLabel, true);
  if (rules::On(S(), SB::StapleOn)) {
    // The list is filled before the rule runs, because ApplyStapleRule picks entries out of it,
    // and on its refusing path it does so without filling the list itself.
    FillStaplePositionList();
    ApplyStapleRule();
    // Stapling is on here, so offset separation, which excludes it, is greyed out on devices that
    // have an offset or rotate bin.
    if (m_offsetBinExists || m_rotateBinExists) DisableSeparationGroup();
  } else {
    DisableStaplePositionControls();
  }
  m_stapleDisabled = false;
}

void CControlSetFinishing::DisableStapleGroup() {
  // This changes the settings as well as the page: StapleOn is cleared, so enabling the group
  // again does not bring stapling back by itself. The stored position is kept.
  rules::Put(S(), SB::StapleOn, false);
  Check(kStaple, false);
  for (int id : {kStaple, kStaplePositions, kStapleLabel}) Enable(id, false);
  DisableStaplePositionControls();
  m_stapleDisabled = true;
}

void CControlSetFinishing::DisableStaplePositionControls() {
  Enable(kStaplePositionLabel, false);
  Enable(kStaplePositions, false);
  DisableStapleSheetControls();
}

void CControlSetFinishing::DisableStapleSheetControls() {
  for (int id : kSheetControls) Enable(id, false);
  if (FoldUnit()) Enable(kCountList, false);
}

void CControlSetFinishing::EnableStapleSheetControls() {
  for (int id : kSheetControls) Enable(id, true);
  if (FoldUnit()) Enable(kCountList, true);
  // Loading comes after enabling, since it greys the edit box and its spin control again when no
  // exact count is in force. In the reverse order they would stay usable beside a checked
  // kAnyCount.
  LoadStapleSheetControls();
}

void CControlSetFinishing::AddBookletStaplePositions() {
  // The bin is taken from the settings here, not from m_currentBin as in most of the group. An
  // extended finisher on a model with FinisherCapacities keeps its list unchanged.
  const bool extended = rules::Copy(FinisherOfBin(ReadField(S(), SETTINGS_FIELD(OutputBin))), FR::Extended) != 0;
  if (rules::Model(m_pModel, MB::FinisherCapacities) && extended) return;
  HWND list = GetDlgItem(Page(), kStaplePositions);
  const LRESULT count = SendMessageW(list, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i)
    if (SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == kPositionThree) {
      SendMessageW(list, CB_DELETESTRING, static_cast<WPARAM>(i), 0);
      // Deleting shifts the later indexes and makes count stale, so the loop has to end here.
      break;
    }
  // Entries 5, 6 and 7 take the place of kPositionThree. Each is added if its data is not yet in
  // the list, which makes a second call harmless; FillStaplePositionList can indeed call this
  // twice in one pass.
  for (uint16_t position : {uint16_t{5}, uint16_t{6}, uint16_t{7}}) {
    bool present = false;
    const LRESULT n = SendMessageW(list, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) present = present || SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == position;
    if (!present) AddListItem(kStaplePositions, kStaplePositionTexts[position], position);
  }
}

void CControlSetFinishing::FillStaplePositionList() {
  // Without the right to change settings, neither the list nor the stored position is touched.
  if (!m_defaultsAllowed) return;
  DriverSettingsFields* s = S();
  const bool saddle = SaddleChoice();
  // Bin 0 is the standard bin, and the staple bin stands in for it when there is one. The
  // substitution is written to the member and outlives this call, and the bin code below is read
  // after it.
  if (m_stapleBinIndex != 0 && m_currentBin == 0) m_currentBin = m_stapleBinIndex;
  FollowFinisherClass();
  const bool booklet = rules::On(s, SB::BookletOn);
  const uint16_t code = BinCode(m_currentBin);
  const uint16_t modelClass = rules::Model(m_pModel, modelrec::Model::FinisherClass);
  const bool duplexFinishing = rules::On(s, SB::DuplexApplies) && rules::On(s, SB::BookletBit1);
  // The branches below work on this copy and replace a value the new list does not offer; it goes
  // back to the settings once, after them.
  uint16_t position = StaplePosition();
  // Called inside the branches and not up front, because one path, a class 3-5 bin without a full
  // list code, leaves list and controls as they stand.
  auto start = [&] {
    EmptyList(kStaplePositions);
    Enable(kStaplePositionLabel, true);
    Enable(kStaplePositions, true);
  };
  // With no booklet bin and no saddle choice the saddle is not offered, so each branch moves a
  // stored kSaddle to a position of its own list.
  if (m_bookletBinIndex <= 0 && !saddle) {
    start();
    AddListItem(kStaplePositions, kStaplePositionTexts[kPositionTwo], kPositionTwo);
    if (m_isClass3to5 && !m_hasOption25) {
      if (modelClass != 4) AddListItem(kStaplePositions, kStaplePositionTexts[kPositionFour], kPositionFour);
      if (position != kPositionTwo && position != kPositionFour) position = kPositionTwo;
    } else if (m_isClass3to5) {
      AddListItem(kStaplePositions, kStaplePositionTexts[kPositionFour], kPositionFour);
      AddListItem(kStaplePositions, kStaplePositionTexts[kPositionThree], kPositionThree);
      AddBookletStaplePositions();
      // For example, a stored kPositionThree becomes 5 with modelClass 3, one of the entries
      // AddBookletStaplePositions can put in its place, and stays kPositionThree with modelClass
      // 4.
      if (position == kSaddle || position == kPositionThree) position = modelClass == 4 ? kPositionThree : 5;
    } else if (m_finisherClass == 1) {
      if (!m_hasOption21or31) {
        AddListItem(kStaplePositions, kStaplePositionTexts[kPositionFour], kPositionFour);
        AddListItem(kStaplePositions, kStaplePositionTexts[kPositionThree], kPositionThree);
      }
      if (position == kSaddle) position = modelClass > 5 ? kPositionTwo : kPositionThree;
    } else if (m_finisherClass == 2) {
      AddListItem(kStaplePositions, kStaplePositionTexts[kPositionFour], kPositionFour);
      if (position == kSaddle || position == kPositionThree) position = kPositionTwo;
    } else {
      AddListItem(kStaplePositions, kStaplePositionTexts[kPositionThree], kPositionThree);
      if (position == kSaddle) position = kPositionThree;
    }
  } else if (m_isClass3to5) {
    if (FullListCode(code)) {
      start();
      for (uint16_t p : {kPositionTwo, kPositionFour, kPositionThree})
        AddListItem(kStaplePositions, kStaplePositionTexts[p], p);
      if (duplexFinishing) AddListItem(kStaplePositions, kStaplePositionTexts[kSaddle], kSaddle);
      if (booklet) {
        // A booklet is stapled at the saddle, so the position is set for the user and the list is
        // greyed out. Without a booklet a stored saddle falls back to kPositionTwo.
        position = kSaddle;
        Enable(kStaplePositionLabel, false);
        Enable(kStaplePositions, false);
      } else {
        ShowStapleSheetControls();
        AddBookletStaplePositions();
        if (position == kSaddle) position = kPositionTwo;
      }
    }
  } else {
    start();
    bool tail = true;
    if (m_finisherClass == 1) {
      for (uint16_t p : {kPositionTwo, kPositionFour, kPositionThree})
        AddListItem(kStaplePositions, kStaplePositionTexts[p], p);
      const ModelCapabilityRecord* paper = GetPrinterData() ? GetPrinterData()->GetCurrentPaperSize() : nullptr;
      const ModelCapabilityRecord* media = GetPrinterData() ? GetPrinterData()->GetCurrentMediaType() : nullptr;
      // Two separate ways to the saddle entry: duplex with BookletBit1 on any paper but code 13,
      // or BookletBit1 off and a media type that allows stapling. With BookletBit1 on but
      // DuplexApplies off, neither holds.
      if ((duplexFinishing && modelrec::Value(paper, modelrec::Paper::Code) != 13) ||
          (!rules::On(s, SB::BookletBit1) && modelrec::Value(media, modelrec::MediaType::StapleAllowed)))
        AddListItem(kStaplePositions, kStaplePositionTexts[kSaddle], kSaddle);
    } else if (m_finisherClass == 2) {
      AddListItem(kStaplePositions, kStaplePositionTexts[kPositionTwo], kPositionTwo);
      AddListItem(kStaplePositions, kStaplePositionTexts[kPositionFour], kPositionFour);
    } else {
      // Code kSaddleCode69 on a model with a fold unit leaves the saddle as the single entry;
      // without the fold unit the same code gives two, three and saddle.
      if (!(code == kSaddleCode69 && FoldUnit())) {
        AddListItem(kStaplePositions, kStaplePositionTexts[kPositionTwo], kPositionTwo);
        AddListItem(kStaplePositions, kStaplePositionTexts[kPositionThree], kPositionThree);
      }
      if (code == kSaddleCode69 || duplexFinishing) AddListItem(kStaplePositions, kStaplePositionTexts[kSaddle], kSaddle);
      // With a fold unit the common ending below is skipped, so a booklet does not lock the list
      // and a stored saddle is not replaced.
      tail = !FoldUnit();
    }
    if (tail) {
      if (booklet) {
        position = kSaddle;
        Enable(kStaplePositionLabel, false);
        Enable(kStaplePositions, false);
      } else if (position == kSaddle) {
        position = kPositionTwo;
      }
    }
  }
  // Written back before the sheet controls are set, so the settings already agree with the list
  // when those load.
  SetStaplePosition(position);
  if (position >= 5 && position <= 7) {
    AddBookletStaplePositions();
    EnableStapleSheetControls();
  }
  // This test has the last word on the sheet controls: they end up enabled on a model with
  // FinisherCapacities at a position other than the saddle, and disabled otherwise.
  if (rules::Model(m_pModel, MB::FinisherCapacities) && position != kSaddle)
    EnableStapleSheetControls();
  else
    DisableStapleSheetControls();
  // A provisional selection of the first entry, whatever position is stored. ApplyStapleRule then
  // selects the stored one through SelectListItemByData.
  SendDlgItemMessageW(Page(), kStaplePositions, CB_SETCURSEL, 0, 0);
}

// Stapling on at the saddle position, the position controls fixed.
void CControlSetFinishing::ForceSaddle() {
  rules::Put(S(), SB::StapleOn, true);
  SetStaplePosition(kSaddle);
  Check(kStaple, true);
  Enable(kStaple, false);
  DisableStaplePositionControls();
  // The box is greyed but the group does not count as disabled, so PaintPictures can show the
  // saddle picture instead of the disabled one.
  m_stapleDisabled = false;
  // The value handed back by the list selection is what finally gets stored, which is why the
  // position is set first and again here. The punch rule follows once that is settled.
  SetStaplePosition(static_cast<uint16_t>(SelectListItemByData(kStaplePositions, kSaddle)));
  ApplyPunchRule();
}

void CControlSetFinishing::ApplyStapleRule() {
  if (!m_stapleAvailable) return;
  DriverSettingsFields* s = S();
  const bool booklet = rules::On(s, SB::BookletOn);
  const uint8_t* finisher = FinisherOfBin(m_currentBin);
  const bool saddleFinisher = rules::Copy(finisher, FR::Saddle) != 0;
  // A booklet needs a finisher that saddle-stitches. With booklet on and a finisher lacking the
  // Saddle bit, stapling is refused even if finishing is otherwise available.
  const bool allowed = IsFinishingChoiceAvailable() && (!booklet || saddleFinisher);
  const uint16_t code = BinCode(m_currentBin);
  // The path that leaves the choice to the user: the box is usable and shows the stored state, and
  // the list is filled when stapling is on and greyed when it is off.
  auto enableFollowing = [&] {
    Check(kStaple, rules::On(s, SB::StapleOn));
    Enable(kStaple, true);
    m_stapleDisabled = false;
    if (rules::On(s, SB::StapleOn))
      FillStaplePositionList();
    else
      DisableStaplePositionControls();
  };
  if (!allowed) {
    rules::Put(s, SB::BinCanStaple, false);
    rules::Put(s, SB::StapleOn, false);
    Check(kStaple, false);
    SetStaplePosition(static_cast<uint16_t>(SelectListItemByData(kStaplePositions, StaplePosition())));
    DisableStapleGroup();
  } else {
    // Class 3-5 saddle finishers split by bin code. With a full list code, no booklet leaves the
    // choice free, a booklet without option 28 forces the saddle, and a booklet with it disables
    // the group. Other codes force the saddle even without a booklet.
    if (m_isClass3to5 && saddleFinisher) {
      if (FullListCode(code)) {
        if (booklet && m_hasOption28) {
          rules::Put(s, SB::BinCanStaple, false);
          rules::Put(s, SB::StapleOn, false);
          Check(kStaple, false);
          SetStaplePosition(static_cast<uint16_t>(SelectListItemByData(kStaplePositions, StaplePosition())));
          DisableStapleGroup();
        } else if (!booklet) {
          enableFollowing();
        } else {
          ForceSaddle();
        }
      } else {
        ForceSaddle();
      }
    } else if (code == kSaddleCode69 && (!FoldUnit() || rules::On(s, SB::StapleOn) || booklet)) {
      ForceSaddle();
    } else {
      enableFollowing();
      // Tested after enableFollowing, because filling the list may have just moved the position to
      // the saddle. Stapling stays on, but the user can no longer clear it.
      if (booklet && !FoldUnit() && rules::On(s, SB::StapleOn) && StaplePosition() == kSaddle) {
        Enable(kStaple, false);
        m_stapleDisabled = true;
      }
    }
    SetStaplePosition(static_cast<uint16_t>(SelectListItemByData(kStaplePositions, StaplePosition())));
    rules::Put(s, SB::BinCanStaple, true);
  }
  // Runs after both outcomes above, so it can set StapleOn again for a duplex booklet in a
  // saddle-stitching bin. A checked separation blocks it, as the two exclude each other.
  if (ReadField(s, SETTINGS_FIELD(OutputBin)) != 0 && booklet && rules::On(s, SB::DuplexApplies) &&
      rules::On(s, SB::BookletBit1) && saddleFinisher && !FoldUnit() && !m_separationChecked) {
    rules::Put(s, SB::StapleOn, true);
    Check(kStaple, true);
  }
  // Zero stands for no exact count. Only the stored count is cleared here, not m_stapleSheets.
  if (!rules::On(s, SB::BinCanStaple)) StoreStapleSheets(0);
}

void CControlSetFinishing::ApplyStapleOffsetExclusion() {
  DriverSettingsFields* s = S();
  // Stapling is tested first, so it wins when both bits are set and the offset bit is cleared.
  // With neither set, separation is freed again, while enabling the staple box is left to the
  // staple rule.
  if (rules::On(s, SB::StapleOn)) {
    Check(kStaple, true);
    rules::Put(s, SB::SeparationByOffset, false);
    Check(kSeparation, false);
    Enable(kSeparation, false);
    m_separationDisabled = true;
  } else if (rules::On(s, SB::SeparationByOffset)) {
    Check(kSeparation, true);
    DisableStapleGroup();
  } else {
    Check(kStaple, false);
    Check(kSeparation, false);
    Enable(kSeparation, true);
    m_separationDisabled = false;
  }
}

int CControlSetFinishing::GetMaxStapleSheets() const {
  const uint8_t* finisher = FinisherOfBin(m_currentBin);
  // Zero means that no limit is known for this bin; LoadStapleSheetControls then leaves the sheet
  // controls alone.
  if (!rules::Model(m_pModel, MB::FinisherCapacities) || !rules::Copy(finisher, FR::Extended)) return 0;
  CApiPrinterData* pd = const_cast<CControlSetFinishing*>(this)->GetPrinterData();
  const uint16_t paper = modelrec::Value(pd ? pd->GetCurrentPaperSize() : nullptr, modelrec::Paper::Code);
  bool standard = false;
  for (uint16_t p : kStandardCapacityPapers) standard = standard || p == paper;
  // Sub kinds 40 and 41 are not included: with paper 287 and model kind 2, sub kind 39 or 42 reads
  // the standard capacity, 40 the other one.
  if (paper == 287 && m_modelKind == 2 && (m_modelSubKind == 39 || m_modelSubKind >= 42)) standard = true;
  return standard ? ReadField(finisher, FR::CapacityStandard) : ReadField(finisher, FR::CapacityOther);
}

void CControlSetFinishing::SetStapleSheetLabel() {
  // The buffer starts zeroed, so a failed load, whose result is ignored, gives an empty text and
  // not garbage.
  WCHAR text[kNoticeChars + 1] = {};
  if (CApiPrinterData* pd = GetPrinterData()) (void)pd->LoadString(kCountLabelText, text, kNoticeChars + 1, nullptr, false);
  std::u16string label(text);
  // For a limit of 50 this appends " 50)". The closing bracket is supplied here, so the resource
  // text has to end inside an open one.
  const std::string count = " " + std::to_string(m_maxStapleSheets) + ")";
  label.append(count.begin(), count.end());
  // The right-to-left languages give the radio its key letter in the text.
  if (rules::OneOf(static_cast<uint16_t>(m_wUiLanguage & 0xFF), {1, 13, 41})) label += u"(&L)";
  SetDlgItemTextW(Page(), kAnyCount, label.c_str());
}

void CControlSetFinishing::LoadStapleSheetControls() {
  m_maxStapleSheets = GetMaxStapleSheets();
  if (m_maxStapleSheets == 0) return;
  SetStapleSheetLabel();
  SendDlgItemMessageW(Page(), kCountSpin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(GetDlgItem(Page(), kCountEdit)), 0);
  SendDlgItemMessageW(Page(), kCountEdit, EM_LIMITTEXT, 3, 0);
  // The range starts at 2, the smallest number of sheets that can be stapled together.
  SendDlgItemMessageW(Page(), kCountSpin, UDM_SETRANGE32, 2, m_maxStapleSheets);
  // A count above this bin's limit shows as any count but stays in m_stapleSheets. With a limit of
  // 50, a stored 60 checks kAnyCount and can reappear under a bin that takes 100.
  if (m_stapleSheets != 0 && m_stapleSheets <= m_maxStapleSheets) {
    Check(kExactCount, true);
    Check(kAnyCount, false);
    SendDlgItemMessageW(Page(), kCountSpin, UDM_SETPOS32, 0, m_stapleSheets);
    Enable(kCountSpin, true);
    Enable(kCountEdit, true);
  } else {
    Check(kAnyCount, true);
    Check(kExactCount, false);
    Enable(kCountSpin, false);
    Enable(kCountEdit, false);
  }
}
