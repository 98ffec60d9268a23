// The catalog's cache file. Layout, all integers little-endian, strings as a 32-bit length
// and their bytes (UTF-16 strings as a 32-bit count of units, two bytes each):
//   "ZOFONTS" and a NUL, format version (u32), FreeType version (u32), fontconfig version (u32)
//   environment: count (u32), then name, set (u8), value
//   paths: count (u32), then path, exists (u8), mtime s, mtime ns, ctime s, ctime ns (i64 each),
//          size, inode (u64 each)
//   faces: count (u32), then each face's fields in the order of FaceFields
//   CacheChecksum of every byte before it (u64)
#include "fonts/gdi_font_cache.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/fonts.h"

namespace plat::gdi::font {
namespace {

constexpr char kMagic[8] = {'Z', 'O', 'F', 'O', 'N', 'T', 'S', 0};
// Raised whenever the layout or the meaning of a face's fields changes.
constexpr uint32_t kFormatVersion = 3;
// A catalog of many thousand faces stays far below this; a larger file is not one of ours.
constexpr size_t kMaxFileBytes = 64u << 20;
constexpr size_t kChecksumBytes = 8;

// Each field of FaceInfo once, in file order, for writing and reading alike. A field added to
// FaceInfo is added here too (and kFormatVersion raised); the size check below reminds.
template <class Io>
void FaceFields(FaceInfo& f, Io& io) {
  io(f.file);
  io(f.index);
  io(f.family);
  io(f.style);
  io(f.full);
  io(f.unique);
  io(f.cff);
  io(f.weight);
  io(f.italic);
  io(f.fixedPitch);
  io(f.familyClass);
  for (DWORD& v : f.signature.fsUsb) io(v);
  for (DWORD& v : f.signature.fsCsb) io(v);
  io(f.charsets);
  for (BYTE* p = reinterpret_cast<BYTE*>(&f.panose); p < reinterpret_cast<BYTE*>(&f.panose) + sizeof f.panose; ++p)
    io(*p);
  for (int* v : {&f.unitsPerEm, &f.winAscent, &f.winDescent, &f.typoAscender, &f.typoDescender, &f.typoLineGap,
                 &f.hheaAscender, &f.hheaDescender, &f.hheaLineGap, &f.avgWidth, &f.maxAdvance, &f.capHeight,
                 &f.xHeight, &f.strikeoutSize, &f.strikeoutPosition, &f.underlineSize, &f.underlinePosition,
                 &f.subXSize, &f.subYSize, &f.subXOffset, &f.subYOffset, &f.supXSize, &f.supYSize, &f.supXOffset,
                 &f.supYOffset, &f.slopeRise, &f.slopeRun, &f.italicAngle, &f.xMin, &f.yMin, &f.xMax, &f.yMax})
    io(*v);
  io(f.fsSelection);
  io(f.fsType);
  io(f.lowestPpem);
  io(f.firstChar);
  io(f.lastChar);
  io(f.defaultChar);
  io(f.breakChar);
}
static_assert(sizeof(FaceInfo) == 392 || sizeof(void*) != 8,
              "FaceInfo changed: add the new field to FaceFields and raise kFormatVersion");

class Writer {
 public:
  void operator()(const std::string& s) {
    Int(static_cast<uint32_t>(s.size()));
    out_.append(s);
  }
  void operator()(const std::u16string& s) {
    Int(static_cast<uint32_t>(s.size()));
    for (char16_t c : s) Int(static_cast<uint16_t>(c));
  }
  void operator()(const std::vector<BYTE>& v) {
    Int(static_cast<uint32_t>(v.size()));
    out_.append(reinterpret_cast<const char*>(v.data()), v.size());
  }
  void operator()(bool v) { Int(static_cast<uint8_t>(v ? 1 : 0)); }
  template <class T>
  void operator()(T v) {
    Int(v);
  }
  template <class T>
  void Int(T v) {
    using U = std::make_unsigned_t<T>;
    auto u = static_cast<U>(v);
    for (size_t i = 0; i < sizeof(T); ++i) out_.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
  }
  std::string& Bytes() { return out_; }

 private:
  std::string out_;
};

class Reader {
 public:
  explicit Reader(std::string_view bytes) : in_(bytes) {}
  bool ok() const { return ok_; }
  bool AtEnd() const { return at_ == in_.size(); }

  void operator()(std::string& s) {
    uint32_t n = 0;
    Int(n);
    if (!Take(n)) return;
    s.assign(in_.data() + at_ - n, n);
  }
  void operator()(std::u16string& s) {
    uint32_t n = 0;
    Int(n);
    if (!ok_ || n > (in_.size() - at_) / 2) {
      ok_ = false;
      return;
    }
    s.resize(n);
    if constexpr (std::endian::native == std::endian::little) {
      // The file's units are the string's own bytes.
      if (n) std::memcpy(s.data(), in_.data() + at_, size_t{n} * 2);
      at_ += size_t{n} * 2;
    } else {
      for (char16_t& c : s) {
        uint16_t v = 0;
        Int(v);
        c = static_cast<char16_t>(v);
      }
    }
  }
  void operator()(std::vector<BYTE>& v) {
    uint32_t n = 0;
    Int(n);
    if (!Take(n)) return;
    v.assign(in_.begin() + static_cast<ptrdiff_t>(at_ - n), in_.begin() + static_cast<ptrdiff_t>(at_));
  }
  void operator()(bool& v) {
    uint8_t b = 0;
    Int(b);
    if (b > 1) ok_ = false;
    v = b != 0;
  }
  template <class T>
  void operator()(T& v) {
    Int(v);
  }
  template <class T>
  void Int(T& v) {
    v = T{};
    if (!Take(sizeof(T))) return;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(&v, in_.data() + at_ - sizeof(T), sizeof(T));
      return;
    }
    using U = std::make_unsigned_t<T>;
    U u = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
      u = static_cast<U>(u | static_cast<U>(static_cast<U>(static_cast<uint8_t>(in_[at_ - sizeof(T) + i])) << (8 * i)));
    v = static_cast<T>(u);
  }
  // A count of items of at least minBytes each: false when the rest cannot hold them.
  bool Count(uint32_t& n, size_t minBytes) {
    Int(n);
    if (ok_ && n > (in_.size() - at_) / minBytes) ok_ = false;
    return ok_;
  }

 private:
  bool Take(size_t n) {
    if (!ok_ || n > in_.size() - at_) {
      ok_ = false;
      return false;
    }
    at_ += n;
    return true;
  }
  std::string_view in_;
  size_t at_ = 0;
  bool ok_ = true;
};

uint64_t Fnv1a(std::string_view bytes) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (char c : bytes) {
    h ^= static_cast<uint8_t>(c);
    h *= 0x100000001b3ull;
  }
  return h;
}

void WriteStamp(Writer& w, const PathStamp& s) {
  w(s.path);
  w(s.exists);
  w(s.mtimeSec);
  w(s.mtimeNsec);
  w(s.ctimeSec);
  w(s.ctimeNsec);
  w(s.size);
  w(s.inode);
}

void ReadStamp(Reader& r, PathStamp& s) {
  r(s.path);
  r(s.exists);
  r(s.mtimeSec);
  r(s.mtimeNsec);
  r(s.ctimeSec);
  r(s.ctimeNsec);
  r(s.size);
  r(s.inode);
}

// The variables fontconfig reads to find its configuration, those that place the user's own
// configuration and font folders ("~", XDG folders) that it names, and the one that can make
// the loader find another fontconfig library than the one whose file the facts name.
constexpr const char* kVariables[] = {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "HOME",
                                      "XDG_CONFIG_HOME", "XDG_DATA_HOME",   "LD_LIBRARY_PATH"};

// The stamp of path from what stat answered for it.
PathStamp StampFrom(const std::string& path, const struct stat* st) {
  PathStamp s;
  s.path = path;
  if (!st) return s;
  s.exists = true;
  s.mtimeSec = st->st_mtim.tv_sec;
  s.mtimeNsec = st->st_mtim.tv_nsec;
  s.ctimeSec = st->st_ctim.tv_sec;
  s.ctimeNsec = st->st_ctim.tv_nsec;
  s.size = static_cast<uint64_t>(st->st_size);
  s.inode = static_cast<uint64_t>(st->st_ino);
  return s;
}

// Stamps of many paths in a few folders (a catalog's font files and configuration): a folder
// that holds several of the paths is looked up once and its entries are stamped through it,
// instead of walking every path from the root; a path alone in its folder (or with one other)
// is stamped by its own path, which costs fewer calls than opening and closing the folder.
// The answers are StampOf's: the last name is followed as stat follows it.
class FolderStamps {
 public:
  explicit FolderStamps(const std::vector<PathStamp>& paths) {
    for (const PathStamp& p : paths) {
      const size_t slash = p.path.rfind('/');
      if (slash == std::string::npos || slash == 0 || slash + 1 == p.path.size()) continue;
      const std::string_view dir(p.path.data(), slash);
      auto it = std::find_if(folders_.begin(), folders_.end(), [&](const Folder& f) { return f.dir == dir; });
      if (it == folders_.end()) folders_.push_back(Folder{std::string(dir), 1, kUnopened});
      else ++it->paths;
    }
  }
  FolderStamps(const FolderStamps&) = delete;
  FolderStamps& operator=(const FolderStamps&) = delete;
  ~FolderStamps() {
    for (const Folder& folder : folders_)
      if (folder.fd >= 0) close(folder.fd);
  }

  PathStamp Of(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0 || slash + 1 == path.size()) return StampOf(path);
    const int folder = FolderOf(std::string_view(path.data(), slash));
    if (folder < 0) return StampOf(path);
    struct stat st {};
    return StampFrom(path, fstatat(folder, path.c_str() + slash + 1, &st, 0) == 0 ? &st : nullptr);
  }

 private:
  // Opening a folder pays for itself from this many paths in it on.
  static constexpr int kPathsWorthAFolder = 3;
  static constexpr int kUnopened = -2;
  struct Folder {
    std::string dir;
    int paths = 0;
    int fd = kUnopened;  // -1: it could not be opened (its paths are then stamped one by one)
  };

  // The folder opened for its paths, or -1 when they are stamped one by one.
  int FolderOf(std::string_view dir) {
    auto it = std::find_if(folders_.begin(), folders_.end(), [&](const Folder& f) { return f.dir == dir; });
    if (it == folders_.end() || it->paths < kPathsWorthAFolder) return -1;
    if (it->fd == kUnopened) it->fd = open(it->dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    return it->fd;
  }

  std::vector<Folder> folders_;
};

}  // namespace

uint64_t CacheChecksum(std::string_view bytes) {
  uint64_t h = 0xcbf29ce484222325ull;
  size_t at = 0;
  for (; bytes.size() - at >= 8; at += 8) {
    uint64_t word;
    std::memcpy(&word, bytes.data() + at, 8);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    h = (h ^ word) * 0x100000001b3ull;
  }
  for (; at < bytes.size(); ++at) h = (h ^ static_cast<uint8_t>(bytes[at])) * 0x100000001b3ull;
  return h;
}

PathStamp StampOf(const std::string& path) {
  struct stat st {};
  return StampFrom(path, stat(path.c_str(), &st) == 0 ? &st : nullptr);
}

bool StampIsSettled(const PathStamp& s, int64_t nowSec) {
  constexpr int64_t kRacySeconds = 2;
  if (!s.exists || s.mtimeNsec != 0 || s.ctimeNsec != 0) return true;
  return s.mtimeSec < nowSec - kRacySeconds && s.ctimeSec < nowSec - kRacySeconds;
}

std::vector<CatalogFacts::Variable> CatalogEnvironment() {
  std::vector<CatalogFacts::Variable> out;
  for (const char* name : kVariables) {
    CatalogFacts::Variable v;
    v.name = name;
    if (const char* value = std::getenv(name)) {
      v.set = true;
      v.value = value;
    }
    out.push_back(std::move(v));
  }
  return out;
}

std::string CatalogEnvironmentTag() {
  std::string key;
  for (const CatalogFacts::Variable& v : CatalogEnvironment())
    if (v.set) key += v.name + "=" + v.value + '\0';
  char tag[17];
  std::snprintf(tag, sizeof tag, "%016llx", static_cast<unsigned long long>(Fnv1a(key)));
  return tag;
}

bool FactsStillHold(const CatalogFacts& facts, uint32_t freetypeVersion) {
  // fontconfig is not loaded to ask its version: its library file is one of the paths.
  if (facts.freetypeVersion != freetypeVersion) return false;
  if (facts.environment != CatalogEnvironment()) return false;
  FolderStamps stamps(facts.paths);
  for (const PathStamp& s : facts.paths)
    if (!(stamps.Of(s.path) == s)) return false;
  return true;
}

std::string EncodeCatalogCache(const CatalogFacts& facts, const FaceList& faces) {
  Writer w;
  w.Bytes().append(kMagic, sizeof kMagic);
  w(kFormatVersion);
  w(facts.freetypeVersion);
  w(facts.fontconfigVersion);
  w(static_cast<uint32_t>(facts.environment.size()));
  for (const CatalogFacts::Variable& v : facts.environment) {
    w(v.name);
    w(v.set);
    w(v.value);
  }
  w(static_cast<uint32_t>(facts.paths.size()));
  for (const PathStamp& s : facts.paths) WriteStamp(w, s);
  w(static_cast<uint32_t>(faces.size()));
  for (const auto& face : faces) FaceFields(*face, w);
  w(CacheChecksum(w.Bytes()));
  return std::move(w.Bytes());
}

std::string EncodeFace(const FaceInfo& face) {
  Writer w;
  FaceFields(const_cast<FaceInfo&>(face), w);
  return std::move(w.Bytes());
}

bool DecodeCatalogCache(std::string_view bytes, CatalogFacts* facts, FaceList* faces) {
  if (bytes.size() < sizeof kMagic + kChecksumBytes || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
    return false;
  const std::string_view body = bytes.substr(0, bytes.size() - kChecksumBytes);
  Reader tail(bytes.substr(body.size()));
  uint64_t checksum = 0;
  tail(checksum);
  if (checksum != CacheChecksum(body)) return false;

  Reader r(body.substr(sizeof kMagic));
  uint32_t version = 0;
  r(version);
  if (!r.ok() || version != kFormatVersion) return false;
  CatalogFacts read;
  r(read.freetypeVersion);
  r(read.fontconfigVersion);
  uint32_t n = 0;
  if (!r.Count(n, 9)) return false;
  read.environment.resize(n);
  for (CatalogFacts::Variable& v : read.environment) {
    r(v.name);
    r(v.set);
    r(v.value);
  }
  if (!r.Count(n, 53)) return false;
  read.paths.resize(n);
  for (PathStamp& s : read.paths) ReadStamp(r, s);
  if (!r.Count(n, 1)) return false;
  FaceList list;
  for (uint32_t i = 0; i < n && r.ok(); ++i) {
    auto face = std::make_unique<FaceInfo>();
    FaceFields(*face, r);
    list.push_back(std::move(face));
  }
  if (!r.ok() || !r.AtEnd()) return false;
  *facts = std::move(read);
  *faces = std::move(list);
  return true;
}

bool ReadCacheFile(const std::string& path, size_t maxBytes, std::string* bytes) {
  bytes->clear();
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
            static_cast<uint64_t>(st.st_size) <= maxBytes;
  if (ok) {
    bytes->resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (ok && got < bytes->size()) {
      const ssize_t n = read(fd, bytes->data() + got, bytes->size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) ok = false;
      else got += static_cast<size_t>(n);
    }
  }
  close(fd);
  if (!ok) bytes->clear();
  return ok;
}

bool ReadCatalogCache(const std::string& path, CatalogFacts* facts, FaceList* faces) {
  std::string bytes;
  return ReadCacheFile(path, kMaxFileBytes, &bytes) && DecodeCatalogCache(bytes, facts, faces);
}

namespace {

constexpr std::string_view kDefaultPrefix = "fonts-", kDefaultSuffix = ".cache", kGlyphsSuffix = ".glyphs";

// Whether name is a default cache file's: "fonts-", sixteen lowercase hex digits, ".cache".
bool IsDefaultCacheName(std::string_view name) {
  if (name.size() != kDefaultPrefix.size() + 16 + kDefaultSuffix.size() || !name.starts_with(kDefaultPrefix) ||
      !name.ends_with(kDefaultSuffix))
    return false;
  const std::string_view tag = name.substr(kDefaultPrefix.size(), 16);
  return std::all_of(tag.begin(), tag.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The later modification time of a path and of its ".glyphs" file, in nanoseconds (0: neither).
int64_t NewestChange(const std::string& path) {
  int64_t newest = 0;
  for (const std::string& p : {path, path + std::string(kGlyphsSuffix)}) {
    struct stat st {};
    if (stat(p.c_str(), &st) == 0)
      newest = std::max<int64_t>(newest, int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec);
  }
  return newest;
}

// Removes all but the kFontCacheFilesKept newest default cache files of folder (a catalog file
// and its glyph file go together; a glyph file whose catalog file is gone counts as its pair).
// Another process may remove the same files at once: a file already gone is no failure.
void KeepNewestCatalogFiles(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  std::vector<std::pair<int64_t, std::string>> files;
  while (const dirent* e = readdir(dir)) {
    std::string_view name = e->d_name;
    if (name.ends_with(kGlyphsSuffix)) name.remove_suffix(kGlyphsSuffix.size());
    if (!IsDefaultCacheName(name)) continue;
    const std::string path = folder + "/" + std::string(name);
    if (std::none_of(files.begin(), files.end(), [&](const auto& f) { return f.second == path; }))
      files.emplace_back(NewestChange(path), path);
  }
  closedir(dir);
  if (files.size() <= platform::kFontCacheFilesKept) return;
  std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (size_t i = platform::kFontCacheFilesKept; i < files.size(); ++i) {
    unlink(files[i].second.c_str());
    unlink((files[i].second + std::string(kGlyphsSuffix)).c_str());
  }
}

}  // namespace

bool WriteCatalogCache(const std::string& path, const CatalogFacts& facts, const FaceList& faces) {
  const size_t slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0) {
    // The folders up to the file, made for this user only.
    for (size_t at = path.find('/', 1); at != std::string::npos && at <= slash; at = path.find('/', at + 1))
      if (mkdir(path.substr(0, at).c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  const std::string bytes = EncodeCatalogCache(facts, faces);
  std::string temp = path + ".XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) return false;
  size_t put = 0;
  bool ok = true;
  while (ok && put < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + put, bytes.size() - put);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else put += static_cast<size_t>(n);
  }
  if (close(fd) != 0) ok = false;
  if (ok && rename(temp.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) unlink(temp.c_str());
  if (ok && slash != std::string::npos && IsDefaultCacheName(std::string_view(path).substr(slash + 1)))
    KeepNewestCatalogFiles(slash == 0 ? "/" : path.substr(0, slash));
  return ok;
}

}  // namespace plat::gdi::font
