// Brush objects (BRUSHOBJ): solid colours, the six standard hatches and bitmap patterns.
// A non-solid brush is realised by the driver on first demand: BRUSHOBJ_pvGetRbrush calls
// the device's DrvRealizeBrush, which asks the engine for memory with
// BRUSHOBJ_pvAllocRbrush; that memory, owned by the brush, becomes pvRbrush when the hook
// succeeds.
#include <memory>
#include <vector>

#include "ddi/ddi_device.h"
#include "ddi/ddi_state.h"
#include "platform/ddi_engine.h"
#include "win/error.h"

namespace plat::ddi {

namespace {

// The iHatch a pattern brush is realised with: above the standard hatches.
constexpr ULONG kPatternHatch = HS_DDI_MAX + 1;

struct EngBrush {
  BRUSHOBJ pub{};
  HDEV hdev = nullptr;
  HSURF target = nullptr;
  HSURF pattern = nullptr;
  XLATEOBJ* xlate = nullptr;
  ULONG hatch = kPatternHatch;
  bool ownsPatternAndXlate = false;  // the hatch pattern and its colour table are the brush's
  std::vector<std::unique_ptr<BYTE[]>> blocks;  // BRUSHOBJ_pvAllocRbrush memory
  BYTE* lastBlock = nullptr;
  bool realizing = false;  // inside DrvRealizeBrush: a request from the hook answers none

  ~EngBrush() {
    if (!ownsPatternAndXlate) return;
    EngDeleteSurface(pattern);
    ::ddi::DeleteXlate(xlate);
  }
};

LiveTable<EngBrush>& Brushes() {
  static auto* table = new LiveTable<EngBrush>;
  return *table;
}

// The 8 x 8 rows (top row first, most significant bit leftmost) of a standard hatch; set
// bits are the hatch lines, drawn in the foreground colour.
void HatchRows(ULONG hatch, BYTE rows[8]) {
  for (int y = 0; y < 8; ++y) {
    BYTE horizontal = y == 4 ? 0xFF : 0x00;
    BYTE vertical = 0x08;
    BYTE forward = static_cast<BYTE>(0x80u >> y);       // "\": top left to bottom right
    BYTE backward = static_cast<BYTE>(0x01u << y);      // "/": bottom left to top right
    switch (hatch) {
      case HS_HORIZONTAL: rows[y] = horizontal; break;
      case HS_VERTICAL: rows[y] = vertical; break;
      case HS_FDIAGONAL: rows[y] = forward; break;
      case HS_BDIAGONAL: rows[y] = backward; break;
      case HS_CROSS: rows[y] = static_cast<BYTE>(horizontal | vertical); break;
      default: rows[y] = static_cast<BYTE>(forward | backward); break;
    }
  }
}

}  // namespace

}  // namespace plat::ddi

using namespace plat::ddi;

PVOID WINAPI BRUSHOBJ_pvAllocRbrush(BRUSHOBJ* pbo, ULONG cj) {
  EngBrush* brush = Brushes().Find(pbo);
  if (!brush || cj == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto block = std::unique_ptr<BYTE[]>(new (std::nothrow) BYTE[cj]());
  if (!block) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  brush->lastBlock = block.get();
  brush->blocks.push_back(std::move(block));
  return brush->lastBlock;
}

PVOID WINAPI BRUSHOBJ_pvGetRbrush(BRUSHOBJ* pbo) {
  if (!pbo) return nullptr;
  if (pbo->pvRbrush) return pbo->pvRbrush;
  EngBrush* brush = Brushes().Find(pbo);
  if (!brush || !brush->hdev || brush->realizing) return nullptr;
  auto realize = reinterpret_cast<PFN_DrvRealizeBrush>(ddi::GetHook(brush->hdev, INDEX_DrvRealizeBrush));
  SURFOBJ* target = ddi::LockSurface(brush->target);
  SURFOBJ* pattern = ddi::LockSurface(brush->pattern);
  if (!realize || !target) return nullptr;
  brush->lastBlock = nullptr;
  // The hook allocates through BRUSHOBJ_pvAllocRbrush; no engine lock is held meanwhile.
  brush->realizing = true;
  BOOL realized = realize(pbo, target, pattern, nullptr, brush->xlate, brush->hatch);
  brush->realizing = false;
  if (!realized) return nullptr;
  pbo->pvRbrush = brush->lastBlock;
  return pbo->pvRbrush;
}

ULONG WINAPI BRUSHOBJ_ulGetBrushColor(BRUSHOBJ* pbo) { return pbo ? pbo->iSolidColor : 0xFFFFFFFF; }

namespace ddi {

BRUSHOBJ* CreateSolidBrushObj(ULONG color) {
  auto brush = std::make_unique<EngBrush>();
  brush->pub.iSolidColor = color;
  return AddByAddress(Brushes(), std::move(brush));
}

BRUSHOBJ* CreateHatchBrushObj(HDEV hdev, ULONG hatch, COLORREF fore, COLORREF back, HSURF target) {
  if (hatch >= HS_DDI_MAX) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  BYTE rows[8];
  HatchRows(hatch, rows);
  BYTE bits[8 * 4] = {};
  for (int y = 0; y < 8; ++y) bits[4 * y] = rows[y];
  BitmapDesc desc;
  desc.size = SIZEL{8, 8};
  desc.format = BMF_1BPP;
  desc.topDown = true;
  desc.bits = bits;
  const ULONG colors[2] = {back, fore};
  XlateDesc xd;
  xd.flXlate = XO_TABLE;
  xd.srcType = PAL_INDEXED;
  xd.dstType = PAL_RGB;
  xd.vector = colors;
  xd.entries = 2;
  auto brush = std::make_unique<EngBrush>();
  brush->ownsPatternAndXlate = true;
  brush->pattern = CreateBitmapSurface(desc, hdev);
  brush->xlate = CreateXlate(xd);
  if (!brush->pattern || !brush->xlate) return nullptr;
  brush->pub.iSolidColor = 0xFFFFFFFF;
  brush->hdev = hdev;
  brush->target = target;
  brush->hatch = hatch;
  return AddByAddress(Brushes(), std::move(brush));
}

BRUSHOBJ* CreatePatternBrushObj(HDEV hdev, HSURF pattern, XLATEOBJ* pxlo, HSURF target) {
  if (!LockSurface(pattern)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  auto brush = std::make_unique<EngBrush>();
  brush->pub.iSolidColor = 0xFFFFFFFF;
  brush->hdev = hdev;
  brush->target = target;
  brush->pattern = pattern;
  brush->xlate = pxlo;
  return AddByAddress(Brushes(), std::move(brush));
}

void DeleteBrushObj(BRUSHOBJ* pbo) { Brushes().Remove(pbo); }

}  // namespace ddi
