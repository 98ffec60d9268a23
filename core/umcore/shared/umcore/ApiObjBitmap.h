// CApiObjBitmap: a device-independent bitmap of the print job (the page surface, blit
// sources and targets, scratch bitmaps) as modules and plug-ins see it. The job creates,
// pools and deletes these objects; callers delete only bitmaps they asked for unpooled.
// Slot order is fixed: modules built apart call these operations by position.
#pragma once

#include <windows.h>

#include <cstdint>

class CApiObjBitmap {
 public:
  // Releases the GDI bitmap, the palette and the pixel memory the object owns.
  virtual ~CApiObjBitmap() = default;
  // The DIB section, made (with no DC) when there is none; null when the pixels live in
  // global memory.
  virtual HBITMAP GetHandle() = 0;
  // Width and height are both non-zero.
  virtual bool IsValid() = 0;
  // Bytes per row: ((width x bits per pixel + 31) / 32) x 4.
  virtual uint32_t GetStride() = 0;
  // The logical palette, made on first use for 1 to 8 bits per pixel; null otherwise.
  virtual HPALETTE GetPalette() = 0;
  // Makes the pixel storage: answers the HBITMAP of a new DIB section, 1 when the pixels
  // went to global memory, 0 for a header without width or height.
  virtual HBITMAP CreateDib(HDC hdc) = 0;
  // The header inside the object (writable).
  virtual BITMAPINFOHEADER* GetInfoHeader() = 0;
  // The colour table right after the header (writable, room for 256 entries).
  virtual RGBQUAD* GetColorTable() = 0;
  // The pixels; null until they exist.
  virtual BYTE* GetBits() = 0;
  // DIB_RGB_COLORS or DIB_PAL_COLORS.
  virtual uint32_t GetColorUsage() = 0;
  // Always 0.
  virtual int32_t GetReserved() = 0;
  virtual void SetColorUsage(uint32_t usage) = 0;
  // Copies length bytes to the pixels at offset, making the pixels first when there are
  // none; false (nothing copied) when they do not fit in biSizeImage.
  virtual bool WriteBits(const void* source, uint32_t length, uint32_t offset) = 0;
  // Drops the GDI objects and the pixels and takes the non-zero arguments as the new
  // format (a value that is then 0 becomes 1). Always true.
  virtual bool Reset(uint32_t width, uint32_t height, uint32_t bitsPerPixel, uint32_t planes) = 0;
  // Selects the palette into the DC (or undoes the last selection); false when a palette
  // format has no palette or GDI refused.
  virtual bool SelectPalette(HDC hdc) = 0;
  // Selects the bitmap and its palette into the DC; with null puts back what the DC held.
  virtual HBITMAP SelectIntoDC(HDC hdc) = 0;
  // Takes the source's format (owner, colour usage, header, colour table), not its
  // pixels: the copy has no pixels and no GDI objects. Answers this object.
  virtual CApiObjBitmap* CopyFrom(CApiObjBitmap* source) = 0;
  virtual bool IsPageSurface() = 0;
  // Copies length bytes to an owned heap block of biSizeImage bytes at offset; false when
  // they do not fit or no block could be had.
  virtual bool AllocBits(const void* source, uint32_t length, uint32_t offset) = 0;
  // 24 bits per pixel, 1 plane, BI_RGB, DIB_RGB_COLORS. Always true.
  virtual bool SetTrueColor24() = 0;
};
