// ResolveJobStorageQuality: the job storage mode that the quality's resolution and the
// device's storage allow.
#include "ConstraintCodes.h"
#include "ConstraintRecords.h"
#include "fsmain/SettingsModelJobStorage.h"
#include "printcaps/DMConstraint.h"
#include "printerdata/ApiPrinterData.h"

using namespace constraint;
namespace mb = modelrec::ModelBit;
namespace sb = SettingsBit;

namespace {

// Job storage modes.
constexpr uint32_t kStorageProof = 1;
constexpr uint32_t kStorageAccessCode = 2;
constexpr uint32_t kStoragePrivate = 3;
constexpr uint32_t kStorageQuick = 4;
constexpr uint32_t kStorageStored = 5;
constexpr uint32_t kStorageBox = 8;
constexpr uint32_t kStorageBoxPrivate = 9;
constexpr uint32_t kStorageUserBox = 10;
// The model kind and sub-kind whose 300-dpi code counts with the 600-dpi one.
constexpr uint32_t kKindWith300 = 2;
constexpr uint16_t kSubKindWith300 = 20;
constexpr char kBoxCode[] = "001";

}  // namespace

void CDMConstraint::ResolveJobStorageQuality(DEVMODEW* devmode) {
  DriverSettingsRecord* s = Settings(devmode);
  const ModelRecord* model = printerData_ ? printerData_->GetModelInfo() : nullptr;
  const SetupData* setup = printerData_ ? printerData_->GetSetupData() : nullptr;
  if (!s || !model || !setup) return;
  const uint16_t c = ReadField(s, SETTINGS_FIELD(ResolutionCode));
  const uint32_t word = ReadField(s, SETTINGS_FIELD(JobStorage));
  const uint32_t m = word & sb::JobStorageModeMask;
  const bool kind300 = ((modelrec::Value(model, modelrec::Model::FlagsB) >> mb::KindShift) & mb::KindMask) == kKindWith300 &&
                       modelrec::Value(model, modelrec::Model::SubKind) == kSubKindWith300;
  const bool disk = Has(setup, SetupFlag::StorageDevice);
  const bool ramDisk = Has(setup, SetupFlag::RamDisk);
  const bool ramDiskStorage = ModelHas(model, mb::NormalJobStorage);

  uint32_t next = m;
  bool marked = false;
  const auto mark = [&](uint32_t mode) {
    next = mode;
    marked = true;
  };
  if (FinisherClassFlag()) {
    const bool fast = c == 0 || c == 1;
    if (disk) {
      if (c == 2 || (c == 3 && kind300)) {
        if (m == kStorageBoxPrivate) mark(kStorageStored);
      } else if (c == 3 && (m == kStorageBox || m == kStorageBoxPrivate)) {
        mark(kStorageStored);
      }
    } else if (ramDisk && ramDiskStorage) {
      if (fast) {
        if (m != kStorageBox && m != kStorageBoxPrivate && m != kStorageProof && m != kStoragePrivate) mark(kStorageBox);
      } else if (c == 2 || (c == 3 && kind300)) {
        if (m != kStorageBox && m != kStorageProof && m != kStoragePrivate) mark(kStorageBox);
      } else if (m != kStorageProof && m != kStoragePrivate) {
        next = kStorageProof;
      }
    } else {
      // No storage, or a RAM disk that keeps no jobs of this model (there without the 300 dpi
      // case).
      if (fast) {
        if (m != kStorageBox && m != kStorageBoxPrivate) mark(kStorageBox);
      } else if (c == 2 || (!ramDisk && c == 3 && kind300)) {
        if (m != kStorageBox) mark(kStorageBox);
      } else {
        settingsmodel::SetJobStorageOn(s, false);
      }
    }
  } else if (!Has(setup, SetupFlag::SecondStorage)) {
    if (!(ramDiskStorage && ramDisk)) {
      if (m == kStorageBox || m == kStorageBoxPrivate) {
        next = kStorageQuick;
        settingsmodel::ClearJobStorageCode(s);  // the print box's number is no access code
        settingsmodel::SetJobStorageOn(s, false);
      }
    } else if (m != kStorageProof && m != kStoragePrivate) {
      next = kStorageProof;
    }
  } else if (m == kStorageUserBox) {
    next = kStorageProof;
  }
  if (next != m) settingsmodel::SetJobStorageMode(s, next);
  if (marked && next == kStorageBox) settingsmodel::SetJobStorageText(s, kBoxCode, sizeof kBoxCode);
  else if (marked && (next == kStoragePrivate || next == kStorageAccessCode)) settingsmodel::ClearJobStorageCode(s);
}
