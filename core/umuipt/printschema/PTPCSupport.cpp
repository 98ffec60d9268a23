// The conversion support routines.
#include "printschema/PTPCSupport.h"

#include <cstring>

#include "printerdata/PrivateRecordChain.h"

namespace {

constexpr LANGID kEnglishUs = 0x0409;
constexpr UINT kUtf8 = 65001;
constexpr UINT kAnsi = 0;

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr size_t kEncodeLimit = 0x1FFFFFFF;

struct LanguagePage {
  uint8_t language;
  UINT codePage;
};
constexpr LanguagePage kCodePages[] = {
    {0x01, 1256}, {0x29, 1256}, {0x02, 1251}, {0x19, 1251}, {0x03, 1252}, {0x06, 1252}, {0x07, 1252},
    {0x09, 1252}, {0x0A, 1252}, {0x0B, 1252}, {0x0C, 1252}, {0x10, 1252}, {0x13, 1252}, {0x14, 1252},
    {0x16, 1252}, {0x1D, 1252}, {0x05, 1250}, {0x0E, 1250}, {0x15, 1250}, {0x08, 1253}, {0x0D, 1255},
    {0x11, 932},  {0x12, 949},  {0x1B, 852},  {0x1E, 874},  {0x1F, 1254}, {0x27, 1257}, {0x2A, 1258},
    {0xC0, 936},  {0xC1, 950}};

UINT Resolve(int codePage) {
  return codePage == CPTPCSupport::kLanguageCodePage ? CPTPCSupport::CodePageForLanguage(CPTPCSupport::GetUILanguage())
                                                     : static_cast<UINT>(codePage);
}

}  // namespace

DevmodePrivateRecord* CPTPCSupport::FindDevModeRecord(DEVMODEW* devmode, uint16_t id, uint16_t subId) {
  if (!devmode) return nullptr;
  return FindPrivateRecord(PrivatePartOfW(devmode), id, subId).record;
}

const DevmodePrivateRecord* CPTPCSupport::FindDevModeRecord(const DEVMODEW* devmode, uint16_t id, uint16_t subId) {
  return FindDevModeRecord(const_cast<DEVMODEW*>(devmode), id, subId);
}

LANGID CPTPCSupport::GetUILanguage() {
  char text[16] = {};
  if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IDEFAULTLANGUAGE, text, sizeof text) <= 0 || !text[0]) return kEnglishUs;
  // Four hexadecimal digits, the first worth 16 to the power 3.
  uint32_t sum = 0;
  uint32_t weight = 0x1000;
  for (size_t i = 0; i < 4 && text[i]; ++i, weight >>= 4) {
    const char c = text[i];
    const uint32_t digit = c < 'A' ? static_cast<uint32_t>(c - '0') : c < 'a' ? static_cast<uint32_t>(c - 'A' + 10)
                                                                              : static_cast<uint32_t>(c - 'a' + 10);
    sum += digit * weight;
  }
  return static_cast<LANGID>(sum & 0xFFFF);
}

UINT CPTPCSupport::CodePageForLanguage(LANGID language) {
  const uint8_t low = static_cast<uint8_t>(language & 0xFF);
  for (const LanguagePage& entry : kCodePages)
    if (entry.language == low) return entry.codePage;
  return GetACP();
}

WCHAR* CPTPCSupport::NarrowToWide(WCHAR* output, const char* input, bool useCodePage, int codePage) {
  if (!output || !input) return output;
  const size_t length = std::strlen(input);
  if (useCodePage) {
    output[0] = 0;
    MultiByteToWideChar(Resolve(codePage), 0, input, -1, output, static_cast<int>(length + 1));
    return output;
  }
  for (size_t i = 0; i <= length; ++i) output[i] = static_cast<unsigned char>(input[i]);
  return output;
}

char* CPTPCSupport::WideToNarrow(char* output, const WCHAR* input, bool useCodePage, int codePage) {
  if (!output || !input) return output;
  if (useCodePage) {
    output[0] = 0;
    // The output's size is given as the converted text's own: the caller's buffer is known to
    // hold that much only, and a larger size would make the conversion take input that lies
    // behind the buffer for an overlap and convert nothing.
    const UINT page = Resolve(codePage);
    const int needed = WideCharToMultiByte(page, 0, input, -1, nullptr, 0, nullptr, nullptr);
    if (needed > 0 && needed <= kNarrowLimit) WideCharToMultiByte(page, 0, input, -1, output, needed, nullptr, nullptr);
    return output;
  }
  size_t i = 0;
  for (; input[i]; ++i) output[i] = static_cast<char>(input[i] & 0xFF);
  output[i] = 0;
  return output;
}

char* CPTPCSupport::ValuesToDigits(char* output, const uint8_t* input, size_t count) {
  if (!output) return output;
  std::memset(output, 0, count + 1);
  if (!input) return output;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t v = input[i];
    output[i] = v <= 9 ? static_cast<char>('0' + v) : (v >= '0' && v <= '9') ? static_cast<char>(v) : 0;
  }
  return output;
}

size_t CPTPCSupport::Base64EncodedSize(size_t byteCount) {
  if (byteCount > kEncodeLimit) return 0;
  return 4 * ((byteCount + 2) / 3);
}

int CPTPCSupport::Base64Encode(const uint8_t* data, size_t byteCount, WCHAR* output, size_t* capacity) {
  if (!data || !output || !capacity) return 0;
  if (byteCount > kEncodeLimit) return 0;
  const size_t needed = Base64EncodedSize(byteCount);
  if (*capacity < needed + 1) return 0;
  size_t out = 0;
  for (size_t i = 0; i < byteCount; i += 3) {
    const size_t left = byteCount - i;
    const uint32_t group = static_cast<uint32_t>(data[i]) << 16 | (left > 1 ? static_cast<uint32_t>(data[i + 1]) << 8 : 0) |
                           (left > 2 ? data[i + 2] : 0);
    output[out++] = kAlphabet[(group >> 18) & 0x3F];
    output[out++] = kAlphabet[(group >> 12) & 0x3F];
    output[out++] = left > 1 ? kAlphabet[(group >> 6) & 0x3F] : u'=';
    output[out++] = left > 2 ? kAlphabet[group & 0x3F] : u'=';
  }
  output[out] = 0;
  *capacity = out;
  return 1;
}

int CPTPCSupport::Base64CharValue(WCHAR c) {
  if (c >= u'A' && c <= u'Z') return c - u'A';
  if (c >= u'a' && c <= u'z') return c - u'a' + 26;
  if (c >= u'0' && c <= u'9') return c - u'0' + 52;
  if (c == u'+') return 62;
  if (c == u'/') return 63;
  return -1;
}

int CPTPCSupport::Base64Decode(const WCHAR* text, size_t length, uint8_t* output, size_t* capacity) {
  if (!text || !capacity) return 0;
  const size_t room = output ? *capacity : 0;
  size_t total = 0;
  bool complete = output != nullptr;
  size_t at = 0;
  while (at < length) {
    if (text[at] == 0) break;  // a NUL that starts a group ends the text
    uint32_t group = 0;
    int valid = 0;
    while (valid < 4 && at < length) {
      const int value = Base64CharValue(text[at++]);
      if (value < 0) continue;
      group = group << 6 | static_cast<uint32_t>(value);
      ++valid;
    }
    const size_t bytes = static_cast<size_t>(valid) * 6 / 8;
    group <<= 6 * (4 - valid);
    if (complete && total + bytes <= room) {
      for (size_t b = 0; b < bytes; ++b) output[total + b] = static_cast<uint8_t>(group >> (16 - 8 * b));
    } else {
      complete = false;
    }
    total += bytes;
  }
  *capacity = total;
  return complete ? 1 : 0;
}

bool CPTPCSupport::ReadRegistryValue(HKEY root, const char* subKey, const char* name, void* data, DWORD* size) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(root, subKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  const LSTATUS status = RegQueryValueExA(key, name, nullptr, nullptr, static_cast<LPBYTE>(data), size);
  RegCloseKey(key);
  return status == ERROR_SUCCESS;
}

int CPTPCSupport::IsPlainText(const char* text) {
  if (!text) return 1;
  for (const char* c = text; *c; ++c) {
    const unsigned char u = static_cast<unsigned char>(*c);
    if (u < 32 || u == '"') return 0;
  }
  return 1;
}

bool CPTPCSupport::IsUnicodeModel() {
  DWORD value = 0;
  DWORD size = sizeof value;
  if (!ReadRegistryValue(HKEY_LOCAL_MACHINE, kSharedFilesKey, kUnicodeModelValue, &value, &size)) return true;
  return value != 0;
}

char* CPTPCSupport::MakeJobName(const char* source, char* output) {
  if (!output) return output;
  output[0] = 0;
  if (!source) return output;
  char working[kJobNameChars] = {};
  std::strncpy(working, source, kJobNameChars - 1);
  WCHAR wide[kJobNameChars];
  NarrowToWide(wide, working, true, static_cast<int>(kAnsi));
  WideToNarrow(output, wide, true, static_cast<int>(kUtf8));
  return output;
}
