// Fuzz target of the font description file readers: the input is the file. Every pointer
// the database hands out is walked as its callers walk it (texts to their end, width tables
// by value 84, glyph sets run by run, block 72 by its count), so that any read outside the
// exact-sized copy is caught by AddressSanitizer. The rendering library's device fonts
// convert the same file: their IFIMETRICS (names, character sets), glyph sets, device names
// and width tables are walked as GDI and the font hooks walk them.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "ddi/DevFonts.h"
#include "printerdata/DeviceFontFile.h"
#include "printerdata/DeviceFonts.h"
#include "printerdata/RecordField.h"

namespace {

volatile uint32_t g_sink;

void Touch(const void* p, size_t n) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  for (size_t i = 0; i < n; ++i) g_sink = g_sink + b[i];
}

void Text(const WCHAR* t) {
  if (t)
    for (; *t; ++t) g_sink = g_sink + *t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0x100000) return 0;
  CDeviceFonts fonts(nullptr);
  fonts.AdoptContents(data, static_cast<uint32_t>(size));
  for (uint32_t i = 0; i <= fonts.GetFontCount(); ++i) {
    if (const BYTE* entry = fonts.GetFontEntry(i)) Touch(entry, fdf::kEntryHeadSize);
    if (const BYTE* metrics = fonts.GetFontMetrics(i)) Touch(metrics, sizeof(fdf::StoredIfiMetrics));
    Text(fonts.GetStyleName(i));
    Text(fonts.GetFaceName(i));
    if (const char* name = fonts.GetDeviceName(i)) Touch(name, std::strlen(name) + 1);
    if (const uint16_t* widths = fonts.GetWidthTable(i)) Touch(widths, 2ull * fonts.GetValue84(i));
    if (const BYTE* block = fonts.GetBlock72(i)) Touch(block, 2ull * fonts.GetCount76(i));
    if (const BYTE* set = fonts.GetGlyphSet(i)) {
      Touch(set, ReadField(set, fdf::GlyphSetSize));
      for (uint32_t r = 0; r < ReadField(set, fdf::GlyphSetRunCount); ++r) {
        const BYTE* run = set + fdf::RunAt(r);
        Touch(set + ReadField(run, fdf::RunHandles), sizeof(uint32_t) * uint64_t{ReadField(run, fdf::RunGlyphCount)});
      }
    }
    Touch(fonts.GetBlock12(i), fonts.GetBlock12(i) ? 1 : 0);
    g_sink = g_sink + fonts.GetValue44(i) + fonts.GetValue68(i) + fonts.GetPitchAndFamily(i);
  }
  g_sink = g_sink + fonts.GetMaxValue84() + fonts.GetMaxGlyphSetSize();
  Touch(fonts.GetFileBlock36(), fonts.GetFileBlock36() ? 1 : 0);

  CDevFonts converted;
  converted.LoadBytes(u"c:\\fonts\\vzagjp.fdf", data, static_cast<uint32_t>(size));
  for (uint32_t i = 0; i <= converted.GetStoredFontCount(); ++i) {
    if (IFIMETRICS* ifi = converted.GetIfiMetrics(i)) {
      const BYTE* block = reinterpret_cast<const BYTE*>(ifi);
      Touch(block, ifi->cjThis);
      for (PTRDIFF name : {ifi->dpwszFamilyName, ifi->dpwszStyleName, ifi->dpwszFaceName, ifi->dpwszUniqueName})
        Text(reinterpret_cast<const WCHAR*>(block + name));
      // GDI walks the character-set list to its DEFAULT_CHARSET (1): the end must lie
      // inside the block that cjThis counts.
      PTRDIFF at = ifi->dpCharSets;
      while (at >= 0 && static_cast<uint64_t>(at) < ifi->cjThis && block[at] != 1) ++at;
      if (at < 0 || static_cast<uint64_t>(at) >= ifi->cjThis) __builtin_trap();
    }
    Text(converted.GetDeviceName(i));
    if (const uint16_t* widths = converted.GetWidthTable(i)) Touch(widths, 2ull * converted.GetWidthCount(i));
    g_sink = g_sink + converted.GetAdvance(i, 0x41);
    if (const FD_GLYPHSET* set = converted.GetGlyphSet(i))
      for (ULONG r = 0; r < set->cRuns; ++r) Touch(set->awcrun[r].phg, 4ull * set->awcrun[r].cGlyphs);
  }
  g_sink = g_sink + converted.GetFontCount(3, true);
  return 0;
}
