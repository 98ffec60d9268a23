// LoadImage and LoadBitmap for RT_BITMAP resources. A bitmap resource is a BMP file without
// its 14-byte file header: a BITMAPINFOHEADER (or a later, longer header), the colour table,
// then the pixel rows.
#include <cstring>
#include <vector>

#include "library/resources_api.h"
#include "win/resources.h"

namespace {

// A bitmap resource checked against its size, with a BITMAPINFO of 40-byte header ready
// for the GDI calls.
struct BitmapResource {
  std::vector<uint8_t> info;  // BITMAPINFOHEADER + colour table
  // Points into the module's resource data and is not owned, so it is good only while the module
  // stays loaded.
  const uint8_t* bits = nullptr;
  int width = 0;
  // The sign is kept in the header inside info, where a negative biHeight marks rows stored from
  // the top down.
  int height = 0;  // absolute
  int bitCount = 0;
  const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(info.data()); }
};

// Checks everything before the first write to out, so a refused resource leaves it untouched. The
// header is copied out because data need not be aligned.
bool ReadBitmap(const uint8_t* data, uint32_t size, BitmapResource* out) {
  BITMAPINFOHEADER h;
  if (size < sizeof h) return false;
  std::memcpy(&h, data, sizeof h);
  if (h.biSize < sizeof h || h.biSize > size || h.biPlanes != 1 || h.biCompression != BI_RGB) return false;
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN || h.biWidth > 0x8000) return false;
  switch (h.biBitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return false;
  }
  // A zero biClrUsed stands for the full table, so an 8-bit image has 256 colours and a 4-bit one
  // 16.
  uint64_t colours = h.biBitCount <= 8 ? (h.biClrUsed ? h.biClrUsed : (1u << h.biBitCount)) : 0;
  if (h.biBitCount <= 8 && colours > (1u << h.biBitCount)) return false;
  uint64_t height = static_cast<uint64_t>(h.biHeight < 0 ? -static_cast<int64_t>(h.biHeight) : h.biHeight);
  // Rows are padded to 32 bits: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32 * 4 gives 32
  // bytes, not 30.
  uint64_t stride = (static_cast<uint64_t>(h.biWidth) * h.biBitCount + 31) / 32 * 4;
  uint64_t bitsAt = h.biSize + colours * 4;
  // With both sides at 0x8000 and 32 bits a pixel, stride * height is 2^32, which is why the sums
  // are 64-bit. Past this check the product is no larger than size and fits the DWORD below.
  if (height > 0x8000 || bitsAt + stride * height > size) return false;
  out->info.assign(sizeof(BITMAPINFOHEADER) + colours * 4, 0);
  // Fields of a longer header are dropped. GDI looks for the colour table biSize bytes in, so
  // biSize must match the shortened header.
  h.biSize = sizeof h;
  h.biClrUsed = static_cast<DWORD>(colours);
  h.biSizeImage = static_cast<DWORD>(stride * height);
  std::memcpy(out->info.data(), &h, sizeof h);
  // h.biSize no longer holds the original length here, so the table's place is counted back from
  // bitsAt.
  std::memcpy(out->info.data() + sizeof h, data + (bitsAt - colours * 4), colours * 4);
  out->bits = data + bitsAt;
  out->width = h.biWidth;
  out->height = static_cast<int>(height);
  out->bitCount = h.biBitCount;
  return true;
}

// A new bitmap of the kind flags ask for, of size width x height, with undefined pixels
// unless fill is given.
HBITMAP MakeBitmap(const BitmapResource& b, int width, int height, UINT flags, bool fill) {
  if (flags & LR_CREATEDIBSECTION) {
    // Works on a copy, since b must go on describing the source pixels at their natural size.
    std::vector<uint8_t> info = b.info;
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
    bool topDown = h->biHeight < 0;
    h->biWidth = width;
    // Keeping the sign keeps the row order of the source, so the rows can be copied straight
    // across below.
    h->biHeight = topDown ? -height : height;
    h->biSizeImage = 0;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS, &bits,
                                      nullptr, 0);
    // Copies the natural image size, so fill may be given only when width and height are those of
    // b.
    if (bitmap && fill) std::memcpy(bits, b.bits, b.Info()->bmiHeader.biSizeImage);
    return bitmap;
  }
  HBITMAP bitmap = nullptr;
  HDC screen = GetDC(nullptr);
  if (b.bitCount == 1 || (flags & LR_MONOCHROME)) bitmap = CreateBitmap(width, height, 1, 1, nullptr);
  else bitmap = CreateCompatibleBitmap(screen, width, height);
  // SetDIBits answers the number of rows it set; fewer than height counts as failure and the
  // half-made bitmap is deleted.
  if (bitmap && fill &&
      SetDIBits(screen, bitmap, 0, static_cast<UINT>(height), b.bits, b.Info(), DIB_RGB_COLORS) != height) {
    DeleteObject(bitmap);
    bitmap = nullptr;
  }
  ReleaseDC(nullptr, screen);
  return bitmap;
}

// The natural-size bitmap drawn into a new one of the requested size.
HBITMAP Stretched(HBITMAP natural, const BitmapResource& b, int width, int height, UINT flags) {
  // This function takes over natural and deletes it whether or not the stretch works. The target
  // needs no fill because StretchBlt covers all of it.
  HBITMAP target = MakeBitmap(b, width, height, flags, false);
  HDC from = CreateCompatibleDC(nullptr);
  HDC to = CreateCompatibleDC(nullptr);
  bool ok = target && from && to;
  if (ok) {
    HGDIOBJ oldFrom = SelectObject(from, natural);
    HGDIOBJ oldTo = SelectObject(to, target);
    SetStretchBltMode(to, COLORONCOLOR);
    ok = oldFrom && oldTo && StretchBlt(to, 0, 0, width, height, from, 0, 0, b.width, b.height, SRCCOPY);
    // The old objects go back in before the DCs are deleted: a bitmap still selected into a DC
    // cannot be deleted, nor selected into another DC by the caller.
    if (oldFrom) SelectObject(from, oldFrom);
    if (oldTo) SelectObject(to, oldTo);
  }
  if (from) DeleteDC(from);
  if (to) DeleteDC(to);
  DeleteObject(natural);
  if (!ok && target) {
    DeleteObject(target);
    target = nullptr;
  }
  return target;
}

HANDLE LoadBitmapResource(HINSTANCE instance, const plat::ResourceId& name, UINT type, int cx, int cy, UINT flags) {
  if (type != IMAGE_BITMAP || (flags & LR_LOADFROMFILE) || cx < 0 || cy < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HRSRC resource = plat::FindModuleResource(instance, plat::ResourceId{2, {}}, name, 0);
  const uint8_t* data = nullptr;
  uint32_t size = 0;
  // When the find fails, the last error it set is left for the caller.
  if (!resource || !plat::ResourceBytes(resource, &data, &size)) return nullptr;
  BitmapResource b;
  if (!ReadBitmap(data, size, &b)) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  HBITMAP natural = MakeBitmap(b, b.width, b.height, flags, true);
  if (!natural) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // Each zero side is replaced on its own, without keeping proportions: cx 64 and cy 0 on a 32 x
  // 16 bitmap give 64 x 16.
  int width = cx ? cx : b.width, height = cy ? cy : b.height;
  if (width == b.width && height == b.height) return natural;
  // natural must not be touched after this call, which has deleted it.
  HBITMAP stretched = Stretched(natural, b, width, height, flags);
  if (!stretched) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return stretched;
}

}  // namespace

extern "C" {

HANDLE WINAPI LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy, UINT flags) {
  return LoadBitmapResource(instance, plat::ResourceId::FromW(name), type, cx, cy, flags);
}

HANDLE WINAPI LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy, UINT flags) {
  return LoadBitmapResource(instance, plat::ResourceId::FromA(name), type, cx, cy, flags);
}

// Zero sizes and flags mean the natural size and a device bitmap, not a DIB section.
HBITMAP WINAPI LoadBitmapW(HINSTANCE instance, LPCWSTR name) {
  return static_cast<HBITMAP>(LoadImageW(instance, name, IMAGE_BITMAP, 0, 0, 0));
}

HBITMAP WINAPI LoadBitmapA(HINSTANCE instance, LPCSTR name) {
  return static_cast<HBITMAP>(LoadImageA(instance, name, IMAGE_BITMAP, 0, 0, 0));
}

}  // extern "C"
