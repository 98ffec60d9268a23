// The stored colour presets: the printer values "JwColorListCheck" (REG_DWORD, 1 when a list
// is stored), "JwColorListLength" (REG_DWORD, the number of entries) and "JwColorList"
// (REG_BINARY, that many 104-byte entries in list order, little-endian), with the older
// unprefixed names "ColorListCheck", "ColorListLength" and "ColorList", which are read and
// never written. The adjustment block of an entry is the one the driver settings record
// mirrors at ColorAdjHue (bytes 560-611).
#pragma once

#include <cstddef>
#include <cstdint>

#include "printerdata/RecordField.h"

// One preset's adjustment values: the hue rotation in degrees (-180 to 180), the hue shifts of
// the six colour sectors in the order red, yellow, green, cyan, blue, magenta, lightness,
// contrast, saturation and the red, green and blue channels (each -10 to 10).
struct ColorAdjustValues {
  int32_t hueRotation = 0;
  float sectorHue[6] = {};
  float lightness = 0;
  float contrast = 0;
  float saturation = 0;
  float red = 0;
  float green = 0;
  float blue = 0;
};
static_assert(sizeof(ColorAdjustValues) == 52);

// The six points of a preset's tone curve.
struct ColorCurvePoints {
  float point[6] = {};
};
static_assert(sizeof(ColorCurvePoints) == 24);

namespace colourlist {
// One stored entry.
constexpr TypedField<int32_t> Id{0};          // never negative; a reader skips a negative id
constexpr TypedField<int32_t> Method{4};      // low two bits: 1 channels, 3 hue/lightness/saturation
constexpr TypedField<int32_t> HueTarget{8};   // low three bits: 0 all hues, 1-6 a sector, 7 none
constexpr TypedField<int32_t> SampleKind{12}; // the preview's sample picture, 0-2
constexpr TypedField<ColorAdjustValues> Values{16};
constexpr TypedField<ColorCurvePoints> Curve{68};
// Bytes 92-95 are padding and 96-103 reserved (the in-memory link): written as zeros, ignored
// when read.
constexpr size_t kEntrySize = 104;
static_assert(FieldsAscendApart<7>({{0, 4}, {4, 8}, {8, 12}, {12, 16}, {16, 68}, {68, 92}, {92, kEntrySize}}));

constexpr char kCheck[] = "JwColorListCheck";
constexpr char kLength[] = "JwColorListLength";
constexpr char kList[] = "JwColorList";
constexpr char kLegacyCheck[] = "ColorListCheck";
constexpr char kLegacyLength[] = "ColorListLength";
constexpr char kLegacyList[] = "ColorList";
}  // namespace colourlist
