/*
 * Keeps the spooler's printers, drivers, ports and jobs in tables of the shared SQLite store, and
 * the printers' keys and DEVMODEs in the registry. The table functions get the store from Db,
 * which creates or upgrades the tables first, then take the store's recursive lock and run a
 * statement. Rows become structs by column position, so a column list and the code that reads it
 * must change together. Names are matched in their folded form, held in lname. A printer or job
 * with id 0 is new, and saving it fills in its id. Lookups answer a missing row and a store that
 * does not open alike.
 */
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "files/paths.h"
#include "platform/settings.h"
#include "registry/storereads.h"
#include "spooler/spooler_internal.h"
#include "strings/text.h"

namespace plat::spl {
namespace {

// The lname columns hold what Key makes of a name, so the 'file:' written by hand here has to
// equal Key(u"FILE:"), or FindPort would miss it. OR IGNORE leaves a FILE: row that is already
// there untouched. AUTOINCREMENT keeps SQLite from giving a deleted printer's or job's id to a new
// row, so an id still held elsewhere cannot come to mean another one. IF NOT EXISTS does not alter
// an existing table: a new column also needs an entry in kAddedColumns.
const char* kSchema =
    "CREATE TABLE IF NOT EXISTS spl_printers(id INTEGER PRIMARY KEY AUTOINCREMENT, lname TEXT NOT NULL UNIQUE,"
    " name TEXT NOT NULL, driver TEXT NOT NULL, port TEXT NOT NULL, share TEXT NOT NULL, comment TEXT NOT NULL,"
    " location TEXT NOT NULL, sepfile TEXT NOT NULL, processor TEXT NOT NULL, datatype TEXT NOT NULL,"
    " parameters TEXT NOT NULL, attributes INTEGER NOT NULL, priority INTEGER NOT NULL,"
    " default_priority INTEGER NOT NULL, start_time INTEGER NOT NULL, until_time INTEGER NOT NULL,"
    " status INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS spl_drivers(lname TEXT PRIMARY KEY, name TEXT NOT NULL, environment TEXT NOT NULL,"
    " version INTEGER NOT NULL, driver_file TEXT NOT NULL, data_file TEXT NOT NULL, config_file TEXT NOT NULL,"
    " help_file TEXT NOT NULL, dependent TEXT NOT NULL, monitor TEXT NOT NULL, datatype TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS spl_ports(lname TEXT PRIMARY KEY, name TEXT NOT NULL, kind INTEGER NOT NULL,"
    " target TEXT NOT NULL, number INTEGER NOT NULL, timeout INTEGER NOT NULL DEFAULT 0);"
    "INSERT OR IGNORE INTO spl_ports(lname, name, kind, target, number) VALUES('file:', 'FILE:', 0, '', 0);"
    "CREATE TABLE IF NOT EXISTS spl_jobs(id INTEGER PRIMARY KEY AUTOINCREMENT, printer INTEGER NOT NULL,"
    " document TEXT NOT NULL, user TEXT NOT NULL, machine TEXT NOT NULL, datatype TEXT NOT NULL,"
    " output TEXT NOT NULL, status INTEGER NOT NULL, status_text TEXT NOT NULL, priority INTEGER NOT NULL,"
    " pages INTEGER NOT NULL, pages_printed INTEGER NOT NULL, size INTEGER NOT NULL, submitted INTEGER NOT NULL,"
    " elapsed INTEGER NOT NULL, spooled INTEGER NOT NULL, spool_file TEXT NOT NULL, devmode BLOB NOT NULL,"
    " owner TEXT NOT NULL DEFAULT '', delivery_file TEXT NOT NULL DEFAULT '');"
    // A job's DEVMODE (several pages of the database for a driver's private part) lives beside
    // its row: SQLite writes a row anew whole whenever its size changes, so each status or
    // progress update of a row holding the DEVMODE wrote all its pages to the log again.
    // spl_jobs.devmode is then empty; a job row an earlier version wrote keeps its DEVMODE there.
    "CREATE TABLE IF NOT EXISTS spl_job_devmodes(job INTEGER PRIMARY KEY, devmode BLOB NOT NULL);";

// Columns added since the first version of the tables, with the definitions above.
struct AddedColumn {
  const char* table;
  const char* column;
  // SQLite adds a NOT NULL column only with a default that is not NULL, which the rows already
  // stored then take.
  const char* alter;
};
const AddedColumn kAddedColumns[] = {
    {"spl_ports", "timeout", "ALTER TABLE spl_ports ADD COLUMN timeout INTEGER NOT NULL DEFAULT 0"},
    {"spl_jobs", "owner", "ALTER TABLE spl_jobs ADD COLUMN owner TEXT NOT NULL DEFAULT ''"},
    {"spl_jobs", "delivery_file", "ALTER TABLE spl_jobs ADD COLUMN delivery_file TEXT NOT NULL DEFAULT ''"},
};

// One missing column is enough for false, which sends AddMissingColumns into its transaction.
bool HasAddedColumns(Store* s) {
  for (const AddedColumn& c : kAddedColumns)
    if (!s->HasColumn(c.table, c.column)) return false;
  return true;
}

// Adds what a store of an earlier version lacks, in one transaction, so that two processes
// do not both add a column.
bool AddMissingColumns(Store* s) {
  // The usual case, a store that is up to date, ends here without opening a transaction.
  if (HasAddedColumns(s)) return true;
  return s->Transact([s] {
    // The columns are looked up again inside the transaction, since another process may have added
    // them after the check above. A column that is there is skipped, because a second ALTER TABLE
    // for it would fail.
    for (const AddedColumn& c : kAddedColumns)
      if (!s->HasColumn(c.table, c.column) && !s->Exec(c.alter)) return false;
    return true;
  });
}

const char16_t kPrintersPath[] = u"System\\CurrentControlSet\\Control\\Print\\Printers";

std::string U8(std::u16string_view s) { return Utf16ToUtf8(s); }
// Folds before encoding, so names that differ only in what Fold removes share one row. Writing
// lname and looking it up must both go through here.
std::string Key(std::u16string_view s) { return Utf16ToUtf8(Fold(s)); }
std::u16string U16(Stmt& q, int col) { return Utf8ToUtf16(q.Text(col)); }
// Keeps the low 32 bits of SQLite's 64-bit integer, so a DWORD comes back the same whether it was
// stored as 4294967295 or as -1.
DWORD D(Stmt& q, int col) { return static_cast<DWORD>(q.Int(col)); }

// ReadPrinter reads these by position, id being 0 and status 16. A new column goes at the end, or
// the numbers after it there must move.
const char* kPrinterColumns =
    "id, name, driver, port, share, comment, location, sepfile, processor, datatype, parameters, attributes,"
    " priority, default_priority, start_time, until_time, status";

Printer ReadPrinter(Stmt& q) {
  Printer p;
  p.id = q.Int(0);
  p.name = U16(q, 1);
  p.driver = U16(q, 2);
  p.port = U16(q, 3);
  p.share = U16(q, 4);
  p.comment = U16(q, 5);
  p.location = U16(q, 6);
  p.sepFile = U16(q, 7);
  p.processor = U16(q, 8);
  p.datatype = U16(q, 9);
  p.parameters = U16(q, 10);
  p.attributes = D(q, 11);
  p.priority = D(q, 12);
  p.defaultPriority = D(q, 13);
  p.startTime = D(q, 14);
  p.untilTime = D(q, 15);
  p.status = D(q, 16);
  return p;
}

// A printer by its id or by its folded name (the other bound NULL): one text for both lookups,
// so that a process prepares it once.
std::optional<Printer> QueryPrinter(const std::function<void(Stmt&)>& bind) {
  Store* s = Db();
  if (!s) return std::nullopt;
  std::lock_guard<std::recursive_mutex> g(s->Lock());
  // Built once and kept for the life of the process, so each lookup passes the same text.
  static const std::string sql =
      std::string("SELECT ") + kPrinterColumns + " FROM spl_printers WHERE id=?1 OR lname=?2";
  Stmt q(s, sql.c_str());
  // In SQL a comparison with NULL is not true, so the side bound to NULL selects nothing and the
  // other alone decides.
  bind(q);
  if (q.Step() != SQLITE_ROW) return std::nullopt;
  return ReadPrinter(q);
}

// Read FROM spl_jobs: the DEVMODE beside the row, or the row's own (a row of an earlier version).
const char* kJobColumns =
    "id, printer, document, user, machine, datatype, output, status, status_text, priority, pages,"
    " pages_printed, size, submitted, elapsed, spooled, spool_file,"
    " COALESCE((SELECT d.devmode FROM spl_job_devmodes d WHERE d.job=spl_jobs.id), spl_jobs.devmode),"
    " owner, delivery_file";

// The positions follow kJobColumns, 0 to 19. QueryJob puts one more column behind them, which is
// not read here.
Job ReadJob(Stmt& q) {
  Job j;
  j.id = q.Int(0);
  j.printer = q.Int(1);
  j.document = U16(q, 2);
  j.user = U16(q, 3);
  j.machine = U16(q, 4);
  j.datatype = U16(q, 5);
  j.output = U16(q, 6);
  j.status = D(q, 7);
  j.statusText = U16(q, 8);
  j.priority = D(q, 9);
  j.pages = D(q, 10);
  j.pagesPrinted = D(q, 11);
  j.size = q.Int(12);
  j.submitted = q.Int(13);
  j.elapsed = q.Int(14);
  j.spooled = q.Int(15) != 0;
  j.spoolFile = q.Text(16);
  // SQLite wants the blob fetched before its length, and the pointer holds only until the
  // statement moves on, so the bytes are copied at once. An empty blob gives a null pointer and
  // length 0, which leaves devmode empty.
  const BYTE* dm = static_cast<const BYTE*>(q.Blob(17));
  j.devmode.assign(dm, dm + q.Bytes(17));
  j.owner = q.Text(18);
  j.deliveryFile = q.Text(19);
  return j;
}

// Cuts at newlines and drops empty pieces, so the newline SaveDriver puts after the last name adds
// no entry: "a\n\nb\n" gives "a" and "b". Text after the last newline counts as a piece too, and
// an empty string gives an empty list.
std::vector<std::u16string> SplitList(const std::u16string& s) {
  std::vector<std::u16string> out;
  size_t start = 0;
  while (start < s.size()) {
    size_t end = s.find(u'\n', start);
    if (end == std::u16string::npos) end = s.size();
    if (end > start) out.push_back(s.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

}  // namespace

// The way to the store for the table functions here. The schema is ensured on each call, with
// AddMissingColumns handed over as the upgrade step, so callers may rely on the tables and columns
// being there. On failure the last error is ERROR_CANTOPEN and the result null, which callers must
// test before taking the lock.
Store* Db() {
  Store* s = Store::Get();
  if (!s || !s->EnsureSchema("spooler", 1, kSchema, [s] { return AddMissingColumns(s); })) {
    SetLastError(ERROR_CANTOPEN);
    return nullptr;
  }
  return s;
}

// Lets a function set the last error and return FALSE in one statement.
BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

void Debug(const char* operation, const std::string& cause) {
  // The environment is read at the first call only; setting ZO_DEBUG later in the process changes
  // nothing. Its value does not matter, just that it is set.
  static const bool on = std::getenv("ZO_DEBUG") != nullptr;
  if (on) std::fprintf(stderr, "spooler: %s: %s\n", operation, cause.c_str());
}

// Wall-clock time since the Unix epoch, the form ToSystemTime takes. It can jump when the system
// clock is set, so a difference of two values is not a reliable duration.
int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Gives UTC, not local time. For 1500 ms, the whole second 1 becomes 1970-01-01 00:00:01, a
// Thursday (wDayOfWeek 4), and the remainder becomes wMilliseconds 500.
SYSTEMTIME ToSystemTime(int64_t ms) {
  time_t t = static_cast<time_t>(ms / 1000);
  tm u{};
  gmtime_r(&t, &u);
  SYSTEMTIME st{};
  // tm counts years from 1900 and months from 0, while SYSTEMTIME holds the full year and months
  // from 1: tm_year 70 and tm_mon 0 become 1970 and 1. Both count weekdays from Sunday as 0.
  st.wYear = static_cast<WORD>(u.tm_year + 1900);
  st.wMonth = static_cast<WORD>(u.tm_mon + 1);
  st.wDayOfWeek = static_cast<WORD>(u.tm_wday);
  st.wDay = static_cast<WORD>(u.tm_mday);
  st.wHour = static_cast<WORD>(u.tm_hour);
  st.wMinute = static_cast<WORD>(u.tm_min);
  st.wSecond = static_cast<WORD>(u.tm_sec);
  st.wMilliseconds = static_cast<WORD>(ms % 1000);
  return st;
}

std::optional<Printer> FindPrinter(std::u16string_view name) {
  std::string k = Key(name);
  // The lambda holds k by reference, which is fine because QueryPrinter calls it before
  // FindPrinter returns.
  return QueryPrinter([&](Stmt& q) { q.BindNull(1).Bind(2, k); });
}

std::optional<Printer> PrinterById(int64_t id) {
  return QueryPrinter([&](Stmt& q) { q.Bind(1, id).BindNull(2); });
}

// Sorted by the folded name, so the order does not depend on how a name is spelled in case. The
// list is empty when the store does not open.
std::vector<Printer> AllPrinters() {
  std::vector<Printer> out;
  Store* s = Db();
  if (!s) return out;
  std::lock_guard<std::recursive_mutex> g(s->Lock());
  std::string sql = std::string("SELECT ") + kPrinterColumns + " FROM spl_printers ORDER BY lname";
  Stmt q(s, sql.c_str());
  while (q.Step() == SQLITE_ROW) out.push_back(ReadPrinter(q));
  return out;
}

// Inserts a printer whose id is 0 and updates the row of one that has an id. A changed name also
// changes lname, while the id that jobs refer to stays. True needs both the row and the registry's
// Port value to be written.
bool SavePrinter(Printer& p) {
  Store* s = Db();
  if (!s) return false;
  std::lock_guard<std::recursive_mutex> g(s->Lock());
  // Parameters 1 to 17 mean the same column in both texts, so one set of bindings serves either.
  const char* sql = p.id == 0
                        ? "INSERT INTO spl_printers(lname, name, driver, port, share, comment, location, sepfile,"
                          " processor, datatype, parameters, attributes, priority, default_priority, start_time,"
                          " until_time, status) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14,"
                          " ?15, ?16, ?17)"
                        : "UPDATE spl_printers SET lname=?1, name=?2, driver=?3, port=?4, share=?5, comment=?6,"
                          " location=?7, sepfile=?8, processor=?9, datatype=?10, parameters=?11, attributes=?12,"
                          " priority=?13, default_priority=?14, start_time=?15, until_time=?16, status=?17"
                          " WHERE id=?18";
  Stmt q(s, sql);
  q.Bind(1, Key(p.name)).Bind(2, U8(p.name)).Bind(3, U8(p.driver)).Bind(4, U8(p.port)).Bind(5, U8(p.share));
  q.Bind(6, U8(p.comment)).Bind(7, U8(p.location)).Bind(8, U8(p.sepFile)).Bind(9, U8(p.processor));
  q.Bind(10, U8(p.datatype)).Bind(11, U8(p.parameters)).Bind(12, p.attributes).Bind(13, p.priority);
  q.Bind(14, p.defaultPriority).Bind(15, p.startTime).Bind(16, p.untilTime).Bind(17, p.status);
  // The INSERT has no ?18, so binding it there would be out of range.
  if (p.id != 0) q.Bind(18, p.id);
  if (!q.Run()) return false;
  // The last insert rowid belongs to the connection, so it must be read before the lock is
  // released and another thread inserts.
  if (p.id == 0) p.id = sqlite3_last_insert_rowid(s->Db());
  // The spooler keeps the printer's port in its key too, where programs of the printing
  // system read it.
  const reg::KeyId key = PrinterKey(p.name, true);
  // The stored size counts the terminating null, as REG_SZ data does: "LPT1:" is 6 units, 12
  // bytes.
  const std::u16string port = p.port + u'\0';
  return key && reg::Set(key, u"Port", REG_SZ, reinterpret_cast<const BYTE*>(port.data()), port.size() * sizeof(char16_t));
}

// Counts the printer's jobs that have neither the printed nor the deleted bit. The mask is 0x80 |
// 0x100 = 0x180: status 0x10 (printing) gives 0 and counts, 0x90 (printing and printed) gives 0x80
// and does not. A store that does not open also gives 0.
DWORD PendingJobs(int64_t printerId) {
  Store* s = Db();
  if (!s) return 0;
  std::lock_guard<std::recursive_mutex> g(s->Lock());
  Stmt q(s, "SELECT count(*) FROM spl_jobs WHERE printer=?1 AND (status & ?2)=0");
  q.Bind(1, printerId).Bind(2, JOB_STATUS_PRINTED | JOB_STATUS_DELETED);
  return q.Step() == SQLITE_ROW ? D(q, 0) : 0;
}

namespace {

// ReadDriver takes these by position, 0 to 9; lname is left out as it serves lookups alone.
const char* kDriverColumns =
    "name, environment, version, driver_file, data_file, config_file, help_file, dependent, monitor, datatype";

Driver ReadDriver(Stmt& q) {
  Driver d;
  d.name = U16(q, 0);
  d.environment = U16(q, 1);
  d.version = D(q, 2);
  d.driverFile = U16(q, 3);
  d.dataFile = U16(q, 4);
  d.configFile = U16(q, 5);
  d.helpFile = U16(q, 6);
  d.dependentFiles = SplitList(U16(q, 7));
  d.monitor = U16(q, 8);
  d.datatype = U16(q, 9);
  return d;
}

}  // namespace

std::optional<Driver> FindDriver(std::u16string_view name) {
  Store* s = Db();
  if (!s) return std::nullopt;
  std::lock_guard<std::recursive_mutex> g(s->Lock());
  std::string sql = std::string("SELECT ") + kDriverColumns + " FROM spl_drivers WHERE lname=?1";
  Stmt q(s, sql.c_str());
  q.Bind(1, Key(name));
  if (q.Step() != SQLITE_ROW) return std::nullopt;
  return ReadDriver(q);
}

std::vector<Driver> AllDrivers() {
  std::vector<Driver> out;
  Store* s = Db();
  if (!s) return out;
  std::lock_guard<std::recursive_mutex> g(s->Lock());
  std::string sql = std::string("SELECT ") + kDriverColumns + " FROM spl_drivers ORDER BY lname";
  Stmt q(s, sql.c_str());
  while (q.Step() == SQLITE_ROW) out.push_back(ReadDriver(q));
  return out;
}

// The folded name is the primary key, so saving a driver whose name folds to a stored one replaces
// that row whole. Fields left empty in d therefore end up empty in the store, not as they were.
bool SaveDriver(const Driver& d) {
  Store* s = Db();
  if (!s) return false;
  std::lock_guard<std::recursive_mutex> g(s->Lock());
  std::u16string dependent;
  // Ends each name with a newline, the form SplitList takes apart in ReadDriver. A name holding a
  // newline would come back as two, and an empty one is lost.
  for (const auto& f : d.dependentFiles) dependent += f + u"\n";
  Stmt q(s,
         "INSERT OR REPLACE INTO spl_drivers(lname, name, environment, version, driver_file, data_file, config_file,"
         " help_file, dependent, monitor, datatype) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)");
  q.Bind(1, Key(d.name)).Bind(2, U8(d.name)).Bind(3, U8(d.environment)).Bind(4, d.version);
  q.Bind(5, U8(d.driverFile)).Bind(6, U8(d.dataFile)).Bind(7, U8(d.configFile)).Bind(8, U8(d.helpFile));
  q.Bind(9, U8(dependent)).Bind(10, U8(d.monitor)).Bind(11, U8(d.datatype));
  return q.Run();
}

std::u16string DriverFilePath(std::u16string_view file) { return DriverDirectory() + u"\\" + std::u16string(file); }

std::optional<Port> FindPort(std::u16string_view name) {
  Store* s = Db();
  if (!s) return std::nullopt;
  std::lock_guard<std::recursive_mutex> g(s->Lock());
  Stmt q(s, "SELECT name, kind, target, number, timeout FROM spl_ports WHERE lname=?1");
  q.Bind(1, Key(name));
  if (q.Step() != SQLITE_ROW) return std::nullopt;
  // The values go to Port's members in the order they are declared, so this line, its twin in
  // AllPorts and both SELECT lists hang together.
  return Port{U16(q, 0), static_cast<int>(q.Int(1)), U16(q, 2), D(q, 3), D(q, 4)};
}

std::vector<Port> AllPorts() {
  std::vector<Port> out;
  Store* s = Db();
  if (!s) return out;
  std::lock_guard<std::recursive_mutex> g(s->Lock());
  Stmt q(s, "SELECT name, kind, target, number, timeout FROM spl_ports ORDER BY lname");
  while (q.Step() == SQLITE_ROW)
    out.push_back(Port{U16(q, 0), static_cast<int>(q.Int(1)), U16(q, 2), D(q, 3), D(q, 4)});
  return out;
}

namespace {

// A job by its id and, when finished is given, its place (FindJobPlaced): one text for both.
std::optional<Job> QueryJob(int64_t id, std::optional<DWORD> finished, int64_t* earlier) {
  Store* s = Db();
  if (!s) return std::nullopt;
  std::lock_guard<std::recursive_mutex> g(s->Lock());
  // The extra column counts the same printer's jobs that have a smaller id and no bit of the mask
  // ?2. With jobs 3, 5 and 8, job 5 printed and the mask JOB_STATUS_PRINTED, job 8 gets 1: job 3
  // alone is still ahead. When ?2 is NULL the CASE has no branch to take and yields NULL, so a
  // plain lookup skips the count.
  static const std::string sql = std::string("SELECT ") + kJobColumns +
                                 ", CASE WHEN ?2 IS NOT NULL THEN (SELECT COUNT(*) FROM spl_jobs e"
                                 " WHERE e.printer=spl_jobs.printer AND e.id<spl_jobs.id AND (e.status & ?2)=0) END"
                                 " FROM spl_jobs WHERE id=?1";
  Stmt q(s, sql.c_str());
  q.Bind(1, id);
  if (finished)
    q.Bind(2, static_cast<int64_t>(*finished));
  else
    q.BindNull(2);
  if (q.Step() != SQLITE_ROW) return std::nullopt;
  // kJobColumns fills positions 0 to 19; a column added there moves this number up too.
  constexpr int kEarlierColumn = 20;  // after the job's columns
  if (earlier) *earlier = q.Int(kEarlierColumn);
  return ReadJob(q);
}

}  // namespace

std::optional<Job> FindJob(int64_t id) { return QueryJob(id, std::nullopt, nullptr); }

// In id order, which is the order the jobs were first saved.
std::vector<Job> JobsOf(int64_t printerId) {
  std::vector<Job> out;
  Store* s = Db();
  if (!s) return out;
  std::lock_guard<std::recursive_mutex> g(s->Lock());
  std::string sql = std::string("SELECT ") + kJobColumns + " FROM spl_jobs WHERE printer=?1 ORDER BY id";
  Stmt q(s, sql.c_str());
  q.Bind(1, printerId);
  while (q.Step() == SQLITE_ROW) out.push_back(ReadJob(q));
  return out;
}

// Reads the job and its place in one statement, so both come from the same state of the table.
// When the job is not found, *earlier is left as it was.
std::optional<Job> FindJobPlaced(int64_t id, DWORD finished, int64_t* earlier) {
  return QueryJob(id, finished, earlier);
}

// Writes the job's row and its DEVMODE in one transaction, so neither is stored without the other.
// Unlike SaveJobState, it rewrites the columns fixed at submission as well.
bool SaveJob(Job& j) {
  Store* s = Db();
  if (!s) return false;
  std::lock_guard<std::recursive_mutex> g(s->Lock());
  return s->Transact([&] {
    // Both texts leave the row's own devmode empty. For a row that still held one, ReadJob has
    // already brought it into j.devmode, and the second statement below stores it in
    // spl_job_devmodes, so saving such a job moves its DEVMODE over. Number 17 is unused in both
    // texts, and 18 in the INSERT.
    const char* sql = j.id == 0
                          ? "INSERT INTO spl_jobs(printer, document, user, machine, datatype, output, status,"
                            " status_text, priority, pages, pages_printed, size, submitted, elapsed, spooled,"
                            " spool_file, devmode, owner, delivery_file) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9,"
                            " ?10, ?11, ?12, ?13, ?14, ?15, ?16, x'', ?19, ?20)"
                          : "UPDATE spl_jobs SET printer=?1, document=?2, user=?3, machine=?4, datatype=?5,"
                            " output=?6, status=?7, status_text=?8, priority=?9, pages=?10, pages_printed=?11,"
                            " size=?12, submitted=?13, elapsed=?14, spooled=?15, spool_file=?16, devmode=x'',"
                            " owner=?19, delivery_file=?20 WHERE id=?18";
    Stmt q(s, sql);
    q.Bind(1, j.printer).Bind(2, U8(j.document)).Bind(3, U8(j.user)).Bind(4, U8(j.machine));
    q.Bind(5, U8(j.datatype)).Bind(6, U8(j.output)).Bind(7, j.status).Bind(8, U8(j.statusText));
    q.Bind(9, j.priority).Bind(10, j.pages).Bind(11, j.pagesPrinted).Bind(12, j.size).Bind(13, j.submitted);
    q.Bind(14, j.elapsed).Bind(15, j.spooled ? 1 : 0).Bind(16, j.spoolFile);
    if (j.id != 0) q.Bind(18, j.id);
    q.Bind(19, j.owner);
    q.Bind(20, j.deliveryFile);
    if (!q.Run()) return false;
    // The DEVMODE row is keyed by the job's id, which a new job has only once its own row is in.
    const int64_t id = j.id != 0 ? j.id : sqlite3_last_insert_rowid(s->Db());
    // An unchanged DEVMODE is not written again (same size: SQLite rewrites no page it holds).
    Stmt d(s,
           "INSERT INTO spl_job_devmodes(job, devmode) VALUES(?1, ?2)"
           " ON CONFLICT(job) DO UPDATE SET devmode=excluded.devmode WHERE devmode IS NOT excluded.devmode");
    d.Bind(1, id).BindBlob(2, j.devmode.data(), j.devmode.size());
    if (!d.Run()) return false;
    // Set after both statements have succeeded: when one of them fails, a new job keeps id 0 and a
    // later save inserts it again.
    j.id = id;
    return true;
  });
}

namespace {

// The state columns of a job's row (SaveJobState's); a NULL leaves its column as stored, so that
// SaveJobProgress writes through the same text (a process prepares it once).
const char* kSaveJobState =
    "UPDATE spl_jobs SET status=COALESCE(?2, status), status_text=COALESCE(?3, status_text),"
    " pages=COALESCE(?4, pages), pages_printed=COALESCE(?5, pages_printed), size=COALESCE(?6, size),"
    " elapsed=COALESCE(?7, elapsed), spooled=COALESCE(?8, spooled), spool_file=COALESCE(?9, spool_file),"
    " owner=COALESCE(?10, owner), delivery_file=COALESCE(?11, delivery_file) WHERE id=?1";

}  // namespace

// Writes what changes while a job runs. Every parameter is bound, so COALESCE takes the new value
// throughout, an empty string included. Printer, document, user, priority and DEVMODE stay as
// stored, and changes to them in j need SaveJob.
bool SaveJobState(const Job& j) {
  Store* s = Db();
  if (!s) return false;
  std::lock_guard<std::recursive_mutex> g(s->Lock());
  Stmt q(s, kSaveJobState);
  q.Bind(1, j.id).Bind(2, j.status).Bind(3, U8(j.statusText)).Bind(4, j.pages).Bind(5, j.pagesPrinted);
  q.Bind(6, j.size).Bind(7, j.elapsed).Bind(8, j.spooled ? 1 : 0).Bind(9, j.spoolFile).Bind(10, j.owner);
  q.Bind(11, j.deliveryFile);
  return q.Run();
}

bool SaveJobProgress(int64_t id, DWORD pages, int64_t size) {
  Store* s = Db();
  if (!s) return false;
  std::lock_guard<std::recursive_mutex> g(s->Lock());
  Stmt q(s, kSaveJobState);  // the bindings left out are NULL: their columns stay
  // The status is among the columns left alone, so one that another thread or process has set
  // meanwhile, such as a deletion, is not overwritten by a page count.
  q.Bind(1, id).Bind(4, static_cast<int64_t>(pages)).Bind(6, size);
  // An UPDATE that matches no row still succeeds in SQLite. The count of changed rows makes the
  // result false when the job's row is gone.
  return q.Run() && sqlite3_changes(s->Db()) == 1;
}

// No value means that the job's row is gone or that the store did not open.
std::optional<DWORD> JobStatus(int64_t id) {
  // Through the job's text, which every job prepares anyway: a text of its own costs more to
  // prepare than the rest of the row costs to read.
  const std::optional<Job> job = FindJob(id);
  if (!job) return std::nullopt;
  return job->status;
}

bool DeleteJobRow(int64_t id) {
  Store* s = Db();
  if (!s) return false;
  std::lock_guard<std::recursive_mutex> g(s->Lock());
  // Both rows go in one transaction, so no DEVMODE is left behind without its job. A job that kept
  // its DEVMODE in its own row has nothing in the second table, and that DELETE then matches
  // nothing.
  return s->Transact([&] {
    Stmt q(s, "DELETE FROM spl_jobs WHERE id=?1");
    q.Bind(1, id);
    Stmt d(s, "DELETE FROM spl_job_devmodes WHERE job=?1");
    d.Bind(1, id);
    return q.Run() && d.Run();
  });
}

// With create set, the root and the path are made where missing. The printer's name is used as
// given, not folded.
reg::KeyId PrinterKey(std::u16string_view printer, bool create) {
  // A lookup writes nothing: without the hive's root there is no printer's key either.
  reg::KeyId root = create ? reg::Root(u"HKLM") : reg::FindRoot(u"HKLM");
  std::u16string path = std::u16string(kPrintersPath) + u"\\" + std::u16string(printer);
  return create ? reg::Create(root, path) : reg::Find(root, path);
}

// Returns 0 when there is no printer's key; create is passed on, so asking with it makes the
// printer's key as well.
reg::KeyId PrinterSubKey(std::u16string_view printer, std::u16string_view keyName, bool create) {
  reg::KeyId key = PrinterKey(printer, create);
  if (!key) return 0;
  return create ? reg::Create(key, keyName) : reg::Find(key, keyName);
}

std::vector<BYTE> DefaultDevMode(std::u16string_view printer) {
  reg::KeyId key = PrinterKey(printer, false);
  auto v = key ? reg::Get(key, u"Default DevMode") : std::nullopt;
  // Noted even when the key or value is missing, since finding nothing is an answer the caller
  // acts on too.
  NoteDevModeRead(printer, false);
  return v ? v->data : std::vector<BYTE>();
}

bool SetDefaultDevMode(std::u16string_view printer, const std::vector<BYTE>& devmode) {
  reg::KeyId key = PrinterKey(printer, true);
  return key && reg::Set(key, u"Default DevMode", REG_BINARY, devmode.data(), devmode.size());
}

// The user's own DEVMODE, a value named after the printer under one key for all printers. Empty
// means the user has none; the printer's default is not tried here.
std::vector<BYTE> UserDevMode(std::u16string_view printer) {
  // Found without creating the user's hive: a read writes nothing to the store.
  const reg::KeyId user = reg::FindRoot(u"HKCU\\" + platform::CurrentUser());
  reg::KeyId key = user ? reg::Find(user, u"Printers\\DevModePerUser") : 0;
  auto v = key ? reg::Get(key, printer) : std::nullopt;
  NoteDevModeRead(printer, true);
  return v ? v->data : std::vector<BYTE>();
}

// The suffix keeps the two kinds of read apart: for a printer "Lab" the note is
// "Lab:DevModePerUser" or "Lab:Default DevMode".
void NoteDevModeRead(std::u16string_view printer, bool perUser) {
  reads::Note([&] { return std::u16string(printer) + (perUser ? u":DevModePerUser" : u":Default DevMode"); });
}

bool SetUserDevMode(std::u16string_view printer, const std::vector<BYTE>& devmode) {
  // Unlike UserDevMode, this may create the key, since a write needs somewhere to go.
  reg::KeyId key = reg::Create(reg::CurrentUserRoot(), u"Printers\\DevModePerUser");
  return key && reg::Set(key, printer, REG_BINARY, devmode.data(), devmode.size());
}

bool CopyDevMode(const DEVMODEW* dm, std::vector<BYTE>* out) {
  // dmDriverExtra lies before dmFields, so a dmSize reaching past dmFields proves that the
  // structure has the field read next. On false, *out is unchanged.
  if (!dm || dm->dmSize < offsetof(DEVMODEW, dmFields) + sizeof(DWORD)) return false;
  const BYTE* p = reinterpret_cast<const BYTE*>(dm);
  // The driver's private part follows the public one directly: dmSize 220 and dmDriverExtra 100
  // copy 320 bytes. The caller's memory must really hold that many.
  out->assign(p, p + dm->dmSize + dm->dmDriverExtra);
  return true;
}

std::u16string Widen8(const char* s) { return s ? Widen(s) : std::u16string(); }

std::string Narrow8(std::u16string_view s) {
  std::string out(s.size(), '\0');
  for (size_t i = 0; i < s.size(); ++i) out[i] = s[i] > 0xFF ? '?' : static_cast<char>(s[i]);
  return out;
}

}  // namespace plat::spl
