// The tab base's feature rules: the record loaders, the tests that say whether a feature can
// be offered now, the paper-handling rules and the master pass every tab runs after a change.
#include "controlsets/ApiMainControlSet.h"

#include <algorithm>
#include <cstring>

#include "controlsets/RuleHelpers.h"
#include "fsmain/ApiCtrlSetCollection.h"
#include "fsmain/SettingsModel.h"
#include "fsmain/SettingsModelColour.h"
#include "fsmain/SettingsModelCovers.h"
#include "fsmain/SettingsModelJobStorage.h"
#include "fsmain/SettingsModelPaper.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/PrinterCommonData.h"

using namespace rules;
namespace MB = modelrec::ModelBit;
namespace MF = modelrec::Model;
namespace SB = SettingsBit;

namespace {

// Paper ids (the paper record's +12) that the older booklet models fold, and those the
// listed model kinds cannot make booklets of.
constexpr std::initializer_list<uint32_t> kFoldablePaperIds = {380, 489, 385, 386, 389, 391};
constexpr std::initializer_list<uint32_t> kNoBookletPaperIds = {438, 490, 1498, 1499, 565};
struct KindPair {
  uint32_t kind, subKind;
};
// Both numbers must match before a paper is refused: kind 2 with subkind 25 cannot fold paper 438,
// while the same paper on an unlisted pair is judged only by its record's own fields.
constexpr KindPair kNoBookletKinds[] = {{2, 25}, {2, 34}, {1, 41}, {2, 39}, {2, 42}, {2, 43}, {2, 44}, {2, 28}};
// Paper ids a rotation may separate.
constexpr std::initializer_list<uint32_t> kRotationPaperIdsLetterA4 = {380, 385};
// Last resort of IsMediaRuleSatisfied, used when the model neither sets LetterA4Papers nor carries
// a size mask in Word270 and Word272.
constexpr std::initializer_list<uint32_t> kRotationPaperIds = {380, 385, 389};
// Output-bin kinds of the saddle finishers and the finisher classes behind kind 34.
constexpr uint16_t kBinKindSaddle34 = 34;
constexpr uint16_t kBinKindSaddle69 = 69;
// Bin kinds that count as saddle stapling whatever the finisher class. Kind 34 is kept out of this
// list because it counts only together with one of the classes below.
constexpr std::initializer_list<uint32_t> kSaddleBinKinds = {69, 25, 24};
constexpr std::initializer_list<uint32_t> kSaddle34Classes = {3, 4, 5};
// The one bin kind that lets a collated job on a printer without storage go unbuffered; see
// NeedsJobBuffering.
constexpr uint16_t kBinKindBuffered = 18;
// Input-bin kinds that cannot feed a manual duplex.
constexpr uint16_t kOptionCode28 = 28;
constexpr uint16_t kMediaKindNoPunch = 2;
// A binding edge of 4 names no edge itself: the edge then comes from the two-bit field of the
// current orientation class, which ApplyGutterConstraints reads.
constexpr uint32_t kEdgeByClass = 4;
constexpr uint16_t kPositionStapleOn = 1;
constexpr uint16_t kPositionNone = 2;
constexpr uint16_t kPositionBoth = 3;
constexpr uint16_t kPunchNone = 2;
constexpr uint16_t kNupOrderDefault = 12;
constexpr uint16_t kDuplexLong = 2;
// Languages whose TrueType fonts stay device fonts in PDF: Japanese, Korean, Chinese.
constexpr std::initializer_list<uint32_t> kFarEastLanguages = {17, 18, 192, 193};
constexpr uint32_t kPdfTrueTypeFarEast = 1;
constexpr uint32_t kPdfTrueTypeOther = 2;
constexpr uint16_t kDeviceSubstitution = 3;  // dmTTOption DMTT_SUBDEV
constexpr uint16_t kPantoneReproduction = 14;
constexpr std::initializer_list<uint32_t> kPantonePdls = {3};
constexpr std::initializer_list<uint32_t> kEmfPdls = {0, 1, 2, 3, 9};
// For these PDL codes inserts are dropped on models without DevicePageFeatures, so
// GetInsertConflictLevel does not count them as a conflict either.
constexpr std::initializer_list<uint32_t> kInsertFreePdls = {1, 2};
// Pages-per-sheet counts that swap the orientation class: a portrait job at 2 pages per sheet is
// treated as class 2, at 4 pages per sheet as class 1.
constexpr std::initializer_list<uint32_t> kTurnedNup = {2, 6, 12};
// Indexed by resolution kind, 0 to 3. Kinds 1 and 2 both give 600, so the dpi alone cannot tell
// them apart; ResolutionCode keeps the kind, and the flag table below separates the two for the
// custom resolution.
constexpr uint32_t kDpiOfKind[4] = {1200, 600, 600, 300};
constexpr uint8_t kCustomFlagOfKind[4] = {0, 1, 0, 0};

// Returns an owned copy of exactly N bytes. make_unique zeroes the buffer and only the smaller of
// N and the record's own length is copied, so fields beyond the end of a short record read as zero
// instead of running past it. A null record gives a null copy, which the loaders report as
// failure.
template <size_t N>
std::unique_ptr<uint8_t[]> CopyRecord(const ModelCapabilityRecord* record) {
  if (!record) return nullptr;
  auto copy = std::make_unique<uint8_t[]>(N);
  std::memcpy(copy.get(), record, std::min<size_t>(N, record->dwLength));
  return copy;
}

// OhpInsertOn counts here by itself, whereas NeedsDriverPageHandling also asks for
// OhpInsertOption.
bool AnyInsertOn(const DriverSettingsFields* s) {
  return On(s, SB::CoverOn) || On(s, SB::PageInsertsOn) || On(s, SB::OhpInsertOn);
}

void ClearInserts(DriverSettingsFields* s) { settingsmodel::DropInserts(s); }

uint16_t StaplePosition(const DriverSettingsFields* s) { return s->Staple & SB::StaplePositionMask; }
// The position shares its word with other staple bits, so only the masked part is replaced. The
// position must fit the mask, otherwise it would spill into those bits.
void SetStaplePosition(DriverSettingsFields* s, uint16_t position) {
  s->Staple = static_cast<uint16_t>((s->Staple & ~SB::StaplePositionMask) | position);
}

}  // namespace

// The page-handling test the rules share with the PrintCapabilities checker: whether the
// driver itself must handle pages (covers, inserts, manual duplex, booklets, pages per sheet,
// page order) rather than the device.
bool NeedsDriverPageHandling(const ModelRecord* model, const DriverSettingsFields* s, const SetupData* setup) {
  if (!model || !s || !setup) return false;
  // Ends the test before any setting is read: such a model handles pages in the device whatever
  // the user chose.
  if (Model(model, MB::DevicePageFeatures)) return false;
  if (On(s, SB::CoverOn) || On(s, SB::PageInsertsOn)) return true;
  if (On(s, SB::OhpInsertOn) && On(s, SB::OhpInsertOption)) return true;
  if (On(s, SB::ManualDuplex)) return true;
  if (Model(model, MB::CustomSizeDuplex) && On(s, SB::BookletOn)) return true;
  if (s->NupPages > 1) return true;
  // The order of tests matters. Covers, manual duplex, booklets and several pages per sheet need
  // the driver even on such a bin; from here on only the page order is left to decide, and this
  // bin takes it out of the question.
  if (On(s, SB::BinWithoutReverse)) return false;
  const bool reverse = On(s, SB::ReverseOrder);
  // With flag 5 on, the setup's FaceUpReverseOff chooses which order needs the driver. Clear, or
  // on a model that always reverses, an unset ReverseOrder returns true; set on other models, a
  // set ReverseOrder does.
  if (On(s, SB::OutputBinFlag5)) {
    if (Model(model, MB::FaceUpAlwaysReversed) || !On(setup, SetupFlag::FaceUpReverseOff)) return !reverse;
    return reverse;
  }
  return reverse;
}

// Collects borrowed pointers, none of them owned. Any may be null, so each rule tests the ones it
// uses; a non-null model, setup, settings or devmode implies a non-null pd, which is why some
// rules use pd untested. The rules write straight through these pointers and have no step that
// stores the result back.
CAPIMainControlSet::Objects CAPIMainControlSet::Gather() {
  Objects o;
  o.pd = GetPrinterData();
  if (!o.pd) return o;
  o.model = o.pd->GetModelInfo();
  o.setup = o.pd->GetSetupData();
  o.settings = reinterpret_cast<DriverSettingsFields*>(o.pd->GetDriverSettings());
  o.devmode = o.pd->GetDevMode();
  return o;
}

// Table sizes have indexes 0 to m_wPaperCount - 1; with 40 papers, index 40 is already custom. The
// answer depends on the count last stored by LoadPrintSizeRecord or IsLongPaper, so one of them
// must have run first. A count of zero makes every index custom.
bool CAPIMainControlSet::IsCustomSize(const DriverSettingsFields* s) const {
  return s->PrintSizeIndex >= m_wPaperCount;
}

bool CAPIMainControlSet::PageOrderCondition(const Objects& o) const {
  const DriverSettingsFields* s = o.settings;
  if (On(s, SB::BinWithoutReverse)) return true;
  const bool reverse = On(s, SB::ReverseOrder);
  if (!On(s, SB::OutputBinFlag5)) return !reverse;
  if (Model(o.model, MB::FaceUpAlwaysReversed)) return !reverse;
  return reverse == On(o.setup, SetupFlag::FaceUpReverseOff);
}

// Drops the old copy first, so a failure never leaves the previous paper behind. False means
// either a custom size or a missing record; callers tell them apart with IsCustomSize, which works
// because the paper count is refreshed before that return.
bool CAPIMainControlSet::LoadPrintSizeRecord() {
  m_printSize.reset();
  Objects o = Gather();
  if (!o.pd || !o.settings) return false;
  const int count = o.pd->CountCapabilities(modelrec::kCatPaper);
  // A negative count is raised to zero before narrowing; -1 cast directly would become 65535 and
  // turn every index into a table size.
  m_wPaperCount = static_cast<uint16_t>(std::max(count, 0));
  if (!m_wPaperCount || IsCustomSize(o.settings)) return false;
  m_printSize = CopyRecord<modelrec::Paper::kSize>(o.pd->FindCapability(modelrec::kCatPaper, o.settings->PrintSizeIndex));
  return m_printSize != nullptr;
}

// Like the other loaders, it clears its member before the lookup, so a null m_inputBin after the
// call means that no current bin record was found.
bool CAPIMainControlSet::LoadInputBinRecord() {
  m_inputBin.reset();
  CApiPrinterData* pd = GetPrinterData();
  if (!pd) return false;
  m_inputBin = CopyRecord<modelrec::InputBin::kSize>(pd->GetCurrentInputBin());
  return m_inputBin != nullptr;
}

bool CAPIMainControlSet::LoadMediaTypeRecord() {
  m_mediaType.reset();
  CApiPrinterData* pd = GetPrinterData();
  if (!pd) return false;
  m_mediaType = CopyRecord<modelrec::MediaType::kSize>(pd->GetCurrentMediaType());
  return m_mediaType != nullptr;
}

// More than a loader: it can change the settings. When the current option state does not allow the
// chosen output bin, the choice falls back to bin 0 before the record is fetched.
bool CAPIMainControlSet::LoadOutputBinRecord() {
  m_outputBin.reset();
  Objects o = Gather();
  CPrinterCommonData* common = GetCommonData();
  if (!common || !o.settings) return false;
  if (const ModelCapabilityRecord* state = common->FindCurrentOptionState()) {
    // One bit for each bin, bit n for bin n. The remainder keeps the shift below 32, where it is
    // defined; bin 33 would therefore test bit 1.
    const uint32_t allowed = modelrec::Value(state, modelrec::OptionState::OutputBins);
    if (!(allowed & (1u << (o.settings->OutputBin % 32)))) o.settings->OutputBin = 0;
  }
  m_outputBin = CopyRecord<modelrec::OutputBin::kSize>(o.pd->GetCurrentOutputBin());
  return m_outputBin != nullptr;
}

// Needs LoadOutputBinRecord first, because the finisher's index is read from the cached output
// bin. Without a bin, or on a model without finisher records, m_finisher stays null.
bool CAPIMainControlSet::LoadFinisherRecord() {
  m_finisher.reset();
  CApiPrinterData* pd = GetPrinterData();
  if (!pd || !m_outputBin || pd->CountCapabilities(modelrec::kCatFinisher) <= 0) return false;
  const uint16_t index = Copy(m_outputBin.get(), modelrec::OutputBin::Finisher);
  m_finisher = CopyRecord<modelrec::Finisher::kSize>(pd->FindCapability(modelrec::kCatFinisher, index));
  return m_finisher != nullptr;
}

// Gathers the inputs and leaves the decision to DuplexMayBeOffered. The costlier tests are passed
// as callbacks, run only if that function calls them; they reload the cached paper, input bin and
// media records as they go. One captures the local o by reference, so the callbacks must not
// outlive this call.
bool CAPIMainControlSet::IsDuplexAvailable() {
  Objects o = Gather();
  if (!o.model || !o.settings || !o.setup) return false;
  settingsmodel::DuplexOfferFacts facts;
  facts.model = o.model;
  facts.setup = o.setup;
  facts.settings = o.settings;
  facts.testLanguage = true;
  facts.localPort = [this] { return IsLocalPort(); };
  facts.paper = [this] { return IsDuplexPaperSize(); };
  facts.inputBin = [this]() -> const void* { return LoadInputBinRecord() ? m_inputBin.get() : nullptr; };
  facts.mediaType = [this]() -> const void* { return LoadMediaTypeRecord() ? m_mediaType.get() : nullptr; };
  facts.pageOrder = [this, &o] { return PageOrderCondition(o); };
  return settingsmodel::DuplexMayBeOffered(facts);
}

bool CAPIMainControlSet::IsDuplexPaperSize() {
  Objects o = Gather();
  if (!o.model || !o.settings) return false;
  if (LoadPrintSizeRecord()) return Copy(m_printSize.get(), modelrec::Paper::DuplexAllowed) != 0;
  // The load also fails for a table size whose record cannot be found. Such a size has no
  // dimensions of its own to test, so it is refused instead of being judged by the custom entry.
  if (!IsCustomSize(o.settings)) return false;
  // The custom size is kept in thousandths of an inch whatever unit the user chose.
  const CustomPaperEntry& entry = o.settings->CustomPaper[1];
  return settingsmodel::CustomSizeDuplexes(o.model, entry.width, entry.length);
}

// Two routes, split by CustomSizeDuplex. Models without it need the BookletDevice bit, a foldable
// paper and no page-list interleaving. Models with it print booklets through duplex, so they need
// a duplex unit, built in or installed, the right page order, and neither fold.
bool CAPIMainControlSet::IsBookletAvailable() {
  Objects o = Gather();
  if (!o.model || !o.settings || !o.setup) return false;
  const DriverSettingsFields* s = o.settings;
  const uint8_t pdl = PdlCode(o.setup);
  if (pdl == PdlLanguage::Zorbitalk || pdl == PdlLanguage::Pdf) return false;
  if (!Model(o.model, MB::CustomSizeDuplex))
    return Model(o.model, MB::BookletDevice) && IsBookletPaperSize() && !On(s, SB::PageListInterleaveOn);
  if (!Model(o.model, MB::DuplexBuiltIn) && !Model(o.model, MB::DuplexOption)) return false;
  if (Model(o.model, MB::DuplexOption) && !On(o.setup, SetupFlag::DeviceFlag)) return false;
  // DuplexApplies is read from the record, not worked out here, so ApplyConstraints settles the
  // duplex offer before it asks about booklets.
  if (!On(s, SB::DuplexApplies) || !PageOrderCondition(o) || !IsBookletPaperSize()) return false;
  return !On(s, SB::PageListInterleaveOn) && !On(s, SB::BiFold) && !On(s, SB::TriFold);
}

bool CAPIMainControlSet::IsBookletPaperSize() {
  Objects o = Gather();
  if (!o.model || !o.settings) return false;
  // Custom sizes are refused; a table index whose record cannot be loaded does not block the
  // booklet.
  if (!LoadPrintSizeRecord()) return !IsCustomSize(o.settings);
  const uint16_t paperId = Copy(m_printSize.get(), modelrec::Paper::StringId);
  // Models without CustomSizeDuplex accept only the listed ids. The others accept any paper that
  // its record allows for duplex and does not block for booklets, except the listed pairs of model
  // and paper.
  if (!Model(o.model, MB::CustomSizeDuplex)) return OneOf(paperId, kFoldablePaperIds);
  if (!Copy(m_printSize.get(), modelrec::Paper::DuplexAllowed)) return false;
  if (On(m_printSize.get(), modelrec::Paper::BookletBlocked)) return false;
  const uint32_t kind = ModelKind(o.model), subKind = ModelSubKind(o.model);
  for (const KindPair& pair : kNoBookletKinds)
    if (pair.kind == kind && pair.subKind == subKind && OneOf(paperId, kNoBookletPaperIds)) return false;
  return true;
}

// Works on the cached paper, output bin and finisher and loads nothing itself, so the three
// loaders must have run. A missing record or a custom size refuses stapling.
bool CAPIMainControlSet::CheckPaperSizeRule() {
  Objects o = Gather();
  if (!o.model || !o.settings) return false;
  if (!m_outputBin || !m_finisher || !m_printSize) return false;
  if (IsCustomSize(o.settings)) return false;
  if (Copy(m_finisher.get(), modelrec::Finisher::Saddle)) {
    const uint16_t paperKind = Copy(m_printSize.get(), modelrec::Paper::Code);
    const bool booklet = On(o.settings, SB::BookletOn);
    // Classes 6 and 7 refuse their papers whether or not a booklet is on; class 5 and the rest
    // refuse theirs only for booklets. On class 5, paper code 13 fails with a booklet and
    // otherwise goes on to the paper's own StapleAllowed field.
    switch (Model(o.model, MF::FinisherClass)) {
      case 5:
        if (booklet && paperKind == 13) return false;
        break;
      case 6:
        if (OneOf(paperKind, {13, 14, 292, 281, 285, 286, 287})) return false;
        break;
      case 7:
        if (OneOf(paperKind, {13, 14, 292, 281, 285, 287})) return false;
        break;
      default:
        if (booklet && OneOf(paperKind, {5, 13})) return false;
        break;
    }
  }
  return Copy(m_printSize.get(), modelrec::Paper::StapleAllowed) != 0;
}

// Decides whether stapling can be offered. It reloads the cached records itself, and through
// LoadOutputBinRecord may reset the chosen bin to 0, so it is not free of side effects.
bool CAPIMainControlSet::IsFinishingChoiceAvailable() {
  Objects o = Gather();
  if (!o.model || !o.settings) return false;
  const DriverSettingsFields* s = o.settings;
  // The order is fixed: the finisher is found through the output bin, and CheckPaperSizeRule reads
  // all three copies.
  LoadPrintSizeRecord();
  LoadOutputBinRecord();
  LoadFinisherRecord();
  if (!CheckPaperSizeRule()) return false;
  if (Model(o.model, MB::MediaTypesOffered) &&
      (!LoadMediaTypeRecord() || !Copy(m_mediaType.get(), modelrec::MediaType::StapleAllowed)))
    return false;
  if (On(s, SB::PageListInterleaveOn)) return false;
  if (!LoadInputBinRecord() || !Copy(m_inputBin.get(), modelrec::InputBin::StapleAllowed)) return false;
  if (On(s, SB::SeparationByRotation)) return false;
  // A sorter bin (the record's byte at +20) is not offered for stapling.
  if (!m_outputBin || Copy(m_outputBin.get(), modelrec::OutputBin::Sorter) ||
      !Copy(m_outputBin.get(), modelrec::OutputBin::Finisher))
    return false;
  if (m_finisher) {
    if (!Copy(m_finisher.get(), modelrec::Finisher::Staple)) return false;
    // A booklet is stapled in the fold, which only a finisher with a saddle unit can do.
    if (On(s, SB::BookletOn) && !Copy(m_finisher.get(), modelrec::Finisher::Saddle)) return false;
  }
  // Offset separation alone does not rule out stapling; it does so only together with
  // OutputBinFlag1.
  if (On(s, SB::SeparationByOffset) && On(s, SB::OutputBinFlag1)) return false;
  if (On(s, SB::BiFold) || On(s, SB::TriFold)) return false;
  return !On(s, SB::Centred);
}

// Decides whether punching can be offered. Any of page-list interleaving, rotated separation, a
// fold or centring rules it out, as does a booklet on models with CustomSizeDuplex.
bool CAPIMainControlSet::CheckCapsOptionRule() {
  Objects o = Gather();
  if (!o.model || !o.settings) return false;
  const DriverSettingsFields* s = o.settings;
  if (!Model(o.model, MB::PunchOffered)) return false;
  LoadPrintSizeRecord();
  const bool media = Model(o.model, MB::MediaTypesOffered);
  // Models without binding edges refuse a single media value and ignore the paper. The others ask
  // the paper's and the media's own PunchAllowed fields; a custom size has no paper record, so
  // only the media is tested for it.
  if (!Model(o.model, MB::BindingEdges)) {
    if (media && (!LoadMediaTypeRecord() || Copy(m_mediaType.get(), modelrec::MediaType::Value) == kMediaKindNoPunch))
      return false;
  } else {
    if (!IsCustomSize(s) && !Copy(m_printSize.get(), modelrec::Paper::PunchAllowed)) return false;
    if (media && (!LoadMediaTypeRecord() || !Copy(m_mediaType.get(), modelrec::MediaType::PunchAllowed))) return false;
  }
  if (Model(o.model, MB::CustomSizeDuplex) && On(s, SB::BookletOn)) return false;
  if (On(s, SB::PageListInterleaveOn) || On(s, SB::SeparationByRotation)) return false;
  if (On(s, SB::BiFold) || On(s, SB::TriFold) || On(s, SB::Centred)) return false;
  return true;
}

// Guards the bi-fold in ApplyConstraints. Zero in either record means no folding, and 3 in either
// excludes this fold: paper 1 with media 2 passes, paper 1 with media 3 or 0 fails.
bool CAPIMainControlSet::IsSizeAndMediaNotKind3() {
  CApiPrinterData* pd = GetPrinterData();
  if (!pd) return false;
  const uint16_t paper = modelrec::Value(pd->GetCurrentPaperSize(), modelrec::Paper::FoldValue);
  const uint16_t media = modelrec::Value(pd->GetCurrentMediaType(), modelrec::MediaType::Fold);
  return paper && media && paper != 3 && media != 3;
}

// The tri-fold counterpart, where 2 is the excluding value: paper 1 with media 3 passes here,
// paper 1 with media 2 does not.
bool CAPIMainControlSet::IsSizeAndMediaNotKind2() {
  CApiPrinterData* pd = GetPrinterData();
  if (!pd) return false;
  const uint16_t paper = modelrec::Value(pd->GetCurrentPaperSize(), modelrec::Paper::FoldValue);
  const uint16_t media = modelrec::Value(pd->GetCurrentMediaType(), modelrec::MediaType::Fold);
  return paper && media && paper != 2 && media != 2;
}

// Reads two model bits only; neither the paper nor the media type enters into the answer.
bool CAPIMainControlSet::CanRotateAnyMedia() {
  Objects o = Gather();
  return o.model && (Model(o.model, MB::CollatesItselfToo) || Model(o.model, MB::CollatesItself));
}

// Whether the current paper suits separation by rotation, from the first source that applies: the
// short list for LetterA4Papers models, then the model's size mask, then the general list. Custom
// sizes always fail.
bool CAPIMainControlSet::IsMediaRuleSatisfied() {
  Objects o = Gather();
  if (!o.model || !o.settings || !o.devmode) return false;
  LoadPrintSizeRecord();
  if (IsCustomSize(o.settings)) return false;
  const uint16_t paperId = Copy(m_printSize.get(), modelrec::Paper::StringId);
  if (Model(o.model, MB::LetterA4Papers)) return OneOf(paperId, kRotationPaperIdsLetterA4);
  const uint16_t low = Model(o.model, MF::Word270), high = Model(o.model, MF::Word272);
  // The two words form a 32-bit mask over the paper index, low word first. Index 18 tests bit 2 of
  // the high word, and an index of 32 or more is refused. One non-zero word is enough to put the
  // mask in place of the id list.
  if (low || high) {
    const uint16_t index = o.settings->PrintSizeIndex;
    if (index < 16) return (low >> index) % 2 != 0;
    if (index < 32) return (high >> (index - 16)) % 2 != 0;
    return false;
  }
  return OneOf(paperId, kRotationPaperIds);
}

bool CAPIMainControlSet::IsRotatePossible() {
  Objects o = Gather();
  if (!o.model || !o.settings || !o.devmode || !o.setup) return false;
  // Rotation needs somewhere to hold the pages: a storage device, a RAM disk with at least the
  // memory the model asks for in Word52, or a model that collates by itself. The paper is tested
  // only after that.
  const bool storage = On(o.setup, SetupFlag::StorageDevice) || On(o.setup, SetupFlag::SecondStorage) ||
                       (On(o.setup, SetupFlag::RamDisk) &&
                        ReadField(o.setup, SetupField::MemorySize) >= Model(o.model, MF::Word52)) ||
                       CanRotateAnyMedia();
  return storage && IsMediaRuleSatisfied();
}

bool CAPIMainControlSet::CheckMediaRotationRule() {
  Objects o = Gather();
  if (!o.model || !o.setup) return false;
  const bool secondWithRam = Model(o.model, MB::NormalJobStorage) && On(o.setup, SetupFlag::RamDisk);
  // Without offered job storage only the pairing of NormalJobStorage and a RAM disk counts. With
  // it, finisher classes 3 and 5, a self-collating model or either storage device will do as well.
  if (!Model(o.model, MB::JobStorageOffered)) return secondWithRam;
  return OneOf(Model(o.model, MF::FinisherClass), {3, 5}) || Model(o.model, MB::CollatesItself) ||
         On(o.setup, SetupFlag::StorageDevice) || secondWithRam || On(o.setup, SetupFlag::SecondStorage);
}

bool CAPIMainControlSet::IsBindingEdgeAvailable() {
  Objects o = Gather();
  if (!o.model || !o.settings || !o.devmode || !o.setup) return false;
  const DriverSettingsFields* s = o.settings;
  if (PdlCode(o.setup) == PdlLanguage::Pdf || !Model(o.model, MB::BindingEdges)) return false;
  // Staple position 1 excludes a binding edge, so ApplyConstraints must correct the position
  // before it calls this test.
  if (On(s, SB::StapleOn) && StaplePosition(s) == kPositionStapleOn) return false;
  return !On(s, SB::SeparationByOffset) && !On(s, SB::SeparationByRotation);
}

void CAPIMainControlSet::ApplyBindingEdgeConstraints() {
  Objects o = Gather();
  if (!o.model || !o.settings) return;
  DriverSettingsFields* s = o.settings;
  if (!Model(o.model, MB::BindingEdges) || !On(s, SB::BindingInForce) || IsMediaRuleSatisfied()) return;
  const uint16_t edge = s->BindingEdge & SB::BindingEdgeMask;
  // On paper that cannot be rotated, edges 0 and 1 become 2; other values, including 4, stay. Only
  // the masked bits change, since the same word also holds the class fields.
  if (edge <= 1) s->BindingEdge = static_cast<uint16_t>((s->BindingEdge & ~SB::BindingEdgeMask) | 2);
}

// Records the orientation class in the BindingEdge word, then zeroes the gutter that does not
// belong to the bound side, so at most one of the two survives. When no binding edge is in force
// and no kind of duplex is on, both gutters are left alone.
void CAPIMainControlSet::ApplyGutterConstraints() {
  Objects o = Gather();
  if (!o.model || !o.settings || !o.devmode) return;
  DriverSettingsFields* s = o.settings;
  const bool turned = OneOf(s->NupPages, kTurnedNup);
  // Class 1 is portrait with an unturned layout or landscape with a turned one; the rest is class
  // 2. Portrait at 2 pages per sheet gives class 2, landscape at 2 gives class 1.
  const uint16_t orientationClass = ((o.devmode->dmOrientation == DMORIENT_PORTRAIT) != turned) ? 1 : 2;
  constexpr uint16_t kClassBits = 0x3u << SB::BindingClassShift;
  s->BindingEdge = static_cast<uint16_t>((s->BindingEdge & ~kClassBits) | (orientationClass << SB::BindingClassShift));
  if (!Model(o.model, MB::BindingEdges) || !On(s, SB::BindingInForce)) {
    if (!On(s, SB::DuplexOn) && !On(s, SB::ManualDuplex)) return;
    const bool longEdge = (s->DuplexBinding & settingsbit::DuplexBindingEdge) == settingsbit::BindingLongEdge;
    // Duplex alone decides the side here: class 1 with long-edge binding, or class 2 with
    // short-edge binding, clears GutterB, and the other two pairings clear GutterA.
    const bool zeroB = (orientationClass == 1) == longEdge;
    if (zeroB)
      s->GutterB = 0.0;
    else
      s->GutterA = 0.0;
    return;
  }
  const uint32_t edge = s->BindingEdge & SB::BindingEdgeMask;
  const uint32_t class1Edge = (s->BindingEdge >> SB::BindingClass1EdgeShift) & 0x3;
  const uint32_t class2Edge = (s->BindingEdge >> SB::BindingClass2EdgeShift) & 0x3;
  // Class 1 clears GutterA for edges 2 and 3, class 2 for edges 0 and 1. Edge 4 looks up the
  // class's own field: in class 1 with class1Edge 3, GutterA is cleared. Values above 4 clear B in
  // class 1 and A in class 2.
  bool zeroA;
  if (orientationClass == 1)
    zeroA = (edge == 2 || edge == 3) || (edge == kEdgeByClass && class1Edge >= 2);
  else
    zeroA = edge <= 1 || (edge == kEdgeByClass && class2Edge < 2) || edge > kEdgeByClass;
  if (zeroA)
    s->GutterA = 0.0;
  else
    s->GutterB = 0.0;
}

// Returns 0, 1 or 2. ApplyConstraints acts only on 0, which clears ReverseOrder. With no
// conflicting feature on, the result is 1, unless the device handles pages or the bin has no
// reverse, which give 0 at once.
int CAPIMainControlSet::GetInsertConflictLevel() {
  Objects o = Gather();
  if (!o.model || !o.settings || !o.setup) return 0;
  const DriverSettingsFields* s = o.settings;
  if (Model(o.model, MB::DevicePageFeatures) || On(s, SB::BinWithoutReverse)) return 0;
  bool busy = On(s, SB::BookletOn) || On(s, SB::ManualDuplex);
  if (!OneOf(PdlCode(o.setup), kInsertFreePdls)) busy = busy || AnyInsertOn(s);
  if (!On(s, SB::OutputBinFlag5) || Model(o.model, MB::FaceUpAlwaysReversed) || !On(o.setup, SetupFlag::FaceUpReverseOff))
    return busy ? 0 : 1;
  // A conflicting feature gives 2 instead of 0 here, so with flag 5 on and FaceUpReverseOff set
  // the reverse order survives it.
  return busy ? 2 : 1;
}

bool CAPIMainControlSet::NeedsJobBuffering() {
  Objects o = Gather();
  if (!o.model || !o.settings || !o.setup) return false;
  const DriverSettingsFields* s = o.settings;
  const bool pageHandling = NeedsDriverPageHandling(o.model, s, o.setup);
  // With collation off, or with storage or a self-collating model behind it, only the driver's
  // page handling can call for buffering.
  if (!On(s, SB::Collate) || On(o.setup, SetupFlag::StorageDevice) || On(o.setup, SetupFlag::RamDisk) ||
      On(o.setup, SetupFlag::SecondStorage) || CanRotateAnyMedia())
    return pageHandling;
  const ModelCapabilityRecord* bin = o.pd->GetCurrentOutputBin();
  // From here the job is collated with nothing in the printer to hold it, so it is buffered,
  // unless a bin of kind 18 is chosen with the mailbox off.
  if (On(s, SB::MailboxOn) || !bin || modelrec::Value(bin, modelrec::OutputBin::Value) != kBinKindBuffered) return true;
  return pageHandling;
}

void CAPIMainControlSet::SetJobBuffered() {
  if (DriverSettingsFields* s = Gather().settings) Put(s, SB::JobBuffered, true);
}

void CAPIMainControlSet::ClearJobBuffered() {
  if (DriverSettingsFields* s = Gather().settings) Put(s, SB::JobBuffered, false);
}

// Looks through all installed output bins, not just the chosen one, for a saddle finisher, and
// stops at the first match.
bool CAPIMainControlSet::CheckOutputBinRule() {
  Objects o = Gather();
  CPrinterCommonData* common = GetCommonData();
  if (!o.model || !o.setup || !common) return false;
  InstallItem* bins = nullptr;
  int count = 0;
  if (!common->GetOutputBins(&bins, &count)) return false;
  // Fills in the flags that the loop tests, from the installed-options mask; it has to run before
  // the loop for uninstalled bins to be skipped.
  common->SetOutputBinInstallFlags(bins, count, ReadField(o.setup, SetupField::InstalledOptions));
  const uint32_t finisherClass = Model(o.model, MF::FinisherClass);
  for (int i = 0; i < count; ++i) {
    if (!bins[i].flag) continue;
    const uint16_t finisher = modelrec::Value(bins[i].record, modelrec::OutputBin::Finisher);
    if (!finisher) continue;
    const ModelCapabilityRecord* record = o.pd->FindCapability(modelrec::kCatFinisher, finisher);
    if (!modelrec::Value(record, modelrec::Finisher::Saddle)) continue;
    const uint16_t kind = modelrec::Value(bins[i].record, modelrec::OutputBin::Value);
    // Kind 69 is enough by itself, while kind 34 also needs finisher class 3, 4 or 5.
    if ((kind == kBinKindSaddle34 && OneOf(finisherClass, kSaddle34Classes)) || kind == kBinKindSaddle69) return true;
  }
  return false;
}

bool CAPIMainControlSet::IsLongPaper() {
  Objects o = Gather();
  if (!o.pd || !o.settings) return false;
  // The count is refreshed here because MarkLongPaper depends on it and the paper loader may not
  // have run yet.
  m_wPaperCount = static_cast<uint16_t>(std::max(o.pd->CountCapabilities(modelrec::kCatPaper), 0));
  return settingsmodel::MarkLongPaper(o.settings, m_wPaperCount);
}

// Makes the staple position fit the bin, finisher and paper. Models that fold by media are left
// alone. Position 1 is forced for saddle bins, moved to 3 where the bin has no saddle kind, or
// dropped to 2 where stapling is not possible.
void CAPIMainControlSet::ApplyStaplePositionConstraints() {
  Objects o = Gather();
  if (!o.model || !o.settings) return;
  if (Model(o.model, MB::FoldByMedia) || Model(o.model, MB::FoldByMediaToo)) return;
  DriverSettingsFields* s = o.settings;
  const bool booklet = On(s, SB::BookletOn);
  // The bin must load before the finisher. Without either, only a booklet's position 1 is
  // withdrawn.
  if (!LoadOutputBinRecord() || !LoadFinisherRecord()) {
    if (booklet && StaplePosition(s) == kPositionStapleOn) SetStaplePosition(s, kPositionNone);
    return;
  }
  CPrinterCommonData* common = GetCommonData();
  if (!common || o.pd->CountCapabilities(modelrec::kCatOption) <= 0) return;
  OptionItem* options = nullptr;
  int count = 0;
  bool has28 = false;
  if (common->GetInstalledOptionItems(&options, &count))
    for (int i = 0; i < count; ++i)
      if (options[i].installed && modelrec::Value(options[i].record, modelrec::Option::Code) == kOptionCode28) has28 = true;
  const uint8_t saddle = Copy(m_finisher.get(), modelrec::Finisher::Saddle);
  const uint16_t binKind = Copy(m_outputBin.get(), modelrec::OutputBin::Value);
  const uint32_t finisherClass = Model(o.model, MF::FinisherClass);
  // This call also loads m_printSize, which the booklet check at the end reads.
  if (!IsFinishingChoiceAvailable()) {
    // An installed option with code 28 or an active booklet keeps position 1 even though the
    // general staple test fails; the booklet's paper is still checked below.
    if (!has28 && !booklet && StaplePosition(s) == kPositionStapleOn) SetStaplePosition(s, kPositionNone);
  } else if (saddle && ((binKind == kBinKindSaddle34 && OneOf(finisherClass, kSaddle34Classes)) ||
                        OneOf(binKind, kSaddleBinKinds))) {
    Put(s, SB::StapleOn, true);
    SetStaplePosition(s, kPositionStapleOn);
  } else if (On(s, SB::StapleOn) && StaplePosition(s) == kPositionStapleOn && binKind != kBinKindSaddle34 &&
             binKind != kBinKindSaddle69 && (!booklet || (has28 && !saddle))) {
    SetStaplePosition(s, kPositionBoth);
  }
  // Runs after the position has been chosen, so it can take back a position 1 set just above. For
  // a booklet on class 6, paper code 14 ends with position 2, while on class 5 it keeps 1.
  if (booklet && saddle && StaplePosition(s) == kPositionStapleOn) {
    const uint16_t paperKind = Copy(m_printSize.get(), modelrec::Paper::Code);
    bool refused;
    if (finisherClass == 5)
      refused = paperKind == 13;
    else if (finisherClass == 6 || finisherClass == 7)
      refused = OneOf(paperKind, {13, 14, 292});
    else
      refused = OneOf(paperKind, {5, 13});
    if (refused) SetStaplePosition(s, kPositionNone);
  }
}

// The branches exclude one another and the first match wins. PDL codes 1 and 2 drop inserts unless
// the device handles pages; manual-duplex models drop them only while manual duplex is on; the
// remaining CustomSizeDuplex models keep them, fitted to the sheets, as long as the page order is
// right.
void CAPIMainControlSet::ApplyCoverInsertConstraints() {
  Objects o = Gather();
  if (!o.model || !o.settings || !o.setup) return;
  DriverSettingsFields* s = o.settings;
  if (!Model(o.model, MB::DevicePageFeatures) && OneOf(PdlCode(o.setup), kInsertFreePdls)) {
    ClearInserts(s);
  } else if (Model(o.model, MB::ManualDuplex)) {
    if (On(s, SB::ManualDuplex)) ClearInserts(s);
  } else if (Model(o.model, MB::CustomSizeDuplex)) {
    if (!PageOrderCondition(o))
      ClearInserts(s);
    else
      settingsmodel::FitInsertsToSheets(s);
  }
}

// Inserts and several pages per sheet exclude each other outside a booklet, and fromLayout says
// which side gives way. If true, the layout stays: 4 pages per sheet drops the inserts. If false,
// the inserts stay: the layout returns to 1 page and the setup record is marked InsertsLeftNup.
void CAPIMainControlSet::AdjustInsertFlags(SetupData* setup, DriverSettingsFields* s, bool fromLayout) {
  if (!setup || !s) return;
  const bool booklet = On(s, SB::BookletOn);
  if (fromLayout) {
    if (s->NupPages < 2 || booklet) {
      settingsmodel::MarkCoverInside(s);
    } else {
      ClearInserts(s);
    }
  } else if (!booklet && AnyInsertOn(s)) {
    settingsmodel::SetNupPages(s, 1);
    settingsmodel::SetCellsTurned(s, false);
    Put(setup, ZpdlOption::InsertsLeftNup, true);
  }
}

// Walks the records in table order and returns the first match for the PDL, or the final one when
// last is set. Null means no match or no printer data; the record is borrowed.
const ModelCapabilityRecord* CAPIMainControlSet::FindPdlDefaultResolution(CApiPrinterData* pd, uint16_t pdl, bool last) {
  const ModelCapabilityRecord* found = nullptr;
  const int count = pd ? pd->CountCapabilities(modelrec::kCatDefaultResolution) : 0;
  for (int i = 0; i < count; ++i) {
    const ModelCapabilityRecord* record = pd->FindCapability(modelrec::kCatDefaultResolution, static_cast<uint16_t>(i));
    if (modelrec::Value(record, modelrec::DefaultResolution::PdlId) != pdl) continue;
    found = record;
    if (!last) break;
  }
  return found;
}

void CAPIMainControlSet::FollowPrintQuality(const Objects& o, uint32_t dpi) {
  if (!o.devmode) return;
  // These models take the named, negative DMRES values instead of a dpi. The comparisons run in
  // sequence, so if two items share a code the later one wins, and with no match the old quality
  // stays. ModelResolutionCode must already be set when this is called.
  if (Model(o.model, MB::ResolutionHigh)) {
    const uint16_t code = o.settings->ModelResolutionCode;
    short quality = o.devmode->dmPrintQuality;
    if (code == Model(o.model, MF::ResolutionHighItem)) quality = DMRES_HIGH;
    if (code == Model(o.model, MF::ResolutionMediumItem)) quality = DMRES_MEDIUM;
    if (code == Model(o.model, MF::ResolutionLowItem)) quality = DMRES_LOW;
    if (code == Model(o.model, MF::ResolutionDraftItem)) quality = DMRES_DRAFT;
    o.devmode->dmPrintQuality = quality;
    return;
  }
  o.devmode->dmPrintQuality = static_cast<short>(dpi);
  o.devmode->dmYResolution = static_cast<short>(dpi);
}

// Writes one kind to every place that holds it. Kinds above 3 change nothing, since the dpi and
// flag tables have four entries. Kind 3, for example, stores 300 dpi and code 3, then passes both
// on to the DEVMODE.
void CAPIMainControlSet::ApplyResolutionKind(const Objects& o, uint16_t kind) {
  if (kind > 3) return;
  DriverSettingsFields* s = o.settings;
  s->ResolutionX = kDpiOfKind[kind];
  Put(s, SB::ResolutionFine, kind == static_cast<uint16_t>(ResolutionKind::k600Fine));
  s->ResolutionCode = kind;
  s->ModelResolutionCode = Model(o.model, FieldElement(MF::ResolutionCodeItems, kind));
  FollowPrintQuality(o, kDpiOfKind[kind]);
}

// Resets resolution and quality to the defaults of the setup's current PDL. If that PDL has no
// default record, nothing changes.
void CAPIMainControlSet::ApplyResolutionConstraints() {
  Objects o = Gather();
  if (!o.model || !o.settings || !o.setup || !GetCommonData()) return;
  DriverSettingsFields* s = o.settings;
  const uint8_t pdl = PdlCode(o.setup);
  const ModelCapabilityRecord* record = FindPdlDefaultResolution(o.pd, pdl, false);
  if (!record) return;
  // Must be worked out before ApplyResolutionKind, which can overwrite both values compared here.
  // A match, or a ResolutionX of 1, takes the record's default quality; anything else becomes
  // choice 3, the custom quality.
  const bool sameY = o.devmode && static_cast<uint32_t>(o.devmode->dmYResolution) == s->ResolutionX;
  const int32_t choice = (sameY || s->ResolutionX == 1)
                             ? modelrec::Value(record, modelrec::DefaultResolution::DefaultQuality)
                             : 3;
  s->DefaultPrintQuality = choice;
  if (choice >= 0 && choice <= 3)
    ApplyResolutionKind(o, modelrec::Value(record, modelrec::DefaultResolution::QualityModeKind(choice)));
  Put(s, SB::QualityFlag, true);
  s->SettingFlags &= ~(SB::DimPrintMask << SB::DimPrintShift);
  // The quality's PDL is kept only where the record may hold it (-1 to 3); a larger PDL code
  // would make the whole record invalid.
  if (pdl <= settingsbit::QualityPdlMost) s->Setting544 = pdl;
  s->ResolutionEnhancement = 1;
  s->DimPrintChoice = 0;
  // The custom resolution fields always follow mode 3, whichever choice was made above, so they
  // are ready if the user switches to the custom quality.
  const uint16_t customKind = modelrec::Value(record, modelrec::DefaultResolution::QualityModeKind(3));
  if (customKind <= 3) {
    s->ResolutionY = kDpiOfKind[customKind];
    s->CustomResolutionFlag = kCustomFlagOfKind[customKind];
  }
}

// The order of steps is part of the rule: each step reads flags that earlier ones have settled.
// Duplex comes before booklet, booklet before stapling, folding and punching, and page order
// before buffering. If any object is missing, nothing is changed.
void CAPIMainControlSet::ApplyConstraints() {
  Objects o = Gather();
  if (!m_pCollection || !o.pd || !o.model || !o.settings || !o.devmode || !o.setup) return;
  DriverSettingsFields* s = o.settings;
  const bool manual = Model(o.model, MB::ManualDuplex);
  settingsmodel::KeepModelsDuplexKind(s, o.model);

  LoadPrintSizeRecord();
  LoadInputBinRecord();
  if (Model(o.model, MB::MediaTypesOffered)) LoadMediaTypeRecord();
  LoadOutputBinRecord();
  LoadFinisherRecord();

  const bool duplexOffered = IsDuplexAvailable();
  // A forced duplex that is also locked is switched back on, but only while duplex can be offered.
  // The DEVMODE value is worked out again further down from the record.
  if (duplexOffered && On(s, SB::DuplexForced) && On(o.setup, kLockItemDuplex)) {
    o.devmode->dmDuplex = kDuplexLong;
    settingsmodel::SetDuplexOn(s, true);
  }
  settingsmodel::ApplyDuplexOffer(s, o.model, duplexOffered);

  if (IsBookletAvailable()) {
    settingsmodel::SetBookletOffered(s, true);
  } else {
    // The pages-per-sheet layout goes together with the booklet it belonged to, unless it is
    // locked or forced. This has to be tested before BookletOn is cleared just below.
    if (s->NupPages > 1 && On(s, SB::BookletOn) && !On(o.setup, SetupUiFlag::LockPagesPerSheet) &&
        !On(s, SB::PagesPerSheetForced)) {
      settingsmodel::SetNupPages(s, 1);
      settingsmodel::SetPageOrder(s, kNupOrderDefault);
      settingsmodel::SetNupBorders(s, false);
      settingsmodel::SetCellsTurned(s, false);
    }
    settingsmodel::SetBookletOn(s, false);
    settingsmodel::SetBookletOffered(s, false);
  }

  if (IsFinishingChoiceAvailable()) {
    Put(s, SB::BinCanStaple, true);
  } else {
    Put(s, SB::BinCanStaple, false);
    Put(s, SB::StapleOn, false);
  }

  if (Model(o.model, MB::FoldByMedia) || Model(o.model, MB::FoldByMediaToo)) {
    if (!IsSizeAndMediaNotKind3()) {
      Put(s, SB::BiFold, false);
      // The sheet count shares its word with other fields, so only its six bits are replaced, and
      // it returns to 1 rather than 0.
      s->BookletFold = (s->BookletFold & ~(0x3Fu << SB::BiFoldCountShift)) | (1u << SB::BiFoldCountShift);
    }
    if (!IsSizeAndMediaNotKind2()) {
      Put(s, SB::TriFold, false);
      s->BookletFold = (s->BookletFold & ~(0x3Fu << SB::TriFoldCountShift)) | (1u << SB::TriFoldCountShift);
      Put(s, SB::TriFoldLeftUp, false);
      Put(s, SB::TriFoldOutside, false);
    }
  }

  if (CheckCapsOptionRule()) {
    Put(s, SB::BinCanPunch, true);
  } else {
    Put(s, SB::BinCanPunch, false);
    Put(s, SB::PunchOn, false);
  }

  if (!IsRotatePossible()) Put(s, SB::SeparationByRotation, false);
  // ReverseOrder is settled before the buffering test and the duplex value, because
  // NeedsDriverPageHandling reads it for both.
  if (GetInsertConflictLevel() == 0) Put(s, SB::ReverseOrder, false);
  if (NeedsJobBuffering())
    SetJobBuffered();
  else
    ClearJobBuffered();

  o.devmode->dmDuplex = settingsmodel::DevModeDuplexOf(s, NeedsDriverPageHandling(o.model, s, o.setup));

  // Staple position, binding edge and gutter follow in this order: IsBindingEdgeAvailable reads
  // the position, and the gutter rule reads both the edge and BindingInForce.
  ApplyStaplePositionConstraints();
  ApplyCoverInsertConstraints();
  ApplyBindingEdgeConstraints();
  if (!IsBindingEdgeAvailable()) Put(s, SB::BindingInForce, false);
  ApplyGutterConstraints();

  if (!manual && Model(o.model, MB::CustomSizeDuplex) &&
      (On(s, SB::BookletOn) || (On(s, SB::DuplexOn) && AnyInsertOn(s))))
    Put(o.setup, SetupFlag::DuplexUnitMark, true);
  // This pass only ever sets the duplex mark; no branch here clears it.
  if (manual && On(s, SB::ManualDuplex)) Put(o.setup, SetupFlag::DuplexUnitMark, true);

  const uint8_t pdl = PdlCode(o.setup);
  // Runs only when the PDL differs from the one last recorded. The resolution is reset only if it
  // does not fit the new PDL, and the new code is stored last, even when the PDL has no default
  // record.
  if (s->PdlCode != pdl) {
    if (const ModelCapabilityRecord* record = FindPdlDefaultResolution(o.pd, pdl, false)) {
      namespace DR = modelrec::DefaultResolution;
      bool misfit;
      switch (s->DefaultPrintQuality) {
        case 1: misfit = s->ResolutionCode != modelrec::Value(record, DR::Proof); break;
        case 2: misfit = s->ResolutionCode != modelrec::Value(record, DR::Draft); break;
        // The custom quality accepts any resolution in the PDL's bit mask. With mask 6, code 2
        // fits and code 3 does not; codes of 16 and more are refused before the shift.
        case 3: misfit = s->ResolutionCode >= 16 || (modelrec::Value(record, DR::ResolutionMask) >> s->ResolutionCode) % 2 == 0; break;
        default: misfit = s->ResolutionCode != modelrec::Value(record, DR::HighQuality); break;
      }
      if (misfit) ApplyResolutionConstraints();
    }
    s->PdlCode = pdl;
  }

  if (On(s, SB::CorrectionDriver) && s->ColorReprod == kPantoneReproduction) {
    uint32_t pantone = 0, size = sizeof pantone;
    // A failed read or a value of another size counts as no support, and the reproduction choice
    // then falls back to 0.
    if (!o.pd->GetPrinterDataValue("PantoneSupport", &pantone, &size) || size != sizeof pantone) pantone = 0;
    if (OneOf(pdl, kPantonePdls) && pantone)
      s->DefaultPrintQuality = 0;
    else
      settingsmodel::SetReproduction(s, 0);
  }

  if (s->PdlCode == PdlLanguage::Pdf) {
    Put(s, SB::Rotated, false);
    Put(s, SB::TrueTypeHandling, false);
    if (o.devmode->dmTTOption == kDeviceSubstitution) {
      // A language override in the setup takes the place of the user interface language. Only the
      // low byte, the primary language, is compared: 0x0411 gives 17 and so option 1, 0x0409 gives
      // 9 and so option 2.
      const uint16_t language = ReadField(o.setup, SetupField::LanguageOverrideOn)
                                    ? static_cast<uint16_t>(ReadField(o.setup, SetupField::LanguageOverride))
                                    : o.pd->GetUILanguage();
      o.devmode->dmTTOption = static_cast<short>(OneOf(language & 0xFF, kFarEastLanguages) ? kPdfTrueTypeFarEast : kPdfTrueTypeOther);
    }
    settingsmodel::LeaveSystemCorrection(s, modelrec::ColourClass(o.model));
    ClearInserts(s);
    settingsmodel::StopJobStorage(s);
    // These three options live in private DEVMODE records outside the settings record. Each is
    // switched off only if its record is present, and the record's own length is passed along with
    // the write.
    if (DevmodePrivateRecord* r = o.pd->FindDevModeRecord(proepiblock::kId, 0)) WriteFieldIn(r, r->dwLength, proepiblock::On, 0);
    if (DevmodePrivateRecord* r = o.pd->FindDevModeRecord(securityselection::kId, 0))
      WriteFieldIn(r, r->dwLength, securityselection::On, 0);
    if (DevmodePrivateRecord* r = o.pd->FindDevModeRecord(securityblock::kId, 0)) WriteFieldIn(r, r->dwLength, securityblock::On, 0);
    // Replaces the whole word, not just the position, so the other staple bits are cleared too.
    // The count below loses only its low byte.
    s->Staple = kPositionNone;
    s->StapleCount = static_cast<uint16_t>(s->StapleCount & ~0xFFu);
    s->Punch = kPunchNone;
    Put(s, SB::SeparationByOffset, false);
    Put(s, SB::OutputBinFlag1, false);
    Put(s, SB::SeparationByRotation, false);
    Put(s, SB::BindingInForce, false);
    Put(s, SB::BindingBit8, false);
  }

  // EMF spooling needs a listed PDL, no ZPDL output under that PDL, and write access to the
  // printer data. The rule only turns spooling off; it never turns it on.
  const bool emfAllowed = OneOf(pdl, kEmfPdls) && !(pdl == PdlLanguage::Zpdl && On(o.setup, ZpdlOption::ZpdlOutput)) &&
                          o.pd->IsWriteAllowed();
  if (!emfAllowed) Put(s, SB::EMFSpooling, false);
}
