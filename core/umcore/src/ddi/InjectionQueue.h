// CInjectionQueue: PostScript injections (POSTSCRIPT_INJECTION) that arrive while the
// document or the page is not open, held first in first out until DrvStartDoc, DrvStartPage
// or DrvEndDoc writes them as escape-data records. One queue per PDEV.
#pragma once

#include <cstdint>

class CPrinter;

class CInjectionQueue {
 public:
  CInjectionQueue() = default;
  ~CInjectionQueue() { Clear(); }
  CInjectionQueue(const CInjectionQueue&) = delete;
  CInjectionQueue& operator=(const CInjectionQueue&) = delete;

  // Appends a copy of the data; false (the injection dropped) when it cannot be copied.
  bool Push(int32_t injectionPoint, const void* data, uint32_t length);
  // Writes every queued injection as an escape-data record, oldest first, flushing after
  // each when asked, and empties the queue.
  void Replay(CPrinter* pdev, bool flushAfterEach);
  void Clear();
  bool IsEmpty() const { return m_head == nullptr; }

  bool documentOpen = false;
  bool pageOpen = false;

 private:
  struct Node {
    int32_t point;
    uint32_t length;
    uint8_t* data;
    Node* next;
  };
  Node* m_head = nullptr;
  Node* m_tail = nullptr;
};
