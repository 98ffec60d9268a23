#include "pdlkit/DrawingKit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "umcore/ApiObjPen.h"

namespace pdlkit {

uint8_t AdjustGrey(uint8_t level, int32_t brightness, int32_t contrast) {
  float v = level;
  if (contrast != 0) {
    const float c = static_cast<float>(contrast);
    const float k = static_cast<float>(2.5e-5f * c * c + 0.0075 * c + 1.0);
    const float t = (v - 128.0f) * k + 128.0f;
    v = std::trunc(t < 0 ? 0 : (t > 255 ? 255 : t));
  }
  if (brightness != 0) {
    const float t = v + static_cast<float>(brightness) * 0.005f * 255.0f;
    v = std::trunc(t < 0 ? 0 : (t > 255 ? 255 : t));
  }
  return static_cast<uint8_t>(v);
}

void CopyBitsShifted(int offset, uint32_t n, uint32_t m, const uint8_t* source, uint8_t* out) {
  if (n == 0) return;
  if (offset == 0) {
    std::memcpy(out, source, n);
    return;
  }
  for (uint32_t i = 0; i + 1 < n; ++i)
    out[i] = static_cast<uint8_t>((source[i] << offset | source[i + 1] >> (8 - offset)) & 0xFF);
  if (m >= n) out[n - 1] = static_cast<uint8_t>((source[n - 1] << offset) & 0xFF);
}

float VectorAngleDegrees(double dx, double dy) {
  constexpr double kDegrees = 57.29578;
  const double ax = std::fabs(dx), ay = std::fabs(dy);
  if (dx == 0 && dy < 0) return 90.0f;
  if (dx == 0 && dy > 0) return 270.0f;
  if (dx == 0) return 0.0f;
  if (dx > 0 && dy <= 0) return static_cast<float>(std::atan(ay / ax) * kDegrees);
  if (dx < 0 && dy <= 0) return static_cast<float>(180.0 - std::atan(ay / ax) * kDegrees);
  if (dx < 0) return static_cast<float>(180.0 + std::atan(ay / ax) * kDegrees);
  return static_cast<float>(360.0 - std::atan(ay / ax) * kDegrees);
}

int32_t CosmeticDashPixels(int32_t units, uint32_t dpi) {
  const int64_t pixels = int64_t{units} * StyleUnitPixels(dpi);
  return static_cast<int32_t>(std::clamp<int64_t>(pixels, INT32_MIN, INT32_MAX));
}

}  // namespace pdlkit
