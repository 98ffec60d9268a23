// The stretch request a brush hands the render filter to bring its tiled pattern to
// device resolution: the whole tile onto the whole result, copied (SRCCOPY), stretch
// mode BLACKONWHITE, nothing else set.
#pragma once

#include "umcore/ApiObjBitmap.h"
#include "umcore/ChainOpRecords.h"

inline StretchBltOp PatternStretchOp(CApiObjBitmap* tile, CApiObjBitmap* result) {
  StretchBltOp op{};
  op.source = tile;
  op.target = result;
  op.sourceWidth = tile->GetInfoHeader()->biWidth;
  op.sourceHeight = tile->GetInfoHeader()->biHeight;
  op.targetWidth = result->GetInfoHeader()->biWidth;
  op.targetHeight = result->GetInfoHeader()->biHeight;
  op.stretchMode = 1;
  // A plain stretch without mask carries its ROP in both fields.
  op.foregroundRop = SRCCOPY;
  op.backgroundRop = SRCCOPY;
  return op;
}
