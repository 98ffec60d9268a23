// CApiObjBitmap: the print job's bitmap render object (a DIB with its header, colour
// table and pixels) as modules and plug-ins see it. The slot order is fixed: modules
// built apart call it.
#pragma once

#include <windows.h>

#include <cstdint>

class CApiObjBitmap {
 public:
  virtual ~CApiObjBitmap() = default;
  virtual HBITMAP GetHandle() = 0;
  // biWidth and biHeight are both non-zero.
  virtual bool IsValid() = 0;
  // Bytes per row: ((width x bits + 31) / 32) x 4.
  virtual uint32_t GetStride() = 0;
  virtual HPALETTE GetPalette() = 0;
  // Creates the pixel storage (the DC may be null).
  virtual HBITMAP CreateDib(HDC dc) = 0;
  virtual BITMAPINFOHEADER* GetInfoHeader() = 0;
  // The colour table right after the header (room for 256 entries).
  virtual RGBQUAD* GetColorTable() = 0;
  virtual BYTE* GetBits() = 0;
  virtual uint32_t GetColorUsage() = 0;
  virtual uint32_t GetReserved() = 0;
  virtual void SetColorUsage(uint32_t usage) = 0;
  virtual bool WriteBits(const void* source, uint32_t length, uint32_t offset) = 0;
  // 0 keeps the current value.
  virtual bool Reset(uint32_t width, uint32_t height, uint32_t bitsPerPixel, uint32_t planes) = 0;
  virtual bool SelectPalette(HDC dc) = 0;
  virtual HBITMAP SelectIntoDC(HDC dc) = 0;
  // Copies the source's format (owner, colour usage, header, colour table), not its pixels.
  virtual CApiObjBitmap* CopyFrom(CApiObjBitmap* source) = 0;
  virtual bool IsPageSurface() = 0;
  virtual bool AllocBits(const void* source, uint32_t length, uint32_t offset) = 0;
  virtual bool SetTrueColor24() = 0;
};
