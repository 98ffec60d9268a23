#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <string_view>
#include <vector>

#include "files/paths.h"
#include "platform/admin.h"
#include "platform/settings.h"
#include "spooler/spooler_internal.h"
#include "spooler/spooler_pack.h"
#include "strings/text.h"
#include "win/sync.h"

namespace plat::spl {
namespace {

std::u16string MachineName() {
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) != 0) return u"\\\\localhost";
  return u"\\\\" + Utf8ToUtf16(host);
}

bool IsRawDatatype(std::u16string_view type) { return type.size() >= 3 && EqualNoCase(type.substr(0, 3), u"RAW"); }

bool Waiting(const Job& j) {
  return j.spooled && !(j.status & (JOB_STATUS_PAUSED | JOB_STATUS_PRINTED | JOB_STATUS_PRINTING |
                                    JOB_STATUS_ERROR | JOB_STATUS_DELETED | JOB_STATUS_DELETING));
}

// The document of a handle, or the error.
std::shared_ptr<PrinterHandle> DocumentHandle(HANDLE hPrinter) {
  auto h = GetPrinter(hPrinter);
  if (h && (h->kind != PrinterHandle::kPrinter || h->job == 0)) {
    SetLastError(ERROR_SPL_NO_STARTDOC);
    return nullptr;
  }
  return h;
}

void EndDocument(PrinterHandle& h) {
  if (h.fd >= 0) close(h.fd);
  h.fd = -1;
  h.document = HeldDocument();
  h.holding = true;
  h.job = 0;
  h.written = 0;
  h.pages = 0;
  h.inPage = false;
  h.spoolError = 0;
}

// The status of the job of the handle's document: as the last call read it while the store is
// known unchanged since, else read in a snapshot whose mark it is then held with. Nullopt when
// the job is gone.
std::optional<DWORD> DocumentStatus(PrinterHandle& h) {
  Store* s = Db();
  if (!s) return std::nullopt;
  std::lock_guard<std::recursive_mutex> g(s->Lock());
  if (h.heldStatus && h.heldStatus->job == h.job) {
    const std::optional<Store::ContentMark> unchanged = s->MarkIfUnchanged();
    if (unchanged && *unchanged == h.heldStatus->mark) return h.heldStatus->status;
  }
  ReadScope reading(s);
  const std::optional<DWORD> status = JobStatus(h.job);
  // The snapshot's mark: the status's statement began it, so it costs no statement.
  const std::optional<Store::ContentMark> mark = s->ReadsOneSnapshot() ? s->Mark() : std::nullopt;
  if (status && mark)
    h.heldStatus = PrinterHandle::HeldStatus{*mark, h.job, *status};
  else
    h.heldStatus.reset();
  return status;
}

// Writes to the document's spool file; false (with the error kept in spoolError and a debug
// line) when not every byte could be written. done: the bytes written.
bool WriteSpoolFile(PrinterHandle& h, const char* p, size_t n, size_t* done) {
  *done = 0;
  while (*done < n) {
    ssize_t w = write(h.fd, p + *done, n - *done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      int err = errno;
      Debug("WritePrinter", "cannot write the spool file of job " + std::to_string(h.job) + ": " + std::strerror(err));
      h.spoolError = err == ENOSPC || err == EFBIG || err == EDQUOT ? ERROR_DISK_FULL : ERROR_WRITE_FAULT;
      return false;
    }
    *done += static_cast<size_t>(w);
  }
  return true;
}

// Moves the document held in memory to its spool file, where the rest of it is written.
bool WriteHeldToSpoolFile(PrinterHandle& h) {
  h.holding = false;
  const HeldDocument document = std::move(h.document);
  h.document = HeldDocument();
  size_t done = 0;
  return document.ForEachBlock([&](const char* p, size_t n) -> DWORD {
    return WriteSpoolFile(h, p, n, &done) ? 0 : h.spoolError;
  }) == 0;
}

// Whether a job that has just been spooled is delivered at once and then leaves the queue:
// neither it nor its printer is paused, and the printer keeps no printed jobs.
bool DeliversAtOnce(const Job& job) {
  if (job.status & (JOB_STATUS_PAUSED | JOB_STATUS_PRINTED | JOB_STATUS_PRINTING | JOB_STATUS_ERROR |
                    JOB_STATUS_DELETED | JOB_STATUS_DELETING))
    return false;
  auto p = PrinterById(job.printer);
  return p && !(p->status & PRINTER_STATUS_PAUSED) && !(p->attributes & PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS);
}

// Delivers a job from its document held in memory. Until the delivery ends the job's row says
// the document is not spooled (a process that dies meanwhile leaves a job that cannot be
// restarted from a spool file that never held it); a job that stays in the queue (its
// delivery failed) gets its spool file written and made durable, and is then spooled.
BOOL DeliverHeldDocument(Job& job, const HeldDocument& document, int64_t written, DWORD pages) {
  job.size = written;
  job.pages = pages;
  job.status &= ~static_cast<DWORD>(JOB_STATUS_SPOOLING);
  job.held = &document;
  DWORD error = DeliverJob(job);
  job.held = nullptr;
  if (error == ERROR_SUCCESS) return TRUE;
  if (JobStatus(job.id) && (!WriteHeldDocument(job, document) || !SaveJobState(job)))
    Debug("EndDocPrinter", "job " + std::to_string(job.id) + ": its document could not be kept for a restart");
  return Fail(error);
}

// The spool folder holds documents: it is the store's owner's alone, also when an earlier
// version made it readable by everyone.
bool MakeSpoolDirectory(const std::string& dir) {
  struct stat st;
  if (stat(dir.c_str(), &st) != 0) {
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST && !plat::MakeHostDirectories(dir)) return false;
    if (stat(dir.c_str(), &st) != 0) return false;
  }
  if (!S_ISDIR(st.st_mode)) return false;
  if ((st.st_mode & 077) && st.st_uid == geteuid()) chmod(dir.c_str(), st.st_mode & 0700);
  return true;
}

constexpr DWORD kFinishedJob = JOB_STATUS_PRINTED | JOB_STATUS_DELETED;

// A job's place in its printer's queue from the jobs before it that are not finished (counted
// in the store, so that asking for one job does not read every job of the printer).
DWORD Position(int64_t earlier) { return static_cast<DWORD>(std::min<int64_t>(earlier + 1, 0xFFFFFFFF)); }

// The places of a printer's jobs read in id order, all at once.
std::vector<DWORD> Positions(const std::vector<Job>& all) {
  std::vector<DWORD> positions;
  positions.reserve(all.size());
  DWORD pos = 1;
  for (const auto& j : all) {
    positions.push_back(pos);
    if (!(j.status & kFinishedJob)) ++pos;
  }
  return positions;
}

bool FillJob(Packer& pk, size_t i, DWORD level, const Job& j, const Printer& p, DWORD position) {
  JOB_INFO_2W r{};
  r.JobId = static_cast<DWORD>(j.id);
  r.pPrinterName = pk.Str(p.name);
  r.pMachineName = pk.Str(j.machine);
  r.pUserName = pk.Str(j.user);
  r.pDocument = pk.Str(j.document);
  if (level == 2) r.pNotifyName = pk.Str(j.user);
  r.pDatatype = pk.Str(j.datatype);
  if (level == 2) {
    r.pPrintProcessor = pk.Str(p.processor);
    r.pParameters = pk.Str(u"");
    r.pDriverName = pk.Str(p.driver);
    r.pDevMode = pk.DevMode(j.devmode);
  }
  r.pStatus = pk.StrOrNull(j.statusText);
  r.Status = j.status;
  r.Priority = j.priority;
  r.Position = position;
  r.TotalPages = j.pages;
  r.Size = static_cast<DWORD>(std::min<int64_t>(j.size, 0xFFFFFFFF));
  r.Submitted = ToSystemTime(j.submitted);
  r.Time = static_cast<DWORD>(std::min<int64_t>(j.elapsed, 0xFFFFFFFF));
  r.PagesPrinted = j.pagesPrinted;
  if (level == 2) {
    pk.Put(i, r);
    return true;
  }
  JOB_INFO_1W r1{};
  r1.JobId = r.JobId;
  r1.pPrinterName = r.pPrinterName;
  r1.pMachineName = r.pMachineName;
  r1.pUserName = r.pUserName;
  r1.pDocument = r.pDocument;
  r1.pDatatype = r.pDatatype;
  r1.pStatus = r.pStatus;
  r1.Status = r.Status;
  r1.Priority = r.Priority;
  r1.Position = r.Position;
  r1.TotalPages = r.TotalPages;
  r1.PagesPrinted = r.PagesPrinted;
  r1.Submitted = r.Submitted;
  pk.Put(i, r1);
  return true;
}

BOOL PackJobs(DWORD level, const std::vector<Job>& jobs, const std::vector<DWORD>& positions, const Printer& p,
              LPBYTE buf, DWORD cb, LPDWORD needed) {
  auto fill = [&](Packer& pk, size_t i) { FillJob(pk, i, level, jobs[i], p, positions[i]); };
  if (level == 1) return PackRecords<JOB_INFO_1W>(buf, cb, needed, jobs.size(), fill);
  if (level == 2) return PackRecords<JOB_INFO_2W>(buf, cb, needed, jobs.size(), fill);
  return Fail(ERROR_INVALID_LEVEL);
}

// Delivers a job now unless it or its printer is paused.
DWORD DeliverIfReady(Job& job) {
  auto p = PrinterById(job.printer);
  if (!p || (p->status & PRINTER_STATUS_PAUSED) || !Waiting(job)) return ERROR_SUCCESS;
  return DeliverJob(job);
}

DWORD RunCommand(Job& job, DWORD command) {
  switch (command) {
    case 0:
    case JOB_CONTROL_SENT_TO_PRINTER:
    case JOB_CONTROL_LAST_PAGE_EJECTED:
      return SaveJob(job) ? ERROR_SUCCESS : ERROR_CANTWRITE;
    case JOB_CONTROL_PAUSE:
      job.status |= JOB_STATUS_PAUSED;
      return SaveJob(job) ? ERROR_SUCCESS : ERROR_CANTWRITE;
    case JOB_CONTROL_RESUME:
      job.status &= ~static_cast<DWORD>(JOB_STATUS_PAUSED);
      if (!SaveJob(job)) return ERROR_CANTWRITE;
      return DeliverIfReady(job);
    case JOB_CONTROL_CANCEL:
    case JOB_CONTROL_DELETE:
      // A document still being spooled finds its job gone at its next call.
      RemoveJob(job);
      return ERROR_SUCCESS;
    case JOB_CONTROL_RESTART:
      if (!job.spooled || job.spoolFile.empty()) return ERROR_INVALID_PRINTER_STATE;
      job.status &= ~static_cast<DWORD>(JOB_STATUS_ERROR | JOB_STATUS_PRINTED | JOB_STATUS_COMPLETE);
      job.pagesPrinted = 0;
      if (!SaveJob(job)) return ERROR_CANTWRITE;
      return DeliverIfReady(job);
  }
  return ERROR_INVALID_PARAMETER;
}

// The kernel's identity of this boot; empty when it cannot be read.
// The first line of a small file under /proc, or empty when it cannot be read. Read with one
// system call: the job's owner is made at every StartDocPrinter, and a file stream costs a
// locale and a buffer each time.
std::string FirstLine(const char* path) {
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "";
  char buf[1024];
  ssize_t n = read(fd, buf, sizeof buf);
  close(fd);
  if (n <= 0) return "";
  std::string_view text(buf, static_cast<size_t>(n));
  return std::string(text.substr(0, text.find('\n')));
}

std::string BootId() { return FirstLine("/proc/sys/kernel/random/boot_id"); }

// The start time of a running process (clock ticks after boot), or empty when there is no
// such process or it has ended (a zombie).
std::string StartTime(pid_t pid) {
  const std::string line = FirstLine(("/proc/" + std::to_string(pid) + "/stat").c_str());
  // The command name in parentheses may hold spaces; the fields after it are plain.
  size_t close = line.rfind(')');
  if (close == std::string::npos) return "";
  std::vector<std::string_view> fields;
  const std::string_view rest = std::string_view(line).substr(close + 1);
  for (size_t at = 0; at < rest.size() && fields.size() < 20;) {
    at = rest.find_first_not_of(" \t", at);
    if (at == std::string_view::npos) break;
    size_t end = std::min(rest.find_first_of(" \t", at), rest.size());
    fields.push_back(rest.substr(at, end - at));
    at = end;
  }
  // The state is field 3; the start time is field 22.
  if (fields.empty() || fields[0] == "Z" || fields[0] == "X" || fields[0] == "x") return "";
  if (fields.size() < 20) return "";
  return std::string(fields[19]);
}

// The spooling and printing states that a live process holds.
constexpr DWORD kInProgress = JOB_STATUS_SPOOLING | JOB_STATUS_PRINTING;

}  // namespace

const std::string& ProcessIdentity() {
  // A forked child is another process: the identity is made afresh when the id changes.
  static thread_local pid_t pid = 0;
  static thread_local std::string identity;
  const auto current = static_cast<pid_t>(GetCurrentProcessId());
  if (pid != current) {
    pid = current;
    identity = BootId() + "/" + std::to_string(pid) + "/" + StartTime(pid);
  }
  return identity;
}

bool OwnerAlive(const std::string& owner) {
  if (!owner.empty() && owner == ProcessIdentity()) return true;
  size_t first = owner.find('/');
  size_t second = first == std::string::npos ? std::string::npos : owner.find('/', first + 1);
  if (second == std::string::npos) return false;
  if (owner.compare(0, first, BootId()) != 0) return false;
  std::string pidText = owner.substr(first + 1, second - first - 1);
  char* end = nullptr;
  long pid = std::strtol(pidText.c_str(), &end, 10);
  if (pidText.empty() || *end || pid <= 0) return false;
  std::string start = StartTime(static_cast<pid_t>(pid));
  return !start.empty() && owner.compare(second + 1, std::string::npos, start) == 0;
}

bool RecoverIfOrphaned(Job& job) {
  if (!(job.status & kInProgress) || OwnerAlive(job.owner)) return false;
  Store* s = Db();
  if (!s) return false;
  bool recovered = false;
  // Read again inside one transaction: another process may have recovered or taken it.
  s->Transact([&] {
    auto fresh = FindJob(job.id);
    if (!fresh || !(fresh->status & kInProgress) || OwnerAlive(fresh->owner)) return true;
    Debug("recovery", "job " + std::to_string(fresh->id) + " was left by a process that ended (" + fresh->owner + ")");
    if ((fresh->status & JOB_STATUS_SPOOLING) || !fresh->spooled) {
      // Part of a document, or a document delivered from memory whose spool file never held
      // it: it can never be completed or delivered.
      if (!fresh->spoolFile.empty()) unlink(fresh->spoolFile.c_str());
      fresh->spoolFile.clear();
      fresh->spooled = false;
    }
    if (!fresh->deliveryFile.empty()) {
      // A delivery killed before its rename: the copy beside the target holds the job.
      RemoveDeliveryCopy(fresh->deliveryFile);
      fresh->deliveryFile.clear();
    }
    fresh->status = (fresh->status & ~kInProgress) | JOB_STATUS_ERROR;
    fresh->owner.clear();
    recovered = SaveJob(*fresh);
    if (recovered) job = *fresh;
    return recovered;
  });
  return recovered;
}

void RecoverOrphanedJobs() {
  Store* s = Db();
  if (!s) return;
  std::vector<Job> jobs;
  {
    std::lock_guard<std::recursive_mutex> g(s->Lock());
    Stmt q(s, "SELECT id, status, owner FROM spl_jobs WHERE (status & ?1) != 0");
    q.Bind(1, kInProgress);
    while (q.Step() == SQLITE_ROW) {
      Job j;
      j.id = q.Int(0);
      j.status = static_cast<DWORD>(q.Int(1));
      j.owner = q.Text(2);
      jobs.push_back(std::move(j));
    }
  }
  for (Job& j : jobs) RecoverIfOrphaned(j);
}

void RemoveJob(const Job& job) {
  if (!job.spoolFile.empty()) unlink(job.spoolFile.c_str());
  DeleteJobRow(job.id);
}

void AbandonDocument(PrinterHandle& h) {
  int64_t id = h.job;
  EndDocument(h);
  if (auto j = FindJob(id)) RemoveJob(*j);
}

void DeliverWaitingJobs(int64_t printerId) {
  for (auto& j : JobsOf(printerId))
    if (Waiting(j)) DeliverIfReady(j);
}

}  // namespace plat::spl

using namespace plat;
using namespace plat::spl;

namespace platform {

std::string SpoolDirectory() {
  std::string store = StorePath();
  auto slash = store.rfind('/');
  return (slash == std::string::npos ? std::string(".") : store.substr(0, slash)) + "/spool";
}

}  // namespace platform

extern "C" DWORD WINAPI StartDocPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pDocInfo) {
  auto h = GetPrinter(hPrinter);
  if (!h) return 0;
  if (h->kind != PrinterHandle::kPrinter) return Fail(ERROR_INVALID_HANDLE);
  if (Level != 1) return Fail(ERROR_INVALID_LEVEL);
  if (!pDocInfo) return Fail(ERROR_INVALID_PARAMETER);
  if (h->job) return Fail(ERROR_INVALID_PRINTER_STATE);
  const auto* doc = reinterpret_cast<const DOC_INFO_1W*>(pDocInfo);
  Job job;
  {
    // The printer's row, its port, its DEVMODE and the jobs left in progress, read as one.
    ReadScope reading(Db() ? plat::reg::Storage() : nullptr);
    auto p = HandlePrinter(*h);
    if (!p) return 0;
    job.printer = p->id;
    job.document = plat::WView(doc->pDocName);
    job.output = plat::WView(doc->pOutputFile);
    job.datatype = doc->pDatatype ? std::u16string(plat::WView(doc->pDatatype))
                                  : (!h->datatype.empty() ? h->datatype : p->datatype);
    if (job.datatype.empty()) job.datatype = u"RAW";
    if (!IsRawDatatype(job.datatype)) return Fail(ERROR_INVALID_DATATYPE);
    auto port = FindPort(p->port);
    if (!port) return Fail(ERROR_UNKNOWN_PORT);
    if (job.output.empty() && IsFilePseudoPort(*port)) {
      Debug("StartDocPrinter", "the port FILE: needs an output file");
      return Fail(ERROR_INVALID_PARAMETER);
    }
    job.user = platform::CurrentUser();
    job.machine = MachineName();
    job.status = JOB_STATUS_SPOOLING;
    job.priority = p->defaultPriority ? p->defaultPriority : DEF_PRIORITY;
    job.submitted = NowMs();
    job.devmode = !h->devmode.empty() ? h->devmode : DefaultDevMode(p->name);
    job.owner = ProcessIdentity();
    // Jobs that a killed process left spooling are failed and their spool files removed (each
    // in a write transaction of its own, which ends the scope's snapshot first).
    RecoverOrphanedJobs();
  }
  std::string dir = platform::SpoolDirectory();
  if (!MakeSpoolDirectory(dir)) return Fail(ERROR_PATH_NOT_FOUND);
  // The row and the spool file named by its id go in as one write, before the file is made:
  // the DEVMODE is written once in the job's life, and a process killed before it made the
  // file leaves a job whose file is simply missing.
  Store* store = Db();
  if (!store || !store->Transact([&] {
        if (!SaveJob(job)) return false;
        job.spoolFile = dir + "/" + std::to_string(job.id) + ".spl";
        return SaveJobState(job);
      }))
    return Fail(ERROR_CANTWRITE);
  int fd = open(job.spoolFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    Debug("StartDocPrinter", "cannot create " + job.spoolFile);
    // A file of that name that is there already is not this job's to remove.
    job.spoolFile.clear();
    RemoveJob(job);
    return Fail(ERROR_CANTWRITE);
  }
  h->job = job.id;
  h->fd = fd;
  h->written = 0;
  h->pages = 0;
  h->inPage = false;
  h->spoolError = 0;
  return static_cast<DWORD>(job.id);
}

extern "C" DWORD WINAPI StartDocPrinterA(HANDLE hPrinter, DWORD Level, LPBYTE pDocInfo) {
  if (Level != 1 || !pDocInfo) return StartDocPrinterW(hPrinter, Level, pDocInfo);
  const auto* a = reinterpret_cast<const DOC_INFO_1A*>(pDocInfo);
  std::u16string name = Widen8(a->pDocName), output = Widen8(a->pOutputFile), type = Widen8(a->pDatatype);
  DOC_INFO_1W w{a->pDocName ? name.data() : nullptr, a->pOutputFile ? output.data() : nullptr,
                a->pDatatype ? type.data() : nullptr};
  return StartDocPrinterW(hPrinter, 1, reinterpret_cast<LPBYTE>(&w));
}

extern "C" BOOL WINAPI StartPagePrinter(HANDLE hPrinter) {
  auto h = DocumentHandle(hPrinter);
  if (!h) return FALSE;
  h->inPage = true;
  return TRUE;
}

extern "C" BOOL WINAPI EndPagePrinter(HANDLE hPrinter) {
  auto h = DocumentHandle(hPrinter);
  if (!h) return FALSE;
  if (!h->inPage) return TRUE;
  h->inPage = false;
  ++h->pages;
  if (SaveJobProgress(h->job, h->pages, h->written)) return TRUE;
  return Fail(JobStatus(h->job) ? ERROR_CANTWRITE : ERROR_PRINT_CANCELLED);
}

extern "C" BOOL WINAPI WritePrinter(HANDLE hPrinter, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten) {
  if (pcWritten) *pcWritten = 0;
  auto h = DocumentHandle(hPrinter);
  if (!h) return FALSE;
  if (!pcWritten || (cbBuf && !pBuf)) return Fail(ERROR_INVALID_PARAMETER);
  // The status alone: a cancel removes the row or marks it deleting.
  const std::optional<DWORD> status = DocumentStatus(*h);
  if (!status || (*status & (JOB_STATUS_DELETING | JOB_STATUS_DELETED))) return Fail(ERROR_PRINT_CANCELLED);
  if (h->spoolError) return Fail(h->spoolError);
  const char* p = static_cast<const char*>(pBuf);
  if (h->holding) {
    if (h->document.size + cbBuf <= kHeldDocumentBytes && h->document.Append(p, cbBuf)) {
      h->written += cbBuf;
      *pcWritten = cbBuf;
      return TRUE;
    }
    // Too large to hold: the bytes held go to the spool file first, and the rest after them.
    if (!WriteHeldToSpoolFile(*h)) return Fail(h->spoolError);
  }
  size_t done = 0;
  const bool whole = WriteSpoolFile(*h, p, cbBuf, &done);
  h->written += static_cast<int64_t>(done);
  *pcWritten = static_cast<DWORD>(done);
  return whole ? TRUE : Fail(h->spoolError);
}

extern "C" BOOL WINAPI EndDocPrinter(HANDLE hPrinter) {
  auto h = DocumentHandle(hPrinter);
  if (!h) return FALSE;
  if (h->inPage) ++h->pages;
  std::optional<Job> job;
  bool atOnce = false;
  {
    // The job and its printer as one.
    ReadScope reading(Db());
    job = FindJob(h->job);
    // A document held in memory is delivered from there when the job goes out at once; else it
    // goes to the spool file now, which is made durable before the job is marked spooled.
    atOnce = job && h->holding && !h->spoolError && DeliversAtOnce(*job);
  }
  if (job && h->holding && !atOnce) WriteHeldToSpoolFile(*h);
  // The bytes and the size a restart reads; the file's times need no wait.
  bool flushed = atOnce || fdatasync(h->fd) == 0;
  flushed = close(h->fd) == 0 && flushed;
  h->fd = -1;
  int64_t written = h->written;
  DWORD pages = h->pages;
  if (!job) {
    EndDocument(*h);
    return Fail(ERROR_PRINT_CANCELLED);
  }
  DWORD spoolError = h->spoolError ? h->spoolError : flushed ? 0 : DWORD(ERROR_WRITE_FAULT);
  if (atOnce && !spoolError) {
    const HeldDocument document = std::move(h->document);
    EndDocument(*h);
    return DeliverHeldDocument(*job, document, written, pages);
  }
  EndDocument(*h);
  if (spoolError) {
    // The spool file misses bytes: the job fails and what it holds is never delivered.
    Debug("EndDocPrinter", "job " + std::to_string(job->id) + " was not spooled whole, error " +
                               std::to_string(spoolError));
    unlink(job->spoolFile.c_str());
    job->spoolFile.clear();
    job->size = written;
    job->pages = pages;
    job->status = (job->status & ~static_cast<DWORD>(JOB_STATUS_SPOOLING)) | JOB_STATUS_ERROR;
    if (!SaveJobState(*job)) Debug("EndDocPrinter", "job " + std::to_string(job->id) + ": its failure is not stored");
    return Fail(spoolError);
  }
  job->size = written;
  job->pages = pages;
  job->spooled = true;
  job->status &= ~static_cast<DWORD>(JOB_STATUS_SPOOLING);
  if (!SaveJobState(*job)) return Fail(ERROR_CANTWRITE);
  DWORD error = DeliverIfReady(*job);
  return error == ERROR_SUCCESS ? TRUE : Fail(error);
}

extern "C" BOOL WINAPI AbortPrinter(HANDLE hPrinter) {
  auto h = DocumentHandle(hPrinter);
  if (!h) return FALSE;
  AbandonDocument(*h);
  return TRUE;
}

extern "C" BOOL WINAPI GetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD cbBuf,
                               LPDWORD pcbNeeded) {
  auto h = GetPrinter(hPrinter);
  if (!h) return FALSE;
  // The job, its place and the printer's row in one read transaction, which the job's statement
  // begins: the row's check by the store's mark then costs no statement of its own.
  if (h->kind == PrinterHandle::kServer) return Fail(ERROR_INVALID_HANDLE);
  ReadScope reading(Db());
  int64_t earlier = 0;
  auto job = FindJobPlaced(JobId, kFinishedJob, &earlier);
  auto p = HandlePrinter(*h);
  if (!p) return FALSE;
  if (!job || job->printer != p->id) return Fail(ERROR_INVALID_PARAMETER);
  RecoverIfOrphaned(*job);
  return PackJobs(Level, {*job}, {Position(earlier)}, *p, pJob, cbBuf, pcbNeeded);
}

extern "C" BOOL WINAPI EnumJobsW(HANDLE hPrinter, DWORD FirstJob, DWORD NoJobs, DWORD Level, LPBYTE pJob, DWORD cbBuf,
                                 LPDWORD pcbNeeded, LPDWORD pcReturned) {
  if (!pcReturned) return Fail(ERROR_INVALID_PARAMETER);
  *pcReturned = 0;
  auto h = GetPrinter(hPrinter);
  if (!h) return FALSE;
  // The printer's row and its jobs as one (a job recovered from a process that ended is written
  // in a transaction of its own, after which the scope reads anew).
  ReadScope reading(Db());
  auto p = HandlePrinter(*h);
  if (!p) return FALSE;
  RecoverOrphanedJobs();
  std::vector<Job> all = JobsOf(p->id), jobs;
  const std::vector<DWORD> allPositions = Positions(all);
  std::vector<DWORD> positions;
  for (size_t i = FirstJob; i < all.size() && jobs.size() < NoJobs; ++i) {
    jobs.push_back(all[i]);
    positions.push_back(allPositions[i]);
  }
  if (!PackJobs(Level, jobs, positions, *p, pJob, cbBuf, pcbNeeded)) return FALSE;
  *pcReturned = static_cast<DWORD>(jobs.size());
  return TRUE;
}

extern "C" BOOL WINAPI SetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD Command) {
  auto h = GetPrinter(hPrinter);
  if (!h) return FALSE;
  std::optional<Printer> p;
  std::optional<Job> job;
  {
    // The printer's row and the job as one; the command writes and delivers outside the scope.
    ReadScope reading(Db());
    p = HandlePrinter(*h);
    if (!p) return FALSE;
    job = FindJob(JobId);
  }
  if (!job || job->printer != p->id) return Fail(ERROR_INVALID_PARAMETER);
  RecoverIfOrphaned(*job);
  if (!h->administer && !plat::EqualNoCase(job->user, platform::CurrentUser())) return Fail(ERROR_ACCESS_DENIED);
  if (Level == 1 || Level == 2) {
    if (!pJob) return Fail(ERROR_INVALID_PARAMETER);
    // Both levels start with the same members up to pDocument; the rest is read by level.
    LPWSTR document, status;
    DWORD priority, state;
    if (Level == 1) {
      const auto* i1 = reinterpret_cast<const JOB_INFO_1W*>(pJob);
      document = i1->pDocument, status = i1->pStatus, priority = i1->Priority, state = i1->Status;
    } else {
      const auto* i2 = reinterpret_cast<const JOB_INFO_2W*>(pJob);
      document = i2->pDocument, status = i2->pStatus, priority = i2->Priority, state = i2->Status;
    }
    if (priority > MAX_PRIORITY) return Fail(ERROR_INVALID_PARAMETER);
    if (document) job->document = plat::WView(document);
    job->statusText = plat::WView(status);
    // The states a driver or port monitor reports on a job are taken from the record (a
    // driver marks the job of a document it could not complete JOB_STATUS_ERROR); the
    // spooler's own states are not.
    constexpr DWORD kReportedStates = JOB_STATUS_ERROR | JOB_STATUS_OFFLINE | JOB_STATUS_PAPEROUT |
                                      JOB_STATUS_BLOCKED_DEVQ | JOB_STATUS_USER_INTERVENTION;
    job->status = (job->status & ~kReportedStates) | (state & kReportedStates);
    if (priority) job->priority = priority;
  } else if (Level != 0) {
    return Fail(ERROR_INVALID_LEVEL);
  }
  DWORD error = RunCommand(*job, Command);
  return error == ERROR_SUCCESS ? TRUE : Fail(error);
}
