// GetCapabilitiesForTicket: the ticket converted into a working DEVMODE, then one reader per
// ticket feature (in the fixed order of kReaders) raising to PrintTicketSettings what the
// ticket's choices rule out, and the application media rule last.
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

#include "JobWriterSupport.h"
#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModel.h"
#include "printcaps/ConstraintMarking.h"
#include "printcaps/DMConstraint.h"
#include "printcaps/PrintCapabilities.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/PrinterCommonData.h"
#include "printerdata/SetupDataLayout.h"
#include "printschema/DevModeToTicket.h"
#include "printschema/PTPCSupport.h"
#include "printschema/PrintSchemaKeywords.h"
#include "printschema/TicketToDevMode.h"

using printschema::kFrameworkNamespace;
using printschema::kKeywordsNamespace;
using printschema::kPrivateNamespace;
namespace mb = modelrec::ModelBit;
using printcaps::Has;
using printcaps::ModelHas;
using printcaps::PrintBoxModel;

namespace {

// Marks in a capabilities document the options that a print ticket's choices rule out. The entry
// point attaches both documents, loads the model tables and converts the ticket into a copy of the
// current DEVMODE, then hands all of it to the readers in one TicketRead. A reader runs when
// TicketHas finds its feature in the ticket, but it decides from the converted DEVMODE, the setup
// data and the model records, not from the ticket's XML. The conversion must therefore come before
// the first reader, and the tables before TicketRead is filled, because it holds plain pointers to
// them.
constexpr ConstraintLevel kTicket = kConstraintPrintTicketSettings;

// What every reader reads: both documents, the converted DEVMODE and the builder's lists.
struct TicketRead {
  // Everything here is borrowed and nothing is released by this struct, so the documents, the
  // converter, the DEVMODE buffer and the lists must outlive it.
  QvPTXMLHandler& caps;
  QvPTXMLHandler& ticket;
  CApiPrinterData* data;
  IQvDM2PT* dm2pt;
  DEVMODEW* dm;
  const InstallItem* bins;
  int binCount;
  const InstallItem* papers;
  int paperCount;
  const MediaTypeCopy* media;
  int mediaCount;

  // Searches the DEVMODE again at each call, so the readers see the driver settings as the
  // ticket's conversion left them.
  const DevmodePrivateRecord* Settings() const {
    return CPTPCSupport::FindDevModeRecord(dm, kDriverSettingsId, kDriverSettingsSubId);
  }
  const ModelCapabilityRecord* Model() const { return data->GetModelInfo(); }
};


using printcaps::Constrain;
using printcaps::Rule;

// Marks the rules in the order given and drops their results. Readers call Constrain directly
// where the result is to be their own.
void Apply(TicketRead& r, std::initializer_list<Rule> rules) {
  for (Rule rule : rules) (void)Constrain(r.caps, rule, kTicket);  // a missing feature is no failure
}

// Settles on one input bin for the ticket's source, then marks what that bin cannot feed: paper
// sizes, custom papers, media types, and finally duplex and stapling as a whole. The returned
// value is that of the last mark tried, or S_OK when there was none.
HRESULT MediaAndBins(TicketRead& r) {
  if (r.binCount <= 0 || !r.bins) return S_FALSE;
  const SetupData* setup = r.data->GetSetupData();
  int16_t code = r.dm->dmDefaultSource;
  // With reassignment switched on, the DEVMODE's source code is translated first, because the list
  // below is searched by the translated code.
  if (Has(setup, SetupFlag::BinReassignment)) code = r.data->GetBinReassignment(code);
  // The first bin of the list stands in when no bin carries the code, so the masks and flags below
  // are then read from it.
  const ModelCapabilityRecord* bin = r.bins[0].record;
  for (int i = 0; i < r.binCount; ++i)
    if (modelrec::Value(r.bins[i].record, modelrec::InputBin::Value) == static_cast<uint16_t>(code)) {
      bin = r.bins[i].record;
      break;
    }
  HRESULT hr = S_OK;
  const LANGID language = CPTPCSupport::GetUILanguage();
  IXMLDOMElement* sizes = nullptr;
  if (r.caps.FindFeature(nullptr, kKeywordsNamespace, u"PageMediaSize", &sizes) == S_OK && sizes) {
    // An option stands for every paper of the list that maps to it (papers the vocabulary does
    // not name share a keyword): it is ruled out only when the bin feeds none of them.
    const uint32_t paperMask = modelrec::Value(bin, modelrec::InputBin::PaperMask);
    // One entry per paper, not per option: the index and privateName together name the option, and
    // several entries may name the same one.
    struct Keyword {
      uint8_t index;
      bool privateName;
      bool fed;
    };
    std::vector<Keyword> keywords;
    for (int n = 0; n < r.paperCount && r.papers; ++n) {
      // A mask of 32 bits names the first 32 papers; any further paper is not in it.
      const bool fed = n < 32 && ((paperMask >> n) & 1u) && r.papers[n].flag;
      Keyword k{0, false, fed};
      k.index = printschema::MediaSizeKeywordIndex(modelrec::Value(r.papers[n].record, modelrec::Paper::Code),
                                                   &k.privateName, language);
      keywords.push_back(k);
    }
    // This needs a second pass because a later paper can save an earlier one's option. If papers 3
    // and 7 share a keyword and the mask is 0x80, paper 3 is not fed, but paper 7 is when its flag
    // is set, so the option stays unmarked. If neither is fed, the same option is marked once for
    // each.
    for (const Keyword& k : keywords) {
      bool fedElsewhere = false;
      for (const Keyword& other : keywords)
        fedElsewhere = fedElsewhere || (other.fed && other.index == k.index && other.privateName == k.privateName);
      if (fedElsewhere) continue;
      hr = printcaps::ConstrainOption(r.caps, sizes, kTicket, k.privateName ? kPrivateNamespace : kKeywordsNamespace,
                                      printschema::kMediaSizeOptions[k.index]);
    }
    const ModelCapabilityRecord* model = r.Model();
    // Custom sizes need the model's own bit and at least one of the bin's two custom size fields.
    const bool takesCustom = ModelHas(model, mb::CustomPaperSizes) &&
                             (modelrec::Value(bin, modelrec::InputBin::CustomSizes) ||
                              modelrec::Value(bin, modelrec::InputBin::CustomSizesToo));
    uint32_t count = 0;
    uint32_t size = sizeof count;
    // The stored count is read only when the bin takes no custom sizes, and it is used only when
    // exactly four bytes came back.
    if (!takesCustom && r.data->GetPrinterDataValue("JwCPSCount", &count, &size) && size == sizeof count) {
      // The limit keeps the number within three hexadecimal digits: the last name possible is
      // CustomPaperFFF.
      for (uint32_t n = 0; n < count && n < 0x1000; ++n) {
        char16_t name[24];
        char narrow[24];
        // The number is padded to three upper-case hexadecimal digits, so n = 26 gives
        // CustomPaper01A. The name is formatted as narrow text and then widened character by
        // character, terminating zero included.
        std::snprintf(narrow, sizeof narrow, "CustomPaper%.3X", n);
        for (size_t i = 0; i < sizeof narrow; ++i) name[i] = static_cast<unsigned char>(narrow[i]);
        hr = printcaps::ConstrainOption(r.caps, sizes, kTicket, kPrivateNamespace, name);
      }
    }
    sizes->Release();
  }
  IXMLDOMElement* types = nullptr;
  if (r.caps.FindFeature(nullptr, kKeywordsNamespace, u"PageMediaType", &types) == S_OK && types) {
    const uint32_t mediaMask = modelrec::Value(bin, modelrec::InputBin::MediaMask);
    for (int n = 0; n < r.mediaCount && r.media; ++n) {
      // Bit n of the mask stands for the type at position n: a mask of 0x5 spares types 0 and 2
      // and marks 1, 3 and those after. The n < 32 test must come first, since shifting a 32-bit
      // value by 32 or more is undefined; types from position 32 on are marked.
      if (n < 32 && (mediaMask >> n) & 1u) continue;
      bool privateName = false;
      const uint8_t index = printschema::MediaTypeKeywordIndex(
          ReadField(r.media[n].bytes, modelrec::MediaType::Value), &privateName, r.Model(), r.data->GetSetupData());
      hr = printcaps::ConstrainOption(r.caps, types, kTicket, privateName ? kPrivateNamespace : kKeywordsNamespace,
                                      printschema::kMediaTypeOptions[index]);
    }
    types->Release();
  }
  // These two flags concern the bin itself, so they are checked even when the capabilities hold
  // neither a size nor a media type feature.
  if (!modelrec::Value(bin, modelrec::InputBin::DuplexAllowed)) hr = Constrain(r.caps, Rule::Duplex, kTicket);
  if (!modelrec::Value(bin, modelrec::InputBin::StapleAllowed)) hr = Constrain(r.caps, Rule::Staple, kTicket);
  return hr;
}

// Marks the finishing options that the chosen paper size does not allow, then writes the imageable
// size for the converted DEVMODE. That last step also runs when the DEVMODE has no driver settings
// record, and its result is the reader's.
HRESULT MediaSize(TicketRead& r) {
  if (r.paperCount <= 0) return S_FALSE;
  if (const DevmodePrivateRecord* s = r.Settings()) {
    CDMConstraint checker(r.data);
    if (!checker.IsDuplexPaperSize(r.dm)) Apply(r, {Rule::Duplex});
    if (!checker.IsStaplePaperSize(r.dm)) Apply(r, {Rule::Staple});
    if (!checker.IsBookletPaperSize(r.dm)) Apply(r, {Rule::Booklet});
    const ModelCapabilityRecord* paper =
        r.data->FindCapability(modelrec::kCatPaper, ReadField(s, SETTINGS_FIELD(PrintSizeIndex)));
    // A paper without a record marks nothing here, whereas the media type reader treats a missing
    // record as allowing nothing.
    if (paper && !modelrec::Value(paper, modelrec::Paper::PunchAllowed)) Apply(r, {Rule::HolePunch});
  }
  return r.dm2pt->WritePageImageableSize(r.caps, r.dm);
}

// Marks what the chosen media type rules out, on models that offer media types. The booklet check
// at the end depends on paper size instead, so it runs even when the settings or the model record
// are absent.
HRESULT MediaType(TicketRead& r) {
  if (r.paperCount <= 0) return S_FALSE;
  const DevmodePrivateRecord* s = r.Settings();
  const ModelCapabilityRecord* model = r.Model();
  if (s && model && ModelHas(model, mb::MediaTypesOffered)) {
    const ModelCapabilityRecord* media =
        r.data->FindCapability(modelrec::kCatMediaType, ReadField(s, SETTINGS_FIELD(MediaTypeIndex)));
    if (!media || !modelrec::Value(media, modelrec::MediaType::DuplexAllowed)) Apply(r, {Rule::Duplex});
    if (!media || !modelrec::Value(media, modelrec::MediaType::StapleAllowed)) Apply(r, {Rule::Staple});
    if (!media || !modelrec::Value(media, modelrec::MediaType::PunchAllowed)) Apply(r, {Rule::HolePunch});
    // Interleaving stays open for transparencies, and for any media on a model with the
    // DevicePageFeatures bit.
    if (r.dm->dmMediaType != DMMEDIA_TRANSPARENCY && !ModelHas(model, mb::DevicePageFeatures))
      Apply(r, {Rule::Interleaving});
  }
  CDMConstraint checker(r.data);
  return checker.IsBookletPaperSize(r.dm) ? S_OK : Constrain(r.caps, Rule::Booklet, kTicket);
}

// Orientation rules nothing out; it only has the imageable size written again from the converted
// DEVMODE.
HRESULT Orientation(TicketRead& r) { return r.dm2pt->WritePageImageableSize(r.caps, r.dm); }

HRESULT NUp(TicketRead& r) {
  const DevmodePrivateRecord* s = r.Settings();
  // One page per sheet is the plain case and excludes nothing, so only values from 2 up mark
  // anything.
  if (!s || ReadField(s, SETTINGS_FIELD(NupPages)) <= 1) return S_FALSE;
  Apply(r, {Rule::Poster, Rule::Scaling});
  return Constrain(r.caps, Rule::Collate, kTicket);
}

HRESULT Staple(TicketRead& r) {
  if (!Has(r.Settings(), SettingsBit::StapleOn)) return S_FALSE;
  return Constrain(r.caps, Rule::Collate, kTicket);
}

// Poster printing excludes several features whose own readers mark Poster in turn, among them NUp,
// Binding and two-sided Duplex. Both directions have to be written out, because a reader runs only
// for its own ticket feature.
HRESULT Poster(TicketRead& r) {
  if (!Has(r.Settings(), SettingsBit::PosterOn)) return S_FALSE;
  Apply(r, {Rule::Collate});
  (void)printcaps::ConstrainNUp(r.caps, kTicket, 1);
  Apply(r, {Rule::Scaling, Rule::Booklet});
  return Constrain(r.caps, Rule::Duplex, kTicket);
}

// The ticket's scaling rules nothing out.
HRESULT Scaling(TicketRead&) { return S_OK; }

// Rules out job storage at a vertical resolution of 300 on models PrintBoxModel accepts, unless
// the setup or the model lifts the limit. A storage device lifts it outright. With a RAM disk only
// the NormalJobStorage bit counts, so a model of kind 2 without that bit is still marked; without
// a RAM disk, kind 2 or sub-kind 20 is enough.
HRESULT Resolution(TicketRead& r) {
  const ModelCapabilityRecord* model = r.Model();
  const SetupData* setup = r.data->GetSetupData();
  if (!model || !setup || !PrintBoxModel(model) || r.dm->dmYResolution != 300) return S_FALSE;
  if (Has(setup, SetupFlag::StorageDevice)) return S_OK;
  if (Has(setup, SetupFlag::RamDisk)) {
    if (ModelHas(model, mb::NormalJobStorage)) return S_OK;
  } else {
    const uint32_t kind = (modelrec::Value(model, modelrec::Model::FlagsB) >> mb::KindShift) & mb::KindMask;
    if (kind == 2 || modelrec::Value(model, modelrec::Model::SubKind) == 20) return S_OK;
  }
  return Constrain(r.caps, Rule::JobStorage, kTicket);
}

HRESULT Watermark(TicketRead& r) {
  const DevmodePrivateRecord* w = CPTPCSupport::FindDevModeRecord(r.dm, watermarkblock::kId, 0);
  // The length is checked before the field is read: a record that ends before Enabled counts as no
  // watermark.
  if (!w || w->dwLength < watermarkblock::Enabled.end() || !ReadField(w, watermarkblock::Enabled)) return S_FALSE;
  return Constrain(r.caps, Rule::Poster, kTicket);
}

HRESULT Binding(TicketRead& r) {
  if (!Has(r.Settings(), SettingsBit::BookletOn)) return S_FALSE;
  // Collation is ruled out by a booklet only on models with the CustomSizeDuplex bit; the other
  // two marks apply to every booklet.
  if (ModelHas(r.Model(), mb::CustomSizeDuplex)) Apply(r, {Rule::Collate});
  (void)printcaps::ConstrainNUp(r.caps, kTicket, 2);
  return Constrain(r.caps, Rule::Poster, kTicket);
}

// With driver settings present, one of two rules is always marked: two-sided printing excludes
// posters, and one-sided printing excludes the choice of sides for page inserts.
HRESULT Duplex(TicketRead& r) {
  const DevmodePrivateRecord* s = r.Settings();
  if (!s) return S_FALSE;
  const bool twoSided = settingsmodel::PrintsDuplexPages(s, r.dm);
  return Constrain(r.caps, twoSided ? Rule::Poster : Rule::PageInsertSides, kTicket);
}

HRESULT Covers(TicketRead& r) {
  if (!Has(r.Settings(), SettingsBit::CoverOn)) return S_FALSE;
  return Constrain(r.caps, Rule::Interleaving, kTicket);
}

HRESULT PageInsert(TicketRead& r) {
  if (!Has(r.Settings(), SettingsBit::PageInsertsOn)) return S_FALSE;
  return Constrain(r.caps, Rule::Interleaving, kTicket);
}

// The counterpart of the Covers and PageInsert readers, which both mark Interleaving: here the
// transparency setting marks those two.
HRESULT Interleaving(TicketRead& r) {
  if (!Has(r.Settings(), SettingsBit::OhpInsertOn)) return S_FALSE;
  Apply(r, {Rule::PageInsert});
  return Constrain(r.caps, Rule::Covers, kTicket);
}

// Rules out the job name options when neither job storage bit is set, save for two kinds of model:
// those PrintBoxModel accepts without the PrintBoxJobNames bit, and those with both LogonNameValue
// and UserAndJobNames.
HRESULT JobStorage(TicketRead& r) {
  const DevmodePrivateRecord* s = r.Settings();
  const ModelCapabilityRecord* model = r.Model();
  if (!s || !model) return S_FALSE;
  if (Has(s, SettingsBit::JobStorageOn) || Has(s, SettingsBit::JobStorageAltOn)) return S_OK;
  if (PrintBoxModel(model) && !ModelHas(model, mb::PrintBoxJobNames)) return S_OK;
  if (ModelHas(model, mb::LogonNameValue) && ModelHas(model, mb::UserAndJobNames)) return S_OK;
  return Constrain(r.caps, Rule::JobNameOptions, kTicket);
}

HRESULT FeedingEdge(TicketRead& r) {
  const DevmodePrivateRecord* s = r.Settings();
  if (!s) return S_FALSE;
  HRESULT hr = S_OK;
  if (Has(s, SettingsBit::BindingInForce)) {
    Apply(r, {Rule::ReverseOrientations, Rule::OffsetSeparation, Rule::RotateSeparation});
    hr = Constrain(r.caps, Rule::Poster, kTicket);
  }
  // Staple positions are checked whether or not a binding is in force, and this result is the one
  // returned.
  hr = printcaps::ConstrainStaplePositions(r.caps, r.data, kTicket, r.dm);
  return hr;
}

// Either kind of separation excludes the feeding edge and stapling, and separation by rotation
// excludes hole punching as well.
HRESULT Separation(TicketRead& r) {
  const DevmodePrivateRecord* s = r.Settings();
  if (!s) return S_FALSE;
  HRESULT hr = S_OK;
  if (Has(s, SettingsBit::SeparationByOffset) || Has(s, SettingsBit::SeparationByRotation)) {
    Apply(r, {Rule::FeedingEdge});
    hr = Constrain(r.caps, Rule::Staple, kTicket);
  }
  if (Has(s, SettingsBit::SeparationByRotation)) hr = Constrain(r.caps, Rule::HolePunch, kTicket);
  return hr;
}

HRESULT OutputColor(TicketRead& r) {
  const DevmodePrivateRecord* s = r.Settings();
  const ModelCapabilityRecord* model = r.Model();
  const SetupData* setup = r.data->GetSetupData();
  if (!s || !model || !setup) return S_FALSE;
  const uint16_t mode = ReadField(s, SETTINGS_FIELD(ColorMode)) & SettingsBit::ColourModeMask;
  // The restriction in the setup data holds only while the settings do not carry the field that
  // lifts it.
  const bool restricted = Has(setup, SetupUiFlag::ColourRestricted) && !ReadField(s, kSettingsColourLockLifted);
  HRESULT hr = S_OK;
  constexpr uint16_t kQuickCmy = 1, kBlackAndWhite = 2, kCustom = 3;
  // Applies only when the job really prints in colour: a colour device, no restriction, not black
  // and white, and not the custom mode with its mono option set.
  if (ModelHas(model, mb::ColourDevice) && !(mode == kCustom && Has(s, SettingsBit::ColourOptionMono)) &&
      mode != kBlackAndWhite && !restricted)
    hr = Constrain(r.caps, Rule::EdgeSmoothingOff, kTicket);
  const uint32_t colourClass = modelrec::ColourClass(model);
  // Classes 2, 4, 5 and 6 qualify. In mode 1 a model of class 5 has colour correction ruled out,
  // while one of class 3 keeps it.
  const bool quickClass = colourClass == 2 || (colourClass >= 4 && colourClass <= 6);
  if (mode == kBlackAndWhite || restricted || (mode == kQuickCmy && quickClass))
    hr = Constrain(r.caps, Rule::ColorCorrection, kTicket);
  return hr;
}

struct TicketFeature {
  const char16_t* ns;
  const char16_t* local;
};
// A reader, the ticket features that start it (the first one found counts) and, for the
// feeding edge, the sub-feature inside the one found.
struct Reader {
  // A plain function pointer carries no state, so whatever a reader needs has to come through
  // TicketRead.
  HRESULT (*read)(TicketRead&);
  // An initializer_list does not own its elements. These stay valid because kReaders is
  // initialised in place at namespace scope; a list assigned to a Reader later would be left
  // dangling.
  std::initializer_list<TicketFeature> features;
  const char16_t* subFeature;
};

// Rows overlap in what they mark: duplex, for instance, can be ruled out by the bin, the paper
// size, the media type and the poster. A reader must not assume that an option is still unmarked
// when it runs.
const Reader kReaders[] = {
    {MediaAndBins,
     {{kKeywordsNamespace, u"PageInputBin"}, {kKeywordsNamespace, u"DocumentInputBin"},
      {kKeywordsNamespace, u"JobInputBin"}},
     nullptr},
    {MediaSize, {{kKeywordsNamespace, u"PageMediaSize"}}, nullptr},
    {MediaType, {{kKeywordsNamespace, u"PageMediaType"}}, nullptr},
    {Orientation, {{kKeywordsNamespace, u"PageOrientation"}}, nullptr},
    {NUp, {{kKeywordsNamespace, u"DocumentNUp"}, {kKeywordsNamespace, u"JobNUpAllDocumentsContiguously"}}, nullptr},
    {Staple, {{kKeywordsNamespace, u"DocumentStaple"}, {kKeywordsNamespace, u"JobStapleAllDocuments"}}, nullptr},
    {Poster, {{kKeywordsNamespace, u"PagePoster"}}, nullptr},
    {Scaling, {{kKeywordsNamespace, u"PageScaling"}}, nullptr},
    {Resolution, {{kKeywordsNamespace, u"PageResolution"}}, nullptr},
    {Watermark, {{kKeywordsNamespace, u"PageWatermark"}}, nullptr},
    {Binding, {{kKeywordsNamespace, u"DocumentBinding"}, {kKeywordsNamespace, u"JobBindAllDocuments"}}, nullptr},
    {Duplex,
     {{kKeywordsNamespace, u"DocumentDuplex"}, {kKeywordsNamespace, u"JobDuplexAllDocumentsContiguously"}},
     nullptr},
    {Covers,
     {{kKeywordsNamespace, u"DocumentCoverFront"}, {kKeywordsNamespace, u"DocumentCoverBack"},
      {kKeywordsNamespace, u"JobPrimaryCoverFront"}, {kKeywordsNamespace, u"JobPrimaryCoverBack"}},
     nullptr},
    {PageInsert, {{kPrivateNamespace, u"JobPageInsert"}}, nullptr},
    {Interleaving, {{kPrivateNamespace, u"JobTransparencyInterleaving"}}, nullptr},
    {JobStorage, {{kPrivateNamespace, u"JobStorage"}}, nullptr},
    // Looks for the job's binding first, while the binding reader and rules take the
    // document's first.
    {FeedingEdge,
     {{kKeywordsNamespace, u"JobBindAllDocuments"}, {kKeywordsNamespace, u"DocumentBinding"}},
     u"JobBindAllDocumentsFeedingEdge"},
    {Separation, {{kPrivateNamespace, u"JobSeparation"}}, nullptr},
    {OutputColor, {{kKeywordsNamespace, u"PageOutputColor"}}, nullptr},
};

// Whether the ticket holds the reader's feature (and sub-feature).
bool TicketHas(QvPTXMLHandler& ticket, const Reader& reader) {
  for (const TicketFeature& f : reader.features) {
    IXMLDOMElement* feature = nullptr;
    // Only a feature that is absent moves the search on. A ticket with JobBindAllDocuments but no
    // feeding edge inside it gives false, even if its DocumentBinding has one.
    if (ticket.FindFeature(nullptr, f.ns, f.local, &feature) != S_OK || !feature) continue;
    bool found = true;
    if (reader.subFeature) {
      IXMLDOMElement* sub = nullptr;
      // The sub-feature is looked up inside the feature found, and in the private namespace
      // whatever namespace the feature itself has.
      found = ticket.FindFeature(feature, kPrivateNamespace, reader.subFeature, &sub) == S_OK && sub;
      if (sub) sub->Release();
    }
    feature->Release();
    return found;
  }
  return false;
}

}  // namespace

HRESULT IQvPrintCapabilities::GetCapabilitiesForTicket(CApiPrinterData* printerData, IXMLDOMDocument2* ticket,
                                                       IXMLDOMDocument2* capabilities) {
  // Without a ticket there are no choices to apply, so the capabilities stay as they are and the
  // call succeeds.
  if (!ticket) return S_OK;
  if (!printerData || !capabilities) return E_INVALIDARG;
  QvPTXMLHandler ticketDoc;
  HRESULT hr = ticketDoc.Attach(ticket);
  if (hr != S_OK) {
    OutputDebugStringW(u"IQvPrintCapabilities::GetCapabilitiesForTicket: the ticket cannot be read\n");
    return hr;
  }
  // Gives back the root and the document reference on every way out. It is created only after
  // Attach succeeded, since a failed Attach has already returned its reference. Locals are
  // destroyed in reverse order, so the guard runs while its handler still exists.
  struct Release {
    QvPTXMLHandler& handler;
    IXMLDOMDocument2* document;
    bool attached = true;
    ~Release() {
      handler.ReleaseRoot();
      if (attached) document->Release();  // the reference Attach took
    }
  } releaseTicket{ticketDoc, ticket};

  const DEVMODEW* current = printerData->GetDevMode();
  const int size = printerData->GetDevModeSize();
  std::unique_ptr<IQvPT2DM> pt2dm(new (std::nothrow) IQvPT2DM(printerData));
  std::unique_ptr<IQvDM2PT> dm2pt(new (std::nothrow) IQvDM2PT(printerData));
  std::vector<uint8_t> working;
  // The conversion writes into this copy, not into the DEVMODE the printer data holds. The vector
  // must not be resized afterwards, because dm points into it.
  if (current && size > 0) working.assign(reinterpret_cast<const uint8_t*>(current),
                                          reinterpret_cast<const uint8_t*>(current) + size);
  if (!pt2dm || !dm2pt || working.empty()) {
    OutputDebugStringW(u"IQvPrintCapabilities::GetCapabilitiesForTicket: no converter or working DEVMODE\n");
    return E_OUTOFMEMORY;
  }
  auto* dm = reinterpret_cast<DEVMODEW*>(working.data());

  QvPTXMLHandler capsDoc;
  if (capsDoc.Attach(capabilities) != S_OK) {
    OutputDebugStringW(u"IQvPrintCapabilities::GetCapabilitiesForTicket: the capabilities cannot be read\n");
    // The value 1 equals S_FALSE, which SUCCEEDED accepts, so a caller has to compare with S_OK to
    // notice this outcome.
    return 1;
  }
  Release releaseCaps{capsDoc, capabilities};
  // Has to run before TicketRead takes the list pointers and counts; lists kept from an earlier
  // request are used again.
  if (LoadTables(printerData) != 0) {
    OutputDebugStringW(u"IQvPrintCapabilities::GetCapabilitiesForTicket: the model tables cannot be loaded\n");
    return 1;
  }

  uint32_t outSize = 0;
  DEVMODEW* output = dm;
  hr = pt2dm->Convert(ticket, static_cast<uint32_t>(working.size()), dm, &outSize, &output);
  if (hr != S_OK) {
    OutputDebugStringW(u"IQvPrintCapabilities::GetCapabilitiesForTicket: the ticket does not convert\n");
    return hr;
  }

  // The values are matched to the members by position. Bins and papers have the same pointer and
  // count types, so swapping the pairs would still compile.
  TicketRead read{capsDoc,     ticketDoc, printerData, dm2pt.get(), dm,           m_pInputBins,
                  m_nInputBins, m_pPapers, m_nPapers,   m_pMediaTypes, m_nMediaTypes};
  // A reader's result does not stop the ones after it and is not returned; the outcome of the call
  // is that of the application media step below.
  for (const Reader& reader : kReaders)
    if (TicketHas(ticketDoc, reader)) hr = reader.read(read);
  // Runs whatever features the ticket holds, after all the readers.
  return printcaps::ConstrainApplicationMediaSizes(capsDoc, dm2pt.get(), printerData, dm, m_pPapers, m_nPapers);
}
