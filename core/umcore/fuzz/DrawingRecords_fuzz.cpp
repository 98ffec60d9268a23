// Fuzz target of the drawing-record stream as the user driver reads it: the input (after its
// first byte) is a whole document's stream of records, handed to the record dispatcher in
// buffers of the size the first byte chooses, for a job without printer data whose record
// handlers and render objects take the records as they come: record assembly over buffers,
// clip regions of rectangles and paths, path records checked and placed, pens with their dash
// arrays. Any read outside the input's bytes, any allocation a head claims beyond the largest
// record, and any undefined arithmetic on damaged values is a finding; a damaged record must
// only be refused.
#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "ddi/RecordHead.h"
#include "job/PrintJob.h"
#include "userdriver/UserDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 0x40000) return 0;
  // Buffers of 64 bytes up to the PDEV's 128 KB: records split over buffers at every place.
  const size_t step = std::min<size_t>(64 + size_t{data[0]} * 512, kRecordBufferSize);
  // The dispatcher may write into the buffer it is handed, as it may into the PDEV's.
  std::vector<uint8_t> stream(data + 1, data + size);
  CUserDriver driver;
  auto* job = new (std::nothrow) CPrintJob(nullptr, 2, nullptr);
  if (!job) return 0;
  for (size_t at = 0; at < stream.size(); at += step) {
    const auto length = static_cast<uint32_t>(std::min(step, stream.size() - at));
    uint32_t consumed = 0;
    // A refused buffer is damage: the next one is read as the PDEV would hand it on.
    (void)driver.DispatchRecords(job, stream.data() + at, length, &consumed, false);
  }
  delete job;
  return 0;
}
