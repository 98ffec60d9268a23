// The finishing and layout option choices of the DEVMODE-to-PrintTicket converter: pages per
// sheet with its direction and borders, page order, stapling (with the binding-edge rules and
// the finisher's sheet capacity), hole punching, mirror and negative image, poster, watermark,
// binding with its feeding edge, and covers.
#include <cstdio>
#include <iterator>

#include "DevModeToTicketWriters.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "printschema/PTPCSupport.h"
#include "printschema/PrintSchemaKeywords.h"

using namespace printschema;

namespace {

// The binding word: edge e (0 left, 1 right, 2 top, 3 bottom, 4 mixed), whether it is set,
// base orientation o (1 portrait, 2 landscape) and the mixed edge's codes a (portrait) and h
// (landscape).
struct Binding {
  // Holds the masked code as stored, so values above 4 are possible and each user of it has to
  // cover them.
  uint32_t edge;
  bool set;
  // Two bits wide, so 0 and 3 can occur as well. RowMatches accepts neither; the name tables treat
  // them as portrait for dual staples but as the other orientation for punching and feeding.
  uint32_t orientation;
  // This and the landscape code are cut to two bits, 0 to 3, and can index a table of four edge
  // names without a further check.
  uint32_t portraitEdge;
  uint32_t landscapeEdge;
};

Binding BindingOf(const uint8_t* settings) {
  const uint16_t word = ReadField(settings, SETTINGS_FIELD(BindingEdge));
  return {static_cast<uint32_t>(word & SettingsBit::BindingEdgeMask), (word & SettingsBit::BindingInForce) != 0,
          (static_cast<uint32_t>(word) >> SettingsBit::BindingClassShift) & 3u,
          (static_cast<uint32_t>(word) >> SettingsBit::BindingClass1EdgeShift) & 3u,
          (static_cast<uint32_t>(word) >> SettingsBit::BindingClass2EdgeShift) & 3u};
}

// The model supports the binding-edge settings and this job has its edge set.
bool BindingEdgeInForce(CApiPrinterData* printer, const Binding& b) {
  // Both halves are needed: a set edge in the settings has no effect on stapling or punching when
  // the model lacks the BindingEdges bit.
  return dm2pt::ModelFlagSet(printer, modelrec::ModelBit::BindingEdges) && b.set;
}

// (e, o) matches one of the pairs of a staple row; mixed edges by their sub-edge.
bool RowMatches(const Binding& b, uint32_t portraitEdge, uint32_t landscapeEdge, uint32_t mixedPortrait,
                uint32_t mixedLandscape) {
  // Orientation is part of each pair. With the arguments 0, 2, 0, 2 a left edge matches in
  // portrait and a top edge in landscape, while a left edge in landscape does not. A mixed edge
  // (4) is judged by the sub-edge of the current orientation only.
  return (b.edge == portraitEdge && b.orientation == 1) || (b.edge == landscapeEdge && b.orientation == 2) ||
         (b.edge == 4 && b.portraitEdge == mixedPortrait && b.orientation == 1) ||
         (b.edge == 4 && b.landscapeEdge == mixedLandscape && b.orientation == 2);
}

// The finisher class of the installed options: 3, 2, 1 by option type, the last match winning.
uint32_t FinisherClass(CApiPrinterData* printer) {
  // The printer is used without a null check here; WriteStaple tests it before calling.
  const SetupData* setup = printer->GetSetupData();
  // Without setup data no option counts as installed and the class stays 0, which leaves staple
  // positions unmoved.
  const uint32_t installed = setup ? ReadField(setup, SetupField::InstalledOptions) : 0;
  const int options = printer->CountCapabilities(modelrec::kCatOption);
  uint32_t finisherClass = 0;
  // The installed word has 32 bits, one for each option index. The limit keeps the shift below
  // within the width of the word when a model lists more options.
  for (int i = 0; i < options && i < 32; ++i) {
    // Bit i stands for option i: a word of 5 means that options 0 and 2 are installed.
    if (!(installed & (1u << i))) continue;
    const uint16_t type = modelrec::Value(printer->FindCapability(modelrec::kCatOption, static_cast<uint16_t>(i)),
                                          modelrec::Option::Code);
    // Each match overwrites the earlier one, so the order of the options matters: type 13 at index
    // 0 and type 31 at index 3 give class 1, not 3. Types not listed leave the class as it is.
    if (type == 13 || type == 24 || type == 35 || type == 42) finisherClass = 3;
    else if (type == 21) finisherClass = 2;
    else if (type == 31) finisherClass = 1;
  }
  return finisherClass;
}

// The staple position moved to the binding edge by the finisher class (the first matching
// row of edge and base orientation applies).
uint32_t AdjustStaplePosition(uint32_t position, uint32_t finisherClass, const Binding& b) {
  // Classes 1 and 2 move the staple alike; class 3 has moves of its own. For example, position 2
  // with a right edge in portrait becomes 9 (StapleBottomRight) for class 1, but 4
  // (StapleTopRight) for class 3.
  const bool smallClass = finisherClass == 1 || finisherClass == 2;
  // The four rows use different edges for each orientation, so a binding fits at most one of them.
  // A row that matches but lists no move for this class and position falls through to the
  // unchanged position.
  if (RowMatches(b, 0, 2, 0, 2)) {
    if (finisherClass == 3 && position == 4) return 8;
  } else if (RowMatches(b, 1, 3, 1, 3)) {
    if (smallClass && position == 2) return 9;
    if (finisherClass == 3 && position == 2) return 4;
    if (finisherClass == 3 && position == 4) return 9;
  } else if (RowMatches(b, 2, 0, 2, 0)) {
    if (smallClass && position == 2) return 4;
  } else if (RowMatches(b, 3, 1, 3, 1)) {
    // This row moves the staple for any finisher class, but not when no finisher was recognised.
    if (finisherClass != 0 && position == 2) return 8;
    if (finisherClass != 0 && position == 4) return 9;
  }
  // Class 0, and positions other than 2 and 4, arrive here unchanged; saddle stitch (1) and the
  // dual staple (3) are among them.
  return position;
}

// The dual staple on the binding side, by the base orientation and the edge.
const WCHAR* DualStapleOnBindingSide(const Binding& b) {
  // Both tables are indexed by the edge code, left, right, top, bottom. In landscape the sides
  // turn with the sheet: a left edge (0) gives StapleDualTop, where portrait gives StapleDualLeft.
  static const WCHAR* const kLandscape[] = {u"StapleDualTop", u"StapleDualBottom", u"StapleDualLeft",
                                            u"StapleDualRight"};
  static const WCHAR* const kPortrait[] = {u"StapleDualLeft", u"StapleDualRight", u"StapleDualTop",
                                           u"StapleDualBottom"};
  const WCHAR* const* names = b.orientation == 2 ? kLandscape : kPortrait;
  if (b.edge < 4) return names[b.edge];
  // A mixed edge has no side of its own, so the sub-edge stored for the current orientation picks
  // the name.
  if (b.edge == 4) return names[b.orientation == 2 ? b.landscapeEdge : b.portraitEdge];
  // Edge codes above 4 take the first name of the chosen table, which avoids an index past its
  // end.
  return names[0];
}

// The finisher's sheets per staple for the print paper, 0 when the model does not say.
uint32_t SheetCapacity(CApiPrinterData* printer, const uint8_t* settings) {
  // The finisher is reached through the output bin: the settings name the bin, and the bin's
  // record names the finisher. A missing bin leaves the finisher null, which gives 0 below.
  const ModelCapabilityRecord* bin =
      printer->FindCapability(modelrec::kCatOutputBin, ReadField(settings, SETTINGS_FIELD(OutputBin)));
  const ModelCapabilityRecord* finisher =
      bin ? printer->FindCapability(modelrec::kCatFinisher, modelrec::Value(bin, modelrec::OutputBin::Finisher))
          : nullptr;
  if (!dm2pt::ModelOf(printer) || !finisher || !dm2pt::ModelFlagSet(printer, modelrec::ModelBit::FinisherCapacities) ||
      modelrec::Value(finisher, modelrec::Finisher::Extended) == 0)
    return 0;
  // This is an index into the model's paper list, not a paper code, so it is checked against the
  // count before the record is fetched and its code read.
  const uint16_t index = ReadField(settings, SETTINGS_FIELD(PrintSizeIndex));
  const int papers = printer->CountCapabilities(modelrec::kCatPaper);
  const ModelCapabilityRecord* paper = index < papers ? printer->FindCapability(modelrec::kCatPaper, index) : nullptr;
  const uint16_t code = paper ? modelrec::Value(paper, modelrec::Paper::Code) : 0;
  // Paper codes 1, 9 and 13 use the standard capacity. All others use the second one, including
  // code 0 for a paper that was not found.
  return code == 9 || code == 13 || code == 1 ? modelrec::Value(finisher, modelrec::Finisher::CapacityStandard)
                                               : modelrec::Value(finisher, modelrec::Finisher::CapacityOther);
}

// Null when the DEVMODE has no watermark record; the callers turn that into S_FALSE.
const uint8_t* WatermarkOf(DEVMODEW* devmode) {
  return reinterpret_cast<const uint8_t*>(CPTPCSupport::FindDevModeRecord(devmode, watermarkblock::kId, 0));
}
// Null when the DEVMODE has no poster record. WritePoster then reports one sheet per page, while
// the writers of the poster details return S_FALSE.
const uint8_t* PosterOf(DEVMODEW* devmode) {
  return reinterpret_cast<const uint8_t*>(CPTPCSupport::FindDevModeRecord(devmode, posterblock::kId, 0));
}

// Chooses an option by the value of a scored property instead of by its name, for features whose
// options differ by a number. S_OK from here guarantees a non-null option.
HRESULT ByScoredValue(const dm2pt::FeatureRequest& request, const WCHAR* name, uint16_t value,
                      IXMLDOMElement** option) {
  *option = nullptr;
  const HRESULT hr =
      request.capabilities.FindOptionByScoredValue(request.feature, kKeywordsNamespace, name, value, option);
  if (hr == S_OK && *option) return S_OK;
  // An element handed back together with another result is released here, so callers have nothing
  // to free unless they get S_OK.
  if (*option) (*option)->Release();
  *option = nullptr;
  return FAILED(hr) ? hr : S_FALSE;
}

HRESULT OnOff(const dm2pt::FeatureRequest& request, bool on, IXMLDOMElement** option) {
  return dm2pt::FindOption(request, kKeywordsNamespace, on ? u"On" : u"Off", option);
}

}  // namespace

namespace dm2pt {

HRESULT WritePagesPerSheet(const FeatureRequest& request, IXMLDOMElement** option) {
  const uint8_t* settings = SettingsOf(request.devmode);
  if (!settings) return S_FALSE;
  // The count is matched against what the capabilities offer: 4 finds the option whose
  // PagesPerSheet is 4, and a count they do not list ends in S_FALSE.
  return ByScoredValue(request, u"PagesPerSheet", ReadField(settings, SETTINGS_FIELD(NupPages)), option);
}

HRESULT WritePresentationDirection(const FeatureRequest& request, IXMLDOMElement** option) {
  const uint8_t* settings = SettingsOf(request.devmode);
  if (!settings) return S_FALSE;
  // Indexed by the stored order code, 0 to 11. Several codes share a direction, for example 0 and
  // 8 are both RightBottom, so the code cannot be recovered from the option name.
  static const WCHAR* const kDirections[] = {u"RightBottom", u"LeftBottom", u"BottomRight", u"TopRight",
                                             u"BottomRight", u"BottomLeft", u"TopRight",    u"TopLeft",
                                             u"RightBottom", u"RightTop",   u"LeftBottom",  u"LeftTop"};
  const uint16_t code = ReadField(settings, SETTINGS_FIELD(NupOrder));
  // Codes from 12 up have no entry. The check must come before the table is read, and Auto belongs
  // to the private namespace, unlike the twelve directions.
  if (code >= std::size(kDirections)) return FindOption(request, kPrivateNamespace, u"Auto", option);
  return FindOption(request, kKeywordsNamespace, kDirections[code], option);
}

HRESULT WriteBorderStyle(const FeatureRequest& request, IXMLDOMElement** option) {
  const uint8_t* settings = SettingsOf(request.devmode);
  if (!settings) return S_FALSE;
  // The namespace changes with the name: Line is a private option, None a standard one.
  if (ReadField(settings, SETTINGS_FIELD(NupFlags)) & SettingsBit::NupBorders)
    return FindOption(request, kPrivateNamespace, u"Line", option);
  return FindOption(request, kKeywordsNamespace, u"None", option);
}

HRESULT WritePageOrder(const FeatureRequest& request, IXMLDOMElement** option) {
  const uint8_t* settings = SettingsOf(request.devmode);
  if (!settings) return S_FALSE;
  const bool reverse = ReadField(settings, SETTINGS_FIELD(SettingFlags)) & SettingsBit::ReverseOrder;
  return FindOption(request, kKeywordsNamespace, reverse ? u"Reverse" : u"Standard", option);
}

HRESULT WriteStaple(const FeatureRequest& request, IXMLDOMElement** option) {
  *option = nullptr;
  const uint8_t* settings = SettingsOf(request.devmode);
  // Missing settings read as 0, so the test below selects None instead of returning S_FALSE as
  // most writers here do.
  const uint16_t word = settings ? ReadField(settings, SETTINGS_FIELD(Staple)) : 0;
  const uint16_t on = SettingsBit::BinCanStaple | SettingsBit::StapleOn;
  // The output bin must be able to staple and stapling must be switched on; one bit without the
  // other still means None.
  if (!settings || !request.printer || (word & on) != on) return FindOption(request, kKeywordsNamespace, u"None", option);

  const Binding binding = BindingOf(settings);
  const bool edgeInForce = BindingEdgeInForce(request.printer, binding);
  uint32_t position = word & SettingsBit::StaplePositionMask;
  // The stored position is moved only when the binding edge is in force. Position 2 with class 3
  // and a right edge in portrait becomes 4, and the switch below then names StapleTopRight.
  if (edgeInForce) position = AdjustStaplePosition(position, FinisherClass(request.printer), binding);
  const WCHAR* ns = kKeywordsNamespace;
  const WCHAR* name = u"None";
  switch (position) {
    case 1: name = u"SaddleStitch"; break;
    case 2: name = u"StapleTopLeft"; break;
    case 3:
      // With a binding edge the dual staple can be named by its side. Without one the side is
      // unknown, and the general StapleDual exists only in the private namespace, so namespace and
      // name have to change together.
      if (edgeInForce) {
        name = DualStapleOnBindingSide(binding);
      } else {
        ns = kPrivateNamespace;
        name = u"StapleDual";
      }
      break;
    case 4: name = u"StapleTopRight"; break;
    case 5: name = u"StapleDualLeft"; break;
    case 6: name = u"StapleDualRight"; break;
    case 7: name = u"StapleDualTop"; break;
    case 8: name = u"StapleBottomLeft"; break;
    case 9: name = u"StapleBottomRight"; break;
    // Position 0 and positions above 9 keep None in the standard namespace, and that option still
    // gets a sheet capacity below.
    default: break;
  }
  HRESULT hr = FindOption(request, ns, name, option);
  if (hr != S_OK) return hr;
  // The option says how many sheets the finisher staples for this paper.
  IXMLDOMElement* old = nullptr;
  // Removing the old capacity first avoids a second property of the same name. An option that had
  // none still gets one, and a failed lookup is treated like an absent property, because hr is not
  // touched by it.
  if (request.capabilities.FindScoredProperty(*option, kKeywordsNamespace, u"SheetCapacity", &old) == S_OK && old) {
    hr = request.capabilities.RemoveChild(*option, old);
    old->Release();
  }
  // A 32-bit unsigned number has at most 10 digits, so 16 characters hold it with its terminator,
  // and the copy loop below needs no bound of its own.
  char narrow[16];
  // An unknown capacity is written as 0; the property is not left out.
  std::snprintf(narrow, sizeof narrow, "%u", SheetCapacity(request.printer, settings));
  WCHAR text[16];
  size_t i = 0;
  for (; narrow[i]; ++i) text[i] = static_cast<WCHAR>(narrow[i]);
  text[i] = 0;
  if (SUCCEEDED(hr))
    hr = request.capabilities.AddScoredPropertyValue(*option, kKeywordsNamespace, u"SheetCapacity", kXmlSchemaNamespace,
                                                     u"integer", text);
  // On failure the reference taken by FindOption is given back and the pointer cleared, so the
  // caller does not receive an option without its capacity.
  if (FAILED(hr)) {
    (*option)->Release();
    *option = nullptr;
  }
  return hr;
}

namespace {
// The punch type, or 0 when punching is off.
uint32_t PunchType(const uint8_t* settings) {
  const uint16_t word = ReadField(settings, SETTINGS_FIELD(Punch));
  const uint16_t on = SettingsBit::BinCanPunch | SettingsBit::PunchOn;
  // Both bits are required, as for stapling. Kind 0 with punching on gives the same result as
  // punching off, and both writers treat it as None.
  return (word & on) == on ? (word & SettingsBit::PunchKindMask) : 0;
}
}  // namespace

HRESULT WriteHolePunch(const FeatureRequest& request, IXMLDOMElement** option) {
  const uint8_t* settings = SettingsOf(request.devmode);
  if (!settings || !ModelOf(request.printer)) return S_FALSE;
  const uint32_t type = PunchType(settings);
  const WCHAR* name = u"None";
  // Types 5 to 13 fix the edge themselves, in steps of three: 5, 8 and 11 are all the left edge
  // and differ only in the hole count that WriteHoleCount reads from the same type.
  if (type == 5 || type == 8 || type == 11) {
    name = u"LeftEdge";
  } else if (type == 6 || type == 9 || type == 12) {
    name = u"RightEdge";
  } else if (type == 7 || type == 10 || type == 13) {
    name = u"TopEdge";
  } else if (type >= 2 && type <= 4) {
    // The holes follow the binding edge.
    const Binding b = BindingOf(settings);
    // Without a binding edge the side is not known, so the option only says that holes are
    // punched.
    if (!BindingEdgeInForce(request.printer, b)) return FindOption(request, kPrivateNamespace, u"On", option);
    static const WCHAR* const kPortrait[] = {u"LeftEdge", u"RightEdge", u"TopEdge", u"BottomEdge"};
    static const WCHAR* const kOther[] = {u"TopEdge", u"BottomEdge", u"LeftEdge", u"RightEdge"};
    // In orientations other than 1 the edge turns with the sheet: left (0) becomes TopEdge. A
    // mixed edge (4) or a higher code uses LeftEdge, which also keeps the index inside the four
    // names.
    name = b.edge < 4 ? (b.orientation == 1 ? kPortrait : kOther)[b.edge] : u"LeftEdge";
  }
  // Types 0 and 1 and those above 13 matched no branch and arrive here as None, the same range
  // that WriteHoleCount rejects.
  return FindOption(request, kKeywordsNamespace, name, option);
}

HRESULT WriteHoleCount(const FeatureRequest& request, IXMLDOMElement** option) {
  const uint8_t* settings = SettingsOf(request.devmode);
  if (!settings || !ModelOf(request.printer)) return S_FALSE;
  const uint32_t type = PunchType(settings);
  if (type < 2 || type > 13) return FindOption(request, kKeywordsNamespace, u"None", option);
  const WCHAR* name = u"FourHole";
  // Type 2 and types 5 to 7 have two holes, type 3 and types 8 to 10 three. What is left after the
  // range check, 4 and 11 to 13, keeps FourHole.
  if (type == 2 || (type >= 5 && type <= 7)) name = u"TwoHole";
  else if (type == 3 || (type >= 8 && type <= 10)) name = u"ThreeHole";
  return FindOption(request, kPrivateNamespace, name, option);
}

HRESULT WriteMirrorImage(const FeatureRequest& request, IXMLDOMElement** option) {
  const uint8_t* settings = SettingsOf(request.devmode);
  if (!settings) return S_FALSE;
  const bool mirror = ReadField(settings, SETTINGS_FIELD(ImageFlags)) & SettingsBit::ImageMirror;
  return FindOption(request, kKeywordsNamespace, mirror ? u"MirrorImageHeight" : u"None", option);
}

HRESULT WriteNegativeImage(const FeatureRequest& request, IXMLDOMElement** option) {
  const uint8_t* settings = SettingsOf(request.devmode);
  if (!settings) return S_FALSE;
  const bool negative = ReadField(settings, SETTINGS_FIELD(ImageFlags)) & SettingsBit::ImageReverse;
  return FindOption(request, kKeywordsNamespace, negative ? u"Negative" : u"None", option);
}

HRESULT WritePoster(const FeatureRequest& request, IXMLDOMElement** option) {
  const uint8_t* settings = SettingsOf(request.devmode);
  if (!settings) return S_FALSE;
  const uint8_t* poster = PosterOf(request.devmode);
  // One sheet is the answer when the record is missing, the poster is switched off or the layout
  // is one by one, so a tile count left in the record has no effect then.
  uint16_t sheets = 1;
  if (poster && (ReadField(settings, SETTINGS_FIELD(SettingFlags)) & SettingsBit::PosterOn) &&
      ReadField(poster, posterblock::Layout) != posterblock::kOneByOne)
    sheets = static_cast<uint16_t>(ReadField(poster, posterblock::TileCount));
  // A tile count of 4 looks for the option whose SheetsPerPage is 4; S_FALSE when the capabilities
  // have no such option.
  return ByScoredValue(request, u"SheetsPerPage", sheets, option);
}

HRESULT WritePrintFormat(const FeatureRequest& request, IXMLDOMElement** option) {
  const uint8_t* poster = PosterOf(request.devmode);
  if (!poster) return S_FALSE;
  const uint16_t code = ReadField(poster, posterblock::PrintFormat);
  // Any code other than 1 and 2 means PosterPages. This choice and the three marks below read the
  // poster record alone and do not test PosterOn.
  return FindOption(request, kPrivateNamespace,
                    code == 1 ? u"ProofSheet" : code == 2 ? u"PosterAndProof" : u"PosterPages", option);
}

HRESULT WriteOverlapEdges(const FeatureRequest& request, IXMLDOMElement** option) {
  const uint8_t* poster = PosterOf(request.devmode);
  if (!poster) return S_FALSE;
  return OnOff(request, ReadField(poster, posterblock::OverlapEdges) != 0, option);
}

HRESULT WriteCropMarks(const FeatureRequest& request, IXMLDOMElement** option) {
  const uint8_t* poster = PosterOf(request.devmode);
  if (!poster) return S_FALSE;
  return OnOff(request, ReadField(poster, posterblock::CropMarks) != 0, option);
}

HRESULT WriteAssemblyMarks(const FeatureRequest& request, IXMLDOMElement** option) {
  const uint8_t* poster = PosterOf(request.devmode);
  if (!poster) return S_FALSE;
  return OnOff(request, ReadField(poster, posterblock::AssemblyMarks) != 0, option);
}

HRESULT WriteWatermark(const FeatureRequest& request, IXMLDOMElement** option) {
  const uint8_t* watermark = WatermarkOf(request.devmode);
  if (!watermark) return S_FALSE;
  // A watermark counts as text only when it is enabled and both its text and its font name are
  // non-empty. Reading one character at the field's offset is enough for that; the text has 16-bit
  // characters, the font name 8-bit ones.
  const bool text = ReadField(watermark, watermarkblock::Enabled) != 0 &&
                    ReadField(watermark, TypedField<char16_t>{watermarkblock::Text.offset}) != 0 &&
                    ReadField(watermark, TypedField<char>{watermarkblock::FaceName.offset}) != 0;
  return FindOption(request, kKeywordsNamespace, text ? u"Text" : u"None", option);
}

HRESULT WriteLayering(const FeatureRequest& request, IXMLDOMElement** option) {
  *option = nullptr;
  const uint8_t* watermark = WatermarkOf(request.devmode);
  if (!watermark) return S_FALSE;
  // Only the value 1 counts here, whereas WriteWatermark accepts any non-zero value. S_OK with a
  // null option tells the caller that there is nothing to write, as distinct from S_FALSE for a
  // missing record.
  if (ReadField(watermark, watermarkblock::Enabled) != 1) return S_OK;  // nothing written
  return FindOption(request, kKeywordsNamespace, u"Overlay", option);
}

HRESULT WritePrintOnCover(const FeatureRequest& request, IXMLDOMElement** option) {
  *option = nullptr;
  const uint8_t* watermark = WatermarkOf(request.devmode);
  const uint8_t* settings = SettingsOf(request.devmode);
  if (!watermark || !settings) return S_FALSE;
  // The choice has a meaning only for a job with both a watermark and a cover, so either one
  // missing leaves the option null with S_OK.
  if (ReadField(watermark, watermarkblock::Enabled) != 1 ||
      !(ReadField(settings, SETTINGS_FIELD(CoverFlags)) & SettingsBit::CoverOn))
    return S_OK;  // nothing written
  return OnOff(request, ReadField(watermark, watermarkblock::PrintOnCover) != 0, option);
}

HRESULT WriteWatermarkPageSelection(const FeatureRequest& request, IXMLDOMElement** option) {
  const uint8_t* watermark = WatermarkOf(request.devmode);
  if (!watermark) return S_FALSE;
  static const WCHAR* const kSelections[] = {u"AllPages", u"FirstPageOnly", u"ExceptFirstPage",
                                             u"OnlyOnSpecifiedPages"};
  const int32_t code = ReadField(watermark, watermarkblock::PageSelection);
  // The stored code is signed, so it is checked at both ends before it indexes the four names.
  // Code 2 gives ExceptFirstPage; a disabled watermark gives None whatever the code.
  if (ReadField(watermark, watermarkblock::Enabled) != 1 || code < 0 || code > 3)
    return FindOption(request, kKeywordsNamespace, u"None", option);
  return FindOption(request, kPrivateNamespace, kSelections[code], option);
}

HRESULT WriteBinding(const FeatureRequest& request, IXMLDOMElement** option) {
  const uint8_t* settings = SettingsOf(request.devmode);
  if (!settings || !ModelOf(request.printer)) return S_FALSE;
  // A gutter in either of the two fields is enough.
  const bool gutter = ReadField(settings, SETTINGS_FIELD(GutterA)) != 0.0 || ReadField(settings, SETTINGS_FIELD(GutterB)) != 0.0;
  const uint16_t booklet = SettingsBit::BookletOn | SettingsBit::BookletBit1;
  const WCHAR* name = u"None";
  // The order decides: a booklet, which needs both bits, wins over any gutter. On models with
  // binding edges a gutter gives BindLeft only while no edge is set, because a set edge is
  // reported by WriteFeedingEdge. Other models give BindLeft for a gutter unless they have the
  // GutterWithoutBinding bit.
  if ((ReadField(settings, SETTINGS_FIELD(BookletFlags)) & booklet) == booklet) name = u"Booklet";
  else if (dm2pt::ModelFlagSet(request.printer, modelrec::ModelBit::BindingEdges))
    name = !BindingOf(settings).set && gutter ? u"BindLeft" : u"None";
  else if (!dm2pt::ModelFlagSet(request.printer, modelrec::ModelBit::GutterWithoutBinding) && gutter)
    name = u"BindLeft";
  return FindOption(request, kKeywordsNamespace, name, option);
}

HRESULT WriteFeedingEdge(const FeatureRequest& request, IXMLDOMElement** option) {
  const uint8_t* settings = SettingsOf(request.devmode);
  if (!settings || !ModelOf(request.printer)) return S_FALSE;
  const Binding b = BindingOf(settings);
  // Depends on the set bit alone; the model's BindingEdges bit is not tested here. Codes above 4
  // are ruled out now and 4 on the next line, so the tables below are indexed by 0 to 3.
  if (!b.set || b.edge > 4) return FindOption(request, kKeywordsNamespace, u"None", option);
  if (b.edge == 4) return FindOption(request, kPrivateNamespace, u"MixedFeeding", option);
  static const WCHAR* const kPortrait[] = {u"BindLeft", u"BindRight", u"BindTop", u"BindBottom"};
  static const WCHAR* const kOther[] = {u"BindTop", u"BindBottom", u"BindLeft", u"BindRight"};
  // A left edge (0) is BindLeft in orientation 1 and BindTop in the others.
  return FindOption(request, kKeywordsNamespace, (b.orientation == 1 ? kPortrait : kOther)[b.edge], option);
}

HRESULT WriteFrontCover(const FeatureRequest& request, IXMLDOMElement** option) {
  const uint8_t* settings = SettingsOf(request.devmode);
  if (!settings) return S_FALSE;
  const uint32_t f = ReadField(settings, SETTINGS_FIELD(CoverFlags));
  const uint32_t p = ReadField(settings, SETTINGS_FIELD(CoverOptions));
  const WCHAR* name = u"NoCover";
  // The CoverBack bit brings a front cover as well, so either bit selects one here, while
  // WriteBackCover accepts only CoverBack. With CoverFrontOnly alone the result is a front cover
  // and NoCover at the back.
  if ((f & SettingsBit::CoverOn) && (f & (SettingsBit::CoverFrontOnly | SettingsBit::CoverBack))) {
    const bool front = p & SettingsBit::FrontCoverPrintFront;
    const bool back = p & SettingsBit::FrontCoverPrintBack;
    // Once the cover is on, the two print bits choose the sides. With neither set the cover is
    // still inserted but left blank, which differs from NoCover.
    name = front && back ? u"PrintBoth" : back ? u"PrintBack" : front ? u"PrintFront" : u"BlankCover";
  }
  return FindOption(request, kKeywordsNamespace, name, option);
}

HRESULT WriteBackCover(const FeatureRequest& request, IXMLDOMElement** option) {
  const uint8_t* settings = SettingsOf(request.devmode);
  if (!settings) return S_FALSE;
  const uint32_t f = ReadField(settings, SETTINGS_FIELD(CoverFlags));
  const uint32_t p = ReadField(settings, SETTINGS_FIELD(CoverOptions));
  const WCHAR* name = u"NoCover";
  // The print bits are looked at only when the back cover is on; otherwise leftover bits in
  // CoverOptions have no effect and the name stays NoCover.
  if ((f & SettingsBit::CoverOn) && (f & SettingsBit::CoverBack)) {
    const bool front = p & SettingsBit::BackCoverPrintFront;
    const bool back = p & SettingsBit::BackCoverPrintBack;
    // Same choice as for the front cover, from the back cover's own pair of bits, so the two
    // covers can be printed differently.
    name = front && back ? u"PrintBoth" : front ? u"PrintFront" : back ? u"PrintBack" : u"BlankCover";
  }
  return FindOption(request, kKeywordsNamespace, name, option);
}

}  // namespace dm2pt
