// A diagnostic count of the values read from the store (registry and printer data), for
// benchmarks and tests that hold a piece of user interface to a number of reads that does
// not depend on the machine.
//
// Counted: each RegQueryValueExW and RegGetValueW (and their A forms, which call them) that
// reaches a value, each GetPrinterDataW/ExW/A/ExA, and each read of a printer's default or
// per-user DEVMODE. A call that only asks a value's size is a read too: it reaches the store.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win/types.h"

namespace platform {

// Store value reads of the process since it started (all threads).
PLATAPI uint64_t StoreReadCount();
// Statements the process began on its store connection since it started (all threads): each
// run of a prepared statement and each statement text run whole, transaction statements
// included. What a read costs the store, where StoreReadCount counts what was asked.
PLATAPI uint64_t StoreStatementCount();
// Transactions the process began on its store connections since it started (all threads): each
// statement run outside a transaction, which is a transaction of its own, and each transaction
// of several statements (a read of one snapshot, a write). Each takes and drops the store's
// locks, which is what a read costs another process's writer.
PLATAPI uint64_t StoreTransactionCount();
// Statement texts the process prepared on its store connections since it started (all
// threads): each prepared statement, and each text run whole. A connection prepares a text
// once and keeps the statement for its next runs, so this is what the statements' parsing
// costs.
PLATAPI uint64_t StorePrepareCount();

// One value and how often it was read while the log was on. Registry values are named
// "<key path>\<value>", printer data "<printer>:<key>\<value>", DEVMODEs
// "<printer>:Default DevMode" or "<printer>:DevModePerUser".
struct StoreRead {
  std::u16string name;
  unsigned count = 0;
  bool operator==(const StoreRead&) const = default;
};
// Starts a fresh log of the values read by name (costs a key lookup per read while on).
PLATAPI void StartStoreReadLog();
// The values read since StartStoreReadLog, sorted by name; the log goes on.
PLATAPI std::vector<StoreRead> StoreReadLog();
// Ends the log and answers it.
PLATAPI std::vector<StoreRead> StopStoreReadLog();

}  // namespace platform
