#include "pdlkit/TextFormKit.h"

#include <cmath>

#include "umcore/ApiFontManager.h"
#include "umcore/ApiObjFont.h"
#include "umcore/ChainOpRecords.h"

namespace pdlkit {
namespace {

constexpr int32_t kRightAngle = 900;  // tenths of a degree
constexpr WCHAR kFullWidthD = 0xFF24, kFullWidthF = 0xFF26;
// The code page of a Shift-JIS realisation.
constexpr UINT kShiftJisCodePage = 932;
// Transform entries below this magnitude are 0.
constexpr float kNoScale = 0.001f;
// Radians per degree of escapement, as the stretch reads it.
constexpr double kAngleFactor = 0.01766;

float Zeroed(float v) { return std::fabs(v) < kNoScale ? 0.0f : v; }

// A character the Shift-JIS code page cannot hold comes back as a single '?'.
bool HasUnconvertibleCode(const uint16_t* codes, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    const WCHAR unit = static_cast<WCHAR>(codes[i]);
    char bytes[4] = {};
    const int n = WideCharToMultiByte(kShiftJisCodePage, 0, &unit, 1, bytes, 4, nullptr, nullptr);
    if (n == 1 && bytes[0] == '?' && codes[i] != u'?') return true;
  }
  return false;
}

}  // namespace

bool IsPlugInText(const TextOutOp& op) { return op.foregroundMix == kPlugInTextMix; }

bool IsVerticalFace(const FontInfo& f) { return f.faceName && f.faceName[0] == u'@'; }

bool IsRunImageFont(const FontInfo& f) { return (f.fontId & kRightToLeftFontId) != 0; }

void DropDeviceFont(FontInfo& f) {
  f.flags &= ~uint32_t{kFontInfoDevice};
  f.deviceFace = 0;
}

double TransformStretch(const FontInfo& f, int ttOption, double heightPixels, const StretchRules& rules) {
  const float m11 = Zeroed(f.transform[0]), m12 = Zeroed(f.transform[1]), m21 = Zeroed(f.transform[2]),
              m22 = Zeroed(f.transform[3]);
  if (m11 != 0 && m22 != 0 && std::fabs(std::fabs(m11) - std::fabs(m22)) < kNoScale) return 1;
  if (m11 == 0 && m22 == 0 && std::fabs(std::fabs(m12) - std::fabs(m21)) < kNoScale) return 1;
  const bool printerFont = (f.flags & kFontInfoDevice) && (!rules.printerFontByNumber || f.deviceFace != 0);
  if (!printerFont && f.escapement == 0 && f.charset == SHIFTJIS_CHARSET && ttOption == kTextDeviceFont && m11 != 0 &&
      m22 != 0 && std::fabs(std::fabs(m11) - std::fabs(m22)) < rules.squareShiftJisTolerance)
    return 1;
  if (heightPixels == 0) return 1;
  return std::fabs(m11 / std::cos(f.escapement / 10 * kAngleFactor) * f.emHeight / heightPixels);
}

std::optional<TextForm> PrinterFontRequestForm(FontInfo& f, const TextFormRun& run) {
  if (f.charset != SHIFTJIS_CHARSET) {
    if (run.plugIn && f.charset != ANSI_CHARSET) {
      DropDeviceFont(f);
      return BitmapForm(run.large);
    }
    return std::nullopt;
  }
  if (HasUnconvertibleCode(run.codes, run.count)) {
    DropDeviceFont(f);
    return BitmapForm(run.large);
  }
  const bool printerFont = (f.flags & kFontInfoDevice) || f.deviceFace != 0;
  if (!printerFont && (IsVerticalFace(f) || f.escapement % kRightAngle != 0 || run.scaled))
    return BitmapForm(run.large);
  return std::nullopt;
}

bool NeedsBitmapForMissingGlyph(const FontInfo& f, CApiFontManager* fonts, const uint16_t* codes, uint32_t count) {
  if ((f.flags & kFontInfoGlyphIndexText) || f.charset != SHIFTJIS_CHARSET || !fonts || !f.faceName ||
      f.faceName[0] != kFullWidthD || f.faceName[1] != kFullWidthF)
    return false;
  size_t n = 0;
  while (f.faceName[n]) ++n;
  if (n < 4 || f.faceName[n - 2] != u'W' || (f.faceName[n - 1] != u'3' && f.faceName[n - 1] != u'5')) return false;
  for (uint32_t i = 0; i < count; ++i)
    if (fonts->GetGlyphIndex(codes[i]) == 0) return true;
  return false;
}

}  // namespace pdlkit
