// The job's font object for the tests of its users (the PDL writers, the caches, the font
// manager's callers): a description the test sets, with the family, style and face names it
// points to kept here, and the GDI font, the font manager and the index the test chooses.
// Scaling changes nothing. The one double of the interface: a test's own kind of font is a
// class over it whose constructor sets the answers, and which acts itself only where the
// object must (make a GDI font, own a manager).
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
  // A copy points its description at its own names where the original pointed at its own.
  ObjFontDouble(const ObjFontDouble& other)
      : CApiObjFont(other), info(other.info), handle(other.handle), manager(other.manager), index(other.index),
        m_family(other.m_family), m_style(other.m_style), m_face(other.m_face) {
    if (other.info.familyName == other.m_family.data()) info.familyName = m_family.data();
    if (other.info.styleName == other.m_style.data()) info.styleName = m_style.data();
    if (other.info.faceName == other.m_face.data()) info.faceName = m_face.data();
  }
  ObjFontDouble& operator=(const ObjFontDouble&) = delete;

  HFONT GetHandle() override { return handle; }
  FontInfo* GetFontInfo() override { return &info; }
  int32_t GetIndex() override { return index; }
  void SetIndex(int32_t) override {}
  void Scale(int32_t, float, bool, int32_t) override {}
  CApiFontManager* GetFontManager() override { return manager; }

  // The face name the description points to (none until set).
  void SetFace(std::u16string face) {
    m_face = std::move(face);
    info.faceName = m_face.data();
  }

  FontInfo info{};
  HFONT handle = nullptr;
  CApiFontManager* manager = nullptr;
  int32_t index = 0;

 protected:
  // The names info points to.
  std::u16string m_family;
  std::u16string m_style = u"Regular";
  std::u16string m_face;
};
