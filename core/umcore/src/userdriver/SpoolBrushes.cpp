// Brushes of a spooled document. The PDEV writes a brush record once per realisation of the
// brush, and the application may go on using that brush on later pages, whose records then
// name it by id only. Played in document order the pool still holds it; played in another
// order (reverse, booklet) a later page may come first. So the brush records are kept while
// the document is spooled, and before a page is replayed the brushes of the pages before it
// are realised again (the pool answers the ones it still holds).
#include <algorithm>

#include "ddi/RecordHead.h"
#include "job/PrintJob.h"
#include "userdriver/UserDriver.h"

namespace {

constexpr uint32_t kBrushType = static_cast<uint32_t>(RecordType::Brush);
// Bound of the brush records kept per document; brushes beyond it are realised only where
// their record lies, as in document order.
constexpr uint64_t kCarriedBytesCap = 8u << 20;
// Brushes realised before a page: the newest ones, well inside the pool's capacity.
constexpr size_t kCarriedPerPage = CPrintJob::kBrushPoolCap / 2;

uint32_t AlignUp4(uint32_t position) { return (position + 3u) & ~3u; }

void Keep(CJobEntry* entry, std::vector<uint8_t> record) {
  if (entry->carriedBytes + record.size() > kCarriedBytesCap) return;
  entry->carriedBytes += record.size();
  entry->carriedBrushes.push_back({entry->pageCount, std::move(record)});
}

}  // namespace

void CUserDriver::ScanSpooledBrushes(CJobEntry* entry, const void* data, uint32_t length) {
  SpoolRecordScan& scan = entry->brushScan;
  if (scan.broken || !data) return;
  const auto* bytes = static_cast<const uint8_t*>(data);
  uint32_t position = 0;
  if (scan.missing) {
    const uint32_t take = std::min(scan.missing, length);
    scan.partial.insert(scan.partial.end(), bytes, bytes + take);
    scan.missing -= take;
    position = take;
    if (!scan.missing) Keep(entry, std::move(scan.partial));
    if (scan.missing) return;
    scan.partial = {};
  } else if (scan.skip) {
    position = std::min(scan.skip, length);
    scan.skip -= position;
    if (scan.skip) return;
  }
  while (position < length) {
    position = AlignUp4(position);
    if (position >= length) return;
    const uint32_t available = length - position;
    if (available < rechead::kSize || ReadField(bytes + position, rechead::Magic) != rechead::kMagic ||
        ReadField(bytes + position, rechead::Length) < rechead::kSize) {
      // The dispatcher rejects such a stream as well; without heads no brush can be found.
      scan.broken = true;
      return;
    }
    const uint32_t recordLength = ReadField(bytes + position, rechead::Length);
    const bool brush = ReadField(bytes + position, rechead::Type) == kBrushType;
    if (recordLength > available) {
      if (brush) {
        scan.partial.assign(bytes + position, bytes + length);
        scan.missing = recordLength - available;
      } else {
        scan.skip = recordLength - available;
      }
      return;
    }
    if (brush) Keep(entry, std::vector<uint8_t>(bytes + position, bytes + position + recordLength));
    position += recordLength;
  }
}

void CUserDriver::CarryBrushes(CPrintJob* job, CJobEntry* entry, uint32_t page) {
  const auto& brushes = entry->carriedBrushes;
  size_t end = 0;
  while (end < brushes.size() && brushes[end].page < page) ++end;
  for (size_t i = end > kCarriedPerPage ? end - kCarriedPerPage : 0; i < end; ++i)
    RealizeBrush(job, brushes[i].record.data());
}
