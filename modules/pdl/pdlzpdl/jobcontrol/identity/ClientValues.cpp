// The per-user client values that the print-time prompts leave for one job, and the one-shot
// client switches built on them. The values are the printer data's per-user values of the
// job's own printer (HKCU "SOFTWARE\Zembria Orlo\<printer>", backslashes as commas): the
// shared "PrinterName" value names whichever printer a prompt ran for last, so reading through
// it could send, and use up, another printer's login or code.
#include <string>

#include "jobcontrol/JobView.h"
#include "jobcontrol/PDLInit.h"

namespace {

constexpr uint32_t kSeriesKeepingAccountChoice = 17;

CApiPrinterData* PrinterData(CApiPrintJob* job) { return job ? job->GetPrinterData() : nullptr; }

bool JobAccountingOn(const jobview::JobView& view) {
  return view.Setup(SetupField::UiFlags) & SetupUiFlag::JobAccounting;
}

}  // namespace

bool CPDLInit::ReadClientValue(const char* name, void* data, uint32_t* size, CApiPrintJob* job) {
  CApiPrinterData* printer = PrinterData(job);
  if (!name || !size || !printer) return false;
  return printer->GetUserValue(name, data, size);
}

bool CPDLInit::DeleteClientValue(const char* name, CApiPrintJob* job) {
  CApiPrinterData* printer = PrinterData(job);
  return name && printer && printer->DeleteUserValue(name);
}

bool CPDLInit::DeleteUserKeyValue(const char* subKey, const char* name) {
  if (!subKey || !name) return false;
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, subKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS &&
      RegCreateKeyExA(HKEY_CURRENT_USER, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    return false;
  const bool deleted = RegDeleteValueA(key, name) == ERROR_SUCCESS;
  RegCloseKey(key);
  return deleted;
}

namespace {

// A marker counts when it is there with a non-zero size.
bool HasMarker(CPDLInit* self, const char* marker, CApiPrintJob* job) {
  uint32_t size = 0;
  return self->ReadClientValue(marker, nullptr, &size, job) && size != 0;
}

}  // namespace

bool CPDLInit::TakeJobAccountClientFlag(CApiPrintJob* job) {
  const jobview::JobView view(job);
  if (!JobAccountingOn(view) || !HasMarker(this, "QvUseJobAccountClient", job)) return false;
  if (view.ModelSeries() != kSeriesKeepingAccountChoice) DeleteClientValue("QvUseJobAccountClient", job);
  return true;
}

bool CPDLInit::PeekJobAccountClientFlag(CApiPrintJob* job) {
  return JobAccountingOn(jobview::JobView(job)) && HasMarker(this, "QvUseJobAccountClient", job);
}

bool CPDLInit::TakeUserLoginClientFlag(CApiPrintJob* job) {
  const jobview::JobView view(job);
  if (!view.Setup(SetupField::LoginOn) || JobAccountingOn(view) || !HasMarker(this, "QvUseUserLoginClient", job))
    return false;
  DeleteClientValue("QvUseUserLoginClient", job);
  return true;
}

bool CPDLInit::TakePolicyClientFlag(CApiPrintJob* job) {
  const jobview::JobView view(job);
  if (!view.Setup(SetupField::PolicyOn) || !HasMarker(this, "QvUseVzdaZezezo", job)) return false;
  DeleteClientValue("QvUseVzdaZezezo", job);
  return true;
}
