// Values of the model records and settings that several of the checker's rules compare:
// media, staple positions, finisher classes, quality modes, colour corrections. Values, not record offsets or bits.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/RecordField.h"

namespace constraint {

// The media type code of transparencies.
constexpr uint16_t kMediaTransparency = 2;
// Staple position 1: the centre (saddle) stapling; 2 the default position.
constexpr uint16_t kStapleCentre = 1;
constexpr uint16_t kStapleDefaultPosition = 2;
// Finisher classes (the model's FinisherClass) with their own saddle-stitch paper rules.
constexpr uint16_t kClassSaddleA = 5;
constexpr uint16_t kClassSaddleB = 6;
constexpr uint16_t kClassSaddleC = 7;

// Quality modes of the settings.
constexpr int32_t kQualityUnset = -1;
constexpr int32_t kQualityHigh = 0;
constexpr int32_t kQualityProof = 1;
constexpr int32_t kQualityDraft = 2;
constexpr int32_t kQualityCustom = 3;
// Colour classes whose colour-correction codes 21 and 100 need the driver's own correction.
constexpr uint32_t kCorrectionClasses[] = {4, 5, 6};
constexpr uint16_t kCorrectionCodes[] = {21, 100};

template <class T, size_t N>
bool OneOf(T value, const T (&list)[N]) {
  for (T v : list)
    if (v == value) return true;
  return false;
}

inline uint16_t StaplePosition(const DriverSettingsRecord* s) {
  return ReadField(s, SETTINGS_FIELD(Staple)) & SettingsBit::StaplePositionMask;
}

}  // namespace constraint
