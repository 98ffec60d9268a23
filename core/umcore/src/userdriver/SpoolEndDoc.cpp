// EndDoc of a spooled document: the print preview when it was asked for, the replay in the
// page order, and the copies the driver makes (by replaying again, or by sending the captured
// output of the first copy once more).
#include <vector>

#include "fsmain/ApiFeatureSet.h"
#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModel.h"
#include "fsposter/ApiPoster.h"
#include "job/ObjBrush.h"
#include "job/PrintJob.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "userdriver/UserDriver.h"

namespace {

constexpr uint32_t kEndDocCopyBufferSize = 0x80000;
constexpr uint16_t kEndDocBinCollates = 18;

DriverSettingsFields* EndDocSettingsOf(CPrintJob* job) {
  CApiPrinterData* data = job ? job->GetPrinterData() : nullptr;
  return data ? reinterpret_cast<DriverSettingsFields*>(data->GetDriverSettings()) : nullptr;
}

// The selected output bin collates by itself.
bool OutputBinCollates(CPrintJob* job) {
  const ModelCapabilityRecord* bin = job->GetPrinterData()->GetCurrentOutputBin();
  return bin && modelrec::Value(bin, modelrec::OutputBin::Value) == kEndDocBinCollates;
}

}  // namespace

bool CUserDriver::DriverMakesCopies(CPrintJob* job, CJobEntry* entry) {
  const DriverSettingsFields* settings = EndDocSettingsOf(job);
  if (!settings || entry->copies < 2 || DeviceCollates(job)) return false;
  return !(!(settings->MailBox & SettingsBit::MailboxOn) && OutputBinCollates(job));
}

bool CUserDriver::PreviewSpooledDocument(CPrintJob* job, CJobEntry* entry, bool capture) {
  DriverSettingsFields* settings = EndDocSettingsOf(job);
  if (settings && (settings->SettingFlags & SettingsBit::PosterOn))
    if (CApiCommonFeatureSet* member = job->FindPosterFeatureSet(); member && member->IsKind(CApiPoster::kKind))
      static_cast<CApiPoster*>(member)->StartDoc(job);
  if (!BuildPageOrder(job)) {
    DropJob(job);
    return false;
  }
  if (!(settings = EndDocSettingsOf(job))) {
    DropJob(job);
    return false;
  }
  if ((settings->BookletFlags & SettingsBit::BookletOn) && entry->pageCount) {
    std::vector<uint8_t> flags(entry->pageCount, 0);
    if (MarkPaperSizeChanges(flags.data(), entry)) {
      const int answer = ConfirmMixedBookletPaper(job);
      if (answer == IDCANCEL) {
        entry->spooling = false;
        entry->cancelled = true;
        AbortJob(job);
        return false;
      }
      if (answer == IDOK) {
        entry->mixedPaperAccepted = true;
        settingsmodel::SetBookletOn(settings, false);
        if (!(settings->PolicyFlags & SettingsBit::PagesPerSheetForced)) {
          settingsmodel::SetNupPages(settings, 1);
          settingsmodel::SetCellsTurned(settings, false);
        }
        settingsmodel::SetDuplexOn(settings, false);
      }
    }
  }
  BuildPageOrder(job);
  if (FindJobEntry(job) != entry) return false;
  if (!job->GetPageOrder()) job->SetPageOrder(entry->pageOrder.empty() ? nullptr : entry->pageOrder.data());

  // The preview belongs to the main feature set, wherever it stands in the chain.
  CApiFeatureSet* main = nullptr;
  CObjArray<CApiCommonFeatureSet>* chain = job->GetFeatureSets();
  for (int i = 0; chain && i < chain->GetCount() && !main; ++i)
    if (CApiCommonFeatureSet* member = chain->GetAt(i);
        member && member->GetPriorityTable() && member->IsKind(kFeatureSetMain))
      main = static_cast<CApiFeatureSet*>(member);
  ++m_previewDepth;
  const bool printed = main && main->RunPrintPreview(job, this);
  --m_previewDepth;
  if (!StillOurs(job) || FindJobEntry(job) != entry) return false;
  if (entry->spoolDamaged) {
    EndDamagedSpool(job, "during the print preview");
    return false;
  }
  if (!printed || entry->cancelled) {
    if (capture) CloseFile(&entry->captureFile);
    DropJob(job);
    m_bDocumentOpen = false;
    return false;
  }
  const SetupData* setup = job->GetPrinterData()->GetSetupData();
  if (setup && !(ReadField(setup, SetupField::PdlMode) & SetupPdlMode::RasterMode)) job->GetBrushPool()->RemoveAll();
  return true;
}

bool CUserDriver::EndSpooledDocument(CPrintJob* job, CJobEntry* entry, bool* capture) {
  *capture = false;
  if (entry->spoolFailure) {
    OnSpoolFailure(job, 0);
    DropJob(job);
    return false;
  }
  if (!CloseLastPageNode(job, entry)) {
    OnSpoolFailure(job, GetLastError());
    DropJob(job);
    return false;
  }
  DriverSettingsFields* settings = EndDocSettingsOf(job);
  const SetupData* setup = job->GetPrinterData() ? job->GetPrinterData()->GetSetupData() : nullptr;
  if (!settings || !setup) {
    DropJob(job);
    return false;
  }
  const bool manualDuplex = settings->DuplexFlags & SettingsBit::ManualDuplex;
  const bool posterOn = ActivePoster(job) != nullptr;
  const uint8_t language = ReadField(setup, SetupField::PdlId);
  const bool zpdlOutput = ReadField(setup, SetupField::ZpdlOptions) & ZpdlOption::ZpdlOutput;
  const bool gdiMode = ReadField(setup, SetupField::PdlMode) & SetupPdlMode::RasterMode;
  const bool interleave = settings->OhpInsertFlags & SettingsBit::OhpInsertOn;
  bool driverCopies = DriverMakesCopies(job, entry);
  bool captured = driverCopies && language != PdlLanguage::Oakt && !manualDuplex;

  if (driverCopies && entry->pageCount <= settings->NupPages && entry->sheetThreshold == 0 && language != PdlLanguage::Zpdl &&
      zpdlOutput && !gdiMode && !manualDuplex && !posterOn)
    entry->sheetThreshold = settings->NupPages;
  const bool printerMayCopy = language != PdlLanguage::Zpdl || !zpdlOutput || gdiMode;
  if (driverCopies && entry->sheetThreshold && printerMayCopy && !interleave && !posterOn && !manualDuplex) {
    driverCopies = captured = false;
    entry->replayCopies = entry->copies;
    entry->copies = 1;
  }
  if (captured) {
    HANDLE file = CreateSpoolFile(job);
    if (file == INVALID_HANDLE_VALUE) {
      OnSpoolFailure(job, GetLastError());
      DropJob(job);
      return false;
    }
    entry->captureFile = file;
    job->SetMirrorFile(file);
    entry->lastCopy = true;
  }
  entry->spooling = false;

  // A replay that stopped: the job is gone, or the file was damaged and the job is ended.
  auto replayLost = [&] {
    if (StillOurs(job) && FindJobEntry(job) == entry && entry->spoolDamaged) EndDamagedSpool(job, "at EndDoc");
    return !StillOurs(job) || FindJobEntry(job) != entry;
  };

  if (settings->PrintPreview || (*job->GetSheetFlags() & kPreviewRequested)) {
    if (!PreviewSpooledDocument(job, entry, captured)) return false;
  } else {
    job->ClosePreviewSession();
  }

  if (!ReplayPages(job) && replayLost()) return false;
  const int32_t copies = entry->copies;
  if (driverCopies && job->GetEndedSheetCount() < 2 && copies > 2 && printerMayCopy && !interleave &&
      language != PdlLanguage::Oakt && !posterOn && !manualDuplex) {
    // A short document: the printer makes the further copies of one more pass.
    driverCopies = false;
    if (captured) {
      captured = false;
      job->PassOutputOn();
      job->SetMirrorFile(INVALID_HANDLE_VALUE);
      CloseFile(&entry->captureFile);
    }
    entry->replayCopies = copies - 1;
    entry->copies = 1;
    job->DispatchEndDoc();
    job->ApplyDevMode();
    job->DispatchStartDoc(false);
    if (!ReplayPages(job) && replayLost()) return false;
  }
  if (entry->cancelled) {
    if (captured) CloseFile(&entry->captureFile);
    DropJob(job);
    return false;
  }
  std::vector<uint8_t> buffer;
  if (captured) {
    job->DispatchEndDoc();
    job->PassOutputOn();  // a failed output fails the copies below
    job->SetMirrorFile(INVALID_HANDLE_VALUE);
    CloseFile(&entry->spoolFile);
    buffer.resize(kEndDocCopyBufferSize);
  }
  if (driverCopies) {
    bool make = true;
    if (NeedsManualDuplexCopyPrompt(reinterpret_cast<DriverSettingsRecord*>(EndDocSettingsOf(job)))) {
      make = ShowSpoolError(job) == IDOK;
      if (make && FindJobEntry(job) == entry) {
        settingsmodel::SetDuplexSeparator(EndDocSettingsOf(job), false);
        entry->rebuildWithoutSeparator = true;
        entry->orderBuilt = false;
      }
    }
    for (int32_t i = 1; make && i < copies; ++i) {
      entry->lastCopy = i == copies - 1;
      if (!captured) {
        job->DispatchEndDoc();
        job->ApplyDevMode();
        job->DispatchStartDoc(false);
        if (!ReplayPages(job) && replayLost()) return false;
      } else if (!CopySpoolToPrinter(entry->captureFile, job, buffer.data(), kEndDocCopyBufferSize)) {
        break;
      }
    }
  }
  if (captured)
    CloseFile(&entry->captureFile);
  else
    CloseFile(&entry->spoolFile);
  *capture = captured;
  return true;
}
