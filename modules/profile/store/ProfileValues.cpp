/*
 * Each access asks PerUser which store applies, so the flag left by ReadSharedFlag or SetShared
 * steers the reads, writes and deletes that follow. Until one of those two runs the flag is true
 * and the printer's own data is used. Without printer data, reads come back empty and writes and
 * deletes fail.
 */
#include "store/ProfileValues.h"

#include <windows.h>
#include <winspool.h>

#include <string>

#include "printerdata/ApiPrinterData.h"

bool ProfileValues::ReadSharedFlag() {
  if (!m_pd) return m_shared = true;
  uint8_t value = 0;
  uint32_t size = sizeof value;
  // Only a value of exactly one byte counts; after a failed read or another size, the code below
  // writes a zero byte over it.
  if (m_pd->GetUserValue(profilevalues::kClientProfile, &value, &size) && size == sizeof value)
    return m_shared = value == 0;
  const uint8_t zero = 0;
  m_pd->SetUserValue(profilevalues::kClientProfile, &zero, REG_BINARY, sizeof zero);
  return m_shared = true;
}

bool ProfileValues::PerUser() const { return m_pd && !m_shared && m_pd->IsPrinterDataWriteProtected(); }

uint32_t ProfileValues::Size(const char* name) const {
  if (!m_pd || !name) return 0;
  uint32_t size = 0;
  if (PerUser()) return m_pd->GetUserValue(name, nullptr, &size) ? size : 0;
  // A size query answers "more data" with the size needed; an absent value needs none.
  m_pd->GetPrinterDataValue(name, nullptr, &size);
  return size;
}

bool ProfileValues::Read(const char* name, void* data, uint32_t capacity, uint32_t* got) const {
  if (got) *got = 0;
  if (!m_pd || !name || !data) return false;
  uint32_t size = capacity;
  const bool ok = PerUser() ? m_pd->GetUserValue(name, data, &size) : m_pd->GetPrinterDataValue(name, data, &size);
  if (!ok || size > capacity) return false;
  if (got) *got = size;
  return true;
}

std::vector<uint8_t> ProfileValues::ReadAll(const char* name) const {
  std::vector<uint8_t> bytes(Size(name));
  uint32_t got = 0;
  if (bytes.empty() || !Read(name, bytes.data(), static_cast<uint32_t>(bytes.size()), &got)) return {};
  // The value can shrink between the size query and the read, so the buffer is cut to the bytes
  // really read.
  bytes.resize(got);
  return bytes;
}

bool ProfileValues::ReadDword(const char* name, uint32_t* value) const {
  uint32_t got = 0;
  return Read(name, value, sizeof *value, &got) && got == sizeof *value;
}

bool ProfileValues::Write(const char* name, uint32_t type, const void* data, uint32_t size) const {
  if (!m_pd || !name) return false;
  if (PerUser()) return m_pd->SetUserValue(name, data, type, size);
  return m_pd->SetPrinterDataOn(name, type, data, size, m_pd->GetAdminPrinterHandle());
}

bool ProfileValues::Delete(const char* name) const {
  if (!m_pd || !name) return false;
  // A failed delete still succeeds when the value has no size, which covers one that was absent
  // before.
  if (PerUser()) return m_pd->DeleteUserValue(name) || Size(name) == 0;
  HANDLE admin = m_pd->GetAdminPrinterHandle();
  if (!admin) return false;
  std::u16string wide(name, name + std::char_traits<char>::length(name));
  const DWORD status = DeletePrinterDataW(admin, wide.data());
  return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}
