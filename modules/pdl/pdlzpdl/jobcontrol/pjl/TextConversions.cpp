// Text conversions of the job control: in the object's code page (ToWide, ToMultiByte), in a
// given code page with a byte-for-byte fallback (WideToCodePage, CodePageToWide), and the
// plain copies. Every form stops at its output's size, terminator included.
#include <cstring>

#include "jobcontrol/PDLInit.h"

namespace {

// Output sizes of ToWide and ToMultiByte: callers hand in buffers of at least this.
constexpr size_t kToWideUnits = 400;
constexpr size_t kToMultiByteBytes = 16384;
constexpr int kCodePageLimit = 4092;

}  // namespace

WCHAR* CPDLInit::ToWide(WCHAR* out, const char* text, bool useCodePage) {
  if (!out) return out;
  if (!text) text = "";
  if (useCodePage || codePage != 0) {
    const int n = MultiByteToWideChar(codePage, 0, text, -1, out, static_cast<int>(kToWideUnits));
    if (n <= 0) out[0] = 0;
    out[kToWideUnits - 1] = 0;
    return out;
  }
  size_t i = 0;
  for (; i + 1 < kToWideUnits && text[i]; ++i) out[i] = static_cast<unsigned char>(text[i]);
  out[i] = 0;
  return out;
}

char* CPDLInit::ToMultiByte(char* out, const WCHAR* text, bool useCodePage) {
  if (!out) return out;
  static const WCHAR kEmpty[1] = {0};
  if (!text) text = kEmpty;
  if (useCodePage || codePage != 0) {
    const int n = WideCharToMultiByte(codePage, 0, text, -1, out, static_cast<int>(kToMultiByteBytes), nullptr, nullptr);
    if (n <= 0) out[0] = 0;
    out[kToMultiByteBytes - 1] = 0;
    return out;
  }
  size_t i = 0;
  for (; i + 1 < kToMultiByteBytes && text[i]; ++i) out[i] = static_cast<char>(text[i] & 0xFF);
  out[i] = 0;
  return out;
}

char* CPDLInit::WideToCodePage(char* out, const WCHAR* text, uint32_t targetCodePage) {
  if (!out) return out;
  out[0] = 0;
  if (!text) return out;
  const int length = static_cast<int>(wcslen(text));
  int n = length ? WideCharToMultiByte(targetCodePage, 0, text, length, out, kCodePageLimit, nullptr, nullptr) : 0;
  if (n <= 0) {
    n = 0;
    for (; n < length && n < kCodePageLimit; ++n) out[n] = static_cast<char>(text[n] & 0xFF);
  }
  out[n] = 0;
  return out;
}

WCHAR* CPDLInit::CodePageToWide(WCHAR* out, const char* text, uint32_t sourceCodePage) {
  if (!out) return out;
  out[0] = 0;
  if (!text) return out;
  const int length = static_cast<int>(std::strlen(text));
  int n = length ? MultiByteToWideChar(sourceCodePage, 0, text, length, out, kCodePageLimit) : 0;
  if (n <= 0) {
    n = 0;
    for (; n < length && n < kCodePageLimit; ++n) out[n] = static_cast<unsigned char>(text[n]);
  }
  out[n] = 0;
  return out;
}

char* CPDLInit::CopyText(char* out, size_t outSize, const char* text) {
  if (!out || !outSize) return out;
  size_t i = 0;
  for (; text && i + 1 < outSize && text[i]; ++i) out[i] = text[i];
  out[i] = 0;
  return out;
}

char* CPDLInit::WideToLowBytes(char* out, size_t outSize, const WCHAR* text) {
  if (!out || !outSize) return out;
  size_t i = 0;
  for (; text && i + 1 < outSize && text[i]; ++i) out[i] = static_cast<char>(text[i] & 0xFF);
  out[i] = 0;
  return out;
}
