// Work a module would do again for the same inputs within one document (an image encoded, a
// bitmap converted), kept by content: an entry holds the bytes of every input that makes its
// result (its key) and the result. A lookup compares the whole key, never an address or a hash
// alone, so inputs that differ in any byte never share a result.
//
// The cache is bounded by the bytes its keys and results take and by its entries: when either
// is reached, the entry used least recently goes first; an entry larger than the byte bound is
// not kept. A module clears it when its document ends, so nothing outlives the document.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <list>
#include <new>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pdlkit {

// The inputs of one piece of work, in the order the caller adds them. Values are added as
// their object bytes; a caller adds every value its work reads, sizes before the data they
// size, so that two different inputs never make the same byte string.
class ContentKey {
 public:
  template <class T>
  void Value(const T& v) {
    static_assert(std::is_trivially_copyable_v<T> && std::has_unique_object_representations_v<T>,
                  "a value without padding bytes");
    Bytes(&v, sizeof v);
  }
  void Bytes(const void* data, size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + n);
  }
  void Reserve(size_t n) { bytes_.reserve(n); }
  const std::vector<uint8_t>& Data() const { return bytes_; }
  std::vector<uint8_t> Take() && { return std::move(bytes_); }
  // A 64-bit mix of the bytes: it picks the bucket, the bytes decide.
  uint64_t Hash() const {
    uint64_t h = 0x9E3779B97F4A7C15ull ^ bytes_.size();
    size_t i = 0;
    for (; i + 8 <= bytes_.size(); i += 8) {
      uint64_t w;
      std::memcpy(&w, bytes_.data() + i, 8);
      h = (h ^ w) * 0xFF51AFD7ED558CCDull;
      h ^= h >> 32;
    }
    for (; i < bytes_.size(); ++i) h = (h ^ bytes_[i]) * 0x100000001B3ull;
    h ^= h >> 29;
    return h * 0xC4CEB9FE1A85EC53ull;
  }

 private:
  std::vector<uint8_t> bytes_;
};

// Result: what the work made, with the bytes it holds given to Keep.
template <class Result>
class ContentCache {
 public:
  ContentCache(size_t byteBound, size_t entryBound) : byteBound_(byteBound), entryBound_(entryBound) {}

  // The result kept for exactly these inputs, or null; the pointer holds until the next Keep
  // or Clear.
  const Result* Find(const ContentKey& key) {
    const uint64_t hash = key.Hash();
    auto [first, last] = index_.equal_range(hash);
    for (auto it = first; it != last; ++it) {
      if (it->second->key != key.Data()) continue;
      entries_.splice(entries_.begin(), entries_, it->second);
      return &entries_.front().result;
    }
    return nullptr;
  }

  // Keeps the result for these inputs (the key is taken); false when it is not kept, because it
  // is larger than the byte bound or memory ran short (the caller has its result either way).
  bool Keep(ContentKey&& key, Result&& result, size_t resultBytes) {
    const size_t size = key.Data().size() + resultBytes;
    if (size > byteBound_ || entryBound_ == 0) return false;
    const uint64_t hash = key.Hash();
    try {
      while (!entries_.empty() && (bytes_ + size > byteBound_ || entries_.size() >= entryBound_)) DropOldest();
      entries_.push_front(Entry{std::move(key).Take(), std::move(result), size, hash});
      try {
        index_.emplace(hash, entries_.begin());
      } catch (const std::bad_alloc&) {
        entries_.pop_front();
        return false;
      }
    } catch (const std::bad_alloc&) {
      return false;
    }
    bytes_ += size;
    return true;
  }

  void Clear() {
    index_.clear();
    entries_.clear();
    bytes_ = 0;
  }
  size_t Entries() const { return entries_.size(); }
  size_t KeptBytes() const { return bytes_; }

 private:
  struct Entry {
    std::vector<uint8_t> key;
    Result result;
    size_t size;
    uint64_t hash;
  };
  using Iterator = typename std::list<Entry>::iterator;

  void DropOldest() {
    const Iterator oldest = std::prev(entries_.end());
    auto [first, last] = index_.equal_range(oldest->hash);
    for (auto it = first; it != last; ++it)
      if (it->second == oldest) {
        index_.erase(it);
        break;
      }
    bytes_ -= oldest->size;
    entries_.pop_back();
  }

  size_t byteBound_;
  size_t entryBound_;
  size_t bytes_ = 0;
  std::list<Entry> entries_;
  std::unordered_multimap<uint64_t, Iterator> index_;
};

}  // namespace pdlkit
