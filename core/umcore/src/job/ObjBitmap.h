// CObjBitmap: the print job's device-independent bitmap. It keeps a BITMAPINFOHEADER with
// room for a 256-entry colour table and its pixels, and makes its GDI objects (a DIB
// section or a global pixel block, and a logical palette) only when asked.
#pragma once

#include <cstdint>

#include "umcore/ApiObjBitmap.h"

class CApiPrintJob;

class CObjBitmap : public CApiObjBitmap {
 public:
  // Flag bits: the colour-table size in bytes (bits 0-11), pixels in an owned heap block,
  // the job's page surface.
  static constexpr uint32_t kColorTableSizeMask = 0xFFF;
  static constexpr uint32_t kOwnsHeapBits = 1u << 12;
  static constexpr uint32_t kPageSurface = 1u << 14;
  static constexpr uint32_t kMaxColors = 256;

  CObjBitmap();
  ~CObjBitmap() override;
  CObjBitmap(const CObjBitmap&) = delete;
  CObjBitmap& operator=(const CObjBitmap&) = delete;

  HBITMAP GetHandle() override;
  bool IsValid() override;
  uint32_t GetStride() override;
  HPALETTE GetPalette() override;
  HBITMAP CreateDib(HDC hdc) override;
  BITMAPINFOHEADER* GetInfoHeader() override { return &m_info.header; }
  RGBQUAD* GetColorTable() override { return m_info.colors; }
  BYTE* GetBits() override { return m_pBits; }
  uint32_t GetColorUsage() override { return m_colorUsage; }
  int32_t GetReserved() override { return m_reserved; }
  void SetColorUsage(uint32_t usage) override { m_colorUsage = usage; }
  bool WriteBits(const void* source, uint32_t length, uint32_t offset) override;
  bool Reset(uint32_t width, uint32_t height, uint32_t bitsPerPixel, uint32_t planes) override;
  bool SelectPalette(HDC hdc) override;
  HBITMAP SelectIntoDC(HDC hdc) override;
  CApiObjBitmap* CopyFrom(CApiObjBitmap* source) override;
  bool IsPageSurface() override { return (m_flags & kPageSurface) != 0; }
  bool AllocBits(const void* source, uint32_t length, uint32_t offset) override;
  bool SetTrueColor24() override;

  // The job that made the bitmap and the id by which drawing records name it (0: none).
  void SetOwner(CApiPrintJob* owner, uint32_t id);
  CApiPrintJob* GetOwner() const { return m_owner; }
  uint32_t GetId() const { return m_id; }
  void SetPageSurface(bool on) { m_flags = on ? (m_flags | kPageSurface) : (m_flags & ~kPageSurface); }
  uint32_t GetColorTableSize() const { return m_flags & kColorTableSizeMask; }
  bool UsesGlobalMemory() const { return m_bGlobalMemory; }
  // Colours of a palette format: biClrUsed (at most 256), or 2 to the bit count.
  uint32_t GetColorCount() const;

 private:
  // Pixel bytes of the current format (stride x absolute height); 0 when that does not
  // fit in 32 bits.
  uint32_t ImageSize();
  // Frees a global or heap pixel block the object owns and forgets the pixel pointer.
  void ReleasePixels();
  void DeleteBitmapHandle();
  void DeletePalette();
  bool HasPaletteFormat() const { return (m_info.header.biBitCount & 0xF) != 0; }

  bool m_bGlobalMemory = false;
  uint32_t m_globalSize = 0;
  CApiPrintJob* m_owner = nullptr;
  HBITMAP m_hBitmap = nullptr;
  uint32_t m_id = 0;
  HPALETTE m_hPalette = nullptr;
  HPALETTE m_hSavedPalette = nullptr;
  HDC m_hSelectionDc = nullptr;
  HGDIOBJ m_hSavedBitmap = nullptr;
  int32_t m_reserved = 0;
  uint32_t m_colorUsage = DIB_RGB_COLORS;
  BYTE* m_pBits = nullptr;
  uint32_t m_flags = 0;
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colors[kMaxColors];
  } m_info{};
};
