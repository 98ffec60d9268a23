// CTransparentBitmap: a small picture (button or list icon) drawn over any background with
// one colour left out. From a source bitmap it builds a 24-bit image whose transparent
// pixels are black and a monochrome mask that is white exactly there; drawing ANDs the mask
// into the target and ORs the image over it. A greyed ("disabled") pair is built the same
// way from a greyed source.
//
// The transparent colour is the colour of the image's bottom-right pixel. The object owns
// the four bitmaps it builds and deletes them in Release and on destruction.
#pragma once

#include <windows.h>

class CTransparentBitmap {
 public:
  CTransparentBitmap() = default;
  ~CTransparentBitmap() { Release(); }
  CTransparentBitmap(const CTransparentBitmap&) = delete;
  CTransparentBitmap& operator=(const CTransparentBitmap&) = delete;

  // Deletes both pairs (bitmaps that exist) and clears their handles; harmless when empty.
  void Release();
  void ReleaseNormal();
  void ReleaseDisabled();

  // Builds the image and mask from source (any format GDI can copy from); the source stays
  // the caller's. GDI failures are not reported: an unreadable source gives empty bitmaps.
  // Answers true.
  bool CreateFromBitmap(HBITMAP source);
  // Greys source in place, then builds the disabled pair from it. The source must be a
  // 24-bit DIB section (bytes blue, green, red) to be greyed; another format is used as it
  // is. Every pixel other than the reference colour (the first pixel of the bits) and other
  // than grey becomes grey 0.30 R + 0.59 G + 0.11 B (truncated). Answers true.
  bool CreateDisabledFromBitmap(HBITMAP source);
  // Builds the normal pair from source and deletes source. False (nothing built or deleted)
  // for a null handle.
  bool TakeBitmap(HBITMAP source);
  // Builds the normal pair from the bitmap resource id of module (loaded as a DIB section of
  // its natural size). False when the resource cannot be loaded.
  bool LoadFromResource(HINSTANCE module, uint16_t id);

  // Draws part (image coordinates, right and bottom excluded) of the normal pair with its
  // top-left corner at the point of target; the target's text and background colours must
  // be black and white (the defaults) for the mask to act as a mask.
  void DrawAt(HDC target, POINT at, const RECT* part);
  // DrawAt with the whole picture (the size of the last source).
  void Draw(HDC target, POINT at);
  void DrawDisabledAt(HDC target, POINT at, const RECT* part);
  void DrawDisabled(HDC target, POINT at);

  // The bitmaps built, for inspection; owned by this object (null when not built).
  HBITMAP GetImage() const { return m_hImage; }
  HBITMAP GetMask() const { return m_hMask; }
  HBITMAP GetDisabledImage() const { return m_hDisabledImage; }
  HBITMAP GetDisabledMask() const { return m_hDisabledMask; }

 private:
  void BuildPair(HBITMAP source, HBITMAP* image, HBITMAP* mask);
  void DrawPair(HBITMAP image, HBITMAP mask, HDC target, POINT at, const RECT* part);
  RECT WholePicture() const;

  HBITMAP m_hImage = nullptr;  // 24-bit top-down DIB section, transparent pixels black
  HBITMAP m_hMask = nullptr;   // monochrome, 1 (white) at transparent pixels
  BITMAP m_source = {};        // description of the last source
  HBITMAP m_hDisabledImage = nullptr;
  HBITMAP m_hDisabledMask = nullptr;
};
