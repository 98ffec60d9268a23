// Strings as GDI hands them to DrvTextOut (STROBJ laid out with the font's advances, glyph
// bits through GLYPHPOS pgdf once made, enumeration in batches) and the engine's code-page
// services.
#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_map>

#include "ddi/ddi_fonts.h"
#include "platform/settings.h"
#include "win/strings.h"

namespace plat::ddi {
namespace {

// Glyphs a STROBJ_bEnum batch holds when the string has no glyph array.
constexpr ULONG kEnumBatch = 16;

struct StringObject {
  STROBJ so{};
  FontObject* font = nullptr;  // outlives the string
  std::u16string text;
  std::vector<GLYPHPOS> glyphs;
  ULONG next = 0;  // enumeration cursor
};

std::mutex& StringTableLock() {
  static auto* m = new std::mutex;
  return *m;
}

std::unordered_map<const STROBJ*, std::unique_ptr<StringObject>>& Strings() {
  static auto* strings = new std::unordered_map<const STROBJ*, std::unique_ptr<StringObject>>;
  return *strings;
}

StringObject* FindStringObject(const STROBJ* pstro) {
  if (!pstro) return nullptr;
  std::lock_guard<std::mutex> g(StringTableLock());
  auto it = Strings().find(pstro);
  return it == Strings().end() ? nullptr : it->second.get();
}

LONG Round26(std::int64_t v) { return static_cast<LONG>((v + 32) >> 6); }

struct Bounds {
  double left = 1e300, top = 1e300, right = -1e300, bottom = -1e300;
  void Add(double x, double y) {
    left = std::min(left, x);
    right = std::max(right, x);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  }
  RECTL Rect() const {
    return RECTL{static_cast<LONG>(std::floor(left)), static_cast<LONG>(std::floor(top)),
                 static_cast<LONG>(std::ceil(right)), static_cast<LONG>(std::ceil(bottom))};
  }
};

// Lays the glyphs out from the origin; the background box spans the advances between the
// ascent and the descent, widened to the glyphs' ink. The layout needs the glyphs' metrics
// only: a position's pgdf points at the glyph's bits when the font has made them already,
// else it stays null until the bits are asked for (STROBJ_bEnum, FONTOBJ_cGetGlyphs).
void Layout(FontObject& font, const ::ddi::StringDesc& desc, StringObject& s) {
  ULONG n = desc.count;
  std::vector<HGLYPH> handles(n);
  for (ULONG i = 0; i < n; ++i) handles[i] = desc.glyphIndex ? desc.text[i] : GlyphOf(font, desc.text[i]);
  std::vector<POINTL> advances(n, POINTL{0, 0});
  std::vector<const GlyphEntry*> entries(n, nullptr);
  if (font.face) {
    for (ULONG i = 0; i < n; ++i)
      if ((entries[i] = GlyphMetrics(font, handles[i]))) advances[i] = {entries[i]->advanceX, entries[i]->advanceY};
  } else if (!DeviceAdvances(font, handles, advances)) {
    double em = font.height * 0.5 * 64;  // no answer from the driver: half an em a glyph
    for (POINTL& a : advances) a = POINTL{static_cast<LONG>(em), 0};
  }
  if (desc.charInc)
    for (POINTL& a : advances) a = POINTL{static_cast<LONG>(desc.charInc) * 64, 0};

  s.glyphs.resize(n);
  std::int64_t penX = std::int64_t{desc.origin.x} * 64, penY = std::int64_t{desc.origin.y} * 64;
  Bounds ink;
  for (ULONG i = 0; i < n; ++i) {
    GLYPHPOS& gp = s.glyphs[i];
    gp.hg = handles[i];
    gp.ptl = POINTL{Round26(penX), Round26(penY)};
    if (entries[i]) {
      if (entries[i]->data.gdf.pgb) gp.pgdf = const_cast<GLYPHDEF*>(&entries[i]->data.gdf);
      const RECTL& r = entries[i]->data.rclInk;
      if (r.right > r.left) {
        ink.Add(gp.ptl.x + r.left, gp.ptl.y + r.top);
        ink.Add(gp.ptl.x + r.right, gp.ptl.y + r.bottom);
      }
    }
    penX += advances[i].x;
    penY += advances[i].y;
  }

  double ascent = 0, descent = 0;
  AscentDescent(font, ascent, descent);
  // The ascender runs along the transformed notional (0, -1), scaled with it.
  double ux = -font.transform.eM21, uy = -font.transform.eM22;
  double x0 = desc.origin.x, y0 = desc.origin.y, x1 = penX / 64.0, y1 = penY / 64.0;
  Bounds box = ink;
  for (double f : {ascent, -descent}) {
    box.Add(x0 + ux * f, y0 + uy * f);
    box.Add(x1 + ux * f, y1 + uy * f);
  }
  s.so.rclBkGround = box.Rect();
}

}  // namespace

void NoteGlyphBits(const FontObject& font, HGLYPH hg, GLYPHDEF* gdf) {
  std::lock_guard<std::mutex> g(StringTableLock());
  for (auto& [key, s] : Strings()) {
    if (s->font != &font) continue;
    for (GLYPHPOS& gp : s->glyphs)
      if (gp.hg == hg && !gp.pgdf) gp.pgdf = gdf;
  }
}

}  // namespace plat::ddi

using namespace plat::ddi;

namespace ddi {

STROBJ* CreateString(FONTOBJ* pfo, const StringDesc& desc) {
  FontObject* font = FindFont(pfo);
  if (!font || (!desc.text && desc.count)) return nullptr;
  auto s = std::make_unique<StringObject>();
  s->font = font;
  if (desc.text) s->text.assign(desc.text, desc.count);
  Layout(*font, desc, *s);
  const XFORML& m = font->transform;
  STROBJ& so = s->so;
  so.cGlyphs = desc.count;
  so.flAccel = SO_FLAG_DEFAULT_PLACEMENT | (m.eM12 == 0 && m.eM11 > 0 ? SO_HORIZONTAL : 0) |
               (desc.glyphIndex ? SO_GLYPHINDEX_TEXTOUT : 0);
  so.ulCharInc = desc.charInc;
  so.pgp = desc.withGlyphArray ? s->glyphs.data() : nullptr;
  so.pwszOrg = desc.text ? s->text.data() : nullptr;
  STROBJ* pstro = &s->so;
  std::lock_guard<std::mutex> g(StringTableLock());
  Strings()[pstro] = std::move(s);
  return pstro;
}

void DeleteString(STROBJ* pstro) {
  std::lock_guard<std::mutex> g(StringTableLock());
  Strings().erase(pstro);
}

}  // namespace ddi

void WINAPI STROBJ_vEnumStart(STROBJ* pstro) {
  if (StringObject* s = FindStringObject(pstro)) s->next = 0;
}

// With a glyph array the whole string is one batch; without one the batches hold at most
// kEnumBatch glyphs. The batch's glyphs get their bits (made now where the font has none
// yet). TRUE while more batches follow.
BOOL WINAPI STROBJ_bEnum(STROBJ* pstro, ULONG* pc, PGLYPHPOS* ppgpos) {
  if (pc) *pc = 0;
  if (ppgpos) *ppgpos = nullptr;
  StringObject* s = FindStringObject(pstro);
  if (!s || !pc || !ppgpos) return FALSE;
  auto total = static_cast<ULONG>(s->glyphs.size());
  if (s->next >= total) return FALSE;
  ULONG count = pstro->pgp ? total - s->next : std::min(kEnumBatch, total - s->next);
  for (ULONG i = s->next; i < s->next + count; ++i) {
    GLYPHPOS& gp = s->glyphs[i];
    if (gp.pgdf) continue;
    if (const GlyphEntry* entry = GlyphBits(*s->font, gp.hg)) gp.pgdf = const_cast<GLYPHDEF*>(&entry->data.gdf);
  }
  *ppgpos = s->glyphs.data() + s->next;
  *pc = count;
  s->next += count;
  return s->next < total ? TRUE : FALSE;
}

void WINAPI EngGetCurrentCodePage(USHORT* OemCodePage, USHORT* AnsiCodePage) {
  if (OemCodePage) *OemCodePage = static_cast<USHORT>(platform::OemCodePage());
  if (AnsiCodePage) *AnsiCodePage = static_cast<USHORT>(platform::AnsiCodePage());
}

// Converts as many whole characters as fit (a surrogate pair is one character) and answers
// the bytes written; -1 for bad arguments or an unknown code page. Characters the code page
// lacks become "?".
INT WINAPI EngWideCharToMultiByte(UINT CodePage, LPWSTR WideCharString, INT BytesInWideCharString,
                                  LPSTR MultiByteString, INT BytesInMultiByteString) {
  if (BytesInWideCharString < 0 || BytesInMultiByteString < 0) return -1;
  if ((!WideCharString && BytesInWideCharString) || (!MultiByteString && BytesInMultiByteString)) return -1;
  UINT page = CodePage == CP_ACP || CodePage == CP_THREAD_ACP ? GetACP() : CodePage == CP_OEMCP ? GetOEMCP() : CodePage;
  if (!IsValidCodePage(page)) return -1;
  int units = BytesInWideCharString / static_cast<int>(sizeof(WCHAR));
  int written = 0;
  for (int i = 0; i < units;) {
    int n = (WideCharString[i] >= 0xD800 && WideCharString[i] < 0xDC00 && i + 1 < units) ? 2 : 1;
    char buffer[8];
    int got = WideCharToMultiByte(page, 0, WideCharString + i, n, buffer, sizeof(buffer), nullptr, nullptr);
    if (got <= 0) return written ? written : -1;
    if (written + got > BytesInMultiByteString) break;
    std::copy(buffer, buffer + got, MultiByteString + written);
    written += got;
    i += n;
  }
  return written;
}
