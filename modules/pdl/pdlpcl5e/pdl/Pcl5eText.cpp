// Text output of the PCL5e generator: the form in which each run reaches the printer (the
// pass-through font, a downloaded bitmap or TrueType soft font, a printer font, one raster
// image per glyph or one of the whole run), the font selection values (stroke weight, style,
// height) and the printer-font and image writers.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "PdlPcl5e.h"
#include "jobcontrol/BasePrinter.h"
#include "jobcontrol/JobView.h"
#include "pdlkit/DeviceFontFile.h"
#include "pdlkit/GlyphKit.h"
#include "pdlkit/TextFormKit.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DeviceFonts.h"
#include "printerdata/ModelRecordLayout.h"
#include "umcore/ApiFontManager.h"
#include "umcore/ApiObjBrush.h"
#include "umcore/ApiObjFont.h"
#include "umcore/ApiObjRegion.h"
#include "umcore/ChainOpRecords.h"

namespace {

// The symbol set number given with both kinds of pass-through run in TextOut, where style and
// weight are sent as 0.
constexpr uint16_t kPassThroughSymbolSet = 629;
// kRopText and kRopDefault are equal, and EndTextBrush relies on that: it restores the state only
// after plug-in text, since ordinary text already leaves the default in force.
constexpr uint8_t kRopText = 0xB8, kRopPlugIn = 0xA8, kRopDefault = 0xB8;
constexpr uint32_t kGdiError = 0xFFFFFFFFu;
// The largest height the font selection takes (ESC(s#V: 0 to 999.75 points).
constexpr float kMaxPointSize = 999.0f;

// The device flag and the device index are separate tests. ChooseTextForm can clear the flag and
// leave the index in place, so a font may have an index without counting as a device font.
bool IsDevice(const FontInfo& f) { return (f.flags & kFontInfoDevice) != 0; }
bool HasDeviceIndex(const FontInfo& f) { return f.deviceFace != 0; }
// An exact, case-sensitive match. A shorter face name fails at its terminator, so the loop never
// reads past it, and the last test rejects a longer name that merely starts the same way.
bool FaceIs(const FontInfo& f, const char* name) {
  if (!f.faceName) return false;
  size_t i = 0;
  for (; name[i]; ++i)
    if (f.faceName[i] != static_cast<WCHAR>(static_cast<uint8_t>(name[i]))) return false;
  return f.faceName[i] == 0;
}
// Bytes in one row of a one-bit image whose rows are padded to 32 bits: 33 dots take 8 bytes, 32
// dots take 4 and 0 dots take 0.
uint32_t PaddedRow(uint32_t width) { return ((width + 31) / 32) * 4; }

// The device-font file the model names; nullopt without a font-file record.
std::optional<std::string> DeviceFontFile(CApiPrintJob* job) {
  jobview::JobView view(job);
  return pdlkit::DeviceFontFileName(view.Data());
}

// Gives 0 when the printer data or its font table is absent. Device indices count from 1, so an
// index equal to this count names the last font of the table.
int DeviceFontCount(CApiPrintJob* job) {
  jobview::JobView view(job);
  CApiDeviceFonts* fonts = view.Data() ? view.Data()->GetDeviceFonts() : nullptr;
  return fonts ? static_cast<int>(fonts->GetFontCount()) : 0;
}

}  // namespace

// --- Font values ---------------------------------------------------------------------------

int CPdlPcl5e::GetStrokeWeight(const FontInfo& f) const {
  // The tests run from the most specific to the most general: Shift-JIS device fonts, then the
  // model's font file, then the font index, and the style name last. An index has a meaning only
  // together with its font file, so the file tests must stay ahead of the switch.
  const bool bold = (f.flags & kFontInfoSimulatedBold) != 0;
  if (IsDevice(f) && f.charset == SHIFTJIS_CHARSET) return bold ? 3 : 0;
  const std::optional<std::string> file = DeviceFontFile(job);
  if (!file) return 0;
  const uint32_t n = f.deviceFace;
  if (pdlkit::IsFileName(file, "VuVud14.oru")) return bold ? 3 : 0;
  if (pdlkit::IsFileName(file, "VzBitPCL.fdf")) return n == 25 ? 3 : n == 26 ? 1 : n == 27 ? 4 : (bold ? 3 : 0);
  switch (n) {
    case 1: return 4;
    case 2: return 1;
    case 18: return 3;
    case 59: case 61: case 63: case 65: return 2;
    case 62: case 64: return -3;
    default: break;
  }
  if (!f.styleName) return 0;
  if (bold) return 3;
  // The whole style name has to match, case included. For "Bold Italic" the entry "Bold" ends at a
  // space instead of the terminator and is passed over, and the next entry matches.
  for (const char* s : {"Bold", "Bold Italic", "Halbfett", "Kursiv Halbfett", "Demi", "Demi Oblique"}) {
    size_t i = 0;
    for (; s[i] && f.styleName[i] == static_cast<WCHAR>(s[i]); ++i) {}
    if (!s[i] && f.styleName[i] == 0) return 3;
  }
  return 0;
}

int16_t CPdlPcl5e::GetStyle(const FontInfo& f) const {
  // Indices listed for the model's font file have a fixed style, whatever the font's flags say;
  // the others fall through to the italic flags at the end. That is why indices 29 and 31 are
  // listed with 0: they stay upright even when an italic flag is set.
  const std::optional<std::string> file = DeviceFontFile(job);
  if (!file) return 0;
  const uint32_t n = f.deviceFace;
  if (pdlkit::IsFileName(file, "VzBitPCL.fdf")) {
    if (n == 13 || n == 14 || n == 25) return 4;
    if (n == 15 || n == 16) return 5;
    if (n == 28) return 1;
    if (n == 29) return 0;
  } else {
    if (n == 18 || n == 41 || n == 42 || n == 54 || n == 55) return 4;
    if (n == 19) return 1;
    if (n == 31) return 0;
    if (n == 43 || n == 44 || n == 56 || n == 57) return 5;
  }
  return (f.flags & (kFontInfoItalic | kFontInfoSimulatedItalic)) ? 1 : 0;
}

// Points become dots at the vertical resolution, with 600 when the device mode gives none. The
// cast drops the fraction: 10 points at 600 are 83.33 dots and give 83. Larger results are held at
// 32767 so that they fit the return type.
int16_t CPdlPcl5e::GetFontHeightDots(const FontInfo& f) const {
  jobview::JobView view(job);
  const int y = view.DevMode() && view.DevMode()->dmYResolution > 0 ? view.DevMode()->dmYResolution : 600;
  const double dots = pdlkit::PointSizeOf(f, y) * y / 72.0;
  if (!(dots > 0)) return 0;  // also a size that is not a number
  return static_cast<int16_t>(std::min(dots, 32767.0));
}

uint16_t CPdlPcl5e::GetFontPointSize(const FontInfo& f) const {
  jobview::JobView view(job);
  const int y = view.DevMode() && view.DevMode()->dmYResolution > 0 ? view.DevMode()->dmYResolution : 600;
  const float points = pdlkit::PointSizeOf(f, y);
  if (!(points > 0)) return 0;  // also a size that is not a number
  // The limit is applied before the half is added, so 10.5 points round to 11, while 1200 points
  // become 999.5 and are cut to 999.
  return static_cast<uint16_t>(std::min(points, kMaxPointSize) + 0.5f);
}

// Callers compare the result exactly with 1.0f, which stands for an unstretched font. The font
// info is dereferenced without a test here; TextOut has checked it before any form is chosen.
float CPdlPcl5e::GetScaleRatio(TextOutOp* op) const {
  const FontInfo& f = *op->font->GetFontInfo();
  jobview::JobView view(job);
  const int option = view.DevMode() ? view.DevMode()->dmTTOption : 0;
  return static_cast<float>(
      pdlkit::TransformStretch(f, option, GetFontHeightDots(f), {.squareShiftJisTolerance = 0.00239f}));
}

// An estimate made once per run for its largest glyph. For 12 points at 600 without text metrics:
// 100 rows, a width of 200 dots or 25 bytes, doubled, plus 500, gives 5500 bytes. Points lose
// their fraction before the rows are computed.
uint32_t CPdlPcl5e::GetGlyphBufferSize(TextOutOp* op, CApiFontManager* fonts) const {
  const FontInfo& f = *op->font->GetFontInfo();
  jobview::JobView view(job);
  const uint64_t y = view.DevMode() && view.DevMode()->dmYResolution > 0 ? view.DevMode()->dmYResolution : 600;
  const auto points = static_cast<uint64_t>(std::max(0.0f, pdlkit::PointSizeOf(f, static_cast<int>(y))));
  const uint64_t rows = y * points / 72;
  uint64_t width = 2 * rows;
  if (const TEXTMETRICW* tm = fonts ? fonts->GetTextMetricsWide() : nullptr)
    width = std::min<uint64_t>(tm->tmMaxCharWidth > 0 ? y * uint64_t(tm->tmMaxCharWidth) / 72 : 0, 3 * rows);
  const uint64_t bytes = (width + 7) / 8;
  uint64_t k = 2;
  // A turned glyph can have a larger bounding box than the upright one, so it gets a factor of 6.
  // Vertical text keeps 2: a vertical face, or a run turned by 900 whose first code is 256 or
  // above, in both cases without a device index.
  if (f.orientation != 0) {
    const bool verticalText =
        !HasDeviceIndex(f) &&
        (pdlkit::IsVerticalFace(f) || (f.orientation == 900 && op->textLength > 0 && op->text[0] >= 256));
    k = verticalText ? 2 : 6;
  }
  // The 64-bit sums keep large sizes and resolutions from wrapping before the cap of 64 MiB is
  // applied.
  return static_cast<uint32_t>(std::min<uint64_t>(500 + rows * bytes * k, 64u << 20));
}

// --- Form choice ---------------------------------------------------------------------------

bool CPdlPcl5e::ClipTextRun(TextOutOp* op, int* form) {
  FontInfo& f = *op->font->GetFontInfo();
  // A return of true means the clip alone has settled the form; false leaves *form untouched and
  // the caller goes on choosing. Device fonts are passed over here because WriteClippedRotatedText
  // drops their glyphs one by one.
  if (!op->clip || IsDevice(f)) return false;
  // The printer clips text to no more than a rectangle: under a clip of several rectangles or
  // a path the glyphs go as images cut to the clip, unless the run lies inside one of them.
  const bool complex = !IsSingleRectangle(op->clip);
  std::vector<RECT> rects;
  RECT clip{};
  if (complex) {
    // Without the clip's rectangles it is unknown which parts may show, so the glyphs are left out
    // and just the background is painted.
    if (!GetComplexClipRects(op->clip, &rects)) {
      *form = kTextNothing;
      return true;
    }
    if (rects.empty()) return false;
  } else {
    if (!GetTextClipRect(op, &clip)) return false;
    // One dot of slack on each side keeps a run that just touches or slightly oversteps the edge
    // from being turned into images.
    clip.left -= 1, clip.top -= 1, clip.right += 1, clip.bottom += 1;
  }
  const uint32_t count = std::min(op->textLength, op->glyphCount);
  if (count == 0 || !op->positions) return false;
  CApiFontManager* fonts = op->font->GetFontManager();
  jobview::JobView view(job);
  const int y = view.DevMode() && view.DevMode()->dmYResolution > 0 ? view.DevMode()->dmYResolution : 600;
  const double scale = pdlkit::GlyphScaleOf(f, y);
  int32_t last = 0;
  // The advance of the last glyph stays 0 when there is no font manager; the box then ends where
  // that glyph starts.
  if (fonts) fonts->GetAdvanceWidths(op->text[count - 1], op->text[count - 1], &last);
  // Positions mark where glyphs start, so the last advance is added to reach the end of the run.
  // With starts at 100 and 400 and a scaled advance of 50, the width is 350.
  double width = op->positions[count - 1].x - op->positions[0].x + last * scale;
  // Along a slope the x distance is shorter than the run, and at 900 it is 0, so the scaled
  // advances are summed instead.
  if (f.escapement != 0 && fonts) {
    width = 0;
    for (uint32_t i = 0; i < count; ++i) {
      int32_t w = 0;
      fonts->GetAdvanceWidths(op->text[i], op->text[i], &w);
      width += w * scale;
    }
  }
  const double height = pdlkit::PointSizeOf(f, y) * y / 72.0;
  // Escapement is in tenths of a degree: 900 becomes a quarter turn.
  const double a = f.escapement * 3.14159265358979 / 1800.0;
  const double c = std::cos(a), s = std::sin(a);
  const double x0 = op->positions[0].x, y0 = op->positions[0].y;
  // The run's box from its baseline start: along the escapement by its width, up by its height.
  const double cx[4] = {x0, x0 + width * c, x0 + width * c - height * s, x0 - height * s};
  // Device y grows downwards, hence the minus signs. At 900 the run ends at (x0, y0 - width), and
  // its upper side lies at x0 - height.
  const double cy[4] = {y0, y0 - width * s, y0 - width * s - height * c, y0 - height * c};
  if (complex) {
    // The box grown by a third of the height on every side holds the descenders and the glyphs
    // reaching beyond their advances.
    const double grow = height / 3;
    const double l = *std::min_element(cx, cx + 4) - grow, r = *std::max_element(cx, cx + 4) + grow;
    const double t = *std::min_element(cy, cy + 4) - grow, b = *std::max_element(cy, cy + 4) + grow;
    // One rectangle must hold the whole grown box. A run that spans two adjoining rectangles goes
    // out as images even if the two together cover it.
    for (const RECT& k : rects)
      if (l >= k.left && r < k.right && t >= k.top && b < k.bottom) return false;
    *form = kTextGlyphImages;
    return true;
  }
  // Corners are counted per side. Four beyond the same side prove that the box misses the clip.
  // Corners beyond different sides, such as two left and two right, may still have ink between
  // them, so that run goes as images.
  int left = 0, right = 0, above = 0, below = 0, outside = 0;
  for (int i = 0; i < 4; ++i) {
    const bool l = cx[i] < clip.left, r = cx[i] > clip.right, t = cy[i] < clip.top, b = cy[i] > clip.bottom;
    left += l, right += r, above += t, below += b;
    outside += l || r || t || b;
  }
  if (left == 4 || right == 4 || above == 4 || below == 4) {
    *form = kTextNothing;
    return true;
  }
  if (outside > 0) {
    *form = kTextGlyphImages;
    return true;
  }
  return false;
}

// The first test that applies settles the form, so the order of the tests is their priority. The
// call can also change the font's flags, so it has to come before the writer that reads them.
int CPdlPcl5e::ChooseTextForm(TextOutOp* op) {
  FontInfo& f = *op->font->GetFontInfo();
  jobview::JobView view(job);
  const int y = view.DevMode() && view.DevMode()->dmYResolution > 0 ? view.DevMode()->dmYResolution : 600;
  const float points = pdlkit::PointSizeOf(f, y);
  // Simulated bold lowers the limit from 72 to 40 points. A large run of a font without the device
  // flag ends as glyph images, unless an earlier test has chosen another form.
  bool large = points > ((f.flags & kFontInfoSimulatedBold) ? 40.0f : 72.0f);
  if (pdlkit::IsPlugInText(*op) && f.weight > 400) large = true;
  if (GetScaleRatio(op) != 1.0f && points >= 36) large = true;
  int option = view.DevMode() ? view.DevMode()->dmTTOption : 1;
  // A device mode with no choice counts as 1, which ends at one of the bitmap forms below.
  if (option == 0) option = 1;
  const int bitmapForm = pdlkit::BitmapForm(large);
  const uint32_t count = std::min(op->textLength, op->glyphCount);

  if (pdlkit::IsRunImageFont(f)) return kTextRunImage;
  // Settled ahead of the clip test, so fonts without the TrueType or device flag go as a bitmap
  // font under any clip.
  if (!(f.flags & kFontInfoTrueType) && !IsDevice(f)) return kTextBitmapFont;
  int form = 0;
  if (ClipTextRun(op, &form)) return form;
  const bool indices = (f.flags & kFontInfoGlyphIndexText) != 0;
  if (option == kTextDeviceFont) {
    pdlkit::TextFormRun run;
    run.codes = reinterpret_cast<const uint16_t*>(op->text);
    run.count = count;
    run.plugIn = pdlkit::IsPlugInText(*op);
    run.large = large;
    run.scaled = GetScaleRatio(op) != 1.0f;
    // An empty answer means the request settles nothing, and the general tests below decide.
    if (const auto decided = pdlkit::PrinterFontRequestForm(f, run)) return *decided;
  }
  // Glyph indices are not character codes, so a printer font could not look them up; such text is
  // sent as a soft font instead.
  if (option == 3 && indices && !IsDevice(f) && !HasDeviceIndex(f)) option = 2;
  if (IsDevice(f) && HasDeviceIndex(f)) {
    option = 3;
    if (f.charset == SHIFTJIS_CHARSET || !f.faceName) return kTextDeviceFont;
    for (uint32_t i = 0; i < count; ++i)
      if (op->text[i] > 255) {
        // The flag is cleared in the font's own record, not in a copy, so the writer picked next
        // also sees a font without the device flag. One code above 255 is enough to move the whole
        // run away from the printer font.
        f.flags &= ~uint32_t{kFontInfoDevice};
        return kTextTrueType;
      }
    return kTextDeviceFont;
  }
  if (!IsDevice(f) && large) return kTextGlyphImages;
  if (!IsDevice(f) && (GetScaleRatio(op) != 1.0f || !(f.flags & kFontInfoTrueType))) return bitmapForm;
  // A request for the printer's font that no test above has met becomes a download with option 4.
  if (option == 3) option = 4;
  if (option != 2 && option != 4) return bitmapForm;
  // A font without a device index is downloaded as TrueType only when it is plain: no escapement,
  // no bold or italic simulation, not italic and not a vertical face.
  if (!HasDeviceIndex(f) && !IsDevice(f) &&
      (f.escapement != 0 || (f.flags & (kFontInfoSimulatedBold | kFontInfoSimulatedItalic | kFontInfoItalic)) ||
       pdlkit::IsVerticalFace(f)))
    return bitmapForm;
  // Only fonts with the device flag or an index can still have an escapement here, because the
  // test above has taken out the others.
  if (option == 2 && f.escapement != 0) return kTextBitmapFont;
  if (jobControl.HasCodesBeyondGlyphCount(op)) return bitmapForm;
  // The download is built from the font's own tables, so a font that lacks them, or whose header
  // does not fit, falls back to a bitmap form.
  if (!HasTrueTypeTables(op->font->GetFontManager()) || !TrueTypeHeaderFits(op->font->GetFontManager()))
    return bitmapForm;
  if (pdlkit::NeedsBitmapForMissingGlyph(f, op->font->GetFontManager(), reinterpret_cast<const uint16_t*>(op->text),
                                         count))
    return kTextBitmapFont;
  // Just 2 or 4 can arrive here, and the option number itself serves as the form number.
  return option;
}

// --- Brush of a run ------------------------------------------------------------------------

void CPdlPcl5e::SelectTextBrush(TextOutOp* op) {
  // Brush, fill key and pattern type are set in this order before the transparency modes and the
  // logical operation. Call it after FillTextBackground, which selects a brush of its own, and
  // pair it with EndTextBrush.
  SelectBrush(op->foregroundBrush);
  SetAreaFillKey();
  SelectPatternType();
  const bool plugIn = pdlkit::IsPlugInText(*op);
  printer->SetSourceTransparency(plugIn ? 0 : 1);
  printer->SetPatternTransparency(plugIn ? 0 : 1);
  printer->SetLogicalOperation(plugIn ? kRopPlugIn : kRopText);
}

void CPdlPcl5e::EndTextBrush(TextOutOp* op) {
  if (!pdlkit::IsPlugInText(*op)) return;
  printer->SetSourceTransparency(1);
  printer->SetPatternTransparency(1);
  printer->SetLogicalOperation(kRopDefault);
}

// --- The run writers -----------------------------------------------------------------------

void CPdlPcl5e::WriteDeviceTextRun(TextOutOp* op) {
  // Painted before the count is tested, so an empty run still gets its opaque background.
  FillTextBackground(op);
  const uint32_t count = std::min(op->textLength, op->glyphCount);
  if (count == 0) return;
  FontInfo& f = *op->font->GetFontInfo();
  const auto* codes = reinterpret_cast<const uint16_t*>(op->text);
  // TextOut has already passed through fonts with this index that carry the device flag; this
  // branch takes the same index on a font without the flag. The codes go out with no cursor move,
  // font selection or clipping here.
  if (static_cast<int>(f.deviceFace) == DeviceFontCount(job) && f.charset != SHIFTJIS_CHARSET) {
    printer->WriteText(static_cast<uint16_t>(std::min<uint32_t>(count, 0xFFFF)), codes);
    return;
  }
  jobview::JobView view(job);
  CApiDeviceFonts* fonts = view.Data() ? view.Data()->GetDeviceFonts() : nullptr;
  uint16_t symbolSet = 0;
  // The index counts from 1 and the table from 0, hence the minus one. An index outside the table
  // leaves the symbol set at 0 and the font's pitch unchanged.
  if (fonts && f.deviceFace >= 1 && f.deviceFace <= fonts->GetFontCount()) {
    f.pitchAndFamily = static_cast<uint8_t>(fonts->GetPitchAndFamily(f.deviceFace - 1));
    // The device font's PCL symbol set value.
    symbolSet = fonts->GetValue68(f.deviceFace - 1);
  }
  SelectTextBrush(op);
  const int y = view.DevMode() && view.DevMode()->dmYResolution > 0 ? view.DevMode()->dmYResolution : 600;
  printer->SelectFontByAttributes(op->font, static_cast<uint16_t>(pdlkit::PointSizeOf(f, y) + 0.5f), symbolSet,
                                  static_cast<uint16_t>(GetStyle(f)), static_cast<int16_t>(GetStrokeWeight(f)));
  WriteClippedRotatedText(op);
  EndTextBrush(op);
}

void CPdlPcl5e::WriteGlyphImageRun(TextOutOp* op) {
  FillTextBackground(op);
  FontInfo& f = *op->font->GetFontInfo();
  CApiFontManager* fonts = op->font->GetFontManager();
  const uint32_t count = std::min(op->textLength, op->glyphCount);
  if (count == 0 || !fonts || !op->positions) return;
  // The device flag is off while the glyphs are rendered and is put back at the end. A new early
  // return below this point must restore it too, as the one after the clip query does.
  const uint32_t savedFlags = f.flags;
  f.flags &= ~uint32_t{kFontInfoDevice};
  jobview::JobView view(job);
  const int y = view.DevMode() && view.DevMode()->dmYResolution > 0 ? view.DevMode()->dmYResolution : 600;
  const double scale = pdlkit::GlyphScaleOf(f, y);
  std::vector<RECT> clipRects;
  // Asked before the brush is selected, so a failure leaves the printer's plug-in text modes unset
  // and nothing to undo.
  if (!GetComplexClipRects(op->clip, &clipRects)) {
    f.flags = savedFlags;
    return;
  }
  SelectTextBrush(op);
  std::vector<uint8_t> bits(GetGlyphBufferSize(op, fonts));
  RECT bounds{op->bounds.left, op->bounds.top, op->bounds.right, op->bounds.bottom};
  const bool indices = (f.flags & kFontInfoGlyphIndexText) != 0;
  for (uint32_t i = 0; i < count; ++i) {
    // The ideographic space has no ink. With glyph indices the same number would be an ordinary
    // glyph, so the test applies to character codes only.
    if (!indices && GetACP() == 932 && op->text[i] == 0x3000) continue;
    GLYPHMETRICS gm;
    if (!pdlkit::GlyphBitmap(fonts, op->text[i], bits, &gm, scale) || gm.gmBlackBoxX == 0) continue;
    // The glyph origin is measured upwards from the baseline while device y grows downwards, so
    // its y is subtracted.
    const int32_t x = op->positions[i].x + gm.gmptGlyphOrigin.x, y = op->positions[i].y - gm.gmptGlyphOrigin.y;
    const auto w = static_cast<int32_t>(gm.gmBlackBoxX), h = static_cast<int32_t>(gm.gmBlackBoxY);
    // Skips a glyph whose padded rows would reach past the buffer, because the masking and sending
    // below trust the width and height.
    if (PaddedRow(gm.gmBlackBoxX) * uint64_t{gm.gmBlackBoxY} > bits.size()) continue;
    // Exactly one of the two steps cuts to the clip: a complex clip is masked here, while a single
    // rectangle leaves the list empty and SendGlyphImage crops to it.
    MaskToRects(bits.data(), x, y, w, h, clipRects);
    SendGlyphImage(bits.data(), x, y, w, h, op->clip, &bounds);
  }
  EndTextBrush(op);
  f.flags = savedFlags;
}

void CPdlPcl5e::WriteRunBitmap(TextOutOp* op) {
  FillTextBackground(op);
  const uint32_t count = std::min(op->textLength, op->glyphCount);
  CApiFontManager* fonts = op->font->GetFontManager();
  // A lone space has nothing to draw, so it stops once the background is painted.
  if (count == 0 || (count == 1 && op->text[0] == 0x0020) || !fonts || !op->positions) return;
  // The whole run, however long: its own copy of count codes and a terminator.
  std::vector<WCHAR> codes(op->text, op->text + count);
  codes.push_back(0);
  const auto n = static_cast<uint16_t>(std::min<uint32_t>(count, 0xFFFF));
  GLYPHMETRICS gm{};
  // The first call has no buffer and only asks for the size; the second one draws. Zero and the
  // GDI error value both end the run.
  const uint32_t size = fonts->RenderTextBitmap(codes.data(), n, nullptr, 0, &gm);
  if (size == 0 || size == kGdiError || size > (64u << 20)) return;
  std::vector<uint8_t> bits(size);
  gm = GLYPHMETRICS{};
  const uint32_t drawn = fonts->RenderTextBitmap(codes.data(), n, bits.data(), size, &gm);
  // The box reported by the drawing call is checked against the buffer, since the rows are later
  // read by that box and not by the size.
  if (drawn == 0 || drawn == kGdiError || uint64_t{PaddedRow(gm.gmBlackBoxX)} * gm.gmBlackBoxY > bits.size()) return;
  std::vector<RECT> clipRects;
  if (!GetComplexClipRects(op->clip, &clipRects)) return;
  SelectTextBrush(op);
  RECT bounds{op->bounds.left, op->bounds.top, op->bounds.right, op->bounds.bottom};
  // The image covers the whole run, so the position of the first glyph alone places it.
  const int32_t x = op->positions[0].x + gm.gmptGlyphOrigin.x, y = op->positions[0].y - gm.gmptGlyphOrigin.y;
  const auto w = static_cast<int32_t>(gm.gmBlackBoxX), h = static_cast<int32_t>(gm.gmBlackBoxY);
  MaskToRects(bits.data(), x, y, w, h, clipRects);
  SendGlyphImage(bits.data(), x, y, w, h, op->clip, &bounds);
  EndTextBrush(op);
}

int CPdlPcl5e::TextOut(int, TextOutOp* op) {
  if (!op || !op->target || !op->font || !printer || !op->font->GetFontInfo()) return Outcome();
  // The run's font directory is read at most once for the run and forgotten after it.
  struct HoldDirectory {
    explicit HoldDirectory(CPdlPcl5e& p) : pdl(p) {
      // Cleared at both ends, so a run never sees a directory left by another one, and the
      // destructor does this on every return path.
      pdl.heldDirectory = HeldDirectory{};
      pdl.holdingDirectory = true;
    }
    ~HoldDirectory() {
      pdl.heldDirectory = HeldDirectory{};
      pdl.holdingDirectory = false;
    }
    // A copy would have a second destructor, which would end the holding while the run still needs
    // it.
    HoldDirectory(const HoldDirectory&) = delete;
    HoldDirectory& operator=(const HoldDirectory&) = delete;
    CPdlPcl5e& pdl;
  } hold(*this);
  FontInfo& f = *op->font->GetFontInfo();
  // Missing text or positions count as length 0, so the pass-through call below gets no codes to
  // read.
  const uint32_t count = std::min(op->text ? op->textLength : 0, op->positions ? op->glyphCount : 0);
  jobview::JobView view(job);
  const int y = view.DevMode() && view.DevMode()->dmYResolution > 0 ? view.DevMode()->dmYResolution : 600;
  const bool zorbitalk = !IsDevice(f) && !HasDeviceIndex(f) && FaceIs(f, "ZORBITALK");
  const bool lastDevice =
      IsDevice(f) && static_cast<int>(f.deviceFace) == DeviceFontCount(job) && f.charset != SHIFTJIS_CHARSET;
  // Pass-through runs leave before a form is chosen: no background, brush, cursor or clipping is
  // applied to them here.
  if (zorbitalk || lastDevice) {
    printer->SelectFontByAttributes(op->font, static_cast<uint16_t>(pdlkit::PointSizeOf(f, y) + 0.5f),
                                    kPassThroughSymbolSet, 0, 0);
    printer->WriteOemText(static_cast<uint16_t>(std::min<uint32_t>(count, 0xFFFF)),
                          reinterpret_cast<const uint16_t*>(op->text));
    return Outcome();
  }
  const int form = ChooseTextForm(op);
  switch (form) {
    case kTextBitmapFont: WriteBitmapTextRun(op); break;
    case kTextTrueType:
    case kTextOutline: WriteTrueTypeTextRun(op); break;
    case kTextDeviceFont: WriteDeviceTextRun(op); break;
    case kTextGlyphImages: WriteGlyphImageRun(op); break;
    case kTextRunImage: WriteRunBitmap(op); break;
    case kTextNothing: FillTextBackground(op); break;
    default: break;
  }
  return Outcome();
}
