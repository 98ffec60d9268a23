// What the device can do at all: finishing and separation by its output bins and their
// finishers, job storage and its modes by the model and the installed storage.
#include "ConstraintRecords.h"
#include "printcaps/DMConstraint.h"
#include "printerdata/ApiPrinterData.h"

using namespace constraint;
namespace mb = modelrec::ModelBit;

namespace {

// The finisher classes with a hard-disk finisher of their own.
constexpr uint16_t kFinisherClassA = 3;
constexpr uint16_t kFinisherClassB = 5;
// The model code without the job name feature.
constexpr uint32_t kModelCodeWithoutJobName = 7;

struct RotatePair {
  uint16_t valueId;
  uint16_t direction;
};
constexpr RotatePair kRotatePairs[] = {{0, 0}, {1, 1}, {20, 1}, {45, 2}, {46, 1}};

constexpr char kVirtualMailboxCountValue[] = "JwVMBCount";

}  // namespace

bool CDMConstraint::IsRotatePair(uint16_t valueId, uint16_t direction) {
  for (const RotatePair& p : kRotatePairs)
    if (p.valueId == valueId && p.direction == direction) return true;
  return false;
}

bool CDMConstraint::FinisherClassFlag() {
  const ModelRecord* model = printerData_ ? printerData_->GetModelInfo() : nullptr;
  const uint16_t finisherClass = modelrec::Value(model, modelrec::Model::FinisherClass);
  return (finisherClass == kFinisherClassA || finisherClass == kFinisherClassB) &&
         ModelHas(model, mb::CollatesItself);
}

bool CDMConstraint::StorageWithoutDisk() {
  const ModelRecord* model = printerData_ ? printerData_->GetModelInfo() : nullptr;
  const SetupData* setup = printerData_ ? printerData_->GetSetupData() : nullptr;
  const bool ramDiskOnly = ModelHas(model, mb::NormalJobStorage) && Has(setup, SetupFlag::RamDisk);
  if (!ModelHas(model, mb::JobStorageOffered)) return ramDiskOnly;
  return (!FinisherClassFlag() || !ModelHas(model, mb::CollatesItself) || !Has(setup, SetupFlag::StorageDevice)) &&
         ramDiskOnly;
}

bool CDMConstraint::StorageRotationDevice() {
  const ModelRecord* model = printerData_->GetModelInfo();
  const SetupData* setup = printerData_->GetSetupData();
  const bool ramDiskLargeEnough =
      Has(setup, SetupFlag::RamDisk) &&
      ReadField(setup, SetupField::RamDiskSize) >= modelrec::Value(model, modelrec::Model::RamDiskMinimum);
  return Has(setup, SetupFlag::StorageDevice) || Has(setup, SetupFlag::SecondStorage) || ramDiskLargeEnough ||
         ModelHas(model, mb::CollatesItselfToo) || ModelHas(model, mb::CollatesItself);
}

bool CDMConstraint::HasStaplingOutputBin() {
  if (!LoadOutputBinList()) return false;
  for (int i = 0; i < outputBinCount_; ++i) {
    const uint16_t x = modelrec::Value(outputBins_[i].record, modelrec::OutputBin::Finisher);
    const uint8_t* f = FinisherOf(x);
    if (OutputBinInstalled(i) && x != 0 && f && CopyValue(f, modelrec::Finisher::Staple) != 0) return true;
  }
  return false;
}

bool CDMConstraint::HasPunchingOutputBin() {
  if (!printerData_ || !ModelHas(printerData_->GetModelInfo(), mb::PunchOffered) || !LoadOutputBinList()) return false;
  for (int i = 0; i < outputBinCount_; ++i) {
    const uint16_t x = modelrec::Value(outputBins_[i].record, modelrec::OutputBin::Finisher);
    const uint8_t* f = FinisherOf(x);
    if (OutputBinInstalled(i) && x != 0 && f && CopyValue(f, modelrec::Finisher::PunchKind) != 0) return true;
  }
  return false;
}

bool CDMConstraint::CanUseOffsetSeparation() {
  if (!LoadOutputBinList()) return false;
  for (int i = 0; i < outputBinCount_; ++i) {
    const uint16_t x = modelrec::Value(outputBins_[i].record, modelrec::OutputBin::Finisher);
    const uint8_t* f = FinisherOf(x);
    if (x != 0 && f && CopyValue(f, modelrec::Finisher::OffsetStacks) != 0) return true;
  }
  return false;
}

bool CDMConstraint::IsOffsetSeparationInstalled() {
  if (!LoadOutputBinList()) return false;
  for (int i = 0; i < outputBinCount_; ++i) {
    const uint16_t x = modelrec::Value(outputBins_[i].record, modelrec::OutputBin::Finisher);
    const uint8_t* f = FinisherOf(x);
    if (OutputBinInstalled(i) && x != 0 && f && CopyValue(f, modelrec::Finisher::OffsetStacks) != 0) return true;
  }
  return false;
}

bool CDMConstraint::CanUseRotateSeparation() {
  if (!printerData_ || !ModelHas(printerData_->GetModelInfo(), mb::RotatedCollation) || !LoadOutputBinList())
    return false;
  for (int i = 0; i < outputBinCount_; ++i) {
    const ModelCapabilityRecord* r = outputBins_[i].record;
    if (IsRotatePair(modelrec::Value(r, modelrec::OutputBin::Value), modelrec::Value(r, modelrec::OutputBin::Direction)))
      return true;
  }
  return false;
}

bool CDMConstraint::IsRotateSeparationInstalled() {
  if (!printerData_ || !ModelHas(printerData_->GetModelInfo(), mb::RotatedCollation) || !printerData_->GetSetupData())
    return false;
  if (!StorageRotationDevice() || !LoadOutputBinList()) return false;
  for (int i = 0; i < outputBinCount_; ++i) {
    const ModelCapabilityRecord* r = outputBins_[i].record;
    if (OutputBinInstalled(i) &&
        IsRotatePair(modelrec::Value(r, modelrec::OutputBin::Value), modelrec::Value(r, modelrec::OutputBin::Direction)))
      return true;
  }
  return false;
}

bool CDMConstraint::HasSeparationBin() {
  if (!printerData_) return false;
  if (ModelHas(printerData_->GetModelInfo(), mb::RotatedCollation)) return true;
  if (!LoadOutputBinList()) return false;
  for (int i = 0; i < outputBinCount_; ++i) {
    const uint8_t* f = FinisherOf(modelrec::Value(outputBins_[i].record, modelrec::OutputBin::Finisher));
    if (f && CopyValue(f, modelrec::Finisher::OffsetStacks) != 0) return true;
  }
  return false;
}

bool CDMConstraint::ModelHasJobStorage() {
  const ModelRecord* model = printerData_ ? printerData_->GetModelInfo() : nullptr;
  return ModelHas(model, mb::JobStorageOffered) ||
         (ModelHas(model, mb::SorterCopiesOff) && ModelHas(model, mb::NormalJobStorage));
}

bool CDMConstraint::CanUseJobStorageGroup() {
  if (!ModelHasJobStorage()) return false;
  const ModelRecord* model = printerData_->GetModelInfo();
  const SetupData* setup = printerData_->GetSetupData();
  if (!setup || ReadField(setup, SetupField::PdlId) == PdlLanguage::Pdf) return false;
  const bool ramDiskStorage = ModelHas(model, mb::NormalJobStorage) && Has(setup, SetupFlag::RamDisk);
  if (!ModelHas(model, mb::JobStorageOffered)) return ramDiskStorage;
  if (FinisherClassFlag()) return true;
  if (!ModelHas(model, mb::CollatesItself))
    return Has(setup, SetupFlag::StorageDevice) || ramDiskStorage || Has(setup, SetupFlag::SecondStorage);
  return true;
}

bool CDMConstraint::ModelUsesVirtualMailbox() {
  const ModelRecord* model = printerData_ ? printerData_->GetModelInfo() : nullptr;
  return model && !ModelHas(model, mb::UserBoxes);
}

bool CDMConstraint::ModelUsesUserBox() {
  return printerData_ && ModelHas(printerData_->GetModelInfo(), mb::UserBoxes);
}

bool CDMConstraint::CanUseVirtualMailbox() {
  if (!ModelUsesVirtualMailbox()) return false;
  const ModelRecord* model = printerData_->GetModelInfo();
  const SetupData* setup = printerData_->GetSetupData();
  if (!setup || StorageWithoutDisk()) return false;
  if (!ModelHas(model, mb::VirtualMailboxStorage) && ReadField(setup, SetupField::PdlId) == PdlLanguage::Zpdl)
    return false;
  if (!Has(setup, SetupFlag::StorageDevice) && (FinisherClassFlag() || ModelHas(model, mb::StorageNeedsHardDisk)))
    return false;
  uint32_t count = 0;
  uint32_t size = sizeof count;
  return printerData_->GetPrinterDataValue(kVirtualMailboxCountValue, &count, &size) && size != 0 && count != 0;
}

bool CDMConstraint::CanUseUserBox() {
  if (!ModelUsesUserBox()) return false;
  const ModelRecord* model = printerData_->GetModelInfo();
  const SetupData* setup = printerData_->GetSetupData();
  if (!setup || StorageWithoutDisk()) return false;
  if (!Has(setup, SetupFlag::StorageDevice) &&
      (FinisherClassFlag() || !ModelHas(model, mb::StorageNeedsHardDisk) || Has(setup, SetupFlag::SecondStorage)))
    return false;
  return true;
}

bool CDMConstraint::CanUseTemporaryPermanent() {
  const SetupData* setup = printerData_ ? printerData_->GetSetupData() : nullptr;
  if (!setup || !printerData_->GetModelInfo()) return false;
  return Has(setup, SetupFlag::StorageDevice) ||
         (!FinisherClassFlag() && !ModelHas(printerData_->GetModelInfo(), mb::StorageNeedsHardDisk));
}

bool CDMConstraint::CanUseQuickCopy() {
  const SetupData* setup = printerData_ ? printerData_->GetSetupData() : nullptr;
  return Has(setup, SetupFlag::StorageDevice) || Has(setup, SetupFlag::SecondStorage);
}

bool CDMConstraint::CanUseJobStorage() { return CanUseQuickCopy(); }

bool CDMConstraint::CanUsePrivatePrint() {
  const SetupData* setup = printerData_ ? printerData_->GetSetupData() : nullptr;
  if (!setup || !printerData_->GetModelInfo()) return false;
  const bool disk = Has(setup, SetupFlag::StorageDevice);
  const bool second = Has(setup, SetupFlag::SecondStorage);
  const bool ramDisk = Has(setup, SetupFlag::RamDisk);
  if (FinisherClassFlag()) {
    if (!disk && ramDisk) return ModelHas(printerData_->GetModelInfo(), mb::NormalJobStorage);
    return disk || second || ramDisk;
  }
  if (!disk && !second) return StorageWithoutDisk();
  return true;
}

bool CDMConstraint::CanUseProofHold() { return CanUsePrivatePrint(); }

bool CDMConstraint::CanUseJobName() {
  return ModelHasJobStorage() && modelrec::Code(printerData_->GetModelInfo()) != kModelCodeWithoutJobName;
}
