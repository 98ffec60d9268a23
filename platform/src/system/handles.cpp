/*
 * Maps handle values to shared objects in one table under one lock. AddHandle stores a reference,
 * LookupHandle gives out a further one, and RemoveHandle takes the table's away. An object closed
 * during use therefore lives until its last holder lets go.
 */
#include "system/handles.h"

#include <mutex>
#include <unordered_map>

namespace plat {
namespace {

struct Table {
  std::mutex lock;
  uintptr_t next = 0x1000;
  std::unordered_map<uintptr_t, std::shared_ptr<Object>> objects;
};

Table& T() {
  static Table* t = new Table;  // lives until the process ends: modules may close handles late
  return *t;
}

}  // namespace

HANDLE AddHandle(std::shared_ptr<Object> object) {
  std::lock_guard<std::mutex> g(T().lock);
  // Values run 0x1000, 0x1004, 0x1008 and are not reused after closing, so a stale handle is not
  // found.
  uintptr_t h = T().next;
  T().next += 4;
  T().objects.emplace(h, std::move(object));
  return reinterpret_cast<HANDLE>(h);
}

std::shared_ptr<Object> LookupHandle(HANDLE h) {
  std::lock_guard<std::mutex> g(T().lock);
  auto it = T().objects.find(reinterpret_cast<uintptr_t>(h));
  return it == T().objects.end() ? nullptr : it->second;
}

std::shared_ptr<Object> RemoveHandle(HANDLE h) {
  std::lock_guard<std::mutex> g(T().lock);
  auto it = T().objects.find(reinterpret_cast<uintptr_t>(h));
  if (it == T().objects.end()) return nullptr;
  // Moved out so that the object's destructor runs in the caller, after the table lock is
  // released.
  auto obj = std::move(it->second);
  T().objects.erase(it);
  return obj;
}

}  // namespace plat

#include "win/error.h"
#include "win/sync.h"

extern "C" BOOL WINAPI CloseHandle(HANDLE handle) {
  if (!plat::RemoveHandle(handle)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
