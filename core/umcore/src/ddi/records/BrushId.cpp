#include <cstring>

#include "ddi/Printer.h"
#include "ddi/RecordHead.h"

namespace {
constexpr ULONG kNotSolid = 0xFFFFFFFF;
constexpr ULONG kMaxColour = 0xFFFFFF;
}  // namespace

uint32_t GetBrushId(CPrinter*, BRUSHOBJ* pbo) {
  if (!pbo) return 0;
  if (pbo->iSolidColor <= kMaxColour) return pbo->iSolidColor;
  // Only a brush GDI cannot give as a colour is realised here; any other keeps the
  // realisation it already holds.
  void* realisation = pbo->pvRbrush;
  if (!realisation && pbo->iSolidColor == kNotSolid) realisation = BRUSHOBJ_pvGetRbrush(pbo);
  if (!realisation) return kBrushNone;
  uint32_t id = 0;
  std::memcpy(&id, realisation, sizeof id);
  return id;
}
