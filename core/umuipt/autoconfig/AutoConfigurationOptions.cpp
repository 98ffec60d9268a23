// The installable-option state machine of an auto-configuration run: one state per option,
// moved by SetOptionState, each move keeping the setup data's device flags and propagating
// through the options' exclusion and prerequisite masks.
#include <vector>

#include "autoconfig/AutoConfiguration.h"
#include "printerdata/DuplexDirectoryValue.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/OptionDeviceFlags.h"
#include "printerdata/SetupDataLayout.h"

namespace {

namespace Option = modelrec::Option;

// The name string id the hard-disk options take on a printer whose setup data chooses the
// ZORBITALK language.
constexpr uint16_t kHardDiskNameZorbitalk = 216;

// A fixed option counts as installed in masks, flags and prerequisites; what sets it apart is that
// Toggle cannot remove it.
constexpr bool IsOn(uint16_t state) {
  return state == static_cast<uint16_t>(OptionState::Installed) || state == static_cast<uint16_t>(OptionState::Fixed);
}

// The new state of SetOptionState by action and old state; 0 means the move stops with
// nothing changed. Toggle from NotInstalled or Installed propagates.
constexpr uint16_t kStop = 0;
// Indexed by action, then old state. Toggle swaps 1 and 2, returns 3 and 4 unchanged and stops at
// 5. Exclude and Disable take even a fixed option, while an unavailable one (4) does not become
// excluded. Column 0 is not reached, as SetOptionState turns away states below 1.
constexpr uint16_t kTransitions[7][6] = {
    // old:  -  1  2      3  4      5
    /* Install */ {0, 2, kStop, 3, 4, kStop},
    /* Clear   */ {0, kStop, 1, 1, 1, 5},
    /* Toggle  */ {0, 2, 1, 3, 4, kStop},
    /* (3)     */ {0, kStop, kStop, kStop, kStop, kStop},
    /* Exclude */ {0, 3, 3, 3, kStop, 3},
    /* Disable */ {0, 4, 4, 4, kStop, 4},
    /* Fix     */ {0, 5, 5, 5, 5, 5},
};

}  // namespace

// Without setup data the flags read as 0, and SetSetupFlags drops the write.
uint32_t CZSACT::SetupFlags() const { return m_pSetupData ? ReadField(m_pSetupData->bytes, SetupField::Flags) : 0; }

void CZSACT::SetSetupFlags(uint32_t flags) {
  if (m_pSetupData) WriteField(m_pSetupData->bytes, SetupField::Flags, flags);
}

uint32_t CZSACT::MemoryMb() const { return m_pSetupData ? ReadField(m_pSetupData->bytes, SetupField::MemorySize) : 0; }

uint32_t CZSACT::RamDiskMinimum() const { return modelrec::Value(m_pModelRecord, modelrec::Model::RamDiskMinimum); }

uint16_t CZSACT::OptionKind(int index) const { return modelrec::Value(m_options[index].record, modelrec::Option::Code); }

uint32_t CZSACT::OptionExclusions(int index) const {
  return modelrec::Value(m_options[index].record, modelrec::Option::Conflicts);
}

uint32_t CZSACT::OptionPrerequisites(int index) const {
  return modelrec::Value(m_options[index].record, modelrec::Option::Requires);
}

bool CZSACT::IsInstalledState(int index) const { return IsOn(m_stateTable[index]); }

void CZSACT::SetKindFlag(uint16_t kind, bool on) {
  const uint32_t flag = optionflags::OfType(kind);
  if (flag) SetSetupFlags(on ? SetupFlags() | flag : SetupFlags() & ~flag);
}

bool CZSACT::IsFirstOptionFixed() const {
  return modelrec::Value(m_pModelRecord, modelrec::Model::FlagsB) & modelrec::ModelBit::FirstOptionFixed;
}

bool CZSACT::LoadOptions() {
  if (m_optionCount <= 0 || !m_pSetupData) return false;
  // Options past the masks' 32 bits cannot be installed, excluded or stored: they stay out.
  const int count = m_optionCount < kMaxOptions ? m_optionCount : kMaxOptions;
  // The loaded states go into m_options, while m_stateTable just gets NotInstalled.
  // SnapshotOptionStates has to run before SetOptionState, which takes the old state from the
  // table.
  m_options.assign(count, OptionEntry{});
  m_stateTable.assign(count, static_cast<uint16_t>(OptionState::NotInstalled));
  for (int i = 0; i < count; ++i) {
    ModelCapabilityRecord* record = m_pPrinterData->FindCapability(modelrec::kCatOption, static_cast<uint16_t>(i));
    if (!record) {
      // One missing record fails the whole load, and both tables are emptied so that no
      // half-loaded options remain.
      m_options.clear();
      m_stateTable.clear();
      return false;
    }
    m_options[i] = {record, OptionState::NotInstalled};
    const uint16_t kind = OptionKind(i);
    // The new name id goes into the record itself, into the field that Target::OptionNameId reads.
    if ((kind == Option::kTypeHardDisk || kind == Option::kTypeHardDiskToo) &&
        ReadField(m_pSetupData->bytes, SetupField::PdlId) == PdlLanguage::Zorbitalk)
      WriteFieldIn(record, record->dwLength, modelrec::Option::Value, kHardDiskNameZorbitalk);
  }

  const bool universal = m_pPrinterData->GetUniversalFlag();
  const uint32_t modelFlagsA = modelrec::Value(m_pModelRecord, modelrec::Model::FlagsA);
  if (universal && !(modelFlagsA & modelrec::ModelBit::DuplexBuiltIn)) SetSetupFlags(SetupFlags() & ~SetupFlag::DeviceFlag);

  const uint32_t codeWord = modelrec::Value(m_pModelRecord, modelrec::Model::CodeWord);
  const uint32_t mask = ReadField(m_pSetupData->bytes, SetupField::InstalledOptions);
  // Ends behind the highest installed bit; options beyond it keep NotInstalled. A mask of 5
  // installs options 0 and 2, visits option 1 as not installed and stops at 3.
  for (int i = 0; i < count && (mask >> i); ++i) {
    OptionEntry& entry = m_options[i];
    if (mask & (1u << i)) {
      const bool fixed = (i == 0 && (codeWord & modelrec::ModelBit::FirstOptionFixedWhenInstalled)) ||
                         (codeWord & modelrec::ModelBit::InstalledOptionsFixed) || (i == 0 && IsFirstOptionFixed());
      entry.state = fixed ? OptionState::Fixed : OptionState::Installed;
      SetKindFlag(OptionKind(i), true);
    } else {
      entry.state = universal && i == 0 && IsFirstOptionFixed() ? OptionState::Fixed : OptionState::NotInstalled;
      if (OptionKind(i) == Option::kTypeRamDisk) SetSetupFlags(SetupFlags() & ~SetupFlag::RamDisk);
    }
  }
  return true;
}

void CZSACT::SnapshotOptionStates() {
  m_stateTable.resize(m_options.size());
  for (int i = 0; i < OptionCount(); ++i)
    m_stateTable[i] = static_cast<uint16_t>(i == 0 && IsFirstOptionFixed() ? OptionState::Fixed : m_options[i].state);
}

bool CZSACT::LoadMemorySizes() {
  m_memorySizes.clear();
  const ModelCapabilityRecord* record = m_pPrinterData->FindCapability(modelrec::kCatMemorySizes, 0);
  if (!record) return false;
  const uint16_t count = modelrec::Value(record, modelrec::CountedList::Count);
  for (uint16_t k = 0; k < count; ++k) {
    const auto entry = FieldElement(modelrec::CountedList::Entries, k);
    if (entry.end() > record->dwLength) break;  // a list longer than its record ends with the record
    m_memorySizes.push_back(ReadField(record, entry));
  }
  return true;
}

uint32_t CZSACT::SnapToMemoryList(uint32_t memoryMb) const {
  // Without a list the memory stays as the device answered it.
  if (m_memorySizes.empty()) return memoryMb;
  // The list is expected in ascending order. These two tests also settle a list with a single
  // size.
  if (memoryMb <= m_memorySizes.front()) return m_memorySizes.front();
  if (memoryMb >= m_memorySizes.back()) return m_memorySizes.back();
  for (size_t k = 0; k + 1 < m_memorySizes.size(); ++k) {
    const uint32_t below = m_memorySizes[k];
    const uint32_t above = m_memorySizes[k + 1];
    // The nearer size wins and a tie goes up: between 64 and 128, 90 becomes 64 and 96 becomes
    // 128.
    if (below <= memoryMb && memoryMb < above) return memoryMb - below < above - memoryMb ? below : above;
  }
  return memoryMb;
}

void CZSACT::SnapMemorySize() {
  if (m_pSetupData) WriteField(m_pSetupData->bytes, SetupField::MemorySize, SnapToMemoryList(MemoryMb()));
}

void CZSACT::WriteDuplexValue(uint8_t value) {
  // A failed write leaves the value as it was: it only tells the directory service.
  (void)printerdata::PublishDuplexSupported(m_pPrinterData, value != 0);
}

// False means an index out of range and nothing else; a move that the table stops also returns
// true.
bool CZSACT::SetOptionState(int index, OptionAction action) {
  if (index < 0 || index >= OptionCount()) return false;
  const uint16_t old = m_stateTable[index];
  const int row = static_cast<int>(action);
  if (row < 0 || row > static_cast<int>(OptionAction::Fix) || old < 1 || old > 5) return true;
  const uint16_t next = kTransitions[row][old];
  if (next == kStop) return true;
  // Only a Toggle that changes the state propagates. The moves made while propagating are Exclude,
  // Disable, Clear and Fix, so they do not propagate in turn and the recursion ends.
  const bool toggled = action == OptionAction::Toggle && next != old;

  m_options[index].state = static_cast<OptionState>(next);
  const uint16_t kind = OptionKind(index);
  // A move to Excluded or Unavailable takes neither branch and leaves the kind's flag as it was.
  // ForceKind4Options therefore clears the RAM disk flag itself.
  if (IsOn(next)) {
    SetKindFlag(kind, true);
    if (kind == Option::kTypeDuplexUnit) WriteDuplexValue(1);
  } else if (next == static_cast<uint16_t>(OptionState::NotInstalled)) {
    SetKindFlag(kind, false);
    if (kind == Option::kTypeDuplexUnit) WriteDuplexValue(0);
  }

  bool released = false;
  if (toggled) {
    if (IsOn(next)) {
      ExcludeOptions(OptionExclusions(index));
    } else {
      // The state table still shows the option installed here, so the options it excludes
      // stay excluded unless another rule releases them.
      ReleaseExcludedOptions(OptionExclusions(index), index);
      released = true;
    }
  }
  // Has to precede the loop, since CheckPrerequisites looks up the prerequisites in this table.
  // The loop then checks each option again and repeats the exclusions of those that are installed.
  m_stateTable[index] = next;
  if (toggled) {
    for (int j = 0; j < OptionCount(); ++j) {
      CheckPrerequisites(OptionPrerequisites(j), j);
      if (IsOn(static_cast<uint16_t>(m_options[j].state))) ExcludeOptions(OptionExclusions(j));
    }
  }
  // For these models a second release follows. The table now shows the option as removed, so
  // options that it alone excluded become free.
  if (released && m_modelFamily == 1 && (m_modelVariant == 3 || m_modelVariant == 4 || m_modelVariant == 12))
    ReleaseExcludedOptions(OptionExclusions(index), index);
  return true;
}

// Bit i stands for option i: a mask of 6 excludes options 1 and 2.
void CZSACT::ExcludeOptions(uint32_t mask) {
  for (int i = 0; i < kMaxOptions && i < OptionCount(); ++i)
    if (mask & (1u << i)) SetOptionState(i, OptionAction::Exclude);
}

void CZSACT::ReleaseExcludedOptions(uint32_t mask, int) {
  const bool eitherRule = modelrec::Value(m_pModelRecord, modelrec::Model::FlagsC) & modelrec::ModelBit::EitherOfFirstTwo;
  bool free = true;  // carried over from one bit to the next
  for (int i = 0; i < kMaxOptions; ++i) {
    if (!(mask & (1u << i))) continue;
    // Another installed option that excludes option i keeps it excluded. If no other option is
    // installed, the loop leaves free as the previous bit set it, which is true at the start.
    for (int j = 0; j < OptionCount(); ++j) {
      if (j == i || !IsInstalledState(j)) continue;
      uint32_t exclusions = OptionExclusions(j);
      if (OptionKind(j) == Option::kTypeConflictException && mask == 2 && eitherRule) exclusions = 0;
      if (exclusions & (1u << i)) {
        free = false;
        break;
      }
      free = true;
    }
    if (free && i < OptionCount()) {
      // A RAM disk option becomes unavailable instead of selectable while the memory is below the
      // model's minimum.
      if (OptionKind(i) == Option::kTypeRamDisk && MemoryMb() < RamDiskMinimum())
        SetOptionState(i, OptionAction::Disable);
      else
        SetOptionState(i, OptionAction::Clear);
    }
  }
}

void CZSACT::CheckPrerequisites(uint32_t mask, int index) {
  if (index < 0 || index >= OptionCount()) return;
  const bool familyRule = (m_modelFamily == 1 && m_modelVariant == 18) || (m_modelFamily == 2 && m_modelVariant == 16);
  if (index == 0 && familyRule && !(SetupFlags() & SetupFlag::DeviceFlag)) SetOptionState(0, OptionAction::Fix);

  // Read after the Fix above, so that it holds the state this may have set.
  const uint16_t old = m_stateTable[index];
  const bool eitherRule = modelrec::Value(m_pModelRecord, modelrec::Model::FlagsC) & modelrec::ModelBit::EitherOfFirstTwo;
  bool met = true;
  for (int i = 0; i < kMaxOptions && (mask >> i); ++i) {
    // With a mask of 3 and this model bit, one of options 0 and 1 is enough; without the bit both
    // are needed.
    if ((mask >> i) == 3 && eitherRule) {
      met = (OptionCount() > 0 && IsInstalledState(0)) || (OptionCount() > 1 && IsInstalledState(1));
      break;
    }
    if ((mask & (1u << i)) && i < OptionCount() && !IsInstalledState(i)) met = false;
  }

  const uint16_t kind = OptionKind(index);
  // The kind rules read the options installed now, as the entry states hold them.
  uint32_t installed = 0;
  for (int i = 0; i < OptionCount(); ++i)
    if (IsOn(static_cast<uint16_t>(m_options[i].state))) installed |= 1u << i;
  auto has = [installed](int bit) { return (installed >> bit) & 1u; };
  // These rules replace the result of the mask instead of adding to it: a RAM disk option depends
  // on the memory size alone.
  if (kind == Option::kTypeRamDisk)
    met = MemoryMb() >= RamDiskMinimum();
  else if ((kind == Option::kTypeFeederPunch || kind == Option::kTypeFeederRule26) && familyRule)
    met = has(3) || has(4);
  else if (kind == Option::kTypeFeederRule27 && familyRule)
    met = has(6) || has(7);
  else if ((kind == Option::kTypeFinisherPunch || kind == Option::kTypeSubclassRule31 || kind == Option::kTypeSubclassRule35) && m_modelFamily == 2 &&
           (m_modelVariant == 25 || m_modelVariant == 28))
    met = has(3);

  // An unmet prerequisite takes even an installed option to Unavailable. Once it is met again the
  // option returns as NotInstalled and is not reinstalled; an excluded option stays excluded.
  if (!met)
    SetOptionState(index, OptionAction::Disable);
  else if (old == static_cast<uint16_t>(OptionState::Unavailable))
    SetOptionState(index, OptionAction::Clear);
}

// Uses the bit layout that LoadOptions reads: options 0 and 3 installed give 9. On a universal
// printer with a foreign or generic device the answer is 1, option 0 alone, whatever the states
// say.
uint32_t CZSACT::GetInstalledMask() {
  if (m_pPrinterData->GetUniversalFlag() && m_pDevice->IsForeignOrGenericDevice(*this)) return 1;
  uint32_t mask = 0;
  for (int i = 0; i < OptionCount(); ++i)
    if (IsOn(static_cast<uint16_t>(m_options[i].state))) mask |= 1u << i;
  return mask;
}

// With the storage flag set, RAM disk options are excluded, except those already unavailable,
// where the table stops the move. Without it, unavailable ones become selectable again.
void CZSACT::UpdateKind4Options() {
  for (int i = 0; i < OptionCount(); ++i) {
    if (OptionKind(i) != Option::kTypeRamDisk) continue;
    if (SetupFlags() & SetupFlag::StorageDevice)
      SetOptionState(i, OptionAction::Exclude);
    else if (m_options[i].state == OptionState::Unavailable)
      SetOptionState(i, OptionAction::Clear);
  }
}

void CZSACT::ForceKind4Options() {
  for (int i = 0; i < OptionCount(); ++i) {
    if (OptionKind(i) != Option::kTypeRamDisk) continue;
    if (m_options[i].state == OptionState::NotInstalled) SetOptionState(i, OptionAction::Disable);
    if (IsOn(static_cast<uint16_t>(m_options[i].state))) {
      SetOptionState(i, OptionAction::Disable);
      // SetOptionState has already updated the state table, so this option no longer holds back
      // the ones it excluded.
      ReleaseExcludedOptions(OptionExclusions(i), i);
      SetSetupFlags(SetupFlags() & ~SetupFlag::RamDisk);
    }
  }
}
