// The PCL XL PDL object: construction, attaching to a job, the job start and end and the page
// brackets. The drawing slots mark the page as drawn on and draw nothing yet.
#include "PdlPclXL.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "fsmain/DriverSettingsLayout.h"
#include "jobcontrol/JobView.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "umcore/ApiPrintJob.h"
#include "umcore/ChainOpRecords.h"

namespace {

// The language id the watermark member is told about (the PCL XL language).
constexpr int kWatermarkEvent = 0;
// Stream header session values: inch measure and the error report to the page and back.
constexpr uint8_t kMeasureInch = 0;
constexpr uint8_t kErrorReport = 3;
constexpr uint8_t kDefaultDataSource = 0;
constexpr uint8_t kBinaryLowByteFirst = 1;
constexpr int kCustomMediaSize = 266;
constexpr uint8_t kTenthsOfMillimetre = 2;
constexpr uint8_t kClipModeEvenOdd = 1;
// The resolution record's colour format of a colour mode.
constexpr uint8_t kColourFormatRgb = 2;
constexpr uint32_t kColorSelectionGrey = 2;

}  // namespace

CPdlPclXL::CPdlPclXL() : CPdlBase(kWatermarkEvent) {
  pdlKind = kPdlPclXl;
  printer = new (std::nothrow) CPclXLPrinter();
}

CPdlPclXL::~CPdlPclXL() {
  delete printer;
  delete sink;
}

void CPdlPclXL::Attach(CApiPrintJob* printJob) {
  CPdlBase::Attach(printJob);
  job = printJob;
  delete sink;
  sink = printJob ? new (std::nothrow) CPrintJobSink(printJob) : nullptr;
  if (printer) {
    printer->Attach(sink);
    AttachPrinterToJob();
  }
  if (printJob) renderFilter = printJob->GetRenderFilter();
}

uint32_t CPdlPclXL::MemoryBudget(uint32_t m, bool ramDisk) {
  uint32_t f;
  if (m <= 4) f = 180;
  else if (m <= 8) f = 200;
  else if (m > 64) f = ramDisk ? 200 : 190;
  else if (ramDisk) f = 100;
  else if (m <= 16) f = 150;
  else if (m <= 20) f = 160;
  else if (m <= 32) f = 170;
  else f = 180;
  // Computed wide: a memory size from the setup data never wraps the budget.
  const uint64_t budget = uint64_t{m} * f * 512;
  return budget > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(budget);
}

void CPdlPclXL::AttachPrinterToJob() {
  if (!printer || !job) return;
  jobview::JobView view(job);
  printer->SetMemoryLimit(
      MemoryBudget(view.Setup(SetupField::MemorySize), view.DeviceFlag(SetupFlag::RamDisk)));
}

uint8_t CPdlPclXL::AdjustGrey(uint8_t level, int32_t brightness, int32_t contrast) {
  float v = level;
  if (contrast != 0) {
    const float c = static_cast<float>(contrast);
    const float k = static_cast<float>(2.5e-5f * c * c + 0.0075 * c + 1.0);
    float t = (v - 128.0f) * k + 128.0f;
    v = std::trunc(t < 0 ? 0 : (t > 255 ? 255 : t));
  }
  if (brightness != 0) {
    float t = v + static_cast<float>(brightness) * 0.005f * 255.0f;
    v = std::trunc(t < 0 ? 0 : (t > 255 ? 255 : t));
  }
  return static_cast<uint8_t>(v);
}

void CPdlPclXL::ReadGreyAdjustment() {
  jobview::JobView view(job);
  brightness = view.Setting(SETTINGS_FIELD(GrayscaleA));
  contrast = view.Setting(SETTINGS_FIELD(GrayscaleB));
}

int CPdlPclXL::Outcome() const { return (printer && !printer->WriteFailed()) ? 0 : 1; }

int CPdlPclXL::StartDoc(int) {
  pageState |= kJobHeaderPending;
  jobview::JobView view(job);
  const ModelCapabilityRecord* resolution = view.Data() ? view.Data()->GetCurrentResolution() : nullptr;
  const bool colourResolution =
      resolution && modelrec::Value(resolution, modelrec::Resolution::ColourFormat) == kColourFormatRgb;
  colorMode = (view.IsColourModel() && colourResolution &&
               (view.Setting(SETTINGS_FIELD(ColorMode)) & 7) != kColorSelectionGrey)
                  ? kColour
                  : kGrey;
  if (view.DeviceFlag(SetupUiFlag::ColorCounting) || view.ModelBit(modelrec::ModelBit::ColourPageCounting))
    countColorPages = 1;
  if (view.ModelBit(modelrec::ModelBit::ZorbitalkOff)) countColorPages = 0;
  AttachPrinterToJob();
  securityFeatureSet = job ? job->FindSecurityFeatureSet() : nullptr;
  if (pageOrderIndex == 0) pageOrderIndex = 1;
  xlsPageOrderIndex = 0;
  return 0;
}

void CPdlPclXL::BeginJob(uint64_t) {
  pageIndex = 1;
  pageState &= ~kSheetOpen;
  ReadGreyAdjustment();
  renderFilter = job->GetRenderFilter();
  AttachPrinterToJob();
  jobview::JobView view(job);
  const bool legacy = view.ModelBit(modelrec::ModelBit::LegacyJobHeader);
  if (legacy) {
    WriteJobHeaderLegacy(job);
    WriteZorbitalkJobCommandsLegacy(job);
  } else {
    WriteJobHeader(job);
    WriteZorbitalkJobCommands(job);
  }
  WritePclXlStreamHeader(job);
  const uint16_t dpi = view.DevMode() ? static_cast<uint16_t>(view.DevMode()->dmPrintQuality) : 600;
  printer->WriteBeginSession(kMeasureInch, dpi, dpi, kErrorReport);
  patternId = 0;
  printer->WriteOpenDataSource(kDefaultDataSource, kBinaryLowByteFirst);
  printer->Flush();
}

int CPdlPclXL::RoundPageOrigin(int value, int dpi) {
  const int b = dpi == 300 ? 50 : (dpi == 1200 ? 200 : 100);
  return (value == b - 2 || value == b - 1) ? b : value;
}

void CPdlPclXL::WritePageOrigin() {
  jobview::JobView view(job);
  const uint32_t* geometry = job->GetSheetFlags();
  const int32_t orientation = geometry ? static_cast<int32_t>((*geometry & kSheetOrientationMask) >> kSheetOrientationShift) : 0;
  int32_t offset[2] = {0, 0};
  if (!view.Data() || !view.Data()->GetPrintableOffset(offset, orientation)) offset[0] = offset[1] = 0;
  const int dpi = view.DevMode() ? view.DevMode()->dmPrintQuality : 600;
  printer->WriteSetPageOrigin(static_cast<int16_t>(RoundPageOrigin(offset[0], dpi)),
                              static_cast<int16_t>(RoundPageOrigin(offset[1], dpi)));
}

// The custom paper of the job as the DEVMODE gives it, in 1/10 mm.
void CPdlPclXL::ComputeCustomSize() {
  jobview::JobView view(job);
  customMediaWidth = view.DevMode() ? view.DevMode()->dmPaperWidth : 0;
  customMediaHeight = view.DevMode() ? view.DevMode()->dmPaperLength : 0;
}

const char* CPdlPclXL::GetMediaTypeName(uint32_t mediaType) const {
  static const char* const kCustom[] = {"Custom1", "Custom2", "Custom3", "Custom4",
                                        "Custom5", "Custom6", "Custom7", "Custom8"};
  jobview::JobView view(job);
  const char* name = nullptr;
  switch (mediaType) {
    case 1: name = "Plain"; break;
    case 2: name = "Transparency"; break;
    case 257: name = "Bond"; break;
    case 258: name = "Recycled"; break;
    case 259: name = "Vellum"; break;
    case 260: name = "Rough"; break;
    case 261: name = "LetterHead"; break;
    case 262: name = "Color"; break;
    case 263: name = "Prepunched"; break;
    // The older models know the envelope media by this spelling.
    case 264: name = view.ModelBit(modelrec::ModelBit::EnvelopeSpelled) ? "Envelope" : "Emvelope"; break;
    case 265: name = "Card Stock"; break;
    case 276: name = "Labels"; break;
    case 277: name = "Preprinted"; break;
    case 284: case 285: name = "Auto"; break;
    case 286: name = "Coated"; break;
    case 287: name = "2nd Side"; break;
    case 288: name = "Thick"; break;
    case 289: name = "Fine"; break;
    case 290: name = "None"; break;
    default:
      if (mediaType >= 266 && mediaType <= 273) name = kCustom[mediaType - 266];
      else name = view.ModelBit(modelrec::ModelBit::UserMediaType) ? "None" : "Auto";
  }
  if (std::strcmp(name, "Auto") == 0 && view.DeviceFlag(SetupFlag::NoAutoMediaType)) return nullptr;
  return name;
}

int CPdlPclXL::StartPage(int, uint64_t pageFlags) {
  if (!printer || !job) return 1;
  if (pageState & kJobHeaderPending) {
    pageState &= ~kJobHeaderPending;
    BeginJob(pageFlags);
  } else {
    ReadGreyAdjustment();
  }
  if (pageState & kSheetOpen) return Outcome();

  jobview::JobView view(job);
  const uint8_t orientation = GetPageRotation(job);
  const uint8_t source = GetMediaSource(job);
  const int size = GetMediaSize(job);
  if ((pageFlags & (1ull << 42)) == 0) ++pageCount;
  const int16_t duplexMode = GetDuplexPageMode(job);
  const uint32_t* geometry = job->GetSheetFlags();
  if (geometry && (*geometry & kSheetStarts)) {
    const bool namesInUse = view.PdlClass() != modelrec::Model::kPdlClassMediaByCommand;
    const char* name = namesInUse && view.DevMode() ? GetMediaTypeName(view.DevMode()->dmMediaType) : nullptr;
    blankPage = (view.Setting(SETTINGS_FIELD(NupPages)) == 1 && !view.SettingsFlag(SettingsBit::DuplexOn) &&
                 !view.SettingsFlag(SettingsBit::CoverOn))
                    ? 1
                    : 0;
    if (size == kCustomMediaSize) {
      ComputeCustomSize();
      printer->WriteBeginPageCustomSizeType(orientation, source, static_cast<uint16_t>(customMediaWidth),
                                            static_cast<uint16_t>(customMediaHeight), kTenthsOfMillimetre, name,
                                            duplexMode, 0);
    } else {
      printer->WriteBeginPage(orientation, source, static_cast<uint8_t>(size), name, duplexMode, 0);
    }
    printer->WriteSetPageDefaultCTM();
    WritePageOrigin();
    printer->WriteSetClipToPage();
  }
  if (colorMode == kGrey) {
    printer->WriteSetColorSpace(1);
    printer->WriteSetBrushGray(0);
    printer->WriteSetPenGray(0);
  } else {
    printer->WriteSetColorSpace(2);
    printer->WriteSetBrushRGB(0, 0, 0);
    printer->WriteSetPenRGB(0, 0, 0);
  }
  printer->WriteSetClipMode(kClipModeEvenOdd);
  clipSubPathCount = 0;
  printer->Flush();
  return Outcome();
}

void CPdlPclXL::WriteCommentText(const char* text) {
  printer->WriteComment(std::strlen(text), reinterpret_cast<const uint8_t*>(text));
}

// "!R! CMNT PaperSize=<display name of the current paper>; EXIT;" in the UI language.
void CPdlPclXL::WritePaperSizeComment() {
  jobview::JobView view(job);
  char name[32] = {};
  if (CApiPrinterData* data = view.Data()) {
    if (const ModelCapabilityRecord* paper = data->GetCurrentPaperSize()) {
      WCHAR wide[32] = {};
      if (data->LoadString(modelrec::Value(paper, modelrec::Paper::StringId), wide, 32, nullptr, false) != -1) {
        std::vector<char> narrow(16384);  // the conversion's output size
        ToMultiByte(narrow.data(), wide, true);
        std::snprintf(name, sizeof name, "%s", narrow.data());
      }
    }
  }
  char text[96];
  std::snprintf(text, sizeof text, "!R! CMNT PaperSize=%s; EXIT;", name);
  WriteCommentText(text);
}

void CPdlPclXL::CloseSheet() {
  jobview::JobView view(job);
  const bool skipped = blankPage == 1 && view.DeviceFlag(SetupFlag::PclXlOption);
  const int16_t copies = GetPageCopies(job);
  if (countColorPages) WritePaperSizeComment();
  if (countColorPages && !skipped) {
    const int colour = colorPage ? 1 : 0;
    if (colorPage) {
      ++colorPageCount;
      colorPage = 0;
    } else {
      ++monoPageCount;
    }
    char text[64];
    std::snprintf(text, sizeof text, "!R! CMNT Page=%d,%d; EXIT;", colour, copies);
    WriteCommentText(text);
  }
  printer->WriteEndPage(skipped ? 0 : copies);
  pageState &= ~kSheetOpen;
}

int CPdlPclXL::EndPage(int phase, uint8_t) {
  if (phase == 0) return 0;
  if (!printer || !job) return 1;
  const uint32_t* geometry = job->GetSheetFlags();
  if (geometry && (*geometry & kSheetEnds) == 0) {
    pageState |= kSheetOpen;
  } else {
    CloseSheet();
  }
  ++pageIndex;
  printer->Flush();
  return Outcome();
}

int CPdlPclXL::EndDoc(int) {
  if (!printer || !job) return 1;
  if (pageState & kSheetOpen) CloseSheet();
  jobview::JobView view(job);
  if (countColorPages && (colorPageCount != 0 || monoPageCount != 0)) {
    const int copies = view.Setting(SETTINGS_FIELD(CopyCount));
    char text[96];
    std::snprintf(text, sizeof text, "!R! CMNT Color=%d, Mono=%d; EXIT;", colorPageCount * copies,
                  monoPageCount * copies);
    WriteCommentText(text);
    printer->Flush();
  }
  if (pageState & kJobHeaderPending) {
    pageState &= ~kJobHeaderPending;
    return Outcome();
  }
  printer->WriteCloseDataSource();
  printer->WriteEndSession();
  printer->Flush();
  WriteUEL(job);
  WriteEndOfJob(job);
  WriteStatusRequestOff(job);
  if (view.ModelSeries() != modelrec::Model::kSeriesWithoutClosingUel) WriteUEL(job);
  WriteZorbitalkReset(job);
  CallJobInfoPlugIns(job, 2, -1);
  if (IsFeatureSetInstalled(job, "JwAcnt.dll")) CallAccountingPlugIn(job);
  if (countColorPages) WriteColorPageLog(job, static_cast<uint32_t>(colorPageCount), static_cast<uint32_t>(monoPageCount));
  if (view.ModelBit(modelrec::ModelBit::ZorbitalkFormOff)) WriteZorbitalkFormOn(job);
  xlsPageOrderIndex = 0;
  return Outcome();
}

// Data the application sends as it is, as a PassThrough operator with its data. A first chunk
// begins with the escape's 16-bit count, which is not sent. The length is the record's own
// chunk, so nothing past the data the record carries goes out.
int CPdlPclXL::PassThrough(int, PassThroughOp* op) {
  if (!op || !printer) return 0;
  const uint8_t* data = op->Data();
  uint32_t count = op->chunkLength;
  if (op->kind & kPassThroughFirstChunk) {
    if (count < 2) return 0;
    data += 2;
    count -= 2;
  }
  printer->WritePassThrough(count, data);
  printer->Flush();
  return Outcome();
}

// Drawing is not written yet: each slot marks the page as drawn on.
int CPdlPclXL::StretchBlt(int, StretchBltOp*) { blankPage = 0; return 0; }
int CPdlPclXL::BitBlt(int, BitBltOp*) { blankPage = 0; return 0; }
int CPdlPclXL::Paint(int, PaintOp*) { blankPage = 0; return 0; }
int CPdlPclXL::Polyline(int, PolylineOp*) { blankPage = 0; return 0; }
int CPdlPclXL::FillRects(int, FillRectsOp*) { blankPage = 0; return 0; }
int CPdlPclXL::FillPath(int, FillPathOp*) { blankPage = 0; return 0; }
int CPdlPclXL::StrokePath(int, StrokePathOp*) { blankPage = 0; return 0; }
int CPdlPclXL::StrokeAndFillPath(int, StrokeAndFillPathOp*) { blankPage = 0; return 0; }
int CPdlPclXL::FillRegion(int, FillRegionOp*) { blankPage = 0; return 0; }
