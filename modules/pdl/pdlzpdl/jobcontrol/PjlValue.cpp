#include "jobcontrol/PjlValue.h"

#include <windows.h>

#include "umcore/ApiPrintJob.h"

namespace pjl {

namespace {

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

}  // namespace

std::string QuotedValueText(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (char c : value)
    if (!IsControl(static_cast<unsigned char>(c)) && c != '"') out += c;
  return out;
}

std::string CommandParameterText(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (char c : value)
    if (!IsControl(static_cast<unsigned char>(c)) && c != '"' && c != ';' && c != '\'') out += c;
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
      out += value[++i];
      continue;
    }
    if (IsControl(c)) continue;
    if (c == '"' || c == '\\') out += '\\';
    out += static_cast<char>(c);
  }
  return out;
}

void WriteQuotedLine(CApiPrintJob* job, std::string_view prefix, std::string_view value) {
  const std::string text = QuotedValueText(value);
  job->Write(prefix.data(), prefix.size());
  job->Write(text.data(), text.size());
  job->Write("\"\r\n", 3);
}

void WriteEscapedLine(CApiPrintJob* job, std::string_view prefix, std::string_view value, unsigned codePage) {
  std::string text = EscapedValueText(value, codePage);
  job->Write(prefix.data(), prefix.size());
  job->Write(text.data(), text.size());
  job->Write("\"\r\n", 3);
  // Escaped values are passwords more often than not: the copy is cleared before it is freed.
  volatile char* bytes = text.data();
  for (size_t i = 0; i < text.size(); ++i) bytes[i] = 0;
}

}  // namespace pjl
