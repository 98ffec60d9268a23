#include "job/RangeBucketTable.h"

#include <algorithm>
#include <new>

namespace {

constexpr size_t kFirstBlockNodes = 64;
constexpr size_t kLargestBlockNodes = 16384;

SpanNode* NewHeads(int64_t count) { return new (std::nothrow) SpanNode[static_cast<size_t>(count)](); }

}  // namespace

CRangeBucketTable::CRangeBucketTable(const CRangeBucketTable& other) {
  if (!other.m_heads) return;
  Reset(other.m_low, other.m_high);
  for (int64_t i = 0; i < Count() && m_heads; ++i) {
    const auto index = static_cast<int32_t>(m_low + i);
    for (const SpanNode* node = other.Get(index); node; node = node->next) Add(index, node->start, node->length);
  }
}

SpanNode* CRangeBucketTable::NewNode(int32_t start, int32_t length) {
  if (m_blocks.empty() || m_blockUsed == m_blockSize) {
    const size_t size = m_blocks.empty() ? kFirstBlockNodes : std::min(m_blockSize * 2, kLargestBlockNodes);
    std::unique_ptr<SpanNode[]> block(new (std::nothrow) SpanNode[size]);
    if (!block) return nullptr;
    m_blocks.push_back(std::move(block));
    m_blockSize = size;
    m_blockUsed = 0;
  }
  SpanNode* node = &m_blocks.back()[m_blockUsed++];
  *node = SpanNode{start, length, nullptr};
  return node;
}

void CRangeBucketTable::Clear() {
  delete[] m_heads;
  delete[] m_tails;
  m_heads = nullptr;
  m_tails = nullptr;
  m_blocks.clear();
  m_blockUsed = m_blockSize = 0;
  m_low = 0;
  m_high = -1;
}

void CRangeBucketTable::Reset(int32_t low, int32_t high) {
  Clear();
  if (high < low) return;
  const int64_t count = static_cast<int64_t>(high) - low + 1;
  m_heads = NewHeads(count);
  m_tails = new (std::nothrow) SpanNode*[static_cast<size_t>(count)]();
  if (!m_heads || !m_tails) {
    Clear();
    return;
  }
  m_low = low;
  m_high = high;
}

void CRangeBucketTable::Resize(int32_t low, int32_t high) {
  if (high < low || (low == m_low && high == m_high)) return;
  if (!m_heads) {
    Reset(low, high);
    return;
  }
  const int64_t count = static_cast<int64_t>(high) - low + 1;
  SpanNode* heads = NewHeads(count);
  auto** tails = new (std::nothrow) SpanNode*[static_cast<size_t>(count)]();
  if (!heads || !tails) {
    delete[] heads;
    delete[] tails;
    Clear();
    return;
  }
  // Lists of shared indexes move with their heads; the others are dropped (their nodes go
  // back with the blocks at the next Clear).
  for (int64_t i = 0; i < Count(); ++i) {
    const int64_t index = m_low + i;
    if (index < low || index > high) continue;
    heads[index - low] = m_heads[i];
    if (m_tails[i]) tails[index - low] = m_tails[i] == &m_heads[i] ? &heads[index - low] : m_tails[i];
  }
  delete[] m_heads;
  delete[] m_tails;
  m_heads = heads;
  m_tails = tails;
  m_low = low;
  m_high = high;
}

void CRangeBucketTable::Add(int32_t index, int32_t start, int32_t length) {
  if (length <= 0 || !m_heads || index < m_low || index > m_high) return;
  const int64_t i = static_cast<int64_t>(index) - m_low;
  SpanNode& head = m_heads[i];
  if (head.length == 0) {
    head = SpanNode{start, length, nullptr};
    m_tails[i] = &head;
    return;
  }
  SpanNode* node = NewNode(start, length);
  if (!node) return;
  m_tails[i]->next = node;
  m_tails[i] = node;
}

SpanNode* CRangeBucketTable::Get(int32_t index) const {
  if (!m_heads || index < m_low || index > m_high) return nullptr;
  SpanNode& head = m_heads[static_cast<int64_t>(index) - m_low];
  return head.length == 0 ? nullptr : &head;
}
