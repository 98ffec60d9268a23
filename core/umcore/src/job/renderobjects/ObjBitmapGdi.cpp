// The bitmap's GDI side: its pixel storage (a DIB section or a global block, as the job's
// render filter wants), its logical palette and its selection into a device context.
#include <algorithm>
#include <cstring>
#include <vector>

#include "job/ObjBitmap.h"
#include "job/RenderObjectJob.h"

HBITMAP CObjBitmap::CreateDib(HDC hdc) {
  if (renderjob::UsesDibSections(m_owner)) {
    if (!IsValid()) return nullptr;
    DeleteBitmapHandle();
    HDC screen = nullptr;
    if (!hdc && m_colorUsage == DIB_PAL_COLORS) hdc = screen = GetDC(nullptr);
    ReleasePixels();
    void* bits = nullptr;
    m_hBitmap = CreateDIBSection(hdc, reinterpret_cast<const BITMAPINFO*>(&m_info), m_colorUsage, &bits, nullptr, 0);
    m_pBits = m_hBitmap ? static_cast<BYTE*>(bits) : nullptr;
    if (screen) ReleaseDC(nullptr, screen);
    m_info.header.biSizeImage = ImageSize();
    return m_hBitmap;
  }
  ReleasePixels();
  // A header without width, height or depth (or too large) has no pixels to give, and a
  // failed allocation none either: both answer failure, never the flag without pixels.
  const uint32_t size = IsValid() ? ImageSize() : 0;
  m_pBits = size ? static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, size)) : nullptr;
  m_info.header.biSizeImage = m_globalSize = m_pBits ? size : 0;
  if (!m_pBits) return nullptr;
  std::memset(m_pBits, 0xFF, size);
  m_bGlobalMemory = true;
  return reinterpret_cast<HBITMAP>(1);
}

// Pixels that live in global memory have no DIB section; making one here would drop them,
// so the answer is null. Pixels in an owned heap block move into the new DIB section.
HBITMAP CObjBitmap::GetHandle() {
  if (m_hBitmap || m_bGlobalMemory) return m_hBitmap;
  std::vector<BYTE> kept;
  if (m_pBits && (m_flags & kOwnsHeapBits)) kept.assign(m_pBits, m_pBits + m_info.header.biSizeImage);
  CreateDib(nullptr);
  if (m_hBitmap && m_pBits && !kept.empty())
    std::memcpy(m_pBits, kept.data(), std::min<size_t>(kept.size(), m_info.header.biSizeImage));
  return m_hBitmap;
}

HPALETTE CObjBitmap::GetPalette() {
  if (m_hPalette) return m_hPalette;
  const uint32_t bits = m_info.header.biBitCount;
  if (bits < 1 || bits > 8) return nullptr;
  const uint32_t count = GetColorCount();
  std::vector<BYTE> block(sizeof(LOGPALETTE) + count * sizeof(PALETTEENTRY));
  auto* log = reinterpret_cast<LOGPALETTE*>(block.data());
  log->palVersion = 0x300;
  log->palNumEntries = static_cast<WORD>(count);
  for (uint32_t i = 0; i < count; ++i)
    log->palPalEntry[i] = PALETTEENTRY{m_info.colors[i].rgbRed, m_info.colors[i].rgbGreen, m_info.colors[i].rgbBlue, 0};
  m_hPalette = CreatePalette(log);
  return m_hPalette;
}

bool CObjBitmap::SelectPalette(HDC hdc) {
  if (!hdc && !m_hSavedPalette) return true;
  if (m_hSavedPalette && m_hSelectionDc) {
    ::SelectPalette(m_hSelectionDc, m_hSavedPalette, FALSE);
    m_hSavedPalette = nullptr;
    m_hSelectionDc = nullptr;
  }
  if (!m_hPalette && HasPaletteFormat() && !GetPalette()) return false;
  if (!m_hPalette || !hdc) return true;
  HPALETTE previous = ::SelectPalette(hdc, m_hPalette, FALSE);
  RealizePalette(hdc);
  if (!previous) {
    m_hSelectionDc = nullptr;
    return false;
  }
  m_hSavedPalette = previous;
  m_hSelectionDc = hdc;
  return true;
}

HBITMAP CObjBitmap::SelectIntoDC(HDC hdc) {
  if (!hdc && !m_hSavedPalette && !m_hSavedBitmap) return m_hBitmap;
  if (!GetHandle()) return nullptr;
  if (m_hSelectionDc) {
    if (m_hSavedBitmap) SelectObject(m_hSelectionDc, m_hSavedBitmap);
    if (m_hSavedPalette) ::SelectPalette(m_hSelectionDc, m_hSavedPalette, FALSE);
    m_hSavedBitmap = nullptr;
    m_hSavedPalette = nullptr;
    m_hSelectionDc = nullptr;
  }
  if (hdc) {
    m_hSavedBitmap = SelectObject(hdc, m_hBitmap);
    m_hSelectionDc = hdc;
    if (!m_hPalette && HasPaletteFormat()) GetPalette();
    if (m_hPalette) {
      m_hSavedPalette = ::SelectPalette(hdc, m_hPalette, FALSE);
      RealizePalette(hdc);
    }
  }
  return m_hBitmap;
}
