// The images a ZPDL document keeps in the printer's memory, found by their data.
#include "ZpdlImageStore.h"

#include <functional>
#include <string_view>

namespace zpdl {

size_t ImageStore::Key(const std::vector<uint8_t>& data, bool dct) {
  const std::string_view bytes(reinterpret_cast<const char*>(data.data()), data.size());
  // The form only flips the lowest bit, so different data or forms can still share a key.
  return std::hash<std::string_view>{}(bytes) ^ (dct ? 1u : 0u);
}

std::optional<int> ImageStore::Find(const std::vector<uint8_t>& data, bool dct) const {
  const auto [first, last] = m_byKey.equal_range(Key(data, dct));
  for (auto it = first; it != last; ++it) {
    const Entry& entry = m_entries[static_cast<size_t>(it->second)];
    // Equal keys do not prove equal images, so form and bytes are compared in full.
    if (entry.dct == dct && entry.data == data) return it->second;
  }
  return std::nullopt;
}

std::optional<int> ImageStore::Add(const std::vector<uint8_t>& data, bool dct) {
  // m_kept never passes kBudget, so the subtraction cannot wrap; with 4194000 bytes kept, 304 more
  // fit and 305 do not.
  if (data.size() < kSmallest || data.size() > kBudget - m_kept) return std::nullopt;
  // The number is the entry's index, which Find relies on; duplicates are not looked for here.
  const int number = static_cast<int>(m_entries.size());
  m_entries.push_back(Entry{data, dct});
  m_byKey.emplace(Key(data, dct), number);
  m_kept += data.size();
  return number;
}

void ImageStore::Clear() {
  m_entries.clear();
  m_byKey.clear();
  m_kept = 0;
}

}  // namespace zpdl
