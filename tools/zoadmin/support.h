// What the subcommands of zoadmin share: text conversions, error reports, option parsing and
// printer handles.
#pragma once

#include <windows.h>
#include <winspool.h>

#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "ErrorText.h"
#include "commands.h"

namespace zoadmin {

std::u16string U16(const std::string& s);
std::string U8(std::u16string_view s);
std::string U8(const WCHAR* s);

// Names compared without regard to ASCII case, as the spooler compares them.
bool SameName(std::u16string_view a, std::u16string_view b);

// Reports "zoadmin: <what>: <the error in words> (error <e>)" on standard error and answers 1.
int Failed(const std::string& what, DWORD e, errortext::Context context = errortext::Context::Any);

// Positional arguments and "--key value" options.
struct Parsed {
  Args positional;
  std::map<std::string, std::string> options;
  bool ok = true;
};

// Unknown options, options without a value and options given twice are reported and make ok
// false.
Parsed Parse(const Args& args, std::initializer_list<const char*> known);

// Runs a sizing Get/Enum call twice; answers the filled buffer or empty (error in last error).
template <class Call>
std::vector<BYTE> Fetch(Call call) {
  DWORD needed = 0;
  if (call(nullptr, 0, &needed)) return std::vector<BYTE>(1);
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return {};
  std::vector<BYTE> buf(needed);
  if (!call(buf.data(), needed, &needed)) return {};
  return buf;
}

struct Printer {
  HANDLE h = nullptr;
  Printer() = default;
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;
  ~Printer() {
    if (h) ClosePrinter(h);
  }
};

bool Open(const std::string& name, DWORD access, Printer* p);

// A decimal or 0x-hexadecimal number that fits 32 bits; false for anything else.
bool ParseNumber(const std::string& text, unsigned long long limit, unsigned long long* value);

}  // namespace zoadmin
