// CObjBrush: the rendering library's brush render object. It keeps the logical brush, the
// colours, the target bitmap and an owned packed pattern DIB, and realises itself into
// GDI brushes for that target: a solid colour the target's palette lacks is dithered into
// an 8 x 8 pattern, a hatch is drawn into a one-bit pattern.
#pragma once

#include <cstdint>
#include <functional>

#include "umcore/ApiObjBrush.h"

class CObjBrush : public CApiObjBrush {
 public:
  explicit CObjBrush(CApiPrintJob* owner);
  ~CObjBrush() override;
  CObjBrush(const CObjBrush&) = delete;
  CObjBrush& operator=(const CObjBrush&) = delete;

  HBRUSH GetHandle() override;
  LOGBRUSH* GetLogBrush() override { return &m_logBrush; }
  void SetForeColor(COLORREF color) override { m_foreColor = color; }
  void SetBackColor(COLORREF color) override { m_backColor = color; }
  COLORREF GetForeColor() override { return m_foreColor; }
  COLORREF GetBackColor() override { return m_backColor; }
  bool IsRealized() override { return (m_flags & kRealized) != 0; }
  bool IsColorInPalette() override;
  bool IsHatched() override { return m_logBrush.lbStyle == BS_HATCHED; }
  bool IsSolid() override { return m_logBrush.lbStyle == BS_SOLID; }
  bool IsPattern() override { return m_brushValue > 0xFFFFFF; }
  bool IsScaled() override { return (m_flags & kScaled) != 0; }
  void SetPatternSize(int32_t width, int32_t height) override;
  void SetTargetBitmap(CApiObjBitmap* target) override { m_target = target; }
  CApiObjBitmap* GetTargetBitmap() override { return m_target; }
  RGBQUAD* GetPatternColorTable() override;
  BYTE* GetPatternBits() override;
  void SetOrigin(int32_t x, int32_t y) override;
  POINT* GetOrigin() override { return &m_origin; }
  void SetBandOffset(int32_t offset) override;
  CApiObjBrush* CopyFrom(CApiObjBrush* source) override;
  BITMAPINFO* GetPatternDib() override { return reinterpret_cast<BITMAPINFO*>(m_patternDib); }
  BITMAPINFO* AllocPatternDib(int32_t width, int32_t height, int32_t bitsPerPixel, int32_t planes,
                              uint32_t colorUsage) override;
  bool BuildHatchPattern(int32_t size, int32_t height, bool convert, int32_t repeatX, int32_t repeatY) override;
  bool BuildHalftonePattern(int32_t width, int32_t height, int32_t planes, int32_t bitsPerPixel,
                            uint32_t colorUsage) override;
  void CreatePatternBrush(int32_t scaleX, int32_t scaleY, int32_t repeatX, int32_t repeatY) override;
  void SetRgbQuadOrder(bool rgbQuad) override;
  bool IsHatchBuilt() override { return (m_flags & kHatchBuilt) != 0; }
  void SetPaletteMatch(bool found) override;
  // The entries in COLORREF byte order ({red, green, blue, 0}), so read as RGBQUADs their
  // red and blue are exchanged.
  RGBQUAD* GetPatternColors() override;

  // The colour of a solid brush (at most 0xFFFFFF) or a realised-brush id (from 0x1000000).
  void SetBrushValue(uint32_t value) { m_brushValue = value; }
  uint32_t GetBrushValue() const { return m_brushValue; }
  CApiPrintJob* GetOwner() const { return m_owner; }
  // Starts the brush over for reuse by the job's pool: handles and pattern DIB go, the
  // description is cleared; only the colour-table byte order stays.
  void ResetForReuse();

  // Stretches the whole source bitmap onto the whole destination bitmap in the
  // destination's format (the job's render filter); false when it could not.
  using StretchFn = std::function<bool(CApiObjBitmap* source, CApiObjBitmap* destination)>;
  // The conversion of CreatePatternBrush on two scratch bitmaps the caller owns and deletes:
  // the pattern, tiled repeatX x repeatY into tile, is stretched by scale into result in the
  // target's format; result's pixels become the new pattern DIB and the pattern brush is
  // made from it. False leaves the pattern DIB as it was.
  bool ConvertPattern(CApiObjBitmap* tile, CApiObjBitmap* result, int32_t scaleX, int32_t scaleY, int32_t repeatX,
                      int32_t repeatY, const StretchFn& stretch);

  enum Flags : uint32_t {
    kRealized = 0x1,
    kPaletteTested = 0x4,
    kInPalette = 0x8,
    kScaled = 0x40,
    kRgbQuadOrder = 0x80,
    kHatchBuilt = 0x100,
    kHatchStyleShift = 9,
    kHatchStyleMask = 0x7u << kHatchStyleShift,
    kResetMask = 0xFFF,
  };
  uint32_t GetFlags() const { return m_flags; }

 private:
  HBRUSH RealizeIndirect();
  HBRUSH RealizeDithered();
  void DeleteHandles();
  void FreePatternDib();
  // Bytes of the pattern DIB's colour table (2 bytes an entry for DIB_PAL_COLORS).
  uint32_t PatternTableBytes() const;

  CApiPrintJob* m_owner;
  LOGBRUSH m_logBrush{};
  uint32_t m_brushValue = 0;
  COLORREF m_foreColor = 0;
  COLORREF m_backColor = 0;
  CApiObjBitmap* m_target = nullptr;
  BITMAPINFOHEADER* m_patternDib = nullptr;  // GlobalAlloc'ed, owned
  uint32_t m_patternUsage = DIB_RGB_COLORS;
  HBRUSH m_hBrush = nullptr;
  HBRUSH m_hPatternBrush = nullptr;
  int32_t m_patternWidth = 8;
  int32_t m_patternHeight = 8;
  POINT m_origin{0, 0};
  int32_t m_bandOffset = 0;
  uint32_t m_flags = 0;
  COLORREF m_colorList[256]{};
};
