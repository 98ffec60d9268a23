#include "jobcontrol/BasePrinter.h"

#include <limits>

#include "umcore/ApiObjFont.h"

namespace {

constexpr uint32_t kSymbolCodePage = 42;
constexpr uint32_t kDefaultCodePage = 1252;

}  // namespace

uint32_t CharsetToCodePage(uint32_t charset) {
  switch (charset) {
    case 2: return kSymbolCodePage;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 162: return 1254;
    case 163: return 1258;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 866;
    case 222: return 874;
    case 238: return 1250;
    default: return kDefaultCodePage;
  }
}

int WideToCodePage(uint32_t codePage, const WCHAR* text, int32_t length, char* out, int32_t outSize) {
  if (!text || length < -1 || outSize < 0 || (outSize > 0 && !out)) return 0;
  if (codePage != kSymbolCodePage)
    return WideCharToMultiByte(codePage, 0, text, length, out, outSize, nullptr, nullptr);
  if (length == -1) {
    length = 0;
    while (text[length]) ++length;
  }
  int32_t n = length < outSize ? length : outSize;
  for (int32_t i = 0; i < n; ++i) out[i] = static_cast<char>(text[i] & 0xFF);
  return n;
}

CBasePrinter::CBasePrinter() = default;

CBasePrinter::~CBasePrinter() = default;

bool CBasePrinter::Charge(uint64_t bytes) {
  if (bytes > std::numeric_limits<uint32_t>::max() - memoryTotal) return false;
  memoryTotal += static_cast<uint32_t>(bytes);
  return true;
}

// Never below zero: a total that wrapped would make every later reservation evict everything.
void CBasePrinter::Discharge(uint32_t bytes) { memoryTotal = bytes < memoryTotal ? memoryTotal - bytes : 0; }

int CBasePrinter::AddToMemoryTotal(uint32_t bytes) { return Charge(bytes) ? 1 : 0; }

uint32_t CBasePrinter::GetEntryCodePage(const CFontCacheEntry* entry) {
  return entry ? CharsetToCodePage(static_cast<uint32_t>(entry->charset)) : kDefaultCodePage;
}

uint32_t CBasePrinter::GetRealisationCodePage(CApiObjFont* font) {
  const FontInfo* info = font ? font->GetFontInfo() : nullptr;
  return info ? CharsetToCodePage(info->charset) : kDefaultCodePage;
}

uint32_t CBasePrinter::GetFontCodePage(const CFontCacheEntry* entry) {
  uint32_t cp = GetEntryCodePage(entry);
  return cp == kSymbolCodePage ? kDefaultCodePage : cp;
}

uint32_t CBasePrinter::GetRealisationFontCodePage(CApiObjFont* font) {
  uint32_t cp = GetRealisationCodePage(font);
  return cp == kSymbolCodePage ? kDefaultCodePage : cp;
}
