// Readers of the layout and finishing features: pages per sheet with direction and border,
// page order, mirror and negative images, output optimisation, stapling (its position from the
// binding and the finisher), hole punching with the hole count, binding with the feeding edge,
// and job separation.
#include <string>

#include "TicketToDevModeReaders.h"
#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModel.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterCommonData.h"
#include "printerdata/SetupDataLayout.h"
#include "printschema/PrintSchemaKeywords.h"
#include "win/devmode.h"

using namespace printschema;

namespace pt2dm {

namespace {


// A sub-feature of a feature, read by reader; S_FALSE when it is absent.
HRESULT SubFeature(QvPTXMLHandler& ticket, IXMLDOMElement* feature, const WCHAR* ns, const WCHAR* name,
                   HRESULT (*reader)(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*), Context& c, DEVMODEW* dm) {
  // The reader's own result comes back unchanged, so a reader that returns S_FALSE looks to the
  // caller the same as an absent sub-feature.
  IXMLDOMElement* sub = nullptr;
  HRESULT hr = ticket.FindFeature(feature, ns, name, &sub);
  // Any success code other than S_OK, or a null element, counts as absent. An element handed out
  // alongside such a code still has to be released here.
  if (hr != S_OK || !sub) {
    if (sub) sub->Release();
    return FAILED(hr) ? hr : S_FALSE;
  }
  hr = reader(c, ticket, sub, dm);
  sub->Release();
  return hr;
}


// Turns the chosen direction into a page order code. The code depends on the page count already
// stored in the settings, so ReadNUp stores that count before it calls this reader.
HRESULT ReadPresentationDirection(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* feature, DEVMODEW* dm) {
  uint8_t* s = Settings(c, dm);
  const ChosenOption option(ticket, feature);
  if (option.hr != S_OK || !s) return option.hr;
  // Two pages have only two arrangements, so the first two columns need just one half of the name:
  // Right or Left gives 0 or 1 in portrait, Bottom or Top gives 2 or 3 otherwise. With more pages
  // the order of the words matters too, and each name has its own code from 4 to 11.
  struct Direction {
    const char16_t* name;
    uint16_t portraitTwo, otherTwo, many;
  };
  static constexpr Direction kDirections[] = {
      {u"RightBottom", 0, 2, 8}, {u"BottomRight", 0, 2, 4}, {u"RightTop", 0, 3, 9}, {u"TopRight", 0, 3, 6},
      {u"LeftBottom", 1, 2, 10}, {u"BottomLeft", 1, 2, 5},  {u"LeftTop", 1, 3, 11}, {u"TopLeft", 1, 3, 7}};
  constexpr uint16_t kAuto = 12;
  // A private name other than Auto changes nothing, which leaves the 12 that ReadNUp stored
  // beforehand.
  if (option.name.Private()) {
    if (option.name.local == u"Auto") settingsmodel::SetPageOrder(s, kAuto);
    return S_OK;
  }
  if (!option.name.Keyword()) return S_OK;
  // A keyword missing from the table falls back to 1 or 3 for two pages and to the automatic order
  // for more.
  Direction d{nullptr, 1, 3, kAuto};
  for (const Direction& entry : kDirections)
    if (option.name.local == entry.name) d = entry;
  const uint16_t pages = ReadField(s, SETTINGS_FIELD(NupPages));
  // For example, BottomLeft gives 1 for two pages in portrait, 2 for two pages in another
  // orientation, and 5 for four pages.
  const uint16_t code = pages == 2 ? (dm->dmOrientation == DMORIENT_PORTRAIT ? d.portraitTwo : d.otherTwo) : d.many;
  settingsmodel::SetPageOrder(s, code);
  return S_OK;
}

// Sets or clears the border switch. An option with any other name leaves it as ReadNUp reset it,
// which is off.
HRESULT ReadNUpBorder(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* feature, DEVMODEW* dm) {
  uint8_t* s = Settings(c, dm);
  const ChosenOption option(ticket, feature);
  if (option.hr != S_OK || !s) return option.hr;
  if (option.Private(u"Line")) settingsmodel::SetNupBorders(s, true);
  else if (option.Keyword(u"None")) settingsmodel::SetNupBorders(s, false);
  return S_OK;
}

// The finisher class of the installed options: 3, 2 or 1 by the last installed option of a
// stapling finisher's type, 0 without one.
int FinisherClass(const Context& c) {
  const SetupData* setup = SetupOf(c);
  const uint32_t installed = setup ? ReadField(setup, SetupField::InstalledOptions) : 0;
  int result = 0;
  const int count = c.printer->CountCapabilities(modelrec::kCatOption);
  // The option's index is both its bit in the installed mask and its capability number. The mask
  // has 32 bits, so the loop must stop there to keep the shift valid.
  for (int i = 0; i < count && i < 32; ++i) {
    if (!((installed >> i) & 1u)) continue;
    const ModelCapabilityRecord* option = c.printer->FindCapability(modelrec::kCatOption, static_cast<uint16_t>(i));
    const uint16_t type = option ? modelrec::Value(option, modelrec::Option::Code) : 0;
    // A later match overwrites an earlier one, and other types leave the result alone. With type
    // 13 at bit 0 and type 31 at bit 3 installed, the answer is 1.
    if (type == 13 || type == 24 || type == 35 || type == 42) result = 3;
    else if (type == 21) result = 2;
    else if (type == 31) result = 1;
  }
  return result;
}

// The finisher record of an output bin (its finisher item; item 0 is no finisher), or null.
const ModelCapabilityRecord* FinisherOf(const Context& c, const ModelCapabilityRecord* bin) {
  const uint16_t item = bin ? modelrec::Value(bin, modelrec::OutputBin::Finisher) : 0;
  return item == 0 ? nullptr : c.printer->FindCapability(modelrec::kCatFinisher, item);
}

// Whether an installed output bin leads to a finisher that staples (punch: that punches).
bool InstalledFinisher(const Context& c, bool punch) {
  CPrinterCommonData common(c.printer);
  const ModelCapabilityRecord* set = common.FindCurrentOptionState();
  // Without a current option state the mask is 0, so no bin counts as installed and the answer is
  // false.
  const uint32_t mask = set ? modelrec::Value(set, modelrec::OptionState::OutputBins) : 0;
  const int count = c.printer->CountCapabilities(modelrec::kCatOutputBin);
  for (int i = 0; i < count && i < 32; ++i) {
    if (!((mask >> i) & 1u)) continue;
    const ModelCapabilityRecord* f = FinisherOf(c, c.printer->FindCapability(modelrec::kCatOutputBin, static_cast<uint16_t>(i)));
    if (f && (punch ? modelrec::Value(f, modelrec::Finisher::PunchKind) != 0 : modelrec::Value(f, modelrec::Finisher::Staple) != 0))
      return true;
  }
  return false;
}

// Whether the model's finisher class gives separate codes to the edges. ReadHolePunch and
// ReadHoleCount use it to pick punch codes, and ReadStaple to allow side codes for dual staples.
// Without a model it is false.
bool Positional(const Context& c) {
  const uint16_t kind = c.model ? modelrec::Value(c.model, modelrec::Model::FinisherClass) : 0;
  return kind == 3 || kind == 5;
}

// A root feature of one of these names read by reader, once per conversion; the mark is the
// frame's (set through MarkFeature).
HRESULT ReadRootFeature(Context& c, QvPTXMLHandler& ticket, DEVMODEW* dm, std::initializer_list<const char16_t*> names,
                        HRESULT (*reader)(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*), uint8_t group) {
  // The first name found in the ticket decides the outcome, even if its reader fails; later names
  // are tried only while the earlier ones are absent.
  for (const char16_t* name : names) {
    IXMLDOMElement* feature = nullptr;
    HRESULT hr = ticket.FindFeature(nullptr, kKeywordsNamespace, name, &feature);
    if (hr != S_OK || !feature) {
      if (feature) feature->Release();
      if (FAILED(hr)) return hr;
      continue;
    }
    hr = reader(c, ticket, feature, dm);
    feature->Release();
    // The group is marked only on S_OK, so after a failure or S_FALSE a later caller that checks
    // the mark will read the feature again.
    if (hr == S_OK) c.scope[group] = kGroupDone;
    return hr;
  }
  return S_FALSE;
}

// Refines the punch code that ReadHolePunch has just written, so it must run after that write. On
// positional models the edge is kept: right-edge code 6 becomes 9 for three holes or 12 for four,
// top-edge code 7 becomes 10 or 13, and any other code becomes 8 or 11. Other models get plain 3
// or 4. An unknown count keeps the code.
HRESULT ReadHoleCount(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* feature, DEVMODEW* dm) {
  uint8_t* s = Settings(c, dm);
  const ChosenOption option(ticket, feature);
  if (option.hr != S_OK || !s) return option.hr;
  const uint16_t punch = ReadField(s, SETTINGS_FIELD(Punch));
  const uint16_t code = punch & SettingsBit::PunchKindMask;
  uint16_t next = code;
  if (option.Private(u"ThreeHole")) next = !Positional(c) ? 3 : code == 6 ? 9 : code == 7 ? 10 : 8;
  else if (option.Private(u"FourHole")) next = !Positional(c) ? 4 : code == 6 ? 12 : code == 7 ? 13 : 11;
  WriteField(s, SETTINGS_FIELD(Punch), uint16_t((punch & ~SettingsBit::PunchKindMask) | next));
  return S_OK;
}

// Stores the base orientation and then the feeding edge, both packed into the BindingEdge word.
// ReadStaple later decodes the same word to find the bound side.
HRESULT ReadFeedingEdge(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* feature, DEVMODEW* dm) {
  uint8_t* s = Settings(c, dm);
  if (!s) return S_OK;
  // Cleared before anything is read, so each early return below leaves the binding out of force.
  SetBits(s, SettingsBit::BindingInForce, false);
  const ChosenOption option(ticket, feature);
  // The base orientation first: Landscape 2, any other value 1.
  std::u16string text;
  HRESULT hr = ParameterText(ticket, kPrivateNamespace, u"JobBindAllDocumentsBaseOrientation", &text);
  if (hr == S_OK) {
    const uint16_t orientation = text == u"Landscape" ? 2 : 1;
    const uint16_t word = ReadField(s, SETTINGS_FIELD(BindingEdge));
    WriteField(s, SETTINGS_FIELD(BindingEdge),
               uint16_t((word & ~(SettingsBit::BindingAutoEdgeMask << SettingsBit::BindingClassShift)) |
                        (orientation << SettingsBit::BindingClassShift)));
  } else if (FAILED(hr)) {
    return hr;
  }
  // Without the parameter the base DEVMODE's orientation stands.
  if (option.hr != S_OK) return option.hr;
  // Read again because the base orientation may just have been written into this word, and the
  // edge numbers below depend on it.
  const uint16_t word = ReadField(s, SETTINGS_FIELD(BindingEdge));
  const bool portrait = ((word >> SettingsBit::BindingClassShift) & SettingsBit::BindingAutoEdgeMask) == 1;
  int edge = -1;
  // Edge numbers are relative to the base orientation. BindLeft is 0 in portrait but 2 in
  // landscape, and BindTop is the reverse.
  if (option.name.Keyword()) {
    const std::u16string& n = option.name.local;
    if (n == u"BindLeft") edge = portrait ? 0 : 2;
    else if (n == u"BindRight") edge = portrait ? 1 : 3;
    else if (n == u"BindTop") edge = portrait ? 2 : 0;
    else if (n == u"BindBottom") edge = portrait ? 3 : 1;
  } else if (option.Private(u"MixedFeeding")) {
    edge = SettingsBit::BindingAutomatic;
  }
  // An unknown name keeps the stored edge and the new base orientation, but the binding stays out
  // of force.
  if (edge < 0) return S_OK;
  WriteField(s, SETTINGS_FIELD(BindingEdge),
             uint16_t((word & ~SettingsBit::BindingEdgeMask) | static_cast<uint16_t>(edge) | SettingsBit::BindingBit8.mask |
                      SettingsBit::BindingInForce.mask));
  return S_OK;
}

}  // namespace

// Settles the page count first, then the direction and border that apply only to several pages per
// sheet. Returns S_FALSE when there are no settings to write to.
HRESULT ReadNUp(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* feature, DEVMODEW* dm) {
  uint8_t* s = Settings(c, dm);
  if (!s) return S_FALSE;
  // An N-up the DEVMODE chose stays, with its order and border.
  if (ReadField(s, SETTINGS_FIELD(NupPages)) > 1) return S_OK;
  // The defaults go in before the option is read, so a failed or unusable option leaves one page,
  // automatic order and no border.
  settingsmodel::SetNupPages(s, uint16_t{1});
  settingsmodel::SetNupFlags(s, 0, SettingsBit::NupBorders.mask | SettingsBit::NupFlag1.mask | SettingsBit::NupFlag2.mask |
                                      SettingsBit::CellsTurned.mask);
  settingsmodel::SetPageOrder(s, uint16_t{12});
  WriteField(s, SETTINGS_FIELD(CellSpacing), SettingsBit::kTicketCellSpacing);
  const ChosenOption option(ticket, feature);
  if (FAILED(option.hr)) return option.hr;
  std::u16string text;
  double pages = 0;
  // The pages-per-sheet values the driver lays out; another count leaves one page.
  if (option.option && ScoredText(ticket, option.option, kKeywordsNamespace, u"PagesPerSheet", &text) == S_OK &&
      ToNumber(text, &pages)) {
    int64_t n = 0;
    // For example, 4 is stored as it is, while 8 is within range but not in the list, so the sheet
    // keeps one page.
    if (WholeWithin(pages, 1, 25, &n) && (n == 1 || n == 2 || n == 4 || n == 6 || n == 9 || n == 12 || n == 16 || n == 25))
      settingsmodel::SetNupPages(s, static_cast<uint16_t>(n));
  }
  // With one page left, a forced policy in the setup data may still supply the count. This branch
  // returns without reading direction or border, so the order stays 12 and the border stays off.
  if (ReadField(s, SETTINGS_FIELD(NupPages)) < 2) {
    SetupData* setup = SetupOf(c);
    if (!setup) return S_OK;
    if (ReadField(setup, SetupField::PolicyOn) != 0 &&
        (ReadField(s, SETTINGS_FIELD(PolicyFlags)) & SettingsBit::PagesPerSheetForced)) {
      const uint16_t policy = ReadField(s, SETTINGS_FIELD(PolicyNupPages));
      settingsmodel::SetNupPages(s, policy);
      uint16_t zpdl = ReadField(setup, ZpdlOption::PagesPerSheetPolicy.field);
      // The setup data's policy bit has to agree with the count just stored: set for any policy
      // count except 1, cleared for 1.
      zpdl = policy != 1 ? (zpdl | ZpdlOption::PagesPerSheetPolicy.mask) : (zpdl & ~ZpdlOption::PagesPerSheetPolicy.mask);
      WriteField(setup, ZpdlOption::PagesPerSheetPolicy.field, zpdl);
      settingsmodel::SetCellsTurned(s, policy == 2 || policy == 6 || policy == 12);
    }
    return S_OK;
  }
  // The page count must be stored by now, because the direction reader picks its code from it.
  HRESULT hr = SubFeature(ticket, feature, kKeywordsNamespace, u"PresentationDirection", ReadPresentationDirection, c, dm);
  const HRESULT border = SubFeature(ticket, feature, kPrivateNamespace, u"BorderStyle", ReadNUpBorder, c, dm);
  if (border != S_FALSE) hr = border;
  return hr == S_FALSE ? S_OK : hr;
}

// The reverse switch is cleared first, so it ends up on only for the Reverse keyword. On models
// with DevicePageFeatures it stays off whatever the ticket says.
HRESULT ReadPageOrder(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* feature, DEVMODEW* dm) {
  uint8_t* s = Settings(c, dm);
  if (!s) return S_FALSE;
  SetBits(s, SettingsBit::ReverseOrder, false);
  if (ModelFlag(c, modelrec::ModelBit::DevicePageFeatures)) return S_OK;
  const ChosenOption option(ticket, feature);
  if (option.Keyword(u"Reverse")) SetBits(s, SettingsBit::ReverseOrder, true);
  return FAILED(option.hr) ? option.hr : S_OK;
}

namespace {
// Shared by the mirror and negative readers: clears the bit, then sets it if the chosen keyword is
// one of the names in on.
HRESULT ReadImageSwitch(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* feature, DEVMODEW* dm, FieldBit<uint16_t> bit,
                        std::initializer_list<std::u16string_view> on) {
  uint8_t* s = Settings(c, dm);
  if (!s) return S_FALSE;
  SetBits(s, bit, false);
  const SetupData* setup = SetupOf(c);
  // Missing setup data counts as PclXl. That is one of the three languages for which the switch
  // stays off and the option is not even read.
  const uint8_t pdl = setup ? ReadField(setup, SetupField::PdlId) : PdlLanguage::PclXl;
  if (pdl == PdlLanguage::PclXl || pdl == PdlLanguage::Pcl || pdl == PdlLanguage::Pcl5e) return S_OK;
  const ChosenOption option(ticket, feature);
  for (std::u16string_view name : on)
    if (option.Keyword(name)) SetBits(s, bit, true);
  return FAILED(option.hr) ? option.hr : S_OK;
}
}  // namespace

// Both mirror keywords set the same bit, so the settings do not record which direction was chosen.
HRESULT ReadMirrorImage(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* feature, DEVMODEW* dm) {
  return ReadImageSwitch(c, ticket, feature, dm, SettingsBit::ImageMirror, {u"MirrorImageWidth", u"MirrorImageHeight"});
}

HRESULT ReadNegativeImage(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* feature, DEVMODEW* dm) {
  return ReadImageSwitch(c, ticket, feature, dm, SettingsBit::ImageReverse, {u"Negative"});
}

HRESULT ReadOutputOptimization(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* feature, DEVMODEW* dm) {
  uint8_t* s = Settings(c, dm);
  if (!s) return S_FALSE;
  const ChosenOption option(ticket, feature);
  int kind = -1;
  if (option.Keyword(u"OptimizeForSpeed")) kind = 0;
  else if (option.Keyword(u"OptimizeForPortability")) kind = 1;
  // Speed is stored as 0 and portability as 1 in their own bits of ImageFlags. Any other option
  // keeps the stored choice.
  if (kind >= 0) {
    const uint16_t word = ReadField(s, SETTINGS_FIELD(ImageFlags));
    const uint16_t mask = static_cast<uint16_t>(SettingsBit::OutputOptimizationMask << SettingsBit::OutputOptimizationShift);
    WriteField(s, SETTINGS_FIELD(ImageFlags),
               uint16_t((word & ~mask) | (static_cast<uint16_t>(kind) << SettingsBit::OutputOptimizationShift)));
  }
  return FAILED(option.hr) ? option.hr : S_OK;
}

HRESULT ReadBinding(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* feature, DEVMODEW* dm) {
  uint8_t* s = Settings(c, dm);
  if (!s) return S_FALSE;
  const ChosenOption option(ticket, feature);
  if (FAILED(option.hr)) return option.hr;
  // Handled before the model check below, so a booklet is switched on even for models without
  // binding edges.
  if (option.Keyword(u"Booklet")) {
    settingsmodel::SetBookletOn(s, true);
    settingsmodel::SetBookletOffered(s, true);
  }
  if (!option.option) return option.hr;
  if (ModelFlag(c, modelrec::ModelBit::BindingEdges)) {
    const HRESULT hr =
        SubFeature(ticket, feature, kPrivateNamespace, u"JobBindAllDocumentsFeedingEdge", ReadFeedingEdge, c, dm);
    return hr == S_FALSE ? S_OK : hr;
  }
  // Models without binding edges drop both binding bits but keep the stored edge and orientation.
  const uint16_t word = ReadField(s, SETTINGS_FIELD(BindingEdge));
  WriteField(s, SETTINGS_FIELD(BindingEdge),
             uint16_t(word & ~(SettingsBit::BindingBit8.mask | SettingsBit::BindingInForce.mask)));
  return S_OK;
}

// Switches stapling off, then back on only if an installed finisher can staple and the option
// yields a position code. Some positions depend on the binding or the output bin, so this reader
// may trigger those readers itself.
HRESULT ReadStaple(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* feature, DEVMODEW* dm) {
  uint8_t* s = Settings(c, dm);
  if (!s) return S_FALSE;
  const uint16_t onBits = SettingsBit::BinCanStaple.mask | SettingsBit::StapleOn.mask;
  uint16_t word = static_cast<uint16_t>(ReadField(s, SETTINGS_FIELD(Staple)) & ~onBits);
  if (!InstalledFinisher(c, false)) {
    WriteField(s, SETTINGS_FIELD(Staple), word);
    return S_OK;
  }
  const ChosenOption option(ticket, feature);
  // The off state is stored before the option is checked, so an absent or failed option leaves
  // stapling off with its old position kept.
  WriteField(s, SETTINGS_FIELD(Staple), word);
  if (option.hr != S_OK) return option.hr;
  const std::u16string& n = option.name.local;
  // The position stored before this ticket; StapleTopRight below uses it to choose its code.
  const uint16_t present = word & SettingsBit::StaplePositionMask;
  int code = -1;  // -1: off
  HRESULT result = S_OK;
  // The binding edge decides some positions: read it first when the ticket has it.
  const auto binding = [&] {
    // The mark prevents a second read of a binding that was already converted. A failure here is
    // kept in result and returned at the end, after the staple word has been written.
    if (c.scope[kBinding] != kGroupDone)
      result = ReadRootFeature(c, ticket, dm, {u"DocumentBinding", u"JobBindAllDocuments"}, ReadBinding, kBinding);
    const uint16_t b = ReadField(s, SETTINGS_FIELD(BindingEdge));
    const uint16_t e = b & SettingsBit::BindingEdgeMask;
    const uint16_t o = (b >> SettingsBit::BindingClassShift) & SettingsBit::BindingAutoEdgeMask;
    const uint16_t s1 = (b >> SettingsBit::BindingClass1EdgeShift) & SettingsBit::BindingAutoEdgeMask;
    const uint16_t s2 = (b >> SettingsBit::BindingClass2EdgeShift) & SettingsBit::BindingAutoEdgeMask;
    struct Edge {
      bool active, left, right;
    };
    // Left or right is judged as the page is seen, matching ReadFeedingEdge: BindLeft in landscape
    // stores edge 2 with orientation 2, which counts as left. For edge 4 the side comes from the
    // edge stored for the current orientation, s1 for orientation 1 and s2 for 2.
    return Edge{ModelFlag(c, modelrec::ModelBit::BindingEdges) && (b & SettingsBit::BindingInForce),
                (e == 0 && o == 1) || (e == 2 && o == 2) || (e == 4 && s1 == 0 && o == 1) || (e == 4 && s2 == 2 && o == 2),
                (e == 1 && o == 1) || (e == 3 && o == 2) || (e == 4 && s1 == 1 && o == 1) || (e == 4 && s2 == 3 && o == 2)};
  };
  // Dual staples at a chosen side need the output bin's finisher.
  const auto dualSide = [&](int side) {
    // The bin must be known before its finisher can be looked up. The result is dropped on
    // purpose, so a failed bin read does not fail stapling; the bin already in the settings is
    // then used.
    if (c.scope[kOutputBin] == 0)
      (void)ReadRootFeature(c, ticket, dm, {u"PageOutputBin", u"DocumentOutputBin", u"JobOutputBin"}, ReadOutputBin, kOutputBin);
    const ModelCapabilityRecord* bin = c.printer->FindCapability(modelrec::kCatOutputBin, ReadField(s, SETTINGS_FIELD(OutputBin)));
    const ModelCapabilityRecord* finisher = FinisherOf(c, bin);
    const bool sides = ModelFlag(c, modelrec::ModelBit::FinisherCapacities) && finisher &&
                       modelrec::Value(finisher, modelrec::Finisher::Extended) != 0 && Positional(c);
    // Without a finisher that supports sides, each dual position becomes 3. StapleDualLeft, for
    // example, gives 5 with support and 3 without.
    return sides ? side : 3;
  };
  if (option.name.Keyword()) {
    if (n == u"StapleTopLeft") code = 2;
    else if (n == u"SaddleStitch") code = 1;
    else if (n == u"StapleBottomLeft") {
      const auto edge = binding();
      // Code 4 needs all three: a binding in force, on the left, and finisher class 3. Otherwise
      // the result is 2.
      code = edge.active && edge.left && FinisherClass(c) == 3 ? 4 : 2;
    } else if (n == u"StapleBottomRight") {
      const auto edge = binding();
      const int cls = FinisherClass(c);
      code = edge.active && edge.right && (cls == 1 || cls == 2) ? 2 : 4;
    } else if (n == u"StapleTopRight") {
      const auto edge = binding();
      const int cls = FinisherClass(c);
      // With a right binding and finisher class 3, a stored position of 4 becomes 2, 9 becomes 4,
      // and others are kept. A stored 0 stays 0, so stapling remains off.
      if (!edge.active) code = 4;
      else if (edge.right) code = cls == 1 || cls == 2 ? 2 : present == 4 ? 2 : present == 9 ? 4 : present;
      else code = cls == 0 ? 4 : present == 8 ? 2 : 4;
    } else if (n == u"StapleDualLeft") code = dualSide(5);
    else if (n == u"StapleDualRight") code = dualSide(6);
    else if (n == u"StapleDualTop") code = dualSide(7);
    else if (n == u"StapleDualBottom") code = dualSide(3);
  } else if (option.Private(u"StapleDual")) {
    code = dualSide(3);
  }
  // A present position that names no staple (0) is no position to keep.
  if (code > 0) word = static_cast<uint16_t>((word & ~SettingsBit::StaplePositionMask) | code | onBits);
  WriteField(s, SETTINGS_FIELD(Staple), word);
  return result == S_FALSE ? S_OK : result;
}

// Switches punching off, then on again with a code for the chosen edge, and finally lets the hole
// count refine that code.
HRESULT ReadHolePunch(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* feature, DEVMODEW* dm) {
  uint8_t* s = Settings(c, dm);
  if (!s) return S_FALSE;
  const uint16_t onBits = SettingsBit::BinCanPunch.mask | SettingsBit::PunchOn.mask;
  uint16_t word = static_cast<uint16_t>(ReadField(s, SETTINGS_FIELD(Punch)) & ~onBits);
  // Stored before the checks, so a model or finisher that cannot punch, or an absent option,
  // leaves punching off.
  WriteField(s, SETTINGS_FIELD(Punch), word);
  if (!ModelFlag(c, modelrec::ModelBit::PunchOffered) || !InstalledFinisher(c, true)) return S_OK;
  const ChosenOption option(ticket, feature);
  if (option.hr != S_OK) return option.hr;
  const bool positional = Positional(c);
  int code = -1;
  if (option.name.Keyword()) {
    const std::u16string& n = option.name.local;
    // Positional models get 5, 6 or 7 for the left, right or top edge. Elsewhere, and for the
    // bottom edge on all models, the code is 2.
    if (n == u"LeftEdge") code = positional ? 5 : 2;
    else if (n == u"RightEdge") code = positional ? 6 : 2;
    else if (n == u"TopEdge") code = positional ? 7 : 2;
    else if (n == u"BottomEdge") code = 2;
  } else if (option.Private(u"On")) {
    code = positional ? 5 : 2;
  }
  if (code < 0) return S_OK;
  word = static_cast<uint16_t>((word & ~SettingsBit::PunchKindMask) | code | onBits);
  // Must come before the hole count, whose reader fetches this word again. A right edge on a
  // positional model writes 6 here, and FourHole then turns it into 12.
  WriteField(s, SETTINGS_FIELD(Punch), word);
  const HRESULT hr = SubFeature(ticket, feature, kPrivateNamespace, u"HoleCount", ReadHoleCount, c, dm);
  return hr == S_FALSE ? S_OK : hr;
}

HRESULT ReadSeparation(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* feature, DEVMODEW* dm) {
  uint8_t* s = Settings(c, dm);
  if (!s) return S_FALSE;
  const ChosenOption option(ticket, feature);
  if (option.hr != S_OK) return option.hr;
  // A keyword option leaves both separation bits as they were. A private one writes both, so
  // Offset clears rotation, Rotate clears offset, and any other private name clears the two.
  if (!option.name.Private()) return S_OK;
  SetBits(s, SettingsBit::SeparationByOffset, option.name.local == u"Offset");
  SetBits(s, SettingsBit::SeparationByRotation, option.name.local == u"Rotate");
  return S_OK;
}

}  // namespace pt2dm
