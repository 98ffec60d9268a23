// CTransparentBitmap: building the image and mask pairs, greying, and drawing them.
#include "printerdata/TransparentBitmap.h"

#include <cstdlib>

namespace {

// A top-down DIB section of 16, 24 or 32 bits per pixel; null for any other depth.
HBITMAP CreateTopDownDib(HDC dc, int width, int height, WORD bitsPerPixel) {
  if (bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32) return nullptr;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -std::abs(height);
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = bitsPerPixel;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  return CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
}

void DeleteBitmap(HBITMAP* bitmap) {
  if (*bitmap) DeleteObject(*bitmap);
  *bitmap = nullptr;
}

bool IsGrey(const BYTE* pixel) { return pixel[0] == pixel[1] && pixel[1] == pixel[2]; }

// Greys the pixels of a 24-bit DIB section in place (see CreateDisabledFromBitmap).
void GreyDibSection(const BITMAP& bm) {
  if (!bm.bmBits || bm.bmBitsPixel != 24 || bm.bmWidth <= 0 || bm.bmWidthBytes < bm.bmWidth * 3) return;
  BYTE* rows = static_cast<BYTE*>(bm.bmBits);
  const BYTE reference[3] = {rows[0], rows[1], rows[2]};
  const int height = std::abs(bm.bmHeight);
  for (int y = 0; y < height; ++y) {
    BYTE* pixel = rows + static_cast<size_t>(y) * static_cast<size_t>(bm.bmWidthBytes);
    for (int x = 0; x < bm.bmWidth; ++x, pixel += 3) {
      bool isReference = pixel[0] == reference[0] && pixel[1] == reference[1] && pixel[2] == reference[2];
      if (isReference || IsGrey(pixel)) continue;
      // 0.30 R + 0.59 G + 0.11 B in hundredths, so that truncation is exact.
      int grey = (30 * pixel[2] + 59 * pixel[1] + 11 * pixel[0]) / 100;
      if (grey > 255) grey = 255;
      pixel[0] = pixel[1] = pixel[2] = static_cast<BYTE>(grey);
    }
  }
}

}  // namespace

void CTransparentBitmap::ReleaseNormal() {
  DeleteBitmap(&m_hImage);
  DeleteBitmap(&m_hMask);
}

void CTransparentBitmap::ReleaseDisabled() {
  DeleteBitmap(&m_hDisabledImage);
  DeleteBitmap(&m_hDisabledMask);
}

void CTransparentBitmap::Release() {
  ReleaseNormal();
  ReleaseDisabled();
}

bool CTransparentBitmap::CreateFromBitmap(HBITMAP source) {
  ReleaseNormal();
  BuildPair(source, &m_hImage, &m_hMask);
  return true;
}

bool CTransparentBitmap::CreateDisabledFromBitmap(HBITMAP source) {
  ReleaseDisabled();
  BITMAP bm = {};
  if (GetObject(source, sizeof(bm), &bm)) GreyDibSection(bm);
  BuildPair(source, &m_hDisabledImage, &m_hDisabledMask);
  return true;
}

bool CTransparentBitmap::TakeBitmap(HBITMAP source) {
  if (!source) return false;
  CreateFromBitmap(source);
  DeleteObject(source);
  return true;
}

bool CTransparentBitmap::LoadFromResource(HINSTANCE module, uint16_t id) {
  auto* loaded = static_cast<HBITMAP>(LoadImageA(module, MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  if (!loaded) return false;
  CreateFromBitmap(loaded);
  DeleteObject(loaded);
  return true;
}

void CTransparentBitmap::BuildPair(HBITMAP source, HBITMAP* image, HBITMAP* mask) {
  m_source = {};
  GetObject(source, sizeof(m_source), &m_source);
  const int width = m_source.bmWidth;
  const int height = std::abs(m_source.bmHeight);

  HDC screen = GetDC(nullptr);
  *mask = CreateBitmap(width, height, 1, 1, nullptr);
  HBITMAP work = CreateBitmap(width, height, 1, 1, nullptr);
  *image = CreateTopDownDib(screen, width, height, 24);

  HDC sourceDC = CreateCompatibleDC(screen);
  HDC imageDC = CreateCompatibleDC(screen);
  HDC maskDC = CreateCompatibleDC(screen);
  HDC workDC = CreateCompatibleDC(screen);
  HGDIOBJ oldSource = SelectObject(sourceDC, source);
  HGDIOBJ oldImage = SelectObject(imageDC, *image);
  HGDIOBJ oldMask = SelectObject(maskDC, *mask);
  HGDIOBJ oldWork = SelectObject(workDC, work);

  BitBlt(imageDC, 0, 0, width, height, sourceDC, 0, 0, SRCCOPY);

  // Colour-to-monochrome copies turn the pixels of the source DC's background colour into
  // 1 and all others into 0: the mask is white exactly at the transparent colour.
  COLORREF previous = SetBkColor(imageDC, GetPixel(imageDC, width - 1, height - 1));
  BitBlt(maskDC, 0, 0, width, height, imageDC, 0, 0, SRCCOPY);
  BitBlt(workDC, 0, 0, width, height, imageDC, 0, 0, NOTSRCCOPY);
  SetBkColor(imageDC, previous);

  // The work bitmap's 0 bits become the image DC's text colour (black) and its 1 bits the
  // background colour (white): ANDing blackens exactly the transparent pixels.
  BitBlt(imageDC, 0, 0, width, height, workDC, 0, 0, SRCAND);

  SelectObject(workDC, oldWork);
  SelectObject(maskDC, oldMask);
  SelectObject(imageDC, oldImage);
  SelectObject(sourceDC, oldSource);
  DeleteDC(workDC);
  DeleteDC(maskDC);
  DeleteDC(imageDC);
  DeleteDC(sourceDC);
  DeleteObject(work);
  ReleaseDC(nullptr, screen);
}

RECT CTransparentBitmap::WholePicture() const { return {0, 0, m_source.bmWidth, std::abs(m_source.bmHeight)}; }

void CTransparentBitmap::DrawPair(HBITMAP image, HBITMAP mask, HDC target, POINT at, const RECT* part) {
  if (!image || !mask || !part) return;
  const int width = part->right - part->left;
  const int height = part->bottom - part->top;
  HDC dc = CreateCompatibleDC(target);
  HGDIOBJ previous = SelectObject(dc, mask);
  BitBlt(target, at.x, at.y, width, height, dc, part->left, part->top, SRCAND);
  SelectObject(dc, image);
  BitBlt(target, at.x, at.y, width, height, dc, part->left, part->top, SRCPAINT);
  SelectObject(dc, previous);
  DeleteDC(dc);
}

void CTransparentBitmap::DrawAt(HDC target, POINT at, const RECT* part) {
  DrawPair(m_hImage, m_hMask, target, at, part);
}

void CTransparentBitmap::Draw(HDC target, POINT at) {
  RECT whole = WholePicture();
  DrawAt(target, at, &whole);
}

void CTransparentBitmap::DrawDisabledAt(HDC target, POINT at, const RECT* part) {
  DrawPair(m_hDisabledImage, m_hDisabledMask, target, at, part);
}

void CTransparentBitmap::DrawDisabled(HDC target, POINT at) {
  RECT whole = WholePicture();
  DrawDisabledAt(target, at, &whole);
}
