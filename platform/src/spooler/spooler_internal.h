// The spooler's private model: its tables in the store (printers, drivers, ports, jobs),
// the registry keys of a printer, printer handles and small shared helpers. Names compare
// without case; the store keeps them in UTF-8.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "registry/regstore.h"
#include "registry/store.h"
#include "system/handles.h"
#include "win/spooler.h"

namespace plat::spl {

inline constexpr char16_t kEnvironment[] = u"Windows x64";
inline constexpr DWORD kDriverVersion = 3;

// The store with the spooler's tables; null (last error ERROR_CANTOPEN) when unavailable.
Store* Db();

// Sets the last error and answers FALSE, for the BOOL calls.
BOOL Fail(DWORD error);
// A debug line naming the operation and the cause, on standard error when ZO_DEBUG is set.
void Debug(const char* operation, const std::string& cause);
int64_t NowMs();
// UTC time of a Unix time in milliseconds.
SYSTEMTIME ToSystemTime(int64_t ms);

struct Printer {
  int64_t id = 0;
  std::u16string name, driver, port, share, comment, location, sepFile, processor, datatype, parameters;
  DWORD attributes = 0, priority = 1, defaultPriority = 0, startTime = 0, untilTime = 0, status = 0;
};
std::optional<Printer> FindPrinter(std::u16string_view name);
std::optional<Printer> PrinterById(int64_t id);
std::vector<Printer> AllPrinters();
// Inserts (id 0: the new id is written back) or updates by id.
bool SavePrinter(Printer& p);
// Jobs of the printer not yet printed or deleted.
DWORD PendingJobs(int64_t printerId);

struct Driver {
  std::u16string name, environment;
  DWORD version = kDriverVersion;
  // Plain file names inside the driver directory.
  std::u16string driverFile, dataFile, configFile, helpFile;
  std::vector<std::u16string> dependentFiles;
  std::u16string monitor, datatype;
};
std::optional<Driver> FindDriver(std::u16string_view name);
std::vector<Driver> AllDrivers();
bool SaveDriver(const Driver& d);
// A full Windows path in the driver directory for a plain file name.
std::u16string DriverFilePath(std::u16string_view file);

enum PortKindCode : int { kFilePort = 0, kTcpPort = 1 };
// How long one job may take on a port whose timeout is not set: the connection, every byte
// and the printer's close of the connection, or the wait for a device or pipe.
inline constexpr DWORD kDefaultPortTimeoutSeconds = 300;
struct Port {
  std::u16string name;
  int kind = kFilePort;
  std::u16string target;  // file path, or host of a TCP port
  DWORD number = 0;       // TCP port number
  DWORD timeoutSeconds = 0;  // the whole delivery of one job; 0: kDefaultPortTimeoutSeconds
};
std::optional<Port> FindPort(std::u16string_view name);
std::vector<Port> AllPorts();
inline bool IsFilePseudoPort(const Port& p) { return p.kind == kFilePort && p.target.empty() && p.name == u"FILE:"; }

struct HeldDocument;
struct Job {
  int64_t id = 0, printer = 0;
  std::u16string document, user, machine, datatype, output, statusText;
  DWORD status = 0, priority = 1, pages = 0, pagesPrinted = 0;
  int64_t size = 0, submitted = 0, elapsed = 0;
  bool spooled = false;  // EndDocPrinter ran: the spool file is complete
  std::string spoolFile;  // host path
  std::vector<BYTE> devmode;
  // The process that spools or delivers the job (ProcessIdentity), so that a job whose
  // process is gone can be told from one in progress.
  std::string owner;
  // The copy of the job that a delivery to a regular file writes beside its target before
  // it renames it into place (host path; empty when none). Recorded before the copy is made,
  // so that the copy a killed delivery leaves is known by its exact name.
  std::string deliveryFile;
  // The document's bytes when EndDocPrinter delivers it from memory (null: the spool file
  // holds them). Not stored: the job's row then says the document is not spooled.
  const HeldDocument* held = nullptr;
};
std::optional<Job> FindJob(int64_t id);
std::vector<Job> JobsOf(int64_t printerId);
// The job with, in *earlier, how many jobs of its printer before it (by id) have none of the
// status bits in `finished`: counted in the store, without reading the jobs, in the statement
// that reads the job (one snapshot).
std::optional<Job> FindJobPlaced(int64_t id, DWORD finished, int64_t* earlier);
bool SaveJob(Job& j);
// Writes what spooling and delivering a job change (status and its text, pages, pages printed,
// size, elapsed time, spooled, spool file, owner, delivery file) and leaves the rest of its row,
// the DEVMODE among it, as stored. False when the store fails (a job that is gone, as with
// SaveJob, is no failure).
bool SaveJobState(const Job& j);
// Writes the pages and bytes spooled so far and nothing else; false when the store fails or
// the job is gone (a cancel removes its row).
bool SaveJobProgress(int64_t id, DWORD pages, int64_t size);
// The job's status, read without the rest of its row; nullopt when the job is gone.
std::optional<DWORD> JobStatus(int64_t id);
bool DeleteJobRow(int64_t id);

// This process as a job's owner: the boot, the process id and its start time, so that a
// later process with the same id is not taken for it.
const std::string& ProcessIdentity();
// Whether the process a job's owner names still runs (false for an empty owner).
bool OwnerAlive(const std::string& owner);
// A job left spooling or printing by a process that is gone is failed: its status becomes
// an error, and the spool file of a job that was still spooling is removed (it holds part
// of a document that will never be complete). Answers whether the job was changed.
bool RecoverIfOrphaned(Job& job);
// A job left printing also loses the copy its delivery was writing (Job::deliveryFile).
// Recovers every such job of the store.
void RecoverOrphanedJobs();

// Registry: HKLM "System\CurrentControlSet\Control\Print\Printers\<printer>" and its keys.
reg::KeyId PrinterKey(std::u16string_view printer, bool create);
reg::KeyId PrinterSubKey(std::u16string_view printer, std::u16string_view keyName, bool create);
// The printer's "Default DevMode" (empty when there is none).
std::vector<BYTE> DefaultDevMode(std::u16string_view printer);
bool SetDefaultDevMode(std::u16string_view printer, const std::vector<BYTE>& devmode);
// The current user's own DEVMODE of the printer (HKCU "Printers\DevModePerUser").
std::vector<BYTE> UserDevMode(std::u16string_view printer);
bool SetUserDevMode(std::u16string_view printer, const std::vector<BYTE>& devmode);
// Notes a read of the printer's default or per-user DEVMODE (platform/storereads.h), as the two
// reads above do, for a call that answers one from what it read before.
void NoteDevModeRead(std::u16string_view printer, bool perUser);
// Copies a DEVMODE given by a caller (dmSize + dmDriverExtra bytes); false when its
// dmSize is too small to be one.
bool CopyDevMode(const DEVMODEW* dm, std::vector<BYTE>* out);

// A document kept in memory while it is spooled: the bytes WritePrinter was given, in blocks,
// while they fit kHeldDocumentBytes (a page or two of any printer language). A job delivered as soon as it is spooled (the printer and
// the job not paused, the printer keeping no printed jobs) is delivered from these bytes, and
// its spool file is written only when the job stays in the queue after the delivery (it
// failed): the bytes of a job printed at once never go through a file of their own.
inline constexpr size_t kHeldDocumentBytes = 256u << 10;
struct HeldDocument {
  static constexpr size_t kBlockBytes = 64u << 10;
  std::vector<std::unique_ptr<char[]>> blocks;
  size_t size = 0;
  // Appends the bytes; false when memory for them cannot be had (the document is unchanged).
  bool Append(const char* p, size_t n);
  // Calls sink(data, size) for each block in order; stops at the first error it answers.
  template <class Sink>
  DWORD ForEachBlock(Sink sink) const {
    size_t left = size;
    for (const auto& b : blocks) {
      const size_t n = left < kBlockBytes ? left : kBlockBytes;
      if (n == 0) break;
      if (DWORD e = sink(b.get(), n)) return e;
      left -= n;
    }
    return 0;
  }
};
// Writes the held document to the job's spool file and makes it durable; on success the job
// is spooled and no longer held. False (with a debug line) when the file cannot be written.
bool WriteHeldDocument(Job& job, const HeldDocument& document);

struct PrinterHandle : Object {
  enum Kind { kServer, kPrinter, kJob } kind = kPrinter;
  int64_t printer = 0;
  std::u16string printerName;
  // "\\<computer>" when the printer was opened by its name qualified with this machine's
  // name; the printer's names are then reported in that form, as a connection sees them.
  std::u16string server;
  DWORD access = 0;
  bool administer = false;  // PRINTER_ACCESS_ADMINISTER or SERVER_ACCESS_ADMINISTER granted
  bool xcvTcpMonitor = false;  // a server handle on the Standard TCP/IP Port monitor (XcvDataW)
  std::u16string datatype;  // from PRINTER_DEFAULTS
  std::vector<BYTE> devmode;  // from PRINTER_DEFAULTS
  // The document being spooled through this handle (job 0: none) and the job of a
  // "<printer>,Job <n>" handle.
  int64_t job = 0;
  int fd = -1;
  int64_t written = 0;
  DWORD pages = 0;
  bool inPage = false;
  // The first WritePrinter failure of the document: the spool file misses bytes, so the
  // document is refused from then on and never delivered.
  DWORD spoolError = 0;
  // The document's bytes while they are kept in memory (holding), else written to fd.
  HeldDocument document;
  bool holding = true;
  // The printer keys this handle's data calls found, by the printer's name and the key's name
  // as asked: the store's key ids are never given again, so an id that still exists is the key
  // it was. Used under the store's lock.
  struct FoundKey {
    uint64_t store = 0;  // Store::Serial() of the connection that found it
    std::u16string printerName, keyName;
    reg::KeyId id = 0;
  };
  std::vector<FoundKey> foundKeys;
  // The printer's row as HandlePrinter last read it, with the store's content mark of that
  // read: while the mark holds, no one has changed the store since, and the row is answered
  // without reading it again. Used under the store's lock.
  struct HeldRow {
    Store::ContentMark mark;
    Printer row;
  };
  mutable std::optional<HeldRow> held;
  // Values the handle's data calls found, each with the store's content mark of its read, all
  // of one mark (those of an older mark are dropped when a value of a newer one is kept):
  // while the printer's row is held at that mark, no one has changed the store since, and a
  // value asked again by the same key and name is answered without reading it again. Used
  // under the store's lock.
  struct HeldValue {
    Store::ContentMark mark;
    std::u16string keyName, valueName;
    reg::Value value;
  };
  std::vector<HeldValue> heldValues;
  // What GetPrinter read beside the row at one level (the DEVMODE it answers and the jobs
  // waiting), and the printer's driver as GetPrinterDriver read it, each with the store's content
  // mark of its read: answered again while the row is held at that mark and the store is known
  // unchanged without a statement (HeldRow). Used under the store's lock.
  struct HeldView {
    Store::ContentMark mark;
    DWORD level = 0;
    std::vector<BYTE> devmode;
    DWORD jobs = 0;
    bool defaultRead = false;  // the printer's DEVMODE was read (else only the user's, or none)
    std::u16string user;  // whose DEVMODE it answers (platform::CurrentUser at the read)
  };
  std::optional<HeldView> heldView;
  struct HeldDriver {
    Store::ContentMark mark;
    Driver driver;
  };
  std::optional<HeldDriver> heldDriver;
  // The status of the document's job as WritePrinter last read it, with the store's content
  // mark of its read: while the store is known unchanged since, no cancel (a commit) came.
  struct HeldStatus {
    Store::ContentMark mark;
    int64_t job = 0;
    DWORD status = 0;
  };
  std::optional<HeldStatus> heldStatus;
  ~PrinterHandle() override;
};
// The handle's object; null with ERROR_INVALID_HANDLE as the last error.
std::shared_ptr<PrinterHandle> GetPrinter(HANDLE h);
// The printer handle's current row; null (ERROR_INVALID_HANDLE or ERROR_INVALID_PRINTER_NAME
// when the printer was deleted since) for other handles. The row is read again only when the
// store changed since the handle last read it (Store::Mark).
std::optional<Printer> HandlePrinter(const PrinterHandle& h);
// The row the handle holds and its mark when the store is known unchanged since the row was read
// without running a statement (Store::MarkIfUnchanged); null otherwise (the caller reads). The
// caller holds the store's lock, for as long as it uses what the handle holds.
const PrinterHandle::HeldRow* HeldRow(Store& store, const PrinterHandle& h);

// Delivers a spooled job to its output file or port. Answers ERROR_SUCCESS or the error;
// the job's status tells the outcome either way.
DWORD DeliverJob(Job& job);
// Removes the copy a delivery left beside its target (Job::deliveryFile): only a regular file
// of this user at that exact name, never what a link there points to.
void RemoveDeliveryCopy(const std::string& path);
// Delivers the spooled, unpaused jobs of a printer that is not paused.
void DeliverWaitingJobs(int64_t printerId);
// Removes a job's row and spool file.
void RemoveJob(const Job& job);
// Drops the document being spooled through the handle (AbortPrinter, ClosePrinter).
void AbandonDocument(PrinterHandle& h);

// Latin-1 widening of 8-bit text and its inverse ('?' for units above 0xFF).
std::u16string Widen8(const char* s);
std::string Narrow8(std::u16string_view s);

}  // namespace plat::spl
