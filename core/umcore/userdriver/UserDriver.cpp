#include "userdriver/UserDriver.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "job/PrintJob.h"

namespace {

// Copies a spooler text into an identity field; a text that does not fit is left out
// rather than cut into another name or path.
template <size_t N>
void CopyDriverText(WCHAR (&field)[N], const WCHAR* text) {
  field[0] = 0;
  if (!text) return;
  size_t n = 0;
  while (n < N && text[n]) ++n;
  if (n == N) return;
  std::copy_n(text, n + 1, field);
}

// The driver's name and files as the spooler reports them for the printer: the job finds
// its module folder through the driver path.
void FillDriverFiles(HANDLE printer, JobIdentity* identity) {
  DWORD needed = 0;
  GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
  if (!needed) return;
  std::vector<BYTE> buffer(needed);
  if (!GetPrinterDriverW(printer, nullptr, 2, buffer.data(), needed, &needed)) return;
  const auto* info = reinterpret_cast<const DRIVER_INFO_2W*>(buffer.data());
  CopyDriverText(identity->driverName, info->pName);
  CopyDriverText(identity->driverPath, info->pDriverPath);
  CopyDriverText(identity->dataFile, info->pDataFile);
  CopyDriverText(identity->configFile, info->pConfigFile);
}

}  // namespace

CUserDriver::CUserDriver() = default;

CUserDriver::~CUserDriver() = default;

CPrintJob* CUserDriver::StartDoc(HANDLE printer, DWORD jobId) {
  auto identity = std::make_unique<JobIdentity>();
  identity->printer = printer;
  identity->jobId = jobId;
  FillDriverFiles(printer, identity.get());
  auto* job = new (std::nothrow) CPrintJob(identity.get(), 2, nullptr);
  if (!job) return nullptr;
  // Until the document record names the document, the job goes by the spooler's name.
  if (JOB_INFO_1W* info = job->GetJobInfo1(); info && info->pDocument) {
    WCHAR* name = job->GetDocumentName();
    size_t n = 0;
    for (; n + 1 < 128 && info->pDocument[n]; ++n) name[n] = info->pDocument[n];
    name[n] = 0;
  }
  if (m_jobs.InsertAt(job, 1, -1) == 0) {
    delete job;
    return nullptr;
  }
  m_bDocumentOpen = true;
  return job;
}

bool CUserDriver::StartPage(CPrintJob*) { return true; }

bool CUserDriver::EndPage(CPrintJob* job) {
  // Records of this page that did not reach the spooler end the job.
  if (job && job->GetOutput()->HasFailed()) {
    SetLastError(ERROR_PRINT_CANCELLED);
    return false;
  }
  return true;
}

void CUserDriver::EndDoc(CPrintJob* job) {
  for (int i = 0; i < m_jobs.GetCount(); ++i)
    if (m_jobs.GetAt(i) == job) {
      m_jobs.RemoveAt(i, 1);
      break;
    }
  m_bDocumentOpen = false;
}

bool CUserDriver::ProcessRecords(CPrintJob* job, const void* records, uint32_t length, uint32_t* out) {
  // The stream passes through as it came, each buffer in one piece.
  bool ok = job && job->Write(records, length) && job->Flush();
  if (out) *out = ok ? length : 0;
  return ok;
}

bool CUserDriver::GetGlyphMode(CPrintJob* job) {
  if (!job) return false;
  std::u16string name = reinterpret_cast<const char16_t*>(job->GetDocumentName());
  for (char16_t& c : name)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  return name.find(u"microsoft word") != std::u16string::npos;
}

const BYTE* CUserDriver::GetDeviceSettings() { return nullptr; }

bool CUserDriver::TakeJobs(CPrintJob*, CUserDriver* old) {
  if (!old) return false;
  // The jobs change owner: the old list lets them go without destroying them.
  while (old->m_jobs.GetCount() > 0) {
    CPrintJob* job = old->m_jobs.GetAt(0);
    if (m_jobs.InsertAt(job, 1, -1) == 0) return false;
    old->m_jobs.DetachAt(0, 1);
  }
  m_bDocumentOpen = m_bDocumentOpen || old->m_bDocumentOpen;
  return true;
}

bool CUserDriver::IsVistaOrLater() {
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  return GetVersionExW(&info) && info.dwMajorVersion > 5;
}
