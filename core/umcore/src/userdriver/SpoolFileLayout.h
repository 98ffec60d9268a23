// The spool file of a document printed in another page order: a sequence of 32-byte page
// nodes and 24-byte entry heads with their data, little-endian, in the order written. At
// offset 0 the document node (page 0); then the document entry and the entries before the
// first page; then per page its node, its page-start entry, its record entries and its
// page-end entry. Entries between one page's end and the next page's start lie before the
// next page's node and form that page's prologue. Nodes link forward only, from offset 0.
//
// The file holds no addresses: the entry head's job field is written as zero and replay
// hands the entries to the job that owns the file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "printerdata/RecordField.h"

namespace spoolfile {

// The head of one entry; dataLength bytes of data follow it.
namespace entry {
constexpr size_t kSize = 24;
constexpr TypedField<uint16_t> Kind{0};
constexpr TypedField<uint64_t> JobReference{8};  // always 0 in this file
constexpr TypedField<uint32_t> DataLength{16};
}  // namespace entry

// Entry kinds.
enum class EntryKind : uint16_t {
  AbortJob = 0,
  FinishJob = 1,
  EndDoc = 2,
  EndPage = 3,
  Nothing = 4,
  StartPage = 5,
  Records = 6,
  Document = 7,
};

// A page node. Offsets are 64-bit values stored as low and high 32-bit halves.
namespace node {
constexpr size_t kSize = 32;
constexpr TypedField<uint32_t> PageIndex{0};      // 0 the document node, k the k-th page
constexpr TypedField<uint32_t> NextLow{4};        // the next node; 0 while newest; the file
constexpr TypedField<uint32_t> NextHigh{8};       //   end for the last page once closed
constexpr TypedField<uint32_t> PageEndLow{12};    // just after the page-end entry; 0 until then
constexpr TypedField<uint32_t> PageEndHigh{16};
constexpr TypedField<uint32_t> RegionLow{20};     // the previous node's page end: where this
constexpr TypedField<uint32_t> RegionHigh{24};    //   page's prologue begins
constexpr TypedField<uint32_t> Flags{28};
constexpr uint32_t kProloguePresent = 0x1;
}  // namespace node

constexpr size_t kEntrySpans[][2] = {{entry::Kind.offset, entry::Kind.end()},
                                     {entry::JobReference.offset, entry::JobReference.end()},
                                     {entry::DataLength.offset, entry::DataLength.end()}};
static_assert(FieldsAscendApart(kEntrySpans) && entry::DataLength.end() <= entry::kSize);
constexpr size_t kNodeSpans[][2] = {
    {node::PageIndex.offset, node::PageIndex.end()},     {node::NextLow.offset, node::NextLow.end()},
    {node::NextHigh.offset, node::NextHigh.end()},       {node::PageEndLow.offset, node::PageEndLow.end()},
    {node::PageEndHigh.offset, node::PageEndHigh.end()}, {node::RegionLow.offset, node::RegionLow.end()},
    {node::RegionHigh.offset, node::RegionHigh.end()},   {node::Flags.offset, node::Flags.end()}};
static_assert(FieldsAscendApart(kNodeSpans) && node::Flags.end() == node::kSize);

// A node as the code uses it.
struct PageNode {
  uint32_t pageIndex = 0;
  uint64_t next = 0;
  uint64_t pageEnd = 0;
  uint64_t regionStart = 0;
  uint32_t flags = 0;
};

inline uint64_t Join(uint32_t low, uint32_t high) { return (uint64_t{high} << 32) | low; }

inline PageNode DecodeNode(const uint8_t* bytes) {
  PageNode n;
  n.pageIndex = ReadField(bytes, node::PageIndex);
  n.next = Join(ReadField(bytes, node::NextLow), ReadField(bytes, node::NextHigh));
  n.pageEnd = Join(ReadField(bytes, node::PageEndLow), ReadField(bytes, node::PageEndHigh));
  n.regionStart = Join(ReadField(bytes, node::RegionLow), ReadField(bytes, node::RegionHigh));
  n.flags = ReadField(bytes, node::Flags);
  return n;
}

inline void EncodeNode(const PageNode& n, uint8_t* bytes) {
  WriteField(bytes, node::PageIndex, n.pageIndex);
  WriteField(bytes, node::NextLow, static_cast<uint32_t>(n.next));
  WriteField(bytes, node::NextHigh, static_cast<uint32_t>(n.next >> 32));
  WriteField(bytes, node::PageEndLow, static_cast<uint32_t>(n.pageEnd));
  WriteField(bytes, node::PageEndHigh, static_cast<uint32_t>(n.pageEnd >> 32));
  WriteField(bytes, node::RegionLow, static_cast<uint32_t>(n.regionStart));
  WriteField(bytes, node::RegionHigh, static_cast<uint32_t>(n.regionStart >> 32));
  WriteField(bytes, node::Flags, n.flags);
}

}  // namespace spoolfile
