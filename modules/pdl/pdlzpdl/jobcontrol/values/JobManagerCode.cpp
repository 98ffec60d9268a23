// The job-manager (accounting) code of the PJL job header, one reader for the O-family line
// (OJOBMANAGERCODE, LoginValues.cpp) and the Z-family line written here: the code stored in
// the setup data, or the one the user gave at print time for the job's own printer. A
// print-time choice serves one job: its switch is consumed by the header that uses it, and a
// code marked for one use is deleted once read (also when it cannot be used); the ZPDL
// job-management feature deletes it only when the account check list is on too.
#include <string>

#include "jobcontrol/ClientText.h"
#include "jobcontrol/JobView.h"
#include "jobcontrol/PDLInit.h"
#include "jobcontrol/PjlValue.h"

using jobview::JobView;

namespace {

constexpr uint32_t kCodeSeriesKeepingAccountChoice = 17;
constexpr char kClientCodeValue[] = "QvJobAccountClient";
// The O-family device takes at most 15 bytes of a print-time code.
constexpr size_t kOFamilyClientBytes = 15;
// A longer print-time code than any accounting code is refused on the Z line, never cut.
constexpr uint32_t kZFamilyClientLimit = 256;

}  // namespace

bool CPDLInit::IsJobManagerCodeDue(CApiPrintJob* job) {
  const JobView view(job);
  const bool accounting = view.Setup(SetupField::UiFlags) & SetupUiFlag::JobAccounting;
  const bool stored = !view.SetupText(SetupField::AccountCode).empty();
  if (view.ModelSeries() == kCodeSeriesKeepingAccountChoice) return accounting && (stored || TakeJobAccountClientFlag(job));
  return (accounting && stored) || PeekJobAccountClientFlag(job);
}

std::string CPDLInit::TakeJobManagerCode(CApiPrintJob* job, AccountCodeLine line) {
  const JobView view(job);
  const std::string stored = view.SetupText(SetupField::AccountCode);
  if (!TakeJobAccountClientFlag(job)) return stored;
  std::string code;
  uint32_t size = 0;
  if (ReadClientValue(kClientCodeValue, nullptr, &size, job) && size != 0) {
    const bool zLine = line != AccountCodeLine::kOFamily;
    if (!zLine || size <= kZFamilyClientLimit)
      identity::ReadClientText(this, kClientCodeValue, zLine ? kZFamilyClientLimit : kOFamilyClientBytes, job, &code);
    bool oneUse = (view.Setup(SetupField::UiFlags) & SetupUiFlag::JobAccountingVariant) != 0;
    if (line == AccountCodeLine::kZpdlFeature) oneUse = oneUse && view.Setup(SetupField::AccountCheckList) != 0;
    if (oneUse) DeleteClientValue(kClientCodeValue, job);
  }
  DeleteUserKeyValue("SOFTWARE\\Zembria Orlo", "PrinterName");
  return code.empty() ? stored : code;
}

void CPDLInit::WriteZJobManagerCode(CApiPrintJob* job) {
  const JobView view(job);
  if (!view.Data() || !view.Setup(SetupField::Size)) return;
  if (!IsJobManagerCodeDue(job) || !view.ModelBit(modelrec::ModelBit::AccountCodeVariable) || !view.ModelBit(modelrec::ModelBit::JobManagerCode)) return;
  pjl::WriteQuotedLine(job, "@PJL SET ZJOBMANAGERCODE=\"", TakeJobManagerCode(job, AccountCodeLine::kZFamily));
}
