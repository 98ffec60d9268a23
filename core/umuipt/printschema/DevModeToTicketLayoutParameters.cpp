// The parameter initialisers of the user-defined paper size, the scale, the binding gutters
// and edges, the staple count, the poster overlap and the colour mode. Lengths are written in
// micrometres, as the Print Schema counts them.
#include <cstdio>

#include "DevModeToTicketWriters.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "printschema/PTPCSupport.h"
#include "printschema/PrintSchemaKeywords.h"
#include "win/devmode.h"

using namespace printschema;

namespace {

HRESULT WriteInteger(const dm2pt::ParameterRequest& request, const WCHAR* ns, const WCHAR* name, long long value) {
  char narrow[32];
  std::snprintf(narrow, sizeof narrow, "%lld", value);
  WCHAR text[32];
  size_t i = 0;
  for (; narrow[i]; ++i) text[i] = static_cast<WCHAR>(narrow[i]);
  text[i] = 0;
  return request.ticket.SetParameterInit(ns, name, kXmlSchemaNamespace, u"integer", text);
}

HRESULT WriteString(const dm2pt::ParameterRequest& request, const WCHAR* name, const WCHAR* text) {
  return request.ticket.SetParameterInit(kPrivateNamespace, name, kXmlSchemaNamespace, u"string", text);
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

long long GutterMicrometres(double inches) { return static_cast<long long>((inches + 0.2) * 25400.0); }

}  // namespace

namespace dm2pt {

HRESULT WriteMediaSizeWidth(const ParameterRequest& request) { return WriteCustomSize(request, false); }
HRESULT WriteMediaSizeHeight(const ParameterRequest& request) { return WriteCustomSize(request, true); }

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
  return WriteInteger(request, kKeywordsNamespace, u"JobBindAllDocumentsGutter",
                      GutterMicrometres(ReadField(settings, SETTINGS_FIELD(GutterA))));
}

HRESULT WriteGutterY(const ParameterRequest& request) {
  const uint8_t* settings = SettingsOf(request.devmode);
  if (!settings || !ModelOf(request.printer)) return S_FALSE;
  if (!BindingEdgeSet(settings) && !GuttersBind(request.printer, settings)) return S_OK;
  const long long value = GutterMicrometres(ReadField(settings, SETTINGS_FIELD(GutterB)));
  uint32_t limited = value < 0 ? 0u : static_cast<uint32_t>(value);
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
