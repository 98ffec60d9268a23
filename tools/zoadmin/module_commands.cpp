// The module records of a printer ("FeatureSet%d", "PDL%d", "Render%d"): a module library
// of the driver directory installs its own record through its command entry (command 601,
// sent by the driver's module manager); an outside library without that entry, such as the
// render filter, gets a record written for it.
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "printerdata/ModuleFolder.h"
#include "printerdata/ModuleMgr.h"
#include "support.h"

namespace zoadmin {
namespace {

constexpr const char* kFamilies[] = {"FeatureSet", "PDL", "Render"};

const char* ModuleResultText(uint32_t result) {
  switch (result) {
    case ModuleResultPlugInsOff: return "plug-in support is off for the printer (run initialize-printer first)";
    case ModuleResultNotLoadable: return "the library cannot be loaded, is too old, or has no module command entry";
    case ModuleResultWriteFailed: return "the module record cannot be written";
    case ModuleResultPrinterNotOpened: return "the printer cannot be opened";
    case ModuleResultPdlNotSupported: return "the printer's model lacks the module's language";
    case ModuleResultUnknownCommand: return "the module does not know the install command";
  }
  return "the module refused";
}

std::string Text(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

template <size_t N>
bool CopyName(char (&field)[N], const std::string& text) {
  if (text.empty() || text.size() >= N) return false;
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), text.size());
  return true;
}

bool KnownFamily(const std::string& family) {
  for (const char* f : kFamilies)
    if (family == f) return true;
  return false;
}

// The module file's full path in the printer's driver directory; empty when that directory
// cannot be found.
std::u16string ModulePath(CModuleMgr* manager, const std::string& file) {
  WCHAR directory[MAX_PATH] = {};
  if (!manager->GetModuleDirectory(directory)) return {};
  return std::u16string(directory) + U16(file);
}

}  // namespace

int InstallModule(const Args& args) {
  if (args.size() != 2) return 2;
  const std::string &printer = args[0], &file = args[1];
  if (!IsPlainModuleFileName(file.c_str())) {
    std::fprintf(stderr, "zoadmin: not a module file name of the driver directory: %s\n", file.c_str());
    return 2;
  }
  Printer p;
  if (!Open(printer, PRINTER_ALL_ACCESS, &p)) return Failed("opening printer " + printer, GetLastError());
  std::u16string name = U16(printer);
  CModuleMgr manager(name.c_str(), p.h, false);
  const std::u16string path = ModulePath(&manager, file);
  if (path.empty()) return Failed("finding the driver directory of " + printer, GetLastError());
  if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
    return Failed("installing " + file + " (" + U8(path) + ")", ERROR_FILE_NOT_FOUND);
  if (!modulefolder::IsInItsFolder(path.c_str(), "zoadmin install-module")) {
    std::fprintf(stderr, "zoadmin: installing %s for %s: the file is a link to a library outside the driver folder\n",
                 file.c_str(), printer.c_str());
    return 1;
  }
  const uint32_t result = manager.InstallModule(path.c_str(), 1);
  if (result != ModuleResultOk) {
    std::fprintf(stderr, "zoadmin: installing %s for %s: %s (module answer %" PRIu32 ")\n", file.c_str(),
                 printer.c_str(), ModuleResultText(result), result);
    return 1;
  }
  std::printf("installed module %s for printer %s\n", file.c_str(), printer.c_str());
  return 0;
}

int AddModuleRecord(const Args& args) {
  if ((args.size() != 4 && args.size() != 6) || !KnownFamily(args[1])) return 2;
  const std::string &printer = args[0], &family = args[1], &file = args[2], &className = args[3];
  ModuleEntryRecord record{};
  record.dwSize = sizeof record;
  // The optional pair names the module's user-interface side (file and collection class).
  const bool withUi = args.size() == 6;
  if (!IsPlainModuleFileName(file.c_str()) || !CopyName(record.szRenderFile, file) ||
      !CopyName(record.szRenderClass, className) ||
      (withUi && (!IsPlainModuleFileName(args[4].c_str()) || !CopyName(record.szUIFile, args[4]) ||
                  !CopyName(record.szUIClass, args[5])))) {
    std::fprintf(stderr, "zoadmin: file or class name empty or too long: %s %s\n", file.c_str(), className.c_str());
    return 2;
  }
  Printer p;
  if (!Open(printer, PRINTER_ALL_ACCESS, &p)) return Failed("opening printer " + printer, GetLastError());
  std::u16string name = U16(printer);
  CModuleMgr manager(name.c_str(), p.h, false);
  const std::u16string path = ModulePath(&manager, file);
  if (path.empty()) return Failed("finding the driver directory of " + printer, GetLastError());
  // A record of a library the driver folder lacks would fail every job at its start.
  for (const std::string& library : withUi ? Args{file, args[4]} : Args{file}) {
    const std::u16string at = ModulePath(&manager, library);
    if (GetFileAttributesW(at.c_str()) == INVALID_FILE_ATTRIBUTES) {
      std::fprintf(stderr, "zoadmin: writing the %s record of %s for %s: the driver folder has no %s (%s)\n",
                   family.c_str(), file.c_str(), printer.c_str(), library.c_str(), U8(at).c_str());
      return 1;
    }
    // A link out of the driver folder is refused when a job loads it: refused here at once.
    if (!modulefolder::IsInItsFolder(at.c_str(), "zoadmin add-module-record")) {
      std::fprintf(stderr, "zoadmin: writing the %s record of %s for %s: %s is a link to a library outside the driver folder\n",
                   family.c_str(), file.c_str(), printer.c_str(), library.c_str());
      return 1;
    }
  }
  record.qwFileVersion = manager.GetFileVersion(path.c_str());
  record.dwFlags = ModuleActive;
  // The record of the same file is written again; else the family's first free number.
  uint32_t n = 1;
  for (ModuleEntryRecord old{}; manager.GetModuleRecord((family + std::to_string(n)).c_str(), &old); ++n)
    if (lstrcmpiA(Text(old.szRenderFile, sizeof old.szRenderFile).c_str(), file.c_str()) == 0) break;
  const std::string value = family + std::to_string(n);
  if (!manager.SetModuleRecord(value.c_str(), &record)) return Failed("writing " + value, GetLastError());
  std::printf("wrote %s for printer %s: %s %s\n", value.c_str(), printer.c_str(), file.c_str(), className.c_str());
  return 0;
}

int ListModules(const Args& args) {
  if (args.size() != 1) return 2;
  Printer p;
  if (!Open(args[0], PRINTER_ACCESS_USE, &p)) return Failed("opening printer " + args[0], GetLastError());
  std::u16string name = U16(args[0]);
  CModuleMgr manager(name.c_str(), p.h, true);
  for (const char* family : kFamilies) {
    for (uint32_t n = 1;; ++n) {
      const std::string value = family + std::to_string(n);
      ModuleEntryRecord r{};
      if (!manager.GetModuleRecord(value.c_str(), &r)) break;
      std::printf("%s\t%s\t%s\tkind=%" PRIu32 "\tflags=0x%03" PRIX32 "\n", value.c_str(),
                  Text(r.szRenderFile, sizeof r.szRenderFile).c_str(), Text(r.szRenderClass, sizeof r.szRenderClass).c_str(),
                  r.dwKind, r.dwFlags);
    }
  }
  return 0;
}

}  // namespace zoadmin
