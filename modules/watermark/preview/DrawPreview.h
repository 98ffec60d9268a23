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

// Shared by every painter of the process: the dialog or page that changes the entry's text,
// face, size or style, or chooses another entry, sets firstPaint.
struct PreviewEditState {
  bool editing = false;
  bool firstPaint = true;
  double lastAngle = 0;
};
PreviewEditState& EditState();

class CDrawPreview {
 public:
  // The page's preview area; every other id paints as the dialog's.
  static constexpr int kPageControl = 1341;
  static constexpr COLORREF kBackground = 0x808080;
  static constexpr COLORREF kSampleText = 0xAFAFAF;
  static constexpr COLORREF kLockdownGrey = 0x4D4D4D;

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

  // The grid of pages per sheet: columns and rows, and whether the sheet turns against the
  // document's orientation.
  struct Grid {
    int columns, rows;
    bool turned;
  };
  static Grid GridFor(int pagesPerSheet, bool landscape);
  // The diagonal angle of a page of that width and height (any unit), whole degrees.
  static int DiagonalAngle(double width, double height);

 private:
  void DrawWatermarkText(HDC dc, const RECT& cell);
  void DrawSampleText(HDC dc, const RECT& cell);
  // The colour the text is shown in: the printer's black-and-white lock greys colours.
  COLORREF ShownColour(COLORREF colour) const;
  // The setup's units are inches (spacings under a tenth of an inch are not kept).
  bool Inches() const;

  HWND m_hDialog;
  CApiPrinterData* m_pData;
  HBITMAP m_hBitmap = nullptr;
  HGDIOBJ m_hReplaced = nullptr;
  DriverSettingsRecord* m_pSettings;
  DEVMODEW* m_pDevMode;
  WatermarkRecord* m_pEntry;
  int m_drawText;
  double m_cellWidth = 0, m_cellHeight = 0;
  POINT m_anchor{0, 0};
  // Pixels of the preview for one point of the printed page.
  double m_textScale = 0;
  // The page's width and height in millimetres as the document prints it.
  double m_pageWidthMm = 210, m_pageHeightMm = 297;
};
