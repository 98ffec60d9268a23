// The document record (type 1): the application's DEVMODE becomes the job's, the document
// information file a marker names is read, the modules are reloaded and the document starts
// in the chain. A later document record (a DEVMODE change inside the document) goes through
// the same steps and ends the current sheet when the page layout changed.
#include <algorithm>
#include <cstring>
#include <string>

#include "ddi/RecordHead.h"
#include "ddi/StateRecordLayout.h"
#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModel.h"
#include "fsmain/SettingsModelCovers.h"
#include "fsmain/SettingsModelJobStorage.h"
#include "fsmain/SettingsModelLocks.h"
#include "fsmain/SettingsModelPaper.h"
#include "fsposter/ApiPoster.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "userdriver/DocumentInfoLayout.h"
#include "userdriver/DocumentNameMarker.h"
#include "userdriver/SpoolFileLayout.h"
#include "userdriver/UserDriver.h"

namespace {

constexpr char kOperation[] = "CUserDriver::OnDocumentRecord";

// Settings bits the layout snapshot reads.
constexpr uint32_t kNupFlagBits = 0x1 | 0x8;
constexpr uint16_t kBookletBits4to11 = 0x0FF0;
constexpr uint32_t kHoldStorageKind = 10;
constexpr uint16_t kQualityOverrideIndex = 100;
constexpr int16_t kCustomPaperSize = 396;
constexpr double kSmallestBinding = 0.2;
constexpr uint32_t kModelCodeShowsName = 200;
constexpr uint32_t kModelCodeCad = 10;
constexpr uint16_t kDocumentBinCollates = 18;
constexpr int kApplicationNameUnits = 260;

// The page layout of the settings, compared and restored across a DEVMODE change.
struct LayoutSnapshot {
  uint16_t pagesPerSheet;
  uint32_t nupFlags;  // bits 0 and 3
  uint16_t nupOrder;
  double gutterA;
  double gutterB;
  bool bit17;
  bool booklet;
};

// What a spooled or several-pages-per-sheet document carries over a DEVMODE change.
struct ExtendedSnapshot {
  uint16_t bookletBits;  // bits 4-11 of the booklet word
  uint32_t setting72;
  bool pageListBit;
  uint16_t foldCount;
  bool duplexBit2;
};

LayoutSnapshot TakeLayout(const DriverSettingsRecord* s) {
  return {ReadField(s, SETTINGS_FIELD(NupPages)),
          ReadField(s, SETTINGS_FIELD(NupFlags)) & kNupFlagBits,
          ReadField(s, SETTINGS_FIELD(NupOrder)),
          ReadField(s, SETTINGS_FIELD(GutterA)),
          ReadField(s, SETTINGS_FIELD(GutterB)),
          (ReadField(s, SETTINGS_FIELD(SettingFlags)) & SettingsBit::GutterNoReduce) != 0,
          (ReadField(s, SETTINGS_FIELD(BookletFlags)) & SettingsBit::BookletOn) != 0};
}

bool SameLayout(const LayoutSnapshot& a, const LayoutSnapshot& b) {
  return a.pagesPerSheet == b.pagesPerSheet && a.nupFlags == b.nupFlags && a.nupOrder == b.nupOrder &&
         a.gutterA == b.gutterA && a.gutterB == b.gutterB && a.bit17 == b.bit17;
}

// The sheet count of a fold set: the low byte of the staple count on models that limit it,
// else bits 10-15 of the staple word.
bool FoldCountInStapleCount(CApiPrinterData* pd) {
  return modelrec::Value(pd->GetModelInfo(), modelrec::Model::StapleCountLimit) != 0;
}

uint16_t ReadFoldCount(CApiPrinterData* pd, const DriverSettingsRecord* s) {
  if (FoldCountInStapleCount(pd)) return ReadField(s, SETTINGS_FIELD(StapleCount)) & 0xFF;
  return (ReadField(s, SETTINGS_FIELD(Staple)) >> SettingsBit::StapleCountShift) & SettingsBit::StapleCountMask;
}

void WriteFoldCount(CApiPrinterData* pd, DriverSettingsRecord* s, uint16_t count) {
  if (FoldCountInStapleCount(pd)) {
    const uint16_t word = ReadField(s, SETTINGS_FIELD(StapleCount));
    WriteField(s, SETTINGS_FIELD(StapleCount), static_cast<uint16_t>((word & 0xFF00) | (count & 0xFF)));
    return;
  }
  const uint16_t word = ReadField(s, SETTINGS_FIELD(Staple));
  const uint16_t mask = SettingsBit::StapleCountMask << SettingsBit::StapleCountShift;
  WriteField(s, SETTINGS_FIELD(Staple), static_cast<uint16_t>((word & ~mask) | ((count << SettingsBit::StapleCountShift) & mask)));
}

ExtendedSnapshot TakeExtended(CApiPrinterData* pd, const DriverSettingsRecord* s) {
  return {static_cast<uint16_t>(ReadField(s, SETTINGS_FIELD(BookletFlags)) & kBookletBits4to11),
          ReadField(s, SETTINGS_FIELD(Setting72)),
          (ReadField(s, SETTINGS_FIELD(PageListFlags)) & SettingsBit::PageListFlag0) != 0, ReadFoldCount(pd, s),
          (ReadField(s, SETTINGS_FIELD(DuplexFlags)) & SettingsBit::DuplexSeparator) != 0};
}

template <class T>
void SetBits(DriverSettingsRecord* s, TypedField<T> field, std::type_identity_t<T> bits, bool on) {
  const T value = ReadField(s, field);
  WriteField(s, field, static_cast<T>(on ? (value | bits) : (value & ~bits)));
}

// The mixed-paper answer prints every page on its own sheet, single-sided.
void ApplyMixedPaper(DriverSettingsRecord* s) {
  settingsmodel::SetBookletOn(s, false);
  settingsmodel::SetDuplexOn(s, false);
  if (ReadField(s, SETTINGS_FIELD(PolicyFlags)) & SettingsBit::PagesPerSheetForced) return;
  settingsmodel::SetNupPages(s, uint16_t{1});
  settingsmodel::SetCellsTurned(s, false);
}

void RestoreExtended(CPrintJob* job, CApiPrinterData* pd, DriverSettingsRecord* s, const LayoutSnapshot& layout,
                     const ExtendedSnapshot& ext, bool mixedPaper) {
  settingsmodel::SetBookletFlags(s, static_cast<uint16_t>(ext.bookletBits | (layout.booklet ? SettingsBit::BookletOn : 0)),
                                 static_cast<uint16_t>(kBookletBits4to11 | SettingsBit::BookletOn));
  WriteField(s, SETTINGS_FIELD(Setting72), ext.setting72);
  settingsmodel::SetPageListCover(s, ext.pageListBit);
  WriteFoldCount(pd, s, ext.foldCount);
  settingsmodel::SetDuplexSeparator(s, ext.duplexBit2);
  // The page layout stays as the document began only where a booklet, the poster or a
  // setting of the document's own depends on it.
  const bool keepLayout = layout.booklet || (ReadField(s, SETTINGS_FIELD(SettingFlags)) & SettingsBit::PosterOn) ||
                          job->FindPosterFeatureSet() != nullptr;
  if (keepLayout) {
    settingsmodel::SetNupPages(s, layout.pagesPerSheet);
    settingsmodel::SetNupFlags(s, layout.nupFlags, kNupFlagBits);
    settingsmodel::SetPageOrder(s, layout.nupOrder);
  }
  if (mixedPaper) ApplyMixedPaper(s);
}

// The position of the record of a category whose field holds value; -1 when none does.
template <class T>
int PositionOf(CApiPrinterData* pd, uint16_t category, TypedField<T> field, T value) {
  const int count = pd->CountCapabilities(category);
  for (int i = 0; i < count; ++i)
    if (modelrec::Value(pd->FindCapability(category, static_cast<uint16_t>(i)), field) == value) return i;
  return -1;
}

void ApplyDocumentInfoFields(CApiPrinterData* pd, DriverSettingsRecord* s, DEVMODEW* dm, const uint8_t* block) {
  if (const uint16_t code = ReadField(block, docinfo::ModelPaperCode)) {
    const int at = PositionOf(pd, modelrec::kCatPaper, modelrec::Paper::Code, code);
    settingsmodel::SetPrintSize(s, static_cast<uint16_t>(at < 0 ? 0 : at));
  }
  if (const uint16_t media = ReadField(block, docinfo::MediaType)) dm->dmMediaType = media;
  if (ReadField(block, docinfo::QualityOverride)) settingsmodel::SetPrintSize(s, kQualityOverrideIndex);
  if (ReadField(block, docinfo::CustomPaper)) dm->dmPaperSize = kCustomPaperSize;
}

void ApplyBinding(DriverSettingsRecord* s, const DEVMODEW* dm, const uint8_t* block) {
  const double binding = ReadField(block, docinfo::Binding);
  if (!(binding > kSmallestBinding) || !(dm->dmFields & DM_DUPLEX)) return;
  const bool landscape = dm->dmOrientation == DMORIENT_LANDSCAPE;
  const bool longEdge = dm->dmDuplex == DMDUP_VERTICAL;
  const bool shortEdge = dm->dmDuplex == DMDUP_HORIZONTAL;
  if ((!landscape && longEdge) || (landscape && shortEdge))
    WriteField(s, SETTINGS_FIELD(GutterA), binding);
  else if ((!landscape && shortEdge) || (landscape && longEdge))
    WriteField(s, SETTINGS_FIELD(GutterB), binding);
}

// The name of the application printing: the window text of the active window's parent (or
// of the active window), else the path of the program.
std::u16string ApplicationName() {
  WCHAR text[kApplicationNameUnits] = {};
  if (HWND active = GetActiveWindow()) {
    HWND parent = GetParent(active);
    GetWindowTextW(parent ? parent : active, text, kApplicationNameUnits);
  }
  if (!text[0]) GetModuleFileNameW(nullptr, text, kApplicationNameUnits);
  text[kApplicationNameUnits - 1] = 0;
  return text;
}

// Programs whose lines and paths print black on monochrome output.
constexpr const char16_t* kCadNames[] = {u"AutoCAD",  u"Tribon", u"Modelling", u"Modeling", u"Drafting",
                                         u"Nesting",  u"HiBS",   u"Batch",     u"Brava",    u"Drawing"};

void ApplyApplicationName(CApiPrinterData* pd, DriverSettingsRecord* s) {
  const uint32_t model = modelrec::Code(pd->GetModelInfo());
  if (model != kModelCodeShowsName && model != kModelCodeCad) return;
  const std::u16string name = ApplicationName();
  if (model == kModelCodeShowsName) {
    MessageBoxW(nullptr, name.c_str(), u"Application name", MB_OK);
    return;
  }
  const bool cad = std::any_of(std::begin(kCadNames), std::end(kCadNames),
                               [&name](const char16_t* word) { return name.find(word) != std::u16string::npos; });
  if (cad) SetBits<uint16_t>(s, SETTINGS_FIELD(ImageFlags), SettingsBit::ImageCad, true);
}

// The user-box fields a held job keeps over a new DEVMODE.
struct HeldFields {
  uint16_t mode;
  uint16_t number;
  char password[sizeof(DriverSettingsFields::UserBoxPassword)];
};

// The policy login of the job: an application's DEVMODE never brings one, so a login the
// application claims does not let the job pass the policy check.
struct PolicyLogin {
  uint8_t user[sizeof(DriverSettingsFields::PolicyUserName)];
  uint8_t password[sizeof(DriverSettingsFields::PolicyPassword)];
};

void SaveLogin(const DriverSettingsRecord* s, PolicyLogin* login) {
  std::memcpy(login->user, FieldBytes(s, SETTINGS_FIELD(PolicyUserName)), sizeof login->user);
  std::memcpy(login->password, FieldBytes(s, SETTINGS_FIELD(PolicyPassword)), sizeof login->password);
}

void RestoreLogin(DriverSettingsRecord* s, const PolicyLogin& login) {
  settingsmodel::SetPolicyUserName(s, login.user, sizeof login.user);
  settingsmodel::SetPolicyPassword(s, login.password, sizeof login.password);
}

}  // namespace

uint32_t CUserDriver::OnDocumentRecord(CPrintJob* job, uint8_t* record, uint32_t available, bool) {
  uint32_t consumed = 0;
  uint8_t* complete = AssembleRecord(job, record, available, &consumed, static_cast<uint32_t>(RecordType::Document));
  if (!complete) return consumed;
  return HandleDocumentRecord(job, complete) ? consumed : 0;
}

void CUserDriver::TakeDocumentInfo(CPrintJob* job, uint8_t* record, const std::u16string& name) {
  DocumentNameMarker marker;
  if (job->GetDocumentInfo() || !ParseDocumentNameMarker(name, &marker)) return;
  uint8_t* block = job->NewDocumentInfo();
  if (!block) return;
  if (marker.byteCount == 0) {
    job->DropDocumentInfo();
    return;
  }
  WCHAR temp[MAX_PATH + 1] = {};
  const DWORD tempLength = GetTempPathW(MAX_PATH + 1, temp);
  std::u16string path;
  if (tempLength == 0 || tempLength > MAX_PATH || !DocumentInfoPath(marker.fileName, temp, &path)) {
    // A file outside the user's temporary folder is neither read nor deleted; the name
    // stays as the application gave it.
    debugmsg::Failure(kOperation, "the document information file is not a file of the temporary folder");
    job->DropDocumentInfo();
    return;
  }
  const uint32_t size = std::min<uint32_t>(marker.byteCount, docinfo::kSize);
  if (!ReadDocumentInfoFile(block, path.c_str(), size)) job->DropDocumentInfo();
  if (!marker.hasTitle) return;
  char16_t title[docrec::kNameUnits] = {};
  std::copy_n(marker.title.begin(), std::min<size_t>(marker.title.size(), docrec::kNameUnits - 1), title);
  std::memcpy(FieldBytes(record, docrec::DocumentName), title, sizeof title);
}

bool CUserDriver::HandleDocumentRecord(CPrintJob* job, uint8_t* record) {
  const uint32_t length = ReadField(record, rechead::Length);
  DEVMODEW* dm = reinterpret_cast<DEVMODEW*>(record + docrec::kSize);
  if (length < docrec::kSize + sizeof(DEVMODEW) || dm->dmSize < sizeof(DEVMODEW) ||
      uint32_t{dm->dmSize} + dm->dmDriverExtra > length - docrec::kSize) {
    debugmsg::Failure(kOperation, "the DEVMODE does not fit the document record");
    return false;
  }
  const uint32_t devmodeBytes = uint32_t{dm->dmSize} + dm->dmDriverExtra;

  char16_t units[docrec::kNameUnits];
  std::memcpy(units, FieldBytes(record, docrec::DocumentName), sizeof units);
  units[docrec::kNameUnits - 1] = 0;
  TakeDocumentInfo(job, record, units);
  std::memcpy(units, FieldBytes(record, docrec::DocumentName), sizeof units);
  units[docrec::kNameUnits - 1] = 0;

  CJobEntry* entry = FindJobEntry(job);
  CPrinterData* pd = job->GetOwnPrinterData();
  if (!entry || !pd) return true;
  // Before the first document the job's DEVMODE may still lack the settings record.
  DriverSettingsRecord* settings = pd->GetDriverSettings();
  const LayoutSnapshot layout = settings ? TakeLayout(settings) : LayoutSnapshot{};
  const bool extended = settings && ((entry->decisionMade && entry->spoolDecided) ||
                                     (entry->documentRecordSeen && layout.pagesPerSheet > 1));
  const ExtendedSnapshot ext = extended ? TakeExtended(pd, settings) : ExtendedSnapshot{};
  const bool hadSettings = settings != nullptr;

  if (units[0]) {
    WCHAR* jobName = job->GetDocumentName();
    size_t n = 0;
    for (; n + 1 < 128 && units[n]; ++n) jobName[n] = units[n];
    jobName[n] = 0;
  }

  // A document played again from the spool file takes the bin its page was printed from.
  const int media = entry->pageMedia.GetCount();
  if (!entry->pageFlags.empty() && entry->currentPage > 0 && media > 0) {
    const int at = std::min(entry->currentPage - 1, media - 1);
    if (const PageMediaEntry* page = entry->pageMedia.GetAt(at)) dm->dmDefaultSource = page->inputBin;
  }
  if (entry->mixedPaperAccepted) dm->dmDuplex = DMDUP_SIMPLEX;

  const bool held = settings && pd->GetHoldFlag();
  HeldFields kept{};
  if (held) {
    kept.mode = ReadField(settings, SETTINGS_FIELD(UserBoxMode));
    kept.number = ReadField(settings, SETTINGS_FIELD(UserBoxNumber));
    std::memcpy(kept.password, FieldBytes(settings, SETTINGS_FIELD(UserBoxPassword)), sizeof kept.password);
  }
  // The job's own login lives as long as the job; the first document starts without one.
  PolicyLogin login{};
  if (entry->documentRecordSeen && settings) SaveLogin(settings, &login);

  pd->SetDevModeFrom(dm, devmodeBytes);
  settings = pd->GetDriverSettings();
  DEVMODEW* jobDm = pd->GetDevMode();
  if (!settings || !jobDm) {
    debugmsg::Failure(kOperation, "the document's DEVMODE could not be applied");
    return false;
  }
  RestoreLogin(settings, login);
  if (held) {
    settingsmodel::SetUserBoxMode(settings, kept.mode);
    settingsmodel::SetUserBoxNumber(settings, kept.number);
    settingsmodel::SetUserBoxPassword(settings, kept.password, sizeof kept.password);
  }
  if (entry->mixedPaperAccepted) ApplyMixedPaper(settings);
  if (!held) {
    const uint32_t storage = ReadField(settings, SETTINGS_FIELD(JobStorage));
    if ((storage & SettingsBit::JobStorageOn) && (storage & SettingsBit::JobStorageModeMask) == kHoldStorageKind) pd->SetHoldFlag(true);
  }

  if (const uint8_t* block = job->GetDocumentInfo()) {
    ApplyDocumentInfoFields(pd, settings, jobDm, block);
    ApplyDocumentInfo(settings, block);
    ApplyBinding(settings, jobDm, block);
    const int at = PositionOf(pd, modelrec::kCatMediaType, modelrec::MediaType::Value,
                              static_cast<uint16_t>(jobDm->dmMediaType));
    settingsmodel::SetMediaType(settings, static_cast<uint16_t>(at < 0 ? 0 : at));
  }

  if (extended) RestoreExtended(job, pd, settings, layout, ext, entry->mixedPaperAccepted);

  if (entry->documentRecordSeen && hadSettings && !layout.booklet &&
      !SameLayout(layout, TakeLayout(settings))) {
    // The pages of the old layout end their sheet before the new layout applies.
    const bool driverCopies = entry->outputCapture || (entry->decisionMade && entry->spoolDecided);
    const short copies = jobDm->dmCopies;
    if (driverCopies) jobDm->dmCopies = 1;
    job->CloseCurrentSheet(layout.pagesPerSheet >= 2 ? 1 : 0);
    if (driverCopies) jobDm->dmCopies = copies;
    if (entry->sheetThreshold) entry->sheetThreshold = 1;
  }

  pd->RefreshModules();
  job->ApplyDevMode();
  settings = pd->GetDriverSettings();
  jobDm = pd->GetDevMode();
  if (!settings || !jobDm) {
    debugmsg::Failure(kOperation, "the job lost its settings when the modules were reloaded");
    return false;
  }
  // A DEVMODE change inside a spooled document: the pages from here on begin with its media.
  if (entry->spooling) RecordPageMedia(entry, jobDm);

  // The policy login is decided before the document starts: the job header the PDL writes
  // there carries the user who logged in for this job and the settings the policies force.
  // A refusal is kept and stops the job at its first page.
  if (!job->IsDocumentStarted() && job->GetEndedSheetCount() == 0) {
    (void)RunPolicyCheck(job);
    settings = pd->GetDriverSettings();
    jobDm = pd->GetDevMode();
    if (!settings || !jobDm) {
      debugmsg::Failure(kOperation, "the job lost its settings in the policy check");
      return false;
    }
  }
  const SetupData* setup = pd->GetSetupData();
  const uint8_t pdl = setup ? ReadField(setup, SetupField::PdlId) : 0;
  const bool manualDuplex = (ReadField(settings, SETTINGS_FIELD(DuplexFlags)) & SettingsBit::ManualDuplex) != 0;
  job->DispatchStartDoc(!entry->decisionMade && (pdl == PdlLanguage::Zpdl || pdl == PdlLanguage::Oakt) && !manualDuplex);

  ApplyApplicationName(pd, settings);

  const short receivedCopies = jobDm->dmCopies;
  if (entry->spoolDecided) ApplySpooledCopies(job, entry);
  if (!entry->decisionMade) {
    bool mustReorder = false;
    const bool spool = DecideRecordSpooling(job, &mustReorder);
    entry->spooling = spool;
    entry->spoolDecided = spool;
    if (spool && !mustReorder && setup) {
      const uint8_t zpdlOutput = (ReadField(setup, SetupField::ZpdlOptions) & ZpdlOption::ZpdlOutput) != 0;
      const bool gdiMode = ReadField(setup, SetupField::PdlMode) & SetupPdlMode::RasterMode;
      CApiCommonFeatureSet* poster = job->FindPosterFeatureSet();
      const bool posterActive = (ReadField(settings, SETTINGS_FIELD(SettingFlags)) & SettingsBit::PosterOn) && poster &&
                                poster->IsKind(CApiPoster::kKind) && static_cast<CApiPoster*>(poster)->IsPosterOn();
      if ((pdl == PdlLanguage::Zpdl && zpdlOutput && !gdiMode) || pdl == PdlLanguage::Oakt || posterActive) {
        // Only the job's output is kept, to be sent again for each copy.
        HANDLE capture = CreateSpoolFile(job);
        if (capture == INVALID_HANDLE_VALUE) {
          OnSpoolFailure(job, GetLastError());
          return false;
        }
        entry->spooling = false;
        entry->outputCapture = true;
        entry->decisionMade = true;
        entry->sheetThreshold = 0;
        job->SetMirrorFile(capture);
        entry->captureFile = capture;
      } else {
        entry->decisionMade = true;
        entry->sheetThreshold = ReadField(settings, SETTINGS_FIELD(NupPages));
      }
    }
    if (spool) ApplySpooledCopies(job, entry);
  }
  if (entry->spooling && entry->spoolFile == INVALID_HANDLE_VALUE && !StartRecordSpooling(job, entry, record))
    return false;

  // The copies the application asked for: the driver makes them when the printer does not.
  entry->copies = receivedCopies;
  entry->documentRecordSeen = true;
  return true;
}

void CUserDriver::ApplySpooledCopies(CPrintJob* job, CJobEntry* entry) {
  auto* pd = job->GetPrinterData();
  DriverSettingsRecord* settings = pd->GetDriverSettings();
  DEVMODEW* dm = pd->GetDevMode();
  if (!settings || !dm) return;
  const bool deviceCollates = DeviceCollates(job);
  if (!deviceCollates) {
    const ModelCapabilityRecord* bin = pd->GetCurrentOutputBin();
    const bool binCollates = bin && modelrec::Value(bin, modelrec::OutputBin::Value) == kDocumentBinCollates;
    if (!(ReadField(settings, SETTINGS_FIELD(MailBox)) & SettingsBit::MailboxOn) && !binCollates) dm->dmCopies = 1;
  }
  if (entry->replayCopies > 1) dm->dmCopies = static_cast<short>(entry->replayCopies);
  if (dm->dmCopies > 1 && !deviceCollates && 4u * entry->modelWord < entry->pageCount)
    settingsmodel::SetBookletFlags(settings, 0, kBookletBits4to11);
}

bool CUserDriver::StartRecordSpooling(CPrintJob* job, CJobEntry* entry, const uint8_t* record) {
  entry->spoolFile = CreateSpoolFile(job);
  if (entry->spoolFile == INVALID_HANDLE_VALUE) {
    OnSpoolFailure(job, GetLastError());
    return false;
  }
  if (!WriteDocumentNode(job, entry)) return false;
  entry->decisionMade = true;
  if (!WriteSpoolEntry(job, static_cast<uint32_t>(spoolfile::EntryKind::Document), record,
                       ReadField(record, rechead::Length)))
    return false;
  RecordPageMedia(entry, job->GetPrinterData()->GetDevMode());
  return true;
}
