// CDevFonts: the printer's resident fonts as GDI sees them. Reads the device font
// description file (".fdf") the PDEV chooses, converts its stored metrics to IFIMETRICS and
// its glyph sets to FD_GLYPHSET, and keeps the width tables. One per PDEV.
#pragma once

#include <windows.h>

#include <cstdint>

#include "win/winddi.h"

class CDevFonts {
 public:
  CDevFonts() = default;
  virtual ~CDevFonts();
  CDevFonts(const CDevFonts&) = delete;
  CDevFonts& operator=(const CDevFonts&) = delete;

  // Reads the file once; a second call while a file is loaded does nothing. A missing,
  // unreadable or malformed file leaves the object empty.
  CDevFonts* Load(LPCWSTR path);
  bool IsLoaded() const { return m_pFile != nullptr; }
  // Fonts offered for the printer language; 0 without a file.
  uint16_t GetFontCount(uint8_t languageId, bool flag);
  IFIMETRICS* GetIfiMetrics(uint32_t index);   // null without a file or out of range
  const WCHAR* GetDeviceName(uint32_t index);  // UTF-16, zero-terminated
  const uint16_t* GetWidthTable(uint32_t index);
  FD_GLYPHSET* GetGlyphSet(uint32_t index);

 private:
  BYTE* m_pFile = nullptr;
  uint32_t m_cbFile = 0;
  WCHAR m_szPath[260]{};
  BYTE* m_pGlyphSets = nullptr;
  FD_GLYPHSET* m_glyphSets[5]{};
  uint32_t m_cGlyphSets = 0;
  BYTE* m_pMetrics = nullptr;  // u32 offsets, one per font, then the IFIMETRICS blocks
  uint32_t m_cFonts = 0;
};
