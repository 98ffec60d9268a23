// CSPKGSettings: the holder of one setting record of the security watermark module (a
// SecurityWatermarkRecord for kind 1, an IDTrackingRecord for kind 2) with its host printer
// data and the holder's own reader of the module's texts. The dialogs edit a holder; the tab
// stores its record in the printer-data lists.
//
// The reader is the holder's own (deleted with it) until Assign shares it with a copy;
// SetHost clears the copy's reference without deleting the reader.
#pragma once

#include <windows.h>

#include <cstdint>

#include "record/SecurityRecords.h"

class CApiPrinterData;
class CResourceHandler;

class CSPKGSettings {
 public:
  static constexpr int kKindNone = 0, kKindWatermark = 1, kKindIDTracking = 2;
  static constexpr int kLineTextSlots = 10;  // slot 0 the name, 1-9 the embedded lines

  // Kind 0, no host, no reader; the record area is not cleared.
  CSPKGSettings() = default;
  // Kind 1 or 2 with its record cleared (any other kind gives kind 0). With printer data the
  // holder keeps it as host and makes its reader over "VZSPQX64.dll" of the driver directory,
  // in the Setup data's override language when the override is on.
  CSPKGSettings(CApiPrinterData* host, int kind);
  virtual ~CSPKGSettings();
  CSPKGSettings(const CSPKGSettings&) = delete;
  CSPKGSettings& operator=(const CSPKGSettings&) = delete;

  // Copies the source's record by the source's kind, then kind, host and the reader reference.
  static CSPKGSettings* Assign(CSPKGSettings* destination, const CSPKGSettings* source);
  void SetHost(CApiPrinterData* host);

  // The address of a security-watermark field by its id (securityrecords::FieldId; 25 the
  // kind). Reading the outline sets it to 1; reading either overprint sets the overprint in
  // force to 1 on models whose overprint cannot be switched off. Null for other ids.
  void* GetValuePtr(int id);
  // Stores one field by its id from value (texts copied whole, terminated in the field).
  void SetValue(int id, const void* value);

  // ID tracking: the text slot 0-9 (0 the name); at most 39 characters are kept.
  void SetLineText(int slot, const char16_t* text);
  char16_t* GetLineText(int slot);

  // The defaults of a new entry, texts read in the holder's language.
  void SetWatermarkDefaults(CApiPrinterData* host);
  void SetIDTrackingDefaults(CApiPrinterData* host);

  // The computer's and the user's name; "Current User" when the user name is not known (the
  // name of another account is never taken).
  static void GetComputerName(char16_t* out, size_t capacity);
  static void GetUserName(char16_t* out, size_t capacity);

  // The computer's first IPv4 address as "%d.%d.%d.%d" (out holds 260 characters); "0.0.0.0"
  // and false when the computer's name resolves to none.
  static bool GetIPAddress(char16_t* out, size_t capacity);
  // The hardware address of the computer's first network adapter (loopback left out) as
  // "00-1A-2B-3C-4D-5E"; empty and false when the computer has none.
  static bool GetMacAddress(char16_t* out, size_t capacity);

  // Reads string id into out (capacity characters with the terminator): from the holder's
  // reader, else the English text the module ships for the ids the defaults use. False when
  // neither has the text (out then empty).
  bool LoadText(uint32_t id, char16_t* out, size_t capacity);

  int Kind() const { return m_kind; }
  CApiPrinterData* Host() const { return m_host; }
  CResourceHandler* Reader() const { return m_reader; }
  securityrecords::SecurityWatermarkRecord& Watermark() { return m_record.watermark; }
  securityrecords::IDTrackingRecord& IDTracking() { return m_record.tracking; }
  const securityrecords::SecurityWatermarkRecord& Watermark() const { return m_record.watermark; }
  const securityrecords::IDTrackingRecord& IDTracking() const { return m_record.tracking; }

 private:
  // Whether the host's model keeps the overprint on (bit 2 of the model's flags at 214).
  bool OverprintForced() const;

  int m_kind = kKindNone;
  union Record {
    securityrecords::SecurityWatermarkRecord watermark;
    securityrecords::IDTrackingRecord tracking;
  } m_record;
  CApiPrinterData* m_host = nullptr;
  CResourceHandler* m_reader = nullptr;
};
