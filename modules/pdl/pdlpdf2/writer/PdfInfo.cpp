/*
 * Gathers a document's title, author, creator, producer and creation time, writes them as the PDF
 * information object, and derives the file identifier from them. Collect fills the fields from the
 * print job and the system, while the setters fill them one at a time. WriteBody and GetID both
 * read these fields and share CreationDateText, so the fields must be filled before either is
 * called. GetID keeps its first result, and later changes to the fields do not alter it.
 */
#include "PdfInfo.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "CipherPrimitives.h"
#include "PdfWriter.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "umcore/ApiPrintJob.h"

namespace {

// Cuts the text to kTextSize - 1 units so that the terminator fits. A null text leaves the field
// empty.
void CopyWide(WCHAR* field, const WCHAR* text) {
  uint32_t n = 0;
  if (text)
    for (; n + 1 < CInfo::kTextSize && text[n]; ++n) field[n] = text[n];
  field[n] = 0;
}

// Keeps the low byte of each UTF-16 unit.
void CopyNarrowed(char* field, const WCHAR* text, uint32_t count) {
  uint32_t n = 0;
  if (text)
    for (; n + 1 < CInfo::kTextSize && n < count && text[n]; ++n) field[n] = static_cast<char>(text[n] & 0xFF);
  field[n] = 0;
}

// Bytes that no other identifier of this process or of another one running at the same time
// holds: the time to 100 ns, the tick count, the process id and the count of identifiers made
// before in this process.
void AppendUniqueBytes(std::vector<uint8_t>& input) {
  static std::atomic<uint32_t> made{0};
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  const uint64_t ticks = GetTickCount64();
  const uint32_t process = GetCurrentProcessId();
  // The addition is atomic, so two threads cannot get the same serial. Relaxed order is enough
  // because no other data depends on it.
  const uint32_t serial = made.fetch_add(1, std::memory_order_relaxed);
  auto put = [&input](const void* bytes, size_t count) {
    const auto* p = static_cast<const uint8_t*>(bytes);
    input.insert(input.end(), p, p + count);
  };
  put(&now, sizeof now);
  put(&ticks, sizeof ticks);
  put(&process, sizeof process);
  put(&serial, sizeof serial);
}

uint32_t WideLength(const WCHAR* text) {
  uint32_t n = 0;
  while (text[n]) ++n;
  return n;
}

}  // namespace

CInfo::CInfo(CPdfWriter* writer, uint32_t objectNumber) : CPdfObject(writer, objectNumber) {}

void CInfo::SetTitle(const WCHAR* text) { CopyWide(m_title, text); }
void CInfo::SetAuthor(const WCHAR* text) { CopyWide(m_author, text); }
void CInfo::SetCreator(const char* text) { std::snprintf(m_creator, sizeof m_creator, "%s", text ? text : ""); }
void CInfo::SetProducer(const char* text) { std::snprintf(m_producer, sizeof m_producer, "%s", text ? text : ""); }

// Minutes east of UTC are positive, those west negative; CreationDateText relies on that sign.
void CInfo::SetCreationTime(const SYSTEMTIME& localTime, int zoneMinutesEast) {
  m_time = localTime;
  m_zoneMinutes = zoneMinutesEast;
}

void CInfo::Collect(CApiPrintJob* job) {
  if (job) SetTitle(job->GetDocumentName());

  WCHAR user[kTextSize] = {};
  // On input this is the room in characters, terminator included. If the call fails the author
  // stays as it was.
  DWORD size = kTextSize;
  if (GetUserNameW(user, &size)) SetAuthor(user);

  const JobIdentity* identity = job ? job->GetJobIdentity() : nullptr;
  if (identity) {
    const WCHAR* path = identity->driverPath;
    // The path is read for at most 260 units, so the loop ends even when no terminator is found.
    uint32_t length = 0;
    while (length < 260 && path[length]) ++length;
    // Takes the last 12 units, the length of a name with eight letters, a dot and three more. For
    // "C:\drv\abcdefgh.dll", 19 units long, the copy starts at 7 and gives "abcdefgh.dll", which
    // the next step turns into "abPDefgh.dll".
    const WCHAR* name = length > 12 ? path + length - 12 : path;
    char file[16] = {};
    CopyNarrowed(file, name, 12);
    // The rendering library's name with "PD" in third and fourth place is the PDF module's.
    if (std::strlen(file) >= 4) file[2] = 'P', file[3] = 'D';
    std::snprintf(m_creator, sizeof m_creator, "%s Version 5.2", file);
  }

  CApiPrinterData* printerData = job ? job->GetPrinterData() : nullptr;
  // The printer data's name comes first, and the job identity's serves only without printer data.
  // If there is neither, the null pointer makes CopyNarrowed store an empty producer.
  const WCHAR* driverName = printerData ? printerData->GetDriverName() : identity ? identity->driverName : nullptr;
  CopyNarrowed(m_producer, driverName, kTextSize);

  // One instant for the time and its zone: the local time is that of the UTC time just read.
  FILETIME utc, local;
  GetSystemTimeAsFileTime(&utc);
  // If the conversion fails, UTC stands in for the local time, and the zone below becomes 0 to
  // match.
  if (!FileTimeToLocalFileTime(&utc, &local)) local = utc;
  auto ticks = [](const FILETIME& t) {
    return static_cast<int64_t>((static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
  };
  int64_t difference = ticks(local) - ticks(utc);
  // File times count in units of 100 ns, so a minute is 600,000,000 of them. Half a minute is
  // added away from zero to round to the nearest minute: a difference of 198,000,000,000 gives
  // 330, which is five and a half hours east.
  int64_t minute = 600000000;
  m_zoneMinutes = static_cast<int>((difference + (difference >= 0 ? minute / 2 : -minute / 2)) / minute);
  if (!FileTimeToSystemTime(&local, &m_time)) GetLocalTime(&m_time);
}

std::string CInfo::CreationDateText() const {
  // The sign is written apart from the hours, so half an hour west stays "-00'30'".
  int zone = m_zoneMinutes;
  char sign = zone < 0 ? '-' : '+';
  // Division and remainder then work on a positive number: -210 is printed as -03'30'.
  if (zone < 0) zone = -zone;
  char text[64];
  std::snprintf(text, sizeof text, "D:%04d%02d%02d%02d%02d%02d%c%02d'%02d'", m_time.wYear, m_time.wMonth, m_time.wDay,
                m_time.wHour, m_time.wMinute, m_time.wSecond, sign, zone / 60, zone % 60);
  return text;
}

// The object number goes with each string to the writer. The result is the offset of the object's
// header, or 0 without a writer.
uint32_t CInfo::WriteBody() {
  if (!m_writer) return 0;
  uint32_t offset = WriteObjectHeader();
  m_writer->Printf("/%s", "CreationDate");
  m_writer->WriteLiteralString(CreationDateText().c_str(), 0, m_number, 0);
  m_writer->Printf("/%s", "Author");
  m_writer->WriteUnicodeString(m_author, 0, m_number, 0);
  m_writer->Printf("/%s", "Creator");
  m_writer->WriteLiteralString(m_creator, 0, m_number, 0);
  m_writer->Printf("/%s", "Producer");
  m_writer->WriteLiteralString(m_producer, 0, m_number, 0);
  m_writer->Printf("/%s", "Title");
  m_writer->WriteUnicodeString(m_title, 0, m_number, 0);
  WriteObjectTrailer();
  return offset;
}

// An identifier set here is returned by GetID as it is, and nothing is computed.
void CInfo::SetID(const uint8_t id[16]) {
  std::memcpy(m_id, id, 16);
  m_hasId = true;
}

// The identifier is computed once and kept, because the time, serial or random bytes would make a
// second digest differ from the first. Without a writer the result is null, unless an identifier
// is already held.
const uint8_t* CInfo::GetID() {
  if (m_hasId) return m_id;
  if (!m_writer) return nullptr;
  std::vector<uint8_t> input;
  uint32_t titleBytes = 2 * WideLength(m_title);
  // At most 32 units of the title, 64 bytes, enter the digest, each with its low byte first.
  if (titleBytes > 64) titleBytes = 64;
  for (uint32_t i = 0; i < titleBytes / 2; ++i) {
    input.push_back(static_cast<uint8_t>(m_title[i] & 0xFF));
    input.push_back(static_cast<uint8_t>(m_title[i] >> 8));
  }
  input.insert(input.end(), m_creator, m_creator + std::strlen(m_creator));
  input.insert(input.end(), m_producer, m_producer + std::strlen(m_producer));
  std::string date = CreationDateText();
  input.insert(input.end(), date.begin(), date.end());
  // A secured document mixes in 16 random bytes; the others use the time, process and serial
  // instead.
  if (m_secured) {
    uint8_t salt[16];
    if (CipherRandom(m_writer->GetEncryptor().Binding(), salt, sizeof salt))
      input.insert(input.end(), salt, salt + sizeof salt);
    else
      debugmsg::Failure("CInfo::GetID", "no random bytes for the file identifier");
  } else {
    AppendUniqueBytes(input);
  }
  Md5Digest(input.data(), static_cast<uint32_t>(input.size()), m_id);
  m_hasId = true;
  return m_id;
}
