#include "ddi/InjectionQueue.h"

#include <cstring>
#include <new>

#include "ddi/EscapeRules.h"
#include "ddi/Printer.h"

bool CInjectionQueue::Push(int32_t injectionPoint, const void* data, uint32_t length) {
  Node* node = new (std::nothrow) Node{injectionPoint, length, nullptr, nullptr};
  if (!node) return false;
  if (length) {
    node->data = new (std::nothrow) uint8_t[length];
    if (!node->data) {
      delete node;
      return false;
    }
    std::memcpy(node->data, data, length);
  }
  if (m_tail) m_tail->next = node;
  else m_head = node;
  m_tail = node;
  return true;
}

void CInjectionQueue::Replay(CPrinter* pdev, bool flushAfterEach) {
  while (Node* node = m_head) {
    m_head = node->next;
    if (!m_head) m_tail = nullptr;
    if (pdev) {
      pdev->WriteEscapeRecord(escape::PostScriptInjection, node->data, node->length, nullptr, 0, node->point);
      if (flushAfterEach) pdev->FlushRecords();
    }
    delete[] node->data;
    delete node;
  }
}

void CInjectionQueue::Clear() { Replay(nullptr, false); }
