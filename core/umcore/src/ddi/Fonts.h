// CFonts: a list of fonts of the PDEV, created empty and destroyed with it. Nothing in the
// rendering library fills it.
#pragma once

#include <cstdint>

#include "printerdata/ObjArray.h"

class CFonts {
 public:
  CFonts() = default;
  virtual ~CFonts() = default;
  CFonts(const CFonts&) = delete;
  CFonts& operator=(const CFonts&) = delete;

  uint32_t GetCount() const { return m_count; }

 private:
  CObjArray<uint8_t> m_list;
  uint32_t m_count = 0;
};
