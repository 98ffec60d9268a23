// RC4 throughput over the job's 8 KB capture pieces, with OpenSSL's RC4 on the same pieces
// as a yardstick.
#include <benchmark/benchmark.h>

#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/rc4.h>

#include <cstdint>
#include <vector>

#include "job/Rc4.h"

namespace {

constexpr size_t kPiece = 8192;
// The literal has 32 characters and a terminating zero; the calls pass 32 because sizeof would
// give 33.
const uint8_t kKey[] = "0123456789abcdefghijklmnopqrstuv";

void BM_Rc4Piece(benchmark::State& state) {
  std::vector<uint8_t> piece(kPiece, 0x5A);
  Rc4State rc4;
  // Scheduling once before the loop leaves key setup out of the timing. The cipher state carries
  // over between iterations, and each one encrypts the previous output in place.
  Rc4KeySchedule(&rc4, 32, kKey);
  for (auto _ : state) {
    Rc4Crypt(&rc4, piece.size(), piece.data(), piece.data());
    benchmark::DoNotOptimize(piece.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPiece);
}
BENCHMARK(BM_Rc4Piece);

void BM_OpenSslRc4Piece(benchmark::State& state) {
  std::vector<uint8_t> piece(kPiece, 0x5A);
  RC4_KEY rc4;
  RC4_set_key(&rc4, 32, kKey);
  for (auto _ : state) {
    RC4(&rc4, piece.size(), piece.data(), piece.data());
    benchmark::DoNotOptimize(piece.data());
  }
  // 1000 iterations count as 8,192,000 bytes.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPiece);
}
BENCHMARK(BM_OpenSslRc4Piece);

void BM_Rc4KeySchedule(benchmark::State& state) {
  Rc4State rc4;
  for (auto _ : state) {
    Rc4KeySchedule(&rc4, 32, kKey);
    // Handing over the address keeps the compiler from dropping a schedule that nothing reads.
    benchmark::DoNotOptimize(&rc4);
  }
}
BENCHMARK(BM_Rc4KeySchedule);

}  // namespace

BENCHMARK_MAIN();
