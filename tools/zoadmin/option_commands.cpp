// get-options, set-option and set-pdf-password: what a user chooses in the driver's sheets
// (pages per sheet, booklet, duplex, copies, the output language, the PDF security level and
// its two passwords), read and set by name.
//
// The output language and the PDF settings live in the printer's setup data and are written
// through the driver's printer data, which stores the passwords scrambled. Pages per sheet,
// booklet, duplex and copies live in the printer's default DEVMODE (its public fields and the
// driver's settings record), which the print host uses unless the user has a DEVMODE of
// their own for the printer. The driver checks every value again when it prints.
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "support.h"

namespace zoadmin {
namespace {

struct Choice {
  const char* name;
  unsigned value;
};

// Output languages by their ids in the setup data (PdlId).
constexpr Choice kLanguages[] = {{"pdf", 7}, {"pclxl", 0}, {"pcl5e", 1}, {"zpdl", 3}};
// PDF encryption levels (PdfEncryption); "off" clears the security switch.
constexpr Choice kSecurity[] = {{"rc4-40", 1}, {"rc4-128", 2}, {"aes-128", 3}, {"aes-256", 5}};
// Duplex as the public DEVMODE field holds it (DMDUP_*).
constexpr Choice kDuplex[] = {{"off", DMDUP_SIMPLEX}, {"long-edge", DMDUP_VERTICAL}, {"short-edge", DMDUP_HORIZONTAL}};
constexpr unsigned kPagesPerSheet[] = {1, 2, 4, 6, 9, 12, 16, 25};
constexpr unsigned kMaxCopies = 999;
// What the PDF security dialog accepts: 16 characters, at most 31 bytes of the machine's
// code page (the field keeps one byte for its terminator).
constexpr size_t kPasswordCharacters = 16;
constexpr size_t kPasswordBytes = sizeof(decltype(SetupField::PdfFirstPassword)::type) - 1;

template <size_t N>
const Choice* FindChoice(const Choice (&choices)[N], const std::string& name) {
  for (const Choice& c : choices)
    if (name == c.name) return &c;
  return nullptr;
}

template <size_t N>
std::string NameOf(const Choice (&choices)[N], unsigned value) {
  for (const Choice& c : choices)
    if (c.value == value) return c.name;
  return std::to_string(value);
}

template <size_t N>
std::string Names(const Choice (&choices)[N]) {
  std::string out;
  for (const Choice& c : choices) out += std::string(out.empty() ? "" : ", ") + c.name;
  return out;
}

int Refuse(const std::string& text) {
  std::fprintf(stderr, "zoadmin: %s\n", text.c_str());
  return 2;
}

// The printer's setup data through the driver's printer data, opened for writing when asked.
struct Setup {
  CPrinterData pd;
  SetupData* data = nullptr;
  int Open(const std::string& printer, bool write) {
    std::u16string name = U16(printer);
    if (!pd.Initialize(nullptr, name.c_str(), kEnvironmentX64, write, write, nullptr))
      return Failed("opening printer " + printer, ERROR_INVALID_PRINTER_NAME);
    data = pd.GetSetupData();
    if (!data) return Failed("reading the setup data of " + printer, ERROR_INVALID_DATA);
    return 0;
  }
  int Save(const std::string& printer) {
    return pd.SaveSetupData() ? 0 : Failed("storing the setup data of " + printer, GetLastError());
  }
};

// The printer's default DEVMODE and the driver's settings record inside it.
struct DevMode {
  std::vector<BYTE> bytes;
  DEVMODEW* dm = nullptr;
  DriverSettingsFields* settings = nullptr;

  int Read(const std::string& printer) {
    Printer p;
    if (!Open(printer, PRINTER_ACCESS_USE, &p)) return Failed("opening printer " + printer, GetLastError());
    std::vector<BYTE> info = Fetch([&](BYTE* b, DWORD n, DWORD* need) { return GetPrinterW(p.h, 2, b, n, need); });
    if (info.size() < sizeof(PRINTER_INFO_2W)) return Failed("reading printer " + printer, GetLastError());
    const DEVMODEW* stored = reinterpret_cast<const PRINTER_INFO_2W*>(info.data())->pDevMode;
    if (!stored) {
      std::fprintf(stderr, "zoadmin: %s has no DEVMODE yet: run zoadmin initialize-printer %s\n", printer.c_str(),
                   printer.c_str());
      return 1;
    }
    const BYTE* from = reinterpret_cast<const BYTE*>(stored);
    bytes.assign(from, from + stored->dmSize + stored->dmDriverExtra);
    dm = reinterpret_cast<DEVMODEW*>(bytes.data());
    CPrinterData reader;
    settings = reinterpret_cast<DriverSettingsFields*>(reader.GetDriverSettingsIn(dm));
    if (!settings) return Failed("finding the driver's settings in the DEVMODE of " + printer, ERROR_INVALID_DATA);
    return 0;
  }

  int Write(const std::string& printer) {
    Printer p;
    if (!Open(printer, PRINTER_ALL_ACCESS, &p)) return Failed("opening printer " + printer, GetLastError());
    PRINTER_INFO_8W info{dm};
    if (!SetPrinterW(p.h, 8, reinterpret_cast<LPBYTE>(&info), 0))
      return Failed("storing the DEVMODE of " + printer, GetLastError());
    // The print host prints with the user's own DEVMODE when there is one.
    DWORD needed = 0;
    GetPrinterW(p.h, 9, nullptr, 0, &needed);
    std::vector<BYTE> own(needed);
    if (needed && GetPrinterW(p.h, 9, own.data(), needed, &needed) &&
        reinterpret_cast<const PRINTER_INFO_9W*>(own.data())->pDevMode)
      std::fprintf(stderr, "zoadmin: note: this user has settings of their own for %s, which their jobs use\n",
                   printer.c_str());
    return 0;
  }
};

std::string DuplexName(const DriverSettingsFields& s) {
  if (!(s.DuplexFlags & SettingsBit::DuplexOn)) return "off";
  return (s.DuplexBinding & settingsbit::DuplexBindingEdge) == settingsbit::BindingShortEdge ? "short-edge"
                                                                                           : "long-edge";
}

void SetDuplex(DevMode& d, short value) {
  DriverSettingsFields& s = *d.settings;
  d.dm->dmDuplex = value;
  d.dm->dmFields |= DM_DUPLEX;
  if (value == DMDUP_SIMPLEX) {
    s.DuplexFlags = static_cast<uint16_t>(s.DuplexFlags & ~SettingsBit::DuplexOn);
    return;
  }
  // The sheets set DuplexApplies with DuplexOn (the duplex choice is offered); the PDL
  // modules print two-sided only when both are set.
  s.DuplexFlags = static_cast<uint16_t>(s.DuplexFlags | SettingsBit::DuplexOn | SettingsBit::DuplexApplies);
  const uint16_t edge = value == DMDUP_HORIZONTAL ? settingsbit::BindingShortEdge : settingsbit::BindingLongEdge;
  s.DuplexBinding = static_cast<uint16_t>((s.DuplexBinding & ~settingsbit::DuplexBindingEdge) | edge);
}

void SetPagesPerSheet(DriverSettingsFields& s, unsigned pages) {
  s.NupPages = static_cast<uint16_t>(pages);
  if (pages == 2 || pages == 6 || pages == 12) s.NupFlags |= SettingsBit::CellsTurned;
  else s.NupFlags &= ~SettingsBit::CellsTurned;
}

bool ParseCount(const std::string& text, unsigned low, unsigned high, unsigned* out) {
  unsigned long long n = 0;
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos ||
      !ParseNumber(text, high, &n) || n < low)
    return false;
  *out = static_cast<unsigned>(n);
  return true;
}

int SetSetupOption(const std::string& printer, const std::string& name, const std::string& value) {
  Setup setup;
  if (name == "language") {
    const Choice* c = FindChoice(kLanguages, value);
    if (!c) return Refuse("no output language '" + value + "' (there are: " + Names(kLanguages) + ")");
    if (int rc = setup.Open(printer, true)) return rc;
    WriteField(setup.data, SetupField::PdlId, static_cast<uint8_t>(c->value));
    return setup.Save(printer);
  }
  // pdf-security
  const Choice* c = FindChoice(kSecurity, value);
  if (!c && value != "off")
    return Refuse("no PDF security level '" + value + "' (there are: off, " + Names(kSecurity) + ")");
  if (int rc = setup.Open(printer, true)) return rc;
  uint16_t flags = ReadField(setup.data, SetupField::PdfFlags);
  if (c) {
    flags |= SetupPdfBit::Security;
    WriteField(setup.data, SetupField::PdfEncryption, static_cast<uint16_t>(c->value));
  } else {
    flags &= static_cast<uint16_t>(~SetupPdfBit::Security);
  }
  WriteField(setup.data, SetupField::PdfFlags, flags);
  return setup.Save(printer);
}

int SetDevModeOption(const std::string& printer, const std::string& name, const std::string& value) {
  DevMode d;
  unsigned n = 0;
  const Choice* duplex = nullptr;
  if (name == "pages-per-sheet") {
    bool offered = false;
    for (unsigned p : kPagesPerSheet) offered = offered || (ParseCount(value, 1, 25, &n) && n == p);
    if (!offered) return Refuse("pages-per-sheet takes 1, 2, 4, 6, 9, 12, 16 or 25, not '" + value + "'");
  } else if (name == "copies") {
    if (!ParseCount(value, 1, kMaxCopies, &n))
      return Refuse("copies takes a number from 1 to " + std::to_string(kMaxCopies) + ", not '" + value + "'");
  } else if (name == "duplex") {
    if (!(duplex = FindChoice(kDuplex, value)))
      return Refuse("no duplex '" + value + "' (there are: " + Names(kDuplex) + ")");
  } else if (value != "on" && value != "off") {
    return Refuse("booklet takes on or off, not '" + value + "'");
  }
  if (int rc = d.Read(printer)) return rc;
  DriverSettingsFields& s = *d.settings;
  if (name == "pages-per-sheet") {
    SetPagesPerSheet(s, n);
  } else if (name == "copies") {
    s.CopyCount = static_cast<uint16_t>(n);
    d.dm->dmCopies = static_cast<short>(n);
    d.dm->dmFields |= DM_COPIES;
  } else if (duplex) {
    SetDuplex(d, static_cast<short>(duplex->value));
  } else if (value == "on") {
    // A booklet is two pages on each side of a folded sheet.
    s.BookletFlags = static_cast<uint16_t>(s.BookletFlags | SettingsBit::BookletOn);
    SetPagesPerSheet(s, 2);
    SetDuplex(d, static_cast<short>(d.dm->dmDuplex == DMDUP_HORIZONTAL ? DMDUP_HORIZONTAL : DMDUP_VERTICAL));
  } else {
    // Pages per sheet and duplex stay as the booklet left them; set them on their own.
    s.BookletFlags = static_cast<uint16_t>(s.BookletFlags & ~SettingsBit::BookletOn);
  }
  return d.Write(printer);
}

// One line of standard input without its line end; on a terminal, typed without echo.
bool ReadSecretLine(const std::string& prompt, std::string* line) {
  const bool terminal = isatty(STDIN_FILENO);
  termios saved{};
  if (terminal && tcgetattr(STDIN_FILENO, &saved) == 0) {
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    std::fprintf(stderr, "%s", prompt.c_str());
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  }
  const bool got = static_cast<bool>(std::getline(std::cin, *line)) || !line->empty();
  if (terminal) {
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    std::fprintf(stderr, "\n");
  }
  if (!line->empty() && line->back() == '\r') line->pop_back();
  return got;
}

void Wipe(std::string& s) {
  volatile char* p = s.data();
  for (size_t i = 0; i < s.size(); ++i) p[i] = 0;
  s.clear();
}

// The password (UTF-8) in the machine's code page, as the security dialog takes it; empty and
// false when it has a control character, a character the code page lacks, or is too long.
bool ToAnsiPassword(const std::string& utf8, std::string* ansi, std::string* why) {
  std::u16string wide = U16(utf8);
  for (char16_t c : wide)
    if (c < 0x20 || c == 0x7F) return *why = "a password has no control characters", false;
  if (wide.size() > kPasswordCharacters)
    return *why = "a password has at most " + std::to_string(kPasswordCharacters) + " characters", false;
  if (U8(wide) != utf8) return *why = "the password is not UTF-8 text", false;
  char out[64] = {};
  BOOL lost = FALSE;
  const int n = wide.empty() ? 0
                             : WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()),
                                                   out, sizeof out, nullptr, &lost);
  std::fill(wide.begin(), wide.end(), u'\0');
  if ((!wide.empty() && n <= 0) || lost) {
    std::memset(out, 0, sizeof out);
    return *why = "the password has a character that the machine's code page lacks", false;
  }
  if (static_cast<size_t>(n) > kPasswordBytes) {
    std::memset(out, 0, sizeof out);
    return *why = "the password is longer than " + std::to_string(kPasswordBytes) + " bytes in the machine's code page", false;
  }
  ansi->assign(out, static_cast<size_t>(n));
  std::memset(out, 0, sizeof out);
  return true;
}

}  // namespace

int GetOptions(const Args& args) {
  if (args.size() != 1) return 2;
  Setup setup;
  if (int rc = setup.Open(args[0], false)) return rc;
  DevMode d;
  if (int rc = d.Read(args[0])) return rc;
  const SetupData* s = setup.data;
  const bool secured = ReadField(s, SetupField::PdfFlags) & SetupPdfBit::Security;
  // The passwords themselves are never shown: only whether one is set.
  auto isSet = [&](TypedField<uint8_t[32]> field) { return s->bytes[field.offset] != 0 ? "set" : "not set"; };
  std::printf("language\t%s\n", NameOf(kLanguages, ReadField(s, SetupField::PdlId)).c_str());
  std::printf("pdf-security\t%s\n", secured ? NameOf(kSecurity, ReadField(s, SetupField::PdfEncryption)).c_str() : "off");
  std::printf("pdf-user-password\t%s\n", isSet(SetupField::PdfSecondPassword));
  std::printf("pdf-owner-password\t%s\n", isSet(SetupField::PdfFirstPassword));
  std::printf("pages-per-sheet\t%u\n", static_cast<unsigned>(d.settings->NupPages));
  std::printf("booklet\t%s\n", (d.settings->BookletFlags & SettingsBit::BookletOn) ? "on" : "off");
  std::printf("duplex\t%s\n", DuplexName(*d.settings).c_str());
  std::printf("copies\t%u\n", static_cast<unsigned>(d.settings->CopyCount));
  return 0;
}

int SetOption(const Args& args) {
  if (args.size() != 3) return 2;
  const std::string& name = args[1];
  if (name == "language" || name == "pdf-security") return SetSetupOption(args[0], name, args[2]);
  if (name == "pages-per-sheet" || name == "booklet" || name == "duplex" || name == "copies")
    return SetDevModeOption(args[0], name, args[2]);
  return Refuse("no option " + name +
                "; the options are: language, pdf-security, pages-per-sheet, booklet, duplex, copies "
                "(the PDF passwords: set-pdf-password)");
}

int SetPdfPassword(const Args& args) {
  if (args.size() != 2 || (args[1] != "user" && args[1] != "owner")) return 2;
  const bool user = args[1] == "user";
  std::string typed, ansi, why;
  if (!ReadSecretLine((user ? "Open (user) password for " : "Permissions (owner) password for ") + args[0] +
                          " (empty: none): ",
                      &typed))
    return Refuse("no password on standard input (an empty line sets none)");
  const bool ok = ToAnsiPassword(typed, &ansi, &why);
  Wipe(typed);
  if (!ok) return Refuse(why);

  Setup setup;
  if (int rc = setup.Open(args[0], true)) {
    Wipe(ansi);
    return rc;
  }
  const auto field = user ? SetupField::PdfSecondPassword : SetupField::PdfFirstPassword;
  const auto other = user ? SetupField::PdfFirstPassword : SetupField::PdfSecondPassword;
  uint8_t* bytes = setup.data->bytes + field.offset;
  // The record holds the plain text; SaveSetupData scrambles it into the stored value.
  if (!ansi.empty() && std::strncmp(reinterpret_cast<const char*>(setup.data->bytes + other.offset), ansi.c_str(),
                                    sizeof(decltype(other)::type)) == 0) {
    Wipe(ansi);
    return Refuse("the owner and user passwords must be different");
  }
  std::memset(bytes, 0, sizeof(decltype(field)::type));
  std::memcpy(bytes, ansi.data(), ansi.size());
  const bool hasPassword = !ansi.empty();
  Wipe(ansi);
  const uint16_t bit = user ? SetupPdfBit::UserPasswordRequired : SetupPdfBit::OwnerPasswordRequired;
  uint16_t flags = ReadField(setup.data, SetupField::PdfSecurity);
  flags = static_cast<uint16_t>(hasPassword ? flags | bit : flags & ~bit);
  WriteField(setup.data, SetupField::PdfSecurity, flags);
  if (!user)
    WriteField(setup.data, SetupField::PdfPermissions,
               hasPassword ? SetupPdfFlag::PermissionsWithheld : SetupPdfFlag::PermissionsGranted);
  return setup.Save(args[0]);
}

}  // namespace zoadmin
