// The procset resources of the ZPDL module (resource type MACROS): 102, the base procset
// "Macro_Basic" (the dictionary ZOZAVOZU and the feature guards), and 104, "Acrbat6.0_Patch".
// Their texts are procset/*.ps; the build makes the table.
#pragma once

#include <cstddef>

namespace zpdl {

struct Procset {
  const char* name;
  int resourceId;
  const unsigned char* bytes;
  size_t size;
};

extern const Procset kProcsets[2];

// The procset with the resource number; null when the module has none.
inline const Procset* FindProcset(int resourceId) {
  for (const Procset& p : kProcsets)
    if (p.resourceId == resourceId) return &p;
  return nullptr;
}

}  // namespace zpdl
