// The store: one SQLite database that holds the registry hives and the spooler's
// printers, drivers, ports and jobs. One connection per process; every change runs in a
// transaction, so a process killed mid-write leaves the previous state whole. The store
// and its journal files are readable and writable by their owner only: they hold every
// user's values and the printers' secrets.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace plat {

class Store {
 public:
  // The process-wide store, opened on first use at platform::StorePath().
  // Answers null when the database cannot be opened.
  static Store* Get();
  // Closes the connection; the next Get() opens the store at the current path.
  static void Reset();

  sqlite3* Db() { return db_; }
  // Tells this connection from every other one the process opened (ids found in one store
  // mean nothing in another).
  uint64_t Serial() const { return serial_; }
  // Serialises users of the connection; hold it across a statement's whole use.
  std::recursive_mutex& Lock() { return lock_; }

  // Runs fn inside one write transaction (nested calls join the outer one).
  // Commits when fn answers true, rolls back otherwise; answers false on rollback
  // or when the commit fails. Inside a ReadScope it ends the scope's snapshot first (false
  // when a statement of the scope is still being stepped); the scope's later reads read anew.
  bool Transact(const std::function<bool()>& fn);

  // Creates the tables of one area once per connection (CREATE ... IF NOT EXISTS), then
  // runs upgrade when given: the changes that a store made by an earlier version needs and
  // CREATE ... IF NOT EXISTS cannot make (a column added since), in a transaction of its own.
  // The database's user_version keeps, in the area's 16-bit slot (0 or 1), a mark made from
  // the schema text once both succeeded: while it holds, the check is that one read and
  // writes nothing. A changed schema text changes the mark, so its tables are made again.
  bool EnsureSchema(const char* area, int slot, const char* sql, const std::function<bool()>& upgrade = nullptr);
  // Whether the table has the column.
  bool HasColumn(const char* table, const char* column);

  // A mark of the database's content: it differs after any change that this connection made
  // (a row written, even before its commit; a transaction rolled back; a statement text run
  // whole, which may change the tables themselves) or that another connection, of this process
  // or another, committed. Read in a read transaction that it starts when none is open (one
  // statement); inside an open transaction it costs no statement and is that of the snapshot
  // the transaction reads. Outside a transaction it costs no statement either while the log's
  // index says that no connection committed since the mark was last read here (the index's
  // header changes at every commit, as SQLite's own readers rely on). Null when it cannot be
  // read; callers then read what they need afresh.
  struct ContentMark {
    uint64_t connection = 0;  // Serial()
    uint32_t dataVersion = 0;
    int64_t changes = 0;  // rows this connection has written since it opened
    uint64_t undone = 0;  // rollbacks and whole texts (Exec) of this connection
    bool operator==(const ContentMark&) const = default;
  };
  std::optional<ContentMark> Mark();
  // The mark as Mark() answers it outside a transaction, when that costs no statement (no
  // connection committed since the mark was last read); null otherwise, and inside a
  // transaction or ReadScope. Runs nothing: for answers that are worth a check only when free.
  std::optional<ContentMark> MarkIfUnchanged();
  // Whether the statements run now on this connection read one snapshot: inside a ReadScope
  // whose transaction began, or inside Transact. Answers held at a content mark may stand for
  // a read only then, so that every answer of a call comes from the one snapshot. The caller
  // holds Lock().
  bool ReadsOneSnapshot() const { return depth_ > 0 || readOpen_; }

  bool Exec(const char* sql);
  // One statement of no result through the kept statements (no parse after the first run),
  // with a debug line when it fails.
  bool RunKept(const char* sql);
  // Prepared statements kept by their text for the connection's life (preparing costs more
  // than running most of them): the kept statement of the text, taken out of the keeping so
  // that a nested use of the same text gets one of its own; else a statement prepared now
  // (with a debug line naming the text and the cause when it cannot be, and null). SQLite
  // prepares a kept statement again by itself when the schema changed since (SQLITE_SCHEMA).
  sqlite3_stmt* TakeKept(const char* sql);
  // Keeps a statement, reset and its bindings cleared, for the next use of its text; false
  // when it is not kept (one is kept already, or the store keeps as many as it will): the
  // caller finalises it. Every kept statement is finalised when the connection closes.
  bool Keep(sqlite3_stmt* stmt);

  ~Store();

 private:
  friend class ReadScope;
  // Kept statements by their text, found by the caller's text without a copy of it.
  struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  std::unordered_map<std::string, sqlite3_stmt*, TextHash, std::equal_to<>> kept_;
  explicit Store(sqlite3* db);
  bool ReadUserVersion(uint32_t* version);
  // The write-ahead log index's header (sqlite.org/walformat.html: two copies of 48 bytes at the
  // start of the shared-memory file, written copy two first), read as SQLite's readers read it:
  // copy one, a barrier, copy two; false while the copies differ (a commit is being written) or
  // the index is not mapped. The connection's SHARED lock on the database, which a connection in
  // this mode keeps while it is open, keeps the index from being removed or reset under it.
  struct LogStamp {
    uint32_t words[12] = {};
    bool operator==(const LogStamp&) const = default;
  };
  bool ReadLogStamp(LogStamp* stamp);
  void RollBack();
  sqlite3* db_;
  uint64_t serial_;
  std::recursive_mutex lock_;
  int depth_ = 0;      // Transact calls open
  int readDepth_ = 0;  // ReadScopes open
  bool readOpen_ = false;  // the outermost ReadScope began a transaction
  uint64_t undone_ = 0;  // ContentMark::undone
  bool logMode_ = false;  // the store is in WAL mode
  const volatile void* logIndex_ = nullptr;  // the index's first region, as SQLite mapped it
  // The log stamp read just before the last mark read outside a transaction, and that mark's
  // data version: while the stamp reads the same, no connection has committed since.
  std::optional<LogStamp> markStamp_;
  uint32_t markVersion_ = 0;
  // The log stamp read just before the outermost ReadScope began its transaction: the mark read
  // inside it is recorded with it.
  std::optional<LogStamp> scopeStamp_;
  // Begins the outermost ReadScope's transaction, its stamp read first.
  void BeginScopeRead();
  std::string schemas_;
  std::optional<uint32_t> userVersion_;  // as the first schema check of the connection read it
};

// Several reads of the store as one: from construction to destruction the statements on this
// thread's connection read one snapshot in one read transaction, instead of each taking and
// dropping the database's locks (a lookup of a printer's value is about ten statements).
// Holds the store's lock for its life. Nested scopes join the outer one; a scope inside a
// Transact adds nothing. A null store makes an empty scope.
class ReadScope {
 public:
  explicit ReadScope(Store* store);
  ~ReadScope();
  ReadScope(const ReadScope&) = delete;
  ReadScope& operator=(const ReadScope&) = delete;

 private:
  Store* store_;
};

// A prepared statement that finalises itself.
class Stmt {
 public:
  Stmt(Store* store, const char* sql);
  ~Stmt();
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;
  bool ok() const { return stmt_ != nullptr; }
  Stmt& Bind(int i, int64_t v);
  Stmt& Bind(int i, const std::string& v);
  Stmt& BindBlob(int i, const void* data, size_t size);
  Stmt& BindNull(int i);
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int Step();
  bool Run() { return Step() == SQLITE_DONE; }
  int64_t Int(int col);
  std::string Text(int col);
  const void* Blob(int col);
  int Bytes(int col);
  bool IsNull(int col);

 private:
  Store* store_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace plat
