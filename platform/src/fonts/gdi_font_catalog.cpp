// The catalog of installed fonts: fontconfig lists the scalable font files, FreeType
// reads each sfnt face's name, OS/2, hhea, head and post tables once. What was read is kept
// in the catalog's cache file, so that the next process whose fonts are still the same takes
// the faces from there without opening fontconfig's configuration or any font.
#include <ft2build.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <map>
#include <set>

#include "fonts/fontconfig_lib.h"
#include "fonts/gdi_font.h"
#include "fonts/gdi_font_cache.h"
#include "platform/fonts.h"
#include "strings/text.h"

namespace plat::gdi::font {
namespace {

struct CharsetInfo {
  BYTE charset;
  int bit;         // bit of ulCodePageRange1
  char32_t probe;  // a character the set needs, for fonts without code page ranges
  const char16_t* script;
};

constexpr CharsetInfo kCharsets[] = {
    {ANSI_CHARSET, 0, 0x00E9, u"Western"},          {EASTEUROPE_CHARSET, 1, 0x0150, u"Central European"},
    {RUSSIAN_CHARSET, 2, 0x0416, u"Cyrillic"},      {GREEK_CHARSET, 3, 0x03A9, u"Greek"},
    {TURKISH_CHARSET, 4, 0x011E, u"Turkish"},       {HEBREW_CHARSET, 5, 0x05D0, u"Hebrew"},
    {ARABIC_CHARSET, 6, 0x0627, u"Arabic"},         {BALTIC_CHARSET, 7, 0x0172, u"Baltic"},
    {VIETNAMESE_CHARSET, 8, 0x1EA0, u"Vietnamese"}, {THAI_CHARSET, 16, 0x0E01, u"Thai"},
    {SHIFTJIS_CHARSET, 17, 0x3042, u"Japanese"},    {GB2312_CHARSET, 18, 0x4E2A, u"CHINESE_GB2312"},
    {HANGEUL_CHARSET, 19, 0xAC00, u"Hangul"},       {CHINESEBIG5_CHARSET, 20, 0x500B, u"CHINESE_BIG5"},
    {JOHAB_CHARSET, 21, 0, u"Hangul(Johab)"},       {SYMBOL_CHARSET, 31, 0, u"Symbol"},
};

// How well a name record suits: Windows English first, then any Windows language, then
// Macintosh Roman. 0 = unusable.
int NameRank(const FT_SfntName& n) {
  if (n.platform_id == TT_PLATFORM_MICROSOFT &&
      (n.encoding_id == TT_MS_ID_UNICODE_CS || n.encoding_id == TT_MS_ID_SYMBOL_CS))
    return n.language_id == TT_MS_LANGID_ENGLISH_UNITED_STATES ? 3 : 2;
  if (n.platform_id == TT_PLATFORM_MACINTOSH && n.encoding_id == TT_MAC_ID_ROMAN && n.language_id == 0) return 1;
  return 0;
}

std::u16string DecodeName(const FT_SfntName& n) {
  std::u16string out;
  if (n.platform_id == TT_PLATFORM_MICROSOFT) {
    for (FT_UInt i = 0; i + 1 < n.string_len; i += 2)
      out.push_back(static_cast<char16_t>((n.string[i] << 8) | n.string[i + 1]));
  } else {
    for (FT_UInt i = 0; i < n.string_len; ++i) out.push_back(n.string[i] < 0x80 ? n.string[i] : u'?');
  }
  return out;
}

std::u16string ReadName(FT_Face face, FT_UShort id) {
  std::u16string best;
  int bestRank = 0;
  FT_UInt count = FT_Get_Sfnt_Name_Count(face);
  for (FT_UInt i = 0; i < count; ++i) {
    FT_SfntName n;
    if (FT_Get_Sfnt_Name(face, i, &n) || n.name_id != id) continue;
    int rank = NameRank(n);
    if (rank > bestRank) {
      std::u16string s = DecodeName(n);
      if (s.empty()) continue;
      best = std::move(s);
      bestRank = rank;
    }
  }
  return best;
}

bool HasTable(FT_Face face, FT_ULong tag) {
  FT_ULong length = 0;
  return FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) == 0 && length > 0;
}

bool HasSymbolCmap(FT_Face face) {
  for (int i = 0; i < face->num_charmaps; ++i)
    if (face->charmaps[i]->platform_id == TT_PLATFORM_MICROSOFT && face->charmaps[i]->encoding_id == TT_MS_ID_SYMBOL_CS)
      return true;
  return false;
}

BYTE FamilyClassOf(const TT_OS2* os2, bool fixed) {
  if (fixed) return FF_MODERN;
  if (os2) {
    switch (os2->panose[0]) {
      case 2:  // Latin text: sans-serif styles are 11 to 13
        return os2->panose[1] >= 11 && os2->panose[1] <= 13 ? FF_SWISS : FF_ROMAN;
      case 3:
        return FF_SCRIPT;
      case 4:
      case 5:
        return FF_DECORATIVE;
      default:
        break;
    }
    int cls = os2->sFamilyClass >> 8;
    if (cls >= 1 && cls <= 7) return FF_ROMAN;
    if (cls == 8) return FF_SWISS;
    if (cls == 10) return FF_SCRIPT;
    if (cls == 9 || cls == 12) return FF_DECORATIVE;
  }
  return FF_DONTCARE;
}

// Reads one face; false when it is not a usable sfnt face.
bool ReadFace(FT_Face face, FaceInfo& info) {
  if (!FT_IS_SFNT(face) || !FT_IS_SCALABLE(face)) return false;
  info.family = ReadName(face, TT_NAME_ID_FONT_FAMILY);
  if (info.family.empty() && face->family_name) info.family = Utf8ToUtf16(face->family_name);
  if (info.family.empty()) return false;
  if (info.family.size() >= LF_FACESIZE) info.family.resize(LF_FACESIZE - 1);
  info.style = ReadName(face, TT_NAME_ID_FONT_SUBFAMILY);
  if (info.style.empty() && face->style_name) info.style = Utf8ToUtf16(face->style_name);
  info.full = ReadName(face, TT_NAME_ID_FULL_NAME);
  if (info.full.empty()) info.full = info.family + (info.style.empty() ? u"" : u" " + info.style);
  info.unique = ReadName(face, TT_NAME_ID_UNIQUE_ID);
  if (info.unique.empty()) info.unique = info.full;
  info.cff = HasTable(face, TTAG_CFF) || HasTable(face, TTAG_CFF2);

  auto* head = static_cast<TT_Header*>(FT_Get_Sfnt_Table(face, FT_SFNT_HEAD));
  auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
  auto* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST));
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 && os2->version == 0xFFFF) os2 = nullptr;
  if (!head || !hhea || head->Units_Per_EM == 0) return false;

  info.unitsPerEm = head->Units_Per_EM;
  info.xMin = head->xMin;
  info.yMin = head->yMin;
  info.xMax = head->xMax;
  info.yMax = head->yMax;
  info.lowestPpem = head->Lowest_Rec_PPEM;
  info.hheaAscender = hhea->Ascender;
  info.hheaDescender = hhea->Descender;
  info.hheaLineGap = hhea->Line_Gap;
  info.maxAdvance = hhea->advance_Width_Max;
  info.slopeRise = hhea->caret_Slope_Rise;
  info.slopeRun = hhea->caret_Slope_Run;
  info.fixedPitch = post && post->isFixedPitch != 0;
  if (post) {
    info.italicAngle = static_cast<int>(post->italicAngle * 10 / 65536);
    info.underlinePosition = post->underlinePosition;
    info.underlineSize = post->underlineThickness;
  }
  info.italic = (head->Mac_Style & 2) != 0;
  bool symbol = HasSymbolCmap(face);

  if (os2) {
    info.weight = os2->usWeightClass;
    if (info.weight >= 1 && info.weight <= 9) info.weight *= 100;
    info.italic = info.italic || (os2->fsSelection & 0x201) != 0;
    info.fsSelection = os2->fsSelection;
    info.fsType = os2->fsType;
    info.winAscent = os2->usWinAscent;
    info.winDescent = os2->usWinDescent;
    info.typoAscender = os2->sTypoAscender;
    info.typoDescender = os2->sTypoDescender;
    info.typoLineGap = os2->sTypoLineGap;
    info.avgWidth = os2->xAvgCharWidth;
    info.strikeoutSize = os2->yStrikeoutSize;
    info.strikeoutPosition = os2->yStrikeoutPosition;
    info.subXSize = os2->ySubscriptXSize;
    info.subYSize = os2->ySubscriptYSize;
    info.subXOffset = os2->ySubscriptXOffset;
    info.subYOffset = os2->ySubscriptYOffset;
    info.supXSize = os2->ySuperscriptXSize;
    info.supYSize = os2->ySuperscriptYSize;
    info.supXOffset = os2->ySuperscriptXOffset;
    info.supYOffset = os2->ySuperscriptYOffset;
    std::copy(os2->panose, os2->panose + 10, reinterpret_cast<BYTE*>(&info.panose));
    info.fixedPitch = info.fixedPitch || (os2->panose[0] == 2 && os2->panose[3] == 9);
    info.signature.fsUsb[0] = static_cast<DWORD>(os2->ulUnicodeRange1);
    info.signature.fsUsb[1] = static_cast<DWORD>(os2->ulUnicodeRange2);
    info.signature.fsUsb[2] = static_cast<DWORD>(os2->ulUnicodeRange3);
    info.signature.fsUsb[3] = static_cast<DWORD>(os2->ulUnicodeRange4);
    if (os2->version >= 1) {
      info.signature.fsCsb[0] = static_cast<DWORD>(os2->ulCodePageRange1);
      info.signature.fsCsb[1] = static_cast<DWORD>(os2->ulCodePageRange2);
    }
    if (os2->version >= 2) {
      info.xHeight = os2->sxHeight;
      info.capHeight = os2->sCapHeight;
      if (os2->usDefaultChar) info.defaultChar = os2->usDefaultChar;
      if (os2->usBreakChar) info.breakChar = os2->usBreakChar;
    }
    info.firstChar = os2->usFirstCharIndex;
    info.lastChar = os2->usLastCharIndex;
  } else {
    info.winAscent = hhea->Ascender;
    info.winDescent = -hhea->Descender;
    info.typoAscender = hhea->Ascender;
    info.typoDescender = hhea->Descender;
    info.typoLineGap = hhea->Line_Gap;
  }
  if (info.winAscent + info.winDescent <= 0) {
    info.winAscent = info.unitsPerEm * 4 / 5;
    info.winDescent = info.unitsPerEm / 5;
  }
  if (info.avgWidth <= 0) info.avgWidth = info.unitsPerEm / 2;
  if (info.weight <= 0) info.weight = FW_NORMAL;
  info.familyClass = FamilyClassOf(os2, info.fixedPitch);

  if (symbol) {
    info.signature.fsCsb[0] = 1u << 31;
  } else if ((info.signature.fsCsb[0] & 0xFFFF01FFu) == 0) {
    for (const CharsetInfo& c : kCharsets)
      if (c.probe && FT_Get_Char_Index(face, c.probe) != 0) info.signature.fsCsb[0] |= 1u << c.bit;
  }
  for (const CharsetInfo& c : kCharsets)
    if (info.signature.fsCsb[0] & (1u << c.bit)) info.charsets.push_back(c.charset);
  return !info.charsets.empty();
}

struct Catalog {
  FaceList faces;
  std::vector<Family> families;
};

// Whether a font file's own stamp adds nothing to its folder's: a plain file (not a link,
// whose target could change elsewhere) directly in one of the font folders, which fontconfig
// lists with every folder below them. A file added, removed or renamed there (package managers
// replace a file so: a new one renamed over the old) changes the folder's modification time,
// which is what fontconfig's own caches are checked by; a file rewritten in place under its
// name is not seen.
bool FolderStampCovers(const std::string& file, const std::set<std::string>& fontDirs) {
  const size_t slash = file.rfind('/');
  if (slash == std::string::npos || slash == 0 || !fontDirs.count(file.substr(0, slash))) return false;
  struct stat st {};
  return lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The paths a configuration and its font list depend on: its configuration files and folders,
// the places a user's own configuration would be read from, its font folders and each font
// file that its folder's stamp does not cover. Each is recorded once.
std::vector<PathStamp> StampsOf(const Fontconfig* fc, FcConfig* config, const FcFontSet* set) {
  std::vector<std::string> paths;
  auto add = [&](const FcChar8* p) {
    if (p) paths.emplace_back(reinterpret_cast<const char*>(p));
  };
  // The process's configuration file is among the files read only when fontconfig could read
  // it: one it could not (missing, not well-formed: fontconfig then lists the fonts of its
  // built-in folders) that is mended later is a change too.
  if (const char* named = std::getenv("FONTCONFIG_FILE"); !config && named && *named) paths.emplace_back(named);
  for (FcStrList* list : {fc->FcConfigGetConfigFiles(config), fc->FcConfigGetConfigDirs(config)}) {
    if (!list) continue;
    while (FcChar8* p = fc->FcStrListNext(list)) add(p);
    fc->FcStrListDone(list);
  }
  std::set<std::string> fontDirs;
  if (FcStrList* list = fc->FcConfigGetFontDirs(config)) {
    while (FcChar8* p = fc->FcStrListNext(list)) {
      add(p);
      fontDirs.insert(paths.back());
    }
    fc->FcStrListDone(list);
  }
  std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  std::string configHome = xdg && *xdg ? xdg : home.empty() ? "" : home + "/.config";
  if (!configHome.empty())
    for (const char* tail : {"/fontconfig", "/fontconfig/fonts.conf", "/fontconfig/conf.d"})
      paths.push_back(configHome + tail);
  if (!home.empty())
    for (const char* tail : {"/.fonts.conf", "/.fonts.conf.d"}) paths.push_back(home + tail);
  // The library itself: another version may list other fonts.
  if (!fc->file.empty()) paths.push_back(fc->file);
  for (int i = 0; set && i < set->nfont; ++i) {
    FcChar8* file = nullptr;
    if (fc->FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) == FcResultMatch &&
        !FolderStampCovers(reinterpret_cast<const char*>(file), fontDirs))
      add(file);
  }
  std::vector<PathStamp> stamps;
  std::set<std::string> seen;
  for (const std::string& p : paths)
    if (seen.insert(p).second) stamps.push_back(StampOf(p));
  return stamps;
}

uint32_t FreeTypeVersion() {
  FT_Int major = 0, minor = 0, patch = 0;
  if (Library()) FT_Library_Version(Library(), &major, &minor, &patch);
  return static_cast<uint32_t>(major) << 16 | static_cast<uint32_t>(minor) << 8 | static_cast<uint32_t>(patch);
}

// Lists the scalable files fontconfig knows and reads their faces; facts receives what the
// list depends on, taken before the faces are read, so that a font installed meanwhile makes
// the facts stale rather than the cache incomplete.
FaceList Scan(FcConfig* config, CatalogFacts* facts) {
  FaceList faces;
  const Fontconfig* fc = Fc();
  if (!fc || (!config && !fc->FcInit())) return faces;
  FcPattern* pattern = fc->FcPatternCreate();
  FcObjectSet* objects = fc->FcObjectSetBuild(FC_FILE, FC_INDEX, FC_FONTFORMAT, nullptr);
  FcFontSet* set = fc->FcFontList(config, pattern, objects);
  fc->FcObjectSetDestroy(objects);
  fc->FcPatternDestroy(pattern);
  if (!set) return faces;
  facts->freetypeVersion = FreeTypeVersion();
  facts->fontconfigVersion = static_cast<uint32_t>(fc->FcGetVersion());
  facts->environment = CatalogEnvironment();
  facts->paths = StampsOf(fc, config, set);
  std::set<std::pair<std::string, int>> seenFiles;
  std::set<std::u16string> seenNames;
  std::lock_guard<std::mutex> g(FtLock());
  for (int i = 0; i < set->nfont; ++i) {
    FcChar8* file = nullptr;
    FcChar8* format = nullptr;
    int index = 0;
    if (fc->FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
    fc->FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
    if (fc->FcPatternGetString(set->fonts[i], FC_FONTFORMAT, 0, &format) == FcResultMatch) {
      std::string f = reinterpret_cast<const char*>(format);
      if (f != "TrueType" && f != "CFF") continue;
    }
    if (index >> 16) continue;  // named instances of variable fonts: the default instance stands for them
    std::string path = reinterpret_cast<const char*>(file);
    if (!seenFiles.insert({path, index}).second) continue;
    FT_Face face = nullptr;
    if (!Library() || FT_New_Face(Library(), path.c_str(), index, &face)) continue;
    auto info = std::make_unique<FaceInfo>();
    info->file = path;
    info->index = index;
    bool ok = ReadFace(face, *info);
    FT_Done_Face(face);
    // The same face installed twice (two folders) is offered once.
    if (ok && seenNames.insert(Fold(info->family) + u"\n" + Fold(info->full)).second)
      faces.push_back(std::move(info));
  }
  fc->FcFontSetDestroy(set);
  return faces;
}

void Group(Catalog& catalog) {
  std::map<std::u16string, Family> byName;
  for (const auto& f : catalog.faces) {
    Family& fam = byName[Fold(f->family)];
    if (fam.name.empty()) fam.name = f->family;
    fam.faces.push_back(f.get());
  }
  for (auto& [key, fam] : byName) {
    std::sort(fam.faces.begin(), fam.faces.end(), [](const FaceInfo* a, const FaceInfo* b) {
      if (a->italic != b->italic) return !a->italic;
      if (a->weight != b->weight) return a->weight < b->weight;
      return a->file < b->file;
    });
    for (const CharsetInfo& c : kCharsets)
      for (const FaceInfo* f : fam.faces)
        if (f->Supports(c.charset)) {
          fam.charsets.push_back(c.charset);
          break;
        }
    catalog.families.push_back(std::move(fam));
  }
}

const Catalog& TheCatalog() {
  static Catalog* catalog = [] {
    auto* c = new Catalog;
    c->faces = LoadFaces(nullptr, platform::FontCachePath()).faces;
    Group(*c);
    return c;
  }();
  return *catalog;
}

}  // namespace

LoadedFaces LoadFaces(FcConfig* config, const std::string& cachePath) {
  LoadedFaces out;
  CatalogFacts facts;
  if (!cachePath.empty() && ReadCatalogCache(cachePath, &facts, &out.faces) && FactsStillHold(facts, FreeTypeVersion())) {
    out.fromCache = true;
    return out;
  }
  facts = CatalogFacts{};
  const int64_t startSec = static_cast<int64_t>(std::time(nullptr));
  out.faces = Scan(config, &facts);
  // Without facts fontconfig listed nothing: there is nothing worth keeping either. Facts
  // that could miss a change made in the same second are not kept: the next process scans.
  bool settled = !facts.paths.empty();
  for (const PathStamp& s : facts.paths) settled = settled && StampIsSettled(s, startSec);
  if (!cachePath.empty() && settled) WriteCatalogCache(cachePath, facts, out.faces);
  return out;
}

bool FaceInfo::Supports(BYTE charset) const {
  return std::find(charsets.begin(), charsets.end(), charset) != charsets.end();
}

const std::vector<Family>& Families() { return TheCatalog().families; }

const Family* FindFamily(std::u16string_view name) {
  if (name.empty()) return nullptr;
  for (const Family& f : Families())
    if (EqualNoCase(f.name, name)) return &f;
  return nullptr;
}

std::u16string_view ScriptName(BYTE charset) {
  for (const CharsetInfo& c : kCharsets)
    if (c.charset == charset) return c.script;
  return charset == OEM_CHARSET ? u"OEM/DOS" : u"";
}

std::mutex& FtLock() {
  static std::mutex* m = new std::mutex;
  return *m;
}

FT_Library Library() {
  static FT_Library library = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l)) l = nullptr;
    return l;
  }();
  return library;
}

FT_Face OpenFace(const FaceInfo& info) {
  // Text asks for one face many times in a row: the last answer is kept beside the map.
  static const FaceInfo* lastInfo = nullptr;
  static FT_Face lastFace = nullptr;
  if (&info == lastInfo) return lastFace;
  static auto* faces = new std::map<const FaceInfo*, FT_Face>;
  auto it = faces->find(&info);
  if (it != faces->end()) {
    lastInfo = &info;
    lastFace = it->second;
    return lastFace;
  }
  FT_Face face = nullptr;
  if (!Library() || FT_New_Face(Library(), info.file.c_str(), info.index, &face)) face = nullptr;
  // A symbol font without a Unicode cmap is read through its symbol cmap (codes U+F0xx).
  if (face && FT_Select_Charmap(face, FT_ENCODING_UNICODE)) FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL);
  (*faces)[&info] = face;
  lastInfo = &info;
  lastFace = face;
  return face;
}

}  // namespace plat::gdi::font

namespace platform {

std::string FontCachePath() {
  if (const char* env = std::getenv("ZO_FONT_CACHE")) return env;
  const std::string file = "/zoprint/fonts-" + plat::gdi::font::CatalogEnvironmentTag() + ".cache";
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg) return std::string(xdg) + file;
  const char* home = std::getenv("HOME");
  if (!home || !*home) {
    if (passwd* pw = getpwuid(getuid())) home = pw->pw_dir;
  }
  return std::string(home ? home : "/tmp") + "/.cache" + file;
}

FontCatalogLoad LoadFontCatalog(const std::string& configFile, const std::string& cachePath) {
  FontCatalogLoad out;
  const plat::gdi::font::Fontconfig* fc = plat::gdi::font::Fc();
  if (!fc) return out;
  FcConfig* config = fc->FcConfigCreate();
  if (!config) return out;
  if (fc->FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(configFile.c_str()), FcTrue) &&
      fc->FcConfigBuildFonts(config)) {
    plat::gdi::font::LoadedFaces loaded = plat::gdi::font::LoadFaces(config, cachePath);
    out.fromCache = loaded.fromCache;
    for (const auto& face : loaded.faces) {
      out.fullNames.push_back(face->full);
      out.records.push_back(plat::gdi::font::EncodeFace(*face));
    }
  }
  fc->FcConfigDestroy(config);
  return out;
}

}  // namespace platform
