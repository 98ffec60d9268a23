// CPagePreview: the panel's page preview, a schematic picture of one printed sheet drawn
// while the panel is in page-preview mode: the sheet with paper stacked behind it, its pages
// as text lines or as numbered cells with page-order arrows, the gutter shift, and the
// binding band, staples and punch holes; a duplex sheet with a corner turned back, a booklet
// sheet with its fold and page numbers, or a poster as numbered tiles of a sample picture.
// Every paint computes the picture anew from the settings (PreviewInputs, which it writes
// back as PreviewGeometry.h says); it keeps only the off-screen bitmap of the last paint,
// which it owns. One thread (the panel's).
#pragma once

#include <windows.h>

#include "panel/PreviewGeometry.h"

class CPagePreview {
 public:
  enum class Form { Booklet, Duplex, Poster, Page };

  CPagePreview() = default;
  ~CPagePreview();
  CPagePreview(const CPagePreview&) = delete;
  CPagePreview& operator=(const CPagePreview&) = delete;

  // The painter the settings choose: booklet over duplex over poster over a single page.
  static Form Choose(const PreviewInputs& in);
  // Paints the preview into the area (in paintDc's coordinates) of the picture control; the
  // mode button below the picture is buttonHeight pixels high.
  void Paint(const PreviewInputs& in, HDC paintDc, const RECT& area, int buttonHeight);

 private:
  // The preview area's off-screen bitmap of w x h in the memory DC, cleared to the
  // background; false (nothing drawn) when it cannot be made.
  bool PrepareArea(HDC memoryDc, HDC paintDc, int w, int h);
  RECT SheetRect(int w, int h, int s) const;
  void PaintPage(HDC dc, HDC paintDc, int w, int h);
  void PaintDuplex(HDC dc, HDC paintDc, int w, int h);
  void PaintBooklet(HDC dc, HDC paintDc, int w, int h);
  void PaintPoster(HDC paintDc, const RECT& area, int h1);

  void DrawSheetStack(HDC dc, const RECT& s, bool white) const;
  void DrawNupContent(HDC dc, const RECT& s, bool numbers);
  void DrawSinglePageContent(HDC dc, const RECT& s);
  void DrawZoomedPage(HDC dc, const RECT& p, int clipX, int clipY);
  void DrawCellTextLines(HDC dc, const preview::NupCell& cell) const;
  void DrawCellBorder(HDC dc, const preview::NupCell& cell, int clipX, int clipY) const;
  void DrawOrderArrow(HDC dc, POINT a, POINT b, int n) const;
  void DrawPageNumberBadge(HDC dc, const preview::NupCell& cell, int n) const;
  RECT ApplyGutterShift(HDC dc, const RECT& s);

  void DrawBindingEdgeBand(HDC dc, const RECT& s, int o);
  void DrawDuplexBindingStrip(HDC dc, const RECT& s, int o) const;
  void DrawStapleMarks(HDC dc, const RECT& s, int o) const;
  void DrawPunchHoles(HDC dc, const RECT& s, int o) const;

  void DrawTurnedCorner(HDC dc, const RECT& s, bool zoomed, int o);
  void DrawBookletHalves(HDC dc, const RECT& s);
  void DrawBookletPageLines(HDC dc, const RECT& half) const;
  void DrawBookletPageNumbers(HDC dc, const RECT& s, int a) const;

  PreviewInputs m_in{};
  preview::GutterShift m_gutter{0, 0};
  int m_buttonHeight = 0;
  HBITMAP m_bitmap = nullptr;
  HGDIOBJ m_previous = nullptr;
};
