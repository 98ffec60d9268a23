// Rectangle, FillPath, DrawText and TextOutA, built on the DC calls that fill, stroke and
// draw text.
#include <cstring>
#include <cwchar>
#include <utility>
#include <vector>

#include "win/drawing.h"
#include "windows.h"

namespace {

bool IsNullBrush(HGDIOBJ brush) {
  LOGBRUSH log{};
  return !brush || GetObjectW(brush, sizeof log, &log) != sizeof log || log.lbStyle == BS_NULL;
}

std::vector<WCHAR> ToWideText(LPCSTR text, int count) {
  if (!text) return {};
  const int length = count < 0 ? static_cast<int>(std::strlen(text)) : count;
  std::vector<WCHAR> wide(static_cast<size_t>(length) + 1, 0);
  const int n = length ? MultiByteToWideChar(CP_ACP, 0, text, length, wide.data(), length) : 0;
  wide.resize(static_cast<size_t>(n > 0 ? n : 0));
  return wide;
}

}  // namespace

extern "C" {

BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  HGDIOBJ brush = GetCurrentObject(hdc, OBJ_BRUSH);
  if (!brush) return FALSE;
  if (!IsNullBrush(brush)) {
    const RECT inside{left, top, right, bottom};
    FillRect(hdc, &inside, static_cast<HBRUSH>(brush));
  }
  if (right - left < 1 || bottom - top < 1) return TRUE;
  const POINT corners[5] = {{left, top}, {right - 1, top}, {right - 1, bottom - 1}, {left, bottom - 1}, {left, top}};
  return Polyline(hdc, corners, 5);
}

BOOL WINAPI FillPath(HDC hdc) {
  HGDIOBJ brush = GetCurrentObject(hdc, OBJ_BRUSH);
  HRGN region = PathToRegion(hdc);
  if (!region) return FALSE;
  BOOL ok = TRUE;
  const DWORD size = GetRegionData(region, 0, nullptr);
  if (size && !IsNullBrush(brush)) {
    std::vector<char> bytes(size);
    auto* data = reinterpret_cast<RGNDATA*>(bytes.data());
    if (GetRegionData(region, size, data) == size) {
      const RECT* rects = reinterpret_cast<const RECT*>(data->Buffer);
      for (DWORD i = 0; i < data->rdh.nCount; ++i) {
        POINT corners[2] = {{rects[i].left, rects[i].top}, {rects[i].right, rects[i].bottom}};
        DPtoLP(hdc, corners, 2);
        const RECT r{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
        FillRect(hdc, &r, static_cast<HBRUSH>(brush));
      }
    } else {
      ok = FALSE;
    }
  }
  DeleteObject(region);
  return ok;
}

int WINAPI DrawTextW(HDC hdc, LPCWSTR text, int count, LPRECT rect, UINT format) {
  if (!rect || (count && !text)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const int length = count < 0 ? static_cast<int>(wcslen(text)) : count;
  TEXTMETRICW metrics{};
  if (!GetTextMetricsW(hdc, &metrics)) return 0;
  SIZE extent{0, metrics.tmHeight};
  if (length && !GetTextExtentPoint32W(hdc, text, length, &extent)) return 0;
  int x = rect->left;
  if (format & DT_CENTER)
    x = rect->left + (rect->right - rect->left - extent.cx) / 2;
  else if (format & DT_RIGHT)
    x = rect->right - extent.cx;
  int y = rect->top;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER)
      y = rect->top + (rect->bottom - rect->top - metrics.tmHeight) / 2;
    else if (format & DT_BOTTOM)
      y = rect->bottom - metrics.tmHeight;
  }
  const UINT align = SetTextAlign(hdc, TA_LEFT | TA_TOP);
  const BOOL drawn = length ? ExtTextOutW(hdc, x, y, 0, nullptr, text, static_cast<UINT>(length), nullptr) : TRUE;
  SetTextAlign(hdc, align);
  return drawn ? metrics.tmHeight : 0;
}

int WINAPI DrawTextA(HDC hdc, LPCSTR text, int count, LPRECT rect, UINT format) {
  if (count && !text) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::vector<WCHAR> wide = ToWideText(text, count);
  return DrawTextW(hdc, wide.data(), static_cast<int>(wide.size()), rect, format);
}

BOOL WINAPI TextOutA(HDC hdc, int x, int y, LPCSTR text, int count) {
  if (count < 0 || (count && !text)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::vector<WCHAR> wide = ToWideText(text, count);
  return TextOutW(hdc, x, y, wide.data(), static_cast<int>(wide.size()));
}

}  // extern "C"
