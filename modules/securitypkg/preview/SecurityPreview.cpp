/*
 * Paints the dialog's small pictures of a page carrying a security watermark or an ID-tracking
 * pattern. Both classes go the same way: PaintControl hands over to PaintInto, which measures the
 * control, calls back the class's DrawPreview on a memory device context and copies the finished
 * bitmap to the dialog. DrawPreview makes the bitmap, draws the sheet and then the entry on top,
 * keeping the sheet's rectangle in a member for the later steps. The class owns the bitmap between
 * paints; the settings, printer data, DEVMODE and entry are used through pointers it does not
 * free.
 */
#include "preview/SecurityPreview.h"

#include "win/dialog.h"
#include "win/gdi.h"
#include "win/window.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "settings/SPKGSettings.h"

// Shared by both previews; PaintInto clears it at its end, while its early returns leave it as it
// was.
uint8_t PreviewChangedFlag = 0;

namespace sr = securityrecords;

namespace {

constexpr int kInset = 3;  // the picture leaves the control's frame visible
// The lattice's pitch: a quarter inch, as printed, but never under 4 pixels.
constexpr int kMinimumPitch = 4;
// Square side in eighths of the pitch, indexed by pattern shading; the same values as the printed
// lattice in CSecurityPkg, so a change belongs in both places.
constexpr int kSideEighths[3] = {2, 3, 4};
constexpr uint32_t kGuardPattern = 21;
// Pitch and side of the tracking dots in pixels, the fine pattern first and the coarse one second;
// both arrays share one index.
constexpr int kDotPitch[2] = {4, 6}, kDotSide[2] = {1, 2};

void Fill(HDC dc, const RECT& r, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

void Line(HDC dc, int x0, int y0, int x1, int y1) {
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
}

// The document's paper in tenths of a millimetre, turned by its orientation; A4 when the
// printer data names none.
void DocumentPaper(CApiPrinterData* data, const DEVMODEW* dm, int* w, int* h) {
  *w = 2100;
  *h = 2970;
  if (data)
    if (const ModelCapabilityRecord* paper = data->GetCurrentPageSize()) {
      // Both measures must be positive to be taken, otherwise the A4 default stands whole. The
      // landscape swap comes after, so it turns the default too.
      const int pw = ReadField(paper, modelrec::Paper::Width), ph = ReadField(paper, modelrec::Paper::Length);
      if (pw > 0 && ph > 0) *w = pw, *h = ph;
    }
  if (dm && dm->dmOrientation == DMORIENT_LANDSCAPE) std::swap(*w, *h);
}

// The ground, the sheet and the lines standing for the document's text; answers the sheet.
RECT DrawSheet(HDC dc, int width, int height, int paperW, int paperH) {
  Fill(dc, {0, 0, width, height}, securitypreview::kGround);
  const RECT sheet = securitypreview::FitSheet(width, height, paperW, paperH);
  // A box too small for a sheet leaves just the ground. Callers test for this same empty rectangle
  // before they draw on it or divide by its size.
  if (sheet.right <= sheet.left) return sheet;
  Fill(dc, sheet, securitypreview::kPaper);
  HBRUSH frame = CreateSolidBrush(RGB(0, 0, 0));
  FrameRect(dc, &sheet, frame);
  DeleteObject(frame);
  const int sheetH = sheet.bottom - sheet.top, sheetW = sheet.right - sheet.left;
  // The floor of 3 keeps the loop below advancing on a sheet under 28 pixels high, where the
  // division gives 0. A sheet of 141 by 200 gets a pitch of 7, a margin of 14 and 25 lines.
  const int pitch = std::max(3, sheetH / 28), margin = std::max(3, sheetW / 10);
  HPEN pen = CreatePen(PS_SOLID, 1, securitypreview::kSampleText);
  HGDIOBJ old = SelectObject(dc, pen);
  for (int y = sheet.top + margin; y < sheet.bottom - margin; y += pitch)
    Line(dc, sheet.left + margin, y, sheet.right - margin, y);
  SelectObject(dc, old);
  DeleteObject(pen);
  return sheet;
}

// Whether the document prints in black and white: a model without colour, the printer's
// black-and-white lock not lifted by the document, or the monochrome colour mode.
bool BlackOutput(CApiPrinterData* data, const DriverSettingsRecord* settings) {
  // Without printer data the answer is colour, even when the settings hold the monochrome mode.
  if (!data) return false;
  const ModelRecord* model = data->GetModelInfo();
  if (model && !ReadBit(model, modelrec::ModelBit::ColourDevice)) return true;
  const SetupData* setup = data->GetSetupData();
  // The document's setting lifts only the printer's lock; a model without colour has already
  // answered, and the document's own monochrome mode still counts below.
  const bool lifted = settings && ReadField(settings, kSettingsColourLockLifted) != 0;
  if (setup && ReadBit(setup, SetupUiFlag::MonochromeLock) && !lifted) return true;
  return settings && (ReadField(settings, SETTINGS_FIELD(ColorMode)) & SettingsBit::ColourModeMask) == 2;
}

// The bitmap and replaced pointers lead to the painter's own members, which DrawPreview fills
// through NewBitmap. They are therefore read only after that call, and a null bitmap then means
// there is nothing to copy.
template <class Painter>
void PaintInto(HWND dialog, HDC target, int controlId, Painter* painter, HBITMAP* bitmap, HGDIOBJ* replaced) {
  HWND control = GetDlgItem(dialog, controlId);
  if (!control || !target) return;
  RECT r{};
  GetWindowRect(control, &r);
  // Both corners go in one call, so that Windows treats them as a rectangle and keeps left below
  // right when the dialog is mirrored.
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  InflateRect(&r, -kInset, -kInset);
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return;
  HDC memory = CreateCompatibleDC(target);
  painter->DrawPreview(memory, target, w, h);
  // A right-to-left dialog mirrors its drawing calls; the picture keeps its own orientation.
  const DWORD layout = GetLayout(target);
  if (layout & LAYOUT_RTL) SetLayout(target, layout | LAYOUT_BITMAPORIENTATIONPRESERVED);
  if (*bitmap) BitBlt(target, r.left, r.top, w, h, memory, 0, 0, SRCCOPY);
  if (layout & LAYOUT_RTL) SetLayout(target, layout);
  // The bitmap must leave the memory context before that is deleted: the class keeps it, and a
  // bitmap still selected into a context cannot be deleted by the next paint or the destructor.
  if (*replaced) SelectObject(memory, *replaced);
  *replaced = nullptr;
  DeleteDC(memory);
  PreviewChangedFlag = 0;
}

// Replaces the bitmap of the paint before, which must no longer be selected anywhere. On failure
// the member becomes null, so the old handle is not used again and the callers stop.
HBITMAP NewBitmap(HDC memory, HDC target, int width, int height, HBITMAP* bitmap, HGDIOBJ* replaced) {
  if (*bitmap) DeleteObject(*bitmap);
  *bitmap = CreateCompatibleBitmap(target, width, height);
  if (*bitmap) *replaced = SelectObject(memory, *bitmap);
  return *bitmap;
}

}  // namespace

// Fits the paper into the box less 10 pixels on each side, by width first and by height if that is
// too tall. A box of 220 by 220 with A4 (2100 by 2970) first gives 200 by 282, then 141 by 200,
// placed at left 39 and top 10. Sizes that are not positive give an empty rectangle.
RECT securitypreview::FitSheet(int boxW, int boxH, int paperWidth, int paperHeight) {
  const int availW = boxW - 20, availH = boxH - 20;
  if (paperWidth <= 0 || paperHeight <= 0 || availW <= 0 || availH <= 0) return RECT{0, 0, 0, 0};
  int w = availW, h = static_cast<int>(static_cast<double>(availW) * paperHeight / paperWidth);
  if (h > availH) {
    h = availH;
    w = static_cast<int>(static_cast<double>(availH) * paperWidth / paperHeight);
  }
  const int left = (boxW - w) / 2, top = (boxH - h) / 2;
  return RECT{left, top, left + w, top + h};
}

// ---- The security watermark ----

CDrawPreview::CDrawPreview(HWND dialog, DriverSettingsRecord* settings, CApiUIManager*, CApiPrinterData* printerData,
                           DEVMODEW* devmode, CSPKGSettings* entry, int)
    : m_hDialog(dialog), m_pSettings(settings), m_pData(printerData), m_pDevMode(devmode), m_pEntry(entry) {
  // A DEVMODE or settings record passed as null is taken from the printer data; with neither, the
  // pointer stays null and the drawing falls back to its defaults.
  if (!m_pDevMode && m_pData) m_pDevMode = m_pData->GetDevMode();
  if (!m_pSettings && m_pData) m_pSettings = m_pData->GetDriverSettings();
}

CDrawPreview::~CDrawPreview() {
  if (m_hBitmap) DeleteObject(m_hBitmap);
}

void CDrawPreview::PaintControl(HDC target, int controlId) {
  PaintInto(m_hDialog, target, controlId, this, &m_hBitmap, &m_hReplaced);
}

COLORREF CDrawPreview::ShownColour() const {
  if (!m_pEntry || BlackOutput(m_pData, m_pSettings)) return RGB(0, 0, 0);
  return m_pEntry->Watermark().colour;
}

void CDrawPreview::DrawPreview(HDC memory, HDC target, int width, int height) {
  if (!NewBitmap(memory, target, width, height, &m_hBitmap, &m_hReplaced)) return;
  int paperW = 0, paperH = 0;
  DocumentPaper(m_pData, m_pDevMode, &paperW, &paperH);
  m_sheet = DrawSheet(memory, width, height, paperW, paperH);
  if (m_sheet.right <= m_sheet.left || !m_pEntry || m_pEntry->Kind() != CSPKGSettings::kKindWatermark) return;
  // Paper width is in tenths of a millimetre, 254 to the inch: a sheet 141 pixels wide for 2100
  // gives about 17 pixels per inch. DrawPattern and DrawLines size by this value, so it must be
  // set before them.
  m_pixelsPerInch = (m_sheet.right - m_sheet.left) * 254.0 / paperW;
  const COLORREF colour = ShownColour();
  // The pattern goes first, so that the text lies over it.
  DrawPattern(memory, colour);
  DrawLines(memory, colour);
  // What went past the sheet is not on the paper: the ground and the sheet's frame again.
  const RECT& s = m_sheet;
  // The guard strokes and long or turned lines may run past the sheet, as nothing clips them.
  // These four strips cover the overrun, so they must follow all drawing of the entry.
  for (const RECT& outside : {RECT{0, 0, width, s.top}, RECT{0, s.bottom, width, height}, RECT{0, s.top, s.left, s.bottom},
                              RECT{s.right, s.top, width, s.bottom}})
    Fill(memory, outside, securitypreview::kGround);
  HBRUSH frame = CreateSolidBrush(RGB(0, 0, 0));
  FrameRect(memory, &s, frame);
  DeleteObject(frame);
}

void CDrawPreview::DrawPattern(HDC dc, COLORREF colour) {
  const sr::SecurityWatermarkRecord& r = m_pEntry->Watermark();
  const int pitch = std::max(kMinimumPitch, static_cast<int>(m_pixelsPerInch / 4));
  if (r.pattern == kGuardPattern) {
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    const int h = m_sheet.bottom - m_sheet.top;
    // The strokes rise at 45 degrees, one sheet height across for one up. Starting a sheet height
    // left of the sheet lets them reach its upper left corner.
    for (int x = m_sheet.left - h; x < m_sheet.right; x += pitch) Line(dc, x, m_sheet.bottom, x + h, m_sheet.top);
    SelectObject(dc, old);
    DeleteObject(pen);
    return;
  }
  // At 48 pixels per inch the pitch is 12 and the sides are 3, 4 and 6 for shadings 0 to 2. A
  // higher stored shading counts as the last, which keeps the index inside the table.
  const int side = std::max(1, pitch * kSideEighths[std::min<uint32_t>(r.patternShading, sr::kLastShading)] / 8);
  const int inset = (pitch - side) / 2;
  HBRUSH brush = CreateSolidBrush(colour);
  // Only whole cells are drawn, so a strip narrower than the pitch can stay empty at the right and
  // bottom.
  for (int y = m_sheet.top; y + pitch <= m_sheet.bottom; y += pitch)
    for (int x = m_sheet.left; x + pitch <= m_sheet.right; x += pitch) {
      const RECT square{x + inset, y + inset, x + inset + side, y + inset + side};
      FillRect(dc, &square, brush);
    }
  DeleteObject(brush);
}

void CDrawPreview::DrawLines(HDC dc, COLORREF colour) {
  const sr::SecurityWatermarkRecord& r = m_pEntry->Watermark();
  const int cx = (m_sheet.left + m_sheet.right) / 2, cy = (m_sheet.top + m_sheet.bottom) / 2;
  if (r.type == sr::kTypeImage) {
    // The image stands as a framed, crossed box in the middle of the page.
    const int half = (m_sheet.right - m_sheet.left) / 4;
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    Line(dc, cx - half, cy - half, cx + half, cy - half);
    Line(dc, cx + half, cy - half, cx + half, cy + half);
    Line(dc, cx + half, cy + half, cx - half, cy + half);
    Line(dc, cx - half, cy + half, cx - half, cy - half);
    Line(dc, cx - half, cy - half, cx + half, cy + half);
    Line(dc, cx - half, cy + half, cx + half, cy - half);
    SelectObject(dc, old);
    DeleteObject(pen);
    return;
  }
  std::vector<std::u16string> lines;
  for (size_t i = 0; i < sr::kLines; ++i) {
    // The zeroed buffer has one character to spare, so a name that fills its field still ends in a
    // zero.
    char16_t text[sr::kNameChars + 1] = {};
    std::memcpy(text, r.lines[i], sizeof r.lines[i]);
    // Unused and empty lines are left out and the others close up. Automatic line types show their
    // stored text here, not the value printed for them: a date line shows its pattern.
    if (r.lineTypes[i] != sr::kLineNone && text[0]) lines.emplace_back(text);
  }
  if (lines.empty()) return;
  char face[sr::kFaceBytes + 1] = {};
  std::memcpy(face, r.face, sizeof r.face);
  std::u16string wideFace;
  for (const char* f = face; *f; ++f) wideFace += static_cast<char16_t>(static_cast<unsigned char>(*f));
  // Points to pixels, rounded: size 48 at 48 pixels per inch gives 32. Below 4 pixels the size is
  // held at 4.
  const int pixels = std::max(4, static_cast<int>(r.size * m_pixelsPerInch / 72.0 + 0.5));
  const bool bold = r.style == 4 || r.style == 6, italic = r.style == 2 || r.style == 6;
  const double radians = static_cast<double>(r.angle) * std::numbers::pi / 180.0;
  // The negative height asks for the character height without the leading. The angle is given in
  // tenths of a degree, for the line and for the letters alike.
  HFONT font = CreateFontW(-pixels, 0, static_cast<int>(r.angle * 10), static_cast<int>(r.angle * 10),
                           bold ? FW_BOLD : FW_NORMAL, italic, FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0, reinterpret_cast<LPCWSTR>(wideFace.c_str()));
  if (!font) return;
  HGDIOBJ oldFont = SelectObject(dc, font);
  const COLORREF oldColour = SetTextColor(dc, colour);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const UINT oldAlign = SetTextAlign(dc, TA_LEFT | TA_BASELINE);
  // Along the text (dx, dy) and across it, downwards (px, py), on the y-down page.
  const double dx = std::cos(radians), dy = -std::sin(radians), px = -dy, py = dx;
  const double gap = pixels * 1.2;
  for (size_t i = 0; i < lines.size(); ++i) {
    SIZE extent{};
    GetTextExtentPoint32W(dc, reinterpret_cast<LPCWSTR>(lines[i].c_str()), static_cast<int>(lines[i].size()), &extent);
    // Lines are spread evenly about the centre, then moved down about a third of the letter
    // height, because TextOutW places the baseline and not the middle. With 20 pixels and two
    // lines the offsets are -5 and 19.
    const double across = (static_cast<double>(i) - (lines.size() - 1) / 2.0) * gap + pixels * 0.35;
    // Steps back half the text's length along its own direction; the measured extent takes no
    // account of the font's angle.
    const double x = cx - dx * extent.cx / 2.0 + px * across, y = cy - dy * extent.cx / 2.0 + py * across;
    TextOutW(dc, static_cast<int>(x), static_cast<int>(y), reinterpret_cast<LPCWSTR>(lines[i].c_str()),
             static_cast<int>(lines[i].size()));
  }
  SelectObject(dc, oldFont);
  DeleteObject(font);
  if (r.footer) {
    // The footer: the lines in one row at the foot of the page, at its position.
    std::u16string row;
    for (const std::u16string& l : lines) row += (row.empty() ? u"" : u" ") + l;
    // A quarter of the main size but at least 6 pixels, and level whatever the entry's angle.
    const int small = std::max(6, pixels / 4);
    HFONT footer = CreateFontW(-small, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS,
                               CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0, reinterpret_cast<LPCWSTR>(wideFace.c_str()));
    if (footer) {
      HGDIOBJ previous = SelectObject(dc, footer);
      SIZE extent{};
      GetTextExtentPoint32W(dc, reinterpret_cast<LPCWSTR>(row.c_str()), static_cast<int>(row.size()), &extent);
      const int margin = std::max(2, (m_sheet.right - m_sheet.left) / 20);
      // Position 0 is left and 2 is right; other values are centred. The baseline alignment set
      // above still holds, so the row stands on the margin line.
      const int x = r.footerPosition == 0   ? m_sheet.left + margin
                    : r.footerPosition == 2 ? m_sheet.right - margin - extent.cx
                                            : cx - extent.cx / 2;
      TextOutW(dc, x, m_sheet.bottom - margin, reinterpret_cast<LPCWSTR>(row.c_str()), static_cast<int>(row.size()));
      SelectObject(dc, previous);
      DeleteObject(footer);
    }
  }
  SetTextAlign(dc, oldAlign);
  SetBkMode(dc, oldMode);
  SetTextColor(dc, oldColour);
}

// ---- ID tracking ----

CIDTPreview::CIDTPreview(HWND window, DriverSettingsRecord* settings, CApiUIManager*, CApiPrinterData* printerData,
                         DEVMODEW* devmode, CSPKGSettings* entry, int)
    : m_hWindow(window), m_pSettings(settings), m_pData(printerData), m_pDevMode(devmode), m_pEntry(entry) {
  if (!m_pDevMode && m_pData) m_pDevMode = m_pData->GetDevMode();
  if (!m_pSettings && m_pData) m_pSettings = m_pData->GetDriverSettings();
}

CIDTPreview::~CIDTPreview() {
  if (m_hBitmap) DeleteObject(m_hBitmap);
}

void CIDTPreview::PaintControl(HDC target, int controlId) {
  PaintInto(m_hWindow, target, controlId, this, &m_hBitmap, &m_hReplaced);
}

// Keeps the area off the sheet's frame. For a sheet from (39, 10) to (180, 210) the upper right
// mode gives (133, 11) to (179, 50) and the presentation mode a strip from (40, 185) to (179,
// 209); other modes take the whole sheet.
RECT CIDTPreview::TrackingArea(const RECT& sheet, uint16_t mode) {
  const int w = sheet.right - sheet.left, h = sheet.bottom - sheet.top;
  switch (mode) {
    case sr::kModeUpperRight: return RECT{sheet.right - w / 3, sheet.top + 1, sheet.right - 1, sheet.top + h / 5};
    case sr::kModePresentation: return RECT{sheet.left + 1, sheet.bottom - h / 8, sheet.right - 1, sheet.bottom - 1};
    default: return RECT{sheet.left + 1, sheet.top + 1, sheet.right - 1, sheet.bottom - 1};
  }
}

void CIDTPreview::DrawPreview(HDC memory, HDC target, int width, int height) {
  if (!NewBitmap(memory, target, width, height, &m_hBitmap, &m_hReplaced)) return;
  int paperW = 0, paperH = 0;
  DocumentPaper(m_pData, m_pDevMode, &paperW, &paperH);
  m_sheet = DrawSheet(memory, width, height, paperW, paperH);
  if (m_sheet.right <= m_sheet.left || !m_pEntry || m_pEntry->Kind() != CSPKGSettings::kKindIDTracking) return;
  const sr::IDTrackingRecord& r = m_pEntry->IDTracking();
  const COLORREF colour = BlackOutput(m_pData, m_pSettings) ? RGB(0, 0, 0) : r.colour;
  const RECT area = TrackingArea(m_sheet, r.mode);
  // Only pattern size 1 selects the coarse dots, 2 pixels wide every 6; other values give single
  // pixels every 4.
  const size_t coarse = r.patternSize == 1 ? 1 : 0;
  HBRUSH brush = CreateSolidBrush(colour);
  // The bounds admit only dots that fit wholly inside the area, so nothing beyond the sheet has to
  // be covered again as in the watermark's picture.
  for (int y = area.top + 1; y + kDotSide[coarse] <= area.bottom; y += kDotPitch[coarse])
    for (int x = area.left + 1; x + kDotSide[coarse] <= area.right; x += kDotPitch[coarse]) {
      const RECT dot{x, y, x + kDotSide[coarse], y + kDotSide[coarse]};
      FillRect(memory, &dot, brush);
    }
  DeleteObject(brush);
}
