// Page inserts: sheets of insert paper before chosen pages, or chosen pages printed on insert
// paper, in simplex and in duplex.
#include <algorithm>

#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModelCovers.h"
#include "job/PageOrder.h"

namespace {

constexpr uint32_t kMaxInsertPages = 10;

bool Even(int64_t value) { return (value % 2) == 0; }

}  // namespace

// The insert pages that apply: up to ten 9-bit numbers, a 0 ending the list; page 1 never,
// and not the pages the back cover or a printed front cover inside already take.
std::vector<uint32_t> CPageOrder::InsertPages() const {
  const uint32_t first = ReadField(m_settings, SETTINGS_FIELD(PageInsertFlags));
  const uint32_t words[3] = {ReadField(m_settings, SETTINGS_ELEMENT(PageInsertPages, 0)),
                             ReadField(m_settings, SETTINGS_ELEMENT(PageInsertPages, 1)),
                             ReadField(m_settings, SETTINGS_ELEMENT(PageInsertPages, 2))};
  uint32_t packed[kMaxInsertPages];
  namespace SB = SettingsBit;
  for (uint32_t i = 0; i < 3; ++i) packed[i] = (first >> (SB::InsertPagesFirstShift + SB::InsertPageBits * i)) & SB::InsertPageMask;
  for (uint32_t i = 0; i < 3; ++i) packed[3 + i] = (words[0] >> (SB::InsertPageBits * i)) & SB::InsertPageMask;
  for (uint32_t i = 0; i < 3; ++i) packed[6 + i] = (words[1] >> (SB::InsertPageBits * i)) & SB::InsertPageMask;
  packed[9] = words[2] & SB::InsertPageMask;

  const uint32_t n = m_pageCount;
  const bool backCover = CoverOn() && FrontAndBackCovers();
  const bool backOutside = CoverSide(4), backInside = CoverSide(5);
  const bool frontBoth = CoverOn() && CoverSide(2) && CoverSide(3);
  std::vector<uint32_t> pages;
  for (uint32_t p : packed) {
    if (p == 0) break;
    if (p < 2 || p > n) continue;
    if (backCover && p == n && (backOutside || backInside)) continue;
    if (backCover && p + 1 == n && backOutside && backInside) continue;
    if (frontBoth && p == 2) continue;
    pages.push_back(p);
  }
  std::sort(pages.begin(), pages.end());
  return pages;
}

void CPageOrder::PageInserts() {
  const std::vector<uint32_t> pages = InsertPages();
  const uint32_t word = ReadField(m_settings, SETTINGS_FIELD(PageInsertFlags));
  settingsmodel::SetInsertPrintedInDuplex(m_settings, m_in.duplex);
  const bool bit1 = word & SettingsBit::PageInsertOption1, bit2 = word & SettingsBit::PageInsertPrinted;
  const int mode = bit1 ? (bit2 ? 2 : 1) : (bit2 ? 3 : 0);

  if (!m_in.duplex) {
    for (uint32_t p : pages) {
      const size_t at = FindPage(p);
      if (at >= m_list.size()) continue;
      if (mode == 0) InsertBlank(at, kPageOrderInsertSheet);
      if (mode == 1) m_list[at].flags |= kPageOrderInsertSheet;
    }
    return;
  }

  const int64_t n = m_pageCount;
  uint32_t previous = 0;
  for (uint32_t p : pages) {
    if (FindPage(p) >= m_list.size()) continue;
    if (mode <= 2) {
      // The insert sheet has its own source. The pages before it that change bin get their
      // blanks as everywhere else: before the page that changes bin, so that it starts a front.
      ClearPageFlag(p);
      InputBinBlanks(previous, p - 1);
    }
    const int64_t length = static_cast<int64_t>(m_list.size());
    const int64_t offset = m_coverOffset;
    const size_t at = FindPage(p);
    switch (mode) {
      case 0: {
        const size_t count = Even(length + p + offset - n) ? 2 : 1;
        for (size_t k = 0; k < count; ++k) InsertBlank(at);
        m_list[at + count - 1].flags |= kPageOrderInsertSheet | kPageOrderDuplexInsert;
        ++m_coverOffset;
        break;
      }
      case 1:
        m_list[at].flags |= kPageOrderInsertSheet | kPageOrderDuplexInsert;
        if (Even(length + p + offset - n)) InsertBlank(at);
        ++m_coverOffset;
        break;
      case 2:
        m_list[at].flags |= kPageOrderInsertSheet;
        if (Even(length + p - n - offset)) InsertBlank(at);
        break;
      default: {
        const size_t count = Even(length + p - n - offset) ? 2 : 1;
        for (size_t k = 0; k < count; ++k) InsertBlank(at);
        m_list[at + count - 1].flags |= kPageOrderInsertSheet;
        break;
      }
    }
    previous = p;
  }
  if (!CoverOn() && (m_list.size() % 2) != (m_coverOffset % 2)) AppendBlank();
}
