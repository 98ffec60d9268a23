#include "fsmain/SettingsModelCovers.h"

#include "printerdata/RecordField.h"

namespace settingsmodel {
namespace {

namespace SB = SettingsBit;

template <class T>
void Put(void* settings, FieldBit<T> bit, bool on) {
  const T value = ReadField(settings, bit.field);
  WriteField(settings, bit.field, static_cast<T>(on ? (value | bit.mask) : (value & ~bit.mask)));
}

template <class T>
bool On(const void* settings, FieldBit<T> bit) {
  return ReadBit(settings, bit);
}

// A source word: the by-media-type (or is-bin) flag below the media type at shift.
uint16_t SourceByMediaType(uint16_t mediaType, uint32_t shift) {
  return static_cast<uint16_t>((mediaType << shift) | (1u << (shift - 1)));
}

void SetSources(void* settings, uint16_t mediaType) {
  WriteField(settings, SETTINGS_FIELD(CoverMediaSource), SourceByMediaType(mediaType, SB::CoverMediaTypeShift));
  WriteField(settings, SETTINGS_FIELD(PageInsertMediaSource), SourceByMediaType(mediaType, SB::InsertMediaTypeShift));
  WriteField(settings, SETTINGS_FIELD(OhpInsertMediaSource), SourceByMediaType(mediaType, SB::OhpMediaTypeShift));
}

template <class T>
void Clear(void* settings, TypedField<T> field, uint32_t mask) {
  WriteField(settings, field, static_cast<T>(ReadField(settings, field) & ~mask));
}

// Clears page 1, and page 2 when coverBlocksPage2, from ten 9-bit pages held in four words
// (three, three, three and one pages), the first page at firstShift of the first word.
void DropPages(uint32_t words[4], uint32_t firstShift, bool coverBlocksPage2) {
  static const int kPagesPerWord[4] = {3, 3, 3, 1};
  for (int word = 0; word < 4; ++word) {
    uint32_t shift = word == 0 ? firstShift : 0;
    for (int i = 0; i < kPagesPerWord[word]; ++i, shift += SB::InsertPageBits) {
      const uint32_t page = (words[word] >> shift) & SB::InsertPageMask;
      if (page == 1 || (page == 2 && coverBlocksPage2)) words[word] &= ~(SB::InsertPageMask << shift);
    }
  }
}

void ReplaceUninstalledBin(void* settings, TypedField<uint16_t> field, uint32_t installedMask, int bins,
                           uint16_t defaultBin) {
  const uint16_t source = ReadField(settings, field);
  const uint16_t code = static_cast<uint16_t>(source >> SB::BinSourceShift);
  if (code < bins && code < 32 && !((installedMask >> code) & 1))
    WriteField(settings, field, static_cast<uint16_t>((source & SB::CoverSourceIsBin.mask) | (defaultBin << SB::BinSourceShift)));
}

}  // namespace

bool AnyInsertOn(const void* settings) {
  return settings && (On(settings, SB::CoverOn) || On(settings, SB::PageInsertsOn) || On(settings, SB::OhpInsertOn));
}

bool CoverInsideWanted(const void* settings) {
  if (!settings) return false;
  const bool backInside = On(settings, SB::BookletOn) ? On(settings, SB::BackCoverPrintFront) : On(settings, SB::BackCoverPrintBack);
  return On(settings, SB::FrontCoverPrintBack) || backInside;
}

void DropInserts(void* settings) {
  if (!settings) return;
  Put(settings, SB::CoverOn, false);
  Put(settings, SB::PageInsertsOn, false);
  Put(settings, SB::OhpInsertOn, false);
}

void DropCover(void* settings) {
  if (settings) Put(settings, SB::CoverOn, false);
}

void DropPageInserts(void* settings) {
  if (!settings) return;
  Put(settings, SB::PageInsertsOn, false);
  Put(settings, SB::PageInsertOption1, false);
  Put(settings, SB::PageInsertPrinted, false);
}

void DropTransparencies(void* settings) {
  if (!settings) return;
  Put(settings, SB::OhpInsertOn, false);
  Put(settings, SB::OhpInsertOption, false);
}

void FitInsertsToSheets(void* settings) {
  if (!settings) return;
  if (On(settings, SB::BookletOn)) {
    Put(settings, SB::CoverFrontOnly, false);
    Put(settings, SB::CoverBack, true);
    Put(settings, SB::PageInsertsOn, false);
    Put(settings, SB::PageInsertOption1, false);
    Put(settings, SB::PageInsertPrinted, false);
    Put(settings, SB::PageListInsertOn, false);
    Put(settings, SB::PageListInsertPages, false);
    DropTransparencies(settings);
  } else if (!On(settings, SB::DuplexOn)) {
    Put(settings, SB::CoverOption1, false);
    Put(settings, SB::FrontCoverPrintBack, false);
    Put(settings, SB::BackCoverPrintBack, false);
    Put(settings, SB::PageInsertPrinted, false);
  } else {
    DropTransparencies(settings);
  }
}

void SetCoverInsidePrinted(void* settings, bool on) {
  if (settings) Put(settings, SB::CoverInsidePrinted, on);
}

void MarkCoverInside(void* settings) { SetCoverInsidePrinted(settings, CoverInsideWanted(settings)); }

void MarkCoverPrinting(void* settings) {
  if (!settings) return;
  Put(settings, SB::CoverBit3,
      On(settings, SB::FrontCoverPrintFront) || On(settings, SB::FrontCoverPrintBack) ||
          On(settings, SB::BackCoverPrintBack) || On(settings, SB::BackCoverPrintFront));
  MarkCoverInside(settings);
}

void SetPageListCover(void* settings, bool on) {
  if (settings) Put(settings, SB::PageListFlag0, on);
}

void SetInsertPrintedInDuplex(void* settings, bool duplex) {
  if (settings) Put(settings, SB::InsertSourcePrinted, duplex && On(settings, SB::PageInsertPrinted));
}

void CopyInsertPrintedToSource(void* settings) {
  if (settings && On(settings, SB::PageInsertsOn))
    Put(settings, SB::InsertSourcePrinted, On(settings, SB::PageInsertPrintBack));
}

void TakeTicketFrontCover(void* settings, SheetPrinting printing) {
  if (!settings) return;
  const bool both = On(settings, SB::CoverBack);
  if (!both) Put(settings, SB::CoverOn, false);
  Put(settings, SB::CoverFrontOnly, false);
  Put(settings, SB::FrontCoverPrintFront, false);
  Put(settings, SB::FrontCoverPrintBack, false);
  if (printing == SheetPrinting::kNone) return;
  const bool front = printing == SheetPrinting::kFront || printing == SheetPrinting::kBoth;
  const bool back = printing == SheetPrinting::kBack || printing == SheetPrinting::kBoth;
  Put(settings, SB::CoverOn, true);
  if (!both) Put(settings, SB::CoverFrontOnly, true);
  if (front || back) Put(settings, SB::CoverBit3, true);
  Put(settings, SB::FrontCoverPrintFront, front);
  Put(settings, SB::FrontCoverPrintBack, back);
  if (back) Put(settings, SB::CoverInsidePrinted, true);
}

void TakeTicketBackCover(void* settings, SheetPrinting printing) {
  if (!settings) return;
  if (!On(settings, SB::CoverFrontOnly)) Put(settings, SB::CoverOn, false);
  Put(settings, SB::CoverBack, false);
  Put(settings, SB::BackCoverPrintBack, false);
  Put(settings, SB::BackCoverPrintFront, false);
  if (printing == SheetPrinting::kNone) return;
  const bool front = printing == SheetPrinting::kFront || printing == SheetPrinting::kBoth;
  const bool back = printing == SheetPrinting::kBack || printing == SheetPrinting::kBoth;
  Put(settings, SB::CoverOn, true);
  Put(settings, SB::CoverBack, true);
  Put(settings, SB::CoverFrontOnly, false);
  if (front || back) Put(settings, SB::CoverBit3, true);
  Put(settings, SB::BackCoverPrintBack, back);
  Put(settings, SB::BackCoverPrintFront, front);
}

void TakeTicketPageInserts(void* settings, SheetPrinting printing) {
  if (!settings) return;
  const bool on = printing != SheetPrinting::kNone;
  Put(settings, SB::PageInsertsOn, on);
  if (!on) return;
  Put(settings, SB::PageInsertPrintFront, printing == SheetPrinting::kFront || printing == SheetPrinting::kBoth);
  Put(settings, SB::PageInsertPrintBack, printing == SheetPrinting::kBack || printing == SheetPrinting::kBoth);
}

void TakeTicketTransparencies(void* settings, Interleave interleave) {
  if (!settings) return;
  Put(settings, SB::OhpInsertOn, interleave != Interleave::kNone);
  if (interleave != Interleave::kNone) Put(settings, SB::OhpPrintBacking, interleave == Interleave::kPrintBacking);
}

void FirstCoversAndInserts(void* settings, uint16_t mediaType) {
  if (!settings) return;
  WriteField(settings, SETTINGS_FIELD(PageListFlags), SB::PageListFrontCover.mask);
  WriteField(settings, SETTINGS_FIELD(PageListMode), uint16_t{4});
  WriteField(settings, SETTINGS_FIELD(PageListValue1), uint16_t{1});
  WriteField(settings, SETTINGS_FIELD(PageListValue2), uint16_t{1});
  SetSources(settings, mediaType);
}

void ClearCoversAndInserts(void* settings, uint16_t mediaType) {
  if (!settings) return;
  Clear(settings, SETTINGS_FIELD(CoverFlags),
        SB::CoverOn.mask | SB::CoverFrontOnly.mask | SB::CoverBack.mask | SB::CoverBit3.mask);
  Clear(settings, SETTINGS_FIELD(CoverOptions), SB::CoverChoicesMask);
  Clear(settings, SETTINGS_FIELD(PageInsertFlags),
        SB::PageInsertsOn.mask | SB::PageInsertOption1.mask | SB::PageInsertPrinted.mask);
  Clear(settings, SETTINGS_FIELD(OhpInsertFlags), SB::OhpInsertOn.mask | SB::OhpInsertOption.mask);
  WriteField(settings, SETTINGS_FIELD(CoverBinSource), uint16_t{0});
  WriteField(settings, SETTINGS_FIELD(PageInsertBinSource), uint16_t{0});
  WriteField(settings, SETTINGS_FIELD(OhpInsertBinSource), uint16_t{0});
  SetSources(settings, mediaType);
}

void ClearPageList(void* settings) {
  if (!settings) return;
  WriteField(settings, SETTINGS_FIELD(PageListFlags), SB::PageListFrontCover.mask);
  WriteField(settings, SETTINGS_FIELD(PageListMode), uint16_t{4});
  Clear(settings, SETTINGS_FIELD(PageListOptions), SB::PageListBookletCover2.mask | SB::PageListBookletCover5.mask);
  // The first word's two choices (bits 0-1) and its three pages; three pages in each of the
  // next two words; one in the last.
  Clear(settings, SETTINGS_ELEMENT(PageListPages, 0), 0x1FFFFFFFu);
  Clear(settings, SETTINGS_ELEMENT(PageListPages, 1), 0x7FFFFFFu);
  Clear(settings, SETTINGS_ELEMENT(PageListPages, 2), 0x7FFFFFFu);
  Clear(settings, SETTINGS_ELEMENT(PageListPages, 3), SB::InsertPageMask);
  WriteField(settings, SETTINGS_FIELD(PageListValue1), uint16_t{1});
  Clear(settings, SETTINGS_FIELD(PageListOptions2), SB::PageListInterleaveOn.mask | SB::PageListInterleaveCopy.mask);
  WriteField(settings, SETTINGS_FIELD(PageListValue2), uint16_t{1});
}

void DropCoveredInsertPages(void* settings) {
  if (!settings) return;
  const bool coverBlocks =
      On(settings, SB::CoverOn) && On(settings, SB::FrontCoverPrintFront) && On(settings, SB::FrontCoverPrintBack);
  if (On(settings, SB::PageListInsertOn)) {
    uint32_t words[4];
    for (size_t i = 0; i < 4; ++i) words[i] = ReadField(settings, SETTINGS_ELEMENT(PageListPages, i));
    // The page list's pages start above its two choices.
    DropPages(words, 2, coverBlocks);
    for (size_t i = 0; i < 4; ++i) WriteField(settings, SETTINGS_ELEMENT(PageListPages, i), words[i]);
  }
  if (On(settings, SB::PageInsertsOn)) {
    uint32_t words[4] = {ReadField(settings, SETTINGS_FIELD(PageInsertFlags))};
    for (size_t i = 0; i < 3; ++i) words[i + 1] = ReadField(settings, SETTINGS_ELEMENT(PageInsertPages, i));
    DropPages(words, SB::InsertPagesFirstShift, coverBlocks);
    WriteField(settings, SETTINGS_FIELD(PageInsertFlags), words[0]);
    for (size_t i = 0; i < 3; ++i) WriteField(settings, SETTINGS_ELEMENT(PageInsertPages, i), words[i + 1]);
  }
}

void ReplaceUninstalledInsertBins(void* settings, uint32_t installedMask, int bins, uint16_t defaultBin) {
  if (!settings) return;
  if (On(settings, SB::CoverOn)) ReplaceUninstalledBin(settings, SETTINGS_FIELD(CoverBinSource), installedMask, bins, defaultBin);
  if (On(settings, SB::OhpInsertOn))
    ReplaceUninstalledBin(settings, SETTINGS_FIELD(OhpInsertBinSource), installedMask, bins, defaultBin);
  ReplaceUninstalledBin(settings, SETTINGS_FIELD(PageInsertBinSource), installedMask, bins, defaultBin);
}

void CopyCoversAndInserts(void* settings, const void* from) {
  if (!settings || !from) return;
  auto bits = [&](auto field, uint32_t mask) {
    using T = typename decltype(field)::type;
    WriteField(settings, field, static_cast<T>((ReadField(settings, field) & ~mask) | (ReadField(from, field) & mask)));
  };
  bits(SETTINGS_FIELD(CoverFlags), 0xFu);
  bits(SETTINGS_FIELD(CoverOptions), SB::CoverChoicesMask);
  bits(SETTINGS_FIELD(PageInsertFlags), 0x3FFFFFFFu);
  bits(SETTINGS_ELEMENT(PageInsertPages, 0), 0x7FFFFFFu);
  bits(SETTINGS_ELEMENT(PageInsertPages, 1), 0x7FFFFFFu);
  bits(SETTINGS_ELEMENT(PageInsertPages, 2), 0x1FFu);
  bits(SETTINGS_FIELD(OhpInsertFlags), 0x3u);
  for (auto field : {SETTINGS_FIELD(CoverMediaSource), SETTINGS_FIELD(CoverBinSource),
                     SETTINGS_FIELD(PageInsertMediaSource), SETTINGS_FIELD(PageInsertBinSource),
                     SETTINGS_FIELD(OhpInsertMediaSource), SETTINGS_FIELD(OhpInsertBinSource)})
    WriteField(settings, field, ReadField(from, field));
}

}  // namespace settingsmodel
