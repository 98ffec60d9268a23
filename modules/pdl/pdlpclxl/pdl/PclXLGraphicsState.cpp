// The graphics state of the PCL XL PDL object, brought into line with each drawing operation:
// raster operation, brush and pen sources, line attributes, colour space and clip. The stream
// writer drops operators whose value it already sent; this object keeps the last clip path
// itself. In grey jobs every colour goes as a grey level after the job's brightness and
// contrast.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "PclXLFormat.h"
#include "PdlPclXL.h"
#include "fsmain/DriverSettingsLayout.h"
#include "jobcontrol/JobView.h"
#include "pdlkit/DrawingKit.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "umcore/ApiObjBrush.h"
#include "umcore/ApiObjPath.h"
#include "umcore/ApiObjPen.h"
#include "umcore/ApiObjRegion.h"
#include "umcore/ApiPrintJob.h"
#include "umcore/PathBlockWalk.h"

namespace {

// Translates brushes, pens, mixes and clip regions into operators written through printer, and
// answers a few geometry questions about paths. A source method takes a target, 0 for the brush
// and anything else for the pen; SelectBrushSource splits by brush style, its solid case ending in
// SetSolidSource and its pattern cases in DownloadPattern, which selects the pattern through
// SetPatternSource. Clips start at SetClip, or at SetClipForRect when the drawn box is known, and
// the cached path counts only while the printer still holds a path clip.
constexpr uint8_t kStateGraySpace = 1;
constexpr uint8_t kStateRgbSpace = 2;
// A hatch brush gets a fixed id, this base plus its lbHatch: HS_CROSS, which is 4, becomes 0xC004.
constexpr uint16_t kHatchPatternBase = 0xC000;
constexpr uint16_t kLastDibPatternId = 0xFEF9;
constexpr uint32_t kPenUserStyle = 7;
constexpr uint8_t kRop3NoOp = 0xAA;
// GDI's R2_NOP, the mix that leaves the destination as it is; it corresponds to ROP3 0xAA.
constexpr uint32_t kMixNoOp = 11;

// The weights add up to 16, so the shift by 4 keeps white at 255 (16 * 255 = 4080, 4080 >> 4 =
// 255); pure red gives 1275 >> 4 = 79.
uint8_t GreyOf(uint8_t r, uint8_t g, uint8_t b) { return static_cast<uint8_t>((5u * r + 9u * g + 2u * b) >> 4); }

// ROP3 of each ROP2 mix (index = mix).
constexpr uint8_t kRop2ToRop3[17] = {0x00, 0x00, 0x05, 0x0A, 0x0F, 0x50, 0x55, 0x5A, 0x5F,
                                     0xA0, 0xA5, 0xAA, 0xAF, 0xF0, 0xF5, 0xFA, 0xFF};

}  // namespace

int32_t CPdlPclXL::LineWidthMode() const {
  jobview::JobView view(job);
  // Only the low four bits carry the mode; ApplyPenWidth acts on the values 2 and 3.
  return view.Setting(SETTINGS_FIELD(reserved1038)) & 0xF;
}

void CPdlPclXL::SelectColorSpace(uint8_t space) { printer->WriteSetColorSpace(space); }

// Order 0 reads each four-byte entry blue first, as in RGBQUAD; any other order reads it red
// first. Bits must not exceed 8, because the local palette holds 256 RGB entries.
void CPdlPclXL::SelectPaletteColorSpace(uint8_t space, const void* colours, uint32_t used, int bits, int order) {
  const uint32_t n = 1u << bits;
  // Zero means the full table, as biClrUsed does, and a count above the table size is cut to it.
  if (used == 0 || used >= n) used = n;
  const auto* entries = static_cast<const uint8_t*>(colours);
  // Starts as zeros, so entries past the used count, or all of them when colours is null, go out
  // as black.
  uint8_t palette[768] = {};
  for (uint32_t i = 0; i < used && entries; ++i) {
    const uint8_t* e = entries + 4 * i;
    const uint8_t r = order == 0 ? e[2] : e[0], g = e[1], b = order == 0 ? e[0] : e[2];
    if (space == kStateGraySpace) {
      palette[i] = AdjustGrey(GreyOf(r, g, b), brightness, contrast);
    } else {
      palette[3 * i] = r;
      palette[3 * i + 1] = g;
      palette[3 * i + 2] = b;
    }
  }
  // The full table length is sent even when fewer entries are used: 4 bits with 10 used colours
  // gives 48 RGB bytes, the last 18 of them zero.
  printer->WriteSetColorSpacePalette(space, static_cast<uint16_t>(space == kStateGraySpace ? n : 3 * n), palette);
}

void CPdlPclXL::SetSolidSource(int target, COLORREF colour) {
  // A COLORREF keeps red in its low byte, so 0x0000FF is pure red.
  const auto r = static_cast<uint8_t>(colour), g = static_cast<uint8_t>(colour >> 8),
             b = static_cast<uint8_t>(colour >> 16);
  if (colorMode == kGrey) {
    printer->WriteSetColorSpace(kStateGraySpace);
    const uint8_t level = AdjustGrey(GreyOf(r, g, b), brightness, contrast);
    if (target == 0)
      printer->WriteSetBrushGray(level);
    else
      printer->WriteSetPenGray(level);
    return;
  }
  printer->WriteSetColorSpace(kStateRgbSpace);
  // Any colour whose components differ marks the page as a colour page. Grey jobs have returned
  // above and never reach this.
  if (countColorPages && !colorPage && (r != g || g != b)) colorPage = 1;
  if (target == 0)
    printer->WriteSetBrushRGB(r, g, b);
  else
    printer->WriteSetPenRGB(r, g, b);
}

// A brush without a LOGBRUSH, or of a style not handled here, writes nothing, so the source
// selected earlier stays in force.
void CPdlPclXL::SelectBrushSource(int target, CApiObjBrush* brush) {
  LOGBRUSH* log = brush ? brush->GetLogBrush() : nullptr;
  if (!log) return;
  switch (log->lbStyle & 0xFF) {
    case BS_SOLID:
      SetSolidSource(target, log->lbColor);
      return;
    case BS_HATCHED: {
      // The 8 by 8 tile is built on first use and then kept by the brush, as IsHatchBuilt reports.
      if (!brush->IsHatchBuilt() && !brush->BuildHatchPattern(8, 8, false, 1, 1)) return;
      const BITMAPINFO* dib = brush->GetPatternDib();
      if (!dib) return;
      DownloadPattern(target, static_cast<uint16_t>(log->lbHatch + kHatchPatternBase), pclxl::kSessionPattern, brush,
                      &dib->bmiHeader);
      return;
    }
    case BS_DIBPATTERNPT: {
      // Each selection of a DIB brush takes the next id, even for the same brush; after 0xFEF9 the
      // count starts again at 0.
      patternId = static_cast<uint16_t>(patternId + 1);
      if (patternId > kLastDibPatternId) patternId = 0;
      const BITMAPINFO* dib = brush->GetPatternDib();
      if (!dib) return;
      DownloadPattern(target, patternId, pclxl::kSessionPattern, brush, &dib->bmiHeader);
      return;
    }
    default:
      return;
  }
}

void CPdlPclXL::SelectPen(CApiObjPen* pen) {
  if (!pen) return;
  // A pen that yields a brush draws with it; any other draws in its colour (also one that is
  // not an exact colour of the target's palette but yields no brush: the pen must not keep the
  // source of an earlier operation).
  if (CApiObjBrush* brush = pen->GetSolidBrush()) {
    // Target 1 sends the brush to the pen source, so a hatched or patterned brush becomes a pen
    // pattern.
    SelectBrushSource(1, brush);
    return;
  }
  SetSolidSource(1, pen->GetColor());
}

// The pattern is drawn at its pixel size unless scaled is set; then both sides are multiplied by a
// whole factor taken from the job's resolution and a three-bit setting.
void CPdlPclXL::SetPatternSource(int target, uint16_t id, int32_t originX, int32_t originY, uint32_t width,
                                 uint32_t height, bool scaled) {
  jobview::JobView view(job);
  uint32_t m = 1;
  if (scaled) {
    const uint32_t bits = (view.Setting(SETTINGS_FIELD(ImageFlags)) >> 11) & 7;
    const uint32_t l = bits == 2 ? 2 : (bits == 3 ? 1 : 4);
    const uint32_t dpi = view.DevMode() ? static_cast<uint32_t>(view.DevMode()->dmPrintQuality) : 600;
    // At 600 dpi a setting of 3 gives factor 1 and a setting of 2 gives 2; at 1200 dpi a setting
    // of 2 gives 4, so an 8-pixel tile covers 32 pixels.
    m = dpi * l / 600;
  }
  const auto x = static_cast<int16_t>(originX), y = static_cast<int16_t>(originY);
  const auto w = static_cast<uint16_t>(width * m), h = static_cast<uint16_t>(height * m);
  if (target == 0)
    printer->WriteSetBrushPattern(id, x, y, w, h);
  else
    printer->WriteSetPenPattern(id, x, y, w, h);
}

void CPdlPclXL::SetLineCapFromStyle(uint32_t style) {
  const uint32_t cap = style & 0xF00;
  // GDI's round (0) and square (0x100) end caps become the PCL XL values 1 and 2; flat and
  // anything else becomes 0, the butt cap.
  printer->WriteSetLineCap(cap == 0x000 ? 1 : (cap == 0x100 ? 2 : 0));
}

void CPdlPclXL::SetLineJoinFromStyle(uint32_t style) {
  const uint32_t join = style & 0xF000;
  // Round (0) becomes 1, bevel (0x1000) becomes 2, and everything else, miter included, becomes 0,
  // the miter join.
  printer->WriteSetLineJoin(join == 0x0000 ? 1 : (join == 0x1000 ? 2 : 0));
}

void CPdlPclXL::SetMiterLimitFromFloat(float limit) {
  // Truncated toward zero; a value outside the operator's range is held at its ends.
  const float t = std::isfinite(limit) ? std::trunc(limit) : 0.0f;
  // Clamping is done on the float, since converting one outside the integer's range is undefined;
  // 10.9 goes out as 10.
  printer->WriteSetMiterLimit(static_cast<uint16_t>(t < 0 ? 0 : (t > 65535 ? 65535 : t)));
}

void CPdlPclXL::ApplyPenWidth(uint32_t width) {
  // A negative width converted to uint32_t is also far above this limit, so it ends as 0.
  if (width > 65530) width = 0;
  const int32_t mode = LineWidthMode();
  // Mode 3 thins every pen by one (5 becomes 4, 1 becomes 0), while mode 2 changes only width 1,
  // to 0.
  if (mode == 3 && width > 0) --width;
  if (mode == 2 && width == 1) width = 0;
  printer->WriteSetPenWidth(static_cast<uint16_t>(width));
}

void CPdlPclXL::SetLineDashFromPen(CApiObjPen* pen) {
  if (!pen) return;
  jobview::JobView view(job);
  // The dash unit is a fortieth of an inch: 15 pixels at 600 dpi, which makes PS_DASH 60 on and 30
  // off, and PS_DOT 15 on and 30 off.
  const int32_t u = (view.DevMode() ? view.DevMode()->dmPrintQuality : 600) / 40;
  const uint32_t style = pen->GetStyle() & 0xF;
  uint16_t fixed[6];
  uint16_t count = 0;
  switch (style) {
    case PS_DASH: fixed[0] = static_cast<uint16_t>(4 * u); fixed[1] = static_cast<uint16_t>(2 * u); count = 2; break;
    case PS_DOT: fixed[0] = static_cast<uint16_t>(u); fixed[1] = static_cast<uint16_t>(2 * u); count = 2; break;
    case PS_DASHDOT:
    case PS_DASHDOTDOT: {
      // One long dash followed by one or two dots: at 600 dpi PS_DASHDOT is 60, 30, 15, 30, and
      // PS_DASHDOTDOT adds another 15, 30.
      count = style == PS_DASHDOT ? 4 : 6;
      fixed[0] = static_cast<uint16_t>(4 * u);
      fixed[1] = static_cast<uint16_t>(2 * u);
      for (uint16_t i = 2; i < count; i += 2) {
        fixed[i] = static_cast<uint16_t>(u);
        fixed[i + 1] = static_cast<uint16_t>(2 * u);
      }
      break;
    }
    case kPenUserStyle: {
      const bool geometric = (pen->GetStyle() & PS_GEOMETRIC) != 0;
      const ModelCapabilityRecord* resolution = view.Data() ? view.Data()->GetCurrentResolution() : nullptr;
      // Only thin geometric pens without a handle qualify: at 600 dpi widths up to 2 pass (598 <
      // 600) and 3 does not (897). The 64-bit product cannot overflow.
      if (geometric && resolution && !pen->HasHandle() &&
          modelrec::Value(resolution, modelrec::Resolution::DpiX) > uint64_t{pen->GetWidth()} * 299) {
        const uint32_t n = pen->GetDashCount();
        const int32_t* dashes = pen->GetDashes();
        bool small = false;
        for (uint32_t i = 0; dashes && i < n; ++i) small = small || (dashes[i] >= 1 && dashes[i] <= 5);
        if (small) pen->ScaleDashes(2.4f);
      }
      // Read after the possible ScaleDashes call, so the list is built from the pen's present
      // dashes.
      const uint32_t n = pen->GetDashCount();
      const int32_t* dashes = pen->GetDashes();
      if (n == 0 || !dashes) return;
      std::vector<uint16_t> list;
      try {
        list.resize(n);
      } catch (const std::bad_alloc&) {
        return;
      }
      // A cosmetic pen's dashes count in style units, as in every language (the pen itself is
      // left as it is); a geometric pen's are device pixels.
      const DEVMODEW* dm = view.DevMode();
      const uint32_t dpi = dm && dm->dmPrintQuality > 0 ? static_cast<uint32_t>(dm->dmPrintQuality) : 600;
      for (uint32_t i = 0; i < n; ++i) {
        const int32_t pixels = geometric ? dashes[i] : pdlkit::CosmeticDashPixels(dashes[i], dpi);
        const auto v = static_cast<uint16_t>(std::clamp(pixels, 0, 65535));
        // A dash or gap that comes to zero is sent as one pixel, so every entry of the list has a
        // length.
        list[i] = v == 0 ? 1 : v;
      }
      printer->WriteSetLineDash(static_cast<uint16_t>(n > 65535 ? 65535 : n), list.data(), 0);
      return;
    }
    default: break;
  }
  // Solid and all other styles arrive with count 0, and the empty list takes back a dash set by an
  // earlier pen.
  printer->WriteSetLineDash(count, count ? fixed : nullptr, 0);
}

// The ROP3 index sits in bits 16 to 23: 0x00CC0020 gives 0xCC. For the no-op code nothing is
// written and 0 is returned.
int CPdlPclXL::SetRop3(uint32_t code) {
  const auto index = static_cast<uint8_t>(code >> 16);
  if (index == kRop3NoOp) return 0;
  printer->WriteSetROP(index);
  return 1;
}

bool CPdlPclXL::SetRopFromMix(uint32_t mix) {
  const uint32_t m = mix & 0xFF;
  if (m == kMixNoOp) return false;
  // Mix 13, R2_COPYPEN, maps to 0xF0, and a value above 16 is treated the same way.
  printer->WriteSetROP(m <= 16 ? kRop2ToRop3[m] : 0xF0);
  return true;
}

void CPdlPclXL::StoreClipPath(void* first, uint32_t length) {
  // Emptied first, so every early return below leaves a cache that matches nothing.
  clipSubPathCount = 0;
  if (!first) return;
  if (!clipPathCache) {
    clipPathCache = new (std::nothrow) ClipCacheBlock[kClipCacheBlocks];
    // Running out of memory here costs only the comparison; the caller still sends the path.
    if (!clipPathCache) return;
  }
  int32_t n = 0;
  pathwalk::Block block;
  pathwalk::Reader reader(first, length);
  while (reader.Next(&block)) {
    // A path with too many blocks or points is not cached, and so is sent again each time it is
    // selected.
    if (n >= kClipCacheBlocks || block.count > kClipCachePoints) return;
    clipPathCache[n].flags = block.flags;
    clipPathCache[n].count = block.count;
    std::memcpy(clipPathCache[n].points, block.points, pathwalk::kPointBytes * size_t{block.count});
    ++n;
  }
  // The count, which makes the cache valid, is set only after the reader has reached the path's
  // last block.
  if (reader.EndedAtLast()) clipSubPathCount = n;
}

bool CPdlPclXL::SameClipPath(void* first, uint32_t length) const {
  // Rectangle and page clips leave the cached points in place, so IsPathClip must confirm that a
  // path clip is still in force.
  if (!first || clipSubPathCount == 0 || !clipPathCache || !printer->IsPathClip()) return false;
  pathwalk::Block block;
  pathwalk::Reader reader(first, length);
  for (int32_t i = 0; i < clipSubPathCount && reader.Next(&block); ++i) {
    const ClipCacheBlock& c = clipPathCache[i];
    if (c.flags != block.flags || c.count != block.count ||
        std::memcmp(c.points, block.points, pathwalk::kPointBytes * size_t{block.count}) != 0)
      return false;
    // Both paths must end at the same block: with two cached blocks, a path of one or three blocks
    // does not match even if the shared ones are equal.
    if (reader.EndedAtLast()) return i == clipSubPathCount - 1;
  }
  return false;
}

void CPdlPclXL::SetClip(CApiObjRegion* region, uint8_t clipRegion) {
  if (!region) {
    printer->WriteSetClipToPage();
    return;
  }
  // The job pools its region objects, so neither a region's address nor any other handle it
  // has names its geometry for long: a clip path is recognised by its points (the clip-path
  // cache), and a clip goes out under the key that never matches.
  constexpr int32_t key = -1;
  if (region->IsPath()) {
    // Has to come before the points are fetched, because the cache comparison and the emitted path
    // both use the converted points.
    region->ConvertPathPoints();
    CApiObjPath* path = region->GetPath();
    void* first = path ? path->GetPoints() : nullptr;
    const uint32_t length = path ? path->GetPointsLength() : 0;
    if (!first || SameClipPath(first, length)) return;
    StoreClipPath(first, length);
    printer->WriteNewPath();
    if (EmitPath(first, length)) printer->WriteSetClipReplace(key, clipRegion);
    return;
  }
  if (region->IsRectangle()) {
    RECT* r = region->GetRectangle();
    if (!r) return;
    // Limited on a copy, so the region keeps its own rectangle.
    RECT limited = *r;
    LimitToPrintableArea(&limited);
    printer->WriteSetClipRectangle(clipRegion, static_cast<int16_t>(limited.left), static_cast<int16_t>(limited.top),
                                   static_cast<int16_t>(limited.right), static_cast<int16_t>(limited.bottom));
    return;
  }
  RGNDATA* data = region->GetRegionData();
  if (!data || data->rdh.iType != RDH_RECTANGLES) return;
  const auto* rects = reinterpret_cast<const RECT*>(data->Buffer);
  // A region of several rectangles is gathered into one path and set as the clip in a single step.
  printer->WriteNewPath();
  for (DWORD i = 0; i < data->rdh.nCount; ++i)
    printer->WriteRectanglePath(static_cast<int16_t>(rects[i].left), static_cast<int16_t>(rects[i].top),
                                static_cast<int16_t>(rects[i].right), static_cast<int16_t>(rects[i].bottom));
  printer->WriteSetClipReplace(key, clipRegion);
  // This also leaves a path clip in force, one that is not the cached path. Without the reset,
  // SameClipPath could take the old path for the current clip.
  clipSubPathCount = 0;
}

void CPdlPclXL::SetClipForRect(CApiObjRegion* region, uint8_t clipRegion, int32_t x, int32_t y, int32_t w, int32_t h) {
  if (!region || w < 0 || h < 0 || !region->IsRectangle()) {
    SetClip(region, clipRegion);
    return;
  }
  const RECT* r = region->GetRectangle();
  if (!r) return;
  // A box wholly inside the region needs no clip: with a region from 0 to 100, a box from 10 to 60
  // gets the page clip, while one from 80 to 130 gets the rectangle.
  if (x >= r->left && y >= r->top && x + w <= r->right && y + h <= r->bottom) {
    printer->WriteSetClipToPage();
    return;
  }
  printer->WriteSetClipRectangle(clipRegion, static_cast<int16_t>(r->left), static_cast<int16_t>(r->top),
                                 static_cast<int16_t>(r->right), static_cast<int16_t>(r->bottom));
}

bool CPdlPclXL::LimitToPrintableArea(RECT* rect) {
  jobview::JobView view(job);
  const DEVMODEW* dm = view.DevMode();
  const ModelCapabilityRecord* paper = view.Data() ? view.Data()->GetCurrentPaperSize() : nullptr;
  // When any of the job data is absent the rectangle stays untouched; SetClip ignores the result
  // and sends it as it is.
  if (!rect || !view.HasSettings() || !dm || !paper) return false;
  const bool landscape = dm->dmOrientation == DMORIENT_LANDSCAPE;
  const uint32_t n = view.Setting(SETTINGS_FIELD(NupPages));
  const bool b = view.SettingsFlag(SettingsBit::CellsTurned);
  const uint32_t* sheet = job->GetSheetFlags();
  const bool s = sheet && ((*sheet >> 2) & 1);
  // Decides which pair of paper sizes bounds the clip. A single landscape page uses the landscape
  // pair unless LongPaperFlag is set; with several pages per sheet, landscape needs b and s equal
  // and portrait needs them different. A single portrait page always uses the portrait pair.
  const bool rotated = (landscape && n == 1 && view.Setting(SETTINGS_FIELD(LongPaperFlag)) == 0) ||
                       (landscape && n > 1 && b == s) || (!landscape && n > 1 && b != s);
  int32_t x = rotated ? modelrec::Value(paper, modelrec::Paper::LandscapeWidth)
                      : modelrec::Value(paper, modelrec::Paper::PortraitWidth);
  int32_t y = rotated ? modelrec::Value(paper, modelrec::Paper::LandscapeLength)
                      : modelrec::Value(paper, modelrec::Paper::PortraitLength);
  if (dm->dmPrintQuality == 1200) {
    x *= 2;
    y *= 2;
  }
  auto limit = [](LONG& v, int32_t most) {
    // Both edges are held to the same range, so a rectangle wholly beyond the limit collapses to
    // zero width: 5000 to 6000 with a limit of 4800 becomes 4800 to 4800.
    if (v > most) v = most;
    if (v < 0) v = 0;
  };
  limit(rect->left, x);
  limit(rect->right, x);
  limit(rect->top, y);
  limit(rect->bottom, y);
  return true;
}

// True when each point shares x or y with the one before it; zero points or one point also pass.
bool CPdlPclXL::IsAxisAlignedPolyline(const POINTL* points, uint32_t count) {
  if (!points) return false;
  for (uint32_t i = 1; i < count; ++i)
    if (points[i].x != points[i - 1].x && points[i].y != points[i - 1].y) return false;
  return true;
}

bool CPdlPclXL::IsAxisAlignedPath(void* first, uint32_t length) {
  if (!first) return false;
  bool havePrevious = false, haveStart = false;
  int32_t px = 0, py = 0, sx = 0, sy = 0;
  pathwalk::Block block;
  pathwalk::Reader reader(first, length);
  while (reader.Next(&block)) {
    // Curves and ellipses are refused at once, whatever their points are.
    if (block.flags & (kPathBlockBeziers | kPathBlockEllipse)) return false;
    for (uint32_t i = 0; i < block.count; ++i) {
      const POINT p = block.Point(i);
      const int32_t x = p.x, y = p.y;
      // The first point of a new figure is a move, so it is not compared with the end of the
      // previous figure. A block that continues a figure is compared, since px and py carry over
      // between blocks.
      const bool starts = i == 0 && (block.flags & kPathBlockBeginFigure);
      if (starts) {
        sx = x;
        sy = y;
        haveStart = true;
      } else if (havePrevious && x != px && y != py) {
        return false;
      }
      px = x;
      py = y;
      havePrevious = true;
    }
    // Closing draws one more segment, from the last point back to the figure's start, and it must
    // be axis-aligned too.
    if ((block.flags & kPathBlockCloseFigure) && haveStart && px != sx && py != sy) return false;
  }
  // A walk that stopped before the last block does not count as aligned.
  return reader.EndedAtLast();
}
