#include <algorithm>
#include <cstring>
#include <tuple>

#include "parser.h"
#include "platform/resformat.h"

namespace rescomp {
namespace {

namespace res = platform::res;

auto SortKey(const Resource& r) { return std::tie(r.typeName, r.typeId, r.name, r.nameId, r.language); }

void Align(std::vector<uint8_t>& out) { out.resize((out.size() + 3) & ~size_t(3), 0); }

uint32_t PutName(std::vector<uint8_t>& out, const std::u16string& name) {
  if (name.empty()) return 0;
  Align(out);
  auto at = static_cast<uint32_t>(out.size());
  for (char16_t c : name) {
    out.push_back(static_cast<uint8_t>(c & 0xFF));
    out.push_back(static_cast<uint8_t>(c >> 8));
  }
  out.push_back(0);
  out.push_back(0);
  return at;
}

}  // namespace

std::vector<uint8_t> WriteBlob(std::vector<Resource> resources) {
  std::sort(resources.begin(), resources.end(), [](const Resource& a, const Resource& b) { return SortKey(a) < SortKey(b); });
  for (size_t i = 1; i < resources.size(); ++i)
    if (SortKey(resources[i - 1]) == SortKey(resources[i]))
      throw ScriptError("two resources of the same type, name and language");

  std::vector<uint8_t> out(sizeof(res::BlobHeader) + resources.size() * sizeof(res::Entry), 0);
  std::vector<res::Entry> entries;
  for (const Resource& r : resources) {
    res::Entry e{};
    e.typeId = r.typeName.empty() ? r.typeId : 0;
    e.typeNameOffset = PutName(out, r.typeName);
    e.nameId = r.name.empty() ? r.nameId : 0;
    e.nameOffset = PutName(out, r.name);
    e.language = r.language;
    Align(out);
    e.dataOffset = static_cast<uint32_t>(out.size());
    e.dataSize = static_cast<uint32_t>(r.data.size());
    out.insert(out.end(), r.data.begin(), r.data.end());
    entries.push_back(e);
  }
  Align(out);
  res::BlobHeader h{};
  std::memcpy(h.magic, res::kMagic, 4);
  h.formatVersion = res::kFormatVersion;
  h.entryCount = static_cast<uint32_t>(entries.size());
  h.totalSize = static_cast<uint32_t>(out.size());
  std::memcpy(out.data(), &h, sizeof h);
  if (!entries.empty()) std::memcpy(out.data() + sizeof h, entries.data(), entries.size() * sizeof(res::Entry));
  return out;
}

}  // namespace rescomp
