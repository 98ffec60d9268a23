// The job's page transform as the main feature set writes it and the record handlers and
// render objects read it. Field order and widths are fixed: modules built apart share it.
#pragma once

#include <cstddef>
#include <cstdint>

enum PageTransformFlags : uint32_t {
  kPageTransformScale = 0x1,
  kPageTransformOffset = 0x2,
  kPageTransformQuarterTurn = 0x4,
};

struct PageTransform {
  uint32_t flags;        // PageTransformFlags
  float scale;           // used with kPageTransformScale; 1.0 after a reset
  int32_t reserved1[2];
  int32_t offsetX;       // added after scaling
  int32_t offsetY;
  int32_t reserved2[2];
};
static_assert(offsetof(PageTransform, offsetX) == 16 && offsetof(PageTransform, offsetY) == 20);
static_assert(sizeof(PageTransform) == 32);
