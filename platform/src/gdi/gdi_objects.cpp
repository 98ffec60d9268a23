/*
 * Maps handle values to shared objects, builds the stock objects, and carries out the calls that
 * create, describe and delete them. A create call fills an object in a helper and passes it to
 * AddObject, which numbers it; later calls turn the handle back into a shared_ptr that keeps the
 * object alive while they work. The table has its own lock, taken for one lookup or change at a
 * time, while SelectionLock covers bitmap selection and is taken first where both are needed.
 * Stock objects are all built together at the first request for one.
 */
#include "gdi/gdi_objects.h"

#include <cstring>
#include <unordered_map>

namespace plat::gdi {
namespace {

struct GdiObjectTable {
  // Not recursive: AddObject, FindObject and RemoveObject each take it, so none of them may be
  // called with it held.
  std::mutex lock;
  // GDI handles come from a range of their own so that they never equal a kernel handle.
  uintptr_t next = 0x40000000;
  std::unordered_map<uintptr_t, std::shared_ptr<GdiObject>> objects;
};

GdiObjectTable& Handles() {
  static GdiObjectTable* t = new GdiObjectTable;  // lives until the process ends: modules may delete objects late
  return *t;
}

// The null test comes first, so a size query works whatever size holds. The cast to int keeps the
// comparison signed; a negative size would otherwise turn into a huge unsigned one and pass. A
// larger buffer is left untouched past sizeof(T).
template <class T>
int CopyOutObject(const T& value, int size, void* buffer) {
  if (!buffer) return static_cast<int>(sizeof(T));
  if (size < static_cast<int>(sizeof(T))) return 0;
  std::memcpy(buffer, &value, sizeof(T));
  return static_cast<int>(sizeof(T));
}

// The brush has no handle until AddObject, and lbHatch stays zero for the caller to fill.
std::shared_ptr<Brush> MakeBrush(UINT style, COLORREF color) {
  auto b = std::make_shared<Brush>();
  b->log.lbStyle = style;
  b->log.lbColor = color;
  return b;
}

std::shared_ptr<Pen> MakePen(UINT style, COLORREF color) {
  auto p = std::make_shared<Pen>();
  p->log.lopnStyle = style;
  p->log.lopnWidth = POINT{1, 0};
  p->log.lopnColor = color;
  return p;
}

// Answers null for an index that names no object, such as 9 between NULL_PEN (8) and
// OEM_FIXED_FONT (10).
std::shared_ptr<GdiObject> MakeStock(int index) {
  switch (index) {
    case WHITE_BRUSH:
      return MakeBrush(BS_SOLID, RGB(255, 255, 255));
    case LTGRAY_BRUSH:
      return MakeBrush(BS_SOLID, RGB(192, 192, 192));
    case GRAY_BRUSH:
      return MakeBrush(BS_SOLID, RGB(128, 128, 128));
    case DKGRAY_BRUSH:
      return MakeBrush(BS_SOLID, RGB(64, 64, 64));
    case BLACK_BRUSH:
      return MakeBrush(BS_SOLID, RGB(0, 0, 0));
    case NULL_BRUSH:
      return MakeBrush(BS_NULL, 0);
    case WHITE_PEN:
      return MakePen(PS_SOLID, RGB(255, 255, 255));
    case BLACK_PEN:
      return MakePen(PS_SOLID, RGB(0, 0, 0));
    case NULL_PEN:
      return MakePen(PS_NULL, 0);
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case ANSI_VAR_FONT:
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
    case SYSTEM_FIXED_FONT:
    case DEFAULT_GUI_FONT:
      return MakeStockFont(index);
    case DEFAULT_PALETTE:
      return MakeDefaultPalette();
    default:
      return nullptr;
  }
}

// DEFAULT_GUI_FONT is the highest index MakeStock knows; a stock object with a higher one needs a
// larger array.
constexpr int kStockCount = DEFAULT_GUI_FONT + 1;

struct StockSet {
  std::shared_ptr<GdiObject> objects[kStockCount];
  std::shared_ptr<Bitmap> defaultBitmap;
};

// The initialiser runs once, even with several threads asking. It calls AddObject, so the table
// lock must not be held here, and nothing it calls may ask for a stock object in turn.
StockSet& Stocks() {
  static StockSet* s = [] {
    auto* set = new StockSet;
    for (int i = 0; i < kStockCount; ++i) {
      set->objects[i] = MakeStock(i);
      if (set->objects[i]) {
        // Set before AddObject publishes the handle, so that DeleteObject cannot meet a stock
        // object without its mark.
        set->objects[i]->stock = true;
        AddObject(set->objects[i]);
      }
    }
    set->defaultBitmap = std::make_shared<Bitmap>();
    set->defaultBitmap->surface = Surface::Create(1, 1, 1, RowAlign::Word, true);
    set->defaultBitmap->stock = true;
    AddObject(set->defaultBitmap);
    return set;
  }();
  return *s;
}

}  // namespace

// The object must not be null. The counter only moves up, in steps of 4 (0x40000000, 0x40000004,
// ...), so the handle of a deleted object finds nothing instead of a newer object.
HGDIOBJ AddObject(std::shared_ptr<GdiObject> object) {
  std::lock_guard<std::mutex> g(Handles().lock);
  uintptr_t h = Handles().next;
  Handles().next += 4;
  object->handle = reinterpret_cast<HGDIOBJ>(h);
  Handles().objects.emplace(h, std::move(object));
  return reinterpret_cast<HGDIOBJ>(h);
}

std::shared_ptr<GdiObject> FindObject(HGDIOBJ handle) {
  std::lock_guard<std::mutex> g(Handles().lock);
  auto it = Handles().objects.find(reinterpret_cast<uintptr_t>(handle));
  // The reference is copied under the lock, so the caller's object survives if another thread
  // deletes the handle right after.
  return it == Handles().objects.end() ? nullptr : it->second;
}

std::shared_ptr<GdiObject> RemoveObject(HGDIOBJ handle) {
  std::lock_guard<std::mutex> g(Handles().lock);
  auto it = Handles().objects.find(reinterpret_cast<uintptr_t>(handle));
  if (it == Handles().objects.end()) return nullptr;
  // Moving the reference out hands it to the caller, so the destructor of a last reference runs
  // after the table lock is released.
  auto obj = std::move(it->second);
  Handles().objects.erase(it);
  return obj;
}

// A handle of another kind fails like an unknown one, since Find casts to the wanted type.
std::shared_ptr<DeviceContext> FindDc(HDC hdc) {
  auto dc = Find<DeviceContext>(hdc);
  if (!dc) SetLastError(ERROR_INVALID_HANDLE);
  return dc;
}

std::mutex& SelectionLock() {
  static std::mutex* m = new std::mutex;
  return *m;
}

std::shared_ptr<GdiObject> Stock(int index) {
  if (index < 0 || index >= kStockCount) return nullptr;
  return Stocks().objects[index];
}

std::shared_ptr<Bitmap> DefaultBitmap() { return Stocks().defaultBitmap; }

HBITMAP AddBitmap(std::unique_ptr<Surface> surface, bool dibSection) {
  if (!surface) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto b = std::make_shared<Bitmap>();
  b->surface = std::move(surface);
  b->dibSection = dibSection;
  return static_cast<HBITMAP>(AddObject(std::move(b)));
}

BITMAP Bitmap::Info() const {
  BITMAP bm{};
  bm.bmWidth = surface->Width();
  bm.bmHeight = surface->Height();
  // A DIB section reports the stride its memory really has, because callers walk bmBits with it.
  // Other bitmaps report WORD-aligned rows: 3 pixels of 24 bits fill 9 bytes and count as 10.
  bm.bmWidthBytes =
      static_cast<LONG>(dibSection ? surface->Stride() : RowBytes(surface->Width(), surface->Bpp(), RowAlign::Word));
  bm.bmPlanes = 1;
  bm.bmBitsPixel = static_cast<WORD>(surface->Bpp());
  bm.bmBits = dibSection ? surface->Bits() : nullptr;
  return bm;
}

int Bitmap::Describe(int size, void* buffer) const {
  // A DIB section answers a null buffer with the size of DIBSECTION, but a buffer too small for
  // that still gets a plain BITMAP if it fits.
  if (!dibSection || (buffer && size < static_cast<int>(sizeof(DIBSECTION)))) return CopyOutObject(Info(), size, buffer);
  DIBSECTION ds{};
  ds.dsBm = Info();
  ds.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
  ds.dsBmih.biWidth = surface->Width();
  // The sign carries the row order: 480 rows stored top-down are reported as -480.
  ds.dsBmih.biHeight = surface->TopDown() ? -surface->Height() : surface->Height();
  ds.dsBmih.biPlanes = 1;
  ds.dsBmih.biBitCount = static_cast<WORD>(surface->Bpp());
  const ColorMasks& masks = surface->Masks();
  ds.dsBmih.biCompression = masks.Given() ? BI_BITFIELDS : BI_RGB;
  ds.dsBmih.biSizeImage = static_cast<DWORD>(surface->ByteSize());
  ds.dsBmih.biClrUsed = static_cast<DWORD>(surface->Table().size());
  if (masks.Given()) {
    ds.dsBitfields[0] = masks.red;
    ds.dsBitfields[1] = masks.green;
    ds.dsBitfields[2] = masks.blue;
  }
  return CopyOutObject(ds, size, buffer);
}

int Brush::Describe(int size, void* buffer) const { return CopyOutObject(log, size, buffer); }

int Pen::Describe(int size, void* buffer) const { return CopyOutObject(log, size, buffer); }

// Reads the header alone, so it can run before the rest is touched. An 8 x 8 image of 1 bit with
// biClrUsed 0 gives 40 + 2 * 4 + 8 * 4 = 80 bytes.
size_t PackedDibSize(const BITMAPINFOHEADER& h, UINT usage) {
  if (h.biSize != sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || h.biHeight == 0 || h.biPlanes != 1) return 0;
  if (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS) return 0;
  unsigned bits = h.biBitCount;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return 0;
  if (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS) return 0;
  size_t colors = h.biClrUsed ? h.biClrUsed : (bits <= 8 ? size_t{1} << bits : 0);
  if (bits <= 8 && colors > (size_t{1} << bits)) return 0;
  size_t table = colors * (usage == DIB_PAL_COLORS ? 2 : 4) + (h.biCompression == BI_BITFIELDS ? 12 : 0);
  // Widened before negation, as the lowest 32-bit height has no positive counterpart in 32 bits.
  uint64_t rows = h.biHeight < 0 ? -static_cast<int64_t>(h.biHeight) : h.biHeight;
  // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, and (120 + 31) / 32 * 4 = 16
  // bytes. Even the largest width and height keep the product below 2^64.
  uint64_t image = (static_cast<uint64_t>(h.biWidth) * bits + 31) / 32 * 4 * rows;
  // Only a larger biSizeImage counts; a smaller one would leave rows outside the computed size.
  if (h.biSizeImage > image) image = h.biSizeImage;
  if (image > (uint64_t{1} << 28)) return 0;
  return sizeof(BITMAPINFOHEADER) + table + static_cast<size_t>(image);
}

// A memory DC must have its bitmap and surface in place before this call, as both are
// dereferenced.
Surface& DeviceContext::Target() const { return memory ? *state.bitmap->surface : Screen(); }

Surface& Screen() {
  static Surface* s = Surface::Create(kScreenWidth, kScreenHeight, kScreenBpp, RowAlign::Dword, true).release();
  return *s;
}

}  // namespace plat::gdi

using namespace plat::gdi;

extern "C" {

HGDIOBJ WINAPI GetStockObject(int index) {
  auto o = Stock(index);
  return o ? o->handle : nullptr;
}

DWORD WINAPI GetObjectType(HGDIOBJ object) {
  auto o = FindObject(object);
  if (!o) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  if (o->kind == Kind::Dc) return static_cast<const DeviceContext&>(*o).memory ? OBJ_MEMDC : OBJ_DC;
  // The other Kind values equal their OBJ_ constants, so the cast is the whole translation.
  return static_cast<DWORD>(o->kind);
}

int WINAPI GetObjectW(HGDIOBJ object, int size, LPVOID buffer) {
  auto o = FindObject(object);
  if (!o) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  if (buffer && size <= 0) return 0;
  return o->Describe(size, buffer);
}

int WINAPI GetObjectA(HGDIOBJ object, int size, LPVOID buffer) {
  // Only fonts have a separate ANSI description; other kinds share the wide version.
  if (auto font = Find<Font>(object)) return buffer && size <= 0 ? 0 : font->DescribeA(size, buffer);
  return GetObjectW(object, size, buffer);
}

int WINAPI GetObject(HGDIOBJ object, int size, LPVOID buffer) { return GetObjectW(object, size, buffer); }

BOOL WINAPI DeleteObject(HGDIOBJ object) {
  auto o = FindObject(object);
  if (!o || o->kind == Kind::Dc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (o->stock) return TRUE;
  // Held across the check and the removal, so that a bitmap cannot be selected between the two.
  std::lock_guard<std::mutex> g(SelectionLock());
  // Only bitmaps are refused while selected; pens, brushes and the rest leave the table at once.
  if (o->kind == Kind::Bitmap && static_cast<const Bitmap&>(*o).selectedInto) return FALSE;
  RemoveObject(object);
  return TRUE;
}

HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH* brush) {
  if (!brush) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  switch (brush->lbStyle) {
    case BS_SOLID:
    case BS_NULL:
      return static_cast<HBRUSH>(AddObject(MakeBrush(brush->lbStyle, brush->lbStyle == BS_SOLID ? brush->lbColor : 0)));
    case BS_HATCHED:
      if (brush->lbHatch <= HS_DIAGCROSS) {
        auto b = MakeBrush(BS_HATCHED, brush->lbColor);
        b->log.lbHatch = brush->lbHatch;
        return static_cast<HBRUSH>(AddObject(std::move(b)));
      }
      break;
    case BS_DIBPATTERNPT:
      // In this style lbHatch holds the address of the packed DIB and lbColor the usage of its
      // colour table.
      return CreateDIBPatternBrushPt(reinterpret_cast<const void*>(brush->lbHatch), brush->lbColor);
    default:
      break;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

HBRUSH WINAPI CreateDIBPatternBrushPt(const void* packedDib, UINT usage) {
  const auto* header = static_cast<const BITMAPINFOHEADER*>(packedDib);
  size_t size = header ? PackedDibSize(*header, usage) : 0;
  if (!size) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto b = MakeBrush(BS_DIBPATTERNPT, usage);
  const BYTE* bytes = static_cast<const BYTE*>(packedDib);
  b->pattern.assign(bytes, bytes + size);
  // Taken after the copy, since it points into the brush's own vector; resizing pattern later
  // would leave it dangling.
  b->log.lbHatch = reinterpret_cast<ULONG_PTR>(b->pattern.data());
  return static_cast<HBRUSH>(AddObject(std::move(b)));
}

BOOL WINAPI UnrealizeObject(HGDIOBJ object) {
  if (Find<Brush>(object)) return TRUE;
  SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}

HBRUSH WINAPI CreateSolidBrush(COLORREF color) { return static_cast<HBRUSH>(AddObject(MakeBrush(BS_SOLID, color))); }

HPEN WINAPI CreatePenIndirect(const LOGPEN* pen) {
  constexpr UINT kKept = PS_STYLE_MASK | PS_ENDCAP_MASK | PS_JOIN_MASK;
  // Each field is compared in place under its mask, so the highest constant of a field bounds it.
  // Bits outside the three fields, such as PS_GEOMETRIC, are rejected.
  if (!pen || (pen->lopnStyle & PS_STYLE_MASK) > PS_INSIDEFRAME || (pen->lopnStyle & ~kKept) ||
      (pen->lopnStyle & PS_ENDCAP_MASK) > PS_ENDCAP_FLAT || (pen->lopnStyle & PS_JOIN_MASK) > PS_JOIN_MITER) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto p = MakePen(pen->lopnStyle, pen->lopnColor);
  // Only x counts as the width: {-3, 7} is stored as {0, 0}.
  p->log.lopnWidth = POINT{pen->lopnWidth.x < 0 ? 0 : pen->lopnWidth.x, 0};
  return static_cast<HPEN>(AddObject(std::move(p)));
}

HPEN WINAPI CreatePen(int style, int width, COLORREF color) {
  LOGPEN log{};
  log.lopnStyle = static_cast<UINT>(style);
  log.lopnWidth = POINT{width, 0};
  log.lopnColor = color;
  return CreatePenIndirect(&log);
}

}  // extern "C"
