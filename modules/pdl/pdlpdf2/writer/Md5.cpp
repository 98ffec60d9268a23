#include "CipherPrimitives.h"

#include <cstddef>
#include <cstring>
#include <utility>

namespace {

constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

constexpr uint8_t kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

constexpr uint32_t RotateLeft(uint32_t x, uint32_t n) { return (x << n) | (x >> (32 - n)); }

// One of the 64 steps, its round, word and shift known when compiled. The four state words
// take the roles a, b, c and d in turn: step s works on v[-s mod 4] as a, the next as b, and
// so on, which is the usual "a = d, d = c, c = b, b = next" without moving the words.
template <int Step>
inline void Md5Step(uint32_t v[4], const uint32_t x[16]) {
  constexpr int round = Step / 16;
  uint32_t& a = v[(4 - Step % 4) % 4];
  const uint32_t b = v[(5 - Step % 4) % 4], c = v[(6 - Step % 4) % 4], d = v[(7 - Step % 4) % 4];
  constexpr int index = round == 0 ? Step : round == 1 ? (5 * Step + 1) % 16 : round == 2 ? (3 * Step + 5) % 16 : (7 * Step) % 16;
  // The word and the constant are added first: they do not wait for the previous step.
  uint32_t sum = a + kSine[Step] + x[index];
  if constexpr (round == 0) {
    sum += d ^ (b & (c ^ d));
  } else if constexpr (round == 1) {
    // (d & b) | (~d & c) as a sum of its two disjoint parts, the second of which does not
    // wait for b.
    sum += ~d & c;
    sum += d & b;
  } else if constexpr (round == 2) {
    sum += b ^ c ^ d;
  } else {
    sum += c ^ (b | ~d);
  }
  a = b + RotateLeft(sum, kShift[round][Step % 4]);
}

template <size_t... Steps>
inline void Md5Steps(uint32_t v[4], const uint32_t x[16], std::index_sequence<Steps...>) {
  (Md5Step<static_cast<int>(Steps)>(v, x), ...);
}

// The steps unrolled, so that each one's constants are part of the code.
void Transform(uint32_t state[4], const uint8_t block[64]) {
  uint32_t x[16];
  for (int k = 0; k < 16; ++k)
    x[k] = static_cast<uint32_t>(block[4 * k]) | static_cast<uint32_t>(block[4 * k + 1]) << 8 |
           static_cast<uint32_t>(block[4 * k + 2]) << 16 | static_cast<uint32_t>(block[4 * k + 3]) << 24;
  uint32_t v[4] = {state[0], state[1], state[2], state[3]};
  Md5Steps(v, x, std::make_index_sequence<64>{});
  for (int k = 0; k < 4; ++k) state[k] += v[k];
}

}  // namespace

void Md5Init(Md5Context* context) {
  context->state[0] = 0x67452301;
  context->state[1] = 0xefcdab89;
  context->state[2] = 0x98badcfe;
  context->state[3] = 0x10325476;
  context->bitCount[0] = context->bitCount[1] = 0;
  std::memset(context->buffer, 0, sizeof(context->buffer));
}

void Md5Update(Md5Context* context, const uint8_t* input, uint32_t count) {
  uint32_t used = (context->bitCount[0] >> 3) & 63;
  uint32_t lowBits = count << 3;
  context->bitCount[0] += lowBits;
  if (context->bitCount[0] < lowBits) ++context->bitCount[1];
  context->bitCount[1] += count >> 29;

  uint32_t p = 0;
  if (used + count >= 64) {
    uint32_t fill = 64 - used;
    std::memcpy(context->buffer + used, input, fill);
    Transform(context->state, context->buffer);
    for (p = fill; p + 64 <= count; p += 64) Transform(context->state, input + p);
    used = 0;
  }
  if (count > p) std::memcpy(context->buffer + used, input + p, count - p);
}

void Md5Final(uint8_t digest[16], Md5Context* context) {
  uint8_t length[8];
  for (int k = 0; k < 8; ++k) length[k] = static_cast<uint8_t>(context->bitCount[k / 4] >> (8 * (k % 4)));
  static const uint8_t kPadding[64] = {0x80};
  uint32_t used = (context->bitCount[0] >> 3) & 63;
  Md5Update(context, kPadding, used < 56 ? 56 - used : 120 - used);
  Md5Update(context, length, 8);
  for (int k = 0; k < 16; ++k) digest[k] = static_cast<uint8_t>(context->state[k / 4] >> (8 * (k % 4)));
  std::memset(context, 0, sizeof(*context));
}

bool Md5Digest(const uint8_t* input, uint32_t count, uint8_t* output) {
  if (!input || !output) return false;
  Md5Context context;
  Md5Init(&context);
  Md5Update(&context, input, count);
  Md5Final(output, &context);
  return true;
}
