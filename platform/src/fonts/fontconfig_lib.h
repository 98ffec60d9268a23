// fontconfig, loaded by file name at its first use. A process whose font catalog comes from
// the cache file and whose fonts are all found by family name never loads it (nor the XML
// reader it depends on). Only its headers are used at build time.
#pragma once

#include <fontconfig/fontconfig.h>

#include <string>

namespace plat::gdi::font {

// The entry points of fontconfig the font catalog and the font mapper call.
#define ZO_FONTCONFIG_ENTRIES(X)                                                                         \
  X(FcInit) X(FcGetVersion) X(FcConfigCreate) X(FcConfigDestroy) X(FcConfigParseAndLoad)                \
  X(FcConfigBuildFonts) X(FcConfigGetConfigFiles) X(FcConfigGetConfigDirs) X(FcConfigGetFontDirs)       \
  X(FcConfigSubstitute) X(FcDefaultSubstitute) X(FcStrListNext) X(FcStrListDone) X(FcPatternCreate)     \
  X(FcPatternDestroy) X(FcPatternAddString) X(FcPatternAddWeak) X(FcPatternAddInteger)                  \
  X(FcPatternGetString) X(FcPatternGetInteger) X(FcWeightFromOpenType) X(FcObjectSetBuild)              \
  X(FcObjectSetDestroy) X(FcFontList) X(FcFontSort) X(FcFontSetDestroy) X(FcPatternGetCharSet)           \
  X(FcCharSetHasChar)

struct Fontconfig {
#define ZO_FONTCONFIG_MEMBER(name) decltype(&::name) name = nullptr;
  ZO_FONTCONFIG_ENTRIES(ZO_FONTCONFIG_MEMBER)
#undef ZO_FONTCONFIG_MEMBER
  // The library's file as the loader found it.
  std::string file;
};

// fontconfig's entry points, loaded on the first call; null when it cannot be loaded (then
// no font is listed or matched through it).
const Fontconfig* Fc();

}  // namespace plat::gdi::font
