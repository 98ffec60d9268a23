// Test doubles the font manager's tests and benchmark share: the job's font object as far as
// the font manager needs it, and the job's printer data with a DEVMODE of its own.
#pragma once

#include <windows.h>

#include <cstdint>

#include "ddi/FontManager.h"
#include "printerdata/PrinterData.h"
#include "umcore/ApiObjFont.h"

namespace fonttest {

constexpr int kTestFontEm = 48;

// The job's font object as far as the font manager needs it: a GDI font made from a face
// and em height, and a FontInfo.
class TestFont : public CApiObjFont {
 public:
  TestFont(CPrinterData* printerData, const char16_t* face, uint32_t flags, int32_t angle = 0, uint8_t charset = 0,
           int em = kTestFontEm)
      : m_pPrinterData(printerData) {
    m_info.flags = flags;
    m_info.escapement = m_info.orientation = angle;
    m_info.charset = charset;
    if (!(flags & kFontInfoDevice))
      m_hFont = CreateFontW(-em, 0, angle, angle, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_TT_PRECIS, CLIP_EMBEDDED,
                            PROOF_QUALITY, 0, face);
  }
  ~TestFont() override {
    delete m_pManager;
    if (m_hFont) {
      m_pPrinterData->SelectObjectIntoDC(m_hFont, true);
      DeleteObject(m_hFont);
    }
  }
  HFONT GetHandle() override { return m_hFont; }
  FontInfo* GetFontInfo() override { return &m_info; }
  int32_t GetIndex() override { return 0; }
  void SetIndex(int32_t) override {}
  void Scale(int32_t, float, bool, int32_t) override {}
  CApiFontManager* GetFontManager() override {
    if (!m_pManager) m_pManager = new CFontManager(m_pPrinterData);
    m_pManager->SetFont(this);
    return m_pManager;
  }

 private:
  CPrinterData* m_pPrinterData;
  HFONT m_hFont = nullptr;
  FontInfo m_info{};
  CFontManager* m_pManager = nullptr;
};

// The job's printer data with a DEVMODE of the test's own (the font manager reads its
// vertical resolution).
class JobPrinterData : public CPrinterData {
 public:
  DEVMODEW* GetDevMode() override { return &devmode; }
  DEVMODEW devmode{};
};

}  // namespace fonttest
