// An application's DEVMODE with the size its caller gave, as the converters between DEVMODE and
// ticket read it: the DEVMODE's own sizes are believed only within the given bytes.
#pragma once

#include <cstdint>
#include <vector>

#include <windows.h>

namespace printschema {

class GivenDevMode {
 public:
  // The public part must be a whole DEVMODEW (dmSize) within the given bytes; a private part
  // that claims more than was given is read cut to the given bytes, from a copy (the caller's
  // DEVMODE is never changed for it).
  GivenDevMode(uint32_t givenSize, DEVMODEW* devmode);

  // S_OK; E_INVALIDARG for no DEVMODE or one whose public part does not fit the given bytes;
  // E_OUTOFMEMORY when the copy could not be made.
  [[nodiscard]] HRESULT Result() const { return m_result; }
  // The DEVMODE to read, of Size() bytes (dmSize + dmDriverExtra); null unless Result() is S_OK.
  DEVMODEW* DevMode() const { return m_devmode; }
  uint32_t Size() const { return m_size; }
  // Whether the DEVMODE claimed more bytes than were given (DevMode() is then the cut copy).
  bool Cut() const { return !m_copy.empty(); }

 private:
  std::vector<uint8_t> m_copy;
  DEVMODEW* m_devmode = nullptr;
  uint32_t m_size = 0;
  HRESULT m_result = E_INVALIDARG;
};

}  // namespace printschema
