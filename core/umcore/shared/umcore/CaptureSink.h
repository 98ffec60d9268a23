// CCaptureSink: the end of an output chain in tests. It keeps every byte written, in order,
// and counts the calls, so that a test can compare the exact stream and see how the bytes
// arrived.
#pragma once

#include <cstdint>
#include <vector>

#include "umcore/OutputStream.h"

class CCaptureSink : public COutputStream {
 public:
  bool Write(const void* data, size_t length) override {
    const auto* bytes = static_cast<const uint8_t*>(data);
    ++m_writes;
    m_lengths.push_back(length);
    m_bytes.insert(m_bytes.end(), bytes, bytes + length);
    return true;
  }
  bool Flush() override {
    ++m_flushes;
    return true;
  }
  bool Finish() override {
    m_finished = true;
    return true;
  }

  const std::vector<uint8_t>& bytes() const { return m_bytes; }
  // The length of each write, in order.
  const std::vector<size_t>& lengths() const { return m_lengths; }
  int writes() const { return m_writes; }
  int flushes() const { return m_flushes; }
  bool finished() const { return m_finished; }

 private:
  std::vector<uint8_t> m_bytes;
  std::vector<size_t> m_lengths;
  int m_writes = 0;
  int m_flushes = 0;
  bool m_finished = false;
};
