// The record writer: CPrinter::WriteRecord of small records and of payloads larger than
// the record buffer, with every full buffer handed to the user driver, which writes it to
// the spooled job. The spooler's own share is measured apart: WritePrinter of whole record
// buffers on the same kind of job.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "BenchMachine.h"
#include "ddi/RecordHead.h"
#include "ddi/RecordWriter.h"

namespace {

using benchmachine::OpenJob;
using benchmachine::UserTime;

std::vector<BYTE> Record(uint32_t size) {
  std::vector<BYTE> record(size, 0x5A);
  PutRecordHead(record.data(), RecordType::Paint, size);
  return record;
}

// Records of 12 to 100 bytes, each aligned to 4 bytes as the drawing hooks write them.
void BM_WriteSmallRecord(benchmark::State& state) {
  OpenJob job;
  if (!job.ok()) return state.SkipWithError("no open job");
  const uint32_t size = static_cast<uint32_t>(state.range(0));
  const std::vector<BYTE> record = Record(size);
  CPrinter* pdev = job.pdev();
  const UserTime user;
  for (auto _ : state) benchmark::DoNotOptimize(pdev->WriteRecord(record.data(), size, true, false, kHeadRoom));
  user.Report(state);
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_WriteSmallRecord)->Arg(12)->Arg(13)->Arg(36)->Arg(100)->UseRealTime();

// One record whose payload crosses one or more record buffers.
void BM_WriteLargeRecord(benchmark::State& state) {
  OpenJob job;
  if (!job.ok()) return state.SkipWithError("no open job");
  const uint32_t size = static_cast<uint32_t>(state.range(0));
  const std::vector<BYTE> record = Record(size);
  CPrinter* pdev = job.pdev();
  const UserTime user;
  for (auto _ : state) benchmark::DoNotOptimize(pdev->WriteRecord(record.data(), size, true, false, kHeadRoom));
  user.Report(state);
  state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_WriteLargeRecord)->Arg(100 << 10)->Arg(200 << 10)->Arg(1 << 20)->Arg(4 << 20)->UseRealTime();

// The spooler alone: WritePrinter of whole record buffers to a spooled job.
void BM_SpoolerWritePrinter(benchmark::State& state) {
  OpenJob job;
  if (!job.ok()) return state.SkipWithError("no open job");
  std::vector<BYTE> buffer(kRecordBufferSize, 0x5A);
  HANDLE printer = job.printer();
  const UserTime user;
  for (auto _ : state) {
    DWORD written = 0;
    benchmark::DoNotOptimize(WritePrinter(printer, buffer.data(), kRecordBufferSize, &written));
  }
  user.Report(state);
  state.SetBytesProcessed(state.iterations() * kRecordBufferSize);
}
BENCHMARK(BM_SpoolerWritePrinter)->UseRealTime();

}  // namespace
