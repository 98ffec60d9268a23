// Device option values (trapping, pages per sheet, security watermark, half-speed mode), the
// application comment and the base-94 job code.
#include <algorithm>
#include <string>

#include "jobcontrol/IdentityText.h"
#include "jobcontrol/JobView.h"
#include "jobcontrol/MachineSettings.h"
#include "jobcontrol/PDLInit.h"
#include "jobcontrol/PjlValue.h"
#include "printerdata/ModulePrivateRecordsLayout.h"

namespace {

using jobview::Put;

constexpr DWORD kModulePathBytes = 260;
constexpr int kLongestJobCode = 15;
constexpr uint32_t kJobCodeBase = 94;

}  // namespace

void CPDLInit::WriteTrapping(CApiPrintJob* job) {
  const jobview::JobView view(job);
  if (!view.ModelBit(modelrec::ModelBit::Trapping)) return;
  Put(job, "@PJL SET ZTRAPPING=");
  Put(job, jobview::Format("%d \r\n", view.Setting(SETTINGS_FIELD(TrappingValue))));
}

void CPDLInit::WritePagesPerSheet(CApiPrintJob* job) {
  const jobview::JobView view(job);
  if (!view.ModelBit(modelrec::ModelBit::PagesPerSheetLine)) return;
  Put(job, "@PJL SET ZPAGESPERSHEET=");
  Put(job, jobview::Format("%d \r\n", view.Setting(SETTINGS_FIELD(NupPages))));
}

void CPDLInit::WriteSecurityWatermark(CApiPrintJob* job) {
  const jobview::JobView view(job);
  if (!view.Data() || !view.DevMode()) return;
  const DevmodePrivateRecord* record =
      view.Data()->LookupRecordInDevMode(view.DevMode(), securityblock::kId, 0);
  if (!record || !ReadFieldIn(record, record->dwLength, securityblock::On)) return;
  Put(job, "@PJL SET ZSECURITYWATERMARK=");
  Put(job, "ON \r\n");
}

void CPDLInit::WriteHalfSpeedMode(CApiPrintJob* job) {
  if (!jobview::JobView(job).Setting(SETTINGS_FIELD(HalfSpeedMode))) return;
  Put(job, "@PJL SET ZHALFSPEEDMODE=");
  Put(job, "ON \r\n");
}

void CPDLInit::WriteApplicationComment(CApiPrintJob* job) {
  char path[kModulePathBytes + 1] = {};
  const DWORD length = GetModuleFileNameA(nullptr, path, kModulePathBytes);
  if (length == 0) return;
  std::string text(path, std::min<DWORD>(length, kModulePathBytes));
  if (jobview::JobView(job).ModelBit(modelrec::ModelBit::Utf8Names) && IsUnicodeModel(job)) text = identity::AnsiToUtf8(text);
  pjl::WriteQuotedLine(job, "@PJL COMMENT=\"APP:", text + ";");
}

bool CPDLInit::WriteJobCode(const uint32_t* value, char* out, int digits) {
  if (!out) return true;
  const std::string alphabet = jobsettings::JobCodeAlphabet();
  uint32_t rest = value ? *value : 0;
  const int count = std::clamp(digits, 0, kLongestJobCode);
  for (int i = count - 1; i >= 0; --i) {
    out[i] = alphabet[rest % kJobCodeBase];
    rest /= kJobCodeBase;
  }
  out[count] = 0;
  return true;
}
