// The main feature set: construction, interfaces and the layout settings.
#include "engine/MainFeatureSet.h"

#include <cstring>

#include "preview/PrintWindow.h"
#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModelPaper.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"

namespace {

constexpr auto kPaperWord = SETTINGS_FIELD(PrintSizeFlags);
constexpr auto kPagesPerSheet = SETTINGS_FIELD(NupPages);
constexpr auto kZoomFactor = SETTINGS_FIELD(ScalingFactor);
constexpr auto kLongPaper = SETTINGS_FIELD(LongPaperFlag);
constexpr auto kPolicyFlags = SETTINGS_FIELD(PolicyFlags);


constexpr int16_t kPaperA3 = 8, kPaperB4 = 12, kPaperA3Wide = 266;
constexpr uint16_t kPaperA4 = 9;

// The printer languages whose PDL modules are given the page surface outside raster mode, as
// the target their drawings name; its pixels are made only for a drawing that reads them.
bool UsesPageSurface(const SetupData* setup) {
  if (!setup) return true;
  const uint8_t pdl = ReadField(setup, SetupField::PdlId);
  return pdl == PdlLanguage::PclXl || pdl == PdlLanguage::Pcl || pdl == PdlLanguage::Pcl5e || pdl == PdlLanguage::Zorbitalk;
}

// Documents on A3, B4 or wide A3 are moved to the model's A4 paper record when the model does
// not keep large papers on their own paper, or when the policy restricts the paper size.
void ReplaceLargePaperWithA4(CApiPrinterData* data, const DEVMODEW* devMode, DriverSettingsRecord* settings) {
  const ModelRecord* model = data->GetModelInfo();
  const bool modelMovesLargePapers = model && !(modelrec::Value(model, modelrec::Model::FlagsB) &
                                                modelrec::ModelBit::LargePapers);
  const bool onDocumentPaper = ReadField(settings, kPaperWord) & SettingsBit::PrintSizeIsPaper;
  const bool policy = ReadField(settings, kPolicyFlags) & SettingsBit::PaperForced;
  if (!((modelMovesLargePapers && onDocumentPaper) || policy)) return;
  const int16_t paper = devMode->dmPaperSize;
  if (paper != kPaperA3Wide && paper != kPaperA3 && paper != kPaperB4) return;
  const int count = data->CountCapabilities(modelrec::kCatPaper);
  for (int i = 0; i < count; ++i) {
    const ModelCapabilityRecord* record = data->FindCapability(modelrec::kCatPaper, static_cast<uint16_t>(i));
    if (modelrec::Value(record, modelrec::Paper::Code) != kPaperA4) continue;
    settingsmodel::PrintOnOtherPaper(settings, static_cast<uint16_t>(i));
    return;
  }
}

constexpr size_t kFolderBytes = SetupField::PageFileFolder.end() - SetupField::PageFileFolder.offset;
static_assert(kFolderBytes + 2 <= MAX_PATH, "the folder text, a backslash and the terminator fit previewFolder");

// previewFolder = the setup folder with a trailing backslash; an empty folder text keeps it.
void TakePreviewFolder(const SetupData* setup, char (&folder)[MAX_PATH]) {
  if (!setup) return;
  const char* text = reinterpret_cast<const char*>(setup) + SetupField::PageFileFolder.offset;
  const size_t length = strnlen(text, kFolderBytes);
  if (length == 0) return;
  std::memcpy(folder, text, length);
  size_t end = length;
  if (text[length - 1] != '\\') folder[end++] = '\\';
  folder[end] = '\0';
}

}  // namespace

CMainFeatureSet::CMainFeatureSet() {
  for (auto& operation : priorityTable) {
    operation[0] = 0;
    operation[1] = 1000;
    operation[2] = 0;
  }
  priorityTable[kChainStartPage][0] = 5000;
  priorityTable[kChainEndPage][0] = 5000;
  priorityTable[kChainEndDoc][0] = 5000;
}

// The preview window is owned by the object; the job's objects are only borrowed.
CMainFeatureSet::~CMainFeatureSet() { delete previewWindow; }

void CMainFeatureSet::Attach(CApiPrintJob* printJob) {
  job = printJob;
  pdl = job ? job->GetPdl() : nullptr;
  renderFilter = job ? job->GetRenderFilter() : nullptr;
}

const PriorityTable* CMainFeatureSet::GetPriorityTable() { return &priorityTable; }

// Called by the job whenever it applies a DEVMODE. The page bitmap file number is not reset
// here: it counts per document (from construction and from the deletion of old files at the
// start of the document), so that a DEVMODE applied in the middle of a document, or at its
// end before the last sheet goes out, never makes a later sheet overwrite an earlier file.
void CMainFeatureSet::PageSettingsChanged() {
  if (!job) return;
  CApiPrinterData* data = job->GetPrinterData();
  if (!data) return;
  if (pdl && job->GetPdl() != pdl) pdl = job->GetPdl();
  devMode = data->GetDevMode();
  DriverSettingsRecord* record = devMode ? data->GetDriverSettings() : nullptr;
  if (!record) return;

  // Long paper is measured with the page turned to portrait; the DEVMODE keeps its own
  // orientation afterwards.
  const bool longPaper = ReadField(record, kLongPaper) != 0;
  const int documentOrientation = longPaper ? job->TakeOrientation() : 0;
  int32_t printable[2] = {}, paper[2] = {}, offset[2] = {};
  data->GetPrintableSize(printable, 0);
  data->GetPhysicalPaperSize(paper, 0);
  data->GetPrintableOffset(offset, 0);
  if (longPaper) job->SetOrientation(documentOrientation);
  paperSize = {paper[0], paper[1]};
  printableRect = {offset[0], offset[1], offset[0] + printable[0] + 1, offset[1] + printable[1] + 1};

  const SetupData* setup = data->GetSetupData();
  const uint32_t pdlMode = setup ? ReadField(setup, SetupField::PdlMode) : 0;
  captureMask = (pdlMode & SetupPdlMode::RasterMode) ? uint32_t{kCaptureAll} : 0u;
  settings = record;
  ReplaceLargePaperWithA4(data, devMode, settings);
  data->ApplyDeviceRules(devMode);
  HoldDuplexLock();
  keepPaperSize = (ReadField(settings, kPaperWord) & SettingsBit::PrintSizeIsPaper) != 0;
  zoomFactor = ReadField(settings, kZoomFactor);

  // A new orientation or printable size is adopted only where a sheet starts.
  const int32_t orientation = devMode->dmOrientation;
  if (orientation != sheetOrientation || printable[0] != sheetPrintableWidth ||
      printable[1] != sheetPrintableHeight) {
    int pagesPerSheet = ReadField(settings, kPagesPerSheet);
    if (pagesPerSheet == 0) pagesPerSheet = 1;
    uint32_t* flags = job->GetSheetFlags();
    if (flags && job->GetPageNumber() % pagesPerSheet == 0 && (*flags & kSheetEnds)) {
      sheetPrintableWidth = printable[0];
      sheetPrintableHeight = printable[1];
      sheetOrientation = orientation;
      *flags = (*flags | kSheetStarts) & ~(kSheetPending | kSheetBreak);
    }
  }

  if (captureMask) {
    deletePreviewPages = (pdlMode & SetupPdlMode::PageFiles) != 0;
    TakePreviewFolder(setup, previewFolder);
    pageSurface = job->GetPageSurface();
  } else {
    pageSurface = UsesPageSurface(setup) ? job->GetPageSurface() : nullptr;
    deletePreviewPages = false;
  }

  // A DEVMODE the job takes between pages passes the locks as the first one did at StartDoc.
  ForceMonochrome();
  if (setup && (ReadField(setup, SetupField::UiFlags) & SetupUiFlag::LockSecurityEnable)) ApplySecurityLockSettings();
}
