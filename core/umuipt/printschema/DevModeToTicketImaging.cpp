// The job and imaging switches: toner saving, gloss, barcode, separation, black text and
// graphics, greys, edge smoothing, pattern scaling, colour page counting and output
// optimisation, each one settings field to one option; and the toner-saving level, scale to
// fit and scaling value parameters.
#include "DevModeToTicketWriters.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "printschema/PrintSchemaKeywords.h"
#include "win/devmode.h"

using namespace printschema;

namespace {

// One settings field to On or Off.
template <class T>
HRESULT SettingsSwitch(const dm2pt::FeatureRequest& request, FieldBit<T> bit, IXMLDOMElement** option) {
  *option = nullptr;
  const uint8_t* settings = dm2pt::SettingsOf(request.devmode);
  if (!settings) return S_FALSE;
  // The FieldBit carries its field together with its mask, so a caller can't test a bit against
  // the wrong settings field.
  return dm2pt::FindSwitchOption(request, (ReadField(settings, bit.field) & bit.mask) ? u"On" : u"Off", option);
}

// Shifts the level down to bit 0 and masks off the neighbouring flags. WriteDimPrint and
// WriteDimPrintLevel both read it through here, which keeps option and parameter in agreement. The
// settings must not be null; both callers check first.
uint32_t DimPrintLevel(const uint8_t* settings) {
  return (ReadField(settings, SETTINGS_FIELD(SettingFlags)) >> SettingsBit::DimPrintShift) & SettingsBit::DimPrintMask;
}

// The one word that holds the barcode switch, page choice, corner and turn for the writers below.
// Callers check settings for null before the call.
uint32_t BarcodeWord(const uint8_t* settings) { return ReadField(settings, SETTINGS_FIELD(Setting480)); }

}  // namespace

namespace dm2pt {

// Needs the model record as well as the settings, because the same stored level is worded
// differently by model. Level 2 gives On where the model has numeric levels and DimPrint75 where
// it has none.
HRESULT WriteDimPrint(const FeatureRequest& request, IXMLDOMElement** option) {
  *option = nullptr;
  const uint8_t* settings = SettingsOf(request.devmode);
  const ModelCapabilityRecord* model = ModelOf(request.printer);
  if (!settings || !model) return S_FALSE;
  const uint32_t level = DimPrintLevel(settings);
  // A model with numeric levels says only whether toner saving is on; the level follows as
  // a parameter.
  if (modelrec::Value(model, modelrec::Model::DimPrintLevels) != 0) return FindSwitchOption(request, level ? u"On" : u"Off", option);
  // Here the level is a choice from a fixed list: 1, 2 and 3 have names, and 0 or a higher value
  // falls to Off.
  return FindSwitchOption(request, level == 1 ? u"On" : level == 2 ? u"DimPrint75" : level == 3 ? u"DimPrint50" : u"Off", option);
}

HRESULT WriteGlossMode(const FeatureRequest& request, IXMLDOMElement** option) {
  return SettingsSwitch(request, SettingsBit::ColourOptionGloss, option);
}

HRESULT WriteBarcode(const FeatureRequest& request, IXMLDOMElement** option) {
  *option = nullptr;
  const uint8_t* settings = SettingsOf(request.devmode);
  if (!settings) return S_FALSE;
  const uint32_t word = BarcodeWord(settings);
  // The every-page bit has a meaning only while the barcode is on; with BarcodeOn clear the result
  // is None whatever that bit holds.
  const WCHAR* name = !(word & SettingsBit::BarcodeOn)       ? u"None"
                      : (word & SettingsBit::BarcodeEveryPage) ? u"AllPages"
                                                               : u"FirstPageOnly";
  return FindSwitchOption(request, name, option);
}

HRESULT WriteBarcodeId(const FeatureRequest& request, IXMLDOMElement** option) {
  return SettingsSwitch(request, SettingsBit::BarcodeWithId, option);
}

// Doesn't look at BarcodeOn, so a corner is reported even while WriteBarcode says None.
// WriteBarcodeOrientation behaves the same way.
HRESULT WriteBarcodePosition(const FeatureRequest& request, IXMLDOMElement** option) {
  *option = nullptr;
  const uint8_t* settings = SettingsOf(request.devmode);
  if (!settings) return S_FALSE;
  // The order of the names is the encoding of the corner field: 0 is UpperLeft and 2 is LowerLeft.
  // The mask is the only bound on the index, so a wider mask would need more entries here.
  static constexpr const WCHAR* kCorners[] = {u"UpperLeft", u"UpperRight", u"LowerLeft", u"LowerRight"};
  return FindSwitchOption(request,
              kCorners[(BarcodeWord(settings) >> SettingsBit::BarcodeCornerShift) & SettingsBit::BarcodeCornerMask],
              option);
}

HRESULT WriteBarcodeOrientation(const FeatureRequest& request, IXMLDOMElement** option) {
  *option = nullptr;
  const uint8_t* settings = SettingsOf(request.devmode);
  if (!settings) return S_FALSE;
  return FindSwitchOption(request, (BarcodeWord(settings) & SettingsBit::BarcodeTurned) ? u"Vertical" : u"Horizontal", option);
}

HRESULT WriteSeparation(const FeatureRequest& request, IXMLDOMElement** option) {
  *option = nullptr;
  const uint8_t* settings = SettingsOf(request.devmode);
  if (!settings) return S_FALSE;
  const uint32_t flags = ReadField(settings, SETTINGS_FIELD(SettingFlags));
  // Offset is tested first and wins if both separation bits are set.
  const WCHAR* name = (flags & SettingsBit::SeparationByOffset)     ? u"Offset"
                      : (flags & SettingsBit::SeparationByRotation) ? u"Rotate"
                                                                    : u"Off";
  return FindSwitchOption(request, name, option);
}

// This writer and the three after it differ only in the bit they hand to SettingsSwitch, which
// clears the option and checks the settings.
HRESULT WriteBlackText(const FeatureRequest& request, IXMLDOMElement** option) {
  return SettingsSwitch(request, SettingsBit::ImageTextBlack, option);
}
HRESULT WriteBlackGraphics(const FeatureRequest& request, IXMLDOMElement** option) {
  return SettingsSwitch(request, SettingsBit::ImageCad, option);
}
HRESULT WriteGreysWithBlack(const FeatureRequest& request, IXMLDOMElement** option) {
  return SettingsSwitch(request, SettingsBit::PrintGreys, option);
}
HRESULT WriteEdgeSmoothing(const FeatureRequest& request, IXMLDOMElement** option) {
  return SettingsSwitch(request, SettingsBit::EdgeSmoothing, option);
}

HRESULT WritePatternScaling(const FeatureRequest& request, IXMLDOMElement** option) {
  *option = nullptr;
  const uint8_t* settings = SettingsOf(request.devmode);
  if (!settings) return S_FALSE;
  const uint32_t scale =
      (ReadField(settings, SETTINGS_FIELD(ImageFlags)) >> SettingsBit::HatchScaleShift) & SettingsBit::HatchScaleMask;
  // Values 1 to 3 have names; 0 and anything above 3 become Auto.
  return FindSwitchOption(request, scale == 1 ? u"Coarse" : scale == 2 ? u"Medium" : scale == 3 ? u"Fine" : u"Auto", option);
}

// The switch lives in the printer's setup data and not in the DEVMODE, so the result is the same
// for every document of the printer, and S_FALSE here means that no setup data could be had.
HRESULT WriteColorPageCount(const FeatureRequest& request, IXMLDOMElement** option) {
  *option = nullptr;
  const SetupData* setup = request.printer ? request.printer->GetSetupData() : nullptr;
  if (!setup) return S_FALSE;
  return FindSwitchOption(request, (ReadField(setup, SetupUiFlag::ColorCounting.field) & SetupUiFlag::ColorCounting) ? u"On" : u"Off",
              option);
}

HRESULT WriteOutputOptimization(const FeatureRequest& request, IXMLDOMElement** option) {
  *option = nullptr;
  const uint8_t* settings = SettingsOf(request.devmode);
  if (!settings) return S_FALSE;
  // Only 0 and 1 have an option. A higher value returns S_OK with the option null, so speed is not
  // claimed for a setting that means something else.
  const uint32_t kind = (ReadField(settings, SETTINGS_FIELD(ImageFlags)) >> SettingsBit::OutputOptimizationShift) &
                        SettingsBit::OutputOptimizationMask;
  if (kind > 1) return S_OK;  // no option of the feature says it
  return FindOption(request, kKeywordsNamespace, kind == 0 ? u"OptimizeForSpeed" : u"OptimizeForPortability", option);
}

// Complements WriteDimPrint: the number is written only where the model has numeric levels and
// toner saving is on. On other models the option name already carries the level.
HRESULT WriteDimPrintLevel(const ParameterRequest& request) {
  const uint8_t* settings = SettingsOf(request.devmode);
  const ModelCapabilityRecord* model = ModelOf(request.printer);
  if (!settings || !model) return S_FALSE;
  const uint32_t level = DimPrintLevel(settings);
  if (modelrec::Value(model, modelrec::Model::DimPrintLevels) == 0 || level == 0) return S_OK;
  return WriteIntegerInit(request, kPrivateNamespace, u"JobDimPrintLevel", level);
}

// Written only when a binding or gutter shift is in play; otherwise S_OK with nothing written.
HRESULT WriteScaleToFit(const ParameterRequest& request) {
  const uint8_t* settings = SettingsOf(request.devmode);
  if (!settings || !ModelOf(request.printer)) return S_FALSE;
  const bool a = ModelFlagSet(request.printer, modelrec::ModelBit::BindingEdges);
  const bool b = ReadField(settings, SETTINGS_FIELD(BindingEdge)) & SettingsBit::BindingInForce;
  const bool m = ModelFlagSet(request.printer, modelrec::ModelBit::GutterWithoutBinding);
  // True when both gutters are exactly zero, with no tolerance, so even a tiny stored gutter
  // counts as one.
  const bool z = ReadField(settings, SETTINGS_FIELD(GutterA)) == 0.0 && ReadField(settings, SETTINGS_FIELD(GutterB)) == 0.0;
  // With a set, the parameter is written if b holds or a gutter is non-zero, and m plays no part.
  // With a clear, it needs m clear and a non-zero gutter. For example, a set, b clear and one
  // gutter at 5 writes it; a clear and m set does not, whatever the gutters are.
  if (!((a && b) || (a && !b && !z) || (!a && !m && !z))) return S_OK;
  // The flag is stored in the negative: set means no reduction, hence False.
  const bool moved = ReadField(settings, SETTINGS_FIELD(SettingFlags)) & SettingsBit::GutterNoReduce;
  return WriteStringInit(request, kPrivateNamespace, u"JobScaleToFit", moved ? u"False" : u"True");
}

HRESULT WriteScalingValue(const ParameterRequest& request) {
  const DEVMODEW* dm = request.devmode;
  // DM_SCALE marks dmScale as a member in use; without it no scaling is reported.
  if (!(dm->dmFields & DM_SCALE)) return S_OK;
  const uint8_t* settings = SettingsOf(request.devmode);
  if (!settings) return S_FALSE;
  const uint16_t scale = ReadField(settings, SETTINGS_FIELD(ScalingPercent));
  // Nothing is written only when both values are 100. dmScale serves just this test; the number
  // written is ScalingPercent.
  if (scale == 100 && dm->dmScale == 100) return S_OK;
  return WriteIntegerInit(request, kPrivateNamespace, u"PageScalingValue", scale);
}

}  // namespace dm2pt
