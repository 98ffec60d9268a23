// CApiPlugInWrapFS: the chain member that stands for a wrapped feature-set plug-in. The PDL
// modules find it by IsKind (kFeatureSetPlugIn) and tell it when they write the job's
// header (stage 1) and end the job (stage 2). The slot order continues CApiFeatureSet's.
#pragma once

#include <cstdint>

#include "fsmain/ApiFeatureSet.h"

struct DriverSettingsRecord;

// OnJobEnvelope stages.
inline constexpr int kJobEnvelopeHeader = 1;
inline constexpr int kJobEnvelopeEnd = 2;

class CApiPlugInWrapFS : public CApiFeatureSet {
 public:
  // The settings record is not passed on to the plug-in; answers true.
  virtual bool OnJobEnvelope(uint8_t languageId, DriverSettingsRecord* settings, int stage, int value) = 0;
};
