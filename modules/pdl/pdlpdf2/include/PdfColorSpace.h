// CColorSpace: the [/Pattern /DeviceRGB] colour space of patterns painted in the brush's
// colour (uncoloured tiling patterns). Content selects it as "Cs" n with "cs" and then gives
// the three colour components and the pattern name to "scn".
#pragma once

#include <cstdint>

#include "PdfObject.h"

class CColorSpace : public CPdfObject {
 public:
  CColorSpace(CPdfWriter* writer, uint32_t objectNumber) : CPdfObject(writer, objectNumber) {}

  void SetIndex(uint32_t index) { m_index = index; }
  uint32_t GetIndex() const { return m_index; }

  // The whole object, an array rather than a dictionary, with line feeds; answers and
  // records the offset of its first byte.
  uint32_t WriteBody() override;

 private:
  uint32_t m_index = 1;
};
