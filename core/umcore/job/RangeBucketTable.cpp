#include "job/RangeBucketTable.h"

#include <algorithm>
#include <new>

CRangeBucketTable::CRangeBucketTable(const CRangeBucketTable& other) {
  if (!other.m_heads) return;
  Reset(other.m_low, other.m_high);
  for (int64_t i = 0; i < Count(); ++i) {
    const auto index = static_cast<int32_t>(m_low + i);
    for (const SpanNode* node = other.Get(index); node; node = node->next) Add(index, node->start, node->length);
  }
}

void CRangeBucketTable::FreeTail(SpanNode& head) {
  SpanNode* node = head.next;
  while (node) {
    SpanNode* next = node->next;
    delete node;
    node = next;
  }
  head = SpanNode{0, 0, nullptr};
}

void CRangeBucketTable::Clear() {
  if (m_heads) {
    for (int64_t i = 0; i < Count(); ++i) FreeTail(m_heads[i]);
    delete[] m_heads;
    m_heads = nullptr;
  }
  m_low = 0;
  m_high = -1;
}

void CRangeBucketTable::Reset(int32_t low, int32_t high) {
  Clear();
  if (high < low) return;
  m_heads = new (std::nothrow) SpanNode[static_cast<size_t>(static_cast<int64_t>(high) - low + 1)]();
  if (!m_heads) return;
  m_low = low;
  m_high = high;
}

void CRangeBucketTable::Resize(int32_t low, int32_t high) {
  if (high < low || (low == m_low && high == m_high)) return;
  if (!m_heads) {
    Reset(low, high);
    return;
  }
  auto* heads = new (std::nothrow) SpanNode[static_cast<size_t>(static_cast<int64_t>(high) - low + 1)]();
  if (!heads) {
    Clear();
    return;
  }
  for (int64_t i = 0; i < Count(); ++i) {
    const int64_t index = m_low + i;
    if (index >= low && index <= high) {
      heads[index - low] = m_heads[i];  // the list moves with its head
      m_heads[i] = SpanNode{0, 0, nullptr};
    } else {
      FreeTail(m_heads[i]);
    }
  }
  delete[] m_heads;
  m_heads = heads;
  m_low = low;
  m_high = high;
}

void CRangeBucketTable::Add(int32_t index, int32_t start, int32_t length) {
  if (length <= 0 || !m_heads || index < m_low || index > m_high) return;
  SpanNode& head = m_heads[static_cast<int64_t>(index) - m_low];
  if (head.length == 0) {
    head.start = start;
    head.length = length;
    return;
  }
  SpanNode* last = &head;
  while (last->next) last = last->next;
  last->next = new SpanNode{start, length, nullptr};
}

SpanNode* CRangeBucketTable::Get(int32_t index) const {
  if (!m_heads || index < m_low || index > m_high) return nullptr;
  SpanNode& head = m_heads[static_cast<int64_t>(index) - m_low];
  return head.length == 0 ? nullptr : &head;
}
