#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <new>

#include "files/paths.h"
#include "platform/admin.h"
#include "platform/settings.h"
#include "spooler/spooler_internal.h"
#include "spooler/spooler_pack.h"
#include "strings/text.h"

namespace plat::spl {
namespace {

bool KnownEnvironment(LPCWSTR env) { return !env || !*env || EqualNoCase(WView(env), kEnvironment); }

// The plain file name of a Windows or host path.
std::u16string BaseName(std::u16string_view path) {
  size_t slash = path.find_last_of(u"\\/");
  return std::u16string(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}

bool IsHostFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Copies a host file, replacing the target through a temporary file in the same folder.
bool CopyDriverFile(const std::string& from, const std::string& to) {
  int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  std::string tmp = to + ".XXXXXX";
  int out = mkstemp(tmp.data());
  if (out < 0) {
    close(in);
    return false;
  }
  char buf[65536];
  bool ok = true;
  for (;;) {
    ssize_t n = read(in, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      ok = false;
      break;
    }
    for (ssize_t done = 0; ok && done < n;) {
      ssize_t w = write(out, buf + done, n - done);
      if (w <= 0) ok = false;
      else done += w;
    }
    if (!ok) break;
  }
  close(in);
  ok = ok && fchmod(out, 0755) == 0 && fsync(out) == 0;
  ok = close(out) == 0 && ok;
  if (ok && rename(tmp.c_str(), to.c_str()) == 0) return true;
  unlink(tmp.c_str());
  return false;
}

// One record of a driver at level 2 or 3, for GetPrinterDriver and EnumPrinterDrivers.
void FillDriver(Packer& pk, size_t i, DWORD level, const Driver& d) {
  DRIVER_INFO_3W r{};
  r.cVersion = d.version;
  r.pName = pk.Str(d.name);
  r.pEnvironment = pk.Str(d.environment);
  r.pDriverPath = pk.Str(DriverFilePath(d.driverFile));
  r.pDataFile = pk.Str(DriverFilePath(d.dataFile));
  r.pConfigFile = pk.Str(DriverFilePath(d.configFile));
  if (level == 2) {
    pk.Put(i, DRIVER_INFO_2W{r.cVersion, r.pName, r.pEnvironment, r.pDriverPath, r.pDataFile, r.pConfigFile});
    return;
  }
  r.pHelpFile = d.helpFile.empty() ? nullptr : pk.Str(DriverFilePath(d.helpFile));
  std::vector<std::u16string> deps;
  for (const auto& f : d.dependentFiles) deps.push_back(DriverFilePath(f));
  r.pDependentFiles = pk.MultiSz(deps);
  r.pMonitorName = pk.StrOrNull(d.monitor);
  r.pDefaultDataType = pk.StrOrNull(d.datatype);
  pk.Put(i, r);
}

DWORD AddDriver(LPBYTE info, DWORD level, DWORD flags) {
  if (level != 2 && level != 3) return ERROR_INVALID_LEVEL;
  if (!info) return ERROR_INVALID_PARAMETER;
  if (!platform::CurrentUserIsAdministrator()) return ERROR_ACCESS_DENIED;
  // DRIVER_INFO_3W begins with the fields of DRIVER_INFO_2W.
  const auto* i2 = reinterpret_cast<const DRIVER_INFO_2W*>(info);
  if (!i2->pName || !*i2->pName || !i2->pDriverPath || !i2->pDataFile || !i2->pConfigFile)
    return ERROR_INVALID_PARAMETER;
  if (!KnownEnvironment(i2->pEnvironment)) return ERROR_INVALID_ENVIRONMENT;
  if (i2->cVersion != 0 && i2->cVersion != kDriverVersion) return ERROR_INVALID_PARAMETER;
  Driver d;
  d.name = WView(i2->pName);
  d.environment = kEnvironment;
  std::vector<std::u16string> sources = {std::u16string(WView(i2->pDriverPath)), std::u16string(WView(i2->pDataFile)),
                                        std::u16string(WView(i2->pConfigFile))};
  if (level == 3) {
    const auto* i3 = reinterpret_cast<const DRIVER_INFO_3W*>(info);
    if (i3->pHelpFile && *i3->pHelpFile) {
      d.helpFile = BaseName(WView(i3->pHelpFile));
      sources.push_back(std::u16string(WView(i3->pHelpFile)));
    }
    for (const WCHAR* p = i3->pDependentFiles; p && *p; p += WLen(p) + 1) {
      d.dependentFiles.push_back(BaseName(WView(p)));
      sources.push_back(std::u16string(WView(p)));
    }
    d.monitor = WView(i3->pMonitorName);
    d.datatype = WView(i3->pDefaultDataType);
  }
  d.driverFile = BaseName(sources[0]);
  d.dataFile = BaseName(sources[1]);
  d.configFile = BaseName(sources[2]);
  std::string dir = ToHostPath(DriverDirectory());
  if (flags & (APD_COPY_ALL_FILES | APD_COPY_NEW_FILES | APD_COPY_FROM_DIRECTORY)) {
    if (!MakeHostDirectories(dir)) return ERROR_PATH_NOT_FOUND;
    for (const auto& src : sources) {
      if (BaseName(src) == src) continue;  // a plain name is already in the driver directory
      std::string from = ToHostPath(src);
      std::string to = ToHostPath(DriverFilePath(BaseName(src)));
      if (from == to) continue;
      if (!CopyDriverFile(from, to)) {
        Debug("AddPrinterDriver", "cannot copy " + from + " to " + to);
        return ERROR_FILE_NOT_FOUND;
      }
    }
  }
  for (const auto& f : {d.driverFile, d.dataFile, d.configFile}) {
    if (!IsHostFile(ToHostPath(DriverFilePath(f)))) {
      Debug("AddPrinterDriver", "missing driver file " + Utf16ToUtf8(f));
      return ERROR_FILE_NOT_FOUND;
    }
  }
  return SaveDriver(d) ? ERROR_SUCCESS : ERROR_CANTWRITE;
}

}  // namespace
}  // namespace plat::spl

using namespace plat;
using namespace plat::spl;

extern "C" BOOL WINAPI GetPrinterDriverW(HANDLE hPrinter, LPWSTR pEnvironment, DWORD Level, LPBYTE pDriverInfo,
                                         DWORD cbBuf, LPDWORD pcbNeeded) {
  auto h = GetPrinter(hPrinter);
  if (!h) return FALSE;
  Store* store = Db();
  std::optional<Driver> d;
  if (store) {
    // The driver as the handle last read it while no one has changed the store since.
    std::lock_guard<std::recursive_mutex> g(store->Lock());
    const PrinterHandle::HeldRow* row = HeldRow(*store, *h);
    if (row && h->heldDriver && h->heldDriver->mark == row->mark && h->heldDriver->driver.name == row->row.driver)
      d = h->heldDriver->driver;
  }
  ReadScope reading(d ? nullptr : store);
  if (!d) {
    auto p = HandlePrinter(*h);
    if (!p) return FALSE;
    d = FindDriver(p->driver);
    if (d && h->held) {
      try {
        h->heldDriver = PrinterHandle::HeldDriver{h->held->mark, *d};
      } catch (const std::bad_alloc&) {
        h->heldDriver.reset();  // not held: the next call reads again
      }
    }
  }
  if (Level != 2 && Level != 3) return Fail(ERROR_INVALID_LEVEL);
  if (!d || !KnownEnvironment(pEnvironment)) return Fail(ERROR_UNKNOWN_PRINTER_DRIVER);
  auto fill = [&](Packer& pk, size_t i) { FillDriver(pk, i, Level, *d); };
  if (Level == 2) return PackRecords<DRIVER_INFO_2W>(pDriverInfo, cbBuf, pcbNeeded, 1, fill);
  return PackRecords<DRIVER_INFO_3W>(pDriverInfo, cbBuf, pcbNeeded, 1, fill);
}

extern "C" BOOL WINAPI EnumPrinterDriversW(LPWSTR pName, LPWSTR pEnvironment, DWORD Level, LPBYTE pDriverInfo,
                                           DWORD cbBuf, LPDWORD pcbNeeded, LPDWORD pcReturned) {
  if (!pcReturned) return Fail(ERROR_INVALID_PARAMETER);
  *pcReturned = 0;
  if (pName && *pName) return Fail(ERROR_INVALID_NAME);
  if (Level != 2 && Level != 3) return Fail(ERROR_INVALID_LEVEL);
  if (!KnownEnvironment(pEnvironment)) return Fail(ERROR_INVALID_ENVIRONMENT);
  if (!Db()) return FALSE;
  std::vector<Driver> drivers = AllDrivers();
  auto fill = [&](Packer& pk, size_t i) { FillDriver(pk, i, Level, drivers[i]); };
  BOOL ok = Level == 2 ? PackRecords<DRIVER_INFO_2W>(pDriverInfo, cbBuf, pcbNeeded, drivers.size(), fill)
                       : PackRecords<DRIVER_INFO_3W>(pDriverInfo, cbBuf, pcbNeeded, drivers.size(), fill);
  if (ok) *pcReturned = static_cast<DWORD>(drivers.size());
  return ok;
}

extern "C" BOOL WINAPI GetPrinterDriverDirectoryW(LPWSTR pName, LPWSTR pEnvironment, DWORD Level,
                                                  LPBYTE pDriverDirectory, DWORD cbBuf, LPDWORD pcbNeeded) {
  if (pName && *pName) return Fail(ERROR_INVALID_NAME);
  if (Level != 1) return Fail(ERROR_INVALID_LEVEL);
  if (!KnownEnvironment(pEnvironment)) return Fail(ERROR_INVALID_ENVIRONMENT);
  std::u16string dir = plat::DriverDirectory();
  dir.erase(dir.rfind(u'\\'));  // the environment's folder, above the version folder
  if (!pcbNeeded) return Fail(ERROR_INVALID_PARAMETER);
  *pcbNeeded = static_cast<DWORD>((dir.size() + 1) * sizeof(WCHAR));
  if (!pDriverDirectory || cbBuf < *pcbNeeded) return Fail(ERROR_INSUFFICIENT_BUFFER);
  std::memcpy(pDriverDirectory, dir.c_str(), *pcbNeeded);
  return TRUE;
}

extern "C" BOOL WINAPI AddPrinterDriverExW(LPWSTR pName, DWORD Level, LPBYTE pDriverInfo, DWORD dwFileCopyFlags) {
  if (pName && *pName) return Fail(ERROR_INVALID_NAME);
  if (!Db()) return FALSE;
  DWORD error = AddDriver(pDriverInfo, Level, dwFileCopyFlags);
  return error == ERROR_SUCCESS ? TRUE : Fail(error);
}

extern "C" BOOL WINAPI AddPrinterDriverW(LPWSTR pName, DWORD Level, LPBYTE pDriverInfo) {
  return AddPrinterDriverExW(pName, Level, pDriverInfo, 0);
}

extern "C" BOOL WINAPI DeletePrinterDriverW(LPWSTR pName, LPWSTR pEnvironment, LPWSTR pDriverName) {
  if (pName && *pName) return Fail(ERROR_INVALID_NAME);
  if (!KnownEnvironment(pEnvironment)) return Fail(ERROR_INVALID_ENVIRONMENT);
  if (!platform::CurrentUserIsAdministrator()) return Fail(ERROR_ACCESS_DENIED);
  plat::Store* s = Db();
  if (!s) return FALSE;
  std::u16string_view name = plat::WView(pDriverName);
  DWORD error = ERROR_SUCCESS;
  bool ok = s->Transact([&] {
    if (!FindDriver(name)) return (error = ERROR_UNKNOWN_PRINTER_DRIVER), false;
    for (const auto& p : AllPrinters())
      if (plat::EqualNoCase(p.driver, name)) return (error = ERROR_PRINTER_DRIVER_IN_USE), false;
    plat::Stmt q(s, "DELETE FROM spl_drivers WHERE lname=?1");
    q.Bind(1, plat::Utf16ToUtf8(plat::Fold(name)));
    return q.Run() || ((error = ERROR_CANTWRITE), false);
  });
  return ok ? TRUE : Fail(error ? error : ERROR_CANTWRITE);
}

namespace platform {

DWORD InstallDriverFiles(const std::string& hostFolder, std::vector<std::string>* copied) {
  if (!CurrentUserIsAdministrator()) return ERROR_ACCESS_DENIED;
  DIR* d = opendir(hostFolder.c_str());
  if (!d) return ERROR_PATH_NOT_FOUND;
  std::vector<std::string> names;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (IsHostFile(hostFolder + "/" + name)) names.push_back(name);
  }
  closedir(d);
  std::string dir = plat::ToHostPath(plat::DriverDirectory());
  if (!plat::MakeHostDirectories(dir)) return ERROR_PATH_NOT_FOUND;
  for (const auto& name : names) {
    // Names are matched without case in the driver directory, as on Windows.
    std::string to = plat::ToHostPath(DriverFilePath(plat::Utf8ToUtf16(name)));
    if (!CopyDriverFile(hostFolder + "/" + name, to)) {
      Debug("InstallDriverFiles", "cannot copy " + name + " to " + dir);
      return ERROR_WRITE_FAULT;
    }
    if (copied) copied->push_back(name);
  }
  return ERROR_SUCCESS;
}

}  // namespace platform
