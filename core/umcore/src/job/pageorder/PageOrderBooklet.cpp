// Booklets: saddle-stitch imposition of the pages on folded sheets of four slots each (front
// side left and right half, back side left and right half), optionally wrapped in a printed
// cover and split into fold sets of at most the model's sheet count.
#include <algorithm>

#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModel.h"
#include "fsmain/SettingsModelCovers.h"
#include "job/PageOrder.h"

namespace {

constexpr uint32_t kSlotsPerSheet = 4;

uint32_t Sheets(uint32_t pages) { return (pages + kSlotsPerSheet - 1) / kSlotsPerSheet; }

// Pages first .. last on consecutive sheets from slot start; the sheet count is rounded up with
// blanks at the high end. Kind 0 binds so that the first page lies on the right half of the
// outermost sheet's outer side, kind 1 on its left half.
void FillSheets(std::vector<uint32_t>& slots, uint32_t first, uint32_t last, size_t start, uint32_t kind) {
  if (last < first) return;
  const uint32_t sheets = Sheets(last - first + 1);
  const uint32_t high = first + sheets * kSlotsPerSheet - 1;
  auto page = [&](uint32_t value) { return value > last ? 0u : value; };
  for (uint32_t i = 0; i < sheets; ++i) {
    const size_t at = start + size_t{i} * kSlotsPerSheet;
    if (at + kSlotsPerSheet > slots.size()) return;
    const uint32_t lowA = first + 2 * i, lowB = first + 2 * i + 1;
    const uint32_t highA = high - 2 * i, highB = high - 2 * i - 1;
    if (kind == 0) {
      slots[at] = page(highA), slots[at + 1] = page(lowA), slots[at + 2] = page(lowB), slots[at + 3] = page(highB);
    } else {
      slots[at] = page(lowA), slots[at + 1] = page(highA), slots[at + 2] = page(highB), slots[at + 3] = page(lowB);
    }
  }
}

// Reverses the order of units of `unit` slots within [start, start + count), each unit keeping
// its inner order.
void ReverseUnits(std::vector<uint32_t>& slots, size_t start, size_t count, size_t unit) {
  if (start + count > slots.size() || count % unit) return;
  std::vector<uint32_t> copy(slots.begin() + static_cast<std::ptrdiff_t>(start),
                             slots.begin() + static_cast<std::ptrdiff_t>(start + count));
  const size_t units = count / unit;
  for (size_t j = 0; j < units; ++j)
    std::copy_n(copy.begin() + static_cast<std::ptrdiff_t>((units - 1 - j) * unit), unit,
                slots.begin() + static_cast<std::ptrdiff_t>(start + j * unit));
}

// The cover sheet {outside left, outside right, inside left, inside right} for kind 0 and the
// interior pages a .. b (empty when b < a) of each cover type.
struct CoverLayout {
  uint32_t sheet[4];
  uint32_t a, b;
};

CoverLayout CoverFor(uint32_t type, uint32_t n) {
  const bool one = n == 1, two = n == 2, upTo2 = n <= 2, upTo3 = n <= 3;
  switch (type) {
    case 1: return {{0, 1, 0, 0}, 2, n};
    case 2: return {{0, 0, 1, 0}, 2, n};
    case 3: return {{n, 0, 0, 0}, 1, n - 1};
    case 4: return {{0, 0, 0, n}, 1, n - 1};
    case 5: return {{0, 1, one ? 0 : 2u, 0}, one ? 2u : 3u, n};
    case 6: return {{one ? 0 : n, 0, 0, one ? 0 : n - 1}, 1, one ? 1 : n - 2};
    case 7: return {{0, 0, 1, one ? 0 : n}, 2, one ? 1 : n - 1};
    case 8: return {{one ? 0 : n, 1, 0, 0}, 2, one ? 1 : n - 1};
    case 9: return {{0, 1, 0, one ? 0 : n}, 2, one ? 1 : n - 1};
    case 10: return {{one ? 0 : n, 0, 1, 0}, 2, one ? 1 : n - 1};
    case 11: return {{0, 1, one ? 0 : 2u, upTo2 ? 0 : n}, one ? 2u : 3u, upTo2 ? n : n - 1};
    case 12: return {{upTo2 ? 0 : n, 1, one ? 0 : 2u, 0}, one ? 2u : 3u, upTo2 ? n : n - 1};
    case 13: return {{upTo2 ? 0 : n, 1, 0, one ? 0 : two ? 2 : n - 1}, 2, upTo2 ? 1 : n - 2};
    case 14: return {{upTo2 ? 0 : n, 0, 1, one ? 0 : two ? 2 : n - 1}, 2, upTo2 ? 1 : n - 2};
    case 15:
      return {{upTo3 ? 0 : n, 1, one ? 0 : 2u, upTo2 ? 0 : n == 3 ? 3 : n - 1},
              one ? 2u : 3u,
              n - (upTo3 ? 0 : 1) - (upTo2 ? 0 : 1)};
    default: return {{0, 0, 0, 0}, 1, n};
  }
}

uint32_t InteriorPages(const CoverLayout& layout) { return layout.b >= layout.a ? layout.b - layout.a + 1 : 0; }

}  // namespace

// The cover type from the printed sides: front outside (C1), front inside (C2), back outside
// (C3), back inside (C4); 16 is a cover of blanks.
uint32_t CPageOrder::CoverType() const {
  static constexpr uint8_t kTypes[16] = {16, 4, 3, 6, 2, 7, 10, 14, 1, 9, 8, 13, 5, 11, 12, 15};
  const uint32_t code = (CoverSide(2) ? 8u : 0u) | (CoverSide(3) ? 4u : 0u) | (CoverSide(4) ? 2u : 0u) |
                        (CoverSide(5) ? 1u : 0u);
  return kTypes[code];
}

void CPageOrder::ImposePlain(std::vector<uint32_t>& slots, uint32_t first, uint32_t last, size_t start) const {
  if (last < first) return;
  FillSheets(slots, first, last, start, m_in.bookletKind);
  const uint32_t sheets = Sheets(last - first + 1);
  if (sheets > 1 && m_faceUp) ReverseUnits(slots, start, size_t{sheets} * kSlotsPerSheet, kSlotsPerSheet);
  if (m_in.foldOutput) ReverseUnits(slots, start, size_t{sheets} * kSlotsPerSheet, 2);
}

void CPageOrder::ImposeCovered(std::vector<uint32_t>& slots, uint32_t type) const {
  const CoverLayout layout = CoverFor(type, m_pageCount);
  if (slots.size() < kSlotsPerSheet) return;
  const uint32_t kind = m_in.bookletKind;
  std::copy_n(layout.sheet, kSlotsPerSheet, slots.begin());
  if (kind != 0) {
    std::swap(slots[0], slots[1]);
    std::swap(slots[2], slots[3]);
  }
  if (InteriorPages(layout)) FillSheets(slots, layout.a, layout.b, kSlotsPerSheet, kind);
  const size_t used = (size_t{1} + (InteriorPages(layout) ? Sheets(InteriorPages(layout)) : 0)) * kSlotsPerSheet;
  if (m_faceUp) ReverseUnits(slots, 0, used, kSlotsPerSheet);
  if (m_in.foldOutput) ReverseUnits(slots, 0, used, 2);
}

void CPageOrder::Booklet() {
  const uint32_t n = m_pageCount;
  bool cover = CoverOn();
  const uint32_t type = cover ? CoverType() : 0;
  uint32_t sheets = Sheets(n);
  if (cover) {
    // The interior holds the pages that the cover sheet does not take; counting them (rather
    // than the pages each cover type usually takes) keeps the one page of a single-page
    // document whose back cover has both sides printed.
    sheets = Sheets(InteriorPages(CoverFor(type, n))) + 1;
    if (m_in.foldSetLimit != 0 && m_in.foldSetLimit < sheets && m_in.foldSets) {
      m_problem = true;
      settingsmodel::DropCover(m_settings);
      cover = false;
      sheets = Sheets(n);
    }
  }
  WriteField(m_settings, SETTINGS_FIELD(Setting72), sheets * kSlotsPerSheet);
  const size_t slotCount = size_t{sheets} * kSlotsPerSheet;
  // Bits 4-11 of the booklet word accept only the values 0-2 in a valid settings record; the
  // sheets per fold set go to the fold word (or the staple count) below instead.
  settingsmodel::SetBookletFlags(m_settings, 0, SettingsBit::FoldCountMask << SettingsBit::FoldCountShift);

  std::vector<uint32_t> slots(slotCount, 0);
  uint32_t perSet = sheets;
  if (m_in.foldSets) {
    const int64_t total = sheets, limit = m_in.foldSetLimit;
    auto ceilDiv = [](int64_t a, int64_t b) { return (a + b - 1) / b; };
    int64_t sets = limit == 0 ? 1 : ceilDiv(total, limit);
    int64_t per = ceilDiv(total, sets);
    const int64_t last = total - (sets - 1) * per;
    if (per - last > 3) {
      // A short last set: look for a smaller set size that wastes at most a few sheets,
      // accepting more waste each time the candidates run below six sheets.
      int64_t candidate = per - 1, tolerance = 3;
      for (;;) {
        if (candidate >= 1 && candidate * ceilDiv(total, candidate) - total <= tolerance) {
          sets = ceilDiv(total, candidate);
          per = candidate;
          break;
        }
        if (candidate - 1 < 6) {
          ++tolerance;
          candidate = per;
        } else {
          --candidate;
        }
      }
    }
    perSet = static_cast<uint32_t>(per);
    if (sets == 1) {
      if (cover)
        ImposeCovered(slots, type);
      else
        ImposePlain(slots, 1, n, 0);
    } else {
      const uint64_t pagesPerSet = uint64_t{perSet} * kSlotsPerSheet;
      for (int64_t i = 1; i <= sets; ++i) {
        const uint64_t first = uint64_t(i - 1) * pagesPerSet + 1;
        if (first > n) break;
        const uint64_t last = i == sets ? n : std::min<uint64_t>(n, uint64_t(i) * pagesPerSet);
        ImposePlain(slots, static_cast<uint32_t>(first), static_cast<uint32_t>(last), static_cast<size_t>(first - 1));
      }
    }
  } else if (cover) {
    ImposeCovered(slots, type);
  } else {
    ImposePlain(slots, 1, n, 0);
  }

  const uint16_t fold = ReadField(m_settings, SETTINGS_FIELD(Staple));
  if (fold & SettingsBit::StapleOn) {
    if (m_in.foldCountInStapleCount) {
      const uint16_t count = ReadField(m_settings, SETTINGS_FIELD(StapleCount));
      WriteField(m_settings, SETTINGS_FIELD(StapleCount), static_cast<uint16_t>((count & 0xFF00u) | (perSet & 0xFFu)));
    } else {
      WriteField(m_settings, SETTINGS_FIELD(Staple),
                 static_cast<uint16_t>((fold & ~(SettingsBit::StapleCountMask << SettingsBit::StapleCountShift)) |
                                       ((perSet & SettingsBit::StapleCountMask) << SettingsBit::StapleCountShift)));
    }
  }

  TakePages(slots);
  m_list[slotCount - kSlotsPerSheet].flags |= kPageOrderLastSheet;
  if (CoverOn()) {
    const bool inner = CoverInnerSide();
    size_t e = m_faceUp ? slotCount - kSlotsPerSheet : 0;
    if (m_in.foldOutput) e = inner ? slotCount - kSlotsPerSheet : slotCount - 2;
    m_list[e].flags |= kPageOrderCoverSide | kPageOrderCoverSheet;
    const size_t tray = ((m_in.foldOutput && inner) ? e + 2 : e) + (m_in.bookletKind == 0 ? 1 : 0);
    if (tray < m_list.size()) m_list[tray].flags |= kPageOrderInsertTray;
    if (!inner) {
      // The cover's inner sides print nothing: its sheet goes through once, outside only.
      // Settings whose inner-side bit disagrees with the printed sides could put a page there;
      // such a side is kept rather than lose the page.
      size_t drop = 2;
      if (m_in.foldOutput)
        drop = m_list.size() - 4;
      else if (m_faceUp)
        drop = m_list.size() - 2;
      if (m_list[drop].page == 0 && m_list[drop + 1].page == 0) {
        // Into the fold unit the dropped sides begin the last sheet: its mark moves on to the
        // cover's outside, which begins the last sheet now.
        const uint32_t mark = (m_list[drop].flags | m_list[drop + 1].flags) & kPageOrderLastSheet;
        m_list.erase(m_list.begin() + static_cast<std::ptrdiff_t>(drop),
                     m_list.begin() + static_cast<std::ptrdiff_t>(drop + 2));
        if (drop < m_list.size()) m_list[drop].flags |= mark;
      }
    }
  }
  m_pagesPerSheetDone = m_bookletCoverDone = m_reverseDone = m_faceUpDone = m_finalDirection = true;
}
