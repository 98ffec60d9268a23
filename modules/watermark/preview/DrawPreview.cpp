#include "preview/DrawPreview.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

#include "featureset/WatermarkGeometry.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "printerdata/WatermarkList.h"
#include "win/dialog.h"
#include "win/window.h"

PreviewEditState& EditState() {
  static PreviewEditState state;
  return state;
}

namespace {

// The printed page's size in millimetres from the DEVMODE: its own paper size when it gives
// one, else A4 or Letter by the paper number; turned for landscape.
void PageSize(const DEVMODEW* dm, double* width, double* height) {
  double w = 210, h = 297;
  if (dm) {
    if ((dm->dmFields & DM_PAPERWIDTH) && (dm->dmFields & DM_PAPERLENGTH) && dm->dmPaperWidth > 0 &&
        dm->dmPaperLength > 0) {
      w = dm->dmPaperWidth / 10.0, h = dm->dmPaperLength / 10.0;
    } else if (dm->dmPaperSize == DMPAPER_LETTER) {
      w = 215.9, h = 279.4;
    }
    if (dm->dmOrientation == DMORIENT_LANDSCAPE) std::swap(w, h);
  }
  *width = w, *height = h;
}

void Fill(HDC dc, const RECT& r, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

}  // namespace

CDrawPreview::Grid CDrawPreview::GridFor(int n, bool landscape) {
  switch (n) {
    case 2: return landscape ? Grid{1, 2, true} : Grid{2, 1, true};
    case 4: return {2, 2, false};
    case 6: return landscape ? Grid{2, 3, true} : Grid{3, 2, true};
    case 9: return {3, 3, false};
    case 12: return landscape ? Grid{3, 4, true} : Grid{4, 3, true};
    case 16: return {4, 4, false};
    case 25: return {5, 5, false};
    default: return {1, 1, false};
  }
}

int CDrawPreview::DiagonalAngle(double width, double height) {
  if (width <= 0) return 90;
  return static_cast<int>(std::atan(height / width) * 180 / std::numbers::pi + 0.5);
}

// The sheet owner is the dialog's; the picture does not need it.
CDrawPreview::CDrawPreview(HWND dialog, DriverSettingsRecord* settings, CApiUIManager* /*owner*/,
                           CApiPrinterData* printerData, DEVMODEW* devmode, WatermarkRecord* entry, int drawText)
    : m_hDialog(dialog),
      m_pData(printerData),
      m_pSettings(settings),
      m_pDevMode(devmode),
      m_pEntry(entry),
      m_drawText(drawText) {
  PageSize(devmode, &m_pageWidthMm, &m_pageHeightMm);
}

CDrawPreview::~CDrawPreview() {
  if (m_hBitmap) DeleteObject(m_hBitmap);
}

void CDrawPreview::PaintControl(HDC target, int controlId) {
  HWND control = GetDlgItem(m_hDialog, controlId);
  if (!control || !target) return;
  RECT r{};
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, m_hDialog, reinterpret_cast<POINT*>(&r), 2);
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return;
  EditState().editing = controlId != kPageControl;
  HDC memory = CreateCompatibleDC(target);
  DrawPreview(memory, target, w, h);
  // A right-to-left dialog mirrors its drawing calls; the picture keeps its own orientation.
  const DWORD layout = GetLayout(target);
  if (layout & LAYOUT_RTL) SetLayout(target, layout | LAYOUT_BITMAPORIENTATIONPRESERVED);
  if (m_hBitmap) BitBlt(target, r.left, r.top, w, h, memory, 0, 0, SRCCOPY);
  if (layout & LAYOUT_RTL) SetLayout(target, layout);
  if (m_hReplaced) SelectObject(memory, m_hReplaced);
  m_hReplaced = nullptr;
  DeleteDC(memory);
}

void CDrawPreview::DrawPreview(HDC memory, HDC target, int width, int height) {
  if (m_hBitmap) DeleteObject(m_hBitmap);
  m_hBitmap = CreateCompatibleBitmap(target, width, height);
  if (!m_hBitmap) return;
  m_hReplaced = SelectObject(memory, m_hBitmap);
  Fill(memory, {0, 0, width, height}, RGB(0, 0, 0));
  Fill(memory, {0, 0, width - 1, height - 1}, kBackground);

  const int n = m_pSettings ? ReadField(m_pSettings, SETTINGS_FIELD(NupPages)) : 1;
  const bool landscape = m_pDevMode && m_pDevMode->dmOrientation == DMORIENT_LANDSCAPE;
  const Grid grid = GridFor(n, landscape);
  const int cells = grid.columns * grid.rows;
  // The sheet: the page turned when the grid turns it, fitted into the box and centred.
  double sheetW = m_pageWidthMm, sheetH = m_pageHeightMm;
  if (grid.turned) std::swap(sheetW, sheetH);
  const double boxW = width - 41, boxH = height - 50;
  const double fit = std::min(boxW / sheetW, boxH / sheetH);
  const int sw = std::max(1, static_cast<int>(sheetW * fit)), sh = std::max(1, static_cast<int>(sheetH * fit));
  RECT sheet{(width - sw) / 2, (height - sh) / 2, (width - sw) / 2 + sw, (height - sh) / 2 + sh};
  Fill(memory, sheet, RGB(255, 255, 255));
  HBRUSH frame = CreateSolidBrush(RGB(0, 0, 0));
  FrameRect(memory, &sheet, frame);
  DeleteObject(frame);

  m_cellWidth = static_cast<double>(sw) / grid.columns;
  m_cellHeight = static_cast<double>(sh) / grid.rows;
  // One point of the page is 0.3528 mm; a cell holds a whole page.
  m_textScale = m_cellHeight / (m_pageHeightMm / 0.3528);
  const bool over = m_pEntry && m_pEntry->wLayering == 1;
  auto cellRect = [&](int i) {
    const int c = i % grid.columns, r = i / grid.columns;
    return RECT{sheet.left + static_cast<LONG>(c * m_cellWidth), sheet.top + static_cast<LONG>(r * m_cellHeight),
                sheet.left + static_cast<LONG>((c + 1) * m_cellWidth),
                sheet.top + static_cast<LONG>((r + 1) * m_cellHeight)};
  };
  const bool text = m_pEntry && m_drawText;
  if (text && !over)
    for (int i = 0; i < cells; ++i) DrawWatermarkText(memory, cellRect(i));
  for (int i = 0; i < cells; ++i) DrawSampleText(memory, cellRect(i));
  if (text && over)
    for (int i = 0; i < cells; ++i) DrawWatermarkText(memory, cellRect(i));
}

void CDrawPreview::DrawSampleText(HDC dc, const RECT& cell) {
  const int w = cell.right - cell.left, h = cell.bottom - cell.top;
  const int margin = std::max(2, h / 12), indent = std::max(1, w / 10);
  const int lines = 12;
  const int pitch = std::max(2, (h - 2 * margin) / lines);
  for (int y = cell.top + margin; y + 1 < cell.bottom - margin; y += pitch)
    Fill(dc, {cell.left + indent, y, cell.right - indent, y + 1}, kSampleText);
}

bool CDrawPreview::Inches() const {
  const SetupData* setup = m_pData ? m_pData->GetSetupData() : nullptr;
  return setup && ReadField(setup, SetupField::Units) == 0;
}

COLORREF CDrawPreview::ShownColour(COLORREF colour) const {
  // A printer locked to black and white shows every colour that is not a grey in one grey,
  // unless the document has lifted the lock.
  const SetupData* setup = m_pData ? m_pData->GetSetupData() : nullptr;
  const bool locked = setup && ReadBit(setup, SetupUiFlag::MonochromeLock) &&
                      !(m_pSettings && ReadField(m_pSettings, kSettingsColourLockLifted) != 0);
  const bool grey = GetRValue(colour) == GetGValue(colour) && GetGValue(colour) == GetBValue(colour);
  return locked && !grey ? kLockdownGrey : colour;
}

void CDrawPreview::DrawWatermarkText(HDC dc, const RECT& cell) {
  WatermarkRecord& e = *m_pEntry;
  PreviewEditState& state = EditState();
  if (e.bDiagonal) {
    const int angle = DiagonalAngle(m_pageWidthMm, m_pageHeightMm);
    if (state.editing) e.nAngle = angle;
  }
  if (state.editing && e.bCentered) e.nOffsetX = 0, e.nOffsetY = 0;
  const int angle = e.bDiagonal ? DiagonalAngle(m_pageWidthMm, m_pageHeightMm) : e.nAngle;
  const int offsetX = e.bCentered ? 0 : e.nOffsetX, offsetY = e.bCentered ? 0 : e.nOffsetY;
  const double cw = cell.right - cell.left, ch = cell.bottom - cell.top;
  const double cx = cell.left + cw / 2 + offsetX * cw / 100.0;
  const double cy = cell.top + ch / 2 + offsetY * ch / 100.0;

  char face[LF_FACESIZE] = {};
  std::memcpy(face, e.szFace, std::min(sizeof face - 1, std::strlen(e.szFace)));
  const int height = std::max(1, static_cast<int>(e.nSize * m_textScale + 0.5));
  HFONT font = CreateFontA(-height, 0, angle * 10, angle * 10, (e.nStyle & 4) ? FW_BOLD : FW_NORMAL,
                           (e.nStyle & 2) ? TRUE : FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS,
                           CLIP_DEFAULT_PRECIS, PROOF_QUALITY, DEFAULT_PITCH, face);
  HGDIOBJ old = SelectObject(dc, font);
  const int n = static_cast<int>(std::char_traits<char16_t>::length(
      reinterpret_cast<const char16_t*>(e.szText)));
  const int length = std::min(n, 39);
  SIZE extent{};
  GetTextExtentPoint32W(dc, e.szText, length, &extent);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SetTextColor(dc, ShownColour(e.crColor));
  SetBkMode(dc, TRANSPARENT);
  const double a = angle * std::numbers::pi / 180;
  const int lines = std::clamp(e.nLines, 1, 20);
  const bool horizontal = wmgeometry::IsNearHorizontal(angle);
  // Millimetres of the page for one pixel of the cell.
  const double mmPerPixel = ch > 0 ? m_pageHeightMm / ch : 0;
  int spacing = 0;
  if (e.nSpacingRequest) {
    // The lines spread over the page: the room the turned text leaves across the stacking
    // direction, shared among the gaps, and stored back in whole millimetres.
    e.nSpacingRequest = 0;
    const double across = extent.cy - 2.0 * metrics.tmInternalLeading;
    const double boxW = std::fabs(extent.cx * std::cos(a)) + std::fabs(across * std::sin(a));
    const double boxH = std::fabs(extent.cx * std::sin(a)) + std::fabs(across * std::cos(a));
    const double room = horizontal ? ch - boxH : cw - boxW;
    if (lines > 1)
      spacing = std::clamp(static_cast<int>(room / (lines - 1)), 0, static_cast<int>(horizontal ? ch : cw));
    int mm = spacing ? static_cast<int>(spacing * mmPerPixel + 0.5) : 0;
    if (Inches() && mm < 2.54) mm = 0, spacing = 0;
    e.nLineSpacing = mm;
  } else if (e.nLineSpacing > 0 && mmPerPixel > 0) {
    spacing = static_cast<int>(e.nLineSpacing / mmPerPixel + 0.5);
  }
  // The lines' centres as the printed page places them; TextOut places each line's top-left
  // corner, half its extent along and across the baseline from its centre.
  const POINT centre{static_cast<LONG>(cx), static_cast<LONG>(cy)};
  for (const POINT& at : wmgeometry::LineCentres(lines, spacing, centre, horizontal)) {
    const double x = at.x - (extent.cx / 2.0) * std::cos(a) - (extent.cy / 2.0) * std::sin(a);
    const double y = at.y + (extent.cx / 2.0) * std::sin(a) - (extent.cy / 2.0) * std::cos(a);
    TextOutW(dc, static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), e.szText, length);
  }
  SelectObject(dc, old);
  DeleteObject(font);
  m_anchor = {static_cast<LONG>(std::lround(cx)), static_cast<LONG>(std::lround(cy))};
  state.firstPaint = false;
  state.lastAngle = angle;
}
