// CColorPreview: the colour sample the panel shows in its colour-sample mode, drawn with the
// document's current colour mode. The least the panel needs of the colour-adjustment
// dialogs: a sample of colour bars (grey steps for black and white) in the picture area; the
// dialogs' own colour-adjusted rendering replaces it in this class without moving its callers.
// Bound to the collection's printer data and the panel window, neither owned; one thread.
#pragma once

#include <windows.h>

class CApiCtrlSetCollection;

class CColorPreview {
 public:
  CColorPreview(CApiCtrlSetCollection* collection, HWND panel);
  ~CColorPreview();
  CColorPreview(const CColorPreview&) = delete;
  CColorPreview& operator=(const CColorPreview&) = delete;

  // Draws the sample into the area of the control (in the panel's client coordinates) less
  // the margins, on the background colour.
  void Draw(HDC dc, int controlId, int left, int top, int right, int bottom, COLORREF background, int flags);

 private:
  CApiCtrlSetCollection* m_collection;
  HWND m_panel;
};
