// CInfo: the document information dictionary (creation date, author, creator, producer,
// title) and the file identifier derived from it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "PdfObject.h"

class CApiPrintJob;

class CInfo : public CPdfObject {
 public:
  static constexpr uint32_t kTextSize = 256;  // units or bytes, terminator included

  CInfo(CPdfWriter* writer, uint32_t objectNumber);

  // Gathers the texts and the time: the title from the job's document name, the author from
  // the user the thread runs as, the creator from the driver's file name (as the PDF module's
  // own, "VZPDQX64.DLL Version 5.2"), the producer from the printer's driver name, the local
  // time and its offset from UTC. Texts longer than their fields are cut.
  void Collect(CApiPrintJob* job);

  // /CreationDate, /Author, /Creator, /Producer, /Title; strings enciphered with this object's
  // number when the writer's encryption head is enabled. 0 and nothing written without writer.
  uint32_t WriteBody() override;

  // The 16-byte file identifier: the MD5 digest of the title (at most 64 bytes of its UTF-16
  // form), creator, producer, the creation-date text and 16 bytes of the system's random
  // generator, so that two documents never share an identifier (and, when secured, an RC4 file
  // key). Computed on the first call, then the same bytes; null without writer.
  const uint8_t* GetID();
  // Sets the identifier instead of computing it (reproducible files).
  void SetID(const uint8_t id[16]);

  void SetTitle(const WCHAR* text);
  void SetAuthor(const WCHAR* text);
  void SetCreator(const char* text);
  void SetProducer(const char* text);
  // The local time and its offset from UTC in minutes, east positive.
  void SetCreationTime(const SYSTEMTIME& localTime, int zoneMinutesEast);
  // "D:YYYYMMDDHHmmSS+HH'mm'" as written for /CreationDate.
  std::string CreationDateText() const;

 private:
  WCHAR m_title[kTextSize] = {};
  WCHAR m_author[kTextSize] = {};
  char m_creator[kTextSize] = {};
  char m_producer[kTextSize] = {};
  SYSTEMTIME m_time = {};
  int m_zoneMinutes = 0;
  uint8_t m_id[16] = {};
  bool m_hasId = false;
};
