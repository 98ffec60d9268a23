/*
 * Turns the drawing commands of a page into calls of the printer driver's drawing functions, as
 * GDI would make them. Play sends a command to the overload for its type, which fetches the engine
 * objects it needs and offers the drawing to the driver. Text, lines, paths and shapes have a
 * simpler form to fall back on when the driver refuses, counted in fallbacks_; a refused image or
 * paint throws. The current clip and the brushes last until EndPage, while fonts and images are
 * cached until the player is destroyed, so the device must outlive the player.
 */
#include "PagePlayer.h"

#include <algorithm>
#include <cmath>

#include "EngineObjects.h"
#include "EnginePaths.h"
#include "HostError.h"
#include "platform/ddi_engine.h"
#include "platform/text.h"

namespace printhost {
namespace {

constexpr MIX kCopyPen = 0x0D0D;  // R2_COPYPEN in front and back
constexpr ULONG kHalftone = 4;    // stretch mode HALFTONE
// Used for device text that names no face when the driver offers no font, and for device text
// whose named face cannot be realised.
constexpr char16_t kDeviceFontStandIn[] = u"Liberation Mono";

std::string Utf8(const std::u16string& s) { return platform::Utf16ToUtf8(s); }

}  // namespace

PagePlayer::PagePlayer(const Device& device) : device_(device) {
  surfaceHooks_ = ddi::GetSurfaceHooks(device.surface->hsurf);
  bounds_ = {0, 0, device.surface->sizlBitmap.cx, device.surface->sizlBitmap.cy};
  // Two clips cover the whole surface: the trivial one serves ordinary drawing while no clip is
  // set, the rectangle one serves DrvPaint.
  trivialClip_ = ddi::CreateTrivialClip(bounds_);
  surfaceClip_ = ddi::CreateRectClip(&bounds_, 1, 0);
  identity_ = ddi::CreateXform(XFORML{1, 0, 0, 1, 0, 0});
  if (!trivialClip_ || !surfaceClip_ || !identity_) throw HostError("creating the engine's clip and transform objects");
}

// EndPage goes first because pattern brushes are made from the surfaces and translations in
// images_, which are deleted further down. The driver hears of each font before the engine's
// object goes, so it can still release what it keeps for that font.
PagePlayer::~PagePlayer() {
  EndPage();
  auto destroy = device_.driver->Get<PFN_DrvDestroyFont>(INDEX_DrvDestroyFont);
  for (auto& [key, font] : fonts_) {
    if (destroy) destroy(font);
    ddi::DeleteFontObj(font);
  }
  for (auto& [key, image] : images_) {
    if (image.xlate) ddi::DeleteXlate(image.xlate);
    EngDeleteSurface(image.surface);
  }
  ddi::DeleteXform(identity_);
  ddi::DeleteClip(surfaceClip_);
  ddi::DeleteClip(trivialClip_);
}

void PagePlayer::Play(const Command& command) { std::visit(*this, command); }

void PagePlayer::NotHooked(const char* name) {
  throw HostError::Because(std::string("the device surface does not hook ") + name, ERROR_NOT_SUPPORTED);
}

// Drops the clip and the brushes, so a page starts unclipped and no BRUSHOBJ pointer may be held
// across pages. A second call finds nothing left to free, which lets the destructor call it again.
void PagePlayer::EndPage() {
  (*this)(SetClip{});
  for (auto& [key, brush] : brushes_) ddi::DeleteBrushObj(brush);
  brushes_.clear();
  for (auto& [image, brush] : patternBrushes_) ddi::DeleteBrushObj(brush);
  patternBrushes_.clear();
}

CLIPOBJ* PagePlayer::Clip() { return clip_ ? clip_ : trivialClip_; }

// The brush returned belongs to the cache and is valid until EndPage; callers must not delete it.
// A fill of kind None gets a solid brush of its colour here, so callers that mean "no fill" have
// to test for it first.
BRUSHOBJ* PagePlayer::Brush(const Fill& fill) {
  if (fill.kind == Fill::Kind::Pattern) {
    if (!fill.pattern) throw HostError::Because("a pattern brush of the document has no bitmap", ERROR_INVALID_DATA);
    auto it = patternBrushes_.find(fill.pattern.get());
    if (it != patternBrushes_.end()) return it->second;
    // ImageFor also keeps a reference to the image, so the address used as the key cannot pass to
    // another image while the brush is cached.
    const ImageObjects& tile = ImageFor(fill.pattern);
    BRUSHOBJ* brush = ddi::CreatePatternBrushObj(device_.hdev, tile.surface, tile.xlate, device_.surface->hsurf);
    if (!brush) throw HostError("creating a pattern brush object");
    return patternBrushes_[fill.pattern.get()] = brush;
  }
  const bool hatched = fill.kind == Fill::Kind::Hatched;
  // Fields a solid brush does not use are set to 0, so two solid fills of one colour share a brush
  // even when their back colours or hatches differ.
  BrushKey key{hatched, fill.color, hatched ? fill.back : 0, hatched ? ULONG(fill.hatch) : 0};
  auto it = brushes_.find(key);
  if (it != brushes_.end()) return it->second;
  BRUSHOBJ* brush =
      hatched ? ddi::CreateHatchBrushObj(device_.hdev, ULONG(fill.hatch), fill.color, fill.back, device_.surface->hsurf)
              : ddi::CreateSolidBrushObj(fill.color);
  if (!brush) throw HostError("creating a brush object");
  brushes_[key] = brush;
  return brush;
}

// DrvQueryFont asked for face 0 returns the number of device fonts in place of a pointer, hence
// the cast. The driver is asked once and the answer kept.
ULONG PagePlayer::DeviceFontCount() {
  if (!deviceFontsAsked_) {
    deviceFontsAsked_ = true;
    if (auto query = device_.driver->Get<PFN_DrvQueryFont>(INDEX_DrvQueryFont)) {
      ULONG_PTR id = 0;
      deviceFontCount_ = static_cast<ULONG>(reinterpret_cast<ULONG_PTR>(query(device_.dhpdev, 0, 0, &id)));
    }
  }
  return deviceFontCount_;
}

// The device font of that face name (any, the first, when face is empty), or 0.
ULONG PagePlayer::DeviceFace(const std::u16string& face) {
  auto it = deviceFaces_.find(face);
  if (it != deviceFaces_.end()) return it->second;
  // Faces are numbered from 1, which leaves 0 free to mean "not found".
  ULONG found = 0;
  auto query = device_.driver->Get<PFN_DrvQueryFont>(INDEX_DrvQueryFont);
  for (ULONG i = 1; query && i <= DeviceFontCount() && !found; ++i) {
    ULONG_PTR id = 0;
    IFIMETRICS* ifi = query(device_.dhpdev, 0, i, &id);
    if (!ifi) continue;
    if (face.empty()) {
      found = i;
      break;
    }
    // Both names are byte offsets from the start of the IFIMETRICS. An offset that is not positive
    // or lies at or beyond cjThis is passed over, so it is never followed.
    for (PTRDIFF offset : {ifi->dpwszFaceName, ifi->dpwszFamilyName}) {
      if (offset <= 0 || ULONG(offset) >= ifi->cjThis) continue;
      const auto* name = reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(ifi) + offset);
      if (face == name) found = i;
    }
  }
  // A miss is stored as well, so an unknown face does not make the driver list its fonts again for
  // each string.
  deviceFaces_[face] = found;
  return found;
}

// The font stays in the cache until the destructor, keyed by all that shapes it: face, height,
// angle and whether a device font was asked for.
FONTOBJ* PagePlayer::Font(const Text& t) {
  FontKey key{t.face, t.height, t.angle, t.device};
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  const float radians = t.angle * 3.14159265f / 180;
  // Anticlockwise on the page, whose y axis points down.
  const XFORML xform{std::cos(radians), -std::sin(radians), std::sin(radians), std::cos(radians), 0, 0};
  FONTOBJ* font = nullptr;
  const ULONG face = t.device ? DeviceFace(t.face) : 0;
  if (face) {
    font = ddi::CreateDeviceFontObj(device_.hdev, device_.dhpdev, face, t.height, xform);
    if (!font) throw HostError("realising device font " + std::to_string(face));
  } else {
    // Without a device font of that name GDI realises the nearest TrueType face instead.
    const std::u16string name = t.device && t.face.empty() ? kDeviceFontStandIn : t.face;
    ddi::FontDesc desc;
    desc.face = name.c_str();
    desc.height = t.height;
    desc.transform = xform;
    desc.logResPpi = device_.resolution;
    font = ddi::CreateTrueTypeFont(desc);
    // Only device text gets this second try. Other text whose face is not found fails, so a
    // missing font shows up as an error and not as a changed look.
    if (!font && t.device) {
      desc.face = kDeviceFontStandIn;
      font = ddi::CreateTrueTypeFont(desc);
    }
    if (!font) throw HostError("realising TrueType font \"" + Utf8(name) + "\"", ERROR_FILE_NOT_FOUND);
    // GDI asks how the driver wants the glyphs of each font it realises.
    if (auto mode = device_.driver->Get<PFN_DrvGetGlyphMode>(INDEX_DrvGetGlyphMode)) mode(device_.dhpdev, font);
  }
  fonts_[key] = font;
  return font;
}

// Checks the image once and caches its surface and colour translation by address. The player owns
// both; callers only borrow them.
const PagePlayer::ImageObjects& PagePlayer::ImageFor(const std::shared_ptr<const Image>& image) {
  auto it = images_.find(image.get());
  if (it != images_.end()) return it->second;
  const Image& img = *image;
  const LONG stride = Image::Stride(img.width, img.format);
  // The surface is described by a pointer and a stride, so the bits must cover stride * height
  // bytes or reads would run past their end.
  if (img.width <= 0 || img.height <= 0 || img.bits.size() < size_t(stride) * size_t(img.height))
    throw HostError::Because("an image of the document has fewer bits than its size needs", ERROR_INVALID_DATA);
  ddi::BitmapDesc desc;
  desc.size = {img.width, img.height};
  desc.format = img.format;
  desc.topDown = true;
  desc.bits = img.bits.data();
  desc.stride = stride;
  ImageObjects objects;
  objects.surface = ddi::CreateBitmapSurface(desc, device_.hdev);
  if (!objects.surface) throw HostError("creating a bitmap surface");
  ddi::XlateDesc xd;
  const int bits = Image::BitsOf(img.format);
  // Indexed formats are translated through their palette and 16-bit ones through their masks;
  // deeper formats keep the defaults of XlateDesc.
  if (bits <= 8) {
    // A 1-bit image may have at most 2 entries and an 8-bit one at most 256; fewer are accepted,
    // none is not.
    if (img.palette.empty() || img.palette.size() > (size_t{1} << bits))
      throw HostError::Because("an image of the document has a palette its format cannot index", ERROR_INVALID_DATA);
    xd.flXlate = XO_TABLE;
    xd.srcType = PAL_INDEXED;
    xd.vector = reinterpret_cast<const ULONG*>(img.palette.data());
    xd.entries = ULONG(img.palette.size());
    xd.srcPalette = xd.vector;
    xd.srcCount = xd.entries;
  } else if (bits == 16) {
    // GDI translates a 16-bit source through its bit fields.
    xd.flXlate = 0;
    xd.srcType = PAL_BITFIELDS;
    xd.bitfields = img.masks;
  }
  objects.xlate = ddi::CreateXlate(xd);
  if (!objects.xlate) {
    // The surface is not in images_ yet, so the destructor would not find it.
    EngDeleteSurface(objects.surface);
    throw HostError("creating a colour translation");
  }
  // Holding the image keeps its bits and palette alive and stops its address, the cache key, from
  // being reused.
  keptImages_.push_back(image);
  return images_[image.get()] = objects;
}

// Replaces the current clip. Rectangles win over a path when both are given; with neither, clip_
// stays null and Clip() answers with the trivial clip. The old clip is deleted before the path it
// was made from.
void PagePlayer::operator()(const SetClip& c) {
  if (clip_) ddi::DeleteClip(clip_);
  if (clipPath_) EngDeletePath(clipPath_);
  clip_ = nullptr;
  clipPath_ = nullptr;
  if (!c.rects.empty()) {
    // The number goes up with each clip, so a driver that remembers clips by number does not take
    // a new one for the last.
    clip_ = ddi::CreateRectClip(c.rects.data(), ULONG(c.rects.size()), nextClipUniq_++);
  } else if (!c.path.empty()) {
    clipPath_ = BuildPath(c.path);
    if (!clipPath_) throw HostError("building a clip path");
    // The false picks the alternate rule, the same flag FillArea passes as winding. The path stays
    // in clipPath_ for as long as the clip does.
    clip_ = ddi::CreatePathClip(clipPath_, false, nextClipUniq_++);
  } else {
    return;
  }
  if (!clip_) throw HostError("creating a clip object");
}

// Offers the whole string to DrvTextOut and, if that is not there or refuses, builds it from
// blits: background box, then glyphs, then the extra rectangles. The box must come first or it
// would cover the glyphs.
void PagePlayer::operator()(const Text& t) {
  if (t.text.empty()) return;
  FONTOBJ* font = Font(t);
  ddi::StringDesc sd;
  sd.text = t.text.c_str();
  sd.count = ULONG(t.text.size());
  sd.origin = t.origin;
  StringPtr str(ddi::CreateString(font, sd));
  if (!str) throw HostError("laying out the string \"" + Utf8(t.text) + "\"");
  auto textOut = Drawing<PFN_DrvTextOut>(INDEX_DrvTextOut, HOOK_TEXTOUT);
  BRUSHOBJ* fore = Brush(t.brush.kind == Fill::Kind::None ? Fill::Solid(t.color) : t.brush);
  BRUSHOBJ* back = Brush(t.background);
  RECTL box = str->rclBkGround;
  RECTL* opaque = t.opaque ? &box : nullptr;
  // The extra rectangles end with an empty one.
  std::vector<RECTL> extra = t.extra;
  if (!extra.empty()) extra.push_back(RECTL{0, 0, 0, 0});
  POINTL org{0, 0};
  if (textOut && textOut(device_.surface, str.get(), font, Clip(), extra.empty() ? nullptr : extra.data(), opaque,
                         fore, back, &org, kCopyPen))
    return;
  ++fallbacks_.glyphBlits;
  if (opaque) Blit(box, back);
  GlyphBlits(str.get(), font, fore);
  // This walks t.extra and not the local copy, whose last entry is only the empty end mark.
  for (const RECTL& r : t.extra) Blit(r, fore);
}

// Only a solid line of width 0 suits DrvLineTo; a wide or dashed one goes straight to StrokePath
// and does not count as a fallback.
void PagePlayer::operator()(const Line& l) {
  const bool plain = l.pen.width == 0 && l.pen.dashes.empty();
  if (plain) {
    if (auto lineTo = Drawing<PFN_DrvLineTo>(INDEX_DrvLineTo, HOOK_LINETO)) {
      // Right and bottom are exclusive, hence the + 1: a line from (10, 20) to (50, 20) gets the
      // box (10, 20, 51, 21), which would otherwise have no height.
      RECTL box{std::min(l.from.x, l.to.x), std::min(l.from.y, l.to.y), std::max(l.from.x, l.to.x) + 1,
                std::max(l.from.y, l.to.y) + 1};
      if (lineTo(device_.surface, Clip(), Brush(l.pen.color), l.from.x, l.from.y, l.to.x, l.to.y, &box, kCopyPen))
        return;
    }
    ++fallbacks_.lineAsPath;
  }
  Figure f;
  f.start = l.from;
  f.LineTo(l.to.x, l.to.y);
  StrokePath({f}, l.pen);
}

// Returns true when the driver drew the stroke and false when it was painted as blits; either way
// it is on the page.
bool PagePlayer::StrokePath(const std::vector<Figure>& figures, const Pen& pen) {
  auto stroke = RequireDrawing<PFN_DrvStrokePath>(INDEX_DrvStrokePath, HOOK_STROKEPATH, "DrvStrokePath");
  PathPtr path(BuildPath(figures));
  if (!path.get()) throw HostError("building a path");
  std::vector<FLOAT_LONG> style(pen.dashes.size());
  LINEATTRS la{};
  // FLOAT_LONG is a union, and LA_GEOMETRIC decides which member is read: floats for a wide pen,
  // whole pixels for a cosmetic one. Cosmetic dashes are rounded and kept at 1 or more, so 2.6
  // becomes 3 and 0.3 becomes 1.
  if (pen.width > 0) {
    la.fl = LA_GEOMETRIC;
    la.elWidth.e = pen.width;
    la.iJoin = pen.join;
    la.iEndCap = pen.cap;
    la.eMiterLimit = 10;
    for (size_t i = 0; i < style.size(); ++i) style[i].e = pen.dashes[i];
  } else {
    la.elWidth.l = 1;
    for (size_t i = 0; i < style.size(); ++i) style[i].l = static_cast<LONG>(std::max(1L, std::lround(pen.dashes[i])));
  }
  if (!style.empty()) {
    la.fl |= LA_STYLED;
    la.cstyle = ULONG(style.size());
    // The driver reads the dashes through this pointer, so style must not be resized or go out of
    // scope before the call.
    la.pstyle = style.data();
  }
  BRUSHOBJ* brush = Brush(pen.color);
  POINTL org{0, 0};
  if (stroke(device_.surface, path.get(), Clip(), identity_, brush, &org, &la, kCopyPen)) return true;
  ++fallbacks_.rasterStrokes;
  // The outline is built anew from the figures, not from the path the driver has been given.
  StrokeArea(figures, pen, brush);
  return false;
}

bool PagePlayer::FillPath(const std::vector<Figure>& figures, const Fill& fill) {
  auto fillPath = RequireDrawing<PFN_DrvFillPath>(INDEX_DrvFillPath, HOOK_FILLPATH, "DrvFillPath");
  PathPtr path(BuildPath(figures));
  if (!path.get()) throw HostError("building a path");
  BRUSHOBJ* brush = Brush(fill);
  POINTL org{0, 0};
  const FLONG mode = fill.winding ? FP_WINDINGMODE : FP_ALTERNATEMODE;
  if (fillPath(device_.surface, path.get(), Clip(), brush, &org, kCopyPen, mode)) return true;
  // The engine's path object has been walked by the driver; the rasteriser walks a fresh one.
  PathPtr again(BuildPath(figures));
  if (!again.get()) throw HostError("building a path");
  ++fallbacks_.rasterFills;
  // The same winding rule goes along, so overlapping figures keep the holes the driver would have
  // left.
  FillArea(again.get(), fill.winding, brush);
  return false;
}

// A shape with both fill and stroke is offered as one call first. When that is not hooked or is
// refused, it becomes a fill and then a stroke, in that order so the outline lies on top.
void PagePlayer::operator()(const Shape& s) {
  const bool filled = s.fill.kind != Fill::Kind::None;
  if (filled && s.stroke) {
    auto both = Drawing<PFN_DrvStrokeAndFillPath>(INDEX_DrvStrokeAndFillPath, HOOK_STROKEANDFILLPATH);
    if (both) {
      PathPtr path(BuildPath(s.figures));
      if (!path.get()) throw HostError("building a path");
      LINEATTRS la{};
      if (s.pen.width > 0) {
        la.fl = LA_GEOMETRIC;
        la.elWidth.e = s.pen.width;
        la.iJoin = s.pen.join;
        la.iEndCap = s.pen.cap;
        la.eMiterLimit = 10;
      } else {
        la.elWidth.l = 1;
      }
      POINTL org{0, 0};
      const FLONG mode = s.fill.winding ? FP_WINDINGMODE : FP_ALTERNATEMODE;
      if (both(device_.surface, path.get(), Clip(), identity_, Brush(s.pen.color), &la, Brush(s.fill), &org, kCopyPen,
               mode))
        return;
    }
    ++fallbacks_.strokeAndFillAsTwo;
  }
  if (filled) FillPath(s.figures, s.fill);
  if (s.stroke) StrokePath(s.figures, s.pen);
}

void PagePlayer::operator()(const FillRectangle& f) { Blit(f.rect, Brush(f.fill), f.rop); }

void PagePlayer::operator()(const Paint& p) {
  auto paint = RequireDrawing<PFN_DrvPaint>(INDEX_DrvPaint, HOOK_PAINT, "DrvPaint");
  POINTL org{0, 0};
  // DrvPaint fills the region of its clip, so with no clip set it gets the rectangle clip of the
  // whole surface instead of the trivial one.
  if (!paint(device_.surface, clip_ ? clip_ : surfaceClip_, Brush(p.fill), &org, kCopyPen)) throw HostError("DrvPaint");
}

// Equal sizes go to a copy or a blit, different sizes to a stretch, and the raster operation picks
// the function within each. A refusal throws, with no simpler form to try.
void PagePlayer::operator()(const DrawImage& d) {
  if (!d.image) return;
  const ImageObjects& objects = ImageFor(d.image);
  SURFOBJ* source = ddi::LockSurface(objects.surface);
  RECTL dest = d.dest;
  // The operation is repeated for foreground and background, as there is no mask: 0xB8 becomes
  // 0xB8B8.
  const ROP4 rop4 = ROP4(d.rop) | (ROP4(d.rop) << 8);
  const bool copy = d.rop == 0xCC;
  // The brush goes with the operations that use the pattern.
  BRUSHOBJ* brush = (d.rop & 0x0F) != ((d.rop >> 4) & 0x0F) ? Brush(d.brush) : nullptr;
  POINTL org{0, 0};
  const LONG w = dest.right - dest.left, h = dest.bottom - dest.top;
  // An empty or reversed source rectangle stands for the whole image.
  const bool part = d.source.right > d.source.left && d.source.bottom > d.source.top;
  RECTL src = part ? d.source : RECTL{0, 0, d.image->width, d.image->height};
  // A mirrored destination has a negative width or height, never equals the source size, and so
  // goes to the stretch calls.
  if (w == src.right - src.left && h == src.bottom - src.top) {
    POINTL origin{src.left, src.top};
    // A plain copy goes to DrvCopyBits when the surface hooks it, else to DrvBitBlt.
    if (copy) {
      if (auto copyBits = Drawing<PFN_DrvCopyBits>(INDEX_DrvCopyBits, HOOK_COPYBITS)) {
        if (!copyBits(device_.surface, source, Clip(), objects.xlate, &dest, &origin)) throw HostError("DrvCopyBits");
        return;
      }
    }
    auto bitBlt = RequireDrawing<PFN_DrvBitBlt>(INDEX_DrvBitBlt, HOOK_BITBLT, "DrvBitBlt");
    if (!bitBlt(device_.surface, source, nullptr, Clip(), objects.xlate, &dest, &origin, nullptr, brush, &org, rop4))
      throw HostError("DrvBitBlt (source blit)");
    return;
  }
  // Neutral settings: a gamma of 10000 means 1.0, and contrast, brightness, colourfulness and tint
  // are 0.
  COLORADJUSTMENT ca{sizeof(COLORADJUSTMENT), 0, 0, 10000, 10000, 10000, 0, 10000, 0, 0, 0, 0};
  POINTL htOrg{0, 0};
  if (copy) {
    auto stretch = RequireDrawing<PFN_DrvStretchBlt>(INDEX_DrvStretchBlt, HOOK_STRETCHBLT, "DrvStretchBlt");
    if (!stretch(device_.surface, source, nullptr, Clip(), objects.xlate, &ca, &htOrg, &dest, &src, nullptr, kHalftone))
      throw HostError("DrvStretchBlt");
    return;
  }
  auto stretchRop =
      RequireDrawing<PFN_DrvStretchBltROP>(INDEX_DrvStretchBltROP, HOOK_STRETCHBLTROP, "DrvStretchBltROP");
  if (!stretchRop(device_.surface, source, nullptr, Clip(), objects.xlate, &ca, &htOrg, &dest, &src, nullptr, kHalftone,
                  brush, rop4))
    throw HostError("DrvStretchBltROP");
}

// The driver's answer goes back to the application, which decides what an unsupported
// escape means; the host only delivers it.
void PagePlayer::operator()(const Escape& e) {
  auto escape = device_.driver->Require<PFN_DrvEscape>(INDEX_DrvEscape, "DrvEscape");
  // DrvEscape takes a pointer it may write through, while the command is const, so it gets a copy.
  // Empty input is passed as null with a size of 0.
  std::vector<BYTE> input = e.input;
  escape(device_.surface, e.code, ULONG(input.size()), input.empty() ? nullptr : input.data(), 0, nullptr);
}

}  // namespace printhost
