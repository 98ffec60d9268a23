// The operations of the printer data that differ between the rendering library (built with
// ZO_RENDERING_LIBRARY) and the user-interface library.
#include <string>

#include "printerdata/PrinterData.h"

bool CPrinterData::SetPrinterDataEx(const WCHAR* key, const char* valueName, uint32_t type, const void* data,
                                    uint32_t size) {
#if defined(ZO_RENDERING_LIBRARY)
  // This comes before the checks, so the held value is dropped even when the write below fails or
  // is not attempted.
  DropHeldValue(valueName);
  if (!EnsurePrinterHandle() || m_nEnvironmentKind == kEnvironmentWin9x) return false;
  std::u16string name;
  // Each byte becomes one character. The cast keeps bytes from 0x80 up from being sign-extended:
  // 0xE9 becomes 0x00E9, not 0xFFE9.
  for (const char* p = valueName; p && *p; ++p) name.push_back(static_cast<unsigned char>(*p));
  return SetPrinterDataExW(m_hPrinter, key, name.c_str(), type, static_cast<BYTE*>(const_cast<void*>(data)), size) ==
         ERROR_SUCCESS;
#else
  (void)key, (void)valueName, (void)type, (void)data, (void)size;
  return false;
#endif
}

bool CPrinterData::SetPrinterInfoAlt(uint32_t level, void* buffer, uint32_t command) {
#if defined(ZO_RENDERING_LIBRARY)
  return SetPrinterInfo(level, buffer, command);
#else
  (void)level, (void)buffer, (void)command;
  return false;
#endif
}

#if defined(ZO_RENDERING_LIBRARY)
// Releasing acts only if object is the one currently selected, and returns null either way.
// Selecting the current object again returns the DC without a second SelectObject, so
// m_hDisplacedObject is not overwritten by the object itself.
HDC CPrinterData::SelectObjectIntoDC(HGDIOBJ object, bool release) {
  if (release) {
    if (object == m_hSelectedObject) {
      if (m_hDisplacedObject) SelectObject(m_hMemoryDC, m_hDisplacedObject);
      m_hDisplacedObject = nullptr;
      m_hSelectedObject = nullptr;
    }
    return nullptr;
  }
  if (object == m_hSelectedObject) return m_hMemoryDC;
  HGDIOBJ displaced = SelectObject(m_hMemoryDC, object);
  if (!displaced) return nullptr;
  m_hDisplacedObject = displaced;
  // Set only by the first selection: after selecting one object and then another,
  // m_hDisplacedObject is the first of them, while this still holds what the DC began with.
  if (!m_hInitialObject) m_hInitialObject = displaced;
  m_hSelectedObject = object;
  return m_hMemoryDC;
}

// Puts back the object the DC began with, however many selections came between, because GDI
// objects should not be deleted while selected in a DC.
void CPrinterData::RestoreSelectedObject() {
  if (!m_hMemoryDC || !m_hInitialObject) return;
  SelectObject(m_hMemoryDC, m_hInitialObject);
  m_hInitialObject = nullptr;
  m_hDisplacedObject = nullptr;
  m_hSelectedObject = nullptr;
}
#endif
