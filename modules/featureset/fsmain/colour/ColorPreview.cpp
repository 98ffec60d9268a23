// The panel's colour sample (ColorPreview.h).
#include "colour/ColorPreview.h"

#include "fsmain/ApiCtrlSetCollection.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ApiPrinterData.h"
#include "win/dialog.h"
#include "win/gdi.h"
#include "win/window.h"

namespace {
constexpr COLORREF kBars[] = {RGB(255, 255, 255), RGB(255, 255, 0), RGB(0, 255, 255), RGB(0, 255, 0),
                              RGB(255, 0, 255), RGB(255, 0, 0), RGB(0, 0, 255), RGB(0, 0, 0)};
// The colour mode of black and white printing.
constexpr int kSampleMonoMode = 2;

void Fill(HDC dc, const RECT& r, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

COLORREF Grey(COLORREF c) {
  const int y = (GetRValue(c) * 30 + GetGValue(c) * 59 + GetBValue(c) * 11) / 100;
  return RGB(y, y, y);
}
}  // namespace

CColorPreview::CColorPreview(CApiCtrlSetCollection* collection, HWND panel) : m_collection(collection), m_panel(panel) {}

CColorPreview::~CColorPreview() = default;

void CColorPreview::Draw(HDC dc, int controlId, int left, int top, int right, int bottom, COLORREF background, int) {
  HWND control = GetDlgItem(m_panel, controlId);
  if (!control) return;
  RECT area{};
  GetWindowRect(control, &area);
  POINT corners[2] = {{area.left, area.top}, {area.right, area.bottom}};
  ScreenToClient(m_panel, &corners[0]);
  ScreenToClient(m_panel, &corners[1]);
  area = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  Fill(dc, area, background);
  const RECT inner{area.left + left, area.top + top, area.right - right, area.bottom - bottom};
  if (inner.right <= inner.left || inner.bottom <= inner.top) return;
  CApiPrinterData* data = m_collection ? m_collection->GetPrinterData() : nullptr;
  const auto* s = data ? reinterpret_cast<const DriverSettingsFields*>(data->GetDriverSettings()) : nullptr;
  const bool mono = s && (s->ColorMode & SettingsBit::ColourModeMask) == kSampleMonoMode;
  const int n = static_cast<int>(sizeof kBars / sizeof kBars[0]);
  const int width = inner.right - inner.left;
  for (int i = 0; i < n; ++i) {
    const RECT bar{inner.left + width * i / n, inner.top, inner.left + width * (i + 1) / n, inner.bottom};
    Fill(dc, bar, mono ? Grey(kBars[i]) : kBars[i]);
  }
}
