// Scan conversion of closed polygons into a span table.
#pragma once

#include <windows.h>

#include <cstdint>

#include "job/RangeBucketTable.h"

// Fills the table with the pixel runs inside the closed polygons: sizes[0] points of
// points[] form the first polygon, the next sizes[1] the second, and so on; a size of 0 or
// less is skipped, and the walk stops at pointCount points. mode with bit value 1 set is
// the nonzero winding rule, anything else the even-odd rule. Pixel centres are sampled at
// y + 0.5; an edge crossing at x starts or ends a run at the pixel boundary floor(x + 0.5).
// An edge is active from its upper end's scan line up to, not including, its lower end's.
// The table is reset to the polygons' rows when it has none, else widened to hold them;
// spans are added to what it already holds. Nothing happens when it cannot be allocated.
void FillPolygonSpans(int32_t pointCount, const POINT* points, const int32_t* sizes, int32_t polygonCount,
                      CRangeBucketTable& table, uint32_t mode);
