// A chain member from outside the system that answers kind 1 to IsKind: it takes the PDL
// module's job envelope at its third own operation (slot 9), with the arguments the plug-in
// wrapper's OnJobEnvelope takes. No member of this system is one.
#pragma once

#include <cstdint>

#include "fsmain/ApiFeatureSet.h"

inline constexpr int kFeatureSetJobInfo = 1;

class CApiJobInfoMember : public CApiCommonFeatureSet {
 public:
  virtual void Reserved7() = 0;
  virtual void Reserved8() = 0;
  virtual bool OnJobEnvelope(uint8_t languageId, DriverSettingsRecord* settings, int stage, int value) = 0;
};
