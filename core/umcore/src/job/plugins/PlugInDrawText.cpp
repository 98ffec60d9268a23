// The helper's DrawText: one line of the plug-in's text as a single TextOutOp, measured with
// the plug-in's face on the screen DC and positioned glyph by glyph along the request's angle.
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "job/PlugInFSHelper.h"
#include "job/PlugInFont.h"
#include "job/PlugInText.h"
#include "job/PlugInWrapFS.h"
#include "pdlkit/ApiPDL.h"
#include "printerdata/ApiPrinterData.h"
#include "umcore/ApiObjBrush.h"
#include "umcore/ApiObjFont.h"
#include "umcore/ApiObjRegion.h"
#include "umcore/ApiPrintJob.h"
#include "umcore/ApiRenderFilter.h"

namespace {

constexpr double kPi = 3.1415927;
constexpr LONG kWholePageClip = 65535;
constexpr int kTextFirstPhase = 1;
constexpr double kMostFontPixels = 1 << 24;
constexpr int32_t kMostAngle = INT32_MAX / 10;

// Hebrew, or a language of the Arabic group.
bool IsRightToLeftUserLanguage() {
  char language[16] = {};
  if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IDEFAULTLANGUAGE, language, sizeof language) <= 0) return false;
  return std::strcmp(language, "040d") == 0 || (std::strlen(language) >= 4 && language[2] == '0' && language[3] == '1');
}

// A 16.16 value as the bits of a FIXED.
FIXED ToFixed(double value) {
  const int32_t bits = static_cast<int32_t>(value * 65536.0);
  FIXED fixed;
  std::memcpy(&fixed, &bits, sizeof fixed);
  return fixed;
}

// The measuring font runs at 270 degrees; this matrix turns its glyphs back, so the cell
// increment is the advance along the line.
MAT2 QuarterTurn() {
  const double turn = 90 * kPi / 180;
  return MAT2{ToFixed(std::cos(turn)), ToFixed(std::sin(turn)), ToFixed(-std::sin(turn)), ToFixed(std::cos(turn))};
}

const char16_t* StyleName(uint32_t style) {
  switch (style) {
    case kPlugInTextBold | kPlugInTextItalic: return u"Bold Italic";
    case kPlugInTextBold: return u"Bold";
    case kPlugInTextItalic: return u"Italic";
    default: return u"Regular";
  }
}

// The east-Asian ANSI code pages keep the face name as it is.
bool AppendsStyleToFace() {
  const UINT codePage = GetACP();
  return codePage != 932 && codePage != 936 && codePage != 949 && codePage != 950;
}

}  // namespace

bool CPlugInFSHelper::DrawText(const PlugInTextRequest* request) {
  if (!m_wrapper->IsInsidePage()) return false;
  CApiPrintJob* job = m_wrapper->GetJob();
  if (!job || !request || !request->text || !request->faceName) return false;
  CApiPrinterData* printerData = job->GetPrinterData();
  const DEVMODEW* devmode = printerData ? printerData->GetDevMode() : nullptr;
  if (!devmode || devmode->dmPrintQuality <= 0) return false;
  // A size whose pixel height a LOGFONT cannot hold is refused, as is an angle whose tenths
  // of a degree overflow.
  const double pixels = request->pointSize * devmode->dmPrintQuality / 72.0;
  if (!std::isfinite(pixels) || std::fabs(pixels) >= kMostFontPixels || request->angle > kMostAngle ||
      request->angle < -kMostAngle)
    return false;
  // Nothing to draw: no glyph, no positions.
  std::u16string text = plugintext::ToWide(request->text);
  if (text.empty()) return true;
  const uint32_t n = static_cast<uint32_t>(text.size());

  CApiObjFont* font = job->CreateFont(false);
  if (!font) return false;
  FontInfo* info = font->GetFontInfo();
  if (IsRightToLeftUserLanguage()) info->fontId |= kRightToLeftFontId;

  // Measured on the screen DC. Its logical units are mapped onto those of a memory DC
  // compatible with the screen, which has the same resolution: the DC keeps its identity
  // mapping.
  HDC screen = GetDC(nullptr);
  CPlugInFont measuring(devmode, request->faceName, request->pointSize, request->style);
  LOGFONTA logFont;
  measuring.GetLogFont(&logFont);
  TEXTMETRICA metrics{};
  if (!screen || !measuring.Create(screen) || !GetTextMetricsA(screen, &metrics)) {
    measuring.ReleaseFont();
    if (screen) ReleaseDC(nullptr, screen);
    delete font;
    return false;
  }

  const double theta = request->angle * kPi / 180;
  const double sinT = std::sin(theta);
  const double cosT = std::cos(theta);
  const uint32_t style = request->style;
  const bool styled = style == kPlugInTextBold || style == kPlugInTextItalic ||
                      style == (kPlugInTextBold | kPlugInTextItalic);
  // One buffer serves the face, family and unique names.
  std::u16string faceName = plugintext::ToWide(request->faceName);
  if (styled && AppendsStyleToFace()) faceName += u" " + std::u16string(StyleName(style));
  std::u16string styleName = StyleName(style);

  info->emHeight = -logFont.lfHeight;
  info->pointSize = static_cast<float>(MulDiv(-logFont.lfHeight, 72, devmode->dmPrintQuality));
  info->width = metrics.tmAveCharWidth;
  info->height = metrics.tmHeight;
  info->reserved = metrics.tmAscent;
  info->escapement = info->orientation = request->angle * 10;
  info->weight = logFont.lfWeight;
  info->charset = metrics.tmCharSet;
  info->pitchAndFamily = metrics.tmPitchAndFamily;
  info->deviceFace = 0;
  info->faceName = info->familyName = info->uniqueName = faceName.data();
  info->styleName = styleName.data();
  info->flags = kFontInfoCellHeight;
  if (logFont.lfWeight > FW_NORMAL) info->flags |= kFontInfoSimulatedBold;
  if (metrics.tmPitchAndFamily & TMPF_TRUETYPE) info->flags |= kFontInfoTrueType;
  if (logFont.lfItalic) info->flags |= kFontInfoItalic | kFontInfoSimulatedItalic;
  info->transform[0] = static_cast<float>(cosT);
  info->transform[1] = static_cast<float>(-sinT);
  info->transform[2] = static_cast<float>(sinT);
  info->transform[3] = static_cast<float>(cosT);

  std::vector<POINTL> positions(n);
  const LONG d = metrics.tmAscent - metrics.tmInternalLeading;
  positions[0] = POINTL{request->x - static_cast<LONG>(d * sinT + 0.5), request->y + static_cast<LONG>(d * cosT + 0.5)};
  const MAT2 turn = QuarterTurn();
  for (uint32_t i = 0; i + 1 < n; ++i) {
    GLYPHMETRICS glyph{};
    if (GetGlyphOutlineW(screen, text[i], GGO_BITMAP, &glyph, 0, nullptr, &turn) == GDI_ERROR) glyph = GLYPHMETRICS{};
    const double advance = glyph.gmCellIncX;
    positions[i + 1] = POINTL{positions[i].x + static_cast<LONG>(advance * cosT + 0.5),
                              positions[i].y - static_cast<LONG>(advance * sinT + 0.5)};
  }

  CApiObjBitmap* surface = job->GetDrawingSurface();
  CApiObjRegion* clip = job->CreateRegion(false);
  CApiObjBrush* brush = job->CreateBrush(false);
  if (clip) {
    const RECT whole{0, 0, kWholePageClip, kWholePageClip};
    clip->SetRects(&whole, 1, &whole);
  }
  if (brush) {
    brush->SetPaletteMatch(false);
    brush->SetTargetBitmap(surface);
    *brush->GetLogBrush() = LOGBRUSH{BS_SOLID, request->color, 0};
  }
  int32_t paper[2] = {};
  printerData->GetPhysicalPaperSize(paper, 0);

  TextOutOp op{};
  op.target = surface;
  op.font = font;
  op.clip = clip;
  op.foregroundBrush = brush;
  op.bounds = RECTL{0, 0, paper[0], paper[1]};
  op.text = text.data();
  op.textLength = n;
  op.positions = positions.data();
  op.glyphCount = n;
  op.textMode = kTextModeRecordRun;
  op.foregroundMix = kPlugInTextMix;
  if (clip && brush) {
    if (IsGdiMode()) {
      if (CApiRenderFilter* filter = job->GetRenderFilter()) filter->RenderTextOut(&op);
    } else if (CApiPDL* pdl = job->GetPdl()) {
      // A PDL that fails keeps its failure and answers it again at the page's end, where the job
      // sees it; a plug-in drawing has no caller to answer.
      static_cast<void>(pdl->TextOut(kTextFirstPhase, &op));
    }
  }

  measuring.ReleaseFont();
  // The names belong to this call, not to the font object.
  info->faceName = info->familyName = info->styleName = info->uniqueName = nullptr;
  delete font;
  delete brush;
  delete clip;
  ReleaseDC(nullptr, screen);
  return clip && brush;
}
