// Bookkeeping shared by the engine objects: the process-wide unique-value counter, engine
// handle values, and the tables of live objects that let an object service find the
// engine state behind a structure it was handed.
//
// Every engine object keeps its public structure (SURFOBJ, XLATEOBJ ...) as its first
// member named `pub`; the table is keyed by the address of that structure (or, for
// handle-named objects, by the handle value), so a structure the engine did not make (a
// caller's copy, a structure filled by hand) is simply not found.
#pragma once

#include <memory>
#include <mutex>
#include <unordered_map>

#include "win/types.h"

namespace plat::ddi {

// A new unique value for surfaces, translations and fonts: never 0 (which means "none")
// nor 0xFFFFFFFF (which drivers use to mark copies).
ULONG NextUniq();

// A new engine handle value (HSURF, HDEV, HPALETTE): distinct across all kinds, never null.
void* NextHandle();

// Each kind's table is allocated once and never destroyed: objects a host leaves alive at
// exit refer to other tables (a hatch brush to its pattern surface) in their destructors.
template <class T>
class LiveTable {
 public:
  // Enters the object under `key` and answers its address; the table owns it.
  T* Add(const void* key, std::unique_ptr<T> object) {
    T* raw = object.get();
    std::lock_guard<std::mutex> lock(mutex_);
    objects_[key] = std::move(object);
    return raw;
  }
  // The object under `key`, or null. The pointer stays valid until the object is removed.
  T* Find(const void* key) const {
    if (!key) return nullptr;
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = objects_.find(key);
    return it == objects_.end() ? nullptr : it->second.get();
  }
  // Takes the object out of the table (null for an unknown key); the caller destroys it.
  std::unique_ptr<T> Remove(const void* key) {
    if (!key) return nullptr;
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = objects_.find(key);
    if (it == objects_.end()) return nullptr;
    std::unique_ptr<T> object = std::move(it->second);
    objects_.erase(it);
    return object;
  }

 private:
  mutable std::mutex mutex_;
  std::unordered_map<const void*, std::unique_ptr<T>> objects_;
};

// Adds an object whose public structure is its first member `pub`, keyed by that address.
template <class T>
auto* AddByAddress(LiveTable<T>& table, std::unique_ptr<T> object) {
  auto* pub = &object->pub;
  table.Add(pub, std::move(object));
  return pub;
}

}  // namespace plat::ddi
