// get-options, set-option and set-pdf-password: what a user chooses in the driver's sheets
// (pages per sheet, booklet, duplex, copies, the output language, the PDF security level and
// its two passwords), read and set by name.
//
// The output language and the PDF settings live in the printer's setup data and are written
// through the driver's printer data, which stores the passwords sealed. Pages per sheet,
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

#include "JobOptions.h"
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
    settings = joboptions::SettingsIn(dm);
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

// Empty when the printer-wide option takes the value, else why not.
std::string CheckSetupOption(const std::string& name, const std::string& value) {
  if (name == "language")
    return FindChoice(kLanguages, value) ? "" : "no output language '" + value + "' (there are: " + Names(kLanguages) + ")";
  if (FindChoice(kSecurity, value) || value == "off") return "";
  return "no PDF security level '" + value + "' (there are: off, " + Names(kSecurity) + ")";
}

bool IsSetupOption(const std::string& name) { return name == "language" || name == "pdf-security"; }

// Empty when set-option takes the option and value, else why not.
std::string CheckOption(const std::string& name, const std::string& value) {
  if (IsSetupOption(name)) return CheckSetupOption(name, value);
  if (joboptions::IsJobOption(name)) return joboptions::Check(name, value);
  return "no option " + name + "; the options are: language, pdf-security, " + joboptions::kNames +
         " (the PDF passwords: set-pdf-password)";
}

int SetSetupOption(const std::string& printer, const std::string& name, const std::string& value) {
  Setup setup;
  if (int rc = setup.Open(printer, true)) return rc;
  if (name == "language") {
    WriteField(setup.data, SetupField::PdlId, static_cast<uint8_t>(FindChoice(kLanguages, value)->value));
    return setup.Save(printer);
  }
  // pdf-security
  const Choice* c = FindChoice(kSecurity, value);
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
  if (int rc = d.Read(printer)) return rc;
  if (!joboptions::Apply(d.dm, name, value))
    return Failed("setting " + name + " in the DEVMODE of " + printer, ERROR_INVALID_DATA);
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
  std::printf("duplex\t%s\n", joboptions::DuplexName(*d.settings).c_str());
  std::printf("copies\t%u\n", static_cast<unsigned>(d.settings->CopyCount));
  return 0;
}

int SetOption(const Args& args) {
  if (args.size() != 3) return 2;
  const std::string& name = args[1];
  if (std::string why = CheckOption(name, args[2]); !why.empty()) return Refuse(why);
  if (IsSetupOption(name)) return SetSetupOption(args[0], name, args[2]);
  // A printer's default takes what a user could choose on its sheets: no duplex without a unit.
  if (std::string why = joboptions::CheckOnPrinter({{name, args[2]}}, args[0], ""); !why.empty()) return Refuse(why);
  return SetDevModeOption(args[0], name, args[2]);
}

int CheckOption(const Args& args) {
  if (args.size() != 2) return 2;
  if (std::string why = CheckOption(args[0], args[1]); !why.empty()) return Refuse(why);
  return 0;
}

int CheckPdfPassword(const Args& args) {
  if (!args.empty()) return 2;
  std::string typed, ansi, why;
  if (!ReadSecretLine("Password to check: ", &typed)) return Refuse("no password on standard input");
  const bool ok = ToAnsiPassword(typed, &ansi, &why);
  Wipe(typed);
  Wipe(ansi);
  return ok ? 0 : Refuse(why);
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
  // The record holds the plain text; SaveSetupData seals it where it is stored.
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
