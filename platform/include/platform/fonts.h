// Host facts about the installed fonts, for tests and host-side code that needs the font
// file behind a Windows face name (for instance to read it with FreeType directly).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "win/types.h"

namespace platform {

// The host path of the font file a LOGFONT with this face name (normal weight, upright,
// DEFAULT_CHARSET) maps to: the face itself when installed, else its substitute. Empty
// when no font is installed at all.
PLATAPI std::string FontFileForFace(std::u16string_view face);

// Path of the font catalog's cache file, which spares each process reading every installed
// font while the fonts and fontconfig's configuration stay the same. Default: $ZO_FONT_CACHE
// (set but empty: no cache file), else $XDG_CACHE_HOME/zoprint/fonts-<tag>.cache, else
// ~/.cache/zoprint/fonts-<tag>.cache, where the tag (16 hex digits) stands for the values of
// the environment variables that place fontconfig's configuration and libraries, so that
// processes of different environments keep their own files. The catalog is made once per
// process, at the first font call. A folder keeps kFontCacheFilesKept default files (each with
// its ".glyphs" file): writing one removes the others but the newest.
PLATAPI std::string FontCachePath();
constexpr size_t kFontCacheFilesKept = 8;

// What the font catalog reads when a process starts with the fontconfig configuration file
// configFile in place of the machine's and the catalog's cache file at cachePath (see
// FontCachePath): the faces in catalog order, each as its full name and as the record the cache
// file keeps of it (every field the catalog read), and whether they came from the cache file
// rather than from opening the fonts. The process's own catalog is not touched. Empty without
// faces when the configuration cannot be read.
struct FontCatalogLoad {
  std::vector<std::u16string> fullNames;
  std::vector<std::string> records;
  bool fromCache = false;
};
PLATAPI FontCatalogLoad LoadFontCatalog(const std::string& configFile, const std::string& cachePath);

}  // namespace platform
