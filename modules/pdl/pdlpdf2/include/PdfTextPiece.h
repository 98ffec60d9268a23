// PdfTextPiece: one piece of content or dictionary text (operators, names, numbers) built in
// place without printf, for the pieces a page and a font write thousands of times. Each form
// is the text printf wrote for it before, byte for byte: Int is "%d" / "%u", Hex is "%0Nx"
// (lower case, at least N digits), Dec is "%0Nu", Three is CPage::WriteNumber's precise form
// and Two the writer's two-decimal form. Nothing depends on the C locale.
//
// The piece holds at most kCapacity bytes, as the formatted pieces did: an addition that does
// not fit marks the piece overflowed, and the page then drops it and the writer fails on it.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>

class PdfTextPiece {
 public:
  static constexpr uint32_t kCapacity = 1023;

  PdfTextPiece() = default;
  PdfTextPiece(const PdfTextPiece&) = delete;
  PdfTextPiece& operator=(const PdfTextPiece&) = delete;

  PdfTextPiece& Add(std::string_view text) {
    if (text.size() > Room()) return Overflow();
    std::memcpy(m_text + m_size, text.data(), text.size());
    m_size += static_cast<uint32_t>(text.size());
    return *this;
  }
  PdfTextPiece& Add(char c) {
    if (Room() == 0) return Overflow();
    m_text[m_size++] = c;
    return *this;
  }
  PdfTextPiece& Int(int64_t value) {
    char digits[24];  // every 64-bit value with its sign
    char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return Add(std::string_view(digits, static_cast<size_t>(end - digits)));
  }
  PdfTextPiece& Hex(uint32_t value, uint32_t digits) { return Padded(value, digits, 16); }
  // "%0Nu": at least N decimal digits.
  PdfTextPiece& Dec(uint32_t value, uint32_t digits) { return Padded(value, digits, 10); }
  // The value times 1000 truncated toward zero, with up to three decimals and no trailing
  // zeros (PdfFormatThreeDecimals).
  PdfTextPiece& Three(float value);
  // 0 and 1 as "0" and "1", any other value with two decimals (PdfFormatTwoDecimals).
  PdfTextPiece& Two(double value);

  const char* Data() const { return m_text; }
  uint32_t Size() const { return m_size; }
  std::string_view View() const { return {m_text, m_size}; }
  bool Overflowed() const { return m_overflow; }

 private:
  uint32_t Room() const { return kCapacity - m_size; }
  PdfTextPiece& Padded(uint32_t value, uint32_t digits, int base) {
    char all[32];
    char* end = std::to_chars(all, all + sizeof all, value, base).ptr;
    const auto n = static_cast<uint32_t>(end - all);
    const uint32_t zeros = digits > n ? digits - n : 0;
    if (static_cast<uint64_t>(zeros) + n > Room()) return Overflow();
    std::memset(m_text + m_size, '0', zeros);
    std::memcpy(m_text + m_size + zeros, all, n);
    m_size += zeros + n;
    return *this;
  }
  PdfTextPiece& Overflow() {
    m_overflow = true;
    return *this;
  }

  // One byte beyond the capacity: the number forms write their terminator there.
  char m_text[kCapacity + 1];
  uint32_t m_size = 0;
  bool m_overflow = false;
};
