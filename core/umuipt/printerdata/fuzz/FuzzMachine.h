// The machine a fuzz target runs on: a fresh store and Windows root in a temporary folder
// (removed at exit), the current user an administrator, and on request the driver installed
// as an administrator installs it with one printer on the file port "OUT:". Set up once per
// process, in LLVMFuzzerInitialize.
#pragma once

#include <windows.h>
#include <winspool.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/admin.h"
#include "printerdata/LoadedLibraryCache.h"
#include "platform/settings.h"

namespace fuzzmachine {

constexpr char16_t kDriverName[] = u"Zembria Orlo Fuzz";
constexpr char16_t kPrinterName[] = u"Fuzz";

// The folder is kept in static storage that outlives every destructor, so the exit handler
// that removes it can still name it.
inline std::string Folder() {
  static char folder[] = "/tmp/zofuzz.XXXXXX";
  static const bool made = [] {
    if (!mkdtemp(folder)) std::abort();
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    });
    return true;
  }();
  (void)made;
  return folder;
}

// A fresh, empty machine.
inline void MakeEmpty() {
  std::filesystem::create_directories(Folder() + "/root");
  platform::SetStorePath(Folder() + "/store.db");
  platform::SetWindowsRoot(Folder() + "/root");
  platform::SetCurrentUser(u"fuzzer", true);
}

inline void AddModelPrinter(const char16_t* driverName, const char16_t* printerName, const char* model);

// A fresh machine with the driver (the user-interface library of the build, the stand-in
// resource module, whose strings the stores fill names from, and a placeholder for the
// rendering library) and printer kPrinterName bound to the sample model file model
// (a file name in the build's models folder). Aborts when a step fails: a target without
// its printer would fuzz nothing.
inline void MakeWithPrinter(const char* model = "M420DN.MDX") {
  MakeEmpty();
  // What the driver's library does when the process loads it: without the cache's lock no
  // module (the resource module included) is loaded.
  InitLibraryCacheLock();
  const std::string files = Folder() + "/driverfiles";
  std::filesystem::create_directories(files);
  std::filesystem::copy_file(std::string(ZO_FUZZ_DRIVER_DIR) + "/VZUUQX64.dll", files + "/VZUUQX64.dll");
  std::filesystem::copy_file(std::string(ZO_FUZZ_STANDIN_DIR) + "/VZRcQX64.dll", files + "/VZRcQX64.dll");
  std::ofstream(files + "/VZUCQX64.dll") << "placeholder";
  if (platform::InstallDriverFiles(files)) std::abort();

  AddModelPrinter(kDriverName, kPrinterName, model);
}

// A further driver entry bound to the sample model file model, with printer printerName on
// "OUT:" (the port is added once). Aborts when a step fails.
inline void AddModelPrinter(const char16_t* driverName, const char16_t* printerName, const char* model) {
  std::u16string name = driverName, env = u"Windows x64", driver = u"VZUCQX64.dll", config = u"VZUUQX64.dll";
  const std::string modelPath = std::string(ZO_FUZZ_MODELS_DIR) + "/" + model;
  std::u16string data(modelPath.begin(), modelPath.end());
  DRIVER_INFO_3W info{};
  info.cVersion = 3;
  info.pName = name.data();
  info.pEnvironment = env.data();
  info.pDriverPath = driver.data();
  info.pDataFile = data.data();
  info.pConfigFile = config.data();
  if (!AddPrinterDriverExW(nullptr, 3, reinterpret_cast<LPBYTE>(&info), APD_COPY_NEW_FILES)) std::abort();
  static bool portAdded = false;
  if (!portAdded && platform::AddPort(u"OUT:", platform::PortKind::File, u"C:\\out\\job.prn")) std::abort();
  portAdded = true;

  std::u16string printer = printerName, port = u"OUT:";
  PRINTER_INFO_2W p{};
  p.pPrinterName = printer.data();
  p.pDriverName = name.data();
  p.pPortName = port.data();
  HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&p));
  if (!h) std::abort();
  ClosePrinter(h);
}

// The printer opened with full access; the caller closes it.
inline HANDLE OpenFuzzPrinter() {
  std::u16string printer = kPrinterName;
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE h = nullptr;
  if (!OpenPrinterW(printer.data(), &h, &defaults)) std::abort();
  return h;
}

}  // namespace fuzzmachine
