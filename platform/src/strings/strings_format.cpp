#include "strings/strings_format.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <vector>

#include "strings/codepage.h"

namespace plat {
namespace {

struct Args {
  va_list ap;
};

enum class Size { None, Char, Short, Long, LongLong, Ptr, LongDouble, Wide };

struct FormatItem {
  bool left = false, plus = false, space = false, alt = false, zero = false;
  int width = 0;
  int precision = -1;
  Size size = Size::None;
  char conv = 0;
};

template <class C>
void AppendAscii(std::basic_string<C>& out, std::string_view s) {
  for (char c : s) out.push_back(static_cast<C>(static_cast<unsigned char>(c)));
}

template <class C>
void Pad(std::basic_string<C>& out, int count, C fill) {
  if (count > 0) out.append(static_cast<size_t>(count), fill);
}

// Writes body (already in the output unit type) with the width of the item.
template <class C>
void Emit(std::basic_string<C>& out, const FormatItem& item, std::basic_string_view<C> body) {
  int fill = item.width - static_cast<int>(body.size());
  if (!item.left) Pad(out, fill, C(' '));
  out.append(body);
  if (item.left) Pad(out, fill, C(' '));
}

// A number: sign or radix prefix, then zero padding, then digits (all ASCII).
template <class C>
void EmitNumber(std::basic_string<C>& out, const FormatItem& item, std::string_view prefix, std::string_view digits,
                bool allowZeroPad) {
  std::string s(prefix);
  int zeros = 0;
  if (item.zero && !item.left && allowZeroPad)
    zeros = item.width - static_cast<int>(prefix.size() + digits.size());
  if (zeros > 0) s.append(static_cast<size_t>(zeros), '0');
  s.append(digits);
  std::basic_string<C> body;
  AppendAscii(body, s);
  Emit<C>(out, item, body);
}

uint64_t UnsignedArg(Args& a, Size size) {
  switch (size) {
    case Size::Char: return static_cast<unsigned char>(va_arg(a.ap, unsigned int));
    case Size::Short: return static_cast<uint16_t>(va_arg(a.ap, unsigned int));
    case Size::LongLong: return va_arg(a.ap, unsigned long long);
    case Size::Ptr: return va_arg(a.ap, uintptr_t);
    default: return va_arg(a.ap, unsigned int);
  }
}

int64_t SignedArg(Args& a, Size size) {
  switch (size) {
    case Size::Char: return static_cast<signed char>(va_arg(a.ap, int));
    case Size::Short: return static_cast<int16_t>(va_arg(a.ap, int));
    case Size::LongLong: return va_arg(a.ap, long long);
    case Size::Ptr: return va_arg(a.ap, intptr_t);
    default: return va_arg(a.ap, int);
  }
}

template <class C>
void FormatInteger(std::basic_string<C>& out, const FormatItem& item, Args& a) {
  char conv = item.conv;
  bool negative = false;
  uint64_t value;
  if (conv == 'd' || conv == 'i') {
    int64_t v = SignedArg(a, item.size);
    negative = v < 0;
    value = negative ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  } else if (conv == 'p') {
    value = reinterpret_cast<uintptr_t>(va_arg(a.ap, void*));
  } else {
    value = UnsignedArg(a, item.size);
  }
  int base = (conv == 'o') ? 8 : (conv == 'x' || conv == 'X' || conv == 'p') ? 16 : 10;
  char buf[72];
  auto res = std::to_chars(buf, buf + sizeof(buf), value, base);
  std::string digits(buf, res.ptr);
  if (conv == 'X' || conv == 'p')
    for (auto& c : digits) c = static_cast<char>(c >= 'a' && c <= 'f' ? c - 32 : c);
  int precision = item.precision;
  if (conv == 'p') precision = static_cast<int>(sizeof(void*) * 2);
  if (precision == 0 && value == 0) digits.clear();
  if (precision > static_cast<int>(digits.size())) digits.insert(0, static_cast<size_t>(precision) - digits.size(), '0');
  std::string_view prefix;
  if (conv == 'd' || conv == 'i') {
    if (negative) prefix = "-";
    else if (item.plus) prefix = "+";
    else if (item.space) prefix = " ";
  } else if (item.alt && conv == 'o' && (digits.empty() || digits[0] != '0')) {
    digits.insert(digits.begin(), '0');
  } else if (item.alt && value != 0 && (conv == 'x' || conv == 'X')) {
    prefix = conv == 'x' ? "0x" : "0X";
  }
  EmitNumber(out, item, prefix, digits, item.precision < 0);
}

template <class C>
void FormatFloat(std::basic_string<C>& out, const FormatItem& item, Args& a) {
  double value = item.size == Size::LongDouble ? static_cast<double>(va_arg(a.ap, long double)) : va_arg(a.ap, double);
  char lower = static_cast<char>(item.conv | 0x20);
  int precision = item.precision < 0 ? 6 : item.precision;
  if (precision > 1000) precision = 1000;
  std::chars_format fmt = lower == 'e' ? std::chars_format::scientific
                          : lower == 'g' ? std::chars_format::general
                                         : std::chars_format::fixed;
  std::vector<char> buf(static_cast<size_t>(precision) + 400);
  auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value, fmt, precision);
  std::string text(buf.data(), res.ptr);
  bool finite = text.find_first_of("in") == std::string::npos;
  std::string_view prefix;
  if (!text.empty() && text[0] == '-') {
    prefix = "-";
    text.erase(0, 1);
  } else if (item.plus) {
    prefix = "+";
  } else if (item.space) {
    prefix = " ";
  }
  if (item.alt && finite && text.find('.') == std::string::npos) {
    auto e = text.find('e');
    text.insert(text.begin() + static_cast<std::ptrdiff_t>(e == std::string::npos ? text.size() : e), '.');
  }
  if (item.conv != lower)
    for (auto& c : text) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  EmitNumber(out, item, prefix, text, finite);
}

// Whether a %s/%S/%c/%C argument is a WCHAR (true) or a char (false).
template <class C>
bool WideArgument(const FormatItem& item) {
  if (item.size == Size::Short) return false;
  if (item.size == Size::Long || item.size == Size::Wide) return true;
  bool upper = item.conv == 'S' || item.conv == 'C';
  return std::is_same_v<C, char16_t> ? !upper : upper;
}

template <class C>
std::basic_string<C> FromNarrow(std::string_view s) {
  if constexpr (std::is_same_v<C, char>) return std::string(s);
  else return ToWide(s);
}

template <class C>
std::basic_string<C> FromWideText(std::u16string_view s) {
  if constexpr (std::is_same_v<C, char16_t>) return std::u16string(s);
  else return FromWide(s);
}

template <class C>
void FormatText(std::basic_string<C>& out, const FormatItem& item, Args& a) {
  bool wide = WideArgument<C>(item);
  std::basic_string<C> body;
  if (item.conv == 'c' || item.conv == 'C') {
    unsigned int ch = va_arg(a.ap, unsigned int);
    if (wide) body = FromWideText<C>(std::u16string(1, static_cast<char16_t>(ch)));
    else body = FromNarrow<C>(std::string(1, static_cast<char>(ch)));
  } else if (wide) {
    const char16_t* s = va_arg(a.ap, const char16_t*);
    if (!s) s = u"(null)";
    size_t n = 0;
    while (s[n] && (item.precision < 0 || n < static_cast<size_t>(item.precision))) ++n;
    body = FromWideText<C>(std::u16string_view(s, n));
  } else {
    const char* s = va_arg(a.ap, const char*);
    if (!s) s = "(null)";
    size_t n = item.precision < 0 ? std::strlen(s) : strnlen(s, static_cast<size_t>(item.precision));
    body = FromNarrow<C>(std::string_view(s, n));
  }
  Emit<C>(out, item, body);
}

template <class C>
int ReadNumber(const C*& p) {
  int n = 0;
  while (*p >= C('0') && *p <= C('9')) {
    if (n < 100000) n = n * 10 + (*p - C('0'));
    ++p;
  }
  return n;
}

template <class C>
bool Starts(const C* p, const char* s) {
  for (; *s; ++s, ++p)
    if (*p != C(*s)) return false;
  return true;
}

template <class C>
std::basic_string<C> Format(const C* format, va_list args) {
  std::basic_string<C> out;
  if (!format) return out;
  Args a;
  va_copy(a.ap, args);
  for (const C* p = format; *p;) {
    if (*p != C('%')) {
      out.push_back(*p++);
      continue;
    }
    const C* start = p++;
    FormatItem item;
    for (;; ++p) {
      if (*p == C('-')) item.left = true;
      else if (*p == C('+')) item.plus = true;
      else if (*p == C(' ')) item.space = true;
      else if (*p == C('#')) item.alt = true;
      else if (*p == C('0')) item.zero = true;
      else break;
    }
    if (*p == C('*')) {
      ++p;
      item.width = va_arg(a.ap, int);
      if (item.width < 0) {
        item.left = true;
        item.width = item.width == INT32_MIN ? 0 : -item.width;
      }
    } else {
      item.width = ReadNumber(p);
    }
    if (*p == C('.')) {
      ++p;
      if (*p == C('*')) {
        ++p;
        item.precision = va_arg(a.ap, int);
        if (item.precision < 0) item.precision = -1;
      } else {
        item.precision = ReadNumber(p);
      }
    }
    if (Starts(p, "I64")) { item.size = Size::LongLong; p += 3; }
    else if (Starts(p, "I32")) { item.size = Size::None; p += 3; }
    else if (Starts(p, "hh")) { item.size = Size::Char; p += 2; }
    else if (Starts(p, "ll")) { item.size = Size::LongLong; p += 2; }
    else if (*p == C('I') || *p == C('z') || *p == C('t') || *p == C('j')) {
      item.size = *p == C('j') ? Size::LongLong : Size::Ptr;
      ++p;
    }
    else if (*p == C('h')) { item.size = Size::Short; ++p; }
    else if (*p == C('l')) { item.size = Size::Long; ++p; }
    else if (*p == C('w')) { item.size = Size::Wide; ++p; }
    else if (*p == C('L')) { item.size = Size::LongDouble; ++p; }
    C conv = *p;
    if (!conv) {
      out.append(start, p);
      break;
    }
    ++p;
    auto code = static_cast<std::make_unsigned_t<C>>(conv);
    item.conv = code < 0x80 ? static_cast<char>(code) : '?';
    switch (item.conv) {
      case 'd': case 'i': case 'u': case 'x': case 'X': case 'o': case 'p':
        // "%hc"-style sizes mean nothing here; a Long size is the 32-bit Windows long.
        if (item.size == Size::Long || item.size == Size::Wide) item.size = Size::None;
        FormatInteger(out, item, a);
        break;
      case 'e': case 'E': case 'f': case 'F': case 'g': case 'G':
        FormatFloat(out, item, a);
        break;
      case 's': case 'S': case 'c': case 'C':
        FormatText(out, item, a);
        break;
      case 'n':
        va_arg(a.ap, void*);
        break;
      case '%':
        out.push_back(C('%'));
        break;
      default:
        out.push_back(conv);
        break;
    }
  }
  va_end(a.ap);
  return out;
}

}  // namespace

std::string FormatA(const char* format, va_list args) { return Format<char>(format, args); }

std::u16string FormatW(const char16_t* format, va_list args) { return Format<char16_t>(format, args); }

}  // namespace plat
