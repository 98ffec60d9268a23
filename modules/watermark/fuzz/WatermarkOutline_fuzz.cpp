// The outline bytes as the job hands them over: checked against their length, then walked
// into a line's path data under a turning, scaling transform. Nothing may be read past the
// bytes, and the data built must be whole figure records ending with the last one.
#include <cstdint>
#include <cstring>

#include "featureset/WatermarkGeometry.h"
#include "umcore/ApiObjPath.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const wmgeometry::OutlineView view = wmgeometry::ReadOutline(data, size);
  wmgeometry::Matrix3 m, r;
  m.SetScale(0.75);
  r.SetRotation(0.5);
  m.PreMultiply(r);
  const std::vector<uint8_t> path = wmgeometry::BuildLinePath(view, m);
  size_t at = 0;
  while (at < path.size()) {
    PathBlockHead head;
    if (path.size() - at < sizeof head) __builtin_trap();
    std::memcpy(&head, path.data() + at, sizeof head);
    at += sizeof head + uint64_t{head.count} * 8;
    if (at > path.size() || ((head.flags & kPathBlockLast) != 0) != (at == path.size())) __builtin_trap();
  }
  return 0;
}
