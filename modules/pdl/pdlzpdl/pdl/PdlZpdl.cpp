// The ZPDL PDL object: construction, attaching to a job, the document brackets, the job
// header, pass-through data and the small writers the page code shares.
#include "PdlZpdl.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "ZpdlEncoders.h"
#include "ZpdlFormat.h"
#include "ZpdlProcsets.h"
#include "fsmain/DriverSettingsLayout.h"
#include "jobcontrol/JobView.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "umcore/ApiObjPath.h"
#include "umcore/ApiPrintJob.h"
#include "umcore/ChainOpRecords.h"

namespace {

// The language id the watermark member is told about: ZPDL.
constexpr int kWatermarkEvent = kPdlZpdl;
// Procset pieces are written at most this long.
constexpr size_t kProcsetPiece = 255;
// Pass-through data are quoted in pieces of this many input bytes.
constexpr size_t kPassThroughPiece = 512;
// Colour classes of the models whose colour adjustment travels as a ZORBITALK group.
constexpr uint32_t kColourAdjustClassLow = 2;
constexpr uint32_t kColourAdjustClassHigh = 3;
// The settings' colour selection that asks for grey output.
constexpr uint32_t kSelectionGrey = 2;
// The resolution record's colour format of colour output.
constexpr uint8_t kColourFormatRgb = 2;

}  // namespace

CPdlZpdl::CPdlZpdl(HINSTANCE module) : CPdlBase(kWatermarkEvent), m_moduleInstance(module) {
  m_printer = new (std::nothrow) CZpdlPrinter();
}

CPdlZpdl::~CPdlZpdl() {
  DropHeldPatInvert();
  ClearDeferredOutput();
  delete m_printer;
  delete m_sink;
}

void CPdlZpdl::ClearDeferredOutput() {
  m_deferredPassThrough.clear();
  m_queuedInjections.clear();
}

void CPdlZpdl::Attach(CApiPrintJob* job) {
  CPdlBase::Attach(job);
  m_job = job;
  m_jobControl.ForgetMachineSwitches();
  delete m_sink;
  m_sink = job ? new (std::nothrow) CPrintJobSink(job) : nullptr;
  if (m_printer) m_printer->Attach(m_sink);
  if (job) renderFilter = job->GetRenderFilter();
}

int CPdlZpdl::Outcome() const { return (m_printer && m_sink && !m_printer->WriteFailed()) ? 0 : 1; }

void CPdlZpdl::Put(const std::string& text) {
  if (!m_printer) return;
  m_printer->Flush();
  m_printer->WriteRaw(text);
}

void CPdlZpdl::Put(const char* text) { Put(std::string(text)); }

void CPdlZpdl::PutF(const char* format, ...) {
  char line[520];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (n < 0) return;
  Put(std::string(line, static_cast<size_t>(n) < sizeof line ? static_cast<size_t>(n) : sizeof line - 1));
}

float CPdlZpdl::PointValue(int value) { return value == 10 ? 10.05f : static_cast<float>(value); }

int CPdlZpdl::StartDoc(int) {
  if (!m_printer || !m_job) return 1;
  FlushTransform();
  m_jobControl.ForgetMachineSwitches();
  m_deferredPassThrough.clear();
  m_epsState = 0;
  m_pageNumber = 1;
  if (m_pageOrderIndex == 0) m_pageOrderIndex = 1;
  m_firstPagePending = 1;
  if (jobview::JobView(m_job).SettingsFlag(SettingsBit::ManualDuplex)) m_replayPassThrough = 1;
  return 0;
}

void CPdlZpdl::WriteJobHeader() {
  jobview::JobView view(m_job);
  using namespace modelrec;
  if (view.ModelBit(ModelBit::ZorbitalkFormOff)) m_jobControl.WriteZorbitalkFormOff(m_job);
  m_jobControl.CallJobInfoPlugIns(m_job, 1, -1);
  renderFilter = m_job->GetRenderFilter();
  if ((view.Setup(ZpdlOption::ZpdlOutput.field) & ZpdlOption::ZpdlOutput.mask) && !view.DeviceFlag(SetupPdlMode::RasterMode))
    m_state |= kMatrixMarkers;
  if (m_jobControl.IsZorbitalkEnabled(m_job)) {
    Put("!R! SEM 9;EXIT;\n");
    if (view.ModelBit(ModelBit::SpszCommand) || view.ModelBit(ModelBit::TwoFontFiles)) Put("!R!SPSZ0,0;EXIT;\n");
  }
  if (view.ModelBit(ModelBit::LogonNameValue)) {
    m_jobControl.WriteUEL(m_job);
    m_jobControl.WriteJobStart(m_job);
  } else {
    Put("\x1b%-12345X@PJL JOB\n");
  }
  if (view.ModelField(Model::DimPrintLevels) != 0)
    m_jobControl.WriteEconomodeLevel(m_job);
  else if (view.ModelBit(ModelBit::MonochromeOption))
    m_jobControl.WriteTonerSaveLevel(m_job);
  else
    m_jobControl.WriteEconomode(m_job);
  m_jobControl.WriteBookletFold(m_job);
  if (view.ModelBit(ModelBit::BindingEdges)) m_jobControl.WriteFeedEdge(m_job);
  if (view.DeviceFlag(SetupUiFlag::SendUserName))
    m_jobControl.WriteUserReadyMessage(m_job);
  else if (!view.ModelBit(ModelBit::ReadyMessageReset) && !view.ModelBit(ModelBit::ReadyMessageResetToo))
    Put("@PJL RDYMSG DISPLAY=\"\"\n");
  m_jobControl.WritePolicyLoginCredentials(m_job);
  // Without the login it writes no line and removes a password a prompt left for the job.
  m_jobControl.WriteUserLogin(m_job);
  if (view.ModelBit(ModelBit::FileSafeNames)) m_jobControl.WriteUserBox(m_job);
  if (view.DeviceFlag(SetupUiFlag::ColorCounting)) m_jobControl.WriteJobInfoComment(m_job);
  if (view.DeviceFlag(SetupUiFlag::SendAppName)) m_jobControl.WriteApplicationComment(m_job);
  if (view.ModelBit(ModelBit::LogonNameValue)) {
    m_jobControl.WriteUserNameValue(m_job);
    m_jobControl.WriteJobNameValue(m_job);
  }
  // Models whose finishing travels as PJL variables (their document setup has no finishing blocks).
  if (view.ModelBit(ModelBit::FinishingAsPjl)) WriteFinisherPjl();
  const bool colourAdjust = view.IsColourModel() && view.ColourClass() > 3;
  if (colourAdjust) m_jobControl.WritePjlColorAdjust(m_job);
  if (view.ModelBit(ModelBit::Trapping)) m_jobControl.WriteTrapping(m_job);
  if (view.ModelBit(ModelBit::PagesPerSheetLine)) m_jobControl.WritePagesPerSheet(m_job);
  if (view.ModelBit(ModelBit::HalfSpeedMode)) m_jobControl.WriteHalfSpeedMode(m_job);
  if (colourAdjust) m_jobControl.WriteColorProduct(m_job);
  const uint32_t selection = view.Setting(SETTINGS_FIELD(ColorMode)) & 7;
  if (view.IsColourModel() && selection != kSelectionGrey && view.SettingsFlag(SettingsBit::PrintGreys) &&
      view.ModelBit(ModelBit::PrintGreys))
    m_jobControl.WritePrintGrays(m_job);
  if (m_backPassHeaderPending && view.SettingsFlag(SettingsBit::ManualDuplex) &&
      view.ModelBit(ModelBit::ManualDuplexCommand)) {
    m_jobControl.WriteManualDuplex(m_job);
    m_backPassHeaderPending = 0;
  }
  Put("@PJL ENTER LANGUAGE=POSTSCRIPT\n");
  const ModelCapabilityRecord* resolution = view.Data() ? view.Data()->GetCurrentResolution() : nullptr;
  m_colorMode = (view.IsColourModel() && resolution &&
                 Value(resolution, Resolution::ColourFormat) == kColourFormatRgb && selection != kSelectionGrey)
                    ? kColour
                    : kGrey;
  WriteColorAdjustGroup();
  if (IsJobEncrypted())
    BeginEncipheredJob();
  else
    DetectApplication(false);
  if (view.ModelBit(ModelBit::ColourPageCounting) || view.DeviceFlag(SetupUiFlag::ColorCounting))
    m_colorFlags |= kCountColour;
  if (view.ModelBit(ModelBit::ZorbitalkOff)) m_colorFlags &= static_cast<uint8_t>(~kCountColour);
  m_patternScale = HatchPatternScale();
  // A PDF document's own first page-device request is let out of the page's save (see
  // PassThrough).
  m_appFlags = GetDocumentTitle().find(".pdf") != std::string::npos ? kPdfDocument : 0;
  m_jobStarted = 1;
}

void CPdlZpdl::WriteColorAdjustGroup() {
  jobview::JobView view(m_job);
  const uint32_t colourClass = view.ColourClass();
  if (!m_jobControl.IsZorbitalkEnabled(m_job) || !view.IsColourModel() ||
      (colourClass != kColourAdjustClassLow && colourClass != kColourAdjustClassHigh))
    return;
  m_jobControl.WriteZorbitalkStart(m_job);
  m_jobControl.WriteColorAdjustCommands(m_job);
  m_jobControl.WriteZorbitalkExit(m_job);
  Put("\n");
}

void CPdlZpdl::WriteFinisherPjl() {
  jobview::JobView view(m_job);
  if (view.SettingsFlag(SettingsBit::BookletBit1)) m_jobControl.WriteBooklet(m_job);
  if (view.ModelField(modelrec::Model::FinisherClass) == 1 && view.SettingsFlag(SettingsBit::BinCanStaple))
    m_jobControl.WriteStapler(m_job);
  if (view.SettingsFlag(SettingsBit::BinCanPunch)) m_jobControl.WriteHolePunch(m_job);
  if (view.SettingsFlag(SettingsBit::PageListFlag0)) m_jobControl.WriteCover(m_job);
  if (view.SettingsFlag(SettingsBit::PageListInterleaveOn)) m_jobControl.WriteInputTray(m_job);
  if (view.SettingsFlag(SettingsBit::PageListInsertOn)) m_jobControl.WriteInsertTray(m_job);
  if (view.SettingsFlag(SettingsBit::JobProcessOn)) m_jobControl.WriteJobProcess(m_job);
  if (view.DeviceFlag(SetupFlag::TandemUnit)) {
    m_jobControl.WriteTandem(m_job);
    m_jobControl.WriteJobReserve(m_job);
  }
  if (view.ModelBit(modelrec::ModelBit::JobManagerCode) && (view.Setup(SetupField::UiFlags) & SetupUiFlag::JobAccounting.mask) &&
      !view.SetupText(SetupField::AccountCode).empty())
    m_jobControl.WriteJobManagerCode(m_job);
  m_jobControl.WriteSort(m_job);
  m_jobControl.WriteOutputBin(m_job);
}

void CPdlZpdl::WriteProcSet(const char* name, int resourceId) {
  const zpdl::Procset* procset = zpdl::FindProcset(resourceId);
  PutF("%%%%BeginResource: %s\n", name);
  if (procset) {
    for (size_t at = 0; at < procset->size; at += kProcsetPiece) {
      const size_t n = procset->size - at < kProcsetPiece ? procset->size - at : kProcsetPiece;
      m_printer->WriteRaw(procset->bytes + at, n);
    }
  }
  Put("%%EndResource\n");
}

void CPdlZpdl::SendBasicMacros() {
  if (m_state & kBasicMacrosSent) return;
  WriteProcSet("Macro_Basic", 102);
  m_state |= kBasicMacrosSent;
}

void CPdlZpdl::WritePassThroughData(const uint8_t* data, size_t n) {
  if (m_asciiMode || (m_state & (kApplicationPage | kEpsMode)) || m_job->GetPassThroughFlag()) {
    m_printer->WriteRaw(data, n);
    return;
  }
  uint8_t quoted[zpdl::TbcpBound(kPassThroughPiece)];
  for (size_t at = 0; at < n; at += kPassThroughPiece) {
    const size_t piece = n - at < kPassThroughPiece ? n - at : kPassThroughPiece;
    m_printer->WriteRaw(quoted, zpdl::QuoteTbcp(data + at, piece, quoted));
  }
}

bool CPdlZpdl::IsColorValue(COLORREF colour) {
  if (!(m_colorFlags & kCountColour) || (m_colorFlags & kPageHasColour)) return false;
  const uint8_t r = GetRValue(colour), g = GetGValue(colour), b = GetBValue(colour);
  return !(r == g && g == b);
}

void CPdlZpdl::MarkColorPage() {
  if (!(m_colorFlags & kCountColour) || (m_colorFlags & kPageHasColour)) return;
  m_colorFlags |= kPageHasColour;
  ++m_colorPageCount;
}

// The room CPDLInit::ToMultiByte writes into.
constexpr size_t kMultiByteText = 16384;

void CPdlZpdl::WritePaperSizeComment() {
  jobview::JobView view(m_job);
  std::string name;
  if (CApiPrinterData* data = view.Data()) {
    if (const ModelCapabilityRecord* paper = data->GetCurrentPaperSize()) {
      WCHAR wide[32] = {};
      if (data->LoadString(modelrec::Value(paper, modelrec::Paper::StringId), wide, 32, nullptr, true) != -1) {
        // The name in the job's code page: a character outside it becomes the code page's
        // default character, never the unrelated character of its low byte.
        std::vector<char> narrow(kMultiByteText);
        name = m_jobControl.ToMultiByte(narrow.data(), wide, true);
      }
    }
  }
  PutF("%%%%!R! CMNT PaperSize=%s; EXIT;\n", zpdl::CommentText(name, 31).c_str());
}

void CPdlZpdl::WritePageColorComment() {
  // The page's copies as the printer makes them: one when they are made before it (the
  // settings say so) or when the DEVMODE asks for none.
  jobview::JobView view(m_job);
  const int devCopies = view.DevCopies();
  const int copies = view.Setting(SETTINGS_FIELD(HostCopies)) != 0 || devCopies < 1 ? 1 : devCopies;
  if (m_colorMode == kColour && (m_colorFlags & kPageHasColour)) {
    PutF("%%%%!R! CMNT Page=1,%d; EXIT;\n", copies);
  } else {
    PutF("%%%%!R! CMNT Page=0,%d; EXIT;\n", copies);
    ++m_monoPageCount;
  }
  m_colorFlags &= static_cast<uint8_t>(~kPageHasColour);
}

bool CPdlZpdl::IsRectanglePath(const uint8_t* pathData, size_t size) {
  struct Head {
    uint32_t flags;
    uint32_t count;
  };
  if (!pathData || size < sizeof(Head)) return false;
  Head head;
  std::memcpy(&head, pathData, sizeof head);
  if ((head.flags & kPathBlockCloseFigure) == 0 || (head.flags & kPathBlockLast) == 0) return false;
  if (head.count != 4 && head.count != 5) return false;
  if (size < sizeof head + head.count * sizeof(POINTL)) return false;
  POINTL p[5];
  std::memcpy(p, pathData + sizeof head, head.count * sizeof(POINTL));
  if (head.count == 5 && (p[4].x != p[0].x || p[4].y != p[0].y)) return false;
  return (p[1].x == p[0].x && p[3].x == p[2].x && p[2].y == p[1].y && p[3].y == p[0].y) ||
         (p[1].y == p[0].y && p[3].y == p[2].y && p[2].x == p[1].x && p[3].x == p[0].x);
}

int CPdlZpdl::EndDoc(int) {
  if (!m_printer || !m_job) return 1;
  // Application PostScript after the last page closes its coordinate bracket before the
  // trailer.
  FlushTransform();
  // An empty document writes nothing: no trailer, no end of job.
  if (!m_jobStarted) {
    ClearDeferredOutput();
    return Outcome();
  }
  if (!(m_state & kApplicationPage)) {
    // A sheet still open (the last sheet of an N-up job that its pages did not fill) is
    // closed here and counted like every other sheet, so that %%Pages names every page.
    if (m_state & kSheetHeld) {
      WritePageTrailer();
      m_state &= ~kSheetHeld;
      ++m_pageNumber;
    }
    WriteTrailer();
  } else {
    ClearDeferredOutput();
  }
  m_printer->Flush();
  EndEncipheredJob();
  m_jobControl.WriteUEL(m_job);
  m_jobControl.WriteEndOfJob(m_job);
  jobview::JobView view(m_job);
  if (view.ModelSeries() != modelrec::Model::kSeriesWithoutClosingUel) {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    PutF("@PJL COMMENT END TIME %02d:%02d:%02d.%03d\n", now.wHour, now.wMinute, now.wSecond, now.wMilliseconds);
    if (view.ModelBit(modelrec::ModelBit::ConfigResetCommand)) Put("!R!CRES;EXIT;\n");
    Put("\x1b%-12345X");
  }
  m_jobControl.WriteZorbitalkReset(m_job);
  m_jobControl.CallJobInfoPlugIns(m_job, 2, -1);
  if (m_jobControl.IsFeatureSetInstalled(m_job, "JwAcnt.dll")) m_jobControl.CallAccountingPlugIn(m_job);
  if (view.ModelBit(modelrec::ModelBit::ZorbitalkFormOff)) m_jobControl.WriteZorbitalkFormOn(m_job);
  m_printer->ClearFonts(0);
  m_jobStarted = 0;
  return Outcome();
}
