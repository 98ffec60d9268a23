/*
 * Converts text between UTF-8 and UTF-16 and folds case for comparing names. Both converters
 * append to the caller's string and take runs of ASCII in bulk before handling other characters
 * one at a time. Utf8ToUtf16 and Utf16ToUtf8 wrap them in replacing mode, so bad text does not
 * make them fail. Folding works on single UTF-16 units, which is why FoldUtf8 converts there and
 * back.
 */
#include "strings/text.h"

#include "platform/text.h"

namespace plat {

namespace {

constexpr char16_t kReplacement = u'\uFFFD';

bool IsHigh(char16_t c) { return c >= 0xD800 && c < 0xDC00; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c < 0xE000; }

}  // namespace

// Decodes UTF-8; each maximal invalid subsequence becomes U+FFFD unless strict.
bool DecodeUtf8(std::string_view text, bool strict, std::u16string& out) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    // A run of ASCII (most of the text the driver reads): the string grows once for the run.
    size_t end = i;
    while (end < n && s[end] < 0x80) ++end;
    if (end > i) {
      const size_t at = out.size();
      out.resize(at + (end - i));
      char16_t* to = out.data() + at;
      for (; i < end; ++i) *to++ = s[i];
      continue;
    }
    unsigned char c = s[i];
    size_t need;
    // Range of the second byte, narrowed below for four lead bytes: E0 and F0 would otherwise
    // allow overlong forms, ED surrogates, and F4 values above U+10FFFF.
    unsigned char lo = 0x80, hi = 0xBF;
    char32_t cp;
    if (c >= 0xC2 && c <= 0xDF) { need = 1; cp = c & 0x1F; }
    else if (c >= 0xE0 && c <= 0xEF) {
      need = 2; cp = c & 0x0F;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      need = 3; cp = c & 0x07;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      // Text decoded so far stays in out when a strict call fails.
      if (strict) return false;
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    size_t k = 1;
    for (; k <= need && i + k < n; ++k) {
      unsigned char cc = s[i + k];
      if (k == 1 ? (cc < lo || cc > hi) : (cc < 0x80 || cc > 0xBF)) break;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // The sequence broke off or the text ended. Only the accepted bytes are skipped, so the
    // offending byte is read again as a new start: E2 82 41 gives one U+FFFD and then "A".
    if (k <= need) {
      if (strict) return false;
      out.push_back(kReplacement);
      i += k;
      continue;
    }
    i += k;
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600 here: its top ten bits give D83D and its low ten DE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return true;
}

// Encodes UTF-8; a lone surrogate becomes U+FFFD unless strict.
bool EncodeUtf8(std::u16string_view s, bool strict, std::string& out) {
  const size_t n = s.size();
  for (size_t i = 0; i < n; ++i) {
    // A run of ASCII: the string grows once for the run.
    size_t end = i;
    while (end < n && s[end] < 0x80) ++end;
    if (end > i) {
      const size_t at = out.size();
      out.resize(at + (end - i));
      char* to = out.data() + at;
      for (; i < end; ++i) *to++ = static_cast<char>(s[i]);
      // Without this, a text ending in ASCII would make the code below read past the end.
      if (i == n) break;
    }
    char32_t cp = s[i];
    if (IsHigh(s[i]) && i + 1 < n && IsLow(s[i + 1])) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (IsHigh(s[i]) || IsLow(s[i])) {
      if (strict) return false;
      cp = kReplacement;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      // U+20AC splits into 02, 02 and 2C, giving the bytes E2 82 AC.
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return true;
}

std::u16string Utf8ToUtf16(std::string_view s) {
  std::u16string out;
  DecodeUtf8(s, false, out);
  return out;
}

std::string Utf16ToUtf8(std::u16string_view s) {
  std::string out;
  EncodeUtf8(s, false, out);
  return out;
}

std::u16string Widen(std::string_view s) {
  std::u16string out(s.size(), u'\0');
  // Goes through unsigned char, or 0xE9 would be sign-extended to 0xFFE9 where char is signed.
  for (size_t i = 0; i < s.size(); ++i) out[i] = static_cast<unsigned char>(s[i]);
  return out;
}

size_t WLen(const WCHAR* s) {
  size_t n = 0;
  if (s)
    while (s[n]) ++n;
  return n;
}

// The view borrows s, which must outlive it; null gives an empty view.
std::u16string_view WView(const WCHAR* s) { return s ? std::u16string_view(s, WLen(s)) : std::u16string_view(); }

char16_t FoldChar(char16_t c) {
  if (c >= u'A' && c <= u'Z') return c + 32;
  // C0 to DE are the Latin-1 capitals except D7, the multiplication sign.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  return c;
}

std::u16string Fold(std::u16string_view s) {
  std::u16string out(s);
  for (auto& c : out) c = FoldChar(c);
  return out;
}

bool EqualNoCase(std::u16string_view a, std::u16string_view b) {
  // Folding maps one unit to one unit, so different lengths can never match.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldChar(a[i]) != FoldChar(b[i])) return false;
  return true;
}

std::string FoldUtf8(std::string_view s) { return Utf16ToUtf8(Fold(Utf8ToUtf16(s))); }

}  // namespace plat

namespace platform {

std::u16string Utf8ToUtf16(std::string_view s) { return plat::Utf8ToUtf16(s); }
std::string Utf16ToUtf8(std::u16string_view s) { return plat::Utf16ToUtf8(s); }

}  // namespace platform
