#include "fskit/WMSettings.h"

#include <cstring>

#include "printerdata/ModulePrivateRecordsLayout.h"

namespace {

// Ten times the 96 dpi the definitions' sizes were made for.
constexpr int kMeasureDpi = 960;
constexpr int kPointsPerInch = 72;

size_t TextLength(const WCHAR* text, size_t capacity) {
  size_t n = 0;
  while (n < capacity && text[n]) ++n;
  return n;
}

}  // namespace

LOGFONTA CWMSettings::FontOf(const WatermarkRecord& entry) {
  LOGFONTA font{};
  font.lfHeight = -MulDiv(entry.nSize, kMeasureDpi, kPointsPerInch);
  const uint32_t style = static_cast<uint32_t>(entry.nStyle);
  const bool bold = style == watermarkblock::kStyleBold || style == watermarkblock::kStyleBoldItalic;
  const bool italic = style == watermarkblock::kStyleItalic || style == watermarkblock::kStyleBoldItalic;
  font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
  font.lfItalic = italic ? 1 : 0;
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfOutPrecision = OUT_TT_ONLY_PRECIS;
  font.lfQuality = CLEARTYPE_QUALITY;
  size_t n = 0;
  while (n < sizeof entry.szFace && n + 1 < sizeof font.lfFaceName && entry.szFace[n]) {
    font.lfFaceName[n] = entry.szFace[n];
    ++n;
  }
  font.lfFaceName[n] = 0;
  return font;
}

void CWMSettings::MeasureText(CApiPrinterData* printerData, const WatermarkRecord* entry, const DEVMODEW* devmode,
                              const DriverSettingsRecord* settings, LONG* width, LONG* height) const {
  if (!printerData || !entry || !devmode || !settings || !width || !height) return;
  *width = 0;
  *height = 0;
  HDC display = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
  HDC memory = display ? CreateCompatibleDC(display) : nullptr;
  if (display) DeleteDC(display);
  if (!memory) return;
  const LOGFONTA logFont = FontOf(*entry);
  HFONT font = CreateFontIndirectA(&logFont);
  HGDIOBJ previous = font ? SelectObject(memory, font) : nullptr;
  SIZE extent{};
  const size_t length = TextLength(entry->szText, sizeof entry->szText / sizeof entry->szText[0]);
  if (font && GetTextExtentPoint32W(memory, entry->szText, static_cast<int>(length), &extent)) {
    *width = extent.cx;
    *height = extent.cy;
  }
  if (font) {
    SelectObject(memory, previous);
    DeleteObject(font);
  }
  DeleteDC(memory);
}
