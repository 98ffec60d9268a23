// Test doubles the font manager's tests and benchmark share: the job's font object as far as
// the font manager needs it, and the job's printer data with a DEVMODE of its own.
#pragma once

#include <windows.h>

#include <cstdint>

#include "ddi/FontManager.h"
#include "ObjFontDouble.h"
#include "printerdata/PrinterData.h"

namespace fonttest {

constexpr int kTestFontEm = 48;

// The job's font object as far as the font manager needs it: a GDI font made from a face
// and em height (none for a device font), and a FontInfo; it owns the font manager it hands
// out, made on the first question, as the job's font object does.
class TestFont : public ObjFontDouble {
 public:
  TestFont(CPrinterData* printerData, const char16_t* face, uint32_t flags, int32_t angle = 0, uint8_t charset = 0,
           int em = kTestFontEm)
      : m_pPrinterData(printerData) {
    info.flags = flags;
    info.escapement = info.orientation = angle;
    info.charset = charset;
    if (!(flags & kFontInfoDevice))
      handle = CreateFontW(-em, 0, angle, angle, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_TT_PRECIS, CLIP_EMBEDDED,
                           PROOF_QUALITY, 0, face);
  }
  TestFont(const TestFont&) = delete;
  ~TestFont() override {
    delete m_pManager;
    if (handle) {
      m_pPrinterData->SelectObjectIntoDC(handle, true);
      DeleteObject(handle);
    }
  }
  CApiFontManager* GetFontManager() override {
    if (!m_pManager) m_pManager = new CFontManager(m_pPrinterData);
    m_pManager->SetFont(this);
    return m_pManager;
  }

 private:
  CPrinterData* m_pPrinterData;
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
