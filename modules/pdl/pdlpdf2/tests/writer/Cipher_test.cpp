// The ciphers and digests against published vectors (RFC 1321, FIPS 180-4, RFC 6229,
// FIPS-197, SP 800-38A); AES output is also decrypted with OpenSSL as an independent reader,
// and the AES-256 password hash is checked against the entries of files another writer made.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CipherPrimitives.h"
#include "StdEncryptHash.h"
#include "platform/settings.h"
#include "zotest.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Blanks are dropped first, so vectors can be written in groups. Digits are then taken in pairs;
// an odd last digit is ignored, and text that is not hexadecimal makes std::stoi throw.
Bytes Hex(const std::string& text) {
  Bytes out;
  std::string digits;
  for (char c : text)
    if (c != ' ') digits += c;
  for (size_t p = 0; p + 1 < digits.size(); p += 2) out.push_back(static_cast<uint8_t>(std::stoi(digits.substr(p, 2), nullptr, 16)));
  return out;
}

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Gives lower-case digits without blanks, high half of the byte first: 0x5A becomes "5a". Expected
// literals compared directly with it must be written the same way.
std::string ToHex(const uint8_t* data, size_t n) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (size_t p = 0; p < n; ++p) {
    out += kDigits[data[p] >> 4];
    out += kDigits[data[p] & 15];
  }
  return out;
}

std::string ToHex(const Bytes& data) { return ToHex(data.data(), data.size()); }

// Gives each test its own freshly loaded binding. A failed assertion in SetUp keeps the test body
// from running, so the bodies use the binding without checking it again.
class Cipher : public ::testing::Test {
 protected:
  void SetUp() override {
    binding.reset(LoadBCrypt());
    ASSERT_NE(binding, nullptr);
  }
  // The random seed and the reported system version live outside the fixture. Resetting them here,
  // which happens even after a failed assertion in the body, keeps one test's settings from
  // reaching the next.
  void TearDown() override {
    platform::SetRandomSeed(std::nullopt);
    platform::ResetOsVersion();
  }
  std::unique_ptr<BCryptBinding> binding;
};

TEST(Md5, Rfc1321Suite) {
  struct Case {
    std::string input, digest;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  // The inputs of 62 and 80 bytes need a second block: 62 + 1 padding byte + 8 length bytes is 71,
  // more than 64, and 80 is longer than a block by itself.
  for (const auto& c : cases) {
    uint8_t digest[16];
    // The empty string still has a non-null data pointer, so zero length is accepted here, while a
    // null pointer with zero length is refused in the next test.
    ASSERT_TRUE(Md5Digest(reinterpret_cast<const uint8_t*>(c.input.data()), static_cast<uint32_t>(c.input.size()), digest));
    EXPECT_EQ(ToHex(digest, 16), c.digest) << c.input;
  }
}

TEST(Md5, PiecewiseUpdatesAcrossBlockBoundariesMatchOneCall) {
  Bytes data(1000);
  // The factor 7 is odd, so the values repeat only after 256 bytes and neighbouring 64-byte blocks
  // differ; a block that was skipped or taken twice would change the digest.
  for (size_t p = 0; p < data.size(); ++p) data[p] = static_cast<uint8_t>(p * 7 + 3);
  uint8_t whole[16];
  ASSERT_TRUE(Md5Digest(data.data(), static_cast<uint32_t>(data.size()), whole));
  // The sizes sit around the 64-byte block: 55 is the longest message whose padding fits in one
  // block (55 + 1 + 8 = 64), 63 and 65 drift across the boundary, 64 keeps to it, and 129 spans
  // two blocks and one byte more.
  for (uint32_t piece : {1u, 55u, 63u, 64u, 65u, 129u}) {
    Md5Context context;
    Md5Init(&context);
    // The last piece is cut to what remains: with 129, seven pieces cover 903 bytes and the eighth
    // takes 97.
    for (uint32_t p = 0; p < data.size(); p += piece)
      Md5Update(&context, data.data() + p, std::min<uint32_t>(piece, static_cast<uint32_t>(data.size()) - p));
    uint8_t digest[16];
    Md5Final(digest, &context);
    EXPECT_EQ(ToHex(digest, 16), ToHex(whole, 16)) << piece;
    EXPECT_EQ(context.state[0], 0u) << "the context is wiped";
  }
  EXPECT_FALSE(Md5Digest(nullptr, 0, whole));
  EXPECT_FALSE(Md5Digest(data.data(), 1, nullptr));
}

// RFC 6229: key stream bytes at offsets 0 and 16 for the 40-bit and 128-bit keys.
TEST(Rc4, Rfc6229KeyStreams) {
  struct Case {
    std::string key, stream;
  } cases[] = {
      {"0102030405", "b2396305f03dc027ccc3524a0a1118a8 6982944f18fc82d589c403a47a0d0919"},
      {"0102030405060708090a0b0c0d0e0f10", "9ac7cc9a609d1ef7b2932899cde41b97 5248c4959014126a6e8a84f11d1a9e1c"},
  };
  for (const auto& c : cases) {
    // RC4 XORs its key stream into the input, so encrypting zeros yields the key stream itself.
    // The 32 bytes cover both published offsets, 0 to 15 and 16 to 31.
    Bytes key = Hex(c.key), expected = Hex(c.stream), zeros(32, 0), out(32);
    EXPECT_EQ(Rc4Crypt(key.data(), static_cast<uint32_t>(key.size()), zeros.data(), 32, out.data()), 32u);
    EXPECT_EQ(ToHex(out), ToHex(expected)) << c.key;
  }
}

TEST(Rc4, TwiceWithTheSameKeyGivesBackTheInputAndBadArgumentsGiveNothing) {
  Bytes key = Text("Key"), plain = Text("Plaintext"), sealed(plain.size()), opened(plain.size());
  ASSERT_EQ(Rc4Crypt(key.data(), 3, plain.data(), 9, sealed.data()), 9u);
  EXPECT_EQ(ToHex(sealed), "bbf316e8d940af0ad3");  // the classic "Key"/"Plaintext" example
  // Encryption and decryption are the same XOR, so a second pass with a key schedule started
  // afresh restores the text.
  ASSERT_EQ(Rc4Crypt(key.data(), 3, sealed.data(), 9, opened.data()), 9u);
  EXPECT_EQ(opened, plain);
  // A null key and a key of length zero both answer 0 bytes written.
  EXPECT_EQ(Rc4Crypt(nullptr, 3, plain.data(), 9, sealed.data()), 0u);
  EXPECT_EQ(Rc4Crypt(key.data(), 0, plain.data(), 9, sealed.data()), 0u);
}

// The pre-keyed state is the key schedule of the build's printer key string: every call
// gives the same stream, which the printers undo with the same state.
TEST(Rc4, PreKeyedStreamRestartsOnEveryCallFromTheBuildKey) {
  Bytes password = Text("secret"), first(6), second(6), expected(6);
  // This call works on the password in first and answers 1 for success, not a byte count as
  // Rc4Crypt does.
  ASSERT_EQ(Rc4PreKeyedCrypt(password.data(), 6, first.data()), 1);
  ASSERT_EQ(Rc4PreKeyedCrypt(password.data(), 6, second.data()), 1);
  // A state that ran on from the first call would give other bytes here, so the stored key
  // schedule has to stay unchanged between calls.
  EXPECT_EQ(first, second);
  const std::string key = ZO_PDF_PRINTER_KEY;
  Rc4Crypt(reinterpret_cast<const uint8_t*>(key.data()), static_cast<uint32_t>(key.size()), password.data(), 6,
           expected.data());
  EXPECT_EQ(first, expected);
  // Rules out that both functions merely copied the password, which the comparison above would let
  // pass.
  EXPECT_NE(first, password);
}

TEST_F(Cipher, Sha2FipsExamples) {
  struct Case {
    ALG_ID algorithm;
    std::string input, digest;
  } cases[] = {
      {CALG_SHA_256, "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {CALG_SHA_256, "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {CALG_SHA_384, "abc",
       "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7"},
      {CALG_SHA_512, "abc",
       "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd"
       "454d4423643ce80e2a9ac94fa54ca49f"},
  };
  for (const auto& c : cases) {
    // Sized for SHA-512, the longest of the three. Only the digest's own length is compared: 64
    // hex digits mean 32 bytes for SHA-256.
    uint8_t digest[64] = {};
    ASSERT_TRUE(Sha2Digest(binding.get(), c.algorithm, reinterpret_cast<const uint8_t*>(c.input.data()),
                           static_cast<uint32_t>(c.input.size()), digest, sizeof(digest)));
    EXPECT_EQ(ToHex(digest, c.digest.size() / 2), c.digest) << c.algorithm;
  }
  uint8_t digest[64];
  const uint8_t one = 'a';
  // Length 0 is refused even with a valid pointer, unlike Md5Digest, which hashes the empty
  // string.
  EXPECT_FALSE(Sha2Digest(binding.get(), CALG_SHA_256, &one, 0, digest, 32)) << "empty input";
  EXPECT_FALSE(Sha2Digest(binding.get(), CALG_SHA_256, nullptr, 1, digest, 32));
  EXPECT_FALSE(Sha2Digest(binding.get(), 0x8003 /* MD5 */, &one, 1, digest, 64));
  // SHA-512 needs 64 bytes; the call has to fail instead of handing back a digest cut to 32.
  EXPECT_FALSE(Sha2Digest(binding.get(), CALG_SHA_512, &one, 1, digest, 32)) << "output too small";
  EXPECT_FALSE(Sha2Digest(nullptr, CALG_SHA_256, &one, 1, digest, 32));
}

// Four blocks, 64 bytes in all, shared by the ECB and CBC tests; Hex drops the blanks between the
// blocks.
const std::string kPlain =
    "6bc1bee22e409f96e93d7e117393172a ae2d8a571e03ac9c9eb76fac45af8e51 "
    "30c81c46a35ce411e5fbc1191a0a52ef f69f2445df4f9b17ad2b417be66c3710";
const std::string kKey128 = "2b7e151628aed2a6abf7158809cf4f3c";
const std::string kKey256 = "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4";

// SP 800-38A F.1.1 and F.1.5, and FIPS-197 C.1 and C.3.
TEST_F(Cipher, AesEcbPublishedVectors) {
  struct Case {
    std::string key, plain, cipher;
  } cases[] = {
      {kKey128, kPlain,
       "3ad77bb40d7a3660a89ecaf32466ef97 f5d3d58503b9699de785895a96fdbaaf "
       "43b1cd7f598ece23881b00e3ed030688 7b0c785e27e8ad3f8223207104725dd4"},
      {kKey256, kPlain,
       "f3eed1bdb5d2a03c064b5a7e3db181f8 591ccb10d410ed26dc5ba74a31362870 "
       "b6ed21b99ca6f4f9f153e7b1beafed1d 23304b7a39f9f3ff067d8d8f9e24ecc7"},
      {"000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff", "69c4e0d86a7b0430d8cdb78070b4c55a"},
      {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "00112233445566778899aabbccddeeff",
       "8ea2b7ca516745bfeafc49904b496089"},
  };
  for (const auto& c : cases) {
    // The output gets 32 bytes more than needed, so an extra padding block would show in the
    // returned length instead of failing for lack of room.
    Bytes key = Hex(c.key), plain = Hex(c.plain), expected = Hex(c.cipher), out(plain.size() + 32);
    uint32_t n = AesEcbEncryptBlocks(binding.get(), key.data(), static_cast<uint32_t>(key.size()), plain.data(),
                                     static_cast<uint32_t>(plain.size()), out.data(), static_cast<uint32_t>(out.size()));
    ASSERT_EQ(n, plain.size()) << "whole blocks keep their length";
    // Cut to the written length first, since the spare bytes would otherwise appear in the hex
    // text.
    out.resize(n);
    EXPECT_EQ(ToHex(out), ToHex(expected));
  }
}

// SP 800-38A F.2.1 and F.2.5. AesCbcEncryptBlocks starts from a zero IV, so the first block is
// given already XORed with the published IV: the cipher blocks are then those of the example.
// AesCbcEncryptBlocksFrom takes the published IV and the plain text as published.
TEST_F(Cipher, AesCbcPublishedVectorsFromZeroAndFromGivenIv) {
  struct Case {
    std::string key, cipher;
  } cases[] = {
      {kKey128,
       "7649abac8119b246cee98e9b12e9197d 5086cb9b507219ee95db113a917678b2 "
       "73bed6b8e3c1743b7116e69e22229516 3ff1caa1681fac09120eca307586e1a7"},
      {kKey256,
       "f58c4c04d6e5f1ba779eabfb5f7bfbd6 9cfc4e967edb808d679f777bc6702c7d "
       "39f23369a9d9bacfa530e26304231461 b2eb05e2c39be9fcda6c19078c6a9d1b"},
  };
  Bytes iv = Hex("000102030405060708090a0b0c0d0e0f");
  for (const auto& c : cases) {
    Bytes key = Hex(c.key), plain = Hex(kPlain), expected = Hex(c.cipher), out(plain.size() + 32);
    auto keyLength = static_cast<uint32_t>(key.size());
    // Exactly 64 bytes: whole blocks must fit without room for padding.
    Bytes fromIv(plain.size());
    ASSERT_EQ(AesCbcEncryptBlocksFrom(binding.get(), key.data(), keyLength, iv.data(), plain.data(), 64,
                                      fromIv.data(), 64), 64u);
    EXPECT_EQ(ToHex(fromIv), ToHex(expected));
    EXPECT_EQ(AesCbcEncryptBlocksFrom(binding.get(), key.data(), keyLength, nullptr, plain.data(), 64,
                                      fromIv.data(), 64), 0u) << "no IV";
    // Has to come after the calls above, which need the plain text unchanged. With a zero IV the
    // first block enters the cipher as P1 ^ IV, for instance c1 ^ 01 = c0 in its second byte;
    // later blocks chain on cipher text and need no change.
    for (size_t p = 0; p < 16; ++p) plain[p] ^= iv[p];
    uint32_t n = AesCbcEncryptBlocks(binding.get(), key.data(), keyLength, plain.data(),
                                     static_cast<uint32_t>(plain.size()), out.data(), static_cast<uint32_t>(out.size()));
    ASSERT_EQ(n, 64u);
    out.resize(n);
    EXPECT_EQ(ToHex(out), ToHex(expected));
  }
}

// The iterated password hash against the U and O entries of two AES-256 files that qpdf 11.3
// wrote: U is hash ‖ validation salt ‖ key salt, the hash taken of the user password and the
// validation salt; O's hash also takes all 48 bytes of U. The second file has an empty user
// password and an owner password of 127 bytes, the longest a reader hashes.
TEST_F(Cipher, Revision6PasswordHashMatchesAnotherWritersEntries) {
  // 2 + 41 * 3 + 2 = 127 bytes, one below the length refused further down.
  std::string longest = "Lo";
  for (int k = 0; k < 41; ++k) longest += "ng-";
  longest += "pw";
  ASSERT_EQ(longest.size(), 127u);
  // In the first owner password the bytes C3 A9 are one letter in UTF-8, so the hash is also
  // checked on bytes outside ASCII.
  struct Case {
    std::string user, owner, u, o;
  } cases[] = {
      {"us(er", "own\xC3\xA9r",
       "ae07e380b43c4449186016cef91e4b1c5d0585ca2320b4312d2c3efa1ddfe284 c1c032738032f9fa b3243f230f95cabd",
       "46e77e1de7d87b4388d83e386c4292716a507ac3e65e3930aa1139958e104aed 06caed0bf0e32a33 eee7c3072ecb4f6c"},
      {"", longest,
       "bd2b1688013a5f2e030ed56472271fccf1393803a47059c86a962d8197eb01f4 1778ea1cabbe882a 7bd5f3fe38092ac0",
       "d0f9939ccb5d562e3846521dd0862bcd061997ad28d01f17c268e50b8cc3692b 37ac0e0f0ae5b74c ab833dece2080eb9"},
  };
  for (const auto& c : cases) {
    // Each entry is 48 bytes: the hash at 0 to 31, the validation salt at 32 to 39 and the key
    // salt at 40 to 47. Hence data() + 32 passes the validation salt.
    Bytes u = Hex(c.u), o = Hex(c.o);
    uint8_t hash[32];
    // A null U selects the user form of the hash; the owner form below passes all of U.
    ASSERT_TRUE(Aes256PasswordHash(binding.get(), c.user, u.data() + 32, nullptr, hash));
    EXPECT_EQ(ToHex(hash, 32), ToHex(u.data(), 32)) << "user " << c.user;
    ASSERT_TRUE(Aes256PasswordHash(binding.get(), c.owner, o.data() + 32, u.data(), hash));
    EXPECT_EQ(ToHex(hash, 32), ToHex(o.data(), 32)) << "owner " << c.owner;
    // The same owner password and salt without U must miss the entry, which shows that the U
    // argument really enters the hash.
    ASSERT_TRUE(Aes256PasswordHash(binding.get(), c.owner, o.data() + 32, nullptr, hash));
    EXPECT_NE(ToHex(hash, 32), ToHex(o.data(), 32)) << "the owner's hash takes U";
  }

  Bytes salt(8, 0x5A);
  uint8_t untouched[32];
  // A known fill makes any write visible. After the three refused calls the 32 bytes of 0xEE must
  // still read as 64 letters e.
  std::memset(untouched, 0xEE, sizeof(untouched));
  EXPECT_FALSE(Aes256PasswordHash(binding.get(), longest + "x", salt.data(), nullptr, untouched)) << "128 bytes";
  EXPECT_FALSE(Aes256PasswordHash(binding.get(), "pw", nullptr, nullptr, untouched));
  EXPECT_FALSE(Aes256PasswordHash(nullptr, "pw", salt.data(), nullptr, untouched)) << "no provider";
  EXPECT_EQ(ToHex(untouched, 32), std::string(64, 'e'));
}

TEST_F(Cipher, BlockFunctionsPadPartialInputAndFirstCbcBlockIsEcb) {
  Bytes key = Hex(kKey128), plain = Hex(kPlain), cbc(96), ecb(96);
  ASSERT_EQ(AesCbcEncryptBlocks(binding.get(), key.data(), 16, plain.data(), 32, cbc.data(), 96), 32u);
  ASSERT_EQ(AesEcbEncryptBlocks(binding.get(), key.data(), 16, plain.data(), 16, ecb.data(), 96), 16u);
  // CBC XORs the first block with the IV, and a zero IV changes nothing, so that block equals
  // plain ECB under the same key.
  EXPECT_EQ(ToHex(cbc.data(), 16), ToHex(ecb.data(), 16));
  // Partial input is filled up to the next whole block: 17 bytes give 32, and 1 byte gives 16.
  // Whole blocks get no padding block, as the 32 and 16 above show.
  EXPECT_EQ(AesCbcEncryptBlocks(binding.get(), key.data(), 16, plain.data(), 17, cbc.data(), 96), 32u);
  EXPECT_EQ(AesEcbEncryptBlocks(binding.get(), key.data(), 16, plain.data(), 1, ecb.data(), 96), 16u);
  // The room is measured against the padded length: 17 bytes need 32, so 31 is refused even though
  // the input itself would fit.
  EXPECT_EQ(AesCbcEncryptBlocks(binding.get(), key.data(), 16, plain.data(), 17, cbc.data(), 31), 0u) << "no room";
  // AES defines 24-byte keys, but these functions take only 16 and 32.
  EXPECT_EQ(AesEcbEncryptBlocks(binding.get(), key.data(), 24, plain.data(), 16, ecb.data(), 96), 0u) << "24-byte key";
}

// AesEncrypt's output, read by OpenSSL: the first 16 bytes are the IV, the rest CBC with PKCS#7.
Bytes OpenSslDecrypt(const Bytes& key, const uint8_t* sealed, size_t n) {
  // Any key that is not 16 bytes long is treated as a 32-byte one, so callers must pass one of
  // these two sizes.
  const EVP_CIPHER* cipher = key.size() == 16 ? EVP_aes_128_cbc() : EVP_aes_256_cbc();
  EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
  // EVP_DecryptUpdate may write up to a block more than it is given, hence the spare 16 bytes.
  Bytes out(n + 16);
  int produced = 0, last = 0;
  // The steps must run in this order, and the first failure stops the chain. The final step checks
  // the PKCS#7 padding and writes its bytes behind those already produced.
  bool ok = EVP_DecryptInit_ex(context, cipher, nullptr, key.data(), sealed) == 1 &&
            EVP_DecryptUpdate(context, out.data(), &produced, sealed + 16, static_cast<int>(n - 16)) == 1 &&
            EVP_DecryptFinal_ex(context, out.data() + produced, &last) == 1;
  EVP_CIPHER_CTX_free(context);
  // A marker instead of an empty result, because empty would pass as correct for the plain text of
  // length 0.
  if (!ok) return Text("<undecryptable>");
  out.resize(static_cast<size_t>(produced + last));
  return out;
}

TEST_F(Cipher, AesEncryptLengthsAndAnIndependentDecrypter) {
  for (const std::string& keyHex : {kKey128, kKey256}) {
    Bytes key = Hex(keyHex);
    // The lengths cover no data, both sides of a block boundary, and several blocks with a partial
    // last one.
    for (uint32_t length : {0u, 1u, 15u, 16u, 17u, 100u}) {
      Bytes plain(length);
      for (uint32_t p = 0; p < length; ++p) plain[p] = static_cast<uint8_t>(p * 13 + 1);
      Bytes out(length + 32);
      uint32_t n = AesEncrypt(binding.get(), key.data(), static_cast<uint32_t>(key.size()), plain.data(), length,
                              out.data(), static_cast<uint32_t>(out.size()));
      // An IV of 16 bytes plus the data padded to the next block, with a full padding block when
      // it already ends on one: 0 and 15 give 32, 16 and 17 give 48, 100 gives 128.
      EXPECT_EQ(n, length - length % 16 + 32) << length;
      EXPECT_EQ(n, AesEncryptLength(length));
      EXPECT_EQ(OpenSslDecrypt(key, out.data(), n), plain) << length;
    }
  }
  Bytes key(24, 1), out(64);
  const uint8_t byte = 0;
  EXPECT_EQ(AesEncrypt(binding.get(), key.data(), 24, &byte, 1, out.data(), 64), 0u) << "24-byte key";
  // One byte needs 32, the IV and one padded block, so 31 is just too small.
  EXPECT_EQ(AesEncrypt(binding.get(), key.data(), 16, &byte, 1, out.data(), 31), 0u) << "no room";
}

TEST_F(Cipher, RandomIvsDifferUnlessTheRandomSourceIsSeeded) {
  // Four bytes of data seal to 32. The last 16 bytes of each buffer stay zero, so comparing whole
  // buffers compares only the sealed bytes.
  Bytes key = Hex(kKey128), first(48), second(48);
  const uint8_t data[4] = {1, 2, 3, 4};
  AesEncrypt(binding.get(), key.data(), 16, data, 4, first.data(), 48);
  AesEncrypt(binding.get(), key.data(), 16, data, 4, second.data(), 48);
  EXPECT_NE(first, second);
  platform::SetRandomSeed(42);
  AesEncrypt(binding.get(), key.data(), 16, data, 4, first.data(), 48);
  // Seeded again because the first call has drawn from the random source; only a restart yields
  // the same IV. The buffers still differ from the unseeded calls, so two calls that wrote nothing
  // would fail the comparison.
  platform::SetRandomSeed(42);
  AesEncrypt(binding.get(), key.data(), 16, data, 4, second.data(), 48);
  EXPECT_EQ(first, second);
}

TEST_F(Cipher, SystemsBefore60HaveNoProviderAndLeaveTheOutputAlone) {
  // Version 5.1 is set after SetUp has loaded the binding, so the refusal has to come from each
  // call and not from loading.
  platform::OsVersion xp;
  xp.major = 5;
  xp.minor = 1;
  platform::SetOsVersion(xp);
  Bytes key = Hex(kKey128), out(48, 0xEE);
  const uint8_t data[16] = {};
  EXPECT_EQ(AesEncrypt(binding.get(), key.data(), 16, data, 16, out.data(), 48), 0u);
  EXPECT_EQ(AesCbcEncryptBlocks(binding.get(), key.data(), 16, data, 16, out.data(), 48), 0u);
  EXPECT_FALSE(Sha2Digest(binding.get(), CALG_SHA_256, data, 16, out.data(), 48));
  // The three refused calls share this buffer, so one look at the fill covers them all.
  EXPECT_EQ(out, Bytes(48, 0xEE));
}

// A library named BCrypt.dll that lacks the entry points (another system library under that
// name) counts as none; the binding and its
// forwarders then fail cleanly.
TEST(BCryptBindingLoad, LibraryWithoutTheEntryPointsGivesNoBinding) {
  const char* path = ZO_OTHER_SYSTEM_LIBRARY;
  std::filesystem::path folder = std::filesystem::path(zotest::TempDir()) / "fakebcrypt";
  std::filesystem::create_directories(folder);
  zotest::ReplaceWithCopy(path, folder / "BCrypt.dll");
  // Puts the folder on the library search path, so that LoadBCrypt finds the copy under the
  // expected name.
  ASSERT_TRUE(SetDllDirectoryA(folder.c_str()));
  BCryptBinding* binding = LoadBCrypt();
  // Restored before the result is checked, so that later library loads in this process search the
  // usual places again.
  SetDllDirectoryA(nullptr);
  EXPECT_EQ(binding, nullptr);
  // A binding that exists but holds no library must be refused like a null one: its forwarders
  // answer STATUS_INVALID_HANDLE, and Sha2Digest fails.
  BCryptBinding empty;
  EXPECT_FALSE(empty.IsLoaded());
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  EXPECT_EQ(empty.OpenAlgorithmProvider(&algorithm, BCRYPT_AES_ALGORITHM, nullptr, 0), STATUS_INVALID_HANDLE);
  uint8_t digest[32];
  EXPECT_FALSE(Sha2Digest(&empty, CALG_SHA_256, digest, 1, digest, 32));
}

// The stand-in library's contract beyond what the primitives use: stale handles, unpadded
// partial blocks, the size query and a carried CBC chaining value.
TEST_F(Cipher, BCryptHandlesSizesAndChaining) {
  BCRYPT_ALG_HANDLE aes = nullptr;
  ASSERT_EQ(binding->OpenAlgorithmProvider(&aes, BCRYPT_AES_ALGORITHM, nullptr, 0), STATUS_SUCCESS);
  BCRYPT_KEY_HANDLE key = nullptr;
  Bytes secret = Hex(kKey128), plain = Hex(kPlain), out(64);
  ASSERT_EQ(binding->GenerateSymmetricKey(aes, &key, nullptr, 0, secret.data(), 16, 0), STATUS_SUCCESS);
  ULONG size = 0;
  // A null output asks only for the size: 17 bytes with block padding need 32.
  EXPECT_EQ(binding->Encrypt(key, plain.data(), 17, nullptr, nullptr, 0, nullptr, 0, &size, BCRYPT_BLOCK_PADDING),
            STATUS_SUCCESS);
  EXPECT_EQ(size, 32u);
  // Without the padding flag the input must be whole blocks, so 17 bytes are refused however large
  // the output is.
  EXPECT_EQ(binding->Encrypt(key, plain.data(), 17, nullptr, nullptr, 0, out.data(), 64, &size, 0),
            STATUS_INVALID_BUFFER_SIZE);
  EXPECT_EQ(binding->Encrypt(key, plain.data(), 32, nullptr, nullptr, 0, out.data(), 16, &size, 0),
            STATUS_BUFFER_TOO_SMALL);
  // Two calls without an IV continue one chain: together they equal one call over both blocks.
  Bytes whole(32), halves(32);
  // The key has been used by the size query and the refused calls above. None of them may have
  // moved its chaining value, or halves would not match a chain begun from zero.
  ASSERT_EQ(binding->Encrypt(key, plain.data(), 16, nullptr, nullptr, 0, halves.data(), 16, &size, 0), STATUS_SUCCESS);
  ASSERT_EQ(binding->Encrypt(key, plain.data() + 16, 16, nullptr, nullptr, 0, halves.data() + 16, 16, &size, 0),
            STATUS_SUCCESS);
  // Encrypts under a key object of its own with a zero IV, which is also where the chain of a
  // fresh key starts.
  ASSERT_EQ(AesCbcEncryptBlocks(binding.get(), secret.data(), 16, plain.data(), 32, whole.data(), 32), 32u);
  EXPECT_EQ(halves, whole);
  EXPECT_EQ(binding->DestroyKey(key), STATUS_SUCCESS);
  // A destroyed handle must be recognised as stale, and the algorithm handle must stay valid after
  // being offered as a key, since it is closed successfully below.
  EXPECT_EQ(binding->DestroyKey(key), STATUS_INVALID_HANDLE);
  EXPECT_EQ(binding->DestroyKey(aes), STATUS_INVALID_HANDLE) << "an algorithm handle is no key";
  EXPECT_EQ(binding->CloseAlgorithmProvider(aes, 0), STATUS_SUCCESS);
  BCRYPT_ALG_HANDLE unknown = nullptr;
  EXPECT_EQ(binding->OpenAlgorithmProvider(&unknown, u"DES", nullptr, 0), STATUS_NOT_FOUND);
}

}  // namespace
