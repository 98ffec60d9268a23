// The store's read counter and its log by name.
#include "platform/storereads.h"

#include <map>
#include <mutex>

#include "registry/storereads.h"

namespace plat::reads {

// Starting or stopping a log leaves the counters alone, so the reads of a stretch of work are the
// difference between two readings.
std::atomic<uint64_t> g_count{0};
std::atomic<uint64_t> g_statements{0};
std::atomic<uint64_t> g_prepares{0};
std::atomic<uint64_t> g_transactions{0};
std::atomic<bool> g_logging{false};

namespace {

std::mutex& LogLock() {
  static std::mutex m;
  return m;
}
// The caller holds LogLock() for as long as it uses the map.
std::map<std::u16string, unsigned>& Names() {
  static std::map<std::u16string, unsigned> names;
  return names;
}

// The caller holds LogLock(). Each name appears once, sorted by its UTF-16 units.
std::vector<platform::StoreRead> Snapshot() {
  std::vector<platform::StoreRead> out;
  for (const auto& [name, count] : Names()) out.push_back({name, count});
  return out;
}

}  // namespace

void Log(std::u16string name) {
  std::lock_guard<std::mutex> g(LogLock());
  // A read that raced with StopStoreReadLog is counted but not named.
  if (g_logging.load(std::memory_order_relaxed)) ++Names()[std::move(name)];
}

}  // namespace plat::reads

namespace platform {

uint64_t StoreReadCount() { return plat::reads::g_count.load(std::memory_order_relaxed); }

uint64_t StoreStatementCount() { return plat::reads::g_statements.load(std::memory_order_relaxed); }

uint64_t StoreTransactionCount() { return plat::reads::g_transactions.load(std::memory_order_relaxed); }

uint64_t StorePrepareCount() { return plat::reads::g_prepares.load(std::memory_order_relaxed); }

// The names are cleared under the lock before the switch goes on, so a second start drops what a
// running log had gathered.
void StartStoreReadLog() {
  std::lock_guard<std::mutex> g(plat::reads::LogLock());
  plat::reads::Names().clear();
  plat::reads::g_logging.store(true, std::memory_order_relaxed);
}

std::vector<StoreRead> StoreReadLog() {
  std::lock_guard<std::mutex> g(plat::reads::LogLock());
  return plat::reads::Snapshot();
}

// The switch goes off and the names are taken under one lock: a Log() that waited for it finds the
// switch off and adds nothing to the emptied map.
std::vector<StoreRead> StopStoreReadLog() {
  std::lock_guard<std::mutex> g(plat::reads::LogLock());
  plat::reads::g_logging.store(false, std::memory_order_relaxed);
  std::vector<StoreRead> out = plat::reads::Snapshot();
  plat::reads::Names().clear();
  return out;
}

}  // namespace platform
