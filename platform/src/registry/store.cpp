#include "registry/store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "files/paths.h"
#include "platform/settings.h"
#include "registry/storereads.h"
#include "win/sync.h"

namespace plat {
namespace {

constexpr int kBusyTimeoutMs = 30000;

std::mutex g_openLock;
Store* g_store = nullptr;
pid_t g_storePid = 0;  // the process that opened g_store
std::string g_storePath;  // the database file of g_store

// Counts the transaction a statement about to run begins: any statement outside a transaction
// but those that end one or begin one lazily (BEGIN DEFERRED: its first statement begins it).
void NoteTransaction(sqlite3* db, const char* sql) {
  if (sqlite3_txn_state(db, "main") != SQLITE_TXN_NONE || !sql) return;
  for (const char* boundary : {"COMMIT", "ROLLBACK", "BEGIN DEFERRED"})
    if (std::strncmp(sql, boundary, std::strlen(boundary)) == 0) return;
  reads::g_transactions.fetch_add(1, std::memory_order_relaxed);
}

// This process's id (GetCurrentProcessId keeps it; a forked child takes its own at the fork).
pid_t CurrentPid() { return static_cast<pid_t>(GetCurrentProcessId()); }

// The folders on the way to the database file, made for its owner alone; a folder that cannot
// be made shows when SQLite opens the file.
void MakeParents(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0) (void)MakeHostDirectories(path.substr(0, slash), 0700);
}

// Takes the group's and others' permissions from a file of this user (a store made by an
// earlier version was created readable by everyone).
void OwnerOnly(int fd) {
  struct stat st;
  if (fstat(fd, &st) == 0 && st.st_uid == geteuid() && (st.st_mode & 077)) fchmod(fd, st.st_mode & 0700);
}

// Creates the database file for its owner alone before SQLite opens it: SQLite makes its
// journal, log and shared-memory files with the database's permissions. Answers whether the
// file's header already says the write-ahead log is on (the mode is kept in the file: every
// connection opens such a store in it without being told).
bool PrepareStoreFile(const std::string& path) {
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600);
  if (fd < 0) return false;  // SQLite reports why it cannot open the file
  OwnerOnly(fd);
  // The header's write and read format versions, at offsets 18 and 19, are 2 in WAL mode.
  constexpr off_t kFormatVersionsOffset = 18;
  constexpr unsigned char kWalFormat = 2;
  unsigned char versions[2] = {};
  const bool wal = pread(fd, versions, sizeof versions, kFormatVersionsOffset) == sizeof versions &&
                   versions[0] == kWalFormat && versions[1] == kWalFormat;
  close(fd);
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    int f = open((path + suffix).c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
    if (f < 0) continue;
    OwnerOnly(f);
    close(f);
  }
  return wal;
}

// What every connection sets for itself: a busy wait, commits synced at checkpoints only (the
// log keeps them whole), and foreign keys; a store not yet in WAL mode is put into it (the
// mode stays in the file). Each failure leaves a debug line: the store still works, slower or
// less safely.
// Answers whether the store is in WAL mode.
bool SetUpConnection(sqlite3* db, bool walAlready) {
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  std::string answer;
  auto run = [db, &answer](const char* sql) {
    reads::g_prepares.fetch_add(1, std::memory_order_relaxed);
    reads::g_statements.fetch_add(1, std::memory_order_relaxed);
    auto take = [](void* out, int columns, char** values, char**) {
      if (columns > 0 && values[0]) *static_cast<std::string*>(out) = values[0];
      return 0;
    };
    char* err = nullptr;
    if (sqlite3_exec(db, sql, take, &answer, &err) != SQLITE_OK)
      std::fprintf(stderr, "platform: store: %s: %s\n", sql, err ? err : sqlite3_errmsg(db));
    sqlite3_free(err);
  };
  if (!walAlready) run("PRAGMA journal_mode=WAL");
  const bool wal = walAlready || answer == "wal";
  run("PRAGMA synchronous=NORMAL");
  int on = 0;
  if (sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_FKEY, 1, &on) != SQLITE_OK || on != 1)
    std::fprintf(stderr, "platform: store: foreign keys cannot be switched on: %s\n", sqlite3_errmsg(db));
  return wal;
}

// The log's size from which a process empties it at exit.
constexpr off_t kExitCheckpointLogBytes = 512 << 10;

// At exit a log grown past kExitCheckpointLogBytes (a few jobs' changes) goes into the
// database and is emptied: SQLite has the only connection to a store read through its whole
// log (up to 4 MB of it) to rebuild the log's index before the first read, which a short-lived
// process would otherwise pay at every start. A smaller log stays: reading it costs the next
// process less than emptying it costs this one (the checkpoint syncs the log and the
// database, and the next writer syncs the log's header again when it starts the log anew).
// Never waited for: skipped while another thread of this process uses the connection or
// another process reads or writes the store.
void CheckpointAtExit() {
  std::unique_lock<std::mutex> open(g_openLock, std::try_to_lock);
  if (!open.owns_lock() || !g_store || g_storePid != CurrentPid()) return;
  struct stat log {};
  if (stat((g_storePath + "-wal").c_str(), &log) != 0 || log.st_size < kExitCheckpointLogBytes) return;
  std::unique_lock<std::recursive_mutex> use(g_store->Lock(), std::try_to_lock);
  if (!use.owns_lock()) return;
  sqlite3* db = g_store->Db();
  sqlite3_busy_timeout(db, 0);
  sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
}

}  // namespace

Store* Store::Get() {
  std::lock_guard<std::mutex> g(g_openLock);
  if (g_store && g_storePid != CurrentPid()) {
    // A forked child must not use its parent's connection. Closing the inherited copy is
    // safe: its log close cannot get the exclusive lock the parent's shared lock holds, so
    // it neither checkpoints nor removes the log; and it makes SQLite forget the parent's
    // lock state, so that the new connection takes real locks of its own. (Leaving it open
    // would let the new connection share that stale state and skip its locks.)
    delete g_store;
    g_store = nullptr;
  }
  if (g_store) return g_store;
  std::string path = platform::StorePath();
  MakeParents(path);
  const bool walAlready = PrepareStoreFile(path);
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "platform: cannot open store %s: %s\n", path.c_str(), db ? sqlite3_errmsg(db) : "");
    sqlite3_close(db);
    return nullptr;
  }
  const bool wal = SetUpConnection(db, walAlready);
  g_store = new Store(db);
  g_store->logMode_ = wal;
  g_storePid = CurrentPid();
  g_storePath = path;
  static const bool registered = std::atexit(CheckpointAtExit) == 0;
  (void)registered;
  return g_store;
}

void Store::Reset() {
  std::lock_guard<std::mutex> g(g_openLock);
  delete g_store;
  g_store = nullptr;
}

Store::Store(sqlite3* db) : db_(db) {
  static std::atomic<uint64_t> opened{0};
  serial_ = ++opened;
}

Store::~Store() {
  for (auto& kept : kept_) sqlite3_finalize(kept.second);
  sqlite3_close_v2(db_);
}

sqlite3_stmt* Store::TakeKept(const char* sql) {
  std::lock_guard<std::recursive_mutex> g(lock_);
  auto it = kept_.find(std::string_view(sql));
  if (it != kept_.end()) {
    sqlite3_stmt* stmt = it->second;
    kept_.erase(it);
    return stmt;
  }
  reads::g_prepares.fetch_add(1, std::memory_order_relaxed);
  sqlite3_stmt* stmt = nullptr;
  // Persistent: the statement lives as long as the connection, outside SQLite's lookaside memory.
  if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "platform: store: %s in %s\n", sqlite3_errmsg(db_), sql);
    sqlite3_finalize(stmt);
    return nullptr;
  }
  return stmt;
}

bool Store::Keep(sqlite3_stmt* stmt) {
  constexpr size_t kMaxKept = 128;
  std::lock_guard<std::recursive_mutex> g(lock_);
  const char* sql = sqlite3_sql(stmt);
  if (!sql || kept_.size() >= kMaxKept || kept_.count(std::string_view(sql))) return false;
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  kept_.emplace(sql, stmt);
  return true;
}

bool Store::RunKept(const char* sql) {
  std::lock_guard<std::recursive_mutex> g(lock_);
  Stmt q(this, sql);
  if (q.Run()) return true;
  std::fprintf(stderr, "platform: store: %s: %s\n", sql, sqlite3_errmsg(db_));
  return false;
}

bool Store::Exec(const char* sql) {
  std::lock_guard<std::recursive_mutex> g(lock_);
  reads::g_statements.fetch_add(1, std::memory_order_relaxed);
  NoteTransaction(db_, sql);
  reads::g_prepares.fetch_add(1, std::memory_order_relaxed);
  // A text run whole may change what no row count shows (a table made or altered).
  ++undone_;
  char* err = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    std::fprintf(stderr, "platform: store: %s\n", err ? err : "error");
    sqlite3_free(err);
    return false;
  }
  return true;
}

namespace {

// The mark of a schema text: 16 bits of its FNV-1a hash, never 0 (a store that no version
// marked reads 0).
uint32_t SchemaMark(const char* sql) {
  uint32_t h = 2166136261u;
  for (const char* c = sql; *c; ++c) h = (h ^ static_cast<unsigned char>(*c)) * 16777619u;
  uint32_t mark = (h ^ (h >> 16)) & 0xFFFF;
  return mark ? mark : 1;
}

}  // namespace

// The database header's user_version (no table is read; the schema is not parsed).
bool Store::ReadUserVersion(uint32_t* version) {
  Stmt q(this, "PRAGMA user_version");
  if (q.Step() != SQLITE_ROW) return false;
  *version = static_cast<uint32_t>(q.Int(0));
  return true;
}

bool Store::EnsureSchema(const char* area, int slot, const char* sql, const std::function<bool()>& upgrade) {
  std::lock_guard<std::recursive_mutex> g(lock_);
  std::string tag = std::string("[") + area + "]";
  if (schemas_.find(tag) != std::string::npos) return true;
  const int shift = slot == 0 ? 0 : 16;
  const uint32_t mark = SchemaMark(sql);
  // One read serves every area of the connection: a mark another process wrote since is one
  // this connection would find its tables made by, and a mark it does not see yet only makes
  // it check its tables itself.
  if (!userVersion_) {
    uint32_t read = 0;
    if (ReadUserVersion(&read)) userVersion_ = read;
  }
  if (userVersion_ && ((*userVersion_ >> shift) & 0xFFFF) == mark) {
    schemas_ += tag;
    return true;
  }
  if (!Exec(sql)) return false;
  if (upgrade && !upgrade()) return false;
  // Marked in a transaction that reads the value again: another area's mark, written by
  // another process meanwhile, is kept.
  uint32_t now = 0;
  bool marked = Transact([&] {
    if (!ReadUserVersion(&now)) return false;
    now = (now & ~(0xFFFFu << shift)) | (mark << shift);
    // user_version is a signed 32-bit value.
    std::string set = "PRAGMA user_version=" + std::to_string(static_cast<int32_t>(now));
    return Exec(set.c_str());
  });
  // Without the mark the next process checks again: the tables are made.
  if (marked) userVersion_ = now;
  schemas_ += tag;
  return true;
}

bool Store::ReadLogStamp(LogStamp* stamp) {
  if (!logIndex_) {
    if (!logMode_) return false;
    // Not before the pager opened the log (at the connection's first read).
    sqlite3_file* log = nullptr;
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) != SQLITE_OK || !log || !log->pMethods)
      return false;
    // The index SQLite mapped for the connection at its first read, asked for through the file's
    // own methods without making or growing it (32 KB: SQLite's region size).
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods || file->pMethods->iVersion < 2 || !file->pMethods->xShmMap)
      return false;
    constexpr int kIndexRegionBytes = 32768;
    void volatile* region = nullptr;
    if (file->pMethods->xShmMap(file, 0, kIndexRegionBytes, 0, &region) != SQLITE_OK || !region) return false;
    logIndex_ = region;
  }
  constexpr size_t kWords = sizeof stamp->words / sizeof stamp->words[0];
  // The header's isInit byte (offset 12 of each copy) is 1 once the index was built.
  constexpr size_t kInitOffset = 12;
  const volatile uint32_t* words = static_cast<const volatile uint32_t*>(logIndex_);
  LogStamp second;
  for (size_t i = 0; i < kWords; ++i) stamp->words[i] = words[i];
  std::atomic_thread_fence(std::memory_order_acquire);
  for (size_t i = 0; i < kWords; ++i) second.words[i] = words[kWords + i];
  unsigned char init = 0;
  std::memcpy(&init, reinterpret_cast<const unsigned char*>(stamp->words) + kInitOffset, sizeof init);
  return second == *stamp && init == 1;
}

std::optional<Store::ContentMark> Store::MarkIfUnchanged() {
  std::lock_guard<std::recursive_mutex> g(lock_);
  LogStamp stamp;
  if (ReadsOneSnapshot() || sqlite3_txn_state(db_, "main") != SQLITE_TXN_NONE || !markStamp_ ||
      !ReadLogStamp(&stamp) || !(*markStamp_ == stamp))
    return std::nullopt;
  return ContentMark{serial_, markVersion_, sqlite3_total_changes64(db_), undone_};
}

std::optional<Store::ContentMark> Store::Mark() {
  std::lock_guard<std::recursive_mutex> g(lock_);
  // The pager brings its data version up to date when a read transaction starts; reading the
  // database header starts one (and inside a ReadScope it stays open for the scope). In an
  // open transaction the version is already that of the snapshot being read.
  std::optional<Stmt> q;
  LogStamp stamp;
  bool stamped = false;
  if (sqlite3_txn_state(db_, "main") == SQLITE_TXN_NONE) {
    // Outside a snapshot, an unchanged log means an unchanged store: this connection's own
    // changes and rollbacks are in the mark's other fields. The stamp is read before the
    // statement, so that a commit between the two makes the next stamp differ. A ReadScope
    // reads its mark in its own transaction all the same: the statements after it must read
    // the snapshot the mark stands for.
    if (std::optional<ContentMark> unchanged = MarkIfUnchanged()) return unchanged;
    stamped = ReadLogStamp(&stamp);
    // Any read of the header begins the transaction: the schema check's text, kept already.
    q.emplace(this, "PRAGMA user_version");
    if (q->Step() != SQLITE_ROW) return std::nullopt;
  }
  unsigned int version = 0;
  if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_DATA_VERSION, &version) != SQLITE_OK) return std::nullopt;
  if (!stamped && readOpen_ && scopeStamp_) {
    // The scope's snapshot began after its stamp was read.
    stamp = *scopeStamp_;
    stamped = true;
  }
  if (stamped) {
    markStamp_ = stamp;
    markVersion_ = version;
  }
  return ContentMark{serial_, version, sqlite3_total_changes64(db_), undone_};
}

bool Store::HasColumn(const char* table, const char* column) {
  std::lock_guard<std::recursive_mutex> g(lock_);
  Stmt q(this, "SELECT 1 FROM pragma_table_info(?1) WHERE name=?2");
  q.Bind(1, std::string(table)).Bind(2, std::string(column));
  return q.Step() == SQLITE_ROW;
}

bool Store::Transact(const std::function<bool()>& fn) {
  std::lock_guard<std::recursive_mutex> g(lock_);
  if (depth_ > 0) {
    ++depth_;
    bool ok = fn();
    --depth_;
    return ok;
  }
  if (readOpen_) {
    // A write inside a read scope: the scope's snapshot ends first (a write transaction cannot
    // begin inside it), and the reads after this write read a new one.
    if (!RunKept("COMMIT")) return false;
    readOpen_ = false;
    scopeStamp_.reset();
    const bool ok = Transact(fn);
    BeginScopeRead();
    return ok;
  }
  if (!RunKept("BEGIN IMMEDIATE")) return false;
  ++depth_;
  bool ok = false;
  try {
    ok = fn();
  } catch (...) {
    --depth_;
    RollBack();
    throw;
  }
  --depth_;
  if (ok && RunKept("COMMIT")) return true;
  RollBack();
  return false;
}

void Store::RollBack() {
  // The content is back as it was while the row count stays: the mark changes all the same.
  ++undone_;
  Exec("ROLLBACK");
}

void Store::BeginScopeRead() {
  LogStamp stamp;
  if (ReadLogStamp(&stamp)) scopeStamp_ = stamp;
  // Deferred: the first statement takes the read lock, held to the end of the scope. When the
  // transaction cannot begin, each statement reads on its own as without a scope.
  readOpen_ = RunKept("BEGIN DEFERRED");
  if (!readOpen_) scopeStamp_.reset();
}

ReadScope::ReadScope(Store* store) : store_(store) {
  if (!store_) return;
  store_->lock_.lock();
  if (store_->readDepth_++ == 0 && store_->depth_ == 0) store_->BeginScopeRead();
}

ReadScope::~ReadScope() {
  if (!store_) return;
  if (--store_->readDepth_ == 0 && store_->readOpen_) {
    store_->readOpen_ = false;
    store_->scopeStamp_.reset();
    // Nothing was written in it: ending it only lets the snapshot go.
    if (!store_->RunKept("COMMIT")) store_->RollBack();
  }
  store_->lock_.unlock();
}

Stmt::Stmt(Store* store, const char* sql) : store_(store) {
  if (store) stmt_ = store->TakeKept(sql);
}

Stmt::~Stmt() {
  if (stmt_ && store_ && store_->Keep(stmt_)) return;
  sqlite3_finalize(stmt_);
}

Stmt& Stmt::Bind(int i, int64_t v) {
  sqlite3_bind_int64(stmt_, i, v);
  return *this;
}
Stmt& Stmt::Bind(int i, const std::string& v) {
  sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
  return *this;
}
Stmt& Stmt::BindBlob(int i, const void* data, size_t size) {
  // An empty value is stored as an empty blob, not as NULL.
  static const char empty = 0;
  sqlite3_bind_blob(stmt_, i, size ? data : &empty, static_cast<int>(size), SQLITE_TRANSIENT);
  return *this;
}
Stmt& Stmt::BindNull(int i) {
  sqlite3_bind_null(stmt_, i);
  return *this;
}
int Stmt::Step() {
  if (!stmt_) return SQLITE_ERROR;
  if (!sqlite3_stmt_busy(stmt_)) {
    reads::g_statements.fetch_add(1, std::memory_order_relaxed);
    NoteTransaction(store_->Db(), sqlite3_sql(stmt_));
  }
  return sqlite3_step(stmt_);
}
int64_t Stmt::Int(int col) { return sqlite3_column_int64(stmt_, col); }
std::string Stmt::Text(int col) {
  const unsigned char* t = sqlite3_column_text(stmt_, col);
  return t ? std::string(reinterpret_cast<const char*>(t), sqlite3_column_bytes(stmt_, col)) : std::string();
}
const void* Stmt::Blob(int col) { return sqlite3_column_blob(stmt_, col); }
int Stmt::Bytes(int col) { return sqlite3_column_bytes(stmt_, col); }
bool Stmt::IsNull(int col) { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }

}  // namespace plat
