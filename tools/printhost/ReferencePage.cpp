#include "ReferencePage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <variant>

namespace printhost {
namespace {

// The face GDI realises for a device font's text on a memory DC, which has no device fonts:
// the same stand-in the host uses when the driver offers none.
constexpr char16_t kReferenceDeviceFont[] = u"Liberation Mono";

// Deletes a GDI object when it goes out of scope.
struct GdiObject {
  explicit GdiObject(HGDIOBJ h = nullptr) : handle(h) {}
  ~GdiObject() {
    if (handle) DeleteObject(handle);
  }
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;
  HGDIOBJ handle;
};

// Selects an object into the DC for the scope, then puts back what was there.
struct Selection {
  Selection(HDC dc, HGDIOBJ object) : dc(dc), previous(object ? SelectObject(dc, object) : nullptr) {}
  ~Selection() {
    if (previous) SelectObject(dc, previous);
  }
  HDC dc;
  HGDIOBJ previous;
};

class ReferencePainter {
 public:
  ReferencePainter(const GDIINFO& gi, int dpi) {
    const double dx = gi.ulLogPixelsX ? gi.ulLogPixelsX : 600, dy = gi.ulLogPixelsY ? gi.ulLogPixelsY : 600;
    sx_ = dpi / dx;
    sy_ = dpi / dy;
    offset_ = gi.ptlPhysOffset;
    // A cosmetic pen's style array counts in the device's style units: denStyleStep /
    // xStyleStep device pixels each (Windows' "Styled Cosmetic Lines"), as GDI draws on it.
    styleUnit_ = gi.xStyleStep > 0 && gi.denStyleStep > 0 ? double(gi.denStyleStep) / gi.xStyleStep : 1;
    const LONG paperX = gi.szlPhysSize.cx > 0 ? gi.szlPhysSize.cx : LONG(gi.ulHorzRes);
    const LONG paperY = gi.szlPhysSize.cy > 0 ? gi.szlPhysSize.cy : LONG(gi.ulVertRes);
    width_ = std::max(1, int(std::lround(paperX * sx_)));
    height_ = std::max(1, int(std::lround(paperY * sy_)));
  }
  ~ReferencePainter() {
    if (dc_) {
      if (previous_) SelectObject(dc_, previous_);
      DeleteDC(dc_);
    }
    if (bitmap_) DeleteObject(bitmap_);
  }

  bool Begin(std::string* why) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width_;
    info.bmiHeader.biHeight = -height_;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = dc_ ? CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
    if (!bitmap_ || !bits) return Fail(why, "making the reference page's bitmap");
    bits_ = static_cast<uint8_t*>(bits);
    stride_ = (size_t(width_) * 3 + 3) / 4 * 4;
    previous_ = SelectObject(dc_, bitmap_);
    Clear();
    return true;
  }

  void Clear() {
    std::memset(bits_, 0xFF, stride_ * size_t(height_));
    inked_.assign(size_t(height_), 0);
  }
  // Clear() for a painter whose every picture since the last Clear() was taken with
  // TakeInked: only the rows that held ink are made white again.
  void ClearInked() {
    for (int y = 0; y < height_; ++y)
      if (inked_[size_t(y)]) std::memset(bits_ + stride_ * size_t(y), 0xFF, size_t(width_) * 3);
  }

  bool Play(const Command& command, std::string* why) {
    return std::visit([this, why](const auto& c) { return Draw(c, why); }, command);
  }

  // Take() into the picture this painter's TakeInked filled last (or an empty one): a row
  // that is white in the bitmap and was white in that picture is left as it is; others
  // are taken afresh. Painting a drawing alone on a page touches a few of its rows, and
  // the page is taken once for each drawing.
  void TakeInked(RgbImage* out) {
    const size_t rowBytes = size_t(width_) * 3;
    if (out->width != width_ || out->height != height_ || out->pixels.size() != rowBytes * size_t(height_)) {
      out->width = width_;
      out->height = height_;
      out->pixels.assign(rowBytes * size_t(height_), 0xFF);
      std::fill(inked_.begin(), inked_.end(), uint8_t{0});
    }
    for (int y = 0; y < height_; ++y) {
      const uint8_t* row = bits_ + stride_ * size_t(y);
      uint8_t* to = out->pixels.data() + size_t(y) * rowBytes;
      // All white: the first byte is 0xFF and every byte equals the one before it.
      const bool white = row[0] == 0xFF && std::memcmp(row, row + 1, rowBytes - 1) == 0;
      if (white) {
        if (inked_[size_t(y)]) std::memset(to, 0xFF, rowBytes);
        inked_[size_t(y)] = 0;
        continue;
      }
      TakeRow(row, to);
      inked_[size_t(y)] = 1;
    }
  }

  void Take(RgbImage* out) const {
    out->width = width_;
    out->height = height_;
    out->pixels.resize(size_t(width_) * size_t(height_) * 3);
    for (int y = 0; y < height_; ++y) {
      const uint8_t* row = bits_ + stride_ * size_t(y);
      TakeRow(row, out->pixels.data() + size_t(y) * size_t(width_) * 3);
    }
  }

 private:
  static bool Fail(std::string* why, const std::string& what) {
    if (why) *why = what;
    return false;
  }
  // One row of the bitmap (blue, green, red) as red, green, blue: eight pixels at a time
  // through a block of the stack (three wide reads and writes instead of 24 of a byte each:
  // the instrumented build checks each access), the rest one by one.
  void TakeRow(const uint8_t* row, uint8_t* to) const {
    int x = 0;
    for (; x + 8 <= width_; x += 8) {
      uint8_t block[24];
      std::memcpy(block, row + 3 * x, sizeof block);
      for (int k = 0; k < 24; k += 3) std::swap(block[k], block[k + 2]);
      std::memcpy(to + 3 * x, block, sizeof block);
    }
    for (; x < width_; ++x) {
      to[3 * x] = row[3 * x + 2];
      to[3 * x + 1] = row[3 * x + 1];
      to[3 * x + 2] = row[3 * x];
    }
  }
  int X(LONG x) const { return int(std::lround((x + offset_.x) * sx_)); }
  int Y(LONG y) const { return int(std::lround((y + offset_.y) * sy_)); }
  POINT P(const POINTL& p) const { return POINT{X(p.x), Y(p.y)}; }
  // A length at the reference's resolution; a pen keeps at least the width it had.
  int Length(double v) const { return std::max(1, int(std::ceil(v * sx_ - 0.01))); }

  // Runs draw; with a clip, pixels outside it get back what they held before.
  bool Clipped(const std::function<bool()>& draw) {
    if (clip_.empty()) return draw();
    std::vector<uint8_t> before(bits_, bits_ + stride_ * size_t(height_));
    const bool ok = draw();
    for (int y = 0; y < height_; ++y) {
      // A row the drawing left as it was has nothing to put back.
      if (std::memcmp(bits_ + stride_ * size_t(y), before.data() + stride_ * size_t(y), size_t(width_) * 3) == 0)
        continue;
      for (int x = 0; x < width_; ++x)
        if (!clip_[size_t(y) * size_t(width_) + size_t(x)]) {
          const size_t at = stride_ * size_t(y) + size_t(x) * 3;
          std::memcpy(bits_ + at, before.data() + at, 3);
        }
    }
    return ok;
  }

  void MarkClip(const RECT& r) {
    const int left = std::clamp(int(r.left), 0, width_), right = std::clamp(int(r.right), 0, width_);
    const int top = std::clamp(int(r.top), 0, height_), bottom = std::clamp(int(r.bottom), 0, height_);
    for (int y = top; y < bottom; ++y)
      std::fill(clip_.begin() + (size_t(y) * size_t(width_) + size_t(left)),
                clip_.begin() + (size_t(y) * size_t(width_) + size_t(right)), uint8_t{1});
  }

  // The figures as the DC's path (ended).
  bool Path(const std::vector<Figure>& figures) {
    if (!BeginPath(dc_)) return false;
    for (const Figure& f : figures) {
      MoveToEx(dc_, X(f.start.x), Y(f.start.y), nullptr);
      for (const Figure::Segment& s : f.segments) {
        if (s.bezier) {
          const POINT pts[3] = {P(s.points[0]), P(s.points[1]), P(s.points[2])};
          PolyBezierTo(dc_, pts, 3);
        } else {
          LineTo(dc_, X(s.points[0].x), Y(s.points[0].y));
        }
      }
      if (f.closed) CloseFigure(dc_);
    }
    return EndPath(dc_) != FALSE;
  }

  // The image's BITMAPINFO (the header, then its palette or its bit fields), and with bits its
  // rows after it: a packed DIB.
  static std::vector<BYTE> DibOf(const Image& img, bool withBits) {
    const int bits = Image::BitsOf(img.format);
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = img.width;
    header.biHeight = -img.height;
    header.biPlanes = 1;
    header.biBitCount = WORD(bits);
    header.biCompression = bits == 16 ? BI_BITFIELDS : BI_RGB;
    std::vector<RGBQUAD> table;
    if (bits <= 8) {
      for (size_t i = 0; i < img.palette.size() && i < (size_t{1} << bits); ++i)
        table.push_back(RGBQUAD{GetBValue(img.palette[i]), GetGValue(img.palette[i]), GetRValue(img.palette[i]), 0});
      header.biClrUsed = DWORD(table.size());
    }
    const size_t colours = bits == 16 ? sizeof img.masks : table.size() * sizeof(RGBQUAD);
    std::vector<BYTE> dib(sizeof header + colours + (withBits ? img.bits.size() : 0));
    std::memcpy(dib.data(), &header, sizeof header);
    if (colours) std::memcpy(dib.data() + sizeof header, bits == 16 ? static_cast<const void*>(img.masks)
                                                                     : static_cast<const void*>(table.data()), colours);
    if (withBits && !img.bits.empty()) std::memcpy(dib.data() + sizeof header + colours, img.bits.data(), img.bits.size());
    return dib;
  }

  HBRUSH MakeBrush(const Fill& fill) {
    if (fill.kind == Fill::Kind::Pattern) {
      if (!fill.pattern) return nullptr;
      const std::vector<BYTE> dib = DibOf(*fill.pattern, true);
      return CreateDIBPatternBrushPt(dib.data(), DIB_RGB_COLORS);
    }
    if (fill.kind == Fill::Kind::Hatched) {
      const LOGBRUSH log{BS_HATCHED, fill.color, ULONG_PTR(fill.hatch)};
      SetBkColor(dc_, fill.back);
      SetBkMode(dc_, OPAQUE);
      return CreateBrushIndirect(&log);
    }
    return CreateSolidBrush(fill.color);
  }

  HPEN MakePen(const Pen& pen) {
    const LOGBRUSH brush{BS_SOLID, pen.color, 0};
    std::vector<DWORD> dashes;
    const double unit = pen.width <= 0 ? styleUnit_ : 1;
    for (float d : pen.dashes) dashes.push_back(DWORD(Length(d * unit)));
    const DWORD style = dashes.empty() ? PS_SOLID : PS_USERSTYLE;
    if (pen.width <= 0)
      return ExtCreatePen(PS_COSMETIC | style, 1, &brush, DWORD(dashes.size()), dashes.empty() ? nullptr : dashes.data());
    const DWORD cap = pen.cap == ENDCAP_SQUARE ? PS_ENDCAP_SQUARE : pen.cap == ENDCAP_BUTT ? PS_ENDCAP_FLAT : PS_ENDCAP_ROUND;
    const DWORD join = pen.join == JOIN_BEVEL ? PS_JOIN_BEVEL : pen.join == JOIN_MITER ? PS_JOIN_MITER : PS_JOIN_ROUND;
    return ExtCreatePen(PS_GEOMETRIC | style | cap | join, DWORD(Length(pen.width)), &brush, DWORD(dashes.size()),
                        dashes.empty() ? nullptr : dashes.data());
  }

  bool Draw(const SetClip& c, std::string* why) {
    clip_.clear();
    if (c.rects.empty() && c.path.empty()) return true;
    clip_.assign(size_t(width_) * size_t(height_), 0);
    for (const RECTL& r : c.rects) MarkClip(RECT{X(r.left), Y(r.top), X(r.right), Y(r.bottom)});
    if (c.path.empty()) return true;
    SetPolyFillMode(dc_, ALTERNATE);
    if (!Path(c.path)) return Fail(why, "building a clip path");
    GdiObject region(PathToRegion(dc_));
    if (!region.handle) return Fail(why, "making a clip region");
    const DWORD size = GetRegionData(static_cast<HRGN>(region.handle), 0, nullptr);
    std::vector<uint8_t> data(size);
    if (!size || GetRegionData(static_cast<HRGN>(region.handle), size, reinterpret_cast<RGNDATA*>(data.data())) != size)
      return Fail(why, "reading a clip region");
    RGNDATAHEADER head;
    std::memcpy(&head, data.data(), sizeof head);
    for (DWORD i = 0; i < head.nCount && sizeof head + (i + 1) * sizeof(RECT) <= data.size(); ++i) {
      RECT r;
      std::memcpy(&r, data.data() + sizeof head + i * sizeof(RECT), sizeof r);
      MarkClip(r);
    }
    return true;
  }

  bool Draw(const Text& t, std::string* why) {
    LOGFONTW log{};
    log.lfHeight = -std::max(1L, std::lround(t.height * sy_));
    log.lfEscapement = log.lfOrientation = LONG(std::lround(t.angle * 10));
    log.lfWeight = FW_NORMAL;
    log.lfCharSet = DEFAULT_CHARSET;
    const std::u16string face = t.device || t.face.empty() ? std::u16string(kReferenceDeviceFont) : t.face;
    std::copy_n(face.begin(), std::min<size_t>(face.size(), LF_FACESIZE - 1), log.lfFaceName);
    GdiObject font(CreateFontIndirectW(&log));
    if (!font.handle) return Fail(why, "making a font");
    return Clipped([&] {
      Selection selected(dc_, font.handle);
      SetTextAlign(dc_, TA_BASELINE | TA_LEFT);
      SetTextColor(dc_, t.color);
      SetBkColor(dc_, t.background);
      SetBkMode(dc_, t.opaque ? OPAQUE : TRANSPARENT);
      if (!TextOutW(dc_, X(t.origin.x), Y(t.origin.y), t.text.c_str(), int(t.text.size())))
        return Fail(why, "drawing text");
      if (t.extra.empty()) return true;
      GdiObject brush(MakeBrush(t.brush.kind == Fill::Kind::None ? Fill::Solid(t.color) : t.brush));
      if (!brush.handle) return Fail(why, "making a brush");
      for (const RECTL& e : t.extra) {
        const RECT r{X(e.left), Y(e.top), X(e.right), Y(e.bottom)};
        if (!FillRect(dc_, &r, static_cast<HBRUSH>(brush.handle))) return Fail(why, "FillRect");
      }
      return true;
    });
  }

  bool Draw(const Line& l, std::string* why) {
    GdiObject pen(MakePen(l.pen));
    if (!pen.handle) return Fail(why, "making a pen");
    return Clipped([&] {
      Selection selected(dc_, pen.handle);
      SetBkMode(dc_, TRANSPARENT);
      MoveToEx(dc_, X(l.from.x), Y(l.from.y), nullptr);
      return LineTo(dc_, X(l.to.x), Y(l.to.y)) != FALSE || Fail(why, "drawing a line");
    });
  }

  bool Draw(const Shape& s, std::string* why) {
    return Clipped([&] {
      if (s.fill.kind != Fill::Kind::None) {
        GdiObject brush(MakeBrush(s.fill));
        if (!brush.handle) return Fail(why, "making a brush");
        Selection selected(dc_, brush.handle);
        SetPolyFillMode(dc_, s.fill.winding ? WINDING : ALTERNATE);
        if (!Path(s.figures) || !FillPath(dc_)) return Fail(why, "filling a path");
      }
      if (s.stroke) {
        GdiObject pen(MakePen(s.pen));
        if (!pen.handle) return Fail(why, "making a pen");
        Selection selected(dc_, pen.handle);
        SetBkMode(dc_, TRANSPARENT);
        if (!Path(s.figures) || !StrokePath(dc_)) return Fail(why, "stroking a path");
      }
      return true;
    });
  }

  bool Draw(const FillRectangle& f, std::string* why) {
    GdiObject brush(MakeBrush(f.fill));
    if (!brush.handle) return Fail(why, "making a brush");
    const RECT r{X(f.rect.left), Y(f.rect.top), X(f.rect.right), Y(f.rect.bottom)};
    if (f.rop != 0xF0)
      return Clipped([&] {
        Selection selected(dc_, brush.handle);
        return PatBlt(dc_, r.left, r.top, r.right - r.left, r.bottom - r.top, DWORD(f.rop) << 16) != FALSE ||
               Fail(why, "PatBlt");
      });
    return Clipped([&] { return FillRect(dc_, &r, static_cast<HBRUSH>(brush.handle)) != 0 || Fail(why, "FillRect"); });
  }

  bool Draw(const Paint& p, std::string* why) {
    GdiObject brush(MakeBrush(p.fill));
    if (!brush.handle) return Fail(why, "making a brush");
    const RECT r{0, 0, width_, height_};
    return Clipped([&] { return FillRect(dc_, &r, static_cast<HBRUSH>(brush.handle)) != 0 || Fail(why, "FillRect"); });
  }

  bool Draw(const DrawImage& d, std::string* why) {
    if (!d.image) return true;
    const Image& img = *d.image;
    const std::vector<BYTE> info = DibOf(img, false);
    GdiObject brush(MakeBrush(d.brush));
    if (!brush.handle) return Fail(why, "making a brush");
    const int x = X(d.dest.left), y = Y(d.dest.top);
    const int w = X(d.dest.right) - x, h = Y(d.dest.bottom) - y;
    return Clipped([&] {
      Selection selected(dc_, brush.handle);
      SetTextColor(dc_, RGB(0, 0, 0));
      const bool part = d.source.right > d.source.left && d.source.bottom > d.source.top;
      const RECTL src = part ? d.source : RECTL{0, 0, img.width, img.height};
      return StretchDIBits(dc_, x, y, w, h, src.left, src.top, src.right - src.left, src.bottom - src.top,
                           img.bits.data(), reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS,
                           DWORD(d.rop) << 16) != 0 ||
             Fail(why, "StretchDIBits");
    });
  }

  // Escapes reach the driver only; they draw nothing.
  bool Draw(const Escape&, std::string*) { return true; }

  double sx_ = 1, sy_ = 1;
  double styleUnit_ = 1;  // device pixels of a cosmetic style unit
  POINTL offset_{};
  int width_ = 0, height_ = 0;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  uint8_t* bits_ = nullptr;
  size_t stride_ = 0;
  std::vector<uint8_t> clip_;  // one byte a pixel, 1 inside; empty without a clip
  // One byte a row: 1 where the picture TakeInked filled last may hold ink (not all white).
  std::vector<uint8_t> inked_;
};

}  // namespace

bool DrawReferencePage(const Page& page, const GDIINFO& gdiInfo, int dpi, RgbImage* out, std::string* why,
                       const EachDrawing& each) {
  if (!out || dpi <= 0) return false;
  ReferencePainter painter(gdiInfo, dpi);
  if (!painter.Begin(why)) return false;
  std::unique_ptr<ReferencePainter> alone;
  if (each) {
    alone = std::make_unique<ReferencePainter>(gdiInfo, dpi);
    if (!alone->Begin(why)) return false;
  }
  RgbImage picture;
  for (size_t i = 0; i < page.commands.size(); ++i) {
    if (!painter.Play(page.commands[i], why)) return false;
    if (!alone) continue;
    alone->ClearInked();
    if (!alone->Play(page.commands[i], why)) return false;
    alone->TakeInked(&picture);
    each(i, picture);
  }
  painter.Take(out);
  return true;
}

}  // namespace printhost
