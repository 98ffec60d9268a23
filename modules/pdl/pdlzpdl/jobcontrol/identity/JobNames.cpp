// The PJL job-name and user-name values and the job name in the form a Unicode model takes
// (UTF-8, optionally with the date-time decoration).
#include <cstring>
#include <memory>
#include <string>

#include "jobcontrol/JobRecords.h"
#include "jobcontrol/LogonName.h"
#include "jobcontrol/NameDecoration.h"
#include "jobcontrol/PDLInit.h"
#include "jobcontrol/PjlValue.h"

namespace {

// Names travel in 256-byte buffers between the job control's operations.
constexpr size_t kNameBytes = 256;
// WideToCodePage and CodePageToWide write up to 4092 units and a terminator.
constexpr size_t kConversionUnits = 4093;
constexpr UINT kUtf8 = 65001;
constexpr int kEnvironmentWin9x = 3;

bool IsSystemMinorVersionZero() {
  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof version;
  return GetVersionExA(&version) && version.dwMinorVersion == 0;
}

// The length of a name held in a 256-byte buffer; kNameBytes when it has no terminator there.
size_t NameLength(const char* name) {
  const void* end = std::memchr(name, 0, kNameBytes);
  return end ? static_cast<size_t>(static_cast<const char*>(end) - name) : kNameBytes;
}

}  // namespace

char* CPDLInit::MakeJobName(char* name, char* out, CApiPrintJob* job, bool noDecoration) {
  const jobrec::JobRecords r = jobrec::Read(job);
  const size_t length = NameLength(name);
  std::string work(name, length);
  if (!noDecoration && !jobrec::Setting(r.settings, SETTINGS_FIELD(JobNameOverwrite)) && length < kNameBytes) {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    const std::string date = jobname::DateText(now, jobname::DecorationLanguage(r.data, r.setup));
    work = jobname::Decorate(work, date, jobrec::DocNameMaxLength(r.model));
    // The caller's name buffer holds 256 bytes: the decorated name is kept within them.
    const size_t kept = std::min(work.size(), kNameBytes - 1);
    std::memcpy(name, work.data(), kept);
    name[kept] = 0;
  }
  std::unique_ptr<WCHAR[]> wide(new WCHAR[kConversionUnits]);
  CodePageToWide(wide.get(), work.c_str(), CP_ACP);
  WideToCodePage(out, wide.get(), kUtf8);
  if (r.data && r.data->GetEnvironmentKind() == kEnvironmentWin9x && IsSystemMinorVersionZero()) {
    size_t kept = 0;
    for (size_t i = 0; out[i]; ++i) {
      const unsigned char c = static_cast<unsigned char>(out[i]);
      if (c >= 0x20 && c <= 0x7F) out[kept++] = out[i];
    }
    out[kept] = 0;
    if (kept == 0) std::strcpy(out, "No JobName");
  }
  return out;
}

void CPDLInit::WriteJobNameValue(CApiPrintJob* job) {
  char name[kNameBytes] = {};
  GetDocumentName(name, job);
  const jobrec::JobRecords r = jobrec::Read(job);
  if (jobrec::ModelBit(r.model, modelrec::ModelBit::Utf8Names) && IsUnicodeModel(job)) {
    std::unique_ptr<char[]> converted(new char[kConversionUnits]);
    MakeJobName(name, converted.get(), job, true);
    pjl::WriteQuotedLine(job, "@PJL SET JOBNAME=\"", converted.get());
    return;
  }
  pjl::WriteQuotedLine(job, "@PJL SET JOBNAME=\"", name);
}

void CPDLInit::WriteUserNameValue(CApiPrintJob* job) {
  const jobrec::JobRecords r = jobrec::Read(job);
  std::string user(r.setup ? jobrec::FieldString(r.setup, SetupField::UserName).substr(0, 31) : std::string_view{});
  if (user.empty()) {
    bool asked = false;
    user = jobname::LogonUserName(job, r.model, &asked);
    if (!asked) user = "No UserName";
  }
  if (!IsPrintableText(user.c_str())) user.clear();
  if (jobrec::ModelBit(r.model, modelrec::ModelBit::Utf8Names) && IsUnicodeModel(job)) {
    char name[kNameBytes] = {};
    std::strncpy(name, user.c_str(), kNameBytes - 1);
    std::unique_ptr<char[]> converted(new char[kConversionUnits]);
    MakeJobName(name, converted.get(), job, true);
    pjl::WriteQuotedLine(job, "@PJL SET USERNAME=\"", converted.get());
    return;
  }
  pjl::WriteQuotedLine(job, "@PJL SET USERNAME=\"", user);
}
