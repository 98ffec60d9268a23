/*
 * Runs the driver, port, printer and printer-data subcommands by turning text arguments into
 * spooler and platform calls. The handlers check the form of their arguments before they change
 * anything, then report a system error through Failed or print their result. Listings and lookups
 * get their records from Fetch, and the strings of those records lie in the fetched buffer, so it
 * has to outlive them. InstallDriver and AddPrinter meet in Register: the first creates a driver
 * entry, and the second can derive a variant of an existing one with another data file.
 */
#include "commands.h"

#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "platform/admin.h"
#include "support.h"

namespace zoadmin {
namespace {

const char16_t kDriverFile[] = u"VZUCQX64.dll";
const char16_t kConfigFile[] = u"VZUUQX64.dll";
const char16_t kDefaultDriverName[] = u"Zembria Orlo Printer Driver";

// The returned structures hold pointers into *storage, so the caller must keep that buffer
// unchanged while using them. ListDrivers takes empty storage, not an empty result, as the sign of
// a failed enumeration.
std::vector<DRIVER_INFO_3W> Drivers(std::vector<BYTE>* storage) {
  DWORD count = 0;
  *storage = Fetch([&](BYTE* b, DWORD cb, DWORD* n) { return EnumPrinterDriversW(nullptr, nullptr, 3, b, cb, n, &count); });
  auto* d = reinterpret_cast<DRIVER_INFO_3W*>(storage->data());
  return storage->empty() ? std::vector<DRIVER_INFO_3W>() : std::vector<DRIVER_INFO_3W>(d, d + count);
}

// Both separators count, so "C:\in\a.ini" and "/in/a.ini" give "a.ini". A path with neither is
// returned whole, and one that ends in a separator gives an empty name.
std::u16string BaseName(std::u16string_view path) {
  size_t slash = path.find_last_of(u"\\/");
  return std::u16string(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}

// Registers a driver; files given as host paths are copied into the driver directory.
bool Register(const std::u16string& name, const std::u16string& driver, const std::u16string& data,
              const std::u16string& config, const std::vector<std::u16string>& dependent) {
  // The dependent files form a list closed by an empty string: "a" and "b" become a, NUL, b, NUL,
  // NUL. Without the last NUL a reader would run on past the list.
  std::u16string multi;
  for (const auto& f : dependent) multi += f + u'\0';
  multi += u'\0';
  // DRIVER_INFO_3W takes writable pointers, so the const arguments are copied into locals, which
  // stay alive until AddPrinterDriverExW returns.
  std::u16string n = name, dr = driver, da = data, co = config, env = u"Windows x64";
  DRIVER_INFO_3W info{};
  info.cVersion = 3;
  info.pName = n.data();
  info.pEnvironment = env.data();
  info.pDriverPath = dr.data();
  info.pDataFile = da.data();
  info.pConfigFile = co.data();
  info.pDependentFiles = dependent.empty() ? nullptr : multi.data();
  return AddPrinterDriverExW(nullptr, 3, reinterpret_cast<LPBYTE>(&info), APD_COPY_NEW_FILES);
}

// Pairs of hexadecimal digits, optionally separated by spaces or colons; nothing else (no
// sign, no "0x").
bool ParseHex(const std::string& s, std::vector<BYTE>* out) {
  // Pairs are formed after the separators are dropped, so "1 2" is the single byte 0x12, while
  // "0A:F" has three digits and is refused. Bytes are appended only once the whole text has
  // passed, so a refusal leaves *out as it was. An empty text succeeds and adds nothing.
  std::string digits;
  for (char c : s) {
    if (c == ' ' || c == ':') continue;
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    digits += c;
  }
  if (digits.size() % 2) return false;
  for (size_t i = 0; i < digits.size(); i += 2)
    out->push_back(static_cast<BYTE>(std::stoul(digits.substr(i, 2), nullptr, 16)));
  return true;
}

// The printers that print to the port, separated by commas.
std::string PrintersOnPort(const std::string& port) {
  DWORD count = 0;
  auto buf = Fetch([&](BYTE* b, DWORD cb, DWORD* n) { return EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, b, cb, n, &count); });
  std::string names;
  const std::u16string wanted = U16(port);
  const auto* p = reinterpret_cast<const PRINTER_INFO_2W*>(buf.data());
  // A failed enumeration leaves buf empty and yields no names, the same answer as for an unused
  // port; DeletePort then reports the plain error.
  for (DWORD i = 0; !buf.empty() && i < count; ++i)
    if (p[i].pPortName && SameName(p[i].pPortName, wanted)) names += (names.empty() ? "" : ", ") + U8(p[i].pPrinterName);
  return names;
}

}  // namespace

int InstallDriver(const Args& args) {
  Parsed p = Parse(args, {"--name", "--data-file"});
  if (!p.ok || p.positional.size() != 1) return 2;
  std::vector<std::string> copied;
  if (DWORD e = platform::InstallDriverFiles(p.positional[0], &copied))
    return Failed("copying " + p.positional[0] + " into the driver directory", e);
  std::vector<std::u16string> files;
  for (const auto& f : copied) files.push_back(U16(f));
  auto has = [&](std::u16string_view name) {
    for (const auto& f : files)
      if (SameName(f, name)) return true;
    return false;
  };
  for (const char16_t* required : {kDriverFile, kConfigFile}) {
    if (!has(required)) {
      std::fprintf(stderr, "zoadmin: %s has no %s\n", p.positional[0].c_str(), U8(required).c_str());
      return 1;
    }
  }
  std::u16string name = p.options.count("--name") ? U16(p.options["--name"]) : kDefaultDriverName;
  // A data file given as a path is copied in by the registration; a plain name is one of the folder's files.
  std::u16string data = p.options.count("--data-file") ? U16(p.options["--data-file"]) : kConfigFile;
  std::vector<std::u16string> dependent;
  // The driver, configuration and data files have fields of their own and must not be listed
  // again. The data file is compared by base name because it may be a path: with "/in/a.ini"
  // given, a folder of the two libraries, a.ini and b.dll leaves only b.dll as dependent.
  for (const auto& f : files)
    if (!SameName(f, kDriverFile) && !SameName(f, kConfigFile) && !SameName(f, BaseName(data))) dependent.push_back(f);
  if (!Register(name, kDriverFile, data, kConfigFile, dependent)) return Failed("registering the driver", GetLastError());
  std::printf("installed driver \"%s\": %zu files\n", U8(name).c_str(), copied.size());
  return 0;
}

int AddPort(const Args& args) {
  if (args.size() < 3) return 2;
  const std::string& kind = args[1];
  DWORD e;
  if (kind == "file" && args.size() == 3) {
    e = platform::AddPort(U16(args[0]), platform::PortKind::File, U16(args[2]));
  } else if (kind == "tcp" && args.size() <= 4) {
    char* end = nullptr;
    // Without a fourth argument end stays null and 9100, the usual raw printing port, is used.
    // "80x" stops at the x and is refused, and an empty text parses as 0 and is refused too. The
    // default passes the check, so args[3] exists whenever the message below prints it.
    unsigned long number = args.size() == 4 ? std::strtoul(args[3].c_str(), &end, 10) : 9100;
    if ((end && *end) || number == 0 || number > 65535) {
      std::fprintf(stderr, "zoadmin: invalid TCP port number: %s\n", args[3].c_str());
      return 2;
    }
    e = platform::AddPort(U16(args[0]), platform::PortKind::Tcp, U16(args[2]), static_cast<DWORD>(number));
  } else {
    return 2;
  }
  if (e) return Failed("adding port " + args[0], e);
  std::printf("added port %s\n", args[0].c_str());
  return 0;
}

int SetPortTimeout(const Args& args) {
  if (args.size() != 2) return 2;
  char* end = nullptr;
  const unsigned long seconds = std::strtoul(args[1].c_str(), &end, 10);
  // The empty text needs its own test because strtoul reads it as 0, which is an accepted value.
  // The limit is seven days, 604800 seconds; "-5" wraps to a huge number and exceeds it.
  if (args[1].empty() || *end || seconds > 7 * 24 * 3600) {
    std::fprintf(stderr, "zoadmin: invalid time limit in seconds: %s\n", args[1].c_str());
    return 2;
  }
  if (DWORD e = platform::SetPortTimeout(U16(args[0]), static_cast<DWORD>(seconds)))
    return Failed("setting the time limit of port " + args[0], e);
  return 0;
}

int DeletePort(const Args& args) {
  if (args.size() != 1) return 2;
  const DWORD e = platform::DeletePort(U16(args[0]));
  if (!e) return 0;
  // The platform answers ERROR_INVALID_PARAMETER for a port a printer uses, and keeps it.
  if (e == ERROR_INVALID_PARAMETER) {
    if (const std::string users = PrintersOnPort(args[0]); !users.empty()) {
      std::fprintf(stderr,
                   "zoadmin: deleting port %s: the port is in use by printer %s (delete the printer or give it "
                   "another port first)\n",
                   args[0].c_str(), users.c_str());
      return 1;
    }
  }
  return Failed("deleting port " + args[0], e);
}

int AddPrinter(const Args& args) {
  Parsed p = Parse(args, {"--driver", "--port", "--data-file"});
  if (!p.ok || p.positional.size() != 1 || !p.options.count("--driver") || !p.options.count("--port")) return 2;
  std::u16string driver = U16(p.options["--driver"]);
  const std::string given = p.options["--driver"];
  std::string dataNote;
  if (p.options.count("--data-file")) {
    // A printer with a data file of its own uses a driver entry of its own: the same files
    // with that data file, named "<driver> (<data file name>)".
    std::vector<BYTE> storage;
    // base points into drivers, whose strings lie in storage, so both must stay in scope until
    // Register has returned.
    const DRIVER_INFO_3W* base = nullptr;
    auto drivers = Drivers(&storage);
    for (const auto& d : drivers)
      if (SameName(d.pName, driver)) base = &d;
    if (!base) return Failed("adding printer " + p.positional[0], ERROR_UNKNOWN_PRINTER_DRIVER);
    std::u16string data = U16(p.options["--data-file"]);
    std::u16string variant = driver + u" (" + BaseName(data) + u")";
    std::vector<std::u16string> dependent;
    // Each step passes one string and its NUL: over "a.dll", "b.dll" and the closing NUL, f moves
    // by 6 twice and stops at the empty string. A null list adds nothing.
    for (const WCHAR* f = base->pDependentFiles; f && *f; f += std::u16string_view(f).size() + 1)
      dependent.push_back(BaseName(f));
    // Files of the existing entry go in by base name, as files already in the driver directory;
    // only data may still carry a path to copy from.
    if (!Register(variant, BaseName(base->pDriverPath), data, BaseName(base->pConfigFile), dependent))
      return Failed("registering the driver for " + U8(BaseName(data)), GetLastError());
    driver = variant;
    dataNote = " with data file " + U8(BaseName(data));
  }
  std::u16string name = U16(p.positional[0]), port = U16(p.options["--port"]);
  // The structure stores bare pointers, so name, driver and port must live until AddPrinterW
  // returns. The handle it gives back serves only as the sign of success and is closed at once.
  PRINTER_INFO_2W info{};
  info.pPrinterName = name.data();
  info.pDriverName = driver.data();
  info.pPortName = port.data();
  HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
  if (!h) return Failed("adding printer " + p.positional[0], GetLastError());
  ClosePrinter(h);
  // The driver as the administrator named it; a data file of the printer's own is named beside it.
  std::printf("added printer %s (driver \"%s\"%s, port %s)\n", p.positional[0].c_str(), given.c_str(),
              dataNote.c_str(), U8(port).c_str());
  return 0;
}

int DeletePrinter(const Args& args) {
  if (args.size() != 1) return 2;
  Printer p;
  if (!Open(args[0], PRINTER_ALL_ACCESS, &p)) return Failed("opening printer " + args[0], GetLastError());
  // The leading :: selects the spooler's function; without it the name would resolve to this
  // handler.
  if (!::DeletePrinter(p.h)) return Failed("deleting printer " + args[0], GetLastError());
  return 0;
}

int ListPrinters(const Args& args) {
  if (!args.empty()) return 2;
  DWORD count = 0;
  auto buf = Fetch([&](BYTE* b, DWORD cb, DWORD* n) { return EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, b, cb, n, &count); });
  // An empty buffer is treated as failure, while a filled one with a count of 0 prints nothing and
  // succeeds.
  if (buf.empty()) return Failed("listing printers", GetLastError());
  auto* p = reinterpret_cast<PRINTER_INFO_2W*>(buf.data());
  for (DWORD i = 0; i < count; ++i)
    std::printf("%s\tdriver=%s\tport=%s\tjobs=%" PRIu32 "%s\n", U8(p[i].pPrinterName).c_str(),
                U8(p[i].pDriverName).c_str(), U8(p[i].pPortName).c_str(), p[i].cJobs,
                (p[i].Status & PRINTER_STATUS_PAUSED) ? "\tpaused" : "");
  return 0;
}

int ListPorts(const Args& args) {
  if (!args.empty()) return 2;
  DWORD count = 0;
  // PORT_INFO_2W carries the monitor name printed below; the level passed here and the structure
  // type must change together.
  auto buf = Fetch([&](BYTE* b, DWORD cb, DWORD* n) { return EnumPortsW(nullptr, 2, b, cb, n, &count); });
  if (buf.empty()) return Failed("listing ports", GetLastError());
  auto* p = reinterpret_cast<PORT_INFO_2W*>(buf.data());
  for (DWORD i = 0; i < count; ++i) std::printf("%s\t%s\n", U8(p[i].pPortName).c_str(), U8(p[i].pMonitorName).c_str());
  return 0;
}

int ListDrivers(const Args& args) {
  if (!args.empty()) return 2;
  std::vector<BYTE> storage;
  auto drivers = Drivers(&storage);
  if (storage.empty()) return Failed("listing drivers", GetLastError());
  for (const auto& d : drivers)
    std::printf("%s\tdriver=%s\tconfig=%s\tdata=%s\n", U8(d.pName).c_str(), U8(d.pDriverPath).c_str(),
                U8(d.pConfigFile).c_str(), U8(d.pDataFile).c_str());
  return 0;
}

int GetData(const Args& args) {
  if (args.size() != 2) return 2;
  Printer p;
  if (!Open(args[0], PRINTER_ACCESS_USE, &p)) return Failed("opening printer " + args[0], GetLastError());
  std::u16string name = U16(args[1]);
  DWORD type = 0, needed = 0;
  // This call passes no buffer and learns the type and size; the second one fetches the bytes and
  // runs only on ERROR_MORE_DATA. A value that succeeds here leaves data at the reported size.
  DWORD e = GetPrinterDataW(p.h, name.data(), &type, nullptr, 0, &needed);
  std::vector<BYTE> data(needed);
  if (e == ERROR_MORE_DATA) e = GetPrinterDataW(p.h, name.data(), &type, data.data(), needed, &needed);
  if (e) return Failed("reading " + args[1], e);
  switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
    case REG_MULTI_SZ: {
      // The bytes are copied into whole UTF-16 units, so an odd last byte is dropped from the
      // text.
      std::u16string text(data.size() / 2, u'\0');
      std::memcpy(text.data(), data.data(), text.size() * 2);
      std::printf("%s\n", type == REG_MULTI_SZ ? "multi" : "sz");
      // For a, NUL, b, NUL, NUL, at goes 0, 2, 4 and stops on the empty string. Text without a
      // terminator ends at the buffer's end, and the types other than REG_MULTI_SZ stop after
      // their first string.
      for (size_t at = 0; at < text.size() && text[at];) {
        size_t end = text.find(u'\0', at);
        if (end == std::u16string::npos) end = text.size();
        std::printf("%s\n", U8(std::u16string_view(text).substr(at, end - at)).c_str());
        if (type != REG_MULTI_SZ) break;
        at = end + 1;
      }
      return 0;
    }
    case REG_DWORD:
      // A REG_DWORD of any other size leaves the switch and is shown by the hexadecimal dump, with
      // its type number.
      if (data.size() == 4) {
        DWORD v;
        std::memcpy(&v, data.data(), 4);
        std::printf("dword\n%" PRIu32 " (0x%08" PRIX32 ")\n", v, v);
        return 0;
      }
      break;
  }
  std::printf("binary-hex (type %" PRIu32 ")\n", type);
  for (BYTE b : data) std::printf("%02X", b);
  std::printf("\n");
  return 0;
}

int SetData(const Args& args) {
  if (args.size() < 3) return 2;
  const std::string& type = args[2];
  std::vector<BYTE> data;
  DWORD regType;
  // The terminator is stored with the text: "ab" adds 6 bytes. c_str() guarantees the extra unit
  // that is read.
  auto putText = [&](const std::string& s) {
    std::u16string w = U16(s);
    const BYTE* b = reinterpret_cast<const BYTE*>(w.c_str());
    data.insert(data.end(), b, b + (w.size() + 1) * 2);
  };
  if (type == "sz" && args.size() == 4) {
    regType = REG_SZ;
    putText(args[3]);
  } else if (type == "dword" && args.size() == 4) {
    char* end = nullptr;
    // Base 0 lets the prefix choose the notation: "16" and "0x10" are both 16, and "010" is 8.
    // Overflow yields the largest 64-bit value, which the range check then refuses.
    unsigned long long v = std::strtoull(args[3].c_str(), &end, 0);
    if (*end || args[3].empty() || v > 0xFFFFFFFFull) {
      std::fprintf(stderr, "zoadmin: not a 32-bit number: %s\n", args[3].c_str());
      return 2;
    }
    regType = REG_DWORD;
    DWORD d = static_cast<DWORD>(v);
    data.assign(reinterpret_cast<BYTE*>(&d), reinterpret_cast<BYTE*>(&d) + sizeof d);
  } else if (type == "binary-hex" && args.size() == 4) {
    regType = REG_BINARY;
    if (!ParseHex(args[3], &data)) {
      std::fprintf(stderr, "zoadmin: not hexadecimal bytes: %s\n", args[3].c_str());
      return 2;
    }
  } else if (type == "multi" && args.size() >= 4) {
    regType = REG_MULTI_SZ;
    for (size_t i = 3; i < args.size(); ++i) putText(args[i]);
    // These two bytes are one UTF-16 NUL, the empty string that closes the list; "a" and "b" make
    // 10 bytes in all.
    data.push_back(0);
    data.push_back(0);
  } else {
    return 2;
  }
  // The printer is opened only after the value has been parsed, so a malformed value answers 2
  // without reaching the spooler.
  Printer p;
  if (!Open(args[0], PRINTER_ALL_ACCESS, &p)) return Failed("opening printer " + args[0], GetLastError());
  std::u16string name = U16(args[1]);
  if (DWORD e = SetPrinterDataW(p.h, name.data(), regType, data.data(), static_cast<DWORD>(data.size())))
    return Failed("writing " + args[1], e);
  return 0;
}

}  // namespace zoadmin
