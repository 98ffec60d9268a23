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
// before it. Pages [firstIndex + 1, endIndex] by their 0-based index. The decisions depend only
// on how many blanks went in before, so they are made first and the list is rebuilt once.
void CPageOrder::InputBinBlanks(uint32_t firstIndex, uint32_t endIndex) {
  if (!m_pageFlags) return;
  const uint32_t n = m_pageCount;
  std::vector<uint8_t> blankBefore(size_t{n} + 1, 0);
  for (const PageOrderEntry& entry : m_list)
    if (entry.page >= 1 && entry.page <= n) blankBefore[entry.page] = 1;  // present
  int64_t inserted = 0;
  const int64_t length = static_cast<int64_t>(m_list.size());
  for (uint32_t i = std::max<uint32_t>(firstIndex, 1); i < endIndex && i < n; ++i) {
    const bool present = blankBefore[i + 1] != 0;
    blankBefore[i + 1] = 0;
    if (!present || !PageFlag(i + 1) || !Odd(int64_t{i} + length + inserted + m_coverOffset - n)) continue;
    blankBefore[i + 1] = 2;
    ++inserted;
  }
  if (!inserted) return;
  List rebuilt;
  rebuilt.reserve(m_list.size() + static_cast<size_t>(inserted));
  for (const PageOrderEntry& entry : m_list) {
    if (entry.page >= 1 && entry.page <= n && blankBefore[entry.page] == 2) {
      rebuilt.push_back({0, 0});
      blankBefore[entry.page] = 0;
    }
    rebuilt.push_back(entry);
  }
  m_list.swap(rebuilt);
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
    // Decided in page order; the blanks go in before the list positions of those pages'
    // sides as they stood, then the list is rebuilt once.
    std::vector<uint8_t> sideBefore(m_list.size() + 1, 0);
    uint64_t shift = 0;
    for (uint64_t k = per; k < n; k += per) {
      if ((shift + k - per) % (uint64_t{2} * per) != 0 || m_inputBins[k] == m_inputBins[k - per]) continue;
      m_pageFlags[k] = 1;
      for (uint64_t j = k - per + 1; j < k; ++j) m_pageFlags[j] = 0;
      m_sourcesChanged = true;
      sideBefore[static_cast<size_t>(std::min<uint64_t>(k, m_list.size()))] = 1;
      shift += per;
    }
    if (shift) {
      List rebuilt;
      rebuilt.reserve(m_list.size() + static_cast<size_t>(shift));
      for (size_t i = 0; i <= m_list.size(); ++i) {
        if (sideBefore[i]) rebuilt.insert(rebuilt.end(), per, PageOrderEntry{0, 0});
        if (i < m_list.size()) rebuilt.push_back(m_list[i]);
      }
      m_list.swap(rebuilt);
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
