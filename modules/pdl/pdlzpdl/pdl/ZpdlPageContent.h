// ZpdlPageContent: what the ZPDL module knows of the page it is drawing, for the raster
// operations that read the page. PostScript cannot read the page back, so the module keeps the
// one thing it can know: where it painted opaque solid rectangles (a fill of one colour
// replaces the page under it), and where it drew anything else. Paper nobody drew on is white.
//
// The record is the page's drawings in order, each a rectangle of device pixels: a solid one
// with its colour, or an unknown one. Sample() lays a grid of cells over an area and answers
// each cell's colour where it is known. A page of more than kMostEntries drawings is taken as
// unknown everywhere from then on (nothing is known, as before any record was kept); so is a
// page that application PostScript drew on.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <vector>

class ZpdlPageContent {
 public:
  static constexpr size_t kMostEntries = 4096;

  // A new page: white paper everywhere.
  void Reset();
  // Drawn with what the module does not keep (right and bottom exclusive; either corner first).
  void MarkUnknown(const RECT& rect);
  // Drawn by data the module cannot see.
  void MarkAllUnknown();
  // Replaced by one colour (red in the low byte).
  void MarkSolid(const RECT& rect, COLORREF colour);

  // The page under a grid of columns x rows cells laid over the area from (left, top) to
  // (right, bottom) in device pixels, a cell taking the page at its centre; the area may be
  // mirrored (right < left or bottom < top), the first cell being at (left, top) then too.
  // rgb gets red, green and blue a cell and known 1 or 0 a cell, rows from the top. Answers
  // whether a known cell is not white: false says the page under the area is white paper
  // where it is known, as if nothing were kept.
  bool Sample(int32_t left, int32_t top, int32_t right, int32_t bottom, int columns, int rows,
              std::vector<uint8_t>* rgb, std::vector<uint8_t>* known) const;

  // Whether a solid fill other than white reaches a cell of that grid: false says Sample would
  // find no cell there other than white (true may still find none, a later drawing over it).
  bool HasColourUnder(int32_t left, int32_t top, int32_t right, int32_t bottom, int columns, int rows) const;

  size_t EntryCount() const { return m_entries.size(); }

 private:
  struct Entry {
    RECT rect;  // left < right, top < bottom
    bool solid;
    COLORREF colour;
  };
  void Add(const RECT& rect, bool solid, COLORREF colour);

  std::vector<Entry> m_entries;
  bool m_unknownEverywhere = false;
};
