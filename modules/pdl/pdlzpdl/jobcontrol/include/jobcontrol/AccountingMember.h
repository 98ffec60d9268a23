// The job-accounting module: a chain member from outside the system, installed under the file
// name "JwAcnt.dll", that answers kind 5 to IsKind and takes the finished job at its first own
// operation (slot 7). It answers non-zero when it took the job. No member of this system is one.
#pragma once

#include <cstdint>

#include "fsmain/ApiFeatureSet.h"

inline constexpr int kFeatureSetAccounting = 5;
inline constexpr char kAccountingModuleFile[] = "JwAcnt.dll";

class CApiAccountingMember : public CApiCommonFeatureSet {
 public:
  virtual uint8_t TakeJob(CApiPrintJob* job) = 0;
};
