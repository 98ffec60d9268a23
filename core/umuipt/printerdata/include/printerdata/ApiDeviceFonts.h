// CApiDeviceFonts: the device font database of a printer as every library sees it. The
// printer data owns the object (CApiPrinterData::GetDeviceFonts); callers never delete it.
// The slot order is a binary contract: never reorder, never add in the middle.
//
// Indexes run from 0 to GetFontCount() - 1. Pointer results point into the object's copy of
// the font description file and live as long as the object; they are null when the object
// has no file, the index is out of range, or the file's offsets do not lead to a whole item
// inside the file. Numbers are 0 in the same cases. The layout of the file and the meaning
// of the numbered blocks and values are described in DeviceFontFile.h.
#pragma once

#include <windows.h>

#include <cstdint>

class CApiDeviceFonts {
 public:
  // 0: frees the file contents
  virtual ~CApiDeviceFonts() = default;
  // 1: the number of fonts
  virtual uint16_t GetFontCount() = 0;
  // 2: the font entry
  virtual const BYTE* GetFontEntry(uint32_t index) = 0;
  // 3: the IFIMETRICS block (fdf::StoredIfiMetrics layout, 184 fixed bytes)
  virtual const BYTE* GetFontMetrics(uint32_t index) = 0;
  // 4: block 12
  virtual const BYTE* GetBlock12(uint32_t index) = 0;
  // 5: the style name (UTF-16, zero-terminated)
  virtual const WCHAR* GetStyleName(uint32_t index) = 0;
  // 6: the face name (UTF-16, zero-terminated)
  virtual const WCHAR* GetFaceName(uint32_t index) = 0;
  // 7: block 36
  virtual const BYTE* GetBlock36(uint32_t index) = 0;
  // 8: the device name, 8-bit text of at most 16 characters
  virtual const char* GetDeviceName(uint32_t index) = 0;
  // 9: value 44
  virtual uint16_t GetValue44(uint32_t index) = 0;
  // 10: block 56
  virtual const BYTE* GetBlock56(uint32_t index) = 0;
  // 11: block 64
  virtual const BYTE* GetBlock64(uint32_t index) = 0;
  // 12: value 68
  virtual uint16_t GetValue68(uint32_t index) = 0;
  // 13: block 72
  virtual const BYTE* GetBlock72(uint32_t index) = 0;
  // 14: the number of u16 items of block 72 (value 76 taken as their byte size), limited to
  // the items that lie inside the file
  virtual uint16_t GetCount76(uint32_t index) = 0;
  // 15: the low 16 bits of value 84
  virtual uint16_t GetValue84(uint32_t index) = 0;
  // 16: the advance widths, one u16 per glyph index (value 84 of them), in design units
  virtual const uint16_t* GetWidthTable(uint32_t index) = 0;
  // 17: the font's glyph set (FD_GLYPHSET layout, run pointers stored as offsets)
  virtual const BYTE* GetGlyphSet(uint32_t index) = 0;
  // 18: the IFIMETRICS pitch and family byte
  virtual BYTE GetPitchAndFamily(uint32_t index) = 0;
  // 19: the largest value 84 over the fonts whose character set is not SHIFTJIS (128)
  virtual uint16_t GetMaxValue84() = 0;
  // 20: the largest glyph-set size over the same fonts, kept in 16 bits
  virtual uint16_t GetMaxGlyphSetSize() = 0;
  // 21: the file block
  virtual const BYTE* GetFileBlock36() = 0;
  // 22: whether the printer's device fonts may be used with its settings and language
  virtual bool IsAvailable() = 0;
};
