// The font catalog's cache file: the faces a scan read, kept with the facts the scan
// depended on (fontconfig's configuration files and folders, its font folders, the font
// files it listed that are links or lie outside them, the environment that places them and
// the library versions). A process
// whose facts all still hold takes the faces from the file instead of opening every
// installed font; when any fact differs the catalog is scanned afresh and the file
// rewritten. The cache only saves time: a file that is missing, damaged or stale means a
// scan, never an error.
#pragma once

#include <fontconfig/fontconfig.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fonts/gdi_font.h"

namespace plat::gdi::font {

using FaceList = std::vector<std::unique_ptr<FaceInfo>>;

// What a path looked like: absent, or its times (seconds and nanoseconds), size and inode.
// A folder's modification time changes when a file is added to it, removed or renamed.
struct PathStamp {
  std::string path;
  bool exists = false;
  int64_t mtimeSec = 0, mtimeNsec = 0, ctimeSec = 0, ctimeNsec = 0;
  uint64_t size = 0, inode = 0;

  bool operator==(const PathStamp&) const = default;
};
PathStamp StampOf(const std::string& path);
// Whether the stamp can tell a later change from the state it recorded: false for a path
// changed within two seconds of now on a file system that keeps whole seconds only, where a
// second change in the same second would leave the same stamp.
bool StampIsSettled(const PathStamp& stamp, int64_t nowSec);

struct CatalogFacts {
  uint32_t freetypeVersion = 0;   // major << 16 | minor << 8 | patch
  uint32_t fontconfigVersion = 0;  // FcGetVersion, kept for reading: the library file is one of the paths
  // Environment variables that place fontconfig's configuration and the user's folders: name
  // and value, the value empty with set false for an unset variable.
  struct Variable {
    std::string name, value;
    bool set = false;
    bool operator==(const Variable&) const = default;
  };
  std::vector<Variable> environment;
  std::vector<PathStamp> paths;
};

// The environment variables the facts record, as they are now.
std::vector<CatalogFacts::Variable> CatalogEnvironment();
// Sixteen hex digits that differ between values of those variables: the default cache file is
// one per environment, so that processes started with different ones (a service and a user's
// session, a program run under a debugger or profiler that sets LD_LIBRARY_PATH) do not
// replace each other's file at every start and each scan afresh.
std::string CatalogEnvironmentTag();
// True when the library versions, the environment and every recorded path are as recorded.
bool FactsStillHold(const CatalogFacts& facts, uint32_t freetypeVersion);

// The checksum both cache files end with: FNV-1a 64 over the bytes as little-endian 64-bit
// words, the last bytes short of a word one by one. Any change within one word changes it,
// as any change of one byte changes the bytewise FNV-1a, at an eighth of the steps.
uint64_t CacheChecksum(std::string_view bytes);

// The cache file's bytes and back. Decoding checks every length against the bytes there are
// and the file's checksum, and answers false for anything it cannot read whole.
std::string EncodeCatalogCache(const CatalogFacts& facts, const FaceList& faces);
// One face's fields as the file keeps them.
std::string EncodeFace(const FaceInfo& face);
bool DecodeCatalogCache(std::string_view bytes, CatalogFacts* facts, FaceList* faces);

// Reads the whole file (false when it cannot or it is not a cache file); writes it through a
// new temporary file beside it that then replaces it, so that a reader never sees half a file
// (false when any step fails, leaving the old file).
bool ReadCatalogCache(const std::string& path, CatalogFacts* facts, FaceList* faces);
// The whole of a regular file of at most maxBytes (false, bytes empty, when it cannot be read
// whole): the cache files are read at the start of every process that draws text, in one
// read each.
bool ReadCacheFile(const std::string& path, size_t maxBytes, std::string* bytes);
// After writing a file named as FontCachePath names the default files ("fonts-<tag>.cache"),
// all but the platform::kFontCacheFilesKept newest of them in its folder (by the later
// modification time of each and its ".glyphs" file, which goes with it) are removed, this
// one among the kept: a process of each new environment writes one, and a folder that many
// environments share (a user's over the years, a test run's processes with variables of their
// own) would grow without end. Other files in the folder are left alone.
bool WriteCatalogCache(const std::string& path, const CatalogFacts& facts, const FaceList& faces);

// The catalog's faces in scan order: from the cache file at cachePath when its facts still
// hold, else from a scan of what config lists (null: the current configuration, initialised
// on first use), which then replaces the cache file. An empty cachePath scans and keeps
// nothing. A failed write is no failure: the next process scans again.
struct LoadedFaces {
  FaceList faces;
  bool fromCache = false;
};
LoadedFaces LoadFaces(FcConfig* config, const std::string& cachePath);

}  // namespace plat::gdi::font
