// Finds the job-accounting module among the printer's feature-set records and offers it the
// finished job through the job's chain.
#include <cstdio>
#include <cstring>

#include "jobcontrol/AccountingMember.h"
#include "jobcontrol/PDLInit.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DataTypes.h"
#include "umcore/ApiPrintJob.h"

namespace {

// Record numbers run without gaps; far more than any printer installs stops a damaged list.
constexpr int kLastRecordNumber = 1024;

}  // namespace

bool CPDLInit::IsFeatureSetInstalled(CApiPrintJob* job, const char* moduleFile) {
  CApiPrinterData* data = job ? job->GetPrinterData() : nullptr;
  if (!data || !moduleFile) return false;
  const size_t length = std::strlen(moduleFile);
  for (int n = 2; n <= kLastRecordNumber; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "FeatureSet%d", n);
    ModuleEntryRecord record{};
    if (!data->GetModuleRecord(name, &record)) return false;
    // The stored name need not end within its field: compare the field's bytes only.
    const size_t stored = strnlen(record.szRenderFile, sizeof record.szRenderFile);
    if (stored == length && std::memcmp(record.szRenderFile, moduleFile, length) == 0) return true;
  }
  return false;
}

bool CPDLInit::CallAccountingPlugIn(CApiPrintJob* job) {
  CObjArray<CApiCommonFeatureSet>* members = job ? job->GetFeatureSets() : nullptr;
  if (!members || members->GetCount() < 2) return false;
  for (int i = 0; i < members->GetCount(); ++i) {
    CApiCommonFeatureSet* member = members->GetAt(i);
    if (member && member->IsKind(kFeatureSetAccounting))
      return static_cast<CApiAccountingMember*>(member)->TakeJob(job) != 0;
  }
  return false;
}
