// The outside SNMP settings component the general page runs: one in-process COM class with one
// interface. Their identifiers are build settings (ZO_SNMP_SETTINGS_CLSID and
// ZO_SNMP_SETTINGS_IID, "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX"); the page calls three slots of
// the interface: 8 (the printer's name), 11 (the dialog's language) and 9 (the component's
// dialog). The other slots are the component's own; no result is used.
#pragma once

#include <cstdint>

#include "win/com.h"
#include "win/msxml.h"

#ifndef ZO_SNMP_SETTINGS_CLSID
#define ZO_SNMP_SETTINGS_CLSID "5E0C7A21-3B94-4F6D-9A1E-7C2D8B4F0A51"
#endif
#ifndef ZO_SNMP_SETTINGS_IID
#define ZO_SNMP_SETTINGS_IID "5E0C7A22-3B94-4F6D-9A1E-7C2D8B4F0A51"
#endif

namespace snmpsettings {

constexpr uint32_t HexDigit(char c) {
  return c >= '0' && c <= '9' ? static_cast<uint32_t>(c - '0')
         : c >= 'a' && c <= 'f' ? static_cast<uint32_t>(c - 'a' + 10)
         : c >= 'A' && c <= 'F' ? static_cast<uint32_t>(c - 'A' + 10)
                                : throw "not a hexadecimal digit";
}
constexpr uint32_t Hex(const char* text, int at, int digits) {
  uint32_t value = 0;
  for (int i = 0; i < digits; ++i) value = value << 4 | HexDigit(text[at + i]);
  return value;
}
// The identifier of its text form (a malformed text does not compile).
constexpr GUID Parse(const char* t) {
  if (t[8] != '-' || t[13] != '-' || t[18] != '-' || t[23] != '-' || t[36] != 0) throw "not an identifier";
  return GUID{Hex(t, 0, 8),
              static_cast<uint16_t>(Hex(t, 9, 4)),
              static_cast<uint16_t>(Hex(t, 14, 4)),
              {static_cast<uint8_t>(Hex(t, 19, 2)), static_cast<uint8_t>(Hex(t, 21, 2)),
               static_cast<uint8_t>(Hex(t, 24, 2)), static_cast<uint8_t>(Hex(t, 26, 2)),
               static_cast<uint8_t>(Hex(t, 28, 2)), static_cast<uint8_t>(Hex(t, 30, 2)),
               static_cast<uint8_t>(Hex(t, 32, 2)), static_cast<uint8_t>(Hex(t, 34, 2))}};
}

inline constexpr CLSID kClass = Parse(ZO_SNMP_SETTINGS_CLSID);
inline constexpr IID kInterface = Parse(ZO_SNMP_SETTINGS_IID);

// The interface by its slots: 0-2 IUnknown, 3-7 and 10 the component's own.
struct ISettings : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Slot3() = 0;
  virtual HRESULT STDMETHODCALLTYPE Slot4() = 0;
  virtual HRESULT STDMETHODCALLTYPE Slot5() = 0;
  virtual HRESULT STDMETHODCALLTYPE Slot6() = 0;
  virtual HRESULT STDMETHODCALLTYPE Slot7() = 0;
  virtual HRESULT STDMETHODCALLTYPE SetPrinterName(BSTR name) = 0;  // slot 8
  virtual HRESULT STDMETHODCALLTYPE ShowSettings() = 0;             // slot 9
  virtual HRESULT STDMETHODCALLTYPE Slot10() = 0;
  virtual HRESULT STDMETHODCALLTYPE SetLanguage(uint32_t language) = 0;  // slot 11

 protected:
  ~ISettings() = default;
};

}  // namespace snmpsettings
