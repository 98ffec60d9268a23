/*
 * Carries one font from its cache entry to the PDF objects that describe and embed it.
 * LoadFontInfo needs the cache entry set beforehand; it realises the font in GDI, reads its tables
 * and picks the PDF font type. AddGlyph then records the glyph and width of each code used, and
 * PrepareEmbedding realises the font again from the kept LOGFONTW to build the program from the
 * codes gathered by then. A standard font skips the realising and embedding. The state they share
 * lives in Impl.
 */
#include "PdfFont.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "PdfFontImpl.h"
#include "PdfFontInfo.h"
#include "PdfSubsetTag.h"
#include "jobcontrol/CacheEntries.h"
#include "umcore/ApiFontManager.h"
#include "umcore/ApiObjFont.h"

// The code below tests FontInfo and cache entry flags through the PdfFontFlags names, so the bits
// must be equal. A change on one side alone stops the build here.
static_assert(PdfFontFlags::kInfoOutlines == kFontInfoTrueType);
static_assert(PdfFontFlags::kInfoGlyphIndexText == kFontInfoGlyphIndexText);
static_assert(PdfFontFlags::kEntryGlyphIndexText == CFontCacheEntry::kGlyphIndexCodes);
static_assert(PdfFontFlags::kEntryItalic == CFontCacheEntry::kItalic);
static_assert(PdfFontFlags::kEntrySimulatedBold == CFontCacheEntry::kBold);
static_assert(PdfFontFlags::kEntrySimulatedItalic == CFontCacheEntry::kModuleFlag6);
static_assert(PdfFontFlags::kEntrySimpleFont == CFontCacheEntry::kModuleFlag8);

namespace {

const char16_t* const kBoldStyles[] = {u"Bold",        u"Bold Italic", u"Demi",        u"Demi Italic",
                                       u"Halbfett",    u"Fett",        u"Fett Kursiv", u"Kursiv Halbfett"};
const char16_t* const kItalicStyles[] = {u"Bold Italic", u"Demi Italic", u"Kursiv", u"Fett Kursiv",
                                         u"Kursiv Halbfett"};

// Whole-string, case-sensitive match. The loop stops at the shorter end, so "Bold" against "Bold
// Italic" gets through it and is rejected by the final test. A null name matches nothing.
bool SameText(const WCHAR* a, const char16_t* b) {
  if (!a) return false;
  for (; *a && *b; ++a, ++b)
    if (*a != *b) return false;
  return *a == 0 && *b == 0;
}

template <size_t N>
bool OneOf(const WCHAR* style, const char16_t* const (&list)[N]) {
  for (const char16_t* name : list)
    if (SameText(style, name)) return true;
  return false;
}

// Case-sensitive search from every start position. The inner loop cannot run past the end of the
// text, since its terminating zero differs from any character still left in the part.
bool Contains(const WCHAR* text, const char16_t* part) {
  if (!text) return false;
  for (const WCHAR* start = text; *start; ++start) {
    const WCHAR* a = start;
    const char16_t* b = part;
    while (*b && *a == *b) ++a, ++b;
    if (*b == 0) return true;
  }
  return false;
}

// The realisation of the font: the entry's face, weight and italic, charset, outlines only.
void FillLogFont(const CFontCacheEntry& entry, const FontInfo& font, LOGFONTW* log) {
  std::memset(log, 0, sizeof *log);
  const WCHAR* style = entry.GetStyleName();
  // A face that is bold by its own style name counts as well as a simulated one. "Demi Italic" is
  // in both lists, so it asks for FW_BOLD and italic together.
  bool bold = (entry.flags & PdfFontFlags::kEntrySimulatedBold) || OneOf(style, kBoldStyles);
  bool italic = (entry.flags & (PdfFontFlags::kEntryItalic | PdfFontFlags::kEntrySimulatedItalic)) ||
                OneOf(style, kItalicStyles);
  log->lfWeight = bold ? FW_BOLD : FW_NORMAL;
  log->lfItalic = italic ? 1 : 0;
  log->lfCharSet = static_cast<BYTE>(entry.charset);
  log->lfOutPrecision = OUT_TT_ONLY_PRECIS;
  log->lfClipPrecision = CLIP_DEFAULT_PRECIS;
  log->lfQuality = DEFAULT_QUALITY;
  log->lfPitchAndFamily = font.pitchAndFamily;
  const WCHAR* face = entry.GetFamilyName() ? entry.GetFamilyName() : font.faceName;
  // Copies at most LF_FACESIZE - 1 characters, 31 of 32, so the zero left by memset still ends a
  // longer name.
  for (size_t i = 0; face && face[i] && i < LF_FACESIZE - 1; ++i) log->lfFaceName[i] = face[i];
}

}  // namespace

bool CFont::Impl::GlyphIndexText() const { return entry && (entry->flags & PdfFontFlags::kEntryGlyphIndexText); }

// The order matters: glyph-index text already holds glyph numbers and must not be mapped again,
// and a glyph recorded by AddGlyph saves asking the manager. With no manager, or when it answers
// 0xFFFF, the result is glyph 0, the missing-glyph shape.
uint16_t CFont::Impl::GlyphOfCode(uint16_t code) const {
  if (GlyphIndexText()) return code;
  if (const CodeGlyphEntry* e = codes.Find(code); e && (e->flags & CodeGlyphEntry::kRecorded)) return e->glyph;
  uint16_t glyph = manager ? manager->GetGlyphIndex(code) : 0;
  return glyph == 0xFFFF ? 0 : glyph;
}

// On success the caller owns the DC and the font and must pass all three handles to Release. On
// failure nothing is left to free.
bool CFont::Impl::Realise(HDC* dc, HFONT* font, HGDIOBJ* previous) const {
  if (!logFont) return false;
  *dc = CreateCompatibleDC(nullptr);
  if (!*dc) return false;
  *font = CreateFontIndirectW(logFont.get());
  if (!*font) {
    DeleteDC(*dc);
    return false;
  }
  *previous = SelectObject(*dc, *font);
  return true;
}

// The previous object goes back into the DC first, because a GDI font should not be deleted while
// it is still selected.
void CFont::Impl::Release(HDC dc, HFONT font, HGDIOBJ previous) {
  SelectObject(dc, previous);
  DeleteDC(dc);
  DeleteObject(font);
}

CFont::CFont() : m(new Impl) {
  m->toUnicode.AddFilter(kPdfFilterFlate);
  m->toUnicode.SetSentOnce();
}

CFont::~CFont() = default;

void CFont::SetCacheEntry(CFontCacheEntry* entry) { m->entry = entry; }
CFontCacheEntry* CFont::GetCacheEntry() const { return m->entry; }
void CFont::SetResourceNumber(int32_t n) { m->resourceNumber = n; }
int32_t CFont::GetResourceNumber() const { return m->resourceNumber; }
void CFont::SetFontManager(CApiFontManager* manager) { m->manager = manager; }

// In a composite font the CID font is what refers to the descriptor, so it has to learn the number
// too.
void CFont::SetDescriptorNumber(uint32_t number) {
  m->descriptor.SetObjectNumber(number);
  m->descriptorNumber = number;
  m->cid.SetDescriptorNumber(number);
}

void CFont::SetCidFontNumber(uint32_t number) {
  m->cid.SetObjectNumber(number);
  m->cidNumber = number;
}

void CFont::SetToUnicodeNumber(uint32_t number) {
  m->toUnicode.SetObjectNumber(number);
  m->toUnicodeNumber = number;
}

// The descriptor holds the reference to the font file, so both must carry the same number.
void CFont::SetFontFileNumber(uint32_t number) {
  m->program.SetObjectNumber(number);
  m->fontFileNumber = number;
  m->descriptor.SetFontFile(number);
}

uint32_t CFont::GetDescriptorNumber() const { return m->descriptor.GetObjectNumber(); }
uint32_t CFont::GetFontFileNumber() const { return m->program.GetObjectNumber(); }
uint32_t CFont::GetCidFontNumber() const { return m->cid.GetObjectNumber(); }
uint32_t CFont::GetToUnicodeNumber() const { return m->toUnicode.GetObjectNumber(); }

bool CFont::IsComposite() const { return m->subtype == Impl::kType0; }
// A null name falls back to Courier. Setting prepared makes PrepareEmbedding return at once, so no
// GDI font is created for it.
void CFont::UseStandardFont(const char* baseName) {
  m->subtype = Impl::kType1;
  m->encoding = Impl::kWinAnsi;
  m->kind = kFontProgramNone;
  std::snprintf(m->baseName, sizeof m->baseName, "%s", baseName ? baseName : "Courier");
  m->prefix[0] = 0;
  m->prepared = true;  // nothing to realise or embed
  m->standard = true;
}
bool CFont::IsStandardFont() const { return m->standard; }
void CFont::SetSubset(bool subset) {
  m->options = subset ? (m->options | Impl::kOptionSubset) : (m->options & ~Impl::kOptionSubset);
}
const FontFacts& CFont::GetFontFacts() const { return m->facts; }

// Returns false without a cache entry or font info, or when GDI cannot realise the font. The
// LOGFONTW is kept because PrepareEmbedding creates the same font from it later.
bool CFont::LoadFontInfo(const FontInfo* font) {
  if (!m->entry || !font) return false;
  std::unique_ptr<LOGFONTW> log(new (std::nothrow) LOGFONTW);
  if (!log) return false;
  FillLogFont(*m->entry, *font, log.get());
  m->logFont = std::move(log);
  HDC dc = nullptr;
  HFONT handle = nullptr;
  HGDIOBJ previous = nullptr;
  if (!m->Realise(&dc, &handle, &previous)) return false;

  const bool simple = (font->flags & PdfFontFlags::kInfoSimpleFont) != 0;
  pdffont::GdiFontSource source(dc);
  pdffont::LoadedFont loaded;
  ReadFontTables(source, simple, m->logFont->lfFaceName, &loaded);
  // From here on the values come from loaded, so the DC is no longer needed.
  Impl::Release(dc, handle, previous);

  std::memcpy(m->baseName, loaded.baseName, sizeof m->baseName);
  m->facts = loaded.facts;
  m->hmtx = std::move(loaded.hmtx);
  m->hasCff = loaded.hasCff;
  m->descriptor.SetValues(loaded.values);

  // The program is the kind of the outlines: GDI calls every sfnt font TrueType, CFF ones too.
  if (m->hasCff)
    m->kind = kFontProgramCff;
  else if (font->flags & PdfFontFlags::kInfoOutlines)
    m->kind = kFontProgramTrueType;
  else
    m->kind = kFontProgramNone;
  // With outlines, single-byte text gets a simple font with WinAnsi codes, and other text a Type0
  // font whose two-byte codes pass through Identity-H. Without outlines there is no program to
  // embed, and the font is declared as Type1 with no encoding.
  if (m->kind != kFontProgramNone) {
    m->subtype = simple ? Impl::kTrueType : Impl::kType0;
    m->encoding = simple ? Impl::kWinAnsi : Impl::kIdentityH;
  } else {
    m->subtype = Impl::kType1;
    m->encoding = Impl::kNoEncoding;
  }
  m->descriptor.SetFontFileKind(m->kind);
  m->cid.SetProgramKind(m->kind);
  m->program.SetProgramKind(m->kind);
  m->program.SetForCidFont(m->subtype == Impl::kType0);

  // A unique name containing either word, in exactly this case, turns subsetting off. A later
  // SetSubset(true) would turn it on again.
  if (Contains(font->uniqueName, u"Subset") || Contains(font->uniqueName, u"unique"))
    m->options &= ~Impl::kOptionSubset;
  return true;
}

// Records a code once; repeats return early. The width comes from the hmtx table and units per em
// read by LoadFontInfo, so that must have run before.
void CFont::AddGlyph(uint16_t code) {
  CodeGlyphEntry* entry = m->codes.Make(code);
  if (!entry) return;
  CodeGlyphEntry& e = *entry;
  if (e.flags & CodeGlyphEntry::kRecorded) return;
  m->firstChar = std::min<int32_t>(m->firstChar, code);
  m->lastChar = std::max<int32_t>(m->lastChar, code);
  const bool glyphIndexText = m->GlyphIndexText();
  // kRecorded is set after this call, since GlyphOfCode looks up the same entry and would
  // otherwise return its glyph before it is filled in.
  e.glyph = m->GlyphOfCode(code);
  e.width = pdffont::AdvanceOf(m->hmtx, e.glyph, m->facts.unitsPerEm);
  e.flags |= CodeGlyphEntry::kRecorded;
  // This table is indexed by single-byte character code, so glyph numbers and codes from 256 up
  // stay out of it.
  if (!glyphIndexText && code < 256) m->widths[code] = e.width;
}

uint16_t CFont::GlyphOf(uint16_t code) const { return m->GlyphOfCode(code); }

// Call it after the last AddGlyph: later calls return the first outcome, and codes added since
// would not reach the list or the program.
bool CFont::PrepareEmbedding() {
  // Once per font: a second program would be appended to the first.
  if (m->prepared) return m->realised;
  m->prepared = true;
  pdffont::MakeSubsetTag(m->prefix);

  m->cidList.clear();
  for (uint16_t code : pdffont::UsedCodes(m->entry)) m->cidList.push_back({code, m->GlyphOfCode(code)});
  // Several codes may share a glyph, but the list keeps one entry per glyph. With codes 65 and 913
  // both on glyph 36 and code 66 on 37, it ends as glyphs 36 and 37; the stable sort keeps
  // whichever code of 36 came first.
  std::stable_sort(m->cidList.begin(), m->cidList.end(),
                   [](const CidEntry& a, const CidEntry& b) { return a.glyph < b.glyph; });
  m->cidList.erase(std::unique(m->cidList.begin(), m->cidList.end(),
                               [](const CidEntry& a, const CidEntry& b) { return a.glyph == b.glyph; }),
                   m->cidList.end());

  HDC dc = nullptr;
  HFONT handle = nullptr;
  HGDIOBJ previous = nullptr;
  if (!m->Realise(&dc, &handle, &previous)) {
    // Nothing will be embedded: a subset tag would name a subset that is not there.
    m->prefix[0] = 0;
    return false;
  }
  m->program.BuildProgram(dc, m->entry, m->facts, (m->options & Impl::kOptionSubset) != 0);
  // Glyph-index text carries no characters: they are found back through the font's cmap.
  m->glyphChars.clear();
  if (m->GlyphIndexText()) {
    std::vector<uint16_t> glyphs;
    for (const CidEntry& c : m->cidList) glyphs.push_back(c.glyph);
    // Reads the cmap through the DC still open from the program build, so this has to stay ahead
    // of Release.
    pdffont::GdiFontSource source(dc);
    m->glyphChars = pdffont::CmapCharsOf(source.ReadTable(pdffont::MakeTag("cmap")), glyphs);
  }
  Impl::Release(dc, handle, previous);
  m->realised = true;
  return true;
}
