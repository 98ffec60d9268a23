// An output stream that keeps every write apart (the writer promises one write per operator,
// two more per array and one more per data block) and all bytes together; it can be told to
// refuse writes, as a spooler that has gone away does.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "umcore/OutputStream.h"

namespace pclxltest {

class CaptureOutput : public COutputStream {
 public:
  bool Write(const void* data, size_t length) override {
    if (refuse) return false;
    std::string piece(static_cast<const char*>(data), length);
    if (keepWrites) writes.push_back(piece);
    bytes += piece;
    return true;
  }
  bool Flush() override { return !refuse; }
  bool Finish() override { return !refuse; }
  void Clear() {
    writes.clear();
    bytes.clear();
  }

  std::vector<std::string> writes;
  std::string bytes;
  bool keepWrites = true;
  bool refuse = false;
};

// "C0 00 F8 86" -> the bytes; text in quotes ("A4") is taken as its characters.
inline std::string Hex(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    char c = text[i];
    if (c == ' ') {
      ++i;
      continue;
    }
    if (c == '"') {
      size_t end = text.find('"', i + 1);
      out += text.substr(i + 1, end - i - 1);
      i = end + 1;
      continue;
    }
    out += static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16));
    i += 2;
  }
  return out;
}

inline std::string ToHex(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    if (!out.empty()) out += ' ';
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

}  // namespace pclxltest
