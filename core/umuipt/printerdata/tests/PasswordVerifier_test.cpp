// The verifier of a password that is only checked: the derivation against a published
// PBKDF2-HMAC-SHA256 vector, a fresh salt per verifier, and refusal of damaged verifiers.
#include "printerdata/PasswordVerifier.h"
#include "printerdata/AdminPassword.h"
#include "printerdata/StoredStringCipher.h"

#include <gtest/gtest.h>

#include <windows.h>
#include "win/bcrypt.h"

#include <cstring>
#include <string>
#include <vector>

#include "zotest.h"

namespace {

// RFC 7914, section 11: PBKDF2-HMAC-SHA256 of "passwd" under "salt", one iteration, 64 bytes.
TEST(PasswordVerifier, TheSystemsDerivationMatchesThePublishedVector) {
  // The functions are fetched by name from the system library, so this test checks the derivation
  // itself without going through pwverifier.
  HMODULE module = LoadLibraryA("BCrypt.dll");
  ASSERT_NE(module, nullptr);
  auto open = reinterpret_cast<decltype(&BCryptOpenAlgorithmProvider)>(
      reinterpret_cast<void*>(GetProcAddress(module, "BCryptOpenAlgorithmProvider")));
  auto close = reinterpret_cast<decltype(&BCryptCloseAlgorithmProvider)>(
      reinterpret_cast<void*>(GetProcAddress(module, "BCryptCloseAlgorithmProvider")));
  auto derive = reinterpret_cast<decltype(&BCryptDeriveKeyPBKDF2)>(
      reinterpret_cast<void*>(GetProcAddress(module, "BCryptDeriveKeyPBKDF2")));
  // Without this check a missing export would be called through a null pointer.
  ASSERT_TRUE(open && close && derive);
  BCRYPT_ALG_HANDLE prf = nullptr, aes = nullptr;
  // PBKDF2 uses the hash as a keyed function, so the provider has to be opened with the HMAC flag.
  ASSERT_EQ(open(&prf, BCRYPT_SHA256_ALGORITHM, nullptr, BCRYPT_ALG_HANDLE_HMAC_FLAG), STATUS_SUCCESS);
  // Character arrays instead of string literals keep sizeof at 6 and 4; a terminating zero would
  // become part of the input and change the key.
  uint8_t password[] = {'p', 'a', 's', 's', 'w', 'd'}, salt[] = {'s', 'a', 'l', 't'};
  // SHA-256 yields 32 bytes, so a key of 64 needs two derived blocks and covers joining them as
  // well.
  uint8_t key[64] = {};
  EXPECT_EQ(derive(prf, password, sizeof password, salt, sizeof salt, 1, key, sizeof key, 0), STATUS_SUCCESS);
  EXPECT_EQ(zotest::Hex(key, sizeof key),
            "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
            "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783");
  // Three refusals with three different codes: no iterations, no handle, and below a valid handle
  // whose algorithm is a cipher and not a hash.
  EXPECT_EQ(derive(prf, password, sizeof password, salt, sizeof salt, 0, key, sizeof key, 0), STATUS_INVALID_PARAMETER);
  EXPECT_EQ(derive(nullptr, password, sizeof password, salt, sizeof salt, 1, key, sizeof key, 0), STATUS_INVALID_HANDLE);
  ASSERT_EQ(open(&aes, BCRYPT_AES_ALGORITHM, nullptr, 0), STATUS_SUCCESS);
  EXPECT_EQ(derive(aes, password, sizeof password, salt, sizeof salt, 1, key, sizeof key, 0), STATUS_NOT_SUPPORTED);
  close(aes, 0);
  close(prf, 0);
}

TEST(PasswordVerifier, EachVerifierHasItsOwnSaltAndOnlyTheIntactOneMatches) {
  // The same text twice: the results must differ through the salt, yet each must match the text on
  // its own.
  const std::vector<uint8_t> a = pwverifier::Make("Lock-Pw-77"), b = pwverifier::Make("Lock-Pw-77");
  ASSERT_EQ(a.size(), pwverifier::kVerifierBytes);
  ASSERT_EQ(b.size(), pwverifier::kVerifierBytes);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(a.data()), 4), "ZPV1");
  EXPECT_NE(a, b) << "a fresh salt each time";
  // The text must not appear in readable form anywhere in the stored bytes.
  EXPECT_EQ(std::string(a.begin(), a.end()).find("Lock-Pw-77"), std::string::npos);
  EXPECT_TRUE(pwverifier::Matches(a.data(), a.size(), "Lock-Pw-77"));
  EXPECT_TRUE(pwverifier::Matches(b.data(), b.size(), "Lock-Pw-77"));
  // Near misses: nothing, one character short, a trailing space and other letter case. Nothing is
  // trimmed or folded before comparing.
  for (const char* wrong : {"", "Lock-Pw-7", "Lock-Pw-77 ", "lock-pw-77"})
    EXPECT_FALSE(pwverifier::Matches(a.data(), a.size(), wrong)) << wrong;

  // One byte to change in an otherwise intact verifier. Each field gets a turn, so that none is
  // left out of the check.
  struct Damage {
    const char* what;
    size_t offset;
    uint8_t value;
  };
  const Damage damages[] = {
      {"the tag", pwverifier::kTagOffset + 3, '2'},
      {"a salt byte", pwverifier::kSaltOffset + 5, 0},
      {"a hash byte", pwverifier::kHashOffset + 31, 0},
      {"another iteration count", pwverifier::kIterationsOffset, 0xA1},
  };
  for (const Damage& d : damages) {
    std::vector<uint8_t> v = a;
    // The salt and hash bytes differ from run to run and may already equal the chosen value. In
    // that case the next value is stored, for example 1 over a 0, so the copy is certain to be
    // damaged.
    v[d.offset] = v[d.offset] == d.value ? static_cast<uint8_t>(d.value + 1) : d.value;
    EXPECT_FALSE(pwverifier::Matches(v.data(), v.size(), "Lock-Pw-77")) << d.what;
  }
  // An iteration count out of bounds is refused before anything is derived.
  for (uint32_t count : {pwverifier::kMinIterations - 1, pwverifier::kMaxIterations + 1}) {
    std::vector<uint8_t> v = a;
    std::memcpy(v.data() + pwverifier::kIterationsOffset, &count, sizeof count);
    EXPECT_FALSE(pwverifier::IsVerifier(v.data(), v.size())) << count;
  }
  EXPECT_FALSE(pwverifier::Matches(a.data(), a.size() - 1, "Lock-Pw-77")) << "a short value";
  EXPECT_FALSE(pwverifier::Matches(nullptr, 0, "Lock-Pw-77"));
}

// The administrator password against each form "Password" may hold: its verifier, and the
// older plain or scrambled texts, which only the identical text matches; damaged or odd values
// match nothing they do not hold.
TEST(AdminPassword, TheStoredFormsAndWhatMatchesThem) {
  const std::vector<uint8_t> verifier = pwverifier::Make("Secret1");
  ASSERT_EQ(verifier.size(), pwverifier::kVerifierBytes);
  std::vector<uint8_t> damaged = verifier;
  // Flipping one bit always changes the byte, whatever the hash happens to be.
  damaged[pwverifier::kHashOffset] ^= 1;
  // The scrambled form fills a field of fixed size, and Encode answers the number of bytes it
  // wrote.
  std::vector<uint8_t> scrambled(adminpassword::kOldFieldBytes, 0);
  ASSERT_EQ(CStoredStringCipher().Encode(scrambled.data(), "Secret1", adminpassword::kOldFieldBytes),
            adminpassword::kOldFieldBytes);
  std::vector<uint8_t> plainField(adminpassword::kOldFieldBytes, 0);
  std::memcpy(plainField.data(), "Secret1", 7);
  // Copies the exact length of the string, so an embedded zero is kept: "Secret1" gives 7 bytes,
  // and 8 with its terminator added.
  auto bytes = [](const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); };
  const std::string longText(100, 'A');
  // One stored value, one typed text and the expected answer. The last row types exactly the
  // stored 100 letters and is still refused, because its length alone rules out an older field.
  struct Row {
    const char* what;
    std::vector<uint8_t> stored;
    const char* typed;
    bool match;
  } rows[] = {
      {"the verifier", verifier, "Secret1", true},
      {"the verifier, another text", verifier, "Secret", false},
      {"the verifier, other letters", verifier, "SECRET1", false},
      {"the verifier, nothing typed", verifier, "", false},
      {"a damaged verifier", damaged, "Secret1", false},
      {"a verifier cut short", std::vector<uint8_t>(verifier.begin(), verifier.end() - 1), "Secret1", false},
      {"an older text and its terminator", bytes(std::string("Secret1") + '\0'), "Secret1", true},
      {"an older text without terminator", bytes("Secret1"), "Secret1", true},
      {"an older text, a longer one typed", bytes("Secret1"), "Secret12", false},
      {"an older text, other letters", bytes("Secret1"), "secret1", false},
      {"an older field of text and zeros", plainField, "Secret1", true},
      {"an older scrambled field", scrambled, "Secret1", true},
      {"an older scrambled field, another text", scrambled, "Secret2", false},
      {"zeros", std::vector<uint8_t>(adminpassword::kOldFieldBytes, 0), "", false},
      {"nothing", {}, "Secret1", false},
      {"a text longer than any field", bytes(longText), longText.c_str(), false},
  };
  for (const Row& row : rows) EXPECT_EQ(adminpassword::Matches(row.stored, row.typed), row.match) << row.what;
}

}  // namespace
