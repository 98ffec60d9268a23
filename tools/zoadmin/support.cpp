#include "support.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "ErrorText.h"
#include "platform/text.h"

namespace zoadmin {

std::u16string U16(const std::string& s) { return platform::Utf8ToUtf16(s); }

std::string U8(std::u16string_view s) { return platform::Utf16ToUtf8(s); }

std::string U8(const WCHAR* s) { return s ? U8(std::u16string_view(s)) : std::string(); }

bool SameName(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

int Failed(const std::string& what, DWORD e, errortext::Context context) {
  std::fprintf(stderr, "zoadmin: %s: %s\n", what.c_str(), errortext::Said(e, context).c_str());
  return 1;
}

Parsed Parse(const Args& args, std::initializer_list<const char*> known) {
  Parsed p;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i].rfind("--", 0) != 0) {
      p.positional.push_back(args[i]);
      continue;
    }
    bool isKnown = false;
    for (const char* k : known) isKnown = isKnown || args[i] == k;
    if (!isKnown || i + 1 >= args.size()) {
      std::fprintf(stderr, "zoadmin: unknown option or missing value: %s\n", args[i].c_str());
      p.ok = false;
      return p;
    }
    if (p.options.count(args[i])) {
      std::fprintf(stderr, "zoadmin: %s is given twice: give it once\n", args[i].c_str());
      p.ok = false;
      return p;
    }
    p.options[args[i]] = args[i + 1];
    ++i;
  }
  return p;
}

bool Open(const std::string& name, DWORD access, Printer* p) {
  std::u16string w = U16(name);
  PRINTER_DEFAULTSW d{nullptr, nullptr, access};
  return OpenPrinterW(w.data(), &p->h, &d);
}

bool ParseNumber(const std::string& text, unsigned long long limit, unsigned long long* value) {
  if (text.empty() || text[0] == '-' || text[0] == '+' || text[0] == ' ') return false;
  char* end = nullptr;
  errno = 0;
  *value = std::strtoull(text.c_str(), &end, 0);
  return errno == 0 && !*end && *value <= limit;
}

}  // namespace zoadmin
