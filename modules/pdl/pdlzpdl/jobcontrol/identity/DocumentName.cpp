// The job's name as the job header carries it: built once per job from the application's
// document name and the driver settings, then kept in the object. Also the job time suffix of
// series 7 models with its running job number, and the name rules for stored jobs.
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "jobcontrol/JobRecords.h"
#include "jobcontrol/NameDecoration.h"
#include "jobcontrol/PDLInit.h"

namespace {

constexpr size_t kNameLimit = 80;
constexpr DWORD kPlatformNt = 2;  // VER_PLATFORM_WIN32_NT
constexpr char kJobNumberValue[] = "JwJobNumber";
constexpr uint32_t kStorageModeFileSafe = 10;
constexpr const char* kApplicationPrefixes[] = {"Microsoft Word - ", "Microsoft PowerPoint - "};

bool IsNtPlatform() {
  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof version;
  return GetVersionExA(&version) && version.dwPlatformId == kPlatformNt;
}

// The job's document name in the ANSI code page (the NT family), or narrowed unit by unit.
std::string ApplicationDocumentName(CApiPrintJob* job) {
  const WCHAR* wide = job->GetDocumentName();
  if (!wide || !wide[0]) return "";
  const size_t units = wcsnlen(wide, 128);
  std::string name;
  if (IsNtPlatform()) {
    const int needed = WideCharToMultiByte(CP_ACP, 0, wide, static_cast<int>(units), nullptr, 0, nullptr, nullptr);
    if (needed <= 0) return "";
    name.resize(static_cast<size_t>(needed));
    WideCharToMultiByte(CP_ACP, 0, wide, static_cast<int>(units), name.data(), needed, nullptr, nullptr);
  } else {
    for (size_t i = 0; i < units; ++i) name += static_cast<char>(wide[i] & 0xFF);
  }
  return name.substr(0, std::strlen(name.c_str()));
}

// The local time of the job's submission, or the local time now when the spooler does not
// report the job.
SYSTEMTIME SubmissionTime(CApiPrintJob* job) {
  SYSTEMTIME local{};
  if (const JOB_INFO_1W* info = job ? job->GetJobInfo1() : nullptr) {
    FILETIME utc{}, localFile{};
    if (SystemTimeToFileTime(&info->Submitted, &utc) && FileTimeToLocalFileTime(&utc, &localFile) &&
        FileTimeToSystemTime(&localFile, &local))
      return local;
  }
  GetLocalTime(&local);
  return local;
}

// "HHmmss" on the 24-hour clock; false for a time that is not one.
bool FormatTime(const SYSTEMTIME& t, char (&out)[7]) {
  if (t.wHour > 23 || t.wMinute > 59 || t.wSecond > 59) return false;
  std::snprintf(out, sizeof out, "%02u%02u%02u", t.wHour % 100u, t.wMinute % 100u, t.wSecond % 100u);
  return true;
}

}  // namespace

CPDLInit* CPDLInit::GetDocumentName(char* out, CApiPrintJob* job) {
  if (documentNameCached && documentName[0]) {
    std::strcpy(out, documentName);
    return this;
  }
  const jobrec::JobRecords r = jobrec::Read(job);
  std::string name;
  if (jobrec::Setting(r.settings, SETTINGS_FIELD(JobNameFlags)) & SettingsBit::CustomJobName)
    name = jobrec::FieldString(r.settings, SETTINGS_FIELD(JobNameText));
  else if (job)
    name = ApplicationDocumentName(job);
  if (!IsPrintableText(name.c_str())) name.clear();
  // The override comes from the DEVMODE like any other name: one that is not printable is
  // not taken.
  std::string override(jobrec::FieldString(r.settings, SETTINGS_FIELD(Text737)));
  if (!override.empty() && IsPrintableText(override.c_str())) name = override;
  if (name.size() > kNameLimit) name.resize(kNameLimit);

  if ((jobrec::ModelBit(r.model, modelrec::ModelBit::LogonUserName) || (jobrec::Setting(r.settings, SETTINGS_FIELD(JobNameAppFlags)) & SettingsBit::JobNameFromApplication)) &&
      name.find("Microsoft") != std::string::npos) {
    for (const char* prefix : kApplicationPrefixes) {
      const size_t at = name.find(prefix);
      if (at == std::string::npos) continue;
      name.erase(0, at + std::strlen(prefix));
      break;
    }
  }

  char work[kNameLimit + 64] = {};
  std::memcpy(work, name.data(), name.size());
  if (jobrec::ModelSeries(r.model) == 7) FormatJobTime(work, job, true);
  const uint32_t storage = jobrec::Setting(r.settings, SETTINGS_FIELD(JobStorage));
  if (jobrec::ModelBit(r.model, modelrec::ModelBit::FileSafeNames) && (storage & SettingsBit::JobStorageOn) && (storage & SettingsBit::JobStorageModeMask) == kStorageModeFileSafe)
    MakeFileNameSafe(work);
  name = work;

  if (!jobrec::Setting(r.settings, SETTINGS_FIELD(JobNameOverwrite))) {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    name = jobname::Decorate(name, jobname::DateText(now, jobname::DecorationLanguage(r.data, r.setup)),
                             jobrec::DocNameMaxLength(r.model));
  }

  const size_t kept = std::min(name.size(), sizeof documentName - 1);
  std::memcpy(documentName, name.data(), kept);
  documentName[kept] = 0;
  documentNameCached = 1;
  std::strcpy(out, documentName);
  return this;
}

void CPDLInit::FormatJobTime(char* name, CApiPrintJob* job, bool advance) {
  if (!name[0]) {
    std::strcpy(name, "Unknown");
    return;
  }
  std::string base(name);
  if (base.size() >= 64) {
    const bool lead = IsDBCSLeadByteEx(GetACP(), static_cast<BYTE>(base[61]));
    base.resize(lead ? 61 : 62);
  }
  const SYSTEMTIME when = SubmissionTime(job);
  char time[7] = "999999";
  if (!FormatTime(when, time)) std::strcpy(time, "999999");

  int number = ReadJobNumber(job);
  if (advance) {
    number += 1;
    if (!StoreJobNumber(number, job)) number = 0;
  }
  if (number > 999) number = 1;

  char suffix[48];
  std::snprintf(suffix, sizeof suffix, "-%s-%02u%02u%02u-%03d", time, static_cast<unsigned>(when.wYear % 100),
                static_cast<unsigned>(when.wMonth % 100), static_cast<unsigned>(when.wDay % 100), number);
  const std::string result = base + suffix;
  std::memcpy(name, result.c_str(), result.size() + 1);
}

int CPDLInit::ReadJobNumber(CApiPrintJob* job) {
  CApiPrinterData* data = job ? job->GetPrinterData() : nullptr;
  uint32_t number = 0;
  uint32_t size = sizeof number;
  if (!data || !data->GetUserValue(kJobNumberValue, &number, &size) || size != sizeof number) return 0;
  return static_cast<int>(number);
}

bool CPDLInit::StoreJobNumber(int number, CApiPrintJob* job) {
  CApiPrinterData* data = job ? job->GetPrinterData() : nullptr;
  if (!data) return false;
  const uint32_t stored = number > 999 ? 1u : static_cast<uint32_t>(number);
  return data->SetUserValue(kJobNumberValue, &stored, REG_DWORD, sizeof stored);
}

void CPDLInit::MakeFileNameSafe(char* name) {
  char work[kNameLimit + 1] = {};
  std::strncpy(work, name, kNameLimit);
  if (!work[0]) std::strcpy(work, "Unknown");
  const UINT ansi = GetACP();
  for (size_t i = 0; work[i]; ++i) {
    if (IsDBCSLeadByteEx(ansi, static_cast<BYTE>(work[i]))) {
      if (!work[i + 1]) break;
      ++i;
      continue;
    }
    if (std::strchr("\"*/:<>?\\|", work[i])) work[i] = '_';
  }
  std::strcpy(name, work);
}

// Appends text to out with a backslash before every quotation mark and backslash. Control
// bytes are left out: the result stands inside a quoted value, which they could end.
void CPDLInit::EscapeQuotedText(const char* text, char* out) {
  if (!text || !out) return;
  char* at = out + std::strlen(out);
  for (; *text; ++text) {
    const unsigned char c = static_cast<unsigned char>(*text);
    if (c < 0x20 || c == 0x7F) continue;
    if (c == '"' || c == '\\') *at++ = '\\';
    *at++ = static_cast<char>(c);
  }
  *at = 0;
}

bool CPDLInit::IsSplwow64Host() {
  char path[MAX_PATH] = {};
  if (!GetModuleFileNameA(nullptr, path, MAX_PATH)) return false;
  std::string lower(path);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower.find("splwow64.exe") != std::string::npos;
}
