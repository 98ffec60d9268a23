/*
 * Converts text between Windows code pages and UTF-16, for the program's own callers through
 * ToWide and FromWide and for Win32 callers through the exported functions. A page number is first
 * resolved to a real page; then UTF-8 goes to its own coder, single-byte pages through lookup
 * tables and double-byte pages through iconv. The internal converters append to a string and
 * report an Outcome. ToWide and FromWide turn a failure into a Latin-1 style copy, while the Win32
 * functions turn it into a last error and hand the text over through DeliverConverted.
 */
#include "strings/codepage.h"

#include <cerrno>
#include <cstring>
#include <type_traits>

#include "platform/settings.h"
#include "strings/codepage_tables.h"
#include "strings/text.h"
#include "win/strings.h"

namespace plat {
namespace {

constexpr char16_t kReplacementChar = u'\uFFFD';

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c < 0xDC00; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c < 0xE000; }

// Invalid arises only in strict decoding, from input the page cannot read. Unsupported means that
// the page is unknown or its table or converter is not to be had.
enum class Outcome { Ok, Invalid, Unsupported };

// Every single-byte page of the table keeps 0x00-0x7F as US-ASCII, so text of those units
// alone converts without the page's table (whose first use loads the page's iconv modules).
template <class C>
bool IsAscii(const C* s, size_t n) {
  // Compared as unsigned: where char is signed, the byte 0xE9 is -23 and would pass for less than
  // 0x80.
  for (size_t i = 0; i < n; ++i)
    if (static_cast<std::make_unsigned_t<C>>(s[i]) >= 0x80) return false;
  return true;
}

// Appends to out. After Invalid, out may already hold the text before the bad byte, so callers
// must not use it then.
Outcome PageToWide(const CodePageDef& page, const char* s, size_t n, bool strict, std::u16string& out) {
  if (!page.IsDbcs()) {
    if (IsAscii(s, n)) {
      for (size_t i = 0; i < n; ++i) out.push_back(static_cast<char16_t>(s[i]));
      return Outcome::Ok;
    }
    const SingleByteTable* t = SingleByte(page);
    if (!t) return Outcome::Unsupported;
    for (size_t i = 0; i < n; ++i) {
      char16_t c = t->toWide[static_cast<unsigned char>(s[i])];
      // In the table, U+FFFD marks a byte without a character in this page.
      if (c == kReplacementChar) {
        if (strict) return Outcome::Invalid;
        c = page.unicodeDefault;
      }
      out.push_back(c);
    }
    return Outcome::Ok;
  }
  Converter* conv = ConverterFor(page, true);
  if (!conv) return Outcome::Unsupported;
  // The converter is shared and an iconv descriptor carries state between calls, so one conversion
  // holds it from the reset to the end.
  std::lock_guard<std::mutex> g(conv->lock);
  // Returns the descriptor to its initial state, as the conversion before may have stopped at an
  // error.
  iconv(conv->cd, nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(s);
  size_t inLeft = n;
  char16_t buf[512];
  while (inLeft > 0) {
    char* outPtr = reinterpret_cast<char*>(buf);
    size_t outLeft = sizeof(buf);
    size_t r = iconv(conv->cd, &in, &inLeft, &outPtr, &outLeft);
    // Appended before the result is checked: what iconv converted ahead of a full buffer or a bad
    // byte is already in buf and belongs before the default character.
    out.append(buf, (sizeof(buf) - outLeft) / sizeof(char16_t));
    // E2BIG means only that buf is full; in and inLeft have moved on, and the next round continues
    // from there. errno is looked at only after a failure, as success does not set it.
    if (r != static_cast<size_t>(-1) || errno == E2BIG) continue;
    // An invalid or incomplete sequence: one byte becomes the default character and the
    // rest is read afresh (a bad trail byte may start a character of its own).
    if (strict) return Outcome::Invalid;
    out.push_back(page.unicodeDefault);
    // In page 932, for example, 0x81 0x20 is a lead byte with a bad trail: 0x81 becomes the
    // default character and 0x20 is then read as a space.
    ++in;
    --inLeft;
    iconv(conv->cd, nullptr, nullptr, nullptr, nullptr);
  }
  return Outcome::Ok;
}

// Sets usedDefault on a replacement but does not clear it, so the caller must start it as false.
Outcome WideToPage(const CodePageDef& page, const char16_t* s, size_t n, std::string_view defaultChar,
                   bool& usedDefault, std::string& out) {
  if (!page.IsDbcs()) {
    if (IsAscii(s, n)) {
      for (size_t i = 0; i < n; ++i) out.push_back(static_cast<char>(s[i]));
      return Outcome::Ok;
    }
    const SingleByteTable* t = SingleByte(page);
    if (!t) return Outcome::Unsupported;
    for (size_t i = 0; i < n; ++i) {
      auto it = t->fromWide.find(s[i]);
      if (it != t->fromWide.end()) {
        out.push_back(static_cast<char>(it->second));
        continue;
      }
      // A surrogate pair is one character and gets one default: D83D DE00 becomes a single "?". A
      // lone surrogate is replaced by itself.
      if (IsHighSurrogate(s[i]) && i + 1 < n && IsLowSurrogate(s[i + 1])) ++i;
      out.append(defaultChar);
      usedDefault = true;
    }
    return Outcome::Ok;
  }
  Converter* conv = ConverterFor(page, false);
  if (!conv) return Outcome::Unsupported;
  std::lock_guard<std::mutex> g(conv->lock);
  iconv(conv->cd, nullptr, nullptr, nullptr, nullptr);
  char* in = reinterpret_cast<char*>(const_cast<char16_t*>(s));
  size_t inLeft = n * sizeof(char16_t);
  char buf[1024];
  while (inLeft > 0) {
    char* outPtr = buf;
    size_t outLeft = sizeof(buf);
    size_t r = iconv(conv->cd, &in, &inLeft, &outPtr, &outLeft);
    out.append(buf, sizeof(buf) - outLeft);
    if (r != static_cast<size_t>(-1) || errno == E2BIG) continue;
    const char16_t* at = reinterpret_cast<const char16_t*>(in);
    // in stands at the unit iconv refused. The 4-byte test makes sure that at[1] is still input
    // before it is read.
    size_t units = (IsHighSurrogate(at[0]) && inLeft >= 4 && IsLowSurrogate(at[1])) ? 2 : 1;
    out.append(defaultChar);
    usedDefault = true;
    in += units * sizeof(char16_t);
    inLeft -= units * sizeof(char16_t);
    iconv(conv->cd, nullptr, nullptr, nullptr, nullptr);
  }
  return Outcome::Ok;
}

// Wants a resolved page number; CP_ACP and its like must go through ResolveCodePage first.
Outcome AnyToWide(UINT cp, const char* s, size_t n, bool strict, std::u16string& out) {
  if (cp == CP_UTF8)
    return DecodeUtf8(std::string_view(s, n), strict, out) ? Outcome::Ok : Outcome::Invalid;
  const CodePageDef* page = FindCodePage(cp);
  return page ? PageToWide(*page, s, n, strict, out) : Outcome::Unsupported;
}

template <class C>
int DeliverConverted(const std::basic_string<C>& text, C* dst, int size) {
  // STRSAFE_MAX_CCH is the largest int, so past this check the length fits the int returned.
  if (text.size() > static_cast<size_t>(STRSAFE_MAX_CCH)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  int needed = static_cast<int>(text.size());
  // Size 0 asks for the length alone; dst may be null then.
  if (size == 0) return needed;
  if (needed > size) {
    // A buffer that is too small still gets as much as fits: of 5 units into room for 3, the first
    // 3 are copied, without a terminator, and the result is 0.
    std::memcpy(dst, text.data(), static_cast<size_t>(size) * sizeof(C));
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(dst, text.data(), text.size() * sizeof(C));
  return needed;
}

// Ranges that merely touch do not overlap: 4 bytes at 100 and 4 at 104 fail the second test, 104 <
// 104. The addresses are compared as integers because C++ does not define an order for pointers
// into unrelated objects.
bool Overlaps(const void* a, size_t aBytes, const void* b, size_t bBytes) {
  auto pa = reinterpret_cast<uintptr_t>(a), pb = reinterpret_cast<uintptr_t>(b);
  return pa < pb + bBytes && pb < pa + aBytes;
}

int FailConversion(DWORD error) {
  SetLastError(error);
  return 0;
}

}  // namespace

// Other numbers pass through unchecked, so the result may still be a page that FindCodePage does
// not know.
UINT ResolveCodePage(UINT codePage) {
  switch (codePage) {
    case CP_ACP:
    case CP_THREAD_ACP:
      return platform::AnsiCodePage();
    case CP_OEMCP:
      return platform::OemCodePage();
    default:
      return codePage;
  }
}

// Does not report failure: bad bytes become the page's default character, and without a usable
// page each byte becomes the unit of the same value.
std::u16string ToWide(std::string_view text, UINT codePage) {
  std::u16string out;
  if (AnyToWide(ResolveCodePage(codePage), text.data(), text.size(), false, out) == Outcome::Unsupported) {
    out.clear();
    // Without the cast, a signed 0xE9 would widen to U+FFE9 instead of U+00E9.
    for (char c : text) out.push_back(static_cast<unsigned char>(c));
  }
  return out;
}

std::string FromWide(std::u16string_view text, UINT codePage) {
  UINT cp = ResolveCodePage(codePage);
  std::string out;
  if (cp == CP_UTF8) {
    EncodeUtf8(text, false, out);
    return out;
  }
  bool used = false;
  const CodePageDef* page = FindCodePage(cp);
  if (!page || WideToPage(*page, text.data(), text.size(), "?", used, out) == Outcome::Unsupported) {
    out.clear();
    // The counterpart of ToWide's fallback: units below 0x100 keep their value as a byte, others
    // become "?".
    for (char16_t c : text) out.push_back(c < 0x100 ? static_cast<char>(c) : '?');
  }
  return out;
}

}  // namespace plat

using plat::FailConversion;

extern "C" {

int WINAPI MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int cbSrc, LPWSTR dst, int cchDst) {
  if (!src || cbSrc == 0 || cbSrc < -1 || cchDst < 0 || (cchDst > 0 && !dst)) return FailConversion(ERROR_INVALID_PARAMETER);
  // With -1 the terminating null is converted and counted too: "ab" gives 3. With an explicit
  // length, the output ends in a null only if the input did.
  size_t n = cbSrc == -1 ? std::strlen(src) + 1 : static_cast<size_t>(cbSrc);
  if (cchDst > 0 && plat::Overlaps(src, n, dst, static_cast<size_t>(cchDst) * sizeof(WCHAR)))
    return FailConversion(ERROR_INVALID_PARAMETER);
  UINT cp = plat::ResolveCodePage(codePage);
  if (cp == CP_UTF8) {
    if (flags & ~static_cast<DWORD>(MB_ERR_INVALID_CHARS)) return FailConversion(ERROR_INVALID_FLAGS);
  } else {
    // An unknown page is reported before the flags are looked at, so it gives
    // ERROR_INVALID_PARAMETER whatever the flags.
    if (!plat::FindCodePage(cp)) return FailConversion(ERROR_INVALID_PARAMETER);
    if ((flags & ~static_cast<DWORD>(MB_PRECOMPOSED | MB_COMPOSITE | MB_USEGLYPHCHARS | MB_ERR_INVALID_CHARS)) ||
        ((flags & MB_PRECOMPOSED) && (flags & MB_COMPOSITE)))
      return FailConversion(ERROR_INVALID_FLAGS);
  }
  std::u16string out;
  switch (plat::AnyToWide(cp, src, n, (flags & MB_ERR_INVALID_CHARS) != 0, out)) {
    case plat::Outcome::Ok:
      return plat::DeliverConverted(out, dst, cchDst);
    case plat::Outcome::Invalid:
      return FailConversion(ERROR_NO_UNICODE_TRANSLATION);
    case plat::Outcome::Unsupported:
      break;
  }
  return FailConversion(ERROR_INVALID_PARAMETER);
}

int WINAPI WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int cchSrc, LPSTR dst, int cbDst,
                               LPCSTR defaultChar, LPBOOL usedDefaultChar) {
  if (!src || cchSrc == 0 || cchSrc < -1 || cbDst < 0 || (cbDst > 0 && !dst)) return FailConversion(ERROR_INVALID_PARAMETER);
  size_t n = cchSrc == -1 ? plat::WLen(src) + 1 : static_cast<size_t>(cchSrc);
  if (cbDst > 0 && plat::Overlaps(src, n * sizeof(WCHAR), dst, static_cast<size_t>(cbDst)))
    return FailConversion(ERROR_INVALID_PARAMETER);
  UINT cp = plat::ResolveCodePage(codePage);
  std::string out;
  if (cp == CP_UTF8) {
    // UTF-8 can encode every character, so asking for a replacement, or whether one was used, is
    // an error here.
    if (defaultChar || usedDefaultChar) return FailConversion(ERROR_INVALID_PARAMETER);
    if (flags & ~static_cast<DWORD>(WC_ERR_INVALID_CHARS)) return FailConversion(ERROR_INVALID_FLAGS);
    if (!plat::EncodeUtf8(std::u16string_view(src, n), (flags & WC_ERR_INVALID_CHARS) != 0, out))
      return FailConversion(ERROR_NO_UNICODE_TRANSLATION);
    return plat::DeliverConverted(out, dst, cbDst);
  }
  const plat::CodePageDef* page = plat::FindCodePage(cp);
  if (!page) return FailConversion(ERROR_INVALID_PARAMETER);
  if (flags & ~static_cast<DWORD>(WC_DISCARDNS | WC_SEPCHARS | WC_DEFAULTCHAR | WC_COMPOSITECHECK |
                                  WC_NO_BEST_FIT_CHARS))
    return FailConversion(ERROR_INVALID_FLAGS);
  std::string_view fallback = "?";
  if (defaultChar && *defaultChar) {
    // On a double-byte page the default may be a character of two bytes, recognised by its lead
    // byte. A lead byte with no second byte counts as one byte.
    bool twoBytes = page->IsDbcs() && page->IsLeadByte(static_cast<BYTE>(defaultChar[0])) && defaultChar[1];
    fallback = std::string_view(defaultChar, twoBytes ? 2 : 1);
  }
  bool used = false;
  if (plat::WideToPage(*page, src, n, fallback, used, out) == plat::Outcome::Unsupported)
    return FailConversion(ERROR_INVALID_PARAMETER);
  // Set before delivery, so the caller learns it from a length query or with a buffer that is too
  // small as well.
  if (usedDefaultChar) *usedDefaultChar = used ? TRUE : FALSE;
  return plat::DeliverConverted(out, dst, cbDst);
}

UINT WINAPI GetACP() { return platform::AnsiCodePage(); }

UINT WINAPI GetOEMCP() { return platform::OemCodePage(); }

// True needs a table or converter that can really be had, not just a known number. The number is
// taken as given; GetCPInfo resolves CP_ACP and the like before it asks here.
BOOL WINAPI IsValidCodePage(UINT codePage) {
  if (codePage == CP_UTF8) return TRUE;
  const plat::CodePageDef* page = plat::FindCodePage(codePage);
  if (!page) return FALSE;
  return (page->IsDbcs() ? plat::ConverterFor(*page, true) != nullptr : plat::SingleByte(*page) != nullptr) ? TRUE
                                                                                                            : FALSE;
}

BOOL WINAPI GetCPInfo(UINT codePage, LPCPINFO info) {
  UINT cp = plat::ResolveCodePage(codePage);
  if (!info || !IsValidCodePage(cp)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The zeros also end the LeadByte list, of which at most four bytes are filled below.
  std::memset(info, 0, sizeof(*info));
  info->DefaultChar[0] = '?';
  if (cp == CP_UTF8) {
    info->MaxCharSize = 4;
    return TRUE;
  }
  // Not null: IsValidCodePage has found this page already, and UTF-8 has returned.
  const plat::CodePageDef* page = plat::FindCodePage(cp);
  info->MaxCharSize = page->IsDbcs() ? 2 : 1;
  for (int i = 0; i < 4 && page->leadRanges[i]; ++i) info->LeadByte[i] = page->leadRanges[i];
  return TRUE;
}

BOOL WINAPI IsDBCSLeadByteEx(UINT codePage, BYTE c) {
  UINT cp = plat::ResolveCodePage(codePage);
  const plat::CodePageDef* page = plat::FindCodePage(cp);
  // UTF-8 has no entry among the pages but is a valid question: the answer is FALSE with the last
  // error untouched, whereas an unknown page sets it.
  if (!page && cp != CP_UTF8) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return (page && page->IsLeadByte(c)) ? TRUE : FALSE;
}

BOOL WINAPI IsDBCSLeadByte(BYTE c) { return IsDBCSLeadByteEx(CP_ACP, c); }

}  // extern "C"
