// Encrypted throughput: every string and stream of a secured document goes through
// EncryptObjectData, which opens and closes the AES provider, its key and the random
// generator on each call. Short strings (a title, a font family) show that per-call cost,
// 64 KB streams the cipher itself. The security handler's set-up runs once a document: at
// AES-256 it is the iterated password hash, four times (U, UE, O, OE).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "CaptureJob.h"
#include "CipherPrimitives.h"
#include "PdfObjectEncryptor.h"
#include "PdfWriter.h"
#include "StdEncrypt.h"
#include "printerdata/SetupDataLayout.h"

namespace {

void Encrypt(benchmark::State& state, uint32_t mode, uint32_t keyLength) {
  PdfObjectEncryptor encryptor;
  uint8_t key[32];
  for (int k = 0; k < 32; ++k) key[k] = static_cast<uint8_t>(k * 11 + 5);
  encryptor.SetKey(key, keyLength);
  encryptor.SetMode(mode);
  std::vector<uint8_t> data(static_cast<size_t>(state.range(0)), 'x');
  uint32_t object = 1;
  for (auto _ : state) {
    uint8_t* out = nullptr;
    uint32_t n = encryptor.EncryptObjectData(object++, 0, data.data(), static_cast<uint32_t>(data.size()), &out);
    if (!out && !data.empty()) state.SkipWithError("encryption failed");
    benchmark::DoNotOptimize(n);
    delete[] out;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
  state.SetItemsProcessed(state.iterations());
}

void BM_Rc4_128(benchmark::State& state) { Encrypt(state, kPdfCryptRc4, 16); }
void BM_Aes128(benchmark::State& state) { Encrypt(state, kPdfCryptAes128, 16); }
void BM_Aes256(benchmark::State& state) { Encrypt(state, kPdfCryptAes256, 32); }

void BM_Md5(benchmark::State& state) {
  std::vector<uint8_t> data(static_cast<size_t>(state.range(0)), 'x');
  uint8_t digest[16];
  for (auto _ : state) {
    Md5Digest(data.data(), static_cast<uint32_t>(data.size()), digest);
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

// ComputeOwnerUserEntries at the level of the argument, with two short passwords.
void BM_SecuritySetup(benchmark::State& state) {
  SetupData setup{};
  WriteField(&setup, SetupField::PdfEncryption, static_cast<uint16_t>(state.range(0)));
  std::string("owner-pw").copy(reinterpret_cast<char*>(setup.bytes + SetupField::PdfFirstPassword.offset), 31);
  std::string("user-pw").copy(reinterpret_cast<char*>(setup.bytes + SetupField::PdfSecondPassword.offset), 31);
  const uint8_t id[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  CaptureJob job;
  CPdfWriter writer(&job);
  for (auto _ : state) {
    CStdEncrypt encrypt(&writer, 9);
    if (!encrypt.ComputeOwnerUserEntries(&setup, id)) state.SkipWithError("no key made");
    benchmark::DoNotOptimize(encrypt.GetU());
  }
}

BENCHMARK(BM_SecuritySetup)->Arg(2)->Arg(3)->Arg(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Rc4_128)->Arg(40)->Arg(65536);
BENCHMARK(BM_Aes128)->Arg(40)->Arg(65536);
BENCHMARK(BM_Aes256)->Arg(40)->Arg(65536);
BENCHMARK(BM_Md5)->Arg(65536);

}  // namespace

BENCHMARK_MAIN();
