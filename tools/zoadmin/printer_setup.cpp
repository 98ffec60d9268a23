// initialize-printer: what the spooler does for a printer it has just added. It tells the
// printer's configuration library (DrvPrinterEvent, PRINTER_EVENT_INITIALIZE), which stores
// the printer's "Setup" value and installs the driver directory's automatic modules, and
// when the printer has no DEVMODE yet stores the driver's default (DrvConvertDevMode,
// CDM_DRIVER_DEFAULT) as the printer's.
#include <cstdio>

#include "support.h"

namespace zoadmin {
namespace {

using PrinterEventFn = BOOL(WINAPI*)(LPWSTR, INT, DWORD, LPARAM);
using ConvertDevModeFn = BOOL(WINAPI*)(LPWSTR, PDEVMODEW, PDEVMODEW, PLONG, DWORD);

class Library {
 public:
  explicit Library(const WCHAR* path) : module_(LoadLibraryW(path)) {}
  ~Library() {
    if (module_) FreeLibrary(module_);
  }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;
  HMODULE get() const { return module_; }

 private:
  HMODULE module_;
};

bool HasDevMode(HANDLE printer) {
  std::vector<BYTE> info =
      Fetch([&](BYTE* b, DWORD cb, DWORD* n) { return GetPrinterW(printer, 2, b, cb, n); });
  return !info.empty() && reinterpret_cast<const PRINTER_INFO_2W*>(info.data())->pDevMode != nullptr;
}

}  // namespace

int InitializePrinter(const Args& args) {
  if (args.size() != 1) return 2;
  const std::string& name = args[0];
  Printer p;
  if (!Open(name, PRINTER_ALL_ACCESS, &p)) return Failed("opening printer " + name, GetLastError());
  std::vector<BYTE> driver =
      Fetch([&](BYTE* b, DWORD cb, DWORD* n) { return GetPrinterDriverW(p.h, nullptr, 3, b, cb, n); });
  if (driver.empty()) return Failed("reading the driver of " + name, GetLastError());
  const WCHAR* configFile = reinterpret_cast<const DRIVER_INFO_3W*>(driver.data())->pConfigFile;
  if (!configFile) return Failed("the driver of " + name + " names no configuration library", ERROR_INVALID_DATA);
  Library ui(configFile);
  if (!ui.get()) return Failed("loading " + U8(configFile), GetLastError());
  auto event = reinterpret_cast<PrinterEventFn>(GetProcAddress(ui.get(), "DrvPrinterEvent"));
  auto convert = reinterpret_cast<ConvertDevModeFn>(GetProcAddress(ui.get(), "DrvConvertDevMode"));
  if (!event || !convert) return Failed(U8(configFile), ERROR_PROC_NOT_FOUND);

  std::u16string wide = U16(name);
  if (!event(wide.data(), PRINTER_EVENT_INITIALIZE, PRINTER_EVENT_FLAG_NO_UI, 0))
    return Failed("the driver's initialization of " + name, GetLastError());

  if (!HasDevMode(p.h)) {
    LONG size = 0;
    convert(wide.data(), nullptr, nullptr, &size, CDM_DRIVER_DEFAULT);
    if (size <= 0) return Failed("sizing the driver's default DEVMODE", GetLastError());
    std::vector<BYTE> devmode(static_cast<size_t>(size));
    if (!convert(wide.data(), nullptr, reinterpret_cast<DEVMODEW*>(devmode.data()), &size, CDM_DRIVER_DEFAULT))
      return Failed("making the driver's default DEVMODE", GetLastError());
    PRINTER_INFO_8W info{reinterpret_cast<DEVMODEW*>(devmode.data())};
    if (!SetPrinterW(p.h, 8, reinterpret_cast<LPBYTE>(&info), 0))
      return Failed("storing the default DEVMODE of " + name, GetLastError());
  }
  std::printf("initialized printer %s\n", name.c_str());
  return 0;
}

}  // namespace zoadmin
