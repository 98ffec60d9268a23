// Colour translations (XLATEOBJ) from a source bitmap's colours to the device's.
//
// Colour values of palettes given here, and of PAL_RGB, are RGB with red in the low byte
// (COLORREF order); PAL_BGR has blue in the low byte.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

#include "ddi/ddi_state.h"
#include "platform/ddi_engine.h"
#include "win/error.h"

namespace plat::ddi {

namespace {

// The raw pointers handed out lead into these vectors: pub.pulXlate into vector, and the result of
// XLATEOBJ_piVector into derived or vector. Neither may be resized once its address is out.
struct EngXlate {
  XLATEOBJ pub{};
  std::vector<ULONG> vector;
  std::vector<ULONG> srcPalette;
  std::vector<ULONG> dstPalette;
  std::vector<ULONG> bitfields;  // empty or three masks
  std::vector<ULONG> derived;    // the vector XLATEOBJ_piVector builds from the palettes
};

LiveTable<EngXlate>& Xlates() {
  static auto* table = new LiveTable<EngXlate>;
  return *table;
}

// Drops the top byte and is its own inverse on the other three: 0x0000FF becomes 0xFF0000 and
// back.
ULONG SwapRedBlue(ULONG c) { return (c & 0x00FF00u) | (c & 0xFFu) << 16 | (c >> 16 & 0xFFu); }

// One colour component of a bit-field pixel, scaled to 0..255.
ULONG FieldValue(ULONG pixel, ULONG mask) {
  if (mask == 0) return 0;
  // For mask 0xF800 the shift is 11 and max is 31; a field of 16 gives (16 * 255 + 15) / 31 = 132.
  // Adding max / 2 rounds to nearest, and the 64-bit product cannot overflow for wide masks.
  int shift = std::countr_zero(mask);
  ULONG max = mask >> shift;
  ULONG v = (pixel & mask) >> shift;
  return max == 0 ? 0 : static_cast<ULONG>((static_cast<uint64_t>(v) * 255 + max / 2) / max);
}

// Picks the smallest sum of squared differences over the three low bytes. The strict comparison
// keeps the lowest index among equal entries; an empty palette gives 0.
ULONG NearestIndex(const std::vector<ULONG>& palette, ULONG rgb) {
  ULONG best = 0;
  uint64_t bestDistance = UINT64_MAX;
  for (size_t i = 0; i < palette.size(); ++i) {
    uint64_t d = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      int64_t diff = static_cast<int64_t>(palette[i] >> shift & 0xFF) - static_cast<int64_t>(rgb >> shift & 0xFF);
      d += static_cast<uint64_t>(diff * diff);
    }
    if (d < bestDistance) {
      bestDistance = d;
      best = static_cast<ULONG>(i);
    }
  }
  return best;
}

// An RGB colour (red low) as a value of the destination.
ULONG ToDestination(const EngXlate& x, ULONG rgb) {
  switch (x.pub.iDstType) {
    case PAL_BGR: return SwapRedBlue(rgb);
    case PAL_INDEXED: return x.dstPalette.empty() ? rgb : NearestIndex(x.dstPalette, rgb);
    default: return rgb;
  }
}

const std::vector<ULONG>* PaletteOf(const EngXlate& x, ULONG iPal) {
  switch (iPal) {
    case XO_SRCPALETTE: return &x.srcPalette;
    case XO_DESTPALETTE: return &x.dstPalette;
    case XO_SRCBITFIELDS: return &x.bitfields;
    default: return nullptr;
  }
}

}  // namespace

}  // namespace plat::ddi

using namespace plat::ddi;

// A zero cPal or a null pPal asks for the size only. Otherwise at most cPal entries are copied and
// that number is returned: 16 for a cPal of 16 on a 256-entry palette.
ULONG WINAPI XLATEOBJ_cGetPalette(XLATEOBJ* pxlo, ULONG iPal, ULONG cPal, ULONG* pPal) {
  const EngXlate* x = Xlates().Find(pxlo);
  const std::vector<ULONG>* palette = x ? PaletteOf(*x, iPal) : nullptr;
  if (!palette) return 0;
  ULONG count = static_cast<ULONG>(palette->size());
  if (cPal == 0 || !pPal) return count;
  ULONG copied = std::min(cPal, count);
  std::copy_n(palette->begin(), copied, pPal);
  return copied;
}

// A vector already in the public structure is returned as it is. Otherwise one is built on the
// first call, one destination value per source palette entry, and later calls return the same
// storage, which lives until DeleteXlate.
ULONG* WINAPI XLATEOBJ_piVector(XLATEOBJ* pxlo) {
  if (!pxlo) return nullptr;
  if (pxlo->pulXlate && pxlo->cEntries) return pxlo->pulXlate;
  EngXlate* x = Xlates().Find(pxlo);
  if (!x || x->pub.iSrcType != PAL_INDEXED || x->srcPalette.empty()) return nullptr;
  if (x->derived.empty())
    for (ULONG c : x->srcPalette) x->derived.push_back(ToDestination(*x, c));
  return x->derived.data();
}

// The cheap answers come first and read only public fields, so they also work for a structure that
// is not in the table; palettes and masks need the engine's own object.
ULONG WINAPI XLATEOBJ_iXlate(XLATEOBJ* pxlo, ULONG iColor) {
  if (!pxlo || (pxlo->flXlate & XO_TRIVIAL)) return iColor;
  // A colour index beyond the table translates to 0, the first colour of the device.
  if (pxlo->pulXlate && pxlo->cEntries) return iColor < pxlo->cEntries ? pxlo->pulXlate[iColor] : 0;
  const EngXlate* x = Xlates().Find(pxlo);
  if (!x) return iColor;
  switch (x->pub.iSrcType) {
    case PAL_INDEXED:
      if (x->srcPalette.empty()) return iColor;
      return iColor < x->srcPalette.size() ? ToDestination(*x, x->srcPalette[iColor]) : 0;
    case PAL_BITFIELDS:
      if (x->bitfields.size() != 3) return iColor;
      // The masks are in red, green, blue order, which puts red in the low byte. With masks
      // 0xF800, 0x07E0 and 0x001F, pixel 0xF800 becomes 0x0000FF before the destination step.
      return ToDestination(*x, FieldValue(iColor, x->bitfields[0]) | FieldValue(iColor, x->bitfields[1]) << 8 |
                                   FieldValue(iColor, x->bitfields[2]) << 16);
    case PAL_BGR: return ToDestination(*x, SwapRedBlue(iColor & 0xFFFFFFu));
    case PAL_RGB: return ToDestination(*x, iColor & 0xFFFFFFu);
    default: return iColor;
  }
}

namespace ddi {

// Copies every table, so the caller's arrays need not outlive the call. A non-null bitfields must
// point at three masks.
XLATEOBJ* CreateXlate(const XlateDesc& desc) {
  if ((desc.entries && !desc.vector) || (desc.srcCount && !desc.srcPalette) || (desc.dstCount && !desc.dstPalette)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto x = std::make_unique<EngXlate>();
  if (desc.vector) x->vector.assign(desc.vector, desc.vector + desc.entries);
  if (desc.srcPalette) x->srcPalette.assign(desc.srcPalette, desc.srcPalette + desc.srcCount);
  if (desc.dstPalette) x->dstPalette.assign(desc.dstPalette, desc.dstPalette + desc.dstCount);
  if (desc.bitfields) x->bitfields.assign(desc.bitfields, desc.bitfields + 3);
  XLATEOBJ& xo = x->pub;
  xo.iUniq = desc.uniq ? desc.uniq : NextUniq();
  xo.flXlate = desc.flXlate;
  xo.iSrcType = desc.srcType;
  xo.iDstType = desc.dstType;
  xo.cEntries = static_cast<ULONG>(x->vector.size());
  // Set only after vector is filled; moving the unique_ptr into the table leaves the object, and
  // so this address, where it is.
  xo.pulXlate = x->vector.empty() ? nullptr : x->vector.data();
  return AddByAddress(Xlates(), std::move(x));
}

void DeleteXlate(XLATEOBJ* pxlo) { Xlates().Remove(pxlo); }

}  // namespace ddi
