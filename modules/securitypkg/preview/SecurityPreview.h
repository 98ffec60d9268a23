// The security watermark module's two preview painters, drawn in code as the driver's other
// previews are: a sheet of the document's paper and orientation on a grey ground, grey lines
// standing for the document's text, and over them what the holder's settings print.
// - CDrawPreview (the security watermark's properties): the background pattern in the
//   watermark's colour (the lattice of squares the print path draws, their size by the pattern
//   shading; the document guard pattern as diagonal hatching), then the entry's text lines
//   turned by its angle in its face, style and size, and the footer line when it is on. Black
//   stands for the colour where the document prints in black and white.
// - CIDTPreview (the ID-tracking properties): the tracking dots (fine or coarse) in the
//   definition's colour where the mode puts them: the whole page for Fast and Verify, the
//   upper-right corner for Upper right, a band along the foot of the page for Presentation.
// A painter lives for one paint and owns its off-screen bitmap; PaintControl copies it into the
// control's place of the dialog. The real patterns are the outside pattern engines'; these
// pictures show where and in what colour they print.
#pragma once

#include <windows.h>
#include <winspool.h>

#include <cstdint>

class CApiPrinterData;
class CApiUIManager;
class CSPKGSettings;
struct DriverSettingsRecord;

// Set to 1 by the dialogs and the tab whenever a setting the preview shows changes; a painter
// clears it once it has painted.
extern uint8_t PreviewChangedFlag;

namespace securitypreview {

constexpr COLORREF kGround = 0x808080;
constexpr COLORREF kSampleText = 0xAFAFAF;
constexpr COLORREF kPaper = 0xFFFFFF;

// The sheet of a paper of width x height (any unit) fitted into a box of boxW x boxH pixels,
// centred, at least 10 pixels inside its edges; an empty rectangle for a paper without extent.
RECT FitSheet(int boxW, int boxH, int paperWidth, int paperHeight);

}  // namespace securitypreview

class CDrawPreview {
 public:
  CDrawPreview(HWND dialog, DriverSettingsRecord* settings, CApiUIManager* owner, CApiPrinterData* printerData,
               DEVMODEW* devmode, CSPKGSettings* entry, int fromDialog);
  virtual ~CDrawPreview();
  CDrawPreview(const CDrawPreview&) = delete;
  CDrawPreview& operator=(const CDrawPreview&) = delete;

  // Paints the picture into the place of control controlId of the dialog on target.
  void PaintControl(HDC target, int controlId);
  // Draws the whole picture into a new bitmap of width x height selected into memory (kept
  // until the painter goes); the sheet's place is then Sheet().
  void DrawPreview(HDC memory, HDC target, int width, int height);
  RECT Sheet() const { return m_sheet; }
  // The colour the watermark is shown in: its own, or black where the document prints black.
  COLORREF ShownColour() const;

 private:
  void DrawPattern(HDC dc, COLORREF colour);
  void DrawLines(HDC dc, COLORREF colour);

  HWND m_hDialog;
  DriverSettingsRecord* m_pSettings;
  CApiPrinterData* m_pData;
  DEVMODEW* m_pDevMode;
  CSPKGSettings* m_pEntry;
  HBITMAP m_hBitmap = nullptr;
  HGDIOBJ m_hReplaced = nullptr;
  RECT m_sheet{};
  double m_pixelsPerInch = 0;
};

class CIDTPreview {
 public:
  // The small form's controls (the properties dialog's preview and the tab's).
  static constexpr int kSmallControl = 1018, kSmallControlTab = 1020;

  CIDTPreview(HWND window, DriverSettingsRecord* settings, CApiUIManager* owner, CApiPrinterData* printerData,
              DEVMODEW* devmode, CSPKGSettings* entry, int fromDialog);
  virtual ~CIDTPreview();
  CIDTPreview(const CIDTPreview&) = delete;
  CIDTPreview& operator=(const CIDTPreview&) = delete;

  void PaintControl(HDC target, int controlId);
  void DrawPreview(HDC memory, HDC target, int width, int height);
  RECT Sheet() const { return m_sheet; }
  // Where the mode puts the tracking dots on a sheet.
  static RECT TrackingArea(const RECT& sheet, uint16_t mode);

 private:
  HWND m_hWindow;
  DriverSettingsRecord* m_pSettings;
  CApiPrinterData* m_pData;
  DEVMODEW* m_pDevMode;
  CSPKGSettings* m_pEntry;
  HBITMAP m_hBitmap = nullptr;
  HGDIOBJ m_hReplaced = nullptr;
  RECT m_sheet{};
};
