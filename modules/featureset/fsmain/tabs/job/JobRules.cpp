/*
 * Answers the job storage questions from a copied set of record values, so each rule is a plain
 * function of its arguments. Gather fills a Facts once, and a caller must gather again after a
 * record changes. StorageAvailability comes first, because its boxFamily and ramDiskOnly answers
 * steer CorrectModeForDevice and AlignFill. ShownMode then turns a mode into one the radios can
 * show, and RadioOfMode and ModeOfRadio translate between modes and controls. The collation
 * functions also read the settings record directly, so their answer depends on what has been
 * written there.
 */
#include "tabs/job/JobRules.h"

#include "win/devmode.h"

#include <cstdlib>
#include <cstring>

#include "controlsets/RuleHelpers.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "tabs/job/JobIds.h"

namespace jobrules {
namespace {

namespace MB = modelrec::ModelBit;
using J = JobIds;

template <class T>
bool Has(uint32_t word, FieldBit<T> bit) {
  return (word & bit.mask) != 0;
}

bool In(uint32_t value, std::initializer_list<uint32_t> values) { return rules::OneOf(value, values); }

// The model of kind 2 and number 20, which keeps the print box at 300 dpi.
bool ClassTwenty(const Facts& f) { return f.FamilyTwoNumber(20); }

constexpr uint32_t kCodeDigits = 4;
constexpr size_t kBoxDigits = 3;
constexpr int kLowestBox = 1, kHighestBox = 100;

}  // namespace

bool Facts::HardDisk() const { return Has(devices, SetupFlag::StorageDevice); }
bool Facts::RamDisk() const { return Has(devices, SetupFlag::RamDisk); }
bool Facts::SecondStorage() const { return Has(devices, SetupFlag::SecondStorage); }
bool Facts::NewerScheme() const { return Has(flagsA, MB::PrimaryJobStorage); }
bool Facts::OlderGroup() const { return Has(flagsA, MB::StorageNeedsHardDisk); }
bool Facts::UserBoxModel() const { return Has(flagsE, MB::UserBoxes); }
bool Facts::JobTabLocked() const { return Has(locks, SetupUiFlag::LockJobTab); }
bool Facts::SecurityLocked() const { return Has(locks, SetupUiFlag::LockSecurityEnable); }
// The kind is a number of several bits inside flagsB, so it is shifted down, masked and compared
// as a whole.
bool Facts::FamilyTwoNumber(uint16_t n) const {
  return ((flagsB >> MB::KindShift) & MB::KindMask) == 2 && modelNumber == n;
}
// Numbers 40 and 41 are left out: kind 2 with 41 answers false, with 42 true, and another kind
// false whatever its number.
bool Facts::SecurityKeepsUserBox() const {
  return ((flagsB >> MB::KindShift) & MB::KindMask) == 2 && (modelNumber == 39 || modelNumber >= 42);
}

// The zeros of a missing record have a meaning to the rules: a missing settings record reads as
// resolution mode 0, and a missing DEVMODE counts as not being at 300 dpi.
Facts Gather(const ModelRecord* model, const SetupData* setup, const DriverSettingsFields* settings,
             const DEVMODEW* devmode) {
  Facts f;
  f.flagsA = rules::Model(model, modelrec::Model::FlagsA);
  f.flagsB = rules::Model(model, modelrec::Model::FlagsB);
  f.flagsC = rules::Model(model, modelrec::Model::FlagsC);
  f.codeWord = rules::Model(model, modelrec::Model::CodeWord);
  f.flagsE = rules::Model(model, modelrec::Model::FlagsE);
  f.flagsF = rules::Model(model, modelrec::Model::FlagsF);
  f.modelClass = rules::Model(model, modelrec::Model::FinisherClass);
  f.modelNumber = rules::Model(model, modelrec::Model::ModelNumber);
  f.devices = rules::DeviceFlags(setup);
  f.locks = setup ? ReadField(setup, SetupField::UiFlags) : 0;
  f.pdl = rules::PdlCode(setup);
  f.resolutionMode = settings ? settings->ResolutionCode : 0;
  f.yResolution = devmode ? devmode->dmYResolution : 0;
  return f;
}

// A model offering job storage needs print-box storage, a hard disk or second storage. Failing
// these, or on a model without the offer, a RAM disk serves if the model has NormalJobStorage. An
// offering model with both a hard disk and a RAM disk is therefore not ramDiskOnly.
Availability StorageAvailability(const Facts& f) {
  Availability a;
  a.boxFamily = In(f.modelClass, {3, 5}) && Has(f.flagsA, MB::PrintBoxStorage);
  const bool ramDiskStorage = Has(f.flagsC, MB::NormalJobStorage) && f.RamDisk();
  if (Has(f.flagsA, MB::JobStorageOffered)) {
    if (Has(f.flagsA, MB::PrintBoxStorage) || f.HardDisk() || f.SecondStorage())
      a.available = true;
    else if (ramDiskStorage)
      a.available = a.ramDiskOnly = true;
  } else if (ramDiskStorage) {
    a.available = a.ramDiskOnly = true;
  }
  // Only available is cleared here. boxFamily and ramDiskOnly may stay set, so callers must test
  // available separately.
  if (f.pdl == PdlLanguage::Pdf) a.available = false;
  return a;
}

// A hard disk or second storage settles it at once. With a RAM disk the exception for number 20
// does not apply: without NormalJobStorage the group is unusable at 300 dpi even on that model.
bool StorageGroupUsable(const Facts& f) {
  if (f.HardDisk() || f.SecondStorage()) return true;
  if (f.RamDisk()) return Has(f.flagsC, MB::NormalJobStorage) || f.yResolution != 300;
  return f.yResolution != 300 || ClassTwenty(f);
}

// Any one of three grounds is enough: a box-family model without PrintBoxJobNames, storage
// switched on, or both name bits of flagsE together.
bool JobNameGroupActive(const Facts& f, bool boxFamily, bool storageOn) {
  return (!Has(f.flagsA, MB::PrintBoxJobNames) && boxFamily) || storageOn ||
         (Has(f.flagsE, MB::LogonNameValue) && Has(f.flagsE, MB::UserAndJobNames));
}

void CorrectModeForDevice(const Facts& f, const Availability& a, uint16_t* mode, bool* storageOn, bool* toBox,
                          bool* toTemporary) {
  const uint16_t r = f.resolutionMode;
  auto become = [&](uint16_t m) {
    *mode = m;
    if (m == J::kModePrintBox) *toBox = true;
    if (m == J::kModeTemporary) *toTemporary = true;
  };
  // The tests below use the mode as it was on entry, so one call makes at most one correction.
  const uint16_t m = *mode;
  if (a.boxFamily) {
    if (f.HardDisk()) {
      // With a hard disk only the box modes can be lost. At 300 dpi, mode 8 becomes 5 on most
      // models, but number 20 keeps 8 and loses only 9.
      if ((r == 2 || (r == 3 && ClassTwenty(f))) && m == J::kModeFormGallery) become(J::kModeTemporary);
      else if (r == 3 && !ClassTwenty(f) && In(m, {J::kModePrintBox, J::kModeFormGallery})) become(J::kModeTemporary);
    } else if (f.RamDisk() && Has(f.flagsC, MB::NormalJobStorage)) {
      // The kept modes shrink as the resolution drops. Mode 9 stays at 0 or 1, becomes 8 at 2, and
      // at 3 becomes 1, unless the model is number 20, where it becomes 8.
      if (r == 0 || r == 1) {
        if (!In(m, {8, 9, 1, 3})) become(J::kModePrintBox);
      } else if (r == 2 || (r == 3 && ClassTwenty(f))) {
        if (!In(m, {8, 1, 3})) become(J::kModePrintBox);
      } else if (!In(m, {1, 3})) {
        *mode = J::kModeProofHold;
      }
    } else {
      // A RAM disk the model cannot keep jobs on never keeps the print box at 300 dpi.
      const bool boxAt300 = !f.RamDisk() && r == 3 && ClassTwenty(f);
      // No disk can hold jobs here, so only the box modes remain, with 9 limited to resolutions 0
      // and 1. In the last case storage is switched off but *mode keeps its value.
      if (r == 0 || r == 1) {
        if (!In(m, {8, 9})) become(J::kModePrintBox);
      } else if (r == 2 || boxAt300) {
        if (m != J::kModePrintBox) become(J::kModePrintBox);
      } else {
        *storageOn = false;
      }
    }
    return;
  }
  // Only models outside the box family get here. Second storage is tested first, so where
  // ramDiskOnly is also set the mode is not cut down to 1 and 3.
  if (f.SecondStorage()) {
    if (m == J::kModeUserBox) *mode = J::kModeProofHold;
  } else if (a.ramDiskOnly && !In(m, {1, 3})) {
    *mode = J::kModeProofHold;
  }
}

// The steps build on each other: an unavailable mailbox turns 7 into 5, and a model without the
// older group then turns 5 into 0.
uint16_t ShownMode(const Facts& f, uint16_t mode, bool mailboxUnavailable, bool userBoxUnavailable) {
  if (mailboxUnavailable && mode == J::kModeMailbox)
    mode = J::kModeTemporary;
  else if (userBoxUnavailable && mode == J::kModeUserBox)
    mode = J::kModeProofHold;
  // The else keeps the two scheme tests from undoing each other. On a model with neither scheme, 5
  // becomes 0 and stays there, while 1 becomes 5.
  if (!f.OlderGroup() && mode == J::kModeTemporary)
    mode = J::kModeQuickCopy;
  else if (!f.NewerScheme() && !In(mode, {5, 6, 7}))
    mode = J::kModeTemporary;
  // Catches what is left on newer models: a stored 4 or 11 passes the tests above and ends as
  // Temporary.
  if (mode == J::kModeNone || mode > J::kModeUserBox) mode = J::kModeTemporary;
  return mode;
}

namespace {
// Indexed by mode. Temporary stands twice, at 4 and 5, so that the mode without a radio still
// finds one.
constexpr int kRadios[] = {J::kQuickCopy, J::kProofHold,   J::kStoredJob, J::kPrivatePrint, J::kTemporary, J::kTemporary,
                           J::kPermanent, J::kMailboxMode, J::kPrintBox,  J::kFormGallery,  J::kUserBoxMode};
}  // namespace

int RadioOfMode(uint16_t mode) { return mode < sizeof kRadios / sizeof kRadios[0] ? kRadios[mode] : J::kTemporary; }

// Skips kModeNone, since the table gives it Temporary's radio too; without the skip that radio
// would answer 4 instead of 5.
int ModeOfRadio(int controlId) {
  for (int m = 0; m < static_cast<int>(sizeof kRadios / sizeof kRadios[0]); ++m)
    if (m != J::kModeNone && kRadios[m] == controlId) return m;
  return -1;
}

// The order decides: the second-storage test comes before the model test, and with a hard disk as
// well it hands back the caller's earlier answer unchanged. Under the security lock, kind 2 with
// number 39 keeps the box and with 41 loses it.
bool UserBoxUnavailable(const Facts& f, bool ramDiskOnly, bool previous) {
  if (ramDiskOnly) return true;
  if (f.SecondStorage()) return f.HardDisk() ? previous : true;
  if (!f.UserBoxModel()) return true;
  if (f.SecurityLocked()) return !f.SecurityKeepsUserBox();
  return false;
}

// Models with user boxes have no mailbox mode at all. Elsewhere at least one mailbox is needed,
// and under Zpdl the model must also have VirtualMailboxStorage.
bool MailboxUnavailable(const Facts& f, bool ramDiskOnly, uint32_t count) {
  if (f.UserBoxModel()) return true;
  return ramDiskOnly || count == 0 || !(Has(f.flagsA, MB::VirtualMailboxStorage) || f.pdl != PdlLanguage::Zpdl);
}

bool IsAccessCode(const char* text) {
  if (!text || std::strlen(text) != kCodeDigits) return false;
  for (size_t i = 0; i < kCodeDigits; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

// The digit test rejects signs and blanks, which atoi would accept, and the length limit keeps the
// value small. "1" and "001" both pass; "000" and "101" fail the range.
bool IsBoxNumber(const char* text) {
  if (!text || !*text || std::strlen(text) > kBoxDigits) return false;
  for (const char* c = text; *c; ++c)
    if (*c < '0' || *c > '9') return false;
  const int value = std::atoi(text);
  return value >= kLowestBox && value <= kHighestBox;
}

std::string PadBoxNumber(const std::string& number) {
  if (number.size() == 1) return "00" + number;
  if (number.size() == 2) return "0" + number;
  return number;
}

// Both stored forms give the same text: the bytes 1 2 3 4 and the characters "1234" read as
// "1234". A zero byte is the digit 0, not an end mark. A null pointer gives an empty text.
std::string CodeText(const uint8_t* bytes, size_t count) {
  std::string text;
  for (size_t i = 0; bytes && i < count; ++i) {
    const uint8_t v = bytes[i];
    if (v <= 9)
      text.push_back(static_cast<char>('0' + v));
    else if (v >= '0' && v <= '9')
      text.push_back(static_cast<char>(v));
    else
      break;
  }
  return text;
}

// Stops at the end of a short text and leaves the remaining bytes of out untouched, so the caller
// must clear the buffer first.
void CodeValues(const char* text, uint8_t* out, size_t count) {
  for (size_t i = 0; i < count && text && text[i]; ++i)
    out[i] = (text[i] >= '0' && text[i] <= '9') ? static_cast<uint8_t>(text[i] - '0') : 0;
}

namespace {
bool StorageCollates(const Facts& f, const DriverSettingsFields* s) {
  const bool on = rules::On(s, SettingsBit::JobStorageOn);
  const uint32_t mode = s ? s->JobStorage & SettingsBit::JobStorageModeMask : 0;
  if (Has(f.flagsC, MB::NormalJobStorage) && f.RamDisk() && on && In(mode, {1, 3})) return true;
  // Modes 8 and 9 are excluded from this test only; the next two can still answer true for them.
  if (Has(f.flagsA, MB::JobStorageOffered) && (Has(f.flagsA, MB::PrintBoxStorage) || f.HardDisk()) &&
      In(f.modelClass, {3, 4, 5}) && on && !In(mode, {8, 9}))
    return true;
  // This bit comes from the setup data's device word, unlike the model bit of the same name that
  // NewerScheme reads.
  if (!Has(f.flagsA, MB::StorageCollateOff) && Has(f.devices, SetupFlag::PrimaryJobStorage) && on) return true;
  return !Has(f.flagsA, MB::StorageCollateOff) && rules::On(s, SettingsBit::JobStorageAltOn);
}
}  // namespace

bool StorageForcesCollate(const Facts& f, const DriverSettingsFields* s, const ModelRecord* model, const SetupData* setup) {
  return NeedsDriverPageHandling(model, s, setup) || StorageCollates(f, s);
}

bool PanelCollate(const Facts& f, const DriverSettingsFields* s, const ModelRecord* model, const SetupData* setup) {
  return rules::On(s, SettingsBit::Collate) || StorageForcesCollate(f, s, model, setup);
}

uint32_t ModeText(uint32_t mode) {
  // String ids in mode order, so 467 stands before 466: mode 2 is the stored job and 3 private
  // print. A mode beyond the table shows the text for off.
  constexpr uint32_t kTexts[] = {464, 465, 467, 466, 562, 470, 471, 1104, 499, 477, 7023};
  return mode < sizeof kTexts / sizeof kTexts[0] ? kTexts[mode] : J::kOff;
}

// Groups the default's modes by the devices they need. Modes 1 and 3 can live on a RAM disk, so
// with ramDiskOnly they are left alone, while 0 and 2 are filled with 1.
int AlignFill(const Facts& f, const Availability& a, uint32_t d, bool mailboxUnavailable, bool userBoxUnavailable) {
  constexpr int kNothing = -1, kNoFill = -2;
  const bool newer = f.NewerScheme(), older = f.OlderGroup();
  const bool anyDevice = f.HardDisk() || f.RamDisk() || f.SecondStorage();
  const int newerOrNone = newer ? J::kModeProofHold : kNoFill;
  const int newerOrTemporary = newer ? J::kModeProofHold : J::kModeTemporary;
  switch (d) {
    case 0:
    case 2:
      if (!newer) return older ? J::kModeTemporary : kNoFill;
      if (!a.boxFamily || anyDevice) return a.ramDiskOnly ? J::kModeProofHold : kNothing;
      return J::kModePrintBox;
    case 1:
    case 3:
      if (!newer) return older ? J::kModeTemporary : kNoFill;
      return a.boxFamily && !anyDevice ? J::kModePrintBox : kNothing;
    case 5:
    case 6:
    case 7:
      if (!older) return newerOrNone;
      if (d == 7 && mailboxUnavailable) return newerOrTemporary;
      // Second storage does not count here: on a box-family model with neither a hard disk nor a
      // RAM disk, mode 6 gives the print box.
      if (!a.boxFamily || f.HardDisk() || f.RamDisk()) return a.ramDiskOnly ? newerOrNone : kNothing;
      return J::kModePrintBox;
    case 8:
    case 9:
      return a.boxFamily ? kNothing : newerOrTemporary;
    case 10:
      return userBoxUnavailable ? newerOrTemporary : kNothing;
    default:
      return kNothing;
  }
}

}  // namespace jobrules
