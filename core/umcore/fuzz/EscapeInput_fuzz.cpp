// Fuzz target of the escape inputs an application hands to DrvEscape and
// DrvQueryDeviceSupport: the private escapes over a settings record, and the JPEG marker
// walk. The first input byte picks the private escape, the next two split the rest into an
// input and an output size; the input and output lie in buffers of exactly those sizes, so
// any access past them is caught by AddressSanitizer. The input is also walked as the body
// of a JPEG stream.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include <windows.h>
#include <winspool.h>

#include "ddi/EscapeRules.h"
#include "fsmain/DriverSettingsLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0x40000) return 0;
  // The walk needs 16384 bytes that start with a start-of-image: the input follows one and
  // the rest up to that size is filled with the input again; the stream ends with an
  // end-of-image so that a supported frame reaches the last check.
  const size_t jpegSize = std::max<size_t>(size + 4, 16384);
  std::unique_ptr<BYTE[]> jpeg(new BYTE[jpegSize]);
  jpeg[0] = 0xFF;
  jpeg[1] = 0xD8;
  for (size_t i = 2; i < jpegSize - 2; ++i) jpeg[i] = size ? data[(i - 2) % size] : 0;
  jpeg[jpegSize - 2] = 0xFF;
  jpeg[jpegSize - 1] = 0xD9;
  volatile bool verdict = IsPassableJpeg(jpeg.get(), static_cast<ULONG>(jpegSize));
  (void)verdict;

  if (size < 3) return 0;
  const ULONG escape = 0x80000 + data[0] % 10;
  const size_t rest = size - 3;
  const size_t inSize = rest ? (size_t{data[1]} | size_t{data[2]} << 8) % (rest + 1) : 0;
  const size_t outSize = 900 - (size_t{data[1]} * 7) % 900;
  std::unique_ptr<BYTE[]> in(inSize ? new BYTE[inSize] : nullptr);
  if (inSize) std::memcpy(in.get(), data + 3, inSize);
  std::unique_ptr<BYTE[]> out(new BYTE[outSize]);
  std::memset(out.get(), 0, outSize);
  std::unique_ptr<BYTE[]> settings(new BYTE[kDriverSettingsSize]);
  std::memset(settings.get(), 0x41, kDriverSettingsSize);
  DEVMODEW devmode{};
  devmode.dmSize = sizeof devmode;
  PrivateSettingsEscape(escape, settings.get(), &devmode, static_cast<ULONG>(inSize), in.get(),
                        static_cast<ULONG>(outSize), out.get());
  return 0;
}
