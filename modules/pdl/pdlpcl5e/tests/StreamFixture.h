// The writer on an output that keeps every write apart and all bytes together (it can refuse
// writes, as a spooler that has gone away does), fresh after a printer reset; fixed byte
// fixtures written with '~' for ESC; and the reader's parse of what was written.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Pcl5ePrinter.h"
#include "Pcl5eReader.h"
#include "umcore/OutputStream.h"

namespace pcl5etest {

class CaptureOutput : public COutputStream {
 public:
  bool Write(const void* data, size_t length) override {
    ++calls;
    if (refuse) return false;
    std::string piece(static_cast<const char*>(data), length);
    writes.push_back(piece);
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
  int calls = 0;
  bool refuse = false;
};

// '~' stands for ESC in fixtures.
inline std::string Esc(std::string text) {
  for (char& c : text)
    if (c == '~') c = 27;
  return text;
}

// ESC shown as '~' again, and other control bytes as \xNN, for failure messages.
inline std::string Show(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c == 27) {
      out += '~';
    } else if (c < 32 || c > 126) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

class StreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    printer.Attach(&output);
    printer.WriteReset();
    output.Clear();
  }
  // What went out so far, with the buffer flushed (a pending terminator stays pending).
  std::string Taken() {
    printer.Flush();
    std::string s = output.bytes;
    output.Clear();
    return s;
  }
  // Completes the open command, returns to PCL, and hands over what went out.
  std::string Finished() {
    printer.CompletePending();
    printer.LeaveHpgl2();
    return Taken();
  }
  // The reader's items of a stream fragment; fails the test when the reader refuses it.
  std::vector<p5read::Item> Read(const std::string& bytes) {
    std::vector<p5read::Item> items;
    const std::string fault = p5read::Parse(bytes, &items);
    EXPECT_EQ(fault, "") << Show(bytes);
    return items;
  }
  static std::vector<std::string> Names(const std::vector<p5read::Item>& items) {
    std::vector<std::string> names;
    for (const p5read::Item& item : items) names.push_back(item.Name());
    return names;
  }

  CaptureOutput output;
  CPcl5ePrinter printer;
};

}  // namespace pcl5etest
