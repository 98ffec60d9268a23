// Text output of the PCL XL generator: the choice, run by run, of the form in which a text run
// reaches the printer (downloaded bitmap or TrueType font, printer font, glyph images, one
// image of the run), the printer-font writer, the split of runs whose characters take one and
// two bytes, and the placement values (size, angle, scale, shear, start) the font writers
// share.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "PdlPclXL.h"
#include "pdlkit/DeviceFontFile.h"
#include "pdlkit/GlyphKit.h"
#include "pdlkit/TextFormKit.h"
#include "fsmain/DriverSettingsLayout.h"
#include "jobcontrol/BasePrinter.h"
#include "jobcontrol/JobView.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DeviceFonts.h"
#include "printerdata/ModelRecordLayout.h"
#include "umcore/ApiFontManager.h"
#include "umcore/ApiObjFont.h"
#include "umcore/ApiPrintJob.h"
#include "umcore/ChainOpRecords.h"
#include "fsposter/ApiPoster.h"

namespace {

constexpr char16_t kSpace = u' ';
// Windows character-set numbers. ChooseTextForm groups them with Shift-JIS when it turns a
// printer-font request into a bitmap form.
constexpr uint8_t kHangul = 129;
constexpr uint8_t kGb2312 = 134;
constexpr uint8_t kBig5 = 136;
constexpr uint8_t kRopText = 0xFC;
constexpr uint8_t kRopPlugIn = 0xA8;
constexpr float kShear = 0.3162f;
// The factor from degrees to radians the scale and shear values use.
constexpr double kAngleFactor = 0.01766;
// The name of the device font file whose fonts are bitmap fonts, and where the model names it.
constexpr char kBitmapDeviceFontFile[] = "VzBitPCL.fdf";

bool IsGlyphIndexText(const FontInfo& f) { return (f.flags & kFontInfoGlyphIndexText) != 0; }
// Both tests are needed: deviceFace counts from 1, and 0 means that no printer font is chosen.
bool IsDeviceFont(const FontInfo& f) { return (f.flags & kFontInfoDevice) && f.deviceFace != 0; }
// Turns rounding noise in a matrix element into an exact 0, so that ReadTransform can compare with
// 0 directly.
float Zeroed(float v) { return std::fabs(v) < 0.001f ? 0.0f : v; }

// Compares from the last dot to the end, case included: a name ending in ".tmp" matches u".tmp",
// but "a.tmp.x" does not. That is why the caller asks for both spellings.
bool FaceEndsWith(const FontInfo& f, const char16_t* tail) {
  if (!f.faceName) return false;
  const WCHAR* dot = nullptr;
  for (const WCHAR* p = f.faceName; *p; ++p)
    if (*p == u'.') dot = p;
  if (!dot) return false;
  size_t i = 0;
  for (; tail[i]; ++i)
    if (dot[i] != tail[i]) return false;
  return dot[i] == 0;
}

// Bytes of one character in the code page: 1 or 2, 0 when it cannot be converted.
int CharBytes(uint32_t codePage, uint16_t code, char out[4]) {
  WCHAR unit = static_cast<WCHAR>(code);
  return WideToCodePage(codePage, &unit, 1, out, 4);
}

}  // namespace

// What one run needs to know about the job, read once by ReadTextSettings and passed to the form
// choice. The defaults hold when there is no job.
struct CPdlPclXL::TextSettings {
  uint16_t resolution = 600;
  int option = 1;
  bool outlineDisabled = false;
  bool everyRunBitmap = false;    // the universal driver on another maker's printer
  bool posterImages = false;
  bool bitmapDeviceFonts = false;
};

// The vertical resolution wins. dmPrintQuality is used only when positive, because its negative
// values are quality codes and not dots per inch.
uint16_t CPdlPclXL::DeviceResolution() const {
  jobview::JobView view(job);
  const DEVMODEW* dm = view.DevMode();
  if (dm && dm->dmYResolution > 0) return static_cast<uint16_t>(dm->dmYResolution);
  if (dm && dm->dmPrintQuality > 0) return static_cast<uint16_t>(dm->dmPrintQuality);
  return 600;
}

CPdlPclXL::TextSettings CPdlPclXL::ReadTextSettings() {
  TextSettings s;
  s.resolution = DeviceResolution();
  if (!job) return s;
  jobview::JobView view(job);
  // A device mode that leaves dmTTOption at 0 is treated as asking for bitmaps, the value 1.
  if (view.DevMode()) s.option = view.DevMode()->dmTTOption == 0 ? 1 : view.DevMode()->dmTTOption;
  if (outlineSwitch == kOutlineSwitchUnread) {
    // The machine's switch is read from the store once per job, at its first text run: the
    // store read costs more than the rest of the run's choice.
    uint32_t value = 0, size = sizeof value;
    // The switch counts as on only for a full 32-bit value other than 0. A failed read is stored
    // as off, so it is not tried again for this job.
    const bool disabled =
        job->ReadRegistryValueA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Zembria Orlo\\Shared Files", "DisableOutlineFont",
                                &value, &size) &&
        size == sizeof value && value != 0;
    outlineSwitch = disabled ? kOutlineSwitchOn : kOutlineSwitchOff;
  }
  s.outlineDisabled = outlineSwitch == kOutlineSwitchOn;
  if (CApiPrinterData* data = view.Data()) {
    s.everyRunBitmap = data->GetUniversalFlag() && !data->IsUniversalZembriaDevice();
    s.bitmapDeviceFonts = pdlkit::IsFileName(pdlkit::DeviceFontFileName(data), kBitmapDeviceFontFile);
  }
  if (view.SettingsFlag(SettingsBit::PosterOn)) {
    CApiPoster* poster = CApiPoster::From(job->FindPosterFeatureSet());
    // Only at 1200 dpi does a poster ask for images; TextOut then swaps the bitmap font form for
    // glyph images.
    s.posterImages = poster && poster->IsPosterOn() && s.resolution == 1200;
  }
  return s;
}

CPdlPclXL::TextPiece CPdlPclXL::WholeRun(TextOutOp* op) {
  // The result points into the operation and copies nothing, so it must not outlive op. Null text
  // gives a count of 0, and the number of positions may differ from the number of codes.
  TextPiece run;
  run.op = op;
  run.codes = reinterpret_cast<const uint16_t*>(op->text);
  run.count = op->text ? op->textLength : 0;
  run.positions = op->positions;
  run.positionCount = op->positions ? op->glyphCount : 0;
  return run;
}

// --- Placement values ------------------------------------------------------------------------

float CPdlPclXL::GetPointSize(const FontInfo& font) const { return pdlkit::PointSizeOf(font, DeviceResolution()); }

double CPdlPclXL::GetGlyphScale(const FontInfo& font) const { return pdlkit::GlyphScaleOf(font, DeviceResolution()); }

uint16_t CPdlPclXL::GetCharSize(const FontInfo& font) const {
  // Truncated, after a margin for the single precision of the transform (120 / 2048 x 2048
  // must stay 120).
  const double v = static_cast<double>(GetPointSize(font)) * DeviceResolution() / 72.0 + 0.001;
  return v <= 0 ? 0 : v >= 65535 ? 65535 : static_cast<uint16_t>(v);
}

float CPdlPclXL::GetCharAngle(const TextPiece& run, bool vertical) const {
  const FontInfo& f = *run.op->font->GetFontInfo();
  // Escapement is in tenths of a degree and the integer division drops the tenths, so 905 becomes
  // 90.
  float angle = static_cast<float>(f.escapement / 10);
  // In vertical text the wide characters are turned a further 90 degrees. The first code decides
  // for the whole piece, which is why runs of mixed byte lengths are split before they are drawn.
  if (vertical && run.count > 0 && run.codes[0] >= 0x0100 && run.codes[0] <= 0xFF65) angle += 90;
  return angle;
}

namespace {

struct Transform {
  float m11, m12, m21, m22;
  bool uniform;
};

Transform ReadTransform(const FontInfo& f) {
  Transform t{Zeroed(f.transform[0]), Zeroed(f.transform[1]), Zeroed(f.transform[2]), Zeroed(f.transform[3]), false};
  // Uniform means both axes are stretched alike, signs ignored, either upright or in a quarter
  // turn: (2, 0, 0, -2) and (0, 1.5, -1.5, 0) qualify, (1, 0, 0, 2) does not.
  t.uniform = (t.m11 != 0 && t.m22 != 0 && std::fabs(std::fabs(t.m11) - std::fabs(t.m22)) < 0.001f) ||
              (t.m11 == 0 && t.m22 == 0 && std::fabs(std::fabs(t.m12) - std::fabs(t.m21)) < 0.001f);
  return t;
}

// Drops the sign and replaces 0 by 1, so a missing matrix element leaves the size alone instead of
// collapsing the text. GetTextStart relies on this when it divides by the vertical scale.
float Magnitude(double v) { return v == 0 ? 1.0f : static_cast<float>(std::fabs(v)); }

}  // namespace

float CPdlPclXL::GetTransformScale(const TextPiece& run) const {
  const FontInfo& f = *run.op->font->GetFontInfo();
  jobview::JobView view(job);
  const int option = view.DevMode() ? view.DevMode()->dmTTOption : 0;
  // ChooseTextForm compares this with exactly 1.0 to tell stretched text from plain text.
  return Magnitude(pdlkit::TransformStretch(f, option, GetCharSize(f),
                                            {.squareShiftJisTolerance = 0.0046f, .printerFontByNumber = true}));
}

float CPdlPclXL::GetCharScaleX(const TextPiece& run, bool vertical) const {
  const FontInfo& f = *run.op->font->GetFontInfo();
  const Transform t = ReadTransform(f);
  if (t.uniform) return 1;
  const uint16_t p = GetCharSize(f);
  // A size of 0 would divide by zero below, so the text keeps its natural width.
  if (p == 0) return 1;
  const int e = f.escapement / 10;
  const bool narrowFirst = run.count > 0 && run.codes[0] < 256;
  // The matrix element times the em height is the wanted size in device units; divided by the
  // character size it becomes a factor. With 0.06, an em of 2000 and a size of 100 that is 120 /
  // 100 = 1.2.
  double v;
  if (vertical)
    v = (e == -90 ? (narrowFirst ? t.m12 : t.m21) : t.m22) * f.emHeight / p;
  else if (e == -90 || f.escapement <= -899)
    v = (narrowFirst ? t.m12 : t.m21) * f.emHeight / p;
  else
    v = t.m11 / std::cos(e * kAngleFactor) * f.emHeight / p;
  return Magnitude(v);
}

float CPdlPclXL::GetCharScaleY(const TextPiece& run, bool vertical) const {
  const FontInfo& f = *run.op->font->GetFontInfo();
  const Transform t = ReadTransform(f);
  // Horizontal text carries its whole stretch in the X factor, since the character size already
  // stands for the height.
  if (t.uniform || !vertical) return 1;
  const uint16_t p = GetCharSize(f);
  if (p == 0) return 1;
  const int e = f.escapement / 10;
  float c = t.m11;
  if (f.escapement != 0) c = (e == -90 && run.count > 0 && run.codes[0] < 255) ? t.m21 : t.m12;
  return Magnitude(static_cast<double>(c) * f.emHeight / p);
}

float CPdlPclXL::GetCharBoldValue(const FontInfo& font) {
  return (font.flags & kFontInfoSimulatedBold) ? 0.01f : 0.0f;
}

float CPdlPclXL::GetCharShearX(const TextPiece& run, bool vertical) const {
  const FontInfo& f = *run.op->font->GetFontInfo();
  if (!(f.flags & kFontInfoSimulatedItalic)) return 0;
  // Upright wide characters in vertical text are slanted by GetCharShearY instead. The two
  // functions test the same condition, so for a simulated italic exactly one of them is not 0.
  if (vertical && GetCharAngle(run, vertical) == 0 && run.count > 0 && run.codes[0] > 0x00FF) return 0;
  return kShear;
}

float CPdlPclXL::GetCharShearY(const TextPiece& run, bool vertical) const {
  const FontInfo& f = *run.op->font->GetFontInfo();
  // GetCharAngle has already added its 90 degrees here: a first code of 0x3042 with escapement
  // -900 comes out at angle 0 and takes the Y shear.
  if ((f.flags & kFontInfoSimulatedItalic) && vertical && GetCharAngle(run, vertical) == 0 && run.count > 0 &&
      run.codes[0] > 0x00FF)
    return -kShear;
  return 0;
}

POINTL CPdlPclXL::GetTextStart(const TextPiece& run, bool vertical) const {
  // A piece without positions starts at the lower left corner of the operation's bounds.
  POINTL start = run.positionCount > 0 ? run.positions[0] : POINTL{run.op->bounds.left, run.op->bounds.bottom};
  // The same code range as in GetCharAngle: only characters that were turned need their start
  // moved.
  if (!vertical || run.count == 0 || run.codes[0] < 0x0100 || run.codes[0] > 0xFF65) return start;
  const FontInfo& f = *run.op->font->GetFontInfo();
  // At 600 dpi this is the point size cut to a whole number. For 10 points, d is 10 and the
  // character size 83, so with escapement 0 and scale 1 the start moves 73 to the right and 10
  // down.
  const double d = static_cast<uint16_t>(static_cast<double>(GetPointSize(f)) * DeviceResolution() / 600.0);
  const double p = GetCharSize(f);
  const double sy = GetCharScaleY(run, true);
  if (f.escapement == 0) {
    start.x += static_cast<LONG>((p - d) * sy);
    start.y += static_cast<LONG>(d / sy);
  } else if (f.escapement / 10 == -90) {
    start.x -= static_cast<LONG>(d / sy);
    start.y += static_cast<LONG>((p - d) * sy);
  } else {
    // Tenths of a degree to radians, including the 90 degrees GetCharAngle adds for the turned
    // characters.
    const double a = GetCharAngle(run, true) * 10 * 0.001745329;
    start.x += static_cast<LONG>(std::round(std::sin(a) * (p - d) / sy));
    start.y += static_cast<LONG>(std::round(std::cos(a) * (p - d) / sy));
  }
  return start;
}

// --- Form choice -----------------------------------------------------------------------------

int CPdlPclXL::ChooseTextForm(TextOutOp* op) { return ChooseTextForm(op, ReadTextSettings()); }

// The tests run from the strongest reason to the weakest, and several return at once, so their
// order is part of the result. The choice may also change the font: substitution and
// DropDeviceFont work on the font's own FontInfo, which the drawing code reads afterwards.
int CPdlPclXL::ChooseTextForm(TextOutOp* op, const TextSettings& s) {
  CApiObjFont* font = op->font;
  FontInfo& f = *font->GetFontInfo();
  const TextPiece run = WholeRun(op);
  const uint16_t y = s.resolution;
  const bool bold = (f.flags & kFontInfoSimulatedBold) != 0;
  // The point size from which characters go as images: at 1200 dpi 40, or 32 for simulated bold;
  // at other resolutions 72, or 40 for simulated bold.
  const float threshold = y == 1200 ? (bold ? 32.0f : 40.0f) : (bold ? 40.0f : 72.0f);
  const float points = GetPointSize(f);
  // Stretched text counts as large from 36 points on, even below the threshold.
  const bool large = points >= threshold || (GetTransformScale(run) != 1.0f && points >= 36);
  auto bitmapForm = [&] { return pdlkit::BitmapForm(large); };
  int form = s.option;

  // A TrueType face asked for as an outline is settled here, before the visibility test, so such a
  // run is sent even when it lies outside the clip.
  if (!s.outlineDisabled && (form == kTextTrueType || form == kTextOutline)) {
    if (!f.faceName && f.deviceFace != 0) return kTextDeviceFont;
    if (f.flags & kFontInfoTrueType) return form;
  }
  if (pdlkit::IsRunImageFont(f)) return kTextRunImage;

  RECT clip;
  // When no clip bounds can be had, the test is skipped and the run is treated as visible.
  if (run.count > 0 && GetClipBounds(op, &clip)) {
    // One unit of slack on each side keeps characters that only touch the edge, since the corners
    // below are truncated to whole numbers.
    clip.left -= 1;
    clip.top -= 1;
    clip.right += 1;
    clip.bottom += 1;
    const int p = static_cast<int>(static_cast<double>(points) * y / 72);
    const double widthScale = GetGlyphScale(f);
    // Escapement in tenths of a degree to radians. The sign is turned because y grows downwards:
    // at 900 the text advances towards smaller y.
    const double a = f.escapement * 3.14159265 / 1800;
    const double c = std::cos(-a), sn = std::sin(-a);
    CApiFontManager* fm = font->GetFontManager();
    bool visible = false;
    for (uint32_t i = 0; i < run.count && !visible; ++i) {
      // Codes beyond the positions are tested at the first position, or at 0, 0 when the run has
      // none.
      const POINTL at = i < run.positionCount ? run.positions[i] : (run.positionCount ? run.positions[0] : POINTL{});
      int32_t w = 0;
      // If the width cannot be read, w stays 0 and the character is tested as a line of its
      // height.
      if (fm && fm->GetAdvanceWidths(run.codes[i], run.codes[i], &w)) w = static_cast<int32_t>(w * widthScale);
      const double x = at.x, yy = at.y;
      // The four corners of the character's box, rotated about its start: start, top of the start,
      // top of the end, end. Unrotated, that is x to x + w and y - p to y.
      const int cx[4] = {static_cast<int>(x), static_cast<int>(x + p * sn), static_cast<int>(x + w * c + p * sn),
                         static_cast<int>(x + w * c)};
      const int cy[4] = {static_cast<int>(yy), static_cast<int>(yy - p * c), static_cast<int>(yy + w * sn - p * c),
                         static_cast<int>(yy + w * sn)};
      // A character is hidden only when all four corners lie beyond the same side. Corners beyond
      // different sides count as visible, so a box that spans the clip is not lost.
      bool left = true, right = true, above = true, below = true;
      for (int k = 0; k < 4; ++k) {
        left = left && cx[k] < clip.left;
        right = right && cx[k] > clip.right;
        above = above && cy[k] < clip.top;
        below = below && cy[k] > clip.bottom;
      }
      visible = !(left || right || above || below);
    }
    // One visible character is enough to send the whole run.
    if (!visible) return kTextNothing;
  } else if (run.count == 0 && op->opaqueRect) {
    // An empty run with an opaque rectangle has no text to draw; TextOut recognises this pair and
    // fills the rectangle itself.
    return kTextNothing;
  }

  if (form == kTextDeviceFont) {
    pdlkit::TextFormRun shared;
    shared.codes = run.codes;
    shared.count = run.count;
    shared.plugIn = pdlkit::IsPlugInText(*op);
    shared.large = large;
    shared.scaled = GetTransformScale(run) != 1.0f;
    // The kit may settle the request outright; only when it gives no answer do the steps below
    // decide.
    if (const auto decided = pdlkit::PrinterFontRequestForm(f, shared)) return *decided;
  }
  if (form == kTextDeviceFont && !IsGlyphIndexText(f)) {
    // Must come before the IsDeviceFont test, because the substitution is what may give a TrueType
    // face its printer font.
    form = ApplyDeviceSubstitution(op);
    if (IsDeviceFont(f)) {
      if (f.charset != SHIFTJIS_CHARSET && f.faceName)
        for (uint32_t i = 0; i < run.count; ++i)
          if (run.codes[i] > 0x00FF) {
            pdlkit::DropDeviceFont(f);
            form = kTextTrueType;
            break;
          }
      if (IsDeviceFont(f)) return kTextDeviceFont;
      return form;
    }
  }
  // The codes of such a run are glyph numbers of the face and not characters, so without a printer
  // font the run must stay with the face itself.
  if (form == kTextDeviceFont && IsGlyphIndexText(f) && !IsDeviceFont(f)) form = kTextTrueType;
  if (s.bitmapDeviceFonts) form = bitmapForm();
  // A printer font wins over the bitmap form chosen on the line before and over the size test
  // below.
  if (IsDeviceFont(f)) return kTextDeviceFont;
  // From here on the text is below the size limit, so bitmapForm gives the form for small text.
  if (large) return kTextGlyphImages;
  if (!(f.flags & kFontInfoTrueType)) return kTextBitmapFont;
  if (form == kTextDeviceFont) {
    // The system's ANSI code page counts as well as the font's character set: 932, 936, 949 and
    // 950 are the Japanese, Simplified Chinese, Korean and Traditional Chinese pages.
    const unsigned acp = GetACP();
    if (f.charset == SHIFTJIS_CHARSET || f.charset == kHangul || f.charset == kGb2312 || f.charset == kBig5 ||
        acp == 932 || acp == 936 || acp == 949 || acp == 950)
      form = bitmapForm();
    else
      form = kTextOutline;
  }
  if (form == kTextTrueType || form == kTextOutline) {
    // Outlines are given up for codes the font has no glyph for, and for Korean text.
    if (jobControl.HasCodesBeyondGlyphCount(op) || f.charset == kHangul) form = kTextBitmapFont;
    if (FaceEndsWith(f, u".tmp") || FaceEndsWith(f, u".TMP")) return kTextBitmapFont;
  }
  // Comes last so that it can overrule every outline choice made above it.
  if (pdlkit::NeedsBitmapForMissingGlyph(f, font->GetFontManager(), run.codes, run.count)) form = kTextBitmapFont;
  return form;
}

// --- TextOut ---------------------------------------------------------------------------------

int CPdlPclXL::TextOut(int, TextOutOp* op) {
  // Cleared before the checks, so even a call that draws nothing marks the page as used.
  blankPage = 0;
  if (!op || !printer || !op->font || !op->font->GetFontInfo()) return 0;
  FontInfo& f = *op->font->GetFontInfo();
  const TextPiece run = WholeRun(op);
  // Stays 1 only while each run is a single space given as a character code. Once another run
  // clears it, nothing here sets it again.
  if (blankTextOnly == 1)
    blankTextOnly = (run.count == 1 && !IsGlyphIndexText(f) && run.codes[0] == kSpace) ? 1 : 0;

  if (pdlkit::IsPlugInText(*op) && run.positionCount > 0) {
    const POINTL a = run.positions[0], b = run.positions[run.positionCount - 1];
    const RECTL& r = op->bounds;
    // The run is dropped when its first and last positions lie beyond the same side of the bounds.
    if ((a.x < r.left && b.x < r.left) || (a.x > r.right && b.x > r.right) || (a.y < r.top && b.y < r.top) ||
        (a.y > r.bottom && b.y > r.bottom))
      return Outcome();
  }
  if (job) {
    jobview::JobView view(job);
    // The printer gets the device font list before any form is drawn, since a printer font is
    // named by its place in that list.
    if (CApiPrinterData* data = view.Data()) printer->SetDeviceFonts(data->GetDeviceFonts());
  }
  // The font's hash reads its name table's length once for the run.
  struct HoldNames {
    // The destructor lifts the hold on every way out of TextOut. Copying is forbidden because a
    // copy would lift it a second time.
    explicit HoldNames(CPclXLPrinter* p) : printer(p) { printer->HoldFontNameLengths(true); }
    ~HoldNames() { printer->HoldFontNameLengths(false); }
    HoldNames(const HoldNames&) = delete;
    HoldNames& operator=(const HoldNames&) = delete;
    CPclXLPrinter* printer;
  } holdNames(printer);

  // The settings (resolution, poster) are read once for the run, the outline switch once for the job.
  const TextSettings s = ReadTextSettings();
  int form = ChooseTextForm(op, s);
  if (job) {
    // The order matters: a run forced to the bitmap font here can still become glyph images for a
    // poster on the next line.
    if (s.everyRunBitmap) form = kTextBitmapFont;
    if (form == kTextBitmapFont && s.posterImages) form = kTextGlyphImages;
  }
  if (run.count == 0 && op->opaqueRect && form == kTextNothing) {
    // The clip is set back to the page first, so a clip left by an earlier object does not cut the
    // rectangle.
    printer->WriteSetClipToPage();
    FillOpaqueRectangle(op);
  }
  switch (form) {
    case kTextBitmapFont: DrawBitmapFontText(run); break;
    case kTextTrueType:
    case kTextOutline:
      // Both outline forms share one writer. A vertical run of mixed byte lengths is cut up first,
      // because angle, scale and start are taken from a piece's first code.
      if (HasMixedByteLengths(op))
        DrawTrueTypeTextByPieces(op);
      else
        DrawTrueTypeText(run);
      break;
    case kTextDeviceFont:
      if (f.charset == SHIFTJIS_CHARSET && HasMixedByteLengths(op))
        DrawDeviceFontTextByPieces(op);
      else
        DrawDeviceFontText(run);
      break;
    case kTextGlyphImages: DrawGlyphImages(run); break;
    case kTextRunImage: DrawTextRunImage(run); break;
    default: break;
  }
  printer->Flush();
  return Outcome();
}

// --- Common text sequence --------------------------------------------------------------------

void CPdlPclXL::WriteTextRop(bool plugIn, uint8_t rop) {
  // Plug-in text needs both transparency modes on. Every call must be paired with EndPlugInText
  // and the same flag, or the modes would stay on for later objects.
  if (plugIn) {
    printer->WriteSetSourceTxMode(1);
    printer->WriteSetPaintTxMode(1);
    printer->WriteSetROP(kRopPlugIn);
  } else {
    printer->WriteSetROP(rop);
  }
}

// Undoes WriteTextRop in full and leaves the given raster operation set.
void CPdlPclXL::EndPlugInText(bool plugIn, uint8_t rop) {
  if (!plugIn) return;
  printer->WriteSetSourceTxMode(0);
  printer->WriteSetPaintTxMode(0);
  printer->WriteSetROP(rop);
}

// Text with the run's spacing: from the positions when the run has more than one; the last
// entries are 0. The cursor is at the start point already.
void CPdlPclXL::WriteTextCodes(const TextPiece& run, uint16_t* codes) {
  std::vector<int16_t> xs, ys;
  if (run.positionCount > 1) {
    try {
      xs.assign(run.count, 0);
      ys.assign(run.count, 0);
    } catch (const std::bad_alloc&) {
      // Both lists are emptied together, so a shortage of memory sends the text without spacing
      // instead of with one axis only.
      xs.clear();
      ys.clear();
    }
    // Where codes and positions differ in number, only pairs present in both are used; the
    // remaining advances stay 0.
    const uint32_t n = std::min(run.count, run.positionCount);
    for (uint32_t i = 1; i < n && !xs.empty(); ++i) {
      // The advance of a character is the distance to the next one: x positions 100, 160, 215 give
      // 60, 55, 0. The 16-bit arithmetic wraps correctly across zero, so -5 to 3 gives 8.
      xs[i - 1] = static_cast<int16_t>(static_cast<uint16_t>(run.positions[i].x) -
                                       static_cast<uint16_t>(run.positions[i - 1].x));
      ys[i - 1] = static_cast<int16_t>(static_cast<uint16_t>(run.positions[i].y) -
                                       static_cast<uint16_t>(run.positions[i - 1].y));
    }
  }
  printer->WriteText(run.count, codes, xs.empty() ? nullptr : xs.data(), ys.empty() ? nullptr : ys.data());
}

// --- Printer fonts ---------------------------------------------------------------------------

int CPdlPclXL::DrawDeviceFontText(const TextPiece& run) {
  TextOutOp* op = run.op;
  CApiObjFont* font = op->font;
  const FontInfo& f = *font->GetFontInfo();
  // The clip comes before the fill so that the rectangle is cut by it; an empty run still gets its
  // rectangle.
  ApplyClip(op->clip);
  FillOpaqueRectangle(op);
  if (run.count == 0) return 0;
  std::vector<uint16_t> codes;
  try {
    // The codes are rewritten below, so they are copied and the operation's text stays untouched.
    // The closing 0 is not part of the count passed on.
    codes.assign(run.codes, run.codes + run.count);
    codes.push_back(0);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  const bool sjis = f.charset == SHIFTJIS_CHARSET;
  const WCHAR* face = f.faceName;
  CDeviceFonts* list = nullptr;
  if (job) {
    jobview::JobView view(job);
    list = view.Data() ? view.Data()->GetDeviceFonts() : nullptr;
  }
  // deviceFace counts from 1, the list from 0.
  if (!face && list && f.deviceFace) face = list->GetFaceName(f.deviceFace - 1);
  // Windows marks the vertical variant of a face with a leading @. Only Shift-JIS fonts are
  // treated as vertical here.
  const bool vertical = sjis && face && face[0] == u'@';
  const bool plugIn = pdlkit::IsPlugInText(*op);

  const uint32_t cp = CBasePrinter::GetRealisationCodePage(font);
  for (uint32_t i = 0; i < run.count; ++i) {
    char bytes[4];
    const int n = CharBytes(cp, codes[i], bytes);
    // Two bytes are packed with the lead byte high: U+3042 in code page 932 is 0x82, 0xA0 and
    // becomes 0x82A0. A code that cannot be converted keeps its value.
    if (n == 2)
      codes[i] = static_cast<uint16_t>(static_cast<uint8_t>(bytes[0]) << 8 | static_cast<uint8_t>(bytes[1]));
    else if (n == 1)
      codes[i] = static_cast<uint8_t>(bytes[0]);
  }

  SelectTextBrush(op->foregroundBrush);
  WriteTextRop(plugIn, kRopText);
  ClipToTextBounds(op, vertical);
  const uint16_t size = GetCharSize(f);
  // The device font's own symbol set (its PCL value in the font list), else the character
  // set's.
  uint16_t symbolSet = list && f.deviceFace ? list->GetValue68(f.deviceFace - 1) : 0;
  // A value of 0 means that the list gives no symbol set of its own.
  if (symbolSet == 0) symbolSet = CPclXLStream::GetSymbolSet(f.charset);
  printer->WriteSetFontIntSize(font, size, symbolSet);
  printer->WriteSetCharScale(GetCharScaleX(run, vertical), GetCharScaleY(run, vertical));
  const bool shearVertical = vertical && f.orientation != 0;
  // A font already marked italic gets a shear of 0, written out so that no earlier shear remains
  // in force.
  if (f.flags & kFontInfoItalic)
    printer->WriteSetCharShear(0, 0);
  else
    printer->WriteSetCharShear(GetCharShearX(run, shearVertical), GetCharShearY(run, shearVertical));
  // Simulated bold, the turned angle and the moved start apply to Shift-JIS fonts only; others use
  // the plain escapement and their first position.
  printer->WriteSetCharBoldValue(sjis ? GetCharBoldValue(f) : 0);
  printer->WriteSetCharAngle(sjis ? GetCharAngle(run, vertical) : static_cast<float>(f.escapement / 10));
  const POINTL start = sjis ? GetTextStart(run, vertical) : (run.positionCount ? run.positions[0] : POINTL{});
  // The cursor has to be set before the text, because WriteTextCodes sends only distances from it.
  printer->WriteSetCursor(static_cast<int16_t>(start.x), static_cast<int16_t>(start.y));
  WriteTextCodes(run, codes.data());
  EndPlugInText(plugIn, kRopText);
  return 0;
}

bool CPdlPclXL::HasMixedByteLengths(TextOutOp* op) {
  CApiObjFont* font = op->font;
  const FontInfo& f = *font->GetFontInfo();
  const WCHAR* face = f.faceName;
  // A printer font may come without a face name; it is then looked up in the list so that the @
  // test below can work.
  if ((f.flags & kFontInfoDevice) && !face && job) {
    jobview::JobView view(job);
    CDeviceFonts* list = view.Data() ? view.Data()->GetDeviceFonts() : nullptr;
    if (list && f.deviceFace) face = list->GetFaceName(f.deviceFace - 1);
  }
  if (!face || face[0] != u'@') return false;
  const TextPiece run = WholeRun(op);
  const uint32_t cp = CBasePrinter::GetRealisationCodePage(font);
  uint64_t bytes = 0;
  for (uint32_t i = 0; i < run.count; ++i) {
    char out[4];
    bytes += static_cast<uint32_t>(std::max(0, CharBytes(cp, run.codes[i], out)));
  }
  // The total gives the answer without looking at pairs: three characters of 1, 2 and 2 bytes make
  // 5, which is neither 3 nor 6, so the run is mixed.
  return bytes != 0 && bytes != run.count && bytes != 2ull * run.count;
}

namespace {

// Calls draw for each maximal piece of the run whose characters take the same number of bytes
// in the code page, in run order. The pieces are views into the run: nothing is written into
// the run's arrays.
template <class Draw>
void ForEachPiece(const CPdlPclXL::TextPiece& run, uint32_t codePage, Draw draw) {
  uint32_t begin = 0;
  while (begin < run.count) {
    char out[4];
    const int bytes = CharBytes(codePage, run.codes[begin], out);
    // Each piece holds at least one character, so the loop always moves on. Byte lengths 2, 2, 1,
    // 2 give three pieces: two characters, one, one.
    uint32_t end = begin + 1;
    while (end < run.count && CharBytes(codePage, run.codes[end], out) == bytes) ++end;
    CPdlPclXL::TextPiece piece = run;
    piece.codes = run.codes + begin;
    piece.count = end - begin;
    // The positions are cut at the same place as the codes, so each piece starts at its own first
    // position. A piece past the last position gets none.
    if (run.positionCount > begin) {
      piece.positions = run.positions + begin;
      piece.positionCount = std::min(run.positionCount - begin, piece.count);
    } else {
      piece.positionCount = 0;
    }
    draw(piece);
    begin = end;
  }
}

}  // namespace

// Every piece passes through the whole of DrawDeviceFontText and sets its own angle, scale and
// cursor from its first code.
int CPdlPclXL::DrawDeviceFontTextByPieces(TextOutOp* op) {
  ForEachPiece(WholeRun(op), CBasePrinter::GetRealisationCodePage(op->font),
               [&](const TextPiece& piece) { DrawDeviceFontText(piece); });
  return 0;
}

// Same split for the outline forms; TextOut comes here only when HasMixedByteLengths has found a
// vertical run of both widths.
int CPdlPclXL::DrawTrueTypeTextByPieces(TextOutOp* op) {
  ForEachPiece(WholeRun(op), CBasePrinter::GetRealisationCodePage(op->font),
               [&](const TextPiece& piece) { DrawTrueTypeText(piece); });
  return 0;
}
