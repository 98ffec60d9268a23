// The Finishing tab's output bins: the installed options and the bin and finisher lists, which
// groups exist and are usable for the bin, the search for a bin that can do a finishing
// choice while the standard bin is chosen, and what a bin's finisher allows.
#include <cstring>

#include "controlsets/RuleHelpers.h"
#include "panel/PanelDlg.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/PrinterCommonData.h"
#include "tabs/finishing/FinishingControls.h"
#include "tabs/finishing/FinishingTab.h"

using namespace finishing;
namespace SB = SettingsBit;
namespace MB = modelrec::ModelBit;
namespace OB = modelrec::OutputBin;
namespace FR = modelrec::Finisher;

namespace {

// Installed-option codes the tab tells apart.
constexpr uint16_t kClass3Options[] = {13, 24, 35, 42};
// Code 25 sets only its own flag in ScanInstalledOptions and has no part in the option class, nor
// has 28. Class 3 comes from the list above, class 2 from 21 and class 1 from 31.
constexpr uint16_t kOptionClass2 = 21, kOption25 = 25, kOption28 = 28, kOptionClass1 = 31;

// Output bins (ValueID, Direction) that rotated separation can use.
struct Pair {
  uint16_t value, direction;
};
// Both numbers must match: value 45 counts with direction 2, but 45 with direction 1 does not.
constexpr Pair kRotationPairs[] = {{0, 0}, {1, 1}, {20, 1}, {45, 2}, {46, 1}};

// ValueIDs of output bins and the finisher class they give when the model says so.
uint16_t FinisherClassOfCode(uint16_t code, bool bindingEdges, uint16_t modelClass) {
  // The codes here are bin values, not the installed-option codes above, although 25 occurs in
  // both. Code 4 gives class 1 on a model with binding edges and 2 on others; a code not named
  // here, such as 20, keeps the model's own class.
  if (code == 4) return bindingEdges ? 1 : 2;
  if (code == 33) return 2;
  if (code == 16 || code == 25 || code == 63) return 1;
  return modelClass;
}

}  // namespace

bool CControlSetFinishing::LoadBinLists() {
  // If either list can't be had, the bin list is dropped. The lookups below test m_pBins first, so
  // they then answer null, false or 0 even if a finisher list is still held.
  if (!m_pCommon || !m_pCommon->GetOutputBins(&m_pBins, &m_binCount) ||
      !m_pCommon->GetFinishers(&m_pFinishers, &m_finisherCount)) {
    m_pBins = nullptr;
    m_binCount = 0;
    return false;
  }
  return m_pCommon->SetOutputBinInstallFlags(m_pBins, m_binCount, ReadField(m_pSetup, SetupField::InstalledOptions));
}

void CControlSetFinishing::ScanInstalledOptions() {
  // Everything is cleared before the list is asked for, so a failed call leaves no option found
  // and class 0.
  m_hasOption25 = m_hasOption28 = m_hasOption21or31 = false;
  m_optionClass = 0;
  OptionItem* items = nullptr;
  int count = 0;
  if (!m_pCommon || !m_pCommon->GetInstalledOptionItems(&items, &count)) return;
  // A later installed item overwrites the class of an earlier one, so list order decides: 13
  // followed by 21 ends as class 2, 21 followed by 13 as class 3. The has-option flags only add
  // up.
  for (int i = 0; i < count; ++i) {
    if (!items[i].installed) continue;
    const uint16_t code = modelrec::Value(items[i].record, modelrec::Option::Code);
    for (uint16_t c : kClass3Options)
      if (code == c) m_optionClass = 3;
    if (code == kOptionClass2) {
      m_optionClass = 2;
      // Option 21 raises the shared flag only on a model with binding edges; option 31 raises it
      // on every model.
      if (rules::Model(m_pModel, MB::BindingEdges)) m_hasOption21or31 = true;
    }
    if (code == kOption25) m_hasOption25 = true;
    if (code == kOption28) m_hasOption28 = true;
    if (code == kOptionClass1) {
      m_hasOption21or31 = true;
      m_optionClass = 1;
    }
  }
}

const uint8_t* CControlSetFinishing::BinRecord(int item) const {
  if (!m_pBins || item < 0 || item >= m_binCount) return nullptr;
  return reinterpret_cast<const uint8_t*>(m_pBins[item].record);
}
bool CControlSetFinishing::BinInstalled(int item) const {
  return m_pBins && item >= 0 && item < m_binCount && m_pBins[item].flag;
}
uint16_t CControlSetFinishing::BinCode(int item) const {
  // An item outside the list gives 0, which is also a real bin value (see the first rotation
  // pair), so the result alone does not show that the item exists.
  return m_pBins && item >= 0 && item < m_binCount ? modelrec::Value(m_pBins[item].record, OB::Value) : 0;
}
// The finisher a bin leads to (finisher 0 for a bin without one); null past the lists.
const uint8_t* CControlSetFinishing::FinisherOfBin(int item) const {
  if (!m_pBins || !m_pFinishers || item < 0 || item >= m_binCount) return nullptr;
  const uint16_t finisher = modelrec::Value(m_pBins[item].record, OB::Finisher);
  return finisher < m_finisherCount ? m_pFinishers[finisher].bytes : nullptr;
}

// Returns the first installed bin whose finisher staples. The answer 0 means that none was found,
// but it is also the item number of the standard bin.
int CControlSetFinishing::FindFirstStapleBin() const {
  for (int i = 0; i < m_binCount; ++i)
    if (BinInstalled(i) && rules::Copy(FinisherOfBin(i), FR::Staple)) return i;
  return 0;
}

// Installed or not, every bin in the list counts here, unlike in FindFirstStapleBin. The answer
// decides whether the group is shown at all; whether it can be used is settled separately by the
// available flags.
bool CControlSetFinishing::AnyBinCanStaple() const {
  for (int i = 0; i < m_binCount; ++i)
    if (rules::Copy(FinisherOfBin(i), FR::Staple)) return true;
  return false;
}
bool CControlSetFinishing::AnyBinCanPunch() const {
  if (!rules::Model(m_pModel, MB::PunchOffered)) return false;
  for (int i = 0; i < m_binCount; ++i)
    if (rules::Copy(FinisherOfBin(i), FR::PunchKind)) return true;
  return false;
}
bool CControlSetFinishing::AnyBinCanSeparate() const {
  // Rotated collation needs no finisher, so such a model offers separation whatever its bins lead
  // to.
  if (rules::Model(m_pModel, MB::RotatedCollation)) return true;
  for (int i = 0; i < m_binCount; ++i)
    if (rules::Copy(FinisherOfBin(i), FR::OffsetStacks)) return true;
  return false;
}

bool CControlSetFinishing::IsRotationPair(int item) const {
  const uint8_t* bin = BinRecord(item);
  if (!bin) return false;
  const uint16_t value = ReadField(bin, OB::Value), direction = ReadField(bin, OB::Direction);
  for (const Pair& p : kRotationPairs)
    if (p.value == value && p.direction == direction) return true;
  return false;
}

bool CControlSetFinishing::IsStapleAvailableForBin() {
  const int bin = ReadField(S(), SETTINGS_FIELD(OutputBin));
  // The bin's own finisher number is tested first because FinisherOfBin gives the record of
  // finisher 0 for a bin without a finisher, and that record must not count as a stapler. The bin
  // asked about is the one in the settings, not m_currentBin.
  return rules::Copy(BinRecord(bin), OB::Finisher) && rules::Copy(FinisherOfBin(bin), FR::Staple);
}
bool CControlSetFinishing::IsPunchAvailableForBin() {
  const int bin = ReadField(S(), SETTINGS_FIELD(OutputBin));
  return rules::Copy(BinRecord(bin), OB::Finisher) && rules::Copy(FinisherOfBin(bin), FR::PunchKind);
}
bool CControlSetFinishing::IsSeparationAvailableForBin() {
  const int bin = ReadField(S(), SETTINGS_FIELD(OutputBin));
  if (rules::Copy(BinRecord(bin), OB::Finisher) && rules::Copy(FinisherOfBin(bin), FR::OffsetStacks))
    m_offsetBinExists = true;
  m_rotateBinExists = rules::Model(m_pModel, MB::RotatedCollation) && IsRotatePossible() && IsRotationPair(bin);
  return m_offsetBinExists || m_rotateBinExists;
}

// The bin item at +404 for the moment, asked whether it can staple as the settings stand.
bool CControlSetFinishing::TestBin(int item) {
  // The item stays in the settings after the test. A caller that wants the standard bin to remain
  // chosen must write 0 back itself.
  WriteField(S(), SETTINGS_FIELD(OutputBin), static_cast<uint16_t>(item));
  return IsFinishingChoiceAvailable();
}

void CControlSetFinishing::HideFinishingGroups() {
  RemoveSeparationGroup();
  m_stapleGroupShown = false;
  HideStapleControls();
  HidePunchControls();
}

void CControlSetFinishing::ResetFinishingState() {
  m_hasOutputBins = false;
  DisableAllFinishing();
}

void CControlSetFinishing::UpdateFinishingForStandardBin() {
  // Expects bin 0 in the settings: the first searches put back 0, not the value found on entry.
  // They look in turn for a booklet, staple, punch, offset and rotation bin, and an index of 0
  // afterwards means that there is none. With booklet on, a bin other than 0 may stay chosen, and
  // the end of the method then switches the tab to it.
  DriverSettingsFields* s = S();
  HideFinishingGroups();
  m_stapleShown = AnyBinCanStaple();
  m_punchShown = AnyBinCanPunch();
  m_separationShown = AnyBinCanSeparate();
  const bool booklet = rules::On(s, SB::BookletOn);
  // A bin takes part only if it is installed, names a finisher other than 0 and that number lies
  // within the finisher list.
  auto candidate = [&](int i) { return BinInstalled(i) && rules::Copy(BinRecord(i), OB::Finisher) && FinisherOfBin(i); };
  bool stapleAnswer = false;
  m_stapleBinIndex = m_punchBinIndex = m_offsetBinIndex = m_rotateBinIndex = 0;
  // A booklet bin, while booklet is off.
  if (!booklet) {
    for (int i = 0; i < m_binCount; ++i) {
      if (!candidate(i) || !rules::Copy(FinisherOfBin(i), FR::Saddle)) continue;
      // Outside classes 3 to 5 the first saddle bin is taken even when its test fails.
      if (!m_isClass3to5) {
        m_bookletBinIndex = i;
        stapleAnswer = TestBin(i);
        WriteField(s, SETTINGS_FIELD(OutputBin), uint16_t{0});
        break;
      }
      // For classes 3 to 5 only a bin that passes is taken, and the search goes on until one has
      // the booklet bin's name. If items 2 and 4 pass and neither has that name, 4 is kept.
      if (TestBin(i)) {
        m_bookletBinIndex = i;
        stapleAnswer = true;
        if (rules::Copy(BinRecord(i), OB::StringId) == kBookletBinName) {
          WriteField(s, SETTINGS_FIELD(OutputBin), uint16_t{0});
          break;
        }
      } else {
        stapleAnswer = false;
      }
      WriteField(s, SETTINGS_FIELD(OutputBin), uint16_t{0});
    }
  }
  // A staple bin.
  for (int i = 0; i < m_binCount; ++i) {
    if (!candidate(i)) continue;
    const uint8_t* f = FinisherOfBin(i);
    const bool staple = rules::Copy(f, FR::Staple), saddle = rules::Copy(f, FR::Saddle);
    // With booklet off the first stapling bin ends the search, whether or not its test passes; the
    // test result becomes the availability of the group.
    if (staple && !booklet) {
      m_stapleBinIndex = i;
      stapleAnswer = TestBin(i);
      WriteField(s, SETTINGS_FIELD(OutputBin), uint16_t{0});
      break;
    }
    // With booklet on the saddle is what counts. A passing bin stays in the settings, since it is
    // to take the job, and a later passing bin replaces it unless the named booklet bin has ended
    // the search.
    if (saddle && booklet && m_isClass3to5) {
      if (TestBin(i)) {
        m_stapleBinIndex = i;
        stapleAnswer = true;
        if (rules::Copy(BinRecord(i), OB::StringId) == kBookletBinName) break;
      } else {
        stapleAnswer = false;
      }
      continue;
    }
    if (saddle && booklet) {
      m_stapleBinIndex = i;
      stapleAnswer = TestBin(i);
      break;
    }
    stapleAnswer = false;
    m_stapleBinIndex = 0;
  }
  // This matters with booklet on, when no saddle bin was kept: any stapling bin will then do, and
  // it stays in the settings. With booklet off the search above would already have found such a
  // bin.
  if (m_stapleBinIndex == 0) {
    for (int i = 0; i < m_binCount; ++i) {
      if (!candidate(i)) continue;
      if (!rules::Copy(FinisherOfBin(i), FR::Staple)) {
        stapleAnswer = false;
        continue;
      }
      m_stapleBinIndex = i;
      stapleAnswer = TestBin(i);
      if (!booklet) WriteField(s, SETTINGS_FIELD(OutputBin), uint16_t{0});
      break;
    }
  }
  m_stapleAvailable = stapleAnswer;
  // A punch bin.
  bool punchAnswer = false;
  // This is what the staple search left behind: 0, or with booklet on possibly a bin. The punch
  // and rotation searches put this value back, so they don't undo that choice.
  const uint16_t held = ReadField(s, SETTINGS_FIELD(OutputBin));
  for (int i = 0; i < m_binCount; ++i) {
    if (!candidate(i)) continue;
    if (!rules::Copy(FinisherOfBin(i), FR::PunchKind)) {
      punchAnswer = false;
      m_punchBinIndex = 0;
      continue;
    }
    m_punchBinIndex = i;
    WriteField(s, SETTINGS_FIELD(OutputBin), static_cast<uint16_t>(i));
    // The rule is asked while the punch bin stands in the settings. The first punching bin
    // decides; if it fails, no other is tried.
    punchAnswer = CheckCapsOptionRule();
    WriteField(s, SETTINGS_FIELD(OutputBin), held);
    break;
  }
  // A staple bin that can also punch is preferred, so that both can be done in one bin. The answer
  // of the rule above is kept.
  if (rules::Copy(FinisherOfBin(m_stapleBinIndex), FR::PunchKind)) m_punchBinIndex = m_stapleBinIndex;
  m_punchAvailable = punchAnswer && m_punchBinIndex != 0;
  if (!m_punchAvailable) {
    rules::Put(s, SB::PunchOn, false);
    Check(kPunch, false);
  }
  // An offset bin and a rotation bin.
  m_offsetBinExists = false;
  for (int i = 0; i < m_binCount; ++i) {
    if (!candidate(i)) continue;
    if (rules::Copy(FinisherOfBin(i), FR::OffsetStacks)) {
      m_offsetBinExists = true;
      m_offsetBinIndex = i;
      break;
    }
  }
  m_rotateBinExists = false;
  for (int i = 0; i < m_binCount; ++i) {
    // Rotation needs no finisher, so being installed is enough here. The bin is written to the
    // settings before IsRotatePossible is asked.
    if (!BinInstalled(i)) continue;
    WriteField(s, SETTINGS_FIELD(OutputBin), static_cast<uint16_t>(i));
    if (rules::Model(m_pModel, MB::RotatedCollation) && IsRotatePossible() && IsRotationPair(i)) {
      m_rotateBinExists = true;
      m_rotateBinIndex = i;
      WriteField(s, SETTINGS_FIELD(OutputBin), held);
      break;
    }
    WriteField(s, SETTINGS_FIELD(OutputBin), held);
  }
  m_separationAvailable = m_offsetBinExists || m_rotateBinExists;
  // With booklet on the staple bin takes the job, saddle stapled; otherwise stapling starts
  // at position 2 when it is asked for.
  if (m_stapleAvailable && m_stapleBinIndex > 0) {
    if (booklet) {
      WriteField(s, SETTINGS_FIELD(OutputBin), static_cast<uint16_t>(m_stapleBinIndex));
      rules::Put(s, SB::StapleOn, true);
      SetStaplePosition(kSaddle);
      ApplyBindingRules();
      if (Panel()) Panel()->SetStaple(kSaddle, m_pSummaryNode);
    } else if (!rules::On(s, SB::StapleOn)) {
      SetStaplePosition(kPositionTwo);
    }
  }
  const uint16_t bin = ReadField(s, SETTINGS_FIELD(OutputBin));
  if (bin != 0) {
    // Only a booklet job gets here with a bin other than 0. m_currentBin must be set before the
    // calls below, because SetFaceUp reads it, and RefreshFinishingGroups replaces the
    // availability found by the searches with that of this one bin.
    m_currentBin = bin;
    if (Panel()) Panel()->SetOutputBin(bin);
    ScanInstalledOptions();
    RefreshFinishingGroups();
    OnOutputBinChanged();
  }
  ShowGroups(true);
  if (!m_offsetBinExists && !m_rotateBinExists) {
    Enable(kSeparation, false);
    m_separationDisabled = true;
    if (m_rotateBinExists) UpdateRotateAllowed();
  }
}

void CControlSetFinishing::SetFaceUp() {
  DriverSettingsFields* s = S();
  // Works on m_currentBin, so that must be up to date. The finisher's direction counts if the bin
  // has one, otherwise the bin's own; 2 means face up and any other value turns the bit off.
  const uint8_t* bin = BinRecord(m_currentBin);
  if (rules::Copy(bin, OB::Finisher)) {
    const uint8_t* f = FinisherOfBin(m_currentBin);
    rules::Put(s, SB::FaceUpDelivery, f && ReadField(f, FR::Direction) == 2);
  } else {
    rules::Put(s, SB::FaceUpDelivery, rules::Copy(bin, OB::Direction) == 2);
  }
}

void CControlSetFinishing::OnOutputBinChanged() {
  DriverSettingsFields* s = S();
  SetFaceUp();
  const uint8_t* bin = BinRecord(m_currentBin);
  // Must come before the reverse order line is chosen below, which reads this bit. A missing bin
  // record turns the bit off.
  rules::Put(s, SB::BinWithoutReverse, bin && ReadField(bin, OB::Value) == 0 && ReadField(bin, OB::Direction) == 0);
  if (rules::Copy(bin, OB::Finisher)) {
    ApplyFinisherCapabilities();
  } else {
    m_rotateBinExists = rules::Model(m_pModel, MB::RotatedCollation) &&
                        IsRotationPair(ReadField(s, SETTINGS_FIELD(OutputBin)));
    // A bin without a finisher can't staple, punch or offset. Rotation is the one separation left,
    // so it is looked at after the box has been disabled.
    rules::Put(s, SB::StapleOn, false);
    DisableStapleGroup();
    Enable(kPunch, false);
    Enable(kSeparation, false);
    m_separationDisabled = true;
    if (m_rotateBinExists) UpdateRotateAllowed();
    RefreshSeparationGroup();
  }
  if (Panel()) {
    if (rules::Model(m_pModel, MB::CollatesItself) || rules::On(s, SB::BinWithoutReverse))
      Panel()->HideReverseOrderLine();
    else
      Panel()->ShowReverseOrderLine();
  }
  InvalidateRect(Page(), nullptr, TRUE);
}

// On models whose finisher kind the setup data can override, the class follows the bin's code.
void CControlSetFinishing::FollowFinisherClass() {
  if (!rules::Model(m_pModel, MB::FinisherOverride)) return;
  // A bin outside the list has code 0, which falls through to the model's class.
  m_finisherClass = static_cast<int16_t>(FinisherClassOfCode(BinCode(m_currentBin), rules::Model(m_pModel, MB::BindingEdges),
                                                             rules::Model(m_pModel, modelrec::Model::FinisherClass)));
}

void CControlSetFinishing::ApplyFinisherCapabilities() {
  DriverSettingsFields* s = S();
  // The current bin is taken from the settings first, because the face-up bit, the finisher class
  // and the finisher record below all depend on it.
  m_currentBin = ReadField(s, SETTINGS_FIELD(OutputBin));
  SetFaceUp();
  FollowFinisherClass();
  const uint8_t* f = FinisherOfBin(m_currentBin);
  const bool S_ = rules::Copy(f, FR::Staple) != 0, O = rules::Copy(f, FR::OffsetStacks) != 0,
             P = rules::Copy(f, FR::PunchKind) != 0;
  auto stapleOff = [&] {
    // A group that isn't shown is left alone, setting included. The punch and offset helpers do
    // the same with their own shown flags.
    if (!m_stapleGroupShown) return;
    rules::Put(s, SB::StapleOn, false);
    Check(kStaple, false);
    DisableStaplePositionControls();
  };
  auto punchOff = [&] {
    if (!m_punchShown) return;
    rules::Put(s, SB::PunchOn, false);
    Check(kPunch, false);
    DisablePunchTypeControls();
  };
  auto offsetOff = [&] {
    if (!m_separationShown) return;
    rules::Put(s, SB::SeparationByOffset, false);
    Check(kSeparation, rules::On(s, SB::SeparationByOffset));
  };
  auto stapleOn = [&] {
    Check(kStaple, rules::On(s, SB::StapleOn));
    FillStaplePositionList();
    ApplyStapleRule();
  };
  auto punchOn = [&] {
    Check(kPunch, rules::On(s, SB::PunchOn));
    EnablePunchGroup();
    ApplyPunchRule();
  };
  auto separationOn = [&] {
    Enable(kSeparation, true);
    Check(kSeparation, rules::On(s, SB::SeparationByOffset));
    m_separationDisabled = false;
  };
  bool applied = true;
  // The cases cover the combinations of staple, offset and punch. What the finisher lacks is
  // turned off, and what it has is filled from the settings.
  if (!S_ && O && !P) {
    stapleOff();
    punchOff();
    separationOn();
  } else if (S_ && O && !P) {
    punchOff();
    stapleOn();
    // The exclusion runs before separationOn, which reads the offset bit for its check box and so
    // shows the bit as the exclusion left it.
    ApplyStapleOffsetExclusion();
    separationOn();
  } else if (!S_ && !O && !P) {
    // For sub kind 32 a finisher with none of the three changes nothing, and the rotation update
    // at the end is skipped too.
    if (m_modelSubKind != 32) {
      punchOff();
      stapleOff();
      offsetOff();
    } else {
      applied = false;
    }
  } else if (S_ && !O && P) {
    offsetOff();
    stapleOn();
    punchOn();
  } else if (!S_ && !O && P) {
    stapleOff();
    punchOn();
    offsetOff();
  } else if (S_ && !O && !P) {
    stapleOn();
    punchOff();
    offsetOff();
  } else if (S_ && O && P && !rules::On(s, SB::BiFold) && !rules::On(s, SB::TriFold)) {
    stapleOn();
    punchOn();
    separationOn();
  } else {
    applied = false;  // offset and punch without staple, or a fold: the groups stay as they are
  }
  if (applied && m_rotateBinExists) UpdateRotateAllowed();
}

void CControlSetFinishing::RefreshFinishingGroups() {
  // The order matters: the shown flags must be set before ApplyFinisherCapabilities, whose helpers
  // read them, and ShowGroups comes last to bring back what was hidden here.
  HideFinishingGroups();
  m_stapleShown = AnyBinCanStaple();
  m_punchShown = AnyBinCanPunch();
  m_separationShown = AnyBinCanSeparate();
  m_stapleAvailable = IsStapleAvailableForBin();
  m_punchAvailable = IsPunchAvailableForBin();
  m_separationAvailable = IsSeparationAvailableForBin();
  ApplyFinisherCapabilities();
  if (FoldUnit()) {
    DriverSettingsFields* s = S();
    // A fold stays only with option 28 installed, booklet off, and a paper and media that fold; if
    // one of these fails, both folds are reset. The option flag comes from ScanInstalledOptions,
    // which must have run before.
    if ((rules::On(s, SB::BiFold) || rules::On(s, SB::TriFold)) && m_hasOption28 && !rules::On(s, SB::BookletOn) &&
        PaperFold() && MediaFold()) {
      UpdateBiFoldControls();
      UpdateTriFoldControls();
    } else {
      ResetBiFold();
      ResetTriFold();
    }
  }
  ShowGroups(false);
}

// Each group shown and enabled by what the bins allow, and the gaps of the missing groups
// closed.
void CControlSetFinishing::ShowGroups(bool refreshSeparation) {
  DriverSettingsFields* s = S();
  // Shown depends on the whole bin list, available on the bins that can be used now. A group that
  // is shown but not available stays visible and disabled; one that isn't shown also loses its
  // settings.
  if (m_stapleShown) {
    ShowStapleControls();
    if (m_stapleAvailable)
      EnableStapleGroup();
    else
      DisableStapleGroup();
  } else {
    TurnStapleOffAndHide();
  }
  if (m_punchShown) {
    ShowPunchControls();
    if (m_punchAvailable)
      EnablePunchGroup();
    else
      DisablePunchGroup();
  } else {
    TurnPunchOffAndHide();
  }
  if (m_separationShown) {
    ShowSeparationGroup();
    if (refreshSeparation) RefreshSeparationGroup();
    if (m_separationAvailable)
      EnableSeparationGroup();
    else
      DisableSeparationGroup();
  } else {
    RemoveSeparationGroup();
    // All the separation bits are cleared, so a choice the user can no longer see does not stay on
    // in the settings.
    rules::Put(s, SB::SeparationOffered, false);
    rules::Put(s, SB::SeparationByOffset, false);
    rules::Put(s, SB::SeparationByRotation, false);
  }
  if (!m_separationShown) {
    // Punch moves first, then binding, then staple, so each group is sent to its neighbour's place
    // before that neighbour moves on.
    MovePunchGroup(kBinding);
    MoveBindingGroup(kStaple);
    MoveStapleGroup(kSeparation);
  }
  if (!m_stapleShown) {
    MovePunchGroup(kBinding);
    MoveBindingGroup(kStaple);
  }
  if (!rules::Model(m_pModel, MB::BindingEdges)) MovePunchGroup(kBinding);
  // Counts the missing groups among separation, staple and binding. A model without binding edges
  // whose bins can't staple gives 2, and the binding label is hidden; one missing group leaves it
  // alone.
  const int missing = (!m_separationShown) + (!m_stapleShown) + (!rules::Model(m_pModel, MB::BindingEdges));
  if (missing >= 2) ShowItem(kBindingLabel, false);
}
