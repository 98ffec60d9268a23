// From a LOGFONT to an installed face (the face of that name, else fontconfig's choice)
// and the metrics of that face at the size the LOGFONT asks.
#include <ft2build.h>
#include FT_ADVANCES_H

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <unordered_map>

#include "fonts/fontconfig_lib.h"
#include "fonts/gdi_font.h"
#include "gdi/gdi_objects.h"
#include "strings/text.h"
#include "win/strings.h"

namespace plat::gdi::font {
namespace {

constexpr int kDefaultCellHeight = 16;

// The fontconfig language that stands for a character set (null: no preference).
const char* LanguageOf(BYTE charset) {
  switch (charset) {
    case EASTEUROPE_CHARSET:
      return "pl";
    case RUSSIAN_CHARSET:
      return "ru";
    case GREEK_CHARSET:
      return "el";
    case TURKISH_CHARSET:
      return "tr";
    case HEBREW_CHARSET:
      return "he";
    case ARABIC_CHARSET:
      return "ar";
    case BALTIC_CHARSET:
      return "lt";
    case VIETNAMESE_CHARSET:
      return "vi";
    case THAI_CHARSET:
      return "th";
    case SHIFTJIS_CHARSET:
      return "ja";
    case GB2312_CHARSET:
      return "zh-cn";
    case HANGEUL_CHARSET:
    case JOHAB_CHARSET:
      return "ko";
    case CHINESEBIG5_CHARSET:
      return "zh-tw";
    default:
      return nullptr;
  }
}

const char* GenericOf(BYTE pitchAndFamily) {
  if ((pitchAndFamily & 3) == FIXED_PITCH || (pitchAndFamily & 0xF0) == FF_MODERN) return "monospace";
  switch (pitchAndFamily & 0xF0) {
    case FF_ROMAN:
      return "serif";
    case FF_SCRIPT:
      return "cursive";
    case FF_DECORATIVE:
      return "fantasy";
    default:
      return "sans-serif";
  }
}

// A character set the caller insists on: one a face must have to be chosen.
bool Demands(BYTE charset) { return charset != DEFAULT_CHARSET && charset != ANSI_CHARSET && charset != OEM_CHARSET; }

const FaceInfo* FaceAt(const std::string& file, int index) {
  static const auto* byFile = [] {
    auto* m = new std::map<std::pair<std::string, int>, const FaceInfo*>;
    for (const Family& fam : Families())
      for (const FaceInfo* f : fam.faces) m->emplace(std::make_pair(f->file, f->index), f);
    return m;
  }();
  auto it = byFile->find({file, index});
  return it == byFile->end() ? nullptr : it->second;
}

// The face of the family nearest the asked italic, then weight.
const FaceInfo* BestStyle(const Family& family, const LOGFONTW& log) {
  int weight = log.lfWeight > 0 ? log.lfWeight : FW_NORMAL;
  const FaceInfo* best = nullptr;
  int bestScore = 0;
  for (const FaceInfo* f : family.faces) {
    int score = (f->italic != (log.lfItalic != 0) ? 10000 : 0) + std::abs(f->weight - weight);
    if (!best || score < bestScore) {
      best = f;
      bestScore = score;
    }
  }
  return best;
}

// Whether a face fontconfig lists draws the Latin letters. Every face Windows offers for a
// character set carries them (a Japanese label holds Latin words and digits too), but a
// fallback font such as one of CJK glyphs alone claims a code page it cannot write.
bool DrawsLatin(const Fontconfig& fc, FcPattern* font) {
  FcCharSet* chars = nullptr;
  if (fc.FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch || !chars) return true;
  return fc.FcCharSetHasChar(chars, 'A') && fc.FcCharSetHasChar(chars, 'z') && fc.FcCharSetHasChar(chars, '0');
}

// fontconfig's order of preference for the LOGFONT; the first installed sfnt face that
// has the demanded character set and the Latin letters, else the first with the set.
const FaceInfo* MatchThroughFontconfig(const LOGFONTW& log, std::u16string_view face) {
  const Fontconfig* fc = Fc();
  if (!fc) return nullptr;
  FcPattern* p = fc->FcPatternCreate();
  std::string name = Utf16ToUtf8(face);
  if (!name.empty()) fc->FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  FcValue generic;
  generic.type = FcTypeString;
  generic.u.s = reinterpret_cast<const FcChar8*>(GenericOf(log.lfPitchAndFamily));
  fc->FcPatternAddWeak(p, FC_FAMILY, generic, FcTrue);
  fc->FcPatternAddInteger(p, FC_WEIGHT, fc->FcWeightFromOpenType(log.lfWeight > 0 ? log.lfWeight : FW_NORMAL));
  fc->FcPatternAddInteger(p, FC_SLANT, log.lfItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  if ((log.lfPitchAndFamily & 3) == FIXED_PITCH) fc->FcPatternAddInteger(p, FC_SPACING, FC_MONO);
  if (const char* lang = LanguageOf(log.lfCharSet))
    fc->FcPatternAddString(p, FC_LANG, reinterpret_cast<const FcChar8*>(lang));
  fc->FcConfigSubstitute(nullptr, p, FcMatchPattern);
  fc->FcDefaultSubstitute(p);
  FcResult result;
  FcFontSet* set = fc->FcFontSort(nullptr, p, FcFalse, nullptr, &result);
  fc->FcPatternDestroy(p);
  const FaceInfo* chosen = nullptr;
  const FaceInfo* withSet = nullptr;
  const FaceInfo* first = nullptr;
  for (int i = 0; set && i < set->nfont && !chosen; ++i) {
    FcChar8* file = nullptr;
    int index = 0;
    if (fc->FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
    fc->FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
    const FaceInfo* f = FaceAt(reinterpret_cast<const char*>(file), index);
    if (!f) continue;
    if (!first) first = f;
    if (!Demands(log.lfCharSet)) {
      chosen = f;
    } else if (f->Supports(log.lfCharSet)) {
      if (!withSet) withSet = f;
      if (DrawsLatin(*fc, set->fonts[i])) chosen = f;
    }
  }
  if (set) fc->FcFontSetDestroy(set);
  return chosen ? chosen : withSet ? withSet : first;
}

// "MS Shell Dlg" names the system's dialog face and "System" the face of a device context's
// stock font, which a system makes faces of its own script: on a system whose ANSI code page
// is Japanese, Chinese, Korean, Hebrew or Arabic, such a face of any character set is looked
// for as one of that set (a label is measured in the one and drawn in the other).
LOGFONTW AsSystemDialogFace(const LOGFONTW& log) {
  const std::u16string_view face = FaceOf(log);
  const bool shell = (face == u"MS Shell Dlg" || face == u"MS Shell Dlg 2") && log.lfCharSet == DEFAULT_CHARSET;
  const bool stock = face == u"System" && (log.lfCharSet == DEFAULT_CHARSET || log.lfCharSet == ANSI_CHARSET);
  if (!shell && !stock) return log;
  LOGFONTW system = log;
  switch (GetACP()) {
    case 932: system.lfCharSet = SHIFTJIS_CHARSET; break;
    case 936: system.lfCharSet = GB2312_CHARSET; break;
    case 949: system.lfCharSet = HANGEUL_CHARSET; break;
    case 950: system.lfCharSet = CHINESEBIG5_CHARSET; break;
    case 1255: system.lfCharSet = HEBREW_CHARSET; break;
    case 1256: system.lfCharSet = ARABIC_CHARSET; break;
    default: break;
  }
  return system;
}

// What a mapping reads of a LOGFONT (after AsSystemDialogFace): its face name, character
// set, weight, italic and pitch and family; the size never changes the face.
struct MappingKey {
  std::u16string face;
  BYTE charset;
  LONG weight;
  bool italic;
  BYTE pitchAndFamily;
  bool operator<(const MappingKey& o) const {
    return std::tie(face, charset, weight, italic, pitchAndFamily) <
           std::tie(o.face, o.charset, o.weight, o.italic, o.pitchAndFamily);
  }
};

// The faces mapped so far: the installed faces are read once per process (the catalog) and
// fontconfig's choice among them is asked once per key (it costs about a millisecond, and
// every dialog makes its font anew). Bounded: a full map starts again.
class MappingCache {
 public:
  bool Find(const MappingKey& key, const FaceInfo** face) {
    std::lock_guard<std::mutex> g(lock_);
    auto it = faces_.find(key);
    if (it == faces_.end()) return false;
    *face = it->second;
    return true;
  }
  void Keep(MappingKey key, const FaceInfo* face) {
    std::lock_guard<std::mutex> g(lock_);
    if (faces_.size() >= kMost) faces_.clear();
    faces_.emplace(std::move(key), face);
  }

 private:
  static constexpr size_t kMost = 256;
  std::mutex lock_;
  std::map<MappingKey, const FaceInfo*> faces_;
};

MappingCache& Mappings() {
  static auto* cache = new MappingCache;
  return *cache;
}

const FaceInfo* MapFontAfresh(const LOGFONTW& log) {
  std::u16string_view face = FaceOf(log);
  if (const Family* fam = FindFamily(face)) {
    const FaceInfo* f = BestStyle(*fam, log);
    if (!Demands(log.lfCharSet) || f->Supports(log.lfCharSet)) return f;
  }
  if (const FaceInfo* f = MatchThroughFontconfig(log, face)) {
    // fontconfig answers a face; the family's best style for the LOGFONT is taken from it.
    return BestStyle(*FindFamily(f->family), log);
  }
  for (const Family& fam : Families())
    if (!Demands(log.lfCharSet) ||
        std::find(fam.charsets.begin(), fam.charsets.end(), log.lfCharSet) != fam.charsets.end())
      return BestStyle(fam, log);
  return Families().empty() ? nullptr : BestStyle(Families().front(), log);
}

}  // namespace

const FaceInfo* MapFont(const LOGFONTW& asked) {
  const LOGFONTW log = AsSystemDialogFace(asked);
  MappingKey key{std::u16string(FaceOf(log)), log.lfCharSet, log.lfWeight, log.lfItalic != 0, log.lfPitchAndFamily};
  const FaceInfo* face = nullptr;
  if (Mappings().Find(key, &face)) return face;
  face = MapFontAfresh(log);
  Mappings().Keep(std::move(key), face);
  return face;
}

Realized Measure(const FaceInfo& f, const LOGFONTW& log, BYTE charset) {
  Realized r;
  r.face = &f;
  r.log = log;
  r.charset = charset;
  int cell = f.winAscent + f.winDescent;
  if (log.lfHeight < 0)
    r.scaleY = -static_cast<double>(log.lfHeight) / f.unitsPerEm;
  else
    r.scaleY = static_cast<double>(log.lfHeight ? log.lfHeight : kDefaultCellHeight) / cell;
  r.scaleX = log.lfWidth ? std::abs(static_cast<double>(log.lfWidth)) / f.avgWidth : r.scaleY;
  auto sy = [&](double v) { return static_cast<LONG>(std::lround(v * r.scaleY)); };
  auto sx = [&](double v) { return static_cast<LONG>(std::lround(v * r.scaleX)); };
  TEXTMETRICW& tm = r.tm;
  tm.tmAscent = sy(f.winAscent);
  tm.tmDescent = sy(f.winDescent);
  tm.tmHeight = tm.tmAscent + tm.tmDescent;
  tm.tmInternalLeading = tm.tmHeight - sy(f.unitsPerEm);
  // The line gap of hhea less what the Windows ascent and descent already add to its ascent and descent.
  int external = f.hheaLineGap - (cell - (f.hheaAscender - f.hheaDescender));
  tm.tmExternalLeading = std::max<LONG>(0, sy(external));
  tm.tmAveCharWidth = sx(f.avgWidth);
  tm.tmMaxCharWidth = sx(f.maxAdvance);
  tm.tmWeight = log.lfWeight >= FW_SEMIBOLD && f.weight < FW_SEMIBOLD ? FW_BOLD : f.weight;
  tm.tmOverhang = 0;
  tm.tmDigitizedAspectX = kScreenDpi;
  tm.tmDigitizedAspectY = kScreenDpi;
  tm.tmFirstChar = f.firstChar;
  tm.tmLastChar = f.lastChar;
  tm.tmDefaultChar = f.defaultChar;
  tm.tmBreakChar = f.breakChar;
  tm.tmItalic = f.italic || log.lfItalic ? 255 : 0;
  tm.tmUnderlined = log.lfUnderline ? 255 : 0;
  tm.tmStruckOut = log.lfStrikeOut ? 255 : 0;
  tm.tmPitchAndFamily =
      static_cast<BYTE>((f.fixedPitch ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR | TMPF_TRUETYPE | f.familyClass);
  tm.tmCharSet = charset;
  return r;
}

std::shared_ptr<const Realized> Realize(const LOGFONTW& log) {
  const FaceInfo* f = MapFont(log);
  if (!f) return nullptr;
  BYTE charset = log.lfCharSet;
  if (charset == DEFAULT_CHARSET || !f->Supports(charset))
    charset = f->Supports(ANSI_CHARSET) ? ANSI_CHARSET : f->charsets.front();
  return std::make_shared<const Realized>(Measure(*f, log, charset));
}

int Advance(const Realized& font, char32_t ch) {
  std::lock_guard<std::mutex> g(FtLock());
  FT_Face face = OpenFace(*font.face);
  if (!face) return 0;
  FT_UInt glyph = FT_Get_Char_Index(face, ch);
  if (!glyph && ch < 0x100 && face->charmap && face->charmap->encoding == FT_ENCODING_MS_SYMBOL)
    glyph = FT_Get_Char_Index(face, 0xF000 | ch);
  FT_Fixed advance = 0;
  if (FT_Get_Advance(face, glyph, FT_LOAD_NO_SCALE, &advance)) return 0;
  return static_cast<int>(std::lround(static_cast<double>(advance) * font.scaleX));
}

}  // namespace plat::gdi::font
