// The print-quality and colour features: toner saving with its level, gloss, black text and
// graphics, greys with black toner, edge smoothing, colour correction and adjustment with their
// parameters, colour page counting, output optimisation and the optimal colour profile.
#include <string>

#include "JobWriterSupport.h"
#include "WriterText.h"
#include "printcaps/PrintCapabilities.h"
#include "printerdata/SetupDataLayout.h"
#include "printschema/DevModeToTicket.h"

using printcaps::DefineParameters;
using printcaps::HeldElement;
using printcaps::ModelHas;
using printcaps::ModelOf;
using printcaps::SetupOf;
using printschema::kKeywordsNamespace;
using printschema::kPrivateNamespace;
using printschema::kXmlSchemaNamespace;
namespace mb = modelrec::ModelBit;

namespace {

// Gate for what needs colour: the greys feature, the whole colour correction feature, and the RGB
// and HSL options of colour adjustment. Edge smoothing uses it to leave some colour models out.
bool ColourModel(const ModelCapabilityRecord* model) { return ModelHas(model, mb::ColourDevice); }

}  // namespace

// The writing steps run only while hr is still S_OK, and the last answer goes to FinishFeature.
// Two model values choose the options: no steps and 5 levels give Off and an On that carries the
// level, steps and 0 levels give Off, DimPrint75 and DimPrint50, and neither gives a plain Off and
// On. Without a model the feature is named but gets no options.
HRESULT IQvPrintCapabilities::WriteJobDimPrint(QvPTXMLHandler* document, CApiPrinterData* printerData) {
  IXMLDOMElement* feature = nullptr;
  HRESULT hr = ReplaceFeature(document, kPrivateNamespace, u"JobDimPrint", &feature);
  if (hr == S_OK) hr = NameFeature(document, printerData, feature, 21, true);
  const ModelCapabilityRecord* model = ModelOf(printerData);
  if (hr == S_OK && model) {
    const bool steps = ModelHas(model, mb::DimPrintSteps);
    const uint16_t levels = modelrec::Value(model, modelrec::Model::DimPrintLevels);
    hr = AddStandardOption(document, printerData, feature, kKeywordsNamespace, u"Off", 562);
    if (hr == S_OK && !steps) hr = AddStandardOption(document, printerData, feature, kKeywordsNamespace, u"On", 561);
    if (hr == S_OK && steps && levels == 0) {
      hr = AddStandardOption(document, printerData, feature, kPrivateNamespace, u"DimPrint75", 1500);
      if (hr == S_OK) hr = AddStandardOption(document, printerData, feature, kPrivateNamespace, u"DimPrint50", 1501);
    }
    if (hr == S_OK && levels != 0) {
      // The level goes with "On"; a model whose levels replace "On" has none to carry it.
      HeldElement on;
      // On is looked up in the tree because the call that wrote it did not hand the element back.
      // With steps and levels both set no On was written, so an answer other than S_OK goes to
      // FinishFeature.
      hr = document->FindNamedChild(feature, printschema::kFrameworkNamespace, u"Option", kKeywordsNamespace, u"On",
                                    &on.p);
      // The reference names the parameter that WriteJobDimPrintLevel defines, so both spellings of
      // JobDimPrintLevel have to stay equal.
      if (hr == S_OK && on.p) hr = document->AddScoredPropertyRef(on.p, kPrivateNamespace, u"DimPrintLevel",
                                                                   u"JobDimPrintLevel");
      else if (hr == S_OK) hr = S_FALSE;
    }
  }
  return FinishFeature(document, feature, hr);
}

HRESULT IQvPrintCapabilities::WriteJobDimPrintLevel(QvPTXMLHandler* document, CApiPrinterData* printerData) {
  const ModelCapabilityRecord* model = ModelOf(printerData);
  if (!model) return S_OK;
  // The parameter row holds a bare character pointer into this string, so it has to stay alive
  // until DefineParameter returns.
  const std::u16string max = printcaps::Number(modelrec::Value(model, modelrec::Model::DimPrintLevels));
  // A row reads name, type, default, maximum, minimum, step, two length limits and unit. The
  // maximum stands before the minimum: here the default is 3, the minimum 1 and the maximum the
  // model's DimPrintLevels value.
  return printcaps::DefineParameter(document,
                                    {u"JobDimPrintLevel", u"integer", u"3", max.c_str(), u"1", u"1", nullptr, nullptr,
                                     u"number"});
}

namespace {

// The Off/On features and when each is written.
enum class OnOff { Gloss, BlackText, BlackGraphics, Greys, EdgeSmoothing, ColourPageCount };

// Holds the conditions for the writers made by ZO_ONOFF_WRITER; false makes a writer return S_OK
// before it touches the document. Either record may be missing, so the cases that read setup data
// test it first.
bool OnOffWritten(OnOff which, CApiPrinterData* printerData) {
  const ModelCapabilityRecord* model = ModelOf(printerData);
  const SetupData* setup = SetupOf(printerData);
  switch (which) {
    case OnOff::Gloss:
      return model && !ModelHas(model, mb::NoGlossMode);
    case OnOff::BlackText:
    case OnOff::BlackGraphics:
      return model != nullptr;
    case OnOff::Greys:
      return ColourModel(model);
    case OnOff::EdgeSmoothing:
      // Needs setup data whose PdlId is not None. Colour models drop out when they have
      // DimPrintSteps or colour class 4, so a monochrome model with DimPrintSteps still gets the
      // feature while a class 4 colour model does not.
      return model && !ModelHas(model, mb::NoEdgeSmoothing) && setup &&
             ReadField(setup, SetupField::PdlId) != PdlLanguage::None &&
             !(ColourModel(model) && (ModelHas(model, mb::DimPrintSteps) || modelrec::ColourClass(model) == 4));
    case OnOff::ColourPageCount:
      return setup && ReadBit(setup, SetupUiFlag::ColourPageCountByDevice);
  }
  return false;
}

}  // namespace

// The writers below share this one body, so a change here reaches each of them. After a step fails
// the following ones are skipped, but FinishFeature still runs, because it has to receive the
// element and the result.
#define ZO_ONOFF_WRITER(Writer, which, local, stringId)                                                \
  HRESULT IQvPrintCapabilities::Writer(QvPTXMLHandler* document, CApiPrinterData* printerData) {        \
    if (!OnOffWritten(which, printerData)) return S_OK;                                                \
    IXMLDOMElement* feature = nullptr;                                                                 \
    HRESULT hr = ReplaceFeature(document, kPrivateNamespace, local, &feature);                         \
    if (hr == S_OK) hr = NameFeature(document, printerData, feature, stringId, true);                  \
    if (hr == S_OK) hr = AddOnOffOptions(document, printerData, feature);                              \
    return FinishFeature(document, feature, hr);                                                       \
  }

// Each line pairs a condition with the feature's name in the private namespace and the string id
// of its display name. A new feature also needs an enumerator and a case in OnOffWritten, which
// otherwise answers false.
ZO_ONOFF_WRITER(WriteJobGlossMode, OnOff::Gloss, u"JobGlossMode", 6417)
ZO_ONOFF_WRITER(WriteJobBlackText, OnOff::BlackText, u"JobBlackText", 6415)
ZO_ONOFF_WRITER(WriteJobBlackGraphics, OnOff::BlackGraphics, u"JobBlackGraphics", 6416)
ZO_ONOFF_WRITER(WriteJobPrintGraysWithBlackToner, OnOff::Greys, u"JobPrintGraysWithBlackToner", 6405)
ZO_ONOFF_WRITER(WriteJobEdgeSmoothing, OnOff::EdgeSmoothing, u"JobEdgeSmoothing", 22)
ZO_ONOFF_WRITER(WriteJobColorPageCount, OnOff::ColourPageCount, u"JobColorPageCount", 3451)
#undef ZO_ONOFF_WRITER

HRESULT IQvPrintCapabilities::WriteJobOutputOptimization(QvPTXMLHandler* document, CApiPrinterData* printerData) {
  // No model or setup condition applies here, and unlike the features made by the macro this one
  // belongs to the keywords namespace.
  IXMLDOMElement* feature = nullptr;
  HRESULT hr = ReplaceFeature(document, kKeywordsNamespace, u"JobOutputOptimization", &feature);
  if (hr == S_OK) hr = NameFeature(document, printerData, feature, 130, true);
  if (hr == S_OK) hr = AddStandardOption(document, printerData, feature, kKeywordsNamespace, u"OptimizeForSpeed", 131);
  if (hr == S_OK)
    hr = AddStandardOption(document, printerData, feature, kKeywordsNamespace, u"OptimizeForPortability", 132);
  return FinishFeature(document, feature, hr);
}

HRESULT IQvPrintCapabilities::WriteJobOptimalDestinationColorProfile(QvPTXMLHandler* document,
                                                                     CApiPrinterData* /*printerData*/) {
  // The same tree the ticket carries; it is never removed.
  return document ? printschema::WriteOptimalColourProfile(*document) : E_INVALIDARG;
}

namespace {

// When a colour-correction option is left out.
enum class Skip { Never, PresetsOff, PresetsOrGraphOff, SimulationClass, NotZpdl, NoCustomTable };

// One colour-correction option: its qualified name, its display text and the condition that leaves
// it out.
struct CorrectionOption {
  const WCHAR* ns;
  const WCHAR* local;
  uint32_t stringId;
  uint32_t suffixId;  // 0: none; else its text follows the stripped one unchanged
  Skip skip;
};

// Options reach the document in this order. The six monitor simulations share string 6447 and the
// four ink simulations 6448, so the suffix strings are what tells them apart on display. None and
// ICM have no condition and are offered on every colour model.
const CorrectionOption kCorrections[] = {
    {kKeywordsNamespace, u"None", 6446, 0, Skip::Never},
    {kPrivateNamespace, u"PrinterSettings", 1180, 0, Skip::PresetsOff},
    {kPrivateNamespace, u"TextGraphics", 1181, 0, Skip::PresetsOff},
    {kPrivateNamespace, u"TextPhotos", 1182, 0, Skip::PresetsOff},
    {kPrivateNamespace, u"VividColors", 1183, 0, Skip::PresetsOff},
    {kPrivateNamespace, u"Publications", 1184, 0, Skip::PresetsOff},
    {kPrivateNamespace, u"LineArt", 1185, 0, Skip::PresetsOff},
    {kPrivateNamespace, u"Graph", 1166, 0, Skip::PresetsOrGraphOff},
    {kPrivateNamespace, u"ICM", 6444, 0, Skip::Never},
    {kPrivateNamespace, u"MonitorSimulationRGBHDTV", 6447, 295, Skip::SimulationClass},
    {kPrivateNamespace, u"MonitorSimulationSMPTE240M", 6447, 296, Skip::SimulationClass},
    {kPrivateNamespace, u"MonitorSimulationSonyTrinitron", 6447, 297, Skip::SimulationClass},
    {kPrivateNamespace, u"MonitorSimulationAppleRGB", 6447, 298, Skip::SimulationClass},
    {kPrivateNamespace, u"MonitorSimulationNTSC", 6447, 299, Skip::SimulationClass},
    {kPrivateNamespace, u"MonitorSimulationCustom", 6447, 398, Skip::SimulationClass},
    {kPrivateNamespace, u"InkSimulationEuroscalePress", 6448, 311, Skip::SimulationClass},
    {kPrivateNamespace, u"InkSimulationSWOPPress", 6448, 312, Skip::SimulationClass},
    {kPrivateNamespace, u"InkSimulationTOYO", 6448, 313, Skip::SimulationClass},
    {kPrivateNamespace, u"InkSimulationDIC", 6448, 314, Skip::SimulationClass},
    {kPrivateNamespace, u"Pantone", 6472, 0, Skip::NotZpdl},
    {kPrivateNamespace, u"CustomTable", 6471, 0, Skip::NoCustomTable},
};

// True leaves the option out. The class limits cut differently for presets and simulations: class
// 2 loses the presets but keeps the simulations, class 3 loses both, and classes 4 to 6 keep the
// presets without the simulations. NoPresetCorrections removes the presets whatever the class.
bool Skipped(Skip skip, const ModelCapabilityRecord* model, const SetupData* setup) {
  const uint32_t colourClass = modelrec::ColourClass(model);
  const bool presetsOff = ModelHas(model, mb::NoPresetCorrections) || colourClass < 4;
  switch (skip) {
    case Skip::Never:
      return false;
    case Skip::PresetsOff:
      return presetsOff;
    case Skip::PresetsOrGraphOff:
      return presetsOff || ModelHas(model, mb::NoGraphCorrection);
    case Skip::SimulationClass:
      return colourClass >= 3 && colourClass <= 6;
    case Skip::NotZpdl:
      // Without setup data there is no PdlId to compare, and the option is left out.
      return !setup || ReadField(setup, SetupField::PdlId) != PdlLanguage::Zpdl;
    case Skip::NoCustomTable:
      return modelrec::Value(model, modelrec::Model::CustomCorrectionTables) == 0;
  }
  return true;
}

}  // namespace

HRESULT IQvPrintCapabilities::WriteJobColorCorrection(QvPTXMLHandler* document, CApiPrinterData* printerData) {
  const ModelCapabilityRecord* model = ModelOf(printerData);
  if (!ColourModel(model)) return S_OK;
  IXMLDOMElement* feature = nullptr;
  HRESULT hr = ReplaceFeature(document, kPrivateNamespace, u"JobColorCorrection", &feature);
  if (hr == S_OK) hr = NameFeature(document, printerData, feature, 6441, true);
  if (hr == S_OK) {
    // Every option is tried; the last one written decides whether the feature stays.
    for (const CorrectionOption& o : kCorrections) {
      if (Skipped(o.skip, model, SetupOf(printerData))) continue;
      // An option with a suffix takes the longer way below: create the element, set its
      // constraint, then set a text joined from two strings.
      if (!o.suffixId) {
        hr = AddStandardOption(document, printerData, feature, o.ns, o.local, o.stringId);
        continue;
      }
      WCHAR text[kTextChars];
      WCHAR suffix[kTextChars];
      LoadText(printerData, o.stringId, true, text);
      LoadText(printerData, o.suffixId, false, suffix);
      // The two parts are joined without a separator, so any space between them has to come from
      // the strings themselves.
      const std::u16string display = std::u16string(text) + suffix;
      HeldElement option;
      // Constraint and text are set only on an element that was really created. hr is assigned
      // anew here, so an earlier entry's failure does not carry over.
      hr = document->CreateOption(feature, o.ns, o.local, &option.p);
      if (hr == S_OK && option.p) hr = SetConstrained(document, option.p, kConstraintNone);
      if (hr == S_OK && option.p) hr = SetDisplayText(document, option.p, display.c_str());
    }
  }
  hr = FinishFeature(document, feature, hr);
  // The parameters are defined only after the feature was finished with S_OK; any other answer
  // goes back to the caller unchanged.
  if (hr != S_OK) return hr;
  // Chromaticities and gamma are integers in thousandths: a default of 640 stands for 0.640, and
  // gamma 2200 is 2.2 within 1.0 to 3.0 in steps of 0.1. The colour temperature is a string of
  // exactly four characters, so it uses the length limits and leaves the range fields null.
  return DefineParameters(document,
                          {
                              {u"JobColorTemperature", u"string", u"6500", nullptr, nullptr, nullptr, u"4", u"4",
                               u"characters"},
                              {u"JobCIEChromaticityRedX", u"integer", u"640", u"1000", u"0", u"1", nullptr, nullptr,
                               u"1 over 1000"},
                              {u"JobCIEChromatocityRedY", u"integer", u"330", u"1000", u"0", u"1", nullptr, nullptr,
                               u"1 over 1000"},
                              {u"JobCIEChromaticityGreenX", u"integer", u"300", u"1000", u"0", u"1", nullptr, nullptr,
                               u"1 over 1000"},
                              {u"JobCIEChromaticityGreenY", u"integer", u"600", u"1000", u"0", u"1", nullptr, nullptr,
                               u"1 over 1000"},
                              {u"JobCIEChromaticityBlueX", u"integer", u"150", u"1000", u"0", u"1", nullptr, nullptr,
                               u"1 over 1000"},
                              {u"JobCIEChromaticityBlueY", u"integer", u"60", u"1000", u"0", u"1", nullptr, nullptr,
                               u"1 over 1000"},
                              {u"JobGammaAdjustment", u"integer", u"2200", u"3000", u"1000", u"100", nullptr, nullptr,
                               u"1 over 1000"},
                          },
                          true);
}

namespace {

// Links a scored property of an option to the parameter that holds its value. A parameter named in
// the three tables has to be among those WriteJobColorAdjustment defines, or the reference would
// point at nothing.
struct ScoredReference {
  const WCHAR* property;
  const WCHAR* parameter;
};

const ScoredReference kMonochromeRefs[] = {{u"Brightness", u"JobMonochromeBrightness"},
                                           {u"Contrast", u"JobMonochromeContrast"}};
const ScoredReference kRgbRefs[] = {{u"ColorAdjustmentID", u"JobColorAdjustmentID"},
                                    {u"RedLevel", u"JobRedLevel"},
                                    {u"GreenLevel", u"JobGreenLevel"},
                                    {u"BlueLevel", u"JobBlueLevel"}};
// JobColorAdjustmentID stands in the RGB and the HSL table alike; both options refer to one
// parameter, which is defined once.
const ScoredReference kHslRefs[] = {
    {u"ColorAdjustmentID", u"JobColorAdjustmentID"}, {u"HueMaster", u"JobHueMaster"},
    {u"HueRed", u"JobHueRed"},                       {u"HueGreen", u"JobHueGreen"},
    {u"HueBlue", u"JobHueBlue"},                     {u"HueCyan", u"JobHueCyan"},
    {u"HueMagenta", u"JobHueMagenta"},               {u"HueYellow", u"JobHueYellow"},
    {u"Saturation", u"JobSaturation"},               {u"Lightness", u"JobLightness"},
    {u"Contrast", u"JobContrast"}};

// The array reference lets the compiler supply the length, so a row added to a table needs no
// count changed. The first answer other than S_OK ends the loop and is returned, with the earlier
// references left in place.
template <size_t N>
HRESULT AddReferences(QvPTXMLHandler* document, IXMLDOMElement* option, const ScoredReference (&refs)[N]) {
  HRESULT hr = S_OK;
  for (size_t i = 0; i < N && hr == S_OK; ++i)
    hr = document->AddScoredPropertyRef(option, kPrivateNamespace, refs[i].property, refs[i].parameter);
  return hr;
}

// Row for a whole number with default 0 and step 1. The maximum comes before the minimum, both as
// text; swapped, -100 to 100 would become an empty range.
printcaps::ParameterRow Integer(const WCHAR* name, const WCHAR* max, const WCHAR* min, const WCHAR* unit) {
  return {name, u"integer", u"0", max, min, u"1", nullptr, nullptr, unit};
}
printcaps::ParameterRow Decimal(const WCHAR* name) {
  return {name, u"decimal", u"0.00", u"10.00", u"-10.00", u"0.01", nullptr, nullptr, u"value"};
}

}  // namespace

HRESULT IQvPrintCapabilities::WriteJobColorAdjustment(QvPTXMLHandler* document, CApiPrinterData* printerData) {
  const ModelCapabilityRecord* model = ModelOf(printerData);
  if (!model) return S_OK;
  const bool colour = ColourModel(model);
  IXMLDOMElement* feature = nullptr;
  HRESULT hr = ReplaceFeature(document, kPrivateNamespace, u"JobColorAdjustment", &feature);
  if (hr == S_OK) hr = NameFeature(document, printerData, feature, 6434, true);
  if (hr == S_OK) {
    hr = AddStandardOption(document, printerData, feature, kKeywordsNamespace, u"None", 294);
    // Adds an option and its references. Taking refs by reference keeps it an array, from which
    // AddReferences deduces the length. References are tried whenever the element exists, and the
    // option's own failure takes precedence over theirs in the answer.
    auto withRefs = [&](const WCHAR* local, uint32_t stringId, auto& refs) {
      HeldElement option;
      HRESULT step = AddStandardOption(document, printerData, feature, kPrivateNamespace, local, stringId, &option.p);
      if (option.p) {
        const HRESULT added = AddReferences(document, option.p, refs);
        if (step == S_OK) step = added;
      }
      return step;
    };
    // Each assignment replaces hr, so FinishFeature receives the result of the last option tried:
    // HSL on a colour model, Monochrome on the others.
    hr = withRefs(u"Monochrome", 6427, kMonochromeRefs);
    if (colour) {
      hr = withRefs(u"RGB", 545, kRgbRefs);
      hr = withRefs(u"HSL", 544, kHslRefs);
    }
  }
  hr = FinishFeature(document, feature, hr);
  if (hr != S_OK) return hr;
  // Defines what kMonochromeRefs names, for colour models too, since they also get the Monochrome
  // option.
  hr = DefineParameters(document,
                        {Integer(u"JobMonochromeBrightness", u"100", u"-100", u"value"),
                         Integer(u"JobMonochromeContrast", u"100", u"-100", u"value")},
                        false);
  if (!colour) return hr;
  // Defines what kRgbRefs and kHslRefs name, on colour models only, where those references exist.
  // Hues are whole numbers from -180 to 180, while levels, saturation, lightness and contrast are
  // decimals from -10.00 to 10.00.
  return DefineParameters(
      document,
      {Integer(u"JobColorAdjustmentID", u"3", u"0", u"ID"), Decimal(u"JobRedLevel"), Decimal(u"JobGreenLevel"),
       Decimal(u"JobBlueLevel"), Integer(u"JobHueMaster", u"180", u"-180", u"value"),
       Integer(u"JobHueRed", u"180", u"-180", u"value"), Integer(u"JobHueGreen", u"180", u"-180", u"value"),
       Integer(u"JobHueBlue", u"180", u"-180", u"value"), Integer(u"JobHueCyan", u"180", u"-180", u"value"),
       Integer(u"JobHueMagenta", u"180", u"-180", u"value"), Integer(u"JobHueYellow", u"180", u"-180", u"value"),
       Decimal(u"JobSaturation"), Decimal(u"JobLightness"), Decimal(u"JobContrast")},
      false);
}
