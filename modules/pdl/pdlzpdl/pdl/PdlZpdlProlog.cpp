// The DSC prolog of a ZPDL job (header comments, defaults, procsets, document setup) and the
// page and document trailers that close what it opened.
#include <cstdio>
#include <string>

#include "PdlZpdl.h"
#include "ZpdlFormat.h"
#include "fsmain/DriverSettingsLayout.h"
#include "jobcontrol/JobView.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "umcore/ApiPrintJob.h"

namespace {

// The model family whose missing user name reads "Unknown".
constexpr uint32_t kSeriesUnknownUser = 7;
// Closes the BF{ that ends the opening of each feature block in these methods. A return between
// the two would leave a PostScript procedure open and swallow everything sent after it.
constexpr const char* kEndFeature = "}EF\n%%EndFeature\n";

// MulDiv rounds to whole points before PointValue and the two decimals are applied: 105 pixels at
// 600 dpi are 12.6 points and go on as 13. A resolution of zero gives 0 instead of a failed
// division.
std::string PrologPoints(int pixels, int dpi) {
  return zpdl::Fixed(CPdlZpdl::PointValue(dpi ? MulDiv(pixels, 72, dpi) : 0), 2);
}

// The orientation is a bit field inside the sheet flags, so it is masked and shifted down. A job
// without sheet flags counts as orientation 0.
int SheetOrientation(CApiPrintJob* job) {
  const uint32_t* flags = job->GetSheetFlags();
  return flags ? static_cast<int>((*flags & kSheetOrientationMask) >> kSheetOrientationShift) : 0;
}

}  // namespace

// The plain name is copied first and stays the title unless both the model bit and IsUnicodeModel
// ask for UTF-8, in which case MakeJobName's text replaces it. The result is raw text: a caller
// that writes it into a comment line has to pass it through CommentText, as WriteProlog does.
std::string CPdlZpdl::DocumentTitle() {
  char name[512] = {};
  m_jobControl.GetDocumentName(name, m_job);
  std::string title(name);
  jobview::JobView view(m_job);
  if (view.ModelBit(modelrec::ModelBit::Utf8Names) && m_jobControl.IsUnicodeModel(m_job)) {
    char utf8[1024] = {};
    m_jobControl.MakeJobName(name, utf8, m_job, true);
    title = utf8;
  }
  return title;
}

// Tries the user name in the job's setup data, then the Windows account of the calling thread,
// then a fixed text chosen by model series, so the result is never empty unless Windows itself
// answers an empty name. Like the title it is raw and needs CommentText before it is written.
std::string CPdlZpdl::UserName() {
  jobview::JobView view(m_job);
  std::string user = view.SetupText(SetupField::UserName);
  if (user.empty()) {
    char buffer[256] = {};
    DWORD size = sizeof buffer;
    if (GetUserNameA(buffer, &size))
      user = buffer;
    else
      user = view.ModelSeries() == kSeriesUnknownUser ? "Unknown" : "No UserName";
  }
  return user;
}

// Applies to grey jobs with at least one of the two settings away from zero; otherwise nothing is
// written and the transfer function stays as it was.
void CPdlZpdl::WriteGammaBlock() {
  jobview::JobView view(m_job);
  const int b = view.Setting(SETTINGS_FIELD(GrayscaleA));
  const int c = view.Setting(SETTINGS_FIELD(GrayscaleB));
  if (m_colorMode != kGrey || (b == 0 && c == 0)) return;
  // PutF formats its text, so the two percent signs of a DSC comment are written as four here,
  // while Put takes them as they are to appear.
  PutF("%%%%BeginFeature: *GammaCorrection: (Brightness %d Contrast %d)\nBF{\n", b, c);
  // The slope is 1 at contrast 0, so nothing changes there; contrast 100 gives 0.25 + 0.75 + 1 = 2
  // and contrast -100 gives 0.25 - 0.75 + 1 = 0.5.
  const double k = 0.000025 * c * c + 0.0075 * c + 1;
  // Brightness is a plain shift of the grey value: 100 moves it by 0.5, half the range.
  const double o = 0.005 * b;
  // The new procedure runs the existing transfer first, then scales the distance from mid-grey 0.5
  // by the slope and shifts by the offset. It clamps to 0 .. 1 after each of the two steps,
  // because a transfer function has to answer within that range.
  Put("  [currenttransfer /exec l {0.5 sub " + zpdl::Fixed(k, 4) +
      " mul 0.5 a @ 0 lt {pop 0}if @ 1 gt {pop 1}if " + zpdl::Fixed(o, 4) +
      " a @ 0 lt {pop 0}if @ 1 gt {pop 1}if} /exec l] cvx SETTRANSFER\n");
  Put(kEndFeature);
}

// The inversion wraps whatever transfer is current when it runs. WriteProlog therefore calls this
// after WriteGammaBlock, and the corrected grey is what gets inverted; in the other order
// brightness would act on the negative. The member records the outcome on both paths.
void CPdlZpdl::WriteNegativeBlock() {
  jobview::JobView view(m_job);
  if (!view.SettingsFlag(SettingsBit::ImageReverse)) {
    m_negativeTransferSet = 0;
    return;
  }
  Put("%%BeginFeature: *NegativePrint true\nBF{\n");
  Put("  [currenttransfer /exec l {1 ex sub} /exec load] cvx SETTRANSFER\n");
  Put(kEndFeature);
  m_negativeTransferSet = 1;
}

void CPdlZpdl::WriteCopiesFeature() {
  int copies = m_jobControl.GetPageCopies(m_job);
  // A page count of zero or less is raised to 1, so NumCopies is always a positive number.
  if (copies < 1) copies = 1;
  PutF("%%%%BeginFeature: Copies %d\nBF{\n", copies);
  PutF("  <</NumCopies %d>> SP\n", copies);
  Put(kEndFeature);
}

// Two sets of remembered values keep the block from being repeated: m_lastDuplexOn and
// m_lastDuplexMode hold what the settings said, m_duplexWritten and m_tumbleWritten what was last
// sent. A change to one set must keep the other in step, or a page may lose its block or get one
// too many.
void CPdlZpdl::WriteDuplexFeature() {
  jobview::JobView view(m_job);
  namespace SB = SettingsBit;
  const bool duplexBit = view.SettingsFlag(SB::DuplexOn);
  const bool duplexAsked = duplexBit && view.SettingsFlag(SB::DuplexApplies);
  // The smart-duplex first sheet goes simplex, once.
  if (duplexAsked && m_simplexFirstSheet) {
    // While m_simplexFirstSheet stays set, further calls end here with nothing written.
    if (m_simplexFirstSheetDone) return;
    Put("%%BeginFeature: *Duplex None\nBF{\n");
    Put("  & ` f setduplexmode E\n");
    Put(kEndFeature);
    // Recording simplex as the state last sent lets the comparison further down see duplex as a
    // change, once the first-sheet case no longer applies.
    m_duplexWritten = 0;
    m_tumbleWritten = 0;
    m_simplexFirstSheetDone = 1;
    return;
  }
  // A booklet goes duplex with tumble when its second bit is set or the device makes booklets
  // itself.
  const bool booklet = view.SettingsFlag(SB::BookletOn) &&
                       (view.SettingsFlag(SB::BookletBit1) || view.ModelBit(modelrec::ModelBit::BookletDevice));
  int16_t mode = m_jobControl.GetDuplexMode(m_job);
  const bool on = duplexAsked || booklet;
  // Worked out before mode may be replaced by the settings' binding below: settumble follows the
  // job's duplex mode or the booklet, while the name in the feature comment follows the replaced
  // value.
  const bool tumble = mode == settingsbit::BindingShortEdge || booklet;
  // Without binding edges in force the block is named after the settings' own binding.
  const auto binding =
      static_cast<int16_t>(view.Setting(SETTINGS_FIELD(DuplexBinding)) & settingsbit::DuplexBindingEdge);
  const bool edges = view.ModelBit(modelrec::ModelBit::BindingEdges) && view.SettingsFlag(SB::BindingInForce);
  if (!edges) mode = binding;
  // The first page gets a block whatever the remembered values hold, since nothing has been sent
  // yet that they could describe.
  const bool first = m_pageNumber <= 1;
  if (!first && on == (m_lastDuplexOn != 0) && mode == m_lastDuplexMode) return;
  // This second test matters for a booklet whose duplex bit is clear: on is true but
  // m_lastDuplexOn is 0, so the return above is not taken on later pages, and the comparison with
  // what was sent stops the repeat.
  if (first || m_duplexWritten != (on ? 1u : 0u) || m_tumbleWritten != (tumble ? 1u : 0u)) {
    if (on) {
      PutF("%%%%BeginFeature: *Duplex %s\nBF{\n",
           mode == settingsbit::BindingShortEdge ? "DuplexTumble" : "DuplexNoTumble");
      PutF("  & ` t setduplexmode %c settumble E\n", tumble ? 't' : 'f');
    } else {
      Put("%%BeginFeature: *Duplex None\nBF{\n");
      Put("  & ` f setduplexmode E\n");
    }
    Put(kEndFeature);
    m_duplexWritten = on ? 1 : 0;
    m_tumbleWritten = tumble ? 1 : 0;
    // Without edges mode is the binding already, so this changes something just when edges are in
    // force and the duplex bit is clear; the binding is then what the next page is compared with.
    if (!edges || !duplexBit) mode = binding;
  }
  // The state compared next time is the settings' duplex bit, not the block's decision.
  m_lastDuplexOn = duplexBit ? 1 : 0;
  m_lastDuplexMode = mode;
}

// Sets the paper size, the resolution and the printable edges as it goes, and later steps read
// them, so the order of the sections is fixed by more than DSC. Both trailers also convert their
// boxes with the resolution settled here.
void CPdlZpdl::WriteProlog() {
  jobview::JobView view(m_job);
  CApiPrinterData* data = view.Data();
  using namespace modelrec;
  int orientation = SheetOrientation(m_job);
  const bool longPaper = view.Setting(SETTINGS_FIELD(LongPaperFlag)) != 0;
  // For long paper the three size queries use the DEVMODE's orientation where there is one. The
  // value TakeOrientation answers is given back right after them, so no return may be added in
  // between.
  int taken = 0;
  if (longPaper) {
    taken = m_job->TakeOrientation();
    if (view.DevMode()) orientation = view.DevMode()->dmOrientation;
  }
  // Without printer data all three sizes stay zero and all three notes are collected; the prolog
  // is still written.
  int32_t total[2] = {0, 0}, printable[2] = {0, 0}, offset[2] = {0, 0};
  std::string failures;
  if (!data || !data->GetPhysicalPaperSize(total, orientation)) failures += "%% GetPagePixelsTotal() JACKPOT\n";
  if (!data || !data->GetPrintableSize(printable, orientation)) failures += "%% GetPagePixelsPrintable() JACKPOT\n";
  if (!data || !data->GetPrintableOffset(offset, orientation)) failures += "%% GetPagePixelsOffset() JACKPOT\n";
  if (longPaper) m_job->SetOrientation(taken);
  m_paperWidth = total[0];
  m_paperHeight = total[1];

  // Header comments. Outside texts are made printable and cut, so that they can never end a
  // comment line early or reach the PostScript below.
  Put("%!PS-Adobe-3.0\n");
  // A failed page-size query is noted after the first line, which DSC reserves for the header.
  if (!failures.empty()) Put(failures);
  Put("%%Title: " + zpdl::CommentText(DocumentTitle()) + "\n");
  // The wide driver name is cut to the low byte of each character. The loop stops at the first
  // null or after 260 characters, so a name that fills its array without a null is not read past
  // its end.
  std::string driver;
  if (const JobIdentity* identity = m_job->GetJobIdentity())
    for (size_t i = 0; i < 260 && identity->driverName[i]; ++i)
      driver += static_cast<char>(identity->driverName[i] & 0xFF);
  driver = zpdl::CommentText(driver);
  Put("%%Creator: " + driver + "\n");
  SYSTEMTIME now{};
  GetLocalTime(&now);
  PutF("%%%%CreationDate: %02d/%02d/%4d %02d:%02d:%02d.%03d\n", now.wMonth, now.wDay, now.wYear, now.wHour,
       now.wMinute, now.wSecond, now.wMilliseconds);
  Put("%%DocumentPrinterRequired: " + driver + "\n");
  Put("%%For: " + zpdl::CommentText(UserName()) + "\n");
  Put("%%BoundingBox: (atend)\n");
  // An empty rectangle means that no page has left marks yet. WritePageTrailer relies on this to
  // take the first marked page's box whole instead of joining it to zero corners.
  m_documentBounds = RECT{};
  Put("%%Pages: (atend)\n%%Orientation: (atend)\n%%PageOrder: Special\n"
      "%%DocumentNeededResources: (atend)\n%%DocumentSuppliedResources: (atend)\n%%DocumentData: Clean7Bit\n");
  // The level sits in bits 16 to 19 of the model's code word: 0x00030000 gives 3. Zero means the
  // model names none, and level 2 is announced.
  const uint32_t level = (view.ModelField(Model::CodeWord) >> 16) & 0xF;
  PutF("%%%%LanguageLevel: %u\n", level ? level : 2u);
  PutF("%%%%JwCopies: %d\n", static_cast<int>(view.Setting(SETTINGS_FIELD(CopyCount))));
  Put("%%EndComments\n");

  // Defaults.
  Put("%%BeginDefaults\n");
  m_paperRecord = data ? data->GetCurrentPaperSize() : nullptr;
  Put("%%PageOrientation: Portrait\n");
  if (const ModelCapabilityRecord* resolution = data ? data->GetCurrentResolution() : nullptr) {
    m_resolutionX = Value(resolution, Resolution::DpiX);
    m_resolutionY = Value(resolution, Resolution::DpiY);
  }
  // From here on both resolutions are above zero, which the device matrix needs because it divides
  // by them. The fallback covers a missing record as well as one holding zero or less.
  if (m_resolutionX <= 0) m_resolutionX = 600;
  if (m_resolutionY <= 0) m_resolutionY = 600;
  // The edges are kept in device pixels from the paper's corner: an offset of 100 and a printable
  // width of 4900 put the right edge at 5000.
  m_printableLeft = offset[0];
  m_printableTop = offset[1];
  m_printableRight = offset[0] + printable[0];
  m_printableBottom = offset[1] + printable[1];
  // Judged by the paper's pixel sizes and not by the orientation value; a square sheet counts as
  // landscape. It decides the swapped edges in the page box below and the form of the device
  // matrix at the end of the setup.
  const bool portraitPaper = m_paperWidth < m_paperHeight;
  Put("%%PageBoundingBox: " + PrologPoints(m_printableLeft, m_resolutionX) + " " + PrologPoints(m_printableTop, m_resolutionY) +
      " " + PrologPoints(portraitPaper ? m_printableRight : m_printableBottom, m_resolutionX) + " " +
      PrologPoints(portraitPaper ? m_printableBottom : m_printableRight, m_resolutionY) + "\n");
  Put("%%PageMedia: (Plain)\n%%EndDefaults\n");

  // Prolog.
  Put("%%BeginProlog\n");
  // The setup below uses short operators such as BF, SP and EF, which PostScript does not define
  // itself, so the macros have to go out first.
  SendBasicMacros();
  if (ApplicationCoordinates()) {
    // The fonts and application PostScript that arrived ahead of the document, then the mend
    // of Acrobat's CID mapping. The answer needs no check here: before the document has
    // started nothing is queued, and a write the job's output refused stays refused, so the
    // next write below fails the job.
    if (m_printer) m_printer->Flush();
    static_cast<void>(m_job->FlushQueuedDownloads());
    WriteProcSet("Acrbat6.0_Patch", 104);
  }
  Put("%%EndProlog\n");

  // Setup.
  Put("%%BeginSetup\nZOZAVOZU begin\n");
  PutF("%%%%BeginFeature: *Resolution %ddpi\nBF{\n", m_resolutionX);
  PutF("  <</HWResolution [%d %d]>> SP\n", m_resolutionX, m_resolutionY);
  // These lines land inside the braces of the resolution block, so the method must not open or
  // close a feature of its own.
  WritePreRenderingLines();
  Put(kEndFeature);
  const bool colourDevice = view.IsColourModel();
  const uint32_t modelClass = view.ColourClass();
  // A colour job still gets DeviceGray when the device is monochrome, or when a colour model of a
  // class other than 1 has colour mode 3 together with the mono option. A grey job on a colour
  // model has to ask for grey explicitly; on any other model no block is written.
  if (m_colorMode == kColour) {
    const bool mono = view.DeviceFlag(SetupFlag::MonochromeDevice) ||
                      (colourDevice && modelClass != 1 && (view.Setting(SETTINGS_FIELD(ColorMode)) & 7) == 3 &&
                       view.SettingsFlag(SettingsBit::ColourOptionMono));
    PutF("%%%%BeginFeature: *ColorModel %s\nBF{\n", mono ? "Monochrome" : "Color");
    PutF("  <</ProcessColorModel %s>> SP\n", mono ? "/DeviceGray" : "/DeviceCMYK");
    Put(kEndFeature);
  } else if (colourDevice) {
    Put("%%BeginFeature: *ColorModel Monochrome\nBF{\n  <</ProcessColorModel /DeviceGray>> SP\n");
    Put(kEndFeature);
  }
  if (view.SettingsFlag(SettingsBit::PrintGreys)) {
    Put("%%BeginFeature: *Print grays with black toner\nBF{\n  <</PrintGraysWithBlackToner t>> SP\n");
    Put(kEndFeature);
  }
  // The level is sent when the model has dim-print levels and the user's choice is not zero, so a
  // level left over in the settings has no effect on a model without them.
  const uint32_t dimPrint = (view.SettingsFlags() >> SettingsBit::DimPrintShift) & SettingsBit::DimPrintMask;
  if (view.ModelField(Model::DimPrintLevels) != 0 && dimPrint != 0) {
    PutF("%%%%BeginFeature: *DimPrint level\nBF{\n  <</EconoMode true /EconoLevel %u>> setpagedevice\n", dimPrint);
    Put(kEndFeature);
  }
  WriteColourSetupBlocks();
  WriteJobSetupBlocks();
  WriteGammaBlock();
  WriteNegativeBlock();
  // With the default-halftone flag set no block is sent and the screens already in force remain.
  if (!view.SettingsFlag(SettingsBit::HalftoneDefault)) {
    Put("%%BeginFeature: *Halftone Screen \nBF{\n");
    WriteHalftoneScreens();
    Put(kEndFeature);
  }
  // The device matrix: device pixels, origin at the top left of the paper.
  if (m_state & kEpsMode) {
    // In EPS mode the units are already points, so nothing is scaled. Landscape paper is turned by
    // 90 degrees, x' = height - y and y' = x, and the shift brings the result back onto the sheet:
    // a paper height of 5100 pixels at 600 dpi gives 612.00.
    if (portraitPaper)
      Put("  /DTM [1.0 0.0 0.0 1.0 0 0] d\n");
    else
      Put("  /DTM [0.0 1.0 -1.0 0.0 " + zpdl::Fixed(m_paperHeight * 72.0 / m_resolutionX, 2) + " 0] d\n");
  } else {
    const std::string tx = portraitPaper ? PrologPoints(m_printableLeft, m_resolutionX) : PrologPoints(m_printableTop, m_resolutionX);
    const std::string ty =
        portraitPaper ? PrologPoints(m_printableBottom, m_resolutionY) : PrologPoints(m_printableRight, m_resolutionY);
    // At 600 dpi the scales are 0.12000 and -0.12000. Pixel rows grow downwards and PostScript's y
    // upwards, hence the minus sign and a ty taken from the far edge: row 600 lies 72 points below
    // ty. Five decimals are kept because a rounding error here is multiplied by thousands of
    // pixels.
    Put("  /DTM [" + zpdl::Fixed(72.0 / m_resolutionX, 5) + " 0.0 0.0 " + zpdl::Fixed(-72.0 / m_resolutionY, 5) + " " +
        tx + " " + ty + "] d\n");
  }
  Put("%%EndSetup\n");
}

// Needs the page's bounds complete, as they are written and joined to the document's here. The
// paper size and colour comments go out before the page is shown, and just when colour counting is
// on.
void CPdlZpdl::WritePageTrailer() {
  if (m_colorFlags & kCountColour) {
    WritePaperSizeComment();
    WritePageColorComment();
  }
  Put("H ");
  m_printer->ShowPage();
  Put("%%PageTrailer\n");
  const RECT& b = m_pageBounds;
  Put("%%PageBoundingBox: " + PrologPoints(b.left, m_resolutionX) + " " + PrologPoints(b.top, m_resolutionY) + " " +
      PrologPoints(b.right, m_resolutionX) + " " + PrologPoints(b.bottom, m_resolutionY) + "\n");
  // A page without marks is left out of the document box, since its zero corner would pull the box
  // to the paper's origin. Otherwise the box grows to hold both: left and right of 100 and 500
  // joined with 300 and 900 give 100 and 900.
  if (b.right > b.left && b.bottom > b.top) {
    RECT& d = m_documentBounds;
    if (d.right <= d.left || d.bottom <= d.top) {
      d = b;
    } else {
      if (b.left < d.left) d.left = b.left;
      if (b.top < d.top) d.top = b.top;
      if (b.right > d.right) d.right = b.right;
      if (b.bottom > d.bottom) d.bottom = b.bottom;
    }
  }
}

// Runs after the last page trailer, because the page count, the colour counts and the document box
// are final only then. These are the values the header announced as (atend).
void CPdlZpdl::WriteTrailer() {
  Put("%%Trailer\n");
  for (const std::string& injection : m_queuedInjections) m_printer->WriteRaw(injection);
  // Emptied once sent, so that no later call can send the same text twice.
  m_queuedInjections.clear();
  // The where test makes this a no-op when PageSV was never defined; a bare restore would raise an
  // error there.
  Put("/PageSV where { pop PageSV restore } if\n");
  m_imageStore.Clear();
  m_packedImages.Clear();
  m_keepImages = false;
  // The page number runs one ahead of the pages finished: 4 here is reported as 3 pages.
  PutF("%%%%Pages: %d\n", static_cast<int>(m_pageNumber) - 1);
  jobview::JobView view(m_job);
  if ((m_colorFlags & kCountColour) && (m_monoPageCount != 0 || (m_colorMode == kColour && m_colorPageCount != 0))) {
    // The log gets the counts for one copy, while the comments below multiply them by the copy
    // count: 3 mono pages in 2 copies are logged as 3 and written as Mono=6.
    m_jobControl.WriteColorPageLog(m_job, m_colorPageCount, m_monoPageCount);
    const int copies = view.Setting(SETTINGS_FIELD(CopyCount));
    if (m_colorMode == kGrey)
      PutF("%%%%!R! CMNT Color=0, Mono=%d; EXIT;\n", copies * static_cast<int>(m_monoPageCount));
    else
      PutF("%%%%!R! CMNT Color=%d, Mono=%d; EXIT;\n", copies * static_cast<int>(m_colorPageCount),
           copies * static_cast<int>(m_monoPageCount));
    // Zeroed so that the condition above fails if the trailer is written again without new pages.
    m_colorPageCount = m_monoPageCount = 0;
  }
  // Long paper is always reported as Portrait, even when the orientation changed within the job.
  const bool longPaper = view.Setting(SETTINGS_FIELD(LongPaperFlag)) != 0;
  if (m_orientationChanged && !longPaper) {
    Put("%%Orientation: Portrait Landscape\n");
  } else {
    const bool portrait =
        longPaper || (view.Data() && view.Data()->GetOrientation(SheetOrientation(m_job)) == kPortrait);
    PutF("%%%%Orientation: %s\n", portrait ? "Portrait" : "Landscape");
  }
  // If no page left marks this is still the empty rectangle set in the prolog, and the box is
  // written from zeros.
  const RECT& d = m_documentBounds;
  Put("%%BoundingBox: " + PrologPoints(d.left, m_resolutionX) + " " + PrologPoints(d.top, m_resolutionY) + " " +
      PrologPoints(d.right, m_resolutionX) + " " + PrologPoints(d.bottom, m_resolutionY) + "\n");
  // The resources announced "(atend)" in the header: the procsets this job carried.
  Put("%%DocumentNeededResources:\n");
  Put(std::string("%%DocumentSuppliedResources: ") + ((m_state & kBasicMacrosSent) ? "Macro_Basic" : "") + "\n");
  Put(m_passThroughSeen ? "%%JwPassthrough: 1\n" : "%%JwPassthrough: 0\n");
  // The length counts the final 0x04, the end-of-job byte of a PostScript stream: six characters
  // of text and that one. Nothing of this job may be written after it.
  Put(std::string("%%EOF\n\x04", 7));
}

// The pre-rendering enhancement lines of the resolution block, by the model's class, its bits
// per pixel and the settings' four-bit choice.
void CPdlZpdl::WritePreRenderingLines() {
  jobview::JobView view(m_job);
  const uint32_t q = view.ColourClass();
  const uint32_t p = (view.ModelField(modelrec::Model::CodeWord) >> modelrec::ModelBit::PixelBitsShift) & 0xFF;
  const bool four = view.SettingsFlag(SettingsBit::ColourOptionFourBits);
  const char* on = "  <</PreRenderingEnhance t>> SP\n";
  const char* off = "  <</PreRenderingEnhance f>> SP\n";
  const std::string bits = jobview::Format("  <</PreRenderingEnhanceDetails <</BitsPerPixel %u>> >> SP\n", p);
  // With the fine flag or a colour model the class decides; otherwise the bits per pixel alone do.
  // A mono model without the flag and with 2 bits gets the enhancement on with BitsPerPixel 2, and
  // with 0 bits gets it off.
  if (view.SettingsFlag(SettingsBit::ResolutionFine) || view.IsColourModel()) {
    if (q == 0 || q == 5) {
      Put(on);
      if (p != 0) Put(bits);
    } else if (q == 1) {
      Put(off);
    } else if (q == 2 || q == 3) {
      Put(four ? on : off);
    } else {
      // Classes other than 0, 1, 2, 3 and 5 ignore the model's own bits and state 4 or 2 by the
      // setting.
      Put(on);
      Put(four ? "  <</PreRenderingEnhanceDetails <</BitsPerPixel 4>> >> SP\n"
               : "  <</PreRenderingEnhanceDetails <</BitsPerPixel 2>> >> SP\n");
    }
  } else if (p == 0) {
    Put(off);
  } else {
    Put(on);
    Put(bits);
  }
}

// The colour blocks of the document setup after the colour model: CIE colour rejection, the
// CMYK processing mode, the ink and monitor simulations and the gloss mode.
void CPdlZpdl::WriteColourSetupBlocks() {
  jobview::JobView view(m_job);
  using namespace modelrec;
  if (view.ModelBit(ModelBit::RejectCieColour) && view.SettingsFlag(SettingsBit::RejectCieColour)) {
    Put("%%BeginFeature: *Rejection CIE color\nBF{\n  <</RejectionCIEcolor true>> setuserparams\n");
    Put(kEndFeature);
  }
  if (view.ModelBit(ModelBit::CmykProcessingMode)) {
    Put("%%BeginFeature: *CMYK Processing Mode \nBF{\n");
    // The two-bit choice is not the value sent: 1 becomes mode 0 and 2 becomes mode 2. For 0 and 3
    // the block is written with an empty body, which leaves the device's mode alone.
    const uint32_t mode = (view.Setting(SETTINGS_FIELD(ImageFlags)) >> SettingsBit::CmykModeShift) & 3;
    if (mode == 1) Put("  <</InternalColorMode 0>> SP\n");
    if (mode == 2) Put("  <</InternalColorMode 2>> SP\n");
    Put(kEndFeature);
  }
  // The simulations and the gloss mode below concern colour models; the two blocks above depend on
  // model bits alone.
  if (!view.IsColourModel()) return;
  const bool simulationOff = view.SettingsFlag(SettingsBit::CorrectionOff);
  const uint32_t ink = view.Setting(SETTINGS_FIELD(ColorOption1)) & SettingsBit::InkSimulationMask;
  const uint32_t monitor = view.Setting(SETTINGS_FIELD(ColorOption2)) & SettingsBit::MonitorSimulationMask;
  if (view.SettingsFlag(SettingsBit::CorrectionInkSimulation) || simulationOff) {
    PutF("%%%%BeginFeature: *InkSimulation %u\nBF{\n", ink);
    // With correction off the block is still sent, to clear a simulation set earlier, and takes
    // the last branch. The feature comment keeps the stored number: ink 2 with correction off is
    // named InkSimulation 2 but does not select SWOP.
    const uint32_t choice = simulationOff ? 0 : ink;
    // Shared ending of the TOYO and DIC lines, which open a procedure after resourcestatus that
    // this text closes; neither part is valid PostScript alone.
    const char* second = "  <</VirtualColorDevice <</ColorTransform 7 -1 : >> >> >> SP}{pop pop} ?\n";
    if (choice == 1)
      Put("  /EURO <</DeviceRenderingCMYKInfo <</VirtualColorDevice <</ColorTransform 7 -1 : >> >> >> SP\n");
    else if (choice == 2)
      Put("  /SWOP <</DeviceRenderingCMYKInfo <</VirtualColorDevice <</ColorTransform 7 -1 : >> >> >> SP\n");
    else if (choice == 3)
      Put(std::string("  /TOYO @ /DeviceRenderingCMYKInfo resourcestatus {pop pop << /DeviceRenderingCMYKInfo\n") + second);
    else if (choice == 4)
      Put(std::string("  /DIC @ /DeviceRenderingCMYKInfo resourcestatus {pop pop << /DeviceRenderingCMYKInfo\n") + second);
    else
      Put("n <</DeviceRenderingCMYKInfo <</VirtualColorDevice 5 -1 : >> >> SP\n");
    Put(kEndFeature);
  }
  if (view.SettingsFlag(SettingsBit::ColourMatchPreset) || simulationOff) {
    PutF("%%%%BeginFeature: *MonitorSimulation %u\nBF{\n", monitor);
    // Slot 0 is a placeholder so that the setting's value indexes the table directly. The range
    // test below keeps 0 and anything above 5 away from it and sends them to the branch without a
    // profile.
    static const char* const kMonitors[] = {nullptr, "/sRGB", "/SMPTE240M", "/Trinitron", "/AppleRGB", "/NTSC"};
    const uint32_t choice = simulationOff ? 0 : monitor;
    if (choice >= 1 && choice <= 5)
      Put(std::string("  ") + kMonitors[choice] +
          " <</DeviceRenderingRGBInfo <</VirtualColorDevice <</ColorTransform 7 -1 : >> >> >> SP\n");
    else
      Put("n <</DeviceRenderingRGBInfo <</VirtualColorDevice 5 -1 : >> >> SP\n");
    Put(kEndFeature);
  }
  // Class 1 gets no gloss block. For the others the mode is stated both ways, so an ON left by an
  // earlier job does not carry over.
  if (view.ColourClass() != 1) {
    const bool gloss = view.SettingsFlag(SettingsBit::ColourOptionGloss);
    PutF("%%%%BeginFeature: *GlossMode %s\nBF{\n", gloss ? "ON" : "OFF");
    // The known test means that a device without setglossmode skips the call instead of failing
    // the job.
    PutF("  mark %d & /setglossmode 2 c known {g e} if q\n", gloss ? 1 : 0);
    Put(kEndFeature);
  }
}
