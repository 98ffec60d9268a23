// Device contexts: creation, selection of objects, attributes, saved states, pixels.
#include <cstring>

#include "gdi/gdi_objects.h"

namespace plat::gdi {
namespace {

// Every slot but the bitmap is filled here for both kinds of DC, because SelectObject and
// GetCurrentObject follow the brush, pen and font pointers without a null check. A DC that is not
// a memory DC is left without a bitmap.
HDC NewDc(bool memory) {
  auto dc = std::make_shared<DeviceContext>();
  dc->memory = memory;
  dc->state.brush = std::static_pointer_cast<Brush>(Stock(WHITE_BRUSH));
  dc->state.pen = Stock(BLACK_PEN);
  dc->state.palette = std::static_pointer_cast<Palette>(Stock(DEFAULT_PALETTE));
  dc->state.font = std::static_pointer_cast<Font>(Stock(SYSTEM_FONT));
  if (memory) dc->state.bitmap = DefaultBitmap();
  return static_cast<HDC>(AddObject(std::move(dc)));
}

// Selects a bitmap into a memory DC (SelectionLock held). False when it is selected into
// another DC.
bool PutBitmap(DeviceContext& dc, const std::shared_ptr<Bitmap>& bitmap) {
  // A bitmap belongs to one DC at a time, but selecting it again into the DC that holds it
  // succeeds.
  if (bitmap->selectedInto && bitmap->selectedInto != &dc) return false;
  // The old mark goes before the new one is set: when both are the same bitmap, the other order
  // would leave it unmarked while still selected.
  if (dc.state.bitmap && dc.state.bitmap->selectedInto == &dc) dc.state.bitmap->selectedInto = nullptr;
  dc.state.bitmap = bitmap;
  // A stock bitmap is never marked, so several DCs can hold it at once.
  if (!bitmap->stock) bitmap->selectedInto = &dc;
  return true;
}

// Frees the DC's bitmap for selection elsewhere. The DC keeps its reference, so a thread
// that still holds the DC draws into a bitmap that stays alive.
void ReleaseBitmaps(DeviceContext& dc) {
  std::lock_guard<std::mutex> g(SelectionLock());
  if (dc.state.bitmap && dc.state.bitmap->selectedInto == &dc) dc.state.bitmap->selectedInto = nullptr;
  dc.saved.clear();
}

BOOL FreeDc(HDC hdc, bool fromGetDC) {
  auto dc = FindDc(hdc);
  // The two kinds of DC do not mix: DeleteDC refuses one from GetDC, and ReleaseDC refuses one
  // from a create call.
  if (!dc || dc->fromGetDC != fromGetDC) return FALSE;
  // Without this the bitmap's selectedInto would go on pointing at the freed DC, and PutBitmap
  // would refuse it to others. The local shared pointer keeps the DC alive past RemoveObject.
  ReleaseBitmaps(*dc);
  RemoveObject(hdc);
  return TRUE;
}

}  // namespace
}  // namespace plat::gdi

using namespace plat::gdi;

extern "C" {

HDC WINAPI CreateCompatibleDC(HDC hdc) {
  // The handle is only checked; the new DC takes nothing from it, and null is accepted.
  if (hdc && !FindDc(hdc)) return nullptr;
  return NewDc(true);
}

BOOL WINAPI DeleteDC(HDC hdc) { return FreeDc(hdc, false); }

HDC WINAPI GetDC(HWND) {
  HDC hdc = NewDc(false);
  // Marks the DC so that ReleaseDC, not DeleteDC, frees it. The window is ignored and each call
  // makes a new DC.
  Find<DeviceContext>(hdc)->fromGetDC = true;
  return hdc;
}

int WINAPI ReleaseDC(HWND, HDC hdc) { return FreeDc(hdc, true) ? 1 : 0; }

HDC WINAPI CreateDCW(LPCWSTR driver, LPCWSTR device, LPCWSTR, const void*) {
  static const char16_t kDisplay[] = u"DISPLAY";
  auto isDisplay = [](LPCWSTR s) {
    if (!s) return false;
    for (size_t i = 0;; ++i) {
      char16_t c = s[i];
      // Only ASCII letters are folded, so "display" matches too.
      if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
      // The mismatch test comes before the test for the end, so neither string is read past its
      // terminator: "DISPLAY1" fails at index 7, where kDisplay holds its zero.
      if (c != kDisplay[i]) return false;
      if (c == 0) return true;
    }
  };
  // The device name counts only when the driver is null; another driver name fails even with the
  // device "DISPLAY".
  if (isDisplay(driver) || (!driver && isDisplay(device))) return NewDc(false);
  SetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

HDC WINAPI CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR port, const void* devmode) {
  auto widen = [](LPCSTR s) {
    std::u16string w;
    if (s)
      for (; *s; ++s) w.push_back(static_cast<char16_t>(static_cast<unsigned char>(*s)));
    return w;
  };
  std::u16string d = widen(driver), v = widen(device), p = widen(port);
  // Null stays null rather than becoming an empty string, since CreateDCW looks at the device only
  // for a null driver.
  return CreateDCW(driver ? d.c_str() : nullptr, device ? v.c_str() : nullptr, port ? p.c_str() : nullptr, devmode);
}

int WINAPI GetDeviceCaps(HDC hdc, int index) {
  auto dc = FindDc(hdc);
  if (!dc) return 0;
  const Surface& s = dc->Target();
  switch (index) {
    case DRIVERVERSION:
      return 0x4000;
    case TECHNOLOGY:
      return DT_RASDISPLAY;
    case HORZSIZE:
      // Pixels to millimetres at 25.4 per inch, in integers and rounded to the nearest: at 96 dpi,
      // 1920 pixels give (487680 + 480) / 960 = 508.
      return (s.Width() * 254 + kScreenDpi * 5) / (kScreenDpi * 10);
    case VERTSIZE:
      return (s.Height() * 254 + kScreenDpi * 5) / (kScreenDpi * 10);
    case HORZRES:
      return s.Width();
    case VERTRES:
      return s.Height();
    case BITSPIXEL:
      return s.Bpp();
    case PLANES:
      return 1;
    case NUMCOLORS:
      // A palette depth gives its number of entries, 8 bits giving 256; deeper formats report -1.
      return s.Bpp() <= 8 ? 1 << s.Bpp() : -1;
    case RASTERCAPS:
      return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
    case LOGPIXELSX:
    case LOGPIXELSY:
      return kScreenDpi;
    case SIZEPALETTE:
      return 0;
    case COLORRES:
      return 24;
    default:
      return 0;
  }
}

int WINAPI SaveDC(HDC hdc) {
  auto dc = FindDc(hdc);
  if (!dc) return 0;
  dc->saved.push_back(dc->state);
  // The new depth doubles as the level that RestoreDC takes to come back to this state.
  return static_cast<int>(dc->saved.size());
}

BOOL WINAPI RestoreDC(HDC hdc, int savedDC) {
  auto dc = FindDc(hdc);
  if (!dc) return FALSE;
  int depth = static_cast<int>(dc->saved.size());
  // A negative value counts back from the newest state: with three saved, -1 is level 3 and -3 is
  // level 1, while -4 gives 0 and is refused.
  int level = savedDC < 0 ? depth + 1 + savedDC : savedDC;
  if (savedDC == 0 || level < 1 || level > depth) return FALSE;
  std::lock_guard<std::mutex> g(SelectionLock());
  DcState restored = dc->saved[static_cast<size_t>(level - 1)];
  // The saved bitmap may have been selected elsewhere since: then the current one stays.
  auto bitmap = restored.bitmap;
  // The current bitmap stays in place through the assignment, so that PutBitmap still finds it
  // there and clears its mark before switching.
  restored.bitmap = dc->state.bitmap;
  dc->state = restored;
  if (bitmap && dc->memory) PutBitmap(*dc, bitmap);
  // Drops the restored level and all above it: restoring level 2 of 4 leaves one saved state.
  dc->saved.resize(static_cast<size_t>(level - 1));
  return TRUE;
}

HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ object) {
  auto dc = FindDc(hdc);
  auto o = FindObject(object);
  if (!dc || !o) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  DcState& st = dc->state;
  HGDIOBJ previous = nullptr;
  switch (o->kind) {
    case Kind::Brush:
      previous = st.brush->handle;
      st.brush = std::static_pointer_cast<Brush>(o);
      return previous;
    case Kind::Pen:
    case Kind::ExtPen:
      previous = st.pen->handle;
      // Both kinds of pen share this slot as a plain object; the line drawing tells them apart by
      // their kind.
      st.pen = o;
      return previous;
    case Kind::Font:
      previous = st.font->handle;
      st.font = std::static_pointer_cast<Font>(o);
      return previous;
    case Kind::Bitmap: {
      if (!dc->memory) return nullptr;
      // The lock covers the check and the switch together, so two threads cannot select one bitmap
      // into two DCs.
      std::lock_guard<std::mutex> g(SelectionLock());
      previous = st.bitmap->handle;
      // On refusal the DC keeps the bitmap it had.
      if (!PutBitmap(*dc, std::static_pointer_cast<Bitmap>(o))) return nullptr;
      return previous;
    }
    case Kind::Dc:
    case Kind::Palette:  // palettes go in with SelectPalette
    case Kind::Region:  // no clipping to regions yet
      break;
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

HGDIOBJ WINAPI GetCurrentObject(HDC hdc, UINT type) {
  auto dc = FindDc(hdc);
  if (!dc) return nullptr;
  switch (type) {
    case OBJ_BRUSH:
      return dc->state.brush->handle;
    case OBJ_PEN:
      return dc->state.pen->handle;
    case OBJ_FONT:
      return dc->state.font->handle;
    case OBJ_BITMAP:
      return dc->memory ? dc->state.bitmap->handle : nullptr;
    default:
      return nullptr;
  }
}

COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color) {
  auto dc = FindDc(hdc);
  if (!dc) return CLR_INVALID;
  COLORREF old = dc->state.bkColor;
  // Blits give this colour to the 1 bits of a monochrome source; going to monochrome, source
  // pixels equal to the source DC's background colour become 1. It also fills the gaps of hatches
  // and cosmetic dashes in OPAQUE mode.
  dc->state.bkColor = color;
  return old;
}

COLORREF WINAPI GetBkColor(HDC hdc) {
  auto dc = FindDc(hdc);
  return dc ? dc->state.bkColor : CLR_INVALID;
}

COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color) {
  auto dc = FindDc(hdc);
  if (!dc) return CLR_INVALID;
  COLORREF old = dc->state.textColor;
  // The 0 bits of a monochrome source take this colour in a blit to a colour surface.
  dc->state.textColor = color;
  return old;
}

COLORREF WINAPI GetTextColor(HDC hdc) {
  auto dc = FindDc(hdc);
  return dc ? dc->state.textColor : CLR_INVALID;
}

int WINAPI SetBkMode(HDC hdc, int mode) {
  auto dc = FindDc(hdc);
  // Neither mode is 0, so 0 can stand for failure.
  if (!dc || (mode != OPAQUE && mode != TRANSPARENT)) return 0;
  int old = dc->state.bkMode;
  dc->state.bkMode = mode;
  return old;
}

int WINAPI GetBkMode(HDC hdc) {
  auto dc = FindDc(hdc);
  return dc ? dc->state.bkMode : 0;
}

int WINAPI SetStretchBltMode(HDC hdc, int mode) {
  auto dc = FindDc(hdc);
  if (!dc || mode < BLACKONWHITE || mode > HALFTONE) return 0;
  int old = dc->state.stretchMode;
  dc->state.stretchMode = mode;
  return old;
}

int WINAPI GetStretchBltMode(HDC hdc) {
  auto dc = FindDc(hdc);
  return dc ? dc->state.stretchMode : 0;
}

int WINAPI SetMapMode(HDC hdc, int mode) {
  auto dc = FindDc(hdc);
  // Only MM_TEXT is accepted, so a logical unit stays one pixel; the blits rely on this when they
  // pass widths and heights on unscaled.
  if (!dc || mode != MM_TEXT) return 0;
  int old = dc->state.mapMode;
  dc->state.mapMode = mode;
  return old;
}

int WINAPI GetMapMode(HDC hdc) {
  auto dc = FindDc(hdc);
  return dc ? dc->state.mapMode : 0;
}

BOOL WINAPI SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT previous) {
  auto dc = FindDc(hdc);
  if (!dc) return FALSE;
  if (previous) *previous = dc->state.viewportOrg;
  dc->state.viewportOrg = POINT{x, y};
  return TRUE;
}

BOOL WINAPI GetViewportOrgEx(HDC hdc, LPPOINT origin) {
  auto dc = FindDc(hdc);
  if (!dc || !origin) return FALSE;
  *origin = dc->state.viewportOrg;
  return TRUE;
}

BOOL WINAPI SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT previous) {
  auto dc = FindDc(hdc);
  if (!dc) return FALSE;
  if (previous) *previous = dc->state.windowOrg;
  dc->state.windowOrg = POINT{x, y};
  return TRUE;
}

DWORD WINAPI SetLayout(HDC hdc, DWORD layout) {
  auto dc = FindDc(hdc);
  if (!dc) return GDI_ERROR;
  if (layout & ~static_cast<DWORD>(LAYOUT_RTL | LAYOUT_BITMAPORIENTATIONPRESERVED)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    // Failure needs a value of its own, because 0 is a valid previous layout.
    return GDI_ERROR;
  }
  const DWORD previous = dc->layout;
  dc->layout = layout;
  return previous;
}

DWORD WINAPI GetLayout(HDC hdc) {
  auto dc = FindDc(hdc);
  return dc ? dc->layout : GDI_ERROR;
}

BOOL WINAPI GetWindowOrgEx(HDC hdc, LPPOINT origin) {
  auto dc = FindDc(hdc);
  if (!dc || !origin) return FALSE;
  *origin = dc->state.windowOrg;
  return TRUE;
}

COLORREF WINAPI GetPixel(HDC hdc, int x, int y) {
  auto dc = FindDc(hdc);
  if (!dc) return CLR_INVALID;
  Surface& s = dc->Target();
  POINT p = dc->ToDevice(x, y);
  // The check is on device coordinates, after the origins are applied, and must come before the
  // surface is read.
  if (p.x < 0 || p.y < 0 || p.x >= s.Width() || p.y >= s.Height()) return CLR_INVALID;
  return s.ToColor(s.Get(p.x, p.y));
}

COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color) {
  auto dc = FindDc(hdc);
  if (!dc) return CLR_INVALID;
  Surface& s = dc->Target();
  POINT p = dc->ToDevice(x, y);
  if (p.x < 0 || p.y < 0 || p.x >= s.Width() || p.y >= s.Height()) return CLR_INVALID;
  uint32_t raw = s.FromColor(color);
  s.Set(p.x, p.y, raw);
  // Returns the colour as the surface holds it, which can differ from the one asked for when the
  // format has fewer colours.
  return s.ToColor(raw);
}

}  // extern "C"
