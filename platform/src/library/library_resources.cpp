#include <sys/mman.h>
#include <sys/stat.h>

#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "library/elffile.h"
#include "library/modules.h"
#include "library/resources.h"
#include "platform/resformat.h"
#include "strings/text.h"
#include "win/error.h"
#include "win/system.h"

namespace plat {
namespace {

namespace res = platform::res;

struct CachedBlob {
  dev_t device;
  ino_t inode;
  off_t size;
  struct timespec modified;
  std::shared_ptr<const ResourceBlob> blob;
};

constexpr size_t kCachedFiles = 64;

struct Cache {
  std::mutex lock;
  std::map<std::string, CachedBlob> files;
};

Cache& C() {
  static Cache* c = new Cache;
  return *c;
}

uint32_t U32(const ResourceBlob& b, size_t at) {
  uint32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

// True when a UTF-16 name starts at offset and ends inside the blob.
bool ValidName(const ResourceBlob& b, uint32_t offset) {
  if (offset == 0) return true;
  if (offset % 2 || offset >= b.size()) return false;
  for (size_t i = offset; i + 1 < b.size(); i += 2)
    if (b[i] == 0 && b[i + 1] == 0) return true;
  return false;
}

bool ValidBlob(const ResourceBlob& b) {
  if (b.size() < sizeof(res::BlobHeader)) return false;
  res::BlobHeader h;
  std::memcpy(&h, b.data(), sizeof h);
  if (std::memcmp(h.magic, res::kMagic, 4) != 0 || h.formatVersion != res::kFormatVersion || h.totalSize > b.size())
    return false;
  if (h.entryCount > (b.size() - sizeof h) / sizeof(res::Entry)) return false;
  for (uint32_t i = 0; i < h.entryCount; ++i) {
    res::Entry e;
    std::memcpy(&e, b.data() + sizeof h + i * sizeof e, sizeof e);
    if (e.dataOffset > h.totalSize || e.dataSize > h.totalSize - e.dataOffset) return false;
    if (!ValidName(b, e.typeNameOffset) || !ValidName(b, e.nameOffset)) return false;
  }
  return true;
}

std::u16string NameAt(const ResourceBlob& b, uint32_t offset) {
  std::u16string s;
  for (size_t i = offset; i + 1 < b.size(); i += 2) {
    char16_t c = static_cast<char16_t>(b[i] | (b[i + 1] << 8));
    if (!c) break;
    s.push_back(c);
  }
  return s;
}

bool Matches(const ResourceBlob& b, uint32_t number, uint32_t nameOffset, const ResourceId& id) {
  if (id.name.empty()) return nameOffset == 0 && number == id.number;
  return nameOffset != 0 && EqualNoCase(NameAt(b, nameOffset), id.name);
}

ResourceId FromText(std::u16string text) {
  ResourceId id;
  if (text.size() > 1 && text[0] == u'#') {
    uint32_t n = 0;
    for (size_t i = 1; i < text.size() && text[i] >= u'0' && text[i] <= u'9' && n < 0x10000; ++i)
      n = n * 10 + static_cast<uint32_t>(text[i] - u'0');
    id.number = n;
  } else {
    id.name = std::move(text);
  }
  return id;
}

}  // namespace

ResourceBlob::~ResourceBlob() {
  if (mapping_) munmap(mapping_, mapped_);
}

namespace {

// FileResources, the blob a view of the file's pages when mapped.
std::shared_ptr<const ResourceBlob> LoadResources(const std::string& hostPath, bool mapped, DWORD* error) {
  struct stat st;
  if (stat(hostPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    *error = ERROR_FILE_NOT_FOUND;
    return nullptr;
  }
  {
    std::lock_guard<std::mutex> g(C().lock);
    auto it = C().files.find(hostPath);
    if (it != C().files.end()) {
      const CachedBlob& c = it->second;
      if (c.device == st.st_dev && c.inode == st.st_ino && c.size == st.st_size &&
          c.modified.tv_sec == st.st_mtim.tv_sec && c.modified.tv_nsec == st.st_mtim.tv_nsec)
        return c.blob;
    }
  }
  ElfFile elf;
  switch (elf.Open(hostPath)) {
    case ElfOpen::NotFound:
      *error = ERROR_FILE_NOT_FOUND;
      return nullptr;
    case ElfOpen::NotElf:
      *error = ERROR_BAD_FORMAT;
      return nullptr;
    case ElfOpen::Ok:
      break;
  }
  std::shared_ptr<ResourceBlob> blob;
  size_t length = 0, start = 0, size = 0;
  if (void* view = mapped ? elf.MapSection(res::kSectionName, &length, &start, &size) : nullptr) {
    blob = std::make_shared<ResourceBlob>(view, length, static_cast<const uint8_t*>(view) + start, size);
  } else {
    std::vector<uint8_t> bytes;
    if (!elf.ReadSection(res::kSectionName, &bytes)) {
      *error = ERROR_RESOURCE_TYPE_NOT_FOUND;
      return nullptr;
    }
    blob = std::make_shared<ResourceBlob>(std::move(bytes));
  }
  if (!ValidBlob(*blob)) {
    LibraryDebug("resources of " + hostPath + ": damaged resource section");
    *error = ERROR_RESOURCE_DATA_NOT_FOUND;
    return nullptr;
  }
  std::lock_guard<std::mutex> g(C().lock);
  // A bounded cache: found resources keep their own blob alive, so any entry may go.
  if (C().files.size() >= kCachedFiles && !C().files.count(hostPath)) C().files.erase(C().files.begin());
  C().files[hostPath] = CachedBlob{st.st_dev, st.st_ino, st.st_size, st.st_mtim, blob};
  return blob;
}

}  // namespace

std::shared_ptr<const ResourceBlob> FileResources(const std::string& hostPath, DWORD* error) {
  return LoadResources(hostPath, false, error);
}

std::shared_ptr<const ResourceBlob> ModuleResources(HMODULE module, DWORD* error) {
  std::string host;
  if (!ModuleHostPath(module, &host)) {
    *error = ERROR_MOD_NOT_FOUND;
    return nullptr;
  }
  return LoadResources(host, true, error);
}

ResourceId ResourceId::FromW(LPCWSTR id) {
  if (reinterpret_cast<uintptr_t>(id) < 0x10000) return ResourceId{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(id)), {}};
  return FromText(std::u16string(WView(id)));
}

ResourceId ResourceId::FromA(LPCSTR id) {
  if (reinterpret_cast<uintptr_t>(id) < 0x10000) return ResourceId{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(id)), {}};
  return FromText(Utf8ToUtf16(id));
}

bool FindResourceData(const ResourceBlob& blob, const ResourceId& type, const ResourceId& name, WORD language,
                      ResourceData* out, DWORD* error) {
  uint32_t count = U32(blob, 8);
  bool typeSeen = false;
  int bestRank = 0;
  res::Entry best{};
  for (uint32_t i = 0; i < count; ++i) {
    res::Entry e;
    std::memcpy(&e, blob.data() + sizeof(res::BlobHeader) + i * sizeof e, sizeof e);
    if (!Matches(blob, e.typeId, e.typeNameOffset, type)) continue;
    typeSeen = true;
    if (!Matches(blob, e.nameId, e.nameOffset, name)) continue;
    int rank = e.language == language                                  ? 5
               : PRIMARYLANGID(e.language) == PRIMARYLANGID(language) ? 4
               : e.language == 0                                       ? 3
               : PRIMARYLANGID(e.language) == LANG_ENGLISH             ? 2
                                                                       : 1;
    if (rank > bestRank) {
      bestRank = rank;
      best = e;
    }
  }
  if (bestRank == 0) {
    *error = typeSeen ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND;
    return false;
  }
  out->data = blob.data() + best.dataOffset;
  out->size = best.dataSize;
  out->language = static_cast<WORD>(best.language);
  return true;
}

std::vector<ResourceId> ResourceNames(const ResourceBlob& blob, const ResourceId& type) {
  std::vector<ResourceId> names;
  uint32_t count = U32(blob, 8);
  for (uint32_t i = 0; i < count; ++i) {
    res::Entry e;
    std::memcpy(&e, blob.data() + sizeof(res::BlobHeader) + i * sizeof e, sizeof e);
    if (!Matches(blob, e.typeId, e.typeNameOffset, type)) continue;
    ResourceId id{e.nameOffset ? 0 : e.nameId, e.nameOffset ? NameAt(blob, e.nameOffset) : std::u16string()};
    bool seen = false;
    for (const ResourceId& n : names) seen = seen || (n.number == id.number && n.name == id.name);
    if (!seen) names.push_back(std::move(id));
  }
  return names;
}

}  // namespace plat
