// The "constrained" attribute, the rule table and the three rules that decide option by option.
#include "printcaps/ConstraintMarking.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>

#include "fsmain/DriverSettingsLayout.h"
#include "printcaps/DMConstraint.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterCommonData.h"
#include "printerdata/SetupDataLayout.h"
#include "printschema/PTPCSupport.h"
#include "printschema/PrintSchemaKeywords.h"

namespace printcaps {

using printschema::kFrameworkNamespace;
using printschema::kKeywordsNamespace;
using printschema::kPrivateNamespace;

namespace {

// Indexed by the numeric ConstraintLevel, weakest first. ConstraintKeyword goes from level to word
// and the attribute readers search from word to level, so order and number of words have to follow
// the enumeration.
constexpr const WCHAR* kLevelKeywords[] = {u"None", u"PrintTicketSettings", u"AdminSettings", u"DeviceSettings"};
// The position is the mode number AccountingModeOption takes, from 0 for Off to 4 for DisplayList;
// its bound of 5 has to change with the list. The login modes below work the same way.
constexpr const WCHAR* kAccountingModes[] = {u"Off", u"UseSpecificID", u"PromptOnly", u"PromptAndValidate",
                                             u"DisplayList"};
constexpr const WCHAR* kUserLoginModes[] = {u"Off", u"UseSpecificUserID", u"PromptOnly", u"PromptAndValidate",
                                            u"VerifyUsername"};

// A feature of a rule: its name, and the name looked up when the document lacks the first.
struct FeatureName {
  const WCHAR* ns;
  const WCHAR* local;
  const WCHAR* fallback;  // same namespace; null: none
};

// How a rule picks its options: AllBut raises each option except the first one listed, Only raises
// just those listed, and ScoredAbove1 ignores the list and raises options whose SheetsPerPage
// exceeds 1.
enum class Kind { AllBut, Only, ScoredAbove1 };

struct RuleEntry {
  Rule rule;
  FeatureName feature;
  Kind kind;
  // The options' own namespace, which can differ from the feature's: JobStorage is a private
  // feature whose None belongs to the keywords namespace.
  const WCHAR* optionNs;
  // AllBut reads the first element without testing for an empty list, so its rows need one. The
  // list does not own its array, which stays alive because the rows are brace-initialised in place
  // inside kRules.
  std::initializer_list<const WCHAR*> options;
};

// The document-wide name comes first, the job-wide one is the fallback. kStaple and kBinding serve
// both the table and functions further down, so both ways look up the same feature.
const FeatureName kDuplex{kKeywordsNamespace, u"DocumentDuplex", u"JobDuplexAllDocumentsContiguously"};
const FeatureName kStaple{kKeywordsNamespace, u"DocumentStaple", u"JobStapleAllDocuments"};
const FeatureName kBinding{kKeywordsNamespace, u"DocumentBinding", u"JobBindAllDocuments"};
const FeatureName kNUp{kKeywordsNamespace, u"DocumentNUp", u"JobNUpAllDocumentsContiguously"};

// Constrain takes the first row with the wanted rule, so a second row for that rule would have no
// effect. Two rules may share a feature: PageInsert raises everything but NoPageInsert,
// PageInsertSides just PrintBack and PrintBoth. Covers and FeedingEdge have no row, because
// Constrain handles their two features or nested feature itself.
const RuleEntry kRules[] = {
    {Rule::Duplex, kDuplex, Kind::AllBut, kKeywordsNamespace, {u"OneSided"}},
    {Rule::Poster, {kKeywordsNamespace, u"PagePoster", nullptr}, Kind::ScoredAbove1, kKeywordsNamespace, {}},
    {Rule::Staple, kStaple, Kind::AllBut, kKeywordsNamespace, {u"None"}},
    {Rule::HolePunch, {kKeywordsNamespace, u"DocumentHolePunch", u"JobHolePunch"}, Kind::AllBut, kKeywordsNamespace,
     {u"None"}},
    {Rule::Booklet, kBinding, Kind::Only, kKeywordsNamespace, {u"Booklet"}},
    {Rule::Scaling, {kKeywordsNamespace, u"PageScaling", nullptr}, Kind::AllBut, kKeywordsNamespace, {u"None"}},
    {Rule::Collate, {kKeywordsNamespace, u"DocumentCollate", u"JobCollateAllDocuments"}, Kind::AllBut,
     kKeywordsNamespace, {u"Collated"}},
    {Rule::MirrorImage, {kKeywordsNamespace, u"PageMirrorImage", nullptr}, Kind::AllBut, kKeywordsNamespace, {u"None"}},
    {Rule::NegativeImage, {kKeywordsNamespace, u"PageNegativeImage", nullptr}, Kind::AllBut, kKeywordsNamespace,
     {u"None"}},
    {Rule::PageInsert, {kPrivateNamespace, u"JobPageInsert", nullptr}, Kind::AllBut, kPrivateNamespace,
     {u"NoPageInsert"}},
    {Rule::PageInsertSides, {kPrivateNamespace, u"JobPageInsert", nullptr}, Kind::Only, kPrivateNamespace,
     {u"PrintBack", u"PrintBoth"}},
    {Rule::Interleaving, {kPrivateNamespace, u"JobTransparencyInterleaving", nullptr}, Kind::AllBut, kPrivateNamespace,
     {u"NoInterleaving"}},
    {Rule::JobStorage, {kPrivateNamespace, u"JobStorage", nullptr}, Kind::AllBut, kKeywordsNamespace, {u"None"}},
    {Rule::OffsetSeparation, {kPrivateNamespace, u"JobSeparation", nullptr}, Kind::Only, kPrivateNamespace,
     {u"Offset"}},
    {Rule::RotateSeparation, {kPrivateNamespace, u"JobSeparation", nullptr}, Kind::Only, kPrivateNamespace,
     {u"Rotate"}},
    {Rule::JobNameOptions, {kPrivateNamespace, u"JobJobName", nullptr}, Kind::Only, kPrivateNamespace,
     {u"ApplicationDefined", u"CustomJobName"}},
    {Rule::ReverseOrientations, {kKeywordsNamespace, u"PageOrientation", nullptr}, Kind::Only, kKeywordsNamespace,
     {u"ReverseLandscape", u"ReversePortrait"}},
    {Rule::EdgeSmoothingOff, {kPrivateNamespace, u"JobEdgeSmoothing", nullptr}, Kind::Only, kKeywordsNamespace,
     {u"Off"}},
    {Rule::ColorCorrection, {kPrivateNamespace, u"JobColorCorrection", nullptr}, Kind::AllBut, kKeywordsNamespace,
     {u"None"}},
    {Rule::ColorOutput, {kKeywordsNamespace, u"PageOutputColor", nullptr}, Kind::AllBut, kKeywordsNamespace,
     {u"Monochrome"}},
};

// Releases an element on every path out.
struct Held {
  // Owned reference, filled through &p by the lookup calls. Fill it once per object: a second call
  // into the same p would overwrite the first pointer without releasing it.
  IXMLDOMElement* p = nullptr;
  ~Held() {
    if (p) p->Release();
  }
  Held() = default;
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
};

// A BSTR freed on every path out.
struct Text {
  BSTR p = nullptr;
  ~Text() { SysFreeString(p); }
  Text() = default;
  Text(const Text&) = delete;
  Text& operator=(const Text&) = delete;
};

bool Same(const WCHAR* a, const WCHAR* b) {
  // A null string equals another null but not an empty string.
  if (!a || !b) return a == b;
  return std::u16string_view(a) == std::u16string_view(b);
}

// The feature under the root, or under its fallback name.
HRESULT FindRuleFeature(QvPTXMLHandler& doc, const FeatureName& name, IXMLDOMElement** feature) {
  HRESULT hr = doc.FindFeature(nullptr, name.ns, name.local, feature);
  // The fallback is tried after any answer but S_OK, so a failed lookup and a missing feature are
  // treated alike, and the caller gets the second answer.
  if (hr != S_OK && name.fallback) hr = doc.FindFeature(nullptr, name.ns, name.fallback, feature);
  return hr;
}

// Whether a child node is a psf:Option.
bool IsOption(IXMLDOMElement* element) {
  // Compares base name and namespace rather than the prefixed tag, because each document may bind
  // its own prefix to the framework namespace.
  Text base;
  Text ns;
  if (element->get_baseName(&base.p) != S_OK || element->get_namespaceURI(&ns.p) != S_OK) return false;
  return Same(base.p, u"Option") && Same(ns.p, kFrameworkNamespace);
}

// Calls visit(option) for every psf:Option child of feature, in document order; the answer
// of the last visit (S_OK without options).
template <class Visit>
HRESULT ForEachOption(QvPTXMLHandler& doc, IXMLDOMElement* feature, Visit visit) {
  // The count is taken once before the loop, so a visitor may change attributes but must not add
  // or remove children of the feature, or the indices would shift.
  IXMLDOMNodeList* list = nullptr;
  LONG count = 0;
  HRESULT hr = doc.GetChildList(feature, &list, &count);
  if (hr != S_OK) return hr;
  HRESULT last = S_OK;
  for (LONG i = 0; i < count; ++i) {
    Held child;
    IXMLDOMNode* node = nullptr;
    if (doc.GetChildElement(list, &child.p, &node, count, i) != S_OK) continue;
    if (node) node->Release();
    if (child.p && IsOption(child.p)) last = visit(child.p);
  }
  // The list is released by hand, so nothing in the loop may return early.
  list->Release();
  return last;
}

// A scored property's value read as a decimal number (white space, sign, digits, fraction,
// exponent; conversion stops at the first other character), truncated towards zero and taken
// as an unsigned 16-bit number. False without the property or its value.
bool ScoredNumber(QvPTXMLHandler& doc, IXMLDOMElement* option, const WCHAR* local, uint16_t* number) {
  // True means the property had a value, not that it was a number: the text abc gives 0. 600.9
  // gives 600, -1 wraps to 65535 and 65537 wraps to 1.
  Held scored;
  if (doc.FindScoredProperty(option, kKeywordsNamespace, local, &scored.p) != S_OK || !scored.p) return false;
  WCHAR buffer[32] = {};
  if (doc.GetValueText(scored.p, buffer, 32) != S_OK) return false;
  std::string narrow;
  // A character outside ASCII becomes a question mark, at which the conversion stops.
  for (const WCHAR* c = buffer; *c; ++c) narrow.push_back(*c < 0x80 ? static_cast<char>(*c) : '?');
  size_t at = narrow.find_first_not_of(" \t\r\n\v\f");
  double value = 0;
  if (at != std::string::npos) {
    bool negative = false;
    // std::from_chars neither skips white space nor accepts a leading plus, so both are consumed
    // by hand before it is called.
    if (narrow[at] == '+' || narrow[at] == '-') negative = narrow[at++] == '-';
    if (std::from_chars(narrow.data() + at, narrow.data() + narrow.size(), value).ec != std::errc{}) value = 0;
    if (negative) value = -value;
  }
  // Converting a double that does not fit int64_t is undefined, and from_chars can also deliver
  // infinity or NaN; these become 0. The bound 9.0e18 lies just under the type's limit of about
  // 9.22e18.
  if (!std::isfinite(value) || std::fabs(value) > 9.0e18) value = 0;
  *number = static_cast<uint16_t>(static_cast<int64_t>(value));
  return true;
}

// The options of a feature chosen by a scored number.
template <class Raise>
HRESULT ConstrainByScored(QvPTXMLHandler& doc, const FeatureName& name, const WCHAR* scored, ConstraintLevel level,
                          Raise raise) {
  Held feature;
  HRESULT hr = FindRuleFeature(doc, name, &feature.p);
  if (hr != S_OK) return hr;
  return ForEachOption(doc, feature.p, [&](IXMLDOMElement* option) {
    uint16_t number = 0;
    // An option without the scored number is left as it is and counts as success; raise is asked
    // only about numbers that were read.
    if (!ScoredNumber(doc, option, scored, &number) || !raise(number)) return S_OK;
    return RaiseConstraint(doc, option, level);
  });
}

// Looks the feature up by name and leaves the marking to ConstrainOtherOptions. If the lookup does
// not give S_OK, its answer is returned and nothing is marked.
HRESULT ConstrainAllBut(QvPTXMLHandler& doc, const FeatureName& name, ConstraintLevel level, const WCHAR* spareNs,
                        const WCHAR* spareLocal) {
  Held feature;
  HRESULT hr = FindRuleFeature(doc, name, &feature.p);
  if (hr != S_OK) return hr;
  return ConstrainOtherOptions(doc, feature.p, level, spareNs, spareLocal);
}

// The staple options spared for a binding side, the four positions of that edge.
constexpr const WCHAR* kSpareLeft[] = {u"None", u"StapleTopLeft", u"StapleBottomLeft", u"StapleDualLeft"};
// Each spared set has to hold exactly four words, because ConstrainStaplePositions walks indices 0
// to 3 without asking for a length.
constexpr const WCHAR* kSpareRight[] = {u"None", u"StapleTopRight", u"StapleBottomRight", u"StapleDualRight"};
constexpr const WCHAR* kSpareTop[] = {u"None", u"StapleTopLeft", u"StapleTopRight", u"StapleDualTop"};
constexpr const WCHAR* kSpareBottom[] = {u"None", u"StapleBottomLeft", u"StapleBottomRight", u"StapleDualBottom"};
// Without binding edges the positions a portrait page bound on the left allows.
constexpr const WCHAR* kSpareDefault[] = {u"None", u"StapleTopLeft", u"StapleTopRight", u"StapleDualLeft"};

// The spared set for the binding word, or null when the word names no side (the options then
// stay as they are).
const WCHAR* const* SparedStaples(bool bindingEdges, uint16_t word) {
  if (!bindingEdges || !(word & SettingsBit::BindingInForce.mask)) return kSpareDefault;
  const uint16_t edge = word & SettingsBit::BindingEdgeMask;
  const uint16_t orientation = (word >> SettingsBit::BindingClassShift) & SettingsBit::BindingAutoEdgeMask;
  if (edge > SettingsBit::BindingAutomatic || (orientation != 1 && orientation != 2)) return nullptr;
  // An explicit edge is used directly. The automatic one is replaced by the edge stored for the
  // page's orientation class, each class having its own field in the same word.
  uint16_t code = edge;
  if (edge == SettingsBit::BindingAutomatic)
    code = (word >> (orientation == 1 ? SettingsBit::BindingClass1EdgeShift : SettingsBit::BindingClass2EdgeShift)) &
           SettingsBit::BindingAutoEdgeMask;
  // Portrait (class 1) codes 0-3 are left, right, top, bottom; landscape (class 2) turns them.
  static const WCHAR* const* const kPortrait[] = {kSpareLeft, kSpareRight, kSpareTop, kSpareBottom};
  // Code 0 spares the left positions on a portrait page but the top ones in landscape. Both tables
  // have four entries, so code must stay within 0 to 3 whichever way it was found.
  static const WCHAR* const* const kLandscape[] = {kSpareTop, kSpareBottom, kSpareLeft, kSpareRight};
  return orientation == 1 ? kPortrait[code] : kLandscape[code];
}

}  // namespace

// The cast to an unsigned type turns a negative level into a large number, so one test covers both
// ends; null means the level has no keyword.
const WCHAR* ConstraintKeyword(ConstraintLevel level) {
  const auto n = static_cast<uint16_t>(level);
  return n < 4 ? kLevelKeywords[n] : nullptr;
}

// A null option, a missing attribute and an unknown word are all reported as kConstraintNone. The
// comparison uses the local part of the value and ignores its namespace.
ConstraintLevel CurrentConstraint(QvPTXMLHandler& doc, IXMLDOMElement* option) {
  Text ns;
  Text local;
  if (!option || doc.GetNameAttribute(option, &ns.p, &local.p, u"constrained") != S_OK) return kConstraintNone;
  for (uint16_t n = 0; n < 4; ++n)
    if (Same(local.p, kLevelKeywords[n])) return static_cast<ConstraintLevel>(n);
  return kConstraintNone;
}

// A constraint is raised but not lowered, so several rules can mark one option in any order and
// the strongest stays. An option at AdminSettings (2) ignores PrintTicketSettings (1) but moves on
// to DeviceSettings (3).
HRESULT RaiseConstraint(QvPTXMLHandler& doc, IXMLDOMElement* option, ConstraintLevel level) {
  if (!option) return S_OK;
  Text ns;
  Text local;
  HRESULT hr = doc.GetNameAttribute(option, &ns.p, &local.p, u"constrained");
  ConstraintLevel current = kConstraintNone;
  for (uint16_t n = 0; hr == S_OK && n < 4; ++n)
    if (Same(local.p, kLevelKeywords[n])) current = static_cast<ConstraintLevel>(n);
  // Nothing is written when the level is not higher or has no keyword. The answer is then that of
  // reading the attribute, which need not be S_OK.
  if (static_cast<int16_t>(current) >= static_cast<int16_t>(level) || !ConstraintKeyword(level)) return hr;
  (void)doc.RemoveAttribute(option, u"constrained");  // absent is fine: the write below replaces it anyway
  // The attribute stays unqualified, as the print schema declares it; its value is a QName.
  hr = doc.SetAttribute(option, nullptr, u"constrained", kKeywordsNamespace, ConstraintKeyword(level));
  if (FAILED(hr)) OutputDebugStringW(u"printcaps::RaiseConstraint: the constrained attribute cannot be written\n");
  return hr;
}

HRESULT ConstrainOtherOptions(QvPTXMLHandler& doc, IXMLDOMElement* feature, ConstraintLevel level,
                              const WCHAR* spareNamespace, const WCHAR* spareLocal) {
  if (!feature) return E_INVALIDARG;
  return ForEachOption(doc, feature, [&](IXMLDOMElement* option) {
    Text ns;
    Text local;
    const HRESULT read = doc.GetNameAttribute(option, &ns.p, &local.p);
    // An option whose name cannot be read is not raised, and the reader's answer becomes the
    // result of this visit.
    if (read != S_OK) return read;
    // Name and namespace must both match: with the keyword None spared, a private option called
    // None would still be raised.
    if (Same(local.p, spareLocal) && Same(ns.p, spareNamespace)) return S_OK;
    return RaiseConstraint(doc, option, level);
  });
}

HRESULT ConstrainOption(QvPTXMLHandler& doc, IXMLDOMElement* feature, ConstraintLevel level,
                        const WCHAR* optionNamespace, const WCHAR* optionLocal) {
  Held option;
  HRESULT hr =
      doc.FindNamedChild(feature, kFrameworkNamespace, u"Option", optionNamespace, optionLocal, &option.p);
  // When the feature does not offer the option nothing is marked, and the search's own answer goes
  // back.
  if (hr != S_OK || !option.p) return hr;
  return RaiseConstraint(doc, option.p, level);
}

HRESULT Constrain(QvPTXMLHandler& doc, Rule rule, ConstraintLevel level) {
  if (rule == Rule::Covers) {
    (void)ConstrainAllBut(doc, {kKeywordsNamespace, u"DocumentCoverFront", u"JobPrimaryCoverFront"}, level,
                          kKeywordsNamespace, u"NoCover");  // the back cover's answer is the rule's
    return ConstrainAllBut(doc, {kKeywordsNamespace, u"DocumentCoverBack", u"JobPrimaryCoverBack"}, level,
                           kKeywordsNamespace, u"NoCover");
  }
  // The feeding edge is a feature nested inside the binding feature, so the binding has to be
  // found first and is the starting point of the second search.
  if (rule == Rule::FeedingEdge) {
    Held binding;
    HRESULT hr = FindRuleFeature(doc, kBinding, &binding.p);
    if (hr != S_OK) return hr;
    Held edge;
    hr = doc.FindFeature(binding.p, kPrivateNamespace, u"JobBindAllDocumentsFeedingEdge", &edge.p);
    if (hr != S_OK) return hr;
    return ConstrainOtherOptions(doc, edge.p, level, kKeywordsNamespace, u"None");
  }
  for (const RuleEntry& entry : kRules) {
    if (entry.rule != rule) continue;
    switch (entry.kind) {
      case Kind::AllBut:
        return ConstrainAllBut(doc, entry.feature, level, entry.optionNs, *entry.options.begin());
      case Kind::ScoredAbove1:
        return ConstrainByScored(doc, entry.feature, u"SheetsPerPage", level,
                                 [](uint16_t sheets) { return sheets > 1; });
      case Kind::Only: {
        Held feature;
        HRESULT hr = FindRuleFeature(doc, entry.feature, &feature.p);
        if (hr != S_OK) return hr;
        // Each listed option is tried even if an earlier one is absent; the answer is that of the
        // last in the list.
        for (const WCHAR* option : entry.options) hr = ConstrainOption(doc, feature.p, level, entry.optionNs, option);
        return hr;
      }
    }
  }
  return E_INVALIDARG;
}

// Leaves the option for pagesPerSheet free and raises those with another count: with 4, options
// for 2 and 6 pages are raised. An option without PagesPerSheet is not touched.
HRESULT ConstrainNUp(QvPTXMLHandler& doc, ConstraintLevel level, uint16_t pagesPerSheet) {
  return ConstrainByScored(doc, kNUp, u"PagesPerSheet", level,
                           [=](uint16_t pages) { return pages != pagesPerSheet; });
}

HRESULT ConstrainJobStorageOption(QvPTXMLHandler& doc, ConstraintLevel level, const WCHAR* optionNamespace,
                                  const WCHAR* optionLocal) {
  Held feature;
  HRESULT hr = doc.FindFeature(nullptr, kPrivateNamespace, u"JobStorage", &feature.p);
  if (hr != S_OK) return hr;
  return ConstrainOption(doc, feature.p, level, optionNamespace, optionLocal);
}

HRESULT ConstrainAccounting(QvPTXMLHandler& doc, ConstraintLevel level, const WCHAR* spareNamespace,
                            const WCHAR* spareLocal) {
  // The comma operator puts both assignments under the if. A null word spares Off and drops any
  // namespace passed with it, which also suits the null that AccountingModeOption gives for modes
  // from 5 up.
  if (!spareLocal) spareNamespace = kKeywordsNamespace, spareLocal = u"Off";
  return ConstrainAllBut(doc, {kPrivateNamespace, u"JobAccounting", nullptr}, level, spareNamespace, spareLocal);
}

HRESULT ConstrainUserLogin(QvPTXMLHandler& doc, ConstraintLevel level, const WCHAR* spareNamespace,
                           const WCHAR* spareLocal) {
  if (!spareLocal) spareNamespace = kKeywordsNamespace, spareLocal = u"Off";
  return ConstrainAllBut(doc, {kPrivateNamespace, u"JobUserLogin", nullptr}, level, spareNamespace, spareLocal);
}

HRESULT ConstrainColorPageCount(QvPTXMLHandler& doc, ConstraintLevel /*level*/, bool countingOn) {
  Held feature;
  HRESULT hr = doc.FindFeature(nullptr, kPrivateNamespace, u"JobColorPageCount", &feature.p);
  if (hr != S_OK) return hr;
  // The mark is made at the device level whatever level the caller passes. The option raised is
  // the opposite of the current state: Off while counting is on, On while it is off.
  return ConstrainOption(doc, feature.p, kConstraintDeviceSettings, kKeywordsNamespace,
                         countingOn ? u"Off" : u"On");
}

const WCHAR* AccountingModeOption(uint32_t mode) { return mode < 5 ? kAccountingModes[mode] : nullptr; }
const WCHAR* UserLoginModeOption(uint32_t mode) { return mode < 5 ? kUserLoginModes[mode] : nullptr; }

// Raises the staple positions that do not fit the bound edge. Missing printer data, model or
// settings record leaves the options alone with S_OK, while a missing staple feature returns the
// lookup's answer.
HRESULT ConstrainStaplePositions(QvPTXMLHandler& doc, CApiPrinterData* printerData, ConstraintLevel level,
                                 const DEVMODEW* devmode) {
  if (!printerData) return S_OK;
  const ModelCapabilityRecord* model = printerData->FindCapability(modelrec::kCatModel, 0);
  if (!model) return S_OK;
  Held feature;
  HRESULT hr = FindRuleFeature(doc, kStaple, &feature.p);
  if (hr != S_OK) return hr;
  const DEVMODEW* source = devmode ? devmode : printerData->GetDevMode();
  const DevmodePrivateRecord* settings =
      CPTPCSupport::FindDevModeRecord(source, kDriverSettingsId, kDriverSettingsSubId);
  if (!settings) return S_OK;
  const uint16_t word = ReadField(settings, SETTINGS_FIELD(BindingEdge));
  const bool edges = (modelrec::Value(model, modelrec::ModelBit::BindingEdges.field) & modelrec::ModelBit::BindingEdges.mask) != 0;
  const WCHAR* const* spared = SparedStaples(edges, word);
  if (!spared) return S_OK;
  return ForEachOption(doc, feature.p, [&](IXMLDOMElement* option) {
    Text ns;
    Text local;
    if (doc.GetNameAttribute(option, &ns.p, &local.p) != S_OK) return S_OK;
    // Spared words count only in the keywords namespace, so an option from another one is raised.
    // With a portrait page bound on the left, StapleDualLeft stays and StapleTopRight is raised.
    bool keep = Same(ns.p, kKeywordsNamespace);
    if (keep) {
      keep = false;
      for (int i = 0; i < 4; ++i) keep = keep || Same(local.p, spared[i]);
    }
    return keep ? S_OK : RaiseConstraint(doc, option, level);
  });
}

HRESULT ConstrainResolutions(QvPTXMLHandler& doc, CApiPrinterData* printerData, ConstraintLevel level) {
  if (!printerData) return E_INVALIDARG;
  Held feature;
  HRESULT hr = doc.FindFeature(nullptr, kKeywordsNamespace, u"PageResolution", &feature.p);
  if (hr != S_OK) return hr;
  const SetupData* setup = printerData->GetSetupData();
  const int count = printerData->CountCapabilities(modelrec::kCatDefaultResolution);
  const ModelCapabilityRecord* record = nullptr;
  // Takes the first record whose PdlId equals the one in the setup data. Without setup data the
  // loop does not run, and record 0 is used below, as it is when no PdlId matches.
  for (int i = 0; i < count && !record && setup; ++i) {
    const ModelCapabilityRecord* r =
        printerData->FindCapability(modelrec::kCatDefaultResolution, static_cast<uint16_t>(i));
    if (r && modelrec::Value(r, modelrec::DefaultResolution::PdlId) == ReadField(setup, SetupField::PdlId)) record = r;
  }
  if (!record) record = printerData->FindCapability(modelrec::kCatDefaultResolution, 0);
  if (!record) return S_OK;
  namespace dr = modelrec::DefaultResolution;
  const uint16_t mask = modelrec::Value(record, dr::ResolutionMask);
  const bool held = setup && ReadBit(setup, SetupUiFlag::ResolutionHeld);
  return ForEachOption(doc, feature.p, [&](IXMLDOMElement* option) {
    uint16_t dpi = 0;
    if (!ScoredNumber(doc, option, u"ResolutionX", &dpi)) return S_OK;
    bool raise = false;
    if (dpi == 1200) {
      raise = !(mask & dr::kAllows1200) || held;
    } else if (dpi == 600) {
      Text ns;
      Text local;
      // The private Resolution1200Fast is looked for among the options whose ResolutionX is 600,
      // so its name and not its number separates it from plain 600.
      const bool fast = doc.GetNameAttribute(option, &ns.p, &local.p) == S_OK && Same(ns.p, kPrivateNamespace) &&
                        Same(local.p, u"Resolution1200Fast");
      // A held resolution affects the fast mode but not plain 600: with the four mask bits set and
      // the resolution held, 1200, the fast mode and 300 are raised and plain 600 stays.
      raise = fast ? !(mask & dr::kAllows1200Fast) || held : !(mask & dr::kAllows600);
    } else if (dpi == 300) {
      raise = !(mask & dr::kAllows300) || held;
    }
    // Options with any other resolution arrive here with raise still false and stay as they are.
    return raise ? RaiseConstraint(doc, option, level) : S_OK;
  });
}

HRESULT ConstrainApplicationMediaSizes(QvPTXMLHandler& doc, IQvDM2PT* converter, CApiPrinterData* printerData,
                                       const DEVMODEW* devmode, const InstallItem* papers, int paperCount) {
  // The converter is required but takes no further part; the work is done by
  // ConstrainApplicationMediaSizesIn with the path of the running program.
  if (!converter || !printerData || !devmode) return E_INVALIDARG;
  // The buffer is zeroed and one character longer than the size passed on, so a path cut at
  // MAX_PATH is still terminated.
  WCHAR host[MAX_PATH + 1] = {};
  GetModuleFileNameW(nullptr, host, MAX_PATH);
  return ConstrainApplicationMediaSizesIn(doc, printerData, devmode, papers, paperCount, host);
}

HRESULT ConstrainApplicationMediaSizesIn(QvPTXMLHandler& doc, CApiPrinterData* printerData, const DEVMODEW* devmode,
                                         const InstallItem* papers, int paperCount, const WCHAR* hostPath) {
  if (!printerData || !devmode) return E_INVALIDARG;
  const SetupData* setup = printerData->GetSetupData();
  const DevmodePrivateRecord* settings =
      CPTPCSupport::FindDevModeRecord(devmode, kDriverSettingsId, kDriverSettingsSubId);
  // The policy has to be installed and on, and the devmode's settings must have the paper forced.
  // If one of these or either record is missing, no size is marked and the answer is S_OK.
  if (!setup || !settings || !ReadField(setup, SetupField::PolicyInstalled) || !ReadField(setup, SetupField::PolicyOn) ||
      !ReadBit(settings, SettingsBit::PaperForced))
    return S_OK;
  if (!IsDocumentSizeKeepingHost(hostPath)) return S_OK;
  Held feature;
  HRESULT hr = doc.FindFeature(nullptr, kKeywordsNamespace, u"PageMediaSize", &feature.p);
  if (hr != S_OK) return hr;
  const LANGID language = CPTPCSupport::GetUILanguage();
  for (int i = 0; i < paperCount && papers; ++i) {
    const uint16_t code = modelrec::Value(papers[i].record, modelrec::Paper::Code);
    if (code != DMPAPER_A3 && code != DMPAPER_B4) continue;
    bool privateName = false;
    // The call gives the keyword's index and also says whether that word is private. The flag has
    // to pick the namespace below, or the search would miss the option.
    const uint8_t index = printschema::MediaSizeKeywordIndex(code, &privateName, language);
    // The level is fixed at PrintTicketSettings. The function returns the answer for the last A3
    // or B4 entry, or the S_OK of the feature lookup when there is none.
    hr = ConstrainOption(doc, feature.p, kConstraintPrintTicketSettings,
                         privateName ? kPrivateNamespace : kKeywordsNamespace, printschema::kMediaSizeOptions[index]);
  }
  return hr;
}

}  // namespace printcaps
