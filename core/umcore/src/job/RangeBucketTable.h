// CRangeBucketTable: a span list for every integer index (scan line) of a range
// [low, high]. Heads live in one array; further nodes come from blocks owned by the table
// (a node stays valid until Clear, Reset or the table's end). Spans of an index stay in the
// order they were added; adding appends in constant time.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "umcore/ApiObjPath.h"

class CRangeBucketTable {
 public:
  CRangeBucketTable() = default;
  // A deep copy: every list copied node by node.
  CRangeBucketTable(const CRangeBucketTable& other);
  CRangeBucketTable& operator=(const CRangeBucketTable&) = delete;
  ~CRangeBucketTable() { Clear(); }

  // Frees every list and the heads; the range becomes [0, -1].
  void Clear();
  // Clear, then empty heads for [low, high] when high >= low.
  void Reset(int32_t low, int32_t high);
  // Moves to [low, high] keeping the lists of the indexes both ranges share and freeing the
  // others; nothing when high < low or the range is unchanged.
  void Resize(int32_t low, int32_t high);
  // Appends the span (start, length) to the list of index; ignored when length <= 0 or the
  // index lies outside the range.
  void Add(int32_t index, int32_t start, int32_t length);
  // The first span of index, or null when it has none or lies outside the range.
  SpanNode* Get(int32_t index) const;

  int32_t Low() const { return m_low; }
  int32_t High() const { return m_high; }
  bool HasHeads() const { return m_heads != nullptr; }

 private:
  int64_t Count() const { return static_cast<int64_t>(m_high) - m_low + 1; }
  SpanNode* NewNode(int32_t start, int32_t length);

  SpanNode* m_heads = nullptr;
  SpanNode** m_tails = nullptr;  // the last node of each list
  std::vector<std::unique_ptr<SpanNode[]>> m_blocks;
  size_t m_blockUsed = 0;  // nodes taken from the last block
  size_t m_blockSize = 0;
  int32_t m_low = 0;
  int32_t m_high = -1;
};
