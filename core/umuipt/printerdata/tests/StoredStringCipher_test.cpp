#include "printerdata/StoredStringCipher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "zotest.h"

namespace {

// Published RC4 vectors (RFC 6229 and the classic plaintext examples).
TEST(StoredStringCipher, Rc4MatchesPublishedVectors) {
  struct Vector {
    std::vector<uint8_t> key;
    std::string plain;
    const char* cipher;
  };
  const Vector vectors[] = {
      {{'K', 'e', 'y'}, "Plaintext", "bbf316e8d940af0ad3"},
      {{'W', 'i', 'k', 'i'}, "pedia", "1021bf0420"},
      {{'S', 'e', 'c', 'r', 'e', 't'}, "Attack at dawn", "45a01f645fc35b383552544b9bf5"},
      {{1, 2, 3, 4, 5}, std::string(16, '\0'), "b2396305f03dc027ccc3524a0a1118a8"},
  };
  for (const Vector& v : vectors) {
    CStoredStringCipher c;
    c.SetKey(v.key.data(), static_cast<int>(v.key.size()));
    std::vector<uint8_t> buf(v.plain.begin(), v.plain.end());
    c.Crypt(buf.data(), static_cast<int>(buf.size()));
    EXPECT_EQ(zotest::Hex(buf.data(), buf.size()), v.cipher);
  }
}

TEST(StoredStringCipher, RoundTripsAndKeepsNoLength) {
  for (const char* text : {"", "a", "secret", "0123456789abcdefghijklmnopqrstu" /* 31: field minus one */}) {
    uint8_t field[32];
    ASSERT_EQ(CStoredStringCipher().Encode(field, text, 32), 32) << text;
    EXPECT_TRUE(CStoredStringCipher::IsSet(field, 32));
    EXPECT_EQ(std::string(text).find(reinterpret_cast<char*>(field), 0, 3), std::string::npos);
    char out[32];
    EXPECT_EQ(CStoredStringCipher().Decode(out, field, 32), static_cast<int>(std::strlen(text)));
    EXPECT_STREQ(out, text);
    for (size_t p = std::strlen(text); p < 32; ++p) EXPECT_EQ(out[p], 0);
  }
}

// The stored form must never change: fields written by earlier versions stay readable.
TEST(StoredStringCipher, StoredFormIsStable) {
  uint8_t a[16], b[16];
  CStoredStringCipher().Encode(a, "4716", 16);
  CStoredStringCipher().Encode(b, "4716", 16);
  EXPECT_EQ(std::memcmp(a, b, 16), 0) << "no random element";
  // Computed once by an independent RC4 over the pad under the default key string.
  if (std::string(ZO_CIPHER_KEY_FOR_TEST) == "PlumTreeHarbor") {
    EXPECT_EQ(zotest::Hex(a, 16), "ff589e4516432e487b6fc3ffc4975662");
  }
}

TEST(StoredStringCipher, RefusesBadArguments) {
  uint8_t field[8];
  std::memset(field, 0xEE, sizeof field);
  EXPECT_EQ(CStoredStringCipher().Encode(field, "12345678", 8), -1) << "no room for padding";
  EXPECT_EQ(CStoredStringCipher().Encode(field, "x", 0), -1);
  EXPECT_EQ(CStoredStringCipher().Encode(nullptr, "x", 8), -1);
  EXPECT_EQ(CStoredStringCipher().Encode(field, nullptr, 8), -1);
  for (uint8_t b : field) EXPECT_EQ(b, 0xEE) << "field untouched";

  char text[8];
  EXPECT_EQ(CStoredStringCipher().Decode(text, nullptr, 8), -1);
  EXPECT_EQ(CStoredStringCipher().Decode(nullptr, field, 8), -1);
  EXPECT_EQ(CStoredStringCipher().Decode(text, field, -1), -1);
}

TEST(StoredStringCipher, FieldWithoutPaddingDecodesToNothing) {
  // Scramble a full field of non-pad bytes so that no position decodes to padding.
  uint8_t plainPad[8];
  CStoredStringCipher().Encode(plainPad, "", 8);  // scrambled pad only
  uint8_t field[8];
  for (int i = 0; i < 8; ++i) field[i] = plainPad[i] ^ 0x01;  // flips every position off the pad
  char text[8];
  std::memset(text, 'x', sizeof text);
  EXPECT_EQ(CStoredStringCipher().Decode(text, field, 8), -1);
  for (char c : text) EXPECT_EQ(c, 0);
}

TEST(StoredStringCipher, UnsetFieldIsAllZero) {
  uint8_t zero[32] = {};
  EXPECT_FALSE(CStoredStringCipher::IsSet(zero, 32));
  EXPECT_FALSE(CStoredStringCipher::IsSet(nullptr, 32));
  zero[31] = 1;
  EXPECT_TRUE(CStoredStringCipher::IsSet(zero, 32));
  EXPECT_FALSE(CStoredStringCipher::IsSet(zero, 31));
}

}  // namespace
