// TEMPORARY: bodies of two switches whose owner's file has not reached this branch yet;
// removed when it arrives.
#include "jobcontrol/JobView.h"
#include "jobcontrol/PDLInit.h"
#include "printerdata/ApiPrinterData.h"
#include "umcore/ApiPrintJob.h"

bool CPDLInit::IsZorbitalkEnabled(CApiPrintJob* job) {
  const jobview::JobView view(job);
  if (!view.Data()) return false;
  if (view.Data()->GetUniversalFlag()) return view.Data()->IsUniversalZembriaDevice();
  uint32_t value = 1;
  uint32_t size = sizeof value;
  if (job->ReadRegistryValueA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Zembria Orlo\\Shared Files", "IsZorbitalk", &value, &size) &&
      value == 0)
    return false;
  return !(modelrec::Value(view.Model(), modelrec::Model::FlagsD) & (1u << 6));
}

bool CPDLInit::IsPrintableText(const char* text) {
  for (; *text; ++text)
    if ((static_cast<unsigned char>(*text) < 32) || *text == '"') return false;
  return true;
}
