#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <optional>

#include "platform/settings.h"
#include "spooler/spooler_internal.h"
#include "strings/text.h"
#include "win/system.h"

namespace plat::spl {
namespace {

// Rights that any user may hold; every other bit (administer, delete, write DAC/owner,
// limited management) needs an administrator, so unknown bits fail closed.
constexpr DWORD kUserPrinterRights = PRINTER_ACCESS_USE | READ_CONTROL | SYNCHRONIZE | JOB_ACCESS_READ;
constexpr DWORD kUserServerRights = SERVER_ACCESS_ENUMERATE | READ_CONTROL | SYNCHRONIZE;

DWORD MapGeneric(DWORD access, bool server) {
  DWORD out = access & ~static_cast<DWORD>(GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE | GENERIC_ALL);
  if (access & GENERIC_READ) out |= server ? SERVER_READ : PRINTER_READ;
  if (access & GENERIC_WRITE) out |= server ? SERVER_WRITE : PRINTER_WRITE;
  if (access & GENERIC_EXECUTE) out |= server ? SERVER_EXECUTE : PRINTER_EXECUTE;
  if (access & GENERIC_ALL) out |= server ? SERVER_ALL_ACCESS : PRINTER_ALL_ACCESS;
  return out;
}

// Splits "<printer>,Job <n>"; answers false for a name without such a suffix.
// "\\<this computer>\<printer>" names a printer of this machine: answers the server part
// and the printer name. Other server names are not served here.
bool SplitLocalServer(std::u16string_view name, std::u16string* server, std::u16string* printer) {
  if (name.size() < 3 || name[0] != u'\\' || name[1] != u'\\') return false;
  size_t slash = name.find(u'\\', 2);
  if (slash == std::u16string_view::npos) return false;
  WCHAR computer[64] = {};
  DWORD size = 64;
  if (!GetComputerNameW(computer, &size) || !EqualNoCase(name.substr(2, slash - 2), plat::WView(computer)))
    return false;
  *server = std::u16string(name.substr(0, slash));
  *printer = std::u16string(name.substr(slash + 1));
  return true;
}

bool SplitJobName(std::u16string_view name, std::u16string* printer, int64_t* job) {
  size_t comma = name.rfind(u',');
  if (comma == std::u16string_view::npos) return false;
  std::u16string_view rest = name.substr(comma + 1);
  if (rest.size() < 5 || !EqualNoCase(rest.substr(0, 4), u"Job ")) return false;
  int64_t n = 0;
  for (char16_t c : rest.substr(4)) {
    if (c < u'0' || c > u'9' || n > 0xFFFFFFFFLL) return false;
    n = n * 10 + (c - u'0');
  }
  *printer = std::u16string(name.substr(0, comma));
  *job = n;
  return true;
}

}  // namespace

PrinterHandle::~PrinterHandle() {
  if (fd >= 0) close(fd);
}

std::shared_ptr<PrinterHandle> GetPrinter(HANDLE h) {
  auto p = GetHandle<PrinterHandle>(h);
  if (!p) SetLastError(ERROR_INVALID_HANDLE);
  return p;
}

const PrinterHandle::HeldRow* HeldRow(Store& store, const PrinterHandle& h) {
  if (h.kind == PrinterHandle::kServer || !h.held) return nullptr;
  const std::optional<Store::ContentMark> mark = store.MarkIfUnchanged();
  return mark && h.held->mark == *mark ? &*h.held : nullptr;
}

std::optional<Printer> HandlePrinter(const PrinterHandle& h) {
  if (h.kind == PrinterHandle::kServer) {
    SetLastError(ERROR_INVALID_HANDLE);
    return std::nullopt;
  }
  Store* s = Db();
  if (!s) {
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return std::nullopt;
  }
  std::lock_guard<std::recursive_mutex> g(s->Lock());
  const std::optional<Store::ContentMark> mark = s->Mark();
  if (mark && h.held && h.held->mark == *mark) return h.held->row;
  h.held.reset();
  auto p = PrinterById(h.printer);
  if (!p) {
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return p;
  }
  if (mark) {
    try {
      h.held = PrinterHandle::HeldRow{*mark, *p};
    } catch (const std::bad_alloc&) {
      // Not held: the next call reads the row again.
    }
  }
  return p;
}

}  // namespace plat::spl

using namespace plat;
using namespace plat::spl;

extern "C" BOOL WINAPI OpenPrinterW(LPWSTR pPrinterName, LPHANDLE phPrinter, LPPRINTER_DEFAULTSW pDefault) {
  if (!phPrinter) return Fail(ERROR_INVALID_PARAMETER);
  *phPrinter = nullptr;
  if (!Db()) return FALSE;
  auto h = std::make_shared<PrinterHandle>();
  std::u16string_view name = plat::WView(pPrinterName);
  std::u16string monitorServer;
  std::u16string monitorName(name);
  (void)SplitLocalServer(name, &monitorServer, &monitorName);  // "\\<computer>\,XcvMonitor ..."
  if (name.empty()) {
    h->kind = PrinterHandle::kServer;
  } else if (EqualNoCase(monitorName, u",XcvMonitor Standard TCP/IP Port")) {
    h->kind = PrinterHandle::kServer;
    h->xcvTcpMonitor = true;
    h->server = monitorServer;
  } else {
    std::u16string printerName(name);
    SplitLocalServer(name, &h->server, &printerName);
    const std::u16string unqualified = printerName;
    int64_t job = 0;
    if (SplitJobName(unqualified, &printerName, &job)) h->kind = PrinterHandle::kJob;
    auto printer = FindPrinter(printerName);
    if (!printer) {
      plat::spl::Debug("OpenPrinter", "no printer named " + plat::Utf16ToUtf8(name));
      return Fail(ERROR_INVALID_PRINTER_NAME);
    }
    if (h->kind == PrinterHandle::kJob) {
      auto j = FindJob(job);
      if (!j || j->printer != printer->id) return Fail(ERROR_INVALID_PRINTER_NAME);
      h->job = job;
    }
    h->printer = printer->id;
    h->printerName = printer->name;
  }
  bool server = h->kind == PrinterHandle::kServer;
  DWORD wanted = pDefault ? pDefault->DesiredAccess : 0;
  if (wanted == 0) wanted = server ? SERVER_ACCESS_ENUMERATE : PRINTER_ACCESS_USE;
  wanted = MapGeneric(wanted, server);
  bool needsAdmin = (wanted & ~(server ? kUserServerRights : kUserPrinterRights)) != 0;
  if (needsAdmin && !platform::CurrentUserIsAdministrator()) {
    plat::spl::Debug("OpenPrinter", "administer rights refused to " + plat::Utf16ToUtf8(platform::CurrentUser()));
    return Fail(ERROR_ACCESS_DENIED);
  }
  h->access = wanted;
  h->administer = needsAdmin;
  if (pDefault) {
    h->datatype = plat::WView(pDefault->pDatatype);
    if (pDefault->pDevMode && !CopyDevMode(pDefault->pDevMode, &h->devmode)) return Fail(ERROR_INVALID_PARAMETER);
  }
  *phPrinter = plat::AddHandle(h);
  return TRUE;
}

extern "C" BOOL WINAPI OpenPrinterA(LPSTR pPrinterName, LPHANDLE phPrinter, LPPRINTER_DEFAULTSA pDefault) {
  std::u16string name = Widen8(pPrinterName);
  std::u16string datatype;
  PRINTER_DEFAULTSW defaults{};
  std::vector<BYTE> devmode;
  if (pDefault) {
    defaults.DesiredAccess = pDefault->DesiredAccess;
    if (pDefault->pDatatype) {
      datatype = Widen8(pDefault->pDatatype);
      defaults.pDatatype = datatype.data();
    }
    if (pDefault->pDevMode) {
      // The ANSI form differs in its two names only: widen them, keep the rest.
      const DEVMODEA* a = pDefault->pDevMode;
      if (a->dmSize < offsetof(DEVMODEA, dmFields) + sizeof(DWORD)) return Fail(ERROR_INVALID_PARAMETER);
      DEVMODEW w{};
      for (int i = 0; i < CCHDEVICENAME; ++i) w.dmDeviceName[i] = a->dmDeviceName[i];
      size_t mid = std::min<size_t>(a->dmSize, offsetof(DEVMODEA, dmFormName)) - offsetof(DEVMODEA, dmSpecVersion);
      std::memcpy(&w.dmSpecVersion, &a->dmSpecVersion, mid);
      size_t wideSize = a->dmSize + (sizeof(DEVMODEW) - sizeof(DEVMODEA));
      if (a->dmSize > offsetof(DEVMODEA, dmFormName)) {
        for (int i = 0; i < CCHFORMNAME; ++i) w.dmFormName[i] = a->dmFormName[i];
        size_t tail = std::min<size_t>(a->dmSize, sizeof(DEVMODEA)) - offsetof(DEVMODEA, dmLogPixels);
        std::memcpy(&w.dmLogPixels, &a->dmLogPixels, tail);
      } else {
        wideSize = a->dmSize + CCHDEVICENAME;
      }
      w.dmSize = static_cast<WORD>(std::min<size_t>(wideSize, sizeof(DEVMODEW)));
      devmode.assign(reinterpret_cast<BYTE*>(&w), reinterpret_cast<BYTE*>(&w) + w.dmSize);
      const BYTE* extra = reinterpret_cast<const BYTE*>(a) + a->dmSize;
      devmode.insert(devmode.end(), extra, extra + a->dmDriverExtra);
      defaults.pDevMode = reinterpret_cast<LPDEVMODEW>(devmode.data());
    }
  }
  return OpenPrinterW(pPrinterName ? name.data() : nullptr, phPrinter, pDefault ? &defaults : nullptr);
}

extern "C" BOOL WINAPI ClosePrinter(HANDLE hPrinter) {
  auto h = GetPrinter(hPrinter);
  if (!h) return FALSE;
  if (h->job && h->kind == PrinterHandle::kPrinter) AbandonDocument(*h);
  plat::RemoveHandle(hPrinter);
  return TRUE;
}
