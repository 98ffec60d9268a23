// The two ways DrvTextOut sends a string: as a text record (the string stays text for the
// page description language) or as one 1-bit bitmap blit a glyph. Private to the text hook.
#pragma once

#include <windows.h>

#include "ddi/Printer.h"
#include "win/winddi.h"

namespace textout {

// Record 20 with the font and clip state records before it. TRUE when the record went into
// the stream whole.
BOOL RecordText(CPrinter* pdev, SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra,
                RECTL* prclOpaque, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix);

// The opaque rectangle as a PATCOPY blit, then every glyph as a record-22 blit (ROP4
// 0xE2E2) of a top-down 1-bit bitmap with 4-byte rows. FALSE when a glyph has no bits, the
// glyph buffer cannot be had, a needed brush cannot be realised or a record could not be
// written whole.
BOOL DrawGlyphs(CPrinter* pdev, SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclOpaque,
                BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix);

// Calls visit(const GLYPHPOS&) for the string's glyphs in order: the glyph array when the
// string has one, else the batches of STROBJ_bEnum. Stops early when visit answers false;
// answers whether every visit answered true.
template <class Visit>
bool ForEachGlyph(STROBJ* pstro, Visit&& visit) {
  if (pstro->pgp) {
    for (ULONG i = 0; i < pstro->cGlyphs; ++i)
      if (!visit(pstro->pgp[i])) return false;
    return true;
  }
  STROBJ_vEnumStart(pstro);
  for (bool more = true; more;) {
    ULONG count = 0;
    GLYPHPOS* batch = nullptr;
    more = STROBJ_bEnum(pstro, &count, &batch) != FALSE;
    if (!batch) break;
    for (ULONG i = 0; i < count; ++i)
      if (!visit(batch[i])) return false;
  }
  return true;
}

}  // namespace textout
