/*
 * Settles which DEVMODE to work on: the caller's own buffer, which must then outlive this object,
 * when its claimed size fits the bytes given, else a private copy cut to those bytes.
 */
#include "printschema/GivenDevMode.h"

#include <cstddef>
#include <cstring>
#include <new>

namespace printschema {

GivenDevMode::GivenDevMode(uint32_t givenSize, DEVMODEW* devmode) {
  if (!devmode || givenSize < sizeof(DEVMODEW)) return;
  WORD publicSize = 0, extra = 0;
  std::memcpy(&publicSize, reinterpret_cast<const uint8_t*>(devmode) + offsetof(DEVMODEW, dmSize), sizeof publicSize);
  std::memcpy(&extra, reinterpret_cast<const uint8_t*>(devmode) + offsetof(DEVMODEW, dmDriverExtra), sizeof extra);
  if (publicSize != sizeof(DEVMODEW)) return;
  const uint32_t claimed = static_cast<uint32_t>(publicSize) + extra;
  if (claimed <= givenSize) {
    m_devmode = devmode;
    m_size = claimed;
    m_result = S_OK;
    return;
  }
  try {
    m_copy.assign(reinterpret_cast<const uint8_t*>(devmode), reinterpret_cast<const uint8_t*>(devmode) + givenSize);
  } catch (const std::bad_alloc&) {
    m_result = E_OUTOFMEMORY;
    return;
  }
  m_devmode = reinterpret_cast<DEVMODEW*>(m_copy.data());
  // Fits a WORD, being less than the extra size claimed: 220 public bytes, 2000 extra and 1000
  // given leave 780.
  m_devmode->dmDriverExtra = static_cast<WORD>(givenSize - publicSize);
  m_size = givenSize;
  m_result = S_OK;
}

}  // namespace printschema
