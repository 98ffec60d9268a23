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

// Driver settings flag word.
constexpr uint32_t kReverse = 1u << 3;
constexpr uint32_t kCollate = 1u << 7;
constexpr uint32_t kFaceUp = 1u << 12;
constexpr uint32_t kJobBuffering = 1u << 16;
constexpr uint32_t kBinWithoutReverse = 1u << 19;
constexpr uint32_t kPoster = 1u << 28;
constexpr uint16_t kDuplexOn = 0x1;
constexpr uint16_t kManualDuplex = 0x2;
constexpr uint16_t kBookletOn = 0x1;
constexpr uint32_t kCoverOn = 0x1;
constexpr uint32_t kPageInsertOn = 0x1;
constexpr uint32_t kInterleaveWithCopy = 0x3;
// Sheet flags: the print preview was on at a page end.
constexpr uint32_t kSheetPreviewWanted = 0x200;

// Setup data device flags.
constexpr uint32_t kFaceUpReverseDisabled = 1u << 9;
constexpr uint32_t kAppCollateIgnored = 1u << 12;
constexpr uint32_t kPclXlSmartDuplex = 1u << 19;
constexpr uint32_t kZpdlSmartDuplex = 1u << 20;
constexpr uint8_t kPdlPclXl = 0;
constexpr uint8_t kPdlZpdl = 3;

// Model record flag words.
constexpr uint32_t kModelCollatesA = 1u << 17;  // FlagsA
constexpr uint32_t kModelCollatesB = 1u << 18;  // FlagsA
constexpr uint32_t kFaceUpAlwaysReversed = 1u << 10;  // FlagsC

}  // namespace

// Either of the two bits is enough. A job without printer data or model record answers false, but
// the job itself must not be null.
bool CUserDriver::ModelCollates(CPrintJob* job) {
  const ModelRecord* model = job->GetPrinterData() ? job->GetPrinterData()->GetModelInfo() : nullptr;
  return model && (ReadField(model, modelrec::Model::FlagsA) & (kModelCollatesA | kModelCollatesB)) != 0;
}

// Storage on the device answers first, and only without it does the model record decide. A null
// job, or one without setup data, answers false.
bool CUserDriver::DeviceCollates(CPrintJob* job) {
  CApiPrinterData* data = job ? job->GetPrinterData() : nullptr;
  const SetupData* setup = data ? data->GetSetupData() : nullptr;
  if (!setup) return false;
  const uint32_t flags = ReadField(setup, SetupField::Flags);
  if (flags & (SetupFlag::StorageDevice | SetupFlag::SecondStorage)) return true;
  const ModelRecord* model = data->GetModelInfo();
  // A RAM disk counts only when its size reaches the model's Word52; an equal size is enough.
  if ((flags & SetupFlag::RamDisk) && model &&
      ReadField(setup, SetupField::RamDiskSize) >= ReadField(model, modelrec::Model::Word52))
    return true;
  return ModelCollates(job);
}

// Gives two separate answers: the return value says whether to spool, mustReorder whether the page
// order or layout calls for it. They can differ: a booklet as the only reason, without job
// buffering, sets mustReorder yet returns false.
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
  // Preview and poster are settled before the setup data is looked at, so they spool even when
  // that is null.
  if (s->PrintPreview || (*job->GetSheetFlags() & kSheetPreviewWanted)) {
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
  // Leaves without going through answer, so mustReorder keeps the false stored at the start.
  if (!u) return false;

  const uint32_t device = ReadField(u, SetupField::Flags);
  const uint8_t language = ReadField(u, SetupField::PdlId);
  const bool reverse = flags & kReverse;
  const bool faceUp = flags & kFaceUp;
  const bool faceUpReverseDisabled = device & kFaceUpReverseDisabled;
  bool r = false;
  // Without the model bit, r is true when the two flags agree. Face up with both clear gives r
  // true; setting just one of them gives false. With the model bit, only the reverse flag matters.
  if (faceUp) {
    if (m && (ReadField(m, modelrec::Model::FlagsC) & kFaceUpAlwaysReversed))
      r = !reverse;
    else
      r = faceUpReverseDisabled == reverse;
  }
  const bool booklet = s->BookletFlags & kBookletOn;
  const bool cover = s->CoverFlags & kCoverOn;
  const bool insert = s->PageInsertFlags & kPageInsertOn;
  const bool duplex = s->DuplexFlags & kDuplexOn;
  // Smart duplex needs duplex switched on and the device flag that belongs to the current
  // language; a flag for the other language has no effect.
  const bool smartDuplex = duplex && ((language == kPdlZpdl && (device & kZpdlSmartDuplex)) ||
                                      (language == kPdlPclXl && (device & kPclXlSmartDuplex)));
  const bool c5a = booklet || cover || insert || (s->OhpInsertFlags & kInterleaveWithCopy) == kInterleaveWithCopy;
  const bool c5c = (s->DuplexFlags & kManualDuplex) != 0;
  const bool c5d = !faceUp && !(flags & kBinWithoutReverse) && reverse;
  const bool jobBuffering = flags & kJobBuffering;
  const bool c5f = !jobBuffering && faceUp && !reverse && !faceUpReverseDisabled;
  reorder = c5a || smartDuplex || c5c || c5d || r || c5f;

  const bool collate = flags & kCollate;
  const bool earlierReasons = c5a || smartDuplex || c5c || c5d || r;
  if (!(device & kAppCollateIgnored)) {
    const bool storage = device & (SetupFlag::StorageDevice | SetupFlag::RamDisk | SetupFlag::SecondStorage);
    // The application wants collated copies that nothing else will make: with dmCopies 3,
    // dmCollate set, the driver's collate off and no storage or model support, the document is
    // spooled even if mustReorder is false. Here the RAM disk bit counts whatever the disk's size,
    // unlike in DeviceCollates.
    if (!collate && d && d->dmCollate && d->dmCopies >= 2 && !storage && !ModelCollates(job)) return answer(true);
    if (collate && d && !d->dmCollate && !earlierReasons) return answer(false);
  } else if (collate && d && d->dmCopies == 1 && !earlierReasons) {
    return answer(false);
  }

  if (jobBuffering) {
    // With job buffering, only a face-up job in normal order without cover, insert or smart duplex
    // gets past this line. The next one then declines to spool it just when there is no booklet
    // and the device has face-up reversing disabled.
    if (!faceUp || reverse || cover || insert || smartDuplex) return answer(true);
    return answer(!(!booklet && faceUpReverseDisabled));
  }
  if (faceUp && !reverse && !faceUpReverseDisabled) return answer(true);
  return answer(smartDuplex);
}

// Returns null unless the poster bit is set, the job has a poster feature set and that set is
// switched on. The kind is checked before the static_cast because the cast itself verifies
// nothing.
CApiPoster* CUserDriver::ActivePoster(CPrintJob* job) {
  CApiPrinterData* data = job ? job->GetPrinterData() : nullptr;
  const auto* s = data ? reinterpret_cast<const DriverSettingsFields*>(data->GetDriverSettings()) : nullptr;
  if (!s || !(s->SettingFlags & kPoster)) return nullptr;
  CApiCommonFeatureSet* member = job->FindPosterFeatureSet();
  if (!member || !member->IsKind(CApiPoster::kKind)) return nullptr;
  auto* poster = static_cast<CApiPoster*>(member);
  return poster->IsPosterOn() ? poster : nullptr;
}
