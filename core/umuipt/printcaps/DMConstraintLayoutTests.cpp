// The layout and finishing tests: whether duplex, booklet, stapling, punching, rotation, the
// feed edge and reverse order are possible on the device and, given a DEVMODE, for its
// settings; and whether the driver must process or buffer the pages itself.

#include "ConstraintCodes.h"
#include "ConstraintRecords.h"
#include "fsmain/SettingsModel.h"
#include "fsmain/SettingsModelPaper.h"
#include "printcaps/DMConstraint.h"
#include "printerdata/ApiPrinterData.h"

using namespace constraint;
namespace mb = modelrec::ModelBit;
namespace sb = SettingsBit;

namespace {

// Paper string ids that take a booklet on models without the custom duplex range, and those
// that may be turned.
constexpr uint16_t kBookletStringIds[] = {380, 385, 386, 389, 391, 489};
constexpr uint16_t kTurnableStringIds[] = {380, 385, 389};
constexpr uint16_t kTurnableStringIdsNarrow[] = {380, 385};
// The papers the finisher classes' saddle stitching refuses.
constexpr uint16_t kSaddleRefusedB[] = {13, 14, 292, 281, 286, 287};
constexpr uint16_t kSaddleRefusedC[] = {13, 14, 292, 281, 285, 287};
constexpr uint16_t kSaddleRefusedOther[] = {5, 13};
constexpr uint16_t kSaddleRefusedA = 13;
// Punch kinds and the papers' punch values that refuse them on an edge.
constexpr uint16_t kPunchTwoHoles = 1;
constexpr uint16_t kPunchFourHoles = 4;
// The output destination that collates by itself.
constexpr uint16_t kBinCollating = 18;
// Long paper: the least user-defined height, thousandths of an inch.
// The user-interface language whose default paper is Letter.
constexpr uint16_t kLanguageUsEnglish = 0x409;

}  // namespace

bool CDMConstraint::OrderConflict(const ModelRecord* model, const DriverSettingsRecord* settings,
                                  const SetupData* setup) {
  if (!settings || Has(settings, sb::BinWithoutReverse)) return false;
  const bool reverse = Has(settings, sb::ReverseOrder);
  if (!Has(settings, sb::OutputBinFlag5)) return reverse;
  if (ModelHas(model, mb::FaceUpAlwaysReversed)) return reverse;
  return reverse != Has(setup, SetupFlag::FaceUpReverseOff);
}

bool CDMConstraint::CanRotateAnyMedia(const ModelRecord* model) {
  return ModelHas(model, mb::CollatesItselfToo) || ModelHas(model, mb::CollatesItself);
}

bool CDMConstraint::IsDuplexPaperSize(const DEVMODEW* devmode) {
  const DriverSettingsRecord* s = Settings(devmode);
  const ModelRecord* model = printerData_ ? printerData_->GetModelInfo() : nullptr;
  if (!s || !model) return false;
  if (ReadField(s, SETTINGS_FIELD(PrintSizeIndex)) < PaperCount())
    return LoadPaperRecord(devmode) && CopyValue(PaperCopy(), modelrec::Paper::DuplexAllowed) != 0;
  return settingsmodel::CustomSizeDuplexes(model, ReadField(s, CUSTOM_PAPER_FIELD(1, width)),
                                           ReadField(s, CUSTOM_PAPER_FIELD(1, length)));
}

bool CDMConstraint::CanUseDuplex(const DEVMODEW* devmode, bool force) {
  const ModelRecord* model = printerData_ ? printerData_->GetModelInfo() : nullptr;
  const SetupData* setup = printerData_ ? printerData_->GetSetupData() : nullptr;
  if (!model || !setup) return false;
  // The printer's part first: without a job the answer is the caller's.
  settingsmodel::DuplexOfferFacts facts;
  facts.model = model;
  facts.setup = setup;
  facts.testLanguage = true;
  facts.localPort = [this] { return IsLocalPort(); };
  if (!settingsmodel::DuplexMayBeOffered(facts)) return false;
  if (!devmode) return force;
  const DriverSettingsRecord* s = Settings(devmode);
  if (!s) return false;
  facts.settings = s;
  facts.localPort = nullptr;
  facts.paper = [this, devmode] { return IsDuplexPaperSize(devmode); };
  facts.inputBin = [this, devmode]() -> const void* { return LoadInputBinRecord(devmode) ? InputBinCopy() : nullptr; };
  facts.mediaType = [this, devmode]() -> const void* { return LoadMediaRecord(devmode) ? MediaCopy() : nullptr; };
  facts.pageOrder = [model, s, setup] { return !OrderConflict(model, s, setup); };
  return settingsmodel::DuplexMayBeOffered(facts);
}

bool CDMConstraint::IsBookletPaperSize(const DEVMODEW* devmode) {
  if (!LoadPaperRecord(devmode)) return true;  // a user-defined size
  const ModelRecord* model = printerData_->GetModelInfo();
  if (!ModelHas(model, mb::CustomSizeDuplex))
    return OneOf(CopyValue(PaperCopy(), modelrec::Paper::StringId), kBookletStringIds);
  return CopyValue(PaperCopy(), modelrec::Paper::DuplexAllowed) != 0 &&
         (CopyValue(PaperCopy(), modelrec::Paper::BookletBlocked.field) & modelrec::Paper::BookletBlocked) == 0;
}

bool CDMConstraint::CanUseBooklet(const DEVMODEW* devmode, bool force) {
  const ModelRecord* model = printerData_ ? printerData_->GetModelInfo() : nullptr;
  const SetupData* setup = printerData_ ? printerData_->GetSetupData() : nullptr;
  if (!model || !setup) return false;
  const uint8_t pdl = ReadField(setup, SetupField::PdlId);
  if (pdl == PdlLanguage::Zorbitalk || pdl == PdlLanguage::Pdf) return false;
  const DriverSettingsRecord* s = Settings(devmode);
  if (!ModelHas(model, mb::CustomSizeDuplex)) {
    if (!ModelHas(model, mb::BookletDevice)) return false;
    if (!devmode) return force;
    return s && IsBookletPaperSize(devmode) && !Has(s, sb::FinishingBlocked);
  }
  if (!ModelHas(model, mb::DuplexBuiltIn) && !ModelHas(model, mb::DuplexOption)) return false;
  if (ModelHas(model, mb::DuplexOption) && !Has(setup, SetupFlag::DeviceFlag)) return false;
  if (!devmode) return force;
  return s && Has(s, sb::DuplexApplies) && !OrderConflict(model, s, setup) && IsBookletPaperSize(devmode) &&
         !Has(s, sb::FinishingBlocked);
}

bool CDMConstraint::IsStaplePaperSize(DEVMODEW* devmode) {
  const DriverSettingsRecord* s = Settings(devmode);
  if (!s || !LoadOutputBinRecord(devmode) || !LoadFinisherRecord(devmode) || !LoadPaperRecord(devmode)) return false;
  const uint16_t code = CopyValue(PaperCopy(), modelrec::Paper::Code);
  const bool saddle = CopyValue(FinisherCopy(), modelrec::Finisher::Saddle) != 0;
  const bool booklet = Has(s, sb::BookletOn);
  const uint16_t finisherClass = modelrec::Value(printerData_->GetModelInfo(), modelrec::Model::FinisherClass);
  bool refused = false;
  if (finisherClass == kClassSaddleA) {
    refused = code == kSaddleRefusedA && booklet && saddle;
  } else if (finisherClass == kClassSaddleB) {
    refused = OneOf(code, kSaddleRefusedB) && saddle;
  } else if (finisherClass == kClassSaddleC) {
    refused = OneOf(code, kSaddleRefusedC) && saddle;
  } else {
    refused = OneOf(code, kSaddleRefusedOther) && booklet && saddle;
  }
  return !refused && CopyValue(PaperCopy(), modelrec::Paper::StapleAllowed) != 0;
}

bool CDMConstraint::CanUseStaple(DEVMODEW* devmode) {
  const DriverSettingsRecord* s = Settings(devmode);
  const ModelRecord* model = printerData_ ? printerData_->GetModelInfo() : nullptr;
  if (!s || !model || !IsStaplePaperSize(devmode)) return false;
  if (ModelHas(model, mb::MediaTypesOffered) &&
      (!LoadMediaRecord(devmode) || CopyValue(MediaCopy(), modelrec::MediaType::StapleAllowed) == 0))
    return false;
  if (Has(s, sb::FinishingBlocked) || Has(s, sb::SeparationByRotation)) return false;
  if (!LoadInputBinRecord(devmode) || CopyValue(InputBinCopy(), modelrec::InputBin::StapleAllowed) == 0) return false;
  if (!LoadOutputBinRecord(devmode) || CopyValue(OutputBinCopy(), modelrec::OutputBin::Sorter) != 0 ||
      CopyValue(OutputBinCopy(), modelrec::OutputBin::Finisher) == 0)
    return false;
  if (LoadFinisherRecord(devmode)) {
    if (CopyValue(FinisherCopy(), modelrec::Finisher::Staple) == 0) return false;
    if (Has(s, sb::BookletOn) && CopyValue(FinisherCopy(), modelrec::Finisher::Saddle) == 0) return false;
  }
  return !(Has(s, sb::SeparationByOffset) && Has(s, sb::OutputBinFlag1));
}

bool CDMConstraint::CanUsePunch(DEVMODEW* devmode, bool force) {
  const ModelRecord* model = printerData_ ? printerData_->GetModelInfo() : nullptr;
  const SetupData* setup = printerData_ ? printerData_->GetSetupData() : nullptr;
  if (!model || !setup || !ModelHas(model, mb::PunchOffered)) return false;
  if (!devmode) return force;
  const DriverSettingsRecord* s = Settings(devmode);
  if (!s) return false;
  const bool media = ModelHas(model, mb::MediaTypesOffered);
  // The paper's punch value; a user-defined print size has no paper record and is refused
  // where the value is needed.
  const bool paper = LoadPaperRecord(devmode);
  const uint16_t paperPunch = paper ? CopyValue(PaperCopy(), modelrec::Paper::PunchAllowed) : 0;
  if (ModelHas(model, mb::BindingEdges) && paperPunch == 0) return false;
  if (media && (!LoadMediaRecord(devmode) || CopyValue(MediaCopy(), modelrec::MediaType::PunchAllowed) == 0 ||
                CopyValue(MediaCopy(), modelrec::MediaType::Value) == kMediaTransparency))
    return false;
  if (ModelHas(model, mb::CustomSizeDuplex) && Has(s, sb::BookletOn)) return false;
  if (Has(s, sb::FinishingBlocked) || Has(s, sb::SeparationByRotation)) return false;
  if (!LoadFinisherRecord(devmode) || CopyValue(FinisherCopy(), modelrec::Finisher::PunchKind) == 0) return false;
  if (FinisherClassFlag() && Has(s, sb::StapleOn) && StaplePosition(s) == kStapleCentre) return false;
  // The installed punch unit decides the kind the finisher copy punches.
  const uint16_t kind = static_cast<uint16_t>(ReadField(setup, SetupField::FinisherOverride));
  WriteField(finisher_->data(), modelrec::Finisher::PunchKind, kind);
  if (Has(s, sb::BindingInForce)) {
    const uint16_t edge = ReadField(s, SETTINGS_FIELD(BindingEdge)) & sb::BindingEdgeMask;
    if (kind == kPunchTwoHoles && (paperPunch == 4 || (paperPunch == 3 && edge <= 1))) return false;
    if (kind == kPunchFourHoles &&
        (paperPunch == 2 || ((paperPunch == 1 || paperPunch == 3) && (edge == 2 || edge == 3) &&
                             PaperAllowsRotation(devmode))))
      return false;
  }
  return true;
}

bool CDMConstraint::IsRotatePossible(const DEVMODEW* devmode, bool force) {
  const ModelRecord* model = printerData_ ? printerData_->GetModelInfo() : nullptr;
  const SetupData* setup = printerData_ ? printerData_->GetSetupData() : nullptr;
  if (!model || !setup) return false;
  const bool device =
      Has(setup, SetupFlag::StorageDevice) || Has(setup, SetupFlag::SecondStorage) ||
      (Has(setup, SetupFlag::RamDisk) &&
       ReadField(setup, SetupField::RamDiskSize) >= modelrec::Value(model, modelrec::Model::RamDiskMinimum)) ||
      CanRotateAnyMedia(model);
  if (!device) return false;
  if (!force) return true;
  const DriverSettingsRecord* s = Settings(devmode);
  return s && Has(s, sb::Collate) && PaperAllowsRotation(devmode);
}

bool CDMConstraint::PaperAllowsRotation(const DEVMODEW* devmode) {
  const DriverSettingsRecord* s = Settings(devmode);
  const ModelRecord* model = printerData_ ? printerData_->GetModelInfo() : nullptr;
  if (!s || !model) return false;
  const uint16_t index = ReadField(s, SETTINGS_FIELD(PrintSizeIndex));
  const ModelCapabilityRecord* paper =
      index < PaperCount() ? printerData_->FindCapability(modelrec::kCatPaper, index) : nullptr;
  if (!paper) return false;  // a user-defined print size
  const uint16_t stringId = modelrec::Value(paper, modelrec::Paper::StringId);
  if (ModelHas(model, mb::RotationByStringId)) return OneOf(stringId, kTurnableStringIdsNarrow);
  const uint16_t low = modelrec::Value(model, modelrec::Model::RotationMaskLow);
  const uint16_t high = modelrec::Value(model, modelrec::Model::RotationMaskHigh);
  if (low == 0 && high == 0) return OneOf(stringId, kTurnableStringIds);
  if (index < 16) return ((low >> index) & 1u) != 0;
  if (index < 32) return ((high >> (index - 16)) & 1u) != 0;
  return false;
}

bool CDMConstraint::CanUseFeedEdge(const DEVMODEW* devmode, bool force) {
  const ModelRecord* model = printerData_ ? printerData_->GetModelInfo() : nullptr;
  const SetupData* setup = printerData_ ? printerData_->GetSetupData() : nullptr;
  if (!model || !setup || ReadField(setup, SetupField::PdlId) == PdlLanguage::Pdf ||
      !ModelHas(model, mb::BindingEdges))
    return false;
  if (!devmode) return force;
  const DriverSettingsRecord* s = Settings(devmode);
  if (!s) return false;
  if (Has(s, sb::StapleOn) && StaplePosition(s) == kStapleCentre) return false;
  return !Has(s, sb::SeparationByOffset) && !Has(s, sb::SeparationByRotation);
}

int CDMConstraint::ReverseOrderAllowed(const DEVMODEW* devmode, bool force) {
  const ModelRecord* model = printerData_ ? printerData_->GetModelInfo() : nullptr;
  const SetupData* setup = printerData_ ? printerData_->GetSetupData() : nullptr;
  if (!model || !setup || ModelHas(model, mb::DevicePageFeatures)) return 0;
  if (!devmode) return force ? 1 : 0;
  const DriverSettingsRecord* s = Settings(devmode);
  if (!s || Has(s, sb::BinWithoutReverse)) return 0;
  const uint8_t pdl = ReadField(setup, SetupField::PdlId);
  bool busy = Has(s, sb::BookletOn) || Has(s, sb::ManualDuplex);
  if (pdl != PdlLanguage::Pcl && pdl != PdlLanguage::Pcl5e)
    busy = busy || Has(s, sb::CoverOn) || Has(s, sb::PageInsertsOn) || Has(s, sb::OhpInsertOn);
  if (!busy) return 1;
  if (!Has(s, sb::OutputBinFlag5) || ModelHas(model, mb::FaceUpAlwaysReversed)) return 0;
  return Has(setup, SetupFlag::FaceUpReverseOff) ? 2 : 0;
}

bool CDMConstraint::NeedsJobBuffering(const ModelRecord* model, const DriverSettingsRecord* settings,
                                      const SetupData* setup) {
  if (!model || !settings || !setup) return false;
  if (Has(settings, sb::Collate) && !Has(setup, SetupFlag::StorageDevice) && !Has(setup, SetupFlag::RamDisk) &&
      !Has(setup, SetupFlag::SecondStorage) && !CanRotateAnyMedia(model)) {
    const ModelCapabilityRecord* bin =
        printerData_ ? printerData_->FindCapability(modelrec::kCatOutputBin, ReadField(settings, SETTINGS_FIELD(OutputBin)))
                     : nullptr;
    if (Has(settings, sb::MailboxOn) || !bin || modelrec::Value(bin, modelrec::OutputBin::Value) != kBinCollating)
      return true;
  }
  return NeedsPageProcessing(model, settings, setup);
}

bool CDMConstraint::IsLongPaper() {
  DriverSettingsRecord* s = printerData_ ? printerData_->GetDriverSettings() : nullptr;
  if (!s) return false;
  return settingsmodel::MarkLongPaper(s, PaperCount());
}

int16_t CDMConstraint::DefaultPaperCode(const DEVMODEW* devmode) {
  const DriverSettingsRecord* s = Settings(devmode);
  if (!s) return DMPAPER_LETTER;
  switch (ReadField(s, SETTINGS_FIELD(Setting400))) {
    case 0:
      return printerData_ && printerData_->GetUILanguage() == kLanguageUsEnglish ? DMPAPER_LETTER : DMPAPER_A4;
    case 1:
      return DMPAPER_ENV_DL;
    default:
      return -1;
  }
}

uint16_t CDMConstraint::PaperIndexOfDevMode(const DEVMODEW* devmode) {
  if (!devmode || !printerData_) return 0;
  const uint16_t papers = PaperCount();
  for (uint16_t i = 0; i < papers; ++i)
    if (modelrec::Value(printerData_->FindCapability(modelrec::kCatPaper, i), modelrec::Paper::Code) ==
        static_cast<uint16_t>(devmode->dmPaperSize))
      return i;
  return 0;
}

void CDMConstraint::SetJobBuffered(DriverSettingsRecord* settings) {
  if (settings) Put(settings, sb::JobBuffered, true);
}

void CDMConstraint::ClearJobBuffered(DriverSettingsRecord* settings) {
  if (settings) Put(settings, sb::JobBuffered, false);
}
