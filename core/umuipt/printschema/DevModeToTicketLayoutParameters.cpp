// The parameter initialisers of the user-defined paper size, the scale, the binding gutters
// and edges, the staple count, the poster overlap and the colour mode. Lengths are written in
// micrometres, as the Print Schema counts them.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>

#include "DevModeToTicketWriters.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "printcaps/DMConstraint.h"
#include "printschema/PTPCSupport.h"
#include "printschema/PrintSchemaKeywords.h"
#include "printschema/WholeNumber.h"
#include "win/devmode.h"

using namespace printschema;

namespace {

HRESULT WriteInteger(const dm2pt::ParameterRequest& request, const WCHAR* ns, const WCHAR* name, long long value) {
  return dm2pt::WriteIntegerInit(request, ns, name, value);
}

HRESULT WriteString(const dm2pt::ParameterRequest& request, const WCHAR* name, const WCHAR* text) {
  return dm2pt::WriteStringInit(request, kPrivateNamespace, name, text);
}

uint16_t BindingWord(const uint8_t* settings) { return ReadField(settings, SETTINGS_FIELD(BindingEdge)); }
bool BindingEdgeSet(const uint8_t* settings) { return BindingWord(settings) & SettingsBit::BindingInForce; }
bool MixedBindingEdge(const uint8_t* settings) {
  return BindingEdgeSet(settings) && (BindingWord(settings) & SettingsBit::BindingEdgeMask) == 4;
}

// The user-defined size: the DEVMODE's own (paper code 256) or the custom print paper.
// S_FALSE without settings, S_OK with written false when the paper is a model paper.
HRESULT CustomSize(const dm2pt::ParameterRequest& request, bool height, long long* micrometres, bool* written) {
  *written = false;
  const uint8_t* settings = dm2pt::SettingsOf(request.devmode);
  if (!settings || !request.printer) return S_FALSE;
  const DEVMODEW* dm = request.devmode;
  const int count = request.printer->CountCapabilities(modelrec::kCatPaper);
  const uint32_t papers = count > 0 ? static_cast<uint32_t>(count) : 0;
  if (dm->dmPaperSize == DMPAPER_USER) {
    *micrometres = static_cast<long long>(height ? dm->dmPaperLength : dm->dmPaperWidth) * 100;
  } else if (ReadField(settings, SETTINGS_FIELD(PrintSizeIndex)) >= papers) {
    const uint32_t size = ReadField(settings, height ? CUSTOM_PAPER_FIELD(1, length) : CUSTOM_PAPER_FIELD(1, width));
    const bool tenths =
        (ReadField(settings, CUSTOM_PAPER_FIELD(1, flags)) & SettingsBit::CustomPaperUnitsMask) ==
        SettingsBit::CustomPaperUnitMillimetre;
    const float factor = tenths ? 100.0f : 25.4f;
    *micrometres = static_cast<long long>(static_cast<float>(size) * factor + 0.5f);
  } else {
    return S_OK;
  }
  *written = true;
  return S_OK;
}

HRESULT WriteCustomSize(const dm2pt::ParameterRequest& request, bool height) {
  long long value = 0;
  bool written = false;
  const HRESULT hr = CustomSize(request, height, &value, &written);
  if (hr != S_OK || !written) return hr == S_OK ? S_OK : hr;
  return WriteInteger(request, kKeywordsNamespace,
                      height ? u"PageMediaSizeMediaSizeHeight" : u"PageMediaSizeMediaSizeWidth", value);
}

// Whether the gutters make a bound job: either gutter set and (the model has binding edges or
// its gutters alone bind).
bool GuttersBind(CApiPrinterData* printer, const uint8_t* settings) {
  const bool gutter = ReadField(settings, SETTINGS_FIELD(GutterA)) != 0.0 || ReadField(settings, SETTINGS_FIELD(GutterB)) != 0.0;
  return gutter && (dm2pt::ModelFlagSet(printer, modelrec::ModelBit::BindingEdges) ||
                    !dm2pt::ModelFlagSet(printer, modelrec::ModelBit::GutterWithoutBinding));
}

// The gutter parameter counts 0.2 inch more than the record; false for a gutter that is no
// count of micrometres a parameter holds (the record is the application's).
bool GutterMicrometres(double inches, int64_t* micrometres) {
  return WholeWithin((inches + 0.2) * 25400.0, 0, INT32_MAX, micrometres);
}

// The scaling offsets and scales are written only for a scaled job: DM_SCALE given, the
// settings record present, and not both the settings' zoom and dmScale at 100.
bool ScaledJob(const DEVMODEW* dm, const uint8_t* settings) {
  return (dm->dmFields & DM_SCALE) && settings &&
         !(ReadField(settings, SETTINGS_FIELD(ScalingPercent)) == 100 && dm->dmScale == 100);
}

// The offset of the scaled page along one axis in micrometres: the settings' offset share
// per logical page across that axis, applied to the printable offset (dots) the printer data
// gives for its current paper and resolution.
HRESULT WriteScalingOffset(const dm2pt::ParameterRequest& request, bool height) {
  DEVMODEW* dm = request.devmode;
  const uint8_t* settings = dm2pt::SettingsOf(dm);
  if (!settings || !request.printer) return S_FALSE;
  if (!ScaledJob(dm, settings)) return S_OK;
  const auto* record = reinterpret_cast<const DriverSettingsRecord*>(settings);
  const uint32_t pages = height ? NUpRowCount(dm, record) : NUpColumnCount(dm, record);
  int32_t offset[2] = {0, 0};
  (void)request.printer->GetPrintableOffset(offset, 0);  // no offset: 0
  const float share = ReadField(settings, height ? SETTINGS_FIELD(Float520) : SETTINGS_FIELD(Float516));
  const float value = share / static_cast<float>(pages ? pages : 1) * static_cast<float>(offset[height ? 1 : 0]) * 0.01f + 0.5f;
  return WriteInteger(request, kKeywordsNamespace, height ? u"PageScalingOffsetHeight" : u"PageScalingOffsetWidth",
                      static_cast<long long>(value));
}

// The printable width and height of a paper record in micrometres (paper less both margins).
struct Printable {
  long long width = 0;
  long long height = 0;
};
Printable PrintableOf(const ModelCapabilityRecord* paper) {
  if (!paper) return {};
  return {static_cast<long long>(modelrec::Value(paper, modelrec::Paper::Width)) * 100 -
              static_cast<long long>(modelrec::Value(paper, modelrec::Paper::PortraitLeft)) * 200,
          static_cast<long long>(modelrec::Value(paper, modelrec::Paper::Length)) * 100 -
              static_cast<long long>(modelrec::Value(paper, modelrec::Paper::PortraitTop)) * 200};
}

// The percentage by which the document paper's printable area fits the print paper's, with
// the A3-to-A4 reduction of the models without large papers (or under the paper policy):
// A3, B4 and the model's A3 code print onto A4 by the smaller of the two axes' ratios.
int FitPercent(CApiPrinterData* printer, DEVMODEW* dm, const uint8_t* settings, bool* known) {
  *known = false;
  const std::unique_ptr<CDMConstraint> checker(new (std::nothrow) CDMConstraint(printer));
  if (!checker) return 100;
  *known = true;
  const uint16_t printIndex = ReadField(settings, SETTINGS_FIELD(PrintSizeIndex));
  int percent = checker->ComputeFitPercent(dm, printIndex, nullptr, nullptr, false);
  const ModelCapabilityRecord* model = dm2pt::ModelOf(printer);
  const bool reduces = (model && !dm2pt::ModelFlagSet(printer, modelrec::ModelBit::LargePapers)) ||
                       (ReadField(settings, SETTINGS_FIELD(PolicyFlags)) & SettingsBit::PaperForced);
  const short code = dm->dmPaperSize;
  if (percent != 100 || !reduces || (code != 266 && code != DMPAPER_A3 && code != DMPAPER_B4)) return percent;
  const ModelCapabilityRecord* a4 = nullptr;
  const int count = printer->CountCapabilities(modelrec::kCatPaper);
  for (int i = 0; i < count && !a4; ++i) {
    const ModelCapabilityRecord* paper = printer->FindCapability(modelrec::kCatPaper, static_cast<uint16_t>(i));
    if (paper && modelrec::Value(paper, modelrec::Paper::Code) == DMPAPER_A4) a4 = paper;
  }
  const Printable from = PrintableOf(a4);
  const Printable to = PrintableOf(printer->FindCapability(modelrec::kCatPaper, printIndex));
  // A print paper without a printable area (no record, margins as large as the paper) keeps
  // the checker's answer.
  if (!a4 || to.width <= 0 || to.height <= 0) return percent;
  return static_cast<int>(std::min(from.width * 100 / to.width, from.height * 100 / to.height));
}

// One value for both axes: the settings' zoom times the fit percentage.
HRESULT WriteScalingScaleAxis(const dm2pt::ParameterRequest& request, bool height) {
  DEVMODEW* dm = request.devmode;
  const uint8_t* settings = dm2pt::SettingsOf(dm);
  if (!settings || !request.printer) return S_FALSE;
  if (!ScaledJob(dm, settings)) return S_OK;
  const long long zoom = ReadField(settings, SETTINGS_FIELD(ScalingPercent));
  bool known = false;
  const int percent = FitPercent(request.printer, dm, settings, &known);
  const long long value = known ? zoom * percent / 100 : zoom;
  return WriteInteger(request, kKeywordsNamespace, height ? u"PageScalingScaleHeight" : u"PageScalingScaleWidth", value);
}

}  // namespace

namespace dm2pt {

HRESULT WriteMediaSizeWidth(const ParameterRequest& request) { return WriteCustomSize(request, false); }
HRESULT WriteMediaSizeHeight(const ParameterRequest& request) { return WriteCustomSize(request, true); }

HRESULT WriteScalingOffsetWidth(const ParameterRequest& request) { return WriteScalingOffset(request, false); }
HRESULT WriteScalingOffsetHeight(const ParameterRequest& request) { return WriteScalingOffset(request, true); }
HRESULT WriteScalingScaleWidth(const ParameterRequest& request) { return WriteScalingScaleAxis(request, false); }
HRESULT WriteScalingScaleHeight(const ParameterRequest& request) { return WriteScalingScaleAxis(request, true); }

HRESULT WriteScalingScale(const ParameterRequest& request) {
  const DEVMODEW* dm = request.devmode;
  if (!(dm->dmFields & DM_SCALE) || dm->dmScale == 100) return S_OK;
  return WriteInteger(request, kKeywordsNamespace, u"PageScalingScale", dm->dmScale);
}

HRESULT WriteGutter(const ParameterRequest& request) {
  const uint8_t* settings = SettingsOf(request.devmode);
  if (!settings || !ModelOf(request.printer)) return S_FALSE;
  const uint16_t booklet = SettingsBit::BookletOn | SettingsBit::BookletBit1;
  const bool bookletOn = (ReadField(settings, SETTINGS_FIELD(BookletFlags)) & booklet) == booklet;
  if (!bookletOn && !BindingEdgeSet(settings) && !GuttersBind(request.printer, settings)) return S_OK;
  int64_t value = 0;
  if (!GutterMicrometres(ReadField(settings, SETTINGS_FIELD(GutterA)), &value)) return S_OK;
  return WriteInteger(request, kKeywordsNamespace, u"JobBindAllDocumentsGutter", value);
}

HRESULT WriteGutterY(const ParameterRequest& request) {
  const uint8_t* settings = SettingsOf(request.devmode);
  if (!settings || !ModelOf(request.printer)) return S_FALSE;
  if (!BindingEdgeSet(settings) && !GuttersBind(request.printer, settings)) return S_OK;
  int64_t value = 0;
  if (!GutterMicrometres(ReadField(settings, SETTINGS_FIELD(GutterB)), &value)) return S_OK;
  uint32_t limited = static_cast<uint32_t>(value);
  (void)request.capabilities.ClampToParameterRange(kPrivateNamespace, u"JobBindAllDocumentsGutterY", &limited);
  return WriteInteger(request, kPrivateNamespace, u"JobBindAllDocumentsGutterY", limited);
}

namespace {
constexpr const WCHAR* kPortraitEdges[] = {u"BindLeft", u"BindRight", u"BindTop", u"BindBottom"};
constexpr const WCHAR* kLandscapeEdges[] = {u"BindTop", u"BindBottom", u"BindLeft", u"BindRight"};
}  // namespace

HRESULT WriteBindingSP(const ParameterRequest& request) {
  const uint8_t* settings = SettingsOf(request.devmode);
  if (!settings) return S_FALSE;
  if (!MixedBindingEdge(settings)) return S_OK;
  return WriteString(request, u"JobBindAllDocumentsSP",
                     kPortraitEdges[(BindingWord(settings) >> SettingsBit::BindingClass1EdgeShift) & 3u]);
}

HRESULT WriteBindingSL(const ParameterRequest& request) {
  const uint8_t* settings = SettingsOf(request.devmode);
  if (!settings) return S_FALSE;
  if (!MixedBindingEdge(settings)) return S_OK;
  return WriteString(request, u"JobBindAllDocumentsSL",
                     kLandscapeEdges[(BindingWord(settings) >> SettingsBit::BindingClass2EdgeShift) & 3u]);
}

HRESULT WriteBindingLP(const ParameterRequest& request) {
  const uint8_t* settings = SettingsOf(request.devmode);
  if (!settings) return S_FALSE;
  if (!MixedBindingEdge(settings)) return S_OK;
  return WriteString(request, u"JobBindAllDocumentsLP",
                     kPortraitEdges[ReadField(settings, SETTINGS_FIELD(BindingWord2)) &
                                    SettingsBit::LargePaperPortraitEdgeMask]);
}

HRESULT WriteBindingLL(const ParameterRequest& request) {
  const uint8_t* settings = SettingsOf(request.devmode);
  if (!settings) return S_FALSE;
  const uint16_t word = ReadField(settings, SETTINGS_FIELD(BindingWord2));
  if (!MixedBindingEdge(settings) || !(word & SettingsBit::LargePaperLandscapeEdgeSet)) return S_OK;
  const uint32_t edge = (static_cast<uint32_t>(word) >> SettingsBit::LargePaperLandscapeEdgeShift) & 3u;
  return WriteString(request, u"JobBindAllDocumentsLL", edge == 3 ? u"BindRight" : u"BindLeft");
}

HRESULT WriteBookletBinding(const ParameterRequest& request) {
  const uint8_t* settings = SettingsOf(request.devmode);
  if (!settings) return S_FALSE;
  const uint16_t flags = ReadField(settings, SETTINGS_FIELD(BookletFlags));
  const uint16_t booklet = SettingsBit::BookletOn | SettingsBit::BookletBit1;
  const uint32_t binding = (static_cast<uint32_t>(flags) >> SettingsBit::BookletBindingShift) & SettingsBit::BookletBindingMask;
  if ((flags & booklet) != booklet || binding > 1) return S_OK;
  return WriteString(request, u"JobBindAllDocumentsBookletBinding", binding == 1 ? u"BindRight" : u"BindLeft");
}

HRESULT WriteBaseOrientation(const ParameterRequest& request) {
  const uint8_t* settings = SettingsOf(request.devmode);
  if (!settings) return S_FALSE;
  if (!BindingEdgeSet(settings)) return S_OK;
  const uint32_t orientation = (static_cast<uint32_t>(BindingWord(settings)) >> SettingsBit::BindingClassShift) & 3u;
  return WriteString(request, u"JobBindAllDocumentsBaseOrientation", orientation == 1 ? u"Portrait" : u"Landscape");
}

HRESULT WriteStapleCount(const ParameterRequest& request) {
  const uint8_t* settings = SettingsOf(request.devmode);
  const ModelCapabilityRecord* model = ModelOf(request.printer);
  if (!settings || !model) return S_FALSE;
  const uint16_t word = ReadField(settings, SETTINGS_FIELD(Staple));
  const uint16_t on = SettingsBit::BinCanStaple | SettingsBit::StapleOn;
  if ((word & on) != on || !dm2pt::ModelFlagSet(request.printer, modelrec::ModelBit::FinisherCapacities) ||
      (word & SettingsBit::StaplePositionMask) == 1)
    return S_OK;
  const uint32_t count = modelrec::Value(model, modelrec::Model::StapleCountLimit) != 0
                             ? (ReadField(settings, SETTINGS_FIELD(StapleCount)) & 0xFFu)
                             : (static_cast<uint32_t>(word) >> SettingsBit::StapleCountShift) & SettingsBit::StapleCountMask;
  return WriteInteger(request, kPrivateNamespace, u"JobStapleCount", count);
}

HRESULT WritePosterOverlap(const ParameterRequest& request) {
  const uint8_t* settings = SettingsOf(request.devmode);
  const auto* poster =
      reinterpret_cast<const uint8_t*>(CPTPCSupport::FindDevModeRecord(request.devmode, posterblock::kId, 0));
  if (!settings || !poster) return S_FALSE;
  if (!(ReadField(settings, SETTINGS_FIELD(SettingFlags)) & SettingsBit::PosterOn) ||
      ReadField(poster, posterblock::OverlapEdges) == 0)
    return S_OK;
  return WriteInteger(request, kPrivateNamespace, u"PagePosterOverlapEdgesSize", ReadField(poster, posterblock::OverlapSize));
}

HRESULT WriteOutputColorMode(const ParameterRequest& request) {
  const uint8_t* settings = SettingsOf(request.devmode);
  const SetupData* setup = request.printer ? request.printer->GetSetupData() : nullptr;
  if (!settings || !setup) return S_FALSE;
  const uint16_t mode = ReadField(settings, SETTINGS_FIELD(ColorMode)) & SettingsBit::ColourModeMask;
  const bool locked = (ReadField(setup, SetupUiFlag::MonochromeLock.field) & SetupUiFlag::MonochromeLock) &&
                      ReadField(settings, kSettingsColourLockLifted) == 0;
  if (mode == dm2pt::kColourModeMonochrome || locked) return S_OK;
  return WriteString(request, u"PageOutputColorMode", mode == 1 ? u"QuickCMY" : mode == 3 ? u"Custom" : u"CMYK");
}

}  // namespace dm2pt
