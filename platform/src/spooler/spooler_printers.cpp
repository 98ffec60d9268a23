/*
 * Answers the spooler's calls that read, list, change, add and delete printers. Reading turns a
 * printer row into a PrinterView, which FillPrinter lays out as the record of the requested level,
 * run twice by PackLevel to measure and then write. Changing goes the other way: ApplyInfo2 and
 * Control edit a copy of the row inside a transaction, and SavePrinter stores it only when every
 * step has succeeded. GetPrinterW also keeps its last view on the handle, so a repeated call can
 * be answered without reading again.
 */
#include <new>

#include "platform/settings.h"
#include "spooler/spooler_internal.h"
#include "spooler/spooler_pack.h"
#include "strings/text.h"

namespace plat::spl {
namespace {

// Longest printer name the spooler accepts (characters), as Windows.
constexpr size_t kMaxPrinterName = 220;

// What a record needs beyond the row, gathered before packing so that both fill runs see the same
// values. An empty devmode becomes a null pointer in the record, and jobs is filled at level 2
// alone.
struct PrinterView {
  Printer row;
  std::vector<BYTE> devmode;
  DWORD jobs = 0;
  std::u16string server;  // "\\<computer>" for a handle opened by the qualified name
  bool defaultRead = false;  // the printer's DEVMODE was read (at level 2: the user keeps none)

  // With server "\\PC" and the name "Office" this gives "\\PC\Office"; without a server, plain
  // "Office".
  std::u16string FullName() const { return server.empty() ? row.name : server + u"\\" + row.name; }
};

PrinterView PrinterViewOf(const Printer& p, DWORD level) {
  PrinterView v{p, {}, 0, {}};
  // Level 2 answers the caller's own settings of the printer where the user has kept some
  // (the per-user DEVMODE), as the client side of the Windows spooler does; level 8 always the
  // printer's, level 9 only the user's.
  if (level == 2 || level == 9) v.devmode = UserDevMode(p.name);
  // Must follow the user's read, since level 2 falls back to the printer's DEVMODE only when that
  // came back empty. Level 9 has no fallback, so its devmode may stay empty.
  v.defaultRead = level == 8 || (level == 2 && v.devmode.empty());
  if (v.defaultRead) v.devmode = DefaultDevMode(p.name);
  if (level == 2) v.jobs = PendingJobs(p.id);
  return v;
}

// One record of a printer at a level, for GetPrinter and EnumPrinters alike.
bool FillPrinter(Packer& pk, size_t i, DWORD level, const PrinterView& v) {
  // The strings added depend on level and v alone, so the measuring and writing runs reserve the
  // same space. An unknown level adds nothing and answers false; the callers ignore that because
  // PackLevel has already refused such a level.
  const Printer& p = v.row;
  switch (level) {
    case 1: {
      PRINTER_INFO_1W r{};
      r.Flags = PRINTER_ENUM_ICON8;
      // Uses the bare row name even for a handle opened by the qualified one: "Office,DriverX,Room
      // 2", with the commas kept when a part is empty.
      r.pDescription = pk.Str(p.name + u"," + p.driver + u"," + p.location);
      r.pName = pk.Str(v.FullName());
      r.pComment = pk.Str(p.comment);
      pk.Put(i, r);
      return true;
    }
    case 2: {
      PRINTER_INFO_2W r{};
      r.pServerName = v.server.empty() ? nullptr : pk.Str(v.server);
      r.pPrinterName = pk.Str(v.FullName());
      r.pShareName = pk.Str(p.share);
      r.pPortName = pk.Str(p.port);
      r.pDriverName = pk.Str(p.driver);
      r.pComment = pk.Str(p.comment);
      r.pLocation = pk.Str(p.location);
      r.pDevMode = pk.DevMode(v.devmode);
      r.pSepFile = pk.Str(p.sepFile);
      r.pPrintProcessor = pk.Str(p.processor);
      r.pDatatype = pk.Str(p.datatype);
      r.pParameters = pk.Str(p.parameters);
      r.Attributes = p.attributes;
      r.Priority = p.priority;
      r.DefaultPriority = p.defaultPriority;
      r.StartTime = p.startTime;
      r.UntilTime = p.untilTime;
      r.Status = p.status;
      r.cJobs = v.jobs;
      pk.Put(i, r);
      return true;
    }
    case 4: {
      PRINTER_INFO_4W r{};
      r.pPrinterName = pk.Str(v.FullName());
      r.pServerName = v.server.empty() ? nullptr : pk.Str(v.server);
      r.Attributes = p.attributes;
      pk.Put(i, r);
      return true;
    }
    case 5: {
      PRINTER_INFO_5W r{};
      r.pPrinterName = pk.Str(v.FullName());
      r.pPortName = pk.Str(p.port);
      r.Attributes = p.attributes;
      r.DeviceNotSelectedTimeout = 15000;
      r.TransmissionRetryTimeout = 45000;
      pk.Put(i, r);
      return true;
    }
    // Both levels share one case because PRINTER_INFO_9W, like PRINTER_INFO_8W, is a single
    // DEVMODE pointer. Which DEVMODE it points to was settled in PrinterViewOf.
    case 8:
    case 9: {
      PRINTER_INFO_8W r{};
      r.pDevMode = pk.DevMode(v.devmode);
      pk.Put(i, r);
      return true;
    }
  }
  return false;
}

// The answer 0 marks an unknown level; GetPrinterW tests for it before it reads the view.
size_t RecordSize(DWORD level) {
  switch (level) {
    case 1: return sizeof(PRINTER_INFO_1W);
    case 2: return sizeof(PRINTER_INFO_2W);
    case 4: return sizeof(PRINTER_INFO_4W);
    case 5: return sizeof(PRINTER_INFO_5W);
    case 8: return sizeof(PRINTER_INFO_8W);
    case 9: return sizeof(PRINTER_INFO_9W);
  }
  return 0;
}

// PackRecords over a record size chosen at run time.
template <size_t N>
struct Raw {
  // Only the size matters: PackRecords uses its record type for sizeof alone, while FillPrinter
  // stores the real structure.
  BYTE bytes[N];
};

template <class Fill>
BOOL PackLevel(DWORD level, BYTE* buf, DWORD cb, LPDWORD needed, size_t count, Fill fill) {
  switch (RecordSize(level)) {
    // Sizes with 8-byte pointers: levels 8 and 9 are one pointer, 8. Level 4 is two pointers and a
    // DWORD, padded to 24. Levels 1 and 5 both come to 32, and level 2 is 13 pointers and 8
    // DWORDs, 104 + 32 = 136. A new level whose record has another size needs its own case here,
    // or it ends in ERROR_INVALID_LEVEL.
    case 8: return PackRecords<Raw<8>>(buf, cb, needed, count, fill);
    case 24: return PackRecords<Raw<24>>(buf, cb, needed, count, fill);
    case 32: return PackRecords<Raw<32>>(buf, cb, needed, count, fill);
    case 136: return PackRecords<Raw<136>>(buf, cb, needed, count, fill);
  }
  return Fail(ERROR_INVALID_LEVEL);
}

bool ValidPrinterName(std::u16string_view name) {
  if (name.empty() || name.size() > kMaxPrinterName) return false;
  // A backslash divides server from printer in FullName, and a comma divides the parts of the
  // level 1 description, so neither may occur within a name.
  return name.find_first_of(u"\\,!") == std::u16string_view::npos;
}

// Applies the changeable fields of PRINTER_INFO_2W to a row; answers an error code.
DWORD ApplyInfo2(const PRINTER_INFO_2W& info, Printer* p) {
  // A null pointer leaves a field as it is. An unchanged driver or port is not looked up again, so
  // a printer whose driver has gone can still be edited; a changed one must exist, and the
  // spelling on record is stored.
  if (info.pDriverName && !EqualNoCase(WView(info.pDriverName), p->driver)) {
    auto d = FindDriver(WView(info.pDriverName));
    if (!d) return ERROR_UNKNOWN_PRINTER_DRIVER;
    p->driver = d->name;
  }
  if (info.pPortName && !EqualNoCase(WView(info.pPortName), p->port)) {
    auto port = FindPort(WView(info.pPortName));
    if (!port) return ERROR_UNKNOWN_PORT;
    p->port = port->name;
  }
  // An empty string, unlike a null one, is applied and clears the field.
  if (info.pShareName) p->share = WView(info.pShareName);
  if (info.pComment) p->comment = WView(info.pComment);
  if (info.pLocation) p->location = WView(info.pLocation);
  if (info.pSepFile) p->sepFile = WView(info.pSepFile);
  if (info.pPrintProcessor) p->processor = WView(info.pPrintProcessor);
  if (info.pDatatype) p->datatype = WView(info.pDatatype);
  if (info.pParameters) p->parameters = WView(info.pParameters);
  // The row has been partly edited by now. That does no harm as long as callers drop it on an
  // error, as both do by returning before SavePrinter.
  if (info.Priority > MAX_PRIORITY || info.DefaultPriority > MAX_PRIORITY) return ERROR_INVALID_PARAMETER;
  // Attributes are replaced as a whole, so a caller must pass back those it wants to keep; the
  // local bit is set in any case.
  p->attributes = info.Attributes | PRINTER_ATTRIBUTE_LOCAL;
  // Priority 0 is stored as 1, while a default priority of 0 stays 0.
  p->priority = info.Priority ? info.Priority : 1;
  p->defaultPriority = info.DefaultPriority;
  p->startTime = info.StartTime;
  p->untilTime = info.UntilTime;
  return ERROR_SUCCESS;
}

// Status changes touch only the row passed in and last only if the caller saves it; a purge
// removes jobs at once.
DWORD Control(Printer& p, DWORD command, const BYTE* info) {
  switch (command) {
    case 0: return ERROR_SUCCESS;
    case PRINTER_CONTROL_PAUSE:
      p.status |= PRINTER_STATUS_PAUSED;
      return ERROR_SUCCESS;
    case PRINTER_CONTROL_RESUME:
      p.status &= ~static_cast<DWORD>(PRINTER_STATUS_PAUSED);
      return ERROR_SUCCESS;
    case PRINTER_CONTROL_PURGE:
      for (const auto& j : JobsOf(p.id))
        if (j.spooled) RemoveJob(j);
      return ERROR_SUCCESS;
    case PRINTER_CONTROL_SET_STATUS:
      if (!info) return ERROR_INVALID_PARAMETER;
      // Replaces the whole status, the paused bit included. Setting 0 on a paused printer
      // therefore also resumes it, and SetPrinterW then delivers its waiting jobs.
      p.status = *reinterpret_cast<const DWORD*>(info);
      return ERROR_SUCCESS;
  }
  return ERROR_INVALID_PRINTER_COMMAND;
}

}  // namespace
}  // namespace plat::spl

using namespace plat;
using namespace plat::spl;

extern "C" BOOL WINAPI GetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD cbBuf, LPDWORD pcbNeeded) {
  auto h = GetPrinter(hPrinter);
  if (!h) return FALSE;
  Store* store = Db() ? reg::Storage() : nullptr;
  const auto pack = [&](PrinterView& v) {
    // The server comes from the handle, not from the held view, and decides whether names are
    // returned in qualified form.
    v.server = h->server;
    return PackLevel(Level, pPrinter, cbBuf, pcbNeeded, 1, [&](Packer& pk, size_t i) { FillPrinter(pk, i, Level, v); });
  };
  if (store) {
    // Answered as the handle last read it while no one has changed the store since.
    std::lock_guard<std::recursive_mutex> g(store->Lock());
    const PrinterHandle::HeldRow* row = HeldRow(*store, *h);
    // The user is compared because levels 2 and 9 may carry that user's own DEVMODE, and the level
    // because it decides what was read.
    if (row && h->heldView && h->heldView->mark == row->mark && h->heldView->level == Level &&
        h->heldView->user == platform::CurrentUser()) {
      // The same reads as PrinterViewOf's, counted as such.
      if (Level == 2 || Level == 9) NoteDevModeRead(row->row.name, true);
      if (h->heldView->defaultRead) NoteDevModeRead(row->row.name, false);
      // A copy, since pack sets its server.
      PrinterView v{row->row, h->heldView->devmode, h->heldView->jobs, {}, h->heldView->defaultRead};
      return pack(v);
    }
  }
  // The printer's row and what its view adds (DEVMODE, jobs), read as one.
  ReadScope reading(store);
  auto p = HandlePrinter(*h);
  if (!p) return FALSE;
  // Tested before the view is built, so an unknown level costs no further reads.
  if (!RecordSize(Level)) return Fail(ERROR_INVALID_LEVEL);
  PrinterView v = PrinterViewOf(*p, Level);
  // Kept before packing, so a first call that only asks for the size, and fails for want of a
  // buffer, still leaves the view for the call that follows. It takes the held row's mark, by
  // which a later call tells whether it is still current.
  if (h->held) {
    try {
      h->heldView = PrinterHandle::HeldView{h->held->mark, Level, v.devmode, v.jobs, v.defaultRead,
                                            platform::CurrentUser()};
    } catch (const std::bad_alloc&) {
      h->heldView.reset();  // not held: the next call reads again
    }
  }
  return pack(v);
}

extern "C" BOOL WINAPI EnumPrintersW(DWORD Flags, LPWSTR Name, DWORD Level, LPBYTE pPrinterEnum, DWORD cbBuf,
                                     LPDWORD pcbNeeded, LPDWORD pcReturned) {
  if (!pcReturned) return Fail(ERROR_INVALID_PARAMETER);
  *pcReturned = 0;
  // PackLevel would also take levels 8 and 9, so they have to be refused here.
  if (Level != 1 && Level != 2 && Level != 4 && Level != 5) return Fail(ERROR_INVALID_LEVEL);
  if (!(Flags & (PRINTER_ENUM_LOCAL | PRINTER_ENUM_NAME | PRINTER_ENUM_DEFAULT | PRINTER_ENUM_CONNECTIONS)))
    return Fail(ERROR_INVALID_PARAMETER);
  // Only this machine's printers exist: a named server other than the local one has none.
  if ((Flags & PRINTER_ENUM_NAME) && Name && *Name) return Fail(ERROR_INVALID_NAME);
  if (!Db()) return FALSE;
  std::vector<PrinterView> views;
  for (const auto& p : AllPrinters()) {
    // The default flag narrows the list even when it is combined with the local one.
    if ((Flags & PRINTER_ENUM_DEFAULT) && !(p.attributes & PRINTER_ATTRIBUTE_DEFAULT)) continue;
    // No server is set on these views, so printers are listed by their plain names.
    views.push_back(PrinterViewOf(p, Level));
  }
  // With no views the needed size is 0 and the call succeeds, even with a null buffer.
  if (!PackLevel(Level, pPrinterEnum, cbBuf, pcbNeeded, views.size(),
                 [&](Packer& pk, size_t i) { FillPrinter(pk, i, Level, views[i]); }))
    return FALSE;
  *pcReturned = static_cast<DWORD>(views.size());
  return TRUE;
}

extern "C" BOOL WINAPI SetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD Command) {
  auto h = GetPrinter(hPrinter);
  if (!h) return FALSE;
  auto p = HandlePrinter(*h);
  if (!p) return FALSE;
  if (Level == 9) {
    // The user's own DEVMODE needs no administer rights.
    const auto* info = reinterpret_cast<const PRINTER_INFO_9W*>(pPrinter);
    std::vector<BYTE> dm;
    // A null pDevMode is accepted and hands on an empty dm, whereas level 8 refuses it. A null
    // record is refused at both levels.
    if (!info || (info->pDevMode && !CopyDevMode(info->pDevMode, &dm))) return Fail(ERROR_INVALID_PARAMETER);
    return SetUserDevMode(p->name, dm) ? TRUE : Fail(ERROR_CANTWRITE);
  }
  if (!h->administer) return Fail(ERROR_ACCESS_DENIED);
  if (Level != 0 && Level != 2 && Level != 8) return Fail(ERROR_INVALID_LEVEL);
  // Level 0 may come without data; of its commands, only setting the status needs any.
  if (Level != 0 && !pPrinter) return Fail(ERROR_INVALID_PARAMETER);
  Store* s = Db();
  if (!s) return FALSE;
  DWORD error = ERROR_SUCCESS;
  bool resumed = false;
  bool ok = s->Transact([&] {
    // Read again inside the transaction, so the edits build on the row as it is now, not on the
    // copy fetched above. A printer deleted in between is reported as an invalid name.
    auto row = PrinterById(p->id);
    if (!row) return (error = ERROR_INVALID_PRINTER_NAME), false;
    std::vector<BYTE> dm;
    bool setDevMode = false;
    if (Level == 2) {
      const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(pPrinter);
      // The name cannot be changed here: it must be null or match the row's own, ignoring case.
      if (info->pPrinterName && !EqualNoCase(WView(info->pPrinterName), row->name))
        return (error = ERROR_INVALID_PRINTER_NAME), false;
      if ((error = ApplyInfo2(*info, &*row)) != ERROR_SUCCESS) return false;
      if (info->pDevMode) {
        if (!CopyDevMode(info->pDevMode, &dm)) return (error = ERROR_INVALID_PARAMETER), false;
        setDevMode = true;
      }
    } else if (Level == 8) {
      const auto* info = reinterpret_cast<const PRINTER_INFO_8W*>(pPrinter);
      if (!info->pDevMode || !CopyDevMode(info->pDevMode, &dm)) return (error = ERROR_INVALID_PARAMETER), false;
      setDevMode = true;
    }
    if (Level == 0 && Command == 0) return (error = ERROR_INVALID_PARAMETER), false;
    bool wasPaused = row->status & PRINTER_STATUS_PAUSED;
    // At level 0 pPrinter is not a record but the data of the command. Levels 2 and 8 pass null
    // instead, so setting the status fails there rather than reading a record as a DWORD.
    if ((error = Control(*row, Command, Level == 0 ? pPrinter : nullptr)) != ERROR_SUCCESS) return false;
    resumed = wasPaused && !(row->status & PRINTER_STATUS_PAUSED);
    // The DEVMODE was only copied earlier; it is written after the command has been accepted.
    if (setDevMode && !SetDefaultDevMode(row->name, dm)) return (error = ERROR_CANTWRITE), false;
    if (!SavePrinter(*row)) return (error = ERROR_CANTWRITE), false;
    return true;
  });
  // error is still 0 when the transaction fails without the lambda having named a cause.
  if (!ok) return Fail(error ? error : ERROR_CANTWRITE);
  // Waits until the transaction is over, so that delivery finds the printer stored as no longer
  // paused.
  if (resumed) DeliverWaitingJobs(p->id);
  return TRUE;
}

extern "C" HANDLE WINAPI AddPrinterW(LPWSTR pName, DWORD Level, LPBYTE pPrinter) {
  if (pName && *pName) return SetLastError(ERROR_INVALID_NAME), nullptr;
  if (Level != 2) return SetLastError(ERROR_INVALID_LEVEL), nullptr;
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(pPrinter);
  if (!info) return SetLastError(ERROR_INVALID_PARAMETER), nullptr;
  if (!platform::CurrentUserIsAdministrator()) return SetLastError(ERROR_ACCESS_DENIED), nullptr;
  std::u16string name(plat::WView(info->pPrinterName));
  if (!ValidPrinterName(name)) return SetLastError(ERROR_INVALID_PRINTER_NAME), nullptr;
  // ApplyInfo2 skips a null driver or port, which is right for an edit but would let a new printer
  // through without one. Hence both are required here.
  if (!info->pDriverName || !*info->pDriverName) return SetLastError(ERROR_UNKNOWN_PRINTER_DRIVER), nullptr;
  if (!info->pPortName || !*info->pPortName) return SetLastError(ERROR_UNKNOWN_PORT), nullptr;
  Store* s = Db();
  if (!s) return nullptr;
  DWORD error = ERROR_SUCCESS;
  bool ok = s->Transact([&] {
    if (FindPrinter(name)) return (error = ERROR_PRINTER_ALREADY_EXISTS), false;
    Printer p;
    p.name = name;
    // Defaults set ahead of ApplyInfo2, which overrides them where the caller gives a processor or
    // datatype.
    p.processor = u"winprint";
    p.datatype = u"RAW";
    if ((error = ApplyInfo2(*info, &p)) != ERROR_SUCCESS) return false;
    std::vector<BYTE> dm;
    if (info->pDevMode && !CopyDevMode(info->pDevMode, &dm)) return (error = ERROR_INVALID_PARAMETER), false;
    // Remnants of an earlier printer of the same name go: the new one starts clean.
    if (plat::reg::KeyId old = PrinterKey(name, false)) plat::reg::DeleteTree(old);
    // Has to come after the old key is deleted, as does the DEVMODE below; the other way round,
    // the deletion would take the new settings with it.
    if (!PrinterSubKey(name, u"PrinterDriverData", true)) return (error = ERROR_CANTWRITE), false;
    if (!dm.empty() && !SetDefaultDevMode(name, dm)) return (error = ERROR_CANTWRITE), false;
    if (!SavePrinter(p)) return (error = ERROR_CANTWRITE), false;
    return true;
  });
  if (!ok) {
    plat::spl::Debug("AddPrinter", "cannot add " + plat::Utf16ToUtf8(name) + ", error " + std::to_string(error));
    return SetLastError(error ? error : ERROR_CANTWRITE), nullptr;
  }
  // Full access is asked for so that the returned handle can administer the new printer.
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE h = nullptr;
  return OpenPrinterW(name.data(), &h, &all) ? h : nullptr;
}

extern "C" BOOL WINAPI DeletePrinter(HANDLE hPrinter) {
  auto h = GetPrinter(hPrinter);
  if (!h) return FALSE;
  auto p = HandlePrinter(*h);
  if (!p) return FALSE;
  if (!h->administer) return Fail(ERROR_ACCESS_DENIED);
  Store* s = Db();
  if (!s) return FALSE;
  // Removes each job, not just the spooled ones as a purge does, and does so while the printer's
  // row still exists.
  for (const auto& j : JobsOf(p->id)) RemoveJob(j);
  bool ok = s->Transact([&] {
    Stmt q(s, "DELETE FROM spl_printers WHERE id=?1");
    q.Bind(1, p->id);
    if (!q.Run()) return false;
    plat::reg::KeyId key = PrinterKey(p->name, false);
    // A printer without a key counts as done, but a key that cannot be deleted fails the
    // transaction along with the row's deletion.
    return !key || plat::reg::DeleteTree(key);
  });
  return ok ? TRUE : Fail(ERROR_CANTWRITE);
}
