// The geometry of the panel's page preview: how big the sheet and its pages are drawn, how
// the pages of one sheet are laid out in cells, which edge is bound and how far the gutters
// shift the content. Pure functions of the settings the preview reads (PreviewInputs); the
// painters (PagePreview.h) draw what they answer. Coordinates are device pixels of the
// preview area, its top-left corner the origin.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "printerdata/ModelRecordLayout.h"

// The paper data the panel keeps for its preview and its poster line: the number of the
// model's paper records, the 50-byte paper records of the document paper and of the output
// (print) paper, and the width and length of a custom document or output paper in the unit
// of its custom-size record.
struct PanelPaperData {
  static constexpr size_t kRecordBytes = modelrec::Paper::kSize;
  int paperCount = 0;
  uint8_t paperRecord[kRecordBytes] = {};
  uint8_t outputPaperRecord[kRecordBytes] = {};
  double customPaperWidth = 0;
  double customPaperHeight = 0;
  double customOutputWidth = 0;
  double customOutputHeight = 0;
};

// The panel's five colours.
struct PreviewColors {
  COLORREF face;        // the front sheet, a turned-back flap, the page-number badges
  COLORREF lower;       // the two sheets behind and a revealed corner
  COLORREF shadow;      // the bottom sheet of the stack
  COLORREF content;     // text lines and the dotted page outline
  COLORREF background;  // the preview area and the punch holes
};

// What the preview reads. The settings record is written back as the painters do: the
// cells-turned bit, the painted sheet's orientation in the binding word, 0 pages per sheet
// as 1 and a layout percentage above 185 as 185. None of the pointers is owned.
struct PreviewInputs {
  uint8_t* settings = nullptr;          // the DriverSettingsRecord, head included
  short pageOrientation = 1;            // dmOrientation: 1 portrait, 2 landscape
  const uint8_t* model = nullptr;       // the model record, or null
  const PanelPaperData* paper = nullptr;
  PreviewColors colors{};
  bool posterPreview = false;
  uint32_t posterGrid = 0x00010001;     // columns in the low 16 bits, rows in the high 16
  uint16_t finisherKind = 0;            // 0-3, from the installed options
  HMODULE pictureModule = nullptr;      // the module of the poster's sample pictures
};

namespace preview {

// The largest layout percentage (the percentage of the scaled-page layout option) the preview
// draws; a larger one is written back as this.
constexpr int kLayoutPercentMost = 185;

struct Extent {
  double width;
  double height;
};

enum class Edge { Left, Right, Top, Bottom };

struct NupGrid {
  int columns;
  int rows;
  int sheetOrientation;
};

// One page of a sheet side.
struct NupCell {
  int lineSpacing;
  int pageWidth;
  int pageHeight;
  int pageLeft;
  int pageTop;
  int badgeX;
  int badgeY;
  uint16_t pageIndex;  // its place in reading order, from 0
  int cellLeft;
  int cellTop;
  int cellWidth;
  int cellHeight;
};

// The gutter shift as fractions of the sheet's extents.
struct GutterShift {
  double fx;
  double fy;
};

// Pages per sheet, 0 read as 1.
int PagesPerSheet(const PreviewInputs& in);
// The sheet's orientation for the single-page and duplex painters (2, 6 or 12 pages per sheet
// turn it against the pages); with write, the cells-turned bit is set to match.
int SheetOrientation(const PreviewInputs& in, bool write);
// The booklet painter's sheet orientation.
int BookletSheetOrientation(const PreviewInputs& in);
// The size of a sheet (or page) of orientation o fitted into a box of bw x bh.
Extent FitToAspect(const PreviewInputs& in, double bw, double bh, int o, bool sheet);
// The sheet rectangle in an available box of aw x ah with a 20-pixel border.
RECT ComputeSheetRect(const PreviewInputs& in, double aw, double ah, int s);
// A page of orientation o centred in the box (x, y, w, h); never empty.
RECT ComputePageRect(const PreviewInputs& in, double w, double h, double x, double y, int o);
NupGrid GetNupGrid(const PreviewInputs& in);
// count cells of a grid of columns x rows laid out in r; empty for a bad grid.
std::vector<NupCell> LayoutNupCells(const PreviewInputs& in, const RECT& r, int columns, int rows, int count);

// The binding edge of a sheet of orientation s (codes 4 take the automatic edge).
Edge BindingEdge(const PreviewInputs& in, int s);
// Whether the model supports binding edges, and whether the binding edge is on.
bool BindingSupported(const PreviewInputs& in);
bool BindingOn(const PreviewInputs& in);
// The side at which a duplex sheet of orientation s is bound.
Edge DuplexBindingSide(const PreviewInputs& in, int s);
// Gutter fractions of a sheet of orientation s.
GutterShift ComputeGutterShift(const PreviewInputs& in);
// Whether the gutter moves the content left and up.
bool GutterShiftsBack(const PreviewInputs& in);

}  // namespace preview
