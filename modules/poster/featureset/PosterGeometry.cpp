/*
 * Turns a page list into tiles and computes the pixel geometry for printing them, keeping no state
 * between calls. The list functions share one parser, Items, which reads the text anew on each
 * call, so selecting, checking and listing tiles agree on what an item means. For placement, a
 * frame and an overlap go into ComputeFit, whose centring goes on into TileOrigin for one tile at
 * a time. TileLabels derives edge numbers from the tile's position alone, so two neighbouring
 * sheets show the same number without any exchange between them.
 */
#include "featureset/PosterGeometry.h"

#include <algorithm>
#include <cstring>

namespace postergeometry {

namespace {

// a to b names the tiles between them; an open range (b = 0) reaches to the last tile and
// equal bounds name the one tile.
bool InRange(uint32_t t, uint32_t a, uint32_t b) {
  if (b == 0) return t >= a;
  return a <= t && t <= b;
}

// A field filled to its last byte has no terminator, so the search stops at size and the whole
// field counts as text.
size_t TextLength(const char* list, size_t size) {
  const void* end = std::memchr(list, 0, size);
  return end ? static_cast<size_t>(static_cast<const char*>(end) - list) : size;
}

// The flag tells "5" (5, 0, false) from the open range "5-" (5, 0, true), since b is 0 in both.
struct Item {
  uint32_t a;
  uint32_t b;
  bool range;
};

// The items of the list as the printing side reads them; "2-4-6" gives 2-4 and 4-6.
std::vector<Item> Items(const char* list, size_t size) {
  std::vector<Item> items;
  uint32_t a = 0, b = 0;
  bool range = false;
  constexpr uint32_t kCap = 1000000;  // keeps a long run of digits from wrapping
  for (size_t i = 0, n = TextLength(list, size); i < n; ++i) {
    const char c = list[i];
    if (c >= '0' && c <= '9') {
      uint32_t& v = range ? b : a;
      // The value is at most 1000000 before the multiplication, so a step reaches 10000009 at most
      // and fits in 32 bits. Skipped characters do not end a number: "1 2" reads as 12.
      v = std::min(v * 10 + static_cast<uint32_t>(c - '0'), kCap);
    } else if (c == ',') {
      // The empty item in "1,,2" is stored as (0, 0, false) and matches no tile: IsTileSelected
      // passes over it, while CheckPageList refuses the list.
      items.push_back({a, b, range});
      a = b = 0;
      range = false;
    } else if (c == '-') {
      // A second dash closes the range and opens the next one at its upper bound, with the flag
      // still set; "2-4-" therefore gives 2-4 and an open range from 4.
      if (range) {
        items.push_back({a, b, true});
        a = b;
        b = 0;
      } else {
        range = true;
      }
    }
  }
  // After a trailing comma both bounds are 0 and nothing is added, so "3," is one item.
  if (a != 0 || b != 0) items.push_back({a, b, range});
  return items;
}

bool ItemNames(const Item& item, uint32_t t) { return item.range ? InRange(t, item.a, item.b) : t == item.a; }

}  // namespace

bool IsTileSelected(const char* list, size_t size, uint32_t t) {
  if (t == 0) return false;
  if (!list || TextLength(list, size) == 0) return true;
  for (const Item& item : Items(list, size))
    if (ItemNames(item, t)) return true;
  return false;
}

ListError CheckPageList(const char* list, uint32_t tileCount) {
  if (!list) return ListError::kNone;
  const size_t size = std::strlen(list);
  for (const Item& item : Items(list, size)) {
    bool names = false;
    // One hit is enough for an item: with 4 tiles "3-9" passes through tile 3, while "3,9" fails
    // on its second item.
    for (uint32_t t = 1; t <= tileCount && !names; ++t) names = ItemNames(item, t);
    if (!names) return ListError::kNamesNoTile;
  }
  // Separators alone ("," or "-") name no tile either.
  if (Items(list, size).empty() && size != 0) return ListError::kNamesNoTile;
  return ListError::kNone;
}

std::vector<Tile> FullList(uint32_t n) {
  std::vector<Tile> tiles;
  // Widening before the multiplication keeps the product out of 32-bit arithmetic on a 64-bit
  // build.
  tiles.reserve(size_t{n} * n);
  for (uint32_t row = 0; row < n; ++row)
    for (uint32_t column = 0; column < n; ++column) tiles.push_back({column, row});
  return tiles;
}

std::vector<Tile> ListedTiles(const char* list, size_t size, uint32_t n, uint32_t tileCount) {
  std::vector<Tile> tiles;
  if (n == 0) return tiles;
  // Walking the tile numbers instead of the items yields each tile once and in order: "3,1,3"
  // gives tiles 1 and 3. With n = 3, tile 6 becomes column 2, row 1.
  for (uint32_t t = 1; t <= tileCount; ++t)
    if (IsTileSelected(list, size, t)) tiles.push_back({(t - 1) % n, (t - 1) / n});
  return tiles;
}

RECT PosterPageFrame(int32_t width, int32_t height, int32_t glyphExtent) {
  const int32_t m = 2 * glyphExtent;
  return RECT{m, m, width - m, height - m};
}

RECT ProofSheetFrame(const RECT& cell, int32_t glyphExtent, uint32_t n) {
  // Doubling comes before the division to lose less to truncation: an extent of 50 with n = 3
  // gives 33, not 32. With n = 0 the margin stays undivided.
  const int32_t m = n ? 2 * glyphExtent / static_cast<int32_t>(n) : 2 * glyphExtent;
  return RECT{cell.left + m, cell.top + m, cell.right - m, cell.bottom - m};
}

uint32_t ScaleOverlap(uint32_t widthThousandths, uint32_t dpi, bool proof, uint32_t n) {
  uint32_t ov = widthThousandths * dpi / 1000;
  if (proof && n) ov /= n;
  return ov;
}

int32_t OriginOverlap(uint32_t widthThousandths, uint32_t dpi, bool proof, uint32_t n) {
  // Binary rounding can fall just below a whole pixel: 290 thousandths at 100 dpi truncate to 28
  // here, but to 29 in ScaleOverlap.
  uint32_t ov = static_cast<uint32_t>(widthThousandths / 1000.0 * dpi);
  if (proof && n) ov /= n;
  return static_cast<int32_t>(ov);
}

Fit ComputeFit(const RECT& frame, const RECT& page, uint32_t columns, uint32_t rows, uint32_t overlap, bool proof) {
  const int32_t fw = frame.right - frame.left, fh = frame.bottom - frame.top;
  const int32_t n = static_cast<int32_t>(columns), r = static_cast<int32_t>(rows);
  const int32_t ov = static_cast<int32_t>(overlap);
  // Neighbouring frames share n - 1 overlaps, so the area to fill is that much smaller than n
  // whole frames.
  const int32_t wt = fw * n - ov * (n - 1);
  const int32_t ht = fh * r - ov * (r - 1);
  const int32_t gap = proof ? (n - 1) * 25 : 0;
  const int32_t pw = (page.right - page.left) * n + gap;
  const int32_t ph = (page.bottom - page.top) * r + gap;
  Fit fit{1.0f, 1.0f, 0, 0};
  if (pw <= 0 || ph <= 0) return fit;  // an empty page keeps its size
  const float sx = static_cast<float>(wt) / static_cast<float>(pw);
  const float sy = static_cast<float>(ht) / static_cast<float>(ph);
  // The smaller ratio lets both directions fit, and the other one gets the centring. A 500 x 500
  // page on 2 x 2 frames of 1000 x 1500 without overlap has ratios 2 and 3: scale is 2, centreX 0
  // and centreY 500.
  fit.scale = sy > sx ? sx : sy;
  fit.centreX = static_cast<int32_t>((static_cast<float>(wt) - fit.scale * static_cast<float>(pw)) / 2);
  fit.centreY = static_cast<int32_t>((static_cast<float>(ht) - fit.scale * static_cast<float>(ph)) / 2);
  // The page was counted n times in pw, so a single page needs n times the scale to span all the
  // frames; in the example above, 500 x 4 fills the 2000 pixels.
  fit.stored = proof ? fit.scale : fit.scale * static_cast<float>(n);
  return fit;
}

POINT TileOrigin(const RECT& frame, Tile tile, int32_t overlap, int32_t centreX, int32_t centreY) {
  const int32_t fw = frame.right - frame.left, fh = frame.bottom - frame.top;
  // Later tiles get negative origins, which push the parts already printed out of the frame: left
  // 80, width 1000 and overlap 50 put column 2 at -1820 before centring.
  return POINT{frame.left - static_cast<int32_t>(tile.column) * (fw - overlap) + centreX,
               frame.top - static_cast<int32_t>(tile.row) * (fh - overlap) + centreY};
}

RECT IntersectRects(const RECT& a, const RECT& b) {
  const bool overlaps = (a.bottom < b.bottom && a.bottom > b.top && a.right < b.right && a.right > b.left) ||
                        (a.top > b.top && a.top < b.bottom && a.left < b.right && a.right < b.left);
  if (!overlaps) return b;
  return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

std::vector<Line> OutlineLines(const RECT& r) {
  return {Line{{r.left, r.top}, {r.right, r.top}}, Line{{r.right, r.bottom}, {r.right, r.top}},
          Line{{r.right, r.bottom}, {r.left, r.bottom}}, Line{{r.left, r.top}, {r.left, r.bottom}}};
}

std::vector<Label> TileLabels(Tile tile, uint32_t n, const RECT& f, int32_t glyphWidth, int32_t glyphHeight,
                              int32_t (*digitHeight)(char16_t, void*), void* context) {
  std::vector<Label> labels;
  const int32_t c = static_cast<int32_t>(tile.column), r = static_cast<int32_t>(tile.row);
  const int32_t nn = static_cast<int32_t>(n), h0 = glyphHeight;
  const int32_t midX = f.left + (f.right - f.left) / 2, midY = f.top + (f.bottom - f.top) / 2;
  auto place = [&](Side side, int32_t number, double x, double y) {
    Label label{side, static_cast<uint32_t>(number), {}, {}};
    for (char ch : std::to_string(number)) label.text.push_back(static_cast<char16_t>(ch));
    const bool across = side == Side::kTop || side == Side::kBottom;
    // A number of two or more digits starts half a glyph earlier along its reading direction,
    // which keeps a two-digit label roughly centred on the edge.
    if (number >= 10) (across ? x : y) -= h0 / 2;
    switch (side) {
      case Side::kTop: y = static_cast<int32_t>(y + 0.5 * h0); break;
      case Side::kRight: x = static_cast<int32_t>(x + 0.5 * h0); break;
      case Side::kBottom: y = static_cast<int32_t>(y + 1.5 * h0); break;
      case Side::kLeft: x = static_cast<int32_t>(x - 0.5 * h0); break;
    }
    POINT p{static_cast<int32_t>(x), static_cast<int32_t>(y)};
    for (size_t i = 0; i < label.text.size(); ++i) {
      label.positions.push_back(p);
      // Without a callback each digit advances by the height of "0".
      const int32_t h = digitHeight ? digitHeight(label.text[i], context) : h0;
      // Across the top and bottom the digits stand side by side, along the sides one above
      // the other.
      if (across)
        p.x += h;
      else
        p.y = static_cast<int32_t>(p.y + 1.3 * h);
    }
    labels.push_back(std::move(label));
  };
  // Each row of tiles owns 2n - 1 numbers: n - 1 for the edges between its tiles, then n for the
  // edges below it. For n = 3 the middle tile gets top 4, right 7, bottom 9 and left 6, and the
  // tile above it computes 4 for its bottom. Changing one formula requires changing its
  // counterpart on the opposite side.
  if (r > 0) place(Side::kTop, (r - 1) * nn + r * (nn - 1) + c + 1, midX, f.top - h0);
  if (c < nn - 1) place(Side::kRight, r * (2 * nn - 1) + c + 1, f.right, midY);
  if (r < nn - 1) place(Side::kBottom, r * (2 * nn - 1) + nn + c, midX, f.bottom);
  if (c > 0) place(Side::kLeft, r * (2 * nn - 1) + c, f.left - glyphWidth, midY);
  return labels;
}

}  // namespace postergeometry
