// The pure parts of the poster: which tiles a page list names, the tile lists, the tile
// frame, the scale and centring that fit the enlarged page on the N x N frames, each tile's
// origin, the clip of a drawing's bounds to the frame, and the assembly labels of a tile.
// All coordinates are device pixels of the printed sheet; tile (column, row) counts from the
// top-left tile, and its number is row x N + column + 1.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace postergeometry {

struct Tile {
  uint32_t column;
  uint32_t row;
  bool operator==(const Tile&) const = default;
};

// Whether the page list names tile t (from 1): items separated by ',', each a number or a
// range "a-b"; "a-" reaches to the last tile, "a-a" is the one tile a, a reversed range names
// none; "2-4-6" names 2 to 4 and then 4 to 6; other characters are skipped. An empty list
// names every tile; tile 0 is never named. The text ends at its terminator or after size bytes.
bool IsTileSelected(const char* list, size_t size, uint32_t t);

// Why a page list the user typed cannot be kept on a poster of tileCount tiles: kNone when
// every item names at least one tile within 1 to tileCount.
enum class ListError { kNone, kNamesNoTile };
ListError CheckPageList(const char* list, uint32_t tileCount);

// Every tile of an N x N poster, row by row.
std::vector<Tile> FullList(uint32_t n);
// The tiles of tileCount whose numbers the list names, in increasing order.
std::vector<Tile> ListedTiles(const char* list, size_t size, uint32_t n, uint32_t tileCount);

// The frame inside which a tile's part of the page is drawn: on a poster page the printable
// area (width, height) less a margin of twice the label glyph's extent, which takes the labels;
// on the proof sheet the cell less that margin divided by N.
RECT PosterPageFrame(int32_t width, int32_t height, int32_t glyphExtent);
RECT ProofSheetFrame(const RECT& cell, int32_t glyphExtent, uint32_t n);

// The overlap in pixels as the scale counts it (integer) and as the origin counts it (double
// precision, truncated); the two may differ by one pixel, which the origin absorbs.
uint32_t ScaleOverlap(uint32_t widthThousandths, uint32_t dpi, bool proof, uint32_t n);
int32_t OriginOverlap(uint32_t widthThousandths, uint32_t dpi, bool proof, uint32_t n);

struct Fit {
  float scale;      // of the page onto the N x N frames (proof sheet: onto the cells and gaps)
  float stored;     // what the page state takes: scale x N on poster pages, scale on the proof sheet
  int32_t centreX;  // the offset that centres the scaled page
  int32_t centreY;
};
// The page P (logical rectangle) on frames of frame's size, columns x rows of them, each
// overlapping its neighbour by overlap pixels; the proof sheet keeps 25 pixels between cells.
Fit ComputeFit(const RECT& frame, const RECT& page, uint32_t columns, uint32_t rows, uint32_t overlap, bool proof);

// Where the page's origin goes for tile (column, row): the frame's corner moved back by the
// tiles before it, each one frame less the overlap, plus the centring.
POINT TileOrigin(const RECT& frame, Tile tile, int32_t overlap, int32_t centreX, int32_t centreY);

// A drawing's bounds a clipped to the frame b: their intersection when a's bottom-right
// corner (or its top-left) lies inside b, else b itself.
RECT IntersectRects(const RECT& a, const RECT& b);

// The four lines of a rectangle's outline: top, right, bottom, left.
struct Line {
  POINT from;
  POINT to;
};
std::vector<Line> OutlineLines(const RECT& r);

// One assembly label: the number of the edge a tile shares with its neighbour (the same on
// both tiles) and the place of each of its digits.
enum class Side { kTop, kRight, kBottom, kLeft };
struct Label {
  Side side;
  uint32_t number;
  std::u16string text;
  std::vector<POINT> positions;
};
// The labels of tile (column, row) of an N x N poster with tile frame f, in the order top,
// right, bottom, left, for the sides that have a neighbour. glyphWidth and glyphHeight are
// the extent of the glyph "0"; digitHeight (i) the height of digit i of a label, which sets
// the advance to the next digit.
std::vector<Label> TileLabels(Tile tile, uint32_t n, const RECT& f, int32_t glyphWidth, int32_t glyphHeight,
                              int32_t (*digitHeight)(char16_t digit, void* context), void* context);

}  // namespace postergeometry
