// Removing jobs and their entries, the mail-client page limit, the spool copy to the
// printer, text conversions and the per-user key.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "userdriver/UserDriver.h"

namespace {


// Processes whose documents the mail-client page limit of the policy applies to.
constexpr const char16_t* kMailClientModules[] = {u"outlook.exe", u"msimn.exe", u"spoolsv.exe"};

bool IsMailClientProcess() {
  WCHAR path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  path[MAX_PATH - 1] = 0;
  std::u16string name = reinterpret_cast<const char16_t*>(path);
  for (char16_t& c : name)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  return std::any_of(std::begin(kMailClientModules), std::end(kMailClientModules),
                     [&](const char16_t* module) { return name.find(module) != std::u16string::npos; });
}

}  // namespace

void CUserDriver::CloseFile(HANDLE* file) {
  if (*file != INVALID_HANDLE_VALUE && *file) CloseHandle(*file);
  *file = INVALID_HANDLE_VALUE;
}

void CUserDriver::AbortJob(CPrintJob* job) {
  CJobEntry* entry = FindJobEntry(job);
  if (!IsRegistered(job)) {
    if (entry) RemoveEntry(entry);
    DeleteJob(job);
    return;
  }
  if (!entry) return;
  CloseFile(&entry->spoolFile);
  CloseFile(&entry->captureFile);
  entry->outputCapture = false;
  RemoveEntry(entry);
  CApiPrinterData* data = job->GetPrinterData();
  const SetupData* setup = data ? data->GetSetupData() : nullptr;
  if (!setup) return;
  // The PDF module completes its file even for a document that stops here.
  if (ReadField(setup, SetupField::PdlId) == PdlLanguage::Pdf) job->DispatchEndDoc();
  RemoveJob(job);
}

void CUserDriver::FinishJob(CPrintJob* job) {
  CJobEntry* entry = FindJobEntry(job);
  if (!IsRegistered(job)) {
    AbortJob(job);
    return;
  }
  if (!entry) return;
  if (entry->spooling) {
    entry->spooling = false;
    WriteSpoolEntry(job, 1, nullptr, 0);
    const bool replayed = ReplayPages(job);
    if (!replayed && (!IsRegistered(job) || FindJobEntry(job) != entry)) return;
    CloseFile(&entry->spoolFile);
  }
  if (entry->outputCapture) CloseFile(&entry->captureFile);
  DropJob(job);
}

void CUserDriver::DropJob(CPrintJob* job) {
  if (CJobEntry* entry = FindJobEntry(job)) RemoveEntry(entry);
  if (IsRegistered(job)) RemoveJob(job);
}

void CUserDriver::FreeJobEntry(CJobEntry* entry) {
  if (!entry) return;
  entry->secondOffset = 0;
  entry->lastNodeOffset = 0;
  entry->pageOrder.clear();
  entry->pageOrder.shrink_to_fit();
  CloseFile(&entry->spoolFile);
  CloseFile(&entry->captureFile);
  entry->pageMedia.RemoveAll();
  entry->pageFlags.clear();
  entry->pageFlags.shrink_to_fit();
}

void CUserDriver::RemoveEntry(CJobEntry* entry) {
  if (!entry) return;
  FreeJobEntry(entry);
  for (int i = 0; i < m_entries.GetCount(); ++i)
    if (m_entries.GetAt(i) == entry) {
      m_entries.RemoveAt(i, 1);
      return;
    }
  delete entry;
}

void CUserDriver::RemoveJob(CPrintJob* job) {
  if (CJobEntry* entry = FindJobEntry(job)) RemoveEntry(entry);
  for (int i = 0; i < m_jobs.GetCount(); ++i)
    if (m_jobs.GetAt(i) == job) {
      m_jobs.DetachAt(i, 1);
      break;
    }
  DeleteJob(job);
}

void CUserDriver::DeleteJob(CPrintJob* job) {
  if (!job) return;
  if (m_securityMember && job->FindSecurityFeatureSet() == m_securityMember) m_securityMember = nullptr;
  delete job;
}

bool CUserDriver::IsRegistered(CPrintJob* job) const {
  if (!job) return false;
  for (int i = 0; i < m_jobs.GetCount(); ++i)
    if (m_jobs.GetAt(i) == job) return true;
  return false;
}

CJobEntry* CUserDriver::FindJobEntry(CPrintJob* job) const {
  if (!job) return nullptr;
  for (int i = 0; i < m_entries.GetCount(); ++i)
    if (CJobEntry* entry = m_entries.GetAt(i); entry && entry->job == job) return entry;
  return nullptr;
}

bool CUserDriver::IsPageLimitReached(CPrintJob* job) {
  CApiPrinterData* data = job ? job->GetPrinterData() : nullptr;
  const auto* settings = data ? reinterpret_cast<const DriverSettingsFields*>(data->GetDriverSettings()) : nullptr;
  if (!settings || !(settings->PolicyFlags & SettingsBit::MailPageLimit)) return false;
  if (job->GetEndedSheetCount() < static_cast<int>(settings->PolicyMailPageLimit)) return false;
  return IsMailClientProcess();
}

bool CUserDriver::CopySpoolToPrinter(HANDLE file, CPrintJob* job, void* buffer, uint32_t size) {
  if (!job || !buffer || !size) return false;
  // No copy follows a job whose output has failed.
  if (!job->Flush()) return false;
  if (SetFilePointer(file, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) return false;
  HANDLE printer = job->GetJobIdentity()->printer;
  for (;;) {
    DWORD read = 0;
    if (!ReadFile(file, buffer, size, &read, nullptr) || read == 0) return true;
    // A short write loses part of the copy: the copy fails.
    DWORD written = 0;
    if (!WritePrinter(printer, buffer, read, &written) || written != read) return false;
  }
}

uint32_t CUserDriver::ToNarrow(const WCHAR* text, char* out, uint32_t size) const {
  if (!out || !size) return 0;
  out[0] = 0;
  if (!text) return 0;
  size_t length = 0;
  while (text[length]) ++length;
  if (!m_dwCodePage) {
    const size_t n = std::min<size_t>(length, size - 1);
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<char>(text[i] & 0xFF);
    out[n] = 0;
    return static_cast<uint32_t>(n);
  }
  // The longest run of whole characters that fits, so that no double-byte character is cut.
  for (size_t n = length; n > 0; --n) {
    const int bytes = WideCharToMultiByte(m_dwCodePage, 0, text, static_cast<int>(n), nullptr, 0, nullptr, nullptr);
    if (bytes <= 0 || static_cast<uint32_t>(bytes) > size - 1) continue;
    WideCharToMultiByte(m_dwCodePage, 0, text, static_cast<int>(n), out, bytes, nullptr, nullptr);
    out[bytes] = 0;
    return static_cast<uint32_t>(bytes);
  }
  return 0;
}

uint32_t CUserDriver::ToWide(const char* text, WCHAR* out, uint32_t size) const {
  if (!out || !size) return 0;
  out[0] = 0;
  if (!text) return 0;
  size_t length = 0;
  while (text[length]) ++length;
  if (!m_dwCodePage) {
    const size_t n = std::min<size_t>(length, size - 1);
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<WCHAR>(static_cast<uint8_t>(text[i]));
    out[n] = 0;
    return static_cast<uint32_t>(n);
  }
  const int units = MultiByteToWideChar(m_dwCodePage, 0, text, static_cast<int>(length), nullptr, 0);
  if (units <= 0) return 0;
  std::vector<WCHAR> wide(static_cast<size_t>(units));
  MultiByteToWideChar(m_dwCodePage, 0, text, static_cast<int>(length), wide.data(), units);
  const size_t n = std::min<size_t>(static_cast<size_t>(units), size - 1);
  std::copy_n(wide.begin(), n, out);
  out[n] = 0;
  return static_cast<uint32_t>(n);
}

std::u16string CUserDriver::UserKey(CPrintJob* job, bool dropLeadingBackslashes) const {
  CApiPrinterData* data = job ? job->GetPrinterData() : nullptr;
  const WCHAR* name = data ? data->GetRegistryPrinterName() : nullptr;
  std::u16string printer = name ? reinterpret_cast<const char16_t*>(name) : u"";
  if (dropLeadingBackslashes && !printer.empty() && printer[0] == u'\\') printer.erase(0, std::min<size_t>(2, printer.size()));
  return u"Software\\Zembria Orlo\\" + printer;
}
