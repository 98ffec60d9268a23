#include "ddi/EscapeRules.h"

namespace {

constexpr ULONG kMinimumJpegSize = 16384;

enum class Verdict { None, Supported, Unsupported };

bool IsRefusedCoding(BYTE code) {
  switch (code) {
    case 0xC2: case 0xC3: case 0xC5: case 0xC6: case 0xC7:
    case 0xC9: case 0xCA: case 0xCB: case 0xCD: case 0xCE: case 0xCF:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool IsPassableJpeg(const BYTE* data, ULONG size) {
  if (!data || size < kMinimumJpegSize) return false;
  if (data[0] != 0xFF || data[1] != 0xD8) return false;
  if (data[2] == 0xFF && data[3] != 0xE0) return false;

  // Every read below is of a byte before size: a segment cut by the end gives no verdict.
  auto at = [&](uint64_t i, BYTE* out) {
    if (i >= size) return false;
    *out = data[i];
    return true;
  };
  Verdict verdict = Verdict::None;
  for (uint64_t pos = 2; pos < size && verdict == Verdict::None;) {
    BYTE lead = 0, code = 0, lengthHigh = 0;
    // Where a marker must begin, anything else is not a JPEG stream.
    if (!at(pos, &lead) || lead != 0xFF) return false;
    if (!at(pos + 1, &code) || !at(pos + 2, &lengthHigh)) return false;
    if (lengthHigh == 0xFF) return false;
    BYTE value = 0;
    if (code == 0xC0) {
      if (!at(pos + 9, &value)) return false;
      verdict = value == 3 ? Verdict::Supported : Verdict::Unsupported;
    } else if (code == 0xC1) {
      if (!at(pos + 4, &value)) return false;
      verdict = value == 8 ? Verdict::Supported : Verdict::Unsupported;
    } else if (IsRefusedCoding(code)) {
      verdict = Verdict::Unsupported;
    } else {
      // APP0 must be JFIF 1.02 (the version bytes of an APP0 right after the start).
      if (code == 0xE0 && (data[11] != 1 || data[12] != 2)) {
        verdict = Verdict::Unsupported;
        break;
      }
      BYTE lengthLow = 0;
      if (!at(pos + 3, &lengthLow)) return false;
      pos += 2 + (uint32_t{lengthHigh} << 8 | lengthLow);
    }
  }
  if (verdict != Verdict::Supported) return false;
  return data[size - 2] == 0xFF && data[size - 1] == 0xD9;
}
