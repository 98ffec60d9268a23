// DrvBitBlt and DrvStretchBlt of a 1000 x 1000 source that is new on the page, so that
// its bitmap records are written: the bottom-up row copy (24-bit rows with red and blue
// swapped) into the record stream and on to the spooled job. Each iteration is one page
// with the one blit; the page alone is measured as the baseline.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "BenchMachine.h"
#include "platform/ddi_engine.h"

namespace {

using benchmachine::OpenJob;
using benchmachine::UserTime;

constexpr LONG kSide = 1000;

// A source bitmap of the device with a trivial translation (24-bit) or a two-colour
// palette (1-bit), deleted with the object.
class Source {
 public:
  Source(HDEV hdev, ULONG format) {
    const LONG stride = format == BMF_24BPP ? (kSide * 3 + 3) / 4 * 4 : (kSide + 31) / 32 * 4;
    std::vector<BYTE> bits(static_cast<size_t>(stride) * kSide);
    for (size_t i = 0; i < bits.size(); ++i) bits[i] = static_cast<BYTE>(i * 7 + i / 4096);
    ddi::BitmapDesc desc;
    desc.size = SIZEL{kSide, kSide};
    desc.format = format;
    desc.bits = bits.data();
    m_hsurf = ddi::CreateBitmapSurface(desc, hdev);
    surface = m_hsurf ? ddi::LockSurface(m_hsurf) : nullptr;
    static const ULONG kTwoColours[2] = {0x000000, 0xFFFFFF};
    ddi::XlateDesc x;
    if (format == BMF_1BPP) {
      x.flXlate = XO_TABLE;
      x.srcType = PAL_INDEXED;
      x.vector = kTwoColours;
      x.entries = 2;
    }
    xlate = ddi::CreateXlate(x);
    bytes = static_cast<int64_t>(bits.size());
  }
  ~Source() {
    if (xlate) ddi::DeleteXlate(xlate);
    if (m_hsurf) EngDeleteSurface(m_hsurf);
  }
  Source(const Source&) = delete;
  Source& operator=(const Source&) = delete;

  SURFOBJ* surface = nullptr;
  XLATEOBJ* xlate = nullptr;
  int64_t bytes = 0;

 private:
  HSURF m_hsurf = nullptr;
};

void BM_PageOnly(benchmark::State& state) {
  OpenJob job;
  if (!job.ok()) return state.SkipWithError("no open job");
  const UserTime user;
  for (auto _ : state) job.NextPage();
  user.Report(state);
}
BENCHMARK(BM_PageOnly)->UseRealTime();

void BM_BitBltNewSource(benchmark::State& state) {
  OpenJob job;
  if (!job.ok()) return state.SkipWithError("no open job");
  Source source(job.hdev(), static_cast<ULONG>(state.range(0)));
  if (!source.surface) return state.SkipWithError("no source bitmap");
  CLIPOBJ* clip = ddi::CreateTrivialClip(RECTL{0, 0, 5000, 7000});
  RECTL target{100, 100, 100 + kSide, 100 + kSide};
  POINTL origin{0, 0};
  const UserTime user;
  for (auto _ : state) {
    job.NextPage();
    if (!DrvBitBlt(job.device(), source.surface, nullptr, clip, source.xlate, &target, &origin, nullptr, nullptr,
                   nullptr, 0xCCCC))
      state.SkipWithError("DrvBitBlt refused");
  }
  user.Report(state);
  ddi::DeleteClip(clip);
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * source.bytes);
}
BENCHMARK(BM_BitBltNewSource)->Arg(BMF_24BPP)->Arg(BMF_1BPP)->UseRealTime();

// The same source again on the same page: only the drawing record is written.
void BM_BitBltCachedSource(benchmark::State& state) {
  OpenJob job;
  if (!job.ok()) return state.SkipWithError("no open job");
  Source source(job.hdev(), BMF_24BPP);
  if (!source.surface) return state.SkipWithError("no source bitmap");
  CLIPOBJ* clip = ddi::CreateTrivialClip(RECTL{0, 0, 5000, 7000});
  RECTL target{100, 100, 100 + kSide, 100 + kSide};
  POINTL origin{0, 0};
  const UserTime user;
  for (auto _ : state)
    benchmark::DoNotOptimize(DrvBitBlt(job.device(), source.surface, nullptr, clip, source.xlate, &target, &origin,
                                       nullptr, nullptr, nullptr, 0xCCCC));
  user.Report(state);
  ddi::DeleteClip(clip);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BitBltCachedSource)->UseRealTime();

void BM_StretchBltNewSource(benchmark::State& state) {
  OpenJob job;
  if (!job.ok()) return state.SkipWithError("no open job");
  Source source(job.hdev(), static_cast<ULONG>(state.range(0)));
  if (!source.surface) return state.SkipWithError("no source bitmap");
  CLIPOBJ* clip = ddi::CreateTrivialClip(RECTL{0, 0, 5000, 7000});
  RECTL target{100, 100, 100 + 2 * kSide, 100 + 2 * kSide};
  RECTL from{0, 0, kSide, kSide};
  const UserTime user;
  for (auto _ : state) {
    job.NextPage();
    if (!DrvStretchBlt(job.device(), source.surface, nullptr, clip, source.xlate, nullptr, nullptr, &target, &from,
                       nullptr, COLORONCOLOR))
      state.SkipWithError("DrvStretchBlt refused");
  }
  user.Report(state);
  ddi::DeleteClip(clip);
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * source.bytes);
}
BENCHMARK(BM_StretchBltNewSource)->Arg(BMF_24BPP)->Arg(BMF_1BPP)->UseRealTime();

}  // namespace
