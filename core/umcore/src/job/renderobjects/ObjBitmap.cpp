// The bitmap's format, its pixel memory and its lifecycle.
#include "job/ObjBitmap.h"

#include <cstdlib>
#include <cstring>

CObjBitmap::CObjBitmap() {
  m_info.header.biSize = sizeof(BITMAPINFOHEADER);
  m_flags = sizeof(m_info.colors);
}

CObjBitmap::~CObjBitmap() {
  DeleteBitmapHandle();
  DeletePalette();
  ReleasePixels();
}

void CObjBitmap::SetOwner(CApiPrintJob* owner, uint32_t id) {
  m_owner = owner;
  m_id = id;
}

bool CObjBitmap::IsValid() { return m_info.header.biWidth != 0 && m_info.header.biHeight != 0; }

uint32_t CObjBitmap::GetStride() {
  const uint32_t bits = static_cast<uint32_t>(m_info.header.biWidth) * m_info.header.biBitCount;
  return (bits + 31) / 32 * 4;
}

uint32_t CObjBitmap::ImageSize() {
  const int64_t height = m_info.header.biHeight;
  const uint64_t size = uint64_t{GetStride()} * static_cast<uint64_t>(height < 0 ? -height : height);
  return size > UINT32_MAX ? 0 : static_cast<uint32_t>(size);
}

uint32_t CObjBitmap::GetColorCount() const {
  if (m_info.header.biClrUsed) return m_info.header.biClrUsed < kMaxColors ? m_info.header.biClrUsed : kMaxColors;
  const uint32_t bits = m_info.header.biBitCount;
  return bits >= 1 && bits <= 8 ? 1u << bits : 0;
}

void CObjBitmap::ReleasePixels() {
  if (m_bGlobalMemory) {
    if (m_pBits) GlobalFree(m_pBits);
    m_bGlobalMemory = false;
    m_globalSize = 0;
  }
  if (m_flags & kOwnsHeapBits) {
    std::free(m_pBits);
    m_flags &= ~kOwnsHeapBits;
  }
  m_pBits = nullptr;
}

// GDI refuses to delete a bitmap that is selected into a DC: the selection is undone
// first, so that the handle is not lost and the DC gets back what it held.
void CObjBitmap::DeleteBitmapHandle() {
  if (!m_hBitmap) return;
  if (m_hSelectionDc && m_hSavedBitmap) SelectIntoDC(nullptr);
  DeleteObject(m_hBitmap);
  m_hBitmap = nullptr;
}

void CObjBitmap::DeletePalette() {
  if (!m_hPalette) return;
  DeleteObject(m_hPalette);
  m_hPalette = nullptr;
}

bool CObjBitmap::WriteBits(const void* source, uint32_t length, uint32_t offset) {
  if (!m_pBits && !CreateDib(nullptr)) return false;
  if (!source || !m_pBits) return false;
  if (uint64_t{length} + offset > m_info.header.biSizeImage) return false;
  std::memcpy(m_pBits + offset, source, length);
  return true;
}

bool CObjBitmap::AllocBits(const void* source, uint32_t length, uint32_t offset) {
  if (!m_pBits && m_info.header.biSizeImage) {
    m_pBits = static_cast<BYTE*>(std::malloc(m_info.header.biSizeImage));
    if (m_pBits) m_flags |= kOwnsHeapBits;
  }
  if (!m_pBits || uint64_t{length} + offset > m_info.header.biSizeImage) return false;
  if (length == 0) return true;
  if (!source) return false;
  std::memcpy(m_pBits + offset, source, length);
  return true;
}

bool CObjBitmap::Reset(uint32_t width, uint32_t height, uint32_t bitsPerPixel, uint32_t planes) {
  DeleteBitmapHandle();
  DeletePalette();
  ReleasePixels();
  BITMAPINFOHEADER& h = m_info.header;
  if (width) h.biWidth = static_cast<LONG>(width);
  if (height) h.biHeight = static_cast<LONG>(height);
  if (bitsPerPixel) h.biBitCount = static_cast<WORD>(bitsPerPixel);
  if (planes) h.biPlanes = static_cast<WORD>(planes);
  if (!h.biWidth) h.biWidth = 1;
  if (!h.biHeight) h.biHeight = 1;
  if (!h.biBitCount) h.biBitCount = 1;
  if (!h.biPlanes) h.biPlanes = 1;
  h.biSizeImage = ImageSize();
  return true;
}

bool CObjBitmap::SetTrueColor24() {
  m_info.header.biBitCount = 24;
  m_info.header.biPlanes = 1;
  m_info.header.biCompression = BI_RGB;
  m_colorUsage = DIB_RGB_COLORS;
  return true;
}

CApiObjBitmap* CObjBitmap::CopyFrom(CApiObjBitmap* source) {
  if (!source || source == this) return this;
  auto* from = dynamic_cast<CObjBitmap*>(source);
  DeleteBitmapHandle();
  DeletePalette();
  ReleasePixels();
  m_globalSize = 0;
  m_owner = from ? from->m_owner : nullptr;
  m_id = 0;
  m_hSavedPalette = nullptr;
  m_hSelectionDc = nullptr;
  m_hSavedBitmap = nullptr;
  m_colorUsage = source->GetColorUsage();
  m_info = {};
  m_info.header = *source->GetInfoHeader();
  m_flags = sizeof(m_info.colors);
  uint32_t tableBytes = from ? from->GetColorTableSize() : sizeof(m_info.colors);
  if (tableBytes > sizeof(m_info.colors)) tableBytes = sizeof(m_info.colors);
  std::memcpy(m_info.colors, source->GetColorTable(), tableBytes);
  return this;
}
