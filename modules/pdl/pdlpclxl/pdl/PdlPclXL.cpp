// The PCL XL PDL object: construction, attaching to a job, the job start and end and the page
// brackets. Drawing is in the files beside: paths, raster rows, graphics state, images and the
// vector operations.
#include "PdlPclXL.h"
#include "pdlkit/DrawingKit.h"
#include "pdlkit/PageEntry.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "fsmain/DriverSettingsLayout.h"
#include "fssecurity/ApiSecurityPkg.h"
#include "jobcontrol/JobView.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "umcore/ApiObjBitmap.h"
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
// The settings' two custom sizes: the custom paper and the print size a document is scaled to.
constexpr size_t kCustomPaperEntry = 0;
constexpr size_t kPrintSizeEntry = 1;
// The unit of a custom size (its flags' low four bits): 0 is 1/1000 inch.
// The regional papers whose paper records carry their own size.
constexpr int kFirstRecordSizedPaper = 288;
constexpr int kLastRecordSizedPaper = 291;

}  // namespace

CPdlPclXL::CPdlPclXL() : CPdlBase(kWatermarkEvent) {
  printer = new (std::nothrow) CPclXLPrinter();
}

CPdlPclXL::~CPdlPclXL() {
  delete printer;
  delete sink;
  delete[] clipPathCache;
}

void CPdlPclXL::Attach(CApiPrintJob* printJob) {
  CPdlBase::Attach(printJob);
  job = printJob;
  outlineSwitch = kOutlineSwitchUnread;
  jobControl.ForgetMachineSwitches();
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
  return pdlkit::AdjustGrey(level, brightness, contrast);
}

void CPdlPclXL::ReadGreyAdjustment() {
  jobview::JobView view(job);
  brightness = view.Setting(SETTINGS_FIELD(GrayscaleA));
  contrast = view.Setting(SETTINGS_FIELD(GrayscaleB));
}

int CPdlPclXL::Outcome() const { return (printer && !printer->WriteFailed()) ? 0 : 1; }

int CPdlPclXL::StartDoc(int) {
  encodedImages.Clear();
  pageState |= kJobHeaderPending;
  outlineSwitch = kOutlineSwitchUnread;
  jobControl.ForgetMachineSwitches();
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

void CPdlPclXL::BeginJob(uint64_t pageFlags) {
  pageIndex = 1;
  pageState &= ~kSheetOpen;
  ReadGreyAdjustment();
  renderFilter = job->GetRenderFilter();
  AttachPrinterToJob();
  jobview::JobView view(job);
  const bool legacy = view.ModelBit(modelrec::ModelBit::LegacyJobHeader);
  if (legacy) {
    jobControl.WriteJobHeaderLegacy(job);
    jobControl.WriteZorbitalkJobCommandsLegacy(job);
  } else {
    jobControl.WriteJobHeader(job);
    jobControl.WriteZorbitalkJobCommands(job);
  }
  jobControl.WritePclXlStreamHeader(job);
  const uint16_t dpi = view.DevMode() ? static_cast<uint16_t>(view.DevMode()->dmPrintQuality) : 600;
  printer->WriteBeginSession(kMeasureInch, dpi, dpi, kErrorReport);
  patternId = 0;
  printer->WriteOpenDataSource(kDefaultDataSource, kBinaryLowByteFirst);
  // The manual-duplex instruction sheet ahead of the first page, unless this is the second pass
  // or the job starts on the smart duplex rule's first page.
  const bool firstSmartPage = pdlkit::HasPageEntryFlag(pageFlags, pdlkit::kEntrySmartFront) && pdlkit::PageEntryNumber(pageFlags) == 1;
  if (view.SettingsFlag(SettingsBit::ManualDuplex) && view.SettingsFlag(SettingsBit::DuplexSeparator) &&
      jobControl.ManualDuplexSecondPass() != 1 && !firstSmartPage)
    PrintJobStampPage();
  printer->Flush();
}

// The instruction sheet as a page of its own: the stamp drawn into a page bitmap and sent as
// an image, always portrait and simplex.
void CPdlPclXL::PrintJobStampPage() {
  CApiObjBitmap* bitmap = job->CreateBitmap(false);
  if (!bitmap) return;
  if (!jobControl.RenderJobStampBitmap(job, bitmap) || !bitmap->GetInfoHeader()) {
    delete bitmap;
    return;
  }
  BeginSheet(0, jobControl.GetMediaSource(job), jobControl.GetMediaSize(job), nullptr, -1, 0);
  WritePageOrigin();
  printer->WriteSetClipToPage();
  printer->WriteSetClipMode(kClipModeEvenOdd);
  BitBltOp blit{};
  blit.source = bitmap;
  blit.targetWidth = bitmap->GetInfoHeader()->biWidth;
  blit.targetHeight = std::abs(bitmap->GetInfoHeader()->biHeight);
  blit.foregroundRop = blit.backgroundRop = SRCCOPY;
  BitBlt(0, &blit);
  printer->WriteEndPage(1);
  delete bitmap;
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

// The custom size of the page, in 1/10 mm. A document scaled to a print size is printed on the
// print size, else on the custom paper; a print size that is one of the regional papers takes
// the size its paper record gives. Sizes kept in 1/1000 inch are converted, rounded to the
// nearest 1/10 mm.
void CPdlPclXL::ComputeCustomSize() {
  jobview::JobView view(job);
  const ModelCapabilityRecord* paper = view.PrintSizePaper();
  const int code = paper ? modelrec::Value(paper, modelrec::Paper::Code) : 0;
  if (code >= kFirstRecordSizedPaper && code <= kLastRecordSizedPaper) {
    customMediaWidth = modelrec::Value(paper, modelrec::Paper::Width);
    customMediaHeight = modelrec::Value(paper, modelrec::Paper::Length);
    return;
  }
  const size_t entry = view.NoPrintSize() ? kCustomPaperEntry : kPrintSizeEntry;
  const uint32_t width = view.Setting(CUSTOM_PAPER_FIELD(entry, width));
  const uint32_t height = view.Setting(CUSTOM_PAPER_FIELD(entry, length));
  if ((view.Setting(CUSTOM_PAPER_FIELD(entry, flags)) & SettingsBit::CustomPaperUnitsMask) == SettingsBit::CustomPaperUnitInch) {
    auto tenthsOfMillimetre = [](uint32_t v) { return static_cast<int32_t>(static_cast<float>(v) * 0.254f + 0.5f); };
    customMediaWidth = tenthsOfMillimetre(width);
    customMediaHeight = tenthsOfMillimetre(height);
  } else {
    customMediaWidth = static_cast<int32_t>(std::min<uint32_t>(width, INT32_MAX));
    customMediaHeight = static_cast<int32_t>(std::min<uint32_t>(height, INT32_MAX));
  }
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

int16_t CPdlPclXL::DuplexPageMode(int16_t binding, bool modelSwapsTurned, uint8_t orientation) {
  constexpr int16_t kOneSided = -1, kHorizontal = 0, kVertical = 1;
  const int16_t mode = binding == 1 ? kVertical : binding == 2 ? kHorizontal : kOneSided;
  const bool turned = orientation == 1 || orientation == 3;
  if (mode == kOneSided || !modelSwapsTurned || !turned) return mode;
  return mode == kVertical ? kHorizontal : kVertical;
}

int16_t CPdlPclXL::SheetDuplexMode(uint8_t orientation) {
  return DuplexPageMode(jobControl.GetDuplexBinding(job),
                        jobview::JobView(job).ModelBit(modelrec::ModelBit::DuplexModeSwapped), orientation);
}

// BeginPage in the standard or the custom-size form. The universal driver on another maker's
// printer names the media size, as that printer may not know this family's size codes.
void CPdlPclXL::BeginSheet(uint8_t orientation, uint8_t source, int size, const char* name, int16_t duplexMode,
                           int32_t backSide) {
  CApiPrinterData* data = jobview::JobView(job).Data();
  printer->SetMediaSizeByName(data && data->GetUniversalFlag() && !data->IsUniversalZembriaDevice());
  if (size == kCustomMediaSize) {
    ComputeCustomSize();
    // CustomMediaSize carries 16-bit values: a larger size is sent as the largest.
    auto tenths = [](int32_t v) { return static_cast<uint16_t>(std::clamp<int32_t>(v, 0, UINT16_MAX)); };
    printer->WriteBeginPageCustomSizeType(orientation, source, tenths(customMediaWidth),
                                          tenths(customMediaHeight), kTenthsOfMillimetre, name,
                                          duplexMode, backSide);
  } else {
    printer->WriteBeginPage(orientation, source, static_cast<uint8_t>(size), name, duplexMode, backSide);
  }
}

void CPdlPclXL::WritePagePrologue() {
  printer->WriteSetPageDefaultCTM();
  WritePageOrigin();
  printer->WriteSetClipToPage();
}

// The media name of the default: "None" or "Auto" by the model, "Auto" left out when the
// setup data says so.
const char* CPdlPclXL::DefaultMediaName() const { return GetMediaTypeName(0); }

// The name of the interleave media: its own media type when chosen by type, else the default;
// "Plain" when the model takes no names.
const char* CPdlPclXL::InterleaveMediaName() const {
  jobview::JobView view(job);
  if (view.PdlClass() == modelrec::Model::kPdlClassMediaByCommand) return "Plain";
  if (view.SettingsFlag(SettingsBit::OhpSourceByMediaType))
    return GetMediaTypeName(view.Setting(SETTINGS_FIELD(OhpInsertMediaSource)) >> SettingsBit::OhpMediaTypeShift);
  return DefaultMediaName();
}

// A sheet of plain paper between transparencies: a page of its own, counted as a grey page.
void CPdlPclXL::WriteInterleaveSheet() {
  BeginSheet(0, jobControl.GetInsertMediaSource(job, false), jobControl.GetMediaSize(job), InterleaveMediaName(),
             SheetDuplexMode(0), 0);
  WritePagePrologue();
  printer->WriteSetClipMode(kClipModeEvenOdd);
  if (countColorPages) {
    WritePaperSizeComment();
    ++monoPageCount;
    WriteCommentText("!R! CMNT Page=0,1; EXIT;");
  }
  printer->WriteEndPage(1);
}

// The second pass of a manual duplex job starts a job of its own: PJL header, ZORBITALK group,
// stream header line and a new session.
void CPdlPclXL::RestartJobForSecondPass() {
  jobview::JobView view(job);
  jobControl.WriteUEL(job);
  jobControl.WriteJobStart(job);
  jobControl.WriteTimeout(job);
  jobControl.WriteUserReadyMessage(job);
  jobControl.WriteResolution(job);
  jobControl.WriteBitsPerPixel(job);
  jobControl.WriteEconomode(job);
  jobControl.WritePjlOutBin(job);
  jobControl.WriteFoldFinish(job);
  jobControl.WriteStapleOption(job);
  jobControl.WritePunchOption(job);
  jobControl.WriteRotatedCollation(job);
  if (view.ModelBit(modelrec::ModelBit::JobManagerCode)) jobControl.WriteZJobManagerCode(job);
  jobControl.WriteHoldMode(job);
  if (view.ModelBit(modelrec::ModelBit::Tandem)) jobControl.WriteTandem(job);
  jobControl.WriteColourSettings(job);
  if (view.SettingsFlag(SettingsBit::SystemInfo)) jobControl.WriteSystemInfo(job);
  jobControl.WriteManualDuplex(job);
  jobControl.WriteEnterLanguage(job);
  jobControl.WriteZorbitalkJobCommands(job);
  jobControl.WritePclXlStreamHeader(job);
  const uint16_t dpi = view.DevMode() ? static_cast<uint16_t>(view.DevMode()->dmPrintQuality) : 600;
  printer->WriteBeginSession(kMeasureInch, dpi, dpi, kErrorReport);
  printer->WriteOpenDataSource(kDefaultDataSource, kBinaryLowByteFirst);
}

int CPdlPclXL::StartPage(int, uint64_t pageFlags) {
  if (!printer || !job) return 1;
  if (pageState & kJobHeaderPending) {
    pageState &= ~kJobHeaderPending;
    BeginJob(pageFlags);
  } else {
    ReadGreyAdjustment();
  }
  jobview::JobView view(job);

  // Smart duplex, first part: a page of the rule's kind opens only under the rule's terms.
  if (smartDuplexMode == 1 && pdlkit::HasPageEntryFlag(pageFlags, pdlkit::kEntrySmartDuplex)) {
    if (pdlkit::HasPageEntryFlag(pageFlags, pdlkit::kEntrySmartBack) && pageCount == 1) smartDuplexEnds = 1;
    if (pdlkit::HasPageEntryFlag(pageFlags, pdlkit::kEntryCover) && pdlkit::HasPageEntryFlag(pageFlags, pdlkit::kEntrySmartBack)) {
      smartDuplexPageOpen = 1;
    } else if ((view.Setup(SetupField::PdlMode) & SetupPdlMode::RasterMode.mask) == 0) {
      return Outcome();
    } else {
      smartDuplexPageOpen = 1;
      if (pdlkit::HasPageEntryFlag(pageFlags, pdlkit::kEntrySmartBack)) smartDuplexSuppressed = 1;
    }
  }
  if (pageState & kSheetOpen) return Outcome();

  // The first page of the second pass of a manual duplex job: the first pass's session ends
  // (its fonts and patterns forgotten) and the pass starts a job of its own. The page's own
  // flags say so; the job's page-order array, whose length this object is not told, is not
  // read ahead.
  if (view.SettingsFlag(SettingsBit::ManualDuplex) && pdlkit::HasPageEntryFlag(pageFlags, pdlkit::kEntrySecondPass) &&
      view.ModelBit(modelrec::ModelBit::ManualDuplexCommand)) {
    printer->ClearFonts(0);
    printer->ClearPatterns(0);
    printer->ResetPageState();
    printer->WriteCloseDataSource();
    printer->WriteEndSession();
    RestartJobForSecondPass();
  }

  const uint8_t orientation = jobControl.GetPageRotation(job);
  uint8_t source = jobControl.GetMediaSource(job);
  const int size = jobControl.GetMediaSize(job);
  if (!pdlkit::HasPageEntryFlag(pageFlags, pdlkit::kEntryNotCounted)) ++pageCount;

  // Smart duplex, second part: the rule starts on the first page of a duplex job.
  const bool faceUpBin =
      view.SettingsFlag(SettingsBit::ReverseOrder) || view.SettingsFlag(SettingsBit::OutputBinFlag5);
  if (pdlkit::HasPageEntryFlag(pageFlags, faceUpBin ? pdlkit::kEntrySmartBack : pdlkit::kEntrySmartFront) && pageCount == 1 &&
      view.DeviceFlag(SetupFlag::PclXlSmartDuplex) && view.SettingsFlag(SettingsBit::DuplexOn) &&
      !view.SettingsFlag(SettingsBit::BookletOn) && (pageState & kInsertCarriesContent) == 0)
    smartDuplexMode = 1;

  int16_t duplexMode = SheetDuplexMode(orientation);

  const uint32_t* geometry = job->GetSheetFlags();
  if (geometry && (*geometry & kSheetStarts)) {
    const bool namesInUse = view.PdlClass() != modelrec::Model::kPdlClassMediaByCommand;
    // Inserted sheets: a cover or a page insert, each of which may carry the page's content.
    pageState &= ~kPageInsertSheet;
    bool inserted = false;
    if (pdlkit::HasPageEntryFlag(pageFlags, pdlkit::kEntryCover) && (pageState & kAfterContentInsert) == 0) {
      inserted = true;
      if (view.SettingsFlag(SettingsBit::CoverInsidePrinted)) pageState |= kInsertCarriesContent;
    } else if (pdlkit::HasPageEntryFlag(pageFlags, pdlkit::kEntryPageInsert) && (pageState & kAfterContentInsert) == 0) {
      inserted = true;
      pageState |= kPageInsertSheet;
      if (view.SettingsFlag(SettingsBit::InsertSourcePrinted)) pageState |= kInsertCarriesContent;
    }
    const char* insertName = nullptr;
    uint8_t insertSource = jobControl.GetInsertMediaSource(job, (pageState & kPageInsertSheet) != 0);
    if (inserted && namesInUse) {
      const uint8_t byTypeSource = view.ModelBit(modelrec::ModelBit::InsertTrayRule) ? 1 : 0;
      if (pdlkit::HasPageEntryFlag(pageFlags, pdlkit::kEntryCover) && view.SettingsFlag(SettingsBit::CoverSourceByMediaType)) {
        insertName = GetMediaTypeName(view.Setting(SETTINGS_FIELD(CoverMediaSource)) >> SettingsBit::CoverMediaTypeShift);
        insertSource = byTypeSource;
      } else if (pdlkit::HasPageEntryFlag(pageFlags, pdlkit::kEntryPageInsert) && view.SettingsFlag(SettingsBit::InsertSourceByMediaType)) {
        insertName =
            GetMediaTypeName(view.Setting(SETTINGS_FIELD(PageInsertMediaSource)) >> SettingsBit::InsertMediaTypeShift);
        insertSource = byTypeSource;
      } else {
        insertName = DefaultMediaName();
      }
    }

    const bool interleave = view.SettingsFlag(SettingsBit::OhpInsertOn);
    if (pageState & kAfterContentInsert) {
      // The page that follows an inserted sheet that carried content, on that sheet's media.
      // It gets this one BeginPage, with or without transparency interleave.
      const uint8_t saved = static_cast<uint8_t>((pageState & kSavedSourceMask) >> kSavedSourceShift);
      BeginSheet(orientation, saved, size, namesInUse ? GetMediaTypeName(insertMediaType) : nullptr, duplexMode, 0);
    } else if (!inserted && !interleave) {
      const char* name = namesInUse && view.DevMode() ? GetMediaTypeName(view.DevMode()->dmMediaType) : nullptr;
      blankPage = (view.Setting(SETTINGS_FIELD(NupPages)) == 1 && !view.SettingsFlag(SettingsBit::DuplexOn) &&
                   !view.SettingsFlag(SettingsBit::CoverOn))
                      ? 1
                      : 0;
      if (view.SettingsFlag(SettingsBit::DuplexApplies) && view.SettingsFlag(SettingsBit::DuplexOn) && smartDuplexMode)
        duplexMode = -1;
      BeginSheet(orientation, source, size, name, duplexMode, 0);
    } else if (!inserted) {
      const bool faceUp = view.SettingsFlag(SettingsBit::OutputBinFlag5);
      const bool backingCopies = view.SettingsFlag(SettingsBit::OhpInsertOption);
      if (faceUp && !backingCopies) WriteInterleaveSheet();
      const bool even = pageIndex % 2 == 0;
      if (backingCopies && even != faceUp) {
        source = jobControl.GetInsertMediaSource(job, false);
        BeginSheet(orientation, source, size, InterleaveMediaName(), duplexMode, 0);
      } else {
        BeginSheet(orientation, source, size, "Transparency", duplexMode, 0);
      }
    } else {
      if ((pageState & kInsertCarriesContent) == 0) duplexMode = -1;
      BeginSheet(orientation, insertSource, size, namesInUse ? insertName : nullptr, duplexMode,
                 (pageState & kPageInsertSheet) ? 1 : 0);
      pageState |= kAfterInsertSheet;
    }
    WritePagePrologue();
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
        jobControl.ToMultiByte(narrow.data(), wide, true);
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
  const int16_t copies = jobControl.GetPageCopies(job);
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
  bool none = skipped || smartDuplexSuppressed;
  if (securityFeatureSet) {
    auto* security = static_cast<CApiSecurityPkg*>(securityFeatureSet);
    none = none || security->IsActiveFlag();
  }
  printer->WriteEndPage(none ? 0 : copies);
  pageState &= ~kSheetOpen;
}

// After an inserted sheet: one that carried content hands its media to the page that follows.
void CPdlPclXL::AfterInsertedSheet() {
  jobview::JobView view(job);
  if ((pageState & kAfterInsertSheet) && (pageState & kAfterContentInsert) == 0 &&
      (pageState & kInsertCarriesContent)) {
    pageState |= kAfterContentInsert;
    const bool pageInsert = (pageState & kPageInsertSheet) != 0;
    uint32_t saved = jobControl.GetInsertMediaSource(job, pageInsert);
    insertMediaType = 0;
    if (view.PdlClass() != modelrec::Model::kPdlClassMediaByCommand) {
      const uint8_t byTypeSource = view.ModelBit(modelrec::ModelBit::InsertTrayRule) ? 1 : 0;
      if (!pageInsert && view.SettingsFlag(SettingsBit::CoverSourceByMediaType)) {
        insertMediaType = view.Setting(SETTINGS_FIELD(CoverMediaSource)) >> SettingsBit::CoverMediaTypeShift;
        saved = byTypeSource;
      } else if (pageInsert && view.SettingsFlag(SettingsBit::InsertSourceByMediaType)) {
        insertMediaType = view.Setting(SETTINGS_FIELD(PageInsertMediaSource)) >> SettingsBit::InsertMediaTypeShift;
        saved = byTypeSource;
      }
    }
    pageState = (pageState & ~kSavedSourceMask) | ((saved << kSavedSourceShift) & kSavedSourceMask);
    return;
  }
  pageState &= ~(kAfterInsertSheet | kAfterContentInsert | kInsertCarriesContent);
}

int CPdlPclXL::EndPage(int phase, uint8_t last) {
  if (phase == 0) return 0;
  if (!printer || !job) return 1;
  if (smartDuplexMode == 1 && last == 1) {
    if (smartDuplexEnds) smartDuplexMode = 0;
    if (!smartDuplexPageOpen) return Outcome();
  }
  jobview::JobView view(job);
  const uint32_t* geometry = job->GetSheetFlags();
  if (geometry && (*geometry & kSheetEnds) == 0) {
    pageState |= kSheetOpen;
  } else {
    CloseSheet();
    if (view.SettingsFlag(SettingsBit::OhpInsertOn) && !view.SettingsFlag(SettingsBit::OhpInsertOption) &&
        !view.SettingsFlag(SettingsBit::OutputBinFlag5))
      WriteInterleaveSheet();
    AfterInsertedSheet();
  }
  ++pageIndex;
  printer->Flush();
  return Outcome();
}

int CPdlPclXL::EndDoc(int) {
  encodedImages.Clear();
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
  jobControl.WriteUEL(job);
  jobControl.WriteEndOfJob(job);
  jobControl.WriteStatusRequestOff(job);
  if (view.ModelSeries() != modelrec::Model::kSeriesWithoutClosingUel) jobControl.WriteUEL(job);
  jobControl.WriteZorbitalkReset(job);
  jobControl.CallJobInfoPlugIns(job, 2, -1);
  if (jobControl.IsFeatureSetInstalled(job, "JwAcnt.dll")) jobControl.CallAccountingPlugIn(job);
  if (countColorPages)
    jobControl.WriteColorPageLog(job, static_cast<uint32_t>(colorPageCount), static_cast<uint32_t>(monoPageCount));
  if (view.ModelBit(modelrec::ModelBit::ZorbitalkFormOff)) jobControl.WriteZorbitalkFormOn(job);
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
