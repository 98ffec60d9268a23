// The store's read counter (platform/storereads.h), as the read paths note each read: an
// atomic increment, and the value's name only while a log is on.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace plat::reads {

extern std::atomic<uint64_t> g_count;
extern std::atomic<uint64_t> g_statements;
extern std::atomic<uint64_t> g_prepares;
extern std::atomic<uint64_t> g_transactions;
extern std::atomic<bool> g_logging;
void Log(std::u16string name);

// name() makes the value's name; it is called only while a log is on.
template <class Name>
void Note(Name&& name) {
  g_count.fetch_add(1, std::memory_order_relaxed);
  if (g_logging.load(std::memory_order_relaxed)) Log(name());
}

}  // namespace plat::reads
