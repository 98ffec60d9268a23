// CDrawPreview: the picture of one sheet as the document's settings lay it out, with the
// watermark entry's text drawn on every page of it as it will print (face, size, style, colour,
// angle, place and repeated lines). The Watermark page paints it into its preview area; the
// properties dialog paints it into its own and lets the user drag the text there, so in the
// dialog the painter keeps the entry's diagonal angle and centred offsets in step and reports
// the cell size and the text's anchor point. A painter lives for one paint.
#pragma once

#include <windows.h>
#include <winspool.h>

#include <cstdint>

class CApiPrinterData;
class CApiUIManager;
struct DriverSettingsRecord;
struct WatermarkRecord;

// Shared by every painter of the process (a painter lives for one paint only): the dialog or
// page that changes the entry's text, face, size or style, or chooses another entry, sets
// firstPaint, so that the next paint takes the text's origin from the entry's offsets again.
// The last angle, origin and offsets carry the text's place from one paint to the next: with
// the centre anchor off, a new angle keeps the text's starting point and the offsets follow.
struct PreviewEditState {
  bool editing = false;
  bool firstPaint = true;
  double lastAngle = 0;
  double originX = 0, originY = 0;  // preview pixels from the page's centre
  int offsetX = 0, offsetY = 0;     // per cent
};
PreviewEditState& EditState();

class CDrawPreview {
 public:
  // The page's preview area; every other id paints as the dialog's.
  static constexpr int kPageControl = 1341;
  static constexpr COLORREF kBackground = 0x808080;
  static constexpr COLORREF kSampleText = 0xAFAFAF;
  static constexpr COLORREF kScaledOutline = 0xB58F6A;
  static constexpr COLORREF kGutterArrow = 0x62579B;
  static constexpr COLORREF kOrderArrow = 0x301FC7;
  static constexpr COLORREF kPageNumber = 0xFF0000;

  CDrawPreview(HWND dialog, DriverSettingsRecord* settings, CApiUIManager* owner, CApiPrinterData* printerData,
               DEVMODEW* devmode, WatermarkRecord* entry, int drawText);
  virtual ~CDrawPreview();
  CDrawPreview(const CDrawPreview&) = delete;
  CDrawPreview& operator=(const CDrawPreview&) = delete;

  // Paints the control of that id of the dialog window into the target (the window's paint
  // context) through an off-screen bitmap.
  void PaintControl(HDC target, int controlId);
  // Draws the whole picture into a new bitmap of width x height selected into memory.
  void DrawPreview(HDC memory, HDC target, int width, int height);

  int GetCellWidth() const { return static_cast<int>(m_cellWidth); }
  int GetCellHeight() const { return static_cast<int>(m_cellHeight); }
  // The text's anchor of the last paint, in pixels of the control.
  POINT GetAnchorPoint() const { return m_anchor; }
  // Where the last paint put things, in pixels of the control: the sheet, the first cell's
  // page and the centre of that page.
  RECT GetSheetRect() const { return m_sheet; }
  RECT GetFirstPageRect() const { return m_firstPage; }
  POINT GetFirstPageCentre() const { return m_firstCentre; }

  // The grid of pages per sheet: columns and rows, and whether the sheet turns against the
  // document's orientation.
  struct Grid {
    int columns, rows;
    bool turned;
  };
  static Grid GridFor(int pagesPerSheet, bool landscape);
  // The diagonal angle of a page of that width and height (any unit), whole degrees.
  static int DiagonalAngle(double width, double height);
  // The colour the text is shown in: a printer locked to black and white prints every colour
  // that is not a grey in the printed page's lock grey, unless the document lifted the lock.
  static COLORREF ShownColour(COLORREF colour, bool locked, bool lifted);

  // One page of the sheet as the cells lay it out.
  struct Cell {
    int pitch = 0;                       // of the lines standing for text
    int pageW = 0, pageH = 0, pageL = 0, pageT = 0;  // the page, cut at the sheet's edge
    int numberX = 0, numberY = 0;        // the page number's anchor
    int order = 0;                       // the page's number in the page order, from 0
    int cellL = 0, cellT = 0, usableW = 0, usableH = 0;
    int fullL = 0, fullT = 0, fullW = 0, fullH = 0;  // the page as laid out
  };
  // The order number of the cell in that column and row for the settings' page-order code.
  static int OrderOf(int order, int column, int row, int columns, int rows);

 private:
  struct Paper {
    int width = 0, height = 0;  // tenths of a millimetre
  };
  void LoadPaperSizes();
  Paper PaperAt(int index) const;
  // Fits the print size (or the document paper) of that orientation into the box; the first
  // side in millimetres.
  double GetPageExtent(int boxW, int boxH, bool landscape, bool printSize, double* w, double* h) const;
  void FitPageRect(int boxW, int boxH, RECT* sheet, bool landscape);
  void UpdateScale(bool landscape, int pagesPerSheet);
  RECT ApplyGutterShift(HDC dc, const RECT& sheet, int pagesPerSheet);
  void LayoutCells(HDC dc, const RECT& area, int columns, int rows, Cell* cells, bool landscape);
  void DrawSampleText(HDC dc, const Cell& cell, const RECT& sheet, int n);
  void DrawScaledPage(HDC dc, const RECT& sheet, int n, bool landscape);
  void DrawPageNumber(HDC dc, const Cell& cell, int n);
  void DrawOrderArrow(HDC dc, POINT from, POINT to, int n);
  void DrawWatermarkText(HDC dc, const Cell& cell, const RECT& sheet, int n, bool landscape, bool first);
  int GetWatermarkFontHeight(HDC dc) const;
  bool Inches() const;
  bool Narrow() const;
  double Scaling() const;

  HWND m_hDialog;
  CApiUIManager* m_pOwner;
  CApiPrinterData* m_pData;
  HBITMAP m_hBitmap = nullptr;
  HGDIOBJ m_hReplaced = nullptr;
  DriverSettingsRecord* m_pSettings;
  DEVMODEW* m_pDevMode;
  WatermarkRecord* m_pEntry;
  int m_drawText;
  unsigned m_codePage = 0;
  double m_cellWidth = 0, m_cellHeight = 0;
  POINT m_anchor{0, 0};
  // Preview size over true size on the screen.
  double m_textScale = 0;
  double m_mmPerPixel = 0;
  Paper m_printPaper, m_documentPaper;
  double m_gutterX = 0, m_gutterY = 0;
  RECT m_sheet{}, m_firstPage{};
  POINT m_firstCentre{0, 0};
};
