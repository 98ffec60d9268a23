// VERSIONINFO: the fixed part's statements, then BLOCK "StringFileInfo" with one BLOCK per
// table ("040904b0": language and code page in hex) of VALUE "Name", "text" lines, and
// BLOCK "VarFileInfo" with VALUE "Translation", language, code page [, ...].
#include <cstring>

#include "parser.h"
#include "platform/resformat.h"
#include "win/version.h"

namespace rescomp {
namespace {

namespace res = platform::res;

struct VersionString {
  uint32_t table;
  std::u16string name;
  std::u16string value;
};

void PutBytes(std::vector<uint8_t>& out, const void* p, size_t n) {
  auto* b = static_cast<const uint8_t*>(p);
  out.insert(out.end(), b, b + n);
}

void PutText(std::vector<uint8_t>& out, const std::u16string& s) {
  for (char16_t c : s) {
    out.push_back(static_cast<uint8_t>(c & 0xFF));
    out.push_back(static_cast<uint8_t>(c >> 8));
  }
  out.push_back(0);
  out.push_back(0);
}

// "a, b, c, d" as the two DWORDs of a version; missing parts are 0.
void VersionNumber(Parser& p, DWORD* ms, DWORD* ls) {
  uint32_t parts[4] = {0, 0, 0, 0};
  for (int i = 0; i < 4; ++i) {
    Token at = p.Peek();
    parts[i] = p.Expression();
    if (parts[i] > 0xFFFF) Fail(at, "version part above 65535");
    if (!p.TakePunct(',')) break;
  }
  *ms = parts[0] << 16 | parts[1];
  *ls = parts[2] << 16 | parts[3];
}

uint32_t TableKey(const Token& at, const std::string& name) {
  if (name.size() != 8) Fail(at, "string table name must be 8 hex digits (language and code page)");
  uint32_t v = 0;
  for (char c : name) {
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (d < 0) Fail(at, "string table name must be 8 hex digits (language and code page)");
    v = v << 4 | static_cast<uint32_t>(d);
  }
  return v;
}

std::u16string ValueText(std::string text) {
  while (!text.empty() && text.back() == '\0') text.pop_back();  // scripts often end values with "\0"
  return ToUtf16(text);
}

void StringFileInfo(Parser& p, std::vector<VersionString>& strings) {
  p.ExpectWord("BEGIN");
  while (!p.TakeWord("END")) {
    p.ExpectWord("BLOCK");
    Token at = p.Peek();
    uint32_t table = TableKey(at, p.String());
    p.ExpectWord("BEGIN");
    while (!p.TakeWord("END")) {
      p.ExpectWord("VALUE");
      Token nameAt = p.Peek();
      std::u16string name = ToUtf16(p.String());
      p.ExpectPunct(',');
      std::u16string value = ValueText(p.String());
      if (name.empty() || name.size() > 0xFFFF || value.size() > 0xFFFF) Fail(nameAt, "bad VALUE");
      strings.push_back({table, std::move(name), std::move(value)});
    }
  }
}

void VarFileInfo(Parser& p, std::vector<uint32_t>& translations) {
  p.ExpectWord("BEGIN");
  while (!p.TakeWord("END")) {
    p.ExpectWord("VALUE");
    Token at = p.Peek();
    if (p.String() != "Translation") Fail(at, "VarFileInfo holds only VALUE \"Translation\"");
    while (p.TakePunct(',')) {
      uint32_t language = p.Expression();
      p.ExpectPunct(',');
      uint32_t codePage = p.Expression();
      if (language > 0xFFFF || codePage > 0xFFFF) Fail(at, "translation values are 16-bit");
      translations.push_back(codePage << 16 | language);
    }
  }
}

}  // namespace

void ParseVersionInfo(Parser& p, Resource& r) {
  VS_FIXEDFILEINFO fixed{};
  fixed.dwSignature = VS_FFI_SIGNATURE;
  fixed.dwStrucVersion = VS_FFI_STRUCVERSION;
  fixed.dwFileFlagsMask = VS_FFI_FILEFLAGSMASK;
  while (!p.TakeWord("BEGIN")) {
    Token at = p.Peek();
    if (p.TakeWord("FILEVERSION")) VersionNumber(p, &fixed.dwFileVersionMS, &fixed.dwFileVersionLS);
    else if (p.TakeWord("PRODUCTVERSION")) VersionNumber(p, &fixed.dwProductVersionMS, &fixed.dwProductVersionLS);
    else if (p.TakeWord("FILEFLAGSMASK")) fixed.dwFileFlagsMask = p.Expression();
    else if (p.TakeWord("FILEFLAGS")) fixed.dwFileFlags = p.Expression();
    else if (p.TakeWord("FILEOS")) fixed.dwFileOS = p.Expression();
    else if (p.TakeWord("FILETYPE")) fixed.dwFileType = p.Expression();
    else if (p.TakeWord("FILESUBTYPE")) fixed.dwFileSubtype = p.Expression();
    else Fail(at, "unexpected '" + at.text + "' in VERSIONINFO");
  }
  std::vector<VersionString> strings;
  std::vector<uint32_t> translations;
  while (!p.TakeWord("END")) {
    p.ExpectWord("BLOCK");
    Token at = p.Peek();
    std::string block = p.String();
    if (block == "StringFileInfo") StringFileInfo(p, strings);
    else if (block == "VarFileInfo") VarFileInfo(p, translations);
    else Fail(at, "unknown block \"" + block + "\" in VERSIONINFO");
  }

  std::vector<uint8_t>& out = r.data;
  PutBytes(out, &fixed, sizeof fixed);
  res::VersionCounts counts{static_cast<uint32_t>(translations.size()), static_cast<uint32_t>(strings.size())};
  PutBytes(out, &counts, sizeof counts);
  for (uint32_t t : translations) PutBytes(out, &t, 4);
  for (const VersionString& s : strings) {
    out.resize((out.size() + 3) & ~size_t(3), 0);
    res::VersionStringHead head{s.table, static_cast<uint16_t>(s.name.size()), static_cast<uint16_t>(s.value.size())};
    PutBytes(out, &head, sizeof head);
    PutText(out, s.name);
    PutText(out, s.value);
  }
}

}  // namespace rescomp
