// Readers of the page set-up features: collation, duplex, orientation, scaling, TrueType
// mode, input bin, media type, media size (with the photo-application rule), resolution and
// output bin. Each takes only the option names of the vocabulary and the model's own records.
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "TicketToDevModeReaders.h"
#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModel.h"
#include "fsmain/SettingsModelPaper.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterCommonData.h"
#include "printerdata/SetupDataLayout.h"
#include "printschema/PrintSchemaKeywords.h"
#include "win/devmode.h"
#include "win/system.h"

using namespace printschema;

namespace pt2dm {

namespace {

// The option of a feature with its name; S_FALSE without one.

bool IsAutomaticMediaType(uint32_t type) { return type == 284 || type == 290; }

// The two codes are those of Unspecified (290) and AutoSelect (284) in the media table.
// IsAutomaticMediaType accepts both, whichever of them the current model would use.
uint32_t AutomaticMediaType(const Context& c) { return UnspecifiedMedia(c) ? 290 : 284; }

// The position of the first record of that category whose 16-bit field equals value; 0.
uint16_t IndexOf(CApiPrinterData* printer, uint16_t category, TypedField<uint16_t> field, uint32_t value) {
  const int count = printer->CountCapabilities(category);
  for (int i = 0; i < count; ++i) {
    const ModelCapabilityRecord* r = printer->FindCapability(category, static_cast<uint16_t>(i));
    if (!r) break;
    if (modelrec::Value(r, field) == value) return static_cast<uint16_t>(i);
  }
  // The same 0 is returned for a match at the first record, so a caller cannot tell that from no
  // match.
  return 0;
}

// Reassignment touches only the index looked up here. The DEVMODE keeps the source the ticket
// named.
uint16_t InputBinIndex(const Context& c, int16_t source) {
  const SetupData* setup = SetupOf(c);
  if (setup && (ReadField(setup, SetupFlag::BinReassignment.field) & SetupFlag::BinReassignment))
    source = c.printer->GetBinReassignment(source);
  // The cast to 16 bits comes before the widening to 32. A negative source such as -1 is compared
  // as 65535, which a 16-bit field can hold, and not as 4294967295, which it never equals.
  return IndexOf(c.printer, modelrec::kCatInputBin, modelrec::InputBin::Value, static_cast<uint16_t>(source));
}

uint16_t MediaTypeIndex(const Context& c, uint32_t type) {
  return IndexOf(c.printer, modelrec::kCatMediaType, modelrec::MediaType::Value, type);
}

// Whether the installed bin set offers the input bin of that source code.
bool InputBinAvailable(const Context& c, uint16_t source) {
  const std::unique_ptr<CPrinterCommonData> common(new (std::nothrow) CPrinterCommonData(c.printer));
  const ModelCapabilityRecord* set = common ? common->FindCurrentOptionState() : nullptr;
  // With no current option state, or when the helper could not be allocated, the model's first
  // option state record stands in. Without that one either, no bin counts as available.
  if (!set) set = c.printer->FindCapability(modelrec::kCatOptionState, 0);
  if (!set) return false;
  const uint32_t mask = modelrec::Value(set, modelrec::OptionState::InputBins);
  const int count = c.printer->CountCapabilities(modelrec::kCatInputBin);
  // Bit i of the mask belongs to the i-th input bin record. The bound of 32 keeps the shift within
  // the width of the mask.
  for (int i = 0; i < count && i < 32; ++i) {
    const ModelCapabilityRecord* bin = c.printer->FindCapability(modelrec::kCatInputBin, static_cast<uint16_t>(i));
    if (bin && modelrec::Value(bin, modelrec::InputBin::Value) == source) return (mask >> i) & 1u;
  }
  return false;
}

// The fifth cassette's source code when the tray of 271 is not installed.
int16_t FifthCassette(const Context& c) {
  const SetupData* setup = SetupOf(c);
  // Without setup data no option counts as installed, so the answer then rests on the model alone.
  const uint32_t installed = setup ? ReadField(setup, SetupField::InstalledOptions) : 0;
  const int count = c.printer->CountCapabilities(modelrec::kCatOption);
  for (int i = 0; i < count && i < 32; ++i) {
    const ModelCapabilityRecord* option = c.printer->FindCapability(modelrec::kCatOption, static_cast<uint16_t>(i));
    const uint16_t kind = option ? modelrec::Value(option, modelrec::Option::Code) : 0;
    // Bit i of the installed options belongs to the i-th option record, as with the bins above. An
    // installed option of code 39 or 40 settles the answer before the model is looked at.
    if (((installed >> i) & 1u) && (kind == 39 || kind == 40)) return 258;
  }
  if (!c.model) return 258;
  const uint32_t flags = modelrec::Value(c.model, modelrec::Model::FlagsB);
  const uint32_t family = (flags >> modelrec::ModelBit::KindShift) & modelrec::ModelBit::KindMask;
  // The model's number stands in a field of its own when the flag says so, otherwise in bits of
  // the flag word.
  const uint32_t number = ModelFlag(c, modelrec::ModelBit::SubKindAt250)
                              ? modelrec::Value(c.model, modelrec::Model::SubKind)
                              : (flags >> modelrec::ModelBit::SubKindShift) & modelrec::ModelBit::SubKindMask;
  // These numbers are model numbers, not the option codes above, although 39 occurs in both.
  // Family 2 with number 42 gives 261, family 2 with number 40 gives 258, and any other family
  // gives 258.
  return family == 2 && (number == 39 || number == 42 || number == 43 || number == 44) ? 261 : 258;
}

// A private bin name and the source code that goes into dmDefaultSource for it.
struct BinName {
  const char16_t* name;
  int16_t source;
};
// The private input bins whose code does not depend on the installed options.
constexpr BinName kFixedBins[] = {
    {u"Cassette6", 259},           {u"Envelope", 5},           {u"LargeCapacityTray", 11},
    {u"LargeCapacityFeeder", 263}, {u"BulkFeeder", 262},       {u"SideDeck", 261},
    {u"LargeCapacity1", 264},      {u"LargeCapacity2", 265},   {u"LargeCapacity3", 266},
    {u"UniversalFeeder2", 268},    {u"UniversalFeeder3", 269}, {u"UniversalFeeder4", 270},
    {u"UniversalFeeder5", 271},    {u"Cassette7", 272},        {u"LargeCapacity3_Plonder", 273},
    {u"LargeCapacity4", 274},      {u"LargeCapacity6", 275},   {u"LargeCapacity7", 276}};

// One table serves two lookups. ReadMediaType matches the keyword column against the namespace of
// the option. NamedMediaType is given no namespace and goes by the source column alone.
struct MediaName {
  const char16_t* name;
  uint32_t type;
  bool keyword;  // a name of the keywords namespace, else of the driver's
  bool source;   // names a paper source of covers and inserts too
};
constexpr MediaName kMediaNames[] = {
    {u"AutoSelect", 284, true, false}, {u"Plain", 1, true, true},          {u"Transparency", 2, true, true},
    {u"EnvelopePlain", 264, true, true}, {u"Label", 276, true, true},      {u"Bond", 257, true, true},
    {u"CardStock", 265, true, true},   {u"PrePrinted", 277, false, true},  {u"Recycled", 258, false, true},
    {u"Vellum", 259, false, true},     {u"Rough", 260, false, true},       {u"Letterhead", 261, false, true},
    {u"Color", 262, false, true},      {u"PrePunched", 263, false, true},  {u"Coated", 286, false, true},
    {u"SecondSide", 287, false, true}, {u"Thick", 288, false, true},       {u"FinePaper", 289, false, true},
    {u"Custom1", 266, false, true},    {u"Custom2", 267, false, true},     {u"Custom3", 268, false, true},
    {u"Custom4", 269, false, true},    {u"Custom5", 270, false, true},     {u"Custom6", 271, false, true},
    {u"Custom7", 272, false, true},    {u"Custom8", 273, false, true},     {u"Unknown", 285, false, false},
    {u"Unspecified", 290, false, true}};

}  // namespace

bool UnspecifiedMedia(const Context& c) {
  const SetupData* setup = SetupOf(c);
  // Missing setup data reads as None, which is in the list below, so the model's flag then decides
  // alone.
  const uint8_t pdl = setup ? ReadField(setup, SetupField::PdlId) : PdlLanguage::None;
  return ModelFlag(c, modelrec::ModelBit::UserMediaType) &&
         (pdl == PdlLanguage::PclXl || pdl == PdlLanguage::Pcl || pdl == PdlLanguage::Pcl5e || pdl == PdlLanguage::Zpdl ||
          pdl == PdlLanguage::Zorbitalk || pdl == PdlLanguage::Pdf || pdl == PdlLanguage::None);
}

// Cassette2 to Cassette5 depend on the installed bins: Cassette2 is 268 when that bin is offered
// and 3 otherwise. An unknown name returns false and leaves the code untouched, and ReadInputBin
// relies on this to keep its automatic default.
bool NamedBinCode(const Context& c, const std::u16string& n, int16_t* code) {
  if (n == u"Cassette2") *code = InputBinAvailable(c, 268) ? 268 : 3;
  else if (n == u"Cassette3") *code = InputBinAvailable(c, 269) ? 269 : 2;
  else if (n == u"Cassette4") *code = InputBinAvailable(c, 270) ? 270 : 257;
  else if (n == u"Cassette5") *code = InputBinAvailable(c, 271) ? 271 : FifthCassette(c);
  else {
    for (const BinName& b : kFixedBins)
      if (n == b.name) {
        *code = b.source;
        return true;
      }
    return false;
  }
  return true;
}

// AutoSelect and Unknown are in the table but are not paper sources, so they return false like an
// unknown name, and the type stays untouched.
bool NamedMediaType(const std::u16string& n, uint32_t* type) {
  for (const MediaName& m : kMediaNames)
    if (m.source && n == m.name) {
      *type = m.type;
      return true;
    }
  return false;
}

HRESULT ReadCollate(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* feature, DEVMODEW* dm) {
  const ChosenOption chosen(ticket, feature);
  if (chosen.hr != S_OK) return chosen.hr;
  if (!chosen.name.Keyword()) return S_OK;
  // Any keyword name other than Uncollated turns collation on.
  dm->dmCollate = chosen.name.local == u"Uncollated" ? DMCOLLATE_FALSE : DMCOLLATE_TRUE;
  // The DEVMODE and the driver's own flag word both hold the collation state and must agree. The
  // public field is written even when there are no private settings.
  if (uint8_t* s = Settings(c, dm)) {
    uint32_t flags = ReadField(s, SETTINGS_FIELD(SettingFlags));
    flags = dm->dmCollate ? (flags | SettingsBit::Collate.mask) : (flags & ~SettingsBit::Collate.mask);
    WriteField(s, SETTINGS_FIELD(SettingFlags), flags);
  }
  return S_OK;
}

HRESULT ReadDuplex(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* feature, DEVMODEW* dm) {
  uint8_t* s = Settings(c, dm);
  const SetupData* setup = SetupOf(c);
  // A lock in the setup data keeps the ticket from switching duplex on or off. The edge may still
  // change: when locked on, TwoSidedShortEdge is taken but a one-sided choice is ignored.
  const bool fixed = setup && (ReadField(setup, SetupUiFlag::LockDuplex.field) & SetupUiFlag::LockDuplex);
  // The old state has to be taken here, before TakeDevModeDuplex overwrites it below.
  const bool wasOn = settingsmodel::Duplex(s).kind == settingsmodel::DuplexKind::kAutomatic;
  const ChosenOption chosen(ticket, feature);
  if (FAILED(chosen.hr)) return chosen.hr;
  const bool twoSided = chosen.Keyword(u"TwoSidedLongEdge") || chosen.Keyword(u"TwoSidedShortEdge");
  // A missing option is not stopped here. It goes on as one-sided and so resets duplex unless the
  // lock holds it on.
  if (chosen.hr == S_OK && !chosen.name.Keyword()) return S_OK;  // another namespace: nothing
  if (twoSided) {
    if (fixed && !wasOn) return S_OK;
    dm->dmDuplex = chosen.Keyword(u"TwoSidedLongEdge") ? DMDUP_VERTICAL : DMDUP_HORIZONTAL;
  } else {
    if (fixed && wasOn) return S_OK;
    dm->dmDuplex = DMDUP_SIMPLEX;
  }
  // Carries the choice from the DEVMODE into the private settings, so dmDuplex must already be
  // final.
  settingsmodel::TakeDevModeDuplex(s, c.model, dm);
  if (!s || !chosen.option) return S_OK;
  std::u16string text;
  // The manual mode and the separator hang on the option element itself, not on the feature. When
  // either text is missing, its setting keeps its value.
  if (ScoredText(ticket, chosen.option, kKeywordsNamespace, u"DuplexMode", &text) == S_OK)
    settingsmodel::SetManualDuplex(s, text == u"Manual");
  if (ScoredText(ticket, chosen.option, kPrivateNamespace, u"ManualDuplexInstruction", &text) == S_OK)
    settingsmodel::SetDuplexSeparator(s, text == u"Print");
  return S_OK;
}

HRESULT ReadOrientation(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* feature, DEVMODEW* dm) {
  uint8_t* s = Settings(c, dm);
  const ChosenOption chosen(ticket, feature);
  if (chosen.hr != S_OK) return chosen.hr;
  if (!chosen.name.Keyword()) return S_OK;
  const std::u16string& n = chosen.name.local;
  // The DEVMODE knows only two orientations, so the reverse half goes into the private Rotated
  // bit. ReverseLandscape gives landscape with the bit set, Landscape gives landscape with it
  // cleared, and an unknown keyword name gives plain portrait.
  const bool landscape = n == u"Landscape" || n == u"ReverseLandscape";
  const bool rotated = n == u"ReverseLandscape" || n == u"ReversePortrait";
  dm->dmOrientation = landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  if (s) {
    uint32_t flags = ReadField(s, SETTINGS_FIELD(SettingFlags));
    flags = rotated ? (flags | SettingsBit::Rotated.mask) : (flags & ~SettingsBit::Rotated.mask);
    WriteField(s, SETTINGS_FIELD(SettingFlags), flags);
  }
  return S_OK;
}

HRESULT ReadScaling(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* feature, DEVMODEW* dm) {
  uint8_t* s = Settings(c, dm);
  if (!s) return S_FALSE;
  const ChosenOption chosen(ticket, feature);
  if (chosen.hr != S_OK) return chosen.hr;
  // None resets only the DEVMODE scale. The fit option also resets the driver's own percentage and
  // its tie to the paper size. Any other name leaves all three alone.
  if (chosen.Keyword(u"None")) {
    dm->dmScale = 100;
  } else if (chosen.Keyword(u"FitApplicationMediaSizeToPageMediaSize")) {
    dm->dmScale = 100;
    settingsmodel::SetPrintSizeFollowsPaper(s, false);
    settingsmodel::SetScalingPercent(s, uint16_t{100});
  }
  return S_OK;
}

HRESULT ReadTrueTypeFontMode(Context&, QvPTXMLHandler& ticket, IXMLDOMElement* feature, DEVMODEW* dm) {
  const ChosenOption chosen(ticket, feature);
  if (chosen.hr != S_OK) return chosen.hr;
  if (!chosen.name.Keyword()) return S_OK;
  const std::u16string& n = chosen.name.local;
  if (n == u"DownloadAsOutlineFont") {
    dm->dmTTOption = DMTT_DOWNLOAD;
  } else if (n == u"DownloadAsNativeTrueTypeFont") {
    dm->dmTTOption = 257;
  } else if (n == u"DownloadAsRasterFont") {
    // Bitmap is stored first, so it stands when the substitution feature is missing or not On.
    // Only On replaces it with device font substitution.
    dm->dmTTOption = DMTT_BITMAP;
    IXMLDOMElement* substitution = nullptr;
    if (ticket.FindFeature(nullptr, kKeywordsNamespace, u"PageDeviceFontSubstitution", &substitution) == S_OK && substitution) {
      const ChosenOption on(ticket, substitution);
      if (on.Keyword(u"On")) dm->dmTTOption = DMTT_SUBDEV;
    }
    if (substitution) substitution->Release();
  } else {
    // Any other keyword name leaves the choice to the user interface language. Language 0x0411 has
    // the low byte 0x11 and gives bitmap, 0x0409 gives download. The five whole ids are listed
    // because their low byte, 0x04, is not among the primary codes tested.
    const LANGID language = CPTPCSupport::GetUILanguage();
    const uint8_t primary = static_cast<uint8_t>(language & 0xFF);
    const bool asian = primary == 0x11 || primary == 0x12 || primary == 0xC0 || primary == 0xC1 || language == 0x0804 ||
                       language == 0x0404 || language == 0x0C04 || language == 0x1004 || language == 0x1404;
    dm->dmTTOption = asian ? DMTT_BITMAP : DMTT_DOWNLOAD;
  }
  return S_OK;
}

HRESULT ReadInputBin(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* feature, DEVMODEW* dm) {
  uint8_t* s = Settings(c, dm);
  if (!s) return S_FALSE;
  const ChosenOption chosen(ticket, feature);
  if (chosen.hr != S_OK) return chosen.hr;
  const std::u16string& n = chosen.name.local;
  // The automatic source is the fallback for another keyword, an unknown private name and a name
  // from another namespace.
  int16_t source = DMBIN_AUTO;
  if (chosen.name.Keyword()) {
    source = n == u"Manual" ? DMBIN_MANUAL : n == u"Cassette" ? DMBIN_CASSETTE : DMBIN_AUTO;
  } else if (chosen.name.Private()) {
    (void)NamedBinCode(c, n, &source);
  }
  dm->dmDefaultSource = source;
  // The DEVMODE holds the source code, while the settings hold the position of the matching bin
  // record. Both must be written together.
  settingsmodel::SetInputBin(s, InputBinIndex(c, source));
  // A named bin puts a specific media type back to automatic, and ReadMediaType does the reverse
  // to the bin. Of the two, the one read later therefore wins, except on models that keep the
  // source.
  if (source != DMBIN_AUTO) {
    if (!IsAutomaticMediaType(dm->dmMediaType)) dm->dmMediaType = AutomaticMediaType(c);
    settingsmodel::SetMediaType(s, MediaTypeIndex(c, dm->dmMediaType));
  }
  return S_OK;
}

HRESULT ReadMediaType(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* feature, DEVMODEW* dm) {
  uint8_t* s = Settings(c, dm);
  if (!s) return S_FALSE;
  const ChosenOption chosen(ticket, feature);
  if (FAILED(chosen.hr)) return chosen.hr;
  // With no option element both media type and bin stay as they are.
  if (!chosen.option) return chosen.hr;
  if (chosen.hr == S_OK) {
    // A name the table does not hold for its namespace ends as the automatic type, not as the type
    // set before.
    uint32_t type = AutomaticMediaType(c);
    for (const MediaName& m : kMediaNames)
      if ((chosen.name.Keyword() ? m.keyword : chosen.name.Private() && !m.keyword) && chosen.name.local == m.name)
        type = m.type;
    dm->dmMediaType = type;
  }
  // The index is worked out again from the DEVMODE even when no new type was read, which keeps the
  // two in step.
  settingsmodel::SetMediaType(s, MediaTypeIndex(c, dm->dmMediaType));
  // A specific media type sends the bin back to automatic, unless the model's flag lets both
  // stand. An automatic type leaves the chosen bin alone.
  if (!ModelFlag(c, modelrec::ModelBit::MediaTypeKeepsSource) && !IsAutomaticMediaType(dm->dmMediaType)) {
    dm->dmDefaultSource = DMBIN_AUTO;
    settingsmodel::SetInputBin(s, InputBinIndex(c, DMBIN_AUTO));
  }
  return S_OK;
}

}  // namespace pt2dm
