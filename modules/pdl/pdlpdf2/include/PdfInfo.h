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
  // form), creator, producer, the creation-date text and bytes that no other document shares.
  // A secured document's identifier feeds its file key: those are 16 bytes of the cipher
  // library's random generator. An unsecured one needs only to be unique: the system time to
  // 100 ns, the tick count, the process id and how many identifiers this process made before,
  // and no cipher library is loaded for it. Computed on the first call, then the same bytes;
  // null without writer.
  const uint8_t* GetID();
  // Whether the document is secured (see GetID); not, unless set before the first GetID.
  void SetSecured(bool secured) { m_secured = secured; }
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
  bool m_secured = false;
};
