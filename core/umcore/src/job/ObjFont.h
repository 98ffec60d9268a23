// CObjFont: the print job's realised font. The font-record handler fills its FontInfo (id,
// notional-to-device transform, metrics, style, names) and scales it for the device; text
// operations refer to it. The GDI font and the font manager are made on first use and live
// as long as the object.
#pragma once

#include <windows.h>

#include <cstdint>

#include "umcore/ApiObjFont.h"

class CApiPrinterData;
class CFontManager;

class CObjFont : public CApiObjFont {
 public:
  explicit CObjFont(CApiPrinterData* printerData);
  ~CObjFont() override;
  CObjFont(const CObjFont&) = delete;
  CObjFont& operator=(const CObjFont&) = delete;

  HFONT GetHandle() override;
  FontInfo* GetFontInfo() override { return &m_info; }
  int32_t GetIndex() override { return m_index; }
  void SetIndex(int32_t index) override { m_index = index; }
  void Scale(int32_t resolution, float factor, bool rotate, int32_t orientation) override;
  CApiFontManager* GetFontManager() override;

  // Each setter frees the previous name and keeps its own copy; null clears the name.
  void SetFaceName(const WCHAR* name);
  void SetFamilyName(const WCHAR* name);
  void SetStyleName(const WCHAR* name);
  void SetUniqueName(const WCHAR* name);

 private:
  HFONT m_hFont = nullptr;
  int32_t m_index = 0;
  CApiPrinterData* m_printerData;
  CFontManager* m_fontManager = nullptr;
  FontInfo m_info{};
};
