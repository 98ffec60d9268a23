// The PCL5e PDL object: construction, attaching to a job, the job start and end, the page
// brackets with the page setup and the picture frame, pass-through data. Drawing and text
// live in their own files (brushes, raster, vectors, text, soft fonts, text clipping).
#include "PdlPcl5e.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "fsmain/DriverSettingsLayout.h"
#include "fsposter/ApiPoster.h"
#include "jobcontrol/JobView.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DeviceFonts.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "umcore/ApiObjBitmap.h"
#include "umcore/ApiPrintJob.h"
#include "umcore/ApiUserDriver.h"
#include "umcore/ChainOpRecords.h"

namespace {

// The first argument of the watermark member's page event for this language.
constexpr int kWatermarkEvent = 2;
// The model's PDL command records of this language, and their kind for paper sources.
constexpr uint16_t kPclCommandPdl = 2;
constexpr uint16_t kPaperSourceCommand = 1;
constexpr int kCustomPaper = jobview::kPaperCustom;
constexpr uint16_t kFirstUserPatternId = 101;
// The HP-GL/2 plotter units per inch.
constexpr float kPlotterUnitsPerInch = 1016.0f;
// A paper name of the page comment: at most this many characters.
constexpr uint32_t kPaperNameChars = 31;

}  // namespace

CPdlPcl5e::CPdlPcl5e() : CPdlBase(kWatermarkEvent) {
  printer = new (std::nothrow) CPcl5ePrinter();
}

CPdlPcl5e::~CPdlPcl5e() {
  delete printer;
  delete sink;
}

uint16_t CPdlPcl5e::MapResolution(int quality) { return quality == 300 ? 300 : quality == 1200 ? 1200 : 600; }

int CPdlPcl5e::Outcome() const { return (printer && !printer->WriteFailed()) ? 0 : 1; }

void CPdlPcl5e::Attach(CApiPrintJob* printJob) {
  CPdlBase::Attach(printJob);
  job = printJob;
  jobControl.ForgetMachineSwitches();
  delete sink;
  sink = printJob ? new (std::nothrow) CPrintJobSink(printJob) : nullptr;
  if (printer) printer->Attach(sink);
  if (printJob) renderFilter = printJob->GetRenderFilter();
}

int CPdlPcl5e::StartDoc(int) {
  scaledBitmaps.Clear();
  docStartPending = true;
  jobControl.ForgetMachineSwitches();
  if (pageOrderIndex == 0) pageOrderIndex = 1;
  jobview::JobView view(job);
  if (view.ModelBit(modelrec::ModelBit::ColourPageCounting) || view.DeviceFlag(SetupUiFlag::ColorCounting))
    countColourPages = true;
  if (view.ModelBit(modelrec::ModelBit::ZorbitalkOff)) countColourPages = false;
  nextPatternId = kFirstUserPatternId;
  return 0;
}

void CPdlPcl5e::BeginJob(uint64_t pageFlags) {
  pageNumber = 1;
  sheetOpen = false;
  // The printer reset begins a sheet's front.
  sidesEjected = 0;
  renderFilter = job->GetRenderFilter();
  printer->Attach(sink);
  jobview::JobView view(job);
  if (!view.Data() || !view.HasSettings()) return;
  printer->SetDeviceFonts(view.Data()->GetDeviceFonts());
  if (view.DevMode()) printer->SetTrueTypeOption(view.DevMode()->dmTTOption);
  brightness = view.Setting(SETTINGS_FIELD(GrayscaleA));
  contrast = view.Setting(SETTINGS_FIELD(GrayscaleB));
  if (view.ModelBit(modelrec::ModelBit::LegacyJobHeader)) {
    jobControl.WriteJobHeaderLegacy(job);
    printer->WriteReset();
    printer->ClosePending();
    jobControl.WriteZorbitalkJobCommandsLegacy(job);
  } else {
    jobControl.WriteJobHeader(job);
    printer->WriteReset();
    jobControl.WriteZorbitalkJobCommands(job);
  }
  // The header chose the duplex mode: the first page repeats it only when its own differs.
  printer->SetSlot(CPcl5eStream::kDuplex, jobControl.GetDuplexBinding(job));
  const bool stampAsked = view.SettingsFlag(SettingsBit::ManualDuplex) && view.SettingsFlag(SettingsBit::DuplexSeparator);
  const bool secondPassStart = (pageFlags & (1ull << 40)) && static_cast<uint32_t>(pageFlags) == 1;
  if (stampAsked && stampPending && !secondPassStart) {
    PrintJobStamp();
    stampPending = false;
  }
}

// The stamp sheet as ZORBITALK drawing commands under the job's paper; the stamp as a raster
// image comes with the raster output of the drawing operations.
void CPdlPcl5e::PrintJobStamp() {
  jobview::JobView view(job);
  jobControl.WriteZorbitalkStart(job);
  if (view.ModelBit(modelrec::ModelBit::CustomPaperCommand)) jobControl.WriteCustomPaperSize(job);
  jobControl.WritePaperSourceCommand(job);
  jobControl.WritePaperSizeCommand(job);
  jobControl.WriteZorbitalkExit(job);
  jobControl.WriteZorbitalkStamp(job);
}

int CPdlPcl5e::StartPage(int phase, uint64_t pageFlags) {
  if (!printer || !job) return 1;
  jobview::JobView view(job);
  const bool splitAllowed = view.SettingsFlag(SettingsBit::ManualDuplex) &&
                            view.ModelBit(modelrec::ModelBit::ManualDuplexCommand);
  if (splitAllowed && (pageFlags & (1ull << 37))) StartDoc(phase);
  if (docStartPending) {
    docStartPending = false;
    BeginJob(pageFlags);
  } else if (view.HasSettings()) {
    brightness = view.Setting(SETTINGS_FIELD(GrayscaleA));
    contrast = view.Setting(SETTINGS_FIELD(GrayscaleB));
  }
  if (sheetOpen) return Outcome();

  const DEVMODEW* dm = view.DevMode();
  const int resolution = dm ? dm->dmPrintQuality : 600;
  const int32_t media = dm ? static_cast<int32_t>(dm->dmMediaType) : 0;
  const int32_t setupFlag = view.SettingsFlag(SettingsBit::Rotated) ? 1 : 0;
  int32_t paper = dm ? dm->dmPaperSize : 0;
  const int32_t orientation = view.Setting(SETTINGS_FIELD(NupPages)) < 2 ? (dm ? dm->dmOrientation : 1)
                                                                         : (jobControl.GetPageRotation(job) & 0xFF);
  const int32_t source = dm ? dm->dmDefaultSource : 0;
  // The duplex mode command, when the mode changes, makes the next page a sheet's front.
  const int32_t binding = jobControl.GetDuplexBinding(job);
  if (printer->GetSlot(CPcl5eStream::kDuplex) != binding) sidesEjected = 0;
  printer->SetDuplex(static_cast<uint8_t>(binding));
  if (!view.NoPrintSize()) {
    const ModelCapabilityRecord* scaled = view.PrintSizePaper();
    paper = scaled ? modelrec::Value(scaled, modelrec::Paper::Code) : kCustomPaper;
  }

  using S = CPcl5eStream;
  auto differs = [&](S::Slot slot, int32_t value) {
    return printer->GetSlot(slot) == S::kUnset || printer->GetSlot(slot) != value;
  };
  const bool paperChanged =
      differs(S::kSetupOrientation, orientation) || differs(S::kSetupPaper, paper) || differs(S::kSetupSource, source);
  const bool mediaChanged = differs(S::kSetupMedia, media);
  const bool flagChanged = differs(S::kSetupFlag, setupFlag);

  if (paperChanged || mediaChanged || flagChanged) {
    const uint16_t r = MapResolution(resolution);
    printer->SetRasterResolution(r);
    printer->SetUnitOfMeasure(r);
    printer->SetRasterPresentation(0);
    printer->SetCopies(static_cast<uint16_t>(jobControl.GetPageCopies(job)));
    uint32_t number = 0;
    if (view.Data() && view.Data()->FindPdlCommand(kPclCommandPdl, kPaperSourceCommand, source, &number, nullptr) == 1)
      printer->SetPaperSource(static_cast<uint8_t>(number));
    WritePageSize(paper);
    printer->SetOrientation(static_cast<uint8_t>(jobControl.GetPageRotation(job)));
    const bool paperTuple = printer->GetSlot(S::kSetupPaper) != paper || printer->GetSlot(S::kSetupMedia) != media ||
                            printer->GetSlot(S::kSetupSource) != source;
    if (paperTuple) {
      // The job-control text goes straight to the job: the writer's commands go first.
      printer->CompletePending();
      printer->Flush();
      jobControl.WriteZorbitalkStart(job);
      if (view.ModelBit(modelrec::ModelBit::CustomPaperCommand)) jobControl.WriteCustomPaperSize(job);
      jobControl.WriteMediaTypeCommand(job);
      jobControl.WritePaperSourceCommand(job);
      jobControl.WritePaperSizeCommand(job);
      jobControl.WriteZorbitalkExit(job);
    }
    printer->SetPrintDirection(0);
    printer->CompletePending();
    printer->Flush();
    jobControl.WriteZorbitalkStart(job);
    jobControl.WriteStmCommand(job);
    jobControl.WriteZorbitalkExit(job);
    WritePagePlacement(paper, static_cast<uint8_t>(jobControl.GetPageRotation(job)));
  } else {
    WriteSideRegistration();
  }

  const uint32_t* sheet = job->GetSheetFlags();
  if (sheet && (*sheet & kSheetStarts)) NotifyJobInfoPlugIns(3, pageNumber);

  if (paperChanged) {
    printer->SetCursor(0, 0);
    printer->SetPatternReference(0);
    printer->SetPictureFrameAnchor();
    const bool portraitFrame = view.Setting(SETTINGS_FIELD(LongPaperFlag)) != 0;
    int taken = 0;
    if (portraitFrame) taken = job->TakeOrientation();
    const uint16_t unmapped = static_cast<uint16_t>(resolution > 0 ? resolution : 600);
    printer->SetPictureFrameWidth(jobControl.GetPageWidth720(job, unmapped));
    printer->SetPictureFrameHeight(jobControl.GetPageHeight720(job, unmapped));
    if (portraitFrame) job->SetOrientation(taken);
    printer->WriteHpglInitialize();
    printer->SelectPen(1);
    const float s = kPlotterUnitsPerInch / static_cast<float>(unmapped);
    printer->SetScale(0, s, 0, -s, 2);
    printer->SetScalingPointsRelative(0, 100, 0, 100);
    printer->SetAnchorCorner(0, 0);
    printer->SetSlot(S::kSetupOrientation, orientation);
    printer->SetSlot(S::kSetupPaper, paper);
    printer->SetSlot(S::kSetupSource, source);
    printer->SetSlot(S::kSetupMedia, media);
  }
  if (flagChanged) printer->SetSlot(S::kSetupFlag, setupFlag);
  subpathCount = 0;
  cachedPathCount = 0;
  // The page's drawing continues the open command; only the buffered bytes are handed over.
  printer->Flush();
  return Outcome();
}

std::string CPdlPcl5e::PaperNameText(const WCHAR* name) {
  size_t length = 0;
  while (name && name[length] && length < kPaperNameChars) ++length;
  std::vector<char> narrow(16384);  // the conversion's output size
  for (size_t n = length;; --n) {
    WCHAR prefix[kPaperNameChars + 1] = {};
    for (size_t i = 0; i < n; ++i) prefix[i] = name[i];
    jobControl.ToMultiByte(narrow.data(), prefix, true);
    if (std::strlen(narrow.data()) <= kPaperNameBytes || n == 0) return n == 0 ? std::string() : std::string(narrow.data());
  }
}

void CPdlPcl5e::EjectSheet() {
  jobview::JobView view(job);
  bool comments = false;
  int32_t colour = 0, copies = 1;
  std::string name;
  if (countColourPages) {
    comments = true;
    copies = jobControl.GetPageCopies(job);
    colour = pageIsColour ? 1 : 0;
    if (pageIsColour) {
      ++colourPages;
      pageIsColour = false;
    } else {
      ++monoPages;
    }
    if (CApiPrinterData* data = view.Data()) {
      if (const ModelCapabilityRecord* paper = data->GetCurrentPaperSize()) {
        WCHAR wide[kPaperNameChars + 1] = {};
        if (data->LoadString(modelrec::Value(paper, modelrec::Paper::StringId), wide, kPaperNameChars + 1, nullptr,
                             false) != -1) {
          name = PaperNameText(wide);
        }
      }
    }
  }
  bool tilesWithoutMarks = false;
  if (view.SettingsFlag(SettingsBit::PosterOn)) {
    if (CApiPoster* poster = CApiPoster::From(job->FindPosterFeatureSet()))
      tilesWithoutMarks = poster->IsPosterOn() && !poster->PrintsCropMarks() && !poster->PrintsAssemblyMarks();
  }
  ++sidesEjected;
  if (tilesWithoutMarks)
    printer->WriteMarkedPageEnd(comments, static_cast<uint32_t>(colour), static_cast<uint32_t>(copies), name.c_str());
  else
    printer->WritePaperSizeComment(comments, static_cast<uint32_t>(colour), static_cast<uint32_t>(copies),
                                   name.c_str());
}

int CPdlPcl5e::EndPage(int phase, uint8_t pageEndFlag) {
  if (phase == 0) return 0;
  if (!printer || !job) return 1;
  jobview::JobView view(job);
  if (pageEndFlag && !view.DeviceFlag(SetupPdlMode::RasterMode)) printer->WriteBlankPageMark(view.HasSettings() ? view.Data()->GetDriverSettings() : nullptr);
  const uint32_t* sheet = job->GetSheetFlags();
  if (sheet && (*sheet & kSheetEnds)) {
    EjectSheet();
    sheetOpen = false;
    NotifyJobInfoPlugIns(4, pageNumber);
    ++pageNumber;
  } else {
    sheetOpen = true;
  }
  printer->Flush();

  const PageOrderEntry* order = job->GetPageOrder();
  if (!order || pageOrderIndex < 1 || (order[pageOrderIndex - 1].flags & kPageOrderLastSheet)) return Outcome();
  const PageOrderEntry next = order[pageOrderIndex];
  ++pageOrderIndex;
  if (view.SettingsFlag(SettingsBit::ManualDuplex) && (next.flags & kPageOrderSecondPass) &&
      view.ModelBit(modelrec::ModelBit::ManualDuplexCommand)) {
    printer->ClearFonts(0);
    printer->ClearPatterns(0);
    printer->ResetPageCaches();
    EndDoc(phase);
  }
  return Outcome();
}

int CPdlPcl5e::EndDoc(int) {
  scaledBitmaps.Clear();
  if (!printer || !job) return 1;
  jobview::JobView view(job);
  if (sheetOpen) EjectSheet();
  if (countColourPages) {
    const int32_t m = view.Setting(SETTINGS_FIELD(CopyCount));
    const std::string line = "!R! CMNT Color=" + std::to_string(colourPages * m) +
                             ", Mono=" + std::to_string(monoPages * m) + "; EXIT;";
    printer->WriteRaw(line.data(), line.size());
    // The line counts this job's pages: the next job of a split document starts from 0.
    colourPages = monoPages = 0;
  }
  if (docStartPending) {
    docStartPending = false;
    return Outcome();
  }
  printer->Flush();
  jobControl.WriteUEL(job);
  jobControl.WriteEndOfJob(job);
  jobControl.WriteStatusRequestOff(job);
  if (view.ModelSeries() != modelrec::Model::kSeriesWithoutClosingUel) jobControl.WriteUEL(job);
  jobControl.WriteZorbitalkReset(job);
  NotifyJobInfoPlugIns(2, -1);
  if (jobControl.IsFeatureSetInstalled(job, "JwAcnt.dll")) jobControl.CallAccountingPlugIn(job);
  if (view.ModelBit(modelrec::ModelBit::ZorbitalkFormOff)) jobControl.WriteZorbitalkFormOn(job);
  return Outcome();
}

// Escape data that holds ZORBITALK commands goes out as it is; anything else is dropped. A
// first chunk begins with the escape's 16-bit count, which is not sent; a chunk shorter than
// that count sends nothing.
int CPdlPcl5e::PassThrough(int, PassThroughOp* op) {
  if (!op || !printer) return 0;
  printer->LeaveHpgl2();
  printer->ClosePending();
  printer->Flush();
  const uint8_t* data = op->Data();
  const uint32_t n = op->chunkLength;
  std::string text(reinterpret_cast<const char*>(data), n);
  for (char& c : text)
    if (c == 0) c = '#';
  if (text.find("!R!") == std::string::npos) return Outcome();
  printer->CloseHpglCommand();
  if (op->kind & kPassThroughFirstChunk) {
    if (n >= 2) printer->WriteRaw(data + 2, n - 2);
  } else {
    printer->WriteRaw(data, n);
  }
  return Outcome();
}
