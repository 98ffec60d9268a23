#include "jobcontrol/PjlValue.h"

#include <windows.h>

#include "umcore/ApiPrintJob.h"

namespace pjl {

namespace {

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// Appends c unless it would complete the ZORBITALK start sequence "!R!" (either case) at the
// end of out: that closing mark is left out, so out never holds the sequence ("!R!R!" becomes
// "!RR!"). The mark is a single byte in every code page (0x21 is no trail byte), so no
// character is cut.
void Append(std::string& out, char c) {
  const size_t n = out.size();
  if (c == '!' && n >= 2 && out[n - 2] == '!' && (out[n - 1] == 'R' || out[n - 1] == 'r')) return;
  out += c;
}

// A value that is not escaped never ends in a backslash: the closing quotation mark after it
// would be taken for an escaped one by a device that reads escapes. A blank after it keeps
// every character (a double-byte character whose trail byte is 0x5C included).
void CloseUnescaped(std::string& out) {
  if (!out.empty() && out.back() == '\\') out += ' ';
}

}  // namespace

std::string QuotedValueText(std::string_view value) {
  std::string out;
  out.reserve(value.size() + 1);
  for (char c : value)
    if (!IsControl(static_cast<unsigned char>(c)) && c != '"') Append(out, c);
  CloseUnescaped(out);
  return out;
}

std::string CommandParameterText(std::string_view value) {
  std::string out;
  out.reserve(value.size() + 1);
  for (char c : value)
    if (!IsControl(static_cast<unsigned char>(c)) && c != '"' && c != ';' && c != '\'') Append(out, c);
  CloseUnescaped(out);
  return out;
}

std::string LineValueText(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (char c : value)
    if (!IsControl(static_cast<unsigned char>(c)) && c != '"') Append(out, c);
  return out;
}

std::string EscapedValueText(std::string_view value, unsigned codePage) {
  std::string out;
  out.reserve(value.size() + value.size() / 4);
  for (size_t i = 0; i < value.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(value[i]);
    if (codePage && i + 1 < value.size() && IsDBCSLeadByteEx(codePage, c) &&
        !IsControl(static_cast<unsigned char>(value[i + 1]))) {
      out += value[i];
      Append(out, value[++i]);
      continue;
    }
    if (IsControl(c)) continue;
    if (c == '"' || c == '\\') out += '\\';
    Append(out, static_cast<char>(c));
  }
  return out;
}

namespace {

// A failed write fails the job's output for good, and the document's end reports it: the
// envelope's lines are written without asking after each one.
void WriteLineParts(CApiPrintJob* job, std::string_view prefix, std::string_view text) {
  static_cast<void>(job->Write(prefix.data(), prefix.size()));
  static_cast<void>(job->Write(text.data(), text.size()));
  static_cast<void>(job->Write("\"\r\n", 3));
}

}  // namespace

void WriteQuotedLine(CApiPrintJob* job, std::string_view prefix, std::string_view value) {
  WriteLineParts(job, prefix, QuotedValueText(value));
}

void WriteEscapedLine(CApiPrintJob* job, std::string_view prefix, std::string_view value, unsigned codePage) {
  std::string text = EscapedValueText(value, codePage);
  WriteLineParts(job, prefix, text);
  // Escaped values are passwords more often than not: the copy is cleared before it is freed.
  volatile char* bytes = text.data();
  for (size_t i = 0; i < text.size(); ++i) bytes[i] = 0;
}

}  // namespace pjl
