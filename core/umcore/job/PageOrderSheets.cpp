// Page-order steps that arrange whole sides: blanks before input-bin changes, transparency
// interleave, the two passes of manual duplex and groups of pages per sheet.
#include <algorithm>

#include "fsmain/DriverSettingsLayout.h"
#include "job/PageOrder.h"
#include "job/PrintJob.h"

namespace {

bool Odd(int64_t value) { return (value % 2) != 0; }

}  // namespace

// A page that changes input bin must start on a front side: when its position (counted with
// the blanks already inserted and the sides of the cover offset) is a back side, a blank goes
// before it. Pages [firstIndex + 1, endIndex] by their 0-based index.
void CPageOrder::InputBinBlanks(uint32_t firstIndex, uint32_t endIndex) {
  if (!m_pageFlags) return;
  for (uint32_t i = std::max<uint32_t>(firstIndex, 1); i < endIndex && i < m_pageCount; ++i) {
    const int64_t position = int64_t{i} + int64_t(m_list.size()) + m_coverOffset - m_pageCount;
    if (!Odd(position) || !PageFlag(i + 1)) continue;
    const size_t at = FindPage(i + 1);
    if (at < m_list.size()) InsertBlank(at);
  }
}

void CPageOrder::Interleave() {
  List doubled;
  doubled.reserve(m_list.size() * 2);
  for (const PageOrderEntry& entry : m_list) {
    doubled.push_back(entry);
    doubled.push_back({entry.page, 0});
  }
  m_list.swap(doubled);
}

// The first pass prints the even sides, the second the odd sides on the backs of the same
// sheets once the user has put them back; optional blank sides separate the passes.
void CPageOrder::ManualDuplex() {
  const uint32_t n = m_pageCount;
  const uint32_t per = m_in.pagesPerSheet;
  const uint32_t sides = per >= n ? 1 : (n + per - 1) / per;
  const bool separator = m_in.separator && per < n;
  std::vector<uint32_t> pages;
  pages.reserve(size_t{per} * (sides + 1));
  auto addSide = [&](uint32_t side) {
    for (uint32_t k = 1; k <= per; ++k) {
      const uint64_t page = uint64_t{side - 1} * per + k;
      pages.push_back(page > n ? 0 : static_cast<uint32_t>(page));
    }
  };
  for (uint32_t side = 2; side <= sides; side += 2) addSide(side);
  const size_t secondPass = pages.size();
  if (m_job) m_job->SetSheetCounter(sides < 2 ? 0 : static_cast<int>(secondPass));
  if (separator) pages.insert(pages.end(), per, 0);
  for (uint32_t side = 1; side <= sides; side += 2) addSide(side);
  if (n == 1) pages.resize(1);
  TakePages(pages);
  if (sides > 1 && secondPass < m_list.size()) m_list[secondPass].flags |= kPageOrderSecondPass;
  m_pagesPerSheetDone = m_reverseDone = m_faceUpDone = true;
}

void CPageOrder::PagesPerSheet() {
  const uint32_t per = m_in.pagesPerSheet;
  const uint32_t n = m_pageCount;
  // A side whose first page takes paper from another bin than the side before it would land
  // on the back of a sheet: a blank side moves it to the next front.
  if (m_pageFlags && m_inputBins && m_in.duplex) {
    uint64_t shift = 0;
    for (uint64_t k = per; k < n; k += per) {
      if ((shift + k - per) % (uint64_t{2} * per) != 0 || m_inputBins[k] == m_inputBins[k - per]) continue;
      m_pageFlags[k] = 1;
      for (uint64_t j = k - per + 1; j < k; ++j) m_pageFlags[j] = 0;
      m_sourcesChanged = true;
      const size_t at = static_cast<size_t>(std::min<uint64_t>(shift + k, m_list.size()));
      m_list.insert(m_list.begin() + static_cast<std::ptrdiff_t>(at), per, PageOrderEntry{0, 0});
      shift += per;
    }
  }
  const bool faceUpReversed = m_faceUp && !m_in.alwaysReverseFaceUp;
  size_t unit = 0;
  if (m_in.duplex) {
    while (m_list.size() % per) AppendBlank();
    if (m_list.size() % (size_t{2} * per)) m_list.insert(m_list.end(), per, PageOrderEntry{0, 0});
    if (faceUpReversed || m_reverse) unit = size_t{2} * per;
  } else if (m_reverse || faceUpReversed) {
    while (m_list.size() % per) AppendBlank();
    unit = per;
  }
  if (unit) {
    List reversed;
    reversed.reserve(m_list.size());
    for (size_t end = m_list.size(); end >= unit; end -= unit)
      reversed.insert(reversed.end(), m_list.begin() + static_cast<std::ptrdiff_t>(end - unit),
                      m_list.begin() + static_cast<std::ptrdiff_t>(end));
    m_list.swap(reversed);
  }
  m_reverseDone = m_faceUpDone = m_finalDirection = true;
}
