#include "fsmain/SettingsModelPublishing.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "fsmain/SettingsModel.h"
#include "fsmain/SettingsModelCovers.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/RecordField.h"
#include "printerdata/SetupDataLayout.h"

namespace publishing {
namespace {

namespace SB = SettingsBit;

template <class T>
bool On(const DriverSettingsFields* s, FieldBit<T> bit) {
  return ReadBit(s, bit);
}

template <class T>
void Put(DriverSettingsFields* s, FieldBit<T> bit, bool on) {
  const T value = ReadField(s, bit.field);
  WriteField(s, bit.field, static_cast<T>(on ? (value | bit.mask) : (value & ~bit.mask)));
}

// The first insert page sits at bit 3 of PageInsertFlags, then three pages in each of the
// first two PageInsertPages words and one in the third.
struct PageSlot {
  TypedField<uint32_t> field;
  uint32_t shift;
};
PageSlot SlotOf(int i) {
  if (i < 3) return {SETTINGS_FIELD(PageInsertFlags), SB::InsertPagesFirstShift + SB::InsertPageBits * i};
  const int word = (i - 3) / 3;
  return {SETTINGS_ELEMENT(PageInsertPages, word), SB::InsertPageBits * ((i - 3) % 3)};
}

// A source stored as a media-type word (its mark at markBit, the code above it) and a bin
// word (mark at bit 0, the code above it); the bin wins when both are marked.
Source LoadSource(uint16_t mediaWord, uint32_t mediaShift, uint16_t binWord, Source defaultSource) {
  if (binWord & 1u) return {static_cast<uint16_t>(binWord >> SB::BinSourceShift), true};
  if (mediaWord & (1u << (mediaShift - 1))) return {static_cast<uint16_t>(mediaWord >> mediaShift), false};
  return defaultSource;
}

// Store a source: the chosen kind's word takes the code and its mark, the other kind's word
// loses its mark and keeps its code.
void StoreSource(Source source, TypedField<uint16_t> mediaField, uint32_t mediaShift, TypedField<uint16_t> binField,
                 DriverSettingsFields* s) {
  const uint16_t media = ReadField(s, mediaField), bin = ReadField(s, binField);
  const uint16_t mediaMark = static_cast<uint16_t>(1u << (mediaShift - 1));
  const uint16_t lowKept = static_cast<uint16_t>(mediaMark - 1);  // bits below the mark keep their values
  if (source.isTray) {
    WriteField(s, binField, static_cast<uint16_t>((source.code << SB::BinSourceShift) | 1u));
    WriteField(s, mediaField, static_cast<uint16_t>(media & ~mediaMark));
  } else {
    const uint16_t codeBits = static_cast<uint16_t>(source.code << mediaShift);
    WriteField(s, mediaField, static_cast<uint16_t>(codeBits | mediaMark | (media & lowKept)));
    WriteField(s, binField, static_cast<uint16_t>(bin & ~1u));
  }
}

std::vector<std::string> Split(const std::string& text, const char* separators) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : text) {
    if (std::string_view(separators).find(c) != std::string_view::npos) {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

// The decimal value of the leading digits (an item holds nine characters at most).
int LeadingNumber(const std::string& part) {
  int n = 0;
  for (char c : part) {
    if (c < '0' || c > '9') break;
    n = n * 10 + (c - '0');
  }
  return n;
}

// The printer languages that take the user media type.
bool LanguageTakesUserMedia(uint8_t pdl) {
  namespace PL = PdlLanguage;
  return pdl == PL::PclXl || pdl == PL::Pcl || pdl == PL::Pcl5e || pdl == PL::Zpdl || pdl == PL::Zorbitalk ||
         pdl == PL::Pdf || pdl == PL::None;
}

}  // namespace

bool MediaSourcesUsed(const ModelRecord* model, uint8_t pdl) {
  if (!model) return false;
  namespace MB = modelrec::ModelBit;
  return ReadBit(model, MB::MediaTypesOffered) && !ReadBit(model, MB::PublishingTraysOnly) &&
         (pdl != PdlLanguage::PclXl || ReadField(model, modelrec::Model::Word178) != modelrec::Model::kPdlClassMediaByCommand);
}

Source DefaultSource(bool mediaSourcesUsed, const ModelRecord* model, uint8_t pdl, uint16_t firstBin) {
  if (!mediaSourcesUsed) return {firstBin, true};
  const bool userLanguage = LanguageTakesUserMedia(pdl);
  const bool user = model && ReadBit(model, modelrec::ModelBit::UserMediaType) && userLanguage;
  return {user ? kUserMediaType : kPlainMediaType, false};
}

void LoadCovers(const DriverSettingsFields* s, Source defaultSource, State* state) {
  state->coverOn = On(s, SB::CoverOn);
  state->frontCoverOnly = On(s, SB::CoverFrontOnly);
  state->frontAndBackCovers = On(s, SB::CoverBack);
  if (state->frontCoverOnly == state->frontAndBackCovers) {
    state->frontAndBackCovers = On(s, SB::BookletOn);
    state->frontCoverOnly = !state->frontAndBackCovers;
  }
  state->frontCoverPrintFront = On(s, SB::FrontCoverPrintFront);
  state->frontCoverPrintBack = On(s, SB::FrontCoverPrintBack);
  state->backCoverPrintBack = On(s, SB::BackCoverPrintBack);
  state->backCoverPrintFront = On(s, SB::BackCoverPrintFront);
  state->coverSource = LoadSource(s->CoverMediaSource, SB::CoverMediaTypeShift, s->CoverBinSource, defaultSource);
  auto& r = state->remembered;
  r.frontCoverOnly = state->frontCoverOnly;
  r.frontAndBackCovers = state->frontAndBackCovers;
  r.frontCoverPrintFront = state->frontCoverPrintFront;
  r.frontCoverPrintBack = state->frontCoverPrintBack;
  r.backCoverPrintBack = state->backCoverPrintBack;
  r.backCoverPrintFront = state->backCoverPrintFront;
}

void LoadInserts(const DriverSettingsFields* s, Source defaultSource, State* state) {
  state->insertOn = On(s, SB::PageInsertsOn);
  state->insertPrintFront = On(s, SB::PageInsertPrintFront);
  state->insertPrintBack = On(s, SB::PageInsertPrintBack);
  state->remembered.insertPrintFront = state->insertPrintFront;
  state->remembered.insertPrintBack = state->insertPrintBack;
  state->pageListText = BuildPageListText(StoredInsertPages(s));
  state->insertSource =
      LoadSource(s->PageInsertMediaSource, SB::InsertMediaTypeShift, s->PageInsertBinSource, defaultSource);
}

void LoadTransparencies(const DriverSettingsFields* s, Source defaultSource, State* state) {
  state->transparencyOn = On(s, SB::OhpInsertOn);
  state->printBacking = On(s, SB::OhpInsertOption);
  state->remembered.printBacking = state->printBacking;
  state->transparencySource =
      LoadSource(s->OhpInsertMediaSource, SB::OhpMediaTypeShift, s->OhpInsertBinSource, defaultSource);
}

std::array<int, kInsertPageCount> StoredInsertPages(const DriverSettingsFields* s) {
  std::array<int, kInsertPageCount> pages{};
  for (int i = 0; i < kInsertPageCount; ++i) {
    const PageSlot slot = SlotOf(i);
    pages[static_cast<size_t>(i)] = static_cast<int>((ReadField(s, slot.field) >> slot.shift) & SB::InsertPageMask);
  }
  return pages;
}

void StoreGroups(const State& st, DriverSettingsFields* s) {
  Put(s, SB::CoverOn, st.coverOn);
  Put(s, SB::CoverFrontOnly, st.frontCoverOnly);
  Put(s, SB::CoverBack, st.frontAndBackCovers);
  Put(s, SB::FrontCoverPrintBack, st.frontCoverPrintBack);
  Put(s, SB::BackCoverPrintFront, st.backCoverPrintFront);
  Put(s, SB::FrontCoverPrintFront, st.frontCoverPrintFront);
  Put(s, SB::BackCoverPrintBack, st.backCoverPrintBack);
  StoreSource(st.coverSource, SETTINGS_FIELD(CoverMediaSource), SB::CoverMediaTypeShift, SETTINGS_FIELD(CoverBinSource), s);
  settingsmodel::MarkCoverInside(s);

  Put(s, SB::PageInsertsOn, st.insertOn);
  Put(s, SB::PageInsertPrintFront, st.insertPrintFront);
  Put(s, SB::PageInsertPrintBack, st.insertPrintBack);
  StoreInsertPages(st.insertPages, s);
  StoreSource(st.insertSource, SETTINGS_FIELD(PageInsertMediaSource), SB::InsertMediaTypeShift,
              SETTINGS_FIELD(PageInsertBinSource), s);
  Put(s, SB::InsertSourcePrinted, st.insertPrintBack);

  Put(s, SB::OhpInsertOn, st.transparencyOn);
  Put(s, SB::OhpInsertOption, st.printBacking);
  StoreSource(st.transparencySource, SETTINGS_FIELD(OhpInsertMediaSource), SB::OhpMediaTypeShift,
              SETTINGS_FIELD(OhpInsertBinSource), s);

  // The extra sheets go between the job's own pages: the printer must keep each copy whole.
  if (st.transparencyOn) Put(s, SB::Collate, true);
  if (st.coverOn || st.insertOn || st.transparencyOn) {
    Put(s, SB::Collate, true);
    Put(s, SB::SettingFlag15, true);
  }
}

void SetInsertsOn(DriverSettingsFields* s, bool on) {
  if (s) Put(s, SB::PageInsertsOn, on);
}

void SetTransparenciesOn(DriverSettingsFields* s, bool on) {
  if (s) Put(s, SB::OhpInsertOn, on);
}

void StoreInsertPages(const std::array<int, kInsertPageCount>& pages, DriverSettingsFields* s) {
  if (!s) return;
  for (int i = 0; i < kInsertPageCount; ++i) {
    const PageSlot slot = SlotOf(i);
    const uint32_t page = static_cast<uint32_t>(pages[static_cast<size_t>(i)]) & SB::InsertPageMask;
    const uint32_t word = ReadField(s, slot.field) & ~(SB::InsertPageMask << slot.shift);
    WriteField(s, slot.field, word | (page << slot.shift));
  }
}

std::vector<SourceEntry> BuildSourceList(const std::vector<Bin>& bins, const std::vector<Media>& media,
                                         bool mediaSourcesUsed, uint8_t pdl, bool backingSheets) {
  std::vector<const Bin*> eligible;
  std::vector<uint16_t> places;
  for (size_t i = 0; i < bins.size(); ++i) {
    const Bin& bin = bins[i];
    if (!bin.installed || bin.code == kAutoSelectBin || (backingSheets && bin.code == kManualFeedBin)) continue;
    eligible.push_back(&bin);
    places.push_back(static_cast<uint16_t>(i));
  }
  std::vector<SourceEntry> list;
  if (mediaSourcesUsed) {
    for (size_t j = 0; j < media.size(); ++j) {
      const Media& m = media[j];
      const bool held = j < 32 && std::any_of(eligible.begin(), eligible.end(),
                                              [j](const Bin* b) { return (b->mediaMask >> j) & 1u; });
      if (!held || m.code == kUnlistedMediaType || (m.code == kUserMediaType && !LanguageTakesUserMedia(pdl))) continue;
      list.push_back({true, m.code, static_cast<uint16_t>(j), m.nameId});
    }
  }
  for (size_t i = 0; i < eligible.size(); ++i) list.push_back({false, eligible[i]->code, places[i], eligible[i]->nameId});
  return list;
}

int SelectSource(const std::vector<SourceEntry>& list, Source* source) {
  if (list.empty()) return -1;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].isMedia == !source->isTray && list[i].code == source->code) return static_cast<int>(i);
  *source = {list[0].code, !list[0].isMedia};
  return 0;
}

void ReplaceUninstalledTrays(const std::vector<Bin>& bins, uint16_t defaultBin, DriverSettingsFields* s) {
  if (!s) return;
  const auto replace = [&](TypedField<uint16_t> field) {
    const uint16_t word = ReadField(s, field);
    const uint16_t code = static_cast<uint16_t>(word >> SB::BinSourceShift);
    const Bin* last = nullptr;
    for (const Bin& bin : bins)
      if (bin.code == code) last = &bin;
    if (last && !last->installed)
      WriteField(s, field, static_cast<uint16_t>((word & SB::CoverSourceIsBin.mask) | (defaultBin << SB::BinSourceShift)));
  };
  if (On(s, SB::CoverOn)) replace(SETTINGS_FIELD(CoverBinSource));
  replace(SETTINGS_FIELD(PageInsertBinSource));
  if (On(s, SB::OhpInsertOn)) replace(SETTINGS_FIELD(OhpInsertBinSource));
}

bool IsMediaDuplexCapable(const std::vector<Media>& media, uint16_t code) {
  for (const Media& m : media)
    if (m.code == code) return m.duplex;
  return false;
}

GroupsUsable UsableGroups(const GroupFacts& f) {
  GroupsUsable u;
  const bool heldAboveOne = f.pagesPerSheetHeld && f.pagesPerSheet != 1;
  if (f.booklet) {
    u.cover = true;
    return u;
  }
  u.cover = u.insert = !heldAboveOne;
  if (f.duplex && f.policyPagesPerSheet == 0) return u;
  u.transparency = f.mediaTypesOffered && f.transparencyMedia && !f.coverOn && !f.insertOn && !heldAboveOne;
  if (u.transparency && f.transparencyOn) u.cover = u.insert = false;
  return u;
}

SavedLayout SaveLayout(const DriverSettingsFields* settings, const void* poster) {
  SavedLayout saved;
  saved.pagesPerSheet = settingsmodel::PagesPerSheet(settings);
  if (poster) {
    std::copy_n(static_cast<const uint8_t*>(poster), saved.poster.size(), saved.poster.begin());
    saved.hasPoster = true;
  }
  return saved;
}

void MakeRoomForSheets(DriverSettingsFields* settings, void* poster) {
  if (!On(settings, SB::BookletOn)) settingsmodel::SetNupPages(settings, 1);
  ResetPoster(settings, poster);
}

void ResetPoster(DriverSettingsFields* settings, void* poster) {
  if (poster) {
    settingsmodel::SetPosterGrid(poster, posterblock::kOneByOne, 1);
    settingsmodel::SetPosterFormat(poster, 0);
    settingsmodel::SetPosterOverlapSize(poster, 0);
    settingsmodel::SetPosterOverlap(poster, 0);
    settingsmodel::SetPosterCropMarks(poster, 0);
    settingsmodel::SetPosterAssemblyMarks(poster, 0);
  }
  settingsmodel::SetPosterOn(settings, false);
}

void RestoreLayout(const SavedLayout& saved, DriverSettingsFields* settings, void* poster) {
  settingsmodel::SetNupPages(settings, saved.pagesPerSheet);
  if (!poster || !saved.hasPoster) return;
  const void* from = saved.poster.data();
  WriteField(poster, posterblock::OverlapEdges, ReadField(from, posterblock::OverlapEdges));
  WriteField(poster, posterblock::CropMarks, ReadField(from, posterblock::CropMarks));
  WriteField(poster, posterblock::AssemblyMarks, ReadField(from, posterblock::AssemblyMarks));
  WriteField(poster, posterblock::Layout, ReadField(from, posterblock::Layout));
  WriteField(poster, posterblock::PrintFormat, ReadField(from, posterblock::PrintFormat));
  WriteField(poster, posterblock::OverlapSize, ReadField(from, posterblock::OverlapSize));
  WriteField(poster, posterblock::TileCount, ReadField(from, posterblock::TileCount));
  if (settingsmodel::PosterLayout(poster) != posterblock::kOneByOne) settingsmodel::SetPosterOn(settings, true);
}

void ResetSource(Group group, uint16_t defaultMedia, DriverSettingsFields* s) {
  switch (group) {
    case Group::kCovers:
      StoreSource({defaultMedia, false}, SETTINGS_FIELD(CoverMediaSource), SB::CoverMediaTypeShift,
                  SETTINGS_FIELD(CoverBinSource), s);
      WriteField(s, SETTINGS_FIELD(CoverBinSource), uint16_t{0});
      Put(s, SB::CoverFrontOnly, true);
      Put(s, SB::CoverBack, false);
      Put(s, SB::CoverOn, false);
      Put(s, SB::FrontCoverPrintFront, false);
      Put(s, SB::FrontCoverPrintBack, false);
      Put(s, SB::BackCoverPrintBack, false);
      Put(s, SB::BackCoverPrintFront, false);
      return;
    case Group::kInserts:
      StoreSource({defaultMedia, false}, SETTINGS_FIELD(PageInsertMediaSource), SB::InsertMediaTypeShift,
                  SETTINGS_FIELD(PageInsertBinSource), s);
      WriteField(s, SETTINGS_FIELD(PageInsertBinSource), uint16_t{0});
      Put(s, SB::PageListInsertPages, false);
      return;
    case Group::kTransparencies:
      StoreSource({defaultMedia, false}, SETTINGS_FIELD(OhpInsertMediaSource), SB::OhpMediaTypeShift,
                  SETTINGS_FIELD(OhpInsertBinSource), s);
      WriteField(s, SETTINGS_FIELD(OhpInsertBinSource), uint16_t{0});
      Put(s, SB::PageListInterleaveCopy, false);
      return;
  }
}

namespace {
template <class T>
bool SameBits(const DriverSettingsFields* a, const DriverSettingsFields* b, TypedField<T> field, uint32_t mask) {
  return ((ReadField(a, field) ^ ReadField(b, field)) & mask) == 0;
}
template <class T>
void TakeBits(const DriverSettingsFields* from, TypedField<T> field, uint32_t mask, DriverSettingsFields* to) {
  WriteField(to, field, static_cast<T>((ReadField(to, field) & ~mask) | (ReadField(from, field) & mask)));
}
constexpr uint32_t kCodeFromBit1 = 0xFFFE, kCodeFromBit2 = 0xFFFC;
uint32_t InsertPagesMask(int word) {
  return word == 0 ? SB::InsertPageMask << SB::InsertPagesFirstShift | SB::InsertPageMask << (SB::InsertPagesFirstShift + 9) |
                         SB::InsertPageMask << (SB::InsertPagesFirstShift + 18)
                   : word < 3 ? 0x7FFFFFFu : SB::InsertPageMask;
}
}  // namespace

bool SameAsDefaults(const DriverSettingsFields* cur, const DriverSettingsFields* def, bool sourcesFixed,
                    bool transparencyMedia) {
  if (!cur || !def) return true;
  const bool duplex = On(cur, SB::DuplexOn);
  const auto same = [&](auto bit) { return SameBits(cur, def, bit.field, bit.mask); };
  if (!same(SB::CoverOn)) return false;
  if (On(cur, SB::CoverOn) && !On(cur, SB::BookletOn) && !(same(SB::CoverFrontOnly) && same(SB::CoverBack))) return false;
  if ((duplex && !same(SB::FrontCoverPrintBack)) || !same(SB::BackCoverPrintFront) || !same(SB::FrontCoverPrintFront) ||
      (duplex && !same(SB::BackCoverPrintBack)))
    return false;
  if (!sourcesFixed && !(SameBits(cur, def, SETTINGS_FIELD(CoverBinSource), kCodeFromBit1) &&
                         SameBits(cur, def, SETTINGS_FIELD(CoverMediaSource), kCodeFromBit1)))
    return false;
  if (!same(SB::PageInsertsOn) || !same(SB::PageInsertPrintFront) || (duplex && !same(SB::PageInsertPrintBack))) return false;
  if (StoredInsertPages(cur) != StoredInsertPages(def)) return false;
  if (!sourcesFixed && !(SameBits(cur, def, SETTINGS_FIELD(PageInsertBinSource), kCodeFromBit1) &&
                         SameBits(cur, def, SETTINGS_FIELD(PageInsertMediaSource), kCodeFromBit2)))
    return false;
  if (!transparencyMedia) return true;
  if (!same(SB::OhpInsertOn) || !same(SB::OhpInsertOption)) return false;
  return sourcesFixed || (SameBits(cur, def, SETTINGS_FIELD(OhpInsertBinSource), kCodeFromBit1) &&
                          SameBits(cur, def, SETTINGS_FIELD(OhpInsertMediaSource), kCodeFromBit1));
}

bool CopyDefaults(const DriverSettingsFields* def, bool sourcesFixed, bool transparencyMedia, DriverSettingsFields* cur) {
  if (!def || !cur) return false;
  const auto take = [&](auto bit) { TakeBits(def, bit.field, bit.mask, cur); };
  for (auto bit : {SB::CoverOn, SB::CoverFrontOnly, SB::CoverBack, SB::FrontCoverPrintBack, SB::BackCoverPrintFront,
                   SB::FrontCoverPrintFront, SB::BackCoverPrintBack})
    take(bit);
  if (!sourcesFixed) {
    TakeBits(def, SETTINGS_FIELD(CoverBinSource), kCodeFromBit1, cur);
    TakeBits(def, SETTINGS_FIELD(CoverMediaSource), kCodeFromBit1, cur);
  }
  const bool insertsWereOn = On(cur, SB::PageInsertsOn);
  take(SB::PageInsertsOn);
  bool duplexOff = false;
  if (!insertsWereOn && On(cur, SB::PageInsertsOn) && On(cur, SB::BookletOn)) {
    Put(cur, SB::BookletOn, false);
    take(SB::DuplexOn);
    Put(cur, SB::ManualDuplex, false);
    TakeBits(def, SETTINGS_FIELD(DuplexBinding), settingsbit::DuplexBindingEdge, cur);
    duplexOff = !On(cur, SB::DuplexOn);
  }
  take(SB::PageInsertPrintFront);
  take(SB::PageInsertPrintBack);
  TakeBits(def, SETTINGS_FIELD(PageInsertFlags), InsertPagesMask(0), cur);
  for (int word = 0; word < 3; ++word)
    TakeBits(def, SETTINGS_ELEMENT(PageInsertPages, word), InsertPagesMask(word + 1), cur);
  if (!sourcesFixed) {
    TakeBits(def, SETTINGS_FIELD(PageInsertBinSource), kCodeFromBit1, cur);
    TakeBits(def, SETTINGS_FIELD(PageInsertMediaSource), kCodeFromBit2, cur);
  }
  if (transparencyMedia) {
    take(SB::OhpInsertOn);
    take(SB::OhpInsertOption);
  }
  if (!sourcesFixed) {
    TakeBits(def, SETTINGS_FIELD(OhpInsertBinSource), kCodeFromBit1, cur);
    TakeBits(def, SETTINGS_FIELD(OhpInsertMediaSource), kCodeFromBit1, cur);
    take(SB::OhpSourceIsBin);
  }
  return duplexOff;
}

bool IsPageListText(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || c == '-' || c == ','; });
}

int CheckInsertPage(int page, bool frontCoverBothSides) {
  if (frontCoverBothSides) return page < 3 || page > 511 ? 2 : 0;
  return page < 2 || page > 511 ? 1 : 0;
}

PageListResult ParsePageList(const std::string& input, bool frontCoverBothSides) {
  PageListResult r;
  const std::string text = input.substr(0, kPageListLimit);
  const auto fail = [&r](PageListCode code, const std::string& entry) {
    r.code = code;
    r.pages = {};
    r.entry = entry;
    return r;
  };
  const std::vector<std::string> items = Split(text, ",\t\n");
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].size() > 9) return fail(PageListCode::kOutOfRange, items[i]);
    if (i == static_cast<size_t>(kInsertPageCount)) return fail(PageListCode::kTooMany, items[i]);
  }
  int found = 0;
  const auto has = [&r, &found](int page) { return std::find(r.pages.begin(), r.pages.begin() + found, page) != r.pages.begin() + found; };
  for (const std::string& item : items) {
    if (item[0] == '-') return fail(PageListCode::kBadItem, item);
    const std::vector<std::string> parts = Split(item, "-\t\n");
    if (parts.size() > 2) return fail(PageListCode::kBadItem, item);
    int ends[2] = {0, 0};
    for (size_t p = 0; p < parts.size(); ++p) {
      ends[p] = LeadingNumber(parts[p]);
      const int check = CheckInsertPage(ends[p], frontCoverBothSides);
      if (check == 1) return fail(PageListCode::kOutOfRange, item);
      if (check == 2) return fail(PageListCode::kCoverPages, item);
    }
    if (parts.size() == 1) {
      if (has(ends[0])) continue;
      if (found == kInsertPageCount) return fail(PageListCode::kTooMany, item);
      r.pages[static_cast<size_t>(found++)] = ends[0];
      continue;
    }
    const int low = std::min(ends[0], ends[1]), high = std::max(ends[0], ends[1]);
    if (high - low + 1 > kInsertPageCount - found) return fail(PageListCode::kTooMany, item);
    for (int page = low; page <= high; ++page)
      if (!has(page)) r.pages[static_cast<size_t>(found++)] = page;
  }
  if (found == 0) return fail(PageListCode::kNoPage, "");
  return r;
}

std::string BuildPageListText(const std::array<int, kInsertPageCount>& pages) {
  std::string text;
  for (size_t i = 0; i < pages.size(); ++i) {
    if (pages[i] <= 0) continue;
    // Every field after the first is preceded by ",", so a list with a gap still reads back.
    if (i > 0 && !text.empty()) text += ',';
    text += std::to_string(pages[i]);
  }
  return text;
}

uint16_t WarningString(PageListCode code) {
  switch (code) {
    case PageListCode::kGood: return 0;
    case PageListCode::kBadItem: return 520;
    case PageListCode::kTooMany: return 521;
    case PageListCode::kOutOfRange: return 345;
    case PageListCode::kNoPage: return 527;
    case PageListCode::kCoverPages: return 528;
  }
  return 0;
}

namespace {
template <class Text>
Text NameEntry(const Text& stringText, const std::string& entry) {
  const typename Text::value_type mark[] = {'%', 's', 0};
  const size_t at = stringText.find(mark);
  if (at == Text::npos) return stringText;
  return stringText.substr(0, at) + Text(entry.begin(), entry.end()) + stringText.substr(at + 2);
}
}  // namespace

std::string WarningText(const std::string& stringText, const std::string& entry) { return NameEntry(stringText, entry); }
std::u16string WarningText(const std::u16string& stringText, const std::string& entry) {
  return NameEntry(stringText, entry);
}

}  // namespace publishing
