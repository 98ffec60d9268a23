// GDI objects and the process-wide table behind HGDIOBJ, HBITMAP, HBRUSH, HPEN, HFONT and
// HDC. The table holds a reference to each object until DeleteObject/DeleteDC; a DC holds
// references to the objects selected into it, so an object deleted while selected stays
// usable there until it is replaced.
#pragma once

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "gdi/gdi_surface.h"
#include "win/gdi.h"
#include "win/regions.h"

namespace plat::gdi {

enum class Kind {
  Pen = OBJ_PEN,
  Brush = OBJ_BRUSH,
  Dc = OBJ_DC,
  Palette = OBJ_PAL,
  Font = OBJ_FONT,
  Bitmap = OBJ_BITMAP,
  Region = OBJ_REGION,
  ExtPen = OBJ_EXTPEN
};

struct GdiObject {
  explicit GdiObject(Kind k) : kind(k) {}
  virtual ~GdiObject() = default;
  // Writes the object's description (GetObject); answers the bytes written, or with a
  // null buffer the bytes needed; 0 when the buffer is too small or there is nothing.
  virtual int Describe(int size, void* buffer) const = 0;
  const Kind kind;
  bool stock = false;  // stock objects live for the whole process; DeleteObject ignores them
  HGDIOBJ handle = nullptr;
};

struct DeviceContext;

struct Bitmap : GdiObject {
  Bitmap() : GdiObject(Kind::Bitmap) {}
  int Describe(int size, void* buffer) const override;
  BITMAP Info() const;
  std::unique_ptr<Surface> surface;
  bool dibSection = false;
  // The memory DC it is selected into (guarded by SelectionLock); never set for stock ones.
  DeviceContext* selectedInto = nullptr;
};

struct Brush : GdiObject {
  Brush() : GdiObject(Kind::Brush) {}
  int Describe(int size, void* buffer) const override;
  LOGBRUSH log{};
  std::vector<BYTE> pattern;  // the packed DIB of a pattern brush (lbHatch points here)
};

struct Pen : GdiObject {
  Pen() : GdiObject(Kind::Pen) {}
  int Describe(int size, void* buffer) const override;
  LOGPEN log{};
};

// A region (gdi_regions.cpp): y-x banded rectangles, guarded by RegionLock().
struct Region : GdiObject {
  Region() : GdiObject(Kind::Region) {}
  int Describe(int, void*) const override { return 0; }
  std::vector<RECT> rects;
};
std::mutex& RegionLock();
// Enters a region of the rectangles (any order, overlaps allowed) and answers its handle.
HRGN AddRegion(const std::vector<RECT>& rects);

// The bytes of a packed DIB: header, colour table (biClrUsed entries, or all of a format of
// 8 bits or fewer when 0; 2 bytes each for DIB_PAL_COLORS), the three masks of
// BI_BITFIELDS, then biSizeImage bytes (or the rows the format needs when 0). 0 when the
// header is not one this layer reads.
size_t PackedDibSize(const BITMAPINFOHEADER& h, UINT usage);

// A pen of ExtCreatePen; selected into a DC as its pen.
struct ExtPen : GdiObject {
  ExtPen() : GdiObject(Kind::ExtPen) {}
  int Describe(int size, void* buffer) const override;  // EXTLOGPEN
  DWORD style = 0;
  DWORD width = 0;
  LOGBRUSH brush{};  // as given: lbHatch keeps the caller's address of a pattern
  std::vector<DWORD> styleEntries;
  std::vector<BYTE> pattern;  // a copy of the packed DIB of a BS_DIBPATTERNPT brush
};

struct Palette : GdiObject {
  Palette() : GdiObject(Kind::Palette) {}
  int Describe(int size, void* buffer) const override;  // the entry count (a WORD)
  std::vector<PALETTEENTRY> entries;
};
std::shared_ptr<Palette> MakeDefaultPalette();

namespace font {
struct Realized;
}

// A logical font (gdi_font_objects.cpp): its LOGFONT, and the installed face it maps to
// at that size, found on first use.
struct Font : GdiObject {
  Font() : GdiObject(Kind::Font) {}
  int Describe(int size, void* buffer) const override;  // LOGFONTW
  int DescribeA(int size, void* buffer) const;          // LOGFONTA
  LOGFONTW log{};
  mutable std::shared_ptr<const font::Realized> realized;  // guarded by font::FtLock()
};
// The logical font of a stock font index (SYSTEM_FONT ...).
std::shared_ptr<Font> MakeStockFont(int index);

// The attributes SaveDC keeps and RestoreDC puts back.
struct DcState {
  COLORREF bkColor = RGB(255, 255, 255);
  COLORREF textColor = RGB(0, 0, 0);
  int bkMode = OPAQUE;
  UINT textAlign = TA_LEFT | TA_TOP;
  int stretchMode = BLACKONWHITE;
  int mapMode = MM_TEXT;
  POINT viewportOrg{0, 0};
  POINT windowOrg{0, 0};
  int polyFillMode = ALTERNATE;
  std::shared_ptr<Brush> brush;
  std::shared_ptr<GdiObject> pen;  // a Pen or an ExtPen
  std::shared_ptr<Font> font;
  std::shared_ptr<Palette> palette;
  std::shared_ptr<Bitmap> bitmap;
};

struct DcPath;  // gdi_paths.cpp
// True while a path bracket is open on the DC (text then adds its outlines to the path).
bool PathIsOpen(const struct DeviceContext& dc);
// Adds closed figures in device coordinates to the DC's open path; false without one.
bool AddClosedFigures(struct DeviceContext& dc, std::vector<std::vector<std::pair<double, double>>> figures);

struct DeviceContext : GdiObject {
  DeviceContext() : GdiObject(Kind::Dc) {}
  int Describe(int, void*) const override { return 0; }
  // The surface drawn on: the selected bitmap's, or the screen for a display DC.
  Surface& Target() const;
  // Logical to device coordinates; under LAYOUT_RTL x is mirrored about the surface.
  POINT ToDevice(int x, int y) const {
    POINT p{x - state.windowOrg.x + state.viewportOrg.x, y - state.windowOrg.y + state.viewportOrg.y};
    if (Mirrored()) p.x = Target().Width() - 1 - p.x;
    return p;
  }
  // Device to logical coordinates, the inverse of ToDevice.
  POINT ToLogical(POINT device) const {
    if (Mirrored()) device.x = Target().Width() - 1 - device.x;
    return POINT{device.x + state.windowOrg.x - state.viewportOrg.x, device.y + state.windowOrg.y - state.viewportOrg.y};
  }
  // The device columns [left, right) of the logical columns [left, right).
  std::pair<int, int> DeviceSpan(int left, int right) const {
    const int a = ToDevice(left, 0).x, b = ToDevice(right, 0).x;
    return Mirrored() ? std::pair<int, int>{b + 1, a + 1} : std::pair<int, int>{a, b};
  }
  bool Mirrored() const { return (layout & LAYOUT_RTL) != 0; }
  DWORD layout = 0;        // SetLayout
  bool memory = false;     // a memory DC (bitmaps may be selected) or a display DC
  bool fromGetDC = false;  // made by GetDC; ReleaseDC frees it
  DcState state;
  std::vector<DcState> saved;
  POINT position{0, 0};           // current position, logical coordinates
  std::shared_ptr<DcPath> path;  // the path bracket, open or ended; null without one
};

// Adds an object to the table and answers its new handle.
HGDIOBJ AddObject(std::shared_ptr<GdiObject> object);
std::shared_ptr<GdiObject> FindObject(HGDIOBJ handle);
// Removes the handle from the table; answers the object (null for an unknown handle).
std::shared_ptr<GdiObject> RemoveObject(HGDIOBJ handle);

template <class T>
std::shared_ptr<T> Find(HGDIOBJ handle) {
  return std::dynamic_pointer_cast<T>(FindObject(handle));
}
// The DC behind a handle; sets ERROR_INVALID_HANDLE and answers null when there is none.
std::shared_ptr<DeviceContext> FindDc(HDC hdc);

// Guards which bitmap is selected into which DC.
std::mutex& SelectionLock();

// Stock objects (made on first use) and the 1x1 monochrome default bitmap.
std::shared_ptr<GdiObject> Stock(int index);
std::shared_ptr<Bitmap> DefaultBitmap();
// The screen's surface: 1024 x 768, 32 bits per pixel, made on first use.
Surface& Screen();
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
constexpr int kScreenBpp = 32;
constexpr int kScreenDpi = 96;

// Makes a bitmap around a new surface and enters it in the table; null on failure.
HBITMAP AddBitmap(std::unique_ptr<Surface> surface, bool dibSection);

}  // namespace plat::gdi
