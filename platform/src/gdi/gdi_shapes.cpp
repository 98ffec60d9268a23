// Rectangle, FillPath, DrawText and TextOutA, built on the DC calls that fill, stroke and
// draw text.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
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


// The width of a text in the DC's font; 0 for an empty one or when it cannot be measured.
int Extent(HDC hdc, std::u16string_view text) {
  SIZE size{};
  if (text.empty() || !GetTextExtentPoint32W(hdc, reinterpret_cast<LPCWSTR>(text.data()), static_cast<int>(text.size()), &size))
    return 0;
  return size.cx;
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// The lines DrawText draws: one per line break unless DT_SINGLELINE (which draws breaks as
// nothing), and under DT_WORDBREAK each cut before the first word that would end past width.
// A line ends without the blanks at its cut.
std::vector<std::u16string> BreakLines(HDC hdc, std::u16string_view text, int width, UINT format) {
  std::vector<std::u16string_view> paragraphs;
  if (format & DT_SINGLELINE) {
    paragraphs.push_back(text);
  } else {
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
      if (i < text.size() && text[i] != u'\r' && text[i] != u'\n') continue;
      paragraphs.push_back(text.substr(start, i - start));
      if (i + 1 < text.size() && text[i] == u'\r' && text[i + 1] == u'\n') ++i;
      start = i + 1;
    }
  }
  std::vector<std::u16string> lines;
  for (std::u16string_view paragraph : paragraphs) {
    std::u16string flat;
    for (char16_t c : paragraph)
      if (c != u'\r' && c != u'\n') flat.push_back(c);
    if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE)) {
      lines.push_back(std::move(flat));
      continue;
    }
    std::u16string_view rest = flat;
    do {
      // The longest run of whole words that fits; the first word alone when none does.
      size_t cut = 0;
      for (size_t end = 0; end <= rest.size(); ++end) {
        if (end < rest.size() && !IsBlank(rest[end])) continue;
        if (end == 0 || IsBlank(rest[end - 1])) continue;
        if (cut != 0 && Extent(hdc, rest.substr(0, end)) > width) break;
        cut = end;
      }
      if (cut == 0) cut = rest.size();
      lines.emplace_back(rest.substr(0, cut));
      rest.remove_prefix(cut);
      while (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
    } while (!rest.empty());
  }
  return lines;
}

const std::u16string_view kEllipsis = u"...";

// The line cut at its end to fit width with "..." after it (whole when it fits).
std::u16string EndEllipsis(HDC hdc, const std::u16string& line, int width) {
  if (Extent(hdc, line) <= width) return line;
  std::u16string head = line;
  while (!head.empty() && Extent(hdc, head + std::u16string(kEllipsis)) > width) head.pop_back();
  return head + std::u16string(kEllipsis);
}

// The line cut in the middle to fit width, keeping what follows its last backslash whole:
// C:\Users\...\file.txt; the end form when it names no folder.
std::u16string PathEllipsis(HDC hdc, const std::u16string& line, int width) {
  const size_t slash = line.rfind(u'\\');
  if (slash == std::u16string::npos || slash == 0) return EndEllipsis(hdc, line, width);
  if (Extent(hdc, line) <= width) return line;
  const std::u16string tail = line.substr(slash);
  std::u16string head = line.substr(0, slash);
  while (!head.empty() && Extent(hdc, head + std::u16string(kEllipsis) + tail) > width) head.pop_back();
  return head + std::u16string(kEllipsis) + tail;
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
  const size_t length = static_cast<size_t>(count < 0 ? static_cast<int>(wcslen(text)) : count);
  TEXTMETRICW metrics{};
  if (!GetTextMetricsW(hdc, &metrics)) return 0;
  const int width = rect->right - rect->left;
  // The lines are measured and drawn in the reading order they are drawn in.
  const UINT align = SetTextAlign(hdc, TA_LEFT | TA_TOP | ((format & DT_RTLREADING) ? TA_RTLREADING : 0));
  std::vector<std::u16string> lines =
      BreakLines(hdc, std::u16string_view(reinterpret_cast<const char16_t*>(text), length), width, format);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (format & DT_PATH_ELLIPSIS) lines[i] = PathEllipsis(hdc, lines[i], width);
    else if ((format & DT_WORD_ELLIPSIS) || ((format & DT_END_ELLIPSIS) && (!(format & DT_WORDBREAK) || i + 1 == lines.size())))
      lines[i] = EndEllipsis(hdc, lines[i], width);
  }
  const int height = metrics.tmHeight * static_cast<int>(lines.size());
  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const std::u16string& line : lines) widest = std::max(widest, Extent(hdc, line));
    rect->right = rect->left + widest;
    rect->bottom = rect->top + height;
    SetTextAlign(hdc, align);
    return height;
  }
  int y = rect->top;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER)
      y = rect->top + (rect->bottom - rect->top - metrics.tmHeight) / 2;
    else if (format & DT_BOTTOM)
      y = rect->bottom - metrics.tmHeight;
  }
  BOOL drawn = TRUE;
  for (const std::u16string& line : lines) {
    const int extent = Extent(hdc, line);
    int x = rect->left;
    if (format & DT_CENTER)
      x = rect->left + (width - extent) / 2;
    else if (format & DT_RIGHT)
      x = rect->right - extent;
    // Without DT_NOCLIP the text stays inside the formatting rectangle, as Windows draws it.
    const UINT clip = (format & DT_NOCLIP) ? 0 : ETO_CLIPPED;
    if (!line.empty())
      drawn = drawn && ExtTextOutW(hdc, x, y, clip, clip ? rect : nullptr, reinterpret_cast<LPCWSTR>(line.data()),
                                   static_cast<UINT>(line.size()), nullptr);
    y += metrics.tmHeight;
  }
  SetTextAlign(hdc, align);
  return drawn ? height : 0;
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
