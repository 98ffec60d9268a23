#include "jobcontrol/PjlValue.h"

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

void WriteQuotedLine(CApiPrintJob* job, std::string_view prefix, std::string_view value) {
  const std::string text = QuotedValueText(value);
  job->Write(prefix.data(), prefix.size());
  job->Write(text.data(), text.size());
  job->Write("\"\r\n", 3);
}

}  // namespace pjl
