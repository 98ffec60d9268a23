// The job's font object for the tests of its users (the PDL writers, the caches, the font
// manager's callers): a description the test sets, with the family and style names it points
// to kept here, and the GDI font, the font manager and the index the test chooses. Scaling
// changes nothing. Tests derive from it only where the object itself must act (make a GDI
// font, own a manager).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <utility>

#include "umcore/ApiObjFont.h"

class ObjFontDouble : public CApiObjFont {
 public:
  // A description all zero: no family or style name.
  ObjFontDouble() = default;
  explicit ObjFontDouble(std::u16string family, float pointSize = 10, uint32_t flags = 0, uint8_t charset = 0,
                         uint32_t deviceFace = 0, std::u16string style = u"Regular")
      : m_family(std::move(family)), m_style(std::move(style)) {
    info.familyName = m_family.data();
    info.styleName = m_style.data();
    info.pointSize = pointSize;
    info.flags = flags;
    info.charset = charset;
    info.deviceFace = deviceFace;
  }
  ObjFontDouble(const ObjFontDouble&) = delete;
  ObjFontDouble& operator=(const ObjFontDouble&) = delete;

  HFONT GetHandle() override { return handle; }
  FontInfo* GetFontInfo() override { return &info; }
  int32_t GetIndex() override { return index; }
  void SetIndex(int32_t) override {}
  void Scale(int32_t, float, bool, int32_t) override {}
  CApiFontManager* GetFontManager() override { return manager; }

  FontInfo info{};
  HFONT handle = nullptr;
  CApiFontManager* manager = nullptr;
  int32_t index = 0;

 protected:
  // The names info points to.
  std::u16string m_family;
  std::u16string m_style = u"Regular";
};
