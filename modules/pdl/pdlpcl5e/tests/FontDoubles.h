// A realised font of the PCL5e tests made from a few description values, and a device font
// list that answers typeface numbers and face names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "printerdata/ApiDeviceFonts.h"
#include "ObjFontDouble.h"

namespace pcl5etest {

// A font of the family (also its face name), size, flags, character set, device face and
// style given, of normal weight, drawn upright at its size (identity transform).
class TestFont : public ObjFontDouble {
 public:
  explicit TestFont(std::u16string family, float pointSize = 10, uint32_t flags = 0, uint8_t charset = 0,
                    uint32_t deviceFace = 0, std::u16string style = u"Regular")
      : ObjFontDouble(std::move(family), pointSize, flags, charset, deviceFace, std::move(style)) {
    info.faceName = m_family.data();
    info.weight = 400;
    info.transform[0] = info.transform[3] = 1;
  }
};

// Device fonts by index: typeface number and face name.
class TestDeviceFonts : public CApiDeviceFonts {
 public:
  struct Font {
    uint16_t typeface;
    std::u16string face;
  };
  explicit TestDeviceFonts(std::vector<Font> fonts) : m_fonts(std::move(fonts)) {}
  uint16_t GetFontCount() override { return static_cast<uint16_t>(m_fonts.size()); }
  const BYTE* GetFontEntry(uint32_t) override { return nullptr; }
  const BYTE* GetFontMetrics(uint32_t) override { return nullptr; }
  const BYTE* GetBlock12(uint32_t) override { return nullptr; }
  const WCHAR* GetStyleName(uint32_t) override { return nullptr; }
  const WCHAR* GetFaceName(uint32_t i) override { return i < m_fonts.size() ? m_fonts[i].face.c_str() : nullptr; }
  const BYTE* GetBlock36(uint32_t) override { return nullptr; }
  const char* GetDeviceName(uint32_t) override { return nullptr; }
  uint16_t GetValue44(uint32_t i) override { return i < m_fonts.size() ? m_fonts[i].typeface : 0; }
  const BYTE* GetBlock56(uint32_t) override { return nullptr; }
  const BYTE* GetBlock64(uint32_t) override { return nullptr; }
  uint16_t GetValue68(uint32_t) override { return 0; }
  const BYTE* GetBlock72(uint32_t) override { return nullptr; }
  uint16_t GetCount76(uint32_t) override { return 0; }
  uint16_t GetValue84(uint32_t) override { return 0; }
  const uint16_t* GetWidthTable(uint32_t) override { return nullptr; }
  const BYTE* GetGlyphSet(uint32_t) override { return nullptr; }
  BYTE GetPitchAndFamily(uint32_t) override { return 0; }
  uint16_t GetMaxValue84() override { return 0; }
  uint16_t GetMaxGlyphSetSize() override { return 0; }
  const BYTE* GetFileBlock36() override { return nullptr; }
  bool IsAvailable() override { return true; }

 private:
  std::vector<Font> m_fonts;
};

}  // namespace pcl5etest
