// Whether a document is spooled: reordered (booklet, covers, inserts, interleaved
// transparencies, smart or manual duplex, reverse or face-up order, poster, print preview),
// or held back for one sheet when the driver must make collated copies itself.
#include "fsmain/DriverSettingsLayout.h"
#include "fsposter/ApiPoster.h"
#include "job/PrintJob.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "userdriver/UserDriver.h"

namespace {

// Transparency interleaving with a copy of each page.
constexpr uint32_t kInterleaveWithCopy = SettingsBit::OhpInsertOn | SettingsBit::OhpInsertOption;

}  // namespace

bool CUserDriver::ModelCollates(CPrintJob* job) {
  const ModelRecord* model = job->GetPrinterData() ? job->GetPrinterData()->GetModelInfo() : nullptr;
  return model && (ReadField(model, modelrec::Model::FlagsA) & (modelrec::ModelBit::CollatesItself | modelrec::ModelBit::CollatesItselfToo)) != 0;
}

bool CUserDriver::DeviceCollates(CPrintJob* job) {
  CApiPrinterData* data = job ? job->GetPrinterData() : nullptr;
  const SetupData* setup = data ? data->GetSetupData() : nullptr;
  if (!setup) return false;
  const uint32_t flags = ReadField(setup, SetupField::Flags);
  if (flags & (SetupFlag::StorageDevice | SetupFlag::SecondStorage)) return true;
  const ModelRecord* model = data->GetModelInfo();
  if ((flags & SetupFlag::RamDisk) && model &&
      ReadField(setup, SetupField::RamDiskSize) >= ReadField(model, modelrec::Model::Word52))
    return true;
  return ModelCollates(job);
}

bool CUserDriver::DecideRecordSpooling(CPrintJob* job, bool* mustReorder) {
  bool reorder = false;
  if (mustReorder) *mustReorder = false;
  CApiPrinterData* data = job ? job->GetPrinterData() : nullptr;
  const auto* s = data ? reinterpret_cast<const DriverSettingsFields*>(data->GetDriverSettings()) : nullptr;
  if (!s) return false;
  auto answer = [&](bool spool) {
    if (mustReorder) *mustReorder = reorder;
    return spool;
  };

  const uint32_t flags = s->SettingFlags;
  if (s->PrintPreview || (*job->GetSheetFlags() & kPreviewRequested)) {
    reorder = true;
    return answer(true);
  }
  if (ActivePoster(job)) {
    reorder = true;
    return answer(true);
  }
  const SetupData* u = data->GetSetupData();
  const ModelRecord* m = data->GetModelInfo();
  const DEVMODEW* d = data->GetDevMode();
  if (!u) return false;

  const uint32_t device = ReadField(u, SetupField::Flags);
  const uint8_t language = ReadField(u, SetupField::PdlId);
  const bool reverse = flags & SettingsBit::ReverseOrder;
  const bool faceUp = flags & SettingsBit::OutputBinFlag5;
  const bool faceUpReverseDisabled = device & SetupFlag::FaceUpReverseOff;
  bool r = false;
  if (faceUp) {
    if (m && (ReadField(m, modelrec::Model::FlagsC) & modelrec::ModelBit::FaceUpAlwaysReversed))
      r = !reverse;
    else
      r = faceUpReverseDisabled == reverse;
  }
  const bool booklet = s->BookletFlags & SettingsBit::BookletOn;
  const bool cover = s->CoverFlags & SettingsBit::CoverOn;
  const bool insert = s->PageInsertFlags & SettingsBit::PageInsertsOn;
  const bool duplex = s->DuplexFlags & SettingsBit::DuplexOn;
  const bool smartDuplex = duplex && ((language == PdlLanguage::Zpdl && (device & SetupFlag::ZpdlSmartDuplex)) ||
                                      (language == PdlLanguage::PclXl && (device & SetupFlag::PclXlSmartDuplex)));
  const bool c5a = booklet || cover || insert || (s->OhpInsertFlags & kInterleaveWithCopy) == kInterleaveWithCopy;
  const bool c5c = (s->DuplexFlags & SettingsBit::ManualDuplex) != 0;
  const bool c5d = !faceUp && !(flags & SettingsBit::BinWithoutReverse) && reverse;
  const bool jobBuffering = flags & SettingsBit::JobBuffered;
  const bool c5f = !jobBuffering && faceUp && !reverse && !faceUpReverseDisabled;
  reorder = c5a || smartDuplex || c5c || c5d || r || c5f;

  const bool collate = flags & SettingsBit::Collate;
  const bool earlierReasons = c5a || smartDuplex || c5c || c5d || r;
  if (!(device & SetupFlag::AppCollateIgnored)) {
    const bool storage = device & (SetupFlag::StorageDevice | SetupFlag::RamDisk | SetupFlag::SecondStorage);
    if (!collate && d && d->dmCollate && d->dmCopies >= 2 && !storage && !ModelCollates(job)) return answer(true);
    if (collate && d && !d->dmCollate && !earlierReasons) return answer(false);
  } else if (collate && d && d->dmCopies == 1 && !earlierReasons) {
    return answer(false);
  }

  if (jobBuffering) {
    if (!faceUp || reverse || cover || insert || smartDuplex) return answer(true);
    return answer(!(!booklet && faceUpReverseDisabled));
  }
  if (faceUp && !reverse && !faceUpReverseDisabled) return answer(true);
  return answer(smartDuplex);
}

CApiPoster* CUserDriver::ActivePoster(CPrintJob* job) {
  CApiPrinterData* data = job ? job->GetPrinterData() : nullptr;
  const auto* s = data ? reinterpret_cast<const DriverSettingsFields*>(data->GetDriverSettings()) : nullptr;
  if (!s || !(s->SettingFlags & SettingsBit::PosterOn)) return nullptr;
  CApiCommonFeatureSet* member = job->FindPosterFeatureSet();
  if (!member || !member->IsKind(CApiPoster::kKind)) return nullptr;
  auto* poster = static_cast<CApiPoster*>(member);
  return poster->IsPosterOn() ? poster : nullptr;
}
