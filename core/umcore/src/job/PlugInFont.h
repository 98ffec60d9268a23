// CPlugInFont: the font with which a plug-in's line of text is measured, made on a device
// context from the plug-in's face name, point size and style at the DEVMODE's resolution.
// The font is made twice: once to read its 'cmap' table, then again with the character set
// of the code page the table names, so that east-Asian faces measure their own glyphs.
#pragma once

#include <windows.h>
#include <winspool.h>

#include <cstdint>

class CPlugInFont {
 public:
  // Keeps the pointers: the DEVMODE and the face name must outlive the object.
  CPlugInFont(const DEVMODEW* devmode, const char* faceName, double pointSize, uint32_t style);
  // Releases nothing: the user calls ReleaseFont first.
  virtual ~CPlugInFont() = default;
  CPlugInFont(const CPlugInFont&) = delete;
  CPlugInFont& operator=(const CPlugInFont&) = delete;

  void GetLogFont(LOGFONTA* font) const;
  // Makes the font and selects it into the DC; false when no font could be made.
  bool Create(HDC dc);
  // Selects the DC's previous object back and deletes the font.
  void ReleaseFont();

  // The code page a font's 'cmap' table names through its first Windows-platform encoding
  // record with a format-4 subtable (932, 936, 950, 949, 1361), 0 for any other font.
  static uint32_t CodePageOfCmap(const uint8_t* table, size_t size);

 private:
  HDC m_dc = nullptr;
  HGDIOBJ m_previous = nullptr;
  HFONT m_font = nullptr;
  const DEVMODEW* m_devmode;
  const char* m_faceName;
  double m_pointSize;
  uint32_t m_style;
};
