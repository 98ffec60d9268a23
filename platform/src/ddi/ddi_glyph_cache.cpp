#include "ddi/ddi_glyph_cache.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <mutex>
#include <unordered_map>

#include "fonts/gdi_font_cache.h"
#include "platform/ddi_engine.h"
#include "platform/fonts.h"

namespace plat::ddi::glyphcache {
namespace {

constexpr char kMagic[8] = {'Z', 'O', 'G', 'L', 'Y', 'P', 'H', '2'};
// Beyond this many entries a process keeps only the sizes it used itself: the file stays small.
constexpr size_t kMostEntries = 50000;

// One face at one size and transform: its glyphs' metrics and the stamp of the font file they
// were made from.
struct Size {
  gdi::font::PathStamp stamp;
  std::map<std::uint32_t, Metrics> glyphs;  // kept by this process (or all of them, for a write)
  // The file's records of this size, by glyph in ascending order, read where they lie in the
  // file's bytes: a process looks up only the glyphs it lays out.
  const char* records = nullptr;
  std::uint32_t recordCount = 0;
  bool used = false;   // this process laid out a glyph of it
  bool added = false;  // this process kept a glyph in it
  // Whether the stamp is the font file's as it is now (State::fileStamps): -1 not yet compared.
  std::int8_t holds = -1;
};

constexpr size_t kRecordSize = 4 + 6 * 4;

Metrics RecordMetrics(const char* record) {
  std::int32_t v[6];
  std::memcpy(v, record + 4, sizeof v);
  return Metrics{v[0], v[1], v[2], v[3], v[4], v[5]};
}

std::uint32_t RecordGlyph(const char* record) {
  std::uint32_t hg;
  std::memcpy(&hg, record, 4);
  return hg;
}

// The glyph's record of the size in the file's bytes.
bool FindRecord(const Size& size, std::uint32_t hg, Metrics* out) {
  std::uint32_t low = 0, high = size.recordCount;
  while (low < high) {
    const std::uint32_t mid = low + (high - low) / 2;
    const std::uint32_t at = RecordGlyph(size.records + size_t{mid} * kRecordSize);
    if (at == hg) {
      *out = RecordMetrics(size.records + size_t{mid} * kRecordSize);
      return true;
    }
    if (at < hg) low = mid + 1;
    else high = mid;
  }
  return false;
}

// The size's glyphs, the file's records with the kept ones over them.
std::map<std::uint32_t, Metrics> AllGlyphs(const Size& size) {
  std::map<std::uint32_t, Metrics> all;
  for (std::uint32_t i = 0; i < size.recordCount; ++i)
    all[RecordGlyph(size.records + size_t{i} * kRecordSize)] = RecordMetrics(size.records + size_t{i} * kRecordSize);
  for (const auto& [hg, m] : size.glyphs) all[hg] = m;
  return all;
}

// The file's bytes for the entries and back (decoding checks every length, the order of the
// records and the checksum, and answers false for anything it cannot read whole; the entries
// then point into bytes); and the write of the entries this process kept, merged with the
// file's current ones that still hold, through a temporary file beside it (false when a step
// fails; the old file stays).
std::string Encode();
bool Decode(std::string_view bytes);
bool Write(const std::string& path);

struct State {
  std::mutex lock;
  bool read = false;
  bool pathSet = false;
  std::string path;
  std::uint32_t freetype = 0;
  std::string environment;  // FREETYPE_PROPERTIES, which may choose another hinting engine
  std::map<std::string, Size> sizes;
  std::string file;  // the bytes read, which the sizes' records point into
  // Font file -> its stamp as this process found it, taken once: the entries of each size are
  // compared with it.
  std::unordered_map<std::string, gdi::font::PathStamp> fileStamps;
  // The size Find answered last, by key: a font object asks for one glyph after another of
  // one key. Reset wherever sizes loses entries.
  std::map<std::string, Size>::iterator recent{};
  bool recentSet = false;
  std::uint64_t hits = 0;
  bool dirty = false;

  ~State() {
    // The process ends: what it added goes to the file for the next one.
    if (dirty && !path.empty()) Write(path);
  }
};

State& S() {
  static State state;
  return state;
}

void ForgetRecent(State& s) { s.recentSet = false; }

std::string Environment() {
  const char* v = std::getenv("FREETYPE_PROPERTIES");
  return v ? v : "";
}

// The file's bytes; empty when it cannot be read.
// The largest glyph cache file read: far above what its entry limit makes.
constexpr size_t kMaxGlyphFileBytes = 64u << 20;

std::string FileOf(const std::string& key) { return key.substr(0, key.find('\0')); }

template <class T>
void Put(std::string& out, T v) {
  out.append(reinterpret_cast<const char*>(&v), sizeof v);
}
void PutText(std::string& out, const std::string& s) {
  Put<std::uint32_t>(out, static_cast<std::uint32_t>(s.size()));
  out += s;
}

struct Reader {
  std::string_view bytes;
  size_t at = 0;
  template <class T>
  bool Get(T* v) {
    if (bytes.size() - at < sizeof(T)) return false;
    std::memcpy(v, bytes.data() + at, sizeof(T));
    at += sizeof(T);
    return true;
  }
  bool GetText(std::string* s) {
    std::uint32_t n = 0;
    if (!Get(&n) || bytes.size() - at < n) return false;
    s->assign(bytes.data() + at, n);
    at += n;
    return true;
  }
};

void EnsureRead(State& s) {
  if (s.read) return;
  s.read = true;
  if (!s.pathSet) {
    const std::string catalog = platform::FontCachePath();
    s.path = catalog.empty() ? std::string() : catalog + ".glyphs";
    s.pathSet = true;
  }
  s.environment = Environment();
  if (s.path.empty()) return;
  if (!gdi::font::ReadCacheFile(s.path, kMaxGlyphFileBytes, &s.file) || !Decode(s.file)) s.sizes.clear();
  ForgetRecent(s);
}

const gdi::font::PathStamp& FileStamp(State& s, const std::string& file) {
  auto it = s.fileStamps.find(file);
  if (it == s.fileStamps.end()) it = s.fileStamps.emplace(file, gdi::font::StampOf(file)).first;
  return it->second;
}

// Whether the size's entries were made from the font file as it is now.
bool SizeHolds(State& s, const std::string& key, Size& size) {
  if (size.holds < 0) size.holds = size.stamp == FileStamp(s, FileOf(key)) ? 1 : 0;
  return size.holds == 1;
}

std::string Encode() {
  State& s = S();
  std::string out(kMagic, sizeof kMagic);
  Put<std::uint32_t>(out, s.freetype);
  PutText(out, s.environment);
  size_t entries = 0;
  for (const auto& [key, size] : s.sizes) entries += size.glyphs.size() + size.recordCount;
  const bool onlyUsed = entries > kMostEntries;
  std::uint32_t count = 0;
  for (const auto& [key, size] : s.sizes) count += !onlyUsed || size.used;
  Put<std::uint32_t>(out, count);
  for (const auto& [key, size] : s.sizes) {
    if (onlyUsed && !size.used) continue;
    PutText(out, key);
    const gdi::font::PathStamp& t = size.stamp;
    Put<std::uint8_t>(out, t.exists ? 1 : 0);
    for (std::int64_t v : {t.mtimeSec, t.mtimeNsec, t.ctimeSec, t.ctimeNsec}) Put(out, v);
    Put(out, t.size);
    Put(out, t.inode);
    const std::map<std::uint32_t, Metrics> glyphs = AllGlyphs(size);
    Put<std::uint32_t>(out, static_cast<std::uint32_t>(glyphs.size()));
    for (const auto& [hg, m] : glyphs) {
      Put(out, hg);
      for (std::int32_t v : {m.advanceX, m.advanceY, m.left, m.top, m.width, m.rows}) Put(out, v);
    }
  }
  Put(out, gdi::font::CacheChecksum(out));
  return out;
}

bool Decode(std::string_view bytes) {
  State& s = S();
  if (bytes.size() < sizeof kMagic + 8 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return false;
  std::uint64_t sum = 0;
  std::memcpy(&sum, bytes.data() + bytes.size() - 8, 8);
  if (sum != gdi::font::CacheChecksum(bytes.substr(0, bytes.size() - 8))) return false;
  Reader r{bytes.substr(0, bytes.size() - 8), sizeof kMagic};
  std::uint32_t freetype = 0, count = 0;
  std::string environment;
  if (!r.Get(&freetype) || !r.GetText(&environment) || !r.Get(&count)) return false;
  // Metrics of another library or hinting engine hold nothing for this process.
  if (freetype != s.freetype || environment != s.environment) return false;
  std::map<std::string, Size> sizes;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::string key;
    Size size;
    gdi::font::PathStamp& t = size.stamp;
    std::uint8_t exists = 0;
    std::uint32_t glyphs = 0;
    if (!r.GetText(&key) || !r.Get(&exists) || !r.Get(&t.mtimeSec) || !r.Get(&t.mtimeNsec) || !r.Get(&t.ctimeSec) ||
        !r.Get(&t.ctimeNsec) || !r.Get(&t.size) || !r.Get(&t.inode) || !r.Get(&glyphs))
      return false;
    t.path = FileOf(key);
    t.exists = exists != 0;
    if ((r.bytes.size() - r.at) / kRecordSize < glyphs) return false;
    size.records = r.bytes.data() + r.at;
    size.recordCount = glyphs;
    // In ascending order, each glyph once, as written; anything else is no file of ours.
    for (std::uint32_t k = 1; k < glyphs; ++k)
      if (RecordGlyph(size.records + size_t{k - 1} * kRecordSize) >= RecordGlyph(size.records + size_t{k} * kRecordSize))
        return false;
    r.at += size_t{glyphs} * kRecordSize;
    sizes[key] = std::move(size);
  }
  if (r.at != r.bytes.size()) return false;
  s.sizes = std::move(sizes);
  ForgetRecent(s);
  return true;
}

bool Write(const std::string& path) {
  State& s = S();
  // Entries other processes wrote meanwhile are kept beside this process's own.
  std::map<std::string, Size> mine;
  for (auto& [key, size] : s.sizes)
    if (size.added) {
      Size own = size;
      own.glyphs = AllGlyphs(size);
      own.records = nullptr;
      own.recordCount = 0;
      mine[key] = std::move(own);
    }
  {
    s.sizes.clear();
    ForgetRecent(s);
    if (!gdi::font::ReadCacheFile(path, kMaxGlyphFileBytes, &s.file) || !Decode(s.file)) s.sizes.clear();
  }
  for (auto& [key, size] : mine) {
    Size& merged = s.sizes[key];
    if (merged.stamp != size.stamp) {
      merged.glyphs.clear();
      merged.records = nullptr;
      merged.recordCount = 0;
    }
    merged.stamp = size.stamp;
    merged.holds = -1;
    merged.used = merged.added = true;
    for (const auto& [hg, m] : size.glyphs) merged.glyphs[hg] = m;
  }
  const std::string bytes = Encode();
  const size_t slash = path.rfind('/');
  if (slash != std::string::npos) {
    const std::string folder = path.substr(0, slash);
    if (!folder.empty() && access(folder.c_str(), F_OK) != 0) return false;
  }
  std::string temp = path + ".XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) return false;
  bool ok = true;
  for (size_t done = 0; ok && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  ok = ::close(fd) == 0 && ok;
  ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  s.dirty = !ok;
  return ok;
}

}  // namespace

std::string KeyOf(const FontObject& font, FT_Matrix m) {
  std::string key = font.face->file;
  key.push_back('\0');
  for (long v : {static_cast<long>(font.face->index), static_cast<long>(font.height), static_cast<long>(m.xx),
                 static_cast<long>(m.xy), static_cast<long>(m.yx), static_cast<long>(m.yy)})
    key += std::to_string(v) + ",";
  return key;
}

bool Cacheable(const FontObject& font) { return font.face && !(font.fo.flFontType & FO_SIM_BOLD); }

void NoteFreeTypeVersion(std::uint32_t version) {
  State& s = S();
  std::lock_guard<std::mutex> g(s.lock);
  if (s.freetype == version) return;
  if (s.freetype != 0) {
    s.sizes.clear();  // another library in the same process: nothing holds
    ForgetRecent(s);
  }
  s.freetype = version;
}

bool Find(const std::string& key, HGLYPH hg, Metrics* out) {
  State& s = S();
  std::lock_guard<std::mutex> g(s.lock);
  EnsureRead(s);
  if (s.freetype == 0) return false;
  auto it = s.recentSet && s.recent->first == key ? s.recent : s.sizes.find(key);
  if (it == s.sizes.end()) return false;
  s.recent = it;
  s.recentSet = true;
  if (!SizeHolds(s, it->first, it->second)) return false;
  auto glyph = it->second.glyphs.find(static_cast<std::uint32_t>(hg));
  if (glyph != it->second.glyphs.end()) *out = glyph->second;
  else if (!FindRecord(it->second, static_cast<std::uint32_t>(hg), out)) return false;
  it->second.used = true;
  ++s.hits;
  return true;
}

void Keep(const FontObject& font, const std::string& key, HGLYPH hg, const Metrics& metrics) {
  State& s = S();
  std::lock_guard<std::mutex> g(s.lock);
  EnsureRead(s);
  if (s.path.empty() || s.freetype == 0) return;
  Size& size = s.sizes[key];
  if (!SizeHolds(s, key, size)) {
    // A size new to the file, or one the file holds from another state of the font file: this
    // process's glyphs, made from the file as it is now, replace whatever it held.
    size.glyphs.clear();
    size.records = nullptr;
    size.recordCount = 0;
    size.stamp = FileStamp(s, font.face->file);
    // A file changed within the stamp's precision could change again unseen: not kept.
    if (!gdi::font::StampIsSettled(size.stamp, static_cast<std::int64_t>(std::time(nullptr)))) {
      s.sizes.erase(key);
      ForgetRecent(s);
      return;
    }
    size.holds = 1;
  }
  size.glyphs[static_cast<std::uint32_t>(hg)] = metrics;
  size.used = size.added = true;
  s.dirty = true;
}

bool FreeTypeVersionKnown() {
  State& s = S();
  std::lock_guard<std::mutex> g(s.lock);
  return s.freetype != 0;
}

void Restart() {
  State& s = S();
  std::lock_guard<std::mutex> g(s.lock);
  if (s.dirty && !s.path.empty()) Write(s.path);
  s.sizes.clear();
  ForgetRecent(s);
  s.fileStamps.clear();
  s.read = false;
  s.pathSet = false;
  s.dirty = false;
}

std::uint64_t Hits() {
  State& s = S();
  std::lock_guard<std::mutex> g(s.lock);
  return s.hits;
}

}  // namespace plat::ddi::glyphcache

namespace ddi {

void RestartGlyphCache() { plat::ddi::glyphcache::Restart(); }
uint64_t GlyphCacheHits() { return plat::ddi::glyphcache::Hits(); }

}  // namespace ddi
