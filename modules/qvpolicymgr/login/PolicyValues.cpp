/*
 * Fetches the token and eight policies from the policy server client and turns the policy texts
 * into small numbers. ReadServerAnswers drives it: each name goes through ReadNamedValue, which
 * asks for the size and then the bytes, and a policy's text goes to the parser its table row
 * names. A text that a parser does not recognise becomes 0, so only a failed read stops the
 * sequence.
 */
#include "login/PolicyValues.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace policyvalues {
namespace {

bool EqualNoCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    char x = *a, y = *b;
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
    if (x != y) return false;
  }
  // Equal only if both texts end together: "ON" matches "on" but not "ONE".
  return *a == *b;
}

bool NotConfigured(const char* text) { return EqualNoCase(text, "PV.NotConfigured") || EqualNoCase(text, "PV.Off"); }

// A decimal number as strtol reads it (leading blanks and a sign); one beyond the range of
// long is clamped, which no allowed value is.
long NumberAt(const char* text) { return std::strtol(text, nullptr, 10); }

void Wipe(char* bytes, size_t size) {
  // Writes through a volatile pointer may not be optimised away, even though the memory is
  // released right after.
  volatile char* p = bytes;
  for (size_t i = 0; i < size; ++i) p[i] = 0;
}

}  // namespace

// Rows stand in reading order and failedAt counts them, while the number in a row is the policy's
// id, stored at id - 1. The fifth row, with id 8, thus fills policies[7].
const PolicyRead kPolicyReads[8] = {
    {"JE.MonoPrint", 1, ParseOnOff},
    {"JE.FullColorPrint", 2, ParseOnOff},
    {"DR.DimPrintRestriction", 3, ParseOnOffPolicy},
    {"DR.DuplexRestriction", 4, ParseOnOffPolicy},
    {"DR.MultiplePagePerSheetRestriction", 8, ParseFirstPointNumber},
    {"DR.SetNumberOfPagesAndBWPrinting", 6, ParseLastPointNumber},
    {"DR.SetA3ToA4Printing", 5, ParseOnOnly},
    {"DR.LockQuickPrintTabRestriction", 7, ParseOnOffPolicy},
};

uint32_t ReadNamedValue(PolicyClient* client, const char* name, std::string* text) {
  text->clear();
  int32_t count = 0;
  uint32_t result = client->GetValue(name, nullptr, &count);
  if (count < 0) return result != 0 ? result : policyresult::kMalformedAnswer;
  // A size of 0 with result 0 is an absent value: success with an empty text.
  if (count == 0) return result;
  if (count > kMaxValueBytes) return policyresult::kComponentMissing;
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[static_cast<size_t>(count)]);
  if (!buffer) return policyresult::kComponentMissing;
  std::memset(buffer.get(), 0, static_cast<size_t>(count));
  int32_t filled = count;
  result = client->GetValue(name, buffer.get(), &filled);
  if (result == 0) {
    // A terminator must lie within the announced size: 3 bytes "ON" plus zero give "ON", but 2
    // bytes "ON" are malformed. The zero fill above lets a shorter answer pass.
    const void* end = std::memchr(buffer.get(), 0, static_cast<size_t>(count));
    if (filled < 0 || filled > count || !end)
      result = policyresult::kMalformedAnswer;
    else
      text->assign(buffer.get(), static_cast<size_t>(static_cast<const char*>(end) - buffer.get()));
  }
  Wipe(buffer.get(), static_cast<size_t>(count));
  return result;
}

int32_t ParseOnOff(const char* text) {
  if (!text) return 0;
  if (EqualNoCase(text, "ON")) return 1;
  if (EqualNoCase(text, "OFF")) return 2;
  return 0;
}

int32_t ParseOnOffPolicy(const char* text) {
  if (!text) return 0;
  if (EqualNoCase(text, "PV.On")) return 1;
  if (EqualNoCase(text, "PV.Off")) return 2;
  return 0;
}

int32_t ParseOnOnly(const char* text) {
  constexpr int32_t kA4 = 9;  // DEVMODE paper size of A4
  return text && EqualNoCase(text, "PV.On") ? kA4 : 0;
}

// A text ending in ".3" gives 3, one ending in ".7" gives 0 because only 1 to 5 are allowed.
int32_t ParseLastPointNumber(const char* text) {
  if (!text || NotConfigured(text)) return 0;
  const char* point = std::strrchr(text, '.');
  if (!point) return 0;
  const long n = NumberAt(point + 1);
  return n >= 1 && n <= 5 ? static_cast<int32_t>(n) : 0;
}

int32_t ParseFirstPointNumber(const char* text) {
  if (!text || NotConfigured(text)) return 0;
  const char* point = std::strchr(text, '.');
  // The number must stand between two points: "PV.4.x" gives 4, "PV.4" gives 0.
  if (!point || !std::strchr(point + 1, '.')) return 0;
  const long n = NumberAt(point + 1);
  for (long allowed : {2L, 4L, 6L, 9L, 12L, 16L, 25L})
    if (n == allowed) return static_cast<int32_t>(n);
  return 0;
}

// failedAt becomes -1 for the token or the row from 0 to 7, and is left alone on success. After a
// failure at row 2, ids 1 and 2 hold new values, id 3 is 0 and the rest keep what the caller put
// in.
uint32_t ReadServerAnswers(PolicyClient* client, ServerAnswers* answers, int* failedAt) {
  std::string text;
  uint32_t result = ReadNamedValue(client, kTokenName, &text);
  answers->token = text;
  Wipe(text.data(), text.size());
  if (result != 0) {
    if (failedAt) *failedAt = -1;
    return result;
  }
  for (int i = 0; i < 8; ++i) {
    const PolicyRead& read = kPolicyReads[i];
    // Cleared before the read, so an absent policy does not keep the value of an earlier login.
    answers->policies[read.id - 1] = 0;
    result = ReadNamedValue(client, read.name, &text);
    if (result != 0) {
      if (failedAt) *failedAt = i;
      return result;
    }
    if (!text.empty()) answers->policies[read.id - 1] = read.parse(text.c_str());
  }
  return 0;
}

}  // namespace policyvalues
