// Page features and the brackets in which plug-ins and the main feature set draw: the input
// slot and media type features, the halftone screens, the device-coordinate bracket of page
// frames and watermarks, the pattern-matrix reset, and the coordinate bracket around
// application PostScript.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "PdlZpdl.h"
#include "ZpdlFormat.h"
#include "fsmain/DriverSettingsLayout.h"
#include "jobcontrol/JobView.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "umcore/ApiPrintJob.h"
#include "umcore/PageTransform.h"

namespace {

constexpr const char* kPageFeatureEnd = "}EF\n%%EndFeature\n";
// The input bin of manual feed, whose feature tries the manual feed tray first.
constexpr uint16_t kManualFeedBin = 4;
// The PDL command table's kind of the input-bin commands.
constexpr uint16_t kInputBinCommand = 1;
// The automatic tray selection, which takes no deferred media selection.
constexpr uint16_t kAutoSource = 7;
// Screens of colour output: black, yellow, magenta, cyan (taken from the stack in that order).
constexpr int kColourScreens = 4;
// The spot functions of the halftone word's screen codes.
constexpr const char* kSpotRound = "  {dup 5 mul 8 div mul exch dup mul exch add sqrt 1 exch sub}bind\n";
constexpr const char* kSpotEuclid =
    "  {abs exch abs 2 copy add 1 gt\n  {1 sub dup mul exch 1 sub dup mul add 1 sub}\n"
    "  {dup mul exch dup mul add 1 exch sub} ifelse}bind\n";
// Tenths of lines per centimetre to lines per inch.
constexpr double kPerCentimetre = 3.937008;

struct MediaName {
  uint16_t code;
  const char* name;  // null: the block stays empty
};
constexpr MediaName kMediaNames[] = {
    {2, "Transparency"},    {257, "Bond"},          {258, "Recycled"},      {259, "Vellum"},
    {260, "Rough"},         {261, "Letterhead"},    {262, "Color"},         {263, "Prepunched"},
    {264, "Envelope"},      {265, "Card Stock"},    {266, "Custom Type1"},  {267, "Custom Type2"},
    {268, "Custom Type3"},  {269, "Custom Type4"},  {270, "Custom Type5"},  {271, "Custom Type6"},
    {272, "Custom Type7"},  {273, "Custom Type8"},  {276, "Labels"},        {277, "Preprinted"},
    {284, nullptr},         {285, nullptr},         {286, "CoatedPaper"},   {287, "Duplex"},
    {288, "Thick"},         {289, "Fine"},          {290, "None"},
};

int RoundHalfUp(double v) { return static_cast<int>(v + 0.5); }

}  // namespace


void CPdlZpdl::WriteMediaTypeFeature(uint16_t code, const char* name) {
  if (name && *name)
    PutF("%%%%BeginFeature: *MediaType (%s)\nBF{\n", zpdl::CommentText(name, 80).c_str());
  else
    PutF("%%%%BeginFeature: *MediaType %d\nBF{\n", code);
  const char* body = "Plain";
  for (const MediaName& m : kMediaNames)
    if (m.code == code) body = m.name;
  if (body) {
    if (m_lastInputSource != kAutoSource) Put("<<  /DeferredMediaSelection t>> SP\n");
    PutF("  <</MediaType (%s)>> SP\n", body);
  }
  Put(kPageFeatureEnd);
}

void CPdlZpdl::WriteInputSlotFeature(uint16_t bin, const char* name, bool numbered) {
  jobview::JobView view(m_job);
  const std::string label = zpdl::CommentText(name ? name : "", 80);
  if (numbered)
    PutF("%%%%BeginFeature: *InputSlot (%s %d)\nBF{\n", label.c_str(), bin);
  else
    PutF("%%%%BeginFeature: *InputSlot (%s)\nBF{\n", label.c_str());
  CApiPrinterData* data = view.Data();
  uint16_t code = bin;
  if (data && view.DeviceFlag(SetupFlag::BinReassignment)) code = static_cast<uint16_t>(data->GetBinReassignment(static_cast<int16_t>(code)));
  uint32_t tray = 0;
  char command[256] = {};
  if (!data || data->FindPdlCommand(kPdlZpdl, kInputBinCommand, code, &tray, command) != 1) {
    Put("%%Cannot set the Input Bin!\n");
  } else if (code == kManualFeedBin) {
    char test[128];
    std::snprintf(test, sizeof test, "  currentpagedevice /InputAttributes g %u g n eq\n", tray);
    PutF("%s  {<</ManualFeed t>> SP} {& ` %u setpapertray E} ifelse\n", test, tray);
  } else if (view.ModelBit(modelrec::ModelBit::UserMediaType)) {
    // Models of the user media type select the tray without the deferred media selection.
    PutF("  <</ManualFeed f>> SP & ` %u setpapertray E\n", tray);
  } else {
    PutF("  <</ManualFeed f /DeferredMediaSelection f>> SP & ` %u setpapertray E\n", tray);
  }
  Put(kPageFeatureEnd);
}

void CPdlZpdl::WriteHalftoneScreens() {
  jobview::JobView view(m_job);
  const uint32_t word = view.Setting(SETTINGS_FIELD(HalftoneFlags));
  const double divisor = view.SettingsFlag(SettingsBit::HalftonePerInch) ? 10.0 : kPerCentimetre;
  const bool accurate = view.SettingsFlag(SettingsBit::HalftoneAccurate);
  const int screens = m_colorMode == kColour ? kColourScreens : 1;
  for (int i = 0; i < screens; ++i) {
    const uint32_t spot = (word >> (SettingsBit::HalftoneSpotShift + 4 * i)) & SettingsBit::HalftoneSpotMask;
    Put(spot == 0 ? kSpotRound : spot == 1 ? kSpotEuclid : "  {pop}\n");
    const uint16_t frequency = view.Setting(SETTINGS_ELEMENT(ScreenSettings, 2 * i));
    const int16_t angle = static_cast<int16_t>(view.Setting(SETTINGS_ELEMENT(ScreenSettings, 2 * i + 1)));
    Put("  " + zpdl::Fixed(frequency / divisor, 1) + " " + zpdl::Fixed(angle / 10.0, 1) + (accurate ? " t\n" : " f\n"));
  }
  Put(m_colorMode == kColour ? "  SH5\n" : "  SH1\n");
}

// --- Page frames and watermarks -------------------------------------------------------------

bool CPdlZpdl::ApplicationCoordinates() const {
  return (m_state & kApplicationCoordinates) != 0 || (m_job && m_job->GetPassThroughFlag());
}

bool CPdlZpdl::BeginPageFrame() {
  if (m_state & kApplicationPage) return false;
  FlushTransform();
  WritePatternMatrixReset();
  if (ApplicationCoordinates()) SetDeviceMatrix();
  return true;
}

void CPdlZpdl::EndPageFrame() {
  if ((m_state & kApplicationPage) || !ApplicationCoordinates()) return;
  EndDeviceMatrix();
}

bool CPdlZpdl::BeginWatermark() {
  if (!BeginPageFrame()) return false;
  const uint32_t* sheet = m_job ? m_job->GetSheetFlags() : nullptr;
  // On the page that completes its sheet the watermark starts from the page's saved state.
  if (sheet && (*sheet & kSheetEnds)) Put("H\nG\n");
  return true;
}

void CPdlZpdl::EndWatermark() { EndPageFrame(); }

void CPdlZpdl::WritePatternMatrixReset() {
  if (!(m_state & kMatrixMarkers)) return;
  Put("PTRM\n");
  m_printer->ResetState();
}

void CPdlZpdl::SetDeviceMatrix() {
  if (m_state & kDeviceMatrix) return;
  const bool portrait = m_paperWidth < m_paperHeight;
  const int dpiX = portrait ? m_resolutionX : m_resolutionY, dpiY = portrait ? m_resolutionY : m_resolutionX;
  // The printable area's corner in points from the paper's lower left corner, from the paper
  // block's margins and extent (tenths of a millimetre).
  using namespace modelrec;
  const ModelCapabilityRecord* paper = m_paperRecord;
  if (!paper && m_job && m_job->GetPrinterData()) paper = m_job->GetPrinterData()->GetCurrentPaperSize();
  const double left = Value(paper, portrait ? Paper::PortraitLeft : Paper::LandscapeLeft);
  const double top = Value(paper, portrait ? Paper::PortraitTop : Paper::LandscapeTop);
  const double extent = Value(paper, portrait ? Paper::Length : Paper::Width);
  const int tx = RoundHalfUp(left * 72 / 254);
  const int ty = RoundHalfUp((extent - top) * 72 / 254);
  Put("[" + zpdl::Fixed(dpiX ? 72.0 / dpiX : 0, 5) + " 0.0 0.0 " + zpdl::Fixed(dpiY ? -72.0 / dpiY : 0, 5) + " " +
      std::to_string(tx) + " " + std::to_string(ty) + "] + G\n");
  m_state |= kDeviceMatrix;
}

void CPdlZpdl::EndDeviceMatrix() {
  if (!(m_state & kDeviceMatrix)) return;
  Put("H H G\n");
  m_printer->ResetState();
  m_state &= ~kDeviceMatrix;
}

// --- The coordinate bracket of application PostScript ---------------------------------------

void CPdlZpdl::BeginPassThroughTransform() {
  if ((m_state & kApplicationPage) || !(m_state & kPageStarted)) return;
  if (m_state & kEpsMode) {
    FlushTransform();
    return;
  }
  if (m_transform.active) return;
  m_transform.written = false;
  m_transform.active = true;
  if (!m_jobStarted) return;
  jobview::JobView view(m_job);
  const bool application = ApplicationCoordinates();
  const PageTransform* layout = m_job->GetPageState();
  const uint32_t flags = layout ? layout->flags : 0;
  const bool scaled = (flags & kPageTransformScale) != 0;
  const float s = scaled ? layout->scale : 1.0f;
  const bool portrait = !view.DevMode() || view.DevMode()->dmOrientation != DMORIENT_LANDSCAPE;
  int rotation = 0;
  if (scaled && (flags & kPageTransformQuarterTurn)) rotation = portrait ? 90 : -90;
  const int ox = (flags & kPageTransformOffset) ? layout->offsetX : 0;
  const int oy = (flags & kPageTransformOffset) ? layout->offsetY : 0;
  double tx = ox, ty = oy;
  std::string clip;
  if (application) {
    // The application's page: its origin at the paper's lower left corner, its clip the
    // printable area, both from the paper's margins (tenths of a millimetre) and extents (dots).
    CApiPrinterData* data = view.Data();
    const ModelCapabilityRecord* paper = data ? data->GetCurrentPaperSize() : nullptr;
    using namespace modelrec;
    const double P = Value(paper, portrait ? Paper::Length : Paper::Width);
    const double Mv = Value(paper, portrait ? Paper::PortraitLeft : Paper::LandscapeLeft);
    const double Mw = Value(paper, portrait ? Paper::PortraitTop : Paper::LandscapeTop);
    const int A = Value(paper, portrait ? Paper::PortraitWidth : Paper::LandscapeWidth);
    const int B = Value(paper, portrait ? Paper::PortraitLength : Paper::LandscapeLength);
    const ModelCapabilityRecord* block = m_paperRecord ? m_paperRecord : paper;
    const bool narrow = m_paperWidth < m_paperHeight;
    const double C = Value(block, narrow ? Paper::Length : Paper::Width);
    const double D = Value(block, narrow ? Paper::PortraitLeft : Paper::LandscapeTop);
    const double E = Value(block, narrow ? Paper::PortraitTop : Paper::LandscapeLeft);
    const int Gr = narrow ? m_resolutionX : m_resolutionY, Fr = narrow ? m_resolutionY : m_resolutionX;
    double H = C - E, K = D;
    const double J = s >= 1 ? P * s - Mw : (P - Mw) * s;
    const double L = s >= 1 ? Mv : Mv * s;
    if (rotation > 0) {
      K -= J;
      H += L;
    } else if (rotation < 0) {
      K += J;
      H -= L;
    } else {
      H -= J;
      K -= L;
    }
    rotation = -rotation;
    tx = K * 72 / 254 + (Gr ? ox * 72.0 / Gr : 0);
    ty = H * 72 / 254 - (Fr ? oy * 72.0 / Fr : 0);
    const int g = Fr ? RoundHalfUp((Fr == 1200 ? 2 * B : B) * 72.0 / Fr) : 0;
    const int h = Gr ? RoundHalfUp((Gr == 1200 ? 2 * A : A) * 72.0 / Gr) : 0;
    const int l = RoundHalfUp((P - Mw) * 72 / 254) - g;
    const int m = RoundHalfUp(Mv * 72 / 254);
    clip = "ic " + std::to_string(m) + " " + std::to_string(l) + " " + std::to_string(h) + " " + std::to_string(g) + " rcl";
  }
  if (m_epsState & kMarkBracket) Put("G\n");
  // The translation is kept as the closing line will undo it; both lines are written from the
  // kept values, so that they always cancel.
  const float keptX = static_cast<float>(tx), keptY = static_cast<float>(ty);
  std::string line;
  if (keptX != 0 || keptY != 0) {
    if (application)
      line += zpdl::Fixed(keptX, 2) + " " + zpdl::Fixed(keptY, 2) + " T ";
    else
      line += std::to_string(RoundHalfUp(keptX)) + " " + std::to_string(RoundHalfUp(keptY)) + " T ";
  }
  if (scaled) line += zpdl::Fixed(s, 5) + " " + zpdl::Fixed(s, 5) + " S ";
  if (rotation) line += std::to_string(rotation) + " rotate ";
  line += clip;
  Put(line + "\n");
  m_transform.written = true;
  m_transform.scaled = scaled;
  m_transform.application = application;
  m_transform.x = keptX;
  m_transform.y = keptY;
  m_transform.scale = s;
  m_transform.rotation = rotation;
}

void CPdlZpdl::FlushTransform() {
  if (!m_transform.active || (m_state & kApplicationPage)) return;
  // The application's "%MSP60" level marker gets a save of its own unless its data set
  // no matrix; the next pass-through data close it.
  if ((m_epsState & (kMarkLevel | kMarkOwnMatrix)) == kMarkLevel) m_epsState &= ~kMarkLevel;
  const bool levelSave = (m_epsState & kMarkLevel) != 0;
  std::string line;
  if (m_transform.written) {
    if (m_transform.rotation) line += std::to_string(-m_transform.rotation) + " rotate ";
    if (m_transform.scaled)
      line += "1 " + zpdl::Fixed(m_transform.scale, 5) + " div 1 " + zpdl::Fixed(m_transform.scale, 5) + " div S ";
    if (m_transform.x != 0 || m_transform.y != 0) {
      if (m_transform.application)
        line += zpdl::Fixed(-m_transform.x, 2) + " " + zpdl::Fixed(-m_transform.y, 2) + " T ";
      else
        line += std::to_string(-RoundHalfUp(m_transform.x)) + " " + std::to_string(-RoundHalfUp(m_transform.y)) + " T ";
    }
    if (m_transform.application) line += "ic";
  }
  // Application data that end inside a line would run into what follows ("restore" and "ic"
  // become "restoreic"); a closing line without operators ends that line itself.
  if (m_transform.openLine && (levelSave || !m_transform.written || !line.empty())) Put("\n");
  m_transform.openLine = false;
  if (levelSave) {
    Put("G\n");
    m_epsState |= kMarkLevelOpened;
  }
  if (m_transform.written) {
    Put(line + "\n");
    if (m_epsState & kMarkBracket) Put("H\n");
  }
  m_transform.active = false;
}
