// CFaultSink: the end of an output chain in tests that makes delivery fail on purpose. It
// takes bytes like a capturing sink until its budget of bytes is used up; the write that
// would cross the budget takes only the bytes that still fit (a short write) and fails, and
// so does every later write. Flush and Finish can be made to fail on their own.
#pragma once

#include <cstdint>
#include <limits>

#include "umcore/CaptureSink.h"

class CFaultSink : public CCaptureSink {
 public:
  explicit CFaultSink(size_t byteBudget = std::numeric_limits<size_t>::max()) : m_budget(byteBudget) {}

  bool Write(const void* data, size_t length) override {
    size_t room = m_budget - bytes().size();
    if (length <= room) return CCaptureSink::Write(data, length);
    CCaptureSink::Write(data, room);
    return false;
  }
  bool Flush() override { return CCaptureSink::Flush() && !m_failFlush; }
  bool Finish() override { return CCaptureSink::Finish() && !m_failFinish; }

  void FailFlush(bool fail = true) { m_failFlush = fail; }
  void FailFinish(bool fail = true) { m_failFinish = fail; }

 private:
  size_t m_budget;
  bool m_failFlush = false;
  bool m_failFinish = false;
};
