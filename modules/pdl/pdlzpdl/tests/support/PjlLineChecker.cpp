#include "PjlLineChecker.h"

namespace pdltest {

namespace {

constexpr std::string_view kUel = "\x1b%-12345X";
constexpr std::string_view kGroupStart = "!R!";
constexpr std::string_view kGroupEnd = "EXIT;";

std::string Fault(const char* what, std::string_view line) { return std::string(what) + ": " + std::string(line); }

// The group start in either case, as a device that scans for it would find it.
bool HasGroupStart(std::string_view text) {
  for (size_t i = 0; i + 3 <= text.size(); ++i)
    if (text[i] == '!' && (text[i + 1] == 'R' || text[i + 1] == 'r') && text[i + 2] == '!') return true;
  return false;
}

}  // namespace

std::string CheckPjlLines(std::string_view text, PjlCheckOptions options) {
  size_t at = 0;
  while (at < text.size()) {
    std::string_view rest = text.substr(at);
    if (rest.substr(0, kUel.size()) == kUel) {
      at += kUel.size();
      continue;
    }
    if (options.allowZorbitalkGroups && rest.substr(0, kGroupStart.size()) == kGroupStart) {
      const size_t end = rest.find(kGroupEnd);
      if (end == std::string_view::npos) return Fault("ZORBITALK group without EXIT;", rest.substr(0, 80));
      for (char c : rest.substr(0, end))
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return Fault("control byte in a ZORBITALK group", rest.substr(0, end));
      at += end + kGroupEnd.size();
      continue;
    }
    size_t lineEnd = rest.find("\r\n");
    size_t endLength = 2;
    if (options.allowLfLineEnds) {
      const size_t lf = rest.find('\n');
      if (lf != std::string_view::npos && (lineEnd == std::string_view::npos || lf < lineEnd)) {
        lineEnd = lf;
        endLength = 1;
      }
    }
    if (lineEnd == std::string_view::npos) return Fault("line without CR LF", rest.substr(0, 80));
    const std::string_view line = rest.substr(0, lineEnd);
    if (line.substr(0, 4) != "@PJL") return Fault("line does not start with @PJL", line);
    if (HasGroupStart(line)) return Fault("ZORBITALK start inside a line", line);
    size_t quotes = 0;
    for (size_t i = 0; i < line.size(); ++i) {
      const char c = line[i];
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return Fault("control byte inside a line", line);
      if (options.backslashEscapes && c == '\\' && quotes % 2 == 1) {
        if (i + 1 < line.size()) {
          const unsigned char next = static_cast<unsigned char>(line[i + 1]);
          if (next < 0x20 || next == 0x7F) return Fault("control byte inside a line", line);
        }
        ++i;
        continue;
      }
      // Without escapes a backslash before the closing mark would still be read as one by a
      // device that reads them.
      if (!options.backslashEscapes && c == '"' && quotes % 2 == 1 && line[i - 1] == '\\')
        return Fault("a quoted value ends in a backslash", line);
      if (c == '"') ++quotes;
    }
    if (quotes % 2 != 0) return Fault("unbalanced quotation marks", line);
    at += lineEnd + endLength;
  }
  return "";
}

}  // namespace pdltest
