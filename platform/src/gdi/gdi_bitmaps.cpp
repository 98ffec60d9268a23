// Bitmaps: creation (device-dependent, compatible, DIB sections) and pixel transfer in
// and out (GetDIBits/SetDIBits, GetBitmapBits/SetBitmapBits).
#include <algorithm>
#include <cstring>

#include "gdi/gdi_dib.h"
#include "gdi/gdi_objects.h"

namespace plat::gdi {

// Creates bitmaps and moves pixels between them and caller memory. ReadDibFormat checks a
// BITMAPINFO and turns it into a DibFormat for CreateDIBSection and SetDIBits; GetDIBits handles
// its header itself because it also writes to it. Both DIB transfers wrap the caller's buffer in a
// Surface and go through CopyRow row by row, with BitmapRowOfLine mapping scan lines to rows.
// GetBitmapBits and SetBitmapBits copy raw bytes in word-aligned rows without converting colours.
bool ReadDibFormat(const BITMAPINFO* info, UINT usage, DibFormat& out) {
  const BITMAPINFOHEADER* h = info ? &info->bmiHeader : nullptr;
  const bool bitfields = h && h->biCompression == BI_BITFIELDS;
  // INT32_MIN is refused as a height because it cannot be negated for a top-down DIB.
  if (!h || h->biSize < sizeof(BITMAPINFOHEADER) || usage != DIB_RGB_COLORS ||
      (h->biCompression != BI_RGB && !bitfields) || h->biPlanes != 1 || !ValidBpp(h->biBitCount) ||
      h->biWidth <= 0 || h->biHeight == 0 || h->biHeight == INT32_MIN) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  out.masks = {};
  if (bitfields) {
    // The masks are the three DWORDs at byte 40: after a BITMAPINFOHEADER, or the mask fields
    // of a longer header.
    uint32_t masks[3];
    std::memcpy(masks, reinterpret_cast<const BYTE*>(h) + sizeof(BITMAPINFOHEADER), sizeof masks);
    out.masks = {masks[0], masks[1], masks[2]};
    if (!ValidColorMasks(h->biBitCount, out.masks)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return false;
    }
  }
  out.width = h->biWidth;
  out.height = h->biHeight < 0 ? -h->biHeight : h->biHeight;
  out.bpp = h->biBitCount;
  out.topDown = h->biHeight < 0;
  out.stride = RowBytes(out.width, out.bpp, RowAlign::Dword);
  out.table.clear();
  // The masks add 12 bytes behind a 40-byte header, giving 52; a longer header already counts them
  // in biSize.
  out.headerBytes = h->biSize + (bitfields && h->biSize == sizeof(BITMAPINFOHEADER) ? 3 * sizeof(DWORD) : 0);
  if (out.bpp <= 8) {
    size_t entries = size_t{1} << out.bpp;
    // biClrUsed can shorten the table but not extend it: at 8 bits per pixel, 16 gives 16 entries,
    // while 0 or 300 gives 256.
    if (h->biClrUsed != 0 && h->biClrUsed < entries) entries = h->biClrUsed;
    // The table follows the header, which may be longer than BITMAPINFOHEADER.
    const BYTE* table = reinterpret_cast<const BYTE*>(h) + h->biSize;
    out.table.resize(entries);
    std::memcpy(out.table.data(), table, entries * sizeof(RGBQUAD));
    out.headerBytes += entries * sizeof(RGBQUAD);
  }
  return out.stride != 0;
}

void CopyRow(const Surface& src, int sx, int sy, Surface& dst, int dx, int dy, int count) {
  // With equal depth, masks and table colours, raw values are copied, which preserves the index
  // when a table holds the same colour twice. The reserved byte of the table entries does not
  // count as a difference.
  bool same =
      src.Bpp() == dst.Bpp() && src.Masks() == dst.Masks() &&
      (src.Bpp() > 8 || std::equal(src.Table().begin(), src.Table().end(), dst.Table().begin(), dst.Table().end(),
                                   [](const RGBQUAD& a, const RGBQUAD& b) {
                                     return a.rgbRed == b.rgbRed && a.rgbGreen == b.rgbGreen && a.rgbBlue == b.rgbBlue;
                                   }));
  for (int i = 0; i < count; ++i) {
    uint32_t v = src.Get(sx + i, sy);
    // Differing formats go through a colour: the source decodes its value and the destination
    // encodes it in its own format.
    dst.Set(dx + i, dy, same ? v : dst.FromColor(src.ToColor(v)));
  }
}

}  // namespace plat::gdi

using namespace plat::gdi;

namespace {

// Sets the last error itself, so callers just return 0 when the result is null.
std::shared_ptr<Bitmap> FindBitmap(HBITMAP handle) {
  auto b = Find<Bitmap>(handle);
  if (!b) SetLastError(ERROR_INVALID_HANDLE);
  return b;
}

HBITMAP DefaultBitmapHandle() { return static_cast<HBITMAP>(DefaultBitmap()->handle); }

// Bitmap row (from the top) of DIB scan line `line` of a DIB as tall as the bitmap.
int BitmapRowOfLine(const Surface& s, bool topDownDib, int line) { return topDownDib ? line : s.Height() - 1 - line; }

}  // namespace

extern "C" {

HBITMAP WINAPI CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  if (width < 0 || height < 0 || planes != 1 ||
      (bitsPerPixel != 1 && bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // An empty size is not an error: it yields the shared default bitmap, but after the other
  // arguments have been checked.
  if (width == 0 || height == 0) return DefaultBitmapHandle();
  auto s = Surface::Create(width, height, static_cast<int>(bitsPerPixel), RowAlign::Word, true);
  // Reads the surface's full byte size, so the caller's rows have to be word-aligned: a one-bit
  // row 10 pixels wide takes 2 bytes.
  if (s && bits) std::memcpy(s->Bits(), bits, s->ByteSize());
  return AddBitmap(std::move(s), false);
}

HBITMAP WINAPI CreateBitmapIndirect(const BITMAP* bitmap) {
  if (!bitmap) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return CreateBitmap(bitmap->bmWidth, bitmap->bmHeight, bitmap->bmPlanes, bitmap->bmBitsPixel, bitmap->bmBits);
}

HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int width, int height) {
  auto dc = FindDc(hdc);
  if (!dc) return nullptr;
  if (width < 0 || height < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (width == 0 || height == 0) return DefaultBitmapHandle();
  std::shared_ptr<Bitmap> selected;
  {
    // The lock guards the DC's selected bitmap. Copying the shared_ptr keeps that bitmap alive
    // after the lock is released.
    std::lock_guard<std::mutex> g(SelectionLock());
    if (dc->memory) selected = dc->state.bitmap;
  }
  // With a DIB section selected, the new bitmap is one too and takes over its depth, row order,
  // colour table and masks.
  if (selected && selected->dibSection) {
    const Surface& f = *selected->surface;
    return AddBitmap(Surface::Create(width, height, f.Bpp(), RowAlign::Dword, f.TopDown(), f.Table(), f.Masks()),
                     true);
  }
  // A memory DC passes on the depth of its selected bitmap, so a one-bit bitmap there leads to
  // another one-bit bitmap; other DCs use the screen depth.
  int bpp = selected ? selected->surface->Bpp() : kScreenBpp;
  return AddBitmap(Surface::Create(width, height, bpp, RowAlign::Word, true), false);
}

HBITMAP WINAPI CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD) {
  // Cleared before any check, so the caller finds null here after a failure.
  if (bits) *bits = nullptr;
  DibFormat f;
  if (!ReadDibFormat(info, usage, f)) return nullptr;
  if (section) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  auto s = Surface::Create(f.width, f.height, f.bpp, RowAlign::Dword, f.topDown, f.table, f.masks);
  // The pointer has to be taken before the surface is moved into the bitmap, as s is empty
  // afterwards.
  BYTE* memory = s ? s->Bits() : nullptr;
  HBITMAP h = AddBitmap(std::move(s), true);
  if (h && bits) *bits = memory;
  return h;
}

HBITMAP WINAPI CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                              const BITMAPINFO* info, UINT usage) {
  if (!header || header->biWidth < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Without a DC the screen's is borrowed for the format and released once the bitmap exists.
  HDC screen = hdc ? nullptr : GetDC(nullptr);
  LONG height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
  HBITMAP h = CreateCompatibleBitmap(hdc ? hdc : screen, header->biWidth, height);
  if (screen) ReleaseDC(nullptr, screen);
  // The header gave the size, while info describes the layout of the supplied pixels. They are
  // copied when CBM_INIT is set and both pointers are present.
  if (h && (init & CBM_INIT) && bits && info) SetDIBits(hdc, h, 0, static_cast<UINT>(height), bits, info, usage);
  return h;
}

int WINAPI GetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO info, UINT usage) {
  auto b = FindBitmap(bitmap);
  if (!b) return 0;
  if (!info || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const Surface& s = *b->surface;
  BITMAPINFOHEADER& h = info->bmiHeader;
  // A zero bit count with no buffer asks for the bitmap's own format: the header is filled in and
  // no colour table is written.
  if (!bits && h.biBitCount == 0) {
    h.biWidth = s.Width();
    h.biHeight = s.Height();
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(s.Bpp());
    h.biCompression = BI_RGB;
    // Rows are padded to 4 bytes: 10 pixels at 24 bits take 32 bytes, so 5 rows give 160.
    h.biSizeImage = static_cast<DWORD>(RowBytes(s.Width(), s.Bpp(), RowAlign::Dword) * static_cast<size_t>(s.Height()));
    h.biClrUsed = 0;
    h.biClrImportant = 0;
    return 1;
  }
  int bpp = h.biBitCount;
  // Output at 4 or 8 bits requires a bitmap of the same depth, whose table is then used; no
  // palette is built from other colours.
  if (h.biCompression != BI_RGB || usage != DIB_RGB_COLORS || !ValidBpp(bpp) ||
      ((bpp == 4 || bpp == 8) && s.Bpp() != bpp) || h.biWidth <= 0 || h.biHeight == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::vector<RGBQUAD> table = bpp == s.Bpp() ? s.Table() : std::vector<RGBQUAD>{};
  if (bpp <= 8) {
    // One-bit output from a bitmap of another depth uses a black and white table.
    if (table.empty()) table = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
    // The caller's BITMAPINFO has room for the whole table of its bit count.
    std::memcpy(reinterpret_cast<BYTE*>(&h) + h.biSize, table.data(), table.size() * sizeof(RGBQUAD));
  }
  size_t stride = RowBytes(h.biWidth, bpp, RowAlign::Dword);
  h.biSizeImage = static_cast<DWORD>(stride * static_cast<size_t>(h.biHeight < 0 ? -h.biHeight : h.biHeight));
  // Without a buffer the call ends here, with the colour table and biSizeImage filled in.
  if (!bits) return 1;
  if (start >= static_cast<UINT>(s.Height())) return 0;
  // Cuts the request at the last line: start 15 and 10 lines of a 20-row bitmap give 5.
  int count = static_cast<int>(std::min<UINT>(lines, static_cast<UINT>(s.Height()) - start));
  if (count == 0) return 0;
  auto out = Surface::Wrap(static_cast<BYTE*>(bits), h.biWidth, count, bpp, RowAlign::Dword, true, table);
  if (!out) return 0;
  // Clears the row padding and any columns beyond the bitmap's width, which the copy below does
  // not reach.
  std::memset(bits, 0, out->ByteSize());
  int width = std::min(h.biWidth, static_cast<LONG>(s.Width()));
  for (int j = 0; j < count; ++j)
    CopyRow(s, 0, BitmapRowOfLine(s, h.biHeight < 0, static_cast<int>(start) + j), *out, 0, j, width);
  return count;
}

int WINAPI SetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info,
                     UINT usage) {
  auto b = FindBitmap(bitmap);
  if (!b) return 0;
  DibFormat f;
  if (!bits || !ReadDibFormat(info, usage, f)) return 0;
  Surface& s = *b->surface;
  if (start >= static_cast<UINT>(std::min(f.height, s.Height()))) return 0;
  // The shorter of the two heights limits the transfer: a 12-line DIB with start 10 supplies at
  // most 2 lines, even to a taller bitmap.
  UINT available = static_cast<UINT>(std::min(f.height, s.Height())) - start;
  int count = static_cast<int>(std::min(lines, available));
  auto in =
      Surface::Wrap(static_cast<BYTE*>(const_cast<void*>(bits)), f.width, count, f.bpp, RowAlign::Dword, true, f.table,
                    f.masks);
  if (!in) return 0;
  int width = std::min(f.width, s.Width());
  for (int j = 0; j < count; ++j)
    CopyRow(*in, 0, j, s, 0, BitmapRowOfLine(s, f.topDown, static_cast<int>(start) + j), width);
  return count;
}

LONG WINAPI GetBitmapBits(HBITMAP bitmap, LONG size, LPVOID bits) {
  auto b = FindBitmap(bitmap);
  if (!b) return 0;
  const Surface& s = *b->surface;
  size_t stride = RowBytes(s.Width(), s.Bpp(), RowAlign::Word);
  size_t total = stride * static_cast<size_t>(s.Height());
  // A null buffer asks for the size in bytes.
  if (!bits) return static_cast<LONG>(total);
  size_t wanted = size < 0 ? 0 : std::min(total, static_cast<size_t>(size));
  BYTE* out = static_cast<BYTE*>(bits);
  // Copies row by row because stored rows can be wider than the caller's: 6 pixels at 24 bits take
  // 18 bytes word-aligned but 20 in a DIB section. The last piece may be partial: size 10 with an
  // 8-byte stride copies 8 and then 2.
  for (size_t done = 0, y = 0; done < wanted; done += stride, ++y)
    std::memcpy(out + done, s.Row(static_cast<int>(y)), std::min(stride, wanted - done));
  return static_cast<LONG>(wanted);
}

LONG WINAPI SetBitmapBits(HBITMAP bitmap, DWORD size, const void* bits) {
  auto b = FindBitmap(bitmap);
  if (!b || !bits) return 0;
  Surface& s = *b->surface;
  size_t stride = RowBytes(s.Width(), s.Bpp(), RowAlign::Word);
  // Bytes beyond the bitmap's size are ignored; a shorter buffer leaves the remaining pixels as
  // they were.
  size_t wanted = std::min(stride * static_cast<size_t>(s.Height()), static_cast<size_t>(size));
  const BYTE* in = static_cast<const BYTE*>(bits);
  for (size_t done = 0, y = 0; done < wanted; done += stride, ++y)
    std::memcpy(s.Row(static_cast<int>(y)), in + done, std::min(stride, wanted - done));
  return static_cast<LONG>(wanted);
}

}  // extern "C"
