// Covers outside a booklet: front and back cover sheets made of the document's first and last
// pages or of blanks, in simplex and in duplex. A cover side without an entry of its own is
// counted in the cover offset so that later parity tests see whole sheets.
#include "fsmain/DriverSettingsLayout.h"
#include "job/PageOrder.h"

namespace {

bool IsOddNumber(size_t value) { return (value % 2) != 0; }

// Positions are 0-based list indexes.
void MarkCover(std::vector<PageOrderEntry>& list, size_t at) {
  if (at >= list.size()) return;
  list[at].flags = (list[at].flags | kPageOrderCoverSide) & ~uint32_t{kPageOrderInsertSheet};
}

void MarkCoverSheet(std::vector<PageOrderEntry>& list, size_t at) {
  if (at < list.size()) list[at].flags |= kPageOrderCoverSheet;
}

constexpr uint32_t kBlankCover = uint32_t{kPageOrderCoverSide} | kPageOrderInsertTray;

}  // namespace

void CPageOrder::Covers() {
  const bool c1 = CoverSide(2), c2 = CoverSide(3), c3 = CoverSide(4), c4 = CoverSide(5);
  // Only a duplex cover has inner sides that print.
  SetCoverInnerSide(m_in.duplex && (c2 || c3));
  if (!m_in.duplex) {
    if (FrontCoverOnly()) {
      if (c1)
        MarkCover(m_list, 0);
      else
        InsertBlank(0, kBlankCover);
      return;
    }
    if (c1 && c4) {
      MarkCover(m_list, 0);
      if (m_list.size() == 1) AppendBlank();
      MarkCover(m_list, m_list.size() - 1);
    } else if (c1) {
      MarkCover(m_list, 0);
      AppendBlank(kPageOrderCoverSide);
    } else if (c4) {
      InsertBlank(0, kBlankCover);
      MarkCover(m_list, m_list.size() - 1);
    } else {
      InsertBlank(0, kBlankCover);
      AppendBlank(kPageOrderCoverSide);
    }
    return;
  }
  if (FrontCoverOnly()) {
    if (c1 && c2)
      MarkCover(m_list, 0);
    else
      FrontCoverStep();
    const bool inner = CoverInnerSide();
    if (IsOddNumber(m_list.size()) == inner) AppendBlank();
    return;
  }
  FrontCoverStep();
  BackCoverStep();
}

void CPageOrder::FrontCoverStep() {
  const bool outside = CoverSide(2), inside = CoverSide(3), inner = CoverInnerSide();
  if (outside && !inside) {
    if (!inner) {
      ++m_coverOffset;
      ++m_secondCounter;
    } else {
      if (m_list.size() < 2 || m_list[1].page != 0) InsertBlank(1);
      MarkCoverSheet(m_list, 0);
    }
    MarkCover(m_list, 0);
  } else if (inside && !outside) {
    // The outside of the cover is a blank unless the order already begins with one.
    if (m_list.empty() || m_list[0].page != 0) InsertBlank(0, kBlankCover);
    MarkCoverSheet(m_list, 0);
  } else if (outside && inside) {
    if (m_list.size() == 1) AppendBlank();
    MarkCover(m_list, 0);
    ClearPageFlag(2);
    MarkCoverSheet(m_list, 0);
  } else if (inner) {
    InsertBlank(0);
    InsertBlank(0, kBlankCover);
    MarkCoverSheet(m_list, 0);
  } else {
    InsertBlank(0, kBlankCover);
    ++m_coverOffset;
    ++m_secondCounter;
  }
}

void CPageOrder::BackCoverStep() {
  const bool outside = CoverSide(4), inside = CoverSide(5), inner = CoverInnerSide();
  const size_t length = m_list.size();
  if (inside && !outside) {
    if (inner) {
      if (!IsOddNumber(length + m_coverOffset)) {
        if (length == 2)
          AppendBlank();
        else
          InsertBlank(length - 1);
      }
      AppendBlank();
      MarkCover(m_list, m_list.size() - 2);
      MarkCoverSheet(m_list, m_list.size() - 2);
    } else {
      if (length == 1)
        AppendBlank();
      else if (IsOddNumber(length + m_secondCounter + m_coverOffset))
        InsertBlank(length - 1);
      MarkCover(m_list, m_list.size() - 1);
      ++m_coverOffset;
      ++m_secondCounter;
    }
  } else if (outside && !inside) {
    if (IsOddNumber(length) == IsOddNumber(m_coverOffset)) {
      if (length == 2) {
        AppendBlank(kPageOrderCoverSide);
        AppendBlank();
        MarkCoverSheet(m_list, m_list.size() - 2);
        return;
      }
      InsertBlank(length - 1);
    }
    InsertBlank(m_list.size() - 1, kPageOrderCoverSide);
    MarkCoverSheet(m_list, m_list.size() - 2);
  } else if (outside && inside) {
    if (length == 3) {
      AppendBlank();
    } else if (IsOddNumber(length) != IsOddNumber(m_coverOffset)) {
      InsertBlank(length >= 2 ? length - 2 : 0);
    } else if (length == 2) {
      AppendBlank();
      AppendBlank();
    }
    MarkCover(m_list, m_list.size() - 2);
    MarkCoverSheet(m_list, m_list.size() - 2);
  } else if (inner) {
    if (IsOddNumber(length) != IsOddNumber(m_coverOffset)) AppendBlank();
    AppendBlank(kPageOrderCoverSide);
    AppendBlank();
  } else {
    if (!IsOddNumber(length + m_secondCounter + m_coverOffset)) AppendBlank();
    AppendBlank(kPageOrderCoverSide);
    ++m_coverOffset;
    ++m_secondCounter;
  }
}

// A page that the back cover takes need not change input bin: the cover has its own source.
void CPageOrder::ClearBackCoverPageFlags() {
  const bool outside = CoverSide(4), inside = CoverSide(5);
  const uint32_t n = m_pageCount;
  if (outside != inside) {
    ClearPageFlag(n);
  } else if (outside && inside && (PageFlag(n) || PageFlag(n - 1))) {
    ClearPageFlag(n);
    ClearPageFlag(n - 1);
  }
}
