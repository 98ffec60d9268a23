// The job-manager (accounting) code of the PJL job header: the code stored in the setup data,
// or the one the user gave at print time for this printer. A print-time choice serves one
// job: its switch is consumed by the header that uses it, and a code marked for one use is
// deleted once read (also when it cannot be used).
#include <string>

#include "jobcontrol/JobView.h"
#include "jobcontrol/PDLInit.h"
#include "jobcontrol/PjlValue.h"
#include "printerdata/ApiPrinterData.h"
#include "umcore/ApiPrintJob.h"

using jobview::JobView;

namespace {

constexpr uint32_t kAccountingOn = 1u << 2;
constexpr uint32_t kClientCodeOnce = 1u << 4;
constexpr uint32_t kFamilyConsumesLate = 17;
constexpr char kUseClientValue[] = "QvUseJobAccountClient";
constexpr char kClientCodeValue[] = "QvJobAccountClient";
// A longer print-time code than any accounting code is refused, never cut.
constexpr uint32_t kClientCodeLimit = 256;

uint32_t UserValueSize(CApiPrinterData* data, const char* name) {
  uint32_t size = 0;
  return data && data->GetUserValue(name, nullptr, &size) ? size : 0;
}

// The print-time choice of job accounting: on when accounting is on and the choice was made.
bool PeekClientSwitch(const JobView& view) {
  return (view.Setup(SetupField::UiFlags) & kAccountingOn) && UserValueSize(view.Data(), kUseClientValue) != 0;
}

// As PeekClientSwitch; outside family 17 an "on" answer also consumes the choice.
bool TakeClientSwitch(const JobView& view) {
  if (!PeekClientSwitch(view)) return false;
  if (view.ModelSeries() != kFamilyConsumesLate) view.Data()->DeleteUserValue(kUseClientValue);
  return true;
}

// The print-time code when one of usable size is stored; deleted after reading when marked
// for one use.
std::string TakeClientCode(const JobView& view) {
  CApiPrinterData* data = view.Data();
  const uint32_t size = UserValueSize(data, kClientCodeValue);
  if (size == 0) return "";
  std::string code;
  if (size <= kClientCodeLimit) {
    char buffer[kClientCodeLimit + 1] = {};
    uint32_t got = kClientCodeLimit;
    if (data->GetUserValue(kClientCodeValue, buffer, &got)) code.assign(buffer, strnlen(buffer, got));
  }
  if (view.Setup(SetupField::UiFlags) & kClientCodeOnce) data->DeleteUserValue(kClientCodeValue);
  return code;
}

}  // namespace

void CPDLInit::WriteZJobManagerCode(CApiPrintJob* job) {
  const JobView view(job);
  if (!view.Data() || !view.Setup(SetupField::Size)) return;
  const bool accounting = view.Setup(SetupField::UiFlags) & kAccountingOn;
  const std::string stored = view.SetupText(SetupField::AccountCode);
  if (view.ModelSeries() == kFamilyConsumesLate) {
    if (!accounting) return;
    if (stored.empty() && !TakeClientSwitch(view)) return;
  } else if ((!accounting || stored.empty()) && !PeekClientSwitch(view)) {
    return;
  }
  if (!view.ModelBit(3, 26) || !view.ModelBit(1, 12)) return;
  std::string code = stored;
  if (TakeClientSwitch(view)) {
    const std::string client = TakeClientCode(view);
    if (!client.empty()) code = client;
  }
  pjl::WriteQuotedLine(job, "@PJL SET ZJOBMANAGERCODE=\"", code);
}
