/*
 * Remembers what has been painted on a page as a list of rectangles in paint order, each either
 * one solid colour or of unknown content, and answers what lies under a grid of cells. The marking
 * methods feed the list through one filter, and the queries replay it, judging each cell by its
 * centre. Once the whole page is unknown, further marks are ignored until a reset.
 */
#include "ZpdlPageContent.h"

#include <algorithm>
#include <cmath>

namespace {

// The cells [first, last] of a row of n whose centres a + (i + 0.5) * step lie in [low, high);
// first > last when none do.
void CellRange(double a, double step, LONG low, LONG high, int n, int* first, int* last) {
  // Solves the centre formula for i at both bounds. With a = 0, step 10 and the range 10 to 30, t1
  // is 0.5 and t2 is 2.5, giving cells 1 and 2 with centres 15 and 25. The step must not be zero;
  // both callers reject an empty area first.
  const double t1 = (low - a) / step - 0.5, t2 = (high - a) / step - 0.5;
  double from = 0, to = -1;
  if (step > 0) {
    from = std::ceil(t1);
    to = std::ceil(t2) - 1;
  } else {
    // With a negative step the centres descend, so the bounds swap roles, while low stays included
    // and high excluded.
    from = std::floor(t2) + 1;
    to = std::floor(t1);
  }
  from = std::max(from, 0.0);
  to = std::min(to, double(n - 1));
  *first = int(from);
  *last = int(to);
}

}  // namespace

void ZpdlPageContent::Reset() {
  m_entries.clear();
  m_unknownEverywhere = false;
}

void ZpdlPageContent::Add(const RECT& rect, bool solid, COLORREF colour) {
  if (m_unknownEverywhere) return;
  const RECT r{std::min(rect.left, rect.right), std::min(rect.top, rect.bottom), std::max(rect.left, rect.right),
               std::max(rect.top, rect.bottom)};
  if (r.right <= r.left || r.bottom <= r.top) return;
  // Dropping single entries would let a query report stale colours, so a full list gives up the
  // whole page instead.
  if (m_entries.size() >= kMostEntries) {
    MarkAllUnknown();
    return;
  }
  // The top byte is cleared so that white compares equal to 0xFFFFFF later.
  m_entries.push_back(Entry{r, solid, colour & 0xFFFFFF});
}

void ZpdlPageContent::MarkUnknown(const RECT& rect) { Add(rect, false, 0); }

void ZpdlPageContent::MarkAllUnknown() {
  m_entries.clear();
  m_unknownEverywhere = true;
}

void ZpdlPageContent::MarkSolid(const RECT& rect, COLORREF colour) { Add(rect, true, colour); }

// Answers true only if some known cell is not white. Mirrored areas, with right below left, are
// allowed.
bool ZpdlPageContent::Sample(int32_t left, int32_t top, int32_t right, int32_t bottom, int columns, int rows,
                             std::vector<uint8_t>* rgb, std::vector<uint8_t>* known) const {
  if (columns <= 0 || rows <= 0 || left == right || top == bottom) return false;
  const size_t cells = size_t(columns) * size_t(rows);
  // Unpainted paper counts as known white.
  rgb->assign(cells * 3, 0xFF);
  known->assign(cells, m_unknownEverywhere ? 0 : 1);
  if (m_unknownEverywhere) return false;
  const double stepX = double(right - left) / columns, stepY = double(bottom - top) / rows;
  // Later entries overwrite earlier ones, so a solid fill makes an unknown cell known again.
  for (const Entry& e : m_entries) {
    int x0, x1, y0, y1;
    CellRange(left, stepX, e.rect.left, e.rect.right, columns, &x0, &x1);
    CellRange(top, stepY, e.rect.top, e.rect.bottom, rows, &y0, &y1);
    if (x0 > x1 || y0 > y1) continue;
    const uint8_t colour[3] = {GetRValue(e.colour), GetGValue(e.colour), GetBValue(e.colour)};
    for (int y = y0; y <= y1; ++y) {
      const size_t row = size_t(y) * size_t(columns);
      std::fill(known->begin() + std::ptrdiff_t(row + size_t(x0)), known->begin() + std::ptrdiff_t(row + size_t(x1) + 1),
                uint8_t(e.solid ? 1 : 0));
      if (!e.solid) continue;
      for (int x = x0; x <= x1; ++x) std::copy(colour, colour + 3, rgb->begin() + std::ptrdiff_t((row + size_t(x)) * 3));
    }
  }
  // Unknown cells are skipped because their rgb may still hold the colour from before.
  for (size_t i = 0; i < cells; ++i)
    if ((*known)[i] && ((*rgb)[3 * i] != 0xFF || (*rgb)[3 * i + 1] != 0xFF || (*rgb)[3 * i + 2] != 0xFF)) return true;
  return false;
}

// Needs no buffers but ignores overpainting: red later covered by white still answers true here,
// while Sample would see white.
bool ZpdlPageContent::HasColourUnder(int32_t left, int32_t top, int32_t right, int32_t bottom, int columns,
                                     int rows) const {
  if (columns <= 0 || rows <= 0 || left == right || top == bottom || m_unknownEverywhere) return false;
  const double stepX = double(right - left) / columns, stepY = double(bottom - top) / rows;
  for (const Entry& e : m_entries) {
    if (!e.solid || e.colour == 0xFFFFFF) continue;
    int x0, x1, y0, y1;
    CellRange(left, stepX, e.rect.left, e.rect.right, columns, &x0, &x1);
    CellRange(top, stepY, e.rect.top, e.rect.bottom, rows, &y0, &y1);
    if (x0 <= x1 && y0 <= y1) return true;
  }
  return false;
}
