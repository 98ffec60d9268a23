// CApiPlugInFeatureSet: a feature-set plug-in as a "FeatureSet%d" module serves it from
// GetClass ("CApiPlugInFeatureSet", 14). The plug-in knows nothing of the chain operations:
// the job takes it into the chain only inside a wrapper. The slot order is a binary contract
// with plug-ins built apart; the interface has no destructor: a plug-in object is released
// through the routine GetFreeRoutine answers, never deleted.
#pragma once

#include <cstdint>

class CApiPlugInFSHelper_121;

// Interface versions up to this one can be wrapped; newer plug-ins are refused.
inline constexpr uint32_t kPlugInFeatureSetVersionLimit = 122;
// Plug-ins above this version also receive OnJobEnvelope.
inline constexpr uint32_t kPlugInFeatureSetEnvelopeVersion = 110;

class CApiPlugInFeatureSet {
 public:
  using FreeRoutine = void (*)(CApiPlugInFeatureSet* plugIn);

  virtual uint32_t GetVersion() = 0;
  virtual void Reserved1() = 0;  // never called
  virtual void Reserved2() = 0;  // never called
  virtual FreeRoutine GetFreeRoutine() = 0;
  virtual uint32_t SetHelper(CApiPlugInFSHelper_121* helper) = 0;
  virtual void Reserved5() = 0;  // never called
  virtual uint32_t StartDoc(uint32_t phase) = 0;
  virtual uint32_t StartPage(uint32_t phase) = 0;
  virtual uint32_t EndPage(uint32_t phase) = 0;
  virtual uint32_t EndDoc(uint32_t phase) = 0;
  virtual void OnJobEnvelope(uint8_t languageId, uint32_t stage, uint32_t value) = 0;

 protected:
  ~CApiPlugInFeatureSet() = default;
};
