// CDevFonts: the printer's resident fonts as GDI sees them. Reads the device font
// description file (".fdf", layout in printerdata/DeviceFontFile.h) the PDEV chooses,
// converts its stored metrics to the 64-bit IFIMETRICS and its glyph sets to FD_GLYPHSET,
// and keeps the width tables. One per PDEV.
//
// Every offset and count of the file is checked against the file size while loading; a
// file with any of them out of bounds is not taken (the object stays empty). Pointers
// answered live as long as the object.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "win/winddi.h"

class CDevFonts {
 public:
  CDevFonts() = default;
  virtual ~CDevFonts();
  CDevFonts(const CDevFonts&) = delete;
  CDevFonts& operator=(const CDevFonts&) = delete;

  // Reads the file once; a second call while a file is loaded does nothing. A missing,
  // unreadable, wrong-version or malformed file leaves the object empty.
  CDevFonts* Load(LPCWSTR path);
  // The same from bytes already read (path gives the name rules of GetFontCount).
  CDevFonts* LoadBytes(LPCWSTR path, const BYTE* bytes, uint32_t size);
  bool IsLoaded() const { return m_pFile != nullptr; }
  // Fonts offered for the printer language; 0 without a file. With flag false, or a path
  // naming the combined Japanese file "vzagjp.fdf", the last font is kept back unless the
  // language is PCL (1 or 2).
  uint16_t GetFontCount(uint8_t languageId, bool flag);
  uint32_t GetStoredFontCount() const { return static_cast<uint32_t>(m_fonts.size()); }
  // Fonts whose face begins with U+FF24 U+FF26 have the first two characters of their
  // family, face and unique names turned into "MT" on the first call, in place.
  IFIMETRICS* GetIfiMetrics(uint32_t index);   // null without a file or out of range
  const WCHAR* GetDeviceName(uint32_t index);  // UTF-16, zero-terminated; null out of range
  // The font's u16 advance widths (1000-unit em) indexed by glyph handle; GetWidthCount
  // entries. GetAdvance answers 0 for a handle past the table.
  const uint16_t* GetWidthTable(uint32_t index);
  uint32_t GetWidthCount(uint32_t index) const;
  uint16_t GetAdvance(uint32_t index, HGLYPH glyph) const;
  FD_GLYPHSET* GetGlyphSet(uint32_t index);
  const WCHAR* GetPath() const { return m_szPath; }

 private:
  struct FontSlot {
    IFIMETRICS* metrics;
    uint32_t nameAt;  // first unit of the device name in m_names
    uint32_t widthsAt;  // first entry in m_widths
    uint32_t widthCount;
    uint32_t glyphSet;
    bool namesFixed;
  };

  bool Convert();
  void Reset();

  std::unique_ptr<BYTE[]> m_pFile;
  uint32_t m_cbFile = 0;
  WCHAR m_szPath[260]{};
  std::unique_ptr<uint64_t[]> m_pGlyphSets;  // 8-byte aligned FD_GLYPHSET blocks
  FD_GLYPHSET* m_glyphSets[5]{};
  uint32_t m_cGlyphSets = 0;
  std::unique_ptr<uint64_t[]> m_pMetrics;  // u32 offsets, one per font, then the IFIMETRICS blocks
  std::vector<FontSlot> m_fonts;
  std::vector<WCHAR> m_names;
  std::vector<uint16_t> m_widths;
};
