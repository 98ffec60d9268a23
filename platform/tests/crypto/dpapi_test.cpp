// Data protection as its callers meet it: sealed blobs that give back what was sealed, to the
// user who sealed them (or, under the machine's key, on this machine), and to no other user;
// keys that only their owner and administrators can open; and any change of a blob refused.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/settings.h"
#include "win/dpapi.h"
#include "windows.h"
#include "zotest.h"

namespace {

using Bytes = std::vector<BYTE>;

class DataProtection : public ::testing::Test {
 protected:
  void SetUp() override { zotest::FreshMachine(); }
  void TearDown() override { platform::SetCurrentUser(u"tester", true); }

  // The blob sealed by the current user; empty when the call fails.
  static Bytes Protect(const std::string& text, DWORD flags, const Bytes* entropy = nullptr) {
    DATA_BLOB in{static_cast<DWORD>(text.size()), reinterpret_cast<BYTE*>(const_cast<char*>(text.data()))};
    DATA_BLOB extra{entropy ? static_cast<DWORD>(entropy->size()) : 0, entropy ? const_cast<BYTE*>(entropy->data()) : nullptr};
    DATA_BLOB out{};
    if (!CryptProtectData(&in, u"test", entropy ? &extra : nullptr, nullptr, nullptr, flags, &out)) return {};
    Bytes blob(out.pbData, out.pbData + out.cbData);
    LocalFree(out.pbData);
    return blob;
  }
  // What the current user gets back; *error is the last error of a failure.
  static bool Unprotect(const Bytes& blob, std::string* text, DWORD* error = nullptr, const Bytes* entropy = nullptr) {
    DATA_BLOB in{static_cast<DWORD>(blob.size()), const_cast<BYTE*>(blob.data())};
    DATA_BLOB extra{entropy ? static_cast<DWORD>(entropy->size()) : 0, entropy ? const_cast<BYTE*>(entropy->data()) : nullptr};
    DATA_BLOB out{};
    LPWSTR description = reinterpret_cast<LPWSTR>(1);
    SetLastError(0);
    if (!CryptUnprotectData(&in, &description, entropy ? &extra : nullptr, nullptr, nullptr, 0, &out)) {
      if (error) *error = GetLastError();
      return false;
    }
    EXPECT_EQ(description, nullptr);
    text->assign(reinterpret_cast<char*>(out.pbData), out.cbData);
    LocalFree(out.pbData);
    return true;
  }
  static LONG OpenKey(HKEY root, const WCHAR* path, Bytes* value, const WCHAR* name) {
    HKEY key = nullptr;
    LONG rc = RegOpenKeyExW(root, path, 0, KEY_READ, &key);
    if (rc != ERROR_SUCCESS) return rc;
    DWORD size = 0;
    rc = RegQueryValueExW(key, name, nullptr, nullptr, nullptr, &size);
    if (rc == ERROR_SUCCESS) {
      value->resize(size);
      rc = RegQueryValueExW(key, name, nullptr, nullptr, value->data(), &size);
    }
    RegCloseKey(key);
    return rc;
  }
};

TEST_F(DataProtection, WhatIsSealedComesBackWholeAndNeverAsItWas) {
  platform::SetCurrentUser(u"alice", false);
  const Bytes entropy = {1, 2, 3};
  for (DWORD flags : {DWORD{0}, DWORD{CRYPTPROTECT_LOCAL_MACHINE | CRYPTPROTECT_UI_FORBIDDEN}}) {
    for (const std::string& text : {std::string(), std::string("LoginPwSec55"), std::string(300, 'x')}) {
      SCOPED_TRACE(std::to_string(flags) + " " + std::to_string(text.size()));
      const Bytes blob = Protect(text, flags), again = Protect(text, flags);
      ASSERT_EQ(blob.size(), text.size() + 36);
      EXPECT_EQ(std::memcmp(blob.data(), "ZDP1", 4), 0);
      EXPECT_NE(blob, again) << "a fresh nonce each time";
      if (!text.empty()) {
        EXPECT_EQ(std::string(blob.begin(), blob.end()).find(text), std::string::npos);
      }
      std::string back;
      ASSERT_TRUE(Unprotect(blob, &back));
      EXPECT_EQ(back, text);
      const Bytes bound = Protect(text, flags, &entropy);
      DWORD error = 0;
      EXPECT_FALSE(Unprotect(bound, &back, &error)) << "the entropy is part of the blob";
      EXPECT_EQ(error, DWORD{ERROR_INVALID_DATA});
      ASSERT_TRUE(Unprotect(bound, &back, nullptr, &entropy));
      EXPECT_EQ(back, text);
    }
  }
  DATA_BLOB in{0, nullptr}, out{};
  SetLastError(0);
  EXPECT_FALSE(CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, 0x100, &out)) << "an unknown flag";
  EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_PARAMETER});
  EXPECT_FALSE(CryptProtectData(nullptr, nullptr, nullptr, nullptr, nullptr, 0, &out));
  EXPECT_FALSE(CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, 0, nullptr));
}

// A user's blob opens for that user only: another standard user neither unseals it nor opens
// the key; an administrator opens the key (as on Windows, the owner's hive is the owner's and
// the administrators'). The machine's key opens to administrators alone, while any user of the
// machine unseals what was sealed under it.
TEST_F(DataProtection, KeysOpenOnlyToTheirOwnerAndAdministrators) {
  platform::SetCurrentUser(u"alice", false);
  const Bytes mine = Protect("AlicePolicyPw", 0), printers = Protect("PrinterLoginPw", CRYPTPROTECT_LOCAL_MACHINE);
  ASSERT_FALSE(mine.empty());
  ASSERT_FALSE(printers.empty());
  Bytes key;
  EXPECT_EQ(OpenKey(HKEY_LOCAL_MACHINE, u"SECURITY\\ZoDataProtection", &key, u"MachineKey"), ERROR_ACCESS_DENIED);

  platform::SetCurrentUser(u"bob", false);
  std::string text;
  DWORD error = 0;
  EXPECT_FALSE(Unprotect(mine, &text, &error)) << "bob's own key does not open alice's blob";
  EXPECT_EQ(error, DWORD{ERROR_INVALID_DATA});
  EXPECT_EQ(text, "");
  EXPECT_EQ(OpenKey(HKEY_USERS, u"alice\\Software\\Microsoft\\Protect", &key, u"ZoDataProtectionKey"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(OpenKey(HKEY_LOCAL_MACHINE, u"SECURITY\\ZoDataProtection", &key, u"MachineKey"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(OpenKey(HKEY_LOCAL_MACHINE, u"security", &key, u"MachineKey"), ERROR_ACCESS_DENIED);
  HKEY created = nullptr;
  EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SECURITY\\Other", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &created, nullptr),
            ERROR_ACCESS_DENIED);
  ASSERT_TRUE(Unprotect(printers, &text));
  EXPECT_EQ(text, "PrinterLoginPw") << "a printer-wide value reaches every user's job";

  platform::SetCurrentUser(u"root", true);
  EXPECT_EQ(OpenKey(HKEY_USERS, u"alice\\Software\\Microsoft\\Protect", &key, u"ZoDataProtectionKey"), ERROR_SUCCESS);
  EXPECT_EQ(key.size(), 36u);
  ASSERT_EQ(OpenKey(HKEY_LOCAL_MACHINE, u"SECURITY\\ZoDataProtection", &key, u"MachineKey"), ERROR_SUCCESS);
  ASSERT_EQ(key.size(), 36u);
  EXPECT_EQ(std::memcmp(key.data(), "ZDK1", 4), 0);
  ASSERT_TRUE(Unprotect(printers, &text));
  EXPECT_EQ(text, "PrinterLoginPw");

  platform::SetCurrentUser(u"alice", false);
  ASSERT_TRUE(Unprotect(mine, &text));
  EXPECT_EQ(text, "AlicePolicyPw");
}

TEST_F(DataProtection, AnyChangedOrCutBlobIsRefused) {
  platform::SetCurrentUser(u"alice", false);
  for (DWORD flags : {DWORD{0}, DWORD{CRYPTPROTECT_LOCAL_MACHINE}}) {
    const Bytes blob = Protect("Box-Pw-1", flags);
    ASSERT_FALSE(blob.empty());
    std::string text;
    for (size_t at = 0; at < blob.size(); ++at) {
      Bytes changed = blob;
      changed[at] ^= 0x01;
      DWORD error = 0;
      EXPECT_FALSE(Unprotect(changed, &text, &error)) << "byte " << at;
      EXPECT_EQ(error, DWORD{ERROR_INVALID_DATA}) << "byte " << at;
    }
    for (size_t size : {size_t{0}, size_t{19}, size_t{35}, blob.size() - 1}) {
      const Bytes cut(blob.begin(), blob.begin() + static_cast<std::ptrdiff_t>(size));
      EXPECT_FALSE(Unprotect(cut, &text)) << size;
    }
  }
}

}  // namespace
